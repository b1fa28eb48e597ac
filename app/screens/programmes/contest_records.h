#pragma once
// The writer contest's records as the staff pages read them: one contest and one row of its
// standings. Both keep the service's object and read each key by the rules the pages share.
#include <QList>
#include <QString>

#include "core/json.h"

// One participant of a contest in the staff list: name, tick, e-mail and the titles chosen.
struct ContestEntry {
  QString name;
  bool verified = false;
  QString email;
  QStringList stories;
};

struct ContestRecord {
  Json data = Json::object();

  ContestRecord() = default;
  explicit ContestRecord(Json object) : data(asMap(std::move(object))) {}

  // The integer value of the id's text ("12" → 12); 0 when it is not a whole number.
  qint64 id() const;
  QString title() const { return asText(json::at(data, "title")); }
  QString state() const { return asText(json::at(data, "state")); }
  // "🟢 চলছে", "🕒 শুরু হয়নি", else "🏁 শেষ".
  QString stateText() const;
  QString startAt() const { return asText(json::at(data, "start_at")); }
  QString endAt() const { return asText(json::at(data, "end_at")); }
  // The prize of place 1 to 3; empty when absent.
  QString prize(int place) const;
  // The text of max_stories, "10" when absent.
  QString maxStoriesText() const;
  // On only when exactly true (1 and "true" are off).
  bool allowLate() const;
  // 0 when absent.
  qint64 participants() const;
  // A missing or non-list `entries` is empty; an entry's non-list `stories` chose nothing. A story is
  // its title, written as text or as an object with `story_title`.
  QList<ContestEntry> entries() const;
};

struct ContestStandingStory {
  QString title;
  QString sold;
};

struct ContestStanding {
  Json data = Json::object();

  ContestStanding() = default;
  explicit ContestStanding(Json object) : data(asMap(std::move(object))) {}

  qint64 userId() const;
  qint64 rank() const;
  // 0 when absent or unreadable; below 1 means no prize.
  qint64 prizePlace() const;
  QString name() const { return asText(json::at(data, "name")); }
  bool verified() const { return isTruthy(json::at(data, "is_verified")); }
  QString email() const { return asText(json::at(data, "email")); }
  // 0 when unreadable.
  qint64 pending() const;
  // A missing or non-list `stories` is empty.
  QList<ContestStandingStory> stories() const;
};
