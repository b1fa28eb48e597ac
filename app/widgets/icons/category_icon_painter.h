#pragma once
// Paints the layers of one category icon at a phase t of the shared 3.2-second cycle.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSizeF>
#include <functional>

#include "category_icon_catalogue.h"

namespace vlicon {

constexpr qint64 kCycleMs = 3200;
// The pose of an icon that does not animate.
constexpr double kStillPhase = 0.15;
// Colour of a category without one of its own.
constexpr quint32 kDefaultColor = 0xFF6B5638;

// The phase of the wall clock: every icon on screen moves in step.
double phaseAt(qint64 epochMs);

// The draw state of one layer during one paint.
struct State {
  double opacity = 1.0;
  double reveal = 1.0;
  double twinkle = 1.0;
};

// The most design units (of the 48-unit box) a point of the drawing moves in a second of the cycle,
// from its layers' motions: infinite for one that changes in a blink (a flame, a flip, a stroke
// drawn on, a blink).
double peakSpeed(const QList<VlIconLayer>& layers);

// The category colour mixed 35 % towards white, channel by channel.
QColor tintOf(const QColor& color);

class IconPainter {
 public:
  IconPainter(const QList<VlIconLayer>* layers, std::function<double()> clock, QColor color);

  // Paints every layer into the largest centred square of `size`.
  void paint(QPainter& p, const QSizeF& size) const;
  bool shouldRepaint(const IconPainter& old) const;

  // Applies one motion spec to the canvas and the state.
  static void apply(QPainter& p, const QList<double>& spec, State& state, double t);
  // Runs `transform` about the point (cx, cy).
  static void pivot(QPainter& p, const std::function<void()>& transform, double cx, double cy);
  // Draws one layer in design units under the painter's current transform.
  static void drawLayer(QPainter& p, const VlIconLayer& layer, const State& state, const QColor& tint,
                        double pxPerUnit);

  const QList<VlIconLayer>* layers() const { return layers_; }
  const QColor& color() const { return color_; }

 private:
  const QList<VlIconLayer>* layers_;
  std::function<double()> clock_;
  QColor color_;
};

}  // namespace vlicon
