/*
 * Keeps reading positions and the reader's look as JSON in the preferences store. Positions share
 * one tree for all users, so saving one reads the whole tree, changes one entry and writes it all
 * back. Reading checks each value, so damaged entries give no position or a default look.
 */
#include "reader_memory.h"

#include <string>

#include "core/clock.h"
#include "core/prefs.h"

std::optional<ReaderSpot> ReaderPositions::get(const QString& userKey, qint64 storyId) {
  const Json& entry = json::at(json::at(Prefs::main().get(kKey), userKey), QString::number(storyId));
  if (!entry.is_object()) return std::nullopt;
  const auto eid = parseWholeNumber(json::at(entry, "eid"));
  const auto off = parseWholeNumber(json::at(entry, "off"));
  // The part id is required, but a missing offset reads as 0 and a huge one is cut to 1073741824,
  // which fits an `int`.
  if (!eid || *eid <= 0) return std::nullopt;
  return ReaderSpot{*eid, int(std::clamp<qint64>(off.value_or(0), 0, 1 << 30))};
}

void ReaderPositions::save(const QString& userKey, qint64 storyId, ReaderSpot spot) {
  if (storyId <= 0 || spot.eid <= 0) return;
  Json all = Prefs::main().get(kKey);
  if (!all.is_object()) all = Json::object();
  const std::string uk = userKey.toStdString();
  Json& mine = all[uk];
  if (!mine.is_object()) mine = Json::object();
  // Erased and added again, so the members stay in the order they were last saved.
  mine.erase(std::to_string(storyId));
  Json e = Json::object();
  e["eid"] = spot.eid;
  e["off"] = spot.off;
  e["at"] = Clock::nowMs();
  // Goes in last, so the trimming below removes the story saved longest ago: after saving 1, 2, 3
  // and 1 again, story 2 is the first to go.
  mine[std::to_string(storyId)] = std::move(e);
  while (mine.size() > size_t(kMaxStories)) mine.erase(mine.begin());
  Prefs::main().set(kKey, std::move(all));
}

ReaderLook ReaderLook::load() {
  ReaderLook look;
  const Json& v = Prefs::main().get(kKey);
  auto step = [&v](const char* key, int count, int fallback) {
    const Json& s = json::at(v, key);
    if (!s.is_number_integer() && !s.is_number_unsigned()) return fallback;
    const qint64 n = asInt(s);
    // For seven font steps 0 to 6 pass, while 7 or -1 gives the fallback; text such as "3" was
    // already turned away above.
    return n >= 0 && n < count ? int(n) : fallback;
  };
  look.fontStep = step("font_step", kFontSteps, kDefaultFontStep);
  look.lineStep = step("line_step", kLineSteps, kDefaultLineStep);
  const Json& paper = json::at(v, "paper");
  look.sepia = paper.is_string() && asText(paper) == QLatin1String("sepia");
  return look;
}

void ReaderLook::save() const {
  Json v = Json::object();
  v["font_step"] = fontStep;
  v["line_step"] = lineStep;
  v["paper"] = sepia ? "sepia" : "day";
  Prefs::main().set(kKey, std::move(v));
}
