/*
 * Answers what the current role may do with a story from three inputs: the row, the lost-lock flag
 * and the role. The small predicates build on _stage and _status, which supply defaults for null
 * fields, and nothing is cached, so each answer follows the row as it is at the call. The static
 * helpers at the end translate the stored pricing fields for the pricing card.
 */
#include "screens/review/review_detail_rules.h"

#include "services/review_episode.h"
#include "services/session.h"

ReviewRules ReviewRules::current(const Json& ep, bool lockLost) {
  return ReviewRules{ep, lockLost, currentRole()};
}

QString ReviewRules::_stage() const {
  const Json& v = json::at(ep, "workflow_stage");
  // A null stage counts as the reviewer's, and a null status as pending below, so a row with
  // neither is open for a first review.
  return v.is_null() ? rv::kStageReviewer : textForm(v);
}

QString ReviewRules::_status() const {
  const Json& v = json::at(ep, "episode_status");
  return v.is_null() ? rv::kPending : textForm(v);
}

bool ReviewRules::_canApprove() const { return isApproverRole(role); }
bool ReviewRules::_pendingNow() const { return _status() == rv::kPending; }
// Despite the name the role is not tested: any pending story outside the editor stage qualifies,
// the rv::kStageCm stage included.
bool ReviewRules::_reviewerSet() const { return _pendingNow() && _stage() != rv::kStageEditor; }
bool ReviewRules::_editorStageAdmin() const {
  return _pendingNow() && _stage() == rv::kStageEditor && _canApprove();
}
bool ReviewRules::_canSelfEditNow() const { return _reviewerSet() || _editorStageAdmin(); }
bool ReviewRules::_canFinalNow() const { return _reviewerSet() && _stage() != rv::kStageCm; }
bool ReviewRules::_canApproveNow() const {
  // Not limited to pending stories: a rejected one can still be approved.
  return _canApprove() && _status() != rv::kApproved && _stage() != rv::kStageEditor;
}
bool ReviewRules::_canRejectNow() const {
  return _reviewerSet() || _editorStageAdmin() ||
         (_canApprove() && _status() != rv::kPending && _status() != rv::kRejected);
}
bool ReviewRules::_canEditInfoNow() const {
  // Only the row with sort_order 1 carries editable story information. A value that does not read
  // as a number gives an empty optional, which never equals 1.
  return _canApprove() && parseWholeNumber(json::at(ep, "sort_order")) == 1;
}
bool ReviewRules::_hasEvaluation() const {
  const Json& id = json::at(ep, "evaluation_id");
  // An evaluation id is enough by itself; without one, eval_story_level must be 1.
  if (ep.is_object() && ep.contains("evaluation_id") && !id.is_null()) return true;
  const Json& story = json::at(ep, "eval_story_level");
  return (story.is_null() ? QStringLiteral("0") : textForm(story)) == QLatin1String("1");
}
bool ReviewRules::_evalRequired() const {
  const Json& v = json::at(ep, "eval_required");
  // A null value means the evaluation is required; anything other than 1 turns it off.
  return (v.is_null() ? QStringLiteral("1") : textForm(v)) == QLatin1String("1");
}
bool ReviewRules::_needsLock() const {
  return role == QLatin1String("reviewer") && _pendingNow() && _stage() == rv::kStageReviewer;
}
bool ReviewRules::_actionsBlocked() const {
  const bool approver = _canApprove();
  // Both clauses exclude approvers, so they are never blocked. A reviewer is blocked by a lost
  // lock, and also while a pending story stands at the editor or rv::kStageCm stage, even with the
  // lock held.
  return (lockLost && !approver) ||
         (_pendingNow() && !approver && (_stage() == rv::kStageEditor || _stage() == rv::kStageCm));
}

QString ReviewRules::_modeOf(const Json& row) {
  // The single sale flag counts only for a paid story; with any other pricing_type the mode is
  // free, whatever the flag says.
  if (asText(json::at(row, "pricing_type")) != rv::kModePaid) return rv::kModeFree;
  const Json& single = json::at(row, "is_single_sale");
  return (single.is_null() ? QStringLiteral("0") : textForm(single)) == QLatin1String("1") ? rv::kModeSingle
                                                                                           : rv::kModePaid;
}

QString ReviewRules::priceText(const Json& row) {
  const qint64 price = wholeNumberOf(json::at(row, "book_price"));
  // A price of 0 gives an empty field instead of a typed zero, and enteredPrice reads that back as
  // 0.
  return price >= 1 ? QString::number(price) : QString();
}
