#include "audio_player_service.h"

AudioPlayerService& AudioPlayerService::I() {
  static AudioPlayerService s;
  return s;
}

QCoro::Task<> AudioPlayerService::initPlatform() { co_return; }

QCoro::Task<> AudioPlayerService::loadRecents() { co_return; }

QCoro::Task<> AudioPlayerService::close() {
  // Nothing plays yet in this build; the real player saves and stops here.
  ++closes_;
  co_return;
}
