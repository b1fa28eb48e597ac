// The story page's top bar over its list: back, the title that fades in once the hero has scrolled
// away, and the wishlist, cart and share buttons; clear over the hero, solid below it.
#include "screens/story/story_top_bar.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <memory>

#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/motion.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "screens/story/story_detail_screen.h"
#include "screens/story/story_detail_state.h"
#include "screens/story/story_download_cart.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/purchase/cart_button.h"

namespace {

// The top bar's background: clear, or the page colour at 96 % with a hairline, blended over 220 ms.
class StoryTopBarBackground : public QWidget {
 public:
  StoryTopBarBackground(const LuxColors& colors, bool wasSolid, bool solid, bool hairline)
      : colors_(colors), hairline_(hairline) {
    setAttribute(Qt::WA_TranslucentBackground);
    tween_ = new LuxShownTween(this, 220, curves::easeOutCubic(), wasSolid ? 1 : 0, solid ? 1 : 0,
                               [this]() { update(); });
  }
  double solidNow() const { return tween_->value(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const double k = std::clamp(tween_->value(), 0.0, 1.0);
    if (k <= 0) return;
    QPainter p(this);
    p.fillRect(rect(), withAlphaPct(colors_.bg(), 96 * k));
    if (hairline_) {
      // The border colour is itself faint: fade it, never make it opaque.
      QColor line = colors_.border();
      line.setAlphaF(line.alphaF() * k);
      p.fillRect(QRectF(0, height() - 1, width(), 1), line);
    }
  }

 private:
  LuxColors colors_;
  bool hairline_;
  LuxShownTween* tween_;
};

}  // namespace

StoryTopBar::StoryTopBar(StoryDetailScreen* page) : QObject(page), page_(page) {}

void StoryTopBar::build(QWidget* stage) {
  ++builds_;
  if (bar_) {
    bar_->hide();
    bar_->deleteLater();
  }
  const StoryDetailState* st = page_->state();
  const LuxColors& colors = page_->colors_;
  const bool held = st->_detail.has_value();
  const bool solid = page_->topBarSolid();
  // The background blends from the bar's last look over 220 ms.
  auto* bar = new StoryTopBarBackground(colors, wasSolid_, solid, solid && held);
  wasSolid_ = solid;
  bar->setObjectName(QStringLiteral("topBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(14, 8, 14, 8);
  row->setSpacing(10);
  const bool overImage = !solid;
  LuxIconButtonOptions back;
  back.tooltip = QStringLiteral("ফিরে যান");
  back.onImage = overImage;
  auto* backButton = new LuxIconButton(
      colors, QStringLiteral("arrow_back"),
      [this]() {
        if (Navigator* nav = Navigator::of(page_); nav && nav->canPop()) nav->maybePop();
      },
      back);
  backButton->setObjectName(QStringLiteral("backButton"));
  row->addWidget(backButton);
  auto* titleBox = new QWidget;
  titleBox->setObjectName(QStringLiteral("topTitle"));
  titleBox->setAttribute(Qt::WA_TranslucentBackground);
  auto* tl = new QHBoxLayout(titleBox);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(4);
  tl->addStretch(1);
  if (st->_isPaid()) tl->addWidget(new Icon(QStringLiteral("workspace_premium"), 15, colors.accentText()));
  auto* title = colourLabel(st->text("story_title"), luxSerif(colors.text(), 15).font(), colors.text());
  // Its own width when the bar has room, less (never the bar wider) when not; an ignored hint
  // between two stretches would leave it no width at all.
  title->setMinimumWidth(1);
  tl->addWidget(title, 0);
  tl->addStretch(1);
  // The area keeps its place; only its content fades in or out (200 ms). The fade's effect lives
  // only while it runs, so a still bar paints without one.
  const bool titleShown = st->_scrolledPastHero && held;
  const bool fading = titleShown != titleWasShown_ && !MotionSettings::animationsOff();
  titleWasShown_ = titleShown;
  auto showContent = [titleBox](bool on) {
    for (QWidget* c : titleBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      c->setVisible(on);
  };
  showContent(titleShown || fading);
  if (fading) {
    auto* fade = new QGraphicsOpacityEffect(titleBox);
    fade->setOpacity(titleShown ? 0 : 1);
    titleBox->setGraphicsEffect(fade);
    auto tween = std::make_shared<LuxShownTween*>(nullptr);
    *tween =
        new LuxShownTween(titleBox, 200, curves::easeOut(), titleShown ? 0 : 1, titleShown ? 1 : 0,
                          [titleBox, tween, showContent, titleShown]() {
                            const LuxShownTween* t = *tween;
                            if (!t) return;
                            const double v = t->value();
                            if (v != t->target()) {
                              if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(titleBox->graphicsEffect()))
                                e->setOpacity(v);
                              return;
                            }
                            if (titleBox->graphicsEffect()) titleBox->setGraphicsEffect(nullptr);
                            showContent(titleShown);
                          });
  }
  titleBox->setProperty("titleShown", titleShown);
  titleBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  row->addWidget(titleBox, 1);
  wishlist_ = nullptr;
  if (held) {
    LuxIconButtonOptions wo;
    wo.tooltip = QStringLiteral("উইশলিস্ট");
    wo.onImage = overImage;
    if (st->_wishlisted) wo.colour = QColor::fromRgba(colors.isDark ? 0xFFFF6B9A : 0xFFF0457E);
    auto* wb = new LuxIconButton(
        colors, st->_wishlisted ? QStringLiteral("favorite") : QStringLiteral("favorite_border"),
        [this]() { page_->_handleWishlistToggle(); }, wo);
    wb->setObjectName(QStringLiteral("wishlistButton"));
    wishlist_ = wb;
    row->addWidget(wb);
    row->addSpacing(-2);
    auto* cart = new LuxCartButton(colors, overImage);
    cart->setOnTap([this]() { page_->downloadCart_->_openCart(); });
    row->addWidget(cart);
    row->addSpacing(-2);
    LuxIconButtonOptions so;
    so.tooltip = QStringLiteral("শেয়ার");
    so.onImage = overImage;
    auto* share = new LuxIconButton(
        colors, QStringLiteral("share"), [this]() { page_->_share(); }, so);
    share->setObjectName(QStringLiteral("shareButton"));
    row->addWidget(share);
  }
  bar->setParent(stage);
  bar->setGeometry(0, 0, stage->width(), bar->sizeHint().height());
  bar->show();
  bar->raise();
  bar_ = bar;
}

void StoryTopBar::fit(QWidget* stage) {
  if (bar_) bar_->setGeometry(0, 0, stage->width(), bar_->sizeHint().height());
}
