/*
 * Paints one line of text with a three-colour gradient running left to right, with separate stops
 * for dark and light themes; sizing and painting measure with the same font.
 */
#include "studio_lux.h"

#include <QPainter>

StudioFoil::StudioFoil(QString text, double size, const LuxColors& colors, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), size_(size), dark_(colors.isDark) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The colours don't affect the size hints, so a repaint is enough.
void StudioFoil::setColors(const LuxColors& colors) {
  dark_ = colors.isDark;
  update();
}

QGradientStops StudioFoil::stops(bool dark) {
  if (dark) return {{0.0, argb(0xFFD9D2FF)}, {0.5, argb(0xFFB3A6FF)}, {1.0, argb(0xFFFF6B9A)}};
  return {{0.0, argb(0xFF5B4BFF)}, {0.5, argb(0xFFA24BFF)}, {1.0, argb(0xFFF0457E)}};
}

QFont StudioFoil::font() const {
  registerLuxSerif();
  QFont f = luxTextFont(size_, 700);
  // The second family supplies glyphs the serif lacks.
  f.setFamilies({kLuxSerifFamily, QStringLiteral("HindSiliguri")});
  return f;
}

QSize StudioFoil::sizeHint() const {
  const QFontMetricsF fm(font());
  return {int(fm.horizontalAdvance(text_) + 4), int(std::ceil(size_ * 1.3))};
}

// Lets a layout squeeze the text below its full width; painting then elides it.
QSize StudioFoil::minimumSizeHint() const { return {20, int(std::ceil(size_ * 1.3))}; }

void StudioFoil::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont f = font();
  const QFontMetricsF fm(f);
  const QString shown = fm.elidedText(text_, Qt::ElideRight, width());
  // The gradient spans the shown text, not the widget: a 100-pixel advance in a 300-wide widget
  // gives 102, so short text still reaches the last stop.
  const double w = std::min<double>(width(), fm.horizontalAdvance(shown) + 2);
  drawGradientText(p, QRectF(0, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter, shown, f,
                   alignedGradient(QPointF(0, 0), QPointF(w, 0), stops(dark_)));
}
