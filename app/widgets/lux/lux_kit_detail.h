#pragma once
// Measures and small paint helpers shared by the indigo kit's source files (not for pages).
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSize>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/ui/paint.h"

namespace luxkit {
constexpr double kPi = 3.14159265358979323846;

// The kit's measures, one family per struct.
struct GhostStyle {
  static constexpr double radius = 16, padX = 14, icon = 19, gap = 8, font = 14, dimmed = 0.55;
};
struct IconButtonStyle {
  static constexpr double radiusOf = 0.34, iconOf = 0.47, badgeBeyond = 4;
};
struct BadgeStyle {
  static constexpr double radius = 10, minSide = 18, padX = 4, ring = 2, font = 9.5, line = 1.1;
};
struct TagStyle {
  static constexpr double radius = 20, padX = 8, padY = 3, icon = 12, gap = 4, font = 10.5, line = 1.2;
};
struct ChipStyle {
  static constexpr double padY = 7, padRight = 14, padLeft = 14, padLeftLeading = 5, gap = 7, font = 13;
  static constexpr qint64 changeMs = 200;
};
struct HeaderStyle {
  static constexpr double titleSize = 19, subSize = 11.5, subLine = 1.3, badgeGap = 10, actionSize = 13,
                          actionPad = 4, actionRadius = 8;
};
struct CoverStyle {
  static constexpr quint32 faceTop = 0xFF1B1F4B, faceMid = 0xFF6D4BFF, faceEnd = 0xFFFF6B9A;
  static constexpr double pad = 10, titleSize = 13, titleLine = 1.25, icon = 26, spine = 7;
  static constexpr int titleWeight = 800, titleLines = 3;
};
struct MotionStyle {
  static constexpr qint64 ringMs = 1400, barMs = 1300, skeletonMs = 900;
};
struct HandleStyle {
  static constexpr double width = 42, height = 4.5, radius = 4;
};

inline double unit(double v) { return std::clamp(finiteOr0(v), 0.0, 1.0); }

// A rounded rectangle whose radius never exceeds half of either side.
inline QPainterPath roundedPath(const QRectF& r, double radius) {
  const double k = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
  QPainterPath path;
  path.addRoundedRect(r, k, k);
  return path;
}

// A 1-pixel line just inside a rounded box, as a border drawn inside its edge.
inline void strokeInside(QPainter& p, const QRectF& box, double radius, const QColor& colour,
                         double width = 1) {
  if (colour.alpha() == 0 || box.width() <= width || box.height() <= width) return;
  const double h = width / 2;
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour, width));
  p.drawPath(roundedPath(box.adjusted(h, h, -h, -h), radius - h));
  p.restore();
}

// One line of text, cut with an ellipsis to width, vertically centred in box.
inline void drawLine(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                     const QColor& colour, Qt::Alignment h = Qt::AlignLeft) {
  const QFontMetricsF fm(font);
  p.save();
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, h | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, std::max(0.0, box.width())));
  p.restore();
}

inline QSize ceilSize(double w, double h) {
  return QSize(int(std::ceil(w - 1e-9)), int(std::ceil(h - 1e-9)));
}

// Keeps a side widget's place in a row: its preferred size, centred vertically at x.
inline void placeAt(QWidget* w, double x, int height) {
  if (!w) return;
  const QSize s = w->sizeHint().expandedTo(w->minimumSize());
  w->setGeometry(int(std::lround(x)), int(std::lround((height - s.height()) / 2.0)), s.width(), s.height());
}

inline double leadWidth(QWidget* w) {
  return w ? double(w->sizeHint().expandedTo(w->minimumSize()).width()) : 0.0;
}
}  // namespace luxkit
