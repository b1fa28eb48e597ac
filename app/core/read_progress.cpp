/*
 * Records progress that never drops: 40 after 70 leaves 70, and 130 becomes 100.
 */
#include "core/read_progress.h"

#include <algorithm>

void ReadProgress::remember(int partId, int percent) {
  percent = std::clamp(percent, 0, 100);
  auto it = parts.find(partId);
  if (it == parts.end())
    parts.insert(partId, percent);
  else
    *it = std::max(*it, percent);
}
