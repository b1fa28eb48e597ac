// The e-mail template gallery page against the fake service and a fake browser: what it posts, what
// each reply leads to, which links reach the browser, the busy button, a fresh link per press,
// closing mid-request and its look.
#include <QTest>
#include <gtest/gtest.h>

#include "mail_editor_fixture.h"
#include "platform/platform.h"
#include "screens/marketing/mail_gallery_screen.h"
#include "services/mail_gallery_api.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_ui.h"

#include <QLabel>

namespace {

using testsupport::u8;

// canLaunch agrees to every link, so a link that never shows up in launched was held back before
// launch was called.
class GalleryFakeBrowser : public UrlLauncher {
 public:
  QList<QUrl> launched;
  bool answer = true;
  bool canLaunch(const QUrl&) override { return true; }
  bool launch(const QUrl& url) override {
    // The link is recorded before the answer is given, so a refused launch still counts as an
    // attempt; the first case of the status table depends on this.
    launched << url;
    return answer;
  }
};

// Opening the page sends a request by itself, so tests set reply and delay before pushing it. The
// fixture's own posts() and press() hide those of EditorTest, which count another endpoint and
// look buttons up by name.
class MailGalleryTest : public mailtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Platform::setUrlLauncher(browser);
    // The handler reads reply and delay when a request arrives, so a test can change them between
    // presses without registering it again.
    fake.fallback([this](const FakeRequest&) {
      ++served;
      // Works on a copy, so the "fresh" marker stays in reply and the next request gets a new
      // number: k=1, then k=2.
      Json r = reply;
      if (r.is_object() && r.contains("url") && r["url"] == "fresh")
        r["url"] = "https://mail.vellumo.test/gallery?k=" + std::to_string(served);
      // A reply that is a JSON string goes out as its bare text, which lets a case send a body
      // that is not JSON, such as an HTML page, with status 200.
      FakeResponse f = r.is_string()
                           ? FakeResponse::text(QByteArray::fromStdString(r.get<std::string>()), 200)
                           : mailtest::json(r);
      f.delayMs = delay;
      return f;
    });
  }
  void TearDown() override {
    Platform::setUrlLauncher(nullptr);
    EditorTest::TearDown();
  }
  // page is assigned before waitIdle, which reads it. The ASSERT lives in waitIdle because
  // GoogleTest allows fatal assertions only in functions returning void.
  MailGalleryScreen* open() {
    page = push(new MailGalleryScreen);
    waitIdle();
    return page;
  }
  void waitIdle() {
    // The pointer is tested first, as the page may be deleted while events are pumped.
    testsupport::pumpUntil([&]() { return page && !page->isBusy(); }, 4000, 4000);
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
  }
  int posts() { return fake.count(QStringLiteral("mail_gallery.php")); }
  // Pixels of the status line drawn in that colour (the cores of its letters).
  int inkOf(const QColor& colour) {
    const QImage img = testsupport::rendered(page);
    // The label's rectangle is moved into page coordinates because the picture is of the whole
    // page. It then serves directly as pixel indices, which needs one image pixel per layout unit.
    const QRect box(page->statusLabel()->mapTo(page, QPoint(0, 0)), page->statusLabel()->size());
    int n = 0;
    // QRect::bottom() is top + height - 1, so the bounds are inclusive: a label 20 high at y 10
    // covers rows 10 to 29.
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        n += bool(testsupport::near(img.pixel(x, y), colour, 12));
    return n;
  }
  // Only clicks and does not wait, so the busy test can press twice during one request; other
  // callers follow it with waitIdle.
  void press() { QTest::mouseClick(page->button(), Qt::LeftButton, {}, page->button()->rect().center()); }

  std::shared_ptr<GalleryFakeBrowser> browser = std::make_shared<GalleryFakeBrowser>();
  Json reply = Json{{"success", true}, {"url", "fresh"}};
  int delay = 0;
  int served = 0;
  // Turns null when the page is deleted, which is how the closing test sees that it is gone.
  QPointer<MailGalleryScreen> page;
};

TEST_F(MailGalleryTest, OpeningPostsTheTokenAloneAndHandsTheLinkToTheBrowser) {
  open();
  ASSERT_EQ(posts(), 1);
  // The whole body is compared, so any extra field sent with the token would fail here.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("mail_gallery.php")).first().body,
            QByteArray(R"({"token":"tok"})"));
  ASSERT_EQ(browser->launched.size(), 1);
  EXPECT_EQ(browser->launched[0], QUrl(QStringLiteral("https://mail.vellumo.test/gallery?k=1")));
  EXPECT_FALSE(page->message());
  EXPECT_EQ(page->statusLabel()->text(), MailGalleryScreen::kOpened);
  // Plain text keeps a message from the server from being read as markup.
  EXPECT_EQ(page->statusLabel()->textFormat(), Qt::PlainText);
  // Each press asks for a new link and opens that one.
  press();
  waitIdle();
  EXPECT_EQ(posts(), 2);
  ASSERT_EQ(browser->launched.size(), 2);
  EXPECT_EQ(browser->launched[1], QUrl(QStringLiteral("https://mail.vellumo.test/gallery?k=2")));
}

TEST_F(MailGalleryTest, EachReplyLeadsToItsStatusLine) {
  // Only the JSON value true counts as success: 1 and "true" are failures even with a good link. A
  // failed reply shows its own message if it has one, otherwise the general text. The launched
  // flag is separate from the status, since a browser that refuses was still asked.
  struct Case {
    Json reply;
    bool browserSays;
    const char* status;
    bool launched;
  } cases[] = {
      {Json{{"success", true}, {"url", "fresh"}}, false, "ব্রাউজার খোলা যায়নি।", true},
      {Json{{"success", false}, {"message", "শুধু অ্যাডমিন দেখতে পারেন"}}, true, "শুধু অ্যাডমিন দেখতে পারেন",
       false},
      {Json{{"success", 1}, {"url", "https://mail.vellumo.test/g"}}, true, "খোলা যায়নি", false},
      {Json{{"success", "true"}, {"url", "https://mail.vellumo.test/g"}, {"message", "না"}}, true, "না",
       false},
      {Json{{"success", true}, {"message", "লিংক তৈরি হয়নি"}}, true, "লিংক তৈরি হয়নি", false},
      {Json{{"success", true}, {"url", 42}}, true, "খোলা যায়নি", false},
      {Json::array({1, 2}), true, "খোলা যায়নি", false},
      {Json("<html>ভুল</html>"), true, "সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।", false},
      // Links the browser must never get read as a link that does not parse.
      {Json{{"success", true}, {"url", "file:///etc/passwd"}}, true, "সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।",
       false},
      {Json{{"success", true}, {"url", "javascript:alert(1)"}}, true, "সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।",
       false},
      {Json{{"success", true}, {"url", "http://mail.vellumo.test/g"}}, true,
       "সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।", false},
      {Json{{"success", true}, {"url", "/mail_gallery_demo.html"}}, true,
       "সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।", false},
      {Json{{"success", true}, {"url", "http://127.0.0.1:8080/mail_gallery_demo.html?key=1"}}, true,
       "ব্রাউজারে খোলা হয়েছে", true},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    reply = c.reply;
    browser->answer = c.browserSays;
    // Emptied for each case, so the size checked below is 0 or 1 for this press alone.
    browser->launched.clear();
    press();
    waitIdle();
    EXPECT_EQ(page->statusLabel()->text(), u8(c.status));
    EXPECT_EQ(browser->launched.size(), c.launched ? 1 : 0);
    // message() holds a value exactly when the status is something other than the opened text.
    EXPECT_EQ(page->message().has_value(), u8(c.status) != MailGalleryScreen::kOpened);
  }
  // The offline text carries no network hint here.
  EXPECT_FALSE(page->statusLabel()->text().contains(u'['));
}

TEST_F(MailGalleryTest, OnlyHttpsLinksWithAHostOrHttpToThisMachineMayOpen) {
  struct Case {
    const char* link;
    bool opens;
  } cases[] = {{"https://mail.vellumo.test/g?k=abc", true},
               {"HTTPS://mail.vellumo.test/g", true},
               {"http://localhost:8080/mail_gallery_demo.html", true},
               {"http://127.0.0.1/x", true},
               {"http://[::1]:9/x", true},
               {"http://mail.vellumo.test/g", false},
               {"https:///nohost", false},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false},
               {"mailto:a@b.test", false},
               {"", false},
               {"//mail.vellumo.test/g", false},
               {"https://exa mple.test/", false}};
  for (const Case& c : cases)
    EXPECT_EQ(MailGalleryApi::openableLink(u8(c.link)).has_value(), c.opens) << c.link;
}

TEST_F(MailGalleryTest, TheButtonIsBusyAndIgnoresPressesWhileARequestRuns) {
  // Long enough for the reply to be still on its way when the checks and the two presses below
  // run.
  delay = 400;
  // Pushed directly, because open() would wait until the request had ended.
  page = push(new MailGalleryScreen);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 1; }, 2000, 3000));
  EXPECT_TRUE(page->isBusy());
  EXPECT_EQ(page->statusLabel()->text(), MailGalleryScreen::kBusy);
  EXPECT_TRUE(page->button()->isBusy());
  press();
  press();
  waitIdle();
  // Counted after the page is idle again, so a press that had been queued instead of ignored would
  // show up as a second request.
  EXPECT_EQ(posts(), 1);
  EXPECT_EQ(browser->launched.size(), 1);
  EXPECT_FALSE(page->button()->isBusy());
}

TEST_F(MailGalleryTest, ClosingMidRequestTouchesNothingAndOpensNoBrowser) {
  delay = 400;
  page = push(new MailGalleryScreen);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 1; }, 2000, 3000));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // Waits for the late reply before looking at the browser; checking earlier would pass even if
  // the reply still opened the link.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_TRUE(browser->launched.isEmpty());
}

TEST_F(MailGalleryTest, TheStatusTurnsPinkOnAnErrorInBothLooks) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    ThemeNotifier::isDarkMode.set(dark);
    // Set again on each pass, because the dark pass leaves the refused reply behind.
    reply = Json{{"success", true}, {"url", "fresh"}};
    open();
    const LuxColors c(dark);
    EXPECT_GT(inkOf(c.text()), 8);
    // No pink at all before the error, so the pink counted later can only come from the status
    // changing colour.
    EXPECT_EQ(inkOf(c.pink()), 0);
    testsupport::renderToPng(
        page, dark ? QStringLiteral("mail_gallery_dark") : QStringLiteral("mail_gallery_light"));
    reply = Json{{"success", false}, {"message", "লিংকের অনুমতি নেই"}};
    press();
    waitIdle();
    EXPECT_GT(inkOf(c.pink()), 8);
    const QImage img = testsupport::rendered(page);
    testsupport::renderToPng(
        page, dark ? QStringLiteral("mail_gallery_error_dark") : QStringLiteral("mail_gallery_error_light"));
    // The tile's warm gradient: amber at its top-left corner region, pink towards the bottom-right.
    auto* tile = page->findChild<QWidget*>(QStringLiteral("galleryTile"));
    ASSERT_TRUE(tile);
    // Both points are in the tile's own coordinates, near opposite ends of the gradient; the wide
    // tolerance allows for the blend between the two colours.
    const QPoint tl = tile->mapTo(page, QPoint(14, 14));
    const QPoint br = tile->mapTo(page, QPoint(50, 50));
    EXPECT_TRUE(testsupport::near(img.pixel(tl), c.amber(), 60));
    EXPECT_TRUE(testsupport::near(img.pixel(br), c.pink(), 60));
    // Far from the card the page shows its background (glows are soft, so a loose tolerance).
    EXPECT_TRUE(testsupport::near(img.pixel(3, img.height() - 3), c.bg(), 40));
    // Removes the page and lets it be deleted before the next pass pushes one into a new app.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

// From the sample service: the demo admin gets a link that serves the sample page; others are refused.
TEST(MailGalleryOnSample, TheAdminGetsAWorkingLinkAndOthersAreRefused) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("content_manager@vellumo.test"), QStringLiteral("content123")));
  std::optional<std::optional<Json>> r = testsupport::run(MailGalleryApi::link());
  // Two layers are checked before **r: the outer optional comes from run, the inner one from
  // link() itself.
  ASSERT_TRUE(r && *r);
  // The refusal is an ordinary reply with a message, not a failed request.
  EXPECT_EQ(json::at(**r, "success"), Json(false));
  EXPECT_FALSE(asText(json::at(**r, "message")).isEmpty());

  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  r = testsupport::run(MailGalleryApi::link());
  ASSERT_TRUE(r && *r);
  EXPECT_EQ(json::at(**r, "success"), Json(true));
  // The link goes through the same rule as in the table above; it is accepted as it points to this
  // machine.
  const auto link = MailGalleryApi::openableLink(asText(json::at(**r, "url")));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->path(), QStringLiteral("/mail_gallery_demo.html"));
  EXPECT_EQ(link->host(), QStringLiteral("127.0.0.1"));
  // Hands the link's own query to the page's handler, so the key just issued is the one tested; a
  // wrong key and an empty query both get 403.
  const sample::RawReply page = sample::mailGalleryDemo(link->query());
  EXPECT_EQ(page.status, 200);
  EXPECT_TRUE(QString::fromUtf8(page.body).contains(u8("নিরাপত্তা-কোড")));
  EXPECT_EQ(sample::mailGalleryDemo(QStringLiteral("key=guessed")).status, 403);
  EXPECT_EQ(sample::mailGalleryDemo(QString()).status, 403);
}

}  // namespace
