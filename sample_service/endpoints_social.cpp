// The social-media summaries staff write for stories, kept for the run: half the sample stories
// start with one of our own, a few of them already posted by the social team. Staff write them (the
// demo reviewer among them); the social team, sub-admins and admins list them and mark them posted.
#include <algorithm>
#include <map>

#include "endpoints.h"

namespace sample {
namespace {

// Keeps one summary per story id in a map that lives as long as the process and fills itself from
// a built-in table at first use. Requests arrive at socialSummary, which settles who the user is
// and what they may do, then reads, writes or marks an entry, or hands over to one of two
// listings. Both listings walk the sample stories and look up each story's entry, so it is the
// catalogue that decides which rows exist. Code that touches the map directly has to seed it
// first, while socialFor does so by itself. resetSocialState puts everything back to the unseeded
// start.
constexpr int kSocialPageSize = 20;

// An entry with a blank summary counts as no entry at all: socialFor and mark_posted both test for
// it. The posted flag and the poster's name are set together, so an unposted entry carries no
// name.
struct SocialEntry {
  QString summary;
  QString writerName;
  bool posted = false;
  QString postedBy;
  // Seeds take negative numbers and saves count up from 1, so a story saved during the run lists
  // ahead of every seed that has not been rewritten.
  qint64 order = 0;  // newer writes list first
};

// The three fields belong together: clearing the entries without clearing seeded would leave the
// map empty for good, since seeding runs only while the flag is false.
struct SocialState {
  std::map<qint64, SocialEntry> entries;
  bool seeded = false;
  qint64 nextOrder = 1;
};

// The static local is built on the first call, and every caller gets the same object by reference,
// so changes made through it stay for later requests.
SocialState& socialState() {
  static SocialState s;
  return s;
}

// Holds plain pointers to UTF-8 literals; seedSocial turns them into QString when it copies a row
// into the map.
struct SocialSeed {
  qint64 storyId;
  const char* writer;
  bool posted;
  const char* teaser;
};

// Our own teasers, one for every second sample story.
const SocialSeed kSocialSeeds[] = {
    {101, "আরিফ হোসেন", true,
     "পদ্মার চরে প্রতি ভোরে নৌকা বেয়ে স্কুলে যায় ছোট্ট সাথী। বন্যায় ঘর ভাসে, বই ভিজে যায়, তবু তার মা চুপচাপ "
     "নতুন খাতা জোগাড় করে আনেন। কিন্তু যেদিন নদী স্কুলঘরটাকেই গিলে নিতে আসে, সেদিন সাথীকে বেছে নিতে হয় — "
     "পালাবে, না লড়বে?"},
    {103, "মাহবুবা রহমান", false,
     "নীলক্ষেতের এক পুরোনো বইয়ের ভাঁজে পাওয়া চিঠিটা কারও পাঠানো হয়নি কখনো। ঠিকানা ধরে খুঁজতে গিয়ে তৃষা "
     "পৌঁছে যায় এমন একজনের দরজায়, যে ত্রিশ বছর ধরে ঠিক এই চিঠির অপেক্ষায় আছে।"},
    {105, "রাকিব হাসান", true,
     "সকাল সাতটায় চৌধুরী বাড়ির চায়ের আসর বসে, আর প্রতিদিনই সেখানে একটা না একটা ঝড় ওঠে। আজ ঝড়ের কারণ "
     "বড় চাচার হারানো দাঁত-বাঁধানো সেট আর ছোট নাতির নতুন পোষা ব্যাঙ। হাসতে হাসতে পেট ব্যথা হবে, কথা দিলাম!"},
    {107, "আরিফ হোসেন", false,
     "বইমেলার ভিড়ে হারিয়ে যায় অয়নের কবিতার খাতা — তার দশ বছরের লেখা। খাতাটা খুঁজে পায় অচেনা এক মেয়ে, "
     "আর শেষ পাতায় নিজের নাম দেখে চমকে ওঠে। ফাল্গুনের শেষ বিকেলে দুজনের দেখা হবে তো?"},
    {109, "মাহবুবা রহমান", false,
     "জমিদারবাড়ির চিলেকোঠায় পঞ্চাশ বছর ধরে তালা ঝুলছে, চাবি কারও কাছে নেই। দাদির মৃত্যুর পর বাড়িতে ফিরে "
     "নাতি ইমন দেখে, তালাটা ভেতর থেকে লাগানো। তাহলে এতগুলো বছর ভেতরে ছিল কে?"},
    {111, "আরিফ হোসেন", true,
     "রাত ঠিক বারোটায় অচেনা নম্বর থেকে ফোন আসে ব্যাংক কর্মকর্তা সাজ্জাদের কাছে — ওপাশ থেকে কেউ তার আগামী "
     "কালের প্রতিটি কাজ বলে দেয়। পরদিন সব মিলে যায় হুবহু। তৃতীয় রাতে ফোনটা বলে, ‘ভল্টের চাবিটা আজ বাড়ি "
     "নিয়ে যাবেন না।’"},
    {113, "রাকিব হাসান", false,
     "ক্লাস এইটের মিতুল ডাকবাক্সে পায় একটা নীল খাম, ভেতরে শুধু তিনটে সংখ্যা আর একটা পাখির ছবি। স্কুলের "
     "পুরোনো লাইব্রেরি থেকে শুরু হয় তার প্রথম সত্যিকারের তদন্ত — আর কেউ একজন চায় না সে উত্তরটা খুঁজে পাক।"},
    {115, "মাহবুবা রহমান", false,
     "গ্রামের বাঁশবাগানে সন্ধ্যার পর কেউ পা রাখে না। শহর থেকে বেড়াতে আসা তানভীর এই নিষেধকে কুসংস্কার ভেবে "
     "এক রাতে টর্চ হাতে ঢুকে পড়ে। ফেরার পথে সে টের পায়, তার ছায়াটা আর তার সঙ্গে হাঁটছে না।"},
    {117, "আরিফ হোসেন", true,
     "দাদি বলতেন, মাঝরাতে কেউ নাম ধরে ডাকলে সাড়া দিতে নেই। শহরের ফ্ল্যাটে এসে রাফি কথাটা ভুলেই গিয়েছিল। "
     "এক রাতে জানালার বাইরে থেকে মায়ের গলায় ডাক আসে — অথচ মা তখন গ্রামের বাড়িতে।"},
    {119, "রাকিব হাসান", false,
     "পুরান ঢাকার ছাপাখানার নিরীহ কর্মচারী হাবিব শুধু একটা বাড়তি কাজ নিয়েছিল, মেয়ের চিকিৎসার টাকার জন্য। "
     "সে জানত না, তার হাতে ছাপা কাগজগুলো একদিন সারা শহরের বাজারে ঘুরবে — আর পুলিশ খুঁজবে তাকেই।"},
    {121, "মাহবুবা রহমান", false,
     "জেলে করিম মিয়ার জালে উঠে আসে একটা সবুজ হয়ে যাওয়া তামার বাক্স। ভেতরে হাতে আঁকা এক মানচিত্র, যাতে "
     "দেখানো আছে দুশো বছর আগে ডুবে যাওয়া এক জাহাজের পথ। খবরটা গোপন থাকে না এক রাতও।"},
    {123, "আরিফ হোসেন", false,
     "দুরন্ত কিশোর নিতাই সারা গ্রাম মাথায় তুলে রাখে — কারও গাছের আম, কারও পুকুরের মাছ, কিছুই তার হাত থেকে "
     "রেহাই পায় না। তবু বিপদের দিনে গোটা গ্রাম কেন তারই খোঁজ করে? মমতায় ভরা এক চিরকালের গল্প।"},
    {125, "রাকিব হাসান", true,
     "অন্যায়ের সামনে মাথা নোয়াতে না শেখানো কবিতাগুলো আবার এক মলাটে। প্রতিটি লাইনে আগুন, প্রতিটি স্তবকে "
     "জেগে ওঠার ডাক। পড়তে পড়তে মনে হবে, কবিতাগুলো আজকের জন্যই লেখা।"},
    {127, "মাহবুবা রহমান", false,
     "ল্যাবরেটরির এক দুর্ঘটনার পর পদার্থবিজ্ঞানের ছাত্রী অদিতি টের পায়, সে দশ মিনিট আগের সময়ে ফিরে গেছে। "
     "প্রথমে মজাই লাগে — পরীক্ষার প্রশ্ন, বাসের ভিড়, সব আগেভাগে জানা। তারপর একদিন সেই দশ মিনিটে ঘটে যায় "
     "এমন কিছু, যা সে আর বদলাতে পারে না।"},
    {129, "আরিফ হোসেন", false,
     "দাদার আমলের আলমারির আয়নায় তিতলি এক সকালে নিজের বদলে দেখে এক অচেনা মেয়ের মুখ। মেয়েটা ঠোঁট নেড়ে "
     "কিছু বলতে চায়। প্রতিদিন একটু একটু করে শব্দগুলো স্পষ্ট হয় — আর তিতলি বুঝতে পারে, এটা একটা সাবধানবাণী।"},
    {131, "রাকিব হাসান", false,
     "এক প্রাচীন মন্দিরের নিচে লুকানো ধনুক, যার তির কখনো লক্ষ্যভ্রষ্ট হয় না — কিন্তু প্রতিটি তিরের দাম দিতে "
     "হয় ধনুকধারীকেই। তরুণ শিকারি বিজয় ধনুকটা হাতে তুলে নেয় গ্রাম বাঁচাতে। দাম কত, সে তখনো জানে না।"},
    {133, "মাহবুবা রহমান", true,
     "শ্রীমঙ্গলের সবুজ চা-বাগানে ভোর চারটায় দিন শুরু হয় লক্ষ্মী আর তার মেয়ের। পাতার ঝুড়ি, টিলার পথ, "
     "সামান্য মজুরি আর অনেকখানি স্বপ্ন — এক দিনের গল্পে ধরা পড়েছে গোটা একটা জীবন।"},
    {135, "আরিফ হোসেন", false,
     "দুই বছর ধরে প্রতি রাতে ভিডিও কলে কথা হয় নীলা আর আরমানের। অবশেষে দেখা করার দিন ঠিক হয় ধানমন্ডি লেকের "
     "পাড়ে। কিন্তু যে মানুষটা আসে, তাকে দেখে নীলা চিনতে পারে — অন্য এক নামে।"},
    {137, "রাকিব হাসান", false,
     "মরুভূমির বুক চিরে চলেছে এক বাণিজ্য কাফেলা, তাতে ঠাঁই পেয়েছে এতিম কিশোর ইউসুফ। বালুঝড়, ডাকাত আর "
     "পানির সংকটের মাঝে সে শেখে বিশ্বাস আর ধৈর্যের মানে। কিন্তু কাফেলার মালিকের সিন্দুকে কী লুকানো?"},
    {139, "মাহবুবা রহমান", false,
     "বনের রাজা সিংহ ঘোষণা দিয়েছে, যে তাকে বোকা বানাতে পারবে সে পাবে এক বস্তা মধু। সবাই হার মানে, শুধু "
     "ছোট্ট শেয়ালটা মুচকি হাসে। পুরোনো উপকথা, নতুন রঙে — ছোট-বড় সবার জন্য।"},
    {141, "আরিফ হোসেন", true,
     "একাত্তরের রণাঙ্গন থেকে মাকে চিঠি লিখত উনিশ বছরের রাশেদ। যুদ্ধ থামার পঞ্চাশ বছর পর একটা টিনের বাক্সে "
     "পাওয়া যায় চিঠিগুলো। প্রতিটি চিঠিতে ভয়, ভালোবাসা আর একটা গোপন কথা, যা শেষ চিঠিতে এসে থেমে যায়।"},
    {143, "রাকিব হাসান", false,
     "প্রফেসর হালদার চশমা কপালে তুলে সারা বাড়ি চশমা খোঁজেন, ছাতা নিয়ে বাজারে গিয়ে ছাতা রেখে আসেন। একদিন "
     "ভুল করে অন্যের ব্যাগ নিয়ে বাড়ি ফেরেন — আর তাতে ছিল এমন কিছু, যার জন্য পুরো শহর তাঁকে খুঁজছে।"},
    {145, "মাহবুবা রহমান", false,
     "ভোরের শিশির, শ্রাবণের বৃষ্টি আর চুপচাপ বয়ে চলা নদী — ছোট ছোট কবিতায় ধরা প্রকৃতির নিঃশব্দ কথা। "
     "ব্যস্ত দিনের ফাঁকে দু-এক লাইন পড়লেই মন জুড়িয়ে যাবে।"},
    {147, "আরিফ হোসেন", false,
     "বিজ্ঞানমেলার জন্য তিন বন্ধু মিলে বানায় রোবট টিকু। মেলা শেষে এক রাতে টিকু নিজে থেকেই কথা বলতে শুরু "
     "করে — আর বলে শুধু সত্যি কথা। স্কুলের হেডস্যার থেকে পাড়ার দোকানদার, কেউ রেহাই পায় না!"},
    {149, "রাকিব হাসান", false,
     "হাতি নাচে, ঘোড়া নাচে, নাচে খুদে পাঠকের মন! খুদে পাঠকদের জন্য মজার ছড়ার এক ঝুড়ি — পড়ে শোনানোর জন্য, "
     "সুর করে বলার জন্য, আর হাসতে হাসতে মুখস্থ করে ফেলার জন্য।"},
    {151, "মাহবুবা রহমান", true,
     "শেষ ট্রেন হারিয়ে কুসুমপুর স্টেশনে আটকে পড়ে অর্ক। স্টেশনমাস্টারের ঘরে পায় দাদুর হাতে লেখা ‘সময়ের খাতা’, "
     "যেখানে লেখা আছে শ্রাবণের শেষ শনিবারের এক ট্রেনের কথা — যে ট্রেন তিনটে দশে আসে, কিন্তু কোনো সময়সূচিতে নেই।"},
    {153, "আরিফ হোসেন", false,
     "আষাঢ়ের এক সন্ধ্যায় ডাকপিয়ন রহমত চাচার ব্যাগে ভিজে যায় একটা চিঠি, ঠিকানার অর্ধেক মুছে গেছে। চিঠিটা "
     "পৌঁছে দিতে তিনি ঘুরে বেড়ান সারা শহর, আর সেই খোঁজে মিলে যায় দুটি অচেনা জীবন।"},
};

// May be called before every access, as the flag makes each call after the first return at once.
// It assigns by story id, so it would replace an entry already there; that is why it has to come
// before the first write.
void seedSocial() {
  SocialState& s = socialState();
  if (s.seeded) return;
  s.seeded = true;
  // The seeds list in their own order, behind whatever the run writes.
  qint64 order = -qint64(std::size(kSocialSeeds));
  // With 27 seeds the order starts at -27 for story 101 and ends at -1 for story 153, always below
  // the 1 that the first save gets.
  for (const SocialSeed& seed : kSocialSeeds) {
    SocialEntry e;
    e.summary = QString::fromUtf8(seed.teaser);
    e.writerName = QString::fromUtf8(seed.writer);
    e.posted = seed.posted;
    e.postedBy = seed.posted ? QStringLiteral("ফারহান কবির") : QString();
    e.order = order++;
    s.entries[seed.storyId] = e;
  }
}

// Gives the entry, or null when the story has none or only a blank one, so callers can use the
// pointer itself as the answer to "is it written?". The pointer leads into the map: adding other
// entries leaves it valid, but resetSocialState ends it.
const SocialEntry* socialFor(qint64 storyId) {
  seedSocial();
  auto it = socialState().entries.find(storyId);
  if (it == socialState().entries.end() || it->second.summary.trimmed().isEmpty()) return nullptr;
  return &it->second;
}

bool socialWriter(const Json& user) { return sampleIsStaff(user); }

// Decides who may list and mark. It is separate from socialWriter, and a user who passes both
// tests may use every action.
bool socialPoster(const Json& user) {
  const QString role = roleOf(user);
  return role == QLatin1String("social_media") || role == QLatin1String("sub_admin") ||
         role == QLatin1String("admin");
}

// An empty search matches every story. Otherwise the text has to occur in at least one of the
// three fields, as one unbroken piece and regardless of letter case. Both callers trim the search
// first, so a search of spaces alone also matches everything.
bool socialMatches(const Json& story, const QString& search) {
  if (search.isEmpty()) return true;
  for (const char* key : {"story_title", "author_name", "genre"})
    if (asText(json::at(story, key)).contains(search, Qt::CaseInsensitive)) return true;
  return false;
}

// One page of 20 from the matching rows, with has_more.
Json socialPage(const QList<Json>& rows, qint64 page) {
  // Pages count from zero and a negative page is read as the first. Page 2 starts at row 40 and
  // runs to row 59.
  const qint64 from = std::max<qint64>(0, page) * kSocialPageSize;
  Json items = Json::array();
  // The first condition stops a short last page at the end of the rows; a page past the end gives
  // an empty array, not an error.
  for (qint64 i = from; i < qint64(rows.size()) && i < from + kSocialPageSize; ++i) items.push_back(rows[i]);
  return items;
}

// The review records of a story's episodes: its first episode and its latest place in the workflow.
struct StoryPlace {
  // Zero also means that no record has been seen yet, which storyPlaces relies on to accept the
  // first one.
  qint64 firstEpisode = 0;
  qint64 firstOrder = 0;
  // Starts below zero so that a record with sort order 0 can still supply the status and stage.
  qint64 lastOrder = -1;
  QString status;
  QString stage;
};

// Finds both ends of each story in one pass, whatever order the records come in. For sort orders
// 2, 1, 3 the first episode is taken from 2 and then from 1, while status and stage move from 2 to
// 3. A story without review records gets no key in the map.
std::map<qint64, StoryPlace> storyPlaces(SampleContext& ctx) {
  std::map<qint64, StoryPlace> out;
  for (const Json& r : reviewEpisodes(ctx)) {
    StoryPlace& p = out[asInt(json::at(r, "story_id"))];
    const qint64 order = asInt(json::at(r, "sort_order"));
    // Without the test for zero, a story whose lowest sort order is 1 would never get a first
    // episode, since 1 is not below the starting 0.
    if (p.firstEpisode == 0 || order < p.firstOrder) {
      p.firstEpisode = asInt(json::at(r, "episode_id"));
      p.firstOrder = order;
    }
    // On equal sort orders the later record wins here, while the strict comparison above keeps the
    // earlier one as first.
    if (order >= p.lastOrder) {
      p.lastOrder = order;
      p.status = asText(json::at(r, "episode_status"));
      p.stage = asText(json::at(r, "workflow_stage"));
    }
  }
  return out;
}

SampleReply socialWriteList(SampleContext& ctx, const Json& body) {
  const QString filter = asText(json::at(body, "filter"));
  const QString search = asText(json::at(body, "search")).trimmed();
  const std::map<qint64, StoryPlace> places = storyPlaces(ctx);
  QList<Json> rows;
  qint64 done = 0, todo = 0;
  for (const Json& story : sampleStories(ctx)) {
    // Rejected stories are skipped before counting, so they appear neither in the rows nor in the
    // totals.
    if (asText(json::at(story, "status")) == QLatin1String("rejected") || !socialMatches(story, search))
      continue;
    const qint64 id = idOf(story);
    const SocialEntry* e = socialFor(id);
    (e ? done : todo) += 1;
    if ((filter == QLatin1String("todo") && e) || (filter == QLatin1String("done") && !e)) continue;
    const auto place = places.find(id);
    Json row = Json::object();
    row["story_id"] = id;
    row["story_title"] = json::at(story, "story_title");
    row["author_name"] = json::at(story, "author_name");
    row["genre"] = json::at(story, "genre");
    row["writer_name"] = json::of(e ? e->writerName : QString());
    row["ep_status"] = json::of(place != places.end() ? place->second.status : QString());
    row["ep_stage"] = json::of(place != places.end() ? place->second.stage : QString());
    // Zero tells the client that the story has no review record to open.
    row["first_episode_id"] = place != places.end() ? place->second.firstEpisode : 0;
    rows << row;
  }
  const qint64 page = asInt(json::at(body, "page"));
  Json f = Json::object();
  f["items"] = socialPage(rows, page);
  f["counts"] = Json{{"total", done + todo}, {"done", done}, {"todo", todo}};
  // Compares the end of this page with the filtered rows. With 45 rows, page 1 ends at 40 and more
  // follow; page 2 ends at 60 and nothing does.
  f["has_more"] = (page + 1) * kSocialPageSize < rows.size();
  return SampleReply::ok(std::move(f));
}

// Starts from the same stories as socialWriteList but keeps only those with a summary, newest
// write first. It doesn't leave out rejected stories; each row carries its story_status instead.
SampleReply socialList(SampleContext& ctx, const Json& body) {
  const QString filter = asText(json::at(body, "filter"));
  const QString search = asText(json::at(body, "search")).trimmed();
  // Holds the sort key beside the row, so the rows can be sorted without sending the order number
  // to the client.
  struct Written {
    qint64 order;
    Json row;
  };
  std::vector<Written> written;
  qint64 posted = 0, pending = 0;
  for (const Json& story : sampleStories(ctx)) {
    const SocialEntry* e = socialFor(idOf(story));
    // Stories without a summary drop out before the counting, so the total here is the number of
    // written summaries that match the search.
    if (!e || !socialMatches(story, search)) continue;
    (e->posted ? posted : pending) += 1;
    if ((filter == QLatin1String("pending") && e->posted) ||
        (filter == QLatin1String("posted") && !e->posted))
      continue;
    Json row = Json::object();
    row["story_id"] = idOf(story);
    row["story_title"] = json::at(story, "story_title");
    row["author_name"] = json::at(story, "author_name");
    row["genre"] = json::at(story, "genre");
    row["pricing_type"] = json::at(story, "pricing_type");
    row["story_status"] = json::at(story, "status");
    row["summary"] = json::of(e->summary);
    row["writer_name"] = json::of(e->writerName);
    // Sent as the text "1" or "0", not as a JSON boolean.
    row["posted"] = e->posted ? "1" : "0";
    row["posted_by_name"] = json::of(e->postedBy);
    written.push_back({e->order, std::move(row)});
  }
  std::stable_sort(written.begin(), written.end(),
                   [](const Written& a, const Written& b) { return a.order > b.order; });
  QList<Json> rows;
  for (Written& w : written) rows << std::move(w.row);
  const qint64 page = asInt(json::at(body, "page"));
  Json f = Json::object();
  f["items"] = socialPage(rows, page);
  f["counts"] = Json{{"total", posted + pending}, {"posted", posted}, {"pending", pending}};
  f["has_more"] = (page + 1) * kSocialPageSize < rows.size();
  return SampleReply::ok(std::move(f));
}

// mark_posted needs this beside the map lookup because an entry's key is only a number and doesn't
// prove that the catalogue has such a story.
bool socialStoryExists(SampleContext& ctx, qint64 storyId) {
  for (const Json& s : sampleStories(ctx))
    if (idOf(s) == storyId) return true;
  return false;
}

}  // namespace

// Also sets seeded back to false and the counter to 1, so the next access fills the map from the
// table again.
void resetSocialState() { socialState() = SocialState(); }

SampleReply socialSummary(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const bool writer = socialWriter(*user), poster = socialPoster(*user);
  // Lets in anyone who can use at least one action; the branches below then check for the
  // particular right they need.
  if (!writer && !poster) return notAllowed();
  const QString action = asText(json::at(body, "action"));
  const qint64 storyId = asInt(json::at(body, "story_id"));
  // Open to writers and posters alike. A story without a summary is a successful reply with a null
  // summary, not an error.
  if (action == QLatin1String("get")) {
    const SocialEntry* e = socialFor(storyId);
    Json f = Json::object();
    f["summary"] =
        e ? Json{{"summary", json::of(e->summary)}, {"writer_name", json::of(e->writerName)}} : Json(nullptr);
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("save")) {
    if (!writer) return notAllowed();
    const QString text = asText(json::at(body, "summary")).trimmed();
    // The size is taken after trimming and counts UTF-16 units, so Bangla vowel signs count
    // separately: "সামারি" is 6.
    if (text.size() < 30) return badRequest(QStringLiteral("সামারি অন্তত ৩০ অক্ষরের হতে হবে।"));
    // Saving without seeding first would let a later seeding overwrite the new text of any story
    // that is in the table.
    seedSocial();
    // Creates the entry on the first save and otherwise reuses it. Only text, writer and order are
    // replaced, so a posted mark stays as it was.
    SocialEntry& e = socialState().entries[storyId];
    e.summary = text;
    e.writerName = asText(json::at(*user, "name"));
    // Each save takes a fresh number, so rewriting an old summary moves it to the top of the list.
    e.order = socialState().nextOrder++;
    return SampleReply::ok({}, QStringLiteral("সামারি সংরক্ষণ হয়েছে।"));
  }
  if (action == QLatin1String("write_list")) {
    if (!writer) return notAllowed();
    return socialWriteList(ctx, body);
  }
  if (action == QLatin1String("list")) {
    if (!poster) return notAllowed();
    return socialList(ctx, body);
  }
  if (action == QLatin1String("mark_posted")) {
    if (!poster) return notAllowed();
    // The lookup below goes straight to the map, not through socialFor, because the entry has to
    // be changed; the seeding must therefore be done here.
    seedSocial();
    auto it = socialState().entries.find(storyId);
    if (!socialStoryExists(ctx, storyId) || it == socialState().entries.end() ||
        it->second.summary.trimmed().isEmpty())
      return badRequest(QStringLiteral("এই গল্পের কোনো সামারি লেখা হয়নি।"));
    const bool posted = isTruthy(json::at(body, "posted")) || truthy(json::at(body, "posted"));
    it->second.posted = posted;
    // Removing the mark also clears the name. The order is left alone, so marking doesn't move the
    // story in the list.
    it->second.postedBy = posted ? asText(json::at(*user, "name")) : QString();
    return SampleReply::ok({}, posted ? QStringLiteral("পোস্ট হয়েছে বলে চিহ্ন দেওয়া হলো।")
                                      : QStringLiteral("পোস্টের চিহ্ন তুলে নেওয়া হলো।"));
  }
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

}  // namespace sample
