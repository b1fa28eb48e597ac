/*
 * Paints the kit's tinted chips and dots. studioStatusChip picks a dot and hands it to a
 * StudioTintChip as the leading widget; the chip lays out dot and label in a row, and its
 * paintEvent draws the pill behind them. One tint feeds both fill and border, each at its own
 * percentage.
 */
#include "widgets/studio/studio_status_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit_fx.h"

StudioTintChip::StudioTintChip(const QColor& tint, double fillPct, double borderPct, QWidget* leading,
                               const QString& text, const QColor& textColour, double fontSize,
                               QWidget* parent)
    : QWidget(parent), tint_(tint), fillPct_(fillPct), borderPct_(borderPct) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(9, 4, 10, 4);
  row->setSpacing(5);
  if (leading) row->addWidget(leading, 0, Qt::AlignVCenter);
  label_ = colourLabel(text, luxTextFont(fontSize, 700), textColour);
  label_->setObjectName(QStringLiteral("chipLabel"));
  row->addWidget(label_, 0, Qt::AlignVCenter);
  // Maximum keeps the chip from growing past its contents in a wide row, while Fixed holds its
  // height.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void StudioTintChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in, the 1-pixel border falls whole on the pixel grid and is not cut at the edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double r = box.height() / 2;
  p.setBrush(fillColour());
  p.setPen(QPen(borderColour(), 1));
  p.drawRoundedRect(box, r, r);
}

StudioDot::StudioDot(const QColor& colour, double size, QWidget* parent)
    : QWidget(parent), colour_(colour), size_(size) {
  // Rounded up so a fractional size is not clipped: 6.5 gives a 7-pixel widget with a 6.5-pixel
  // circle.
  setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
}

void StudioDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour_);
  p.drawEllipse(QRectF(0, 0, size_, size_));
}

StudioTintChip* studioStatusChip(const LuxColors& colors, const QString& label, const QColor& colour,
                                 bool live) {
  QWidget* dot = live ? static_cast<QWidget*>(new LuxLiveDot(colour, 6)) : new StudioDot(colour, 6);
  dot->setObjectName(live ? QStringLiteral("liveDot") : QStringLiteral("plainDot"));
  auto* chip =
      new StudioTintChip(colour, 14, 40, dot, label, colors.isDark ? colour : towardBlack(colour, 0.35));
  chip->setObjectName(QStringLiteral("statusChip"));
  return chip;
}
