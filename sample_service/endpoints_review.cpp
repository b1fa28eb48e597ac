// The review pipeline: one review record per sample episode (the published ones and this run's
// submissions of data/review.json) with its stage, status, evaluation, pricing, locks and times;
// the story locks (one per story and kind of work, lapsing without a beat); the stage actions of
// workflow_action.php and the approval of review_action.php; the writer's reply to a revision
// request and the writer dashboard. What the demo accounts change lives in memory for the run.
#include <QDateTime>
#include <QRegularExpression>
#include <limits>
#include <map>

#include "core/clock.h"
#include "services/review_episode.h"
#include "core/bn_text.h"
#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {
// Builds the review records afresh on each request and keeps just the run's changes and the story
// locks in memory. A record is laid up in layers: story and episode, then the seed, then this
// run's edits, and last the live locks, each layer overriding the one before. The actions read
// such a record to check the stage, then write their changed keys into the edits, where the next
// build picks them up. Locks are held by story and kind and are dropped when someone looks at them
// after they have lapsed. Approval also changes the story itself, and the dashboard joins two
// other replies.
constexpr qint64 kDefaultLockLapseMs = 3 * 60 * 1000;
constexpr qint64 kHourMs = 3600 * 1000;

// The holder of one lock: the name is shown to others, and the id tells whether a request comes
// from the holder. The beat is in milliseconds of the app clock.
struct StoryLockEntry {
  qint64 userId = 0;
  QString name;
  qint64 beatMs = 0;
};

// A beat far in the future: a lock that never lapses.
constexpr qint64 kNeverLapses = std::numeric_limits<qint64>::max() / 4;

// Holds all that a run changes in the pipeline. The constructor puts in the two locks held by
// others, so a reset by assignment brings them back.
struct PipelineState {
  std::map<qint64, Json> recordEdits;                          // episode id → changed keys
  std::map<std::pair<qint64, QString>, StoryLockEntry> locks;  // (story, kind) → holder
  std::optional<qint64> lapseMs;                               // tests' shorter lapse
  // Another editor of the team (a directory account, not a demo one) works on the locked attic story
  // for the whole run, so the demo editor meets a held edit lock.
  PipelineState() {
    locks[{109, QStringLiteral("edit")}] = StoryLockEntry{524, QStringLiteral("মাহিয়া চৌধুরী"), kNeverLapses};
    // Another reviewer reads the lost manuscript's story, so the demo reviewer meets a held review lock.
    locks[{110, QStringLiteral("review")}] = StoryLockEntry{518, QStringLiteral("রুমানা আক্তার"), kNeverLapses};
  }
};

PipelineState& pipelineState() {
  static PipelineState s;
  return s;
}

// Three minutes, 180000 ms, unless a shorter time was set.
qint64 lockLapseMs() { return pipelineState().lapseMs.value_or(kDefaultLockLapseMs); }

// A server stamp in Bangladesh time, `hours` before (or, negative, after) now on the app clock.
QString bdStampHoursAgo(double hours) {
  // Fractions count, so 0.5 is 1800000 ms; a negative value moves forward, so -24 is this time
  // tomorrow.
  const qint64 ms = Clock::nowMs() - qint64(hours * double(kHourMs));
  // The six hours are added to a UTC time, so the text shows Bangladesh time whatever zone the
  // machine is set to.
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)
      .addSecs(6 * 3600)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString reviewNowBd() { return bdStampHoursAgo(0); }

// Returns the lock if it still holds, or null. A lapsed entry is erased on the way, so no timer is
// needed. The pointer leads into the map and is good only until that entry is erased.
const StoryLockEntry* liveLock(qint64 storyId, const QString& kind) {
  auto it = pipelineState().locks.find({storyId, kind});
  if (it == pipelineState().locks.end()) return nullptr;
  // At 179999 ms after the beat the lock holds, and at 180000 it has lapsed. For kNeverLapses the
  // difference is a huge negative number that still fits qint64, so it does not reach the limit.
  if (Clock::nowMs() - it->second.beatMs >= lockLapseMs()) {
    pipelineState().locks.erase(it);
    return nullptr;
  }
  return &it->second;
}

// Splits at runs of white space and drops empty pieces: two words with three spaces between them
// give 2, and a blank text gives 0.
int wordsIn(const QString& text) {
  return int(text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size());
}

const Json& reviewData(SampleContext& ctx, const char* key) {
  return asList(json::at(ctx.data(QStringLiteral("review")), key));
}

std::optional<Json> pipelineStory(SampleContext& ctx, qint64 storyId) {
  for (const Json& s : sampleStories(ctx))
    if (idOf(s) == storyId) return s;
  return std::nullopt;
}

// Seed keys that are hours before now, written as stamps under their own names.
const std::pair<const char*, const char*> kStampSeeds[] = {
    {"submitted_hours_ago", "submitted_at"},           {"stage_hours_ago", "stage_since"},
    {"back_to_review_hours_ago", "back_to_review_at"}, {"last_review_hours_ago", "last_review_at"},
    {"last_revision_hours_ago", "last_revision_at"},   {"writer_edited_hours_ago", "writer_edited_at"},
    {"writer_changed_hours_ago", "writer_changed_at"}};

// The record of an episode: the episode, its story, the seed, this run's changes and the live locks.
Json buildRecord(SampleContext& ctx, const Json& episode, const Json& seed) {
  // Published episodes carry their number as id, submissions as episode_id; a zero from the first
  // leads to the second.
  const qint64 episodeId = idOf(episode) ? idOf(episode) : asInt(json::at(episode, "episode_id"));
  const qint64 storyId = asInt(json::at(episode, "story_id"));
  const auto story = pipelineStory(ctx, storyId);
  // An episode whose story is not known yields a null record, and callers must leave it out.
  if (!story) return Json();
  Json r = Json::object();
  r["episode_id"] = episodeId;
  r["story_id"] = storyId;
  for (const char* key :
       {"story_title", "author_name", "author_bio", "genre", "sub_genre", "story_type", "summary",
        "core_idea", "referral", "is_serial", "is_series", "cover_url", "cover_thumb_url"})
    r[key] = json::at(*story, key);
  // What the writer last changed in the story's details, when they did.
  for (const char* key : {"writer_change_note", "writer_changed_at", "is_complete", "story_created_at"})
    if (const Json& v = json::at(*story, key); !v.is_null()) r[key] = v;
  const qint64 order = asInt(json::at(episode, "sort_order"));
  r["sort_order"] = order;
  r["episode_title"] = json::of(QStringLiteral("পর্ব ") + luxBn(order));
  r["episode_subtitle"] = json::at(episode, "episode_subtitle");
  const QString content = asText(json::at(episode, "content"));
  r["content"] = json::of(content);
  // The first 160 characters, taken after trimming so that leading blank lines do not use them up.
  r["content_preview"] = json::of(content.trimmed().left(160));
  r["word_count"] = wordsIn(content);
  r["edit_count"] = asInt(json::at(episode, "edit_count"));
  const QString liveStatus = asText(json::at(episode, "status"));
  // This and the fields after it are starting values, which the seed and then the run's edits may
  // replace.
  r["workflow_stage"] = "reviewer";
  // An episode without a status counts as waiting for review.
  r["episode_status"] = json::of(liveStatus.isEmpty() ? QStringLiteral("pending") : liveStatus);
  r["editor_done"] = 0;
  r["editor_message"] = "";
  r["episode_review_comment"] = json::of(asText(json::at(episode, "review_comment")));
  r["evaluation_id"] = nullptr;
  r["eval_story_level"] = 0;
  r["pricing_type"] = json::at(*story, "pricing_type");
  const qint64 price = asInt(json::at(*story, "book_price"));
  // Paid with a price of 150 gives 1; paid with no price gives 0.
  r["is_single_sale"] = asText(json::at(*story, "pricing_type")) == rv::kModePaid && price > 0 ? 1 : 0;
  r["book_price"] = price;
  r["price_note"] = json::of(asText(json::at(*story, "price_note")));
  r["writer_days_left"] = json::at(episode, "writer_days_left");
  r["revision_paused"] = isTruthy(json::at(episode, "revision_paused")) ? 1 : 0;
  r["revision_pause_note"] = "";
  // Seed keys replace what the story and the episode gave. The hours-ago keys are turned into
  // stamps under another name, and the original key is not copied.
  for (auto it = seed.begin(); it != seed.end(); ++it) {
    const std::string& key = it.key();
    bool stamp = false;
    // Fixed the first time they are read, so that a list reads the same on every load.
    for (const auto& [from, to] : kStampSeeds)
      if (key == from) {
        // The age is passed on in seconds, so 1.5 hours is 5400. The name joins the episode and
        // the field, which gives each stamp its own entry.
        r[to] =
            json::of(ledger::agoStamp(QStringLiteral("review/%1/%2").arg(episodeId).arg(QLatin1String(to)),
                                      qint64(asDouble(it.value()) * 3600)));
        stamp = true;
      }
    // The text, the id and the evaluation flag are not taken from the seed: the first two are
    // already set, and the flag is worked out below from the merged fields.
    if (!stamp && key != "content" && key != "episode_id" && key != "eval_required") r[key] = it.value();
  }
  // The evaluation is asked for the first summary of a paid story only.
  r["eval_required"] =
      asText(json::at(r, "pricing_type")) == rv::kModePaid && json::at(r, "evaluation_id").is_null() ? 1 : 0;
  // The deadline is counted from now: 3 days left puts it 72 hours ahead. A deadline stored by a
  // revision request in this run replaces it in the next step.
  if (!json::at(r, "writer_days_left").is_null() && asText(json::at(r, "episode_status")) == "needs_revision")
    r["writer_deadline_at"] =
        json::of(bdStampHoursAgo(-24.0 * double(asInt(json::at(r, "writer_days_left")))));
  // Laid on last of the stored data, so the run's changes win over the seed. A key stored as null
  // overrides as well, which is how a resubmission clears the deadline.
  if (auto it = pipelineState().recordEdits.find(episodeId); it != pipelineState().recordEdits.end())
    for (auto e = it->second.begin(); e != it->second.end(); ++e) r[e.key()] = e.value();
  for (const auto& [kind, prefix] :
       {std::pair{"review", "review_locked_by"}, std::pair{"edit", "edit_locked_by"}}) {
    // Locks belong to the story, so all its episodes show the same holder. They are read after the
    // edits, so no stored value can hide the present state.
    const StoryLockEntry* lock = liveLock(storyId, QString::fromLatin1(kind));
    r[prefix] = json::of(lock ? lock->name : QString());
    r[std::string(prefix) + "_id"] = lock ? Json(lock->userId) : Json(nullptr);
  }
  return r;
}

bool isApprover(const QString& role) {
  return role == QLatin1String("content_manager") || role == QLatin1String("sub_admin") ||
         role == QLatin1String("admin");
}

// The approvers together with reviewers and editors; writers and readers are left outside.
bool isReviewStaff(const QString& role) {
  return isApprover(role) || role == QLatin1String("reviewer") || role == QLatin1String("editor");
}

// Creates an empty entry when the episode has none, and that changes nothing in its record. The
// reference stays valid while other episodes are added.
Json& editsOf(qint64 episodeId) { return pipelineState().recordEdits[episodeId]; }

// Changes key by key, so earlier edits under other keys remain. A null is stored as a value and
// does not remove the key.
void setAll(Json& target, const Json& changes) {
  for (auto it = changes.begin(); it != changes.end(); ++it) target[it.key()] = it.value();
}
}  // namespace

SampleReply getReviewEpisode(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!isReviewStaff(roleOf(*user))) return notAllowed();
  // Staff see the merged record; the timer's episode is tried only if the pipeline has none under
  // this id.
  const auto record = reviewEpisode(ctx, asInt(json::at(body, "episode_id")));
  if (!record) {
    // A story waiting with its writer, opened from the revision timer for correcting.
    if (auto waiting = revisionTimerEpisode(ctx, asInt(json::at(body, "episode_id"))))
      return SampleReply::ok(Json{{"episode", std::move(*waiting)}, {"now_bd", json::of(reviewNowBd())}});
    return SampleReply::fail(QStringLiteral("পর্বটি পাওয়া যায়নি।"), 404);
  }
  Json episode = *record;
  // The price policy of the story's type (the general one for a type without its own).
  const Json& policies = asMap(json::at(ctx.data(QStringLiteral("review")), "price_policies"));
  const std::string type = json::str(asText(json::at(episode, "story_type")));
  episode["price_policy"] = policies.contains(type) ? policies[type] : json::at(policies, "default");
  return SampleReply::ok(Json{{"episode", std::move(episode)}, {"now_bd", json::of(reviewNowBd())}});
}

// Makes the whole list anew at each call: the episodes of the known stories first, then the
// submissions. Since nothing is cached, a caller sees every edit made before the call, and the
// records are copies whose change alters nothing stored.
Json reviewEpisodes(SampleContext& ctx) {
  std::map<qint64, Json> seeds;
  // Indexed by episode so that each one finds its seed directly; if an id came twice, the later
  // seed would win.
  for (const Json& s : reviewData(ctx, "pipeline")) seeds[asInt(json::at(s, "episode_id"))] = s;
  Json out = Json::array();
  for (const Json& story : sampleStories(ctx))
    for (const Json& e : episodesOfStory(ctx, idOf(story))) {
      Json r = buildRecord(ctx, e, seeds.count(idOf(e)) ? seeds[idOf(e)] : Json::object());
      if (!r.is_null()) out.push_back(std::move(r));
    }
  for (const Json& sub : reviewData(ctx, "submissions")) {
    Json e = sub;
    e["edit_count"] = asInt(json::at(sub, "edit_count"));
    // A submission is its own seed, so its fields serve both as the episode and as the layer laid
    // over it.
    Json r = buildRecord(ctx, e, sub);
    if (r.is_null()) continue;
    // Until the text is edited in this run, the submission's content goes out in its own form
    // instead of the plain text that buildRecord made of it. An edited text must not be
    // overwritten here.
    if (!json::at(editsOf(asInt(json::at(sub, "episode_id"))), "content").is_string())
      r["content"] = json::at(sub, "content");
    out.push_back(std::move(r));
  }
  return out;
}

// Builds the full list to find one record, so code that needs several should call reviewEpisodes
// once.
std::optional<Json> reviewEpisode(SampleContext& ctx, qint64 episodeId) {
  for (const Json& r : reviewEpisodes(ctx))
    if (asInt(json::at(r, "episode_id")) == episodeId) return r;
  return std::nullopt;
}

// Returns false and stores nothing for an episode outside the pipeline.
bool editReviewText(SampleContext& ctx, qint64 episodeId, const QString& subtitle, const QString& content) {
  if (!reviewEpisode(ctx, episodeId)) return false;
  // The word count is stored with the text because buildRecord counts the original content before
  // the edits are laid on; without it the old number would stay.
  setAll(editsOf(episodeId), Json{{"episode_subtitle", json::of(subtitle)},
                                  {"content", json::of(content)},
                                  {"word_count", wordsIn(content)}});
  return true;
}

// An empty value brings back the three minutes.
void setStoryLockLapseMs(std::optional<qint64> ms) { pipelineState().lapseMs = ms; }

// Drops the edits, the locks taken in the run and a shorter lapse time; the two locks held by
// others return with the new state.
void resetReviewState() { pipelineState() = PipelineState(); }

// Serves release, acquire and heartbeat for one story and kind of work. The last two do the same
// thing, so a beat that comes late takes the lock again if nobody else has it.
SampleReply storyLock(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!isReviewStaff(roleOf(*user))) return notAllowed();
  const QString action = asText(json::at(body, "action"));
  const QString kind = asText(json::at(body, "kind"));
  const qint64 storyId = asInt(json::at(body, "story_id"));
  if (kind != QLatin1String("review") && kind != QLatin1String("edit"))
    return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  if (!pipelineStory(ctx, storyId)) return SampleReply::fail(QStringLiteral("গল্পটি পাওয়া যায়নি।"), 404);
  const qint64 me = idOf(*user);
  // Lapsed locks are dropped in this call, so what is left is held by someone at this moment.
  const StoryLockEntry* lock = liveLock(storyId, kind);
  // Frees the lock only for its holder; anyone else gets the same reply and the lock stays. It
  // comes before the stage check, so a lock can be given back after the story has moved on.
  if (action == QLatin1String("release")) {
    if (lock && lock->userId == me) pipelineState().locks.erase({storyId, kind});
    return SampleReply::ok(Json{{"locked", false}});
  }
  if (action != QLatin1String("acquire") && action != QLatin1String("heartbeat"))
    return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  // A review lock holds only while the story waits at a review stage; an approved story has none.
  if (kind == QLatin1String("review")) {
    // One episode of the story at the reviewer's or the content manager's stage is enough.
    bool reviewing = false;
    for (const Json& r : reviewEpisodes(ctx))
      if (asInt(json::at(r, "story_id")) == storyId) {
        const QString stage = tabKeyFor(r);
        reviewing = reviewing || stage == rv::kStageReviewer || stage == rv::kStageCm;
      }
    if (!reviewing) {
      // The lock goes whoever holds it, since there is no review left for it to cover.
      pipelineState().locks.erase({storyId, kind});
      SampleReply r = SampleReply::fail(QStringLiteral("গল্পটি এখন রিভিউয়ের ধাপে নেই।"));
      r.body["locked"] = false;
      return r;
    }
  }
  // The refusal names the holder, and the holder's beat is left as it was, so asking does not make
  // the lock last longer.
  if (lock && lock->userId != me) {
    SampleReply r = SampleReply::fail(QStringLiteral("গল্পটিতে এখন অন্যজন কাজ করছেন।"));
    r.body["locked"] = true;
    r.body["locked_by"] = json::of(lock->name);
    return r;
  }
  // Free, lapsed or ours: (re)take it and start its three minutes again.
  pipelineState().locks[{storyId, kind}] =
      StoryLockEntry{me, asText(json::at(*user, "name")), Clock::nowMs()};
  // Here locked means held by someone else, so it is false although the caller now has the lock.
  return SampleReply::ok(Json{{"locked", false}});
}

SampleReply workflowAction(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  const QString action = asText(json::at(body, "action"));
  const qint64 episodeId = asInt(json::at(body, "episode_id"));
  // Handled first because its roles differ: this step is for the editor or an admin, while the two
  // sends below shut editors out.
  if (action == QLatin1String("editor_done")) {
    if (role != QLatin1String("editor") && role != QLatin1String("admin")) return notAllowed();
    if (episodeId <= 0) return badRequest(QStringLiteral("পর্বটি পাওয়া যায়নি।"));
    // Back at the reviewer, marked as edited.
    if (reviewEpisode(ctx, episodeId)) {
      setAll(editsOf(episodeId), Json{{"workflow_stage", "reviewer"},
                                      {"editor_done", 1},
                                      {"back_to_review_at", json::of(reviewNowBd())},
                                      {"stage_since", json::of(reviewNowBd())}});
    }
    return SampleReply::ok(Json::object(), QStringLiteral("এডিট কমপ্লিট — গল্পটি Reviewer-এর কাছে ফিরে গেছে।"));
  }
  if (action != QLatin1String("send_to_editor") && action != QLatin1String("send_to_cm"))
    return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  // Leaves reviewers and approvers.
  if (!isReviewStaff(role) || role == QLatin1String("editor")) return notAllowed();
  const auto record = reviewEpisode(ctx, episodeId);
  if (!record) return SampleReply::fail(QStringLiteral("পর্বটি পাওয়া যায়নি।"), 404);
  // Both sends start from the reviewer's tab, so a part that has moved on to another stage is
  // refused and keeps its data.
  if (tabKeyFor(*record) != QLatin1String("reviewer"))
    return SampleReply::fail(QStringLiteral("পর্বটি এখন রিভিউয়ের ধাপে নেই।"));
  Json& edit = editsOf(episodeId);
  const QString now = reviewNowBd();
  if (action == QLatin1String("send_to_editor")) {
    const QString message = asText(json::at(body, "message")).trimmed();
    if (message.isEmpty()) return badRequest(QStringLiteral("এডিটরের জন্য নির্দেশনা লিখুন।"));
    // The done mark goes back to 0, so a part sent to the editor for a second time does not look
    // finished already.
    setAll(edit, Json{{"workflow_stage", "editor"},
                      {"editor_message", json::of(message)},
                      {"editor_done", 0},
                      {"stage_since", json::of(now)},
                      {"last_review_action", "sent_editor"},
                      {"last_review_by", json::at(*user, "name")},
                      {"last_review_at", json::of(now)}});
    return SampleReply::ok(Json::object(), QStringLiteral("গল্পটি এডিটরের কাছে পাঠানো হয়েছে।"));
  }
  // A final review with an evaluation stores it; the scores travel as reals.
  Json evaluation = Json::object();
  // Only scores that are numbers are taken over; if there is none, the request counts as sent
  // without an evaluation.
  for (const char* key :
       {"written_quality", "story_plot", "originality", "reader_engagement", "reading_experience"})
    if (json::at(body, key).is_number()) evaluation[key] = json::at(body, key);
  if (!evaluation.empty()) {
    double sum = 0;
    // The weights add up to 1, so the result stays on the scale of the scores.
    const std::pair<const char*, double> weights[] = {{"written_quality", 0.25},
                                                      {"story_plot", 0.25},
                                                      {"originality", 0.15},
                                                      {"reader_engagement", 0.2},
                                                      {"reading_experience", 0.15}};
    // Scores of 8, 7, 8, 7 and 8 give 2 + 1.75 + 1.2 + 1.4 + 1.2, which is 7.55.
    for (const auto& [key, w] : weights) sum += asDouble(json::at(evaluation, key)) * w;
    // The nudge lifts sums that land a hair below a half-hundredth in floating point (7.575).
    evaluation["weighted_q"] = std::round((sum + 0.000000001) * 100) / 100;
    // Episode 245 gets 645. A value other than null marks the record as evaluated, and later sends
    // check just that.
    evaluation["evaluation_id"] = 600 + episodeId % 100;
    if (json::at(body, "length_words").is_number())
      evaluation["eval_length_words"] = json::at(body, "length_words");
    // The request has a boolean, the record keeps 1 or 0; anything else leaves the key unset.
    if (json::at(body, "paid_content").is_boolean())
      evaluation["eval_paid_content"] = json::at(body, "paid_content").get<bool>() ? 1 : 0;
    if (json::at(body, "reviewer_note").is_string())
      evaluation["eval_reviewer_note"] = json::at(body, "reviewer_note");
  } else if (ReviewEpisode(*record).evalRequired() && json::at(*record, "evaluation_id").is_null()) {
    // The record's flag is worked out before the run's edits are laid on, so it can still ask for
    // an evaluation that was stored in this run. The test of evaluation_id lets such a part go
    // through without a second one.
    return SampleReply::fail(QStringLiteral("আগে মূল্যায়ন ফর্ম পূরণ করুন।"));
  }
  // Written after the last refusal, so a rejected request leaves no scores behind. An empty
  // evaluation changes nothing.
  setAll(edit, evaluation);
  setAll(edit, Json{{"workflow_stage", "cm"},
                    {"stage_since", json::of(now)},
                    {"last_review_action", "review_sent"},
                    {"last_review_by", json::at(*user, "name")},
                    {"last_review_at", json::of(now)}});
  return SampleReply::ok(Json::object(), QStringLiteral("গল্পটি কনটেন্ট ম্যানেজারের কাছে পাঠানো হয়েছে।"));
}

SampleReply getEditorTasks(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("editor") && role != QLatin1String("admin")) return notAllowed();
  Json tasks = Json::array();
  // The tab is decided from the merged record, so a part sent to the editor in this run appears
  // here at once and leaves after editor_done.
  for (const Json& r : reviewEpisodes(ctx))
    if (tabKeyFor(r) == QLatin1String("editor")) tasks.push_back(r);
  Json f = Json::object();
  f["tasks"] = std::move(tasks);
  f["now_bd"] = json::of(reviewNowBd());
  return SampleReply::ok(std::move(f));
}

// The caller has already found the user; the role is checked here. Mode and price are tested
// before the first write, so a refusal changes neither the part nor the story.
SampleReply reviewApprove(SampleContext& ctx, const Json& user, const Json& body) {
  if (!isApprover(roleOf(user))) return notAllowed();
  const qint64 episodeId = asInt(json::at(body, "episode_id"));
  const auto record = reviewEpisode(ctx, episodeId);
  if (!record) return SampleReply::fail(QStringLiteral("পর্বটি পাওয়া যায়নি।"), 404);
  const QString mode = asText(json::at(body, "pricing_type"));
  const qint64 price = asInt(json::at(body, "price"));
  if (mode != rv::kModeFree && mode != rv::kModeSingle && mode != rv::kModePaid)
    return badRequest(QStringLiteral("মূল্যের ধরন বেছে নিন।"));
  // A book sold singly needs a price of at least 1; the other modes do not look at it.
  if (mode == rv::kModeSingle && price < 1) return badRequest(QStringLiteral("বইয়ের মূল্য দিন।"));
  const bool single = mode == rv::kModeSingle;
  // Free keeps its own text, while the other two modes share one type and are told apart by
  // is_single_sale and the price.
  const QString type = mode == rv::kModeFree ? mode : QStringLiteral("পেইড");
  // A price sent with another mode is dropped: 200 sent with the free mode is stored as 0.
  const qint64 bookPrice = single ? price : 0;
  const QString now = reviewNowBd();
  setAll(editsOf(episodeId), Json{{"episode_status", "approved"},
                                  {"episode_review_comment", ""},
                                  {"pricing_type", json::of(type)},
                                  {"is_single_sale", single ? 1 : 0},
                                  {"book_price", bookPrice},
                                  {"price_note", json::of(asText(json::at(body, "price_reason")).trimmed())},
                                  {"stage_since", json::of(now)},
                                  {"last_review_action", "cm_approved"},
                                  {"last_review_by", json::at(user, "name")},
                                  {"last_review_at", json::of(now)}});
  // The price belongs to the story, from which buildRecord reads it for each part, so it is
  // written there as well as in the edits of this part.
  Json storyChanges{{"pricing_type", json::of(type)}, {"book_price", bookPrice}, {"is_single_sale", single}};
  // A story's first approved part publishes the story.
  const auto story = pipelineStory(ctx, asInt(json::at(*record, "story_id")));
  // A story already approved keeps its first approval time; just its pricing changes.
  if (story && !approved(*story)) {
    storyChanges["status"] = "approved";
    storyChanges["approved_at"] = json::of(now);
  }
  editStory(asInt(json::at(*record, "story_id")), storyChanges);
  // The whole review is over: its lock goes too.
  pipelineState().locks.erase({asInt(json::at(*record, "story_id")), QStringLiteral("review")});
  return SampleReply::ok(Json::object(), QStringLiteral("পর্বটি অনুমোদিত হয়ে প্রকাশিত হয়েছে।"));
}

// Puts a rejection or a revision request into the part's record; another action leaves it
// unchanged. Neither the role nor the episode is checked here, so the caller must have done that.
void noteReviewAction(const Json& user, const QString& action, qint64 episodeId, const QString& comment) {
  const QString now = reviewNowBd();
  const Json who = json::at(user, "name");
  if (action == QLatin1String("reject")) {
    // The part goes back to the reviewer's stage with the comment as its reason.
    setAll(editsOf(episodeId), Json{{"episode_status", "rejected"},
                                    {"workflow_stage", "reviewer"},
                                    {"episode_review_comment", json::of(comment)},
                                    {"stage_since", json::of(now)},
                                    {"last_review_action", "rejected"},
                                    {"last_review_by", who},
                                    {"last_review_at", json::of(now)}});
  } else if (action == QLatin1String("request_revision")) {
    // The writer gets 14 days, and the deadline is fixed now at 14 times 24, or 336, hours ahead.
    // The old reply is emptied so that it is not taken for an answer to this request.
    setAll(editsOf(episodeId), Json{{"episode_status", "needs_revision"},
                                    {"workflow_stage", "reviewer"},
                                    {"episode_review_comment", json::of(comment)},
                                    {"last_revision_note", json::of(comment)},
                                    {"last_revision_by", who},
                                    {"last_revision_at", json::of(now)},
                                    {"writer_days_left", 14},
                                    {"writer_deadline_at", json::of(bdStampHoursAgo(-14.0 * 24))},
                                    {"writer_reply", ""},
                                    {"stage_since", json::of(now)},
                                    {"last_review_action", "revision_sent"},
                                    {"last_review_by", who},
                                    {"last_review_at", json::of(now)}});
  }
}

void noteWriterResubmit(qint64 episodeId) {
  // Back at the reviewer's stage, waiting again; the writer's clock stops.
  const QString now = reviewNowBd();
  // The two nulls are stored on purpose: they override the days and the deadline from the seed or
  // from an earlier request, which would show again if the keys were merely absent.
  setAll(editsOf(episodeId), Json{{"episode_status", "pending"},
                                  {"workflow_stage", "reviewer"},
                                  {"writer_edited_at", json::of(now)},
                                  {"back_to_review_at", json::of(now)},
                                  {"stage_since", json::of(now)},
                                  {"writer_days_left", nullptr},
                                  {"writer_deadline_at", nullptr}});
}

SampleReply writerRevisionReply(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const qint64 episodeId = asInt(json::at(body, "episode_id"));
  const auto record = reviewEpisode(ctx, episodeId);
  if (!record) return SampleReply::fail(QStringLiteral("পর্বটি পাওয়া যায়নি।"), 404);
  const auto story = pipelineStory(ctx, asInt(json::at(*record, "story_id")));
  // Being a writer is not enough; the account must be the one the story names as its writer.
  if (!story || asInt(json::at(*story, "writer_user_id")) != idOf(*user)) return notAllowed();
  const QString reply = asText(json::at(body, "reply")).trimmed();
  if (reply.isEmpty()) return badRequest(QStringLiteral("রিভিউয়ারের জন্য কিছু লিখুন।"));
  // Stores the answer and its time only. Status, stage and deadline stay, and a resubmission is
  // what moves the part on.
  setAll(editsOf(episodeId),
         Json{{"writer_reply", json::of(reply)}, {"writer_reply_at", json::of(reviewNowBd())}});
  return SampleReply::ok(Json::object(), QStringLiteral("আপনার উত্তর রিভিউয়ারের কাছে পৌঁছে গেছে।"));
}

SampleReply getWriterDashboard(SampleContext& ctx, const Json& body) {
  // A failed reply, from this or from the stories below, is returned as it came, so the caller
  // sees that endpoint's own message and status.
  const SampleReply stats = getWriterStats(ctx, body);
  if (!isTruthy(json::at(stats.body, "success"))) return stats;
  const SampleReply stories = getMyStories(ctx, body);
  if (!isTruthy(json::at(stories.body, "success"))) return stories;
  Json f = Json::object();
  f["stats"] = json::at(stats.body, "stats");
  f["stories"] = json::at(stories.body, "stories");
  return SampleReply::ok(std::move(f));
}
}  // namespace sample
