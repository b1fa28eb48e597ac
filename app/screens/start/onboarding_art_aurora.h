#pragma once
// The onboarding backdrop: a warm vertical wash under three drifting colour blobs whose palette
// follows the slide.
#include <QColor>
#include <QPointF>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include "core/ui/anim_driver.h"
#include <array>

class QPainter;

namespace onboarding::art {

struct AuroraPalette {
  QColor c1, c2;
  bool operator==(const AuroraPalette&) const = default;
};
// The palette of a slide index, taken modulo 4 (a negative index wraps too).
AuroraPalette auroraPalette(int slide);

struct AuroraBlob {
  QPointF centre;
  double radius = 0;
  QColor color;  // full strength; the blob fills from 55 % in the middle to 0 % at the rim
};
// The three blobs at t over a box; `radiusWidth` is the width the radii follow (it glides).
std::array<AuroraBlob, 3> auroraBlobs(double t, QSizeF box, const AuroraPalette& palette, double radiusWidth);
void paintAurora(QPainter& p, QSizeF box, const std::array<AuroraBlob, 3>& blobs);
// What a blob can change of a page: its disc in bands of rows, each band as wide as the disc's widest
// row in it, within `page`.
QRegion auroraBlobReach(const AuroraBlob& b, const QRect& page);
// What changes between two pictures of the same size: the discs of the blobs that moved, where they
// were and where they are; the whole page when a blob grew or changed colour.
QRegion auroraChange(const std::array<AuroraBlob, 3>& was, const std::array<AuroraBlob, 3>& is,
                     const QRect& page);
// The grid each blob's centre is held to: a move of one grid point changes a pixel by at most two
// colour levels of what lies under it (the wash and the other blobs).
std::array<double, 3> auroraGrid(const std::array<AuroraBlob, 3>& blobs);
// How many of the slow art's steps (kArtLoopSteps a loop) one drift step of the blobs spans: the
// most, dividing the loop, within which no blob over a box travels a whole grid point either way.
int auroraDriftEvery(QSizeF box, const std::array<double, 3>& grid);

class Aurora : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBlendMs = 900;
  Aurora(AnimDriver* t, int slide, QWidget* parent = nullptr);

  // A new slide blends the blob colours over 900 ms while the blobs keep drifting.
  void setSlide(int slide);
  int slide() const { return slide_; }
  // The palette and radius width shown now (mid-blend values during a glide).
  AuroraPalette shownPalette() const;
  double shownRadiusWidth() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double blend() const;
  void glideTo(const AuroraPalette& palette, double width);
  // The blobs as painted now: their centres on the grid where a move changes their pixels by a
  // colour level, so the page under the content is repainted only when the picture changes.
  std::array<AuroraBlob, 3> shownBlobs() const;
  // auroraDriftEvery for the size and grid it was last found for.
  mutable QSize driftFor_;
  mutable std::array<double, 3> driftGrid_{};
  mutable int driftEvery_ = 1;
  void refresh();
  // The blobs last asked to repaint and the size they were for (none yet: empty).
  std::array<AuroraBlob, 3> askedBlobs_;
  QSize askedSize_;
  // The blobs the kept picture shows.
  std::array<AuroraBlob, 3> cacheBlobs_;
  // The picture as last drawn, the still wash under the blobs, and each blob drawn once.
  struct BlobSprite {
    QImage image;
    QRect covered;  // the image's pixels, relative to the blob centre's whole device pixel
    double radius = 0;
    QColor color;
    QPointF frac;
    qreal dpr = 0;
  };
  void paintBlob(QPainter& p, size_t i, const AuroraBlob& b, qreal dpr);
  QImage cache_;
  QImage wash_;
  QByteArray cacheKey_;
  std::array<BlobSprite, 3> blobSprites_;

  QPointer<AnimDriver> t_;
  AnimDriver* glide_;
  int slide_;
  AuroraPalette from_, to_;
  double fromW_ = 0, toW_ = 0;
};

}  // namespace onboarding::art
