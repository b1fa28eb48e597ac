#pragma once
// Private pieces of the splash: the drifting cover wall, the painted stand-by cover, the wave
// bands, the loader bar, the breathing brand icon, the brand block and the loader.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class AnimDriver;
class QPainter;

namespace splash {

// ---- the painted stand-by cover ----

struct CoverPalette {
  QColor from, to, accent;
};
// Palette n mod 6 (non-negative remainder).
CoverPalette coverPalette(int seed);
// The drawn cover for a seed in a box at the origin; odd seeds get six ovals, even ones a leaf.
void paintPaintedCover(QPainter& p, const QSizeF& size, int seed);

// ---- the cover wall ----

struct WallGeometry {
  bool valid = false;  // false for boxes too small to hold a column
  double a = 0;        // column width
  double ch = 0;       // cover height
  double step = 0;     // one row: a cover and the gap below it
  int rows = 0;
  double loop = 0;  // rows × step
};
inline constexpr int kWallColumns = 4;
inline constexpr double kWallGap = 12;
WallGeometry wallGeometry(const QSizeF& box);
// Vertical shift of column g (0 to 3) at flow value t: even columns drift up, odd ones down.
double wallShift(int g, double t, const WallGeometry& geo);
// The list entry and the seed of cover row h of column g.
inline int wallSourceIndex(int g, int h, int count) { return count > 0 ? (3 * g + 5 * h) % count : 0; }
inline int wallSeed(int g, int h) { return h + 13 * g; }

// Faces of the wall's covers by source: asset pictures, network pictures (fading in over 400 ms)
// and the painted cover while loading or when a picture fails.
class CoverFaces : public QObject {
  Q_OBJECT
 public:
  explicit CoverFaces(QObject* parent = nullptr);
  // The picture for a source, or a null image (then the painted cover shows). `fade` is 0..1.
  QImage face(const QString& source, double* fade);
  // True while a network picture is fading in.
  bool fading() const;

 signals:
  void changed();

 private:
  struct Entry {
    QImage image;
    qint64 arrivedMs = -1;  // -1: no fade (asset or not arrived)
    bool requested = false;
  };
  QHash<QString, Entry> entries_;
};

// Paints the wall into a box: four clipped columns of covers drifting with the flow value,
// turned by 0.12 radian about the box centre and faded out at the edges. Columns are kept as
// pre-rendered strips; they are redrawn only when the size, the faces or the sources change.
class CoverWall : public QObject {
  Q_OBJECT
 public:
  explicit CoverWall(QStringList sources, QObject* parent = nullptr);
  const QStringList& sources() const { return sources_; }
  // Paints the wall laid out in `box` (page coordinates); `visible` limits the work.
  void paint(QPainter& p, const QRectF& box, const QRectF& visible, double t, qreal dpr);
  const WallGeometry& geometry() const { return geo_; }
  int stripBuilds() const { return builds_; }

 signals:
  void changed();

 private:
  void buildStrips(const WallGeometry& geo, qreal dpr);
  void buildMask(const QSizeF& size, qreal dpr);
  // One cover with its shadow, in a tile that holds the shadow's reach around the box.
  QImage coverTile(const QString& source, int seed, const QSizeF& size, qreal dpr);
  void paintCover(QPainter& p, const QRectF& box, const QImage& img, double fade, int seed);
  QStringList sources_;
  CoverFaces* faces_;
  WallGeometry geo_;
  qreal dpr_ = 0;
  bool dirty_ = true;
  int builds_ = 0;
  std::vector<QImage> strips_;
  QHash<QString, QImage> tiles_;
  QImage layer_;  // the unturned wall of the current frame
  QImage mask_;   // the edge fades, turned back
};

// ---- waves and loader ----

// One band of wave bars (band k = 1, 2 or 3) at wave value t.
void paintWaveBand(QPainter& p, const QSizeF& size, int k, double t);
// The loader bar at wave value v.
void paintLoaderBar(QPainter& p, const QSizeF& size, double v);

// ---- widgets ----

// The brand icon with a breathing shadow; the icon box is `edge` square at (room, room).
class BreathingLogo : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRoom = 40;
  explicit BreathingLogo(int edge, QWidget* parent = nullptr);
  void setEdge(int edge);
  int edge() const { return edge_; }
  // Opacity of the whole logo, shadow included (the brand block's fade-in).
  void setOpacity(double o);
  AnimDriver* driver() const { return a_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void paintLogo(QPainter& p, qreal dpr);
  int edge_;
  double opacity_ = 1;
  AnimDriver* a_;
  QImage icon_;
};

// The name, the tagline and the breathing logo, laid out for the wide or the narrow form.
class BrandBlock : public QWidget {
  Q_OBJECT
 public:
  explicit BrandBlock(QWidget* parent = nullptr);
  // Places the block with its content box at `box` (the logo's shadow may reach outside it).
  void place(const QRectF& box, bool wide);
  // Opacity of the whole block (the intro fade).
  void setOpacity(double o);
  double opacity() const { return opacity_; }
  BreathingLogo* logo() const { return logo_; }
  double contentHeight() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void layOut();

  BreathingLogo* logo_;
  QRectF box_;
  bool placed_ = false;
  bool laidOut_ = false;
  bool wide_ = true;
  double contentWidth_ = 0;
  double nameHeight_ = 0, taglineHeight_ = 0, height_ = 0;
  double opacity_ = 1;
  QImage texts_;
};

// The loader bar and its line of text.
class Loader : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 150;
  // Hidden until showText(): its text would start the font machinery before the first frame.
  explicit Loader(QWidget* parent = nullptr);
  // Lays out the text (its faces are registered by now), takes the size that holds it and shows.
  void showText();
  // Repaints only when the value differs from the painted one.
  void setValue(double v);
  double value() const { return value_; }
  static QString text() { return QStringLiteral("একটু অপেক্ষা করুন…"); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double value_ = 0;
  double textHeight_ = 0;
  QImage text_;
};

}  // namespace splash
