// The who-read-it report for staff: a story search and, for one story, the records' people who
// reviewed or rated it, opened it, read it and bought it, with the openings per part — the sessions,
// reviews and purchases every other page counts (ledger.h).
#include <QDateTime>

#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {

Json personJson(SampleContext& ctx, qint64 id) {
  const auto p = ledger::person(ctx, id);
  Json o = Json::object();
  o["name"] = json::of(p ? p->name : QString());
  o["email"] = json::of(p ? p->email : QString());
  return o;
}

qint64 priceOf(const Json& story) { return asInt(json::at(story, "book_price")); }
bool singleSale(const Json& story) {
  return asText(json::at(story, "pricing_type")) == QStringLiteral("পেইড") && priceOf(story) > 0;
}

Json storyRow(const Json& story) {
  Json row = Json::object();
  row["id"] = idOf(story);
  row["story_title"] = json::at(story, "story_title");
  row["author_name"] = json::at(story, "author_name");
  row["pricing_type"] = json::at(story, "pricing_type");
  row["book_price"] = json::at(story, "book_price");
  row["is_single_sale"] = singleSale(story) ? 1 : 0;
  row["total_views"] = asInt(json::at(story, "view_count"));
  return row;
}

SampleReply search(SampleContext& ctx, const QString& q) {
  Json stories = Json::array();
  QList<Json> all;
  for (const Json& s : sampleStories(ctx))
    if (approved(s)) all << s;
  std::stable_sort(all.begin(), all.end(), [](const Json& a, const Json& b) {
    return asInt(json::at(a, "view_count")) > asInt(json::at(b, "view_count"));
  });
  for (const Json& s : all) {
    if (!q.isEmpty() && !asText(json::at(s, "story_title")).contains(q, Qt::CaseInsensitive) &&
        !asText(json::at(s, "author_name")).contains(q, Qt::CaseInsensitive) && QString::number(idOf(s)) != q)
      continue;
    stories.push_back(storyRow(s));
    if (q.isEmpty() && stories.size() >= 20) break;
  }
  Json f = Json::object();
  f["stories"] = std::move(stories);
  return SampleReply::ok(std::move(f));
}

SampleReply report(SampleContext& ctx, qint64 storyId) {
  std::optional<Json> story;
  for (const Json& s : sampleStories(ctx))
    if (idOf(s) == storyId) story = s;
  if (!story) return SampleReply::fail(QStringLiteral("গল্পটি পাওয়া যায়নি।"));
  const bool paid = singleSale(*story);
  const qint64 writer = asInt(json::at(*story, "writer_user_id"));
  const auto isStaffId = [&](qint64 id) {
    const auto p = ledger::person(ctx, id);
    return p && sampleIsStaff(Json{{"role", json::str(p->role)}});
  };
  std::set<qint64> owners;
  for (const Json& p : currentPurchases(ctx))
    if (asInt(json::at(p, "story_id")) == storyId &&
        asText(json::at(p, "status")) != QLatin1String("revoked"))
      owners.insert(asInt(json::at(p, "user_id")));
  const auto accessOf = [&](qint64 id) -> Json {
    if (id == writer || isStaffId(id)) return json::of(QStringLiteral("staff"));
    if (!paid) return json::of(QStringLiteral("free"));
    return owners.count(id) ? json::of(QStringLiteral("purchase")) : Json(nullptr);
  };

  Json head = Json::object();
  head["title"] = json::at(*story, "story_title");
  head["author"] = json::at(*story, "author_name");
  head["pricing_type"] = json::at(*story, "pricing_type");
  head["book_price"] = json::at(*story, "book_price");
  head["is_single_sale"] = paid ? 1 : 0;

  // Each reader's sessions of the book.
  struct Reading {
    QDateTime first, last;
    qint64 lastPart = 0;
    std::set<qint64> parts;
  };
  std::map<qint64, Reading> readings;
  for (const ledger::Session& x : ledger::sessions(ctx)) {
    if (x.story != storyId) continue;
    Reading& r = readings[x.user];
    if (!r.first.isValid()) r.first = x.at;
    r.last = x.at;
    r.lastPart = x.episode;
    r.parts.insert(x.episode);
  }
  QHash<qint64, QString> partTitles;
  for (const Json& ep : episodesOfStory(ctx, storyId))
    partTitles.insert(idOf(ep), asText(json::at(ep, "episode_subtitle")));

  // Who reviewed or rated it.
  struct Engager {
    qint64 comments = 0;
    QString commentAt, ratedAt;
    int rating = 0;
  };
  std::map<qint64, Engager> engaged;
  for (const Json& c : storyComments(ctx, storyId)) {
    Engager& e = engaged[asInt(json::at(c, "user_id"))];
    ++e.comments;
    e.commentAt = std::max(e.commentAt, asText(json::at(c, "created_at")));
  }
  const StarSummary stars = storyStars(ctx, storyId);
  for (const auto& [id, n] : stars.byUser) engaged[id].rating = n;
  for (const ledger::Rating& r : ledger::crowdRatings(ctx))
    if (r.story == storyId) engaged[r.user].ratedAt = ledger::stamp(r.at);
  for (const Json& c : sampleReviewRecords(ctx))
    if (asInt(json::at(c, "story_id")) == storyId)
      engaged[asInt(json::at(c, "user_id"))].ratedAt = asText(json::at(c, "created_at"));
  Json engagers = Json::array();
  for (const auto& [id, e] : engaged) {
    Json o = personJson(ctx, id);
    const Json access = accessOf(id);
    o["has_access"] = !access.is_null();
    o["comments"] = e.comments;
    if (!e.commentAt.isEmpty()) o["comment_at"] = json::of(e.commentAt);
    if (e.rating > 0) {
      o["rating"] = e.rating;
      o["rated_at"] = json::of(e.ratedAt.isEmpty() ? e.commentAt : e.ratedAt);
    }
    o["is_owner"] = id == writer;
    o["access_source"] = access;
    o["opened_episode"] = readings.count(id) > 0;
    o["counted_read"] = ledger::progressOf(ctx, id, storyId).value_or(ledger::BookProgress()).finished;
    engagers.push_back(std::move(o));
  }

  // Who opened it, the latest first.
  QList<std::pair<QDateTime, qint64>> byLast;
  for (const auto& [id, r] : readings) byLast.append({r.last, id});
  std::sort(byLast.begin(), byLast.end(), std::greater<>());
  Json openers = Json::array();
  for (const auto& [at, id] : byLast) {
    Json o = personJson(ctx, id);
    o["episode_title"] = json::of(partTitles.value(readings[id].lastPart));
    o["last_read_at"] = json::of(ledger::stamp(at));
    o["is_owner"] = id == writer;
    o["is_staff"] = isStaffId(id);
    openers.push_back(std::move(o));
  }
  Json viewers = Json::array();
  for (const auto& [at, id] : byLast) {
    const Reading& r = readings[id];
    Json v = personJson(ctx, id);
    v["episodes_read"] = qint64(r.parts.size());
    v["first_at"] = json::of(ledger::stamp(r.first));
    v["last_at"] = json::of(ledger::stamp(r.last));
    const Json access = accessOf(id);
    v["sources"] = access.is_null() ? json::of(QStringLiteral("preview")) : access;
    viewers.push_back(std::move(v));
  }

  Json buyers = Json::array();
  for (const Json& p : currentPurchases(ctx)) {
    if (asInt(json::at(p, "story_id")) != storyId) continue;
    Json b = personJson(ctx, asInt(json::at(p, "user_id")));
    const QString st = asText(json::at(p, "status"));
    b["status"] = json::of(st == QLatin1String("pending_review") ? QStringLiteral("pending") : st);
    b["price_paid"] = json::at(p, "amount");
    b["created_at"] = json::at(p, "created_at");
    buyers.push_back(std::move(b));
  }

  // Openings per part: those of signed-in readers are logged; the rest were counted without a reader.
  const ledger::StoryFigures figures = ledger::storyFigures(ctx, storyId);
  std::map<qint64, qint64> logged;
  for (const ledger::Session& x : ledger::sessions(ctx))
    if (x.story == storyId) ++logged[x.episode];
  Json perEpisode = Json::array();
  qint64 loggedTotal = 0;
  for (const Json& ep : episodesOfStory(ctx, storyId)) {
    Json row = Json::object();
    row["episode_title"] = json::at(ep, "episode_subtitle");
    row["view_count"] = json::at(ep, "view_count");
    row["logged_views"] = logged[idOf(ep)];
    loggedTotal += logged[idOf(ep)];
    perEpisode.push_back(std::move(row));
  }
  Json summary = Json::object();
  summary["total_views"] = figures.views;
  summary["logged_views"] = loggedTotal;
  summary["unattributed_views"] = std::max<qint64>(0, figures.views - loggedTotal);

  Json f = Json::object();
  f["story"] = std::move(head);
  f["summary"] = std::move(summary);
  f["engagers"] = std::move(engagers);
  f["openers"] = std::move(openers);
  f["viewers"] = std::move(viewers);
  f["buyers"] = std::move(buyers);
  f["episodes"] = std::move(perEpisode);
  return SampleReply::ok(std::move(f));
}

}  // namespace

SampleReply getStoryReaders(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!sampleIsStaff(*user)) return notAllowed();
  if (body.contains("story_id")) return report(ctx, asInt(json::at(body, "story_id")));
  return search(ctx, asText(json::at(body, "q")).trimmed());
}

}  // namespace sample
