#include "navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedLayout>

#include "anim_driver.h"
#include "curves.h"
#include "overlay.h"
#include "page.h"
#include "route_fade.h"
#include "core/ui/page_guard.h"

namespace {
QPointer<Navigator>& rootSlot() {
  static QPointer<Navigator> n;
  return n;
}
bool isBackKey(const QKeyEvent* k) {
  const auto mods = k->modifiers() & ~Qt::KeypadModifier;
  if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier) return true;
  if (k->key() == Qt::Key_Back) return true;
  return k->key() == Qt::Key_Left && mods == Qt::AltModifier;
}
void tellCovered(QWidget* w, bool covered) {
  if (auto* p = qobject_cast<Page*>(w)) p->setCovered(covered);
}
}  // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent), stack_(new QStackedLayout(this)) {
  stack_->setContentsMargins(0, 0, 0, 0);
  qApp->installEventFilter(this);
}

Navigator::~Navigator() {
  if (rootSlot() == this) rootSlot() = nullptr;
}

Navigator* Navigator::root() { return rootSlot(); }
void Navigator::setRoot(Navigator* n) { rootSlot() = n; }

Navigator* Navigator::of(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (auto* n = qobject_cast<Navigator*>(const_cast<QWidget*>(p))) return n;
  return root();
}

bool Navigator::canGoBackFrom(const QWidget* w) {
  const Navigator* nav = w ? of(w) : nullptr;
  if (!nav) return false;
  for (const QWidget* a = w; a; a = a->parentWidget()) {
    for (size_t i = 0; i < nav->routes_.size(); ++i)
      if (nav->routes_[i].page == a) return i > 0;
  }
  return false;
}

bool Navigator::backRequested(QEvent* e) {
  bool back = false;
  if (e->type() == QEvent::KeyPress)
    back = isBackKey(static_cast<QKeyEvent*>(e));
  else if (e->type() == QEvent::MouseButtonPress)
    back = static_cast<QMouseEvent*>(e)->button() == Qt::BackButton;
  if (!back || !canPop() || !isVisible()) return false;
  // An open dialog or sheet answers the key itself; the page under it stays.
  if (QWidget* column = parentWidget()) {
    for (auto* host : column->findChildren<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly))
      if (host->count() > 0) return false;
  }
  e->accept();
  maybePop();
  return true;
}

bool Navigator::event(QEvent* e) {
  // Keys and presses no page took arrive here on their way up.
  if (backRequested(e)) return true;
  return QWidget::event(e);
}

bool Navigator::onLowerPage(const QWidget* w) const {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (p->parentWidget() == this) return p != top();
  return false;
}

bool Navigator::dropsStaleInput(QWidget* w, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (!onLowerPage(w)) return false;
      droppedPress_ = w;
      return true;
    case QEvent::MouseButtonRelease:
      // The release of a press that was dropped: it must not finish a tap either.
      if (droppedPress_ != w) return false;
      droppedPress_ = nullptr;
      return true;
    case QEvent::KeyPress:
      if (!onLowerPage(w)) return false;
      droppedKey_ = w;
      return true;
    case QEvent::KeyRelease:
      return droppedKey_ == w && onLowerPage(w);
    default:
      return false;
  }
}

bool Navigator::eventFilter(QObject* o, QEvent* e) {
  const auto type = e->type();
  if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseButtonRelease && type != QEvent::KeyRelease)
    return false;
  auto* w = qobject_cast<QWidget*>(o);
  if (!w || w->window() != window()) return false;
  if (dropsStaleInput(w, e)) return true;
  if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
  if (!isVisible() || of(w) != this) return false;
  // Alt+Left, the back key and the mouse's back button are taken here, before the widget they were
  // sent to sees them: a scroll area scrolls on Alt+Left, a field or a list may swallow a press. Esc
  // goes to the focused widget first (a reader drops its selection on it) and reaches the
  // navigator on its way up when nothing took it; sent to the window itself (nothing focused), it
  // passes here. An open dialog or sheet still answers Esc itself.
  if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && w != window())
    return false;
  return backRequested(e);
}

QWidget* Navigator::top() const { return routes_.empty() ? nullptr : routes_.back().page.data(); }

QList<QWidget*> Navigator::pages() const {
  QList<QWidget*> out;
  for (const auto& r : routes_) out << r.page.data();
  return out;
}

void Navigator::resolve(const std::shared_ptr<RouteState>& st, const QVariant& result) {
  if (st->done) return;
  st->done = true;
  st->result = result;
  if (auto h = std::exchange(st->waiter, {})) h.resume();
}

void Navigator::captureStill(Transition t) {
  if (t != Transition::Fade || AnimDriver::animationsDisabled() || !isVisible() || !top()) return;
  if (still_.isNull()) still_ = grab();
}

std::shared_ptr<Navigator::RouteState> Navigator::addRoute(QWidget* page, Transition t) {
  captureStill(t);
  if (auto* old = top()) tellCovered(old, true);
  auto st = std::make_shared<RouteState>();
  routes_.push_back({page, st});
  stack_->addWidget(page);
  showTop(t);
  emit stackChanged();
  return st;
}

QCoro::Task<QVariant> Navigator::push(QWidget* page, Transition t) {
  auto st = addRoute(page, t);
  co_return co_await ResultAwaiter{st};
}

void Navigator::open(QWidget* page, Transition t) { addRoute(page, t); }

void Navigator::removeRoute(size_t index, const QVariant& result) {
  Route r = routes_[index];
  routes_.erase(routes_.begin() + long(index));
  if (r.page) {
    stack_->removeWidget(r.page);
    r.page->hide();
    r.page->deleteLater();
  }
  resolve(r.state, result);
}

bool Navigator::pop(const QVariant& result) {
  if (routes_.size() <= 1) return false;
  removeRoute(routes_.size() - 1, result);
  showTop(Transition::None);
  if (auto* t = top()) tellCovered(t, false);
  emit stackChanged();
  return true;
}

QCoro::Task<bool> Navigator::maybePop(QVariant result) {
  if (routes_.size() <= 1) co_return false;
  const PageGuard guard(this);
  QPointer<QWidget> page = top();
  if (auto* p = qobject_cast<Page*>(page.data())) {
    const bool ok = co_await p->confirmLeave();
    if (!ok || !guard || top() != page) co_return false;
  }
  co_return pop(result);
}

void Navigator::replace(QWidget* page, Transition t) {
  captureStill(t);
  if (!routes_.empty()) removeRoute(routes_.size() - 1, {});
  addRoute(page, t);
}

void Navigator::replaceAll(QWidget* page, Transition t) {
  // Dialogs and sheets beside the stack belong to the pages going away: they close first, as
  // dismissed, while those pages still exist for their awaiters.
  if (QWidget* column = parentWidget()) {
    for (auto* host : column->findChildren<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly))
      host->closeAll();
  }
  captureStill(t);
  while (!routes_.empty()) removeRoute(routes_.size() - 1, {});
  addRoute(page, t);
}

void Navigator::popUntil(const QWidget* page) {
  const bool inStack =
      std::any_of(routes_.begin(), routes_.end(), [&](const Route& r) { return r.page == page; });
  if (!inStack) return;
  bool changed = false;
  while (routes_.size() > 1 && top() != page) {
    removeRoute(routes_.size() - 1, {});
    changed = true;
  }
  if (changed) {
    showTop(Transition::None);
    if (auto* t = top()) tellCovered(t, false);
    emit stackChanged();
  }
}

void Navigator::showTop(Transition t) {
  QWidget* page = top();
  if (!page) return;
  stack_->setCurrentWidget(page);
  // The page fades in over a still of what was shown before. A still, not an opacity effect:
  // shadow effects inside the page would paint blank under one.
  const QPixmap still = std::exchange(still_, QPixmap());
  if (t != Transition::Fade || still.isNull() || AnimDriver::animationsDisabled() || !isVisible()) return;
  new RouteFade(still, 220, curves::easeOut(), page);
}

void followNavigator(QWidget* w, QPointer<Navigator>& watched, const std::function<void()>& onChange) {
  Navigator* nav = Navigator::of(w);
  if (nav == watched) return;
  if (watched) QObject::disconnect(watched, nullptr, w, nullptr);
  watched = nav;
  if (nav) QObject::connect(nav, &Navigator::stackChanged, w, onChange);
}

namespace {
// Keeps a back control shown only while its page has somewhere to go back to: checked when the
// page is shown, when its navigator's stack changes and when the control joins a page already
// shown (a header rebuilt after a load).
class BackControlFollower : public QObject {
 public:
  BackControlFollower(QWidget* back, QWidget* page) : QObject(back), back_(back), page_(page) {
    page->installEventFilter(this);
    back->installEventFilter(this);
    if (page->isVisible()) follow();
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    const bool shown = o == page_ && e->type() == QEvent::Show;
    const bool joined = o == back_ && e->type() == QEvent::ParentChange && page_ && page_->isVisible();
    if (shown) follow();
    // Shown while it is being reparented, the control would end up hidden yet claiming to be
    // visible (never laid out, never drawn): it follows once the reparenting is over.
    if (joined)
      QMetaObject::invokeMethod(
          this, [this]() { follow(); }, Qt::QueuedConnection);
    return false;
  }

 private:
  void follow() {
    // A control without a parent would open as a window of its own when shown.
    if (!back_ || !back_->parentWidget()) return;
    followNavigator(back_, watched_, [this]() { sync(); });
    sync();
  }
  void sync() {
    if (back_ && page_) back_->setVisible(Navigator::canGoBackFrom(page_));
  }
  QPointer<QWidget> back_;
  QPointer<QWidget> page_;
  QPointer<Navigator> watched_;
};
}  // namespace

void goBackFrom(const QWidget* w) {
  if (Navigator* nav = Navigator::of(w); nav && nav->canPop()) nav->maybePop();
}

void showBackOnlyWhenItCanPop(QWidget* back, QWidget* page) {
  if (!back || !page) return;
  new BackControlFollower(back, page);
}
