#pragma once
// The skeletons of the consoles' feedback pieces, shared by the e-mail and the push kit: the
// toast that waits its turn, the body switch of a loading page with its centred error block, the
// always-scrollable list (optionally with rows entering one after another), the kit dialog card,
// the yes/no question over such a card and the number dialog of the settings rows. Each kit
// supplies its own look (colours, buttons, spinner, field).
#include <QColor>
#include <QMargins>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "console_logic.h"
#include "core/ui/painted_widget.h"
#include "core/ui/scroll_list.h"
#include "core/ui/tap_widget.h"

// A toast through the snack bars of the context's page; empty text shows nothing, and a new one
// waits for the one showing instead of cutting it short.
void consoleToast(const QWidget* context, const QString& text, int seconds, bool floating);

// The block of a first load that failed: an icon, the text and a button, centred.
QWidget* consoleErrorBlock(QWidget* icon, QWidget* text, QWidget* button);
// The widget centred in a box that takes what room it is given.
QWidget* consoleCentred(QWidget* w);

// The body a loading page shows (see consoleBodyFor); only the chosen part is built.
QWidget* consoleState(bool empty, const std::optional<QString>& error, bool loading,
                      const std::function<QWidget*()>& content, const std::function<QWidget*()>& spinner,
                      const std::function<QWidget*(const QString& error)>& errorBlock);

// The refresh indicator's colours of a kit, read for the current mode.
struct ConsoleListLook {
  std::function<QColor(bool isDark)> indicator;
  std::function<QColor(bool isDark)> disc;  // null: the base palette's card colour
};
// A list that can always be scrolled, children one under another inside the padding; with a
// refresh action, a pull past the top (or refresh()) runs it while the indicator spins. With
// stagger, child i enters with a LuxReveal of index i.
ScrollList* consoleList(const QList<QWidget*>& children, ScrollList::RefreshFn refresh, QMargins padding,
                        bool stagger, ConsoleListLook look);

// A kit's dialog box: a rounded card of the given fill and rim, at most 440 wide.
struct ConsoleDialogLook {
  std::function<QColor(bool isDark)> fill;
  std::function<QColor(bool isDark)> rim;
  double radius = 16;
  double rimWidth = 1;
};
class ConsoleDialogCard : public PaintedWidget {
  Q_OBJECT
 public:
  explicit ConsoleDialogCard(ConsoleDialogLook look, QWidget* parent = nullptr);
  const ConsoleDialogLook& look() const { return look_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ConsoleDialogLook look_;
};

// A flat text button: the label in a colour of the mode, a faint wash under the pointer.
class ConsoleTextButton : public TapOn<PaintedWidget> {
  Q_OBJECT
 public:
  ConsoleTextButton(const QString& text, const QFont& font, std::function<QColor(bool isDark)> colour,
                    std::function<void()> onTap, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QColor colour() const { return colour_(isDark()); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  QString text_;
  QFont font_;
  std::function<QColor(bool)> colour_;
  bool hovered_ = false;
};

// Shows the card as a dialog; true only when it was closed with true (its confirming button),
// false for its other button and for a tap outside.
QCoro::Task<bool> consoleAsk(const QWidget* context, ConsoleDialogCard* card);

// The number dialog of a settings row, built from a kit's parts: the card holds the title, the
// field, the range line under it and the button. Resolves to the typed text when the button was
// pressed, nothing when the dialog was closed any other way. The field's editor gets the focus.
struct ConsoleNumberDialog {
  ConsoleDialogCard* card = nullptr;
  QWidget* title = nullptr;
  QWidget* field = nullptr;
  QWidget* editor = nullptr;  // inside the field: takes the focus
  QWidget* rangeLine = nullptr;
  std::function<QString()> typed;
  // Makes the kit's button "ঠিক আছে" with the given tap.
  std::function<QWidget*(std::function<void()> onTap)> makeButton;
};
QCoro::Task<std::optional<QString>> consoleAskNumber(const QWidget* context, ConsoleNumberDialog parts);
