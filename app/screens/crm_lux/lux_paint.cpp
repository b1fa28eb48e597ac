/*
 * Turns clockwise radian angles into Qt arcs and gradients, and paints blurred shapes. The arc and
 * gradient helpers send their angles through one conversion, so the change of sign and unit sits
 * in a single place. A blurred fill draws its path into an off-screen image at the device's pixel
 * density, runs box blurs over that image and draws it back at logical size.
 */
#include "lux_paint.h"

#include <QImage>
#include <QPaintDevice>
#include <cmath>
#include <vector>

namespace crm_lux {

namespace {
constexpr double kPi = 3.14159265358979323846;

double toQtDegrees(double clockwiseRadians) { return -clockwiseRadians * 180.0 / kPi; }

// One pass of a box blur of radius r along rows (horizontal) or columns, on premultiplied pixels.
void boxPass(QImage& img, int r, bool horizontal) {
  if (r <= 0) return;
  const int w = img.width();
  const int h = img.height();
  const int lines = horizontal ? h : w;
  const int len = horizontal ? w : h;
  std::vector<quint32> buf(size_t(len), 0);
  const int window = 2 * r + 1;
  for (int l = 0; l < lines; ++l) {
    auto px = [&](int k) -> quint32& {
      return horizontal ? reinterpret_cast<quint32*>(img.scanLine(l))[k]
                        : reinterpret_cast<quint32*>(img.scanLine(k))[l];
    };
    // The line is copied first because results go back into the same pixels while the sliding
    // window still needs the old values.
    for (int k = 0; k < len; ++k) buf[size_t(k)] = px(k);
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](int k, int sign) {
      // Pixels past either end add nothing but still count in the divisor, so colour fades out
      // towards the edge.
      if (k < 0 || k >= len) return;
      const quint32 v = buf[size_t(k)];
      for (int c = 0; c < 4; ++c) sum[c] += sign * int((v >> (8 * c)) & 0xFF);
    };
    for (int k = -r; k <= r; ++k) add(k, 1);
    for (int k = 0; k < len; ++k) {
      quint32 out = 0;
      // Adding half the window rounds to nearest: with r = 1, a sum of 200 gives (200 + 1) / 3 =
      // 67.
      for (int c = 0; c < 4; ++c) out |= quint32((sum[c] + window / 2) / window) << (8 * c);
      px(k) = out;
      add(k - r, -1);
      add(k + r + 1, 1);
    }
  }
}
}  // namespace

// With y growing downwards plain cosine and sine already run clockwise, so no conversion is
// needed.
QPointF luxPolar(QPointF centre, double radius, double angle) {
  return {centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle)};
}

QPainterPath luxArc(const QRectF& rect, double start, double sweep) {
  QPainterPath path;
  path.arcMoveTo(rect, toQtDegrees(start));
  path.arcTo(rect, toQtDegrees(start), toQtDegrees(sweep));
  return path;
}

QConicalGradient luxSweep(QPointF centre, double start, const QGradientStops& clockwiseStops) {
  // Qt's conical gradient runs counter-clockwise: clockwise position f sits at 1 - f.
  QConicalGradient g(centre, toQtDegrees(start));
  for (const auto& [pos, color] : clockwiseStops) g.setColorAt(std::clamp(1.0 - pos, 0.0, 1.0), color);
  return g;
}

void luxBlurredFill(QPainter& p, const QPainterPath& path, const QColor& color, double sigma) {
  if (path.isEmpty() || color.alpha() == 0) return;
  if (sigma <= 0) {
    p.fillPath(path, color);
    return;
  }
  const double dpr = p.device() ? std::max(1.0, p.device()->devicePixelRatioF()) : 1.0;
  const double margin = std::ceil(3 * sigma);
  const QRectF area = path.boundingRect().adjusted(-margin, -margin, margin, margin);
  const QSize px(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)));
  if (px.isEmpty() || px.width() > 4096 || px.height() > 4096) return;
  QImage img(px, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter ip(&img);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.scale(dpr, dpr);
    ip.translate(-area.topLeft());
    ip.fillPath(path, color);
  }
  // Three box passes each way approximate the Gaussian.
  const double s = sigma * dpr;
  const double ideal = std::sqrt(12.0 * s * s / 3.0 + 1.0);
  int wl = int(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  // The number of passes that take the narrower box. With s = 2 the ideal width is 4.12, so wl =
  // 3, wu = 5 and m = 1.5 rounds to 2: the radii are 1, 1 and 2.
  const int m = int(std::lround((12.0 * s * s - 3.0 * wl * wl - 12.0 * wl - 9.0) / (-4.0 * wl - 4.0)));
  for (int i = 0; i < 3; ++i) {
    const int r = ((i < m ? wl : wu) - 1) / 2;
    boxPass(img, r, true);
    boxPass(img, r, false);
  }
  img.setDevicePixelRatio(dpr);
  p.drawImage(area.topLeft(), img);
}

}  // namespace crm_lux
