/*
 * Painted widgets for a five-tab library page: a floating drawing, a small label chip, the dock
 * with its items, the column that casts the dock's shadow, a collapsible certificate banner, an
 * empty state and the header. One fractional position drives the dock: it becomes a closeness from
 * 0 to 1 per item, and from that each item derives its colours, glyph place and motion. The dock
 * paints no shadow itself; the column paints it underneath and watches the dock's events to keep
 * it in place. Shadow and banner card are cached as images and copied in thin bands, so animation
 * frames stay cheap.
 */
#include "library_widgets.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "services/nav_requests.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {
QColor scaledAlpha(QColor c, double k) {
  c.setAlphaF(float(std::clamp(c.alphaF() * k, 0.0, 1.0)));
  return c;
}
// The emoji, or a Material icon standing in where no font shows it.
void paintEmoji(QPainter& p, const QRectF& box, const QString& emoji, const QColor& fallback) {
  QFont f = luxTextFont(50);
  // The check uses the same font that draws, so its answer holds for this size and family.
  if (emojiFontShows(f, emoji)) {
    p.setFont(f);
    p.setPen(fallback);  // a colour font ignores it; a one-colour one takes it
    p.drawText(box, Qt::AlignCenter, emoji);
    return;
  }
  QString icon = QStringLiteral("menu_book");
  if (emoji == QStringLiteral("🔖")) icon = QStringLiteral("bookmark");
  // A prefix test, because the heart is often followed by an invisible variation selector that an
  // exact comparison would miss.
  if (emoji.startsWith(QStringLiteral("❤"))) icon = QStringLiteral("favorite");
  drawIcon(p, box, icon, fallback, 50);
}
}  // namespace

// The order is a contract: the position in this array is the sub-tab index, from purchased at 0 to
// certificates at 4, and LibraryDockItem looks up its label, glyph and colours by it. The array is
// built on the first call and lives until exit, so the reference stays valid.
const std::array<LibraryTab, 5>& libraryTabs() {
  static const std::array<LibraryTab, 5> tabs = {{
      {QStringLiteral("কেনা বই"), LuxGlyphType::bag, argb(0xFF6D5BFF), argb(0xFFA06BFF)},
      {QStringLiteral("ডাউনলোড"), LuxGlyphType::download, argb(0xFF2F7BFF), argb(0xFF6BB7FF)},
      {QStringLiteral("পরে পড়ব"), LuxGlyphType::bookmark, argb(0xFF0FB5A4), argb(0xFF3FD6C6)},
      {QStringLiteral("উইশলিস্ট"), LuxGlyphType::wishlist, argb(0xFFF0457E), argb(0xFFFF8BB0)},
      {QStringLiteral("সার্টিফিকেট"), LuxGlyphType::medal, argb(0xFFC8901A), argb(0xFFF6CF5A)},
  }};
  return tabs;
}

// ---- floaty -------------------------------------------------------------------------------------

LibraryFloaty::LibraryFloaty(QSizeF drawing, int pad, Paint paint, int innerPeriodMs, QWidget* parent)
    : PaintedWidget(parent), drawing_(drawing), pad_(pad), paint_(std::move(paint)) {
  // A slow float of a few pixels: 15 frames a second move it by under a pixel each.
  swing_ = new AnimDriver(this, kPeriodMs, AnimDriver::Mode::Reverse);
  swing_->setFrameMs(kFloatFrameMs);
  swing_->setProperty("animOwnRate", true);  // at that rate even beside a faster loop
  if (innerPeriodMs > 0) {
    inner_ = new AnimDriver(this, innerPeriodMs, AnimDriver::Mode::Reverse);
    inner_->setFrameMs(kFloatFrameMs);
    inner_->setProperty("animOwnRate", true);
  }
  // The drawing is decoration, so clicks pass through to whatever lies beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(sizeHint());
}

// Eased position of the float. With animations off it is a constant 0, whatever value the driver
// was left at.
double LibraryFloaty::t() const {
  if (MotionSettings::animationsOff()) return 0.0;
  return curves::apply(curves::easeInOut(), swing_->value());
}

// Whole pixels around the drawing, with pad_ on each side and 6 more in height. The header's 50 by
// 50 drawing with a pad of 12 gives 74 by 80. paintEvent puts those 6 pixels above the box, as
// room for the upward lift.
QSize LibraryFloaty::sizeHint() const {
  return QSize(int(std::ceil(drawing_.width())) + 2 * pad_, int(std::ceil(drawing_.height())) + 2 * pad_ + 6);
}

void LibraryFloaty::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  // The drivers start on show and not in the constructor; with animations off they are not started
  // here, and the drawing rests. The isRunning() tests keep a repeated show from restarting a loop
  // halfway.
  if (MotionSettings::animationsOff()) return;
  if (!swing_->isRunning()) swing_->start();
  if (inner_ && !inner_->isRunning()) inner_->start();
}

void LibraryFloaty::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(pad_, pad_ + 6, drawing_.width(), drawing_.height());
  // Moves the origin to the lifted centre, turns, then moves back, so the drawing tilts about its
  // own middle and not about the widget's corner. The lift comes before the rotation and therefore
  // stays vertical at any angle. angle() is in radians, while QPainter::rotate takes degrees.
  p.translate(box.center() - QPointF(0, lift()));
  p.rotate(angle() * 180.0 / M_PI);
  p.translate(-box.center());
  // The inner phase is handed over without easing. It is 0 when no inner period was given or
  // animations are off, so the paint callback needs no case of its own for either.
  const double inner = inner_ && !MotionSettings::animationsOff() ? inner_->value() : 0.0;
  if (paint_) paint_(p, box, inner);
}

// ---- chip ---------------------------------------------------------------------------------------

LibraryChip::LibraryChip(const QString& text, const QColor& colour, const QString& icon, QWidget* parent)
    : QWidget(parent), text_(text), colour_(colour), icon_(icon) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(sizeHint());
}

QSize LibraryChip::sizeHint() const {
  const QFontMetricsF fm(luxTextFont(10, 800));
  // Text width, 14 for an icon if there is one, and 16 of padding. A 40-pixel text with an icon
  // gives 70, so a widget 74 wide. This must stay in step with paintEvent: there the text starts
  // 22 into the 70-pixel box and gets 42 pixels, 2 more than measured.
  const double w = fm.horizontalAdvance(text_) + (icon_.isEmpty() ? 0 : 14) + 16;
  return QSize(int(std::ceil(w)) + 4, 22 + 4);  // 2 pixels of room for the shadow on each side
}

void LibraryChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Undoes the 4 pixels sizeHint added: 2 at each side, 1 above and 3 below, since the shadow
  // falls downwards. The box is 22 high again.
  const QRectF box = QRectF(rect()).adjusted(2, 1, -2, -3);
  paintBoxShadows(p, box, 10, {BoxShadow{argb(0x40000000), QPointF(0, 1), 3, 0}});
  p.setPen(Qt::NoPen);
  p.setBrush(colour_);
  p.drawRoundedRect(box, 10, 10);
  double x = box.left() + 8;
  if (!icon_.isEmpty()) {
    drawIcon(p, QRectF(x, box.top(), 11, box.height()), icon_, Qt::white, 11);
    x += 14;
  }
  p.setFont(luxTextFont(10, 800));
  p.setPen(Qt::white);
  p.drawText(QRectF(x, box.top(), box.right() - x - 6, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
             text_);
}

// ---- dock ---------------------------------------------------------------------------------------

namespace {
// These heights stack from the top of an item: 8 of space, 46 for the glyph, 17 for the label, a
// gap of 4, then the 18-pixel pill at y = 75. sizeHint, glyphRect, pillRect and paintEvent all
// build on them, so a change here moves everything together.
constexpr double kItemTop = 8;
// Device lines painted at a time where a glyph's frame repaints a tall box (an item, the dock under
// it, its shadow): under the count the raster engine shares out to its worker threads, whose waking
// costs more than the fill on every frame.
constexpr double kLibraryBandLines = 8;
constexpr double kGlyphBox = 46;
constexpr double kLabelH = 17;
constexpr double kPillH = 18;
}  // namespace

LibraryDockItem::LibraryDockItem(const LuxColors& colors, int index, std::function<void()> onTap,
                                 QWidget* parent)
    : TapWidget(std::move(onTap), parent),
      c_(colors),
      index_(index),
      tab_(libraryTabs()[size_t(std::clamp(index, 0, 4))]) {
  setCursor(Qt::PointingHandCursor);
  setObjectName(QStringLiteral("dockItem%1").arg(index));
  // This child draws the digits, while paintEvent draws the pill beneath them. It ignores the
  // mouse so that a tap on the number still reaches the item, and it stays hidden until a count
  // arrives.
  counter_ = new LuxCountUp(
      0, luxTextFont(10.5, 800), Qt::white, QString(), [](qint64 n) { return luxBn(n); }, this);
  counter_->setAlignment(Qt::AlignCenter);
  counter_->setAttribute(Qt::WA_TransparentForMouseEvents);
  counter_->hide();
  motion_ = new AnimDriver(this, luxGlyphPeriodMs(tab_.glyph), AnimDriver::Mode::Reverse);
  // Each of its frames repaints the dock through its shadow: the glyph's slow beat needs no more.
  motion_->setFrameMs(LibraryFloaty::kFloatFrameMs);
  motion_->setProperty("animOwnRate", true);
  // The live dot belongs to the certificates item alone; dot_ has to be tested before use
  // elsewhere.
  if (index_ == 4) {
    dot_ = new LuxLiveDot(argb(0xFFF6CF5A), 8, this);
    dot_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  syncCount();
}

QSize LibraryDockItem::sizeHint() const {
  return QSize(64, int(kItemTop + kGlyphBox + kLabelH + 4 + kPillH + 10));
}
QSize LibraryDockItem::minimumSizeHint() const { return QSize(40, sizeHint().height()); }

// Takes how near the dock's position is to this item, 0 for away and 1 for selected, and updates
// all that depends on it. An unchanged value returns at once, so items far from a swipe cost
// nothing per frame.
void LibraryDockItem::setCloseness(double x) {
  x = std::clamp(x, 0.0, 1.0);
  if (x == x_) return;
  x_ = x;
  const bool moving = glyphMoving();
  if (moving && !motion_->isRunning())
    motion_->start(motion_->value());
  else if (!moving && motion_->isRunning())
    motion_->stop();
  syncCount();
  // glyphRect depends on x_, so the dot has to be placed again although the size is the same.
  // resizeEvent ignores its argument, which is why null is fine here and why it must not start
  // reading the event.
  resizeEvent(nullptr);
  update();
}

// Strictly above one half: at position 1.5 items 1 and 2 both stand at 0.5 and neither glyph
// moves, so two glyphs never animate at once.
bool LibraryDockItem::glyphMoving() const { return x_ > 0.5 && !MotionSettings::animationsOff(); }

void LibraryDockItem::setCount(std::optional<qint64> count) {
  count_ = count;
  syncCount();
  update();
}

// Uses the number the counter shows and not count_, so that pillRect measures the text on display.
QString LibraryDockItem::countText() const { return count_ ? luxBn(counter_->shown()) : QStringLiteral("…"); }

void LibraryDockItem::syncCount() {
  counter_->setVisible(count_.has_value());
  if (count_) counter_->setValue(*count_);
  // Set again on each sync because the text colour flips when x_ crosses 0.5, even if the count is
  // unchanged.
  counter_->setTextStyle(luxTextFont(10.5, 800), pillTextColour());
}

// Fades the whole tint with closeness: in the light theme the 10% tint is 5% at x_ = 0.5 and gone
// at 0.
QColor LibraryDockItem::background() const {
  return scaledAlpha(withAlphaPct(tab_.main, c_.isDark ? 16 : 10), x_);
}
QColor LibraryDockItem::borderColour() const { return scaledAlpha(withAlphaPct(tab_.main, 45), x_); }
QColor LibraryDockItem::labelColour() const { return lerpColorF(c_.textMuted(), c_.text(), x_); }

QColor LibraryDockItem::pillColour() const {
  if (x_ > 0.5) return lerpColorF(tab_.main, tab_.second, 0.5);
  return withAlphaPct(tab_.main, c_.isDark ? 18 : 10);
}

// Switches at the same 0.5 as the pill's fill in paintEvent, so white text comes only with the
// full gradient. Below that the text takes a tab colour over a faint tint of the main one.
QColor LibraryDockItem::pillTextColour() const {
  if (x_ > 0.5) return Qt::white;
  return c_.isDark ? tab_.second : tab_.main;
}

QRectF LibraryDockItem::glyphRect() const {
  const double s = glyphSize();
  // Centred in the 46-pixel glyph area, then shifted by 2 - 3 * x_: 2 pixels down when away, 1 up
  // when selected, a rise of 3 in all.
  return QRectF((width() - s) / 2, kItemTop + (kGlyphBox - s) / 2 + 2 - 3 * x_, s, s);
}

QRectF LibraryDockItem::pillRect() const {
  const QFontMetricsF fm(luxTextFont(10.5, 800));
  // Text plus 7 of padding on each side, but at least 28: a 10-pixel text would give 24 and gets
  // 28, a 30-pixel one gives 44.
  const double w = std::max(28.0, fm.horizontalAdvance(countText()) + 14);
  const double top = kItemTop + kGlyphBox + kLabelH + 4;
  return QRectF((width() - w) / 2, top, w, kPillH);
}

void LibraryDockItem::resizeEvent(QResizeEvent*) {
  const QRectF pill = pillRect();
  counter_->setGeometry(pill.toAlignedRect());
  if (dot_) {
    const QRectF g = glyphRect();
    const QSize ds = dot_->sizeHint();
    // Centres the dot on the glyph's top right corner, then pulls it 2 pixels in and 2 down.
    dot_->setGeometry(int(g.right() - ds.width() / 2.0 - 2), int(g.top() - ds.height() / 2.0 + 2), ds.width(),
                      ds.height());
    dot_->raise();
  }
}

void LibraryDockItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
  // At 0 both tint and border are fully transparent, so the banded fill is skipped altogether.
  if (x_ > 0) {
    paintInBands(
        p, box,
        [&](QPainter& q) {
          q.setBrush(background());
          q.setPen(QPen(borderColour(), 1));
          q.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        },
        kLibraryBandLines);
  }
  // Glyph on its tile.
  p.save();
  p.setOpacity(glyphOpacity());
  // Away from the selection the glyph is painted in its phase 0 pose, whatever value the stopped
  // driver still holds.
  const double gt = glyphMoving() ? motion_->value() : 0.0;
  paintLuxGlyphTile(p, glyphRect(), tab_.glyph, LuxGlyphPalette{tab_.main, tab_.second}, gt);
  p.restore();
  // Label, scaled down to fit.
  QFont f = luxTextFont(11.2, labelBold() ? 800 : 600);
  const double room = box.width() - 6;
  const double w = QFontMetricsF(f).horizontalAdvance(tab_.label);
  // Shrinks the font in proportion, rounding down so that the label does not outgrow its room. In
  // an item 64 wide the room is 54; a label measuring 70 gives 11.2 * 54 / 70 = 8.64, so 8 pixels.
  // The floor of 6 wins over fitting, and w > 0 guards the division.
  if (w > room && w > 0) f.setPixelSize(std::max(6, int(std::floor(11.2 * room / w))));
  p.setFont(f);
  p.setPen(labelColour());
  p.drawText(QRectF(0, kItemTop + kGlyphBox, width(), kLabelH), Qt::AlignCenter, tab_.label);
  // Count pill.
  const QRectF pill = pillRect();
  if (x_ > 0.5) {
    QLinearGradient g(pill.topLeft(), pill.topRight());
    g.setColorAt(0, tab_.main);
    g.setColorAt(1, tab_.second);
    p.setBrush(g);
  } else {
    p.setBrush(pillColour());
  }
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(pill, kPillH / 2, kPillH / 2);
  // The counter is hidden while there is no count, so the placeholder is drawn here in the same
  // font and colour.
  if (!count_) {
    p.setFont(luxTextFont(10.5, 800));
    p.setPen(pillTextColour());
    p.drawText(pill, Qt::AlignCenter, QStringLiteral("…"));
  }
}

LibraryDock::LibraryDock(const LuxColors& colors, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), c_(colors) {
  setObjectName(QStringLiteral("libraryDock"));
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(6, 6, 6, 6);
  lay->setSpacing(2);
  for (int i = 0; i < 5; ++i) {
    // Each item's callback holds its own copy of onTap and its own i, so it outlives this
    // constructor. The equal stretch below shares the width evenly, so the five items line up with
    // positions 0 to 4.
    items_[size_t(i)] = new LibraryDockItem(
        colors, i, [onTap, i]() { onTap(i); }, this);
    lay->addWidget(items_[size_t(i)], 1);
  }
}

// A triangle around item i. At position 1.25 item 1 gets 0.75, item 2 gets 0.25 and the others 0;
// during a swipe the two neighbours always add up to 1.
double LibraryDock::closenessAt(double a, int i) { return std::clamp(1.0 - std::abs(a - i), 0.0, 1.0); }

void LibraryDock::setPosition(double a) {
  for (int i = 0; i < 5; ++i) items_[size_t(i)]->setCloseness(closenessAt(a, i));
}

void LibraryDock::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Bands cover only the exposed area, but the callback draws the whole rounded box, so corners
  // and border come out right wherever a band falls.
  paintInBands(
      p, QRectF(e->rect()),
      [&](QPainter& q) {
        q.setBrush(c_.glass());
        q.setPen(QPen(c_.border(), 1));
        q.drawRoundedRect(box, 26, 26);
      },
      kLibraryBandLines);
}

// ---- column -------------------------------------------------------------------------------------

void LibraryColumn::castShadow(QWidget* dock, BoxShadows shadows, double radius) {
  // The filter must come off the old dock before dock_ is overwritten, as afterwards there is no
  // pointer left to remove it from.
  if (dock_) dock_->removeEventFilter(this);
  dock_ = dock;
  shadows_ = std::move(shadows);
  radius_ = radius;
  // Radius and shadows are not among the things paintEvent compares, so a change of either has to
  // drop the cached image here.
  image_ = QImage();
  if (dock_) dock_->installEventFilter(this);
  update();
}

// Works in this widget's coordinates, which holds only while the dock is its direct child. Empty
// when there is no dock, it is hidden or no shadow is set; paintEvent then draws nothing.
QRect LibraryColumn::shadowRect() const {
  if (!dock_ || dock_->isHidden() || shadows_.empty()) return {};
  return QRectF(dock_->geometry()).marginsAdded(boxShadowReach(shadows_)).toAlignedRect();
}

bool LibraryColumn::eventFilter(QObject* watched, QEvent* e) {
  if (watched == dock_) {
    // Repaints the union of where the shadow was last painted and where it belongs now. Without
    // the first part a moved or hidden dock would leave its old shadow behind.
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        // The shadow reaches beyond the dock, where the dock's own repaint does not go.
        update(painted_.united(shadowRect()));
        break;
      default:
        break;
    }
  }
  // The events are only observed: the base class returns false, so the dock still receives them.
  return QWidget::eventFilter(watched, e);
}

void LibraryColumn::paintEvent(QPaintEvent* e) {
  // Recorded before the early return, so that an empty rectangle is remembered too and eventFilter
  // knows there is nothing old to wipe.
  painted_ = shadowRect();
  if (painted_.isEmpty() || !e->rect().intersects(painted_)) return;
  const qreal dpr = devicePixelRatioF();
  const QMarginsF reach = boxShadowReach(shadows_);
  const QSizeF box = QSizeF(dock_->size());
  const QSizeF whole = box.grownBy(reach);
  // Device pixels for the dock plus the shadow's reach on each side. A dock of 300 by 100 with a
  // reach of 20 all round is 340 by 140, and 510 by 210 at a ratio of 1.5. Rounding up keeps the
  // last partial pixel.
  const QSize px(int(std::ceil(whole.width() * dpr)), int(std::ceil(whole.height() * dpr)));
  // Only a new size or pixel ratio rebuilds the image; moving the dock reuses it at another place.
  if (image_.size() != px || imageBox_ != dock_->size() || image_.devicePixelRatio() != dpr) {
    image_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(dpr);
    image_.fill(Qt::transparent);
    QPainter ip(&image_);
    paintBoxShadows(ip, QRectF(QPointF(reach.left(), reach.top()), box), radius_, shadows_);
    imageBox_ = dock_->size();
    ++imagesMade_;
  }
  QPainter p(this);
  // Only the image's part inside each band: the engine shares out an image by its own height.
  const QPoint at = (QPointF(dock_->pos()) - QPointF(reach.left(), reach.top())).toPoint();
  const QSize logical = (QSizeF(image_.size()) / dpr).toSize();
  for (const QRect& r : e->region()) {
    const QRect part = r & QRect(at, logical);
    for (int y = part.top(); y <= part.bottom(); y += int(kLibraryBandLines)) {
      // QRect::bottom() is the last row inside, hence the + 1. A part 20 rows high is copied as 8,
      // 8 and 4. An empty intersection has its bottom above its top, so the loop does not run for
      // it. The target is in logical units and the source in image pixels, which is why only the
      // source is multiplied by dpr.
      const QRect band(part.left(), y, part.width(), std::min(int(kLibraryBandLines), part.bottom() - y + 1));
      p.drawImage(QRectF(band), image_,
                  QRectF(QPointF(band.topLeft() - at) * dpr, QSizeF(band.size()) * dpr));
    }
  }
}

// ---- certificate banner -------------------------------------------------------------------------

namespace {
constexpr int kBannerBody = 72;
constexpr int kBannerPadTop = 10;
}  // namespace

LibraryCertBanner::LibraryCertBanner(const LuxColors& colors, bool shown, std::function<void()> onTap,
                                     QWidget* parent)
    : TapWidget(std::move(onTap), parent), c_(colors), shown_(shown) {
  setObjectName(QStringLiteral("certBanner"));
  setCursor(Qt::PointingHandCursor);
  from_ = to_ = shown ? 1.0 : 0.0;
  anim_ = new AnimDriver(this, kAnimMs, AnimDriver::Mode::Once);
  // At the end of its run with from_ equal to to_, the banner is born fully open or fully closed
  // and does not animate in.
  anim_->setValue(1.0);
  anim_->onTick([this]() { sync(); });
  medal_ = new LuxGlyph(LuxGlyphType::medal, LuxGlyphPalette::gold, 40, true, true, std::nullopt, this);
  medal_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  sync();
}

int LibraryCertBanner::fullHeight() const { return kBannerPadTop + kBannerBody; }

double LibraryCertBanner::openness() const {
  return from_ + (to_ - from_) * curves::apply(curves::easeOutCubic(), anim_->value());
}

void LibraryCertBanner::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  // Taken before to_ changes and the driver restarts, since openness() reads both. A banner
  // reversed at 0.6 open thus closes from 0.6 and does not jump to full height first.
  from_ = openness();
  to_ = shown ? 1.0 : 0.0;
  anim_->start();
  sync();
}

// Turns openness into a real widget height, so the layout around the banner moves with it: 82 when
// open, 41 halfway, 0 when closed. The height is fixed only when it differs, which spares a
// relayout on ticks that round to the same pixel.
void LibraryCertBanner::sync() {
  const int h = int(std::lround(fullHeight() * openness()));
  if (h != height() || minimumHeight() != h) setFixedHeight(h);
  medal_->setVisible(h > 0);
  update();
}

QSize LibraryCertBanner::sizeHint() const { return QSize(300, int(std::lround(fullHeight() * openness()))); }
QSize LibraryCertBanner::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

// The top goes from 10 at the full height of 82 to -31 at 41 and -72 at 0, where the card is
// wholly out of sight.
QRectF LibraryCertBanner::card() const {
  // The card keeps its full size and slides under the collapsing edge.
  const double top = height() - fullHeight() + kBannerPadTop;
  return QRectF(12, top, width() - 24, kBannerBody);
}

void LibraryCertBanner::resizeEvent(QResizeEvent*) {
  const QRectF cd = card();
  // The medal is a child widget and not part of the card image, so it is moved here each time the
  // height changes, to keep pace with the sliding card.
  medal_->setGeometry(int(cd.left() + 14), int(cd.center().y() - 20), 40, 40);
}

void LibraryCertBanner::paintEvent(QPaintEvent* e) {
  if (height() <= 0) return;
  const QRectF cd = card();
  const qreal dpr = devicePixelRatioF();
  const QSize logical(width(), kBannerBody);
  const QSize px = (QSizeF(logical) * dpr).toSize();
  // The image holds the whole card at its full 72 pixels, whatever the banner's present height.
  // Opening and closing therefore reuse it, and only a new width or pixel ratio paints the card
  // again.
  if (cardImage_.size() != px || cardImage_.devicePixelRatio() != dpr) {
    cardImage_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    cardImage_.setDevicePixelRatio(dpr);
    cardImage_.fill(Qt::transparent);
    QPainter ip(&cardImage_);
    ip.setRenderHint(QPainter::Antialiasing);
    // The card keeps its side margins but sits at y = 0 in the image; the slide comes from the
    // offset used when copying.
    paintCard(ip, QRectF(cd.left(), 0, cd.width(), cd.height()));
    ++cardImagesMade_;
  }
  QPainter p(this);
  const QPoint at(0, int(cd.top()));
  for (const QRect& r : e->region()) {
    const QRect part = r & QRect(at, logical);
    for (int y = part.top(); y <= part.bottom(); y += int(kLibraryBandLines)) {
      const QRect band(part.left(), y, part.width(), std::min(int(kLibraryBandLines), part.bottom() - y + 1));
      p.drawImage(QRectF(band), cardImage_,
                  QRectF(QPointF(band.topLeft() - at) * dpr, QSizeF(band.size()) * dpr));
    }
  }
}

void LibraryCertBanner::paintCard(QPainter& p, const QRectF& cd) const {
  QLinearGradient g(cd.topLeft(), cd.bottomRight());
  g.setColorAt(0, argb(c_.isDark ? 0xFF3A2A0C : 0xFFFFF4D6));
  g.setColorAt(1, argb(c_.isDark ? 0xFF2A1E3E : 0xFFF3EDFF));
  p.setBrush(g);
  p.setPen(QPen(withAlphaPct(argb(0xFFE0B23C), 55), 1));
  p.drawRoundedRect(cd.adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
  // The gold pill at the right.
  const QString seeText = QStringLiteral("দেখুন");
  const QFont pillFont = luxTextFont(12, 800);
  const double pw = QFontMetricsF(pillFont).horizontalAdvance(seeText) + 24;
  // Ends 14 pixels inside the card's right edge and is 28 high, centred. pw is the text plus 12 on
  // each side.
  const QRectF pill(cd.right() - 14 - pw, cd.center().y() - 14, pw, 28);
  QLinearGradient pg(pill.topLeft(), pill.topRight());
  pg.setColorAt(0, argb(0xFFC8901A));
  pg.setColorAt(1, argb(0xFFF6CF5A));
  p.setPen(Qt::NoPen);
  p.setBrush(pg);
  p.drawRoundedRect(pill, 14, 14);
  p.setFont(pillFont);
  p.setPen(argb(0xFF2A1A00));
  p.drawText(pill, Qt::AlignCenter, seeText);
  // Title and line between the medal and the pill.
  const double left = cd.left() + 14 + 40 + 12;
  // On a 360-wide banner the text starts at 78, after the medal's place. A 60-wide pill starts at
  // 274, which leaves 186. On a very narrow banner this stops at 0, and both lines are elided to
  // it.
  const double room = std::max(0.0, pill.left() - 10 - left);
  const LuxTextStyle title = luxSerif(c_.text(), 14, {.weight = 800, .height = 1.3});
  p.setFont(title.font());
  p.setPen(title.color);
  const QFontMetricsF tm(title.font());
  p.drawText(QRectF(left, cd.top() + 13, room, 22), Qt::AlignLeft | Qt::AlignVCenter,
             tm.elidedText(QStringLiteral("বই শেষ করলেই সম্মাননা সনদ!"), Qt::ElideRight, room));
  const QFont lineFont = luxTextFont(11);
  p.setFont(lineFont);
  p.setPen(c_.textSoft());
  p.drawText(QRectF(left, cd.top() + 38, room, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(lineFont).elidedText(
                 QStringLiteral("আপনার নাম লেখা সার্টিফিকেট — সেভ ও শেয়ার করা যায়"), Qt::ElideRight, room));
}

// ---- empty state --------------------------------------------------------------------------------

LibraryEmptyState::LibraryEmptyState(const LuxColors& colors, const QString& emoji, const QString& title,
                                     const QString& body, QWidget* parent)
    : QWidget(parent), emoji_(emoji) {
  setObjectName(QStringLiteral("emptyState"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(28, 28, 28, 28);
  lay->setSpacing(0);
  // Together with the stretch at the end this keeps the group centred vertically when there is
  // height to spare.
  lay->addStretch(1);
  const QColor accent = colors.accent();
  const QColor pink = colors.pink();
  // The inner period of 0 means no second loop, which is why the callback leaves its phase
  // argument unnamed.
  auto* glow = new LibraryFloaty(
      QSizeF(104, 104), 4,
      [accent, pink, emoji](QPainter& p, const QRectF& box, double) {
        // Runs on later paints, when the constructor's reference parameters may be gone, so
        // colours and emoji are captured by value.
        QRadialGradient g(box.center(), box.width() / 2);
        g.setColorAt(0, withAlphaPct(accent, 32));
        g.setColorAt(0.6, withAlphaPct(pink, 10));
        g.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(box);
        paintEmoji(p, box, emoji, accent);
      },
      0, this);
  lay->addWidget(glow, 0, Qt::AlignHCenter);
  lay->addSpacing(14);
  const LuxTextStyle ts = luxSerif(colors.text(), 18);
  title_ = new QLabel(title, this);
  title_->setTextFormat(Qt::PlainText);
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  title_->setFont(ts.font());
  QPalette tp = title_->palette();
  tp.setColor(QPalette::WindowText, ts.color);
  title_->setPalette(tp);
  lay->addWidget(title_);
  lay->addSpacing(6);
  body_ = new QLabel(this);
  body_->setTextFormat(Qt::RichText);
  // Line height 1.5 needs the rich-text engine; the text is our own, escaped all the same.
  body_->setText(QStringLiteral("<div style=\"line-height:150%;color:%1\">%2</div>")
                     .arg(colors.textMuted().name(), body.toHtmlEscaped()));
  body_->setAlignment(Qt::AlignCenter);
  body_->setWordWrap(true);
  body_->setFont(luxTextFont(12.5));
  QPalette bp = body_->palette();
  bp.setColor(QPalette::WindowText, colors.textMuted());
  body_->setPalette(bp);
  // The label's own text is now markup, so the original is kept beside it for body() to return.
  body_->setProperty("plainText", body);
  lay->addWidget(body_);
  lay->addSpacing(20);
  auto* button = new LuxGradientButton(
      colors, QStringLiteral("বই ব্রাউজ করুন"),
      {.icon = QStringLiteral("explore"), .onTap = []() { NavRequests::openBrowse(); }, .height = 48}, this);
  button->setFixedWidth(220);
  button_ = button;
  lay->addWidget(button, 0, Qt::AlignHCenter);
  lay->addStretch(1);
}

QString LibraryEmptyState::title() const { return title_->text(); }
QString LibraryEmptyState::body() const { return body_->property("plainText").toString(); }

// Both labels wrap, so a narrower width needs more height; the layout works it out with margins
// and spacing included.
int LibraryEmptyState::heightForWidth(int w) const { return layout()->totalHeightForWidth(w); }

// ---- header -------------------------------------------------------------------------------------

LibraryHeader::LibraryHeader(const LuxColors& colors, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 10, 14, 0);
  row->setSpacing(8);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  const LuxTextStyle ts = luxSerif(colors.text(), 26);
  title_ = new QLabel(QStringLiteral("আমার লাইব্রেরি"), this);
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(ts.font());
  QPalette tp = title_->palette();
  tp.setColor(QPalette::WindowText, ts.color);
  title_->setPalette(tp);
  subtitle_ = new QLabel(this);
  subtitle_->setTextFormat(Qt::PlainText);
  subtitle_->setFont(luxTextFont(12.5));
  subtitle_->setWordWrap(true);
  QPalette sp = subtitle_->palette();
  sp.setColor(QPalette::WindowText, colors.textMuted());
  subtitle_->setPalette(sp);
  subtitle_->setObjectName(QStringLiteral("librarySubtitle"));
  texts->addStretch(1);
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  texts->addStretch(1);
  // The texts take all spare width and wrap within it, while the floating book keeps its fixed 74
  // by 80.
  row->addLayout(texts, 1);
  const LuxGlyphPalette violet = LuxGlyphPalette::violet;
  // Two loops run here: the outer one floats the tile, and the inner one, at the book glyph's own
  // period, arrives as t and moves the glyph on it.
  floaty_ = new LibraryFloaty(
      QSizeF(50, 50), 12,
      [violet](QPainter& p, const QRectF& box, double t) {
        paintLuxGlyphTile(p, box, LuxGlyphType::book, violet, t);
      },
      luxGlyphPeriodMs(LuxGlyphType::book), this);
  row->addWidget(floaty_, 0, Qt::AlignVCenter);
}

void LibraryHeader::setSubtitle(const QString& text) { subtitle_->setText(text); }
QString LibraryHeader::subtitle() const { return subtitle_->text(); }
QString LibraryHeader::title() const { return title_->text(); }
