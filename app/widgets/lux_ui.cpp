/*
 * Supplies the colours, box shadows and fonts of one visual style. The palette methods choose
 * their values by `isDark`, and `glow` and `softShadow` turn colours into shadow lists.
 * `paintBoxShadows` draws such a list: it works out the shape of a shadow, then either fills it
 * directly when there is no blur or asks `shadowFor` for a blurred, tinted image kept in a shared
 * cache. `LuxShadowEffect` puts those shadows under its source and uses `boxShadowReach` to claim
 * the room they need.
 */
#include "lux_ui.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>
#include <cmath>

#include "core/ui/fonts.h"
#include "core/ui/paint.h"

// ---------------------------------------------------------------------------------------------
// Palette

namespace {
QColor pick(bool dark, quint32 d, quint32 l) { return argb(dark ? d : l); }
}  // namespace

QColor LuxColors::bg() const { return pick(isDark, 0xFF07080F, 0xFFF5F4FA); }
QColor LuxColors::surface() const { return pick(isDark, 0xFF121420, 0xFFFFFFFF); }
// Dark mode gives a translucent white, so the visible result depends on what is painted beneath;
// light mode gives an opaque colour.
QColor LuxColors::glass() const { return isDark ? withAlphaPct(Qt::white, 4.5) : argb(0xFFFFFFFF); }
QColor LuxColors::surface2() const { return isDark ? withAlphaPct(Qt::white, 7.5) : argb(0xFFF3F1FB); }
QColor LuxColors::navFill() const {
  return isDark ? withAlphaPct(argb(0xFF12141F), 94) : withAlphaPct(Qt::white, 96);
}
QColor LuxColors::border() const {
  return isDark ? withAlphaPct(Qt::white, 8) : withAlphaPct(argb(0xFF141228), 8);
}
QColor LuxColors::border2() const {
  return isDark ? withAlphaPct(Qt::white, 14) : withAlphaPct(argb(0xFF141228), 12);
}
QColor LuxColors::text() const { return pick(isDark, 0xFFF5F3FF, 0xFF16142A); }
QColor LuxColors::textSoft() const { return pick(isDark, 0xFFC4C2DA, 0xFF55526E); }
QColor LuxColors::textMuted() const { return pick(isDark, 0xFF9C9AB8, 0xFF6E6B88); }
QColor LuxColors::accent() const { return pick(isDark, 0xFF8B7CFF, 0xFF5B4BFF); }
QColor LuxColors::accentText() const { return pick(isDark, 0xFFB3A6FF, 0xFF4A3AE8); }
QColor LuxColors::pink() const { return pick(isDark, 0xFFFF6B9A, 0xFFF0457E); }
QColor LuxColors::green() const { return pick(isDark, 0xFF34D399, 0xFF12A26B); }
QColor LuxColors::amber() const { return pick(isDark, 0xFFFFC75F, 0xFFE59A0B); }
QColor LuxColors::teal() const { return pick(isDark, 0xFF3FD6C6, 0xFF0FB5A4); }
// In both modes the first and last stops repeat the values of `accent` and `pink`, so a change to
// one of those has to be made here too.
QList<QColor> LuxColors::gradColors() const {
  if (isDark) return {argb(0xFF8B7CFF), argb(0xFFC66BFF), argb(0xFFFF6B9A)};
  return {argb(0xFF5B4BFF), argb(0xFFA24BFF), argb(0xFFF0457E)};
}

// The gradient runs corner to corner in the coordinates of `box`, so it must be built from the
// same rectangle that is then painted.
QLinearGradient LuxColors::grad(const QRectF& box) const {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  const QList<QColor> cs = gradColors();
  // Three colours land at 0, 0.5 and 1. A single colour goes to 0, because the division would
  // otherwise be zero by zero.
  for (qsizetype i = 0; i < cs.size(); ++i)
    g.setColorAt(cs.size() == 1 ? 0.0 : double(i) / double(cs.size() - 1), cs[i]);
  return g;
}

BoxShadows LuxColors::glow() const {
  const QList<QColor> cs = gradColors();
  const QColor first = cs.isEmpty() ? accent() : cs.first();
  return {BoxShadow{withAlphaPct(first, isDark ? 45 : 35), QPointF(0, 10), 26, -8}};
}

// The top byte is the opacity: 0x59 is 89 of 255, about 35 percent, in dark mode, and 0x1A is 26
// of 255, about 10 percent, in light mode.
BoxShadows LuxColors::softShadow() const {
  if (isDark) return {BoxShadow{argb(0x59000000), QPointF(0, 12), 24, -12}};
  return {BoxShadow{argb(0x1A281E5A), QPointF(0, 10), 24, -10}};
}

// ---------------------------------------------------------------------------------------------
// Box shadows

namespace {
// The blur radius of the design as a Gaussian sigma (the common canvas convention).
double sigmaOf(double blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0.0; }

// One box-blur pass along rows (horizontal) or columns, radius r, edges treated as empty.
void boxBlur(uchar* data, int w, int h, int stride, int r, bool horizontal) {
  if (r <= 0) return;
  const int n = horizontal ? w : h;
  const int lines = horizontal ? h : w;
  // The pass writes in place, so it reads from this copy; otherwise the sliding sum would subtract
  // values that are already blurred.
  std::vector<uchar> line(size_t(n), 0);
  const int div = 2 * r + 1;
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> uchar& { return horizontal ? data[l * stride + i] : data[i * stride + l]; };
    for (int i = 0; i < n; ++i) line[size_t(i)] = at(i);
    int sum = 0;
    // The sum starts as the window around pixel 0, which is indexes 0 to r, since those left of
    // the edge count as zero.
    for (int i = 0; i <= r && i < n; ++i) sum += line[size_t(i)];
    for (int i = 0; i < n; ++i) {
      // The divisor stays 2r + 1 at the edges too, so the shape fades out there, and `div / 2`
      // rounds to the nearest value. With r = 1 the row 0 0 90 0 0 becomes 0 30 30 30 0.
      at(i) = uchar((sum + div / 2) / div);
      const int add = i + r + 1;
      const int sub = i - r;
      if (add < n) sum += line[size_t(add)];
      if (sub >= 0) sum -= line[size_t(sub)];
    }
  }
}

// Three box blurs whose combined spread approximates a Gaussian of the given sigma.
void gaussianApprox(QImage& img, double sigma) {
  // The image must hold one byte per pixel, as the alpha mask does, because `boxBlur` treats bytes
  // as pixels.
  if (sigma <= 0) return;
  // Box widths must be odd to have a centre pixel, so the passes mix the odd widths just below and
  // above the ideal one. For sigma 4 the ideal is 8.06, giving widths 7 and 9; `mIdeal` is 1.5 and
  // m is 2, so the radii are 3, 3 and 4.
  const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
  int wl = int(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12.0 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9.0) / (-4.0 * wl - 4.0);
  const int m = int(std::lround(mIdeal));
  for (int i = 0; i < 3; ++i) {
    const int r = ((i < m ? wl : wu) - 1) / 2;
    boxBlur(img.bits(), img.width(), img.height(), int(img.bytesPerLine()), r, true);
    boxBlur(img.bits(), img.width(), img.height(), int(img.bytesPerLine()), r, false);
  }
}

struct ShadowImage {
  QImage image;    // coloured, premultiplied, at device pixel ratio
  QPointF origin;  // top-left relative to the shadow's shape
};

// The cache owns its images and drops old ones once their costs pass 8192 KiB, which is 8 MiB.
QCache<QString, ShadowImage>& shadowCache() {
  static QCache<QString, ShadowImage> c(8 * 1024);  // cost in KiB
  return c;
}

const ShadowImage* shadowFor(const QSizeF& shape, double radius, double sigma, const QColor& color,
                             double dpr) {
  // The key holds what shapes the pixels but not the position, so a box that only moves reuses its
  // image. A new input that changes the pixels must be added here.
  const QString key = QStringLiteral("%1x%2 r%3 s%4 c%5 d%6")
                          .arg(shape.width())
                          .arg(shape.height())
                          .arg(radius)
                          .arg(sigma)
                          .arg(color.rgba())
                          .arg(dpr);
  if (auto* hit = shadowCache().object(key)) return hit;
  // Three sigmas of room on each side let the blur fade out before the image ends. A 100 by 40
  // shape with sigma 4 and ratio 2 gets a pad of 12 and an image of 248 by 128 pixels.
  const double pad = std::ceil(3.0 * sigma);
  const QSize px(int(std::ceil((shape.width() + 2 * pad) * dpr)),
                 int(std::ceil((shape.height() + 2 * pad) * dpr)));
  if (px.isEmpty() || px.width() > 8192 || px.height() > 8192) return nullptr;
  QImage mask(px, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter mp(&mask);
    mp.setRenderHint(QPainter::Antialiasing);
    mp.scale(dpr, dpr);
    mp.setPen(Qt::NoPen);
    mp.setBrush(Qt::black);
    mp.drawRoundedRect(QRectF(QPointF(pad, pad), shape), radius, radius);
  }
  // The painter's block has ended by now, so nothing else is drawing on the mask while its bytes
  // are rewritten. Sigma is scaled because the blur counts device pixels.
  gaussianApprox(mask, sigma * dpr);
  auto* out = new ShadowImage;
  out->image = QImage(px, QImage::Format_ARGB32_Premultiplied);
  out->image.fill(Qt::transparent);
  {
    QPainter cp(&out->image);
    cp.drawImage(0, 0, mask);
    // SourceIn keeps the mask's alpha and swaps in the colour, so the opacity of both is
    // multiplied.
    cp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    cp.fillRect(out->image.rect(), color);
  }
  // Set only after painting, so that the painter above worked in plain pixels; `origin` stays in
  // logical units.
  out->image.setDevicePixelRatio(dpr);
  out->origin = QPointF(-pad, -pad);
  const int cost = std::max<int>(1, int(out->image.sizeInBytes() / 1024));
  if (!shadowCache().insert(key, out, cost)) return nullptr;  // too big to keep: the cache freed it
  // The cache still owns the result and a later insert may delete it, so use the pointer before
  // the next call, as `paintBoxShadows` does.
  return shadowCache().object(key);
}
}  // namespace

// Shadows are painted in list order and also fill the area under the box, so the box itself has to
// be painted afterwards.
void paintBoxShadows(QPainter& p, const QRectF& box, double radius, const BoxShadows& shadows) {
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  for (const BoxShadow& s : shadows) {
    if (s.color.alpha() == 0) continue;
    const QRectF shape = box.translated(s.offset).adjusted(-s.spread, -s.spread, s.spread, s.spread);
    if (shape.width() <= 0 || shape.height() <= 0) continue;
    // The corners grow or shrink with the spread: radius 20 with spread -8 gives 12. The size
    // check above keeps the upper bound positive, which `std::clamp` needs.
    const double r = std::clamp(radius + s.spread, 0.0, std::min(shape.width(), shape.height()) / 2);
    const double sigma = sigmaOf(s.blur);
    if (sigma <= 0) {
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(s.color);
      p.drawRoundedRect(shape, r, r);
      p.restore();
      continue;
    }
    const ShadowImage* img = shadowFor(shape.size(), r, sigma, s.color, dpr);
    if (img) p.drawImage(shape.topLeft() + img->origin, img->image);
  }
}

QMarginsF boxShadowReach(const BoxShadows& shadows) {
  QMarginsF m;
  for (const BoxShadow& s : shadows) {
    // Uses the same three sigmas as the image pad. Blur 26 gives sigma 15.51 and a pad of 47; with
    // spread -8 and offset (0, 10) the reach is 39 left and right, 29 above and 49 below. Starting
    // from zero margins, the result is never negative.
    const double e = s.spread + std::ceil(3.0 * sigmaOf(s.blur));
    m.setLeft(std::max(m.left(), e - s.offset.x()));
    m.setRight(std::max(m.right(), e + s.offset.x()));
    m.setTop(std::max(m.top(), e - s.offset.y()));
    m.setBottom(std::max(m.bottom(), e + s.offset.y()));
  }
  return m;
}

LuxShadowEffect::LuxShadowEffect(BoxShadows shadows, double radius, QObject* parent)
    : QGraphicsEffect(parent), shadows_(std::move(shadows)), radius_(radius) {}

void LuxShadowEffect::setShadows(BoxShadows shadows) {
  shadows_ = std::move(shadows);
  // The reach depends on the shadows, so the effect's bounds must be refreshed or a larger shadow
  // would be cut off. `setRadius` skips this because the radius does not enter the reach.
  updateBoundingRect();
  update();
}

void LuxShadowEffect::setRadius(double radius) {
  radius_ = radius;
  update();
}

QRectF LuxShadowEffect::boundingRectFor(const QRectF& rect) const {
  return rect.united(rect.marginsAdded(boxShadowReach(shadows_)));
}

void LuxShadowEffect::draw(QPainter* painter) {
  const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
  paintBoxShadows(*painter, box, radius_, shadows_);
  drawSource(painter);
}

// ---------------------------------------------------------------------------------------------
// Text styles

QFont LuxTextStyle::font() const {
  // Colour and line height are not part of the result, so whoever draws the text has to apply
  // them. Sizes round to whole pixels, 13.5 to 14, and stay at least 1 because Qt rejects a pixel
  // size of zero.
  QFont f;
  if (!families.isEmpty()) f.setFamilies(families);
  f.setPixelSize(std::max(1, int(std::lround(size))));
  f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
  if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

void registerLuxSerif() {
  static bool done = false;
  if (done) return;
  done = true;
  // Qt tries these families in order when the requested one is not installed.
  QFont::insertSubstitutions(kLuxSerifFamily, {fonts::kSerif, fonts::kText});
}

LuxTextStyle luxSerif(const QColor& color, double size, LuxSerifOptions options) {
  // Registered before the style is returned, so the substitutes are in place when a font is made
  // from it.
  registerLuxSerif();
  LuxTextStyle s;
  s.color = color;
  s.size = size;
  s.weight = options.weight;
  s.height = options.height;
  s.letterSpacing = -0.2;
  s.families = {kLuxSerifFamily, fonts::kText};
  return s;
}

QFont luxTextFont(double size, int weight) {
  QFont f(fonts::kText);
  f.setPixelSize(std::max(1, int(std::lround(size))));
  f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}
