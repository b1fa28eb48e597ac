// The readers' review feed: thirty reviews of the sample books, written for the feed, searched by
// book title and text, paged by offset; "following" keeps the books of writers the member follows
// in this run and "top" orders by likes. A member's likes live for the run.
#include <QDateTime>
#include <algorithm>
#include <map>
#include <set>

#include "core/clock.h"
#include "endpoints.h"

namespace sample {
namespace {

// Serves as both the ceiling and the default in getFeed: a limit of 0, -1 or 31 is replaced by 30
// instead of being refused, so a page never holds more than 30 reviews.
constexpr int kFeedMaxLimit = 30;

// One fixed review. Its position in kFeedSeeds matters twice: reviewIdAt derives the public id
// from it, and getFeed returns the rows in table order unless they are sorted by likes.
struct FeedSeed {
  qint64 storyId;
  const char* name;
  bool verified;
  int rating;
  const char* text;
  int replies;
  int likes;
  // An age instead of a date, so the feed looks fresh on whatever day it runs. 95 becomes an
  // age_sec of 5700 and a created_at 95 minutes before the request.
  qint64 minutesAgo;
};

// Newest first.
const FeedSeed kFeedSeeds[] = {
    {102, "নুসরাত জাহান", false, 5,
     "শেষ অধ্যায়টা পড়ে অনেকক্ষণ চুপ করে বসে ছিলাম। স্টেশনের বর্ণনা এত জীবন্ত যে মনে হচ্ছিল আমিও প্ল্যাটফর্মে দাঁড়িয়ে "
     "আছি।",
     3, 41, 4},
    {110, "ইমরান হোসেন", false, 4,
     "পাণ্ডুলিপির রহস্যটা শেষ পর্যন্ত ধরে রেখেছে। মাঝের দুটো পর্ব একটু ধীর, তবে শেষটা দারুণ।", 1, 18, 27},
    {103, "সাবরিনা আক্তার", false, 5,
     "চিঠির ভাষায় লেখা গল্প আগে কখনো পড়িনি। প্রতিটা চিঠিতে বৃষ্টির গন্ধ পাওয়া যায়।", 0, 9, 95},
    {104, "তানভীর আলম", false, 4, "সুন্দরবনের জীবন নিয়ে এমন যত্নের লেখা কম দেখেছি। বাঘিনীর চরিত্রটা মনে থাকবে।",
     2, 23, 180},
    {113, "মৌমিতা সরকার", false, 5, "মিতুলের বুদ্ধি দেখে মুগ্ধ! ছোট ভাইকে পড়ে শোনাচ্ছি, সেও খুব মজা পাচ্ছে।", 4, 56,
     320},
    {101, "অর্ণব দত্ত", false, 3,
     "শুরুটা ভালো লেগেছে, কিন্তু নদীর ওপারের আলোর ব্যাখ্যাটা আরেকটু পরিষ্কার হলে ভালো হতো।", 1, 5, 540},
    {118, "সুমন চৌধুরী", true, 5,
     "একজন লেখক হিসেবে বলছি, ধূসর ফাইলের প্লট বোনা শেখার মতো। প্রতিটা সূত্র ঠিক জায়গায় বসানো।", 6, 88, 800},
    {105, "নাদিয়া ইসলাম", false, 4,
     "চায়ের কাপে ঝড়ের পারিবারিক খুনসুটিগুলো একদম আমাদের বাড়ির মতো। হাসতে হাসতে শেষ।", 0, 14, 1300},
    {114, "রাফিদ মাহমুদ", false, 5,
     "পুরান ঢাকার গলিগুলো যেন চোখের সামনে ভেসে উঠল। খুনি কে, শেষ পর্যন্ত ধরতে পারিনি।", 2, 37, 1700},
    {107, "শর্মিষ্ঠা রায়", false, 4, "ফাল্গুনের বিকেলের মতোই নরম একটা গল্প। পড়ার পর মনটা ভালো হয়ে যায়।", 0, 11,
     2100},
    {122, "তানজিলা আহমেদ", false, 5, "নদীতীরের আখ্যান আবার পড়লাম। ক্লাসিক লেখা যত পড়ি, তত নতুন কিছু পাই।", 1, 20,
     2900},
    {109, "ফাহিম রহমান", false, 3, "চিলেকোঠার ভয়ের আবহটা ভালো, তবে শেষের চমকটা আগেই আন্দাজ করে ফেলেছিলাম।", 3,
     7, 3600},
    {120, "জেরিন তাসনিম", false, 5, "মেঘের দেশে অভিযান আমার মেয়ের সবচেয়ে প্রিয় বই এখন। রাতে না পড়ে ঘুমায় না!",
     2, 44, 4400},
    {111, "ইমরান হোসেন", false, 4, "মধ্যরাতের ফোনকল পড়তে গিয়ে সত্যিই রাত জেগেছি। থ্রিলার প্রেমীদের জন্য দারুণ।", 1,
     16, 5800},
    {126, "নুসরাত জাহান", false, 5,
     "মঙ্গলে বাঙালি! কল্পবিজ্ঞানের সাথে মায়ের হাতের রান্নার স্মৃতি মেশানো, অসাধারণ ভাবনা।", 5, 62, 7200},
    {108, "সাবরিনা আক্তার", false, 4, "জানালার ওপাশের দৃশ্যগুলো এত সুন্দর করে লেখা যে বারবার থেমে কল্পনা করেছি।", 0,
     8, 9000},
    {116, "তানভীর আলম", false, 4, "তিনতলার শেষ ঘরের রহস্য জমজমাট। একা বাসায় পড়বেন না, সাবধান!", 2, 19, 11500},
    {112, "মৌমিতা সরকার", false, 5, "সীমান্তের দুই পারের মানুষের গল্প পড়ে চোখ ভিজে গেল। খুব দরকারি একটা বই।", 3,
     33, 14400},
    {130, "অর্ণব দত্ত", false, 4, "দশভুজার দেশের মেয়েদের লড়াইয়ের গল্পগুলো অনুপ্রেরণা দেয়। সবার পড়া উচিত।", 1, 21,
     19000},
    {121, "রাফিদ মাহমুদ", false, 3, "সাগরতলের মানচিত্রের অভিযানটা ভালো, তবে কিছু বর্ণনা একটু লম্বা মনে হয়েছে।", 0,
     4, 26000},
    {115, "নাদিয়া ইসলাম", false, 5, "বাঁশবাগানের দুপুরের নিস্তব্ধতা লেখায় ধরা পড়েছে। গ্রামের কথা খুব মনে পড়ল।", 1,
     12, 34000},
    {119, "ফাহিম রহমান", false, 4, "নকল নোটের কারবার নিয়ে এত খুঁটিনাটি তথ্য! লেখকের গবেষণার প্রশংসা করতেই হয়।", 2,
     15, 43000},
    {127, "জেরিন তাসনিম", false, 5, "সময়ের সুড়ঙ্গ পড়তে পড়তে নিজের ছোটবেলায় ফিরে গেছি। শেষটা একদম অপ্রত্যাশিত।", 4,
     47, 52000},
    {132, "শর্মিষ্ঠা রায়", false, 5, "রিকশাওয়ালার মেয়ের স্বপ্ন দেখার সাহস মনে দাগ কেটে গেল। খুব মানবিক লেখা।", 3,
     39, 64000},
    {123, "তানজিলা আহমেদ", false, 4, "গ্রামের পথে হাঁটার অনুভূতিটা লেখায় দারুণভাবে এসেছে।", 0, 6, 80000},
    {128, "নুসরাত জাহান", false, 4, "জলপরির আংটির রূপকথাটা বড়দেরও ভালো লাগবে। ছবির মতো বর্ণনা।", 1, 10, 120000},
    {133, "ইমরান হোসেন", false, 5, "চা-বাগানের মানুষদের জীবন নিয়ে এমন আন্তরিক লেখা আগে পড়িনি।", 2, 28, 210000},
    {137, "সাবরিনা আক্তার", false, 3, "মরুর কাফেলার পটভূমি নতুন, কিন্তু চরিত্রগুলোর সাথে পুরোপুরি মিশতে পারিনি।", 0, 3,
     330000},
    {140, "তানভীর আলম", false, 5, "বারো ভুঁইয়ার ইতিহাস গল্পের মতো করে পড়া গেল। ইতিহাসপ্রেমীদের জন্য উপহার।", 5, 51,
     560000},
    {135, "মৌমিতা সরকার", false, 4, "অনলাইন বন্ধুত্বের ভালো-মন্দ দুই দিকই সুন্দরভাবে এসেছে। এখনকার সময়ের গল্প।", 1,
     13, 720000},
};

struct FeedState {
  // Holds only the likes given in this run; the seed's own number is added when a count is sent.
  // Being a set, it counts a member once however often the like is repeated.
  std::map<qint64, std::set<qint64>> likers;  // review id → members who like it
};

FeedState& feedState() {
  static FeedState s;
  return s;
}

// Ids run without gaps from 7001 for row 0 to 7030 for row 29. feedLike turns an id back into a
// row by subtracting reviewIdAt(0), so the numbering has to stay consecutive. Inserting a row in
// the middle of the table gives every later review another id.
qint64 reviewIdAt(int index) { return 7001 + index; }

// Joins a seed with its book as the catalogue has it now, so a title or price edited in this run
// shows in the feed too. If the book was deleted the review stays, with empty book fields and a
// price of "0".
Json reviewAt(SampleContext& ctx, int index, qint64 user, const QDateTime& nowBd) {
  const FeedSeed& s = kFeedSeeds[index];
  const qint64 id = reviewIdAt(index);
  const std::set<qint64>& likers = feedState().likers[id];
  Json r = Json::object();
  r["id"] = id;
  r["story_id"] = s.storyId;
  const auto story = sampleStory(ctx, s.storyId);
  r["story_title"] = story ? json::at(*story, "story_title") : Json("");
  r["author_name"] = story ? json::at(*story, "author_name") : Json("");
  r["cover_url"] = story ? json::at(*story, "cover_url") : Json("");
  r["pricing_type"] = story ? json::at(*story, "pricing_type") : Json("");
  r["book_price"] = story ? json::at(*story, "book_price") : Json("0");
  r["commenter_name"] = s.name;
  r["commenter_picture_url"] = "";
  r["commenter_verified"] = s.verified ? 1 : 0;
  r["rating"] = s.rating;
  r["comment_text"] = s.text;
  r["reply_count"] = s.replies;
  // The seed's likes plus this run's likers: 41 in the table and two members here give 43.
  // feedLike computes the same sum, so the number after a tap agrees with the next page load.
  r["like_count"] = s.likes + qint64(likers.size());
  r["liked_by_me"] = user > 0 && likers.count(user) > 0;
  // Counted back from the Bangladesh time that getFeed took once for the whole page, so the rows
  // share one clock reading. The text carries no zone; age_sec gives the same distance without
  // needing one.
  r["created_at"] =
      json::of(nowBd.addSecs(-s.minutesAgo * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  r["age_sec"] = s.minutesAgo * 60;
  return r;
}

qint64 writerOfStory(SampleContext& ctx, qint64 storyId) {
  const auto story = sampleStory(ctx, storyId);
  return story ? asInt(json::at(*story, "writer_user_id")) : 0;
}

}  // namespace

void resetFeedState() { feedState() = FeedState(); }

// Builds the whole filtered list before cutting the page, because the order by likes and the total
// depend on every matching row. Guests may read the feed but are asked to log in for the
// "following" tab.
SampleReply getFeed(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  const qint64 uid = user ? asInt(json::at(*user, "id")) : 0;
  const QString tab = asText(json::at(body, "tab"));
  if (tab == QLatin1String("following") && !user) return needLogin();
  const QString keyword = asText(json::at(body, "keyword")).trimmed();
  const qint64 offset = std::max<qint64>(0, asInt(json::at(body, "offset")));
  qint64 limit = asInt(json::at(body, "limit"));
  if (limit <= 0 || limit > kFeedMaxLimit) limit = kFeedMaxLimit;
  // Bangladesh is six hours ahead of UTC the whole year, so a fixed shift is enough. The value
  // still calls itself UTC; only its printed digits are used.
  const QDateTime nowBd = Clock::nowUtc().toUTC().addSecs(6 * 3600);

  QList<Json> rows;
  for (int i = 0; i < int(std::size(kFeedSeeds)); ++i) {
    // The row is built before the filters since the keyword test reads the book title from it, and
    // the title comes from the catalogue, not from the seed.
    Json r = reviewAt(ctx, i, uid, nowBd);
    if (tab == QLatin1String("following") &&
        !followsWriter(ctx, uid, writerOfStory(ctx, kFeedSeeds[i].storyId)))
      continue;
    if (!keyword.isEmpty() && !asText(json::at(r, "story_title")).contains(keyword, Qt::CaseInsensitive) &&
        !asText(json::at(r, "comment_text")).contains(keyword, Qt::CaseInsensitive))
      continue;
    rows << std::move(r);
  }
  // The sort is stable, so reviews with equal likes stay newest first as in the table. like_count
  // already includes this run's likes, so a single tap can move a review up.
  if (tab == QLatin1String("top"))
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
      return asInt(json::at(a, "like_count")) > asInt(json::at(b, "like_count"));
    });
  Json items = Json::array();
  // An offset past the end gives an empty page, not an error. With 30 rows, offset 20 and limit 10
  // the loop sends rows 20 to 29, and has_more is false because 30 < 30 fails.
  for (qint64 i = offset; i < rows.size() && i < offset + limit; ++i) items.push_back(rows[i]);
  Json f = Json::object();
  f["items"] = std::move(items);
  f["has_more"] = offset + limit < rows.size();
  f["total"] = qint64(rows.size());
  return SampleReply::ok(std::move(f));
}

SampleReply feedLike(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const qint64 uid = asInt(json::at(*user, "id"));
  const qint64 id = asInt(json::at(body, "comment_id"));
  const int index = int(id - reviewIdAt(0));
  if (index < 0 || index >= int(std::size(kFeedSeeds)))
    return badRequest(QStringLiteral("রিভিউটি পাওয়া যায়নি।"));
  const Json& like = json::at(body, "like");
  // The caller states the wanted end state as a JSON boolean instead of asking for a flip. Sending
  // true twice therefore leaves one like, and a repeated request does no harm to the count.
  if (!like.is_boolean()) return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  std::set<qint64>& likers = feedState().likers[id];
  if (like.get<bool>())
    likers.insert(uid);
  else
    likers.erase(uid);
  Json f = Json::object();
  f["liked"] = likers.count(uid) > 0;
  f["like_count"] = kFeedSeeds[index].likes + qint64(likers.size());
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
