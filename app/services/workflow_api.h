#pragma once
// The editorial workflow's service: review lists and episodes, the story locks, the stage actions,
// the revision timer and editor tasks, and the calls other areas make through it (story details
// for the story page and the cart, staff pricing, the writer dashboard, the staff work report,
// marketing images, social summaries and the profile refresh). Every operation posts {token, ...}
// and answers the decoded reply object unchanged, or the failure reply; none ever throws.
#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

// The evaluation sent with a final review; each field travels only when given.
struct ReviewEvaluation {
  std::optional<double> writtenQuality;
  std::optional<double> storyPlot;
  std::optional<double> originality;
  std::optional<double> readerEngagement;
  std::optional<double> readingExperience;
  std::optional<qint64> lengthWords;
  std::optional<bool> paidContent;
  std::optional<QString> reviewerNote;
};

class WorkflowApi {
 public:
  WorkflowApi() = delete;

  // get_review_list.php {tab, page, search, filter}: `search` always, `filter` only when not empty.
  static QCoro::Task<ApiReply> getReviewList(qint64 page, QString tab, QString search = {},
                                             QString filter = {});
  static QCoro::Task<ApiReply> getReviewDeskStats();
  static QCoro::Task<ApiReply> getReviewEpisode(qint64 episodeId);
  // story_lock.php {action: acquire | heartbeat | release, story_id, kind: review | edit}.
  static QCoro::Task<ApiReply> storyLock(QString action, QString kind, qint64 storyId);
  // revision_timer.php {action, episode_id when above 0, note when not empty, days when above 0}.
  static QCoro::Task<ApiReply> revisionTimer(QString action, qint64 episodeId = 0, QString note = {},
                                             qint64 days = 0);
  static QCoro::Task<ApiReply> getEditorTasks();
  // {token, action "editor_done", episode_id} to workflow_action.php: the editor hands the episode
  // back to the reviewer.
  static QCoro::Task<ApiReply> editorDone(qint64 episodeId);
  static QCoro::Task<ApiReply> sendToEditor(qint64 episodeId, QString message);
  // workflow_action.php {action "send_to_cm", episode_id, then the evaluation's given fields}:
  // scores as reals (7 travels as 7.0), the length as an integer, the paid flag as a boolean.
  static QCoro::Task<ApiReply> sendToContentManager(qint64 episodeId, ReviewEvaluation evaluation = {});
  // review_action.php {action "approve", episode_id, pricing_type (the mode text), price, price_reason}.
  static QCoro::Task<ApiReply> approveWithPricing(qint64 episodeId, qint64 price, QString priceReason,
                                                  QString pricingType);
  // {token, story_id, pricing_type, price, price_reason} to set_story_pricing.php.
  static QCoro::Task<ApiReply> setStoryPricing(qint64 price, QString pricingType, qint64 storyId,
                                               QString priceReason = {});
  static QCoro::Task<ApiReply> getStaffWorkReport(QString role, QString search, QString period, QString date);
  // {token, story_id, public_view: true} to get_story_details.php: `story`, `episodes`.
  static QCoro::Task<ApiReply> getStoryCardDetails(qint64 storyId);
  static QCoro::Task<ApiReply> getWriterDashboard();
  static QCoro::Task<ApiReply> getMarketingImages(qint64 page, QString search, QString status, QString used);
  static QCoro::Task<ApiReply> setMarketingUsed(QList<qint64> storyIds, bool used);
  // social_summary.php, actions "list", "write_list", "get", "save" and "mark_posted".
  static QCoro::Task<ApiReply> listSocialSummaries(QString filter, qint64 page, QString search);
  static QCoro::Task<ApiReply> listSocialWrite(QString filter, qint64 page, QString search);
  static QCoro::Task<ApiReply> getSocialSummary(qint64 storyId);
  static QCoro::Task<ApiReply> saveSocialSummary(qint64 storyId, QString summary);
  static QCoro::Task<ApiReply> markSocialPosted(bool posted, qint64 storyId);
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
