#pragma once
// The first slide's picture: the brand tile on a glow, two turning orbit rings with gold sparkles
// and five small icons travelling round it.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include "onboarding_art.h"

namespace onboarding::art {

struct OrbitSatellite {
  QPointF centre;  // from the middle of the square
  double diameter = 0;
  double depth = 0;  // 0 at the top of the orbit, 1 at the bottom
  double opacity = 1;
};
// Satellite k (0..4) of a hero of size s at t.
OrbitSatellite orbitSatellite(int k, double t, double s);

struct OrbitSparkle {
  QPointF centre;
  double radius = 0;
  int alpha = 0;
};
// Sparkle i (0..13) of the orbit painter at angle theta over a box.
OrbitSparkle orbitSparkle(int i, double theta, QSizeF box);

// The two rings and the fourteen sparkles, centred in the box.
void paintOrbit(QPainter& p, QSizeF box, double theta);

class OrbitHero : public Illustration {
  Q_OBJECT
 public:
  OrbitHero(AnimDriver* t, double size, QWidget* parent = nullptr);
  QSizeF naturalSize() const override { return {artSize(), artSize()}; }
  // Satellites at the far ends of the orbit, with their shadows, reach past the square.
  QMarginsF overflow() const override { return {0.01 * artSize() + 14, 0, 0.01 * artSize() + 14, 0}; }
  // Served 15 times a second (180 steps over the page's 12-s loop), as the gallery: a satellite
  // moves at most 0.11 of the art's size a second (under two pixels a step at 260 px), a sparkle
  // about a pixel, the tile's bob a third of one, the rings' sweep 2 degrees a step.
  int loopSteps() const override { return kLoopSteps; }
  static constexpr int kLoopSteps = kArtLoopSteps;

 protected:
  void paintContent(QPainter& p, double t) override;

 private:
  QImage icon_;
  int iconPx_ = 0;
  // The still glow behind the tile, in device pixels.
  DeviceSprite glow_;
  // The bobbing tile with its shadow, by size and the fraction of a device pixel it stands on.
  QHash<QByteArray, QImage> tiles_;
  // Satellites drawn so far, by number, size in half device pixels and scale; centre is the device
  // pixel the satellite's centre lies on.
  struct SatelliteSprite {
    QImage image;
    QPoint centre;
  };
  QHash<QByteArray, SatelliteSprite> satellites_;
};

}  // namespace onboarding::art
