/*
 * Passes dark-mode changes to themeChanged() and creates the animation driver on demand.
 */
#include "painted_widget.h"

PaintedWidget::PaintedWidget(QWidget* parent) : QWidget(parent) {
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { themeChanged(); });
}

AnimDriver* PaintedWidget::driver(qint64 durationMs, AnimDriver::Mode mode) {
  // Only the first call's duration and mode count.
  if (!driver_) driver_ = new AnimDriver(this, durationMs, mode);
  return driver_;
}
