/*
 * Loads console panels and shows each as a loading view, a failure view or the content a builder
 * makes from the reply. A loader sends its first request when first shown; after that setArgs, the
 * retry button, a reloader and the optional timer go through _load, which ends in redraw. A failed
 * load leaves the held reply in place, so the panel on screen stays. Around this sit the looks of
 * the lifecycle groups, the list that holds content, and a page route with its own entry and exit
 * animation, which the two open functions use.
 */
#include "crm_v2_widgets.h"

#include <QHash>
#include <cmath>
#include <numbers>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/page_guard.h"
#include "core/ui/route_fade.h"
#include "core/ui/scroll_list.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_story_detail_screen.h"
#include "services/crm_api.h"
#include "services/session.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/controls.h"
#include "core/ui/toast.h"

namespace crm {

namespace {

using crm_lux::Lux;

// The thin gold line of a visible load over held content: a segment running along a clear track.
class CrmBusyLine : public PaintedWidget {
 public:
  explicit CrmBusyLine(QWidget* parent) : PaintedWidget(parent) {
    // The line lies over the content, so taps in its strip have to fall through to the panel
    // beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("crmBusyLine"));
    driver(1400, AnimDriver::Mode::Repeat)->start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const double w = width();
    const double t = driver()->value();
    // Centred at the ends of the loop, so a still frame (motion off) shows the segment mid-way.
    const double centre = w * (0.5 + 0.45 * std::sin(t * 2 * std::numbers::pi));
    // The segment is 0.44 of the width. At 400 wide its centre starts at 200, swings to 380 at t =
    // 0.25 and to 20 at t = 0.75, where the part past the edge is clipped.
    const double half = w * 0.22;
    p.fillRect(QRectF(centre - half, 0, 2 * half, height()), Lux::now().gold());
  }
};

QWidget* centredColumn(const QList<QWidget*>& items, int spacing, int pad, bool centred) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(pad, pad, pad, pad);
  col->setSpacing(spacing);
  if (centred) col->addStretch(1);
  // Texts take the whole width so that they wrap; the rest stays at its own size.
  for (QWidget* w : items)
    col->addWidget(w, 0, qobject_cast<QLabel*>(w) ? Qt::Alignment() : Qt::AlignHCenter);
  if (centred) col->addStretch(1);
  return box;
}

}  // namespace

// ---- the panel loader ----

_V2Loader::_V2Loader(QString action, QString from, QString to, Json params, Builder builder, bool embedded,
                     std::optional<qint64> refreshEveryMs, QWidget* parent)
    : PaintedWidget(parent),
      action_(std::move(action)),
      from_(std::move(from)),
      to_(std::move(to)),
      params_(asMap(std::move(params))),
      paramsText_(json::dump(params_)),
      builder_(std::move(builder)),
      embedded_(embedded),
      every_(refreshEveryMs) {
  // paramsText_ is dumped from params_, so params_ has to be declared ahead of it in the class.
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // redraw uses busy_ unchecked, so the line has to exist before the first redraw below.
  busy_ = new CrmBusyLine(this);
  busy_->hide();
  redraw();
}

// Installs the layout of host, so host must not have one yet. Adding the loader also makes it a
// child of host, which then deletes it.
_V2Loader* fillWith(QWidget* host, _V2Loader* loader) {
  auto* lay = new QVBoxLayout(host);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(loader);
  return loader;
}

_V2Loader::~_V2Loader() {
  // Gone with the view: no tick may start a load of a loader that is going away.
  if (state_._timer) state_._timer->stop();
}

// Only the first show loads and starts the timer; hiding and showing again reuses what is held.
// Ticks load silently, so a failed one leaves a held panel alone. A missing, zero or negative
// interval means no timer.
void _V2Loader::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  if (started_) return;
  started_ = true;
  _load();
  if (every_ && *every_ > 0) {
    state_._timer = new ClockTimer(this);
    connect(state_._timer, &ClockTimer::timeout, this, [this]() { _load(true); });
    state_._timer->start(*every_, true);
  }
}

void _V2Loader::setArgs(QString action, QString from, QString to, Json params) {
  if (!params.is_object()) params = Json::object();
  // Parameters are compared as dumped text, and the comparison has to come before the moves below,
  // which give the arguments away. Equal arguments send nothing, so a caller may repeat the same
  // period.
  QByteArray text = json::dump(params);
  const bool changed = action != action_ || from != from_ || to != to_ || text != paramsText_;
  action_ = std::move(action);
  from_ = std::move(from);
  to_ = std::move(to);
  params_ = std::move(params);
  paramsText_ = std::move(text);
  // Before the first show the first load takes the new arguments anyway.
  if (changed && started_) _load();
}

namespace {
// A coroutine of its own, so that the pointer lives in the coroutine's frame: a capturing lambda
// coroutine would read its captures from a lambda that a rebuilt content may already have freed.
QCoro::Task<> crmReloadVia(QPointer<_V2Loader> loader) {
  if (loader) co_await loader->_load(false);
}
}  // namespace

// Content may keep this function longer than the loader lives; it holds a weak pointer and then
// does nothing. While the loader lives, calling it starts a visible load.
_V2Loader::Reload _V2Loader::reloader() {
  QPointer<_V2Loader> self(this);
  return [self]() { return crmReloadVia(self); };
}

QCoro::Task<> _V2Loader::_load(bool silent) {
  // The guard ties this run to the loader and to _loadSeq. It has to be taken before the request
  // and tested right after the reply, because the members may be touched only while it holds.
  const PageGuard guard = PageGuard::newLoad(this, state_._loadSeq);
  if (!silent) {
    state_._loading = true;
    redraw(true);
  }
  const ApiReply reply = co_await CrmApi::v2(action_, params_, from_, to_);
  if (!guard) co_return;
  state_._loading = false;
  // Read before the reply is stored, so it tells whether older data is on screen. A silent failure
  // over held data changes neither data nor error; any other failure records its message, and a
  // visible one over held data also shows it as a toast.
  const bool held = state_._data.has_value();
  const bool took = reply.success();
  if (took) {
    state_._data = reply.data;
    state_._error.reset();
  } else if (!silent || !held) {
    const QString message = reply.message();
    state_._error = message.isEmpty() ? kFailedText : message;
    // The held panel stays under the new choice: say why it did not change.
    if (!silent && held) pages::_toast(this, *state_._error, {.whileOpen = false});
  }
  // A success builds the content anew. After a failure a held panel is kept; without one
  // keepContent has no effect and the failure view appears.
  redraw(!took);
}

void _V2Loader::rebuild() { redraw(); }

void _V2Loader::themeChanged() { redraw(); }

// Swaps the shown view for a fresh one. Held data wins over the loading and error states, so those
// two views appear only until the first success.
void _V2Loader::redraw(bool keepContent) {
  busy_->setVisible(state_._data && state_._loading);
  placeBusyLine();
  // A visible reload over held content only raises the busy line: the old panel stays usable.
  if (keepContent && state_._data && content()) return;
  const Lux lux = Lux::now();
  QWidget* next = nullptr;
  if (state_._data) {
    next = builder_ ? builder_(lux, *state_._data, reloader()) : nullptr;
    // A missing builder, or one that returns null, still needs a widget, because next is used
    // unchecked below.
    if (!next) next = new QWidget;
  } else {
    next = state_._loading ? loadingView(lux) : failureView(lux);
  }
  auto* lay = static_cast<QVBoxLayout*>(layout());
  if (view_) {
    lay->removeWidget(view_);
    view_->hide();
    // Deleted later because the call can come from inside the old view: the retry button's
    // callback runs _load, which gets here before it first suspends, and deleting at once would
    // destroy the button during its own tap.
    view_->deleteLater();
  }
  view_ = next;
  // True only for a view made from a reply, which sets it apart from the loading and failure
  // views.
  view_->setProperty("crmContent", bool(state_._data));
  lay->addWidget(view_);
  // A widget newly added to the layout stacks above its siblings and would cover the line.
  busy_->raise();
}

void _V2Loader::placeBusyLine() {
  // The line is outside the layout, so each resize has to place it again.
  busy_->setGeometry(0, 0, width(), kBusyLineHeight);
  busy_->raise();
}

void _V2Loader::resizeEvent(QResizeEvent* e) {
  PaintedWidget::resizeEvent(e);
  placeBusyLine();
}

QWidget* _V2Loader::loadingView(const Lux& lux) {
  auto* dot = new crm_lux::LuxPulse(lux.gold(), 12);
  const auto small = lux.small();
  QLabel* text = colourLabel(kLoadingText, small.font(), small.color);
  text->setAlignment(Qt::AlignHCenter);
  // Embedded in a larger page the note keeps a margin of 30 and its own height; filling a tab it
  // has no margin and sits in the middle of the free height.
  QWidget* box = centredColumn({dot, text}, 10, embedded_ ? 30 : 0, !embedded_);
  box->setObjectName(QStringLiteral("crmLoading"));
  return box;
}

QWidget* _V2Loader::failureView(const Lux& lux) {
  auto* icon = new Icon(QStringLiteral("cloud_off"), 30, lux.gold());
  const auto small = lux.small();
  QLabel* text = colourLabel(state_._error.value_or(kFailedText), small.font(), small.color, true);
  text->setAlignment(Qt::AlignHCenter);
  text->setObjectName(QStringLiteral("crmErrorText"));
  QPointer<_V2Loader> self(this);
  auto* retry = new crm_lux::LuxButton(
      kRetryText, QStringLiteral("refresh"),
      [self]() {
        if (self) self->_load();
      },
      true);
  retry->setObjectName(QStringLiteral("crmRetry"));
  QWidget* box = centredColumn({icon, text, retry}, 10, 22, !embedded_);
  box->setObjectName(QStringLiteral("crmFailure"));
  return box;
}

// ---- lifecycle groups ----

namespace {
struct SegLook {
  SegIcon icon;
  quint32 dark;
  quint32 light;
};

// Built once, on first use. A QHash has no fixed order, so the order of the groups lives in
// segKeys and a new group needs an entry in both. A key missing here gets the person icon and
// grey.
const QHash<QString, SegLook>& segLooks() {
  static const QHash<QString, SegLook> looks{
      {QStringLiteral("new"), {{QStringLiteral("spa"), true}, 0xFFF0B14A, 0xFFA66A12}},
      {QStringLiteral("active"), {{QStringLiteral("auto_stories"), true}, 0xFF5EA6F0, 0xFF2F6AA8}},
      {QStringLiteral("regular"), {{QStringLiteral("workspace_premium"), true}, 0xFF3CC79A, 0xFF2F7F5F}},
      {QStringLiteral("reactivated"),
       {{QStringLiteral("replay_circle_filled"), true}, 0xFF3FD0C0, 0xFF2A7F77}},
      {QStringLiteral("at_risk"), {{QStringLiteral("warning_amber"), false}, kCrmOrange, kCrmOrange}},
      {QStringLiteral("inactive"), {{QStringLiteral("bedtime"), true}, 0xFF8F8778, 0xFF7A7262}},
      {QStringLiteral("paying"), {{QStringLiteral("diamond"), true}, 0xFFD4AF37, 0xFFA3843F}},
      {QStringLiteral("cart"), {{QStringLiteral("shopping_bag"), true}, 0xFFB48CFF, 0xFF7550B0}},
      {QStringLiteral("never"), {{QStringLiteral("door_front"), true}, 0xFF8F8778, 0xFF7A7262}},
  };
  return looks;
}
}  // namespace

const QStringList& segKeys() {
  static const QStringList keys{
      QStringLiteral("new"),         QStringLiteral("active"),  QStringLiteral("regular"),
      QStringLiteral("reactivated"), QStringLiteral("at_risk"), QStringLiteral("inactive"),
      QStringLiteral("paying"),      QStringLiteral("cart"),    QStringLiteral("never")};
  return keys;
}

SegIcon segIcon(const QString& key) {
  const auto it = segLooks().constFind(key);
  return it == segLooks().constEnd() ? SegIcon{QStringLiteral("person"), true} : it->icon;
}

// The table repeats these two greys for "inactive" and "never", so an unknown key shares their
// colour; a change here does not reach the table.
QColor crmGrey(bool isDark) { return QColor::fromRgba(isDark ? 0xFF8F8778 : 0xFF7A7262); }

QColor segColor(const QString& key, bool isDark) {
  const auto it = segLooks().constFind(key);
  if (it == segLooks().constEnd()) return crmGrey(isDark);
  return QColor::fromRgba(isDark ? it->dark : it->light);
}

// Reads the theme at the moment of the call, so a colour that a widget keeps goes stale on a theme
// switch until it is asked for again.
QColor segColor(const QString& key) { return segColor(key, ThemeNotifier::isDarkMode.value()); }

// ---- the rest ----

CrmTint::CrmTint(const QColor& color, double radius, QWidget* parent)
    : LuxTapWidget(parent), color_(color), radius_(radius) {}

void CrmTint::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side, so that the outline of width 1 is not cut by the widget's edge.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(withAlphaPct(color_, 40), 1));
  p.setBrush(withAlphaPct(color_, 12));
  p.drawRoundedRect(r, radius_, radius_);
  QPainterPath ink;
  ink.addRoundedRect(r, radius_, radius_);
  paintInk(p, ink);
}

CrmPeriodPanel::CrmPeriodPanel(QString action, QString from, QString to, QWidget* parent)
    : QWidget(parent), action_(std::move(action)), from_(std::move(from)), to_(std::move(to)) {}

// The constructor does not call this. It has to run once, before any setPeriod, which uses loader_
// unchecked.
void CrmPeriodPanel::startLoading() {
  loader_ = fillWith(this, new _V2Loader(action_, from_, to_, Json::object(),
                                         panelBuilder(this, &CrmPeriodPanel::build), true));
}

void CrmPeriodPanel::setPeriod(QString from, QString to) {
  from_ = std::move(from);
  to_ = std::move(to);
  loader_->setArgs(action_, from_, to_, Json::object());
}

bool _isAdmin() { return currentRole() == QLatin1String("admin"); }

ScrollList* _list(const Lux& lux, std::function<QCoro::Task<>()> onRefresh, const QList<QWidget*>& children) {
  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("crmList"));
  list->setFrameShape(QFrame::NoFrame);
  list->setIndicatorColour(lux.gold());
  list->setIndicatorBackground(lux.panel());
  if (onRefresh) list->setOnRefresh(std::move(onRefresh));
  for (int i = 0; i < children.size(); ++i) {
    auto* cell = new QWidget;
    auto* lay = new QVBoxLayout(cell);
    // The first cell carries the space above the list and the last one the space below: three
    // children get top and bottom margins of 6/0, 0/0 and 0/36, a single child 6/36.
    lay->setContentsMargins(14, i == 0 ? 6 : 0, 14, i == children.size() - 1 ? 36 : 0);
    lay->setSpacing(0);
    lay->addWidget(new crm_lux::LuxReveal(children[i], i));
    list->addWidget(cell);
  }
  return list;
}

ScrollList* _list(const Lux& lux, std::function<QCoro::Task<>()> onRefresh, const QList<QWidget*>& children,
                  ScrollOffsetStore* store, const QString& key) {
  ScrollList* list = _list(lux, std::move(onRefresh), children);
  // A rebuilt panel comes with a new list, so the scroll offset has to live in a store that
  // outlasts it.
  list->setStorage(store, key);
  return list;
}

namespace {
// The page's rise into place: from 4 % of its height below, on the route's curve.
class CrmRouteRise : public QObject {
 public:
  explicit CrmRouteRise(QWidget* page) : QObject(page), page_(page) {
    drv_ = new AnimDriver(page, kLuxRouteInMs, AnimDriver::Mode::Once);
    // The ticks move the page without changing its look, so it needs no repaint for them.
    drv_->setRepaintOnTick(false);
    drv_->onTick([this]() { place(); });
    drv_->onFinished([this]() {
      place();
      deleteLater();
    });
    drv_->start();
    // Placed at once, otherwise the page could show at its resting position before the first tick.
    place();
  }

 private:
  void place() {
    // Without a parent the page would be a window of its own, and move would shift it on the
    // screen.
    if (!page_ || !page_->parentWidget()) return;
    const double e = curves::apply(curves::easeOutCubic(), drv_->value());
    // For a page 800 high the offset starts at 32, is 16 at e = 0.5 and ends at 0. The height is
    // read on each tick, so a resize during the rise is followed.
    page_->move(0, int(std::lround(page_->height() * 0.04 * (1 - e))));
  }
  QPointer<QWidget> page_;
  AnimDriver* drv_;
};

// The way back: a still of the leaving page fades out while it sinks by 4 % of its height.
class CrmRouteSink : public RouteFade {
 public:
  CrmRouteSink(const QPixmap& still, QWidget* over)
      : RouteFade(still, kLuxRouteOutMs, curves::easeOutCubic(), over), still_(still) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    // Used as the progress of the way out: at 0.5 on a height of 800 the still is drawn half
    // opaque and 16 lower.
    const double shown = pageOpacity();
    if (shown >= 1) return;
    QPainter p(this);
    p.setOpacity(1 - shown);
    p.drawPixmap(QPointF(0, height() * 0.04 * shown), still_);
  }

 private:
  QPixmap still_;
};
}  // namespace

QCoro::Task<QVariant> _luxRoute(QWidget* context, QWidget* page) {
  Navigator* nav = Navigator::of(context);
  if (!nav || !page) co_return QVariant();
  QWidget* below = nav->top();
  const bool animate = !AnimDriver::animationsDisabled() && nav->isVisible() && below;
  // Grabbed before the push, while the page below is still the top one.
  const QPixmap still = animate ? below->grab() : QPixmap();
  QPointer<QWidget> pagePtr(page);
  QPointer<Navigator> navPtr(nav);
  // On leaving, the page is still whole when the stack changes: a still of it sinks away.
  QObject::connect(nav, &Navigator::stackChanged, page, [pagePtr, navPtr]() {
    // A change that leaves the page in the stack is not its departure, so the handler waits for a
    // later one.
    if (!pagePtr || !navPtr || navPtr->pages().contains(pagePtr.data())) return;
    QWidget* top = navPtr->top();
    if (!top || AnimDriver::animationsDisabled() || !navPtr->isVisible()) return;
    const QPixmap leaving = pagePtr->grab();
    if (!leaving.isNull()) new CrmRouteSink(leaving, top);
    QObject::disconnect(navPtr, &Navigator::stackChanged, pagePtr, nullptr);
  });
  // Transition::None leaves the animation to the two objects below. They need the page already
  // inside nav, so they come after the push, but before awaiting it, which would hold them back
  // until the push completes.
  auto result = nav->push(page, Navigator::Transition::None);
  if (animate && pagePtr && pagePtr->parentWidget() == nav) {
    // The still of the former top fades out over the new page, which makes the page seem to fade
    // in while it rises.
    new RouteFade(still, kLuxRouteInMs, curves::easeOutCubic(), pagePtr);
    new CrmRouteRise(pagePtr);
  }
  co_return co_await std::move(result);
}

void _openReader(QWidget* context, qint64 userId, const QString& from, const QString& to) {
  // Checked before the screen is created, so a refused id leaves no widget without an owner.
  if (userId <= 0) return;
  _luxRoute(context, new CrmReaderProfileScreen(userId, from, to));
}

void _openStory(QWidget* context, qint64 storyId, const QString& from, const QString& to,
                const QString& title) {
  if (storyId <= 0) return;
  // The returned task is not awaited; a QCoro task runs on after its handle is dropped.
  _luxRoute(context, new CrmStoryDetailScreen(storyId, from, to, title));
}

}  // namespace crm
