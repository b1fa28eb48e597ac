/*
 * Turns the service's JSON into audiobook records and the records into the texts kept in the
 * preferences store, and back. A book fetched from the service and one read from the cache pass
 * through the same `fromMap`, so `toCache` has to write the keys that function reads. The
 * `abstore` functions build the preference keys, decode the stored texts and read them from the
 * store. Bad fields fall back to defaults, while an entry of the wrong shape is dropped or gives
 * nothing. Only `recents` also writes to the store, when it moves an older list to its new key.
 */
#include "audiobook_records.h"

#include <algorithm>

#include "core/json_fields.h"
#include "core/prefs.h"
#include "services/session.h"

// ---- AbChapter ----

AbChapter AbChapter::fromMap(const Json& m) {
  AbChapter c;
  c.id = wholeNumberAt(m, "id");
  c.n = wholeNumberAt(m, "n");
  c.durationSec = wholeNumberAt(m, "duration_sec");
  c.limitSec = wholeNumberAt(m, "limit_sec");
  c.title = abText(json::at(m, "title"));
  c.locked = isTrue(json::at(m, "locked"));
  c.sample = isTrue(json::at(m, "sample"));
  const Json& url = json::at(m, "url");
  // A null or absent address stays unset instead of becoming an empty text, because `openChapters`
  // tests for its presence.
  if (!url.is_null()) c.url = textForm(url);
  return c;
}

// ---- AbBook ----

AbBook AbBook::fromMap(const Json& m) {
  AbBook b;
  b.storyId = wholeNumberAt(m, "story_id");
  b.storyTitle = abText(json::at(m, "story_title"));
  b.authorName = abText(json::at(m, "author_name"));
  b.coverUrl = abText(json::at(m, "cover_url"));
  b.narrator = abText(json::at(m, "narrator"));
  b.kind = abText(json::at(m, "kind"), QStringLiteral("book"));
  const Json& chaptered = json::at(m, "chaptered");
  // The one flag read with `notFalse` instead of `isTrue`, in line with its default of true in the
  // record.
  b.chaptered = notFalse(chaptered);
  b.saleMode = abText(json::at(m, "sale_mode"), QStringLiteral("bundle"));
  b.audioPrice = wholeNumberAt(m, "audio_price");
  b.fullAccess = isTrue(json::at(m, "full_access"));
  b.isPaidStory = isTrue(json::at(m, "is_paid_story"));
  b.bookPrice = wholeNumberAt(m, "book_price");
  b.totalSec = wholeNumberAt(m, "total_sec");
  b.freeMinutes = wholeNumberAt(m, "free_minutes");
  b.hasEbook = isTrue(json::at(m, "has_ebook"));
  // Entries that are not objects are skipped, so a chapter index, as in a stored position, counts
  // the kept chapters and not the raw JSON entries.
  for (const Json& c : asList(json::at(m, "chapters")))
    if (c.is_object()) b.chapters << AbChapter::fromMap(c);
  return b;
}

// A field added to the record needs its key both here and in `fromMap`; otherwise it returns from
// the cache with its default value.
Json AbBook::toCache() const {
  Json o = Json::object();
  o["story_id"] = storyId;
  o["story_title"] = json::of(storyTitle);
  o["author_name"] = json::of(authorName);
  o["cover_url"] = json::of(coverUrl);
  o["narrator"] = json::of(narrator);
  o["kind"] = json::of(kind);
  o["chaptered"] = chaptered;
  o["sale_mode"] = json::of(saleMode);
  o["audio_price"] = audioPrice;
  o["full_access"] = fullAccess;
  o["is_paid_story"] = isPaidStory;
  o["book_price"] = bookPrice;
  o["total_sec"] = totalSec;
  o["free_minutes"] = freeMinutes;
  o["has_ebook"] = hasEbook;
  Json list = Json::array();
  for (const AbChapter& c : chapters) {
    Json ch = Json::object();
    ch["id"] = c.id;
    ch["n"] = c.n;
    ch["title"] = json::of(c.title);
    ch["duration_sec"] = c.durationSec;
    ch["locked"] = c.locked;
    ch["sample"] = c.sample;
    ch["limit_sec"] = c.limitSec;
    // Written as null when unset, which `fromMap` reads back as unset, so the round trip does not
    // turn a missing address into an empty one.
    ch["url"] = c.url ? json::of(*c.url) : Json(nullptr);
    list.push_back(std::move(ch));
  }
  o["chapters"] = std::move(list);
  return o;
}

// Positions in this list are not chapter indexes: with chapter 0 locked and 1 and 2 open, the
// first item here is chapter 1.
QList<AbChapter> AbBook::openChapters() const {
  QList<AbChapter> out;
  for (const AbChapter& c : chapters)
    if (!c.locked && c.url) out << c;
  return out;
}

// ---- AbRecent ----

std::optional<AbRecent> AbRecent::fromMap(const Json& m) {
  AbRecent r;
  r.s = wholeNumberAt(m, "s");
  // An entry without a usable story id could not be tied to a book, so it is refused before the
  // other fields are read.
  if (r.s < 1) return std::nullopt;
  r.i = wholeNumberAt(m, "i");
  r.m = wholeNumberAt(m, "m");
  r.T = wholeNumberAt(m, "T");
  r.d = wholeNumberAt(m, "d");
  r.at = wholeNumberAt(m, "at");
  r.t = abText(json::at(m, "t"));
  r.a = abText(json::at(m, "a"));
  r.c = abText(json::at(m, "c"));
  return r;
}

Json AbRecent::toMap() const {
  Json o = Json::object();
  o["s"] = s;
  o["t"] = json::of(t);
  o["a"] = json::of(a);
  o["c"] = json::of(c);
  o["i"] = i;
  o["m"] = m;
  o["T"] = T;
  o["d"] = d;
  o["at"] = at;
  return o;
}

// `std::clamp` needs its lower bound not above the upper one, hence the separate answer for a
// negative total. With `T` = 3600, a `d` of 3700 gives 0 and a `d` of -5 gives 3600.
qint64 AbRecent::leftSec() const { return T < 0 ? 0 : std::clamp<qint64>(T - d, 0, T); }

double AbRecent::progress() const {
  // Keeps the division below away from a zero total; a book of unknown length shows no progress.
  if (T < 1) return 0.0;
  return std::clamp(double(d) / double(T), 0.0, 1.0);
}

// ---- AudioInfo ----

AudioInfo AudioInfo::fromMap(const Json& m) {
  AudioInfo a;
  a.seconds = wholeNumberAt(m, "seconds");
  a.chapters = wholeNumberAt(m, "chapters");
  a.mode = abText(json::at(m, "mode"), QStringLiteral("bundle"));
  a.price = wholeNumberAt(m, "price");
  a.kind = abText(json::at(m, "kind"), QStringLiteral("book"));
  a.free = wholeNumberAt(m, "free");
  return a;
}

std::optional<std::pair<qint64, AudioInfo>> AudioInfo::fromEntry(const std::string& key, const Json& value) {
  // Object keys are text, so the key is wrapped as a JSON string and read by the same whole-number
  // rule as the fields.
  const qint64 id = wholeNumberOf(Json(key));
  if (id <= 0 || !value.is_object()) return std::nullopt;
  return std::make_pair(id, fromMap(value));
}

// ---- stored forms ----

namespace abstore {

QString bookKey(qint64 storyId) { return QStringLiteral("ab_book_") + QString::number(storyId); }

QString positionKey(qint64 storyId) { return QStringLiteral("ab_pos_") + QString::number(storyId); }

std::optional<AbBook> parseBook(const QString& text) {
  const auto v = json::parse(text.toUtf8());
  if (!v || !v->is_object()) return std::nullopt;
  return AbBook::fromMap(*v);
}

AbPosition parsePosition(const QString& text) {
  const QStringList pieces = text.split(u':');
  const auto piece = [&pieces](qsizetype k) {
    // A missing piece reads as 0 and pieces past the second are ignored: "2:45000" is chapter 2 at
    // 45,000 ms, and "2" alone is the start of chapter 2.
    return k < pieces.size() ? wholeNumberOf(json::of(pieces[k])) : qint64(0);
  };
  return AbPosition{piece(0), piece(1)};
}

QString positionText(const AbPosition& p) {
  return QString::number(p.chapter) + u':' + QString::number(p.ms);
}

std::optional<QList<AbRecent>> parseRecents(const QString& text) {
  const auto v = json::parse(text.toUtf8());
  if (!v || !v->is_array()) return std::nullopt;
  QList<AbRecent> out;
  for (const Json& e : *v)
    if (e.is_object())
      if (auto r = AbRecent::fromMap(e)) out << *r;
  return out;
}

QString recentsText(const QList<AbRecent>& list) {
  Json a = Json::array();
  for (const AbRecent& r : list) a.push_back(r.toMap());
  return QString::fromUtf8(json::dump(a));
}

std::optional<AbBook> cachedBook(qint64 storyId) {
  const auto text = Prefs::main().getString(bookKey(storyId));
  return text ? parseBook(*text) : std::nullopt;
}

std::optional<AbPosition> position(qint64 storyId) {
  const auto text = Prefs::main().getString(positionKey(storyId));
  // Only a missing entry gives nothing; any stored text gives a position, with 0 for parts that do
  // not read as whole numbers.
  if (!text) return std::nullopt;
  return parsePosition(*text);
}

// The user part keeps the lists of several people on one device apart.
QString recentKey() { return kRecentKey + u'_' + sessionUserKey(); }

std::optional<QList<AbRecent>> recents() {
  auto text = Prefs::main().getString(recentKey());
  // The old list is looked up only when this member has no list yet, so it cannot replace a newer
  // one.
  if (!text && isSignedIn()) {
    // The one list of earlier versions goes to the first member who signs in, never to a guest.
    text = Prefs::main().getString(kRecentKey);
    if (text) {
      // The list is stored under the new key before the old one is removed. With the old key gone,
      // the next member to sign in does not receive the same list.
      Prefs::main().setString(recentKey(), *text);
      Prefs::main().remove(kRecentKey);
    }
  }
  return text ? parseRecents(*text) : std::nullopt;
}

}  // namespace abstore
