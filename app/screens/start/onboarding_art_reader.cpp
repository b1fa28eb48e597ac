/*
 * Paints a small reading page whose colours run through three themes in one loop, with a swinging
 * slider, a lifting corner and a block of labelled chips beneath. Free functions turn the loop
 * time t (0 to 1) into colours, lift and fill width, and the widget's paint methods draw from
 * them. The chips must be laid out before painting, because the natural size is built from their
 * height and painChips reads their boxes. Still parts go through kept layers, while the slider and
 * corner follow t. paintCard records the colours it used, and movingRegion compares against them
 * to decide how much to repaint.
 */
#include "onboarding_art_reader.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/ui/curves.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "onboarding_glyphs.h"
#include "widgets/lux/lux_ui.h"

namespace onboarding::art {

namespace {
// Both colours are 0xAARRGGBB. The alpha is FF in all three themes, so a page drawn at full
// strength hides whatever lies under it.
struct Paper {
  quint32 paper, ink;
};
// The index is shared with ReaderTheme::from and the widget's pageLayers_, so adding or reordering
// a theme touches those and the factor 3 in readerTheme.
constexpr Paper kThemes[3] = {{0xFFFFFFFF, 0xFF2A2430}, {0xFFF6ECD9, 0xFF4A3A28}, {0xFF16141C, 0xFFE6E0EA}};

struct Chip {
  G glyph;
  const char* bn;
  const char* en;
};
// Labels, boxes and glyphs are matched by position: chipLabels, chips_ and paintChips all count in
// this order.
constexpr Chip kChips[6] = {
    {G::aa, "লেখার আকার", "Text size"},  {G::moon, "রাত মোড", "Night mode"},
    {G::page, "পাতা উল্টে", "Page turn"}, {G::marker, "হাইলাইট", "Highlights"},
    {G::download, "অফলাইন", "Offline"},  {G::headphones, "অডিও বুক", "Audiobooks"},
};

// Chip insets and parts.
constexpr double kChipLeft = 8, kChipTop = 6, kChipRight = 11, kChipBottom = 6, kChipGlyph = 16, kChipGap = 6;
constexpr double kCardRadius = 20;

QFont chipFont() { return luxTextFont(12, 700); }
// The black is thrown away, as only the font is taken; the text colour is chosen where the text is
// drawn.
QFont serif(double size, int weight) { return luxSerif(Qt::black, size, {.weight = weight}).font(); }
QFont textFont(double size, int weight = 400) { return luxTextFont(size, weight); }
}  // namespace

// Splits the loop into three parts, each holding for three quarters and easing over the last
// quarter. At t = 0.3, u is 0.9, n is 0 and b is 0.15, so the curve gets 0.6 on the way from theme
// 0 to theme 1. At t = 1, n is 3, which wraps to theme 0 with no blend, the same picture as t = 0.
ReaderTheme readerTheme(double t) {
  const double u = 3 * std::clamp(t, 0.0, 1.0);
  const int n = int(std::floor(u));
  const double b = std::clamp(u - n - 0.75, 0.0, 0.25);
  const double f = curves::apply(curves::easeInOut(), b / 0.25);
  const Paper& a = kThemes[n % 3];
  const Paper& z = kThemes[(n + 1) % 3];
  return {lerpColor(argb(a.paper), argb(z.paper), f), lerpColor(argb(a.ink), argb(z.ink), f), n % 3, f};
}

// The absolute value folds each of three sine waves into two lifts: the first is full at t = 1/12
// and flat again at t = 1/6.
double curlLift(double t) { return std::abs(std::sin(3 * kTwoPi * t)); }

// The box's diagonal from top right to bottom left is the fold: the half towards the card's corner
// gets the shade, and the flap lies on the page side of it.
void paintCurl(QPainter& p, const QRectF& box, const QColor& paper, double q) {
  const double w = box.width(), h = box.height();
  const QPointF o = box.topLeft();
  QPainterPath shade;
  shade.moveTo(o + QPointF(w, 0));
  shade.lineTo(o + QPointF(0, h));
  shade.lineTo(o + QPointF(w, h));
  shade.closeSubpath();
  p.fillPath(shade, withAlphaPct(argb(kPlum), curlShadePct(q)));

  QPainterPath flap;
  flap.moveTo(o + QPointF(w, 0));
  // With the control point at 0.45 instead of 0.5, the fold bows slightly into the page: its
  // middle lies at 0.475 of the box.
  flap.quadTo(o + QPointF(0.45 * w, 0.45 * h), o + QPointF(0, h));
  flap.lineTo(o + QPointF(0.18 * w, 0.18 * h));
  flap.closeSubpath();
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, lerpColor(paper, Qt::white, 0.4));
  g.setColorAt(1, lerpColor(paper, argb(kGoldLight), 0.5));
  p.fillPath(flap, g);
}

// Two swings a loop. On a track 200 wide the fill is 100 at t = 0, 130 at t = 1/8 and 70 at t =
// 3/8.
double sliderFill(double ws, double t) { return ws * (0.35 + 0.3 * (0.5 + 0.5 * std::sin(2 * kTwoPi * t))); }

// Greedy wrapping: a run closes when the next item no longer fits. With maxWidth 100, spacing 8
// and three items 40 wide, the first two make a run of 88 starting at x = 6, and the third stands
// alone at x = 30. Boxes come out in the order of the items; an empty list gives no boxes and
// height 0.
QList<QRectF> wrapCentred(const QList<QSizeF>& items, double maxWidth, double spacing, double runSpacing,
                          double* height) {
  QList<QRectF> out;
  double y = 0;
  int i = 0;
  while (i < items.size()) {
    // Fill one run: at least one item, then as many as fit.
    int j = i;
    double runW = 0, runH = 0;
    while (j < items.size()) {
      const double add = (j == i ? 0 : spacing) + items[j].width();
      // The j > i test lets an item wider than maxWidth through as a run of its own; without it j
      // would stay at i and the outer loop would never end.
      if (j > i && runW + add > maxWidth) break;
      runW += add;
      runH = std::max(runH, items[j].height());
      ++j;
    }
    // Negative for a single item wider than maxWidth, which then sticks out equally on both sides.
    double x = (maxWidth - runW) / 2;
    for (int k = i; k < j; ++k) {
      out.append(QRectF(x, y + (runH - items[k].height()) / 2, items[k].width(), items[k].height()));
      x += items[k].width() + spacing;
    }
    // The gap is added between runs and not after the last, so *height ends at the lowest run's
    // foot.
    y += runH + (j < items.size() ? runSpacing : 0);
    i = j;
  }
  if (height) *height = y;
  return out;
}

// ---------------------------------------------------------------------------------------------

ReaderShowcase::ReaderShowcase(AnimDriver* t, double size, bool bengali, QWidget* parent)
    : Illustration(t, size, parent), bn_(bengali) {
  // The first layout is made here, since a virtual call from the base constructor could not reach
  // this class; bn_ is already set, as the labels need it.
  layoutChips();
}

QStringList ReaderShowcase::chipLabels() const {
  QStringList out;
  for (const Chip& c : kChips) out << QString::fromUtf8(bn_ ? c.bn : c.en);
  return out;
}

// Measures with the same font that paintChips draws with, so each box fits its label exactly: the
// width is the text's advance plus 41 for insets, glyph and gap.
void ReaderShowcase::layoutChips() {
  const QFontMetricsF fm(chipFont());
  QList<QSizeF> sizes;
  for (const QString& label : chipLabels())
    sizes << QSizeF(kChipLeft + kChipGlyph + kChipGap + fm.horizontalAdvance(label) + kChipRight,
                    kChipTop + std::max(kChipGlyph, fm.height()) + kChipBottom);
  const double top = 0.56 * artSize() + 0.06 * artSize();
  // Of naturalSize only the width is used here, and that does not depend on chipsHeight_, which
  // this very call fills in.
  chips_ = wrapCentred(sizes, naturalSize().width(), 8, 8, &chipsHeight_);
  for (QRectF& r : chips_) r.translate(0, top);
  // Comes after chipsHeight_ is set, because naturalSize adds it to the height.
  updateGeometry();
}

QSizeF ReaderShowcase::naturalSize() const {
  return {1.05 * artSize() + 20, 0.56 * artSize() + 0.06 * artSize() + chipsHeight_};
}

// Ten pixels stay free on either side within the natural width: at size 260 the card is 273 wide
// in 293.
QRectF ReaderShowcase::cardRect() const { return QRectF(10, 0, 1.05 * artSize(), 0.56 * artSize()); }

// Shared by movingRegion and paintCard, so the repainted strip and the drawn slider cannot drift
// apart. The row is at least 14 high, the knob's diameter.
QRectF ReaderShowcase::sizeRow(const QRectF& card) const {
  const QRectF in = card.adjusted(18, 16, -18, -14);
  const double rowH =
      std::max({14.0, QFontMetricsF(textFont(11, 700)).height(), QFontMetricsF(textFont(17, 700)).height()});
  return QRectF(in.left(), in.bottom() - rowH, in.width(), rowH);
}

// Measured against the last painted colours instead of the glide's timing, so a frame that settles
// on a theme after a blended one still repaints the whole card. The recorded colours start at 0,
// which matches no opaque theme, so the first frame takes the whole card too.
QRegion ReaderShowcase::movingRegion() const {
  const ReaderTheme theme = readerTheme(t());
  const QRectF card = cardRect();
  if (theme.paper.rgba() != paintedPaper_ || theme.ink.rgba() != paintedInk_)
    return contentTransform().mapRect(card).toAlignedRect().adjusted(-2, -2, 2, 2) & rect();
  // The slider's row and the turning corner, as one box along the card's foot.
  const double c = curlSide(1);
  // Uses the corner's largest side, 66 at full lift, so the strip also covers what a higher lift
  // left behind.
  const QRectF foot = sizeRow(card) | QRectF(card.right() - c, card.bottom() - c, c, c);
  return contentTransform().mapRect(foot).toAlignedRect().adjusted(-2, -2, 2, 2) & rect();
}

void ReaderShowcase::paintSlider(QPainter& p, const QRectF& box, const QColor& ink, double t) {
  const double ws = box.width();
  const double cy = box.center().y();
  p.setPen(Qt::NoPen);
  p.setBrush(withAlphaPct(ink, 15));
  p.drawRoundedRect(QRectF(box.left(), cy - 1.5, ws, 3), 1.5, 1.5);
  const double f = sliderFill(ws, t);
  const QRectF fill(box.left(), cy - 1.5, f, 3);
  p.setBrush(brandGradient(fill));
  p.drawRoundedRect(fill, 1.5, 1.5);
  const QRectF knob(box.left() + f - 7, cy - 7, 14, 14);
  p.setBrush(Qt::white);
  // The 2-pixel outline is centred on its path, so the ellipse is drawn 1 pixel inside the box to
  // keep the knob 14 across.
  p.setPen(QPen(argb(kPlum), 2));
  p.drawEllipse(knob.adjusted(1, 1, -1, -1));
}

// Stacks shadow, page, slider, turning corner and gilt edge in that order; the edge comes last so
// that the corner does not cover it.
void ReaderShowcase::paintCard(QPainter& p, const QRectF& card, double t) {
  const ReaderTheme theme = readerTheme(t);
  const QColor ink = theme.ink;
  // The shadow, the page with its text (until the theme glides to the next) and the gilt edge stay
  // put: drawn once and copied; only the slider and the turning corner are painted every frame.
  const QByteArray what = QByteArray::number(card.x(), 'g', 12) + ',' +
                          QByteArray::number(card.y(), 'g', 12) + ',' +
                          QByteArray::number(card.width(), 'g', 12) + ',' +
                          QByteArray::number(card.height(), 'g', 12) + (bn_ ? " bn" : " en");
  const BoxShadows shadow = {BoxShadow{withAlphaPct(argb(kPlum), 20), QPointF(0, 14), 30, 0}};
  paintKeptLayer(p, cardLayers_[0], card.marginsAdded(boxShadowReach(shadow)), what,
                 [&](QPainter& q) { paintBoxShadows(q, card, kCardRadius, shadow); });
  QPainterPath shape;
  shape.addRoundedRect(card, kCardRadius, kCardRadius);
  // Noted at paint time for movingRegion, which would otherwise not know which colours are on
  // screen.
  paintedPaper_ = theme.paper.rgba();
  paintedInk_ = ink.rgba();
  const QRectF in = card.adjusted(18, 16, -18, -14);
  const QFont smallA = textFont(11, 700), bigA = textFont(17, 700);
  const QFontMetricsF sfm(smallA), bfm(bigA);
  const QRectF row = sizeRow(card);
  const double rowH = row.height();
  const double smallW = sfm.horizontalAdvance(u'A'), bigW = bfm.horizontalAdvance(u'A');

  // The page with its text, kept once per theme; a glide between two themes cross-fades their
  // kept pages (a blend of the two pictures is the picture in the blended colours).
  auto drawPage = [&](QPainter& q, const QColor& paper, const QColor& pageInk) {
    q.fillPath(shape, paper);
    q.setClipPath(shape, Qt::IntersectClip);
    // Chapter and page.
    const QFont chapterFont = serif(11, 700);
    const QFont pageFont = textFont(10.5);
    const QFontMetricsF cfm(chapterFont), pfm(pageFont);
    const double headH = std::max(cfm.height(), pfm.height());
    const QString chapter = bn_ ? QStringLiteral("অধ্যায় এক") : QStringLiteral("Chapter One");
    const QString page = bn_ ? QStringLiteral("পৃষ্ঠা ১৮") : QStringLiteral("Page 18");
    q.setFont(chapterFont);
    q.setPen(withAlphaPct(pageInk, 60));
    q.drawText(QRectF(in.left(), in.top(), in.width(), headH), Qt::AlignLeft | Qt::AlignVCenter, chapter);
    q.setFont(pageFont);
    q.setPen(withAlphaPct(pageInk, 45));
    q.drawText(QRectF(in.left(), in.top(), in.width(), headH), Qt::AlignRight | Qt::AlignVCenter, page);

    // The text-size row's letters at the bottom.
    q.setPen(withAlphaPct(pageInk, 60));
    q.setFont(smallA);
    q.drawText(QRectF(row.left(), row.top(), smallW, rowH), Qt::AlignCenter, QStringLiteral("A"));
    q.setFont(bigA);
    q.drawText(QRectF(row.right() - bigW, row.top(), bigW, rowH), Qt::AlignCenter, QStringLiteral("A"));

    // The passage between them, fading out where it runs over.
    const QRectF passage(in.left(), in.top() + headH + 8, in.width(), row.top() - (in.top() + headH + 8));
    // On a small card the heading and the letters' row can leave no space between them; the
    // passage is then left out.
    if (passage.height() > 0) {
      const QString text =
          bn_ ? QStringLiteral(
                    "সন্ধ্যার ম্লান আলো তখন পুরনো বারান্দায় এসে পড়েছে। হাতের চিঠিটার ভাঁজে লুকিয়ে আছে "
                    "বহু বছরের না বলা গল্প — যে গল্প এতদিন কেউ শোনেনি…")
              : QStringLiteral(
                    "The pale evening light had settled on the old veranda. Folded inside the letter lay "
                    "a story untold for years — one nobody had heard before…");
      const QFont font = serif(13.5, 400);
      const double lh = 1.75 * 13.5;
      q.save();
      q.setClipRect(passage, Qt::IntersectClip);
      const QSizeF used = paintWrapped(&q, text, font, pageInk, passage.topLeft(), passage.width(), lh);
      if (used.height() > passage.height()) {
        // The fade covers 1.4 lines, about 33 pixels at the line height of 23.6, or the whole
        // passage if that is shorter.
        const double fadeH = std::min(passage.height(), 1.4 * lh);
        const QRectF fade(passage.left(), passage.bottom() - fadeH, passage.width(), fadeH);
        QLinearGradient g(fade.topLeft(), fade.bottomLeft());
        g.setColorAt(0, withAlphaPct(paper, 0));
        g.setColorAt(0.8, paper);  // fully faded a little before the cut, so no torn glyphs show
        q.fillRect(fade, g);
      }
      q.restore();
    }
  };
  const int to = (theme.from + 1) % 3;
  // The outgoing page must be drawn first and at full strength, with the next one over it at the
  // blend's opacity. At a blend of 0.25 the result is 75 % of the old page and 25 % of the new;
  // while a theme holds, the second page is skipped.
  for (int k : {theme.from, to}) {
    const double fade = k == theme.from ? 1.0 : theme.blend;
    if (fade <= 0) continue;
    const QColor paper = argb(kThemes[k].paper), pageInk = argb(kThemes[k].ink);
    paintKeptLayer(
        p, pageLayers_[k], card, what + ' ' + QByteArray::number(k),
        [&](QPainter& q) { drawPage(q, paper, pageInk); }, fade);
  }

  // The slider lies inside the card's margins; only the turning corner meets its rounded outline.
  p.save();
  // Drawn with the blended ink, so the track keeps pace with the cross-fading letters on either
  // side.
  paintSlider(p, QRectF(row.left() + smallW + 8, row.top(), row.width() - smallW - bigW - 16, rowH), ink, t);
  // The box has the size of the full lift whatever the current one is, so the frames share one
  // size and position.
  p.restore();
  // The turning corner, cut to the card's rounded corner: a frame per step of its lift, kept while
  // the paper stays (between theme glides) and the corner stays where it lands on the device.
  const QRectF corner(card.right() - curlSide(1), card.bottom() - curlSide(1), curlSide(1), curlSide(1));
  const QTransform dt = p.deviceTransform();
  const QRect dev = dt.mapRect(corner).toAlignedRect().adjusted(-1, -1, 1, 1);
  // Rounds the lift to one of 81 steps, 0 to 80: a lift of 0.5 gives step 40 and a side of 56.
  const int step = int(std::lround(curlLift(t) * kCurlSteps));
  // Covers the paper, the scale and where the drawing falls within its image. The offsets are
  // taken relative to dev, so a move by whole device pixels keeps the same value.
  const uint look =
      qHash(QByteArray::number(theme.paper.rgba()) + ' ' + QByteArray::number(dt.m11(), 'g', 9) + ' ' +
            QByteArray::number(dt.dx() - dev.left(), 'g', 9) + ' ' +
            QByteArray::number(dt.dy() - dev.top(), 'g', 9) + ' ' + QByteArray::number(dev.width()));
  const QImage& curl = curlFrames_.frame(step, dev.size(), 1.0, int(look), [&](QPainter& c) {
    c.setRenderHints(p.renderHints());
    // Maps card coordinates to the device and then shifts them so that dev's top left becomes the
    // image's origin.
    c.setTransform(dt * QTransform::fromTranslate(-dev.left(), -dev.top()));
    QPainterPath cornerPath;
    cornerPath.addRect(corner);
    c.setClipPath(shape.intersected(cornerPath));
    // Takes the lift from the step and not from t, so a kept frame is right whenever its step
    // comes round again.
    const double q = double(step) / kCurlSteps;
    const double side = curlSide(q);
    paintCurl(c, QRectF(card.right() - side, card.bottom() - side, side, side), theme.paper, q);
  });
  drawDeviceImage(p, dev.topLeft(), curl);

  paintKeptLayer(p, cardLayers_[1], card, what, [&](QPainter& e) {
    e.setBrush(Qt::NoBrush);
    e.setPen(QPen(withAlphaPct(argb(kGold), 35), 1));
    e.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius - 0.5, kCardRadius - 0.5);
  });
}

void ReaderShowcase::paintContent(QPainter& p, double t) {
  paintCard(p, cardRect(), t);
  // The chips never move: drawn once, copied on every frame.
  QRectF area;
  // Starting from a null rectangle is fine, as uniting it with the first chip gives that chip's
  // box.
  for (const QRectF& r : std::as_const(chips_)) area |= r;
  const QByteArray what = QByteArray::number(artSize(), 'g', 12) + (bn_ ? " bn" : " en");
  paintKeptLayer(p, chipsLayer_, area, what, [this](QPainter& q) { paintChips(q); });
}

void ReaderShowcase::paintChips(QPainter& p) {
  const QFont font = chipFont();
  const QFontMetricsF fm(font);
  const QStringList labels = chipLabels();
  for (int i = 0; i < chips_.size() && i < labels.size(); ++i) {
    const QRectF r = chips_[i];
    p.setPen(QPen(withAlphaPct(argb(kPlum), 12), 1));
    p.setBrush(withAlphaPct(Qt::white, 82));
    // Half the height gives pill ends; the limit of 30 matters only for chips taller than 60.
    const double radius = std::min(30.0, r.height() / 2);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const QRectF inner = r.adjusted(kChipLeft, kChipTop, -kChipRight, -kChipBottom);
    paintGlyph(p, QRectF(inner.left(), inner.center().y() - kChipGlyph / 2, kChipGlyph, kChipGlyph),
               kChips[i].glyph, argb(kPlum), argb(kGold));
    p.setFont(font);
    p.setPen(argb(kInk));
    p.drawText(QRectF(inner.left() + kChipGlyph + kChipGap, inner.top(),
                      inner.width() - kChipGlyph - kChipGap, inner.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, labels[i]);
  }
}

}  // namespace onboarding::art
