#pragma once
// A platform audio player the test drives by hand: it records what it is asked, and the test moves
// positions, ends items, holds or fails loads and reports the completed state. Installed through a
// back end with Platform::setAudioBackend.
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <memory>

#include "core/clock.h"
#include "platform/audio_backend.h"
#include "platform/platform.h"
#include "services/audio_player_service.h"

namespace testsupport {

class FakeAudioPlayer : public AudioPlayer {
 public:
  AudioPlayerListener l;
  QList<AudioSource> items;
  int current = -1;
  qint64 pos = 0;
  bool isPlaying = false;
  AudioProcessing state = AudioProcessing::idle;
  double rate = 1.0;
  int queues = 0;
  QStringList calls;  // "queue 1@2000", "play", "pause", "stop", "seek 0 in 2", "speed 1.25"
  bool loadFails = false;
  QSet<int> failing;       // queue numbers (from 0) whose load fails
  bool holdLoads = false;  // loads wait until their number is released
  QSet<int> released;
  bool soundDevice = true;  // without one, play starts nothing (the state says not playing) and says so
  // Like the real player with an item it cannot decode (or without sound output): each play() stays
  // silent and reports why.
  std::optional<AudioFailure> playFails;

  void setListener(AudioPlayerListener listener) override { l = std::move(listener); }
  QCoro::Task<bool> setQueue(QList<AudioSource> list, int startIndex, qint64 startMs) override {
    const int mine = queues++;
    calls << QStringLiteral("queue %1@%2").arg(startIndex).arg(startMs);
    if (holdLoads)
      while (!released.contains(mine)) co_await Clock::delay(10);
    if (loadFails || failing.contains(mine)) co_return false;
    // As the real player: nothing to load, or a local file that is not there, fails.
    if (list.isEmpty()) co_return false;
    const AudioSource& start = list[std::clamp(startIndex, 0, int(list.size()) - 1)];
    if (start.isFile && !QFileInfo::exists(start.address)) co_return false;
    items = std::move(list);
    current = startIndex;
    pos = startMs;
    tell(false, AudioProcessing::ready);
    if (l.currentItem) l.currentItem(current);
    co_return true;
  }
  QCoro::Task<> setSpeed(double s) override {
    rate = s;
    calls << QStringLiteral("speed %1").arg(s);
    co_return;
  }
  void play() override {
    calls << QStringLiteral("play");
    if (!soundDevice || playFails) {
      tell(false, state == AudioProcessing::completed ? AudioProcessing::ready : state);
      if (l.failed) l.failed(playFails.value_or(AudioFailure::noOutput));
      return;
    }
    tell(true, state == AudioProcessing::completed ? AudioProcessing::ready : state);
  }
  QCoro::Task<> pause() override {
    calls << QStringLiteral("pause");
    tell(false, state);
    co_return;
  }
  QCoro::Task<> stop() override {
    calls << QStringLiteral("stop");
    tell(false, AudioProcessing::idle);
    co_return;
  }
  QCoro::Task<> seek(qint64 ms, std::optional<int> index) override {
    calls << (index ? QStringLiteral("seek %1 in %2").arg(ms).arg(*index)
                    : QStringLiteral("seek %1").arg(ms));
    moveTo(ms);
    if (index && *index != current) {
      current = *index;
      if (state == AudioProcessing::completed) tell(isPlaying, AudioProcessing::ready);
      if (l.currentItem) l.currentItem(current);
    }
    co_return;
  }
  AudioProcessing processingState() const override { return state; }

  // ---- driven by the test ----
  void tell(bool playing, AudioProcessing st) {
    isPlaying = playing;
    state = st;
    if (l.state) l.state(playing, st);
  }
  void moveTo(qint64 ms) {
    pos = ms;
    if (l.position) l.position(ms);
  }
  void setDuration(std::optional<qint64> ms) {
    if (l.duration) l.duration(ms);
  }
  // The current item played to its end: the next one starts, or the queue is complete.
  void endItem() {
    if (current + 1 < items.size()) {
      ++current;
      moveTo(0);  // a new item starts at 0 before it is reported
      if (l.currentItem) l.currentItem(current);
      return;
    }
    tell(isPlaying, AudioProcessing::completed);
  }
  QString lastCall() const { return calls.isEmpty() ? QString() : calls.last(); }
};

class FakeAudioBackend : public AudioBackend {
 public:
  FakeAudioPlayer* player = nullptr;  // the last one made
  QString initError;
  int inits = 0;
  bool soundDevice = true;  // handed to each player made
  QString initialize() override {
    ++inits;
    return initError;
  }
  std::unique_ptr<AudioPlayer> createPlayer() override {
    auto p = std::make_unique<FakeAudioPlayer>();
    p->soundDevice = soundDevice;
    player = p.get();
    return p;
  }
};

// A fresh back end and a fresh player service for the test; both are taken out again at the end.
struct FakeAudio {
  std::shared_ptr<FakeAudioBackend> backend = std::make_shared<FakeAudioBackend>();
  FakeAudio() {
    AudioPlayerService::resetForTests();
    Platform::setAudioBackend(backend);
  }
  ~FakeAudio() {
    AudioPlayerService::resetForTests();
    Platform::setAudioBackend(nullptr);
  }
  FakeAudioPlayer* player() const { return backend->player; }
};

}  // namespace testsupport
