/*
 * Holds the studio's shared widgets, most of which paint themselves from the colours and texts
 * given at construction. Geometry helpers such as dotRect(), segmentRect() and headingLines()
 * serve painting as well as measuring or hit-testing, so both sides follow one calculation.
 * Animated widgets remember the state they left and work out the shown one from a driver's value.
 * A tap on the step dots or the segments is just reported; the owner answers with setCurrent() or
 * setSelected(). Floating content is moved as a picture by MotionEffect, which leaves the layout
 * alone.
 */
#include "studio_kit.h"

#include <QFont>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <QPainter>
#include <QPixmap>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/curves.h"
#include "core/ui/anim_driver.h"
#include "core/ui/paint_fx.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/lifted_face.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/studio/studio_text.h"
#include "core/ui/press_pick.h"

namespace {
// Holds the largest dot at rest, 31 high, a gap of 5 below it and 18 for the label line.
constexpr double kStepRowHeight = 54;

QColor laterStepFill(bool dark) { return dark ? argb(0xFF181A28) : argb(0xFFFFFFFF); }

// The serif face is registered before the font names it. The second family supplies the glyphs the
// first one lacks.
QFont studioSerifFont(double size, int weight = 700) {
  registerLuxSerif();
  QFont f = luxTextFont(size, weight);
  f.setFamilies({kLuxSerifFamily, QStringLiteral("HindSiliguri")});
  return f;
}

QGradientStops gradStops(const LuxColors& c) { return evenStops(c.gradColors()); }
}  // namespace

// ---- motion effect --------------------------------------------------------------------------------

namespace studio {
MotionEffect::MotionEffect(QObject* parent) : QGraphicsEffect(parent) {}

// An unchanged transform costs no repaint. The bounds are announced before the update, since a new
// transform can move the picture out of the area known so far.
void MotionEffect::setTransform(const QTransform& t) {
  if (t == t_) return;
  t_ = t;
  updateBoundingRect();
  update();
}

// Opacity leaves the bounds as they are, so a repaint is enough here.
void MotionEffect::setOpacity(double o) {
  if (o == opacity_) return;
  opacity_ = o;
  update();
}

// The resting place is united with the moved one, so the effect's area covers the widget wherever
// the transform puts it.
QRectF MotionEffect::boundingRectFor(const QRectF& rect) const { return t_.mapRect(rect).united(rect); }

void MotionEffect::draw(QPainter* painter) {
  if (opacity_ <= 0) return;
  // The source's picture in device pixels, moved by the transform carried over from the widget's own
  // coordinates: the painter's origin differs between a window, a render and a card that paints its
  // own effect, so a transform combined into the painter would turn about the wrong point.
  QPoint offset;
  const QPixmap picture = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
  if (picture.isNull()) return;
  const QTransform world = painter->worldTransform();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  // Multiplied with the painter's own opacity, so a fade further out still applies: 0.5 inside 0.5
  // shows 0.25.
  painter->setOpacity(painter->opacity() * opacity_);
  // Qt applies the factors from left to right: a device point goes back to widget coordinates, is
  // moved by t_, and returns to device pixels. At a world scale of 2, a shift of 3 in t_ thus
  // moves the picture by 6 device pixels.
  painter->setWorldTransform(world.inverted() * t_ * world);
  painter->drawPixmap(offset, picture);
  painter->restore();
}
}  // namespace studio

// ---- pane title -----------------------------------------------------------------------------------

StudioPaneTitle::StudioPaneTitle(const LuxColors& colors, QString title, QString highlight, QString subtitle,
                                 double size, QWidget* parent)
    : QWidget(parent),
      colors_(colors),
      title_(std::move(title)),
      highlight_(std::move(highlight)),
      subtitle_(std::move(subtitle)),
      size_(size) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QFont StudioPaneTitle::headingFont() const { return luxSerif(colors_.text(), size_).font(); }
QFont StudioPaneTitle::subtitleFont() const { return luxTextFont(12.5); }

// Breaks the heading greedily, with the highlighted words following the title's in one flow. At a
// width of 100 and a space of 5, words of 40, 50 and 30 give two lines: 40 + 5 + 50 is 95 and
// fits, and adding 5 + 30 would make 130. A word wider than the width is not broken but gets a
// line to itself. Empty texts give no lines.
QList<QList<StudioPaneTitle::Word>> StudioPaneTitle::headingLines(double width) const {
  QList<Word> words;
  for (const QString& w : title_.split(u' ', Qt::SkipEmptyParts)) words << Word{w, false};
  for (const QString& w : highlight_.split(u' ', Qt::SkipEmptyParts)) words << Word{w, true};
  const QFontMetricsF fm(headingFont());
  const double space = fm.horizontalAdvance(u' ');
  QList<QList<Word>> lines;
  double x = 0;
  for (const Word& w : words) {
    const double ww = fm.horizontalAdvance(w.text);
    if (lines.isEmpty() || (x > 0 && x + space + ww > width)) {
      lines.append(QList<Word>());
      x = 0;
    } else {
      x += space;
    }
    lines.last() << w;
    x += ww;
  }
  return lines;
}

// A heading line stands 1.3 sizes high, or the face's own height when that is more: the marks above
// Bengali letters (the loop of ি) reach higher than the size alone allows.
static double paneHeadingLine(double size, const QFont& f) {
  // At size 20 this is 26 unless the font's own height is greater.
  return std::max(size * 1.3, QFontMetricsF(f).height());
}

// Must mirror paintEvent(): the same line height, the same wrapping, the 1.45 spacing and the gap
// of 4 before the subtitle. An empty heading still counts as one line. The last 16 pixels are free
// space below the text.
int StudioPaneTitle::heightForWidth(int w) const {
  const double headLine = paneHeadingLine(size_, headingFont());
  const double head = std::max<qsizetype>(1, headingLines(w).size()) * headLine;
  const WrappedText sub = wrapText(subtitle_, subtitleFont(), w, 1.45);
  return int(std::ceil(head + (subtitle_.isEmpty() ? 0 : 4 + sub.size().height()) + 16));
}

QSize StudioPaneTitle::sizeHint() const { return {320, heightForWidth(320)}; }

void StudioPaneTitle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont f = headingFont();
  const QFontMetricsF fm(f);
  const double lineH = paneHeadingLine(size_, f);
  const double space = fm.horizontalAdvance(u' ');
  const QList<QList<Word>> lines = headingLines(width());
  const int flags = Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip;
  double y = 0;
  for (const auto& line : lines) {
    // One gradient over the line's whole highlighted run, not one per word.
    double x = 0, runFrom = -1, runTo = 0;
    // The first pass over the line just measures where the highlighted run starts and ends; the
    // words are drawn in the second, once the gradient's extent is known. A runFrom of -1 means
    // that no highlighted word has been met.
    for (const Word& w : line) {
      const double ww = fm.horizontalAdvance(w.text);
      if (w.highlight) {
        if (runFrom < 0) runFrom = x;
        runTo = x + ww;
      }
      x += ww + space;
    }
    // Without a highlighted word the limits give a rectangle one pixel wide, which the drawing
    // pass then does not use.
    const QRectF run(std::max(0.0, runFrom), y, std::max(1.0, runTo - std::max(0.0, runFrom)), lineH);
    x = 0;
    for (const Word& w : line) {
      const double ww = fm.horizontalAdvance(w.text);
      const QRectF box(x, y, ww + 2, lineH);
      if (w.highlight) {
        drawGradientText(p, box, flags, w.text, f, colors_.grad(run));
      } else {
        p.setFont(f);
        p.setPen(colors_.text());
        p.drawText(box, flags, w.text);
      }
      x += ww + space;
    }
    y += lineH;
  }
  // Matches the one line that heightForWidth() reserves for an empty heading, so the subtitle
  // keeps its place.
  if (lines.isEmpty()) y = lineH;
  if (!subtitle_.isEmpty()) {
    const WrappedText sub = wrapText(subtitle_, subtitleFont(), width(), 1.45);
    drawWrappedText(p, sub, subtitleFont(), colors_.textMuted(), QPointF(0, y + 4), width());
  }
}

// ---- step dots ------------------------------------------------------------------------------------

StudioStepDots::StudioStepDots(const LuxColors& colors, int current, QStringList labels,
                               std::function<void(int)> onTap, QWidget* parent)
    : PaintedWidget(parent),
      colors_(colors),
      current_(current),
      previous_(current),
      labels_(std::move(labels)),
      onTap_(std::move(onTap)),
      fromProgress_(progressOf(current)),
      fill_(new AnimDriver(this, 420, AnimDriver::Mode::Once)),
      dots_(new AnimDriver(this, 260, AnimDriver::Mode::Once)) {
  setFixedHeight(int(kStepRowHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

// The share of the track before the current dot: with four labels, step 1 gives 1/3. Fewer than
// two labels would divide by zero or less and give 0 instead, and a step outside the list is held
// to the ends.
double StudioStepDots::progressOf(int current) const {
  const qsizetype n = labels_.size();
  if (n < 2) return 0;
  return std::clamp(double(current) / double(n - 1), 0.0, 1.0);
}

// The shown progress has to be read before current_ changes and the driver restarts. A step change
// in the middle of a move then carries on from where the bar stands instead of jumping.
void StudioStepDots::setCurrent(int current) {
  if (current == current_) return;
  fromProgress_ = shownProgress();
  previous_ = current_;
  current_ = current;
  fill_->start();
  dots_->start();
  update();
}

double StudioStepDots::progress() const { return progressOf(current_); }

// At rest this is the target itself; during a move it is an eased mix of the start and the target.
// From 0 to 1/3 with an eased value of 0.5, the bar stands at 1/6.
double StudioStepDots::shownProgress() const {
  if (!fill_->isRunning()) return progress();
  const double t = curves::apply(curves::easeOutCubic(), fill_->value());
  return fromProgress_ + (progress() - fromProgress_) * t;
}

// A current_ equal to the number of labels marks all the steps as done.
StudioStepDots::Dot StudioStepDots::dotOf(int i) const {
  return i < current_ ? Dot::done : (i == current_ ? Dot::current : Dot::later);
}

double StudioStepDots::dotDiameter(int i, int current) const { return i == current ? 31 : 27; }

// Runs from the centre of the first column to the centre of the last. With 400 pixels and four
// labels the columns are 100 wide, so the track starts at 50 and is 300 long; at a progress of 1/3
// the fill ends at 150, the centre of the second dot. Its top of 14 and height of 3 put its middle
// at 15.5, where the dots are centred.
QRectF StudioStepDots::trackRect() const {
  const qsizetype n = std::max<qsizetype>(1, labels_.size());
  const double col = width() / double(n);
  return {col / 2, 14, width() - col, 3};
}

QRectF StudioStepDots::fillRect() const {
  QRectF r = trackRect();
  r.setWidth(r.width() * shownProgress());
  return r;
}

QRectF StudioStepDots::dotRect(int i) const {
  const qsizetype n = std::max<qsizetype>(1, labels_.size());
  const double col = width() / double(n);
  double d = dotDiameter(i, current_);
  if (dots_->isRunning()) {
    static const QEasingCurve back(QEasingCurve::OutBack);
    // Moves from the diameter the dot had under previous_ to its present one, so the old and the
    // new current dot change together. OutBack overshoots, so a growing dot is briefly larger than
    // 31.
    d = dotDiameter(i, previous_) + (d - dotDiameter(i, previous_)) * back.valueForProgress(dots_->value());
  }
  const double cx = col * (i + 0.5);
  return {cx - d / 2, 15.5 - d / 2, d, d};
}

// The whole column counts, label included. A position at the right edge would divide out to n, one
// past the last label, so the result is clamped; -1 means that there is nothing to hit.
int StudioStepDots::columnAt(QPointF pos) const {
  const qsizetype n = labels_.size();
  if (n == 0 || width() <= 0) return -1;
  return std::clamp(int(pos.x() / (width() / double(n))), 0, int(n - 1));
}

void StudioStepDots::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, rect().contains(e->position().toPoint()) ? columnAt(e->position()) : -1);
  PaintedWidget::mousePressEvent(e);
}

// Press and release are both handed to pick_, with -1 for a point outside, and the column it
// returns is the one reported. current_ does not change here.
void StudioStepDots::mouseReleaseEvent(QMouseEvent* e) {
  const int i = pick_.release(e, rect().contains(e->position().toPoint()) ? columnAt(e->position()) : -1);
  if (i >= 0 && onTap_) onTap_(i);
}

void StudioStepDots::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF track = trackRect();
  p.setBrush(colors_.surface2());
  // Track, fill and dots are painted in this order so that the dots cover the line running through
  // them.
  p.drawRoundedRect(track, 3, 3);
  const QRectF fill = fillRect();
  if (fill.width() > 0) {
    paintBoxShadows(p, fill, 3, colors_.glow());
    p.setPen(Qt::NoPen);
    p.setBrush(colors_.grad(fill));
    p.drawRoundedRect(fill, 3, 3);
  }
  const qsizetype n = labels_.size();
  const double col = n > 0 ? width() / double(n) : width();
  for (int i = 0; i < n; ++i) {
    const QRectF dot = dotRect(i);
    const Dot kind = dotOf(i);
    p.setPen(Qt::NoPen);
    QColor labelColour = colors_.textMuted();
    int labelWeight = 600;
    if (kind == Dot::current) {
      paintBoxShadows(p, dot, dot.width() / 2, colors_.glow());
      p.setPen(Qt::NoPen);
      p.setBrush(alignedGradient({-1, -1}, {1, 1}, gradStops(colors_)));
      p.drawEllipse(dot);
      p.setFont(luxTextFont(12, 800));
      p.setPen(Qt::white);
      p.drawText(dot, Qt::AlignCenter, luxBn(i + 1));
      labelColour = colors_.accentText();
      labelWeight = 800;
    } else if (kind == Dot::done) {
      p.setBrush(colors_.green());
      p.drawEllipse(dot);
      drawIcon(p, dot, QStringLiteral("check"), Qt::white, 15);
      labelColour = colors_.green();
    } else {
      p.setBrush(laterStepFill(colors_.isDark));
      p.setPen(QPen(colors_.border2(), 1.4));
      // Pulled in by half of the 1.4 pen, so the outlined dot is as large as the filled ones.
      p.drawEllipse(dot.adjusted(0.7, 0.7, -0.7, -0.7));
      p.setFont(luxTextFont(12, 700));
      p.setPen(colors_.textMuted());
      p.drawText(dot, Qt::AlignCenter, luxBn(i + 1));
    }
    const QFont lf = luxTextFont(10.5, labelWeight);
    const QFontMetricsF fm(lf);
    // The label hangs from its own dot: under the current one, whose bottom is at 31, it starts at
    // 36, and under the others at 34. Two pixels are kept free on either side of the column, and
    // longer text is elided.
    const QRectF labelBox(col * i + 2, dot.bottom() + 5, col - 4, fm.height());
    p.setFont(lf);
    p.setPen(labelColour);
    p.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop,
               fm.elidedText(labels_[i], Qt::ElideRight, labelBox.width()));
  }
}

// ---- segmented ------------------------------------------------------------------------------------

StudioSegmented::StudioSegmented(const LuxColors& colors, QStringList labels, int selected,
                                 std::function<void(int)> onChanged, double height, QWidget* parent)
    : PaintedWidget(parent),
      colors_(colors),
      labels_(std::move(labels)),
      selected_(selected),
      from_(selected),
      onChanged_(std::move(onChanged)),
      height_(height),
      move_(new AnimDriver(this, 220, AnimDriver::Mode::Once)) {
  // The extra 8 are the 4 pixels above and below the segments that segmentRect() leaves.
  setFixedHeight(int(std::ceil(height_ + 8)));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

// Selecting the same segment again must not restart the slide. from_ keeps the segment that the
// highlight leaves.
void StudioSegmented::setSelected(int selected) {
  if (selected == selected_) return;
  from_ = selected_;
  selected_ = selected;
  move_->start();
  update();
}

QSize StudioSegmented::sizeHint() const {
  return {int(labels_.size() * 96 + 8), int(std::ceil(height_ + 8))};
}

// Takes 4 pixels off at either end and 4 between neighbours, then shares the rest equally. At a
// width of 316 with three labels, the segments are 100 wide and start at 4, 108 and 212. The count
// is raised to 1 so that an empty list does not divide by zero.
QRectF StudioSegmented::segmentRect(int i) const {
  const qsizetype n = std::max<qsizetype>(1, labels_.size());
  const double w = (width() - 8 - 4.0 * double(n - 1)) / double(n);
  return {4 + i * (w + 4), 4, w, height_};
}

// An empty rectangle tells paintEvent() to draw no highlight. When from_ is no valid segment there
// is nowhere to slide from, and the highlight appears at its target at once.
QRectF StudioSegmented::highlightRect() const {
  if (!isHighlighted(selected_)) return {};
  const QRectF to = segmentRect(selected_);
  const bool fromShown = from_ >= 0 && from_ < labels_.size();
  if (!move_->isRunning() || !fromShown) return to;
  const QRectF from = segmentRect(from_);
  const double t = curves::apply(curves::easeOutCubic(), move_->value());
  // The segments are equally wide, so x alone moves: halfway from 4 to 108 it is 56.
  return {from.x() + (to.x() - from.x()) * t, to.y(), to.width(), to.height()};
}

void StudioSegmented::mousePressEvent(QMouseEvent* e) {
  // The hit test asks segmentRect(), as the painting does, so the tap areas follow the drawn
  // segments at any width.
  pick_.press(e, indexUnder(int(labels_.size()), e->position(), [this](int i) { return segmentRect(i); }));
  PaintedWidget::mousePressEvent(e);
}

void StudioSegmented::mouseReleaseEvent(QMouseEvent* e) {
  const int i = pick_.release(
      e, indexUnder(int(labels_.size()), e->position(), [this](int i) { return segmentRect(i); }));
  if (i >= 0 && onChanged_) onChanged_(i);
}

void StudioSegmented::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(colors_.border(), 1));
  p.setBrush(colors_.glass());
  p.drawRoundedRect(outer, 18, 18);
  const QRectF hl = highlightRect();
  if (!hl.isEmpty()) {
    paintBoxShadows(p, hl, 14, colors_.glow());
    p.setPen(Qt::NoPen);
    p.setBrush(alignedGradient({-1, -1}, {1, 1}, gradStops(colors_)));
    p.drawRoundedRect(hl, 14, 14);
  }
  const QFont f = luxTextFont(12.5, 800);
  const QFontMetricsF fm(f);
  p.setFont(f);
  for (int i = 0; i < labels_.size(); ++i) {
    // Text is kept 8 pixels from the segment's sides and elided to what is left.
    const QRectF seg = segmentRect(i).adjusted(8, 0, -8, 0);
    p.setPen(isHighlighted(i) ? QColor(Qt::white) : colors_.textSoft());
    p.drawText(seg, Qt::AlignCenter, fm.elidedText(labels_[i], Qt::ElideRight, seg.width()));
  }
}

// ---- dashed box -----------------------------------------------------------------------------------

QList<QPolygonF> StudioDashedBox::DashPainter::dashes(const QPainterPath& path) {
  // Cuts the outline by length along it. The path is flattened to polygons first, and "at" holds
  // the distance travelled at each vertex, so a dash is found by its start and end distance
  // whatever the shape of the corners.
  QList<QPolygonF> out;
  for (const QPolygonF& contour : path.toSubpathPolygons()) {
    // A single point has no length, and pointAt() needs at least one segment.
    if (contour.size() < 2) continue;
    QList<double> at{0};  // length along the contour at each vertex
    for (qsizetype i = 1; i < contour.size(); ++i)
      at << at.last() + QLineF(contour[i - 1], contour[i]).length();
    const double total = at.last();
    // Finds the segment that holds the length and interpolates in it: with vertices at 0, 10 and
    // 20, a length of 12 lies a fifth of the way along the second segment. The search stops at the
    // last segment, so rounding cannot run past the end. Two equal vertices make a segment of
    // length zero, which is not divided by.
    const auto pointAt = [&](double len) {
      qsizetype i = 1;
      while (i < contour.size() - 1 && at[i] < len) ++i;
      const double seg = at[i] - at[i - 1];
      const double t = seg > 0 ? (len - at[i - 1]) / seg : 0;
      return contour[i - 1] + (contour[i] - contour[i - 1]) * t;
    };
    for (double start = 0; start < total; start += kDash + kGap) {
      const double end = std::min(start + kDash, total);
      QPolygonF dash{pointAt(start)};
      // Vertices strictly inside the dash are kept, so it bends round a corner instead of cutting
      // across it.
      for (qsizetype i = 1; i < contour.size(); ++i)
        if (at[i] > start && at[i] < end) dash << contour[i];
      dash << pointAt(end);
      out << dash;
    }
  }
  return out;
}

QPainterPath StudioDashedBox::DashPainter::outline(const QSizeF& size) const {
  QPainterPath path;
  // The inset of 0.8 is half the pen width that paint() uses, which keeps the stroke inside the
  // box.
  path.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.8, 0.8, -0.8, -0.8), radius, radius);
  return path;
}

void StudioDashedBox::DashPainter::paint(QPainter& p, const QSizeF& size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // The dashes are separate solid lines with round caps, so each one looks 0.8 longer at both ends
  // and the gaps look shorter by 1.6.
  for (const QPolygonF& d : dashes(outline(size))) p.drawPolyline(d);
  p.restore();
}

StudioDashedBox::StudioDashedBox(const LuxColors& colors, QWidget* child, double radius, QMargins inset,
                                 std::function<void()> onTap, QWidget* parent)
    : TapWidget(std::move(onTap), parent), colors_(colors), dash_{withAlphaPct(colors.accent(), 70), radius} {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(inset);
  if (child) lay->addWidget(child);
  if (hasTap()) setCursor(Qt::PointingHandCursor);
}

void StudioDashedBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = colors_.isDark;
  p.setPen(Qt::NoPen);
  p.setBrush(alignedGradient({-1, -1}, {1, 1},
                             {{0.0, withAlphaPct(colors_.accent(), dark ? 10 : 6)},
                              {1.0, withAlphaPct(colors_.pink(), dark ? 6 : 4)}}));
  // Fill and dashes share dash_.radius, so their corners stay together.
  p.drawRoundedRect(QRectF(rect()), dash_.radius, dash_.radius);
  dash_.paint(p, size());
}

// ---- bottom bar -----------------------------------------------------------------------------------

StudioBottomBar::StudioBottomBar(const LuxColors& colors, QWidget* child, QWidget* parent)
    : QWidget(parent), colors_(colors) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(8, 8, 8, 8);
  if (child) lay->addWidget(child);
}

// Kept short of opaque in both modes, so the blurred backdrop can show through.
QColor StudioBottomBar::fill() const { return withAlphaPct(colors_.navFill(), colors_.isDark ? 82 : 88); }

void StudioBottomBar::setBlurBehind(bool on) {
  blur_ = on;
  update();
}

// Centres the bar over the bottom of its parent, and does nothing without one. In a host 400 wide
// it is 376 wide at x 12, or 300 at x 50 with a maxWidth of 300; a maxWidth of 0 sets no limit.
// raise() also moves it to the end of the parent's children, which backdrop() relies on to find
// the siblings beneath.
void StudioBottomBar::place(int bottomInset, int maxWidth) {
  QWidget* host = parentWidget();
  if (!host) return;
  int w = host->width() - 24;
  if (maxWidth > 0) w = std::min(w, maxWidth);
  const int h = sizeHint().height();
  setGeometry((host->width() - w) / 2, host->height() - 10 - bottomInset - h, w, h);
  raise();
}

// What lies under the bar: the parent's own picture and the siblings beneath, never the bar.
QImage StudioBottomBar::backdrop() const {
  QWidget* host = parentWidget();
  const qreal dpr = devicePixelRatioF();
  // Sized in device pixels but painted in logical ones: a bar of 300 by 60 at a ratio of 2 gets an
  // image of 600 by 120.
  QImage img((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::transparent);
  // grabbing_ guards against recursion. If rendering comes back to this bar, paintEvent() returns
  // at once and a nested call gets a transparent image.
  if (!host || grabbing_) return img;
  grabbing_ = true;
  QPainter ip(&img);
  const QRect area = geometry();
  host->render(&ip, -area.topLeft(), QRegion(area), QWidget::DrawWindowBackground);
  // A parent lists its child widgets in stacking order, lowest first, so stopping at the bar
  // leaves out the bar itself and whatever lies above it.
  for (QObject* o : host->children()) {
    if (o == this) break;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->isVisible() || w->isWindow() || !w->geometry().intersects(area)) continue;
    const QRect part = w->geometry().intersected(area);
    // The offset is where the overlap lands in the image, and the region is the same overlap in
    // the sibling's own coordinates. For a bar at (12, 700) over a sibling at (0, 600), the part
    // goes to (0, 0) and is read from (12, 100).
    w->render(&ip, part.topLeft() - area.topLeft(), QRegion(part.translated(-w->pos())));
  }
  ip.end();
  grabbing_ = false;
  return img;
}

void StudioBottomBar::paintEvent(QPaintEvent*) {
  if (grabbing_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, 24, 24);
  if (blur_) {
    // Blurred at a quarter of the size: the same look for a sixteenth of the work.
    const QImage under = backdrop();
    QImage small = under.scaled(under.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The blur shrinks with the picture: 18 at full size is 4.5 at a quarter.
    gaussianBlur(small, 18.0 / 4.0);
    p.save();
    p.setClipPath(shape);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched back over the whole bar; the clip path set before it keeps the blur inside the
    // rounded corners.
    p.drawImage(QRectF(rect()), small);
    p.restore();
  }
  p.setPen(QPen(colors_.border2(), 1));
  p.setBrush(fill());
  p.drawPath(shape);
}

// ---- section --------------------------------------------------------------------------------------

StudioSection::StudioSection(const LuxColors& colors, const QString& title, const QString& emoji,
                             QWidget* child, QWidget* trailing, QMargins margin, QWidget* parent)
    : QWidget(parent) {
  auto* inner = new QWidget;
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  // The emoji face first: a keycap ("#️⃣") starts with a character the text face has too, and
  // would be drawn as that character beside a bare keycap frame. The emoji face has no
  // presentation selector, and one inside the keycap would split it in two as well; the face draws
  // every keycap in colour without it.
  QString shown = emoji;
  if (shown.contains(QChar(0x20E3))) shown.remove(QChar(0xFE0F));
  QLabel* mark = studio::textLabel(shown, 14, 400, colors.text(), 0, false);
  mark->setObjectName(QStringLiteral("sectionMark"));
  QFont mf = mark->font();
  mf.setFamilies({fonts::kEmoji, fonts::kText});
  mark->setFont(mf);
  head->addWidget(mark);
  title_ = studio::textLabel(title, 12.5, 800, colors.accentText(), 0, false);
  QFont tf = title_->font();
  tf.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
  title_->setFont(tf);
  // The title takes the spare width, which pushes a trailing widget to the right edge.
  head->addWidget(title_, 1);
  if (trailing) head->addWidget(trailing);
  col->addLayout(head);
  if (child) col->addWidget(child);
  card_ = new LuxGlass(colors, inner, {.padding = {14, 12, 14, 14}, .radius = 20, .shadow = true});
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(margin);
  lay->addWidget(card_);
}

// ---- float ----------------------------------------------------------------------------------------

StudioFloat::StudioFloat(QWidget* child, double tilt, double lift, QWidget* parent)
    : PaintedWidget(parent), child_(child), tilt_(tilt), lift_(lift), fx_(new studio::MotionEffect(this)) {
  auto* lay = new QVBoxLayout(this);
  // Room for the rise and the tilt, which move the picture and not the layout.
  const int room = int(std::ceil(std::abs(lift))) + (tilt != 0 ? 3 : 0);
  // A lift of 6 with a tilt leaves 9 at the top and sides and 4 below, since the picture rises
  // from its resting place and does not sink under it.
  lay->setContentsMargins(room, room, room, room / 2);
  lay->addWidget(child, 0, Qt::AlignCenter);
  child->setGraphicsEffect(fx_);
  rise_ = driver(4000, AnimDriver::Mode::Reverse);
  // The driver need not repaint this widget: a changed transform makes the effect ask for its own
  // update.
  rise_->setRepaintOnTick(false);
  rise_->watch(this, [this]() { frame(); });
  rise_->start();
  frame();
}

// QTransform calls act on a point in reverse order: the centre goes to the origin, the picture
// turns, then it is put back, raised by the lift. With a tilt of 0.1 and a lift of 8, s = 0 gives
// the full tilt and no rise, and s = 1 gives 8 pixels up and a tilt of 0.04.
QTransform StudioFloat::transformAt(double s, const QSizeF& size, double tilt, double lift) {
  const QPointF c(size.width() / 2, size.height() / 2);
  QTransform t;
  t.translate(c.x(), c.y() - lift * s);
  t.rotateRadians(tilt * (1 - 0.6 * s));
  t.translate(-c.x(), -c.y());
  return t;
}

double StudioFloat::eased() const { return curves::apply(curves::easeInOut(), rise_->peek()); }

// The child's size is read anew each time, so the turn stays about its centre after a layout
// change.
void StudioFloat::frame() { fx_->setTransform(transformAt(eased(), child_->size(), tilt_, lift_)); }

// ---- spin ring ------------------------------------------------------------------------------------

StudioSpinRing::StudioSpinRing(const LuxColors& colors, double size, QWidget* child, QWidget* parent)
    : PaintedWidget(parent), colors_(colors), size_(size), child_(child) {
  setFixedSize(int(size), int(size));
  if (child_) child_->setParent(this);
  // The ring can be painted by this face or by the widget. paintEvent() leaves it out while the
  // face is lifted, so that it is not drawn twice.
  face_ = new LiftedFace(this, [this](QPainter& p) { paintRing(p); });
  spin_ = driver(6000, AnimDriver::Mode::Repeat);
  spin_->setOwnRate(AnimDriver::kSlowLoopFrameMs);
  // A tick repaints the ring only when it turned to its next step.
  spin_->setRepaintOnTick(false);
  spin_->watch(this, [this]() {
    if (step() != shownStep_) face_->frame();
  });
  spin_->start();
}

double StudioSpinRing::turn() const { return spin_->value() * 2 * M_PI; }

int StudioSpinRing::step() const {
  // A whole turn (motion off holds the end) is the first step again.
  return std::clamp(int(std::floor(spin_->peek() * kSteps)) % kSteps, 0, kSteps - 1);
}

void StudioSpinRing::resizeEvent(QResizeEvent*) {
  if (!child_) return;
  // The ring is 3 pixels wide, so an inset of 6 leaves 3 pixels of plain disc between it and the
  // child.
  const QRect inner = rect().adjusted(6, 6, -6, -6);
  child_->setGeometry(inner);
  // A mask is in the child's own coordinates, hence the origin at (0, 0) and not at inner's
  // corner.
  const QRegion round(QRect(QPoint(0, 0), inner.size()), QRegion::Ellipse);
  child_->setMask(round);
}

void StudioSpinRing::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  // A face hidden with the ring shows again, placed where the ring is now.
  if (face_->lifted()) face_->frame();
}

void StudioSpinRing::paintEvent(QPaintEvent*) {
  // The still disc around the child is the widget's own (in the card's picture when the face
  // turns the ring over it).
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colors_.isDark ? argb(0xFF0E1019) : argb(0xFFFFFFFF));
  p.drawEllipse(QRectF(0, 0, size_, size_).adjusted(3, 3, -3, -3));
  if (!face_->lifted()) paintRing(p);
}

void StudioSpinRing::paintRing(QPainter& painter) {
  // Recorded before drawing, because the tick handler compares against it to decide whether a new
  // frame is due.
  shownStep_ = step();
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
  const int step = shownStep_;
  const QImage& frame = frames_.frame(step, size() * dpr, dpr, colors_.isDark ? 1 : 0, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QList<QColor> ring = colors_.gradColors();
    // The first colour is repeated at the end, so the sweep closes without a visible seam. Teal
    // stands in if the list of colours is empty.
    ring << colors_.teal() << (ring.isEmpty() ? colors_.teal() : ring.first());
    const QRectF r(0, 0, size_, size_);
    // The step turns the gradient and not the painter; a quarter of kSteps is a quarter turn.
    p.setBrush(sweepGradient(r.center(), evenStops(ring), 0, 2 * M_PI, 2 * M_PI * step / kSteps));
    p.drawEllipse(r);
    p.setBrush(colors_.isDark ? argb(0xFF0E1019) : argb(0xFFFFFFFF));
    p.drawEllipse(r.adjusted(3, 3, -3, -3));
    // Clear where the child sits, and a little round it: the disc under it is the same colour, so
    // what shows through is the child and the widget's own disc, exactly.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // The brush colour does not matter here, just its full opacity, which erases what it covers.
    // In a ring of 60 the hole has a radius of 25.5, between the child's edge at 24 and the ring's
    // inner edge at 27.
    p.setBrush(Qt::black);
    p.drawEllipse(r.center(), size_ / 2 - 4.5, size_ / 2 - 4.5);
  });
  painter.drawImage(0, 0, frame);
}

// ---- note, counter, avatar ------------------------------------------------------------------------

StudioNote::StudioNote(const LuxColors& colors, const QString& text, const QString& icon,
                       std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), dark_(colors.isDark), tint_(color ? *color : colors.accent()) {
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(12, 10, 12, 10);
  lay->setSpacing(8);
  auto* sign = studio::textLabel(icon, 13, 400, colors.text(), 0, false);
  text_ = studio::textLabel(text, 11.8, 400, colors.textSoft(), 1.55);
  lay->addWidget(sign, 0, Qt::AlignTop);
  lay->addWidget(text_, 1, Qt::AlignTop);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Fill and border are both made from tint_, which is the accent when no colour was given.
QColor StudioNote::fillColour() const { return withAlphaPct(tint_, dark_ ? 10 : 8); }

void StudioNote::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintTintBox(p, rect(), fillColour(), withAlphaPct(tint_, 28), 14);
}

// The note comes back without a parent, so the caller must place it in a layout or delete it. The
// same holds for studioCounter() and studioInitialAvatar().
StudioNote* studioNote(const LuxColors& colors, const QString& text, const QString& icon,
                       std::optional<QColor> color) {
  return new StudioNote(colors, text, icon, color);
}

StudioCounter::StudioCounter(const LuxColors& colors, QString value, QString caption, QWidget* parent)
    : QWidget(parent), colors_(colors), value_(std::move(value)), caption_(std::move(caption)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(64);
}

void StudioCounter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colors_.surface2());
  p.drawRoundedRect(QRectF(rect()), 14, 14);
  const QFont vf = studioSerifFont(18);
  // The value takes 23.6 pixels from 10 to 33.6. The caption starts 2 below that and ends at 56,
  // which leaves 8 of the fixed 64 free.
  const QRectF valueBox(4, 10, width() - 8, 18 * 1.2 + 2);
  drawGradientText(p, valueBox, Qt::AlignCenter,
                   QFontMetricsF(vf).elidedText(value_, Qt::ElideRight, valueBox.width()), vf,
                   colors_.grad(valueBox));
  const QFont cf = luxTextFont(10.5, 600);
  p.setFont(cf);
  p.setPen(colors_.textMuted());
  const QRectF capBox(4, valueBox.bottom() + 2, width() - 8, height() - valueBox.bottom() - 2 - 8);
  p.drawText(capBox, Qt::AlignHCenter | Qt::AlignTop,
             QFontMetricsF(cf).elidedText(caption_, Qt::ElideRight, capBox.width()));
}

StudioCounter* studioCounter(const LuxColors& colors, const QString& value, const QString& caption) {
  return new StudioCounter(colors, value, caption);
}

StudioInitialAvatar::StudioInitialAvatar(const LuxColors& colors, const QString& name, QWidget* parent)
    : QWidget(parent), colors_(colors), initial_(initialOf(name)) {}

QString StudioInitialAvatar::initialOf(const QString& name) {
  // Taken by grapheme, because a Bengali letter and its vowel sign are separate code points that
  // read as one character.
  return nameInitial(name, InitialBy::grapheme, QStringLiteral("✎"));
}

void StudioInitialAvatar::paintEvent(QPaintEvent*) {
  // Drawn once per size: inside a turning ring it repaints with every step of the ring.
  drawn_.paintOn(this, [this](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    // Fills the full square. Inside a StudioSpinRing the round shape comes from the mask that the
    // ring sets on its child.
    p.fillRect(rect(), alignedGradient({-1, 0}, {1, 0},
                                       {{0.0, withAlphaPct(colors_.accent(), 85)},
                                        {1.0, withAlphaPct(colors_.pink(), 85)}}));
    const LuxTextStyle style = luxSerif(Qt::white, 22, {.weight = 700, .height = 1.1});
    p.setFont(style.font());
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, initial_);
  });
}

StudioInitialAvatar* studioInitialAvatar(const LuxColors& colors, const QString& name) {
  return new StudioInitialAvatar(colors, name);
}
