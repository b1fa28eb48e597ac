// Which work items each role sees, in which order, under which heading, and what they open.
#include <gtest/gtest.h>

#include <memory>

#include "screens/admin/admin_cover_watermark_screen.h"
#include "screens/admin/admin_dashboard_screen.h"
#include "screens/admin/admin_notifications_screen.h"
#include "screens/admin/admin_pd_authors_screen.h"
#include "screens/admin/email_export_screen.h"
#include "screens/admin/user_management_screen.h"
#include "screens/audience/writer_insights_screen.h"
#include "screens/audience/writer_sales_screen.h"
#include "screens/audio_studio/audiobook_studio_screen.h"
#include "screens/community/my_lines_screen.h"
#include "screens/community/social_summaries_screen.h"
#include "screens/community/social_write_list_screen.h"
#include "screens/community/submit_quote_screen.h"
#include "screens/crm/crm_screen.h"
#include "screens/crm/crm_segments_screen.h"
#include "screens/formats/book_format_list_screen.h"
#include "screens/marketing/mail_gallery_screen.h"
#include "screens/marketing/marketing_images_screen.h"
#include "screens/marketing/marketing_lead_screen.h"
#include "screens/programmes/admin_quotes_screen.h"
#include "screens/programmes/admin_reader_prizes_screen.h"
#include "screens/programmes/admin_referral_screen.h"
#include "screens/programmes/admin_writer_contest_screen.h"
#include "screens/reports/staff_work_report_screen.h"
#include "screens/review/editor_tasks_screen.h"
#include "screens/review/pricing_screen.h"
#include "screens/review/story_review_screen.h"
#include "screens/rewards/reader_rank_screen.h"
#include "screens/rewards/reading_stats_screen.h"
#include "screens/rewards/writer_referral_screen.h"
#include "screens/sales/admin_purchases_screen.h"
#include "screens/sales/admin_sales_report_screen.h"
#include "screens/shell/main_nav_rail.h"
#include "screens/shell/work_items.h"
#include "screens/studio/story_submission_screen.h"
#include "screens/studio/writer_dashboard_screen.h"
#include "services/profile_api.h"
#include "services/session.h"
#include "support/test_support.h"

namespace {

// The whole table, by number (1-based).
const char* const kLabels[] = {"লেখা ও প্রকাশনা কেন্দ্র",
                               "পাঠক-সাড়া ও পারফরম্যান্স",
                               "বিক্রয় ও আয়ের হিসাব",
                               "রেফারেল ও আমন্ত্রণ আয়",
                               "গল্প পর্যালোচনা",
                               "আমার এডিটের কাজ",
                               "বইয়ের সাজসজ্জা",
                               "পাবলিক ডোমেইন লেখক",
                               "চিরায়ত গল্প জমা দিন",
                               "চিরায়ত গল্পের সাজসজ্জা",
                               "সোশ্যাল সামারি লিখুন",
                               "পোস্টের সামারি",
                               "মার্কেটিং ইমেজ",
                               "অডিও বুক স্টুডিও",
                               "কভারে ভেলুমান নাম",
                               "আজকের এক লাইন",
                               "CRM বিশ্লেষণ",
                               "মার্কেটিং লিড",
                               "ইমেইল তালিকা ও সেগমেন্ট",
                               "ইমেইল ডাউনলোড",
                               "ইমেইলের প্রিভিউ",
                               "নোটিফিকেশন",
                               "পাঠক পুরস্কার",
                               "বিক্রয় প্রতিবেদন",
                               "পেমেন্ট যাচাই কেন্দ্র",
                               "গল্পের মূল্য",
                               "লেখক প্রতিযোগিতা",
                               "লেখক রেফারেল",
                               "কর্মীদের রিপোর্ট",
                               "অ্যাডমিন প্যানেল",
                               "ইউজার ও রোল",
                               "পাঠক র্যাংক",
                               "পড়ার সময়",
                               "আজকের এক লাইন জমা দিন",
                               "সেভ ও হাইলাইট করা লাইন"};

// Numbers count from 1, so label(1) reads kLabels[0] and label(35) reads the last entry. There is
// no range check: a caller must stay within 1 to 35.
QString label(int number) { return QString::fromUtf8(kLabels[number - 1]); }

// Both ends are included: range(1, 4) gives 1, 2, 3, 4. A start above the end gives an empty list.
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// Appends the parts in the order they are written, without sorting or dropping duplicates. The
// expected lists below depend on that, because the tests compare order as well as content.
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// Reduces items to their labels, so two lists are equal just when they hold the same labels in the
// same order.
QStringList labelsOf(const std::vector<WorkItem>& items) {
  QStringList out;
  for (const WorkItem& w : items) out << w.nav.label;
  return out;
}

// The counterpart for expected numbers. Both overloads end in a QStringList, which lets a list of
// table numbers be compared directly with what workItemsFor returns.
QStringList labelsOf(const std::vector<int>& numbers) {
  QStringList out;
  for (int n : numbers) out << label(n);
  return out;
}

// Builds the expected numbers for each role with the rank switch on and off, turns them into
// labels and compares whole lists. A missing, extra or misplaced item fails the comparison, and
// the message names the role and the switch.
TEST(WorkItemsTest, EachRoleGetsItsItemsInTableOrder) {
  struct Case {
    const char* role;
    std::vector<int> always;  // besides 32 (while the rank switch is on) and 33 to 35
    bool rankAlways = false;  // item 32 also with the switch off
  };
  // Each row must be in table order, since nothing sorts it later. Admin skips 6, 9 and 10, which
  // appear under editor and pd_curator. Rows that leave out the last value get rankAlways false.
  const std::vector<Case> cases = {
      {"admin", join({range(1, 5), {7, 8}, range(11, 31)}), true},
      {"sub_admin", join({{5, 8}, range(11, 18), range(22, 30)}), true},
      {"content_manager", {5, 13, 14, 15, 17, 18}},
      {"editor", {6, 7}},
      {"reviewer", {5, 11, 14}},
      {"social_media", {12}},
      {"pd_curator", {8, 9, 10}},
      {"writer", range(1, 4)},
      {"moderator", {}},
      {"reader", {}},
      {"", {}},       // guests
      {"Admin", {}},  // roles compare exactly
      {"admin ", {}},
  };
  for (const Case& c : cases) {
    for (const bool rank : {true, false}) {
      // A fresh copy for each pass, because the shared items are appended to it and the second
      // pass must start from the bare row again.
      std::vector<int> expected = c.always;
      // Item 32 has to go in before 33 to 35 to keep table order. For a writer with the switch on
      // the list becomes 1, 2, 3, 4, 32, 33, 34, 35; with it off, 32 drops out.
      if (rank || c.rankAlways) expected.push_back(32);
      expected.insert(expected.end(), {33, 34, 35});
      EXPECT_EQ(labelsOf(workItemsFor(QString::fromUtf8(c.role), rank)), labelsOf(expected))
          << "role '" << c.role << "' rank " << rank;
    }
  }
  // Fixed totals that don't go through the row arithmetic above. Admin has 5 + 2 + 21 = 28 items
  // of its own plus 32 to 35, which makes 32; sub_admin has 2 + 8 + 9 = 19 plus the same four,
  // which makes 23.
  EXPECT_EQ(workItemsFor(QStringLiteral("admin"), false).size(), 32u);
  EXPECT_EQ(workItemsFor(QStringLiteral("sub_admin"), false).size(), 23u);
  // A null role string is treated like the empty one: 33 to 35 remain, and the switch adds 32.
  EXPECT_EQ(workItemsFor(QString(), false).size(), 3u);
  EXPECT_EQ(workItemsFor(QString(), true).size(), 4u);
}

TEST(WorkItemsTest, SectionsComeInRunsAndNameTheBlock) {
  const auto admin = workItemsFor(QStringLiteral("admin"), true);
  QStringList runs;
  // Adds a section name when it differs from the one before. Sections A, A, B, A would give A, B,
  // A, so a section split in two shows up as an extra entry and fails the comparison.
  for (const WorkItem& w : admin)
    if (runs.isEmpty() || runs.last() != w.section) runs << w.section;
  EXPECT_EQ(runs, (QStringList{QStringLiteral("লেখক"), QStringLiteral("পর্যালোচনা ও কনটেন্ট"),
                               QStringLiteral("মার্কেটিং ও যোগাযোগ"), QStringLiteral("বিক্রয়"),
                               QStringLiteral("ব্যবস্থাপনা"), QStringLiteral("পড়া ও সংগ্রহ")}));
  EXPECT_EQ(MainNavRailList::blockTitle(admin), QStringLiteral("কর্মক্ষেত্র"));
  // One item of the role's own is enough for the work title: social_media has just number 12
  // besides the shared ones. The moderator below has nothing but 32 to 35 and gets the other
  // title.
  EXPECT_EQ(MainNavRailList::blockTitle(workItemsFor(QStringLiteral("social_media"), false)),
            QStringLiteral("কর্মক্ষেত্র"));
  EXPECT_EQ(MainNavRailList::blockTitle(workItemsFor(QStringLiteral("moderator"), true)),
            QStringLiteral("আমার জায়গা"));
}

TEST(WorkItemsTest, PicturesAreGlyphsOrIconPairs) {
  const auto admin = workItemsFor(QStringLiteral("admin"), true);
  // The return type is spelled out because a deduced one would copy the NavItem. The reference
  // points into admin, which outlives the calls. Numbers 6, 9 and 10 can't be asked for here, as
  // admin doesn't have them.
  const auto find = [&](int number) -> const NavItem& {
    for (const WorkItem& w : admin)
      if (w.nav.label == label(number)) return w.nav;
    // Static, so the reference handed back stays valid after the lambda returns. ADD_FAILURE
    // records the miss and lets the test go on; a fatal ASSERT can't be used in a function that
    // returns a value.
    static NavItem none;
    ADD_FAILURE() << "no item " << number;
    return none;
  };
  EXPECT_EQ(find(1).glyph, PGlyph::studio);
  EXPECT_EQ(find(31).glyph, PGlyph::key);
  EXPECT_EQ(find(32).glyph, PGlyph::trophy);
  // An item without a glyph is drawn from an icon pair instead. The pairs differ in kind: 13 keeps
  // one name and changes the flag, 20 changes the name, and 33 uses the same icon in both states.
  EXPECT_FALSE(find(13).glyph);
  EXPECT_EQ(find(13).icon, (NavIcon{QStringLiteral("photo_library"), true}));
  EXPECT_EQ(find(13).activeIcon, (NavIcon{QStringLiteral("photo_library"), false}));
  EXPECT_EQ(find(20).icon, (NavIcon{QStringLiteral("mail_outline"), false}));
  EXPECT_EQ(find(20).activeIcon, (NavIcon{QStringLiteral("mail"), false}));
  EXPECT_EQ(find(33).icon, find(33).activeIcon);
  EXPECT_EQ(find(35).icon, (NavIcon{QStringLiteral("bookmark_border"), false}));
}

// Runs the item's builder and tests the dynamic type of the result. The unique_ptr owns the page
// and deletes it on return, so nothing else may own it. A null page or a page of another type
// gives false.
template <typename T>
bool builds(const WorkItem& w) {
  std::unique_ptr<QWidget> page(w.builder());
  return dynamic_cast<T*>(page.get()) != nullptr;
}

TEST(WorkItemsTest, EveryItemOpensItsPage) {
  using Check = bool (*)(const WorkItem&);
  // Maps each table number to the instantiation of builds for its page type. Numbers 7 and 10
  // share BookFormatListScreen, and since just the type is tested, this map can't tell their pages
  // apart.
  const std::map<int, Check> pages = {
      {1, builds<WriterDashboardScreen>},
      {2, builds<WriterInsightsScreen>},
      {3, builds<WriterSalesScreen>},
      {4, builds<WriterReferralScreen>},
      {5, builds<StoryReviewScreen>},
      {6, builds<EditorTasksScreen>},
      {7, builds<BookFormatListScreen>},
      {8, builds<AdminPdAuthorsScreen>},
      {9, builds<StorySubmissionScreen>},
      {10, builds<BookFormatListScreen>},
      {11, builds<SocialWriteListScreen>},
      {12, builds<SocialSummariesScreen>},
      {13, builds<MarketingImagesScreen>},
      {14, builds<AudiobookStudioScreen>},
      {15, builds<AdminCoverWatermarkScreen>},
      {16, builds<AdminQuotesScreen>},
      {17, builds<CrmScreen>},
      {18, builds<MarketingLeadScreen>},
      {19, builds<CrmSegmentsScreen>},
      {20, builds<EmailExportScreen>},
      {21, builds<MailGalleryScreen>},
      {22, builds<AdminNotificationsScreen>},
      {23, builds<AdminReaderPrizesScreen>},
      {24, builds<AdminSalesReportScreen>},
      {25, builds<AdminPurchasesScreen>},
      {26, builds<PricingScreen>},
      {27, builds<AdminWriterContestScreen>},
      {28, builds<AdminReferralScreen>},
      {29, builds<StaffWorkReportScreen>},
      {30, builds<AdminDashboardScreen>},
      {31, builds<UserManagementScreen>},
      {32, builds<ReaderRankScreen>},
      {33, builds<ReadingStatsScreen>},
      {34, builds<SubmitQuoteScreen>},
      {35, builds<MyLinesScreen>},
  };
  int checked = 0;
  // These three roles together reach all 35 numbers: admin lacks 6, 9 and 10, editor brings 6, and
  // pd_curator brings 9 and 10.
  for (const char* role : {"admin", "editor", "pd_curator"}) {
    for (const WorkItem& w : workItemsFor(QString::fromUtf8(role), true)) {
      // Turns a label back into its number: the position in kLabels plus one. A label that isn't
      // in the table gives 35 + 1 = 36, which has no entry in pages, so the assertion below stops
      // the test before pages.at could throw.
      const int number = int(std::find(std::begin(kLabels), std::end(kLabels), w.nav.label.toStdString()) -
                             std::begin(kLabels)) +
                         1;
      ASSERT_TRUE(pages.count(number)) << w.nav.label.toStdString();
      EXPECT_TRUE(pages.at(number)(w)) << "item " << number;
      ++checked;
    }
  }
  // Guards against loops that ran over too little. With the rank switch on, admin has 32 items,
  // editor 2 + 4 and pd_curator 3 + 4.
  EXPECT_EQ(checked, 32 + 6 + 7);
}

TEST(WorkItemsTest, FollowsTheSessionRoleAndTheRankSwitch) {
  testsupport::Isolation iso;
  sessionToken.reset();
  sessionUser.reset();
  ProfileApi::rankEnabled.set(false);
  EXPECT_EQ(workItems().size(), 3u);
  sessionToken = QStringLiteral("tok");
  // The role is taken from the user's JSON, so the writer's items 1 to 4 must now come before the
  // shared 33 to 35.
  sessionUser = SessionUser(Json{{"id", 9}, {"role", "writer"}});
  EXPECT_EQ(labelsOf(workItems()), labelsOf(join({range(1, 4), {33, 34, 35}})));
  ProfileApi::rankEnabled.set(true);
  // Turning the switch on adds item 32 without a new sign-in: 4 + 1 + 3 = 8.
  EXPECT_EQ(workItems().size(), 8u);
  // A role that is not text is read by its text form and matches nothing.
  sessionUser = SessionUser(Json{{"id", 9}, {"role", 1}});
  EXPECT_EQ(workItems().size(), 4u);
  // The session variables are global and outlive the test, so they are emptied again for whatever
  // runs next.
  sessionToken.reset();
  sessionUser.reset();
}

}  // namespace
