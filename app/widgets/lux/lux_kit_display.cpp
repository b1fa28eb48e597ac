/*
 * Paints the kit's passive pieces, none of which takes a tap itself. The ring, bar and skeleton
 * share one pattern: the constructor creates a LuxShownTween, each tween frame may ask for a
 * repaint, and paintEvent draws the tween's current value, so a setter moves only the tween's
 * target. Palette colours are taken at construction, so a live widget keeps its look until it is
 * rebuilt. Measures may be fractional: widget sizes are rounded up to whole pixels while most
 * painting keeps the exact figure.
 */
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "lux_kit.h"
#include "lux_kit_detail.h"
#include "widgets/fit_text.h"

using namespace luxkit;

// ---------------------------------------------------------------------------------------------
// Cover

QString LuxCover::addressOf(const Json& story, const std::optional<QString>& coverUrl) {
  // A given address wins even when it is empty; the story is consulted only when the optional
  // holds nothing.
  if (coverUrl) return *coverUrl;
  return VlCover::coverUrlOf(story);
}

// Static and dependent on its arguments alone, so the cover's fallback callback can use it without
// touching the widget.
void LuxCover::paintFace(QPainter& p, const QRectF& box, const QString& title) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, argb(CoverStyle::faceTop));
  g.setColorAt(0.62, argb(CoverStyle::faceMid));
  g.setColorAt(1, argb(CoverStyle::faceEnd));
  p.fillRect(box, g);
  const QRectF inner = box.adjusted(CoverStyle::pad, CoverStyle::pad, -CoverStyle::pad, -CoverStyle::pad);
  if (title.isEmpty()) {
    drawIcon(p, inner, QStringLiteral("auto_stories"), withAlphaPct(Qt::white, 70), CoverStyle::icon);
  } else if (inner.width() > 0) {
    // Reached only with room between the paddings: a box 20 or less wide leaves no inner width and
    // shows the gradient alone.
    const LuxTextStyle st = luxSerif(Qt::white, CoverStyle::titleSize,
                                     {.weight = CoverStyle::titleWeight, .height = CoverStyle::titleLine});
    // A narrow cover takes a smaller face rather than break a word in two.
    QFont f = st.font();
    // Each word starts from the font the previous word left, so the final size suits the whole
    // title and not just its last word.
    for (const QString& word : splitWords(title)) f = FitText::fitted(word, f, inner.width());
    const WrappedText t = wrapText(title, f, inner.width(), st.height, CoverStyle::titleLines);
    // Anchors the text to the bottom padding, so longer titles grow upwards. In a box 180 high the
    // inner bottom is 170, and a block 48 high starts at 122.
    drawWrappedText(p, t, f, st.color, QPointF(inner.left(), inner.bottom() - t.size().height()),
                    inner.width());
  }
  p.restore();
}

LuxCover::LuxCover(const Json& story, LuxCoverOptions o, QWidget* parent)
    : NetImage(addressOf(story, o.coverUrl), QSize(std::max(0, o.cacheWidth), 0), {}, parent),
      title_(asText(json::at(story, "story_title"))) {
  // The callback captures its own copy of the title instead of the widget, so it stays valid
  // whatever happens to title_.
  setFallback([title = title_](QPainter& p, const QRectF& box) { paintFace(p, box, title); });
  setRadius(o.radius);
  if (o.width) setFixedWidth(int(std::ceil(std::max(0.0, *o.width))));
  if (o.height) setFixedHeight(int(std::ceil(std::max(0.0, *o.height))));
  // A widget holds one graphics effect at a time. Installing another on a cover would delete this
  // shadow, and hasShadow() would then return false.
  if (o.shadow)
    setGraphicsEffect(new BoxShadowEffect({BoxShadow{withAlphaPct(Qt::black, 32), QPointF(0, 10), 18, -6}},
                                          o.radius, this));
}

bool LuxCover::hasShadow() const { return qobject_cast<BoxShadowEffect*>(graphicsEffect()) != nullptr; }

void LuxCover::paintEvent(QPaintEvent* e) {
  // The base class must paint first: the spine shade and border are drawn over whatever it put
  // there, picture or fallback face.
  NetImage::paintEvent(e);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  // Without the clip the straight spine strip would fill in the rounded left corners.
  p.setClipPath(roundedPath(box, radius()));
  QLinearGradient spine(box.topLeft(), box.topLeft() + QPointF(CoverStyle::spine, 0));
  spine.setColorAt(0, withAlphaPct(Qt::black, 28));
  spine.setColorAt(1, withAlphaPct(Qt::black, 0));
  p.fillRect(QRectF(box.left(), box.top(), CoverStyle::spine, box.height()), spine);
  strokeInside(p, box, radius(), withAlphaPct(Qt::white, 10));
}

// ---------------------------------------------------------------------------------------------
// Ring

void LuxRing::Painter::paint(QPainter& p, const QSizeF& size) const {
  // The radius is pulled in by half the stroke so the line stays inside the box. With size 100 and
  // stroke 8, r is 46 and the line covers 42 to 50 from the centre.
  const double d = std::min(size.width(), size.height());
  const QPointF c(size.width() / 2, size.height() / 2);
  const double r = (d - stroke) / 2;
  // Written as negated comparisons so that NaN is rejected too. A stroke as wide as the ring
  // leaves no radius and draws nothing.
  if (!(r > 0) || !(stroke > 0)) return;
  const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(track, stroke, Qt::SolidLine, Qt::FlatCap));
  p.drawEllipse(circle);
  // Zero progress leaves the bare track, with no trace of the round caps, which reach half a
  // stroke beyond each end of an arc.
  if (progress > 0 && !colours.isEmpty()) {
    // The first colour again at the end, so the arc's ends meet in one colour.
    QList<QColor> ring = colours;
    ring.append(colours.first());
    // The gradient spans the whole circle whatever the progress, so a short arc shows just the
    // first part of the colours instead of squeezing them all in.
    const QConicalGradient sweep = sweepGradient(c, evenStops(ring), -kPi / 2, 3 * kPi / 2, -kPi / 2);
    p.setPen(QPen(QBrush(sweep), stroke, Qt::SolidLine, Qt::RoundCap));
    // Starts at 12 o'clock: progress 0.25 sweeps a quarter turn and ends at 3 o'clock.
    p.drawPath(clockwiseArc(circle, -kPi / 2, std::min(progress, 1.0) * 2 * kPi));
  }
  p.restore();
}

// The colour list alone does not count: a palette built afresh gives an equal list anyway.
bool LuxRing::Painter::shouldRepaint(const Painter& old) const {
  return progress != old.progress || track != old.track || stroke != old.stroke;
}

LuxRing::LuxRing(const LuxColors& colors, double value, double size, double stroke, QWidget* child,
                 QWidget* parent)
    : QWidget(parent),
      size_(std::max(0.0, finiteOr0(size))),
      stroke_(std::max(0.0, finiteOr0(stroke))),
      track_(colors.surface2()),
      colours_(colors.gradColors()),
      child_(child) {
  setAttribute(Qt::WA_TranslucentBackground);
  const int side = int(std::ceil(size_));
  setFixedSize(side, side);
  tween_ = new LuxShownTween(this, MotionStyle::ringMs, curves::easeOutCubic(), 0.0, unit(value),
                             [this]() { frame(); });
  // The ring becomes the child's Qt parent and so deletes it. The QPointer turns null if the child
  // is destroyed earlier, which resizeEvent checks for.
  if (child_) child_->setParent(this);
}

// Clamped before it reaches the tween, so 1.4 is stored as 1 and value() returns the clamped
// target, not the number passed in.
void LuxRing::setValue(double value) { tween_->setTarget(unit(value)); }

LuxRing::Painter LuxRing::painter() const { return Painter{shownValue(), track_, colours_, stroke_}; }

// Compares what would be painted now with the snapshot from the last paintEvent, which skips
// frames where nothing visible moved. Before the first paint there is no snapshot, so it asks for
// a repaint.
void LuxRing::frame() {
  if (!hasPainted_ || painter().shouldRepaint(painted_)) update();
}

QSize LuxRing::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

// Centres the child at its preferred size. This is the only place that positions it and the ring
// has a fixed size, so the child's size hint should be settled before the ring is first shown.
void LuxRing::resizeEvent(QResizeEvent*) {
  if (!child_) return;
  QSize s = child_->sizeHint();
  // A plain QWidget without a layout has an invalid hint; its current size stands in.
  if (!s.isValid()) s = child_->size();
  // The ring's own size is applied last, so it wins even over the child's minimum.
  s = s.expandedTo(child_->minimumSize()).boundedTo(child_->maximumSize()).boundedTo(size());
  child_->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void LuxRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Keeps the exact state being drawn, since frame() judges the next ticks against it.
  painted_ = painter();
  hasPainted_ = true;
  painted_.paint(p, QSizeF(size()));
}

// ---------------------------------------------------------------------------------------------
// Progress bar

LuxProgressBar::LuxProgressBar(const LuxColors& colors, double value, double height,
                               std::optional<QColor> colour, QWidget* parent)
    : QWidget(parent),
      height_(std::max(0.0, finiteOr0(height))),
      track_(colors.surface2()),
      colour_(colour),
      grad_(colors.gradColors()) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(std::ceil(height_)));
  tween_ = new LuxShownTween(this, MotionStyle::barMs, curves::easeOutCubic(), 0.0, unit(value),
                             [this]() { update(); });
}

void LuxProgressBar::setValue(double value) { tween_->setTarget(unit(value)); }

QSize LuxProgressBar::sizeHint() const { return QSize(120, int(std::ceil(height_))); }

void LuxProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(0, 0, width(), height_);
  // roundedPath caps the radius at half the shorter side, so passing the full height gives
  // semicircular ends: a bar 6 high gets radius 3.
  const QPainterPath clip = roundedPath(track, height_);
  // Needed for small values: a fill 2 wide in a bar 6 high only gets radius 1, and its corners
  // would otherwise stick out of the track's round end.
  p.setClipPath(clip);
  p.fillPath(clip, track_);
  const double v = shownValue();
  if (!(v > 0)) return;
  const QRectF bar(0, 0, v * track.width(), height_);
  const QPainterPath shape = roundedPath(bar, height_);
  if (colour_) {
    p.fillPath(shape, *colour_);
  } else if (!grad_.isEmpty()) {
    // Spans the filled part and not the track, so the full range of colours shows at any value.
    QLinearGradient g(bar.topLeft(), bar.bottomRight());
    g.setStops(evenStops(grad_));
    p.fillPath(shape, g);
  }
}

// ---------------------------------------------------------------------------------------------
// Stars

LuxStars::LuxStars(double rating, double size, const QColor& colour, std::optional<QColor> emptyColour,
                   QWidget* parent)
    : QWidget(parent), rating_(rating), size_(std::max(0.0, finiteOr0(size))), colour_(colour) {
  if (emptyColour) {
    empty_ = *emptyColour;
  } else {
    empty_ = colour;
    // Replaces the colour's own alpha instead of scaling it; 115 of 255 is about 45 %.
    empty_.setAlpha(115);
  }
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Relies on size_ being set in the initialiser list, as sizeHint() reads it.
  setFixedSize(sizeHint());
}

LuxStars::Star LuxStars::starAt(double rating, int i) {
  // The higher threshold has to be tested first. A rating of 3.6 gives three full stars, a half at
  // i = 3 (3.25 to 3.75) and an outline at i = 4. NaN fails both tests and gives outlines.
  if (rating >= i + 0.75) return Star::full;
  if (rating >= i + 0.25) return Star::half;
  return Star::outline;
}

QString LuxStars::iconOf(Star s) {
  switch (s) {
    case Star::full:
      return QStringLiteral("star");
    case Star::half:
      return QStringLiteral("star_half");
    case Star::outline:
      break;
  }
  return QStringLiteral("star_border");
}

QColor LuxStars::colourOf(Star s) const { return s == Star::outline ? empty_ : colour_; }

QSize LuxStars::sizeHint() const { return ceilSize(5 * size_, size_); }

void LuxStars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 5; ++i) {
    const Star s = starAt(rating_, i);
    drawIcon(p, QRectF(i * size_, 0, size_, size_), iconOf(s), colourOf(s), size_);
  }
}

// ---------------------------------------------------------------------------------------------
// Skeleton

QWidget* luxSkeletonStack(const LuxColors& colors, const LuxSkeletonStack& stack) {
  // Returned without a parent, so the caller takes ownership; the layout makes the skeletons its
  // children.
  auto* sk = new QWidget;
  sk->setObjectName(QStringLiteral("skeletons"));
  auto* l = new QVBoxLayout(sk);
  l->setContentsMargins(16, stack.top, 16, 0);
  l->setSpacing(12);
  for (int i = 0; i < stack.count; ++i)
    l->addWidget(new LuxSkeleton(colors, std::nullopt, i == 0 ? stack.first : stack.rest, stack.radius));
  // Takes up the spare height, which the layout would otherwise spread between the fixed-height
  // skeletons.
  l->addStretch(1);
  return sk;
}

LuxSkeleton::LuxSkeleton(const LuxColors& colors, std::optional<double> width, double height, double radius,
                         QWidget* parent)
    : QWidget(parent),
      width_(width),
      height_(std::max(0.0, finiteOr0(height))),
      radius_(std::max(0.0, finiteOr0(radius))),
      fill_(colors.surface2()) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Presses pass through to the widget beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedHeight(int(std::ceil(height_)));
  if (width_) {
    setFixedWidth(int(std::ceil(std::max(0.0, finiteOr0(*width_)))));
  } else {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  tween_ = new LuxShownTween(this, MotionStyle::skeletonMs, QEasingCurve(QEasingCurve::Linear), 0.5, 1.0,
                             [this]() { update(); });
}

QColor LuxSkeleton::fillNow() const {
  QColor c = fill_;
  // Scales the fill's own alpha, so a translucent surface colour stays proportionally translucent:
  // alpha 0.8 at factor 0.5 is drawn at 0.4.
  c.setAlphaF(float(fill_.alphaF() * factor()));
  return c;
}

QSize LuxSkeleton::sizeHint() const {
  // The 80 is only a hint for skeletons without a width, whose expanding policy lets the layout
  // stretch them.
  return ceilSize(width_ ? std::max(0.0, finiteOr0(*width_)) : 80.0, height_);
}

void LuxSkeleton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(roundedPath(QRectF(0, 0, width(), height_), radius_), fillNow());
}

// ---------------------------------------------------------------------------------------------
// Sheet handle

namespace {
// The strip takes the full width on offer but is only as tall as the bar, and it lets mouse events
// through to its parent.
class SheetHandle : public QWidget {
 public:
  SheetHandle(const QColor& colour, QSizeF bar, QWidget* parent)
      : QWidget(parent), colour_(colour), bar_(bar) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(bar_.height())));
  }
  QSize sizeHint() const override { return ceilSize(bar_.width(), bar_.height()); }
  QSizeF bar() const { return bar_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred with fractions kept: a bar 42 × 4.5 on a strip 360 × 5 starts at x = 159, y = 0.25.
    const QRectF bar((width() - bar_.width()) / 2, (height() - bar_.height()) / 2, bar_.width(),
                     bar_.height());
    // The default bar is 4.5 high, so roundedPath cuts the radius of 4 down to 2.25 and the ends
    // become semicircles.
    p.fillPath(roundedPath(bar, HandleStyle::radius), colour_);
  }

 private:
  QColor colour_;
  QSizeF bar_;
};
}  // namespace

QWidget* luxSheetHandle(const LuxColors& colors, QWidget* parent, std::optional<QSizeF> size) {
  auto* h = new SheetHandle(colors.border2(), size.value_or(QSizeF(HandleStyle::width, HandleStyle::height)),
                            parent);
  h->setObjectName(QStringLiteral("luxSheetHandle"));
  return h;
}

// ---------------------------------------------------------------------------------------------
// Gradient text

LuxGradientText::LuxGradientText(const LuxColors& colors, const QString& text, const QFont& font,
                                 QWidget* parent)
    : QWidget(parent), colors_(colors), text_(text), font_(font) {
  setMinimumHeight(QFontMetrics(font_).height());
}

QSize LuxGradientText::sizeHint() const {
  const QFontMetrics fm(font_);
  return {fm.horizontalAdvance(text_) + 2, fm.height()};
}

void LuxGradientText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm(font_);
  // Limits the gradient to the text, using the same two spare pixels as sizeHint(). Text 60 wide
  // in a widget 200 wide gets a gradient 62 wide, so its last colour falls at the end of the text
  // and not in the empty space.
  const QRectF r(0, 0, std::min<double>(width(), fm.horizontalAdvance(text_) + 2), height());
  drawGradientText(p, r, Qt::AlignLeft | Qt::AlignVCenter, text_, font_, colors_.grad(r));
}
