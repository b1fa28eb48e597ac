// The push console kit: kind colours and journey texts, help lines, pills, link cards, icon
// buttons and fields that count graphemes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/graphemes.h"
#include "core/ui/anim_driver.h"
#include "core/ui/editor_text.h"
#include "support/pixels.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using crm_lux::Lux;
using testsupport::near;
using testsupport::u8;

// Checks the kit from its plain lookup functions up to its text fields. Colour and journey tables
// are compared value by value; widgets are measured by size and by pixels rendered over white;
// fields are driven by real key presses and pastes and compared with the controller they edit. The
// look is a global that tests set before they build or sample a widget, and some switch it halfway
// to see that colours follow. The fixture turns animations off, so a sampled pixel is a final one.
class CommKit : public ::testing::Test {
 protected:
  void SetUp() override { AnimDriver::setAnimationsDisabled(true); }
  testsupport::Isolation iso_;
};

// Names are matched exactly: "Welcome" falls back to blue just as an empty or unknown kind does.
// at_risk has one fixed colour for both looks, lapsed has one for each, and the others come from
// the palette.
TEST(CommKitTables, KindColoursInBothLooks) {
  for (bool dark : {true, false}) {
    const Lux lux(dark);
    const struct {
      const char* kind;
      QColor want;
    } cases[] = {
        {"welcome", lux.amber()},
        {"activate", lux.blue()},
        {"cart", lux.violet()},
        {"purchase", lux.gold()},
        {"at_risk", argb(0xFFE0803A)},
        {"lapsed", argb(dark ? 0xFF8F8778 : 0xFF7A7262)},
        {"comeback", lux.teal()},
        {"general", lux.goldText()},
        {"cmp", lux.red()},
        {"manual", lux.red()},
        {"streak", lux.green()},
        {"challenge", lux.green()},
        {"challenge_start", lux.green()},
        {"challenge_done", lux.green()},
        {"weekly_summary", lux.green()},
        {"", lux.blue()},
        {"Welcome", lux.blue()},
        {"something_new", lux.blue()},
    };
    for (const auto& c : cases)
      EXPECT_EQ(commColor(QString::fromUtf8(c.kind), lux), c.want) << c.kind << (dark ? " dark" : " light");
  }
  // Without a palette the current look is read.
  ThemeNotifier::isDarkMode.set(true);
  // The look is read at the moment of the call, so the same kind gives another amber after the
  // switch below.
  EXPECT_EQ(commColor(QStringLiteral("welcome")), Lux(true).amber());
  ThemeNotifier::isDarkMode.set(false);
  EXPECT_EQ(commColor(QStringLiteral("welcome")), Lux(false).amber());
}

TEST(CommKitTables, JourneyTexts) {
  EXPECT_EQ(commFlowText("push_then_email"), u8("নোটিফিকেশন → সাড়া না পেলে ইমেইল"));
  EXPECT_EQ(commFlowText("both_now"), u8("নোটিফিকেশন + ইমেইল একসাথে"));
  EXPECT_EQ(commFlowText("push_only"), u8("শুধু নোটিফিকেশন (ইমেইল ঐচ্ছিক)"));
  // A kind without a text gives an empty string. QString treats null and empty as equal, so this
  // does not tell the two apart.
  EXPECT_EQ(commFlowText("email_only"), QString());
  EXPECT_EQ(commFlowText(""), QString());
}

TEST_F(CommKit, RichTextCutsAtItsLinesWithAnEllipsisAndKeepsBreaks) {
  const QFont bold = crm_lux::luxFont(12.5, 800), plain = crm_lux::luxFont(12.5);
  // A run carries a function of the palette instead of a fixed colour, so the same run can be
  // painted in either look.
  const auto ink = [](const Lux& l) { return l.ink(); };
  // The last case has no line break at all: 6 times 61 characters, 366 in all, so it can be cut
  // through wrapping alone.
  const struct {
    const char* name;
    QString text;
    bool clamped;
  } cases[] = {
      {"three short lines fit", u8("এক\nদুই\nতিন"), false},
      {"eight lines are cut", u8("এক\nদুই\nতিন\nচার\nপাঁচ\nছয়\nসাত\nআট"), true},
      {"one long paragraph is cut", QString(60, QChar(0x0995)).append(u' ').repeated(6), true},
  };
  for (const auto& c : cases) {
    CommRichText text({CommRun{u8("বার্তা: "), bold, ink}, CommRun{c.text, plain, ink}}, 12.5, 1.4);
    // The limit goes first, because the height asked for on the next line depends on it, and so
    // does the cut.
    text.setMaxLines(4);
    text.resize(220, text.heightForWidth(220));
    EXPECT_EQ(text.isClamped(), c.clamped) << c.name;
    // Four lines of 12.5 at a line height of 1.4 are 70 px, and one more is allowed for rounding,
    // so 71 still passes.
    EXPECT_LE(text.heightForWidth(220), int(std::ceil(4 * 12.5 * 1.4)) + 1) << c.name;
    EXPECT_EQ(text.shownText().endsWith(u8("…")), c.clamped) << c.name;
    // The cut never splits a letter from its sign, and the kept start is the text's own.
    const QString kept = text.shownText().chopped(c.clamped ? 1 : 0);
    // The shown text holds its breaks as line separators, so those of the source are converted
    // before the two are compared.
    EXPECT_TRUE((u8("বার্তা: ") + QString(c.text).replace(u'\n', QChar::LineSeparator)).startsWith(kept))
        << c.name;
  }
  // Line breaks stay line breaks.
  CommRichText three({CommRun{u8("এক\nদুই\nতিন"), plain, ink}}, 12.5, 1.4);
  three.setMaxLines(4);
  // Three lines of 17.5 make 52.5, rounded as the kit does it. The limit of four is a ceiling and
  // adds no empty line.
  EXPECT_EQ(three.heightForWidth(300), crm_lux::up(3 * 12.5 * 1.4));
}

TEST_F(CommKit, DocShowsNothingForBlankText) {
  for (const char* blank : {"", "   ", "\n\t "}) {
    std::unique_ptr<QWidget> doc(commDoc("schedule", u8("কখন যায়"), u8(blank)));
    doc->show();
    EXPECT_EQ(doc->size(), QSize(0, 0)) << "'" << blank << "'";
    // The maximum is zero as well, so a layout with room to spare cannot stretch the blank line
    // open.
    EXPECT_EQ(doc->maximumSize(), QSize(0, 0));
  }
  std::unique_ptr<QWidget> doc(commDoc("schedule", u8("কখন যায়"), u8("যোগ দেওয়ার ২ দিন পরে")));
  auto* text = doc->findChild<CommRichText*>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->plainText(), u8("কখন যায়: যোগ দেওয়ার ২ দিন পরে"));
  ASSERT_EQ(text->runs().size(), 2);
  EXPECT_EQ(text->runs()[0].font.weight(), QFont::Black);
  // The look changes after the line was built. Its runs must still give the right colours when
  // asked with the new palette.
  ThemeNotifier::isDarkMode.set(true);
  EXPECT_EQ(text->runs()[0].color(Lux::now()), Lux(true).goldText());
  EXPECT_EQ(text->runs()[1].color(Lux::now()), Lux(true).ink());
  doc->resize(300, doc->sizeHint().height());
  EXPECT_GT(doc->sizeHint().height(), 8);
}

TEST_F(CommKit, MiniPillHoldsLabelThenValueInItsColour) {
  ThemeNotifier::isDarkMode.set(true);
  const QColor green = Lux(true).green();
  std::unique_ptr<QWidget> mini(commMini(u8("খোলা"), u8("৪২%"), green));
  EXPECT_EQ(mini->property("miniText").toString(), u8("খোলা ৪২%"));
  mini->show();
  // Rendered on white, which is why the expected colours below are blended over white too.
  const QImage img = testsupport::rendered(mini.get());
  // Inside the pill near its left end (past the rounding), the fill is the colour at 10 % over white.
  const int midY = 6 + (mini->height() - 6) / 2;
  EXPECT_TRUE(near(img.pixel(4, midY), testsupport::over(withAlphaPct(green, 10), Qt::white), 6));
  // 6 free above and at the right.
  EXPECT_TRUE(near(img.pixel(mini->width() / 2, 2), Qt::white, 0));
  // No tolerance here: outside the pill nothing may be painted, not even a faint edge.
  EXPECT_TRUE(near(img.pixel(mini->width() - 2, midY), Qt::white, 0));
}

TEST_F(CommKit, LinkCardBadgeOnlyWithAFlag) {
  ThemeNotifier::isDarkMode.set(true);
  int taps = 0;
  auto tap = [&taps]() { ++taps; };
  // Leaving out the flag is a third state: no badge, which differs from the "off" badge that false
  // gives.
  CommLinkCard none("campaign", u8("ইমেইল ফ্লো"), u8("সাড়া না পেলে ইমেইল যায়"), Lux(true).green(), u8("খুলুন"),
                    tap);
  EXPECT_EQ(none.badge(), nullptr);
  CommLinkCard off("campaign", u8("ইমেইল ফ্লো"), u8("লেখা"), Lux(true).green(), u8("খুলুন"), tap, false);
  ASSERT_NE(off.badge(), nullptr);
  EXPECT_EQ(off.badge()->text(), u8("বন্ধ"));
  CommLinkCard on("campaign", u8("ইমেইল ফ্লো"), u8("লেখা"), Lux(true).green(), u8("খুলুন"), tap, true);
  ASSERT_NE(on.badge(), nullptr);
  EXPECT_EQ(on.badge()->text(), u8("চালু"));

  // The badges' colours by pixel: green on, grey off; the grey follows the look.
  auto badgeFill = [](crm_lux::LuxBadge* b) {
    // The badge is rendered alone, so its wash lies over white and not over the card's panel.
    const QImage img = testsupport::rendered(b);
    return QColor(img.pixel(b->width() / 2, 2));  // the pill's wash above the text
  };
  // The cards are sized and shown first, since a badge has no settled geometry to sample before
  // that.
  for (CommLinkCard* c : {&off, &on}) {
    c->resize(420, c->sizeHint().height());
    c->show();
  }
  EXPECT_TRUE(near(badgeFill(on.badge()).rgb(),
                   testsupport::over(withAlphaPct(Lux(true).green(), 13), Qt::white), 6));
  EXPECT_TRUE(near(badgeFill(off.badge()).rgb(),
                   testsupport::over(withAlphaPct(argb(0xFF8F8778), 13), Qt::white), 6));
  ThemeNotifier::isDarkMode.set(false);
  testsupport::settleAndReap();
  // The badge is asked for again after the switch, so the test does not rely on the earlier
  // pointer living through it.
  ASSERT_NE(off.badge(), nullptr);
  EXPECT_EQ(off.badge()->text(), u8("বন্ধ"));
  EXPECT_TRUE(near(badgeFill(off.badge()).rgb(),
                   testsupport::over(withAlphaPct(argb(0xFF7A7262), 13), Qt::white), 6));

  // A click anywhere on the card runs the action.
  QTest::mouseClick(on.panel(), Qt::LeftButton, {}, on.panel()->boxRect().center());
  EXPECT_EQ(taps, 1);
}

TEST_F(CommKit, IconButtonTapsInsideItsCircleAndTellsItsTooltip) {
  ThemeNotifier::isDarkMode.set(true);
  int taps = 0;
  CommIconBtn b("refresh", u8("নতুন করে আনুন"), [&taps]() { ++taps; });
  b.show();
  // The width is a gap of 8 and a circle of 40. So x = 2 lies in the gap and must not tap, while x
  // = 28 (8 + 20) is the centre.
  EXPECT_EQ(b.size(), QSize(48, 40));
  EXPECT_EQ(b.toolTip(), u8("নতুন করে আনুন"));
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 20));  // the gap at its left
  EXPECT_EQ(taps, 0);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(28, 20));
  EXPECT_EQ(taps, 1);
  const QImage img = testsupport::rendered(&b);
  // The panel fill at 70 % between the rim and the icon.
  EXPECT_TRUE(
      near(img.pixel(8 + 6, 20), testsupport::over(withAlphaPct(Lux(true).panel(), 70), Qt::white), 8));
}

// ---- fields ----

TEST_F(CommKit, FieldRefusesThe111thGraphemeAndCounts) {
  ThemeNotifier::isDarkMode.set(true);
  // Declared before the field that holds a pointer to it, so it is destroyed after the field.
  CommTextController title;
  int focusCalls = 0;
  CommTextController* focused = nullptr;
  // The focus callback is given the controller, so one callback can tell which of several fields
  // was entered.
  CommField field(
      &title, u8("শিরোনাম"), 1,
      [&](CommTextController* c) {
        ++focusCalls;
        focused = c;
      },
      110);
  field.resize(360, field.sizeHint().height());
  field.show();
  // Keyboard focus goes to a widget in the active window, so without this setFocus() would not
  // reach the field.
  QApplication::setActiveWindow(&field);
  ASSERT_NE(field.lineEdit(), nullptr);
  EXPECT_EQ(field.textEdit(), nullptr);
  field.lineEdit()->setFocus();
  testsupport::settle();
  EXPECT_EQ(focusCalls, 1);
  EXPECT_EQ(focused, &title);
  EXPECT_EQ(field.counterText(), u8("০/১১০"));

  // 109 letters, then one letter with its vowel sign: 110 graphemes in 111 UTF-16 units.
  testsupport::typeText(field.lineEdit(), QString(109, QChar(0x0995)) + u8("কি"));
  // The limit is counted in graphemes, not in string length: 111 units are still within 110.
  EXPECT_EQ(title.text().size(), 111);
  EXPECT_EQ(graphemeCount(title.text()), 110);
  EXPECT_EQ(field.counterText(), u8("১১০/১১০"));
  testsupport::typeText(field.lineEdit(), u8("খ"));
  EXPECT_EQ(graphemeCount(title.text()), 110);
  EXPECT_FALSE(title.text().endsWith(u8("খ")));
  // The editor and the controller must agree after a refusal; otherwise the screen would show a
  // letter that the title does not hold.
  EXPECT_EQ(field.lineEdit()->text(), title.text());
  // A vowel sign joins the last letter: still 110, and let through.
  testsupport::typeText(field.lineEdit(), u8("া"));
  // The sign makes the string longer but not the count, so a check on length alone would wrongly
  // stop it.
  EXPECT_EQ(graphemeCount(title.text()), 110);
  EXPECT_TRUE(title.text().endsWith(u8("কিা")));

  // A paste into the middle of a full title takes nothing and keeps the end.
  const QString full = title.text();
  field.lineEdit()->setCursorPosition(5);
  QApplication::clipboard()->setText(u8("নতুন"));
  QTest::keyClick(field.lineEdit(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(title.text(), full);
  // The cursor stays put as well, as if the paste had not happened.
  EXPECT_EQ(field.lineEdit()->cursorPosition(), 5);

  // Room for two: a paste in the middle takes two whole letters and keeps what stood after it.
  title.setText(u8("কি") + QString(105, QChar(0x0995)) + u8("শেষ"));
  ASSERT_EQ(graphemeCount(title.text()), 108);
  field.lineEdit()->setCursorPosition(2);
  QApplication::clipboard()->setText(u8("খাগিঘু"));
  QTest::keyClick(field.lineEdit(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(title.text(), u8("কিখাগি") + QString(105, QChar(0x0995)) + u8("শেষ"));
  // The cursor lands behind what was taken: position 2 plus two letters of two units each is 6.
  EXPECT_EQ(field.lineEdit()->cursorPosition(), 6);
  EXPECT_EQ(field.counterText(), u8("১১০/১১০"));

  // Text set from outside is shown whole, even past the maximum: nothing the console holds is cut.
  title.setText(QString(109, QChar(0x0995)) + u8("কিখগ"));
  EXPECT_EQ(field.lineEdit()->text(), QString(109, QChar(0x0995)) + u8("কিখগ"));
  EXPECT_EQ(title.text(), field.lineEdit()->text());
  EXPECT_EQ(field.counterText(), u8("১১২/১১০"));

  EXPECT_TRUE(field.labelFloats());
}

TEST_F(CommKit, MultiLineFieldGrowsToItsLinesAndLimits400) {
  ThemeNotifier::isDarkMode.set(false);
  CommTextController body(u8("প্রথম লাইন"));
  CommField field(&body, u8("লেখা"), 5, {}, 400);
  field.resize(360, field.sizeHint().height());
  field.show();
  QApplication::setActiveWindow(&field);
  ASSERT_NE(field.textEdit(), nullptr);
  EXPECT_EQ(field.lineEdit(), nullptr);
  EXPECT_EQ(field.textEdit()->toPlainText(), u8("প্রথম লাইন"));
  const int oneLine = field.sizeHint().height();
  field.textEdit()->setFocus();
  field.textEdit()->moveCursor(QTextCursor::End);
  testsupport::typeText(field.textEdit(), u8("\nদুই\nতিন"));
  EXPECT_EQ(body.text(), u8("প্রথম লাইন\nদুই\nতিন"));
  const int threeLines = field.sizeHint().height();
  EXPECT_GT(threeLines, oneLine + 30);
  testsupport::typeText(field.textEdit(), u8("\n৪\n৫\n৬\n৭"));
  // Seven lines are typed but five are shown. From one to three lines the field grew by two line
  // heights, so growing by the same again gives five.
  EXPECT_EQ(field.sizeHint().height(), threeLines + (threeLines - oneLine));  // five lines at most
  // A paste past 400 takes what fits and keeps the lines after it; typing at the limit is refused.
  body.setText(QString(390, QChar(0x0997)) + u8("\nশেষ"));
  QTextCursor at = field.textEdit()->textCursor();
  at.setPosition(10);
  field.textEdit()->setTextCursor(at);
  QApplication::clipboard()->setText(QString(50, QChar(0x0998)));
  QTest::keyClick(field.textEdit(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(body.text(), QString(10, QChar(0x0997)) + QString(7, QChar(0x0998)) +
                             QString(380, QChar(0x0997)) + u8("\nশেষ"));
  EXPECT_EQ(field.counterText(), u8("৪০০/৪০০"));
  testsupport::typeText(field.textEdit(), u8("ঘ"));
  // Refusing a letter must not push out the end of the text to make room, so the last line is
  // checked too.
  EXPECT_EQ(graphemeCount(body.text()), 400);
  EXPECT_TRUE(body.text().endsWith(u8("\nশেষ")));
  // Set from outside past the limit: shown whole, typing still refused.
  body.setText(QString(450, QChar(0x0997)));
  EXPECT_EQ(editorText(field.textEdit()), QString(450, QChar(0x0997)));
  field.textEdit()->moveCursor(QTextCursor::End);
  testsupport::typeText(field.textEdit(), u8("ঘ"));
  // Above the limit a new letter is refused, but the text already there is not trimmed back to
  // 400.
  EXPECT_EQ(body.text(), QString(450, QChar(0x0997)));
}

TEST_F(CommKit, FieldRimTurnsGoldWhenFocused) {
  ThemeNotifier::isDarkMode.set(true);
  CommTextController c;
  QWidget box;
  auto* lay = new QVBoxLayout(&box);
  // A second editor gives the focus somewhere to rest, so the field can first be seen without it.
  auto* other = new QLineEdit;
  lay->addWidget(other);
  auto* f = new CommField(&c, u8("গল্পের আইডি"), 1);
  lay->addWidget(f);
  box.resize(320, 160);
  box.show();
  QApplication::setActiveWindow(&box);
  other->setFocus();
  testsupport::settle();
  CommField& field = *f;
  EXPECT_FALSE(field.labelFloats());
  // A field made without a maximum has no counter text.
  EXPECT_EQ(field.counterText(), QString());
  // The left rim halfway down the box.
  const int y = field.height() / 2 + 3;
  QImage img = testsupport::rendered(&field);
  // Sampled before the focus moves, to be compared at the end.
  const QColor rest = img.pixel(0, y);
  field.lineEdit()->setFocus();
  testsupport::settle();
  // Focus alone lifts the label, as the field is still empty.
  EXPECT_TRUE(field.labelFloats());
  img = testsupport::rendered(&field);
  EXPECT_TRUE(near(img.pixel(0, y), Lux(true).gold(), 40));
  // Shows that the rim was not gold to begin with. The same tolerance is used for both samples, so
  // the two checks cannot both pass on one colour.
  EXPECT_FALSE(near(rest.rgb(), Lux(true).gold(), 40));
}

}  // namespace
