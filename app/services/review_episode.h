#pragma once
// The record every review screen works on: one submitted episode with its story, its place in the
// pipeline, its price, evaluation, locks and times, as the service sends it (numbers and flags as
// JSON values or as numeric text). The readers below are the only way screens look at it.
#include <QString>
#include <QStringList>

#include "core/json.h"

// Stage and status vocabularies, and the six tab keys in the desk's order.
namespace rv {
inline const QString kStageReviewer = QStringLiteral("reviewer");
inline const QString kStageEditor = QStringLiteral("editor");
inline const QString kStageCm = QStringLiteral("cm");
inline const QString kPending = QStringLiteral("pending");
inline const QString kApproved = QStringLiteral("approved");
inline const QString kRejected = QStringLiteral("rejected");
inline const QString kNeedsRevision = QStringLiteral("needs_revision");
inline const QString kTabWriter = QStringLiteral("writer");
inline const QStringList kTabKeys = {kStageReviewer, kStageEditor, kStageCm,
                                     kTabWriter,     kApproved,    kRejected};

// Pricing modes: what pricing and approval send as `pricing_type`.
inline const QString kModeFree = QStringLiteral("ফ্রি");
inline const QString kModeSingle = QStringLiteral("একক বিক্রি");
inline const QString kModePaid = QStringLiteral("পেইড");

// A loose flag: set when its text is "1" (1 and "1"; true and "true" are not).
bool flag(const Json& v);
}  // namespace rv

struct ReviewEpisode {
  Json data = Json::object();

  ReviewEpisode() = default;
  explicit ReviewEpisode(Json object) : data(asMap(std::move(object))) {}

  const Json& operator[](const char* key) const { return json::at(data, key); }
  QString text(const char* key) const { return asText(json::at(data, key)); }
  // The value's text read as a whole number: "12" and 12 give 12; "7.9", 7.9 and anything else 0.
  qint64 number(const char* key) const { return wholeNumberOf(json::at(data, key)); }

  qint64 episodeId() const { return number("episode_id"); }
  qint64 storyId() const { return number("story_id"); }
  // "reviewer", "editor" or "cm": absent and every other value read as "reviewer".
  QString stage() const;
  // The status text, "pending" when absent.
  QString status() const;
  bool editorDone() const { return rv::flag(json::at(data, "editor_done")); }
  bool isSingleSale() const { return rv::flag(json::at(data, "is_single_sale")); }
  bool evalStoryLevel() const { return rv::flag(json::at(data, "eval_story_level")); }
  bool evalPaidContent() const { return rv::flag(json::at(data, "eval_paid_content")); }
  // The final review goes through the evaluation form unless the key says otherwise.
  bool evalRequired() const;
  // An evaluation exists: `evaluation_id` present and not null, or one at story level.
  bool hasEvaluation() const;
  // The deadline clock is paused: "1", 1 or true.
  bool revisionPaused() const;
  qint64 bookPrice() const { return number("book_price"); }
  // "ফ্রি" unless `pricing_type` is "পেইড"; then "একক বিক্রি" for a single sale, else "পেইড".
  QString pricingMode() const;
};

// The tab a record falls into: "approved", "rejected" and "writer" (needs_revision) by status,
// else "editor" or "cm" by stage, else "reviewer".
QString tabKeyFor(const Json& record);

// Role sets of the workflow (the role as currentRole() reads it).
bool isApproverRole(const QString& role);  // content_manager, sub_admin, admin
bool isDeskBossRole(const QString& role);  // admin, sub_admin
bool isReviewerRole(const QString& role);  // reviewer
bool isContentManagerRole(const QString& role);
