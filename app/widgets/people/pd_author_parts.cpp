#include "pd_author_parts.h"

#include "core/bn_text.h"

PdTapCard::PdTapCard(StudioGlass glass, std::function<void()> onTap, QWidget* parent)
    : StudioGlassBox(glass, parent), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
}

void PdTapCard::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

namespace pdauthor {
QString lifespanOf(const Json& record) { return asText(json::at(record, "lifespan")).trimmed(); }

QString storiesText(const Json& record) {
  return vlBn(asInt(json::at(record, "story_count"))) + QStringLiteral("টি গল্প");
}
}  // namespace pdauthor
