/*
 * Hands the tappable card's action to its TapOn base and formats the two texts of an author's row
 * straight from the JSON record.
 */
#include "pd_author_parts.h"

#include "core/bn_text.h"

PdTapCard::PdTapCard(StudioGlass glass, std::function<void()> onTap, QWidget* parent)
    : TapOn<StudioGlassBox>(glass, parent) {
  setOnTap(std::move(onTap));
  setCursor(Qt::PointingHandCursor);
}

namespace pdauthor {
QString lifespanOf(const Json& record) { return asText(json::at(record, "lifespan")).trimmed(); }

QString storiesText(const Json& record) {
  return vlBn(asInt(json::at(record, "story_count"))) + QStringLiteral("টি গল্প");
}
}  // namespace pdauthor
