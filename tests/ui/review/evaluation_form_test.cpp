// The evaluation form driven like a reviewer against the fake service: where the word count comes
// from, what an earlier summary fills in, the paid switch, the two checks, the composed note and the
// request, and the form closing with true.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "screens/review/evaluation_form_screen.h"
#include "screens/review/pricing_policy_widgets.h"
#include "support/app_page_test.h"
#include "support/render.h"

namespace {

using testsupport::u8;

// Builds the story row a form opens with: a free, counted story with no evaluation yet, overlaid
// with the keys of extra. A key in extra replaces the sample value or is added, and a null in
// extra is stored as null, so this cannot remove a key; a test that needs one missing has to erase
// it afterwards.
Json formRow(Json extra = Json::object()) {
  Json r{{"episode_id", 3101},     {"story_title", "নীল খামের চিঠি"}, {"episode_title", "পর্ব ১"},
         {"genre", "রহস্য"},        {"pricing_type", "ফ্রি"},           {"word_count", 1520},
         {"content", "এক দুই তিন"}, {"evaluation_id", nullptr}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// Opens the form as a pushed page and drives it by mouse and keyboard. The app window is created
// once per test and reused by later open() calls, so a test that opens several forms pops the
// current one before the next.
class EvaluationFormTest : public testsupport::AppPageTest {
 protected:
  // Creates the app at 700 by 1100 if the test has none yet; a test that wants another size calls
  // showInApp first and this keeps it. The earlier result is cleared before the push, so a value
  // left by a previous form cannot pass for this one's.
  EvaluationFormScreen* open(Json row, bool mandatory = false) {
    if (!app) showInApp(new Page, 700, 1100);
    result.reset();
    form = new EvaluationFormScreen(std::move(row), mandatory);
    // The coroutine is started and not awaited: it runs up to the push and stays suspended while
    // the form is open, which lets the test go on and drive the form.
    pushed(app->navigator()->push(form, Navigator::Transition::None));
    testsupport::settle();
    return form;
  }
  // Takes the task by value so that it lives in the coroutine's own frame while suspended. The
  // assignment runs once the pushed page has closed, so an empty result means the form is still
  // open.
  QCoro::Task<> pushed(QCoro::Task<QVariant> t) { result = co_await std::move(t); }
  void tap(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    testsupport::settle();
  }
  // Taps the whole number, then the half button if asked, so score(2, 6, true) ends at 6.5. The
  // input is fetched again for the second tap instead of trusting the pointer from before the
  // first. The half button is a toggle: it adds a half only to a whole score and takes it off
  // otherwise.
  void score(int criterion, int n, bool half = false) {
    auto* input = static_cast<CriterionScoreInput*>(form->criterionInput(criterion));
    ASSERT_TRUE(input);
    tap(input->scoreButton(n));
    if (half) tap(static_cast<CriterionScoreInput*>(form->criterionInput(criterion))->halfButton());
  }
  // Replaces the text by key events, as a user would: select everything, Delete, then type. It
  // fits a line edit and a plain text edit alike, and an empty text simply leaves the field
  // cleared.
  template <class E>
  void typeInto(E* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    testsupport::typeText(e, text);
    testsupport::settle();
  }
  // Gives an empty string when no message is showing, so comparing with QString() checks that
  // nothing was announced.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }

  // Turns null when the form is deleted, which lets a test tell a closed form from one still
  // sending.
  QPointer<EvaluationFormScreen> form;
  std::optional<QVariant> result;
  testsupport::Isolation iso;
};

// Opens one form per table row in the same app and compares what it starts with. The reasons are
// expected empty in all the cases, even where an earlier summary fills in the scores and the note.
TEST_F(EvaluationFormTest, WhatTheFormStartsWith) {
  struct Case {
    // Besides labelling failures, the name selects the special handling of the case without a word
    // count, so renaming that case means changing both comparisons in the loop.
    const char* name;
    Json extra;
    const char* length;
    // Expected scores in the order written quality, plot, originality, engagement, reading
    // experience; empty braces expect none. In the earlier summary the text "7.5" reads as 7.5, -1
    // and a word give no score, and a reading experience of 0 gives way to the overall quality of
    // 6.5.
    std::array<std::optional<double>, 5> scores;
    bool paid;
    const char* note;
  };
  // An evaluation id of 0 still counts as an earlier summary, while null means that scores, paid
  // flag and note in the row are ignored. With a summary its paid flag beats the story's type: a
  // paid story whose summary says 0 starts as not paid.
  const Case cases[] = {
      {"new, free", Json::object(), "1520", {}, false, ""},
      {"new, paid, counted words",
       Json{{"pricing_type", "পেইড"}, {"word_count", nullptr}},
       "3",
       {},
       true,
       ""},
      {"word count absent", Json{{"word_count", "৯"}}, "৯", {}, false, ""},
      {"earlier summary",
       Json{{"evaluation_id", 0},
            {"written_quality", "7.5"},
            {"story_plot", -1},
            {"originality", "ভালো"},
            {"reader_engagement", 8},
            {"reading_experience", 0},
            {"overall_quality", 6.5},
            {"eval_paid_content", 1},
            {"eval_reviewer_note", "আগের নোট"}},
       "1520",
       {7.5, std::nullopt, std::nullopt, 8.0, 6.5},
       true,
       "আগের নোট"},
      {"paid story, summary said not paid",
       Json{{"pricing_type", "পেইড"},
            {"evaluation_id", 9},
            {"eval_paid_content", 0},
            {"reading_experience", 5}},
       "1520",
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 5.0},
       false,
       ""},
      {"no evaluation id: nothing prefilled",
       Json{{"written_quality", 9}, {"eval_paid_content", 1}, {"eval_reviewer_note", "থাকবে না"}},
       "1520",
       {},
       false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json row = formRow(c.extra);
    // formRow cannot drop a key, so it is erased here and the value given in the table goes
    // unused. The form then counts the content itself, and its three words give "3", the same as
    // for a null count.
    if (QString::fromUtf8(c.name) == QStringLiteral("word count absent")) row.erase("word_count");
    open(row);
    if (QString::fromUtf8(c.name) == QStringLiteral("word count absent")) {
      EXPECT_EQ(form->lengthField()->text(), QStringLiteral("3"));
    } else {
      EXPECT_EQ(form->lengthField()->text(), u8(c.length));
    }
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(form->scores()[i], c.scores[i]) << i;
    EXPECT_EQ(form->paid(), c.paid);
    EXPECT_EQ(form->yesButton()->property("selected").toBool(), c.paid);
    EXPECT_EQ(form->noButton()->property("selected").toBool(), !c.paid);
    EXPECT_EQ(form->noteField()->toPlainText(), u8(c.note));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(form->reasonField(i)->toPlainText(), QString());
    app->navigator()->pop();
    testsupport::settle();
  }
}

// Scores tapped one after another far down the form: each shows at once on the same buttons, the
// tapped button keeps the focus and the form stays where the reviewer scrolled (no jump to another
// field); a theme change then keeps every score, reason and text.
TEST_F(EvaluationFormTest, ScoresAndAThemeChangeLeaveTheFormWhereTheReviewerWas) {
  // The window is made before open(), which then keeps it: 600 high instead of 1100, so that the
  // form has to scroll.
  showInApp(new Page, 700, 600);
  // Qt hands keyboard focus to widgets of the active window, so the window is activated before
  // focus is checked.
  QApplication::setActiveWindow(app.get());
  open(Json{{"episode_id", 9}, {"story_title", "নদী"}, {"content", "এক দুই তিন"}});
  auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("formScroll"));
  ASSERT_TRUE(scroll);
  typeInto(form->reasonField(1), u8("প্লট টানটান"));
  for (int criterion = 0; criterion < 5; ++criterion) {
    SCOPED_TRACE(criterion);
    auto* input = static_cast<CriterionScoreInput*>(form->criterionInput(criterion));
    ASSERT_TRUE(input);
    // The button is brought into view first, and the position is noted only after that. A change
    // seen after the tap is therefore the form's own doing and not this scroll.
    scroll->ensureWidgetVisible(input->scoreButton(7));
    testsupport::settle();
    const int at = scroll->verticalScrollBar()->value();
    // A guarded pointer: had the tap replaced the button, it would be null and the assertion below
    // would fail instead of reading a deleted widget.
    QPointer<QPushButton> button = input->scoreButton(7);
    tap(button);
    testsupport::settleAndReap();
    EXPECT_EQ(form->criterionInput(criterion), input);  // the same input, its score shown
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->property("selected").toBool());
    EXPECT_EQ(input->scoreLabel()->text(), u8("৭/১০"));
    EXPECT_EQ(app->focusWidget(), button.data());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), at);
  }
  typeInto(form->noteField(), u8("ভালো লেখা"));
  const int at = scroll->verticalScrollBar()->value();

  ThemeNotifier::isDarkMode.set(false);
  testsupport::settleAndReap();

  for (int i = 0; i < 5; ++i) EXPECT_EQ(form->scores()[size_t(i)], 7.0) << i;
  EXPECT_EQ(form->reasonField(1)->toPlainText(), u8("প্লট টানটান"));
  EXPECT_EQ(form->noteField()->toPlainText(), u8("ভালো লেখা"));
  EXPECT_EQ(app->focusWidget(), form->noteField());
  // The scroll area is looked up again, so the comparison also holds if the theme change built a
  // new one; its position must equal the one noted before the change.
  auto* after = form->findChild<QScrollArea*>(QStringLiteral("formScroll"));
  ASSERT_TRUE(after);
  EXPECT_EQ(after->verticalScrollBar()->value(), at);
  EXPECT_EQ(static_cast<CriterionScoreInput*>(form->criterionInput(2))->scoreLabel()->text(), u8("৭/১০"));
  ThemeNotifier::isDarkMode.set(true);
}

// Walks one form from the refusals to the accepted request. The missing score is reported before
// an empty note, and neither reaches the service.
TEST_F(EvaluationFormTest, ChecksThenTheComposedNoteAndTheRequest) {
  // The replies are used in order: the first submit is refused, the second accepted.
  fake.on(QStringLiteral("workflow_action.php"),
          QList<FakeResponse>{testsupport::jsonReply(Json{{"success", false}, {"message", "আবার চেষ্টা করুন"}}),
                              testsupport::jsonReply(Json{{"success", true}, {"message", "পাঠানো হয়েছে"}})});
  open(formRow(), true);
  EXPECT_TRUE(form->bannerLabel()->text().startsWith(u8(
      "⚠️ এটা পেইড গল্পের প্রথমবারের সামারি")));
  // Four scores and a proper note leave the fifth score as the one thing missing, so the message
  // can only come from that check.
  for (int i = 0; i < 4; ++i) score(i, 7);
  typeInto(form->noteField(), u8("  প্লট ভালো  "));
  tap(form->submitButton());
  EXPECT_EQ(snack(), u8("পাঁচটি মানদণ্ডের সবগুলোতে নম্বর বেছে নিন"));
  EXPECT_EQ(app->messenger()->currentDuration(), 4000);
  score(4, 9);
  // A note of nothing but spaces counts as empty.
  typeInto(form->noteField(), u8("   "));
  tap(form->submitButton());
  EXPECT_EQ(snack(), u8("Reviewer Note লিখুন"));
  EXPECT_EQ(fake.count(QStringLiteral("workflow_action.php")), 0);
  // Reasons for the plot (8) and originality (6.5) only.
  score(1, 8);
  score(2, 6, true);
  typeInto(form->reasonField(1), u8(" টানটান "));
  typeInto(form->reasonField(2), u8("নতুন ধাঁচ"));
  typeInto(form->noteField(), u8("  প্লট ভালো  "));
  typeInto(form->lengthField(), u8("বারোশো"));
  tap(form->yesButton());
  // Criteria with a reason come first, one per line with name, score in Bengali digits and trimmed
  // reason; the others are left out. A blank line and the trimmed note follow. A whole 8.0 reads
  // as ৮ and 6.5 as ৬.৫.
  EXPECT_EQ(form->composedNote(),
            u8("Story/Plot/Subject Quality ৮: টানটান\nOriginality ৬.৫: নতুন ধাঁচ\n\nপ্লট ভালো"));
  for (int attempt = 0; attempt < 2; ++attempt) {
    tap(form->submitButton());
    // The accepted submit closes the form, which may already be deleted here, so the null test has
    // to come before the call.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !form || !form->isSubmitting(); }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    // After the refusal the form stays open with its button enabled and no result, so the second
    // round can submit the same input again.
    if (attempt == 0) {
      EXPECT_EQ(snack(), u8("আবার চেষ্টা করুন"));
      EXPECT_FALSE(result);
      EXPECT_TRUE(form->submitButton()->isEnabled());
    }
  }
  const Json body = fake.requestsTo(QStringLiteral("workflow_action.php")).last().jsonBody();
  // Comparing the whole body also catches a missing or additional key. The length typed as a word
  // is sent as 0.
  EXPECT_EQ(body,
            (Json{{"token", "tok"},
                  {"action", "send_to_cm"},
                  {"episode_id", 3101},
                  {"written_quality", 7.0},
                  {"story_plot", 8.0},
                  {"originality", 6.5},
                  {"reader_engagement", 7.0},
                  {"reading_experience", 9.0},
                  {"length_words", 0},
                  {"paid_content", true},
                  {"reviewer_note", json::str(u8("Story/Plot/Subject Quality ৮: টানটান\nOriginality ৬.৫: নতুন "
                                                 "ধাঁচ\n\nপ্লট ভালো"))}}));
  // JSON equality treats 7 and 7.0 as the same number, so the comparison above cannot show that
  // scores travel as floating point; this line does.
  EXPECT_TRUE(json::at(body, "written_quality").is_number_float());
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->toBool());
  EXPECT_EQ(snack(), u8("পাঠানো হয়েছে"));
}

TEST_F(EvaluationFormTest, WithoutReasonsTheNoteAlone) {
  // The earlier summary supplies the five scores, so the test needs to type only the note. Without
  // reasons the composed text has no leading blank line.
  open(formRow({{"evaluation_id", 4},
                {"written_quality", 6},
                {"story_plot", 6},
                {"originality", 6},
                {"reader_engagement", 6},
                {"reading_experience", 6}}));
  EXPECT_TRUE(
      form->bannerLabel()->text().startsWith(u8("ℹ️ এই সামারি ঐচ্ছিক")));
  typeInto(form->noteField(), u8(" ঠিক আছে "));
  EXPECT_EQ(form->composedNote(), u8("ঠিক আছে"));
}

// Bengali digits turn into ASCII in the field itself, also when mixed: "12০৭" becomes "1207" and
// is sent as 1207. A text such as "12.5" stays visible as typed but is sent as 0, like an empty
// field.
TEST_F(EvaluationFormTest, TheLengthTakesBengaliDigitsAndOnlyAWholeNumber) {
  // The refusal keeps the form open after sending, so the pop at the end of each round has that
  // form to close.
  fake.on(QStringLiteral("workflow_action.php"), testsupport::jsonReply(Json{{"success", false}}));
  const struct {
    const char* typed;
    const char* shown;
    qint64 sent;
  } cases[] = {{"১২০০", "1200", 1200}, {"12০৭", "1207", 1207}, {"12.5", "12.5", 0}, {"", "", 0}};
  // The fake counts requests over the whole test, so the expected number grows by one per round.
  int sends = 0;
  for (const auto& c : cases) {
    open(formRow({{"evaluation_id", 4},
                  {"written_quality", 6},
                  {"story_plot", 6},
                  {"originality", 6},
                  {"reader_engagement", 6},
                  {"reading_experience", 6},
                  {"eval_reviewer_note", "নোট"}}));
    typeInto(form->lengthField(), u8(c.typed));
    EXPECT_EQ(form->lengthField()->text(), u8(c.shown)) << c.typed;
    tap(form->submitButton());
    ++sends;
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return fake.count(QStringLiteral("workflow_action.php")) == sends; }));
    ASSERT_TRUE(testsupport::waitForReplies());
    const Json body = fake.requestsTo(QStringLiteral("workflow_action.php")).last().jsonBody();
    EXPECT_EQ(json::at(body, "length_words"), Json(c.sent)) << c.typed;
    app->navigator()->pop();
    testsupport::settle();
  }
}

// The reply is delayed by 400 ms and the form is popped once the request has arrived but before
// the answer. The late success must neither show its message nor deliver a result.
TEST_F(EvaluationFormTest, ClosedWhileSendingTouchesNothing) {
  fake.on(QStringLiteral("workflow_action.php"),
          testsupport::jsonReply(Json{{"success", true}, {"message", "হয়েছে"}}, 400));
  open(formRow({{"evaluation_id", 4},
                {"written_quality", 6},
                {"story_plot", 6},
                {"originality", 6},
                {"reader_engagement", 6},
                {"reading_experience", 6},
                {"eval_reviewer_note", "নোট"}}));
  tap(form->submitButton());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return fake.count(QStringLiteral("workflow_action.php")) == 1; }));
  app->navigator()->pop();
  testsupport::settle();
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(snack(), QString());
  // Closing by a plain pop may leave the result empty or holding an invalid value; both mean that
  // no success was reported.
  EXPECT_FALSE(result && result->isValid());
}

TEST_F(EvaluationFormTest, RendersInBothLooks) {
  for (const bool dark : {true, false})
    for (const int width : {420, 1100}) {
      ThemeNotifier::isDarkMode.set(dark);
      // The old window is dropped so that a new one is built at this width after the theme was
      // set; open() then reuses it.
      app.reset();
      showInApp(new Page, width, 1400);
      open(formRow({{"evaluation_id", 4},
                    {"written_quality", 7},
                    {"story_plot", 8.5},
                    {"originality", 6},
                    {"reader_engagement", 7},
                    {"reading_experience", 9},
                    {"eval_paid_content", 1}}));
      const QString name = QStringLiteral("evaluation_form_%1_%2").arg(width).arg(dark ? "dark" : "light");
      EXPECT_FALSE(testsupport::renderToPng(app.get(), name).isEmpty());
      form->findChild<QScrollArea*>(QStringLiteral("formScroll"))->ensureWidgetVisible(form->yesButton());
      testsupport::settle();
      const QImage shot = app->grab().toImage();
      QWidget* yes = form->yesButton();
      // The sample lies 4 pixels below the top edge, clear of the text in the middle. The grabbed
      // image is in device pixels, hence the scaling by its pixel ratio below. The row says paid,
      // so the yes button is the selected one and its fill must differ from the other's.
      const QPoint in = yes->mapTo(app.get(), QPoint(yes->width() / 2, 4));
      const QPoint out = form->noButton()->mapTo(app.get(), QPoint(form->noButton()->width() / 2, 4));
      EXPECT_NE(shot.pixelColor(in * shot.devicePixelRatio()),
                shot.pixelColor(out * shot.devicePixelRatio()));
    }
}

}  // namespace
