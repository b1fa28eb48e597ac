/*
 * Derives the stage, status, tab and price mode of a submitted episode from its loosely typed
 * record, and sorts roles into sets. The file-local stage and status readers serve both the struct
 * and tabKeyFor(), so a screen and its tab cannot disagree on the defaults.
 */
#include "review_episode.h"

bool rv::flag(const Json& v) { return asText(v) == QLatin1String("1"); }

namespace {
QString rvStageOf(const Json& record) {
  const QString s = asText(json::at(record, "workflow_stage"));
  return s == rv::kStageEditor || s == rv::kStageCm ? s : rv::kStageReviewer;
}

QString rvStatusOf(const Json& record) {
  const Json& v = json::at(record, "episode_status");
  return asText(v, rv::kPending);
}
}  // namespace

QString ReviewEpisode::stage() const { return rvStageOf(data); }

QString ReviewEpisode::status() const { return rvStatusOf(data); }

bool ReviewEpisode::evalRequired() const {
  const Json& v = json::at(data, "eval_required");
  // A missing or null key means required; a present one must read as "1", so 0 or "" turns the
  // form off.
  return v.is_null() || rv::flag(v);
}

bool ReviewEpisode::hasEvaluation() const {
  // The id is tested for null alone, so even 0 counts as an evaluation.
  return !json::at(data, "evaluation_id").is_null() || evalStoryLevel();
}

bool ReviewEpisode::revisionPaused() const {
  const Json& v = json::at(data, "revision_paused");
  return isTrue(v) || rv::flag(v);
}

QString ReviewEpisode::pricingMode() const {
  // The single-sale flag matters just for paid episodes; on any other pricing type it is ignored.
  if (text("pricing_type") != rv::kModePaid) return rv::kModeFree;
  return isSingleSale() ? rv::kModeSingle : rv::kModePaid;
}

QString tabKeyFor(const Json& record) {
  // Status is looked at before stage: an approved episode whose stage is still "editor" belongs
  // under "approved", while a pending one there belongs under "editor".
  const QString status = rvStatusOf(record);
  if (status == rv::kApproved || status == rv::kRejected) return status;
  if (status == rv::kNeedsRevision) return rv::kTabWriter;
  return rvStageOf(record);
}

bool isApproverRole(const QString& role) {
  return role == QLatin1String("content_manager") || isDeskBossRole(role);
}
bool isDeskBossRole(const QString& role) {
  return role == QLatin1String("admin") || role == QLatin1String("sub_admin");
}
bool isReviewerRole(const QString& role) { return role == QLatin1String("reviewer"); }
bool isContentManagerRole(const QString& role) { return role == QLatin1String("content_manager"); }
