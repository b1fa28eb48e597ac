#pragma once
// The editorial workflow's service: the operations other areas use (story details for the story
// page and the cart, and the staff's pricing).
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class WorkflowApi {
 public:
  WorkflowApi() = delete;
  // {token, story_id, public_view: true} to get_story_details.php: `story`, `episodes`.
  static QCoro::Task<ApiReply> getStoryCardDetails(qint64 storyId);
  // {token, story_id, pricing_type, price, price_reason} to set_story_pricing.php.
  static QCoro::Task<ApiReply> setStoryPricing(qint64 price, QString pricingType, qint64 storyId,
                                               QString priceReason = {});
  // {token, action "editor_done", episode_id} to workflow_action.php: the editor hands the episode
  // back to the reviewer.
  static QCoro::Task<ApiReply> editorDone(qint64 episodeId);
  // "get_me.php": replaces sessionUser by the reply's `user` (a JSON object) and stores it under
  // "auth_user" (a store failure ignored); answers {success: true, changed_role, old_role, new_role}
  // (a missing role counts as "reader"), else {success: false, message} with the reply's message
  // or the offline text.
  static QCoro::Task<ApiReply> refreshProfile();
  // Stores sessionUser under "auth_user" when there is one; failures are ignored.
  static void persistCurrentUser();
  // The one request path: {token, ...params} to the endpoint; the reply object, or the failure
  // reply with the offline text.
  static QCoro::Task<ApiReply> _post(QString endpoint, Json params);
};
