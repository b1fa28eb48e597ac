#pragma once
// One function per endpoint of the sample service; list each in SampleService::handlers().
#include <array>
#include <map>
#include <vector>

#include "sample_service.h"

namespace sample {

// Refusals and readers every endpoint file shares.
inline SampleReply needLogin() { return SampleReply::fail(QStringLiteral("লগইন করুন।"), 401); }
inline SampleReply notAllowed() {
  return SampleReply::fail(QStringLiteral("এই কাজের অনুমতি আপনার নেই।"), 403);
}
inline SampleReply badRequest(const QString& message) { return SampleReply::fail(message, 400); }
inline QString roleOf(const Json& user) { return asText(json::at(user, "role")); }
inline qint64 idOf(const Json& v) { return asInt(json::at(v, "id")); }
inline bool approved(const Json& story) {
  return asText(json::at(story, "status")) == QLatin1String("approved");
}
// Every approved story with this run's edits (endpoints_general.cpp).
Json approvedStories(SampleContext& ctx);
// Every purchase record with this run's reviews and additions, deleted ones left out.
QList<Json> currentPurchases(SampleContext& ctx);
SampleReply login(SampleContext& ctx, const Json& body);
// Word documents and public-domain authors (endpoints_documents.cpp).
SampleReply extractDocx(SampleContext& ctx, const Json& body);
// admin_pd_authors.php: "list", "get", "save" (multipart, with the photo) and "delete"; what staff
// change lives for the run.
SampleReply adminPdAuthors(SampleContext& ctx, const Json& body);
void resetPdAuthorState();
SampleReply liveReaders(SampleContext& ctx, const Json& body);
SampleReply reviewTyping(SampleContext& ctx, const Json& body);
// The readers' review feed and its likes (endpoints_feed.cpp); likes live for the run.
SampleReply getFeed(SampleContext& ctx, const Json& body);
SampleReply feedLike(SampleContext& ctx, const Json& body);
void resetFeedState();
// General service (endpoints_general.cpp).
SampleReply getApprovedStories(SampleContext& ctx, const Json& body);
SampleReply getTopStories(SampleContext& ctx, const Json& body);
SampleReply getNewStoriesThisWeek(SampleContext& ctx, const Json& body);
SampleReply getContinueReading(SampleContext& ctx, const Json& body);
SampleReply getDailyQuote(SampleContext& ctx, const Json& body);
// Members' reactions to the daily line, kept for this run.
SampleReply reactDailyQuote(SampleContext& ctx, const Json& body);
// Pauses the daily line (tests); nullopt goes back to the data's "daily_quote_paused".
void setDailyQuotePaused(std::optional<bool> paused);
bool dailyQuotePaused(SampleContext& ctx);
// The data's lines and this run's submissions, with their edits.
QList<Json> runDailyQuotes(SampleContext& ctx);
// admin_daily_quotes.php (endpoints_daily_admin.cpp): the programme's overview and switch, the
// contributors and their lines, deletion; staff deletions live for the run.
SampleReply adminDailyQuotes(SampleContext& ctx, const Json& body);
void resetDailyLineAdminState();
SampleReply searchStories(SampleContext& ctx, const Json& body);
SampleReply getStoryDetails(SampleContext& ctx, const Json& body);
SampleReply getComments(SampleContext& ctx, const Json& body);
// Reviews and replies (endpoints_comments.cpp): this run's comments of a story, and the rating
// figures of a story as the run's stars changed them.
SampleReply addComment(SampleContext& ctx, const Json& body);
SampleReply deleteComment(SampleContext& ctx, const Json& body);
Json storyComments(SampleContext& ctx, qint64 storyId);
void addRatingFields(SampleContext& ctx, Json& story, qint64 userId);
void resetCommentState();
// Every review with stars of the run (the data's, the sample reviewers' and this run's), deleted
// ones left out.
QList<Json> sampleReviewRecords(SampleContext& ctx);
// A story's stars as the ratings of the run give them: one per reader (the latest counts).
struct StarSummary {
  std::map<qint64, int> byUser;
  std::array<qint64, 6> dist{};  // 1..5
  qint64 count = 0;
  double average = 0;  // to one decimal, 0 when nobody rated
};
StarSummary storyStars(SampleContext& ctx, qint64 storyId);
// The reason given when the comment was deleted in this run (empty: none, or not deleted).
QString deletedCommentReason(qint64 commentId);
SampleReply getWriterProfile(SampleContext& ctx, const Json& body);
SampleReply toggleFollow(SampleContext& ctx, const Json& body);
SampleReply toggleSaveStory(SampleContext& ctx, const Json& body);
SampleReply toggleWishlistStory(SampleContext& ctx, const Json& body);
SampleReply getMyLists(SampleContext& ctx, const Json& body);
SampleReply getMyPurchasedBooks(SampleContext& ctx, const Json& body);
SampleReply getMyCertificates(SampleContext& ctx, const Json& body);
SampleReply submitBookPurchase(SampleContext& ctx, const Json& body);
SampleReply registerEpisodeView(SampleContext& ctx, const Json& body);
// Reading progress (endpoints_reading.cpp): reports are reading sessions of the records; the
// percents and continue-reading entries they give, and the certificate of a book finished.
SampleReply readingProgress(SampleContext& ctx, const Json& body);
void resetReadingState();
// The user's highest percent of a part, if any session reached it.
std::optional<qint64> recordedPercent(SampleContext& ctx, qint64 userId, qint64 episodeId);
// Continue-reading entries of the user's sessions, the latest read first: books being read, and
// those finished in the last week.
QList<Json> progressContinueItems(SampleContext& ctx, qint64 userId);
// Certificates earned in this run by the user.
QList<Json> earnedCertificates(qint64 userId);
// Reports the service accepted (a repeated report id counts once), for tests.
int acceptedReports();
SampleReply getReadingStats(SampleContext& ctx, const Json& body);
// The demo reader's streak and monthly challenge, counted from today (endpoints_streak.cpp).
SampleReply getReadingStreak(SampleContext& ctx, const Json& body);
SampleReply getMonthlyChallenge(SampleContext& ctx, const Json& body);
SampleReply getMyQuotes(SampleContext& ctx, const Json& body);
SampleReply submitDailyQuote(SampleContext& ctx, const Json& body);
SampleReply editDailyQuote(SampleContext& ctx, const Json& body);
SampleReply getMyStories(SampleContext& ctx, const Json& body);
SampleReply getWriterStats(SampleContext& ctx, const Json& body);
SampleReply getWriterSales(SampleContext& ctx, const Json& body);
// The writer's performance figures, actions "overview" and "insights" (endpoints_writer_analytics.cpp).
SampleReply writerAnalytics(SampleContext& ctx, const Json& body);
SampleReply editSubmission(SampleContext& ctx, const Json& body);
SampleReply writerEditEpisode(SampleContext& ctx, const Json& body);
SampleReply editEpisodeContent(SampleContext& ctx, const Json& body);
SampleReply reviewAction(SampleContext& ctx, const Json& body);
SampleReply reviewPurchase(SampleContext& ctx, const Json& body);
SampleReply getAllPurchases(SampleContext& ctx, const Json& body);
SampleReply getUsers(SampleContext& ctx, const Json& body);
SampleReply updateUserRole(SampleContext& ctx, const Json& body);
SampleReply toggleVerified(SampleContext& ctx, const Json& body);
SampleReply updateProfileName(SampleContext& ctx, const Json& body);
SampleReply uploadProfilePicture(SampleContext& ctx, const Json& body);
// The staff cover change: admins only; the picture is kept in memory and served under /static/uploads/.
SampleReply adminUpdateCover(SampleContext& ctx, const Json& body);
std::optional<QByteArray> uploadedStatic(const QString& path);
SampleReply crmEvent(SampleContext& ctx, const Json& body);
SampleReply submitCartPurchase(SampleContext& ctx, const Json& body);
SampleReply getBookDownload(SampleContext& ctx, const Json& body);
SampleReply setStoryPricing(SampleContext& ctx, const Json& body);
// Book-format tools (endpoints_book_format.cpp).
SampleReply bookFormat(SampleContext& ctx, const Json& body);
std::optional<Json> savedBookFormat(qint64 storyId);
void resetBookFormatState();
// A story's episodes with this run's edits, in their order (endpoints_general.cpp).
Json episodesOfStory(SampleContext& ctx, qint64 storyId);
// The review pipeline (endpoints_review.cpp): every review record with this run's changes and the
// live story locks; the lock, stage-action, writer-reply and writer-dashboard endpoints.
Json reviewEpisodes(SampleContext& ctx);
std::optional<Json> reviewEpisode(SampleContext& ctx, qint64 episodeId);
SampleReply storyLock(SampleContext& ctx, const Json& body);
SampleReply getReviewEpisode(SampleContext& ctx, const Json& body);
SampleReply workflowAction(SampleContext& ctx, const Json& body);
// The episodes at the editing stage, for editors (and admins).
SampleReply getEditorTasks(SampleContext& ctx, const Json& body);
// review_action.php "approve": approvers only, with the pricing mode and price.
SampleReply reviewApprove(SampleContext& ctx, const Json& user, const Json& body);
// Records a reject or request_revision of review_action.php on the pipeline.
void noteReviewAction(const Json& user, const QString& action, qint64 episodeId, const QString& comment);
// A writer's resubmitted episode: pending again at the reviewer's stage, stamped with its edit.
void noteWriterResubmit(qint64 episodeId);
SampleReply writerRevisionReply(SampleContext& ctx, const Json& body);
// The review desk's tab lists and statistics (endpoints_review_lists.cpp).
SampleReply getReviewList(SampleContext& ctx, const Json& body);
SampleReply reviewDeskStats(SampleContext& ctx, const Json& body);
SampleReply getWriterDashboard(SampleContext& ctx, const Json& body);
// A lock lapses after this long without a beat (three minutes; tests shorten it; nullopt restores).
void setStoryLockLapseMs(std::optional<qint64> ms);
void resetReviewState();
// A corrected text of a submitted episode under review; false when there is no such episode.
bool editReviewText(SampleContext& ctx, qint64 episodeId, const QString& subtitle, const QString& content);
// Staff money tools (endpoints_pricing.cpp).
SampleReply getPricingStories(SampleContext& ctx, const Json& body);
// The writer payout ledger and the writer's sales report (endpoints_payouts.cpp); payments saved in
// a run are kept for it.
SampleReply adminWriterPayments(SampleContext& ctx, const Json& body);
void resetPayoutsState();
// The staff sales report (endpoints_sales_report.cpp), from the payout figures of the writers.
SampleReply salesReport(SampleContext& ctx, const Json& body);
// Shell catalogue reads (endpoints_nav.cpp).
SampleReply pdAuthorNames(SampleContext& ctx, const Json& body);
SampleReply getAuthors(SampleContext& ctx, const Json& body);
// Catalogue, taxonomy and previews (endpoints_catalogue.cpp).
SampleReply getBrowseBooks(SampleContext& ctx, const Json& body);
SampleReply getBrowseLayout(SampleContext& ctx, const Json& body);
SampleReply getCategoryCounts(SampleContext& ctx, const Json& body);
SampleReply getStoriesByGenre(SampleContext& ctx, const Json& body);
SampleReply setStoryExclusive(SampleContext& ctx, const Json& body);
SampleReply getCategories(SampleContext& ctx, const Json& body);
SampleReply storyTaxonomy(SampleContext& ctx, const Json& body);
SampleReply adminCategories(SampleContext& ctx, const Json& body);
SampleReply getBookPreview(SampleContext& ctx, const Json& body);
// The staff's writer list with the blue tick (endpoints_general.cpp) and the who-read-it report
// (endpoints_readers.cpp).
SampleReply adminVerifiedWriters(SampleContext& ctx, const Json& body);
SampleReply getStoryReaders(SampleContext& ctx, const Json& body);
// The revision timer console's stories with their writers (endpoints_revision.cpp); one of them
// as an episode record for the text editor.
SampleReply revisionTimer(SampleContext& ctx, const Json& body);
// The staff's social-media summaries of stories (endpoints_social.cpp): "get", "save",
// "write_list", "list" and "mark_posted".
SampleReply socialSummary(SampleContext& ctx, const Json& body);
void resetSocialState();
std::optional<Json> revisionTimerEpisode(SampleContext& ctx, qint64 episodeId);
void resetRevisionState();
// Keeps a staff correction of a waiting story's text; false for an episode that is not waiting.
bool revisionTimerEditText(qint64 episodeId, const QString& subtitle, const QString& text);
// Shared by the endpoint files (endpoints_general.cpp): every story with this run's edits, the
// signed-in user with theirs, staff roles, story edits, read-later lists and owned books.
Json sampleStories(SampleContext& ctx);
std::optional<Json> sampleUser(SampleContext& ctx, const Json& body);
bool sampleIsStaff(const Json& user);
void editStory(qint64 id, const Json& changes);
bool savedBy(qint64 user, qint64 storyId);
// How many demo accounts keep the story to read later (or on the wishlist) now.
qint64 listedBy(SampleContext& ctx, qint64 storyId, bool wishlist);
// Whether the user follows the writer now.
bool followsWriter(SampleContext& ctx, qint64 user, qint64 writerId);
// The directory accounts of the users page, and this run's changes of an account (name, e-mail,
// role, picture, tick) and its deletion.
const std::vector<Json>& sampleDirectoryAccounts();
Json sampleUserEdit(qint64 userId);
bool sampleUserDeleted(qint64 userId);
bool ownsBook(SampleContext& ctx, qint64 user, qint64 storyId);
void resetCatalogueState();
// A story as the feeds send it: with its `categories` and the reader's `is_saved`.
Json catalogueRow(SampleContext& ctx, const Json& story, qint64 user);
// Profile reads (endpoints_profile.cpp).
SampleReply getProfileSummary(SampleContext& ctx, const Json& body);
SampleReply getMyFollowers(SampleContext& ctx, const Json& body);
// The reader rank and the month's prizes (endpoints_rank.cpp): boards, prize settings with the rank
// switch, prize pictures; the switch as stored for the run.
SampleReply getReaderRank(SampleContext& ctx, const Json& body);
SampleReply readerPrizes(SampleContext& ctx, const Json& body);
SampleReply uploadPrizeImage(SampleContext& ctx, const Json& body);
bool sampleRankEnabled();
void resetRankState();
// The reader's saved lines and highlights (endpoints_lines.cpp), kept for the run.
SampleReply savedLines(SampleContext& ctx, const Json& body);
SampleReply readerHighlights(SampleContext& ctx, const Json& body);
void resetLinesState();
// The signed-in account's current record (role changes of this run included).
SampleReply getMe(SampleContext& ctx, const Json& body);
// The writer sales contest (endpoints_contest.cpp): writer_contest.php for writers,
// admin_writer_contest.php for staff, kept for the run.
SampleReply writerContest(SampleContext& ctx, const Json& body);
SampleReply adminWriterContest(SampleContext& ctx, const Json& body);
void resetContestState();
// The fields of a multipart form body as a JSON object (files as {"filename", "size", "bytes"}); nullopt
// when the body is not one.
std::optional<Json> formFields(const QByteArray& body);
// The fixed one-time code of the sample (listed in the README beside the demo accounts).
inline const QString kSampleOtpCode = QStringLiteral("246810");
// account_security.php: e-mail change and account deletion by one-time code.
SampleReply accountSecurity(SampleContext& ctx, const Json& body);
// The account that signs in with this address (this run's e-mail changes and deletions counted).
std::optional<qint64> sampleLoginId(SampleContext& ctx, const QString& email);
// Stories submitted this run (endpoints_general.cpp): a new story with its first episode (ids given
// here), one story with this run's edits, and a cover kept in memory under a path of ours.
qint64 addSampleStory(Json story, Json firstEpisode);
std::optional<Json> sampleStory(SampleContext& ctx, qint64 id);
QString keepUploadedCover(const QByteArray& bytes);
// Names of the pickable categories among these ids, in their order (endpoints_catalogue.cpp).
QStringList sampleCategoryNames(SampleContext& ctx, const QList<qint64>& ids);
// The writer studio's uploads (endpoints_studio.cpp).
SampleReply submitStory(SampleContext& ctx, const Json& body);
SampleReply writerUpdateStoryInfo(SampleContext& ctx, const Json& body);
// Forgets what the demo accounts changed (tests).
void resetGeneralState();
// How often an episode was registered as viewed in this run (tests).
qint64 episodeViewsOf(qint64 episodeId);

// The staff work report and work checklists (endpoints_work_report.cpp); checklists live for the run.
SampleReply getWorkReport(SampleContext& ctx, const Json& body);
SampleReply workChecklist(SampleContext& ctx, const Json& body);
void resetWorkReportState();
SampleReply getStaffWorkReport(SampleContext& ctx, const Json& body);

// Audiobooks (endpoints_audio.cpp).
SampleReply audiobookPublic(SampleContext& ctx, const Json& body);
SampleReply audiobookAdmin(SampleContext& ctx, const Json& body);
// A reply that is not JSON: a chapter stream.
struct RawReply {
  int status = 200;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
};
// GET /audio/c<chapter id>.<mp3|m4a>: the token from "t" in the query or a Bearer header; 402 for a
// chapter this listener may not hear; one byte range when asked.
RawReply audioStream(SampleContext& ctx, const QString& path, const QString& query,
                     const QByteArray& authorization, const QByteArray& range);
// GET audio_stream.php?ch=<chapter id>: the studio's preview of any chapter, for staff who may edit
// the audiobook and for reviewers; the token from "t" or a Bearer header.
RawReply studioStream(SampleContext& ctx, const QString& query, const QByteArray& authorization,
                      const QByteArray& range);
// Marks the stories of published audiobooks (`audio_kind`, `has_audio`) in the parsed stories file
// and adds the audio-only books' own story records. Multipart file parts also carry their bytes
// (a binary value under "bytes").
void addAudiobookStories(Json& storiesFile, const Json& audiobooksFile);
// Forgets the uploads, purchases and books of this run (tests).
void resetAudioState();
// GET verify_certificate.php?code=<code>: a small page saying whose certificate it is, for what book
// and when it was earned, or that no certificate has this code.
RawReply verifyCertificatePage(SampleContext& ctx, const QString& query);
// Audiobook sales waiting for staff review (the verification centre's audio badge).
qint64 pendingAudioSales(SampleContext& ctx);
// Every audiobook sale with this run's reviews and purchases (id, user_id, buyer, story_id,
// story_title, price, method, txid, status, created_at).
QList<Json> sampleAudioSales(SampleContext& ctx);

// The CRM reads (endpoints_crm.cpp, readers of crm_sample.h): staff roles admin, sub_admin and
// content_manager only; crm_v2.php by `action`, crm_segments.php likewise.
SampleReply crmV2(SampleContext& ctx, const Json& body);
SampleReply crmSegments(SampleContext& ctx, const Json& body);
// export_emails.php: `counts` and `list` of readers, writers and staff; admin and sub_admin only.
SampleReply exportEmails(SampleContext& ctx, const Json& body);
// cover_watermark.php: the name mark on covers (settings, list, preview, set, save_settings,
// sync_all); content managers, sub-admins and admins. What staff change lives for the run.
SampleReply coverWatermark(SampleContext& ctx, const Json& body);
void resetCoverMarkState();
// The sample pictures of the mark's styles, "/static/marks/<key>.png"; nullopt for any other path.
std::optional<QByteArray> coverMarkSample(const QString& path);
// The push console and the e-mail console's audience counts (endpoints_comms.cpp).
SampleReply notifyAdmin(SampleContext& ctx, const Json& body);
// mail_admin.php (endpoints_mail.cpp): one dispatcher by `action` for the staff roles admin,
// sub_admin and content_manager over a store kept for the run; `audience` answers from the push
// console's groups (endpoints_comms.cpp).
SampleReply mailAdmin(SampleContext& ctx, const Json& body);
// What staff changed in the push console during this run (kinds and sends).
void resetCommsState();
SampleReply mailAudience(SampleContext& ctx, const Json& body);
void resetMailState();

// The referral programme (endpoints_referrals.cpp): the writer's report and the staff actions
// (admins and sub-admins); staff changes are kept for the run.
SampleReply getMyReferrals(SampleContext& ctx, const Json& body);
SampleReply referralAdmin(SampleContext& ctx, const Json& body);
void resetReferralState();

// The period report of the CRM console (endpoints_crm_report.cpp), same roles.
SampleReply getCrmReport(SampleContext& ctx, const Json& body);
// The growth data the CRM PDF prints (endpoints_crm_report.cpp), same roles.
SampleReply getCrmGrowth(SampleContext& ctx, const Json& body);
// mail_gallery.php (endpoints_mail_gallery.cpp): an admin's link to the e-mail template gallery, open for
// 30 minutes; GET /mail_gallery_demo.html with the link's key serves the page.
SampleReply mailGallery(SampleContext& ctx, const Json& body);
RawReply mailGalleryDemo(const QString& query);
void resetMailGalleryState();

// The marketing image library (endpoints_marketing_images.cpp): covers page by page and the "used"
// badge, for admin, sub_admin and content_manager; the badges live for the run.
SampleReply getMarketingImages(SampleContext& ctx, const Json& body);
SampleReply setMarketingUsed(SampleContext& ctx, const Json& body);
void resetMarketingImagesState();
}  // namespace sample
