// Live presence: who asked for the reader counts lately, and who is writing a review right now.
// The state lives in memory for the run of the sample service.
#include <map>

#include "core/clock.h"
#include "endpoints.h"

namespace sample {
namespace {

// A typing report is forgotten after this long without a new one (the app pings every 8 s).
constexpr qint64 kTypingTtlMs = 20'000;
// A reader counts as reading now for this long after asking.
constexpr qint64 kReadingNowMs = 60'000;

struct Typist {
  QString name;
  qint64 storyId = 0;
  qint64 atMs = 0;
};

struct LiveState {
  std::map<qint64, Typist> typing;        // user id → report
  std::map<QString, qint64> readersSeen;  // "u<id>" or "guest" → last ask
  std::map<QString, QString> faces;       // same key → picture address
};

LiveState& liveState() {
  static LiveState s;
  return s;
}

QString storyTitle(SampleContext& ctx, qint64 storyId) {
  const Json& file = ctx.data(QStringLiteral("stories"));
  const Json& list = file.is_array() ? file : asList(json::at(file, "stories"));
  for (const Json& s : list) {
    const qint64 id =
        asInt(json::at(s, "story_id")) ? asInt(json::at(s, "story_id")) : asInt(json::at(s, "id"));
    if (id == storyId) return asText(json::at(s, "story_title"));
  }
  return {};
}

void forgetStale(qint64 now) {
  auto& typing = liveState().typing;
  for (auto it = typing.begin(); it != typing.end();)
    it = now - it->second.atMs > kTypingTtlMs ? typing.erase(it) : ++it;
}

}  // namespace

SampleReply liveReaders(SampleContext& ctx, const Json& body) {
  const qint64 now = Clock::nowMs();
  const auto user = ctx.userFor(body);
  const QString key =
      user ? QStringLiteral("u%1").arg(asInt(json::at(*user, "id"))) : QStringLiteral("guest");
  auto& s = liveState();
  s.readersSeen[key] = now;
  if (user) s.faces[key] = asText(json::at(*user, "profile_picture_url"));

  qint64 readingNow = 0;
  for (const auto& [k, at] : s.readersSeen)
    if (now - at <= kReadingNowMs) ++readingNow;
  Json faces = Json::array();
  for (const auto& [k, url] : s.faces)
    if (!url.isEmpty()) faces.push_back(json::of(url));
  Json fields = Json::object();
  fields["now"] = readingNow;
  fields["today"] = qint64(s.readersSeen.size());
  fields["faces"] = std::move(faces);
  return SampleReply::ok(std::move(fields));
}

SampleReply reviewTyping(SampleContext& ctx, const Json& body) {
  const qint64 now = Clock::nowMs();
  forgetStale(now);
  const QString action = asText(json::at(body, "action"));
  auto& typing = liveState().typing;

  if (action == QLatin1String("list")) {
    Json list = Json::array();
    for (const auto& [id, t] : typing) {
      Json entry = Json::object();
      entry["name"] = json::of(t.name);
      entry["story_title"] = json::of(storyTitle(ctx, t.storyId));
      list.push_back(std::move(entry));
    }
    Json fields = Json::object();
    fields["count"] = qint64(list.size());
    fields["typing"] = std::move(list);
    return SampleReply::ok(std::move(fields));
  }

  const auto user = ctx.userFor(body);
  if (!user) return SampleReply::fail(QStringLiteral("লগইন করুন।"), 401);
  const qint64 userId = asInt(json::at(*user, "id"));
  if (action == QLatin1String("ping")) {
    const qint64 storyId = asInt(json::at(body, "story_id"));
    if (storyId <= 0) return SampleReply::fail(QStringLiteral("গল্পটি পাওয়া যায়নি।"), 400);
    typing[userId] = Typist{asText(json::at(*user, "name")), storyId, now};
    return SampleReply::ok();
  }
  if (action == QLatin1String("stop")) {
    typing.erase(userId);
    return SampleReply::ok();
  }
  return SampleReply::fail(QStringLiteral("অনুরোধটি সঠিক নয়।"), 400);
}

}  // namespace sample
