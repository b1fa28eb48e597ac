/*
 * Builds the two cart buttons as thin wrappers whose inner icon button is made anew on each change
 * of the cart's item list. rebuild() empties the layout, reads the count from CartService and adds
 * a fresh button, with a badge only when the count is above zero. Taps go to openCartScreen(),
 * unless LuxCartButton has been given a handler.
 */
#include "widgets/purchase/cart_button.h"

#include <QHBoxLayout>

#include "core/ui/layouts.h"
#include "core/ui/page_routes.h"
#include "services/cart_service.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/story_list/vl_ui.h"

void openCartScreen(const QWidget* context) { PageRoutes::open(context, PageRoute::cart); }

namespace {
QHBoxLayout* cartButtonLayout(QWidget* w) {
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  return row;
}
}  // namespace

CartButton::CartButton(const LuxColors& colors, QWidget* parent) : QWidget(parent), colors_(colors) {
  setAttribute(Qt::WA_TranslucentBackground);
  // The layout must exist before rebuild(), which reaches it through layout().
  cartButtonLayout(this);
  rebuild();
  CartService::items.listen(this, [this](const QList<CartItem>&) { rebuild(); });
}

QString CartButton::badgeText() const { return badge_; }

void CartButton::rebuild() {
  clearLayout(layout());
  const qint64 n = CartService::count();
  badge_ = n > 0 ? vlBn(n) : QString();
  QWidget* badge = nullptr;
  if (n > 0) badge = new LuxTag(badge_, colors_.accent(), Qt::white);
  button_ = new VlCircleIconButton(
      colors_, QStringLiteral("shopping_cart"), [this]() { openCartScreen(this); }, badge,
      QStringLiteral("কার্ট"));
  button_->setObjectName(QStringLiteral("cartButton"));
  layout()->addWidget(button_);
}

LuxCartButton::LuxCartButton(const LuxColors& colors, bool onImage, QWidget* parent)
    : QWidget(parent), colors_(colors), onImage_(onImage) {
  setAttribute(Qt::WA_TranslucentBackground);
  cartButtonLayout(this);
  CartService::load();
  rebuild();
  CartService::items.listen(this, [this](const QList<CartItem>&) { rebuild(); });
}

qint64 LuxCartButton::badgeCount() const {
  return button_ && button_->badge() ? button_->badge()->count() : 0;
}

void LuxCartButton::rebuild() {
  clearLayout(layout());
  const qint64 n = CartService::count();
  LuxIconButtonOptions o;
  o.tooltip = QStringLiteral("কার্ট");
  o.size = 42;
  o.onImage = onImage_;
  if (n > 0) o.badge = new LuxCountBadge(colors_, n);
  button_ = new LuxIconButton(
      colors_, QStringLiteral("shopping_bag"),
      [this]() {
        // onTap_ is looked up at the tap, not when the button is built, so a handler set later
        // needs no rebuild and one set earlier outlasts them.
        if (onTap_)
          onTap_();
        else
          openCartScreen(this);
      },
      o);
  button_->setObjectName(QStringLiteral("luxCartButton"));
  layout()->addWidget(button_);
}
