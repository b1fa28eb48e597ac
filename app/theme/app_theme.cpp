/*
 * Holds the app's dark-mode switch, light at first, and picks each palette colour by the flag
 * stored in the AppColors object.
 */
#include "app_theme.h"

Notifier<bool> ThemeNotifier::isDarkMode{false};

QColor AppColors::bg() const { return QColor::fromRgba(isDark ? 0xFF0A0A0D : 0xFFFAFAF8); }
QColor AppColors::card() const { return QColor::fromRgba(isDark ? 0xFF16161C : 0xFFFFFFFF); }
QColor AppColors::text() const { return QColor::fromRgba(isDark ? 0xFFFFFFFF : 0xFF2A2A2A); }
QColor AppColors::textMuted() const { return QColor::fromRgba(isDark ? 0xFFA5987A : 0xFF8A8478); }
QColor AppColors::gold() const { return QColor::fromRgba(isDark ? 0xFFF3D78A : 0xFFB8860B); }
// Alpha comes first: 0x14 is 20 of 255, a tint of about 8 percent.
QColor AppColors::border() const { return QColor::fromRgba(isDark ? 0x14FFFFFF : 0x14000000); }
