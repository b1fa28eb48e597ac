/*
 * Judges by the window's width, not the widget's own; null is not wide.
 */
#include <QWidget>

#include "services/platform_info.h"

bool PlatformInfo::isWide(const QWidget* context) {
  if (!context) return false;
  const QWidget* w = context->window();
  return isWideWidth(w ? w->width() : context->width());
}
