/*
 * Defines the shared reduce-motion flag and the check that reads it.
 */
#include "motion.h"

#include "anim_driver.h"

Notifier<bool> MotionSettings::disableAnimations(false);

bool MotionSettings::animationsOff() { return disableAnimations.value() || AnimDriver::animationsDisabled(); }
