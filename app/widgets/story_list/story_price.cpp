/*
 * Answers price, ownership, lock and page-count questions about a story from its JSON, and keeps
 * measured page counts in one process-wide list that is written to the preferences as text. The
 * lock answer builds on the ownership and price answers, while storyPages asks the remembered list
 * before the story itself. get and ids see just what is in memory, so ensure has to run before
 * them; storyPages and set call it themselves.
 */
#include "story_price.h"

#include <vector>

#include "core/bn_text.h"
#include "core/prefs.h"
#include "services/session.h"

bool storyIsPaid(const Json& story) {
  const Json& t = json::at(story, "pricing_type");
  return !t.is_null() && textForm(t) == QStringLiteral("পেইড");
}

QString storyPriceLabel(const Json& story) {
  if (!storyIsPaid(story)) return QStringLiteral("ফ্রি");
  const qint64 price = wholeNumberOf(json::at(story, "book_price"));
  // A paid story with price 0 shows the word rather than "৳" and a zero; storyLocked leaves such a
  // story open unless "has_access" says otherwise.
  if (price < 1) return QStringLiteral("পেইড");
  return QStringLiteral("৳") + luxBn(QString::number(price));
}

qint64 storyPages(const Json& story) {
  PageCountMemory::ensure();
  const Json& sid = json::at(story, "story_id");
  // "id" is read just when "story_id" is null. An id below 1 skips the memory and goes straight to
  // "total_pages".
  const qint64 id = wholeNumberOf(sid.is_null() ? json::at(story, "id") : sid);
  if (id >= 1) {
    const auto known = PageCountMemory::get(id);
    if (known && *known > 0) return *known;
  }
  return wholeNumberOf(json::at(story, "total_pages"));
}

qint64 storyPrice(const Json& story) { return wholeNumberOf(json::at(story, "book_price")); }

bool storyIsOwn(const Json& story) {
  if (!story.is_object() || !sessionUser) return false;
  const Json& uid = json::at(sessionUser->data, "id");
  const Json& writer = json::at(story, "writer_user_id");
  // Without this test two missing ids would compare as equal texts and make the story the user's
  // own.
  if (uid.is_null() || writer.is_null()) return false;
  return textForm(writer) == textForm(uid);
}

bool storyLocked(const Json& story) {
  if (!story.is_object()) return false;
  if (storyIsOwn(story)) return false;
  // The key's presence decides, even with a null value, so purchase and price are not looked at
  // after it.
  if (story.contains("has_access")) return !isTruthy(json::at(story, "has_access"));
  if (isTruthy(json::at(story, "has_purchased"))) return false;
  return storyIsPaid(story) && storyPrice(story) > 0;
}

namespace {
struct Memory {
  // Pairs of story id and page count. An id appears once: ensure skips known ids and set removes
  // the old pair before appending.
  std::vector<std::pair<qint64, qint64>> entries;  // oldest first
  bool loaded = false;

  qsizetype indexOf(qint64 id) const {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].first == id) return qsizetype(i);
    return -1;
  }
};
Memory& mem() {
  static Memory m;
  return m;
}

// Stored form: one JSON object, a member per entry in order, name = id, value = count.
void store() {
  Json obj = Json::object();
  for (const auto& [id, pages] : mem().entries) obj[std::to_string(id)] = pages;
  Prefs::main().setString(PageCountMemory::kPrefKey, QString::fromUtf8(json::dump(obj)));
}
}  // namespace

std::optional<qint64> PageCountMemory::get(qint64 storyId) {
  const qsizetype i = mem().indexOf(storyId);
  if (i < 0) return std::nullopt;
  return mem().entries[size_t(i)].second;
}

void PageCountMemory::ensure() {
  Memory& m = mem();
  if (m.loaded) return;
  m.loaded = true;  // tried once per run, even when it fails
  // The store is read in memory, so loading here is as quick as handing it off.
  const auto text = Prefs::main().getString(kPrefKey);
  if (!text) return;
  const auto parsed = json::parse(text->toUtf8());
  if (!parsed || !parsed->is_object()) return;
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    const qint64 id = wholeNumberOf(Json(it.key()));
    const qint64 pages = wholeNumberOf(it.value());
    // A bad entry is dropped alone and the rest still load; an id already in the list keeps its
    // count.
    if (id > 0 && pages > 0 && m.indexOf(id) < 0) m.entries.emplace_back(id, pages);
  }
}

void PageCountMemory::set(qint64 storyId, qint64 pages) {
  if (storyId <= 0 || pages <= 0) return;
  Memory& m = mem();
  {
    const qsizetype i = m.indexOf(storyId);
    // The same count again returns before any write, and the entry keeps its place instead of
    // becoming the newest.
    if (i >= 0 && m.entries[size_t(i)].second == pages) return;
  }
  // Stored entries are merged first, so the new count is the newest and the cap holds.
  ensure();
  // Looked up again because ensure may have just added this id from the store.
  const qsizetype i = m.indexOf(storyId);
  if (i >= 0) m.entries.erase(m.entries.begin() + i);
  // Appending after the erase moves a known id to the newest end. With 600 entries a new id makes
  // 601 and the first is dropped; a known id leaves 600.
  m.entries.emplace_back(storyId, pages);
  while (m.entries.size() > size_t(kMax)) m.entries.erase(m.entries.begin());
  store();
}

QList<qint64> PageCountMemory::ids() {
  QList<qint64> out;
  for (const auto& e : mem().entries) out << e.first;
  return out;
}

void PageCountMemory::resetForTests() {
  // The stored text stays, so the next ensure reads it back.
  mem().entries.clear();
  mem().loaded = false;
}
