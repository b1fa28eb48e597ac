// A seeded, bounded fuzzer of service replies: every operation below meets generated answers
// (random statuses, HTML, empty, cut and wrongly typed JSON, deep nesting, broken transfers, resets,
// redirects). Nothing may crash, no operation may take an answer that is not a whole JSON object as a
// success, and no write reaches an endpoint twice in one call. A new service operation adds its row
// to `operations()`.
// VELLUMO_FUZZ_SEED and VELLUMO_FUZZ_COUNT override the seed and the number of operation calls
// (each meets one generated answer, on every send it makes).
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

#include "core/prefs.h"
#include "net_test_support.h"
#include "services/account_security_api.h"
#include "services/api_service.h"
#include "services/audiobook_api.h"
#include "services/book_api.h"
#include "services/book_format_api.h"
#include "services/brand_media.h"
#include "services/browse_api.h"
#include "services/cart_service.h"
#include "services/contest_api.h"
#include "services/cover_watermark_api.h"
#include "services/crm_api.h"
#include "services/crm_segments_api.h"
#include "services/crm_tracker.h"
#include "services/docx_api.h"
#include "services/download_service.h"
#include "services/email_export_api.h"
#include "services/challenge_api.h"
#include "services/feed_api.h"
#include "services/followers_api.h"
#include "services/live_api.h"
#include "services/pd_author_api.h"
#include "services/profile_api.h"
#include "services/quote_api.h"
#include "services/reader_books.h"
#include "services/reader_prize_api.h"
#include "services/mail_api.h"
#include "services/mail_gallery_api.h"
#include "services/notify_api.h"
#include "services/reader_rank_api.h"
#include "services/referral_api.h"
#include "services/admin_quote_api.h"
#include "services/reading_api.h"
#include "services/revision_notes_api.h"
#include "services/story_extra_api.h"
#include "services/story_form_api.h"
#include "services/story_info_api.h"
#include "services/story_readers_api.h"
#include "services/streak_api.h"
#include "services/streak_api.h"
#include "services/subscription_api.h"
#include "services/taxonomy_api.h"
#include "services/verify_api.h"
#include "services/work_report_api.h"
#include "services/workflow_api.h"
#include "services/writer_analytics_api.h"

namespace {

using Rng = std::mt19937;

// ---- the operations ----

// What an operation sends: only reads; writes, each of which must reach its endpoint at most once
// per call; or an upload whose chunks are sent again after a failure by design.
enum class Sends { reads, writes, retriedChunks };

// One operation under fuzz: `run` answers whether it took the service's answer as a success.
struct FuzzOp {
  // Reads are the default, so a row without a third argument is not held to the once-per-endpoint
  // check. A new row that changes something on the service must pass Sends::writes itself, or a
  // doubled write would go unnoticed.
  FuzzOp(const char* n, std::function<QCoro::Task<bool>()> r, Sends s = Sends::reads)
      : name(n), run(std::move(r)), sends(s) {}
  // Only the pointer is kept, so it must be a string that outlives the table; the rows use
  // literals. It names the operation in the failure messages.
  const char* name;
  // Makes a new task on each call. The row stays in a static table and is run many times, 36 by
  // default, while a task stands for one run only.
  std::function<QCoro::Task<bool>()> run;
  // The test acts on Sends::writes alone; reads and retriedChunks both skip the count of sends.
  // Some rows that only read, such as ReferralApi::getRules, are marked as writes so that the
  // check covers their single send too.
  Sends sends;
};

// The common wrapper: success is what ApiReply says it is. The task is taken by value, so it lives
// in this coroutine's frame until the await ends, long after the lambda that made it has returned.
QCoro::Task<bool> succeeded(QCoro::Task<ApiReply> t) { co_return (co_await std::move(t)).success(); }

// For operations that give no result to judge. The fixed false meets the mustFail check on any
// reply, so such a row tests only that the call finishes without a crash and, when marked as a
// write, that it is sent once.
QCoro::Task<bool> never(QCoro::Task<> t) {
  co_await std::move(t);
  co_return false;
}

// The path of one small file shared by the rows that upload from disk. The folder and the file are
// made on the first call and stay until the program ends, so an upload never finds its file gone
// between calls.
QString picturePath() {
  // Declared before the path, which needs it: statics in a function are set up in order, and the
  // folder is deleted with this object at exit.
  static QTemporaryDir dir;
  // The lambda runs once, on the first call, so later calls neither write the file again nor
  // change it under a running upload. It can use dir without a capture because dir is static.
  static const QString path = [] {
    const QString p = dir.filePath(QStringLiteral("p.jpg"));
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(700, 'j'));
    return p;
  }();
  return path;
}

// For operations that also write the answer into the signed-in user. A call counts as taken when
// the reply is a success or when the user's data differs afterwards, so a broken answer that
// reports failure but still leaves a new name behind is caught as well.
QCoro::Task<bool> userChangedBy(QCoro::Task<ApiReply> t) {
  // The copy is taken before the await, during which the operation finishes and may change the
  // user. No user is written as empty bytes, so a user that appears or disappears counts as a
  // change, and a guest who stays a guest does not.
  const QByteArray before = sessionUser ? json::dump(sessionUser->data) : QByteArray();
  const ApiReply r = co_await std::move(t);
  co_return r.success() || (sessionUser ? json::dump(sessionUser->data) : QByteArray()) != before;
}

// The test signs a user in for most calls, so the session is emptied first. A token found
// afterwards can then only come from this reply.
QCoro::Task<bool> loginReplyFuzz() {
  sessionToken.reset();
  sessionUser.reset();
  const ApiReply r = co_await ApiService::login(QStringLiteral("a@b.c"), QStringLiteral("pw"));
  // Both signs count: a reply that is no success but still leaves a token has signed someone in,
  // which a broken answer must not do.
  co_return r.success() || sessionToken.has_value();
}

// The gallery's reply counts only as a whole object with `success` exactly true.
QCoro::Task<bool> galleryLinkTaken() {
  // No value, a value that is not an object, and an object without a true success are told apart
  // from a real answer here; the object test comes before the reply is wrapped.
  const std::optional<Json> r = co_await MailGalleryApi::link();
  co_return r && r->is_object() && ApiReply(*r).success();
}

// Three events of a guest; the answer settled them when the queue shrank.
QCoro::Task<bool> trackerFlush() {
  // The session is emptied because the loop may have signed a user in, and the events below are
  // meant to be a guest's.
  sessionToken.reset();
  sessionUser.reset();
  CrmTracker::_resetForTests();
  CrmTracker::_loaded = true;
  // The events are put straight into the queue, so its length before the flush is known to be 3
  // without going through the tracker's own way of adding them.
  for (int i = 1; i <= 3; ++i)
    CrmTracker::_queue.append(
        std::make_shared<TrackerEvent>(Json{{"e", "cart_add"}, {"v", i}, {"ts", i}, {"tk", ""}}));
  co_await CrmTracker::flush();
  // Read before the reset below clears the queue. With 3 events still waiting the answer was not
  // taken; with 2 or fewer at least one was dropped because of it. On a reply marked mustFail that
  // would mean lost events.
  const bool dropped = CrmTracker::_queue.size() < 3;
  CrmTracker::_resetForTests();
  co_return dropped;
}

// refresh() gives no result, so the effect is measured instead: known covers are set first, and
// any difference afterwards means the answer was used.
QCoro::Task<bool> brandRefresh() {
  BrandMedia::_resetForTests();
  BrandMedia::_cacheLoaded = true;
  const QStringList marker{QStringLiteral("https://img.test/old.jpg")};
  // A list that holds something is needed here: with an empty one, an answer that wiped the covers
  // could not be told from one that was ignored.
  BrandMedia::covers.set(marker);
  co_await BrandMedia::refresh();
  // Either sign is enough: covers that are no longer the marker, including an emptied list, or
  // authors where the reset had left none. It must be read before the second reset, which clears
  // both.
  const bool changed = BrandMedia::covers.value() != marker || !BrandMedia::pdAuthors.value().isEmpty();
  BrandMedia::_resetForTests();
  co_return changed;
}

// The explicit length 4 tells QByteArray how many bytes to take from the literal, so the result is
// 304 bytes: 4 and then 300 times 'c'.
QByteArray coverBytes() { return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(300, 'c'); }

// The reset first empties the list of published ids, so ids found after the refresh came from this
// answer. The second reset keeps them from reaching later rows.
QCoro::Task<bool> audioIdsRefreshed() {
  AudiobookApi::resetForTests();
  co_await AudiobookApi::refreshIds(true);
  const bool changed = !AudiobookApi::publishedIds.value().isEmpty();
  AudiobookApi::resetForTests();
  co_return changed;
}

// The file sent is the 700-byte one from picturePath under an audio name; only the replies matter
// here. This row is marked retriedChunks, so several sends to one endpoint in a call are accepted.
QCoro::Task<bool> audioUploaded() {
  const ApiReply r = co_await AudiobookApi::upload(5, picturePath(), QStringLiteral("পর্ব ১.mp3"),
                                                   QStringLiteral("পর্ব ১"), [](double) {});
  co_return r.success();
}

// The preview cache is cleared on both sides. Without the first clearing, a preview kept from an
// earlier good reply could answer for book 7 and look like a success on a broken one; the second
// leaves nothing for later rows.
QCoro::Task<bool> previewShown() {
  BookApi::_previewCache.clear();
  const bool ok = (co_await BookApi::preview(7)).success();
  BookApi::_previewCache.clear();
  co_return ok;
}

// A layout can be taken in two ways: as the call's own result, or by being remembered in
// lastLayout. Either counts, so a broken answer that reports failure but is still kept as the last
// layout fails the test.
QCoro::Task<bool> layoutKept() {
  BrowseApi::resetForTests();
  const bool ok = (co_await BrowseApi::getLayout()).success() || BrowseApi::lastLayout.has_value();
  BrowseApi::resetForTests();
  co_return ok;
}

// getCounts returns plain rows and no success flag, so any row at all counts as an answer taken.
// An unusable reply has to come out as an empty value.
QCoro::Task<bool> countsKept() {
  BrowseApi::resetForTests();
  const Json rows = co_await BrowseApi::getCounts();
  BrowseApi::resetForTests();
  co_return !rows.empty();
}

// A fresh Feed is made for each call, so it starts without items from earlier replies. It lives in
// this coroutine's frame and therefore stays alive while load() waits.
QCoro::Task<bool> feedFilled() {
  Feed feed(QStringLiteral("new"));
  co_await feed.load();
  co_return !feed.items().isEmpty();
}

// The reset on both sides keeps the saved set the same at the start of each call; a toggle of book
// 7 left over from an earlier reply would otherwise change what the next one does.
QCoro::Task<bool> savedToggled() {
  BrowseSaved::resetForTests();
  const bool ok = (co_await BrowseSaved::_toggle(7)).success();
  BrowseSaved::resetForTests();
  co_return ok;
}

// seed() returns nothing, so the set of ids is checked: empty after the reset, and filled only if
// the reply was taken. The flag is read before the second reset empties the set again.
QCoro::Task<bool> savedSeeded() {
  BrowseSaved::resetForTests();
  co_await BrowseSaved::seed();
  const bool took = !BrowseSaved::ids.empty();
  BrowseSaved::resetForTests();
  co_return took;
}

// A cart of one book at an old price; the answer changed it when the count is above 0.
QCoro::Task<bool> cartRepriced() {
  // The cart is reset and loaded before the book is set, so the set comes last and the call starts
  // from exactly this one item whatever load() finds.
  CartService::resetForTests();
  CartService::load();
  // The old name and the price 100 give a usable answer something to change; the count that
  // refreshPrices returns is then above 0.
  CartService::items.set({Json{{"id", 7}, {"story_title", "পুরনো নাম"}, {"book_price", 100}}});
  const int changed = co_await CartService::refreshPrices();
  CartService::resetForTests();
  co_return changed > 0;
}

// Here the sign of an answer taken is an emptied cart: the sync removes books that turn out to be
// bought. For a broken reply the one book must still be there, or a reader would lose a cart to a
// bad connection.
QCoro::Task<bool> cartSynced() {
  CartService::resetForTests();
  CartService::load();
  // The cart needs its one book before the sync; an empty cart would read as dropped on every
  // reply.
  CartService::items.set({Json{{"id", 7}, {"story_title", "পুরনো নাম"}, {"book_price", 100}}});
  co_await CartService::syncWithPurchases();
  const bool dropped = CartService::items.value().isEmpty();
  CartService::resetForTests();
  co_return dropped;
}

// The test has pointed the download folder at its own isolated one, so whatever this call writes
// stays out of the user's files.
QCoro::Task<bool> downloaded() {
  DownloadService::resetForTests();
  const DownloadAnswer a = co_await DownloadService::download(7);
  // Removes what the download may have saved, so that the next call for book 7 starts without a
  // copy. The result was put into a above, so the removal cannot change the verdict.
  co_await DownloadService::remove(7);
  DownloadService::resetForTests();
  co_return a.success;
}

// The profile caches are cleared before the call so that a summary from an earlier reply cannot
// stand in for this one, and after it so that none is left behind.
QCoro::Task<bool> summaryShown() {
  ProfileApi::clearCaches();
  const bool ok = (co_await ProfileApi::summary()).success();
  ProfileApi::clearCaches();
  co_return ok;
}

// monthRank has no success flag; having a value is its success. The caches are cleared on both
// sides for the same reason as in summaryShown.
QCoro::Task<bool> rankShown() {
  ProfileApi::clearCaches();
  const bool ok = (co_await ProfileApi::monthRank()).has_value();
  ProfileApi::clearCaches();
  co_return ok;
}

// One body for two rows: true looks the story up from part 9 alone, false opens story 7 at part 9.
// The reset on both sides stops a book kept from an earlier reply from being shown on a broken
// one.
QCoro::Task<bool> bookOpened(bool byPart) {
  ReaderBooks::resetForTests();
  ReaderBookAnswer a;
  if (byPart)
    a = co_await ReaderBooks::findStory(9);
  else
    a = co_await ReaderBooks::open(7, 9);
  ReaderBooks::resetForTests();
  co_return a.ok;
}

// Only reply.success() is looked at, not settled: a refused report can be settled without being a
// success, so settled would give the wrong verdict here.
QCoro::Task<bool> progressTaken() {
  co_return (co_await ReadingApi::reportProgress(QStringLiteral("r-1"), 7, 9, 50, 120)).reply.success();
}

// The refresh flag asks for a new list, and the reset drops the old one, so a non-empty list has
// to come from this reply.
QCoro::Task<bool> categoriesListed() {
  TaxonomyApi::resetForTests();
  const QList<TaxCategory> list = co_await TaxonomyApi::categories({.refresh = true});
  TaxonomyApi::resetForTests();
  co_return !list.isEmpty();
}

// The result is a bare list, so a failure and an answer without suggestions look the same; both
// count as not taken.
QCoro::Task<bool> tagsSuggested() {
  co_return !(co_await TaxonomyApi::suggestTags(QStringLiteral("ভূ"))).isEmpty();
}

// The operation's own yes or no is the verdict: on a reply that is not a whole object it has to
// say that the contest is not visible.
QCoro::Task<bool> contestShown() { co_return co_await ContestApi::isVisible(); }

// The table of rows the test walks in turn, as i % size. The order matters for replaying a
// failure: adding, removing or moving a row changes which operation meets which reply for the same
// seed, and the default number of calls grows by 36 with each new row.
const QList<FuzzOp>& operations() {
  using A = ApiService;
  // Built once, on the first call, and kept to the end of the program, so the references the test
  // holds to the table and its rows stay valid.
  static const QList<FuzzOp> ops = {
      {"login", [] { return loginReplyFuzz(); }},
      {"getApprovedStories", [] { return succeeded(A::getApprovedStories()); }},
      {"getTopStories", [] { return succeeded(A::getTopStories()); }},
      {"getNewStoriesThisWeek", [] { return succeeded(A::getNewStoriesThisWeek()); }},
      {"getContinueReading", [] { return succeeded(A::getContinueReading()); }},
      {"getDailyQuote", [] { return succeeded(A::getDailyQuote()); }},
      {"searchStories", [] { return succeeded(A::searchStories(QStringLiteral("রাত"))); }},
      {"getStoryDetails", [] { return succeeded(A::getStoryDetails(7)); }},
      {"getComments", [] { return succeeded(A::getComments(7)); }},
      {"getWriterProfile", [] { return succeeded(A::getWriterProfile(3)); }},
      {"toggleFollow", [] { return succeeded(A::toggleFollow(3)); }, Sends::writes},
      {"toggleSaveStory", [] { return succeeded(A::toggleSaveStory(7)); }, Sends::writes},
      {"toggleWishlistStory", [] { return succeeded(A::toggleWishlistStory(7)); }, Sends::writes},
      {"getMyLists", [] { return succeeded(A::getMyLists()); }},
      {"getMyPurchasedBooks", [] { return succeeded(A::getMyPurchasedBooks()); }},
      {"submitBookPurchase", [] { return succeeded(A::submitBookPurchase(7, QStringLiteral("bkash"), {})); },
       Sends::writes},
      {"registerEpisodeView", [] { return never(A::registerEpisodeView(9)); }},
      {"getReadingStats", [] { return succeeded(A::getReadingStats(QDate(2025, 3, 1))); }},
      {"getMyQuotes", [] { return succeeded(A::getMyQuotes()); }},
      {"submitDailyQuote", [] { return succeeded(A::submitDailyQuote(7, QStringLiteral("লাইন"), {})); },
       Sends::writes},
      {"editDailyQuote", [] { return succeeded(A::editDailyQuote(2, QStringLiteral("লাইন"), {})); },
       Sends::writes},
      {"getMyStories", [] { return succeeded(A::getMyStories()); }},
      {"getWriterStats", [] { return succeeded(A::getWriterStats()); }},
      {"getWriterSales", [] { return succeeded(A::getWriterSales()); }},
      {"editSubmission", [] { return succeeded(A::editSubmission(7, {}, QStringLiteral("পর্ব"))); },
       Sends::writes},
      {"writerEditEpisode", [] { return succeeded(A::writerEditEpisode(9, {}, QStringLiteral("লেখা"))); },
       Sends::writes},
      {"editEpisodeContent", [] { return succeeded(A::editEpisodeContent(9, {}, QStringLiteral("লেখা"))); },
       Sends::writes},
      {"reviewAction", [] { return succeeded(A::reviewAction(QStringLiteral("reject"), 9, {}, {})); },
       Sends::writes},
      {"reviewPurchase", [] { return succeeded(A::reviewPurchase(4, QStringLiteral("verify"))); },
       Sends::writes},
      {"getAllPurchases", [] { return succeeded(A::getAllPurchases(QStringLiteral("books"))); }},
      {"getUsers", [] { return succeeded(A::getUsers()); }},
      {"updateUserRole", [] { return succeeded(A::updateUserRole(4, QStringLiteral("writer"))); },
       Sends::writes},
      {"toggleVerified", [] { return succeeded(A::toggleVerified(4, true)); }, Sends::writes},
      {"updateProfileName", [] { return userChangedBy(A::updateProfileName(QStringLiteral("নাম"))); },
       Sends::writes},
      {"uploadProfilePicture", [] { return userChangedBy(A::uploadProfilePicture(picturePath())); },
       Sends::writes},
      {"BrowseApi::getBrowseBooks",
       [] { return succeeded(BrowseApi::getBrowseBooks(QStringLiteral("top_rated"))); }},
      {"StoryExtraApi::getAuthors",
       [] {
         return succeeded(StoryExtraApi::getAuthors(8, {0, true}));
       }},
      {"StoryFormApi::submitStory",
       [] {
         // Only some fields are filled and the rest keep their defaults. A cover of three bytes is
         // enough to have a picture in the submission.
         StorySubmission s;
         s.storyTitle = QStringLiteral("গল্প");
         s.exclusive = true;
         s.categoryIds = {3};
         s.coverBytes = QByteArray("img");
         return succeeded(StoryFormApi::submitStory(s));
       },
       Sends::writes},
      {"DocxApi::extract",
       [] { return succeeded(DocxApi::extract(QByteArray("PK\x03\x04doc"), QStringLiteral("গল্প.docx"))); },
       Sends::writes},
      {"CoverWatermarkApi::list",
       [] {
         return succeeded(CoverWatermarkApi::list(QStringLiteral("exclusive"), 20, QStringLiteral("নদী")));
       }},
      {"CoverWatermarkApi::settings", [] { return succeeded(CoverWatermarkApi::settings()); }},
      {"CoverWatermarkApi::preview",
       [] {
         return succeeded(
             CoverWatermarkApi::preview(QStringLiteral("top_left"), 40, 7, QStringLiteral("wm2")));
       }},
      {"CoverWatermarkApi::set",
       [] { return succeeded(CoverWatermarkApi::set(7, QStringLiteral("off"), {}, {})); }, Sends::writes},
      {"CoverWatermarkApi::saveSettings",
       [] {
         return succeeded(
             CoverWatermarkApi::saveSettings(QStringLiteral("bottom_left"), 50, QStringLiteral("wm1")));
       },
       Sends::writes},
      {"CoverWatermarkApi::syncAll", [] { return succeeded(CoverWatermarkApi::syncAll()); }, Sends::writes},
      {"PdAuthorApi::list", [] { return succeeded(PdAuthorApi::list(QStringLiteral("রবি"), 20)); }},
      {"PdAuthorApi::get", [] { return succeeded(PdAuthorApi::get(17)); }},
      {"PdAuthorApi::remove", [] { return succeeded(PdAuthorApi::remove(17)); }},
      {"PdAuthorApi::save",
       [] {
         return succeeded(PdAuthorApi::save(0, QStringLiteral("নাম"), {}, {}, true, QByteArray("img"),
                                            QStringLiteral("a.jpg")));
       },
       Sends::writes},
      {"StoryInfoApi::update",
       [] {
         return succeeded(StoryInfoApi::update({{QStringLiteral("exclusive"), QStringLiteral("1")}}, 7));
       },
       Sends::writes},
      {"LiveApi::readers", [] { return succeeded(LiveApi::readers()); }},
      {"LiveApi::typingList", [] { return succeeded(LiveApi::typingList()); }},
      {"FeedApi::get",
       [] { return succeeded(FeedApi::get(QStringLiteral("নদী"), 30, QStringLiteral("all"))); }},
      {"FeedApi::like", [] { return succeeded(FeedApi::like(7003, true)); }, Sends::writes},
      {"ChallengeApi::get", [] { return succeeded(ChallengeApi::get()); }},
      {"StreakApi::get", [] { return succeeded(StreakApi::get()); }},
      {"LiveApi::typingPing",
       [] {
         // The stamp of the last ping is cleared before each call. Left in place, it could hold
         // the next ping back, and the row would then pass without having sent anything.
         LiveApi::_lastPing = 0;
         return never(LiveApi::typingPing(7));
       },
       Sends::writes},
      {"CrmTracker::flush", [] { return trackerFlush(); }, Sends::writes},
      {"CrmApi::getReport",
       [] {
         return succeeded(
             CrmApi::getReport(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"), true));
       }},
      {"CrmApi::getGrowth",
       [] {
         return succeeded(CrmApi::getGrowth(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07")));
       }},
      {"CrmApi::v2",
       [] {
         return succeeded(CrmApi::v2(QStringLiteral("stories"), Json{{"sort", "readers"}},
                                     QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07")));
       }},
      {"CrmSegmentsApi::counts",
       [] { return succeeded(CrmSegmentsApi::counts(30, QStringLiteral("2025-03"))); }},
      {"CrmSegmentsApi::list",
       [] { return succeeded(CrmSegmentsApi::list(QStringLiteral("loyal"), 30, QString())); }},
      {"CrmSegmentsApi::cohorts", [] { return succeeded(CrmSegmentsApi::cohorts(365)); }},
      {"BrandMedia::refresh", [] { return brandRefresh(); }},
      {"WorkReportApi::getReport",
       [] { return succeeded(WorkReportApi::getReport(QStringLiteral("week"), QString())); }},
      {"WorkReportApi::getChecklist",
       [] {
         return succeeded(WorkReportApi::getChecklist(QStringLiteral("month"), QStringLiteral("2025-03"), 8));
       }},
      {"WorkReportApi::saveChecklist",
       [] {
         // An empty checklist is enough, since the fake answers do not depend on the body.
         return succeeded(WorkReportApi::saveChecklist(emptyChecklist(), QStringLiteral("2025-03-03"),
                                                       QStringLiteral("week")));
       },
       Sends::writes},
      {"AccountSecurityApi::sendDeleteOtp", [] { return succeeded(AccountSecurityApi::sendDeleteOtp()); },
       Sends::writes},
      {"AccountSecurityApi::confirmDelete",
       [] { return succeeded(AccountSecurityApi::confirmDelete(QStringLiteral("123456"))); }, Sends::writes},
      {"AccountSecurityApi::sendEmailOtp",
       [] { return succeeded(AccountSecurityApi::sendEmailOtp(QStringLiteral("notun@b.c"))); },
       Sends::writes},
      {"AccountSecurityApi::confirmEmail",
       [] { return userChangedBy(AccountSecurityApi::confirmEmail(QStringLiteral("123456"))); },
       Sends::writes},
      {"AudiobookApi::get", [] { return succeeded(AudiobookApi::get(7)); }},
      {"AudiobookApi::refreshIds", [] { return audioIdsRefreshed(); }},
      {"AudiobookApi::buy",
       [] { return succeeded(AudiobookApi::buy(7, QStringLiteral("bkash"), QStringLiteral("TX9A"))); },
       Sends::writes},
      {"AudiobookApi::admin", [] { return succeeded(AudiobookApi::admin(QStringLiteral("list"))); }},
      {"AudiobookApi::upload", [] { return audioUploaded(); }, Sends::retriedChunks},
      {"AudiobookApi::createStandalone",
       [] {
         // The cover is the 304-byte one from coverBytes, and the title and author travel beside
         // it in the same call, so this row covers a file and fields sent together.
         return succeeded(AudiobookApi::createStandalone(
             coverBytes(), QStringLiteral("c.jpg"), Json{{"title", "নদীর গান"}, {"author_name", "মেঘলা"}}));
       },
       Sends::writes},
      {"AudiobookApi::updateCover",
       [] { return succeeded(AudiobookApi::updateCover(5, coverBytes(), QStringLiteral("c.jpg"))); },
       Sends::writes},
      {"BookApi::preview", [] { return previewShown(); }},
      {"BookApi::cartCheckout",
       [] {
         return succeeded(
             BookApi::cartCheckout(300, QStringLiteral("nagad"), {7, 8}, QStringLiteral("TX9B")));
       },
       Sends::writes},
      {"BookApi::reviewOrder", [] { return succeeded(BookApi::reviewOrder(QStringLiteral("verify"), 4)); },
       Sends::writes},
      {"BookApi::download", [] { return succeeded(BookApi::download(7)); }},
      {"BookFormatApi::list", [] { return succeeded(BookFormatApi::list(QStringLiteral("নদী"), true)); }},
      {"BookFormatApi::get", [] { return succeeded(BookFormatApi::get(7, 9)); }},
      {"BookFormatApi::save",
       [] {
         return succeeded(BookFormatApi::save(7, Json{{"v", 1}}));
       },
       Sends::writes},
      {"BookFormatApi::uploadCover",
       [] { return succeeded(BookFormatApi::uploadCover(7, coverBytes(), QStringLiteral("c.jpg"))); },
       Sends::writes},
      {"BrowseApi::getLayout", [] { return layoutKept(); }},
      {"BrowseApi::getCounts", [] { return countsKept(); }},
      {"BrowseApi::getStories", [] { return succeeded(BrowseApi::getStories(QStringLiteral("রহস্য"), 0)); }},
      {"BrowseApi::setExclusive", [] { return succeeded(BrowseApi::setExclusive(7, true)); }, Sends::writes},
      {"Feed::load", [] { return feedFilled(); }},
      {"BrowseSaved::seed", [] { return savedSeeded(); }},
      {"BrowseSaved::toggle", [] { return savedToggled(); }, Sends::writes},
      {"CartService::refreshPrices", [] { return cartRepriced(); }},
      {"CartService::syncWithPurchases", [] { return cartSynced(); }},
      {"ContestApi::isVisible", [] { return contestShown(); }},
      {"ContestApi::overview", [] { return succeeded(ContestApi::overview()); }},
      {"ContestApi::candidates", [] { return succeeded(ContestApi::candidates(4)); }},
      {"ContestApi::setStories",
       [] {
         return succeeded(ContestApi::setStories(4, {102, 152}));
       },
       Sends::writes},
      {"ContestApi::join", [] { return succeeded(ContestApi::join(4)); }, Sends::writes},
      {"ContestApi::leave", [] { return succeeded(ContestApi::leave(4)); }, Sends::writes},
      {"ContestApi::adminSettings", [] { return succeeded(ContestApi::adminSettings()); }},
      {"ContestApi::setEnabled", [] { return succeeded(ContestApi::setEnabled(true)); }, Sends::writes},
      {"ContestApi::setRules", [] { return succeeded(ContestApi::setRules(QStringLiteral("নিয়ম"))); },
       Sends::writes},
      {"ContestApi::list", [] { return succeeded(ContestApi::list()); }},
      {"ContestApi::detail", [] { return succeeded(ContestApi::detail(4)); }},
      {"ContestApi::save",
       [] { return succeeded(ContestApi::save({.id = 4, .title = QStringLiteral("t")})); }, Sends::writes},
      {"ContestApi::delete", [] { return succeeded(ContestApi::delete_(4)); }, Sends::writes},
      {"ContestApi::removeEntry", [] { return succeeded(ContestApi::removeEntry(4, 42)); }, Sends::writes},
      {"DownloadService::download", [] { return downloaded(); }},
      {"FollowersApi::myFollowers", [] { return succeeded(FollowersApi::myFollowers()); }},
      {"LiveApi::typingStop", [] { return never(LiveApi::typingStop()); }, Sends::writes},
      {"ProfileApi::summary", [] { return summaryShown(); }},
      {"ProfileApi::monthRank", [] { return rankShown(); }},
      {"QuoteApi::reactToQuote", [] { return succeeded(QuoteApi::reactToQuote(3, QStringLiteral("love"))); },
       Sends::writes},
      {"QuoteApi::listSavedLines", [] { return succeeded(QuoteApi::listSavedLines(0, QString())); },
       Sends::writes},
      {"QuoteApi::listHighlights",
       [] { return succeeded(QuoteApi::listHighlights(1, QStringLiteral("নদী"))); }, Sends::writes},
      {"QuoteApi::deleteSavedLine", [] { return succeeded(QuoteApi::deleteSavedLine(17)); }, Sends::writes},
      {"QuoteApi::deleteHighlight", [] { return succeeded(QuoteApi::deleteHighlight(17)); }, Sends::writes},
      {"QuoteApi::saveLine", [] { return succeeded(QuoteApi::saveLine(1004, QStringLiteral("লাইন"))); },
       Sends::writes},
      {"QuoteApi::getHighlights", [] { return succeeded(QuoteApi::getHighlights(1004)); }, Sends::writes},
      {"QuoteApi::applyHighlight",
       [] {
         return succeeded(QuoteApi::applyHighlight(1004, QStringLiteral("লাইন"), QStringLiteral("blue")));
       },
       Sends::writes},
      {"QuoteApi::clearHighlight",
       [] { return succeeded(QuoteApi::clearHighlight(1004, QStringLiteral("লাইন"))); }, Sends::writes},
      {"QuoteApi::submitQuote",
       [] {
         return succeeded(QuoteApi::submitQuote(QStringLiteral("মিতুল"), QStringLiteral("custom"), 113,
                                                QStringLiteral("লাইন")));
       },
       Sends::writes},
      {"ReaderBooks::findStory", [] { return bookOpened(true); }},
      {"ReaderBooks::open", [] { return bookOpened(false); }},
      {"ReaderRankApi::getRank", [] { return succeeded(ReaderRankApi::getRank(QStringLiteral("month"))); }},
      {"ReaderPrizeApi::get", [] { return succeeded(ReaderPrizeApi::get()); }},
      {"ReaderPrizeApi::save",
       [] {
         // Json::array makes sure the single prize goes out as a list of one object; the inner
         // braces, being pairs that begin with a text, make the object.
         return succeeded(ReaderPrizeApi::save(true, QStringLiteral("পুরস্কার"), QString(),
                                               Json::array({Json{{"rank_no", 1}, {"title", "বই"}}}), 3));
       },
       Sends::writes},
      {"ReaderPrizeApi::setRank", [] { return succeeded(ReaderPrizeApi::setRank(false)); }, Sends::writes},
      {"ReaderPrizeApi::uploadImage",
       [] { return succeeded(ReaderPrizeApi::uploadImage(coverBytes(), QStringLiteral("prize.jpg"))); },
       Sends::writes},
      {"ReferralApi::myReferrals",
       [] {
         // Both the period and a date are given, so the fuzzed request is the fuller of the two
         // forms; with an empty date that key would be left out.
         return succeeded(ReferralApi::myReferrals(QStringLiteral("week"), QStringLiteral("2024-03-05")));
       }},
      // The staff script is not a "get_" script: its reads go out once, as writes do.
      {"ReferralApi::referrers", [] { return succeeded(ReferralApi::referrers(QStringLiteral("রহিম"))); },
       Sends::writes},
      {"ReferralApi::getWriter", [] { return succeeded(ReferralApi::getWriter(12)); }, Sends::writes},
      {"ReferralApi::getRules", [] { return succeeded(ReferralApi::getRules()); }, Sends::writes},
      {"ReferralApi::setRules", [] { return succeeded(ReferralApi::setRules(QStringLiteral("নিয়ম"))); },
       Sends::writes},
      {"ReferralApi::setDefault", [] { return succeeded(ReferralApi::setDefault(QStringLiteral("50"))); },
       Sends::writes},
      {"ReferralApi::searchWriters",
       [] { return succeeded(ReferralApi::searchWriters(QStringLiteral("রহ"))); }, Sends::writes},
      {"ReferralApi::update",
       [] {
         return succeeded(ReferralApi::update({.id = 31,
                                               .referredName = QStringLiteral("করিম"),
                                               .peopleCount = 1,
                                               .amount = QStringLiteral("50"),
                                               .date = QStringLiteral("2024-05-07"),
                                               .note = QString()}));
       },
       Sends::writes},
      {"ReferralApi::add",
       [] {
         // The names are a list here, whereas the update row above passes a single string.
         return succeeded(ReferralApi::add({.referrerId = 12,
                                            .names = {QStringLiteral("করিম")},
                                            .peopleCount = 1,
                                            .amount = QStringLiteral("50"),
                                            .date = QStringLiteral("2024-05-07"),
                                            .note = QString()}));
       },
       Sends::writes},
      {"ReferralApi::deleteEntry", [] { return succeeded(ReferralApi::deleteEntry(31)); }, Sends::writes},
      {"AdminQuoteApi::overview", [] { return succeeded(AdminQuoteApi::overview()); }, Sends::writes},
      {"AdminQuoteApi::setPause", [] { return succeeded(AdminQuoteApi::setPause(true)); }, Sends::writes},
      {"AdminQuoteApi::users", [] { return succeeded(AdminQuoteApi::users(0, QStringLiteral("রহ"))); },
       Sends::writes},
      {"AdminQuoteApi::list",
       [] { return succeeded(AdminQuoteApi::list(QStringLiteral("all"), 0, QString(), 0)); }, Sends::writes},
      {"AdminQuoteApi::deleteQuote", [] { return succeeded(AdminQuoteApi::deleteQuote(31)); }, Sends::writes},
      {"MailApi::audience", [] { return succeeded(MailApi::audience(QStringLiteral("seg:new"))); }},
      {"MailApi::audienceOverview", [] { return succeeded(MailApi::audienceOverview()); }},
      {"MailApi::dashboard", [] { return succeeded(MailApi::dashboard(30)); }},
      {"MailApi::flows", [] { return succeeded(MailApi::flows()); }},
      {"MailApi::settings", [] { return succeeded(MailApi::settings()); }},
      {"MailApi::campaigns", [] { return succeeded(MailApi::campaigns()); }},
      {"MailApi::flowGet", [] { return succeeded(MailApi::flowGet(QStringLiteral("welcome"))); }},
      {"MailApi::flowPeople", [] { return succeeded(MailApi::flowPeople(QStringLiteral("welcome"))); }},
      {"MailApi::optouts", [] { return succeeded(MailApi::optouts()); }},
      {"MailApi::log",
       [] { return succeeded(MailApi::log({.status = QStringLiteral("sent"), .opened = true})); }},
      {"MailApi::referral", [] { return succeeded(MailApi::referral(30)); }},
      {"MailApi::autoSave", [] { return succeeded(MailApi::autoSave(QStringLiteral("j_welcome"), true)); },
       Sends::writes},
      {"MailApi::campaignCancel", [] { return succeeded(MailApi::campaignCancel(3)); }, Sends::writes},
      {"MailApi::campaignDelete", [] { return succeeded(MailApi::campaignDelete(3)); }, Sends::writes},
      {"MailApi::flowSave",
       [] {
         // std::nullopt leaves the optional argument out, so this save carries a change of the
         // settings alone.
         return succeeded(MailApi::flowSave(QStringLiteral("welcome"), std::nullopt, Json{{"wait", 2}}));
       },
       Sends::writes},
      {"MailApi::campaignTest",
       [] {
         return succeeded(MailApi::campaignTest(Json{{"subject", "s"}}, QStringLiteral("a@b.test")));
       },
       Sends::writes},
      {"MailApi::campaignPreview",
       [] {
         // Not marked as a write, unlike the test mail above: the preview may be sent more than
         // once in a call without failing the test.
         return succeeded(MailApi::campaignPreview(Json{{"subject", "s"}}));
       }},
      {"MailApi::campaignSave",
       [] { return succeeded(MailApi::campaignSave({.name = QStringLiteral("ঈদ"), .send = true})); },
       Sends::writes},
      {"MailApi::flowReset", [] { return succeeded(MailApi::flowReset(QStringLiteral("welcome"))); },
       Sends::writes},
      {"MailApi::flowTest",
       [] {
         // The step is given as the text "2" and not as a number. The two empty objects and empty
         // strings keep the rest of the call at its smallest form.
         return succeeded(MailApi::flowTest(QStringLiteral("welcome"), "2", Json::object(), Json::object(),
                                            QString(), QString(), QStringLiteral("A")));
       },
       Sends::writes},
      {"MailApi::flowPreview",
       [] {
         // Takes the same flow and step as flowTest but stays among the reads, so a repeated send
         // is accepted here and not there.
         return succeeded(MailApi::flowPreview(QStringLiteral("welcome"), "2", Json::object(), Json::object(),
                                               QString(), QStringLiteral("B")));
       }},
      {"MailApi::autoTest",
       [] { return succeeded(MailApi::autoTest(QStringLiteral("j_welcome"), Json::object(), QString())); },
       Sends::writes},
      {"MailApi::autoPreview",
       [] { return succeeded(MailApi::autoPreview(QStringLiteral("j_welcome"), Json::object())); }},
      {"MailGalleryApi::link", [] { return galleryLinkTaken(); }},
      {"EmailExportApi::counts", [] { return succeeded(EmailExportApi::counts()); }},
      {"EmailExportApi::list",
       [] { return succeeded(EmailExportApi::list(QStringLiteral("staff"), QStringLiteral("editor"))); }},
      {"NotifyApi::dashboard", [] { return succeeded(NotifyApi::dashboard(7)); }},
      {"NotifyApi::kinds", [] { return succeeded(NotifyApi::kinds()); }},
      {"NotifyApi::audience", [] { return succeeded(NotifyApi::audience()); }},
      {"NotifyApi::history", [] { return succeeded(NotifyApi::history()); }},
      {"NotifyApi::log", [] { return succeeded(NotifyApi::log(QStringLiteral("streak"), 3)); }},
      {"NotifyApi::kindSave",
       [] {
         return succeeded(NotifyApi::kindSave(QStringLiteral("streak"), true, Json{{"send_hour", 20}}));
       },
       Sends::writes},
      {"NotifyApi::send",
       [] {
         return succeeded(NotifyApi::send(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("all")));
       },
       Sends::writes},
      {"NotifyApi::kindTest",
       [] { return succeeded(NotifyApi::kindTest(QStringLiteral("streak"), Json::object())); },
       Sends::writes},
      {"NotifyApi::kindPreview",
       [] { return succeeded(NotifyApi::kindPreview(QStringLiteral("streak"), Json::object())); }},
      {"NotifyApi::kindReset", [] { return succeeded(NotifyApi::kindReset(QStringLiteral("streak"))); },
       Sends::writes},
      {"ReadingApi::getMyCertificates", [] { return succeeded(ReadingApi::getMyCertificates()); }},
      {"ReadingApi::reportProgress", [] { return progressTaken(); }, Sends::writes},
      {"StoryFormApi::addCommentWithRating",
       [] { return succeeded(StoryFormApi::addCommentWithRating(QStringLiteral("ভালো লাগল"), {}, 5, 7)); },
       Sends::writes},
      {"SubscriptionApi::getPricingStories",
       [] { return succeeded(SubscriptionApi::getPricingStories({}, QStringLiteral("all"))); }},
      {"SubscriptionApi::getWriterPayments",
       [] { return succeeded(SubscriptionApi::getWriterPayments(2025, 3)); }},
      {"SubscriptionApi::saveWriterPayment",
       [] {
         return succeeded(SubscriptionApi::saveWriterPayment(4, 2025, 3, true, QStringLiteral("01711000000"),
                                                             QStringLiteral("মার্চ"), 500));
       },
       Sends::writes},
      {"SubscriptionApi::getSalesDashboard",
       [] { return succeeded(SubscriptionApi::getSalesDashboard(QStringLiteral("month"), 2025, 3)); }},
      {"TaxonomyApi::categories", [] { return categoriesListed(); }},
      {"TaxonomyApi::storyGet", [] { return succeeded(TaxonomyApi::storyGet(7)); }},
      {"TaxonomyApi::storySave",
       [] {
         // Categories and tags go in one call, so the once-per-endpoint check would notice if the
         // save were sent a second time.
         return succeeded(TaxonomyApi::storySave(7, {2, 1}, {QStringLiteral("ভূত")}));
       },
       Sends::writes},
      {"TaxonomyApi::suggestTags", [] { return tagsSuggested(); }},
      {"TaxonomyApi::adminSave",
       [] {
         return succeeded(TaxonomyApi::adminSave(Json{{"name", "রহস্য"}}));
       },
       Sends::writes},
      {"TaxonomyApi::adminDelete", [] { return succeeded(TaxonomyApi::adminDelete(3)); }, Sends::writes},
      {"TaxonomyApi::adminOrder",
       [] {
         // The ids are deliberately out of numeric order, as a real reordering would be.
         return succeeded(TaxonomyApi::adminOrder({3, 1, 2}));
       },
       Sends::writes},
      {"WorkflowApi::getStoryCardDetails", [] { return succeeded(WorkflowApi::getStoryCardDetails(7)); }},
      {"WorkflowApi::setStoryPricing",
       [] { return succeeded(WorkflowApi::setStoryPricing(50, QStringLiteral("paid"), 7)); }, Sends::writes},
      {"WorkflowApi::editorDone", [] { return succeeded(WorkflowApi::editorDone(9)); }, Sends::writes},
      {"WorkflowApi::refreshProfile", [] { return userChangedBy(WorkflowApi::refreshProfile()); }},
      {"WriterAnalyticsApi::deleteComment",
       [] { return succeeded(WriterAnalyticsApi::deleteComment(5, QStringLiteral("spam"))); }, Sends::writes},
      {"WriterAnalyticsApi::reply",
       [] { return succeeded(WriterAnalyticsApi::reply(5, 12, QStringLiteral("ধন্যবাদ"))); }, Sends::writes},
      // The analytics script is not a "get_" script: its reads go out once, as writes do.
      {"WriterAnalyticsApi::overview", [] { return succeeded(WriterAnalyticsApi::overview()); },
       Sends::writes},
      {"WriterAnalyticsApi::insights", [] { return succeeded(WriterAnalyticsApi::insights()); },
       Sends::writes},
      {"WriterAnalyticsApi::commentBooks", [] { return succeeded(WriterAnalyticsApi::commentBooks()); },
       Sends::writes},
      {"WriterAnalyticsApi::storyComments",
       [] { return succeeded(WriterAnalyticsApi::storyComments(20, true, 12)); }, Sends::writes},
      {"StoryReadersApi::searchStories",
       [] { return succeeded(StoryReadersApi::searchStories(QStringLiteral("নদী"))); }},
      {"StoryReadersApi::storyReport", [] { return succeeded(StoryReadersApi::storyReport(12)); }},
      {"VerifyApi::writers",
       [] { return succeeded(VerifyApi::writers(QStringLiteral("verified"), QString())); }, Sends::writes},
      {"VerifyApi::setVerified", [] { return succeeded(VerifyApi::setVerified(41, true)); }, Sends::writes},
      {"WorkflowApi::getReviewList",
       [] { return succeeded(WorkflowApi::getReviewList(0, QStringLiteral("reviewer"))); }},
      {"WorkflowApi::getReviewDeskStats", [] { return succeeded(WorkflowApi::getReviewDeskStats()); }},
      {"WorkflowApi::getReviewEpisode", [] { return succeeded(WorkflowApi::getReviewEpisode(1009)); }},
      {"WorkflowApi::storyLock",
       [] {
         return succeeded(WorkflowApi::storyLock(QStringLiteral("acquire"), QStringLiteral("review"), 106));
       },
       Sends::writes},
      {"WorkflowApi::revisionTimer",
       [] {
         return succeeded(WorkflowApi::revisionTimer(QStringLiteral("extend"), 9, QStringLiteral("নোট"), 3));
       },
       Sends::writes},
      {"WorkflowApi::getEditorTasks", [] { return succeeded(WorkflowApi::getEditorTasks()); }},
      {"WorkflowApi::sendToEditor",
       [] { return succeeded(WorkflowApi::sendToEditor(9, QStringLiteral("বানান"))); }, Sends::writes},
      {"WorkflowApi::sendToContentManager",
       [] {
         return succeeded(WorkflowApi::sendToContentManager(9, {7.5, 8, 6, 9, 7, 2000, true, {}}));
       },
       Sends::writes},
      {"WorkflowApi::approveWithPricing",
       [] { return succeeded(WorkflowApi::approveWithPricing(9, 80, {}, QStringLiteral("একক বিক্রি"))); },
       Sends::writes},
      {"WorkflowApi::getStaffWorkReport",
       [] {
         return succeeded(
             WorkflowApi::getStaffWorkReport(QStringLiteral("reviewer"), {}, QStringLiteral("day"), {}));
       }},
      {"WorkflowApi::getWriterDashboard", [] { return succeeded(WorkflowApi::getWriterDashboard()); }},
      {"WorkflowApi::getMarketingImages",
       [] {
         return succeeded(
             WorkflowApi::getMarketingImages(0, {}, QStringLiteral("all"), QStringLiteral("all")));
       }},
      {"WorkflowApi::setMarketingUsed",
       [] {
         // Two stories are marked in one call. It must still be one request: a send per story to
         // the same endpoint would count 2 and fail.
         return succeeded(WorkflowApi::setMarketingUsed({7, 8}, true));
       },
       Sends::writes},
      {"WorkflowApi::listSocialSummaries",
       [] { return succeeded(WorkflowApi::listSocialSummaries(QStringLiteral("all"), 0, {})); }},
      {"WorkflowApi::listSocialWrite",
       [] { return succeeded(WorkflowApi::listSocialWrite(QStringLiteral("todo"), 0, {})); }},
      {"WorkflowApi::getSocialSummary", [] { return succeeded(WorkflowApi::getSocialSummary(7)); }},
      {"WorkflowApi::saveSocialSummary",
       [] { return succeeded(WorkflowApi::saveSocialSummary(7, QStringLiteral("সারাংশ"))); }, Sends::writes},
      {"WorkflowApi::markSocialPosted", [] { return succeeded(WorkflowApi::markSocialPosted(true, 7)); },
       Sends::writes},
      {"RevisionNotesApi::reply", [] { return succeeded(RevisionNotesApi::reply(9, QStringLiteral("ঠিক"))); },
       Sends::writes},
  };
  return ops;
}

// ---- the replies ----

int pick(Rng& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

// Picks one entry, each place in the list being equally likely, so writing a value several times
// raises its share. The list must not be empty, as pick needs n of at least 1. The result is a
// reference into the list: use or copy it while the list is still alive.
template <typename T>
const T& oneOf(Rng& rng, const QList<T>& list) {
  return list[pick(rng, int(list.size()))];
}

Json randomValue(Rng& rng, int depth);

// One of twelve plain values, chosen to upset code that trusts a field's type: null, a boolean,
// numbers at and beyond the edges of 64 bits, and texts that look like numbers, links or markup.
Json randomScalar(Rng& rng) {
  switch (pick(rng, 12)) {
    case 0:
      return nullptr;
    case 1:
      return pick(rng, 2) == 0;
    case 2:
      // Gives -500 to 499, so an id or a count may come out as zero or negative.
      return pick(rng, 1000) - 500;
    case 3:
      // Too large for a qint64: a reader that simply casts it would see a negative number.
      return std::numeric_limits<quint64>::max();
    case 4:
      // The smallest qint64 has no positive counterpart, so code that negates it or takes its
      // absolute value overflows.
      return std::numeric_limits<qint64>::min();
    case 5:
      // Far outside what any 64-bit integer can hold, in either sign; converting such a double to
      // an integer without a range check is undefined behaviour.
      return 2.5e300 * (pick(rng, 2) ? 1 : -1);
    case 6:
      return "";
    case 7:
      // Only 40 different links exist, so the same picture address turns up again and again, as it
      // may in a real list.
      return "https://img.test/" + std::to_string(pick(rng, 40)) + ".jpg";
    case 8:
      return "রাতের গল্প";
    case 9:
      // A number written as text, "0" to "99", for code that accepts ids and counts in either
      // form.
      return std::to_string(pick(rng, 100));
    case 10:
      // Text that is a valid decimal but no whole number, so a parser for integers must cope with
      // the rest after the 12.
      return "12.5";
    default:
      return "<b>x</b>";
  }
}

// Builds a value of any shape. Kinds 0 to 3 are plain values, 4 is a list and 5 an object, so
// about two in three are plain. Callers that pass a depth above 0 get a flatter value, because
// less of the limit is left.
Json randomValue(Rng& rng, int depth) {
  // The depth limit ends the recursion: beyond 3 only plain values come out. Starting at depth 1,
  // lists and objects can stand at depths 1, 2 and 3, and whatever lies at depth 4 is plain.
  const int kind = depth > 3 ? 0 : pick(rng, 6);
  if (kind == 4) {
    Json a = Json::array();
    // The length is drawn once, in the loop's start, and gives 0 to 4 entries; an empty list is a
    // wanted case.
    for (int i = pick(rng, 5); i > 0; --i) a.push_back(randomValue(rng, depth + 1));
    return a;
  }
  if (kind == 5) {
    static const QList<const char*> keys = {
        "id", "name", "cover_thumb_url", "cover_url", "profile_picture_url", "story_id", "title", "x"};
    Json o = Json::object();
    // A key may be drawn twice, and the later value then replaces the earlier one, so the object
    // can end up with fewer keys than the 0 to 4 drawn.
    for (int i = pick(rng, 5); i > 0; --i) o[oneOf(rng, keys)] = randomValue(rng, depth + 1);
    return o;
  }
  return randomScalar(rng);
}

// A list of objects shaped like what the pages read, with values of any type now and then.
Json randomItems(Rng& rng, const char* urlKey) {
  Json list = Json::array();
  // Gives 0 to 8 entries. Counting down also supplies the ids: a draw of 3 gives the ids 3, 2 and
  // 1, which differ unless a random value takes the place of one.
  for (int i = pick(rng, 9); i > 0; --i) {
    Json o = Json::object();
    // Three times in four a proper number, otherwise any plain value, so an id may be null, text
    // or negative while its neighbours are fine.
    o["id"] = pick(rng, 4) ? Json(i) : randomScalar(rng);
    o["name"] = pick(rng, 4) ? Json("লেখক") : randomValue(rng, 2);
    // The address sits under the key the caller names, so one function serves both stories and
    // authors. Two in three are proper links, the others anything from null to a small object.
    o[urlKey] = pick(rng, 3) ? Json("https://img.test/" + std::to_string(pick(rng, 50)) + ".jpg")
                             : randomValue(rng, 2);
    // One entry in eight is replaced by a plain value, so a reader that takes each entry for an
    // object meets a number, a text or null in the middle of a good list.
    list.push_back(pick(rng, 8) ? std::move(o) : randomScalar(rng));
  }
  return list;
}

// Always a whole object with success and message, plus 0 to 7 further draws from the keys. Its
// fields may be wrong in type but its JSON is valid, which is why the replies built from it
// unharmed are not marked mustFail.
Json randomObject(Rng& rng) {
  Json o = Json::object();
  // Three of the seven are a real true. The number 1, the text "true" and null are there as
  // look-alikes that a loose test for success would treat differently from a strict one.
  static const QList<Json> successes = {true, true, true, false, 1, "true", nullptr};
  o["success"] = oneOf(rng, successes);
  o["message"] = pick(rng, 4) ? Json("হয়েছে") : randomValue(rng, 1);
  static const QList<const char*> keys = {"token",   "user",    "name",  "profile_picture_url",
                                          "stories", "authors", "items", "has_more",
                                          "total",   "quote",   "now",   "faces",
                                          "typing",  "count",   "story"};
  // A key drawn twice is simply overwritten, so the number of draws is an upper limit on the added
  // keys.
  for (int i = pick(rng, 8); i > 0; --i) {
    const char* key = oneOf(rng, keys);
    // Copied into a std::string so that the comparisons below go by the characters; comparing two
    // const char pointers would compare addresses.
    const std::string k = key;
    if (k == "stories")
      o[key] = pick(rng, 5) ? randomItems(rng, "cover_thumb_url") : randomValue(rng, 1);
    else if (k == "authors")
      o[key] = pick(rng, 5) ? randomItems(rng, "profile_picture_url") : randomValue(rng, 1);
    else if (k == "user")
      o[key] = pick(rng, 3) ? Json{{"id", 5}, {"name", "রহিমা"}, {"role", randomScalar(rng)}}
                            : randomValue(rng, 1);
    else if (k == "token")
      o[key] = pick(rng, 2) ? Json("tok-new") : randomScalar(rng);
    else
      o[key] = randomValue(rng, 1);
  }
  return o;
}

// One generated answer with what the test needs to judge it. The flag works in one direction only:
// true means that a success is an error, while false demands nothing, since a whole object may
// rightly be refused by its status or its fields.
struct Reply {
  // Counted in the test's table of kinds and printed in failures. Replies built in different
  // branches must use different texts, or they would be counted as one kind.
  const char* kind;
  FakeResponse response;
  bool mustFail;  // not a whole JSON object: no operation may count it as a success
};

// 200 fills 4 of the 18 places, so a broken body often arrives under a status that looks fine, and
// a sound body often under an error. Judging by the status alone would therefore fail the test.
int randomStatus(Rng& rng) {
  static const QList<int> statuses = {200, 200, 200, 200, 201, 204, 301, 304, 400,
                                      401, 403, 404, 413, 429, 500, 502, 503, 508};
  return oneOf(rng, statuses);
}

// Builds lists inside one another as text: depth 2 gives [[1]]. Writing the brackets directly
// avoids a nested Json value, whose building and writing at 100,000 levels could exhaust the stack
// of the test itself.
QByteArray nested(int depth) { return QByteArray(depth, '[') + "1" + QByteArray(depth, ']'); }

// A whole success object with a key an operation reads, as text.
QByteArray wholeSuccess() {
  // The bait for the broken transfers: the text is complete and says success, with a token, a user
  // and a new name. Only the way it was transferred shows that it cannot be relied on, so an
  // operation that ignores the transfer error is caught by its success or by a changed session.
  return R"({"success":true,"message":"ঠিক","token":"tok-new","user":{"id":5,"name":"রহিমা"},)"
         R"("name":"নতুন","profile_picture_url":"https://img.test/p.jpg","stories":[],"authors":[]})";
}

// Draws a status and then one of 16 places. The plain JSON object holds three of them and the
// other 13 kinds one each, so about 3 replies in 16 are ordinary objects. The status is drawn even
// for the kinds that do not use it.
Reply randomReply(Rng& rng) {
  const int status = randomStatus(rng);
  switch (pick(rng, 16)) {
    case 0:
    case 1:
    case 2: {
      // The status is independent of the body, so an object with a true success may come with a
      // 500 and one with false may come with a 200.
      FakeResponse r = FakeResponse::json(json::dump(randomObject(rng)), status);
      // One in six of these arrives without headers. The body is still a whole object, so the flag
      // stays false and only a crash or a hang would count against the operation.
      if (pick(rng, 6) == 0) r.headers = {};  // no Content-Type at all
      return {"JSON object", r, false};
    }
    case 3: {
      // All of these parse without an error, so checking the parse alone is not enough. The list
      // that holds an object with success true tempts code that looks inside before it checks the
      // outer type.
      static const QList<QByteArray> others = {"[]", "[{\"success\":true}]", "null", "true", "42", "\"ok\""};
      return {"JSON but not an object", FakeResponse::json(oneOf(rng, others), status), true};
    }
    case 4:
      // An HTML page under any status, 200 included, as a login page in the way of the service
      // would be.
      return {"HTML", FakeResponse::text("<html><body>লগইন করুন</body></html>", status), true};
    case 5:
      // No body at all, half the time labelled as JSON, so neither a 200 nor the content type may
      // pass for an answer. The temporary list that oneOf refers into lives until the whole return
      // expression is done.
      return {"empty", FakeResponse::text("", status, oneOf(rng, QList<QByteArray>{"", "application/json"})),
              true};
    case 6: {
      const QByteArray whole = json::dump(randomObject(rng));
      // Keeps between 1 byte and all but the last one: a text of 20 bytes is cut to 1 to 19. The
      // closing brace is therefore missing each time, and the empty body stays a kind of its own.
      // The cut counts bytes, so it may also fall inside a Bengali letter.
      return {"JSON cut inside", FakeResponse::json(whole.left(pick(rng, int(whole.size()) - 1) + 1), status),
              true};
    }
    case 7:
      // Announces 2000 to 6999 bytes, well above the length of the text actually sent. The body
      // that did arrive parses as a success, so only the missing remainder gives the break away.
      return {"short of its length", FakeResponse::shortBody(wholeSuccess(), 2000 + pick(rng, 5000), status),
              true};
    case 8:
      return {"chunked, broken off",
              FakeResponse::brokenChunked(wholeSuccess(), pick(rng, 2) ? "unterminated" : "cut", status),
              true};
    case 9: {
      // Starts one level past the limit, and the object around the lists adds another, so even the
      // mildest case is too deep. One in twenty goes to 100,000 levels, where a parser that
      // recursed without a limit would run out of stack.
      const int depth = pick(rng, 20) == 0 ? 100'000 : json::kMaxDepth + 1 + pick(rng, 3000);
      return {
          "nested too deep",
          FakeResponse::json(R"({"success":true,"message":)" + nested(depth) + R"(,"stories":[]})", status),
          true};
    }
    case 10: {
      // These are keys that operations read, so the deep value lands where a text or a list is
      // expected and not in a field nobody looks at.
      static const QList<const char*> keys = {"message", "user", "name", "profile_picture_url",
                                              "stories", "token"};
      Json o = randomObject(rng);
      // The deep value is spliced in as text right after the opening brace: {"success":true} with
      // the key user becomes {"user":[[1]],"success":true}. The comma is valid because
      // randomObject has at least two keys. The same key may appear again later in the text.
      const QByteArray text = json::dump(o);
      // Gives 10 up to kMaxDepth - 11 levels, so together with the surrounding object it stays
      // under the limit and has to be parsed. The range exists only while kMaxDepth is above 20.
      const QByteArray inner = nested(10 + pick(rng, json::kMaxDepth - 20));
      return {"nested deep, within the limit",
              FakeResponse::json("{\"" + QByteArray(oneOf(rng, keys)) + "\":" + inner + "," + text.mid(1),
                                 status),
              false};
    }
    case 11:
      // The quotes and braces are in order and success is true; only the bytes of the message are
      // wrong. C3 opens a two-byte character, but 28 cannot continue one. A parser that skipped
      // the check would report a success.
      return {"malformed UTF-8",
              FakeResponse::json("{\"success\":true,\"message\":\"\xC3\x28\xF0\x28\x8C\xBC\"}", status),
              true};
    case 12:
      // The connection is dropped, so there is neither a status nor a body to read and the
      // operation has to end by its error path.
      return {"reset", nettest::drop(), true};
    case 13:
      // The first line names no HTTP version, so the bytes after it must not be read as an answer
      // although they are a complete success text.
      return {"not HTTP", FakeResponse::rawBytes("HTXP/1.1 200 OK\r\n\r\n" + wholeSuccess()), true};
    case 14: {
      // One form stays on the service's own host, the other leads to another host. The drawn
      // status is not used; both 307 and 302 are on the test's notDone list, so a write may be
      // sent again here.
      FakeResponse r = pick(rng, 2) ? nettest::redirect(QStringLiteral("/api/again.php"), 307)
                                    : nettest::redirect(QStringLiteral("https://elsewhere.test/x.php"), 302);
      r.body = "<html>Moved</html>";
      r.headers = {{"Content-Type", "text/html"}};
      return {"redirect", r, true};
    }
    default: {
      Json o = randomObject(rng);
      // Adds 262,144 bytes to an otherwise ordinary object, so that the body has to be put
      // together from many reads. It is still whole, so taking it as a success is allowed.
      o["padding"] = std::string(size_t(1 << 18), 'x');
      return {"a large body", FakeResponse::json(json::dump(o), status), false};
    }
  }
}

// A variable that is unset, negative or not a plain decimal number gives the fallback instead of
// 0, because toUInt reports the failure through ok. An explicit 0 is a valid number and is used as
// it is.
quint32 envOr(const char* name, quint32 fallback) {
  bool ok = false;
  const quint32 v = qEnvironmentVariable(name).toUInt(&ok);
  return ok ? v : fallback;
}

}  // namespace

// Each turn takes the next operation, draws one reply, gives it to every request of that call, and
// judges what the operation made of it. State that could carry an earlier answer over is cleared
// first, either in the loop or in the row's own wrapper.
TEST(ReplyFuzz, NoCrashAndNoSuccessOnAnAnswerThatIsNotAWholeObject) {
  const quint32 seed = envOr("VELLUMO_FUZZ_SEED", 20261217);
  const QList<FuzzOp>& ops = operations();
  // Some 36 calls of each operation: every kind of reply meets most of them.
  const int count = int(envOr("VELLUMO_FUZZ_COUNT", quint32(36 * ops.size())));
  // One generator supplies both the replies and the choice of signed in or not, so reply i depends
  // on all the draws before it. To replay a failure, use the printed seed with a count above i.
  // The distributions are not fixed by the C++ standard, so another standard library may give
  // other replies.
  Rng rng(seed);
  nettest::Net net;
  // Keeps the files of the download row inside the isolated folder of this test; it has to be set
  // before the first call.
  DownloadService::_useBaseFolderForTests(net.iso.folder());
  QMap<QString, int> kinds;
  qint64 replies = 0;
  for (int i = 0; i < count; ++i) {
    const FuzzOp& op = ops[i % ops.size()];
    // Declared in the loop body so that it outlives the call below: the fallback holds only a
    // reference to it.
    const Reply reply = randomReply(rng);
    kinds[reply.kind] += 1;
    // Also forgets the requests of the previous call. The counts below are therefore of this
    // operation alone; without it a second call of the same write would look like a repeat.
    net.fs.reset();
    // A fallback and not a fixed list of answers, so retries and requests to a second endpoint
    // within one call meet the same reply.
    net.fs.fallback([&reply](const FakeRequest&) { return reply.response; });
    // No offline copy of an earlier reply may answer for this one.
    if (!Prefs::netCache().keys().isEmpty()) Prefs::netCache().clear();
    // The hint is shared by the services, so one left by an earlier failure is removed before the
    // next call.
    netErrorHint.clear();
    sessionToken.reset();
    sessionUser.reset();
    // Four calls in five run signed in and the fifth as a guest, so both paths meet broken
    // replies. The session was emptied just above, as an earlier reply may have put its own token
    // or user there.
    if (pick(rng, 5)) {
      sessionToken = QStringLiteral("tok-9");
      sessionUser =
          SessionUser(Json{{"id", 5}, {"name", "রহিমা"}, {"role", "reader"}, {"profile_picture_url", ""}});
    }
    // Empty when the operation did not finish, otherwise its own verdict on the reply.
    const std::optional<bool> took = nettest::run(op.run());
    // Counts requests and not calls: a retried read adds more than one, and a call that sends
    // nothing adds none.
    replies += net.fs.requests().size();
    // Stops the whole test, since the verdict below cannot be read from an empty value and an
    // operation still waiting could disturb the calls after it. The seed and the number in the
    // message are what a replay needs.
    ASSERT_TRUE(took.has_value()) << op.name << " never finished on " << reply.kind << " (seed " << seed
                                  << ", reply " << i << ")";
    // Checked for reads and writes alike. The opposite is not checked, because a whole object may
    // still be refused for good reasons.
    if (reply.mustFail) {
      EXPECT_FALSE(*took) << op.name << " took " << reply.kind << " as a success (seed " << seed << ", reply "
                          << i << ")";
    }
    // A redirect, 429, 503 or 508 says the write was not done: sending it again is allowed.
    static const QList<int> notDone = {301, 302, 307, 308, 429, 503, 508};
    // The status of the one reply decides for the whole call, since every request in it got the
    // same. Other outcomes, a dropped connection or a 500 among them, leave open whether the write
    // was done, so sending it again might do it twice.
    if (op.sends == Sends::writes && !notDone.contains(reply.response.status)) {
      // Counted per endpoint, so an operation may use several scripts: one request to each of two
      // endpoints passes, two to the same one fail.
      QMap<QString, int> sent;
      for (const FakeRequest& r : net.fs.requests()) sent[r.endpoint] += 1;
      for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << op.name << " sent " << it.key().toStdString() << " " << it.value()
                                 << " times on " << reply.kind << " (seed " << seed << ", reply " << i << ")";
    }
  }
  // Takes the isolated folder away again, since the setting is shared and would otherwise outlast
  // this test.
  DownloadService::_useBaseFolderForTests({});
  // Puts the number of requests into the test report, which shows whether a run really exercised
  // the network layer.
  RecordProperty("replies", int(replies));
  LiveApi::_lastPing = 0;  // a ping stamped on this test's clock would hold back the next test's
  for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) EXPECT_GT(it.value(), 0) << it.key().toStdString();
}
