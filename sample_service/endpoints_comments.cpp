// Reviews, writer replies and ratings of the story page: the sample comments of data/stories.json
// with this run's additions and deletions, and each story's rating figures that follow them.
#include <QDateTime>
#include <cmath>
#include <map>
#include <set>

#include "endpoints.h"
#include "ledger.h"

namespace sample {

namespace {

// What has changed since the sample started. liveComments reads the additions and deletions,
// allStars the ratings.
struct ReviewState {
  Json added = Json::array();
  std::set<qint64> deleted;
  std::map<qint64, QString> deleteReasons;             // comment → the reason its remover gave
  std::map<qint64, std::map<qint64, qint64>> ratings;  // story → user → stars given this run
  // Starts above the ids of the sample reviews and answers made below, which run from 7101 to
  // 7241.
  qint64 nextId = 9001;
  // Part of the cache key in allStars. A change to the reviews or ratings that does not move it
  // would leave old averages on show.
  quint64 generation = 0;  // moves with every addition and deletion
};

ReviewState& reviewState() {
  static ReviewState s;
  return s;
}

QString nowStamp() { return ledger::stamp(ledger::nowBd()); }

// Readers' reviews of the demo writer's first book, enough for a second page, some already answered
// by the writer: made from names, lines and stars of our own, again when the data move to another day.
Json makeMoreReviews() {
  {
    // Readers of the sample (data/records.json) with their accounts; one left no name.
    static const struct {
      qint64 id;
      const char* name;
    } kReviewers[] = {{1024, "রুবাইয়া হক"},     {1025, ""},
                      {1026, "শাহরিয়ার কবির"}, {1005, "নুসরাত জাহান"},
                      {1027, "মাহমুদুল হাসান"},  {1028, "ফারহানা ইয়াসমিন"},
                      {1029, "অর্ণব সেন"},      {1030, "তাসলিমা আক্তার"},
                      {1031, "জুবায়ের আলম"},    {1032, "সাবরিনা চৌধুরী"},
                      {1010, "ইমরান হোসেন"}};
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
    // The newest the evening before the data's day, the rest a little under a day apart.
    const QDateTime base =
        ledger::fromDataDay(QDateTime(ledger::dataDay().addDays(-1), QTime(22, 30), Qt::UTC));
    // Each of the 11 reviewers writes twice, at i and i + 11. Since a larger i is older, the
    // review with the smaller i is the later one.
    for (int i = 0; i < 22; ++i) {
      const qint64 id = 7101 + i;
      const char* name = kReviewers[i % 11].name;
      Json c = Json::object();
      c["id"] = id;
      c["story_id"] = 101;
      c["user_id"] = kReviewers[i % 11].id;
      c["user_name"] = name;
      c["commenter_name"] = name;
      c["profile_picture_url"] =
          i % 4 == 0 ? json::of(QStringLiteral("/static/portraits/a90%1.png").arg(1 + i % 3)) : Json("");
      c["comment_text"] = kLines[i % 8];
      // Stars run 5, 4, 3 in turn, and every fifth review carries 0, meaning a comment without a
      // rating. Such rows do not enter the averages.
      c["rating"] = i % 5 == 4 ? 0 : 5 - i % 3;
      c["is_verified"] = i % 7 == 3;
      c["created_at"] =
          json::of(base.addSecs(-qint64(i) * 19 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
      out.push_back(c);
      // Every third one answered, the sixth twice.
      for (int k = 0; k < (i % 3 == 2 ? (i == 5 ? 2 : 1) : 0); ++k) {
        Json r = Json::object();
        // Two ids are set aside for each review, so the sixth review (i = 5) can have answers 7211
        // and 7212 without touching another's.
        r["id"] = 7201 + i * 2 + k;
        r["story_id"] = 101;
        r["user_id"] = 2;
        r["user_name"] = "সুমন চৌধুরী";
        r["commenter_name"] = "সুমন চৌধুরী";
        r["comment_text"] = kAnswers[k];
        r["rating"] = 0;
        r["parent_comment_id"] = id;
        // Answers follow their review by an hour and a half, and the second by three hours.
        r["created_at"] = json::of(base.addSecs(-qint64(i) * 19 * 3600 + (k + 1) * 5400)
                                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        out.push_back(r);
      }
    }
    return out;
  }
}

const Json& moreReviews() {
  static Json all;
  static std::optional<qint64> shift;
  // The shift is empty before the first call, so the comparison also triggers the first build.
  // Later calls reuse the rows until the data move to another day.
  if (shift != ledger::dataShiftDays()) {
    all = makeMoreReviews();
    shift = ledger::dataShiftDays();
  }
  return all;
}

// Every comment of the run, deleted ones left out.
QList<Json> liveComments(SampleContext& ctx) {
  // Rows are copies, in the order data file, made reviews, additions of this run. Callers may
  // therefore change the deletion set while walking the result, as deleteComment does.
  QList<Json> out;
  auto take = [&](const Json& c) {
    if (reviewState().deleted.count(idOf(c))) return;
    Json row = c;
    // Fills in the display name for rows that carry only user_name, so that callers can rely on
    // commenter_name.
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

// Clears the state but moves the generation on instead of back to 0. Otherwise, one review after a
// reset could bring the key to a value already cached, and allStars would return the figures from
// before the reset.
void resetCommentState() {
  const quint64 g = reviewState().generation;
  reviewState() = ReviewState();
  reviewState().generation = g + 1;
}

// Gives an empty text both for a comment that was not deleted and for one deleted without a
// reason.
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

QList<Json> sampleReviewRecords(SampleContext& ctx) {
  QList<Json> out;
  // Only top-level reviews with stars count; writers' answers and comments with rating 0 stay out.
  for (const Json& c : liveComments(ctx))
    if (json::at(c, "parent_comment_id").is_null() && asInt(json::at(c, "rating")) > 0) out << c;
  return out;
}

namespace {

// Every story's stars, made again when a rating, a review or the records change.
const std::map<qint64, StarSummary>& allStars(SampleContext& ctx) {
  static std::map<qint64, StarSummary> cache;
  static std::pair<quint64, quint64> key{0, 0};
  // The added 1 keeps the key different from its initial {0, 0}, so the first call always builds
  // the figures.
  const std::pair<quint64, quint64> now{ledger::version(), reviewState().generation + 1};
  if (key == now && !cache.empty()) return cache;
  // The latest stars of each reader count: the crowd's, then reviews in the order they were written.
  std::map<qint64, std::map<qint64, std::pair<QDateTime, int>>> latest;  // story → user → (when, stars)
  // Records one rating if it is within 1 to 5 and not older than the one held for that reader and
  // story. On equal stamps the later call wins, so the order of the three sources below matters.
  const auto give = [&](qint64 story, qint64 user, const QDateTime& at, int stars) {
    if (stars < 1 || stars > 5) return;
    auto& slot = latest[story][user];
    if (!slot.first.isValid() || !(at < slot.first)) slot = {at, stars};
  };
  for (const ledger::Rating& r : ledger::crowdRatings(ctx)) give(r.story, r.user, r.at, r.stars);
  for (const Json& c : sampleReviewRecords(ctx))
    give(asInt(json::at(c, "story_id")), asInt(json::at(c, "user_id")),
         ledger::parseStamp(asText(json::at(c, "created_at"))), int(asInt(json::at(c, "rating"))));
  // Ratings of this run are stamped with the present moment and given last, so they replace the
  // reader's earlier stars.
  for (const auto& [story, users] : reviewState().ratings)
    for (const auto& [user, stars] : users) give(story, user, ledger::nowBd(), int(stars));
  cache.clear();
  for (const auto& [story, users] : latest) {
    StarSummary& s = cache[story];
    qint64 sum = 0;
    for (const auto& [user, given] : users) {
      s.byUser[user] = given.second;
      // Indexed by the stars themselves, 1 to 5, which is within bounds because give() let no
      // other value through.
      ++s.dist[size_t(given.second)];
      ++s.count;
      sum += given.second;
    }
    // Rounded to one decimal: stars 5, 4 and 4 make 13 / 3 = 4.33, then 43 after scaling, and
    // finally 4.3.
    s.average = s.count ? std::round(double(sum) / double(s.count) * 10) / 10 : 0.0;
  }
  key = now;
  return cache;
}

}  // namespace

// Returns a copy, and an empty summary for a story without ratings.
StarSummary storyStars(SampleContext& ctx, qint64 storyId) {
  const auto& all = allStars(ctx);
  const auto it = all.find(storyId);
  return it == all.end() ? StarSummary() : it->second;
}

// Writes the rating figures into the caller's story row. The distribution has all five keys, "1"
// to "5", also where the number is 0.
void addRatingFields(SampleContext& ctx, Json& story, qint64 uid) {
  const StarSummary stars = storyStars(ctx, idOf(story));
  Json d = Json::object();
  for (int k = 1; k <= 5; ++k) d[std::to_string(k)] = stars.dist[size_t(k)];
  story["average_rating"] = stars.average;
  story["rating_count"] = stars.count;
  story["rating_dist"] = std::move(d);
  const auto mine = stars.byUser.find(uid);
  // 0 stands for no rating and is also what a signed-out reader, with uid 0, gets.
  story["my_rating"] = uid && mine != stars.byUser.end() ? mine->second : 0;
}

// Adds a review, or an answer to one when parent_comment_id is positive. All checks come before
// the first change of state, so a refused request leaves nothing behind and uses up no id.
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
    // The parent must itself be top-level, so answers go one level deep. A deleted review counts
    // as not found.
    if (!parent || asInt(json::at(*parent, "story_id")) != storyId ||
        !json::at(*parent, "parent_comment_id").is_null())
      return badRequest(QStringLiteral("যে মন্তব্যের উত্তর দিচ্ছেন সেটি পাওয়া যায়নি।"));
    if (!writer) return notAllowed();
  } else if (writer && rating > 0) {
    return badRequest(QStringLiteral("নিজের বইয়ে রেটিং দেওয়া যায় না।"));
  }
  // A reader reviews a paid book once it is theirs.
  const QString role = roleOf(*user);
  // The purchase rule binds the roles "reader" and "writer". Other roles may review a paid book
  // without owning it, and so may the book's own writer.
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
  // Stars sent along with an answer are dropped, so answering a review cannot affect the average.
  c["rating"] = parentId > 0 ? 0 : rating;
  c["created_at"] = json::of(nowStamp());
  c["is_verified"] = writer && isTruthy(json::at(*story, "is_verified"));
  if (parentId > 0) c["parent_comment_id"] = parentId;
  reviewState().added.push_back(c);
  // One entry for each reader and story: a second review with stars replaces the first rating,
  // while one without stars leaves it as it was.
  if (parentId <= 0 && rating > 0) reviewState().ratings[storyId][uid] = rating;
  ++reviewState().generation;
  Json f = Json::object();
  f["message"] = parentId > 0 ? QStringLiteral("উত্তর পাঠানো হয়েছে।").toStdString()
                              : QStringLiteral("আপনার মতামত যোগ হয়েছে। ধন্যবাদ!").toStdString();
  f["comment_id"] = c["id"];
  return SampleReply::ok(std::move(f));
}

// Open to the story's writer, admins and sub-admins. A comment's author has no right to delete it
// by authorship alone.
SampleReply deleteComment(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  const qint64 id = asInt(json::at(body, "comment_id"));
  const auto comment = liveComment(ctx, id);
  if (!comment) return SampleReply::fail(QStringLiteral("মন্তব্যটি পাওয়া যায়নি।"), 404);
  const auto story = commentStory(ctx, asInt(json::at(*comment, "story_id")));
  const QString role = roleOf(*user);
  // If the story no longer exists, nobody counts as its writer and only the two admin roles can
  // delete.
  const bool writer = story && asInt(json::at(*story, "writer_user_id")) == idOf(*user);
  if (!writer && role != QLatin1String("admin") && role != QLatin1String("sub_admin")) return notAllowed();
  reviewState().deleted.insert(id);
  reviewState().deleteReasons[id] = asText(json::at(body, "reason")).trimmed();
  ++reviewState().generation;
  // Takes the answers along with their review. They still appear in liveComments at this point
  // because it filters each row by its own id, not by its parent's; the reason is kept for the
  // review only.
  for (const Json& c : liveComments(ctx))
    if (asInt(json::at(c, "parent_comment_id")) == id) reviewState().deleted.insert(idOf(c));
  Json f = Json::object();
  f["message"] = QStringLiteral("মন্তব্যটি মুছে ফেলা হয়েছে।").toStdString();
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
