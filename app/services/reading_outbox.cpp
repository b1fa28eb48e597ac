/*
 * Queues reading progress as a JSON list in the preferences and sends it one entry at a time.
 * add() merges into an open entry or appends a new one; drain() marks an entry sent, awaits the
 * report and removes the entry once the service has settled it. Both work on fresh copies of the
 * stored list, so each change must be written back before the next suspension.
 */
#include "reading_outbox.h"

#include <QRandomGenerator>
#include <QSet>

#include "core/clock.h"
#include "core/prefs.h"
#include "services/reading_api.h"
#include "services/session.h"

namespace {
// Elements that are no object or lack a `rid` are skipped, and the next write of this list drops
// them from the store too.
Json outboxRead() {
  Json list = Json::array();
  for (const Json& e : asList(Prefs::main().get(ReadingOutbox::kKey)))
    if (e.is_object() && !asText(json::at(e, "rid")).isEmpty()) list.push_back(e);
  return list;
}

void outboxWrite(const Json& list) { Prefs::main().set(ReadingOutbox::kKey, list); }

void markOutboxSent(const QString& rid) {
  Json list = outboxRead();
  for (Json& e : list) {
    if (asText(json::at(e, "rid")) != rid) continue;
    if (isTruthy(json::at(e, "sent"))) return;
    e["sent"] = true;
    outboxWrite(list);
    return;
  }
}

// Four 32-bit words make 128 random bits, written as 32 hex digits. The id identifies one report
// across resends, so it must not repeat.
QString outboxRid() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
}
}  // namespace

// Six hours are added to the UTC time, so 20:30 UTC reads as 02:30 on the next day.
QString ReadingOutbox::nowBd() {
  return Clock::nowUtc().addSecs(6 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void ReadingOutbox::add(qint64 storyId, qint64 episodeId, int percent, qint64 seconds) {
  if (!isSignedIn() || storyId <= 0 || episodeId <= 0) return;
  percent = std::clamp(percent, 0, 100);
  seconds = std::max<qint64>(0, seconds);
  const QString uk = sessionUserKey();
  Json list = outboxRead();
  // An open entry with 30 seconds at 40 percent, given 20 seconds at 35, becomes 50 seconds at 40.
  // A sent entry is passed over, so later reading gets its own report id.
  for (Json& e : list) {
    if (asText(json::at(e, "uk")) != uk || asInt(json::at(e, "story_id")) != storyId ||
        asInt(json::at(e, "episode_id")) != episodeId || isTruthy(json::at(e, "sent")))
      continue;
    e["seconds"] = asInt(json::at(e, "seconds")) + seconds;
    e["percent"] = std::max<qint64>(asInt(json::at(e, "percent")), percent);
    e["at"] = json::of(nowBd());
    outboxWrite(list);
    return;
  }
  Json e = Json::object();
  e["rid"] = json::of(outboxRid());
  e["uk"] = json::of(uk);
  e["story_id"] = storyId;
  e["episode_id"] = episodeId;
  e["percent"] = percent;
  e["seconds"] = seconds;
  e["at"] = json::of(nowBd());
  // Appending keeps the oldest first. A 301st entry pushes out the one at the front, whether it
  // was sent or not.
  list.push_back(std::move(e));
  while (list.size() > size_t(kMaxEntries)) list.erase(list.begin());
  outboxWrite(list);
}

QList<Json> ReadingOutbox::entries() {
  QList<Json> out;
  for (const Json& e : outboxRead()) out << e;
  return out;
}

// Entries already sent but not yet settled count as waiting too.
int ReadingOutbox::waitingForUser() {
  if (!isSignedIn()) return 0;
  const QString uk = sessionUserKey();
  int n = 0;
  for (const Json& e : outboxRead()) n += asText(json::at(e, "uk")) == uk;
  return n;
}

QCoro::Task<> ReadingOutbox::drain() {
  if (draining.value()) co_return;
  // Set before the first suspension, so that a second call made during the wait sees it and
  // leaves.
  draining.set(true);
  QSet<QString> tried;  // each entry once per drain
  while (isSignedIn()) {
    const QString uk = sessionUserKey();
    // User key and token are both remembered and compared after the wait, so a new sign-in by the
    // same user with another token also ends this drain.
    const QString token = *sessionToken;
    std::optional<Json> next;
    // The store is read again on each pass, so an entry added while the last report was under way
    // is still picked up in this drain.
    for (const Json& e : outboxRead()) {
      if (asText(json::at(e, "uk")) == uk && !tried.contains(asText(json::at(e, "rid")))) {
        next = e;
        break;
      }
    }
    if (!next) break;
    const QString rid = asText(json::at(*next, "rid"));
    tried.insert(rid);
    // Once on its way the entry is closed for good: the service may have recorded it even when its
    // answer is lost, and would drop a resend carrying more time as a repeat of this report id.
    markOutboxSent(rid);
    const ReadingApi::ProgressAnswer a = co_await ReadingApi::reportProgress(
        rid, asInt(json::at(*next, "story_id")), asInt(json::at(*next, "episode_id")),
        int(asInt(json::at(*next, "percent"))), asInt(json::at(*next, "seconds")));
    // Another user, or signed out, while it was on its way: it stays for its own user.
    if (!isSignedIn() || sessionUserKey() != uk || *sessionToken != token) break;
    // The entry stays marked sent under its old id, and a later drain repeats it with the same
    // figures.
    if (!a.settled) break;
    // add() may have changed the store during the wait; writing back a list read earlier would
    // lose that reading time.
    Json list = outboxRead();
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (asText(json::at(*it, "rid")) == rid) {
        list.erase(it);
        break;
      }
    }
    outboxWrite(list);
    // The callback comes after the entry is removed and stored, so a listener that looks at the
    // outbox no longer finds it.
    const Json& cert = a.reply["certificate"];
    if (a.reply.success() && cert.is_object() && onCertificate) onCertificate(cert);
  }
  draining.set(false);
}

void ReadingOutbox::resetForTests() {
  Prefs::main().remove(kKey);
  draining.set(false);
}
