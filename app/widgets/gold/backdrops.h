#pragma once
// Animated effects of the gold dashboard kit: the drifting gold aura behind every dashboard page,
// the staggered entrance of tiles, a band of light over a hero panel and a pulsing live dot. Each
// owns one driver that ticks only while it is shown; loops that run for ever hold still when the
// reduce-motion setting is on.
#include <QImage>
#include <QLinearGradient>
#include <QPointer>
#include <QRegion>
#include <QSizeF>
#include <QPointF>
#include <QWidget>
#include <algorithm>

#include "core/ui/anim_driver.h"
#include "core/ui/paint_fx.h"
#include "core/ui/painted_widget.h"
#include "palette.h"

class AnimDriver;
class LiftedFace;
class QPainter;

namespace crm_lux {

class LuxPanel;

// One frame of the aura on a canvas: t is the loop's position 0..1.
struct AuraPainter {
  double t = 0;
  Lux lux{true};
  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const AuraPainter& old) const;
  // The two parts of paint: the ground with its three soft blobs, and the hairlines over them.
  void paintGround(QPainter& p, QSizeF size) const;
  // The ground's top-to-bottom gradient for a canvas of this height.
  QLinearGradient groundGradient(double height) const;
  void paintLines(QPainter& p, QSizeF size) const;
};

// The aura behind a dashboard page with the child over the whole area. Its 24-second loop starts
// on creation and follows the look at once without restarting.
class LuxBackdrop : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kLoopMs = 24'000;
  // How often the aura may change its picture: a whole number of the slow loops' steps, so its
  // steps fall on the ticks and frames of the pulses and bands above it (at 500 ms each step was a
  // window frame of its own, and the ticker came every 33 ms to find it).
  static constexpr qint64 kStepMs = 8 * AnimDriver::kSlowLoopFrameMs;

  explicit LuxBackdrop(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  // The loop's position 0..1 (0 while motion is off).
  double t() const;
  // How many grounds were drawn so far.
  int groundsDrawn() const { return groundSerial_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void syncMotion();
  // Moves the picture on when the loop has moved it (see the keys below).
  void follow();
  // The hairlines' offset in whole pixels at t, and where the three blobs stand at t in steps of
  // one alpha level: equal keys, equal pixels.
  static int lineStep(double t);
  QByteArray groundKey(double t) const;

  QWidget* child_;
  QWidget* clock_;  // owns the driver: its own repaints cost nothing
  AnimDriver* a_;
  // The loop positions the picture shows: they move on only with their keys, so that a repaint of
  // a small part (a turning crest above the aura) draws the same frame and rebuilds no ground, and
  // a step of the hairlines alone does not either.
  QByteArray groundKey_;
  double groundT_ = 0;
  int lineStep_ = -1;
  double lineT_ = 0;
  // The ground is nothing but soft gradients: it is drawn at a quarter of the size and kept until
  // a blob moves on; repaints enlarge what they cover.
  QImage ground_;
  AuraPainter groundFor_{-1, Lux(true)};
  QSize groundSize_;
  int groundSerial_ = 0;  // counts the grounds drawn
};

// Shows the child fading in while it rises 22 into place over 700 ms, after a delay of
// min(index, 10) × 70 ms from when it is first shown.
class LuxReveal : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kRunMs = 700;
  static constexpr double kRise = 22;

  LuxReveal(QWidget* child, int index, QWidget* parent = nullptr);
  // Fading in while it slides from `from` (an offset in logical pixels) into place over `runMs`,
  // from when it is first shown, without a delay.
  struct Slide {
    QPointF from;
    qint64 runMs;
  };
  LuxReveal(QWidget* child, Slide slide, QWidget* parent = nullptr);

  static qint64 delayFor(int index);
  // The offset still left at this frame: `from` × (1 − value).
  QPointF shift() const { return from_ * (1.0 - value()); }
  QPointF from() const { return from_; }
  qint64 runMs() const { return runMs_; }

  QWidget* child() const { return child_; }
  int index() const { return index_; }
  // The driver, made when the widget is first shown; null before.
  AnimDriver* driver() const { return a_; }
  // Whether the delay has passed and the driver was started.
  bool hasStarted() const { return started_; }
  // The eased progress v: the child's opacity, and 1 - its lowering / 22.
  double value() const;

 protected:
  bool event(QEvent* e) override;

 private:
  class Effect;
  void begin();
  // Ends the rise at once: the child in place, drawn straight.
  void standStill();
  void showShadowsInside();

  QWidget* child_;
  int index_;
  QPointF from_{0, kRise};
  qint64 runMs_ = kRunMs;
  bool slides_ = false;
  AnimDriver* a_ = nullptr;
  QPointer<Effect> effect_;
  bool started_ = false;
};

// A panel with a band of light sweeping over it every 5.2 s; taps reach the panel.
class LuxShimmer : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kLoopMs = 5200;

  LuxShimmer(LuxPanel* panel, double radius, QWidget* parent = nullptr);
  LuxPanel* panel() const { return panel_; }
  // The loop's position 0..1 (0 while motion is off).
  double t() const;
  // Where the band is: x = 1.6 t - 0.3; no band past 1.2.
  static bool bandShown(double t) { return 1.6 * t - 0.3 <= 1.2; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class Band;
  void place();

  LuxPanel* panel_;
  Band* band_;
};

// A live dot with a halo that grows to 2.4 times its size and fades, every 1.6 s.
class LuxPulse : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kLoopMs = 1600;

  explicit LuxPulse(const QColor& color, double size = 10, QWidget* parent = nullptr);
  double dotSize() const { return size_; }
  // The loop's position 0..1 (0 while motion is off).
  double t() const;
  // Halo diameter and opacity for a loop position.
  static double haloDiameter(double t, double size) { return (1 + 1.4 * t) * size; }
  static double haloOpacity(double t) { return 1 - t; }
  // The loop is shown in this many kept frames, one per step of its 66 ms ticks.
  static constexpr int kSteps = 24;
  // The frame shown at loop position t, and the loop position that frame is drawn at.
  static int stepAt(double t) { return std::clamp(int(t * kSteps), 0, kSteps - 1); }
  static double stepT(int step) { return double(step) / kSteps; }
  QSize sizeHint() const override;
  // Where its frames are painted from while a card around it keeps a picture of itself.
  LiftedFace* face() const { return face_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;

 private:
  void paintFrame(QPainter& p);
  void drawStep(QPainter& p, double t, const QColor& c);

  QColor color_;
  double size_;
  LiftedFace* face_;
  // Each step's halo and dot (with its soft glow), drawn once per colour and pixel ratio: a tick
  // copies one small picture, and a tick within the shown step repaints nothing.
  StepFrames frames_{kSteps};
  int tickedStep_ = -1;
};

}  // namespace crm_lux
