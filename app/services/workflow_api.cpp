/*
 * Turns each editorial operation into a JSON object of named keys and posts it to a PHP script
 * through `_post`, which adds the token with tokenBody and awaits apiPost. The request methods
 * hand that reply on as it came, except refreshProfile: it reads the reply, replaces the shared
 * sessionUser, has it stored and answers with an object of its own. Several scripts serve more
 * than one operation, and there the action key tells them apart.
 */
#include "workflow_api.h"

#include "services/action_fields.h"
#include "services/session.h"

QCoro::Task<ApiReply> WorkflowApi::_post(QString endpoint, Json params) {
  co_return co_await apiPost(endpoint, tokenBody(params));
}

namespace {
// The search key is set even when the text is empty. The caller adds its own filters to the object
// that comes back.
Json wfPageParams(qint64 page, const QString& search) {
  Json p = Json::object();
  p["page"] = page;
  p["search"] = json::of(search);
  return p;
}
}  // namespace

QCoro::Task<ApiReply> WorkflowApi::getReviewList(qint64 page, QString tab, QString search, QString filter) {
  Json p = Json::object();
  p["tab"] = json::of(tab);
  p["page"] = page;
  p["search"] = json::of(search);
  if (!filter.isEmpty()) p["filter"] = json::of(filter);
  co_return co_await _post(QStringLiteral("get_review_list.php"), std::move(p));
}

QCoro::Task<ApiReply> WorkflowApi::getReviewDeskStats() {
  co_return co_await _post(QStringLiteral("review_desk_stats.php"), Json::object());
}

QCoro::Task<ApiReply> WorkflowApi::getReviewEpisode(qint64 episodeId) {
  Json p = Json::object();
  p["episode_id"] = episodeId;
  co_return co_await _post(QStringLiteral("get_review_episode.php"), std::move(p));
}

// Both texts go out as given. They stand side by side as strings, so swapped arguments would
// compile and send the kind as the action.
QCoro::Task<ApiReply> WorkflowApi::storyLock(QString action, QString kind, qint64 storyId) {
  Json p = Json::object();
  p["action"] = json::of(action);
  p["story_id"] = storyId;
  p["kind"] = json::of(kind);
  co_return co_await _post(QStringLiteral("story_lock.php"), std::move(p));
}

QCoro::Task<ApiReply> WorkflowApi::revisionTimer(QString action, qint64 episodeId, QString note,
                                                 qint64 days) {
  Json p = Json::object();
  p["action"] = json::of(action);
  // An argument left at its default adds no key. With episode 12, an empty note and 3 days the
  // body gets episode_id 12 and days 3 but no note; a days value of 0 cannot be sent at all.
  if (episodeId > 0) p["episode_id"] = episodeId;
  if (!note.isEmpty()) p["note"] = json::of(note);
  if (days > 0) p["days"] = days;
  co_return co_await _post(QStringLiteral("revision_timer.php"), std::move(p));
}

QCoro::Task<ApiReply> WorkflowApi::getEditorTasks() {
  co_return co_await _post(QStringLiteral("get_editor_tasks.php"), Json::object());
}

QCoro::Task<ApiReply> WorkflowApi::sendToEditor(qint64 episodeId, QString message) {
  Json p = actionFields("send_to_editor");
  p["episode_id"] = episodeId;
  p["message"] = json::of(message);
  co_return co_await _post(QStringLiteral("workflow_action.php"), std::move(p));
}

QCoro::Task<ApiReply> WorkflowApi::sendToContentManager(qint64 episodeId, ReviewEvaluation e) {
  Json p = actionFields("send_to_cm");
  p["episode_id"] = episodeId;
  // A double keeps its fraction in the text: 7 goes out as 7.0, a real as the table asks.
  const auto score = [&p](const char* key, const std::optional<double>& v) {
    if (v) p[key] = *v;
  };
  score("written_quality", e.writtenQuality);
  score("story_plot", e.storyPlot);
  score("originality", e.originality);
  score("reader_engagement", e.readerEngagement);
  score("reading_experience", e.readingExperience);
  if (e.lengthWords) p["length_words"] = *e.lengthWords;
  // The test asks whether a value was given, not what it is, so a paid flag of false is still
  // sent.
  if (e.paidContent) p["paid_content"] = *e.paidContent;
  if (e.reviewerNote) p["reviewer_note"] = json::of(*e.reviewerNote);
  co_return co_await _post(QStringLiteral("workflow_action.php"), std::move(p));
}

// The price, its type and the reason are all sent whatever their values, so it is up to the caller
// that they agree with each other.
QCoro::Task<ApiReply> WorkflowApi::approveWithPricing(qint64 episodeId, qint64 price, QString priceReason,
                                                      QString pricingType) {
  Json p = actionFields("approve");
  p["episode_id"] = episodeId;
  p["pricing_type"] = json::of(pricingType);
  p["price"] = price;
  p["price_reason"] = json::of(priceReason);
  co_return co_await _post(QStringLiteral("review_action.php"), std::move(p));
}

// Four strings in a row: the compiler cannot notice a wrong order, so match each argument to its
// key here. All four keys are set, empty texts included.
QCoro::Task<ApiReply> WorkflowApi::getStaffWorkReport(QString role, QString search, QString period,
                                                      QString date) {
  Json p = Json::object();
  p["role"] = json::of(role);
  p["search"] = json::of(search);
  p["period"] = json::of(period);
  p["date"] = json::of(date);
  co_return co_await _post(QStringLiteral("get_staff_work_report.php"), std::move(p));
}

QCoro::Task<ApiReply> WorkflowApi::getWriterDashboard() {
  co_return co_await _post(QStringLiteral("get_writer_dashboard.php"), Json::object());
}

QCoro::Task<ApiReply> WorkflowApi::getMarketingImages(qint64 page, QString search, QString status,
                                                      QString used) {
  Json p = wfPageParams(page, search);
  p["status"] = json::of(status);
  p["used"] = json::of(used);
  co_return co_await _post(QStringLiteral("get_marketing_images.php"), std::move(p));
}

QCoro::Task<ApiReply> WorkflowApi::setMarketingUsed(QList<qint64> storyIds, bool used) {
  // Starting from an explicit array makes an empty list go out as [] and not as null. One flag
  // covers the whole list: ids 3 and 8 with true give story_ids [3, 8] and used true.
  Json ids = Json::array();
  for (qint64 id : storyIds) ids.push_back(id);
  Json p = Json::object();
  p["story_ids"] = std::move(ids);
  p["used"] = used;
  co_return co_await _post(QStringLiteral("set_marketing_used.php"), std::move(p));
}

namespace {
// Both social lists send the same keys to the same script; only the action, "list" or
// "write_list", separates them.
Json wfSocialList(const char* action, const QString& filter, qint64 page, const QString& search) {
  Json p = Json::object();
  p["action"] = action;
  p["page"] = page;
  p["search"] = json::of(search);
  p["filter"] = json::of(filter);
  return p;
}
}  // namespace

QCoro::Task<ApiReply> WorkflowApi::listSocialSummaries(QString filter, qint64 page, QString search) {
  co_return co_await _post(QStringLiteral("social_summary.php"), wfSocialList("list", filter, page, search));
}

QCoro::Task<ApiReply> WorkflowApi::listSocialWrite(QString filter, qint64 page, QString search) {
  co_return co_await _post(QStringLiteral("social_summary.php"),
                           wfSocialList("write_list", filter, page, search));
}

QCoro::Task<ApiReply> WorkflowApi::getSocialSummary(qint64 storyId) {
  Json p = actionFields("get");
  p["story_id"] = storyId;
  co_return co_await _post(QStringLiteral("social_summary.php"), std::move(p));
}

QCoro::Task<ApiReply> WorkflowApi::saveSocialSummary(qint64 storyId, QString summary) {
  Json p = actionFields("save");
  p["story_id"] = storyId;
  p["summary"] = json::of(summary);
  co_return co_await _post(QStringLiteral("social_summary.php"), std::move(p));
}

// The flag comes before the id, and bool and qint64 convert into each other silently. Called as
// (42, true) it would compile and send posted true for story 1.
QCoro::Task<ApiReply> WorkflowApi::markSocialPosted(bool posted, qint64 storyId) {
  Json p = actionFields("mark_posted");
  p["story_id"] = storyId;
  p["posted"] = posted;
  co_return co_await _post(QStringLiteral("social_summary.php"), std::move(p));
}

QCoro::Task<ApiReply> WorkflowApi::getStoryCardDetails(qint64 storyId) {
  Json p = Json::object();
  p["story_id"] = storyId;
  p["public_view"] = true;
  co_return co_await _post(QStringLiteral("get_story_details.php"), std::move(p));
}

// The price comes first and the story id third, both of the same type, while approveWithPricing
// takes its id first and the price second. Check the order when moving a call from one to the
// other.
QCoro::Task<ApiReply> WorkflowApi::setStoryPricing(qint64 price, QString pricingType, qint64 storyId,
                                                   QString priceReason) {
  Json p = Json::object();
  p["story_id"] = storyId;
  p["pricing_type"] = json::of(pricingType);
  p["price"] = price;
  p["price_reason"] = json::of(priceReason);
  co_return co_await _post(QStringLiteral("set_story_pricing.php"), std::move(p));
}

QCoro::Task<ApiReply> WorkflowApi::editorDone(qint64 episodeId) {
  Json p = actionFields("editor_done");
  p["episode_id"] = episodeId;
  co_return co_await _post(QStringLiteral("workflow_action.php"), std::move(p));
}
namespace {
// Used for the old and the new user alike, so a role missing on both sides compares as equal and
// is not reported as a change.
QString roleOrReader(const Json& user) {
  const Json& role = json::at(user, "role");
  return asText(role, QStringLiteral("reader"));
}
}  // namespace

QCoro::Task<ApiReply> WorkflowApi::refreshProfile() {
  const ApiReply r = co_await _post(QStringLiteral("get_me.php"), Json::object());
  const Json& user = r["user"];
  // A reply that claims success but carries no user object counts as a failure too. Nothing has
  // been changed at this point, so the previous sessionUser stays in place.
  if (!r.success() || !user.is_object()) {
    const QString message = r.message();
    Json f = Json::object();
    f["success"] = false;
    f["message"] = json::of(message.isEmpty() ? ApiReply::offlineMessage() : message);
    co_return ApiReply(std::move(f));
  }
  // The old role must be read before sessionUser is replaced below, or both roles would come from
  // the new user and changed_role would always be false. Without a session user the old role
  // counts as "reader", so a first profile with that role reports no change.
  const QString oldRole = sessionUser ? roleOrReader(sessionUser->data) : QStringLiteral("reader");
  const QString newRole = roleOrReader(user);
  sessionUser = SessionUser(user);
  // saveSessionUser takes no argument and works on the shared sessionUser, so it has to follow the
  // assignment.
  saveSessionUser();
  Json f = Json::object();
  f["success"] = true;
  f["changed_role"] = oldRole != newRole;
  f["old_role"] = json::of(oldRole);
  f["new_role"] = json::of(newRole);
  co_return ApiReply(std::move(f));
}

void WorkflowApi::persistCurrentUser() { saveSessionUser(); }
