// The workflow's text helpers and small widgets: Bengali digits, numbered lines, word counts, the
// price badge's text and paint, the internal note and the sheet button, clicked and looked at.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/ui/paint.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "widgets/colour_label.h"
#include "widgets/workflow/workflow_widgets.h"

namespace {

using testsupport::u8;

TEST(WorkflowText, ToBnChangesOnlyAsciiDigits) {
  // Numbers go through their JSON form first: 7.0 keeps its ".0", -12.50 loses the last zero, and
  // null becomes the word. Text is taken as written, so "1,200.50" keeps both its comma and its
  // final zero.
  const struct {
    Json value;
    const char* want;
  } cases[] = {
      {0, "০"},
      {1234567, "১২৩৪৫৬৭"},
      {7.0, "৭.০"},
      {4.5, "৪.৫"},
      {-12.50, "-১২.৫"},
      {nullptr, "null"},
      {"৳-1,200.50 Tk", "৳-১,২০০.৫০ Tk"},
      {"ইতিমধ্যে ১২৩ বাংলা", "ইতিমধ্যে ১২৩ বাংলা"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(toBn(c.value), u8(c.want)) << c.value.dump();
  // Text keeps its length unit for unit, surrogate pairs included.
  const QString mixed = QStringLiteral("a1😀2");
  const QString out = toBn(mixed);
  // Five units on both sides: "a", "1", two for the emoji, "2". Each Bengali digit is a single
  // UTF-16 unit, so replacing a digit never shifts the text behind it.
  EXPECT_EQ(out.size(), mixed.size());
  EXPECT_EQ(out, u8("a১😀২"));
  EXPECT_EQ(toBn(qint64(-305)), u8("-৩০৫"));
}

TEST(WorkflowText, StoryLinesAndWordCounts) {
  EXPECT_EQ(storyLines(QStringLiteral("প্রথম লাইন\r\n\n  দ্বিতীয়  \n")),
            (QStringList{u8("প্রথম লাইন"), u8("দ্বিতীয়")}));
  // Text made only of blanks and line ends gives an empty list, not a list with one empty line.
  for (const char* none : {"", "   ", " \n\r\n\t "}) EXPECT_TRUE(storyLines(u8(none)).isEmpty()) << none;

  // Any run of white space is one gap, "\r\n", the no-break space and the em space included.
  // Apostrophes and hyphens do not split, so "don't stop-me now" has three words.
  const struct {
    const char* text;
    int words;
  } cases[] = {
      {"  এক  দুই\nতিন  ", 3},  {"", 0}, {" \t\n ", 0}, {"এক", 1}, {"এক\tদুই\r\nতিন\u00A0চার\u2003পাঁচ", 5},
      {"don't stop-me now", 3}};
  for (const auto& c : cases) EXPECT_EQ(countWords(u8(c.text)), c.words) << c.text;
}

TEST(WorkflowPriceBadge, TextAndColourByTypeFlagAndPrice) {
  const struct {
    const char* type;
    qint64 price;
    // Three states: true, false, and nullopt for a flag that was not given, in which case the
    // price decides.
    std::optional<bool> single;
    const char* text;
    bool free;
  } cases[] = {
      {"ফ্রি", 120, true, "🆓 ফ্রি", true},
      {"", 0, std::nullopt, "🆓 ফ্রি", true},
      {"paid", 80, true, "🆓 ফ্রি", true},
      {"পেইড", 0, true, "💰 একক বিক্রি · মূল্য বাকি", false},
      {"পেইড", -5, true, "💰 একক বিক্রি · মূল্য বাকি", false},
      {"পেইড", 50, std::nullopt, "💰 একক বিক্রি · ৳৫০", false},
      {"পেইড", 1, true, "💰 একক বিক্রি · ৳১", false},
      {"পেইড", 0, std::nullopt, "💰 পেইড · দাম বাকি", false},
      {"পেইড", 150, false, "💰 পেইড · দাম বাকি", false},
  };
  // The two colours are taken from the function itself. The table therefore checks which rows
  // share a colour and not its exact shade.
  const QColor green = priceBadgeLook(u8("ফ্রি"), 0).colour;
  const QColor orange = priceBadgeLook(u8("পেইড"), 0).colour;
  // If both were the same, the colour checks in the loop would pass whatever the row.
  EXPECT_NE(green, orange);
  for (const auto& c : cases) {
    // Any type other than "পেইড" is free, whatever its price: "paid" with 80 is. For "পেইড", a
    // true flag means a single sale, with the price outstanding at 0 or below. Without a flag 50
    // is a single sale and 0 is not; a false flag rules it out even at 150.
    const PriceBadgeLook look = priceBadgeLook(u8(c.type), c.price, c.single);
    EXPECT_EQ(look.text, u8(c.text)) << c.type << " " << c.price;
    EXPECT_EQ(look.colour, c.free ? green : orange) << c.text;
  }
}

TEST(WorkflowPriceBadge, PaintsATintedPillWithAHalfStrengthBorder) {
  PriceBadge badge(u8("পেইড"), 50);
  badge.resize(badge.sizeHint());
  testsupport::renderToPng(&badge, QStringLiteral("price_badge_single"));
  const QImage img = testsupport::rendered(&badge);
  const QColor c = badge.look().colour;
  // Lays a translucent colour over white, channel by channel. A channel of 100 at 12 % gives 100 *
  // 0.12 + 255 * 0.88, about 236.
  const auto over = [](const QColor& top) {
    const double a = top.alphaF();
    return QColor(int(top.red() * a + 255 * (1 - a)), int(top.green() * a + 255 * (1 - a)),
                  int(top.blue() * a + 255 * (1 - a)));
  };
  // The fill between the border and the text; the border on the straight top edge.
  EXPECT_TRUE(testsupport::near(img.pixel(3, badge.height() / 2), over(withAlphaPct(c, 12)), 8));
  EXPECT_TRUE(testsupport::near(img.pixel(badge.width() / 2, 0), over(withAlphaPct(c, 50)), 30));
  EXPECT_TRUE(testsupport::near(img.pixel(0, 0), Qt::white, 10));  // rounded corner
  EXPECT_GT(badge.sizeHint().width(), badge.sizeHint().height() * 3);
}

TEST(WorkflowNote, TitleAndTextInTheColourBesideAThickBar) {
  const QColor purple = QColor::fromRgba(0xFF7E57C2);
  QWidget host;
  auto* lay = new QVBoxLayout(&host);
  // With no margins the note starts at the host's corner, so positions in the note are also
  // positions in the image.
  lay->setContentsMargins(0, 0, 0, 0);
  auto* note = new InternalNote(u8("ভেতরের নোট"), u8("<b>মূল্য</b> নীতির চেয়ে বেশি, কারণ লেখা দীর্ঘ।"), purple);
  lay->addWidget(note);
  host.resize(360, host.sizeHint().height());
  host.show();
  QCoreApplication::processEvents();
  auto* title = note->findChild<QLabel*>(QStringLiteral("noteTitle"));
  auto* body = note->findChild<QLabel*>(QStringLiteral("noteText"));
  ASSERT_TRUE(title && body);
  // The text holds "<b>" on purpose: as plain text the tags are shown as characters and never act
  // as markup.
  EXPECT_EQ(body->textFormat(), Qt::PlainText);
  EXPECT_TRUE(title->font().bold());
  EXPECT_EQ(body->styleSheet(), colourRule(purple));
  EXPECT_EQ(title->styleSheet(), colourRule(purple));
  testsupport::renderToPng(&host, QStringLiteral("internal_note"));
  const QImage img = testsupport::rendered(&host);
  // The middle of the box below the gap, not of the whole widget. A height of 70 with a gap of 10
  // would give 10 + 30 = 40.
  const int midY = InternalNote::kTopGap + (note->height() - InternalNote::kTopGap) / 2;
  EXPECT_TRUE(testsupport::near(img.pixel(1, midY), purple, 6));                              // the bar
  EXPECT_TRUE(testsupport::near(img.pixel(note->width() - 3, midY), QColor(Qt::white), 30));  // light tint
  // Together with the line above this brackets the tint: close to white, yet not white itself.
  EXPECT_FALSE(testsupport::near(img.pixel(note->width() - 3, midY), QColor(Qt::white), 3));
  EXPECT_TRUE(testsupport::near(img.pixel(1, 2), Qt::white, 2));  // the gap above
}

TEST(WorkflowButton, FilledOutlinedAndWithoutAnAction) {
  const QColor teal = QColor::fromRgba(0xFF00897B);
  int taps = 0;
  const struct {
    const char* name;
    bool filled;
    bool action;
  } cases[] = {{"filled", true, true}, {"outlined", false, true}, {"no action", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A missing action becomes an empty std::function, which the button answers by being disabled.
    WfButton w(u8("ফাইনাল রিভিউ"), teal, c.filled,
               c.action ? std::function<void()>([&taps]() { ++taps; }) : nullptr);
    w.resize(320, w.sizeHint().height());
    w.show();
    QCoreApplication::processEvents();
    QPushButton* b = w.button();
    EXPECT_EQ(b->geometry().top(), WfButton::kTopGap);
    EXPECT_EQ(b->width(), w.width());
    EXPECT_EQ(b->isEnabled(), c.action);
    // The counter runs on through all the rows, so each click is measured against the value just
    // before it: 0 to 1, 1 to 2, then 2 stays 2.
    const int before = taps;
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(taps, before + (c.action ? 1 : 0));
    testsupport::renderToPng(&w,
                             QStringLiteral("wf_button_") + QString::fromLatin1(c.name).replace(u' ', u'_'));
    const QImage img = testsupport::rendered(&w);
    const QRgb inside = img.pixel(20, WfButton::kTopGap + 8);
    // Tested before the filled case, because the row without an action is also marked filled and
    // would otherwise be expected in full teal.
    if (!c.action) {
      EXPECT_FALSE(testsupport::near(inside, teal, 30));  // dimmed
    } else if (c.filled) {
      EXPECT_TRUE(testsupport::near(inside, teal, 6));
    } else {
      EXPECT_TRUE(testsupport::near(inside, Qt::white, 4));
      // The outline: 60 % of the colour over white.
      const QColor edge(int(teal.red() * 0.6 + 255 * 0.4), int(teal.green() * 0.6 + 255 * 0.4),
                        int(teal.blue() * 0.6 + 255 * 0.4));
      // For this teal (0, 137, 123) the expected edge is (102, 184, 175), read at the middle of
      // the button's top row.
      EXPECT_TRUE(testsupport::near(img.pixel(w.width() / 2, WfButton::kTopGap), edge, 25));
    }
  }
}

}  // namespace
