/*
 * Builds the page frames of the console: a header on top, the content in a centred column below it
 * and, on a sub-page, an optional bar at the foot. The tab controller holds the current index for
 * a tabbed page: a click on the strip only writes it, and its change signal then repaints the
 * strip and switches the view stack. Colours are looked up while painting and not stored, so a
 * repaint is enough after a change of mode. The back control is hidden or shown by asking the
 * navigator, first at the end of each constructor, once the widgets it touches exist.
 */
#include "pu_frame.h"

#include "core/ui/layouts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <utility>

#include "core/ui/icon.h"
#include "core/ui/max_width_column.h"
#include "core/ui/navigator.h"
#include "core/ui/paint_fx.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/gold_shadow.h"

// ---- tab controller ----

namespace {

void puGoBack(QWidget* from) {
  // Outside a navigator this does nothing. The pop's result is dropped, as neither back button has
  // a use for it.
  if (Navigator* nav = Navigator::of(from)) (void)nav->maybePop();
}

// Holds one child at the top, centred and at most the kit's width wide; paints the shadows of the
// cards inside it (they spill out of their own box).
class PuColumn : public MaxWidthColumn {
 public:
  // fillHeight is the inverse of the base's childHeight option: the scaffold's header passes
  // false, the page bodies pass true.
  explicit PuColumn(QWidget* child, bool fillHeight, QWidget* parent = nullptr)
      : MaxWidthColumn(child, PuMetrics::kMaxWidth,
                       {.childHeight = !fillHeight, .followChild = true, .childHints = true}, parent) {
    // Goes together with paintShadows in paintEvent: the column is the host whose painter draws
    // the shadows, below the cards themselves.
    crm_lux::LuxShadowCaster::makeHost(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    crm_lux::LuxShadowCaster::paintShadows(p, this);
  }
};

// The accent square with the unread-mail mark.
class PuMailMark : public PaintedWidget {
 public:
  explicit PuMailMark(QWidget* parent = nullptr) : PaintedWidget(parent) { setFixedSize(34, 34); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Pu pu = Pu::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(box, pu.accent());
    drawIcon(p, QRectF(rect()), QStringLiteral("mark_email_unread"), pu.onAccent(), 19);
  }
};

// The standard back arrow of a sub-page's bar, in the text role.
class PuBackArrow : public PuInk {
 public:
  explicit PuBackArrow(std::function<void()> onTap, QWidget* parent = nullptr)
      : PuInk(std::move(onTap), parent) {
    setFixedSize(40, 40);
    setToolTip(QStringLiteral("ফিরে যান"));
  }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addEllipse(QRectF(rect()));
    return path;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(p, QRectF(rect()), QStringLiteral("arrow_back"), Pu::now().text(), 22);
    // Painted after the icon, so the ink lies over the arrow.
    paintInkNow(p);
  }
};

// The tab bar's viewport: scrolls sideways, the wheel included.
class PuTabScroll : public QScrollArea {
 public:
  explicit PuTabScroll(QWidget* bar, QWidget* parent = nullptr) : QScrollArea(parent) {
    setWidget(bar);
    // The bar keeps the size it gave itself and may be wider than the viewport; resized to fit, it
    // would leave nothing to scroll.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(PuTabBar::kHeight);
    // Neither the area nor its viewport fills a ground, so the header band's surface shows behind
    // the tabs.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
  }

 protected:
  void wheelEvent(QWheelEvent* e) override {
    const QPoint d = e->angleDelta();
    // A sideways delta wins; without one the vertical delta is used, so a plain mouse wheel moves
    // the strip too.
    const int step = d.x() != 0 ? d.x() : d.y();
    QScrollBar* bar = horizontalScrollBar();
    // All tabs fit, so there is nothing to scroll: the ignored event goes on to the parent.
    if (bar->maximum() <= 0) {
      e->ignore();
      return;
    }
    // A usual wheel notch of 120 moves the strip by 60 pixels, and a positive delta moves it back
    // towards the first tab. The scroll bar keeps the value within its range.
    bar->setValue(bar->value() - step / 2);
    e->accept();
  }
};

// A titled block: title over a one-line subtitle (absent when empty).
QWidget* puTitleBlock(const QString& title, const QString& subtitle, double size) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(1);
  auto* t = new PuLabel(
      title, [size](const Pu& pu) { return pu.h(size); }, 1);
  t->setObjectName(QStringLiteral("puTitle"));
  // With the width policy Ignored, a long title does not raise the row's minimum width; the label
  // takes what the row leaves it.
  t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  col->addWidget(t);
  if (!subtitle.isEmpty()) {
    auto* s = new PuLabel(
        subtitle, [](const Pu& pu) { return pu.small(); }, 1);
    s->setObjectName(QStringLiteral("puSubtitle"));
    s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(s);
  }
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return box;
}

// Null entries are skipped, so a caller may pass an action that does not apply. An empty list
// still gives a widget, which PuPage::setActions needs as the thing to replace later.
QWidget* puActionsRow(const QList<QWidget*>& actions) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (QWidget* a : actions)
    if (a) row->addWidget(a, 0, Qt::AlignVCenter);
  return box;
}

}  // namespace

// ---- tab bar ----

namespace {
QFont puTabFont(bool selected) { return PuTextStyle{{}, 13.5, selected ? 700 : 600}.font(); }
}  // namespace

PuTabBar::PuTabBar(const QList<PuTab>& tabs, ConsoleTabController* controller, QWidget* parent)
    : PaintedWidget(parent), tabs_(tabs), controller_(controller) {
  setCursor(Qt::PointingHandCursor);
  // The scroll area around the bar never resizes it, so the bar must take its full width here. The
  // tabs are set only in the constructor, so once is enough.
  resize(sizeHint());
  if (controller_) connect(controller_, &ConsoleTabController::indexChanged, this, [this]() { update(); });
}

// Adds up the widths of the tabs before i, starting 4 pixels in. Widths are measured in the bold
// font of a selected tab, whichever tab is selected, so the strip does not shift when the
// selection moves. An index outside the list gives a null rectangle.
QRectF PuTabBar::tabRect(int i) const {
  double x = 4;
  for (int k = 0; k < tabs_.size(); ++k) {
    const double w = PuMetrics::kTabPad * 2 + PuMetrics::kTabIcon + 6 +
                     QFontMetricsF(puTabFont(true)).horizontalAdvance(tabs_[k].label);
    if (k == i) return QRectF(x, 0, w, kHeight);
    x += w;
  }
  return {};
}

QSize PuTabBar::sizeHint() const {
  // Without tabs the index is -1 and the rectangle null, which makes the width 0. Otherwise 4
  // pixels follow the last tab, as many as stand before the first.
  const QRectF last = tabRect(int(tabs_.size()) - 1);
  return {crm_lux::up(last.isNull() ? 0 : last.right() + 4), kHeight};
}

void PuTabBar::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Without a controller the index is -1, which matches no tab, so none is drawn as selected.
  const int current = controller_ ? controller_->index() : -1;
  for (int i = 0; i < tabs_.size(); ++i) {
    const QRectF r = tabRect(i);
    const bool sel = i == current;
    const QColor ink = sel ? pu.accent() : pu.mutedText();
    // Icon and label are centred in the upper 42 of the 44 pixels; the lowest two belong to the
    // selected tab's underline.
    drawIcon(p, QRectF(r.left() + PuMetrics::kTabPad, 0, PuMetrics::kTabIcon, kHeight - 2), tabs_[i].icon,
             ink, PuMetrics::kTabIcon);
    const double tx = r.left() + PuMetrics::kTabPad + PuMetrics::kTabIcon + 6;
    puDrawLine(p, tabs_[i].label, puTabFont(sel), ink, {tx, 0}, r.right() - tx, kHeight - 2);
    if (sel) p.fillRect(QRectF(r.left(), kHeight - 2, r.width(), 2), pu.accent());
  }
}

// Neighbouring boxes share an edge and contains() counts edges as inside, so a point exactly
// between two tabs goes to the left one. Beside the tabs, as in the first 4 pixels, the result is
// -1.
int PuTabBar::tabAt(QPointF pos) const {
  for (int i = 0; i < tabs_.size(); ++i)
    if (tabRect(i).contains(pos)) return i;
  return -1;
}

void PuTabBar::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, tabAt(e->position()));
  // The press hit no tab, so the base class gets the event.
  if (pick_.pressed() < 0) {
    PaintedWidget::mousePressEvent(e);
    return;
  }
  e->accept();
}

void PuTabBar::mouseReleaseEvent(QMouseEvent* e) {
  // A tab opens only when the press and the release both fall on it: the strip may have scrolled
  // another tab under the pointer in between.
  const int picked = pick_.release(e, tabAt(e->position()));
  // The index is the only thing set here; the strip and the page's stack both follow through
  // indexChanged.
  if (picked >= 0 && controller_) controller_->setIndex(picked);
}

// ---- scaffold ----

namespace {
// A header band of the console's pages: the surface with a line along its foot.
void paintPuHeaderBand(QPainter& p, const QWidget* band) {
  const Pu pu = Pu::now();
  p.fillRect(band->rect(), pu.surface());
  p.fillRect(QRect(0, band->height() - 1, band->width(), 1), pu.line());
}
}  // namespace

class PuScaffold::Band : public PaintedWidget {
 public:
  using PaintedWidget::PaintedWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintPuHeaderBand(p, this);
  }
};

// Tabs and views are matched by position: the view at index i belongs to the tab at index i, so
// both lists need the same order.
PuScaffold::PuScaffold(const QString& title, const QString& subtitle, ConsoleTabController* tabs,
                       const QList<PuTab>& tabList, const QList<QWidget*>& views,
                       const QList<QWidget*>& actions, QWidget* parent)
    : BackFollowing<Page>(parent), tabs_(tabs) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  band_ = new Band(this);
  auto* bandLay = new QVBoxLayout(band_);
  // The bottom pixel stays free for the line that paintPuHeaderBand draws along the foot.
  bandLay->setContentsMargins(0, 0, 0, 1);
  auto* inner = new QWidget;
  auto* innerLay = new QVBoxLayout(inner);
  innerLay->setContentsMargins(12, 10, 12, 0);
  innerLay->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->setSpacing(0);
  back_ =
      new PuIconBtn(QStringLiteral("arrow_back"), QStringLiteral("ফিরে যান"), [this]() { puGoBack(this); });
  head->addWidget(back_);
  backGap_ = new QWidget;
  backGap_->setFixedWidth(4);
  head->addWidget(backGap_);
  head->addSpacing(8);
  head->addWidget(new PuMailMark, 0, Qt::AlignVCenter);
  head->addSpacing(12);
  head->addWidget(puTitleBlock(title, subtitle, 17.5), 1, Qt::AlignVCenter);
  head->addWidget(puActionsRow(actions), 0, Qt::AlignVCenter);
  innerLay->addLayout(head);
  tabBar_ = new PuTabBar(tabList, tabs);
  innerLay->addWidget(new PuTabScroll(tabBar_));
  bandLay->addWidget(new PuColumn(inner, false));
  lay->addWidget(band_);

  stack_ = new QStackedWidget;
  // A null view gets an empty page instead of being left out; skipping it would move each later
  // view to the wrong tab.
  for (QWidget* v : views) stack_->addWidget(v ? v : new QWidget);
  lay->addWidget(new PuColumn(stack_, true), 1);
  if (tabs_) {
    // A start index outside the views shows the nearest one: with three views, index 5 shows view
    // 2. Without views the bounds become 0 and 0, which keeps the range given to clamp valid.
    stack_->setCurrentIndex(std::clamp(tabs_->index(), 0, std::max(0, stack_->count() - 1)));
    connect(tabs_, &ConsoleTabController::indexChanged, stack_, [this](int i) {
      // An index without a view leaves the current view standing.
      if (i >= 0 && i < stack_->count()) stack_->setCurrentIndex(i);
    });
  }
  syncBack();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { update(); });
}

QWidget* PuScaffold::currentView() const { return stack_->currentWidget(); }

// Asks for the explicit hidden flag and not for visibility, so the answer also holds before the
// page itself is on screen.
bool PuScaffold::showsBack() const { return !back_->isHidden(); }

// Exactly one of the two is shown: the back button, or the narrow gap that stands in its place at
// the left edge.
void PuScaffold::syncBack() {
  const bool back = Navigator::canGoBackFrom(this);
  back_->setHidden(!back);
  backGap_->setHidden(back);
}

namespace {
// The console's ground where a repaint shows it, in bands: a fill of the whole window wakes Qt's
// paint threads.
void paintPuGround(QWidget* w, QPaintEvent* e) {
  QPainter p(w);
  const QColor bg = Pu::now().bg();
  for (const QRect& r : bandsOf(e->region(), w->devicePixelRatioF())) p.fillRect(r, bg);
}
}  // namespace

void PuScaffold::paintEvent(QPaintEvent* e) { paintPuGround(this, e); }

// ---- bottom bar ----

PuBottomBar::PuBottomBar(const QList<QWidget*>& children, QWidget* parent) : PaintedWidget(parent) {
  auto* row = new QHBoxLayout(this);
  // The top margin has one pixel more than the bottom one, for the line painted along the upper
  // edge.
  row->setContentsMargins(16, 11, 16, 10);
  row->setSpacing(10);
  for (QWidget* c : children)
    if (c) row->addWidget(c);
  crm_lux::LuxShadowCaster::makeHost(this);
}

void PuBottomBar::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.fillRect(rect(), pu.surface());
  p.fillRect(QRect(0, 0, width(), 1), pu.line());
  // Shadows come after the fills, which would otherwise cover them.
  crm_lux::LuxShadowCaster::paintShadows(p, this);
}

// ---- page ----

class PuPage::Bar : public PaintedWidget {
 public:
  using PaintedWidget::PaintedWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintPuHeaderBand(p, this);
    crm_lux::LuxShadowCaster::paintShadows(p, this);
  }
};

// The body may be null: an empty widget then fills the column, while body() still returns null.
// The bottom bar is added outside the column and so spans the page's full width.
PuPage::PuPage(const QString& title, const QString& subtitle, QWidget* body, const QList<QWidget*>& actions,
               PuBottomBar* bottomBar, QWidget* parent)
    : BackFollowing<Page>(parent), body_(body), bottom_(bottomBar) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* bar = new Bar(this);
  // The actions sit directly in this bar with no PuColumn between, so the bar itself must host
  // their shadows.
  crm_lux::LuxShadowCaster::makeHost(bar);
  // 56 pixels for the content and one for the line at the foot, which the row's bottom margin
  // keeps free.
  bar->setFixedHeight(57);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 8, 1);
  row->setSpacing(0);
  back_ = new PuBackArrow([this]() { puGoBack(this); });
  row->addWidget(back_, 0, Qt::AlignVCenter);
  row->addSpacing(8);
  titleBlock_ = puTitleBlock(title, subtitle, 16.5);
  row->addWidget(titleBlock_, 1, Qt::AlignVCenter);
  actions_ = puActionsRow(actions);
  row->addWidget(actions_, 0, Qt::AlignVCenter);
  barRow_ = row;
  lay->addWidget(bar);
  lay->addWidget(new PuColumn(body ? body : new QWidget, true), 1);
  if (bottom_) lay->addWidget(bottom_);
  syncBack();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { update(); });
}

bool PuPage::showsBack() const { return !back_->isHidden(); }

// Builds a whole new block, because the subtitle's label exists only when there is a subtitle;
// leaving the argument out removes the old one. The size must stay the same as in the constructor,
// or the title would jump on renaming.
void PuPage::setTitle(const QString& title, const QString& subtitle) {
  QWidget* block = puTitleBlock(title, subtitle, 16.5);
  // The new block takes over the old one's place in the row. The layout only lets go of the old
  // widget, which stays a child of the bar until it is retired.
  barRow_->replaceWidget(titleBlock_, block);
  retireWidget(titleBlock_);
  titleBlock_ = block;
}

void PuPage::setActions(const QList<QWidget*>& actions) {
  // Built before the old row is retired: an action passed in again has by then moved to the new
  // row and does not go away with the old one.
  QWidget* row = puActionsRow(actions);
  barRow_->replaceWidget(actions_, row);
  retireWidget(actions_);
  actions_ = row;
}

// No gap takes the arrow's place here, unlike in PuScaffold: the title simply moves left.
void PuPage::syncBack() { back_->setHidden(!Navigator::canGoBackFrom(this)); }

void PuPage::paintEvent(QPaintEvent* e) { paintPuGround(this, e); }
