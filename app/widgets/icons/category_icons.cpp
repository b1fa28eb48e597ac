#include "category_icons.h"

#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "category_icon_painter.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/lifted_face.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "widgets/lux/lux_ui.h"

namespace {

int edge(double size) { return std::max(0, int(std::lround(size))); }

}  // namespace

// ---- CategoryIcon ----

CategoryIcon::CategoryIcon(const QString& iconKey, double size, bool animate, std::optional<QColor> color,
                           QWidget* parent)
    : PaintedWidget(parent),
      iconKey_(iconKey),
      size_(size),
      animate_(animate),
      color_(color),
      face_(new LiftedFace(this, [this](QPainter& p) { paintFrame(p); })) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(edgeLength(), edgeLength());
  MotionSettings::disableAnimations.listen(this, [this](const bool&) {
    sync();
    repaintFrame();
  });
  sync();
}

int CategoryIcon::edgeLength() const { return edge(size_ + 2 * pad_); }

QSize CategoryIcon::sizeHint() const { return QSize(edgeLength(), edgeLength()); }

void CategoryIcon::lookChanged() {
  frames_.clear();
  shownStep_ = -1;
}

void CategoryIcon::setPadding(double pad) {
  pad_ = std::max(0.0, pad);
  lookChanged();
  setFixedSize(edgeLength(), edgeLength());
  update();
}

void CategoryIcon::setIconKey(const QString& key) {
  if (key == iconKey_) return;
  iconKey_ = key;
  lookChanged();
  if (hasDriver()) driver()->setOwnRate(isCalm(iconKey_) ? AnimDriver::kSlowLoopFrameMs : 0);
  repaintFrame();
}

void CategoryIcon::setIconSize(double size) {
  size_ = size;
  lookChanged();
  setFixedSize(edgeLength(), edgeLength());
  update();
}

void CategoryIcon::setAnimate(bool animate) {
  if (animate == animate_) return;
  animate_ = animate;
  sync();
  repaintFrame();
}

void CategoryIcon::setColor(std::optional<QColor> color) {
  color_ = color;
  lookChanged();
  repaintFrame();
}

void CategoryIcon::setClipOutline(const QPainterPath& outline) {
  clip_ = outline;
  lookChanged();
  repaintFrame();
}

QColor CategoryIcon::effectiveColor() const {
  if (color_ && color_->isValid()) return *color_;
  if (const VlIconInfo* info = vlIconInfo(iconKey_)) return info->color;
  return QColor::fromRgba(vlicon::kDefaultColor);
}

double CategoryIcon::time() const {
  if (!animating_ || MotionSettings::animationsOff()) return vlicon::kStillPhase;
  return vlicon::phaseAt(Clock::nowMs());
}

bool CategoryIcon::isCalm(const QString& key) {
  static QHash<QString, bool> known;
  const auto it = known.constFind(key);
  if (it != known.cend()) return *it;
  const QList<VlIconLayer>* layers = vlIconLayers(key);
  return *known.insert(key, layers && vlicon::peakSpeed(*layers) <= kCalmSpeed);
}

int CategoryIcon::step() const {
  if (!animating_ || MotionSettings::animationsOff()) return -1;
  const int n = steps();
  return std::clamp(int(time() * n), 0, n - 1);
}

// Starts the frame ticks while the icon animates and is shown; stops them otherwise, so a
// still or hidden icon costs nothing.
void CategoryIcon::sync() {
  animating_ = animate_ && !MotionSettings::animationsOff();
  if (animating_ && isVisible()) {
    if (!hasDriver()) {
      // Inside a card that keeps a picture of itself each frame is painted from a face over the
      // card: repainting the icon would make the card (and the tile's shadow) draw itself again.
      driver(vlicon::kCycleMs)->setRepaintOnTick(false);
      // Scrolled out of sight the icon gets no ticks at all (its frames follow the clock): the
      // first look after a scroll that brings it back wakes it.
      driver()->setSleepsOutOfSight(true);
      driver()->onTick([this] {
        ++tick_;
        // A tick that falls in the step already shown has nothing new to show.
        if (step() == shownStep_) return;
        face_->frame();
      });
    }
    driver()->setOwnRate(isCalm(iconKey_) ? AnimDriver::kSlowLoopFrameMs : 0);
    if (!driver()->isRunning()) driver()->start();
  } else {
    if (hasDriver()) driver()->stop();
    // A still pose is part of the card's picture again.
    face_->land();
  }
}

void CategoryIcon::repaintFrame() {
  if (face_->lifted())
    face_->frame();
  else
    update();
}

void CategoryIcon::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  sync();
}

void CategoryIcon::hideEvent(QHideEvent* e) {
  PaintedWidget::hideEvent(e);
  if (hasDriver()) driver()->stop();
}

void CategoryIcon::paintEvent(QPaintEvent*) {
  if (face_->lifted()) return;
  QPainter p(this);
  paintFrame(p);
}

void CategoryIcon::paintFrame(QPainter& p) {
  const int now = step();
  shownStep_ = now;
  // Frames are kept for icons of a tile's size; a large one (a crown heading a page) is drawn
  // straight rather than holding megabytes of frames.
  constexpr int kKeptUpTo = 120;
  if (now < 0 || width() > kKeptUpTo || height() > kKeptUpTo) {
    paintLayers(p, time());
    return;
  }
  if (!vlIconLayers(iconKey_)) return;
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1));
  const int n = steps();
  const QImage& frame =
      frames_.frame(now, pixels, dpr, n, [this, now, n](QPainter& fp) { paintLayers(fp, double(now) / n); });
  p.drawImage(0, 0, frame);
}

void CategoryIcon::paintLayers(QPainter& p, double t) {
  const QList<VlIconLayer>* layers = vlIconLayers(iconKey_);
  if (!layers) return;
  if (!clip_.isEmpty()) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(clip_);
  }
  const double inner = std::max(0.0, std::min(width(), height()) - 2 * pad_);
  p.translate((width() - inner) / 2, (height() - inner) / 2);
  vlicon::IconPainter(
      layers, [t] { return t; }, effectiveColor())
      .paint(p, QSizeF(inner, inner));
}

// ---- CategoryIconBadge ----

CategoryIconBadge::CategoryIconBadge(const QString& name, const QString& icon, std::optional<QColor> color,
                                     double size, bool animate, bool glow, QWidget* parent)
    : QWidget(parent), key_(vlIconKeyFor(name, icon)), iconText_(icon), size_(size), glow_(glow) {
  if (color && color->isValid())
    color_ = *color;
  else if (const VlIconInfo* info = vlIconInfo(key_))
    color_ = info->color;
  else
    color_ = QColor::fromRgba(vlicon::kDefaultColor);
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(edge(size_), edge(size_));
  if (!key_.isEmpty()) {
    // The icon covers the whole tile so that its glows fade out under the tile's rounded
    // outline rather than at the edge of its own square.
    iconWidget_ = new CategoryIcon(key_, 0.86 * size_, animate, color_, this);
    iconWidget_->setPadding(0.07 * size_);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, size_, size_), 0.3 * size_, 0.3 * size_);
    iconWidget_->setClipOutline(outline);
  }
  // The shadows fall outside the tile, so an effect draws them into the parent.
  BoxShadows shadows{{withAlphaPct(QColor(Qt::black), 45), QPointF(0, 0.06 * size_), 0.18 * size_, 0}};
  if (glow_) shadows.push_back({withAlphaPct(argb(0xFFD4AF37), 22), QPointF(), 0.45 * size_, -0.05 * size_});
  setGraphicsEffect(new LuxShadowEffect(std::move(shadows), 0.3 * size_, this));
}

QSize CategoryIconBadge::sizeHint() const { return QSize(edge(size_), edge(size_)); }

QString CategoryIconBadge::fallbackText() const {
  if (!key_.isEmpty()) return QString();
  return iconText_.isEmpty() ? QStringLiteral("📚") : iconText_;
}

void CategoryIconBadge::paintEvent(QPaintEvent*) {
  const double a = size_;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF tile(0, 0, a, a);
  QPainterPath outline;
  outline.addRoundedRect(tile, 0.3 * a, 0.3 * a);

  QLinearGradient bg(tile.topLeft(), tile.bottomRight());
  bg.setColorAt(0.0, lerpColor(color_, QColor(Qt::black), 0.25));
  bg.setColorAt(0.6, lerpColor(color_, argb(0xFF121216), 0.72));
  bg.setColorAt(1.0, argb(0xFF111114));
  p.fillPath(outline, bg);

  p.save();
  p.setClipPath(outline);
  const QPointF c(0.95 * a, 0.05 * a);
  QRadialGradient glow(c, 0.4 * a);
  glow.setColorAt(0.0, withAlphaPct(argb(0xFFD4AF37), 22));
  glow.setColorAt(1.0, withAlphaPct(argb(0xFFD4AF37), 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(c, 0.4 * a, 0.4 * a);
  const QString text = fallbackText();
  if (!text.isEmpty()) {
    QFont f = font();
    f.setPixelSize(std::max(1, int(std::lround(0.46 * a))));
    p.setFont(f);
    p.setPen(argb(0xFFFFF4D6));
    p.drawText(tile, Qt::AlignCenter, text);
  }
  p.restore();

  // The border lies inside the tile.
  const double half = 0.5;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(withAlphaPct(argb(0xFFD4AF37), 38), 1.0));
  p.drawRoundedRect(tile.adjusted(half, half, -half, -half), 0.3 * a - half, 0.3 * a - half);
}
