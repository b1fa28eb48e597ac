// The audio player on Qt Multimedia: one QMediaPlayer with a QAudioOutput, playing a queue of
// sources one after the other. The queue lives here; Qt only ever holds the current item.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QDeadlineTimer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <qcoro/qcorosignal.h>

#include "media/vellumo_media_plugins.h"
#include "qt_platform.h"

namespace vellumo::plugins {

namespace {

constexpr qint64 kLoadLimitMs = 30'000;

class QtAudioPlayer : public AudioPlayer {
 public:
  QtAudioPlayer() : player_(new QMediaPlayer), output_(new QAudioOutput(player_)) {
    player_->setAudioOutput(output_);
    QObject::connect(player_, &QMediaPlayer::playbackStateChanged, player_, [this]() { tellState(); });
    QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, player_,
                     [this](QMediaPlayer::MediaStatus s) {
                       if (s == QMediaPlayer::EndOfMedia) {
                         advance();
                         return;
                       }
                       tellState();
                     });
    QObject::connect(player_, &QMediaPlayer::positionChanged, player_, [this](qint64 ms) {
      if (listener_.position) listener_.position(ms);
    });
    QObject::connect(player_, &QMediaPlayer::durationChanged, player_, [this](qint64 ms) {
      if (listener_.duration) listener_.duration(ms > 0 ? std::optional<qint64>(ms) : std::nullopt);
    });
    // Load errors answer setQueue; one while playing is a failure of the press that started it.
    QObject::connect(player_, &QMediaPlayer::errorOccurred, player_, [this](QMediaPlayer::Error e) {
      if (e != QMediaPlayer::NoError && player_->playbackState() != QMediaPlayer::StoppedState)
        tellFailed(AudioFailure::unplayable);
    });
  }
  ~QtAudioPlayer() override { delete player_; }

  bool available() const { return player_->isAvailable(); }

  void setListener(AudioPlayerListener listener) override { listener_ = std::move(listener); }

  QCoro::Task<bool> setQueue(QList<AudioSource> items, int startIndex, qint64 startMs) override {
    const quint64 gen = ++generation_;
    items_ = std::move(items);
    completed_ = false;
    player_->stop();
    if (items_.isEmpty()) co_return false;
    current_ = std::clamp(startIndex, 0, static_cast<int>(items_.size()) - 1);
    load(current_);
    tellItem();
    const bool ok = co_await waitLoaded(gen);
    if (!ok || gen != generation_) co_return false;
    if (startMs > 0) player_->setPosition(startMs);
    co_return true;
  }

  QCoro::Task<> setSpeed(double speed) override {
    player_->setPlaybackRate(speed);
    co_return;
  }

  void play() override {
    completed_ = false;
    start();
  }

  QCoro::Task<> pause() override {
    player_->pause();
    co_return;
  }

  QCoro::Task<> stop() override {
    ++generation_;
    completed_ = false;
    player_->stop();
    co_return;
  }

  QCoro::Task<> seek(qint64 positionMs, std::optional<int> index) override {
    completed_ = false;
    if (index && *index != current_ && *index >= 0 && *index < items_.size()) {
      const quint64 gen = ++generation_;
      current_ = *index;
      load(current_);
      tellItem();
      if (!co_await waitLoaded(gen)) co_return;
    }
    player_->setPosition(positionMs);
  }

  AudioProcessing processingState() const override {
    if (completed_) return AudioProcessing::completed;
    switch (player_->mediaStatus()) {
      case QMediaPlayer::LoadingMedia:
        return AudioProcessing::loading;
      case QMediaPlayer::StalledMedia:
      case QMediaPlayer::BufferingMedia:
        return AudioProcessing::buffering;
      case QMediaPlayer::LoadedMedia:
      case QMediaPlayer::BufferedMedia:
      case QMediaPlayer::EndOfMedia:
        return AudioProcessing::ready;
      default:
        return AudioProcessing::idle;
    }
  }

 private:
  void load(int index) {
    const AudioSource& s = items_[index];
    player_->setSource(s.isFile ? QUrl::fromLocalFile(s.address) : QUrl(s.address));
    // A new item starts at 0, told before the item itself so no save pairs it with the old place.
    if (listener_.position) listener_.position(0);
  }

  // The current item ended: the next one plays, or the queue is complete.
  void advance() {
    if (current_ + 1 < items_.size()) {
      ++current_;
      load(current_);
      tellItem();
      start();
      return;
    }
    completed_ = true;
    tellState();
  }

  // Qt's FFmpeg renderer crashes in its audio thread when it plays without a sound output device:
  // then nothing starts, and the state says so.
  // Each press that cannot start says why.
  void start() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
      qWarning("audio: no sound output device");
      tellState();
      tellFailed(AudioFailure::noOutput);
      return;
    }
    if (player_->mediaStatus() == QMediaPlayer::InvalidMedia || player_->error() != QMediaPlayer::NoError) {
      tellState();
      tellFailed(AudioFailure::unplayable);
      return;
    }
    if (output_->device().isNull()) output_->setDevice(device);  // one plugged in since
    player_->play();
  }

  void tellFailed(AudioFailure why) {
    if (listener_.failed) listener_.failed(why);
  }

  void tellState() {
    if (listener_.state)
      listener_.state(player_->playbackState() == QMediaPlayer::PlayingState, processingState());
  }
  void tellItem() {
    if (listener_.currentItem) listener_.currentItem(current_);
  }

  // Loaded when the item reports its media; an error or 30 s without it is a failure, and so is a
  // newer queue or item taking its place.
  QCoro::Task<bool> waitLoaded(quint64 gen) {
    QPointer<QMediaPlayer> p = player_;
    QDeadlineTimer deadline(kLoadLimitMs);
    while (p && gen == generation_) {
      const auto st = p->mediaStatus();
      if (st == QMediaPlayer::LoadedMedia || st == QMediaPlayer::BufferedMedia ||
          st == QMediaPlayer::BufferingMedia)
        co_return true;
      if (st == QMediaPlayer::InvalidMedia || p->error() != QMediaPlayer::NoError) co_return false;
      if (deadline.hasExpired()) co_return false;
      co_await qCoro(p.data(), &QMediaPlayer::mediaStatusChanged,
                     std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime())));
    }
    co_return false;
  }

  QMediaPlayer* player_;
  QAudioOutput* output_;
  AudioPlayerListener listener_;
  QList<AudioSource> items_;
  int current_ = 0;
  bool completed_ = false;
  quint64 generation_ = 0;
};

}  // namespace

QString QtAudioBackend::initialize() {
  // Only the choice of back end: Qt's media stack (some eighty libraries) loads with the first
  // player, long after the first frame, not at start-up.
  selectMediaBackend();
  return {};
}

std::unique_ptr<AudioPlayer> QtAudioBackend::createPlayer() {
  selectMediaBackend();
  auto player = std::make_unique<QtAudioPlayer>();
  if (!player->available()) {
    qWarning("audio: no media back end available");
    return nullptr;
  }
  return player;
}

}  // namespace vellumo::plugins

extern "C" AudioBackend* VellumoMediaCreateAudioBackend() { return new vellumo::plugins::QtAudioBackend; }
