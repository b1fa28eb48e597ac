/*
 * Draws a turning gold rosette with a plum medal, a passing gleam and twinkling stars, above a
 * column of text rows. Small functions compute the geometry from t or an index, and paintSeal
 * layers it from the glow up to the stars. paintSeal can draw everything afresh or, given a
 * SealStills, reuse kept pictures; the widget passes its own. layoutRows must run before painting,
 * since it measures the wrapped texts and sets the boxes and the total height that paintRows and
 * naturalSize rely on.
 */
#include "onboarding_art_seal.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "onboarding_glyphs.h"
#include "widgets/lux/lux_ui.h"

namespace onboarding::art {

namespace {
struct Row {
  G glyph;
  const char* bn;
  const char* en;
};
// rowTexts, rows_ and paintRows match text, box and glyph by position in this table.
constexpr Row kRows[3] = {
    {G::pen, "লেখকের নিজের অনুমতিতে প্রকাশ", "Published with the author's consent"},
    {G::scroll, "পাবলিক ডোমেইনের কালজয়ী সাহিত্য", "Public-domain classics"},
    {G::heartHand, "প্রতিটি কেনা লেখকের পাশে", "Every purchase supports the writer"},
};
constexpr double kRowLeft = 8, kRowTop = 7, kRowRight = 14, kRowBottom = 7, kDisc = 28, kDiscGap = 9;
constexpr double kRowAfter = 7;

QFont rowFont() { return luxTextFont(12.5, 700); }

// The seal gradient over the square (0, 0) to (2R, 2R) of the current drawing frame.
QLinearGradient sealGradient(double R) {
  QLinearGradient g(0, 0, 2 * R, 2 * R);
  g.setColorAt(0, argb(kGoldPale));
  g.setColorAt(1.0 / 3, argb(kGold));
  g.setColorAt(2.0 / 3, argb(0xFFA97A28));
  g.setColorAt(1, argb(kGoldLight));
  return g;
}
}  // namespace

// Points stand 5 degrees apart and alternate between radius 0.78 R and 0.73 R, which makes 36
// teeth. The outline turns by 0.15 of a circle, 54 degrees, as t goes from 0 to 1.
QPolygonF rosettePoints(QPointF c, double R, double t) {
  QPolygonF pts;
  pts.reserve(73);
  const double turn = 0.15 * kTwoPi * t;
  for (int i = 0; i <= 72; ++i) {
    // i = 72 lands exactly on i = 0: the outline closes on its first point.
    const double a = (i % 72) * M_PI / 36 + turn;
    const double r = (i % 2 == 0 ? 0.78 : 0.73) * R;
    pts << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
  }
  return pts;
}

// Sigma, -1 or 1, picks one of two mirrored branches. With y pointing down, the angle starts at
// the bottom: leaf 0 sits 0.45 rad to its side and leaf 5 sits 2.1 rad, about 120 degrees, so the
// wreath stays open at the top.
LaurelLeaf laurelLeaf(int sigma, int j, QPointF c, double R) {
  const double a = M_PI / 2 + sigma * (0.45 + 0.33 * j);
  return {c + 0.48 * R * QPointF(std::cos(a), std::sin(a)), a + 1.15 * sigma};
}

// The step of 1.26 rad is close to a fifth of a circle, which spreads five stars evenly, and 1.7 *
// j keeps them from twinkling together. Star 0 at t = 0 has q = 0.5, hence an arm of 5 and an
// alpha of 153.
SealSparkle sealSparkle(int j, double t, QPointF c, double R) {
  const double q = 0.5 + 0.5 * std::sin(1.7 * j + 2 * kTwoPi * t);
  const double a = 1.26 * j + 0.4;
  return {c + 0.93 * R * QPointF(std::cos(a), std::sin(a)), 3 + 4 * q,
          int(std::lround((0.3 + 0.6 * q) * 255))};
}

// Gives the line along which the gleam's gradient runs, crossing twice a loop. At t = 0.25, m is
// 0.5 and x is 0, the middle of the pass.
QLineF sealSheen(const QRectF& square, double t) {
  double m = std::fmod(2 * t, 1.0);
  // fmod keeps the sign of its argument, so a negative t is brought back into 0 to 1 here.
  if (m < 0) m += 1;
  const double x = 2.4 * m - 1.2;
  return QLineF(alignPoint(square, x - 0.3, -1), alignPoint(square, x + 0.3, 1));
}

// Each side curves towards the centre, its control point, which pinches the waist: with r = 4 the
// tips are 4 away, while a side's middle is at (1, 1) from the centre.
void paintSealStar(QPainter& p, QPointF c, const QColor& color, double r) {
  QPainterPath star;
  star.moveTo(c.x(), c.y() - r);
  star.quadTo(c, QPointF(c.x() + r, c.y()));
  star.quadTo(c, QPointF(c.x(), c.y() + r));
  star.quadTo(c, QPointF(c.x() - r, c.y()));
  star.quadTo(c, QPointF(c.x(), c.y() - r));
  star.closeSubpath();
  p.fillPath(star, color);
}

// Paints in the square from (0, 0) to (side, side), so the caller moves the painter first. With
// stills null each part is drawn directly.
void paintSeal(QPainter& p, double side, double t, SealStills* stills) {
  const double R = side / 2;
  const QPointF c(R, R);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);

  const QByteArray what = QByteArray::number(side, 'g', 12);
  auto glow = [&](QPainter& q) { paintRadialGlow(q, c, R, withAlphaPct(argb(kGoldLight), 55)); };
  // The glow under the turning rosette and the medal over it stay put: with somewhere to keep
  // them they are drawn once and copied.
  if (stills)
    paintKeptLayer(p, stills->glow, QRectF(0, 0, side, side), what, glow);
  else
    glow(p);

  if (stills) {
    // The gradient stands still while the teeth turn: a frame per step of one tooth's turn.
    constexpr double kRepeat = 1.0 / 36 / 0.15;  // of the loop: a tooth (1/36 turn) at 0.15 turns a loop
    // After one tooth's turn the outline looks the same again, so the frames need to cover just
    // that stretch, about 0.185 of the loop. At t = 0.5, 2.7 teeth have passed and within is 0.7.
    const double within = std::fmod(t, kRepeat) / kRepeat;
    // The clamp keeps the index inside the vector even if rounding or a negative t takes it out of
    // range.
    const int step =
        std::clamp(int(std::floor(within * SealStills::kRosetteSteps)), 0, SealStills::kRosetteSteps - 1);
    // Sized once on first use; assigning again on later frames would throw the kept pictures away.
    if (stills->rosette.size() != size_t(SealStills::kRosetteSteps))
      stills->rosette.assign(size_t(SealStills::kRosetteSteps), DeviceSprite{});
    // The frame is drawn for the start of its step and not for t, so it stays valid each time the
    // step returns.
    const double stepT = kRepeat * step / SealStills::kRosetteSteps;
    // The teeth reach 0.78 R, so a box of 0.8 R each way leaves a little room for smoothed edges.
    paintKeptLayer(p, stills->rosette[size_t(step)],
                   QRectF(c.x() - 0.8 * R, c.y() - 0.8 * R, 1.6 * R, 1.6 * R), what, [&](QPainter& q) {
                     q.setPen(Qt::NoPen);
                     q.setBrush(sealGradient(R));
                     q.drawPolygon(rosettePoints(c, R, stepT));
                   });
  } else {
    p.setBrush(sealGradient(R));
    p.drawPolygon(rosettePoints(c, R, t));
  }

  auto medal = [&](QPainter& q) {
    q.setPen(Qt::NoPen);
    QLinearGradient m(c.x(), c.y() - 0.66 * R, c.x(), c.y() + 0.66 * R);
    m.setColorAt(0, argb(kPlum));
    m.setColorAt(1, argb(kDeepPlum));
    q.setBrush(m);
    q.drawEllipse(c, 0.66 * R, 0.66 * R);

    q.setBrush(Qt::NoBrush);
    q.setPen(QPen(withAlphaPct(argb(kGoldLight), 80), 1.2));
    q.drawEllipse(c, 0.62 * R, 0.62 * R);
    q.setPen(Qt::NoPen);

    for (int sigma : {-1, 1}) {
      for (int j = 0; j < 6; ++j) {
        const LaurelLeaf leaf = laurelLeaf(sigma, j, c, R);
        q.save();
        q.translate(leaf.centre);
        q.rotate(leaf.turn * 180.0 / M_PI);
        // The gradient starts at the leaf's own centre here, and the leaf is tiny beside its 2R
        // square, so it shows little but the pale gold end.
        q.setBrush(sealGradient(R));
        q.drawEllipse(QPointF(0, 0), 0.1 * R, 0.0425 * R);
        q.restore();
      }
    }

    // The quill, leaning left.
    q.save();
    q.translate(c);
    q.rotate(-0.55 * 180.0 / M_PI);
    QPainterPath nib;
    nib.moveTo(0, -0.4 * R);
    nib.quadTo(0.16 * R, -0.1 * R, 0.03 * R, 0.22 * R);
    nib.lineTo(0, 0.34 * R);
    nib.lineTo(-0.03 * R, 0.22 * R);
    nib.quadTo(-0.16 * R, -0.1 * R, 0, -0.4 * R);
    nib.closeSubpath();
    q.fillPath(nib, sealGradient(R));
    q.setPen(QPen(withAlphaPct(argb(kDeepPlum), 55), 1));
    q.drawLine(QPointF(0, -0.36 * R), QPointF(0, 0.3 * R));
    // Five pairs of barbs from -0.28 R to 0.08 R along the shaft, each rising by 0.05 R towards
    // its outer end.
    for (int k = 0; k < 5; ++k) {
      const double y = (-0.28 + 0.09 * k) * R;
      q.drawLine(QPointF(0, y), QPointF(0.08 * R, y - 0.05 * R));
      q.drawLine(QPointF(0, y), QPointF(-0.08 * R, y - 0.05 * R));
    }
    q.restore();
  };
  // The disc's radius of 0.66 R is the medal's widest part, so a box of 0.7 R each way holds it
  // all.
  if (stills)
    paintKeptLayer(p, stills->medal, QRectF(c.x() - 0.7 * R, c.y() - 0.7 * R, 1.4 * R, 1.4 * R), what, medal);
  else
    medal(p);
  p.setPen(Qt::NoPen);

  // The gleam, inside the rosette only.
  const QRectF square(0, 0, side, side);
  const QLineF sheen = sealSheen(square, t);
  QLinearGradient g(sheen.p1(), sheen.p2());
  g.setColorAt(0, withAlphaPct(Qt::white, 0));
  g.setColorAt(0.5, withAlphaPct(Qt::white, 35));
  g.setColorAt(1, withAlphaPct(Qt::white, 0));
  QPainterPath disc;
  disc.addEllipse(c, 0.78 * R, 0.78 * R);
  // The gleam moves with t, so its fill is painted anew through the disc's shape and takes no key
  // as the kept layers do.
  if (stills) {
    stills->gleam.paint(p, disc, [&](QPainter& q) { q.fillRect(disc.boundingRect(), g); });
  } else {
    p.save();
    p.setClipPath(disc, Qt::IntersectClip);
    p.fillRect(square, g);
    p.restore();
  }

  QColor gold = argb(kGold);
  for (int j = 0; j < 5; ++j) {
    const SealSparkle s = sealSparkle(j, t, c, R);
    gold.setAlpha(s.alpha);
    paintSealStar(p, s.centre, gold, s.arm);
  }
  p.restore();
}

// ---------------------------------------------------------------------------------------------

HonorSeal::HonorSeal(AnimDriver* t, double size, bool bengali, QWidget* parent)
    : Illustration(t, size, parent), bn_(bengali) {
  layoutRows();
}

QStringList HonorSeal::rowTexts() const {
  QStringList out;
  for (const Row& r : kRows) out << QString::fromUtf8(bn_ ? r.bn : r.en);
  return out;
}

// What is left for the text beside the disc: at size 260 the column is 299 wide and 240 remain.
// The minimum of 1 keeps the wrap width positive at very small sizes.
double HonorSeal::textWidth() const {
  return std::max(1.0, 1.15 * artSize() - kRowLeft - kDisc - kDiscGap - kRowRight);
}

// Stacks the rows from 0.55 of the size down, just below the seal. Each box shrinks to its wrapped
// text and is centred in the column; the height is at least 42, the disc with its insets.
void HonorSeal::layoutRows() {
  rows_.clear();
  const double colW = 1.15 * artSize();
  double y = 0.5 * artSize() + 0.05 * artSize();
  for (const QString& text : rowTexts()) {
    // A null painter measures without drawing. paintRows must use the same font and width, or the
    // lines would break differently from the box made for them.
    const QSizeF used = paintWrapped(nullptr, text, rowFont(), Qt::black, {}, textWidth());
    // Rounded up so that a fraction of a pixel does not leave the box narrower than its text.
    const double w = kRowLeft + kDisc + kDiscGap + std::ceil(used.width()) + kRowRight;
    const double h = kRowTop + std::max(kDisc, used.height()) + kRowBottom;
    rows_ << QRectF((colW - w) / 2, y, w, h);
    y += h + kRowAfter;
  }
  // Includes the gap after the last row, so 7 pixels stay free at the foot.
  height_ = y;
  updateGeometry();
}

QSizeF HonorSeal::naturalSize() const { return {1.15 * artSize(), height_}; }

QRectF HonorSeal::sealRect() const {
  const double side = 0.5 * artSize();
  return QRectF((1.15 * artSize() - side) / 2, 0, side, side);
}

void HonorSeal::paintContent(QPainter& p, double t) {
  const QRectF seal = sealRect();
  p.save();
  p.translate(seal.topLeft());
  paintSeal(p, seal.width(), t, &sealStills_);
  p.restore();

  // The rows never move: laid out and drawn once, copied on every frame.
  QRectF area;
  for (const QRectF& r : std::as_const(rows_)) area |= r;
  // Size and language decide both the texts and their boxes, so together they identify the rows'
  // picture.
  const QByteArray what = QByteArray::number(artSize(), 'g', 12) + (bn_ ? " bn" : " en");
  paintKeptLayer(p, rowsLayer_, area, what, [this](QPainter& q) { paintRows(q); });
}

void HonorSeal::paintRows(QPainter& p) {
  const QFont font = rowFont();
  const QStringList texts = rowTexts();
  for (int i = 0; i < rows_.size() && i < texts.size(); ++i) {
    const QRectF r = rows_[i];
    p.setPen(QPen(withAlphaPct(argb(kGold), 35), 1));
    p.setBrush(withAlphaPct(Qt::white, 82));
    const double radius = std::min(16.0, r.height() / 2);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const QRectF inner = r.adjusted(kRowLeft, kRowTop, -kRowRight, -kRowBottom);
    const QRectF disc(inner.left(), inner.center().y() - kDisc / 2, kDisc, kDisc);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(argb(kGoldLight), 35));
    p.drawEllipse(disc);
    paintGlyph(p, QRectF(disc.center().x() - 8, disc.center().y() - 8, 16, 16), kRows[i].glyph, argb(kPlum),
               argb(kGold));
    // Measured again to centre the text block on the disc's middle, whether it takes one line or
    // several.
    const QSizeF used = paintWrapped(nullptr, texts[i], font, argb(kInk), {}, textWidth());
    paintWrapped(&p, texts[i], font, argb(kInk),
                 QPointF(inner.left() + kDisc + kDiscGap, inner.center().y() - used.height() / 2),
                 textWidth());
  }
}

}  // namespace onboarding::art
