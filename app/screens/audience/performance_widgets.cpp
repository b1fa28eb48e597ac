/*
 * Draws the performance tab's parts: the hero card with its spark line, the stat cards, the badge
 * glow, the hour and follower bars, and the grid and column that place them. Values come in
 * through the constructors; after that, tweens and drivers supply progress which the paint code
 * reads. A stat card's face is drawn by StatCard::paintFace for the card and for its two Parts
 * alike, each clipped to its own area, so a glyph step repaints two small boxes and not the card.
 * PerfGrid and PerfColumn have no QLayout: one place() both measures and positions, so the height
 * they report matches what they lay out.
 */
#include "performance_widgets.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QResizeEvent>
#include <QShowEvent>
#include <QRegion>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/box_paint.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/lifted_face.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

// A pill of white-on-glass text as the hero shows its badges.
QWidget* heroPill(QWidget* lead, const QString& text, const QString& objectName) {
  // Made without a parent; it gets one when the layout it is added to belongs to a widget.
  auto* pill = new QWidget;
  pill->setObjectName(objectName);
  pill->setAttribute(Qt::WA_StyledBackground, true);
  // The id selector keeps the border and background off the label inside, so objectName has to be
  // a valid style sheet id.
  pill->setStyleSheet(QStringLiteral("#%1 { background: rgba(255,255,255,38); border: 1px solid "
                                     "rgba(255,255,255,56); border-radius: 13px; }")
                          .arg(objectName));
  auto* row = new QHBoxLayout(pill);
  row->setContentsMargins(10, 4, 12, 4);
  row->setSpacing(6);
  // lead may be null, and the pill then holds text alone.
  if (lead) row->addWidget(lead, 0, Qt::AlignVCenter);
  auto* label = colourLabel(text, luxTextFont(12, 700), Qt::white);
  label->setObjectName(objectName + QStringLiteral("Text"));
  row->addWidget(label);
  return pill;
}

}  // namespace

// ---- spark line ---------------------------------------------------------------------------------

QPainterPath SparkPainter::curve(const QSizeF& size) const {
  QPainterPath path;
  // With fewer than two values, or none above 0, the path stays empty and paint() draws nothing.
  // This also keeps size - 1 and largest from being zero divisors below.
  if (values.size() < 2) return path;
  const qint64 largest = *std::max_element(values.begin(), values.end());
  if (largest <= 0) return path;
  const double w = size.width(), h = size.height();
  const auto at = [&](int i) {
    // Spreads the values over the full width and keeps 6 px free above and below. At a height of
    // 70 with a largest of 10, the value 10 lands at y = 6, 5 at 35 and 0 at 64.
    return QPointF(w / double(values.size() - 1) * i, h - 6 - double(values[i]) * (h - 12) / double(largest));
  };
  path.moveTo(at(0));
  for (int i = 1; i < values.size(); ++i) {
    const QPointF a = at(i - 1), b = at(i);
    const double mx = (a.x() + b.x()) / 2;
    // Both control points sit halfway across, each at the height of its own end. The curve is
    // therefore level at every value and stays between the two neighbours' heights, with no dips
    // or peaks the data lacks.
    path.cubicTo(QPointF(mx, a.y()), QPointF(mx, b.y()), b);
  }
  return path;
}

void SparkPainter::paint(QPainter& p, const QSizeF& size) const {
  const QPainterPath line = curve(size);
  if (line.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The reveal is only a clip growing from the left; the path itself does not change with
  // progress.
  p.setClipRect(QRectF(0, 0, std::clamp(progress, 0.0, 1.0) * size.width(), size.height()));
  QPainterPath area = line;
  // Taken from the line before the area is closed, because closing moves the current position. The
  // end dot needs the last value's point.
  const QPointF last = line.currentPosition();
  area.lineTo(last.x(), size.height());
  area.lineTo(0, size.height());
  area.closeSubpath();
  QLinearGradient fill(0, 0, 0, size.height());
  fill.setColorAt(0, withAlphaPct(Qt::white, 32));
  fill.setColorAt(1, withAlphaPct(Qt::white, 0));
  p.fillPath(area, fill);
  QPen pen(Qt::white, 2.2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.strokePath(line, pen);
  // The end dot waits until the clip has nearly reached the right edge, where the last value lies.
  if (progress >= 0.98) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(Qt::white, 25));
    p.drawEllipse(last, 6, 6);
    p.setBrush(Qt::white);
    p.drawEllipse(last, 3.2, 3.2);
  }
  p.restore();
}

bool SparkPainter::shouldRepaint(const SparkPainter& old) const {
  // The cheap progress test goes first; the lists are compared only when it is equal.
  return old.progress != progress || old.values != values;
}

SparkLine::SparkLine(QList<qint64> values, bool revealed, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sparkLine"));
  setFixedHeight(70);
  painter_.values = std::move(values);
  // With revealed set the tween runs from 1 to 1, so the line stands complete at once. The null
  // check in the callback covers a call made before reveal_ is assigned.
  reveal_ = new LuxShownTween(this, kRevealMs, curves::easeInOutCubic(), revealed ? 1.0 : 0.0, 1.0, [this]() {
    SparkPainter next = painter_;
    next.progress = reveal_ ? reveal_->value() : 1.0;
    if (next.shouldRepaint(painter_)) {
      painter_ = next;
      update();
    }
  });
  // Brings the stored progress in line with the tween, so that the first callback compares against
  // the real starting value.
  painter_.progress = reveal_->value();
}

double SparkLine::progress() const { return reveal_->value(); }

void SparkLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Paints from a copy holding the tween's current value, so a repaint from another cause also
  // shows the right progress.
  SparkPainter now = painter_;
  now.progress = reveal_->value();
  now.paint(p, size());
}

// ---- hero ---------------------------------------------------------------------------------------

PerformanceHero::PerformanceHero(const LuxColors& c, const Json& totals, const perf::HeroFigures& f,
                                 double countFrom, bool lineDrawn, QWidget* parent)
    : QWidget(parent), dark_(c.isDark) {
  setObjectName(QStringLiteral("performanceHero"));
  // The radius 28 is repeated in the opaque area below and in paintEvent's outline; the three have
  // to change together.
  setGraphicsEffect(new BoxShadowEffect(c.glow(), 28, this));
  LuxAmbient::setOpaqueInside(this, 28);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(20, 18, 20, 18);
  v->setSpacing(0);

  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  const qint64 week = asCount(json::at(totals, "week_views"));
  // The dot steps with the stat cards and the crown: a frame of its own between theirs cost as
  // much as one of theirs.
  auto* dot = new LuxLiveDot(argb(0xFF34D399), 7);
  dot->setStepMs(StatCard::kStepMs);
  top->addWidget(heroPill(dot, QStringLiteral("এই সপ্তাহে ") + luxBnComma(week) + QStringLiteral(" বার পড়া"),
                          QStringLiteral("heroWeekPill")));
  top->addStretch(1);
  // The change pill exists only if a percentage could be worked out, so a previous period of 0
  // shows none.
  if (f.change) top->addWidget(heroPill(nullptr, f.changeText(), QStringLiteral("heroChangePill")));
  // Adding the row to v, the layout of this widget, is what gives the pills in it their parent.
  v->addLayout(top);
  v->addSpacing(14);

  const qint64 views = asCount(json::at(totals, "views"));
  const LuxTextStyle big = luxSerif(Qt::white, 46, {.weight = 800, .height = 1.0});
  views_ = colourLabel(luxBnComma(qint64(std::llround(countFrom))), big.font(), Qt::white);
  views_->setObjectName(QStringLiteral("heroViews"));
  // Counts from countFrom to the total. The text is set only when the rounded figure differs, so
  // frames that show the same number do not trigger a new layout.
  count_ = new LuxShownTween(views_, kCountMs, curves::easeOutCubic(), countFrom, double(views), [this]() {
    const QString t = luxBnComma(qint64(std::llround(count_ ? count_->value() : 0)));
    if (views_->text() != t) views_->setText(t);
  });
  // Written again once the tween exists, as its value may already differ from countFrom.
  views_->setText(luxBnComma(qint64(std::llround(count_->value()))));
  v->addWidget(views_);
  v->addSpacing(4);
  auto* books = colourLabel(QStringLiteral("মোট ভিউ · ") + luxBn(asCount(json::at(totals, "books"))) +
                                QStringLiteral("টি প্রকাশিত বই মিলিয়ে"),
                            luxTextFont(13, 600), withAlphaPct(Qt::white, 80));
  books->setObjectName(QStringLiteral("heroBooks"));
  v->addWidget(books);
  v->addSpacing(12);

  if (f.drawsLine()) {
    spark_ = new SparkLine(f.series, lineDrawn);
    v->addWidget(spark_);
  } else {
    auto* none = colourLabel(QStringLiteral("গত কয়েক দিনে নতুন ভিউ নেই — নতুন গল্প বা শেয়ারে ধারা জেগে উঠবে"),
                             luxTextFont(12.5, 500), withAlphaPct(Qt::white, 78), true);
    none->setObjectName(QStringLiteral("heroNoViews"));
    none->setAlignment(Qt::AlignCenter);
    // The same 70 px as SparkLine's fixed height, so the space is held when there is no line to
    // draw.
    none->setMinimumHeight(70);
    v->addWidget(none);
  }
  v->addSpacing(8);
  auto* caption = colourLabel(f.caption(), luxTextFont(12, 500), withAlphaPct(Qt::white, 72), true);
  caption->setObjectName(QStringLiteral("heroCaption"));
  v->addWidget(caption);

  // The rank box is built only when the insights held a rank object; otherwise its figures are
  // mere zeros.
  if (f.hasRank) {
    v->addSpacing(14);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("heroRank"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("#heroRank { background: rgba(0,0,0,46); border-radius: 16px; }"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    // A tile of the stat cards' size, stepping on their ticks: a step moves its drawing under half a
    // pixel, and the crown no longer asks for window updates of its own between theirs.
    auto* crown = new LuxGlyph(LuxGlyphType::crown, LuxGlyphPalette::gold, 38, true, true);
    crown->setObjectName(QStringLiteral("heroCrown"));
    crown->setStepMs(StatCard::kStepMs);
    row->addWidget(crown, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* l1 = colourLabel(f.rankLine(), luxTextFont(13.5, 800), Qt::white, true);
    l1->setObjectName(QStringLiteral("heroRankLine"));
    auto* l2 = colourLabel(f.rankNote(), luxTextFont(12, 500), withAlphaPct(Qt::white, 78), true);
    l2->setObjectName(QStringLiteral("heroRankNote"));
    lines->addWidget(l1);
    lines->addWidget(l2);
    row->addLayout(lines, 1);
    v->addWidget(box);
  }
}

// The figure on screen now, possibly halfway through counting. Together with lineDrawn() it has
// the form of the constructor's countFrom and lineDrawn, so a hero built later can carry on from
// this one.
double PerformanceHero::shownViews() const { return count_->value(); }

// With no spark line there is nothing left to reveal, so that counts as drawn.
bool PerformanceHero::lineDrawn() const { return !spark_ || spark_->progress() >= 1.0; }

void PerformanceHero::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half pixel inset puts the 1 px border on pixel centres, where it is drawn sharp and stays
  // inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient g(box.topLeft(), box.bottomRight());
  if (dark_) {
    g.setColorAt(0, argb(0xFF2A1F7A));
    g.setColorAt(0.55, argb(0xFF4B2A9A));
    g.setColorAt(1, argb(0xFF6A2C8E));
  } else {
    g.setColorAt(0, argb(0xFF5B4BFF));
    g.setColorAt(0.55, argb(0xFF8B5CF6));
    g.setColorAt(1, argb(0xFFF0457E));
  }
  const QPainterPath path = boxOutline(box, 28);
  p.fillPath(path, g);
  p.setPen(QPen(withAlphaPct(Qt::white, 18), 1));
  p.drawPath(path);
}

// ---- stat card ----------------------------------------------------------------------------------

// A part of a stat card its glyphs move in: it paints the card's face inside its box, from a face
// over the card while it is lifted (the card leaves the box to it either way).
class StatCard::Part : public QWidget {
 public:
  // `steps`: the poses of the glyphs' motion one way, each kept as a picture of the part.
  Part(StatCard* card, int steps)
      : QWidget(card),
        card_(card),
        face_(new LiftedFace(this, [this](QPainter& p) { paintOver(p); })),
        steps_(std::max(1, steps)),
        frames_(steps_ + 1) {
    // Presses over the glyphs have to reach the card below, which handles the tap.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  LiftedFace* face() const { return face_; }
  int shownStep() const { return shown_; }
  // Shows the glyphs at motion value t: the face repaints only when that is a new step.
  void show(double t) {
    // Rounds to the nearest of steps_ + 1 poses: with 10 steps, 0.52 becomes step 5. Both ends are
    // poses of their own, hence the one extra frame in frames_.
    const int step = int(std::lround(std::clamp(t, 0.0, 1.0) * steps_));
    // The same step may be skipped only while the face is lifted and the card unscaled. During a
    // press the drawing changes with the scale even if the step does not.
    if (step == shown_ && face_->lifted() && card_->scale() == 1.0) return;
    // Has to be set before the face is asked for a frame, as paintOver() picks its picture by
    // shown_.
    shown_ = step;
    face_->frame();
  }
  // Places the lifted face again (the card moved or was shown while the motion stands).
  void follow() {
    if (face_->lifted()) face_->frame();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    // A lifted face already shows this box, so painting here too would draw the glyph twice.
    if (face_->lifted()) return;
    QPainter p(this);
    // paintFace works in the card's coordinates, so the part's own offset is taken off first.
    p.translate(-pos());
    card_->paintFace(p, QRegion(geometry()), e->region().translated(pos()), std::nullopt);
  }

 private:
  void paintOver(QPainter& p) {
    const QRegion box(geometry());
    // Pressed, the card is drawn smaller at the motion's exact value.
    if (card_->scale() != 1.0) {
      // Skips the kept pictures, which hold the card at full size only.
      p.translate(-pos());
      card_->paintFace(p, box, box, std::nullopt);
      return;
    }
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The picture is made in device pixels: a 40 x 40 part at a ratio of 1.5 needs 60 x 60. The
    // lower bound of 1 x 1 keeps the image valid for an empty part.
    const QSize px = (QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1));
    // The pose comes from the step and not from the running motion, so a kept picture shows the
    // same thing whenever it was first drawn.
    const double pose = double(shown_) / steps_;
    const QImage& frame = frames_.frame(shown_, px, dpr, 0, [&](QPainter& q) {
      q.translate(-pos());
      card_->paintFace(q, box, box, pose);
    });
    // In bands: a copy taller than that wakes Qt's paint threads.
    paintInBands(
        p, QRectF(rect()), [&](QPainter& q) { q.drawImage(QPointF(0, 0), frame); }, 64);
  }
  StatCard* card_;
  LiftedFace* face_;
  int steps_;
  int shown_ = 0;
  StepFrames frames_;
};

StatCard::StatCard(const LuxColors& c, Stat stat, QWidget* parent)
    : PaintedWidget(parent), colors_(c), stat_(std::move(stat)) {
  setObjectName(QStringLiteral("statCard"));
  setFixedHeight(kHeight);
  LuxAmbient::setOpaqueInside(this, 24);
  const BoxShadow shadow{withAlphaPct(stat_.palette.main, c.isDark ? 18 : 14), QPointF(0, 12), 22, -10};
  setGraphicsEffect(new BoxShadowEffect({shadow}, 24, this));
  setToolTip(stat_.label);
  // A card without onTap gets no hand cursor, no arrow badge and no press effect.
  if (stat_.onTap) setCursor(Qt::PointingHandCursor);
  const int period = luxGlyphPeriodMs(stat_.glyph);
  // Both parts get the same number of steps, so the tile and the watermark change on the same
  // ticks.
  tilePart_ = new Part(this, stepsFor(period));
  tilePart_->setObjectName(QStringLiteral("statTile"));
  markPart_ = new Part(this, stepsFor(period));
  markPart_->setObjectName(QStringLiteral("statWatermark"));
  press_ = new AnimDriver(this, kPressMs, AnimDriver::Mode::Once);
  motion_ = new AnimDriver(this, period, AnimDriver::Mode::Reverse);
  // A repaint of the whole card on each tick would undo the split into parts; step() asks the
  // parts instead.
  motion_->setRepaintOnTick(false);
  // Served at the steps' own rate, on the same ticks for every card (and on the page's slow
  // ticks): the faces that moved then repaint in one pass.
  motion_->setOwnRate(kStepMs);
  motion_->onTick([this]() { step(); });
  // With animations off the motion never starts, and the glyphs stand at its initial value.
  if (!MotionSettings::animationsOff()) motion_->start();
}

QWidget* StatCard::tilePart() const { return tilePart_; }

QWidget* StatCard::watermarkPart() const { return markPart_; }

// At least one step even for a very short period, because Part divides by this number.
int StatCard::stepsFor(int periodMs) { return std::max(1, int(std::lround(double(periodMs) / kStepMs))); }

// Reading the tile alone is enough: step() gives both parts the same value and they have equal
// step counts.
int StatCard::shownStep() const { return tilePart_->shownStep(); }

void StatCard::step() {
  // Pressed, the whole card is drawn smaller: it repaints whole, the faces with it.
  if (scale() != 1.0) update();
  const double t = motion_->value();
  tilePart_->show(t);
  markPart_->show(t);
}

void StatCard::resizeEvent(QResizeEvent* e) {
  PaintedWidget::resizeEvent(e);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The box covers how far the moving glyph can reach, rounded outwards with 1 px more for soft
  // edges and cut to the card. A box that is too small would clip the glyph, since paintEvent
  // leaves this area to the part.
  tilePart_->setGeometry(luxGlyphReach(tileBox(box), true).toAlignedRect().adjusted(-1, -1, 1, 1) & rect());
  markPart_->setGeometry(luxGlyphReach(watermarkBox(box), false).toAlignedRect().adjusted(-1, -1, 1, 1) &
                         rect());
  // A lifted face does not sit inside the part, so it has to be placed again after the geometry
  // has changed.
  tilePart_->follow();
  markPart_->follow();
}

void StatCard::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  tilePart_->follow();
  markPart_->follow();
}

QRectF StatCard::tileBox(const QRectF& box) { return QRectF(box.left() + 14, box.top() + 14, 38, 38); }

QRectF StatCard::watermarkBox(const QRectF& box) {
  // Reaches 14 px past the right edge and 16 px past the bottom; paintFace's rounded clip cuts off
  // the overhang.
  return QRectF(box.right() - 92 + 14, box.bottom() - 92 + 16, 92, 92);
}

// paintEvent leaves this area out and paintFace uses it to decide whether glyphs are needed, so it
// has to match the parts' current geometry.
QRegion StatCard::motionArea() const { return QRegion(tilePart_->geometry()) + markPart_->geometry(); }

double StatCard::scale() const {
  // At rest the target is the scale, so a card held down stays at 0.96 after the press animation
  // has ended.
  if (!press_->isRunning()) return scaleTo_;
  return scaleFrom_ + (scaleTo_ - scaleFrom_) * curves::apply(curves::easeOut(), press_->value());
}

void StatCard::setPressed(bool on) {
  if (on == pressed_ || !stat_.onTap) return;
  pressed_ = on;
  // Read before scaleTo_ changes and the driver restarts, since scale() depends on both. A release
  // while the card is at 0.98 thus eases from 0.98 back to 1 without a jump.
  scaleFrom_ = scale();
  scaleTo_ = on ? 0.96 : 1.0;
  press_->start();
  update();
}

void StatCard::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) setPressed(true);
  PaintedWidget::mousePressEvent(e);
}

void StatCard::mouseReleaseEvent(QMouseEvent* e) {
  // Remembered first because setPressed(false) clears it. Only a left press that began on this
  // card and ends inside it counts as a tap.
  const bool was = pressed_;
  setPressed(false);
  if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && stat_.onTap) {
    // Called through a local copy, and as the last act, because the callback may lead to this card
    // being destroyed.
    const auto tap = stat_.onTap;
    tap();
  }
}

void StatCard::leaveEvent(QEvent* e) {
  // Leaving the card cancels the press, so a release after that does not tap.
  setPressed(false);
  PaintedWidget::leaveEvent(e);
}

void StatCard::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // The parts paint their own boxes.
  paintFace(p, QRegion(rect()) - motionArea(), e->region(), std::nullopt);
}

void StatCard::paintFace(QPainter& p, const QRegion& area, const QRegion& exposed,
                         std::optional<double> pose) {
  // area is what the caller is in charge of, exposed is what needs painting now. Both are in card
  // coordinates, and nothing is drawn if they do not meet.
  const QRegion shows = exposed & area;
  if (shows.isEmpty()) return;
  // Set before the scaling below, so the clip keeps to the unscaled boxes while the drawing inside
  // them shrinks.
  p.setClipRegion(area, Qt::IntersectClip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const bool dark = colors_.isDark;
  const QColor main = stat_.palette.main, second = stat_.palette.second;
  const double s = scale();
  if (s != 1.0) {
    const QPointF c = QRectF(rect()).center();
    // Moving the centre to the origin and back makes the card shrink towards its middle and not
    // towards the top-left corner.
    p.translate(c);
    p.scale(s, s);
    p.translate(-c);
  }
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPainterPath path = boxOutline(box, 24);
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, withAlphaPct(second, dark ? 22 : 16));
  g.setColorAt(0.55, colors_.surface());
  g.setColorAt(1, withAlphaPct(main, dark ? 14 : 8));
  // Standing, the fill and the outline are copies of pictures drawn once per size: a step repaints
  // a small box, and filling the whole rounded card under its clip woke Qt's paint threads.
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QSize px = (QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1));
  const auto fill = [&](QPainter& q) {
    q.setRenderHint(QPainter::Antialiasing);
    // The solid surface goes under the gradient because the gradient's end colours are
    // translucent.
    q.fillPath(path, colors_.surface());
    q.fillPath(path, g);
  };
  const auto outline = [&](QPainter& q) {
    q.setRenderHint(QPainter::Antialiasing);
    q.setPen(QPen(withAlphaPct(main, dark ? 35 : 22), 1));
    q.setBrush(Qt::NoBrush);
    q.drawPath(path);
  };
  // The kept pictures are made for scale 1, so a pressed card is filled and outlined directly.
  if (s != 1.0)
    fill(p);
  else
    p.drawImage(QPointF(0, 0), fillPicture_.frame(0, px, dpr, 0, fill));
  p.save();
  // Keeps the watermark within the rounded corners. The save above lets the outline be drawn later
  // without this clip.
  p.setClipPath(path);
  // The watermark hangs over the bottom-right corner.
  // The glyphs only where a part is painted (what reads the motion's value).
  const bool glyphs = s != 1.0 || shows.intersects(motionArea());
  const double t = !glyphs ? 0 : pose ? *pose : motion_->value();
  if (glyphs) {
    p.setOpacity(dark ? 0.10 : 0.08);
    paintLuxGlyph(p, watermarkBox(box), stat_.glyph, main, t);
    p.setOpacity(1);
  }
  const double pad = 14;
  if (glyphs) paintLuxGlyphTile(p, tileBox(box), stat_.glyph, stat_.palette, t);
  // A step of the glyphs repaints their boxes: lines of text outside them are left as they stand
  // (laying them out is most of a card's paint).
  const auto reached = [&](const QRectF& r) {
    return s != 1.0 || shows.intersects(r.toAlignedRect().adjusted(-2, -2, 2, 2));
  };
  if (stat_.onTap) {
    // The 26 px circle starts 6 px lower than the 38 px tile, which puts both centres 33 px below
    // the top edge.
    const QRectF badge(box.right() - pad - 26, box.top() + pad + 6, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(main, 14));
    p.drawEllipse(badge);
    drawIcon(p, badge, QStringLiteral("arrow_forward"), main, 15);
  }
  // Bottom up: sub-line, label, value.
  const double w = box.width() - 2 * pad;
  // y climbs line by line, and each block takes off its height before asking reached(). A line
  // that is not redrawn still has to move y, or the lines above it would land too low. Without a
  // sub-line the label takes the bottom place.
  double y = box.bottom() - pad;
  if (stat_.sub) {
    const QFont f = luxTextFont(10.5, 500);
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(colors_.textMuted());
    y -= m.height();
    const QRectF line(box.left() + pad, y, w, m.height());
    if (reached(line))
      p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, m.elidedText(*stat_.sub, Qt::ElideRight, w));
  }
  {
    const QFont f = luxTextFont(12, 800);
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(dark ? second : lerpColor(main, Qt::black, 0.25));
    y -= m.height();
    const QRectF line(box.left() + pad, y, w, m.height());
    if (reached(line))
      p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, m.elidedText(stat_.label, Qt::ElideRight, w));
  }
  {
    QFont f = luxSerif(colors_.text(), 23, {.weight = 800, .height = 1.1}).font();
    QFontMetricsF m(f);
    const double natural = m.horizontalAdvance(stat_.value);
    if (natural > w && natural > 0) {
      // Shrinks a value too wide for the card in proportion, down to 8 px: a natural width of 150
      // in a space of 120 gives 23 x 120 / 150 = 18.4, so 18 px. The metrics are then taken again,
      // as the line height below depends on them.
      f.setPixelSize(std::max(8, int(std::floor(23 * w / natural))));
      m = QFontMetricsF(f);
    }
    p.setFont(f);
    p.setPen(colors_.text());
    y -= m.height() + 2;
    const QRectF line(box.left() + pad, y, w, m.height());
    if (reached(line)) p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, stat_.value);
  }
  // Ends the rounded clip before the outline; half of the stroke lies outside the path and would
  // be cut away.
  p.restore();
  if (s != 1.0)
    outline(p);
  else
    p.drawImage(QPointF(0, 0), outlinePicture_.frame(0, px, dpr, 0, outline));
}

// ---- glow ---------------------------------------------------------------------------------------

Glow::Glow(QString emoji, double size, bool reached, QWidget* parent)
    : PaintedWidget(parent), emoji_(std::move(emoji)), size_(size), opacity_(reached ? 1.0 : 0.35) {
  setObjectName(QStringLiteral("badgeGlow"));
  pulse_ = new AnimDriver(this, kHalfMs, AnimDriver::Mode::Reverse);
  // The badges lie below the fold: scrolled out of sight a pulse would keep the page's ticker at
  // its own 33 ms for nothing shown.
  pulse_->setSleepsOutOfSight(true);
  if (reached && !MotionSettings::animationsOff()) pulse_->start();
}

double Glow::scale() const {
  // A pulse that is not running gives exactly 1, so a sleeping or unreached badge stands at its
  // natural size.
  if (MotionSettings::animationsOff() || !pulse_->isRunning()) return 1.0;
  return 1.0 + 0.08 * curves::apply(curves::easeInOut(), pulse_->value());
}

QSize Glow::sizeHint() const {
  // The factor 1.3 leaves room for the pulse, which grows to 1.08: a size of 30 asks for 39 px.
  const int s = int(std::ceil(size_ * 1.3));
  return {s, s};
}

void Glow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(opacity_);
  const QPointF c = QRectF(rect()).center();
  p.translate(c);
  const double s = scale();
  p.scale(s, s);
  QFont f = luxTextFont(size_);
  p.setFont(f);
  // The box is centred on the origin, which now lies in the widget's middle, so the pulse grows
  // evenly on all sides.
  p.drawText(QRectF(-size_, -size_, 2 * size_, 2 * size_), Qt::AlignCenter, emoji_);
}

// ---- grid and column ----------------------------------------------------------------------------

namespace {
int perfItemHeight(QWidget* w, int width) {
  if (!w) return 0;
  // The minimum height has to be included: Qt will not make a widget smaller than that, and a
  // lower figure here would let rows overlap. It also covers widgets that set a fixed height, such
  // as StatCard.
  if (w->hasHeightForWidth()) return std::max(w->heightForWidth(width), w->minimumHeight());
  return std::max(w->sizeHint().height(), w->minimumHeight());
}
}  // namespace

PerfGrid::PerfGrid(Columns columns, int hGap, int vGap, QWidget* parent)
    : QWidget(parent), columns_(std::move(columns)), hGap_(hGap), vGap_(vGap) {
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Lets a parent ask for the height at a given width; perfItemHeight tests for this when a grid
  // sits in a PerfColumn.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

void PerfGrid::add(QWidget* w) {
  w->setParent(this);
  // setParent hides a widget, so it has to be shown again after the move.
  w->show();
  items_.append(w);
  updateGeometry();
}

int PerfGrid::cellWidth(int width) const {
  const int n = columnsAt(width);
  // The gaps come off before dividing: 300 px with two columns and a gap of 10 gives 145 each.
  return std::max(0, (width - hGap_ * (n - 1)) / n);
}

// With apply false it only measures, with true it also sets the geometries. A row is as tall as
// its tallest item, while each item keeps its own height at the top of the row. Five items in two
// columns make three rows.
int PerfGrid::place(int width, bool apply) const {
  const int n = columnsAt(width);
  const int cw = cellWidth(width);
  int y = 0;
  for (int i = 0; i < items_.size(); i += n) {
    int rowH = 0;
    for (int j = i; j < std::min<int>(i + n, int(items_.size())); ++j)
      rowH = std::max(rowH, perfItemHeight(items_[j], cw));
    for (int j = i; j < std::min<int>(i + n, int(items_.size())); ++j) {
      // A null item has height 0 and keeps its cell, so the items after it do not move up.
      if (!apply || !items_[j]) continue;
      items_[j]->setGeometry((j - i) * (cw + hGap_), y, cw, perfItemHeight(items_[j], cw));
    }
    y += rowH + vGap_;
  }
  // The loop adds a gap after each row, and the one after the last row is taken off here. An empty
  // grid has height 0.
  return items_.isEmpty() ? 0 : y - vGap_;
}

int PerfGrid::heightForWidth(int width) const { return place(width, false); }

QSize PerfGrid::sizeHint() const {
  // Before the first layout the width is 0, and 360 stands in so that the height is worked out for
  // a usable width.
  const int w = width() > 0 ? width() : 360;
  return {w, heightForWidth(w)};
}

void PerfGrid::resizeEvent(QResizeEvent*) { place(width(), true); }

bool PerfGrid::event(QEvent* e) {
  // Qt posts this to a parent without a layout when a child's size needs change. The items are
  // placed here as well, because no resize follows if the grid's own size stays the same.
  if (e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    place(width(), true);
  }
  return QWidget::event(e);
}

PerfColumn::PerfColumn(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("performanceColumn"));
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

void PerfColumn::add(QWidget* w) {
  w->setParent(this);
  w->show();
  items_.append(w);
  updateGeometry();
}

int PerfColumn::place(int width, bool apply) const {
  const int col = columnWidth(width);
  const int inner = col - 2 * perf::kSidePad;
  // Centres the column, then steps in by the side padding. If columnWidth gives 980 for a width of
  // 1200, x is 110 + 16 = 126 and the items are 948 wide.
  const int x = (width - col) / 2 + perf::kSidePad;
  int y = 6;
  bool first = true;
  for (const auto& w : items_) {
    // isHidden() is true only for widgets hidden themselves, not for those whose page is not on
    // screen, so the height can be measured before the column is shown.
    if (!w || w->isHidden()) continue;
    // The gap goes in front of the second and later shown items, so a hidden one leaves no double
    // gap. Heights of 100 and 50 give 6 + 100 + 12 + 50 + 30 = 198.
    if (!first) y += 12;
    first = false;
    const int h = perfItemHeight(w, inner);
    if (apply) w->setGeometry(x, y, inner, h);
    y += h;
  }
  return y + 30;
}

int PerfColumn::heightForWidth(int width) const { return place(width, false); }

QSize PerfColumn::sizeHint() const {
  const int w = width() > 0 ? width() : 400;
  return {w, heightForWidth(w)};
}

void PerfColumn::resizeEvent(QResizeEvent*) { place(width(), true); }

bool PerfColumn::event(QEvent* e) {
  if (e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    place(width(), true);
  }
  return QWidget::event(e);
}

// ---- round badge --------------------------------------------------------------------------------

RoundBadge::RoundBadge(QString text, double size, QList<QColor> fill, QColor ink, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), size_(size), fill_(std::move(fill)), ink_(ink) {
  // size_ is already set by the initialiser list, which sizeHint() relies on. A fractional size is
  // rounded up, so the circle fits inside the widget.
  setFixedSize(sizeHint());
}

QSize RoundBadge::sizeHint() const {
  const int s = int(std::ceil(size_));
  return {s, s};
}

void RoundBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(0, 0, size_, size_);
  p.setPen(Qt::NoPen);
  // Two or more colours make a diagonal gradient and one a plain fill. With none the brush stays
  // unset and only the text shows.
  if (fill_.size() > 1) {
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setStops(evenStops(fill_));
    p.setBrush(g);
  } else if (!fill_.isEmpty()) {
    p.setBrush(fill_.first());
  }
  p.drawEllipse(box);
  p.setPen(ink_);
  p.setFont(luxTextFont(size_ * 0.46, 800));
  p.drawText(box, Qt::AlignCenter, text_);
}

// ---- hour bars ----------------------------------------------------------------------------------

HoursBars::HoursBars(const LuxColors& c, QList<qint64> hours, QWidget* parent)
    : QWidget(parent), hours_(std::move(hours)), pink_(c.pink()), accent_(c.accent()) {
  setObjectName(QStringLiteral("hoursBars"));
  setFixedHeight(kHeight);
  for (qint64 h : hours_) largest_ = std::max(largest_, h);
  // The length is that of the last bar, the slowest one, as grown() reckons it: 24 hours give 600
  // + 25 x 23 = 1175 ms. The two formulas have to agree, or the last bar would stop short.
  grow_ = new AnimDriver(this, 600 + 25 * std::max<qsizetype>(0, hours_.size() - 1), AnimDriver::Mode::Once);
}

void HoursBars::showGrown() {
  grow_->stop();
  // A value of 1 on a stopped driver makes grown() use the full duration, and it also stops
  // showEvent from starting the growth.
  grow_->setValue(1.0);
  update();
}

void HoursBars::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Starts only if the growth has never run, so showing the widget again does not replay it.
  if (!grow_->isRunning() && grow_->elapsed() == 0 && grow_->value() == 0) grow_->start();
}

double HoursBars::grown(int i) const {
  if (MotionSettings::animationsOff()) return 1.0;
  // A stopped driver at 0 has not started yet, whereas a stopped one with a value above 0 counts
  // as finished on the next line.
  if (!grow_->isRunning() && grow_->value() == 0) return 0.0;
  const double ms = grow_->isRunning() ? double(grow_->elapsed()) : double(grow_->duration());
  // The bars start together but later ones take 25 ms longer each: at 600 ms bar 0 is done, while
  // bar 23 is at 600 / 1175, about 0.51.
  const double t = std::clamp(ms / double(600 + 25 * i), 0.0, 1.0);
  static const QEasingCurve back(QEasingCurve::OutBack);
  // OutBack runs a little past 1 before it settles, which makes a bar overshoot its height.
  return back.valueForProgress(t);
}

double HoursBars::barHeight(int i, double g) const {
  const double share =
      largest_ > 0 && i >= 0 && i < hours_.size() ? double(hours_[i]) / double(largest_) : 0.0;
  // The tallest bar is 80 px, so 5 out of a largest 20 gives 20 px. The upper limit also holds
  // back the overshoot at the top, and the lower one leaves a 3 px stub for an hour without
  // readings.
  return std::clamp(share * g * 80.0, 3.0, 80.0);
}

QColor HoursBars::barColour(int i) const {
  const qint64 v = i >= 0 && i < hours_.size() ? hours_[i] : 0;
  // Hours that tie for the largest count are all pink. The check on largest_ keeps a day without
  // readings from turning pink throughout.
  if (largest_ > 0 && v == largest_) return pink_;
  return withAlphaPct(accent_, v != 0 ? 55 : 12);
}

void HoursBars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const int n = int(hours_.size());
  if (n == 0) return;
  const double slot = double(width()) / n;
  // Leaves 3 px between bars but never goes under 2 px in width: 240 px for 24 hours gives slots
  // of 10 and bars of 7, each set in by 1.5.
  const double barW = std::max(2.0, slot - 3);
  for (int i = 0; i < n; ++i) {
    const double h = barHeight(i, grown(i));
    const QRectF r(i * slot + (slot - barW) / 2, height() - h, barW, h);
    p.setBrush(barColour(i));
    // The corner radius is held to half the bar's width, so narrow bars keep a proper shape.
    p.drawRoundedRect(r, std::min(3.0, barW / 2), std::min(3.0, barW / 2));
  }
}

// ---- follower bars ------------------------------------------------------------------------------

FollowerBars::FollowerBars(const LuxColors& c, QList<qint64> days, QWidget* parent)
    : QWidget(parent), days_(std::move(days)), pink_(c.pink()), raised_(c.surface2()) {
  setObjectName(QStringLiteral("followerBars"));
  setFixedHeight(kHeight);
  for (qint64 d : days_) largest_ = std::max(largest_, d);
}

double FollowerBars::barHeight(int i) const {
  if (largest_ <= 0 || i < 0 || i >= days_.size()) return 3.0;
  // The busiest day is 40 px tall: 3 out of a largest 6 gives 20. Days at 0 keep a 3 px stub, as
  // do indexes out of range through the return above.
  return std::clamp(double(days_[i]) * 40.0 / double(largest_), 3.0, 40.0);
}

QColor FollowerBars::barColour(int i) const {
  const qint64 v = i >= 0 && i < days_.size() ? days_[i] : 0;
  if (v >= 1) {
    QColor c = pink_;
    // About 85 percent opaque. Days without a new follower get the raised surface colour, so their
    // stubs stay visible but quiet.
    c.setAlpha(217);
    return c;
  }
  return raised_;
}

void FollowerBars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const int n = int(days_.size());
  if (n == 0) return;
  // The slots share the whole width, so the bars grow wider or narrower with the widget and with
  // the number of days.
  const double slot = double(width()) / n;
  const double barW = std::max(2.0, slot - 3);
  for (int i = 0; i < n; ++i) {
    const double h = barHeight(i);
    p.setBrush(barColour(i));
    p.drawRoundedRect(QRectF(i * slot + (slot - barW) / 2, height() - h, barW, h), 2, 2);
  }
}
