#pragma once
// The app-wide dark-mode switch and the base palette every page builds its colours from.
#include <QColor>

#include "core/notifier.h"

class ThemeNotifier {
 public:
  ThemeNotifier() = delete;
  static Notifier<bool> isDarkMode;
};

class AppColors {
 public:
  explicit AppColors(bool isDark) : isDark(isDark) {}
  // The palette of the current mode.
  static AppColors current() { return AppColors(ThemeNotifier::isDarkMode.value()); }

  bool isDark;
  QColor bg() const;
  QColor card() const;
  QColor text() const;
  QColor textMuted() const;
  QColor gold() const;
  QColor border() const;
};
