// Word documents turned into text, and the public-domain authors staff keep for classic works.
// A document that begins like a zip archive stands for a .docx and yields one sample story.
#include <QRegularExpression>
#include <map>
#include <set>

#include "endpoints.h"

namespace sample {
namespace {

// Returns a fixed sample text for an uploaded Word document, and lets staff list, open, save and
// delete public-domain authors. Author records are the constant table overlaid with pdState():
// pdAuthorsNow merges the two, and every lookup goes through it, so edits and deletions are seen
// everywhere. pdSave and the delete action change that state, and resetPdAuthorState puts it back.
// Story counts are never stored but worked out by pdWithCounts for each reply, from the catalogue
// and a small table of filed stories.
const QStringList kSampleDocxParagraphs = {
    QStringLiteral("ভোরের আলো তখনও পুরো ফোটেনি। নদীর ঘাটে বসে মিতালি দেখছিল, কুয়াশার ভেতর দিয়ে একটা নৌকা ধীরে "
                   "ধীরে এগিয়ে আসছে। মাঝির গলায় পুরোনো একটা গান, যার সুর সে ছোটবেলায় দাদুর মুখে শুনেছিল।"),
    QStringLiteral("নৌকা ঘাটে ভিড়তেই এক বৃদ্ধ নেমে এলেন। হাতে একটা কাঠের বাক্স, ওপরে খোদাই করা নাম — "
                   "\"অমলকান্তি\"। মিতালির বুকের ভেতরটা হঠাৎ কেঁপে উঠল, কারণ নামটা সে চেনে।"),
    QStringLiteral("\"তুমি কি মিতালি?\" বৃদ্ধ জিজ্ঞেস করলেন। \"তোমার দাদু আমাকে এটা দিয়ে বলেছিলেন, একদিন "
                   "যেন তোমার হাতে পৌঁছে দিই।\""),
    QStringLiteral("বাক্সটা খুলতেই বেরিয়ে এল হলদে হয়ে যাওয়া কয়েকটা চিঠি আর একটা ছোট্ট বাঁশি। চিঠির প্রথম লাইনেই "
                   "লেখা — \"যে গান শেষ হয়নি, সেটা তুমি শেষ কোরো।\""),
};

// Sample ids must stay below 950, because pdAuthorsNow takes edited records from 950 up to be
// added authors and would list such a sample twice after an edit.
struct SamplePdAuthor {
  int id;
  const char* name;
  const char* lifespan;
  // May be empty, as may photo; both are passed on as empty text and not left out.
  const char* bio;
  bool verified;
  const char* photo;
};

// The first four stand behind the catalogue's classic stories (their `pd_author_id`) and portraits.
const SamplePdAuthor kSamplePdAuthors[] = {
    {901, "রবীন্দ্রনাথ ঠাকুর", "১৮৬১–১৯৪১",
     "কবি, গল্পকার, নাট্যকার ও গীতিকার। ছোটগল্পে গ্রামবাংলার মানুষের সুখ-দুঃখ তাঁর মতো করে খুব কম জনই লিখেছেন।", true,
     "/static/portraits/a901.png"},
    {902, "শরৎচন্দ্র চট্টোপাধ্যায়", "১৮৭৬–১৯৩৮",
     "মধ্যবিত্ত বাঙালি পরিবারের টানাপোড়েন আর নারীর মনের কথা সহজ ভাষায় লিখে গেছেন।", true,
     "/static/portraits/a902.png"},
    {903, "বঙ্কিমচন্দ্র চট্টোপাধ্যায়", "১৮৩৮–১৮৯৪",
     "বাংলা উপন্যাসের পথিকৃৎ। ইতিহাস আর রোমাঞ্চ মিশিয়ে লেখা তাঁর উপন্যাসগুলো আজও পাঠকের প্রিয়।", true,
     "/static/portraits/a903.png"},
    {904, "কাজী নজরুল ইসলাম", "১৮৯৯–১৯৭৬", "বিদ্রোহ আর প্রেমের কবি; গান, গল্প ও উপন্যাসে সমান উজ্জ্বল।", true,
     "/static/portraits/a904.png"},
    {905, "বেগম রোকেয়া সাখাওয়াত হোসেন", "১৮৮০–১৯৩২",
     "লেখিকা ও সমাজসংস্কারক; নারীশিক্ষার পক্ষে তাঁর প্রবন্ধ আর কল্পকাহিনি সময়ের চেয়ে অনেক এগিয়ে ছিল।", true, ""},
    {906, "মাইকেল মধুসূদন দত্ত", "১৮২৪–১৮৭৩", "", false, ""},
    {907, "ঈশ্বরচন্দ্র বিদ্যাসাগর", "১৮২০–১৮৯১", "শিক্ষাবিদ ও গদ্যকার; বাংলা গদ্যকে সহজ, সুশৃঙ্খল রূপ দিয়েছিলেন।", false,
     ""},
    {908, "মীর মশাররফ হোসেন", "১৮৪৭–১৯১১", "ইতিহাসের কাহিনি আর গ্রামীণ জীবনের ছবি এঁকেছেন দরদি গদ্যে।", false,
     ""},
    {909, "প্রভাতকুমার মুখোপাধ্যায়", "১৮৭৩–১৯৩২", "হালকা হাসির ছোটগল্পে মধ্যবিত্ত জীবনের টুকরো ছবি।", false, ""},
    {910, "ত্রৈলোক্যনাথ মুখোপাধ্যায়", "১৮৪৭–১৯১৯", "উদ্ভট রসের গল্পের কারিগর; ভূত আর মানুষ একসাথে হাসায়।", true, ""},
    {911, "দীনবন্ধু মিত্র", "১৮৩০–১৮৭৩", "নাট্যকার; সমাজের অন্যায় নিয়ে লেখা তাঁর নাটক আলোড়ন তুলেছিল।", false, ""},
    {912, "স্বর্ণকুমারী দেবী", "১৮৫৫–১৯৩২", "প্রথম দিকের বাঙালি ঔপন্যাসিকদের একজন; সম্পাদক ও গীতিকার।", false, ""},
    {913, "উপেন্দ্রকিশোর রায়চৌধুরী", "১৮৬৩–১৯১৫", "ছোটদের গল্প আর ছবির জাদুকর; লোককথা নতুন করে শুনিয়েছেন।", true,
     ""},
    {914, "সুকুমার রায়", "১৮৮৭–১৯২৩", "ছড়া আর ননসেন্স গল্পে বাংলা শিশুসাহিত্যের অনন্য নাম।", true, ""},
    {915, "কালীপ্রসন্ন সিংহ", "১৮৪০–১৮৭০", "", false, ""},
    {916, "প্যারীচাঁদ মিত্র", "১৮১৪–১৮৮৩", "চলিত ভাষায় উপন্যাস লেখার প্রথম সাহসী পথিক।", false, ""},
    {917, "রমেশচন্দ্র দত্ত", "১৮৪৮–১৯০৯", "ঐতিহাসিক উপন্যাস আর অর্থনীতির লেখক।", false, ""},
    {918, "দ্বিজেন্দ্রলাল রায়", "১৮৬৩–১৯১৩", "নাটক আর হাসির গানের জন্য আজও মনে রাখা হয়।", false, ""},
    {919, "বিহারীলাল চক্রবর্তী", "১৮৩৫–১৮৯৪", "গীতিকবিতার ভোরের পাখি।", false, ""},
    {920, "কামিনী রায়", "১৮৬৪–১৯৩৩", "কবি ও নারী-অধিকারের কর্মী; সহজ, আন্তরিক কবিতা।", true, ""},
    {921, "মানকুমারী বসু", "১৮৬৩–১৯৪৩", "", false, ""},
    {922, "দক্ষিণারঞ্জন মিত্র মজুমদার", "১৮৭৭–১৯৫৭", "ঠাকুরমার ঝুলির রূপকথা সংগ্রহ করে নতুন প্রজন্মের হাতে তুলে দিয়েছেন।",
     true, ""},
};

// Stories filed under a few authors besides the catalogue's own, one per review status.
struct SamplePdFiled {
  // Has to match an id in the author table, or the story is never reached from the list.
  int authorId;
  int id;
  const char* title;
  const char* status;
  const char* type;
  const char* genre;
};
const SamplePdFiled kSamplePdFiled[] = {
    {901, 9101, "পোস্টমাস্টারের চিঠি", "pending", "ছোট গল্প", "সামাজিক"},
    {901, 9102, "মেঘ ও রৌদ্র", "needs_revision", "ছোট গল্প", "প্রেম"},
    {901, 9103, "জীবিত ও মৃত", "rejected", "ছোট গল্প", "রহস্য"},
    {902, 9104, "মহেশ", "pending", "ছোট গল্প", "সামাজিক"},
    {905, 9105, "সুলতানার স্বপ্ন", "approved", "উপন্যাসিকা", "বিজ্ঞান কল্পকাহিনি"},
    {910, 9106, "কঙ্কাবতী", "draft", "উপন্যাস", "রূপকথা"},
};

// What staff changed in this run: new and edited authors, and the ones deleted.
struct PdAuthorState {
  // Holds changed sample authors under their own ids as well as new ones, so one lookup by id
  // serves both.
  std::map<qint64, Json> edited;  // id → the whole record as stored
  std::set<qint64> deleted;
  // The last id given out, not the next free one: pdSave raises it before use, so the first new
  // author is 951.
  qint64 nextId = 950;
};
PdAuthorState& pdState() {
  static PdAuthorState s;
  return s;
}

// Gives the same six keys that pdSave writes, so callers need not know whether a record was ever
// edited.
Json pdAuthorJson(const SamplePdAuthor& a) {
  Json o = Json::object();
  o["id"] = a.id;
  o["name"] = a.name;
  o["bio"] = a.bio;
  o["lifespan"] = a.lifespan;
  o["is_verified"] = a.verified;
  o["profile_picture_url"] = a.photo;
  return o;
}

// Every author of the run, newest first after the sample ones, without counts.
QList<Json> pdAuthorsNow() {
  QList<Json> out;
  for (const SamplePdAuthor& a : kSamplePdAuthors) {
    // Checked before the edits, so a deleted author stays hidden even though an edited copy may
    // remain in the map.
    if (pdState().deleted.count(a.id)) continue;
    auto it = pdState().edited.find(a.id);
    out << (it != pdState().edited.end() ? it->second : pdAuthorJson(a));
  }
  QList<Json> added;
  // The map runs from low to high ids and each record is put in front, so 951 and 952 come out as
  // 952, 951. The 950 limit skips edited sample authors, which the loop above has already placed.
  for (const auto& [id, record] : pdState().edited)
    if (id >= 950 && !pdState().deleted.count(id)) added.prepend(record);
  // Added authors stand ahead of the sample ones, and the sample ones keep their table order.
  return added + out;
}

// The stories filed under an author: the catalogue's (this run's submissions included) and the
// sample's own entries.
QList<Json> pdStoriesOf(SampleContext& ctx, qint64 authorId) {
  QList<Json> out;
  // Catalogue stories are cut down to the same seven keys as the filed entries below, so the two
  // kinds can share one list.
  for (const Json& s : sampleStories(ctx)) {
    if (asInt(json::at(s, "pd_author_id")) != authorId) continue;
    Json e = Json::object();
    for (const char* key :
         {"id", "story_title", "status", "story_type", "genre", "cover_thumb_url", "cover_url"})
      e[key] = json::at(s, key);
    out << e;
  }
  for (const SamplePdFiled& f : kSamplePdFiled) {
    if (f.authorId != authorId) continue;
    out << Json{{"id", f.id},       {"story_title", f.title}, {"status", f.status}, {"story_type", f.type},
                {"genre", f.genre}, {"cover_thumb_url", ""},  {"cover_url", ""}};
  }
  return out;
}

// Works on its own copy of the record, so the counts never get into the stored one, where they
// would go stale. story_count takes in every status: for author 901 the filed table alone adds
// three.
Json pdWithCounts(SampleContext& ctx, Json record) {
  const QList<Json> stories = pdStoriesOf(ctx, asInt(json::at(record, "id")));
  qint64 published = 0;
  for (const Json& s : stories) published += approved(s) ? 1 : 0;
  record["story_count"] = qint64(stories.size());
  record["approved_count"] = published;
  return record;
}

// Searches the merged list, so it finds edited versions and not deleted authors. The result is a
// copy; changing it alters nothing until it is put into the edited map.
std::optional<Json> pdAuthorById(qint64 id) {
  for (const Json& a : pdAuthorsNow())
    if (asInt(json::at(a, "id")) == id) return a;
  return std::nullopt;
}

SampleReply pdSave(SampleContext& ctx, const Json& body) {
  const QString name = asText(json::at(body, "name")).trimmed();
  if (name.isEmpty()) return badRequest(QStringLiteral("লেখকের নাম দিন।"));
  qint64 id = asInt(json::at(body, "id"));
  std::optional<Json> old;
  // A positive id means an edit and must belong to a present author, so saving cannot bring a
  // deleted one back. Zero or a negative id means a new author.
  if (id > 0) {
    old = pdAuthorById(id);
    if (!old) return SampleReply::fail(QStringLiteral("লেখক পাওয়া যায়নি।"), 404);
  }
  Json record = old ? *old : Json::object();
  const Json& file = json::at(body, "profile_picture");
  const Json& bytes = json::at(file, "bytes");
  // Starts from the present picture, so a save without an upload keeps it.
  QString photo = old ? asText(json::at(*old, "profile_picture_url")) : QString();
  if (file.is_object() && bytes.is_binary() && !bytes.get_binary().empty()) {
    // The limit is 3 × 1024 × 1024 bytes, and a file of exactly that size passes. A refusal here
    // comes before an id is taken or anything is stored.
    if (bytes.get_binary().size() > 3'145'728) return badRequest(QStringLiteral("ছবি ৩ MB-এর বেশি।"));
    const auto& raw = bytes.get_binary();
    // Kept in memory for this run under a name of ours, never the uploaded file's.
    photo = keepUploadedCover(QByteArray(reinterpret_cast<const char*>(raw.data()), qsizetype(raw.size())));
  }
  if (id <= 0) id = ++pdState().nextId;
  record["id"] = id;
  record["name"] = json::of(name);
  // Text fields are replaced and not merged: an empty bio or lifespan in the request clears the
  // old one.
  record["bio"] = json::of(asText(json::at(body, "bio")).trimmed());
  record["lifespan"] = json::of(asText(json::at(body, "lifespan")).trimmed());
  // Only the text "1" sets the mark. Any other text takes it away, even from an author who had it.
  record["is_verified"] = asText(json::at(body, "is_verified")) == QLatin1String("1");
  record["profile_picture_url"] = json::of(photo);
  // Stored before the counts are added for the reply. For a sample author this entry hides the
  // table's row from now on.
  pdState().edited[id] = record;
  Json f = Json::object();
  f["author"] = pdWithCounts(ctx, record);
  return SampleReply::ok(std::move(f),
                         old ? QStringLiteral("তথ্য সংরক্ষিত হয়েছে।") : QStringLiteral("নতুন লেখক যুক্ত হয়েছে।"));
}

}  // namespace

SampleReply extractDocx(SampleContext& ctx, const Json& body) {
  if (!sampleUser(ctx, body)) return needLogin();
  const Json& file = json::at(body, "docx");
  const Json& bytes = json::at(file, "bytes");
  if (!bytes.is_binary() || bytes.get_binary().empty())
    return badRequest(QStringLiteral("কোনো ফাইল পাওয়া যায়নি।"));
  const auto& raw = bytes.get_binary();
  // A .docx is a zip archive; anything else is refused.
  if (raw.size() < 4 || raw[0] != 'P' || raw[1] != 'K' || raw[2] != 3 || raw[3] != 4)
    return badRequest(QStringLiteral("ফাইলটি সঠিক Word (.docx) ফাইল নয়।"));
  // The reply text comes from the sample paragraphs, so every accepted file gives the same result.
  const QString text = kSampleDocxParagraphs.join(QStringLiteral("\n\n"));
  // Static, so the pattern is built once and reused by later requests.
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  Json f = Json::object();
  f["text"] = json::of(text);
  // Splits on runs of white space, so the blank lines between paragraphs add no empty words, but a
  // dash with spaces on both sides counts as a word.
  f["words"] = qint64(text.split(blanks, Qt::SkipEmptyParts).size());
  f["paragraphs"] = qint64(kSampleDocxParagraphs.size());
  return SampleReply::ok(std::move(f));
}

SampleReply adminPdAuthors(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  static const QStringList staff = {"pd_curator", "content_manager", "sub_admin", "admin"};
  // Covers every action below, so the helpers, pdSave among them, make no role check of their own.
  if (!staff.contains(roleOf(*user))) return notAllowed();
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("save")) return pdSave(ctx, body);
  // Both actions need an existing author and the author's stories, so they share the lookup. A
  // deleted id gives 404 for either.
  if (action == QLatin1String("get") || action == QLatin1String("delete")) {
    const qint64 id = asInt(json::at(body, "id"));
    const std::optional<Json> author = pdAuthorById(id);
    if (!author) return SampleReply::fail(QStringLiteral("লেখক পাওয়া যায়নি।"), 404);
    const QList<Json> stories = pdStoriesOf(ctx, id);
    if (action == QLatin1String("delete")) {
      // An author with any story, whatever its status, is kept, so that no story is left pointing
      // at a missing author. Author 905 is held by the filed story 9105.
      if (!stories.isEmpty()) return SampleReply::fail(QStringLiteral("এই লেখকের গল্প আছে — মোছা যাবে না।"));
      pdState().deleted.insert(id);
      return SampleReply::ok(Json::object(), QStringLiteral("লেখক মুছে ফেলা হয়েছে।"));
    }
    Json list = Json::array();
    for (const Json& s : stories) list.push_back(s);
    Json f = Json::object();
    f["author"] = pdWithCounts(ctx, *author);
    f["stories"] = std::move(list);
    return SampleReply::ok(std::move(f));
  }
  if (action != QLatin1String("list")) return badRequest(QStringLiteral("অজানা কাজ।"));
  const QString q = asText(json::at(body, "q")).trimmed();
  // An offset counts rows and not pages. A negative one is read as 0, which keeps the index below
  // in range.
  const qint64 offset = std::max<qint64>(0, asInt(json::at(body, "offset")));
  QList<Json> all;
  for (const Json& a : pdAuthorsNow())
    if (q.isEmpty() || asText(json::at(a, "name")).contains(q, Qt::CaseInsensitive)) all << a;
  constexpr qint64 kPage = 20;
  Json page = Json::array();
  // Counts are worked out only for the rows on this page, since each one walks through all the
  // stories. With the 22 sample authors and offset 20, two rows come back and has_more is false,
  // as 40 is not below 22.
  for (qint64 i = offset; i < qint64(all.size()) && i < offset + kPage; ++i)
    page.push_back(pdWithCounts(ctx, all[i]));
  Json f = Json::object();
  f["authors"] = std::move(page);
  f["has_more"] = offset + kPage < qint64(all.size());
  // Counted after the search, so it is the number of matches and not of all authors.
  f["total"] = qint64(all.size());
  return SampleReply::ok(std::move(f));
}

// Drops edits, additions and deletions at once and sets the id counter back, so the next new
// author is 951 again.
void resetPdAuthorState() { pdState() = PdAuthorState(); }

}  // namespace sample
