#pragma once
// The one audio player of the run. Until listening lands this holds only what start-up and the
// main navigation call.
#include <qcoro/qcorotask.h>

class AudioPlayerService {
 public:
  static AudioPlayerService& I();
  // Sets up the audio back end, then starts loading the offline index and the recent list.
  static QCoro::Task<> initPlatform();
  QCoro::Task<> loadRecents();
  // Saves the position, stops playing and leaves no book open (a sign-out must not let the
  // previous member's book play on).
  QCoro::Task<> close();
  // How many times close() ran (tests).
  int closeCount() const { return closes_; }

 private:
  int closes_ = 0;
};
