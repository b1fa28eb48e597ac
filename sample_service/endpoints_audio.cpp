// The audiobook endpoints: the public actions (one audiobook for this listener, the published list,
// an audio purchase), the staff uploads (chunked chapter audio, covers, audio-only books) and the
// chapter streams (GET with byte ranges; the token from "t" or a Bearer header; 402 when locked).
// Audiobooks come from data/audiobooks.json; what the run adds lives in memory.
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>
#include <map>
#include <set>

#include "audio_length.h"
#include "audio_sample.h"
#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {

// Answers audiobook requests from a JSON data file overlaid with what has changed in memory since
// the start. allBooks merges the file, created books, uploaded chapters, studio copies and
// removals, and the lookups, listings and streams read their books through it. A purchase starts
// as a pending record from "buy", staff set its status with "sale_set", and fullAccess reads the
// result back through allSales. The two stream functions find a chapter, settle who is asking,
// check the right to hear it, load the bytes and hand them to audioBytes. The changes sit in one
// AudioState, which resetAudioState replaces as a whole.
constexpr qint64 kMaxChunkBytes = 1'048'576;
// With the chunk size above, this caps one upload at 200 × 1,048,576 = 209,715,200 bytes.
constexpr qint64 kMaxChunks = 200;

// One chapter upload in progress. A total of 0 marks an entry that no chunk has claimed yet; the
// first accepted chunk fixes the book and the total. The parts are keyed by chunk index in an
// ordered map, so chunks may arrive in any order and still join correctly.
struct Upload {
  qint64 audiobookId = 0;
  qint64 total = 0;
  std::map<qint64, QByteArray> parts;
};

// The changes made since the start or the last reset, kept apart from the data file so that the
// file's records are not altered. Readers must go through allBooks and allSales to see them
// applied.
struct AudioState {
  std::map<QString, Upload> uploads;            // upload id → parts received so far
  std::map<qint64, QList<Json>> addedChapters;  // audiobook id → chapters uploaded this run
  std::map<qint64, QByteArray> uploadedAudio;   // chapter id → bytes
  std::map<qint64, qint64> coverChanges;        // audiobook id → covers received
  QList<Json> createdBooks;                     // audio-only books made this run
  QList<Json> purchases;                        // audio purchases sent this run
  std::map<qint64, QString> saleStatus;         // sale id → status set by staff this run
  // Once a book has an entry here, its fields come from the entry and not from the data file or
  // createdBooks; allBooks still adds chapters the entry doesn't know.
  std::map<qint64, Json> edited;                // audiobook id → the studio's copy
  std::set<qint64> deleted;                     // audiobooks removed this run
  // The next ids to hand out. A reset brings them back to these starting values.
  qint64 nextChapterId = 5000;
  qint64 nextAudiobookId = 90;
  qint64 nextPurchaseId = 950;
};

// The single instance, built on first use. resetAudioState assigns over it, so references to
// entries inside its maps don't outlive a reset.
AudioState& audioState() {
  static AudioState s;
  return s;
}

// Roles that may work on any audiobook. The sales ledger uses the narrower ledgerStaff, which
// leaves out content_manager.
const QStringList kAudioStaff = {"admin", "sub_admin", "content_manager"};

// Every audiobook of the data file plus those made this run, with this run's chapters.
QList<Json> allBooks(SampleContext& ctx) {
  QList<Json> out;
  for (const Json& b : asList(json::at(ctx.data(QStringLiteral("audiobooks")), "audiobooks"))) out << b;
  out << audioState().createdBooks;
  // Works on the copies in out, so neither the file data nor createdBooks grows when chapters are
  // appended. This runs before the studio copies are applied because the merge below looks for new
  // chapters in these lists.
  for (Json& b : out) {
    auto it = audioState().addedChapters.find(idOf(b));
    if (it == audioState().addedChapters.end()) continue;
    // push_back needs an array, so a missing or differently typed value is replaced first.
    if (!b["chapters"].is_array()) b["chapters"] = Json::array();
    for (const Json& c : it->second) b["chapters"].push_back(c);
  }
  QList<Json> kept;
  for (Json& b : out) {
    const qint64 id = idOf(b);
    // Checked before the edits, so a removed book stays hidden even when a studio copy of it
    // exists.
    if (audioState().deleted.count(id)) continue;
    auto e = audioState().edited.find(id);
    if (e == audioState().edited.end()) {
      kept << b;
      continue;
    }
    // The studio's copy, with the chapters uploaded after it was made.
    Json copy = e->second;
    // Ids that must not be appended again: chapters the copy holds and chapters the studio took
    // out. Without the second group a removed chapter would come back from the source list.
    // Example: the source has chapters 1, 2 and 5000, the copy holds 1 and lists 2 as removed, so
    // just 5000 is appended.
    std::set<qint64> known;
    for (const Json& c : asList(json::at(copy, "chapters"))) known.insert(idOf(c));
    for (const Json& c : asList(json::at(copy, "removed_chapters"))) known.insert(asInt(c));
    if (!copy["chapters"].is_array()) copy["chapters"] = Json::array();
    for (const Json& c : asList(json::at(b, "chapters")))
      if (!known.count(idOf(c))) copy["chapters"].push_back(c);
    // Numbers run from 1 without gaps after removals and additions: in the example above, chapters
    // 1 and 5000 get n 1 and 2. Books without a studio copy keep the numbers they carry.
    qint64 n = 0;
    for (Json& c : copy["chapters"]) c["n"] = ++n;
    kept << copy;
  }
  return kept;
}

// Returns a copy of the story, or nothing when the id is unknown. Callers must expect nothing: a
// standalone book carries story_id 0 when it is created.
std::optional<Json> storyOf(SampleContext& ctx, qint64 id) {
  for (const Json& s : asList(json::at(ctx.data(QStringLiteral("stories")), "stories")))
    if (idOf(s) == id) return s;
  return std::nullopt;
}

// A book purchase that staff have verified.
bool boughtBook(SampleContext& ctx, qint64 user, qint64 storyId) {
  // All four conditions must hold on the same record, so a purchase from another section or one
  // still awaiting its check does not count.
  for (const Json& p : asList(json::at(ctx.data(QStringLiteral("general")), "purchases")))
    if (asInt(json::at(p, "user_id")) == user && asInt(json::at(p, "story_id")) == storyId &&
        asText(json::at(p, "section")) == QLatin1String("books") &&
        asText(json::at(p, "status")) == QLatin1String("verified"))
      return true;
  return false;
}

// Builds the merged list again on each call and returns a copy. Changing the result changes no
// state; use audio::edit for that.
std::optional<Json> bookById(SampleContext& ctx, qint64 id) {
  for (const Json& b : allBooks(ctx))
    if (idOf(b) == id) return b;
  return std::nullopt;
}

// The first match wins, and allBooks puts the data file's books before the created ones. The "ids"
// action compares against this result so that both actions agree on the record.
std::optional<Json> publishedBookOfStory(SampleContext& ctx, qint64 storyId) {
  for (const Json& b : allBooks(ctx))
    if (asInt(json::at(b, "story_id")) == storyId &&
        asText(json::at(b, "status")) == QLatin1String("published"))
      return b;
  return std::nullopt;
}

// True when the audio needs its own purchase. A standalone book answers false even if its
// sale_mode says "separate", so its access follows the rule for books sold together with their
// audio.
bool separate(const Json& book) {
  return asText(json::at(book, "sale_mode")) == QLatin1String("separate") &&
         asText(json::at(book, "kind")) != QLatin1String("standalone");
}

// Compares with the exact Bengali word stored in the data; any other text makes the story count as
// free, which opens its bundled audio to everyone.
bool storyIsPaid(const Json& story) {
  return asText(json::at(story, "pricing_type")) == QStringLiteral("পেইড");
}

QString bdAgo(qint64 minutes) { return ledger::stamp(ledger::nowBd().addSecs(-minutes * 60)); }

// Every audiobook sale: the sample's and this run's, with the statuses staff set this run.
QList<Json> allSales(SampleContext& ctx) {
  QList<Json> out;
  // Taken by value because the record is rewritten: the relative age becomes a created_at stamp
  // and is then dropped. An ago_minutes of 90 is passed on as 5400 seconds.
  for (Json s : asList(json::at(ctx.data(QStringLiteral("audiobooks")), "sales"))) {
    s["created_at"] = json::of(ledger::agoStamp(QStringLiteral("audio/") + asText(json::at(s, "id")),
                                                60 * asInt(json::at(s, "ago_minutes"))));
    s.erase("ago_minutes");
    out << s;
  }
  // Reshapes each purchase into the form of the file's sales, so amount becomes price and
  // payment_method becomes method. Buyer name and story title are looked up now and left blank
  // when the user or story isn't found.
  for (const Json& p : audioState().purchases) {
    Json s = Json::object();
    s["id"] = json::at(p, "id");
    s["user_id"] = json::at(p, "user_id");
    const auto buyer = ctx.publicUser(asInt(json::at(p, "user_id")));
    s["buyer"] = buyer ? json::at(*buyer, "name") : Json("");
    s["story_id"] = json::at(p, "story_id");
    const auto story = storyOf(ctx, asInt(json::at(p, "story_id")));
    s["story_title"] = story ? json::at(*story, "story_title") : Json("");
    s["price"] = json::at(p, "amount");
    s["method"] = json::at(p, "payment_method");
    s["txid"] = json::at(p, "txid");
    s["status"] = json::at(p, "status");
    s["created_at"] = json::at(p, "created_at");
    out << s;
  }
  // Applied last so that a status set by staff overrides the stored one for the file's sales and
  // for new purchases alike.
  for (Json& s : out)
    if (auto it = audioState().saleStatus.find(idOf(s)); it != audioState().saleStatus.end())
      s["status"] = json::of(it->second);
  return out;
}

// Who may hear every chapter: audio staff, the story's writer, and buyers (of the audio when it
// is sold on its own, else of the book); everyone for a free book sold with its audio.
bool fullAccess(SampleContext& ctx, const Json& book, const std::optional<Json>& user) {
  const auto story = storyOf(ctx, asInt(json::at(book, "story_id")));
  // Comes before the staff check, so a book whose story can't be found is closed to everyone here,
  // staff included. studioStream asks mayEdit instead, which lets staff hear such a book.
  if (!story) return false;
  if (user &&
      (kAudioStaff.contains(roleOf(*user)) || asInt(json::at(*story, "writer_user_id")) == idOf(*user)))
    return true;
  // This branch returns before the price is looked at: when the audio is sold on its own, neither
  // a free story nor a purchase of the book opens it.
  if (separate(book)) {
    if (!user) return false;
    for (const Json& p : asList(json::at(ctx.data(QStringLiteral("audiobooks")), "purchases")))
      if (asInt(json::at(p, "user_id")) == idOf(*user) &&
          asInt(json::at(p, "story_id")) == asInt(json::at(*story, "id")) &&
          asText(json::at(p, "status")) == QLatin1String("verified"))
        return true;
    // A sale that staff confirmed opens the audio; a revoked one closes it again.
    for (const Json& p : allSales(ctx))
      if (asInt(json::at(p, "user_id")) == idOf(*user) &&
          asInt(json::at(p, "story_id")) == asInt(json::at(*story, "id")) &&
          asText(json::at(p, "status")) == QLatin1String("verified"))
        return true;
    return false;
  }
  // From here on the audio comes with the book. A free story opens it even to a listener who isn't
  // logged in; a paid one needs a verified purchase of the book.
  if (!storyIsPaid(*story)) return true;
  return user && boughtBook(ctx, idOf(*user), asInt(json::at(*story, "id")));
}

qint64 totalSeconds(const Json& book) {
  qint64 total = 0;
  for (const Json& c : asList(json::at(book, "chapters"))) total += asInt(json::at(c, "duration_sec"));
  return total;
}

// The chapter's stream address on this service (made absolute by the reply step).
QString streamPath(const Json& chapter) {
  // The extension comes from the stored file name, and anything that doesn't end in .m4a is
  // addressed as mp3. Chapter 5000 with file "c5000.m4a" gives "/audio/c5000.m4a". audioStream
  // rebuilds this path to check a request, so both must keep the same form.
  const QString file = asText(json::at(chapter, "file"));
  const QString ext = file.endsWith(QLatin1String(".m4a")) ? QStringLiteral("m4a") : QStringLiteral("mp3");
  return QStringLiteral("/audio/c%1.%2").arg(idOf(chapter)).arg(ext);
}

// The audiobook as this listener sees it: locked chapters carry no address; samples keep their limit.
Json listenerView(SampleContext& ctx, const Json& book, const std::optional<Json>& user) {
  const auto story = storyOf(ctx, asInt(json::at(book, "story_id")));
  // Worked out once for the whole book; the chapters below differ just by their sample flag.
  const bool full = fullAccess(ctx, book, user);
  Json o = Json::object();
  o["story_id"] = json::at(book, "story_id");
  // Title, author and cover are the story's and turn blank when there is no story.
  o["story_title"] = story ? json::at(*story, "story_title") : Json("");
  o["author_name"] = story ? json::at(*story, "author_name") : Json("");
  o["cover_url"] = story ? json::at(*story, "cover_url") : Json("");
  o["narrator"] = json::at(book, "narrator");
  o["kind"] = json::at(book, "kind");
  o["chaptered"] = json::at(book, "chaptered");
  o["sale_mode"] = json::at(book, "sale_mode");
  o["audio_price"] = asInt(json::at(book, "audio_price"));
  o["full_access"] = full;
  o["is_paid_story"] = story && storyIsPaid(*story);
  o["book_price"] = story ? asInt(json::at(*story, "book_price")) : 0;
  o["total_sec"] = totalSeconds(book);
  o["free_minutes"] = asInt(json::at(book, "free_minutes"));
  o["has_ebook"] = story && asText(json::at(*story, "audio_kind")) != QLatin1String("standalone");
  Json chapters = Json::array();
  for (const Json& c : asList(json::at(book, "chapters"))) {
    // The flag must be the JSON value true; a number or a text in its place doesn't make a sample.
    const bool sample = json::at(c, "sample") == Json(true);
    const bool locked = !full && !sample;
    Json ch = Json::object();
    ch["id"] = idOf(c);
    ch["n"] = asInt(json::at(c, "n"));
    ch["title"] = json::at(c, "title");
    ch["duration_sec"] = asInt(json::at(c, "duration_sec"));
    // Full access replaces the chapter's own limit with 0.
    ch["limit_sec"] = full ? 0 : asInt(json::at(c, "limit_sec"));
    ch["locked"] = locked;
    ch["sample"] = sample;
    // A locked chapter gets null here, and audioStream checks access again, so knowing the address
    // of a locked chapter isn't enough to hear it.
    ch["url"] = locked ? Json(nullptr) : json::of(streamPath(c));
    chapters.push_back(std::move(ch));
  }
  o["chapters"] = std::move(chapters);
  return o;
}

// Asks for 8 to 64 lowercase hex digits: "abcdef12" passes, "ABCDEF12" fails.
bool validUploadId(const QString& id) {
  static const QRegularExpression re(QStringLiteral("^[0-9a-f]{8,64}$"));
  return re.match(id).hasMatch();
}

// The bytes of a file part of a form (see formFields).
QByteArray fileBytes(const Json& file) {
  const Json& b = json::at(file, "bytes");
  // A missing part or a plain text field gives empty bytes, which the callers report as a missing
  // or wrong file.
  if (!b.is_binary()) return {};
  const auto& v = b.get_binary();
  // Copies the data, so the result doesn't depend on the JSON value staying alive.
  return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

std::optional<Json> userOf(SampleContext& ctx, const Json& body) { return ctx.userFor(body); }

// Staff pass for any book, with or without a story. A writer passes through the story's
// writer_user_id, so a book with no story found stays with staff.
bool mayEdit(SampleContext& ctx, const Json& user, const Json& book) {
  if (kAudioStaff.contains(roleOf(user))) return true;
  const auto story = storyOf(ctx, asInt(json::at(book, "story_id")));
  return story && asInt(json::at(*story, "writer_user_id")) == idOf(user);
}

// Takes one chunk per call. Until all chunks are in, the reply reports progress; the call that
// brings the last missing one joins them, adds the chapter to the book and drops the upload.
SampleReply uploadChunk(SampleContext& ctx, const Json& body, const Json& user) {
  const auto book = bookById(ctx, asInt(json::at(body, "id")));
  if (!book) return SampleReply::fail(QStringLiteral("অডিও বুকটি পাওয়া যায়নি।"), 404);
  if (!mayEdit(ctx, user, *book)) return notAllowed();
  const QString uploadId = asText(json::at(body, "upload_id"));
  const qint64 index = asInt(json::at(body, "index"));
  const qint64 total = asInt(json::at(body, "total"));
  const QByteArray bytes = fileBytes(json::at(body, "chunk"));
  // Indexes count from 0, so a total of 3 allows 0, 1 and 2. These checks and the size check come
  // before the upload map is touched, so a refused chunk creates no entry.
  if (!validUploadId(uploadId) || total < 1 || total > kMaxChunks || index < 0 || index >= total)
    return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  if (bytes.isEmpty() || bytes.size() > kMaxChunkBytes) return badRequest(QStringLiteral("অংশটি সঠিক নয়।"));
  // Creates an empty entry for a new id; its total of 0 is what the next test recognises.
  Upload& up = audioState().uploads[uploadId];
  if (up.total == 0) {
    up.audiobookId = idOf(*book);
    up.total = total;
  }
  // Later chunks must name the same book and total as the first, or pieces of different uploads
  // could be mixed under one id.
  if (up.audiobookId != idOf(*book) || up.total != total)
    return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  // A chunk sent again replaces the earlier bytes and isn't counted twice.
  up.parts[index] = bytes;
  Json f = Json::object();
  // Keys are unique and lie between 0 and total - 1, so a size equal to total means no piece is
  // missing. With a total of 3 and indexes 0, 2, 2 received, the size is 2 and the reply says 2 of
  // 3.
  if (qint64(up.parts.size()) < up.total) {
    f["received"] = qint64(up.parts.size());
    f["total"] = up.total;
    return SampleReply::ok(std::move(f));
  }
  QByteArray audio;
  // The map walks its keys in ascending order, which puts the pieces in file order whatever order
  // they came in.
  for (const auto& [k, part] : up.parts) audio += part;
  // Name and title are read from the request that completes the upload, whichever index it
  // carries; the values sent with earlier chunks aren't kept.
  const QString name = asText(json::at(body, "name"));
  QString title = asText(json::at(body, "title")).trimmed();
  if (title.isEmpty()) title = name;
  const qint64 chapterId = audioState().nextChapterId++;
  auto& added = audioState().addedChapters[idOf(*book)];
  Json ch = Json::object();
  ch["id"] = chapterId;
  // The book was fetched before this chapter was added, so its count plus one is the next number:
  // 4 chapters give n 5.
  ch["n"] = qint64(asList(json::at(*book, "chapters")).size()) + 1;
  ch["title"] = json::of(title);
  // The stored name is built from the new id and a lowercase extension, so "Intro.M4A" as chapter
  // 5000 becomes "c5000.m4a". The uploaded name decides the extension and serves as the title when
  // none was given.
  ch["file"] = json::of(QStringLiteral("c%1.%2").arg(chapterId).arg(
      name.toLower().endsWith(QLatin1String(".m4a")) ? QStringLiteral("m4a") : QStringLiteral("mp3")));
  ch["duration_sec"] = audioLengthSeconds(audio);
  ch["sample"] = false;
  ch["limit_sec"] = 0;
  added << ch;
  // The bytes stay in memory under the chapter id, where chapterAudio looks before it tries the
  // disk.
  audioState().uploadedAudio[chapterId] = audio;
  audio::log(idOf(*book), QStringLiteral("upload"), title, user);
  // Ends the life of the reference up, so nothing below may use it. It also frees the pieces and
  // lets the id start a new upload.
  audioState().uploads.erase(uploadId);
  f["chapter_id"] = chapterId;
  f["bytes"] = qint64(audio.size());
  return SampleReply::ok(std::move(f), QStringLiteral("অধ্যায় যোগ হয়েছে।"));
}

SampleReply cover(SampleContext& ctx, const Json& body, const Json& user) {
  const auto book = bookById(ctx, asInt(json::at(body, "id")));
  if (!book) return SampleReply::fail(QStringLiteral("অডিও বুকটি পাওয়া যায়নি।"), 404);
  if (!mayEdit(ctx, user, *book)) return notAllowed();
  const QByteArray bytes = fileBytes(json::at(body, "cover_image"));
  if (bytes.isEmpty()) return badRequest(QStringLiteral("একটি ছবি বেছে নিন।"));
  // The limit is 5,242,880 bytes; a picture of exactly that size passes.
  if (bytes.size() > 5 * 1024 * 1024) return badRequest(QStringLiteral("ছবিটি ৫ এমবির চেয়ে ছোট হতে হবে।"));
  ++audioState().coverChanges[idOf(*book)];
  // The picture is kept: the book's own until it is published, else its story's.
  const QString path = keepUploadedCover(bytes);
  const qint64 storyId = asInt(json::at(*book, "story_id"));
  // Listeners are shown the story's cover (see listenerView), so a book with a story changes it
  // there. One without a story keeps the cover in its studio copy, which audio::edit makes if
  // needed.
  if (storyId > 0) {
    Json changes = Json::object();
    changes["cover_url"] = json::of(path);
    changes["cover_thumb_url"] = json::of(path);
    editStory(storyId, changes);
  } else {
    audio::edit(ctx, idOf(*book))["cover_url"] = json::of(path);
  }
  audio::log(idOf(*book), QStringLiteral("cover"), QString(), user);
  return SampleReply::ok(Json::object(), QStringLiteral("প্রচ্ছদ বদলানো হয়েছে।"));
}

SampleReply createStandalone(SampleContext& ctx, const Json& body, const Json& user) {
  if (!kAudioStaff.contains(roleOf(user))) return notAllowed();
  const QString title = asText(json::at(body, "story_title")).trimmed();
  if (title.isEmpty()) return badRequest(QStringLiteral("বইয়ের নাম দিন।"));
  // Title and cover are checked before an id is taken or anything is stored, so a refused request
  // leaves no half-made book.
  const QByteArray coverBytes = fileBytes(json::at(body, "cover_image"));
  if (coverBytes.isEmpty()) return badRequest(QStringLiteral("একটি প্রচ্ছদ দিন।"));
  Json b = Json::object();
  b["id"] = audioState().nextAudiobookId++;
  b["story_id"] = 0;  // its story is made when it is published
  b["story_title"] = json::of(title);
  b["kind"] = "standalone";
  // Chaptered unless the form sends exactly "0".
  b["chaptered"] = asText(json::at(body, "chaptered")) != QLatin1String("0");
  b["sale_mode"] = "bundle";
  b["audio_price"] = 0;
  b["free_minutes"] = 0;
  b["narrator"] = json::at(body, "narrator").is_null() ? Json("") : json::at(body, "narrator");
  b["show_narrator"] = false;
  // The public "ids" and "get" actions look for "published", so a draft doesn't show up there.
  b["status"] = "draft";
  // The book's own details until it is published.
  b["story_title"] = json::of(title);
  b["summary"] = json::of(asText(json::at(body, "summary")).trimmed());
  b["story_type"] = json::at(body, "story_type");
  b["pricing_type"] = json::at(body, "pricing_type");
  b["book_price"] = asInt(json::at(body, "book_price"));
  b["exclusive"] = asText(json::at(body, "exclusive")) == QLatin1String("1");
  b["owner_id"] = asInt(json::at(body, "owner_id"));
  // The name is looked up from the chosen owner's id and stays empty when no studio author has
  // that id.
  QString owner;
  for (const Json& a : asList(json::at(ctx.data(QStringLiteral("audiobooks")), "studio_authors")))
    if (idOf(a) == asInt(json::at(body, "owner_id"))) owner = asText(json::at(a, "name"));
  b["author_name"] = json::of(owner);
  Json ids = Json::array();
  // Parts that aren't positive numbers are dropped: "3, x,,7" gives 3 and 7.
  for (const QString& part : asText(json::at(body, "category_ids")).split(u',', Qt::SkipEmptyParts))
    if (const qint64 v = part.trimmed().toLongLong(); v > 0) ids.push_back(v);
  b["category_ids"] = std::move(ids);
  Json tags = Json::array();
  for (const QString& part : asText(json::at(body, "tags")).split(u',', Qt::SkipEmptyParts))
    tags.push_back(json::of(part.trimmed()));
  b["tags"] = std::move(tags);
  // The required cover is kept and shown until the book is published with it.
  b["cover_url"] = json::of(keepUploadedCover(coverBytes));
  b["chapters"] = Json::array();
  const qint64 id = idOf(b);
  audioState().createdBooks << b;
  audio::log(id, QStringLiteral("create"), QString(), user);
  Json f = Json::object();
  f["id"] = id;
  return SampleReply::ok(std::move(f), QStringLiteral("অডিও বুক তৈরি হয়েছে।"));
}

// One closed range of a body of `size` bytes from a Range header; nullopt when unsatisfiable.
std::optional<std::pair<qint64, qint64>> byteRange(const QByteArray& header, qint64 size) {
  // Accepts a single range. A list such as "bytes=0-1,5-6" doesn't match, and audioBytes then
  // answers 416.
  static const QRegularExpression re(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
  const auto m = re.match(QString::fromLatin1(header.trimmed()));
  if (!m.hasMatch() || size <= 0) return std::nullopt;
  const QString a = m.captured(1), b = m.captured(2);
  if (a.isEmpty() && b.isEmpty()) return std::nullopt;
  qint64 first, last;
  // The form "bytes=-n" asks for the last n bytes. Of 2000 bytes, "bytes=-500" gives 1500 to 1999;
  // of 300 bytes it gives the whole body, since the start is held at 0.
  if (a.isEmpty()) {
    const qint64 n = b.toLongLong();
    if (n <= 0) return std::nullopt;
    first = std::max<qint64>(0, size - n);
    last = size - 1;
  } else {
    first = a.toLongLong();
    // Both ends are inclusive, so the last valid position is size - 1. For 2000 bytes,
    // "bytes=1000-" gives 1000 to 1999 and "bytes=0-9999" is cut to 0 to 1999.
    last = b.isEmpty() ? size - 1 : std::min(b.toLongLong(), size - 1);
  }
  // A start at or past the end can't be served: "bytes=2000-" of 2000 bytes gives nothing.
  if (first >= size || first > last) return std::nullopt;
  return std::make_pair(first, last);
}

}  // namespace

QList<Json> sampleAudioSales(SampleContext& ctx) { return allSales(ctx); }

qint64 pendingAudioSales(SampleContext& ctx) {
  qint64 n = 0;
  // Adds 1 for each match. allSales has already applied the staff's statuses, so a confirmed or
  // revoked sale no longer counts.
  for (const Json& s : allSales(ctx)) n += asText(json::at(s, "status")) == QLatin1String("pending_review");
  return n;
}

// Drops uploads, new books, purchases, edits and removals together and restarts the ids. The
// studio keeps state of its own, so both must be reset in the same call.
void resetAudioState() {
  audioState() = AudioState();
  audio::resetStudioState();
}

namespace audio {

QList<Json> books(SampleContext& ctx) { return allBooks(ctx); }
std::optional<Json> book(SampleContext& ctx, qint64 id) { return bookById(ctx, id); }
std::optional<Json> story(SampleContext& ctx, qint64 id) { return storyOf(ctx, id); }

// Gives a changeable copy of the book, made at the first edit and reused afterwards. The reference
// points into a std::map, so it survives later inserts but not a reset.
Json& edit(SampleContext& ctx, qint64 id) {
  auto it = audioState().edited.find(id);
  if (it != audioState().edited.end()) return it->second;
  // The copy must be taken before the map entry exists. If edited[id] were created first, allBooks
  // would find that empty entry and return it in place of the book. An unknown id gets an empty
  // object, which allBooks doesn't list.
  Json copy = bookById(ctx, id).value_or(Json::object());
  return audioState().edited[id] = std::move(copy);
}

// Marks the id; allBooks then leaves the book out. Its record, edits and chapters stay where they
// are.
void remove(qint64 id) { audioState().deleted.insert(id); }

// Overwrites any id in the record with one from the counter createStandalone also uses, so the two
// can't hand out the same number.
qint64 add(Json record) {
  const qint64 id = audioState().nextAudiobookId++;
  record["id"] = id;
  audioState().createdBooks << record;
  return id;
}

bool mayEdit(SampleContext& ctx, const Json& user, const Json& book) {
  // The sample:: prefix is needed: a plain mayEdit would find this function itself and call it
  // without end.
  return sample::mayEdit(ctx, user, book);
}
bool audioStaff(const Json& user) { return kAudioStaff.contains(roleOf(user)); }

// Looks for bytes uploaded in this run first, then for the chapter's file in the data folder.
// Empty bytes mean the audio can't be read, and both streams turn that into a 404.
QByteArray chapterAudio(SampleContext& ctx, const Json& chapter) {
  if (auto it = audioState().uploadedAudio.find(idOf(chapter)); it != audioState().uploadedAudio.end())
    return it->second;
  QFile f(ctx.dataDir() + QStringLiteral("/static/audio/") + asText(json::at(chapter, "file")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

}  // namespace audio

// Merges the audiobook file's stories into the stories file and marks the stories that have a
// published audiobook. If the target has no "stories" array, it is left as it is.
void addAudiobookStories(Json& storiesFile, const Json& audiobooksFile) {
  if (!storiesFile.is_object() || !storiesFile["stories"].is_array()) return;
  Json& stories = storiesFile["stories"];
  // Added before the marking loop, so the new stories are marked as well.
  for (const Json& s : asList(json::at(audiobooksFile, "stories"))) stories.push_back(s);
  for (const Json& b : asList(json::at(audiobooksFile, "audiobooks"))) {
    if (asText(json::at(b, "status")) != QLatin1String("published")) continue;
    for (Json& s : stories) {
      // Goes on after a match. If two published books share a story, the kind of the later one
      // stays.
      if (idOf(s) != asInt(json::at(b, "story_id"))) continue;
      s["audio_kind"] = json::at(b, "kind");
      s["has_audio"] = true;
    }
  }
}

// ---- public actions ----

SampleReply audiobookPublic(SampleContext& ctx, const Json& body) {
  const QString action = asText(json::at(body, "action"));
  // May be empty: "ids" and "get" also answer without a login, and "buy" checks for one itself.
  const auto user = userOf(ctx, body);
  if (action == QLatin1String("ids")) {
    Json books = Json::object();
    for (const Json& b : allBooks(ctx)) {
      if (asText(json::at(b, "status")) != QLatin1String("published")) continue;
      const auto story = storyOf(ctx, asInt(json::at(b, "story_id")));
      if (!story) continue;
      // One story, one audiobook: the same record "get" answers with.
      const auto shown = publishedBookOfStory(ctx, asInt(json::at(b, "story_id")));
      if (!shown || idOf(*shown) != idOf(b)) continue;
      Json info = Json::object();
      info["seconds"] = totalSeconds(b);
      info["chapters"] = qint64(asList(json::at(b, "chapters")).size());
      info["mode"] = json::at(b, "sale_mode");
      info["price"] = asInt(json::at(b, "audio_price"));
      info["kind"] = json::at(b, "kind");
      info["free"] = asInt(json::at(b, "free_minutes"));
      // JSON object keys are text, so story 12 is filed under "12".
      books[std::to_string(asInt(json::at(b, "story_id")))] = std::move(info);
    }
    Json f = Json::object();
    f["books"] = std::move(books);
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("get")) {
    const auto book = publishedBookOfStory(ctx, asInt(json::at(body, "story_id")));
    if (!book) return SampleReply::fail(QStringLiteral("এই বইয়ের অডিও এখনো আসেনি।"), 404);
    Json f = Json::object();
    f["audiobook"] = listenerView(ctx, *book, user);
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("buy")) {
    if (!user) return needLogin();
    const qint64 storyId = asInt(json::at(body, "story_id"));
    const auto book = publishedBookOfStory(ctx, storyId);
    if (!book) return SampleReply::fail(QStringLiteral("এই বইয়ের অডিও এখনো আসেনি।"), 404);
    if (!separate(*book)) return badRequest(QStringLiteral("এই অডিও বইয়ের সাথেই আসে — বইটি কিনুন।"));
    // Staff and the story's writer get this answer too, since fullAccess lets them in without a
    // purchase.
    if (fullAccess(ctx, *book, user)) return badRequest(QStringLiteral("অডিও বুকটি আপনার কেনা আছে।"));
    const QString method = asText(json::at(body, "payment_method"));
    if (method != QLatin1String("bkash") && method != QLatin1String("nagad"))
      return badRequest(QStringLiteral("পেমেন্টের মাধ্যম বেছে নিন।"));
    const QString txid = asText(json::at(body, "txid")).trimmed();
    if (txid.size() < 6) return badRequest(QStringLiteral("সঠিক ট্রানজ্যাকশন আইডি দিন।"));
    // Looks through the purchases sent in this run. Transaction ids are compared without regard to
    // case, so "ab12cd" and "AB12CD" are the same. A second request by the same user for the same
    // story is refused whatever the status of the first.
    for (const Json& p : audioState().purchases) {
      if (asText(json::at(p, "txid")).compare(txid, Qt::CaseInsensitive) == 0)
        return badRequest(QStringLiteral("এই ট্রানজ্যাকশন আইডি আগেই ব্যবহার হয়েছে।"));
      if (asInt(json::at(p, "user_id")) == idOf(*user) && asInt(json::at(p, "story_id")) == storyId)
        return badRequest(QStringLiteral("এই অডিও বুকের জন্য আপনার একটি অনুরোধ আগেই জমা আছে।"));
    }
    Json p = Json::object();
    p["id"] = audioState().nextPurchaseId++;
    p["user_id"] = idOf(*user);
    p["story_id"] = storyId;
    p["payment_method"] = json::of(method);
    p["txid"] = json::of(txid);
    // The price is copied at the time of the request, so a later price change doesn't alter this
    // sale.
    p["amount"] = asInt(json::at(*book, "audio_price"));
    // The audio stays closed in this state; it opens once saleSet records "verified".
    p["status"] = "pending_review";
    p["created_at"] = json::of(bdAgo(0));
    audioState().purchases << p;
    Json f = Json::object();
    f["purchase_id"] = p["id"];
    f["status"] = "pending_review";
    return SampleReply::ok(std::move(f), QStringLiteral("অনুরোধ জমা হয়েছে। যাচাইয়ের পর অডিও বুকটি খুলে যাবে।"));
  }
  return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
}

// ---- staff actions ----

namespace {

// Money matters are left to these two roles; a content_manager can upload audio but can't see or
// change sales.
bool ledgerStaff(const Json& user) {
  const QString role = roleOf(user);
  return role == QLatin1String("admin") || role == QLatin1String("sub_admin");
}

// The audiobook ledger: the sales of a status ("" for all), newest first, and the confirmed totals.
SampleReply salesList(SampleContext& ctx, const Json& body, const Json& user) {
  if (!ledgerStaff(user)) return notAllowed();
  const QString want = asText(json::at(body, "status"));
  QList<Json> all = allSales(ctx);
  // Compares the stamps as text in descending order; sales with the same stamp keep the order
  // allSales gave them.
  std::stable_sort(all.begin(), all.end(), [](const Json& a, const Json& b) {
    return asText(json::at(a, "created_at")) > asText(json::at(b, "created_at"));
  });
  Json sales = Json::array();
  qint64 count = 0, taka = 0;
  for (const Json& s : all) {
    // Totals are taken before the filter, so they cover all verified sales even when the caller
    // asks for another status.
    if (asText(json::at(s, "status")) == QLatin1String("verified")) {
      ++count;
      // Each price is cut to a whole number before it is added: 49.9 counts as 49.
      taka += qint64(asDouble(json::at(s, "price")));
    }
    if (!want.isEmpty() && asText(json::at(s, "status")) != want) continue;
    Json row = s;
    // The ids are dropped from the reply; the buyer's name and the story's title stay in the row.
    row.erase("user_id");
    row.erase("story_id");
    sales.push_back(std::move(row));
  }
  Json f = Json::object();
  f["sales"] = std::move(sales);
  f["total_count"] = count;
  f["total_taka"] = taka;
  return SampleReply::ok(std::move(f));
}

SampleReply saleSet(SampleContext& ctx, const Json& body, const Json& user) {
  if (!ledgerStaff(user)) return notAllowed();
  const qint64 id = asInt(json::at(body, "purchase_id"));
  const QString status = asText(json::at(body, "status"));
  // A sale can be switched between these two statuses but not put back to pending_review.
  if (status != QLatin1String("verified") && status != QLatin1String("revoked"))
    return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  bool found = false;
  // Searches the merged list, so a sale from the data file can be set as well as a new one.
  for (const Json& s : allSales(ctx)) found = found || idOf(s) == id;
  if (!found) return SampleReply::fail(QStringLiteral("বিক্রিটি পাওয়া যায়নি।"), 404);
  // allSales lays this status over the stored one, which is how a sale from the data file changes
  // without its record being touched. The loop below also brings a matching purchase of this run
  // up to date.
  audioState().saleStatus[id] = status;
  for (Json& p : audioState().purchases)
    if (idOf(p) == id) p["status"] = json::of(status);
  return SampleReply::ok(Json::object(), status == QLatin1String("verified")
                                             ? QStringLiteral("বিক্রিটি নিশ্চিত হয়েছে।")
                                             : QStringLiteral("বিক্রিটি বাতিল হয়েছে।"));
}

}  // namespace

// Asks for a login once, then leaves the check of rights to each handler, because a writer may
// upload to their own book while other actions need a staff role.
SampleReply audiobookAdmin(SampleContext& ctx, const Json& body) {
  const auto user = userOf(ctx, body);
  if (!user) return needLogin();
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("upload_chunk")) return uploadChunk(ctx, body, *user);
  if (action == QLatin1String("cover")) return cover(ctx, body, *user);
  if (action == QLatin1String("create_standalone")) return createStandalone(ctx, body, *user);
  if (action == QLatin1String("sales")) return salesList(ctx, body, *user);
  if (action == QLatin1String("sale_set")) return saleSet(ctx, body, *user);
  // Tried after the names above. An empty result means the studio doesn't know the action either,
  // and the 404 below answers.
  if (auto r = audio::studioAction(ctx, action, body, *user)) return *r;
  return SampleReply::fail(QStringLiteral("এই অনুরোধটি এখানে চালু নেই।"), 404);
}

// ---- streams ----

namespace {
// Declared early because both stream functions call it and its body comes after them.
RawReply audioBytes(const QByteArray& audio, const QByteArray& type, const QByteArray& range);
}  // namespace

RawReply audioStream(SampleContext& ctx, const QString& path, const QString& query,
                     const QByteArray& authorization, const QByteArray& range) {
  // Wraps an error in the same JSON body the other endpoints send, since a stream reply is raw
  // bytes and headers.
  const auto fail = [](int status, const QString& message) {
    RawReply r;
    r.status = status;
    r.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    r.body = json::dump(SampleReply::fail(message, status).body);
    return r;
  };
  // At most nine digits, so the number fits the id type with ease.
  static const QRegularExpression re(QStringLiteral("^/audio/c([0-9]{1,9})\\.(mp3|m4a)$"));
  const auto m = re.match(path);
  if (!m.hasMatch()) return fail(404, QStringLiteral("অডিওটি পাওয়া যায়নি।"));
  const qint64 chapterId = m.captured(1).toLongLong();

  std::optional<Json> book, chapter;
  for (const Json& b : allBooks(ctx))
    for (const Json& c : asList(json::at(b, "chapters")))
      if (idOf(c) == chapterId) book = b, chapter = c;
  // Comparing the whole path turns away other spellings of a real chapter: "/audio/c05000.mp3"
  // parses to 5000 but doesn't equal "/audio/c5000.mp3", and the wrong extension fails the same
  // way.
  if (!chapter || streamPath(*chapter) != path) return fail(404, QStringLiteral("অডিওটি পাওয়া যায়নি।"));

  QString token = QUrlQuery(query).queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded);
  // A Bearer header wins over the "t" parameter; 7 is the length of "Bearer " with its space.
  if (authorization.startsWith("Bearer ")) token = QString::fromLatin1(authorization.mid(7).trimmed());
  Json tokenBody = Json::object();
  tokenBody["token"] = json::of(token);
  // No token means an anonymous listener, who can still hear samples and free bundled books.
  const auto user = token.isEmpty() ? std::nullopt : ctx.userFor(tokenBody);
  const bool sample = json::at(*chapter, "sample") == Json(true);
  if (!sample && !fullAccess(ctx, *book, user)) return fail(402, QStringLiteral("এই অধ্যায় শুনতে আগে কিনুন।"));

  // Loaded after the access check, so a refused request doesn't read the file.
  const QByteArray audio = audio::chapterAudio(ctx, *chapter);
  if (audio.isEmpty()) return fail(404, QStringLiteral("অডিওটি পাওয়া যায়নি।"));
  return audioBytes(audio, path.endsWith(QLatin1String(".m4a")) ? "audio/mp4" : "audio/mpeg", range);
}

RawReply studioStream(SampleContext& ctx, const QString& query, const QByteArray& authorization,
                      const QByteArray& range) {
  const auto fail = [](int status, const QString& message) {
    RawReply r;
    r.status = status;
    r.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    r.body = json::dump(SampleReply::fail(message, status).body);
    return r;
  };
  const QUrlQuery q(query);
  // A missing or malformed "ch" becomes 0, and the search below asks for an id above 0, so it ends
  // in the 404.
  const qint64 chapterId = q.queryItemValue(QStringLiteral("ch")).toLongLong();
  std::optional<Json> book, chapter;
  for (const Json& b : allBooks(ctx))
    for (const Json& c : asList(json::at(b, "chapters")))
      if (chapterId > 0 && idOf(c) == chapterId) book = b, chapter = c;
  if (!chapter) return fail(404, QStringLiteral("অডিওটি পাওয়া যায়নি।"));
  QString token = q.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded);
  if (authorization.startsWith("Bearer ")) token = QString::fromLatin1(authorization.mid(7).trimmed());
  Json tokenBody = Json::object();
  tokenBody["token"] = json::of(token);
  const auto user = token.isEmpty() ? std::nullopt : ctx.userFor(tokenBody);
  // A login is required here even for samples and free books, unlike in audioStream.
  if (!user) return fail(401, QStringLiteral("লগইন করুন।"));
  // Staff who edit the book and the reviewers who listen to it hear every chapter.
  if (!mayEdit(ctx, *user, *book) && roleOf(*user) != QLatin1String("reviewer"))
    return fail(403, QStringLiteral("এই কাজের অনুমতি আপনার নেই।"));
  const QByteArray audio = audio::chapterAudio(ctx, *chapter);
  if (audio.isEmpty()) return fail(404, QStringLiteral("অডিওটি পাওয়া যায়নি।"));
  // The address names no extension here, so the content type comes from the stored file name.
  const bool m4a = asText(json::at(*chapter, "file")).endsWith(QLatin1String(".m4a"));
  return audioBytes(audio, m4a ? "audio/mp4" : "audio/mpeg", range);
}

namespace {
// Sends the whole audio with 200 when no range is asked for, the requested slice with 206, or 416
// without a body when the range can't be served.
RawReply audioBytes(const QByteArray& audio, const QByteArray& type, const QByteArray& range) {
  RawReply r;
  r.status = 200;
  r.headers = {{"Content-Type", type}, {"Accept-Ranges", "bytes"}};
  if (!range.isEmpty()) {
    const auto span = byteRange(range, audio.size());
    if (!span) {
      r.status = 416;
      r.headers << qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(audio.size()));
      return r;
    }
    r.status = 206;
    r.headers << qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(span->first) + '-' +
                                                            QByteArray::number(span->second) + '/' +
                                                            QByteArray::number(audio.size()));
    // Both ends are inclusive, hence the + 1. For "bytes=-500" of 2000 bytes the span is 1500 to
    // 1999, the header reads "bytes 1500-1999/2000" and 500 bytes are sent.
    r.body = audio.mid(span->first, span->second - span->first + 1);
    return r;
  }
  r.body = audio;
  return r;
}
}  // namespace

}  // namespace sample
