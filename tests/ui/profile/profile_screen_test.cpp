// The profile page against the sample service: the workspace of each role and what its entries open,
// the rank entry, reloads and their messages, the member card's figures and edits, logout, closing
// mid-request, and the page rendered for three roles in both looks and widths.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/prefs.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "screens/profile/member_card.h"
#include "screens/profile/profile_blocks.h"
#include "screens/profile/profile_screen.h"
#include "screens/profile/reading_goal.h"
#include "screens/shell/main_navigation_screen.h"
#include "screens/shell/placeholder_page.h"
#include "screens/start/auth_screen.h"
#include "screens/start/onboarding_screen.h"
#include "screens/profile/about_screen.h"
#include "build_settings.h"
#include "services/audio_player_service.h"
#include "services/profile_api.h"
#include "services/reader_rank_api.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/icons/profile_glyph.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/profile_lux.h"
#include "widgets/people/verified_badge.h"

namespace {

FakeResponse profileDropped() { return FakeResponse::dropped(); }

using testsupport::u8;

// Records the links it is handed and answers as told.
class ProfileLauncher : public UrlLauncher {
 public:
  // One flag answers both canLaunch() and launch(). A refused link is still recorded, so a test
  // can tell "tried and refused" from "not tried at all".
  bool accept = true;
  QList<QUrl> launched;
  bool canLaunch(const QUrl&) override { return accept; }
  bool launch(const QUrl& url) override {
    // Recorded before the answer is given, so the count grows even when accept is false. The
    // privacy test relies on this when it expects two links after one success and one refusal.
    launched << url;
    return accept;
  }
};

using ProfilePicker = testsupport::FakeFileSelector;

// Each test gets its own sample service on the loopback, a shown application window and a pointer
// to the page under test. The usual order is signIn(), setRole() if the service should disagree
// with the stored session, then open(). A guest test leaves signIn() out.
class ProfileScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test runs against a service that
    // isn't listening.
    ASSERT_TRUE(loopback.listening);
    // The summary and month rank caches are static and outlive a page. Without clearing them, a
    // page could start with figures left by the test before it.
    ProfileApi::clearCaches();
    ProfileApi::rankEnabled.set(true);
    app.resize(420, 900);
    app.show();
  }
  // Everything reset here is process-wide and would leak into the next test. gtest calls
  // TearDown() even when the body left early through an ASSERT, so tests need no cleanup of their
  // own for these values.
  void TearDown() override {
    Platform::setFileSelector(nullptr);
    Platform::setUrlLauncher(nullptr);
    ThemeNotifier::isDarkMode.set(false);
    ProfileApi::clearCaches();
    ProfileApi::rankEnabled.set(true);
    // Token and user go together, since a leftover session would turn the next guest test into a
    // member test.
    sessionToken.reset();
    sessionUser.reset();
    AnimDriver::setAnimationsDisabled(false);
  }
  // Builds the sample account's credentials from the role name. The email is the name itself,
  // while three roles use a shorter password stem: "content_manager" gives content123,
  // "pd_curator" curator123 and "sub_admin" subadmin123. Other names are used as they are, so
  // "writer" gives writer123.
  void signIn(const char* who) {
    const QString email = QString::fromLatin1(who) + QStringLiteral("@vellumo.test");
    // Wrapping the literal in std::string makes each test compare characters; two plain const char
    // pointers would compare addresses.
    const QString password = QString::fromLatin1(who == std::string("content_manager") ? "content"
                                                 : who == std::string("pd_curator")    ? "curator"
                                                 : who == std::string("sub_admin")     ? "subadmin"
                                                                                       : who) +
                             QStringLiteral("123");
    // ASSERT returns only from this helper. The calling test goes on, with the failure already
    // recorded under the role's name.
    ASSERT_TRUE(loopback.signIn(email, password)) << who;
  }
  // Opens the page and waits for its start-up loads.
  ProfileScreen* open() {
    page = new ProfileScreen;
    // The navigator takes the page over, and replacing the whole stack also removes the page of an
    // earlier open(). Tests that call open() in a loop depend on that.
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settleAndReap(6, 1);
    // A guest's page sends no requests, so waiting for a summary would only run into the timeout.
    if (isSignedIn()) {
      // Each condition stands for a different piece of start-up work: the reload has ended, the
      // summary has arrived and the daily goal is known. The page pointer is tested first because
      // it turns null if the page is deleted while events are pumped. EXPECT is used since ASSERT
      // cannot appear in a function that returns a value.
      EXPECT_TRUE(testsupport::pumpUntil([this]() {
        return page && !page->reloading() && page->summary().has_value() && page->dailyGoal() > 0;
      }));
      // Other start-up replies, such as the rank, may still be on their way once the conditions
      // above hold. Draining them keeps later request counts and messages from being disturbed.
      EXPECT_TRUE(testsupport::waitForReplies());
    }
    testsupport::settleAndReap(6, 1);
    return page;
  }
  // A second sign-in straight on the sample service: the admin's token, for role changes.
  void setRole(qint64 userId, const char* role) {
    // The call goes to the service object directly and leaves the app's own token and user alone.
    // The app therefore still holds the old role until its next reload, which is the situation the
    // role-change tests need.
    Json login = Json::object();
    login["email"] = "admin@vellumo.test";
    login["password"] = "admin123";
    const SampleReply signedIn = loopback.service.handle(QStringLiteral("login.php"), json::dump(login));
    Json body = Json::object();
    body["token"] = json::at(signedIn.body, "token");
    body["user_id"] = userId;
    body["new_role"] = role;
    const SampleReply changed =
        loopback.service.handle(QStringLiteral("update_user_role.php"), json::dump(body));
    // Compares with a JSON true, so a missing field or an error reply fails here and not later as
    // a puzzling role mismatch.
    ASSERT_TRUE(json::at(changed.body, "success") == Json(true));
  }
  template <typename T>
  QList<T*> visible() {
    // Tests index this list, as in tiles[2]. The order comes from findChildren(), which walks the
    // widget tree and follows the order in which children were added to their parent.
    QList<T*> out;
    // Earlier builds are out of the page's tree at once; parts far down the list may be hidden.
    for (T* w : page->findChildren<T*>()) out << w;
    return out;
  }
  // Finds a menu row by its exact label and returns null if there is none. Tests use the null both
  // ways: EXPECT_FALSE(row(...)) proves an entry is gone, and click(row(...)) fails cleanly on a
  // missing one.
  MenuRowItem* row(const QString& label) {
    for (MenuRowItem* r : visible<MenuRowItem>())
      if (r->row().label == label) return r;
    return nullptr;
  }
  // Clicks the middle of the widget, in its own coordinates, then lets the resulting events
  // settle. A null widget records a failure and returns, so callers may pass a lookup result
  // straight in.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
    testsupport::settleAndReap(6, 1);
  }
  // A click whose consequences are not yet awaited.
  void tap(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
  }
  // Looks only in the topmost overlay, so a button of the same name elsewhere on the page isn't
  // picked up. Null means no overlay is open or it has no such button.
  QPushButton* dialogButton(const char* name) {
    QWidget* top = app.overlays()->topContent();
    return top ? top->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  }
  // Gives one name for both kinds of page: a placeholder reports the page it stands for, any other
  // page its class name. Tests can thus compare with the same string whichever of the two is on
  // top.
  QString topPageName() {
    auto* p = qobject_cast<PlaceholderPage*>(app.navigator()->top());
    return p ? p->pageName() : QString(app.navigator()->top()->metaObject()->className());
  }
  // An empty string means no message is on screen, which is how tests check for silence. Text that
  // has already been hidden doesn't count.
  QString snack() { return app.messenger()->isShowing() ? app.messenger()->currentText() : QString(); }

  // Declared before the app on purpose: members are destroyed in reverse order, so the app and its
  // pages go while the service they talk to still exists.
  testsupport::SampleOnLoopback loopback;
  VellumoApp app;
  // The navigator decides how long the page lives. QPointer turns null on deletion, which lets
  // tests check that logout or leaving really destroyed the page.
  QPointer<ProfileScreen> page;
};

// ---- the tables -------------------------------------------------------------------------------------

QStringList labelsOf(const QList<WorkspaceEntry>& entries) {
  QStringList out;
  for (const WorkspaceEntry& e : entries) out << e.label;
  return out;
}

// Checks the role table without a page or a service. For each role it compares the title, the
// number of entries and a few chosen positions, and it builds those entries to make sure the
// stated page name matches what is created. The "Admin" case, with a capital letter, expects
// nothing, so role codes are matched by case.
TEST(ProfileWorkspace, EachRoleGetsItsTitleEntriesAndPages) {
  const struct {
    const char* role;
    // Only the writer is listed with both values. The contest entry is inserted at index 3, so the
    // count goes from 5 to 6 and the referral page moves from index 3 to 4.
    bool contest;
    const char* title;
    int count;
    std::vector<std::pair<int, const char*>> pages;  // entry index → page class
  } cases[] = {
      {"admin",
       false,
       "👑 অ্যাডমিনের কাজ",
       26,
       {{0, "AdminDashboardScreen"}, {5, "WriterDashboardScreen"}, {25, "SocialSummariesScreen"}}},
      {"sub_admin",
       false,
       "🔑 সাব-অ্যাডমিনের কাজ",
       20,
       {{0, "AdminDashboardScreen"}, {5, "AdminPdAuthorsScreen"}, {6, "AdminSalesReportScreen"}}},
      {"writer",
       false,
       "✍️ লেখকের কাজ",
       5,
       {{0, "WriterDashboardScreen"}, {3, "WriterReferralScreen"}}},
      {"writer",
       true,
       "✍️ লেখকের কাজ",
       6,
       {{3, "WriterContestScreen"}, {4, "WriterReferralScreen"}}},
      {"content_manager", false, "📋 কনটেন্ট ম্যানেজারের কাজ", 6, {{3, "MarketingLeadScreen"}}},
      {"reviewer", false, "🔍 রিভিউয়ারের কাজ", 3, {{1, "AudiobookStudioScreen"}}},
      {"pd_curator",
       false,
       "📜 চিরায়ত কিউরেটরের কাজ",
       3,
       {{1, "StorySubmissionScreen"}, {2, "BookFormatListScreen"}}},
      {"editor",
       false,
       "🧑‍💻 এডিটরের কাজ",
       2,
       {{0, "EditorTasksScreen"}, {1, "BookFormatListScreen"}}},
      {"social_media", false, "📣 সোশ্যাল মিডিয়ার কাজ", 1, {{0, "SocialSummariesScreen"}}},
      {"moderator", false, "", 0, {}},
      {"reader", false, "", 0, {}},
      {"Admin", false, "", 0, {}},
  };
  for (const auto& c : cases) {
    const QString role = QString::fromUtf8(c.role);
    const auto entries = ProfileScreen::workspaceEntries(role, c.contest);
    EXPECT_EQ(ProfileScreen::workspaceTitle(role), u8(c.title)) << c.role;
    // Fatal, because the loop below indexes the entries and a short list would be read past its
    // end.
    ASSERT_EQ(entries.size(), c.count) << c.role;
    for (const auto& [i, name] : c.pages) {
      EXPECT_EQ(entries[i].page, QString::fromLatin1(name)) << c.role << " " << i;
      // The entry really makes that page.
      std::unique_ptr<QWidget> made(entries[i].make());
      // A stand-in names the page it stands for; a real page is that class.
      auto* stand = qobject_cast<PlaceholderPage*>(made.get());
      const QString madeName =
          stand ? stand->pageName() : QString::fromLatin1(made->metaObject()->className());
      EXPECT_EQ(madeName, QString::fromLatin1(name));
    }
  }

  // The six admin-only entries are what the sub-admin lacks, and the order is the table's.
  const QStringList admin = labelsOf(ProfileScreen::workspaceEntries(QStringLiteral("admin"), false));
  const QStringList sub = labelsOf(ProfileScreen::workspaceEntries(QStringLiteral("sub_admin"), false));
  QStringList missing;
  for (const QString& l : admin)
    if (!sub.contains(l)) missing << l;
  EXPECT_EQ(missing, (QStringList{u8("লেখক ড্যাশবোর্ড (গল্প জমা দিন)"),
                                  u8("বইয়ের সাজসজ্জা (প্রথম পাতা · বোল্ড · রং)"), u8("ইউজার ও রোল ব্যবস্থাপনা"),
                                  u8("লেখক ভেরিফিকেশন (নীল টিক)"), u8("ইমেইল ডাউনলোড (পাঠক · লেখক · কর্মী)"),
                                  u8("ইমেইলের প্রিভিউ (কোন ইমেইল দেখতে কেমন)")}));

  // Arguments as the pages are made with them.
  const auto find = [](const QList<WorkspaceEntry>& list, const char* page) {
    for (const WorkspaceEntry& e : list)
      if (e.page == QLatin1String(page)) return e.args;
    // A marker value for a page that isn't in the list. An empty list here could pass for an entry
    // that simply has no arguments.
    return QVariantList{QStringLiteral("missing")};
  };
  const auto adminList = ProfileScreen::workspaceEntries(QStringLiteral("admin"), false);
  EXPECT_EQ(find(adminList, "AdminSalesReportScreen"), QVariantList{0});
  EXPECT_EQ(find(adminList, "BookFormatListScreen"), QVariantList{false});
  EXPECT_EQ(find(adminList, "AdminNotificationsScreen"), (QVariantList{QString(), QString(), 0}));
  EXPECT_EQ(find(adminList, "MarketingLeadScreen"), (QVariantList{0, QString(), QString(), QString()}));
  const auto curator = ProfileScreen::workspaceEntries(QStringLiteral("pd_curator"), false);
  // Admin and curator share this page class and differ only in the argument: false in the admin's
  // list, true here. Checking the page name alone would miss a swap.
  EXPECT_EQ(find(curator, "BookFormatListScreen"), QVariantList{true});
  EXPECT_EQ(find(curator, "StorySubmissionScreen"), (QVariantList{false, QVariant()}));
  EXPECT_EQ(find(ProfileScreen::workspaceEntries(QStringLiteral("writer"), false), "WriterInsightsScreen"),
            QVariantList{0});

  // The writer's tiles carry glyphs; the share entry is an action with none.
  const auto writer = ProfileScreen::workspaceEntries(QStringLiteral("writer"), true);
  // With the contest on, index 3 is the contest entry, so the trophy also confirms where it was
  // inserted.
  EXPECT_EQ(writer[3].glyph, PGlyph::trophy);
  EXPECT_FALSE(writer.last().glyph.has_value());
  // An entry has either a page or an action. Code that opens entries must not expect a page name
  // here; the share entry carries only the callable.
  EXPECT_TRUE(writer.last().page.isEmpty());
  EXPECT_TRUE(bool(writer.last().action));
}

TEST(ProfileTexts, RoleLabelsTimeLabelsMasksAndNumbers) {
  EXPECT_EQ(ProfileScreen::_roleLabel(QStringLiteral("editor")), u8("🧑‍💻 Editor"));
  EXPECT_EQ(ProfileScreen::_roleLabel(QStringLiteral("pd_curator")), u8("📜 চিরায়ত কিউরেটর"));
  // A role without a label of its own is shown as its raw code. The reload messages further down
  // depend on this fallback.
  EXPECT_EQ(ProfileScreen::_roleLabel(QStringLiteral("reader")), QStringLiteral("reader"));

  // The pairs sit on the edges of the format. Below 60 only minutes appear, and a full hour drops
  // the zero minutes. From 100 hours on the minutes are left out: 5999 is 99 h 59 min and keeps
  // them, while 6059 is 100 h 59 min and shows just 100 hours.
  const struct {
    qint64 m;
    const char* want;
  } times[] = {{0, "০ মি."},         {59, "৫৯ মি."},     {60, "১ ঘণ্টা"},     {61, "১ ঘ. ১ মি."},
               {119, "১ ঘ. ৫৯ মি."}, {6000, "১০০ ঘণ্টা"}, {6059, "১০০ ঘণ্টা"}, {5999, "৯৯ ঘ. ৫৯ মি."}};
  for (const auto& t : times) EXPECT_EQ(member_card::totalTimeLabel(t.m), u8(t.want)) << t.m;
  // A fractional or missing total counts as 0 minutes.
  for (const char* text : {R"({"total_minutes": 90.5})", R"({"total_minutes": "12a"})", R"({})"}) {
    // Values are neither rounded nor cut: 90.5 doesn't become 90, and "12a" doesn't become 12.
    const std::optional<Json> s = json::parse(text);
    EXPECT_EQ(member_card::summaryNumber(s, "total_minutes"), 0) << text;
  }
  // A whole number sent as a string is accepted, so "75" counts as 75.
  EXPECT_EQ(member_card::summaryNumber(json::parse(R"({"total_minutes": "75"})"), "total_minutes"), 75);
  // The streak must be an object with a "current" field. A bare number in its place counts as no
  // streak.
  EXPECT_EQ(member_card::streakOf(json::parse(R"({"streak": 4})")), 0);
  EXPECT_EQ(member_card::streakOf(json::parse(R"({"streak": {"current": "4"}})")), 4);

  // The part before the first @ is masked and the rest stays as typed. One character or none is
  // left alone, two or three keep the first, and four or more keep two. Dots replace the remainder
  // up to five: "abcd" keeps "ab" plus two dots, while "abcdefghij" has eight letters left and
  // still shows five. In "ab@c@d" only "ab" is touched.
  const struct {
    const char* in;
    const char* want;
  } masks[] = {{"a@x.com", "a@x.com"},
               {"noatsign", "noatsign"},
               {"@x.com", "@x.com"},
               {"ab@x.com", "a•@x.com"},
               {"abc@x.com", "a••@x.com"},
               {"abcd@x.com", "ab••@x.com"},
               {"abcdefghij@Mail.Example.COM", "ab•••••@Mail.Example.COM"},
               {"ab@c@d", "a•@c@d"}};
  for (const auto& m : masks) EXPECT_EQ(member_card::maskEmail(u8(m.in)), u8(m.want)) << m.in;

  // The number is padded with zeros to eight digits. A string id is accepted and a missing one
  // counts as 0.
  EXPECT_EQ(member_card::memberNumber(*json::parse(R"({"id": 42})")), QStringLiteral("#ID: 00000042"));
  EXPECT_EQ(member_card::memberNumber(*json::parse(R"({"id": "7"})")), QStringLiteral("#ID: 00000007"));
  EXPECT_EQ(member_card::memberNumber(*json::parse(R"({})")), QStringLiteral("#ID: 00000000"));
  // Eight is a minimum width: a ten-digit id is shown in full, not cut.
  EXPECT_EQ(member_card::memberNumber(*json::parse(R"({"id": 1234567890})")),
            QStringLiteral("#ID: 1234567890"));
  EXPECT_EQ(nameInitial(QStringLiteral("   ")), QStringLiteral("?"));
  // The emoji takes two UTF-16 units, so picking just the first QChar would give half a character.
  // The leading space is skipped as well.
  EXPECT_EQ(nameInitial(u8(" 😀 হাসি")), u8("😀"));
}

// ---- the member card -------------------------------------------------------------------------------

TEST(MemberCardView, StreakChipTilesRingAndHiddenLines) {
  testsupport::Isolation iso;
  // The cards are inspected right after construction, with no event loop run in between, so no
  // figure may still be on its way to its final value.
  AnimDriver::setAnimationsDisabled(true);
  const LuxColors colors(true);
  MemberCardInput in;
  in.user = *json::parse(R"({"id": 42, "name": "  ", "email": "", "role": "reader"})");
  in.role = QStringLiteral("reader");
  // Today's 45 minutes exceed the goal of 30 on purpose. The ratio would be 1.5, and the ring is
  // expected to stop at 1.0.
  in.summary = json::parse(R"({"streak": {"current": 0}, "books_read": 3, "today_minutes": 45,
                               "total_minutes": 61})");
  in.goal = 30;
  MemberCard card(colors, in);
  // A streak of 0 hides the chip, yet the streak tile below still shows "0 days". The two must not
  // be tied to one condition.
  EXPECT_FALSE(card.streakChip());
  EXPECT_FALSE(card.rolePill());
  EXPECT_FALSE(card.emailLabel());
  EXPECT_FALSE(card.followers());
  // A name made only of spaces counts as no name. The card falls back to a general word for a
  // reader, while the disc shows "?" and not that word's first letter.
  EXPECT_EQ(card.nameWidget()->name(), u8("পাঠক"));
  EXPECT_EQ(card.disc()->initial(), QStringLiteral("?"));
  EXPECT_EQ(card.idLabel()->text(), QStringLiteral("#ID: 00000042"));
  ASSERT_EQ(card.tiles().size(), 3);
  EXPECT_EQ(card.tiles()[0]->value(), u8("৩"));
  EXPECT_EQ(card.tiles()[1]->value(), u8("০ দিন"));
  EXPECT_TRUE(card.tiles()[1]->accent());
  EXPECT_EQ(card.tiles()[2]->value(), u8("১ ঘ. ১ মি."));
  EXPECT_DOUBLE_EQ(card.ring()->value(), 1.0);

  // The goal of 30 is carried over from the first card, so 15 minutes should fill the ring to
  // exactly 0.5. The other figures are absent here, which the card has to tolerate.
  in.summary = json::parse(R"({"streak": {"current": 5}, "today_minutes": 15})");
  in.user = *json::parse(R"({"name": "রুমা", "email": "ruma@x.com", "is_verified": 1})");
  in.role = QStringLiteral("writer");
  in.showFollowers = true;
  in.followerCount = 6;
  MemberCard writer(colors, in);
  ASSERT_TRUE(writer.streakChip());
  EXPECT_EQ(writer.streakChip()->findChild<QLabel*>(QStringLiteral("streakText"))->text(),
            u8("৫ দিনের ধারা"));
  EXPECT_DOUBLE_EQ(writer.ring()->value(), 0.5);
  ASSERT_TRUE(writer.rolePill());
  ASSERT_TRUE(writer.emailLabel());
  EXPECT_EQ(writer.emailLabel()->text(), u8("ru••@x.com"));
  ASSERT_TRUE(writer.followers());
  EXPECT_EQ(writer.followers()->count(), 6);
  EXPECT_TRUE(writer.nameWidget()->badge());
  // This user record has no id, so the card shows the zero-padded 0 and doesn't hide the line.
  EXPECT_EQ(writer.idLabel()->text(), QStringLiteral("#ID: 00000000"));
  AnimDriver::setAnimationsDisabled(false);
}

// ---- the page --------------------------------------------------------------------------------------

TEST_F(ProfileScreenTest, WorkspaceTilesAndRowsOpenTheirPages) {
  signIn("pd_curator");
  open();
  ASSERT_TRUE(page->isMemberView());
  const auto tiles = visible<WorkspaceTile>();
  ASSERT_EQ(tiles.size(), 3);
  EXPECT_EQ(tiles[2]->label(), u8("চিরায়ত গল্পের সাজসজ্জা"));
  // The third tile is index 2 of the curator's table, the page that the table test expects there
  // too.
  click(tiles[2]);
  EXPECT_EQ(topPageName(), QStringLiteral("BookFormatListScreen"));
  app.navigator()->pop();
  testsupport::settleAndReap(6, 1);

  // A moderator sees no workspace at all.
  setRole(7, "moderator");
  // Runs the reload directly and waits for it to finish. The sign-in above left the curator role
  // in the session, so the changed role can only come from the service's answer.
  testsupport::run(page->_reloadProfile(false));
  testsupport::settleAndReap(6, 1);
  EXPECT_FALSE(page->workspaceBox());
  EXPECT_TRUE(visible<WorkspaceTile>().isEmpty());
  EXPECT_EQ(snack(), ProfileScreen::kRoleChanged + u8("🛡️ Moderator"));
}

TEST_F(ProfileScreenTest, WriterContestTakesTheFourthTileAndReferralMovesToTheRows) {
  signIn("writer");
  open();
  // The contest flag and the follower count are filled in by replies that open() doesn't check
  // for. Reading the tiles earlier could catch the layout without the contest.
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return page->contestVisible() && page->followerCount() > 0; }));
  testsupport::settleAndReap(6, 1);
  QStringList tiles;
  for (WorkspaceTile* t : visible<WorkspaceTile>()) tiles << t->label();
  // With the contest on, the writer has six entries. The first four become tiles and the last two,
  // referral and share, become menu rows. The comparison also fixes the order of the tiles.
  EXPECT_EQ(tiles, (QStringList{u8("লেখা ও প্রকাশনা কেন্দ্র"), u8("পাঠক-সাড়া ও পারফরম্যান্স"),
                                u8("বিক্রয় ও আয়ের হিসাব"), u8("লেখক প্রতিযোগিতা")}));
  EXPECT_TRUE(row(u8("রেফারেল ও আমন্ত্রণ আয়")));
  EXPECT_TRUE(row(u8("আমার প্রোফাইল-লিংক শেয়ার করুন")));
  // The followers card holds the count the service gave.
  EXPECT_EQ(page->memberCard()->followers()->count(), page->followerCount());
  click(visible<WorkspaceTile>()[3]);
  EXPECT_EQ(topPageName(), QStringLiteral("WriterContestScreen"));
  app.navigator()->pop();
  testsupport::settleAndReap(6, 1);
  // The followers card opens the writer's own followers.
  click(page->memberCard()->followers());
  EXPECT_EQ(topPageName(), QStringLiteral("MyFollowersScreen"));
}

TEST_F(ProfileScreenTest, TheGoalReachesTheRingAndTheFollowersCardOutlivesRebuilds) {
  signIn("writer");
  open();
  // The faces must have stopped changing before their pointers are noted, or a late avatar would
  // look like a rebuild of the card.
  ASSERT_TRUE(testsupport::pumpUntil([this]() {
    return page->memberCard() && page->memberCard()->followers() &&
           page->memberCard()->followers()->facesSettled();
  }));
  // A QPointer shows whether the card object itself survives. A raw pointer could compare equal to
  // a new card placed at the same address.
  QPointer<FollowersLiveCard> followers = page->memberCard()->followers();
  const QList<FollowerAvatar*> faces = followers->avatars();
  // Builds come from replies and switches; the card and its faces stay, nothing is asked again.
  for (bool rank : {false, true}) {
    const int before = page->buildCount();
    ProfileApi::rankEnabled.set(rank);
    ASSERT_TRUE(testsupport::pumpUntil([this, before]() { return page->buildCount() > before; }));
    testsupport::settleAndReap(6, 1);
    // Fatal, since the next lines use the card and would dereference null if a rebuild had deleted
    // it.
    ASSERT_TRUE(followers);
    EXPECT_EQ(page->memberCard()->followers(), followers.data());
    EXPECT_EQ(followers->avatars(), faces);
    EXPECT_TRUE(followers->isVisible());
  }
  // The goal sheet's choice moves the member card's ring at once.
  const qint64 today = asInt(json::at(*page->summary(), "today_minutes"));
  // With nothing read today the ring would stay at 0 for every goal, and the final comparison
  // would hold even if the new goal never arrived.
  ASSERT_GT(today, 0);
  // The control is found by its accessible name, and the visibility check passes over a hidden
  // widget with the same name.
  QWidget* change = nullptr;
  for (QWidget* w : page->findChildren<QWidget*>())
    if (w->accessibleName() == u8("লক্ষ্য পরিবর্তন") && w->isVisible()) change = w;
  ASSERT_TRUE(change);
  click(change);
  auto* sheet = qobject_cast<GoalSheet*>(app.overlays()->topContent());
  ASSERT_TRUE(sheet);
  // Takes an option that differs from the present goal. Saving the same value would leave nothing
  // to observe.
  GoalOption* other = nullptr;
  for (GoalOption* o : sheet->options())
    if (o->minutes() != page->dailyGoal()) other = o;
  ASSERT_TRUE(other);
  const int goal = other->minutes();
  click(other);
  click(sheet->saveButton());
  ASSERT_TRUE(testsupport::pumpUntil([this, goal]() { return page->dailyGoal() == goal; }));
  testsupport::settleAndReap(6, 1);
  // Compares with the shared progress function, so this checks that the new goal reached the ring
  // and not how progress is worked out.
  EXPECT_DOUBLE_EQ(page->memberCard()->ring()->value(), reading::goalProgress(today, goal));
}

TEST_F(ProfileScreenTest, RankEntryFollowsTheSwitchWhileShownWithItsBadge) {
  // The 20th of a month: the demo reader has her place on the month's board.
  Clock::useVirtualTime(QDateTime(QDate(2026, 1, 20), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch());
  signIn("reader");
  // Asks for the month's board separately to learn the expected place. The badge is then compared
  // with what the service says, not with a number fixed in the test.
  const auto board = testsupport::run(ReaderRankApi::getRank(QStringLiteral("month")));
  ASSERT_TRUE(board && board->success());
  const qint64 place = asInt(json::at((*board)["me"], "rank"));
  ASSERT_GT(place, 0);
  open();
  // open() waits for the summary and the goal but has no condition on the rank, so it is awaited
  // here before the badge is read.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->monthRank().has_value(); }));
  testsupport::settleAndReap(6, 1);
  // The badge is her place there.
  MenuRowItem* rank = row(u8("পাঠক র্যাংক (কে কত সময় পড়েছেন)"));
  ASSERT_TRUE(rank);
  EXPECT_EQ(rank->row().badge, QStringLiteral("#") + luxBn(place));

  // Only the switch changes, with no reload requested, so the page must be listening to the value
  // itself.
  ProfileApi::rankEnabled.set(false);
  testsupport::settleAndReap(6, 1);
  EXPECT_FALSE(row(u8("পাঠক র্যাংক (কে কত সময় পড়েছেন)")));
  // Another row is still there, which shows that one entry was removed and the menu wasn't simply
  // emptied.
  EXPECT_TRUE(row(u8("আজকের এক লাইন জমা দিন")));

  // Back on: the entry returns without a reload.
  ProfileApi::rankEnabled.set(true);
  testsupport::settleAndReap(6, 1);
  EXPECT_TRUE(row(u8("পাঠক র্যাংক (কে কত সময় পড়েছেন)")));
}

TEST_F(ProfileScreenTest, RankBadgeInBengaliDigitsAndNoneWithoutARank) {
  // A guest-free check of the badge text with a cached rank: the page shows it before any reply.
  signIn("content_manager");
  // Has to be set before the page is created, because the page shows the cached rank from the
  // start. open() isn't used for the same reason: it waits for replies, and those would replace
  // the 12.
  ProfileApi::cachedMonthRank = 12;
  page = new ProfileScreen;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  ASSERT_TRUE(row(u8("পাঠক র্যাংক (কে কত সময় পড়েছেন)")));
  EXPECT_EQ(row(u8("পাঠক র্যাংক (কে কত সময় পড়েছেন)"))->row().badge, u8("#১২"));
  // She has read nothing this month: the reply clears the rank and the badge goes.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page && !page->monthRank().has_value(); }));
  testsupport::settleAndReap(6, 1);
  ASSERT_TRUE(row(u8("পাঠক র্যাংক (কে কত সময় পড়েছেন)")));
  // The entry stays while its badge is absent altogether, not "#0" or an empty string.
  EXPECT_FALSE(row(u8("পাঠক র্যাংক (কে কত সময় পড়েছেন)"))->row().badge.has_value());
}

// Covers the whole life of a reload: several triggers while one is running, a change to a role
// with a label, one to a role without, and a reload that finds nothing new. Each step builds on
// the role left by the one before.
TEST_F(ProfileScreenTest, ReloadRunsOnceAndReportsTheRole) {
  signIn("reader");
  open();
  // The silent start-up reload said nothing.
  EXPECT_EQ(snack(), QString());
  // Button, menu entry and pull while one runs: one reload (get_me, then summary and rank).
  setRole(1, "editor");
  const int before = loopback.service.requestCount();
  // tap() and not click(): click() settles events afterwards, and the reload could be over before
  // the repeated triggers are tried.
  tap(page->reloadButton());
  ASSERT_TRUE(page->reloading());
  // The reloading flag is set at once, but the progress bar is only looked for after events have
  // run and the page could rebuild.
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->progressBar());
  tap(page->reloadButton());
  tap(row(u8("প্রোফাইল রিলোড (নতুন রোল/অনুমতি আনুন)")));
  page->list()->refresh();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->reloading(); }));
  testsupport::settleAndReap(6, 1);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return loopback.service.requestCount() - before >= 3; }));
  EXPECT_TRUE(testsupport::waitForReplies());
  // The wait above only asks for at least three requests. Once the replies are drained the count
  // must be exactly 3; a second reload slipping through would raise it.
  EXPECT_EQ(loopback.service.requestCount() - before, 3);
  EXPECT_EQ(snack(), ProfileScreen::kRoleChanged + u8("🧑‍💻 Editor"));
  EXPECT_FALSE(page->progressBar());
  // The editor's workspace replaced the reader's none.
  QStringList tiles;
  for (WorkspaceTile* t : visible<WorkspaceTile>()) tiles << t->label();
  EXPECT_EQ(tiles, (QStringList{u8("আমার এডিটের কাজ"), u8("বইয়ের সাজসজ্জা (প্রথম পাতা · বোল্ড · রং)")}));
  // The stored record holds the new role.
  const auto stored = json::parse(Prefs::main().getString(kAuthUserKey).value_or(QString()).toUtf8());
  // The page could show the new role from memory alone. Reading the preferences shows that it
  // would survive a restart too.
  ASSERT_TRUE(stored);
  EXPECT_EQ(asText(json::at(*stored, "role")), QStringLiteral("editor"));

  // Back to a role outside the table: the code itself.
  setRole(1, "reader");
  click(row(u8("প্রোফাইল রিলোড (নতুন রোল/অনুমতি আনুন)")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->reloading(); }));
  testsupport::settleAndReap(6, 1);
  EXPECT_EQ(snack(), ProfileScreen::kRoleChanged + QStringLiteral("reader"));
  // Nothing changed: the sync message.
  click(page->reloadButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->reloading(); }));
  testsupport::settleAndReap(6, 1);
  EXPECT_EQ(snack(), ProfileScreen::kSynced);
}

TEST_F(ProfileScreenTest, SilentStartReloadSpeaksOnlyOfARoleChange) {
  signIn("reader");
  // The role changes after sign-in and before the page exists, so the session is already out of
  // date when the start-up reload runs.
  setRole(1, "reviewer");
  open();
  EXPECT_EQ(snack(), ProfileScreen::kRoleChanged + u8("🔍 Reviewer"));
  // Three entries in the reviewer's table mean three tiles, so the page was rebuilt for the new
  // role as well as announcing it.
  EXPECT_EQ(visible<WorkspaceTile>().size(), 3);
}

// The page loads from the sample service first, and only then are requests sent to a scripted one.
// The start-up therefore succeeds, and the failures belong to the manual reloads.
TEST_F(ProfileScreenTest, ReloadFailureShowsTheServiceMessage) {
  signIn("reader");
  open();
  FakeService fake;
  fake.on(QStringLiteral("get_me.php"),
          FakeResponse::json(u8(R"({"success":false,"message":"সার্ভার ব্যস্ত"})").toUtf8()));
  // Takes effect for requests made from here on, so it has to come after open().
  NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
  click(page->reloadButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->reloading(); }));
  testsupport::settleAndReap(6, 1);
  EXPECT_EQ(snack(), u8("সার্ভার ব্যস্ত"));
  // A failed reload must leave the session as it was: the role is still the one from sign-in.
  EXPECT_EQ(ProfileScreen::roleText(), QStringLiteral("reader"));
  // Without a service the offline text.
  fake.on(QStringLiteral("get_me.php"), profileDropped());
  click(page->reloadButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->reloading(); }));
  testsupport::settleAndReap(6, 1);
  // Only the beginning of the offline text is compared; the actual message is printed if it
  // differs.
  EXPECT_TRUE(snack().startsWith(u8("সংযোগ করা যাচ্ছে না।"))) << snack().toStdString();
}

TEST_F(ProfileScreenTest, LogoutAsksThenClearsEverythingAndLandsOnTheGuestView) {
  signIn("reader");
  open();
  // Makes the later check meaningful: an empty cache after logout proves nothing unless it was
  // filled before.
  ASSERT_TRUE(ProfileApi::cachedSummary.has_value());
  // A book is open in the player.
  AbBook open;
  // From here on the local variable hides the fixture's open(), which is why the page is opened at
  // the top of the test.
  open.storyId = 201;
  open.storyTitle = QStringLiteral("শেষ ট্রেনের যাত্রী");
  AudioPlayerService::I().book.set(open);

  // "না" and a tap outside change nothing.
  click(page->logoutButton());
  ASSERT_TRUE(dialogButton("cancelButton"));
  click(dialogButton("cancelButton"));
  QTest::qWait(0);
  testsupport::settleAndReap(6, 1);
  click(page->logoutButton());
  ASSERT_TRUE(app.overlays()->topContent());
  // A point near the overlay's corner lies outside the centred dialog, so the widget found there
  // is the backdrop that takes outside taps.
  QWidget* scrim = app.overlays()->childAt(QPoint(4, 4));
  ASSERT_TRUE(scrim);
  QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(2, 2));
  testsupport::settleAndReap(6, 1);
  // Both ways of backing out must close the dialog and leave session, player and page exactly as
  // they were.
  EXPECT_FALSE(app.overlays()->topContent());
  EXPECT_TRUE(isSignedIn());
  EXPECT_TRUE(AudioPlayerService::I().book.value().has_value());
  EXPECT_EQ(app.navigator()->top(), page.data());

  click(page->logoutButton());
  click(dialogButton("confirmButton"));
  // Two things to wait for: the session is cleared, and the old page is deleted when the stack is
  // replaced. The QPointer turning null shows the second.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !isSignedIn() && !page; }));
  testsupport::settleAndReap(6, 1);
  EXPECT_FALSE(ProfileApi::cachedSummary.has_value());
  EXPECT_FALSE(ProfileApi::cachedMonthRank.has_value());
  EXPECT_FALSE(Prefs::main().getString(kAuthUserKey).has_value());
  EXPECT_FALSE(AudioPlayerService::I().book.value().has_value());
  // A depth of 1 means the back action has no member page to return to.
  EXPECT_EQ(app.navigator()->depth(), 1);
  auto* nav = qobject_cast<MainNavigationScreen*>(app.navigator()->top());
  ASSERT_TRUE(nav);
  // The message belongs to the app and not to the page, so it is still showing after the page that
  // caused it is gone.
  EXPECT_EQ(snack(), ProfileScreen::kLoggedOut);
  EXPECT_EQ(app.messenger()->currentDuration(), 4000);
  // The profile tab of the new navigation shows the guest view.
  nav->select(MainNavigationScreen::kProfileTab);
  testsupport::settleAndReap(6, 1);
  auto* guest = qobject_cast<ProfileScreen*>(nav->currentPage());
  ASSERT_TRUE(guest);
  EXPECT_FALSE(guest->isMemberView());
}

TEST_F(ProfileScreenTest, NameEditKeepsTheSheetOnBlanksAndSavesTrimmed) {
  signIn("reader");
  open();
  click(page->memberCard()->editButton());
  QWidget* sheet = app.overlays()->topContent();
  ASSERT_TRUE(sheet);
  auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("nameField"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), u8("তানজিলা আহমেদ"));
  field->setText(QStringLiteral("   "));
  click(sheet->findChild<QWidget*>(QStringLiteral("saveNameButton")));
  // The same sheet object must still be on top. A blank name neither closes it nor reopens a new
  // one, and no message appears.
  EXPECT_EQ(app.overlays()->topContent(), sheet);
  EXPECT_EQ(snack(), QString());

  // Two spaces in front and one behind. The name must come back without them both on the card and
  // in the stored record.
  field->setText(u8("  তানজিলা রহমান "));
  click(sheet->findChild<QWidget*>(QStringLiteral("saveNameButton")));
  // The message appears once the service has answered, so it serves as the sign that the save is
  // complete.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !snack().isEmpty(); }));
  testsupport::settleAndReap(6, 1);
  EXPECT_EQ(snack(), u8("নাম বদলানো হয়েছে।"));
  EXPECT_EQ(page->memberCard()->nameWidget()->name(), u8("তানজিলা রহমান"));
  const auto stored = json::parse(Prefs::main().getString(kAuthUserKey).value_or(QString()).toUtf8());
  ASSERT_TRUE(stored);
  EXPECT_EQ(asText(json::at(*stored, "name")), u8("তানজিলা রহমান"));
}

TEST_F(ProfileScreenTest, PictureChangeIgnoresTapsWhileUploadingAndClosingMidUploadIsSafe) {
  signIn("reader");
  open();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("me.png"));
  // The picker hands over a path, so a real image file has to exist there for the upload to read.
  QImage(40, 40, QImage::Format_RGB32).save(file);
  // Shared with Platform, while the test keeps its own handle to count how often the picker was
  // opened.
  auto picker = std::make_shared<ProfilePicker>();
  Platform::setFileSelector(picker);

  // Cancelled picker: nothing.
  click(page->memberCard()->avatarBlock());
  EXPECT_EQ(picker->count(ProfilePicker::Kind::image), 1);
  EXPECT_FALSE(page->uploadingPicture());

  picker->alwaysChoose(file);
  tap(page->memberCard()->avatarBlock());
  // The flag must be up as soon as the tap returns. If it were set later, a quick second tap could
  // open the picker again.
  ASSERT_TRUE(page->uploadingPicture());
  // The rebuilt card shows the overlay and takes no taps.
  QCoreApplication::processEvents();
  ASSERT_TRUE(page->uploadingPicture());
  EXPECT_TRUE(page->memberCard()->disc()->showsOverlay());
  tap(page->memberCard()->avatarBlock());
  // One call for the cancelled pick and one for this upload make two. A third would mean that the
  // tap during the upload got through.
  EXPECT_EQ(picker->count(ProfilePicker::Kind::image), 2);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->uploadingPicture(); }));
  testsupport::settleAndReap(6, 1);
  EXPECT_EQ(snack(), u8("প্রোফাইল ছবি বদলানো হয়েছে।"));
  EXPECT_TRUE(
      asText(json::at(sessionUser->data, "profile_picture_url")).startsWith(QStringLiteral("uploads/")));

  // Leave while the next upload is on its way.
  app.messenger()->hideCurrent();
  // Taken before the tap, so that a higher count later proves the upload did reach the service
  // after the page was gone.
  const int before = loopback.service.requestCount();
  tap(page->memberCard()->avatarBlock());
  ASSERT_TRUE(page->uploadingPicture());
  app.navigator()->replaceAll(new QWidget, Navigator::Transition::None);
  // Pages are removed through deferred deletion. Delivering those events now destroys the page
  // while its request is still under way, the moment this test is about.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(page);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return loopback.service.requestCount() > before; }));
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap(6, 1);
  // The earlier message was hidden before this upload began, so any text here would have come from
  // the late reply.
  EXPECT_EQ(snack(), QString());
}

TEST_F(ProfileScreenTest, ClosingDuringTheStartUpLoadsTouchesNothing) {
  signIn("writer");
  const int before = loopback.service.requestCount();
  // Created by hand because open() would wait for the very loads that have to be interrupted.
  page = new ProfileScreen;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  QCoreApplication::processEvents();
  ASSERT_TRUE(page->reloading());
  app.navigator()->replaceAll(new QWidget, Navigator::Transition::None);
  // Forces the deletion now, before the replies can be handled, so that they arrive with no page
  // left.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(page);
  // Every start-up request still gets its answer, and nothing is applied or said.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return loopback.service.requestCount() - before >= 5; }));
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap(6, 1);
  EXPECT_EQ(snack(), QString());
  // The late answers must not disturb the session either: leaving the page isn't a logout.
  EXPECT_TRUE(isSignedIn());
}

// ---- the guest view ----------------------------------------------------------------------------------

TEST_F(ProfileScreenTest, GuestSeesTheInvitationAndNothingOfAMember) {
  const int before = loopback.service.requestCount();
  // For a guest open() only settles events, so any request counted below was sent by the page on
  // its own.
  open();
  ASSERT_FALSE(page->isMemberView());
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap(6, 1);
  EXPECT_EQ(loopback.service.requestCount(), before);  // no load, no reload
  EXPECT_FALSE(page->reloadButton());
  EXPECT_FALSE(page->settingsButton());
  EXPECT_FALSE(page->logoutButton());
  EXPECT_FALSE(page->workspaceBox());
  EXPECT_FALSE(page->memberCard());
  EXPECT_FALSE(page->readingSections());
  // The top row's one action is the pill, which takes no taps.
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("guestPill")));
  EXPECT_TRUE(page->findChildren<LuxIconButton*>().isEmpty());
  QStringList labels;
  // value(0) gives an empty list if there is no menu at all, so the comparison fails in an orderly
  // way where an index would be out of range.
  for (const MenuRow& r : page->menus().value(0)) labels << r.label;
  EXPECT_EQ(labels, (QStringList{u8("অ্যাপের লিংক শেয়ার করুন"), u8("আমার কার্ট"), u8("আমাদের সম্পর্কে ও সাহায্য"),
                                 u8("অ্যাপ পরিচিতি (শুরুর ৪ ধাপ)"), u8("গোপনীয়তা নীতি")}));
  EXPECT_EQ(page->menus().size(), 1);
  // A pull does nothing either.
  page->list()->refresh();
  testsupport::settleAndReap(6, 1);
  EXPECT_EQ(loopback.service.requestCount(), before);
}

TEST_F(ProfileScreenTest, GuestButtonsAndMenuOpenTheirPages) {
  open();
  // Both buttons lead to the same screen class, and the flag alone tells them apart. Checking just
  // the class would miss two swapped buttons.
  const struct {
    const char* button;
    bool signUp;
  } auth[] = {{"signInButton", false}, {"signUpButton", true}};
  for (const auto& a : auth) {
    click(page->findChild<QWidget*>(QString::fromLatin1(a.button)));
    auto* screen = qobject_cast<AuthScreen*>(app.navigator()->top());
    ASSERT_TRUE(screen) << a.button;
    EXPECT_EQ(screen->isSignUp, a.signUp);
    // Going back returns to the same profile page, so the next lookup through the page pointer
    // stays valid.
    app.navigator()->pop();
    testsupport::settleAndReap(6, 1);
  }
  click(row(u8("আমার কার্ট")));
  EXPECT_EQ(topPageName(), QStringLiteral("CartScreen"));
  app.navigator()->pop();
  testsupport::settleAndReap(6, 1);
  click(row(u8("আমাদের সম্পর্কে ও সাহায্য")));
  EXPECT_TRUE(qobject_cast<AboutScreen*>(app.navigator()->top()));
  app.navigator()->pop();
  testsupport::settleAndReap(6, 1);
  click(row(u8("অ্যাপ পরিচিতি (শুরুর ৪ ধাপ)")));
  auto* intro = qobject_cast<OnboardingScreen*>(app.navigator()->top());
  ASSERT_TRUE(intro);
  // Opened from the menu, the introduction runs in replay mode, which is what separates it here
  // from a first start.
  EXPECT_TRUE(intro->replay);
  app.navigator()->pop();
  testsupport::settleAndReap(6, 1);

  // The night-mode card switches the app for a guest too.
  const bool dark = ThemeNotifier::isDarkMode.value();
  click(page->findChild<ThemeCard*>());
  EXPECT_EQ(ThemeNotifier::isDarkMode.value(), !dark);
  // The card is looked up again, since the switch may have rebuilt the page. Its icon names the
  // look now in force: starting from light, the click turns dark on and "dark_mode" is expected.
  EXPECT_EQ(page->findChild<ThemeCard*>()->iconName(),
            !dark ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"));
}

TEST_F(ProfileScreenTest, PrivacyOpensTheWebPageAndARefusalSaysNothing) {
  EXPECT_TRUE(QString::fromUtf8(BuildSettings::privacyUrl).endsWith(QStringLiteral("/privacy-policy/")));
  auto launcher = std::make_shared<ProfileLauncher>();
  Platform::setUrlLauncher(launcher);
  open();
  click(row(u8("গোপনীয়তা নীতি")));
  // Fatal, because the next line reads the first link.
  ASSERT_EQ(launcher->launched.size(), 1);
  EXPECT_EQ(launcher->launched[0], QUrl(QString::fromUtf8(BuildSettings::privacyUrl)));
  launcher->accept = false;
  click(row(u8("গোপনীয়তা নীতি")));
  // The refused attempt is recorded as well, which shows that the page did call launch() and then
  // kept quiet about the refusal.
  EXPECT_EQ(launcher->launched.size(), 2);
  EXPECT_EQ(snack(), QString());
  EXPECT_EQ(app.navigator()->top(), page.data());
  // Without any launcher: nothing either.
  Platform::setUrlLauncher(nullptr);
  click(row(u8("গোপনীয়তা নীতি")));
  EXPECT_EQ(snack(), QString());
}

// Besides writing the pictures, this samples a few pixels, so a wrong colour fails the test
// without anyone having to look at the images.
TEST_F(ProfileScreenTest, GuestViewRendersInBothLooksAndWidths) {
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {380, 900}) {
      // The size is set before open(), so the new page is laid out at this width from the start.
      app.resize(width, 1400);
      open();
      const QString name = QStringLiteral("profile_guest_%1_%2")
                               .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                               .arg(width);
      testsupport::renderToPng(&app, name);
      const QImage img = app.grab().toImage();
      // The guest badge's disc, beside the person icon.
      QWidget* card = page->findChild<QWidget*>(QStringLiteral("guestCard"));
      ASSERT_TRUE(card);
      // The badge has no name to search by, so it is recognised by its fixed size of 104 by 104.
      QWidget* badge = nullptr;
      for (QWidget* w : card->findChildren<QWidget*>())
        if (w->size() == QSize(104, 104)) badge = w;
      ASSERT_TRUE(badge);
      // Across, 52 is the middle of the 104-pixel badge; 14 down is inside the disc but still
      // above the icon.
      const QPoint disc = badge->mapTo(&app, QPoint(52, 14));
      EXPECT_TRUE(testsupport::near(img.pixel(disc), QColor::fromRgba(dark ? 0xFF1B1840 : 0xFFEDEAFF), 6))
          << name.toStdString();
      // The ring: not the page colour at its top.
      const QColor ring = QColor::fromRgb(img.pixel(badge->mapTo(&app, QPoint(52, 1))));
      // Measured one pixel below the badge's top edge. Saturation runs from 0 to 255, and more
      // than 80 means a clearly coloured ring, not a near-grey background.
      EXPECT_GT(ring.saturation(), 80) << name.toStdString();
    }
  }
}

// ---- renders ---------------------------------------------------------------------------------------

TEST_F(ProfileScreenTest, RendersForThreeRolesInBothLooksAndWidths) {
  for (const char* who : {"admin", "writer", "reader"}) {
    // Signs the previous role out first, so every round begins from a clean session and not from a
    // change of account.
    sessionToken.reset();
    sessionUser.reset();
    signIn(who);
    for (const bool dark : {true, false}) {
      ThemeNotifier::isDarkMode.set(dark);
      for (const int width : {400, 900}) {
        // Tall enough to bring the logout box at the end of the page into the grabbed image; the
        // pixel checks below read positions relative to the window.
        app.resize(width, 4400);
        open();
        // The contest changes the writer's tiles and rows and comes with a reply open() has no
        // condition for. Without this wait the picture could show either layout.
        if (QLatin1String(who) == QLatin1String("writer")) {
          ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->contestVisible(); }));
        }
        testsupport::settleAndReap(6, 1);
        const QString name =
            QStringLiteral("profile_%1_%2_%3")
                .arg(QString::fromLatin1(who), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                .arg(width);
        testsupport::renderToPng(&app, name);
        const QImage img = app.grab().toImage();
        const LuxColors c(dark);
        // The initial's disc: dark indigo inside the page-coloured border.
        AvatarDisc* disc = page->memberCard()->disc();
        // Near the left edge at half height, clear of the border and of the initial in the middle.
        const QPoint inside = disc->mapTo(&app, QPoint(14, AvatarDisc::kSize / 2));
        const QColor got = QColor::fromRgb(img.pixel(inside));
        // The three channels together stay under 240, an average below 80 each, so the spot is
        // dark. The next check, more blue than green, separates indigo from plain grey.
        EXPECT_LT(got.blue() + got.red() + got.green(), 3 * 80) << name.toStdString();
        EXPECT_GT(got.blue(), got.green()) << name.toStdString();
        // The logout box: red accent at 8 % over what is just above it.
        QWidget* logout = page->logoutButton();
        const QPoint in = logout->mapTo(&app, QPoint(12, 26));
        // Six pixels above the box, where the bare background shows. It is sampled from the
        // picture because that colour depends on the look and on the position down the page.
        const QPoint above = logout->mapTo(&app, QPoint(12, -6));
        // Lays the 8 % red over the sampled background to get the expected colour. The two points
        // are 32 pixels apart, from 6 above the box to 26 inside, so a tolerance of 12 leaves room
        // for a background that shifts slightly between them.
        const QColor want = testsupport::over(withAlphaPct(QColor::fromRgba(0xFFFF5252), 8),
                                              QColor::fromRgb(img.pixel(above)));
        EXPECT_TRUE(testsupport::near(img.pixel(in), want, 12)) << name.toStdString();
        // The workspace only for admin and writer.
        EXPECT_EQ(bool(page->workspaceBox()), QLatin1String(who) != QLatin1String("reader"));
      }
    }
  }
}

}  // namespace
