#pragma once
// The third slide's picture: a miniature reading page cycling through day, sepia and night, with a
// swinging text-size slider and a lifting page corner, over a row of feature chips.
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include "core/ui/paint_fx.h"
#include "onboarding_art.h"

namespace onboarding::art {

struct ReaderTheme {
  QColor paper, ink;
  int from = 0;      // the theme blending out (0 day, 1 sepia, 2 night)
  double blend = 0;  // eased progress towards the next theme
};
// The card's colours at t: each theme holds 3 s, then blends into the next during 1 s.
ReaderTheme readerTheme(double t);

// The page curl's lift (0..1), six lifts per period.
double curlLift(double t);
// The side of the curl square at lift q, and the alpha percentage of its shade.
inline double curlSide(double q) { return 46 + 20 * q; }
inline double curlShadePct(double q) { return 10 + 8 * q; }
// The shade and the turned flap of the corner, in a box whose bottom-right is the card's corner.
void paintCurl(QPainter& p, const QRectF& box, const QColor& paper, double q);

// Width of the slider's coloured fill over a track of width ws at t (35 % to 65 %).
double sliderFill(double ws, double t);

// Wrapped rows of items, each row centred in maxWidth; answers the item boxes and sets *height.
QList<QRectF> wrapCentred(const QList<QSizeF>& items, double maxWidth, double spacing, double runSpacing,
                          double* height);

class ReaderShowcase : public Illustration {
  Q_OBJECT
 public:
  ReaderShowcase(AnimDriver* t, double size, bool bengali, QWidget* parent = nullptr);

  QSizeF naturalSize() const override;
  // The card's soft shadow spreads past the column's sides.
  QMarginsF overflow() const override { return {16, 0, 16, 0}; }
  bool bengali() const { return bn_; }
  // The card and the chip boxes in the natural box.
  QRectF cardRect() const;
  const QList<QRectF>& chipRects() const { return chips_; }
  QStringList chipLabels() const;
  // Between theme glides only the slider and the turning corner move; during one, the card.
  QRegion movingRegion() const override;

 protected:
  void paintContent(QPainter& p, double t) override;
  void sizeChanged() override { layoutChips(); }

 private:
  void paintChips(QPainter& p);
  void layoutChips();
  void paintCard(QPainter& p, const QRectF& card, double t);
  // The text-size row at the card's foot: the two letters and the slider between them.
  QRectF sizeRow(const QRectF& card) const;
  void paintSlider(QPainter& p, const QRectF& box, const QColor& ink, double t);

  bool bn_;
  QList<QRectF> chips_;
  DeviceSprite chipsLayer_;     // the still chips under the card
  DeviceSprite cardLayers_[2];  // the card's shadow and its gilt edge
  DeviceSprite pageLayers_[3];  // the page and its text in day, sepia and night
  // The turning corner by steps of its lift: a quarter of a pixel of its side each.
  static constexpr int kCurlSteps = 80;
  StepFrames curlFrames_{kCurlSteps + 1};
  QRgb paintedPaper_ = 0;  // the theme of the page as last painted
  QRgb paintedInk_ = 0;
  double chipsHeight_ = 0;
};

}  // namespace onboarding::art
