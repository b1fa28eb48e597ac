// The writer insights page driven like a writer: the switch following the pager, the tab kept
// alive across swipes, both analytics requests at once, the first-load error with its retry, a
// silent failed refresh, the cards' order, pairs and grid at their widths, every card's figures,
// the hero, the trend painter, the followers link, closing mid-load, and renders in both looks.
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/bn_text.h"

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/lifted_face.h"
#include "core/ui/navigator.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "core/ui/swipe_pager.h"
#include "fake_service/fake_service.h"
#include "screens/audience/performance_widgets.h"
#include "screens/audience/writer_insights_screen.h"
#include "screens/audience/writer_performance_tab.h"
#include "screens/shell/placeholder_page.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "services/writer_analytics_api.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

const QByteArray kOverview = R"({"success":true,"totals":{"views":1287,"week_views":143,"month_views":512,
  "books":2,"followers":6,"likes":27,"comments":18,"avg_rating":4.3},
  "monthly":[{"ym":"2026-12","views":100,"best":{"title":"নদীর ওপারে আলো","views":60}},{"ym":"2026-11","views":50},
    {"ym":"2026-10","views":50},{"ym":"2026-09","views":50},{"ym":"2026-08","views":50},{"ym":"2026-07","views":50},
    {"ym":"2026-06","views":50},{"ym":"2026-05","views":50},{"ym":"2026-04","views":400},{"ym":"2026-03","views":50}],
  "favorites":[{"title":"এক","saves":3,"wishlist":1},{"title":"দুই","saves":2,"wishlist":1},{"title":"তিন"},
    {"title":"চার"},{"title":"পাঁচ"},{"title":"ছয়"},{"title":"সাত"},{"title":"আট"},{"title":"নয়"}],
  "trend":[{"v":3},{"v":5}],"fav_totals":{"saves":34,"wishlist":21}})";

Json insightsJson() {
  Json books = Json::array();
  for (int i = 0; i < 14; ++i)
    books.push_back(Json{{"title", "বই " + std::to_string(i)}, {"readers", 8}, {"saves", 2}, {"rating", 0}});
  Json hours = Json(std::vector<int>(24, 1));
  hours[3] = 9;
  hours[21] = 9;
  return Json{
      {"success", true},
      {"completion", *json::parse(R"({"started":32,"finished":7,"buckets":[5,9,9,2,7],"avg_progress":58})")},
      {"stars", Json::array({1, 2})},
      {"hours", hours},
      {"lines_total", 23},
      {"lines", *json::parse(R"([{"text":"নদী কখনো পেছনে ফেরে না।","title":"নদীর ওপারে আলো","count":11}])")},
      {"readers",
       *json::parse(R"({"all":318,"month":74,"seconds":412380,"month_seconds":86400,"loyal":12})")},
      {"followers", *json::parse(R"({"days":[0,0,0,0],"month":0,"prev_month":0})")},
      {"books", books},
      {"trend30", *json::parse(R"([{"v":10},{"v":25},{"v":18}])")},
      {"prev30", 40},
      {"rank", *json::parse(R"({"position":7,"of":23,"top_percent":30})")}};
}

class WriterInsightsTest : public testsupport::AppPageTest {
 protected:
  // Frames of 16 ms on the test's clock, each with its events.
  static void frames(qint64 ms) {
    for (qint64 done = 0; done < ms; done += 16) {
      QCoreApplication::processEvents();
      Clock::advance(16);
    }
    QCoreApplication::processEvents();
  }
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
    sessionUser = SessionUser(Json{{"id", 2}, {"name", "সুমন চৌধুরী"}, {"role", "writer"}});
    answers["overview"] = FakeResponse::json(kOverview);
    answers["insights"] = FakeResponse::json(json::dump(insightsJson()));
    fake.fallback([this](const FakeRequest& r) {
      const std::string action = asText(json::at(r.jsonBody(), "action")).toStdString();
      ++asked[action];
      const auto it = answers.find(action);
      return it != answers.end() ? it->second : FakeResponse::json(R"({"success":false})");
    });
  }
  void TearDown() override {
    AppPageTest::TearDown();
    ThemeNotifier::isDarkMode.set(false);
    AnimDriver::setAnimationsDisabled(false);
  }
  WriterInsightsScreen* open(int width = 420, int height = 900, int tab = 0) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    page = new WriterInsightsScreen(tab);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    app->navigator()->push(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  WriterPerformanceTab* tab() const { return page ? page->performanceTab() : nullptr; }
  bool shown(WriterPerformanceTab::View v) {
    return testsupport::pumpUntil([this, v]() { return tab() && tab()->view() == v; }) &&
           testsupport::waitForReplies();
  }
  template <typename T = QLabel>
  QStringList texts(QWidget* in, const char* name) {
    QStringList out;
    for (auto* l : in->findChildren<T*>(QString::fromLatin1(name))) out << l->text();
    return out;
  }
  QWidget* card(const char* name) { return tab()->findChild<QWidget*>(QString::fromLatin1(name)); }
  // Makes the tab's list (the column's width) exactly `width` wide.
  void resizeList(int width) {
    app->resize(width + app->width() - tab()->list()->viewport()->width(), 900);
    testsupport::settle();
  }
  void clickAt(QWidget* w, QPoint at = {}) {
    if (at.isNull()) at = QRect(QPoint(), w->size()).center();
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    testsupport::settleAndReap(8, 1);
  }
  QString topPageName() {
    auto* p = qobject_cast<PlaceholderPage*>(app->navigator()->top());
    return p ? p->pageName() : QString(app->navigator()->top()->metaObject()->className());
  }

  testsupport::Isolation iso;
  std::map<std::string, FakeResponse> answers;
  std::map<std::string, int> asked;
  QPointer<WriterInsightsScreen> page;
};

// ---- page and switch ------------------------------------------------------------------------------

TEST_F(WriterInsightsTest, SwitchFollowsThePagerAndTheTabIsKeptAcrossSwipes) {
  open();
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  InsightsTabSwitch* sw = page->tabSwitch();
  EXPECT_EQ(sw->width(), 420 - 32);
  EXPECT_DOUBLE_EQ(sw->labelWhiteness(0), 1.0);
  EXPECT_DOUBLE_EQ(sw->labelWhiteness(1), 0.0);
  // A half-way swipe puts the highlight half-way and both labels half white.
  sw->setPosition(0.5);
  EXPECT_NEAR(sw->highlightRect().left(), 0.25 * sw->width() + 4, 0.01);
  EXPECT_DOUBLE_EQ(sw->labelWhiteness(1), 0.5);
  sw->setPosition(1.4);  // an overscroll stays inside
  EXPECT_NEAR(sw->highlightRect().left(), 0.5 * sw->width() + 4, 0.01);
  sw->setPosition(0);

  QPointer<WriterPerformanceTab> before = tab();
  clickAt(sw, QPoint(sw->width() * 3 / 4, 24));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->pager()->position() == 1.0; }));
  EXPECT_DOUBLE_EQ(sw->position(), 1.0);
  EXPECT_EQ(page->commentsTab()->objectName(), QStringLiteral("WriterCommentsTab"));
  clickAt(sw, QPoint(sw->width() / 4, 24));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->pager()->position() == 0.0; }));
  // Same tab, no second load.
  EXPECT_EQ(before.data(), tab());
  EXPECT_EQ(asked["overview"], 1);
  EXPECT_EQ(asked["insights"], 1);

  // A change of look keeps the figures and restyles without loading again.
  ThemeNotifier::isDarkMode.set(true);
  testsupport::settleAndReap();
  EXPECT_EQ(tab()->view(), WriterPerformanceTab::View::cards);
  EXPECT_EQ(asked["overview"], 1);
  EXPECT_EQ(page->findChildren<LuxAmbient*>().size(), 1);

  // Back pops the page.
  clickAt(page->findChild<QWidget*>(QStringLiteral("backButton")));
  EXPECT_TRUE(testsupport::pumpUntil([this]() { return !page || app->navigator()->top() != page; }));
}

TEST_F(WriterInsightsTest, StartTabIsTakenAndClamped) {
  for (const auto& [asked, want] : std::vector<std::pair<int, int>>{{1, 1}, {7, 1}, {-2, 0}}) {
    WriterInsightsScreen s(asked);
    EXPECT_EQ(s.pager()->currentIndex(), want);
    EXPECT_DOUBLE_EQ(s.tabSwitch()->position(), want);
  }
}

// ---- loading ---------------------------------------------------------------------------------------

TEST_F(WriterInsightsTest, BothRequestsGoOutTogether) {
  FakeResponse slow = FakeResponse::json(kOverview);
  slow.delayMs = 400;
  answers["overview"] = slow;
  open();
  // The insights request arrives while the overview is still unanswered.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return asked["insights"] == 1; }));
  EXPECT_EQ(tab()->view(), WriterPerformanceTab::View::loading);
  EXPECT_EQ(tab()->findChildren<LuxSkeleton*>().size(), 5);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  EXPECT_EQ(asked["overview"], 1);
}

TEST_F(WriterInsightsTest, FirstOverviewFailureShowsTheErrorAndRetryBringsTheKeptInsights) {
  answers["overview"] = FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})");
  open();
  ASSERT_TRUE(shown(WriterPerformanceTab::View::error));
  EXPECT_EQ(texts(tab(), "performanceErrorText"), QStringList{u8("অনুমতি নেই")});
  // The insights came and are kept.
  EXPECT_EQ(asCount(json::at(tab()->insights(), "lines_total")), 23);

  // A failure without a message has the page's own text.
  answers["overview"] = FakeResponse::json(R"({"success":false})");
  auto* retry = tab()->findChild<LuxGradientButton*>(QStringLiteral("performanceRetry"));
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->width(), 200);
  answers["insights"] = FakeResponse::json(R"({"success":false})");
  clickAt(retry);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::error));
  EXPECT_EQ(texts(tab(), "performanceErrorText"), QStringList{u8("লোড করা যায়নি")});

  // Now the overview answers; the insights fail but the kept ones show.
  answers["overview"] = FakeResponse::json(kOverview);
  clickAt(tab()->findChild<LuxGradientButton*>(QStringLiteral("performanceRetry")));
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  EXPECT_TRUE(tab()->errorText().isEmpty());
  EXPECT_EQ(texts(card("linesCard"), "linesTotal"), QStringList{u8("২৩ বার")});

  // A refresh whose overview fails keeps everything, silently.
  answers["overview"] = FakeResponse::json(R"({"success":false,"message":"ত্রুটি"})");
  ASSERT_TRUE(testsupport::run(tab()->list()->refresh()));
  EXPECT_EQ(tab()->view(), WriterPerformanceTab::View::cards);
  EXPECT_TRUE(tab()->errorText().isEmpty());
  EXPECT_EQ(asCount(json::at(tab()->totals(), "views")), 1287);
  EXPECT_EQ(asked["overview"], 4);
}

TEST_F(WriterInsightsTest, ClosingMidLoadTouchesNothing) {
  FakeResponse slow = FakeResponse::json(kOverview);
  slow.delayMs = 300;
  answers["overview"] = slow;
  answers["insights"].delayMs = 300;
  open();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return asked["insights"] == 1 && asked["overview"] == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_TRUE(page.isNull());
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
}

// ---- cards -----------------------------------------------------------------------------------------

TEST_F(WriterInsightsTest, CardOrderPairsAndGridFollowTheWidth) {
  open(760, 900);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  resizeList(760);
  EXPECT_EQ(tab()->entranceIndices(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // Exactly 760: the pairs stand side by side while the grid (728) keeps two columns.
  auto* grid = card("statGrid");
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->width(), 728);
  auto cards = grid->findChildren<StatCard*>();
  ASSERT_EQ(cards.size(), 8);
  EXPECT_EQ(cards[0]->width(), 359);
  EXPECT_EQ(cards[1]->x(), 369);
  EXPECT_EQ(cards[2]->y(), StatCard::kHeight + 10);
  QWidget* completion = card("completionCard");
  QWidget* stars = card("starsCard");
  EXPECT_EQ(completion->y(), stars->y());
  EXPECT_EQ(completion->width(), (728 - 12) / 2);
  EXPECT_EQ(stars->x(), completion->width() + 12);
  // Two books to a row on a wide page.
  auto rows = card("booksHealthCard")->findChildren<QWidget*>(QStringLiteral("healthRow"));
  ASSERT_EQ(rows.size(), 12);  // 14 sent, 12 shown
  EXPECT_EQ(rows[0]->y(), rows[1]->y());

  resizeList(792);
  EXPECT_EQ(grid->width(), 760);
  EXPECT_EQ(grid->findChildren<StatCard*>()[3]->y(), 0);  // four to a row
  resizeList(759);
  EXPECT_GT(stars->y(), completion->y());  // one under the other
  EXPECT_EQ(stars->y(), completion->y() + completion->height() + 12);
  EXPECT_GT(rows[1]->y(), rows[0]->y());
  resizeList(432);
  EXPECT_EQ(grid->width(), 400);
  EXPECT_EQ(cards[0]->width(), 195);
  resizeList(1300);  // the column stops at 980
  EXPECT_EQ(grid->width(), 948);
  EXPECT_EQ(cards[0]->width(), 229);
  EXPECT_EQ(grid->mapTo(tab()->list()->viewport(), QPoint()).x(), (1300 - 980) / 2 + 16);

  // Without remembered lines the later cards enter one step earlier.
  Json in = insightsJson();
  in["lines"] = Json::array();
  answers["insights"] = FakeResponse::json(json::dump(in));
  ASSERT_TRUE(testsupport::run(tab()->list()->refresh()));
  EXPECT_EQ(tab()->entranceIndices(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(card("linesCard"));
}

TEST_F(WriterInsightsTest, CardsShowTheirFiguresLimitsAndHighlights) {
  open(420, 900);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  const LuxColors c = LuxColors::current();
  // Completion: the first of two nines is the drop-off, amber; 7 finished is below 9.
  QWidget* comp = card("completionCard");
  EXPECT_EQ(texts(comp, "barLabel"),
            (QStringList{u8("শেষ করেছেন"), u8("৭৫–৯৯%"), u8("৫০–৭৫%"), u8("২৫–৫০%"), u8("০–২৫%")}));
  EXPECT_EQ(texts(comp, "completionRate"), QStringList{u8("২২%")});
  EXPECT_TRUE(texts(comp, "completionAdvice").value(0).contains(u8("২৫–৫০%-এর মধ্যে থেমে যান")));
  auto bars = comp->findChildren<LuxProgressBar*>(QStringLiteral("bar"));
  ASSERT_EQ(bars.size(), 5);
  EXPECT_DOUBLE_EQ(bars[3]->value(), 1.0);  // 9 of the largest 9
  // Stars with fewer than five entries: every bar empty, every count ০, the caption sums what came.
  QWidget* stars = card("starsCard");
  EXPECT_EQ(texts(stars, "barCount"), QStringList(5, u8("০")));
  for (auto* b : stars->findChildren<LuxProgressBar*>()) EXPECT_EQ(b->value(), 0.0);
  EXPECT_TRUE(texts(stars, "cardCaption").value(0).startsWith(u8("৩ জন")));
  // Hours: two equal peaks are both pink; the caption names the earlier.
  auto* hours = card("hoursCard")->findChild<HoursBars*>();
  EXPECT_EQ(hours->barColour(3), c.pink());
  EXPECT_EQ(hours->barColour(21), c.pink());
  EXPECT_NE(hours->barColour(4), c.pink());
  EXPECT_TRUE(texts(card("hoursCard"), "cardCaption").value(0).contains(u8("রাত ৩টা–৪টা")));
  // Followers all 0: every bar 3 high in the raised fill; the footer invites.
  auto* fb = card("followersCard")->findChild<FollowerBars*>();
  for (int i = 0; i < fb->count(); ++i) {
    EXPECT_EQ(fb->barHeight(i), 3.0);
    EXPECT_EQ(fb->barColour(i), c.surface2());
  }
  EXPECT_EQ(texts(card("followersCard"), "followersMonth"), QStringList{u8("এই মাসে নতুন নেই")});
  // Monthly: 8 of 10 shown, measured against the ninth month's 400.
  auto monthBars = card("monthlyCard")->findChildren<LuxProgressBar*>(QStringLiteral("monthBar"));
  ASSERT_EQ(monthBars.size(), 8);
  EXPECT_DOUBLE_EQ(monthBars[0]->value(), 0.25);
  EXPECT_EQ(texts(card("monthlyCard"), "monthLabel").value(0), u8("ডিসেম্বর ২০২৬"));
  // Favourites: the first 8.
  EXPECT_EQ(card("favCard")->findChildren<QWidget*>(QStringLiteral("favRow")).size(), 8);
  // Books: 8 readers, 2 saves, rating 0 → 45 "মনোযোগ দিন" in amber.
  QWidget* row = card("booksHealthCard")->findChildren<QWidget*>(QStringLiteral("healthRow")).value(0);
  ASSERT_TRUE(row);
  EXPECT_EQ(texts(row, "healthScore"), QStringList{u8("৪৫")});
  EXPECT_EQ(texts(row, "healthBand"), QStringList{u8("মনোযোগ দিন")});
  EXPECT_EQ(row->findChild<ElidedLine*>(QStringLiteral("healthFigures"))->text(), u8("★ — · 🔖 ২"));
  // Milestones: views 1287, readers 318, followers 6, likes 27, lines 23 → seven reached.
  EXPECT_EQ(texts(card("milestonesCard"), "badgeCount"), QStringList{u8("৭/১২")});
  EXPECT_EQ(texts(card("milestonesCard"), "nextBadgeTitle"), QStringList{u8("পরের ব্যাজ: পাঠক-সমাজ")});
  EXPECT_EQ(card("milestonesCard")->findChildren<QWidget*>(QStringLiteral("badgeChipReached")).size(), 7);
  // Tips: the bait, the lines, the hours, few followers, loyal readers.
  EXPECT_EQ(texts(card("tipsCard"), "tipEmoji"),
            (QStringList{u8("🎣"), u8("✍️"), u8("🕘"), u8("💜"), u8("🔁")}));
  // Stats: the average with one decimal, the followers' invitation.
  auto statCards = card("statGrid")->findChildren<StatCard*>();
  EXPECT_EQ(statCards[3]->stat().value, u8("৪.৩"));
  EXPECT_EQ(statCards[4]->stat().sub.value_or(QString()), u8("তালিকা দেখুন"));
  EXPECT_EQ(statCards[2]->stat().value, u8("১১৪ ঘণ্টা"));  // from 100 hours the minutes drop
  EXPECT_FALSE(statCards[5]->stat().sub.has_value());
}

TEST_F(WriterInsightsTest, HeroShowsChangeRankAndTheNoViewsLine) {
  open(420, 900);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  PerformanceHero* hero = tab()->hero();
  ASSERT_TRUE(hero);
  // 53 against 40: ▲ 33%.
  EXPECT_EQ(texts(hero, "heroChangePillText"), QStringList{u8("▲ ৩৩%")});
  EXPECT_EQ(texts(hero, "heroWeekPillText"), QStringList{u8("এই সপ্তাহে ১৪৩ বার পড়া")});
  EXPECT_EQ(hero->viewsLabel()->text(), u8("১,২৮৭"));
  EXPECT_TRUE(hero->sparkLine());
  EXPECT_EQ(texts(hero, "heroRankNote"), QStringList{u8("সেরা ৩০% লেখকের দলে — দারুণ!")});

  Json in = insightsJson();
  in.erase("trend30");
  in["rank"] = 3;
  in.erase("prev30");
  answers["insights"] = FakeResponse::json(json::dump(in));
  answers["overview"] = FakeResponse::json(R"({"success":true,"totals":{"views":5},"trend":[]})");
  ASSERT_TRUE(testsupport::run(tab()->list()->refresh()));
  hero = tab()->hero();
  EXPECT_FALSE(hero->sparkLine());
  EXPECT_EQ(texts(hero, "heroNoViews").size(), 1);
  EXPECT_EQ(texts(hero, "heroCaption"), QStringList{u8("গত ০ দিনে ০ ভিউ")});
  EXPECT_TRUE(texts(hero, "heroChangePillText").isEmpty());
  EXPECT_TRUE(texts(hero, "heroRankLine").isEmpty());
}

TEST_F(WriterInsightsTest, FollowersFigureAndCardOpenTheFollowersPage) {
  open(420, 900);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  auto statCards = card("statGrid")->findChildren<StatCard*>();
  StatCard* followers = statCards[4];
  StatCard* views = statCards[0];
  // A stat without an action never shrinks.
  QTest::mousePress(views, Qt::LeftButton, {}, views->rect().center());
  EXPECT_FALSE(views->isPressed());
  EXPECT_DOUBLE_EQ(views->scale(), 1.0);
  QTest::mouseRelease(views, Qt::LeftButton, {}, views->rect().center());
  QTest::mousePress(followers, Qt::LeftButton, {}, followers->rect().center());
  EXPECT_TRUE(followers->isPressed());
  EXPECT_DOUBLE_EQ(followers->scale(), 0.96);
  QTest::mouseRelease(followers, Qt::LeftButton, {}, followers->rect().center());
  testsupport::settleAndReap(8, 1);
  EXPECT_EQ(topPageName(), QStringLiteral("MyFollowersScreen"));
  app->navigator()->pop();
  testsupport::settleAndReap(8, 1);
  ASSERT_EQ(app->navigator()->top(), page.data());
  QWidget* fc = card("followersCard");
  tab()->list()->setOffset(fc->mapTo(tab()->list()->content(), QPoint()).y());
  testsupport::settle();
  clickAt(fc, QPoint(fc->width() / 2, 20));
  EXPECT_EQ(topPageName(), QStringLiteral("MyFollowersScreen"));
}

// ---- painting --------------------------------------------------------------------------------------

QImage sparkImage(QList<qint64> values, double progress) {
  QImage img(200, 70, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter p(&img);
  SparkPainter{std::move(values), progress}.paint(p, img.size());
  return img;
}

bool sparkBlank(const QImage& img, int fromX = 0) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = fromX; x < img.width(); ++x)
      if (qRed(img.pixel(x, y)) > 8) return false;
  return true;
}

TEST(SparkPainterTest, DrawsOnlyASeriesWithViewsAndOnlyTheRevealedPart) {
  EXPECT_TRUE(sparkBlank(sparkImage({5}, 1)));
  EXPECT_TRUE(sparkBlank(sparkImage({0, 0, 0}, 1)));
  // Two days: one curve from the left edge (0 at 6 above the bottom) to the right (the top less 6).
  const QImage two = sparkImage({0, 10}, 1);
  EXPECT_GT(qRed(two.pixel(1, 70 - 6)), 150);
  EXPECT_GT(qRed(two.pixel(195, 6)), 150);
  const QPainterPath c = SparkPainter{{0, 10}, 1}.curve(QSizeF(200, 70));
  EXPECT_EQ(c.elementCount(), 4);  // a start and one cubic
  EXPECT_EQ(c.pointAtPercent(1), QPointF(200, 6));
  // Half revealed: nothing right of the middle, no end dot.
  const QImage half = sparkImage({0, 10, 4, 8}, 0.5);
  EXPECT_TRUE(sparkBlank(half, 101));
  EXPECT_FALSE(sparkBlank(half));
  // From 0.98 the end gets its dot (white at the last point's centre).
  const QImage nearly = sparkImage({0, 10, 4, 8}, 0.98);
  const QImage full = sparkImage({0, 10, 4, 8}, 1.0);
  EXPECT_GT(qRed(full.pixel(199, 70 - 6 - 8 * 58 / 10)), 200);
  EXPECT_EQ(qRed(nearly.pixel(150, 35)), qRed(full.pixel(150, 35)));
  EXPECT_TRUE(SparkPainter({{1, 2}, 0.5}).shouldRepaint(SparkPainter{{1, 2}, 0.6}));
  EXPECT_TRUE(SparkPainter({{1, 2}, 0.5}).shouldRepaint(SparkPainter{{1, 3}, 0.5}));
  EXPECT_FALSE(SparkPainter({{1, 2}, 0.5}).shouldRepaint(SparkPainter{{1, 2}, 0.5}));
}

TEST_F(WriterInsightsTest, AnimationsMoveWithTimeWhileShown) {
  AnimDriver::setAnimationsDisabled(false);
  open(420, 900);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  // A reached badge pulses; one not yet reached stands still.
  auto* reached = card("milestonesCard")->findChild<QWidget*>(QStringLiteral("badgeChipReached"));
  auto* unreached = card("milestonesCard")->findChild<QWidget*>(QStringLiteral("badgeChip"));
  ASSERT_TRUE(reached && unreached);
  auto* glow = reached->findChild<Glow*>();
  auto* still = unreached->findChild<Glow*>();
  ASSERT_TRUE(glow && still);
  // In sight: a pulse scrolled out of it sleeps until it is back.
  ScrollList* list = tab()->list();
  list->setOffset(list->offset() + glow->mapTo(list->viewport(), QPoint(0, 0)).y() - 100);
  testsupport::settle(4, 50);
  ASSERT_TRUE(AnimDriver::inSight(glow));
  testsupport::settle(4, 500);
  const double a = glow->scale();
  testsupport::settle(4, 700);
  EXPECT_NE(a, glow->scale());
  EXPECT_GE(glow->scale(), 1.0);
  EXPECT_LE(glow->scale(), 1.08);
  EXPECT_EQ(still->scale(), 1.0);
  // The count-up ends on the total.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return tab()->hero()->shownViews() == 1287.0; }));
  EXPECT_EQ(tab()->hero()->viewsLabel()->text(), u8("১,২৮৭"));
}

// The moving parts leave the cards around them standing: the hero keeps its picture and its figure
// is not painted again while its crown and live dot move from faces of their own and the glows
// drift under the cards' opaque middles; the window shows what a full render of the page would.
TEST_F(WriterInsightsTest, MovingPartsLeaveTheCardsStandingAndTheWindowMatchesAFullRender) {
  AnimDriver::setAnimationsDisabled(false);
  open(900, 900);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  // entrances, count-up and the line's reveal are over, and the hero, drawn straight while its
  // count moved, keeps its picture again (a pause of about 2 s after the count's last step)
  frames(4000);
  auto* hero = tab()->hero();
  auto* kept = qobject_cast<KeptPictureEffect*>(hero->graphicsEffect());
  ASSERT_NE(kept, nullptr);
  auto* crown = hero->findChild<LuxGlyph*>();
  ASSERT_NE(crown, nullptr);
  ASSERT_NE(crown->motion(), nullptr);
  QList<StatCard*> cards = tab()->findChildren<StatCard*>();
  ASSERT_FALSE(cards.isEmpty());
  // The glows drift under the cards; the cards' middles hide them and are left alone.
  auto* ambient = app->findChild<LuxAmbient*>(QStringLiteral("insightsAmbient"));
  ASSERT_NE(ambient, nullptr);
  const QRegion covered = ambient->coveredByOpaque();
  EXPECT_TRUE(covered.contains(hero->mapTo(ambient, hero->rect().center())));
  EXPECT_TRUE(covered.contains(cards.first()->mapTo(ambient, cards.first()->rect().center())));
  struct Paints : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      n += e->type() == QEvent::Paint;
      return false;
    }
  } figure;
  hero->viewsLabel()->installEventFilter(&figure);
  const int made = kept->picturesMade();
  const double t0 = crown->t(), glows0 = ambient->t();
  frames(900);
  EXPECT_NE(crown->t(), t0);
  EXPECT_NE(ambient->t(), glows0);
  EXPECT_EQ(kept->picturesMade(), made);
  EXPECT_EQ(figure.n, 0);
  // What the window shows matches a full render over the hero and the cards.
  const QImage window =
      app->screen()->grabWindow(app->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage fresh = app->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(window.size(), fresh.size());
  int off = 0, seen = 0;
  QList<QWidget*> checked{hero};
  for (StatCard* c : cards) checked << c;
  for (QWidget* w : checked) {
    const QRect box = QRect(w->mapTo(app.get(), QPoint(0, 0)), w->size()) & window.rect();
    for (int y = box.top(); y <= box.bottom(); y += 2)
      for (int x = box.left(); x <= box.right(); x += 2) {
        ++seen;
        off += testsupport::near(window.pixel(x, y), QColor::fromRgb(fresh.pixel(x, y)), 2) ? 0 : 1;
      }
  }
  EXPECT_GT(seen, 1000);
  EXPECT_EQ(off, 0);
}

// A step of a stat card's glyphs repaints the boxes they move in, from faces laid over the card:
// the card keeps its picture and what lies under it repaints only inside those boxes (a repaint of
// the card itself would be grown by its shadow's room).
TEST_F(WriterInsightsTest, AStatCardsGlyphStepRepaintsOnlyItsTileAndWatermarkBoxes) {
  AnimDriver::setAnimationsDisabled(false);
  open(900, 900);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  frames(3000);
  QList<StatCard*> cards;
  for (StatCard* c : tab()->findChildren<StatCard*>())
    if (AnimDriver::inSight(c)) cards << c;
  ASSERT_GE(cards.size(), 2);
  QWidget* grid = cards.first()->parentWidget();
  // The page's drifting glows repaint the gaps between the cards as well: out of the way here.
  auto* ambient = app->findChild<LuxAmbient*>(QStringLiteral("insightsAmbient"));
  ASSERT_NE(ambient, nullptr);
  ambient->glowLayer()->hide();
  frames(100);
  struct Paints : QObject {
    QHash<QObject*, int> n;
    QHash<QObject*, QRegion> where;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint) {
        ++n[o];
        where[o] += static_cast<QPaintEvent*>(e)->region();
      }
      return false;
    }
  } paints;
  grid->installEventFilter(&paints);
  QRegion boxes;  // in the grid
  for (StatCard* c : cards) {
    c->installEventFilter(&paints);
    for (QWidget* part : {c->tilePart(), c->watermarkPart()}) {
      auto* lift = part->findChild<LiftedFace*>();
      ASSERT_NE(lift, nullptr);
      ASSERT_TRUE(lift->lifted());
      QWidget* face = lift->face();
      ASSERT_TRUE(face && face->isVisible());
      EXPECT_EQ(face->geometry().size(), part->size());
      boxes += QRect(face->mapTo(grid, QPoint(0, 0)), face->size());
    }
  }
  frames(600);
  EXPECT_GT(paints.n[grid], 0);
  EXPECT_TRUE((paints.where[grid] - boxes).isEmpty()) << (paints.where[grid] - boxes).boundingRect().x();
  for (StatCard* c : cards) EXPECT_EQ(paints.n[c], 0) << c->stat().label.toStdString();
  // A press shrinks the whole card, its boxes with it: it repaints whole while pressed.
  StatCard* tapped = nullptr;
  for (StatCard* c : cards)
    if (c->stat().onTap) tapped = c;
  if (tapped) {
    QTest::mousePress(tapped, Qt::LeftButton, {}, QPoint(10, tapped->height() - 10));
    frames(200);
    EXPECT_GT(paints.n[tapped], 0);
    QTest::mouseRelease(tapped, Qt::LeftButton, {}, QPoint(-5, -5));
  }
}

// The stat cards' glyphs step together, every other tick of the page's slow loops: the window
// repaints their faces once per step for all of them, and the hero's crown and live dot, on their
// own faces in one parent, do not reorder those faces on every frame.
TEST_F(WriterInsightsTest, TheStatCardsStepTogetherOnTheirSlowTicks) {
  AnimDriver::setAnimationsDisabled(false);
  open(900, 900);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  frames(3000);
  QList<QWidget*> faces;
  for (StatCard* c : tab()->findChildren<StatCard*>()) {
    if (!AnimDriver::inSight(c)) continue;
    for (QWidget* part : {c->tilePart(), c->watermarkPart()}) {
      auto* lift = part->findChild<LiftedFace*>();
      ASSERT_NE(lift, nullptr);
      if (lift->face() && lift->face()->isVisible()) faces << lift->face();
    }
  }
  ASSERT_GE(faces.size(), 4);
  QList<QWidget*> heroFaces;
  for (LiftedFace* lift : tab()->hero()->findChildren<LiftedFace*>())
    if (lift->face()) heroFaces << lift->face();
  ASSERT_EQ(heroFaces.size(), 2);  // the crown's and the live dot's
  // The page's drifting glows repaint round the cards' edges as well: out of the way here.
  auto* ambient = app->findChild<LuxAmbient*>(QStringLiteral("insightsAmbient"));
  ASSERT_NE(ambient, nullptr);
  ambient->glowLayer()->hide();
  frames(100);
  // Window frames in which a card face painted, the card faces' paints, and reorderings.
  struct Frames : QObject {
    int frame = 0, lastPainted = -1, frames = 0, paints = 0, reordered = 0;
    QWidget* window = nullptr;
    QList<QWidget*> cards;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (o == window && e->type() == QEvent::UpdateRequest) ++frame;
      if (e->type() == QEvent::ZOrderChange) ++reordered;
      if (e->type() == QEvent::Paint && cards.contains(o)) {
        ++paints;
        if (lastPainted != frame) ++frames;
        lastPainted = frame;
      }
      return false;
    }
  } seen;
  seen.window = app->window();
  seen.cards = faces;
  app->window()->installEventFilter(&seen);
  for (QWidget* f : faces + heroFaces) f->installEventFilter(&seen);
  StatCard* first = tab()->findChildren<StatCard*>().first();
  const int step0 = first->shownStep();
  const qint64 span = 1980;
  frames(span);
  EXPECT_NE(first->shownStep(), step0);
  // One window frame per step at most, each repainting the faces of several cards.
  EXPECT_GE(seen.frames, 8);
  EXPECT_LE(seen.frames, span / StatCard::kStepMs + 1);
  EXPECT_GE(seen.paints, 3 * seen.frames);
  EXPECT_EQ(seen.reordered, 0);
}

// The header and the tab switch lie on the drifting glows: each glow step lays them from a kept
// picture, without painting their lines again, and they look as when drawn straight.
TEST_F(WriterInsightsTest, TheHeaderAndSwitchLieOnTheGlowsFromKeptPicturesThatMatchAStraightDraw) {
  AnimDriver::setAnimationsDisabled(false);
  open(900, 900);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  frames(3000);
  auto* header = app->findChild<QWidget*>(QStringLiteral("insightsHeader"));
  auto* title = app->findChild<QLabel*>(QStringLiteral("insightsTitle"));
  auto* tabs = app->findChild<InsightsTabSwitch*>(QStringLiteral("insightsTabSwitch"));
  ASSERT_TRUE(header && title && tabs);
  QList<QWidget*> laid{header, tabs};
  QList<KeptPictureEffect*> kept;
  for (QWidget* w : laid) {
    auto* fx = qobject_cast<KeptPictureEffect*>(w->graphicsEffect());
    ASSERT_NE(fx, nullptr) << w->objectName().toStdString();
    kept << fx;
  }
  testsupport::PaintCounter paints;
  title->installEventFilter(&paints);
  tabs->installEventFilter(&paints);
  auto* ambient = app->findChild<LuxAmbient*>(QStringLiteral("insightsAmbient"));
  ASSERT_NE(ambient, nullptr);
  const double glows0 = ambient->t();
  const int reused0 = kept[0]->picturesReused() + kept[1]->picturesReused();
  frames(1500);
  EXPECT_NE(ambient->t(), glows0);
  EXPECT_GT(kept[0]->picturesReused() + kept[1]->picturesReused(), reused0);
  EXPECT_EQ(paints.paints, 0);
  // The same moment drawn straight: the clock stands while the effects are turned off.
  const auto windowNow = [this]() {
    return app->screen()->grabWindow(app->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage fromPictures = windowNow();
  for (KeptPictureEffect* fx : kept) fx->setEnabled(false);
  for (QWidget* w : laid) w->repaint();
  const QImage straight = windowNow();
  ASSERT_EQ(fromPictures.size(), straight.size());
  for (QWidget* w : QList<QWidget*>{title, tabs}) {
    const QRect box = QRect(w->mapTo(app.get(), QPoint(0, 0)), w->size()) & straight.rect();
    int off = 0, seen = 0, inked = 0;
    const QRgb ground = straight.pixel(box.topLeft());
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        ++seen;
        inked += testsupport::near(straight.pixel(x, y), QColor::fromRgb(ground), 40) ? 0 : 1;
        off += testsupport::near(fromPictures.pixel(x, y), QColor::fromRgb(straight.pixel(x, y)), 2) ? 0 : 1;
      }
    EXPECT_GT(seen, 1000) << w->objectName().toStdString();
    EXPECT_GT(inked, 100) << w->objectName().toStdString();  // its text and fills are there
    EXPECT_EQ(off, 0) << w->objectName().toStdString();
  }
}

// The hero's crown is a tile of the stat cards' size and its live dot pulses beside them: both step
// on the cards' ticks, so neither asks for a window frame of its own between theirs.
TEST_F(WriterInsightsTest, TheHerosCrownAndLiveDotStepOnTheStatCardsTicks) {
  AnimDriver::setAnimationsDisabled(false);
  open(900, 900);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  frames(3000);
  auto* crown = tab()->hero()->findChild<LuxGlyph*>(QStringLiteral("heroCrown"));
  auto* dot = tab()->hero()->findChild<LuxLiveDot*>();
  ASSERT_TRUE(crown && dot);
  QList<QWidget*> cardFaces;
  for (StatCard* c : tab()->findChildren<StatCard*>()) {
    if (!AnimDriver::inSight(c)) continue;
    for (QWidget* part : {c->tilePart(), c->watermarkPart()})
      if (auto* lift = part->findChild<LiftedFace*>(); lift && lift->face() && lift->face()->isVisible())
        cardFaces << lift->face();
  }
  ASSERT_GE(cardFaces.size(), 4);
  // Window frames in which the mover painted, and those of them in which no card face did.
  struct Frames : QObject {
    int frame = 0, moverAt = -1, cardAt = -1, moverPaints = 0, moverAlone = 0;
    QWidget* window = nullptr;
    QObject* mover = nullptr;
    QList<QWidget*> cards;
    void close() {
      if (moverAt == frame && cardAt != frame) ++moverAlone;
    }
    bool eventFilter(QObject* o, QEvent* e) override {
      if (o == window && e->type() == QEvent::UpdateRequest) {
        close();
        ++frame;
      }
      if (e->type() == QEvent::Paint && o == mover) {
        ++moverPaints;
        moverAt = frame;
      }
      if (e->type() == QEvent::Paint && cards.contains(o)) cardAt = frame;
      return false;
    }
  };
  const struct {
    const char* name;
    QWidget* owner;
    std::function<double()> pose;
  } movers[] = {
      {"crown", crown, [crown]() { return double(crown->shownStep()); }},
      {"live dot", dot, [dot]() { return dot->t(); }},
  };
  for (const auto& m : movers) {
    SCOPED_TRACE(m.name);
    auto* lift = m.owner->findChild<LiftedFace*>();
    ASSERT_TRUE(lift && lift->lifted() && lift->face());
    Frames seen;
    seen.window = app->window();
    seen.mover = lift->face();
    seen.cards = cardFaces;
    app->window()->installEventFilter(&seen);
    lift->face()->installEventFilter(&seen);
    for (QWidget* f : cardFaces) f->installEventFilter(&seen);
    const double pose0 = m.pose();
    const qint64 span = 1980;
    frames(span);
    seen.close();
    EXPECT_NE(m.pose(), pose0);
    EXPECT_GE(seen.moverPaints, 8);
    EXPECT_LE(seen.moverPaints, span / StatCard::kStepMs + 1);
    EXPECT_EQ(seen.moverAlone, 0);
  }
}

// In use and left alone, everything the page shows moves on the stat cards' 132 ms steps, so the
// shared ticker comes only then: the badges' pulses below the fold sleep (each would bring back
// its 33 ms rate), and the clock counting to the page's rest steps with the loops. Scrolled into
// sight, a reached badge pulses again at its own rate.
TEST_F(WriterInsightsTest, ThePageTicksOnlyOnTheStatCardsStepsUntilABadgeIsScrolledIntoSight) {
  AnimDriver::setAnimationsDisabled(false);
  open(900, 900);
  ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
  // The pointer over the page: its rest clock counts from here.
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), app->mapToGlobal(QPointF(40, 40)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tab()->list()->viewport(), &move);
  frames(3000);
  auto* ambient = app->findChild<LuxAmbient*>(QStringLiteral("insightsAmbient"));
  ASSERT_TRUE(ambient && !ambient->isResting());
  QList<Glow*> pulsing;
  for (Glow* g : tab()->findChildren<Glow*>())
    if (auto* d = g->findChild<AnimDriver*>(); d && d->isRunning()) pulsing << g;
  ASSERT_FALSE(pulsing.isEmpty());
  for (Glow* g : pulsing) ASSERT_FALSE(AnimDriver::inSight(g));
  EXPECT_TRUE(AnimDriver::tickerArmed());
  EXPECT_EQ(AnimDriver::tickerIntervalMs(), StatCard::kStepMs);
  for (Glow* g : pulsing) EXPECT_TRUE(g->findChild<AnimDriver*>()->isAsleep());

  Glow* badge = pulsing.first();
  ScrollList* list = tab()->list();
  list->setOffset(list->offset() + badge->mapTo(list->viewport(), QPoint(0, 0)).y() - 100);
  frames(200);
  ASSERT_TRUE(AnimDriver::inSight(badge));
  EXPECT_FALSE(badge->findChild<AnimDriver*>()->isAsleep());
  const double scale0 = badge->scale();
  frames(300);
  EXPECT_NE(badge->scale(), scale0);
  EXPECT_EQ(AnimDriver::tickerIntervalMs(), AnimDriver::kLoopFrameMs);
}

TEST_F(WriterInsightsTest, RendersNarrowAndWideInBothLooks) {
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {420, 1100}) {
      open(width, width < 800 ? 4300 : 3000);
      ASSERT_TRUE(shown(WriterPerformanceTab::View::cards));
      testsupport::settleAndReap();
      testsupport::renderToPng(app.get(), QStringLiteral("writer_insights_%1_%2")
                                              .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                              .arg(width));
      // The peak hour's bar is pink in its middle.
      auto* hours = card("hoursCard")->findChild<HoursBars*>();
      const QImage img = testsupport::rendered(hours);
      const double slot = hours->width() / 24.0;
      const int x = int(21 * slot + slot / 2);
      EXPECT_TRUE(testsupport::near(img.pixel(x, hours->height() - 10), LuxColors(dark).pink(), 40));
    }
  }
}

}  // namespace

namespace {

// The demo writer's page as the sample service fills it, and a swipe to the comments and back.
TEST(WriterInsightsWithTheSampleService, DemoWriterSeesEveryCard) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
  AnimDriver::setAnimationsDisabled(true);
  {
    VellumoApp app;
    app.resize(900, 1000);
    app.show();
    QPointer<WriterInsightsScreen> page = new WriterInsightsScreen(0);
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]() { return page && page->performanceTab()->view() == WriterPerformanceTab::View::cards; }));
    EXPECT_TRUE(testsupport::waitForReplies());
    WriterPerformanceTab* tab = page->performanceTab();
    // All views as the overview counts them (the openings of the writer's parts).
    const auto overview = testsupport::run(WriterAnalyticsApi::overview());
    ASSERT_TRUE(overview && overview->success());
    EXPECT_GT(asInt(json::at((*overview)["totals"], "views")), 0);
    EXPECT_EQ(tab->hero()->viewsLabel()->text(), luxBnComma(asInt(json::at((*overview)["totals"], "views"))));
    EXPECT_EQ(tab->cards().size(), 9);
    for (const char* name : {"milestonesCard", "completionCard", "starsCard", "linesCard", "hoursCard",
                             "followersCard", "booksHealthCard", "monthlyCard", "favCard", "tipsCard"})
      EXPECT_TRUE(tab->findChild<QWidget*>(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(tab->findChildren<QWidget*>(QStringLiteral("healthRow")).isEmpty());
    page->pager()->animateTo(1);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->pager()->position() == 1.0; }));
    page->pager()->animateTo(0);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->pager()->position() == 0.0; }));
    EXPECT_EQ(page->performanceTab(), tab);
    EXPECT_EQ(tab->view(), WriterPerformanceTab::View::cards);
    EXPECT_EQ(testsupport::sendsInFlight(), 0);
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  AnimDriver::setAnimationsDisabled(false);
}

}  // namespace
