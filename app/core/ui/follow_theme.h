#pragma once
// A widget that follows the app's light and dark modes: new colours, then its own redraw.
#include <QObject>
#include <functional>
#include <utility>

#include "theme/app_theme.h"

// On each change of mode while `owner` lives: `colors` (a member of the owner) becomes the palette
// of the new mode, then `rebuild` runs.
template <class Colors>
void followTheme(QObject* owner, Colors& colors, std::function<void()> rebuild) {
  ThemeNotifier::isDarkMode.listen(owner, [&colors, rebuild = std::move(rebuild)](const bool& dark) {
    colors = Colors(dark);
    rebuild();
  });
}
