/*
 * Sends a comment with its rating as a JSON post, and a new story as a multipart form. For a
 * story, _submissionFields flattens the inputs into ordered name and value pairs, submitStory
 * builds the optional cover part, and uploadForm sends both in one request. Both requests carry
 * the session token.
 */
#include "services/story_form_api.h"

#include "services/form_upload.h"
#include "services/session.h"

// Not a coroutine itself: the body is built during the call, and the task handed back is apiPost's
// own.
QCoro::Task<ApiReply> StoryFormApi::addCommentWithRating(QString text, std::optional<qint64> parentId,
                                                         qint64 rating, qint64 storyId) {
  Json body = tokenBody();
  body["story_id"] = storyId;
  body["comment_text"] = json::of(text);
  body["rating"] = rating;
  // A top-level comment sends an explicit null, so the key is present in each request.
  body["parent_comment_id"] = parentId ? Json(*parentId) : Json(nullptr);
  return apiPost(QStringLiteral("add_comment.php"), std::move(body));
}

FormFields StoryFormApi::_submissionFields(const StorySubmission& s) {
  const auto flag = [](bool on) { return QByteArray(on ? "1" : "0"); };
  // Without a session the token field is still sent, as an empty text.
  FormFields f{
      {"token", sessionToken.value_or(QString()).toUtf8()},
      {"referral", s.referral.toUtf8()},
      {"author_name", s.authorName.toUtf8()},
      {"author_bio", s.authorBio.toUtf8()},
      {"story_title", s.storyTitle.toUtf8()},
      {"summary", s.summary.toUtf8()},
      {"first_episode_content", s.firstEpisodeContent.toUtf8()},
      {"first_episode_subtitle", QByteArray("")},
      {"first_episode_title", s.firstEpisodeTitle.toUtf8()},
      {"story_type", s.storyType.toUtf8()},
      {"genre", s.genre.toUtf8()},
      {"sub_genre", s.subGenre.toUtf8()},
      {"is_serial", QByteArray("0")},
      {"is_series", flag(s.isSeries)},
      {"pricing_type", s.pricingType.toUtf8()},
      {"is_single_sale", flag(s.isSingleSale)},
      {"core_idea", s.coreIdea.toUtf8()},
  };
  // Three states reach the server: no field, "0" or "1", so an unanswered choice stays distinct
  // from a no.
  if (s.exclusive) f.append({"exclusive", flag(*s.exclusive)});
  if (s.pdAuthorId > 0) f.append({"pd_author_id", QByteArray::number(s.pdAuthorId)});
  if (s.bookPrice > 0) f.append({"book_price", QByteArray::number(s.bookPrice)});
  // Ids 3 and 7 go as one field holding the text of a JSON array, not as two repeated fields; an
  // empty list sends no field.
  if (!s.categoryIds.isEmpty()) {
    Json ids = Json::array();
    for (qint64 id : s.categoryIds) ids.push_back(id);
    f.append({"category_ids", json::dump(ids)});
  }
  if (!s.tags.isEmpty()) {
    Json tags = Json::array();
    for (const QString& t : s.tags) tags.push_back(json::of(t));
    f.append({"tags", json::dump(tags)});
  }
  return f;
}

QCoro::Task<ApiReply> StoryFormApi::submitStory(StorySubmission story) {
  std::optional<FormFile> cover;
  if (story.coverBytes && !story.coverBytes->isEmpty()) {
    // A pick without a usable name goes as the name an unnamed pick gets.
    const QString name = dispositionFileName(story.coverFileName).isEmpty() ? QStringLiteral("cover.jpg")
                                                                            : story.coverFileName;
    // dispositionFileName serves only as the test above; a usable name is handed on as picked.
    cover = FormFile{"cover_image", name, {}, *story.coverBytes};
  }
  co_return co_await uploadForm(QStringLiteral("submit_story.php"), _submissionFields(story),
                                std::move(cover), FormLimits{0, kStudioUploadMs});
}
