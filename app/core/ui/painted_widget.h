#pragma once
// Thin base of painted widgets: owns its subscriptions and animation driver, and knows the mode.
#include <QWidget>

#include "anim_driver.h"
#include "core/notifier.h"
#include "theme/app_theme.h"

class PaintedWidget : public QWidget {
  Q_OBJECT
 public:
  explicit PaintedWidget(QWidget* parent = nullptr);

  bool isDark() const { return ThemeNotifier::isDarkMode.value(); }
  AppColors colors() const { return AppColors(isDark()); }

  // Listens to a notifier for as long as this widget lives.
  template <typename T, typename F>
  void watch(Notifier<T>& n, F&& fn) {
    n.listen(this, std::forward<F>(fn));
  }

 protected:
  // Called when the mode changes; repaints by default.
  virtual void themeChanged() { update(); }
  // The widget's driver, made on first use.
  AnimDriver* driver(qint64 durationMs = 1000, AnimDriver::Mode mode = AnimDriver::Mode::Repeat);
  bool hasDriver() const { return driver_ != nullptr; }

 private:
  AnimDriver* driver_ = nullptr;
};
