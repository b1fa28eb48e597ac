// The e-mail console's settings rows, variable chips and insertion, driven like a person inside a
// page: switches, dropdowns, the stepper and its number dialog, the text field; chips tapped after
// a field had the focus (or none had).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/pu/pu_field.h"
#include "widgets/pu/pu_params.h"
#include "widgets/pu/pu_widgets.h"

namespace {

using testsupport::u8;

// Each test gets a shown 900 by 700 window holding one empty page. A test adds rows to that page,
// acts on them with real mouse and key events, and then reads the values the rows reported. Rows
// stay on the page until the test ends, and reports from all of them share one list, so a test
// that checks an exact count has to know what earlier rows sent or clear the list first.
class PuParams : public ::testing::Test {
 protected:
  void SetUp() override {
    // The switch is global to the process, so TearDown has to turn it back for tests that run
    // later.
    AnimDriver::setAnimationsDisabled(true);
    app.resize(900, 700);
    app.show();
    page = new Page;
    // Passing the page to the constructor installs the layout on it, so widgets added through
    // `col` become children of the page.
    col = new QVBoxLayout(page);
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
  }
  void TearDown() override { AnimDriver::setAnimationsDisabled(false); }

  // A row on the page; every reported value lands in `got`.
  PuParamRow* row(const Json& spec, const Json& value) {
    // The callback only records the value and does not hand it back to the row. A test that wants
    // the row to show the new value calls setValue itself, as the owning page would.
    auto* r = new PuParamRow(spec, value, [this](const Json& v) { got.push_back(v); });
    col->addWidget(r);
    testsupport::settle();
    return r;
  }
  // Picks entry i of a dropdown through its menu.
  static void pick(ConsoleDropdown* d, int i) {
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(10, d->height() / 2));
    QMenu* menu = d->menu();
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after a
    // pick still run.
    ASSERT_TRUE(menu);
    const QList<QAction*> acts = menu->actions();
    ASSERT_LT(i, acts.size());
    // actionGeometry is in the menu's own coordinates, so the click goes to the menu and not to
    // the dropdown. The index counts entries from 0, whatever number the entry stands for.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(acts[i]).center());
  }
  // Opens the number dialog from the number, types, presses "ঠিক আছে".
  void typeNumber(PuParamRow* r, const QString& typed) {
    QTest::mouseClick(r->stepNumber(), Qt::LeftButton);
    ASSERT_EQ(app.overlays()->count(), 1);
    QWidget* dialog = app.overlays()->topContent();
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->hasFocus());
    // The dialog opens holding the row's current value. Clearing it by key matters most for the
    // empty case: typing nothing over "10" would leave "10" there, and OK would send it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    testsupport::typeText(edit, typed);
    auto* ok = dialog->findChild<QWidget*>(QStringLiteral("numberOk"));
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(ok->width() / 2, ok->height() / 2));
    testsupport::settle();
  }

  // Declared before the app, so it is built first and destroyed last, and the isolation covers the
  // app's whole life.
  testsupport::Isolation iso;
  VellumoApp app;
  Page* page = nullptr;
  QVBoxLayout* col = nullptr;
  std::vector<Json> got;
};

const Json kSwitch = {{"name", "on"}, {"type", "bool"}, {"label", "চালু"}};
const Json kHour = {{"name", "hour"}, {"type", "hour"}, {"label", "পাঠানোর সময়"}};
const Json kDay = {{"name", "day"}, {"type", "weekday"}, {"label", "দিন"}};
// No "min" or "max" here, so the tests using it see the default range, 0 to 9999.
const Json kCap = {{"name", "cap"}, {"type", "int"}, {"label", "সপ্তাহে সর্বোচ্চ"}, {"unit", "টি"}};

}  // namespace

// The number 1, the string "1" and a JSON true mean on. The string "true" does not, and neither
// does null, so a missing value shows as off.
TEST_F(PuParams, SwitchReadsOnlyOneAndTrueAsOn) {
  const struct {
    Json value;
    bool on;
  } cases[] = {{1, true},    {"1", true},    {true, true},    {0, false},
               {"0", false}, {false, false}, {"true", false}, {Json(), false}};
  for (const auto& c : cases) {
    auto* r = row(kSwitch, c.value);
    auto* sw = qobject_cast<PuSwitch*>(r->switchWidget());
    ASSERT_TRUE(sw) << c.value.dump();
    EXPECT_EQ(sw->value(), c.on) << c.value.dump();
  }
  // A tap reports the other position; the row shows what the owner gives back.
  auto* r = row(kSwitch, 0);
  auto* sw = qobject_cast<PuSwitch*>(r->switchWidget());
  QTest::mouseClick(sw, Qt::LeftButton);
  // One entry in total also proves that building the nine rows above reported nothing; only the
  // tap did.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Json(true));
  EXPECT_FALSE(sw->value());
  r->setValue(got[0]);
  EXPECT_TRUE(sw->value());
}

// Hours are held to 0..23, so 30 shows as 23 and -4 as 0. Weekdays run 1..7 from Monday, so 0
// shows as 1 and 99 as 7. Null falls to the lowest entry, and numbers given as strings are read as
// numbers.
TEST_F(PuParams, HourAndWeekdayShowClampedEntriesAndReportNumbers) {
  const struct {
    Json spec;
    Json value;
    const char* shown;
  } cases[] = {{kHour, 30, "রাত ১১টা"},  {kHour, Json(), "রাত ১২টা"}, {kHour, 13, "দুপুর ১টা"},
               {kHour, "7", "সকাল ৭টা"}, {kHour, 12, "দুপুর ১২টা"},     {kHour, 18, "সন্ধ্যা ৬টা"},
               {kHour, -4, "রাত ১২টা"},  {kDay, 0, "সোমবার"},         {kDay, Json(), "সোমবার"},
               {kDay, 7, "রবিবার"},      {kDay, 99, "রবিবার"},        {kDay, "4", "বৃহস্পতিবার"}};
  for (const auto& c : cases) {
    auto* r = row(c.spec, c.value);
    ASSERT_TRUE(r->dropdown());
    EXPECT_EQ(r->dropdown()->shownText(), u8(c.shown)) << c.value.dump();
  }
  auto* hour = row(kHour, 30);
  // For hours the entry index and the reported number are the same: entry 15 sends 15, three in
  // the afternoon.
  pick(hour->dropdown(), 15);
  auto* day = row(kDay, 0);
  // Weekday numbers start at 1, so entry 2 sends 3.
  pick(day->dropdown(), 2);
  // Just the two picks were reported. A row that shows 30 as 23 does not send the corrected value
  // on its own.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], Json(15));
  EXPECT_EQ(got[1], Json(3));
  EXPECT_EQ(hour->dropdown()->entries().size(), 24);
  EXPECT_EQ(hour->dropdown()->entries().value(15), u8("বিকাল ৩টা"));
}

TEST_F(PuParams, StepperStepsWithinBoundsAndDimsWhatCannotStep) {
  // Above the most: shown as it is, plus off, minus sends the most.
  auto* over = row(kCap, 12000);
  EXPECT_EQ(over->stepNumber()->text(), u8("১২০০০ টি"));
  EXPECT_FALSE(over->plusButton()->isActive());
  QTest::mouseClick(over->plusButton(), Qt::LeftButton);
  EXPECT_TRUE(got.empty());
  QTest::mouseClick(over->minusButton(), Qt::LeftButton);
  ASSERT_EQ(got.size(), 1u);
  // One step down from 12000 would be 11999, still above the range, so the result is clamped to
  // 9999.
  EXPECT_EQ(got[0], Json(9999));

  // At the least: minus drawn at 35 % and deaf.
  got.clear();
  auto* low = row(kCap, 0);
  EXPECT_FALSE(low->minusButton()->isActive());
  EXPECT_DOUBLE_EQ(low->minusButton()->opacity(), 0.35);
  QTest::mouseClick(low->minusButton(), Qt::LeftButton);
  EXPECT_TRUE(got.empty());
  QTest::mouseClick(low->plusButton(), Qt::LeftButton);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Json(1));
  // The row goes on showing 0 after reporting 1. Only the value handed back moves the number and
  // wakes the minus button.
  low->setValue(got[0]);
  EXPECT_TRUE(low->minusButton()->isActive());
  EXPECT_EQ(low->stepNumber()->text(), u8("১ টি"));

  // A least above the most is taken as the most: nothing to step either way.
  got.clear();
  // A copy, so the shared spec keeps its default range for the other tests.
  Json inverted = kCap;
  inverted["min"] = 5;
  inverted["max"] = 3;
  auto* inv = row(inverted, 3);
  EXPECT_EQ(inv->bounds().min, 3);
  EXPECT_EQ(inv->bounds().max, 3);
  EXPECT_FALSE(inv->minusButton()->isActive());
  EXPECT_FALSE(inv->plusButton()->isActive());
  // The number still opens the dialog when both buttons are off. The typed 10 is clamped to 3 and
  // reported, although the row already shows 3.
  typeNumber(inv, QStringLiteral("10"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Json(3));
}

// Surrounding spaces and a sign are accepted, and a whole number of any length ends at the nearer
// bound. Bengali digits, decimals, letters and empty input are refused, although the row itself
// draws its number in Bengali digits.
TEST_F(PuParams, NumberDialogTakesOnlyAsciiWholeNumbersClamped) {
  const struct {
    const char* typed;
    // No value means that OK closes the dialog without a report.
    std::optional<qint64> sent;
  } cases[] = {{"50000", 9999},
               {" 42 ", 42},
               {"-8", 0},
               {"+7", 7},
               {"99999999999", 9999},                     // past 32 bits
               {"123456789012345678901234567890", 9999},  // past 64 bits: still the bound
               {"-99999999999999999999", 0},
               {"", std::nullopt},
               {"abc", std::nullopt},
               {"১২", std::nullopt},
               {"4.5", std::nullopt}};
  for (const auto& c : cases) {
    // The list is shared by all cases, so without this the count of one below would fail from the
    // second accepted entry on.
    got.clear();
    auto* r = row(kCap, 10);
    typeNumber(r, u8(c.typed));
    EXPECT_EQ(app.overlays()->count(), 0) << c.typed;
    if (c.sent) {
      ASSERT_EQ(got.size(), 1u) << c.typed;
      EXPECT_EQ(got[0], Json(*c.sent)) << c.typed;
    } else {
      // Refused input does not fall back to reporting the old value, 10, either.
      EXPECT_TRUE(got.empty()) << c.typed;
    }
  }
  // The dialog starts from the value shown, names the range, and a tap outside changes nothing.
  got.clear();
  auto* r = row(kCap, 12);
  QTest::mouseClick(r->stepNumber(), Qt::LeftButton);
  QWidget* dialog = app.overlays()->topContent();
  ASSERT_TRUE(dialog);
  // The field is filled with ASCII digits and no unit, because that is the form the dialog accepts
  // back; pressing OK on an untouched "১২" would be refused.
  EXPECT_EQ(dialog->findChild<QLineEdit*>()->text(), QStringLiteral("12"));
  bool ranged = false;
  for (auto* l : dialog->findChildren<PuLabel*>()) ranged |= l->text() == u8("০ থেকে ৯৯৯৯ টি");
  EXPECT_TRUE(ranged);
  app.overlays()->dismissTop();
  testsupport::settle();
  EXPECT_TRUE(got.empty());
}

TEST_F(PuParams, ChoiceShowsTheMatchOrTheDefaultAndReportsTheKey) {
  const Json spec = {{"name", "tone"},
                     {"type", "choice"},
                     {"label", "সুর"},
                     {"options", {{"warm", "উষ্ণ"}, {"plain", "সাদামাটা"}, {"bold", "জোরালো"}}}};
  // The default is used only when the value matches no option. Without one, an unknown key leaves
  // the dropdown at index -1 with empty text.
  Json withDefault = spec;
  withDefault["default"] = "plain";
  EXPECT_EQ(row(spec, "bold")->dropdown()->shownText(), u8("জোরালো"));
  EXPECT_EQ(row(spec, "loud")->dropdown()->index(), -1);
  EXPECT_EQ(row(spec, Json())->dropdown()->shownText(), QString());
  EXPECT_EQ(row(withDefault, "loud")->dropdown()->shownText(), u8("সাদামাটা"));
  Json noOptions = spec;
  // Options must be an object of key and label. A plain array gives an empty dropdown, even when
  // the value is in it.
  noOptions["options"] = Json::array({"warm"});
  EXPECT_TRUE(row(noOptions, "warm")->dropdown()->entries().isEmpty());
  auto* r = row(spec, "warm");
  // Entries follow the order of the spec, not of the alphabet: index 2 is "bold", which sorting
  // would put first. The single report also shows that falling back to a default sends nothing.
  pick(r->dropdown(), 2);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Json("bold"));
}

TEST_F(PuParams, TextRowKeepsItsOwnTextAndReportsEveryEdit) {
  const Json spec = {
      {"name", "sender"}, {"type", "text"}, {"label", "প্রেরকের নাম"}, {"help", "ইমেইলে যা দেখাবে"}};
  auto* r = row(spec, "ভেলুমো");
  EXPECT_EQ(r->controlWidget()->width(), 300);
  auto* edit = qobject_cast<QLineEdit*>(r->textEditor());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), u8("ভেলুমো"));
  edit->setFocus();
  // Moves the caret to the end without selecting, so the typed text is appended to the name.
  edit->end(false);
  testsupport::typeText(edit, u8(" টিম"));
  ASSERT_FALSE(got.empty());
  // Typing can report partial texts on the way, so only the last one is compared with the finished
  // name.
  EXPECT_EQ(got.back(), Json("ভেলুমো টিম"));
  // The owner passes an older value again: the field keeps what it holds.
  r->setValue("ভেলুমো");
  EXPECT_EQ(edit->text(), u8("ভেলুমো টিম"));
  EXPECT_EQ(row(spec, Json())->findChild<QLineEdit*>()->text(), QString());
}

TEST_F(PuParams, ATextFieldNarrowsInARowWithLessRoom) {
  const Json spec = {{"name", "sender"}, {"type", "text"}, {"label", "প্রেরকের নাম"}};
  auto* r = row(spec, "ভেলুমো");
  // Both widths are below the control's usual 300, so wrapping alone is not enough and the field
  // has to shrink as well.
  for (const int width : {240, 180}) {
    SCOPED_TRACE(width);
    // The height depends on the width once the control wraps, so it is asked for again at each
    // width.
    r->resize(width, r->heightForWidth(width));
    EXPECT_TRUE(r->isWrapped());
    // QRect::right() is the last column inside the rectangle, hence the -1. The field may touch
    // the row's edge but not pass it.
    EXPECT_LE(r->controlWidget()->geometry().right(), r->width() - 1);
    EXPECT_GT(r->controlWidget()->width(), 100);
  }
}

TEST_F(PuParams, AFestivalListSpecDrawsNoRow) {
  const Json spec = {{"name", "festivals"}, {"type", "events"}, {"label", "উৎসব"}};
  auto* r = row(spec, Json::array({"pohela_boishakh"}));
  EXPECT_FALSE(r->isVisible());
  EXPECT_FALSE(r->findChild<QWidget*>(QStringLiteral("stepper")));
  // A height of zero keeps the undrawn row from taking space in the layout.
  EXPECT_EQ(r->heightForWidth(600), 0);
  r->setValue(Json::array());
  EXPECT_TRUE(got.empty());
}

TEST_F(PuParams, ControlWrapsUnderTheLabelWhenTheLineIsNarrow) {
  const Json spec = {{"name", "cap"},
                     {"type", "int"},
                     {"label", "একজন পাঠক সপ্তাহে সর্বোচ্চ কয়টি ইমেইল পাবেন তা এখানে ঠিক করুন"},
                     {"help", "স্বয়ংক্রিয় যাত্রা ও ক্যাম্পেইন মিলিয়ে"}};
  auto* r = row(spec, 3);
  r->resize(860, r->heightForWidth(860));
  EXPECT_FALSE(r->isWrapped());
  EXPECT_LE(r->labelWidget()->width(), 420);
  // On one line the label is capped at 420 and the control sits flush with the right edge;
  // wrapped, it starts at the left edge under the label.
  EXPECT_EQ(r->controlWidget()->geometry().right(), r->width() - 1);
  r->resize(300, r->heightForWidth(300));
  EXPECT_TRUE(r->isWrapped());
  EXPECT_GE(r->controlWidget()->y(), r->labelWidget()->geometry().bottom());
  EXPECT_EQ(r->controlWidget()->x(), 0);
}

namespace {

// A page with two fields whose focus the owner remembers, and the chips wired to insertion.
struct Composer {
  explicit Composer(QVBoxLayout* col, QWidget* owner) {
    subject = new PuTextController(u8("নতুন গল্প"), owner);
    body = new PuTextController(u8("প্রিয় পাঠক"), owner);
    // Runs whenever a field gains focus. Nothing clears `last` on losing focus, which is what lets
    // a chip reach the field the person has just left. It captures `this`, so the Composer must
    // stay where it was built.
    auto remember = [this](PuTextController* c) { last = c; };
    subjectField = new PuField(subject, u8("বিষয়"), 1, {.onFocus = remember});
    bodyField = new PuField(body, u8("লেখা"), 4, {.onFocus = remember});
    // Each variable is its key, its label and an example value. The callback reads `last` when the
    // chip is tapped, so it follows later changes of focus.
    chips = new PuVarChips({{"name", "নাম", "রুমানা"}, {"story", "গল্পের নাম", "নীল দরজা"}},
                           [this, owner](const QString& key) { puInsertVar(owner, last.data(), key); });
    col->addWidget(subjectField);
    col->addWidget(bodyField);
    col->addWidget(chips);
  }
  void tap(int i) {
    QWidget* chip = chips->chips().value(i);
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(chip->width() / 2, chip->height() / 2));
  }
  PuTextController* subject;
  PuTextController* body;
  PuField* subjectField;
  PuField* bodyField;
  PuVarChips* chips;
  // A QPointer turns null when its controller is deleted, so a removed field looks the same as no
  // field.
  QPointer<PuTextController> last;
};

}  // namespace

TEST_F(PuParams, ChipsShowTheirKeyAndExplainThemselves) {
  Composer c(col, page);
  testsupport::settle();
  ASSERT_EQ(c.chips->chips().size(), 2);
  EXPECT_EQ(c.chips->chips()[0]->toolTip(), u8("নাম — যেমন: রুমানা"));
  EXPECT_EQ(c.chips->chips()[1]->toolTip(), u8("গল্পের নাম — যেমন: নীল দরজা"));
  // Of the three items only the object with a key becomes a variable; the number and the bare
  // string are skipped.
  EXPECT_EQ(MailVar::listFrom(Json::array({{{"key", "name"}}, 5, "x"})).size(), 1);
}

TEST_F(PuParams, ChipBeforeAnyFieldAsksForOneFirst) {
  Composer c(col, page);
  testsupport::settle();
  c.tap(0);
  EXPECT_EQ(app.messenger()->currentText(), kConsoleNoFieldHint);
  EXPECT_EQ(app.messenger()->currentDuration(), 4000);
  EXPECT_EQ(c.subject->text(), u8("নতুন গল্প"));
  EXPECT_EQ(c.body->text(), u8("প্রিয় পাঠক"));
}

TEST_F(PuParams, ChipGoesInAtTheCaretOrOverTheSelectionAsOneChange) {
  Composer c(col, page);
  testsupport::settle();
  QLineEdit* edit = c.subjectField->lineEdit();
  // A real click is needed here: it gives the field focus, and that is what fills `last`.
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
  ASSERT_EQ(c.last.data(), c.subject);
  edit->setCursorPosition(4);  // after "নতুন"
  int changes = 0;
  // Counts change signals, so an insertion made as a removal followed by an insert would show up
  // as two.
  QObject::connect(c.subject, &PuTextController::changed, page, [&changes]() { ++changes; });
  c.tap(0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(c.subject->text(), u8("নতুন{name} গল্প"));
  // The caret was at 4 and "{name}" is 6 long, so it ends at 10 with nothing selected. The next
  // chip therefore lands right behind.
  EXPECT_EQ(c.subject->selectionStart(), 10);
  EXPECT_EQ(c.subject->selectionEnd(), 10);
  // Again: right behind the first.
  c.tap(1);
  EXPECT_EQ(c.subject->text(), u8("নতুন{name}{story} গল্প"));
  EXPECT_EQ(edit->text(), c.subject->text());
  // A range is overwritten.
  c.subject->setSelection(0, 4);
  c.tap(0);
  // The four letters of "নতুন" are replaced by six characters, which puts the caret at 6 in both
  // the controller and the line edit.
  EXPECT_EQ(c.subject->text(), u8("{name}{name}{story} গল্প"));
  EXPECT_EQ(c.subject->selectionStart(), 6);
  EXPECT_EQ(edit->cursorPosition(), 6);
}

TEST_F(PuParams, FieldLeftBehindStillTakesTheChipAndAGoneFieldCountsAsNone) {
  Composer c(col, page);
  testsupport::settle();
  QWidget* editor = c.bodyField->textEdit();
  QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(4, 8));
  ASSERT_EQ(c.last.data(), c.body);
  c.body->setText(u8("প্রিয় পাঠক"));  // caret at its end
  editor->clearFocus();
  c.tap(0);
  EXPECT_EQ(c.body->text(), u8("প্রিয় পাঠক{name}"));
  // The variant holding the field is removed: its controller goes with it.
  delete c.body;
  EXPECT_TRUE(c.last.isNull());
  c.tap(0);
  EXPECT_EQ(app.messenger()->currentText(), kConsoleNoFieldHint);
}

TEST(PuInsertion, NeverFocusedFieldGetsTheTokenAtItsEnd) {
  testsupport::Isolation iso;
  PuTextController field(QStringLiteral("Hi "));
  // With a field given, the owner may be null. "Hi " is 3 long and the token 6, so the caret ends
  // at 9.
  puInsertVar(nullptr, &field, QStringLiteral("name"));
  EXPECT_EQ(field.text(), QStringLiteral("Hi {name}"));
  EXPECT_EQ(field.selectionStart(), 9);
}
