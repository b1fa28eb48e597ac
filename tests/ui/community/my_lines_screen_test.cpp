// The lines page driven like a reader against a scripted fake service: the two tabs' loading,
// search pause, paging, colour filter, book groups, failures and the refresh that a page load must
// not break; the page's badges and spotlight pool; the spotlight with a fixed random source and its
// fade; closing mid-load; and the page rendered against the sample service.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/community/line_card.h"
#include "screens/community/line_spotlight.h"
#include "screens/community/lines_tab.h"
#include "screens/community/my_lines_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace mylinestest {

Json entry(qint64 id, const char* title, qint64 story, const char* colour = nullptr) {
  Json e{{"id", id},
         {"text", QStringLiteral("লাইন %1").arg(id).toStdString()},
         {"story_id", story},
         {"story_title", title},
         {"author_name", "অনন্যা দাস"},
         {"created_at", "2025-03-05 10:00:00"}};
  if (colour) e["color"] = colour;
  return e;
}

// What the scripted service answers for one list request.
struct ListAnswer {
  Json items = Json::array();
  bool hasMore = false;
  std::optional<qint64> total;
  int delayMs = 0;
  bool fail = false;
};

class MyLinesTest : public testsupport::AppPageTest {
 protected:
  MyLinesTest() : AppPageTest({.dark = false}) {}
  void SetUp() override {
    AppPageTest::SetUp();
    sessionToken = QStringLiteral("t1");
    fake.fallback([this](const FakeRequest& r) {
      const Json body = r.jsonBody();
      const QString action = asText(json::at(body, "action"));
      if (action == QLatin1String("delete")) {
        FakeResponse d = FakeResponse::json(R"({"success":true})");
        d.delayMs = deleteDelay;
        return d;
      }
      const bool hl = r.endpoint == QLatin1String("reader_highlights.php");
      const ListAnswer a =
          (hl ? highlights : saved)(asInt(json::at(body, "page")), asText(json::at(body, "search")));
      if (a.fail) {
        FakeResponse f = FakeResponse::json(R"({"success":false})");
        f.delayMs = a.delayMs;
        return f;
      }
      Json reply{{"success", true}, {"items", a.items}, {"has_more", a.hasMore}};
      if (a.total) reply["total"] = *a.total;
      FakeResponse ok = FakeResponse::json(json::dump(reply));
      ok.delayMs = a.delayMs;
      return ok;
    });
    startApp(480, 860)->navigator()->replaceAll(new Page, Navigator::Transition::None);
  }
  MyLinesScreen* open() {
    page = new MyLinesScreen;
    page->setRandomSource([this](int n) { return draws.isEmpty() ? 0 : draws.takeFirst() % n; });
    app->navigator()->push(page, Navigator::Transition::None);
    QCoreApplication::processEvents();
    return page;
  }
  bool settled(LinesTab* t) {
    return testsupport::waitRealTime([t]() { return !t->isLoading() && !t->isLoadingMore(); });
  }
  QList<Json> listBodies(const char* endpoint) const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QString::fromLatin1(endpoint)))
      if (asText(json::at(r.jsonBody(), "action")) == QLatin1String("list")) out << r.jsonBody();
    return out;
  }
  QStringList ids(const LinesTab* t) const {
    QStringList out;
    for (const Json& e : t->items) out << textForm(json::at(e, "id"));
    return out;
  }
  QStringList poolKeys() const {
    QStringList out;
    for (const Json& e : page->pool()) out << asText(json::at(e, "_k"));
    return out;
  }
  template <typename T = QWidget>
  T* shownChild(LinesTab* t, const QString& name) const {
    for (T* w : t->list()->content()->findChildren<T*>(name))
      if (w->isVisibleTo(t)) return w;
    return nullptr;
  }
  QString emptyShown(LinesTab* t) const {
    QLabel* l = shownChild<QLabel>(t, QStringLiteral("emptyText"));
    return l ? l->text() : QString();
  }
  void typeSearch(LinesTab* t, const QString& text) {
    t->searchField()->setFocus();
    testsupport::typeText(t->searchField(), text);
  }
  Messenger* messenger() const { return app->messenger(); }

  testsupport::Isolation iso;
  QPointer<MyLinesScreen> page;
  QList<int> draws;
  int deleteDelay = 0;
  std::function<ListAnswer(qint64, const QString&)> saved = [](qint64, const QString&) {
    return ListAnswer{};
  };
  std::function<ListAnswer(qint64, const QString&)> highlights = [](qint64, const QString&) {
    return ListAnswer{};
  };
};

TEST_F(MyLinesTest, BadgesWaitForTheFirstReportAndThePoolMergesUnsearchedPages) {
  saved = [](qint64 p, const QString& search) {
    if (!search.isEmpty()) return ListAnswer{Json::array({entry(90, "খোঁজা", 9)}), false, 1};
    if (p == 0) return ListAnswer{Json::array({entry(1, "ক", 1), entry(2, "খ", 2)}), true, 3, 150};
    return ListAnswer{Json::array({entry(2, "খ", 2), entry(3, "গ", 3)}), false, 3};
  };
  highlights = [](qint64, const QString&) { return ListAnswer{Json::array(), false, 0}; };
  open();
  EXPECT_EQ(page->tabSwitch()->badgeText(0), QString());
  EXPECT_EQ(page->tabSwitch()->badgeText(1), QString());
  EXPECT_FALSE(page->spotlightCard());
  ASSERT_TRUE(settled(page->tab(0)));
  ASSERT_TRUE(settled(page->tab(1)));
  EXPECT_EQ(page->tabSwitch()->badgeText(1), QStringLiteral("০"));
  EXPECT_EQ(page->tabSwitch()->badgeText(0), QStringLiteral("৩"));
  EXPECT_TRUE(poolKeys().mid(0, 2) == (QStringList{"0-1", "0-2"}));
  ASSERT_TRUE(page->spotlightCard());

  // The next page (asked at once on a short list, or on reaching the end) adds only what is new; a
  // reload of page 0 adds nothing twice.
  LinesTab* tab = page->tab(0);
  tab->list()->setOffset(100000);
  ASSERT_TRUE(testsupport::waitRealTime([tab]() { return tab->page() == 1 && !tab->isLoadingMore(); }));
  EXPECT_EQ(ids(tab), (QStringList{"1", "2", "2", "3"}));
  EXPECT_EQ(poolKeys(), (QStringList{"0-1", "0-2", "0-3"}));
  tab->_load(true, false);
  ASSERT_TRUE(testsupport::waitRealTime([tab]() { return !tab->isResetting(); }));
  EXPECT_EQ(poolKeys(), (QStringList{"0-1", "0-2", "0-3"}));

  // A search changes neither the badge nor the pool.
  typeSearch(tab, QStringLiteral("খোঁজা"));
  Clock::advance(LinesTab::kSearchPauseMs);
  ASSERT_TRUE(testsupport::waitRealTime(
      [tab]() { return tab->search() == QStringLiteral("খোঁজা") && !tab->isLoading(); }));
  EXPECT_EQ(ids(tab), QStringList{"90"});
  EXPECT_EQ(page->count(0), 3);
  EXPECT_EQ(poolKeys(), (QStringList{"0-1", "0-2", "0-3"}));
  // Nor does a colour filter.
  page->tab(1)->setColourFilter(QStringLiteral("pink"));
  EXPECT_EQ(page->count(1), 0);

  // A delete lowers the badge; ০ stays ০.
  page->_onRemoved(0, QStringLiteral("3"));
  EXPECT_EQ(page->tabSwitch()->badgeText(0), QStringLiteral("২"));
  EXPECT_EQ(poolKeys(), (QStringList{"0-1", "0-2"}));
  page->_onRemoved(1, QStringLiteral("77"));
  EXPECT_EQ(page->tabSwitch()->badgeText(1), QStringLiteral("০"));
}

TEST_F(MyLinesTest, SearchWaitsForAPauseAndATrailingBlankDoesNotReload) {
  saved = [](qint64, const QString& s) {
    return ListAnswer{Json::array({entry(s.isEmpty() ? 1 : 2, "ক", 1)}), false, std::nullopt};
  };
  open();
  LinesTab* tab = page->tab(0);
  ASSERT_TRUE(settled(tab));
  EXPECT_EQ(tab->total, 1);  // no total: the entries held
  typeSearch(tab, QStringLiteral("ab"));
  Clock::advance(200);
  typeSearch(tab, QStringLiteral("c"));
  Clock::advance(LinesTab::kSearchPauseMs - 1);
  testsupport::settle();
  EXPECT_EQ(listBodies("saved_lines.php").size(), 1);
  Clock::advance(1);
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return listBodies("saved_lines.php").size() == 2; }));
  EXPECT_EQ(asText(json::at(listBodies("saved_lines.php").last(), "search")), QStringLiteral("abc"));
  ASSERT_TRUE(settled(tab));
  typeSearch(tab, QStringLiteral(" "));
  Clock::advance(LinesTab::kSearchPauseMs + 10);
  testsupport::settle();
  EXPECT_EQ(listBodies("saved_lines.php").size(), 2);
  // The clear button empties the box and reloads at once.
  auto* clear = tab->searchField()->findChild<QAction*>(QStringLiteral("clearSearch"));
  ASSERT_TRUE(clear);
  clear->trigger();
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return listBodies("saved_lines.php").size() == 3; }));
  EXPECT_EQ(asText(json::at(listBodies("saved_lines.php").last(), "search")), QString());
  EXPECT_TRUE(tab->searchField()->text().isEmpty());
}

TEST_F(MyLinesTest, AStaleReplyIsDroppedAndOnlyUnsearchedLoadsReport) {
  saved = [](qint64, const QString& s) {
    if (s.isEmpty()) return ListAnswer{Json::array({entry(1, "ক", 1)}), false, 1, 400};
    return ListAnswer{Json::array({entry(5, "খ", 2)}), false, 1, 0};
  };
  open();
  LinesTab* tab = page->tab(0);
  typeSearch(tab, QStringLiteral("খ"));
  Clock::advance(LinesTab::kSearchPauseMs);
  ASSERT_TRUE(testsupport::waitRealTime([tab]() { return !tab->isLoading(); }));
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(ids(tab), QStringList{"5"});  // the slow first reply came later and was dropped
  EXPECT_EQ(page->count(0), -1);          // and the searched one is not reported
  EXPECT_TRUE(page->pool().isEmpty());
}

TEST_F(MyLinesTest, FailuresShowThePanelOnlyWhenEmptyElseTheSnack) {
  int calls = 0;
  saved = [&calls](qint64 p, const QString&) {
    ++calls;
    if (calls == 1) return ListAnswer{{}, false, {}, 0, true};
    if (p == 0) return ListAnswer{Json::array({entry(1, "ক", 1)}), true, 9};
    return ListAnswer{{}, false, {}, 0, true};
  };
  open();
  LinesTab* tab = page->tab(0);
  ASSERT_TRUE(testsupport::waitRealTime([tab]() { return tab->hasError(); }));
  EXPECT_EQ(messenger()->currentText(), QStringLiteral("তালিকা আনা যায়নি।"));
  EXPECT_EQ(messenger()->currentDuration(), 2000);
  auto* retry = shownChild<QPushButton>(tab, QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(testsupport::waitRealTime([tab]() { return !tab->hasError() && tab->items.size() == 1; }));
  // A failed next page keeps the list and has-more, and tells with the snack.
  messenger()->hideCurrent();
  tab->list()->setOffset(100000);
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return messenger()->isShowing(); }));
  EXPECT_EQ(messenger()->currentText(), QStringLiteral("তালিকা আনা যায়নি।"));
  EXPECT_EQ(tab->items.size(), 1);
  EXPECT_TRUE(tab->hasMore());
  EXPECT_FALSE(tab->hasError());
  const int asked = calls;
  testsupport::processFor(200);
  EXPECT_EQ(calls, asked);  // no new request until the reader scrolls again
}

TEST_F(MyLinesTest, AFailedNextPageIsAskedAgainOnlyWhenTheReaderScrollsTowardsTheEnd) {
  // A list long enough to scroll: the first page fills several screens, every next page fails, and
  // slowly enough for the reader to reach the footer that shows while it is asked for.
  Json first = Json::array();
  for (int i = 1; i <= 20; ++i) first.push_back(entry(i, "ক", i));
  int nextAsked = 0;
  saved = [&](qint64 p, const QString&) {
    if (p == 0) return ListAnswer{first, true, 40};
    ++nextAsked;
    return ListAnswer{{}, false, {}, 1500, true};
  };
  open();
  LinesTab* tab = page->tab(0);
  ASSERT_TRUE(testsupport::waitRealTime([tab]() { return !tab->isLoading() && tab->items.size() == 20; }));
  ScrollList* list = tab->list();
  const auto bottom = [list]() { return list->contentHeight() - list->viewport()->height(); };
  ASSERT_GT(bottom(), 2 * list->viewport()->height());
  EXPECT_EQ(nextAsked, 0);  // the top of the list is far from its end
  // The reader scrolls to the end and on into the footer while the next page is asked for: one
  // request, refused, told once. The footer goes and pulls the offset back; that move asks nothing.
  const auto scrollToTheEnd = [&](int asked) {
    list->setOffset(bottom());
    ASSERT_TRUE(testsupport::waitRealTime([&]() { return nextAsked == asked && tab->isLoadingMore(); }));
    testsupport::settle();
    list->setOffset(bottom());
    ASSERT_TRUE(testsupport::waitRealTime([&]() { return !tab->isLoadingMore(); }));
    EXPECT_TRUE(testsupport::waitForReplies());
    testsupport::settleAndReap();
    EXPECT_TRUE(testsupport::waitForReplies());
    testsupport::settleAndReap();
  };
  scrollToTheEnd(1);
  EXPECT_EQ(nextAsked, 1);
  EXPECT_EQ(tab->items.size(), 20);
  EXPECT_TRUE(tab->hasMore());
  EXPECT_EQ(messenger()->shownCount(), 1);
  // A scroll back up asks nothing; the next scroll towards the end asks once more.
  list->setOffset(list->offset() - 400);
  testsupport::settleAndReap();
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(nextAsked, 1);
  scrollToTheEnd(2);
  EXPECT_EQ(nextAsked, 2);
  EXPECT_EQ(messenger()->shownCount(), 2);
}

TEST_F(MyLinesTest, AFirstPageTooShortToScrollAsksForTheNextByItselfOnce) {
  // No scroll can come from a list that does not fill its window: its other pages would be out of reach.
  QList<qint64> asked;
  saved = [&](qint64 p, const QString&) {
    asked << p;
    return p == 0 ? ListAnswer{Json::array({entry(1, "ক", 1)}), true, 2}
                  : ListAnswer{Json::array({entry(2, "খ", 2)}), false, 2};
  };
  open();
  LinesTab* tab = page->tab(0);
  ASSERT_TRUE(testsupport::waitRealTime([tab]() { return tab->items.size() == 2 && !tab->isLoadingMore(); }));
  testsupport::settle();
  EXPECT_EQ(asked.count(1), 1);  // page 1 once, by itself
  EXPECT_EQ(asked.first(), 0);
  EXPECT_FALSE(tab->hasMore());
}

TEST_F(MyLinesTest, ColourFilterSearchTextAndBookGroups) {
  highlights = [](qint64, const QString& s) {
    if (!s.isEmpty()) return ListAnswer{Json::array(), false, 0};
    return ListAnswer{
        Json::array({entry(1, "আ", 10, "yellow"), entry(2, "ব", 20, "blue"), entry(3, "আ", 10, "blue")}),
        false, 3};
  };
  open();
  page->selectTab(1);
  LinesTab* tab = page->tab(1);
  ASSERT_TRUE(settled(tab));
  QTest::mouseClick(shownChild(tab, QStringLiteral("colour_pink")), Qt::LeftButton);
  testsupport::settleAndReap();
  EXPECT_EQ(tab->colourFilter(), QStringLiteral("pink"));
  EXPECT_EQ(emptyShown(tab), QStringLiteral("গোলাপি রঙে কোনো হাইলাইট নেই"));
  EXPECT_EQ(shownChild<QLabel>(tab, QStringLiteral("linesTotal"))->text(), QStringLiteral("মোট ৩টি"));
  // The chosen disc again clears it; blue keeps two.
  QTest::mouseClick(shownChild(tab, QStringLiteral("colour_pink")), Qt::LeftButton);
  testsupport::settleAndReap();
  EXPECT_TRUE(tab->colourFilter().isEmpty());
  tab->setColourFilter(QStringLiteral("blue"));
  EXPECT_EQ(tab->_visible().size(), 2);
  // By book: A, B, A makes one group of A first with two lines.
  const QList<LinesTab::BookGroup> groups = LinesTab::_grouped(tab->items);
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].key, QStringLiteral("10"));
  EXPECT_EQ(groups[0].items.size(), 2);
  tab->setColourFilter(QString());
  tab->setByBook(true);
  testsupport::settleAndReap();
  QStringList counts;
  for (QLabel* l : tab->list()->content()->findChildren<QLabel*>(QStringLiteral("groupCount")))
    if (l->isVisibleTo(tab)) counts << l->property("fullText").toString();
  EXPECT_EQ(counts,
            (QStringList{QStringLiteral("অনন্যা দাস · ২টি লাইন"), QStringLiteral("অনন্যা দাস · ১টি লাইন")}));
  // A search's empty text wins over the colour's.
  tab->setColourFilter(QStringLiteral("pink"));
  typeSearch(tab, QStringLiteral("নেই"));
  Clock::advance(LinesTab::kSearchPauseMs);
  ASSERT_TRUE(testsupport::waitRealTime(
      [tab]() { return tab->search() == QStringLiteral("নেই") && !tab->isLoading(); }));
  testsupport::settleAndReap();
  EXPECT_EQ(emptyShown(tab), QStringLiteral("\"নেই\" পাওয়া যায়নি"));
}

TEST_F(MyLinesTest, APageLoadDuringAQuietRefreshNeitherDoublesNorDropsEntries) {
  int refreshes = 0;
  saved = [&refreshes](qint64 p, const QString&) {
    if (p == 0) {
      Json items = Json::array();
      for (int i = 1; i <= 20; ++i) items.push_back(entry(i, "ক", 1));
      return ListAnswer{items, true, 40, refreshes++ == 0 ? 0 : 300};
    }
    Json items = Json::array();
    for (int i = 21; i <= 40; ++i) items.push_back(entry(i, "ক", 1));
    return ListAnswer{items, false, 40};
  };
  open();
  LinesTab* tab = page->tab(0);
  ASSERT_TRUE(settled(tab));
  tab->_load(true, false);  // pull-to-refresh: the list stays on screen
  EXPECT_TRUE(tab->isResetting());
  tab->list()->setOffset(100000);  // the reader reaches the end meanwhile
  // The refresh reaches the service first (late on a loaded machine); its answer takes 300 ms more.
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return listBodies("saved_lines.php").size() >= 2; }));
  testsupport::processFor(100);
  EXPECT_EQ(listBodies("saved_lines.php").size(), 2);  // no page asked during the refresh
  ASSERT_TRUE(testsupport::waitRealTime([tab]() { return !tab->isResetting(); }));
  ASSERT_TRUE(testsupport::waitRealTime([tab]() { return tab->page() == 1 && !tab->isLoadingMore(); }));
  QStringList want;
  for (int i = 1; i <= 40; ++i) want << QString::number(i);
  EXPECT_EQ(ids(tab), want);
}

TEST_F(MyLinesTest, SpotlightAlternatesRedrawsOnDeleteAndGoesWithTheLastLine) {
  saved = [](qint64, const QString&) {
    return ListAnswer{Json::array({entry(1, "ক", 1), entry(2, "খ", 2)}), false, 2};
  };
  draws = {1, 1, 1, 0, 1};
  open();
  ASSERT_TRUE(settled(page->tab(0)));
  ASSERT_TRUE(page->spotlightCard());
  EXPECT_EQ(page->spotlightCard()->key(), QStringLiteral("0-2"));
  // Drawing 1 again repeats the shown line: it draws once more.
  QPushButton* another = qobject_cast<QPushButton*>(page->spotlightCard()->nextButton());
  ASSERT_TRUE(another);
  EXPECT_EQ(another->text(), QStringLiteral("আরেকটা"));
  testsupport::settle();
  ASSERT_TRUE(another->isVisible());
  QTest::mouseClick(another, Qt::LeftButton);
  EXPECT_EQ(asText(json::at(*page->spotlight(), "_k")), QStringLiteral("0-1"));
  for (int i = 0; i < 4; ++i) {
    const QString before = asText(json::at(*page->spotlight(), "_k"));
    page->_nextSpot();
    EXPECT_NE(asText(json::at(*page->spotlight(), "_k")), before);
  }
  EXPECT_EQ(page->spotlightCard()->attribution(),
            QStringLiteral("— অনন্যা দাস, ") + asText(json::at(*page->spotlight(), "story_title")));
  auto* said = page->spotlightCard()->findChild<LineText*>(QStringLiteral("spotlightText"));
  ASSERT_TRUE(said);
  EXPECT_EQ(said->text(),
            QStringLiteral("“") + asText(json::at(*page->spotlight(), "text")) + QStringLiteral("”"));
  // Deleting the shown line draws another; then one line: no "আরেকটা"; the last one takes the card.
  const QString shown = asText(json::at(*page->spotlight(), "_k"));
  page->_onRemoved(0, shown.mid(2));
  ASSERT_TRUE(page->spotlight());
  EXPECT_NE(asText(json::at(*page->spotlight(), "_k")), shown);
  EXPECT_FALSE(page->spotlightCard()->nextButton());
  page->_nextSpot();  // one entry: nothing happens
  EXPECT_EQ(page->pool().size(), 1);
  page->_onRemoved(0, asText(json::at(*page->spotlight(), "_k")).mid(2));
  EXPECT_FALSE(page->spotlight());
  EXPECT_FALSE(page->spotlightCard());
}

TEST_F(MyLinesTest, AHighlightWithoutColourIsYellowAndTheFadeMovesWithTime) {
  highlights = [](qint64, const QString&) {
    return ListAnswer{Json::array({entry(7, "ক", 1), entry(8, "খ", 2, "purple")}), false, 2};
  };
  open();
  ASSERT_TRUE(settled(page->tab(1)));
  ASSERT_TRUE(page->spotlightCard());
  EXPECT_EQ(page->spotlightCard()->key(), QStringLiteral("1-7"));
  EXPECT_EQ(page->spotlightCard()->lineColour(), argb(0xFFFFD84D));
  testsupport::settleAndReap();
  AnimDriver::setAnimationsDisabled(false);
  page->_nextSpot();
  LineSpotlight* card = page->spotlightCard();
  ASSERT_TRUE(card->isFading());
  Clock::advance(90);
  testsupport::settle(3);
  const QImage early = card->grab().toImage();
  const double at1 = card->fadeProgress();
  Clock::advance(180);
  testsupport::settle(3);
  const QImage later = card->grab().toImage();
  EXPECT_GT(card->fadeProgress(), at1);
  EXPECT_GT(testsupport::pixelsApart(early, later, 12), 50);
  Clock::advance(LineSpotlight::kFadeMs);
  testsupport::settle(3);
  EXPECT_FALSE(card->isFading());
  EXPECT_EQ(card->lineColour(), argb(0xFFC08BFF));
  AnimDriver::setAnimationsDisabled(true);
}

TEST_F(MyLinesTest, ClosingMidLoadAndMidDeleteTouchesNothing) {
  saved = [](qint64, const QString&) { return ListAnswer{Json::array({entry(1, "ক", 1)}), false, 1, 300}; };
  open();
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return fake.requests().size() >= 2; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);

  saved = [](qint64, const QString&) { return ListAnswer{Json::array({entry(1, "ক", 1)}), false, 1}; };
  deleteDelay = 300;
  open();
  ASSERT_TRUE(settled(page->tab(0)));
  page->tab(0)->_delete(page->tab(0)->items.first());
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return app->overlays()->topContent() != nullptr; }));
  QTest::mouseClick(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("confirmButton")),
                    Qt::LeftButton);
  ASSERT_TRUE(testsupport::waitRealTime([this]() {
    for (const FakeRequest& r : fake.requests())
      if (asText(json::at(r.jsonBody(), "action")) == QLatin1String("delete")) return true;
    return false;
  }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
}

// The demo reader's page from the sample service, narrow and wide, dark and light.
TEST(MyLinesSample, TheDemoReadersLinesRendered) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {420, 1100}) {
      VellumoApp app;
      app.resize(width, 900);
      app.show();
      auto* page = new MyLinesScreen;
      app.navigator()->replaceAll(page, Navigator::Transition::None);
      ASSERT_TRUE(testsupport::waitRealTime(
          [page]() { return !page->tab(0)->isLoading() && !page->tab(1)->isLoading(); }, 10'000));
      testsupport::settleAndReap();
      EXPECT_GT(page->count(0), 40);
      EXPECT_EQ(page->count(1), 18);
      ASSERT_TRUE(page->spotlightCard());
      const QString name = QStringLiteral("my_lines_%1_%2")
                               .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                               .arg(width);
      testsupport::renderToPng(&app, name);
      page->selectTab(1);
      page->tab(1)->setColourFilter(QStringLiteral("green"));
      testsupport::settleAndReap();
      testsupport::renderToPng(&app, name + QStringLiteral("_highlights"));
      // The chosen segment carries the accent gradient; the spotlight card its plum.
      const QImage img = app.grab().toImage();
      LinesTabSwitch* sw = page->tabSwitch();
      const QPoint inChosen = sw->mapTo(&app, sw->segmentRect(1).topLeft().toPoint() + QPoint(6, 24));
      const QColor g = QColor::fromRgb(img.pixel(inChosen));
      EXPECT_GT(g.saturation(), 80) << g.name().toStdString();
      EXPECT_EQ(page->tab(1)->_visible().size(), 3);
    }
  }
  ThemeNotifier::isDarkMode.set(false);
  sessionToken.reset();
  sessionUser.reset();
}

TEST_F(MyLinesTest, TheBackChevronShowsOnlyWhereItCanGoBack) {
  // Opened from the rail the page is the stack's only page: no chevron that does nothing.
  QPointer<MyLinesScreen> alone = new MyLinesScreen;
  app->navigator()->replaceAll(alone, Navigator::Transition::None);
  testsupport::settle();
  auto* back = alone->findChild<QWidget*>(QStringLiteral("backButton"));
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->isVisible());
  // Pushed over another page it shows and goes back.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  open();
  testsupport::settle();
  back = page->findChild<QWidget*>(QStringLiteral("backButton"));
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->isVisible());
  QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
  EXPECT_TRUE(
      testsupport::waitRealTime([this]() { return !page || app->navigator()->top() != page.data(); }));
}

}  // namespace mylinestest
