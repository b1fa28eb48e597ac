#pragma once
// The indigo kit's painted glyphs: twenty small drawings in one colour, each with a gentle motion,
// shown bare or in white on a rounded gradient tile. The kit's motion wrappers (count-up, levitate,
// fade) come with this header.
#include <QColor>
#include <QDebug>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

#include "core/ui/anim_driver.h"
#include "core/ui/painted_widget.h"
#include "core/ui/lifted_face.h"
#include "lux_motion.h"

// The order matters: a drawing's place sets the period of its motion.
enum class LuxGlyphType {
  calendar,
  readers,
  hourglass,
  star,
  heart,
  chat,
  bookmark,
  loop,
  eye,
  bag,
  download,
  medal,
  book,
  crown,
  wishlist,
  compass,
  flame,
  sparkle,
  offline,
  headphones,
};
inline constexpr int kLuxGlyphTypeCount = 20;

// "LuxGlyphType.calendar" and so on.
QString toString(LuxGlyphType type);
QDebug operator<<(QDebug d, LuxGlyphType type);

// Motion period of a drawing: 2600 ms + ((place × 170) mod 900) ms, so neighbours never move in step.
int luxGlyphPeriodMs(LuxGlyphType type);

// The glyph's two colours: `main` (bare colour, lower-right of the tile, the tile's shadow) and
// `second` (upper-left of the tile).
struct LuxGlyphPalette {
  QColor main = QColor::fromRgba(0xFF6D5BFF);
  QColor second = QColor::fromRgba(0xFFA06BFF);

  static const LuxGlyphPalette indigo;
  static const LuxGlyphPalette gold;
  static const LuxGlyphPalette green;
  static const LuxGlyphPalette pink;
  static const LuxGlyphPalette violet;
  static const LuxGlyphPalette teal;
  static const LuxGlyphPalette blue;
  static const LuxGlyphPalette amber;
  static const LuxGlyphPalette orange;
};
inline const LuxGlyphPalette LuxGlyphPalette::indigo{QColor::fromRgba(0xFF6D5BFF),
                                                     QColor::fromRgba(0xFFA06BFF)};
inline const LuxGlyphPalette LuxGlyphPalette::gold{QColor::fromRgba(0xFFC8901A),
                                                   QColor::fromRgba(0xFFF6CF5A)};
inline const LuxGlyphPalette LuxGlyphPalette::green{QColor::fromRgba(0xFF0E9F6E),
                                                    QColor::fromRgba(0xFF34D399)};
inline const LuxGlyphPalette LuxGlyphPalette::pink{QColor::fromRgba(0xFFF0457E),
                                                   QColor::fromRgba(0xFFFF8BB0)};
inline const LuxGlyphPalette LuxGlyphPalette::violet{QColor::fromRgba(0xFFB04BFF),
                                                     QColor::fromRgba(0xFFE48BFF)};
inline const LuxGlyphPalette LuxGlyphPalette::teal{QColor::fromRgba(0xFF0FB5A4),
                                                   QColor::fromRgba(0xFF3FD6C6)};
inline const LuxGlyphPalette LuxGlyphPalette::blue{QColor::fromRgba(0xFF2F7BFF),
                                                   QColor::fromRgba(0xFF6BB7FF)};
inline const LuxGlyphPalette LuxGlyphPalette::amber{QColor::fromRgba(0xFFF59E0B),
                                                    QColor::fromRgba(0xFFFFC75F)};
inline const LuxGlyphPalette LuxGlyphPalette::orange{QColor::fromRgba(0xFFFF6A3D),
                                                     QColor::fromRgba(0xFFFFA26B)};

// Paints one drawing into box in color for the motion value t (0..1). Parts may reach a little past
// the box (the beating heart, the book's spark), as they do on a tile.
void paintLuxGlyph(QPainter& p, const QRectF& box, LuxGlyphType type, const QColor& color, double t);
// Paints the whole tile form into box (a square): shadow pool, gradient face, gloss and the white
// drawing. The shadow reaches well below and around the box.
void paintLuxGlyphTile(QPainter& p, const QRectF& box, LuxGlyphType type, const LuxGlyphPalette& palette,
                       double t);
// Everything a drawing (or, with `tile`, a whole tile with its shadow) painted into box may cover
// at any motion value: what a repaint of its motion has to take in.
QRectF luxGlyphReach(const QRectF& box, bool tile);

// A painted glyph, size × size. It paints through its own graphics effect, reaching past its square
// into its parent (the tile's shadow pool), so give it room there as for any soft shadow. A caller
// that sets another effect on it still gets the glyph, cut to its square.
class LuxGlyph : public PaintedWidget {
  Q_OBJECT
 public:
  LuxGlyph(LuxGlyphType type, const LuxGlyphPalette& palette, double size, bool tile, bool animate,
           std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

  // Rebuilds: each redraws the glyph; none of them starts, stops or retimes the motion.
  void setType(LuxGlyphType type);
  void setGlyphPalette(const LuxGlyphPalette& palette);
  void setGlyphSize(double size);
  void setTile(bool tile);
  void setAnimate(bool animate);
  void setColor(std::optional<QColor> color);

  LuxGlyphType type() const { return type_; }
  const LuxGlyphPalette& glyphPalette() const { return palette_; }
  double glyphSize() const { return size_; }
  bool isTile() const { return tile_; }
  bool animate() const { return animate_; }
  // The colour the drawing is painted in: white on a tile, else the colour asked for or `main`.
  QColor paintColor() const;
  // The square the drawing is painted into, before the tile's beat (widget coordinates).
  QRectF drawingRect() const;
  // The motion value t (0..1); 0 while there is no motion.
  double t() const;
  // The motion, made at the first showing when animate is on; null otherwise.
  const AnimDriver* motion() const { return motion_; }
  // A moving glyph shows its motion in steps of kStepMs, each pose drawn once and kept (shared by
  // the glyphs that look alike), and repaints only when its step changes.
  static constexpr int kStepMs = 66;
  // A coarser step for a glyph whose page moves its other glyphs at that rate (set before the
  // first showing, when the motion is made): its steps then fall in the same window updates.
  void setStepMs(int ms) { stepMs_ = std::max(1, ms); }
  int stepMs() const { return stepMs_; }
  // The pose shown now, in steps of the motion one way (0 without motion).
  int shownStep() const;
  int steps() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  friend class LuxGlyphPaint;
  QRectF box() const;
  void applyForm();
  void paintAll(QPainter& p) const;
  void paintPose(QPainter& p, double t) const;
  // Shows a new pose: from the face while one is lifted over a card that keeps its picture.
  void repaintGlyph();
  bool lifted() const;

  LuxGlyphType type_;
  LuxGlyphPalette palette_;
  double size_;
  bool tile_;
  bool animate_;
  std::optional<QColor> color_;
  bool shownOnce_ = false;
  int stepMs_ = kStepMs;
  mutable int paintedStep_ = -1;
  AnimDriver* motion_ = nullptr;
  // The kept poses of the look last painted (found again when the look changes).
  class Poses;
  mutable std::shared_ptr<Poses> poses_;
  mutable QByteArray posesLook_;
  QPointer<QGraphicsEffect> paint_;
  QPointer<LiftedFace> face_;
};
