#pragma once
// The desktop media back end of the audio player, and the player it makes: a queue of sources
// played one after the other, with speed, seeking and five event streams. Header only, so the
// host's plug-in can implement it without linking the app. A queue that is empty or whose start item
// cannot load answers false; a loaded one does not play until asked; without a sound device a press on
// play starts nothing, the state it reports says not playing, and the failure stream says why.
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

enum class AudioProcessing { idle, loading, buffering, ready, completed };

// Why a press of play did not start the sound: no output device, or the item cannot be played
// (a format the machine cannot decode, a source that broke off).
enum class AudioFailure { noOutput, unplayable };

// What travels with a queue item for the system's media display.
struct AudioMedia {
  QString id;  // story id and chapter id joined by "_"
  QString title;
  QString album;
  QString artist;
  std::optional<qint64> durationMs;
  QString artUri;  // empty when none
};

struct AudioSource {
  QString address;  // a stream URL, or an absolute local path when isFile
  bool isFile = false;
  AudioMedia media;
};

// The player's streams. Each is called on the UI thread; any may be empty.
struct AudioPlayerListener {
  std::function<void(bool playing, AudioProcessing state)> state;
  std::function<void(qint64 positionMs)> position;
  std::function<void(std::optional<qint64> durationMs)> duration;
  std::function<void(std::optional<int> index)> currentItem;
  // Each play() that cannot start, and each error while playing.
  std::function<void(AudioFailure why)> failed;
};

class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  virtual void setListener(AudioPlayerListener listener) = 0;
  // Replaces the queue and loads the start item at startMs; true once loaded, false when it cannot
  // be (the reason stays inside the player: it may name a tokenized address).
  virtual QCoro::Task<bool> setQueue(QList<AudioSource> items, int startIndex, qint64 startMs) = 0;
  virtual QCoro::Task<> setSpeed(double speed) = 0;
  // Starts playing without waiting for anything.
  virtual void play() = 0;
  virtual QCoro::Task<> pause() = 0;
  virtual QCoro::Task<> stop() = 0;
  // Within the current item, or within item `index` (which then becomes current).
  virtual QCoro::Task<> seek(qint64 positionMs, std::optional<int> index = std::nullopt) = 0;
  // The processing state of the last playback event.
  virtual AudioProcessing processingState() const = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // One-time set-up at start-up; empty text on success, else the failure.
  virtual QString initialize() = 0;
  // A player with default settings; null when none can be made.
  virtual std::unique_ptr<AudioPlayer> createPlayer() = 0;
};
