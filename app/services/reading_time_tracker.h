#pragma once
// Counts the seconds a reader really reads a part: a one-second tick on the app clock counts only
// while the reader says it is the top page in an active window and the last input was at most
// kIdleMs ago. What was read is handed to the reading outbox every kHandOverSecs counted seconds,
// when a part's last page is first shown, on a change of part and on close.
#include <QObject>
#include <QString>
#include <functional>

class ClockTimer;

class ReadingTimeTracker : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kTickMs = 1000;
  static constexpr qint64 kIdleMs = 120'000;
  static constexpr int kHandOverSecs = 30;

  // `onScreen`: the reader is the top page and its window is active.
  ReadingTimeTracker(qint64 storyId, std::function<bool()> onScreen, QObject* parent = nullptr);

  // The part on screen and its highest percent; a new part hands the old one over first.
  void setPart(qint64 partId, int percent);
  // The part's last page was shown for the first time.
  void lastPageShown();
  void noteInput();
  // Hands what was counted (or a higher percent) to the outbox; false when there was nothing.
  bool handOver();

  qint64 partId() const { return part_; }
  int pendingSeconds() const { return seconds_; }
  qint64 countedSeconds() const { return total_; }

 signals:
  void handedOver();

 private:
  void tick();
  qint64 story_;
  QString userKey_;  // who reads: time never goes to another user
  std::function<bool()> onScreen_;
  ClockTimer* timer_;
  qint64 part_ = 0;
  int percent_ = 0;
  int handedPercent_ = -1;
  int seconds_ = 0;
  qint64 total_ = 0;
  qint64 lastInputMs_;
};
