// The verification centre's summaries and the audiobook ledger: the month names and comparison
// lines as tables, the hero and the status tiles steering the list, the dashboard from a `dash`
// object, and the ledger against the fake service (requests, the newest reply, failures, status
// changes telling the centre); closing mid-load; renders.
#include "centre_fixture.h"
#include "screens/sales/audio_sales_panel.h"
#include "screens/sales/centre_dashboard.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_motion.h"
#include "core/ui/anim_driver.h"
#include "support/pixels.h"

namespace centretest {

using purchase_check::_monthName;
using purchase_check::_trend;

namespace {

// Months are numbered 1 to 12 in 2025 and sold equals the month number, except March, which gets
// 9. December, with 12, is therefore the tallest column. Some counts are given as text, so the
// tests also cover numbers that arrive as strings.
Json dashOf() {
  Json months = Json::array();
  for (int m = 1; m <= 12; ++m)
    months.push_back({{"ym", QStringLiteral("2025-%1").arg(m, 2, 10, QLatin1Char('0')).toStdString()},
                      {"sold", m == 3 ? 9 : m},
                      {"received", m + 2},
                      {"pending", 1},
                      {"revoked", 0}});
  // A bare string at the end of the list. If it were counted as a month, the chart would open on
  // it and not on December.
  months.push_back("not a month");
  // These numbers feed the comparison lines: 12 this month against 10 last month gives a rise of
  // 20%, and 0 this year against 5 last year gives a fall of 100%.
  return {{"sold_24h", 2},
          {"received_24h", "5"},
          {"this_month_sold", 12},
          {"last_month_sold", 10},
          {"this_year_sold", 0},
          {"last_year_sold", 5},
          {"all_time_sold", 1234},
          {"months", months},
          {"years", Json::array({{{"year", 2025}, {"sold", 80}, {"received", 90}},
                                 {{"year", "2024"}, {"sold", 0}, {"received", 3}},
                                 7})}};
}

// The count and the sum are taken as Json, so a test can pass a number, text or null. The default
// sum is a double, 1500.0, which the panel must still show as a whole number.
Json ledger(Json sales, Json count = 2, Json taka = 1500.0, bool ok = true) {
  return {{"success", ok}, {"sales", sales}, {"total_count", count}, {"total_taka", taka}};
}

// The price is Json because the cases differ by its type: the text "150.00" keeps its decimals on
// the card, the number 150 has none, and null is shown as 0.
Json sale(qint64 id, const char* status, Json price = 150, const char* method = "bkash") {
  return {{"id", id},         {"story_title", "সুন্দরবনের বাঘিনী"},
          {"price", price},   {"buyer", "রুমা হক"},
          {"method", method}, {"txid", "AU12"},
          {"status", status}, {"created_at", "2026-12-18 09:30:00"}};
}

}  // namespace

TEST(CentreTextsTest, MonthNamesAndComparisonLines) {
  // A month number out of range is held to the nearest end: 13 gives December and 00 gives
  // January. Text that is no number also gives January, and a value without a month part comes
  // back unchanged.
  const struct {
    const char* ym;
    bool full, year;
    const char* want;
  } names[] = {{"2025-03", true, true, "মার্চ ২০২৫"}, {"2025-03", false, false, "মার্চ"},
               {"2025-13", true, false, "ডিসেম্বর"},  {"2025-13", false, false, "ডিসে"},
               {"2025-xx", true, false, "জানুয়ারি"},  {"2025", true, true, "2025"},
               {"2025-00", false, true, "জানু ২০২৫"}};
  for (const auto& n : names) EXPECT_EQ(_monthName(cu(n.ym), n.full, n.year), cu(n.want)) << n.ym;
  // With nothing sold in the earlier period there is no percentage to work out, so a separate
  // "new" line is used. Otherwise the change is rounded: 9 against 8 is 12.5%, shown as 13%. Equal
  // counts are a rise of 0%.
  const struct {
    qint64 cur, prev;
    const char* text;
    purchase_check::TrendLine::Kind kind;
  } trends[] = {
      {0, 0, "এখনো বিক্রি নেই", purchase_check::TrendLine::Kind::none},
      {5, 0, "▲ নতুন · গত মাস ০", purchase_check::TrendLine::Kind::rise},
      {0, 5, "▼ ১০০% · গত মাস ৫", purchase_check::TrendLine::Kind::fall},
      {9, 8, "▲ ১৩% · গত মাস ৮", purchase_check::TrendLine::Kind::rise},
      {12, 10, "▲ ২০% · গত মাস ১০", purchase_check::TrendLine::Kind::rise},
      {10, 10, "▲ ০% · গত মাস ১০", purchase_check::TrendLine::Kind::rise},
  };
  for (const auto& t : trends) {
    const purchase_check::TrendLine got = _trend(t.cur, t.prev, cu("গত মাস"));
    EXPECT_EQ(got.text, cu(t.text)) << t.cur << "/" << t.prev;
    EXPECT_EQ(got.kind, t.kind) << t.cur << "/" << t.prev;
  }
  // An index outside the list, -1 or 12 for twelve months, falls back to the last month, index 11.
  // An index inside the list is kept.
  EXPECT_EQ(purchase_check::shownMonth(-1, 12), 11);
  EXPECT_EQ(purchase_check::shownMonth(12, 12), 11);
  EXPECT_EQ(purchase_check::shownMonth(3, 12), 3);
  // Ledger totals: whole numbers (also 1500.0) and whole-number text; anything else 0.
  const std::pair<Json, qint64> totals[] = {{1500, 1500},  {1500.0, 1500}, {"1500", 1500}, {1500.5, 0},
                                            {"1500.5", 0}, {"x", 0},       {nullptr, 0}};
  for (const auto& [v, want] : totals) EXPECT_EQ(AudioSalesPanel::wholeOf(v), want) << v.dump();
}

TEST_F(CentreTest, HeroAndTilesSteerTheList) {
  // The pending count comes as the text "1", and there is no pending_amount. The hero must count
  // to 1 all the same and show its general instruction in place of a sum.
  serve(listReply(
      Json::array({buy(1, "pending_review", "A1"), buy(2, "verified", "A1")}),
      {{"stats", {{"pending", "1"}, {"verified", 1}, {"revoked", 0}, {"deleted", 0}, {"new_24h", 4}}}}));
  open();
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(page->hero() && page->statGrid());
  EXPECT_EQ(page->hero()->amountLine(), cu("TxID মিলিয়ে নিশ্চিত বা বাতিল করুন"));
  EXPECT_EQ(page->hero()->freshText(), cu("৪"));
  EXPECT_EQ(page->hero()->count()->value(), 1);
  EXPECT_EQ(page->hero()->count()->duration(), 1000);  // counts up over one second
  auto* sw = qobject_cast<purchase_check::ViewSwitch*>(inList("viewSwitch"));
  ASSERT_TRUE(sw);
  EXPECT_EQ(sw->label(0), cu("📋 যাচাই · ১"));
  // The tile of the starting filter is already selected before any click. Further down, tiles are
  // reached by position: index 2 is verified and index 3 is revoked.
  EXPECT_EQ(page->statGrid()->selectedKey(), QStringLiteral("pending"));
  // A tile sets its filter.
  click(page->statGrid()->tiles()[2]);
  EXPECT_EQ(page->filter(), QStringLiteral("verified"));
  EXPECT_EQ(page->statGrid()->selectedKey(), QStringLiteral("verified"));
  // Exact mode: no tile is selected; a tile leaves the mode, and so does the hero.
  for (int way = 0; way < 2; ++way) {
    // The first pass leaves exact mode through the revoked tile, the second through the hero,
    // which leads back to pending. The text is typed in lower case while the purchase holds "A1",
    // so the row must be found regardless of case.
    page->txBox()->field()->setFocus();
    testsupport::typeText(page->txBox()->field(), QStringLiteral("a1"));
    testsupport::settle();
    click(page->txBox()->rows()[0]);
    ASSERT_FALSE(page->exactTx().isEmpty());
    EXPECT_EQ(page->statGrid()->selectedKey(), QString());
    click(way == 0 ? page->statGrid()->tiles()[3] : static_cast<QWidget*>(page->hero()));
    EXPECT_EQ(page->exactTx(), QString()) << way;
    EXPECT_EQ(page->filter(), way == 0 ? QStringLiteral("revoked") : QStringLiteral("pending")) << way;
    EXPECT_EQ(page->statGrid()->selectedKey(), page->filter()) << way;
    // Clears the search box, so that the second pass types into an empty field.
    page->txBox()->clearAction()->trigger();
  }
  // A pending amount: the hero's line names it, ungrouped.
  fake.reset();
  // Count and amount disagree here on purpose of the check: pending is 0 while the amount is 1500.
  // The hero's line follows the amount, and the switch label follows the count, dropping its
  // number at zero.
  serve(listReply(Json::array({buy(1, "pending_review", "A1")}),
                  {{"stats", {{"pending", 0}, {"pending_amount", 1500}}}}));
  page->_load();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->hero()->amountLine(), cu("মোট ৳১৫০০ — TxID মিলিয়ে নিশ্চিত করুন"));
  EXPECT_EQ(qobject_cast<purchase_check::ViewSwitch*>(inList("viewSwitch"))->label(0), cu("📋 যাচাই"));
}

TEST_F(CentreTest, TheDashboardViewAndItsMonthChart) {
  // A fatal assertion inside a helper ends only that helper. The wrapper ends the test as well, so
  // nothing below runs on a dashboard that did not open.
  ASSERT_NO_FATAL_FAILURE(openDashboard(dashOf()));
  EXPECT_EQ(page->view(), QStringLiteral("dash"));
  EXPECT_FALSE(page->txBox());
  EXPECT_FALSE(page->hero());
  QStringList lines;
  // Hidden labels are left out, and the text is read from the fullText property and not from the
  // label's own text.
  for (QLabel* l : page->list()->content()->findChildren<QLabel*>(QStringLiteral("soldLine")))
    if (l->isVisibleTo(page->list()->content())) lines << l->property("fullText").toString();
  // The first line is received_24h, sent as the text "5". The other two compare the months, 12
  // against 10, and the years, 0 against 5.
  EXPECT_EQ(lines, (QStringList{cu("এসেছে ৫টি"), cu("▲ ২০% · গত মাস ১০"), cu("▼ ১০০% · গত বছর ৫")}));
  for (LuxCountUp* count : page->list()->content()->findChildren<LuxCountUp*>(QStringLiteral("soldCount")))
    EXPECT_EQ(count->duration(), 1000);
  EXPECT_EQ(text(inList("yearList"), "allTime"), cu("সব সময়: ১২৩৪টি"));
  // Entries that are not objects are skipped: twelve months, two years.
  EXPECT_EQ(inList("yearList")->findChildren<QLabel*>(QStringLiteral("yearText")).size(), 2);
  QWidget* chart = inList("monthChart");
  ASSERT_TRUE(chart);
  EXPECT_EQ(text(chart, "monthDetailName"), cu("ডিসেম্বর ২০২৫"));  // the last month at first
  auto* band = chart->findChild<QWidget*>(QStringLiteral("monthBand"));
  ASSERT_TRUE(band);
  // The band is split into twelve equal columns, so the middle of column i lies at i * w + w / 2.
  // March is index 2, two and a half columns from the left.
  const int w = band->width() / 12;
  QTest::mouseClick(band, Qt::LeftButton, {}, QPoint(2 * w + w / 2, 100));
  testsupport::settle();
  EXPECT_EQ(page->selMonth(), 2);
  EXPECT_EQ(text(chart, "monthDetailName"), cu("মার্চ ২০২৫"));
  // March by the fixture's rule: received is 3 + 2 = 5, pending 1, revoked 0, and sold is the
  // special 9.
  EXPECT_EQ(text(chart, "monthDetailCounts"), cu("এসেছে ৫টি · যাচাই বাকি ১ · বাতিল ০"));
  EXPECT_EQ(text(chart, "monthDetailSold"), cu("৯"));
  testsupport::renderToPng(app.get(), QStringLiteral("purchases_dashboard_dark"));
  // The selected bar is drawn from the gradient; its neighbour in translucent violet.
  const QImage img = testsupport::rendered(band);
  // Both points are near the foot of the band, where even a short bar is drawn. February sold 2
  // against December's 12, so its point is set lower than March's.
  const QColor selected = img.pixel(2 * w + w / 2, band->height() - 30);
  const QColor other = img.pixel(1 * w + w / 2, band->height() - 24);
  EXPECT_GT(selected.red(), 100);
  EXPECT_GT(other.blue(), other.green());
  // The view survives a reload and a section switch; a reply without dash shows the notice.
  fake.reset();
  // One reply is for the reload and one for the section switch. Neither carries a dash object, so
  // the notice must appear both times while the view stays on the dashboard.
  serve(listReply(Json::array()), listReply(Json::array()));
  page->_load();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->view(), QStringLiteral("dash"));
  EXPECT_EQ(text(inList("dashNoticeCard"), "dashNotice"),
            cu("ড্যাশবোর্ডের হিসাব আসেনি — সার্ভারের get_all_purchases.php নতুনটা দিয়ে বদলান।"));
  tapSection(1);
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->view(), QStringLiteral("dash"));
  EXPECT_TRUE(inList("dashNoticeCard"));
  ThemeNotifier::isDarkMode.set(false);
  fake.reset();
  // The light render needs a reply with dash again, or it would show the notice in place of the
  // chart.
  serve(listReply(Json::array(), {{"dash", dashOf()}}));
  page->_load();
  ASSERT_TRUE(loaded());
  testsupport::renderToPng(app.get(), QStringLiteral("purchases_dashboard_light"));
}

// A month bar opens only when the press and the release both fall on it.
TEST_F(CentreTest, AMonthOpensOnlyWhenThePressAndTheReleaseFallOnIt) {
  ASSERT_NO_FATAL_FAILURE(openDashboard(dashOf()));
  ASSERT_EQ(page->view(), QStringLiteral("dash"));
  QWidget* chart = inList("monthChart");
  ASSERT_TRUE(chart);
  auto* band = chart->findChild<QWidget*>(QStringLiteral("monthBand"));
  ASSERT_TRUE(band);
  // Kept so the drag can be checked against the selection as it stood, which the detail line shows
  // to be December.
  const int before = page->selMonth();
  const int w = band->width() / 12;
  const QPoint march(2 * w + w / 2, 100), may(4 * w + w / 2, 100);
  // Pressed on March, released on May: neither column may open, so the release alone does not
  // decide.
  QTest::mousePress(band, Qt::LeftButton, {}, march);
  QTest::mouseMove(band, may);
  QTest::mouseRelease(band, Qt::LeftButton, {}, may);
  testsupport::settle();
  EXPECT_EQ(page->selMonth(), before);
  EXPECT_EQ(text(chart, "monthDetailName"), cu("ডিসেম্বর ২০২৫"));
  // The same release point now follows a press on May, column index 4, and the selection moves.
  // This also shows that the abandoned drag left no state behind that blocks the next click.
  QTest::mousePress(band, Qt::LeftButton, {}, may);
  QTest::mouseRelease(band, Qt::LeftButton, {}, may);
  testsupport::settle();
  EXPECT_EQ(page->selMonth(), 4);
  EXPECT_EQ(text(chart, "monthDetailName"), cu("মে ২০২৫"));
}

// With motion on: a tile's new look comes over 220 ms, the switch's fill moves over 240 ms, and the
// month bars grow from 4 pixels, the last column last.
TEST_F(CentreTest, TilesTheSwitchAndTheMonthBarsMove) {
  serve(listReply(Json::array({buy(1, "pending_review", "A1")}), {{"dash", dashOf()}}));
  // The page opens while animations are still off, so each widget is at rest before the motion
  // under test begins.
  open(900, 1500);
  ASSERT_TRUE(loaded());
  // The destructor turns animations off again even when an ASSERT leaves the test early. Otherwise
  // the setting, which is global, would leak into the tests that follow.
  struct Motion {
    Motion() { AnimDriver::setAnimationsDisabled(false); }
    ~Motion() { AnimDriver::setAnimationsDisabled(true); }
  } motion;
  testsupport::settle();
  // The verified tile is not selected yet but its blend is already 1.0: the value tells how far
  // the tile has come towards its current look, not whether it is selected.
  EXPECT_EQ(page->statGrid()->blend(2), 1.0);
  click(page->statGrid()->tiles()[2]);
  // 80 ms into a change of 220 ms is part of the way. The four further steps of 80 ms go well past
  // its end.
  testsupport::settle(1, 80);
  EXPECT_GT(page->statGrid()->blend(2), 0.0);
  EXPECT_LT(page->statGrid()->blend(2), 1.0);
  testsupport::settle(4, 80);
  EXPECT_EQ(page->statGrid()->blend(2), 1.0);
  EXPECT_EQ(page->statGrid()->selectedKey(), QStringLiteral("verified"));

  auto* sw = qobject_cast<purchase_check::ViewSwitch*>(inList("viewSwitch"));
  ASSERT_TRUE(sw);
  EXPECT_EQ(sw->blend(), 1.0);  // the first switch stands still
  QTest::mouseClick(sw, Qt::LeftButton, {}, sw->segmentRect(1).center());
  testsupport::settle();
  // The switch is looked up again because the click changes the view, and the widget held before
  // may have been replaced.
  sw = qobject_cast<purchase_check::ViewSwitch*>(inList("viewSwitch"));
  ASSERT_TRUE(sw);
  QWidget* band = inList("monthChart")->findChild<QWidget*>(QStringLiteral("monthBand"));
  ASSERT_TRUE(band);
  // December, the selected and tallest column: where its full bar stands there is no bar yet.
  const int w = band->width() / 12;
  // Column 11, 80 pixels above the foot. A bar starts at 4 pixels, so this point shows background
  // at first and the bar once it has grown.
  const QPoint high(11 * w + w / 2, band->height() - 80);
  // This sample must be taken before the next settle. Once December's bar passes the point, early
  // and grown would have the same colour and the comparison below would fail.
  const QRgb early = testsupport::rendered(band).pixel(high);
  testsupport::settle(1, 100);
  EXPECT_GT(sw->blend(), 0.0);
  EXPECT_LT(sw->blend(), 1.0);
  testsupport::settle(16, 100);
  EXPECT_EQ(sw->blend(), 1.0);
  const QColor grown = testsupport::rendered(band).pixel(high);
  EXPECT_FALSE(testsupport::near(early, grown, 30));
  EXPECT_GT(grown.red(), 100);  // the gradient of the selected bar
}

// ---- the audiobook ledger ------------------------------------------------------------------------

class LedgerTest : public CentreTest {
 protected:
  // The centre opened on books, then switched to the audio section.
  AudioSalesPanel* openLedger(QList<FakeResponse> replies) {
    serve(listReply(Json::array({buy(1, "pending_review", "A1")})));
    fake.on(QStringLiteral("audiobook_admin.php"), replies);
    open(760, 1400);
    // EXPECT and not ASSERT, because the fatal form can be used only in a function that returns
    // void.
    EXPECT_TRUE(loaded());
    tapSection(2);
    testsupport::settle();
    return page->audioPanel();
  }
  // Bodies come in the order sent, and the tests below rely on it when they pick one by index.
  QList<Json> ledgerBodies() const { return bodies("audiobook_admin.php"); }
  // Three steps in order: the panel stops loading, replies still on their way arrive, and the
  // interface settles. The comma expression makes the last step count as true. A closed page or a
  // missing panel never counts as idle.
  bool ledgerIdle() {
    return testsupport::pumpUntil(
               [this]() { return page && page->audioPanel() && !page->audioPanel()->isLoading(); }) &&
           testsupport::waitForReplies() && (testsupport::settle(), true);
  }
  QWidget* chipOf(const char* status) const {
    for (QWidget* w : page->audioPanel()->findChildren<QWidget*>(QStringLiteral("statusChip")))
      if (w->property("status").toString() == QLatin1String(status) && w->isVisible()) return w;
    return nullptr;
  }
  // Returns null when no visible card has this id, so callers check the result before they look
  // inside the card.
  QWidget* saleCard(qint64 id) const {
    for (QWidget* w : page->audioPanel()->findChildren<QWidget*>(QStringLiteral("saleCard")))
      if (w->property("saleId").toLongLong() == id && w->isVisibleTo(page->audioPanel())) return w;
    return nullptr;
  }
};

TEST_F(LedgerTest, RequestsTotalsCardsAndTheNewestReply) {
  AudioSalesPanel* panel = openLedger(
      {jsonReply(ledger(Json::array({sale(1, "pending_review", "150.00"), sale(2, "verified", 150, "nagad"),
                                     sale(3, "revoked", nullptr, ""), sale(4, "refunded")})))});
  ASSERT_TRUE(panel);
  ASSERT_TRUE(ledgerIdle());
  EXPECT_EQ(fake.count("get_all_purchases.php"), 1);  // the section itself loads nothing
  ASSERT_EQ(ledgerBodies().size(), 1);
  // The body is compared as raw text, so the order of the keys counts as well as their values.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("audiobook_admin.php"))[0].body,
            R"({"token":"tok","action":"sales","status":"pending_review"})");
  EXPECT_EQ(text(panel, "totalCount"), cu("২টি"));
  EXPECT_EQ(text(panel, "totalTaka"), cu("৳১৫০০"));
  // Confirm is missing only on the verified sale and revoke only on the revoked one. A status the
  // panel has no name for, "refunded", is shown as it came and offers both buttons. An empty
  // method is shown as bKash.
  const struct {
    qint64 id;
    const char* price;
    const char* line;
    bool confirm, revoke;
    const char* pill;
  } cases[] = {
      {1, "৳১৫০.০০", "রুমা হক · বিকাশ · TxID: AU12", true, true, "যাচাই বাকি"},
      {2, "৳১৫০", "রুমা হক · নগদ · TxID: AU12", false, true, "নিশ্চিত"},
      {3, "৳০", "রুমা হক · বিকাশ · TxID: AU12", true, false, "বাতিল"},
      {4, "৳১৫০", "রুমা হক · বিকাশ · TxID: AU12", true, true, "refunded"},
  };
  for (const auto& c : cases) {
    QWidget* card = saleCard(c.id);
    ASSERT_TRUE(card) << c.id;
    EXPECT_EQ(text(card, "salePrice"), cu(c.price)) << c.id;
    EXPECT_EQ(text(card, "saleLine"), cu(c.line)) << c.id;
    EXPECT_EQ(text(card, "saleTime"), cu("২০২৬-১২-১৮ ০৯:৩০:০০")) << c.id;
    EXPECT_EQ(in(card, "saleConfirm") != nullptr, c.confirm) << c.id;
    EXPECT_EQ(in(card, "saleRevoke") != nullptr, c.revoke) << c.id;
    EXPECT_EQ(in(card, "salePill")->accessibleName(), cu(c.pill)) << c.id;
  }
  // "সব" asks with an empty status; the chosen chip reloads; an older reply after a newer chip is dropped.
  fake.reset();
  // The verified reply is held back 400 ms and the others are not, so a tap on verified followed
  // by one on revoked gets its answers in reverse order.
  fake.fallback([](const FakeRequest& r) {
    const QString status = asText(json::at(r.jsonBody(), "status"));
    if (status == QLatin1String("verified"))
      return jsonReply(ledger(Json::array({sale(20, "verified")})), 400);
    return jsonReply(ledger(Json::array({sale(30, "revoked")}), 1, 60));
  });
  click(chipOf("all"));
  ASSERT_TRUE(ledgerIdle());
  EXPECT_EQ(asText(json::at(ledgerBodies().last(), "status")), QString());
  click(chipOf("all"));
  ASSERT_TRUE(ledgerIdle());
  // Two requests after two taps on the same chip: tapping the one already chosen is a refresh and
  // is not ignored.
  EXPECT_EQ(ledgerBodies().size(), 2);
  click(chipOf("verified"));
  click(chipOf("revoked"));
  // The verified reply is slow: it comes after the revoked one and is dropped.
  ASSERT_TRUE(ledgerIdle());
  // The checks must wait until the slow reply has arrived. Made earlier, they would pass even if
  // that reply later replaced the list.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(panel->status(), QStringLiteral("revoked"));
  // Sale 30 and the sum 60 belong to the revoked reply. Had the late one been applied, sale 20 and
  // 1500 would stand here.
  ASSERT_EQ(panel->sales().size(), 1);
  EXPECT_EQ(asInt(json::at(panel->sales()[0], "id")), 30);
  EXPECT_EQ(text(panel, "totalTaka"), cu("৳৬০"));
}

TEST_F(LedgerTest, FailuresStatusChangesAndReenteringTheSection) {
  // The first reply fills the ledger and the second is a failure, so the test sees a full list
  // being emptied. The failure carries a count but no sum, which is why the sum falls to 0.
  AudioSalesPanel* panel =
      openLedger({jsonReply(ledger(Json::array({sale(1, "pending_review")}))),
                  jsonReply(Json{{"success", false}, {"message", "অনুমতি নেই"}, {"total_count", 9}})});
  ASSERT_TRUE(ledgerIdle());
  // A failed load, whatever it carries: empty, ০, and the message.
  click(chipOf("pending_review"));
  ASSERT_TRUE(ledgerIdle());
  EXPECT_TRUE(panel->sales().isEmpty());
  EXPECT_EQ(panel->totalCount(), 9);  // applied whatever success
  EXPECT_EQ(text(panel, "totalTaka"), cu("৳০"));
  EXPECT_EQ(snack(), cu("অনুমতি নেই"));
  EXPECT_EQ(text(inList("ledgerEmpty"), "emptyText"), cu("যাচাই বাকি কিছু নেই"));
  // Status changes: the snack, a reload of the ledger and of the centre, after success and failure.
  const struct {
    Json reply;
    const char* button;
    const char* snack;
  } sets[] = {
      {Json{{"success", true}, {"message", "x"}}, "saleConfirm", "নিশ্চিত করা হয়েছে"},
      {Json{{"success", true}}, "saleRevoke", "বাতিল — অ্যাক্সেস বন্ধ"},
      {Json{{"success", false}, {"message", "আগেই বাতিল"}}, "saleRevoke", "আগেই বাতিল"},
      {Json{{"success", false}}, "saleConfirm", "হলো না"},
  };
  for (const auto& s : sets) {
    SCOPED_TRACE(s.snack);
    fake.reset();
    serve(listReply(Json::array({buy(1, "pending_review", "A1")})));
    // The case is captured by value because the fake keeps this function beyond the statement that
    // sets it.
    fake.fallback([s](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("get_all_purchases.php")) return jsonReply(listReply(Json::array()));
      if (asText(json::at(r.jsonBody(), "action")) == QLatin1String("sale_set")) return jsonReply(s.reply);
      return jsonReply(ledger(Json::array({sale(1, "pending_review")})));
    });
    // Loads the list afresh, since the failed load above left no card to press. It is also the
    // first of the three requests counted below: the list, the change, and the list again.
    click(chipOf("pending_review"));
    ASSERT_TRUE(ledgerIdle());
    click(in(saleCard(1), s.button));
    // The count starts from zero at the reset, so this one request is the centre reloading itself
    // because of the change.
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_all_purchases.php") == 1; }));
    ASSERT_TRUE(ledgerIdle());
    const QList<Json> b = ledgerBodies();
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(asText(json::at(b[1], "action")), QStringLiteral("sale_set"));
    EXPECT_EQ(asInt(json::at(b[1], "purchase_id")), 1);
    EXPECT_EQ(asText(json::at(b[2], "action")), QStringLiteral("sales"));
    EXPECT_EQ(snack(), cu(s.snack));
  }
  // Re-entering the section: a new ledger, back at pending.
  click(chipOf("verified"));
  ASSERT_TRUE(ledgerIdle());
  tapSection(0);
  ASSERT_TRUE(loaded());
  tapSection(2);
  ASSERT_TRUE(ledgerIdle());
  EXPECT_NE(page->audioPanel(), panel);
  EXPECT_EQ(page->audioPanel()->status(), QStringLiteral("pending_review"));
}

// A sale's confirm or revoke leaves once: a second tap on it, or on the other button, while it is
// out sends nothing more.
TEST_F(LedgerTest, ASecondTapOnASaleWhileItsChangeIsOutSendsNothing) {
  for (const char* again : {"saleConfirm", "saleRevoke"}) {
    SCOPED_TRACE(again);
    fake.reset();
    // One answer serves the list and the change alike.
    openLedger({jsonReply(ledger(Json::array({sale(1, "pending_review")})), 150)});
    ASSERT_TRUE(ledgerIdle());
    // A guarded pointer, because the card may be deleted when the list is rebuilt. The check
    // between the taps then fails cleanly in place of reading a dead widget.
    QPointer<QWidget> card = saleCard(1);
    ASSERT_TRUE(card);
    click(in(card, "saleConfirm"));
    ASSERT_TRUE(card);
    click(in(card, again));
    // Three requests are expected: the first list, the change and the reload. A second change
    // would raise both the number of sale_set bodies and the total.
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return ledgerBodies().size() >= 3; }));
    ASSERT_TRUE(ledgerIdle());
    int sets = 0;
    for (const Json& b : ledgerBodies()) sets += asText(json::at(b, "action")) == QLatin1String("sale_set");
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(ledgerBodies().size(), 3);
  }
}

TEST_F(LedgerTest, ClosingTheCentreWhileTheLedgerLoads) {
  openLedger({jsonReply(ledger(Json::array({sale(1, "pending_review")})), 300)});
  // Waits until the request has left but not for its answer, which takes 300 ms. The page is then
  // closed with the reply still on its way.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("audiobook_admin.php") == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  // The reply now arrives with the page gone. The second reap clears what that leaves, and then
  // the page must be destroyed and no snack shown.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_EQ(snack(), QString());
}

TEST_F(LedgerTest, RendersDarkAndLight) {
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    fake.reset();
    AudioSalesPanel* panel = openLedger({jsonReply(ledger(Json::array(
        {sale(1, "pending_review", "60.00"), sale(2, "verified", 60, "nagad"), sale(4, "refunded")})))});
    ASSERT_TRUE(ledgerIdle());
    testsupport::renderToPng(app.get(), QStringLiteral("purchases_audio_") + (dark ? "dark" : "light"));
    // The refunded sale's pill is amber.
    QWidget* pill = in(saleCard(4), "salePill");
    ASSERT_TRUE(pill);
    const QImage img = testsupport::rendered(pill);
    // The amber differs by theme, so the expected colour is chosen by the flag of this pass.
    const QColor amber = argb(dark ? 0xFFFFC75F : 0xFFE59A0B);
    bool found = false;
    // Looks along the middle row and stops at the first pixel near the amber. The tolerance of 40
    // allows for blended edges, and no fixed position of the text is assumed.
    for (int x = 0; x < img.width() && !found; ++x)
      found = testsupport::near(img.pixel(x, img.height() / 2), amber, 40);
    EXPECT_TRUE(found);
    Q_UNUSED(panel);
    // Closes the centre so that the next pass opens a new one under the other theme.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

}  // namespace centretest
