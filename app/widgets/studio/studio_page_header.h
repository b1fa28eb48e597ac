#pragma once
// The head of a studio list page: the round back button (shown only while the page can go back),
// the foil title and a muted line under it.
#include <QString>

#include "widgets/lux/lux_ui.h"

class QHBoxLayout;
class QLabel;
class QWidget;
class StudioCircleButton;
class StudioFoil;

struct StudioPageHeader {
  QHBoxLayout* row;  // for the page to add to its own layout
  StudioCircleButton* back;
  StudioFoil* title;
  QLabel* subtitle;  // empty until the page sets it
};

StudioPageHeader studioPageHeader(const LuxColors& colors, QWidget* page, const QString& title,
                                  double titlePx);
