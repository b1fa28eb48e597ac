#pragma once
// The certificate screens' small animations: the breathing gold glow behind the card, the one-time
// burst of sparkles over it, the level bar of the certificates tab and the press effect of its tiles.
// (The design names them _GoldBreath, _Sparkles, _FlowBar and _Tap.) Each runs on its own AnimDriver, so
// nothing ticks while it is hidden or covered.
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "core/ui/anim_driver.h"
#include "core/ui/painted_widget.h"

class QPainter;
class QGraphicsOpacityEffect;

namespace certmotion {

// One sparkle: place (fractions of the area), size factor and delay (fractions of the run).
struct Sparkle {
  double x, y, s, d;
  bool operator==(const Sparkle&) const = default;
};
// The 22 sparkles, drawn once per run from a generator seeded per point.
const QList<Sparkle>& _pts();
// Paints the sparkles alive at run value t over an area of `size`; answers how many it drew.
int paintSparkles(QPainter& p, QSizeF size, double t);
// The boxes of the sparkles alive at t (with a pixel of edge): all a frame of theirs paints.
QRegion sparklesArea(QSizeF size, double t);

// Paints the level bar: track, eased fill with stripes and shine, and the pulsing knob.
void paintFlow(QPainter& p, QSizeF size, double progress, double phase);

// The gold glow that breathes behind the card (3200 ms there and back, eased).
class GoldBreath : public PaintedWidget {
  Q_OBJECT
 public:
  explicit GoldBreath(QWidget* parent = nullptr);
  double t() const;  // the eased value
  // The part an opaque layer above hides (the card at rest): a breath repaints only around it.
  void setCovered(const QRect& covered) { covered_ = covered; }
  QRect covered() const { return covered_; }
  // What one breath step repaints.
  QRegion stepRegion() const;
  // A step every other one of the slow loops' shared ticks (7.5 a second, in the window updates of
  // the page's glows): the breath is slow, a step changes the light round the card by under a
  // colour level and moves its soft edge about 2 px, too little to see between them.
  static constexpr qint64 kStepMs = 2 * AnimDriver::kSlowLoopFrameMs;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  QRect covered_;
};

// Gold sparkles rising once over the card (3600 ms, then still at the end). A tick repaints only
// where a sparkle was or is: the stage under them is not painted again for them.
class Sparkles : public PaintedWidget {
  Q_OBJECT
 public:
  explicit Sparkles(QWidget* parent = nullptr);
  double t() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  double shownT_ = 0;
};

// The tab's level bar: the fill eases to the value over 1400 ms; stripes, shine and knob loop every 1800 ms.
class FlowBar : public PaintedWidget {
  Q_OBJECT
 public:
  explicit FlowBar(double progress, QWidget* parent = nullptr);
  void setProgress(double progress);
  double shownProgress() const;
  double phase() const;
  QSize sizeHint() const override { return QSize(200, 16); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  double target_ = 0;
  double from_ = 0;
  AnimDriver* ease_ = nullptr;
};

// Taps anywhere on its area; the child dims to 0.82 while pressed (120 ms).
class Tap : public QWidget {
  Q_OBJECT
 public:
  Tap(QWidget* child, std::function<void()> onTap, QWidget* parent = nullptr);
  bool pressed() const { return _pressed; }
  double childOpacity() const;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void setPressed(bool on);
  QPointer<QWidget> child_;
  std::function<void()> onTap_;
  bool _pressed = false;
  QGraphicsOpacityEffect* fade_ = nullptr;
  AnimDriver* anim_ = nullptr;
  double from_ = 1, to_ = 1;
};

}  // namespace certmotion
