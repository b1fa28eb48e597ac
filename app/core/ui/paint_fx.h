#pragma once
// Paint effects shared by every kit: blurred box shadows with spread, clockwise sweep gradients and
// arcs, gradient-filled text and wrapped paragraphs with a line limit. Angles are radians measured
// clockwise from 3 o'clock, the way the design writes them; Qt's own angles run the other way.
#include <QColor>
#include <QConicalGradient>
#include <QFont>
#include <QGradientStops>
#include <QGraphicsEffect>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QMargins>
#include <QMarginsF>
#include <functional>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <vector>

class QPainter;
class QBrush;
class QWidget;

// ---- box shadows ----------------------------------------------------------------------------------

// One box shadow: blur is the blur radius, spread grows (or, negative, shrinks) the shape before
// blurring.
struct BoxShadow {
  QColor color;
  QPointF offset;
  double blur = 0;
  double spread = 0;
  bool operator==(const BoxShadow&) const = default;
};
using BoxShadows = std::vector<BoxShadow>;

// The blur radius as a Gaussian sigma (the common canvas convention).
inline double blurSigma(double blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0.0; }

// Paints the shadows of a rounded box (first shadow lowest). Blurred masks are cached.
void paintBoxShadows(QPainter& p, const QRectF& box, double radius, const BoxShadows& shadows);
// How far the shadows reach beyond the box on each side (left, top, right, bottom).
QMarginsF boxShadowReach(const BoxShadows& shadows);

// Blurs an image in place with a Gaussian of sigma pixels (Alpha8 stays Alpha8; anything else is
// blurred as premultiplied ARGB32).
void gaussianBlur(QImage& img, double sigma);

// A disc of `colour` at its centre fading to nothing at its rim (a soft glow).
void paintRadialGlow(QPainter& p, QPointF centre, double radius, const QColor& colour);

// Fills a path with a colour blurred by a Gaussian of the given sigma (a glow or soft blob).
void paintBlurredPath(QPainter& p, const QPainterPath& path, const QColor& color, double sigma);

// Draws its widget (children included) from a picture kept between repaints, so that a repaint
// coming from below — a backdrop animating under a see-through card — only composites the picture
// instead of painting the card and its text again. The picture is dropped when the widget or
// anything inside it asks for a repaint (Qt drops its own copy then; see isStale), when its size or
// pixel ratio changes, and when the owner says so with dropPicture(). A widget that changes on
// almost every repaint is drawn straight, with a new picture tried now and then. Pictures are kept
// only for the widget the effect is a child of, while it is visible.
class KeptPictureEffect : public QGraphicsEffect {
  Q_OBJECT
 public:
  explicit KeptPictureEffect(QObject* parent = nullptr);
  // The widget changed in a way that asks for no repaint of its own: the next draw paints it anew.
  void dropPicture();
  // On, the owner promises that the widget changes while hidden only as it says with dropPicture():
  // the picture it had when a parent hid it then still shows it, and the frame that shows it again
  // copies that picture (a list coming back from a loading view would draw each card anew in that
  // frame). Qt drops its copy on the show, so a change made later would go unseen: the widget is
  // drawn anew a few turns after, between frames, one such widget a turn. Hidden itself without
  // aboutToHide(), or with this off (the default), the widget is drawn anew when shown.
  void setKeptOverHiding(bool on);
  bool keptOverHiding() const { return overHiding_; }
  // Kept over hiding, an owner that hides the widget itself says so just before: Qt drops its copy
  // of the picture as the widget hides, and the picture then still held is what it shows.
  void aboutToHide();
  // Whether a picture is kept and still shows the widget as it is.
  bool hasPicture() const;
  // Pictures made and pictures reused so far (for tests and benchmarks).
  int picturesMade() const { return made_; }
  int picturesReused() const { return reused_; }
  // Without a picture the widget is drawn straight (the default), or, on, through a pixmap of its
  // own, for kits whose effects nest (painting straight would nest their painters on one device).
  void setStraightThroughPixmap(bool on) { straightThroughPixmap_ = on; }
  // Off: no picture is kept and the widget is always drawn straight. For a widget that animates on
  // its own and paints from frames it keeps: a picture costs a render of it, which walks the whole
  // window, and its next step would drop it.
  void setKeepsPictures(bool on);
  bool keepsPictures() const { return keeps_; }

 protected:
  void draw(QPainter* painter) override;
  void sourceChanged(ChangeFlags flags) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  // Draws the widget, from the kept picture when it still holds.
  void drawKeptSource(QPainter* painter);
  // Repaints the widget for a new picture of it (no more than the widget needs).
  virtual void redraw();

 private:
  friend class KeptPictureRedraws;
  bool isStale(qreal dpr) const;
  void drawStraight(QPainter* painter);

  // Taller than this (logical pixels), the widget keeps no picture and is drawn only where it shows.
  static constexpr int kWholeUpTo = 4000;
  bool isTall() const;
  bool straightThroughPixmap_ = false;
  bool keeps_ = true;
  bool overHiding_ = false;
  // Shown again with the picture it had when hidden: the first draw since copies it.
  bool heldOverShow_ = false;
  bool heldOverHide_ = false;  // the picture held as the widget itself hid (aboutToHide)
  QPixmap picture_;
  QSize pictureOf_;  // the widget's size when the picture was made (a hidden resize tells no one)
  QPoint offset_;
  int usesOfPicture_ = 0;
  int wastedInARow_ = 0;  // pictures dropped before their first reuse, in a row
  // Draws still to go straight before the next picture, and until when (on the app clock): it
  // tries a picture again when either runs out. Time alone ends it once the inside rests and only
  // rare repaints come from below (a backdrop's slow steps), each of which would otherwise render
  // the whole widget until the count ran out.
  int straightLeft_ = 0;
  qint64 straightUntilMs_ = 0;
  static constexpr qint64 kStraightStepMs = 33;
  int made_ = 0;
  int reused_ = 0;
};

// Draws box shadows under a widget, outside its own rectangle (into its parent), the way the
// design's shadows overflow their box. The widget itself is drawn unchanged on top, from a kept
// picture (see KeptPictureEffect). The box is the widget's rectangle less `inset` (a margin around
// the visible box, or a pressed button's shrink). Shadows that change keep the room of the largest
// reach seen, so a breathing glow repaints only the widget and that room, never its whole parent.
class BoxShadowEffect : public KeptPictureEffect {
  Q_OBJECT
 public:
  BoxShadowEffect(BoxShadows shadows, double radius, QObject* parent = nullptr);
  void setShadows(BoxShadows shadows);
  void setRadius(double radius);
  void setInset(const QMarginsF& inset);
  // Repaints the widget without the room of its shadows: for a step of what the widget shows while
  // its shadows stay as they are. Qt grows every repaint of a widget with an effect by the effect's
  // reach, which repaints the page and the neighbours under the shadows on each step. With an area
  // (in the widget's coordinates) only that part of it: a step that moves only a small picture in it.
  void updateInside(const QRect& area = QRect());
  const BoxShadows& shadows() const { return shadows_; }
  double radius() const { return radius_; }
  const QMarginsF& inset() const { return inset_; }
  QRectF boundingRectFor(const QRectF& rect) const override;
  // How many shadow pictures the effect has drawn (blurred), and how many it keeps.
  int shadowPicturesDrawn() const { return shadowPicturesDrawn_; }
  int keptShadowPictures() const { return int(kept_.size()); }
  // A glow that breathes between a few levels comes back to each of them: the pictures of the
  // last few shadows are kept (by shadows, radius and box), up to this many and these bytes.
  static constexpr int kKeptShadows = 16;
  static constexpr qint64 kKeptShadowBytes = 2 << 20;

 protected:
  void draw(QPainter* painter) override;
  void redraw() override { updateInside(); }

 private:
  struct KeptShadow {
    BoxShadows shadows;
    double radius = 0;
    QSizeF box;
    QImage image;
  };
  // The picture of the current shadows for a box, drawn when not kept; the latest used is first.
  const QImage& shadowPicture(const QSizeF& box, qreal dpr, const QMarginsF& reach);
  BoxShadows shadows_;
  double radius_;
  QMarginsF inset_;
  QMarginsF room_;       // how far the shadows may reach: the largest reach since they last went away
  bool inside_ = false;  // while updateInside() marks the widget dirty
  std::vector<KeptShadow> kept_;
  int shadowPicturesDrawn_ = 0;
};

// Copies an image made in device pixels so that its top-left pixel lands on the device pixel `at`,
// whatever the painter's transform, unscaled and unsmoothed. A whole-pixel copy is exact without
// smoothing; with the smoothing hint on, the raster engine would blend it span by span and share
// the spans out to its worker threads, a cost paid on every frame of an animation.
void drawDeviceImage(QPainter& p, QPoint at, const QImage& image);

// Draws `small` enlarged to fill `target` (in the painter's coordinates, under no rotation), without
// smoothing, and only over `area` when it is given (a paint event's rectangle). For a picture of
// soft gradients made at a fraction of the size: each of its rows is widened once and repeated down
// its band, and the band is copied as it is, a fraction of the cost of a smoothed enlargement (and
// no work for the raster engine's worker threads). An opaque `small` (RGB32) on a raster surface
// without a clip of the painter's own is written straight into the surface's pixels.
void paintEnlarged(QPainter& p, const QRect& target, const QImage& small, const QRect& area = QRect());

// Paints `paint` (in the painter's current coordinates) clipped to horizontal bands of `box`, each
// fewer device lines high than the raster engine shares out to its worker threads. For a small shape
// that changes every frame (a turning rosette, a drifting picture in a curved clip), waking the
// threads costs more than the fill itself. Each band paints with the painter saved and restored.
void paintInBands(QPainter& p, const QRectF& box, const std::function<void(QPainter&)>& paint,
                  double deviceLines = 8);

// The rectangles of `area` (logical pixels) cut into horizontal bands of at most `deviceLines`
// device lines, for copies and fills of a repainted region: a draw taller than the raster engine's
// share-out (96 lines) wakes its worker threads, which costs more than the copy itself, and a
// region of several rectangles sends every draw that way.
QList<QRect> bandsOf(const QRegion& area, qreal dpr, int deviceLines = 24);

// Paints what changes on every frame inside a fixed curved outline (a drifting picture in an arch):
// drawn unclipped into a scratch image in bands, cut to a coverage mask made once per outline and
// place, and copied whole-pixel. Clipping to the path on every frame would rasterise it anew each
// time, and its many edge spans would be shared out to the raster engine's worker threads.
class MaskedLayer {
 public:
  // `clip` and `paint` are in the painter's current coordinates; `paint` may read the painter's
  // transform but must not rely on its device (a scratch image of pixel ratio 1).
  void paint(QPainter& p, const QPainterPath& clip, const std::function<void(QPainter&)>& paint);
  // Masks made so far (for tests).
  int masksMade() const { return masksMade_; }

 private:
  QPainterPath path_;
  QTransform at_;
  QRect device_;
  QImage mask_;
  QImage scratch_;
  int masksMade_ = 0;
};

// The frames of a looping picture, one per step, each drawn once for the current pixel size, pixel
// ratio and look (`look`: whatever else the picture depends on) and then copied.
class StepFrames {
 public:
  explicit StepFrames(int steps) : steps_(steps) {}
  // The frame of `step` (clamped), drawn by `paint` onto a transparent image when not kept yet.
  const QImage& frame(int step, QSize pixels, qreal dpr, int look,
                      const std::function<void(QPainter&)>& paint);
  void clear() { frames_.clear(); }
  // The first step not drawn yet for the look last asked (0 before any), −1 once all are.
  int firstMissing() const;

 private:
  int steps_;
  QList<QImage> frames_;
  QSize pixels_;
  qreal dpr_ = 0;
  int look_ = 0;
};

// A widget's picture drawn once for its size and pixel ratio and then copied: for a still widget that
// repaints with a moving neighbour (a swipe, a turning ring).
class KeptDrawing {
 public:
  // Copies the kept picture onto `w`, drawing it with `paint` first when the size or ratio changed.
  void paintOn(QWidget* w, const std::function<void(QPainter&)>& paint);
  // The picture no longer shows the widget (its text or look changed): the next paint draws it.
  void clear() { frames_.clear(); }

 private:
  StepFrames frames_{1};
};

// How far a widget's own graphics effect (a shadow) paints beyond its rectangle; none without one.
QMargins effectOverflow(const QWidget* w);

// ---- gradients and arcs ---------------------------------------------------------------------------

// A sweep gradient about centre, built the canvas way: the stops run clockwise from startAngle to
// endAngle, the whole then turned clockwise by rotation. As on canvases, the gradient's own angle
// runs from 0 to a full turn, so a ramp reaching below 0 or past a full turn shows only its part
// inside; outside the ramp its end colours hold. Defaults give one full clockwise turn from 3 o'clock.
QConicalGradient sweepGradient(QPointF centre, const QGradientStops& stops, double startAngle = 0,
                               double endAngle = 6.283185307179586, double rotation = 0);
// Colours evenly spaced from 0 to 1 (a single colour covers the whole range; none gives none).
QGradientStops evenStops(const QList<QColor>& colors);
// A linear gradient between two alignments of the box it fills ((−1, −1) top-left, (1, 1)
// bottom-right), in object coordinates, so it fits whatever box is painted with it.
QLinearGradient alignedGradient(QPointF begin, QPointF end, const QGradientStops& stops);

// An open arc along the ellipse of rect, from start clockwise over sweep (radians).
QPainterPath clockwiseArc(const QRectF& rect, double start, double sweep);

// ---- text -----------------------------------------------------------------------------------------

// Draws text filled with a brush (a gradient "masked" by the glyphs) instead of a flat colour.
void drawGradientText(QPainter& p, const QRectF& rect, int flags, const QString& text, const QFont& font,
                      const QBrush& brush);

// A plain-text paragraph wrapped to width with lines lineHeight apart (a multiple of the font's
// pixel size; 0 keeps the font's own spacing); with maxLines > 0 the last line kept ends in an
// ellipsis when text is left over. Bengali is shaped by QTextLayout.
struct WrappedText {
  struct Line {
    QString text;
    double width = 0;
  };
  QList<Line> lines;
  double lineBox = 0;  // distance between baselines
  double ascentOffset = 0;
  QSizeF size() const;
};
WrappedText wrapText(const QString& text, const QFont& font, double width, double lineHeight = 0,
                     int maxLines = 0);
// Paints a wrapped paragraph with its top-left at pos; lines align left, centre or right in width.
void drawWrappedText(QPainter& p, const WrappedText& t, const QFont& font, const QColor& color, QPointF pos,
                     double width, Qt::Alignment align = Qt::AlignLeft);

// Whether the fonts at hand (the font and its fallbacks) can show every character of text; shaped
// once and remembered.
bool fontCanShow(const QFont& font, const QString& text);
// Whether an emoji font (a colour one, by its family name) shows text: a plain font's black-and-white
// heart is no stand-in for the picture an emoji is meant to be.
bool emojiFontShows(const QFont& font, const QString& text);

// A bottom sheet's outline: top corners rounded by k, sides running one pixel past the bottom so
// the edge meets the foot of the window.
QPainterPath sheetTopPath(const QRectF& r, double k);
// Adds a four-pointed star to `path`: eight points, alternately at r and at `inner` of it, the first
// straight up.
void addFourPointStar(QPainterPath& path, const QPointF& c, double r, double inner);
