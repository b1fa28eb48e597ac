// The certificate page: stored design and language, the reader's name, the short reading time, the
// picture export (file, size, pixels, messages, busy flag, double taps, closing mid-export), the
// full view and the page rendered in both looks.
#include <QApplication>
#include <QEvent>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPointer>
#include <QTest>
#include <cmath>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/prefs.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "platform/platform.h"
#include "core/ui/share_fallback.h"
#include "support/fake_platform.h"
#include "widgets/certificate/cert_motion.h"
#include "widgets/certificate/cert_texts.h"
#include "screens/rewards/certificate_screen.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/report/report_pdf.h"
#include "core/ui/toast.h"

namespace {

using testsupport::u8;

// Builds the record the certificate page is opened with; tests change a copy before passing it to
// open(). Its values are picked to be traced: 5400 seconds read as one hour and thirty minutes,
// and the reader's name has spaces that must be gone on the card. With a null code the cert_code
// key is left out altogether instead of being stored as null.
Json certRecord(const char* code = "AB12CD") {
  Json r{{"story_title", "নক্ষত্রের নিচে রাত্রি"},
         {"author_name", "সুস্মিতা চক্রবর্তী"},
         {"genre", "রহস্য"},
         {"sub_genre", ""},
         {"reading_seconds", 5400},
         {"completed_at", "2025-03-05 14:22:10"},
         {"reader_name", "  অর্ঘ্য  "}};
  if (code) r["cert_code"] = code;
  return r;
}

// Stands in for the device's picture gallery. The three flags set its answers, and the rest
// records what the page asked for, so a test can tell a refused permission from a failed save.
class FakeGallery : public PictureGallery {
 public:
  bool access = true;
  bool grant = true;
  bool saves = true;
  int requests = 0;
  QStringList saved;
  QString album;
  bool hasAccess() override { return access; }
  bool requestAccess() override {
    ++requests;
    // The answer is remembered as on a real device: after a grant, hasAccess() is true from then
    // on. A test that goes through several outcomes must set the access flag again for each.
    access = grant;
    return grant;
  }
  bool saveImage(QString filePath, QString a) override {
    // The album is noted even when the save fails, while the path is kept only for a successful
    // save, so the size of saved is the number of pictures that arrived.
    album = a;
    if (saves) saved << filePath;
    return saves;
  }
};

// Stands in for the system's share sheet and answers without waiting for anything, so what remains
// asynchronous in a share is the page's own work.
class FakeSheet : public ShareSheet {
 public:
  bool opens = true;
  int calls = 0;
  QStringList paths;
  QString subject, text, mime;
  QCoro::Task<ShareOutcome> shareText(QString, QString) override { co_return ShareOutcome{true, {}}; }
  QCoro::Task<ShareOutcome> shareFiles(QStringList p, QString m, QString s, QString t) override {
    ++calls;
    paths = p;
    mime = m;
    subject = s;
    text = t;
    // A failure carries a reason text. The page shows its own kShareFailed message instead, which
    // the share test checks.
    co_return ShareOutcome{opens, opens ? QString() : QStringLiteral("no sharing here")};
  }
};

// Gives each test its own app window, a private temporary folder and fresh fakes. The fakes are
// shared pointers held both here and by Platform, so a test can change their answers while the
// page is using them.
class CertificateScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldTmp_ = qgetenv("TMPDIR");
    // The export folder lies below the temporary folder, so pointing TMPDIR at the isolated one
    // keeps the pictures out of the real one and lets tests check the paths by their beginning.
    qputenv("TMPDIR", iso.folder().toUtf8());
    gallery = std::make_shared<FakeGallery>();
    sheet = std::make_shared<FakeSheet>();
    Platform::setPictureGallery(gallery);
    Platform::setShareSheet(sheet);
    app.resize(480, 860);
    app.show();
  }
  void TearDown() override {
    // The page is closed and deleted while the fakes are still registered, so an export that is
    // ending cannot find the platform services gone. The global session and theme are reset after
    // that for the next test.
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
    Platform::setPictureGallery(nullptr);
    Platform::setShareSheet(nullptr);
    sessionUser.reset();
    sessionToken.reset();
    ThemeNotifier::isDarkMode.set(false);
    qputenv("TMPDIR", oldTmp_);
  }
  // Replaces the whole stack first, so the earlier certificate page is gone and the new one reads
  // the stored choices afresh. Tests use this to see what a reopened page remembers.
  CertificateScreen* open(Json rec = certRecord()) {
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    page = new CertificateScreen(std::move(rec));
    app.navigator()->open(page, Navigator::Transition::None);
    testsupport::settleAndReap(6, 1);
    return page;
  }
  // Gives an empty text when no message is showing, so an old text left in the messenger is not
  // taken for a visible one. Once the page is deleted it asks the navigator's messenger instead.
  QString snack() const {
    Messenger* m = Messenger::of(page ? static_cast<QWidget*>(page) : app.navigator());
    return m && m->isShowing() ? m->currentText() : QString();
  }
  void click(QWidget* w) {
    // A missing widget fails the test here by name of the check instead of crashing inside the
    // click.
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
    testsupport::settleAndReap(4, 1);
  }
  // Waits until the export has ended; a page that has been deleted counts as idle. The settling
  // after the comma runs only if the wait succeeded, and its true is there to make the whole
  // expression a result.
  bool idle() {
    return testsupport::pumpUntil([this]() { return !page || !page->busy(); }) &&
           (testsupport::settleAndReap(4, 1), true);
  }

  // Declared before the app, so it is built first and destroyed last: the app lives entirely
  // inside the isolated folder and settings.
  testsupport::Isolation iso;
  QByteArray oldTmp_;
  std::shared_ptr<FakeGallery> gallery;
  std::shared_ptr<FakeSheet> sheet;
  VellumoApp app;
  QPointer<CertificateScreen> page;
};

}  // namespace

// A signed-in reader's name wins over the record's, and names are trimmed. A name that is present
// but blank leads to the general reader text and not to the record's name, while a user without
// the key falls back to the record. A number in the record is shown as text.
TEST(CertificateTexts, ReaderNameAndShortTime) {
  testsupport::Isolation iso;
  struct Row {
    std::optional<Json> user;  // the signed-in user record; none for a guest
    Json readerName;
    const char* shown;
  };
  const Row rows[] = {
      {Json{{"id", 1}, {"name", " নীলা "}}, "অন্য কেউ", "নীলা"},
      {Json{{"id", 1}, {"name", "  "}}, "অন্য কেউ", "প্রিয় পাঠক"},  // a blank name is no name
      {Json{{"id", 1}}, "  রুমানা  ", "রুমানা"},                    // no name at all: the record's
      {std::nullopt, "  রুমানা  ", "রুমানা"},
      {std::nullopt, nullptr, "প্রিয় পাঠক"},
      {std::nullopt, 42, "42"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shown);
    if (r.user)
      sessionUser = SessionUser(*r.user);
    else
      sessionUser.reset();
    EXPECT_EQ(CertificateScreen::_readerName(Json{{"reader_name", r.readerName}}), u8(r.shown));
  }
  sessionUser.reset();

  struct Time {
    qint64 seconds;
    const char* text;
  };
  // Times are rounded to the nearest minute before being split: 125 seconds is 2 minutes, 20
  // seconds is 0, and 3570 seconds is 59.5 minutes, which becomes 60 and so one full hour. A whole
  // hour has no minutes part, as 7200 shows.
  for (const Time& t : {Time{125, "২ মিনিট"}, Time{5400, "১ ঘণ্টা ৩০ মি."}, Time{3570, "১ ঘণ্টা"},
                        Time{20, "০ মিনিট"}, Time{7200, "২ ঘণ্টা"}}) {
    SCOPED_TRACE(t.seconds);
    EXPECT_EQ(certTimeShort(t.seconds), u8(t.text));
  }
}

// Each character that a file system may refuse becomes one underscore, and runs are not merged:
// the four characters after z in the third row give four underscores. A tab is replaced as well,
// while Bengali letters and the hyphen stay. An empty code uses the time, so the name still
// differs from one export to the next.
TEST(CertificateTexts, ExportFileNames) {
  testsupport::Isolation iso;  // virtual time: the epoch milliseconds are known
  struct Row {
    const char* code;
    const char* file;
  };
  const Row rows[] = {
      {"AB12CD", "Vellumo_Certificate_AB12CD.png"},        {"a/b\\c:d", "Vellumo_Certificate_a_b_c_d.png"},
      {"x*y?z\"<>|", "Vellumo_Certificate_x_y_z____.png"}, {"সনদ-৪২", "Vellumo_Certificate_সনদ-৪২.png"},
      {"tab\there", "Vellumo_Certificate_tab_here.png"},
  };
  for (const Row& r : rows) EXPECT_EQ(CertificateScreen::exportFileName(u8(r.code)), u8(r.file)) << r.code;
  EXPECT_EQ(CertificateScreen::exportFileName(QString()),
            QStringLiteral("Vellumo_Certificate_%1.png").arg(Clock::nowMs()));
}

// Starts with nothing stored, where the page takes obsidian and Bengali, then goes through stored
// numbers, taps and a second certificate.
TEST_F(CertificateScreenTest, StoredChoicesAreReadClampedAndWritten) {
  open();
  EXPECT_EQ(page->chosenEdition(), CertEdition::obsidian);
  EXPECT_FALSE(page->english());

  struct Row {
    Json stored;
    CertEdition edition;
  };
  // A stored number outside the range goes to the nearest end: 7 becomes emerald and -1 becomes
  // obsidian. A number inside it, such as 1, is used as it is.
  for (const Row& r :
       {Row{7, CertEdition::emerald}, Row{-1, CertEdition::obsidian}, Row{1, CertEdition::ivory}}) {
    Prefs::main().set(CertificateScreen::kEditionKey, r.stored);
    open();
    EXPECT_EQ(page->chosenEdition(), r.edition) << r.stored.dump();
  }

  // The loop above left ivory stored. Without removing it, the tap on tile 1 would choose what was
  // already chosen and prove little.
  Prefs::main().remove(CertificateScreen::kEditionKey);
  open();
  click(page->findChild<QWidget*>(QStringLiteral("editionTile1")));
  click(page->findChild<QWidget*>(QStringLiteral("langEn")));
  EXPECT_EQ(Prefs::main().getInt(CertificateScreen::kEditionKey), 1);
  EXPECT_EQ(Prefs::main().getBool(CertificateScreen::kEnglishKey), true);
  // The card's inputs are checked apart from the stored values, since a choice could be saved and
  // still not reach the drawing.
  EXPECT_EQ(page->cardInputs().edition, CertEdition::ivory);
  EXPECT_TRUE(page->cardInputs().english);

  // Another certificate opens with the same choices; a tap on the chosen one writes it again.
  open(certRecord("ZZ9"));
  EXPECT_EQ(page->chosenEdition(), CertEdition::ivory);
  EXPECT_TRUE(page->english());
  // The open page keeps its language although the key is gone, so the next tap lands on the
  // segment already chosen; the value coming back shows that the tap writes without comparing
  // first.
  Prefs::main().remove(CertificateScreen::kEnglishKey);
  click(page->findChild<QWidget*>(QStringLiteral("langEn")));
  EXPECT_EQ(Prefs::main().getBool(CertificateScreen::kEnglishKey), true);
}

// A choice keeps its tiles and segments: the new one and the old one blend over 220 ms (tiles) and
// 200 ms (segments) to a gold border or fill, and the old one back to plain.
TEST_F(CertificateScreenTest, ChoicesBlendInPlace) {
  open();
  // Guarded pointers taken before the taps. Comparing them afterwards with a fresh search proves
  // that the page kept its widgets, without which there would be no old state to blend from.
  QPointer<QWidget> obsidian = page->findChild<QWidget*>(QStringLiteral("editionTile0"));
  QPointer<QWidget> ivory = page->findChild<QWidget*>(QStringLiteral("editionTile1"));
  QPointer<QWidget> bn = page->findChild<QWidget*>(QStringLiteral("langBn"));
  QPointer<QWidget> en = page->findChild<QWidget*>(QStringLiteral("langEn"));
  ASSERT_TRUE(obsidian && ivory && bn && en);
  click(ivory);
  click(en);
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("editionTile1")), ivory.data());
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("langEn")), en.data());
  struct Blend {
    QWidget* w;
    qint64 ms;
  };
  for (const Blend& b : {Blend{obsidian, 220}, Blend{ivory, 220}, Blend{bn, 200}, Blend{en, 200}}) {
    // Looks among direct children only, so a driver belonging to something deeper inside the tile
    // is not measured by mistake.
    auto* driver = b.w->findChild<AnimDriver*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(driver) << b.w->objectName().toStdString();
    EXPECT_EQ(driver->duration(), b.ms);
    EXPECT_TRUE(testsupport::pumpUntil([driver]() { return !driver->isRunning(); }));
  }
  testsupport::settle();
  const QColor gold = QColor::fromRgba(0xFFE0B23C);
  // One pixel below the top edge, halfway across, hits the border. The chosen tile must be within
  // 30 of the gold and the other one further than 60 away, so a blend stuck halfway fails at least
  // one of the two.
  const auto topEdge = [](QWidget* w) { return testsupport::rendered(w).pixelColor(w->width() / 2, 1); };
  EXPECT_TRUE(testsupport::near(topEdge(ivory).rgba(), gold, 30));
  EXPECT_FALSE(testsupport::near(topEdge(obsidian).rgba(), gold, 60));
  // Eight pixels in from the left at half height lies beside the label, so this reads the
  // segment's fill and not a letter.
  const auto middle = [](QWidget* w) { return testsupport::rendered(w).pixelColor(8, w->height() / 2); };
  EXPECT_GT(middle(en).red(), 190);  // the gold gradient
  EXPECT_LT(middle(en).blue(), 120);
  EXPECT_GT(middle(bn).blue(), 200);  // see-through on white
}

TEST_F(CertificateScreenTest, InfoCardShowsChipsAndCopiesTheNumber) {
  open();
  // A missing label gives an empty text, so the comparison fails with a readable difference
  // instead of a crash.
  auto text = [this](const char* name) {
    auto* l = page->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
  };
  EXPECT_EQ(text("genreChipText"), u8("রহস্য গল্প"));
  EXPECT_EQ(text("dateChipText"), u8("৫ মার্চ ২০২৫"));
  EXPECT_EQ(text("timeChipText"), u8("১ ঘণ্টা ৩০ মি."));
  EXPECT_EQ(text("certNumber"), u8("সনদ নং AB12CD"));
  click(page->findChild<QWidget*>(QStringLiteral("numberRow")));
  // The row shows the number with words before it, but the copy holds the bare code.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("AB12CD"));
  EXPECT_EQ(snack(), CertificateScreen::kCopied);

  // A long title takes two lines, no more.
  Json longTitle = certRecord();
  longTitle["story_title"] = QString(u8("অনেক দীর্ঘ এক গল্পের নাম ")).repeated(12).toStdString();
  open(longTitle);
  QWidget* title = page->findChild<QWidget*>(QStringLiteral("certStoryTitle"));
  ASSERT_NE(title, nullptr);
  // One line is 17 × 1.3 = 22.1 high. More than one and a half lines (33) means the title did
  // wrap, and at most two lines rounded up (45) means it stopped there.
  EXPECT_GT(title->height(), int(17 * 1.3 * 1.5));
  EXPECT_LE(title->height(), int(std::ceil(17 * 1.3 * 2)));

  // A zero, a null and a text that is no number all mean an unknown reading time, and then the
  // chip is left out instead of showing 0 minutes.
  for (const Json& secs : {Json(0), Json(nullptr), Json("abc")}) {
    Json rec = certRecord();
    rec["reading_seconds"] = secs;
    open(rec);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("timeChip")), nullptr) << secs.dump();
  }
}

// Uses a long sub-genre, the longer month name and 9000 seconds (two and a half hours), so that
// the three chips cannot all stand in one row of a 360 or 420 wide window and have to wrap.
TEST_F(CertificateScreenTest, InfoChipsWrapWholeInANarrowWindow) {
  Json rec = certRecord();
  rec["sub_genre"] = json::str(u8("ক্রাইম-সাইকোলজিক্যাল থ্রিলার"));
  rec["reading_seconds"] = 9000;
  rec["completed_at"] = "2024-12-31 21:05:00";
  for (const int width : {360, 420}) {
    SCOPED_TRACE(width);
    app.resize(width, 860);
    open(rec);
    QWidget* row = page->findChild<QWidget*>(QStringLiteral("certInfoChips"));
    ASSERT_TRUE(row);
    const QRect inPage = page->rect();
    for (const char* name : {"genreChip", "dateChip", "timeChip"}) {
      auto* chip = page->findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_TRUE(chip) << name;
      auto* text = chip->findChild<QLabel*>(QString::fromLatin1(name) + QStringLiteral("Text"));
      ASSERT_TRUE(text) << name;
      // The whole text is laid out: no letter cut at the chip's edge or the window's.
      EXPECT_GE(text->width(), text->sizeHint().width()) << name;
      // The chip's rectangle is moved into page coordinates first; its own geometry is relative to
      // its parent and would say nothing about the window's edge.
      EXPECT_TRUE(inPage.contains(QRect(chip->mapTo(page, QPoint()), chip->size()))) << name;
    }
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("dateChipText"))->text(), u8("৩১ ডিসেম্বর ২০২৪"));
  }
  app.resize(480, 860);
}

// Compares the exported file with a picture painted directly from the same inputs. Ivory and
// English differ from the defaults, so an export that ignored the reader's choices would not
// match.
TEST_F(CertificateScreenTest, ExportWritesTheCardAsShownAt2480Pixels) {
  Prefs::main().setInt(CertificateScreen::kEditionKey, 1);
  Prefs::main().setBool(CertificateScreen::kEnglishKey, true);
  open();
  const std::optional<QString> file = page->_renderToFile();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(QFileInfo(*file).fileName(), QStringLiteral("Vellumo_Certificate_AB12CD.png"));
  EXPECT_EQ(QFileInfo(*file).absolutePath(), CertificateScreen::exportFolder());
  EXPECT_TRUE(CertificateScreen::exportFolder().startsWith(iso.folder()));
  const QImage written(*file);
  ASSERT_EQ(written.size(), QSize(2480, 1754));
  // Nobody is signed in, so the name is the record's with its spaces removed. It must be given
  // here in that form, as the painter receives a finished name.
  const QImage direct =
      paintCertificateImage(CertificateInputs{certRecord(), u8("অর্ঘ্য"), CertEdition::ivory, true}, 2480);
  // The loaded file is converted first so both pictures are compared in one pixel format, with a
  // difference of 1 allowed for rounding.
  EXPECT_EQ(testsupport::pixelsApart(written.convertToFormat(QImage::Format_ARGB32_Premultiplied), direct, 1),
            0);

  // A second export replaces the file; a code with separators stays in the folder.
  QFile::resize(*file, 10);
  ASSERT_TRUE(page->_renderToFile().has_value());
  // The file was cut to 10 bytes just before, so a larger size means the second export wrote it
  // again and did not reuse what it found.
  EXPECT_GT(QFileInfo(*file).size(), 10);
  open(certRecord("a/b\\c:d"));
  const std::optional<QString> odd = page->_renderToFile();
  ASSERT_TRUE(odd.has_value());
  // An unchanged slash would have put the picture into a subfolder, so the folder is checked as
  // well as the name.
  EXPECT_EQ(QFileInfo(*odd).absolutePath(), CertificateScreen::exportFolder());
  EXPECT_EQ(QFileInfo(*odd).fileName(), QStringLiteral("Vellumo_Certificate_a_b_c_d.png"));
}

// The pictures go to the app's private temporary folder: one left open to others is closed again,
// and a link (or another user's folder) under the usual name gives way to a fresh folder of our own,
// so exports keep working.
TEST_F(CertificateScreenTest, AForeignFolderOfTheUsualNameDoesNotStopExports) {
  const QString usual = ReportPdf::_folderPath();
  ASSERT_TRUE(usual.startsWith(iso.folder()));
  ASSERT_TRUE(QDir().mkpath(usual));
  // Makes the folder readable and enterable by everyone before the page uses it, as if something
  // else had created it.
  QFile::setPermissions(usual, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  open();
  EXPECT_EQ(CertificateScreen::exportFolder(), usual);
  // Group and others have lost their read permission after exportFolder() ran, while the path
  // itself stayed the same.
  EXPECT_EQ(QFileInfo(usual).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

  ASSERT_TRUE(QDir(usual).removeRecursively());
  QTemporaryDir elsewhere;
  // The usual name now exists but leads elsewhere. A check that merely asks whether the folder
  // exists would follow the link and write into the other folder; the empty target below shows
  // that this did not happen.
  ASSERT_TRUE(QFile::link(elsewhere.path(), usual));
  click(page->findChild<QWidget*>(QStringLiteral("saveButton")));
  ASSERT_TRUE(idle());
  EXPECT_EQ(snack(), CertificateScreen::kSaved);
  ASSERT_EQ(gallery->saved.size(), 1);
  const QFileInfo written(gallery->saved.first());
  EXPECT_NE(written.absolutePath(), usual);
  EXPECT_TRUE(written.absolutePath().startsWith(iso.folder()));
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
  // The same fresh folder serves the next export.
  EXPECT_EQ(CertificateScreen::exportFolder(), written.absolutePath());
}

// A code from the service longer than a file name may be: the picture is still made and saved, under
// the name shortened by bytes at whole characters.
TEST_F(CertificateScreenTest, AThreeHundredCharacterCodeExports) {
  // The two codes have 300 characters each but not the same bytes: 300 for the Latin one, 900 for
  // the Bengali one at three bytes a letter. A cut by characters would pass the first and still be
  // too long for the second.
  for (const QString& code : {QString(300, u'Q'), QStringLiteral("সনদ").repeated(100)}) {
    SCOPED_TRACE(code.left(3).toStdString());
    Json rec = certRecord();
    rec["cert_code"] = json::of(code);
    open(rec);
    gallery->access = true;
    gallery->saves = true;
    click(page->findChild<QWidget*>(QStringLiteral("saveButton")));
    ASSERT_TRUE(idle());
    EXPECT_EQ(snack(), CertificateScreen::kSaved);
    ASSERT_FALSE(gallery->saved.isEmpty());
    const QFileInfo file(gallery->saved.last());
    EXPECT_TRUE(file.exists());
    // Common file systems limit a name to 255 bytes, not characters. The prefix takes 20 and
    // ".png" takes 4, which leaves at most 231 for the code, or 77 Bengali letters.
    EXPECT_LE(file.fileName().toUtf8().size(), 255);
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("Vellumo_Certificate_") + code.left(20)));
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".png")));
    EXPECT_EQ(QImage(gallery->saved.last()).size(), QSize(2480, 1754));
  }
}

// Goes through the outcomes on one page, so it also shows that the page is ready again after each
// failure. A refused permission has a render count of 0: access is settled before the costly
// picture is painted.
TEST_F(CertificateScreenTest, GalleryMessagesForEveryOutcome) {
  open();
  struct Row {
    bool access, grant, saves;
    QString message;
    int renders;
  };
  const Row rows[] = {
      {false, false, true, CertificateScreen::kNoAccess, 0},
      {false, true, true, CertificateScreen::kSaved, 1},
      {true, true, false, CertificateScreen::kSaveFailed, 1},
      {true, true, true, CertificateScreen::kSaved, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.message.toStdString());
    // All three flags are set for each row, because the fake changes its access flag when it is
    // asked for permission.
    gallery->access = r.access;
    gallery->grant = r.grant;
    gallery->saves = r.saves;
    // The page's counter runs on across the rows, so each row is judged by the difference.
    const int before = page->rendersMade();
    click(page->findChild<QWidget*>(QStringLiteral("saveButton")));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(page->busy());
    EXPECT_EQ(snack(), r.message);
    EXPECT_EQ(page->rendersMade() - before, r.renders);
  }
  EXPECT_EQ(gallery->album, QStringLiteral("Vellumo"));

  // The picture cannot be made: the temporary folder cannot hold our folder.
  QFile blocker(iso.folder() + QStringLiteral("/blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("TMPDIR", (iso.folder() + QStringLiteral("/blocked")).toUtf8());
  page->_saveToGallery();
  ASSERT_TRUE(idle());
  EXPECT_EQ(snack(), CertificateScreen::kNoPicture);
  page->_share();
  ASSERT_TRUE(idle());
  EXPECT_EQ(snack(), CertificateScreen::kNoPicture);
  // The share ended before reaching the sheet, so nothing was offered without a picture.
  EXPECT_EQ(sheet->calls, 0);
}

// Painting the picture holds the event loop for a moment: the busy spinner is drawn before the tap's
// handler lets the loop turn at all, so the tap shows at once.
TEST_F(CertificateScreenTest, TheSpinnerIsDrawnBeforeThePictureIsPainted) {
  app.resize(900, 1600);  // the buttons in sight
  open();
  // Counts paints of the share button from the application's event filter. Returning false lets
  // each event go on to its widget, so watching does not change the drawing. The same button is
  // watched for both actions, as the save has to repaint it too.
  struct SharePaints : QObject {
    int paints = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint && o->objectName() == QStringLiteral("shareButton")) ++paints;
      return false;
    }
  } watch;
  qApp->installEventFilter(&watch);
  for (const bool share : {false, true}) {
    SCOPED_TRACE(share);
    watch.paints = 0;
    if (share)
      page->_share();
    else
      page->_saveToGallery();
    EXPECT_GT(watch.paints, 0);  // no turn of the event loop yet
    EXPECT_TRUE(page->busy());
    ASSERT_TRUE(idle());
  }
  qApp->removeEventFilter(&watch);
  // Both actions made a picture, but only the save goes to the gallery.
  EXPECT_EQ(gallery->saved.size(), 1);
  app.resize(480, 860);
}

// Walks down the ways a share can go: the sheet opens, the sheet fails, there is no sheet, and
// there is no sheet but a save dialog, first accepted and then cancelled.
TEST_F(CertificateScreenTest, ShareOpensTheSheetOnceAndFallsBackWithoutIt) {
  open();
  page->_share();
  page->_share();  // a second quick tap finds the page busy
  EXPECT_TRUE(page->busy());
  ASSERT_TRUE(idle());
  // One render for two calls shows that the second was dropped before any painting, not just
  // before the sheet.
  EXPECT_EQ(page->rendersMade(), 1);
  EXPECT_EQ(sheet->calls, 1);
  EXPECT_EQ(snack(), QString());  // a shared picture shows nothing
  ASSERT_EQ(sheet->paths.size(), 1);
  EXPECT_TRUE(sheet->paths.first().endsWith(QStringLiteral("Vellumo_Certificate_AB12CD.png")));
  EXPECT_EQ(sheet->subject, u8("আমার Vellumo সার্টিফিকেট"));
  EXPECT_EQ(sheet->mime, QStringLiteral("image/png"));
  EXPECT_EQ(sheet->text.split(u'\n').first(), u8("📖 আমি Vellumo-এ “নক্ষত্রের নিচে রাত্রি” পড়ে শেষ করেছি! "
                                                 "🏅"));

  sheet->opens = false;
  click(page->findChild<QWidget*>(QStringLiteral("shareButton")));
  ASSERT_TRUE(idle());
  EXPECT_EQ(snack(), CertificateScreen::kShareFailed);

  Platform::setShareSheet(nullptr);
  page->_share();
  ASSERT_TRUE(idle());
  EXPECT_EQ(snack(), CertificateScreen::kShareFailed);
  EXPECT_FALSE(page->busy());

  // With a save dialog the picture is offered there instead; the page says where it went, and a
  // cancelled dialog leaves the page's own advice.
  auto dialog = std::make_shared<testsupport::FakeFileSelector>();
  Platform::setFileSelector(dialog);
  QTemporaryDir saved;
  const QString target = saved.filePath(QStringLiteral("আমার সনদ.png"));
  dialog->choose(target);
  page->_share();
  // Waits for the message itself, since it can appear only after the dialog has answered and the
  // copy has been written.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return snack().startsWith(kFileSavedInstead); }));
  EXPECT_EQ(snack(), kFileSavedInstead + QStringLiteral("আমার সনদ.png"));
  ASSERT_NE(dialog->last(), nullptr);
  EXPECT_EQ(dialog->last()->suggestedName, QStringLiteral("Vellumo_Certificate_AB12CD.png"));
  // Loading the target proves that a readable picture was written there and not just an empty file
  // under the chosen name.
  EXPECT_FALSE(QImage(target).isNull());
  dialog->cancel();
  page->_share();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return snack() == CertificateScreen::kShareFailed; }));
  // Both the accepted and the cancelled share opened the dialog, so a cancel is not confused with
  // a dialog that did not open.
  EXPECT_EQ(dialog->count(testsupport::FakeFileSelector::Kind::save), 2);
  Platform::setFileSelector(nullptr);
}

// Closes the page while its export is still running. The result arrives with no page to show it,
// and it must not turn up on the page below either.
TEST_F(CertificateScreenTest, ClosingMidExportShowsNothing) {
  open();
  page->_saveToGallery();
  EXPECT_TRUE(page->busy());
  app.navigator()->pop();
  testsupport::settleAndReap(6, 1);
  // The condition is never true, so this just keeps the event loop turning for a while and gives a
  // late message the chance to appear.
  testsupport::pumpUntil([]() { return false; }, 200, 300);
  Messenger* m = Messenger::of(app.navigator());
  EXPECT_TRUE(!m || !m->isShowing());

  // The shared toast after its page left does nothing.
  open();
  QPointer<CertificateScreen> gone = page;
  app.navigator()->pop();
  pages::_toast(gone, QStringLiteral("late"));
  EXPECT_TRUE(!m || !m->isShowing() || m->currentText() != QStringLiteral("late"));
}

// The first window is taller than wide, so the card is turned to use the height; after the resize
// to 1200 × 700 it lies flat again. Zoom and pan are then tested in that second, unturned state.
TEST_F(CertificateScreenTest, FullViewTurnsTheCardWhenTallerThanWide) {
  open();
  click(page->findChild<QWidget*>(QStringLiteral("fullViewButton")));
  auto* view = dynamic_cast<CertFullView*>(app.navigator()->top());
  ASSERT_NE(view, nullptr);
  testsupport::settleAndReap(6, 20);
  EXPECT_TRUE(view->turned());  // 480 × 860
  EXPECT_EQ(view->card()->inputs().edition, page->chosenEdition());
  const QImage tall = testsupport::rendered(view);
  // The card's dark ground fills the middle; the margin above the turned card is near-black.
  EXPECT_TRUE(testsupport::near(tall.pixel(view->width() / 2, 4), QColor(5, 5, 7), 4));
  app.resize(1200, 700);
  testsupport::settleAndReap(4, 1);
  EXPECT_FALSE(view->turned());
  // Twenty wheel notches in one event go far beyond the largest zoom, so the result is the upper
  // limit itself and does not depend on the step of a single notch.
  QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120 * 20),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &wheel);
  EXPECT_DOUBLE_EQ(view->zoom(), 5.0);

  // A drag moves the card up to its edge and no further; zooming out pulls it back inside.
  const QPoint centre = view->rect().center();
  QTest::mousePress(view, Qt::LeftButton, {}, centre);
  // The first move is small and must be followed exactly. The second asks for far more than there
  // is and must stop at the limit on both axes, with the sign of each direction kept.
  for (const QPoint to : {centre + QPoint(100, 50), centre + QPoint(9000, -9000)}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    if (to == centre + QPoint(100, 50)) {
      EXPECT_EQ(view->pan(), QPointF(100, 50));
    }
  }
  QTest::mouseRelease(view, Qt::LeftButton, {}, centre);
  const QPointF limit(view->width() * 2.0, view->height() * 2.0);  // (5 − 1) ÷ 2 of the view
  EXPECT_EQ(view->pan(), QPointF(limit.x(), -limit.y()));
  view->zoomBy(0.5);
  EXPECT_DOUBLE_EQ(view->zoom(), 2.5);
  // At 2.5 the card may move (2.5 − 1) ÷ 2 = 0.75 of the view each way, so the pan of 2.0 from the
  // larger zoom is pulled in. Without this a gap would open beside the shrunken card.
  EXPECT_EQ(view->pan(), QPointF(view->width() * 0.75, -view->height() * 0.75));
  view->zoomBy(0.01);
  // 2.5 × 0.01 would be 0.025, which is held at 1.0. The permitted pan is then zero, so the card
  // is centred again.
  EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
  EXPECT_EQ(view->pan(), QPointF(0, 0));
  // A pinch on a touchpad zooms as the wheel does.
  QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                            QPointF(centre), QPointF(centre), view->mapToGlobal(QPointF(centre)), 0.5,
                            QPointF());
  QApplication::sendEvent(view, &pinch);
  // The gesture's value is a change and not a factor: 1.0 × (1 + 0.5) gives 1.5.
  EXPECT_DOUBLE_EQ(view->zoom(), 1.5);

  // The close button: the pale gold icon of 28, 8 from the top and right edges.
  QWidget* close = view->findChild<QWidget*>(QStringLiteral("closeButton"));
  ASSERT_TRUE(close);
  const QRect iconBox(close->mapTo(view, QPoint(8, 8)), QSize(28, 28));
  // right() of a QRect is the last pixel inside it, so one more is taken off to get the free space
  // beside the icon.
  EXPECT_EQ(view->width() - iconBox.right() - 1, 8);
  EXPECT_EQ(iconBox.top(), 8);
  const QImage shot = testsupport::rendered(view);
  EXPECT_GT(testsupport::pixelsNear(shot, iconBox, QColor::fromRgba(0xFFF3D78A), 40), 20);
  click(view->findChild<QWidget*>(QStringLiteral("closeButton")));
  EXPECT_EQ(app.navigator()->top(), page.data());
}

// The glow breathes behind the card: where the card is opaque the stage shows the card's own colours,
// untinted by the glow, and the sparkles are over it.
TEST_F(CertificateScreenTest, TheGlowLiesBehindTheCard) {
  ThemeNotifier::isDarkMode.set(true);
  AnimDriver::setAnimationsDisabled(true);  // the entrance done, the glow still, no sparkle alive
  open();
  QWidget* stage = page->findChild<QWidget*>(QStringLiteral("certStage"));
  QWidget* card = page->findChild<QWidget*>(QStringLiteral("certCardLayer"));
  QWidget* glow = page->findChild<QWidget*>(QStringLiteral("certGlow"));
  ASSERT_TRUE(stage && card && glow);
  // Sibling widgets are painted in the order of this list, later ones on top, so a smaller index
  // means lying further back.
  const QList<QObject*> layers = stage->children();
  EXPECT_LT(layers.indexOf(glow), layers.indexOf(card));
  EXPECT_LT(layers.indexOf(card), layers.indexOf(page->findChild<QWidget*>(QStringLiteral("certSparkles"))));

  const QImage whole = testsupport::rendered(stage);
  const auto alone = [card](const QColor& ground) {
    QImage img(card->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(ground);
    card->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
  };
  // The card is drawn on two grounds. Where both pictures agree the ground does not show through,
  // so the card is opaque there; a shadow or a rounded corner differs and is skipped. The same x
  // and y are used for the stage, which needs the card layer to start at the stage's corner and
  // cover it.
  const QImage onWhite = alone(Qt::white), onBlack = alone(Qt::black);
  int opaque = 0, tinted = 0;
  for (int y = 4; y < whole.height(); y += 9) {
    for (int x = 4; x < whole.width(); x += 9) {
      if (onWhite.pixel(x, y) != onBlack.pixel(x, y)) continue;  // not the card
      ++opaque;
      if (!testsupport::near(whole.pixel(x, y), onWhite.pixelColor(x, y), 3)) ++tinted;
    }
  }
  // Guards against an empty proof: if hardly any opaque points were found, a tinted count of zero
  // would mean nothing.
  EXPECT_GT(opaque, 500);
  // A breath at rest repaints around the card, never inside it: what it leaves out is all card.
  auto* breath = qobject_cast<certmotion::GoldBreath*>(glow);
  ASSERT_TRUE(breath);
  const QRect covered = breath->covered();
  // Samples lie 9 pixels apart both ways, so each stands for 81 pixels and opaque × 81 estimates
  // the card's area. The left-out rectangle must cover more than half of it, or the glow would
  // repaint much of the card for nothing.
  EXPECT_GT(covered.width() * covered.height(), opaque * 81 / 2);
  for (int y = covered.top(); y <= covered.bottom(); y += 5)
    for (int x = covered.left(); x <= covered.right(); x += 5)
      ASSERT_EQ(onWhite.pixel(x, y), onBlack.pixel(x, y)) << x << "," << y;
  // The middle of the card is left out of a step while the stage's corner is in it. A region that
  // was empty or took in everything would fail one of the two.
  EXPECT_FALSE(breath->stepRegion().contains(covered.center()));
  EXPECT_TRUE(breath->stepRegion().contains(QPoint(1, 1)));
  EXPECT_EQ(tinted, 0);
}

// Opens the page anew after each theme change and writes narrow and wide pictures of the app to
// look at. The share button's colour is the one thing checked here, with the same limits for both
// looks because its gold does not follow the theme.
TEST_F(CertificateScreenTest, RendersInBothLooks) {
  for (bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    open();
    testsupport::settleAndReap(6, 400);
    testsupport::renderToPng(
        &app, dark ? QStringLiteral("certificate_screen_dark") : QStringLiteral("certificate_screen_light"));
    app.resize(1280, 860);
    testsupport::settleAndReap(6, 40);
    testsupport::renderToPng(&app, dark ? QStringLiteral("certificate_screen_dark_wide")
                                        : QStringLiteral("certificate_screen_light_wide"));
    app.resize(480, 860);
    testsupport::settleAndReap(4, 1);
    auto* share = page->findChild<QWidget*>(QStringLiteral("shareButton"));
    ASSERT_NE(share, nullptr);
    const QImage img = testsupport::rendered(share);
    // The gold of the share button away from its rounded ends and its label.
    const QColor gold = img.pixelColor(12, img.height() / 2);
    EXPECT_GT(gold.red(), 190);
    EXPECT_LT(gold.blue(), 120);
  }
}
