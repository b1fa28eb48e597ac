#pragma once
// The reduce-motion setting: when on, decorative animations that loop for ever show a still pose.
// Off by default; the desktop has no platform signal for it, so settings pages and tests set it.
#include "core/notifier.h"

class MotionSettings {
 public:
  MotionSettings() = delete;
  static Notifier<bool> disableAnimations;
  // True when the setting is on or the global animation switch of AnimDriver is on.
  static bool animationsOff();
};
