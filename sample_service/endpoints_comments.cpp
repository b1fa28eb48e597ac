// Reviews, writer replies and ratings of the story page: the sample comments of data/stories.json
// with this run's additions and deletions, and each story's rating figures that follow them.
#include <QDateTime>
#include <cmath>
#include <map>
#include <set>

#include "endpoints.h"

namespace sample {

namespace {

struct ReviewState {
  Json added = Json::array();
  std::set<qint64> deleted;
  std::map<qint64, QString> deleteReasons;             // comment → the reason its remover gave
  std::map<qint64, std::map<qint64, qint64>> ratings;  // story → user → stars given this run
  qint64 nextId = 9001;
};

ReviewState& reviewState() {
  static ReviewState s;
  return s;
}

QString nowStamp() {
  return QDateTime::currentDateTimeUtc().addSecs(6 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Readers' reviews of the demo writer's first book, enough for a second page, some already answered
// by the writer: generated once from names, lines and stars of our own.
const Json& moreReviews() {
  static const Json all = [] {
    static const char* const kNames[] = {
        "রুবাইয়া হক",       "",         "শাহরিয়ার কবির", "নুসরাত জাহান", "মাহমুদুল হাসান",
        "ফারহানা ইয়াসমিন", "অর্ণব সেন", "তাসলিমা আক্তার", "জুবায়ের আলম",  "সাবরিনা চৌধুরী",
        "ইমরান হোসেন"};
    static const char* const kLines[] = {
        "রাবেয়ার চিঠির অংশটা পড়ে চোখে জল এসে গেল।",
        "গ্রামের বর্ণনা এত জীবন্ত যে মনে হচ্ছিল নিজেই নদীর পাড়ে দাঁড়িয়ে আছি।",
        "মাঝের দুটো পর্ব একটু ধীর লাগল, তবে শেষটা দারুণ।",
        "পরের বই কবে আসবে? অপেক্ষা আর সইছে না!",
        "চরিত্রগুলোর সংলাপ খুব স্বাভাবিক, একদম আমাদের ঘরের মানুষের মতো।",
        "বানানে কয়েক জায়গায় ভুল চোখে পড়ল, ঠিক করে নিলে ভালো হয়।",
        "বাবার সঙ্গে মেয়ের শেষ দেখার দৃশ্যটা অনেক দিন মনে থাকবে।",
        "অডিও সংস্করণ এলে খুব ভালো হতো, বাসে যেতে যেতে শুনতাম।",
    };
    static const char* const kAnswers[] = {"আপনার সুন্দর মন্তব্যের জন্য অনেক ধন্যবাদ! পাশে থাকবেন।",
                                           "এই অংশটা আসলে এভাবে ভেবেছিলাম — নদী এখানে সময়ের মতো বয়ে যায়।"};
    Json out = Json::array();
    const QDateTime base = QDateTime(QDate(2026, 12, 18), QTime(22, 30), Qt::UTC);
    for (int i = 0; i < 22; ++i) {
      const qint64 id = 7101 + i;
      const char* name = kNames[i % 11];
      Json c = Json::object();
      c["id"] = id;
      c["story_id"] = 101;
      c["user_id"] = 400 + i % 11;
      c["user_name"] = name;
      c["commenter_name"] = name;
      c["profile_picture_url"] =
          i % 4 == 0 ? json::of(QStringLiteral("/static/portraits/a90%1.png").arg(1 + i % 3)) : Json("");
      c["comment_text"] = kLines[i % 8];
      c["rating"] = i % 5 == 4 ? 0 : 5 - i % 3;
      c["is_verified"] = i % 7 == 3;
      c["created_at"] =
          json::of(base.addSecs(-qint64(i) * 19 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
      out.push_back(c);
      // Every third one answered, the sixth twice.
      for (int k = 0; k < (i % 3 == 2 ? (i == 5 ? 2 : 1) : 0); ++k) {
        Json r = Json::object();
        r["id"] = 7201 + i * 2 + k;
        r["story_id"] = 101;
        r["user_id"] = 2;
        r["user_name"] = "রাশেদ করিম";
        r["commenter_name"] = "রাশেদ করিম";
        r["comment_text"] = kAnswers[k];
        r["rating"] = 0;
        r["parent_comment_id"] = id;
        r["created_at"] = json::of(base.addSecs(-qint64(i) * 19 * 3600 + (k + 1) * 5400)
                                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        out.push_back(r);
      }
    }
    return out;
  }();
  return all;
}

// Every comment of the run, deleted ones left out.
QList<Json> liveComments(SampleContext& ctx) {
  QList<Json> out;
  auto take = [&](const Json& c) {
    if (reviewState().deleted.count(idOf(c))) return;
    Json row = c;
    if (!row.contains("commenter_name")) row["commenter_name"] = json::at(c, "user_name");
    out << row;
  };
  for (const Json& c : asList(json::at(ctx.data(QStringLiteral("stories")), "comments"))) take(c);
  for (const Json& c : moreReviews()) take(c);
  for (const Json& c : reviewState().added) take(c);
  return out;
}

std::optional<Json> liveComment(SampleContext& ctx, qint64 id) {
  for (const Json& c : liveComments(ctx))
    if (idOf(c) == id) return c;
  return std::nullopt;
}

std::optional<Json> commentStory(SampleContext& ctx, qint64 id) {
  for (const Json& s : sampleStories(ctx))
    if (idOf(s) == id) return s;
  return std::nullopt;
}

}  // namespace

void resetCommentState() { reviewState() = ReviewState(); }

QString deletedCommentReason(qint64 commentId) {
  const auto it = reviewState().deleteReasons.find(commentId);
  return it == reviewState().deleteReasons.end() ? QString() : it->second;
}

Json storyComments(SampleContext& ctx, qint64 storyId) {
  Json out = Json::array();
  for (const Json& c : liveComments(ctx))
    if (asInt(json::at(c, "story_id")) == storyId) out.push_back(c);
  return out;
}

void addRatingFields(SampleContext& ctx, Json& story, qint64 uid) {
  const qint64 id = idOf(story);
  const double avg = asDouble(json::at(story, "avg_rating"));
  const qint64 count = asInt(json::at(story, "rating_count"));
  // The catalogue's votes split between the two levels around the average.
  std::array<qint64, 6> dist{};
  if (count > 0 && avg >= 1) {
    const int low = std::clamp(int(std::floor(avg)), 1, 5);
    const qint64 high = low < 5 ? std::llround(double(count) * (avg - low)) : 0;
    dist[low] += count - high;
    if (low < 5) dist[low + 1] += high;
  }
  // The sample reviewers' own stars are among those votes; this run's stars replace them.
  std::map<qint64, qint64> given;
  for (const Json& c : asList(json::at(ctx.data(QStringLiteral("stories")), "comments")))
    if (asInt(json::at(c, "story_id")) == id && json::at(c, "parent_comment_id").is_null() &&
        asInt(json::at(c, "rating")) > 0)
      given[asInt(json::at(c, "user_id"))] = asInt(json::at(c, "rating"));
  for (const auto& [user, stars] : reviewState().ratings[id]) {
    auto old = given.find(user);
    if (old != given.end() && dist[std::clamp<qint64>(old->second, 1, 5)] > 0)
      --dist[std::clamp<qint64>(old->second, 1, 5)];
    ++dist[std::clamp<qint64>(stars, 1, 5)];
    given[user] = stars;
  }
  qint64 total = 0, sum = 0;
  Json d = Json::object();
  for (int k = 1; k <= 5; ++k) {
    total += dist[k];
    sum += k * dist[k];
    d[std::to_string(k)] = dist[k];
  }
  story["average_rating"] = total ? std::round(double(sum) / double(total) * 10) / 10 : 0.0;
  story["rating_count"] = total;
  story["rating_dist"] = std::move(d);
  auto mine = given.find(uid);
  story["my_rating"] = uid && mine != given.end() ? mine->second : 0;
}

SampleReply addComment(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  const auto story = commentStory(ctx, asInt(json::at(body, "story_id")));
  if (!story || !approved(*story)) return SampleReply::fail(QStringLiteral("গল্পটি পাওয়া যায়নি।"), 404);
  const QString text = asText(json::at(body, "comment_text")).trimmed();
  if (text.isEmpty()) return badRequest(QStringLiteral("মন্তব্য লিখুন।"));
  const qint64 uid = idOf(*user);
  const qint64 storyId = idOf(*story);
  const bool writer = asInt(json::at(*story, "writer_user_id")) == uid;
  const qint64 rating = asInt(json::at(body, "rating"));
  if (rating < 0 || rating > 5) return badRequest(QStringLiteral("রেটিং ১ থেকে ৫ এর মধ্যে দিন।"));
  const qint64 parentId = asInt(json::at(body, "parent_comment_id"));
  if (parentId > 0) {
    // Replies come from the story's writer, to a review of the same story.
    const auto parent = liveComment(ctx, parentId);
    if (!parent || asInt(json::at(*parent, "story_id")) != storyId ||
        !json::at(*parent, "parent_comment_id").is_null())
      return badRequest(QStringLiteral("যে মন্তব্যের উত্তর দিচ্ছেন সেটি পাওয়া যায়নি।"));
    if (!writer) return notAllowed();
  } else if (writer && rating > 0) {
    return badRequest(QStringLiteral("নিজের বইয়ে রেটিং দেওয়া যায় না।"));
  }
  // A reader reviews a paid book once it is theirs.
  const QString role = roleOf(*user);
  const bool reader = role == QLatin1String("reader") || role == QLatin1String("writer");
  if (!writer && reader && asText(json::at(*story, "pricing_type")) == QStringLiteral("পেইড") &&
      !ownsBook(ctx, uid, storyId))
    return SampleReply::fail(QStringLiteral("বইটি কেনার পর রিভিউ দিতে পারবেন।"), 403);
  Json c = Json::object();
  c["id"] = reviewState().nextId++;
  c["story_id"] = storyId;
  c["user_id"] = uid;
  c["user_name"] = json::at(*user, "name");
  c["commenter_name"] = json::at(*user, "name");
  c["profile_picture_url"] = json::at(*user, "profile_picture_url");
  c["comment_text"] = json::of(text);
  c["rating"] = parentId > 0 ? 0 : rating;
  c["created_at"] = json::of(nowStamp());
  c["is_verified"] = writer && isTruthy(json::at(*story, "is_verified"));
  if (parentId > 0) c["parent_comment_id"] = parentId;
  reviewState().added.push_back(c);
  if (parentId <= 0 && rating > 0) reviewState().ratings[storyId][uid] = rating;
  Json f = Json::object();
  f["message"] = parentId > 0 ? QStringLiteral("উত্তর পাঠানো হয়েছে।").toStdString()
                              : QStringLiteral("আপনার মতামত যোগ হয়েছে। ধন্যবাদ!").toStdString();
  f["comment_id"] = c["id"];
  return SampleReply::ok(std::move(f));
}

SampleReply deleteComment(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  const qint64 id = asInt(json::at(body, "comment_id"));
  const auto comment = liveComment(ctx, id);
  if (!comment) return SampleReply::fail(QStringLiteral("মন্তব্যটি পাওয়া যায়নি।"), 404);
  const auto story = commentStory(ctx, asInt(json::at(*comment, "story_id")));
  const QString role = roleOf(*user);
  const bool writer = story && asInt(json::at(*story, "writer_user_id")) == idOf(*user);
  if (!writer && role != QLatin1String("admin") && role != QLatin1String("sub_admin")) return notAllowed();
  reviewState().deleted.insert(id);
  reviewState().deleteReasons[id] = asText(json::at(body, "reason")).trimmed();
  for (const Json& c : liveComments(ctx))
    if (asInt(json::at(c, "parent_comment_id")) == id) reviewState().deleted.insert(idOf(c));
  Json f = Json::object();
  f["message"] = QStringLiteral("মন্তব্যটি মুছে ফেলা হয়েছে।").toStdString();
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
