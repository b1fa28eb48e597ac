#pragma once
// The two cart buttons: each shows the number of books in the cart and opens the cart page.
// CartButton (browse header) reads the cart as it is; LuxCartButton (story page top bar) loads
// the stored cart once when it is made, and lets its page open the cart itself (to hear it close).
#include <QPointer>
#include <QWidget>
#include <functional>

#include "widgets/lux/lux_ui.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/story_list/vl_ui.h"

class LuxCountBadge;
class LuxIconButton;
class VlCircleIconButton;

class CartButton : public QWidget {
  Q_OBJECT
 public:
  explicit CartButton(const LuxColors& colors, QWidget* parent = nullptr);
  VlCircleIconButton* button() const { return button_; }
  // The badge's text, "" while the cart is empty.
  QString badgeText() const;

 private:
  void rebuild();
  LuxColors colors_;
  QPointer<VlCircleIconButton> button_;
  QString badge_;
};

class LuxCartButton : public QWidget {
  Q_OBJECT
 public:
  LuxCartButton(const LuxColors& colors, bool onImage = false, QWidget* parent = nullptr);
  LuxIconButton* button() const { return button_; }
  // The count shown on the badge, or 0 without one.
  qint64 badgeCount() const;
  // What a tap does in place of opening the cart page over the button's page.
  void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

 private:
  void rebuild();
  LuxColors colors_;
  bool onImage_;
  std::function<void()> onTap_;
  QPointer<LuxIconButton> button_;
};

// Opens the cart page over the page of context.
void openCartScreen(const QWidget* context);
