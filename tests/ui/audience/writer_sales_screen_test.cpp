// The writer's sales report driven against the fake service: the figures as tables, the loaded
// page (hero months, bars, the month box, book cards), failures and retry, closing mid-load, the
// layout of the book cards; renders against the sample service.
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/audience/writer_sales_bars.h"
#include "screens/audience/writer_sales_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"

namespace {

// Decodes the UTF-8 bytes of a literal, so the Bengali texts below compare as QString and not byte
// by byte.
QString salesU(const char* s) { return QString::fromUtf8(s); }

// Builds one month of the report. Copies are derived from the royalty at 40 a copy, so 840 gives
// 21. The fields in extra are written last and may replace any of these, the derived copies
// included.
Json salesMonth(int year, int month, qint64 royalty, Json extra = Json::object()) {
  Json m = {{"year", year}, {"month", month}, {"royalty", royalty}, {"copies", royalty / 40}};
  for (auto it = extra.begin(); it != extra.end(); ++it) m[it.key()] = it.value();
  return m;
}

// A full successful report that agrees with itself where the tests look: 8520 at 40 a copy is 213
// copies, and 8520 less the 6000 paid and the running month's 840 leaves 1680 unpaid. A test
// passes extra to replace whole top-level fields.
Json salesReport(Json extra = Json::object()) {
  Json months = Json::array();
  // Index 0 is February 2025, index 10 is December 2025 and index 11 is January 2026. Royalties
  // climb by 40 from 400 to 840, so the last month is also the largest.
  for (int i = 0; i < 12; ++i)
    months.push_back(salesMonth(i < 11 ? 2025 : 2026, i < 11 ? i + 2 : 1, 400 + 40 * i));
  // December is the paid month. Its paid amount, 1250, differs from its royalty of 800, so a
  // status line that printed the royalty by mistake would show up.
  months[10]["paid"] = true;
  months[10]["paid_amount"] = 1250;
  months[10]["paid_at"] = "2025-03-05 10:00:00";
  months[10]["method"] = "বিকাশ";
  months[11]["running"] = true;
  // The three books cover the three forms of royalty_percent: missing, null and a number of its
  // own. They also cover a known last sale, no sales at all, and sales without a last sale time.
  Json r = {{"success", true},
            {"royalty_percent", 40},
            {"grand_total_royalty", 8520},
            {"total_copies", 213},
            {"this_month", {{"royalty", 840}, {"copies", 21}}},
            {"last_month", {{"royalty", 800}, {"copies", 20}}},
            {"paid_total", 6000},
            {"unpaid_total", 1680},
            {"months", months},
            {"stories", Json::array({{{"story_title", "শেষ ট্রেনের যাত্রী"},
                                      {"book_price", 120},
                                      {"copies_sold", 38},
                                      {"month_copies", 4},
                                      {"royalty_amount", 1824},
                                      {"last_sale_bd", "2026-01-10 10:00:00"}},
                                     {{"story_title", "পদ্মাপাড়ের চিঠি"},
                                      {"book_price", 60},
                                      {"royalty_percent", nullptr},
                                      {"copies_sold", 0},
                                      {"month_copies", 0},
                                      {"royalty_amount", 0},
                                      {"last_sale_bd", nullptr}},
                                     {{"story_title", "মেঘলা দুপুরের ডায়েরি"},
                                      {"book_price", 75},
                                      {"royalty_percent", 50},
                                      {"copies_sold", 3},
                                      {"month_copies", 1},
                                      {"royalty_amount", 113}}})},
            {"now_bd", "2026-01-10 12:00:00"}};
  // Replaces at the top level and does not merge, so passing months or stories swaps the entire
  // list.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// Fixture for tests of the whole page. A test first tells the fake what to answer, then calls
// open(), then loaded(); the readers below look widgets up by object name and need a live page.
class SalesTest : public testsupport::AppPageTest {
 protected:
  // Returns without waiting for the report, so a test can still see the page as it is during
  // loading. Call loaded() before reading any figures.
  WriterSalesScreen* open(int width = 700, int height = 1400) {
    page = showInApp(new WriterSalesScreen, width, height);
    return page;
  }
  // The check on page comes first because the pointer clears itself when the screen is deleted;
  // the wait then fails instead of reading a dead screen.
  bool loaded() {
    return testsupport::pumpUntil([this]() { return page && !page->isLoading(); }) &&
           testsupport::waitForReplies();
  }
  // Reads the last label of that name, and gives an empty string when there is none, so a missing
  // label and an empty one look the same here. Use allTexts for names that repeat.
  QString text(const char* name) const {
    const auto all = page->findChildren<QLabel*>(QString::fromLatin1(name));
    return all.isEmpty() ? QString() : all.last()->text();
  }
  QStringList allTexts(const char* name) const {
    QStringList out;
    // Labels, and the one-line and clamped texts, which hold their whole text as "text".
    for (QWidget* w : page->findChildren<QWidget*>(QString::fromLatin1(name)))
      out << (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : w->property("text").toString());
    return out;
  }

  testsupport::Isolation iso;
  // Becomes null once the screen is deleted, which is how the closing test knows that the page is
  // really gone.
  QPointer<WriterSalesScreen> page;
};

}  // namespace

// Calls the static calculations directly, with no page or service, so each limit can be checked by
// its numbers.
TEST(SalesFiguresTest, ShareHeaderBarsAndSelection) {
  // A missing or null percent falls back to 40, so 75 gives 30, while an explicit 0 stays 0.
  // Halves round up: 50% of 25 is 12.5 and becomes 13. Numbers sent as strings count too: 60% of
  // 120 is 72.
  const struct {
    Json book;
    qint64 share;
  } shares[] = {
      {{{"book_price", 75}}, 30},
      {{{"book_price", 75}, {"royalty_percent", nullptr}}, 30},
      {{{"book_price", 75}, {"royalty_percent", 0}}, 0},
      {{{"book_price", 25}, {"royalty_percent", 50}}, 13},
      {{{"book_price", "120"}, {"royalty_percent", "60"}}, 72},
  };
  for (const auto& s : shares) EXPECT_EQ(WriterSalesScreen::shareOf(s.book), s.share) << s.book.dump();
  EXPECT_EQ(WriterSalesScreen::headerPercent(Json::object()), 40);
  // Unlike a book's own share, the header treats 0 as not set and shows 40.
  EXPECT_EQ(WriterSalesScreen::headerPercent(Json{{"royalty_percent", 0}}), 40);
  EXPECT_EQ(WriterSalesScreen::headerPercent(Json{{"royalty_percent", "55"}}), 55);
  // The full height is 96, so 5000 of 10000 gives 48. Nothing sold, or a negative figure, gives a
  // thin 2, and a positive figure never drops under 3. That minimum also holds at progress 0, and
  // a largest value of 0 must not break the division.
  EXPECT_DOUBLE_EQ(WriterSalesBars::barHeight(0, 0, 1), 2);
  EXPECT_DOUBLE_EQ(WriterSalesBars::barHeight(5, 10000, 1), 3);
  EXPECT_DOUBLE_EQ(WriterSalesBars::barHeight(10000, 10000, 1), 96);
  EXPECT_DOUBLE_EQ(WriterSalesBars::barHeight(5000, 10000, 1), 48);
  EXPECT_DOUBLE_EQ(WriterSalesBars::barHeight(5000, 10000, 0), 3);
  EXPECT_DOUBLE_EQ(WriterSalesBars::barHeight(-5, 10000, 1), 2);
  // With no choice made the last month is shown, and with no months there is nothing to show. A
  // choice past the end moves to the last month, so 11 among 6 becomes 5.
  EXPECT_EQ(WriterSalesScreen::shownIndex(std::nullopt, 0), std::nullopt);
  EXPECT_EQ(WriterSalesScreen::shownIndex(std::nullopt, 12), 11);
  EXPECT_EQ(WriterSalesScreen::shownIndex(11, 6), 5);
  EXPECT_EQ(WriterSalesScreen::shownIndex(3, 6), 3);
  EXPECT_EQ(WriterSalesScreen::_date(QStringLiteral("2025-03-05 10:00:00")), salesU("৫ মার্চ"));
  // A date of full length whose month and day cannot be read becomes 1 January, while the short
  // form below gives an empty text.
  EXPECT_EQ(WriterSalesScreen::_date(QStringLiteral("2025-xx-yy")), salesU("১ জানুয়ারি"));
  EXPECT_EQ(WriterSalesScreen::_date(QStringLiteral("2025-3-5")), QString());
}

TEST(SalesFiguresTest, StatusLineOfAMonth) {
  // The order of the cases matters. Running decides the text even when the month is paid, and paid
  // then only turns the tone green. Flags must be real booleans: 1 is not paid and "true" is not
  // running, though a royalty of "200" still counts as a number. A paid_at that cannot be read
  // keeps its separator; a missing one drops it.
  const struct {
    Json month;
    const char* text;
    const char* tone;
  } cases[] = {
      {{{"running", true}, {"royalty", 500}}, "⏳ এই মাস চলছে — মাস শেষ হলে টাকা পাঠানো হবে", "amber"},
      {{{"running", true}, {"paid", true}}, "⏳ এই মাস চলছে — মাস শেষ হলে টাকা পাঠানো হবে", "green"},
      {{{"paid", true}, {"paid_amount", 1250}, {"paid_at", "2025-03-05 10:00:00"}, {"method", "বিকাশ"}},
       "✓ ৳১,২৫০ পাঠানো হয়েছে · ৫ মার্চ · বিকাশ",
       "green"},
      {{{"paid", true}, {"paid_amount", 300}, {"paid_at", "2025-3"}}, "✓ ৳৩০০ পাঠানো হয়েছে · ", "green"},
      {{{"paid", true}, {"paid_amount", 300}}, "✓ ৳৩০০ পাঠানো হয়েছে", "green"},
      {{{"paid", 1}, {"royalty", 0}}, "এই মাসে বিক্রি হয়নি", "muted"},
      {{{"royalty", 0}}, "এই মাসে বিক্রি হয়নি", "muted"},
      {{{"royalty", 1}}, "⏳ টাকা এখনো পাঠানো হয়নি", "amber"},
      {{{"running", "true"}, {"royalty", "200"}}, "⏳ টাকা এখনো পাঠানো হয়নি", "amber"},
  };
  for (const auto& c : cases) {
    const auto s = WriterSalesScreen::statusOf(c.month);
    EXPECT_EQ(s.text, salesU(c.text)) << c.month.dump();
    EXPECT_EQ(s.tone, QString::fromLatin1(c.tone)) << c.month.dump();
  }
}

TEST(SalesFiguresTest, HeroMonthFollowsTheServiceClockElseBangladeshTime) {
  testsupport::Isolation iso;
  EXPECT_EQ(WriterSalesScreen::heroMonth(Json{{"now_bd", "2026-01-10 12:00:00"}}), std::make_pair(2026, 1));
  // 31 December 20:00 UTC is already January in Bangladesh, whatever the device's zone says.
  Clock::useVirtualTime(1'767'211'200'000);
  // In New York that moment is still the afternoon of 31 December 2025, so a month taken from the
  // device's zone would come out as December and fail.
  qputenv("TZ", "America/New_York");
  EXPECT_EQ(WriterSalesScreen::heroMonth(Json::object()), std::make_pair(2026, 1));
  // The variable belongs to the process, so it is set again for the tests that run after this one.
  qputenv("TZ", "Asia/Dhaka");
}

TEST_F(SalesTest, LoadedReportShowsHeroPayoutMonthsAndBooks) {
  fake.on(QStringLiteral("get_writer_sales.php"),
          testsupport::jsonReply(salesReport(Json{{"royalty_percent", 0}}), 200));
  open();
  EXPECT_EQ(page->headerLine(), salesU("একক বই বিক্রি · প্রতি কপিতে আপনি পান ৪০%"));  // before the reply
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("skeletons")));
  ASSERT_TRUE(loaded());
  testsupport::settle();
  // The report carries a percent of 0, so the line reads the same before and after the reply.
  EXPECT_EQ(text("subtitle"), salesU("একক বই বিক্রি · প্রতি কপিতে আপনি পান ৪০%"));
  EXPECT_EQ(fake.requestsTo(QStringLiteral("get_writer_sales.php"))[0].body, R"({"token":"tok"})");
  const QStringList boxLabels = allTexts("heroBoxLabel");
  // Both names follow from now_bd in January 2026; the month before it crosses into the previous
  // year.
  EXPECT_EQ(boxLabels, (QStringList{salesU("এই মাস (জানুয়ারি)"), salesU("গত মাস (ডিসেম্বর)")}));
  EXPECT_EQ(text("heroCopies"), salesU("২১৩ কপি বই বিক্রি হয়েছে"));
  EXPECT_EQ(text("heroTotal"), salesU("৳৮,৫২০"));
  // Compares the first 20 characters alone, so a change later in the note goes unnoticed here.
  EXPECT_EQ(text("payNote").left(20), salesU("চলতি মাসের প্রাপ্য মাস শেষ হলে এই হিসাবে যোগ হবে।").left(20));
  // The running month is selected by default; a tap on a column picks its month.
  EXPECT_EQ(text("monthName"), salesU("জানুয়ারি ২০২৬"));
  EXPECT_EQ(text("monthStatus"), salesU("⏳ এই মাস চলছে — মাস শেষ হলে টাকা পাঠানো হবে"));
  WriterSalesBars* bars = page->bars();
  ASSERT_TRUE(bars);
  // Clicks the column's area rather than the bar in it. Column 10 is December, the paid month,
  // whose royalty of 800 makes the 20 copies checked below.
  QTest::mouseClick(bars, Qt::LeftButton, {}, bars->columnRect(10).center().toPoint());
  testsupport::settle();
  EXPECT_EQ(page->selected(), 10);
  EXPECT_EQ(text("monthStatus"), salesU("✓ ৳১,২৫০ পাঠানো হয়েছে · ৫ মার্চ · বিকাশ"));
  EXPECT_EQ(text("monthCopies"), salesU("২০ কপি বিক্রি"));
  EXPECT_EQ(text("bookCount"), salesU("৩টি দাম-বসানো বই"));
  // The shares are 40% of 120 and of 60, then the third book's own 50% of 75, which is 37.5 and
  // rounds to 38.
  EXPECT_EQ(allTexts("bookPrice"),
            (QStringList{salesU("দাম ৳১২০ · প্রতি কপিতে আপনি ৳৪৮"), salesU("দাম ৳৬০ · প্রতি কপিতে আপনি ৳২৪"),
                         salesU("দাম ৳৭৫ · প্রতি কপিতে আপনি ৳৩৮")}));
  // The first sale, at 10:00, lies two hours before the report's 12:00. The second book has no
  // copies sold and gets the encouragement. The third has sales but no time, so nothing follows
  // the label.
  EXPECT_EQ(allTexts("bookFooter"),
            (QStringList{salesU("🕒 শেষ বিক্রি ২ ঘণ্টা আগে"),
                         salesU("এখনো বিক্রি হয়নি — বইটির কথা পাঠকদের জানান"), salesU("🕒 শেষ বিক্রি ")}));
}

TEST_F(SalesTest, AReloadWithFewerMonthsFallsBackToTheLastAndFlatBarsStayThin) {
  Json six = salesReport();
  Json months = Json::array();
  // August to December, with the sixth month held at 12 because 8 + 5 would be 13. All royalties
  // are 0, which makes the largest value 0 as well.
  for (int i = 0; i < 6; ++i) months.push_back(salesMonth(2025, 8 + i > 12 ? 12 : 8 + i, 0));
  six["months"] = months;
  // Replies in a list are handed out one per request: the first load gets twelve months and the
  // reload gets six.
  fake.on(QStringLiteral("get_writer_sales.php"),
          {testsupport::jsonReply(salesReport()), testsupport::jsonReply(six)});
  open();
  ASSERT_TRUE(loaded());
  page->select(11);
  ASSERT_TRUE(testsupport::run(page->_load()));
  testsupport::settle();
  EXPECT_EQ(page->selected(), 11);  // kept, but it no longer fits: the sixth is shown
  EXPECT_EQ(text("monthStatus"), salesU("এই মাসে বিক্রি হয়নি"));
  ASSERT_TRUE(page->bars());
  EXPECT_EQ(page->bars()->count(), 6);
  // With no sales every bar keeps the thin height of 2, even though 0 is also the largest value.
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(page->bars()->shownHeight(i), 2);
  // No months: no bars to pick and no month box.
  Json none = salesReport();
  none["months"] = Json::array();
  fake.on(QStringLiteral("get_writer_sales.php"), testsupport::jsonReply(none));
  ASSERT_TRUE(testsupport::run(page->_load()));
  testsupport::settle();
  EXPECT_EQ(page->bars()->count(), 0);
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("monthBox")));
}

TEST_F(SalesTest, FailureShowsTheMessageAndRetryKeepsItUntilTheAnswer) {
  // The first failure has no message, so the page's own text appears; the second brings its own.
  // The second is also delayed by 300 ms, which leaves time to look at the page while the retry is
  // still running.
  fake.on(QStringLiteral("get_writer_sales.php"),
          {testsupport::jsonReply(Json{{"success", false}}),
           testsupport::jsonReply(Json{{"success", false}, {"message", "আবার পরে"}}, 300),
           testsupport::jsonReply(salesReport())});
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(text("errorText"), WriterSalesScreen::kLoadFailed);
  QWidget* retry = page->findChild<QWidget*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
  testsupport::settle();
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("skeletons")));  // no placeholders on a retry
  // The old error stays in view until the new answer replaces it.
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("errorView")));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(text("errorText"), salesU("আবার পরে"));
  ASSERT_TRUE(testsupport::run(page->_load()));
  testsupport::settle();
  EXPECT_FALSE(page->errorText().has_value());
  EXPECT_TRUE(page->list());
}

TEST_F(SalesTest, NoBooksCardAndTwoCardsARowFromSevenHundredTwenty) {
  Json empty = salesReport();
  empty["stories"] = Json::array();
  fake.on(QStringLiteral("get_writer_sales.php"),
          {testsupport::jsonReply(empty), testsupport::jsonReply(salesReport())});
  open();
  ASSERT_TRUE(loaded());
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("emptyBooks")));
  EXPECT_EQ(text("bookCount"), salesU("০টি দাম-বসানো বই"));
  ASSERT_TRUE(testsupport::run(page->_load()));
  testsupport::settle();
  // Collects the top edge of each book card; equal tops mean the same row. The section is looked
  // up on every call, since the list is laid out anew between calls.
  auto cardTops = [this]() {
    QList<int> tops;
    ScrollList* list = page->list();
    const int section = list->sectionCount() - 2;  // the grid, then the foot
    for (int i = 0; i < list->count(section); ++i) tops << list->itemRect(section, i).top();
    return tops;
  };
  page->list()->resize(760, 900);  // 728 inside the margins
  testsupport::settle();
  QList<int> tops = cardTops();
  ASSERT_EQ(tops.size(), 3);
  EXPECT_EQ(tops[0], tops[1]);
  EXPECT_LT(tops[1], tops[2]);
  // The margins take 32, so 740 leaves 708, which is under the 720 needed for two cards a row.
  page->list()->resize(740, 900);
  testsupport::settle();
  tops = cardTops();
  EXPECT_LT(tops[0], tops[1]);
}

TEST_F(SalesTest, ClosingMidLoadTouchesNothing) {
  fake.on(QStringLiteral("get_writer_sales.php"), testsupport::jsonReply(salesReport(), 300));
  open();
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  // The pointer being null proves that the page was deleted while its request was still on the
  // way. The late reply then arrives with no page left to receive it.
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
}

TEST_F(SalesTest, BarsGrowIntoPlace) {
  // Tests otherwise run with animations off, where bars would stand at full height at once and
  // there would be no growth to see.
  AnimDriver::setAnimationsDisabled(false);
  fake.on(QStringLiteral("get_writer_sales.php"), testsupport::jsonReply(salesReport()));
  open();
  ASSERT_TRUE(loaded());
  testsupport::settle();
  WriterSalesBars* bars = page->bars();
  ASSERT_TRUE(bars);
  const double early = bars->shownHeight(11);
  // Moves the virtual clock far enough for the growth to finish, without any real waiting.
  Clock::advance(2000);
  testsupport::settle();
  EXPECT_LT(early, bars->shownHeight(11));
  EXPECT_DOUBLE_EQ(bars->shownHeight(11), 96);  // the largest month fills the row
  // The switch is static and would otherwise stay on for the tests that follow.
  AnimDriver::setAnimationsDisabled(true);
}

TEST(SalesSampleTest, RendersTheDemoWritersReportNarrowWideDarkAndLight) {
  testsupport::SampleOnLoopback s;
  ASSERT_TRUE(s.listening);
  // The 20th of a month: the running month has sales of its own.
  Clock::useVirtualTime(QDateTime(QDate(2026, 1, 20), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch());
  ASSERT_TRUE(s.signIn(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
  // Each theme and width gets a new app and a new page, so nothing from one picture carries over
  // into the next.
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {400, 1000}) {
      VellumoApp app;
      app.resize(width, 1600);
      app.show();
      auto* page = new WriterSalesScreen;
      app.navigator()->replaceAll(page, Navigator::Transition::None);
      ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->isLoading(); }));
      testsupport::waitForReplies();
      testsupport::settle();
      // The message after the check is evaluated only when the check fails, and then the error
      // text does exist.
      ASSERT_FALSE(page->errorText().has_value()) << page->errorText()->toStdString();
      EXPECT_EQ(asInt(json::at(page->report(), "total_copies")) > 0, true);
      testsupport::renderToPng(&app,
                               QStringLiteral("writer_sales_%1_%2").arg(dark ? "dark" : "light").arg(width));
      if (dark && width == 400) {
        // Pixels: the selected (running) month's bar is the accent gradient.
        WriterSalesBars* bars = page->bars();
        ASSERT_TRUE(bars);
        const QImage img = testsupport::rendered(bars);
        // The last bar is the running month, which is selected because nobody has tapped a column.
        const QRectF bar = bars->barRect(bars->count() - 1);
        const QColor accent = LuxColors(true).accent();
        // Samples two pixels above the bottom of the bar, at the accent end of the gradient; the
        // tolerance of 40 allows for the blend.
        EXPECT_TRUE(testsupport::near(
            img.pixel(bar.center().toPoint() + QPoint(0, int(bar.height() / 2) - 2)), accent, 40));
      }
      // Removes the page while the app is still alive, and reaps it before the app goes out of
      // scope.
      app.navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settleAndReap();
    }
  }
  ThemeNotifier::isDarkMode.set(true);
}
