#pragma once
// The second slide's picture: gold-framed portraits of public-domain authors, the first five of the
// brand media list, each drifting slowly under a passing sheen; missing or failed portraits show a
// painted silhouette.
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>

#include <vector>

#include "core/ui/paint_fx.h"
#include "onboarding_art.h"
#include "services/brand_media.h"

namespace onboarding::art {

// One portrait place of the gallery.
struct PortraitSlot {
  enum class Anchor { Centre, Left, Right };
  int author = -1;  // index into the author list; −1 shows the silhouette
  double width = 0;
  int phase = 0;
  double tilt = 0;  // radians, clockwise for positive values
  Anchor anchor = Anchor::Centre;
  QPointF offset;  // from the anchored position
  bool featured = false;
  bool dim = false;
};
// The places for n authors (only the first five count) at size s, from back to front.
QList<PortraitSlot> galleryComposition(int authorCount, double s);
// Whether a portrait carries a name label.
bool portraitLabelled(const PortraitSlot& slot, const QString& name);

struct PortraitDrift {
  double scale = 1;
  QPointF shift;
};
// How the picture of a portrait of width w and phase k drifts at t.
PortraitDrift portraitDrift(double w, int phase, double t);
// The sheen's gradient line over a picture box at t.
QLineF portraitSheen(const QRectF& picture, int phase, double t);

// A box with arched (radius `top`) upper corners and rounded (radius `bottom`) lower ones.
QPainterPath archedRect(const QRectF& box, double top, double bottom);
// The stand-in face: a warm card with a head and shoulders.
void paintSilhouette(QPainter& p, const QRectF& box);

class AuthorGallery : public Illustration {
  Q_OBJECT
 public:
  static constexpr int kDecodeWidth = 420;
  static constexpr int kFadeMs = 500;
  enum class Picture { Silhouette, Loading, Photo, Failed };

  // Follows the brand media's author list for as long as it lives.
  AuthorGallery(AnimDriver* t, double size, QWidget* parent = nullptr);

  QSizeF naturalSize() const override { return {1.25 * artSize(), artSize()}; }
  // The tilted back row and the frame shadows reach past the sides.
  QMarginsF overflow() const override { return {0.02 * artSize() + 12, 0, 0.02 * artSize() + 12, 0}; }
  // The first five authors of the brand media list, as last published.
  const QList<BrandAuthor>& authors() const { return authors_; }
  const QList<PortraitSlot>& composition() const { return slots_; }
  // What slot i shows now (Loading and Failed show the silhouette).
  Picture picture(int slot) const;
  // The name label of slot i, empty when it has none.
  QString labelOf(int slot) const;
  // The frame of slot i in the natural box, before its tilt.
  QRectF frameRect(int slot) const;
  QRegion movingRegion() const override;
  // The pictures drift under a pixel a tick and the sheen changes a pixel by a colour level: they
  // are served 15 times a second (180 steps over the page's 12-s loop).
  int loopSteps() const override { return kLoopSteps; }
  static constexpr int kLoopSteps = kArtLoopSteps;

 protected:
  void paintContent(QPainter& p, double t) override;
  void sizeChanged() override { rebuild(); }

 private:
  void paintStill(QPainter& p, int index, const QRectF& frame, const QString& label);
  struct Photo {
    QImage image;
    bool failed = false;
    qint64 shownAtMs = -1;  // -1: shown without a fade (already in memory)
  };
  void rebuild();
  void setAuthors(const QList<BrandAuthor>& authors);
  const BrandAuthor* authorOf(const PortraitSlot& slot) const;
  double labelHeight(bool featured) const;
  // Slot i's small turn about the middle of its frame and name.
  QTransform tiltOf(int index) const;
  void paintPortrait(QPainter& p, int index, double t);
  // `silhouette`: the slot's silhouette at this size, looked up once per frame (the picture is
  // painted band by band).
  void paintPicture(QPainter& p, const PortraitSlot& slot, const QRectF& inner, double t,
                    const QImage& silhouette);
  const QImage& silhouette(QSizeF size, double dpr);
  bool loadingNow_ = false;  // an image answered during load() came from memory: no fade

  QList<BrandAuthor> authors_;
  QList<PortraitSlot> slots_;
  QHash<QString, Photo> photos_;
  AnimDriver* fade_;
  QHash<QString, QImage> silhouettes_;
  // Per slot, what of a portrait never moves: its shadow, gilt frame and name pill.
  std::vector<DeviceSprite> stills_;
  std::vector<MaskedLayer> moving_;    // per slot: the moving picture inside its arch
  mutable double labelH_[2] = {0, 0};  // label pill heights: plain, featured  // painted once per size
};

}  // namespace onboarding::art
