/*
 * Fills the PageRoutes table with one factory function for each route listed here. Registering
 * creates no screen; a screen is made when its factory is called, and each call returns a new one
 * with no parent passed to it. Routes that need data receive it in a single QVariant, which the
 * factory unpacks into an id, a text or a small struct and spreads over the constructor's
 * parameters. The opener and the factory must therefore agree on the type inside the variant,
 * because nothing checks it at compile time.
 */
#include "page_routes_setup.h"

#include "core/ui/page_routes.h"
#include "screens/programmes/admin_referral_screen.h"
#include "screens/audience/writer_verification_screen.h"
#include "screens/programmes/admin_writer_contest_screen.h"
#include "screens/audience/story_readers_screen.h"
#include "screens/sales/admin_sales_report_screen.h"
#include "screens/sales/admin_purchases_screen.h"
#include "screens/review/pricing_screen.h"
#include "screens/review/editor_tasks_screen.h"
#include "screens/marketing/marketing_images_screen.h"
#include "screens/review/revision_timer_screen.h"
#include "screens/review/story_review_screen.h"
#include "screens/catalogue/category_browse_screen.h"
#include "screens/purchase/buy_book_screen.h"
#include "screens/studio/writer_story_detail_screen.h"
#include "screens/studio/story_submission_screen.h"
#include "screens/studio/edit_submission_screen.h"
#include "screens/rewards/certificate_screen.h"
#include "screens/reader/episode_reader_screen.h"
#include "screens/formats/edit_episode_content_screen.h"
#include "screens/formats/book_format_editor_screen.h"
#include "screens/admin/admin_notifications_screen.h"
#include "screens/admin/notify_log_screen.h"
#include "screens/admin/pd_author_editor_screen.h"
#include "screens/audience/writer_profile_screen.h"
#include "screens/audio/audiobook_detail_screen.h"
#include "screens/audio/audiobook_player_screen.h"
#include "screens/catalogue/all_authors_screen.h"
#include "screens/catalogue/browse_category_screen.h"
#include "screens/community/my_followers_screen.h"
#include "screens/community/my_lines_screen.h"
#include "screens/community/submit_quote_screen.h"
#include "screens/crm/crm_guide_screen.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_screen.h"
#include "screens/marketing/mail_log_screen.h"
#include "screens/marketing/marketing_lead_screen.h"
#include "screens/profile/about_screen.h"
#include "screens/profile/notifications_screen.h"
#include "screens/purchase/cart_screen.h"
#include "screens/rewards/reading_stats_screen.h"
#include "screens/start/auth_screen.h"
#include "screens/story/story_detail_screen.h"
#include "services/taxonomy_api.h"

void registerPageRoutes() {
  // Sign-in and sign-up share one screen and differ only in this flag.
  PageRoutes::set(PageRoute::signIn, [](const QVariant&) -> QWidget* { return new AuthScreen(false); });
  PageRoutes::set(PageRoute::signUp, [](const QVariant&) -> QWidget* { return new AuthScreen(true); });
  PageRoutes::set(PageRoute::cart, [](const QVariant&) -> QWidget* { return new CartScreen; });
  // toLongLong() accepts a number or numeric text, so 42 and "42" both open id 42. An empty
  // variant or other text gives 0, which is passed on as the id.
  PageRoutes::set(PageRoute::audiobookDetail,
                  [](const QVariant& id) -> QWidget* { return new AudiobookDetailScreen(id.toLongLong()); });
  PageRoutes::set(PageRoute::storyDetail,
                  [](const QVariant& id) -> QWidget* { return new StoryDetailScreen(id.toLongLong()); });
  // Writer ids are read as int, unlike the 64-bit story and audiobook ids, so a value passed here
  // must fit that range.
  PageRoutes::set(PageRoute::writerProfile,
                  [](const QVariant& id) -> QWidget* { return new WriterProfileScreen(id.toInt()); });
  PageRoutes::set(PageRoute::myLines, [](const QVariant&) -> QWidget* { return new MyLinesScreen; });
  PageRoutes::set(PageRoute::myFollowers, [](const QVariant&) -> QWidget* { return new MyFollowersScreen; });
  PageRoutes::set(PageRoute::newPdAuthor,
                  [](const QVariant&) -> QWidget* { return new PdAuthorEditorScreen(std::nullopt, true); });
  PageRoutes::set(PageRoute::readingStats,
                  [](const QVariant&) -> QWidget* { return new ReadingStatsScreen; });
  // value<PlayerStart>() returns a default-constructed struct when the variant holds something
  // else, so opening the player without an argument is possible and passes on the default onBuy.
  PageRoutes::set(PageRoute::audiobookPlayer, [](const QVariant& argument) -> QWidget* {
    return new AudiobookPlayerScreen(argument.value<PlayerStart>().onBuy);
  });
  PageRoutes::set(PageRoute::crm, [](const QVariant&) -> QWidget* { return new CrmScreen; });
  // An empty variant turns into an empty topic.
  PageRoutes::set(PageRoute::crmGuide,
                  [](const QVariant& topic) -> QWidget* { return new CrmGuideScreen(topic.toString()); });
  PageRoutes::set(PageRoute::crmReaderProfile, [](const QVariant& argument) -> QWidget* {
    const auto reader = argument.value<ReaderPeriod>();
    return new CrmReaderProfileScreen(reader.userId, reader.from, reader.to);
  });
  // The notification log and the mail log take the same ReaderLog, but their constructors want it
  // in a different order: title before reader id here, reader id before title in the mail log. The
  // leading empty text is fixed by the route and cannot be set by the opener.
  PageRoutes::set(PageRoute::notifyLog, [](const QVariant& argument) -> QWidget* {
    const auto reader = argument.value<ReaderLog>();
    return new NotifyLogScreen(QString(), reader.title, reader.readerId);
  });
  PageRoutes::set(PageRoute::mailLog, [](const QVariant& argument) -> QWidget* {
    const auto reader = argument.value<ReaderLog>();
    return new MailLogScreen(QString(), 0, reader.readerId, reader.title);
  });
  // Both consoles are opened with a ConsoleStart. This one takes the tab last and does not read
  // flowKind, so setting that field has an effect only on the mail console, which takes the tab
  // first.
  PageRoutes::set(PageRoute::pushConsole, [](const QVariant& argument) -> QWidget* {
    const auto start = argument.value<ConsoleStart>();
    return new AdminNotificationsScreen(start.audience, start.audienceLabel, start.tab);
  });
  PageRoutes::set(PageRoute::mailConsole, [](const QVariant& argument) -> QWidget* {
    const auto start = argument.value<ConsoleStart>();
    return new MarketingLeadScreen(start.tab, start.flowKind, start.audience, start.audienceLabel);
  });
  // The part id comes before the story id. Check the order against the constructor when changing
  // either, since two ids of the same number type can be swapped without a compile error.
  PageRoutes::set(PageRoute::episodeReader, [](const QVariant& argument) -> QWidget* {
    const auto start = argument.value<ReaderStart>();
    return new EpisodeReaderScreen(start.partId, start.storyId, start.title);
  });
  // The record travels as a Json value inside the variant. A variant of another type, with no
  // conversion to Json registered, would give the screen a default-constructed Json; the episode
  // and submission editors below depend on the same rule.
  PageRoutes::set(PageRoute::certificate, [](const QVariant& record) -> QWidget* {
    return new CertificateScreen(record.value<Json>());
  });
  PageRoutes::set(PageRoute::bookFormatEditor, [](const QVariant& argument) -> QWidget* {
    const auto start = argument.value<BookFormatStart>();
    return new BookFormatEditorScreen(start.storyId, start.episodeId, start.editorMessage);
  });
  PageRoutes::set(PageRoute::editEpisodeContent, [](const QVariant& episode) -> QWidget* {
    return new EditEpisodeContentScreen(episode.value<Json>());
  });
  PageRoutes::set(PageRoute::editSubmission, [](const QVariant& submission) -> QWidget* {
    return new EditSubmissionScreen(submission.value<Json>());
  });
  PageRoutes::set(PageRoute::storySubmission, [](const QVariant& argument) -> QWidget* {
    const auto start = argument.value<SubmissionStart>();
    return new StorySubmissionScreen(start.fromFile, start.author);
  });
  PageRoutes::set(PageRoute::writerStoryDetail, [](const QVariant& argument) -> QWidget* {
    const auto story = argument.value<StoryRef>();
    return new WriterStoryDetailScreen(story.storyId, story.title);
  });
  PageRoutes::set(PageRoute::notifications,
                  [](const QVariant&) -> QWidget* { return new NotificationsScreen; });
  PageRoutes::set(PageRoute::submitQuote, [](const QVariant&) -> QWidget* { return new SubmitQuoteScreen; });
  PageRoutes::set(PageRoute::about, [](const QVariant&) -> QWidget* { return new AboutScreen; });
  // The struct's fields are passed by position, so a new field in PurchaseStart reaches the screen
  // only when it is added here as well.
  PageRoutes::set(PageRoute::buyBook, [](const QVariant& argument) -> QWidget* {
    const auto book = argument.value<PurchaseStart>();
    return new BuyBookScreen(book.storyId, book.title, book.price, book.coverUrl, book.author,
                             book.audiobook);
  });
  // Only the genre's name comes from the opener; the second parameter is left at its empty value.
  PageRoutes::set(PageRoute::genreBrowse, [](const QVariant& genre) -> QWidget* {
    return new CategoryBrowseScreen(genre.toString(), {});
  });
  PageRoutes::set(PageRoute::allAuthors, [](const QVariant&) -> QWidget* { return new AllAuthorsScreen; });
  // Categories and tags open the same page class. Each is first turned into the item that page
  // expects, a category from its whole record and a tag from its text alone.
  PageRoutes::set(PageRoute::taxCategory, [](const QVariant& category) -> QWidget* {
    return new BrowseCategoryPage(taxCategoryItem(category.value<TaxCategory>()));
  });
  PageRoutes::set(PageRoute::tagBrowse, [](const QVariant& tag) -> QWidget* {
    return new BrowseCategoryPage(tagItem(tag.toString()));
  });
  // The routes from here on ignore their argument. The main frame hands a page's class name to
  // roleMayOpenPage() after a change of role, so renaming a screen class can affect that check as
  // well as this table.
  PageRoutes::set(PageRoute::storyReview, [](const QVariant&) -> QWidget* { return new StoryReviewScreen; });
  PageRoutes::set(PageRoute::revisionTimer,
                  [](const QVariant&) -> QWidget* { return new RevisionTimerScreen; });
  PageRoutes::set(PageRoute::marketingImages,
                  [](const QVariant&) -> QWidget* { return new MarketingImagesScreen; });
  PageRoutes::set(PageRoute::editorTasks, [](const QVariant&) -> QWidget* { return new EditorTasksScreen; });
  PageRoutes::set(PageRoute::pricing, [](const QVariant&) -> QWidget* { return new PricingScreen; });
  PageRoutes::set(PageRoute::purchaseChecks,
                  [](const QVariant&) -> QWidget* { return new AdminPurchasesScreen; });
  PageRoutes::set(PageRoute::salesReport,
                  [](const QVariant&) -> QWidget* { return new AdminSalesReportScreen; });
  PageRoutes::set(PageRoute::storyReaders,
                  [](const QVariant&) -> QWidget* { return new StoryReadersScreen; });
  PageRoutes::set(PageRoute::writerContest,
                  [](const QVariant&) -> QWidget* { return new AdminWriterContestScreen; });
  PageRoutes::set(PageRoute::writerVerification,
                  [](const QVariant&) -> QWidget* { return new WriterVerificationScreen; });
  PageRoutes::set(PageRoute::writerReferrals,
                  [](const QVariant&) -> QWidget* { return new AdminReferralScreen; });
}
