#include "workflow_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> WorkflowApi::_post(QString endpoint, Json params) {
  co_return co_await apiPost(endpoint, tokenBody(params));
}

QCoro::Task<ApiReply> WorkflowApi::getStoryCardDetails(qint64 storyId) {
  Json p = Json::object();
  p["story_id"] = storyId;
  p["public_view"] = true;
  co_return co_await _post(QStringLiteral("get_story_details.php"), std::move(p));
}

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
  Json p = Json::object();
  p["action"] = "editor_done";
  p["episode_id"] = episodeId;
  co_return co_await _post(QStringLiteral("workflow_action.php"), std::move(p));
}
namespace {
QString roleOrReader(const Json& user) {
  const Json& role = json::at(user, "role");
  return role.is_null() ? QStringLiteral("reader") : asText(role);
}
}  // namespace

QCoro::Task<ApiReply> WorkflowApi::refreshProfile() {
  const ApiReply r = co_await _post(QStringLiteral("get_me.php"), Json::object());
  const Json& user = r["user"];
  if (!r.success() || !user.is_object()) {
    const QString message = r.message();
    Json f = Json::object();
    f["success"] = false;
    f["message"] = json::of(message.isEmpty() ? ApiReply::offlineMessage() : message);
    co_return ApiReply(std::move(f));
  }
  const QString oldRole = sessionUser ? roleOrReader(sessionUser->data) : QStringLiteral("reader");
  const QString newRole = roleOrReader(user);
  sessionUser = SessionUser(user);
  saveSessionUser();
  Json f = Json::object();
  f["success"] = true;
  f["changed_role"] = oldRole != newRole;
  f["old_role"] = json::of(oldRole);
  f["new_role"] = json::of(newRole);
  co_return ApiReply(std::move(f));
}

void WorkflowApi::persistCurrentUser() { saveSessionUser(); }
