// The library tab driven like a reader: start sub-tab, the three loads, counts, header, grids,
// chips, dock, banner, empty states, returning from a story, and closing mid-request.
#include <QPalette>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/swipe_pager.h"
#include "fake_service/fake_service.h"
#include "screens/library/library_card.h"
#include "screens/library/library_screen.h"
#include "screens/library/library_widgets.h"
#include "screens/library/certificates_tab.h"
#include "screens/story/story_detail_screen.h"
#include "services/download_service.h"
#include "services/nav_requests.h"
#include "services/net_client.h"
#include "sample_service.h"
#include "services/api_service.h"
#include "services/session.h"
#include "endpoints.h"
#include "support/pixels.h"
#include "support/sample_loopback.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/press_feedback.h"
#include "support/app_page_test.h"

namespace {

// Three records with distinct ids: two saved, one on the wishlist. Both saved records have a zero
// price, once as text and once as a number, so the price cannot tell them apart and the chip test
// can check that only the pricing type does.
const QByteArray kLists = R"({"success":true,"saved":[
  {"id":11,"story_title":"নদীর ওপারে আলো","author_name":"সুমন চৌধুরী","is_verified":1,"pricing_type":"ফ্রি","book_price":"0"},
  {"id":12,"story_title":"শেষ ট্রেনের যাত্রী","author_name":"অনন্যা দাস","pricing_type":"পেইড","book_price":0}],
  "wishlist":[{"id":13,"story_title":"সুন্দরবনের বাঘিনী","author_name":"রফিকুল ইসলাম","pricing_type":"পেইড","book_price":"90"}]})";
// The prices come once as a number and once as text, and the chips must show them as ৳120 and
// ৳90.50. Only the first record is pending, so only its card gets a second chip.
const QByteArray kBooks = R"({"success":true,"books":[
  {"id":21,"story_title":"বৃষ্টিভেজা চিঠি","author_name":"অনন্যা দাস","status":"pending_review","price_paid":120},
  {"id":22,"story_title":"চায়ের কাপে ঝড়","author_name":"অনন্যা দাস","status":"verified","price_paid":"90.50"}]})";
// The records hold nothing but ids: enough for a count of 2, while the certificates sub-tab has to
// cope with their absent texts.
const QByteArray kCerts = R"({"success":true,"certificates":[{"id":1},{"id":2}]})";

// Each test starts signed in as a reader, in the light look, with canned replies for the three
// endpoints. A test that needs a slow, empty or malformed reply registers its own for the same
// endpoint, either before open() or before asking for a reload.
class LibraryScreenTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
    fake.on(QStringLiteral("get_my_lists.php"), FakeResponse::json(kLists));
    fake.on(QStringLiteral("get_my_purchased_books.php"), FakeResponse::json(kBooks));
    fake.on(QStringLiteral("get_my_certificates.php"), FakeResponse::json(kCerts));
    sessionUser = SessionUser(Json{{"id", 1}, {"name", "পাঠক"}, {"role", "reader"}});
    // These requests are static and outlive a test. A leftover value would choose the start
    // sub-tab of the next screen, so they are cleared here and again in TearDown.
    NavRequests::pendingLibraryTab.reset();
    NavRequests::pendingMainTab.reset();
    DownloadService::books.set({});
  }
  void TearDown() override {
    AppPageTest::TearDown();
    NavRequests::pendingLibraryTab.reset();
    NavRequests::pendingMainTab.reset();
    DownloadService::books.set({});
  }
  // Puts the screen in as the only page without a transition. The replies may still be on their
  // way when this returns, so tests that need data call loaded() next, and tests about the loading
  // state do not.
  LibraryScreen* open(int width = 900, int height = 860) {
    startApp(width, height);
    page = new LibraryScreen(1);
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  // Waits for two separate things, because the certificate count arrives independently of the
  // lists. The count is an optional that is tested for presence, so a count of 0 also passes. A
  // count kept from an earlier load passes too.
  bool loaded() {
    return testsupport::pumpUntil(
        [this]() { return page && !page->isLoading() && page->certificateCount(); });
  }
  // A loaded cell is a card wrapped in a LuxFade. Placeholders and empty states are not, so they
  // give null here instead of a wrong widget.
  QWidget* card(int tab, int i) const {
    auto* fade = qobject_cast<LuxFade*>(page->list(tab)->itemWidget(0, i));
    return fade ? fade->child() : nullptr;
  }
  // Goes one wrapper deeper, from PressFeedback to the book card. A null from card() passes
  // through the cast, so callers need only check the final pointer.
  LibraryBookCard* bookCard(int tab, int i) const {
    auto* press = qobject_cast<PressFeedback*>(card(tab, i));
    return press ? qobject_cast<LibraryBookCard*>(press->child()) : nullptr;
  }

  testsupport::Isolation iso;
  QPointer<LibraryScreen> page;
};

TEST_F(LibraryScreenTest, StartSubTabIsReadOnceAndClamped) {
  // Pairs of requested and shown sub-tab. Values outside 0 to 4 go to the nearest end, so 7 gives
  // 4 and -1 gives 0, while no request at all gives 0.
  const std::vector<std::pair<std::optional<int>, int>> cases = {
      {std::nullopt, 0}, {7, 4}, {-1, 0}, {2, 2}, {4, 4}};
  for (const auto& [asked, shown] : cases) {
    SCOPED_TRACE(asked.value_or(-99));
    NavRequests::pendingLibraryTab = asked;
    // The request is consumed while the screen is constructed, so no app or navigator is needed,
    // and each case builds a screen of its own.
    LibraryScreen s(5);
    EXPECT_EQ(s.subTab(), shown);
    EXPECT_EQ(s.pager()->position(), double(shown));
    EXPECT_FALSE(NavRequests::pendingLibraryTab);  // used once
    // The banner leads to the certificates, so it is hidden when the screen starts there, and its
    // size hint drops to zero height so that it leaves no gap.
    EXPECT_EQ(s.banner()->isShown(), shown != 4);
    EXPECT_EQ(s.banner()->sizeHint().height() == 0, shown == 4);
    EXPECT_EQ(s.identityKey(), 5);
  }
}

TEST_F(LibraryScreenTest, ListsThenPurchasesOneAfterTheOtherWithTheCountAlongside) {
  // The delay keeps the lists reply open for 150 ms, long enough for a purchases request sent too
  // early to arrive before it and be noticed.
  fake.on(QStringLiteral("get_my_lists.php"), [] {
    FakeResponse r = FakeResponse::json(kLists);
    r.delayMs = 150;
    return r;
  }());
  // Endpoints in order of arrival. The certificate request may land on either side of the
  // purchases, so purchases must be last, or last but one when certificates end the list: for
  // lists, certificates, purchases the expected index is 3 - 1 - 0 = 2, for lists, purchases,
  // certificates it is 3 - 1 - 1 = 1.
  QStringList order;
  // Connected before open(), since the screen sends its first requests as soon as it is up.
  QObject::connect(&fake, &FakeService::requestReceived, [&](const FakeRequest& r) {
    order << r.endpoint;
    if (r.endpoint == QLatin1String("get_my_lists.php") && order.count(r.endpoint) == 1) {
      EXPECT_EQ(fake.count("get_my_purchased_books.php"), 0);
    }
  });
  open();
  ASSERT_TRUE(loaded());
  // The certificate count goes out with the first list, purchases only after the lists came back.
  EXPECT_EQ(order.indexOf("get_my_purchased_books.php"),
            order.size() - 1 - (order.last() == "get_my_certificates.php"));
  EXPECT_EQ(fake.count("get_my_lists.php"), 1);
  EXPECT_EQ(fake.count("get_my_certificates.php"), 1);
  EXPECT_EQ(page->saved().size(), 2u);
  EXPECT_EQ(page->wishlist().size(), 1u);
  EXPECT_EQ(page->purchased().size(), 2u);
  EXPECT_EQ(*page->certificateCount(), 2);

  // Failed and malformed replies keep what was shown.
  fake.on(QStringLiteral("get_my_lists.php"),
          FakeResponse::json(R"({"success":true,"saved":"x","wishlist":[]})"));
  fake.on(QStringLiteral("get_my_purchased_books.php"), FakeResponse::json(R"({"success":false})"));
  fake.on(QStringLiteral("get_my_certificates.php"),
          FakeResponse::json(R"({"success":true,"certificates":{}})"));
  ASSERT_TRUE(testsupport::run(page->_loadLists()));
  // Finishing _loadLists() does not mean that the certificate request it set off has finished, so
  // that one is awaited by its own request count.
  testsupport::pumpUntil([this]() { return fake.count("get_my_certificates.php") == 2; });
  testsupport::settle();
  EXPECT_EQ(page->saved().size(), 2u);     // not a list: kept
  // The two fields of one reply are judged separately: the text in "saved" is ignored, while the
  // empty array in "wishlist" is a valid list and replaces the one old entry.
  EXPECT_EQ(page->wishlist().size(), 0u);  // a list: applied
  EXPECT_EQ(page->purchased().size(), 2u);
  EXPECT_EQ(*page->certificateCount(), 2);
}

TEST_F(LibraryScreenTest, CountsWhileLoadingAndTheHeaderSubtitle) {
  // Holds the lists back for 400 ms so that the certificate count arrives first and the
  // half-loaded state can be observed.
  fake.on(QStringLiteral("get_my_lists.php"), [] {
    FakeResponse r = FakeResponse::json(kLists);
    r.delayMs = 400;
    return r;
  }());
  testsupport::run(DownloadService::load());  // the reader's own index is read first; this one stays
  DownloadService::books.set({DownloadedBook{}});
  open();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->certificateCount().has_value(); }));
  ASSERT_TRUE(page->isLoading());
  EXPECT_EQ(page->header()->subtitle(), QStringLiteral("আপনার বইয়ের তাক সাজানো হচ্ছে…"));
  // Purchased, saved and wishlist depend on the pending replies. Until those arrive _countFor()
  // has no value, which the dock shows as an ellipsis and not as a zero.
  for (int i : {0, 2, 3}) {
    EXPECT_FALSE(page->_countFor(i)) << i;
    EXPECT_EQ(page->dock()->item(i)->countText(), QStringLiteral("…"));
  }
  // Downloads come from the local index and certificates from their own request, so both have
  // numbers while the page is still loading.
  EXPECT_EQ(page->_countFor(1), 1);
  EXPECT_EQ(page->_countFor(4), 2);
  EXPECT_EQ(page->dock()->item(4)->countText(), QStringLiteral("২"));
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->_countFor(0), 2);
  EXPECT_EQ(page->header()->subtitle(), QStringLiteral("আপনার ব্যক্তিগত বইয়ের তাক — সব এক জায়গায়"));

  // Nothing anywhere, then one download alone.
  fake.on(QStringLiteral("get_my_lists.php"),
          FakeResponse::json(R"({"success":true,"saved":[],"wishlist":[]})"));
  fake.on(QStringLiteral("get_my_purchased_books.php"), FakeResponse::json(R"({"success":true,"books":[]})"));
  fake.on(QStringLiteral("get_my_certificates.php"),
          FakeResponse::json(R"({"success":true,"certificates":[]})"));
  DownloadService::books.set({});
  ASSERT_TRUE(testsupport::run(page->_loadLists()));
  // The earlier count of 2 is still set at this point, so the wait is for the value 0 and not just
  // for a value to be present.
  testsupport::pumpUntil([this]() { return page->certificateCount() == 0; });
  EXPECT_EQ(page->header()->subtitle(), QStringLiteral("আপনার তাক এখনো ফাঁকা — প্রথম বইটা বেছে নিন"));
  // No reload follows: the subtitle has to react to the change of the download index itself, and a
  // single download is enough for the shelf to stop being empty.
  DownloadService::books.set({DownloadedBook{}});
  EXPECT_EQ(page->header()->subtitle(), QStringLiteral("আপনার ব্যক্তিগত বইয়ের তাক — সব এক জায়গায়"));
  // Empty sub-tabs show their empty state; its button opens the browse tab.
  auto* empty = qobject_cast<LibraryEmptyState*>(page->list(0)->itemWidget(0, 0));
  ASSERT_TRUE(empty);
  testsupport::settle();
  testsupport::renderToPng(app.get(), QStringLiteral("library_empty"));
  EXPECT_GE(empty->height(), page->list(0)->viewport()->height());  // fills the sub-tab
  EXPECT_EQ(empty->title(), QStringLiteral("এখনো কোনো বই কেনেননি"));
  // The button does not switch tabs itself here; it leaves a request for the main tab, which is
  // what gets checked.
  QTest::mouseClick(empty->button(), Qt::LeftButton, {}, empty->button()->rect().center());
  EXPECT_EQ(NavRequests::pendingMainTab, NavRequests::kBrowseTab);
}

TEST_F(LibraryScreenTest, GridColumnsAndCellHeightByWidth) {
  // Widths on both sides of each breakpoint, so a comparison that is off by one pixel fails.
  const std::vector<std::pair<int, int>> cases = {{459, 2}, {460, 3}, {639, 3},  {640, 4},
                                                  {859, 4}, {860, 5}, {1099, 5}, {1100, 6}};
  for (const auto& [w, n] : cases) {
    const GridGeometry g = LibraryScreen::_gridDelegate(w);
    EXPECT_EQ(g.columns, n) << w;
    // The width loses 32 for the two side margins and 14 for each gap, and is shared among the
    // columns. The cover takes 1.45 times the cell width and 62 is added below. At 460 with three
    // columns: (460 - 32 - 28) / 3 = 133.33, times 1.45 is 193.33, plus 62 gives 255.33.
    EXPECT_NEAR(g.cellHeight, (w - 32 - (n - 1) * 14.0) / n * 1.45 + 62, 1e-9) << w;
  }
  const GridGeometry g = LibraryScreen::_gridDelegate(460);
  EXPECT_EQ(g.margins, QMargins(16, 6, 16, 24));
  // The second argument changes the bottom margin from 24 to 16.
  EXPECT_EQ(LibraryScreen::_gridDelegate(460, true).margins.bottom(), 16);
  EXPECT_EQ(g.rowGap, 18);
  EXPECT_EQ(g.columnGap, 14);
}

TEST_F(LibraryScreenTest, ChipsOfPurchasedAndSavedCards) {
  open();
  ASSERT_TRUE(loaded());
  testsupport::settle();
  LibraryBookCard* pending = bookCard(0, 0);
  ASSERT_TRUE(pending);
  // The order matters to the checks below: the price chip is first, and the status chip follows
  // only for a pending purchase.
  ASSERT_EQ(pending->overlays().size(), 2u);
  // Positions are compared with the centre of the cover and not with fixed pixels, so the checks
  // hold for any cell size.
  const QRectF cover = pending->coverRect();
  EXPECT_EQ(pending->overlays()[0].chip->text(), QStringLiteral("৳120"));  // ASCII digits, as sent
  EXPECT_GT(pending->overlays()[0].chip->geometry().center().x(), cover.center().x());
  EXPECT_EQ(pending->overlays()[1].chip->text(), QStringLiteral("যাচাই বাকি"));
  EXPECT_LT(pending->overlays()[1].chip->geometry().center().x(), cover.center().x());
  EXPECT_GT(pending->overlays()[1].chip->geometry().center().y(), cover.center().y());
  // The status chip sits in the lower left of the cover, so the audio badge goes to the right
  // half. The verified card below has no such chip and its badge stays in the left half.
  EXPECT_TRUE(pending->audioRight());
  EXPECT_GT(pending->audioBadge()->geometry().left(), cover.center().x());
  LibraryBookCard* verified = bookCard(0, 1);
  ASSERT_TRUE(verified);
  EXPECT_EQ(verified->overlays().size(), 1u);
  EXPECT_EQ(verified->overlays()[0].chip->text(), QStringLiteral("৳90.50"));
  EXPECT_LT(verified->audioBadge()->geometry().right(), cover.center().x());

  // The saved cards are on sub-tab 2, so the pager is turned there and given time to lay them out
  // before their widgets are looked up.
  page->pager()->setCurrentIndex(2);
  testsupport::settle();
  LibraryBookCard* free = bookCard(2, 0);
  LibraryBookCard* paid = bookCard(2, 1);
  ASSERT_TRUE(free && paid);
  EXPECT_EQ(free->overlays()[0].chip->text(), QStringLiteral("ফ্রি"));
  EXPECT_EQ(free->overlays()[0].chip->colour(), withAlphaPct(argb(0xFF12A26B), 92));
  EXPECT_EQ(paid->overlays()[0].chip->text(), QStringLiteral("পেইড"));
  EXPECT_EQ(paid->overlays()[0].chip->colour(), withAlphaPct(LuxColors(false).pink(), 92));
}

TEST_F(LibraryScreenTest, DockFollowsThePagerAndTapsTurnIt) {
  open();
  ASSERT_TRUE(loaded());
  page->pager()->setCurrentIndex(1);
  // Halfway between two items both are half close. The values fit one minus the distance, floored
  // at zero: item 1 gives 1 - 0.5 = 0.5, and item 0 is 1.5 away and gives 0.
  page->dock()->setPosition(1.5);
  EXPECT_DOUBLE_EQ(page->dock()->item(1)->closeness(), 0.5);
  EXPECT_DOUBLE_EQ(page->dock()->item(2)->closeness(), 0.5);
  EXPECT_DOUBLE_EQ(page->dock()->item(0)->closeness(), 0.0);
  EXPECT_NE(page->dock()->item(4)->liveDot(), nullptr);

  // The part above needs jumps to be immediate. From here the turn itself is under test, so
  // animations are switched on and time moves only through Clock::advance().
  AnimDriver::setAnimationsDisabled(false);
  page->pager()->setCurrentIndex(0);
  testsupport::settle();
  LibraryDockItem* third = page->dock()->item(3);
  QTest::mouseClick(third, Qt::LeftButton, {}, third->rect().center());
  // The selected sub-tab changes with the tap, while the pager's position is still travelling.
  EXPECT_EQ(page->subTab(), 3);
  Clock::advance(60);
  testsupport::settle();
  const double mid = page->pager()->position();
  EXPECT_GT(mid, 0.0);
  EXPECT_LT(mid, 3.0);
  // The dock has to follow the pager's actual position during the turn and not jump to the
  // selected index.
  EXPECT_DOUBLE_EQ(page->dock()->item(3)->closeness(), LibraryDock::closenessAt(mid, 3));
  Clock::advance(400);
  testsupport::settle();
  EXPECT_EQ(page->pager()->position(), 3.0);
  EXPECT_DOUBLE_EQ(third->closeness(), 1.0);

  // The banner goes to the certificates and collapses there.
  LibraryCertBanner* banner = page->banner();
  QTest::mouseClick(banner, Qt::LeftButton, {}, banner->rect().center());
  EXPECT_EQ(page->subTab(), 4);
  // The banner counts as hidden at once, but its height shrinks over time, so zero height is
  // checked only after the clock has moved.
  EXPECT_FALSE(banner->isShown());
  Clock::advance(500);
  testsupport::settle();
  EXPECT_EQ(banner->height(), 0);
}

TEST_F(LibraryScreenTest, AStoryOpenedFromACardReloadsEverythingWhenItCloses) {
  open();
  ASSERT_TRUE(loaded());
  testsupport::settle();
  QWidget* c = card(0, 0);
  ASSERT_TRUE(c);
  auto* press = qobject_cast<PressFeedback*>(c);
  // The click is sent straight to the press layer, since QTest delivers an event to the widget it
  // is given and does no hit testing.
  QTest::mouseClick(press->layer(), Qt::LeftButton, {}, press->layer()->rect().center());
  testsupport::settle();
  ASSERT_TRUE(dynamic_cast<StoryDetailScreen*>(app->navigator()->top()));
  EXPECT_EQ(fake.count("get_my_lists.php"), 1);
  app->navigator()->pop();
  testsupport::settle();
  EXPECT_TRUE(page->isLoading());  // placeholders meanwhile
  // Cards are replaced by placeholder cells for the reload, so a card pointer taken before, like
  // c, must not be used from here on.
  EXPECT_TRUE(qobject_cast<LibrarySkeletonCell*>(page->list(0)->itemWidget(0, 0)));
  ASSERT_TRUE(loaded());
  // loaded() can already be satisfied by the first certificate count, so the second request is
  // awaited separately.
  testsupport::pumpUntil([this]() { return fake.count("get_my_certificates.php") == 2; });
  EXPECT_EQ(fake.count("get_my_lists.php"), 2);
  EXPECT_EQ(fake.count("get_my_purchased_books.php"), 2);
  EXPECT_EQ(fake.count("get_my_certificates.php"), 2);
}

TEST_F(LibraryScreenTest, AWheelPullOnASubTabReloads) {
  open();
  ASSERT_TRUE(loaded());
  ScrollList* l = page->list(0);
  // A positive angle delta scrolls upwards. The list is already at its top, so two notches of 120
  // count as a pull and start the refresh.
  for (int i = 0; i < 2; ++i) {
    QWheelEvent e(QPointF(30, 30), l->mapToGlobal(QPointF(30, 30)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(l->viewport(), &e);
  }
  EXPECT_TRUE(l->isRefreshing());
  EXPECT_TRUE(page->isLoading());
  // The list pointer is used throughout the reload, so a refresh must keep the same ScrollList and
  // exchange only its contents.
  ASSERT_TRUE(testsupport::pumpUntil([l]() { return !l->isRefreshing(); }));
  EXPECT_EQ(fake.count("get_my_lists.php"), 2);
}

TEST_F(LibraryScreenTest, ClosedWhileLoadingTouchesNothingAfterwards) {
  fake.on(QStringLiteral("get_my_lists.php"), [] {
    FakeResponse r = FakeResponse::json(kLists);
    r.delayMs = 200;
    return r;
  }());
  open();
  // The request must have reached the service before the page goes, otherwise the test would cover
  // a load that never started.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_my_lists.php") == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  // Destroys the screen right here, while the reply is outstanding. The QPointer gives null if the
  // navigator has already deleted it, and deleting null does nothing.
  delete page.data();
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
  // The condition never holds, so this pumps until its limits run out and gives a follow-up
  // request time to show itself.
  testsupport::pumpUntil([]() { return false; }, 2'000, 500);
  // The lists came back to a closed page: the purchases were never asked for.
  EXPECT_EQ(fake.count("get_my_purchased_books.php"), 0);
}

TEST_F(LibraryScreenTest, AModeChangeRebuildsOnTheSameSubTabWithTheSameLists) {
  open(700);
  ASSERT_TRUE(loaded());
  page->pager()->setCurrentIndex(3);
  // Kept only to compare addresses. The rebuild may delete this list, so it must not be
  // dereferenced after the mode change.
  ScrollList* before = page->list(3);
  ThemeNotifier::isDarkMode.set(true);
  testsupport::settle();
  EXPECT_NE(page->list(3), before);
  EXPECT_EQ(page->subTab(), 3);
  EXPECT_FALSE(page->banner()->isShown() && page->subTab() == 4);
  EXPECT_EQ(page->dock()->item(3)->closeness(), 1.0);
  // There is no wait for a load after the switch, so the count and the card below must come from
  // the lists the screen already held.
  EXPECT_EQ(page->dock()->item(3)->countText(), QStringLiteral("১"));
  EXPECT_TRUE(bookCard(3, 0));
  EXPECT_EQ(page->header()->subtitle(), QStringLiteral("আপনার ব্যক্তিগত বইয়ের তাক — সব এক জায়গায়"));
}

TEST_F(LibraryScreenTest, RefreshSpinnerInTheAccentColour) {
  open(420);
  ASSERT_TRUE(loaded());
  // The 300 ms delay keeps the refresh running while the spinner is grabbed.
  fake.on(QStringLiteral("get_my_lists.php"), [] {
    FakeResponse r = FakeResponse::json(kLists);
    r.delayMs = 300;
    return r;
  }());
  ScrollList* l = page->list(0);
  l->refresh();
  testsupport::settle();
  ASSERT_TRUE(l->spinner()->isVisible());
  const QImage img = app->grab().toImage();
  testsupport::renderToPng(app.get(), QStringLiteral("library_refreshing"));
  // The arc starts at twelve o'clock of the ring (disc inset 4, ring inset 8 more).
  RefreshSpinner* sp = l->spinner();
  // The y value is the two insets together, 4 + 8 = 12. The x value is 2 pixels right of the
  // centre, so the sample lies just inside the arc and not on its starting edge.
  const QPoint top = sp->mapTo(app.get(), QPoint(RefreshSpinner::kSize / 2 + 2, 12));
  EXPECT_TRUE(testsupport::near(img.pixel(top), LuxColors(false).accent(), 60));
  ASSERT_TRUE(testsupport::pumpUntil([l]() { return !l->isRefreshing(); }));
}

TEST_F(LibraryScreenTest, TheHeaderGlyphFloatsOnTheSharedTicker) {
  // Set before the page is opened, so the glyph is created with animations running.
  AnimDriver::setAnimationsDisabled(false);
  open(420);
  LibraryFloaty* f = page->header()->floaty();
  Clock::advance(100);
  testsupport::settle();
  const double t1 = f->t();
  const QImage a = f->grab().toImage();
  Clock::advance(900);
  testsupport::settle();
  // The progress value and the picture are both checked: the ticker could advance without the
  // widget being repainted with the new offset.
  EXPECT_GT(f->t(), t1);
  EXPECT_GT(f->lift(), 0.0);
  EXPECT_NE(a, f->grab().toImage());
  ASSERT_TRUE(loaded());
}

// A paint counter for a widget.
class LibPaintCount : public QObject {
 public:
  // Counting starts at construction, so a counter has to be created after the page has settled or
  // the first paints are included.
  explicit LibPaintCount(QWidget* w) { w->installEventFilter(this); }
  int n = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++n;
    // Returning false lets the event continue to the widget, so counting does not suppress the
    // painting.
    return false;
  }
};

TEST_F(LibraryScreenTest, TheDockShadowLooksAsThroughAnEffectAndADockFrameRepaintsOnlyItsBox) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const LuxColors c(dark);
    // The shadow through an effect, as it was drawn, and painted by the column.
    auto render = [&](bool effect) {
      // Each variant gets a fresh column with an opaque background in the page colour, so the two
      // pictures differ only in how the shadow is produced.
      LibraryColumn col;
      col.setAutoFillBackground(true);
      QPalette pal = col.palette();
      pal.setColor(QPalette::Window, c.bg());
      col.setPalette(pal);
      col.resize(640, 180);
      auto* dock = new LibraryDock(
          c, [](int) {}, &col);
      dock->setGeometry(12, 20, 616, 116);
      dock->setPosition(0);
      if (effect)
        dock->setGraphicsEffect(new BoxShadowEffect(c.softShadow(), 26, dock));
      else
        col.castShadow(dock, c.softShadow(), 26);
      return col.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage before = render(true), after = render(false);
    ASSERT_EQ(before.size(), after.size());
    // The largest difference found in any colour channel of any pixel. Up to 2 of 255 is accepted,
    // which leaves room for rounding between the two ways of drawing.
    int worst = 0;
    for (int y = 0; y < before.height(); ++y)
      for (int x = 0; x < before.width(); ++x) {
        const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    EXPECT_LE(worst, 2);
    // The shadow is there: darker than the page just under the dock's bottom edge.
    const QColor under = QColor(after.pixel(320, 20 + 116 + 6));
    EXPECT_LT(under.lightness(), c.bg().lightness());
  }
  // On the page: the shadow image is made once, and a frame of a dock glyph repaints neither the
  // banner nor the header it used to reach through the shadow.
  open(1000);
  ASSERT_TRUE(loaded());
  testsupport::settle();
  auto* column = qobject_cast<LibraryColumn*>(page->dock()->parentWidget());
  ASSERT_TRUE(column);
  EXPECT_EQ(column->shadowImagesMade(), 1);
  LibPaintCount banner(page->banner()), header(page->header()), dock(page->dock());
  LibPaintCount item(page->dock()->item(0));
  page->dock()->item(0)->update();
  // Proves that the glyph was repainted. Without that, the zero counts for banner and header would
  // say nothing.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return item.n > 0; }, 1000, 5000, 0));
  testsupport::settle();
  EXPECT_EQ(banner.n, 0);
  EXPECT_EQ(header.n, 0);
  EXPECT_EQ(column->shadowImagesMade(), 1);
  // A wider window: one new shadow image for the new dock size.
  app->resize(1200, 860);
  testsupport::settle();
  EXPECT_EQ(column->shadowImagesMade(), 2);
}

TEST(AudioBadgeTest, EbookMarkThatLetsTapsThrough) {
  // A number and whole-number text give the same id, while fractional text and null give 0.
  const std::vector<std::pair<Json, qint64>> ids = {
      {Json(12), 12}, {Json("12"), 12}, {Json("12.5"), 0}, {Json(), 0}};
  for (const auto& [v, id] : ids) EXPECT_EQ(AudioBadge(v).storyId(), id) << v.dump();
  AudioBadge small(Json(1), true), big(Json(1));
  EXPECT_EQ(small.markSize(), 18);
  EXPECT_EQ(big.markSize(), 20);
  EXPECT_EQ(small.toolTip(), QStringLiteral("ই-বুক"));
  // With this attribute Qt passes mouse events to the widget underneath, so a tap on the badge
  // still reaches the card.
  EXPECT_TRUE(small.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(LibraryScreenTest, RenderNarrowAndWideDarkAndLight) {
  for (bool dark : {false, true}) {
    // Set before open(), so the page is built in this look and not rebuilt into it.
    ThemeNotifier::isDarkMode.set(dark);
    for (int w : {420, 1100}) {
      open(w, 900);
      ASSERT_TRUE(loaded());
      testsupport::settle();
      const QImage img = app->grab().toImage();
      testsupport::renderToPng(app.get(),
                               QStringLiteral("library_%1_%2").arg(dark ? "dark" : "light").arg(w));
      // The amber "pending" chip of the first purchased card.
      LibraryBookCard* pending = bookCard(0, 0);
      ASSERT_TRUE(pending);
      LibraryChip* chip = pending->overlays()[1].chip;
      const QPoint inChip = chip->mapTo(app.get(), QPoint(chip->width() - 8, chip->height() / 2 - 1));
      // The same amber is expected in both looks, so the chip's colour is fixed and does not
      // follow the palette, whose dark amber is a different one.
      EXPECT_TRUE(testsupport::near(img.pixel(inChip), withAlphaPct(argb(0xFFE59A0B), 95), 40));
      // The screen is taken out of the navigator before the app is destroyed, because the next
      // round of the loop starts an app of its own through open().
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settle();
      app.reset();
    }
  }
}

}  // namespace

namespace {

// The demo reader against the sample service, as ./run.sh shows it.
TEST(LibraryWithTheSampleService, TheDemoReaderSeesPurchasesListsAndCertificates) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  {
    // The app lives in an inner block so that it is gone before the transport, session and sample
    // state are reset below.
    VellumoApp app;
    app.resize(1000, 900);
    app.show();
    QPointer<LibraryScreen> page = new LibraryScreen(1);
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    ASSERT_TRUE(
        testsupport::pumpUntil([page]() { return page && !page->isLoading() && page->certificateCount(); }));
    testsupport::settle();
    EXPECT_EQ(*page->certificateCount(), 11);
    EXPECT_FALSE(page->saved().empty());
    EXPECT_FALSE(page->wishlist().empty());
    bool pendingChip = false;
    // Every purchase is searched, so the test does not depend on which one is pending. Cells that
    // are not book cards are skipped.
    for (int i = 0; i < page->list(0)->count(0); ++i) {
      auto* fade = qobject_cast<LuxFade*>(page->list(0)->itemWidget(0, i));
      auto* press = fade ? qobject_cast<PressFeedback*>(fade->child()) : nullptr;
      auto* c = press ? qobject_cast<LibraryBookCard*>(press->child()) : nullptr;
      if (!c) continue;
      for (const LibraryOverlay& o : c->overlays())
        pendingChip |= o.chip->text() == QStringLiteral("যাচাই বাকি");
    }
    EXPECT_TRUE(pendingChip);
    testsupport::renderToPng(&app, QStringLiteral("library_sample_reader"));
    page->pager()->setCurrentIndex(2);
    testsupport::settle();
    testsupport::renderToPng(&app, QStringLiteral("library_sample_reader_saved"));
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
  }
  // This test does not use the fixture, so it must put back the global state itself; otherwise
  // later tests would start with the demo reader signed in.
  NetClient::resetTransportForTests();
  sessionToken.reset();
  sessionUser.reset();
  sample::resetGeneralState();
}

}  // namespace

TEST_F(LibraryScreenTest, TheCertificatesSubTabIsTheTabWithItsOwnListInBothLooks) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ThemeNotifier::isDarkMode.set(dark);
    open();
    ASSERT_TRUE(loaded());
    page->pager()->setCurrentIndex(LibraryScreen::kCertificates);
    testsupport::settle();
    auto* tab = page->findChild<CertificatesTab*>();
    ASSERT_TRUE(tab && tab->isVisible());
    EXPECT_EQ(page->list(LibraryScreen::kCertificates), tab->list());
    // The tab loads its own records apart from the count that loaded() waits for, so its loading
    // flag and tiles are awaited here.
    ASSERT_TRUE(testsupport::pumpUntil([tab]() { return !tab->isLoading() && tab->tiles().size() == 2; }));
    testsupport::settle();
    testsupport::renderToPng(page, QStringLiteral("library_certificates_%1").arg(dark ? "dark" : "light"));
    // Records without keys: empty texts on the tile, the hero counts them.
    EXPECT_EQ(tab->tiles()[0]->title(), QString());
    EXPECT_EQ(tab->tiles()[0]->timeLine(), QString());
    auto* count = tab->findChild<QLabel*>(QStringLiteral("certCount"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), QStringLiteral("২টি সনদ"));
    // The hero is the same dark card in both looks.
    const QImage hero = tab->hero()->grab().toImage();
    // Samples the middle of the card 24 pixels from the top. A grey value below 70 of 255 has to
    // hold in the light look as well.
    EXPECT_LT(qGray(hero.pixel(hero.width() / 2, 24)), 70);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
  }
  ThemeNotifier::isDarkMode.set(false);
}
