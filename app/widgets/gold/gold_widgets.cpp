/*
 * Builds and paints the gold kit's panels, headings, figures, chips, notes and bars. Colours come
 * from Lux::now() at paint time, so a new look needs a repaint, plus a sync of the caster where a
 * widget has shadows. Size hints and paints repeat the same paddings as plain numbers, so a change
 * to one must be made in the other. Moving values are read from a LuxTween during paint. A panel
 * is filled straight until a picture of its face has been drawn in idle turns, and from then on
 * the picture is copied.
 */
#include "gold_widgets.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "charts.h"
#include "core/ui/box_paint.h"
#include "core/bn_text.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/idle_slices.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "format.h"
#include "kit_metrics.h"
#include "gold_shadow.h"
#include "gold_tween.h"
#include "widgets/icons/category_icons.h"

namespace crm_lux {

namespace {

// A box with a 1-pixel rim: the fill inside and the rim drawn on the inner half of the edge.
void rimmedBox(QPainter& p, const QRectF& r, double radius, const QBrush& fill, const QColor& rim) {
  p.fillPath(clampedBoxOutline(r, radius), fill);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(rim, 1));
  // A pen is centred on its path, so half a pixel inward keeps the whole 1-pixel line inside the
  // box; the radius shrinks by the same half to stay parallel to the edge.
  p.drawPath(clampedBoxOutline(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
}

// Painted text in a palette role, read at paint time so it follows the look.
class RoleText : public QWidget {
 public:
  RoleText(const QString& text, const QFont& font, double lineHeight, int maxLines,
           QColor (Lux::*role)() const, QWidget* parent = nullptr)
      : QWidget(parent), text_(text, font, lineHeight, maxLines), role_(role) {
    // The width hint is ignored, so a long text cannot widen its row; it wraps or is cut in
    // whatever width it gets.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  QSize sizeHint() const override { return {up(text_.naturalWidth()), up(text_.lineBox())}; }
  QSize minimumSizeHint() const override { return {0, up(text_.lineBox())}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return up(text_.sizeFor(w).height()); }
  const LuxText& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The role is a pointer to a palette method, called on the current look at each paint.
    text_.paint(p, {0, 0}, width(), (Lux::now().*role_)());
  }

 private:
  LuxText text_;
  QColor (Lux::*role_)() const;
};

// The icon disc and the label of a figure tile.
class StatHeader : public QWidget {
 public:
  StatHeader(const QString& label, const QString& icon, const QColor& color, QWidget* parent = nullptr)
      : QWidget(parent), label_(label, luxFont(10.4, 600), 1.25, 2), icon_(icon), color_(color) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {120, heightFor(120)}; }
  // 34 is the 26-pixel disc and 8 of space. The height is that of a 120-pixel tile, since at 34 no
  // width is left for the label.
  QSize minimumSizeHint() const override { return {34, heightFor(120)}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return heightFor(w); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Lux lux = Lux::now();
    const QColor c = orGold(color_, lux);
    const double rowH = heightFor(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The row is never lower than 26, so the disc always fits and is centred beside a taller
    // label.
    const QRectF disc(0, (rowH - 26) / 2, 26, 26);
    QRadialGradient g(disc.center(), 13);
    g.setColorAt(0, withAlphaPct(c, 35));
    g.setColorAt(1, withAlphaPct(c, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(disc);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlphaPct(c, 50), 1));
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    if (!icon_.isEmpty()) drawIcon(p, disc, icon_, c, 14);
    const double w = std::max(0.0, width() - 34.0);
    const double h = label_.sizeFor(w).height();
    label_.paint(p, {34, (rowH - h) / 2}, w, lux.muted());
  }

 private:
  // A tile 120 wide leaves 86 for the label; a label lower than the disc still gets the disc's 26.
  int heightFor(int w) const { return std::max(26, up(label_.sizeFor(std::max(0, w - 34)).height())); }

  LuxText label_;
  QString icon_;
  QColor color_;
};

}  // namespace

// ---- LuxPanel ----

LuxPanel::LuxPanel(QWidget* child, QMargins padding, const QColor& color, std::function<void()> onTap,
                   double radius, bool glow, QMargins margin, QWidget* parent)
    : LuxTapWidget(parent),
      child_(child),
      color_(color),
      radius_(std::max(0.0, radius)),
      glow_(glow),
      margin_(margin),
      shadow_(nullptr),
      faceAhead_(new IdleSlices(this, [this]() { return drawFaceAhead(); })) {
  auto* lay = new QVBoxLayout(this);
  // From outside in: the margin left free around the box, 1 pixel of rim, then the padding. A
  // padding of 12 without a margin puts the child 13 pixels in.
  lay->setContentsMargins(margin + QMargins(1, 1, 1, 1) + padding);
  lay->setSpacing(0);
  if (child_) lay->addWidget(child_);
  // A panel plays both parts: it paints the shadows of casters inside it, and its own shadows are
  // painted by the host above.
  LuxShadowCaster::makeHost(this);
  // Made in the body, when the members its function reads through `this` are set.
  shadow_ = new LuxShadowCaster(
      this, [this]() { return shadows(); }, QMarginsF(margin_), radius_);
  shadow_->setOpaqueInside(true);  // the fill inside the rim is opaque in both looks
  if (onTap) setOnTap(std::move(onTap));
}

QColor LuxPanel::color() const { return orGold(color_, Lux::now()); }

void LuxPanel::setColor(const QColor& color) {
  color_ = color;
  // The glow takes the panel's colour, so the caster has to hear of it too. The kept face needs no
  // clearing: faceFits compares the rim colour and turns it down.
  themeChanged();
}

BoxShadows LuxPanel::shadows() const {
  const Lux lux = Lux::now();
  BoxShadows out;
  out.push_back(
      {lux.isDark ? withAlphaPct(Qt::black, 45) : withAlphaPct(argb(0xFF8C6D2C), 10), {0, 8}, 18, 0});
  // The list has two entries only in the dark look with glow, so its length can change with the
  // look; whoever changes the look must call sync().
  if (glow_ && lux.isDark) out.push_back({withAlphaPct(color(), 18), {0, 0}, 28, -4});
  return out;
}

void LuxPanel::setKeepsPicture(bool on) { shadow_->setKeepsPicture(on); }

void LuxPanel::themeChanged() {
  // sync() sees to the shadows around the box, which the host paints; update() repaints the panel
  // itself.
  shadow_->sync();
  update();
}

namespace {

// A gradient over the unit square of `box` (QGradient::ObjectMode) as a brush for any shape: a
// shape filled in ObjectMode spreads it over its own bounds.
QBrush spreadOver(QLinearGradient g, const QRectF& box) {
  g.setCoordinateMode(QGradient::LogicalMode);
  QBrush brush(g);
  // Maps the unit square onto the box: for a box 200 by 100 at (10, 20), the gradient's point (1,
  // 0.5) lands at (210, 70).
  brush.setTransform(QTransform(box.width(), 0, 0, box.height(), box.x(), box.y()));
  return brush;
}

// The rows the painter's clip shows, out to whole device pixels, when they lie between the corners
// of a box of this size at the origin and its sides fall on whole device pixels; else empty.
QRectF straightRows(const QPainter& p, QSizeF size, double radius) {
  // Without a clip there is no band to speak of, and the caller falls back to the rounded outline.
  if (!p.hasClipping()) return {};
  const QTransform d = p.deviceTransform();
  // Under a turn or a shear, rows of the box are no longer rows of the device.
  if (d.type() > QTransform::TxScale) return {};
  // The outer and inner edges of the rim on both sides. At a scale of 1.5 the inner edge at 1
  // falls on 1.5, so the rounded outline is used; at 2 it falls on 2 and the rows will do.
  for (const double x : {0.0, 1.0, size.width() - 1, size.width()})
    if (const double at = d.map(QPointF(x, 0)).x(); std::abs(at - std::round(at)) > 1e-6) return {};
  const QRectF clip = p.clipBoundingRect();
  const QRectF dev = d.mapRect(QRectF(0, clip.top(), size.width(), clip.height()));
  // The small tolerance absorbs rounding in the transform: an edge at 9.9999999 counts as 10 and
  // does not pull in another row.
  const double top = std::floor(dev.top() + 1e-6);
  const QRectF rows =
      d.inverted().mapRect(QRectF(dev.left(), top, dev.width(), std::ceil(dev.bottom() - 1e-6) - top));
  // Clamped to half the shorter side, plus 1 for the rim. With radius 18 and height 400, only rows
  // between 19 and 381 count as straight.
  const double corner = std::clamp(radius, 0.0, std::min(size.width(), size.height()) / 2) + 1;
  if (rows.height() <= 0 || rows.top() < corner || rows.bottom() > size.height() - corner) return {};
  return rows;
}

}  // namespace

// The rim and the fill of the box with its top-left at the origin. Where the painter's clip lies
// between the corners (a band of a tall panel) they are two rectangles in the same gradients, the
// same pixels: the rounded outline under a band's clip is rasterised over the whole device again.
void LuxPanel::paintBox(QPainter& p, QSizeF size, const QColor& rim, const Lux& lux) const {
  const QRectF box(QPointF(0, 0), size);
  const QRectF inner = box.adjusted(1, 1, -1, -1);
  if (const QRectF rows = straightRows(p, size, radius_); !rows.isEmpty()) {
    // The rim colour goes over the full width and the fill over all but a pixel at each side. Both
    // gradients are spread over the whole box, not over the rows, so neighbouring bands join
    // without a seam.
    p.fillRect(rows, spreadOver(lux.edgeGrad(rim), box));
    p.fillRect(rows.adjusted(1, 0, -1, 0), spreadOver(lux.panelGrad(), inner));
    return;
  }
  // The rim is not stroked: the whole box is filled with its gradient and the fill then covers all
  // but the outer pixel.
  p.fillPath(clampedBoxOutline(box, radius_), lux.edgeGrad(rim));
  p.fillPath(clampedBoxOutline(inner, radius_ - 1), lux.panelGrad());
}

bool LuxPanel::faceFits(const QImage& face, QRgb rim, bool dark) const {
  // Everything the picture depends on: size in device pixels, pixel ratio, rim colour and look. A
  // box of 200 by 100 at a ratio of 2 needs a face of 400 by 200. Anything new that paintBox reads
  // must be compared here, or an outdated face would go on being shown.
  return !face.isNull() && face.size() == boxRect().size() * devicePixelRatioF() &&
         face.devicePixelRatio() == devicePixelRatioF() && rim == color().rgba() && dark == Lux::now().isDark;
}

bool LuxPanel::hasFace() const { return faceFits(face_, faceColor_, faceDark_); }

bool LuxPanel::drawFaceAhead() {
  const Lux lux = Lux::now();
  const QSize size = boxRect().size();
  // Nothing to draw, or nothing worth keeping: a half-drawn face is dropped and false says that no
  // more turns are needed.
  if (!isVisible() || size.isEmpty() || size.height() > kFaceUpTo || hasFace()) {
    nextFace_ = QImage();
    return false;
  }
  const qreal dpr = devicePixelRatioF();
  const QColor rim = color();
  // If the size, colour or look changed between turns, the drawing starts over at the first line,
  // so one face never mixes bands of two looks.
  if (!faceFits(nextFace_, nextColor_, nextDark_)) {
    nextFace_ = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
    nextFace_.setDevicePixelRatio(dpr);
    nextColor_ = rim.rgba();
    nextDark_ = lux.isDark;
    nextLine_ = 0;
  }
  // A few bands a turn: each short enough that Qt keeps it off its paint threads.
  const int lines = std::min(kFaceLinesPerTurn, nextFace_.height() - nextLine_);
  QPainter f(&nextFace_);
  f.setRenderHint(QPainter::Antialiasing);
  const QRectF band(0, nextLine_ / dpr, size.width(), lines / dpr);
  // A new QImage holds undefined pixels. The band is overwritten with transparency first, so that
  // the smooth corners blend with nothing and stay see-through outside the curve.
  f.setCompositionMode(QPainter::CompositionMode_Source);
  f.fillRect(band, Qt::transparent);
  f.setCompositionMode(QPainter::CompositionMode_SourceOver);
  paintInBands(
      f, band, [&](QPainter& q) { paintBox(q, size, rim, lux); }, 64);
  // The painter must let go of the image before it is handed over below.
  f.end();
  nextLine_ += lines;
  if (nextLine_ < nextFace_.height()) return true;
  // Handed over only when the last line is done, so a paint never meets a partial face. No repaint
  // is asked for: the straight painting already shows the same box.
  face_ = std::exchange(nextFace_, QImage());
  faceColor_ = nextColor_;
  faceDark_ = nextDark_;
  return false;
}

void LuxPanel::paintEvent(QPaintEvent* e) {
  const Lux lux = Lux::now();
  const QRectF outer = boxRect();
  if (outer.width() <= 0 || outer.height() <= 0) return;
  const QColor rim = color();
  QPainter p(this);
  if (hasFace()) {
    // Only the exposed part is copied, which makes repaints caused by something under or above the
    // panel cheap.
    paintInBands(
        p, QRectF(e->rect()) & outer, [&](QPainter& q) { q.drawImage(outer.topLeft(), face_); }, 64);
  } else {
    // No face for this size and look yet (a key that filters the rows, a new look): the part to
    // repaint is filled straight, and the face is drawn between frames. A panel of a long list
    // keeps none (it would be the whole column).
    face_ = QImage();
    // Each paint without a face may call this again: drawFaceAhead goes on from nextLine_ as long
    // as the begun picture still fits.
    if (outer.height() <= kFaceUpTo) faceAhead_->start();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(e->rect());
    // In bands too short for Qt to share them out to its paint threads (waking them costs more).
    paintInBands(
        p, QRectF(e->rect()) & outer,
        [&](QPainter& q) {
          // paintBox wants the box at the origin, while this one starts at the panel's margin.
          q.translate(outer.topLeft());
          paintBox(q, outer.size(), rim, lux);
        },
        64);
    p.restore();
  }
  const QPainterPath inner = clampedBoxOutline(outer.adjusted(1, 1, -1, -1), radius_ - 1);
  // Shadows of the controls inside spill over the panel's fill, under the controls themselves.
  if (LuxShadowCaster::hostsAny(this)) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Clipped to the fill's outline, so shadows of the controls leave the rim and the rounded
    // corners alone.
    p.setClipPath(inner);
    LuxShadowCaster::paintShadows(p, this, e->rect());
    p.restore();
  }
  // Last of all, so hover and press tint the fill and the shadows alike.
  paintInk(p, inner);
}

// ---- LuxTitle ----

LuxTitle::LuxTitle(const QString& label, const QString& desc, QWidget* trailing, const QColor& color,
                   QWidget* parent)
    : PaintedWidget(parent),
      label_(label, luxFont(14, 800), 1.3),
      desc_(desc, luxFont(10.8, 400), 1.45),
      trailing_(trailing),
      color_(color) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Taken over as a child; it is placed by hand in resizeEvent, as there is no layout here.
  if (trailing_) trailing_->setParent(this);
}

void LuxTitle::setDesc(const QString& desc) {
  if (desc == desc_.text()) return;
  desc_.setText(desc);
  updateGeometry();
  update();
}

LuxTitle::Geometry LuxTitle::geometryFor(double w) const {
  Geometry g;
  // The one place that measures the heading: height, the trailing widget's position and the paint
  // all come from here, so they agree. At width 300 without a trailing widget, a label 100 wide
  // puts the rule at 126 with a length of 174.
  const QSize ts = trailing_ ? trailing_->sizeHint().expandedTo(trailing_->minimumSizeHint()) : QSize();
  const double trailW = trailing_ ? 8 + ts.width() : 0;
  // Off the width go the 7-pixel diamond, 9 of space after it, 10 before the rule and the trailing
  // widget with its 8.
  const double free = std::max(0.0, w - 7 - 9 - 10 - trailW);
  // The label shrinks (wrapping) before the rule goes below a short stub.
  const double labelMax = std::max(0.0, free - 24);
  const QSizeF ls = label_.sizeFor(labelMax);
  g.labelW = ls.width();
  // Without a trailing widget its size is QSize(), whose height is -1; the 7 of the diamond keeps
  // the row from going lower.
  g.rowH = std::max({ls.height(), double(ts.height()), 7.0});
  g.ruleX = 16 + g.labelW + 10;
  g.ruleW = std::max(0.0, w - g.ruleX - trailW);
  if (trailing_) g.trailing = QRectF(w - ts.width(), (g.rowH - ts.height()) / 2, ts.width(), ts.height());
  g.height = g.rowH;
  if (!desc_.text().isEmpty()) {
    g.descY = g.rowH + 5;
    g.height = g.descY + desc_.sizeFor(std::max(0.0, w - 16)).height();
  }
  // Room below the heading, part of the widget so that the page need not add spacing.
  g.height += 12;
  return g;
}

QSize LuxTitle::sizeHint() const {
  // Asks for the label on one line and a rule 40 long after it.
  const int w = std::max(200, up(16 + label_.naturalWidth() + 10 + 40));
  return {w, heightForWidth(w)};
}

// The height is worked out for 400: at the minimum width of 60 the wrapped texts would demand a
// very tall heading.
QSize LuxTitle::minimumSizeHint() const { return {60, heightForWidth(400)}; }

int LuxTitle::heightForWidth(int w) const { return up(geometryFor(w).height); }

void LuxTitle::resizeEvent(QResizeEvent*) {
  if (trailing_) trailing_->setGeometry(geometryFor(width()).trailing.toAlignedRect());
}

void LuxTitle::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const QColor c = orGold(color_, lux);
  const Geometry g = geometryFor(width());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The diamond: a 7-pixel square shaded left to right, turned a quarter of a right angle twice.
  p.save();
  p.translate(3.5, g.rowH / 2);
  p.rotate(45);
  // Set in the turned coordinates, so the square's left to right runs from upper left to lower
  // right on screen.
  QLinearGradient dg(-3.5, 0, 3.5, 0);
  dg.setColorAt(0, c);
  dg.setColorAt(1, withAlphaPct(c, 50));
  p.fillRect(QRectF(-3.5, -3.5, 7, 7), dg);
  p.restore();
  // The label is laid out half a pixel wider than it measured, so that rounding cannot wrap it.
  // Height and paint must use the same width to share the same lines.
  const double labelH = label_.sizeFor(g.labelW + 0.5).height();
  label_.paint(p, {16, (g.rowH - labelH) / 2}, g.labelW + 0.5, color_.isValid() ? color_ : lux.goldText());
  if (g.ruleW > 0) {
    // Rounded down to a whole pixel so the 1-pixel rule stays sharp: a row 19 high puts it at 9.
    const QRectF rule(g.ruleX, std::floor(g.rowH / 2), g.ruleW, 1);
    QLinearGradient rg(rule.topLeft(), rule.topRight());
    rg.setColorAt(0, withAlphaPct(c, 55));
    rg.setColorAt(1, withAlphaPct(c, 0));
    p.fillRect(rule, rg);
  }
  if (!desc_.text().isEmpty()) desc_.paint(p, {16, g.descY}, std::max(0.0, width() - 16.0), lux.muted());
}

// ---- LuxCount ----

LuxCount::LuxCount(double value, LuxFormatter formatter, const LuxTextStyle& style, qint64 durationMs,
                   QWidget* parent)
    : PaintedWidget(parent),
      formatter_(formatter ? std::move(formatter) : LuxFormatter([](double v) { return lxFmt(v); })),
      style_(style),
      tween_(new LuxTween(this, std::max<qint64>(1, durationMs), curves::easeOutCubic(),
                          std::isfinite(value) ? value : 0.0)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LuxCount::setValue(double value) {
  // As in the constructor, a value that is not finite becomes 0; otherwise the tween would pass it
  // on to every later step.
  tween_->setTarget(std::isfinite(value) ? value : 0.0);
  updateGeometry();
}

double LuxCount::value() const { return tween_->target(); }

double LuxCount::shown() const { return tween_->value(); }

QString LuxCount::text() const { return formatter_(shown()); }

void LuxCount::setScaleDown(bool on) {
  scaleDown_ = on;
  updateGeometry();
  update();
}

void LuxCount::setLetterSpacing(double px) {
  letterSpacing_ = px;
  updateGeometry();
  update();
}

QFont LuxCount::font() const {
  QFont f = style_.font();
  if (letterSpacing_ != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing_);
  return f;
}

QSize LuxCount::sizeHint() const {
  // Measures the target, not the figure now shown, so the layout stays still while the number
  // runs.
  const auto t = luxTextFor(formatter_(value()), font(), style_.height);
  return {up(t->naturalWidth()) + 1, up(t->lineBox())};
}

QSize LuxCount::minimumSizeHint() const {
  const QSize s = sizeHint();
  // When it may scale down, the layout can squeeze it to nothing in width; the paint shrinks the
  // figure to fit.
  return scaleDown_ ? QSize(0, s.height()) : s;
}

void LuxCount::paintEvent(QPaintEvent*) {
  const auto text = luxTextFor(this->text(), font(), style_.height, 1);
  const LuxText& t = *text;
  const double natural = t.naturalWidth();
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor color = style_.color.isValid() ? style_.color : Lux::now().ink();
  const double box = t.lineBox();
  if (scaleDown_ && natural > width() && natural > 0) {
    const double s = width() / natural;
    // The shift comes before the scale, so it counts in the widget's pixels. A figure 100 wide in
    // 80 is drawn at 0.8; a line box of 30 becomes 24 and moves down 3 in a height of 30.
    p.translate(0, (height() - box * s) / 2);
    p.scale(s, s);
    t.paint(p, {0, 0}, natural + 1, color);
    return;
  }
  // At least the natural width is given, so a narrow widget clips the figure at its edge and never
  // replaces digits with an ellipsis.
  t.paint(p, {0, (height() - box) / 2}, std::max<double>(width(), natural + 1), color);
}

// ---- LuxDelta ----

LuxDelta::Look LuxDelta::lookOf(double value, double previous, bool inverse) {
  // A figure that is not a number has no change to show.
  if (!std::isfinite(value)) return {QStringLiteral("—"), Tone::Muted};
  // A percentage needs a positive base. With zero, a negative or no number before, the last line
  // answers instead: new for a positive value, a dash otherwise.
  if (std::isfinite(previous) && previous > 0) {
    const double p = (value - previous) / previous * 100;
    // 1004 against 1000 is 0.4 percent and counts as the same.
    if (p == 0 || std::abs(p) < 0.5) return {QStringLiteral("＝ একই"), Tone::Muted};
    const QString arrow = p > 0 ? QStringLiteral("▲") : QStringLiteral("▼");
    // 80 against 100 is a fall of 20: bad for a figure that should grow, good with `inverse`, for
    // one that should shrink. The arrow keeps pointing down in both cases.
    const bool good = (p > 0) != inverse;
    // The arrow carries the sign, so the number is shown without one. Changes under half a percent
    // have returned above, so rounding never yields 0 here.
    return {arrow + u' ' + toBn(qint64(std::round(std::abs(p)))) + u'%', good ? Tone::Good : Tone::Bad};
  }
  return {value > 0 ? QStringLiteral("নতুন") : QStringLiteral("—"), Tone::Muted};
}

QColor LuxDelta::colorOf(Tone tone, const Lux& lux) {
  switch (tone) {
    case Tone::Good:
      return lux.green();
    case Tone::Bad:
      return lux.red();
    case Tone::Muted:
      break;
  }
  return lux.muted();
}

LuxDelta::LuxDelta(double value, double previous, bool inverse, QWidget* parent)
    : PaintedWidget(parent), look_(lookOf(value, previous, inverse)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont LuxDelta::font() const { return luxFont(10, 800); }

QString LuxDelta::shownText() const {
  // The full-width equals sign lives in East Asian fonts; where none is installed an ordinary
  // equals sign stands in rather than an empty box.
  static const bool hasWideEquals = []() {
    // Searched once, at the first call; fonts added while the program runs do not change the
    // answer.
    for (auto ws : {QFontDatabase::Japanese, QFontDatabase::SimplifiedChinese,
                    QFontDatabase::TraditionalChinese, QFontDatabase::Korean})
      for (const QString& family : QFontDatabase::families(ws))
        if (QFontMetricsF(QFont(family)).inFontUcs4(0xFF1D)) return true;
    return false;
  }();
  if (hasWideEquals) return look_.text;
  return QString(look_.text).replace(QChar(0xFF1D), u'=');
}

QSize LuxDelta::sizeHint() const {
  const QFontMetricsF fm(font());
  // Inner space 7 × 2 inside a 1-pixel rim.
  return {up(fm.horizontalAdvance(shownText()) + 16), up(lineOf(font()) + 6)};
}

void LuxDelta::paintEvent(QPaintEvent*) {
  const QColor c = colorOf(look_.tone, Lux::now());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r(0, 0, width(), height());
  rimmedBox(p, r, 20, withAlphaPct(c, 13), withAlphaPct(c, 35));
  // The text starts at 8 and 3, half of the 16 and 6 that sizeHint adds.
  luxDrawLine(p, shownText(), font(), c, {8, 3}, width() - 16, 0, Qt::AlignHCenter);
}

// ---- LuxStat ----

LuxStat::Parts LuxStat::build(const QString& label, double value, LuxFormatter formatter, const QColor& color,
                              const QString& icon, std::optional<double> previous,
                              std::optional<QString> note, const QList<double>& trend, bool inverse) {
  // Static, and run before the object exists: the base class needs the finished panel in its
  // constructor, so the widgets are made first and passed on by the delegating constructor.
  Parts parts;
  QWidget* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(new StatHeader(label, icon, color));
  // Takes up spare height, so in a row of equally tall tiles the labels line up at the top and the
  // figures at the bottom.
  col->addStretch(1);
  // The figure follows the look: its colour is left to the palette's ink.
  parts.count = new LuxCount(value, std::move(formatter), LuxTextStyle{22, 900, 0, QColor()});
  parts.count->setLetterSpacing(0.2);
  parts.count->setScaleDown(true);
  col->addWidget(parts.count);
  col->addSpacing(4);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Only an absent value hides the change; a previous value of 0 still gives a label.
  if (previous) {
    parts.delta = new LuxDelta(value, *previous, inverse);
    row->addWidget(parts.delta, 0, Qt::AlignVCenter);
  }
  // A note wins over the trend, as the row has room for one of them. A trend needs two points to
  // make a line.
  if (note) {
    if (previous) row->addSpacing(6);
    parts.note = new RoleText(*note, luxFont(9.8), 0, 1, &Lux::muted);
    row->addWidget(parts.note, 1, Qt::AlignVCenter);
  } else if (trend.size() >= 2) {
    row->addSpacing(8);
    parts.spark = new LuxSpark(trend, color);
    parts.spark->setFixedHeight(18);
    parts.spark->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(parts.spark, 1, Qt::AlignVCenter);
  } else {
    row->addStretch(1);
  }
  col->addLayout(row);
  // The body becomes the panel's child here. The tile has no tap, no glow and no margin of its
  // own.
  parts.panel = new LuxPanel(body, QMargins(12, 11, 12, 10), color, {}, 18, false, QMargins());
  return parts;
}

LuxStat::LuxStat(const QString& label, double value, LuxFormatter formatter, const QColor& color,
                 const QString& icon, std::optional<double> previous, std::optional<QString> note,
                 const QList<double>& trend, bool inverse, int index, QWidget* parent)
    : LuxStat(build(label, value, std::move(formatter), color, icon, previous, note, trend, inverse), index,
              parent) {}

// Keeps only pointers to the parts; the widgets themselves belong to the tree under the panel.
LuxStat::LuxStat(const Parts& parts, int index, QWidget* parent)
    : LuxReveal(parts.panel, index, parent),
      panel_(parts.panel),
      count_(parts.count),
      delta_(parts.delta),
      spark_(parts.spark),
      note_(parts.note) {}

// ---- LuxChip ----

LuxChip::LuxChip(const QString& label, bool selected, std::function<void()> onTap, const QColor& color,
                 const QString& icon, QWidget* parent)
    : LuxTapWidget(parent),
      label_(label),
      selected_(selected),
      color_(color),
      icon_(icon),
      tween_(new LuxTween(this, 260, curves::easeOut(), selected ? 1 : 0, selected ? 1 : 0)),
      shadow_(nullptr) {
  // The tween starts at its own target, so a chip that is selected from the outset appears filled
  // and does not fade in.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The gap to the next chip is part of the widget, at the right and bottom, so the shadow's box
  // is smaller than the widget by kGap there.
  shadow_ = new LuxShadowCaster(
      this, [this]() { return shadowsNow(); }, QMarginsF(0, 0, kGap, kGap), 30);
  setOnTap(std::move(onTap));
}

void LuxChip::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  tween_->setTarget(selected ? 1 : 0);
  update();
}

// Clamped because it serves as an opacity and as a mixing ratio.
double LuxChip::selectedness() const { return std::clamp(tween_->value(), 0.0, 1.0); }

QColor LuxChip::color() const { return orGold(color_, Lux::now()); }

BoxShadows LuxChip::shadowsNow() const {
  // The glow belongs to the dark look only; a change of look therefore changes the list, and
  // themeChanged has to sync.
  if (!Lux::now().isDark) return {};
  // Kept in the list while it fades, so the effect need not change shape mid-way.
  return {BoxShadow{withAlphaPct(color(), 35 * selectedness()), {0, 0}, 12, 0}};
}

void LuxChip::themeChanged() {
  shadow_->sync();
  update();
}

QFont LuxChip::font() const { return luxFont(11.5, 800); }

QSize LuxChip::sizeHint() const {
  const QFontMetricsF fm(font());
  const double content = (icon_.isEmpty() ? 0 : 13 + 5) + fm.horizontalAdvance(label_);
  const double h = std::max(lineOf(font()), icon_.isEmpty() ? 0.0 : 13.0);
  // Inner space 12 × 7 inside a 1-pixel rim, then the gap to the next chip.
  return {up(content + 26) + kGap, up(h + 16) + kGap};
}

void LuxChip::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const QColor c = color();
  const double t = selectedness();
  const QRectF chip(0, 0, width() - kGap, height() - kGap);
  if (chip.width() <= 0 || chip.height() <= 0) return;
  // Nothing else tells the caster about the tween's steps, so each paint does.
  shadow_->sync();  // the glow fades with the fill
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QPainterPath shape = clampedBoxOutline(chip, 30);
  // The two fills cross-fade: at 0.25 the resting one is drawn at 0.75 and the coloured one over
  // it at 0.25. At either end only one of them is drawn.
  if (t < 1) {
    p.save();
    p.setOpacity(1 - t);
    p.fillPath(shape, withAlphaPct(lux.panel(), 70));
    p.restore();
  }
  if (t > 0) {
    QLinearGradient g(chip.topLeft(), chip.topRight());
    g.setColorAt(0, c);
    g.setColorAt(1, lerpColor(c, QColor(0, 0, 0, 255), 0.25));
    p.save();
    p.setOpacity(t);
    p.fillPath(shape, g);
    p.restore();
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(lerpColor(lux.line(), c, t), 1));
  p.drawPath(clampedBoxOutline(chip.adjusted(0.5, 0.5, -0.5, -0.5), 29.5));

  // Icon and label switch colour at once with selected_, while the fill and the rim follow the
  // tween.
  const QColor iconColor = selected_ ? lux.onGold() : c;
  const QColor labelColor = selected_ ? lux.onGold() : lux.muted();
  const QFontMetricsF fm(font());
  const double contentW = (icon_.isEmpty() ? 0 : 18) + fm.horizontalAdvance(label_);
  // Centred, with 18 for the icon's 13 and the 5 after it, as in sizeHint.
  double x = chip.left() + (chip.width() - contentW) / 2;
  if (!icon_.isEmpty()) {
    drawIcon(p, QRectF(x, chip.center().y() - 6.5, 13, 13), icon_, iconColor, 13);
    x += 18;
  }
  const double lh = lineOf(font());
  // 13 is the inner space and the rim. A label of 50 makes a chip of 76; it starts at 13 and gets
  // 76 - 13 - 13 + 1 = 51, the extra pixel saving it from an ellipsis due to rounding.
  luxDrawLine(p, label_, font(), labelColor, {x, chip.center().y() - lh / 2}, chip.right() - 13 - x + 1, 0);
}

// ---- LuxBadge ----

LuxBadge::LuxBadge(const QString& text, const QColor& color, QWidget* parent)
    : PaintedWidget(parent), text_(text), color_(color) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont LuxBadge::font() const { return luxFont(10.5, 800); }

QSize LuxBadge::sizeHint() const {
  const QFontMetricsF fm(font());
  // Twice the 10 and 4 at which the paint places the text.
  return {up(fm.horizontalAdvance(text_) + 20), up(lineOf(font()) + 8)};
}

void LuxBadge::paintEvent(QPaintEvent*) {
  const QColor c = orGold(color_, Lux::now());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  rimmedBox(p, QRectF(rect()), 20, withAlphaPct(c, 13), withAlphaPct(c, 45));
  luxDrawLine(p, text_, font(), c, {10, 4}, width() - 20, 0, Qt::AlignHCenter);
}

// ---- LuxNote ----

LuxNote::LuxNote(const QString& text, const QString& icon, const QColor& color, QWidget* parent)
    : PaintedWidget(parent), text_(text, luxFont(11.4), 1.55), icon_(icon), color_(color) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // See-through over the aura: each of its steps only composites a kept picture of the note
  // (its tinted box and wrapped lines cost more than the rest of the step).
  auto* kept = new KeptPictureEffect(this);
  kept->setStraightThroughPixmap(true);
  setGraphicsEffect(kept);
}

void LuxNote::setText(const QString& text) {
  text_.setText(text);
  // A new text may wrap into another number of lines, so the layout must ask for the height again.
  updateGeometry();
  update();
}

void LuxNote::setIconOutlined(bool outlined) {
  outlined_ = outlined;
  update();
}

QSize LuxNote::sizeHint() const {
  const int w = std::max(200, up(text_.naturalWidth()) + 48);
  return {w, heightForWidth(w)};
}

QSize LuxNote::minimumSizeHint() const { return {60, heightForWidth(400)}; }

int LuxNote::heightForWidth(int w) const {
  // Inner space 11 inside a 1-pixel rim; the icon 15 and 9 of space before the text; 12 below.
  const double textW = std::max(0.0, w - 24.0 - 24.0);
  // At least the icon's 15. A text 40 high gives 24 + 40 + 12 = 76.
  return up(24 + std::max(15.0, text_.sizeFor(textW).height()) + 12);
}

void LuxNote::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const QColor c = orGold(color_, lux);
  // The lowest 12 pixels stay empty as the gap to what follows.
  const QRectF box(0, 0, width(), height() - 12);
  if (box.height() <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient g(box.topLeft(), box.topRight());
  g.setColorAt(0, withAlphaPct(c, 12));
  g.setColorAt(1, withAlphaPct(c, 3));
  rimmedBox(p, box, 14, g, withAlphaPct(c, 30));
  if (!icon_.isEmpty()) drawIcon(p, QRectF(12, 12, 15, 15), icon_, c, 15, outlined_);
  // 36 is 12 + 15 + 9. The icon's column is kept even when there is no icon, and heightForWidth
  // counts on that when it wraps the text.
  text_.paint(p, {36, 12}, std::max(0.0, width() - 48.0), lux.ink());
}

// ---- LuxEmpty ----

LuxEmpty::LuxEmpty(const QString& text, QWidget* parent)
    : PaintedWidget(parent), text_(text, luxFont(10.8), 1.45) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize LuxEmpty::sizeHint() const {
  const int w = std::max(120, up(text_.naturalWidth()));
  return {w, heightForWidth(w)};
}

QSize LuxEmpty::minimumSizeHint() const { return {40, heightForWidth(300)}; }

// Space above, icon, gap, text, space below: a text 20 high makes 88.
int LuxEmpty::heightForWidth(int w) const { return up(18 + 26 + 6 + text_.sizeFor(w).height() + 18); }

void LuxEmpty::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double contentH = 26 + 6 + text_.sizeFor(width()).height();
  // At its own height of 88 with a text of 20 the icon starts at 18; stretched to 120 the block is
  // centred and starts at 34. A squeezed widget keeps the 18 and loses the bottom.
  const double top = std::max(18.0, (height() - contentH) / 2);
  drawIcon(p, QRectF((width() - 26) / 2.0, top, 26, 26), QStringLiteral("auto_awesome"),
           withAlphaPct(lux.gold(), 60), 26, true);
  text_.paint(p, {0, top + 32}, width(), lux.muted(), Qt::AlignHCenter);
}

// ---- LuxBar ----

LuxBar::LuxBar(const QString& title, double fraction, const QString& value, const QColor& color,
               const QString& subtitle, std::function<void()> onTap, CategoryIconBadge* badge, int index,
               QWidget* parent)
    : LuxTapWidget(parent),
      title_(title, luxFont(12.4, 700), 0, 1),
      value_(value),
      color_(color),
      subtitle_(subtitle, luxFont(10.5), 1.4),
      badge_(badge),
      fraction_(std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0)),
      share_(new LuxTween(this, growMsFor(index), curves::easeOutCubic(), fraction_)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Becomes a child and is placed by resizeEvent.
  if (badge_) badge_->setParent(this);
  if (onTap) setOnTap(std::move(onTap));
}

void LuxBar::setFraction(double fraction) {
  // Tested for NaN first, because clamp would let it through: each comparison with it is false.
  fraction_ = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  share_->setTarget(fraction_);
}

// Later rows take longer, so a list settles from the top down: row 0 runs 900 ms, row 3 runs 1110,
// and from row 12 on it stays at 1740.
qint64 LuxBar::growMsFor(int index) { return 900 + 70 * qint64(std::clamp(index, 0, 12)); }

// Never quite zero, so the fill keeps a width and its gradient two separate ends.
double LuxBar::shownShare() const { return std::max(0.0001, std::clamp(share_->value(), 0.0, 1.0)); }

double LuxBar::rowHeight() const {
  double h = std::max(lineOf(title_.font()), lineOf(luxFont(12, 900)));
  // Room for the 18-pixel chevron, which is drawn only with a tap; a tap given later can thus make
  // the row taller.
  if (hasTap()) h = std::max(h, 18.0);
  if (badge_) h = std::max(h, double(badge_->sizeHint().height()));
  return h;
}

// For a row 20 high the track runs from 32 to 40. heightForWidth adds up the same parts, and
// without a subtitle ends at 46.
QRectF LuxBar::trackRect() const { return QRectF(0, 6 + rowHeight() + 6, width(), 8); }

int LuxBar::heightForWidth(int w) const {
  double h = 6 + rowHeight() + 6 + 8;
  if (!subtitle_.text().isEmpty()) h += 4 + subtitle_.sizeFor(w).height();
  return up(h + 6);
}

QSize LuxBar::sizeHint() const { return {300, heightForWidth(300)}; }

QSize LuxBar::minimumSizeHint() const { return {60, heightForWidth(300)}; }

void LuxBar::resizeEvent(QResizeEvent*) {
  if (!badge_) return;
  const QSize s = badge_->sizeHint();
  // Centred on the text row with the same 6 above it that the paint uses.
  badge_->setGeometry(0, int(std::round(6 + (rowHeight() - s.height()) / 2)), s.width(), s.height());
}

void LuxBar::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const QColor c = orGold(color_, lux);
  const double w = width();
  const double rowH = rowHeight();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // First, so the ink lies under the texts and the track.
  paintInk(p, clampedBoxOutline(QRectF(rect()), 10));

  const QFont valueFont = luxFont(12, 900);
  const double valueW = QFontMetricsF(valueFont).horizontalAdvance(value_);
  const double chevronW = hasTap() ? 18 : 0;
  double x = badge_ ? badge_->sizeHint().width() + 9 : 0;
  // The value and the chevron are served first and the title is cut to the rest: at width 300 with
  // a value of 40, a tap and no badge it gets 234.
  const double titleW = std::max(0.0, w - x - 8 - valueW - chevronW);
  const double titleH = title_.lineBox();
  title_.paint(p, {x, 6 + (rowH - titleH) / 2}, titleW, lux.ink());
  // The value ends where the chevron begins, or at the right edge without one.
  x = w - chevronW - valueW;
  luxDrawLine(p, value_, valueFont, c, {x, 6 + (rowH - lineOf(valueFont)) / 2}, valueW + 1, 0);
  if (hasTap())
    drawIcon(p, QRectF(w - 18, 6 + (rowH - 18) / 2, 18, 18), QStringLiteral("chevron_right"), lux.muted(),
             18);

  const QRectF track = trackRect();
  p.fillPath(clampedBoxOutline(track, 8),
             lux.isDark ? withAlphaPct(lux.line(), 50) : withAlphaPct(argb(0xFFCDBF9C), 60));
  const QRectF fill(track.left(), track.top(), track.width() * shownShare(), track.height());
  // Painted by the bar itself and not through a caster, between track and fill, so the glow lies
  // over the one and under the other.
  if (lux.isDark) paintBoxShadows(p, fill, 8, {BoxShadow{withAlphaPct(c, 45), {0, 0}, 8, 0}});
  QLinearGradient g(fill.topLeft(), fill.topRight());
  g.setColorAt(0, withAlphaPct(c, 55));
  g.setColorAt(1, c);
  p.fillPath(clampedBoxOutline(fill, 8), g);

  if (!subtitle_.text().isEmpty()) subtitle_.paint(p, {0, track.bottom() + 4}, w, lux.muted());
}

}  // namespace crm_lux
