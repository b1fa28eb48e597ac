#pragma once
// The story edit lock: one session per opened piece of work (a review or an editor task). It takes
// the story's lock, renews it every minute on the app clock, hands it back when the work closes and
// tells its page when the service gave the story to someone else. The session is shared, not owned
// by the page: a request on its way keeps it alive after the page has gone, and its on-lost action
// reaches the page only while the page lives.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class ClockTimer;
class QWidget;

class StoryLockSession : public std::enable_shared_from_this<StoryLockSession> {
 public:
  using OnLost = std::function<void(const QString& holder)>;
  static constexpr qint64 kHeartbeatMs = 60'000;
  static inline const QString kReview = QStringLiteral("review");
  static inline const QString kEdit = QStringLiteral("edit");

  // `page` guards the on-lost action: once it is gone the action is not called.
  static std::shared_ptr<StoryLockSession> create(qint64 storyId, QString kind, QObject* page, OnLost onLost);
  // An edit lock whose loss is told on `page` at once ("lost"); the work stays open.
  static std::shared_ptr<StoryLockSession> forEditing(qint64 storyId, QWidget* page);
  // A record's `story_id` as the lock's story: 0 when it does not read as an integer.
  static qint64 storyIdOf(const Json& record);
  ~StoryLockSession();

  // True when the page may go on (the lock is held, or could not be asked for); false when another
  // user holds the story (lockedBy() then names them).
  QCoro::Task<bool> acquire();
  // Gives the lock back without waiting for the answer; any number of times.
  void release();

  qint64 storyId() const { return storyId_; }
  const QString& kind() const { return kind_; }
  bool held() const { return held_; }
  const QString& lockedBy() const { return lockedBy_; }
  bool beating() const;

 private:
  StoryLockSession(qint64 storyId, QString kind, QObject* page, OnLost onLost);
  void beat();
  static QCoro::Task<> beatOnce(std::shared_ptr<StoryLockSession> self);
  void post(const QString& action);

  qint64 storyId_;
  QString kind_;
  QPointer<QObject> page_;
  OnLost onLost_;
  std::unique_ptr<ClockTimer> timer_;
  bool held_ = false;
  bool acquiring_ = false;
  bool releasedWhileAcquiring_ = false;
  QString lockedBy_;
};

// Tells the user who has the story: refused at opening, or `lost` when the lock went to someone
// else meanwhile. Only its button closes it; completes when it is closed.
QCoro::Task<> showStoryLockedDialog(const QWidget* context, QString kind, QString holder, bool lost = false);
