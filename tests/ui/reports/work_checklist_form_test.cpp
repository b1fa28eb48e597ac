// The checklist tab of the work report page filled in like an admin: typing that recomputes the
// lines beside it while the field keeps its cursor, the yes / no control, the status line, whose
// checklist is shown, the review date, sections that stay closed, a colleague's read-only form,
// the sections' labels and computed lines, rows added and removed; renders; and a checklist filled
// in the form, saved to the sample service and read back unchanged.
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

#include "core/ui/paint.h"
#include "screens/reports/work_checklist_form.h"
#include "screens/reports/work_checklist_labels.h"
#include "screens/reports/work_checklist_widgets.h"
#include "widgets/colour_label.h"
#include "work_report_fixture.h"

namespace {

// Drives the checklist tab with real clicks and keys, then compares what the widgets show with the
// JSON held in page->_data. The lookups go by section title, row title or field path and search
// again on each call, because a reload clears the form out of the tab and pointers taken before it
// no longer count. A test calls openForm() first; the other helpers need the loaded page, and rows
// inside a section need openSection() before they are visible.
class WorkChecklistFormTest : public WorkReportTest {
 protected:
  // The page on its checklist tab, loaded.
  void openForm(int width = 720, int height = 860) {
    // An ASSERT that fails in a helper returns from the helper alone; the calling test carries on
    // with its next line.
    open(width, height);
    ASSERT_TRUE(idle());
    // Page 1 of the pager is the checklist; the tab is changed only once both loads are idle, so
    // the form is there to be laid out.
    page->pager()->setCurrentIndex(1);
    testsupport::settle();
  }
  // Tests pass 9 to see the colleague's checklist and leave the default for the user's own. What
  // the service will answer (stored, now, reportFails) has to be set before the call.
  void reload(qint64 userId = 0) {
    page->_reload(userId);
    ASSERT_TRUE(idle());
  }
  ChecklistSection* sec(const QString& title) const { return page->form()->section(title); }
  void openSection(const QString& title) {
    ChecklistSection* s = sec(title);
    ASSERT_TRUE(s) << title.toStdString();
    // A header click toggles, so an already open section must not be clicked or it would close.
    if (!s->isOpen()) click(s->header());
    // Asks for the section again instead of using s, so the check is about the section the form
    // holds after the click.
    ASSERT_TRUE(sec(title)->isOpen());
  }
  // Field names are paths into the checklist: "s3.3.t" edits _data["s3"][3]["t"], and "s8.q.0"
  // edits _data["s8"]["q"][0]. Row numbers start at 0.
  _Txt* f(const QString& name) const { return page->form()->field(name); }
  // Types at the field's caret, as keys.
  void type(_Txt* field, const QString& text) {
    ASSERT_TRUE(field);
    testsupport::typeText(field->editor(), text);
    testsupport::settle();
  }
  // The row card holding a widget.
  static QWidget* rowOf(QWidget* w) {
    while (w && w->objectName() != QLatin1String("rowCard")) w = w->parentWidget();
    // The climb starts at the widget itself and ends in null when no ancestor is a row card.
    return w;
  }
  // A row card of a section by its title.
  QWidget* row(const QString& sectionTitle, const QString& rowTitle) const {
    // Gives null both for an unknown section and for a title no row carries, so tests also use it
    // to show that a row is gone. The title must match in full, including the period's words and
    // the Bengali row number.
    ChecklistSection* s = sec(sectionTitle);
    if (!s) return nullptr;
    for (QLabel* t : s->findChildren<QLabel*>(QStringLiteral("rowTitle")))
      if (t->text() == rowTitle) return rowOf(t);
    return nullptr;
  }
  // The visible texts of the labels of a name inside a widget.
  static QStringList texts(QWidget* in, const char* name) {
    QStringList out;
    // A null widget yields an empty list, the same answer as a row without such labels; tests that
    // expect an empty list look the row up separately where the difference matters.
    if (!in) return out;
    // isHidden() tells only about the widget's own state, not its ancestors', so the direct parent
    // is asked as well. Containers further up are not looked at, which is why totals over a
    // section test isVisible() on the line instead.
    for (QLabel* l : in->findChildren<QLabel*>(QString::fromLatin1(name)))
      if (!l->isHidden() && l->parentWidget() && !l->parentWidget()->isHidden()) out << l->text();
    return out;
  }
  // Takes the first match whether hidden or not, and null when there is none; callers confirm
  // through texts() that the line is shown before they read its style.
  static QLabel* label(QWidget* in, const char* name) {
    const auto all = in ? in->findChildren<QLabel*>(QString::fromLatin1(name)) : QList<QLabel*>();
    return all.isEmpty() ? nullptr : all.first();
  }
  QString pill() const {
    QLabel* l = page->checklistContent()->findChild<QLabel*>(QStringLiteral("statusPill"));
    return l ? l->text() : QStringLiteral("<none>");
  }
  QStringList listPeople() {
    // The list is left open on return, so the caller must either pick a person from it or dismiss
    // it.
    click(page->form()->personSelector());
    QStringList out;
    QWidget* top = app->overlays()->topContent();
    if (!top) return out;
    // Entries are named person0, person1 and so on without gaps; the first number with no button
    // ends the loop.
    for (int i = 0;; ++i) {
      auto* b = top->findChild<QPushButton*>(QStringLiteral("person%1").arg(i));
      if (!b) break;
      out << b->toolTip();
    }
    return out;
  }
  // Looks only in the topmost overlay, so a button with the same text on the page beneath cannot
  // be taken by mistake.
  QPushButton* overlayButton(const QString& text) const {
    QWidget* top = app->overlays()->topContent();
    if (!top) return nullptr;
    for (QPushButton* b : top->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
};

// Proves that typing updates the neighbouring labels in place. Were the form rebuilt on a key, the
// field would be another object and the caret would be lost.
TEST_F(WorkChecklistFormTest, TypingRecomputesTheLinesBesideTheFieldWhichKeepsItsCursor) {
  openForm();
  EXPECT_EQ(pill(), u8("🆕 এই সময়কালের চেকলিস্ট এখনও পূরণ করা হয়নি"));
  openSection(wc::kS3Title);
  QWidget* typed = row(wc::kS3Title, wc::kS3Rows[3]);
  ASSERT_TRUE(typed);
  // QPointer turns null when its widget is destroyed, so the checks at the end show that the
  // fields survived all the keys.
  QPointer<_Txt> target = f("s3.3.t");
  QPointer<_Txt> actual = f("s3.3.a");
  ASSERT_TRUE(target && actual);
  EXPECT_EQ(target->label(), u8("সাপ্তাহিক লক্ষ্য"));

  // The first key marks the checklist unsaved; no difference while the actual is empty.
  type(target, QStringLiteral("5"));
  EXPECT_TRUE(page->_dirty);
  EXPECT_EQ(
      pill(),
      u8("✏️ সংরক্ষণ করা হয়নি — নিচে \"সংরক্ষণ "
         "করুন\" "
         "চাপুন"));
  // The stored value is the text as typed, not a parsed number.
  EXPECT_EQ(asText(page->_data["s3"][3]["t"]), QStringLiteral("5"));
  EXPECT_EQ(texts(typed, "derivedLine"), QStringList());
  // Latin and Bengali digits mix freely: actual ৭ minus target 5 gives +২, in green because the
  // target is passed.
  type(actual, u8("৭"));
  EXPECT_EQ(texts(typed, "derivedLine"), QStringList{u8("পার্থক্য: +২")});
  EXPECT_EQ(label(typed, "derivedLine")->styleSheet(), colourRule(WorkChecklistForm::kDiffGreen));

  // Keys in the middle of the target: every key recomputes, the caret stays where the keys go.
  target->lineEdit()->setCursorPosition(0);
  type(target, QStringLiteral("1"));
  EXPECT_EQ(target->lineEdit()->cursorPosition(), 1);
  EXPECT_EQ(texts(typed, "derivedLine"), QStringList{u8("পার্থক্য: −৮")});
  EXPECT_EQ(label(typed, "derivedLine")->styleSheet(), colourRule(WorkChecklistForm::kDiffRed));
  type(target, u8("০"));
  // The Bengali zero lands between the two Latin digits, so the target reads 105 and 7 − 105 =
  // −98. A field whose text was set again after the key would have its caret at 3, not 2.
  EXPECT_EQ(target->text(), u8("1০5"));
  EXPECT_EQ(target->lineEdit()->cursorPosition(), 2);
  EXPECT_EQ(texts(typed, "derivedLine"), QStringList{u8("পার্থক্য: −৯৮")});
  // The same field all along.
  EXPECT_EQ(f("s3.3.t"), target.data());
  EXPECT_TRUE(actual);

  // A multi-line field grows with its text, Enter making a new line.
  openSection(wc::s8Title(u8("সাপ্তাহিক")));
  _Txt* answer = f("s8.q.0");
  ASSERT_TRUE(answer && answer->textEdit());
  // Measured before typing, as the one-line height the grown field is compared with.
  const int oneLine = answer->height();
  type(answer, QStringLiteral("ক\nখ"));
  EXPECT_EQ(asText(page->_data["s8"]["q"][0]), QStringLiteral("ক\nখ"));
  EXPECT_EQ(answer->shownLines(), 2);
  // The line count is right at once, but the new height is waited for because layout may need
  // further event loop turns.
  EXPECT_TRUE(testsupport::pumpUntil([&]() { return answer->height() > oneLine; }));
}

// Runs as one sequence: the saved state left by the first part is what the later checks of the
// status line and the date start from.
TEST_F(WorkChecklistFormTest, YesNoStatusLineAndReviewDate) {
  openForm();
  _Tri* tri = sec(wc::kS1Title)->findChild<_Tri*>();
  ASSERT_TRUE(tri);
  EXPECT_EQ(tri->label(), u8("লক্ষ্য পূরণ?"));
  // None → yes → none (the same chip again) → no.
  const struct {
    ChecklistTriChip* chip;
    Json stored;
  } taps[] = {{tri->yesChip(), true}, {tri->yesChip(), nullptr}, {tri->noChip(), false}};
  for (const auto& t : taps) {
    click(t.chip);
    EXPECT_EQ(page->_data["s1"][0]["ok"], t.stored);
  }
  EXPECT_TRUE(tri->noChip()->isSelected());
  EXPECT_FALSE(tri->yesChip()->isSelected());
  EXPECT_EQ(tri->noChip()->shownTextColour(), _Tri::kNoColour);
  // The chip that is not chosen falls back to the muted text colour, so only one answer stands
  // out.
  EXPECT_EQ(tri->yesChip()->shownTextColour(), AppColors::current().textMuted());

  // Saved from the bottom bar: the status line says so at once, to the minute.
  ASSERT_TRUE(page->saveButton());
  click(page->saveButton());
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(snack(), WorkReportScreen::kSaved);
  // The fixture's clock stands at 2025-03-05 10:05, which is why the stamp can be compared as
  // fixed text.
  EXPECT_EQ(pill(), u8("✅ সংরক্ষিত (2025-03-05 10:05)"));
  EXPECT_EQ(page->form()->_statusText().second, WorkChecklistForm::kGreen);
  app->messenger()->hideCurrent();
  // A longer stamp is cut to the minute too.
  page->_dirty = false;
  page->_saved = true;
  page->_updatedAt = QStringLiteral("2024-03-07 14:05:33");
  page->form()->_redraw();
  EXPECT_EQ(pill(), u8("✅ সংরক্ষিত (2024-03-07 14:05)"));
  EXPECT_EQ(page->form()->_statusText().second, WorkChecklistForm::kGreen);

  // The review date: today's stands in; a picked day is written and marks the checklist.
  EXPECT_EQ(page->form()->dateLine()->date(), u8("৫ মার্চ ২০২৫"));
  // The date line opens the picker as an overlay on top of the page, hence the count of one.
  click(page->form()->dateLine());
  ASSERT_EQ(app->overlays()->count(), 1);
  auto* cal = app->overlays()->topContent()->findChild<QCalendarWidget*>(QStringLiteral("datePicker"));
  ASSERT_TRUE(cal);
  EXPECT_EQ(cal->minimumDate(), QDate(2024, 1, 1));
  EXPECT_EQ(cal->maximumDate(), QDate(2026, 12, 31));
  EXPECT_EQ(cal->selectedDate(), QDate(2025, 3, 5));
  // Dismissed: nothing.
  app->overlays()->dismissTop();
  testsupport::settle();
  EXPECT_FALSE(page->_dirty);
  EXPECT_EQ(asText(page->_data["review_date"]), QStringLiteral("2025-03-05"));
  click(page->form()->dateLine());
  cal = app->overlays()->topContent()->findChild<QCalendarWidget*>(QStringLiteral("datePicker"));
  // Selecting a day only moves the calendar's selection; the checklist is written when the confirm
  // button is clicked.
  cal->setSelectedDate(QDate(2024, 3, 5));
  click(overlayButton(u8("ঠিক আছে")));
  EXPECT_EQ(asText(page->_data["review_date"]), QStringLiteral("2024-03-05"));
  EXPECT_EQ(page->form()->dateLine()->date(), u8("৫ মার্চ ২০২৪"));
  EXPECT_TRUE(page->_dirty);
  EXPECT_EQ(page->form()->_statusText().second, WorkChecklistForm::kAmber);

  // A stored date that does not read opens the picker on today.
  page->_data["review_date"] = "soon";
  click(page->form()->dateLine());
  cal = app->overlays()->topContent()->findChild<QCalendarWidget*>(QStringLiteral("datePicker"));
  ASSERT_TRUE(cal);
  EXPECT_EQ(cal->selectedDate(), QDate(2025, 3, 5));
  app->overlays()->dismissTop();
  testsupport::settle();
}

// The people added before loading sit behind the fixture's own, so the list reads: person0 the
// user, person1 the colleague with id 9, person2 id 12, person3 the id that does not read.
TEST_F(WorkChecklistFormTest, WhoseChecklistAsksBeforeLeavingUnsavedEdits) {
  people.push_back(Json{{"user_id", "12"}, {"name", "তানিয়া"}, {"role", "admin"}});
  people.push_back(Json{{"user_id", "x"}, {"name", "অজানা"}, {"role", "editor"}});
  openForm();
  EXPECT_EQ(page->form()->personSelector()->text(), u8("আমার চেকলিস্ট"));
  // The own entry never shows; an id that does not read counts as 0.
  EXPECT_EQ(listPeople(), (QStringList{u8("আমার চেকলিস্ট"), u8("সুমি (সাব-অ্যাডমিন)"), u8("তানিয়া (অ্যাডমিন)"),
                                       u8("অজানা (editor)")}));
  app->overlays()->dismissTop();
  testsupport::settle();

  // Unsaved edits: the question first; staying keeps the edits and the shown person.
  type(f("s1.0.t"), QStringLiteral("9"));
  // The request count is kept so that staying can be shown to send nothing, not merely to leave
  // the screen unchanged.
  const int loads = fake.count("work_checklist.php");
  listPeople();
  click(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("person2")));
  // A single overlay means the question has taken the place of the people list and does not lie on
  // top of it.
  ASSERT_EQ(app->overlays()->count(), 1);
  // Answer 0 stays on the checklist and answer 1 drops the edits.
  click(answerButton(0));
  EXPECT_EQ(fake.count("work_checklist.php"), loads);
  EXPECT_TRUE(page->_dirty);
  EXPECT_EQ(asText(page->_data["s1"][0]["t"]), QStringLiteral("9"));
  EXPECT_EQ(page->form()->personSelector()->text(), u8("আমার চেকলিস্ট"));

  // Dropping them loads the colleague's.
  listPeople();
  click(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("person1")));
  click(answerButton(1));
  ASSERT_TRUE(idle());
  EXPECT_EQ(asInt(json::at(bodies("work_checklist.php").last(), "user_id")), 9);
  EXPECT_FALSE(page->_isMine);
  EXPECT_EQ(page->form()->personSelector()->text(), u8("সুমি (সাব-অ্যাডমিন)"));
  // The own one again, without a question (a colleague's has nothing to save).
  listPeople();
  click(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("person0")));
  ASSERT_TRUE(idle());
  EXPECT_TRUE(page->_isMine);
  // The own checklist is asked for without a user_id key at all, where a colleague's request
  // carries the id.
  EXPECT_FALSE(bodies("work_checklist.php").last().contains("user_id"));
}

// Section 1 is closed and section 2 opened, the reverse of how they start, so a form that fell
// back to its defaults after loading would be caught.
TEST_F(WorkChecklistFormTest, SectionsKeepTheirOpenStateAcrossReloads) {
  openForm();
  EXPECT_TRUE(sec(wc::kS1Title)->isOpen());
  for (const QString& t : {wc::kS2Title, wc::kS3Title, wc::kS7Title}) EXPECT_FALSE(sec(t)->isOpen());
  EXPECT_TRUE(sec(wc::kS1Title)->body()->isVisible());
  click(sec(wc::kS1Title)->header());
  EXPECT_FALSE(sec(wc::kS1Title)->body()->isVisible());
  openSection(wc::kS2Title);
  // While the month loads the tab holds only the spinner.
  delays["month"] = 200;
  click(page->chip("month"));
  EXPECT_EQ(page->checklistContent()->objectName(), QStringLiteral("loadingSpinner"));
  EXPECT_TRUE(page->checklistContent()->findChildren<_Txt*>().isEmpty());
  ASSERT_TRUE(idle());
  EXPECT_FALSE(sec(wc::kS1Title)->isOpen());
  EXPECT_TRUE(sec(wc::kS2Title)->isOpen());
  // A month's words.
  EXPECT_EQ(page->checklistContent()->findChild<QLabel*>(QStringLiteral("formTitle"))->text(),
            u8("মাসিক কাজের হিসাব ও অপচয় শনাক্তকরণ ফরম"));
  // Sections 8 and 9 change their titles with the period, so they are found under the month's
  // words here.
  EXPECT_TRUE(sec(u8("৮. মাসিক অপচয় নির্ণয়")));
  EXPECT_TRUE(sec(u8("৯. আগামী মাসের অগ্রাধিকার ও সিদ্ধান্ত")));
}

// The colleague's data is partly filled and has a decision and a review date, so each blocked
// control has a stored value that a stray edit would change.
TEST_F(WorkChecklistFormTest, AColleaguesChecklistIsShownReadOnly) {
  // Section 1 has a single row and section 6 a fourth one, so the form also has to cope with lists
  // shorter and longer than usual.
  stored = Json{
      {"s1", Json::array({Json{{"t", "৪"}, {"ok", true}}})},
      {"s6", Json::array({Json::object(), Json::object(), Json::object(), Json{{"story", "নীল পাখি"}}})},
      {"s7", Json::array({Json::object(), Json::object(), Json::object(), Json::object(), Json::object()})},
      {"decision", 1},
      {"review_date", "2025-03-04"},
      {"auto", {{"stories_approved", 4}, {"stories_new", nullptr}}}};
  openForm();
  reload(9);
  ASSERT_FALSE(page->_isMine);
  for (const QString& t :
       {wc::kS3Title, wc::kS6Title, wc::kS7Title, u8("৯. আগামী সপ্তাহের অগ্রাধিকার ও সিদ্ধান্ত")})
    openSection(t);
  QWidget* form = page->checklistContent();
  const auto fields = form->findChildren<_Txt*>();
  // Guards the loop below, which would pass without checking anything if no fields were found.
  ASSERT_GT(fields.size(), 40);
  for (_Txt* t : fields) EXPECT_FALSE(t->editor()->isEnabled()) << t->objectName().toStdString();
  EXPECT_EQ(f("s6.3.story")->text(), u8("নীল পাখি"));
  for (_Tri* t : form->findChildren<_Tri*>()) EXPECT_FALSE(t->yesChip()->isEnabled());
  EXPECT_TRUE(form->findChildren<QPushButton*>(QStringLiteral("addRow")).isEmpty());
  EXPECT_TRUE(form->findChildren<QPushButton*>(QStringLiteral("deleteRow")).isEmpty());
  auto* chip = form->findChild<QAbstractButton*>(QStringLiteral("decision0"));
  ASSERT_TRUE(chip);
  click(chip);
  // The stored decision is 1 and the chip clicked is 0, so a click that got through would show up
  // as a change.
  EXPECT_EQ(page->_data["decision"], 1);
  click(page->form()->dateLine());
  EXPECT_EQ(app->overlays()->count(), 0);
  EXPECT_TRUE(pill().startsWith(
      u8("👁️ শুধু দেখা যাবে — সুমি-এর চেকলিস্ট "
         "(সর্বশেষ "
         "সেভ: "
         "2025-03-04 "
         "18:30)")));
  EXPECT_EQ(page->form()->_statusText().second, WorkChecklistForm::kBlue);
  EXPECT_EQ(page->form()->dateLine()->date(), u8("৪ মার্চ ২০২৫"));
  // The figures stored with it, not this report's (12): a missing one has no data.
  EXPECT_EQ(texts(row(wc::kS3Title, wc::checklistLabel(wc::kS3Rows[0], u8("এই সপ্তাহে"))), "autoValue"),
            QStringList{u8("৪")});
  EXPECT_EQ(texts(row(wc::kS3Title, wc::kS3Rows[1]), "autoValue"), QStringList{u8("ডেটা নেই")});
  // The person selector still works for a viewer.
  EXPECT_TRUE(page->form()->personSelector()->isEnabled());
  EXPECT_FALSE(page->saveButton());
}

TEST_F(WorkChecklistFormTest, AColleagueWhoSavedNothingIsShownAsNotFilledInAndThePdfNamesNobody) {
  // As the service answers: a filler's name only with a saved checklist.
  fillerWhenUnsaved = false;
  openForm();
  reload(9);
  ASSERT_FALSE(page->_isMine);
  // The rest of the test rests on this: the checklist is a colleague's and was never saved.
  ASSERT_FALSE(page->_saved);
  EXPECT_EQ(pill(), u8("🆕 এই সময়কালের চেকলিস্ট এখনও পূরণ করা হয়নি"));
  EXPECT_EQ(page->form()->_statusText().second, AppColors::current().textMuted());
  // The file carries no name: "আমি" is the user's own checklist only.
  ASSERT_TRUE(page->pdfButton());
  click(page->pdfButton());
  // The file is made asynchronously; _pdfBusy going false marks its end, and only then is the
  // shared path there.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->_pdfBusy; }));
  ASSERT_EQ(share->paths.size(), 1);
  // The name is built from the period and the first day of its week: 5 March 2025 falls in the
  // week that starts on 3 March.
  EXPECT_EQ(QFileInfo(share->paths[0]).fileName(), u8("Vellumo_Work_Checklist_week_2025-03-03.pdf"));
}

// Goes through the computed lines case by case: the service's data is set, the form reloaded, and
// the row looked up anew.
TEST_F(WorkChecklistFormTest, SectionLabelsFiguresDifferencesAndTotals) {
  openForm();
  const QString s4Title = wc::kS4Title;
  // Opened once at the start; sections keep their state over reloads, and the isVisible() filters
  // further down count only lines in open sections.
  for (const QString& t : {wc::kS3Title, s4Title, wc::kS5Title}) openSection(t);

  // Year words.
  click(page->chip("year"));
  ASSERT_TRUE(idle());
  EXPECT_TRUE(row(wc::kS3Title, u8("এই বছরে আপলোড করা গল্প")));
  EXPECT_TRUE(row(wc::kS5Title, u8("এই বছরে অন্তত একটি গল্প পড়েছেন")));
  EXPECT_EQ(f("s5.0.t")->label(), u8("বার্ষিক লক্ষ্য"));
  click(page->chip("week"));
  ASSERT_TRUE(idle());

  // Rows with a figure from the app: target against figure.
  const QString r0 = wc::checklistLabel(wc::kS3Rows[0], u8("এই সপ্তাহে"));
  // The difference is figure minus target: 9 − 12 gives −৩ in red, and 10 − 10 gives zero with the
  // note that the target is met. An empty target or one that is not a number gives no difference,
  // yet the figure is still shown. 12.5 keeps its fraction and 12.0 is shown as ১২.
  const struct {
    const char* target;
    Json figure;
    const char* shown;
    const char* diff;  // nullptr: none
    QColor colour;
  } figures[] = {
      {"১০", 10, "১০", "০ (লক্ষ্য পূরণ)", WorkChecklistForm::kDiffGreen},
      {"12", 9, "৯", "−৩", WorkChecklistForm::kDiffRed},
      {"", 10, "১০", nullptr, {}},
      {"x", 12.5, "১২.৫", nullptr, {}},
      {"১২", 12.0, "১২", "০ (লক্ষ্য পূরণ)", WorkChecklistForm::kDiffGreen},
  };
  for (const auto& c : figures) {
    SCOPED_TRACE(c.shown);
    now["stories_approved"] = c.figure;
    stored = Json{{"s3", Json::array({Json{{"t", c.target}}})}};
    reload();
    QWidget* r = row(wc::kS3Title, r0);
    EXPECT_EQ(texts(r, "autoValue"), QStringList{u8(c.shown)});
    EXPECT_EQ(texts(r, "autoDiff"), c.diff ? QStringList{u8(c.diff)} : QStringList());
    // Without a difference there may be no label to ask for its style.
    if (c.diff) {
      EXPECT_EQ(label(r, "autoDiff")->styleSheet(), colourRule(c.colour));
    }
  }

  // Overtime of a row and the totals.
  const struct {
    const char* p;
    const char* a;
    const char* line;  // nullptr: none
    QColor colour;
  } hours[] = {{"2.5", "4", "অতিরিক্ত সময়: ১.৫ ঘণ্টা", WorkChecklistForm::kRed},
               {"3", "3", "অতিরিক্ত সময়: ০ ঘণ্টা", WorkChecklistForm::kGreen},
               {"5", "৩", "অতিরিক্ত সময়: -২ ঘণ্টা", WorkChecklistForm::kGreen},
               {"", "3", nullptr, {}},
               {"2", "x", nullptr, {}}};
  for (const auto& h : hours) {
    SCOPED_TRACE(h.a);
    stored = Json{{"s4", Json::array({Json{{"p", h.p}, {"a", h.a}}})}};
    reload();
    QWidget* r = row(s4Title, wc::kS4Rows[0]);
    EXPECT_EQ(texts(r, "derivedLine"), h.line ? QStringList{u8(h.line)} : QStringList());
    if (h.line) {
      EXPECT_EQ(label(r, "derivedLine")->styleSheet(), colourRule(h.colour));
    }
  }
  // The total adds what reads as a number, 2 + ৩ = ৫, and passes over "x". With no planned time
  // anywhere, no target is shown beside it.
  stored = Json{{"s4", Json::array({Json{{"a", "2"}}, Json{{"a", "৩"}}, Json{{"a", "x"}}})}};
  reload();
  QStringList totals;
  for (QWidget* line : sec(s4Title)->findChildren<QWidget*>(QStringLiteral("autoLine")))
    if (line->isVisible()) totals << label(line, "autoValue")->text() << texts(line, "autoDiff");
  EXPECT_EQ(totals, QStringList{u8("৫ ঘণ্টা")});
  // Typing a planned time adds the target to the total at once.
  type(f("s4.1.p"), QStringLiteral("1,5"));
  totals.clear();
  for (QWidget* line : sec(s4Title)->findChildren<QWidget*>(QStringLiteral("autoLine")))
    if (line->isVisible()) totals << label(line, "autoValue")->text() << texts(line, "autoDiff");
  EXPECT_EQ(totals, (QStringList{u8("৫ ঘণ্টা"), u8("লক্ষ্য ১৫")}));

  // The hint from the report, and no report at all.
  now["new_writers"] = 3;
  reload();
  const QString hint =
      u8("ℹ️ সহায়ক তথ্য: অ্যাপে এই সপ্তাহে ") +
      u8("প্রথম গল্প জমা দিয়েছেন ৩ জন নতুন লেখক।");
  EXPECT_TRUE(texts(sec(wc::kS3Title), "sectionNote").contains(hint));
  // From here the report request fails while the checklist itself still loads.
  reportFails = true;
  reload();
  QStringList actuals;
  for (const QString& t : {wc::kS3Title, wc::kS5Title})
    for (QWidget* line : sec(t)->findChildren<QWidget*>(QStringLiteral("autoLine")))
      if (line->isVisible()) actuals << label(line, "autoValue")->text() << texts(line, "autoDiff");
  // Sections 3 and 5 have six figure lines between them; each shows the no-data text and none has
  // a difference, since that would add entries to the list.
  EXPECT_EQ(actuals, QStringList(6, u8("ডেটা নেই")));
  EXPECT_TRUE(texts(sec(wc::kS3Title), "sectionNote").isEmpty());
}

// Checks the limits on rows: stories go from three up to ten, and only rows beyond the standard
// ones can be deleted.
TEST_F(WorkChecklistFormTest, StoriesAndTasksAreAddedAndRemoved) {
  stored =
      Json{{"s7", Json::array({Json{{"act", "ক"}}, Json{{"act", "খ"}}, Json{{"act", "গ"}}, Json{{"act", "ঘ"}},
                               Json{{"act", "ঙ"}, {"hours", "২"}}, Json{{"act", "চ"}, {"hours", "৩"}}})}};
  openForm();
  openSection(wc::kS6Title);
  openSection(wc::kS7Title);
  const auto deletes = [this](const QString& t, const QString& r) {
    QWidget* w = row(t, r);
    // Returns -1 when there is no such row, so that a row without a delete button, which gives 0,
    // is not confused with no row.
    return w ? int(w->findChildren<QPushButton*>(QStringLiteral("deleteRow")).size()) : -1;
  };
  for (const char* r : {"গল্প ১", "গল্প ২", "গল্প ৩"}) EXPECT_EQ(deletes(wc::kS6Title, u8(r)), 0) << r;
  // Searched for again before each click, because adding a row rebuilds the form; null once the
  // button is no longer offered.
  const auto addStory = [this]() {
    for (QPushButton* b : sec(wc::kS6Title)->findChildren<QPushButton*>(QStringLiteral("addRow"))) return b;
    return static_cast<QPushButton*>(nullptr);
  };
  const int gen = page->_formGen;
  click(addStory());
  // A change in the number of rows moves the form to a new generation, whereas typing leaves the
  // widgets in place.
  EXPECT_EQ(page->_formGen, gen + 1);
  EXPECT_TRUE(page->_dirty);
  EXPECT_EQ(deletes(wc::kS6Title, u8("গল্প ৪")), 1);
  // A new story starts with all its keys present as empty strings, not as an empty object.
  EXPECT_EQ(page->_data["s6"][3], (Json{{"story", ""}, {"posts", ""}, {"result", ""}, {"decision", ""}}));
  // Row 4 exists already, so six more clicks bring the list to ten, where the add button
  // disappears.
  for (int n = 5; n <= 10; ++n) click(addStory());
  EXPECT_EQ(page->_data["s6"].size(), 10u);
  EXPECT_TRUE(row(wc::kS6Title, u8("গল্প ১০")));
  EXPECT_FALSE(addStory());

  // s7: delete buttons from the fifth row; deleting it moves the sixth up.
  EXPECT_EQ(deletes(wc::kS7Title, u8("কাজ ৪")), 0);
  EXPECT_EQ(deletes(wc::kS7Title, u8("কাজ ৫")), 1);
  click(row(wc::kS7Title, u8("কাজ ৫"))->findChild<QPushButton*>(QStringLiteral("deleteRow")));
  EXPECT_EQ(page->_data["s7"].size(), 5u);
  EXPECT_FALSE(row(wc::kS7Title, u8("কাজ ৬")));
  // The former sixth row now sits at index 4 with both its values; fields and stored data must
  // have moved together.
  EXPECT_EQ(f("s7.4.act")->text(), u8("চ"));
  EXPECT_EQ(f("s7.4.hours")->text(), u8("৩"));
  EXPECT_EQ(f("s7.4.hours")->suffix(), u8("ঘণ্টা"));
  EXPECT_EQ(asText(page->_data["s7"][4]["act"]), u8("চ"));

  // The decision: a chip, the same chip again clears it.
  openSection(u8("৯. আগামী সপ্তাহের অগ্রাধিকার ও সিদ্ধান্ত"));
  auto* chip = page->checklistContent()->findChild<WorkReportPeriodChip*>(QStringLiteral("decision2"));
  ASSERT_TRUE(chip);
  click(chip);
  EXPECT_EQ(page->_data["decision"], 2);
  EXPECT_TRUE(chip->isSelected());
  // The same pointer is used after the first click, which holds because choosing a decision
  // updates the chip without rebuilding the form.
  click(chip);
  EXPECT_TRUE(page->_data["decision"].is_null());
  EXPECT_FALSE(chip->isSelected());
}

// The picker is an overlay of the app and not a part of the page, so it can still be open after
// the page that asked for it is gone.
TEST_F(WorkChecklistFormTest, ClosingWhileTheDatePickerIsOpenTouchesNothing) {
  openForm();
  click(page->form()->dateLine());
  ASSERT_EQ(app->overlays()->count(), 1);
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  // Runs the pending deletions, so the guarded page pointer is null before the picker is closed.
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  app->overlays()->closeAll();
  testsupport::settle();
}

TEST_F(WorkChecklistFormTest, RendersFilledInPartNarrowAndWideInBothLooks) {
  stored = Json{
      {"s1", Json::array({Json{{"t", "১০"}, {"a", "৮"}, {"ok", true}, {"n", "দুই দিন ছবি তৈরিতে দেরি"}}})},
      {"s3",
       Json::array({Json{{"t", "১০"}}, Json{{"t", "৫"}}, Json::object(), Json{{"t", "৫"}, {"a", "৭"}}})},
      {"s4", Json::array({Json{{"p", "2.5"}, {"a", "4"}}})}};
  const struct {
    bool dark;
    int width;
    const char* name;
  } looks[] = {{true, 420, "work_checklist_narrow_dark"},
               {false, 420, "work_checklist_narrow_light"},
               {true, 1280, "work_checklist_wide_dark"},
               {false, 1280, "work_checklist_wide_light"}};
  for (const auto& l : looks) {
    SCOPED_TRACE(l.name);
    // Set before the page opens, so that all its widgets are built with the look being checked.
    ThemeNotifier::isDarkMode.set(l.dark);
    openForm(l.width, 1400);
    // One key is enough to mark the checklist unsaved, which gives the amber status line sampled
    // below.
    type(f("s1.0.n"), QStringLiteral("।"));
    openSection(wc::kS3Title);
    // Section 1 starts open; closing it moves section 3 up, so that more of it falls within the
    // picture.
    click(sec(wc::kS1Title)->header());
    testsupport::settle();
    testsupport::renderToPng(app.get(), QString::fromLatin1(l.name));
    const QImage img = testsupport::rendered(app.get());
    const AppColors c(l.dark);
    // The unsaved line: amber on its amber tint over the card.
    QWidget* pillLabel = page->checklistContent()->findChild<QLabel*>(QStringLiteral("statusPill"));
    ASSERT_TRUE(pillLabel);
    // Six pixels from the right edge at half height, meant to hit the tinted background and not a
    // letter.
    const QPoint inPill =
        pillLabel->mapTo(app.get(), QPoint(pillLabel->width() - 6, pillLabel->height() / 2));
    // The expected colour is amber at 13 percent laid over the card, with a small tolerance for
    // rounding in the blending.
    EXPECT_TRUE(testsupport::near(
        img.pixel(inPill), testsupport::over(withAlphaPct(WorkChecklistForm::kAmber, 13), c.card()), 6));
    // The figure line's gold tint; the section header's title in gold.
    QWidget* line = sec(wc::kS3Title)->findChild<QWidget*>(QStringLiteral("autoLine"));
    ASSERT_TRUE(line && line->isVisible());
    // Three pixels below the line's top edge, above its text, so the pixel shows the background
    // tint.
    const QPoint inLine = line->mapTo(app.get(), QPoint(line->width() / 2, 3));
    EXPECT_FALSE(testsupport::near(img.pixel(inLine), c.card(), 2));
    // The page is removed before the next look, so that each picture comes from a newly built one.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  // The look is shared by the whole program, so it is put back for the tests that follow.
  ThemeNotifier::isDarkMode.set(false);
}

// Uses no fixture: the real app talks to the sample service over the loopback, so saving and
// reading back pass through actual requests and storage.
TEST(WorkChecklistSampleTest, AChecklistFilledInTheFormIsReadBackUnchanged) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  ASSERT_TRUE(sample.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  VellumoApp app;
  app.resize(900, 1200);
  app.show();
  QPointer<WorkReportScreen> page = new WorkReportScreen;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  // Report and checklist load separately; the form is ready only when both flags are down. The
  // page is checked too, so the wait cannot touch a deleted one.
  const auto loaded = [&]() {
    return testsupport::pumpUntil(
        [&]() { return page && !page->_loadingReport && !page->_loadingChecklist; });
  };
  ASSERT_TRUE(loaded());
  page->pager()->setCurrentIndex(1);
  testsupport::settle();
  const auto click = [](QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton);
    testsupport::settle();
  };
  // Carried targets of last week's seeded checklist, the rest typed here.
  EXPECT_EQ(page->form()->field(QStringLiteral("s1.0.t"))->text(), u8("১০"));
  testsupport::typeText(page->form()->field(QStringLiteral("s1.0.a"))->editor(), u8("১২"));
  click(page->form()->section(wc::kS1Title)->findChild<_Tri*>()->yesChip());
  for (const QString& t : {wc::kS6Title, wc::kS7Title}) click(page->form()->section(t)->header());
  // Section 6 starts with three stories, so the added one is index 3; in section 7, with four
  // tasks, the added one is index 4.
  click(page->form()->section(wc::kS6Title)->findChild<QPushButton*>(QStringLiteral("addRow")));
  testsupport::typeText(page->form()->field(QStringLiteral("s6.3.story"))->editor(), u8("অচেনা শহর"));
  click(page->form()->section(wc::kS7Title)->findChild<QPushButton*>(QStringLiteral("addRow")));
  testsupport::typeText(page->form()->field(QStringLiteral("s7.4.hours"))->editor(), QStringLiteral("1.5"));
  // The last yes / no control of section 7 belongs to the task just added.
  click(page->form()->section(wc::kS7Title)->findChildren<_Tri*>().last()->noChip());
  click(page->form()->section(u8("৯. আগামী সপ্তাহের অগ্রাধিকার ও সিদ্ধান্ত"))->header());
  click(page->checklistContent()->findChild<QAbstractButton*>(QStringLiteral("decision1")));
  testsupport::typeText(page->form()->field(QStringLiteral("extra"))->editor(), u8("লেখক সভা\nপরের সপ্তাহে"));
  testsupport::settle();
  ASSERT_TRUE(page->_dirty);
  click(page->saveButton());
  // Waits for both flags: the request must be over and the edits taken as saved, since a failed
  // save would end the request too.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->_saving && !page->_dirty; }));
  // Copied before the reload replaces _data, so the comparison below is between what was sent and
  // what came back.
  const WorkChecklist saved = page->_data;
  EXPECT_EQ(saved["s6"].size(), 4u);
  EXPECT_EQ(saved["decision"], 1);

  page->_reload();
  ASSERT_TRUE(loaded());
  EXPECT_TRUE(page->_saved);
  EXPECT_EQ(page->_data, saved);
  EXPECT_EQ(page->form()->field(QStringLiteral("s6.3.story"))->text(), u8("অচেনা শহর"));

  // The demo admin's checklist, filled in part, in both looks, narrow and wide: the window and the
  // whole form.
  click(page->form()->section(wc::kS4Title)->header());
  // This value is not saved; it has to live through the changes of look and width below.
  testsupport::typeText(page->form()->field(QStringLiteral("s4.0.a"))->editor(), QStringLiteral("4.5"));
  const struct {
    bool dark;
    int width;
    const char* name;
  } looks[] = {{true, 420, "work_checklist_sample_narrow_dark"},
               {false, 420, "work_checklist_sample_narrow_light"},
               {true, 1280, "work_checklist_sample_wide_dark"},
               {false, 1280, "work_checklist_sample_wide_light"}};
  for (const auto& l : looks) {
    SCOPED_TRACE(l.name);
    ThemeNotifier::isDarkMode.set(l.dark);
    // The same page is resized and recoloured here instead of being opened anew, so its typed
    // values and open sections must carry over.
    app.resize(l.width, 900);
    testsupport::settle();
    ASSERT_TRUE(page->form()->checklistScroll());
    // The scroll area's content is drawn as well, since the window picture stops at what fits in
    // 900 pixels of height.
    QWidget* form = page->form()->checklistScroll()->widget();
    // The sections opened before stay open in the rebuilt form; the typed values are there.
    EXPECT_TRUE(page->form()->section(wc::kS6Title)->isOpen());
    EXPECT_EQ(page->form()->field(QStringLiteral("s6.3.story"))->text(), u8("অচেনা শহর"));
    testsupport::renderToPng(&app, QString::fromLatin1(l.name));
    testsupport::renderToPng(form, QString::fromLatin1(l.name) + QStringLiteral("_form"));
    // The selected "yes" of the first row: green on its tint over the row card.
    ChecklistTriChip* yes = page->form()->section(wc::kS1Title)->findChild<_Tri*>()->yesChip();
    ASSERT_TRUE(yes->isSelected());
    const QImage img = testsupport::rendered(yes);
    const QColor inside = QColor::fromRgb(img.pixel(6, yes->height() / 2));
    // Compares channels instead of an exact colour, so one check holds for the dark and the light
    // look.
    EXPECT_GT(inside.green(), inside.red());
  }
  ThemeNotifier::isDarkMode.set(false);
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  // The session lives outside the app object, so it is cleared by hand; later tests would
  // otherwise start signed in.
  sessionToken.reset();
  sessionUser.reset();
}

}  // namespace
