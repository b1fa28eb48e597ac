/*
 * Builds the bar as an empty widget pinned to zero height.
 */
#include "audio_mini_bar.h"

AudioMiniBar::AudioMiniBar(int, QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFixedHeight(0);
}
