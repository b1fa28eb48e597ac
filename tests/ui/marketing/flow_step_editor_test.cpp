// The step editor of an automation driven like a staff member against the fake service: the day's
// bounds, the schedule form, what save, preview and test send and how their answers show, the
// results card, the leave guard, closing mid-save and the looks at two widths.
#include <QLineEdit>
#include <gtest/gtest.h>

#include "mail_editor_fixture.h"
#include "screens/marketing/flow_step_editor_screen.h"
#include "screens/marketing/mail_draft.h"
#include "support/pixels.h"
#include "support/render.h"
#include "widgets/push_console/comm_preview.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_params.h"

namespace {

using mailtest::tap;
using testsupport::u8;

// Builds one step as the service lists it. The key is taken as Json because steps come keyed by
// number (1, 2) or by text ("greet", "2"), and both must reach the request as text.
Json stepOf(Json key, Json days, Json extra = Json::object()) {
  Json s = {
      {"key", key},
      {"label", "প্রথম পর্বের তাগাদা"},
      {"days", days},
      {"on", true},
      {"smart", false},
      {"email",
       {{"subject", "নতুন গল্প"}, {"heading", "একটা পর্ব পড়ুন"}, {"body", "শুরুটা ছোট করুন।"}, {"button", "পড়ুন"}}}};
  // Extra fields are laid over the base key by key, not merged in depth: an extra "email" would
  // replace the whole mail map, not just one of its texts.
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

// The answer the editor is opened with. Type "journey" gives a step its day and smart-time rows,
// while "schedule" leaves just the switch.
Json detailOf(Json steps, const char* type = "journey") {
  return Json{{"flow",
               {{"kind", "welcome"},
                {"type", type},
                {"label", "স্বাগতম"},
                {"emoji", "👋"},
                {"trigger", "নতুন অ্যাকাউন্ট"}}},
              {"steps", steps},
              {"vars", Json::array({Json{{"key", "name"}, {"label", "পাঠকের নাম"}, {"example", "রুমানা"}}})},
              {"me_email", "cm@vellumo.test"}};
}

class FlowStepEditorTest : public mailtest::EditorTest {
 protected:
  // Opens step number index, counted from 0, of detail. It does not close a page opened earlier in
  // the same test; page simply points at the newest one.
  FlowStepEditorScreen* open(const Json& detail, int index, Json rules = Json{{"max_per_week", 3}},
                             int width = 900) {
    page = push(new FlowStepEditorScreen(detail, index, rules), width);
    return page;
  }
  // Becomes null by itself when the page is destroyed, which is how ClosingMidSaveTouchesNothing
  // can tell that the editor is really gone.
  QPointer<FlowStepEditorScreen> page;
};

// The lower bound is the day of the step before, or 0 for the first step; the upper bound is the
// day of the step after, or 60 for the last. Equal days are allowed, so in {3, 3, 3} the middle
// step has the range 3 to 3 and both buttons are dead.
TEST_F(FlowStepEditorTest, TheDayIsBoundByTheNeighboursDays) {
  const struct {
    std::vector<int> days;
    int index;
    qint64 min, max;
    // Whether each button should be active. In {0, 10} the first step already stands on its
    // minimum 0, so "−" is dead. In {8, 1} its day 8 lies above the maximum 1, so "+" is dead and
    // "−" leads back.
    bool minus, plus;
  } cases[] = {
      {{2, 5, 9}, 0, 0, 5, true, true}, {{2, 5, 9}, 1, 2, 9, true, true},   {{2, 5, 9}, 2, 5, 60, true, true},
      {{4}, 0, 0, 60, true, true},      {{3, 3, 3}, 1, 3, 3, false, false}, {{0, 10}, 0, 0, 10, false, true},
      {{5, 70}, 1, 5, 60, true, false},  // loaded outside: only the way back
      {{8, 1}, 0, 0, 1, true, false},
  };
  for (const auto& c : cases) {
    Json steps = Json::array();
    // Keys count from 1 while index counts from 0, so index 1 opens the step with key 2.
    for (size_t i = 0; i < c.days.size(); ++i) steps.push_back(stepOf(int(i + 1), c.days[i]));
    SCOPED_TRACE(steps.dump());
    open(detailOf(steps), c.index);
    EXPECT_EQ(page->minDays(), c.min);
    EXPECT_EQ(page->maxDays(), c.max);
    ASSERT_TRUE(page->daysRow());
    EXPECT_EQ(page->daysRow()->minusButton()->isActive(), c.minus);
    EXPECT_EQ(page->daysRow()->plusButton()->isActive(), c.plus);
    // A day outside the bounds is shown as it was loaded; opening the page does not pull it into
    // the range.
    EXPECT_EQ(page->days(), c.days[size_t(c.index)]);
  }
  // A loaded 70 on the last step: the first press of "−" gives 60, and the step is changed.
  open(detailOf(Json::array({stepOf(1, 5), stepOf(2, 70)})), 1);
  // Loading 70 outside the range 5 to 60 does not count as a change, so the step stays unchanged
  // until a button is pressed.
  EXPECT_FALSE(page->settingsChanged());
  // One press from 70 lands on 60, not 69, because the new value is held within the bounds. At 60
  // the maximum is reached and "+" stays dead.
  tap(page->daysRow()->minusButton());
  testsupport::settle();
  EXPECT_EQ(page->days(), 60);
  EXPECT_TRUE(page->settingsChanged());
  EXPECT_FALSE(page->daysRow()->plusButton()->isActive());
  EXPECT_EQ(page->daysRow()->stepNumber()->text(), u8("৬০ দিন"));
  // The second step's help names the rule of the order.
  bool ruled = false;
  // The help is looked for by its text among the labels of the row, so its place in the row does
  // not matter.
  for (PuLabel* l : page->daysRow()->findChildren<PuLabel*>())
    ruled |= l->text() == u8("শুরু = নতুন অ্যাকাউন্ট · আগের ধাপের পরে হতে হবে");
  EXPECT_TRUE(ruled);
}

// The detail holds three steps, but the body carries just the opened one, under "2": the number 2
// has become the text of a JSON key.
TEST_F(FlowStepEditorTest, SaveSendsOnlyThisStepKeyedByItsKeyText) {
  serve(Json{{"success", true}, {"message", "সংরক্ষণ হয়েছে।"}});
  open(detailOf(Json::array({stepOf(1, 1), stepOf(2, 3, {{"subject_b", "খ"}, {"smart", 1}}), stepOf(3, 7)}),
                "journey"),
       1);
  EXPECT_FALSE(page->smart());  // 1 is not true
  // Two fields with outer spaces, treated differently on purpose of the check: subject B is
  // trimmed in the body, while the postscript is sent with its spaces.
  page->draft()->subjectB()->setText(QStringLiteral("  বিষয় খ  "));
  page->draft()->controller(QStringLiteral("ps"))->setText(QStringLiteral(" পুনশ্চ "));
  press(page, "barSave");
  // The whole body is compared byte by byte, so the order of the fields counts too. The loaded
  // "on" goes out as "enabled", and preheader and badge, which the loaded mail lacks, go out as
  // empty strings.
  EXPECT_EQ(
      lastBody(),
      QByteArray(
          R"({"token":"tok","action":"flow_save","kind":"welcome","steps":{"2":{"days":3,"enabled":true,"smart":false,"subject_b":"বিষয় খ","email":{"subject":"নতুন গল্প","preheader":"","badge":"","heading":"একটা পর্ব পড়ুন","body":"শুরুটা ছোট করুন।","button":"পড়ুন","ps":" পুনশ্চ "}}}})"));
  // A successful save closes the editor with the value true, whereas leaving without a save gives
  // an invalid value.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  EXPECT_EQ(result->value->toBool(), true);
  EXPECT_EQ(snack(), u8("সংরক্ষণ হয়েছে।"));
  EXPECT_EQ(snackMs(), 4000);
}

// A schedule step has no rows for its day and smart time, yet both must go back as loaded (4 and
// true), or a save that just flips the switch would change them.
TEST_F(FlowStepEditorTest, AScheduleStepHasOnlyItsSwitchAndStillSendsItsDayAndSmartTime) {
  serve(Json{{"success", true}});
  open(detailOf(Json::array({stepOf("greet", 4, {{"smart", true}, {"cond_label", "আগে কিনেছেন"}})}),
                "schedule"),
       0);
  EXPECT_TRUE(page->isSchedule());
  EXPECT_TRUE(page->onRow());
  EXPECT_FALSE(page->daysRow());
  EXPECT_FALSE(page->smartRow());
  // The note is built from cond_label, which is set here; a step without that field has no such
  // note.
  auto* note = page->findChild<PuNote*>(QStringLiteral("condNote"));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text(), u8("শর্ত: আগে কিনেছেন — না মিললে এই ধাপ বাদ পড়ে।"));
  // The step is loaded as on, so one tap turns it off and the body must say "enabled":false.
  tap(page->onRow()->switchWidget());
  testsupport::settle();
  EXPECT_FALSE(page->on());
  press(page, "barSave");
  EXPECT_TRUE(lastBody().contains(R"("greet":{"days":4,"enabled":false,"smart":true,"subject_b":"")"));
}

TEST_F(FlowStepEditorTest, AnIncompleteDraftIsNotSavedAndARefusalKeepsTheEditor) {
  // The refusal is set up before the first press, but that press is stopped by the editor's own
  // check and sends nothing.
  serve(Json{{"success", false}, {"message", "সংরক্ষণ হয়নি"}});
  Json empty = stepOf(1, 1);
  // A body of two spaces counts as empty. The button text is missing as well, but it is not one of
  // the three required fields, so filling in the body is enough for the second save to go out.
  empty["email"] = Json{{"subject", "বিষয়"}, {"heading", "শিরোনাম"}, {"body", "  "}};
  open(detailOf(Json::array({empty})), 0);
  tap(page->findChild<PuButton*>(QStringLiteral("barSave")));
  testsupport::settle();
  EXPECT_EQ(snack(), u8("বিষয়, শিরোনাম ও মূল লেখা — তিনটাই লাগবে"));
  EXPECT_EQ(posts(), 0);
  // Clears the first message, so that the text read further down comes from the refused save.
  app->messenger()->hideCurrent();
  page->draft()->controller(QStringLiteral("body"))->setText(QStringLiteral("লেখা"));
  press(page, "barSave");
  EXPECT_EQ(posts(), 1);
  EXPECT_EQ(snack(), u8("সংরক্ষণ হয়নি"));
  // After a refusal the editor stays on top, still dirty and no longer busy, so the text is kept
  // and the save can be tried again.
  EXPECT_FALSE(result->done);
  EXPECT_EQ(app->navigator()->top(), page.data());
  EXPECT_TRUE(page->draft()->dirty());
  EXPECT_FALSE(page->isBusy());
}

TEST_F(FlowStepEditorTest, PreviewAndTestSendTheLiveRulesAndShowTheirAnswers) {
  // The third argument is the flow's rules; both the preview and the test mail send them as
  // "params".
  open(detailOf(Json::array({stepOf(1, 1), stepOf("2", 3, {{"subject_b", "খ"}})})), 1, Json{{"wait", 5}});
  // The choice between A and B is there because this step was loaded with a non-empty subject B.
  ASSERT_TRUE(page->variantChoice());
  page->setVariant(QStringLiteral("B"));
  serve(Json{{"success", true}, {"fields", {{"subject", "রুমানা, নতুন গল্প"}, {"heading", "একটা পর্ব পড়ুন"}}}});
  press(page, "previewButton");
  // The preview sends the mail as it stands in the editor, without a save first, and names the
  // step by its key text. It has no "to", which only the test mail adds.
  EXPECT_EQ(
      lastBody(),
      QByteArray(
          R"({"token":"tok","action":"flow_preview","kind":"welcome","step":"2","email":{"subject":"নতুন গল্প","preheader":"","badge":"","heading":"একটা পর্ব পড়ুন","body":"শুরুটা ছোট করুন।","button":"পড়ুন","ps":""},"params":{"wait":5},"variant":"B","subject_b":"খ"})"));
  ASSERT_TRUE(page->previewFields());
  auto* mail = page->findChild<CommEmailPreview*>();
  ASSERT_TRUE(mail);
  // Subject B emptied: the choice goes, the variant stays and is still sent.
  page->draft()->subjectB()->setText(QStringLiteral("  "));
  testsupport::settle();
  EXPECT_FALSE(page->variantChoice());
  // The spaces around the address are cut before it is sent, as the "to" in the expected body
  // shows.
  page->testAddress()->setText(QStringLiteral("  me@vellumo.test "));
  // The answer says success false and still carries a message. The test button shows that message
  // either way, and for 7000 ms instead of the usual 4000.
  serve(Json{{"success", false}, {"message", "পরীক্ষার ইমেইল পাঠানো হয়েছে: me@vellumo.test"}});
  press(page, "testButton");
  // Just the end of the body is compared: "to" stands between params and variant, the variant is
  // still B, and the subject B of two spaces is sent as an empty string.
  EXPECT_TRUE(
      lastBody().endsWith(R"("params":{"wait":5},"to":"me@vellumo.test","variant":"B","subject_b":""})"))
      << lastBody().toStdString();
  EXPECT_EQ(snack(), u8("পরীক্ষার ইমেইল পাঠানো হয়েছে: me@vellumo.test"));
  EXPECT_EQ(snackMs(), 7000);
  // A preview answer without a map shows an empty mail; a refused one keeps the last and tells why.
  app->messenger()->hideCurrent();
  // Here fields is a string instead of a map, which must be read as an empty map and not break the
  // preview.
  serve(Json{{"success", true}, {"fields", "x"}});
  press(page, "barPreview");
  EXPECT_EQ(*page->previewFields(), Json::object());
  serve(Json{{"success", false}, {"message", "প্রিভিউ হয়নি"}});
  press(page, "barPreview");
  EXPECT_EQ(snack(), u8("প্রিভিউ হয়নি"));
  EXPECT_EQ(snackMs(), 4000);
  EXPECT_EQ(*page->previewFields(), Json::object());
}

TEST_F(FlowStepEditorTest, TheResultsCardShowsBothSubjectsAndTheWinner) {
  const struct {
    Json stats;
    const char* line;
  } lines[] = {
      {Json{{"A", {{"sent", 470}, {"open_rate", 33.9}}}, {"B", {{"sent", 1470}, {"open_rate", 7.5}}}},
       "A: ৪৭০ পাঠানো · ৩৪% খোলা    B: ১,৪৭০ পাঠানো · ৭.৫% খোলা"},
      {Json{{"A", {{"sent", 46}, {"open_rate", 39.1}}}}, "A: ৪৬ পাঠানো · ৩৯% খোলা    B: ০ পাঠানো · — খোলা"},
      {Json{{"B", {{"sent", "12"}}}}, "A: ০ পাঠানো · — খোলা    B: ১২ পাঠানো · — খোলা"},
      {Json{{"sent", 5}}, ""},
  };
  for (const auto& l : lines) EXPECT_EQ(FlowStepEditorScreen::abLine(l.stats), u8(l.line)) << l.stats.dump();
  // The waiting count comes as text here and must still show as a number in its tile.
  open(detailOf(Json::array({stepOf(
           1, 1,
           {{"stats", {{"sent", 940}, {"open_rate", 38.4}, {"click_rate", 12.6}, {"A", {{"sent", 470}}}}},
            {"waiting", "58"},
            {"ab_winner", {{"winner", "B"}}}})})),
       0);
  // Reads the figure of a tile found by its object name. A missing tile or label gives an empty
  // string, so the comparison fails with a readable text instead of a null pointer.
  auto value = [&](const char* tile) {
    auto* t = page->findChild<QWidget*>(QString::fromLatin1(tile));
    auto* v = t ? t->findChild<PuLabel*>(QStringLiteral("statValue")) : nullptr;
    return v ? v->text() : QString();
  };
  EXPECT_EQ(value("statSent"), u8("৯৪০"));
  // Whole percents here: 38.4 is rounded down to 38, 12.6 up to 13.
  EXPECT_EQ(value("statOpen"), u8("৩৮%"));
  EXPECT_EQ(value("statClick"), u8("১৩%"));
  EXPECT_EQ(value("statWaiting"), u8("৫৮"));
  auto* badge = page->findChild<PuBadge*>(QStringLiteral("winnerBadge"));
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->text(), u8("জয়ী: B — এখন সবাই এটাই পাচ্ছেন"));
  // A step with no stats, winner or condition must build none of the three parts, rather than show
  // them empty.
  open(detailOf(Json::array({stepOf(1, 1)})), 0);
  EXPECT_FALSE(page->findChild<PuBadge*>(QStringLiteral("winnerBadge")));
  EXPECT_FALSE(page->findChild<PuLabel*>(QStringLiteral("abLine")));
  EXPECT_FALSE(page->findChild<PuNote*>(QStringLiteral("condNote")));
}

TEST_F(FlowStepEditorTest, LeavingWithChangesAsksFirst) {
  open(detailOf(Json::array({stepOf(1, 1)})), 0);
  // Untouched: back leaves at once, with no result.
  (void)app->navigator()->maybePop();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  // Leaving without a save hands back an invalid QVariant, which the opener can tell from the true
  // of a save.
  EXPECT_FALSE(result->value->isValid());
  open(detailOf(Json::array({stepOf(1, 1)})), 0);
  page->draft()->controller(QStringLiteral("heading"))->setSelection(0, 0);  // a caret move is a change
  (void)app->navigator()->maybePop();
  testsupport::settle();
  ASSERT_EQ(app->overlays()->count(), 1);
  QWidget* dialog = app->overlays()->topContent();
  EXPECT_EQ(dialog->findChild<PuLabel*>(QStringLiteral("dialogTitle"))->text(),
            u8("সংরক্ষণ না করে বের হবেন?"));
  EXPECT_EQ(dialog->findChild<PuLabel*>(QStringLiteral("dialogBody"))->text(),
            u8("বদলানো লেখা হারিয়ে যাবে।"));
  auto* leave = dialog->findChild<PuButton*>(QStringLiteral("confirmButton"));
  EXPECT_EQ(leave->label(), u8("বের হই"));
  EXPECT_EQ(leave->variant(), PuButton::Variant::danger);
  // Cancelling closes just the dialog: the editor is still on top, and the next attempt to leave
  // has to ask again.
  tap(dialog->findChild<PuButton*>(QStringLiteral("cancelButton")));
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top(), page.data());
  (void)app->navigator()->maybePop();
  testsupport::settle();
  // The dialog is fetched afresh, because this is the second question and the earlier dialog
  // pointer belongs to the first.
  tap(app->overlays()->topContent()->findChild<PuButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
}

// The answer is held back for 300 ms so that the page is destroyed while its save is still under
// way. The late answer must then neither reach the dead page nor show its message.
TEST_F(FlowStepEditorTest, ClosingMidSaveTouchesNothing) {
  serve(Json{{"success", true}, {"message", "সংরক্ষণ হয়েছে।"}}, 300);
  open(detailOf(Json::array({stepOf(1, 1)})), 0);
  tap(page->findChild<PuButton*>(QStringLiteral("barSave")));
  // The page may be closed only after the request has gone out; otherwise there would be no answer
  // on its way to test.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 1; }));
  EXPECT_TRUE(page->isBusy());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // Waits for the late answer to arrive before looking for a message, or the last check would pass
  // too early.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(FlowStepEditorTest, RendersInOneAndTwoColumnsDarkAndLight) {
  // The middle step is opened with its optional parts filled in: subject B, condition, winner,
  // waiting count and figures of both variants. Its days lie between those of two neighbours.
  const Json steps = Json::array({stepOf(1, 1),
                                  stepOf(2, 3,
                                         {{"subject_b", "{name}, গল্পটা অপেক্ষা করছে"},
                                          {"cond_label", "এখনো কোনো পর্ব পড়েননি"},
                                          {"ab_winner", {{"winner", "B"}}},
                                          {"waiting", 58},
                                          {"stats",
                                           {{"sent", 940},
                                            {"open_rate", 38.4},
                                            {"click_rate", 6.2},
                                            {"A", {{"sent", 470}, {"open_rate", 33.9}}},
                                            {"B", {{"sent", 470}, {"open_rate", 42.8}}}}}}),
                                  stepOf(3, 7)});
  for (int width : {900, 1200})
    for (bool dark : {true, false}) {
      // The theme is set before the page is opened, so the page is built in the colours it is
      // checked against.
      ThemeNotifier::isDarkMode.set(dark);
      open(detailOf(steps), 1, Json::object(), width);
      testsupport::settle();
      // Two columns begin at 1200: of the two widths tried, 900 gives one column and 1200 gives
      // two.
      EXPECT_EQ(page->isTwoColumns(), width >= 1200) << width;
      testsupport::renderToPng(
          app.get(), QStringLiteral("flow_step_editor_%1_%2").arg(width).arg(dark ? "dark" : "light"));
      // The bottom bar's primary button is filled with the accent.
      auto* save = page->findChild<PuButton*>(QStringLiteral("barSave"));
      ASSERT_TRUE(save);
      const QImage shot = app->grab().toImage();
      // The point lies 6 pixels in from the left edge at half height, to hit the fill beside the
      // label. It is mapped to the app's coordinates because the picture is of the whole app.
      const QPoint inside = save->mapTo(app.get(), QPoint(6, save->height() / 2));
      EXPECT_TRUE(testsupport::near(shot.pixel(inside), Pu(dark).accent(), 30));
      // Empties the navigator before the next round, so that the next picture and lookup meet just
      // the new page.
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settleAndReap();
    }
}

}  // namespace
