// The single-book purchase page driven like a reader: the method rule, the TxID checks, the
// submission against the sample service (granted at once), the audiobook road, replies after the
// page closed, the tracker, and renders in both modes and widths.
#include <QLabel>
#include <gtest/gtest.h>

#include "fake_service/fake_service.h"
#include "purchase_test_support.h"
#include "sample_loopback.h"
#include "screens/purchase/buy_book_screen.h"
#include "services/net_client.h"
#include "support/pixels.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_loop.h"
#include "widgets/lux_pay/lux_pay.h"

using purchasetest::click;
using purchasetest::settle;
using purchasetest::typeInto;

namespace {

// The page against a scripted service, signed in as reader 1.
class BuyBookFakeTest : public ::testing::Test {
 protected:
  // The transport is redirected before a page exists, so its requests reach the scripted service.
  // The tracker is reset so that events from earlier tests are not counted here.
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    purchasetest::signInAs(1);
    CrmTracker::_resetForTests();
  }
  void TearDown() override {
    // The window goes first, while the scripted service is still in place. The transport, the
    // session and the colour mode are global and would otherwise carry over into the next test.
    w.reset();
    NetClient::resetTransportForTests();
    purchasetest::signOut();
    ThemeNotifier::isDarkMode.set(false);
  }
  // Can be called repeatedly in one test: the old window and its page are gone before the new ones
  // are built, and `result` then belongs to the new page.
  BuyBookScreen* open(qint64 price, bool audiobook = false,
                      const QString& author = QStringLiteral("মেঘলা রায়")) {
    w.reset();
    w = std::make_unique<purchasetest::AppWindow>();
    page = new BuyBookScreen(107, QStringLiteral("ফাল্গুনের শেষ বিকেল"), price, QString(), author, audiobook);
    // `result` is marked done when the page closes and holds the value the page returned, so it
    // can still be read after the page itself is deleted.
    result = purchasetest::pushPage(w->nav(), page);
    return page;
  }
  testsupport::Isolation iso;
  FakeService fake;
  std::unique_ptr<purchasetest::AppWindow> w;
  // Becomes null when the page is deleted, which lets tests check for that and keeps waiting loops
  // from touching a dead page.
  QPointer<BuyBookScreen> page;
  std::shared_ptr<purchasetest::PushResult> result;
};

TEST_F(BuyBookFakeTest, MethodRuleAtFortyNineAndFifty) {
  const struct {
    qint64 price;
    bool hint;
    // Below 50 the hint shows and Nagad is drawn at 0.4 opacity; at exactly 50 the hint is gone
    // and both methods work.
    bool nagadUsable;
  } cases[] = {{49, true, false}, {50, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    open(c.price);
    EXPECT_EQ(page->method(), QStringLiteral("bkash"));
    EXPECT_EQ(page->methodStep()->showsHint(), c.hint);
    if (c.hint) {
      EXPECT_EQ(page->methodStep()->hint(), QStringLiteral("৳৫০-এর নিচের বইয়ের জন্য শুধু বিকাশ গ্রহণযোগ্য"));
    }
    EXPECT_EQ(page->nagadTile()->drawnOpacity(), c.nagadUsable ? 1.0 : 0.4);
    // Typed before the method changes, so the check further down can show that switching leaves
    // the TxID alone.
    typeInto(page->txidEdit(), QStringLiteral("AB12CD"));
    // At 49 this click lands on the dimmed tile and must leave bKash chosen.
    click(page->nagadTile());
    EXPECT_EQ(page->method(), c.nagadUsable ? QStringLiteral("nagad") : QStringLiteral("bkash"));
    EXPECT_EQ(page->nagadTile()->isSelected(), c.nagadUsable);
    // The payee card follows the method at once; the TxID stays.
    EXPECT_EQ(page->payNumber()->methodName(),
              c.nagadUsable ? QStringLiteral("নগদ") : QStringLiteral("বিকাশ"));
    EXPECT_EQ(page->payNumber()->methodColour(), c.nagadUsable ? luxpay::kNagad : luxpay::kBkash);
    EXPECT_EQ(page->txidEdit()->text(), QStringLiteral("AB12CD"));
    click(page->bkashTile());
    EXPECT_EQ(page->method(), QStringLiteral("bkash"));
  }
}

TEST_F(BuyBookFakeTest, BlankTxidAsksForItAndSendsNothing) {
  open(60);
  // Blanks alone count as no TxID.
  typeInto(page->txidEdit(), QStringLiteral("   "));
  click(page->payBar()->button());
  EXPECT_EQ(w->snack(), QStringLiteral("TxID দিন"));
  EXPECT_EQ(w->app->messenger()->currentDuration(), 4000);
  // Gives a wrongly sent request time to arrive before the count of zero is taken.
  settle();
  EXPECT_EQ(fake.count(QStringLiteral("submit_book_purchase.php")), 0);
  EXPECT_FALSE(page->isSubmitting());
}

TEST_F(BuyBookFakeTest, SubmittingShowsTheSpinnerAndARefusalKeepsMethodAndTxid) {
  FakeResponse slow = FakeResponse::json(R"({"success":false,"message":"সঠিক ট্রানজ্যাকশন আইডি দিন।"})");
  // The delay holds the reply back long enough for the busy state to be checked right after the
  // click.
  slow.delayMs = 300;
  fake.on(QStringLiteral("submit_book_purchase.php"), slow);
  open(80);
  // The price of 80 is above the limit, so Nagad can be chosen. A method other than the
  // preselected one shows that a refusal does not reset it.
  click(page->nagadTile());
  typeInto(page->txidEdit(), QStringLiteral("  8n7A2k9X1b "));
  click(page->payBar()->button());
  EXPECT_TRUE(page->isSubmitting());
  EXPECT_TRUE(page->payBar()->button()->isBusy());
  EXPECT_FALSE(page->payBar()->button()->isActive());
  // `page` is tested first because it turns null if the page closes. In that case the wait runs
  // out and the assertion fails instead of crashing.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->isSubmitting(); }));
  settle();
  EXPECT_EQ(w->snack(), QStringLiteral("সঠিক ট্রানজ্যাকশন আইডি দিন।"));
  EXPECT_FALSE(result->done);
  EXPECT_EQ(page->method(), QStringLiteral("nagad"));
  // The field keeps the spaces as typed; only the copy that is sent gets trimmed.
  EXPECT_EQ(page->txidEdit()->text(), QStringLiteral("  8n7A2k9X1b "));
  EXPECT_TRUE(page->payBar()->button()->isActive());
  // Trimmed, its case kept.
  const auto sent = fake.requestsTo(QStringLiteral("submit_book_purchase.php"));
  ASSERT_EQ(sent.size(), 1);
  const Json body = *json::parse(sent[0].body);
  EXPECT_EQ(asText(json::at(body, "txid")), QStringLiteral("8n7A2k9X1b"));
  EXPECT_EQ(asText(json::at(body, "payment_method")), QStringLiteral("nagad"));
  EXPECT_EQ(asInt(json::at(body, "story_id")), 107);
}

TEST_F(BuyBookFakeTest, SuccessWithoutMessageClosesWithTrue) {
  // No message in the reply: success alone must be enough to close the page.
  fake.on(QStringLiteral("submit_book_purchase.php"), FakeResponse::json(R"({"success":true})"));
  open(60);
  typeInto(page->txidEdit(), QStringLiteral("TX5555"));
  click(page->payBar()->button());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  EXPECT_EQ(result->value, QVariant(true));
  // Right after closing, the page may be hidden but not yet deleted, so either state is accepted.
  EXPECT_TRUE(page.isNull() || !page->isVisible());
}

TEST_F(BuyBookFakeTest, ReplyAfterThePageClosedShowsNothingAndReturnsNothing) {
  FakeResponse slow = FakeResponse::json(R"({"success":true,"message":"জমা হয়েছে"})");
  // The reply must still be on its way when the back button is clicked.
  slow.delayMs = 300;
  fake.on(QStringLiteral("submit_book_purchase.php"), slow);
  open(60);
  typeInto(page->txidEdit(), QStringLiteral("TX7777"));
  click(page->payBar()->button());
  ASSERT_TRUE(page->isSubmitting());
  // The back button stays usable while submitting.
  click(page->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  // An invalid QVariant means the page closed without an answer, so the caller cannot mistake it
  // for a purchase.
  EXPECT_FALSE(result->value.isValid());
  // Taken after the page closed and before the reply arrives, so a message shown by the late reply
  // would raise the count.
  const int shown = w->app->messenger()->shownCount();
  EXPECT_TRUE(testsupport::waitForReplies());
  settle();
  // Leaving the page does not send the purchase a second time.
  EXPECT_EQ(fake.count(QStringLiteral("submit_book_purchase.php")), 1);
  EXPECT_EQ(w->app->messenger()->shownCount(), shown);
  EXPECT_TRUE(page.isNull());
}

TEST_F(BuyBookFakeTest, AudiobookPostsToTheAudiobookServiceWithItsOwnTexts) {
  fake.on(QStringLiteral("audiobook_public.php"),
          FakeResponse::json(R"({"success":true,"message":"কেনা হয়েছে"})"));
  open(60, true);
  EXPECT_EQ(page->pageTitle(), QStringLiteral("অডিও বুক কিনুন"));
  auto* title = page->findChild<QLabel*>(QStringLiteral("pageTitle"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), QStringLiteral("অডিও বুক কিনুন"));
  EXPECT_TRUE(page->payNote()->text().contains(QStringLiteral("পুরো অডিও বুক শুনতে পারবেন")));
  EXPECT_EQ(page->payBar()->button()->label(), QStringLiteral("জমা দিন ও পড়া শুরু করুন"));
  typeInto(page->txidEdit(), QStringLiteral("AUD123"));
  click(page->payBar()->button());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  EXPECT_EQ(result->value, QVariant(true));
  // The audiobook road must not touch the book service as well.
  EXPECT_EQ(fake.count(QStringLiteral("submit_book_purchase.php")), 0);
  const auto sent = fake.requestsTo(QStringLiteral("audiobook_public.php"));
  ASSERT_EQ(sent.size(), 1);
  const Json body = *json::parse(sent[0].body);
  QStringList keys;
  for (auto it = body.begin(); it != body.end(); ++it) keys << QString::fromStdString(it.key());
  // The comparison covers order and completeness: an extra, missing or moved key fails it.
  EXPECT_EQ(keys, (QStringList{"token", "action", "story_id", "payment_method", "txid"}));
  EXPECT_EQ(asText(json::at(body, "action")), QStringLiteral("buy"));
  EXPECT_EQ(asText(json::at(body, "payment_method")), QStringLiteral("bkash"));
  // The message is read after the page has closed, so it has to be shown by the app and not by the
  // page.
  EXPECT_EQ(w->snack(), QStringLiteral("কেনা হয়েছে"));
}

TEST_F(BuyBookFakeTest, OpeningTracksCheckoutStartAndStartsClean) {
  // The first round leaves Nagad chosen and a TxID typed; the second shows that a new page takes
  // over neither.
  for (int round = 0; round < 2; ++round) {
    // An empty author makes the subtitle drop the name and keep only the general text.
    open(80, false, QString());
    EXPECT_EQ(page->method(), QStringLiteral("bkash"));
    EXPECT_TRUE(page->txidEdit()->text().isEmpty());
    EXPECT_FALSE(page->isSubmitting());
    EXPECT_FALSE(page->payBar()->button()->isBusy());
    EXPECT_EQ(page->heroSubtitle(), QStringLiteral("সম্পূর্ণ ই-বুক · আজীবন আপনার"));
    click(page->nagadTile());
    typeInto(page->txidEdit(), QStringLiteral("LEFT01"));
  }
  settle();
  // Events may be recorded a little after the page opens. The result of the wait is ignored
  // because the assertion below reports a missing event.
  testsupport::pumpUntil(
      []() { return !purchasetest::trackerEvents(QStringLiteral("checkout_start")).isEmpty(); }, 1000);
  const auto events = purchasetest::trackerEvents(QStringLiteral("checkout_start"));
  ASSERT_FALSE(events.isEmpty());
  // A single-book checkout is marked "single" and carries the story id, with the price as its
  // value.
  EXPECT_EQ(events[0].meta, QStringLiteral("single"));
  EXPECT_EQ(events[0].story, 107);
  EXPECT_EQ(events[0].value, 80);
}

TEST_F(BuyBookFakeTest, HeroLoopRunsOnlyWhileThePageIsShownAndGoesWithIt) {
  // SetUp turned animations off, and the loop needs them on to run.
  AnimDriver::setAnimationsDisabled(false);
  open(60);
  // Held weakly, so the last check can see that the loop was deleted along with the page.
  QPointer<LuxLoop> loop = page->hero()->loop();
  ASSERT_TRUE(loop);
  EXPECT_TRUE(loop->driver()->isRunning());
  EXPECT_TRUE(loop->driver()->isShown());
  // Covers the purchase page without closing it. The loop must stop counting as shown and come
  // back after the first pop; the second pop removes the purchase page itself.
  w->nav()->open(new Page, Navigator::Transition::None);
  settle();
  EXPECT_FALSE(loop->driver()->isShown());
  w->nav()->pop();
  settle();
  EXPECT_TRUE(loop->driver()->isShown());
  w->nav()->pop();
  settle();
  EXPECT_TRUE(loop.isNull());
  AnimDriver::setAnimationsDisabled(true);
}

TEST_F(BuyBookFakeTest, RendersNarrowAndWideInBothModes) {
  for (bool dark : {false, true}) {
    for (int width : {420, 1100}) {
      // Set before the window is built, so the page is created in the mode being drawn.
      ThemeNotifier::isDarkMode.set(dark);
      w.reset();
      // Builds the window itself because open() uses the default size.
      w = std::make_unique<purchasetest::AppWindow>(width, 1100);
      page = new BuyBookScreen(107, QStringLiteral("ফাল্গুনের শেষ বিকেল"), 60, QString(),
                               QStringLiteral("মেঘলা রায়"), false);
      result = purchasetest::pushPage(w->nav(), page);
      click(page->nagadTile());
      const QString name = QStringLiteral("buy_book_%1_%2").arg(dark ? "dark" : "light").arg(width);
      const QImage img = w->shot(name);
      // The chosen Nagad tile's square and the payee card's pill are Nagad orange.
      auto at = [&](QWidget* wd, QPoint p) { return img.pixel(wd->mapTo(w->app.get(), p)); };
      EXPECT_TRUE(testsupport::near(at(page->nagadTile(), QPoint(24, page->nagadTile()->height() / 2 - 14)),
                                    luxpay::kNagad, 14))
          << name.toStdString();
      QWidget* pill = page->payNumber()->copyPill();
      EXPECT_TRUE(testsupport::near(at(pill, QPoint(6, pill->height() / 2)), luxpay::kNagad, 16))
          << name.toStdString();
      // The page behind is the mode's background.
      EXPECT_EQ(QColor::fromRgb(at(page, QPoint(2, page->height() / 2))).lightness() > 128, !dark)
          << name.toStdString();
    }
  }
}

// Against the sample service: the demo reader buys a paid book and has it at once.
TEST(BuyBookWithTheSampleService, TheDemoReaderBuysABookAndHasAccessAtOnce) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  // Unlike the scripted tests, this signs in through the sample service, which must know the
  // reader before it can record a purchase.
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  {
    // The inner block destroys the window before the session is cleared below.
    purchasetest::AppWindow w;
    QPointer<BuyBookScreen> page = new BuyBookScreen(107, QStringLiteral("ফাল্গুনের শেষ বিকেল"), 60, QString(),
                                                     QStringLiteral("মেঘলা রায়"), false);
    auto result = purchasetest::pushPage(w.nav(), page);
    // Too short for the service, which refuses it. The page stays open, and the second try is made
    // from the same page.
    typeInto(page->txidEdit(), QStringLiteral("abc"));
    click(page->payBar()->button());
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->isSubmitting(); }));
    settle();
    EXPECT_EQ(w.snack(), QStringLiteral("সঠিক ট্রানজ্যাকশন আইডি দিন।"));
    typeInto(page->txidEdit(), QStringLiteral(" SmpL9X2k "));
    click(page->payBar()->button());
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
    EXPECT_EQ(result->value, QVariant(true));
    settle();
    EXPECT_EQ(w.snack(), QStringLiteral("পেমেন্টের তথ্য জমা হয়েছে। বইটি আপনার লাইব্রেরিতে যোগ হয়েছে।"));
    // A failed call becomes an empty reply, so the checks below fail normally instead of reading a
    // missing value.
    const ApiReply details = testsupport::run(ApiService::getStoryDetails(107)).value_or(ApiReply());
    EXPECT_TRUE(isTruthy(json::at(details["story"], "has_access")));
    const ApiReply mine = testsupport::run(ApiService::getMyPurchasedBooks()).value_or(ApiReply());
    // Stays empty if book 107 is not in the list, which fails the comparison below.
    QString status;
    for (const Json& b : asList(mine["books"]))
      if (asInt(json::at(b, "id")) == 107) status = asText(json::at(b, "status"));
    // Access is granted while the payment still waits for review, so a pending status next to
    // has_access is the expected pair.
    EXPECT_EQ(status, QStringLiteral("pending_review"));
  }
  // There is no fixture here to sign out, and the session is global, so it is cleared by hand.
  sessionToken.reset();
  sessionUser.reset();
}

}  // namespace
