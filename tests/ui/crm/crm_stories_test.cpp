// The story analysis page, the stories tab and the categories tab: requests, drops and their
// colours, panels by presence, the ring's text, the title fallback; sorts that reload, searches and
// more-taps that do not, badges and medals; modes that reload, measures and the empty switch that
// only redraw, the podium; closing mid-load; renders of the three views in both looks.
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/navigator.h"
#include "fake_service/fake_service.h"
#include "screens/crm/crm_parts.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_screen.h"
#include "screens/crm/crm_stories.h"
#include "screens/crm/crm_story_detail_screen.h"
#include "screens/crm/crm_v2_widgets.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/columns.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/gold_page.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using crm::CrmCategoriesPlus;
using crm::CrmStoriesPlus;
using crmtest::crmWait;

// Clicks at half height and at most 12 pixels from the left edge; a widget 10 wide is hit at x =
// 5. A null widget fails the assertion, but that returns from this helper alone, so the calling
// test runs on.
void stTap(QWidget* w) {
  ASSERT_TRUE(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(12, w->width() / 2), w->height() / 2));
}

// The chips of a row share one object name, so the label picks the right one. No match gives null,
// which stTap then reports as a failure.
crm_lux::LuxChip* stChip(QWidget* root, const char* name, const QString& label) {
  for (auto* c : root->findChildren<crm_lux::LuxChip*>(QLatin1String(name)))
    if (c->label() == label) return c;
  return nullptr;
}

// An empty string stands for "no such button", which lets a test check with one comparison that
// the button has gone.
QString stMore(QWidget* root) {
  auto* b = root->findChild<crm::CrmMoreButton*>();
  return b ? b->text() : QString();
}

class CrmStoriesTest : public crmtest::CrmUiTest {
 protected:
  // Sets what the service answers at the CRM address. Tests that open several pages in turn call
  // it again before each page, as the load starts from the page itself.
  void reply(const QString& body) {
    fake.on(QStringLiteral("crm_v2.php"), FakeResponse::json(body.toUtf8()));
  }
  // The index counts from 0 over the whole test, so body(1) is the second request. Wait for that
  // request first: at() must not be given an index past the end.
  QString body(int i) const {
    return QString::fromUtf8(fake.requestsTo(QStringLiteral("crm_v2.php")).at(i).body);
  }
  // Puts the page on the navigator as its sole entry. The title passed here is the one shown when
  // the reply carries no story_title.
  CrmStoryDetailScreen* openStory(qint64 id, const QString& title = QStringLiteral("খোলার নাম")) {
    auto* page =
        new CrmStoryDetailScreen(id, QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"), title);
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    QCoreApplication::processEvents();
    return page;
  }
  // Wraps the tab in a LuxPage, as the navigator takes pages, but hands back the tab itself so
  // that tests can reach its loader and state.
  template <typename Tab>
  Tab* openTab() {
    auto* tab = new Tab(QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"));
    app->navigator()->replaceAll(new crm_lux::LuxPage(QStringLiteral("পাঠক CRM"), tab),
                                 Navigator::Transition::None);
    QCoreApplication::processEvents();
    return tab;
  }
  // The count n is the running total of requests in the test, not those of this loader: the second
  // page opened in a test waits for 2. The answers come first, then the loader must have content
  // and no longer be loading.
  bool contentAfter(crm::_V2Loader* loader, int n) {
    return answered(n) &&
           crmWait([&]() { return loader->content() != nullptr && !loader->state()._loading; });
  }
};

// ---- the story page ----

TEST_F(CrmStoriesTest, StoryPageAsksForItsStoryAndDrawsDropsByPart) {
  // The five parts cover a large drop, a slight one, a fall to nought and a rise from nought. The
  // readers list is left out on purpose, for the empty text checked at the end.
  reply(QStringLiteral(R"({"success":true,"from":"2026-11-01","to":"2026-11-30",
      "story":{"story_title":"নিশিডাক","author_name":"রুমানা","story_type":"উপন্যাস","pricing_type":"পেইড"},
      "totals":{"completion_rate":45.6,"clicks":10,"readers":7},
      "cart":{"adds":3,"add_users":2,"removes":1,"in_cart_now":1,"sold":2,"view_to_buy":0},
      "parts":[{"episode_title":"এক","readers":100,"secs":60,"avg_pct":80,"completion_rate":70},
               {"episode_title":"দুই","readers":60},{"episode_title":"তিন","readers":58},
               {"episode_title":"চার","readers":0},{"episode_title":"পাঁচ","readers":5}],
      "trend":[{"key":"2026-11-01","readers":3,"seconds":100}]})"));
  CrmStoryDetailScreen* page = openStory(42);
  ASSERT_TRUE(contentAfter(page->loader(), 1));
  // The body is compared as text, so the order of the keys counts too. The token is the one the
  // fixture puts in the session.
  EXPECT_EQ(body(0),
            R"({"token":"t-crm","action":"story","from":"2026-11-01","to":"2026-11-30","story_id":42})");
  EXPECT_EQ(page->findChild<crm_lux::LuxGoldText*>(QStringLiteral("crmStoryTitle"))->text(),
            QStringLiteral("নিশিডাক"));
  EXPECT_EQ(page->findChild<CommText*>(QStringLiteral("crmStoryByline"))->text(),
            QStringLiteral("রুমানা · উপন্যাস · পেইড"));
  EXPECT_EQ(page->findChild<CommText*>(QStringLiteral("crmStoryDates"))->text(),
            QStringLiteral("১ নভেম্বর ২০২৬ — ৩০ নভেম্বর ২০২৬"));
  // The text drops the fraction, 45.6 becoming 45, while the ring itself keeps the exact value.
  EXPECT_EQ(page->findChild<CommText*>(QStringLiteral("crmStoryRingText"))->text(), QStringLiteral("৪৫%"));
  EXPECT_NEAR(page->findChild<crm_lux::LuxRing*>(QStringLiteral("crmStoryRing"))->shownValue(), 45.6, 1e-9);

  // Bar lengths are shares of the 100 readers of the first part, which is also the largest here,
  // but drops compare neighbours. From 60 to 58 the bar is 0.58 and the drop 2 / 60, shown as 3%.
  // The drops of 40% and 100% are red, the one of 3% is not.
  struct Part {
    double fraction;
    bool red;
    // A part with a drop ends in the drop; the first part, and one that follows a part without
    // readers, end in the completion rate instead. A missing rate reads 0%.
    const char* tail;  // the end of the subtitle
  } want[] = {{1, false, "শেষ ৭০%"},
              {0.6, true, " · আগের অংশ থেকে ৪০% কম"},
              {0.58, false, " · আগের অংশ থেকে ৩% কম"},
              {0, true, " · আগের অংশ থেকে ১০০% কম"},
              {0.05, false, "শেষ ০%"}};
  const auto bars = page->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmStoryPart"));
  ASSERT_EQ(bars.size(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(bars[i]->fraction(), want[i].fraction);
    EXPECT_EQ(bars[i]->property("crmRed").toBool(), want[i].red);
    EXPECT_TRUE(bars[i]->property("crmSubtitle").toString().endsWith(QString::fromUtf8(want[i].tail)))
        << bars[i]->property("crmSubtitle").toString().toStdString();
  }
  // With no readers in the earlier part there is nothing to divide by, so the drop is 0.
  EXPECT_EQ(crm::crmPartDrop(0, 5), 0);
  // A gain comes out as a negative drop: (10 - 12) / 10 is -20%.
  EXPECT_EQ(crm::crmPartDrop(10, 12), -20);

  // The reply holds a view_to_buy of 0, and a figure that is present gets its badge even at
  // nought. The next test covers the reply without one.
  QStringList badges;
  for (auto* b : page->findChildren<crm_lux::LuxBadge*>(QStringLiteral("crmStoryCartBadge")))
    badges << b->text();
  EXPECT_EQ(badges, (QStringList{"কার্টে রাখা ৩ বার (২ জন)", "সরানো ১ বার", "এখনো কার্টে ১ জনের", "বিক্রি ২টি",
                                 "দেখা থেকে কেনা ০.০%"}));
  auto* chart = page->findChild<crm_lux::LuxColumns*>(QStringLiteral("crmStoryChart"));
  ASSERT_TRUE(chart);
  EXPECT_TRUE(chart->noteText().isEmpty() || chart->columnCount() == 1);
  EXPECT_EQ(chart->columnCount(), 1);
  // The search starts at the readers panel so that an empty text elsewhere on the page cannot
  // satisfy it. The panel is there even though the reply names no readers.
  auto* empty = page->findChild<QWidget*>(QStringLiteral("crmStoryReaders"))->findChild<crm_lux::LuxEmpty*>();
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text(), QStringLiteral("এই সময়ে কেউ পড়েননি"));
}

TEST_F(CrmStoriesTest, StoryPanelsByPresenceAndTheTitleFallback) {
  // The second case has data that is still not enough: a free story hides the cart despite 4 sold,
  // one part gives no parts panel and an empty trend no days. Its rate of 120 is shown unclamped.
  // In the third, a paid story shows the cart with no cart object in the reply, two parts and two
  // days are enough, and the rate arrives as a string.
  struct Case {
    const char* reply;
    const char* title;
    const char* ring;
    bool cart;
    bool parts;
    bool days;
  } cases[] = {
      {R"({"success":true})", "খোলার নাম", "০%", false, false, false},
      {R"({"success":true,"story":{"pricing_type":"ফ্রি"},"totals":{"completion_rate":120},
          "cart":{"sold":4},"parts":[{"readers":3}],"trend":[]})",
       "খোলার নাম", "১২০%", false, false, false},
      {R"({"success":true,"story":{"story_title":"ধূসর ফাইল","pricing_type":"পেইড"},"totals":{"completion_rate":"42.7"},
          "parts":[{"readers":3},{"readers":3}],"trend":[{"key":"a"},{"key":"b"}]})",
       "ধূসর ফাইল", "৪২%", true, true, true},
  };
  // Counts on across the cases, because the fake service keeps its tally for the whole test; each
  // new page adds one request.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    reply(QString::fromUtf8(c.reply));
    CrmStoryDetailScreen* page = openStory(7);
    ASSERT_TRUE(contentAfter(page->loader(), ++n));
    EXPECT_EQ(page->findChild<crm_lux::LuxGoldText*>(QStringLiteral("crmStoryTitle"))->text(),
              QString::fromUtf8(c.title));
    EXPECT_EQ(page->findChild<CommText*>(QStringLiteral("crmStoryRingText"))->text(),
              QString::fromUtf8(c.ring));
    EXPECT_EQ(bool(page->findChild<QWidget*>(QStringLiteral("crmStoryCart"))), c.cart);
    EXPECT_EQ(bool(page->findChild<QWidget*>(QStringLiteral("crmStoryParts"))), c.parts);
    EXPECT_EQ(bool(page->findChild<QWidget*>(QStringLiteral("crmStoryDays"))), c.days);
    // Without a view-to-buy figure there is no fifth badge.
    if (c.cart) {
      EXPECT_EQ(page->findChildren<crm_lux::LuxBadge*>(QStringLiteral("crmStoryCartBadge")).size(), 4);
    }
  }
  EXPECT_EQ(crm::crmOneDecimal(2.456), QStringLiteral("২.৫"));
  // 5.25 is exact in binary, so this is a true tie: it must round up to 5.3, where rounding half
  // to even would give 5.2.
  EXPECT_EQ(crm::crmOneDecimal(5.25), QStringLiteral("৫.৩"));
  EXPECT_EQ(crm::crmOneDecimal(0), QStringLiteral("০.০"));
}

TEST_F(CrmStoriesTest, OpenersIgnoreIdsOfNoughtAndReadersOpenTheirProfile) {
  auto* holder = new Page;
  app->navigator()->replaceAll(holder, Navigator::Transition::None);
  // Ids of nought and below must push no page: the depth stays at 1, which is the holder alone.
  crm::_openStory(holder, 0, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("t"));
  crm::_openStory(holder, -3, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("t"));
  EXPECT_EQ(app->navigator()->depth(), 1);
  // Two readers, one with id 0: both get a row, but the first has no profile to open.
  reply(QStringLiteral(
      R"({"success":true,"readers":[{"id":0,"name":"শূন্য"},{"id":9,"name":"নয়","email":"n@x","progress":40,"secs":90}]})"));
  crm::_openStory(holder, 5, QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"), QStringLiteral("t"));
  auto* page = dynamic_cast<CrmStoryDetailScreen*>(app->navigator()->top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->storyId(), 5);
  ASSERT_TRUE(contentAfter(page->loader(), 1));
  const auto rows = page->findChildren<crm_lux::LuxTapWidget*>(QStringLiteral("crmStoryReader"));
  ASSERT_EQ(rows.size(), 2);
  stTap(rows[0]);
  // The tap on the reader with id 0 must leave the story page on top.
  EXPECT_EQ(app->navigator()->top(), page);
  stTap(rows[1]);
  auto* profile = dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top());
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->userId(), 9);
  // The profile takes over the period of the story page it was opened from.
  EXPECT_EQ(profile->from(), QStringLiteral("2026-11-01"));
}

TEST_F(CrmStoriesTest, ClosingTheStoryPageMidLoad) {
  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  // The delay holds the reply back long enough for the page to be popped while its request is
  // still open.
  slow.delayMs = 400;
  fake.on(QStringLiteral("crm_v2.php"), slow);
  // A page underneath is needed so that there is something to go back to; the depth of 1 at the
  // end is this page.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  // The guarded pointer turns null when the page is deleted, which is how the test learns that
  // popping really destroyed it.
  QPointer<CrmStoryDetailScreen> page = new CrmStoryDetailScreen(
      3, QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"), QStringLiteral("t"));
  app->navigator()->open(page, Navigator::Transition::None);
  // The request must have reached the service before the pop, or nothing would be under way and
  // the test would prove nothing.
  ASSERT_TRUE(crmWait([&]() { return requests() == 1; }));
  ASSERT_TRUE(app->navigator()->pop());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // With the page gone, the late reply is now let in: it must find no loader to write to and must
  // not disturb the navigator.
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(app->navigator()->depth(), 1);
}

// ---- the stories tab ----

QString stStories(int n) {
  // Row i has id i + 1 and author number i % 3, so id 7 is by author 0. The paid flag alternates
  // between the number 1 and true, so both forms pass through the tab.
  QStringList rows;
  for (int i = 0; i < n; ++i)
    rows << QStringLiteral(R"({"id":%1,"story_title":"গল্প %1","author_name":"লেখক %2","paid":%3,"sales":4})")
                .arg(i + 1)
                .arg(i % 3)
                .arg(i % 2 ? "true" : "1");
  return rows.join(',');
}

TEST_F(CrmStoriesTest, SortsReloadSearchAndMoreOnlyRedraw) {
  // 75 stories make two full steps of 30 and a rest of 15. The total of 99 differs from the list's
  // length on purpose, to show which of the two the headline uses.
  reply(QStringLiteral(R"({"success":true,"total":99,"min_started":5,"stories":[%1]})").arg(stStories(75)));
  auto* tab = openTab<CrmStoriesPlus>();
  ASSERT_TRUE(contentAfter(tab->loader(), 1));
  EXPECT_EQ(body(0),
            R"({"token":"t-crm","action":"stories","from":"2026-11-01","to":"2026-11-30","sort":"readers"})");
  // Cards taken down by a redraw wait for their deletion hidden.
  const auto cards = [&]() {
    QCoreApplication::processEvents();  // new cards show on the next turn of the event loop
    QList<crm_lux::LuxPanel*> out;
    for (auto* c : tab->findChildren<crm_lux::LuxPanel*>(QStringLiteral("crmStoryCard")))
      if (c->isVisibleTo(tab)) out << c;
    return out;
  };
  EXPECT_EQ(cards().size(), 30);
  // The button counts what is still held back: 75 - 30 = 45, then 75 - 60 = 15, and with all 75
  // shown it is gone.
  EXPECT_EQ(stMore(tab), QStringLiteral("আরও দেখুন (৪৫টি)"));
  stTap(tab->findChild<crm::CrmMoreButton*>());
  EXPECT_EQ(cards().size(), 60);
  EXPECT_EQ(stMore(tab), QStringLiteral("আরও দেখুন (১৫টি)"));
  stTap(tab->findChild<crm::CrmMoreButton*>());
  EXPECT_EQ(cards().size(), 75);
  EXPECT_EQ(stMore(tab), QString());

  // The search runs over title, a space and author; case and outer blanks ignored.
  auto* field = tab->findChild<crm_lux::LuxSearch*>(QStringLiteral("crmStoriesSearch"))->field();
  field->setFocus();
  // The query runs from the end of the title into the author. Ids ending in 7 are 7, 17, 27 and so
  // on up to 67, and of these 7, 37 and 67 have author 0. Two of them lie beyond the first 30, so
  // the search covers the whole list and not just the cards on show.
  field->insert(QStringLiteral(" 7 লেখক 0 "));
  QList<qint64> ids;
  for (auto* c : cards()) ids << c->property("crmStoryId").toLongLong();
  EXPECT_EQ(ids, (QList<qint64>{7, 37, 67}));
  // The headline keeps the service's total while the search narrows the cards to three.
  EXPECT_EQ(tab->findChild<CommText*>(QStringLiteral("crmStoriesTotal"))->text(),
            QStringLiteral("৯৯টি গল্পে এই সময়ে কার্যক্রম আছে"));
  // A redraw must leave the field in place; rebuilding it would take the focus away in the middle
  // of typing.
  EXPECT_TRUE(field->hasFocus());
  // All 75 cards were on show before the search, yet clearing it gives 30: a change of query
  // starts the count over.
  field->clear();
  EXPECT_EQ(cards().size(), 30);
  stTap(tab->findChild<crm::CrmMoreButton*>());
  EXPECT_EQ(cards().size(), 60);
  // Replies are drained before counting, so a request set off by the searching or the more-taps
  // would show up here as a second one.
  testsupport::waitForReplies();
  EXPECT_EQ(requests(), 1);

  // A sort change reloads with the query kept and 30 cards.
  field->insert(QStringLiteral("গল্প"));
  stTap(stChip(tab, "crmStoriesSortChip", QStringLiteral("সবচেয়ে বেশি শেষ")));
  ASSERT_TRUE(contentAfter(tab->loader(), 2));
  // Deletes the widgets of the view before the reload, so that the lookups by name below find the
  // new ones.
  testsupport::settleAndReap();
  EXPECT_EQ(
      body(1),
      R"({"token":"t-crm","action":"stories","from":"2026-11-01","to":"2026-11-30","sort":"completion"})");
  EXPECT_EQ(tab->state()._query, QStringLiteral("গল্প"));
  EXPECT_EQ(tab->state()._shown, 30);
  // The query is part of all 75 titles, so it is the step of 30 that limits the cards here, not
  // the search.
  EXPECT_EQ(cards().size(), 30);
  EXPECT_EQ(tab->findChild<crm_lux::LuxSearch*>(QStringLiteral("crmStoriesSearch"))->field()->text(),
            QStringLiteral("গল্প"));
}

TEST_F(CrmStoriesTest, NotesBySortAndClickTracking) {
  // A null note means that the note widget must be absent. The last two cases tap the same sort
  // and differ just in the tracking date: null brings the note, a date removes it.
  struct Case {
    const char* sort;
    const char* extra;
    const char* note;
  } cases[] = {
      {"সবচেয়ে বেশি পাঠক", "", nullptr},
      {"সবচেয়ে বেশি শেষ", "", "অন্তত ৫ জন প্রকৃত পড়া শুরু করেছেন এমন গল্প আগে — দু-একজনের পড়ায় হার বিভ্রান্তিকর হয়।"},
      {"সবচেয়ে বেশি ছেড়ে দেওয়া", "",
       "অন্তত ৫ জন প্রকৃত পড়া শুরু করেছেন এমন গল্প আগে — দু-একজনের পড়ায় হার বিভ্রান্তিকর হয়।"},
      {"দ্রুত উঠছে", "", "আগের সমান সময়ের তুলনায় যে গল্পের পাঠক সবচেয়ে বেশি বেড়েছে — এগুলো হোম পেজে সামনে আনুন।"},
      {"সবচেয়ে বেশি ক্লিক", R"(,"click_tracking_since":null)", "ক্লিক গোনা শুরু হবে নতুন অ্যাপ সংস্করণ থেকে।"},
      {"সবচেয়ে বেশি ক্লিক", R"(,"click_tracking_since":"2026-01-01")", nullptr},
  };
  // The first case makes one request, the other five two each, one on opening and one for the
  // sort, so n ends at 11.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort);
    // The threshold comes as the string "5" and must still read as a number in the note.
    reply(QStringLiteral(R"({"success":true,"min_started":"5"%1})").arg(QString::fromUtf8(c.extra)));
    auto* tab = openTab<CrmStoriesPlus>();
    ASSERT_TRUE(contentAfter(tab->loader(), ++n));
    // Readers is the sort the tab opens with, so that case is checked without a tap and without a
    // second load.
    if (QString::fromUtf8(c.sort) != QStringLiteral("সবচেয়ে বেশি পাঠক")) {
      stTap(stChip(tab, "crmStoriesSortChip", QString::fromUtf8(c.sort)));
      ASSERT_TRUE(contentAfter(tab->loader(), ++n));
      // The note of the earlier sort may still await deletion; reaping it keeps findChild from
      // returning the wrong one.
      testsupport::settleAndReap();
    }
    auto* note = tab->findChild<crm_lux::LuxNote*>(QStringLiteral("crmStoriesNote"));
    ASSERT_EQ(bool(note), c.note != nullptr);
    if (note) {
      EXPECT_EQ(note->text(), QString::fromUtf8(c.note));
    }
    auto* empty = tab->findChild<crm_lux::LuxEmpty*>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), QStringLiteral("কিছু পাওয়া যায়নি"));
  }
}

TEST_F(CrmStoriesTest, CardBadgesFiguresAndMedals) {
  // The momentum values cover a rise, a fall and one too small to show. The last two stories test
  // the hit mark: true wins over a momentum of -30, but the string "true" does not count, so that
  // card shows its momentum, itself sent as a string.
  reply(QStringLiteral(R"({"success":true,"stories":[
      {"id":1,"story_title":"এক","author_name":"ক","story_type":"উপন্যাস","paid":true,"momentum":12,"cart_adds":3,"cart_removes":1,"sales":2},
      {"id":2,"story_title":"দুই","author_name":"খ","momentum":-7,"sales":9},
      {"id":3,"story_title":"তিন","author_name":"গ","momentum":0.4},
      {"id":4,"story_title":"চার","author_name":"ঘ","is_new_hit":true,"momentum":-30},
      {"id":5,"story_title":"পাঁচ","author_name":"ঙ","is_new_hit":"true","momentum":"12"}]})"));
  auto* tab = openTab<CrmStoriesPlus>();
  ASSERT_TRUE(contentAfter(tab->loader(), 1));
  const auto cards = tab->findChildren<crm_lux::LuxPanel*>(QStringLiteral("crmStoryCard"));
  ASSERT_EQ(cards.size(), 5);
  // Built with true to match the dark look the fixture sets, so the gold compared below is that of
  // the cards.
  const crm_lux::Lux lux(true);
  // A missing story type leaves its place in the byline blank between the dots, and a missing paid
  // flag reads as free. The second story has no cart badges although it has 9 sales, as it is not
  // paid.
  struct Want {
    const char* badge;
    const char* byline;
    int cartBadges;
  } want[] = {{"▲ ১২%", "ক · উপন্যাস · পেইড", 3},
              {"▼ ৭%", "খ ·  · ফ্রি", 0},
              {nullptr, "গ ·  · ফ্রি", 0},
              {"নতুন হিট", "ঘ ·  · ফ্রি", 0},
              {"▲ ১২%", "ঙ ·  · ফ্রি", 0}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto* badge = cards[i]->findChild<crm_lux::LuxBadge*>(QStringLiteral("crmStoryMomentum"));
    ASSERT_EQ(bool(badge), want[i].badge != nullptr);
    if (badge) {
      EXPECT_EQ(badge->text(), QString::fromUtf8(want[i].badge));
    }
    EXPECT_EQ(cards[i]->findChild<CommText*>(QStringLiteral("crmStoryCardByline"))->text(),
              QString::fromUtf8(want[i].byline));
    EXPECT_EQ(cards[i]->findChildren<crm_lux::LuxBadge*>(QStringLiteral("crmStoryCartBadge")).size(),
              want[i].cartBadges);
    // Medals for the first three, gold after; only the first glows.
    EXPECT_EQ(cards[i]->color(), i < 3 ? CrmStoriesPlus::medal(i) : lux.gold());
    EXPECT_EQ(cards[i]->glow(), i == 0);
  }
  // Missing counts read nought.
  QStringList figures;
  // The third story has none of these fields. The figures are compared in order, so a figure moved
  // on the card shows up as well as a wrong format: counts, times and percentages each have their
  // own nought.
  for (QWidget* f : cards[2]->findChildren<QWidget*>(QStringLiteral("crmStoryFigure")))
    figures << f->property("crmValue").toString();
  EXPECT_EQ(figures, (QStringList{"০", "০", "০ সে", "০ সে", "০", "০", "০%", "০%"}));
  EXPECT_EQ(cards[2]->findChild<CommText*>(QStringLiteral("crmStoryCardProgressLine"))->text(),
            QStringLiteral("পাঠকেরা গড়ে ০% পর্যন্ত পড়েছেন · আগের সময়ে ০ পাঠক"));
  // A card opens the story's analysis with its title.
  stTap(cards[1]);
  auto* page = dynamic_cast<CrmStoryDetailScreen*>(app->navigator()->top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->storyId(), 2);
  EXPECT_EQ(page->title(), QStringLiteral("দুই"));
}

// ---- the categories tab ----

QString stCategories() {
  // Seconds fall from 1000 to 400 over the first seven rows while the completion rate climbs from
  // 0 to 70, so ranking by time and by rate give opposite orders.
  QStringList rows;
  for (int i = 0; i < 12; ++i) {
    // Row 7 keeps its 12 readers but has no seconds: it still counts as read, unlike the last four
    // rows, which have neither.
    const bool read = i < 8;
    rows << QStringLiteral(
                R"({"name":"ক্যাটাগরি %1","icon":"heart","secs":%2,"readers":%3,"avg_secs_per_reader":%4,
        "completion_rate":%5,"share":%6,"opens":3,"active_stories":1,"stories":2,"avg_readers_per_story":2.456})")
                .arg(i + 1)
                .arg(read ? (i == 7 ? 0 : 1000 - i * 100) : 0)
                .arg(read ? 5 + i : 0)
                .arg(100 + i * 10)
                .arg(read ? 10 * i : 0)
                .arg(i);
  }
  return rows.join(',');
}

TEST_F(CrmStoriesTest, CategoriesModeReloadsMeasureAndEmptySwitchOnlyRedraw) {
  reply(
      QStringLiteral(
          R"({"success":true,"categories":[%1],"types":[{"name":"উপন্যাস","secs":400,"share":60},{"name":"কবিতা","secs":100}]})")
          .arg(stCategories()));
  auto* tab = openTab<CrmCategoriesPlus>();
  ASSERT_TRUE(contentAfter(tab->loader(), 1));
  EXPECT_EQ(body(0),
            R"({"token":"t-crm","action":"categories","from":"2026-11-01","to":"2026-11-30","mode":"all"})");
  // The rows are looked up under the loader's content, fetched afresh on each call, so rows of a
  // view already taken down are not counted.
  const auto names = [&]() {
    QStringList out;
    for (auto* b : tab->loader()->content()->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmCategoryRow")))
      out << b->property("crmName").toString();
    return out;
  };
  // Eight with reading, by time (the one with readers and no time last); four hidden.
  EXPECT_EQ(names().size(), 8);
  EXPECT_EQ(names().first(), QStringLiteral("ক্যাটাগরি 1"));
  EXPECT_EQ(names().last(), QStringLiteral("ক্যাটাগরি 8"));
  EXPECT_EQ(stMore(tab), QStringLiteral("যেগুলোতে পড়া নেই সেগুলোও দেখান (৪টি)"));
  auto* first = tab->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmCategoryRow")).first();
  // The first row traced: 100 seconds per reader read as 1 minute 40 seconds, 2.456 readers per
  // story round to 2.5, and 1 of its 2 stories was read.
  EXPECT_EQ(first->property("crmSubtitle").toString(),
            QStringLiteral("ভাগ ০% · ৫ পাঠক · ৩ বার খোলা · ১/২ গল্প পড়া হয়েছে · গল্পপ্রতি ২.৫ পাঠক · পাঠকপ্রতি ১ "
                           "মি ৪০ সে · শেষ ০%"));
  stTap(tab->loader()->content()->findChild<crm::CrmMoreButton*>());
  EXPECT_EQ(names().size(), 12);
  EXPECT_EQ(stMore(tab->loader()->content()), QStringLiteral("যেগুলোতে পড়া নেই সেগুলো লুকান"));
  stTap(tab->loader()->content()->findChild<crm::CrmMoreButton*>());
  EXPECT_EQ(names().size(), 8);

  // Completion ranks by rate, in violet; the longest bar is the highest rate.
  stTap(stChip(tab->loader()->content(), "crmCategoriesMeasureChip", QStringLiteral("শেষের হার")));
  // Category 8 comes last by time, having none, but leads here with 70%, and its bar is 70 / 70 =
  // 1. The bars are fetched again, as the change of measure redraws them.
  auto bars = tab->loader()->content()->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmCategoryRow"));
  EXPECT_EQ(bars.first()->property("crmName").toString(), QStringLiteral("ক্যাটাগরি 8"));
  EXPECT_DOUBLE_EQ(bars.first()->fraction(), 1.0);
  EXPECT_EQ(bars.last()->property("crmName").toString(), QStringLiteral("ক্যাটাগরি 1"));
  // The podium follows: second, first, third.
  QStringList podium;
  for (QWidget* p : tab->loader()->content()->findChildren<QWidget*>(QStringLiteral("crmPodiumPlace")))
    podium << p->property("crmName").toString();
  // The rates are 60, 70 and 50, so the middle place holds the winner.
  EXPECT_EQ(podium, (QStringList{"ক্যাটাগরি 7", "ক্যাটাগরি 8", "ক্যাটাগরি 6"}));
  // The kinds ignore the measure.
  QStringList kinds;
  for (auto* b : tab->loader()->content()->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmKindRow")))
    kinds << QString::number(b->fraction());
  // The kinds are still measured by seconds, 400 / 400 and 100 / 400, though the rows above now go
  // by completion rate.
  EXPECT_EQ(kinds, (QStringList{"1", "0.25"}));
  testsupport::waitForReplies();
  EXPECT_EQ(requests(), 1);

  stTap(stChip(tab->loader()->content(), "crmCategoriesModeChip", QStringLiteral("শুধু প্রধান ক্যাটাগরি")));
  ASSERT_TRUE(contentAfter(tab->loader(), 2));
  testsupport::settleAndReap();
  EXPECT_EQ(
      body(1),
      R"({"token":"t-crm","action":"categories","from":"2026-11-01","to":"2026-11-30","mode":"primary"})");
  EXPECT_EQ(tab->findChild<crm_lux::LuxNote*>(QStringLiteral("crmCategoriesNote"))->text(),
            QStringLiteral("প্রতিটা গল্প শুধু তার প্রধান (প্রথম) ক্যাটাগরিতে — ভাগ যোগ করলে ১০০%।"));
  // The measure chosen before the change of mode must outlive the reload.
  EXPECT_EQ(tab->state()._measure, QStringLiteral("completion"));
}

TEST_F(CrmStoriesTest, SharesAndRatesShowAsTheServiceSentThem) {
  // Shares and rates come both as numbers and as strings, and in either form the decimal must
  // stay: 33.3 and "12.5" are not cut to whole numbers as the story page's ring text is.
  reply(QStringLiteral(
      R"({"success":true,"categories":[{"name":"থ্রিলার","secs":900,"readers":3,"share":33.3,"completion_rate":"12.5",
        "opens":4,"active_stories":1,"stories":2,"avg_secs_per_reader":60,"avg_readers_per_story":1.5}],
        "types":[{"name":"উপন্যাস","secs":400,"share":"66.7","completion_rate":8}]})"));
  auto* tab = openTab<CrmCategoriesPlus>();
  ASSERT_TRUE(contentAfter(tab->loader(), 1));
  auto* row = tab->findChild<crm_lux::LuxBar*>(QStringLiteral("crmCategoryRow"));
  ASSERT_TRUE(row);
  const QString sub = row->property("crmSubtitle").toString();
  EXPECT_TRUE(sub.startsWith(QStringLiteral("ভাগ ৩৩.৩% · "))) << sub.toStdString();
  EXPECT_TRUE(sub.endsWith(QStringLiteral(" · শেষ ১২.৫%"))) << sub.toStdString();
  auto* kind = tab->findChild<crm_lux::LuxBar*>(QStringLiteral("crmKindRow"));
  ASSERT_TRUE(kind);
  const QString kindSub = kind->property("crmSubtitle").toString();
  EXPECT_TRUE(kindSub.startsWith(QStringLiteral("ভাগ ৬৬.৭% · "))) << kindSub.toStdString();
  testsupport::waitForReplies();
}

TEST_F(CrmStoriesTest, CategoriesPodiumByCountAndAllNought) {
  // With one category the podium has one place; with two the runner-up stands first and the winner
  // second; a third goes last. The fourth case has readers but no seconds. The last sends a string
  // where a list belongs, which must be treated as no categories.
  struct Case {
    const char* cats;
    QStringList podium;
    int rows;
  } cases[] = {
      {R"([{"name":"এক","secs":5}])", {"এক"}, 1},
      {R"([{"name":"এক","secs":5},{"name":"দুই","secs":9}])", {"এক", "দুই"}, 2},
      {R"([{"name":"এক","secs":5},{"name":"দুই","secs":9},{"name":"তিন","secs":1}])", {"এক", "দুই", "তিন"}, 3},
      {R"([{"name":"এক","secs":0,"readers":2},{"name":"দুই","secs":0,"readers":1}])", {"দুই", "এক"}, 2},
      {R"("না")", {}, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cats);
    reply(QStringLiteral(R"({"success":true,"categories":%1})").arg(QString::fromUtf8(c.cats)));
    auto* tab = openTab<CrmCategoriesPlus>();
    ASSERT_TRUE(contentAfter(tab->loader(), ++n));
    QStringList podium;
    for (QWidget* p : tab->findChildren<QWidget*>(QStringLiteral("crmPodiumPlace")))
      podium << p->property("crmName").toString();
    EXPECT_EQ(podium, c.podium);
    EXPECT_EQ(bool(tab->findChild<QWidget*>(QStringLiteral("crmCategoriesPodium"))), c.rows > 0);
    const auto bars = tab->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmCategoryRow"));
    EXPECT_EQ(bars.size(), c.rows);
    // Singles out the case without seconds, the one with two rows whose podium starts with this
    // name. The longest value is nought there, so the bars must be 0 and not the result of 0 / 0.
    if (c.rows == 2 && podium.first() == QStringLiteral("দুই")) {
      for (auto* b : bars) EXPECT_EQ(b->fraction(), 0.0);
    }
    // None of the replies has a list of types, so the panel of kinds must be left out altogether.
    EXPECT_FALSE(tab->findChild<QWidget*>(QStringLiteral("crmKindsPanel")));
    if (!c.rows) {
      EXPECT_EQ(tab->findChild<crm_lux::LuxEmpty*>()->text(),
                QStringLiteral("এই সময়ে কোনো ক্যাটাগরিতে পড়া নেই"));
      // Even with nothing to show, the switch stays with a count of 0, and so do the six chips,
      // leaving the user a way to another mode.
      EXPECT_EQ(stMore(tab), QStringLiteral("যেগুলোতে পড়া নেই সেগুলোও দেখান (০টি)"));
      EXPECT_EQ(tab->findChildren<crm_lux::LuxChip*>().size(), 6);
    }
  }
}

// ---- on screen ----

TEST(CrmStoriesOnSample, TheThreeViewsInBothLooks) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  // The day is taken at UTC+6: at 19:00 UTC it is already 01:00 of the next day there. Going back
  // 29 days gives a period of 30 days with both ends counted.
  const QDate today = Clock::nowUtc().addSecs(6 * 3600).date();
  const QString from = _ymd(today.addDays(-29)), to = _ymd(today);
  for (const bool dark : {true, false}) {
    // The look is set before the app window is built, and each look gets its own window, which is
    // destroyed at the end of the round.
    ThemeNotifier::isDarkMode.set(dark);
    const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
    VellumoApp app;
    app.resize(900, 1400);
    app.show();
    {
      auto* tab = new CrmStoriesPlus(from, to);
      app.navigator()->replaceAll(new crm_lux::LuxPage(QStringLiteral("পাঠক CRM"), tab),
                                  Navigator::Transition::None);
      ASSERT_TRUE(crmWait([&]() {
        return tab->findChildren<crm_lux::LuxPanel*>(QStringLiteral("crmStoryCard")).size() > 3;
      }));
      testsupport::settle();
      testsupport::renderToPng(&app, QStringLiteral("crm_stories_%1").arg(look));
      // The first card's rank disc is gold inside.
      auto* disc = tab->findChild<QWidget*>(QStringLiteral("crmStoryRank"));
      const QImage img = disc->grab().toImage();
      // The grabbed image is in device pixels, so the point is scaled: at a ratio of 2, (8, 17) is
      // read at (16, 34).
      const double dpr = img.devicePixelRatio();
      EXPECT_TRUE(testsupport::near(img.pixel(QPoint(8, 17) * dpr), CrmStoriesPlus::medal(0), 60));
    }
    {
      auto* tab = new CrmCategoriesPlus(from, to);
      app.navigator()->replaceAll(new crm_lux::LuxPage(QStringLiteral("পাঠক CRM"), tab),
                                  Navigator::Transition::None);
      ASSERT_TRUE(crmWait([&]() {
        // Three rows are enough to fill the three places of the podium in the picture.
        return tab->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmCategoryRow")).size() >= 3;
      }));
      testsupport::settle();
      testsupport::renderToPng(&app, QStringLiteral("crm_categories_%1").arg(look));
    }
    {
      // This id must be a story in the sample data with at least two parts, or the parts panel
      // checked below would not be drawn.
      auto* page = new CrmStoryDetailScreen(104, from, to, QStringLiteral("সুন্দরবনের বাঘিনী"));
      app.navigator()->replaceAll(page, Navigator::Transition::None);
      ASSERT_TRUE(crmWait([&]() { return page->loader()->content() != nullptr; }));
      testsupport::settle();
      testsupport::renderToPng(&app, QStringLiteral("crm_story_%1").arg(look));
      EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("crmStoryParts")));
    }
  }
  // The look is global, and this test has no fixture to put it back, so the dark look is restored
  // here for the tests that follow.
  ThemeNotifier::isDarkMode.set(true);
}

}  // namespace
