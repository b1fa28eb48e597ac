/*
 * Builds the widgets of a profile page from a palette and lists of menu rows, and animates the
 * decorations around them. The builder functions at the end assemble the classes above them: rows
 * and tiles carry the tap handler of their MenuRow, and tile content lets the mouse through to the
 * glass that reacts. The night-mode card does not move its own knob on a tap; it flips the shared
 * ThemeNotifier value, whose listener then slides the switch. The drifting glows and the floating
 * badge draw into an image first and copy that to the screen, driven by looping AnimDrivers.
 */
#include "profile_blocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "build_settings.h"
#include "core/clock.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/page_guard.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/line_clamped_text.h"
#include "widgets/lux/lux_ui.h"

namespace {

// Shared by the glass of menuGroup and the ink shape of its rows, so a ripple in the first or last
// row follows the card's corners. Change both together.
constexpr double kCardRadius = 22;

// A rectangle with only some corners rounded.
QPainterPath partlyRounded(const QRectF& r, double top, double bottom) {
  // The path runs clockwise from the top edge, with the corner point itself as the control point
  // of a curve. A radius of 0 skips the curve and leaves a square corner.
  QPainterPath p;
  p.moveTo(r.left() + top, r.top());
  p.lineTo(r.right() - top, r.top());
  if (top > 0) p.quadTo(r.topRight(), QPointF(r.right(), r.top() + top));
  p.lineTo(r.right(), r.bottom() - bottom);
  if (bottom > 0) p.quadTo(r.bottomRight(), QPointF(r.right() - bottom, r.bottom()));
  p.lineTo(r.left() + bottom, r.bottom());
  if (bottom > 0) p.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - bottom));
  p.lineTo(r.left(), r.top() + top);
  if (top > 0) p.quadTo(r.topLeft(), QPointF(r.left() + top, r.top()));
  p.closeSubpath();
  return p;
}

// A fixed square filled with the kit gradient and glow, holding a glyph or an icon.
class GradientSquare : public QWidget {
 public:
  GradientSquare(const LuxColors& colors, double side, double radius, QWidget* parent = nullptr)
      : QWidget(parent), colors_(colors), radius_(radius) {
    setFixedSize(int(side), int(side));
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget takes ownership of the effect, so nothing here deletes it. The radius matches the
    // one in paintEvent to keep the glow in line with the square.
    setGraphicsEffect(new LuxShadowEffect(colors.glow(), radius, this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colors_.grad(QRectF(rect())));
    p.drawRoundedRect(QRectF(rect()), radius_, radius_);
  }

 private:
  LuxColors colors_;
  double radius_;
};

// A 1-pixel line across its width less the indent.
class Hairline : public QWidget {
 public:
  Hairline(const QColor& colour, int indent, QWidget* parent = nullptr)
      : QWidget(parent), colour_(colour), indent_(indent) {
    setFixedHeight(1);
    // Clicks on the line go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(indent_, 0, width() - indent_, 1), colour_);
  }

 private:
  QColor colour_;
  int indent_;
};

}  // namespace

// Picks a colour by position and repeats after six. The double modulo also keeps negative indexes
// in range: 7 gives entry 1, and -1 gives (-1 + 6) % 6 = 5.
QColor menuRowColour(int index) {
  static const quint32 colours[6] = {0xFF8B7CFF, 0xFF3FD6C6, 0xFFFF6B9A, 0xFFFFC75F, 0xFF3B9BF5, 0xFF34D399};
  return argb(colours[((index % 6) + 6) % 6]);
}

// ---- menu row ------------------------------------------------------------------------------------

MenuRowItem::MenuRowItem(const LuxColors& colors, MenuRow row, QColor colour, bool first, bool last,
                         QWidget* parent)
    : LuxInk(parent), colors_(colors), row_(std::move(row)), colour_(colour), first_(first), last_(last) {
  // Reads the member row_, because the parameter row has already been moved from by now.
  setTap(row_.onTap);
  setFixedHeight(int(kHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(row_.label);
}

QSize MenuRowItem::sizeHint() const { return {320, int(kHeight)}; }

QPainterPath MenuRowItem::inkShape() const {
  // Only the outer corners of the group are round. A row that is alone in its group is both first
  // and last, so it gets four round corners; a middle row stays a plain rectangle.
  return partlyRounded(QRectF(rect()), first_ ? kCardRadius : 0, last_ ? kCardRadius : 0);
}

void MenuRowItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The ink goes down first so that the icon, badge and label stay readable on top of it.
  paintInk(p, colors_.text());
  const QRectF square(14, 12, 36, 36);
  QColor tint = colour_;
  // 41 of 255 is about 16 percent, a faint wash of the same colour the icon is drawn in.
  tint.setAlpha(41);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(square, 11, 11);
  drawIcon(p, square, row_.icon, colour_, 19);

  // right is the edge still free for content and moves leftwards as parts are placed. At width 360
  // it starts at 346, the chevron takes 326 to 346, and a 30-pixel badge takes 292 to 322. With
  // the 8-pixel gap after it, the label ends at 284. Without a badge the label may run up to 326.
  double right = width() - 14;
  const QRectF chevron(right - 20, 0, 20, height());
  drawIcon(p, chevron, QStringLiteral("chevron_right"), colors_.textMuted(), 20);
  right = chevron.left();
  if (row_.badge) {
    const QFont bf = luxTextFont(12.5, 700);
    const double bw = QFontMetricsF(bf).horizontalAdvance(*row_.badge);
    right -= 4;
    p.setFont(bf);
    p.setPen(colors_.accentText());
    p.drawText(QRectF(right - bw, 0, bw, height()), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               *row_.badge);
    right -= bw + 8;
  }
  // The label starts at 50 + 14 = 64, the indent menuGroup gives its hairlines.
  const double left = square.right() + 14;
  const QFont lf = luxTextFont(14, 500);
  p.setFont(lf);
  p.setPen(colors_.text());
  // The clamp to 0 matters when a long badge or a narrow row pushes right past left; the label
  // then gets no room instead of a negative width. Otherwise text that does not fit ends in an
  // ellipsis.
  p.drawText(QRectF(left, 0, std::max(0.0, right - left), height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetricsF(lf).elidedText(row_.label, Qt::ElideRight, std::max(0.0, right - left)));
}

// ---- workspace tile ------------------------------------------------------------------------------

namespace {

QWidget* tileContent(const LuxColors& colors, const MenuRow& row) {
  auto* box = new QWidget;
  // The tap handler sits on the glass around this content, so the content must not take the mouse
  // events itself.
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  auto* square = new GradientSquare(colors, 38, 12);
  // A glyph wins over the icon name when a row has both. The glyph is centred by its own width and
  // height, while the icon widget fills the whole 38-pixel square.
  if (row.glyph) {
    auto* g = new ProfileGlyph(*row.glyph, 21, {Qt::white, argb(0xFFFFE3EE)}, square);
    g->move((38 - g->width()) / 2, (38 - g->height()) / 2);
  } else {
    auto* i = new Icon(row.icon, 19, Qt::white, square);
    i->setGeometry(0, 0, 38, 38);
  }
  col->addWidget(square, 0, Qt::AlignLeft);
  // The label's least height is its text at the width it has, so the row never cuts its second line.
  col->addWidget(new LineClampedText(
      row.label, luxTextFont(13, 700), colors.text(), 2, 1.35,
      ClampFit{.hintWidth = 120, .padHeight = 0, .narrowest = 0, .least = ClampFit::Least::atWidth}));
  // TilePair stretches the shorter tile to the height of the taller one; this takes up the extra
  // space below, so square and label stay at the top.
  col->addStretch(1);
  return box;
}

LuxGlassOptions tileOptions(const LuxColors& colors, const MenuRow& row) {
  LuxGlassOptions o;
  o.padding = QMargins(14, 14, 14, 14);
  o.radius = 20;
  o.shadow = true;
  o.onTap = row.onTap;
  // The dark gradient runs from the top left to the bottom right, from the accent to the third kit
  // colour. A palette with fewer than three gradient colours falls back to the accent instead of
  // reading past the list.
  if (colors.isDark)
    o.gradient = alignedGradient(QPointF(-1, -1), QPointF(1, 1),
                                 {{0, withAlphaPct(colors.accent(), 20)},
                                  {1, withAlphaPct(colors.gradColors().value(2, colors.accent()), 6)}});
  else
    o.gradient = alignedGradient(QPointF(-1, -1), QPointF(1, 1), {{0, argb(0xFFEFECFF)}, {1, Qt::white}});
  return o;
}

// Two tiles side by side, each half the width less half the gap, both as high as the taller; a
// missing second tile leaves its place empty.
class TilePair : public QWidget {
 public:
  static constexpr int kGap = 10;
  // Either pointer may be null, and every loop over tiles_ checks for it. Setting the parent hands
  // the tiles to this widget, which deletes them with itself.
  TilePair(QWidget* a, QWidget* b) : tiles_{a, b} {
    for (QWidget* t : tiles_)
      if (t) t->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override {
    // Must match the column width in resizeEvent, or the height would be measured for a different
    // wrapping of the labels. A width of 330 gives columns of (330 - 10) / 2 = 160.
    const int cw = std::max(0, (w - kGap) / 2);
    int h = 0;
    for (QWidget* t : tiles_)
      if (t) h = std::max(h, t->hasHeightForWidth() ? t->heightForWidth(cw) : t->sizeHint().height());
    return h;
  }
  QSize sizeHint() const override {
    int w = 0;
    for (QWidget* t : tiles_)
      if (t) w = std::max(w, t->sizeHint().width());
    // Twice the wider tile plus the gap, so that heightForWidth works back to exactly that tile
    // width.
    return {2 * w + kGap, heightForWidth(2 * w + kGap)};
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const int cw = std::max(0, (width() - kGap) / 2);
    if (tiles_[0]) tiles_[0]->setGeometry(0, 0, cw, height());
    // The second tile is placed from the right edge, so an odd pixel widens the gap and the pair
    // still ends flush: at width 331 the columns are 160 and the second starts at 171.
    if (tiles_[1]) tiles_[1]->setGeometry(width() - cw, 0, cw, height());
  }

 private:
  QWidget* tiles_[2];
};

}  // namespace

// The base class gets the finished content and options; only the label is kept here, for reading
// back and for accessibility.
WorkspaceTile::WorkspaceTile(const LuxColors& colors, const MenuRow& row, QWidget* parent)
    : LuxGlass(colors, tileContent(colors, row), tileOptions(colors, row), parent), label_(row.label) {
  setAccessibleName(row.label);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// ---- night-mode card -----------------------------------------------------------------------------

ThemeSwitch::ThemeSwitch(const LuxColors& colors, bool on, QWidget* parent)
    : QWidget(parent), colors_(colors), on_(on), from_(on ? 1 : 0) {
  setFixedSize(50, 29);
  setAttribute(Qt::WA_TranslucentBackground);
  // The switch is a picture of the state only. A press on it goes through to the card, which does
  // the toggling.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  move_ = new AnimDriver(this, kMoveMs, AnimDriver::Mode::Once);
  // Puts the driver at the end of its run, so the switch counts as settled before the first
  // toggle.
  move_->setValue(1);
}

void ThemeSwitch::setOn(bool on) {
  // Returning early on an unchanged value keeps a move in progress from starting again.
  if (on == on_) return;
  // Must be read before on_ changes, because knobPosition depends on it. A knob caught at 0.6 on
  // its way to on then slides back from 0.6; with the order reversed it would be measured against
  // the new target and jump.
  from_ = knobPosition();
  on_ = on;
  move_->start();
  update();
}

// Eases from the place where the last toggle caught the knob to the side of on_, 0 for off and 1
// for on. With from_ at 0.6, target 0 and an eased share of 0.5, the result is 0.6 - 0.3 = 0.3.
double ThemeSwitch::knobPosition() const {
  const double target = on_ ? 1 : 0;
  const double k = curves::apply(curves::easeOutCubic(), move_->value());
  return from_ + (target - from_) * k;
}

// Off puts the left edge at 4; on puts it at 26, so the knob ends at 46, 4 pixels short of the
// 50-pixel width. The top of 4.5 centres 20 pixels in a height of 29.
QRectF ThemeSwitch::knobBox() const {
  // Inside the 4-pixel padding the knob travels 50 − 8 − 20 = 22 pixels.
  return QRectF(4 + 22 * knobPosition(), 4.5, 20, 20);
}

void ThemeSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset keeps the whole 1-pixel border inside the widget. The track is then 28
  // high, so the radius comes out at 14 and the ends are full half circles.
  const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double r = std::min(20.0, track.height() / 2);
  p.setPen(QPen(colors_.border2(), 1));
  // The track follows the palette given at construction, not on_; setOn changes only the place of
  // the knob.
  if (colors_.isDark)
    p.setBrush(colors_.grad(track));
  else
    p.setBrush(colors_.surface2());
  p.drawRoundedRect(track, r, r);
  const QRectF knob = knobBox();
  paintBoxShadows(p, knob, 10, {BoxShadow{argb(0x33000000), QPointF(0, 1), 3, 0}});
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(knob);
}

namespace {

// A rounded square tinted with a colour, holding an icon.
class IconSquare : public QWidget {
 public:
  IconSquare(const QString& icon, double iconSize, const QColor& iconColour, const QColor& tint, double side,
             double radius)
      : icon_(icon), iconSize_(iconSize), iconColour_(iconColour), tint_(tint), radius_(radius) {
    setFixedSize(int(side), int(side));
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tint_);
    p.drawRoundedRect(QRectF(rect()), radius_, radius_);
    drawIcon(p, QRectF(rect()), icon_, iconColour_, iconSize_);
  }

 private:
  QString icon_;
  double iconSize_;
  QColor iconColour_;
  QColor tint_;
  double radius_;
};

QWidget* themeContent(const LuxColors& colors, bool dark, const QString& icon, const QString& subtitle) {
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(new IconSquare(icon, 21, colors.accentText(), withAlphaPct(colors.accent(), 14), 42, 13));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addStretch(1);
  texts->addWidget(colourLabel(QStringLiteral("নাইট মোড"), luxTextFont(14.5, 700), colors.text()));
  texts->addWidget(colourLabel(subtitle, luxTextFont(11.5), colors.textMuted()));
  texts->addStretch(1);
  row->addLayout(texts, 1);
  // ThemeCard looks this widget up by type among its children, so a second ThemeSwitch in the
  // content would make that lookup ambiguous.
  row->addWidget(new ThemeSwitch(colors, dark), 0, Qt::AlignVCenter);
  return box;
}

LuxGlassOptions themeOptions() {
  LuxGlassOptions o;
  o.padding = QMargins(14, 14, 14, 14);
  o.radius = 20;
  o.shadow = true;
  // Flips only the shared value. The knob moves through the listener in ThemeCard, so a change
  // made elsewhere in the app moves it in the same way.
  o.onTap = []() { ThemeNotifier::isDarkMode.set(!ThemeNotifier::isDarkMode.value()); };
  return o;
}

QString themeIcon(bool dark) { return dark ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"); }
QString themeSubtitle(bool dark) {
  return dark ? QStringLiteral("গাঢ় (রাতের) থিম চালু আছে") : QStringLiteral("দিনের (সাদা) থিম চালু আছে");
}

}  // namespace

// The switch is looked up after the base class has been built with the content, so the order of
// the initialisers matters. Icon and subtitle are fixed for the mode passed in; the listener moves
// the knob and leaves both as they are.
ThemeCard::ThemeCard(const LuxColors& colors, bool dark, QWidget* parent)
    : LuxGlass(colors, themeContent(colors, dark, themeIcon(dark), themeSubtitle(dark)), themeOptions(),
               parent),
      icon_(themeIcon(dark)),
      subtitle_(themeSubtitle(dark)),
      switch_(findChild<ThemeSwitch*>()) {
  // The knob follows the mode for as long as the page keeps this card.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& on) {
    if (switch_) switch_->setOn(on);
  });
  setAccessibleName(QStringLiteral("নাইট মোড"));
}

// ---- decorations ---------------------------------------------------------------------------------

MeshGlow::MeshGlow(const LuxColors& colors, bool fade, QWidget* parent)
    : PaintedWidget(parent), colors_(colors), fade_(fade) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  loop_ = driver(kPeriodMs, AnimDriver::Mode::Reverse);
  // A tick repaints the band only when the picture would visibly change.
  loop_->setRepaintOnTick(false);
  loop_->watch(this, [this]() { follow(); });
}

double MeshGlow::t() const { return loop_->value(); }

// Centres are given in a space from -1 to 1 on both axes and mapped to pixels, so they scale with
// the band. In a band of 400 × 330 the first glow starts at (80, 99) and reaches x = 140 at t = 1.
std::array<QPointF, 3> MeshGlow::glowsAt(double t) const {
  const double w = width(), h = height();
  const auto px = [w, h](double x, double y) { return QPointF((x + 1) * w / 2, (y + 1) * h / 2); };
  return {px(-0.6 + 0.3 * t, -0.4), px(0.8 - 0.2 * t, -0.6 + 0.3 * t), px(0.2, 0.9 - 0.3 * t)};
}

// Compares the glows with the picture on screen, not with the previous tick, so slow drift adds up
// until one centre has moved kStepPx. A negative shownT_ means there is no usable picture, and a
// repaint is asked for at once.
void MeshGlow::follow() {
  if (shownT_ < 0) return update();
  const auto now = glowsAt(loop_->peek()), shown = glowsAt(shownT_);
  for (size_t i = 0; i < now.size(); ++i)
    if (QLineF(now[i], shown[i]).length() >= kStepPx) return update();
}

void MeshGlow::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  // A band that is shown again while its loop is running keeps its phase instead of starting over.
  if (!loop_->isRunning()) loop_->start();
}

void MeshGlow::resizeEvent(QResizeEvent* e) {
  PaintedWidget::resizeEvent(e);
  // The old picture was drawn for another size. The negative mark makes the next paint render a
  // new one, even if only a part is repainted.
  shownT_ = -1;
}

void MeshGlow::paintEvent(QPaintEvent* e) {
  if (width() <= 0 || height() <= 0) return;
  // A part repainted for something above it keeps the picture on screen; only a whole repaint moves
  // the glows, or the band would show seams between older and newer parts.
  const bool whole = QRegion(rect()).subtracted(e->region()).isEmpty();
  // Measured in device pixels, so moving to a screen with another scale also renders again. If
  // only a part is being repainted then, the picture is redrawn at the old shownT_ and the glows
  // stay where they were.
  const QSize px = size() * devicePixelRatioF();
  if (whole || shownT_ < 0 || picture_.size() != px)
    renderPicture(whole || shownT_ < 0 ? this->t() : shownT_);
  // Widgets above the band (the avatar's turning ring) repaint parts of it often: they copy.
  QPainter p(this);
  p.drawImage(QPointF(0, 0), picture_);
}

// Records t first, because follow and later partial repaints measure against the moment this
// picture shows.
void MeshGlow::renderPicture(double t) {
  shownT_ = t;
  // Light themes get half the strength: the first glow has 60 percent alpha on dark and 30 on
  // light.
  const double s = colors_.isDark ? 1.0 : 0.5;
  const QList<QColor> g = colors_.gradColors();
  const QColor first = g.value(0, colors_.accent());
  struct Glow {
    QPointF centre;
    double radius;
    QColor colour;
  };
  const auto centres = glowsAt(t);
  const Glow glows[3] = {
      {centres[0], 0.9, withAlphaPct(first, 60 * s)},
      {centres[1], 0.8, withAlphaPct(g.value(2, first), 45 * s)},
      {centres[2], 0.9, withAlphaPct(colors_.teal(), 32 * s)},
  };
  QImage img(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(devicePixelRatioF());
  img.fill(Qt::transparent);
  {
    // The inner block ends the painter before img is moved into picture_; an image must not be
    // moved away while it is still being painted on.
    QPainter p(&img);
    const double w = width(), h = height(), side = std::min(w, h);
    for (const Glow& gl : glows) {
      // Radii are shares of the shorter side, so a wide band does not blow the glows up: 0.9 of a
      // 330-pixel height is 297 pixels.
      QRadialGradient rg(gl.centre, gl.radius * side);
      // The outer stop has the same colour with zero alpha, so the glow fades out without shifting
      // its hue.
      QColor clear = gl.colour;
      clear.setAlpha(0);
      rg.setColorAt(0, gl.colour);
      rg.setColorAt(1, clear);
      p.fillRect(QRectF(0, 0, w, h), rg);
    }
    if (fade_) {
      QLinearGradient mask(0, 0, 0, h);
      mask.setColorAt(0, Qt::black);
      mask.setColorAt(0.35, Qt::black);
      mask.setColorAt(1, Qt::transparent);
      // Keeps what is already painted, scaled by the alpha of the mask, so it has to come after
      // the glows. In a band 330 high they stay at full strength down to about 115 pixels and
      // vanish at the bottom edge. Done on the widget itself, this mode would also erase what lies
      // behind the band.
      p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      p.fillRect(QRectF(0, 0, w, h), mask);
    }
  }
  picture_ = std::move(img);
}

FloatBadge::FloatBadge(QWidget* child, int delayMs, QWidget* parent) : PaintedWidget(parent), child_(child) {
  setAttribute(Qt::WA_TranslucentBackground);
  loop_ = driver(kPeriodMs, AnimDriver::Mode::Reverse);
  if (child_) {
    child_->setParent(this);
    // The child is painted turned by this wrapper; it is never shown as itself.
    child_->hide();
  }
  // The size is taken once from the child, so a child that grows later does not enlarge the badge.
  const QSize s = sizeHint();
  setFixedSize(s);
  // The returned task is dropped on purpose here; the coroutine carries on by itself until the
  // delay has passed.
  startAfter(delayMs);
}

QCoro::Task<> FloatBadge::startAfter(int delayMs) {
  // The guard is made before the wait because the badge may be destroyed during it. Without the
  // check after the delay, loop_ would be read from a dead object. Negative delays count as 0.
  const PageGuard guard(this);
  co_await Clock::delay(std::max(0, delayMs));
  if (!guard) co_return;
  loop_->start();
}

bool FloatBadge::isMoving() const { return loop_->isRunning(); }

double FloatBadge::eased() const { return curves::apply(curves::easeInOut(), loop_->value()); }

QSize FloatBadge::sizeHint() const {
  // Takes the larger of the child's hint and its current size, capped at 4096 a side. The kRoom
  // margin on all four sides leaves space for the lift and the turn, which would otherwise be
  // clipped.
  const QSize c =
      child_ ? child_->sizeHint().expandedTo(child_->size()).boundedTo(QSize(4096, 4096)) : QSize();
  return c + QSize(2 * kRoom, 2 * kRoom);
}

void FloatBadge::paintEvent(QPaintEvent*) {
  if (!child_) return;
  // Undoes the margin added in sizeHint, giving the size the child is rendered at.
  const QSize cs = size() - QSize(2 * kRoom, 2 * kRoom);
  if (child_->size() != cs) child_->resize(cs);
  const qreal dpr = devicePixelRatioF();
  QImage img(cs * dpr, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::transparent);
  // DrawChildren alone leaves out the window background, so the image stays transparent around the
  // child.
  child_->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  // A positive lift moves the picture up. Moving the origin to the centre before rotating makes
  // the child turn about its own middle, which is why it is then drawn from minus half its size.
  const QPointF centre(width() / 2.0, height() / 2.0 - lift());
  p.translate(centre);
  p.rotate(angle());
  p.drawImage(QPointF(-cs.width() / 2.0, -cs.height() / 2.0), img);
}

// ---- blocks --------------------------------------------------------------------------------------

namespace profile_blocks {

QWidget* topActions(const LuxColors& colors, const QList<QWidget*>& actions) {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(20, 8, 20, 0);
  row->setSpacing(8);
  row->addWidget(luxSerifLabel(QStringLiteral("প্রোফাইল"), colors.text(), 22, {.weight = 800}));
  row->addStretch(1);
  // Null entries are skipped, so a caller can pass an optional action without filtering the list
  // first.
  for (QWidget* a : actions)
    if (a) row->addWidget(a, 0, Qt::AlignVCenter);
  return bar;
}

ThemeCard* themeCard(const LuxColors& colors, bool dark) { return new ThemeCard(colors, dark); }

// An absent title leaves out both the heading and its spacing, which workspace relies on for the
// rows it adds under its tiles.
QWidget* menuGroup(const LuxColors& colors, const std::optional<QString>& title, const QList<MenuRow>& rows) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  if (title) {
    col->addWidget(luxSerifLabel(*title, colors.text(), 17));
    col->addSpacing(10);
  }
  auto* list = new QWidget;
  auto* lines = new QVBoxLayout(list);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(0);
  const QColor hair = colors.isDark ? withAlphaPct(Qt::white, 8) : withAlphaPct(argb(0xFF141228), 8);
  for (qsizetype i = 0; i < rows.size(); ++i) {
    // Lines go between rows only, so three rows get two. The indent of 64 is where the row labels
    // start: 14 margin, 36 icon square, 14 gap.
    if (i > 0) lines->addWidget(new Hairline(hair, 64));
    lines->addWidget(new MenuRowItem(colors, rows[i], menuRowColour(int(i)), i == 0, i == rows.size() - 1));
  }
  LuxGlassOptions o;
  o.radius = kCardRadius;
  o.shadow = true;
  col->addWidget(new LuxGlass(colors, list, o));
  return box;
}

QWidget* sectionHead(const LuxColors& colors, const QString& title, const QString& action,
                     std::function<void()> onTap) {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // The title takes the spare width, which pushes the action to the right edge.
  row->addWidget(luxSerifLabel(title, colors.text(), 19), 1);
  // The action: padding 4, ripple radius 8.
  class ActionText : public LuxInk {
   public:
    ActionText(const LuxColors& c, const QString& text, std::function<void()> tap)
        : text_(text), colour_(c.accentText()), ink_(c.accentText()) {
      setTap(std::move(tap));
      setAccessibleName(text);
      // Sized from the same font that paintEvent uses, rounded up so the text is not cut. The
      // extra 8 pixels are the 4 of padding on both sides that the painting takes off again.
      const QFontMetricsF fm(font13());
      setFixedSize(int(std::ceil(fm.horizontalAdvance(text_) + 8)), int(std::ceil(fm.height() + 8)));
    }

   protected:
    static QFont font13() { return luxTextFont(13, 700); }
    QPainterPath inkShape() const override {
      QPainterPath p;
      p.addRoundedRect(QRectF(rect()), 8, 8);
      return p;
    }
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      paintInk(p, ink_);
      p.setFont(font13());
      p.setPen(colour_);
      p.drawText(QRectF(rect()).adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextSingleLine, text_);
    }

   private:
    QString text_;
    QColor colour_;
    QColor ink_;
  };
  row->addWidget(new ActionText(colors, action, std::move(onTap)), 0, Qt::AlignVCenter);
  return bar;
}

QWidget* workspace(const LuxColors& colors, const QString& title, const QList<MenuRow>& rows) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(luxSerifLabel(title, colors.text(), 19));
  col->addSpacing(12);
  // The first four rows become tiles in pairs and the rest go into a menu group. Five rows give
  // two pairs and a group of one; three give a pair and a single tile with an empty place beside
  // it.
  const qsizetype tiles = std::min<qsizetype>(4, rows.size());
  for (qsizetype i = 0; i < tiles; i += 2) {
    if (i > 0) col->addSpacing(10);
    col->addWidget(new TilePair(new WorkspaceTile(colors, rows[i]),
                                i + 1 < tiles ? new WorkspaceTile(colors, rows[i + 1]) : nullptr));
  }
  if (rows.size() > 4) {
    col->addSpacing(10);
    // The group numbers its rows from 0 again, so the fifth row gets the first menu colour.
    col->addWidget(menuGroup(colors, std::nullopt, rows.mid(4)));
  }
  return box;
}

// An empty version drops the letter v along with the number, leaving the name and the support
// address.
QString versionLine(const QString& version) {
  const QString mail = QString::fromUtf8(BuildSettings::supportEmail);
  if (version.isEmpty()) return QStringLiteral("ভেলুমান · ") + mail;
  return QStringLiteral("ভেলুমান v") + version + QStringLiteral(" · ") + mail;
}

QLabel* versionText(const LuxColors& colors, const QString& version) {
  auto* l = colourLabel(versionLine(version), luxTextFont(11), colors.textMuted());
  l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  l->setContentsMargins(0, 18, 0, 0);
  return l;
}

// Prefers the navigator around from and falls back to the root one. The result is whatever the
// pushed page's navigator returns once the push completes.
QCoro::Task<QVariant> push(QWidget* from, QWidget* page) {
  Navigator* nav = Navigator::of(from);
  if (!nav) nav = Navigator::root();
  if (!nav) {
    // With no navigator to hand the page to, it is deleted here and the result is an empty
    // QVariant. Callers must not touch the page after calling this.
    delete page;
    co_return QVariant();
  }
  co_return co_await nav->push(page);
}

MeshGlow* mesh(const LuxColors& colors) {
  auto* band = new MeshGlow(colors, true);
  // The height is fixed and only the width follows the page, so the fade covers the same stretch
  // at any width.
  band->setFixedHeight(330);
  band->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return band;
}

}  // namespace profile_blocks
