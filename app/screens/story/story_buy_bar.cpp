// The sticky buy bar under a locked story's page: the price, the sample button and "এখনই কিনুন".
#include "screens/story/story_buy_bar.h"
#include "core/ui/layouts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "screens/story/story_detail_screen.h"
#include "screens/story/story_detail_state.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"

namespace story_buy_bar {

// Built by the page only for a loaded, locked story. `buy` is the page's own pointer, cleared at
// the start of each build and filled again here. The returned box has no parent until the caller
// adds it.
QWidget* stickyBar(StoryDetailScreen* page, const LuxColors& colors, QPointer<LuxGradientButton>& buy) {
  const StoryDetailState* st = page->state();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("stickyBar"));
  box->setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(box);
  // The bar carries the bottom inset itself; the page leaves it out of the list's end padding for
  // a locked story, so the two must change together.
  outer->setContentsMargins(12, 6, 12, 10 + StoryDetailScreen::kBottomInset);
  QBoxLayout* row = nullptr;
  auto* content = layoutBox(&row, false, 8);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  // One answer decides the caption, the value, its font size and whether the button buys, so they
  // cannot disagree. A price is set at 22; the words shown in its place need the smaller 15.
  const bool alone = st->_canBuyAlone();
  auto* caption = colourLabel(alone ? QStringLiteral("এককালীন মূল্য") : QStringLiteral("পেইড বই"),
                              luxTextFont(11), colors.textMuted());
  caption->setObjectName(QStringLiteral("stickyCaption"));
  texts->addWidget(caption);
  auto* value = colourLabel(alone ? QStringLiteral("৳") + vlBn(st->_price()) : QStringLiteral("দাম শীঘ্রই"),
                            luxSerif(colors.text(), alone ? 22 : 15, {.weight = 800}).font(), colors.text());
  value->setObjectName(QStringLiteral("stickyValue"));
  texts->addWidget(value);
  row->addLayout(texts, 1);
  LuxIconButtonOptions po;
  po.tooltip = QStringLiteral("একটু পড়ুন");
  po.size = 48;
  auto* preview = new LuxIconButton(
      colors, QStringLiteral("menu_book"), [page]() { page->_openPreview(); }, po);
  preview->setObjectName(QStringLiteral("previewButton"));
  row->addWidget(preview);
  LuxGradientButtonOptions bo;
  bo.icon = QStringLiteral("bolt");
  bo.height = 48;
  // Without a price of its own the book gets a button with no tap action, while the sample button
  // beside it works in both cases.
  if (alone) bo.onTap = [page]() { page->_buyOrSubscribe(); };
  buy = new LuxGradientButton(colors, QStringLiteral("এখনই কিনুন"), bo);
  buy->setObjectName(QStringLiteral("buyButton"));
  buy->setFixedWidth(150);
  row->addWidget(buy);
  LuxGlassOptions go;
  go.padding = QMargins(18, 10, 10, 10);
  go.radius = 26;
  go.shadow = true;
  auto* glass = new LuxGlass(colors, content, go);
  outer->addWidget(glass);
  return box;
}

}  // namespace story_buy_bar
