/*
 * Turns the page's loading flags and story lists into widgets, one section per call. A section
 * tests loading first, then whether there are stories, and otherwise falls back to a line of text,
 * a retry row or nothing. No state is kept here, so a change in the page shows only once the
 * section is built again. Taps go back to the page, to its Navigator or to NavRequests. The
 * callbacks that open a story hold the page through a QPointer and do nothing once it is gone.
 */
#include "home_feed_sections.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include <qcoro/qcorotask.h>
#include <optional>

#include "core/bn_text.h"
#include "core/json.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "home_cards.h"
#include "home_parts.h"
#include "home_screen.h"
#include "services/nav_requests.h"
#include "services/taxonomy_api.h"
#include "story_list_screen.h"
#include "widgets/audio/continue_listening_row.h"
#include "widgets/colour_label.h"
#include "widgets/icons/category_icons.h"
#include "widgets/lux/lux_kit.h"

namespace home_feeds {
namespace {

// Opens next and runs nothing after it, unlike openContinue, which awaits its push and then loads
// the list again.
void push(HomeScreen* page, QWidget* next) {
  if (Navigator* nav = Navigator::of(page)) nav->open(next);
}

// A finished item leads to the story's detail page and needs story_id. An unfinished one leads to
// the reader and needs next_episode_id, so a missing story_id does not stop it. When the opened
// screen is done, the page loads its continue list again to pick up the new progress.
void openContinue(HomeScreen* page, const Json& item) {
  const Json& fin = json::at(item, "is_finished");
  const bool finished = isTrue(fin);
  const qint64 storyId = wholeNumberOf(json::at(item, "story_id"));
  const qint64 partId = wholeNumberOf(json::at(item, "next_episode_id"));
  // Ours: an item whose needed id is not a whole number above 0 does nothing.
  if (finished ? storyId <= 0 : partId <= 0) return;
  // The navigator is looked up before the screen is made, so leaving here does not strand a widget
  // without an owner.
  Navigator* nav = Navigator::of(page);
  if (!nav) return;
  QWidget* next =
      finished ? PageRoutes::make(PageRoute::storyDetail, QVariant::fromValue(storyId))
               : PageRoutes::make(PageRoute::episodeReader,
                                  QVariant::fromValue(ReaderStart{int(partId), int(storyId),
                                                                  asText(json::at(item, "story_title"))}));
  if (!next) return;
  // The page may be destroyed while the pushed screen is open, so it is held weakly and tested
  // again after the await.
  QPointer<HomeScreen> self(page);
  // The lambda captures nothing and takes its values as parameters on purpose. Parameters are
  // copied into the coroutine frame, while captures live in the temporary lambda, which is gone by
  // the time the await resumes.
  [](Navigator* nav, QWidget* next, QPointer<HomeScreen> self) -> QCoro::Task<> {
    co_await nav->push(next);
    if (self) self->_loadContinueReading();
  }(nav, next, self);
}

// The card for one item. Finished items swap the status text, the bar's colour and the button's
// icon together, all from the same flag that openContinue reads, so the look and the tap agree.
QWidget* continueCard(HomeScreen* page, const Json& item, bool only) {
  const LuxColors& colors = page->colors();
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(new LuxCover(item, {.width = 52, .height = 74, .radius = 10, .cacheWidth = 170}));
  auto* col = new QVBoxLayout;
  col->setSpacing(6);
  auto* title =
      paletteLabel(asText(json::at(item, "story_title")), luxSerif(colors.text(), 14).font(), colors.text());
  col->addWidget(title);
  const Json& fin = json::at(item, "is_finished");
  const bool finished = isTrue(fin);
  // Limited to 0 to 100 so that the bar's fraction stays within its range: a stored 130 counts as
  // 100 and -5 as 0.
  const qint64 p = std::clamp<qint64>(asInt(json::at(item, "last_read_percent")), 0, 100);
  auto* status =
      paletteLabel(finished ? QStringLiteral("পড়া শেষ ✓") : QStringLiteral("যেখানে থেমেছিলেন সেখান থেকে"),
                   luxTextFont(11.5), finished ? colors.green() : colors.textMuted());
  status->setObjectName(QStringLiteral("continueStatus"));
  col->addWidget(status);
  // A finished story gets a full green bar whatever percent is stored. Otherwise 37 gives 0.37,
  // and 0 gives 0.04 so that a sliver still shows.
  auto* bar = new LuxProgressBar(colors, finished ? 1.0 : (p < 1 ? 0.04 : p / 100.0), 5,
                                 finished ? std::optional<QColor>(colors.green()) : std::nullopt);
  bar->setObjectName(QStringLiteral("continueBar"));
  col->addWidget(bar);
  row->addLayout(col, 1);
  auto* button = new QLabel;
  button->setFixedSize(38, 38);
  button->setAlignment(Qt::AlignCenter);
  // The Material Icons font draws a ligature name as a glyph, so the text set next is an icon name
  // and must not be translated.
  button->setFont(QFont(QStringLiteral("Material Icons"), 20));
  button->setText(finished ? QStringLiteral("info_outline") : QStringLiteral("play_arrow"));
  // QList::value() returns a default colour for an index outside the list, so the lookups below
  // hold up for an empty list, and a single colour serves as both stops.
  const QList<QColor> g = colors.gradColors();
  // HexArgb keeps the alpha of surface2, which plain name() would drop. The radius of 19 is half
  // the fixed size of 38, which makes the label a circle.
  button->setStyleSheet(
      finished ? QStringLiteral("QLabel{background:%1;color:%2;border-radius:19px}")
                     .arg(colors.surface2().name(QColor::HexArgb), colors.text().name())
               : QStringLiteral("QLabel{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %1,stop:1 "
                                "%2);color:white;border-radius:19px}")
                     .arg(g.value(0).name(), g.value(g.size() - 1).name()));
  row->addWidget(button);
  // The item is captured by copy, so a tap does not depend on the page's list still holding it.
  auto* glass = new LuxGlass(colors, content,
                             {.padding = QMargins(12, 12, 12, 12), .radius = 20, .onTap = [page, item]() {
                                openContinue(page, item);
                              }});
  glass->setObjectName(QStringLiteral("continueCard"));
  // A lone card fills the page less 40, but is at least 200 wide: a page of 390 gives 350, one of
  // 220 gives 200. The width is read once, so a later resize needs the section built again.
  const int width = only ? std::max(200, page->width() - 40) : 300;
  glass->setFixedWidth(width);
  return glass;
}

}  // namespace

// With no items and nothing loading, the header and shelf are left out but the listening row is
// still added, so the result is never null.
QWidget* continueReading(HomeScreen* page) {
  const LuxColors& colors = page->colors();
  QList<QWidget*> parts;
  if (page->continueLoading() || !page->continueItems().empty()) {
    auto* header = new LuxSectionHeader(colors, QStringLiteral("পড়া চালিয়ে যান"),
                                        {.actionText = QStringLiteral("লাইব্রেরি"),
                                         .onTap = []() { NavRequests::openLibrary(0); },
                                         .padding = QMargins(16, 0, 16, 0)});
    header->setObjectName(QStringLiteral("continueHeader"));
    QList<QWidget*> cards;
    if (page->continueLoading()) {
      // The placeholders use the width and height that the cards get in a row of several, so the
      // shelf does not jump when they arrive.
      cards << new LuxSkeleton(colors, 300, 98, 20) << new LuxSkeleton(colors, 300, 98, 20);
    } else {
      const bool only = page->continueItems().size() == 1;
      for (const Json& item : page->continueItems()) cards << continueCard(page, item, only);
    }
    auto* block = home_parts::block({header, home_parts::shelf(cards, 98, colors.textMuted())}, 30);
    block->setObjectName(QStringLiteral("continueSection"));
    parts << block;
  }
  parts << new ContinueListeningRow(colors);
  return home_parts::block(parts, 0);
}

QWidget* trending(HomeScreen* page) {
  const LuxColors& colors = page->colors();
  LuxSectionHeaderOptions o{.padding = QMargins(16, 0, 16, 0)};
  // The header can be tapped only when there is a sixth story to show. This 5 must match the limit
  // of the card loop below.
  if (page->topStories().size() > 5) {
    o.onTap = [page]() {
      // The list is read from the page at the tap, not when the section was built.
      push(page, new StoryListScreen(QStringLiteral("ট্রেন্ডিং বইগুলো"), page->topStories(), true));
    };
  }
  auto* header = new LuxSectionHeader(colors, QStringLiteral("ট্রেন্ডিং বইগুলো"), o);
  header->setObjectName(QStringLiteral("trendingHeader"));
  QWidget* body;
  // Loading wins over stories: even if the page still holds older ones, the skeleton is shown.
  if (page->topLoading()) {
    body = home_parts::skeletonRow(colors);
  } else if (!page->topStories().empty()) {
    QList<QWidget*> cards;
    QPointer<HomeScreen> self(page);
    // The rank is the position plus one, so the order of topStories() is the ranking: index 0
    // becomes rank 1.
    for (size_t i = 0; i < page->topStories().size() && i < 5; ++i)
      cards << new RankCard(colors, page->topStories()[i], int(i) + 1, [self](const Json& id) {
        if (self) HomeScreen::_openStory(self, id);
      });
    body = home_parts::shelf(cards, RankCard::kHeight, colors.textMuted());
  } else {
    body = home_parts::emptyLine(colors, QStringLiteral("এখনো র্যাংকিং তৈরি হয়নি"));
  }
  return home_parts::block({header, body}, 30);
}

QWidget* newThisWeek(HomeScreen* page) {
  const LuxColors& colors = page->colors();
  LuxSectionHeaderOptions o{.padding = QMargins(16, 0, 16, 0)};
  // This 6 goes with the limit of the copy loop below, as in trending.
  if (page->newStories().size() > 6) {
    o.onTap = [page]() {
      push(page, new StoryListScreen(QStringLiteral("এই সপ্তাহে নতুন এসেছে"), page->newStories(), false));
    };
  }
  auto* header = new LuxSectionHeader(colors, QStringLiteral("এই সপ্তাহে নতুন এসেছে"), o);
  header->setObjectName(QStringLiteral("newHeader"));
  QWidget* body;
  if (page->newLoading()) {
    body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(16, 0, 16, 0);
    for (int i = 0; i < 3; ++i) row->addWidget(new LuxSkeleton(colors, std::nullopt, 200, 12));
  } else if (!page->newStories().empty()) {
    // The grid takes an array, so the first six are copied into a new one. With four stories the
    // loop stops at four.
    Json six = Json::array();
    for (size_t i = 0; i < page->newStories().size() && i < 6; ++i) six.push_back(page->newStories()[i]);
    QPointer<HomeScreen> self(page);
    auto* grid = new BookGrid(
        colors, six,
        [self](const Json& id) {
          if (self) HomeScreen::_openStory(self, id);
        },
        150);
    body = home_parts::block({grid}, 0, 16);
  } else {
    body = home_parts::emptyLine(colors, QStringLiteral("এই সপ্তাহে নতুন কোনো গল্প প্রকাশিত হয়নি"));
  }
  return home_parts::block({header, body}, 30);
}

QWidget* genreShelf(HomeScreen* page, const QString& genre) {
  const LuxColors& colors = page->colors();
  const bool loading = page->isLoading();
  const Json s = page->_storiesForGenre(genre);
  // A load error counts only when the page holds no stories at all; if other genres have some, an
  // empty genre is dropped. Past this test, a genre that is neither loading nor filled must have
  // that error, which is what the last branch below relies on.
  if (!(loading || !s.empty() || (page->loadError() && page->stories().empty()))) return nullptr;
  // A name the taxonomy does not know gives an empty icon and no colour, and the icon info may be
  // null, so both are tested before use.
  const auto cat = HomeScreen::_taxByName(genre);
  const QString icon = cat ? cat->icon : QString();
  const VlIconInfo* info = vlIconInfo(vlIconKeyFor(genre, icon));
  auto* badge = new CategoryIconBadge(
      genre, icon, cat ? std::optional<QColor>(argb(cat->colors[0])) : std::nullopt, 36, true, false);
  auto* header = new LuxSectionHeader(colors, genre,
                                      {.subtitle = info ? info->subtitle : QString(),
                                       .onTap = [page, genre]() { page->_openGenre(genre); },
                                       .badge = badge,
                                       .padding = QMargins(16, 0, 16, 0)});
  QWidget* body;
  if (loading) {
    body = home_parts::skeletonRow(colors);
  } else if (!s.empty()) {
    QList<QWidget*> cards;
    QPointer<HomeScreen> self(page);
    for (const Json& story : s) {
      // Copied for the callback, because s ends with this call while the tap comes later.
      const Json id = json::at(story, "id");
      cards << new ShelfCard(colors, story, [self, id]() {
        if (self) HomeScreen::_openStory(self, id);
      });
    }
    body = home_parts::shelf(cards, ShelfCard::kHeight, colors.textMuted());
  } else {
    body = new QWidget;
    body->setObjectName(QStringLiteral("errorRow"));
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(new Icon(QStringLiteral("wifi_off"), 18, colors.textMuted()));
    row->addWidget(paletteLabel(QStringLiteral("গল্প আনা যাচ্ছে না — নেট দুর্বল হতে পারে"), luxTextFont(12.5),
                                colors.textMuted()),
                   1);
    auto* retry = new QPushButton(QStringLiteral("আবার চেষ্টা"));
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setFont(luxTextFont(13, 700));
    retry->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;border:none;background:transparent;padding:6px}")
            .arg(colors.accentText().name()));
    // The page is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    QObject::connect(retry, &QPushButton::clicked, page, [page]() { page->retryNow(); });
    row->addWidget(retry);
  }
  auto* block = home_parts::block({header, body}, 30);
  block->setObjectName(QStringLiteral("genreSection"));
  return block;
}

}  // namespace home_feeds
