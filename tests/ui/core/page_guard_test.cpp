// The liveness guard coroutines take before their first await, and the page routes shared widgets
// open pages through.
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/weak_reload.h"
#include "screens/shell/page_routes_setup.h"
#include "support/test_support.h"
#include "vellumo_app.h"

using testsupport::Isolation;

namespace {
// A page whose load waits on the clock and then writes what it found, as the pages do.
class SlowLoadPage : public Page {
 public:
  int applied = 0;
  QCoro::Task<> load(int value, qint64 waitMs) {
    const PageGuard guard = newLoad();
    co_await Clock::delay(waitMs);
    if (!guard) co_return;
    applied = value;
  }
  QCoro::Task<> loadMore(int value, qint64 waitMs) {
    const PageGuard guard = sameLoad();
    co_await Clock::delay(waitMs);
    if (!guard) co_return;
    applied += value;
  }
  QString told;
  QCoro::Task<> tell(QString text, qint64 waitMs) {
    const PageGuard guard = newLoad();
    co_await Clock::delay(waitMs);
    if (!guard) co_return;
    told = text;
  }
};
}  // namespace

TEST(PageGuardTest, AliveCurrentAndOpenThroughAPagesLife) {
  Isolation iso;
  VellumoApp app;
  app.show();
  Navigator* nav = app.navigator();
  auto* page = new Page;
  auto* child = new QWidget(page);
  nav->open(page);
  auto* loose = new QWidget;  // in no navigator's tree: the root one does not hold it
  const PageGuard onPage(page), onChild(child), onLoose(loose);
  EXPECT_TRUE(onPage.alive() && onPage.current() && onPage.open());
  EXPECT_TRUE(onChild.open());  // a section of a page is open while its page is
  EXPECT_TRUE(onLoose.alive());
  EXPECT_FALSE(onLoose.open());
  // Popped: the page lingers until it is deleted, but is no longer open.
  nav->pop();
  EXPECT_TRUE(onPage.alive());
  EXPECT_FALSE(onPage.open());
  EXPECT_FALSE(onChild.open());
  delete page;
  delete loose;
  EXPECT_FALSE(onPage.alive() || onPage.current() || bool(onPage));
  EXPECT_FALSE(onChild.alive() || onLoose.alive());
}

TEST(PageGuardTest, ANewLoadEndsTheOlderOnesAndTheirNextPages) {
  int counter = 0;
  QWidget w;
  const PageGuard first = PageGuard::newLoad(&w, counter);
  const PageGuard more = PageGuard::sameLoad(&w, counter);
  EXPECT_TRUE(first && more);
  const PageGuard second = PageGuard::newLoad(&w, counter);
  EXPECT_FALSE(first);
  EXPECT_FALSE(more);
  EXPECT_TRUE(first.alive());  // still there: only outdated
  EXPECT_TRUE(second);
  const PageGuard moreOfSecond = PageGuard::sameLoad(&w, counter);
  EXPECT_TRUE(second && moreOfSecond);  // a next page does not end its own load
}

TEST(PageGuardTest, OnlyTheNewestLoadIsAppliedAndNothingAfterClose) {
  Isolation iso;
  VellumoApp app;
  app.show();
  auto* page = new SlowLoadPage;
  app.navigator()->open(page);
  // The slow first answer comes after the quick second one: it is dropped.
  auto a = std::make_shared<testsupport::Box<bool>>();
  auto b = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(page->load(1, 400), a);
  testsupport::storeVoid(page->load(2, 100), b);
  ASSERT_TRUE(testsupport::pumpUntil([a, b]() { return a->done && b->done; }));
  EXPECT_EQ(page->applied, 2);
  // A next page joins the load; a reload while it runs ends it.
  auto c = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(page->loadMore(10, 300), c);
  ASSERT_TRUE(testsupport::pumpUntil([c]() { return c->done; }));
  EXPECT_EQ(page->applied, 12);
  auto d = std::make_shared<testsupport::Box<bool>>();
  auto e = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(page->loadMore(10, 300), d);
  testsupport::storeVoid(page->load(3, 100), e);
  ASSERT_TRUE(testsupport::pumpUntil([d, e]() { return d->done && e->done; }));
  EXPECT_EQ(page->applied, 3);
  // Closed while its answer is on the way: the coroutine ends without touching the page.
  auto f = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(page->load(4, 300), f);
  delete page;
  ASSERT_TRUE(testsupport::pumpUntil([f]() { return f->done; }));
}

TEST(WeakReloadTest, APullRunsTheLoadWhileThePageLivesAndOutlivesItsCallable) {
  Isolation iso;
  QPointer<SlowLoadPage> page = new SlowLoadPage;
  // The list holding the pull may be rebuilt while the load awaits: the callable goes, the load and
  // what it was given stay.
  auto pull = std::make_unique<std::function<QCoro::Task<>()>>(
      weakReload(page.data(), &SlowLoadPage::tell, QStringLiteral("একটি বেশ লম্বা লেখা, ছোট নয়"), 300));
  auto a = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid((*pull)(), a);
  pull.reset();
  ASSERT_TRUE(testsupport::pumpUntil([a]() { return a->done; }));
  EXPECT_EQ(page->told, QStringLiteral("একটি বেশ লম্বা লেখা, ছোট নয়"));
  // Each pull loads again.
  const auto again = weakReload(page.data(), &SlowLoadPage::load, 6, 100);
  auto b = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(again(), b);
  ASSERT_TRUE(testsupport::pumpUntil([b]() { return b->done; }));
  EXPECT_EQ(page->applied, 6);
  // Closed while a pull awaits, then pulled again: neither touches the page, and both end.
  auto c = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(again(), c);
  delete page.data();
  ASSERT_TRUE(testsupport::pumpUntil([c]() { return c->done; }));
  auto d = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(again(), d);
  EXPECT_TRUE(d->done);  // at once: there is no page to load
}

TEST(PageRoutesTest, OpensTheRegisteredPageOnTheCallersNavigator) {
  Isolation iso;
  VellumoApp app;
  app.show();
  Navigator* nav = app.navigator();
  auto* host = new Page;
  nav->open(host);
  // Every route a shared widget or another area uses has its page, as the shell registers them at start.
  for (PageRoute r : {PageRoute::signIn,
                      PageRoute::signUp,
                      PageRoute::cart,
                      PageRoute::audiobookDetail,
                      PageRoute::storyDetail,
                      PageRoute::writerProfile,
                      PageRoute::myLines,
                      PageRoute::myFollowers,
                      PageRoute::newPdAuthor,
                      PageRoute::readingStats,
                      PageRoute::taxCategory,
                      PageRoute::tagBrowse,
                      PageRoute::genreBrowse,
                      PageRoute::buyBook,
                      PageRoute::allAuthors,
                      PageRoute::audiobookPlayer,
                      PageRoute::crm,
                      PageRoute::crmGuide,
                      PageRoute::crmReaderProfile,
                      PageRoute::notifyLog,
                      PageRoute::mailLog,
                      PageRoute::pushConsole,
                      PageRoute::mailConsole,
                      PageRoute::episodeReader,
                      PageRoute::certificate,
                      PageRoute::bookFormatEditor,
                      PageRoute::editEpisodeContent,
                      PageRoute::editSubmission,
                      PageRoute::storySubmission,
                      PageRoute::writerStoryDetail,
                      PageRoute::notifications,
                      PageRoute::submitQuote,
                      PageRoute::about,
                      PageRoute::storyReview,
                      PageRoute::revisionTimer,
                      PageRoute::marketingImages,
                      PageRoute::editorTasks,
                      PageRoute::pricing,
                      PageRoute::purchaseChecks,
                      PageRoute::salesReport,
                      PageRoute::storyReaders,
                      PageRoute::writerContest,
                      PageRoute::writerVerification,
                      PageRoute::writerReferrals})
    EXPECT_TRUE(PageRoutes::has(r)) << int(r);
  // Stand-in pages here (the real ones start their requests); the shell's come back afterwards.
  struct Restore {
    ~Restore() { registerPageRoutes(); }
  } restore;
  QVariant seen;
  auto* made = new Page;
  PageRoutes::set(PageRoute::audiobookDetail, [&seen, made](const QVariant& id) -> QWidget* {
    seen = id;
    return made;
  });
  const int before = nav->depth();
  EXPECT_TRUE(PageRoutes::open(host, PageRoute::audiobookDetail, QVariant::fromValue(qint64(42))));
  EXPECT_EQ(seen.toLongLong(), 42);  // the argument reaches the factory
  EXPECT_EQ(nav->depth(), before + 1);
  EXPECT_EQ(nav->top(), made);
  // A route without a page opens nothing.
  PageRoutes::set(PageRoute::cart, nullptr);
  EXPECT_FALSE(PageRoutes::has(PageRoute::cart));
  EXPECT_FALSE(PageRoutes::open(made, PageRoute::cart));
  EXPECT_EQ(nav->depth(), before + 1);

  // A pushed route's page is awaited: the push yields what the page was popped with.
  auto* pushed = new Page;
  PageRoutes::set(PageRoute::storyDetail, [&seen, pushed](const QVariant& id) -> QWidget* {
    seen = id;
    return pushed;
  });
  auto result = std::make_shared<testsupport::Box<QVariant>>();
  testsupport::storeInto(PageRoutes::push(nav, PageRoute::storyDetail, QVariant::fromValue(qint64(7))),
                         result);
  ASSERT_TRUE(testsupport::pumpUntil([nav, pushed]() { return nav->top() == pushed; }));
  EXPECT_EQ(seen.toLongLong(), 7);
  EXPECT_FALSE(result->done);
  EXPECT_TRUE(nav->pop(QStringLiteral("read")));
  ASSERT_TRUE(testsupport::pumpUntil([result]() { return result->done; }));
  EXPECT_EQ(result->value->toString(), QStringLiteral("read"));
  // Without a page the push yields an empty value at once and pushes nothing.
  const int depth = nav->depth();
  const std::optional<QVariant> none = testsupport::run(PageRoutes::push(nav, PageRoute::cart));
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->isValid());
  EXPECT_EQ(nav->depth(), depth);
}
