/*
 * Drives a running Qt widget program from inside its own process: it finds pages and controls in
 * the live widget tree, sends them mouse, key and wheel events, waits for the program to come to
 * rest and compares screen grabs. Page lookups start at rootContent, and taps end in clickAt,
 * which scrolls, checks the spot, moves the pointer, checks again and then presses. The waits spin
 * the event loop, so a widget can be deleted during one; hold it in a QPointer across them. A
 * QApplication has to exist, and the calls belong on its thread.
 */
#include "tour_probe.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QRectF>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace tour {

// Uses the C++ run-time type, since the meta-object of a class without Q_OBJECT gives the name of
// its base. Namespaces are cut off: app::Card becomes Card. If demangling fails, the raw type name
// is used.
QString typeName(const QObject* o) {
  if (!o) return {};
  int status = 0;
  // The demangler returns a buffer from malloc, so it has to go back through free, not delete.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(*o).name(), nullptr, nullptr, &status), std::free);
  QString full =
      status == 0 && name ? QString::fromLatin1(name.get()) : QString::fromLatin1(typeid(*o).name());
  const qsizetype colons = full.lastIndexOf(QStringLiteral("::"));
  return colons >= 0 ? full.mid(colons + 2) : full;
}

// The object's own class matches by its short name. An ancestor matches by its meta-object name,
// which carries the namespace and exists only if that class declares Q_OBJECT.
bool isA(const QObject* o, const QString& cls) {
  if (!o) return false;
  if (typeName(o) == cls) return true;
  return o->inherits(cls.toLatin1().constData());
}

// The root may be a top-level widget itself or sit deeper inside one, so programWindow asks it for
// window(). Null as long as no visible top-level widget holds it, and the lookups built on it then
// come back empty.
QWidget* rootContent() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    if (isA(top, QStringLiteral("VellumoApp"))) return top;
    for (QWidget* w : top->findChildren<QWidget*>())
      if (isA(w, QStringLiteral("VellumoApp"))) return w;
  }
  return nullptr;
}

QWidget* programWindow() {
  QWidget* root = rootContent();
  return root ? root->window() : nullptr;
}

QWidget* navigator() {
  QWidget* root = rootContent();
  if (!root) return nullptr;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (isA(w, QStringLiteral("Navigator"))) return w;
  return nullptr;
}

// Lists the stack from index 0 up, hidden pages included. It relies on the navigator's layout
// being a QStackedLayout; with another layout the list is empty and topRoute is null.
QList<QWidget*> routes() {
  QList<QWidget*> out;
  QWidget* nav = navigator();
  auto* stack = nav ? qobject_cast<QStackedLayout*>(nav->layout()) : nullptr;
  if (!stack) return out;
  for (int i = 0; i < stack->count(); ++i)
    if (QWidget* w = stack->widget(i)) out << w;
  return out;
}

QWidget* topRoute() {
  QWidget* nav = navigator();
  auto* stack = nav ? qobject_cast<QStackedLayout*>(nav->layout()) : nullptr;
  return stack ? stack->currentWidget() : nullptr;
}

QWidget* shownPage() {
  QWidget* top = topRoute();
  if (!top || !isA(top, QStringLiteral("MainNavigationScreen"))) return top;
  // The shallowest visible page inside the frame.
  QList<QWidget*> level = top->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  // Goes down level by level, so an outer page wins over one nested in it. A hidden widget is
  // dropped with its whole subtree, which keeps pages inside a hidden branch from being picked.
  // With no page found, the frame itself is the answer.
  while (!level.isEmpty()) {
    QList<QWidget*> next;
    for (QWidget* w : level) {
      if (!w->isVisible()) continue;
      if (isA(w, QStringLiteral("Page"))) return w;
      next += w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    }
    level = next;
  }
  return top;
}

QWidget* openOverlay() {
  QWidget* root = rootContent();
  if (!root) return nullptr;
  for (QWidget* host : root->findChildren<QWidget*>()) {
    if (!isA(host, QStringLiteral("OverlayHost")) || !host->isVisible()) continue;
    QWidget* topLayer = nullptr;
    // Qt keeps child widgets in stacking order, the topmost last, so the last visible layer is the
    // one in front.
    for (QWidget* layer : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (layer->isVisible()) topLayer = layer;
    if (topLayer) return topLayer;
  }
  return nullptr;
}

// Gives the text that targets are compared with, unprocessed: a label's markup and a button's &
// mnemonic are still in it. A button without text, such as an icon, falls through to its
// accessible name and then its tooltip; an empty line edit answers with its placeholder.
QString textOf(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) return b->text();
  if (auto* e = qobject_cast<const QLineEdit*>(w))
    return e->text().isEmpty() ? e->placeholderText() : e->text();
  if (!w->accessibleName().isEmpty()) return w->accessibleName();
  return w->toolTip();
}

namespace {

// Whether a person could see w: shown, inside the window, not clipped away by a scroll area
// (a widget scrolled out of view counts: the click scrolls it in first).
bool shownTo(const QWidget* w, const QWidget* root) { return w->isVisibleTo(root) && w->isVisible(); }

// Tops at most 4 pixels apart compare as one row, where x decides: (10,103) comes before
// (200,100).
bool readingOrder(const QWidget* a, const QWidget* b) {
  const QPoint pa = a->mapTo(a->window(), QPoint(0, 0));
  const QPoint pb = b->mapTo(b->window(), QPoint(0, 0));
  if (std::abs(pa.y() - pb.y()) > 4) return pa.y() < pb.y();
  return pa.x() < pb.x();
}

}  // namespace

// Returns the visible matches below root, not root itself, in reading order. The target's own
// index and tab are left for the caller to apply; the outer target's index is applied here. For
// #card[1] > @Button the second card becomes the root of the search, and with a single card the
// result is empty.
QList<QWidget*> find(QWidget* root, const Target& t) {
  QList<QWidget*> out;
  if (root && !t.within.empty()) {
    const Target& outer = t.within.front();
    const QList<QWidget*> scopes = find(root, outer);
    root = scopes.size() > outer.index ? scopes[outer.index] : nullptr;
  }
  if (!root) return out;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!shownTo(w, root)) continue;
    bool match = false;
    switch (t.by) {
      case Target::By::name:
        match = w->objectName() == t.value;
        break;
      case Target::By::type:
        // Takes the short name or the full meta-object name. Unlike isA it doesn't look through
        // the ancestors, so a plan has to name the concrete class.
        match = typeName(w) == t.value || w->metaObject()->className() == t.value;
        break;
      case Target::By::text:
        match = textOf(w) == t.value;
        break;
      case Target::By::textPart:
        match = textOf(w).contains(t.value);
        break;
    }
    if (match) out << w;
  }
  std::stable_sort(out.begin(), out.end(), readingOrder);
  return out;
}

QList<QWidget*> backControls(QWidget* page) {
  QList<QWidget*> out;
  if (!page) return out;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!shownTo(w, page)) continue;
    // The tooltip is compared as a whole with the Bengali for "go back", so changing that wording
    // in the program means changing it here too.
    if (w->objectName() == QStringLiteral("backButton") || w->toolTip() == QStringLiteral("ফিরে যান"))
      out << w;
  }
  std::stable_sort(out.begin(), out.end(), readingOrder);
  return out;
}

void bringIntoView(QWidget* w) {
  // Every scroll area around w, the innermost first, moves until w stands inside its viewport.
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    auto* area = qobject_cast<QAbstractScrollArea*>(p);
    // Widgets outside the viewport, such as the area's own scroll bars, don't move with its
    // content, so scrolling for them would be useless.
    if (!area || !area->viewport()->isAncestorOf(w)) continue;
    QWidget* viewport = area->viewport();
    const QRect box(w->mapTo(viewport, QPoint(0, 0)), w->size());
    // Leaves 40 pixels free at top and bottom. In a viewport 600 high the view runs from 40 to
    // 559; a widget at 700 scrolls by 660 and lands at 40, if the scroll bar reaches that far.
    const QRect view = viewport->rect().adjusted(0, 40, 0, -40);
    if (box.top() < view.top() || box.bottom() > view.bottom())
      area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + box.top() - view.top());
    if (box.left() < 0 || box.right() > viewport->width())
      area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + box.left() - 20);
    // Lets the scroll take effect before the next area further out measures where w now stands.
    runFor(80);
  }
}

namespace {

// A widget that takes a press of its own: a button, or one showing the pointing hand it set itself.
bool tapsOnItsOwn(const QWidget* w) {
  // cursor() also reports a cursor inherited from a parent, so WA_SetCursor is needed to tell a
  // card with its own hand from the labels inside it.
  return qobject_cast<const QAbstractButton*>(w) ||
         (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor);
}

// Whether a press that lands on `hit` is w's: hit is w, or lies inside w (with `own`, with nothing
// between that takes presses of its own: a reader's row inside a card opens the row, not the card),
// or is a layer a control keeps over itself (its press feedback, beside it in its own parent).
bool pressGoesTo(const QWidget* w, const QWidget* hit, bool own) {
  // childAt gives null where no child of the window lies, and this counts as w's too.
  if (!hit || hit == w || hit->isAncestorOf(w)) return true;
  if (w->isAncestorOf(hit)) {
    for (const QWidget* p = hit; own && p != w; p = p->parentWidget())
      if (tapsOnItsOwn(p)) return false;
    return true;
  }
  const QWidget* parent = w->parentWidget();
  // Accepts a sibling of w or of w's parent. A widget further out in the tree counts as covering
  // w.
  return parent && (hit->parentWidget() == parent || hit->parentWidget() == parent->parentWidget());
}

// A point of w where a press is w's own: its middle, or the nearest to it on a grid over w when the
// middle holds a control of its own. The middle when there is none, or when w takes no press itself
// (`own` false: a frame around its control, whose control is meant).
QPoint ownPoint(QWidget* w, bool* own) {
  QWidget* window = w->window();
  const QPoint middle = w->rect().center();
  *own = false;
  if (!tapsOnItsOwn(w)) return middle;
  // Stricter than pressGoesTo alone: the hit has to be w or lie inside it, so a point under a
  // neighbouring layer is passed over.
  const auto ours = [&](QPoint p) {
    if (!w->visibleRegion().contains(p)) return false;
    QWidget* hit = window->childAt(w->mapTo(window, p));
    return hit && (hit == w || w->isAncestorOf(hit)) && pressGoesTo(w, hit, true);
  };
  *own = true;
  if (ours(middle)) return middle;
  // 11 by 11 points at twelfths of the size. For a widget of 120x48 they run from (10,4) to
  // (110,44), and the ones nearest the middle are tried first.
  QList<QPoint> grid;
  constexpr int kSteps = 12;
  for (int i = 1; i < kSteps; ++i)
    for (int j = 1; j < kSteps; ++j) grid << QPoint(w->width() * i / kSteps, w->height() * j / kSteps);
  std::stable_sort(grid.begin(), grid.end(), [middle](QPoint a, QPoint b) {
    return (a - middle).manhattanLength() < (b - middle).manhattanLength();
  });
  for (QPoint p : grid)
    if (ours(p)) return p;
  *own = false;
  // With own back at false, clickAt accepts a control inside w at this point instead of refusing
  // it as cover.
  return middle;
}

}  // namespace

// (-1,-1) isn't a place to press: it tells clickAt to choose the point through ownPoint.
bool click(QWidget* w, QString* why) { return clickAt(w, QPoint(-1, -1), why); }

// Presses at local, in w's coordinates. True means the click was sent, not that the program
// reacted; on false the reason goes to why, which may be null.
bool clickAt(QWidget* w, QPoint local, QString* why) {
  const auto refuse = [why](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  if (!w || !w->isVisible()) return refuse(QStringLiteral("it is hidden"));
  // bringIntoView and runFor process events, and the program may delete w meanwhile, so guard is
  // asked again after both.
  QPointer<QWidget> guard(w);
  bringIntoView(w);
  if (!guard || !guard->isVisible()) return refuse(QStringLiteral("it went away"));
  QWidget* window = w->window();
  if (!window || !window->windowHandle()) return refuse(QStringLiteral("it has no window"));
  bool own = false;
  // A point given by the caller leaves own at false, so a control inside w at that point isn't
  // taken for cover.
  if (local == QPoint(-1, -1)) local = ownPoint(w, &own);
  const QPoint at = w->mapTo(window, local);
  if (!window->rect().contains(at)) return refuse(QStringLiteral("its middle is outside the window"));
  // A person's click lands on what is drawn there: not on a control clipped away by its parents
  // (a slide moving out) nor on one under another widget (a toast, a sheet).
  if (!w->visibleRegion().contains(local)) return refuse(QStringLiteral("its middle is clipped from view"));
  const auto coveredBy = [&]() -> QWidget* {
    QWidget* hit = window->childAt(at);
    return pressGoesTo(w, hit, own) ? nullptr : hit;
  };
  if (QWidget* hit = coveredBy())
    return refuse(QStringLiteral("it is under %1 #%2").arg(typeName(hit), hit->objectName()));
  QTest::mouseMove(window->windowHandle(), at);
  runFor(30);
  // Pressed only where it still stands: a list still moving (a tab sliding in, rows arriving above)
  // would bring another row under the pointer.
  if (!guard || !guard->isVisible()) return refuse(QStringLiteral("it went away"));
  if (guard->mapTo(window, local) != at) return refuse(QStringLiteral("it is still moving"));
  // Checked a second time because the pointer's arrival or the 30 ms may have put something over
  // the spot.
  if (QWidget* hit = coveredBy())
    return refuse(QStringLiteral("it is under %1 #%2").arg(typeName(hit), hit->objectName()));
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  return true;
}

// Reaches the bar by method name, so count, tabText and tabRect have to be invokable there and
// return int, QString and QRectF. A bar without count is refused.
bool clickTab(QWidget* bar, const Target& t, QString* why) {
  const auto refuse = [why](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  int count = 0;
  if (!bar || !QMetaObject::invokeMethod(bar, "count", Qt::DirectConnection, Q_RETURN_ARG(int, count)))
    return refuse(QStringLiteral("it paints no tabs"));
  int index = t.tabIndex;
  if (!t.tabText.isEmpty()) {
    // A text overrides tabIndex, and the first tab with exactly that text wins. With no match the
    // index stays -1 and is refused below.
    index = -1;
    for (int i = 0; i < count && index < 0; ++i) {
      QString text;
      QMetaObject::invokeMethod(bar, "tabText", Qt::DirectConnection, Q_RETURN_ARG(QString, text),
                                Q_ARG(int, i));
      if (text == t.tabText) index = i;
    }
  }
  if (index < 0 || index >= count) return refuse(QStringLiteral("it has no such tab"));
  // Asked anew at each use, since the wheel moves the tabs.
  const auto box = [bar, index]() {
    QRectF r;
    QMetaObject::invokeMethod(bar, "tabRect", Qt::DirectConnection, Q_RETURN_ARG(QRectF, r),
                              Q_ARG(int, index));
    return r;
  };
  // A tab scrolled out of the strip is brought back as a person would: the wheel over the strip.
  for (int turn = 0; turn < 40; ++turn) {
    const QRectF r = box();
    if (r.center().x() < 0)
      wheel(bar, 1);
    else if (r.center().x() > bar->width())
      wheel(bar, -1);
    else
      break;
    runFor(30);
  }
  const QRectF r = box();
  if (r.center().x() < 0 || r.center().x() > bar->width())
    return refuse(QStringLiteral("its tab %1 stays outside the strip").arg(index));
  return clickAt(bar, r.center().toPoint(), why);
}

void key(int k, Qt::KeyboardModifiers mods) {
  QWidget* window = programWindow();
  if (!window || !window->windowHandle()) return;
  QTest::keyClick(window->windowHandle(), Qt::Key(k), mods);
}

void typeInto(QWidget* field, const QString& text) {
  QPointer<QWidget> guard(field);
  // click refuses a field that is still moving or covered, so it is tried again for up to 5
  // seconds. A field that is gone ends the wait at once.
  waitUntil([&]() { return !guard || click(guard); }, 5000);
  if (!guard) return;
  runFor(60);
  // Typing over the selection replaces the old text. Other kinds of field keep theirs.
  if (auto* e = qobject_cast<QLineEdit*>(field)) e->selectAll();
  // The click may have put the focus on a widget inside the field, so the focus widget gets the
  // keys first.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : field;
  QTest::keyClicks(target, text);
}

// Positive notches turn the wheel up, negative ones down. The event goes to the child under w's
// middle, and Qt hands it on to the parents if that one ignores it.
void wheel(QWidget* w, int notches) {
  QWidget* window = w->window();
  const QPoint local = w->rect().center();
  const QPoint inWindow = w->mapTo(window, local);
  QWidget* under = window->childAt(inWindow);
  QWidget* target = under ? under : w;
  const QPoint pos = target->mapFrom(window, inWindow);
  for (int i = 0; i < std::abs(notches); ++i) {
    // Qt counts the angle in eighths of a degree, so 120 is one 15-degree notch of a common mouse
    // wheel.
    QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
    runFor(20);
  }
}

// Asks done before processing events, so a condition that already holds returns at once. done may
// run many times and has to bear that.
bool waitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents leaves deleteLater objects alone, so without this line closed pages would
    // linger in the tree during the walk.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(2);
  }
  return true;
}

void runFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(2);
  }
}

Activity::Activity() {
  sinceChange_.start();
  // A filter on the application sees the events of objects in the main thread, so a network
  // manager living in another thread goes unnoticed.
  qApp->installEventFilter(this);
}

// Watches and returns false, so the events go on to their receivers. Painting isn't counted: an
// animation that merely repaints doesn't hold settle up.
bool Activity::eventFilter(QObject* o, QEvent* e) {
  switch (e->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::Hide:
      if (o->isWidgetType()) sinceChange_.restart();
      break;
    case QEvent::ChildAdded:
      if (o->isWidgetType()) sinceChange_.restart();
      // A reply is a child of its manager; what it is shows once it is built.
      if (qobject_cast<QNetworkAccessManager*>(o)) children_ << static_cast<QChildEvent*>(e)->child();
      break;
    default:
      break;
  }
  return false;
}

int Activity::requestsInFlight() {
  // Emptying children_ means a child is sorted once, after its constructor has run, when the cast
  // can tell a reply from other children. One deleted in between is null and drops out.
  for (const QPointer<QObject>& c : std::exchange(children_, {}))
    if (auto* r = qobject_cast<QNetworkReply*>(c.data())) replies_ << r;
  replies_.removeIf([](const QPointer<QObject>& r) {
    auto* reply = qobject_cast<QNetworkReply*>(r.data());
    return !reply || reply->isFinished();
  });
  return int(replies_.size());
}

// Waits for quietMs without a change in the widgets and without a running request. A request
// restarts the count: with settle(300, 5000) and a reply that ends at 1000 ms, true comes at about
// 1300 ms. False means maxMs ran out first.
bool Activity::settle(int quietMs, int maxMs) {
  QElapsedTimer t;
  t.start();
  // Quiet time from before the call doesn't count, so the effects of a click just sent get their
  // chance to show.
  sinceChange_.restart();
  while (t.elapsed() < maxMs) {
    runFor(40);
    if (requestsInFlight() > 0) {
      sinceChange_.restart();
      continue;
    }
    if (sinceChange_.elapsed() >= quietMs) return true;
  }
  return false;
}

QImage screenPixels(QWidget* window) {
  QScreen* screen = window->screen();
  if (!screen) return {};
  // differingPixels reads rows as QRgb, which needs this 32-bit format.
  return screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// rect is in image pixels and is cut to the image. Images of different size count as wholly
// different. A pixel counts once if one of its colours is off by more than threshold: at 8, 100
// against 108 is equal and 109 is not.
int differingPixels(const QImage& a, const QImage& b, const QRect& rect, int threshold) {
  if (a.size() != b.size()) return rect.width() * rect.height();
  const QRect r = rect & a.rect();
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb pa = la[x], pb = lb[x];
      if (std::abs(qRed(pa) - qRed(pb)) > threshold || std::abs(qGreen(pa) - qGreen(pb)) > threshold ||
          std::abs(qBlue(pa) - qBlue(pb)) > threshold)
        ++n;
    }
  }
  return n;
}

QString describeTree(QWidget* root) {
  QString out;
  std::function<void(QWidget*, int)> walk = [&](QWidget* w, int depth) {
    // A hidden widget takes its whole subtree out of the listing.
    if (!w->isVisible()) return;
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    QString line = QString(depth * 2, QLatin1Char(' ')) + typeName(w);
    if (!w->objectName().isEmpty()) line += QStringLiteral(" #") + w->objectName();
    // Line breaks become spaces to keep one widget to a line, such as: Card #first "Open" [tap]
    // (12,40 80x32).
    const QString text = textOf(w).left(60).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!text.isEmpty()) line += QStringLiteral(" \"") + text + QLatin1Char('"');
    // This cursor may be inherited, so children of a tappable card carry the mark as well.
    if (w->cursor().shape() == Qt::PointingHandCursor) line += QStringLiteral(" [tap]");
    line += QStringLiteral(" (%1,%2 %3x%4)").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
    out += line + QLatin1Char('\n');
    for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) walk(c, depth + 1);
  };
  if (root) walk(root, 0);
  return out;
}

}  // namespace tour
