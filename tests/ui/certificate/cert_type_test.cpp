// The certificate's lines of text: a half size (9.5, 10.5) is drawn at that size, not rounded up to
// the next whole pixel, and where the line says its ink lies.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "core/ui/fonts.h"
#include "widgets/certificate/cert_type.h"
#include "widgets/lux/lux_ui.h"

namespace {

LuxTextStyle certTypeStyle(double size) {
  LuxTextStyle s;
  s.color = Qt::black;
  s.size = size;
  s.weight = 600;
  s.letterSpacing = 0.05 * size;
  s.families = {fonts::kText};
  return s;
}

// The ink's horizontal extent of a line painted at (10, 10) on white.
QPair<int, int> certInkColumns(const cert::CertLine& line) {
  QImage img(int(line.width) + 40, int(line.box) + 20, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    line.paint(p, QPointF(10, 10));
  }
  int first = -1, last = -1;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y)
      if (qGray(img.pixel(x, y)) < 160) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

}  // namespace

TEST(CertType, HalfSizesKeepTheirSize) {
  const QString text = QStringLiteral("VERIFIED CREDENTIAL · Vellumo Archive");
  for (const double size : {9.5, 10.5}) {
    SCOPED_TRACE(size);
    const cert::CertLine below = cert::certLine(certTypeStyle(size - 0.5), text);
    const cert::CertLine half = cert::certLine(certTypeStyle(size), text);
    const cert::CertLine above = cert::certLine(certTypeStyle(size + 0.5), text);
    EXPECT_GT(half.width, below.width * 1.02);
    EXPECT_LT(half.width, above.width * 0.98);
    // The ink lies where the line's width says, from the point it was given.
    const auto [first, last] = certInkColumns(half);
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 12);
    EXPECT_NEAR(last, 10 + half.width, 3);
    EXPECT_GT(half.baseline, 0);
    EXPECT_LT(half.baseline, half.box);
  }
}
