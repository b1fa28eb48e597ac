// The who-read-it report for staff: a story search and, for one story, made-up but steady lists of
// those who commented, opened, read, bought, and the views per part, drawn from a small pool of
// readers so that every story shows every kind of card.
#include <QDateTime>

#include "endpoints.h"

namespace sample {
namespace {

struct PoolReader {
  const char* name;
  const char* email;
};
const PoolReader kPool[] = {
    {"নুসরাত জাহান", "nusrat.jahan@pathok.example"},  {"আরিফ হোসেন", "arif.hossain@pathok.example"},
    {"সাবরিনা ইয়াসমিন", "sabrina.y@pathok.example"}, {"মাহমুদুল হাসান", "mahmud.hasan@pathok.example"},
    {"ফারহানা রহমান", "farhana.r@pathok.example"},   {"তানভীর আহমেদ", "tanvir.ahmed@pathok.example"},
    {"রুমানা আক্তার", "rumana.akter@pathok.example"},  {"সজীব দত্ত", "sajib.dutta@pathok.example"},
    {"ইশরাত জেরিন", "ishrat.zerin@pathok.example"},  {"", "no-name-reader@pathok.example"},
};
constexpr int kPoolSize = int(sizeof(kPool) / sizeof(kPool[0]));

Json person(int i) {
  const PoolReader& r = kPool[i % kPoolSize];
  Json p = Json::object();
  p["name"] = json::of(QString::fromUtf8(r.name));
  p["email"] = json::of(QString::fromLatin1(r.email));
  return p;
}

// A stamp some days and minutes before now, Bangladesh time, as the service writes it.
QString stampBefore(qint64 days, qint64 minutes) {
  return QDateTime::currentDateTimeUtc()
      .addSecs(6 * 3600 - days * 86400 - minutes * 60)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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
  const int seed = int(storyId % 7);
  const bool paid = singleSale(*story);
  const QString access = paid ? QStringLiteral("purchase") : QStringLiteral("free");
  Json owner = Json::object();
  owner["name"] = json::at(*story, "author_name");
  owner["email"] =
      json::of(QStringLiteral("writer%1@lekhok.example").arg(asInt(json::at(*story, "writer_user_id"))));

  Json head = Json::object();
  head["title"] = json::at(*story, "story_title");
  head["author"] = json::at(*story, "author_name");
  head["pricing_type"] = json::at(*story, "pricing_type");
  head["book_price"] = json::at(*story, "book_price");
  head["is_single_sale"] = paid ? 1 : 0;

  Json engagers = Json::array();
  for (int i = 0; i < 4; ++i) {
    Json e = person(seed + i);
    const bool hasAccess = !(paid && i == 3);
    e["has_access"] = hasAccess;
    e["comments"] = (i + 1) % 3;
    e["comment_at"] = json::of(stampBefore(i * 3 + 1, 95 + i * 17));
    if (i != 1) {
      e["rating"] = 5 - i % 2;
      e["rated_at"] = json::of(stampBefore(i * 3, 40 + i * 11));
    }
    e["is_owner"] = false;
    e["access_source"] = hasAccess ? json::of(i == 2 ? QStringLiteral("trial") : access) : Json(nullptr);
    e["opened_episode"] = i != 3;
    e["counted_read"] = i < 2;
    engagers.push_back(std::move(e));
  }
  Json ownerEngager = owner;
  ownerEngager["has_access"] = true;
  ownerEngager["comments"] = 2;
  ownerEngager["comment_at"] = json::of(stampBefore(0, 130));
  ownerEngager["is_owner"] = true;
  ownerEngager["access_source"] = json::of(QStringLiteral("staff"));
  ownerEngager["opened_episode"] = true;
  ownerEngager["counted_read"] = false;
  engagers.push_back(std::move(ownerEngager));

  Json openers = Json::array();
  const QList<Json> episodes = [&] {
    QList<Json> out;
    for (const Json& ep : asList(json::at(ctx.data(QStringLiteral("stories")), "episodes")))
      if (asInt(json::at(ep, "story_id")) == storyId) out << ep;
    return out;
  }();
  const auto episodeTitle = [&](int i) {
    return episodes.isEmpty() ? Json(nullptr) : json::at(episodes[i % episodes.size()], "episode_subtitle");
  };
  Json o = owner;
  o["episode_title"] = episodeTitle(0);
  o["last_read_at"] = json::of(stampBefore(0, 52));
  o["is_owner"] = true;
  o["is_staff"] = false;
  openers.push_back(o);
  Json staff = Json::object();
  staff["name"] = json::of(QStringLiteral("জাকিয়া সুলতানা"));
  staff["email"] = json::of(QStringLiteral("reviewer@vellumo.test"));
  staff["episode_title"] = episodeTitle(1);
  staff["last_read_at"] = json::of(stampBefore(2, 310));
  staff["is_owner"] = false;
  staff["is_staff"] = true;
  openers.push_back(staff);
  for (int i = 0; i < 3; ++i) {
    Json r = person(seed + i);
    r["episode_title"] = episodeTitle(i + 2);
    r["last_read_at"] = json::of(stampBefore(i + 1, 200 + i * 33));
    r["is_owner"] = false;
    r["is_staff"] = false;
    openers.push_back(std::move(r));
  }

  Json viewers = Json::array();
  for (int i = 0; i < 2; ++i) {
    Json v = person(seed + i);
    v["episodes_read"] = std::max<qint64>(1, qint64(episodes.size()) - i);
    v["first_at"] = json::of(stampBefore(20 + i * 4, 300));
    v["last_at"] = json::of(stampBefore(i + 1, 95 + i * 17));
    v["sources"] = json::of(paid ? QStringLiteral("purchase") : QStringLiteral("free, subscription"));
    viewers.push_back(std::move(v));
  }

  Json buyers = Json::array();
  if (paid) {
    const char* statuses[] = {"verified", "pending", "revoked"};
    for (int i = 0; i < 3; ++i) {
      Json b = person(seed + i + 4);
      b["status"] = statuses[i];
      b["price_paid"] = priceOf(*story);
      b["created_at"] = json::of(stampBefore(5 + i * 6, 700 + i * 45));
      buyers.push_back(std::move(b));
    }
  }

  Json perEpisode = Json::array();
  qint64 logged = 0;
  for (const Json& ep : episodes) {
    Json row = Json::object();
    const qint64 views = asInt(json::at(ep, "view_count"));
    row["episode_title"] = json::at(ep, "episode_subtitle");
    row["view_count"] = views;
    row["logged_views"] = views * 2 / 5;
    logged += views * 2 / 5;
    perEpisode.push_back(std::move(row));
  }
  const qint64 total = asInt(json::at(*story, "view_count"));
  Json summary = Json::object();
  summary["total_views"] = total;
  summary["logged_views"] = std::min(logged, total);
  summary["unattributed_views"] = total - std::min(logged, total);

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
