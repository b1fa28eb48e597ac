#pragma once
// The related row of the story page: "এরকম আরও বই" with its "সব দেখুন" link to the genre, and the
// sideways strip of covers, each opening its story.
#include <QPointer>

#include "widgets/lux/lux_ui.h"

class QWidget;
class StoryDetailScreen;

namespace story_related {

// Made from the page's related stories; `row` is set to the sideways strip's scroll area.
QWidget* section(StoryDetailScreen* page, const LuxColors& colors, QPointer<QWidget>& row);

}  // namespace story_related
