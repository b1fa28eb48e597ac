/*
 * Builds the console frame and paints its crest and tab strip. The tab controller is the shared
 * state: a click on the strip only sets the controller's index, and its change signal then makes
 * the strip scroll and repaint and the shell switch its view stack. Tab geometry has one source,
 * tabRect, which painting, hit testing, scrolling and the placing of the pulsing dots all rely on.
 * The dots are siblings of the strip, so they must be synced again after whatever moves, hides,
 * resizes or scrolls it. The crest keeps two pictures and turns just one of them.
 */
#include "comm_shell.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "comm_kit.h"
#include "core/ui/anim_driver.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/motion.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/palette.h"

using crm_lux::Lux;
using crm_lux::luxFont;

namespace {

constexpr double kCommTabPadX = 14;
constexpr double kCommTabIcon = 15;
constexpr double kCommTabGap = 6;
constexpr double kCommTabLabel = 12.2;
constexpr double kCommBarInset = 4;

// The weight changes a label's width, so measure with the weight that will be drawn; tabWidth
// alone always takes the heavier one.
QFont commTabFont(bool selected) { return luxFont(kCommTabLabel, selected ? 900 : 700); }

// The shell's back button: the arrow in gold text, a round hover.
class CommBackButton : public crm_lux::LuxTapWidget {
 public:
  CommBackButton() {
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("ফিরে যান"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath ink;
    ink.addEllipse(QRectF(rect()));
    paintInk(p, ink);
    drawIcon(p, QRectF(rect()), QStringLiteral("arrow_back"), Lux::now().goldText(), 19);
  }
};

}  // namespace

// ---- CommCrest ----

CommCrest::CommCrest(const QString& icon, QWidget* parent) : PaintedWidget(parent), icon_(icon) {
  setFixedSize(kSize, kSize);
  // With reduce-motion on the ring holds its first pose, as the kit's other loops do.
  MotionSettings::disableAnimations.listen(this, [this](const bool& off) {
    // The driver is set up in showEvent, which checks the setting itself, so there is nothing to
    // do before that. A hidden crest is not restarted here either: its next show does it.
    if (!hasDriver()) return;
    if (off)
      driver()->stop();
    else if (isVisible() && !driver()->isRunning())
      driver()->start(driver()->peek());
    update();
  });
}

// Gives 0 while motion is off, the same pose paintEvent draws then. The cast is there because
// driver() is not const.
double CommCrest::progress() const {
  if (MotionSettings::animationsOff() || !hasDriver()) return 0;
  return const_cast<CommCrest*>(this)->driver()->peek();
}

void CommCrest::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  // The 44 px disc has a rim of about 138 px; over 9 s that is some 15 px a second, or one pixel
  // per 66 ms. A change to kSize or kTurnMs calls for a new frame time.
  AnimDriver* a = driver(kTurnMs, AnimDriver::Mode::Repeat);
  // The rim moves about 15 pixels a second: a frame every 66 ms shows each pixel of the turn.
  a->setFrameMs(66);
  a->setProperty("animOwnRate", true);  // else loops are served every 33 ms
  if (!a->isRunning() && !MotionSettings::disableAnimations.value()) a->start();
}

void CommCrest::paintEvent(QPaintEvent*) {
  ++paints_;
  const Lux lux = Lux::now();
  const double t = hasDriver() && !MotionSettings::animationsOff() ? driver()->value() : 0;
  const qreal dpr = devicePixelRatioF();
  const QRectF ring(0, 0, kSize, kSize);
  // The icon is set only in the constructor, so it need not be part of this check. Anything else
  // the pictures come to depend on must be added here, or an old picture stays on screen.
  if (ring_.isNull() || ringDark_ != lux.isDark || ring_.devicePixelRatio() != dpr) {
    // The ring and the still disc over it are drawn once per look; a frame turns the ring's picture.
    auto picture = [dpr](const std::function<void(QPainter&)>& paint) {
      // The image is sized in device pixels but painted in logical ones: at a ratio of 2 it holds
      // 88 x 88 pixels, while the painter still sees 44 x 44.
      QImage img(QSize(kSize, kSize) * dpr, QImage::Format_ARGB32_Premultiplied);
      img.setDevicePixelRatio(dpr);
      // A new QImage holds undefined pixels, so it must be cleared before the disc is drawn over
      // part of it.
      img.fill(Qt::transparent);
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      paint(p);
      return img;
    };
    const QColor faint = withAlphaPct(lux.gold(), 5);
    ring_ = picture([&](QPainter& p) {
      // The sweep starts and ends on the same gold, so no seam shows where it closes.
      p.setBrush(
          sweepGradient(ring.center(), evenStops({lux.gold(), faint, lux.goldText(), faint, lux.gold()})));
      p.drawEllipse(ring);
    });
    face_ = picture([&](QPainter& p) {
      p.setBrush(lux.panel());
      // A disc of 39 over a ring of 44 leaves a rim of 2.5 px visible all round.
      p.drawEllipse(QRectF(0, 0, 39, 39).translated(ring.center() - QPointF(19.5, 19.5)));
      drawIcon(p, ring, icon_, lux.goldText(), 20);
    });
    ringDark_ = lux.isDark;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.save();
  // Moves the origin to the centre and back so the picture turns about its middle, not its top
  // left corner; t = 0.25 gives 90 degrees. The restore must come before the face is drawn, or the
  // icon would turn too.
  p.translate(ring.center());
  p.rotate(t * 360);
  p.translate(-ring.center());
  p.drawImage(QPointF(0, 0), ring_);
  p.restore();
  p.drawImage(QPointF(0, 0), face_);
}

// ---- CommTabBar ----

CommTabBar::CommTabBar(ConsoleTabController* controller, QList<CommTab> tabs, QWidget* parent)
    : PaintedWidget(parent), controller_(controller), tabs_(std::move(tabs)) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  // The aura moving under the bar only composites a kept picture of it.
  setGraphicsEffect(new KeptPictureEffect(this));
  if (controller_)
    connect(controller_, &ConsoleTabController::indexChanged, this, [this](int i) {
      reveal(i);
      // Needed even when reveal does not scroll: the selected label gets a heavier font, which
      // shifts the centred icon and with it the dot.
      syncPulses();
      update();
    });
  for (const CommTab& t : tabs_) {
    crm_lux::LuxPulse* dot = nullptr;
    if (t.pulse.isValid()) {
      dot = new crm_lux::LuxPulse(t.pulse, 6);
      // The dot lies over the bar, so without this it would take the clicks meant for its tab.
      dot->setAttribute(Qt::WA_TransparentForMouseEvents);
      dot->hide();
    }
    // Tabs without a dot get a null entry, which keeps the indexes of pulses_ and tabs_ in step.
    pulses_ << dot;
  }
}

// The dots are children of the bar's parent, so they would outlive the bar. If that parent has
// already deleted one, its QPointer is null and the delete does nothing.
CommTabBar::~CommTabBar() {
  for (const QPointer<crm_lux::LuxPulse>& dot : pulses_) delete dot.data();
}

crm_lux::LuxPulse* CommTabBar::pulse(int index) const { return pulses_.value(index).data(); }

// Centres icon, gap and label as one group. In a tab 99 wide, a label of 46 makes a group of 15 +
// 6 + 46 = 67, so the icon starts 16 from the tab's left edge.
QRectF CommTabBar::iconRect(int index) const {
  const QRectF r = tabRect(index);
  if (index < 0 || index >= tabs_.size()) return {};
  const bool selected = controller_ && controller_->index() == index;
  const double labelW = QFontMetricsF(commTabFont(selected)).horizontalAdvance(tabs_[index].label);
  const double x = r.left() + (r.width() - (kCommTabIcon + kCommTabGap + labelW)) / 2;
  return {x, r.center().y() - kCommTabIcon / 2, kCommTabIcon, kCommTabIcon};
}

// Runs the base handling first, then lets the dots follow, since as siblings they do not move,
// hide or change parent along with the bar.
bool CommTabBar::event(QEvent* e) {
  const bool done = PaintedWidget::event(e);
  switch (e->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
      syncPulses();
      break;
    default:
      break;
  }
  return done;
}

void CommTabBar::syncPulses() {
  QWidget* host = parentWidget();
  for (int i = 0; i < pulses_.size(); ++i) {
    crm_lux::LuxPulse* dot = pulses_[i];
    if (!dot) continue;
    if (dot->parentWidget() != host) {
      // Goes with the bar: the bar deletes it, whatever holds it.
      dot->setParent(host);
      if (!host) continue;
    }
    // The bar cannot clip a sibling, so a dot whose icon has scrolled even partly past the inset
    // is hidden whole.
    const QRectF icon = iconRect(i);
    const bool inside = icon.left() >= kCommBarInset && icon.right() <= width() - kCommBarInset;
    // Asks for visibility relative to the host, so the answer is right even before the host itself
    // is shown. It also shows the dot again after setParent, which hides a widget.
    dot->setVisible(host && isVisibleTo(host) && inside);
    if (!host) continue;
    const QPointF c = mapTo(host, icon.center().toPoint());
    dot->move(int(std::lround(c.x() - dot->width() / 2.0)), int(std::lround(c.y() - dot->height() / 2.0)));
    // Keeps the dot above the bar in the host's stacking order.
    dot->raise();
  }
}

double CommTabBar::tabWidth(int index) const {
  if (index < 0 || index >= tabs_.size()) return 0;
  // Comparing counts is enough to validate the cache because tabs_ is set only in the constructor;
  // code that changes a label later must clear widths_.
  if (widths_.size() != tabs_.size()) {
    // Measured once, in the heavier weight, so a tab keeps its width when it is selected.
    widths_.clear();
    const QFontMetricsF fm(commTabFont(true));
    // A label measuring 50.3 gives 28 + 15 + 6 + 50.3 = 99.3, rounded up to 100.
    for (const CommTab& t : tabs_)
      widths_ << std::ceil(2 * kCommTabPadX + kCommTabIcon + kCommTabGap + fm.horizontalAdvance(t.label));
  }
  return widths_[index];
}

double CommTabBar::rowWidth() const {
  double w = 0;
  for (int i = 0; i < tabs_.size(); ++i) w += tabWidth(i);
  return w;
}

// With tabs 100 wide and an offset of 30, tab 2 starts at 4 - 30 + 200 = 174. An index out of
// range gives a box of zero width.
QRectF CommTabBar::tabRect(int index) const {
  double x = kCommBarInset - offset_;
  for (int i = 0; i < index && i < tabs_.size(); ++i) x += tabWidth(i);
  return {x, kCommBarInset, tabWidth(index), kHeight - 2 * kCommBarInset};
}

QSize CommTabBar::sizeHint() const { return {crm_lux::up(rowWidth() + 2 * kCommBarInset), kHeight}; }

void CommTabBar::setOffset(double offset) {
  // A row of 500 in a bar of 400 can scroll by 500 + 8 - 400 = 108; a row that fits is held at 0.
  const double most = std::max(0.0, rowWidth() + 2 * kCommBarInset - width());
  offset = std::clamp(offset, 0.0, most);
  if (offset == offset_) return;
  offset_ = offset;
  syncPulses();
  update();
}

// Scrolls just far enough to bring the tab inside the insets. In a bar 400 wide the right limit is
// 396, so a tab ending at 450 adds 54 to the offset.
void CommTabBar::reveal(int index) {
  const QRectF r = tabRect(index);
  if (r.left() < kCommBarInset)
    setOffset(offset_ + r.left() - kCommBarInset);
  else if (r.right() > width() - kCommBarInset)
    setOffset(offset_ + r.right() - (width() - kCommBarInset));
}

void CommTabBar::resizeEvent(QResizeEvent*) {
  // Passing the same offset is not idle: it is clamped again to the new width, so a widened bar
  // leaves no empty space after the last tab.
  setOffset(offset_);
  if (controller_) reveal(controller_->index());
  // The width decides which dots fit inside, so they are synced even if the offset stayed the
  // same.
  syncPulses();
}

void CommTabBar::wheelEvent(QWheelEvent* e) {
  const QPoint d = e->angleDelta();
  const int step = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
  // When all tabs fit, the event is ignored so that a parent can scroll with it.
  if (rowWidth() + 2 * kCommBarInset <= width()) {
    e->ignore();
    return;
  }
  // A usual wheel notch of 120 moves the row 60 px; a positive one goes towards the first tab.
  setOffset(offset_ - step / 2.0);
  e->accept();
}

int CommTabBar::tabAt(QPointF pos) const {
  for (int i = 0; i < tabs_.size(); ++i)
    if (tabRect(i).contains(pos)) return i;
  return -1;
}

void CommTabBar::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, tabAt(e->position()));
  if (pick_.pressed() < 0) {
    PaintedWidget::mousePressEvent(e);
    return;
  }
  e->accept();
}

void CommTabBar::mouseReleaseEvent(QMouseEvent* e) {
  // A tab opens only when the press and the release both fall on it: the strip may have scrolled
  // another tab under the pointer in between.
  const int picked = pick_.release(e, tabAt(e->position()));
  // Only the controller changes here; scrolling and repainting follow from its signal.
  if (picked >= 0 && controller_) controller_->setIndex(picked);
}

void CommTabBar::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The half pixel inset puts the 1 px outline on whole pixels and keeps it inside the widget.
  const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  p.fillPath(shape, withAlphaPct(lux.panel(), 75));
  p.setPen(QPen(lux.line(), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  // Set after the outline is drawn, so tabs scrolled to an end are cut by the pill's round shape.
  p.setClipPath(shape);
  const int current = controller_ ? controller_->index() : -1;
  for (int i = 0; i < tabs_.size(); ++i) {
    const QRectF r = tabRect(i);
    if (r.right() < 0 || r.left() > width()) continue;
    const bool selected = i == current;
    QColor ink = lux.muted();
    if (selected) {
      const double radius = std::min(26.0, r.height() / 2);
      if (lux.isDark) paintBoxShadows(p, r, radius, {{withAlphaPct(lux.gold(), 40), {0, 0}, 12, 0}});
      QPainterPath tab;
      tab.addRoundedRect(r, radius, radius);
      p.fillPath(tab, commGoldGradient(r, lux.isDark));
      ink = commOnGold(lux.isDark);
    }
    const QFont f = commTabFont(selected);
    const double labelW = QFontMetricsF(f).horizontalAdvance(tabs_[i].label);
    const double x = iconRect(i).left();
    // A tab with a dot leaves the icon's space empty; the sibling widget placed by syncPulses
    // fills it.
    if (!tabs_[i].pulse.isValid())
      drawIcon(p, QRectF(x, r.top(), kCommTabIcon, r.height()), tabs_[i].icon, ink, kCommTabIcon);
    const double lh = crm_lux::lineOf(f);
    crm_lux::luxDrawLine(p, tabs_[i].label, f, ink,
                         QPointF(x + kCommTabIcon + kCommTabGap, r.center().y() - lh / 2), labelW + 1, 0);
  }
}

// ---- CommShell ----

// Holds the content centred at the top, at most kMaxWidth wide, over the whole height.
class CommShell::Column : public QWidget {
 public:
  explicit Column(QWidget* content) : content_(content) {
    setAttribute(Qt::WA_TranslucentBackground);
    content_->setParent(this);
  }
  QSize sizeHint() const override {
    const QSize s = content_->sizeHint();
    return {std::min(s.width(), kMaxWidth), s.height()};
  }
  // A minimum width of 0 lets the window become narrower than the content asks for.
  QSize minimumSizeHint() const override { return {0, content_->minimumSizeHint().height()}; }
  QWidget* content() const { return content_; }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // At a width of 1400 the content gets 1040 and starts at 180; below 1040 it fills the column.
    const int w = std::min(width(), kMaxWidth);
    content_->setGeometry((width() - w) / 2, 0, w, height());
  }

 private:
  QWidget* content_;
};

CommShell::CommShell(const QString& title, const QString& subtitle, const QString& icon,
                     ConsoleTabController* tabs, const QList<CommTab>& tabList, const QList<QWidget*>& views,
                     const QList<QWidget*>& actions, const QColor& pulse, QWidget* parent)
    : BackFollowing<PaintedWidget>(parent), tabs_(tabs) {
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(content);
  col_ = col;
  col->setContentsMargins(12, 12, 12, 0);
  col->setSpacing(12);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(0);
  auto* back = new CommBackButton;
  back->setOnTap([this]() {
    if (Navigator* nav = Navigator::of(this)) (void)nav->maybePop();
  });
  back_ = back;
  header->addWidget(back_, 0, Qt::AlignVCenter);
  // The gap is a widget, not layout spacing, so that syncBack can switch it: it shows only while
  // the back button is hidden.
  backGap_ = new QWidget;
  backGap_->setFixedSize(8, 1);
  header->addWidget(backGap_);
  if (!icon.isEmpty()) {
    crest_ = new CommCrest(icon);
    header->addWidget(crest_, 0, Qt::AlignVCenter);
    header->addSpacing(10);
  }
  auto* titles = new QVBoxLayout;
  titles->setContentsMargins(0, 0, 0, 0);
  titles->setSpacing(2);
  title_ = new crm_lux::LuxGoldText(title, 22);
  title_->setMaxLines(1);
  titles->addWidget(title_);
  auto* subRow = new QHBoxLayout;
  subRow->setContentsMargins(0, 0, 0, 0);
  subRow->setSpacing(6);
  auto* dot = new crm_lux::LuxPulse(pulse, 6);
  subRow->addWidget(dot, 0, Qt::AlignVCenter);
  subtitle_ = new CommText(
      subtitle, luxFont(11), [](const Lux& l) { return l.muted(); }, 0, 1);
  subRow->addWidget(subtitle_, 1, Qt::AlignVCenter);
  titles->addLayout(subRow);
  header->addLayout(titles, 1);
  for (QWidget* a : actions)
    if (a) header->addWidget(a, 0, Qt::AlignVCenter);
  col->addLayout(header);

  tabBar_ = new CommTabBar(tabs, tabList);
  col->addWidget(tabBar_);
  stack_ = new QStackedWidget;
  stack_->setAttribute(Qt::WA_TranslucentBackground);
  // A null view becomes an empty page, so page numbers still match tab numbers.
  for (QWidget* v : views) stack_->addWidget(v ? v : new QWidget);
  if (tabs_) {
    // An index past the last view falls back to the last one at the start; later changes past the
    // end are ignored and leave the current page.
    stack_->setCurrentIndex(std::min(tabs_->index(), stack_->count() - 1));
    connect(tabs_, &ConsoleTabController::indexChanged, stack_, [this](int i) {
      if (i < stack_->count()) stack_->setCurrentIndex(i);
    });
  }
  col->addWidget(stack_, 1);

  column_ = new Column(content);
  backdrop_ = new crm_lux::LuxBackdrop(column_, this);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(backdrop_);
  syncBack();
}

// Reads the button's own hidden flag, so the answer holds before the shell is on screen.
bool CommShell::showsBack() const { return !back_->isHidden(); }

// Retires the band in place before inserting the new one; null just removes it. The layout takes
// the new band into the content widget, which then owns it.
void CommShell::setBand(QWidget* band) {
  if (band_) retireWidget(band_);
  band_ = band;
  if (band) col_->insertWidget(col_->indexOf(tabBar_), band);
}

void CommShell::setTitleSize(double size) { title_->setSize(size); }

void CommShell::syncBack() {
  const bool back = Navigator::canGoBackFrom(this);
  back_->setHidden(!back);
  backGap_->setHidden(back);
}

void CommShell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Lux::now().bg());
}

QWidget* CommShell::column() const { return column_; }
