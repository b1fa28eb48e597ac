#pragma once
// The writer's card of the story page: portrait, name with its tick, followers and the follow chip.
#include "widgets/lux/lux_ui.h"

class QWidget;
class StoryDetailScreen;

namespace story_author {

// Made from the page state; the chip and a tap call the page's follow toggle and writer profile.
QWidget* card(StoryDetailScreen* page, const LuxColors& colors);

}  // namespace story_author
