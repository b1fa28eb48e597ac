// The review desk and its lists against the sample service: the demo reviewer's desk with the
// unfinished review, a tile's list paged ten at a time, the admin's team, the published catalogue
// searched and filtered; and the desk and the lists rendered narrow and wide in both looks.
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/navigator.h"
#include "core/ui/scroll_list.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/review_list_parts.h"
#include "screens/review/review_list_screen.h"
#include "screens/review/review_tab_list.h"
#include "screens/review/story_review_screen.h"
#include "services/workflow_api.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_motion.h"

namespace {

using testsupport::u8;

// Signs in to the sample service over loopback, builds a whole app and walks it as a user would:
// openDesk puts the review desk on the navigator, openTile taps a tile and waits for its list.
// Review state is reset before and after a test, so changes made by one do not reach the next.
class StoryReviewSample : public ::testing::Test {
 protected:
  void SetUp() override {
    sample::resetReviewState();
    ASSERT_TRUE(loop.listening);
  }
  void TearDown() override {
    close();
    sample::resetReviewState();
    ThemeNotifier::isDarkMode.set(false);
  }
  void close() {
    // Order matters: the screens go first, then pending replies and deferred deletes are run down,
    // and the app is destroyed last. The check on app lets TearDown call this again after a test
    // has closed it itself.
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    testsupport::settleAndReap();
    app.reset();
  }
  StoryReviewScreen* openDesk(const char* who, const char* password, int width = 760, int height = 900) {
    // Comes before the app is built, so the desk loads with this account. EXPECT is used because
    // ASSERT needs a function that returns void.
    EXPECT_TRUE(loop.signIn(QString::fromLatin1(who), QString::fromLatin1(password)));
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    desk = new StoryReviewScreen;
    app->navigator()->open(desk, Navigator::Transition::None);
    EXPECT_TRUE(testsupport::pumpUntil([this] { return desk && !desk->isLoading(); }));
    testsupport::settle();
    return desk;
  }
  template <typename T>
  T* top() const {
    // Gives null while another kind of page is on top, which lets the waits use it as a test of
    // which screen is shown.
    return dynamic_cast<T*>(app->navigator()->top());
  }
  static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 16)); }
  ReviewListScreen* openTile(const char* tab) {
    QWidget* t = desk->findChild<QWidget*>(QStringLiteral("tile_") + QString::fromLatin1(tab));
    EXPECT_TRUE(t);
    if (!t) return nullptr;
    tap(t);
    EXPECT_TRUE(testsupport::pumpUntil([this] { return top<ReviewListScreen>() != nullptr; }));
    ReviewListScreen* page = top<ReviewListScreen>();
    EXPECT_TRUE(testsupport::pumpUntil([page] { return !page->tabList()->isLoading(); }));
    testsupport::settle();
    return page;
  }

  testsupport::SampleOnLoopback loop;
  std::unique_ptr<VellumoApp> app;
  QPointer<StoryReviewScreen> desk;
};

TEST_F(StoryReviewSample, TheReviewerOpensTheirWorkAndTheListSurvivesTheWorkspace) {
  openDesk("reviewer@vellumo.test", "reviewer123");
  // The reviewer has not opened a story yet: the desk claims no unfinished review of theirs.
  EXPECT_FALSE(desk->findChild<QWidget*>(QStringLiteral("mineCard")));
  EXPECT_FALSE(desk->stats().contains("team"));
  EXPECT_GT(desk->_count(QStringLiteral("reviewer")), 0);
  ReviewListScreen* page = openTile("reviewer");
  ASSERT_TRUE(page);
  ReviewTabList* list = page->tabList();
  ASSERT_FALSE(list->rows().isEmpty());
  EXPECT_EQ(qint64(list->rows().size()), page->shownCount());
  const int before = int(list->rows().size());
  tap(list->cards().first());
  ASSERT_TRUE(testsupport::pumpUntil([this] { return top<ReviewDetailScreen>() != nullptr; }));
  app->navigator()->pop();
  // The same pointer, not merely another list page: the list stayed alive under the workspace and
  // should still have its rows and cards.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return top<ReviewListScreen>() == page; }));
  testsupport::settle();
  EXPECT_EQ(int(list->rows().size()), before);
  EXPECT_EQ(list->cards().size(), before);
}

TEST_F(StoryReviewSample, ThePublishedCataloguePagesSearchesAndFilters) {
  openDesk("content_manager@vellumo.test", "content123");
  ReviewListScreen* page = openTile("approved");
  ASSERT_TRUE(page);
  ReviewTabList* list = page->tabList();
  EXPECT_EQ(list->rows().size(), 10);
  EXPECT_TRUE(list->hasMore());
  EXPECT_GE(reviewpub::categories(list->published()).size(), 10);
  EXPECT_TRUE(list->findChild<QWidget*>(QStringLiteral("categoryToggle")));
  // Reaching the bottom is what loads the next page: ten rows become twenty.
  list->list()->setOffset(list->list()->verticalScrollBar()->maximum());
  // The end of loading is waited for as well as the count, so the filter does not start while a
  // page is still coming in.
  ASSERT_TRUE(testsupport::pumpUntil([list] { return list->rows().size() == 20 && !list->isLoadingMore(); }));
  // A paid filter keeps only paid rows.
  list->_setFilter(QStringLiteral("paid"));
  ASSERT_TRUE(testsupport::pumpUntil([list] { return !list->isReloading(); }));
  testsupport::settleAndReap();
  ASSERT_FALSE(list->rows().isEmpty());
  for (const Json& r : list->rows()) EXPECT_EQ(asText(json::at(r, "pricing_type")), u8("পেইড"));
  EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("filterLabel"))->text(), u8("পেইড / একক বিক্রি"));
  // The search covers title, author and genre.
  const auto reply = testsupport::run(WorkflowApi::getReviewList(0, QStringLiteral("approved"), u8("রহস্য")));
  ASSERT_TRUE(reply && reply->success());
  EXPECT_FALSE(asList((*reply)["episodes"]).empty());
}

TEST_F(StoryReviewSample, TheAdminSeesTheTeam) {
  openDesk("admin@vellumo.test", "admin123");
  // The member rows belong to the team view, so the view is switched and laid out before they are
  // counted.
  desk->setView(StoryReviewScreen::kViewTeam);
  testsupport::settle();
  EXPECT_GE(desk->findChildren<QWidget*>(QStringLiteral("memberRow")).size(), 4);
}

// Two looks by two widths give four passes with five pictures in each, twenty in all. A pass
// builds its own app after the theme is set and closes it at the end.
TEST_F(StoryReviewSample, TheDeskAndTheListsNarrowAndWideInBothLooks) {
  for (const bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {560, 1240}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(dark ? "dark" : "light").arg(width).toStdString());
      const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
      openDesk("admin@vellumo.test", "admin123", width, 900);
      testsupport::renderToPng(app.get(), QStringLiteral("review_desk_") + tag);
      // The hero card in the approve tab's amber gradient, clear of its text.
      QWidget* hero = desk->findChild<QWidget*>(QStringLiteral("heroCard"));
      ASSERT_TRUE(hero);
      const QImage img = app->grab().toImage();
      const QColor px =
          img.pixelColor(hero->mapTo(app.get(), QPoint(hero->width() - 16, hero->height() - 10)));
      // Amber has far more red than blue; a margin of 80 rules out grey or white, where the two
      // are about equal.
      EXPECT_GT(px.red(), px.blue() + 80);
      desk->setView(StoryReviewScreen::kViewFlow);
      testsupport::settle();
      testsupport::renderToPng(app.get(), QStringLiteral("review_flow_") + tag);
      desk->setView(StoryReviewScreen::kViewTeam);
      testsupport::settle();
      testsupport::renderToPng(app.get(), QStringLiteral("review_team_") + tag);
      // openTile taps a tile of the desk, so the desk view comes back first.
      desk->setView(StoryReviewScreen::kViewDesk);
      testsupport::settle();
      openTile("reviewer");
      testsupport::renderToPng(app.get(), QStringLiteral("review_list_reviewer_") + tag);
      app->navigator()->pop();
      // Without this wait, openTile's own wait for a list page could be met by the reviewer list
      // still on top.
      ASSERT_TRUE(testsupport::pumpUntil([this] { return top<StoryReviewScreen>() != nullptr; }));
      openTile("approved");
      testsupport::renderToPng(app.get(), QStringLiteral("review_list_approved_") + tag);
      // openDesk replaces app in the next pass, so the old one's pages and replies are finished
      // off first.
      close();
    }
  }
}

}  // namespace
