/*
 * Reads typed values out of the JSON object that a contest or standings row holds. Nothing is
 * cached: each call looks its key up in data again, so the lists are rebuilt per call and a caller
 * that needs one repeatedly should keep the result.
 */
#include "contest_records.h"

#include "services/contest_api.h"

qint64 ContestRecord::id() const { return wholeNumberOf(json::at(data, "id")); }

QString ContestRecord::stateText() const { return wcStateText(state()); }

QString ContestRecord::prize(int place) const {
  // The place becomes part of the key, 2 reading "prize_2", so anything outside 1 to 3 returns
  // empty before a lookup.
  if (place < 1 || place > 3) return {};
  return asText(json::at(data, ("prize_" + std::to_string(place)).c_str()));
}

QString ContestRecord::maxStoriesText() const {
  const Json& v = json::at(data, "max_stories");
  return asText(v, QStringLiteral("10"));
}

bool ContestRecord::allowLate() const {
  const Json& v = json::at(data, "allow_late");
  return isTrue(v);
}

qint64 ContestRecord::participants() const { return asInt(json::at(data, "participants")); }

QList<ContestEntry> ContestRecord::entries() const {
  QList<ContestEntry> out;
  for (const Json& e : asList(json::at(data, "entries"))) {
    // Items that aren't objects are skipped, so the result can be shorter than the service's list.
    if (!e.is_object()) continue;
    ContestEntry entry{
        asText(json::at(e, "name")), isTruthy(json::at(e, "is_verified")), asText(json::at(e, "email")), {}};
    for (const Json& s : asList(json::at(e, "stories")))
      entry.stories << (s.is_object() ? asText(json::at(s, "story_title")) : asText(s));
    out << entry;
  }
  return out;
}

qint64 ContestStanding::userId() const { return wholeNumberOf(json::at(data, "user_id")); }
qint64 ContestStanding::rank() const { return wholeNumberOf(json::at(data, "rank")); }
qint64 ContestStanding::prizePlace() const { return wholeNumberOf(json::at(data, "prize_place")); }
qint64 ContestStanding::pending() const { return wholeNumberOf(json::at(data, "pending")); }

QList<ContestStandingStory> ContestStanding::stories() const {
  QList<ContestStandingStory> out;
  for (const Json& s : asList(json::at(data, "stories")))
    out << ContestStandingStory{asText(json::at(s, "story_title")), asText(json::at(s, "sold"))};
  return out;
}
