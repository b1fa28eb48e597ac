/*
 * Draws the narrow layout's bottom bar and supplies the selection tween and tile painting that the
 * side rail also uses. Selecting an item sets the target of its NavTween; while that moves, paint
 * code reads value() for sizes and fades and isOn() for what switches at once. The bar paints its
 * background and places its items by hand on resize. A tap is only reported through tabSelected,
 * and setShownIndex is what moves the selection.
 */
#include "main_nav_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "widgets/icons/nav_glyph.h"
#include "widgets/icons/profile_glyph.h"

namespace {

// Indexes beyond the end give the last colour: with two colours, index 2 yields the second. The
// empty check must come first, since there would be no valid index to clamp to.
QColor gradColor(const LuxColors& lux, int i) {
  const QList<QColor> cs = lux.gradColors();
  if (cs.isEmpty()) return lux.accent();
  return cs[std::clamp<qsizetype>(i, 0, cs.size() - 1)];
}

QFont barFont(double size, int weight) {
  QFont f(fonts::kText);
  f.setPixelSize(std::max(1, int(std::lround(size))));
  f.setWeight(QFont::Weight(weight));
  return f;
}

// The kit's shadows with their colours faded by a factor (a shadow that grows in with selection).
BoxShadows faded(BoxShadows shadows, double k) {
  // The list was passed by value, so the caller's shadows keep their strength. The factor scales
  // the alpha already there: 0.28 at k = 0.5 becomes 0.14.
  for (BoxShadow& s : shadows) s.color.setAlphaF(s.color.alphaF() * std::clamp(k, 0.0, 1.0));
  return shadows;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

NavTween::NavTween(QWidget* owner, qint64 durationMs, bool on)
    : QObject(owner),
      driver_(new AnimDriver(owner, durationMs, AnimDriver::Mode::Once)),
      from_(on ? 1 : 0),
      to_(on ? 1 : 0) {
  // Once moving_ is cleared, progress() reports 1 and value() rests on the target.
  driver_->onFinished([this]() { moving_ = false; });
}

void NavTween::onTick(std::function<void()> fn) { driver_->onTick(std::move(fn)); }

// An unchanged target returns early, so repeated calls do not restart a running move.
void NavTween::setOn(bool on) {
  const double target = on ? 1 : 0;
  if (target == to_) return;
  // The shown value must be read before to_ and moving_ change, because value() depends on both.
  // Turned off while at 0.8 on the way to 1, the tween runs from 0.8 to 0 and does not jump.
  from_ = value();
  to_ = target;
  moving_ = true;
  driver_->start();
}

double NavTween::progress() const {
  // With animations disabled each move counts as complete at once, so value() goes straight to the
  // new target.
  if (!moving_ || AnimDriver::animationsDisabled()) return 1.0;
  return std::clamp(driver_->value(), 0.0, 1.0);
}

double NavTween::value() const {
  const double t = progress();
  // Returning the target itself gives exactly 0 or 1 at rest. The painting code relies on this
  // where it skips a look with v > 0 or v < 1.
  if (t >= 1.0) return to_;
  return from_ + (to_ - from_) * curves::apply(curves::easeOutCubic(), t);
}

// ---------------------------------------------------------------------------------------------

void paintGradientIcon(QPainter& p, const QRectF& box, const NavIcon& icon, double size, const QColor& from,
                       const QColor& to) {
  // The icon is drawn on a layer of its own because SourceIn also changes what is already on the
  // target, which would spoil the tile behind it. The layer has device pixels, 68 x 68 for a 34 px
  // box at ratio 2, and at least 1 x 1 so that a painter can open on it.
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  QImage layer((box.size() * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(dpr);
  layer.fill(Qt::transparent);
  {
    // The white icon serves as a mask: SourceIn keeps the gradient only where the icon has alpha.
    // The block closes this painter before the layer is drawn.
    QPainter lp(&layer);
    const QRectF local(QPointF(0, 0), box.size());
    drawIcon(lp, local, icon.name, Qt::white, size, icon.outlined);
    lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QLinearGradient g(local.topLeft(), local.topRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    lp.fillRect(local, g);
  }
  p.drawImage(box.topLeft(), layer);
}

void paintSideTileShadow(QPainter& p, const QRectF& tile, int index, double v, const LuxColors& lux) {
  if (v <= 0) return;
  const bool dark = lux.isDark;
  // Indexes 0 to 4 are the tabs, in step with kTabCount = 5; this test and the one in
  // paintSideTile have to change together with it.
  if (index <= 4) {
    const BoxShadow s{withAlphaPct(gradColor(lux, 1), dark ? 28 : 16), QPointF(0, 0), 12, -4};
    paintBoxShadows(p, tile, MainNavStyle::kTileRadius, faded({s}, v));
  } else {
    paintBoxShadows(p, tile, MainNavStyle::kTileRadius, faded(lux.glow(), v));
  }
}

void paintSideTile(QPainter& p, const QRectF& tile, int index, const NavItem& item, double v, bool selected,
                   const LuxColors& lux) {
  const bool dark = lux.isDark;
  const double r = MainNavStyle::kTileRadius;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (index <= 4) {
    // A tab at rest has no tile, only its glyph. The tint grows with v: the left colour in dark
    // mode is at 13 percent when v is 0.5.
    if (v > 0) {
      QLinearGradient g(tile.topLeft(), tile.topRight());
      g.setColorAt(0, withAlphaPct(gradColor(lux, 0), (dark ? 26 : 14) * v));
      g.setColorAt(1, withAlphaPct(gradColor(lux, 2), (dark ? 18 : 9) * v));
      p.setPen(Qt::NoPen);
      p.setBrush(g);
      p.drawRoundedRect(tile, r, r);
    }
    const double g = MainNavStyle::kRailTabGlyph;
    paintNavGlyph(p, QRectF(tile.center() - QPointF(g / 2, g / 2), QSizeF(g, g)), navKindOfTab(index),
                  selected, lux);
    // This early exit needs its own restore to match the save above.
    p.restore();
    return;
  }
  // Work items: the plain look fades out as the selected look fades in.
  if (v < 1) {
    // The two looks cross-fade: at v = 0.25 the plain one is drawn at 0.75 and the filled one at
    // 0.25. At either end only one of them is drawn.
    p.setOpacity(1 - v);
    QLinearGradient g(tile.topLeft(), tile.bottomRight());
    g.setColorAt(0, withAlphaPct(gradColor(lux, 0), dark ? 20 : 11));
    g.setColorAt(1, withAlphaPct(gradColor(lux, 2), dark ? 10 : 6));
    p.setBrush(g);
    p.setPen(QPen(withAlphaPct(gradColor(lux, 1), dark ? 22 : 16), 1));
    // Half a pixel of inset keeps the 1 px border inside the tile, and the radius shrinks by the
    // same amount so the corners stay concentric.
    p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
  }
  if (v > 0) {
    p.setOpacity(v);
    p.setPen(Qt::NoPen);
    p.setBrush(lux.grad(tile));
    p.drawRoundedRect(tile, r, r);
  }
  // Without this reset the glyph would be drawn at the opacity of the fade, nearly invisible at
  // the start of a selection.
  p.setOpacity(1);
  // An item's glyph takes precedence over its icons. Its colours follow the selected flag, not v,
  // so they change at once: light for the filled tile, gradient colours for the plain one.
  if (item.glyph) {
    const double s = MainNavStyle::kWorkGlyph;
    const QList<QColor> colors = selected ? QList<QColor>{Qt::white, argb(0xFFFFE3EE)}
                                          : QList<QColor>{gradColor(lux, 0), gradColor(lux, 2)};
    paintProfileGlyph(p, QRectF(tile.center() - QPointF(s / 2, s / 2), QSizeF(s, s)), *item.glyph, colors);
  } else if (selected) {
    drawIcon(p, tile, item.activeIcon.name, Qt::white, MainNavStyle::kWorkIcon, item.activeIcon.outlined);
  } else {
    paintGradientIcon(p, tile, item.icon, MainNavStyle::kWorkIcon, gradColor(lux, 0), gradColor(lux, 2));
  }
  p.restore();
}

// ---------------------------------------------------------------------------------------------

MainNavBarItem::MainNavBarItem(int index, const QString& label, bool selected, QWidget* parent)
    : TapOn<PaintedWidget>(parent),
      index_(index),
      label_(label),
      tween_(new NavTween(this, MainNavStyle::kTileMs, selected)) {
  setOnTap([this]() { emit tapped(index_); });
  setObjectName(QStringLiteral("barItem%1").arg(index));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_TranslucentBackground);
}

void MainNavBarItem::setSelected(bool selected) {
  tween_->setOn(selected);
  update();
}

// Runs from 40 to 50 px, so 45 at a value of 0.5. paintEvent centres the tile, which makes it grow
// equally to both sides.
double MainNavBarItem::tileWidth() const {
  return MainNavStyle::kBarTileNarrow +
         (MainNavStyle::kBarTileWide - MainNavStyle::kBarTileNarrow) * tween_->value();
}

void MainNavBarItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const LuxColors lux(isDark());
  const bool dark = lux.isDark;
  const bool selected = tween_->isOn();
  const double v = tween_->value();

  const QFont font = barFont(MainNavStyle::kBarLabelSize, selected ? 700 : 500);
  const double labelH = MainNavStyle::kBarLabelSize * 1.1;
  const double blockH = MainNavStyle::kBarTileHeight + MainNavStyle::kBarLabelGap + labelH;
  // Tile, gap and label are centred as one block: 30 + 3 + 12.1 = 45.1 px, which starts at 10.45
  // in the 66 px bar.
  const double top = (height() - blockH) / 2;
  const double tw = tileWidth();
  const QRectF tile((width() - tw) / 2, top, tw, MainNavStyle::kBarTileHeight);

  if (v > 0) {
    // A missing gradient colour falls back to the accent here, unlike gradColor, which would take
    // the last one.
    const BoxShadow s{withAlphaPct(lux.gradColors().value(1, lux.accent()), (dark ? 25 : 15)), QPointF(0, 0),
                      12, -4};
    paintBoxShadows(p, tile, MainNavStyle::kBarTileRadius, faded({s}, v));
    QLinearGradient g(tile.topLeft(), tile.topRight());
    g.setColorAt(0, withAlphaPct(lux.gradColors().value(0, lux.accent()), (dark ? 22 : 12) * v));
    g.setColorAt(1, withAlphaPct(lux.gradColors().value(2, lux.accent()), (dark ? 16 : 8) * v));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(tile, MainNavStyle::kBarTileRadius, MainNavStyle::kBarTileRadius);
  }
  const double gs = MainNavStyle::kBarGlyph;
  paintNavGlyph(p, QRectF(tile.center() - QPointF(gs / 2, gs / 2), QSizeF(gs, gs)), navKindOfTab(index_),
                selected, lux);

  p.setFont(font);
  p.setPen(selected ? lux.text() : lux.textMuted());
  // The extra 4 px leave room for text taller than the assumed line; as the label is aligned to
  // the top, they do not shift it.
  const QRectF labelBox(0, tile.bottom() + MainNavStyle::kBarLabelGap, width(), labelH + 4);
  p.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop, label_);
}

// ---------------------------------------------------------------------------------------------

MainNavBottomBar::MainNavBottomBar(const std::vector<QString>& labels, int shownIndex, QWidget* parent)
    : PaintedWidget(parent), shown_(shownIndex) {
  setObjectName(QStringLiteral("bottomBar"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFixedHeight(sizeHint().height());
  for (int i = 0; i < int(labels.size()); ++i) {
    auto* item = new MainNavBarItem(i, labels[size_t(i)], i == shownIndex, this);
    connect(item, &MainNavBarItem::tapped, this, &MainNavBottomBar::tabSelected);
    items_.push_back(item);
  }
}

QSize MainNavBottomBar::sizeHint() const {
  return {400, MainNavStyle::kBarTop + MainNavStyle::kBarHeight + MainNavStyle::kBarBottom};
}

// Gives null for an index outside the bar, so callers have to check.
MainNavBarItem* MainNavBottomBar::item(int i) const {
  return (i >= 0 && i < int(items_.size())) ? items_[size_t(i)] : nullptr;
}

// Emits no tabSelected, so calling it in answer to that signal causes no loop. An index without an
// item is still stored and leaves all items unselected.
void MainNavBottomBar::setShownIndex(int index) {
  shown_ = index;
  for (MainNavBarItem* item : items_) item->setSelected(item->index() == index);
}

QRect MainNavBottomBar::barRect() const {
  return QRect(MainNavStyle::kBarSide, MainNavStyle::kBarTop,
               std::max(0, width() - 2 * MainNavStyle::kBarSide), MainNavStyle::kBarHeight);
}

// Both edges come from the full width, so rounding neither adds up nor leaves gaps. A 336 px bar
// with five items gives widths of 67, 67, 67, 67 and 68, and the last item ends exactly at the
// bar's edge.
void MainNavBottomBar::resizeEvent(QResizeEvent*) {
  const QRect bar = barRect();
  const int n = int(items_.size());
  if (n == 0) return;
  for (int i = 0; i < n; ++i) {
    const int x0 = bar.left() + bar.width() * i / n;
    const int x1 = bar.left() + bar.width() * (i + 1) / n;
    items_[size_t(i)]->setGeometry(x0, bar.top(), x1 - x0, bar.height());
  }
}

void MainNavBottomBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const LuxColors lux(isDark());
  // The page colour fills the whole widget first, since the shadow reaches into the margins around
  // the bar. The items are children and appear on top of all this.
  p.fillRect(rect(), lux.bg());
  const QRectF bar = barRect();
  const BoxShadow shadow{withAlphaPct(Qt::black, lux.isDark ? 45 : 10), QPointF(0, 10), 26, -10};
  paintBoxShadows(p, bar, MainNavStyle::kBarRadius, {shadow});
  p.setBrush(lux.navFill());
  p.setPen(QPen(lux.border2(), 1));
  p.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), MainNavStyle::kBarRadius, MainNavStyle::kBarRadius);
}
