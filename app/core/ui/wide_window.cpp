/*
 * Judges width by the widget's window, so a narrow panel inside a wide window counts as wide.
 */
#include "wide_window.h"

#include <QWidget>

#include "services/platform_info.h"

bool isWideWindow(const QWidget* context) {
  if (!context) return false;
  const QWidget* w = context->window();
  return PlatformInfo::isWideWidth(w ? w->width() : context->width());
}
