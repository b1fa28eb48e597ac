#pragma once
// The desktop media back end of the audio player.
#include <QString>

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // One-time set-up at start-up; empty text on success, else the failure.
  virtual QString initialize() = 0;
};
