// The report PDF exporter end to end: sheets laid out off-screen, pictures at twice the pixels,
// pages with their footers (read back with the PDF tools), file names, the private folder, and the
// way the file reaches the user when the platform has no share sheet.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "pixels.h"
#include "core/bn_text.h"
#include "platform/platform.h"
#include "screens/reports/work_report_pdf.h"
#include "test_support.h"
#include "widgets/report/report_pdf.h"
#include "widgets/report/rp.h"

namespace {

using testsupport::u8;

class PdfShare : public ShareSheet {
 public:
  // Refuses by default, so an export falls through to the save dialog unless a test sets a
  // successful outcome first.
  ShareOutcome outcome{false, QStringLiteral("no file sharing here")};
  QStringList paths;
  QString mime, subject, text;
  int calls = 0;
  // Copies: GCC's co_return moves from a member it names.
  QCoro::Task<ShareOutcome> shareText(QString, QString) override {
    ShareOutcome copy = outcome;
    co_return copy;
  }
  QCoro::Task<ShareOutcome> shareFiles(QStringList p, QString m, QString s, QString t) override {
    // The arguments are kept even when the answer is a refusal, so a test can see what was offered
    // in both cases.
    ++calls;
    paths = p;
    mime = m;
    subject = s;
    text = t;
    ShareOutcome copy = outcome;
    co_return copy;
  }
};

class PdfSaveDialog : public FileSelector {
 public:
  std::optional<QString> answer;  // nothing: cancelled
  // The name the exporter proposes, kept to check that it is the cleaned and shortened one.
  QString suggested;
  int calls = 0;
  QCoro::Task<std::optional<QString>> openFile(QString, QList<FileTypeFilter>) override {
    co_return std::nullopt;
  }
  QCoro::Task<QStringList> openFiles(QString, QList<FileTypeFilter>) override { co_return {}; }
  QCoro::Task<std::optional<QString>> saveFile(QString, QString name, QList<FileTypeFilter>) override {
    ++calls;
    suggested = name;
    std::optional<QString> copy = answer;
    co_return copy;
  }
  QCoro::Task<std::optional<PickedImage>> pickImage(ImagePickOptions) override { co_return std::nullopt; }
};

// A plain sheet of one colour and a given height (the inner spacing of 6 on each side included).
QWidget* solidSheet(int outerHeight, const QColor& color = QColor(0x2E, 0x5C, 0xA8)) {
  // The exporter adds 6 of white on all four sides, 12 in each direction: solidSheet(400) makes a
  // swatch 388 high that is captured as 400.
  return testsupport::swatch(color, ReportPdf::kSheetWidth - 12, outerHeight - 12);
}

QString runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // A program that is missing, crashes or runs longer than a minute gives this marker text, so the
  // caller's check fails with something readable to print.
  if (!p.waitForFinished(60'000) || p.exitStatus() != QProcess::NormalExit)
    return QStringLiteral("<tool failed>");
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The footer as the text tools read it back (they fold runs of blanks).
QRegularExpression footerLine(int page, int pages) {
  // The bar is escaped because it means "or" in a pattern, and \s+ accepts however many blanks the
  // tool leaves of the two on each side.
  return QRegularExpression(QStringLiteral("Vellumo\\s+\\|\\s+%1/%2").arg(page).arg(pages));
}

struct ReportPdfTest : ::testing::Test {
  testsupport::Isolation iso;
  QTemporaryDir temp;
  std::shared_ptr<PdfShare> share = std::make_shared<PdfShare>();
  std::shared_ptr<PdfSaveDialog> dialog = std::make_shared<PdfSaveDialog>();
  // Stands for the screen that asks for the export.
  QWidget page;

  ReportPdfTest() {
    ReportPdf::setTempBaseForTests(temp.path());
    Platform::setShareSheet(share);
    Platform::setFileSelector(dialog);
  }
  ~ReportPdfTest() override {
    ReportPdf::setTempBaseForTests(QString());
    Platform::setShareSheet(nullptr);
    Platform::setFileSelector(nullptr);
  }
  QString folder() {
    QString why;
    // Asks the exporter itself, so tests follow its choice of folder. The call is more than a
    // lookup: it also closes the folder's permissions again if they were opened.
    return ReportPdf::_folder(&why);
  }
  // No value means success and a text is the message for the user. An export that does not finish
  // gives a text that matches neither.
  std::optional<QString> exportSheets(const QString& name, QList<QWidget*> sheets,
                                      const QString& subject = {}) {
    auto r = testsupport::run(ReportPdf::exportAndShare(&page, name, std::move(sheets), subject));
    EXPECT_TRUE(r.has_value()) << "the export did not finish";
    return r.value_or(QStringLiteral("<unfinished>"));
  }
  QList<ReportPdf::_Shot> capture(QList<QWidget*> sheets, ReportCapture settings = {}) {
    // Runs the capture step alone, without placing or writing. An unfinished run gives an empty
    // list, which the size checks of the callers catch.
    return testsupport::run(ReportPdf::_capture(&page, std::move(sheets), std::move(settings)))
        .value_or(QList<ReportPdf::_Shot>());
  }
  // Page i of a PDF at 72 dots per inch (one pixel per point).
  QImage pageImage(const QString& pdf, int pageNo, const QString& keepAs = {}) {
    // Without a suffix, because pdftoppm adds .png itself; with -singlefile it adds no page
    // number.
    const QString stem = temp.filePath(QStringLiteral("page%1").arg(pageNo));
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QString::number(pageNo),
             QStringLiteral("-l"), QString::number(pageNo), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, stem});
    // The picture is kept for a person to look at only when VELLUMO_SHOTS names a folder; the
    // checks do not depend on it.
    if (!keepAs.isEmpty()) {
      const QString shots = qEnvironmentVariable("VELLUMO_SHOTS");
      if (!shots.isEmpty() && QDir().mkpath(shots))
        QFile::copy(stem + QStringLiteral(".png"), shots + u'/' + keepAs);
    }
    // A null image when the tool wrote nothing, so callers check the image or its size before they
    // read pixels.
    return QImage(stem + QStringLiteral(".png"));
  }
};

TEST_F(ReportPdfTest, NoSheetWritesNothing) {
  // An empty list is answered with its own message before anything is written or shared.
  EXPECT_EQ(exportSheets(QStringLiteral("empty"), {}), ReportPdf::kNoPages);
  EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/empty.pdf")));
  EXPECT_EQ(share->calls, 0);
}

TEST_F(ReportPdfTest, ThreeSheetsOf400MakeTwoPagesWithTheirFooters) {
  // Sharing succeeds here, so the save dialog must stay untouched, which is checked below.
  share->outcome = ShareOutcome{true, {}};
  ASSERT_EQ(exportSheets(QStringLiteral("three"), {solidSheet(400), solidSheet(400), solidSheet(400)},
                         u8("কাজের রিপোর্ট")),
            std::nullopt);
  const QString pdf = folder() + QStringLiteral("/three.pdf");
  ASSERT_TRUE(QFileInfo::exists(pdf));
  // Shared once: the one file, as a PDF, with the subject and no body text.
  EXPECT_EQ(share->calls, 1);
  EXPECT_EQ(share->paths, QStringList{pdf});
  EXPECT_EQ(share->mime, QStringLiteral("application/pdf"));
  EXPECT_EQ(share->subject, u8("কাজের রিপোর্ট"));
  EXPECT_TRUE(share->text.isEmpty());
  EXPECT_EQ(dialog->calls, 0);

  const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(footerLine(1, 2))) << text.toStdString();
  EXPECT_TRUE(text.contains(footerLine(2, 2))) << text.toStdString();
  EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {pdf})
                  .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));

  // Where the blocks went: two on page 1, the third alone on page 2, each 539.28 ÷ 760 × 400 high.
  QList<ReportPdf::_Shot> shots(3, ReportPdf::_Shot{{}, 760, 400});
  const auto blocks = ReportPdf::_place(shots, 12);
  ASSERT_EQ(blocks.size(), 3);
  EXPECT_EQ(blocks[0].page, 0);
  EXPECT_EQ(blocks[1].page, 0);
  // Two blocks with the gap of 8 end at 28 + 283.829 + 8 + 283.829 = 603.66. A third would end at
  // about 895.5, past the page's 842, so it moves to the next page whole instead of being cut.
  EXPECT_EQ(blocks[2].page, 1);
  EXPECT_NEAR(blocks[0].rect.height(), 283.829, 0.01);
  EXPECT_NEAR(blocks[1].rect.top(), 28 + 283.829 + 8, 0.01);
  EXPECT_NEAR(blocks[2].rect.top(), 28, 1e-9);

  // Page 1 drawn: the sheet's blue fills the block, white in the gap between the two blocks.
  const QImage p1 = pageImage(pdf, 1);
  // At 72 dots per inch a pixel is a point, so the positions computed above can be used directly
  // as pixel positions. An A4 page comes out at 595 by 842.
  ASSERT_EQ(p1.size(), QSize(595, 842));
  EXPECT_TRUE(testsupport::near(p1.pixel(300, 150), QColor(0x2E, 0x5C, 0xA8)));
  // Row 315 lies in the gap, which runs from 311.8 to 319.8; the second block covers 319.8 to
  // 603.7, so row 450 is blue and row 700 white.
  EXPECT_TRUE(testsupport::near(p1.pixel(300, 28 + 283 + 4), Qt::white));
  EXPECT_TRUE(testsupport::near(p1.pixel(300, 450), QColor(0x2E, 0x5C, 0xA8)));
  EXPECT_TRUE(testsupport::near(p1.pixel(300, 700), Qt::white));
  // The footer sits at the right end of the bottom margin's edge, nothing at its left.
  EXPECT_EQ(ReportPdf::_footer(2, 5), QStringLiteral("Vellumo  |  2/5"));
  // Counts the dark pixels between two columns in the band of rows that holds the footer; a grey
  // value under 200 counts as ink.
  auto inked = [&p1](int x0, int x1) {
    int n = 0;
    for (int y = 795; y < 814; ++y)
      for (int x = x0; x < x1; ++x) n += qGray(p1.pixel(x, y)) < 200;
    return n;
  };
  EXPECT_GT(inked(500, 568), 10);
  EXPECT_EQ(inked(28, 450), 0);
  // Nothing may run into the right margin, so the text ends at the margin however wide it is.
  EXPECT_EQ(inked(568, 595), 0);
}

TEST_F(ReportPdfTest, ATallSheetShrinksWholeToThePageHeightAtTheLeftMargin) {
  const auto blocks = ReportPdf::_place(
      {ReportPdf::_Shot{{}, 760, 2000}, ReportPdf::_Shot{{}, 760, 400}, ReportPdf::_Shot{{}, 760, 2000}}, 12);
  ASSERT_EQ(blocks.size(), 3);
  // At full width a sheet of 2000 would be about 1419 points high. It is scaled by height instead:
  // 761.89 ÷ 2000 = 0.381, which makes the width 760 × 0.381 = 289.5.
  EXPECT_NEAR(blocks[0].rect.height(), 761.8897637795275, 1e-9);
  EXPECT_NEAR(blocks[0].rect.width(), 760 * 761.8897637795275 / 2000, 1e-9);
  EXPECT_EQ(blocks[0].rect.left(), 28);
  // It shares a page with nothing.
  EXPECT_EQ(blocks[1].page, 1);
  // The last sheet needs a full page to itself, so it cannot follow the one of 400 although that
  // page has room left.
  EXPECT_EQ(blocks[2].page, 2);

  share->outcome = ShareOutcome{true, {}};
  ASSERT_EQ(exportSheets(QStringLiteral("tall"), {solidSheet(2000)}), std::nullopt);
  const QImage p1 = pageImage(folder() + QStringLiteral("/tall.pdf"), 1);
  ASSERT_FALSE(p1.isNull());
  // Blue from the left margin to about 28 + 289.5 points, white beyond; top at the margin.
  EXPECT_TRUE(testsupport::near(p1.pixel(35, 400), QColor(0x2E, 0x5C, 0xA8)));
  // The white spacing shrinks with the sheet, 6 × 0.381 = 2.3 points, so the blue ends near 315:
  // column 310 is still inside and 325 is outside.
  EXPECT_TRUE(testsupport::near(p1.pixel(310, 400), QColor(0x2E, 0x5C, 0xA8)));
  EXPECT_TRUE(testsupport::near(p1.pixel(325, 400), Qt::white));
  EXPECT_TRUE(testsupport::near(p1.pixel(100, 25), Qt::white));
  EXPECT_TRUE(testsupport::near(p1.pixel(100, 40), QColor(0x2E, 0x5C, 0xA8)));
  EXPECT_TRUE(testsupport::near(p1.pixel(20, 400), Qt::white));
}

TEST_F(ReportPdfTest, PicturesAreTakenAtTheirPixelRatio) {
  struct Case {
    double ratio;
    int width;
  };
  // The picture's width is the sheet's 760 times the ratio: 1520 at 2.0 and 1672 at 2.2. A ratio
  // that is not whole shows whether the rounding is right.
  for (const Case& c : std::vector<Case>{{2.0, 1520}, {2.2, 1672}}) {
    ReportCapture settings;
    settings.pixelRatio = c.ratio;
    const auto shots = capture({solidSheet(400)}, settings);
    ASSERT_EQ(shots.size(), 1);
    // The shot reports the size of the sheet in its own units, whatever the ratio; only the PNG
    // grows. Placing relies on these units.
    EXPECT_EQ(shots[0].width, 760);
    EXPECT_EQ(shots[0].height, 400);
    const QImage img = QImage::fromData(shots[0].png, "PNG");
    EXPECT_EQ(img.width(), c.width);
    // Rounded and not cut off, since 400 × 2.2 need not be exactly 880 in floating point.
    EXPECT_EQ(img.height(), int(std::lround(400 * c.ratio)));
    // White spacing of 6 around the sheet, the sheet itself inside.
    EXPECT_TRUE(testsupport::near(img.pixel(int(3 * c.ratio), int(200 * c.ratio)), Qt::white));
    EXPECT_TRUE(testsupport::near(img.pixel(int(9 * c.ratio), int(200 * c.ratio)), QColor(0x2E, 0x5C, 0xA8)));
  }
  // The PDF keeps the pictures at full size.
  share->outcome = ShareOutcome{true, {}};
  ASSERT_EQ(exportSheets(QStringLiteral("pixels"), {solidSheet(300)}), std::nullopt);
  const QString list = runTool(QStringLiteral("pdfimages"),
                               {QStringLiteral("-list"), folder() + QStringLiteral("/pixels.pdf")});
  // A sheet of 760 by 300 at the default ratio of 2 has to be stored as 1520 by 600, which shows
  // the PDF did not scale the picture down.
  EXPECT_TRUE(list.contains(QRegularExpression(QStringLiteral("image\\s+1520\\s+600\\s"))))
      << list.toStdString();
}

TEST_F(ReportPdfTest, FileNamesAreSanitisedAndASecondExportReplacesTheFirst) {
  struct Case {
    const char* name;
    const char* file;
  };
  // Letters, digits, dots, dashes and underscores of these names stay, and a run of other
  // characters becomes one underscore: the Bengali words with their blanks and digits shrink to a
  // single one. A slash or backslash does not survive, so a name cannot point to another folder.
  for (const Case& c :
       std::vector<Case>{{"CRM report 1/2", "CRM_report_1_2"},
                         {"a..b", "a..b"},
                         {"কাজের রিপোর্ট ২০২৫-x", "_-x"},
                         {"Vellumo_CRM_2025-01-01_to_2025-01-31", "Vellumo_CRM_2025-01-01_to_2025-01-31"},
                         {"../x", ".._x"},
                         {"a\\b:c", "a_b_c"},
                         {"", ""}})
    EXPECT_EQ(ReportPdf::sanitizeFileName(u8(c.name)), QString::fromUtf8(c.file)) << c.name;

  share->outcome = ShareOutcome{true, {}};
  ASSERT_EQ(exportSheets(QStringLiteral("CRM report 1/2"), {solidSheet(400)}), std::nullopt);
  ASSERT_EQ(exportSheets(QStringLiteral("../x"), {solidSheet(100)}), std::nullopt);
  EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/CRM_report_1_2.pdf")));
  EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/.._x.pdf")));
  // This is where ../x would have landed if the path had been followed, one level above the
  // private folder.
  EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("x.pdf"))));

  // The same name again with other sheets: one file, the newer one.
  ASSERT_EQ(
      exportSheets(QStringLiteral("CRM report 1/2"), {solidSheet(400), solidSheet(400), solidSheet(400)}),
      std::nullopt);
  const QString text = runTool(QStringLiteral("pdftotext"),
                               {folder() + QStringLiteral("/CRM_report_1_2.pdf"), QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("2/2"))) << text.toStdString();
  // Three exports under two names leave two files, with no half-written one beside them. Hidden
  // files are listed too because .._x.pdf starts with a dot.
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Names carry service data (a filler's name, a period): one longer than a file system takes is
// shortened by bytes at whole characters, and the export still succeeds, in the folder and through the
// save dialog.
TEST_F(ReportPdfTest, ANameLongerThanAFileSystemTakesIsShortenedAndExports) {
  struct Case {
    const char* name;
    QString file;
  };
  // The Latin name is 304 bytes. The Bengali word has 6 code units of 3 bytes, so 40 of them are
  // only 240 units but 720 bytes; a limit that counted characters would let them through.
  const std::vector<Case> cases = {
      {"a long Latin name", QString(300, u'a') + QStringLiteral(".pdf")},
      {"a filler's long Bengali name",
       WorkReportPdf::fileName(QStringLiteral("weekly"), QStringLiteral("2025-03-01"),
                               QStringLiteral("অর্ঘ্য").repeated(40))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes sure the case is really over the limit of 255 bytes, as the second name is built by
    // other code.
    ASSERT_GT(c.file.toUtf8().size(), 255);
    share->outcome = ShareOutcome{true, {}};
    const auto r = testsupport::run(
        ReportPdf::exportWith(&page, c.file, {solidSheet(200)}, QStringLiteral("s"), ReportCapture{}));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, std::nullopt);
    ASSERT_EQ(share->paths.size(), 1);
    const QString written = QFileInfo(share->paths.first()).fileName();
    EXPECT_LE(written.toUtf8().size(), 255);
    EXPECT_TRUE(written.endsWith(QStringLiteral(".pdf")));
    // Without its .pdf the written name must be the beginning of the full one. A character cut in
    // the middle of its bytes would come back as something else and break this.
    EXPECT_TRUE(c.file.startsWith(written.chopped(4))) << written.toStdString();
    // The file has real content, not just a name that could be created.
    EXPECT_GT(QFileInfo(share->paths.first()).size(), 500);

    // Without file sharing the save dialog is offered the shortened name.
    share->outcome = ShareOutcome{false, QStringLiteral("no file sharing here")};
    // Cancelling is enough here, as only the suggested name is of interest.
    dialog->answer.reset();
    ASSERT_TRUE(testsupport::run(
        ReportPdf::exportWith(&page, c.file, {solidSheet(200)}, QStringLiteral("s"), ReportCapture{})));
    // Both ways must shorten alike, so the user sees the same name in the dialog as in the folder.
    EXPECT_EQ(dialog->suggested, written);
  }
}

TEST_F(ReportPdfTest, ThePrivateFolderIsOursAloneAndNeverALink) {
  const QString f = folder();
  ASSERT_FALSE(f.isEmpty());
  EXPECT_TRUE(f.startsWith(temp.path()));
  EXPECT_EQ(QFileInfo(f).permissions() & 0x0077, QFileDevice::Permissions());  // nothing for group or others
  // Opened up by someone: closed again at the next use.
  QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                               QFile::ExeOther | QFile::WriteOther);
  // Asking for the folder again must give the same one with its permissions repaired, not a second
  // folder.
  EXPECT_EQ(folder(), f);
  EXPECT_EQ(QFileInfo(f).permissions() & 0x0077, QFileDevice::Permissions());

  // A link planted under the folder's name is not followed: the file lands elsewhere, privately.
  QTemporaryDir other;
  // A new base, so that the link can be in place before the exporter has made a folder of its own
  // there.
  QTemporaryDir base2;
  ReportPdf::setTempBaseForTests(base2.path());
  // Uses the name the exporter chose under the first base, so the link sits exactly where it will
  // look.
  const QString planted = base2.path() + u'/' + QFileInfo(f).fileName();
  ASSERT_TRUE(QFile::link(other.path(), planted));
  share->outcome = ShareOutcome{true, {}};
  ASSERT_EQ(exportSheets(QStringLiteral("secret"), {solidSheet(100)}), std::nullopt);
  // Nothing may arrive behind the link, while the export as a whole still succeeds.
  EXPECT_TRUE(QDir(other.path()).entryList(QDir::Files).isEmpty());
  ASSERT_EQ(share->paths.size(), 1);
  // The shared path is the way to learn which folder was used instead of the linked one.
  const QFileInfo written(share->paths.first());
  EXPECT_TRUE(written.exists());
  EXPECT_NE(written.absolutePath(), QFileInfo(planted).absoluteFilePath());
  EXPECT_FALSE(QFileInfo(written.absolutePath()).isSymLink());
  EXPECT_EQ(QFileInfo(written.absolutePath()).permissions() & 0x0077, QFileDevice::Permissions());
}

TEST_F(ReportPdfTest, WithoutFileSharingTheSaveDialogGetsACopy) {
  struct Case {
    const char* name;
    bool sheetInstalled;
    bool dialogInstalled;
    std::optional<QString> answer;  // relative to the temporary folder; nothing: cancelled
    std::optional<QString> result;
    const char* copiedTo;  // where the copy must be, "" for none
  };
  const QString failed = ReportPdf::kFailed;
  // Cancelling the dialog counts as success with no message. With no dialog to fall back on, the
  // message carries the reason: the sheet's own text if it refused, a fixed sentence if there is
  // none.
  const std::vector<Case> cases = {
      {"share refuses, saved", true, true, QStringLiteral("out/saved.pdf"), std::nullopt, "out/saved.pdf"},
      {"no share sheet, saved without suffix", false, true, QStringLiteral("out/bare"), std::nullopt,
       "out/bare.pdf"},
      {"share refuses, dialog cancelled", true, true, std::nullopt, std::nullopt, ""},
      {"no place to save", true, true, QStringLiteral("missing/dir/x.pdf"), QStringLiteral("?"), ""},
      {"neither sheet nor dialog", false, false, std::nullopt,
       failed + u8("এই কম্পিউটারে শেয়ার করার ব্যবস্থা নেই"), ""},
      {"sheet refuses, no dialog", true, false, std::nullopt, failed + QStringLiteral("no file sharing here"),
       ""},
  };
  // Made before the cases run, because the saved copies go into it.
  QDir(temp.path()).mkpath(QStringLiteral("out"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog->calls = 0;
    // Answers become absolute paths in the temporary folder, and a missing answer stays missing,
    // which the dialog reports as cancelled.
    dialog->answer = c.answer ? std::optional<QString>(temp.filePath(*c.answer)) : std::nullopt;
    Platform::setShareSheet(c.sheetInstalled ? share : nullptr);
    Platform::setFileSelector(c.dialogInstalled ? dialog : nullptr);
    const auto r = exportSheets(QStringLiteral("Vellumo report"), {solidSheet(200)});
    if (c.result && *c.result == QStringLiteral("?")) {
      ASSERT_TRUE(r.has_value());
      EXPECT_TRUE(r->startsWith(failed)) << r->toStdString();
      // Longer than the fixed beginning, so a reason follows it.
      EXPECT_GT(r->size(), failed.size());
    } else {
      EXPECT_EQ(r, c.result);
    }
    // The file is written before anything is offered.
    const QString pdf = folder() + QStringLiteral("/Vellumo_report.pdf");
    EXPECT_TRUE(QFileInfo::exists(pdf));
    // Sharing works in none of these cases, so the dialog is asked exactly once wherever there is
    // one.
    EXPECT_EQ(dialog->calls, c.dialogInstalled ? 1 : 0);
    if (c.dialogInstalled) {
      EXPECT_EQ(dialog->suggested, QStringLiteral("Vellumo_report.pdf"));
    }
    // An empty string starts with its terminator and skips the comparison. Otherwise the copy must
    // match the exported file byte for byte.
    if (*c.copiedTo) {
      QFile a(pdf), b(temp.filePath(QString::fromUtf8(c.copiedTo)));
      ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
      EXPECT_EQ(a.readAll(), b.readAll());
      // Removed so that the check after the loop finds the folder empty unless a case saved
      // something it should not have.
      QFile::remove(b.fileName());
    }
  }
  EXPECT_TRUE(QDir(temp.filePath(QStringLiteral("out"))).entryList(QDir::Files).isEmpty());
}

TEST_F(ReportPdfTest, ASheetThatNeverCapturesIsLeftOut) {
  // The middle sheet fails every attempt; the first fails its first two and then succeeds.
  QList<QPair<int, int>> attempts;
  ReportCapture settings;
  // The hook answers whether an attempt may succeed, and both numbers count from 0: the first
  // sheet gets through on attempt 2, the second not at all, the third at once.
  settings.attemptHook = [&attempts](int sheet, int attempt) {
    attempts.append({sheet, attempt});
    return sheet == 2 || (sheet == 0 && attempt >= 2);
  };
  const auto shots = capture({solidSheet(300), solidSheet(500), solidSheet(200)}, settings);
  ASSERT_EQ(shots.size(), 2);
  // The remaining sheets keep their order and close the gap; the heights 300 and 200 show that the
  // one of 500 is missing.
  EXPECT_EQ(shots[0].height, 300);
  EXPECT_EQ(shots[1].height, 200);
  // Sheets are taken one after the other, each until it succeeds or has used its five attempts, 0
  // to 4.
  EXPECT_EQ(attempts,
            (QList<QPair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 0}}));

  // Every sheet failing: nothing to print.
  settings.attemptHook = [](int, int) { return false; };
  EXPECT_TRUE(capture({solidSheet(300)}, settings).isEmpty());

  // Through the whole export: the PDF of the others, no message.
  share->outcome = ShareOutcome{true, {}};
  settings.attemptHook = [](int sheet, int) { return sheet != 1; };
  const auto r = testsupport::run(ReportPdf::exportWith(&page, QStringLiteral("partial.pdf"),
                                                        {solidSheet(300), solidSheet(300), solidSheet(300)},
                                                        {}, settings));
  ASSERT_TRUE(r.has_value());
  // A sheet left out does not make the export fail; the user gets the pages that could be made.
  EXPECT_EQ(*r, std::nullopt);
  const QString list = runTool(QStringLiteral("pdfimages"),
                               {QStringLiteral("-list"), folder() + QStringLiteral("/partial.pdf")});
  EXPECT_EQ(list.count(QRegularExpression(QStringLiteral("\\bimage\\b"))), 2) << list.toStdString();
}

TEST_F(ReportPdfTest, TheCallerMayCloseWhileSheetsAreLaidOut) {
  // On the heap, because it has to be deleted while the export is still under way.
  auto* closing = new QWidget;
  share->outcome = ShareOutcome{true, {}};
  // The task starts running as soon as it is called, so the export is already in progress with
  // this widget as its caller when the widget is deleted.
  auto task = ReportPdf::exportAndShare(closing, QStringLiteral("closed"), {solidSheet(200)}, {});
  delete closing;
  const auto r = testsupport::run(std::move(task));
  ASSERT_TRUE(r.has_value());
  // The export has to finish and share as usual, without needing the caller again.
  EXPECT_EQ(*r, std::nullopt);
  EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/closed.pdf")));
}

TEST_F(ReportPdfTest, ABengaliReportPrintsShapedWithItsFooters) {
  QList<QWidget*> sheets;
  sheets << Rp::title(u8("ভেলুমান কাজের রিপোর্ট"),
                      {u8("সময়কাল: ৩ মার্চ ২০২৫ থেকে ৯ মার্চ ২০২৫ পর্যন্ত"), u8("প্রস্তুত করেছেন: দিলরুবা ইসলাম")});
  QList<RpRowCells> rows;
  const QStringList names = {u8("অনন্যা দাস"), u8("সুমন চৌধুরী"), u8("মেহেরুন নেসা"), u8("তমাল বসু")};
  for (int i = 0; i < 30; ++i)
    rows << RpRowCells{names[i % names.size()], u8("পর্ব ") + toBn(i + 1), Rp::bar((i % 10) / 9.0), i * 3};
  sheets << Rp::table(u8("লেখকদের কাজ"), {u8("লেখক"), u8("কাজ"), u8("অনুপাত"), u8("সংখ্যা")}, rows,
                      {3, 2, 3, 1}, {3}, u8("পর্ব জমার হিসাব অ্যাপের ডেটা থেকে নেওয়া।"));
  sheets << Rp::column({Rp::heading(u8("মন্তব্য")),
                        Rp::para(u8("এই সপ্তাহে রিভিউয়ের গতি বেড়েছে; সম্পাদনার সারি ছোট হয়েছে। "
                                    "কিছু লেখকের নথিপত্র এখনও বাকি, তাঁদের সঙ্গে যোগাযোগ চলছে।")),
                        Rp::para(u8("পরবর্তী লক্ষ্য: নতুন পাঠক বাড়ানো।"), true),
                        Rp::note(u8("সব সংখ্যা আনুমানিক।"))});
  ASSERT_EQ(sheets.size(), 4);  // the table made two sheets
  share->outcome = ShareOutcome{true, {}};
  ASSERT_EQ(exportSheets(QStringLiteral("bengali"), sheets, u8("রিপোর্ট")), std::nullopt);
  const QString pdf = folder() + QStringLiteral("/bengali.pdf");
  if (const QString shots = qEnvironmentVariable("VELLUMO_SHOTS"); !shots.isEmpty() && QDir().mkpath(shots)) {
    // QFile::copy does not replace an existing file, so the PDF of an earlier run is removed
    // first.
    QFile::remove(shots + QStringLiteral("/report_pdf_bengali.pdf"));
    QFile::copy(pdf, shots + QStringLiteral("/report_pdf_bengali.pdf"));
  }
  const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(footerLine(1, 2))) << text.toStdString();
  EXPECT_TRUE(text.contains(footerLine(2, 2))) << text.toStdString();

  const QImage p1 = pageImage(pdf, 1, QStringLiteral("report_pdf_bengali_p1.png"));
  const QImage p2 = pageImage(pdf, 2, QStringLiteral("report_pdf_bengali_p2.png"));
  ASSERT_FALSE(p1.isNull());
  ASSERT_FALSE(p2.isNull());
  // The title box's cream just inside its corner (6 of white spacing and a radius of 8 before it).
  EXPECT_TRUE(testsupport::near(p1.pixel(28 + 12, 28 + 12), RpStyle::cream, 12));
  // Page 2 starts with a sheet at the top margin, and holds the last one.
  EXPECT_TRUE(testsupport::near(p2.pixel(20, 20), Qt::white));
}

}  // namespace
