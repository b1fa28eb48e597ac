#pragma once
// The fourth slide's picture: a turning gold rosette with a plum medal, a laurel wreath and a quill,
// a passing gleam and sparkles, over three rows of promises.
#include <QList>
#include <QPolygonF>
#include <QRectF>

#include <vector>

#include "core/ui/paint_fx.h"
#include "onboarding_art.h"

namespace onboarding::art {

// The rosette's outline: 73 points (the last repeats the first) around c at t.
QPolygonF rosettePoints(QPointF c, double R, double t);

struct LaurelLeaf {
  QPointF centre;
  double turn = 0;  // radians, clockwise
};
// Leaf j (0..5) of the side sigma (−1 or +1).
LaurelLeaf laurelLeaf(int sigma, int j, QPointF c, double R);

struct SealSparkle {
  QPointF centre;
  double arm = 0;
  int alpha = 0;
};
// Sparkle j (0..4) at t.
SealSparkle sealSparkle(int j, double t, QPointF c, double R);

// The gleam's gradient line across the seal's square at t (it crosses twice per period).
QLineF sealSheen(const QRectF& square, double t);

// A four-pointed sparkle with concave sides around p, arms of length r.
void paintSealStar(QPainter& p, QPointF centre, const QColor& color, double r);
// The parts of the seal that do not move, kept between frames.
struct SealStills {
  // The rosette repeats every 36th of a turn (a tooth): that much turning is cut into kRosetteSteps
  // frames.
  static constexpr int kRosetteSteps = 48;
  DeviceSprite glow, medal;
  std::vector<DeviceSprite> rosette;
  MaskedLayer gleam;
};
// The seal in the square (0, 0) to (side, side); with stills, its still parts are drawn once.
void paintSeal(QPainter& p, double side, double t, SealStills* stills = nullptr);

class HonorSeal : public Illustration {
  Q_OBJECT
 public:
  HonorSeal(AnimDriver* t, double size, bool bengali, QWidget* parent = nullptr);

  QSizeF naturalSize() const override;
  bool bengali() const { return bn_; }
  QRectF sealRect() const;
  const QList<QRectF>& rowRects() const { return rows_; }
  QStringList rowTexts() const;

 protected:
  void paintContent(QPainter& p, double t) override;
  void sizeChanged() override { layoutRows(); }

 private:
  void paintRows(QPainter& p);
  void layoutRows();
  double textWidth() const;

  bool bn_;
  QList<QRectF> rows_;
  DeviceSprite rowsLayer_;
  SealStills sealStills_;  // the still rows under the seal
  double height_ = 0;
};

}  // namespace onboarding::art
