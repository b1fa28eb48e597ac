#pragma once
// The moving members of the indigo kit: the staggered entrance of list items, the drifting glow
// background of kit pages, the primary gradient button, the live dot, the streak flame and the
// heart burst of likes. Each owns its drivers, which tick only while it is shown. Endless loops
// stand still while reduce-motion is on; one-off entrances jump to their end.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QStaticText>
#include <QWidget>
#include <array>
#include <functional>

#include "core/ui/loop_rest.h"
#include "core/ui/lifted_face.h"
#include "core/ui/paint_fx.h"
#include "core/ui/painted_widget.h"
#include "lux_motion.h"
#include "lux_ui.h"

class QGraphicsOpacityEffect;
class BoxShadowEffect;
class AnimDriver;
class Entrances;
class LuxAmbientLayer;

// Shows child rising into place once: over 520 ms + 70 ms × index (index clamped to 0..6), on the
// ease-out-cubic curve, it fades in from 0 and moves up 18 pixels. Hiding and showing again does
// not replay it. The child keeps its own effect (a shadow): while it rises it sits in a see-through
// frame that carries the fade.
class LuxRise : public LuxFadingSlot {
  Q_OBJECT
 public:
  LuxRise(QWidget* child, int index, QWidget* parent = nullptr);
  // Rises only the first time the page shows key (see Entrances); else it stands in place at once.
  LuxRise(QWidget* child, int index, Entrances* shown, const QString& key, QWidget* parent = nullptr);

  static int durationFor(int index);
  static constexpr double kDrop = 18;

  // The eased value v (0..1); 1 once risen.
  double progress() const;
  double opacity() const { return std::clamp(progress(), 0.0, 1.0); }
  // How far below its place the child is drawn right now.
  double drop() const { return (1.0 - progress()) * kDrop; }
  bool isRising() const { return framed(); }
  // Whether this wrapper played its entrance (motion off, it jumped to the end of it).
  bool entered() const { return entered_; }
  const AnimDriver* motion() const { return tween_; }

 protected:
  int lift() const override;

 private:
  void finish();

  AnimDriver* tween_;
  bool entered_ = true;
};

// The background of kit pages: the page colour, three soft glows drifting over a 22-s loop (their
// own layer, ignoring the pointer, repainted only where a glow moved by a pixel), and child on top.
// After kRestMs without input over the window, every endless loop on the page (the glows, floating
// glyphs, live dots) stands still where it is, so a page left alone costs nothing; any input sets
// them going again from there. A part that rests by its own rules carries kRestsItself.
class LuxAmbient : public QWidget {
  Q_OBJECT
 public:
  struct Glow {
    QColor colour;  // at the centre; the rim is the same colour fully transparent
    QRectF rect;    // the circle's box in the layer
  };
  LuxAmbient(const LuxColors& colors, QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  QWidget* glowLayer() const;
  // The driver's value (0 while motion is off).
  double t() const;
  // The three glows in a layer of the given size at driver value t.
  std::array<Glow, 3> glowsAt(QSizeF size, double t) const;
  QColor background() const { return bg_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr qint64 kRestMs = 8000;
  static constexpr const char* kRestsItself = "luxRestsItself";
  bool isResting() const { return rest_->isResting(); }
  void wake() { rest_->wake(); }
  void rest() { rest_->rest(); }

  // Marks w (a card on such a page) as filling its rounded box of corner `radius` opaquely, also
  // while pressed to 96 %: a glow moving under its middle repaints nothing there, so the card and
  // what lies on it are not painted again for a background they hide.
  static void setOpaqueInside(QWidget* w, double radius);
  // The middles of the marked cards on this page that stand in place and show, in the
  // page's coordinates (none under a fading entrance; only what a scroll view shows of them).
  QRegion coveredByOpaque() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  friend class LuxAmbientLayer;
  LoopRest* rest_;
  QColor bg_;
  QColor accent_;
  QColor pink_;
  QColor teal_;
  double k_;
  QPointer<QWidget> child_;
  LuxAmbientLayer* layer_;
};

struct LuxGradientButtonOptions {
  QString icon{};  // Material icon name
  std::function<void()> onTap{};
  double height = 54;
  bool busy = false;
  double fontSize = 15;
};

// The kit's primary button: a rounded box filled with the accent gradient drifting sideways and
// back every 6 s, with the accent glow and a white label (a spinner while busy). It shrinks to 96 %
// while pressed. Without a tap it is drawn at 50 %; busy or without a tap it has no glow and
// ignores taps.
class LuxGradientButton : public PaintedWidget {
  Q_OBJECT
 public:
  LuxGradientButton(const LuxColors& colors, const QString& label, LuxGradientButtonOptions options = {},
                    QWidget* parent = nullptr);
  void setBusy(bool busy);
  void setOnTap(std::function<void()> onTap);
  void setLabel(const QString& label);

  // Taps are taken: a tap is given and the button is not busy.
  bool isActive() const { return bool(onTap_) && !busy_; }
  bool isBusy() const { return busy_; }
  bool isPressed() const { return pressed_; }
  const QString& label() const { return label_; }
  double drawnOpacity() const { return isActive() || busy_ ? 1.0 : 0.5; }
  double scale() const;
  bool hasGlow() const;
  // The gradient's drift, the driver's value 0 → 1 → 0 (0 while motion is off).
  double drift() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void setPressed(bool pressed);
  void sync();
  void syncShadow();
  void fire();
  void syncMotion();
  // The drift as painted: moved on only when a pixel of the gradient changes by a colour level.
  double shownDrift() const;

  QString label_;
  QString labelKey_;
  QStaticText labelText_;
  double labelW_ = 0, labelHeight_ = 0;
  double driftShown_ = -1;
  // The drifting fill, cut to the rounded box by a kept mask.
  MaskedLayer fill_;
  QString icon_;
  std::function<void()> onTap_;
  double fontSize_;
  bool busy_;
  bool pressed_ = false;
  QList<QColor> grad_;
  BoxShadows glow_;
  BoxShadowEffect* shadow_;
  AnimDriver* drift_;
  AnimDriver* press_;
  double scaleFrom_ = 1, scaleTo_ = 1;
  AnimDriver* spin_ = nullptr;
};

// A live indicator: a dot with a halo that grows to three times its size and fades, every 1800 ms.
class LuxLiveDot : public PaintedWidget {
  Q_OBJECT
 public:
  LuxLiveDot(const QColor& colour, double size, QWidget* parent = nullptr);
  double t() const;
  double haloDiameter() const { return size_ * (1 + 2 * t()); }
  QColor haloColour() const;
  QSize sizeHint() const override;
  // A coarser step for a dot on a page whose other loops move at that rate (132 ms: the stat
  // cards'), so its frames fall in their window updates instead of adding frames of its own. It
  // shows every other of the same pictures; the pulse keeps its length.
  void setStepMs(qint64 ms);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void syncMotion();
  int step() const;
  void paintFrame(QPainter& p);
  QColor colour_;
  double size_;
  // A pulse cut into frames, each drawn once: the halo is a soft edge that the raster engine would
  // otherwise fill anew on every tick. 15 steps a second: from one to the next the halo grows by
  // a third of a pixel and fades by under 2 %, below what the eye sees.
  static constexpr int kSteps = 27;
  StepFrames frames_{kSteps};
  int shownStep_ = -1;
  // Inside a card that keeps a picture of itself the pulse is shown from a face over the card.
  LiftedFace* face_;
};

// The streak flame: the fire emoji swelling by up to 12 % about its foot and swaying between −3 and
// +3 degrees, over 1400 ms and back. Where no font shows the emoji a painted flame stands in. It
// paints through its own effect, so the motion reaches past its box without being cut.
class LuxFlame : public PaintedWidget {
  Q_OBJECT
 public:
  explicit LuxFlame(double size, QWidget* parent = nullptr);
  double t() const;
  double scaleNow() const { return 1 + 0.12 * t(); }
  double angleNow() const { return 6 * t() - 3; }
  bool usesEmoji() const;
  QSize sizeHint() const override;
  void paintFlame(QPainter& p) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void syncMotion();
  double size_;
  int shownStep_ = -1;
};

// A heart burst at pos, in the coordinates of the context's window: seven hearts fly out on a ring,
// drift up, shrink and fade over 850 ms, then the entry removes itself. Does nothing without a
// shown window or while reduce-motion is on. Returns the entry (for tests), or nullptr.
QWidget* luxBurst(QWidget* context, QPointF pos);
