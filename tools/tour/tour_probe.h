#pragma once
// What the tour knows of the program: only what any Qt program shows through its widgets (classes,
// object names, texts, geometry), the events a person makes (clicks and keys through the window) and
// the pixels the X server holds. It links none of the program's code.
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

#include "tour_plan.h"

class QWidget;
class QAbstractScrollArea;

namespace tour {

// The class of an object as its code names it (the dynamic type, namespaces dropped).
QString typeName(const QObject* o);
// True when o is of class `cls` or derives from it (Qt classes and the program's Q_OBJECT ones).
bool isA(const QObject* o, const QString& cls);

// The program's window (the one holding the root content), or null before it is shown.
QWidget* programWindow();
QWidget* rootContent();
QWidget* navigator();
// The pages on the navigator, bottom first.
QList<QWidget*> routes();
QWidget* topRoute();
// The page a person sees: the top route, or inside the main frame the page of its selection.
QWidget* shownPage();
// The open dialog, sheet or drawer layer (null when none is open).
QWidget* openOverlay();

// The visible widgets `t` names inside `root`, in reading order (top to bottom, left to right).
QList<QWidget*> find(QWidget* root, const Target& t);
// The back controls shown on a page: the kits name theirs "backButton", the others say "ফিরে যান".
QList<QWidget*> backControls(QWidget* page);
// What a widget says: its text, its tool tip, its placeholder.
QString textOf(const QWidget* w);

// A click in the middle of w, through the window as a person's click arrives; a w inside a scroll
// area is scrolled into view first. False when w cannot be reached (clipped away, under another
// widget, outside the window), and then `why` says why.
bool click(QWidget* w, QString* why = nullptr);
// The same at `local` in w's coordinates.
bool clickAt(QWidget* w, QPoint local, QString* why = nullptr);
// A click on the tab `t` names of a widget that paints its tabs (t.tab holds).
bool clickTab(QWidget* bar, const Target& t, QString* why = nullptr);
// Scrolls every scroll area around w until w is in view.
void bringIntoView(QWidget* w);
void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void typeInto(QWidget* field, const QString& text);
// Turns the wheel over w by `notches` (negative: towards the end).
void wheel(QWidget* w, int notches);

// Runs the program's events until `done` holds or `ms` passed.
bool waitUntil(const std::function<bool()>& done, int ms);
void runFor(int ms);

// Watches the program for changes of its widget tree and for requests on their way: the page is
// at rest once neither happened for a while.
class Activity : public QObject {
 public:
  Activity();
  // Waits until nothing changed for quietMs (at most maxMs); false when it never came to rest.
  bool settle(int quietMs, int maxMs);
  int requestsInFlight();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QElapsedTimer sinceChange_;
  QList<QPointer<QObject>> children_;  // children of a network manager, checked once built
  QList<QPointer<QObject>> replies_;
};

// The window's pixels as the X server holds them (what a person sees), and as a fresh paint of every
// widget would make them.
QImage screenPixels(QWidget* window);

// Pixels of `rect` that differ by more than `threshold` in a channel.
int differingPixels(const QImage& a, const QImage& b, const QRect& rect, int threshold);

// One line per visible widget under root: class, object name, text, geometry (for writing the plan).
QString describeTree(QWidget* root);

}  // namespace tour
