// Live activity and returns: the strip and the tab on virtual time (their periods, silent
// refreshes, quiet and active, the feed's verbs and taps), the gap bars (colours, fractions,
// selection, taps), the returns card and the returns page (request, filters, paging, closing
// mid-load).
#include <QGraphicsOpacityEffect>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "fake_service/fake_service.h"
#include "screens/crm/crm_live.h"
#include "screens/crm/crm_parts.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_returns.h"
#include "services/session.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using crmtest::crmWait;
using testsupport::u8;

// Dereferences the parse result without a check, so it is for literals known to be valid JSON.
Json parse(const char* text) { return *json::parse(QByteArray(text)); }

// Fixture with an empty page on the navigator: a test adds its widgets to host's layout, then
// compares what they show and what they sent to the fake service.
class CrmLiveReturnsTest : public crmtest::CrmUiTest {
 protected:
  void SetUp() override {
    CrmUiTest::SetUp();
    host = new Page;
    // The layout installs itself on host through its parent argument, which is what add() later
    // finds with host->layout(). Without it add() would call through null.
    new QVBoxLayout(host);
    app->navigator()->replaceAll(host, Navigator::Transition::None);
    QCoreApplication::processEvents();
  }
  template <typename T>
  T* add(T* w) {
    host->layout()->addWidget(w);
    return w;
  }
  // Body of the i-th request to the endpoint, counted from 0 in the order received. at() needs the
  // request to have arrived, so wait for answered(i + 1) first.
  QString body(int i) const {
    return QString::fromUtf8(fake.requestsTo(QStringLiteral("crm_v2.php")).at(i).body);
  }
  QPointer<Page> host;
};

// ---- live ----

TEST(CrmLiveTexts, HeadingVerbsAndFeedText) {
  EXPECT_EQ(crm::crmLiveHeading(0), u8("এই মুহূর্তে শান্ত"));
  EXPECT_EQ(crm::crmLiveHeading(1), u8("এই মুহূর্তে ১ জন ভেলুমানে"));
  // Fixed palette instead of Lux::now(), so the expected colours do not hang on the look another
  // test left behind.
  const crm_lux::Lux lux(true);
  struct Case {
    const char* event;
    QString icon;
    QColor color;
    const char* verb;
  };
  // Four events with their own wording, then one without: it gets a plain circle in the muted
  // colour and an empty verb.
  const Case cases[] = {
      {"read_open", QStringLiteral("chrome_reader_mode"), lux.gold(), "পড়ছেন"},
      {"story_view", QStringLiteral("visibility"), lux.blue(), "দেখছেন"},
      {"cart_add", QStringLiteral("add_shopping_cart"), lux.violet(), "কার্টে রাখলেন"},
      {"checkout_start", QStringLiteral("payment"), lux.green(), "কেনার পাতায়"},
      {"login", QStringLiteral("circle"), lux.muted(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    const crm::CrmLiveVerb v = crm::crmLiveVerb(QString::fromLatin1(c.event), lux);
    EXPECT_EQ(v.icon, c.icon);
    EXPECT_EQ(v.color, c.color);
    EXPECT_EQ(v.verb, u8(c.verb));
  }
  EXPECT_EQ(crm::crmFeedText(parse(R"({"event":"read_open","name":"নুসরাত","story_title":"আলো"})")),
            u8("নুসরাত পড়ছেন \"আলো\""));
  EXPECT_EQ(crm::crmFeedText(parse(R"({"event":"x","name":"নুসরাত","story_title":""})")), u8("নুসরাত"));
  // Only a date: no time of day to count from.
  EXPECT_EQ(crm::crmFeedWhen(parse(R"("2025-03-05")")), crm_lux::lxWhen(parse(R"("2025-03-05")")));
}

TEST_F(CrmLiveReturnsTest, StripAndTabRefreshSilentlyOnTheirOwnPeriods) {
  // Replies are used up in the order the requests arrive: strip first, then tab, then the tab's
  // refresh at 45 s and the strip's at 60 s. That is why the strip's first answer is awaited
  // before the tab is added, and why the fourth reply's count of 1 must turn up in the strip's
  // heading.
  fake.on(QStringLiteral("crm_v2.php"),
          {FakeResponse::json(R"({"success":true,"active_15m":0,"readers_today":4})"),
           FakeResponse::json(R"({"success":true,"active_15m":2,"readers_today":5,"feed":[
              {"event":"cart_add","user_id":0,"name":"রাফি","story_title":"আলো","at":"2026-01-01 05:50"},
              {"event":"read_open","user_id":12,"name":"নুসরাত","story_title":"","at":"2026-01-01"}]})"),
           FakeResponse::json(R"({"success":true,"active_15m":1})"),
           FakeResponse::json(R"({"success":true,"active_15m":1})")});
  int taps = 0;
  auto* strip = add(new crm::CrmLiveStrip([&]() { ++taps; }));
  ASSERT_TRUE(answered(1));
  // The strip asks without dates while the tab sends its range; the comparisons of bodies further
  // down use this difference to tell who sent a refresh.
  EXPECT_EQ(body(0), R"({"token":"t-crm","action":"live","from":"","to":""})");
  auto* heading = strip->findChild<CommText*>(QStringLiteral("crmStripHeading"));
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->text(), u8("এই মুহূর্তে শান্ত"));
  auto* panel = strip->findChild<crm_lux::LuxPanel*>(QStringLiteral("crmStripPanel"));
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(30, 20));
  EXPECT_EQ(taps, 1);

  auto* tab = add(new crm::CrmLiveTab(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07")));
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(body(1), R"({"token":"t-crm","action":"live","from":"2025-03-01","to":"2025-03-07"})");
  ASSERT_TRUE(crmWait([&]() { return tab->findChild<crm_lux::LuxRing*>(QStringLiteral("crmLiveRing")); }));
  EXPECT_DOUBLE_EQ(tab->findChild<crm_lux::LuxRing*>(QStringLiteral("crmLiveRing"))->shownValue(), 100);
  auto rows = tab->findChildren<crm_lux::LuxTapWidget*>(QStringLiteral("crmFeedRow"));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_FALSE(rows[0]->hasTap());  // user_id 0
  EXPECT_TRUE(rows[1]->hasTap());
  EXPECT_EQ(rows[0]->findChild<CommRichText*>()->plainText(), u8("রাফি কার্টে রাখলেন \"আলো\""));
  EXPECT_EQ(rows[1]->findChild<CommRichText*>()->plainText().trimmed(), u8("নুসরাত পড়ছেন"));
  // Each row slides in from the right, the later one over a longer while.
  for (int i = 0; i < 2; ++i) {
    auto* reveal = qobject_cast<crm_lux::LuxReveal*>(rows[i]->parentWidget());
    ASSERT_TRUE(reveal) << i;
    EXPECT_EQ(reveal->from(), QPointF(18, 0)) << i;
    EXPECT_EQ(reveal->runMs(), 400 + 60 * i) << i;
  }

  // 45 s: only the tab; 60 s: the strip too. Both silent: no busy line.
  Clock::advance(45'000);
  ASSERT_TRUE(answered(3));
  EXPECT_EQ(body(2), body(1));
  EXPECT_TRUE(tab->loader()->busyLine()->isHidden());
  // Brings the total to 60 s. The tab's next turn comes only at 90 s, so exactly one more request
  // is due, the strip's.
  Clock::advance(15'000);
  ASSERT_TRUE(answered(4));
  EXPECT_EQ(body(3), body(0));
  ASSERT_TRUE(crmWait([&]() {
    // Looked up again through the loader on each poll, since a refresh can replace the content and
    // leave the heading pointer from above stale.
    QWidget* now = strip->loader()->content();
    auto* h = now ? now->findChild<CommText*>(QStringLiteral("crmStripHeading")) : nullptr;
    return h && h->text() == u8("এই মুহূর্তে ১ জন ভেলুমানে");
  }));

  // Destroyed with its timer running: nothing more goes out.
  delete tab;
  delete strip;
  // Long enough for two more turns of each timer, at 45 s and 60 s a turn, so a timer that
  // outlived its widget would raise the count above 4.
  Clock::advance(120'000);
  testsupport::settle();
  EXPECT_EQ(requests(), 4);
}

// Feeds the tab loosely typed data: the active count as the string "0" and a feed that is text
// instead of a list. The first has to read as zero and the second as an empty feed, not as an
// error.
TEST_F(CrmLiveReturnsTest, RingEmptyWhenQuietAndHotBarsAgainstTheLargest) {
  fake.on(QStringLiteral("crm_v2.php"), FakeResponse::json(R"({"success":true,"active_15m":"0",
      "hot":[{"id":5,"story_title":"আলো","u":30,"s":90},{"id":6,"story_title":"ছায়া","u":15}],
      "feed":"none"})"));
  auto* tab = add(new crm::CrmLiveTab(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07")));
  ASSERT_TRUE(answered(1));
  ASSERT_TRUE(crmWait([&]() { return tab->findChild<crm_lux::LuxRing*>(QStringLiteral("crmLiveRing")); }));
  EXPECT_DOUBLE_EQ(tab->findChild<crm_lux::LuxRing*>(QStringLiteral("crmLiveRing"))->shownValue(), 0);
  const auto bars = tab->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmHotBar"));
  ASSERT_EQ(bars.size(), 2);
  // The longest bar is the story with the largest u: 30 / 30 = 1.0 and 15 / 30 = 0.5. The second
  // story has no s, and its bar is still drawn.
  EXPECT_DOUBLE_EQ(bars[0]->fraction(), 1.0);
  EXPECT_DOUBLE_EQ(bars[1]->fraction(), 0.5);
  bool emptyFeed = false;
  for (auto* e : tab->findChildren<crm_lux::LuxEmpty*>())
    emptyFeed = emptyFeed || e->text() == u8("নতুন অ্যাপ সংস্করণ থেকে এখানে ঘটনা আসতে শুরু করবে");
  EXPECT_TRUE(emptyFeed);
}

TEST_F(CrmLiveReturnsTest, TodaysCountersWrapInANarrowWindowAndFeedLinesStopAtTwo) {
  const QString longTitle = u8("একটি খুব দীর্ঘ গল্পের নাম যা দুই লাইনে ধরে না ").repeated(4);
  fake.on(
      QStringLiteral("crm_v2.php"),
      FakeResponse::json(QByteArray::fromStdString(Json{
          {"success", true},
          {"events_today", {{"story_view", 1200}, {"read_open", 40}, {"cart_add", 3}, {"checkout_start", 1}}},
          {"feed",
           Json::array({{{"event", "read_open"}, {"name", "নুসরাত"}, {"story_title", json::str(longTitle)}},
                        {{"event", "cart_add"}, {"name", "রাফি"}, {"story_title", "আলো"}}})}}
                                                       .dump())));
  // Four tiles of 118 are 472 wide before any gaps and cannot share one line at 420, so at least
  // two lines of tiles must result.
  app->resize(420, 900);
  auto* tab = add(new crm::CrmLiveTab(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07")));
  ASSERT_TRUE(answered(1));
  ASSERT_TRUE(
      crmWait([&]() { return tab->findChildren<QWidget*>(QStringLiteral("crmMiniCount")).size() == 4; }));
  testsupport::settle();
  QWidget* row = tab->findChild<QWidget*>(QStringLiteral("crmMiniCounts"));
  ASSERT_TRUE(row);
  // Collects the distinct y positions of the tiles; each one is a line, so two or more mean that
  // the row wrapped.
  QSet<int> tops;
  for (QWidget* tile : tab->findChildren<QWidget*>(QStringLiteral("crmMiniCount"))) {
    // Every tile its own fixed width and wholly inside the row, wrapping where four do not fit.
    EXPECT_EQ(tile->width(), 118);
    EXPECT_TRUE(row->rect().contains(QRect(tile->mapTo(row, QPoint()), tile->size())));
    tops << tile->mapTo(row, QPoint()).y();
  }
  EXPECT_GE(tops.size(), 2);
  const auto texts = tab->findChildren<CommRichText*>(QStringLiteral("crmFeedText"));
  ASSERT_EQ(texts.size(), 2);
  // The long line stops at two lines with an ellipsis; the short one is whole.
  EXPECT_TRUE(texts[0]->isClamped());
  EXPECT_LE(texts[0]->height(), crm_lux::up(2 * 12.5 * 1.35));
  EXPECT_FALSE(texts[1]->isClamped());
  EXPECT_EQ(texts[1]->plainText().trimmed(), u8("রাফি কার্টে রাখলেন \"আলো\""));
  EXPECT_EQ(crm::crmFeedText(parse(R"({"event":"cart_add","name":"রাফি","story_title":"আলো"})")),
            texts[1]->plainText().trimmed());
  app->resize(560, 900);
}

// ---- gap bars ----

TEST_F(CrmLiveReturnsTest, GapBarsColoursFractionsSelectionAndTaps) {
  const crm_lux::Lux lux = crm_lux::Lux::now();
  // Covers the colour ranges by min: 1 is grey, 2 and 3 green, 4 teal, 8 and 14 amber, 15 orange.
  // Lengths are n over the largest n, 20, so 5 gives 0.25 and 1 gives 0.05. The last entry is not
  // an object and must be skipped, which leaves seven bars.
  const Json buckets = parse(R"([{"key":"1","label":"পরদিন","n":5,"min":1},{"key":"2","n":20,"min":2},
      {"key":"3","n":0,"min":3},{"key":"4","n":1,"min":4},{"key":"8","n":1,"min":8},{"key":"14","n":1,"min":14},
      {"key":"15","n":1,"min":15},"ভাঙা"])");
  QStringList tapped;
  QWidget* box =
      crm::_returnBuckets(lux, buckets, QStringLiteral("2"), [&](const QString& key) { tapped << key; });
  add(box);
  const auto bar = [&](const char* key) {
    return box->findChild<crm_lux::LuxBar*>(QStringLiteral("crmBucket_") + QLatin1String(key));
  };
  EXPECT_EQ(box->findChildren<crm_lux::LuxBar*>().size(), 7);
  struct Case {
    const char* key;
    QColor color;
    double fraction;
  };
  // Must stay in the order of buckets, because the loop uses a row's position in this array to
  // fetch its bucket.
  const Case cases[] = {{"1", crm::crmGrey(lux.isDark), 0.25},
                        {"2", lux.green(), 1.0},
                        {"3", lux.green(), 0.0},
                        {"4", lux.teal(), 0.05},
                        {"8", lux.amber(), 0.05},
                        {"14", lux.amber(), 0.05},
                        {"15", QColor::fromRgba(0xFFE0803A), 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(crm::crmBucketColor(json::at(buckets, qsizetype(&c - cases)), lux), c.color);
    EXPECT_DOUBLE_EQ(bar(c.key)->fraction(), c.fraction);
    // The bucket selected in the call, "2", stays at full strength and the rest fade to 0.45. The
    // value is read from a property the bar carries rather than from pixels.
    EXPECT_DOUBLE_EQ(bar(c.key)->property("crmOpacity").toDouble(),
                     QLatin1String(c.key) == u"2" ? 1.0 : 0.45);
  }
  QTest::mouseClick(bar("8"), Qt::LeftButton, {}, QPoint(10, 8));
  EXPECT_EQ(tapped, QStringList{QStringLiteral("8")});

  // No tap handler: no bar reacts (and none draws a chevron); every bar at full strength.
  QWidget* plain =
      crm::_returnBuckets(lux, parse(R"([{"key":"1","n":0},{"key":"2","n":0,"min":2}])"), std::nullopt, {});
  add(plain);
  for (auto* b : plain->findChildren<crm_lux::LuxBar*>()) {
    EXPECT_FALSE(b->hasTap());
    // Both counts are 0, so the largest is 0 as well; the fraction must come out as 0 and not as
    // the result of dividing 0 by 0.
    EXPECT_DOUBLE_EQ(b->fraction(), 0.0);
    EXPECT_FALSE(b->graphicsEffect());
  }
}

// ---- the card and the page ----

TEST_F(CrmLiveReturnsTest, CardBadgesExamplesAndItsPage) {
  // nudged is 0 here, so no badge about messages appears even though nudged_rate is 40, while a
  // median of 0 still gets its badge. Five events are more than the four examples the card shows,
  // which brings up the line for more.
  fake.on(
      QStringLiteral("crm_v2.php"),
      {FakeResponse::json(QStringLiteral(R"({"success":true,"summary":{"events":7,"readers":5,"median_gap":0,
              "nudged":0,"nudged_rate":40},"buckets":[{"key":"2","n":3,"min":2}],"events":[
              {"id":1,"name":"এক","left":"2025-03-01","back":"2025-03-04","gap":3,"nudge":{"channel":"email"}},
              {"id":2,"name":"দুই","gap":2,"nudge":{"channel":"push"}},{"id":3,"name":"তিন","gap":2},
              {"id":4,"name":"চার","gap":2},{"id":5,"name":"পাঁচ","gap":2}]})")
                              .toUtf8()),
       FakeResponse::json(R"({"success":true})")});
  auto* card = add(new crm::CrmReturnsPanel(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07")));
  ASSERT_TRUE(answered(1));
  EXPECT_EQ(body(0), R"({"token":"t-crm","action":"returns","from":"2025-03-01","to":"2025-03-07"})");
  ASSERT_TRUE(crmWait([&]() { return card->findChild<QWidget*>(QStringLiteral("crmReturnsCard")); }));
  QStringList badges;
  for (auto* b : card->findChildren<crm_lux::LuxBadge*>(QStringLiteral("crmReturnsBadge")))
    badges << b->text();
  EXPECT_EQ(badges, (QStringList{u8("৭ বার ফিরেছেন"), u8("৫ জন পাঠক"), u8("সাধারণত ০ দিন পর")}));
  EXPECT_EQ(card->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmReturnExample")).size(), 4);
  EXPECT_TRUE(card->findChild<CommText*>(QStringLiteral("crmReturnsMore")));
  QTest::mouseClick(card->findChild<QWidget*>(QStringLiteral("crmReturnsCard")), Qt::LeftButton, {},
                    QPoint(20, 12));
  ASSERT_TRUE(crmWait([&]() { return dynamic_cast<crm::CrmReturnsScreen*>(app->navigator()->top()); }));
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(body(1),
            R"({"token":"t-crm","action":"returns","from":"2025-03-01","to":"2025-03-07","min_gap":2})");
}

// 130 returns: a third of them after a message; buckets 2–3 and 4–7.
QByteArray pageReply() {
  // Even i gets a gap of 5 and odd i a gap of 2, 65 each. Every i divisible by 3 gets a nudge, 44
  // in all (0, 3, … 129). The counts expected in the paging test follow from this.
  QByteArray events;
  for (int i = 0; i < 130; ++i) {
    if (i) events += ',';
    events +=
        QStringLiteral(
            R"({"id":%1,"name":"পাঠক %1","left":"2025-03-01","back":"2025-03-05","secs":300,"gap":%2%3})")
            .arg(i + 1)
            .arg(i % 2 ? 2 : 5)
            .arg(i % 3 == 0
                     ? QStringLiteral(R"(,"nudge":{"channel":"email","label":"ফিরে আসুন","opened":true})")
                     : QString())
            .toUtf8();
  }
  // A string is put after the 130 objects, so code that counted entries without checking their
  // kind would show 131.
  return R"({"success":true,"from":"2025-03-01","to":"2025-03-07","summary":{"events":130,"readers":90,
      "median_gap":3,"avg_gap":3.5,"nudged":44,"nudged_rate":42.7},
      "buckets":[{"key":"2","label":"২–৩ দিন","n":65,"min":2,"max":3},{"key":"4","label":"৪–৭ দিন","n":65,"min":4,"max":7}],
      "events":[)" +
         events + R"(,"ভাঙা"]})";
}

TEST_F(CrmLiveReturnsTest, PageFiltersGapBucketMessagesAndPaging) {
  // Two equal replies: one for opening the page and one for the request that setMinGap(7) sends.
  // The steps between them work on the data already held.
  fake.on(QStringLiteral("crm_v2.php"), {FakeResponse::json(pageReply()), FakeResponse::json(pageReply())});
  auto* page = new crm::CrmReturnsScreen(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
  app->navigator()->open(page, Navigator::Transition::None);
  ASSERT_TRUE(answered(1));
  // What the held reply shows now (a redrawn view leaves the old one behind until it is reaped).
  const auto shown = [&]() -> QWidget* { return page->loader()->content(); };
  const auto rows = [&]() {
    return shown() ? shown()->findChildren<crm_lux::LuxTapWidget*>(QStringLiteral("crmReturnRow"))
                   : QList<crm_lux::LuxTapWidget*>();
  };
  const auto more = [&]() {
    return shown() ? shown()->findChild<crm::CrmMoreButton*>(QStringLiteral("crmReturnsMoreButton"))
                   : nullptr;
  };
  // Paging starts at 40 rows and each showMore() adds 50: 40, 90, then 130, where the next step
  // would be 140 but the data ends.
  ASSERT_TRUE(crmWait([&]() { return rows().size() == 40; }));
  ASSERT_TRUE(shown()->findChild<crm_lux::LuxStat*>(QStringLiteral("crmReturnsMedian")));
  EXPECT_EQ(shown()
                ->findChild<crm_lux::LuxStat*>(QStringLiteral("crmReturnsMedian"))
                ->property("crmNote")
                .toString(),
            u8("গড় ৩.৫ দিন"));
  EXPECT_EQ(shown()->findChildren<crm_lux::LuxBadge*>(QStringLiteral("crmNudgeBadge")).first()->text(),
            u8("ইমেইল পেয়ে ফিরেছেন · ফিরে আসুন · খুলেছিলেন"));
  // The leaving date after its muted mark, the return after a teal one.
  {
    testsupport::settle();
    QWidget* row = rows().first();
    auto* left = row->findChild<QWidget*>(QStringLiteral("crmReturnLeft"));
    auto* back = row->findChild<QWidget*>(QStringLiteral("crmReturnBack"));
    ASSERT_TRUE(left && back);
    auto* leftMark = left->findChild<CommIcon*>(QStringLiteral("crmReturnMark"));
    auto* backMark = back->findChild<CommIcon*>(QStringLiteral("crmReturnMark"));
    ASSERT_TRUE(leftMark && backMark);
    EXPECT_EQ(leftMark->name(), QStringLiteral("logout"));
    EXPECT_EQ(backMark->name(), QStringLiteral("login"));
    EXPECT_EQ(backMark->color(), crm_lux::Lux::now().teal());
    EXPECT_NE(leftMark->color(), backMark->color());
    EXPECT_LT(leftMark->mapTo(row, QPoint()).x(), left->findChild<CommText*>()->mapTo(row, QPoint()).x());
  }
  page->showMore();
  ASSERT_TRUE(crmWait([&]() { return rows().size() == 90; }));
  ASSERT_TRUE(more());
  page->showMore();
  ASSERT_TRUE(crmWait([&]() { return rows().size() == 130; }));
  EXPECT_FALSE(more());

  // A bucket keeps 4–7-day gaps only and goes back to 40 rows; again: all.
  page->tapBucket(QStringLiteral("4"));
  ASSERT_TRUE(crmWait([&]() { return rows().size() == 40; }));
  // crmReturnsShown() gives every match, not only the rows on screen: 65 events pass the bucket
  // while 40 are drawn.
  EXPECT_EQ(crm::crmReturnsShown(*page->loader()->state()._data, page->state()).size(), 65);
  page->tapBucket(QStringLiteral("4"));
  EXPECT_FALSE(page->state()._bucket.has_value());
  EXPECT_EQ(crm::crmReturnsShown(*page->loader()->state()._data, page->state()).size(), 130);

  // Only after a message.
  page->setNudgedOnly(true);
  EXPECT_EQ(crm::crmReturnsShown(*page->loader()->state()._data, page->state()).size(), 44);
  page->showMore();

  // Another gap: a new request, the bucket cleared, the other choices kept.
  page->tapBucket(QStringLiteral("2"));
  page->showMore();
  page->setMinGap(7);
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(body(1),
            R"({"token":"t-crm","action":"returns","from":"2025-03-01","to":"2025-03-07","min_gap":7})");
  EXPECT_FALSE(page->state()._bucket.has_value());
  EXPECT_TRUE(page->state()._nudgedOnly);
  // Tapping bucket 2 put the count back to 40, showMore() raised it to 90, and setMinGap() left it
  // alone. Had the tap not reset it, the two showMore() calls would have given more than 90.
  EXPECT_EQ(page->state()._shown, 90);
  // An unknown bucket filters nothing.
  page->tapBucket(QStringLiteral("99"));
  // Still 44: the message filter is on, and the rows are not filtered by min_gap on this side,
  // since their gaps of 2 and 5 are all below 7.
  EXPECT_EQ(crm::crmReturnsShown(*page->loader()->state()._data, page->state()).size(), 44);
}

TEST_F(CrmLiveReturnsTest, ClosingTheReturnsPageMidLoad) {
  FakeResponse slow = FakeResponse::json(pageReply());
  // Holds the reply back for 400 ms, so the page can be closed while its request is still open.
  slow.delayMs = 400;
  fake.on(QStringLiteral("crm_v2.php"), slow);
  QPointer<crm::CrmReturnsScreen> page =
      new crm::CrmReturnsScreen(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
  app->navigator()->open(page, Navigator::Transition::None);
  // Waits for the request only, not its answer; popping earlier would test a page that had not
  // asked for anything.
  ASSERT_TRUE(crmWait([&]() { return requests() == 1; }));
  ASSERT_TRUE(app->navigator()->pop());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  ASSERT_TRUE(testsupport::waitForReplies());
  // Runs past the 400 ms delay, so a late reply would arrive while the page is gone. Ending
  // without a crash, with only host left, is the result wanted.
  testsupport::processFor(600);
  EXPECT_EQ(app->navigator()->depth(), 1);
}

// ---- on the sample service ----

TEST(CrmReturnsOnSample, PageAndLiveTabInBothLooks) {
  // The sample service is up and signed in to before a page is made, since the pages load their
  // data from it once opened.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(760, 1300);
    app.show();
    // Today's date at UTC+6: 20:00 UTC is already 02:00 of the next day there. The plain UTC date
    // would end the range a day early for six hours of each day.
    const QDate today = Clock::nowUtc().addSecs(6 * 3600).date();
    // From 29 days back to today is 30 days with both ends counted; the live tab below takes 7 in
    // the same way.
    auto* page =
        new crm::CrmReturnsScreen(today.addDays(-29).toString(Qt::ISODate), today.toString(Qt::ISODate));
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    ASSERT_TRUE(crmWait([&]() { return page->loader()->content() != nullptr; }));
    testsupport::settle();
    testsupport::renderToPng(&app,
                             dark ? QStringLiteral("crm_returns_dark") : QStringLiteral("crm_returns_light"));
    EXPECT_FALSE(page->findChildren<crm_lux::LuxTapWidget*>(QStringLiteral("crmReturnRow")).isEmpty());
    auto* tab = new crm::CrmLiveTab(today.addDays(-6).toString(Qt::ISODate), today.toString(Qt::ISODate));
    auto* host = new Page;
    (new QVBoxLayout(host))->addWidget(tab);
    app.navigator()->replaceAll(host, Navigator::Transition::None);
    ASSERT_TRUE(crmWait([&]() { return tab->loader()->content() != nullptr; }));
    testsupport::settle();
    testsupport::renderToPng(&app, dark ? QStringLiteral("crm_live_dark") : QStringLiteral("crm_live_light"));
  }
  // The look is shared by the whole process, and the loop ends on light, so dark is put back for
  // the tests that follow.
  ThemeNotifier::isDarkMode.set(true);
}

}  // namespace
