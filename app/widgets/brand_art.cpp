/*
 * Supplies pictures by asset path, from a file in the data folder or from painting code when the
 * file gives no image. loadAsset checks the path, looks in a memo shared by its callers, tries the
 * file, and then turns to brandIcon or paintSplashCover for the paths those can stand in for. The
 * scenes are drawn in fractions of the width and height, so one routine serves any size. brandLogo
 * goes through loadAsset and enlarges a result that is too small.
 */
#include "brand_art.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/ui/fonts.h"
#include "core/ui/paint.h"

namespace splash {

namespace {

// Height over width of a painted cover: the default width of 300 gives a height of 435.
constexpr double kCoverAspect = 1.45;
constexpr int kDefaultIconPx = 512;
constexpr int kDefaultCoverPx = 300;

// Only plain relative names under assets/ are looked up.
bool isAssetPath(const QString& path) {
  // A dot is allowed only before the extension, so "assets/../x.png" and "assets/a.b.png" both
  // fail. The slash is in the character set, which is why a doubled one needs its own test below.
  static const QRegularExpression re(QStringLiteral("^assets/[A-Za-z0-9_\\-/]+\\.(png|jpg|jpeg)$"));
  return re.match(path).hasMatch() && !path.contains(QStringLiteral("//"));
}

// Gives the cover's number, or 0 for a path that is not one of the twelve, so the result can be
// used directly as a condition. "c07.jpg" gives 7, while "c00.jpg" and "c13.jpg" match the pattern
// but still give 0.
int coverNumberOf(const QString& path) {
  static const QRegularExpression re(QStringLiteral("^assets/images/splash/c(\\d\\d)\\.jpg$"));
  const auto m = re.match(path);
  if (!m.hasMatch()) return 0;
  const int n = m.captured(1).toInt();
  return n >= 1 && n <= 12 ? n : 0;
}

QImage readFile(const QString& file, int decodeWidth) {
  if (!QFile::exists(file)) return {};
  QImageReader reader(file);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // Scaling is asked of the reader, before decoding, and only downwards. A picture stored at 1000
  // × 1450 and asked for at 300 comes out at 300 × 435; the height is held to at least 1 for very
  // flat pictures. When the format cannot tell its size beforehand, the picture is decoded at its
  // stored size.
  if (decodeWidth > 0 && size.isValid() && size.width() > decodeWidth)
    reader.setScaledSize(QSize(
        decodeWidth, std::max(1, int(std::lround(double(size.height()) * decodeWidth / size.width())))));
  return reader.read();
}

// ---- the covers ----

struct Scene {
  // Colours packed with alpha in the highest byte. top and bottom are the ends of the background
  // gradient, ink is the main drawing colour, and light serves for highlights, the shared frame
  // and most title plates.
  quint32 top, bottom, ink, light;
};

// The order of the rows is tied to the case numbers in paintScene: row n - 1 colours scene n.
// Moving a row without its case gives a scene another scene's colours.
const Scene kScenes[12] = {
    {0xFFF08A6E, 0xFF7A1E4A, 0xFF3E0F2A, 0xFFFCE3C8},  // river at dusk
    {0xFF1F4A45, 0xFF0E2724, 0xFFF2A7B8, 0xFFF6E7D0},  // lotus
    {0xFFF6ECD9, 0xFFE2CBA8, 0xFF2F5A3A, 0xFF8A5A2B},  // tree
    {0xFF233042, 0xFF0F1622, 0xFF3A4A66, 0xFFE9D8B4},  // hills and moon
    {0xFFF3D592, 0xFFD99A4A, 0xFF5A2E17, 0xFFFFF4DC},  // birds over the field
    {0xFF7A1E2C, 0xFF3E0F18, 0xFFF1C27D, 0xFFFFE7B0},  // lamp
    {0xFF2E5E8C, 0xFF163452, 0xFFBFD7EE, 0xFFF4F1E8},  // waves
    {0xFFC96B3B, 0xFF7A2E17, 0xFFFCEBD0, 0xFFFFF6E8},  // circle ornament
    {0xFFBFD99A, 0xFF5E8A4A, 0xFF4A3A28, 0xFFFFF2D0},  // village hut
    {0xFF2A1C3E, 0xFF120C1E, 0xFFE6D8FF, 0xFFF3D592},  // night sky
    {0xFF6B7A3A, 0xFF3A4520, 0xFFD8E0A8, 0xFFF4F0D8},  // leaves
    {0xFFF7EBDD, 0xFFE6CFB4, 0xFF3A2A3E, 0xFF8E2F4E},  // ink and quill
};

// The bars are centred: 0.18 + 0.64 / 2 = 0.5, and likewise for the other two. With top set, the
// author bar sits apart at 0.9 of the height; otherwise it follows the titles at 0.74 + 0.13 =
// 0.87. The painter is left with no pen and a changed brush, so code after a call must set its
// own.
void titlePlate(QPainter& p, double w, double h, const QColor& ink, bool top) {
  // Two title bars and a small author bar, as on a printed cover.
  const double y = top ? 0.1 * h : 0.74 * h;
  p.setPen(Qt::NoPen);
  p.setBrush(withAlphaPct(ink, 90));
  p.drawRoundedRect(QRectF(0.18 * w, y, 0.64 * w, 0.045 * h), 3, 3);
  p.setBrush(withAlphaPct(ink, 60));
  p.drawRoundedRect(QRectF(0.28 * w, y + 0.07 * h, 0.44 * w, 0.028 * h), 2, 2);
  p.setBrush(withAlphaPct(ink, 45));
  p.drawRoundedRect(QRectF(0.36 * w, top ? 0.9 * h : y + 0.13 * h, 0.28 * w, 0.02 * h), 2, 2);
}

// Paints scene n over the whole w by h area, back to front, then the frame and spine shade. n must
// be 1 or more, since a lower one would give a negative index into kScenes; paintSplashCover
// clamps it first. Shapes that must stay round take both radii from w, because w and h differ on a
// cover.
void paintScene(QPainter& p, int n, double w, double h) {
  const Scene& sc = kScenes[(n - 1) % 12];
  const QColor ink = argb(sc.ink), light = argb(sc.light);
  // The gradient's end is moved 0.3 of the width sideways, so the background shades at a slant.
  QLinearGradient bg(0, 0, w * 0.3, h);
  bg.setColorAt(0, argb(sc.top));
  bg.setColorAt(1, argb(sc.bottom));
  p.fillRect(QRectF(0, 0, w, h), bg);
  p.setPen(Qt::NoPen);
  // Used by the birds alone; the other scenes that draw lines build their own pens. The lower
  // bound of one pixel keeps thin strokes visible on small covers.
  QPen pen(ink, std::max(1.0, 0.012 * w));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);

  switch (n) {
    case 1: {  // sun over a river, a boat
      p.setBrush(withAlphaPct(light, 85));
      p.drawEllipse(QPointF(0.5 * w, 0.5 * h), 0.16 * w, 0.16 * w);
      p.setBrush(withAlphaPct(ink, 70));
      p.drawRect(QRectF(0, 0.56 * h, w, 0.44 * h));
      p.setBrush(withAlphaPct(light, 35));
      // The glints narrow downwards but stay centred, as the left edge moves in 0.04 while the
      // width loses 0.08: the first runs from 0.22 to 0.78, the last from 0.38 to 0.62.
      for (int i = 0; i < 5; ++i)
        p.drawRoundedRect(
            QRectF((0.22 + 0.04 * i) * w, (0.6 + 0.035 * i) * h, (0.56 - 0.08 * i) * w, 0.01 * h), 2, 2);
      QPainterPath boat;
      boat.moveTo(0.3 * w, 0.66 * h);
      boat.quadTo(0.42 * w, 0.72 * h, 0.56 * w, 0.66 * h);
      boat.lineTo(0.3 * w, 0.66 * h);
      // A second moveTo starts the sail as its own subpath, so hull and sail are filled in one
      // call.
      boat.moveTo(0.43 * w, 0.66 * h);
      boat.lineTo(0.43 * w, 0.53 * h);
      boat.lineTo(0.52 * w, 0.64 * h);
      boat.closeSubpath();
      p.setBrush(ink.darker(140));
      p.drawPath(boat);
      titlePlate(p, w, h, light, true);
      break;
    }
    case 2: {  // lotus with ripples
      p.setPen(QPen(withAlphaPct(light, 30), std::max(1.0, 0.01 * w)));
      p.setBrush(Qt::NoBrush);
      for (int i = 1; i <= 3; ++i) p.drawEllipse(QPointF(0.5 * w, 0.62 * h), 0.14 * w * i, 0.035 * h * i);
      p.setPen(Qt::NoPen);
      for (int i = -2; i <= 2; ++i) {
        // Save and restore around each petal keep the turns from adding up. The petals stand at
        // -48, -24, 0, 24 and 48 degrees around one foot, and negative y points up from it.
        p.save();
        p.translate(0.5 * w, 0.6 * h);
        p.rotate(i * 24);
        QPainterPath petal;
        petal.moveTo(0, 0);
        petal.quadTo(0.09 * w, -0.12 * h, 0, -0.22 * h);
        petal.quadTo(-0.09 * w, -0.12 * h, 0, 0);
        QLinearGradient g(0, 0, 0, -0.22 * h);
        g.setColorAt(0, ink.darker(120));
        g.setColorAt(1, ink.lighter(115));
        p.setBrush(g);
        p.drawPath(petal);
        p.restore();
      }
      titlePlate(p, w, h, light, true);
      break;
    }
    case 3: {  // a round tree
      p.setBrush(argb(0xFF6B4A2B));
      p.drawRoundedRect(QRectF(0.46 * w, 0.46 * h, 0.08 * w, 0.24 * h), 3, 3);
      // Centres of the crown's discs as fractions of the cover, scaled only when drawn. The discs
      // overlap and alternate between two shades, so later ones stay visible against earlier ones.
      const QPointF blobs[] = {{0.5, 0.38},  {0.36, 0.44}, {0.64, 0.44},
                               {0.42, 0.32}, {0.58, 0.32}, {0.5, 0.48}};
      for (int i = 0; i < 6; ++i) {
        p.setBrush(i % 2 ? ink : ink.lighter(125));
        p.drawEllipse(QPointF(blobs[i].x() * w, blobs[i].y() * h), 0.13 * w, 0.13 * w);
      }
      p.setBrush(withAlphaPct(ink, 35));
      p.drawEllipse(QPointF(0.5 * w, 0.71 * h), 0.26 * w, 0.025 * h);
      titlePlate(p, w, h, light, false);
      break;
    }
    case 4: {  // hills under a crescent
      p.setBrush(argb(0xFFE9D8B4));
      QPainterPath moon, cut;
      moon.addEllipse(QPointF(0.68 * w, 0.3 * h), 0.1 * w, 0.1 * w);
      cut.addEllipse(QPointF(0.73 * w, 0.27 * h), 0.09 * w, 0.09 * w);
      // The crescent is the moon's disc with a slightly smaller, shifted disc cut out. Subtracting
      // the path, rather than painting over it, leaves the background gradient visible in the gap.
      p.drawPath(moon.subtracted(cut));
      // Hills go from back to front, with bases at 0.55, 0.65 and 0.75 of the height, so a nearer
      // one covers the foot of the one behind.
      for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        const double base = (0.55 + 0.1 * layer) * h;
        hill.moveTo(0, h);
        hill.lineTo(0, base);
        hill.quadTo(0.25 * w, base - 0.12 * h, 0.5 * w, base - 0.02 * h);
        hill.quadTo(0.78 * w, base + 0.06 * h, w, base - 0.08 * h);
        hill.lineTo(w, h);
        hill.closeSubpath();
        // The factors 160, 130, 100 lighten and 100, 125, 150 darken from the first layer to the
        // last, which makes the nearest hill the darkest.
        p.setBrush(ink.lighter(100 + 30 * (2 - layer)).darker(100 + 25 * layer));
        p.drawPath(hill);
      }
      titlePlate(p, w, h, light, true);
      break;
    }
    case 5: {  // birds over a field
      p.setBrush(withAlphaPct(ink, 75));
      QPainterPath field;
      field.moveTo(0, 0.66 * h);
      field.quadTo(0.5 * w, 0.6 * h, w, 0.68 * h);
      field.lineTo(w, h);
      field.lineTo(0, h);
      p.drawPath(field);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      const QPointF birds[] = {{0.3, 0.42}, {0.45, 0.36}, {0.6, 0.44}, {0.52, 0.52}, {0.7, 0.34}};
      // A bird is two curves meeting at its centre point, with the wing tips 0.05 of the width to
      // either side.
      for (const QPointF& b : birds) {
        QPainterPath v;
        const QPointF c(b.x() * w, b.y() * h);
        v.moveTo(c + QPointF(-0.05 * w, -0.015 * h));
        v.quadTo(c + QPointF(-0.02 * w, -0.02 * h), c);
        v.quadTo(c + QPointF(0.02 * w, -0.02 * h), c + QPointF(0.05 * w, -0.015 * h));
        p.drawPath(v);
      }
      p.setPen(Qt::NoPen);
      titlePlate(p, w, h, ink, true);
      break;
    }
    case 6: {  // a clay lamp and its glow
      // The gradient and the ellipse below share centre and radius, so the glow has faded to
      // nothing exactly at the ellipse's rim and shows no edge.
      QRadialGradient glow(QPointF(0.5 * w, 0.46 * h), 0.36 * w);
      glow.setColorAt(0, withAlphaPct(light, 70));
      glow.setColorAt(1, withAlphaPct(light, 0));
      p.setBrush(glow);
      p.drawEllipse(QPointF(0.5 * w, 0.46 * h), 0.36 * w, 0.36 * w);
      QPainterPath flame;
      flame.moveTo(0.5 * w, 0.34 * h);
      flame.quadTo(0.57 * w, 0.45 * h, 0.5 * w, 0.5 * h);
      flame.quadTo(0.43 * w, 0.45 * h, 0.5 * w, 0.34 * h);
      p.setBrush(argb(0xFFFFD27A));
      p.drawPath(flame);
      QPainterPath bowl;
      bowl.moveTo(0.3 * w, 0.52 * h);
      bowl.quadTo(0.5 * w, 0.66 * h, 0.72 * w, 0.52 * h);
      bowl.lineTo(0.3 * w, 0.52 * h);
      p.setBrush(ink);
      p.drawPath(bowl);
      titlePlate(p, w, h, light, false);
      break;
    }
    case 7: {  // rolling waves
      p.setBrush(Qt::NoBrush);
      for (int row = 0; row < 6; ++row) {
        QPen wp(withAlphaPct(row % 2 ? light : ink, 70), std::max(1.0, 0.014 * w));
        wp.setCapStyle(Qt::RoundCap);
        p.setPen(wp);
        QPainterPath wave;
        const double y = (0.36 + 0.07 * row) * h;
        // The wave starts at -0.05 of the width and its four arcs end at 0.22, 0.5, 0.78 and 1.06,
        // so both round line ends fall outside the cover.
        wave.moveTo(-0.05 * w, y);
        for (int k = 0; k < 4; ++k)
          wave.quadTo((0.08 + 0.28 * k) * w, y - 0.04 * h, (0.22 + 0.28 * k) * w, y);
        p.drawPath(wave);
      }
      p.setPen(Qt::NoPen);
      titlePlate(p, w, h, light, true);
      break;
    }
    case 8: {  // a circle ornament
      p.save();
      p.translate(0.5 * w, 0.48 * h);
      p.setBrush(withAlphaPct(ink, 85));
      for (int i = 0; i < 12; ++i) {
        // These turns are meant to add up: twelve steps of 30 degrees close the ring, and the
        // restore after the discs undoes them.
        p.rotate(30);
        p.drawEllipse(QPointF(0, -0.16 * w), 0.045 * w, 0.1 * w);
      }
      p.setBrush(argb(sc.bottom));
      // Petals reach from 0.06 to 0.26 of the width away from the middle, so this disc of radius
      // 0.1 must come after them to cover their inner ends.
      p.drawEllipse(QPointF(0, 0), 0.1 * w, 0.1 * w);
      p.setBrush(ink);
      p.drawEllipse(QPointF(0, 0), 0.05 * w, 0.05 * w);
      p.restore();
      titlePlate(p, w, h, light, false);
      break;
    }
    case 9: {  // a hut in the fields
      p.setBrush(withAlphaPct(light, 80));
      p.drawEllipse(QPointF(0.74 * w, 0.3 * h), 0.07 * w, 0.07 * w);
      p.setBrush(argb(0xFF4E7A3A));
      p.drawRect(QRectF(0, 0.62 * h, w, 0.38 * h));
      p.setBrush(argb(0xFFE8D3A8));
      // The wall ends at 0.64 of the height, below the field's upper edge at 0.62, so the hut
      // stands in the field. The roof's lower edge at 0.51 overlaps the wall's top at 0.5 and
      // leaves no gap.
      p.drawRect(QRectF(0.34 * w, 0.5 * h, 0.32 * w, 0.14 * h));
      QPainterPath roof;
      roof.moveTo(0.28 * w, 0.51 * h);
      roof.quadTo(0.5 * w, 0.34 * h, 0.72 * w, 0.51 * h);
      roof.closeSubpath();
      p.setBrush(argb(0xFFB9863F));
      p.drawPath(roof);
      p.setBrush(ink);
      p.drawRect(QRectF(0.46 * w, 0.56 * h, 0.08 * w, 0.08 * h));
      titlePlate(p, w, h, ink, true);
      break;
    }
    case 10: {  // stars and a comet
      for (int i = 0; i < 18; ++i) {
        // The positions look scattered but are worked out from the index, so the sky is the same
        // at each painting. For i = 0, x is 2.918 mod 1 = 0.918 and y is 0.960 mod 0.7 + 0.05 =
        // 0.310. The second modulus keeps the stars above 0.75 of the height.
        const double x = std::fmod(0.137 * (i + 3) * 7.1, 1.0),
                     y = std::fmod(0.291 * (i + 1) * 3.3, 0.7) + 0.05;
        p.setBrush(withAlphaPct(light, 40 + (i % 3) * 20));
        p.drawEllipse(QPointF(x * w, y * h), 0.008 * w + (i % 3) * 0.004 * w,
                      0.008 * w + (i % 3) * 0.004 * w);
      }
      // The gradient has the same end points as the line drawn with it, so the tail goes from
      // clear at its far end to strongest at the comet's head.
      QLinearGradient tail(0.2 * w, 0.2 * h, 0.62 * w, 0.46 * h);
      tail.setColorAt(0, withAlphaPct(ink, 0));
      tail.setColorAt(1, withAlphaPct(ink, 90));
      QPen tp(QBrush(tail), std::max(1.5, 0.02 * w));
      tp.setCapStyle(Qt::RoundCap);
      p.setPen(tp);
      p.drawLine(QPointF(0.2 * w, 0.2 * h), QPointF(0.62 * w, 0.46 * h));
      p.setPen(Qt::NoPen);
      p.setBrush(argb(0xFFFFFFFF));
      p.drawEllipse(QPointF(0.62 * w, 0.46 * h), 0.022 * w, 0.022 * w);
      titlePlate(p, w, h, light, false);
      break;
    }
    case 11: {  // leaves
      for (int i = 0; i < 5; ++i) {
        p.save();
        // The feet of the leaves move right by 0.1 of the width while the angle goes from -50 to
        // 50 degrees, which spreads them into a fan; odd ones sit a little higher.
        p.translate((0.3 + 0.1 * i) * w, (0.62 - 0.05 * (i % 2)) * h);
        p.rotate(-50 + 25 * i);
        QPainterPath leaf;
        leaf.moveTo(0, 0);
        leaf.quadTo(0.1 * w, -0.1 * h, 0, -0.26 * h);
        leaf.quadTo(-0.1 * w, -0.1 * h, 0, 0);
        p.setBrush(i % 2 ? ink : ink.darker(115));
        p.drawPath(leaf);
        // The midrib takes the background's lower colour, so it reads as a cut through the leaf.
        p.setPen(QPen(argb(sc.bottom), std::max(0.8, 0.008 * w)));
        p.drawLine(QPointF(0, 0), QPointF(0, -0.24 * h));
        p.setPen(Qt::NoPen);
        p.restore();
      }
      titlePlate(p, w, h, light, true);
      break;
    }
    // Number 12 lands here.
    default: {  // ink pot and quill
      p.setBrush(ink);
      p.drawRoundedRect(QRectF(0.36 * w, 0.56 * h, 0.22 * w, 0.14 * h), 0.03 * w, 0.03 * w);
      p.setBrush(ink.lighter(140));
      p.drawRect(QRectF(0.41 * w, 0.52 * h, 0.12 * w, 0.05 * h));
      p.save();
      // The feather is drawn upright around its own origin; the move and the turn place it over
      // the pot.
      p.translate(0.56 * w, 0.42 * h);
      p.rotate(28);
      QPainterPath feather;
      feather.moveTo(0, -0.24 * h);
      feather.quadTo(0.09 * w, -0.08 * h, 0.012 * w, 0.12 * h);
      feather.lineTo(0, 0.16 * h);
      feather.lineTo(-0.012 * w, 0.12 * h);
      feather.quadTo(-0.09 * w, -0.08 * h, 0, -0.24 * h);
      p.setBrush(light);
      p.drawPath(feather);
      p.restore();
      titlePlate(p, w, h, ink, true);
      break;
    }
  }
  // A thin inner frame and the spine shade every cover shares.
  p.setBrush(Qt::NoBrush);
  // This and the spine shade come after the scene, so they lie over its artwork and title plate.
  p.setPen(QPen(withAlphaPct(light, 40), std::max(0.6, 0.006 * w)));
  p.drawRect(QRectF(0.05 * w, 0.035 * h, 0.9 * w, 0.93 * h));
  p.setPen(Qt::NoPen);
  QLinearGradient spine(0, 0, 0.08 * w, 0);
  spine.setColorAt(0, argb(0x33000000));
  spine.setColorAt(1, argb(0x00000000));
  p.fillRect(QRectF(0, 0, 0.08 * w, h), spine);
}

}  // namespace

QImage brandIcon(int px) {
  px = std::clamp(px, 1, 4096);
  QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; clearing it also leaves the area outside the rounded tile
  // transparent.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = px;
  const QRectF box(0, 0, s, s);
  QPainterPath tile;
  tile.addRoundedRect(box, 0.225 * s, 0.225 * s);
  // The clip stays on to the end, so the plain rectangle fills for gradient, glow and sheen all
  // keep the rounded corners.
  p.setClipPath(tile);

  // Brand gradient from the top-right to the bottom-left corner.
  QLinearGradient g(box.topRight(), box.bottomLeft());
  g.setColorAt(0, argb(0xFFE8604E));
  g.setColorAt(0.5, argb(0xFF8E2F4E));
  g.setColorAt(1, argb(0xFF5B1A44));
  p.fillRect(box, g);
  // A warm glow behind the book.
  QRadialGradient glow(QPointF(0.5 * s, 0.42 * s), 0.55 * s);
  glow.setColorAt(0, argb(0x55FFD9B0));
  glow.setColorAt(1, argb(0x00FFD9B0));
  p.fillRect(box, glow);

  // The open book: two curved white pages over a gold edge.
  auto pagePath = [s](double side) {
    // side is subtracted from the centre line, so 1 gives the left page and -1 its mirror image on
    // the right. Both share the spine from 0.36 to 0.76 of the height.
    QPainterPath path;
    const double cx = 0.5 * s;
    path.moveTo(cx, 0.36 * s);
    path.cubicTo(cx - side * 0.1 * s, 0.29 * s, cx - side * 0.22 * s, 0.28 * s, cx - side * 0.3 * s,
                 0.31 * s);
    path.lineTo(cx - side * 0.3 * s, 0.72 * s);
    path.cubicTo(cx - side * 0.2 * s, 0.69 * s, cx - side * 0.09 * s, 0.70 * s, cx, 0.76 * s);
    path.closeSubpath();
    return path;
  };
  p.setPen(Qt::NoPen);
  p.setBrush(argb(0xFFF3D592));
  // The gold copies are moved down and outwards and painted first, so the pages cover them except
  // for a thin edge below and at the sides.
  p.drawPath(pagePath(1).translated(-0.015 * s, 0.03 * s));
  p.drawPath(pagePath(-1).translated(0.015 * s, 0.03 * s));
  p.setBrush(argb(0xFFFFFBF5));
  p.drawPath(pagePath(1));
  p.setBrush(argb(0xFFFDF1E4));
  p.drawPath(pagePath(-1));
  // Text lines on the pages.
  QPen lines(argb(0x668E2F4E), std::max(1.0, 0.018 * s));
  lines.setCapStyle(Qt::RoundCap);
  p.setPen(lines);
  for (int i = 0; i < 4; ++i) {
    const double y = (0.41 + 0.075 * i) * s;
    // The left lines fall towards the spine and the right ones rise away from it by the same
    // 0.012, following the pages' tilt. The left page has four lines, the right three.
    p.drawLine(QPointF(0.27 * s, y), QPointF(0.44 * s, y + 0.012 * s));
    if (i < 3) p.drawLine(QPointF(0.56 * s, y + 0.012 * s), QPointF(0.73 * s, y));
  }
  // A gold quill crossing the right page.
  p.save();
  p.translate(0.64 * s, 0.46 * s);
  p.rotate(35);
  QPainterPath feather;
  feather.moveTo(0, -0.3 * s);
  feather.quadTo(0.1 * s, -0.1 * s, 0.02 * s, 0.16 * s);
  feather.lineTo(0, 0.22 * s);
  feather.lineTo(-0.02 * s, 0.16 * s);
  feather.quadTo(-0.1 * s, -0.1 * s, 0, -0.3 * s);
  // The gradient's points are in the moved and turned coordinates, so the shading follows the
  // quill's own direction.
  QLinearGradient gold(QPointF(-0.1 * s, -0.3 * s), QPointF(0.1 * s, 0.22 * s));
  gold.setColorAt(0, argb(0xFFF7E3B0));
  gold.setColorAt(0.5, argb(0xFFC9963A));
  gold.setColorAt(1, argb(0xFFF3D592));
  p.setPen(Qt::NoPen);
  p.setBrush(gold);
  p.drawPath(feather);
  QPen shaft(argb(0xAA5B1A44), std::max(0.8, 0.012 * s));
  shaft.setCapStyle(Qt::RoundCap);
  p.setPen(shaft);
  p.drawLine(QPointF(0, -0.26 * s), QPointF(0, 0.2 * s));
  p.restore();
  // A soft top sheen.
  QLinearGradient sheen(box.topLeft(), QPointF(0, 0.5 * s));
  // Beyond its end at half the height the gradient keeps its last, fully clear colour, so filling
  // the whole box leaves the lower half as it was.
  sheen.setColorAt(0, argb(0x33FFFFFF));
  sheen.setColorAt(1, argb(0x00FFFFFF));
  p.fillRect(box, sheen);
  return img;
}

QString splashCoverAsset(int number) {
  // Padded to two digits, as coverNumberOf expects: 3 gives "c03.jpg".
  return QStringLiteral("assets/images/splash/c%1.jpg").arg(number, 2, 10, QLatin1Char('0'));
}

QImage paintSplashCover(int number, QSize px) {
  // A side below 1 or above 4096 gives a null image, while a number out of range is brought to the
  // nearest cover: 0 paints the first, 20 the twelfth.
  if (px.width() < 1 || px.height() < 1 || px.width() > 4096 || px.height() > 4096) return {};
  QImage img(px, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  paintScene(p, std::clamp(number, 1, 12), px.width(), px.height());
  return img;
}

QImage loadAsset(const QString& path, int decodeWidth) {
  if (!isAssetPath(path) || path.contains(QStringLiteral(".."))) return {};
  // The width is part of the key, as one path may be held at several sizes. The memo is a plain
  // static map without a lock, so calls belong on one thread.
  const QString key = QString::number(decodeWidth) + u' ' + path;
  static QHash<QString, QImage> memo;
  if (auto it = memo.constFind(key); it != memo.constEnd()) return *it;

  QImage img = readFile(fonts::dataDir() + u'/' + path, decodeWidth);
  if (img.isNull()) {
    if (path == kBrandIconAsset || path == kLogoAsset) {
      img = brandIcon(decodeWidth > 0 ? decodeWidth : kDefaultIconPx);
    } else if (const int n = coverNumberOf(path)) {
      const int w = decodeWidth > 0 ? decodeWidth : kDefaultCoverPx;
      // The height must also stay within paintSplashCover's limit of 4096, so widths above about
      // 2825 give a null image here.
      img = paintSplashCover(n, QSize(w, int(std::lround(w * kCoverAspect))));
    }
  }
  if (!img.isNull() && memo.size() < 64) memo.insert(key, img);
  return img;
}

QImage brandLogo(int px) {
  px = std::clamp(px, 1, 4096);
  // Without a file this is already the painted icon at px by px, and the scaling below is passed
  // over. A file decoded at 200 × 100 with px 512 becomes 512 × 256.
  QImage img = loadAsset(kLogoAsset, px);
  // A picture file smaller than asked for is never enlarged on decoding; fit it here.
  if (!img.isNull() && img.width() < px && img.height() < px)
    img = img.scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return img;
}

}  // namespace splash
