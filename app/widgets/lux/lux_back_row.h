#pragma once
// The top row of a staff page: the back button first, 16 px at the sides, 10 above, 8 under and
// 12 between its items. The page adds its title and actions after it.
class LuxColors;
class QHBoxLayout;
class QWidget;

QHBoxLayout* luxBackRow(const LuxColors& colors, QWidget* page);
