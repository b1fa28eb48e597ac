#pragma once
// The general service: sign-in and the stored session, plus the thin endpoint operations many
// pages share. Every operation is static and never throws: failures become the failure reply.
#include <QDate>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/api_reply.h"
#include "services/session.h"

class ApiService {
 public:
  // ---- session ----

  // Signs in with e-mail and password. On success the service's reply itself (with `token` and
  // `user`), and the session is set and stored; a refusal comes back as the service sent it;
  // anything else gives {"success": false, "message": a Bengali reason}.
  static QCoro::Task<ApiReply> login(QString email, QString password);
  // Stores the token in the protected store and the user record in the prefs. On a failing
  // write nothing of it stays stored (the earlier values are put back) and the answer is false.
  static QCoro::Task<bool> _saveSession(QString token, Json user);
  // Restores a stored session without asking the service; false (and nothing set) when the token
  // or a user object is missing.
  static QCoro::Task<bool> tryAutoLogin();
  static QCoro::Task<bool> _restoreSession();
  // Removes the stored session and clears it from memory, the latter even when a store fails;
  // false when a store failed. The offline reply cache is kept.
  static QCoro::Task<bool> clearSession();

  // ---- endpoint operations ----
  // Thin wrappers, one per endpoint: the body starts with "token" (null for guests), then the
  // operation's keys in order; ids go as numbers, flags as booleans, texts as text (an absent text
  // as null). The decoded reply is answered whatever its HTTP status; a failed post or a body that
  // is not a JSON object gives ApiReply::failure().

  // Story fields sent with a submission or a first episode.
  struct StoryFields {
    std::optional<QString> referral;
    std::optional<QString> authorName;
    std::optional<QString> authorBio;
    std::optional<QString> storyTitle;
    std::optional<QString> summary;
    std::optional<QString> genre;
    std::optional<QString> subGenre;
    std::optional<QString> storyType;
    bool isSerial = false;
    bool isSeries = false;
  };

  static QCoro::Task<ApiReply> getApprovedStories();
  static QCoro::Task<ApiReply> getTopStories();
  static QCoro::Task<ApiReply> getNewStoriesThisWeek();
  static QCoro::Task<ApiReply> getContinueReading();
  static QCoro::Task<ApiReply> getDailyQuote();
  static QCoro::Task<ApiReply> searchStories(std::optional<QString> keyword);
  static QCoro::Task<ApiReply> getStoryDetails(qint64 storyId);
  static QCoro::Task<ApiReply> getComments(qint64 storyId);
  static QCoro::Task<ApiReply> getWriterProfile(qint64 writerUserId);
  static QCoro::Task<ApiReply> toggleFollow(qint64 writerUserId);
  static QCoro::Task<ApiReply> toggleSaveStory(qint64 storyId);
  static QCoro::Task<ApiReply> toggleWishlistStory(qint64 storyId);
  static QCoro::Task<ApiReply> getMyLists();
  static QCoro::Task<ApiReply> getMyPurchasedBooks();
  static QCoro::Task<ApiReply> submitBookPurchase(qint64 storyId, std::optional<QString> paymentMethod,
                                                  std::optional<QString> txid);
  // Waits for the post (a write: up to three attempts) and ignores the reply and every failure.
  static QCoro::Task<> registerEpisodeView(qint64 episodeId);
  // "month" is the month of the date as "yyyy-MM"; null without a (valid) date.
  static QCoro::Task<ApiReply> getReadingStats(std::optional<QDate> month);
  static QCoro::Task<ApiReply> getMyQuotes();
  static QCoro::Task<ApiReply> submitDailyQuote(qint64 storyId, std::optional<QString> quoteText,
                                                std::optional<QString> displayName);
  static QCoro::Task<ApiReply> editDailyQuote(qint64 quoteId, std::optional<QString> quoteText,
                                              std::optional<QString> displayName);
  static QCoro::Task<ApiReply> getMyStories();
  static QCoro::Task<ApiReply> getWriterStats();
  static QCoro::Task<ApiReply> getWriterSales();
  // Staff edit of a submission: every story field, then the first episode's text.
  static QCoro::Task<ApiReply> editSubmission(qint64 storyId, StoryFields story,
                                              std::optional<QString> firstEpisodeContent);
  // The story fields go along only when `story.storyTitle` is given; its other texts are then
  // sent as empty text when absent. Without `story`: the four keys of the episode alone.
  static QCoro::Task<ApiReply> writerEditEpisode(qint64 episodeId, std::optional<QString> episodeSubtitle,
                                                 std::optional<QString> content, StoryFields story);
  static QCoro::Task<ApiReply> writerEditEpisode(qint64 episodeId, std::optional<QString> episodeSubtitle,
                                                 std::optional<QString> content);
  static QCoro::Task<ApiReply> editEpisodeContent(qint64 episodeId, std::optional<QString> episodeSubtitle,
                                                  std::optional<QString> content);
  // "delete" goes with the story id, "reject" and "request_revision" with the episode id and the
  // comment; an absent id is null, an absent comment empty text.
  static QCoro::Task<ApiReply> reviewAction(QString action, std::optional<qint64> episodeId,
                                            std::optional<qint64> storyId, QString comment = {});
  // action: "verify", "revoke" or "delete".
  static QCoro::Task<ApiReply> reviewPurchase(qint64 purchaseId, QString action);
  // section: "books" or "pd".
  static QCoro::Task<ApiReply> getAllPurchases(QString section);
  static QCoro::Task<ApiReply> getUsers();
  static QCoro::Task<ApiReply> updateUserRole(qint64 userId, QString newRole);
  static QCoro::Task<ApiReply> toggleVerified(qint64 userId, bool isVerified);
  // On `success` exactly true sets `name` in sessionUser to the reply's `name` (in memory only),
  // unless the session changed while the request was out.
  static QCoro::Task<ApiReply> updateProfileName(std::optional<QString> name);
  // Multipart upload of a local image ("token" form field, file part "profile_picture"), straight
  // through the HTTP client. Ends with the failure reply after 30 s without any progress. On
  // `success` exactly true sets `profile_picture_url` in sessionUser (in memory only).
  static QCoro::Task<ApiReply> uploadProfilePicture(QString filePath);

  static constexpr qint64 kUploadIdleTimeoutMs = 30'000;
};
