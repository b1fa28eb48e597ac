#pragma once
// Platform flags used all over the app.
#include <QtGlobal>

class PlatformInfo {
 public:
  static constexpr bool isDesktop = true;
  static constexpr bool isMobile = false;
  // Wide from a logical window width of 1000 on (exactly 1000 counts as wide).
  static bool isWideWidth(double logicalWidth) { return logicalWidth >= 1000.0; }
};
