// The work report page driven like an admin against the fake service on a fixed clock: the period
// chips and arrows with the dates they ask for, the newest load winning, the report and the
// checklist failing apart, the unsaved-changes question, saving, the PDF one at a time, closing
// mid-request; renders; then the demo admin against the sample service.
#include "work_report_fixture.h"

namespace {

// The page sends no date of its own at first: the reply names the period, its first day becomes
// _anchor, and the arrows then step from that anchor. The test follows that order, so each later
// date depends on the reply before it.
TEST_F(WorkReportTest, WeekLabelsArrowsAndDatesOnAFixedClock) {
  // Holding the week's reply back leaves time to read the placeholder label; an instant reply
  // could fill it in first.
  delays["week"] = 150;
  open();
  // Before the first reply: an empty date asked, nothing to name yet.
  EXPECT_EQ(page->rangeLabel()->text(), QStringLiteral("..."));
  // The body list is indexed at 0 below, so the checklist request has to have arrived before it is
  // read.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("work_checklist.php") == 1; }));
  EXPECT_EQ(lastDate(), QString());
  EXPECT_EQ(lastDate("work_checklist.php"), QString());
  EXPECT_FALSE(bodies("work_checklist.php")[0].contains("user_id"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->rangeLabel()->text(), u8("৩ মার্চ ২০২৫ – ৯ মার্চ ২০২৫"));
  EXPECT_EQ(page->_anchor, QDate(2025, 3, 3));
  // The next week would start on 10 March, after the clock's 5 March, so there is nothing to go
  // forward to.
  EXPECT_FALSE(page->nextArrow()->isEnabled());
  EXPECT_DOUBLE_EQ(page->nextArrow()->drawnOpacity(), 0.4);
  EXPECT_TRUE(page->backArrow()->isEnabled());

  // Back a week; the label keeps the old days until the reply (read before any event runs: on
  // loopback the reply can come within one settle).
  const int weekLoads = fake.count("get_work_report.php");
  QTest::mouseClick(page->backArrow(), Qt::LeftButton);
  EXPECT_EQ(page->rangeLabel()->text(), u8("৩ মার্চ ২০২৫ – ৯ মার্চ ২০২৫"));
  // Waiting for a count above the one taken before the click makes lastDate() read the new
  // request, not the opening one with its empty date.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return fake.count("get_work_report.php") > weekLoads; }));
  // One week back from 3 March is 24 February, as February 2025 has 28 days. The range then ends
  // six days later, on 2 March, so the label has to name two months.
  EXPECT_EQ(lastDate(), QStringLiteral("2025-02-24"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->rangeLabel()->text(), u8("২৪ ফেব্রুয়ারি ২০২৫ – ২ মার্চ ২০২৫"));
  EXPECT_TRUE(page->nextArrow()->isEnabled());
  clickLoad(page->nextArrow());
  // Going forward sends the week's first day explicitly, even though it is the current week again;
  // the empty date belongs to the opening load and to the period chips.
  EXPECT_EQ(lastDate(), QStringLiteral("2025-03-03"));
  ASSERT_TRUE(idle());
  EXPECT_FALSE(page->nextArrow()->isEnabled());
}

TEST_F(WorkReportTest, MonthAndYearMoveByTheirOwnSteps) {
  // The clock has to be set before the page opens. With 10 February 2026 as today, both December
  // and January lie in the past, so the forward arrow can be followed across the new year.
  Clock::useVirtualTime(workReportMs(2026, 2, 10));
  // This is the month the fake names when the page asks with an empty date. It lies behind the
  // clock on purpose: the page must take the month from the reply, not from today.
  currentMonth = QDate(2025, 12, 1);
  open();
  ASSERT_TRUE(idle());
  QTest::mouseClick(page->chip("month"), Qt::LeftButton);
  EXPECT_EQ(page->rangeLabel()->text(), QStringLiteral("..."));  // before the reply can come
  // The opening week load was the first report request, so the second one belongs to the chip.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_work_report.php") == 2; }));
  ASSERT_TRUE(idle());
  EXPECT_EQ(asText(json::at(bodies("get_work_report.php").last(), "period")), QStringLiteral("month"));
  // A chip changes only the period and sends an empty date. The week's anchor is not carried over,
  // and the reply decides which month is shown.
  EXPECT_EQ(lastDate(), QString());
  EXPECT_EQ(page->rangeLabel()->text(), u8("ডিসেম্বর ২০২৫"));
  EXPECT_TRUE(page->chip("month")->isSelected());
  EXPECT_FALSE(page->chip("week")->isSelected());
  EXPECT_TRUE(page->nextArrow()->isEnabled());
  clickLoad(page->nextArrow());
  // Months are asked for as year and month without a day. December 2025 plus one must carry into
  // the year and give 2026-01.
  EXPECT_EQ(lastDate(), QStringLiteral("2026-01"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->rangeLabel()->text(), u8("জানুয়ারি ২০২৬"));
  // January ended on 1 February: forward is open; February is the current month.
  EXPECT_TRUE(page->nextArrow()->isEnabled());
  clickLoad(page->backArrow());
  ASSERT_TRUE(idle());
  clickLoad(page->backArrow());
  // Two steps back from January pass December and reach November. Each step waits for its reply,
  // because the anchor it counts from comes with that reply.
  EXPECT_EQ(lastDate(), QStringLiteral("2025-11"));
  ASSERT_TRUE(idle());

  currentYear = 2026;
  clickLoad(page->chip("year"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->rangeLabel()->text(), u8("২০২৬"));
  // The year after 2026 begins on 1 January 2027, later than the clock's 10 February 2026, so
  // forward is shut.
  EXPECT_FALSE(page->nextArrow()->isEnabled());
  clickLoad(page->backArrow());
  // A year is asked for as its four digits alone, the third date form beside the full day for
  // weeks and the year-month for months.
  EXPECT_EQ(lastDate(), QStringLiteral("2025"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->rangeLabel()->text(), u8("২০২৫"));
  EXPECT_TRUE(page->nextArrow()->isEnabled());
  // The selected chip does nothing.
  const int loads = fake.count("get_work_report.php");
  click(page->chip("year"));
  EXPECT_EQ(fake.count("get_work_report.php"), loads);
}

// The period, anchor and clock are set by hand here, so the edge between two periods can be tried
// to the second without a load for each case.
TEST_F(WorkReportTest, ForwardOpensOnlyOnceTheNextPeriodBegan) {
  open();
  ASSERT_TRUE(idle());
  struct Case {
    const char* period;
    QDate anchor;
    qint64 now;
    bool next;
  };
  // Each period gets a pair of times around its end. The week of 3 March is still shut on 9 March
  // at 23:59:59 and open on 10 March at 00:00:01; month and year are tried the same way.
  const Case cases[] = {
      {"week", QDate(2025, 3, 3), workReportMs(2025, 3, 9, 23, 59, 59), false},
      {"week", QDate(2025, 3, 3), workReportMs(2025, 3, 10, 0, 0, 1), true},
      {"month", QDate(2025, 3, 1), workReportMs(2025, 3, 31, 23, 59, 0), false},
      {"month", QDate(2025, 3, 1), workReportMs(2025, 4, 1, 0, 1, 0), true},
      {"year", QDate(2025, 1, 1), workReportMs(2025, 12, 31, 23, 0, 0), false},
      {"year", QDate(2025, 1, 1), workReportMs(2026, 1, 1, 0, 1, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    Clock::useVirtualTime(c.now);
    page->_period = QString::fromLatin1(c.period);
    page->_anchor = c.anchor;
    EXPECT_EQ(page->_canGoNext(), c.next);
  }
  // Before the first reply there is no anchor, so no next period can be worked out and the answer
  // must be no.
  page->_anchor.reset();
  EXPECT_FALSE(page->_canGoNext());

  // Days and months out of range roll over instead of failing: 30 February 2025 is two days past
  // the 28th, so 2 March; month 13 is January 2026; day 0 is the last day of the month before. A
  // zero year, a missing part or a part that is no number gives no date.
  const struct {
    const char* text;
    std::optional<QDate> date;
  } ymd[] = {
      {"2025-02-30", QDate(2025, 3, 2)},  {"2025-13-01", QDate(2026, 1, 1)},
      {"2025-03-00", QDate(2025, 2, 28)}, {"0-01-01", std::nullopt},
      {"2025-03", std::nullopt},          {"x-01-01", std::nullopt},
      {"2025-03-07", QDate(2025, 3, 7)},
  };
  for (const auto& c : ymd)
    EXPECT_EQ(WorkReportScreen::_parseYmd(QString::fromLatin1(c.text)), c.date) << c.text;

  // A start date that cannot be parsed is shown as it came, so the label never goes blank on an
  // odd reply.
  page->_period = QStringLiteral("month");
  page->_from = QStringLiteral("garbage");
  EXPECT_EQ(page->_rangeLabel(), QStringLiteral("garbage"));
  page->_period = QStringLiteral("year");
  page->_from = QStringLiteral("2024-01-01");
  EXPECT_EQ(page->_rangeLabel(), u8("২০২৪"));
}

// Both requests are in flight at once and the older one is answered last, so a page that simply
// applied each reply as it came would end on the month.
TEST_F(WorkReportTest, OnlyTheNewestOfTwoQuickPeriodChangesApplies) {
  open();
  ASSERT_TRUE(idle());
  // Only the month is slowed, which makes its reply arrive after the year's.
  delays["month"] = 600;
  click(page->chip("month"));
  click(page->chip("year"));
  ASSERT_TRUE(idle());
  // The page is already idle once the year has loaded. The late month reply must still be waited
  // for, or the test would end before it could overwrite anything.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(page->_period, QStringLiteral("year"));
  EXPECT_EQ(page->_from, QStringLiteral("2025-01-01"));
  EXPECT_EQ(asText(json::at(*page->_report, "from")), QStringLiteral("2025-01-01"));
  EXPECT_EQ(page->rangeLabel()->text(), u8("২০২৫"));
  // The opening week, the month and the year make three: the overtaken request is still sent, and
  // only its reply is dropped.
  EXPECT_EQ(fake.count("get_work_report.php"), 3);
}

TEST_F(WorkReportTest, APeriodChangeReturnsToTheOwnChecklist) {
  open();
  ASSERT_TRUE(idle());
  // Passing a user id loads that person's checklist for the same period; the page learns from the
  // reply that it is not its own.
  page->_reload(9);
  ASSERT_TRUE(idle());
  EXPECT_FALSE(page->_isMine);
  EXPECT_EQ(page->_targetUserId, 9);
  EXPECT_EQ(asInt(json::at(bodies("work_checklist.php").last(), "user_id")), 9);
  // A colleague's checklist: no save button, and an edit there never asks.
  EXPECT_FALSE(page->saveButton());
  ASSERT_TRUE(page->pdfButton());
  page->_mark();
  // The question depends on the checklist being the user's own as well as on the edit mark, so
  // this click goes straight to loading.
  click(page->chip("month"));
  EXPECT_EQ(app->overlays()->count(), 0);
  ASSERT_TRUE(idle());
  const Json last = bodies("work_checklist.php").last();
  EXPECT_EQ(asText(json::at(last, "date")), QString());
  EXPECT_EQ(asText(json::at(last, "period")), QStringLiteral("month"));
  // Leaving user_id out, not sending a zero, is how the own checklist is asked for; a leftover 9
  // here would keep the page on the colleague.
  EXPECT_FALSE(last.contains("user_id"));
  EXPECT_TRUE(page->_isMine);
  EXPECT_TRUE(page->saveButton());
}

TEST_F(WorkReportTest, ReportAndChecklistFailApart) {
  reportFails = true;
  open();
  ASSERT_TRUE(idle());
  // The statistics tab shows the report's message; the checklist still loaded, with the
  // period's bounds taken from its reply.
  ASSERT_TRUE(page->statsContent());
  EXPECT_EQ(page->statsContent()->objectName(), QStringLiteral("errorBox"));
  // The message sent by the server is shown word for word; the fixed text is for replies that
  // carry none, as the checklist half shows below.
  EXPECT_EQ(page->statsContent()->findChild<QLabel*>(QStringLiteral("errorText"))->text(),
            u8("রিপোর্ট সার্ভারে সমস্যা"));
  EXPECT_FALSE(page->checklistContent()->findChild<QWidget*>(QStringLiteral("errorBox")));
  EXPECT_TRUE(page->saveButton());
  EXPECT_EQ(page->_from, QStringLiteral("2025-03-03"));
  EXPECT_FALSE(page->_report.has_value());
  // With neither a report nor stored figures the result is an empty object, not null, so a save
  // still writes a well-formed set.
  EXPECT_EQ(page->_autoMap(), Json::object());

  // The other way round, and a reply without a message; the retry reloads both without asking.
  reportFails = false;
  checklistFails = true;
  // The edit makes the checklist dirty, so a retry that went through the same check as the refresh
  // button would open the question here.
  edit();
  click(page->statsContent()->findChild<QPushButton*>(QStringLiteral("retryButton")));
  EXPECT_EQ(app->overlays()->count(), 0);
  ASSERT_TRUE(idle());
  // One load at opening and one for the retry, for each endpoint: the retry repeats the checklist
  // too, although only the report had failed.
  EXPECT_EQ(fake.count("get_work_report.php"), 2);
  EXPECT_EQ(fake.count("work_checklist.php"), 2);
  EXPECT_NE(page->statsContent()->objectName(), QStringLiteral("errorBox"));
  ASSERT_EQ(page->checklistContent()->objectName(), QStringLiteral("errorBox"));
  EXPECT_EQ(page->checklistContent()->findChild<QLabel*>(QStringLiteral("errorText"))->text(),
            WorkReportScreen::kChecklistFailed);
  EXPECT_FALSE(page->saveButton());
  // The figures of the own checklist come from the report, so they are there even while the
  // checklist itself failed to load.
  EXPECT_EQ(page->_autoMap()["regular_readers"], 90);
}

// The answers are picked by position: 0 stays, 1 discards the edits and goes on, 2 saves first and
// goes on only if the save is accepted. Changing the button order in the dialog would quietly
// change what these clicks mean.
TEST_F(WorkReportTest, TheQuestionBeforeLeavingUnsavedEdits) {
  open();
  ASSERT_TRUE(idle());
  // The opening load already counts as one, so a count of 1 below means that no reload was sent.
  const auto loads = [this]() { return fake.count("get_work_report.php"); };

  // Stay: nothing changes. A dismissed question is the same.
  edit();
  click(page->refreshButton());
  ASSERT_EQ(app->overlays()->count(), 1);
  // The question is modal: a chip pressed meanwhile asks nothing more and changes nothing.
  page->_setPeriod(QStringLiteral("month"));
  testsupport::settle();
  EXPECT_EQ(app->overlays()->count(), 1);
  click(answerButton(0));
  EXPECT_EQ(loads(), 1);
  EXPECT_TRUE(page->_dirty);
  EXPECT_EQ(page->_period, QStringLiteral("week"));
  EXPECT_EQ(asText(page->_data["extra"]), u8("নতুন মন্তব্য"));
  click(page->backArrow());
  ASSERT_EQ(app->overlays()->count(), 1);
  // Closing the question without pressing a button must count as staying, never as discarding.
  app->overlays()->dismissTop();
  testsupport::settle();
  EXPECT_EQ(loads(), 1);
  EXPECT_TRUE(page->_dirty);

  // Save, refused: no reload, the edit stays.
  saveReply = FakeResponse::json(R"({"success":false,"message":"সার্ভারে লেখা যায়নি"})");
  click(page->refreshButton());
  click(answerButton(2));
  // The answer to the save decides what happens next, so the checks wait until it is in; looking
  // earlier would find no reload whatever the page does.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->_saving; }));
  testsupport::settle();
  EXPECT_EQ(snack(), u8("সার্ভারে লেখা যায়নি"));
  EXPECT_EQ(loads(), 1);
  EXPECT_TRUE(page->_dirty);

  // Save, accepted: the reload follows the save.
  saveReply = FakeResponse::json(R"({"success":true})");
  click(page->refreshButton());
  click(answerButton(2));
  // The second load appears only after the accepted save; started together with it, the reload
  // could bring back the text from before the edit.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return loads() == 2; }));
  ASSERT_TRUE(idle());
  const auto& all = fake.requests();
  // A reload sends two requests, report and checklist, so the save that went before them stands
  // third from the end. This needs idle() first, or the count from the end would be off.
  EXPECT_EQ(all[all.size() - 3].endpoint, QStringLiteral("work_checklist.php"));
  EXPECT_EQ(asText(json::at(all[all.size() - 3].jsonBody(), "action")), QStringLiteral("save"));
  EXPECT_FALSE(page->_dirty);

  // Discard: reloads and drops the edit.
  stored = Json{{"extra", "সংরক্ষিত"}};
  // The server now holds a different text from the one edit() types, so the last check can tell
  // whether the reload really replaced the edit.
  edit();
  click(page->refreshButton());
  click(answerButton(1));
  ASSERT_TRUE(idle());
  EXPECT_EQ(loads(), 3);
  EXPECT_FALSE(page->_dirty);
  EXPECT_EQ(asText(page->_data["extra"]), u8("সংরক্ষিত"));
}

TEST_F(WorkReportTest, BackAsksOnlyForTheOwnUnsavedChecklist) {
  // The last argument opens the report on top of another page, which gives back somewhere to go;
  // the depth of 1 after leaving shows it.
  open(720, 860, true);
  ASSERT_TRUE(idle());
  edit();
  click(page->backButton());
  ASSERT_EQ(app->overlays()->count(), 1);
  click(answerButton(0));
  EXPECT_EQ(app->navigator()->top(), page.data());
  // Esc is the same back.
  QTest::keyClick(app->window(), Qt::Key_Escape);
  testsupport::settle();
  ASSERT_EQ(app->overlays()->count(), 1);
  click(answerButton(1));
  // Deletion of a page that was left is deferred, so the events have to run before the guarded
  // pointer can turn null.
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_EQ(app->navigator()->depth(), 1);

  // A colleague's checklist is left without a question.
  open(720, 860, true);
  ASSERT_TRUE(idle());
  page->_reload(9);
  ASSERT_TRUE(idle());
  page->_mark();
  click(page->backButton());
  testsupport::settleAndReap();
  EXPECT_EQ(app->overlays()->count(), 0);
  EXPECT_FALSE(page);
}

TEST_F(WorkReportTest, SavingStampsTheTimeAndKeepsFiguresItCannotRead) {
  open();
  ASSERT_TRUE(idle());
  edit();
  saveReply = FakeResponse::json(R"({"success":true})");
  // The delay keeps the save under way long enough to see the button in its busy state.
  saveReply.delayMs = 300;
  click(page->saveButton());
  EXPECT_TRUE(page->saveButton()->isBusy());
  EXPECT_EQ(page->saveButton()->shownText(), WorkReportScreen::kSaving);
  // A disabled button is what keeps a second press from sending the same save twice.
  EXPECT_FALSE(page->saveButton()->isEnabled());
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The time comes from the page's own clock, since the reply carries only success. The full value
  // keeps its seconds, 10:05:33, while the pill below cuts them off to 10:05.
  EXPECT_EQ(page->_updatedAt, QStringLiteral("2025-03-05 10:05:33"));
  EXPECT_EQ(snack(), WorkReportScreen::kSaved);
  EXPECT_FALSE(page->_dirty);
  EXPECT_TRUE(page->_saved);
  EXPECT_FALSE(page->saveButton()->isBusy());
  auto* pill = page->checklistContent()->findChild<QLabel*>(QStringLiteral("statusPill"));
  ASSERT_TRUE(pill);
  EXPECT_EQ(pill->text(), u8("✅ সংরক্ষিত (2025-03-05 10:05)"));
  const Json save = bodies("work_checklist.php").last();
  EXPECT_EQ(asText(json::at(save, "action")), QStringLiteral("save"));
  // The date sent is the first day of the period, 3 March, not the day of saving, 5 March;
  // otherwise saves on different days of one week would not meet in the same checklist.
  EXPECT_EQ(asText(json::at(save, "date")), QStringLiteral("2025-03-03"));
  EXPECT_EQ(asText(json::at(save, "period")), QStringLiteral("week"));
  // The figures of the loaded report travel inside the saved data, which is what lets them be
  // shown later without that report.
  EXPECT_EQ(json::at(json::at(save, "data"), "auto"), (Json{{"stories_approved", 12},
                                                            {"stories_new", 7},
                                                            {"reviewed_stories", 5},
                                                            {"new_users", 40},
                                                            {"active_readers", 300},
                                                            {"regular_readers", 90}}));
  EXPECT_EQ(asText(json::at(json::at(save, "data"), "extra")), u8("নতুন মন্তব্য"));

  // A refusal without a message: the fixed text, still unsaved.
  saveReply = FakeResponse::json(R"({"success":false})");
  edit();
  // The run gives an optional result, so comparing with false asks for a finished save that was
  // refused; one that never finished holds no value and fails the check.
  EXPECT_TRUE(testsupport::run(page->_save()) == false);
  testsupport::settle();
  EXPECT_EQ(snack(), WorkReportScreen::kSaveFailed);
  EXPECT_TRUE(page->_dirty);

  // Without the period's report, the figures stored at the last save are written back; with
  // none stored, an empty set.
  reportFails = true;
  stored = Json{{"auto", {{"stories_approved", 4}}}};
  saveReply = FakeResponse::json(R"({"success":true})");
  // Calling _reload() directly skips the question, so the edit left over from the refused save is
  // dropped here without a dialog.
  page->_reload();
  ASSERT_TRUE(idle());
  ASSERT_TRUE(testsupport::run(page->_save()).value_or(false));
  EXPECT_EQ(json::at(json::at(bodies("work_checklist.php").last(), "data"), "auto"),
            (Json{{"stories_approved", 4}}));
  stored = Json();
  page->_reload();
  ASSERT_TRUE(idle());
  ASSERT_TRUE(testsupport::run(page->_save()).value_or(false));
  EXPECT_EQ(json::at(json::at(bodies("work_checklist.php").last(), "data"), "auto"), Json::object());
}

TEST_F(WorkReportTest, ApplyingAChecklist) {
  // One row from an earlier period with both values filled, and an old review date: enough to show
  // which parts are carried over and which are not.
  previous = Json{{"s1", Json::array({Json{{"t", "১০"}, {"a", "৮"}}})}, {"review_date", "2025-03-01"}};
  open();
  ASSERT_TRUE(idle());
  // Nothing stored: the previous targets carried, today's review date, no edit.
  EXPECT_EQ(page->_myUserId, 7);
  EXPECT_TRUE(page->_isMine);
  EXPECT_FALSE(page->_saved);
  EXPECT_EQ(asText(page->_data["s1"][0]["t"]), u8("১০"));
  // The earlier row had ৮ here. Only the t value is carried; what was entered beside it belongs to
  // the earlier period and starts empty.
  EXPECT_EQ(asText(page->_data["s1"][0]["a"]), QString());
  EXPECT_EQ(asText(page->_data["review_date"]), QStringLiteral("2025-03-05"));
  // Carried values and the filled-in date are the page's doing, not the user's, so leaving right
  // away must not raise the question.
  EXPECT_FALSE(page->_dirty);
  EXPECT_EQ(page->_people.size(), 2);
  // The number is kept to show that applying another checklist raises it, which marks the form as
  // built from newer data.
  const int gen = page->_formGen;

  // Stored: merged into the template; a colleague's empty review date stays empty.
  stored = Json{{"s1", Json::array({Json{{"t", "3"}}})}, {"review_date", ""}, {"auto", {{"new_users", 2}}}};
  page->_reload(9);
  ASSERT_TRUE(idle());
  EXPECT_GT(page->_formGen, gen);
  EXPECT_TRUE(page->_saved);
  EXPECT_EQ(page->_fillerName, u8("সুমি"));
  EXPECT_EQ(page->_updatedAt, QStringLiteral("2025-03-04 18:30:00"));
  // Only one row was stored, yet eight come out: the stored rows are laid over the template, so
  // the form has its full set of rows even for short data.
  EXPECT_EQ(page->_data["s1"].size(), 8u);
  EXPECT_EQ(asText(page->_data["review_date"]), QString());
  // A colleague's figures are those stored with it.
  EXPECT_EQ(page->_autoMap(), (Json{{"new_users", 2}}));
}

TEST_F(WorkReportTest, OnePdfAtATime) {
  open();
  ASSERT_TRUE(idle());
  ASSERT_TRUE(page->pdfButton());
  click(page->pdfButton());
  // The flag is up while the export runs, and it is what turns the second call away.
  EXPECT_TRUE(page->_pdfBusy);
  EXPECT_EQ(page->pdfButton()->shownText(), WorkReportScreen::kPdfBusy);
  page->_pdf();  // a second tap while busy
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->_pdfBusy; }));
  testsupport::settle();
  EXPECT_EQ(share->calls, 1);
  ASSERT_EQ(share->paths.size(), 1);
  // The file name carries the period, its first day and the name of the person whose checklist it
  // is, so exports of different weeks or people do not share a name.
  EXPECT_EQ(QFileInfo(share->paths[0]).fileName(), u8("Vellumo_Work_Checklist_week_2025-03-03_রিনা.pdf"));
  EXPECT_EQ(page->pdfButton()->shownText(), WorkReportScreen::kPdf);
  EXPECT_EQ(snack(), QString());
}

TEST_F(WorkReportTest, ClosingMidRequestTouchesNothing) {
  // Mid-load.
  delays["week"] = 300;
  open();
  // Replacing the whole stack drops the page while its requests are still out.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // The replies now come in with no page to receive them. A handler that still reached for the
  // page would fail here, so the test must not end before they arrive.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();

  // Mid-save.
  delays.clear();
  open();
  ASSERT_TRUE(idle());
  edit();
  saveReply.delayMs = 300;
  page->_save();
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The outcome of the save has nobody to report to, so no message may appear over the page that
  // took its place.
  EXPECT_FALSE(app->messenger()->isShowing());

  // Mid-export: the file is still made; nothing of the page is touched.
  open();
  ASSERT_TRUE(idle());
  page->_pdf();
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  testsupport::pumpUntil([this]() { return share->calls == 1; });
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(WorkReportTest, RendersNarrowAndWideInBothLooks) {
  const struct {
    bool dark;
    int width;
    const char* name;
  } looks[] = {{true, 420, "work_report_narrow_dark"},
               {false, 420, "work_report_narrow_light"},
               {true, 1280, "work_report_wide_dark"},
               {false, 1280, "work_report_wide_light"}};
  for (const auto& l : looks) {
    SCOPED_TRACE(l.name);
    // The look is set before the page is opened, so the first frame is already built in it.
    ThemeNotifier::isDarkMode.set(l.dark);
    open(l.width, 820);
    ASSERT_TRUE(idle());
    // The save button sits on the second tab, which has to be in front for its pixels to be in the
    // picture.
    page->pager()->setCurrentIndex(1);
    testsupport::settle();
    testsupport::renderToPng(app.get(), QString::fromLatin1(l.name));
    const QImage img = testsupport::rendered(app.get());
    // The save button is filled gold; the selected chip's text sits on a gold tint.
    QWidget* save = page->saveButton();
    ASSERT_TRUE(save);
    // The picture covers the whole app, so the point is mapped from the button's coordinates to
    // the app's. Eight pixels from the left edge keeps it clear of a centred caption.
    const QPoint inSave = save->mapTo(app.get(), QPoint(8, save->height() / 2));
    EXPECT_TRUE(testsupport::near(img.pixel(inSave), QColor(0xD4, 0xAF, 0x37), 8));
    // The content column is at most 920 wide, centred.
    EXPECT_LE(page->pager()->width(), WorkReportScreen::kMaxWidth);
    // The theme switch rebuilds the frame in the other look.
    ThemeNotifier::isDarkMode.set(!l.dark);
    testsupport::settle();
    // The button is asked for anew, because the rebuild may have destroyed the one held in save;
    // that pointer must not be used past the switch.
    EXPECT_TRUE(page->saveButton());
    ThemeNotifier::isDarkMode.set(l.dark);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

// This test has no fixture, so it sets the process-wide hooks and the session itself and has to
// undo them at the end, or later tests would inherit them.
TEST(WorkReportSampleTest, DemoAdminMovesAWeekSavesViewsAColleagueAndPrints) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  ASSERT_TRUE(sample.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  QTemporaryDir temp;
  ReportPdf::setTempBaseForTests(temp.path());
  auto dialog = std::make_shared<SavingDialog>();
  dialog->target = temp.filePath(QStringLiteral("saved.pdf"));
  Platform::setShareSheet(nullptr);
  Platform::setFileSelector(dialog);
  VellumoApp app;
  app.resize(900, 860);
  app.show();
  QPointer<WorkReportScreen> page = new WorkReportScreen;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  // Report and checklist finish separately, so both flags must be down. After a click this works
  // only because the flags go up within the click; raised later, the wait would end on the old
  // data.
  const auto loaded = [&]() {
    return testsupport::pumpUntil(
        [&]() { return page && !page->_loadingReport && !page->_loadingChecklist; });
  };
  ASSERT_TRUE(loaded());
  EXPECT_TRUE(page->_reportError.isEmpty());
  EXPECT_TRUE(page->_isMine);
  // No clock is fixed in this test, so the current week is read from the page and later compared,
  // not written out as a date.
  const QString thisWeek = page->_from;
  QTest::mouseClick(page->backArrow(), Qt::LeftButton);
  ASSERT_TRUE(loaded());
  EXPECT_NE(page->_from, thisWeek);
  // Last week was seeded: its stored checklist shows.
  EXPECT_TRUE(page->_saved);
  QTest::mouseClick(page->nextArrow(), Qt::LeftButton);
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->_from, thisWeek);
  // Writing into _data does not by itself mark the checklist as edited; _mark() has to follow, as
  // it would after typing.
  page->_data["extra"] = "এই সপ্তাহে লেখক সভা হয়েছে।";
  page->_mark();
  ASSERT_TRUE(testsupport::run(page->_save()).value_or(false));
  // The sub-admin's checklist, read only.
  qint64 colleague = 0;
  // The colleague is found by role, so the test does not depend on the ids the sample service
  // gives out. If none matches, the id stays 0 and the check below stops the test.
  for (const Json& p : page->_people)
    if (asText(json::at(p, "role")) == QLatin1String("sub_admin")) colleague = asInt(json::at(p, "user_id"));
  ASSERT_GT(colleague, 0);
  page->_reload(colleague);
  ASSERT_TRUE(loaded());
  EXPECT_FALSE(page->_isMine);
  EXPECT_FALSE(page->saveButton());
  page->pager()->setCurrentIndex(1);
  testsupport::settle();
  testsupport::renderToPng(&app, QStringLiteral("work_report_sample_colleague"));
  // The PDF through the save dialog.
  page->_reload(0);
  ASSERT_TRUE(loaded());
  page->_pdf();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->_pdfBusy; }));
  EXPECT_EQ(dialog->calls, 1);
  EXPECT_TRUE(QFileInfo(dialog->target).size() > 0);
  const QString shots = qEnvironmentVariable("VELLUMO_SHOTS");
  // Only when a folder is named is the PDF also drawn as PNG pages, at 70 dpi. The exit code is
  // ignored, so a machine without pdftoppm still passes.
  if (!shots.isEmpty())
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-png"), dialog->target,
                       shots + QStringLiteral("/work_report_sample_pdf")});
  // The page goes first, while the hooks and the session it may use are still in place; only then
  // are they taken back.
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  ReportPdf::setTempBaseForTests(QString());
  Platform::setFileSelector(nullptr);
  sessionToken.reset();
  sessionUser.reset();
}

}  // namespace
