#include "gold_shadow.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ui/paint_fx.h"

namespace crm_lux {

namespace {
const char* const kHostProperty = "luxShadowHost";

// Every caster alive, in the order made (so the shadows of later widgets lie over earlier ones).
QList<LuxShadowCaster*>& casters() {
  static QList<LuxShadowCaster*> all;
  return all;
}

QList<LuxOpaqueBox*>& opaqueBoxes() {
  static QList<LuxOpaqueBox*> all;
  return all;
}

// Counts the changes anywhere in the program that may move a widget in its host or show or hide
// it: a place found while the count stands is still good.
class PlaceWatch : public QObject {
 public:
  static quint64 serial() {
    install();
    return serial_;
  }
  static void install() {
    // Guarded: the watch goes with its application, and a later one gets a watch of its own.
    static QPointer<PlaceWatch> watch;
    if (watch || !QCoreApplication::instance()) return;
    ++serial_;
    watch = new PlaceWatch;
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
      case QEvent::ParentChange:
        ++serial_;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  static inline quint64 serial_ = 1;
};

// Where a widget lies under its host, found in one walk up its parents: each of isVisibleTo,
// mapTo and the looks for entrances and scroll views walked them again, for every caster of the
// host on every repaint of it (a pulse's step above the aura).
struct PlaceInHost {
  bool shown = false;  // it and every parent below the host are shown, and the host is above it
  QPoint at;           // its top-left in the host
  QRect inside;        // what every box up to the host leaves of it, in its own coordinates
  bool moved = false;  // an entrance between it and the host fades or moves it
  bool inView = false;
  QRect view;  // with inView: what the scroll views it lies in show, in its own coordinates
};

PlaceInHost placeInHost(const QWidget* w, const QWidget* host) {
  PlaceInHost place;
  place.inside = w->rect();
  QPoint at;
  for (const QWidget* a = w; a != host; a = a->parentWidget()) {
    // (A widget parked outside its host while a page rebuilds has no place in it.)
    if (!a || a->isHidden() || a->isWindow()) return {};
    if (a != w && a->graphicsEffect() && a->graphicsEffect()->isEnabled() &&
        !qobject_cast<KeptPictureEffect*>(a->graphicsEffect()))
      place.moved = true;
    const QRect own = a->rect().translated(-at);
    place.inside &= own;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(a->parentWidget());
    if (area && area->viewport() == a) {
      place.view = place.inView ? place.view & own : own;
      place.inView = true;
    }
    at += a->pos();
  }
  place.shown = true;
  place.at = at;
  return place;
}

// The whole pixels of a box well inside its rim and rounded corners, in the host's coordinates:
// cut by every box it lies in (a scroll view shows only part of it), and empty while an entrance
// between it and the host fades or moves it (what is under it shows then).
QRegion opaqueMiddle(const QWidget* w, const PlaceInHost& place, const QMargins& inset, double radius) {
  if (place.moved) return {};
  const QRect box = w->rect().marginsRemoved(inset);
  const int r = int(std::ceil(std::max(0.0, radius))) + 1;
  // And the square whose corners touch the arcs (r (1 - 1/√2) in from each side, plus a pixel of
  // smoothing), so that little of the corners is left.
  const int k = int(std::ceil(std::max(0.0, radius) * (1 - M_SQRT1_2))) + 2;
  // Cut as one rectangle in w's coordinates and moved once: a region cut and moved at every level
  // made new regions on each frame of every loop above it.
  const QRect& clip = place.inside;
  QRegion middle = QRegion(box.adjusted(r, 2, -r, -2) & clip) | QRegion(box.adjusted(2, r, -2, -r) & clip) |
                   QRegion(box.adjusted(k, k, -k, -k) & clip);
  middle.translate(place.at);
  return middle;
}
}  // namespace

// ---- opaque box ----

LuxOpaqueBox::LuxOpaqueBox(QWidget* widget, const QMargins& inset, double radius)
    : QObject(widget), widget_(widget), inset_(inset), radius_(radius) {
  PlaceWatch::install();
  opaqueBoxes() << this;
  widget_->installEventFilter(this);
  findHost();
}

LuxOpaqueBox::~LuxOpaqueBox() { opaqueBoxes().removeOne(this); }

void LuxOpaqueBox::findHost() { host_ = LuxShadowCaster::hostAbove(widget_); }

bool LuxOpaqueBox::eventFilter(QObject* watched, QEvent* e) {
  if (watched == widget_ && (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)) findHost();
  return QObject::eventFilter(watched, e);
}

// ---- effect ----

LuxBoxShadowEffect::LuxBoxShadowEffect(BoxShadows shadows, QObject* parent) : KeptPictureEffect(parent) {
  setStraightThroughPixmap(true);
  setShadows(std::move(shadows));
}

void LuxBoxShadowEffect::setShape(const QMarginsF& inset, double radius) {
  if (inset == inset_ && radius == radius_) return;
  inset_ = inset;
  radius_ = radius;
  updateBoundingRect();
  update();
}

void LuxBoxShadowEffect::setShadows(BoxShadows shadows) {
  shadows_ = std::move(shadows);
  // Without shadows the widget draws straight, not through the effect.
  setEnabled(!shadows_.empty());
  updateBoundingRect();
  update();
}

QRectF LuxBoxShadowEffect::boundingRectFor(const QRectF& rect) const {
  const QRectF box = rect.marginsRemoved(inset_);
  return rect.united(box.marginsAdded(boxShadowReach(shadows_)));
}

void LuxBoxShadowEffect::draw(QPainter* painter) {
  const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates).marginsRemoved(inset_);
  if (box.width() > 0 && box.height() > 0) paintBoxShadows(*painter, box, radius_, shadows_);
  drawKeptSource(painter);
}

// ---- caster ----

LuxShadowCaster::LuxShadowCaster(QWidget* widget, std::function<BoxShadows()> shadows, const QMarginsF& inset,
                                 double radius)
    : QObject(widget), widget_(widget), source_(std::move(shadows)), inset_(inset), radius_(radius) {
  PlaceWatch::install();
  casters() << this;
  widget_->installEventFilter(this);
  findHost();
}

LuxShadowCaster::~LuxShadowCaster() { casters().removeOne(this); }

void LuxShadowCaster::makeHost(QWidget* host) { host->setProperty(kHostProperty, true); }

QWidget* LuxShadowCaster::hostAbove(const QWidget* w) {
  for (QWidget* a = w ? w->parentWidget() : nullptr; a; a = a->parentWidget())
    if (a->property(kHostProperty).toBool()) return a;
  return nullptr;
}

void LuxShadowCaster::findHost() {
  QWidget* found = nullptr;
  for (QWidget* w = widget_->parentWidget(); w; w = w->parentWidget()) {
    if (w->property(kHostProperty).toBool()) {
      found = w;
      break;
    }
  }
  if (found != host_ && host_) host_->update();
  const bool sameHost = found && found == host_;
  host_ = found;
  if (host_) {
    // The host paints the shadows; the widget keeps a picture of itself instead, so the aura
    // moving under it (a repaint of the whole page) only composites it.
    if (keepsPicture_ && (effect_ || !widget_->graphicsEffect())) {
      wearKeptPicture();
    } else if (!keepsPicture_ && effect_) {
      widget_->setGraphicsEffect(nullptr);
    }
    effect_ = nullptr;
  }
  const BoxShadows before = std::exchange(last_, source_());
  // Shown again under the same host: only where its shadows lie changes.
  if (sameHost) {
    repaintRing(rectInHost(), before);
    repaintRing(rectInHost(), last_);
  } else if (host_) {
    host_->update();
  }
  if (!host_ && !effect_) {
    effect_ = new LuxBoxShadowEffect(last_, widget_);
    effect_->setShape(inset_, radius_);
    widget_->setGraphicsEffect(effect_);
  } else if (effect_ && effect_->shadows() != last_) {
    effect_->setShadows(last_);
  }
}

void LuxShadowCaster::setKeepsPicture(bool on) {
  if (on == keepsPicture_) return;
  keepsPicture_ = on;
  if (!on && kept_ && widget_->graphicsEffect() == kept_) widget_->setGraphicsEffect(nullptr);
  if (on && host_ && !widget_->graphicsEffect()) wearKeptPicture();
}

void LuxShadowCaster::wearKeptPicture() {
  kept_ = new KeptPictureEffect(widget_);
  kept_->setStraightThroughPixmap(true);
  widget_->setGraphicsEffect(kept_);
}

QRect LuxShadowCaster::rectInHost() const {
  // (A widget parked outside its host while a page rebuilds has no place in it.)
  if (!host_ || !host_->isAncestorOf(widget_)) return {};
  return {widget_->mapTo(host_, QPoint(0, 0)), widget_->size()};
}

void LuxShadowCaster::repaintRing(const QRect& at, const BoxShadows& shadows) {
  if (!host_) return;
  // No place known: the whole host, as before the ring was known.
  if (at.isNull()) {
    host_->update();
    return;
  }
  if (at.isEmpty()) return;
  const QRectF box = QRectF(at).marginsRemoved(inset_);
  if (box.width() <= 0 || box.height() <= 0) return;
  // A pixel of smoothing beyond the reach; the middle as the host's paint leaves it out, less a pixel.
  const QRect outer = box.marginsAdded(boxShadowReach(shadows)).toAlignedRect().adjusted(-1, -1, 1, 1);
  const double r = std::clamp(radius_, 1.0, std::min(box.width(), box.height()) / 2) + 1;
  const QRectF m = box.adjusted(r, r, -r, -r);
  QRegion ring(outer);
  if (m.width() >= 1 && m.height() >= 1)
    ring -= QRect(QPoint(int(std::ceil(m.left())), int(std::ceil(m.top()))),
                  QPoint(int(std::floor(m.right())) - 1, int(std::floor(m.bottom())) - 1));
  host_->update(ring);
}

void LuxShadowCaster::sync() {
  BoxShadows now = source_();
  if (now == last_) return;
  const BoxShadows before = std::exchange(last_, std::move(now));
  if (host_) {
    // Where the old shadows lay and where the new ones lie.
    const QRect at = rectInHost();
    repaintRing(at, before);
    repaintRing(at, last_);
  } else if (effect_) {
    effect_->setShadows(last_);
  }
}

bool LuxShadowCaster::eventFilter(QObject* watched, QEvent* e) {
  if (watched == widget_) {
    switch (e->type()) {
      case QEvent::ParentChange:
      case QEvent::Show:
        findHost();
        break;
      case QEvent::Move:
        // Where the shadows were and where they are now; what the box covers Qt repaints itself.
        if (host_ && widget_->isVisible()) {
          const QRect now = rectInHost();
          if (!now.isNull())
            repaintRing(now.translated(static_cast<QMoveEvent*>(e)->oldPos() - widget_->pos()), last_);
          repaintRing(now, last_);
        }
        break;
      case QEvent::Resize:
        if (host_ && widget_->isVisible()) {
          const QRect now = rectInHost();
          if (!now.isNull())
            repaintRing(QRect(now.topLeft(), static_cast<QResizeEvent*>(e)->oldSize()), last_);
          repaintRing(now, last_);
        }
        break;
      case QEvent::Hide:
        if (host_) repaintRing(rectInHost(), last_);
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, e);
}

bool LuxShadowCaster::hostsAny(const QWidget* host) {
  for (const LuxShadowCaster* c : casters())
    if (c->host_ == host && c->widget_->isVisibleTo(host)) return true;
  return false;
}

QRegion LuxShadowCaster::opaqueMiddles(const QWidget* host,
                                       const std::function<bool(const QRect&)>& reaches) {
  // Asked only once the widget is shown under the host (a hidden one may be on its way out).
  QRegion covered;
  const quint64 serial = PlaceWatch::serial();
  const auto add = [&](const QWidget* w, KnownPlace& known, const QMargins& inset, double radius) {
    // Known to lie elsewhere (or hidden) since nothing moved: not walked again.
    if (known.serial == serial && !(known.shown && reaches(known.rect))) return;
    const PlaceInHost place = placeInHost(w, host);
    known = {serial, place.shown, QRect(place.at, w->size())};
    if (place.shown && reaches(known.rect)) covered |= opaqueMiddle(w, place, inset, radius);
  };
  for (LuxShadowCaster* c : casters())
    if (c->opaqueInside_ && c->host_ == host) add(c->widget_, c->known_, c->inset_.toMargins(), c->radius_);
  for (LuxOpaqueBox* b : opaqueBoxes())
    if (b->host_ == host) add(b->widget_, b->known_, b->inset_, b->radius_);
  return covered;
}

QRegion LuxShadowCaster::coveredByOpaque(const QWidget* host, const QRect& within) {
  return opaqueMiddles(host, [&](const QRect& r) { return within.isNull() || r.intersects(within); });
}

QRegion LuxShadowCaster::coveredByOpaque(const QWidget* host, const QRegion& within) {
  return opaqueMiddles(host, [&](const QRect& r) { return within.intersects(r); });
}

void LuxShadowCaster::paintShadows(QPainter& p, QWidget* host, const QRegion& area) {
  const QList<LuxShadowCaster*> all = casters();
  for (LuxShadowCaster* c : all) {
    // (A hidden caster may already be on its way out of the host: nothing of it is mapped.)
    if (c->host_ != host) continue;
    const quint64 serial = PlaceWatch::serial();
    // Hidden, or its shadows as last painted lie outside the area, and nothing moved since: a small
    // repaint (a pulse's step) need not walk up the parents of every caster of the page.
    if (!area.isEmpty() && c->known_.serial == serial &&
        !(c->known_.shown && area.intersects(QRectF(c->known_.rect)
                                                 .marginsRemoved(c->inset_)
                                                 .marginsAdded(boxShadowReach(c->last_))
                                                 .toAlignedRect())))
      continue;
    const PlaceInHost place = placeInHost(c->widget_, host);
    c->known_ = {serial, place.shown, QRect(place.at, c->widget_->size())};
    if (!place.shown) continue;
    const QRectF box = QRectF(QPointF(place.at), QSizeF(c->widget_->size())).marginsRemoved(c->inset_);
    if (box.width() <= 0 || box.height() <= 0) continue;
    c->last_ = c->source_();
    if (!area.isEmpty() && !area.intersects(box.marginsAdded(boxShadowReach(c->last_)).toAlignedRect()))
      continue;
    // Under a fading or moving entrance the widget is drawn by that effect: its shadow comes when
    // it stands in place. A scroll view clips what it shows, shadows included.
    // (A kept picture draws the widget in place: its shadows stand.)
    QRectF clip(QPointF(0, 0), QSizeF(host->size()));
    if (place.inView) clip &= QRectF(place.view.translated(place.at));
    if (place.moved || clip.isEmpty()) continue;
    // The box itself covers its shadows (its fill is opaque inside the rim): only the ring around
    // its middle is painted, which saves blending a panel-sized image on every repaint. The
    // shadows are drawn once per box size and shadow list, then copied.
    const double r = std::clamp(c->radius_, 1.0, std::min(box.width(), box.height()) / 2);
    const QMarginsF reach = boxShadowReach(c->last_);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSizeF whole = box.size().grownBy(reach);
    const QSize px(int(std::ceil(whole.width() * dpr)), int(std::ceil(whole.height() * dpr)));
    p.save();
    if (!clip.contains(QRectF(box.topLeft() - QPointF(reach.left(), reach.top()), whole)))
      p.setClipRect(clip, Qt::IntersectClip);
    if (px.isEmpty() || px.width() > 4096 || px.height() > 4096) {
      QRegion visible(clip.toAlignedRect());
      visible -= QRegion(box.adjusted(r, 1, -r, -1).toRect());
      visible -= QRegion(box.adjusted(1, r, -1, -r).toRect());
      p.setClipRegion(visible, Qt::IntersectClip);
      paintBoxShadows(p, box, c->radius_, c->last_);
      p.restore();
      continue;
    }
    // A tall box's shadows are the same on every line of its sides away from its corners: the
    // picture is drawn for a shorter box and its middle line stands for the lines left out, so a
    // box that grows or shrinks (a list filtered by each key) draws no new picture. On whole pixels
    // only, where the lines left out are copies of that one.
    const auto isWhole = [](double v) { return v == std::round(v); };
    const double shortBox = std::ceil(2 * (r + 2 * (reach.top() + reach.bottom()) + 4));
    const bool shortens = isWhole(dpr) && isWhole(box.top()) && isWhole(box.height()) &&
                          isWhole(reach.top()) && isWhole(reach.bottom()) && box.height() > shortBox;
    const QSizeF drawnBox(box.width(), shortens ? shortBox : box.height());
    const QSize drawnPx(px.width(), int(std::ceil(drawnBox.grownBy(reach).height() * dpr)));
    if (c->image_.size() != drawnPx || c->imageBox_ != drawnBox || c->imageFor_ != c->last_ ||
        c->image_.devicePixelRatio() != dpr) {
      c->image_ = QImage(drawnPx, QImage::Format_ARGB32_Premultiplied);
      c->image_.setDevicePixelRatio(dpr);
      c->image_.fill(Qt::transparent);
      QPainter ip(&c->image_);
      paintBoxShadows(ip, QRectF(QPointF(reach.left(), reach.top()), drawnBox), c->radius_, c->last_);
      c->imageBox_ = drawnBox;
      c->imageFor_ = c->last_;
    }
    // The ring as four bands of the whole box's picture (in its own coordinates): above, below,
    // left and right of the box's middle.
    const QPointF at = box.topLeft() - QPointF(reach.left(), reach.top());
    const double w = whole.width(), h = whole.height();
    const double top = std::floor(reach.top() + r), bottom = std::ceil(h - reach.bottom() - r);
    const double left = std::floor(reach.left() + r), right = std::ceil(w - reach.right() - r);
    const QRectF bands[] = {QRectF(0, 0, w, top), QRectF(0, bottom, w, h - bottom),
                            QRectF(0, top, left, bottom - top), QRectF(right, top, w - right, bottom - top)};
    // The lines the drawn picture leaves out: those from `mid` on stand one line lower each.
    const double leftOut = box.height() - drawnBox.height();
    const double mid = std::floor((drawnBox.height() + reach.top() + reach.bottom()) / 2);
    // A piece of the whole picture from lines of the drawn one starting at `from` (`stretched`: its
    // one line `from` on every line of the piece).
    const auto piece = [&](const QRectF& part, double from, bool stretched) {
      if (part.width() <= 0 || part.height() <= 0) return;
      const QRectF source(part.left() * dpr, from * dpr, part.width() * dpr,
                          (stretched ? 1 : part.height()) * dpr);
      // The sides of a tall box in short pieces: a copy that tall wakes Qt's paint threads.
      paintInBands(
          p, QRectF(at + part.topLeft(), part.size()),
          [&](QPainter& q) {
            q.setRenderHint(QPainter::SmoothPixmapTransform, false);
            q.drawImage(QRectF(at + part.topLeft(), part.size()), c->image_, source);
          },
          64);
    };
    const auto copy = [&](const QRectF& band) {
      if (band.width() <= 0 || band.height() <= 0) return;
      if (leftOut <= 0) {
        piece(band, band.top(), false);
        return;
      }
      const QRectF above = band & QRectF(band.left(), 0, band.width(), mid);
      const QRectF middle = band & QRectF(band.left(), mid, band.width(), leftOut);
      const QRectF below = band & QRectF(band.left(), mid + leftOut, band.width(), h - mid - leftOut);
      piece(above, above.top(), false);
      piece(middle, mid, true);
      piece(below, below.top() - leftOut, false);
    };
    if (area.isEmpty()) {
      for (const QRectF& band : bands) copy(band);
      p.restore();
      continue;
    }
    // Only what the repaint shows of each, piece by piece of the area, in whole pixels of the image:
    // a band of light over a panel repaints the panel's top and bottom lines, and a copy of the
    // whole ring across the box around them, even under their clip, still walked every line.
    for (const QRect& part : area) {
      const QRectF shown = QRectF(part).translated(-at);
      const QRectF whole(QPointF(std::floor(shown.left()), std::floor(shown.top())),
                         QPointF(std::ceil(shown.right()), std::ceil(shown.bottom())));
      bool any = false;
      for (const QRectF& band : bands) any = any || (band & whole).isValid();
      if (!any) continue;
      // (Pieces next to each other may share a line of the image: each is cut to its own part.)
      p.save();
      p.setClipRect(part, Qt::IntersectClip);
      for (const QRectF& band : bands) copy(band & whole);
      p.restore();
    }
    p.restore();
  }
}

}  // namespace crm_lux
