// The bookmark tap: the login gate first, then the toggle, then a snack bar while the page lives.
#include <QLabel>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "services/browse_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/test_support.h"
#include "widgets/browse_saved_toggle.h"
#include "vellumo_app.h"

namespace {

class BookmarkTapTest : public testsupport::AppPageTest {
 protected:
  BookmarkTapTest() : AppPageTest({.dark = false}) {}
  // The saved ids and the session are static, so both are cleared here and a test starts as a
  // guest unless it calls signIn().
  void SetUp() override {
    AppPageTest::SetUp();
    BrowseSaved::resetForTests();
    sessionToken.reset();
    sessionUser.reset();
    page = new Page;
    startApp(420, 760)->navigator()->replaceAll(page, Navigator::Transition::None);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    AppPageTest::TearDown();
    BrowseSaved::resetForTests();
  }
  void signIn() {
    sessionToken = QStringLiteral("tok");
    sessionUser = SessionUser(Json{{"id", 3}});
  }
  // Starts the toggle without waiting for it, so a test can act while the gate or the request is
  // still open. The shared box turns done when the coroutine ends.
  std::shared_ptr<testsupport::Box<bool>> tap(QWidget* context, const Json& row) {
    auto box = std::make_shared<testsupport::Box<bool>>();
    testsupport::storeVoid(toggleBrowseSaved(context, row), box);
    return box;
  }
  Messenger* messenger() { return app->messenger(); }

  testsupport::Isolation iso;
  Page* page = nullptr;
  const Json row = Json{{"id", "7"}, {"story_title", "নিশিডাক"}, {"author_name", "রফিকুল ইসলাম"}};
};

TEST_F(BookmarkTapTest, SnackBarsFollowTheServicesAnswer) {
  signIn();
  // The rows run on one shared state, so their order matters. The first saves story 7. The second
  // tap removes it, and the text "true" does not count as saved, since that takes the boolean. The
  // last two start unsaved and must end so, because a refusal undoes the tap's early change; the
  // snack bar then shows the service's message or, without one, a fixed text.
  const struct {
    const char* reply;
    bool saved;
    QString snack;
    qint64 ms;
  } cases[] = {
      {R"({"success":true,"saved":true})", true, QStringLiteral("লাইব্রেরির \"পরে পড়ব\"-তে রাখা হয়েছে ✨"),
       2000},
      {R"({"success":true,"saved":"true"})", false, QStringLiteral("\"পরে পড়ব\" থেকে সরানো হয়েছে"), 2000},
      {R"({"success":false,"message":"আজ আর নয়"})", false, QStringLiteral("আজ আর নয়"), Messenger::kDefaultMs},
      {R"({"success":false})", false, QStringLiteral("সংরক্ষণ করা যায়নি"), Messenger::kDefaultMs},
  };
  for (const auto& c : cases) {
    fake.on(QStringLiteral("toggle_save_story.php"), FakeResponse::json(c.reply));
    auto box = tap(page, row);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return box->done; })) << c.reply;
    EXPECT_EQ(BrowseSaved::ids.count(7) > 0, c.saved) << c.reply;
    EXPECT_EQ(messenger()->currentText(), c.snack) << c.reply;
    EXPECT_EQ(messenger()->currentDuration(), c.ms) << c.reply;
  }
  // The row carries its id as the text "7", but the request and the saved ids use the number.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("toggle_save_story.php")).last().body,
            QByteArray(R"({"token":"tok","story_id":7})"));
}

TEST_F(BookmarkTapTest, AGuestMeetsTheGateAndNothingIsSent) {
  auto box = tap(page, row);
  QCoreApplication::processEvents();
  ASSERT_EQ(app->overlays()->count(), 1);
  bool reasonShown = false;
  for (QLabel* l : app->overlays()->topContent()->findChildren<QLabel*>())
    reasonShown =
        reasonShown || l->text().contains(QStringLiteral("পছন্দের বই \"পরে পড়ব\" তালিকায় রাখতে লগইন করুন"));
  EXPECT_TRUE(reasonShown);
  // Closing the gate without logging in lets the waiting toggle finish; until then the coroutine
  // is suspended.
  app->overlays()->dismissTop();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return box->done; }));
  EXPECT_EQ(fake.count(QStringLiteral("toggle_save_story.php")), 0);
  EXPECT_TRUE(BrowseSaved::ids.empty());

  // A row without a usable id does nothing at all, not even the gate.
  auto none = tap(page, Json{{"id", "abc"}});
  // Checked without running the event loop, so the toggle must have ended before tap() returned.
  EXPECT_TRUE(none->done);
  EXPECT_EQ(app->overlays()->count(), 0);
}

TEST_F(BookmarkTapTest, ThePageClosingMidRequestStillSettlesTheStateButShowsNothing) {
  signIn();
  FakeResponse slow = FakeResponse::json(R"({"success":true,"saved":true})");
  slow.delayMs = 150;
  fake.on(QStringLiteral("toggle_save_story.php"), slow);
  // A separate child stands in for the closing page, so the app, its messenger and the page itself
  // live on and can still be checked after the delete.
  auto* context = new QWidget(page);
  auto box = tap(context, row);
  EXPECT_TRUE(BrowseSaved::ids.count(7));  // at once
  // Taken before the delete, so any snack bar shown afterwards would raise the count, even one
  // that had already gone.
  const int shown = messenger()->shownCount();
  delete context;
  ASSERT_TRUE(testsupport::pumpUntil([&] { return box->done; }));
  EXPECT_TRUE(BrowseSaved::ids.count(7));
  EXPECT_EQ(messenger()->shownCount(), shown);
}

}  // namespace
