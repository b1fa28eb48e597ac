// The story information card staff read beside a manuscript: the change banner, the grid's cells
// and their fallbacks, the dates, the price badge, the referral code and the text boxes; and the
// card rendered in both looks.
#include <QLabel>
#include <gtest/gtest.h>

#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/studio/story_info_card.h"

namespace {

using testsupport::u8;
using Tone = StoryInfoCard::Tone;

// Checks the story information card on two levels: the static functions that turn a JSON record
// into cells, titles and text boxes, and the widget built from the same kind of record. The small
// helpers here reduce the model's lists to labels or one value, so a test can compare order and
// content directly. Later tests look up the widget's children by object name and finally render
// the card on a light and a dark page.
QString cellValue(const Json& ep, const char* label) {
  // The first cell with the label wins. A label that is not there gives a marker text, which keeps
  // an absent cell apart from one with an empty value.
  for (const auto& c : StoryInfoCard::cells(ep))
    if (c.label == u8(label)) return c.value;
  return QStringLiteral("<none>");
}

QStringList cellLabels(const Json& ep) {
  QStringList out;
  for (const auto& c : StoryInfoCard::cells(ep)) out << c.label;
  return out;
}

QStringList boxLabels(const Json& ep) {
  QStringList out;
  for (const auto& b : StoryInfoCard::textBoxes(ep)) out << b.label;
  return out;
}

// An empty record still yields two cells, sub-genre and price, with fallback texts. A full record
// yields eight, and the label list checks their order as well.
TEST(StoryInfoCard, CellsAndTheirFallbacks) {
  const Json bare = Json::object();
  EXPECT_EQ(cellLabels(bare), (QStringList{u8("সাব-জেনরা"), u8("মূল্য")}));
  EXPECT_EQ(cellValue(bare, "সাব-জেনরা"), u8("দেওয়া হয়নি"));
  EXPECT_EQ(StoryInfoCard::cells(bare).first().tone, Tone::muted);
  EXPECT_EQ(cellValue(bare, "মূল্য"), u8("🆓 ফ্রি"));
  EXPECT_EQ(StoryInfoCard::idText(bare), QStringLiteral("ID: #"));

  // The field types are mixed on purpose: a flag may arrive as "1", 1, "true" or a boolean, and a
  // price as text. The false is_series adds nothing to the features cell, which joins the other
  // two with a dot.
  const Json full{{"story_id", 104},
                  {"story_type", "উপন্যাস"},
                  {"genre", "থ্রিলার"},
                  {"sub_genre", "  অ্যাডভেঞ্চার "},
                  {"is_serial", "1"},
                  {"is_series", false},
                  {"is_complete", "true"},
                  {"pricing_type", "পেইড"},
                  {"book_price", "90"},
                  {"is_single_sale", 1},
                  {"author_name", "সুমন চৌধুরী"},
                  {"submitted_at", "2026-12-11 09:15:00"},
                  {"writer_edited_at", "2026-12-12 20:05:00"}};
  EXPECT_EQ(cellLabels(full), (QStringList{u8("ধরন"), u8("জেনরা"), u8("সাব-জেনরা"), u8("বৈশিষ্ট্য"), u8("মূল্য"),
                                           u8("লেখক"), u8("জমার তারিখ ও সময়"), u8("লেখকের শেষ সংশোধন")}));
  EXPECT_EQ(cellValue(full, "সাব-জেনরা"), u8("অ্যাডভেঞ্চার"));
  EXPECT_EQ(cellValue(full, "বৈশিষ্ট্য"), u8("ধারাবাহিক · পূর্ণাঙ্গ"));
  EXPECT_EQ(cellValue(full, "মূল্য"), u8("👑 একক বিক্রি · ৳৯০"));
  // Times turn into a 12-hour form with a word for the part of the day and Bengali digits: 09:15
  // becomes morning 9:15, and 20:05 below becomes night 8:05.
  EXPECT_EQ(cellValue(full, "জমার তারিখ ও সময়"), u8("১১ ডিসে ২০২৬, সকাল ৯:১৫"));
  EXPECT_EQ(cellValue(full, "লেখকের শেষ সংশোধন"), u8("১২ ডিসে ২০২৬, রাত ৮:০৫"));
  EXPECT_EQ(StoryInfoCard::idText(full), u8("ID: #১০৪"));
}

// A submission stamp counts only when it has a time. With the date "2026-12-11" alone, the cell
// takes the first ten characters of the story's own date under a shorter label; if that is too
// short as well, such as "2026-11", there is no cell.
TEST(StoryInfoCard, DatesAndPrices) {
  const struct {
    const char* name;
    Json ep;
    const char* label;  // the submission cell, nullptr: none
    const char* value;
  } cases[] = {
      {"a date alone falls back to the story's date",
       Json{{"submitted_at", "2026-12-11"}, {"story_created_at", "2026-11-02 10:00:00"}}, "জমার তারিখ",
       "২০২৬-১১-০২"},
      {"neither long enough", Json{{"submitted_at", "2026-12-11"}, {"story_created_at", "2026-11"}}, nullptr,
       nullptr},
      {"a full stamp wins", Json{{"submitted_at", "2026-12-11 09:15:00"}, {"story_created_at", "2026-11-02"}},
       "জমার তারিখ ও সময়", "১১ ডিসে ২০২৬, সকাল ৯:১৫"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList labels = cellLabels(c.ep);
    // The two labels tell a full stamp from a bare date, so either one counts as a submission cell
    // being present.
    const bool any = labels.contains(u8("জমার তারিখ")) || labels.contains(u8("জমার তারিখ ও সময়"));
    EXPECT_EQ(any, c.label != nullptr);
    if (c.label) {
      EXPECT_EQ(cellValue(c.ep, c.label), u8(c.value));
    }
  }
  // A decimal price counts as none.
  const Json decimal{{"pricing_type", "পেইড"}, {"book_price", "45.50"}, {"is_single_sale", "1"}};
  // The price "45.50" is not read as 45 but reported as not set yet. The wording for that differs
  // between a single sale and other paid stories, as the next check shows.
  EXPECT_EQ(cellValue(decimal, "মূল্য"), u8("👑 একক বিক্রি · মূল্য বাকি"));
  EXPECT_EQ(cellValue(Json{{"pricing_type", "পেইড"}, {"is_single_sale", 0}}, "মূল্য"), u8("👑 পেইড · দাম বাকি"));
}

// A blank note gives no title even when a change date exists. With a note, the first ten
// characters of the stamp are added in brackets in their original digits, and a stamp as short as
// "2026-12" is left out.
TEST(StoryInfoCard, TheChangeBannerAndTheTextBoxes) {
  EXPECT_EQ(
      StoryInfoCard::changeTitle(Json{{"writer_change_note", "  "}, {"writer_changed_at", "2026-12-12"}}),
      QString());
  EXPECT_EQ(StoryInfoCard::changeTitle(
                Json{{"writer_change_note", "নাম বদলেছি"}, {"writer_changed_at", "2026-12"}}),
            u8("লেখক সম্প্রতি গল্পের তথ্য বদলেছেন"));
  EXPECT_EQ(StoryInfoCard::changeTitle(
                Json{{"writer_change_note", "নাম বদলেছি"}, {"writer_changed_at", "2026-12-12 08:00:00"}}),
            u8("লেখক সম্প্রতি গল্পের তথ্য বদলেছেন (2026-12-12)"));

  // For a single sale the core idea box appears even when the idea is blank, with a fallback text.
  // The empty summary gets no box at all.
  const Json single{{"is_single_sale", true}, {"core_idea", " "}, {"author_bio", "গল্পকার"}, {"summary", ""}};
  EXPECT_EQ(boxLabels(single), (QStringList{u8("মূলভাব"), u8("লেখক পরিচিতি")}));
  EXPECT_EQ(StoryInfoCard::textBoxes(single).first().text, u8("লেখা নেই"));
  const Json freeStory{{"pricing_type", "ফ্রি"}, {"summary", "একটি গ্রামের গল্প"}};
  EXPECT_EQ(boxLabels(freeStory), QStringList{u8("সারসংক্ষেপ")});
  // Outside a single sale the core idea box appears as long as there is an idea to show.
  EXPECT_EQ(boxLabels(Json{{"core_idea", "ভালোবাসা"}}), QStringList{u8("মূলভাব")});
}

// The widget must follow the model's rules: a change date with an empty note gives no banner, and
// the referral code is shown without its surrounding spaces.
TEST(StoryInfoCard, TheWidgetShowsWhatTheModelSays) {
  testsupport::Isolation iso;
  const Json ep{{"story_id", 7},
                {"writer_change_note", ""},
                {"writer_changed_at", "2026-12-12 08:00:00"},
                {"referral", " SUMON24 "},
                {"summary", "একটি গ্রামের গল্প"}};
  StoryInfoCard card(RvColors(false), ep);
  EXPECT_FALSE(card.findChild<QWidget*>(QStringLiteral("storyInfoChange")));
  EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("storyInfoId"))->text(), u8("ID: #৭"));
  auto* code = card.findChild<QLabel*>(QStringLiteral("storyInfoReferralCode"));
  ASSERT_TRUE(code);
  EXPECT_EQ(code->text(), QStringLiteral("SUMON24"));
  EXPECT_TRUE(code->textInteractionFlags() & Qt::TextSelectableByMouse);
  // This record has neither type, genre nor dates, so only the two cells of the empty record
  // remain.
  EXPECT_EQ(card.findChildren<QWidget*>(QStringLiteral("storyInfoCell")).size(), 2);
  auto* body = card.findChild<QLabel*>(QStringLiteral("storyInfoTextBody"));
  ASSERT_TRUE(body);
  EXPECT_TRUE(body->textInteractionFlags() & Qt::TextSelectableByMouse);
  // Plain text format shows what the writer typed literally; markup in a summary is not
  // interpreted.
  EXPECT_EQ(body->textFormat(), Qt::PlainText);

  const Json changed{{"writer_change_note", " নাম বদলেছি "}, {"writer_changed_at", "2026-12-12 08:00:00"}};
  StoryInfoCard withNote(RvColors(false), changed);
  auto* banner = withNote.findChild<RvBanner*>(QStringLiteral("storyInfoChange"));
  ASSERT_TRUE(banner);
  // Only containment is asked for, so the banner's label may hold more than the note.
  EXPECT_EQ(banner->textLabel()->text().contains(u8("নাম বদলেছি")), true);
}

// Saves one picture per look and checks a single pixel in each, so a cell that blends into the
// page colour is noticed.
TEST(StoryInfoCard, RenderedInBothLooks) {
  testsupport::Isolation iso;
  const Json ep{{"story_id", 104},
                {"story_type", "উপন্যাস"},
                {"genre", "থ্রিলার"},
                {"is_serial", 1},
                {"pricing_type", "পেইড"},
                {"book_price", 90},
                {"is_single_sale", 1},
                {"author_name", "সুমন চৌধুরী"},
                {"submitted_at", "2026-12-11 09:15:00"},
                {"writer_change_note", "সারসংক্ষেপ নতুন করে লিখেছি।"},
                {"writer_changed_at", "2026-12-12 08:00:00"},
                {"referral", "SUMON24"},
                {"core_idea", "সুন্দরবনের এক বাঘিনী আর এক মাঝির বন্ধুত্ব।"},
                {"author_bio", "খুলনার গল্পকার।"},
                {"summary", "জোয়ারের রাতে এক মাঝি বাঘিনীর মুখোমুখি হয়।"}};
  for (const bool dark : {false, true}) {
    const RvColors c(dark);
    QWidget frame;
    testsupport::fillBackground(&frame, c.bg());
    // The frame is the card's parent and deletes it at the end of each round.
    auto* card = new StoryInfoCard(c, ep, &frame);
    frame.resize(470, 900);
    card->setGeometry(12, 12, 446,
                      card->heightForWidth(446) > 0 ? card->heightForWidth(446) : card->sizeHint().height());
    // The size hint is asked again once the card has its width of 446, and this height is the one
    // that gets rendered.
    card->resize(446, card->sizeHint().height());
    testsupport::renderToPng(&frame, QStringLiteral("story_info_card_%1").arg(dark ? "dark" : "light"));
    const QImage img = testsupport::rendered(&frame);
    // A cell's inset fill differs from the page around the card.
    QWidget* cell = card->findChild<QWidget*>(QStringLiteral("storyInfoCell"));
    ASSERT_TRUE(cell);
    // The sample is taken 6 pixels inside the cell's right edge at half its height, mapped into
    // the frame that was rendered.
    const QPoint inside = cell->mapTo(&frame, QPoint(cell->width() - 6, cell->height() / 2));
    EXPECT_FALSE(testsupport::near(img.pixel(inside), c.bg(), 2)) << dark;
  }
}

}  // namespace
