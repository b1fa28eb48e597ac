// The staff work report driven like an admin against the fake service on a fixed clock: the search
// that waits for a pause, the role tabs that drop a typed name, the date steps and period changes
// with the dates they ask for, the newest load winning, the person cards and their texts, closing
// mid-request; renders; then the demo admin against the sample service.
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "pixels.h"
#include "render.h"
#include "sample_loopback.h"
#include "screens/reports/staff_work_report_screen.h"
#include "screens/reports/work_report_widgets.h"
#include "services/net_client.h"
#include "services/session.h"
#include "test_support.h"
#include "vellumo_app.h"
#include "widgets/report/rp.h"
#include "screens/reports/staff_work_pdf.h"
#include "work_report_fixture.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// Gives 10:00 of the day on a clock six hours ahead of UTC, as epoch milliseconds: for 5 March
// 2025 that is 04:00 UTC. Mid-morning keeps the UTC day and the shifted day the same, so a test's
// day holds in both.
qint64 staffReportMs(int y, int m, int d) {
  return QDateTime(QDate(y, m, d), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch() - 6 * 3600 * 1000;
}

// Drives the real screen through its widgets and private members. The fake's reply is built from
// the fields below at the moment a request is served, so a test shapes the next reply by setting
// people, noTracking, fails or delay before it starts a load.
class StaffWorkReportTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
    // From here the search pause is driven through advance(), so tests can stop just short of it
    // or step past it.
    Clock::useVirtualTime(staffReportMs(2025, 3, 5));
    fake.fallback([this](const FakeRequest& r) {
      const Json b = r.jsonBody();
      // The reply echoes the date asked for, so a period or date step is confirmed back to the
      // page. An empty date, as in the first load, is answered with 2025-03-05, the day the clock
      // stands on.
      QString date = asText(json::at(b, "date"));
      if (date.isEmpty()) date = QStringLiteral("2025-03-05");
      Json j = {
          {"success", true}, {"date", json::str(date)}, {"people", people}, {"no_tracking", noTracking}};
      // This failure carries no message of its own, so the text shown for it has to come from the
      // screen.
      FakeResponse out = fails ? FakeResponse::json(R"({"success":false})")
                               : FakeResponse::json(QByteArray::fromStdString(j.dump()));
      // The delay is copied into this one reply. Changing the field later leaves a reply already
      // on its way as slow as it was.
      out.delayMs = delay;
      return out;
    });
  }
  // The page goes first, then outstanding replies are waited for, and only then is the base torn
  // down. The handler above captures this fixture, so no request may still be running when it
  // ends. A test may already have reset app, hence the check.
  void TearDown() override {
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    AppPageTest::TearDown();
  }
  // May be called more than once in a test, since each call builds a new app and page. Showing the
  // page starts its first load, so a test that counts requests begins at one.
  void open(int width = 720, int height = 900) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    page = new StaffWorkReportScreen;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
  }
  // Waits for replies first and then lets the page work them in; in the other order _loading could
  // still be true. It also returns false when the page has been deleted, so callers assert on it
  // before they touch page.
  bool idle() {
    const bool ok = testsupport::waitForReplies();
    testsupport::settle();
    return ok && page && !page->_loading;
  }
  // The request bodies in the order they were sent, the first load of open() included. Tests count
  // these to prove that something did or did not cause a load.
  QList<Json> bodies() const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("get_staff_work_report.php")))
      out << r.jsonBody();
    return out;
  }
  // Needs at least one request so far: taking the last entry of an empty list is not allowed.
  QString last(const char* key) const { return asText(json::at(bodies().last(), key)); }
  void click(QWidget* w) {
    // The assertion leaves only this helper. The failure is recorded, but the calling test runs
    // on.
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton);
    testsupport::settle();
  }
  // The tabs are areas of a single bar widget, not child buttons, so the click goes to the centre
  // of the tab's rectangle.
  void tab(int i) {
    WorkReportTabBar* bar = page->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    testsupport::settle();
  }
  void advance(qint64 ms) {
    Clock::advance(ms);
    testsupport::settle();
  }

  testsupport::Isolation iso;
  // Turns null by itself once the page is deleted, which is how the closing tests see that it is
  // really gone.
  QPointer<StaffWorkReportScreen> page;
  Json people = Json::array();
  bool noTracking = false;
  bool fails = false;
  // Milliseconds before a reply is delivered, to hold a load open while a test looks at the page
  // or closes it.
  int delay = 0;
};

TEST_F(StaffWorkReportTest, SearchWaitsForAPauseAndNeverCrossesARole) {
  open();
  ASSERT_TRUE(idle());
  EXPECT_EQ(bodies().size(), 1);
  // The first load names no date and leaves the day to the service; the page takes its date from
  // the reply.
  EXPECT_EQ(bodies()[0],
            (Json{{"token", "tok"}, {"role", "reviewer"}, {"search", ""}, {"period", "day"}, {"date", ""}}));

  // "ab", a short pause, "c": one load with "abc"; a trailing blank sends nothing.
  testsupport::typeText(page->searchField(), QStringLiteral("ab"));
  advance(300);
  // Typing again restarts the pause. At the check below 600 ms have passed since "ab" but only 300
  // since "c", so nothing is sent; 150 more make 450 and the load goes out. The pause is thus
  // longer than 300 ms and at most 450.
  testsupport::typeText(page->searchField(), QStringLiteral("c"));
  advance(300);
  EXPECT_EQ(bodies().size(), 1);
  advance(150);
  ASSERT_TRUE(idle());
  ASSERT_EQ(bodies().size(), 2);
  EXPECT_EQ(last("search"), QStringLiteral("abc"));
  testsupport::typeText(page->searchField(), QStringLiteral(" "));
  // Longer than the pause, so the count staying at two means the search ran out and was found to
  // be the same as the applied "abc", not that it was still waiting.
  advance(500);
  EXPECT_EQ(bodies().size(), 2);
  EXPECT_TRUE(page->clearButton()->isVisible());

  // A tab change within the pause: the field empties and the typed name is never applied.
  testsupport::typeText(page->searchField(), QStringLiteral("x"));
  advance(100);
  tab(1);
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->searchField()->text(), QString());
  EXPECT_FALSE(page->searchPending());
  // Time for the dropped search to fire if it were still pending. The total of three is the first
  // load, "abc" and the tab change.
  advance(1000);
  ASSERT_TRUE(idle());
  ASSERT_EQ(bodies().size(), 3);
  EXPECT_EQ(last("role"), QStringLiteral("editor"));
  EXPECT_EQ(last("search"), QString());

  // The clear button within a pause: one load without a name, none later.
  testsupport::typeText(page->searchField(), QStringLiteral("মৌ"));
  advance(100);
  // Clearing loads at once, although the applied name is already empty after the tab change. The
  // 1000 ms that follow show that the pause begun by typing was cancelled too: four requests, not
  // five.
  click(page->clearButton());
  ASSERT_TRUE(idle());
  advance(1000);
  ASSERT_TRUE(idle());
  ASSERT_EQ(bodies().size(), 4);
  EXPECT_EQ(last("search"), QString());
  EXPECT_FALSE(page->clearButton()->isVisible());
}

TEST_F(StaffWorkReportTest, DateStepsPeriodsAndThePicker) {
  open();
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->dateLabel()->text(), u8("৫ মার্চ ২০২৫"));
  // Each step crosses a boundary: 31 January plus a day is 1 February, December 2025 plus a month
  // is January 2026. The date is asked for in the length of its period: day, month or year.
  const struct {
    const char* period;
    QDate from;
    int delta;
    const char* asked;
  } steps[] = {{"day", QDate(2025, 1, 31), 1, "2025-02-01"},
               {"month", QDate(2025, 12, 15), 1, "2026-01"},
               {"year", QDate(2025, 7, 9), -1, "2024"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.period);
    // The members are set directly, which sends nothing, so the only request of each round is the
    // one from _shift(). The wait at the end of a round matters because stepping is held back
    // while a load runs.
    page->_period = QString::fromLatin1(s.period);
    page->_date = s.from;
    page->_shift(s.delta);
    ASSERT_TRUE(idle());
    EXPECT_EQ(last("date"), QString::fromLatin1(s.asked));
  }
  // A year step ends on 1 January, which is also how the echoed "2024" is parsed.
  EXPECT_EQ(page->_date, QDate(2024, 1, 1));

  // Day to month keeps the date and asks for its month.
  click(page->chip("day"));
  // The reply to this click must be in before the date is set by hand, or it could put its own
  // date back over it.
  ASSERT_TRUE(idle());
  page->_date = QDate(2025, 3, 15);
  click(page->chip("month"));
  // Checked before the reply and again after it: the label follows the click at once, and the
  // echoed "2025-03" does not change it.
  EXPECT_EQ(page->dateLabel()->text(), u8("মার্চ ২০২৫"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(last("date"), QStringLiteral("2025-03"));
  EXPECT_EQ(page->dateLabel()->text(), u8("মার্চ ২০২৫"));
  // Only the day's date box opens the picker; a picked day returns to the day period.
  click(page->dateBox());
  // The page is in the month period here, so the click must leave the overlay stack empty.
  EXPECT_EQ(app->overlays()->count(), 0);
  click(page->chip("day"));
  ASSERT_TRUE(idle());
  click(page->dateBox());
  ASSERT_EQ(app->overlays()->count(), 1);
  app->overlays()->dismissTop();
  testsupport::settle();
  page->_period = QStringLiteral("year");
  // Beyond the last day the picker offers. Confirming without choosing gives 2026-12-31, so the
  // start date is pulled back into the range instead of being returned as it is.
  page->_date = QDate(2031, 1, 1);
  page->_pickDay();
  testsupport::settle();
  ASSERT_EQ(app->overlays()->count(), 1);
  for (QPushButton* b : app->overlays()->topContent()->findChildren<QPushButton*>())
    if (b->text() == u8("ঠিক আছে")) click(b);
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->_period, QStringLiteral("day"));
  EXPECT_EQ(last("date"), QStringLiteral("2026-12-31"));

  // Parsing and labels.
  EXPECT_EQ(StaffWorkReportScreen::_parse(QStringLiteral("2025-02-30")), QDate(2025, 3, 2));
  EXPECT_EQ(StaffWorkReportScreen::_parse(QStringLiteral("2025-03")), QDate(2025, 3, 1));
  EXPECT_EQ(StaffWorkReportScreen::_parse(QStringLiteral("2025")), QDate(2025, 1, 1));
  EXPECT_EQ(StaffWorkReportScreen::_parse(QStringLiteral("2025-x-9")), QDate(2025, 1, 9));
}

TEST_F(StaffWorkReportTest, OnlyTheNewestReplyApplies) {
  open();
  ASSERT_TRUE(idle());
  people = Json::array({Json{{"user_id", 1}, {"name", "পুরনো"}, {"activity", 0}}});
  delay = 500;
  page->_load();
  // Lets the first request reach the fake while people and delay still hold the old values. Its
  // reply then arrives after the quicker second one and must be dropped, or the old name would
  // replace the new one.
  testsupport::settle();
  people = Json::array({Json{{"user_id", 2}, {"name", "নতুন"}, {"activity", 0}}});
  delay = 0;
  EXPECT_FALSE(page->refreshButton()->isHidden());
  click(page->refreshButton());
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  ASSERT_EQ(page->_people.size(), 1);
  EXPECT_EQ(asText(page->_people[0]["name"]), u8("নতুন"));
  // Arrows wait while a load runs.
  delay = 300;
  // A new slow load, seen before its reply and after it: the arrow is disabled only in between.
  page->_load();
  testsupport::settle();
  EXPECT_FALSE(page->prevButton()->isEnabled());
  ASSERT_TRUE(idle());
  EXPECT_TRUE(page->prevButton()->isEnabled());
}

TEST_F(StaffWorkReportTest, PersonCardsAndTheirTexts) {
  // Eleven items make the series preview overflow: its subtitle ends in "+3 more", so eight are
  // counted as shown. The times run from 8:05 to 18:05.
  Json items11 = Json::array();
  for (int i = 0; i < 11; ++i)
    items11.push_back(Json{{"story_title", "নীল পাখি"},
                           {"time", QStringLiteral("%1:05").arg(8 + i).toStdString()},
                           {"date", "2025-03-04"}});
  // Some counts are strings ("0", "3") and some are numbers, as both forms must be read alike. The
  // second person has a kind of work with no stories, and one with both its own items and a day
  // series.
  people = Json::array(
      {Json{{"user_id", 1}, {"name", "অলস"}, {"activity", "0"}},
       Json{
           {"user_id", 2},
           {"name", "ব্যস্ত"},
           {"activity", 7},
           {"metrics",
            Json::array(
                {Json{{"label", "রিভিউ"}, {"action", "review"}, {"stories", 0}},
                 Json{
                     {"label", "এডিট"},
                     {"action", "edit"},
                     {"stories", "3"},
                     {"items",
                      Json::array(
                          {Json{{"story_title", "মেঘ"}, {"episode_title", "পর্ব ২"}, {"time", "13:45:10"}}})},
                     {"series",
                      Json::array(
                          {Json{{"label", "2025-03-04"}, {"stories", 1}, {"episodes", 2}, {"items", items11}},
                           Json{{"label", "2025-03-05"}, {"stories", 0}}})}}})}}});
  open();
  // Series labels are formatted by period, so the month is chosen before the cards are read. The
  // first load may still be running; the newer one wins.
  click(page->chip("month"));
  ASSERT_TRUE(idle());
  const auto cards = page->body()->findChildren<QWidget*>(QStringLiteral("personCard"));
  ASSERT_EQ(cards.size(), 2);
  const auto subtitle = [](QWidget* w) {
    return w->findChild<QLabel*>(QStringLiteral("tileSubtitle"))->text();
  };
  EXPECT_EQ(subtitle(cards[0]), u8("এই সময়ে কোনো কাজ নেই"));
  EXPECT_EQ(subtitle(cards[1]), u8("মোট কাজ: ৭ বার"));
  // The details are looked up only after a click on the header opens the card. This person has no
  // metrics key at all, which gives the "no figures" text.
  click(cards[0]->findChild<QPushButton*>(QStringLiteral("tileHeader")));
  EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("noMetrics"))->text(), u8("কোনো কাজের হিসাব নেই"));
  click(cards[1]->findChild<QPushButton*>(QStringLiteral("tileHeader")));
  const auto figures = cards[1]->findChildren<QLabel*>(QStringLiteral("metricFigure"));
  ASSERT_EQ(figures.size(), 2);
  EXPECT_EQ(figures[0]->text(), u8("কিছু নেই"));
  // The count comes from the string "3". There is no episodes key, so the episode part is left out
  // rather than shown as zero.
  EXPECT_EQ(figures[1]->text(), u8("৩ টি গল্প"));
  EXPECT_EQ(cards[1]->findChild<QLabel*>(QStringLiteral("itemText"))->text(), u8("মেঘ — পর্ব ২"));
  // 13:45:10 becomes 01:45 with the word for midday in front; the seconds are dropped.
  EXPECT_EQ(cards[1]->findChild<QLabel*>(QStringLiteral("itemTime"))->text(), u8("দুপুর ০১:৪৫"));
  const auto series = cards[1]->findChildren<QWidget*>(QStringLiteral("seriesRow"));
  ASSERT_EQ(series.size(), 2);
  EXPECT_EQ(series[0]->findChild<QLabel*>(QStringLiteral("tileTitle"))->text(), u8("৪ মার্চ"));
  EXPECT_EQ(series[0]->findChild<QLabel*>(QStringLiteral("tileTrailing"))->text(), u8("১ টি গল্প · ২ টি পর্ব"));
  EXPECT_TRUE(
      series[0]->findChild<QLabel*>(QStringLiteral("tileSubtitle"))->text().endsWith(u8(" · +৩ আরও")));
  // Unlike a metric with no stories, a series day with none still shows its zero.
  EXPECT_EQ(series[1]->findChild<QLabel*>(QStringLiteral("tileTrailing"))->text(), u8("০ টি গল্প"));
  // Open cards stay open across a reload of the same role, period and date.
  page->_load();
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->body()->findChildren<QLabel*>(QStringLiteral("metricFigure")).size(), 2);

  // Nobody; nobody by that name; the moderator's note.
  people = Json::array();
  noTracking = true;
  // Set directly, past the field and its pause, because only the wording of the empty result is
  // tested here. The name has to appear in the message.
  page->_search = QStringLiteral("রফিক");
  page->_load();
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->body()->findChild<QLabel*>(QStringLiteral("nobody"))->text(),
            u8("\"রফিক\" নামে কেউ পাওয়া যায়নি"));
  EXPECT_TRUE(page->body()->findChild<QWidget*>(QStringLiteral("noTrackingBox")));
  // A failure shows its message and a retry.
  fails = true;
  page->_load();
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->body()->objectName(), QStringLiteral("errorBox"));
  EXPECT_EQ(page->body()->findChild<QLabel*>(QStringLiteral("errorText"))->text(), u8("রিপোর্ট আনা যায়নি।"));
  fails = false;
  // The fake answers well again, so the retry button alone must bring the page out of its error
  // state.
  click(page->body()->findChild<QPushButton*>(QStringLiteral("retryButton")));
  ASSERT_TRUE(idle());
  EXPECT_NE(page->body()->objectName(), QStringLiteral("errorBox"));
}

// The role tabs are drawn on the page's own ground in either look: the scroll area that carries them
// sideways must not fill them with the light default window colour (light-on-light text in the dark).
TEST_F(StaffWorkReportTest, TheRoleTabsLieOnThePagesGround) {
  for (const bool dark : {true, false}) {
    // Set before the app is built, so that the widgets are made in the look being tested.
    ThemeNotifier::isDarkMode.set(dark);
    open();
    ASSERT_TRUE(idle());
    WorkReportTabBar* bar = page->tabBar();
    const QImage img = testsupport::rendered(app.get());
    // Inside the second tab, clear of its label and of the underline.
    const QRect second = bar->tabRect(1);
    // Six pixels in from the tab's corner, translated to the app's coordinates because the picture
    // is of the whole window.
    const QPoint at = bar->mapTo(app.get(), second.topLeft() + QPoint(6, 6));
    EXPECT_TRUE(testsupport::near(img.pixel(at), AppColors(dark).bg(), 12))
        << (dark ? "dark: " : "light: ") << QColor(img.pixel(at)).name().toStdString();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    // The page is replaced and settled before its app is destroyed; the next round builds both
    // anew.
    app.reset();
  }
  ThemeNotifier::isDarkMode.set(false);
}

TEST(StaffWorkReportText, TimesDaysSeriesAndCounts) {
  // The pairs sit on the edges of the day parts: 03:59 is still night and 04:00 morning, 18:00 is
  // night again. Hour 0 is written as 12. Text without a colon is returned unchanged, and an hour
  // that is not a number counts as 0, so "x:10" reads 12:10 at night.
  const struct {
    const char* in;
    const char* out;
  } times[] = {{"03:59", "রাত ০৩:৫৯"},   {"04:00", "সকাল ০৪:০০"},   {"18:00", "রাত ০৬:০০"},
               {"00:30", "রাত ১২:৩০"},   {"13:45:10", "দুপুর ০১:৪৫"}, {"09:05", "সকাল ০৯:০৫"},
               {"15:20", "বিকাল ০৩:২০"}, {"0930", "0930"},          {"x:10", "রাত ১২:১০"}};
  for (const auto& t : times) EXPECT_EQ(StaffWorkPdf::_bnTime(u8(t.in)), u8(t.out)) << t.in;
  EXPECT_EQ(StaffWorkPdf::_dayLabel(QStringLiteral("2025-03-07")), u8("৭ মার্চ"));
  // A month past the end is held at December, not carried into the next year as _parse() would do
  // with a day overflow. A label without a day, as below, is returned as it came.
  EXPECT_EQ(StaffWorkPdf::_dayLabel(QStringLiteral("2025-13-07")), u8("৭ ডিসেম্বর"));
  EXPECT_EQ(StaffWorkPdf::_dayLabel(QStringLiteral("2025-03")), QStringLiteral("2025-03"));
  // A null episode count leaves that part out, while the 0 two lines below is shown. Text that is
  // not a number counts as 0.
  EXPECT_EQ(StaffWorkReportScreen::_count(3, Json()), u8("৩ টি গল্প"));
  EXPECT_EQ(StaffWorkReportScreen::_count("2", 5), u8("২ টি গল্প · ৫ টি পর্ব"));
  EXPECT_EQ(StaffWorkReportScreen::_count("x", 0), u8("০ টি গল্প · ০ টি পর্ব"));
}

TEST_F(StaffWorkReportTest, ClosingMidRequestTouchesNothing) {
  delay = 300;
  open();
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  // Deletes the replaced page while its first load is still 300 ms from its reply. The wait
  // further down then lets that reply arrive with no page to receive it.
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
}

// Every text of a block, in order.
QStringList pdfTexts(QWidget* block) {
  QStringList out;
  // findChildren() looks only below a widget, so a block that is itself a text has to be added
  // separately.
  if (auto* self = qobject_cast<RpText*>(block)) out << self->text();
  for (RpText* t : block->findChildren<RpText*>()) out << t->text();
  return out;
}

// Adds what an export needs: a temporary folder, a share sheet that records the files handed to
// it, and replies that differ by role.
class StaffWorkPdfTest : public StaffWorkReportTest {
 protected:
  void SetUp() override {
    StaffWorkReportTest::SetUp();
    ReportPdf::setTempBaseForTests(temp.path());
    Platform::setShareSheet(share);
    // Takes the place of the base fixture's handler, so it must be set after the base SetUp().
    // Here people, noTracking and fails have no effect, and the date is replyDate whatever was
    // asked.
    fake.fallback([this](const FakeRequest& r) {
      const Json b = r.jsonBody();
      const QString role = asText(json::at(b, "role"));
      // failingRole is empty unless a test sets it, and then it matches none of the roles.
      if (role == failingRole)
        return FakeResponse::json(R"({"success":false,"message":"এডিটরের হিসাব পাওয়া যায়নি"})");
      Json j = {{"success", true},
                {"date", replyDate},
                {"people", byRole.value(role, Json::array())},
                {"no_tracking", role == QLatin1String("moderator")}};
      FakeResponse out = FakeResponse::json(QByteArray::fromStdString(j.dump()));
      out.delayMs = delay;
      return out;
    });
  }
  void TearDown() override {
    // The base goes first because it removes the page and waits for replies; an export still under
    // way would need the folder and the share sheet.
    StaffWorkReportTest::TearDown();
    ReportPdf::setTempBaseForTests(QString());
    Platform::setShareSheet(nullptr);
  }
  QTemporaryDir temp;
  std::shared_ptr<CountingShare> share = std::make_shared<CountingShare>();
  QMap<QString, Json> byRole;
  QString failingRole;
  // A Json value, not a string, so that a test can also send a number, null or an object.
  Json replyDate = "2025-03-05";
};

TEST_F(StaffWorkPdfTest, SixRolesInOrderAndTheFirstFailureEndsIt) {
  byRole["reviewer"] = Json::array({Json{{"user_id", 1}, {"name", "নাফিসা"}, {"activity", 3}}});
  open();
  ASSERT_TRUE(idle());
  // The requests made by opening the page, so that the export's six can be indexed from here.
  const int before = int(bodies().size());
  // A second tap while exporting does nothing; the button is a spinner meanwhile.
  delay = 50;
  page->_exportPdf();
  page->_exportPdf();
  testsupport::settle();
  EXPECT_TRUE(page->pdfButton()->isHidden());
  EXPECT_FALSE(page->pdfSpinner()->isHidden());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->_exporting; }));
  testsupport::settle();
  const auto all = bodies();
  // Six and not twelve: the second call added no requests.
  ASSERT_EQ(all.size(), before + 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(asText(json::at(all[before + i], "role")), StaffWorkPdf::kRoles[i]);
    EXPECT_EQ(json::at(all[before + i], "search"), "");
    // Once a reply has set the page's date the export asks for it by name, unlike the first load
    // with its empty date.
    EXPECT_EQ(asText(json::at(all[before + i], "date")), QStringLiteral("2025-03-05"));
  }
  EXPECT_EQ(share->calls, 1);
  ASSERT_EQ(share->paths.size(), 1);
  EXPECT_EQ(QFileInfo(share->paths[0]).fileName(), QStringLiteral("Vellumo_Staff_Work_day_2025-03-05.pdf"));
  EXPECT_FALSE(page->pdfButton()->isHidden());

  // The reported date is taken in its text form, a number too; without one the date asked stands.
  const struct {
    Json date;
    const char* file;
  } reported[] = {{2025, "Vellumo_Staff_Work_day_2025.pdf"},
                  {nullptr, "Vellumo_Staff_Work_day_2025-03-05.pdf"},
                  {Json::object(), "Vellumo_Staff_Work_day_2025-03-05.pdf"}};
  for (const auto& k : reported) {
    SCOPED_TRACE(k.file);
    replyDate = k.date;
    // Emptied each round so that exactly one new path is expected; the call counter keeps running.
    share->paths.clear();
    page->_exportPdf();
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->_exporting; }));
    ASSERT_EQ(share->paths.size(), 1);
    EXPECT_EQ(QFileInfo(share->paths[0]).fileName(), QString::fromLatin1(k.file));
  }

  // The third role fails: its message, nothing more asked, no file.
  failingRole = QStringLiteral("content_manager");
  delay = 0;
  const int asked = int(bodies().size());
  const int shared = share->calls;
  page->_exportPdf();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->_exporting; }));
  testsupport::settle();
  // Roles are asked for one after another, each only once the one before has answered. With the
  // third failing, three requests go out and the last three roles are never asked for.
  EXPECT_EQ(int(bodies().size()), asked + 3);
  EXPECT_EQ(share->calls, shared);
  EXPECT_EQ(app->messenger()->currentText(), u8("এডিটরের হিসাব পাওয়া যায়নি"));
  // While a load runs the button waits.
  delay = 300;
  page->_load();
  testsupport::settle();
  EXPECT_FALSE(page->pdfButton()->isEnabled());
  ASSERT_TRUE(idle());
  // The slash and the trailing blank are dropped from the date, so it cannot add a folder to the
  // path.
  EXPECT_EQ(StaffWorkPdf::fileName(QStringLiteral("month"), QStringLiteral("2025/03 ")),
            QStringLiteral("Vellumo_Staff_Work_month_202503"));
}

TEST_F(StaffWorkPdfTest, BlocksTitleSummaryChunksAndNotes) {
  // 03:07 UTC is 09:07 on the report's clock, the time expected in the title below.
  Clock::useVirtualTime(QDateTime(QDate(2025, 3, 5), QTime(3, 7), Qt::UTC).toMSecsSinceEpoch());
  // One person with a kind of work of 29 items: 31 lines, so a second block that starts with an item.
  Json items = Json::array();
  for (int i = 0; i < 29; ++i) items.push_back(Json{{"story_title", "মেঘ"}, {"time", "09:05"}});
  const QMap<QString, QList<Json>> people{
      {"reviewer",
       {Json{{"name", "নাফিসা"},
             {"activity", 5},
             {"metrics",
              Json::array({Json{{"label", "রিভিউ"}, {"stories", 2}, {"episodes", 3}, {"items", items}}})}},
        Json{{"name", "তানভীর"}, {"activity", "0"}}}},
      {"moderator", {Json{{"name", "সাবরিনা"}, {"activity", 0}}}}};
  // Only two roles have entries in the map. The others must still get a heading with a count of 0
  // and the line saying nobody is there; moderator is named as the role without tracking.
  const QList<QWidget*> blocks =
      StaffWorkPdf::build(people, u8("৫ মার্চ ২০২৫"), {QStringLiteral("moderator")}, QStringLiteral("day"));
  ASSERT_GE(blocks.size(), 4);
  const QStringList title = pdfTexts(blocks[0]);
  EXPECT_TRUE(title.contains(u8("Vellumo — কর্মীদের কাজের রিপোর্ট (দৈনিক)")));
  // Three people over both roles, of whom only the one with activity 5 counts as having worked;
  // "0" and 0 do not.
  EXPECT_TRUE(title.contains(u8("মোট কর্মী: ৩ জন · কাজ করেছেন: ১ জন")));
  EXPECT_TRUE(title.contains(u8("তৈরির সময়: ০৫/০৩/২০২৫ ০৯:০৭")));
  QStringList all;
  QList<QStringList> each;
  for (QWidget* b : blocks) {
    each << pdfTexts(b);
    all << each.last();
  }
  EXPECT_TRUE(all.contains(u8("👥 রিভিউয়ার (২ জন)")));
  EXPECT_TRUE(all.contains(u8("👥 রিভিউয়ার (২ জন) (চলছে)")));
  // The 31st line is an item, so the second block repeats both the person and the kind of work it
  // belongs to.
  EXPECT_TRUE(all.contains(u8("↳ নাফিসা (চলছে)")));
  EXPECT_TRUE(all.contains(u8("↳ রিভিউ")));
  EXPECT_TRUE(all.contains(u8("২ টি গল্প · ৩ টি পর্ব")));
  EXPECT_TRUE(all.contains(u8("এই সময়ে কোনো কাজ নেই")));
  EXPECT_TRUE(all.contains(u8("👥 সোশ্যাল মিডিয়া (০ জন)")));
  EXPECT_TRUE(all.contains(u8("এই রোলে কেউ নেই।")));
  EXPECT_TRUE(all.contains(u8("মডারেটরের কাজের আলাদা ট্র্যাকিং এখনো চালু হয়নি — তাই শুধু সদস্যদের তালিকা।")));
  // A block of 30 lines, then the rest.
  const auto lines = StaffWorkPdf::lines(people["reviewer"], QStringLiteral("day"));
  // One line for the first person, one for the kind of work, 29 items, and one for the second
  // person. The first 31 are then cut into 30 and 1.
  EXPECT_EQ(lines.size(), 32);
  const auto chunks = StaffWorkPdf::_chunk(QStringLiteral("R"), lines.mid(0, 31), false, false);
  ASSERT_EQ(chunks.size(), 2);
  // A later block that starts with a kind of work repeats only the person.
  QList<StaffWorkPdf::_Line> metricFirst(30, StaffWorkPdf::_Line{2, "a", "b"});
  metricFirst.prepend(StaffWorkPdf::_Line{0, u8("নাম"), ""});
  metricFirst[30] = StaffWorkPdf::_Line{1, u8("এডিট"), ""};
  const auto two = StaffWorkPdf::_chunk(QStringLiteral("R"), metricFirst, false, false);
  ASSERT_EQ(two.size(), 2);
  const QStringList second = pdfTexts(two[1]);
  EXPECT_TRUE(second.contains(u8("↳ নাম (চলছে)")));
  EXPECT_FALSE(second.join(u'|').contains(u8("↳ a")));
  // These blocks are never handed to the exporter, so the test deletes them itself.
  for (QWidget* b : blocks) delete b;
  for (QWidget* b : chunks) delete b;
  for (QWidget* b : two) delete b;
  // Year series: the month name, items with day and time.
  const auto year = StaffWorkPdf::lines(
      {Json{
          {"name", "ক"},
          {"activity", 1},
          {"metrics",
           Json::array({Json{
               {"label", "L"},
               {"stories", 1},
               {"series", Json::array({Json{{"label", "2025-03"},
                                            {"stories", 1},
                                            {"items", Json::array({Json{{"story_title", "স"},
                                                                        {"time", "18:00"},
                                                                        {"date", "2025-03-09"}}})}}})}}})}}},
      QStringLiteral("year"));
  // Person, kind of work, month and item, one line each.
  ASSERT_EQ(year.size(), 4);
  EXPECT_EQ(year[2].left, u8("মার্চ"));
  EXPECT_EQ(year[3].left, u8("৯ মার্চ, রাত ০৬:০০"));
}

TEST_F(StaffWorkPdfTest, ClosingMidExportTouchesNothing) {
  open();
  ASSERT_TRUE(idle());
  delay = 100;
  page->_exportPdf();
  // Lets the export send its first request; the 100 ms delay keeps it unanswered while the page is
  // closed. No share call may follow.
  testsupport::settle();
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(share->calls, 0);
}

TEST(StaffWorkReportSampleTest, DemoAdminWalksTheRolesAndPeriods) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  ASSERT_TRUE(sample.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    // The two rounds cover both looks and both layouts: narrow in the dark, wide in the light.
    app.resize(dark ? 420 : 1280, 900);
    app.show();
    QPointer<StaffWorkReportScreen> page = new StaffWorkReportScreen;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    // Also checks that the page still exists, so a lost page fails the wait instead of being
    // dereferenced.
    const auto loaded = [&]() { return testsupport::pumpUntil([&]() { return page && !page->_loading; }); };
    ASSERT_TRUE(loaded());
    for (int role = 0; role < 6; ++role) {
      WorkReportTabBar* bar = page->tabBar();
      page->_setRole(role);
      ASSERT_TRUE(loaded());
      EXPECT_FALSE(page->_error) << role;
      // Index 4 is the one role whose work is not tracked; the flag has to go on for it and off
      // again for the next.
      EXPECT_EQ(page->_noTracking, role == 4);
      // Every role has its people on the platform (the social-media role the demo account among them).
      EXPECT_FALSE(page->_people.isEmpty()) << role;
      (void)bar;
    }
    page->_setRole(0);
    ASSERT_TRUE(loaded());
    // Month comes last on purpose: the series days opened below and the exported PDF belong to it.
    for (const char* period : {"year", "month"}) {
      page->_setPeriod(QString::fromLatin1(period));
      ASSERT_TRUE(loaded());
      EXPECT_FALSE(page->_people.isEmpty());
    }
    // Open the first person and their first series day.
    QWidget* card = page->body()->findChild<QWidget*>(QStringLiteral("personCard"));
    ASSERT_TRUE(card);
    QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("tileHeader")), Qt::LeftButton);
    testsupport::settle();
    // Whether the first person has a series depends on the sample data, so this step is optional.
    if (auto* s = card->findChild<QWidget*>(QStringLiteral("seriesRow")))
      if (auto* h = s->findChild<QPushButton*>(QStringLiteral("tileHeader")))
        QTest::mouseClick(h, Qt::LeftButton);
    testsupport::settle();
    testsupport::renderToPng(&app, dark ? QStringLiteral("staff_work_report_sample_narrow_dark")
                                        : QStringLiteral("staff_work_report_sample_wide_light"));
    if (dark) {
      // The all-roles PDF of the month, made and shared.
      QTemporaryDir temp;
      // Undone at the end of this block, because the folder is deleted when temp goes out of
      // scope.
      ReportPdf::setTempBaseForTests(temp.path());
      auto share = std::make_shared<CountingShare>();
      Platform::setShareSheet(share);
      page->_exportPdf();
      EXPECT_TRUE(testsupport::pumpUntil([&]() { return page && !page->_exporting; }));
      ASSERT_EQ(share->paths.size(), 1);
      EXPECT_GT(QFileInfo(share->paths[0]).size(), 0);
      // Only when this variable names a folder are the PDF's pages also written there as pictures,
      // for looking at by eye; no check depends on it.
      const QString shots = qEnvironmentVariable("VELLUMO_SHOTS");
      if (!shots.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                           share->paths[0], shots + QStringLiteral("/staff_work_sample_pdf")});
      ReportPdf::setTempBaseForTests(QString());
      Platform::setShareSheet(nullptr);
    }
    const QImage img = testsupport::rendered(&app);
    EXPECT_FALSE(img.isNull());
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    // Reaps the page while the app, a local of this round, is still alive.
    testsupport::settleAndReap();
  }
  ThemeNotifier::isDarkMode.set(false);
  // The sign-in filled these globals; left set, they would reach the tests that run later in the
  // same process.
  sessionToken.reset();
  sessionUser.reset();
}

}  // namespace
