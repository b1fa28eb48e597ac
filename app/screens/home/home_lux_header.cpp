/*
 * Draws the animated controls of the home header: bell, bag, greeting, name, streak chip and
 * avatar, with the count pill on the buttons. Each control sits on a loop base whose ticks call
 * follow(), which turns the loop's position and the service counts into a small drawing state and
 * asks for a repaint only when that state changed. paintEvent() then draws from kept images where
 * it can. Those images are keyed by things like size, pixel ratio, look and step, so whatever a
 * picture depends on must be in its key or must clear it. Shadows come from a graphics effect, and
 * a new shadow also repaints the control inside it.
 */
#include "home_lux_header.h"

#include "core/clock.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/ui/box_paint.h"
#include "core/ui/corner_badge.h"
#include "core/ui/curves.h"
#include "core/ui/paint.h"
#include "core/ui/net_image.h"
#include "core/ui/paint_fx.h"
#include "services/cart_service.h"
#include "services/notification_service.h"

namespace {
constexpr double kHeaderTau = 2 * M_PI;

// Clamping lets callers ask for the third colour of a shorter gradient: with two colours, index 2
// gives the second one. An empty gradient falls back to the accent.
QColor gradAt(const LuxColors& c, int i) {
  const QList<QColor> cs = c.gradColors();
  if (cs.isEmpty()) return c.accent();
  return cs[std::clamp(i, 0, int(cs.size()) - 1)];
}

// The app's text face at a size, weight and letter spacing.
QFont appFont(double size, int weight, double spacing = 0) {
  LuxTextStyle s;
  s.size = size;
  s.weight = weight;
  s.letterSpacing = spacing;
  return s.font();
}

}  // namespace

// ---- count badge ----------------------------------------------------------------------------------

QString countBadgeText(int n) { return n <= 9 ? luxBn(n) : QStringLiteral("৯+"); }

// The ring colour is copied here and does not follow a later palette, which is why the button
// replaces the whole pill on a change of look. The pill lets the mouse through, so a tap on it
// lands on the button below.
HeaderCountBadge::HeaderCountBadge(const LuxColors& palette, int count, QWidget* parent)
    : QWidget(parent), count_(count), ring_(palette.bg()) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* fx = new BoxShadowEffect({{withAlphaPct(argb(0xFFFF5E8A), 50), {}, 6, 0}}, 10, this);
  setGraphicsEffect(fx);
  resize(sizeHint());
}

namespace {
QFont headerBadgeFont() { return appFont(9.5, 900); }
}  // namespace

// Five pixels of room on either side of the text, but never narrower than the height, so one digit
// gives a circle: a text 6.3 wide needs 17 and gets 19, one 15.2 wide gets 26.
QSize HeaderCountBadge::sizeHint() const {
  const double textW = QFontMetricsF(headerBadgeFont()).horizontalAdvance(text());
  return QSize(std::max(19, int(std::ceil(textW + 10))), 19);
}

void HeaderCountBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect());
  p.setPen(Qt::NoPen);
  p.setBrush(ring_);
  // The ring is a full pill in the page colour; the gradient pill drawn next is 2 pixels smaller
  // on each side and leaves only the rim of it visible.
  p.drawPath(boxOutline(r, 10));
  QLinearGradient g(r.topLeft(), r.topRight());
  g.setColorAt(0, argb(0xFFFF5E8A));
  g.setColorAt(1, argb(0xFFE5402A));
  p.setBrush(g);
  p.drawPath(boxOutline(r.adjusted(2, 2, -2, -2), 8));
  p.setPen(Qt::white);
  p.setFont(headerBadgeFont());
  p.drawText(r, Qt::AlignCenter, text());
}

// Gives null for a count below 1, so callers must check. The new pill has no parent yet:
// setBadgeCount() hands it to a CornerBadge.
HeaderCountBadge* countBadge(const LuxColors& palette, int n) {
  return n >= 1 ? new HeaderCountBadge(palette, n) : nullptr;
}

// ---- loop base -------------------------------------------------------------------------------------

LuxLoopWidget::LuxLoopWidget(const LuxColors& palette, qint64 periodMs, QWidget* parent)
    : PaintedWidget(parent), palette_(palette), period_(periodMs) {}

// Made on first need, with the step that setLoopStepMs() may have stored before there was a loop.
// loop_ is set before follow() runs, so a follow() that changes the step reaches the new driver.
LuxLoop* LuxLoopWidget::loop() {
  if (!loop_) {
    loop_ = new LuxLoop(this, period_, [this]() { follow(); });
    loop_->driver()->setOwnRate(stepMs_);
    follow();
  }
  return loop_;
}

// Called from follow() on many ticks, so an unchanged step returns at once. Without a loop the
// value is only stored, and loop() applies it later.
void LuxLoopWidget::setLoopStepMs(qint64 ms) {
  if (ms == stepMs_) return;
  stepMs_ = ms;
  if (loop_) loop_->driver()->setOwnRate(ms);
}

void LuxLoopWidget::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  loop();
}

// The palette is always replaced, but follow() runs only when the look flips between dark and
// light; other colour changes cause no redraw from here.
void LuxLoopWidget::setLuxPalette(const LuxColors& palette) {
  const bool changed = palette.isDark != palette_.isDark;
  palette_ = palette;
  if (changed) follow();
}

// ---- header button --------------------------------------------------------------------------------

HeaderBtn::HeaderBtn(const LuxColors& palette, qint64 periodMs, const QString& tooltip,
                     std::function<void()> onTap, QWidget* parent)
    : LuxLoopWidget(palette, periodMs, parent), onTap_(std::move(onTap)) {
  setFixedSize(kSide, kSide);
  setToolTip(tooltip);
  setCursor(Qt::PointingHandCursor);
  shadow_ = new BoxShadowEffect({}, 16, this);
  shadow_->setKeepsPictures(false);  // the plate is kept; the picture moves with the loop
  setGraphicsEffect(shadow_);
  applyShadows();
}

HeaderCountBadge* HeaderBtn::badge() const {
  return corner_ ? qobject_cast<HeaderCountBadge*>(corner_->badge()) : nullptr;
}

// Builds the full shadow list from the look and the current glow and compares it with the one in
// use, so the effect is touched only for a visible difference. The result tells the caller whether
// the effect has already repainted the button, which repaintContent() needs to know.
bool HeaderBtn::applyShadows() {
  BoxShadows s{{withAlphaPct(Qt::black, palette_.isDark ? 35 : 6), QPointF(0, 5), 12, 0}};
  if (glow_ > 0) s.push_back({withOpacity(gradAt(palette_, 1), shownGlow(glow_)), {}, 16, -2});
  if (s == shadow_->shadows()) return false;
  shadow_->setShadows(s);
  return true;
}

bool HeaderBtn::setGlow(double g) {
  glow_ = g;
  return applyShadows();  // also after a change of look
}

void HeaderBtn::repaintContent(bool shadowMoved) {
  // A new shadow has repainted the button with its room already.
  if (!shadowMoved) shadow_->updateInside();
}

// Keeps the present pill while count and look are the same. Counts below 1 all become 0, which
// removes the pill, and the old corner goes before a new one is made so that two never overlap.
void HeaderBtn::setBadgeCount(int n) {
  if (n < 1) n = 0;
  // The pill's ring is in the page colour: a new look makes a new pill.
  if (n == badgeCount_ && (n == 0 || corner_) && badgeDark_ == palette_.isDark) return;
  badgeCount_ = n;
  badgeDark_ = palette_.isDark;
  delete corner_;  // takes its badge along
  corner_ = nullptr;
  if (auto* b = countBadge(palette_, n)) corner_ = new CornerBadge(this, b, 5);
}

void HeaderBtn::paintEvent(QPaintEvent*) {
  ++paints_;
  QPainter p(this);
  const QRectF outer(0, 0, kSide, kSide);
  const qreal dpr = devicePixelRatioF();
  // The plate is painted once per pixel ratio and look, at device resolution, and then copied for
  // every frame. Only the 24-pixel picture in the middle changes with the loop.
  if (plate_.isNull() || plate_.devicePixelRatio() != dpr || plateDark_ != palette_.isDark) {
    plate_ = QImage(QSize(kSide, kSide) * dpr, QImage::Format_ARGB32_Premultiplied);
    plate_.setDevicePixelRatio(dpr);
    plate_.fill(Qt::transparent);
    plateDark_ = palette_.isDark;
    QPainter pp(&plate_);
    pp.setRenderHint(QPainter::Antialiasing);
    QLinearGradient frame(outer.topLeft(), outer.bottomRight());
    frame.setColorAt(0, withAlphaPct(gradAt(palette_, 0), 55));
    frame.setColorAt(0.5, palette_.border());
    frame.setColorAt(1, withAlphaPct(gradAt(palette_, 2), 45));
    pp.setPen(Qt::NoPen);
    pp.setBrush(frame);
    pp.drawPath(boxOutline(outer, 16));
    // The frame is not stroked: a smaller plate is laid over a filled gradient shape, and the 1.2
    // pixels left around it form the border.
    const QRectF inner = outer.adjusted(1.2, 1.2, -1.2, -1.2);
    QLinearGradient plate(inner.topLeft(), inner.bottomRight());
    plate.setColorAt(0, palette_.isDark ? argb(0xFF221D3A) : QColor(Qt::white));
    plate.setColorAt(1, palette_.isDark ? argb(0xFF141126) : argb(0xFFF5F2FF));
    pp.setBrush(plate);
    pp.drawPath(boxOutline(inner, 15));
  }
  const QRectF box(outer.center() - QPointF(12, 12), QSizeF(24, 24));
  // A subclass returns a number of 0 or more when its picture holds still, and plate and picture
  // then come from one kept image per number. A negative number means the picture moves and is
  // painted afresh each time. The number has to tell apart all the still pictures a subclass can
  // show.
  if (const int look = stillLook(); look >= 0) {
    // The plate is opaque under the content: drawn together they give the pixels drawn apart.
    p.drawImage(0, 0, still_.frame(0, plate_.size(), dpr, look, [&](QPainter& q) {
      q.drawImage(0, 0, plate_);
      q.setRenderHint(QPainter::Antialiasing);
      paintContent(q, box);
    }));
    return;
  }
  p.drawImage(0, 0, plate_);
  p.setRenderHint(QPainter::Antialiasing);
  paintContent(p, box);
}

// Any other button clears the flag, and accepting the event keeps the press from going on to the
// parent and makes this widget receive the release.
void HeaderBtn::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  e->accept();
}

// A tap needs a left press on this button and a left release still inside it; dragging off before
// letting go cancels. The flag is cleared before the callback runs.
void HeaderBtn::mouseReleaseEvent(QMouseEvent* e) {
  const bool tap = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  pressed_ = false;
  if (tap && onTap_) onTap_();
}

// ---- bell -------------------------------------------------------------------------------------------

LuxBellButton::LuxBellButton(const LuxColors& palette, std::function<void()> onTap, QWidget* parent)
    : HeaderBtn(palette, kPeriodMs, QStringLiteral("নোটিফিকেশন"), std::move(onTap), parent) {
  bell_.dark = palette.isDark;
  // A new unread count goes through the same follow() as a loop tick, so the pill and the glow
  // change without waiting for one. The call below sets the first state.
  watch(NotificationService::unreadCount, [this](const int&) { follow(); });
  follow();
}

// Works out the next frame from the unread count and the loop position. With unread items the bell
// may swing and the glow pulses; with none the swing and the glow are both 0, so ticks end at the
// early return once the look is settled.
void LuxBellButton::follow() {
  const int n = NotificationService::unreadCount.value();
  const double t = this->t();
  BellPainter next{palette_.isDark, n >= 1 ? bellSwing(t, 0.38) : 0.0, n > 0};
  // The swing takes every tick; the glow alone moves well within the slow steps.
  setLoopStepMs(n >= 1 && t < 0.25 ? 0 : AnimDriver::kSlowLoopFrameMs);
  const double g = n >= 1 ? 0.18 + 0.18 * luxPulse(t) : 0.0;
  setBadgeCount(n);
  // Has to be read before setGlow(), which overwrites the glow it is compared with. The values are
  // compared as shownGlow() gives them, so a change too small to show there asks for no frame.
  const bool framesDiffer = shownGlow(g) != shownGlow(glow()) || next.dark != bell_.dark;
  const bool shadowMoved = setGlow(g);
  if (!next.shouldRepaint(bell_) && !framesDiffer) return;
  bell_ = next;
  repaintContent(shadowMoved);
}

void LuxBellButton::paintContent(QPainter& p, const QRectF& box) { paintSwungBell(p, box, bell_); }

int LuxBellButton::stillLook() const {
  // Three quarters of each period the bell hangs still while its glow breathes.
  if (bell_.swing != 0) return -1;
  // Four still pictures, one number each: dark adds 2 and unread items add 1, so a dark bell with
  // unread items is 3 and a light one without is 0.
  return (bell_.dark ? 2 : 0) | (bell_.active ? 1 : 0);
}

// ---- bag --------------------------------------------------------------------------------------------

LuxBagButton::LuxBagButton(const LuxColors& palette, std::function<void()> onTap, QWidget* parent)
    : HeaderBtn(palette, kPeriodMs, QStringLiteral("কার্ট"), std::move(onTap), parent) {
  // The bob moves a sixth of a pixel and the star under a hundredth of its size from one slow step
  // to the next.
  setLoopStepMs(AnimDriver::kSlowLoopFrameMs);
  bag_.dark = palette.isDark;
  watch(CartService::items, [this](const QList<CartItem>&) { follow(); });
  follow();
}

// The same scheme as the bell's, driven by the number of entries in the cart. An empty cart sets
// bob and glow to 0, and since the bag at rest ignores t, its ticks cause no repaint.
void LuxBagButton::follow() {
  const int k = int(CartService::items.value().size());
  const double t = this->t();
  BagPainter next{palette_.isDark, t, k >= 1};
  // One full wave per period, in pixels, with positive values moving the bag down: 1.4 at t =
  // 0.25, 0 at t = 0.5 and -1.4 at t = 0.75.
  const double bob = k >= 1 ? 1.4 * std::sin(kHeaderTau * t) : 0.0;
  const double g = k >= 1 ? 0.16 + 0.14 * luxPulse(t) : 0.0;
  setBadgeCount(k);
  const bool framesDiffer = shownGlow(g) != shownGlow(glow()) || bob != bob_ || next.dark != bag_.dark;
  const bool shadowMoved = setGlow(g);
  // On this return bag_ keeps its older t. That does no harm, as a difference in t is ignored only
  // while the bag is inactive and its picture does not depend on t.
  if (!next.shouldRepaint(bag_) && !framesDiffer) return;
  bag_ = next;
  bob_ = bob;
  repaintContent(shadowMoved);
}

void LuxBagButton::paintContent(QPainter& p, const QRectF& box) { bag_.paint(p, box.translated(0, bob_)); }

int LuxBagButton::stillLook() const {
  // An empty cart's bag neither bobs nor pulses.
  if (bag_.active || bob_ != 0) return -1;
  return bag_.dark ? 1 : 0;
}

// ---- greeting ---------------------------------------------------------------------------------------

DayGlyphView::DayGlyphView(QWidget* parent)
    : QWidget(parent), ahead_(new IdleSlices(this, [this]() { return drawFrameAhead(); })) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(18, 18);
}

// Rounds t down to one of kSteps positions, so that every tick within a step maps to the same kept
// frame. A t of 1 would give step kSteps and is held at the last one.
void DayGlyphView::setPainter(const DayGlyphPainter& painter) {
  DayGlyphPainter next = painter;
  next.t = std::clamp(std::floor(painter.t * kSteps), 0.0, double(kSteps - 1)) / kSteps;
  const bool differs =
      !set_ || next.shouldRepaint(painter_) || next.first != painter_.first || next.second != painter_.second;
  // The frames are keyed by step alone, so a new part, look or colour pair has to empty them, or
  // old pictures would be shown. The colours are compared here because shouldRepaint() leaves them
  // out.
  if (set_ && (next.part != painter_.part || next.dark != painter_.dark || next.first != painter_.first ||
               next.second != painter_.second))
    frames_.clear();
  painter_ = next;
  set_ = true;
  if (differs) update();
}

// painter_.t is a step divided by kSteps. Rounding to the nearest whole number gets that step back
// even when the product comes out as 2.9999, which plain truncation would turn into 2.
int DayGlyphView::step() const { return std::clamp(int(std::lround(painter_.t * kSteps)), 0, kSteps - 1); }

void DayGlyphView::paintEvent(QPaintEvent*) {
  ++paints_;
  const QImage& frame = frameAt(step());
  // The frame needed now is drawn at once; the others are left to idle time, so later steps mostly
  // find theirs ready.
  if (frames_.firstMissing() >= 0) ahead_->start();
  QPainter p(this);
  p.drawImage(0, 0, frame);
}

// Takes the step as an argument and not from painter_, so paintEvent() and drawFrameAhead() fill
// the same store, the latter for steps not shown yet.
const QImage& DayGlyphView::frameAt(int step) {
  const qreal dpr = devicePixelRatioF();
  DayGlyphPainter at = painter_;
  at.t = double(step) / kSteps;
  return frames_.frame(step, size() * dpr, dpr, 0, [&](QPainter& fp) { at.paint(fp, QRectF(rect())); });
}

// Draws at most one missing frame per call. It returns false when the glyph is off screen or the
// set is complete; the next paint starts the work again if frames are still missing.
bool DayGlyphView::drawFrameAhead() {
  const int step = frames_.firstMissing();
  if (!isOnScreen(this) || step < 0) return false;
  frameAt(step);
  return true;
}

LuxGreeting::LuxGreeting(const LuxColors& palette, const QString& text, QWidget* parent)
    : LuxLoopWidget(palette, kPeriodMs, parent), text_(text), part_(dayPartNow()) {
  setLoopStepMs(AnimDriver::kSlowLoopFrameMs);  // the glyph's steps are as long
  glyph_ = new DayGlyphView(this);
  const QSize hint = sizeHint();
  setMinimumSize(hint);
  // Centres the 18-pixel glyph on the height of the text line, which may be taller than the glyph.
  glyph_->move(0, (hint.height() - 18) / 2);
  follow();
}

QFont LuxGreeting::textFont() const { return appFont(12.5, 800, 0.3); }

QSize LuxGreeting::sizeHint() const {
  const QFontMetricsF fm(textFont());
  // 18 for the glyph, 6 for the gap and 1 spare: a text 80.4 wide gives 105.4, rounded up to 106.
  // The first two make up the 24 at which paintEvent() starts the text.
  return QSize(int(std::ceil(18 + 6 + fm.horizontalAdvance(text_) + 1)),
               std::max(18, int(std::ceil(fm.height()))));
}

// update() is for the text, whose gradient depends on the part; follow() passes the new part and
// colours to the glyph, which repaints itself.
void LuxGreeting::setDayPart(DayPart part) {
  if (part == part_) return;
  part_ = part;
  update();
  follow();
}

void LuxGreeting::follow() {
  const auto [a, b] = dayPartColors(part_, palette_.isDark);
  const DayGlyphPainter next{part_, t(), a, b, palette_.isDark};
  // The glyph's painter still holds the previous look here, so this test must come before
  // setPainter() replaces it.
  if (next.dark != glyph_->painter().dark) update();  // the text's colours follow the look
  glyph_->setPainter(next);
}

void LuxGreeting::paintEvent(QPaintEvent* e) {
  const QRectF box(24, 0, width() - 24, height());
  // The glyph's frames reach here only for the ground under the glyph: the text stays as drawn.
  if (!e->region().intersects(box.toAlignedRect())) return;
  ++paints_;
  const qreal dpr = devicePixelRatioF();
  // The text is shaped and filled once per size, pixel ratio, day part and look; other repaints
  // only copy the image.
  if (textImg_.isNull() || textImg_.size() != size() * dpr || textImg_.devicePixelRatio() != dpr ||
      textPart_ != part_ || textDark_ != palette_.isDark) {
    textImg_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    textImg_.setDevicePixelRatio(dpr);
    textImg_.fill(Qt::transparent);
    textPart_ = part_;
    textDark_ = palette_.isDark;
    QPainter tp(&textImg_);
    tp.setRenderHint(QPainter::Antialiasing);
    const auto [a, b] = dayPartColors(part_, palette_.isDark);
    const QFontMetricsF fm(textFont());
    // The gradient ends where the letters end, not at the edge of the widget, so a short greeting
    // still shows both colours in full.
    const QRectF textBox(box.left(), box.top(), std::min(box.width(), fm.horizontalAdvance(text_)),
                         box.height());
    QLinearGradient g(textBox.topLeft(), textBox.topRight());
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    drawGradientText(tp, box, Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(text_, Qt::ElideRight, box.width()), textFont(), QBrush(g));
  }
  QPainter p(this);
  p.drawImage(0, 0, textImg_);
}

// ---- name -------------------------------------------------------------------------------------------

LuxPremiumName::LuxPremiumName(const LuxColors& palette, const QString& name, QWidget* parent)
    : LuxLoopWidget(palette, kPeriodMs, parent), name_(name) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFixedHeight(int(std::ceil(20.5 * 1.25)));
  follow();
}

QFont LuxPremiumName::nameFont() const {
  return luxSerif(Qt::white, 20.5, {.weight = 800, .height = 1.25}).font();
}

QSize LuxPremiumName::sizeHint() const {
  return QSize(int(std::ceil(QFontMetricsF(nameFont()).horizontalAdvance(name_))) + 2, height());
}

// A minimum width of 0 lets the layout squeeze a long name, which shownText() then shortens with
// an ellipsis.
QSize LuxPremiumName::minimumSizeHint() const { return QSize(0, height()); }

QString LuxPremiumName::shownText() const {
  // Shaped once per width: the sweeping band repaints the line on every frame.
  if (shownWidth_ != width() || shownFor_ != name_) {
    const QFontMetricsF fm(nameFont());
    shownText_ = fm.elidedText(name_, Qt::ElideRight, width());
    // Refreshed together with the text, so shownAdvance_ is right only after a call to shownText()
    // at the present width. The methods that read it make that call first.
    shownAdvance_ = fm.horizontalAdvance(shownText_);
    shownWidth_ = width();
    shownFor_ = name_;
  }
  return shownText_;
}

QGradientStops LuxPremiumName::stops() const {
  const bool dark = palette_.isDark;
  const QColor c0 = dark ? QColor(Qt::white) : argb(0xFF1A1533);
  const QColor c1 = argb(dark ? 0xFFE4DCFF : 0xFF3A2A8C);
  const QColor c2 = argb(dark ? 0xFFFFC9DC : 0xFF8A2A6A);
  // A band below -0.5 means rest and gives three fixed stops. During the sweep, white sits at the
  // band with the middle colour kBandHalf to either side, and clamping keeps the positions sorted
  // and within 0 to 1, as a Qt gradient requires.
  if (band_ < -0.5) return {{0, c0}, {0.5, c1}, {1, c2}};
  auto clamp01 = [](double v) { return std::clamp(v, 0.0, 1.0); };
  return {{0, c0},
          {clamp01(band_ - kBandHalf), c1},
          {clamp01(band_), Qt::white},
          {clamp01(band_ + kBandHalf), c1},
          {1, c2}};
}

// Moves the highlight and picks the cheapest repaint: nothing for an unchanged band, the letters'
// area for a new band, and the whole widget for a new look.
void LuxPremiumName::follow() {
  const double t = this->t();
  // The sweep takes the first 35% of the period and runs from -0.4 to 1.4, with an eased value of
  // 0.5 putting the band at the middle, 0.5. The -1 afterwards is the mark for rest. kBandHalf
  // must stay below 0.5, or the clamped start of a sweep would be taken for rest.
  double band = t < 0.35 ? curves::apply(curves::easeInOut(), t / 0.35) * 1.8 - 0.4 : -1.0;
  // The band sweeps on every tick; the rest of the period the line holds still.
  setLoopStepMs(band > -0.5 ? 0 : AnimDriver::kSlowLoopFrameMs);
  // Until the band's edge reaches the letters, and once it has left them, every step gives the
  // same stops: over half of the sweep's ticks would repaint (and cost a window frame) for nothing.
  if (band > -0.5) band = std::clamp(band, -kBandHalf, 1 + kBandHalf);
  if (band == band_ && palette_.isDark == dark_) return;
  const bool look = palette_.isDark != dark_;
  band_ = band;
  dark_ = palette_.isDark;
  if (look)
    update();
  else
    update(sweepArea());
}

QRect LuxPremiumName::sweepArea() const {
  const QString shown = shownText();
  // Shaped once per line: the band moves on every tick.
  if (sweepAreaFor_ != shown || sweepArea_.height() != height()) {
    // Ink may reach past the advance on either side, so the area covers both, with a little extra
    // for smooth edges. It is measured from the text alone; the cut to rect() on return is made
    // afresh and follows the present width.
    const QRectF ink = QFontMetricsF(nameFont()).boundingRect(shown);
    const double left = std::min(0.0, ink.left()) - 1, right = std::max(shownAdvance_, ink.right()) + 2;
    sweepArea_ = QRectF(left, 0, right - left, height()).toAlignedRect();
    sweepAreaFor_ = shown;
  }
  return sweepArea_ & rect();
}

void LuxPremiumName::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  // At rest the shadow and the letters are kept as one finished image, made again only for a new
  // size, pixel ratio or look.
  if (band_ < -0.5) {
    if (restImg_.size() != size() * dpr || restImg_.devicePixelRatio() != dpr ||
        restDark_ != palette_.isDark) {
      restImg_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
      restImg_.setDevicePixelRatio(dpr);
      restImg_.fill(Qt::transparent);
      restDark_ = palette_.isDark;
      QPainter rp(&restImg_);
      drawLine(rp);
    }
    QPainter p(this);
    p.drawImage(0, 0, restImg_);
    return;
  }
  // The sweep: the shadow, then the gradient filled through the kept glyphs.
  const QString shown = shownText();
  const QSize px = size() * dpr;
  // The mask holds the letters in white and serves only through its alpha. The sweep image is made
  // anew with it, so the two keep the same size and no letters of an older text remain outside the
  // area filled below.
  if (glyphMask_.size() != px || glyphMask_.devicePixelRatio() != dpr || glyphMaskText_ != shown) {
    glyphMask_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    glyphMask_.setDevicePixelRatio(dpr);
    glyphMask_.fill(Qt::transparent);
    QPainter mp(&glyphMask_);
    mp.setRenderHint(QPainter::Antialiasing);
    drawGradientText(mp, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, shown, nameFont(),
                     QBrush(Qt::white));
    glyphMaskText_ = shown;
    sweepImg_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    sweepImg_.setDevicePixelRatio(dpr);
    sweepImg_.fill(Qt::transparent);
  }
  const double textW = std::min(double(width()), shownAdvance_);
  // An empty name has no width; the minimum of 1 keeps the gradient from having zero length.
  QLinearGradient g(QPointF(0, 0), QPointF(std::max(1.0, textW), 0));
  g.setStops(stops());
  {
    // Only the letters' box: past it the mask is clear.
    const QRect area = sweepArea();
    QPainter sp(&sweepImg_);
    sp.setClipRect(area);
    // Source overwrites the last frame's pixels instead of blending with them. DestinationIn then
    // scales the gradient by the mask's alpha: where the mask is clear nothing remains, and inside
    // a letter the colour stays whole. The order matters, as the fill would wipe out letters
    // already cut.
    sp.setCompositionMode(QPainter::CompositionMode_Source);
    sp.fillRect(area, g);
    sp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    sp.drawImage(0, 0, glyphMask_);
  }
  QPainter p(this);
  drawLineShadow(p, shown);
  p.drawImage(0, 0, sweepImg_);
}

void LuxPremiumName::drawLineShadow(QPainter& p, const QString& shown) {
  // The soft shadow is the same for every frame of a line: blurred once.
  const QColor shadow = withAlphaPct(gradAt(palette_, 1), palette_.isDark ? 35 : 18);
  if (shadowImg_.isNull() || shadowText_ != shown || shadowDark_ != palette_.isDark ||
      shadowImg_.size() != size()) {
    // Kept in logical pixels without a device pixel ratio, unlike the letters' images, so the key
    // needs only size().
    shadowImg_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    shadowImg_.fill(Qt::transparent);
    QPainter sp(&shadowImg_);
    sp.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QFontMetricsF fm(nameFont());
    // addText() places the baseline, not the top. Half the spare height plus the ascent centres
    // the line as the letters are: with a height of 26, a font height of 24 and an ascent of 19,
    // the baseline is at 20.
    path.addText(QPointF(0, (height() - fm.height()) / 2 + fm.ascent()), nameFont(), shown);
    paintBlurredPath(sp, path, shadow, blurSigma(10));
    shadowText_ = shown;
    shadowDark_ = palette_.isDark;
  }
  p.drawImage(0, 0, shadowImg_);
}

// Paints the complete line, shadow first, into the image that is kept for rest.
void LuxPremiumName::drawLine(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  const QString shown = shownText();
  const double textW = std::min(double(width()), shownAdvance_);
  drawLineShadow(p, shown);
  QLinearGradient g(QPointF(0, 0), QPointF(std::max(1.0, textW), 0));
  g.setStops(stops());
  drawGradientText(p, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, shown, nameFont(), QBrush(g));
}

// ---- streak chip ------------------------------------------------------------------------------------

LuxStreakChip::LuxStreakChip(const LuxColors& palette, int days, QWidget* parent)
    : LuxLoopWidget(palette, kPeriodMs, parent), days_(days) {
  setToolTip(QStringLiteral("টানা ") + luxBn(days) + QStringLiteral(" দিন পড়ছেন"));
  shadow_ = new BoxShadowEffect({}, 16, this);
  shadow_->setKeepsPictures(false);  // the flame moves on every step
  setGraphicsEffect(shadow_);
  setFixedSize(sizeHint());
  setLoopStepMs(AnimDriver::kSlowLoopFrameMs);
  follow();
}

// Cuts the pulse into whole levels, from 0 to kGlowLevels for a pulse from 0 to 1. Both follow()
// and paintEvent() take the level from here, so the glow around the chip and its outline change on
// the same step.
int LuxStreakChip::levelOf(int step) {
  return int(std::lround(luxPulse(double(step) / kSteps) * kGlowLevels));
}

namespace {
// Used both for painting the flame and for the area repainted around it, so the two cannot drift
// apart. In a chip 40 high the box runs from y = 8 to 32.
QRectF chipFlameBox(const QRectF& chip) { return QRectF(12, (chip.height() - 24) / 2, 20, 24); }
}  // namespace

QRect LuxStreakChip::flameArea() const {
  return FlamePainter::reach(chipFlameBox(QRectF(rect()))).toAlignedRect() & rect();
}

QFont LuxStreakChip::digitFont() const { return appFont(15, 900); }

QSize LuxStreakChip::sizeHint() const {
  const double textW = QFontMetricsF(digitFont()).horizontalAdvance(daysText());
  // Left margin 12, flame 20 and gap 4 put the digits at 36, the same 36 that paintEvent() uses;
  // 14 stays free on the right. Digits 18.2 wide give 68.2, rounded up to 69.
  return QSize(int(std::ceil(12 + 20 + 4 + textW + 14)), 40);
}

void LuxStreakChip::follow() {
  // A whole period (motion off holds the end) is the first step again.
  const int step = std::clamp(int(std::floor(t() * kSteps)) % kSteps, 0, kSteps - 1);
  // Several ticks fall within one step and end here. A negative step_ marks the first run, which
  // counts as a whole repaint, as does a new look.
  if (step == step_ && stepDark_ == palette_.isDark) return;
  const bool whole = step_ < 0 || stepDark_ != palette_.isDark;
  step_ = step;
  stepDark_ = palette_.isDark;
  const double p = levelOf(step) / double(kGlowLevels);
  const BoxShadows glow{{withOpacity(argb(0xFFFF6A2B), 0.1 + 0.2 * p), {}, 14, -2}};
  // A new level repaints the chip (its outline) with the glow's room; a step under the same level
  // repaints the flame alone: the rest of the chip is the same in both frames.
  if (glow != shadow_->shadows())
    shadow_->setShadows(glow);
  else if (whole)
    shadow_->updateInside();
  else
    shadow_->updateInside(flameArea());
}

void LuxStreakChip::paintEvent(QPaintEvent*) {
  ++paints_;
  const qreal dpr = devicePixelRatioF();
  const int step = std::max(0, step_);
  // One image per step and look holds the entire chip, so after the first period a repaint is a
  // single copy.
  const QImage& frame = frames_.frame(step, size() * dpr, dpr, palette_.isDark ? 1 : 0, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const double t = double(step) / kSteps;
    const double pulse = levelOf(step) / double(kGlowLevels);
    const bool dark = palette_.isDark;
    const QRectF r(rect());
    QLinearGradient bg(r.topLeft(), r.bottomRight());
    bg.setColorAt(0, argb(dark ? 0xFF3A160C : 0xFFFFF3E6));
    bg.setColorAt(1, argb(dark ? 0xFF26101A : 0xFFFFE1D2));
    p.setBrush(bg);
    p.setPen(QPen(withOpacity(argb(0xFFFF8A3D), 0.35 + 0.25 * pulse), 1));
    p.drawPath(boxOutline(r.adjusted(0.5, 0.5, -0.5, -0.5), 16));
    FlamePainter{t}.paint(p, chipFlameBox(r));
    const QRectF textBox(36, 0, r.width() - 36 - 12, r.height());
    QLinearGradient g(QPointF(0, 8), QPointF(0, r.height() - 8));
    g.setColorAt(0, argb(0xFFFFB347));
    g.setColorAt(1, argb(0xFFE5402A));
    drawGradientText(p, textBox, Qt::AlignLeft | Qt::AlignVCenter, daysText(), digitFont(), QBrush(g));
  });
  QPainter p(this);
  p.drawImage(0, 0, frame);
}

// ---- avatar -----------------------------------------------------------------------------------------

LuxLiveAvatar::LuxLiveAvatar(const LuxColors& palette, QWidget* picture, double size,
                             std::function<void()> onTap, QWidget* parent)
    : LuxLoopWidget(palette, kPeriodMs, parent),
      ahead_(new IdleSlices(this, [this]() { return drawFrameAhead(); })),
      picture_(picture),
      size_(size),
      onTap_(std::move(onTap)) {
  // The ring is as wide as size, and the 8 extra pixels leave 4 on each side: a size of 46 gives a
  // widget of 54.
  const int side = int(std::ceil(size + 8));
  setFixedSize(side, side);
  setCursor(Qt::PointingHandCursor);
  if (picture_) {
    // Drawn scaled and clipped by this control, never on its own.
    picture_->setParent(this);
    picture_->hide();
    if (auto* net = qobject_cast<NetImage*>(picture_.data()))
      connect(net, &NetImage::faceChanged, this, [this]() {
        pictureStale_ = true;
        update();
      });
  }
  glow_ = new BoxShadowEffect({}, (size + 4) / 2, this);
  // The glow's outline is a circle 4 wider than the ring. For a size of 46 that is 50 within 54,
  // so the inset is 2 on each side.
  const double inset = (side - (size + 4)) / 2;
  glow_->setInset(QMarginsF(inset, inset, inset, inset));
  glow_->setKeepsPictures(false);  // the frames of the turn are kept instead
  setGraphicsEffect(glow_);
  setLoopStepMs(AnimDriver::kSlowLoopFrameMs);
  follow();
}

void LuxLiveAvatar::follow() {
  const int step = std::clamp(int(std::floor(t() * kTurnSteps)), 0, kTurnSteps - 1);
  if (step == step_) return;
  step_ = step;
  const double theta = kHeaderTau * step / kTurnSteps;
  // The doubled angle makes the glow breathe twice per turn: full at 45 and 225 degrees, lowest at
  // 135 and 315. Rounding to levels lets neighbouring steps share one shadow, so the costlier
  // change of glow is made less often.
  const int level = int(std::lround((std::sin(2 * theta) * 0.5 + 0.5) * kGlowLevels));
  if (level != lastLevel_) {
    lastLevel_ = level;
    const double q = double(level) / kGlowLevels;
    glow_->setShadows({{withOpacity(gradAt(palette_, 1), 0.22 + 0.25 * q), {}, 12 + 8 * q, 0.5}});
    return;  // the new glow repaints the avatar with its room
  }
  // The ring turned under the same glow: the pixels around the avatar stay as they are.
  glow_->updateInside();
}

void LuxLiveAvatar::paintEvent(QPaintEvent*) {
  const double s = size_;
  const double innerR = (s - 5) / 2;
  // For a size of 46 the inner disc has a radius of 20.5 and the picture one of 19, so the picture
  // widget is sized 38 by 38.
  const double picR = innerR - 1.5;
  if (picture_) {
    const int px = std::max(1, int(std::ceil(2 * picR)));
    if (picture_->size() != QSize(px, px)) picture_->resize(px, px);
    // Rendering the picture widget costs far more than drawing it (Qt lays out the whole window
    // first): it is rendered again only when its size changed, when it says it changed, or after a
    // wait that doubles while it stays the same.
    const qint64 now = Clock::steadyMs();
    // The shift doubles the wait for each unchanged render: kPictureMs, then 2, 4 and 8 times
    // that, up to the limit set by kPictureBackoff. The time is checked only in a paint, so no
    // timer is involved.
    const qint64 wait = kPictureMs << std::min(pictureSame_, kPictureBackoff);
    if (pictureStale_ || pictureCache_.size() != picture_->size() || now - pictureAt_ >= wait ||
        now < pictureAt_) {
      QImage img(picture_->size(), QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      // With DrawChildren alone the window background is left out, and the parts the picture does
      // not cover stay transparent.
      picture_->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
      pictureAt_ = now;
      pictureStale_ = false;
      // Compared by its pixels: only a picture that really differs empties the frames, each of
      // which has the picture drawn into it. It also sets the wait back to its shortest.
      if (img != pictureCache_) {
        pictureCache_ = img;
        frames_.clear();
        pictureSame_ = 0;
        ahead_->start();
      } else {
        pictureSame_ = std::min(pictureSame_ + 1, kPictureBackoff);
      }
    }
  }
  // Comes after the picture has been refreshed, since a missing frame is painted from
  // pictureCache_.
  const QImage& frame = frameAt(std::max(0, step_));
  if (frames_.firstMissing() >= 0) ahead_->start();
  QPainter p(this);
  p.drawImage(0, 0, frame);
}

const QImage& LuxLiveAvatar::frameAt(int step) {
  const qreal dpr = devicePixelRatioF();
  // Each frame is drawn in short bands: filled whole, the ring and the picture would wake the paint
  // engine's worker threads for every frame of the first turn, which costs more than the fills.
  return frames_.frame(step, size() * dpr, dpr, palette_.isDark ? 1 : 0, [&](QPainter& fp) {
    paintInBands(
        fp, QRectF(rect()), [&](QPainter& p) { paintFrame(p, step); }, kFrameBandLines);
  });
}

bool LuxLiveAvatar::drawFrameAhead() {
  // Only as the control shows now: its picture is rendered by its own paint.
  if (!isOnScreen(this) || (picture_ && pictureCache_.isNull())) return false;
  const int step = frames_.firstMissing();
  if (step < 0) return false;
  frameAt(step);
  return true;
}

// Everything that moves is derived from the step passed in, not from step_, so frames can be drawn
// before their turn.
void LuxLiveAvatar::paintFrame(QPainter& p, int step) const {
  const double s = size_;
  const double innerR = (s - 5) / 2;
  const double picR = innerR - 1.5;
  {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double theta = kHeaderTau * step / kTurnSteps;
    const double q = std::lround((std::sin(2 * theta) * 0.5 + 0.5) * kDotLevels) / double(kDotLevels);
    const QPointF c = QRectF(rect()).center();

    QList<QColor> ring = palette_.gradColors();
    // The first colour is repeated at the end, so the sweep meets itself without a hard edge while
    // theta turns it.
    ring << palette_.teal() << gradAt(palette_, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(sweepGradient(c, evenStops(ring), 0, kHeaderTau, theta));
    p.drawEllipse(c, s / 2, s / 2);
    // Covers the middle of the full disc with the page colour and leaves a ring 2.5 pixels wide;
    // the picture's smaller radius adds a gap of 1.5.
    p.setBrush(palette_.bg());
    p.drawEllipse(c, innerR, innerR);

    if (picture_ && !pictureCache_.isNull()) {
      // The clip, shift and scale are meant for the picture alone; restore() drops them before the
      // dot is drawn.
      p.save();
      QPainterPath clip;
      clip.addEllipse(c, picR, picR);
      p.setClipPath(clip, Qt::IntersectClip);  // within the band
      // The picture zooms between 0.99 and 1.09 and drifts on a circle of 1.2 pixels. Both return
      // to their start after a full turn, so the last step leads into the first without a jump.
      const double k = 1.04 + 0.05 * std::sin(theta);
      p.translate(c + QPointF(1.2 * std::cos(theta), 1.2 * std::sin(theta)));
      p.scale(k, k);
      p.drawImage(QRectF(-picR, -picR, 2 * picR, 2 * picR), pictureCache_);
      p.restore();
    }

    // The dot ends 3 pixels from the right and bottom edges: in a widget of 54 it spans 40 to 51.
    // Its outer disc in the page colour parts it from the ring, and the green one inside is 7
    // wide.
    const QRectF dot(width() - 3 - 11, height() - 3 - 11, 11, 11);
    paintBoxShadows(p, dot, 5.5, {{withOpacity(argb(0xFF3FE0A0), 0.3 + 0.5 * q), {}, 6, 0}});
    p.setBrush(palette_.bg());
    p.drawEllipse(dot);
    p.setBrush(argb(0xFF3FE0A0));
    p.drawEllipse(dot.adjusted(2, 2, -2, -2));
  }
}

void LuxLiveAvatar::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  e->accept();
}

// The same rule as for the header buttons: a left press and a left release, both on the avatar,
// make a tap, and an empty callback is skipped.
void LuxLiveAvatar::mouseReleaseEvent(QMouseEvent* e) {
  const bool tap = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  pressed_ = false;
  if (tap && onTap_) onTap_();
}
