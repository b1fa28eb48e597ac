#pragma once
// The head of a writer's studio page: the kit's back button, a muted line and the serif title under it.
#include <QString>

#include "widgets/lux/lux_ui.h"

class QWidget;

struct StudioTitleBarText {
  QString name;       // the bar's object name
  QString caption;    // the muted line above the title
  QString title;      // cut with an ellipsis when it is wider than the bar
  double titlePx;     // the title's size
  QString titleName;  // the title label's object name
};

// `page` is what the back button pops.
QWidget* studioTitleBar(const LuxColors& colors, QWidget* page, const StudioTitleBarText& text);
