// The message previews: the lock-screen push and the e-mail in its template with the body's markup.
#include <gtest/gtest.h>

#include "build_settings.h"
#include "core/json_fields.h"
#include "core/ui/anim_driver.h"
#include "core/ui/paint.h"
#include "support/pixels.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_preview.h"

namespace {

using crm_lux::Lux;
using testsupport::near;
using testsupport::u8;

// Fixture for the tests that build widgets. The markup tests further down use plain TEST instead,
// because blocks() and rich() are static functions that turn text into values and need no window.
class CommPreview : public ::testing::Test {
 protected:
  // With animations off, a picture taken right after settle() shows the final state and not a
  // frame on the way to it.
  void SetUp() override { AnimDriver::setAnimationsDisabled(true); }
  // As a fixture member this is in place before SetUp runs and outlasts the widgets, which are
  // locals of the test bodies.
  testsupport::Isolation iso_;
};

// A paragraph is a block with the flag false and exactly one item; its line breaks stay inside
// that item.
CommMailBlock para(const char* text) { return {false, {u8(text)}}; }
// A list is a block with the flag true and one item per bullet line, written here without the
// marker.
CommMailBlock list(std::initializer_list<const char*> items) {
  CommMailBlock b{true, {}};
  for (const char* i : items) b.items << u8(i);
  return b;
}

// ---- the phone ----

TEST_F(CommPreview, PushShowsPlaceholdersAndTheTagOnlyWhenGiven) {
  ThemeNotifier::isDarkMode.set(true);
  // Empty title and body fall back to placeholder words, while an empty tag leaves no entry at
  // all: the app line has two parts, not three with a blank one.
  CommPhonePush empty({}, {});
  EXPECT_EQ(empty.titleText()->text(), u8("শিরোনাম"));
  EXPECT_EQ(empty.bodyText()->text(), u8("লেখা"));
  EXPECT_EQ(empty.appLine(), QStringList({u8("ভেলুমান"), u8("এখন")}));

  // The tag is passed bare; the widget puts the "· " before it and places it between the app's
  // name and the time.
  CommPhonePush tagged(u8("আপনার গল্প অপেক্ষা করছে"), u8("রুমানা, ‘নীল দরজা’-র পরের পর্ব এসেছে।"), u8("বিকল্প ১"));
  EXPECT_EQ(tagged.titleText()->text(), u8("আপনার গল্প অপেক্ষা করছে"));
  EXPECT_EQ(tagged.appLine(), QStringList({u8("ভেলুমান"), u8("· বিকল্প ১"), u8("এখন")}));
}

TEST_F(CommPreview, PushCardAndTileColoursFollowTheLook) {
  // The look is set before the push is built, so each round checks a fresh widget and not one that
  // is repainted after a switch.
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    CommPhonePush push(u8("শিরোনাম"), u8("লেখা"));
    push.resize(360, push.sizeHint().height());
    push.show();
    testsupport::settle();
    const QImage img = testsupport::rendered(&push);
    const QRectF card = push.cardRect();
    // The card's tone at its right end, clear of text.
    const QColor tone = img.pixel(int(card.right()) - 6, int(card.center().y()));
    // Lightness runs from 0 to 255, so these bounds ask for a nearly black or nearly white card
    // without pinning the exact tone.
    if (dark)
      EXPECT_LT(tone.lightness(), 50);
    else
      EXPECT_GT(tone.lightness(), 235);
    // The app tile: the gold gradient half-way along its diagonal, right of the icon.
    const QPoint tileAt = push.appTile()->mapTo(&push, QPoint(29, 5));
    // The gradient's stops depend on the look, and so does what lies half-way: the second stop
    // itself in the dark look, the even mix of the first two in the light one.
    const QGradientStops stops = commGoldStops(dark);
    const QColor mid = dark ? stops[1].second : lerpColor(stops[0].second, stops[1].second, 0.5);
    EXPECT_TRUE(near(img.pixel(tileAt), mid, 16)) << dark;
    // The space below the card is left free (only the shadow may darken it).
    EXPECT_GT(QColor(img.pixel(int(card.center().x()), push.height() - 1)).lightness(), 200);
  }
}

// ---- the mail body's markup ----

TEST(CommMailMarkup, BlocksByBlankLinesAndBulletLines) {
  // A block becomes a list only if each of its lines starts, after optional indentation, with "-",
  // "•" or "*" and then a space or tab. One unmarked line turns the whole block into a paragraph,
  // markers included.
  const struct {
    const char* body;
    QList<CommMailBlock> want;
  } cases[] = {
      {"প্রিয় পাঠক,\n\n- নতুন গল্প\n- নতুন অডিওবুক", {para("প্রিয় পাঠক,"), list({"নতুন গল্প", "নতুন অডিওবুক"})}},
      // Only some lines marked: one paragraph as typed.
      {"- এক\nদুই\n- তিন", {para("- এক\nদুই\n- তিন")}},
      // A hyphen glued to a digit is no marker; "•" with a space is.
      {"-5 টাকা ছাড়", {para("-5 টাকা ছাড়")}},
      {"• বই", {list({"বই"})}},
      {"* তারা\n  - ভেতরে", {list({"তারা", "ভেতরে"})}},
      {"-\tট্যাব", {list({"ট্যাব"})}},
      // Three blank lines (with blanks on them) separate like one.
      {"এক\n\n\n\nদুই", {para("এক"), para("দুই")}},
      {"এক\n  \n \t\n\nদুই", {para("এক"), para("দুই")}},
      // Blank lines at the ends give nothing.
      {"\n\n  \nএক\n\n\n", {para("এক")}},
      {"", {}},
      {"   \n\n  ", {}},
      // The marker goes once; a second one stays.
      {"- - দুবার", {list({"- দুবার"})}},
      // Single line breaks stay in a paragraph.
      {"এক\nদুই", {para("এক\nদুই")}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommEmailPreview::blocks(u8(c.body)), c.want) << c.body;
}

TEST(CommMailMarkup, BoldRunsOnOneLineOnly) {
  using R = CommMailRun;
  // Two asterisk pairs make a bold run only with text between them on the same line; otherwise the
  // asterisks stay as typed. "**ক** ও **খ**" gives three runs: bold, plain, bold. Tags such as <b>
  // are ordinary characters, and an empty text gives no runs instead of one empty run.
  const struct {
    const char* text;
    QList<CommMailRun> want;
  } cases[] = {
      {"আজই পড়ুন **বই** টি", {R{u8("আজই পড়ুন "), false}, R{u8("বই"), true}, R{u8(" টি"), false}}},
      {"**বই**", {R{u8("বই"), true}}},
      {"একা ** থাকে", {R{u8("একা ** থাকে"), false}}},
      {"****", {R{u8("****"), false}}},
      {"**এক\nদুই**", {R{u8("**এক\nদুই**"), false}}},
      {"**ক** ও **খ**", {R{u8("ক"), true}, R{u8(" ও "), false}, R{u8("খ"), true}}},
      {"<b>মোটা</b> <img src=x>", {R{u8("<b>মোটা</b> <img src=x>"), false}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommEmailPreview::rich(u8(c.text)), c.want) << c.text;
}

// ---- the mail page ----

QString richText(QWidget* w) {
  // The cast gives null for a missing part as well as for a part of another type, so a comparison
  // with the expected words fails without a crash.
  auto* r = qobject_cast<CommRichText*>(w);
  return r ? r->plainText() : QString();
}

TEST_F(CommPreview, EveryFieldEmptyStillShowsTheFrame) {
  // An object without keys stands for a mail nobody has filled in. Preheader, badge, button and
  // postscript are then left out, while subject line, header, heading, sign-off and footer remain.
  CommEmailPreview mail(Json::object());
  const QString support = QString::fromUtf8(BuildSettings::supportEmail);
  auto* sender = qobject_cast<CommText*>(mail.part("mailSender"));
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(sender->text(), u8("প্রেরক: ভেলুমান <") + support + u8(">"));
  EXPECT_EQ(richText(mail.part("mailSubject")), u8("বিষয়: "));
  EXPECT_EQ(mail.part("mailPreheader"), nullptr);
  EXPECT_NE(mail.part("mailHeader"), nullptr);
  EXPECT_EQ(mail.part("mailBadge"), nullptr);
  auto* heading = qobject_cast<CommText*>(mail.part("mailHeading"));
  ASSERT_NE(heading, nullptr);
  // Qt treats a null and an empty QString as equal, so this accepts either.
  EXPECT_EQ(heading->text(), QString());
  EXPECT_TRUE(mail.bodyBlocks().isEmpty());
  EXPECT_EQ(mail.part("mailButton"), nullptr);
  EXPECT_EQ(mail.part("mailPs"), nullptr);
  auto* signOff = qobject_cast<CommText*>(mail.part("mailSignOff"));
  ASSERT_NE(signOff, nullptr);
  EXPECT_EQ(signOff->text(), u8("ভালোবাসা নিয়ে,\nভেলুমান পরিবার"));
  auto* footer = qobject_cast<CommText*>(mail.part("mailFooterText"));
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->text(), u8("প্রশ্ন বা মতামত? এই ইমেইলের উত্তর দিন · ") + support +
                                u8("\nএই ধরনের ইমেইল আর চান না? এক চাপে বন্ধ করুন"));
  // The heading's height is only meaningful once the page has its size and is shown, so both come
  // before the measurement.
  mail.resize(520, mail.sizeHint().height());
  mail.show();
  // The empty heading keeps its line.
  EXPECT_GE(heading->height(), 27);
}

TEST_F(CommPreview, MailShowsBlocksBoldGoldAndAPostscriptAsTyped) {
  // The body splits at its blank lines into paragraph, two-item list, paragraph. Bold marks and
  // typed tags sit in the list items, and the postscript carries asterisks to show that it is not
  // parsed.
  const Json fields = {
      {"subject", "নতুন সপ্তাহ, নতুন গল্প"},
      {"preheader", "আপনার জন্য বাছাই"},
      {"badge", "সাপ্তাহিক"},
      {"heading", "রুমানা, আপনার পড়ার তালিকা"},
      {"body", "প্রিয় পাঠক,\n\n- **নীল দরজা** নতুন পর্ব\n- <b>অডিও</b> <img src=x>\n\nভালো থাকুন।"},
      {"button", "এখনই পড়ুন"},
      {"ps", "**বিশেষ** ছাড় শুধু আজ"}};
  CommEmailPreview mail(fields);
  EXPECT_EQ(richText(mail.part("mailSubject")), u8("বিষয়: নতুন সপ্তাহ, নতুন গল্প"));
  EXPECT_EQ(qobject_cast<CommText*>(mail.part("mailPreheader"))->text(), u8("আপনার জন্য বাছাই"));
  EXPECT_EQ(mail.part("mailBadge")->property("pillText").toString(), u8("সাপ্তাহিক"));
  EXPECT_EQ(mail.part("mailButton")->property("pillText").toString(), u8("এখনই পড়ুন →"));
  const QList<QWidget*> blocks = mail.bodyBlocks();
  // The size check must be fatal, since the lines below index into the list.
  ASSERT_EQ(blocks.size(), 3);
  EXPECT_EQ(blocks[0]->objectName(), "mailParagraph");
  EXPECT_EQ(blocks[1]->objectName(), "mailList");
  EXPECT_EQ(blocks[2]->objectName(), "mailParagraph");
  const QList<QWidget*> rows = blocks[1]->findChildren<QWidget*>("mailListRow");
  ASSERT_EQ(rows.size(), 2);
  auto* first = rows[0]->findChild<CommRichText*>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->plainText(), u8("নীল দরজা নতুন পর্ব"));
  // The item opens with its bold words, so run 0 is the bold one and run 1 the plain rest.
  ASSERT_GE(first->runs().size(), 2);
  EXPECT_EQ(first->runs()[0].font.weight(), QFont::Black);
  // A run's colour is a function of the Lux, so it has to be resolved with the current one before
  // two runs can be compared.
  const QColor gold = first->runs()[0].color(Lux::now());
  EXPECT_EQ(first->runs()[1].font.weight(), QFont::Normal);
  EXPECT_NE(first->runs()[1].color(Lux::now()), gold);
  // Markup typed by staff is shown as typed.
  EXPECT_EQ(rows[1]->findChild<CommRichText*>()->plainText(), u8("<b>অডিও</b> <img src=x>"));
  // The postscript keeps its asterisks.
  EXPECT_EQ(richText(mail.part("mailPs")), u8("পুনশ্চ: **বিশেষ** ছাড় শুধু আজ"));

  // By pixel: the bold run paints gold (dark and saturated) and the page reads the same in both looks.
  mail.resize(520, mail.sizeHint().height());
  mail.show();
  testsupport::settle();
  // The same widget is grabbed in both looks without being rebuilt, so a page that followed the
  // app's theme would show up as differing pixels.
  ThemeNotifier::isDarkMode.set(true);
  const QImage dark = mail.grab().toImage();
  ThemeNotifier::isDarkMode.set(false);
  const QImage light = mail.grab().toImage();
  EXPECT_EQ(testsupport::pixelsApart(dark, light, 2), 0);
  // The left third of the first row is enough to meet the bold words, which start the line.
  const QRect runBox(first->mapTo(&mail, QPoint(0, 0)), QSize(first->width() / 3, first->height()));
  int goldish = 0;
  for (int y = runBox.top(); y <= runBox.bottom(); ++y)
    for (int x = runBox.left(); x <= runBox.right(); ++x) {
      const QColor c = light.pixel(x, y);
      // A true condition adds 1. A pixel of (150, 110, 40) counts: 150 > 100, 110 > 70, lightness
      // 95. A grey of (60, 60, 60) does not, since 60 > 120 fails, so plain dark text cannot reach
      // the total.
      goldish += c.red() > c.blue() + 60 && c.green() > c.blue() + 30 && c.lightness() < 170;
    }
  EXPECT_GT(goldish, 20);
}

TEST_F(CommPreview, ReadsFieldsByTheirTextForm) {
  // Numbers and booleans are read as their written form, while null reads like a missing key: as
  // empty text.
  const Json fields = {{"subject", 42}, {"heading", nullptr}, {"badge", true}, {"body", Json::array()}};
  EXPECT_EQ(textFormAt(fields, "subject"), u8("42"));
  EXPECT_EQ(textFormAt(fields, "heading"), QString());
  EXPECT_EQ(textFormAt(fields, "missing"), QString());
  EXPECT_EQ(textFormAt(fields, "badge"), u8("true"));
  // A value that is not an object gives empty text too, so callers need not check the type first.
  EXPECT_EQ(textFormAt(Json("not a map"), "subject"), QString());
}

}  // namespace
