#pragma once
// Pixel helpers shared by the paint tests: rendering a widget on white, solid stand-ins, colour
// comparison with a tolerance and source-over blending for expected colours.
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace testsupport {

// The widget and its children painted onto an opaque white image of its size.
inline QImage rendered(QWidget* w) {
  QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

// Fills the widget's background with `color`.
inline void fillBackground(QWidget* w, const QColor& color) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, color);
  w->setPalette(pal);
}

// A plain block of one colour, for wrappers that need a child to move or fade.
inline QWidget* swatch(const QColor& color, int w, int h) {
  auto* s = new QWidget;
  s->setFixedSize(w, h);
  fillBackground(s, color);
  return s;
}

// Every channel of `got` within `tol` of `want`.
inline ::testing::AssertionResult near(QRgb got, const QColor& want, int tol = 20) {
  const QColor g = QColor::fromRgb(got);
  const int d = std::max(
      {std::abs(g.red() - want.red()), std::abs(g.green() - want.green()), std::abs(g.blue() - want.blue())});
  if (d <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got " << g.name().toStdString() << ", want " << want.name().toStdString();
}

// How many pixels of two images of one size differ by more than `tol` in a colour channel.
inline int pixelsApart(const QImage& a, const QImage& b, int tol) {
  int off = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > tol || std::abs(qGreen(p) - qGreen(q)) > tol ||
          std::abs(qBlue(p) - qBlue(q)) > tol)
        ++off;
    }
  return off;
}

// How many pixels of `area` (clipped to the image) lie within `tol` of `want`.
inline int pixelsNear(const QImage& img, const QRect& area, const QColor& want, int tol = 20) {
  const QRect r = area.intersected(img.rect());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (near(img.pixel(x, y), want, tol)) ++n;
  return n;
}

// Source-over of a colour onto an opaque background.
inline QColor over(const QColor& fg, const QColor& bg) {
  const double a = fg.alphaF();
  auto mix = [a](int f, int b) { return int(std::lround(f * a + b * (1 - a))); };
  return QColor(mix(fg.red(), bg.red()), mix(fg.green(), bg.green()), mix(fg.blue(), bg.blue()));
}

}  // namespace testsupport
