// The CRM console: header actions by role and the communication sheet, the period presets on a
// given day and the custom range, the report load (stale replies, failures with and without a
// held report, the PDF action while loading), the summary's figures and advice, the readers tab's
// search and lists, closing mid-load; then the console on the sample service in both looks.
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "fake_service/fake_service.h"
#include "screens/admin/admin_notifications_screen.h"
#include "screens/crm/crm_guide_screen.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_readers.h"
#include "screens/crm/crm_screen.h"
#include "screens/crm/crm_segments_plus.h"
#include "screens/crm/crm_segments_screen.h"
#include "screens/crm/crm_story_detail_screen.h"
#include "screens/crm/crm_summary.h"
#include "screens/marketing/marketing_lead_screen.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/columns.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using crmtest::crmWait;
using testsupport::u8;

// Noon in Dhaka on a day, as the virtual clock's start.
qint64 dhakaNoon(int y, int m, int d) {
  // Dhaka is UTC+6 without a change of clocks, so noon there is 06:00 UTC. That hour falls on the
  // same calendar date in both zones, so a test's day doesn't depend on which zone a date is read
  // in.
  return QDateTime(QDate(y, m, d), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch();
}

// A null point means the middle of the widget. QPoint(0, 0) is null too, so the top left corner
// can't be asked for. The assertion in here returns from this helper alone: after a missing widget
// the test is marked failed but its next lines still run.
void tap(QWidget* w, QPoint at = {}) {
  ASSERT_TRUE(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

// A report with something in every section.
const char* kReport = R"({"success":true,
  "summary":{"readers":150,"seconds":1101,"opens":"40","completions":12,"avg_seconds_per_reader":300,
             "new_readers":5,"new_users":0,"stories_finished":2},
  "prev":{"readers":100,"seconds":1000,"opens":40,"completions":"x","avg_seconds_per_reader":0,
          "new_readers":5,"new_users":0},
  "trend":[{"key":"2025-03-04","seconds":500,"readers":3,"opens":7},{"key":"2025-03-05","seconds":601,"readers":4,"opens":9}],
  "weekday":[{"seconds":0},{"seconds":50},{"seconds":50},{"seconds":0},{"seconds":0},{"seconds":0},{"seconds":0},{"seconds":999}],
  "drop_off":[{"id":77,"story_title":"নদীর ওপারে আলো","author_name":"সুমন চৌধুরী","avg_pct":42.7,"completion_rate":"12"},
              {"id":0,"story_title":"ভাঙা","author_name":"কেউ","avg_pct":"42.7","completion_rate":3}],
  "total_users":200,"ever_read_users":150,"lapsed_count":120,
  "readers":[
    {"id":11,"name":"Nusrat Islam","email":"nusrat@gmail.com","stories":3,"completions":4,"last_read":"2025-03-09 10:00:00","secs":3725},
    {"id":12,"name":"রাফি হক","email":"RAFI.haque@yahoo.com","stories":1,"completions":0,"secs":60},
    {"id":13,"name":"সাদিয়া","email":"sadia@outlook.com","stories":2,"completions":1,"last_read":"2025-03-08","secs":45},
    {"id":0,"name":"Imran","email":"imran@gmail.com","stories":1,"completions":0,"last_read":"x","secs":30}],
  "lapsed":[{"id":21,"name":"তানভীর","email":"t@gmail.com","last_read":"2025-02-20 09:00:00","secs":900},
            {"id":22,"name":"লামিয়া","email":"l@gmail.com","last_read":"2025-02-21 09:00:00","secs":100},
            "ভাঙা"]})";

// Without arguments this is the full report at once. A delay holds the answer back, which gives a
// test a stretch of time in which the load is still running.
FakeResponse reportReply(const char* body = kReport, int delayMs = 0) {
  FakeResponse r = FakeResponse::json(QByteArray(body));
  r.delayMs = delayMs;
  return r;
}

// Each test starts on 10 March 2025 with an admin signed in; a test that needs another day, role
// or reply changes it before calling open().
class CrmScreenTest : public crmtest::CrmUiTest {
 protected:
  void SetUp() override {
    // Set ahead of the base SetUp, so whatever that builds already reads the virtual day.
    Clock::useVirtualTime(dhakaNoon(2025, 3, 10));
    CrmUiTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 1}, {"name", "অ্যাডমিন"}, {"role", "admin"}});
    // Requests to an endpoint a test hasn't set up get a well-formed refusal, so other loads
    // started by the pages end as failures and not as hangs.
    fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":false})"); });
  }

  // Counts the requests that have arrived, whether or not they have been answered yet; tests use
  // this to act in the middle of a load.
  int reports() const { return fake.count(QStringLiteral("get_crm_report.php")); }
  // First waits for the n-th request to arrive, then for the replies. If the request never comes,
  // the result is false without waiting for replies. The test is "at least n", so a surplus
  // request passes here and has to be caught by an exact count.
  bool reportsAnswered(int n) {
    return crmWait([&]() { return reports() >= n; }) && testsupport::waitForReplies();
  }
  // The console as the first page, or pushed over another one.
  CrmScreen* open(bool overAnother = false) {
    // The screen is handed to the navigator, and popping or replacing the page destroys it. A
    // pointer from an earlier open() must not be used after the next one.
    auto* screen = new CrmScreen;
    if (overAnother) {
      // A bare page underneath gives a depth of 2, so the console has something to go back to and
      // can itself be popped.
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      app->navigator()->open(screen, Navigator::Transition::None);
    } else {
      app->navigator()->replaceAll(screen, Navigator::Transition::None);
    }
    // One round of events lets the page take its place; it doesn't wait for the report, so callers
    // still need reportsAnswered().
    QCoreApplication::processEvents();
    return screen;
  }
  // The index counts from zero in order of arrival: body 1 belongs to the second report. Wait for
  // i + 1 reports first, as at() needs an existing entry.
  static QString requestBody(const FakeService& f, int i) {
    return QString::fromUtf8(f.requestsTo(QStringLiteral("get_crm_report.php")).at(i).body);
  }
  // Null while a page of another type is on top, which lets the waits below poll until the
  // expected page has arrived.
  template <typename T>
  T* topAs() {
    return dynamic_cast<T*>(app->navigator()->top());
  }
};

// ---- periods ----

TEST(CrmPeriods, PresetsCountCalendarDays) {
  // One row per preset and day, with both ends of the expected range counted in days.
  struct Case {
    const char* key;
    QDate today;
    QDate from;
    QDate to;
    qint64 days;
  };
  // Both ends count: 4 to 10 March is 7 days, and 9 February to 10 March is 20 + 10 = 30. The year
  // row adds 31 + 28 + 10 = 69. Last month is checked for a common February, a leap one, and
  // January, where it falls in the year before. The custom key starts out as today alone.
  const Case cases[] = {
      {"7d", {2025, 3, 10}, {2025, 3, 4}, {2025, 3, 10}, 7},
      // Across the spring change of clocks where it has one: still seven calendar days.
      {"7d", {2025, 3, 31}, {2025, 3, 25}, {2025, 3, 31}, 7},
      {"30d", {2025, 3, 10}, {2025, 2, 9}, {2025, 3, 10}, 30},
      {"month", {2025, 3, 1}, {2025, 3, 1}, {2025, 3, 1}, 1},
      {"month", {2025, 3, 15}, {2025, 3, 1}, {2025, 3, 15}, 15},
      {"lastmonth", {2025, 3, 15}, {2025, 2, 1}, {2025, 2, 28}, 28},
      {"lastmonth", {2024, 3, 10}, {2024, 2, 1}, {2024, 2, 29}, 29},
      {"lastmonth", {2026, 1, 15}, {2025, 12, 1}, {2025, 12, 31}, 31},
      {"year", {2025, 3, 10}, {2025, 1, 1}, {2025, 3, 10}, 69},
      {"custom", {2025, 3, 10}, {2025, 3, 10}, {2025, 3, 10}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.today.toString(Qt::ISODate).toStdString());
    const CrmPeriod p = crmPresetPeriod(QString::fromLatin1(c.key), c.today);
    EXPECT_EQ(p.from, c.from);
    EXPECT_EQ(p.to, c.to);
    // Checked apart from the dates, as the count is a function of its own: equal ends must give 1,
    // not 0.
    EXPECT_EQ(crmDayCount(p.from, p.to), c.days);
  }
}

TEST_F(CrmScreenTest, OpensOnTheSummaryWithTheLastSevenDays) {
  fake.on(QStringLiteral("get_crm_report.php"), reportReply());
  CrmScreen* s = open();
  ASSERT_TRUE(reportsAnswered(1));
  // Compared as a whole string, so the order of the keys, the ISO dates and the sort field are all
  // fixed, not just the range.
  EXPECT_EQ(requestBody(fake, 0), R"({"token":"t-crm","from":"2025-03-04","to":"2025-03-10","sort":"secs"})");
  EXPECT_EQ(s->tabs()->index(), CrmScreen::kSummary);
  EXPECT_TRUE(s->tabView(CrmScreen::kSummary));
  // A null view: the readers tab isn't built until it is chosen.
  EXPECT_FALSE(s->tabView(CrmScreen::kReaders));
  EXPECT_EQ(s->periodLine(), u8("৪ মার্চ ২০২৫ — ১০ মার্চ ২০২৫  ·  ৭ দিন  ·  তুলনা আগের সমান সময়ের সাথে"));
  const auto chips = s->rangeChips();
  ASSERT_EQ(chips.size(), 6);
  // The first chip is the seven-day preset; exactly that one may be lit.
  for (int i = 0; i < chips.size(); ++i) EXPECT_EQ(chips[i]->isSelected(), i == 0) << i;
  EXPECT_EQ(s->shell()->tabBar()->count(), 7);
  // The live tab's dot stands where its icon would be.
  EXPECT_TRUE(s->shell()->tabBar()->pulse(CrmScreen::kLive));
  EXPECT_FALSE(s->shell()->tabBar()->pulse(CrmScreen::kSummary));
}

TEST_F(CrmScreenTest, PresetChipsAndTheCustomRange) {
  // Moves the day on from the fixture's 10 March before the screen opens, so the first load and
  // the presets count from the 15th.
  Clock::useVirtualTime(dhakaNoon(2025, 3, 15));
  fake.on(QStringLiteral("get_crm_report.php"), reportReply());
  CrmScreen* s = open();
  ASSERT_TRUE(reportsAnswered(1));
  const auto chips = s->rangeChips();
  // "গত মাস" on 15 March: February, 28 days.
  tap(chips[3]);
  ASSERT_TRUE(reportsAnswered(2));
  EXPECT_EQ(requestBody(fake, 1), R"({"token":"t-crm","from":"2025-02-01","to":"2025-02-28","sort":"secs"})");
  EXPECT_TRUE(s->periodLine().contains(u8("  ·  ২৮ দিন  ·  ")));
  EXPECT_TRUE(chips[3]->isSelected());
  EXPECT_FALSE(chips[0]->isSelected());
  // The chosen chip again still reloads.
  tap(chips[3]);
  ASSERT_TRUE(reportsAnswered(3));
  // The second tap repeats the request unchanged, so a tap on the lit chip acts as a refresh.
  EXPECT_EQ(requestBody(fake, 2), requestBody(fake, 1));

  // A custom range of one day.
  tap(chips[5]);
  // Kept outside the wait because it is needed again later, to tell when the calendar has closed
  // and this dialog is back on top.
  QWidget* dialog = nullptr;
  ASSERT_TRUE(crmWait([&]() {
    dialog = OverlayHost::of(s)->topContent();
    return dialog && dialog->findChild<QPushButton*>(QStringLiteral("rangeStart"));
  }));
  // The calendar opens as a further overlay above the range dialog, so the top content changes and
  // has to be fetched anew.
  tap(dialog->findChild<QPushButton*>(QStringLiteral("rangeStart")));
  QCalendarWidget* cal = nullptr;
  ASSERT_TRUE(crmWait([&]() {
    cal = OverlayHost::of(s)->topContent()->findChild<QCalendarWidget*>(QStringLiteral("datePicker"));
    return cal != nullptr;
  }));
  EXPECT_EQ(cal->minimumDate(), QDate(2024, 1, 1));
  // The last day on offer is the virtual today, so a range can't reach into the future.
  EXPECT_EQ(cal->maximumDate(), QDate(2025, 3, 15));
  // The range in force is still February, so 12 March lies past its end on the 28th.
  cal->setSelectedDate(QDate(2025, 3, 12));
  // The confirm button is found by its label among the calendar's buttons. The list is gathered
  // once, before the tap closes the overlay.
  for (QPushButton* b : OverlayHost::of(s)->topContent()->findChildren<QPushButton*>())
    if (b->text() == u8("ঠিক আছে")) tap(b);
  // The start moved past the end: the end came along.
  ASSERT_TRUE(crmWait([&]() { return OverlayHost::of(s)->topContent() == dialog; }));
  EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("rangeEnd"))->text(), u8("১২ মার্চ ২০২৫"));
  tap(dialog->findChild<QPushButton*>(QStringLiteral("rangeConfirm")));
  ASSERT_TRUE(reportsAnswered(4));
  // Both ends are the same day, and the period line below counts it as 1 day.
  EXPECT_EQ(requestBody(fake, 3), R"({"token":"t-crm","from":"2025-03-12","to":"2025-03-12","sort":"secs"})");
  EXPECT_EQ(s->state()._preset, QStringLiteral("custom"));
  EXPECT_TRUE(s->periodLine().contains(u8("  ·  ১ দিন  ·  ")));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(chips[i]->isSelected()) << i;
  EXPECT_TRUE(chips[5]->isSelected());

  // Cancelled: nothing changes and nothing loads.
  tap(chips[5]);
  ASSERT_TRUE(crmWait([&]() {
    QWidget* top = OverlayHost::of(s)->topContent();
    return top && top->findChild<QPushButton*>(QStringLiteral("rangeCancel"));
  }));
  tap(OverlayHost::of(s)->topContent()->findChild<QPushButton*>(QStringLiteral("rangeCancel")));
  ASSERT_TRUE(crmWait([&]() { return OverlayHost::of(s)->count() == 0; }));
  // Leaves time for a stray request to show up; without the pause the unchanged count would prove
  // little.
  testsupport::settle();
  EXPECT_EQ(reports(), 4);
  // The earlier custom start survives, so a cancelled dialog hands nothing back to the screen.
  EXPECT_EQ(s->fromText(), QStringLiteral("2025-03-12"));
}

// ---- header and hand-overs ----

TEST_F(CrmScreenTest, HeaderActionsAndTheSheetByRole) {
  struct Case {
    const char* role;  // nullptr: a guest
    QStringList actions;
    bool pushCard;
  };
  // The header shared by the roles other than admin. Admin gets the segments action in third
  // place, before the PDF one, so an action's index depends on the role.
  const QStringList three{"crmHub", "crmGuide", "crmPdf"};
  const Case cases[] = {
      {"admin", {"crmHub", "crmGuide", "crmSegments", "crmPdf"}, true},
      {"sub_admin", three, true},
      {"content_manager", three, false},
      {nullptr, three, false},
  };
  fake.on(QStringLiteral("get_crm_report.php"), reportReply());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role ? c.role : "guest");
    // The user is set before open(), so the new screen builds its header for that role. A guest is
    // the absence of a session user, not a role.
    if (c.role)
      sessionUser = SessionUser(Json{{"id", 1}, {"role", c.role}});
    else
      sessionUser.reset();
    CrmScreen* s = open();
    QStringList names;
    for (CommIconBtn* b : s->actions()) names << b->objectName();
    EXPECT_EQ(names, c.actions);
    // The tap goes to the middle of the drawn circle, which need not be the middle of the whole
    // widget.
    tap(s->actions().first(), s->actions().first()->circleRect().center().toPoint());
    ASSERT_TRUE(crmWait([&]() { return OverlayHost::of(s)->count() == 1; }));
    QWidget* sheet = OverlayHost::of(s)->topContent();
    EXPECT_EQ(bool(sheet->findChild<CommLinkCard*>(QStringLiteral("crmPushCard"))), c.pushCard);
    EXPECT_TRUE(sheet->findChild<CommLinkCard*>(QStringLiteral("crmMailCard")));
    // The sheet must be gone before the next row, or its wait for one overlay could be met by this
    // row's sheet.
    OverlayHost::of(s)->closeAll();
    testsupport::settleAndReap();
  }
}

TEST_F(CrmScreenTest, SheetCardsOpenTheConsolesAndTheGuideAndSegmentsOpen) {
  fake.on(QStringLiteral("get_crm_report.php"), reportReply());
  CrmScreen* s = open();
  // Uses EXPECT inside because ASSERT returns without a value, which a lambda that returns the
  // sheet can't do. The settling lets the sheet come to rest before a card in it is tapped.
  const auto openSheet = [&]() {
    tap(s->actions()[0], s->actions()[0]->circleRect().center().toPoint());
    EXPECT_TRUE(crmWait([&]() { return OverlayHost::of(s)->count() == 1; }));
    testsupport::settle();
    return OverlayHost::of(s)->topContent();
  };
  // The tap is aimed at the card's inner panel, not at the card widget around it.
  const auto cardButton = [](CommLinkCard* card) { return card->panel(); };
  tap(cardButton(openSheet()->findChild<CommLinkCard*>(QStringLiteral("crmPushCard"))));
  ASSERT_TRUE(crmWait([&]() { return topAs<AdminNotificationsScreen>() != nullptr; }));
  // The sheet closes itself on the way, so popping the opened page leads straight back to the
  // console and openSheet() can start again from no overlays.
  EXPECT_EQ(OverlayHost::of(s)->count(), 0);
  app->navigator()->pop();
  tap(cardButton(openSheet()->findChild<CommLinkCard*>(QStringLiteral("crmMailCard"))));
  ASSERT_TRUE(crmWait([&]() { return topAs<MarketingLeadScreen>() != nullptr; }));
  app->navigator()->pop();
  tap(s->actions()[1], s->actions()[1]->circleRect().center().toPoint());
  ASSERT_TRUE(crmWait([&]() { return topAs<CrmGuideScreen>() != nullptr; }));
  // Opened from the header, the guide starts with no topic chosen.
  EXPECT_TRUE(topAs<CrmGuideScreen>()->topic().isEmpty());
  app->navigator()->pop();
  // Index 2 is the segments action because the fixture signs in an admin; for another role it
  // would be the PDF action.
  tap(s->actions()[2], s->actions()[2]->circleRect().center().toPoint());
  ASSERT_TRUE(crmWait([&]() { return topAs<CrmSegmentsScreen>() != nullptr; }));
  // Pushed above the console, the page shows its way back, also once its figures have come.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  CrmSegmentsScreen* segments = topAs<CrmSegmentsScreen>();
  auto* back = segments->findChild<QWidget*>(QStringLiteral("backButton"));
  ASSERT_TRUE(back);
  // Shown for real (isVisible alone also holds for a control left hidden) and laid out before the title.
  EXPECT_TRUE(back->isVisibleTo(segments));
  EXPECT_FALSE(back->isHidden());
  auto* title = segments->findChild<QWidget*>(QStringLiteral("headerTitle"));
  ASSERT_TRUE(title);
  // Both values are in parent coordinates, so they compare directly for widgets with the same
  // parent. QRect's right() is the last column inside the arrow, so a title that starts flush
  // after it passes.
  EXPECT_GE(title->x(), back->geometry().right());
}

TEST_F(CrmScreenTest, BackArrowOnlyAboveAnotherPage) {
  fake.on(QStringLiteral("get_crm_report.php"), reportReply());
  // This screen is the sole page, at depth 1. The second open() replaces it, so it must not be
  // touched after that.
  CrmScreen* first = open(false);
  testsupport::settle();
  EXPECT_FALSE(first->shell()->showsBack());
  CrmScreen* pushed = open(true);
  testsupport::settle();
  EXPECT_TRUE(pushed->shell()->showsBack());
  tap(pushed->shell()->backButton());
  ASSERT_TRUE(crmWait([&]() { return app->navigator()->depth() == 1; }));
}

// ---- the report ----

TEST_F(CrmScreenTest, OnlyTheNewestReportIsApplied) {
  // Replies are handed out in order of request: the first report is held for 800 ms and the second
  // comes at once, so they arrive in reverse order.
  fake.on(QStringLiteral("get_crm_report.php"),
          {reportReply(R"({"success":true,"readers":[{"id":1,"name":"পুরোনো","email":"a@b.c"}]})", 800),
           reportReply(R"({"success":true,"readers":[{"id":2,"name":"নতুন","email":"n@b.c"}]})")});
  CrmScreen* s = open();
  ASSERT_TRUE(crmWait([&]() { return reports() == 1; }));
  // Starts a second load while the first is still on its way, without going through the chips.
  s->_applyPreset(QStringLiteral("30d"));
  ASSERT_TRUE(reportsAnswered(2));
  ASSERT_TRUE(crmWait([&]() { return !s->state()._loading; }));
  // The first reply comes last and is dropped.
  testsupport::processFor(1000);
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(asText(json::at(json::at(json::at(s->state()._data, "readers"), qsizetype(0)), "name")),
            u8("নতুন"));
}

TEST_F(CrmScreenTest, FailuresWithAndWithoutAHeldReport) {
  FakeResponse stalled = FakeResponse::json("{}");
  stalled.delayMs = 600;
  // One reply per load, in order: a refusal after 300 ms, a report, the same report after 600 ms,
  // and a refusal with another message. The delays leave time to check the loading state before
  // the answer comes.
  fake.on(QStringLiteral("get_crm_report.php"),
          {reportReply(R"({"success":false,"message":"অনুমতি নেই"})", 300), reportReply(),
           reportReply(kReport, 600), reportReply(R"({"success":false,"message":"সার্ভারে সমস্যা"})")});
  CrmScreen* s = open();
  // Loading: the gold dot, and the PDF action does nothing.
  ASSERT_TRUE(crmWait([&]() { return reports() == 1; }));
  // This container stays for the whole test while its content changes between the loading dot, the
  // failure view and the figures, so later lookups go through it.
  QWidget* report = s->tabView(CrmScreen::kSummary)->findChild<QWidget*>(QStringLiteral("crmSummaryReport"));
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->findChild<QWidget*>(QStringLiteral("crmReportLoading")));
  EXPECT_FALSE(s->pdfButton()->hasTap());
  // No report yet: the failure view with the service's message and a retry.
  ASSERT_TRUE(reportsAnswered(1));
  ASSERT_TRUE(crmWait([&]() { return report->findChild<CommText*>(QStringLiteral("crmReportError")); }));
  EXPECT_EQ(report->findChild<CommText*>(QStringLiteral("crmReportError"))->text(), u8("অনুমতি নেই"));
  // The PDF action comes back once the load has ended, even though it ended in a failure and there
  // is no report.
  EXPECT_TRUE(s->pdfButton()->hasTap());
  tap(report->findChild<crm_lux::LuxButton*>(QStringLiteral("crmReportRetry")));
  ASSERT_TRUE(reportsAnswered(2));
  ASSERT_TRUE(crmWait([&]() { return report->findChild<QWidget*>(QStringLiteral("crmBasicNumbers")); }));
  // Remembered to compare addresses below: during the reload the same widget must still be there,
  // not a rebuilt copy.
  QWidget* numbers = report->findChild<QWidget*>(QStringLiteral("crmBasicNumbers"));
  // A reload over the held report keeps it on screen, PDF inert meanwhile.
  s->_applyPreset(QStringLiteral("30d"));
  ASSERT_TRUE(crmWait([&]() { return reports() == 3; }));
  EXPECT_FALSE(s->pdfButton()->hasTap());
  EXPECT_EQ(report->findChild<QWidget*>(QStringLiteral("crmBasicNumbers")), numbers);
  ASSERT_TRUE(reportsAnswered(3));
  // A failed reload keeps the old figures and says why in a snack bar.
  app->messenger()->hideCurrent();
  // Taken as a starting count, so the wait below is met by exactly one new snack bar and not by an
  // earlier one.
  const int snacks = app->messenger()->shownCount();
  s->_applyPreset(QStringLiteral("7d"));
  ASSERT_TRUE(reportsAnswered(4));
  ASSERT_TRUE(crmWait([&]() { return app->messenger()->shownCount() == snacks + 1; }));
  EXPECT_EQ(app->messenger()->currentText(), u8("সার্ভারে সমস্যা"));
  EXPECT_TRUE(report->findChild<QWidget*>(QStringLiteral("crmBasicNumbers")));
  // Reads the held data and not the screen: 150 readers come from the summary of the full report,
  // so the refusal has not replaced it.
  EXPECT_EQ(crm_lux::lxN(json::at(crm::_sum(s->state()._data), "readers")), 150);
}

TEST_F(CrmScreenTest, ClosingTheConsoleMidLoad) {
  // Half a second of delay makes sure the page is popped while its request is still open.
  fake.on(QStringLiteral("get_crm_report.php"), reportReply(kReport, 500));
  // A QPointer turns null when the screen is destroyed, which shows that the pop really deleted
  // it.
  QPointer<CrmScreen> s = open(true);
  ASSERT_TRUE(crmWait([&]() { return reports() == 1; }));
  ASSERT_TRUE(app->navigator()->pop());
  testsupport::settleAndReap();
  EXPECT_FALSE(s);
  ASSERT_TRUE(testsupport::waitForReplies());
  // Runs past the 500 ms delay, so a late reply meets the deleted screen here, within the test,
  // and would show up as a crash.
  testsupport::processFor(700);
  EXPECT_EQ(app->navigator()->depth(), 1);
}

}  // namespace

namespace {

// ---- on the sample service ----

class CrmScreenOnSample : public ::testing::TestWithParam<std::tuple<bool, int>> {};

// Runs the console against the sample service over a real sign-in, writes a picture of each tab
// and checks a few pixels for the gold parts. The fixture above isn't used, so the app is built
// here.
TEST_P(CrmScreenOnSample, SummaryAndReadersInBothLooksAndWidths) {
  const auto [dark, width] = GetParam();
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  // Set before the app is built, so its widgets start out in the look under test.
  ThemeNotifier::isDarkMode.set(dark);
  const crm_lux::Lux lux(dark);
  VellumoApp app;
  app.resize(width, 1400);
  app.show();
  auto* s = new CrmScreen;
  app.navigator()->replaceAll(s, Navigator::Transition::None);
  ASSERT_TRUE(crmWait([&]() {
    // These figures appear with the loaded report, so finding them means that the sign-in and the
    // load both worked.
    return s->tabView(CrmScreen::kSummary)->findChild<QWidget*>(QStringLiteral("crmBasicNumbers"));
  }));
  testsupport::settle();
  const QString look =
      QStringLiteral("%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")).arg(width);
  testsupport::renderToPng(&app, QStringLiteral("crm_console_summary_") + look);
  // Pixels are read at positions from mapTo(), which are logical ones; they match the image at a
  // device pixel ratio of 1.
  QImage img = app.grab().toImage();
  // The selected tab sits on the gold gradient.
  CommTabBar* bar = s->shell()->tabBar();
  // The sample is taken 6 pixels in from the pill's left edge, at mid height.
  const QRectF pill = bar->tabRect(CrmScreen::kSummary);
  const QColor inPill =
      QColor::fromRgb(img.pixel(bar->mapTo(&app, QPoint(int(pill.left()) + 6, int(pill.center().y())))));
  // Gold has far more red than blue, while white and grey have a gap near 0. A gap over 50
  // therefore accepts any point of the gradient without fixing its exact colour.
  EXPECT_GT(inPill.red() - inPill.blue(), 50) << inPill.name().toStdString();
  // The weekday peak's bar is gold inside.
  auto* week = s->tabView(CrmScreen::kSummary)->findChild<crm::CrmWeekdayChart*>();
  ASSERT_TRUE(week);
  // A negative peak means there is no bar to look at. A bar that is clipped or scrolled out of
  // view isn't in the picture either, so the colour check is left out in both cases.
  if (week->peak() >= 0 && week->visibleRegion().contains(week->barRect(week->peak()).center().toPoint())) {
    const QRectF peak = week->barRect(week->peak());
    // Three pixels above the foot of the bar is still inside it, at its middle across.
    const QColor inBar =
        QColor::fromRgb(img.pixel(week->mapTo(&app, QPoint(int(peak.center().x()), int(peak.bottom()) - 3))));
    EXPECT_TRUE(testsupport::near(inBar.rgb(), lux.gold(), 40)) << inBar.name().toStdString();
  }

  s->tabs()->setIndex(CrmScreen::kReaders);
  ASSERT_TRUE(crmWait([&]() {
    // The view is null until the tab has been built, so it is checked before anything is looked up
    // in it.
    QWidget* v = s->tabView(CrmScreen::kReaders);
    return v && v->findChild<QWidget*>(QStringLiteral("crmReaderLists")) &&
           v->findChildren<crm::CrmSegmentRow*>().size() == 9;
  }));
  testsupport::settle();
  testsupport::renderToPng(&app, QStringLiteral("crm_console_readers_") + look);
  // The look is a global setting that outlives the test, so it goes back to dark for the tests
  // that follow.
  ThemeNotifier::isDarkMode.set(true);
}

// Two looks times two widths gives four runs, and their pictures are told apart by endings such as
// dark_700.
INSTANTIATE_TEST_SUITE_P(Looks, CrmScreenOnSample,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(700, 1100)));

}  // namespace
