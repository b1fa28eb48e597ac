// Paints the certificate's two pictures: the logo of its header tile (an open book under a "V"
// monogram) and the signatory's signature (ink strokes on a clear ground; the card tints it gold).
// Run once after changing the drawing:
//
//   g++ -std=c++20 -fPIC -O1 tools/make_cert_art.cpp -o /tmp/make_cert_art $(pkg-config --cflags --libs
//   Qt6Gui) QT_QPA_PLATFORM=offscreen /tmp/make_cert_art app/assets/certificate
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

namespace {

QColor rgba(quint32 v) { return QColor::fromRgba(v); }

QImage paintLogo(int px) {
  QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(px / 100.0, px / 100.0);

  // A navy disc with a gold rim.
  QLinearGradient navy(QPointF(10, 10), QPointF(90, 90));
  navy.setColorAt(0, rgba(0xFF1E3A8A));
  navy.setColorAt(1, rgba(0xFF0B1933));
  p.setPen(QPen(rgba(0xFFD4AF37), 3));
  p.setBrush(navy);
  p.drawEllipse(QPointF(50, 50), 46, 46);

  // The open book: two pages curving up from the spine.
  QLinearGradient paper(QPointF(0, 55), QPointF(0, 80));
  paper.setColorAt(0, rgba(0xFFFFF8E6));
  paper.setColorAt(1, rgba(0xFFF1E2BC));
  for (int side : {-1, 1}) {
    QPainterPath page(QPointF(50, 78));
    page.cubicTo(50 + side * 10, 71, 50 + side * 22, 70, 50 + side * 32, 73);
    page.lineTo(50 + side * 32, 57);
    page.cubicTo(50 + side * 22, 54, 50 + side * 10, 55, 50, 62);
    page.closeSubpath();
    p.setPen(QPen(rgba(0xFFD4AF37), 1.4));
    p.setBrush(paper);
    p.drawPath(page);
    p.setPen(QPen(rgba(0x66996E11), 0.9));
    for (int line = 0; line < 3; ++line) {
      const double y = 62.5 + line * 3.6;
      p.drawLine(QPointF(50 + side * 6, y + 1.2), QPointF(50 + side * 27, y - 0.4));
    }
  }

  // The "V" monogram above the book, in gold.
  QLinearGradient gold(QPointF(30, 18), QPointF(70, 56));
  gold.setColorAt(0, rgba(0xFFFFF3B8));
  gold.setColorAt(0.45, rgba(0xFFF9E076));
  gold.setColorAt(1, rgba(0xFFB8860B));
  QPainterPath v(QPointF(29, 19));
  v.lineTo(40, 19);
  v.lineTo(50, 44);
  v.lineTo(60, 19);
  v.lineTo(71, 19);
  v.lineTo(54, 55);
  v.lineTo(46, 55);
  v.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(gold);
  p.drawPath(v);
  // A small star over the monogram.
  QPainterPath star;
  for (int i = 0; i < 8; ++i) {
    const double r = i % 2 == 0 ? 5.0 : 1.6;
    const double a = i * 3.14159265358979 / 4 - 3.14159265358979 / 2;
    const QPointF pt(50 + r * std::cos(a), 14 + r * std::sin(a));
    if (i == 0)
      star.moveTo(pt);
    else
      star.lineTo(pt);
  }
  star.closeSubpath();
  p.drawPath(star);
  return img;
}

QImage paintSignature(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(w / 300.0, h / 100.0);
  QPen ink(rgba(0xFF141414), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(ink);
  p.setBrush(Qt::NoBrush);

  // A looping "F", a run of joined letters, a flourish under them.
  QPainterPath f(QPointF(34, 78));
  f.cubicTo(44, 60, 52, 34, 58, 18);
  f.cubicTo(62, 8, 80, 10, 96, 16);
  f.moveTo(38, 50);
  f.cubicTo(48, 46, 60, 45, 72, 47);
  p.drawPath(f);

  QPainterPath run(QPointF(70, 62));
  run.cubicTo(76, 48, 82, 46, 84, 56);
  run.cubicTo(86, 66, 92, 66, 98, 52);
  run.cubicTo(102, 44, 108, 46, 106, 58);
  run.cubicTo(104, 68, 114, 66, 120, 54);
  run.cubicTo(126, 40, 132, 30, 136, 24);
  run.cubicTo(138, 40, 134, 58, 140, 64);
  run.cubicTo(146, 70, 152, 56, 158, 50);
  run.cubicTo(164, 44, 168, 56, 166, 62);
  run.cubicTo(164, 68, 176, 64, 182, 54);
  run.cubicTo(188, 44, 194, 50, 192, 58);
  run.cubicTo(190, 66, 202, 64, 210, 52);
  run.cubicTo(216, 42, 222, 46, 224, 56);
  run.cubicTo(226, 64, 236, 62, 246, 50);
  p.setPen(QPen(rgba(0xFF141414), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(run);

  QPainterPath flourish(QPointF(40, 86));
  flourish.cubicTo(110, 74, 190, 70, 262, 74);
  flourish.cubicTo(276, 75, 282, 80, 270, 84);
  p.setPen(QPen(rgba(0xFF141414), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(flourish);
  p.setPen(Qt::NoPen);
  p.setBrush(rgba(0xFF141414));
  p.drawEllipse(QPointF(252, 44), 2.4, 2.4);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_cert_art OUT_DIR\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  out.mkpath(QStringLiteral("."));
  const bool ok = paintLogo(256).save(out.filePath(QStringLiteral("logo.png"))) &&
                  paintSignature(600, 200).save(out.filePath(QStringLiteral("signature.png")));
  return ok ? 0 : 1;
}
