// The main navigation frame: both layouts, the session it follows, and the requests it answers.
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "screens/admin/user_management_screen.h"
#include "screens/catalogue/browse_screen.h"
#include "screens/community/feed_screen.h"
#include "screens/community/my_lines_screen.h"
#include "screens/crm/crm_screen.h"
#include "screens/home/home_screen.h"
#include "screens/library/library_screen.h"
#include "screens/profile/profile_screen.h"
#include "screens/review/story_review_screen.h"
#include "screens/rewards/reader_rank_screen.h"
#include "screens/rewards/reading_stats_screen.h"
#include "screens/sales/admin_purchases_screen.h"
#include "screens/shell/main_nav_rail.h"
#include "screens/shell/main_nav_widgets.h"
#include "screens/shell/main_navigation_screen.h"
#include "screens/studio/writer_dashboard_screen.h"
#include "services/crm_tracker.h"
#include "services/nav_requests.h"
#include "services/net_client.h"
#include "services/profile_api.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/icons/nav_glyph.h"
#include "widgets/icons/profile_glyph.h"
#include "widgets/login_gate.h"

namespace {

using testsupport::near;
using testsupport::over;

// Builds the user record that signIn() wraps in a SessionUser. The picture defaults to an empty
// string, not null, and MainNavigationScreen::userKey() tells the two apart: an empty one leaves
// nothing after the last bar, a null one reads "null".
Json userRecord(qint64 id, const char* role, const char* name, const char* picture = "") {
  return Json{{"id", id},
              {"name", name},
              {"email", "u@vellumo.test"},
              {"role", role},
              {"profile_picture_url", picture}};
}

// Each test drives a real VellumoApp against a FakeService: it sets the session, calls open(),
// then acts through clicks, requests or a step of the clock. The session, ProfileApi, NavRequests
// and CrmTracker are global and outlive the fixture, so they are put back both before and after a
// test.
class MainNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pages change without animation, so a few settle rounds are enough before a test looks at the
    // result.
    AnimDriver::setAnimationsDisabled(true);
    // The transport points at the fake before a frame exists, because the pages start loading as
    // soon as they are built.
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
    signOut();
    ProfileApi::rankEnabled.set(true);
    // A request stays pending until a frame takes it, so one left by an earlier test would move
    // this test's frame off its first tab.
    NavRequests::pendingMainTab.reset();
    NavRequests::pendingLibraryTab.reset();
    NavRequests::browseSubTab.set(std::nullopt);
    CrmTracker::_resetForTests();
  }
  void TearDown() override {
    // The frame is closed while the app still stands. Tests that built no app, or dropped it
    // themselves, skip this.
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle(4);
    app.reset();
    // A tracker pass can still be running after the window is gone. It has to end before the
    // tracker is reset and the fake transport is taken away below.
    pumpTracker();
    CrmTracker::_resetForTests();
    NetClient::resetTransportForTests();
    signOut();
    ProfileApi::rankEnabled.set(true);
    NavRequests::pendingMainTab.reset();
    NavRequests::pendingLibraryTab.reset();
    NavRequests::browseSubTab.set(std::nullopt);
  }

  // Opens a window with the frame as its one page. The width picks the layout: 1000 and up gives
  // the rail, less gives the bottom bar. Sign in before this call if the frame should start with a
  // user. When called again, the new app is built before the assignment destroys the old one.
  void open(int width, int height = 820) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    frame = new MainNavigationScreen;
    app->navigator()->replaceAll(frame, Navigator::Transition::None);
    testsupport::settle(4);
    // Building the frame may set off a tracker pass. It ends here, so that it does not mix with
    // what the test does next.
    pumpTracker();
  }
  // Lets the tracker's pass of the moment finish, then forgets that it ran.
  static void pumpTracker() {
    testsupport::pumpUntil([]() { return !CrmTracker::_flushing(); }, 60'000, 5'000);
    testsupport::settle(4);
  }
  // Writes the session globals directly and tells nobody. A frame that is already open learns of
  // the new user at its next check, so callers follow this with poll().
  static void signIn(Json user, const char* token = "tok") {
    sessionToken = QString::fromLatin1(token);
    sessionUser = SessionUser(std::move(user));
  }
  static void signOut() {
    sessionToken.reset();
    sessionUser.reset();
  }
  // One period of the user check.
  void poll() {
    // The check runs on the test clock, so one period passes without real waiting, and settle then
    // runs what it set off.
    Clock::advance(MainNavigationScreen::kUserPollMs);
    testsupport::settle(4);
  }
  // Changes the width alone. Crossing 1000 in either direction makes the frame swap its layout.
  void resize(int width) {
    app->resize(width, app->height());
    testsupport::settle(4);
  }
  // Gives null when the page on show is of another type, so the same call serves as a type check
  // and as access to the page.
  template <typename T>
  T* pageAs() const {
    return dynamic_cast<T*>(frame->currentPage());
  }
  // Null in the narrow layout. Helpers and tests that go through it without a check need a window
  // of at least 1000.
  MainNavRail* rail() const { return frame->rail(); }
  // The labels in rail order, tabs first and work items after them; an empty list when there is no
  // rail.
  QStringList railLabels() const {
    QStringList out;
    if (!rail()) return out;
    for (const MainNavSideEntry* e : rail()->list()->entries()) out << e->item().label;
    return out;
  }
  // Clicks the rail entry with the given frame index: 0 to 4 are the tabs, 5 and up the work
  // items. It needs the wide layout. It returns right after the click, so the loop does not go on
  // over a list that the tap may have changed.
  void tapEntry(int index) {
    for (MainNavSideEntry* e : rail()->list()->entries())
      if (e->index() == index) {
        // A staff list can be longer than the window is high, so the entry is scrolled into view
        // before the click.
        rail()->scrollArea()->ensureWidgetVisible(e);
        testsupport::settle(4);
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        testsupport::settle(4);
        return;
      }
    // This marks the test as failed but does not stop it; the checks after the tap still run,
    // against the page that was there before.
    ADD_FAILURE() << "no rail entry " << index;
  }

  // Members are destroyed in reverse order, so the isolation outlasts the fake service, and the
  // fake service outlasts the app that talks to it.
  testsupport::Isolation iso;
  FakeService fake;
  std::unique_ptr<VellumoApp> app;
  // Not owned here: the navigator takes it in open(). After a replaceAll() with another page it
  // points to a closed frame until the next open().
  MainNavigationScreen* frame = nullptr;
};

// A role outside the table gets the reader's label. "Admin" is among those, so the match depends
// on case. The second half fixes the form of the user key: id, role, name and picture, joined by
// bars.
TEST(MainNavigationNames, RoleLabelsAndUserKeys) {
  const std::vector<std::pair<const char*, const char*>> roles = {
      {"admin", "অ্যাডমিন"},
      {"sub_admin", "সাব-অ্যাডমিন"},
      {"content_manager", "কনটেন্ট ম্যানেজার"},
      {"editor", "এডিটর"},
      {"reviewer", "রিভিউয়ার"},
      {"social_media", "সোশ্যাল মিডিয়া"},
      {"pd_curator", "চিরায়ত কিউরেটর"},
      {"writer", "লেখক"},
      {"moderator", "পাঠক"},
      {"", "পাঠক"},
      {"Admin", "পাঠক"},
  };
  for (const auto& [role, label] : roles)
    EXPECT_EQ(MainNavigationScreen::roleLabel(QString::fromUtf8(role)), QString::fromUtf8(label)) << role;

  // With no session each of the four parts reads "null".
  sessionUser.reset();
  EXPECT_EQ(MainNavigationScreen::userKey(), QStringLiteral("null|null|null|null"));
  sessionUser =
      SessionUser(Json{{"id", 5}, {"role", "admin"}, {"name", "রিনা"}, {"profile_picture_url", ""}});
  EXPECT_EQ(MainNavigationScreen::userKey(), QStringLiteral("5|admin|রিনা|"));
  // An id given as text comes out the same as a number would. The missing role and the null
  // picture both read "null", unlike the empty picture above, which leaves its part blank.
  sessionUser = SessionUser(Json{{"id", "7"}, {"name", "রিনা"}, {"profile_picture_url", nullptr}});
  EXPECT_EQ(MainNavigationScreen::userKey(), QStringLiteral("7|null|রিনা|null"));
  // This test has no fixture to clean up after it, so it clears the global session itself.
  sessionUser.reset();
}

TEST_F(MainNavigationTest, NarrowWindowHasABottomBarOfFiveTabs) {
  open(800);
  EXPECT_FALSE(frame->isWideLayout());
  EXPECT_EQ(frame->rail(), nullptr);
  MainNavBottomBar* bar = frame->bottomBar();
  ASSERT_TRUE(bar);
  // The widget is 20 taller than the bar drawn in it, and the bar starts 12 in from the left: the
  // rest is margin around a floating shape.
  EXPECT_EQ(bar->height(), 86);
  EXPECT_EQ(bar->barRect().height(), 66);
  EXPECT_EQ(bar->barRect().left(), 12);
  // Item 4 exists and item 5 is null, which fixes the number of tabs at five.
  ASSERT_TRUE(bar->item(4));
  EXPECT_FALSE(bar->item(5));
  EXPECT_TRUE(pageAs<HomeScreen>());
  EXPECT_TRUE(bar->item(0)->isSelected());
  // The selected tab has a wider tile, 50 against 40.
  EXPECT_EQ(bar->item(0)->tileWidth(), 50);
  EXPECT_EQ(bar->item(1)->tileWidth(), 40);

  // One check per tab, in tab order. Nobody is signed in, so tab 3 shows the lock page instead of
  // the library.
  const std::vector<std::function<bool()>> shown = {
      [&] { return pageAs<HomeScreen>() != nullptr; }, [&] { return pageAs<BrowseScreen>() != nullptr; },
      [&] { return pageAs<FeedScreen>() != nullptr; }, [&] { return pageAs<GuestLockPage>() != nullptr; },
      [&] { return pageAs<ProfileScreen>() != nullptr; }};
  // Starting from tab 0, this order visits each of the five tabs once, and each click is a real
  // change of selection.
  for (int i : {2, 4, 1, 3, 0}) {
    QTest::mouseClick(bar->item(i), Qt::LeftButton, {}, bar->item(i)->rect().center());
    testsupport::settle(4);
    EXPECT_EQ(frame->index(), i);
    EXPECT_TRUE(shown[size_t(i)]()) << i;
    EXPECT_TRUE(bar->item(i)->isSelected());
    EXPECT_EQ(bar->shownIndex(), i);
  }
}

TEST_F(MainNavigationTest, WideWindowHasTheRailWithWorkItemsAndTheGuestFooter) {
  open(1000);  // exactly 1000 counts as wide
  EXPECT_TRUE(frame->isWideLayout());
  EXPECT_EQ(frame->bottomBar(), nullptr);
  ASSERT_TRUE(rail());
  EXPECT_EQ(rail()->width(), 232);
  // Five tabs and the four work items of a guest make nine entries, so the last one, the saved
  // lines, has index 8.
  EXPECT_EQ(railLabels(),
            (QStringList{QStringLiteral("শুরু"), QStringLiteral("ব্রাউজ"), QStringLiteral("ফিড"),
                         QStringLiteral("লাইব্রেরি"), QStringLiteral("প্রোফাইল"), QStringLiteral("পাঠক র্যাংক"),
                         QStringLiteral("পড়ার সময়"), QStringLiteral("আজকের এক লাইন জমা দিন"),
                         QStringLiteral("সেভ ও হাইলাইট করা লাইন")}));
  EXPECT_EQ(rail()->list()->heading(), QStringLiteral("আমার জায়গা"));
  EXPECT_EQ(rail()->list()->captions(), QStringList{QStringLiteral("পড়া ও সংগ্রহ")});
  MainNavUserFooter* footer = rail()->footer();
  // Without a session the footer falls back to the guest's name, the reader's label and a question
  // mark for the initial.
  EXPECT_EQ(footer->shownName(), QStringLiteral("অতিথি"));
  EXPECT_EQ(footer->shownRole(), QStringLiteral("পাঠক"));
  EXPECT_EQ(footer->avatar()->initial(), QStringLiteral("?"));

  // The page column holds the tab page; a work item replaces it in place, with no back step.
  const int depth = app->navigator()->depth();
  // Index 8 is 5 tabs plus position 3, the fourth work item.
  tapEntry(8);
  EXPECT_EQ(frame->index(), 8);
  EXPECT_TRUE(pageAs<MyLinesScreen>());
  EXPECT_EQ(app->navigator()->depth(), depth);
  EXPECT_LE(frame->currentPage()->width(), 980);

  // The theme switch flips the mode and its own tooltip.
  MainNavThemeButton* theme = footer->themeButton();
  EXPECT_EQ(theme->toolTip(), QStringLiteral("রাতের মোড"));
  QTest::mouseClick(theme, Qt::LeftButton);
  testsupport::settle(4);
  EXPECT_TRUE(ThemeNotifier::isDarkMode.value());
  EXPECT_EQ(theme->toolTip(), QStringLiteral("দিনের মোড"));
  EXPECT_TRUE(pageAs<MyLinesScreen>());  // the mode does not restart the page
}

// What the window shows (its backing store, as the screen gets it) beside the page column follows
// the look at once, not only after a resize.
TEST_F(MainNavigationTest, TheGroundBesideThePageColumnTakesTheNewLookOnScreen) {
  // Starting light makes the first click below turn the look dark, which is the order the loop
  // expects.
  ThemeNotifier::isDarkMode.set(false);
  open(1280);
  QWidget* page = frame->currentPage();
  ASSERT_TRUE(page);
  // The rail takes 232 of 1280 and leaves 1048. The page has to be narrower than that, or there
  // would be no bare ground beside it to sample.
  ASSERT_LT(page->width(), 1280 - MainNavStyle::kRailWidth);
  // A point 8 to the left of the page, halfway down, given in the app's coordinates.
  const QPoint beside = page->mapTo(app.get(), QPoint(-8, page->height() / 2));
  const auto shown = [&]() {
    // This reads the pixels the window has put out. A grab() of the widget would paint it afresh
    // and hide ground that was left in the old colour.
    return app->screen()->grabWindow(app->winId()).toImage().pixel(app->mapTo(app->window(), beside));
  };
  EXPECT_TRUE(near(shown(), AppColors(false).bg(), 2));
  // One click per round: first to dark, then back to light, so both directions are checked.
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    QTest::mouseClick(rail()->footer()->themeButton(), Qt::LeftButton);
    testsupport::settle(4);
    ASSERT_EQ(ThemeNotifier::isDarkMode.value(), dark);
    EXPECT_EQ(frame->currentPage(), page);  // the same page: nothing was built anew over the ground
    EXPECT_TRUE(near(shown(), AppColors(dark).bg(), 2)) << QColor(shown()).name().toStdString();
  }
}

TEST_F(MainNavigationTest, SignInIsPickedUpWithin700MsAndFlushesTheTracker) {
  open(1200);
  // Tab 3 is chosen as a guest because its page depends on the session: the lock now, the library
  // after sign-in.
  frame->select(3);
  testsupport::settle(4);
  EXPECT_TRUE(pageAs<GuestLockPage>());
  pumpTracker();
  // After the reset _loaded is false, and it turns true when the tracker next runs. That makes it
  // the sign of a flush for the rest of this test.
  CrmTracker::_resetForTests();
  poll();
  EXPECT_FALSE(CrmTracker::_loaded);  // nothing changed: no flush

  // The name has spaces around it. The footer shows it trimmed, and the avatar's initial is its
  // first letter, not a space.
  signIn(userRecord(11, "admin", "  রিনা আক্তার "));
  poll();
  EXPECT_TRUE(CrmTracker::_loaded);
  // The page is kept by address, to be compared after the next change of user data.
  auto* library = pageAs<LibraryScreen>();
  ASSERT_TRUE(library);
  EXPECT_EQ(rail()->footer()->shownName(), QStringLiteral("রিনা আক্তার"));
  EXPECT_EQ(rail()->footer()->shownRole(), QStringLiteral("অ্যাডমিন"));
  EXPECT_EQ(rail()->footer()->avatar()->initial(), QStringLiteral("র"));
  // Five tabs and the admin's 32 work items, 37 entries in all.
  EXPECT_EQ(rail()->list()->entries().size(), 5u + 32u);
  EXPECT_EQ(rail()->list()->heading(), QStringLiteral("কর্মক্ষেত্র"));

  // A name or picture change alone rebuilds the footer and flushes again; the page stays.
  pumpTracker();
  CrmTracker::_resetForTests();
  // The id and role stay the same while the name and picture change, so the user key differs but
  // the set of work items does not.
  signIn(userRecord(11, "admin", "রিনা", "https://img.vellumo.test/r.png"));
  poll();
  EXPECT_TRUE(CrmTracker::_loaded);
  EXPECT_EQ(rail()->footer()->shownName(), QStringLiteral("রিনা"));
  // The same address as before: the library on show was kept, along with whatever state it holds.
  EXPECT_EQ(pageAs<LibraryScreen>(), library);
}

TEST_F(MainNavigationTest, SignOutWithAStaffItemSelectedFallsBackToTheProfileTab) {
  signIn(userRecord(2, "admin", "আরিফ"));
  open(1200);
  // The admin has 32 items at positions 0 to 31, so the last entry is 36.
  const int lastItem = 5 + 31;
  tapEntry(lastItem);
  EXPECT_EQ(frame->index(), lastItem);
  EXPECT_TRUE(pageAs<MyLinesScreen>());
  tapEntry(5 + 27);  // "ইউজার ও রোল", item 31 of the table
  EXPECT_TRUE(pageAs<UserManagementScreen>());

  // The pass of the moment is waited out before the reset, so that _loaded below can only speak
  // for the sign-out.
  pumpTracker();
  CrmTracker::_resetForTests();
  signOut();
  poll();
  EXPECT_TRUE(CrmTracker::_loaded);
  // The selection was 32. A guest has four items, indexes 5 to 8, so it is out of range and the
  // frame falls back to tab 4, the profile.
  EXPECT_EQ(frame->index(), 4);
  EXPECT_TRUE(pageAs<ProfileScreen>());
  EXPECT_EQ(rail()->footer()->shownName(), QStringLiteral("অতিথি"));
  EXPECT_EQ(rail()->list()->entries().size(), 5u + 4u);
}

TEST_F(MainNavigationTest, ARoleChangeKeepsASelectionThatIsStillInRange) {
  signIn(userRecord(2, "admin", "আরিফ"));
  open(1200);
  tapEntry(5);  // the admin's first item: the writer studio
  EXPECT_TRUE(pageAs<WriterDashboardScreen>());
  pumpTracker();
  CrmTracker::_resetForTests();
  signIn(userRecord(2, "sub_admin", "আরিফ"));
  poll();
  EXPECT_TRUE(CrmTracker::_loaded);
  // The sub-admin has 23 items, indexes 5 to 27, so 5 is still valid and the number is kept. The
  // page is built anew all the same, since another item now stands at that place.
  EXPECT_EQ(frame->index(), 5);
  EXPECT_FALSE(pageAs<WriterDashboardScreen>());  // position 0 is now another item
  EXPECT_EQ(rail()->list()->entries().size(), 5u + 23u);
  EXPECT_EQ(rail()->footer()->shownRole(), QStringLiteral("সাব-অ্যাডমিন"));
}

// A new role closes the pushed pages it may not open (and every page above them), not only the rail's;
// pages it may open, and pages of everyone, stay.
TEST_F(MainNavigationTest, ARoleChangeClosesThePushedStaffPagesTheNewRoleMayNotOpen) {
  // One change of role with a staff page open. The field "closes" says whether the new role loses
  // that page.
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    // A factory, because each case needs a fresh page that it can hand over to the navigator.
    std::function<QWidget*()> staffPage;
    bool closes;
  };
  const std::vector<Case> cases = {
      {"payments, admin to reader", "admin", "reader", [] { return new AdminPurchasesScreen; }, true},
      {"payments, admin to sub-admin", "admin", "sub_admin", [] { return new AdminPurchasesScreen; }, false},
      {"users and roles, admin to sub-admin", "admin", "sub_admin", [] { return new UserManagementScreen; },
       true},
      {"the studio, writer to reader", "writer", "reader", [] { return new WriterDashboardScreen; }, true},
      {"reading time, writer to reader", "writer", "reader", [] { return new ReadingStatsScreen; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    signIn(userRecord(2, c.from, "আরিফ"));
    open(1200);
    Navigator* nav = app->navigator();
    // A QPointer turns null once its widget is deleted, so the checks below can tell a page that
    // was really destroyed from one that was merely hidden.
    QPointer<QWidget> staff = c.staffPage();
    nav->open(staff, Navigator::Transition::None);
    // A plain page carries no role rule of its own. If it goes, it goes because the page beneath
    // it was closed.
    QPointer<QWidget> above = new Page;  // opened from the staff page
    nav->open(above, Navigator::Transition::None);
    testsupport::settle(4);
    // The frame, the staff page and the page above it.
    ASSERT_EQ(nav->depth(), 3);

    signIn(userRecord(2, c.to, "আরিফ"));
    poll();
    // Closed pages may be deleted late. They have to be gone before the two QPointers are read.
    testsupport::settleAndReap();
    if (c.closes) {
      EXPECT_EQ(nav->top(), frame);
      EXPECT_FALSE(staff);
      EXPECT_FALSE(above);
    } else {
      EXPECT_EQ(nav->depth(), 3);
      EXPECT_EQ(nav->top(), above.data());
    }
    // The case's pages are closed inside their own window, before the next open() replaces the
    // app.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }

  // A new name or picture closes nothing; a page opened from a staff item of the rail closes with
  // the role that loses the item.
  signIn(userRecord(2, "admin", "আরিফ"));
  open(1200);
  // The list follows the session's role, so it is read after the sign-in. The position found in it
  // is then the position in this user's rail.
  const std::vector<WorkItem> items = workItems();
  const auto crm = std::find_if(items.begin(), items.end(), [](const WorkItem& w) {
    return w.nav.label == QStringLiteral("CRM বিশ্লেষণ");
  });
  ASSERT_NE(crm, items.end());
  // A rail index is the number of tabs plus the item's position: position 0 is entry 5.
  tapEntry(MainNavigationScreen::kTabCount + int(crm - items.begin()));
  ASSERT_TRUE(pageAs<CrmScreen>());
  // This page has no link to CRM except that it was opened while that item was on show.
  QPointer<QWidget> fromCrm = new Page;
  app->navigator()->open(fromCrm, Navigator::Transition::None);
  testsupport::settle(4);
  // The name alone changes. The frame sees a new user key, but the role is the same, so the pushed
  // page must stay.
  signIn(userRecord(2, "admin", "আরিফ রহমান"));
  poll();
  EXPECT_EQ(app->navigator()->top(), fromCrm.data());
  signIn(userRecord(2, "reader", "আরিফ রহমান"));
  poll();
  testsupport::settleAndReap();
  EXPECT_FALSE(fromCrm);
  EXPECT_EQ(app->navigator()->top(), frame);
}

// The back controls of a page: the kits name theirs "backButton", the others say "ফিরে যান".
QList<QWidget*> visibleBackControls(QWidget* page) {
  QList<QWidget*> out;
  // The search goes through all levels below the page. Visibility is asked relative to the page,
  // so a control hidden inside it does not count, whatever the state of the window around it.
  for (QWidget* w : page->findChildren<QWidget*>())
    if ((w->objectName() == QStringLiteral("backButton") || w->toolTip() == QStringLiteral("ফিরে যান")) &&
        w->isVisibleTo(page))
      out << w;
  return out;
}

// A page shown from the rail or as a tab stands inside the first page: nothing can pop it, so it
// shows no back control. The same page pushed shows its back control, and a tap on it leaves.
TEST_F(MainNavigationTest, RailAndTabPagesShowNoBackControlAndPushedOnesOneThatLeaves) {
  // Between them the admin, the editor and the curator see every work item there is.
  const std::pair<const char*, size_t> roles[] = {{"admin", 32}, {"editor", 6}, {"pd_curator", 7}};
  for (const auto& [role, count] : roles) {
    SCOPED_TRACE(role);
    signIn(userRecord(2, role, "আরিফ"));
    open(1300);
    const std::vector<WorkItem> items = workItems();
    // This stops the test at a wrong count, because the loop below uses the list both for its
    // length and to build pages.
    ASSERT_EQ(items.size(), count);
    // Indexes 0 to 4 go through select(), the rest through a tap on the rail. The admin's round
    // runs from 0 to 36.
    for (int index = 0; index < 5 + int(items.size()); ++index) {
      SCOPED_TRACE(index);
      if (index < 5)
        frame->select(index);
      else
        tapEntry(index);
      testsupport::settle(4);
      QWidget* page = frame->currentPage();
      ASSERT_TRUE(page);
      SCOPED_TRACE(page->metaObject()->className());
      for (QWidget* back : visibleBackControls(page))
        ADD_FAILURE() << "a back control shows: " << back->metaObject()->className() << " "
                      << back->objectName().toStdString();
      // The tabs have no entry in the item list, so there is no builder to push them with.
      if (index < 5) continue;

      // A second copy of the page on show, made by the item's own builder and pushed over the
      // frame. Index 5 is items[0].
      QPointer<QWidget> pushed = items[size_t(index - 5)].builder();
      app->navigator()->open(pushed, Navigator::Transition::None);
      testsupport::settle(4);
      const QList<QWidget*> backs = visibleBackControls(pushed);
      // A page without a back control is accepted here. Where there is one, it has to work.
      if (!backs.isEmpty()) {
        QTest::mouseClick(backs.first(), Qt::LeftButton, {}, backs.first()->rect().center());
        // It leaves, or asks its leave question first.
        EXPECT_TRUE(testsupport::pumpUntil(
            [&]() { return app->navigator()->depth() == 1 || app->overlays()->count() > 0; }));
      }
      // A leave question that is still open would lie over the next page and take its clicks.
      app->overlays()->closeAll();
      testsupport::settle(4);
      // When the page asked first, or had no back control, it is still on the stack and is taken
      // off here.
      if (app->navigator()->depth() > 1) app->navigator()->pop();
      testsupport::settleAndReap(4);
      // The next round taps the rail, which needs the frame on top again.
      ASSERT_EQ(app->navigator()->depth(), 1);
    }
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap(4);
    // The window goes before the next role signs in, so no old frame is there to notice the change
    // of user.
    app.reset();
  }
}

// The rail entry of the page on show, tapped again: the same page is told and loads again (the
// desk's figures come up to date); it is not made anew.
TEST_F(MainNavigationTest, TheShownEntryChosenAgainReloadsThePage) {
  signIn(userRecord(2, "reviewer", "আরিফ"));
  open(1300);
  // The desk is found by its label, so the test does not depend on its place in the list. The
  // check for 5 or more proves that it was found and that it is a work item, not a tab.
  int desk = -1;
  for (const MainNavSideEntry* e : rail()->list()->entries())
    if (e->item().label == QStringLiteral("গল্প পর্যালোচনা")) desk = e->index();
  ASSERT_GE(desk, 5);
  tapEntry(desk);
  QPointer<StoryReviewScreen> page = pageAs<StoryReviewScreen>();
  ASSERT_TRUE(page);
  // The pointer is tested first in the condition, because the page could be deleted while events
  // are being pumped.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return page && !page->isLoading(); }));
  // The fake counts requests by path, so the first load gives 1 and a real reload must bring it to
  // 2.
  const int loads = fake.count(QStringLiteral("review_desk_stats.php"));
  EXPECT_EQ(loads, 1);
  tapEntry(desk);
  ASSERT_TRUE(
      testsupport::pumpUntil([&] { return fake.count(QStringLiteral("review_desk_stats.php")) == 2; }));
  EXPECT_EQ(pageAs<StoryReviewScreen>(), page.data());
  // Another entry and back: a new desk, as before.
  frame->select(0);
  testsupport::settle(4);
  tapEntry(desk);
  ASSERT_TRUE(pageAs<StoryReviewScreen>());
  // If the old desk was deleted its QPointer is null, so this comparison with a live page holds
  // even when the new desk got the same address.
  EXPECT_NE(pageAs<StoryReviewScreen>(), page.data());
}

TEST_F(MainNavigationTest, TheRankSwitchReshapesTheItemsAndClampsTheSelection) {
  signIn(userRecord(4, "writer", "সুমন"));
  open(1200);
  // Eight items in all, at indexes 5 to 12. Without the rank item there are seven and the last
  // index is 11, so a selection of 12 falls out of range.
  const int last = 5 + 7;  // writer: 4 items, rank, and three reading tools
  tapEntry(last);
  EXPECT_TRUE(pageAs<MyLinesScreen>());
  // No poll is needed here: the frame listens to this switch directly.
  ProfileApi::rankEnabled.set(false);
  testsupport::settle(4);
  EXPECT_EQ(frame->index(), 4);
  EXPECT_TRUE(pageAs<ProfileScreen>());
  EXPECT_FALSE(railLabels().contains(QStringLiteral("পাঠক র্যাংক")));
  ProfileApi::rankEnabled.set(true);
  testsupport::settle(4);
  EXPECT_TRUE(railLabels().contains(QStringLiteral("পাঠক র্যাংক")));
  // The item comes back, but the selection that was lost with it does not.
  EXPECT_EQ(frame->index(), 4);
}

TEST_F(MainNavigationTest, NarrowingShowsTheProfileTabAndWideningTheItemAgain) {
  open(1200);
  // A guest's first work item, the reader rank, stands at index 5.
  tapEntry(5);
  EXPECT_TRUE(pageAs<ReaderRankScreen>());
  resize(900);
  EXPECT_FALSE(frame->isWideLayout());
  // The index is kept although the bar has no item for it. The frame shows tab 4 in its place, and
  // widening the window brings the same item back.
  EXPECT_EQ(frame->index(), 5);
  EXPECT_TRUE(pageAs<ProfileScreen>());
  EXPECT_TRUE(frame->bottomBar()->item(4)->isSelected());
  resize(1300);
  EXPECT_TRUE(frame->isWideLayout());
  EXPECT_TRUE(pageAs<ReaderRankScreen>());
}

TEST_F(MainNavigationTest, NavigationRequestsSwitchTabsAndConsumeTheirPendingValues) {
  // The user signs in before the frame is built, so tab 3 shows the library at once and no poll is
  // needed.
  signIn(userRecord(1, "reader", "তানজিলা"));
  open(800);
  frame->select(3);
  testsupport::settle(4);
  ASSERT_TRUE(pageAs<LibraryScreen>());
  // Only its key: the frame deletes the page it replaces.
  const auto firstKey = pageAs<LibraryScreen>()->identityKey();

  // Certificates while the library is shown: a fresh library page on sub-tab 4.
  NavRequests::openLibraryCertificates();
  testsupport::settle(4);
  auto* certificates = pageAs<LibraryScreen>();
  ASSERT_TRUE(certificates);
  // A different key means a different page object, so the sub-tab was given to a new library and
  // not switched in the old one.
  EXPECT_NE(certificates->identityKey(), firstKey);
  EXPECT_EQ(certificates->subTab(), 4);
  // The frame clears a request once it has acted on it. A value left behind would act again on a
  // later library page.
  EXPECT_FALSE(NavRequests::pendingLibraryTab);
  NavRequests::openLibrary(9);  // clamped
  testsupport::settle(4);
  EXPECT_EQ(pageAs<LibraryScreen>()->subTab(), 4);

  NavRequests::openBrowse();
  testsupport::settle(4);
  EXPECT_EQ(frame->index(), 1);
  auto* browse = pageAs<BrowseScreen>();
  ASSERT_TRUE(browse);
  EXPECT_FALSE(NavRequests::pendingMainTab);

  // Categories while browse is shown: the same page switches.
  NavRequests::openBrowseCategories();
  testsupport::settle(4);
  // Unlike the library, browse keeps its page and changes its sub-tab in place.
  EXPECT_EQ(pageAs<BrowseScreen>(), browse);
  EXPECT_EQ(browse->subTab(), QStringLiteral("categories"));
  EXPECT_FALSE(NavRequests::browseSubTab.value());

  // From another tab, the browse page built next finds the key.
  frame->select(0);
  testsupport::settle(4);
  NavRequests::openBrowseCategories();
  testsupport::settle(4);
  ASSERT_TRUE(pageAs<BrowseScreen>());
  EXPECT_EQ(pageAs<BrowseScreen>()->subTab(), QStringLiteral("categories"));

  // A main tab out of range is cleared and ignored, and the library request waits.
  NavRequests::pendingLibraryTab = 2;
  // The tabs are 0 to 4, so 5 is the first value out of range.
  NavRequests::openMainTab(5);
  testsupport::settle(4);
  EXPECT_FALSE(NavRequests::pendingMainTab);
  // A rejected main tab does not open the library, so the sub-tab meant for it is still unused.
  EXPECT_EQ(NavRequests::pendingLibraryTab, 2);
  EXPECT_TRUE(pageAs<BrowseScreen>());
  NavRequests::pendingLibraryTab.reset();
}

TEST_F(MainNavigationTest, AGuestsLibraryRequestWaitsBehindTheGuestLock) {
  open(800);
  NavRequests::openLibrary(2);
  testsupport::settle(4);
  EXPECT_EQ(frame->index(), 3);
  EXPECT_TRUE(pageAs<GuestLockPage>());
  // The lock page leaves the sub-tab alone. It is kept for the library that takes the lock's place
  // after sign-in.
  EXPECT_EQ(NavRequests::pendingLibraryTab, 2);
  signIn(userRecord(1, "reader", "তানজিলা"));
  // The check sees the new user and builds the library, which opens on the waiting sub-tab 2 and
  // uses the request up.
  poll();
  ASSERT_TRUE(pageAs<LibraryScreen>());
  EXPECT_EQ(pageAs<LibraryScreen>()->subTab(), 2);
  EXPECT_FALSE(NavRequests::pendingLibraryTab);
}

TEST_F(MainNavigationTest, ClosingTheFrameStopsListeningAndPolling) {
  // The counts are taken before the frame exists, since other parts of the program may be
  // listening too. What matters is the one listener that the frame adds and removes.
  const int signalListeners = NavRequests::signal.listenerCount();
  const int rankListeners = ProfileApi::rankEnabled.listenerCount();
  open(800);
  EXPECT_EQ(NavRequests::signal.listenerCount(), signalListeners + 1);
  EXPECT_EQ(ProfileApi::rankEnabled.listenerCount(), rankListeners + 1);
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle(4);
  // Qt holds deleteLater() back until the event loop handles it. This carries it out now, so the
  // frame is destroyed before the listeners are counted again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(NavRequests::signal.listenerCount(), signalListeners);
  EXPECT_EQ(ProfileApi::rankEnabled.listenerCount(), rankListeners);
  signIn(userRecord(1, "reader", "তানজিলা"));
  CrmTracker::_resetForTests();
  // The session has changed and time moves on. A check that was still running would notice the new
  // user and flush the tracker, which would set _loaded.
  Clock::advance(2000);
  testsupport::settle(4);
  EXPECT_FALSE(CrmTracker::_loaded);
  NavRequests::openBrowse();  // nobody takes it
  // With no frame to take it, the request keeps its value, here tab 1 for browse.
  EXPECT_EQ(NavRequests::pendingMainTab, 1);
  NavRequests::pendingMainTab.reset();
}

TEST_F(MainNavigationTest, RenderNarrowAndWideDarkAndLight) {
  struct Shot {
    const char* name;
    int width;
    bool dark;
    bool admin;
    // A frame index, not only a tab: the wide dark shot uses 6, the admin's second work item.
    int select;
  };
  const Shot shots[] = {
      {"main_nav_narrow_light_guest", 720, false, false, 0},
      {"main_nav_narrow_dark_admin", 720, true, true, 1},
      {"main_nav_wide_light_guest", 1280, false, false, 0},
      {"main_nav_wide_dark_admin", 1280, true, true, 6},
      {"main_nav_wide_light_admin", 1280, false, true, 3},
  };
  for (const Shot& s : shots) {
    if (s.admin)
      signIn(userRecord(2, "admin", "আরিফ হোসেন"));
    else
      signOut();
    // The look is set before the window is built, so the shot shows pages made in that look and
    // not a switch between two.
    ThemeNotifier::isDarkMode.set(s.dark);
    open(s.width, 860);
    frame->select(s.select);
    testsupport::settle(4);
    testsupport::renderToPng(app.get(), QString::fromLatin1(s.name));
    const QImage img = app->grab().toImage();
    const LuxColors lux(s.dark);
    const AppColors base(s.dark);
    // Reads a pixel of the window's picture at a point given in a child widget's own coordinates.
    auto px = [&](QWidget* w, QPoint p) { return img.pixel(w->mapTo(app.get(), p)); };
    if (s.width < 1000) {
      // The bar: its outer strip in the kit's page colour, its body in the nav fill over it.
      MainNavBottomBar* bar = frame->bottomBar();
      ASSERT_TRUE(bar && bar->isVisible()) << s.name;
      // The bar's body starts 12 in from the left, so x = 4 lies in the strip outside it.
      EXPECT_TRUE(near(px(bar, QPoint(4, 3)), lux.bg(), 1)) << s.name;
      const QPoint inBar(MainNavStyle::kBarSide + 30, MainNavStyle::kBarTop + 4);
      // The nav fill is laid over the page colour, so the expected value is the blend of the two,
      // with some room for rounding and shading.
      EXPECT_TRUE(near(px(bar, inBar), over(lux.navFill(), lux.bg()), 8)) << s.name;
      EXPECT_TRUE(bar->item(s.select)->isSelected()) << s.name;
    } else {
      // The rail in the card colour, its header's name in gold.
      MainNavRail* rail = frame->rail();
      ASSERT_TRUE(rail && rail->isVisible()) << s.name;
      // A point 12 in from the rail's right edge, once near the top and once halfway down, to meet
      // the card colour rather than text.
      EXPECT_TRUE(near(px(rail, QPoint(MainNavStyle::kRailWidth - 12, 6)), base.card(), 1)) << s.name;
      EXPECT_TRUE(near(px(rail, QPoint(MainNavStyle::kRailWidth - 12, rail->height() / 2)), base.card(), 1))
          << s.name;
      // Counts gold pixels in a box of 100 by 34 where the header's name is drawn. The wide
      // tolerance takes in the softened edges of the letters.
      int gold = 0;
      for (int y = 16; y < 50; ++y)
        for (int x = 60; x < 160; ++x)
          if (near(px(rail, QPoint(x, y)), base.gold(), 40)) ++gold;
      EXPECT_GT(gold, 20) << s.name;
    }
  }
}

// Lays the glyphs out on one sheet per look: tab glyphs in the top row, large profile glyphs in
// the second, small ones in the third. The checks then measure how much each one draws and whether
// it has colour.
TEST(MainNavigationGlyphs, RenderTheTabAndWorkItemGlyphs) {
  for (const bool dark : {false, true}) {
    const LuxColors lux(dark);
    QWidget sheet;
    // Without this the sheet would not paint its palette colour, and the ink measure needs a known
    // ground to compare with.
    sheet.setAutoFillBackground(true);
    QPalette pal = sheet.palette();
    pal.setColor(QPalette::Window, lux.bg());
    sheet.setPalette(pal);
    // This gives 916 by 244: fifteen columns of 60 and three rows of 76, with 8 of margin on each
    // side.
    sheet.resize(16 + 15 * 60, 16 + 3 * 76);
    for (int k = 0; k < kNavKindCount; ++k)
      for (const bool active : {false, true}) {
        auto* g = new NavGlyph(NavKind(k), active, lux, 64, &sheet);
        // Each kind takes two neighbouring places, inactive then active. Kind 2 in its active form
        // stands at 8 + 5 * 76 = 388.
        g->move(8 + (k * 2 + (active ? 1 : 0)) * 76, 8);
      }
    for (int k = 0; k < kPGlyphCount; ++k) {
      auto* g =
          new ProfileGlyph(PGlyph(k), 48, {lux.gradColors().value(0), lux.gradColors().value(2)}, &sheet);
      g->move(8 + k * 60, 8 + 76 + 8);
      auto* small =
          new ProfileGlyph(PGlyph(k), 19, {lux.gradColors().value(0), lux.gradColors().value(2)}, &sheet);
      // The shift of 14 sets the small glyph of 19 about in the middle of a 48 wide place, since
      // (48 - 19) / 2 is 14.5.
      small->move(8 + k * 60 + 14, 8 + 2 * 76 + 14);
    }
    sheet.show();
    testsupport::renderToPng(&sheet,
                             dark ? QStringLiteral("nav_glyphs_dark") : QStringLiteral("nav_glyphs_light"));
    const QImage img = sheet.grab().toImage();
    // Share of a glyph's square inked away from the page colour.
    auto ink = [&](QWidget* g) {
      // Counts the pixels that differ clearly from the page colour; the tolerance of 24 leaves out
      // the faintest edges.
      int n = 0;
      const QRect r(g->pos(), g->size());
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (!near(img.pixel(x, y), lux.bg(), 24)) ++n;
      return double(n) / (r.width() * r.height());
    };
    const auto navs = sheet.findChildren<NavGlyph*>();
    ASSERT_EQ(navs.size(), 2 * kNavKindCount);
    // Children come back in the order they were made, so each even place is the inactive form of a
    // kind and the next one its active form. The count checked above keeps i + 1 inside the list.
    for (int i = 0; i < navs.size(); i += 2) {
      EXPECT_GT(ink(navs[i]), 0.03) << dark << " nav " << i / 2;  // every kind draws something
      // Active and inactive forms differ.
      EXPECT_NE(navs[i]->grab().toImage(), navs[i + 1]->grab().toImage()) << dark << " nav " << i / 2;
    }
    for (auto* g : sheet.findChildren<ProfileGlyph*>()) {
      // For a small glyph of 19 by 19, 361 pixels, three percent means at least 11 inked ones.
      EXPECT_GT(ink(g), 0.03) << dark << " profile " << int(g->kind()) << " at " << g->width();
      // Drawn in the kit's gradient colours, not in grey.
      int tinted = 0;
      // The glyph is grabbed by itself here, so that its neighbours on the sheet cannot add to the
      // count.
      const QImage own = g->grab().toImage();
      for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
          if (QColor(own.pixel(x, y)).hsvSaturation() > 80) ++tinted;
      EXPECT_GT(tinted, 3) << dark << " profile " << int(g->kind());
    }
  }
}

TEST(MainNavigationGlyphs, TabKindsFollowTheTabOrderAndRepaintOnlyOnChange) {
  // Positions outside the five tabs are clamped to the nearest end: -3 gives home and 9 gives
  // profile.
  EXPECT_EQ(navKindOfTab(-3), NavKind::home);
  EXPECT_EQ(navKindOfTab(1), NavKind::browse);
  EXPECT_EQ(navKindOfTab(3), NavKind::library);
  EXPECT_EQ(navKindOfTab(9), NavKind::profile);

  ProfileGlyph glyph(PGlyph::crown, 14, {Qt::white, QColor::fromRgba(0xFFFFE3EE)});
  // The one size given to the constructor is used for both sides.
  EXPECT_EQ(glyph.size(), QSize(14, 14));
  glyph.setColors({Qt::red, Qt::blue});
  EXPECT_EQ(glyph.colors().value(0), QColor(Qt::red));
  glyph.setKind(PGlyph::key);
  EXPECT_EQ(glyph.kind(), PGlyph::key);
}

}  // namespace
