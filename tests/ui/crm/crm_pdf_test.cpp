// The CRM PDF report: its text rules and blocks from tables of cases (changes, numbers, durations,
// empty texts, retention, weekdays, long tables cut into sheets, sort labels, category shares, empty
// lists, the making time), the export from the console against the fake service (the request, a
// refused report or growth, a second tap, a page closed midway, advice from the fetched report),
// and one real export of the sample period read back as an A4 PDF.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "screens/crm/crm_pdf.h"
#include "screens/crm/crm_screen.h"
#include "screens/crm/crm_summary.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/gold_widgets.h"
#include "widgets/report/report_pdf.h"
#include "widgets/report/rp.h"

namespace {

using testsupport::u8;

// ---- the blocks ----

const CrmPdfBlock* blockStarting(const QList<CrmPdfBlock>& blocks, const QString& prefix) {
  // The result points into the caller's list, so that list must outlive it; a temporary list is
  // good only to the end of the same expression. The first match wins, and a Title block is never
  // matched.
  for (const CrmPdfBlock& b : blocks) {
    if (b.kind == CrmPdfBlock::Table && b.title.startsWith(prefix)) return &b;
    // A column block is matched by the text of its first piece, its heading. The empty check has
    // to come first, because first() on an empty list is not allowed.
    if (b.kind == CrmPdfBlock::Column && !b.pieces.isEmpty() && b.pieces.first().text.startsWith(prefix))
      return &b;
  }
  // A null result is how the tests show that a section was left out, as with the retention block
  // when growth holds no data.
  return nullptr;
}

// Flattens a row so that one comparison covers all its cells. A bar cell has no text to compare,
// so it becomes "<bar>"; its length and colour are checked separately through the cell.
QStringList rowTexts(const QList<CrmPdfCell>& row) {
  QStringList out;
  for (const CrmPdfCell& c : row) out << (c.bar ? QStringLiteral("<bar>") : c.text);
  return out;
}

// The texts printed on the sheets of one block.
struct CrmPdfPrinted {
  // One entry per sheet, in the order the sheets come out. Within an entry the first text is
  // expected to be the heading and the last the closing line.
  QList<QStringList> sheets;
};
// Builds real sheet widgets for a single block and copies their texts out. The sheets belong to
// the caller here, so each is deleted once its texts are copied.
CrmPdfPrinted printed(const CrmPdfBlock& block) {
  CrmPdfPrinted out;
  for (QWidget* sheet : CrmPdf::sheets({block})) {
    QStringList texts;
    // findChildren walks the object tree in child order, so first() and last() in the tests depend
    // on the order in which a sheet creates its texts.
    for (RpText* t : sheet->findChildren<RpText*>()) texts << t->text();
    out.sheets << texts;
    delete sheet;
  }
  return out;
}

// The report most block tests share. It mixes numbers with numbers written as strings, a name that
// is the word "null", an email with spaces around it and nine weekday entries, so the reading
// rules are met along with the ordinary cases. Tests that need another value change their own
// copy.
Json crmPdfReport() {
  return Json::parse(R"({"success":true,"from":"2025-03-01","to":"2025-03-07",
    "prev_from":"2025-02-22","prev_to":"2025-02-28","sort":"secs",
    "summary":{"readers":150,"seconds":3900,"opens":"1234567","completions":3,"avg_seconds_per_reader":200,
               "new_readers":4,"new_users":0,"stories_finished":0,"stories":12},
    "prev":{"readers":100,"seconds":3900,"opens":0,"completions":3,"avg_seconds_per_reader":0,
            "new_readers":0,"new_users":0},
    "total_users":200,"ever_read_users":150,"lapsed_count":7,
    "trend":[{"key":"2025-03-01","readers":3,"opens":5,"seconds":600},{"key":"2025-03-02","readers":1,"opens":1,"seconds":1200}],
    "granularity":"day",
    "weekday":[{"opens":1,"seconds":100},{"opens":1,"seconds":100},{"opens":1,"seconds":100},{"opens":1,"seconds":100},
               {"opens":1,"seconds":100},{"opens":1,"seconds":100},{"opens":1,"seconds":100},{"opens":9,"seconds":1000},
               {"opens":9,"seconds":500}],
    "stories":[],"drop_off":[],"categories":[],"types":[],
    "readers":[{"name":"null","email":" rafi@example.com ","stories":2,"completions":1,"opens":4,"secs":3900,"last_read":"2025-03-05 10:00:00"},
               {"name":"সাদিয়া","email":"s@example.com","stories":"3","completions":0,"opens":1,"secs":60}],
    "lapsed":[]})");
}

// The growth reply that goes with it. It has a retention with a fraction, a note with spaces
// around it, a reader type "x" that matches no known kind, and months instead of days in its
// trend.
Json crmPdfGrowth() {
  return Json::parse(R"({"success":true,
    "now":{"new_users":3,"active_readers":150,"reads":"40","views":1000},
    "prev":{"new_users":3,"active_readers":100,"reads":0,"views":1500},
    "prev_from":"2025-02-22","prev_to":"2025-02-28",
    "retention":42.9,"retention_note":" আগের ১০ জনের ৪ জন ",
    "readers":{"mode":"window","regular":2,"returned":1,"fresh":5,"total":8,
               "list":[{"name":"রাফি","type":"regular","reads":3},{"name":"মিতা","type":"returned","reads":1},{"name":"জয়","type":"x","reads":"2"}]},
    "granularity":"month","trend":[{"key":"2025-03","views":100},{"key":"2025-04","views":50}],
    "top_stories":[{"title":"নদীর ওপারে আলো","views":900}]})");
}

// Fixes the period and the making time so the title lines never depend on the real clock. It takes
// the report first while CrmPdf::build takes the growth first; both are Json, so a swap would
// compile without a word.
QList<CrmPdfBlock> buildOf(const Json& report, const Json& growth, const QStringList& advice = {}) {
  return CrmPdf::build(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"), growth, report, advice,
                       QDateTime(QDate(2025, 3, 5), QTime(9, 7)));
}

TEST(CrmPdfText, ChangesNumbersAndDurations) {
  // The change is (now - before) / before, rounded with halves going away from zero: 1 against 200
  // is -99.5, shown as 100 down, and 201 against 200 is 0.5, shown as 1 up. With nothing before, a
  // positive figure reads as new and anything else as a dash, so there is no division by zero.
  const struct {
    qint64 now, before;
    const char* want;
  } changes[] = {{150, 100, "▲ ৫০%"}, {100, 150, "▼ ৩৩%"}, {3, 3, "০%"},       {4, 0, "নতুন"},  {0, 0, "—"},
                 {0, -2, "—"},        {1, 200, "▼ ১০০%"},  {201, 200, "▲ ১%"}, {1, 8, "▼ ৮৮%"}};
  for (const auto& c : changes)
    EXPECT_EQ(CrmPdf::_chg(c.now, c.before), u8(c.want)) << c.now << "/" << c.before;
  // The sign is dropped and the fraction rounded before grouping by threes: -1234.6 gives 1,235. A
  // comma appears only from 1000 on.
  const struct {
    double x;
    const char* want;
  } numbers[] = {{1234567, "১,২৩৪,৫৬৭"}, {-1234.6, "১,২৩৫"}, {0, "০"}, {999, "৯৯৯"}, {1000, "১,০০০"}};
  for (const auto& n : numbers) EXPECT_EQ(CrmPdf::_fmt(n.x), u8(n.want)) << n.x;
  // Units that come to zero are left out, so 3900 s is 1 hour 5 minutes with no seconds and 60 s
  // is just 1 minute. Zero itself still prints as 0 seconds.
  const struct {
    double secs;
    const char* want;
  } durations[] = {{3900, "১ ঘ ৫ মি"}, {200, "৩ মি ২০ সে"}, {0, "০ সে"}, {0.4, "০ সে"}, {60, "১ মি"}};
  for (const auto& d : durations) EXPECT_EQ(crm_lux::lxDur(d.secs), u8(d.want)) << d.secs;
  // Only JSON null and the exact lower-case word "null" are expected to come out empty; "NULL"
  // stays as text. Outer spaces go, and a number becomes its digits.
  const struct {
    Json v;
    const char* want;
  } texts[] = {
      {Json("null"), ""}, {Json(" রাফি "), "রাফি"}, {Json(), ""}, {Json(12), "12"}, {Json("NULL"), "NULL"}};
  for (const auto& t : texts) EXPECT_EQ(CrmPdf::_s(t.v), u8(t.want));
  // A string counts as a number only when it is a whole one: "17" reads as 17 while "1.5" falls
  // back to 0.
  EXPECT_EQ(crm_lux::lxN(Json("17")), 17);
  EXPECT_EQ(crm_lux::lxN(Json("1.5")), 0);
  // Percentages are cut, not rounded, so 42.7 shows as 42; a null value shows as 0%.
  EXPECT_EQ(CrmPdf::_pct(Json(42.7)), u8("৪২%"));
  EXPECT_EQ(CrmPdf::_pct(Json()), u8("০%"));
  EXPECT_EQ(CrmPdf::madeLine(QDateTime(QDate(2025, 3, 5), QTime(9, 7))), u8("তৈরির সময়: ০৫/০৩/২০২৫ ০৯:০৭"));
  // The name keeps plain ISO dates and has no extension; the export tests expect ".pdf" to be
  // added later. The share text uses the long Bengali dates instead.
  EXPECT_EQ(CrmPdf::fileName(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")),
            QStringLiteral("Vellumo_CRM_2025-01-01_to_2025-01-31"));
  EXPECT_EQ(CrmPdf::shareText(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")),
            u8("Vellumo CRM রিপোর্ট ১ জানুয়ারি ২০২৫ — ৩১ জানুয়ারি ২০২৫"));
}

TEST(CrmPdfBlocks, TitleSummaryEngagementAndTheSectionOrder) {
  const auto blocks = buildOf(crmPdfReport(), crmPdfGrowth(), {u8("প্রথম কথা"), u8("দ্বিতীয় কথা")});
  // The lines below index into the list, so an empty result has to stop the test here.
  ASSERT_FALSE(blocks.isEmpty());
  EXPECT_EQ(blocks[0].kind, CrmPdfBlock::Title);
  EXPECT_EQ(blocks[0].title, u8("Vellumo — CRM রিপোর্ট (পাঠক ও পড়ার বিশ্লেষণ)"));
  EXPECT_EQ(blocks[0].lines, (QStringList{u8("সময়: ১ মার্চ ২০২৫ — ৭ মার্চ ২০২৫"),
                                          u8("তুলনার আগের সময়: ২২ ফেব্রুয়ারি ২০২৫ — ২৮ ফেব্রুয়ারি ২০২৫"),
                                          u8("তৈরির সময়: ০৫/০৩/২০২৫ ০৯:০৭")}));
  // Sections in order.
  const QStringList order{u8("১) সারসংক্ষেপ"),
                          u8("২) পাঠক-সংযুক্তি"),
                          u8("৩) বৃদ্ধি"),
                          u8("🔁 ধরে রাখার হার"),
                          u8("🧭 কারা পড়েছেন"),
                          u8("👁 মাসে মাসে ভিউ"),
                          u8("🏆 এই সময়ের সেরা ৫ গল্প"),
                          u8("📋 যাঁরা পড়েছেন"),
                          u8("৪) দিনে দিনে পড়ার ধারা"),
                          u8("৫) সপ্তাহের"),
                          u8("৬) গল্প অনুযায়ী"),
                          u8("৭) ড্রপ-অফ"),
                          u8("৮) ক্যাটাগরি"),
                          u8("৯) ধরন"),
                          u8("১০) পাঠক"),
                          u8("১১) পড়া ছেড়ে"),
                          u8("১২) পরামর্শ")};
  // One more than the headings, because the title block comes before section 1.
  ASSERT_EQ(blocks.size(), order.size() + 1);
  // Each block is wrapped in a list of its own, so the check is on the exact position and not
  // merely on the heading being somewhere in the report.
  for (int i = 0; i < order.size(); ++i) EXPECT_TRUE(blockStarting({blocks[i + 1]}, order[i])) << i;

  const CrmPdfBlock* sum = blockStarting(blocks, u8("১) সারসংক্ষেপ"));
  ASSERT_TRUE(sum);
  // Heads, weights and the set of right columns all go by column index; adding or moving a column
  // means changing the three together.
  EXPECT_EQ(sum->heads, (QStringList{u8("বিষয়"), u8("এই সময়"), u8("আগের সময়"), u8("পরিবর্তন")}));
  EXPECT_EQ(sum->weights, (QList<double>{5, 3, 3, 2}));
  EXPECT_EQ(sum->right, (QSet<int>{1, 2, 3}));
  ASSERT_EQ(sum->rows.size(), 9);  // with the stories row
  EXPECT_EQ(rowTexts(sum->rows[0]), (QStringList{u8("👥 সক্রিয় পাঠক"), u8("১৫০"), u8("১০০"), u8("▲ ৫০%")}));
  // Both periods hold 3900 s, so the change is 0% and not a dash; the dash is kept for zero on
  // both sides, as in the registrations row.
  EXPECT_EQ(rowTexts(sum->rows[1]),
            (QStringList{u8("⏱ মোট পড়ার সময়"), u8("১ ঘ ৫ মি"), u8("১ ঘ ৫ মি"), u8("০%")}));
  EXPECT_EQ(rowTexts(sum->rows[2]),
            (QStringList{u8("👆 গল্প খোলা (ক্লিক)"), u8("১,২৩৪,৫৬৭"), u8("০"), u8("নতুন")}));
  // Durations are compared as seconds and only then written out: 200 s against 0 gives 3 minutes
  // 20 seconds, marked as new.
  EXPECT_EQ(rowTexts(sum->rows[4]),
            (QStringList{u8("⌛ পাঠকপ্রতি গড় সময়"), u8("৩ মি ২০ সে"), u8("০ সে"), u8("নতুন")}));
  EXPECT_EQ(rowTexts(sum->rows[6]), (QStringList{u8("📝 নতুন রেজিস্ট্রেশন"), u8("০"), u8("০"), u8("—")}));
  // The earlier period has no "stories" key at all. It reads as 0, which makes the 12 of this
  // period new.
  EXPECT_EQ(rowTexts(sum->rows[8]), (QStringList{u8("📚 যত গল্প পড়া হয়েছে"), u8("১২"), u8("০"), u8("নতুন")}));
  Json noStories = crmPdfReport();
  // A null count drops the whole row, leaving eight, where a 0 for it would be a figure to print.
  noStories["summary"]["stories"] = nullptr;
  EXPECT_EQ(blockStarting(buildOf(noStories, crmPdfGrowth()), u8("১) সারসংক্ষেপ"))->rows.size(), 8);

  const CrmPdfBlock* link = blockStarting(blocks, u8("২) পাঠক-সংযুক্তি"));
  ASSERT_TRUE(link);
  ASSERT_EQ(link->pieces.size(), 3);
  // 150 of 200 registered readers gives the 75% in brackets.
  EXPECT_EQ(link->pieces[1].text, u8("মোট রেজিস্টার্ড: ২০০ জন · কখনো অন্তত একবার পড়েছেন: ১৫০ জন (৭৫%)"));
  EXPECT_EQ(link->pieces[2].text, u8("পড়া ছেড়ে দিয়েছেন (আগের সময়ে পড়তেন, এই সময়ে পড়েননি): ৭ জন"));
  Json noUsers = crmPdfReport();
  // With no registered users there is nothing to divide by, so the bracketed percentage is left
  // out while both counts still print.
  noUsers["total_users"] = 0;
  EXPECT_EQ(blockStarting(buildOf(noUsers, crmPdfGrowth()), u8("২)"))->pieces[1].text,
            u8("মোট রেজিস্টার্ড: ০ জন · কখনো অন্তত একবার পড়েছেন: ১৫০ জন"));

  const CrmPdfBlock* advice = blockStarting(blocks, u8("১২) পরামর্শ"));
  ASSERT_TRUE(advice);
  // The heading piece and then one bullet for each of the two advice texts, in the order given.
  ASSERT_EQ(advice->pieces.size(), 3);
  EXPECT_EQ(advice->pieces[1].text, u8("• প্রথম কথা"));
  EXPECT_EQ(advice->pieces[2].kind, CrmPdfPiece::Bullet);
}

TEST(CrmPdfBlocks, GrowthSectionsAndTheirAbsence) {
  const auto blocks = buildOf(crmPdfReport(), crmPdfGrowth());
  const CrmPdfBlock* growth = blockStarting(blocks, u8("৩) বৃদ্ধি — পাঠক বৃদ্ধি ও পড়ার কার্যক্রম"));
  ASSERT_TRUE(growth);
  EXPECT_EQ(growth->note, u8("\"পড়া\" গোনা হয় একটা অংশের অন্তত অর্ধেক পড়লে। আগের সময়: ২২ ফেব্রুয়ারি ২০২৫ — ২৮ "
                             "ফেব্রুয়ারি ২০২৫।"));
  ASSERT_EQ(growth->rows.size(), 4);
  // "40" arrives as a string and is still read as a number; against 0 it counts as new.
  EXPECT_EQ(rowTexts(growth->rows[2]), (QStringList{u8("📖 মোট পড়া"), u8("৪০"), u8("০"), u8("নতুন")}));
  // 1000 against 1500 is -33.3%, shown as 33 down.
  EXPECT_EQ(rowTexts(growth->rows[3]),
            (QStringList{u8("👁 মোট ভিউ"), u8("১,০০০"), u8("১,৫০০"), u8("▼ ৩৩%")}));

  // Retention: the number's whole part, or the no-reader line; the note after "= ".
  const struct {
    // A true 0 and a missing figure must stay apart: 0 prints a plain 0%, while a missing one adds
    // that there were no readers. A string such as "55" is treated as missing here, unlike the
    // counts, which accept numeric strings.
    Json retention;
    const char* line;
  } keeps[] = {{Json(42.9), "ধরে রাখার হার: ৪২%"},
               {Json(), "ধরে রাখার হার: ০% (এই সময়ে পাঠক নেই)"},
               {Json("55"), "ধরে রাখার হার: ০% (এই সময়ে পাঠক নেই)"},
               {Json(0), "ধরে রাখার হার: ০%"}};
  for (const auto& k : keeps) {
    Json g = crmPdfGrowth();
    // The null case removes the key instead of storing a null, so it stands for a reply that does
    // not mention retention.
    if (k.retention.is_null())
      g.erase("retention");
    else
      g["retention"] = k.retention;
    const QList<CrmPdfBlock> built = buildOf(crmPdfReport(), g);  // the block lives in this list
    const CrmPdfBlock* keep = blockStarting(built, u8("🔁 ধরে রাখার হার"));
    ASSERT_TRUE(keep);
    // Checked before pieces[1] is read; the exact count of three follows once the rate line has
    // been compared.
    ASSERT_GE(keep->pieces.size(), 2);
    EXPECT_EQ(keep->pieces[1].kind, CrmPdfPiece::BoldPara);
    EXPECT_EQ(keep->pieces[1].text, u8(k.line));
    ASSERT_EQ(keep->pieces.size(), 3);
    // The note is trimmed before "= " is put in front of it, so its outer spaces in the reply do
    // not show.
    EXPECT_EQ(keep->pieces[2].text, u8("= আগের ১০ জনের ৪ জন"));
  }

  const CrmPdfBlock* kinds = blockStarting(blocks, u8("🧭 কারা পড়েছেন"));
  ASSERT_TRUE(kinds);
  EXPECT_TRUE(kinds->note.startsWith(u8("আগের সময়ের পড়ার তথ্য এখনও জমেনি")));
  // The total of 8 agrees with the three kinds in the fixture, 2 + 1 + 5.
  EXPECT_EQ(rowTexts(kinds->rows[3]), (QStringList{u8("মোট পাঠক"), u8("৮")}));
  const CrmPdfBlock* views = blockStarting(blocks, u8("👁 মাসে মাসে ভিউ"));
  ASSERT_TRUE(views);
  // The heading of the first column follows the growth's granularity, here "month".
  EXPECT_EQ(views->heads.first(), u8("মাস"));
  EXPECT_EQ(views->perChunk, 28);
  // A month key has no day to make a long date from, so it keeps its form and only its digits turn
  // Bengali.
  EXPECT_EQ(rowTexts(views->rows[0]), (QStringList{u8("২০২৫-০৩"), u8("১০০"), u8("<bar>")}));
  // Bars are shares of the largest value in the table: 50 views against a top of 100 gives 0.5.
  EXPECT_DOUBLE_EQ(*views->rows[1][2].bar, 0.5);
  EXPECT_EQ(views->rows[1][2].barColor, CrmPdf::kBlue);
  const CrmPdfBlock* who = blockStarting(blocks, u8("📋 যাঁরা পড়েছেন"));
  ASSERT_TRUE(who);
  // The 3 is the length of the list itself, not the "total" of 8 that the same reply carries.
  EXPECT_EQ(who->title, u8("📋 যাঁরা পড়েছেন — পূর্ণ তালিকা (৩ জন)"));
  EXPECT_EQ(rowTexts(who->rows[1]), (QStringList{u8("২"), u8("মিতা"), u8("ফিরে এসেছেন"), u8("১")}));
  // The type "x" is not a known kind and falls back to the label for new readers; the reads come
  // as the string "2".
  EXPECT_EQ(rowTexts(who->rows[2]), (QStringList{u8("৩"), u8("জয়"), u8("নতুন"), u8("২")}));

  // Readers not a map: no kinds table, an empty list of "০ জন".
  Json flat = crmPdfGrowth();
  // An empty array in place of the object: the kinds table goes, but the full list keeps its place
  // with a count of 0.
  flat["readers"] = Json::array();
  const auto noMap = buildOf(crmPdfReport(), flat);
  EXPECT_FALSE(blockStarting(noMap, u8("🧭")));
  EXPECT_EQ(blockStarting(noMap, u8("📋"))->title, u8("📋 যাঁরা পড়েছেন — পূর্ণ তালিকা (০ জন)"));

  // No growth data: the heading and the one line, nothing else of the section.
  const auto without = buildOf(crmPdfReport(), Json::object());
  const CrmPdfBlock* none = blockStarting(without, u8("৩) বৃদ্ধি"));
  ASSERT_TRUE(none);
  // The section turns from a table into a column of two pieces, so a caller looking for its rows
  // would find none.
  ASSERT_EQ(none->pieces.size(), 2);
  EXPECT_EQ(none->pieces[0].text, u8("৩) বৃদ্ধি"));
  EXPECT_EQ(none->pieces[1].kind, CrmPdfPiece::Empty);
  EXPECT_EQ(none->pieces[1].text, u8("বৃদ্ধির তথ্য আনা যায়নি।"));
  EXPECT_FALSE(blockStarting(without, u8("🔁")));
  EXPECT_FALSE(blockStarting(without, u8("📋")));
}

TEST(CrmPdfBlocks, TablesOfTheReport) {
  Json report = crmPdfReport();
  // Weekdays: seven rows of nine entries, scaled by the largest of all nine.
  const auto blocks = buildOf(report, crmPdfGrowth());
  const CrmPdfBlock* week = blockStarting(blocks, u8("৫) সপ্তাহের"));
  ASSERT_TRUE(week);
  ASSERT_EQ(week->rows.size(), 7);
  EXPECT_EQ(week->rows[0][0].text, u8("রবি"));
  EXPECT_EQ(week->rows[6][0].text, u8("শনি"));
  // The eighth entry holds 1000 s. It gets no row, yet it still sets the scale: 100 / 1000 = 0.1.
  // Scaled by the seven shown days alone, the bar would be full.
  EXPECT_DOUBLE_EQ(*week->rows[0][3].bar, 0.1);
  EXPECT_EQ(week->rows[0][3].barColor, RpStyle::gold);
  const CrmPdfBlock* trend = blockStarting(blocks, u8("৪) দিনে দিনে"));
  ASSERT_TRUE(trend);
  // A day key becomes a long date and its 600 s become 10 minutes.
  EXPECT_EQ(rowTexts(trend->rows[0]),
            (QStringList{u8("১ মার্চ ২০২৫"), u8("৩"), u8("৫"), u8("১০ মি"), u8("<bar>")}));
  EXPECT_EQ(trend->rows[1][4].barColor, CrmPdf::kGreen);
  // The second day has the most seconds, 1200, so its bar is full although it has fewer readers
  // and opens; the scale is reading time.
  EXPECT_DOUBLE_EQ(*trend->rows[1][4].bar, 1.0);

  // Top readers: "null" names are empty (printed "—"), texts trimmed, last read as a long date or "—".
  const CrmPdfBlock* readers = blockStarting(blocks, u8("১০) পাঠক"));
  ASSERT_TRUE(readers);
  EXPECT_EQ(readers->title, u8("১০) পাঠক — সবচেয়ে বেশি পড়েছেন (২ জন)"));
  // The cell itself keeps an empty text for the name "null", and the email has lost its outer
  // spaces.
  EXPECT_EQ(rowTexts(readers->rows[0]), (QStringList{u8("১"), QString(), u8("rafi@example.com"), u8("২"),
                                                     u8("১"), u8("৪"), u8("১ ঘ ৫ মি"), u8("৫ মার্চ ২০২৫")}));
  // This reader has no "last_read" key, and here the dash is already in the cell's text.
  EXPECT_EQ(readers->rows[1][7].text, u8("—"));
  const CrmPdfPrinted sheet = printed(*readers);
  ASSERT_EQ(sheet.sheets.size(), 1);
  EXPECT_TRUE(sheet.sheets[0].contains(u8("—")));

  // Forty stories: sheets of 18, 18 and 4 with the running headings and the count at the end.
  Json stories = Json::array();
  // Story i has 60 * i seconds, so the first row reads 1 minute. The names carry plain digits,
  // which shows that names are printed as they come while figures turn Bengali.
  for (int i = 1; i <= 40; ++i)
    stories.push_back({{"story_title", "গল্প " + std::to_string(i)},
                       {"author_name", "লেখক"},
                       {"genre", "রহস্য"},
                       {"secs", 60 * i},
                       {"opens", i},
                       {"readers", 1},
                       {"completion_rate", "33"}});
  report["stories"] = stories;
  // "clicks" is not a known sort and takes the same label as "secs".
  for (const auto& [sort, label] : QList<std::pair<const char*, const char*>>{{"secs", "পড়ার সময়"},
                                                                              {"clicks", "পড়ার সময়"},
                                                                              {"opens", "ক্লিক"},
                                                                              {"readers", "পাঠক"},
                                                                              {"completions", "শেষ করা"}}) {
    // The last pass leaves the sort at "completions"; the blocks built after the loop, and the
    // heading compared on their sheets, depend on that.
    report["sort"] = sort;
    const QList<CrmPdfBlock> built = buildOf(report, crmPdfGrowth());  // the block lives in this list
    const CrmPdfBlock* st = blockStarting(built, u8("৬) গল্প"));
    ASSERT_TRUE(st);
    EXPECT_EQ(st->title, u8("৬) গল্প অনুযায়ী (৪০টি) — সাজানো: ") + u8(label)) << sort;
  }
  const auto withStories = buildOf(report, crmPdfGrowth());
  const CrmPdfBlock* st = blockStarting(withStories, u8("৬) গল্প"));
  EXPECT_EQ(rowTexts(st->rows[0]), (QStringList{u8("১"), u8("গল্প 1"), u8("লেখক"), u8("রহস্য"), u8("১ মি"),
                                                u8("১"), u8("১"), u8("৩৩%")}));
  const CrmPdfPrinted parts = printed(*st);
  ASSERT_EQ(parts.sheets.size(), 3);
  const QString head = u8("৬) গল্প অনুযায়ী (৪০টি) — সাজানো: শেষ করা");
  EXPECT_EQ(parts.sheets[0].first(), head);
  // The running heading names the first row on its sheet: 18 rows come before the second sheet, so
  // it starts at 19, and 36 before the third, so at 37.
  EXPECT_EQ(parts.sheets[1].first(), head + u8(" (চলছে — ১৯ থেকে)"));
  EXPECT_EQ(parts.sheets[2].first(), head + u8(" (চলছে — ৩৭ থেকে)"));
  EXPECT_EQ(parts.sheets[2].last(), u8("মোট ৪০টি সারি"));
  // The closing count belongs to the last sheet only; a middle sheet must not look like the end of
  // the table.
  EXPECT_FALSE(parts.sheets[1].contains(u8("মোট ৪০টি সারি")));
  // contains() on a string list compares whole texts, so a name cannot match as part of a longer
  // one. The pair of checks pins the cut between rows 18 and 19.
  EXPECT_TRUE(parts.sheets[0].contains(u8("গল্প 18")));
  EXPECT_FALSE(parts.sheets[0].contains(u8("গল্প 19")));
  EXPECT_TRUE(parts.sheets[2].contains(u8("গল্প 40")));
}

TEST(CrmPdfBlocks, CategorySharesAndEmptyLists) {
  const Json cats = Json::parse(R"([{"name":"রহস্য","secs":300,"opens":2,"readers":1,"stories":1},
                                    {"name":"প্রেম","secs":"100","opens":1,"readers":1,"stories":"2"},
                                    {"name":"null","secs":"x"}])");
  const auto rows = CrmPdf::catRows(cats);
  ASSERT_EQ(rows.size(), 3);
  // The shares are of the summed seconds, with "100" read as a number and "x" as 0: 300 / 400 =
  // 75% and 100 / 400 = 25%.
  EXPECT_EQ(rowTexts(rows[0]), (QStringList{u8("রহস্য"), u8("৭৫%"), u8("৫ মি"), u8("২"), u8("১"), u8("১")}));
  EXPECT_EQ(rowTexts(rows[1]),
            (QStringList{u8("প্রেম"), u8("২৫%"), u8("১ মি ৪০ সে"), u8("১"), u8("১"), u8("২")}));
  EXPECT_EQ(rowTexts(rows[2]), (QStringList{QString(), u8("০%"), u8("০ সে"), u8("০"), u8("০"), u8("০")}));
  // When all seconds add up to 0 there is no whole to take a share of, so each row shows a dash. A
  // zero row beside others that have time shows 0% instead.
  const auto zero = CrmPdf::catRows(Json::parse(R"([{"name":"ক","secs":0},{"name":"খ"}])"));
  for (const auto& r : zero) EXPECT_EQ(r[1].text, u8("—"));
  EXPECT_TRUE(CrmPdf::catRows(Json("নয়")).isEmpty());

  // A period without reading: every list prints its heading and the no-data line.
  const Json empty = Json::parse(R"({"success":true,"summary":{},"lapsed_count":"3","weekday":"x"})");
  const auto blocks = buildOf(empty, Json::parse(R"({"success":true,"readers":{"list":[]}})"));
  const CrmPdfBlock* sum = blockStarting(blocks, u8("১) সারসংক্ষেপ"));
  ASSERT_TRUE(sum);
  // Missing figures read as 0 in both periods, and 0 against 0 gives the dash.
  for (const auto& r : sum->rows) EXPECT_EQ(r[3].text, u8("—"));
  EXPECT_EQ(blocks[0].lines[1], u8("তুলনার আগের সময়:  — "));
  int tables = 0;
  for (const CrmPdfBlock& b : blocks) {
    // Only tables without rows are of interest; those with fixed rows, such as the summary, still
    // print their zeros.
    if (b.kind != CrmPdfBlock::Table || !b.rows.isEmpty()) continue;
    ++tables;
    const CrmPdfPrinted p = printed(b);
    ASSERT_EQ(p.sheets.size(), 1) << b.title.toStdString();
    EXPECT_EQ(p.sheets[0].first(), b.title);
    EXPECT_EQ(p.sheets[0].last(), u8("এই সময়ে কোনো তথ্য নেই।")) << b.title.toStdString();
  }
  // Views, top stories, readers of growth; trend, weekday, stories, drop-off, categories, types,
  // top readers and lapsed readers of the report.
  EXPECT_EQ(tables, 11);
  // The count in the heading comes from lapsed_count and not from the list, which this report does
  // not have.
  EXPECT_EQ(blockStarting(blocks, u8("১১)"))->title, u8("১১) পড়া ছেড়ে দিয়েছেন (৩ জন) — ফিরিয়ে আনার তালিকা"));
}

// ---- the export from the console ----

class CrmPdfShare : public ShareSheet {
 public:
  // Counts file shares only; shareText succeeds without leaving a trace. The paths and subject are
  // those of the latest call.
  int calls = 0;
  QStringList paths;
  QString subject;
  QCoro::Task<ShareOutcome> shareText(QString, QString) override { co_return ShareOutcome{true, {}}; }
  // Finishes at once with success, so the export runs to its end without a real share sheet.
  QCoro::Task<ShareOutcome> shareFiles(QStringList p, QString, QString s, QString) override {
    ++calls;
    paths = p;
    subject = s;
    co_return ShareOutcome{true, {}};
  }
};

// The console's own load holds lapsed_count 120; the PDF's full report says 7.
const char* kHeldReport = R"({"success":true,"summary":{"readers":5,"opens":9,"seconds":100},"prev":{},
  "lapsed_count":120,"drop_off":[]})";
const char* kFullReport = R"({"success":true,"summary":{"readers":5,"opens":9,"seconds":100},"prev":{},
  "lapsed_count":7,"drop_off":[],"prev_from":"2025-03-01","prev_to":"2025-03-03"})";

// Runs the console against the fake service. The report endpoint answers two kinds of request: the
// console's own load gets the held report, and the PDF's request, marked "full", gets fullReply.
// Tests can therefore fail or slow the export without disturbing the page it starts from.
class CrmPdfFlowTest : public crmtest::CrmUiTest {
 protected:
  void SetUp() override {
    // Set before the base set-up and before a console opens. The dates expected in the requests, 4
    // to 10 March, are the seven days ending on this one.
    Clock::useVirtualTime(QDateTime(QDate(2025, 3, 10), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch());
    CrmUiTest::SetUp();
    ReportPdf::setTempBaseForTests(temp.path());
    Platform::setShareSheet(share);
    // The handler reads the fixture's members when a request arrives, so a test may change a reply
    // or a delay after SetUp, even between two exports.
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("get_crm_report.php")) {
        // Parsing without exceptions: a body that is not JSON gives a discarded value, which
        // simply does not count as "full".
        const Json body = Json::parse(r.body.toStdString(), nullptr, false);
        const bool full = json::at(body, "full") == Json(true);
        FakeResponse resp = FakeResponse::json(full ? fullReply : QByteArray(kHeldReport));
        // Only the full report is slowed, so opening the console stays quick whatever the delay.
        if (full) resp.delayMs = fullDelay;
        return resp;
      }
      if (r.endpoint == QLatin1String("get_crm_growth.php")) {
        FakeResponse resp = FakeResponse::json(growthReply);
        resp.delayMs = growthDelay;
        return resp;
      }
      return FakeResponse::json(R"({"success":false})");
    });
  }
  void TearDown() override {
    // Replies still on their way are let in first, while the fixture's members and the app exist.
    // The temp base and the share sheet are set outside the fixture and would outlive it, so both
    // are put back.
    testsupport::waitForReplies();
    CrmUiTest::TearDown();
    ReportPdf::setTempBaseForTests(QString());
    Platform::setShareSheet(nullptr);
  }
  // Returns once the first load has ended, since the export tests start from a loaded page.
  // Replacing the whole stack also closes the console of an earlier round.
  CrmScreen* open() {
    auto* s = new CrmScreen;
    app->navigator()->replaceAll(s, Navigator::Transition::None);
    EXPECT_TRUE(crmtest::crmWait([&]() { return !s->state()._loading; }));
    page = s;
    return s;
  }
  // Bodies that do not parse stay in the list as discarded values, so its length always equals the
  // number of requests.
  QList<Json> bodies(const char* endpoint) const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QString::fromLatin1(endpoint)))
      out << Json::parse(r.body.toStdString(), nullptr, false);
    return out;
  }
  // Adds 1 for each body whose "full" is exactly true, which leaves the console's own loads out of
  // the count.
  int fullReports() const {
    int n = 0;
    for (const Json& b : bodies("get_crm_report.php")) n += json::at(b, "full") == Json(true);
    return n;
  }
  // Empty when no message is showing, so a text left over from an earlier message is not taken for
  // a new one.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  // The assertion leaves only this helper when the button is missing, not the test that called it.
  void tapPdf() {
    ASSERT_TRUE(page->pdfButton());
    QTest::mouseClick(page->pdfButton(), Qt::LeftButton);
  }
  // Call it after a tap, as an idle page counts as finished straight away. It needs the page
  // alive: once the page is gone the condition can no longer become true.
  bool exportEnds() {
    return testsupport::pumpUntil([this]() { return page && !page->state()._pdfBusy; }) &&
           testsupport::waitForReplies();
  }

  QTemporaryDir temp;
  std::shared_ptr<CrmPdfShare> share = std::make_shared<CrmPdfShare>();
  // What the fake service answers to the export, and how late in milliseconds. A test sets these
  // before the request they are meant for.
  QByteArray fullReply = kFullReport;
  QByteArray growthReply = R"({"success":true,"now":{"views":3},"prev":{}})";
  int fullDelay = 0;
  int growthDelay = 0;
  // Turns null by itself when the page is deleted, which is how the closing test sees that it is
  // gone.
  QPointer<CrmScreen> page;
};

TEST_F(CrmPdfFlowTest, ReportThenGrowthThenTheFileOnTheShareSheet) {
  open();
  tapPdf();
  // Busy is set within the click, before any reply; exportEnds() and the guard against a second
  // tap rely on it.
  EXPECT_TRUE(page->state()._pdfBusy);
  ASSERT_TRUE(exportEnds());
  testsupport::settle();
  const QList<FakeRequest> all = fake.requests();
  // The report asked in full, then the growth.
  int reportAt = -1, growthAt = -1;
  // Goes through the requests in order of arrival and keeps the places of the full report and the
  // growth, so the two can be compared. The console's own report load is passed over.
  for (int i = 0; i < all.size(); ++i) {
    const Json b = Json::parse(all[i].body.toStdString(), nullptr, false);
    if (all[i].endpoint == QLatin1String("get_crm_report.php") && json::at(b, "full") == Json(true))
      reportAt = i;
    if (all[i].endpoint == QLatin1String("get_crm_growth.php")) growthAt = i;
  }
  ASSERT_GE(reportAt, 0);
  EXPECT_GT(growthAt, reportAt);
  const Json body = Json::parse(all[reportAt].body.toStdString());
  // The whole body is compared, so an extra or missing field fails too. The growth request below
  // differs in having no sort.
  EXPECT_EQ(body, (Json{{"token", "t-crm"},
                        {"from", "2025-03-04"},
                        {"to", "2025-03-10"},
                        {"sort", "secs"},
                        {"full", true}}));
  EXPECT_EQ(Json::parse(all[growthAt].body.toStdString()),
            (Json{{"token", "t-crm"}, {"from", "2025-03-04"}, {"to", "2025-03-10"}, {"full", true}}));
  EXPECT_EQ(share->calls, 1);
  ASSERT_EQ(share->paths.size(), 1);
  EXPECT_EQ(QFileInfo(share->paths[0]).fileName(),
            QStringLiteral("Vellumo_CRM_2025-03-04_to_2025-03-10.pdf"));
  // The file must still be there after the share call has returned.
  EXPECT_TRUE(QFileInfo::exists(share->paths[0]));
  EXPECT_EQ(share->subject, u8("Vellumo CRM রিপোর্ট ৪ মার্চ ২০২৫ — ১০ মার্চ ২০২৫"));
  EXPECT_EQ(snack(), QString());
}

TEST_F(CrmPdfFlowTest, ARefusedReportShowsItsMessageAndStops) {
  // A refusal's own message is shown as it is. The string "true" is not a success and brings the
  // standard text, and a reply that is a list instead of an object brings the one for a malformed
  // answer.
  for (const auto& [reply, want] :
       QList<std::pair<QByteArray, QString>>{{R"({"success":false,"message":"অনুমতি নেই"})", u8("অনুমতি নেই")},
                                             {R"({"success":"true"})", CrmPdf::kReportFailed},
                                             {"[1,2]", u8("সার্ভার থেকে সঠিক উত্তর আসেনি।")}}) {
    fullReply = reply;
    open();
    tapPdf();
    ASSERT_TRUE(exportEnds());
    // The message may appear a little after the page stops being busy, so it is waited for.
    EXPECT_TRUE(crmtest::crmWait([&]() { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), want);
    EXPECT_EQ(fake.count(QStringLiteral("get_crm_growth.php")), 0);
    EXPECT_EQ(share->calls, 0);
    // Without this the next round could read the message of this one.
    app->messenger()->hide();
  }
}

TEST_F(CrmPdfFlowTest, ARefusedGrowthStillMakesTheReport) {
  growthReply = R"({"success":false,"message":"নেই"})";
  open();
  // Fetches the blocks directly to look at the growth section, which cannot be read from the
  // finished file; the tap afterwards checks that the same replies still lead to a shared PDF.
  const auto fetched = testsupport::run(CrmPdf::_fetch(page, page->fromText(), page->toText()));
  ASSERT_TRUE(fetched && fetched->blocks);
  const CrmPdfBlock* none = blockStarting(*fetched->blocks, u8("৩) বৃদ্ধি"));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->pieces.last().text, CrmPdf::kGrowthFailed);
  tapPdf();
  ASSERT_TRUE(exportEnds());
  EXPECT_TRUE(crmtest::crmWait([&]() { return share->calls == 1; }));
  EXPECT_EQ(snack(), QString());
}

TEST_F(CrmPdfFlowTest, ASecondTapWhileBusyDoesNothing) {
  // Keeps the export busy long enough for the second tap to fall within it.
  growthDelay = 300;
  open();
  tapPdf();
  ASSERT_TRUE(page->state()._pdfBusy);
  tapPdf();
  // Called past the button as well, so the guard has to be in the export itself and not only in
  // the button's state.
  page->_exportPdf();
  ASSERT_TRUE(exportEnds());
  testsupport::settle();
  EXPECT_EQ(fullReports(), 1);
  EXPECT_EQ(fake.count(QStringLiteral("get_crm_growth.php")), 1);
  EXPECT_EQ(share->calls, 1);
  EXPECT_FALSE(page->state()._pdfBusy);
}

TEST_F(CrmPdfFlowTest, ClosingThePageMidExportMakesNoFileAndNoSnack) {
  // Closed while the report is on its way, then while the growth is.
  for (int which : {0, 1}) {
    fullDelay = which == 0 ? 300 : 0;
    growthDelay = which == 1 ? 300 : 0;
    // The request count runs on through both rounds, so each round compares with its own starting
    // value.
    const int growthBefore = fake.count(QStringLiteral("get_crm_growth.php"));
    open();
    tapPdf();
    // Waiting for the growth request to reach the service makes sure the page closes during that
    // step, after the report has already come back.
    if (which == 1) {
      ASSERT_TRUE(crmtest::crmWait(
          [&]() { return fake.count(QStringLiteral("get_crm_growth.php")) > growthBefore; }));
    }
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
    EXPECT_FALSE(page);
    // The late reply has to arrive before the checks, or they would pass just because nothing had
    // happened yet.
    EXPECT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_EQ(share->calls, 0);
    EXPECT_FALSE(app->messenger()->isShowing());
    // Closed before the report came: the growth is never asked.
    if (which == 0) {
      EXPECT_EQ(fake.count(QStringLiteral("get_crm_growth.php")), growthBefore);
    }
  }
}

TEST_F(CrmPdfFlowTest, AdviceComesFromTheFetchedReport) {
  open();
  // Makes sure the page really holds the other count, so the advice below can show which report it
  // was made from.
  ASSERT_EQ(crm_lux::lxN(json::at(page->state()._data, "lapsed_count")), 120);
  const auto fetched = testsupport::run(CrmPdf::_fetch(page, page->fromText(), page->toText()));
  ASSERT_TRUE(fetched && fetched->blocks);
  const CrmPdfBlock* advice = blockStarting(*fetched->blocks, u8("১২) পরামর্শ"));
  ASSERT_TRUE(advice);
  QStringList lines;
  // The first piece is the heading, so the advice starts at the second.
  for (const CrmPdfPiece& p : advice->pieces.mid(1)) lines << p.text;
  QStringList want;
  // The expected lines come from the same tips function fed with the full report, so a change of
  // wording does not break the test; the two checks on 7 and 120 tie it to the right data.
  for (const QString& tip : crm::_adviceTips(Json::parse(kFullReport))) want << u8("• ") + tip;
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(lines.join(u'\n').contains(u8("৭ জন পাঠক")));
  EXPECT_FALSE(lines.join(u'\n').contains(u8("১২০")));
  // With the held report current, the lines are those of the held report.
  fullReply = kHeldReport;
  // The service now gives the held report to the full request too, so this second fetch must agree
  // with tips made from the page's own data.
  const auto same = testsupport::run(CrmPdf::_fetch(page, page->fromText(), page->toText()));
  QStringList held;
  for (const CrmPdfPiece& p : blockStarting(*same->blocks, u8("১২)"))->pieces.mid(1)) held << p.text;
  QStringList heldWant;
  for (const QString& tip : crm::_adviceTips(page->state()._data)) heldWant << u8("• ") + tip;
  EXPECT_EQ(held, heldWant);
}

// ---- a real export of the sample period ----

TEST(CrmPdfOnSample, TheLast30DaysAsAnA4Pdf) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  QTemporaryDir temp;
  ReportPdf::setTempBaseForTests(temp.path());
  auto share = std::make_shared<CrmPdfShare>();
  Platform::setShareSheet(share);
  VellumoApp app;
  app.resize(560, 900);
  app.show();
  auto* s = new CrmScreen;
  app.navigator()->replaceAll(s, Navigator::Transition::None);
  ASSERT_TRUE(crmtest::crmWait([&]() { return !s->state()._loading; }));
  QTest::mouseClick(s->rangeChips().at(1), Qt::LeftButton);  // 30 days
  ASSERT_TRUE(crmtest::crmWait([&]() { return !s->state()._loading; }));
  // Read after the switch to 30 days, because the fetch and the file name below must use the new
  // period.
  const QString from = s->fromText(), to = s->toText();

  // What the PDF should hold: the blocks of the same period, placed page by page.
  const auto fetched = testsupport::run(CrmPdf::_fetch(s, from, to));
  ASSERT_TRUE(fetched && fetched->blocks);
  const QList<QWidget*> sheets = CrmPdf::sheets(*fetched->blocks);
  const int sheetCount = int(sheets.size());
  // The same capture and placing steps are run by hand to learn how many pages to expect, so the
  // test needs no fixed number that would change with the sample data.
  const auto shots = testsupport::run(ReportPdf::_capture(s, sheets, ReportCapture{}));
  ASSERT_TRUE(shots);
  ASSERT_EQ(shots->size(), sheetCount);
  const auto placed = ReportPdf::_place(*shots, 12);
  // Pages are numbered from 0, so a last index of 2 means three pages.
  const int pages = placed.last().page + 1;
  QTest::mouseClick(s->pdfButton(), Qt::LeftButton);
  // Both conditions are needed: the share call shows that the file was made, and the end of busy
  // that the export has finished with the page.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return share->calls == 1 && !s->state()._pdfBusy; }));
  ASSERT_EQ(share->paths.size(), 1);
  const QString pdf = share->paths[0];
  EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("Vellumo_CRM_%1_to_%2.pdf").arg(from, to));
  QProcess info;
  // Needs the pdfinfo tool on the machine; if it cannot start, waitForFinished returns false and
  // the test stops here. The limit is one minute.
  info.start(QStringLiteral("pdfinfo"), {pdf});
  ASSERT_TRUE(info.waitForFinished(60'000));
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  // The line break in the pattern ends the number, so an expected 3 does not match a file of 30
  // pages.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("(A4)"))) << text.toStdString();
  EXPECT_GE(pages, 3);
  // A copy beside the page pictures, to look at.
  const QString shotDir = QFileInfo(testsupport::renderToPng(&app, QStringLiteral("crm_pdf_console"))).path();
  // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
  QFile::remove(shotDir + QStringLiteral("/crm_report.pdf"));
  QFile::copy(pdf, shotDir + QStringLiteral("/crm_report.pdf"));
  // The temporary directory goes at the end of this test, so the report code must not keep
  // pointing at it.
  ReportPdf::setTempBaseForTests(QString());
  Platform::setShareSheet(nullptr);
}

}  // namespace
