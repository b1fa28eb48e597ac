/*
 * Paints a disc and an icon from a look fetched at each paint; a fixed look is wrapped in a
 * function so both kinds take the same path.
 */
#include "flat_icon_button.h"

#include <QPainter>
#include <QRectF>

#include "core/ui/icon.h"
#include "core/ui/paint.h"

// The size is read from the look once, here, so a later look changes the painting but not the
// widget's size.
FlatIconButton::FlatIconButton(const QString& icon, LookFn look, QWidget* parent)
    : HoverButton(parent), icon_(icon), look_(std::move(look)), size_(look_().size) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(size_);
}

FlatIconButton::FlatIconButton(const QString& icon, const FlatIconLook& look, QWidget* parent)
    : FlatIconButton(
          icon, [look]() { return look; }, parent) {}

void FlatIconButton::setLook(const FlatIconLook& look) {
  look_ = [look]() { return look; };
  update();
}

double FlatIconButton::drawnOpacity() const { return isEnabled() ? 1.0 : look_().disabledOpacity; }

void FlatIconButton::paintEvent(QPaintEvent*) {
  const FlatIconLook look = look_();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) p.setOpacity(look.disabledOpacity);
  // With pressPct 0 a press falls through to the hover test, so the disc keeps its hover strength
  // under the pointer.
  const int pct = isDown() && look.pressPct > 0 ? look.pressPct : underMouse() ? look.hoverPct : 0;
  if (pct > 0 && (isEnabled() || look.discWhileDisabled)) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(look.ink, pct));
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
  }
  const QColor ink = !isEnabled() && look.off.isValid() ? look.off : look.ink;
  drawIcon(p, QRectF(rect()), icon_, ink, look.iconPx);
}
