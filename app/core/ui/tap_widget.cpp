/*
 * Builds the plain tappable widget by handing its callback to TapOn, which handles the mouse.
 */
#include "tap_widget.h"

TapWidget::TapWidget(std::function<void()> onTap, QWidget* parent) : TapOn<QWidget>(parent) {
  setOnTap(std::move(onTap));
}
