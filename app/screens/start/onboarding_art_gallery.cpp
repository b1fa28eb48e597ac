/*
 * Lays out three or five gold-framed portraits, loads their photos and paints them with a slow
 * drift and a passing band of light. The free functions are pure geometry and painting; the widget
 * adds the author list, the photo table and the cached layers. A new author list or a size change
 * goes through rebuild(), which recomputes the places, requests photos not yet in the table and
 * drops those no longer wanted. On a frame, paintContent() walks the places from back to front,
 * and paintPortrait() puts a kept still layer under a picture redrawn for the current time.
 * Layout, painting and the repaint region share frameRect() and tiltOf(), so these must stay in
 * agreement.
 */
#include "onboarding_art_gallery.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QSet>
#include <cmath>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/image_cache.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "widgets/lux/lux_ui.h"

namespace onboarding::art {

namespace {
constexpr double kFrameAspect = 1.34;
// Width of the gold border: the frame is filled whole and the picture is painted over it, inset by
// this much on each side.
constexpr double kPad = 3;
constexpr double kBottomRadius = 14;
constexpr double kLabelGap = 8;

// Shared by labelHeight() and paintStill(), so the measured pill height fits the text drawn in it.
QFont labelFont(bool featured) { return luxSerif(argb(kInk), featured ? 13 : 11, {.weight = 700}).font(); }
}  // namespace

QList<PortraitSlot> galleryComposition(int authorCount, double s) {
  // With n = 1 the middle place gets author 0 and both side places get -1, so a short list still
  // gives a full composition. A count of 8 is treated as 5.
  const int n = std::clamp(authorCount, 0, 5);
  using A = PortraitSlot::Anchor;
  QList<PortraitSlot> out;
  // The dim back row only when it can be full: five authors, or five silhouettes.
  if (n == 5 || n == 0) {
    out.append({n == 0 ? -1 : 3, 0.26 * s, 3, -0.1, A::Left, {}, false, true});
    out.append({n == 0 ? -1 : 4, 0.26 * s, 4, 0.1, A::Right, {}, false, true});
  }
  // These places overlap the featured one, so the order of appending matters. At s = 400 the box
  // is 500 wide: the left place spans x = 42 to 186 and the featured one 150 to 350, which has to
  // be painted later to lie on top.
  out.append({n >= 2 ? 1 : -1, 0.36 * s, 1, -0.06, A::Centre, QPointF(-0.34 * s, 0.04 * s), false, false});
  out.append({n >= 3 ? 2 : -1, 0.36 * s, 2, 0.06, A::Centre, QPointF(0.34 * s, 0.04 * s), false, false});
  out.append({n >= 1 ? 0 : -1, 0.5 * s, 0, 0.0, A::Centre, {}, true, false});
  return out;
}

bool portraitLabelled(const PortraitSlot& slot, const QString& name) {
  return slot.author >= 0 && !slot.dim && !name.isEmpty();
}

// One turn of t from 0 to 1 is a whole period of both waves, so the loop closes without a jump.
// The scale swings between 1.01 and 1.15, in step with the vertical shift; the phase keeps
// neighbouring portraits from moving together.
PortraitDrift portraitDrift(double w, int phase, double t) {
  const double th = kTwoPi * t;
  const double v = std::sin(1.3 * phase + th);
  return {1.08 + 0.07 * v, QPointF(0.025 * w * std::cos(th + phase), 0.02 * kFrameAspect * w * v)};
}

QLineF portraitSheen(const QRectF& picture, int phase, double t) {
  // Phase 3 at t = 0.5 gives 1.1, which wraps to 0.1, so the line runs from -1.2 at the top to
  // -0.6 at the bottom. fmod keeps the sign of its argument, hence the correction for negative
  // values.
  double m = std::fmod(t + 0.2 * phase, 1.0);
  if (m < 0) m += 1;
  return QLineF(alignPoint(picture, 3 * m - 1.5, -1), alignPoint(picture, 3 * m - 0.9, 1));
}

QPainterPath archedRect(const QRectF& box, double top, double bottom) {
  // Limiting both radii to half the shorter side keeps the upper and lower arcs from crossing. The
  // box must not have a negative width or height, since std::clamp needs its lower bound to be no
  // greater than its upper one.
  top = std::clamp(top, 0.0, std::min(box.width() / 2, box.height() / 2));
  bottom = std::clamp(bottom, 0.0, std::min(box.width() / 2, box.height() / 2));
  QPainterPath p;
  p.moveTo(box.left(), box.top() + top);
  // Qt counts arc angles counter-clockwise from three o'clock, so the negative sweeps trace the
  // outline clockwise on screen, from the left edge over the top.
  p.arcTo(QRectF(box.left(), box.top(), 2 * top, 2 * top), 180, -90);
  p.lineTo(box.right() - top, box.top());
  p.arcTo(QRectF(box.right() - 2 * top, box.top(), 2 * top, 2 * top), 90, -90);
  p.lineTo(box.right(), box.bottom() - bottom);
  p.arcTo(QRectF(box.right() - 2 * bottom, box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
  p.lineTo(box.left() + bottom, box.bottom());
  p.arcTo(QRectF(box.left(), box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
  p.closeSubpath();
  return p;
}

void paintSilhouette(QPainter& p, const QRectF& box) {
  const double w = box.width(), h = box.height();
  QLinearGradient g(box.topLeft(), box.bottomLeft());
  g.setColorAt(0, argb(0xFFF1E2CC));
  g.setColorAt(1, argb(0xFFD9BE98));
  p.fillRect(box, g);
  const QColor shade = withAlphaPct(argb(0xFF8A6A4A), 55);
  QPainterPath figure;
  // Both radii come from the width, so the head stays round whatever the height. In a box of
  // aspect 1.34 it ends at about 0.56 of the height, above the shoulders that start at 0.64.
  figure.addEllipse(QPointF(box.left() + 0.5 * w, box.top() + 0.42 * h), 0.19 * w, 0.19 * w);
  figure.moveTo(box.left() + 0.12 * w, box.bottom());
  figure.quadTo(box.left() + 0.18 * w, box.top() + 0.66 * h, box.left() + 0.5 * w, box.top() + 0.64 * h);
  figure.quadTo(box.left() + 0.82 * w, box.top() + 0.66 * h, box.left() + 0.88 * w, box.bottom());
  figure.closeSubpath();
  // In a flatter box the head and shoulders overlap; the odd-even rule would leave a hole there.
  figure.setFillRule(Qt::WindingFill);
  p.fillPath(figure, shade);
}

// ---------------------------------------------------------------------------------------------

AuthorGallery::AuthorGallery(AnimDriver* t, double size, QWidget* parent)
    : Illustration(t, size, parent), fade_(new AnimDriver(this, kFadeMs, AnimDriver::Mode::Once)) {
  // A newly published list replaces the portraits at once (silhouettes give way to faces).
  BrandMedia::pdAuthors.listen(this, [this](const QList<BrandAuthor>& list) { setAuthors(list); });
  setAuthors(BrandMedia::pdAuthors.value());
}

void AuthorGallery::setAuthors(const QList<BrandAuthor>& authors) {
  // The same limit as in galleryComposition(), so the author indices it hands out fit this list.
  authors_ = authors.mid(0, 5);
  rebuild();
}

void AuthorGallery::rebuild() {
  slots_ = galleryComposition(int(authors_.size()), artSize());
  QSet<QString> wanted;
  for (const PortraitSlot& slot : slots_) {
    const BrandAuthor* a = authorOf(slot);
    if (!a || a->photoUrl.isEmpty()) continue;
    const QString url = a->photoUrl;
    wanted.insert(url);
    // A photo that is loaded, pending or failed is not requested again while its address stays in
    // the list. A failed one gets another try only after it has left the list and come back.
    if (photos_.contains(url)) continue;
    // The entry has to exist before load() is called: the answer may arrive during the call, and
    // the callback ignores addresses it does not find.
    photos_.insert(url, Photo{});
    loadingNow_ = true;
    // The callback captures the address and looks the entry up again, because later inserts and
    // erasures can invalidate a pointer or iterator into the hash.
    ImageCache::instance().load(url, QSize(kDecodeWidth, 0), this, [this, url](const QImage& img) {
      auto it = photos_.find(url);
      if (it == photos_.end()) return;  // the list moved on meanwhile
      if (img.isNull()) {
        it->failed = true;
      } else {
        it->image = img;
        const bool fade = !loadingNow_ && !MotionSettings::animationsOff();
        it->shownAtMs = fade ? Clock::nowMs() : -1;
        if (fade) fade_->start();  // keeps repainting while the picture fades in
      }
      update();
    });
    loadingNow_ = false;
  }
  // Entries are dropped after the new requests are made, so photos common to the old and new lists
  // survive. erase() returns the next entry, which keeps the loop valid.
  for (auto it = photos_.begin(); it != photos_.end();)
    it = wanted.contains(it.key()) ? std::next(it) : photos_.erase(it);
  updateGeometry();
  update();
}

// The pointer leads into authors_ and must not be kept past the next setAuthors(). Null means the
// place shows the silhouette.
const BrandAuthor* AuthorGallery::authorOf(const PortraitSlot& slot) const {
  if (slot.author < 0 || slot.author >= authors_.size()) return nullptr;
  return &authors_[slot.author];
}

AuthorGallery::Picture AuthorGallery::picture(int slot) const {
  if (slot < 0 || slot >= slots_.size()) return Picture::Silhouette;
  const BrandAuthor* a = authorOf(slots_[slot]);
  if (!a) return Picture::Silhouette;
  const auto it = photos_.constFind(a->photoUrl);
  // An author without a photo address never gets an entry in rebuild(), so it is reported here as
  // Failed rather than Loading.
  if (it == photos_.cend()) return Picture::Failed;
  if (!it->image.isNull()) return Picture::Photo;
  return it->failed ? Picture::Failed : Picture::Loading;
}

QString AuthorGallery::labelOf(int slot) const {
  if (slot < 0 || slot >= slots_.size()) return {};
  const BrandAuthor* a = authorOf(slots_[slot]);
  return a && portraitLabelled(slots_[slot], a->name) ? a->name : QString();
}

double AuthorGallery::labelHeight(bool featured) const {
  double& h = featured ? labelH_[1] : labelH_[0];
  // Zero marks a height not yet measured. The 4 above and below match the text inset in
  // paintStill().
  if (h <= 0) h = 4 + QFontMetricsF(labelFont(featured)).height() + 4;  // fonts do not change: measured once
  return h;
}

QRectF AuthorGallery::frameRect(int slot) const {
  if (slot < 0 || slot >= slots_.size()) return {};
  const PortraitSlot& s = slots_[slot];
  const QSizeF box = naturalSize();
  const double frameH = kFrameAspect * s.width;
  // The portrait is placed as a whole, frame and label together.
  const double total = frameH + (labelOf(slot).isEmpty() ? 0 : kLabelGap + labelHeight(s.featured));
  const double y = (box.height() - total) / 2 + s.offset.y();
  switch (s.anchor) {
    case PortraitSlot::Anchor::Left:
      return QRectF(s.offset.x(), y, s.width, frameH);
    case PortraitSlot::Anchor::Right:
      return QRectF(box.width() - s.width + s.offset.x(), y, s.width, frameH);
    case PortraitSlot::Anchor::Centre:
      break;
  }
  return QRectF((box.width() - s.width) / 2 + s.offset.x(), y, s.width, frameH);
}

// The returned reference points into the cache and may dangle after the next call, which can
// insert or clear. Places of equal width share one image, so a layout needs no more than three
// sizes.
const QImage& AuthorGallery::silhouette(QSizeF size, double dpr) {
  const QSize px(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
  const QString key = QStringLiteral("%1x%2").arg(px.width()).arg(px.height());
  auto it = silhouettes_.find(key);
  if (it == silhouettes_.end()) {
    if (silhouettes_.size() > 8) silhouettes_.clear();  // sizes of an old layout
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter sp(&img);
    sp.setRenderHint(QPainter::Antialiasing);
    paintSilhouette(sp, QRectF(QPointF(0, 0), QSizeF(px)));
    sp.end();
    // Set after painting, because the silhouette is drawn in raw pixels; a ratio set earlier would
    // scale the painter's coordinates.
    img.setDevicePixelRatio(dpr);
    it = silhouettes_.insert(key, img);
  }
  return *it;
}

void AuthorGallery::paintPicture(QPainter& p, const PortraitSlot& slot, const QRectF& inner, double t,
                                 const QImage& silhouette) {
  const PortraitDrift d = portraitDrift(slot.width, slot.phase, t);
  p.save();
  // The transforms act on a point in reverse order: it is moved to the centre, scaled, then moved
  // back with the shift, so the picture grows about its own middle.
  p.translate(inner.center() + d.shift);
  p.scale(d.scale, d.scale);
  p.translate(-inner.center());
  const BrandAuthor* a = authorOf(slot);
  const Photo* photo = nullptr;
  if (a) {
    const auto it = photos_.constFind(a->photoUrl);
    if (it != photos_.cend() && !it->image.isNull()) photo = &*it;
  }
  double opacity = 0;
  if (photo) {
    // A photo with no start time is opaque at once, and so is one caught in mid-fade when
    // animations are turned off. Otherwise 125 ms of the 500 give 0.25.
    opacity = photo->shownAtMs < 0 || MotionSettings::animationsOff()
                  ? 1.0
                  : std::clamp(double(Clock::nowMs() - photo->shownAtMs) / kFadeMs, 0.0, 1.0);
  }
  // The silhouette stays fully opaque beneath a fading photo, so the gold frame does not shine
  // through.
  if (opacity < 1) p.drawImage(inner, silhouette);
  if (photo && opacity > 0) {
    // Scaled to cover the box, centred.
    const QSizeF src = photo->image.size();
    // The larger ratio leaves no gap. A 420 by 420 photo in a box of 194 by 262 is scaled to 262
    // by 262 and overhangs by 34 on the left and right, which the arch mask in paintPortrait()
    // cuts away.
    const double k = std::max(inner.width() / src.width(), inner.height() / src.height());
    const QSizeF shown = src * k;
    const QRectF target(inner.center().x() - shown.width() / 2, inner.center().y() - shown.height() / 2,
                        shown.width(), shown.height());
    p.setOpacity(p.opacity() * opacity);
    p.drawImage(target, photo->image);
  }
  p.restore();
}

void AuthorGallery::paintStill(QPainter& p, int index, const QRectF& frame, const QString& label) {
  // The const access keeps operator[] from detaching the list if it is shared.
  const PortraitSlot& slot = std::as_const(slots_)[index];
  const double w = slot.width;
  const QPainterPath outer = archedRect(frame, w / 2, kBottomRadius);
  if (slot.featured)
    paintPathShadow(p, outer, withAlphaPct(argb(kPlum), 32), QPointF(0, 14), 30);
  else
    paintPathShadow(p, outer, withAlphaPct(argb(kPlum), 18), QPointF(0, 8), 16);
  p.fillPath(outer, goldGradient(frame));
  if (label.isEmpty()) return;
  const QFont font = labelFont(slot.featured);
  const double pillH = labelHeight(slot.featured);
  const QFontMetricsF fm(font);
  // The pill may be 24 wider than the portrait, and 20 of its width is side padding. For a width
  // of 200 a name is elided beyond 204, while one 90 wide gets a pill of 110.
  const double maxW = w + 24;
  const QString shown = fm.elidedText(label, Qt::ElideRight, maxW - 20);
  const double pillW = std::min(maxW, fm.horizontalAdvance(shown) + 20);
  const QRectF pill(frame.center().x() - pillW / 2, frame.bottom() + kLabelGap, pillW, pillH);
  p.setPen(QPen(withAlphaPct(argb(kGold), 45), 1));
  p.setBrush(withAlphaPct(Qt::white, 85));
  // The half-unit inset keeps the one-unit outline within the pill's rectangle.
  p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), std::min(20.0, pillH / 2),
                    std::min(20.0, pillH / 2));
  p.setFont(font);
  p.setPen(argb(kInk));
  p.drawText(pill.adjusted(10, 4, -10, -4), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void AuthorGallery::paintPortrait(QPainter& p, int index, double t) {
  const PortraitSlot& slot = std::as_const(slots_)[index];
  const QRectF frame = frameRect(index);
  const QString label = labelOf(index);
  const double pillH = labelHeight(slot.featured);
  const QRectF whole = label.isEmpty() ? frame : frame.adjusted(0, 0, 0, kLabelGap + pillH);

  p.save();
  if (slot.dim) p.setOpacity(0.55);
  const QTransform tilt = tiltOf(index);

  // The shadow, the frame and the name stay put: drawn once (tilted inside the kept picture) and
  // copied, the blurred shadow's resampling and the gilt gradient no longer paid on every frame.
  // The name pill lies below the frame, clear of the moving picture painted over the frame.
  if (stills_.size() != size_t(slots_.size())) stills_.assign(size_t(slots_.size()), DeviceSprite{});
  // The 30 and 16 repeat the blur values in paintStill(), giving about 55.5 and 31.2; the extra 16
  // below makes room for the shadow's downward offset. Change them together, or the shadow may be
  // cut at the layer's edge.
  const double reach = 3 * (slot.featured ? 30 * 0.57735 + 0.5 : 16 * 0.57735 + 0.5) + 2;
  const QRectF area = tilt.mapRect(whole.adjusted(-reach - 14, -reach, reach + 14, reach + 16));
  // Names what the still layer depends on: the frame, the tilt and the label. Anything new that
  // paintStill() reads and that can change has to be added here, or an outdated layer could stay
  // on screen.
  const QByteArray what =
      QByteArray::number(frame.x(), 'g', 12) + ',' + QByteArray::number(frame.y(), 'g', 12) + ',' +
      QByteArray::number(frame.width(), 'g', 12) + ',' + QByteArray::number(frame.height(), 'g', 12) + ' ' +
      QByteArray::number(slot.tilt, 'g', 12) + ' ' + label.toUtf8();
  paintKeptLayer(p, stills_[size_t(index)], area, what, [&](QPainter& q) {
    q.setTransform(tilt, true);
    paintStill(q, index, frame, label);
  });

  const double w = slot.width;
  const QRectF inner = frame.adjusted(kPad, kPad, -kPad, -kPad);
  // Both radii shrink by the inset, so the border keeps an even width round the curves: for a
  // width of 200 the arch goes from 100 to 97 and the lower corners from 14 to 11.
  const QPainterPath innerPath = archedRect(inner, w / 2 - kPad, kBottomRadius - kPad);
  const QLineF sheen = portraitSheen(inner, slot.phase, t);
  QLinearGradient g(sheen.p1(), sheen.p2());
  // Beyond its ends the gradient repeats the end colours; these are transparent, so nothing shows
  // while the band is outside the picture.
  g.setColorAt(0, withAlphaPct(Qt::white, 0));
  g.setColorAt(0.5, withAlphaPct(Qt::white, 16));
  g.setColorAt(1, withAlphaPct(Qt::white, 0));
  // The moving picture changes every frame; its arch is cut by a mask kept for the slot.
  p.setTransform(tilt, true);
  if (moving_.size() != size_t(slots_.size())) moving_.assign(size_t(slots_.size()), MaskedLayer{});
  // Drawn a little finer than the screen, as the drift enlarges it by up to 15 %.
  const QImage& still = silhouette(inner.size(), devicePixelRatioF() * 1.15);
  moving_[size_t(index)].paint(p, innerPath, [&](QPainter& q) {
    paintPicture(q, slot, inner, t, still);
    // Filled after paintPicture() has restored the painter, so the sheen does not follow the
    // drift.
    q.fillRect(inner, g);
  });
  p.restore();
}

// The index must be valid, as it is not checked here. The pivot includes the name, so frame and
// pill turn as one piece; a tilt of 0.1 radians is about 5.7 degrees.
QTransform AuthorGallery::tiltOf(int index) const {
  const PortraitSlot& slot = slots_[index];
  const QRectF frame = frameRect(index);
  const QRectF whole =
      labelOf(index).isEmpty() ? frame : frame.adjusted(0, 0, 0, kLabelGap + labelHeight(slot.featured));
  QTransform tilt;
  tilt.translate(whole.center().x(), whole.center().y());
  tilt.rotate(slot.tilt * 180.0 / M_PI);
  tilt.translate(-whole.center().x(), -whole.center().y());
  return tilt;
}

QRegion AuthorGallery::movingRegion() const {
  // While a portrait fades in the whole picture repaints (the fade's own ticks); otherwise only
  // the pictures inside the arches move, and the frames, shadows and names stay as drawn.
  // One rectangle around them: a region of several would make every copy below follow its spans.
  QRect r;
  const QTransform content = contentTransform();
  for (int i = 0; i < slots_.size(); ++i) {
    const QRectF inner = frameRect(i).adjusted(kPad, kPad, -kPad, -kPad);
    // The tilt is applied first, then the content transform, as in painting. The drift needs no
    // allowance because the arch mask confines the picture; the margin of 2 covers softened edges.
    r |= (tiltOf(i) * content).mapRect(inner).toAlignedRect().adjusted(-2, -2, 2, 2);
  }
  return r & rect();
}

void AuthorGallery::paintContent(QPainter& p, double t) {
  for (int i = 0; i < slots_.size(); ++i) paintPortrait(p, i, t);
}

}  // namespace onboarding::art
