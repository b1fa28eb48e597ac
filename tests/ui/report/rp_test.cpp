// The printable report blocks: tables cut into sheets (headings, note, count, zebra per sheet),
// cells and their width shares, and proportion bars, checked on the widgets and on their pictures
// as the exporter takes them.
#include <QRegularExpression>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

#include "core/bn_text.h"
#include "pixels.h"
#include "test_support.h"
#include "widgets/report/report_pdf.h"
#include "widgets/report/rp.h"

namespace {

using testsupport::u8;

QStringList textsOf(QWidget* sheet) {
  QStringList out;
  for (RpText* t : sheet->findChildren<RpText*>()) out << t->text();
  return out;
}

QList<RpRow*> rowsOf(QWidget* sheet) { return sheet->findChildren<RpRow*>(); }

QList<RpRowCells> numberedRows(int n) {
  QList<RpRowCells> rows;
  for (int i = 1; i <= n; ++i) rows << RpRowCells{u8("সারি ") + toBn(i), i};
  return rows;
}

struct RpTest : ::testing::Test {
  testsupport::Isolation iso;
  std::vector<std::unique_ptr<QWidget>> owned;
  QList<QWidget*> table(int rows, const QString& note = u8("নোট")) {
    const QList<QWidget*> sheets =
        Rp::table(u8("লেখকদের কাজ"), {u8("নাম"), u8("সংখ্যা")}, numberedRows(rows), {3, 1}, {1}, note);
    for (QWidget* s : sheets) owned.emplace_back(s);
    return sheets;
  }
  // The sheets as the exporter prints them, at pixel ratio 2.
  QList<QImage> pictures(const QList<QWidget*>& sheets) {
    for (auto& o : owned)
      if (sheets.contains(o.get())) (void)o.release();  // the capture takes them over
    const auto shots = testsupport::run(ReportPdf::_capture(nullptr, sheets, ReportCapture{}));
    QList<QImage> out;
    for (const auto& s : shots.value_or(QList<ReportPdf::_Shot>())) out << QImage::fromData(s.png, "PNG");
    return out;
  }
};

TEST_F(RpTest, TablesAreCutIntoSheetsOf22Rows) {
  const QString title = u8("লেখকদের কাজ");
  const QString cont = u8(" (চলছে — ");
  struct Case {
    int rows;
    QList<int> bodyRows;       // per sheet
    QStringList headings;      // per sheet
    QList<bool> note;          // per sheet
    QList<QString> countLine;  // per sheet, empty for none
  };
  const std::vector<Case> cases = {
      {45,
       {22, 22, 1},
       {title, title + cont + u8("২৩ থেকে)"), title + cont + u8("৪৫ থেকে)")},
       {true, false, false},
       {QString(), QString(), u8("মোট ৪৫টি সারি")}},
      {22, {22}, {title}, {true}, {u8("মোট ২২টি সারি")}},
      {23, {22, 1}, {title, title + cont + u8("২৩ থেকে)")}, {true, false}, {QString(), u8("মোট ২৩টি সারি")}},
      {1, {1}, {title}, {true}, {u8("মোট ১টি সারি")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const QList<QWidget*> sheets = table(c.rows);
    ASSERT_EQ(sheets.size(), c.bodyRows.size());
    int firstRow = 1;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
      const QStringList texts = textsOf(sheets[i]);
      ASSERT_FALSE(texts.isEmpty());
      EXPECT_EQ(texts.first(), c.headings[i]);
      EXPECT_EQ(texts.contains(u8("নোট")), c.note[i]);
      const bool counted = !texts.filter(QRegularExpression(QStringLiteral("^মোট .*টি সারি$"))).isEmpty();
      EXPECT_EQ(counted, !c.countLine[i].isEmpty());
      if (counted) {
        EXPECT_EQ(texts.last(), c.countLine[i]);
      }
      // The head row, then this sheet's rows in order.
      const QList<RpRow*> rows = rowsOf(sheets[i]);
      ASSERT_EQ(rows.size(), c.bodyRows[i] + 1);
      EXPECT_TRUE(texts.contains(u8("সারি ") + toBn(firstRow)));
      firstRow += c.bodyRows[i];
      EXPECT_TRUE(texts.contains(u8("সারি ") + toBn(firstRow - 1)));
      EXPECT_FALSE(texts.contains(u8("সারি ") + toBn(firstRow)));
    }
  }
}

TEST_F(RpTest, ATableWithoutRowsSaysSo) {
  for (const QString& note : {u8("নোট"), QString()}) {
    const QList<QWidget*> sheets = table(0, note);
    ASSERT_EQ(sheets.size(), 1);
    QStringList want{u8("লেখকদের কাজ")};
    if (!note.isEmpty()) want << note;
    want << u8("এই সময়ে কোনো তথ্য নেই।");
    EXPECT_EQ(textsOf(sheets[0]), want);
    EXPECT_TRUE(rowsOf(sheets[0]).isEmpty());
  }
}

TEST_F(RpTest, RowsRestartTheirShadingOnEverySheet) {
  const QList<QWidget*> sheets = table(25, QString());
  ASSERT_EQ(sheets.size(), 2);
  for (QWidget* sheet : sheets) {
    const QList<RpRow*> rows = rowsOf(sheet);
    EXPECT_EQ(rows[0]->fill(), RpStyle::cream);
    for (qsizetype i = 1; i < rows.size(); ++i)
      EXPECT_EQ(rows[i]->fill(), i % 2 == 1 ? QColor(Qt::white) : RpStyle::zebra) << i;
  }
  const QList<QImage> pics = pictures(sheets);
  ASSERT_EQ(pics.size(), 2);
  // Rows are found by their fill just inside the table's left edge (6 spacing + 1 frame + a little).
  for (qsizetype s = 0; s < pics.size(); ++s) {
    SCOPED_TRACE(s);
    const QImage& img = pics[s];
    QList<QRgb> fills;
    QRgb last = 0;
    for (int y = 0; y < img.height(); ++y) {
      const QRgb p = img.pixel(2 * 8, y);
      if (testsupport::near(p, RpStyle::cream, 3) || testsupport::near(p, RpStyle::zebra, 1) ||
          (testsupport::near(p, Qt::white, 0) && !fills.isEmpty())) {
        if (p != last) fills << p;
      }
      last = p;
    }
    // Cream head, then white and grey by turns: a white first body row on every sheet.
    ASSERT_GE(fills.size(), 3);
    EXPECT_TRUE(testsupport::near(fills[0], RpStyle::cream, 3));
    EXPECT_TRUE(testsupport::near(fills[1], Qt::white, 0));
    EXPECT_TRUE(testsupport::near(fills[2], RpStyle::zebra, 1));
  }
}

TEST_F(RpTest, CellsShowTheirTextOrADashAndTakeTheirShare) {
  auto* bar = Rp::bar(0.5);
  std::unique_ptr<RpRow> row(Rp::_row({QString(), 0, Json(), bar, 2.5, u8("নাম")}, {2, 1, 1}, {4}));
  const QStringList texts = textsOf(row.get());
  EXPECT_EQ(texts, (QStringList{u8("—"), QStringLiteral("0"), u8("—"), QStringLiteral("2.5"), u8("নাম")}));
  EXPECT_EQ(bar->parentWidget(), row.get());
  // Right alignment only where asked.
  const auto cells = row->findChildren<RpText*>();
  EXPECT_EQ(cells[3]->textStyle().align, Qt::AlignRight);
  EXPECT_EQ(cells[4]->textStyle().align, Qt::AlignLeft);
  // Weights 2, 1, 1 and 1 for the positions past the list: 2/7 and 1/7 of 750 (760 less 5 + 5).
  const auto spans = row->cellSpans(760);
  ASSERT_EQ(spans.size(), 6);
  EXPECT_NEAR(spans[0].first, 5 + 2, 1e-9);
  EXPECT_NEAR(spans[0].second, 750 * 2 / 7.0 - 4, 1e-9);
  for (int i = 1; i < 6; ++i) EXPECT_NEAR(spans[i].second, 750 / 7.0 - 4, 1e-9) << i;
  EXPECT_NEAR(spans[5].first + spans[5].second, 760 - 5 - 2, 1e-9);
  // Head rows are bold and 12; body rows 11.5.
  std::unique_ptr<RpRow> head(Rp::_row({u8("নাম")}, {}, {}, true));
  EXPECT_EQ(head->findChild<RpText*>()->textStyle().weight, 700);
  EXPECT_EQ(head->findChild<RpText*>()->textStyle().px, 12);
  EXPECT_EQ(cells[4]->textStyle().px, 11.5);
}

TEST_F(RpTest, BarsFillTheirWholePercent) {
  struct Case {
    double fraction;
    int percent;
  };
  const std::vector<Case> cases = {{0.004, 0}, {0.005, 1}, {0.996, 100}, {1.7, 100},
                                   {-0.2, 0},  {0.5, 50},  {0.125, 13},  {std::nan(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(Rp::barPercent(c.fraction), c.percent) << c.fraction;

  // Each bar in a row of the same width; the pictures show the fill.
  QList<QWidget*> sheets;
  for (double f : {0.004, 0.996, 1.7, -0.2, 0.5}) sheets << Rp::bar(f, QColor(0xC6, 0x28, 0x28));
  const QList<QImage> pics = pictures(sheets);
  ASSERT_EQ(pics.size(), 5);
  const QColor red(0xC6, 0x28, 0x28);
  auto redAt = [&](const QImage& img, double x) {
    return testsupport::near(img.pixel(int(2 * x), 2 * (6 + 8)), red, 8);
  };
  struct Seen {
    bool left, middleLeft, middleRight, right;
  };
  const std::vector<Seen> seen = {{false, false, false, false},
                                  {true, true, true, true},
                                  {true, true, true, true},
                                  {false, false, false, false},
                                  {true, true, false, false}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bool(redAt(pics[i], 6 + 10)), seen[i].left);
    EXPECT_EQ(bool(redAt(pics[i], 6 + 300)), seen[i].middleLeft);
    EXPECT_EQ(bool(redAt(pics[i], 6 + 450)), seen[i].middleRight);
    EXPECT_EQ(bool(redAt(pics[i], 6 + 740)), seen[i].right);
  }
}

TEST_F(RpTest, BlocksDrawTheirColours) {
  QList<QWidget*> sheets{Rp::title(u8("শিরোনাম"), {u8("একটি লাইন")}), Rp::heading(u8("অংশ"))};
  const QList<QImage> pics = pictures(sheets);
  ASSERT_EQ(pics.size(), 2);
  // The cream box of the title, right of its text.
  EXPECT_TRUE(testsupport::near(pics[0].pixel(2 * 700, 2 * 20), RpStyle::cream, 3));
  // The heading's gold rule along its bottom, 6 of spacing under it.
  const int ruleY = pics[1].height() - 2 * 6 - 2;
  EXPECT_TRUE(testsupport::near(pics[1].pixel(2 * 400, ruleY), RpStyle::gold, 10));
  EXPECT_TRUE(testsupport::near(pics[1].pixel(2 * 400, ruleY - 8), Qt::white, 3));
}

}  // namespace
