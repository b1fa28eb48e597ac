#pragma once
// The page stack. Only the top page is shown; covered pages are hidden (their animations pause) and
// take no presses or keys, so a tap that lands on a page another one now covers opens nothing.
// push() is awaitable and yields the result the page was popped with. Esc, Alt+Left and the
// mouse's back button leave the top page as its back button does (asking its leave question).
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class QStackedLayout;

class Navigator : public QWidget {
  Q_OBJECT
 public:
  enum class Transition { Fade, None };
  explicit Navigator(QWidget* parent = nullptr);
  ~Navigator() override;

  // The navigator of the root content (code without a page context uses it).
  static Navigator* root();
  static void setRoot(Navigator* n);
  // The navigator a widget lives in, or the root one.
  static Navigator* of(const QWidget* w);

  // Shows page on top and completes with its result when it is popped (null when removed).
  QCoro::Task<QVariant> push(QWidget* page, Transition t = Transition::Fade);
  // Puts page on top without waiting for its result.
  void open(QWidget* page, Transition t = Transition::Fade);
  // Removes the top page (never the last one).
  bool pop(const QVariant& result = {});
  // Asks the top page first; pops when it agrees.
  QCoro::Task<bool> maybePop(QVariant result = {});  // by value: it outlives the caller's temporaries
  // Replaces the top page.
  void replace(QWidget* page, Transition t = Transition::Fade);
  // Replaces the whole stack by one page.
  void replaceAll(QWidget* page, Transition t = Transition::Fade);
  // Pops until `page` is on top (no-op when it is not in the stack).
  void popUntil(const QWidget* page);

  int depth() const { return int(routes_.size()); }
  QWidget* top() const;
  QList<QWidget*> pages() const;
  bool canPop() const { return routes_.size() > 1; }
  // True when the page holding w stands above another page of its navigator: a page shown inside
  // the first page (a rail or tab page) or as the first page itself has nothing to go back to.
  static bool canGoBackFrom(const QWidget* w);

 signals:
  void stackChanged();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // True when e asks to go back and the top page was asked to leave (the event is taken).
  bool backRequested(QEvent* e);
  // Whether w sits on a page of this stack that is covered or already leaving.
  bool onLowerPage(const QWidget* w) const;
  // Presses and keys that reach a covered or leaving page are dropped, with the release that ends
  // them: only the top page takes taps, so the second press of a double click that lands on the page
  // the first one opened from cannot open (or send) a second time.
  bool dropsStaleInput(QWidget* w, QEvent* e);
  struct RouteState {
    bool done = false;
    QVariant result;
    std::coroutine_handle<> waiter;
  };
  struct Route {
    QPointer<QWidget> page;
    std::shared_ptr<RouteState> state;
  };
  struct ResultAwaiter {
    // A constructor, not aggregate init: GCC 12 releases a braced aggregate co_await operand twice.
    explicit ResultAwaiter(std::shared_ptr<RouteState> s) : st(std::move(s)) {}
    std::shared_ptr<RouteState> st;
    bool await_ready() const noexcept { return st->done; }
    void await_suspend(std::coroutine_handle<> h) { st->waiter = h; }
    QVariant await_resume() const { return st->result; }
  };

  std::shared_ptr<RouteState> addRoute(QWidget* page, Transition t);
  void removeRoute(size_t index, const QVariant& result);
  void showTop(Transition t);
  void captureStill(Transition t);
  static void resolve(const std::shared_ptr<RouteState>& st, const QVariant& result);

  QStackedLayout* stack_;
  std::vector<Route> routes_;
  QPixmap still_;  // what was shown before a fading change
  QPointer<QWidget> droppedPress_, droppedKey_;
};

// Follows the navigator `w` lives in: onChange runs on every change of its stack. Called when `w`
// is shown (it may have moved to another navigator); `watched` is the widget's own record of it.
void followNavigator(QWidget* w, QPointer<Navigator>& watched, const std::function<void()>& onChange);

// The back tap of a page holding `w`: asks the top page and pops when it agrees; nothing while only
// one page stands.
void goBackFrom(const QWidget* w);

// A page's back control, shown only while canGoBackFrom(page): hidden from the rail, shown again
// when the same kind of page is pushed.
void showBackOnlyWhenItCanPop(QWidget* back, QWidget* page);
