// The submission wizard against the sample service: the demo writer sends one story typed from the
// dashboard's "new story" and one from a Word file, both then pending on the dashboard; the demo
// curator picks a public-domain author in the sheet and the story is published at once.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "screens/studio/story_submission_screen.h"
#include "screens/studio/writer_dashboard_model.h"
#include "screens/studio/writer_dashboard_screen.h"
#include "services/taxonomy_api.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/pd_author_picker.h"
#include "widgets/studio/studio_success.h"
#include "widgets/studio/studio_ui.h"

namespace {

using testsupport::u8;

using SampleFiles = testsupport::FakeFileSelector;

// Fixture shared by both tests. Each test starts the sample service, signs in and loads the
// categories before calling start(), then fills the wizard through storyAndType() and finishes
// through sendAndClose(). The service object is local to the test body, so it is already gone when
// TearDown() runs.
class SubmissionSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files = std::make_shared<SampleFiles>();
    Platform::setFileSelector(files);
    // A real 1024 by 1536 JPEG is written to disk because the cover step reads a chosen file, not
    // an image in memory.
    QImage img(1024, 1536, QImage::Format_RGB32);
    img.fill(QColor::fromRgb(0x2E, 0x4A, 0x78));
    QFile cover(dir.filePath(QStringLiteral("cover.jpg")));
    cover.open(QIODevice::WriteOnly);
    img.save(&cover, "JPEG");
    coverPath = cover.fileName();
  }
  // The order matters: overlays and screens go first while the app still exists, pending deletions
  // are then drained, and only after that is the app destroyed. Clearing the session keeps one
  // test's sign-in from reaching the next.
  void TearDown() override {
    if (app) {
      app->overlays()->closeAll();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    }
    testsupport::settleAndReap();
    app.reset();
    Platform::setFileSelector(nullptr);
    sessionToken.reset();
    sessionUser.reset();
  }
  // Puts a blank page in place of whatever the app opened by itself, so a test decides what lies
  // under the wizard.
  void start() {
    app = std::make_unique<VellumoApp>();
    app->resize(480, 900);
    app->show();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  }
  // Null whenever the top page is not the wizard, which lets the tests poll it both for the wizard
  // opening and for it closing.
  StorySubmissionScreen* wizard() const {
    return qobject_cast<StorySubmissionScreen*>(app->navigator()->top());
  }
  // Fills steps 2 and 3 the way a writer does and ends on step 4.
  void storyAndType(StorySubmissionScreen* w, const QString& title) {
    StorySubmissionForm& f = w->form();
    f.title = title;
    // The fake selector must know its answer before the picker runs, since the picker asks it for
    // the file.
    files->alwaysChoose(coverPath);
    testsupport::run(f._pickCoverImage());
    ASSERT_TRUE(f.coverBytes.has_value());
    // Takes the first category the service returned, or id 1 when the cache is missing or empty.
    f.categoryIds = {TaxonomyApi::cache && !TaxonomyApi::cache->isEmpty() ? TaxonomyApi::cache->first().id
                                                                          : 1};
    f.tags = {u8("রহস্য"), u8("নদী")};
    // Steps are counted from zero here, so 3 is step 4.
    f._goTo(3);
    testsupport::settle();
  }
  // Sends from the last step and closes the success dialog by its button.
  void sendAndClose(bool published) {
    StorySubmissionScreen* w = wizard();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->mainButton(), Qt::LeftButton);
    // Waits for exactly one overlay, so any sheet opened earlier must have closed before this is
    // called.
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
    auto* success = qobject_cast<StudioSuccess*>(app->overlays()->topContent());
    ASSERT_TRUE(success);
    // This step tells the two outcomes apart: done once the story is published, current while it
    // waits for approval.
    EXPECT_EQ(success->steps()->stepOf(published ? 1 : 1),
              published ? StudioSuccessSteps::Step::done : StudioSuccessSteps::Step::current);
    EXPECT_FALSE(testsupport::renderToPng(app.get(), published
                                                         ? QStringLiteral("story_submission_sample_published")
                                                         : QStringLiteral("story_submission_sample_sent"))
                     .isEmpty());
    QTest::mouseClick(success->button(), Qt::LeftButton);
    // The wizard has to leave the top of the navigator after the dialog's button, not just lose
    // its dialog.
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return !wizard(); }));
  }

  QTemporaryDir dir;
  QString coverPath;
  std::shared_ptr<SampleFiles> files;
  std::unique_ptr<VellumoApp> app;
};

TEST_F(SubmissionSampleTest, TheDemoWriterSendsATypedStoryAndAWordFile) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  ASSERT_TRUE(sample.signIn(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
  // Drops categories cached by an earlier test and fetches them again, because storyAndType()
  // reads its category from this cache.
  TaxonomyApi::resetForTests();
  ASSERT_TRUE(testsupport::run(TaxonomyApi::categories()).has_value());
  start();
  QPointer<WriterDashboardScreen> dash = new WriterDashboardScreen;
  app->navigator()->open(dash, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !dash->model().loading; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  // Taken only after loading has finished, as the baseline for both sends: with 3 stories here,
  // the test expects 4 and then 5.
  const qsizetype before = dash->model().stories.size();

  // "নতুন গল্প": typed.
  dash->_openSubmissionForm(false);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return wizard() != nullptr; }));
  StorySubmissionForm& typed = wizard()->form();
  typed.authorName = u8("নীলা সেন");
  typed.referral = QStringLiteral("VLM-DMO-2024-001");
  typed.authorBio = u8("নদীর ধারের গল্প লিখি।");
  storyAndType(wizard(), u8("কুয়াশার ঘাট"));
  wizard()->form().exclusive = true;
  wizard()->form().text = u8("ভোরের আলো তখনও পুরো ফোটেনি। নদীর ঘাটে বসে মিতালি দেখছিল কুয়াশা।");
  sendAndClose(false);
  // The test never asks for a reload, so the new story has to reach the dashboard as a result of
  // the wizard closing.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return dash->model().stories.size() == before + 1; }));

  // "Word ফাইল": the identity comes back filled, the text from the sample document.
  dash->_openSubmissionForm(true);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return wizard() != nullptr; }));
  StorySubmissionForm& fromFile = wizard()->form();
  EXPECT_EQ(fromFile.authorName, u8("নীলা সেন"));
  EXPECT_TRUE(fromFile._fileMode);
  QFile docx(dir.filePath(QStringLiteral("অমলকান্তির_বাঁশি.docx")));
  ASSERT_TRUE(docx.open(QIODevice::WriteOnly));
  // Only the ZIP signature that a .docx begins with is real; the other 2000 bytes are filler. The
  // words and paragraphs checked below therefore cannot come from this file's content.
  docx.write(QByteArray("PK\x03\x04", 4) + QByteArray(2000, 'x'));
  docx.close();
  files->alwaysChoose(docx.fileName());
  testsupport::run(fromFile._pickDocx());
  // The title is derived from the file name: the extension is dropped and the underscore becomes a
  // space.
  EXPECT_EQ(fromFile.docTitle, u8("অমলকান্তির বাঁশি"));
  EXPECT_GT(fromFile.docWords, 50);
  EXPECT_EQ(fromFile.docParagraphs, 4);
  storyAndType(wizard(), fromFile.docTitle);
  wizard()->form().exclusive = false;
  EXPECT_FALSE(testsupport::renderToPng(app.get(), QStringLiteral("story_submission_sample_docx")).isEmpty());
  sendAndClose(false);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return dash->model().stories.size() == before + 2; }));
  // Looks stories up by title among those in review, so the dashboard's order does not matter.
  QStringList pending;
  for (const Json& s : dash->model().stories)
    if (WriterDashboardModel::statusOf(s) == QLatin1String("review"))
      pending << asText(json::at(s, "story_title"));
  EXPECT_TRUE(pending.contains(u8("কুয়াশার ঘাট")));
  EXPECT_TRUE(pending.contains(u8("অমলকান্তির বাঁশি")));
}

TEST_F(SubmissionSampleTest, TheDemoCuratorPublishesAClassicAtOnce) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  ASSERT_TRUE(sample.signIn(QStringLiteral("pd_curator@vellumo.test"), QStringLiteral("curator123")));
  TaxonomyApi::resetForTests();
  ASSERT_TRUE(testsupport::run(TaxonomyApi::categories()).has_value());
  start();
  app->navigator()->open(new StorySubmissionScreen(false), Navigator::Transition::None);
  testsupport::settle();
  StorySubmissionScreen* w = wizard();
  ASSERT_TRUE(w);
  // Nothing in the test switches this mode on; it follows from the signed-in account.
  EXPECT_TRUE(w->form().pd);
  // The sheet: every author, then a search, then a row tapped.
  QWidget* choose = w->findChild<QWidget*>(QStringLiteral("choosePd"));
  ASSERT_TRUE(choose);
  QTest::mouseClick(choose, Qt::LeftButton, {}, choose->rect().center());
  PdPickerSheet* sheet = nullptr;
  // The sheet is looked up again on each poll, and the wait ends only when it is on top and its
  // list has loaded.
  ASSERT_TRUE(testsupport::pumpUntil([&]() {
    sheet = qobject_cast<PdPickerSheet*>(app->overlays()->topContent());
    return sheet && !sheet->isLoading();
  }));
  EXPECT_EQ(sheet->rows().size(), 20);
  EXPECT_FALSE(
      testsupport::renderToPng(app.get(), QStringLiteral("story_submission_sample_pd_sheet")).isEmpty());
  sheet->search()->edit()->setText(u8("রবীন্দ্র"));
  // Not loading is not enough by itself: just after the text is set, the old 20 rows may still be
  // showing. Requiring a single row proves the search was applied.
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return !sheet->isLoading() && sheet->rows().size() == 1; }, 5000));
  QWidget* row = sheet->rowWidget(0);
  ASSERT_TRUE(row);
  QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return w->form().chosenAuthor.has_value(); }));
  EXPECT_EQ(w->form()._pdId(), 901);
  // Lets the sheet finish closing, since it would otherwise count as the one overlay
  // sendAndClose() waits for.
  testsupport::settle();
  storyAndType(w, u8("ছুটি"));
  w->form().text = u8("বালকদিগের সর্দার ফটিক চক্রবর্তীর মাথায় চট করিয়া একটা নূতন ভাবোদয় হইল।");
  sendAndClose(true);
}

}  // namespace
