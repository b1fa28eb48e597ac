// Reading progress of the sample service: each report adds its seconds and raises the percent of
// one user's part; a repeated report id is answered again without counting twice. Finishing the
// demo reading book (every part at 90 or more) earns one certificate, sent in that reply.
#include <QDateTime>
#include <QRandomGenerator>
#include <cmath>
#include <map>
#include <set>

#include "endpoints.h"

namespace sample {
namespace {

constexpr qint64 kDemoReadingBook = 151;
constexpr qint64 kFinishedPercent = 90;

struct PartProgress {
  qint64 percent = 0;
  qint64 seconds = 0;
};

struct ReadingState {
  std::map<qint64, std::map<qint64, PartProgress>> parts;  // user → episode → progress
  std::map<qint64, std::map<qint64, qint64>> lastReport;   // user → story → report order
  std::map<QString, Json> answered;                        // report id → the reply sent
  std::map<qint64, QList<Json>> certificates;              // user → earned
  qint64 order = 0;
  int accepted = 0;
};

ReadingState& readingState() {
  static ReadingState s;
  return s;
}

QString readingNowBd() {
  return QDateTime::currentDateTimeUtc().addSecs(6 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<Json> readingStory(SampleContext& ctx, qint64 id) {
  for (const Json& s : asList(json::at(ctx.data(QStringLiteral("stories")), "stories")))
    if (asInt(json::at(s, "id")) == id) return s;
  return std::nullopt;
}

// The story's approved parts in reading order.
QList<qint64> readingParts(SampleContext& ctx, qint64 storyId) {
  QList<std::pair<qint64, qint64>> found;
  for (const Json& e : asList(json::at(ctx.data(QStringLiteral("stories")), "episodes")))
    if (asInt(json::at(e, "story_id")) == storyId &&
        asText(json::at(e, "status")) == QLatin1String("approved"))
      found.append({asInt(json::at(e, "sort_order")), asInt(json::at(e, "id"))});
  std::stable_sort(found.begin(), found.end());
  QList<qint64> ids;
  for (const auto& f : found) ids << f.second;
  return ids;
}

qint64 storyOfEpisode(SampleContext& ctx, qint64 episodeId) {
  for (const Json& e : asList(json::at(ctx.data(QStringLiteral("stories")), "episodes")))
    if (asInt(json::at(e, "id")) == episodeId) return asInt(json::at(e, "story_id"));
  return 0;
}

Json certificateFor(SampleContext& ctx, const Json& user, qint64 storyId) {
  const auto story = readingStory(ctx, storyId);
  qint64 seconds = 0;
  for (qint64 part : readingParts(ctx, storyId)) seconds += readingState().parts[idOf(user)][part].seconds;
  Json c = Json::object();
  c["cert_code"] = QStringLiteral("VL-%1-%2")
                       .arg(storyId)
                       .arg(QRandomGenerator::global()->bounded(100000, 999999))
                       .toStdString();
  c["story_title"] = json::at(*story, "story_title");
  c["author_name"] = json::at(*story, "author_name");
  c["genre"] = json::at(*story, "genre");
  c["sub_genre"] = json::at(*story, "sub_genre");
  c["reading_seconds"] = seconds;
  c["completed_at"] = readingNowBd().toStdString();
  c["reader_name"] = json::at(user, "name");
  c["cover_thumb_url"] = json::at(*story, "cover_thumb_url");
  c["cover_url"] = json::at(*story, "cover_url");
  return c;
}

}  // namespace

void resetReadingState() { readingState() = ReadingState(); }
int acceptedReports() { return readingState().accepted; }

std::optional<qint64> recordedPercent(qint64 userId, qint64 episodeId) {
  auto& mine = readingState().parts[userId];
  const auto it = mine.find(episodeId);
  if (it == mine.end()) return std::nullopt;
  return it->second.percent;
}

QList<Json> earnedCertificates(qint64 userId) { return readingState().certificates[userId]; }

QList<Json> progressContinueItems(SampleContext& ctx, qint64 userId) {
  QList<std::pair<qint64, qint64>> stories;  // order, story
  for (const auto& [story, order] : readingState().lastReport[userId]) stories.append({order, story});
  std::sort(stories.begin(), stories.end(), std::greater<>());
  QList<Json> items;
  for (const auto& [order, storyId] : stories) {
    const auto story = readingStory(ctx, storyId);
    const QList<qint64> parts = readingParts(ctx, storyId);
    if (!story || parts.isEmpty()) continue;
    qint64 next = 0;
    qint64 sum = 0;
    for (qint64 part : parts) {
      const qint64 p = recordedPercent(userId, part).value_or(0);
      sum += p;
      if (!next && p < kFinishedPercent) next = part;
    }
    Json item = Json::object();
    item["story_id"] = storyId;
    item["next_episode_id"] = next ? next : parts.front();
    item["last_read_percent"] = qint64(std::lround(double(sum) / double(parts.size())));
    item["is_finished"] = next == 0;
    for (const char* key : {"story_title", "author_name", "cover_url", "cover_thumb_url"})
      item[key] = json::at(*story, key);
    items << item;
  }
  return items;
}

SampleReply readingProgress(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  const QString reportId = asText(json::at(body, "report_id")).trimmed();
  if (reportId.isEmpty() || reportId.size() > 64) return badRequest(QStringLiteral("রিপোর্ট আইডি সঠিক নয়।"));
  auto& st = readingState();
  if (const auto it = st.answered.find(reportId); it != st.answered.end()) {
    SampleReply again;
    again.body = it->second;
    return again;
  }
  const qint64 episodeId = asInt(json::at(body, "episode_id"));
  const qint64 storyId = asInt(json::at(body, "story_id"));
  if (!episodeId || storyOfEpisode(ctx, episodeId) != storyId)
    return badRequest(QStringLiteral("পর্বটি পাওয়া যায়নি।"));
  const qint64 percent = std::clamp<qint64>(asInt(json::at(body, "percent")), 0, 100);
  const qint64 seconds = std::clamp<qint64>(asInt(json::at(body, "seconds")), 0, 24 * 3600);
  const qint64 uid = idOf(*user);

  const auto parts = readingParts(ctx, storyId);
  auto finished = [&]() {
    for (qint64 part : parts)
      if (recordedPercent(uid, part).value_or(0) < kFinishedPercent) return false;
    return !parts.isEmpty();
  };
  const bool wasFinished = finished();
  PartProgress& p = st.parts[uid][episodeId];
  p.percent = std::max(p.percent, percent);
  p.seconds += seconds;
  st.lastReport[uid][storyId] = ++st.order;
  ++st.accepted;

  Json f = Json::object();
  f["percent"] = p.percent;
  if (storyId == kDemoReadingBook && !wasFinished && finished() && st.certificates[uid].isEmpty()) {
    Json cert = certificateFor(ctx, *user, storyId);
    st.certificates[uid] << cert;
    f["certificate"] = std::move(cert);
  }
  SampleReply r = SampleReply::ok(std::move(f), QStringLiteral("পড়ার হিসাব রাখা হয়েছে।"));
  st.answered[reportId] = r.body;
  return r;
}

}  // namespace sample
