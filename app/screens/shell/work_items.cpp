/*
 * Holds one fixed table of rail entries, each with its audience and page builder, and answers two
 * questions from it. workItemsFor() filters the table by role and rank switch to give the entries
 * to show. roleMayOpenPage() turns the same filter, joined with the profile workspace entries,
 * into sets of page class names and compares them across the known roles. The table and the
 * derived sets are built on first use and then kept, so a role's access follows from its rows and
 * workspace entries with no second list to maintain.
 */
#include "work_items.h"

#include <QSet>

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
#include "screens/profile/profile_screen.h"
#include "screens/reports/staff_work_report_screen.h"
#include "screens/review/editor_tasks_screen.h"
#include "screens/review/pricing_screen.h"
#include "screens/review/story_review_screen.h"
#include "screens/rewards/reader_rank_screen.h"
#include "screens/rewards/reading_stats_screen.h"
#include "screens/rewards/writer_referral_screen.h"
#include "screens/sales/admin_purchases_screen.h"
#include "screens/sales/admin_sales_report_screen.h"
#include "screens/studio/story_submission_screen.h"
#include "screens/studio/writer_dashboard_screen.h"
#include "services/profile_api.h"
#include "services/session.h"

namespace {

using Roles = QSet<QString>;

// Who sees a row: a fixed set of roles, or everyone.
struct Audience {
  // Matched exactly, case included; left empty when `everyone` is set.
  Roles roles;
  bool everyone = false;
  bool rankGated = false;  // everyone while the rank switch is on, the roles always
};

// A page's builder with the class of the pages it builds.
struct Builder {
  // Each call makes a new page without a parent, so the caller has to take ownership of it.
  std::function<QWidget*()> make;
  // Lets the class name be read without building a page.
  const QMetaObject* meta;
};

// The label is a UTF-8 literal, decoded only when an item is made. The section is the address of a
// WorkSections constant, so whatever it points at must live as long as the table.
struct Row {
  const char* label;
  const QString* section;
  std::optional<PGlyph> glyph;
  NavIcon icon;
  NavIcon activeIcon;
  Audience audience;
  Builder builder;
};

NavIcon outlined(const char* name) { return {QString::fromLatin1(name), true}; }
NavIcon filled(const char* name) { return {QString::fromLatin1(name), false}; }

// Role names go through Latin-1, so they must stay plain ASCII to equal the session's role text. A
// name given twice counts once.
Audience only(std::initializer_list<const char*> roles) {
  Audience a;
  for (const char* r : roles) a.roles.insert(QString::fromLatin1(r));
  return a;
}

// For pages that can be built without arguments. The class name is taken from T's meta object; a T
// without its own Q_OBJECT would carry the name of its base.
template <typename T>
Builder page() {
  return {[]() -> QWidget* { return new T(); }, &T::staticMetaObject};
}

// For pages whose constructor needs arguments. T can't be deduced from the function, so it is
// spelled out, and it must be the class the function really builds: the access check goes by T's
// name, not by the finished page.
template <typename T>
Builder made(std::function<QWidget*()> make) {
  return {std::move(make), &T::staticMetaObject};
}

// The table in its fixed order.
const std::vector<Row>& rows() {
  using namespace WorkSections;
  // Filled once, at the first call, and never changed afterwards, so references to its rows stay
  // valid.
  static const std::vector<Row> table = [] {
    std::vector<Row> t;
    const Audience writers = only({"writer", "admin"});
    // Glyph rows carry no icons; icon rows carry no glyph.
    auto glyphRow = [&](const char* label, const QString& section, PGlyph g, Audience a, Builder b) {
      // `section` is a reference, so this is the address of the caller's constant itself. Passing
      // a temporary string here would leave the row with a dangling pointer.
      t.push_back(Row{label, &section, g, {}, {}, std::move(a), std::move(b)});
    };
    auto iconRow = [&](const char* label, const QString& section, NavIcon icon, NavIcon active, Audience a,
                       Builder b) {
      t.push_back(Row{label, &section, std::nullopt, icon, active, std::move(a), std::move(b)});
    };
    // Rows of one section stand next to each other, and workItemsFor() keeps this order; a new row
    // belongs inside its section's run.
    glyphRow("লেখা ও প্রকাশনা কেন্দ্র", writer, PGlyph::studio, writers, page<WriterDashboardScreen>());
    glyphRow("পাঠক-সাড়া ও পারফরম্যান্স", writer, PGlyph::insight, writers,
             made<WriterInsightsScreen>([] { return new WriterInsightsScreen(0); }));
    glyphRow("বিক্রয় ও আয়ের হিসাব", writer, PGlyph::ledger, writers, page<WriterSalesScreen>());
    glyphRow("রেফারেল ও আমন্ত্রণ আয়", writer, PGlyph::referral, writers, page<WriterReferralScreen>());
    glyphRow("গল্প পর্যালোচনা", review, PGlyph::lens,
             only({"reviewer", "content_manager", "sub_admin", "admin"}), page<StoryReviewScreen>());
    glyphRow("আমার এডিটের কাজ", review, PGlyph::pen, only({"editor"}), page<EditorTasksScreen>());
    glyphRow("বইয়ের সাজসজ্জা", review, PGlyph::spark, only({"editor", "admin"}),
             made<BookFormatListScreen>([] { return new BookFormatListScreen(false); }));
    glyphRow("পাবলিক ডোমেইন লেখক", review, PGlyph::scroll, only({"pd_curator", "sub_admin", "admin"}),
             page<AdminPdAuthorsScreen>());
    glyphRow("চিরায়ত গল্প জমা দিন", review, PGlyph::quill, only({"pd_curator"}),
             made<StorySubmissionScreen>([] { return new StorySubmissionScreen(false, std::nullopt); }));
    // Same class as the row for editors and admins but built with the other flag. Access is judged
    // by class name, so roleMayOpenPage() sees the two rows as one page.
    glyphRow("চিরায়ত গল্পের সাজসজ্জা", review, PGlyph::spark, only({"pd_curator"}),
             made<BookFormatListScreen>([] { return new BookFormatListScreen(true); }));
    glyphRow("সোশ্যাল সামারি লিখুন", review, PGlyph::pen, only({"reviewer", "sub_admin", "admin"}),
             page<SocialWriteListScreen>());
    glyphRow("পোস্টের সামারি", review, PGlyph::megaphone, only({"social_media", "sub_admin", "admin"}),
             page<SocialSummariesScreen>());
    iconRow("মার্কেটিং ইমেজ", review, outlined("photo_library"), filled("photo_library"),
            only({"content_manager", "sub_admin", "admin"}), page<MarketingImagesScreen>());
    iconRow("অডিও বুক স্টুডিও", review, outlined("headphones"), filled("headphones"),
            only({"reviewer", "content_manager", "sub_admin", "admin"}), page<AudiobookStudioScreen>());
    iconRow("কভারে ভেলুমান নাম", review, outlined("branding_watermark"), filled("branding_watermark"),
            only({"content_manager", "sub_admin", "admin"}), page<AdminCoverWatermarkScreen>());
    iconRow("আজকের এক লাইন", review, outlined("format_quote"), filled("format_quote"),
            only({"sub_admin", "admin"}), page<AdminQuotesScreen>());
    glyphRow("CRM বিশ্লেষণ", marketing, PGlyph::insight, only({"content_manager", "sub_admin", "admin"}),
             page<CrmScreen>());
    glyphRow("মার্কেটিং লিড", marketing, PGlyph::megaphone, only({"content_manager", "sub_admin", "admin"}),
             made<MarketingLeadScreen>(
                 [] { return new MarketingLeadScreen(0, QString(), QString(), QString()); }));
    iconRow("ইমেইল তালিকা ও সেগমেন্ট", marketing, outlined("mark_email_read"), filled("mark_email_read"),
            only({"admin"}), page<CrmSegmentsScreen>());
    // Both states use the filled font here; the two ligature names make the difference, not the
    // font.
    iconRow("ইমেইল ডাউনলোড", marketing, filled("mail_outline"), filled("mail"), only({"admin"}),
            page<EmailExportScreen>());
    iconRow("ইমেইলের প্রিভিউ", marketing, outlined("mark_email_read"), filled("mark_email_read"),
            only({"admin"}), page<MailGalleryScreen>());
    iconRow("নোটিফিকেশন", marketing, outlined("notifications_active"), filled("notifications_active"),
            only({"sub_admin", "admin"}), made<AdminNotificationsScreen>([] {
              return new AdminNotificationsScreen(QString(), QString(), 0);
            }));
    iconRow("পাঠক পুরস্কার", marketing, outlined("card_giftcard"), filled("card_giftcard"),
            only({"sub_admin", "admin"}), page<AdminReaderPrizesScreen>());
    glyphRow("বিক্রয় প্রতিবেদন", sales, PGlyph::ledger, only({"sub_admin", "admin"}),
             made<AdminSalesReportScreen>([] { return new AdminSalesReportScreen(0); }));
    glyphRow("পেমেন্ট যাচাই কেন্দ্র", sales, PGlyph::shield, only({"sub_admin", "admin"}),
             page<AdminPurchasesScreen>());
    iconRow("গল্পের মূল্য", sales, outlined("sell"), filled("sell"), only({"sub_admin", "admin"}),
            page<PricingScreen>());
    glyphRow("লেখক প্রতিযোগিতা", management, PGlyph::trophy, only({"sub_admin", "admin"}),
             page<AdminWriterContestScreen>());
    glyphRow("লেখক রেফারেল", management, PGlyph::referral, only({"sub_admin", "admin"}),
             page<AdminReferralScreen>());
    glyphRow("কর্মীদের রিপোর্ট", management, PGlyph::clipboard, only({"sub_admin", "admin"}),
             page<StaffWorkReportScreen>());
    glyphRow("অ্যাডমিন প্যানেল", management, PGlyph::crown, only({"sub_admin", "admin"}),
             page<AdminDashboardScreen>());
    glyphRow("ইউজার ও রোল", management, PGlyph::key, only({"admin"}), page<UserManagementScreen>());
    // Roles and switch combine: sub_admin and admin see the row always, while a writer sees it
    // only with rankEnabled true.
    Audience rank = only({"sub_admin", "admin"});
    rank.rankGated = true;
    glyphRow("পাঠক র্যাংক", WorkSections::reading, PGlyph::trophy, rank, page<ReaderRankScreen>());
    Audience everyone;
    everyone.everyone = true;
    // The same icon twice, so this entry's icon doesn't change when it is selected.
    iconRow("পড়ার সময়", WorkSections::reading, filled("query_stats"), filled("query_stats"), everyone,
            page<ReadingStatsScreen>());
    iconRow("আজকের এক লাইন জমা দিন", WorkSections::reading, outlined("format_quote"), filled("format_quote"),
            everyone, page<SubmitQuoteScreen>());
    iconRow("সেভ ও হাইলাইট করা লাইন", WorkSections::reading, filled("bookmark_border"), filled("bookmark"),
            everyone, page<MyLinesScreen>());
    return t;
  }();
  return table;
}

}  // namespace

// Walks the table in order and copies out the rows whose audience matches. For "editor" with the
// rank switch off that is five items: the two rows naming the editor and the three open to
// everyone; with the switch on the rank row makes six. An unknown or empty role gets only the open
// rows, three or four of them.
std::vector<WorkItem> workItemsFor(const QString& role, bool rankEnabled) {
  std::vector<WorkItem> items;
  for (const Row& row : rows()) {
    const Audience& a = row.audience;
    const bool shown = a.everyone || a.roles.contains(role) || (a.rankGated && rankEnabled);
    if (!shown) continue;
    // A glyph row passes two empty icons here and an icon row an empty glyph, so the reader of the
    // item has to test the glyph first.
    items.push_back(WorkItem{NavItem{row.icon, row.activeIcon, QString::fromUtf8(row.label), row.glyph},
                             row.builder.make, *row.section,
                             QString::fromLatin1(row.builder.meta->className())});
  }
  return items;
}

namespace {

// The page classes a role reaches from its work items and from its profile workspace.
QSet<QString> pagesOf(const QString& role, bool rankEnabled) {
  // A set, because several entries may lead to the same class.
  QSet<QString> out;
  for (const WorkItem& item : workItemsFor(role, rankEnabled)) out.insert(item.page);
  // Entries that name no page class have nothing to compare and are skipped.
  for (const WorkspaceEntry& e : ProfileScreen::workspaceEntries(role, true))
    if (!e.page.isEmpty()) out.insert(e.page);
  return out;
}

// Every role a row or the workspace knows, a reader and a guest.
const QSet<QString>& knownRoles() {
  // The reader and the empty guest role appear in no row, so they must be listed by hand. Without
  // them a page shared by all staff roles would look common to everybody and lose its gate.
  // sub_admin and admin come in from the rows below, as would a role newly added to a row; one
  // known only to the workspace has to be added here.
  static const QSet<QString> all = [] {
    QSet<QString> r{QStringLiteral("reader"),   QString(),
                    QStringLiteral("writer"),   QStringLiteral("content_manager"),
                    QStringLiteral("reviewer"), QStringLiteral("pd_curator"),
                    QStringLiteral("editor"),   QStringLiteral("social_media")};
    for (const Row& row : rows()) r.unite(row.audience.roles);
    return r;
  }();
  return all;
}

// Classes some role reaches and another does not (with the rank switch off, where fewest reach).
const QSet<QString>& staffPages() {
  // The union of all roles' pages minus their intersection. ReadingStatsScreen is in every role's
  // set, so it drops out and stays open to all. The rank switch is passed as off on purpose: with
  // it on, ReaderRankScreen would be in every set too and would no longer be gated when the switch
  // goes off. The result doesn't depend on the live switch, so it can be kept for the whole run.
  static const QSet<QString> gated = [] {
    QSet<QString> some, every;
    bool first = true;
    for (const QString& role : knownRoles()) {
      const QSet<QString> own = pagesOf(role, false);
      some.unite(own);
      // The first role seeds the intersection; starting from an empty set would leave it empty and
      // make every page a staff page.
      if (first)
        every = own;
      else
        every.intersect(own);
      first = false;
    }
    some.subtract(every);
    return some;
  }();
  return gated;
}

}  // namespace

// A class outside staffPages() passes for any role, including a class that no row or workspace
// entry mentions. A gated class is looked up with the current switch, so a reader may open
// ReaderRankScreen while rankEnabled is true.
bool roleMayOpenPage(const QString& role, bool rankEnabled, const QString& pageClass) {
  if (!staffPages().contains(pageClass)) return true;
  return pagesOf(role, rankEnabled).contains(pageClass);
}

// Reads the session and the switch at the moment of the call and subscribes to neither, so the
// caller must ask again after either changes.
std::vector<WorkItem> workItems() {
  const QString role = sessionUser ? asText(json::at(sessionUser->data, "role")) : QString();
  return workItemsFor(role, ProfileApi::rankEnabled.value());
}
