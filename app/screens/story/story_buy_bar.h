#pragma once
// The sticky buy bar of a locked story's page.
#include <QPointer>

#include "widgets/lux/lux_ui.h"

class QWidget;
class LuxGradientButton;
class StoryDetailScreen;

namespace story_buy_bar {

// Made from the page state; the buy button (set into `buy`) buys when the book sells alone.
QWidget* stickyBar(StoryDetailScreen* page, const LuxColors& colors, QPointer<LuxGradientButton>& buy);

}  // namespace story_buy_bar
