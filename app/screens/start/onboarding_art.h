#pragma once
// The animated pictures of the onboarding page: the drifting backdrop and one illustration per
// slide. They share the page's one 12-second driver and a fixed warm palette (never the app's
// dark mode), and take no input. Geometry lives in small pure functions so it can be checked
// without painting.
#include <QColor>
#include <QLinearGradient>
#include <QMarginsF>
#include <QPointer>
#include <QRectF>
#include <QTransform>
#include <QRegion>
#include <QWidget>
#include <functional>

#include "core/ui/anim_driver.h"

class QPainter;
class QPainterPath;

namespace onboarding::art {

inline constexpr quint32 kCoral = 0xFFE8604E;
inline constexpr quint32 kPlum = 0xFF8E2F4E;
inline constexpr quint32 kDeepPlum = 0xFF5B1A44;
inline constexpr quint32 kGold = 0xFFC9963A;
inline constexpr quint32 kGoldLight = 0xFFF3D592;
inline constexpr quint32 kGoldPale = 0xFFF7E3B0;
inline constexpr quint32 kInk = 0xFF241B2B;
inline constexpr double kTwoPi = 6.283185307179586;

// The value t (0..1) of the page's driver; 0, a still pose, when there is no driver or motion is off.
double artTime(const AnimDriver* t);

// Top-right to bottom-left: coral, plum, deep plum.
QLinearGradient brandGradient(const QRectF& box);
// Top-left to bottom-right: light gold, gold, pale gold, gold.
QLinearGradient goldGradient(const QRectF& box);
// An alignment point of a box: (−1, −1) is its top-left corner, (1, 1) its bottom-right.
QPointF alignPoint(const QRectF& box, double ax, double ay);

// Text wrapped to maxWidth with lines lineHeight apart (0: the font's own spacing), left-aligned.
// Measures only when p is null; answers the size the text takes (its widest line by its height).
QSizeF paintWrapped(QPainter* p, const QString& text, const QFont& font, const QColor& color, QPointF topLeft,
                    double maxWidth, double lineHeight = 0);
// A blurred drop shadow of any shape (blur is the blur radius); masks are cached by shape size.
void paintPathShadow(QPainter& p, const QPainterPath& shape, const QColor& color, QPointF offset,
                     double blur);

// Something drawn once in device pixels at a painter's placement: the image, where its top-left
// pixel lies on the device, and the key of the placement it was drawn for.
struct DeviceSprite {
  QByteArray key;
  QImage image;
  QPoint origin;
};
// A part that does not move, drawn by `draw` (in the painter's logical coordinates, within
// `logical`) into `kept` once per placement and `what`, then copied whole pixels on every frame.
// Under a transform other than a shift and a uniform scale it is drawn straight.
// `fade` is applied to the copy, not the kept pixels, so a cross-fade keeps its layers.
void paintKeptLayer(QPainter& p, DeviceSprite& kept, const QRectF& logical, const QByteArray& what,
                    const std::function<void(QPainter&)>& draw, double fade = 1.0);

// The steps the page's 12-s loop is cut into for its slow art, 15 a second: the illustrations that
// move less than a pixel a tick and the backdrop's drift step together, in the same window updates.
constexpr int kArtLoopSteps = 180;

// Base of the slide illustrations: lays its content out at the size s it was given and paints it
// centred in whatever box it gets, scaled down when the box is smaller (never up).
class Illustration : public QWidget {
  Q_OBJECT
 public:
  Illustration(AnimDriver* t, double size, QWidget* parent = nullptr);

  void setArtSize(double s);
  double artSize() const { return size_; }
  // The current value of the page's driver, on the illustration's own steps when it has them.
  double t() const;
  // What a tick of the page's driver repaints: the whole picture, or only the parts that move.
  virtual QRegion movingRegion() const { return rect(); }
  // Steps a loop of the page's driver is cut into (0: every tick shows a new pose). A picture that
  // moves only a fraction of a pixel per tick repaints when its step changes.
  virtual int loopSteps() const { return 0; }
  // The content's own size at size s.
  virtual QSizeF naturalSize() const = 0;
  // Room kept around the content for what reaches beyond it (shadows, tilted frames); part of
  // the size hint, so a box that places the widget at its hint does not cut them off.
  virtual QMarginsF overflow() const { return {}; }
  QSize sizeHint() const override;
  // The scale the content is painted at in the current widget box (at most 1).
  double fitScale() const;
  // Maps the natural box into the widget: scaled by fitScale() and centred with the margins.
  QTransform contentTransform() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  // Paints in the natural box, (0, 0) to naturalSize().
  virtual void paintContent(QPainter& p, double t) = 0;
  virtual void sizeChanged() {}

 private:
  QPointer<AnimDriver> driver_;
  double size_;
  double shownT_ = -1;  // the pose last asked to repaint
};

// The illustration of a slide: 0 the orbit hero, 1 the author gallery, 2 the reader showcase,
// any other index the honour seal; `bengali` picks the language of their texts.
Illustration* makeIllustration(int index, double size, bool bengali, AnimDriver* t,
                               QWidget* parent = nullptr);

}  // namespace onboarding::art

// Installs the illustrations and the backdrop into the onboarding page's factories.
void installOnboardingArt();
