// The row of more books of the story's genre at the foot of the story page.
#include "screens/story/story_related_row.h"
#include "core/ui/layouts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/json.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "screens/story/story_detail_screen.h"
#include "screens/story/story_detail_state.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/story_list/story_price.h"

namespace story_related {

// Builds the heading with its link and one card for each related story. An empty list still gives
// the heading and a strip without cards. The caller's `row` is a QPointer, so it turns null by
// itself when a rebuild deletes the strip.
QWidget* section(StoryDetailScreen* page, const LuxColors& colors, QPointer<QWidget>& row) {
  QBoxLayout* col = nullptr;
  auto* w = layoutBox(&col, true, 14);
  auto* all = new LuxTapArea(6);
  auto* allLabel = colourLabel(QStringLiteral("সব দেখুন"), luxTextFont(13, 700), colors.accentText());
  auto* al = new QHBoxLayout(all);
  al->setContentsMargins(0, 0, 0, 0);
  al->addWidget(allLabel);
  all->setObjectName(QStringLiteral("seeAll"));
  // Read once at building and captured by value, so the link opens the genre this row was made
  // for.
  const QString genre = page->state()->text("genre").trimmed();
  all->setTap([page, genre]() { PageRoutes::open(page, PageRoute::genreBrowse, genre); });
  col->addWidget(StoryDetailScreen::_sectionTitle(colors, QStringLiteral("এরকম আরও বই"), {}, all));
  QBoxLayout* sr = nullptr;
  auto* strip = layoutBox(&sr, false, 14, QMargins(20, 0, 20, 0));
  for (const Json& s : page->state()->_related) {
    const qint64 id = wholeNumberOf(json::at(s, "id"));
    auto* cardBody = new QWidget;
    cardBody->setAttribute(Qt::WA_TranslucentBackground);
    cardBody->setFixedWidth(118);
    auto* cl = new QVBoxLayout(cardBody);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    LuxCoverOptions co;
    co.width = 118;
    co.height = 170;
    co.radius = 12;
    co.cacheWidth = 340;
    co.shadow = true;
    auto* cover = new LuxCover(s, co);
    cover->setFixedSize(118, 170);
    auto* pill = new LuxTag(storyPriceLabel(s), storyIsPaid(s) ? colors.accent() : colors.green(), Qt::white);
    pill->setParent(cover);
    // The tag sits on the cover outside any layout, so it must take its own size before its width
    // is used below.
    pill->adjustSize();
    // Keeps 7 pixels from the top and right edges: a tag 40 wide starts at 118 - 7 - 40 = 71 and
    // ends at 111.
    pill->move(118 - 7 - pill->width(), 7);
    auto* badge = new AudioBadge(json::at(s, "id"), true, cover);
    badge->adjustSize();
    // The same gap at the bottom left: a badge 24 high starts at 170 - 7 - 24 = 139.
    badge->move(7, 170 - 7 - badge->height());
    cl->addWidget(cover);
    cl->addSpacing(8);
    auto* t =
        colourLabel(asText(json::at(s, "story_title")), luxSerif(colors.text(), 13).font(), colors.text());
    // With an ignored width a long title can't ask for more than the card's fixed 118 pixels; the
    // author's name below is held the same way.
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cl->addWidget(t);
    cl->addSpacing(1);
    auto* a = colourLabel(asText(json::at(s, "author_name")), luxTextFont(11), colors.textMuted());
    a->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cl->addWidget(a);
    cl->addStretch(1);
    auto* card = new LuxTapArea(12);
    card->setObjectName(QStringLiteral("related_") + QString::number(id));
    auto* kl = new QVBoxLayout(card);
    kl->setContentsMargins(0, 0, 0, 0);
    kl->addWidget(cardBody);
    // Captures the number, not the story `s`, which is a reference into the page's list and may be
    // gone by the time of the tap.
    card->setTap([page, id]() {
      if (Navigator* nav = Navigator::of(page)) nav->open(new StoryDetailScreen(id));
    });
    sr->addWidget(card);
  }
  // The strip is stretched to the scroll area's width when there are few cards; this keeps them at
  // the left with their spacing unchanged.
  sr->addStretch(1);
  auto* scroller = new QScrollArea;
  scroller->setObjectName(QStringLiteral("relatedRow"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidget(strip);
  scroller->setWidgetResizable(true);
  scroller->setFixedHeight(232 + 10);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                          luxScrollBarCss(colors));
  scroller->viewport()->setAutoFillBackground(false);
  // Has to come after setWidget, which turns the background filling on for the widget it is given;
  // set earlier, it would be undone and the strip would cover the page's background.
  strip->setAutoFillBackground(false);
  row = scroller;
  col->addWidget(scroller);
  return w;
}

}  // namespace story_related
