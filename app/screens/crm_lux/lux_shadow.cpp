#include "lux_shadow.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QRegion>

namespace crm_lux {

namespace {
const char* const kHostProperty = "luxShadowHost";

// Every caster alive, in the order made (so the shadows of later widgets lie over earlier ones).
QList<LuxShadowCaster*>& casters() {
  static QList<LuxShadowCaster*> all;
  return all;
}
}  // namespace

// ---- nine-patch shadows ----

namespace {

// The shadow of a small box of the given size, with `pad` of blur around it, at a pixel ratio.
const QImage& smallShadow(QSizeF core, double radius, const BoxShadow& s, double pad, double dpr) {
  static QHash<QString, QImage> cache;
  const QString key = QStringLiteral("%1x%2 r%3 b%4 c%5 d%6")
                          .arg(core.width())
                          .arg(core.height())
                          .arg(radius)
                          .arg(s.blur)
                          .arg(s.color.rgba())
                          .arg(dpr);
  if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  if (cache.size() >= 256) cache.clear();  // a fading glow makes a new colour every frame
  const QSizeF logical(core.width() + 2 * pad, core.height() + 2 * pad);
  QImage img(QSize(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr))),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  img.setDevicePixelRatio(dpr);
  {
    QPainter ip(&img);
    paintBoxShadows(ip, QRectF(QPointF(pad, pad), core), radius, {BoxShadow{s.color, {0, 0}, s.blur, 0}});
  }
  return *cache.insert(key, img);
}

}  // namespace

void luxPaintShadows(QPainter& p, const QRectF& box, double radius, const BoxShadows& shadows) {
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  for (const BoxShadow& s : shadows) {
    if (s.color.alpha() == 0) continue;
    const QRectF shape = box.translated(s.offset).adjusted(-s.spread, -s.spread, s.spread, s.spread);
    if (shape.width() <= 0 || shape.height() <= 0) continue;
    const double r = std::clamp(radius + s.spread, 0.0, std::min(shape.width(), shape.height()) / 2);
    const double pad = boxShadowReach({BoxShadow{s.color, {0, 0}, s.blur, 0}}).left();
    // Wide enough that the middle of each edge is the same all along it.
    const double coreSide = std::ceil(2 * (r + pad) + 2);
    if (pad <= 0 || (shape.width() <= coreSide && shape.height() <= coreSide)) {
      paintBoxShadows(p, box, radius, {s});
      continue;
    }
    const QSizeF core(std::min(shape.width(), coreSide), std::min(shape.height(), coreSide));
    const QImage& img = smallShadow(core, r, s, pad, dpr);
    // Source and target split into three columns and three rows: the outer ones kept, the middle
    // ones stretched.
    const double sw = core.width() + 2 * pad;
    const double sh = core.height() + 2 * pad;
    const double cw = core.width() < shape.width() ? (sw - 1) / 2 : sw / 2;
    const double ch = core.height() < shape.height() ? (sh - 1) / 2 : sh / 2;
    const QRectF target = shape.adjusted(-pad, -pad, pad, pad);
    const double sx[4] = {0, cw, sw - cw, sw};
    const double sy[4] = {0, ch, sh - ch, sh};
    const double tx[4] = {target.left(), target.left() + cw, target.right() - cw, target.right()};
    const double ty[4] = {target.top(), target.top() + ch, target.bottom() - ch, target.bottom()};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const QRectF src(sx[i] * dpr, sy[j] * dpr, (sx[i + 1] - sx[i]) * dpr, (sy[j + 1] - sy[j]) * dpr);
        const QRectF dst(tx[i], ty[j], tx[i + 1] - tx[i], ty[j + 1] - ty[j]);
        if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) continue;
        p.drawImage(dst, img, src);
      }
  }
}

// ---- effect ----

LuxBoxShadowEffect::LuxBoxShadowEffect(std::function<BoxShadows()> shadows, QObject* parent)
    : QGraphicsEffect(parent), source_(std::move(shadows)) {
  refresh();
}

void LuxBoxShadowEffect::setShape(const QMarginsF& inset, double radius) {
  if (inset == inset_ && radius == radius_) return;
  inset_ = inset;
  radius_ = radius;
  updateBoundingRect();
  update();
}

void LuxBoxShadowEffect::refresh() {
  // Without shadows the widget draws straight, not through the effect.
  setEnabled(!shadows().empty());
  updateBoundingRect();
  update();
}

QRectF LuxBoxShadowEffect::boundingRectFor(const QRectF& rect) const {
  const QRectF box = rect.marginsRemoved(inset_);
  return rect.united(box.marginsAdded(boxShadowReach(shadows())));
}

void LuxBoxShadowEffect::draw(QPainter* painter) {
  const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates).marginsRemoved(inset_);
  if (box.width() > 0 && box.height() > 0) luxPaintShadows(*painter, box, radius_, shadows());
  // Through the source's own pixmap: drawing it straight would nest the painters of effects
  // further down on one device.
  QPoint offset;
  const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
  if (!pm.isNull()) painter->drawPixmap(offset, pm);
}

// ---- caster ----

LuxShadowCaster::LuxShadowCaster(QWidget* widget, std::function<BoxShadows()> shadows, const QMarginsF& inset,
                                 double radius)
    : QObject(widget), widget_(widget), source_(std::move(shadows)), inset_(inset), radius_(radius) {
  casters() << this;
  widget_->installEventFilter(this);
  findHost();
}

LuxShadowCaster::~LuxShadowCaster() { casters().removeOne(this); }

void LuxShadowCaster::makeHost(QWidget* host) { host->setProperty(kHostProperty, true); }

void LuxShadowCaster::findHost() {
  QWidget* found = nullptr;
  for (QWidget* w = widget_->parentWidget(); w; w = w->parentWidget()) {
    if (w->property(kHostProperty).toBool()) {
      found = w;
      break;
    }
  }
  if (found != host_ && host_) host_->update();
  host_ = found;
  if (host_) {
    if (effect_) widget_->setGraphicsEffect(nullptr);  // deletes it
    host_->update();
  } else if (!effect_) {
    effect_ = new LuxBoxShadowEffect(source_, widget_);
    effect_->setShape(inset_, radius_);
    widget_->setGraphicsEffect(effect_);
  }
  last_ = source_();
}

void LuxShadowCaster::repaintHost() {
  if (host_) {
    host_->update();
  } else if (effect_) {
    effect_->refresh();
  }
}

void LuxShadowCaster::sync() {
  BoxShadows now = source_();
  if (now == last_) return;
  last_ = std::move(now);
  repaintHost();
}

bool LuxShadowCaster::eventFilter(QObject* watched, QEvent* e) {
  if (watched == widget_) {
    switch (e->type()) {
      case QEvent::ParentChange:
      case QEvent::Show:
        findHost();
        break;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Hide:
        if (host_) host_->update();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, e);
}

void LuxShadowCaster::paintShadows(QPainter& p, QWidget* host) {
  const QList<LuxShadowCaster*> all = casters();
  for (LuxShadowCaster* c : all) {
    if (c->host_ != host || !c->widget_->isVisibleTo(host)) continue;
    // Under a fading or moving entrance the widget is drawn by that effect: its shadow comes when
    // it stands in place. A scroll view clips what it shows, shadows included.
    QRectF clip(QPointF(0, 0), QSizeF(host->size()));
    bool skip = false;
    for (QWidget* a = c->widget_; a && a != host; a = a->parentWidget()) {
      if (a != c->widget_ && a->graphicsEffect() && a->graphicsEffect()->isEnabled()) {
        skip = true;
        break;
      }
      auto* area = qobject_cast<QAbstractScrollArea*>(a->parentWidget());
      if (area && area->viewport() == a)
        clip &= QRectF(QPointF(a->mapTo(host, QPoint(0, 0))), QSizeF(a->size()));
    }
    if (skip || clip.isEmpty()) continue;
    const QRectF box = QRectF(QPointF(c->widget_->mapTo(host, QPoint(0, 0))), QSizeF(c->widget_->size()))
                           .marginsRemoved(c->inset_);
    if (box.width() <= 0 || box.height() <= 0) continue;
    c->last_ = c->source_();
    // The box itself covers its shadows (its fill is opaque inside the rim): only the ring
    // around it is painted, which saves blending a panel-sized image on every repaint.
    const double r = std::clamp(c->radius_, 1.0, std::min(box.width(), box.height()) / 2);
    QRegion visible(clip.toAlignedRect());
    visible -= QRegion(box.adjusted(r, 1, -r, -1).toRect());
    visible -= QRegion(box.adjusted(1, r, -1, -r).toRect());
    p.save();
    p.setClipRegion(visible, Qt::IntersectClip);
    luxPaintShadows(p, box, c->radius_, c->last_);
    p.restore();
  }
}

}  // namespace crm_lux
