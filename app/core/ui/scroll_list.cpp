#include "scroll_list.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "../clock.h"
#include "anim_driver.h"
#include "entrances.h"
#include "icon.h"
#include "paint_fx.h"
#include "theme/app_theme.h"
#include "core/ui/layouts.h"
#include "core/ui/page_guard.h"

double GridGeometry::cellWidth(double width) const {
  const int n = std::max(1, columns);
  return std::max(0.0, (width - margins.left() - margins.right() - (n - 1) * columnGap) / n);
}

double GridGeometry::height(int count, double /*width*/) const {
  const int n = std::max(1, columns);
  const int rows = (std::max(0, count) + n - 1) / n;
  const double body = rows > 0 ? rows * cellHeight + (rows - 1) * rowGap : 0.0;
  return margins.top() + body + margins.bottom();
}

// A window about to paint first lays out what this turn left waiting: the layout requests still
// posted (a chain of nested layouts posts one per level, and those come after the paint), the lists
// whose relayout they queued, and the repaints of the widgets these showed (a widget shown asks for
// its first paint in a posted event). One paint then shows the settled page, not each step of it.
class ScrollListSettle : public QObject {
 public:
  static ScrollListSettle* instance() {
    static QPointer<ScrollListSettle> one;
    if (!one && QCoreApplication::instance()) one = new ScrollListSettle(QCoreApplication::instance());
    return one;
  }
  void watch(QWidget* window) {
    if (window && !watched_.contains(window)) {
      watched_ << window;
      window->installEventFilter(this);
      connect(window, &QObject::destroyed, this, [this, window]() { watched_.remove(window); });
    }
  }
  void queue(ScrollList* list) { waiting_ << list; }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (settling_ && e->type() == QEvent::LayoutRequest) ++delivered_;
    if (e->type() == QEvent::UpdateRequest && !settling_) settle();
    return false;
  }

 private:
  using QObject::QObject;
  void settle() {
    settling_ = true;
    // Each round delivers the requests posted so far (counted here as they pass); a layout it
    // activates asks its parent in a request that only the next round delivers.
    QCoreApplication::instance()->installEventFilter(this);
    for (int round = 0; round < kMaxRounds; ++round) {
      delivered_ = 0;
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      const QList<QPointer<ScrollList>> lists = std::exchange(waiting_, {});
      for (const QPointer<ScrollList>& l : lists)
        if (l) l->relayoutIfQueued();
      if (delivered_ == 0 && lists.isEmpty()) break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::instance()->removeEventFilter(this);
    settling_ = false;
  }

  // Deeper than any page nests its layouts inside a list's section.
  static constexpr int kMaxRounds = 16;
  int delivered_ = 0;
  QSet<QObject*> watched_;
  QList<QPointer<ScrollList>> waiting_;
  bool settling_ = false;
};

ScrollList::ScrollList(QWidget* parent)
    : QAbstractScrollArea(parent),
      content_(new QWidget(viewport())),
      spinner_(new RefreshSpinner(viewport())) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  // The page's backdrop shows through.
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  content_->setObjectName(QStringLiteral("scrollListContent"));
  // It paints nothing itself: a new height repaints only what it uncovers, not the whole viewport
  // (its children repaint where they move, show or hide).
  content_->setAttribute(Qt::WA_StaticContents);
  // A widget that stands beside its section's widget (a rising or fading entry's content) tells
  // only the content of a new size: that is heard here too.
  content_->installEventFilter(this);
  spinner_->hide();
  verticalScrollBar()->setSingleStep(20);
  // A thin bar over the page's backdrop instead of the platform's boxed one.
  verticalScrollBar()->setStyleSheet(QStringLiteral(
      "QScrollBar:vertical{background:transparent;width:8px;margin:0}"
      "QScrollBar::handle:vertical{background:rgba(128,128,150,0.45);border-radius:3px;min-height:32px;"
      "margin:2px 2px}"
      "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;border:none;background:none}"
      "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent}"));
  // See-through over the backdrop: a backdrop that moves under it (a console's aura) composites a
  // kept picture of the bar instead of running the style sheet's paint again.
  auto* kept = new KeptPictureEffect(verticalScrollBar());
  kept->setStraightThroughPixmap(true);
  verticalScrollBar()->setGraphicsEffect(kept);
}

ScrollList::~ScrollList() = default;

// ---- content ------------------------------------------------------------------------------------

int ScrollList::addWidget(QWidget* w, bool fill) {
  Section s;
  s.kind = Section::Kind::Widget;
  s.widget = w;
  s.fill = fill;
  w->setParent(content_);
  w->installEventFilter(this);
  // Placed before it is shown: a child shown unplaced under a parent without a layout is first
  // sized to its own hint, which for a long column measures every row.
  const int at = append(std::move(s));
  w->show();
  return at;
}

int ScrollList::append(Section s) {
  sections_.push_back(std::move(s));
  relayout();
  return int(sections_.size()) - 1;
}

int ScrollList::addRows(int count, RowHeight height, Factory factory) {
  Section s;
  s.kind = Section::Kind::Rows;
  s.count = std::max(0, count);
  s.rowHeight = std::move(height);
  s.factory = std::move(factory);
  return append(std::move(s));
}

int ScrollList::addGrid(int count, GridFn geometry, Factory factory) {
  Section s;
  s.kind = Section::Kind::Grid;
  s.count = std::max(0, count);
  s.grid = std::move(geometry);
  s.factory = std::move(factory);
  return append(std::move(s));
}

void ScrollList::setCount(int section, int count) {
  if (section < 0 || section >= int(sections_.size())) return;
  Section& s = sections_[size_t(section)];
  if (s.kind == Section::Kind::Widget) return;
  s.count = std::max(0, count);
  for (int i = s.count; i < s.made.size(); ++i) retireWidget(s.made[i]);
  if (s.made.size() > s.count) s.made.resize(s.count);
  relayout();
}

void ScrollList::remake(int section, int first) {
  if (section < 0 || section >= int(sections_.size())) return;
  Section& s = sections_[size_t(section)];
  if (s.kind == Section::Kind::Widget) return;
  first = std::max(0, first);
  for (int i = first; i < s.made.size(); ++i) {
    retireWidget(s.made[i]);
    s.made[i] = nullptr;
  }
  populate();
}

void ScrollList::clear() { truncate(0); }

void ScrollList::truncate(int first) {
  first = std::max(0, first);
  if (first >= int(sections_.size())) return;
  holdOffset();
  // Out of the content at once (nothing finds or shows them any more), deleted once the event that
  // removed them is over.
  for (size_t i = size_t(first); i < sections_.size(); ++i) {
    Section& s = sections_[i];
    retireWidget(s.widget);
    for (auto& w : s.made) retireWidget(w);
  }
  sections_.erase(sections_.begin() + first, sections_.end());
  relayout();
}

QWidget* ScrollList::takeItem(int section, int index) {
  if (section < 0 || section >= int(sections_.size())) return nullptr;
  Section& s = sections_[size_t(section)];
  if (s.kind == Section::Kind::Widget || index < 0 || index >= s.made.size()) return nullptr;
  QWidget* w = s.made[index].data();
  s.made[index] = nullptr;
  if (w) w->hide();
  return w;
}

int ScrollList::count(int section) const {
  if (section < 0 || section >= int(sections_.size())) return 0;
  const Section& s = sections_[size_t(section)];
  return s.kind == Section::Kind::Widget ? 1 : s.count;
}

QWidget* ScrollList::itemWidget(int section, int index) const {
  if (section < 0 || section >= int(sections_.size())) return nullptr;
  const Section& s = sections_[size_t(section)];
  if (s.kind == Section::Kind::Widget) return index == 0 ? s.widget.data() : nullptr;
  return index >= 0 && index < s.made.size() ? s.made[index].data() : nullptr;
}

int ScrollList::madeCount(int section) const {
  if (section < 0 || section >= int(sections_.size())) return 0;
  const Section& s = sections_[size_t(section)];
  if (s.kind == Section::Kind::Widget) return s.widget ? 1 : 0;
  return int(std::count_if(s.made.begin(), s.made.end(), [](const QPointer<QWidget>& w) { return bool(w); }));
}

QRect ScrollList::itemRect(int section, int index) const {
  if (section < 0 || section >= int(sections_.size())) return {};
  const Section& s = sections_[size_t(section)];
  const int width = viewport()->width();
  switch (s.kind) {
    case Section::Kind::Widget:
      return QRect(0, s.top, width, s.height);
    case Section::Kind::Rows: {
      if (index < 0 || index >= s.rowTops.size()) return {};
      const int next = index + 1 < s.rowTops.size() ? s.rowTops[index + 1] : s.height;
      return QRect(0, s.top + s.rowTops[index], width, next - s.rowTops[index]);
    }
    case Section::Kind::Grid: {
      if (index < 0 || index >= s.count) return {};
      const GridGeometry g = s.grid(width);
      const int n = std::max(1, g.columns);
      const double cw = g.cellWidth(width);
      const int row = index / n, col = index % n;
      const double x = g.margins.left() + col * (cw + g.columnGap);
      const double y = s.top + g.margins.top() + row * (g.cellHeight + g.rowGap);
      const int left = int(std::lround(x));
      const int top = int(std::lround(y));
      return QRect(left, top, int(std::lround(x + cw)) - left, int(std::lround(y + g.cellHeight)) - top);
    }
  }
  return {};
}

int ScrollList::widgetHeight(const Section& s, int width) const {
  if (!s.widget) return 0;
  if (s.widget->hasHeightForWidth()) return std::max(0, s.widget->heightForWidth(width));
  return std::max(0, s.widget->sizeHint().height());
}

int ScrollList::offset() const { return verticalScrollBar()->value(); }

void ScrollList::setOffset(int y) {
  if (held_ >= 0) held_ = std::max(0, y);
  verticalScrollBar()->setValue(y);
}

Entrances* ScrollList::entrances() {
  if (!entrances_) entrances_ = new Entrances(this);
  return entrances_;
}

// Content removed now is mostly replaced in the same turn: until the turn ends, every layout puts
// the list back where it was (as far as the content reaches), then the hold ends.
void ScrollList::holdOffset() {
  if (held_ >= 0) return;
  held_ = heldFrom_ = offset();
  QMetaObject::invokeMethod(
      this,
      [this]() {
        held_ = -1;
        if (offset() != heldFrom_) emit offsetChanged(offset());
      },
      Qt::QueuedConnection);
}

void ScrollList::relayout() {
  layingOut_ = true;
  const int width = viewport()->width();
  const int vh = viewport()->height();
  int fixed = 0;
  for (Section& s : sections_) {
    switch (s.kind) {
      case Section::Kind::Widget:
        s.height = widgetHeight(s, width);
        break;
      case Section::Kind::Rows: {
        s.rowTops.resize(s.count);
        int y = 0;
        for (int i = 0; i < s.count; ++i) {
          s.rowTops[i] = y;
          y += std::max(0, s.rowHeight(i, width));
        }
        s.height = y;
        break;
      }
      case Section::Kind::Grid:
        s.height = int(std::ceil(s.grid(width).height(s.count, width)));
        break;
    }
    if (!(s.kind == Section::Kind::Widget && s.fill)) fixed += s.height;
  }
  int y = 0;
  for (Section& s : sections_) {
    if (s.kind == Section::Kind::Widget && s.fill) s.height = std::max(s.height, vh - fixed);
    s.top = y;
    y += s.height;
  }
  contentHeight_ = y;
  content_->resize(width, std::max(contentHeight_, vh));
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, std::max(0, contentHeight_ - vh));
  bar->setPageStep(std::max(1, vh));
  // A store holds the person's place across later rebuilds too (a loading state in between), so it
  // goes first; without one the place is held for this turn.
  if (store_) {
    const int stored = store_->offset(storeKey_);
    if (stored != bar->value() && stored <= bar->maximum()) bar->setValue(stored);
  } else if (held_ >= 0) {
    const int kept = std::min(held_, bar->maximum());
    if (kept != bar->value()) bar->setValue(kept);
  }
  content_->move(0, -bar->value());
  for (Section& s : sections_) {
    if (s.kind == Section::Kind::Widget) {
      if (s.widget) s.widget->setGeometry(0, s.top, width, s.height);
      continue;
    }
    for (int i = 0; i < s.made.size(); ++i)
      if (s.made[i]) placeItem(s, i);
  }
  layingOut_ = false;
  populate();
  placeSpinner();
  scheduleCheck();
  syncBar();
}

void ScrollList::syncBar() {
  // The scroll area shows or hides its bar for a new range in a queued call of its own, after the
  // paint of this turn; the viewport's new width then lays the list out again for a second paint.
  // Done now, the one paint shows the list at the width it keeps.
  if (syncingBar_ || !isVisible() || verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded) return;
  const QScrollBar* bar = verticalScrollBar();
  if ((bar->maximum() > bar->minimum()) == bar->isVisibleTo(this)) return;
  syncingBar_ = true;
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);  // lays the bar and the viewport out at once
  syncingBar_ = false;
}

void ScrollList::placeItem(Section& s, int index) {
  const int si = int(&s - sections_.data());
  s.made[index]->setGeometry(itemRect(si, index));
}

void ScrollList::populate() {
  const int width = viewport()->width();
  const int top = offset() - kOverscan;
  const int bottom = offset() + viewport()->height() + kOverscan;
  for (size_t si = 0; si < sections_.size(); ++si) {
    Section& s = sections_[si];
    if (s.kind == Section::Kind::Widget || s.count == 0) continue;
    if (s.top > bottom || s.top + s.height < top) continue;
    int first = 0, last = s.count - 1;
    if (s.kind == Section::Kind::Grid) {
      const GridGeometry g = s.grid(width);
      const int n = std::max(1, g.columns);
      const double stride = std::max(1.0, g.cellHeight + g.rowGap);
      const double y0 = s.top + g.margins.top();
      const int firstRow = std::max(0, int(std::floor((top - y0) / stride)));
      const int lastRow = int(std::floor((bottom - y0) / stride));
      first = firstRow * n;
      last = std::min(s.count - 1, (lastRow + 1) * n - 1);
    } else {
      first = int(std::upper_bound(s.rowTops.begin(), s.rowTops.end(), top - s.top) - s.rowTops.begin()) - 1;
      first = std::max(0, first);
      last =
          int(std::upper_bound(s.rowTops.begin(), s.rowTops.end(), bottom - s.top) - s.rowTops.begin()) - 1;
    }
    if (s.made.size() < s.count) s.made.resize(s.count);
    for (int i = first; i <= last && i < s.count; ++i) {
      if (s.made[i]) continue;
      QWidget* w = s.factory ? s.factory(i) : nullptr;
      if (!w) continue;
      // A widget given back (see takeItem) is in the content already: no new parent to walk to.
      if (w->parentWidget() != content_) w->setParent(content_);
      s.made[i] = w;
      placeItem(s, i);
      w->show();
    }
  }
  spinner_->raise();
}

void ScrollList::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  relayout();
}

void ScrollList::showEvent(QShowEvent* e) {
  QAbstractScrollArea::showEvent(e);
  if (ScrollListSettle* settle = ScrollListSettle::instance()) settle->watch(window());
  relayout();
}

void ScrollList::relayoutIfQueued() {
  if (!relayoutQueued_) return;
  relayoutQueued_ = false;
  relayout();
}

void ScrollList::scrollContentsBy(int, int) {
  content_->move(0, -offset());
  if (layingOut_) return;
  if (store_) store_->setOffset(storeKey_, offset());
  populate();
  if (held_ >= 0) heldFrom_ = offset();  // told now: the end of the hold need not tell it again
  emit offsetChanged(offset());
  scheduleCheck();
}

bool ScrollList::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::LayoutRequest) {
    bool ours = watched == content_;
    for (const Section& s : sections_)
      if (s.widget == watched) ours = true;
    // One relayout for the requests of a turn.
    if (ours && !relayoutQueued_) {
      relayoutQueued_ = true;
      if (ScrollListSettle* settle = ScrollListSettle::instance()) settle->queue(this);
      QMetaObject::invokeMethod(
          this, [this]() { relayoutIfQueued(); }, Qt::QueuedConnection);
    }
  }
  return QAbstractScrollArea::eventFilter(watched, e);
}

void ScrollList::setStorage(ScrollOffsetStore* store, const QString& key) {
  store_ = store;
  storeKey_ = key;
  relayout();
}

// ---- wheel and keys -----------------------------------------------------------------------------

void ScrollList::wheelEvent(QWheelEvent* e) {
  const QPoint px = e->pixelDelta();
  const QPoint ang = e->angleDelta();
  const double dy = !px.isNull() ? px.y() : ang.y() / 120.0 * kWheelStepPx;
  const double dx = !px.isNull() ? px.x() : ang.x() / 120.0 * kWheelStepPx;
  // Sideways turns belong to a pager around the list.
  if (std::abs(dx) > std::abs(dy) || dy == 0) {
    e->ignore();
    return;
  }
  QScrollBar* bar = verticalScrollBar();
  if (dy > 0 && bar->value() == bar->minimum()) {
    if (onRefresh_) addPull(dy);
    e->accept();
    return;
  }
  bar->setValue(bar->value() - int(std::lround(dy)));
  e->accept();
}

void ScrollList::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F5 && onRefresh_) {
    refresh();
    e->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

// ---- refresh ------------------------------------------------------------------------------------

void ScrollList::setIndicatorColour(const QColor& c) {
  spinner_->setColour(c);
  if (button_) button_->update();
}

void ScrollList::setIndicatorBackground(const QColor& c) { spinner_->setDiscColour(c); }

namespace {
// The refresh button: the refresh icon in the indicator's colour on a round chip.
class RefreshButton : public QWidget {
 public:
  RefreshButton(ScrollList* list, RefreshSpinner* spinner)
      : QWidget(list->viewport()), list_(list), spinner_(spinner) {
    setObjectName(QStringLiteral("refreshButton"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(RefreshSpinner::kSize, RefreshSpinner::kSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(4, 4, -4, -4);
    paintBoxShadows(p, disc, disc.width() / 2, {{QColor::fromRgba(0x33000000), {0, 1}, 4, 0}});
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::current().card());
    p.drawEllipse(disc);
    p.setOpacity(list_->isRefreshing() ? 0.4 : 1.0);
    drawIcon(p, disc, QStringLiteral("refresh"), spinner_->colour(), 20);
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) list_->refresh();
  }

 private:
  ScrollList* list_;
  RefreshSpinner* spinner_;
};
}  // namespace

void ScrollList::setRefreshButtonVisible(bool on) {
  if (on && !button_) button_ = new RefreshButton(this, spinner_);
  if (button_) button_->setVisible(on);
  placeSpinner();
}

void ScrollList::addPull(double px) {
  if (refreshing_) return;
  pull_ += px;
  if (pull_ >= kPullThreshold) {
    pull_ = 0;
    refresh();
    return;
  }
  spinner_->setProgress(pull_ / kPullThreshold);
  spinner_->show();
  placeSpinner();
  const quint64 gen = ++pullGen_;
  Clock::callLater(kPullResetMs, this, [this, gen]() {
    if (gen != pullGen_ || refreshing_) return;
    pull_ = 0;
    spinner_->setProgress(0);
    spinner_->hide();
  });
}

void ScrollList::placeSpinner() {
  const int x = (viewport()->width() - RefreshSpinner::kSize) / 2;
  const double p = refreshing_ ? 1.0 : std::min(1.0, pull_ / kPullThreshold);
  const int y = int(std::lround(-RefreshSpinner::kSize + p * (RefreshSpinner::kSize + 16)));
  spinner_->setGeometry(x, y, RefreshSpinner::kSize, RefreshSpinner::kSize);
  spinner_->raise();
  if (button_) {
    button_->move(viewport()->width() - RefreshSpinner::kSize - 8, 8);
    button_->raise();
    button_->update();
  }
}

QCoro::Task<> ScrollList::refresh() {
  if (refreshing_ || !onRefresh_) co_return;
  refreshing_ = true;
  if (button_) button_->update();
  ++pullGen_;
  pull_ = 0;
  spinner_->setSpinning(true);
  placeSpinner();
  spinner_->show();
  const PageGuard guard(this);
  RefreshFn fn = onRefresh_;  // a copy: the list may go while the page refreshes
  co_await fn();
  if (!guard) co_return;
  refreshing_ = false;
  if (button_) button_->update();
  spinner_->setSpinning(false);
  spinner_->setProgress(0);
  spinner_->hide();
}

// ---- paging -------------------------------------------------------------------------------------

void ScrollList::setPaging(int threshold, PageFn fn) {
  threshold_ = std::max(0, threshold);
  pageFn_ = std::move(fn);
  scheduleCheck();
}

void ScrollList::setHasMore(bool more) {
  hasMore_ = more;
  scheduleCheck();
}

void ScrollList::scheduleCheck() {
  if (checkQueued_ || !pageFn_) return;
  checkQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this]() {
        checkQueued_ = false;
        checkNearEnd();
      },
      Qt::QueuedConnection);
}

void ScrollList::checkNearEnd() {
  // A list not on screen has no viewport size to fill yet.
  if (!pageFn_ || !hasMore_ || loadingMore_ || !isVisible() || viewport()->height() <= 0) return;
  const int remaining = contentHeight_ - (offset() + viewport()->height());
  if (remaining > threshold_) return;
  loadMore();
}

QCoro::Task<> ScrollList::loadMore() {
  loadingMore_ = true;
  emit nearEnd();
  const PageGuard guard(this);
  PageFn fn = pageFn_;
  const bool more = co_await fn();
  if (!guard) co_return;
  loadingMore_ = false;
  hasMore_ = more;
  relayout();
}

// ---- spinner ------------------------------------------------------------------------------------

RefreshSpinner::RefreshSpinner(QWidget* parent)
    : QWidget(parent),
      colour_(palette().color(QPalette::Highlight)),
      spin_(new AnimDriver(this, 1000, AnimDriver::Mode::Repeat)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("refreshSpinner"));
}

void RefreshSpinner::setColour(const QColor& c) {
  colour_ = c;
  update();
}

void RefreshSpinner::setDiscColour(const QColor& c) {
  disc_ = c;
  update();
}

void RefreshSpinner::setProgress(double p) {
  progress_ = std::clamp(p, 0.0, 1.0);
  update();
}

void RefreshSpinner::setSpinning(bool on) {
  if (spinning_ == on) return;
  spinning_ = on;
  if (on)
    spin_->start();
  else
    spin_->stop();
  update();
}

double RefreshSpinner::angle() const { return spinning_ ? spin_->value() * 2 * M_PI : 0.0; }

void RefreshSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF disc = QRectF(rect()).adjusted(4, 4, -4, -4);
  const AppColors c = AppColors::current();
  paintBoxShadows(p, disc, disc.width() / 2, {{QColor::fromRgba(0x33000000), {0, 1}, 4, 0}});
  p.setPen(Qt::NoPen);
  p.setBrush(disc_.isValid() ? disc_ : c.card());
  p.drawEllipse(disc);
  const QRectF ring = disc.adjusted(8, 8, -8, -8);
  const double sweep = spinning_ ? 1.5 * M_PI : progress_ * 1.6 * M_PI;
  if (sweep <= 0) return;
  QPen pen(colour_, 2.5);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.setOpacity(spinning_ ? 1.0 : 0.4 + 0.6 * progress_);
  p.drawPath(clockwiseArc(ring, -M_PI / 2 + angle(), sweep));
}

ScrollList* swapScrollList(QLayout* lay, QPointer<ScrollList>& held, ScrollList* fresh, int stretch) {
  const int offset = held ? held->offset() : 0;
  if (held) {
    lay->removeWidget(held);
    retireWidget(held);
  }
  held = fresh;
  if (auto* box = qobject_cast<QBoxLayout*>(lay))
    box->addWidget(fresh, stretch);
  else
    lay->addWidget(fresh);
  if (offset > 0) fresh->setOffset(offset);
  return fresh;
}
