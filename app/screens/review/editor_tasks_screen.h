#pragma once
// The editor's task list: the episodes reviewers sent to the editing stage, each with the
// reviewer's message. Opening a task takes the story's edit lock first; the lock covers the task
// page and all opened from it, and goes back when the editor returns to the list.
#include <QPointer>
#include <memory>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/review/review_ui.h"

class QVBoxLayout;
class ScrollList;
class StoryLockSession;

class EditorTasksScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 920;
  EditorTasksScreen();
  ~EditorTasksScreen() override;

  QCoro::Task<> _load();
  QCoro::Task<> _openTask(Json task);
  // Someone other than the signed-in user holds the story's edit lock.
  static bool _lockedByOther(const Json& task);
  // The card's heading: story title, " — " and the episode part when there is one.
  static QString heading(const Json& task);

  bool isLoading() const { return loading_; }
  const Json& tasks() const { return tasks_; }
  // The lock of the open task, if any.
  StoryLockSession* openLock() const { return lock_.get(); }
  ScrollList* list() const { return list_; }
  // The task cards in order (object name "taskCard").
  QList<QWidget*> cards() const;

 private:
  void build();
  QWidget* taskCard(const Json& task, int index);
  QWidget* hero();

  RvColors colors_;
  bool loading_ = true;
  InFlight opening_;
  Json tasks_ = Json::array();
  std::shared_ptr<StoryLockSession> lock_;
  ScrollList* list_ = nullptr;
};
