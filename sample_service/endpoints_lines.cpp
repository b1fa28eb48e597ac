// The reader's saved lines and highlights, kept per user for the run (so the lines page and the
// reader agree across restarts of the program), each with its book and episode. The demo reader
// starts with lines from many books (three pages of them) and highlights in every colour; other
// accounts start with none. The reader marks a passage of an episode by its exact text: marking it
// again changes its colour, clearing it takes it away.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <map>
#include <set>

#include "core/bn_text.h"
#include "endpoints.h"

namespace sample {
namespace {

constexpr qint64 kDemoReader = 1;
constexpr int kLinesPageSize = 20;
// At twenty lines to a page, 46 entries make pages of 20, 20 and 6, so a short last page can be
// seen too. The number also equals the count of kPassages, so no text repeats among the seeded
// saved lines.
constexpr int kSeedSaved = 46;
constexpr int kSeedHighlights = 18;

// Both endpoints share this state. Each map holds one list per user id, newest entry first, edited
// in place through references.
struct LinesState {
  std::map<qint64, QList<Json>> saved;
  std::map<qint64, QList<Json>> highlights;
  // Users already met by seed(). Kept apart from the lists so that a demo reader who deletes every
  // line does not get the starting ones back on the next request.
  std::set<qint64> seeded;
  // Last id handed out. Saved lines and highlights draw on the same counter, so no two entries
  // share an id between resets; the first is 5001.
  qint64 nextId = 5000;
};

LinesState& linesState() {
  static LinesState s;
  return s;
}

const char* const kPassages[] = {
    "নদীর ওপারে যে আলো জ্বলে, সে আলো কারও জন্য অপেক্ষা করে না।",
    "মানুষ যতটা দূরে যায়, স্মৃতি ততটাই কাছে এসে বসে।",
    "শেষ ট্রেনটা চলে গেলে প্ল্যাটফর্মে শুধু নিজের ছায়াটাই থাকে।",
    "বৃষ্টি থামলে চিঠির কালি শুকোয়, কিন্তু কথাগুলো ভিজেই থাকে।",
    "বাঘিনী জানত, জঙ্গলে সাহস মানে ভয় না পাওয়া নয়, ভয় নিয়েই এগোনো।",
    "এক কাপ চায়ের ঝড়েও কখনো কখনো পুরো সংসার কেঁপে ওঠে।",
    "ফাল্গুনের শেষ বিকেলে রোদ্দুরও একটু দেরি করে বিদায় নেয়।",
    "জানালার ওপাশের পৃথিবীটা সবসময় একটু বেশি রঙিন মনে হয়।",
    "চিলেকোঠার তালা খুললেই বেরিয়ে আসে পুরোনো দিনের গন্ধ।",
    "হারানো পাণ্ডুলিপি খুঁজতে গিয়ে সে আসলে নিজেকেই খুঁজে পেল।",
    "মাঝরাতের ফোনকলে কেউ ভালো খবর দেয় না, এটাই শহরের নিয়ম।",
    "সীমান্ত কেবল মানচিত্রে আঁকা যায়, মানুষের মনে নয়।",
    "নীল খামটা খোলার আগে মিতুল তিনবার জানালার দিকে তাকাল।",
    "পুরান ঢাকার গলিতে প্রতিটা দেয়ালই একেকটা গল্প লুকিয়ে রাখে।",
    "বাঁশবাগানের ছায়ায় দুপুরও সন্ধ্যার মতো চুপচাপ হয়ে যায়।",
    "তিনতলার শেষ ঘরে আলো জ্বলে, অথচ সেখানে কেউ থাকে না।",
    "নিশিডাক শুনে যে সাড়া দেয়, সে আর আগের মানুষ থাকে না।",
    "ধূসর ফাইলের পাতায় পাতায় জমে ছিল কত না বলা সত্য।",
    "আসল আর নকলের তফাত বোঝে কেবল সেই, যে দুটোই বানাতে জানে।",
    "মেঘের দেশে পৌঁছাতে হলে আগে মাটির মায়া ছাড়তে হয়।",
    "সাগরতলের মানচিত্রে প্রতিটা ঢেউ একেকটা দিকনির্দেশ।",
    "নদী কখনো পিছনে ফেরে না, তবু তীরকে সে ভোলে না।",
    "গ্রামের পথে হাঁটলে পায়ের ধুলোও আপন মনে হয়।",
    "দুর্গের দেয়াল যত উঁচু, ভেতরের একাকীত্ব তত গভীর।",
    "যে গান বিদ্রোহের, তার সুর কখনো নিচু হয় না।",
    "মঙ্গলের লাল মাটিতে দাঁড়িয়েও সে খুঁজছিল মায়ের হাতের ভাত।",
    "সময়ের সুড়ঙ্গে ঢুকলে ফেরার রাস্তাটাই সবচেয়ে অচেনা।",
    "জলপরির আংটি যে পরে, তাকে জোয়ার-ভাটার হিসাব রাখতে হয়।",
    "আয়নার ভেতরের মানুষটা কখনো মিথ্যে বলে না, শুধু চুপ করে থাকে।",
    "দশভুজার দেশে প্রতিটা মেয়েই কোনো না কোনো যুদ্ধ জেতে।",
    "অপেক্ষা জিনিসটা আসলে ভালোবাসারই আরেকটা নাম।",
    "কিছু প্রশ্নের উত্তর পেতে গোটা একটা জীবন লেগে যায়।",
    "হাসিটা মুখে ছিল, কিন্তু চোখ দুটো অন্য কথা বলছিল।",
    "পুরোনো বন্ধুর চিঠি পেলে মনে হয়, সময় একটু থেমে আছে।",
    "সব পথ হয়তো বাড়ি ফেরে না, কিন্তু প্রতিটা পথই কিছু শেখায়।",
    "রাতের আকাশে তারাগুলো গুনতে গুনতে সে ঘুমিয়ে পড়ল।",
    "ভুল করার সাহস না থাকলে ঠিকটা চেনা যায় না।",
    "শহরের ভিড়েও মানুষ কত একা হতে পারে, সেদিন সে বুঝল।",
    "মা বলতেন, ভাতের থালায় কখনো রাগ করে উঠে যেতে নেই।",
    "ঝড়ের পরের সকালটা সবসময় অদ্ভুত রকম শান্ত থাকে।",
    "একটা বই শেষ হলে মনে হয়, কোনো বন্ধু বিদায় নিল।",
    "যে কথা বলা হয়নি, সেটাই সবচেয়ে বেশি দিন মনে থাকে।",
    "শিউলি ঝরা ভোরে উঠোনটা যেন সাদা চাদরে ঢাকা।",
    "সত্যি কথা বলতে সাহস লাগে, আর শুনতে লাগে ধৈর্য।",
    "বটগাছটা জানে গ্রামের সব মানুষের গোপন কথা।",
    "ট্রেনের জানালায় মাথা রেখে সে দেখছিল ধানখেতের ঢেউ।",
};
constexpr int kPassageCount = int(sizeof(kPassages) / sizeof(kPassages[0]));

// seed() takes the entry at i % 6, and "apply" refuses a colour that is not listed here. A colour
// added at the end is accepted at once but seeded only when that 6 grows too.
const char* const kColours[] = {"yellow", "green", "blue", "pink", "orange", "purple"};

// The approved stories that have episodes, with their first episode.
QList<QPair<Json, Json>> seedBooks(SampleContext& ctx) {
  QList<QPair<Json, Json>> out;
  const Json& eps = asList(json::at(ctx.data(QStringLiteral("stories")), "episodes"));
  for (const Json& s : asList(json::at(ctx.data(QStringLiteral("stories")), "stories"))) {
    if (!approved(s)) continue;
    // The first match in the order of the data is taken, whatever its sort_order. A story without
    // episodes adds no pair, so the result can be empty and seed() has to check for that.
    for (const Json& e : eps)
      if (asInt(json::at(e, "story_id")) == idOf(s)) {
        out.append(qMakePair(s, e));
        break;
      }
  }
  return out;
}

// The subtitle wins when there is one. Otherwise the number comes from sort_order, which counts
// from zero: 2 gives 3.
QString episodeTitle(const Json& episode) {
  const QString sub = asText(json::at(episode, "episode_subtitle"));
  if (!sub.isEmpty()) return sub;
  return QStringLiteral("পর্ব ") + luxBn(asInt(json::at(episode, "sort_order")) + 1);
}

// Copies the book's details into the entry, so a list can be shown without looking the book up
// again and keeps the titles of the moment it was made. Each call uses up an id.
Json lineOf(const Json& story, const Json& episode, const QString& text, const QString& createdAt) {
  Json l = Json::object();
  l["id"] = ++linesState().nextId;
  l["text"] = json::of(text);
  l["story_id"] = json::at(story, "id");
  l["story_title"] = json::at(story, "story_title");
  l["author_name"] = json::at(story, "author_name");
  l["episode_id"] = json::at(episode, "id");
  l["episode_title"] = json::of(episodeTitle(episode));
  l["cover_url"] = json::at(story, "cover_url");
  l["cover_thumb_url"] = json::at(story, "cover_thumb_url");
  l["created_at"] = json::of(createdAt);
  return l;
}

// Newest first: entry i was made i × 19 hours before the first.
QString stampBefore(int i) {
  const QDateTime first(QDate(2025, 11, 28), QTime(21, 40), Qt::UTC);
  // For i = 1 this gives 2025-11-28 02:40:00, for i = 2 it gives 2025-11-27 07:40:00. UTC has no
  // clock changes, so the steps stay even.
  return first.addSecs(-qint64(i) * 19 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void seed(SampleContext& ctx, qint64 user) {
  LinesState& st = linesState();
  // The insert marks the user and tells whether they were new in one step, so the filling below
  // runs at most once per user between resets. The mark comes before the check for books, so a run
  // without books is not retried.
  if (!st.seeded.insert(user).second || user != kDemoReader) return;
  const QList<QPair<Json, Json>> books = seedBooks(ctx);
  if (books.isEmpty()) return;
  QList<Json>& saved = st.saved[user];
  // Entries 0 and 1 take book 0, entries 2 and 3 take book 1, and so on, wrapping when the books
  // run out. Dates fall as i grows, so appending leaves the list newest first without a sort.
  for (int i = 0; i < kSeedSaved; ++i) {
    // Neighbouring entries often share a book, as a reader saves several lines of one chapter.
    const auto& [story, episode] = books[(i / 2) % books.size()];
    saved << lineOf(story, episode, QString::fromUtf8(kPassages[i % kPassageCount]), stampBefore(i));
  }
  QList<Json>& marked = st.highlights[user];
  for (int i = 0; i < kSeedHighlights; ++i) {
    const auto& [story, episode] = books[(i * 3 + 1) % books.size()];
    // Passages run 3, 8, 13 and on, wrapping at 46: i = 9 gives 48 % 46 = 2. As 5 and 46 share no
    // factor, the 18 highlights get 18 different texts, so no passage is marked twice.
    Json h = lineOf(story, episode, QString::fromUtf8(kPassages[(i * 5 + 3) % kPassageCount]),
                    stampBefore(i * 2 + 1));
    h["color"] = kColours[i % 6];
    marked << std::move(h);
  }
}

// Filters first and pages afterwards, so total and has_more count the matches and not the whole
// list. Pages start at zero, and a negative one is read as zero.
SampleReply listOf(const QList<Json>& all, const Json& body) {
  const qint64 page = std::max<qint64>(0, asInt(json::at(body, "page")));
  const QString search = asText(json::at(body, "search")).trimmed();
  QList<Json> matching;
  for (const Json& l : all) {
    if (!search.isEmpty() && !asText(json::at(l, "text")).contains(search, Qt::CaseInsensitive) &&
        !asText(json::at(l, "story_title")).contains(search, Qt::CaseInsensitive))
      continue;
    matching << l;
  }
  Json items = Json::array();
  const qint64 from = page * kLinesPageSize;
  // With 46 matches, page 2 starts at 40 and stops at min(46, 60), giving 6 items. A page past the
  // end skips the loop and returns no items with has_more false.
  for (qint64 i = from; i < std::min<qint64>(matching.size(), from + kLinesPageSize); ++i)
    items.push_back(matching[qsizetype(i)]);
  Json f = Json::object();
  f["items"] = std::move(items);
  f["has_more"] = from + kLinesPageSize < matching.size();
  f["total"] = matching.size();
  return SampleReply::ok(std::move(f));
}

// Comparing the size before and after tells whether the id was found. Ids are unique, so at most
// one entry goes.
SampleReply deleteIn(QList<Json>& list, const Json& body, const QString& gone) {
  const qint64 id = asInt(json::at(body, "id"));
  const auto before = list.size();
  list.removeIf([id](const Json& l) { return idOf(l) == id; });
  if (list.size() == before) return SampleReply::fail(QStringLiteral("লাইনটি পাওয়া যায়নি।"));
  return SampleReply::ok(Json::object(), gone);
}

// The story and episode of an episode id, when the story is approved.
std::optional<QPair<Json, Json>> bookOfEpisode(SampleContext& ctx, qint64 episodeId) {
  for (const Json& e : asList(json::at(ctx.data(QStringLiteral("stories")), "episodes"))) {
    if (idOf(e) != episodeId) continue;
    auto story = sampleStory(ctx, asInt(json::at(e, "story_id")));
    // The first episode with this id decides, with no further search. Callers answer an unapproved
    // story just as they answer an unknown episode.
    if (!story || !approved(*story)) return std::nullopt;
    return QPair<Json, Json>{*story, e};
  }
  return std::nullopt;
}

QString linesNowStamp() {
  return QDateTime::currentDateTimeUtc().addSecs(6 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

// The set of seeded users goes too, so the demo reader gets the starting content again on the next
// request, and ids restart at 5001.
void resetLinesState() { linesState() = LinesState(); }

SampleReply savedLines(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const qint64 uid = idOf(*user);
  seed(ctx, uid);
  QList<Json>& mine = linesState().saved[uid];
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("list")) return listOf(mine, body);
  if (action == QLatin1String("delete"))
    return deleteIn(mine, body, QStringLiteral("লাইনটি মুছে ফেলা হয়েছে।"));
  if (action == QLatin1String("save")) {
    const QString text = asText(json::at(body, "text")).trimmed();
    if (text.isEmpty()) return badRequest(QStringLiteral("লাইনটি লিখুন।"));
    const auto book = bookOfEpisode(ctx, asInt(json::at(body, "episode_id")));
    if (!book) return badRequest(QStringLiteral("পর্বটি পাওয়া যায়নি।"));
    // Added at the front to keep the list newest first. Texts are not compared, so saving a line
    // twice makes two entries.
    mine.prepend(lineOf(book->first, book->second, text, linesNowStamp()));
    return SampleReply::ok(Json::object(), QStringLiteral("লাইনটি সেভ হয়েছে।"));
  }
  return badRequest(QStringLiteral("অজানা অনুরোধ।"));
}

SampleReply readerHighlights(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const qint64 uid = idOf(*user);
  seed(ctx, uid);
  QList<Json>& mine = linesState().highlights[uid];
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("list")) return listOf(mine, body);
  if (action == QLatin1String("delete"))
    return deleteIn(mine, body, QStringLiteral("হাইলাইটটি মুছে ফেলা হয়েছে।"));
  if (action == QLatin1String("apply") || action == QLatin1String("clear")) {
    const qint64 episodeId = asInt(json::at(body, "episode_id"));
    // Kept as sent, outer spaces included, because a highlight is found again by its exact text.
    // Trimming serves only to refuse a blank passage.
    const QString text = asText(json::at(body, "text"));
    if (text.trimmed().isEmpty()) return badRequest(QStringLiteral("লাইনটি লিখুন।"));
    const auto book = bookOfEpisode(ctx, episodeId);
    if (!book) return badRequest(QStringLiteral("পর্বটি পাওয়া যায়নি।"));
    const auto same = [episodeId, &text](const Json& h) {
      return asInt(json::at(h, "episode_id")) == episodeId && asText(json::at(h, "text")) == text;
    };
    if (action == QLatin1String("clear")) {
      // Already gone counts as done: the reader wants it off the page.
      mine.removeIf(same);
      return SampleReply::ok(Json::object(), QStringLiteral("হাইলাইটটি মুছে ফেলা হয়েছে।"));
    }
    // Checked before the list is touched, so an unknown colour changes nothing. Case counts:
    // "yellow" passes, "Yellow" does not.
    const QString colour = asText(json::at(body, "color"));
    if (std::none_of(std::begin(kColours), std::end(kColours),
                     [&colour](const char* k) { return colour == QLatin1String(k); }))
      return badRequest(QStringLiteral("রংটি চেনা যায়নি।"));
    // A passage already marked keeps its id, date and place in the list and changes only its
    // colour, so one passage of an episode has one entry.
    const auto it = std::find_if(mine.begin(), mine.end(), same);
    if (it != mine.end()) {
      (*it)["color"] = json::of(colour);
    } else {
      Json h = lineOf(book->first, book->second, text, linesNowStamp());
      h["color"] = json::of(colour);
      mine.prepend(std::move(h));
    }
    return SampleReply::ok(Json::object(), QStringLiteral("হাইলাইট করা হয়েছে।"));
  }
  if (action == QLatin1String("get")) {
    const qint64 episodeId = asInt(json::at(body, "episode_id"));
    Json out = Json::array();
    for (const Json& h : mine)
      if (asInt(json::at(h, "episode_id")) == episodeId) out.push_back(h);
    Json f = Json::object();
    f["highlights"] = std::move(out);
    return SampleReply::ok(std::move(f));
  }
  return badRequest(QStringLiteral("অজানা অনুরোধ।"));
}

}  // namespace sample
