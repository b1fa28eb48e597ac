// The review workspace against the sample service: the demo reviewer takes the lock of a waiting
// episode and reads it in tabs and in two panes; a story another reviewer holds shows the locked
// dialog and closes; the content manager reads the evaluation and the writer's change note.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "screens/review/review_detail_pricing.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/story_lock_helper.h"
#include "services/workflow_api.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/studio/story_info_card.h"

namespace {

using testsupport::u8;

// Drives the real app against the sample service over a loopback. A test calls `open`, which signs
// in, starts the app on a blank page and pushes the workspace with a list-style row. `detail` is a
// QPointer because a popped page gets deleted while the test still asks about it.
class ReviewDetailSample : public ::testing::Test {
 protected:
  void SetUp() override {
    sample::resetReviewState();
    ASSERT_TRUE(loop.listening);
  }
  void TearDown() override {
    // The page has to close while the app and the loopback still run, so the requests it sends on
    // closing are answered before the review state is reset for the next test.
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    testsupport::settleAndReap();
    app.reset();
    sample::resetReviewState();
    ThemeNotifier::isDarkMode.set(false);
  }
  // The row the list would hand over: the record without its manuscript.
  Json listRow(qint64 episodeId) {
    // The record is read afresh on every call, so a test can poll this to see who holds the lock
    // at that moment.
    SampleContext ctx(SampleService::defaultDataDir());
    Json row = sample::reviewEpisode(ctx, episodeId).value_or(Json::object());
    row.erase("content");
    return row;
  }
  ReviewDetailScreen* open(const char* who, const char* password, qint64 episodeId, int width = 760) {
    // EXPECT rather than ASSERT, since a gtest ASSERT returns without a value and this function
    // must return the page.
    EXPECT_TRUE(loop.signIn(QString::fromLatin1(who), QString::fromLatin1(password)));
    app = std::make_unique<VellumoApp>();
    app->resize(width, 900);
    app->show();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    detail = new ReviewDetailScreen(listRow(episodeId));
    app->navigator()->open(detail, Navigator::Transition::None);
    return detail;
  }

  testsupport::SampleOnLoopback loop;
  std::unique_ptr<VellumoApp> app;
  QPointer<ReviewDetailScreen> detail;
};

TEST_F(ReviewDetailSample, TheDemoReviewerTakesTheLockAndReadsInTabsAndPanes) {
  open("reviewer@vellumo.test", "reviewer123", 1009);
  ASSERT_TRUE(testsupport::pumpUntil([this] { return detail->isLoaded(); }));
  ASSERT_TRUE(detail->lock());
  EXPECT_TRUE(detail->lock()->held());
  EXPECT_EQ(asText(listRow(1009)["review_locked_by"]), u8("আরিফ হোসেন"));
  EXPECT_FALSE(asText(json::at(detail->ep(), "content")).isEmpty());
  EXPECT_TRUE(detail->tabBar());
  EXPECT_EQ(detail->_tabLabels().size(), 2);
  // The page opened at 760, which gives one column with a tab bar; 1280 is past the two-pane limit
  // of 1000.
  app->resize(1280, 900);
  testsupport::settle();
  EXPECT_TRUE(detail->isWide());
  testsupport::renderToPng(app.get(), QStringLiteral("review_detail_sample_reviewer"));
  // Closing hands the lock back.
  app->navigator()->pop();
  testsupport::settleAndReap();
  // The release is a request sent as the page closes, so the service's record changes some time
  // after the pop and has to be polled.
  ASSERT_TRUE(testsupport::pumpUntil([this] { return asText(listRow(1009)["review_locked_by"]).isEmpty(); }));
}

TEST_F(ReviewDetailSample, AStoryAnotherReviewerHoldsShowsTheDialog) {
  open("reviewer@vellumo.test", "reviewer123", 2002);
  ASSERT_TRUE(testsupport::pumpUntil([this] {
    QWidget* d = app->overlays()->topContent();
    return d && d->objectName() == QLatin1String("storyLockedDialog");
  }));
  QTest::mouseClick(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("lockOkButton")),
                    Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([this] { return app->navigator()->top() != detail.data(); }));
  // Nothing was loaded for a story the user could not lock.
  if (detail) {
    EXPECT_FALSE(detail->isLoaded());
  }
}

TEST_F(ReviewDetailSample, TheContentManagerReadsTheEvaluationAndTheChangeNote) {
  open("content_manager@vellumo.test", "content123", 2004, 1280);
  ASSERT_TRUE(testsupport::pumpUntil([this] { return detail->isLoaded(); }));
  testsupport::settle();
  // Only a reviewer takes a lock, so for this role the pointer stays null.
  EXPECT_FALSE(detail->lock());
  ASSERT_TRUE(detail->isWide());
  EXPECT_TRUE(detail->findChild<QWidget*>(QStringLiteral("evaluationCard")));
  EXPECT_TRUE(detail->findChild<QWidget*>(QStringLiteral("storyInfoChange")));
  EXPECT_TRUE(detail->pricing()->_policy().has_value());
  ASSERT_TRUE(detail->pricing()->_tier().has_value());
  EXPECT_EQ(detail->pricing()->_tier()->price, 55);
  testsupport::renderToPng(app.get(), QStringLiteral("review_detail_sample_cm"));
}

}  // namespace
