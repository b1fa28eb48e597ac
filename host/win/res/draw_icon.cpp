// Draws the program icon (a gold quill over an open book on deep indigo) as a 256 × 256 RGBA PNG.
// The PNG is committed; rebuild it only when the art changes:
//   g++ -std=c++20 -fPIC draw_icon.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_icon
//   QT_QPA_PLATFORM=offscreen /tmp/draw_icon app_icon.png
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QLinearGradient gold(QPointF from, QPointF to) {
  QLinearGradient g(from, to);
  g.setColorAt(0.0, QColor(0xFF, 0xE3, 0x9A));
  g.setColorAt(0.45, QColor(0xF2, 0xC1, 0x4E));
  g.setColorAt(1.0, QColor(0xB9, 0x84, 0x1F));
  return g;
}

void drawBackground(QPainter& p) {
  const QRectF tile(8, 8, 240, 240);
  QLinearGradient indigo(tile.topLeft(), tile.bottomRight());
  indigo.setColorAt(0.0, QColor(0x3A, 0x2F, 0x8F));
  indigo.setColorAt(1.0, QColor(0x15, 0x10, 0x3D));
  p.setPen(Qt::NoPen);
  p.setBrush(indigo);
  p.drawRoundedRect(tile, 54, 54);

  // A soft glow behind the quill's tip.
  QRadialGradient glow(QPointF(132, 150), 110);
  glow.setColorAt(0.0, QColor(0xFF, 0xD7, 0x7A, 70));
  glow.setColorAt(1.0, QColor(0xFF, 0xD7, 0x7A, 0));
  p.setBrush(glow);
  p.drawRoundedRect(tile, 54, 54);

  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 40), 3));
  p.drawRoundedRect(tile.adjusted(1.5, 1.5, -1.5, -1.5), 52, 52);
}

void drawBook(QPainter& p) {
  // Two pages that rise from the spine and curl at their outer edges.
  QPainterPath left;
  left.moveTo(128, 196);
  left.cubicTo(104, 182, 76, 178, 46, 186);
  left.lineTo(46, 150);
  left.cubicTo(76, 142, 104, 146, 128, 162);
  left.closeSubpath();
  QPainterPath right;
  right.moveTo(128, 196);
  right.cubicTo(152, 182, 180, 178, 210, 186);
  right.lineTo(210, 150);
  right.cubicTo(180, 142, 152, 146, 128, 162);
  right.closeSubpath();

  p.setPen(QPen(QColor(0x8A, 0x5E, 0x12), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(gold(QPointF(46, 150), QPointF(128, 200)));
  p.drawPath(left);
  p.setBrush(gold(QPointF(210, 150), QPointF(128, 200)));
  p.drawPath(right);

  // Lines of text on the pages.
  p.setPen(QPen(QColor(0x8A, 0x5E, 0x12, 150), 3, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 3; ++i) {
    const double y = 163 + i * 9;
    p.drawLine(QPointF(62, y - 2), QPointF(112, y + 4));
    p.drawLine(QPointF(144, y + 4), QPointF(194, y - 2));
  }
}

void drawQuill(QPainter& p) {
  p.save();
  p.translate(112, 166);  // the nib rests on the left page
  p.rotate(34);

  // The vane: a long leaf shape along the shaft, wider towards the top.
  QPainterPath vane;
  vane.moveTo(0, -18);
  vane.cubicTo(-30, -48, -34, -104, -6, -150);
  vane.cubicTo(18, -112, 22, -56, 0, -18);
  vane.closeSubpath();
  p.setPen(QPen(QColor(0x8A, 0x5E, 0x12), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(gold(QPointF(-30, -150), QPointF(20, -20)));
  p.drawPath(vane);

  // Barbs: short cuts into the vane.
  p.setPen(QPen(QColor(0x15, 0x10, 0x3D, 170), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-22, -70), QPointF(-10, -78));
  p.drawLine(QPointF(-24, -100), QPointF(-11, -106));
  p.drawLine(QPointF(13, -92), QPointF(3, -100));

  // Shaft and nib.
  p.setPen(QPen(QColor(0xFF, 0xF1, 0xC8), 3.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(0, 0), QPointF(-4, -140));
  QPainterPath nib;
  nib.moveTo(0, 12);
  nib.lineTo(-5, -14);
  nib.lineTo(5, -14);
  nib.closeSubpath();
  p.setPen(QPen(QColor(0x8A, 0x5E, 0x12), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(0xF2, 0xC1, 0x4E));
  p.drawPath(nib);
  p.restore();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QImage image(256, 256, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBackground(p);
    drawBook(p);
    drawQuill(p);
  }
  return image.save(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("app_icon.png"), "PNG") ? 0
                                                                                                        : 1;
}
