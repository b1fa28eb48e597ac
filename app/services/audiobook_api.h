#pragma once
// Audiobook service calls used by the shell.
#include <qcoro/qcorotask.h>

class AudiobookApi {
 public:
  // Refreshes the map of published audiobooks (at most every 180 s unless forced).
  static QCoro::Task<> refreshIds(bool force = false);
};
