// The settings rows, variable chips and insertion of both console kits, driven like a person inside
// a page: switches, dropdowns, the stepper and its number dialog, the text field; chips tapped after
// a field had the focus (or none had). Each kit brings its own parts and figures; what they share
// runs once for each.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_params.h"
#include "widgets/console/console_logic.h"
#include "widgets/console/console_param_row.h"
#include "widgets/console/console_tabs.h"
#include "widgets/console/console_text.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/gold_tap.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_params.h"
#include "widgets/mail_console/pu_widgets.h"

namespace {

using testsupport::u8;

// The push console: a stepper that stops at 999, a 260-wide text field.
struct CommKit {
  using Row = CommParamRow;
  using Switch = CommSwitch;
  using Caption = CommText;
  using Text = CommTextController;
  using Field = CommField;
  static constexpr const char* kName = "Comm";
  static constexpr qint64 kMost = 999;
  // Lies above kMost on purpose, to show that a value out of range is displayed as it came and
  // brought into range when stepped.
  static constexpr qint64 kOver = 1200;
  static constexpr const char* kOverShown = "১২০০ টি";
  static constexpr const char* kRange = "০ থেকে ৯৯৯ টি";
  // Width of the text row's control, which differs between the kits and is checked by the shared
  // test.
  static constexpr int kTextWidth = 260;
  // Upper limit for the label's width when the control stands beside it on a wide row.
  static constexpr int kLabelMost = 380;
  static constexpr const char* kSubject = "শিরোনাম";
  static Field* field(Text* text, const QString& label, int lines, std::function<void(Text*)> onFocus) {
    return new CommField(text, label, lines, std::move(onFocus));
  }
  static ConsoleVarChips* chips(const QList<MailVar>& vars, std::function<void(const QString&)> onInsert) {
    return commVarChips(vars, std::move(onInsert));
  }
  static void insert(const QWidget* context, Text* text, const QString& key) {
    commInsertVar(context, text, key);
  }
  // Position 100 lies past the end of the short text used here. The test that calls this expects
  // the token at the very end, so the position has to be brought back to the text's length.
  static void caretAtEnd(Text* text) { text->setSelection(100, 100); }
  // The static_cast takes for granted that this kit's chips are LuxTapWidget objects, so this must
  // not be called with a widget of another kind.
  static void checkChip(QWidget* chip) { EXPECT_TRUE(static_cast<crm_lux::LuxTapWidget*>(chip)->hasTap()); }
};

// The e-mail console: a stepper that stops at 9999, a 300-wide text field.
struct PuKit {
  using Row = PuParamRow;
  using Switch = PuSwitch;
  using Caption = PuLabel;
  using Text = PuTextController;
  using Field = PuField;
  static constexpr const char* kName = "Pu";
  static constexpr qint64 kMost = 9999;
  static constexpr qint64 kOver = 12000;
  static constexpr const char* kOverShown = "১২০০০ টি";
  static constexpr const char* kRange = "০ থেকে ৯৯৯৯ টি";
  static constexpr int kTextWidth = 300;
  static constexpr int kLabelMost = 420;
  static constexpr const char* kSubject = "বিষয়";
  static Field* field(Text* text, const QString& label, int lines, std::function<void(Text*)> onFocus) {
    // This kit takes the focus callback inside an options object, the other one as a plain
    // argument. The wrapper hides that from the shared tests.
    return new PuField(text, label, lines, {.onFocus = std::move(onFocus)});
  }
  static ConsoleVarChips* chips(const QList<MailVar>& vars, std::function<void(const QString&)> onInsert) {
    return puVarChips(vars, std::move(onInsert));
  }
  static void insert(const QWidget* context, Text* text, const QString& key) {
    puInsertVar(context, text, key);
  }
  // Writing the same text back is enough for this kit: the insertion that follows lands at the end
  // of the text.
  static void caretAtEnd(Text* text) { text->setText(text->text()); }
  // Nothing more to check for this kit; the shared test still has to be able to call it.
  static void checkChip(QWidget*) {}
};

// Each test gets its own app with one empty page. Rows pile up in the page's column and report
// into got, which is not cleared between rows, so a test that counts reports clears it first.
template <typename Kit>
class ConsoleParams : public ::testing::Test {
 protected:
  using Row = typename Kit::Row;
  void SetUp() override {
    // The switch is static and reaches beyond this test, so TearDown turns it back. With
    // animations off, a state is final once the events have settled.
    AnimDriver::setAnimationsDisabled(true);
    app.resize(900, 700);
    app.show();
    page = new Page;
    col = new QVBoxLayout(page);
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
  }
  void TearDown() override { AnimDriver::setAnimationsDisabled(false); }

  // A row on the page; every reported value lands in `got`.
  Row* row(const Json& spec, const Json& value) {
    // The reported value is stored and not handed back to the row. A test that wants the row to
    // follow calls setValue itself, as the owner would.
    auto* r = new Row(spec, value, [this](const Json& v) { got.push_back(v); });
    col->addWidget(r);
    testsupport::settle();
    return r;
  }
  // Picks entry i of a dropdown through its menu.
  static void pick(ConsoleDropdown* d, int i) {
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(10, d->height() / 2));
    QMenu* menu = d->menu();
    ASSERT_TRUE(menu);
    const QList<QAction*> acts = menu->actions();
    ASSERT_LT(i, acts.size());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(acts[i]).center());
  }
  // Opens the number dialog from the number, types, presses "ঠিক আছে".
  void typeNumber(Row* r, const QString& typed) {
    QTest::mouseClick(r->stepNumber(), Qt::LeftButton);
    ASSERT_EQ(app.overlays()->count(), 1);
    QWidget* dialog = app.overlays()->topContent();
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->hasFocus());
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    testsupport::typeText(edit, typed);
    auto* ok = dialog->findChild<QWidget*>(QStringLiteral("numberOk"));
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(ok->width() / 2, ok->height() / 2));
    testsupport::settle();
  }

  // Declared before the app, so it is built first and destroyed after it.
  testsupport::Isolation iso;
  VellumoApp app;
  Page* page = nullptr;
  QVBoxLayout* col = nullptr;
  std::vector<Json> got;
};

// gtest asks this for the name of each type in the list, so results read ConsoleParams/Comm and
// ConsoleParams/Pu instead of carrying the numbers 0 and 1.
struct KitName {
  template <typename Kit>
  static std::string GetName(int) {
    return Kit::kName;
  }
};
using Kits = ::testing::Types<CommKit, PuKit>;
TYPED_TEST_SUITE(ConsoleParams, Kits, KitName);

const Json kSwitch = {{"name", "on"}, {"type", "bool"}, {"label", "চালু"}};
const Json kHour = {{"name", "hour"}, {"type", "hour"}, {"label", "পাঠানোর সময়"}};
const Json kDay = {{"name", "day"}, {"type", "weekday"}, {"label", "দিন"}};
// Has neither "min" nor "max", so the kit's own bounds apply: 0 to 999 in one, 0 to 9999 in the
// other.
const Json kCap = {{"name", "cap"}, {"type", "int"}, {"label", "সপ্তাহে সর্বোচ্চ"}, {"unit", "টি"}};

// A page with two fields whose focus the owner remembers, and the chips wired to insertion.
template <typename Kit>
struct Composer {
  using Text = typename Kit::Text;
  // Both callbacks hold the address of this object, so it must stay where it was built and outlive
  // the taps. The controllers belong to owner.
  explicit Composer(QVBoxLayout* col, QWidget* owner) {
    subject = new Text(u8("নতুন গল্প"), owner);
    body = new Text(u8("প্রিয় পাঠক"), owner);
    auto remember = [this](Text* c) { last = c; };
    subjectField = Kit::field(subject, u8(Kit::kSubject), 1, remember);
    bodyField = Kit::field(body, u8("লেখা"), 4, remember);
    // last is read when a chip is tapped and not when the chips are built, so the token goes to
    // the field focused most recently.
    chips = Kit::chips({{"name", "নাম", "রুমানা"}, {"story", "গল্পের নাম", "নীল দরজা"}},
                       [this, owner](const QString& key) { Kit::insert(owner, last.data(), key); });
    col->addWidget(subjectField);
    col->addWidget(bodyField);
    col->addWidget(chips);
  }
  // i must be the index of an existing chip: value() gives null past the end, and the chip's size
  // is read right after.
  void tap(int i) {
    QWidget* chip = chips->chips().value(i);
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(chip->width() / 2, chip->height() / 2));
  }
  Text* subject;
  Text* body;
  typename Kit::Field* subjectField;
  typename Kit::Field* bodyField;
  ConsoleVarChips* chips;
  // Null in two cases that count the same: no field has had the focus yet, or the controller of
  // the last one was deleted.
  QPointer<Text> last;
};

using CommParams = ConsoleParams<CommKit>;
using PuParams = ConsoleParams<PuKit>;

}  // namespace

// The fixture's members are reached through this-> in the typed tests, because the base class
// depends on the template parameter.
TYPED_TEST(ConsoleParams, SwitchReadsOnlyOneAndTrueAsOn) {
  const struct {
    Json value;
    // The text "1" counts as on but the text "true" does not, while the JSON value true does. A
    // missing value is off.
    bool on;
  } cases[] = {{1, true},    {"1", true},    {true, true},    {0, false},
               {"0", false}, {false, false}, {"true", false}, {Json(), false}};
  for (const auto& c : cases) {
    auto* r = this->row(kSwitch, c.value);
    auto* sw = qobject_cast<typename TypeParam::Switch*>(r->switchWidget());
    ASSERT_TRUE(sw) << c.value.dump();
    EXPECT_EQ(sw->value(), c.on) << c.value.dump();
  }
  // A tap reports the other position; the row shows what the owner gives back.
  auto* r = this->row(kSwitch, 0);
  auto* sw = qobject_cast<typename TypeParam::Switch*>(r->switchWidget());
  QTest::mouseClick(sw, Qt::LeftButton);
  // Exactly one report after nine rows were built: drawing a row from its value reports nothing,
  // the tap does.
  ASSERT_EQ(this->got.size(), 1u);
  EXPECT_EQ(this->got[0], Json(true));
  // The switch does not move by itself. Until the owner passes the value back it keeps its old
  // position, so an owner that refuses a change needs to undo nothing.
  EXPECT_FALSE(sw->value());
  r->setValue(this->got[0]);
  EXPECT_TRUE(sw->value());
}

// Hours run from 0 to 23 and weekdays from 1 to 7. An hour of 30 becomes 23 and -4 becomes 0; a
// day of 0 becomes 1, which is Monday, and 99 becomes 7, Sunday. Numbers sent as text are read as
// well.
TYPED_TEST(ConsoleParams, HourAndWeekdayShowClampedEntriesAndReportNumbers) {
  const struct {
    Json spec;
    Json value;
    const char* shown;
  } cases[] = {{kHour, 30, "রাত ১১টা"},  {kHour, Json(), "রাত ১২টা"}, {kHour, 13, "দুপুর ১টা"},
               {kHour, "7", "সকাল ৭টা"}, {kHour, 12, "দুপুর ১২টা"},     {kHour, 18, "সন্ধ্যা ৬টা"},
               {kHour, -4, "রাত ১২টা"},  {kDay, 0, "সোমবার"},         {kDay, Json(), "সোমবার"},
               {kDay, 7, "রবিবার"},      {kDay, 99, "রবিবার"},        {kDay, "4", "বৃহস্পতিবার"}};
  for (const auto& c : cases) {
    auto* r = this->row(c.spec, c.value);
    ASSERT_TRUE(r->dropdown());
    EXPECT_EQ(r->dropdown()->shownText(), u8(c.shown)) << c.value.dump();
  }
  auto* hour = this->row(kHour, 30);
  // Entry 15 of the hours reports 15, since hours start at 0. Entry 2 of the weekdays reports 3,
  // since days start at 1.
  this->pick(hour->dropdown(), 15);
  auto* day = this->row(kDay, 0);
  this->pick(day->dropdown(), 2);
  // Just the two choices were reported. Rows whose value had to be clamped for display did not
  // send the corrected number on their own.
  ASSERT_EQ(this->got.size(), 2u);
  EXPECT_EQ(this->got[0], Json(15));
  EXPECT_EQ(this->got[1], Json(3));
  EXPECT_EQ(hour->dropdown()->entries().size(), 24);
  EXPECT_EQ(hour->dropdown()->entries().value(15), u8("বিকাল ৩টা"));
}

TYPED_TEST(ConsoleParams, StepperStepsWithinBoundsAndDimsWhatCannotStep) {
  // Above the most: shown as it is, plus off, minus sends the most.
  auto* over = this->row(kCap, TypeParam::kOver);
  EXPECT_EQ(over->stepNumber()->text(), u8(TypeParam::kOverShown));
  EXPECT_FALSE(over->plusButton()->isActive());
  QTest::mouseClick(over->plusButton(), Qt::LeftButton);
  EXPECT_TRUE(this->got.empty());
  // One step down from 1200 would be 1199, still above 999, so the result is clamped and 999 is
  // sent. With 12000 and 9999 it goes the same way.
  QTest::mouseClick(over->minusButton(), Qt::LeftButton);
  ASSERT_EQ(this->got.size(), 1u);
  EXPECT_EQ(this->got[0], Json(TypeParam::kMost));

  // At the least: minus drawn at 35 % and deaf.
  this->got.clear();
  auto* low = this->row(kCap, 0);
  EXPECT_FALSE(low->minusButton()->isActive());
  EXPECT_DOUBLE_EQ(low->minusButton()->opacity(), 0.35);
  QTest::mouseClick(low->minusButton(), Qt::LeftButton);
  EXPECT_TRUE(this->got.empty());
  QTest::mouseClick(low->plusButton(), Qt::LeftButton);
  ASSERT_EQ(this->got.size(), 1u);
  EXPECT_EQ(this->got[0], Json(1));
  // The value is handed back by the test. With 1 the row has left its lower bound, so the minus
  // button must come alive again.
  low->setValue(this->got[0]);
  EXPECT_TRUE(low->minusButton()->isActive());
  EXPECT_EQ(low->stepNumber()->text(), u8("১ টি"));

  // A least above the most is taken as the most: nothing to step either way.
  this->got.clear();
  Json inverted = kCap;
  inverted["min"] = 5;
  inverted["max"] = 3;
  auto* inv = this->row(inverted, 3);
  // With 5 as the least and 3 as the most, both bounds end up at 3.
  EXPECT_EQ(inv->bounds().min, 3);
  EXPECT_EQ(inv->bounds().max, 3);
  EXPECT_FALSE(inv->minusButton()->isActive());
  EXPECT_FALSE(inv->plusButton()->isActive());
  // The dialog can still be opened when neither button works. The typed 10 is clamped to 3 and
  // reported, even though the row already showed 3.
  this->typeNumber(inv, QStringLiteral("10"));
  ASSERT_EQ(this->got.size(), 1u);
  EXPECT_EQ(this->got[0], Json(3));
}

TYPED_TEST(ConsoleParams, NumberDialogTakesOnlyAsciiWholeNumbersClamped) {
  const struct {
    const char* typed;
    // An empty optional means that nothing may be reported, which is different from reporting 0.
    std::optional<qint64> sent;
  } cases[] = {{"50000", TypeParam::kMost},
               {" 42 ", 42},
               {"-8", 0},
               {"+7", 7},
               {"", std::nullopt},
               {"abc", std::nullopt},
               {"১২", std::nullopt},
               {"4.5", std::nullopt},
               {"99999999999", TypeParam::kMost},                     // past 32 bits
               {"123456789012345678901234567890", TypeParam::kMost},  // past 64 bits: still the bound
               {"-99999999999999999999", 0}};
  for (const auto& c : cases) {
    this->got.clear();
    auto* r = this->row(kCap, 10);
    this->typeNumber(r, u8(c.typed));
    // The dialog closes for unusable input too, without a report, so the row keeps its 10.
    EXPECT_EQ(this->app.overlays()->count(), 0) << c.typed;
    if (c.sent) {
      ASSERT_EQ(this->got.size(), 1u) << c.typed;
      EXPECT_EQ(this->got[0], Json(*c.sent)) << c.typed;
    } else {
      EXPECT_TRUE(this->got.empty()) << c.typed;
    }
  }
  // The dialog starts from the value shown, names the range, and a tap outside changes nothing.
  this->got.clear();
  auto* r = this->row(kCap, 12);
  QTest::mouseClick(r->stepNumber(), Qt::LeftButton);
  QWidget* dialog = this->app.overlays()->topContent();
  ASSERT_TRUE(dialog);
  // The field holds "12" in ASCII digits, although the row itself shows Bengali ones, because the
  // dialog accepts just ASCII digits back.
  EXPECT_EQ(dialog->findChild<QLineEdit*>()->text(), QStringLiteral("12"));
  bool ranged = false;
  // The label class differs between the kits, so the search goes through the kit's Caption type.
  // It is enough that one of the labels carries the range.
  for (auto* l : dialog->template findChildren<typename TypeParam::Caption*>())
    ranged |= l->text() == u8(TypeParam::kRange);
  EXPECT_TRUE(ranged);
  // The overlay host closes the dialog here, in place of a click beside it.
  this->app.overlays()->dismissTop();
  testsupport::settle();
  EXPECT_TRUE(this->got.empty());
}

TYPED_TEST(ConsoleParams, TextRowKeepsItsOwnTextAndReportsEveryEdit) {
  const Json spec = {
      {"name", "sender"}, {"type", "text"}, {"label", "প্রেরকের নাম"}, {"help", "ইমেইলে যা দেখাবে"}};
  auto* r = this->row(spec, "ভেলুমো");
  EXPECT_EQ(r->controlWidget()->width(), TypeParam::kTextWidth);
  auto* edit = qobject_cast<QLineEdit*>(r->textEditor());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), u8("ভেলুমো"));
  edit->setFocus();
  // Moves the cursor to the end without selecting, so the typed text follows the old one instead
  // of replacing it.
  edit->end(false);
  testsupport::typeText(edit, u8(" টিম"));
  ASSERT_FALSE(this->got.empty());
  // Typing brings several reports, one for each stage of the text; the last must be the whole text
  // and not just the added part.
  EXPECT_EQ(this->got.back(), Json("ভেলুমো টিম"));
  // The owner passes an older value again: the field keeps what it holds.
  r->setValue("ভেলুমো");
  EXPECT_EQ(edit->text(), u8("ভেলুমো টিম"));
  // A null value gives an empty field and not the word "null".
  EXPECT_EQ(this->row(spec, Json())->template findChild<QLineEdit*>()->text(), QString());
}

TYPED_TEST(ConsoleParams, ControlWrapsUnderTheLabelWhenTheLineIsNarrow) {
  const Json spec = {{"name", "cap"},
                     {"type", "int"},
                     {"label", "একজন পাঠক সপ্তাহে সর্বোচ্চ কয়টি ইমেইল পাবেন তা এখানে ঠিক করুন"},
                     {"help", "স্বয়ংক্রিয় যাত্রা ও ক্যাম্পেইন মিলিয়ে"}};
  auto* r = this->row(spec, 3);
  // The row is sized by hand, with the height it asks for at that width, so the layout is tested
  // apart from the page's own.
  r->resize(860, r->heightForWidth(860));
  EXPECT_FALSE(r->isWrapped());
  EXPECT_LE(r->labelWidget()->width(), TypeParam::kLabelMost);
  // right() is x + width - 1 in Qt, so this says that the control ends exactly at the row's right
  // edge.
  EXPECT_EQ(r->controlWidget()->geometry().right(), r->width() - 1);
  r->resize(300, r->heightForWidth(300));
  EXPECT_TRUE(r->isWrapped());
  // Once wrapped, the control stands below the label and starts at the left edge instead of the
  // right.
  EXPECT_GE(r->controlWidget()->y(), r->labelWidget()->geometry().bottom());
  EXPECT_EQ(r->controlWidget()->x(), 0);
}

TYPED_TEST(ConsoleParams, ChipsShowTheirKeyAndExplainThemselves) {
  Composer<TypeParam> c(this->col, this->page);
  testsupport::settle();
  ASSERT_EQ(c.chips->chips().size(), 2);
  EXPECT_EQ(c.chips->chips()[0]->toolTip(), u8("নাম — যেমন: রুমানা"));
  TypeParam::checkChip(c.chips->chips()[0]);
  EXPECT_EQ(c.chips->chips()[1]->toolTip(), u8("গল্পের নাম — যেমন: নীল দরজা"));
  // Entries that are not objects, here the number 5 and the text "x", are skipped without spoiling
  // the rest of the list.
  EXPECT_EQ(MailVar::listFrom(Json::array({{{"key", "name"}}, 5, "x"})).size(), 1);
}

TYPED_TEST(ConsoleParams, ChipBeforeAnyFieldAsksForOneFirst) {
  Composer<TypeParam> c(this->col, this->page);
  testsupport::settle();
  c.tap(0);
  // The insertion is still called, with a null controller, and it is the insertion that shows the
  // hint. Both texts have to stay as they were.
  EXPECT_EQ(this->app.messenger()->currentText(), kConsoleNoFieldHint);
  EXPECT_EQ(this->app.messenger()->currentDuration(), 4000);
  EXPECT_EQ(c.subject->text(), u8("নতুন গল্প"));
  EXPECT_EQ(c.body->text(), u8("প্রিয় পাঠক"));
}

TYPED_TEST(ConsoleParams, ChipGoesInAtTheCaretOrOverTheSelectionAsOneChange) {
  Composer<TypeParam> c(this->col, this->page);
  testsupport::settle();
  QLineEdit* edit = c.subjectField->lineEdit();
  // The click is needed for the focus, which is what makes the field the remembered one. The caret
  // is placed afterwards, because the click puts it wherever the mouse happened to hit.
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
  ASSERT_EQ(c.last.data(), c.subject);
  edit->setCursorPosition(4);  // after "নতুন"
  int changes = 0;
  QObject::connect(c.subject, &TypeParam::Text::changed, this->page, [&changes]() { ++changes; });
  c.tap(0);
  // Listeners must see the insertion as a single change, so that they do not meet a half-finished
  // text.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(c.subject->text(), u8("নতুন{name} গল্প"));
  // The caret ends behind the token: 4 characters of "নতুন" plus the 6 of "{name}" make 10. That
  // is why the next chip lands right after the first one.
  EXPECT_EQ(c.subject->selectionStart(), 10);
  EXPECT_EQ(c.subject->selectionEnd(), 10);
  // Again: right behind the first.
  c.tap(1);
  EXPECT_EQ(c.subject->text(), u8("নতুন{name}{story} গল্প"));
  EXPECT_EQ(edit->text(), c.subject->text());
  // A range is overwritten.
  c.subject->setSelection(0, 4);
  c.tap(0);
  EXPECT_EQ(c.subject->text(), u8("{name}{name}{story} গল্প"));
  EXPECT_EQ(c.subject->selectionStart(), 6);
  EXPECT_EQ(edit->cursorPosition(), 6);
}

TYPED_TEST(ConsoleParams, FieldLeftBehindStillTakesTheChipAndAGoneFieldCountsAsNone) {
  Composer<TypeParam> c(this->col, this->page);
  testsupport::settle();
  QWidget* editor = c.bodyField->textEdit();
  QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(4, 8));
  ASSERT_EQ(c.last.data(), c.body);
  TypeParam::caretAtEnd(c.body);  // caret at its end
  // Losing the focus does not clear the remembered field; last changes when a field gains the
  // focus or its controller is deleted.
  editor->clearFocus();
  c.tap(0);
  EXPECT_EQ(c.body->text(), u8("প্রিয় পাঠক{name}"));
  // The variant holding the field is removed: its controller goes with it.
  delete c.body;
  EXPECT_TRUE(c.last.isNull());
  c.tap(0);
  EXPECT_EQ(this->app.messenger()->currentText(), kConsoleNoFieldHint);
}

TYPED_TEST(ConsoleParams, NeverFocusedFieldGetsTheTokenAtItsEnd) {
  // The controller stands alone here, with no field attached and no widget passed as context, so
  // the insertion has to find its place from the controller itself.
  typename TypeParam::Text field(QStringLiteral("Hi "));
  // The kits differ in where a fresh controller has its caret. With this rule it has none until
  // one is placed, and the insertion must fall back to the end of the text.
  if (field.rule() == SelectionRule::noneUntilPlaced) {
    ASSERT_FALSE(field.hasSelection());
  }
  TypeParam::insert(nullptr, &field, QStringLiteral("name"));
  EXPECT_EQ(field.text(), QStringLiteral("Hi {name}"));
  // "Hi " has 3 characters and "{name}" has 6, so the caret stands at 9 and the second token
  // follows directly.
  EXPECT_EQ(field.selectionStart(), 9);
  TypeParam::insert(nullptr, &field, QStringLiteral("story"));
  EXPECT_EQ(field.text(), QStringLiteral("Hi {name}{story}"));
}

// This kit draws no dropdown for a choice and uses neither the options nor the default here: the
// text "4" is read as the number 4, and one step up sends 5.
TEST_F(CommParams, ChoiceIsAStepperThatSendsIntegers) {
  const Json spec = {{"name", "tone"},
                     {"type", "choice"},
                     {"label", "সুর"},
                     {"options", {{"warm", "উষ্ণ"}, {"plain", "সাদামাটা"}}},
                     {"default", "plain"}};
  auto* r = row(spec, "4");
  EXPECT_EQ(r->control(), ConsoleParamRow::Control::stepper);
  EXPECT_FALSE(r->dropdown());
  // The space at the end separates the number from its unit, which this spec does not have.
  EXPECT_EQ(r->stepNumber()->text(), u8("৪ "));
  QTest::mouseClick(r->plusButton(), Qt::LeftButton);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Json(5));
  EXPECT_TRUE(got[0].is_number_integer());
}

TEST_F(CommParams, AVariableGoesInWholeOrNotAtAll) {
  // A title field of 110 characters, as the push console has it, and the variable chips beside it.
  auto* title = new CommTextController(QString(), page);
  // Both callbacks refer to this local variable, so it has to live as long as the chips are
  // tapped.
  QPointer<CommTextController> last;
  auto* field = new CommField(
      title, u8("শিরোনাম"), 1, [&](CommTextController* c) { last = c; }, 110);
  auto* chips = commVarChips({{"name", "নাম", "রুমানা"}},
                             [&](const QString& key) { commInsertVar(page, last.data(), key); });
  col->addWidget(field);
  col->addWidget(chips);
  testsupport::settle();
  int changes = 0;
  QObject::connect(title, &CommTextController::changed, page, [&]() { ++changes; });
  const auto tapChip = [&]() {
    QWidget* chip = chips->chips().value(0);
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(chip->width() / 2, chip->height() / 2));
    testsupport::settle();
  };
  const struct {
    const char* name;
    QString text;
    int caret;
    // The limit is 110 and "{name}" takes 6: 104 + 6 = 110 just fits, 105 + 6 = 111 does not. In
    // the middle, 2 + 103 + 6 is 111 too, and then the text stays as it was instead of losing its
    // last character.
    QString after;
  } cases[] = {
      {"fits exactly at the end", QString(104, QChar(0x0995)), 104,
       QString(104, QChar(0x0995)) + u8("{name}")},
      {"one short at the end", QString(105, QChar(0x0995)), 105, QString(105, QChar(0x0995))},
      {"one short in the middle keeps the tail", u8("ab") + QString(103, QChar(0x0995)), 2,
       u8("ab") + QString(103, QChar(0x0995))},
      {"room to spare in the middle", u8("abcdef"), 2, u8("ab{name}cdef")},
  };
  for (const auto& c : cases) {
    title->setValue(c.text, c.caret, c.caret);
    field->lineEdit()->setFocus();
    // The caret is set once more in the editor, since taking the focus may move it.
    field->lineEdit()->setCursorPosition(c.caret);
    testsupport::settle();
    ASSERT_EQ(last.data(), title) << c.name;
    // Counting starts after the text and the caret are in place, so that the preparation itself
    // does not count as a change.
    changes = 0;
    tapChip();
    EXPECT_EQ(title->text(), c.after) << c.name;
    EXPECT_EQ(field->lineEdit()->text(), c.after) << c.name;
    // Looks for a token that was cut off: an opening "{n" without the complete "{name}" would mean
    // that just a part went in.
    EXPECT_FALSE(title->text().contains(u8("{n")) && !title->text().contains(u8("{name}"))) << c.name;
    // One change for an insertion, none for a refusal.
    EXPECT_EQ(changes, c.after == c.text ? 0 : 1) << c.name;
  }
}

TEST_F(PuParams, ChoiceShowsTheMatchOrTheDefaultAndReportsTheKey) {
  const Json spec = {{"name", "tone"},
                     {"type", "choice"},
                     {"label", "সুর"},
                     {"options", {{"warm", "উষ্ণ"}, {"plain", "সাদামাটা"}, {"bold", "জোরালো"}}}};
  Json withDefault = spec;
  withDefault["default"] = "plain";
  EXPECT_EQ(row(spec, "bold")->dropdown()->shownText(), u8("জোরালো"));
  // A key that is not among the options selects nothing when the spec names no default. With a
  // default, as two lines below, the default's label is shown instead.
  EXPECT_EQ(row(spec, "loud")->dropdown()->index(), -1);
  EXPECT_EQ(row(spec, Json())->dropdown()->shownText(), QString());
  EXPECT_EQ(row(withDefault, "loud")->dropdown()->shownText(), u8("সাদামাটা"));
  Json noOptions = spec;
  // Options are expected as an object of keys and labels. A plain list gives an empty dropdown,
  // even when it contains the value.
  noOptions["options"] = Json::array({"warm"});
  EXPECT_TRUE(row(noOptions, "warm")->dropdown()->entries().isEmpty());
  auto* r = row(spec, "warm");
  // The entries keep the order of the spec, warm, plain, bold, so index 2 is "bold". The key is
  // reported and not the label on screen.
  pick(r->dropdown(), 2);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Json("bold"));
}

TEST_F(PuParams, ATextFieldNarrowsInARowWithLessRoom) {
  const Json spec = {{"name", "sender"}, {"type", "text"}, {"label", "প্রেরকের নাম"}};
  auto* r = row(spec, "ভেলুমো");
  // Both widths are smaller than the 300 the field normally takes, so wrapping alone is not enough
  // and the field itself has to shrink.
  for (const int width : {240, 180}) {
    SCOPED_TRACE(width);
    r->resize(width, r->heightForWidth(width));
    EXPECT_TRUE(r->isWrapped());
    EXPECT_LE(r->controlWidget()->geometry().right(), r->width() - 1);
    // The lower limit guards against the opposite mistake, a field that fits because it has shrunk
    // to almost nothing.
    EXPECT_GT(r->controlWidget()->width(), 100);
  }
}

TEST_F(PuParams, AFestivalListSpecDrawsNoRow) {
  const Json spec = {{"name", "festivals"}, {"type", "events"}, {"label", "উৎসব"}};
  auto* r = row(spec, Json::array({"pohela_boishakh"}));
  // A spec of this type must not fall through to a stepper: the row stays hidden, takes no height
  // and holds no control.
  EXPECT_FALSE(r->isVisible());
  EXPECT_FALSE(r->findChild<QWidget*>(QStringLiteral("stepper")));
  EXPECT_EQ(r->heightForWidth(600), 0);
  // A new value for the hidden row must pass without a report to the owner.
  r->setValue(Json::array());
  EXPECT_TRUE(got.empty());
}
