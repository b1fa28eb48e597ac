// The writer's referral page driven like a person against the fake service: what the first and
// later requests send, the anchor moved by the arrows, the forward arrow at the period's end, the
// "all" period, entries and rate texts, overlapping loads, failures with the retry, closing
// mid-load, and the page rendered in both looks.
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/rewards/writer_referral_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_ui.h"

namespace {

using testsupport::u8;

// One name is shared by the scripted answers, the request counts and the body lookups, so a
// scripted reply and the check on it can't drift to different endpoints.
const QString kReferralEndpoint = QStringLiteral("get_my_referrals.php");

// A report anchored on `date` with the range and today given; the rest is a small believable set.
Json referralReport(const char* date, const char* from, const char* to, const char* today) {
  // The numbers disagree on purpose of telling sources apart: the summary says 23 people for all
  // time, while the entries hold 2 plus one without a count. A test that expects 3 therefore
  // proves the entries were read. In the raw string \n reaches the parser as a JSON escape, so the
  // names become separate lines there.
  Json r = Json::parse(R"({"success":true,"rate":{"amount":50,"since":"2024-01-15"},
    "rules":"প্রতি নতুন লেখকের জন্য টাকা।\nঅ্যাডমিন যাচাই করে যোগ করেন।",
    "summary":{"all":{"count":23,"amount":1150},"week":{"count":2,"amount":100},
               "month":{"count":5,"amount":250},"year":{"count":14,"amount":700}},
    "series":[{"key":"2024-05-04","count":2,"amount":100},{"key":"2024-05-11","count":0,"amount":0}],
    "entries":[{"id":1,"name":"রাকিব হাসান\n\n  \nনাজমা বেগম","count":2,"per_person":50,"amount":100,
                "date":"2024-05-04","note":"বইমেলা"},
               {"id":2,"name":"","per_person":12.5,"amount":12.5,"date":"2024-05-09","note":""}]})");
  // These three fields steer the page: date becomes its anchor, and the end of the range set
  // against today decides whether the forward arrow is free.
  r["date"] = date;
  r["range"] = Json{{"from", from}, {"to", to}};
  r["today"] = today;
  return r;
}

// A delay lets answers overtake each other when several are queued; with the default of 0 no delay
// is asked for.
FakeResponse reportResponse(const Json& report, int delayMs = 0) {
  FakeResponse r = FakeResponse::json(json::dump(report));
  r.delayMs = delayMs;
  return r;
}

// A missing label and an empty one both give an empty string, so comparing with a non-empty text
// fails cleanly instead of dereferencing null.
QString referralText(QWidget* page, const char* name) {
  auto* l = page->findChild<QLabel*>(QString::fromLatin1(name));
  return l ? l->text() : QString();
}

// The list keeps the order in which findChildren meets the labels, so comparing it with a literal
// list checks the order of the rows as well as their texts.
QStringList referralTexts(QWidget* page, const char* name) {
  QStringList out;
  for (QLabel* l : page->findChildren<QLabel*>(QString::fromLatin1(name))) out << l->text();
  return out;
}

// Every test here starts signed in as a writer with the app running, but with no page. Script the
// endpoint with fake.on first and call open() after it, because the page sends its first request
// as soon as it opens.
class WriterReferralScreenTest : public testsupport::AppPageTest {
 protected:
  WriterReferralScreenTest() : AppPageTest({.dark = false, .animations = true}) {}
  void SetUp() override {
    AppPageTest::SetUp();
    signIn("writer", {{"id", 2}, {"name", "লেখক"}});
    startApp(520, 900);
  }
  // Each call puts up a new screen, which starts again on the month with no anchor. Loops over
  // cases rely on that, since nothing carries over from the row before.
  WriterReferralScreen* open() {
    page = place(new WriterReferralScreen);
    settled();
    return page;
  }
  // Hides the base method of the same name so that tests always wait on the current page without
  // passing it.
  bool settled() { return AppPageTest::settled(page); }
  QAbstractButton* button(const char* name) {
    return page->findChild<QAbstractButton*>(QString::fromLatin1(name));
  }
  // The ASSERTs leave only this helper, and the calling test runs on after a failure. The enabled
  // check matters because a disabled widget would swallow the click and the test would fail later,
  // in a less obvious place.
  void tap(const char* name) {
    QWidget* w = page->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_TRUE(w) << name;
    ASSERT_TRUE(w->isEnabled()) << name;
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
  }
  void tapChip(const char* key) {
    QWidget* chip = page->findChild<QWidget*>(QStringLiteral("chip_") + QLatin1String(key));
    ASSERT_TRUE(chip) << key;
    QTest::mouseClick(chip, Qt::LeftButton, {}, QRect(QPoint(), chip->size()).center());
  }
  // Gives a null Json when nothing was sent, because last() must not be called on an empty list.
  Json lastBody() {
    const auto list = fake.requestsTo(kReferralEndpoint);
    return list.isEmpty() ? Json() : list.last().jsonBody();
  }

  testsupport::Isolation iso;
  // The navigator deletes screens as it replaces them; the QPointer then turns null instead of
  // dangling, which the closing test uses as its proof of destruction.
  QPointer<WriterReferralScreen> page;
};

}  // namespace

TEST(WriterReferralTexts, DatesAnchorsAndSeriesLabels) {
  EXPECT_EQ(WriterReferralScreen::_ymd(QDate(2024, 5, 7)), QStringLiteral("2024-05-07"));
  EXPECT_EQ(WriterReferralScreen::_ymd(QDate(987, 12, 1)), QStringLiteral("0987-12-01"));
  // Years before 1 counted as the referral pages count them (1 BC is year 0), sign ahead of padding.
  EXPECT_EQ(WriterReferralScreen::_ymd(QDate(-1, 3, 1)), QStringLiteral("0000-03-01"));
  // QDate has no year 0, so years below 1 move up by one: -5 becomes -4, then the sign is written
  // and the 4 is padded to four digits, giving -0004.
  EXPECT_EQ(WriterReferralScreen::_ymd(QDate(-5, 3, 1)), QStringLiteral("-0004-03-01"));

  // Month and year steps land on the first day of the target period, so 31 December plus a month
  // is 1 January and no day can overflow. Week steps move exactly seven days and keep the weekday:
  // 5 March 2024 goes back to 27 February, across the leap day.
  const struct {
    const char* period;
    QDate from;
    int d;
    QDate to;
  } shifts[] = {
      {"month", QDate(2024, 5, 1), -1, QDate(2024, 4, 1)},
      {"month", QDate(2024, 1, 20), -1, QDate(2023, 12, 1)},
      {"month", QDate(2023, 12, 31), 1, QDate(2024, 1, 1)},
      {"week", QDate(2024, 3, 5), -1, QDate(2024, 2, 27)},
      {"week", QDate(2023, 12, 29), 1, QDate(2024, 1, 5)},
      {"year", QDate(2023, 6, 15), 1, QDate(2024, 1, 1)},
      {"year", QDate(2023, 6, 15), -1, QDate(2022, 1, 1)},
  };
  for (const auto& s : shifts)
    EXPECT_EQ(WriterReferralScreen::shiftedAnchor(QLatin1String(s.period), s.from, s.d), s.to)
        << s.period << " " << s.from.toString(Qt::ISODate).toStdString();

  // The period decides how a key is read: as a year for "all", as a month for "year", as a day for
  // the others. A month that can't be read falls back to January rather than leaving the label
  // blank. 30 February 2024 becomes 1 March because that February has 29 days.
  const struct {
    const char* period;
    const char* key;
    const char* label;
  } labels[] = {
      {"all", "2024", "২০২৪"},
      {"year", "2024-03", "মার্চ"},
      {"year", "2024-12", "ডিসেম্বর"},
      {"year", "2024-1", "জানুয়ারি"},   // shorter than seven characters
      {"year", "2024-13", "জানুয়ারি"},  // no such month
      {"year", "2024-00", "জানুয়ারি"},
      {"year", "2024-মা", "জানুয়ারি"},  // not a number
      {"year", "", "জানুয়ারি"},
      {"month", "2024-05-07", "মঙ্গল, ৭ মে"},
      {"week", "2024-05-12", "রবি, ১২ মে"},
      {"week", "2024-02-30", "শুক্র, ১ মার্চ"},  // carried over as the calendar does
      {"month", "", "সোম, ১ জানুয়ারি"},
  };
  // The periods are plain ASCII, but one key holds Bengali letters, so the keys have to be decoded
  // as UTF-8 for the not-a-number row to test what it says.
  for (const auto& l : labels)
    EXPECT_EQ(WriterReferralScreen::seriesLabelFor(QLatin1String(l.period), QString::fromUtf8(l.key)),
              u8(l.label))
        << l.period << " " << l.key;
}

TEST_F(WriterReferralScreenTest, FirstRequestSendsTheMonthAloneThenTheReportsDateGoesBack) {
  fake.on(kReferralEndpoint,
          reportResponse(referralReport("2024-05-20", "2024-05-01", "2024-05-31", "2024-05-20")));
  open();
  // The whole body is compared, not single fields, so a date slipping into the first request would
  // fail here. The page has no anchor until a report supplies one.
  EXPECT_EQ(json::dump(lastBody()), QByteArray(R"({"token":"tok","period":"month"})"));
  EXPECT_EQ(page->anchor(), QDate(2024, 5, 20));
  EXPECT_EQ(referralText(page, "rangeLabel"), u8("মে ২০২৪"));

  // The fake goes on giving the same May report whatever period is asked, which is why the week's
  // label below spans the whole month.
  tapChip("week");
  settled();
  EXPECT_EQ(json::dump(lastBody()), QByteArray(R"({"token":"tok","period":"week","date":"2024-05-20"})"));
  EXPECT_EQ(page->period(), QStringLiteral("week"));
  // The week's label is its range as the report gives it.
  EXPECT_EQ(referralText(page, "rangeLabel"), u8("১ মে ২০২৪ — ৩১ মে ২০২৪"));
  // Tapping the chip of the period shown asks nothing.
  const int asked = fake.count(kReferralEndpoint);
  // The count is taken before the tap and must be the same after it, so even an identical repeat
  // request would show up.
  tapChip("week");
  settled();
  EXPECT_EQ(fake.count(kReferralEndpoint), asked);
}

TEST_F(WriterReferralScreenTest, ArrowsMoveTheAnchorByThePeriod) {
  const struct {
    const char* chip;  // null: the month the page starts with
    const char* anchor;
    const char* arrow;
    const char* sent;
  } cases[] = {
      {nullptr, "2024-05-01", "backArrow", "2024-04-01"},
      {nullptr, "2024-01-01", "backArrow", "2023-12-01"},
      {"week", "2024-03-05", "backArrow", "2024-02-27"},
      {"year", "2023-06-15", "forwardArrow", "2024-01-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    // Today lies after the range, so the forward arrow is free.
    fake.on(kReferralEndpoint,
            reportResponse(referralReport(c.anchor, "2020-01-01", "2020-01-31", "2030-01-01")));
    open();
    if (c.chip) {
      tapChip(c.chip);
      settled();
    }
    // The anchor moved here is the report's date, not the start of its range: with the date
    // 2024-03-05 one week back asks for 2024-02-27, though the range lies in 2020.
    tap(c.arrow);
    settled();
    // Checked on the request rather than on page->anchor(), because the fake answers the moved
    // request with the row's original date again and the page takes its anchor from that answer.
    EXPECT_EQ(asText(json::at(lastBody(), "date")), QString::fromLatin1(c.sent));
  }
}

TEST_F(WriterReferralScreenTest, ForwardArrowStopsAtThePeriodThatHoldsToday) {
  // Today is 20 May in each row. A range ending on or after that day holds the arrow, the equal
  // day included; one ending on 30 April frees it, and so does an empty end.
  const struct {
    const char* to;
    bool enabled;
  } cases[] = {{"2024-05-31", false}, {"2024-05-20", false}, {"2024-04-30", true}, {"", true}};
  for (const auto& c : cases) {
    fake.on(kReferralEndpoint,
            reportResponse(referralReport("2024-04-10", "2024-04-01", c.to, "2024-05-20")));
    open();
    ASSERT_TRUE(button("forwardArrow"));
    EXPECT_EQ(button("forwardArrow")->isEnabled(), c.enabled) << c.to;
    EXPECT_TRUE(button("backArrow")->isEnabled());
  }
  // For "all" the answer is true whatever the dates say, here with a range that ended thirty years
  // before today. A report with neither an end nor a today also counts as the end, so the arrow
  // can't run forward on missing data.
  EXPECT_TRUE(WriterReferralScreen::atEndOf(QStringLiteral("all"),
                                            referralReport("", "", "2000-01-01", "2030-01-01")));
  EXPECT_TRUE(WriterReferralScreen::atEndOf(QStringLiteral("month"), Json::object()));

  // While a load runs both arrows rest; the chips do not.
  FakeResponse slow = reportResponse(referralReport("2024-03-10", "2024-03-01", "2024-03-31", "2024-05-20"));
  // The answer is held back, which keeps the page in its loading state for as long as the checks
  // need.
  slow.stallAfter = 0;
  fake.on(kReferralEndpoint, slow);
  tap("backArrow");
  // Only pumps events for a few rounds instead of waiting for the load to end, since this load is
  // meant to stay open.
  testsupport::settleAndReap(4, 1);
  EXPECT_TRUE(page->isLoading());
  EXPECT_FALSE(button("backArrow")->isEnabled());
  EXPECT_FALSE(button("forwardArrow")->isEnabled());
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("periodSpinner")));
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("chip_week"))->isEnabled());
  EXPECT_EQ(referralText(page, "totalPeople"), u8("২৩ জন"));  // the old report stays above
}

TEST_F(WriterReferralScreenTest, AllTimeHasNoShiftRowAndNamesItsTotal) {
  fake.on(kReferralEndpoint,
          reportResponse(referralReport("2024-05-20", "2022-01-01", "2024-12-31", "2024-05-20")));
  open();
  tapChip("all");
  settled();
  EXPECT_EQ(page->period(), QStringLiteral("all"));
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("shiftRow")));
  // The period's total is added up from the entries, 2 + 1 people and 100 + 12.50 in money, and
  // not taken from the summary, which would read 23 and 1,150.
  EXPECT_EQ(referralText(page, "periodTotalLabel"), u8("সব সময়ে: ৩ জন"));
  EXPECT_EQ(referralText(page, "periodTotalMoney"), u8("৳ ১১২.৫০"));
  EXPECT_EQ(referralText(page, "seriesHeading"), u8("বছর অনুযায়ী"));
}

TEST_F(WriterReferralScreenTest, EntriesRateAndTotalsReadAsTheReportSays) {
  fake.on(kReferralEndpoint,
          reportResponse(referralReport("2024-05-20", "2024-05-01", "2024-05-31", "2024-05-20")));
  open();
  // An entry without count is one person; the period's people add up to three.
  EXPECT_EQ(referralTexts(page, "entryCount"), (QStringList{u8("২ জন এসেছেন"), u8("১ জন এসেছেন")}));
  EXPECT_EQ(page->periodPeople(), 3);
  EXPECT_EQ(referralText(page, "entriesHeading"), u8("কারা এসেছেন (৩ জন)"));
  EXPECT_EQ(referralText(page, "periodTotalLabel"), u8("মে ২০২৪: ৩ জন"));
  // Blank name lines are skipped; an empty name shows no bullets.
  EXPECT_EQ(referralTexts(page, "entryName"), (QStringList{u8("• রাকিব হাসান"), u8("• নাজমা বেগম")}));
  // The second entry has an empty note, so its line must stop after the rate, with no separator
  // left hanging.
  EXPECT_EQ(referralTexts(page, "entryLine"),
            (QStringList{u8("৪ মে ২০২৪ · প্রতিজন ৳ ৫০ · বইমেলা"), u8("৯ মে ২০২৪ · প্রতিজন ৳ ১২.৫০")}));
  EXPECT_EQ(referralTexts(page, "entryMoney"), (QStringList{u8("৳ ১০০"), u8("৳ ১২.৫০")}));
  EXPECT_EQ(referralText(page, "rateAmount"), u8("৳ ৫০"));
  EXPECT_EQ(referralText(page, "rateSince"), u8("১৫ জানুয়ারি ২০২৪ থেকে এই রেট চালু"));
  EXPECT_EQ(referralText(page, "totalPeople"), u8("২৩ জন"));
  EXPECT_EQ(referralText(page, "totalMoney"), u8("৳ ১,১৫০"));
  // The small counts come from the summary in the order week, month, year: 2, 5 and 14.
  EXPECT_EQ(referralTexts(page, "miniCount"), (QStringList{u8("২ জন"), u8("৫ জন"), u8("১৪ জন")}));
  EXPECT_EQ(referralText(page, "seriesHeading"), u8("যেসব দিনে রেফারেল হয়েছে"));
  EXPECT_EQ(referralTexts(page, "seriesLabel"), (QStringList{u8("শনি, ৪ মে"), u8("শনি, ১১ মে")}));
  // A series row with an amount of 0 is still listed; only the absence of rows hides the card.
  EXPECT_EQ(referralTexts(page, "seriesMoney"), (QStringList{u8("৳ ১০০"), u8("৳ ০")}));
  // The rules open at first when there are rules; the tile closes and opens.
  QLabel* rules = page->findChild<QLabel*>(QStringLiteral("rulesText"));
  ASSERT_TRUE(rules);
  EXPECT_TRUE(rules->isVisibleTo(page));
  tap("rulesHeader");
  testsupport::settleAndReap(2, 1);
  // isVisibleTo asks whether the label would show if the page did, so the result reflects the
  // tile's own state and not that of the window.
  EXPECT_FALSE(rules->isVisibleTo(page));

  // A rate of 0 is not set yet, even with a since day; no rules, no entries, no series.
  Json bare = referralReport("2024-05-20", "2024-05-01", "2024-05-31", "2024-05-20");
  bare["rate"] = Json{{"amount", 0}, {"since", "2024-01-15"}};
  // Rules made of spaces alone count as no rules, so the placeholder text is used and the tile
  // starts closed.
  bare["rules"] = "   ";
  bare["entries"] = Json::array();
  // The array isn't empty, but neither item is an object. Such items must be dropped before the
  // page decides whether to show the series card.
  bare["series"] = Json::array({"x", 3});
  bare.erase("summary");
  fake.on(kReferralEndpoint, reportResponse(bare));
  open();
  EXPECT_EQ(referralText(page, "rateAmount"), u8("এখনো নির্ধারণ হয়নি"));
  EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("rateSince")));
  EXPECT_EQ(referralText(page, "rulesText"), u8("এখনো নিয়ম লেখা হয়নি। অ্যাডমিন শিগগিরই জানাবেন।"));
  // The placeholder label exists and has its text, yet stays hidden until the tile is opened;
  // finding the label alone doesn't mean it can be seen.
  EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("rulesText"))->isVisibleTo(page));
  EXPECT_EQ(referralText(page, "noEntries"), u8("এই সময়ে কোনো রেফারেল নেই"));
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("seriesCard")));
  EXPECT_EQ(referralText(page, "totalPeople"), u8("০ জন"));
  EXPECT_EQ(referralText(page, "totalMoney"), u8("৳ ০"));
}

TEST_F(WriterReferralScreenTest, OnlyTheLastOfOverlappingLoadsIsApplied) {
  Json first = referralReport("2024-05-20", "2024-05-01", "2024-05-31", "2024-05-20");
  // Three reports that differ only in this count, 111, 222 and 333, so the number on the page
  // tells which answer was applied.
  first["summary"]["all"]["count"] = 111;
  Json second = first;
  second["summary"]["all"]["count"] = 222;
  Json third = first;
  third["summary"]["all"]["count"] = 333;
  // The older answers arrive last.
  fake.on(kReferralEndpoint,
          {reportResponse(first, 900), reportResponse(second, 600), reportResponse(third)});
  // Built by hand instead of through open(), which would wait for the first load and leave nothing
  // to overlap.
  page = new WriterReferralScreen;
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  testsupport::settleAndReap(4, 1);
  page->_setPeriod(QStringLiteral("week"));
  // Back to the month the page began with, so the first and third loads ask for the same period.
  // Matching an answer by its period would let the late first one through; the loads have to be
  // told apart by their order.
  page->_setPeriod(QStringLiteral("month"));
  settled();
  ASSERT_EQ(fake.count(kReferralEndpoint), 3);
  EXPECT_EQ(asText(json::at(fake.requestsTo(kReferralEndpoint)[2].jsonBody(), "period")),
            QStringLiteral("month"));
  // Both the stored report and the label are checked, as a late answer could overwrite one without
  // the other.
  EXPECT_EQ(asInt(json::at(json::at(json::at(page->report(), "summary"), "all"), "count")), 333);
  EXPECT_EQ(referralText(page, "totalPeople"), u8("৩৩৩ জন"));
  EXPECT_FALSE(page->isLoading());
}

TEST_F(WriterReferralScreenTest, FailuresShowTheirTextAndTheRetryLoadsAgain) {
  // Success must be the boolean true: the string "true" is refused with the general text. An array
  // is valid JSON but no report, and a body that isn't JSON gives the connection text even with
  // status 200.
  const struct {
    FakeResponse response;
    QString text;
  } cases[] = {
      {FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})"), u8("অনুমতি নেই")},
      {FakeResponse::json(R"({"success":false})"), u8("লোড করা যায়নি।")},
      {FakeResponse::json(R"({"success":"true"})"), u8("লোড করা যায়নি।")},
      {FakeResponse::json(R"([1,2])"), u8("সার্ভার থেকে সঠিক উত্তর আসেনি।")},
      {FakeResponse::text("<html>oops</html>", 200), u8("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।")},
  };
  for (const auto& c : cases) {
    fake.on(kReferralEndpoint, c.response);
    open();
    // Compared by its beginning, so an error may carry further detail after the fixed text; the
    // label below must still show the whole of it.
    EXPECT_TRUE(page->error().value_or(QString()).startsWith(c.text)) << c.text.toStdString();
    EXPECT_EQ(referralText(page, "errorText"), page->error().value_or(QString()));
    EXPECT_FALSE(page->list());
  }
  // This is the page left by the last row of the loop, still showing its error.
  auto* retry = page->findChild<QPushButton*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->text(), u8("আবার চেষ্টা"));
  fake.on(kReferralEndpoint,
          reportResponse(referralReport("2024-05-20", "2024-05-01", "2024-05-31", "2024-05-20")));
  QTest::mouseClick(retry, Qt::LeftButton);
  settled();
  EXPECT_FALSE(page->error());
  EXPECT_TRUE(page->list());
  EXPECT_EQ(referralText(page, "totalPeople"), u8("২৩ জন"));

  // A later failure keeps the report in memory and shows it again as the next load starts.
  fake.on(kReferralEndpoint, FakeResponse::json(R"({"success":false,"message":"পরে আসুন"})"));
  // Unlike the rows above, this failure hits a page that already has a report.
  tap("refreshButton");
  settled();
  EXPECT_EQ(page->error().value_or(QString()), u8("পরে আসুন"));
  // The content is of no account, because the answer is held back and the checks look at the page
  // before it comes.
  FakeResponse slow = FakeResponse::json("{}");
  slow.stallAfter = 0;
  fake.on(kReferralEndpoint, slow);
  page->_load();
  testsupport::settleAndReap(4, 1);
  // The 23 can only come from the report loaded before the failure, so starting a load clears the
  // error without dropping the old data.
  EXPECT_EQ(referralText(page, "totalPeople"), u8("২৩ জন"));
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("periodSpinner")));
}

TEST_F(WriterReferralScreenTest, ClosingMidLoadTouchesNothing) {
  FakeResponse slow = reportResponse(referralReport("2024-05-20", "2024-05-01", "2024-05-31", "2024-05-20"));
  slow.stallAfter = 0;
  fake.on(kReferralEndpoint, slow);
  page = new WriterReferralScreen;
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  testsupport::settleAndReap(4, 1);
  EXPECT_TRUE(page->isLoading());
  // With no report yet the page shows a full loading view; once it has one, a load shows only the
  // period spinner and leaves the old cards in place.
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("loadingView")));
  // Replacing the page while its answer is outstanding takes away the receiver, so whatever the
  // request does afterwards must not reach the dead screen.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap(8, 1);
  // Null only once the screen has really been destroyed, so this also fails if the pending request
  // kept it alive.
  EXPECT_TRUE(page.isNull());
}

TEST_F(WriterReferralScreenTest, RendersTheCardsInBothLooks) {
  fake.on(kReferralEndpoint,
          reportResponse(referralReport("2024-05-20", "2024-05-01", "2024-05-31", "2024-05-20")));
  for (const bool dark : {false, true}) {
    // Set before open(), so the screen is built in the look it is checked against.
    ThemeNotifier::isDarkMode.set(dark);
    // One width below the column's limit and one above it, so both the full-width and the centred
    // layout are drawn.
    for (const int width : {420, 1100}) {
      app->resize(width, 1300);
      open();
      const QString path = testsupport::renderToPng(
          app.get(), QStringLiteral("referral_%1_%2")
                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                         .arg(width));
      const QImage shot(path);
      ASSERT_FALSE(shot.isNull());
      const double dpr = shot.devicePixelRatio();
      const AppColors c(dark);
      // The page background beside the rate card, and the card's green tint inside it.
      QWidget* rate = page->findChild<QWidget*>(QStringLiteral("rateCard"));
      ASSERT_TRUE(rate);
      // The point lies 12 in from the right edge and 8 up from the bottom, so that corner of the
      // card has to stay free of text for the colour check to hold.
      const QPoint inRate = rate->mapTo(app.get(), QPoint(rate->width() - 12, rate->height() - 8));
      QColor tint = c.bg();
      const QColor green = LuxColors(dark).green();
      // The tint is the page background with a tenth of green over it, worked out per channel: a
      // background of 250 and a green of 150 give 225 + 15 = 240. Truncation to int and the
      // painter's own rounding are covered by the tolerance of 8 below.
      const double a = 0.10;
      tint = QColor(int(c.bg().red() * (1 - a) + green.red() * a),
                    int(c.bg().green() * (1 - a) + green.green() * a),
                    int(c.bg().blue() * (1 - a) + green.blue() * a));
      EXPECT_TRUE(testsupport::near(shot.pixel(inRate * dpr), tint, 8)) << dark << " " << width;
      // The card lies within the column, which is at most 860 wide and centred.
      QWidget* column = page->findChild<QWidget*>(QStringLiteral("referralColumn"));
      EXPECT_LE(column->width(), WriterReferralScreen::kMaxWidth);
      // Centring can only be seen when the window is wider than the limit. At 1100 a column of 860
      // would begin at 120; the tolerance of 2 allows for rounding of odd remainders.
      if (width > WriterReferralScreen::kMaxWidth) {
        const QPoint left = column->mapTo(app.get(), QPoint(0, 0));
        EXPECT_NEAR(left.x(), (app->width() - column->width()) / 2, 2);
      }
    }
  }
}

TEST(WriterReferralSample, TheDemoWriterWalksEveryPeriodAgainstTheSample) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
  for (const bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    // A fresh app for each look, made after the theme is set, so no page or period is carried from
    // the light walk into the dark one.
    VellumoApp app;
    app.resize(480, 1500);
    app.show();
    QPointer<WriterReferralScreen> page = new WriterReferralScreen;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    // Waits for the load itself and then lets the rebuilt widgets settle. The null check keeps the
    // condition false, not crashing, if the screen goes away meanwhile.
    auto settle = [&page]() {
      EXPECT_TRUE(testsupport::pumpUntil([&page]() { return page && !page->isLoading(); }));
      testsupport::settleAndReap(6, 1);
    };
    // Waits after the click too, so the calls can follow one another directly. A failed ASSERT
    // leaves only the lambda.
    auto tapNamed = [&page, &settle](const QString& name) {
      QWidget* w = page->findChild<QWidget*>(name);
      ASSERT_TRUE(w) << name.toStdString();
      ASSERT_TRUE(w->isEnabled()) << name.toStdString();
      QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
      settle();
    };
    // What the page shows for its period agrees with the report the service sent.
    auto agrees = [&page]() {
      const Json& report = page->report();
      qint64 people = 0;
      for (const Json& e : asList(json::at(report, "entries"))) people += asInt(json::at(e, "count"));
      EXPECT_EQ(page->periodPeople(), people);
      EXPECT_TRUE(referralText(page, "periodTotalLabel").endsWith(u8(": ") + luxBn(people) + u8(" জন")))
          << referralText(page, "periodTotalLabel").toStdString();
      EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("entryCard")).size(),
                qsizetype(asList(json::at(report, "entries")).size()));
    };
    settle();
    // The fixed texts here and below need the sample to keep its own unchanging today in early
    // January 2026; following the real clock would break them.
    EXPECT_EQ(referralText(page, "totalPeople"), u8("১৯ জন"));
    EXPECT_EQ(referralText(page, "totalMoney"), u8("৳ ৮৯০"));
    EXPECT_EQ(referralText(page, "rangeLabel"), u8("জানুয়ারি ২০২৬"));
    agrees();
    // Going back from January puts the anchor on 1 December 2025, and that day picks the week
    // shown next, Saturday 29 November to Friday 5 December.
    tapNamed(QStringLiteral("backArrow"));
    EXPECT_EQ(referralText(page, "rangeLabel"), u8("ডিসেম্বর ২০২৫"));
    agrees();
    tapNamed(QStringLiteral("chip_week"));
    EXPECT_EQ(referralText(page, "rangeLabel"), u8("২৯ নভেম্বর ২০২৫ — ৫ ডিসেম্বর ২০২৫"));
    agrees();
    // Forward week by week until the week that holds today.
    for (int i = 0; i < 8 && page->findChild<QAbstractButton*>(QStringLiteral("forwardArrow"))->isEnabled();
         ++i)
      tapNamed(QStringLiteral("forwardArrow"));
    // Four steps of seven days lead here from 29 November, which takes the anchor from 1 to 29
    // December. The limit of 8 only keeps a forward arrow that never rests from looping for ever.
    EXPECT_EQ(referralText(page, "rangeLabel"), u8("২৭ ডিসেম্বর ২০২৫ — ২ জানুয়ারি ২০২৬"));
    agrees();
    EXPECT_EQ(page->periodPeople(), 4);
    // Four people can't fill seven days, so the week's series must include days without referrals.
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("seriesRow")).size(), 7);
    testsupport::renderToPng(&app, dark ? QStringLiteral("referral_sample_week_dark")
                                        : QStringLiteral("referral_sample_week_light"));
    // The week reached into 2026, but its anchor is still in December, so the year shown is 2025.
    tapNamed(QStringLiteral("chip_year"));
    EXPECT_EQ(referralText(page, "rangeLabel"), u8("২০২৫"));
    agrees();
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("seriesRow")).size(), 12);
    tapNamed(QStringLiteral("forwardArrow"));
    EXPECT_EQ(referralText(page, "rangeLabel"), u8("২০২৬"));
    EXPECT_FALSE(page->findChild<QAbstractButton*>(QStringLiteral("forwardArrow"))->isEnabled());
    agrees();
    tapNamed(QStringLiteral("chip_all"));
    agrees();
    // The people added up from all the entries equal the lifetime total of 19 read from the
    // summary at the start.
    EXPECT_EQ(page->periodPeople(), 19);
    testsupport::renderToPng(&app, dark ? QStringLiteral("referral_sample_all_dark")
                                        : QStringLiteral("referral_sample_all_light"));
  }
  // The theme is shared by the whole process, so it is put back to light for whatever test runs
  // next.
  ThemeNotifier::isDarkMode.set(false);
}
