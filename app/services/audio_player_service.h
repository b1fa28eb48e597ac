#pragma once
// The one audio player of the run. It holds the open audiobook, drives the platform player and
// publishes its state through notifiers the audio widgets listen to. It applies the purchase rules
// on the listener's side: locked chapters never enter the queue, a sample stops one second before
// its limit, and each refusal raises `limitHits`. Positions and the recently heard list live in
// the preferences store. Everything runs on the UI thread.
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/notifier.h"
#include "platform/audio_backend.h"
#include "services/audiobook_records.h"

class ClockTimer;

class AudioPlayerService {
 public:
  static AudioPlayerService& I();

  static constexpr qint64 kSaveEveryMs = 8'000;
  static inline const QString kPlayFailed =
      QStringLiteral("অডিও চালানো যায়নি — ইন্টারনেট দেখে আবার চেষ্টা করুন।");
  // No player can be made: the machine has no sound output (or none the program can use).
  static inline const QString kNoSound = QStringLiteral(
      "এই কম্পিউটারে শব্দ বাজানোর কোনো যন্ত্র পাওয়া যায়নি — স্পিকার বা হেডফোন লাগিয়ে আবার চেষ্টা করুন।");

  Notifier<std::optional<AbBook>> book;
  Notifier<int> chapterIndex{0};
  Notifier<bool> playing{false};
  Notifier<bool> loading{false};
  Notifier<qint64> position{0};  // ms within the current chapter
  Notifier<qint64> duration{0};  // ms, as the player reports it
  Notifier<double> speed{1.0};
  // Absent: no timer; -1: pause at the end of the chapter; above 0: seconds left.
  Notifier<std::optional<int>> sleep;
  Notifier<int> limitHits{0};
  Notifier<std::optional<QString>> message;
  Notifier<QList<AbRecent>> recents;

  // Fetches the story's audiobook (or its cached copy when saved offline) and opens it.
  QCoro::Task<std::optional<QString>> openStory(qint64 storyId, bool autoplay = true);
  QCoro::Task<std::optional<QString>> openBook(AbBook b, std::optional<int> at = std::nullopt,
                                               bool autoplay = true);
  QCoro::Task<> play();
  QCoro::Task<> pause();
  QCoro::Task<> toggle();
  QCoro::Task<> seek(qint64 targetMs);
  QCoro::Task<> skip(int seconds);
  QCoro::Task<std::optional<QString>> goTo(int k);
  QCoro::Task<std::optional<QString>> next();
  QCoro::Task<std::optional<QString>> prev();
  QCoro::Task<> setSpeed(double s);
  void setSleep(int minutes);
  QCoro::Task<> close();
  void forget(qint64 storyId);
  QCoro::Task<std::optional<QString>> saveOffline(AbBook b);
  QCoro::Task<> loadRecents();
  // Start-up: sets up the back end, then loads the offline index and the recent list.
  static QCoro::Task<> initPlatform();

  // The chapter at `chapterIndex` of the open book; nothing when none.
  std::optional<AbChapter> chapter() const;

  // ---- pieces, public for tests ----
  AudioPlayer* _ensure();
  void _onCompleted();
  static std::optional<AbPosition> _loadPos(qint64 storyId);
  void _saveNow(bool finished = false);
  // The cached copy, only when it was fetched for the user signed in now.
  static std::optional<AbBook> _cachedBook(qint64 storyId);
  static void _cacheBook(const AbBook& b);
  // The stream address with the session token, which only the service's own hosts get.
  static QString _streamUrl(const QString& url);
  bool _isPlayable(const AbBook& b, int k) const;
  const QList<int>& _playable() const { return playable_; }
  bool _limitStop() const { return limitStop_; }
  // Drops the player and every state, as a fresh run would (tests install a new back end first).
  static void resetForTests();

 private:
  void _say(const QString& text);
  AudioPlayerService();
  void onState(bool isPlaying, AudioProcessing state);
  void onPosition(qint64 ms);
  void onCurrentItem(std::optional<int> index);
  static std::optional<QString> needPurchase(const AbBook& b, const QString& what);

  std::unique_ptr<AudioPlayer> player_;
  QList<int> playable_;
  bool limitStop_ = false;
  // Set by the end-of-queue save of a book heard to the end; later saves leave that record alone
  // until playback resumes.
  bool finished_ = false;
  // Each queue hand-over; an older openBook that finishes late leaves the newer one alone.
  quint64 openSeq_ = 0;
  std::unique_ptr<QObject> guard_;
  ClockTimer* saveTimer_ = nullptr;
  ClockTimer* sleepTimer_ = nullptr;
};
