// The work checklist PDF: what its ten sheets print from a checklist (period words, fixed and
// stored rows, the period's figures against targets with their colours, overtime and totals, the
// decision boxes), its file name, and the whole export read back with the PDF tools.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "pixels.h"
#include "platform/platform.h"
#include "render.h"
#include "screens/reports/work_report_pdf.h"
#include "test_support.h"
#include "widgets/report/rp.h"

namespace {

using testsupport::u8;

// Keeps the arguments of the latest shareFiles call and reports success, so the export test can
// check what was handed over.
class ChecklistShare : public ShareSheet {
 public:
  QStringList paths;
  QString mime, subject;
  int calls = 0;
  QCoro::Task<ShareOutcome> shareText(QString, QString) override { co_return ShareOutcome{true, {}}; }
  QCoro::Task<ShareOutcome> shareFiles(QStringList p, QString m, QString s, QString) override {
    ++calls;
    paths = p;
    mime = m;
    subject = s;
    co_return ShareOutcome{true, {}};
  }
};

// The sheets, owned for the test.
struct Sheets {
  // buildSheets returns bare pointers, and the destructor deletes them, also when an ASSERT leaves
  // the test early. A copy would delete the same widgets twice, so keep one object per list. An
  // index out of range gives null.
  QList<QWidget*> list;
  explicit Sheets(QList<QWidget*> l) : list(std::move(l)) {
    // Every sheet gets a width of 748 and the height it asks for at that width, or 400 if its
    // height does not depend on the width.
    for (QWidget* s : list) s->resize(748, s->hasHeightForWidth() ? s->heightForWidth(748) : 400);
  }
  ~Sheets() { qDeleteAll(list); }
  QWidget* operator[](int i) const { return list.value(i); }
};

// Every text of a sheet in tree order.
QStringList textsOf(const QWidget* sheet) {
  // The order is relied on: the tests read a sheet's heading at index 0 and a neighbouring cell at
  // the index after a known text.
  QStringList out;
  for (const RpText* t : sheet->findChildren<RpText*>()) out << t->text();
  return out;
}

// Compares the whole text and returns the first match, so a longer line that contains the text is
// passed over.
const RpText* textNamed(const QWidget* sheet, const QString& text) {
  for (const RpText* t : sheet->findChildren<RpText*>())
    if (t->text() == text) return t;
  return nullptr;
}

// A text that was not found gives an invalid colour, so the comparison in the test fails instead
// of a null pointer being read.
QColor colourOf(const RpText* t) { return t ? t->palette().color(QPalette::WindowText) : QColor(); }

int countNamed(const QWidget* sheet, const char* name) {
  return int(sheet->findChildren<QWidget*>(QString::fromLatin1(name)).size());
}

// A figures row of s1.
Json s1Row(const char* t, const char* a, Json ok) { return Json{{"t", t}, {"a", a}, {"ok", ok}, {"n", ""}}; }

// A program that cannot start, crashes or runs past 60 seconds gives "<tool failed>", which then
// shows up as a plain mismatch in the test. The exit code is not looked at, and error output is
// not returned.
QString checklistTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60'000) || p.exitStatus() != QProcess::NormalExit)
    return QStringLiteral("<tool failed>");
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(WorkReportPdfSheets, PeriodWordsNameTheFormAndTheLastSections) {
  struct Case {
    const char* period;
    const char* form;
    const char* s8;
    const char* s9;
  };
  // The dates are the same in each case, so the wording can come only from the period word. "day"
  // is neither month nor year and gets the weekly words.
  const Case cases[] = {
      {"month", "মাসিক কাজের হিসাব ও অপচয় শনাক্তকরণ ফরম", "৮. মাসিক অপচয় নির্ণয়", "৯. আগামী মাসের অগ্রাধিকার"},
      {"year", "বার্ষিক কাজের হিসাব ও অপচয় শনাক্তকরণ ফরম", "৮. বার্ষিক অপচয় নির্ণয়", "৯. আগামী বছরের অগ্রাধিকার"},
      {"day", "সাপ্তাহিক কাজের হিসাব ও অপচয় শনাক্তকরণ ফরম", "৮. সাপ্তাহিক অপচয় নির্ণয়",
       "৯. আগামী সপ্তাহের অগ্রাধিকার"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    Sheets s(WorkReportPdf::buildSheets(Json::object(), emptyChecklist(), u8("রিনা"), "2025-03-01",
                                        "2025-03-31", PeriodWords::of(QString::fromLatin1(c.period))));
    ASSERT_EQ(s.list.size(), 10);
    const QStringList head = textsOf(s[0]);
    EXPECT_TRUE(head.contains(u8(c.form)));
    EXPECT_TRUE(head.contains(u8("সময়কাল: ১ মার্চ ২০২৫ থেকে ৩১ মার্চ ২০২৫ পর্যন্ত")));
    EXPECT_EQ(textsOf(s[8]).value(0), u8(c.s8));
    EXPECT_EQ(textsOf(s[9]).value(0), u8(c.s9));
  }
}

TEST(WorkReportPdfSheets, HeaderNamesTheFillerAndTheReviewDay) {
  WorkChecklist c = emptyChecklist();
  c["review_date"] = "2025-03-07";
  Sheets filled(WorkReportPdf::buildSheets(Json::object(), c, u8("আমি"), "2025-03-03", "2025-03-09",
                                           PeriodWords::week));
  EXPECT_TRUE(textsOf(filled[0]).contains(u8("ফরম পূরণ করেছেন: আমি        পর্যালোচনার তারিখ: ৭ মার্চ ২০২৫")));
  // An empty name and the empty checklist's review date both print as a dash, so the line keeps
  // its shape.
  Sheets blank(WorkReportPdf::buildSheets(Json::object(), emptyChecklist(), QString(), "2025-03-03",
                                          "2025-03-09", PeriodWords::week));
  EXPECT_TRUE(textsOf(blank[0]).contains(u8("ফরম পূরণ করেছেন: —        পর্যালোচনার তারিখ: —")));
}

TEST(WorkReportPdfSheets, SectionOneAlwaysPrintsEightRows) {
  // Ten stored rows print eight; five print eight, the last three without an answer.
  Json ten = Json::array(), five = Json::array();
  for (int i = 0; i < 10; ++i) ten.push_back(s1Row("5", "5", true));
  for (int i = 0; i < 5; ++i) five.push_back(s1Row("5", "4", false));
  // The three counts add up to eight in both cases: 8 + 0 + 0 for ten rows, and 0 + 5 + 3 for
  // five.
  for (const auto& [rows, yes, no, none] : {std::tuple{ten, 8, 0, 0}, std::tuple{five, 0, 5, 3}}) {
    WorkChecklist c = emptyChecklist();
    c["s1"] = rows;
    c["s1_other"] = "লাইভ";
    Sheets s(
        WorkReportPdf::buildSheets(Json::object(), c, "x", "2025-03-03", "2025-03-09", PeriodWords::week));
    EXPECT_EQ(countNamed(s[1], "triYes"), yes);
    EXPECT_EQ(countNamed(s[1], "triNo"), no);
    EXPECT_EQ(countNamed(s[1], "triNone"), none);
    // The text of s1_other is printed in brackets after the row's fixed label.
    EXPECT_TRUE(textsOf(s[1]).contains(u8("অন্যান্য ফেসবুক পোস্ট (লাইভ)")));
  }
  // An answer that is not a boolean is no answer.
  WorkChecklist odd = emptyChecklist();
  // The string "1" and the number 1 both count as unanswered; with the six rows that are not
  // stored, that makes eight empty marks.
  odd["s1"] = Json::array({s1Row("1", "1", "1"), s1Row("1", "1", 1)});
  Sheets s(
      WorkReportPdf::buildSheets(Json::object(), odd, "x", "2025-03-03", "2025-03-09", PeriodWords::week));
  EXPECT_EQ(countNamed(s[1], "triNone"), 8);
}

TEST(WorkReportPdfSheets, FiguresOfThePeriodAgainstTargets) {
  struct Case {
    Json figure;
    const char* target;
    const char* actual;
    const char* diff;
    QColor colour;
  };
  // The difference is figure minus target: 12 - 10 = +2 in green, 12 - 15 = −3 in red, and 12 - 12
  // prints 0 with a note, also in green. Targets may be typed in Bengali or Latin digits, and the
  // output is Bengali. Without a target there is no difference to print.
  const Case cases[] = {
      {12, "১০", "১২", "+২", WorkReportPdf::kGreen},
      {12, "15", "১২", "−৩", WorkReportPdf::kRed},
      {12, "12", "১২", "০ (লক্ষ্য পূরণ)", WorkReportPdf::kGreen},
      {2.5, "", "২.৫", "", QColor()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.diff);
    WorkChecklist c = emptyChecklist();
    c["s3"][0]["t"] = k.target;
    c["s5"][0]["t"] = k.target;
    // The first row of s3 takes its actual from stories_approved and the first row of s5 from
    // new_users, so one figure tests both sheets.
    const Json figures = {{"stories_approved", k.figure}, {"new_users", k.figure}};
    Sheets s(WorkReportPdf::buildSheets(figures, c, "x", "2025-03-03", "2025-03-09", PeriodWords::week));
    for (int sheet : {3, 5}) {
      const QStringList texts = textsOf(s[sheet]);
      const qsizetype at = texts.indexOf(u8(k.actual));
      // Needed before the next line: a missing text has index -1, and at + 1 would then read the
      // sheet's heading.
      ASSERT_GE(at, 0) << sheet;
      // An empty difference is printed as a single space, not as an empty text.
      const QString diff = k.diff[0] ? u8(k.diff) : QStringLiteral(" ");
      EXPECT_EQ(texts.value(at + 1), diff);
      if (k.colour.isValid()) {
        EXPECT_EQ(colourOf(textNamed(s[sheet], diff)), k.colour);
      }
    }
  }
  // A missing figure: "no data" and no difference, also with a target.
  WorkChecklist c = emptyChecklist();
  c["s3"][0]["t"] = "10";
  Sheets s(WorkReportPdf::buildSheets(Json{{"stories_approved", nullptr}}, c, "x", "2025-03-03", "2025-03-09",
                                      PeriodWords::week));
  const QStringList texts = textsOf(s[3]);
  const qsizetype at = texts.indexOf(WorkReportPdf::kNoData);
  ASSERT_GE(at, 0);
  EXPECT_EQ(texts.value(at + 1), QStringLiteral(" "));
  // Rows 3 to 6 print their typed actuals.
  c["s3"][3] = Json{{"t", "4"}, {"a", "৬"}};
  Sheets typed(
      WorkReportPdf::buildSheets(Json::object(), c, "x", "2025-03-03", "2025-03-09", PeriodWords::week));
  const QStringList t2 = textsOf(typed[3]);
  EXPECT_EQ(t2.value(t2.indexOf(u8("৬")) + 1), u8("+২"));
}

TEST(WorkReportPdfSheets, OvertimeAndTheTotalOfHours) {
  WorkChecklist c = emptyChecklist();
  // Overtime is actual minus planned: 7 - 5 = 2 hours is red, while 3 - 5 = -2 hours keeps the
  // normal ink. This sheet writes a plain hyphen for the minus, unlike the longer sign in the
  // figures against targets.
  c["s4"][0] = Json{{"p", "5"}, {"a", "7"}};
  c["s4"][1] = Json{{"p", "5"}, {"a", "3"}};
  c["s4"][2] = Json{{"p", "5"}, {"a", ""}};
  // A row without planned hours still adds its actual to the total, here 2.5 typed in Bengali
  // digits.
  c["s4"][3] = Json{{"p", ""}, {"a", "২.৫"}};
  c["s4_other"] = "সভা";
  c["s4_avoid"] = "২";
  c["s4_top"] = Json::array({"নথি", "রিভিউ"});
  Sheets s(WorkReportPdf::buildSheets(Json::object(), c, "x", "2025-03-03", "2025-03-09", PeriodWords::week));
  const QWidget* sheet = s[4];
  const QStringList texts = textsOf(sheet);
  EXPECT_EQ(colourOf(textNamed(sheet, u8("২ ঘণ্টা"))), WorkReportPdf::kRed);
  EXPECT_EQ(colourOf(textNamed(sheet, u8("-২ ঘণ্টা"))), WorkReportPdf::kInk);
  EXPECT_TRUE(texts.contains(u8("অন্যান্য লেখক-সম্পর্কিত কাজ: সভা")));
  // 7 + 3 + 2.5: the empty actual adds nothing.
  EXPECT_TRUE(
      texts.contains(u8("এই সপ্তাহে লেখকদের পেছনে মোট সময়: ১২.৫ ঘণ্টা    এর মধ্যে পুনরাবৃত্ত/এড়ানো যেত এমন "
                        "সময়: ২ ঘণ্টা")));
  // The line has three numbered places; with two stored entries the third keeps its number and
  // stays empty.
  EXPECT_TRUE(texts.contains(u8("সবচেয়ে বেশি সময় নিয়েছে এমন ১–৩টি বিষয়: ১) নথি   ২) রিভিউ   ৩) ")));
}

TEST(WorkReportPdfSheets, StoredRowsDecisionAndMalformedValues) {
  WorkChecklist c = emptyChecklist();
  c["s6"] = Json::array();
  c["s7"] = "not a list";
  c["s9"] = Json::array({Json{{"task", "নির্দেশিকা"}, {"target", "১টি"}, {"owner", "রিনা"}}});
  c["s8"] = Json{{"q", Json::array({"ক"})}, {"total", "৩"}};
  c["s5_fb"] = "?";
  c["decision"] = 2;
  Sheets s(WorkReportPdf::buildSheets(Json::object(), c, "x", "2025-03-03", "2025-03-09", PeriodWords::week));
  // Head rows only for an empty list and for what is not a list.
  EXPECT_EQ(textsOf(s[6]).size(), 1 + 4);
  // One heading and four column heads are left. The string in s7 is handled like the empty list in
  // s6.
  EXPECT_EQ(textsOf(s[7]).size(), 1 + 4);
  const QStringList s9 = textsOf(s[9]);
  // The row number is not stored; it is printed from the row's position.
  EXPECT_TRUE(s9.contains(u8("১")));
  EXPECT_TRUE(s9.contains(u8("নির্দেশিকা")));
  EXPECT_TRUE(textsOf(s[8]).contains(u8("৩ ঘণ্টা")));
  // The boxes share the name prefix "decision" and come in tree order. The stored decision counts
  // from 0, so 2 ticks the third box, and null ticks none.
  const auto boxes = s[9]->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^decision")));
  ASSERT_EQ(boxes.size(), 3);
  EXPECT_EQ(boxes[0]->objectName(), QStringLiteral("decisionEmpty"));
  EXPECT_EQ(boxes[1]->objectName(), QStringLiteral("decisionEmpty"));
  EXPECT_EQ(boxes[2]->objectName(), QStringLiteral("decisionTicked"));
  c["decision"] = nullptr;
  Sheets none(
      WorkReportPdf::buildSheets(Json::object(), c, "x", "2025-03-03", "2025-03-09", PeriodWords::week));
  EXPECT_EQ(countNamed(none[9], "decisionTicked"), 0);
}

TEST(WorkReportPdfSheets, HeadCellsAreCreamAndTicksGreen) {
  WorkChecklist c = emptyChecklist();
  c["s2"][0]["ok"] = true;
  c["s2"][1]["ok"] = false;
  Sheets s(WorkReportPdf::buildSheets(Json::object(), c, "x", "2025-03-03", "2025-03-09", PeriodWords::week));
  QWidget* sheet = s[2];
  sheet->resize(748, sheet->heightForWidth(748));
  // Shown and settled first so the layout has placed the cells; the mapTo calls below depend on
  // their final positions.
  sheet->show();
  testsupport::settle();
  const QImage img = testsupport::rendered(sheet);
  testsupport::renderToPng(sheet, QStringLiteral("work_checklist_sheet_s2"));
  const RpText* head = textNamed(sheet, u8("যাচাইয়ের বিষয়"));
  ASSERT_TRUE(head);
  // Three pixels in from the corner of the cell that holds the text, so the sample hits the
  // background and not a letter.
  const QPoint inHead = head->parentWidget()->mapTo(sheet, QPoint(3, 3));
  EXPECT_TRUE(testsupport::near(img.pixel(inHead), RpStyle::cream, 6));
  // The disc's rim, left of the tick: green; of the cross: red.
  for (const auto& [name, colour] :
       {std::pair{"triYes", WorkReportPdf::kGreen}, {"triNo", WorkReportPdf::kRed}}) {
    QWidget* mark = sheet->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_TRUE(mark);
    // Only one row is answered yes and one no, so each name finds a single mark. The sample lies 6
    // pixels left of its centre and is given a tolerance of 40, against 6 for the flat head cell.
    const QPoint c0 = mark->mapTo(sheet, mark->rect().center());
    EXPECT_TRUE(testsupport::near(img.pixel(c0 + QPoint(-6, 0)), colour, 40)) << name;
  }
}

TEST(WorkReportPdfName, FileNameAndSubject) {
  const struct {
    const char* period;
    const char* from;
    const char* name;
    const char* file;
  } cases[] = {
      {"week", "2025-03-03", "আমি", "Vellumo_Work_Checklist_week_2025-03-03_আমি.pdf"},
      {"month", "2025-03-01", "রিনা দাস", "Vellumo_Work_Checklist_month_2025-03-01_রিনা_দাস.pdf"},
      {"year", "2025-01-01", "", "Vellumo_Work_Checklist_year_2025-01-01.pdf"},
      {"week/..", "../../etc", "a.b/c", "Vellumo_Work_Checklist_week___etc_a_b_c.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WorkReportPdf::fileName(QString::fromLatin1(c.period), QString::fromLatin1(c.from), u8(c.name)),
              u8(c.file));
  EXPECT_EQ(WorkReportPdf::shareSubject("2025-03-03"), u8("Vellumo কাজের চেকলিস্ট — ৩ মার্চ ২০২৫"));
}

TEST(WorkReportPdfExport, TenSheetsAtTheirOwnSharpnessSharedByName) {
  testsupport::Isolation iso;
  // The folder and the PDF in it are removed when this object goes, so it has to outlive the tool
  // runs below.
  QTemporaryDir temp;
  ReportPdf::setTempBaseForTests(temp.path());
  auto share = std::make_shared<ChecklistShare>();
  Platform::setShareSheet(share);
  QWidget page;
  WorkChecklist c = emptyChecklist();
  c["s1"][0] = s1Row("10", "12", true);
  c["decision"] = 1;
  // Mind the argument order: the period word stands between the first and the last day, while
  // buildSheets takes the two days side by side.
  const auto result = testsupport::run(WorkReportPdf::exportAndShare(
      &page, Json{{"stories_approved", 12}}, c, u8("আমি"), "2025-03-03", "week", "2025-03-09"));
  // Both overrides are undone before the first ASSERT, because a failed one returns at once and
  // would leave them set for later tests.
  Platform::setShareSheet(nullptr);
  ReportPdf::setTempBaseForTests(QString());
  ASSERT_TRUE(result.has_value());
  // There are two optionals here: the outer one must hold a result, and the result inside must
  // itself be empty.
  EXPECT_EQ(*result, std::nullopt);
  ASSERT_EQ(share->calls, 1);
  ASSERT_EQ(share->paths.size(), 1);
  const QString pdf = share->paths[0];
  EXPECT_EQ(QFileInfo(pdf).fileName(), u8("Vellumo_Work_Checklist_week_2025-03-03_আমি.pdf"));
  EXPECT_EQ(share->mime, QStringLiteral("application/pdf"));
  EXPECT_EQ(share->subject, u8("Vellumo কাজের চেকলিস্ট — ৩ মার্চ ২০২৫"));
  ASSERT_TRUE(QFileInfo::exists(pdf));
  // Ten pictures, each 760 × 2.2 pixels wide.
  QStringList widths;
  for (const QString& line :
       checklistTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n')) {
    // In the pdfimages list the third column is the type and the fourth the width. Title, rule and
    // blank lines have no "image" in that place and drop out, as do mask rows.
    const QStringList cols = line.simplified().split(u' ');
    if (cols.value(2) == QLatin1String("image")) widths << cols.value(3);
  }
  // 760 × 2.2 = 1672. Comparing whole lists checks the number of pictures and each width at once.
  EXPECT_EQ(widths, QStringList(10, QStringLiteral("1672")));
  const QString text = checklistTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  // The page mark can be read as text, so it is not part of a picture. The pattern leaves the page
  // total open, since it depends on how the sheets fill the pages.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Vellumo\\s+\\|\\s+1/\\d"))));
  // A look at the first page.
  const QString shots = qEnvironmentVariable("VELLUMO_SHOTS");
  // Runs only when VELLUMO_SHOTS names a folder that exists or can be made. The last argument is a
  // name prefix, to which pdftoppm adds page number and ending; its result is not checked.
  if (!shots.isEmpty() && QDir().mkpath(shots))
    checklistTool(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"), pdf,
                   shots + QStringLiteral("/work_checklist_pdf")});
}

}  // namespace
