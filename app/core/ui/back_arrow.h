#pragma once
// The flat back arrow of page headers: the arrow icon in the given colour, a soft disc under the
// pointer and while pressed. 40 × 40.
#include <QColor>

#include "core/ui/flat_icon_button.h"

class BackArrowButton : public FlatIconButton {
  Q_OBJECT
 public:
  explicit BackArrowButton(const QColor& colour, QWidget* parent = nullptr);
};

// The back arrow of a page header, named "backButton", with the tooltip "ফিরে যান": a tap takes
// `page` off its navigator (a page that asks before it is left asks first).
BackArrowButton* pageBackArrow(const QColor& colour, QWidget* page, QWidget* parent = nullptr);
