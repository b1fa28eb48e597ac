/*
 * Paints the sign-in page's widgets by hand and animates them with as few repaints as it can. One
 * repeating driver inside Backdrop serves as the clock: Logo and GoogleButton subscribe through
 * watch(), read t() when they paint, and ask for new pixels when their own part has moved. The two
 * sign-in bars share BusyInkButton, whose setBusy() runs a separate spinner driver and shuts out
 * presses and keys. Fold has a one-shot driver too, but it changes its size hint on each tick and
 * leaves the movement to the layout. Backdrop, GoogleButton, BackButton and OrDivider look the
 * theme up while painting, so a theme switch needs just a repaint there, while TextButton keeps
 * the colour it was given.
 */
#include "auth_widgets.h"

#include <QConicalGradient>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <cmath>
#include <utility>

#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "widgets/brand_art.h"
#include "theme/app_theme.h"
#include "widgets/lux/lux_ui.h"

namespace auth {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

// The values are ARGB. The dark inputFill is the one translucent entry (alpha 0x14, about 8%
// white), so its look depends on what lies under it; the others are opaque.
Palette Palette::of(bool dark) {
  Palette p;
  p.dark = dark;
  p.bg = argb(dark ? 0xFF0A0A0D : 0xFFFAFAF8);
  p.text = argb(dark ? 0xFFFFFFFF : 0xFF1E1426);
  p.muted = argb(dark ? 0xFFCBBFD3 : 0xFF6A5C70);
  p.accent = argb(dark ? 0xFFF2A598 : 0xFF8E2E4A);
  p.card = argb(dark ? 0xFF1A1420 : 0xFFFFFFFF);
  p.emailCard = argb(dark ? 0xFF1A1420 : 0xFFFFFBFA);
  p.inputFill = argb(dark ? 0x14FFFFFF : 0xFFFFFFFF);
  return p;
}

// The point is the corner of the blob's bounding square, so the glow's centre lies one radius
// right of it and below it.
void paintBlob(QPainter& p, const QPointF& topLeft, double diameter, const QColor& color) {
  const double r = diameter / 2;
  paintRadialGlow(p, topLeft + QPointF(r, r), r, color);
}

// The pen is centred on its path, so the arc box is inset by half the stroke: for s = 16 the
// stroke is 3.2 and the box runs from 1.6 to 14.4. Negated into Qt's direction, the arcs cover 40°
// to 120°, 120° to 220°, 220° to 320° and 320° to 360°, which leaves the opening of the G between
// 0° and 40°.
void paintGoogleG(QPainter& p, double s) {
  const double w = 0.2 * s;
  const QRectF arcBox(w / 2, w / 2, s - w, s - w);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen;
  pen.setWidthF(w);
  // Flat caps end each arc exactly at its angle; round ones would spill into the neighbouring
  // colour and the opening.
  pen.setCapStyle(Qt::FlatCap);
  // Start and sweep are given clockwise; Qt's angles run counter-clockwise in 1/16 degrees.
  const struct {
    quint32 colour;
    double start, sweep;
  } arcs[] = {
      {0xFFEA4335, -40, -80}, {0xFFFBBC05, -120, -100}, {0xFF34A853, 140, -100}, {0xFF4285F4, 40, -40}};
  for (const auto& a : arcs) {
    pen.setColor(argb(a.colour));
    p.setPen(pen);
    p.drawArc(arcBox, int(std::lround(-a.start * 16)), int(std::lround(-a.sweep * 16)));
  }
  pen.setColor(argb(0xFF4285F4));
  p.setPen(pen);
  // The crossbar ends on the stroke's centre line at the right, where the blue arc also ends, so
  // the two join in one colour.
  p.drawLine(QPointF(0.52 * s, s / 2), QPointF(s - w / 2, s / 2));
  p.restore();
}

// One whole turn is turn = 1. Qt counts angles from three o'clock and negative ones run clockwise,
// so turn = 0.25 gives -1440 sixteenths, a start at six o'clock. The box is inset by half the pen
// width to keep the stroke inside it.
void paintSpinner(QPainter& p, const QRectF& box, const QColor& color, double turn, double width) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(color, width);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  const QRectF r = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
  // A 270° arc turning clockwise.
  p.drawArc(r, int(std::lround(-turn * 360 * 16)), -270 * 16);
  p.restore();
}

QIcon fontIcon(const QString& name, const QColor& color, int size) {
  QIcon icon;
  // One pixmap for each pixel ratio lets QIcon pick a sharp one: size 20 gives 20 and 40 pixels.
  // The ratio is set before the painter opens, so the drawing below uses the same logical
  // coordinates for both.
  for (const double dpr : {1.0, 2.0}) {
    QPixmap pm(int(size * dpr), int(size * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawIcon(p, QRectF(0, 0, size, size), name, color, size * 0.9);
    // The painter must let go of the pixmap before the icon takes it.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

// ---------------------------------------------------------------------------------------------

Backdrop::Backdrop(QWidget* parent)
    : QWidget(parent), a_(new AnimDriver(this, kLoopMs, AnimDriver::Mode::Repeat)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // This promises Qt that every requested pixel gets painted, so nothing is cleared beforehand.
  // paintScene() keeps the promise by filling the background before it draws the blobs.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // follow() asks for the changed boxes itself; a repaint of the whole widget on each tick would
  // undo that saving.
  a_->setRepaintOnTick(false);
  a_->setFrameMs(kStepMs);
  a_->setProperty("animOwnRate", true);
  a_->onTick([this]() { follow(); });
  a_->start();
}

double Backdrop::t() const { return a_->peek(); }

void Backdrop::watch(QObject* receiver, std::function<void()> fn) const {
  a_->watch(receiver, std::move(fn));
}

// At t = 0 the first box starts 80 left of the page's corner and 140 above it, and the second
// reaches 140 past the right edge and 130 past the bottom. A negative right or bottom therefore
// means an overhang. Both follow() and paintScene() take their positions from here, so the
// repainted area and the drawn blobs stay together.
std::array<QRectF, 2> Backdrop::blobBoxes(double t, const QRectF& page) {
  const double a = kTwoPi * t;
  // The second blob is placed by its right and bottom edges from the page's corner.
  const double right = 40 * std::sin(0.8 * a) - 140;
  const double bottom = 30 * std::cos(0.8 * a) - 160;
  return {QRectF(page.topLeft() + QPointF(40 * std::cos(a) - 120, 30 * std::sin(a) - 140), QSizeF(420, 420)),
          QRectF(page.bottomRight() - QPointF(right + 440, bottom + 440), QSizeF(440, 440))};
}

void Backdrop::follow() {
  if (!isVisible()) return;
  // The blobs run on past the page's sides into a wide window's margins: the window repaints
  // those parts, the backdrop its own, only where a blob left or entered.
  QWidget* w = window();
  // Positions are kept in the window's coordinates, so a shift of the backdrop within its window
  // counts as movement too.
  const QPoint at = w == this ? QPoint(0, 0) : mapTo(w, QPoint(0, 0));
  const QRect mine(at, size());
  const auto boxes = blobBoxes(t(), QRectF(rect()));
  for (int i = 0; i < 2; ++i) {
    const QRect box = boxes[size_t(i)].translated(at).toAlignedRect();
    // Boxes are compared after growing to whole pixels; a drift that leaves the same integer box
    // asks for nothing.
    if (box == shown_[i]) continue;
    // The old box is included so that the strip the blob has left is painted over. On the first
    // tick the old box is empty and adds nothing.
    const QRegion dirty = QRegion(box).united(shown_[i]);
    shown_[i] = box;
    // The part inside the backdrop goes back to its own coordinates. The rest is handed to the
    // window below, and just when the dirty area really reaches outside, so a narrow window is
    // spared a second update.
    update(dirty.intersected(mine).translated(-at));
    if (w != this && !mine.contains(dirty.boundingRect())) w->update(dirty.subtracted(mine));
  }
}

// Apart from the page rectangle, all inputs are read here: the time from the driver and the
// colours from the current theme. The method is const, and the blob pictures it fills are a
// mutable cache.
void Backdrop::paintScene(QPainter& p, const QRectF& page) const {
  p.save();
  const Palette pal = Palette::of(ThemeNotifier::isDarkMode.value());
  // Without a clip Qt reports an empty rectangle, and then the page is filled. With one, the whole
  // clip is filled, even where it reaches beyond the page into the margins.
  p.fillRect(p.clipBoundingRect().isEmpty() ? page : p.clipBoundingRect(), pal.bg);
  const auto boxes = blobBoxes(t(), page);
  const QColor colours[2] = {withOpacity(argb(kCoral), pal.dark ? 0.26 : 0.18),
                             withOpacity(argb(kDeepPlum), pal.dark ? 0.45 : 0.16)};
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  for (int i = 0; i < 2; ++i) {
    const QRectF box = boxes[size_t(i)];
    QImage& blob = blobs_[i];
    // A cached blob is redrawn when the pixel ratio, the colour or the size differs. A theme
    // switch changes the colour's alpha and so renews both; at ratio 2 the 420-wide blob becomes
    // an 840-pixel image.
    if (blob.isNull() || blob.devicePixelRatio() != dpr || blobColours_[i] != colours[i].rgba() ||
        blob.size() != (box.size() * dpr).toSize()) {
      blob = QImage((box.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
      blob.setDevicePixelRatio(dpr);
      blob.fill(Qt::transparent);
      QPainter b(&blob);
      b.setRenderHint(QPainter::Antialiasing);
      paintBlob(b, QPointF(0, 0), box.width(), colours[i]);
      blobColours_[i] = colours[i].rgba();
    }
    // On whole pixels: the picture is copied, not resampled.
    p.drawImage(QPointF(std::round(box.left()), std::round(box.top())), blob);
  }
  p.restore();
}

void Backdrop::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // The scene gets the full rect() as its page while just the requested rectangle is cut into
  // bands, so the blobs keep their place whichever strip is being painted.
  p.setClipRect(rect());
  // A blob's step repaints a box some 450 lines high: in bands, each fewer lines than Qt shares
  // out to its paint threads, as waking them costs more than the copy.
  paintInBands(
      p, QRectF(e->rect()), [this](QPainter& q) { paintScene(q, QRectF(rect())); }, 64);
}

// ---------------------------------------------------------------------------------------------

Logo::Logo(const Backdrop* clock, QWidget* parent) : QWidget(parent), clock_(clock) {
  setAttribute(Qt::WA_TranslucentBackground);
  // The widget is 172 pixels square: 104 for the picture and 34 on each side, so the float and the
  // glow are not cut off at its edge.
  setFixedSize(kSide + 2 * kRoom, kSide + 2 * kRoom);
  // The picture is requested in device pixels: 104 at ratio 1, 156 at ratio 1.5.
  picture_ = splash::brandLogo(int(std::ceil(kSide * devicePixelRatioF())));
  // It floats 4 pixels up and down: repainted when it has moved a whole device pixel.
  if (clock)
    clock->watch(this, [this]() {
      const double y = lift();
      if (y == shownLift_) return;
      shownLift_ = y;
      update();
    });
}

// Rounds to whole device pixels, and a positive result moves the logo down. At ratio 2 and t =
// 0.05 the raw 1.236 becomes 2.47 device pixels, rounds to 2 and returns 1.0. Equal steps give
// identical doubles, so the tick callback can compare them with ==. Without a clock the logo rests
// at 0.
double Logo::lift() const {
  const double t = clock_ ? clock_->t() : 0.0;
  const double dpr = devicePixelRatioF();
  return std::round(4 * std::sin(kTwoPi * t) * dpr) / dpr;
}

void Logo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Remembers the offset actually painted, whoever asked for the paint, so the next tick compares
  // with what is on screen.
  shownLift_ = lift();
  const QRectF box(kRoom, kRoom + shownLift_, kSide, kSide);
  // The pixel ratio can change when the window moves to another screen; the picture is then
  // fetched again at the new size.
  if (const int px = int(std::ceil(kSide * devicePixelRatioF())); picture_.width() != px)
    picture_ = splash::brandLogo(px);
  const double radius = 26;
  // The glow lies outside the rounded square, so it has to be drawn before the clip below is set.
  paintBoxShadows(p, box, radius, {BoxShadow{withAlphaPct(argb(kCoral), 40), QPointF(0, 6), 22, -6}});
  QPainterPath clip;
  clip.addRoundedRect(box, radius, radius);
  p.setClipPath(clip);
  if (!picture_.isNull()) {
    p.drawImage(box, picture_);
    return;
  }
  // Without the picture asset: the brand colours and an open book.
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, argb(kCoral));
  g.setColorAt(0.55, argb(kPlum));
  g.setColorAt(1, argb(kDeepPlum));
  p.fillRect(box, g);
  drawIcon(p, box, QStringLiteral("auto_stories"), Qt::white, 52);
}

// ---------------------------------------------------------------------------------------------

BusyInkButton::BusyInkButton(double radius, QWidget* parent)
    : InkSurface(parent), spin_(new AnimDriver(this, 900, AnimDriver::Mode::Repeat)), radius_(radius) {}

// The subclasses swap their label for the spinner when they see busy_ and read spin_ for its
// angle, so the driver has to run just during that time. The explicit update() shows the change in
// both directions without waiting for a tick.
void BusyInkButton::setBusy(bool busy) {
  busy_ = busy;
  if (busy)
    spin_->start();
  else
    spin_->stop();
  setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
  update();
}

// The radius given to the constructor must equal the one the subclass paints with (18 for the
// Google bar, 16 for the sign-in bar), or the ink and the card would have different corners.
QPainterPath BusyInkButton::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), radius_, radius_);
  return path;
}

void BusyInkButton::mousePressEvent(QMouseEvent* e) {
  // Returning without ignore() leaves the event accepted, so the press does not travel on to the
  // parent widget.
  if (busy_) return;
  InkSurface::mousePressEvent(e);
}

void BusyInkButton::keyPressEvent(QKeyEvent* e) {
  if (busy_) return;
  InkSurface::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------

GoogleButton::GoogleButton(const Backdrop* clock, QWidget* parent)
    : BusyInkButton(18, parent), clock_(clock) {
  setFixedHeight(60);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* shadow =
      new LuxShadowEffect({BoxShadow{withAlphaPct(argb(kCoral), 22), QPointF(0, 8), 24, -6}}, 18, this);
  // Its ring steps on every tick: a kept picture would be dropped before its first use.
  shadow->setKeepsPictures(false);
  setGraphicsEffect(shadow);
  // The ring turns a seventh of a turn a second: a step on each of the page's ticks, which repaints
  // the rim alone (the shadows, the card, the mark and the text stay as they are).
  if (clock)
    clock->watch(this, [this]() {
      // The effect is looked up on each tick instead of being captured, because a widget deletes
      // its effect when another one is set.
      auto* fx = qobject_cast<BoxShadowEffect*>(graphicsEffect());
      for (const QRect& r : ringArea())
        if (fx)
          fx->updateInside(r);
        else
          update(r);
    });
}

// For a 320 by 60 bar, band 0 is 284 by 54 starting at (18, 3) and band 1 is 314 by 24 starting at
// (3, 18).
QRect GoogleButton::cardInside(int which) const {
  // Pixels the card (1.6 in from the edge, radius 16.4) covers whole: a band across the middle
  // and one down it, clear of the rounded corners.
  return which == 0 ? rect().adjusted(kCorner, kRim, -kCorner, -kRim)
                    : rect().adjusted(kRim, kCorner, -kRim, -kCorner);
}

// Taking both bands away leaves a 3-pixel frame and four 18-pixel corner squares: 3144 of the
// 19200 pixels in a 320 by 60 bar.
QRegion GoogleButton::ringArea() const {
  return QRegion(rect()).subtracted(QRegion(cardInside(0))).subtracted(QRegion(cardInside(1)));
}

QString GoogleButton::shownText() const {
  return busy_ ? QStringLiteral("প্রবেশ করা হচ্ছে…") : QStringLiteral("Google দিয়ে চালিয়ে যান");
}

QSize GoogleButton::sizeHint() const { return QSize(320, 60); }

void GoogleButton::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Palette pal = Palette::of(ThemeNotifier::isDarkMode.value());
  const QRectF box = rect();
  // The ring: a sweep of the brand colours turning once per period, clockwise.
  const double turnDeg = 360.0 * (clock_ ? clock_->t() : 0.0);
  // Gradient angles run counter-clockwise, so the negated angle turns the ring clockwise.
  QConicalGradient ring(box.center(), -turnDeg);
  const quint32 colours[] = {kCoral, kPlum, kDeepPlum, kPeach, kCoral};
  // The stops are placed in reverse so that the list reads clockwise. Coral stands at both 0 and
  // 1, which closes the ring without a seam.
  for (int i = 0; i < 5; ++i) ring.setColorAt(1.0 - i / 4.0, argb(colours[i]));
  p.setPen(Qt::NoPen);
  p.setBrush(ring);
  p.drawRoundedRect(box, 18, 18);
  // The card leaves 1.6 pixels of the ring showing. Its radius is 18 - 1.6 = 16.4, which keeps the
  // two outlines concentric and the rim equally wide round the corners.
  const QRectF inner = box.adjusted(1.6, 1.6, -1.6, -1.6);
  p.setBrush(pal.card);
  p.drawRoundedRect(inner, 16.4, 16.4);
  paintInk(p, pal.text);
  // A step of the ring: the mark and the text lie inside the card, clear of the rim and corners.
  if (!e->region().intersects(cardInside(0)) && !e->region().intersects(cardInside(1))) return;

  const QString text = shownText();
  const QFont f = luxTextFont(16, 800);
  const QFontMetricsF m(f);
  const double mark = busy_ ? 20 : 28;
  const double gap = 12;
  // Caps the text so that mark, gap and text leave 32 pixels free: a 320-wide bar that is not busy
  // allows 248, and longer text is elided. Mark and text are then centred as one group, so the
  // mark's place depends on the text's width.
  const double textW = std::min(m.horizontalAdvance(text), box.width() - mark - gap - 32);
  const double x0 = box.center().x() - (mark + gap + textW) / 2;
  const QRectF markBox(x0, box.center().y() - mark / 2, mark, mark);
  if (busy_) {
    paintSpinner(p, markBox, argb(kCoral), spin_->value());
  } else {
    p.setBrush(Qt::white);
    p.drawEllipse(markBox);
    p.save();
    const double g = 16;
    p.translate(markBox.center() - QPointF(g / 2, g / 2));
    paintGoogleG(p, g);
    p.restore();
  }
  p.setFont(f);
  p.setPen(pal.text);
  // The extra pixel is slack, so that rounding does not elide a text that just fits.
  p.drawText(QRectF(markBox.right() + gap, 0, textW + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
             m.elidedText(text, Qt::ElideRight, textW + 1));
}

// ---------------------------------------------------------------------------------------------

SignInButton::SignInButton(QWidget* parent) : BusyInkButton(16, parent) {
  setFixedHeight(52);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TranslucentBackground);
}

QSize SignInButton::sizeHint() const { return QSize(280, 52); }

void SignInButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  QLinearGradient g(box.topLeft(), box.topRight());
  g.setColorAt(0, argb(kCoral));
  g.setColorAt(0.5, argb(kPlum));
  g.setColorAt(1, argb(kDeepPlum));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(box, 16, 16);
  // The ink goes over the gradient but under the spinner or the label, which therefore stay at
  // full strength during a press.
  paintInk(p, Qt::white);
  if (busy_) {
    paintSpinner(p, QRectF(box.center() - QPointF(11, 11), QSizeF(22, 22)), Qt::white, spin_->value());
    return;
  }
  p.setFont(luxTextFont(16, 800));
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignCenter, QStringLiteral("প্রবেশ করুন"));
}

// ---------------------------------------------------------------------------------------------

TextButton::TextButton(const QString& icon, const QString& text, QWidget* parent)
    : InkSurface(parent), icon_(icon), text_(text), colour_(Qt::black) {
  setAttribute(Qt::WA_TranslucentBackground);
  // With a fixed policy the button is as wide as sizeHint() says, so the hint has to leave room
  // for the whole text.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextButton::setIcon(const QString& icon) {
  icon_ = icon;
  update();
}

void TextButton::setColour(const QColor& c) {
  colour_ = c;
  update();
}

// Left padding 12, icon 18 and gap 8 add up to the 38 at which paintEvent() starts the text. The
// font must match the one used there too. A text 100.2 wide gives 150.2, rounded up to 151 so that
// the last letter is not cut.
QSize TextButton::sizeHint() const {
  const QFontMetricsF m(luxTextFont(14, 700));
  return QSize(int(std::ceil(12 + 18 + 8 + m.horizontalAdvance(text_) + 12)), 40);
}

QPainterPath TextButton::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 12, 12);
  return path;
}

void TextButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintInk(p, colour_);
  drawIcon(p, QRectF(12, (height() - 18) / 2.0, 18, 18), icon_, colour_, 18);
  p.setFont(luxTextFont(14, 700));
  p.setPen(colour_);
  p.drawText(QRectF(38, 0, width() - 38, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

// ---------------------------------------------------------------------------------------------

BackButton::BackButton(QWidget* parent) : InkSurface(parent) {
  setFixedSize(40, 40);
  setAttribute(Qt::WA_TranslucentBackground);
  setToolTip(QStringLiteral("ফিরে যান"));
}

QPainterPath BackButton::inkShape() const {
  QPainterPath path;
  path.addEllipse(QRectF(rect()));
  return path;
}

void BackButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Palette pal = Palette::of(ThemeNotifier::isDarkMode.value());
  p.setPen(QPen(withAlphaPct(pal.text, pal.dark ? 14 : 10), 1));
  p.setBrush(withAlphaPct(pal.text, pal.dark ? 6 : 4));
  // Half a pixel of inset keeps the one-pixel outline, which is centred on its path, inside the
  // widget.
  p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  paintInk(p, pal.text);
  drawIcon(p, rect(), QStringLiteral("chevron_left"), pal.text, 24);
}

// ---------------------------------------------------------------------------------------------

OrDivider::OrDivider(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize OrDivider::sizeHint() const { return QSize(200, 24); }

void OrDivider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Palette pal = Palette::of(ThemeNotifier::isDarkMode.value());
  const QString word = QStringLiteral("অথবা");
  const QFont f = luxTextFont(12.5, 600);
  const double tw = QFontMetricsF(f).horizontalAdvance(word);
  const double mid = height() / 2.0;
  const double gap = 12;
  // For a width of 200 and a word 30 wide, the lines end at 73 and resume at 127. In a widget no
  // wider than word and gaps together both tests below fail, and the word stands alone.
  const double left = width() / 2.0 - tw / 2 - gap;
  const double right = width() / 2.0 + tw / 2 + gap;
  p.setPen(QPen(withAlphaPct(argb(kPlum), pal.dark ? 45 : 25), 1));
  if (left > 0) p.drawLine(QPointF(0, mid), QPointF(left, mid));
  if (right < width()) p.drawLine(QPointF(right, mid), QPointF(width(), mid));
  p.setFont(f);
  p.setPen(pal.muted);
  p.drawText(rect(), Qt::AlignCenter, word);
}

// ---------------------------------------------------------------------------------------------

Fold::Fold(QWidget* child, QWidget* parent)
    : QWidget(parent), child_(child), drv_(new AnimDriver(this, kMs, AnimDriver::Mode::Once)) {
  // Reparenting gives the child to the fold under Qt's ownership. It starts hidden to match open_
  // = false, which also keeps its fields out of the tab order.
  child_->setParent(this);
  child_->hide();
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The height comes from sizeHint(), so each tick must tell the layout to ask for it again.
  drv_->onTick([this]() { updateGeometry(); });
  drv_->onFinished([this]() {
    // The child is hidden when the closing run has ended, so it stays visible while it folds away.
    if (!open_) child_->hide();
    updateGeometry();
  });
}

bool Fold::isMoving() const { return drv_->isRunning() && !AnimDriver::animationsDisabled(); }

// Blends from from_ to to_ along the easing curve. When both are equal, as at the start, the
// result is that value whatever the driver reports.
double Fold::level() const {
  return from_ + (to_ - from_) * curves::apply(curves::easeOutCubic(), drv_->value());
}

// Before the first layout the width is 0, so the child's preferred width stands in for it.
int Fold::fullHeight() const {
  const int w = width() > 0 ? width() : child_->sizeHint().width();
  return child_->hasHeightForWidth() ? child_->heightForWidth(w) : child_->sizeHint().height();
}

void Fold::setOpen(bool open) {
  if (open == open_) return;
  // The present level has to be read before to_ changes and the driver restarts. A fold reversed
  // at 0.6 then closes from 0.6 instead of jumping to fully open first.
  from_ = level();
  to_ = open ? 1.0 : 0.0;
  open_ = open;
  if (open) child_->show();
  drv_->start();
  if (!isVisible() && !AnimDriver::animationsDisabled()) {
    // Nothing ticks while hidden: land on the end at once.
    from_ = to_;
    if (!open_) child_->hide();
  }
  updateGeometry();
}

// Scales the child's full height by the clamped level: 300 at level 0.5 gives 150.
QSize Fold::sizeHint() const {
  return QSize(child_->sizeHint().width(), int(std::lround(fullHeight() * std::clamp(level(), 0.0, 1.0))));
}

// The minimum height equals the hint, so a tight layout cannot squeeze the fold below its current
// step; the width may shrink freely.
QSize Fold::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void Fold::resizeEvent(QResizeEvent* e) {
  // The child gets its full height even while the fold is shorter, so the form is uncovered from
  // the top down instead of being squashed.
  child_->setGeometry(0, 0, width(), fullHeight());
  // Wrapped text changes the form's height with the width.
  if (e->oldSize().width() != width()) updateGeometry();
}

}  // namespace auth
