#pragma once
// Dialogs, bottom sheets and pickers, drawn inside the centred column above the page stack.
// Each is awaitable and yields the result its content closed it with (null when dismissed).
#include <QColor>
#include <QDate>
#include <QStringList>
#include <QPointer>
#include <QTime>
#include <QVariant>
#include <QWidget>
#include <coroutine>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class OverlayHost : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { Dialog, Sheet, Drawer };
  explicit OverlayHost(QWidget* column);

  static OverlayHost* root();
  static void setRoot(OverlayHost* h);
  static OverlayHost* of(const QWidget* w);

  QCoro::Task<QVariant> present(QWidget* content, Kind kind, bool dismissible = true);
  // Closes the overlay holding `content` (any widget inside it) with a result.
  static bool close(const QWidget* content, const QVariant& result = {});
  // Closes the top overlay as a tap on the scrim would.
  void dismissTop();
  // Closes every overlay as dismissed (also those that a tap outside cannot close).
  void closeAll();
  int count() const { return int(layers_.size()); }
  // Lays the overlays out again (a sheet whose height changed). A sheet whose content carries the
  // property "sheetFraction" (0..1) takes that share of the height, not its size hint; others take
  // their height for the width, at most "sheetMaxFraction" of the height (else 0.9); one with
  // "sheetMaxWidth" is at most that wide (else 640).
  void relayout() { layout(); }
  QWidget* topContent() const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct State {
    bool done = false;
    QVariant result;
    std::coroutine_handle<> waiter;
  };
  struct Layer {
    QPointer<QWidget> scrim;
    QPointer<QWidget> content;
    Kind kind;
    bool dismissible;
    std::shared_ptr<State> st;
  };
  struct Awaiter {
    // A constructor, not aggregate init: GCC 12 releases a braced aggregate co_await operand twice.
    explicit Awaiter(std::shared_ptr<State> s) : st(std::move(s)) {}
    std::shared_ptr<State> st;
    bool await_ready() const noexcept { return st->done; }
    void await_suspend(std::coroutine_handle<> h) { st->waiter = h; }
    QVariant await_resume() const { return st->result; }
  };
  void closeLayer(size_t i, const QVariant& result);
  void layout();
  QWidget* column_;
  std::vector<Layer> layers_;
};

// Shorthands on the overlay host of a widget (or the root one).
QCoro::Task<QVariant> showAppDialog(const QWidget* context, QWidget* content, bool dismissible = true);
QCoro::Task<QVariant> showSheet(const QWidget* context, QWidget* content, bool dismissible = true);
// A side drawer at the left edge, the whole height of the column, closed by a tap beside it.
QCoro::Task<QVariant> showDrawer(const QWidget* context, QWidget* content);
// Yes/no question; true only when the confirming button was pressed. `danger` draws the confirming
// button in red (for answers that lose something); a valid `confirmColour` draws it in that colour.
QCoro::Task<bool> askConfirm(const QWidget* context, const QString& title, const QString& body,
                             const QString& confirmText, const QString& cancelText, bool danger = false,
                             QColor confirmColour = QColor());
// The question a page with unsaved edits asks before it is left: its texts, for a kit that asks it
// in its own dialog, and the question itself in the base dialog (the leaving answer in red).
struct LeaveUnsavedTexts {
  QString title, body, leave, stay;
};
const LeaveUnsavedTexts& leaveUnsavedTexts();
QCoro::Task<bool> askLeaveUnsaved(const QWidget* context);
// A question with its own answers, the buttons in the given order left to right; the index of the
// pressed one, or nullopt when the dialog was dismissed. The last answer is drawn in gold.
QCoro::Task<std::optional<int>> askChoice(const QWidget* context, const QString& title, const QString& body,
                                          const QStringList& answers);
// Bounded pickers: nothing outside [first, last] can be chosen.
QCoro::Task<std::optional<QDate>> pickDate(const QWidget* context, QDate initial, QDate first, QDate last);
QCoro::Task<std::optional<QTime>> pickTime(const QWidget* context, QTime initial);
// A first and a last day, both inside [first, last], the last never before the first: a dialog with
// the help text over two days, each picked with pickDate, and the confirming button.
struct DateRange {
  QDate start;
  QDate end;
};
QCoro::Task<std::optional<DateRange>> pickDateRange(const QWidget* context, DateRange initial, QDate first,
                                                    QDate last, const QString& help,
                                                    const QString& confirmText);
