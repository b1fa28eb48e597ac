// The staff sales report: its texts and figures as tables; the frame, chart, books and writers
// driven like a staff member on the fake service; closing mid-request; renders against the sample
// service.
#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>

#include "core/clock.h"
#include "core/hour_span.h"
#include "core/ui/anim_driver.h"
#include "widgets/lux/lux_motion.h"

#include "core/ui/scroll_list.h"
#include "screens/sales/admin_purchases_screen.h"
#include "screens/sales/admin_sales_report_screen.h"
#include "screens/sales/sales_chart_card.h"
#include "screens/sales/sales_report_text.h"
#include "screens/sales/sales_report_widgets.h"
#include "support/app_page_test.h"
#include "widgets/lux/lux_kit.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "services/subscription_api.h"
#include <map>

namespace salesreptest {

using salesrep::Period;

QString su(const char* s) { return QString::fromUtf8(s); }

// Animations run for the test's span, and stop again however it ends.
struct MotionOn {
  // The destructor turns animations off whatever they were before, so two of these must not be
  // nested: the inner one would stop the motion of the outer.
  MotionOn() { AnimDriver::setAnimationsDisabled(false); }
  ~MotionOn() { AnimDriver::setAnimationsDisabled(true); }
};

// ---- pure texts and figures -----------------------------------------------------------------------

TEST(SalesReportText, PeriodShiftWrapsTheYearAndTheFutureStopsAtToday) {
  // A month step carries into the year: January 2026 less one is December 2025. In year and all
  // mode the step moves the year and leaves the month as it was.
  const struct {
    Period from;
    int delta;
    Period to;
  } shifts[] = {
      {{"month", 2026, 1}, -1, {"month", 2025, 12}}, {{"month", 2024, 12}, 1, {"month", 2025, 1}},
      {{"month", 2025, 6}, 1, {"month", 2025, 7}},   {{"year", 2025, 6}, -1, {"year", 2024, 6}},
      {{"all", 2025, 6}, 1, {"all", 2026, 6}},
  };
  for (const auto& s : shifts)
    EXPECT_EQ(salesrep::shifted(s.from, s.delta), s.to) << s.from.year << s.from.month;
  // Today: March 2026.
  EXPECT_TRUE(salesrep::isFuture({"month", 2026, 3}, 2026, 3));
  // The current period already counts as future, which is what switches the next arrow off. The
  // year is compared before the month, so December 2025 is past in March 2026 although 12 is
  // greater than 3; in year mode the month plays no part.
  EXPECT_FALSE(salesrep::isFuture({"month", 2026, 2}, 2026, 3));
  EXPECT_FALSE(salesrep::isFuture({"month", 2025, 12}, 2026, 3));
  EXPECT_TRUE(salesrep::isFuture({"year", 2026, 1}, 2026, 3));
  EXPECT_FALSE(salesrep::isFuture({"year", 2025, 1}, 2026, 3));
  EXPECT_EQ(salesrep::periodLabel({"month", 2025, 12}), su("ডিসেম্বর ২০২৫"));
  EXPECT_EQ(salesrep::periodLabel({"year", 2025, 12}), su("২০২৫ সাল"));
  EXPECT_EQ(salesrep::periodLabel({"all", 2025, 12}), su("শুরু থেকে আজ পর্যন্ত"));
  // A missing percentage and a 0 both fall back to 40, and one sent as text is read as a number.
  EXPECT_EQ(salesrep::writersPercent(Json::object()), 40);
  EXPECT_EQ(salesrep::writersPercent(Json{{"royalty_percent", 0}}), 40);
  EXPECT_EQ(salesrep::writersPercent(Json{{"royalty_percent", "35"}}), 35);
}

// "Today" is the device clock's, in the device's zone: on the evening of 28 February west of UTC it is
// still February there, while it is already March in Dhaka.
TEST(SalesReportText, TodayIsTheDeviceClocksMonth) {
  testsupport::Isolation iso;
  // These names follow the POSIX sign, where UTC+6 lies six hours west of UTC. There 02:00 UTC on
  // 1 March is 20:00 on 28 February, so the month is still 2. UTC-6 lies east: 20:00 UTC on 28
  // February is 02:00 on 1 March, so the month is already 3.
  const struct {
    const char* zone;
    int hourUtc;
    std::pair<int, int> ym;
  } cases[] = {{"UTC+6", 2, {2026, 2}}, {"UTC", 2, {2026, 3}}, {"UTC-6", 20, {2026, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    // The hour chooses the day as well: a morning hour means 1 March and an evening hour means 28
    // February, the last day of that month in 2026.
    const QDateTime at(QDate(2026, c.hourUtc < 12 ? 3 : 2, c.hourUtc < 12 ? 1 : 28), QTime(c.hourUtc, 0),
                       Qt::UTC);
    Clock::useVirtualTime(at.toMSecsSinceEpoch());
    testsupport::inZone(c.zone, [&]() { EXPECT_EQ(AdminSalesReportScreen::todayYm(), c.ym); });
  }
}

TEST(SalesReportText, ChangePercentAndItsPill) {
  // The arguments are the present value and then the earlier one: 150 against 200 is −50 / 200, so
  // −25. Without an earlier value, or with growth from 0, there is no percentage; 0 against 0 is a
  // plain 0.
  EXPECT_FALSE(salesrep::changePct(100, std::nullopt));
  EXPECT_FALSE(salesrep::changePct(50, 0));
  EXPECT_EQ(salesrep::changePct(0, 0), 0.0);
  EXPECT_EQ(salesrep::changePct(150, 200), -25.0);
  // Below 10 the text keeps one decimal, from 10 on it has none. The choice is made before
  // rounding, so −9.95 becomes 10.0 and not 10. The arrow follows the raw value too: −0.04 points
  // down although it shows 0.0, while an exact 0 points up.
  const struct {
    double x;
    const char* text;
  } pills[] = {{5.25, "▲ ৫.৩%"},   {12.4, "▲ ১২%"}, {250.6, "▲ ২৫১%"}, {0, "▲ ০.০%"},
               {-9.95, "▼ ১০.০%"}, {-25, "▼ ২৫%"},  {-0.04, "▼ ০.০%"}};
  for (const auto& p : pills) EXPECT_EQ(salesrep::deltaPillText(p.x), su(p.text)) << p.x;
  // Shares follow the same rule of decimals, without an arrow: 9.96 is below 10 and becomes 10.0.
  EXPECT_EQ(salesrep::shareText(9.96), su("১০.০%"));
  EXPECT_EQ(salesrep::shareText(4.25), su("৪.৩%"));
  EXPECT_EQ(salesrep::shareText(37.5), su("৩৮%"));
}

TEST(SalesReportText, BarWidthsLabelsAndTheBestBar) {
  // The width is what the gaps leave, divided by the bars and held between 3 and 34. Up to 20 bars
  // the gap is 6, above that it is 2: 12 bars lose 11 × 6 = 66, and 31 bars lose 30 × 2 = 60. The
  // row with 20 bars in 100 pixels pins the border, as a gap of 2 would give 3.1 and not the
  // minimum of 3.
  const struct {
    double w;
    int n;
    double bar;
  } widths[] = {
      {700, 31, (700 - 60) / 31.0}, {60, 31, 3},    {2000, 31, 34},
      {300, 12, (300 - 66) / 12.0}, {2000, 12, 34}, {100, 20, 3},
      {400, 21, (400 - 40) / 21.0},
  };
  for (const auto& c : widths) EXPECT_DOUBLE_EQ(salesrep::barWidth(c.w, c.n), c.bar) << c.w << " " << c.n;
  QList<int> marked;
  // The index starts at 0, so i + 1 is the day. Days are labelled in steps of five from the 1st,
  // while twelve bars each get a label.
  for (int i = 0; i < 31; ++i)
    if (salesrep::labelled(i, 31)) marked << i + 1;
  EXPECT_EQ(marked, (QList<int>{1, 6, 11, 16, 21, 26, 31}));
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(salesrep::labelled(i, 12));
  // Gives the index and the value of the largest bar, the first one on a tie. An empty list has
  // index −1; a list of zeros still has a best bar, at index 0.
  EXPECT_EQ(salesrep::best({3, 9, 9, 1}), std::make_pair(1, qint64(9)));
  EXPECT_EQ(salesrep::best({}), std::make_pair(-1, qint64(0)));
  EXPECT_EQ(salesrep::best({0, 0}), std::make_pair(0, qint64(0)));
}

// Revenue follows from the copies at 100 each. Leaving prev out is different from passing 0: only
// the second sends prev_copies, and the change chip and the rising sort depend on that.
Json book(const char* title, qint64 copies, std::optional<qint64> prev = std::nullopt,
          Json extra = Json::object()) {
  Json b = {{"title", title}, {"author", "লেখক"}, {"copies", copies}, {"revenue", copies * 100}};
  if (prev) b["prev_copies"] = *prev;
  for (auto it = extra.begin(); it != extra.end(); ++it) b[it.key()] = it.value();
  return b;
}

QStringList titles(const QList<Json>& list) {
  QStringList out;
  for (const Json& b : list) out << asText(json::at(b, "title"));
  return out;
}

TEST(SalesReportText, BooksSortedFilteredAndTheirChangeChips) {
  // By revenue these would be 500, 0, 0, 900 and 0. The "revenue" sort below still expects the
  // given order, because it keeps the order in which the books arrive.
  const QList<Json> books = {book("ক", 5, 1), book("খ", 0), book("গ", 0, 4), book("ঘ", 9, 9), book("ঙ", 0)};
  const struct {
    const char* sort;
    QStringList shown;
  } sorts[] = {
      {"revenue", {"ক", "খ", "গ", "ঘ", "ঙ"}},
      {"copies", {"ঘ", "ক", "খ", "গ", "ঙ"}},
      // Only with prev_copies or a sale: "খ" and "ঙ" never sold and have nothing to compare.
      {"rising", {"ক", "ঘ", "গ"}},
      {"unsold", {"খ", "গ", "ঙ"}},
  };
  // The copies sort is stable: the three books with 0 copies keep their places among themselves.
  // Rising goes by the change in copies, here +4, 0 and −4.
  for (const auto& s : sorts)
    EXPECT_EQ(titles(salesrep::shownBooks(books, QString(), QString::fromLatin1(s.sort))), s.shown) << s.sort;
  // The search text is trimmed, and the Latin example below shows that case does not matter.
  EXPECT_EQ(titles(salesrep::shownBooks(books, su("  গ "), QStringLiteral("revenue"))), QStringList{su("গ")});
  EXPECT_EQ(
      titles(salesrep::shownBooks({book("Rain", 1)}, QStringLiteral("rAIN"), QStringLiteral("revenue"))),
      QStringList{QStringLiteral("Rain")});

  // With compare on, a missing prev_copies counts as 0, so 3 copies show as up 3. With compare off
  // only a book that sends its own prev_copies gets a chip. Zero copies now and zero before give
  // no chip in either way of arriving at them.
  const struct {
    Json b;
    bool compare;
    const char* chip;  // nullptr: no chip
  } chips[] = {
      {book("x", 3), true, "▲ ৩ কপি"},  {book("x", 0), true, nullptr},
      {book("x", 3), false, nullptr},   {book("x", 4, 4), false, "= আগের মতো"},
      {book("x", 0, 0), true, nullptr}, {book("x", 2, 6), true, "▼ ৪ কপি"},
  };
  for (const auto& c : chips) {
    const bool shows = salesrep::showsDiffChip(c.b, c.compare);
    EXPECT_EQ(shows, c.chip != nullptr) << c.b.dump();
    // The chip is tested again here because the expectation above does not stop the loop, and
    // bookChange() may hold nothing to dereference.
    if (shows && c.chip) {
      EXPECT_EQ(salesrep::diffChipText(*salesrep::bookChange(c.b, c.compare)), su(c.chip));
    }
  }
}

TEST(SalesReportText, WriterPillAndAvatarLetter) {
  // The pill needs money in both periods. A start from 0, a fall to 0 or a missing earlier value
  // gives none, while equal amounts give an upward 0.0. An earlier value sent as text is read as a
  // number: 525 against "500" is 5.0%.
  const struct {
    Json w;
    std::optional<const char*> pill;
  } cases[] = {
      {{{"revenue", 500}}, std::nullopt},
      {{{"revenue", 500}, {"prev_revenue", 0}}, std::nullopt},
      {{{"revenue", 0}, {"prev_revenue", 0}}, std::nullopt},
      {{{"revenue", 0}, {"prev_revenue", 300}}, std::nullopt},
      {{{"revenue", 500}, {"prev_revenue", 500}}, "▲ ০.০%"},
      {{{"revenue", 525}, {"prev_revenue", "500"}}, "▲ ৫.০%"},
      {{{"revenue", 300}, {"prev_revenue", 400}}, "▼ ২৫%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(salesrep::showsWriterPill(c.w), c.pill.has_value()) << c.w.dump();
    if (c.pill && salesrep::showsWriterPill(c.w)) {
      EXPECT_EQ(salesrep::deltaPillText(*salesrep::writerChange(c.w)), su(*c.pill));
    }
  }
  // A blank name gives a question mark. Otherwise the name is trimmed and its first whole written
  // character is taken, which can be several code points: the conjunct in the second case is
  // three, and the letter with its vowel sign in the third is two.
  EXPECT_EQ(salesrep::avatarText(QStringLiteral("   ")), QStringLiteral("?"));
  EXPECT_EQ(salesrep::avatarText(su(" ক্ষমা")), su("ক্ষ"));
  EXPECT_EQ(salesrep::avatarText(su("কিরণ")), su("কি"));
}

// ---- the page on the fake service ----------------------------------------------------------------

Json point(qint64 n, qint64 revenue, qint64 copies = 1, std::optional<qint64> y = std::nullopt) {
  Json p = {{"n", n}, {"revenue", revenue}, {"copies", copies}, {"buyers", copies}};
  if (y) p["y"] = *y;
  return p;
}

// The smallest reply the page accepts: no totals, series, books or writers, so the cards must cope
// without them. Its royalty_percent of 0 makes the page show 40%. Extra keys replace whole
// top-level values.
Json report(Json extra = Json::object()) {
  Json r = {
      {"success", true}, {"royalty_percent", 0}, {"is_current", true}, {"now_bd", "2026-01-01 06:00:00"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// Opens the report page on the fake service and finds its parts by object name. A test gives the
// fake its reply before open(), because the page asks as soon as it loads, and then waits with
// loaded(). Replies can be changed between clicks, and the next request gets the new one.
class SalesReportTest : public testsupport::AppPageTest {
 protected:
  // The section is an index: 0 is the overview, 1 the books, 2 the writers, 3 the analysis and 4
  // the payouts. The same numbers end the names of the section chips.
  void open(int section = 0, int width = 900) {
    page = showInApp(new AdminSalesReportScreen(section), width, 1000);
  }
  // Asks for a sent request as well as an idle page, so that the moment before the first request
  // is not taken for a finished load.
  bool loaded() {
    const bool done = testsupport::pumpUntil(
        [this]() { return page && !page->isLoading() && fake.count("sales_report.php") > 0; });
    testsupport::settle();
    return done;
  }
  // Searches from the last match back, as a redraw can leave an older widget of the same name
  // behind until it is deleted. Null means that no match is showing.
  template <class T = QWidget>
  T* find(const char* name) const {
    const auto all = page->findChildren<T*>(QString::fromLatin1(name));
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (shown(*it)) return *it;
    return nullptr;
  }
  // Shown, or about to be: a widget just laid out is shown when the loop turns; one hidden on
  // purpose (a retired row, a hidden bar) is not.
  bool shown(QWidget* w) const {
    // The walk stops below the page, so the page's own state does not matter. Qt also reports a
    // new child as hidden until it is first shown; the explicit flag is set only once something
    // has called show or hide on it, which tells the two apart.
    for (QWidget* x = w; x && x != page; x = x->parentWidget())
      if (x->isHidden() && x->testAttribute(Qt::WA_WState_ExplicitShowHide)) return false;
    return true;
  }
  // Labels give their own text and other widgets their "text" property. A missing widget gives an
  // empty string too, so use find() where the difference matters.
  QString text(const char* name) const {
    QWidget* w = find(name);
    if (!w) return {};
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return w->property("text").toString();
  }
  // The assertion leaves this helper only. A test clicking on a missing widget reports it here and
  // then goes on.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    testsupport::settle();
  }
  // The list's rows made so far (the list makes rows lazily near the viewport).
  QList<QWidget*> rows(const char* name) const {
    QList<QWidget*> out;
    if (!page->list()) return out;
    for (QWidget* w : page->list()->content()->findChildren<QWidget*>(QString::fromLatin1(name)))
      if (w->isVisibleTo(page->list()->content())) out << w;
    // Children come in the order they were made, which need not be the order on screen. Positions
    // are mapped to the list's content, so rows with different parents compare on one scale.
    std::sort(out.begin(), out.end(), [this](QWidget* a, QWidget* b) {
      return a->mapTo(page->list()->content(), QPoint()).y() <
             b->mapTo(page->list()->content(), QPoint()).y();
    });
    return out;
  }
  // The row found by name is the glass panel; its child carries the property. The cast is used
  // unchecked, so pass only names of rows that are a LuxGlass.
  QStringList rowTitles(const char* name, const char* prop) const {
    QStringList out;
    for (QWidget* w : rows(name)) out << qobject_cast<LuxGlass*>(w)->child()->property(prop).toString();
    return out;
  }

  testsupport::Isolation iso;
  // Turns null when the page is deleted, which the closing test relies on.
  QPointer<AdminSalesReportScreen> page;
};

TEST_F(SalesReportTest, LoadsTheMonthShowsPlaceholdersOnlyWhileNothingIsHeld) {
  // The reply is held back so that the state before it arrives can be looked at.
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report(), 300));
  open();
  EXPECT_TRUE(find("skeletons"));
  // No reply has come yet, so the 40% is the fallback and not a figure from the service.
  EXPECT_EQ(text("subtitle"), su("শুধু একক বই বিক্রি · লেখক ৪০%"));
  ASSERT_TRUE(loaded());
  // The body is compared as text, so the order of its keys counts as well.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("sales_report.php")).first().body,
            R"({"token":"tok","mode":"month","year":2026,"month":1})");
  EXPECT_FALSE(find("skeletons"));
  EXPECT_TRUE(find("liveDot"));
  EXPECT_EQ(text("periodLabel"), su("জানুয়ারি ২০২৬"));
  // January 2026 is the current month here, and there is nothing after it to go to.
  EXPECT_FALSE(find("periodNext")->isEnabled());
  // A reload with a report held keeps it on screen.
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report({{"royalty_percent", 35}}), 300));
  // The two checks after this click run while the delayed reply is on its way. The 35% awaited at
  // the end then proves that the reload was applied and not merely sent.
  click(find("refreshButton"));
  EXPECT_FALSE(find("skeletons"));
  EXPECT_TRUE(find("chartCard"));
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return text("subtitle") == su("শুধু একক বই বিক্রি · লেখক ৩৫%"); }));
}

TEST_F(SalesReportTest, ModeSegmentsArrowsAndTheRequestsTheySend) {
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report()));
  open();
  ASSERT_TRUE(loaded());
  click(find("periodPrev"));
  EXPECT_EQ(text("periodLabel"), su("ডিসেম্বর ২০২৫"));
  EXPECT_TRUE(find("periodNext")->isEnabled());
  ASSERT_TRUE(testsupport::waitForReplies());
  // Taken after the replies are in, so that the request of the arrow click is already counted and
  // cannot be mistaken for one made by the next click.
  const int before = fake.count("sales_report.php");
  click(find("mode-month"));  // the same mode: nothing
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count("sales_report.php"), before);
  EXPECT_EQ(text("periodLabel"), su("ডিসেম্বর ২০২৫"));
  click(find("mode-year"));  // another mode: today's year
  EXPECT_EQ(text("periodLabel"), su("২০২৬ সাল"));
  EXPECT_FALSE(find("periodNext")->isEnabled());
  click(find("periodPrev"));
  EXPECT_EQ(text("periodLabel"), su("২০২৫ সাল"));
  // All time has no neighbours, hence no arrows. The live dot is gone as well, although this reply
  // still says is_current.
  click(find("mode-all"));
  EXPECT_EQ(text("periodLabel"), su("শুরু থেকে আজ পর্যন্ত"));
  EXPECT_FALSE(find("periodPrev"));
  EXPECT_FALSE(find("periodNext"));
  EXPECT_FALSE(find("liveDot"));
  ASSERT_TRUE(testsupport::waitForReplies());
  QStringList bodies;
  for (const FakeRequest& r : fake.requestsTo(QStringLiteral("sales_report.php")))
    bodies << QString::fromUtf8(r.body);
  // Five requests for six clicks and the opening one would be seven; the click on the chosen mode
  // sends nothing, so the list shows what each remaining step asked for. A change of mode goes
  // back to today: all time sends 2026 although the year before it was 2025.
  EXPECT_EQ(bodies, (QStringList{R"({"token":"tok","mode":"month","year":2026,"month":1})",
                                 R"({"token":"tok","mode":"month","year":2025,"month":12})",
                                 R"({"token":"tok","mode":"year","year":2026,"month":1})",
                                 R"({"token":"tok","mode":"year","year":2025,"month":1})",
                                 R"({"token":"tok","mode":"all","year":2026,"month":1})"}));
}

TEST_F(SalesReportTest, OnlyTheNewestReplyIsApplied) {
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report()));
  open();
  ASSERT_TRUE(loaded());
  // The older period answers last: its reply is dropped.
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report({{"royalty_percent", 10}}), 600));
  // This request for December takes the slow reply with 10%; the next click asks for November and
  // gets its 20% at once, overtaking it.
  click(find("periodPrev"));
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report({{"royalty_percent", 20}}), 0));
  click(find("periodPrev"));
  // Both replies must be in before the check. Without this wait the late one would still be on its
  // way, and the test would pass even if the page applied it.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(text("subtitle"), su("শুধু একক বই বিক্রি · লেখক ২০%"));
  EXPECT_EQ(text("periodLabel"), su("নভেম্বর ২০২৫"));
}

TEST_F(SalesReportTest, AFailureReplacesTheHeldReportUntilASuccess) {
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report()));
  open();
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(find("chartCard"));
  // A failure shows the server's message if there is one. In the second case success is the text
  // "true", which is not a boolean true, so the reply counts as failed and the page's own words
  // appear.
  const struct {
    Json reply;
    const char* shown;
  } failures[] = {{{{"success", false}, {"message", "অনুমতি নেই"}}, "অনুমতি নেই"},
                  {{{"success", "true"}}, "প্রতিবেদন আনা যায়নি।"}};
  for (const auto& f : failures) {
    fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(f.reply));
    click(find("refreshButton"));
    // Waits for the text and not just for the error view, since in the second round the view of
    // the first failure is still there when the click is made.
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return find("errorView") && text("errorText") == su(f.shown); }));
    // The old figures go away on a failure, but the chosen period stays, so that a retry asks for
    // the same month.
    EXPECT_FALSE(find("chartCard"));
    EXPECT_EQ(text("periodLabel"), su("জানুয়ারি ২০২৬"));
  }
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report()));
  click(find("retryButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return find("chartCard"); }));
  EXPECT_FALSE(find("errorView"));
}

TEST_F(SalesReportTest, AFirstFailureThenRetryShowsThePlaceholders) {
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(Json{{"success", false}}));
  open();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return find("errorView"); }));
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report(), 400));
  click(find("retryButton"));
  // No report is held after a first failure, so the retry shows placeholders, unlike a reload over
  // a report already on screen.
  EXPECT_TRUE(find("skeletons"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return find("chartCard"); }));
}

TEST_F(SalesReportTest, ClosingMidRequestTouchesNothing) {
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report(), 400));
  open();
  // The page must be closed after its request has left and before the answer comes, so the test
  // waits for the count and not for the load.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("sales_report.php") == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  // The page is really deleted at this point. The wait that follows lets the reply arrive with
  // nobody to receive it, and the last settle runs whatever was still queued for it.
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
}

TEST_F(SalesReportTest, PayoutsSectionOnLastMonthAndItsRefreshOnlyRedraws) {
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report()));
  fake.on(QStringLiteral("admin_writer_payments.php"),
          testsupport::jsonReply(Json{{"success", true}, {"rows", Json::array()}, {"status", "closed"}}));
  open();
  ASSERT_TRUE(loaded());
  click(find("section4"));
  ASSERT_TRUE(page->payouts());
  EXPECT_FALSE(find("periodBar"));
  // The ledger opens on the month before the current one: January 2026 gives December 2025.
  EXPECT_EQ(page->payouts()->tab()->objectName(), QStringLiteral("pay-2025-12"));
  ASSERT_TRUE(testsupport::waitForReplies());
  // Both counts are taken once the first ledger is in. The refresh below must leave both
  // unchanged, because in this section it draws again without asking.
  const int reports = fake.count("sales_report.php"), ledgers = fake.count("admin_writer_payments.php");
  click(find("refreshButton"));
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count("sales_report.php"), reports);
  EXPECT_EQ(fake.count("admin_writer_payments.php"), ledgers);
  // One step forward reaches the current month, where the next arrow goes off. This step sends the
  // single extra ledger request counted at the end.
  click(page->payouts()->nextButton());
  EXPECT_EQ(page->payouts()->tab()->objectName(), QStringLiteral("pay-2026-1"));
  EXPECT_FALSE(page->payouts()->nextButton()->isEnabled());
  // Back to the overview and its arrows: the ledger stays the one month it shows.
  click(find("section0"));
  click(find("periodPrev"));
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(page->payouts()->tab()->objectName(), QStringLiteral("pay-2026-1"));
  // Moving the overview to December asks for a report but not for a ledger, so only the step to
  // January adds to the count.
  EXPECT_EQ(fake.count("admin_writer_payments.php"), ledgers + 1);
}

// ---- chart ----------------------------------------------------------------------------------------

TEST_F(SalesReportTest, ChartOfAMonthSelectTogglesAndItsEmptyTexts) {
  Json series = Json::array();
  // Days 5 and 9 share the top revenue of 900, while the others earn ten times their day, at most
  // 310. Day 20 has 40 copies against 2 elsewhere, so the best day differs between money and
  // copies.
  for (int d = 1; d <= 31; ++d) series.push_back(point(d, d == 5 || d == 9 ? 900 : d * 10, d == 20 ? 40 : 2));
  fake.on(QStringLiteral("sales_report.php"),
          testsupport::jsonReply(report({{"series", series}, {"active_units", 17}})));
  open(0, 900);
  ASSERT_TRUE(loaded());
  SalesChartCard* card = page->chartCard();
  ASSERT_TRUE(card);
  SalesChartBars* bars = card->bars();
  EXPECT_EQ(bars->count(), 31);
  // The expected width is worked out from the width the chart really got, so the check does not
  // depend on margins around it.
  EXPECT_DOUBLE_EQ(bars->barWidthNow(), std::clamp((bars->width() - 60) / 31.0, 3.0, 34.0));
  EXPECT_EQ(bars->bestIndex(), 4);  // days 5 and 9 tie: the first
  // The star is drawn only where a bar is at least 12 wide.
  EXPECT_EQ(bars->showsStar(), bars->barWidthNow() >= 12);
  // With nothing selected the detail line describes the best bar, marked with a star.
  EXPECT_EQ(card->detailText(), su("★ সেরা: ৫ জানুয়ারি — ৳৯০০ · ২ কপি · ২ জন ক্রেতা"));
  EXPECT_EQ(text("activeUnits"), su("৩১ দিনের মধ্যে ১৭ দিন বিক্রি হয়েছে"));
  // Tap day 20, then switch to copies: the selection stays, the best bar moves.
  QTest::mouseClick(bars, Qt::LeftButton, {}, bars->columnRect(19).center().toPoint());
  // The selection is an index from 0, so 19 is day 20, with revenue 20 × 10 = 200.
  EXPECT_EQ(page->selBar(), 19);
  EXPECT_EQ(card->detailText(), su("২০ জানুয়ারি — ৳২০০ · ৪০ কপি · ৪০ জন ক্রেতা"));
  SalesToggle* toggle = card->toggle();
  QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->segmentRect(1).center().toPoint());
  EXPECT_TRUE(page->chartCopies());
  EXPECT_EQ(page->selBar(), 19);
  // Counted by copies, day 20 leads with 40. The detail line still has no star, because it
  // describes the selected bar and not the best one.
  EXPECT_EQ(bars->bestIndex(), 19);
  EXPECT_EQ(card->detailText(), su("২০ জানুয়ারি — ৳২০০ · ৪০ কপি · ৪০ জন ক্রেতা"));
  // A tap on the selected bar clears it; a new load clears it too.
  QTest::mouseClick(bars, Qt::LeftButton, {}, bars->columnRect(19).center().toPoint());
  EXPECT_FALSE(page->selBar());
  QTest::mouseClick(bars, Qt::LeftButton, {}, bars->columnRect(3).center().toPoint());
  EXPECT_EQ(page->selBar(), 3);
  fake.on(QStringLiteral("sales_report.php"),
          testsupport::jsonReply(report({{"series", Json::array()}}), 300));
  click(find("refreshButton"));
  // Looked at right after the click, while the reply is held back: the selection is cleared when
  // the load starts and not when it ends.
  EXPECT_FALSE(page->selBar());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return find("chartEmpty"); }));
  EXPECT_EQ(text("chartEmptyText"), su("এই সময়ে কোনো বিক্রি নেই"));
  // With no series there is neither a selected nor a best bar to describe, so the line falls back
  // to its hint.
  EXPECT_EQ(page->chartCard()->detailText(), su("বারে ট্যাপ করে বিস্তারিত দেখুন"));
  EXPECT_FALSE(find("activeUnits"));
  EXPECT_TRUE(page->chartCopies());  // the toggle lives for the page
}

TEST_F(SalesReportTest, BarWidthClampsAndTheStarAtNarrowAndWideWindows) {
  Json series = Json::array();
  // Revenue grows with the day, so the last bar, index 30, is the only best one at both widths.
  for (int d = 1; d <= 31; ++d) series.push_back(point(d, 10 + d));
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report({{"series", series}})));
  const struct {
    int window;
    bool star;
  } cases[] = {{360, false}, {1100, true}};
  for (const auto& c : cases) {
    open(0, c.window);
    ASSERT_TRUE(loaded());
    SalesChartBars* bars = page->chartCard()->bars();
    EXPECT_DOUBLE_EQ(bars->barWidthNow(), std::clamp((bars->width() - 60) / 31.0, 3.0, 34.0)) << c.window;
    EXPECT_EQ(bars->showsStar(), c.star) << c.window << " " << bars->barWidthNow();
    EXPECT_EQ(bars->bestIndex(), 30);
    // Closes the page before the next width, so that each round opens a new page and measures only
    // that one.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

TEST_F(SalesReportTest, YearChartLabelsEveryMonthAndAllTimeListsTheYears) {
  Json months = Json::array();
  // December is the best month with 12 × 100 = 1,200, which also shows the thousands separator in
  // the detail line.
  for (int m = 1; m <= 12; ++m) months.push_back(point(m, m * 100));
  fake.on(QStringLiteral("sales_report.php"),
          testsupport::jsonReply(report({{"series", months}, {"active_units", 12}})));
  open();
  ASSERT_TRUE(loaded());
  click(find("mode-year"));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(text("activeUnits"), su("১২ মাসের মধ্যে ১২ মাসে বিক্রি হয়েছে"));
  EXPECT_EQ(page->chartCard()->detailText(), su("★ সেরা: ডিসেম্বর ২০২৬ — ৳১,২০০ · ১ কপি · ১ জন ক্রেতা"));
  // If last12 has points, the bars are those months, each named with its own y: the best of the
  // first case is November 2025 and not the year 2025 from its series. If last12 is empty, the
  // series itself gives the bars. One year makes no year rows, three years make three.
  const struct {
    Json series;
    Json last12;
    int yearRows;
    const char* detail;
  } all[] = {
      {Json::array({point(2025, 500)}), Json::array({point(11, 300, 1, 2025), point(12, 200, 1, 2025)}), 0,
       "★ সেরা: নভেম্বর ২০২৫ — ৳৩০০ · ১ কপি · ১ জন ক্রেতা"},
      // No last12: the bars are the years, labelled by the year.
      {Json::array({point(2024, 500), point(2025, 900, 2), point(2026, 100)}), Json::array(), 3,
       "★ সেরা: ২০২৫ — ৳৯০০ · ২ কপি · ২ জন ক্রেতা"},
  };
  // This switch still loads the year's reply. The refresh inside the loop brings the reply of each
  // case.
  click(find("mode-all"));
  for (const auto& a : all) {
    fake.on(
        QStringLiteral("sales_report.php"),
        testsupport::jsonReply(report({{"series", a.series}, {"last12", a.last12}, {"active_units", 5}})));
    click(find("refreshButton"));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_EQ(page->chartCard()->detailText(), su(a.detail));
    EXPECT_FALSE(find("activeUnits"));
    const QList<QWidget*> years = page->findChildren<QWidget*>(QStringLiteral("yearRow"));
    ASSERT_EQ(years.size(), a.yearRows);
    // The series runs from 2024 to 2026 while the rows run the other way, so row 0 is 2026 and row
    // 1 is 2025 with its 900.
    if (a.yearRows == 3) {
      // Newest first, money bars.
      EXPECT_EQ(years[0]->findChild<QLabel*>(QStringLiteral("yearName"))->text(), su("২০২৬"));
      EXPECT_EQ(years[1]->findChild<QLabel*>(QStringLiteral("yearValue"))->text(), su("৳৯০০ · ২ কপি"));
    }
  }
}

// ---- books and writers ----------------------------------------------------------------------------

TEST_F(SalesReportTest, BooksSectionStatsSortChipsMedalsAndSearch) {
  // The four books cover the chip's cases: up 4, no earlier figure, no sale, and no change. The
  // helper sets their revenue to 600, 900, 0 and 100, and the page keeps them as sent under its
  // first sort, although the second earned more.
  Json books = Json::array({book("শেষ ট্রেনের যাত্রী", 6, 2, {{"share", 60}, {"pending", 2}, {"buyers", 5}}),
                            book("নীল খামের চিঠি", 9, std::nullopt, {{"share", 4.25}}),
                            book("অন্ধকারের গান", 0), book("চায়ের কাপে ঝড়", 1, 1)});
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report({{"books", books}})));
  open();
  ASSERT_TRUE(loaded());
  click(find("section1"));
  QList<QWidget*> stats = page->findChildren<QWidget*>(QStringLiteral("miniStat"));
  ASSERT_EQ(stats.size(), 3);
  EXPECT_EQ(rowTitles("bookRow", "title"), (QStringList{su("শেষ ট্রেনের যাত্রী"), su("নীল খামের চিঠি"),
                                                        su("অন্ধকারের গান"), su("চায়ের কাপে ঝড়")}));
  QList<QWidget*> r = rows("bookRow");
  EXPECT_EQ(r[0]->findChild<QWidget*>(QStringLiteral("medal"))->property("text").toString(), su("১"));
  EXPECT_FALSE(r[2]->findChild<QWidget*>(QStringLiteral("medal")));        // unsold: no medal
  EXPECT_EQ(r[3]->findChild<QWidget*>(QStringLiteral("medal")), nullptr);  // fourth: no medal
  // The book sends no earlier figure. The current period is compared all the same, so it counts
  // from 0 and is up 9.
  EXPECT_EQ(r[1]->findChild<LuxTag*>(QStringLiteral("diffChip"))->text(), su("▲ ৯ কপি"));
  EXPECT_EQ(r[3]->findChild<LuxTag*>(QStringLiteral("diffChip"))->text(), su("= আগের মতো"));
  EXPECT_FALSE(r[2]->findChild<LuxTag*>(QStringLiteral("diffChip")));
  EXPECT_EQ(r[1]->findChild<QLabel*>(QStringLiteral("bookShare"))->text(), su("মোটের ৪.৩%"));
  EXPECT_EQ(r[0]->findChild<QLabel*>(QStringLiteral("bookPending"))->text(), su("⏳ ২টি যাচাই বাকি"));
  EXPECT_EQ(r[2]->findChild<QLabel*>(QStringLiteral("bookUnsold"))->text(), su("এই সময়ে বিক্রি হয়নি"));

  // 9 copies now come before 6.
  click(find("sort-copies"));
  EXPECT_EQ(rowTitles("bookRow", "title").first(), su("নীল খামের চিঠি"));
  click(find("sort-unsold"));
  EXPECT_EQ(rowTitles("bookRow", "title"), QStringList{su("অন্ধকারের গান")});
  // Sorted by change: +9, +4 and 0. The unsold book drops out, having neither a sale nor an
  // earlier figure.
  click(find("sort-rising"));
  EXPECT_EQ(rowTitles("bookRow", "title"),
            (QStringList{su("নীল খামের চিঠি"), su("শেষ ট্রেনের যাত্রী"), su("চায়ের কাপে ঝড়")}));

  // Five keys typed: the field keeps its focus and the rows follow each key.
  QLineEdit* search = page->bookSearch();
  ASSERT_TRUE(search && search->isVisible());
  search->setFocus();
  testsupport::typeText(search, su("চায়ের"));
  testsupport::settle();
  EXPECT_EQ(QApplication::focusWidget(), search);
  EXPECT_EQ(rowTitles("bookRow", "title"), QStringList{su("চায়ের কাপে ঝড়")});
  // This count includes hidden widgets, so three means that redrawing for each key left no old
  // tiles behind.
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("miniStat")).size(), 3);
  // The search and the sort stay across sections and periods.
  click(find("section2"));
  click(find("periodPrev"));
  ASSERT_TRUE(testsupport::waitForReplies());
  click(find("section1"));
  // The field is asked for again, because leaving the section may have replaced the earlier one.
  EXPECT_EQ(page->bookSearch()->text(), su("চায়ের"));
  EXPECT_EQ(page->bookSort(), QStringLiteral("rising"));
  // The letters are added to the kept search text, and the two together match no title.
  QTest::keyClicks(page->bookSearch(), QStringLiteral("zz"));
  testsupport::settle();
  EXPECT_TRUE(find("emptyCard"));
  EXPECT_EQ(text("emptyText"), su("এখানে কোনো বই নেই"));
  // All time: no rising chip, and the key stays chosen.
  click(find("mode-all"));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(find("sort-rising"));
  EXPECT_EQ(page->bookSort(), QStringLiteral("rising"));
}

TEST_F(SalesReportTest, AtMostThreeHundredRowsWhileTheTilesCountAll) {
  Json books = Json::array(), writers = Json::array();
  // 320 is 20 above the limit of rows. The tile must still say 320, as the limit is for showing
  // and not for counting.
  for (int i = 0; i < 320; ++i) {
    books.push_back(book("বই", i % 2));
    writers.push_back(Json{{"name", "লেখক"}, {"revenue", i}});
  }
  fake.on(QStringLiteral("sales_report.php"),
          testsupport::jsonReply(report({{"books", books}, {"writers", writers}})));
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->shownBookRows().size(), 300);
  EXPECT_EQ(page->shownWriterRows().size(), 300);
  click(find("section1"));
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("miniStat")).first()->property("value").toString(),
            su("৩২০"));
  ScrollList* list = page->list();
  // The rows are the last section but one of the list. The list knows its count without having
  // made the rows, which it does only near the viewport.
  EXPECT_EQ(list->count(list->sectionCount() - 2), 300);
}

TEST_F(SalesReportTest, WritersSectionRowsPillsAvatarsAndSearch) {
  // The first writer has all figures, the second has a blank name and no sales, and the third
  // sends no prev_revenue. Only the first can show a change: 1200 against 1000 is 20% up.
  Json writers = Json::array({Json{{"name", "সুমন চৌধুরী"},
                                   {"revenue", 1200},
                                   {"prev_revenue", 1000},
                                   {"royalty", 480},
                                   {"books_sold", 2},
                                   {"books_priced", 3},
                                   {"copies", 10},
                                   {"buyers", 8},
                                   {"top_book", "শেষ ট্রেনের যাত্রী"},
                                   {"top_copies", 6}},
                              Json{{"name", "  "}, {"revenue", 0}, {"prev_revenue", 0}},
                              Json{{"name", "অনন্যা দাস"}, {"revenue", 500}, {"royalty", 200}}});
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report({{"writers", writers}})));
  open();
  ASSERT_TRUE(loaded());
  click(find("section2"));
  QList<QWidget*> r = rows("writerRow");
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r[0]->findChild<QWidget*>(QStringLiteral("deltaPill"))->property("text").toString(), su("▲ ২০%"));
  EXPECT_FALSE(r[1]->findChild<QWidget*>(QStringLiteral("deltaPill")));
  EXPECT_FALSE(r[2]->findChild<QWidget*>(QStringLiteral("deltaPill")));
  // The name is two blanks, so the avatar falls back to the question mark.
  EXPECT_EQ(r[1]->findChild<QWidget*>(QStringLiteral("avatar"))->property("letter").toString(),
            QStringLiteral("?"));
  EXPECT_TRUE(r[0]->findChild<QWidget*>(QStringLiteral("avatarRing"))->property("gradient").toBool());
  EXPECT_FALSE(r[1]->findChild<QWidget*>(QStringLiteral("avatarRing"))->property("gradient").toBool());
  EXPECT_EQ(r[0]->findChild<QWidget*>(QStringLiteral("writerTopBook"))->property("text").toString(),
            su("🏆 শেষ ট্রেনের যাত্রী (৬ কপি)"));
  EXPECT_EQ(r[1]->findChild<QWidget*>(QStringLiteral("writerTopBook"))->property("text").toString(),
            su("এই সময়ে বিক্রি হয়নি"));
  // Two of this writer's three priced books sold.
  EXPECT_EQ(r[0]->findChild<QWidget*>(QStringLiteral("writerLine"))->property("text").toString(),
            su("২/৩টি বই বিক্রি · ১০ কপি · ৮ জন ক্রেতা"));
  QLineEdit* search = page->writerSearch();
  search->setFocus();
  // The name is typed without its last vowel sign, so the search matches part of a name.
  testsupport::typeText(search, su("অনন্য"));
  testsupport::settle();
  EXPECT_EQ(QApplication::focusWidget(), search);
  EXPECT_EQ(rowTitles("writerRow", "name"), QStringList{su("অনন্যা দাস")});
  // One more letter makes a text that no name contains, which brings the empty card.
  QTest::keyClicks(search, QStringLiteral("x"));
  testsupport::settle();
  EXPECT_EQ(text("emptyText"), su("এখানে কোনো লেখক নেই"));
}

// ---- overview and analysis ------------------------------------------------------------------------

TEST(SalesReportText, HeroLineAndPillCases) {
  // Without an earlier period the line gives the copies sold. With one it gives the difference as
  // an amount, and no change is worded as a rise of 0. The line and the pill differ in one case:
  // from 0 to 50 the amount can be told, but a percentage cannot.
  const struct {
    Json prev;  // null: no prev
    qint64 revenue;
    const char* line;
    std::optional<const char*> pill;
  } cases[] = {
      {nullptr, 0, "৭ কপি বিক্রি হয়েছে", std::nullopt},
      {Json{{"revenue", 200}}, 150, "গত মাসের ৳২০০ থেকে কমেছে ৳৫০", "▼ ২৫%"},
      {Json{{"revenue", 0}}, 0, "গত মাসের ৳০ থেকে বেড়েছে ৳০", "▲ ০.০%"},
      {Json{{"revenue", 0}}, 50, "গত মাসের ৳০ থেকে বেড়েছে ৳৫০", std::nullopt},
      {Json{{"revenue", 300}}, 300, "গত মাসের ৳৩০০ থেকে বেড়েছে ৳০", "▲ ০.০%"},
  };
  for (const auto& c : cases) {
    Json r = {{"totals", {{"revenue", c.revenue}, {"copies", 7}}}};
    if (!c.prev.is_null()) r["prev"] = c.prev;
    EXPECT_EQ(salesrep::heroLine(r, QStringLiteral("month")), su(c.line)) << r.dump();
    // Worked out from the same two figures as the line, so each case checks that the words and the
    // pill agree.
    const auto ch = salesrep::changePct(
        c.revenue,
        c.prev.is_null() ? std::nullopt : std::optional<qint64>(asInt(json::at(c.prev, "revenue"))));
    EXPECT_EQ(ch.has_value(), c.pill.has_value());
    if (ch && c.pill) {
      EXPECT_EQ(salesrep::deltaPillText(*ch), su(*c.pill));
    }
  }
}

TEST(SalesReportText, HourWordsAndPaddedCounts) {
  // Hours are written on the twelve-hour clock, with a word for the part of the day chosen by the
  // starting hour. Both ends of the day are here: hour 0 runs from 12 to 1, and hour 23 from 11 to
  // 12.
  const std::pair<int, const char*> hours[] = {
      {0, "রাত ১২টা–১টা"}, {11, "সকাল ১১টা–১২টা"}, {14, "দুপুর ২টা–৩টা"},  {23, "রাত ১১টা–১২টা"},
      {4, "সকাল ৪টা–৫টা"}, {15, "বিকেল ৩টা–৪টা"},  {19, "সন্ধ্যা ৭টা–৮টা"}};
  for (const auto& [h, t] : hours) EXPECT_EQ(hourSpanLabel(h), su(t)) << h;
  // The result has exactly the length asked for: a short list is filled up with zeros, and a long
  // one is cut, so the last of 24 is 23. Anything that is not a list gives zeros only.
  EXPECT_EQ(salesrep::paddedCounts(Json::array({1, 2, 3, 4, 5}), 7), (QList<qint64>{1, 2, 3, 4, 5, 0, 0}));
  Json thirty = Json::array();
  for (int i = 0; i < 30; ++i) thirty.push_back(i);
  EXPECT_EQ(salesrep::paddedCounts(thirty, 24).size(), 24);
  EXPECT_EQ(salesrep::paddedCounts(thirty, 24).last(), 23);
  EXPECT_EQ(salesrep::paddedCounts(Json("x"), 7), QList<qint64>(7, 0));
}

TEST(SalesReportText, AdviceRules) {
  // Reduces the advice to its emojis, so that the rules can be checked by which lines appear and
  // in what order, without their wording.
  auto emojis = [](const Json& r, const char* mode = "month") {
    QStringList out;
    for (const auto& a : salesrep::adviceLines(r, QString::fromLatin1(mode))) out << a.emoji;
    return out;
  };
  // Builds a report with nothing but an earlier and a present revenue, so only the rule about
  // change can speak.
  auto withChange = [](qint64 prev, qint64 now) {
    return Json{{"totals", {{"revenue", now}}}, {"prev", {{"revenue", prev}}}};
  };
  // When no rule applies there is still one line, so the card is not empty.
  EXPECT_EQ(emojis(Json::object()), QStringList{su("✨")});
  // The border is 15% and belongs to the rule: 850 of 1000 is exactly −15 and gives the line,
  // while 851 is −14.9 and does not. The rise to 1150 is the same border on the other side.
  EXPECT_EQ(emojis(withChange(1000, 850)), QStringList{su("📉")});
  EXPECT_EQ(emojis(withChange(1000, 851)), QStringList{su("✨")});  // −14.9
  EXPECT_EQ(emojis(withChange(1000, 1150)), QStringList{su("🚀")});
  // The wording follows the mode: a year is compared with last year.
  EXPECT_EQ(salesrep::adviceLines(withChange(1000, 850), QStringLiteral("year")).first().text,
            su("গত বছরের চেয়ে বিক্রি ১৫% কমেছে — নতুন বই, ছাড় বা সোশ্যাল মিডিয়ায় প্রচার ভাবুন।"));
  // Four sales in the week are too few to name a best day; the five in the next list are enough.
  // There days 1 and 3 tie with 2 each and the first is named as Sunday, so the list starts with
  // Saturday.
  EXPECT_EQ(emojis(Json{{"weekday", {1, 1, 1, 1, 0, 0, 0}}}), QStringList{su("✨")});
  const auto week = salesrep::adviceLines(Json{{"weekday", {0, 2, 0, 2, 1, 0, 0}}}, QStringLiteral("month"));
  EXPECT_EQ(week.first().text, su("সবচেয়ে বেশি বিক্রি হয় রবিবার — নতুন বই বা অফার এই দিনে ছাড়ুন।"));
  // Five buyers with none returning give the advice, four do not.
  EXPECT_EQ(emojis(Json{{"totals", {{"buyers", 5}, {"repeat_buyers", 0}}}}), QStringList{su("🔁")});
  EXPECT_EQ(emojis(Json{{"totals", {{"buyers", 4}, {"repeat_buyers", 0}}}}), QStringList{su("✨")});
  Json hours = Json::array();
  for (int h = 0; h < 24; ++h) hours.push_back(h == 21 ? 5 : 0);
  // Several rules apply at once here. The lines come in a fixed order, and the default line is
  // absent as soon as another one applies. One returning buyer in ten does not bring the advice on
  // repeat buyers.
  Json all = {{"totals", {{"revenue", 50}, {"buyers", 10}, {"repeat_buyers", 1}, {"revoked_count", 2}}},
              {"prev", {{"revenue", 100}}},
              {"snapshot", {{"pending_count", 3}, {"paid_no_price", 1}, {"never_sold", 2}}},
              {"weekday", {5, 0, 0, 0, 0, 0, 0}},
              {"hours", hours}};
  EXPECT_EQ(emojis(all), (QStringList{su("⏳"), su("🚫"), su("📉"), su("📅"), su("🕘"), su("📦")}));
}

// A report with real totals. Its parts add up: 480 + 720 and 900 + 300 both give the revenue of
// 1200. Against 1000 before, that is a rise of 200 or 20%. Passing a key such as snapshot replaces
// that whole part.
Json fullReport(Json extra = Json::object()) {
  Json r = report({{"totals",
                    {{"revenue", 1200},
                     {"copies", 10},
                     {"buyers", 8},
                     {"royalty", 480},
                     {"company", 720},
                     {"verified_revenue", 900},
                     {"pending_revenue", 300}}},
                   {"prev", {{"revenue", 1000}, {"avg_price", 100}}},
                   {"snapshot", {{"pending_count", 0}}},
                   {"books", Json::array({book("ক", 3, std::nullopt, {{"share", 40}}), book("খ", 0)})}});
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

TEST_F(SalesReportTest, OverviewCardsKpiColumnsAndTheSplit) {
  fake.on(QStringLiteral("sales_report.php"),
          testsupport::jsonReply(fullReport({{"royalty_percent", 35}, {"company_only", Json::array()}})));
  open(0, 900);
  ASSERT_TRUE(loaded());
  EXPECT_TRUE(find("hero"));
  EXPECT_EQ(text("heroLine"), su("গত মাসের ৳১,০০০ থেকে বেড়েছে ৳২০০"));
  EXPECT_EQ(find("heroPill")->property("text").toString(), su("▲ ২০%"));
  EXPECT_FALSE(find("companyOnlyCard"));  // a list is not an object
  // The second share is what the first leaves of 100: 35 and 65. These captions use Latin digits,
  // unlike the other figures on the page.
  const auto captions = page->findChildren<QLabel*>(QStringLiteral("splitCaption"));
  ASSERT_EQ(captions.size(), 2);
  EXPECT_EQ(captions[0]->text(), su("মোট বিক্রির 35%"));
  EXPECT_EQ(captions[1]->text(), su("মোট বিক্রির 65%"));
  // Two books are sent, but only one of them sold.
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("topBook")).size(), 1);
  EXPECT_EQ(AdminSalesReportScreen::kpiColumns(759), 2);
  EXPECT_EQ(AdminSalesReportScreen::kpiColumns(760), 3);
  // Where the tiles stand: two a row below 760 pixels of the grid's own width, three from there,
  // equally wide with 10 between them.
  QWidget* grid = find("kpiGrid");
  auto* lay = qobject_cast<QGridLayout*>(grid->layout());
  ASSERT_TRUE(lay);
  ASSERT_GE(lay->count(), 4);
  for (const auto& [w, cols] :
       {std::pair{759, 2}, std::pair{760, 3}, std::pair{1100, 3}, std::pair{400, 2}}) {
    SCOPED_TRACE(w);
    // The grid itself is resized, because the number of columns follows its own width and not the
    // window's. activate() lays the tiles out at once, so their places can be read without waiting
    // for the event loop.
    grid->resize(w, grid->height());
    lay->activate();
    QList<QRect> at;
    for (int i = 0; i < 4; ++i) at << lay->itemAt(i)->widget()->geometry();
    // The gaps are taken off first: 760 with three columns leaves (760 − 20) / 3 = 246, and 759
    // with two leaves (759 − 10) / 2 = 374. The division drops a remainder that the layout hands
    // out to some tiles, which is why the checks allow a pixel or two.
    const int tileWidth = (w - 10 * (cols - 1)) / cols;
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(at[i].width(), tileWidth, 1) << i;
      EXPECT_NEAR(at[i].x(), (i % cols) * (tileWidth + 10), 2) << i;
    }
    EXPECT_EQ(at[1].y(), at[0].y());
    // The third tile tells the two layouts apart: it starts the second row with two columns and
    // ends the first with three. The fourth is in the second row either way.
    if (cols == 2)
      EXPECT_GE(at[2].y(), at[0].bottom() + 10);
    else
      EXPECT_EQ(at[2].y(), at[0].y());
    EXPECT_GT(at[3].y(), at[0].y());
  }
  // With a pending_count of 0 both the tag and the waiting line are left out.
  EXPECT_FALSE(find("verifyCard")->findChild<QWidget*>(QStringLiteral("pendingTag")));
  EXPECT_FALSE(find("waitingText"));
  click(find("allBooks"));
  EXPECT_EQ(page->section(), 1);
}

TEST_F(SalesReportTest, ForecastYearOnYearSplitBarAndCompanyLines) {
  // The first item is a plain text and must be skipped. Seven usable ones follow, one more than
  // the card shows.
  Json items = Json::array({"not a map"});
  for (int i = 0; i < 7; ++i)
    items.push_back(Json{{"kind", i % 2 ? "audio" : "pd"}, {"title", "বই"}, {"copies", 1}});
  // The forecast bar is elapsed days over total days: 10 of 40 is 0.25, and a total of 0 gives a
  // full bar and no division. The line on last year needs revenue, so 4 copies for 0 show nothing.
  // The split bar has no segments if both parts are 0, but keeps two if only one of them is.
  const struct {
    const char* mode;
    Json extra;
    double forecast;  // -1: no forecast box
    const char* yoy;  // nullptr: no line
    qint64 segments;  // of the split bar
  } cases[] = {
      {"month",
       {{"forecast", {{"revenue", 900}, {"elapsed_days", 5}, {"total_days", 0}}},
        {"yoy", {{"revenue", 400}, {"copies", 4}}},
        {"totals", {{"royalty", 0}, {"company", 0}}},
        {"company_only", {{"total", 70}, {"items", items}}}},
       1.0,
       "গত বছরের জানুয়ারি-এ ছিল ৳৪০০ (৪ কপি)",
       0},
      {"year",
       {{"forecast", {{"revenue", 900}, {"elapsed_days", 10}, {"total_days", 40}}},
        {"yoy", {{"revenue", 0}, {"copies", 4}}},
        {"totals", {{"royalty", 0}, {"company", 90}}}},
       0.25,
       nullptr,
       2},
      {"all",
       {{"yoy", {{"revenue", 10}, {"copies", 1}}}, {"totals", {{"royalty", 40}, {"company", 60}}}},
       -1,
       "গত বছরের জানুয়ারি-এ ছিল ৳১০ (১ কপি)",
       2},
  };
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report()));
  open();
  ASSERT_TRUE(loaded());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report(c.extra)));
    // A click on the mode already chosen sends no request, so the first case has to use the
    // refresh button to fetch its reply.
    if (page->period().mode != QLatin1String(c.mode))
      click(find((QStringLiteral("mode-") + QLatin1String(c.mode)).toLatin1().constData()));
    else
      click(find("refreshButton"));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    auto* bar = qobject_cast<LuxProgressBar*>(find("forecastBar"));
    EXPECT_EQ(bar != nullptr, c.forecast >= 0);
    if (bar) {
      EXPECT_DOUBLE_EQ(bar->value(), c.forecast);
    }
    // A missing widget reads as empty text, so this one comparison also covers the case without a
    // line.
    EXPECT_EQ(text("yoyLine"), c.yoy ? su(c.yoy) : QString());
    EXPECT_EQ(
        find("splitCard")->findChild<QWidget*>(QStringLiteral("splitBar"))->property("segments").toLongLong(),
        c.segments);
  }
  // The company card of the month: six of the seven map items.
  click(find("mode-month"));
  // The switch back to the month has already loaded the last case's reply. The first case's reply
  // is set now and fetched by the refresh.
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report(cases[0].extra)));
  click(find("refreshButton"));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(find("companyOnlyCard")->findChildren<QWidget*>(QStringLiteral("companyItem")).size(), 6);
  // Its total sits on a gradient chip: the two ends differ, and neither is the card behind it.
  QWidget* chip = find("companyTotal");
  ASSERT_TRUE(chip);
  EXPECT_EQ(chip->property("text").toString(), su("৳৭০"));
  // Read at 3 pixels from the left and 4 from the right, clear of the very edge. The last argument
  // of near() is the allowed distance: wide for the match with the first colour, narrower for
  // telling the two ends apart.
  const QImage ci = testsupport::rendered(chip);
  EXPECT_TRUE(testsupport::near(ci.pixel(3, ci.height() / 2), LuxColors::current().gradColors().first(), 60));
  EXPECT_FALSE(
      testsupport::near(ci.pixel(3, ci.height() / 2), QColor(ci.pixel(ci.width() - 4, ci.height() / 2)), 30));
  // The advice badge is a gradient disc: filled at its middle's left, empty in its corner.
  QWidget* badge = find("adviceBadge");
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->width(), badge->height());
  const QImage bi = testsupport::rendered(badge);
  // The badge is rendered on white, so a white corner means that nothing was painted there and the
  // shape is round.
  EXPECT_TRUE(testsupport::near(bi.pixel(1, 1), Qt::white, 8));
  EXPECT_FALSE(testsupport::near(bi.pixel(3, bi.height() / 2), Qt::white, 60));
}

TEST_F(SalesReportTest, PaymentCheckOpensTheCentreAndReloadsWhenItCloses) {
  // Without an oldest date the sentence ends after the amount. The date in the second case is
  // exactly one day before the report's now_bd, hence "1 day ago".
  const struct {
    Json oldest;
    const char* text;
  } cases[] = {
      {nullptr, "এই মুহূর্তে মোট ৩টি কেনা (৳৩৬০) যাচাইয়ের অপেক্ষায়।"},
      {"2025-12-31 06:00:00", "এই মুহূর্তে মোট ৩টি কেনা (৳৩৬০) যাচাইয়ের অপেক্ষায় — সবচেয়ে পুরনোটা ১ দিন আগে।"},
  };
  // The centre asks for its own list when it opens, so it needs a reply here as well.
  fake.on(QStringLiteral("get_all_purchases.php"),
          testsupport::jsonReply(Json{{"success", true}, {"purchases", Json::array()}}));
  for (const auto& c : cases) {
    fake.on(
        QStringLiteral("sales_report.php"),
        testsupport::jsonReply(fullReport(
            {{"snapshot", {{"pending_count", 3}, {"pending_amount", 360}, {"pending_oldest", c.oldest}}}})));
    open();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(text("waitingText"), su(c.text));
    EXPECT_TRUE(find("verifyCard")->findChild<QWidget*>(QStringLiteral("pendingTag")));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  open();
  ASSERT_TRUE(loaded());
  // Opening the centre must not change this count; closing it must add exactly one. The report is
  // fetched again because purchases may have been checked in between.
  const int before = fake.count("sales_report.php");
  click(find("openCentre"));
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return app->navigator()->findChild<AdminPurchasesScreen*>(); }));
  auto* centre = app->navigator()->findChild<AdminPurchasesScreen*>();
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count("sales_report.php"), before);
  app->navigator()->maybePop();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return fake.count("sales_report.php") == before + 1; }));
  Q_UNUSED(centre);
}

TEST_F(SalesReportTest, AnalysisWithMissingAndOddLists) {
  // The second case sends lists that are too short: five weekdays and one hour. The missing
  // entries count as 0. Days 1 and 3's neighbour 2 tie at 3, and the first is named. The single
  // sale is in hour 0, so the night holds 100% of the sales.
  const struct {
    Json extra;
    const char* weekSub;
    const char* hourSub;
    const char* nightPart;
  } cases[] = {
      {Json::object(), "এই সময়ে বিক্রি নেই", "এই সময়ে বিক্রি নেই", "—"},
      {Json{{"weekday", {1, 3, 3, 0, 0}}, {"hours", Json::array({1})}}, "সেরা: রবিবার",
       "সবচেয়ে বেশি: রাত ১২টা–১টা", "১০০%"},
  };
  for (const auto& c : cases) {
    fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report(c.extra)));
    open(3);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(find("weekCard")->findChild<QLabel*>(QStringLiteral("cardSubtitle"))->text(), su(c.weekSub));
    EXPECT_EQ(find("hourCard")->findChild<QLabel*>(QStringLiteral("cardSubtitle"))->text(), su(c.hourSub));
    const auto parts = page->findChildren<QWidget*>(QStringLiteral("dayPart"));
    ASSERT_EQ(parts.size(), 4);
    // The fourth part is the night. With no sales at all it shows a dash, as there is no total to
    // take a share of.
    EXPECT_EQ(parts[3]->property("value").toString(), su(c.nightPart));
    EXPECT_EQ(text("ringText"), QStringLiteral("—"));
    // No buyers are reported, so the average is given as 0.0 and nothing is divided by zero.
    EXPECT_EQ(text("perBuyer"), su("গড়ে প্রতি ক্রেতা ০.০ কপি কিনেছেন"));
    EXPECT_TRUE(find("noMethods"));
    EXPECT_EQ(find("bandsCard")->findChild<QLabel*>(QStringLiteral("cardSubtitle"))->text(),
              su("এই সময়ে বিক্রি নেই"));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  // A method with no money still gets its 0 %.
  fake.on(QStringLiteral("sales_report.php"),
          testsupport::jsonReply(
              report({{"methods", Json::array({Json{{"label", "বিকাশ"}, {"copies", 3}, {"revenue", 300}},
                                               Json{{"label", "কার্ড"}, {"copies", 0}, {"revenue", 0}}})}})));
  open(3);
  ASSERT_TRUE(loaded());
  const auto legend = find("methodsCard")->findChildren<QWidget*>(QStringLiteral("legendRow"));
  ASSERT_EQ(legend.size(), 2);
  // 300 of 300 is 100%. The card payment keeps its row, so a method in use does not vanish from
  // the legend when it earned nothing.
  EXPECT_EQ(legend[0]->property("value").toString(), su("৳৩০০ (১০০%)"));
  EXPECT_EQ(legend[1]->property("value").toString(), su("৳০ (০%)"));
}

TEST_F(SalesReportTest, HeroCountsUpOnANewAmountOnly) {
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(fullReport()));
  open();
  ASSERT_TRUE(loaded());
  // Switched on only after loading, so the first amount is already at its full value and any
  // movement seen later comes from the reloads.
  const MotionOn motion;
  // The page is drawn again with the same figures, then with new ones.
  click(find("refreshButton"));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  auto* money = qobject_cast<LuxCountUp*>(find("heroMoney"));
  ASSERT_TRUE(money);
  testsupport::settle(3, 20);
  // Read shortly after the redraw: a count that had started again from 0 would still be on its way
  // to 1200.
  EXPECT_EQ(money->shown(), 1200);
  Json more = fullReport();
  more["totals"]["revenue"] = 5000;
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(more));
  click(find("refreshButton"));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return text("heroLine") == su("গত মাসের ৳১,০০০ থেকে বেড়েছে ৳৪,০০০"); }));
  // Looked up again, since the redraw may have put a new widget in place of the old one.
  money = qobject_cast<LuxCountUp*>(find("heroMoney"));
  testsupport::settle(2, 100);
  const qint64 first = money->shown();
  testsupport::settle(2, 100);
  const qint64 second = money->shown();
  // Two readings during the count must rise and stay below the goal. Together with the final 5000
  // they show a gradual change and not a jump.
  EXPECT_LT(first, second);
  EXPECT_LT(second, 5000);
  testsupport::settle(20, 100);
  EXPECT_EQ(money->shown(), 5000);
}

TEST_F(SalesReportTest, SectionChipAndBarDetailChangeOverTime) {
  Json series = Json::array();
  for (int d = 1; d <= 31; ++d) series.push_back(point(d, 10 * d));
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report({{"series", series}})));
  open();
  ASSERT_TRUE(loaded());
  // Comes after the load, so that only the tap and the section change below are animated.
  const MotionOn motion;
  SalesChartBars* bars = page->chartCard()->bars();
  QTest::mouseClick(bars, Qt::LeftButton, {}, bars->columnRect(2).center().toPoint());
  testsupport::settle(1, 50);
  // The opacity is read twice on the way: it must grow, stay below 1, and end at exactly 1. A
  // detail line changed at once would already be at 1 here.
  const double a = page->chartCard()->detailOpacity();
  testsupport::settle(1, 80);
  const double b = page->chartCard()->detailOpacity();
  EXPECT_LT(a, b);
  EXPECT_LT(b, 1.0);
  testsupport::settle(6, 100);
  EXPECT_EQ(page->chartCard()->detailOpacity(), 1.0);
  click(find("section1"));
  // The chip is found again after the click, because the change of section may have redrawn the
  // bar.
  auto* chip = qobject_cast<SalesPill*>(find("section1"));
  ASSERT_TRUE(chip);
  testsupport::settle(1, 60);
  const double c1 = chip->blend();
  testsupport::settle(1, 80);
  // The highlight is still growing between the two readings, and reaches 1 once the longer wait is
  // over.
  EXPECT_LT(c1, chip->blend());
  testsupport::settle(6, 100);
  EXPECT_EQ(chip->blend(), 1.0);
}

TEST_F(SalesReportTest, HeatCellsShadeByCountAndNameTheirHour) {
  Json hours = Json::array();
  // Hour 20 has the largest count, hour 9 has exactly half of it, and the others are empty: one
  // example for each kind of shade.
  for (int h = 0; h < 24; ++h) hours.push_back(h == 20 ? 10 : h == 9 ? 5 : 0);
  fake.on(QStringLiteral("sales_report.php"), testsupport::jsonReply(report({{"hours", hours}})));
  open(3);
  ASSERT_TRUE(loaded());
  QWidget* strip = find("heatStrip");
  ASSERT_TRUE(strip);
  const LuxColors c(true);
  // 24 cells have 23 gaps of 3, which take 69 pixels. The rest is shared out and held between 6
  // and 30.
  const double cw = std::clamp((strip->width() - 69) / 24.0, 6.0, 30.0);
  // Cell h starts after h cells with their gaps, and half a cell more is its middle. With a width
  // of 20, hour 9 is at 9 × 23 + 10 = 217.
  auto centre = [&](int h) { return QPoint(int(h * (cw + 3) + cw / 2), 15); };
  // On white: a full cell is the accent; half the largest count is the accent at alpha
  // round((0.5 × 0.8 + 0.2) × 255) = 153; an empty cell is white at 7.5 %, which is white.
  const QImage img = testsupport::rendered(strip);
  const QColor full = c.accent();
  // Mixes a colour at the given alpha with white, channel by channel, as painting on the white
  // background does.
  auto over = [](const QColor& a, double alpha) {
    return QColor(int(a.red() * alpha + 255 * (1 - alpha)), int(a.green() * alpha + 255 * (1 - alpha)),
                  int(a.blue() * alpha + 255 * (1 - alpha)));
  };
  EXPECT_TRUE(testsupport::near(img.pixel(centre(20)), full, 6));
  EXPECT_TRUE(testsupport::near(img.pixel(centre(9)), over(full, 153 / 255.0), 6));
  EXPECT_TRUE(testsupport::near(img.pixel(centre(3)), QColor(Qt::white), 6));
  // The event is sent directly, because a real tooltip would need the mouse to rest for a while.
  // It carries both the local position, which selects the cell, and the one on screen.
  QHelpEvent tip(QEvent::ToolTip, centre(20), strip->mapToGlobal(centre(20)));
  QApplication::sendEvent(strip, &tip);
  EXPECT_EQ(QToolTip::text(), su("রাত ৮টা–৯টা: ১০টি"));
  // The tooltip belongs to the application and not to the page, so it is put away before the next
  // test.
  QToolTip::hideText();
}

// ---- against the sample service -------------------------------------------------------------------

TEST(SalesReportSampleTest, TheDemoAdminsReportRendered) {
  testsupport::SampleOnLoopback s;
  ASSERT_TRUE(s.listening);
  ASSERT_TRUE(s.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  for (const bool dark : {true, false}) {
    // Set before the app is built, so that its widgets take their colours from this theme from the
    // start.
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {700, 1100}) {
      VellumoApp app;
      app.resize(width, 1300);
      app.show();
      QPointer<AdminSalesReportScreen> screen = new AdminSalesReportScreen(0);
      app.navigator()->replaceAll(screen, Navigator::Transition::None);
      // The chart card exists only once a report is shown, so this waits for the sample service to
      // answer. The pointer is tested first in case the page is gone.
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return screen && screen->chartCard(); }));
      testsupport::settle();
      EXPECT_FALSE(screen->errorText().has_value());
      // Theme and width make up the end of the file name, for example dark_700, so the sixteen
      // pictures do not overwrite each other.
      const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
      testsupport::renderToPng(&app, QStringLiteral("sales_overview_") + tag);
      for (const int sec : {1, 2, 3}) {
        QWidget* chip = screen->findChild<QWidget*>(QStringLiteral("section%1").arg(sec));
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        testsupport::settle();
        testsupport::renderToPng(&app, QStringLiteral("sales_section%1_").arg(sec) + tag);
      }
      app.navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settleAndReap();
    }
  }
  // Goes back to the dark theme, as the setting is shared with the tests that run afterwards.
  ThemeNotifier::isDarkMode.set(true);
}

// The writers' dues of a month in the report are the payout ledger's, month by month.
TEST(SalesReportSampleTest, WritersDuesMatchThePayoutLedger) {
  testsupport::SampleOnLoopback s;
  ASSERT_TRUE(s.listening);
  ASSERT_TRUE(s.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  for (const auto& [y, m] : {std::pair{2025, 12}, std::pair{2025, 6}}) {
    const auto rep = testsupport::run(SubscriptionApi::getSalesDashboard(QStringLiteral("month"), y, m));
    const auto led = testsupport::run(SubscriptionApi::getWriterPayments(y, m));
    ASSERT_TRUE(rep && rep->success() && led && led->success());
    // The two replies are matched by the writer's name, so the names in the sample data must be
    // unique.
    std::map<QString, qint64> dues;
    for (const Json& r : asList((*led)["rows"]))
      dues[asText(json::at(r, "name"))] = asInt(json::at(r, "amount_due"));
    qint64 sum = 0;
    for (const Json& w : asList((*rep)["writers"])) {
      const qint64 royalty = asInt(json::at(w, "royalty"));
      sum += royalty;
      // A writer without royalty need not be in the ledger. For the others a name missing there
      // reads as 0 from the map, which fails the comparison.
      if (royalty > 0) {
        EXPECT_EQ(royalty, dues[asText(json::at(w, "name"))]) << asText(json::at(w, "name")).toStdString();
      }
    }
    // The total is checked as well, so a writer left out of the report's list would show up as a
    // difference.
    EXPECT_EQ(sum, asInt(json::at((*rep)["totals"], "royalty")));
    // Keeps the test from passing on a month without any sales, where the comparisons above would
    // hold for nothing.
    EXPECT_GT(sum, 0);
  }
  // The oldest month of the history sold nothing.
  const auto empty = testsupport::run(SubscriptionApi::getSalesDashboard(QStringLiteral("month"), 2024, 12));
  // A month with no sales is still a successful reply with a revenue of 0, not a failure.
  ASSERT_TRUE(empty && empty->success());
  EXPECT_EQ(asInt(json::at((*empty)["totals"], "revenue")), 0);
}

}  // namespace salesreptest
