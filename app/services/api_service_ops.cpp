// The endpoint operations of the general service: each builds its body, posts it and answers the
// decoded reply; the profile picture goes as a multipart upload, one send around the JSON road.
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "api_service.h"
#include "services/form_upload.h"
#include "core/clock.h"

namespace {

// An empty but present text still goes through json::of; only an absent optional becomes null, so
// the service can tell the two apart.
Json text(const std::optional<QString>& v) { return v ? json::of(*v) : Json(nullptr); }
// Zero is a given id and goes out as 0; only an absent id becomes null.
Json id(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }

// A body with the token first and one number under `key`.
Json withId(const char* key, qint64 value) {
  // tokenBody() is called anew for each request, so the body carries the token held at the moment
  // of the call, not one kept from earlier.
  Json body = tokenBody();
  body[key] = value;
  return body;
}

// Not a coroutine itself: it hands on the task of apiPost, as do the other operations here that do
// nothing with the reply.
QCoro::Task<ApiReply> tokenOnly(QString endpoint) { return apiPost(std::move(endpoint), tokenBody()); }

// The session a reply may still change: only the one the request was sent for.
bool sameSession(const std::optional<QString>& sentWith) { return isSignedIn() && sessionToken == sentWith; }

// Whether the open file holds the text anywhere, read block by block from its start.
bool fileHolds(QFile& file, const QByteArray& text) {
  // Rewinds first, because the caller may scan the same open file several times and the previous
  // scan left the position further on. A file that cannot be rewound counts as holding the text,
  // since nothing proves that it doesn't.
  if (!file.seek(0)) return true;
  QByteArray carry;
  while (!file.atEnd()) {
    // Blocks of 64 KiB bound the memory used, whatever the size of the file.
    const QByteArray block = file.read(64 * 1024);
    if (block.isEmpty()) break;
    if ((carry + block).contains(text)) return true;
    // Keeps the end of this block so that a match cut by the block border is found with the next
    // one. For a text of 30 bytes the last 29 are kept: enough to complete a cut match, too few to
    // contain a whole one.
    carry = block.right(text.size() - 1);
  }
  return false;
}

}  // namespace

QCoro::Task<ApiReply> ApiService::getApprovedStories() { return tokenOnly("get_approved_stories.php"); }

QCoro::Task<ApiReply> ApiService::getTopStories() { return tokenOnly("get_top_stories.php"); }

QCoro::Task<ApiReply> ApiService::getNewStoriesThisWeek() {
  return tokenOnly("get_new_stories_this_week.php");
}

QCoro::Task<ApiReply> ApiService::getContinueReading() { return tokenOnly("get_continue_reading.php"); }

QCoro::Task<ApiReply> ApiService::getDailyQuote() { return tokenOnly("get_daily_quote.php"); }

// The keyword is neither trimmed nor checked here, and its key is in the body even when the
// keyword is absent.
QCoro::Task<ApiReply> ApiService::searchStories(std::optional<QString> keyword) {
  Json body = tokenBody();
  body["keyword"] = text(keyword);
  return apiPost("search_stories.php", std::move(body));
}

QCoro::Task<ApiReply> ApiService::getStoryDetails(qint64 storyId) {
  return apiPost("get_story_details.php", withId("story_id", storyId));
}

QCoro::Task<ApiReply> ApiService::getComments(qint64 storyId) {
  return apiPost("get_comments.php", withId("story_id", storyId));
}

QCoro::Task<ApiReply> ApiService::getWriterProfile(qint64 writerUserId) {
  return apiPost("get_writer_profile.php", withId("writer_user_id", writerUserId));
}

// The body names no wanted state, only the writer, so the caller must read the outcome from the
// reply. The same holds for the two story toggles below.
QCoro::Task<ApiReply> ApiService::toggleFollow(qint64 writerUserId) {
  return apiPost("toggle_follow.php", withId("writer_user_id", writerUserId));
}

QCoro::Task<ApiReply> ApiService::toggleSaveStory(qint64 storyId) {
  return apiPost("toggle_save_story.php", withId("story_id", storyId));
}

QCoro::Task<ApiReply> ApiService::toggleWishlistStory(qint64 storyId) {
  return apiPost("toggle_wishlist_story.php", withId("story_id", storyId));
}

QCoro::Task<ApiReply> ApiService::getMyLists() { return tokenOnly("get_my_lists.php"); }

QCoro::Task<ApiReply> ApiService::getMyPurchasedBooks() { return tokenOnly("get_my_purchased_books.php"); }

// Payment method and transaction text go out unchecked; either may be absent and is then null,
// with its key still present.
QCoro::Task<ApiReply> ApiService::submitBookPurchase(qint64 storyId, std::optional<QString> paymentMethod,
                                                     std::optional<QString> txid) {
  Json body = withId("story_id", storyId);
  body["payment_method"] = text(paymentMethod);
  body["txid"] = text(txid);
  return apiPost("submit_book_purchase.php", std::move(body));
}

QCoro::Task<> ApiService::registerEpisodeView(qint64 episodeId) {
  // Goes through NetClient directly instead of apiPost, so the body has to be serialised to text
  // and the JSON headers given by hand. The result of the wait is dropped, which leaves the caller
  // with nothing to decode or handle.
  const QString body = QString::fromUtf8(json::dump(withId("episode_id", episodeId)));
  co_await NetClient::post(NetClient::apiUrl(QStringLiteral("register_episode_view.php")), body,
                           NetClient::jsonHeaders());
}

QCoro::Task<ApiReply> ApiService::getReadingStats(std::optional<QDate> month) {
  Json body = tokenBody();
  // Zero padding keeps the fixed width: 5 March 2024 becomes "2024-03", the day being dropped. A
  // date object that is present but invalid takes the null branch, like an absent one.
  if (month && month->isValid())
    body["month"] = json::of(QStringLiteral("%1-%2")
                                 .arg(month->year(), 4, 10, QChar(u'0'))
                                 .arg(month->month(), 2, 10, QChar(u'0')));
  else
    body["month"] = nullptr;
  return apiPost("get_reading_stats.php", std::move(body));
}

QCoro::Task<ApiReply> ApiService::getMyQuotes() { return tokenOnly("get_my_quotes.php"); }

QCoro::Task<ApiReply> ApiService::submitDailyQuote(qint64 storyId, std::optional<QString> quoteText,
                                                   std::optional<QString> displayName) {
  Json body = withId("story_id", storyId);
  body["quote_text"] = text(quoteText);
  body["display_name"] = text(displayName);
  return apiPost("submit_daily_quote.php", std::move(body));
}

// Keyed by the quote's own id, unlike submitDailyQuote, which names the story.
QCoro::Task<ApiReply> ApiService::editDailyQuote(qint64 quoteId, std::optional<QString> quoteText,
                                                 std::optional<QString> displayName) {
  Json body = withId("quote_id", quoteId);
  body["quote_text"] = text(quoteText);
  body["display_name"] = text(displayName);
  return apiPost("edit_daily_quote.php", std::move(body));
}

QCoro::Task<ApiReply> ApiService::getMyStories() { return tokenOnly("get_my_stories.php"); }

QCoro::Task<ApiReply> ApiService::getWriterStats() { return tokenOnly("get_writer_stats.php"); }

QCoro::Task<ApiReply> ApiService::getWriterSales() { return tokenOnly("get_writer_sales.php"); }

// Sends every key each time, with null for an absent text and false for a flag left at its
// default. A caller that wants to keep a field must therefore fill it in; leaving it out does not
// remove it from the body.
QCoro::Task<ApiReply> ApiService::editSubmission(qint64 storyId, StoryFields story,
                                                 std::optional<QString> firstEpisodeContent) {
  Json body = withId("story_id", storyId);
  body["referral"] = text(story.referral);
  body["author_name"] = text(story.authorName);
  body["author_bio"] = text(story.authorBio);
  body["story_title"] = text(story.storyTitle);
  body["summary"] = text(story.summary);
  body["genre"] = text(story.genre);
  body["sub_genre"] = text(story.subGenre);
  body["story_type"] = text(story.storyType);
  body["is_serial"] = story.isSerial;
  body["is_series"] = story.isSeries;
  body["first_episode_content"] = text(firstEpisodeContent);
  return apiPost("edit_submission.php", std::move(body));
}

QCoro::Task<ApiReply> ApiService::writerEditEpisode(qint64 episodeId, std::optional<QString> episodeSubtitle,
                                                    std::optional<QString> content, StoryFields story) {
  Json body = withId("episode_id", episodeId);
  body["episode_subtitle"] = text(episodeSubtitle);
  body["content"] = text(content);
  // The title alone decides whether story fields are sent. Without it, other filled fields and
  // both flags are silently left out; an empty but present title still opens this block.
  if (story.storyTitle) {
    // Here an absent text becomes empty text, not the null that text() would give, so the two
    // helpers are not interchangeable.
    const auto orEmpty = [](const std::optional<QString>& v) { return json::of(v.value_or(QString())); };
    body["referral"] = orEmpty(story.referral);
    body["author_name"] = orEmpty(story.authorName);
    body["author_bio"] = orEmpty(story.authorBio);
    body["story_title"] = json::of(*story.storyTitle);
    body["summary"] = orEmpty(story.summary);
    body["genre"] = orEmpty(story.genre);
    body["sub_genre"] = orEmpty(story.subGenre);
    body["story_type"] = orEmpty(story.storyType);
    body["is_serial"] = story.isSerial;
    body["is_series"] = story.isSeries;
  }
  return apiPost("writer_edit_episode.php", std::move(body));
}

QCoro::Task<ApiReply> ApiService::writerEditEpisode(qint64 episodeId, std::optional<QString> episodeSubtitle,
                                                    std::optional<QString> content) {
  // Default fields have no title, which keeps the story block of the longer overload closed: only
  // token, episode id, subtitle and content go out.
  return writerEditEpisode(episodeId, std::move(episodeSubtitle), std::move(content), StoryFields{});
}

// Builds the same body as the short writerEditEpisode; only the endpoint differs.
QCoro::Task<ApiReply> ApiService::editEpisodeContent(qint64 episodeId, std::optional<QString> episodeSubtitle,
                                                     std::optional<QString> content) {
  Json body = withId("episode_id", episodeId);
  body["episode_subtitle"] = text(episodeSubtitle);
  body["content"] = text(content);
  return apiPost("edit_episode_content.php", std::move(body));
}

// Both id keys are in every body, null or not. Nothing here checks that the id given suits the
// action, so the caller must pair them as the header describes.
QCoro::Task<ApiReply> ApiService::reviewAction(QString action, std::optional<qint64> episodeId,
                                               std::optional<qint64> storyId, QString comment) {
  Json body = tokenBody();
  body["episode_id"] = id(episodeId);
  body["story_id"] = id(storyId);
  body["action"] = json::of(action);
  body["comment"] = json::of(comment);
  return apiPost("review_action.php", std::move(body));
}

QCoro::Task<ApiReply> ApiService::reviewPurchase(qint64 purchaseId, QString action) {
  Json body = withId("purchase_id", purchaseId);
  body["action"] = json::of(action);
  return apiPost("review_purchase.php", std::move(body));
}

QCoro::Task<ApiReply> ApiService::getAllPurchases(QString section) {
  Json body = tokenBody();
  body["section"] = json::of(section);
  return apiPost("get_all_purchases.php", std::move(body));
}

QCoro::Task<ApiReply> ApiService::getUsers() { return tokenOnly("get_users.php"); }

QCoro::Task<ApiReply> ApiService::updateUserRole(qint64 userId, QString newRole) {
  Json body = withId("user_id", userId);
  body["new_role"] = json::of(newRole);
  return apiPost("update_user_role.php", std::move(body));
}

// Nothing is flipped here: the flag goes out exactly as the caller passed it.
QCoro::Task<ApiReply> ApiService::toggleVerified(qint64 userId, bool isVerified) {
  Json body = withId("user_id", userId);
  body["is_verified"] = isVerified;
  return apiPost("toggle_verified.php", std::move(body));
}

QCoro::Task<ApiReply> ApiService::updateProfileName(std::optional<QString> name) {
  // Copied before the wait, because sessionToken is shared and a sign-out or another sign-in may
  // change it while the request is out.
  const std::optional<QString> sentWith = sessionToken;
  Json body = tokenBody();
  body["name"] = text(name);
  const ApiReply reply = co_await apiPost("update_profile_name.php", std::move(body));
  // Takes the name from the reply, not the one sent. If account A signs out and B signs in during
  // the wait, the tokens differ and B's record stays untouched. The session test must come before
  // sessionUser is dereferenced; the reply is answered either way.
  if (reply.success() && sameSession(sentWith)) sessionUser->data["name"] = reply["name"];
  co_return reply;
}

QCoro::Task<ApiReply> ApiService::uploadProfilePicture(QString filePath) {
  // Remembered for the same check as in updateProfileName; an upload can run long, so a change of
  // session in between is more likely.
  const std::optional<QString> sentWith = sessionToken;
  // The picture goes out as it is read: it is never held whole in memory, whatever its size.
  QFile file(filePath);
  // A file that cannot be opened ends the call before anything is sent.
  if (!file.open(QIODevice::ReadOnly)) co_return ApiReply::failure();
  // Without a session the form field is empty text, whereas the JSON bodies carry null.
  const QByteArray token = sessionToken.value_or(QString()).toUtf8();
  // Two random 64-bit numbers in base 36 add at most 13 characters each, so with the 8 of the
  // prefix the boundary starts at 34 bytes or fewer.
  QByteArray boundary = "vellumo-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                        QByteArray::number(QRandomGenerator::global()->generate64(), 36);
  // A multipart boundary must not occur inside a part, or the receiver would cut the part there.
  // The short token is searched first, the file only when the token is clear of it; each hit
  // lengthens the boundary and both are searched again.
  while (token.contains(boundary) || fileHolds(file, boundary))
    boundary += QByteArray::number(QRandomGenerator::global()->generate(), 36);
  // The handle served only the search for the boundary; the upload is given the path.
  file.close();
  NetClient::StreamBody body;
  // The blank line after each part's headers starts its content, so the head has to end with one:
  // the picture's bytes follow it directly.
  body.head = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + token +
              "\r\n--" + boundary +
              "\r\nContent-Disposition: form-data; name=\"profile_picture\"; filename=\"" +
              dispositionFileName(filePath) + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
  body.filePath = filePath;
  // The leading line break belongs to the delimiter and not to the picture; the two dashes after
  // the boundary mark the end of the whole form.
  body.tail = "\r\n--" + boundary + "--\r\n";
  // One send: a picture that may have reached the service is never sent again. No deadline for
  // the whole upload (a slow line may need long), but one for silence.
  const QUrl url(NetClient::apiUrl(QStringLiteral("upload_profile_picture.php")));
  NetHeaders headers;
  // Must name the very boundary used in head and tail, so it is built only after the search above
  // has settled it.
  headers.append({QByteArray("Content-Type"), "multipart/form-data; boundary=\"" + boundary + '"'});
  const NetResult r = co_await NetClient::upload(url, headers, std::move(body), kUploadIdleTimeoutMs);
  // 4xx and 5xx still carry their body; a cut or missing answer is a failure.
  if (!r.ok()) co_return ApiReply::failure();
  auto object = json::parse(r.response->text.toUtf8());
  // Valid JSON that is no object, such as a list or a bare number, is a failure too, because
  // ApiReply wraps an object.
  if (!object || !object->is_object()) co_return ApiReply::failure();
  ApiReply result(std::move(*object));
  // A refusal from the service skips this and is answered as it came, leaving the session record
  // alone.
  if (result.success() && sameSession(sentWith))
    sessionUser->data["profile_picture_url"] = result["profile_picture_url"];
  co_return result;
}
