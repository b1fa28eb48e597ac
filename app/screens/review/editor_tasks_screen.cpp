/*
 * Shows the episodes waiting to be edited and leads from a tap, through the story's edit lock, to
 * the task page and back. The page is a plain function of loading_, tasks_ and the palette:
 * build() throws the old widgets away and makes new ones, so a change to any of these shows only
 * after another build(). Loading and opening are coroutines during which the page may go away,
 * hence the guards asked after their awaits before members are touched. A task page that closes
 * with true causes a reload.
 */
#include "screens/review/editor_tasks_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/scroll_list.h"
#include "screens/review/editor_task_detail_screen.h"
#include "screens/review/editor_task_parts.h"
#include "screens/review/story_lock_helper.h"
#include "services/session.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/review/rv_widgets.h"
#include "core/ui/toast.h"

EditorTasksScreen::EditorTasksScreen() : colors_(RvColors::current()) {
  setObjectName(QStringLiteral("EditorTasksScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // The first load builds the page (with its skeletons): building here as well would leave a
  // retired copy with running animations until the event loop deletes it.
  followTheme(this, colors_, [this]() { build(); });
  // The coroutine runs at once up to its first wait, so the page already has its skeletons when
  // the constructor returns.
  _load();
}

EditorTasksScreen::~EditorTasksScreen() {
  // The open task's lock goes back with the list.
  if (lock_) lock_->release();
}

// Title "A", episode "Part 2" and subtitle "Night" give "A — Part 2 - Night"; with neither episode
// nor subtitle the heading is just "A".
QString EditorTasksScreen::heading(const Json& task) {
  const QString title = asText(json::at(task, "story_title"));
  const QString episode = asText(json::at(task, "episode_title"));
  const QString subtitle = asText(json::at(task, "episode_subtitle"));
  const QString part = subtitle.isEmpty() ? episode : episode + QStringLiteral(" - ") + subtitle;
  return part.trimmed().isEmpty() ? title : title + QStringLiteral(" — ") + part;
}

bool EditorTasksScreen::_lockedByOther(const Json& task) {
  const QString holder = asText(json::at(task, "edit_locked_by"));
  if (holder.isEmpty()) return false;
  const QString me = sessionUser ? asText(json::at(sessionUser->data, "id")) : QString();
  // The name only tells that the lock is held; whose it is gets decided by id, as two people can
  // share a name. With nobody signed in `me` is empty, so a lock that carries an id counts as
  // someone else's.
  return asText(json::at(task, "edit_locked_by_id")) != me;
}

QList<QWidget*> EditorTasksScreen::cards() const {
  QList<QWidget*> out;
  if (!list_) return out;
  for (QWidget* w : list_->findChildren<QWidget*>(QStringLiteral("taskCard"))) out << w;
  // findChildren() promises no display order, so the index stored by taskCard() decides.
  std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
    return a->property("taskIndex").toInt() < b->property("taskIndex").toInt();
  });
  return out;
}

QCoro::Task<> EditorTasksScreen::_load() {
  const PageGuard guard = newLoad();
  loading_ = true;
  build();
  const ApiReply reply = co_await WorkflowApi::getEditorTasks();
  if (!guard) co_return;
  loading_ = false;
  // After a failure, or a reply without a list, tasks_ keeps its former content and the second
  // build() shows that again.
  if (reply.success()) {
    // Only a list is taken as the new task list.
    if (const Json& tasks = reply["tasks"]; tasks.is_array()) tasks_ = tasks;
  } else {
    const QString message = reply.message();
    pages::_toast(this, message.isEmpty() ? QStringLiteral("তালিকা আনা যায়নি।") : message,
                  {.whileOpen = false});
  }
  build();
}

// The task is taken by value: the coroutine outlives the call, and a reload in the meantime may
// replace tasks_.
QCoro::Task<> EditorTasksScreen::_openTask(Json task) {
  // One task opens at a time: a second tap while the lock is asked for, or while a task stands
  // open, is ignored.
  const InFlight::Ticket ticket = opening_.take();
  if (!ticket) co_return;
  const PageGuard guard(this);
  auto lock = StoryLockSession::forEditing(StoryLockSession::storyIdOf(task), this);
  const bool granted = co_await lock->acquire();
  // The lock may have been granted while the page was closing. It is not in lock_ yet, so the
  // destructor would not return it.
  if (!guard.open()) {
    lock->release();
    co_return;
  }
  if (!granted) {
    co_await showStoryLockedDialog(this, StoryLockSession::kEdit, lock->lockedBy());
    // The refusal means the list is out of date; loading again brings the current lock holders
    // onto the cards.
    if (guard.open()) _load();
    co_return;
  }
  // From here on the destructor can release the lock too, should the page go while the task is
  // open.
  lock_ = lock;
  Navigator* nav = Navigator::of(this);
  const QVariant result = nav ? co_await nav->push(new EditorTaskDetailScreen(task)) : QVariant();
  lock->release();
  // lock_ belongs to the page, so alive() is asked before it is touched; the reload further down
  // also needs the page to be open.
  if (!guard.alive()) co_return;
  if (lock_ == lock) lock_.reset();
  if (!guard.open()) co_return;
  // The type is checked first because toBool() also turns other values, such as a non-empty
  // string, into true.
  if (result.typeId() == QMetaType::Bool && result.toBool()) _load();
}

QWidget* EditorTasksScreen::hero() { return editorTasksHero(colors_, qint64(tasks_.size())); }

QWidget* EditorTasksScreen::taskCard(const Json& task, int index) {
  QPointer<EditorTasksScreen> self(this);
  // The callback holds a guarded pointer and its own copy of the task, so it depends neither on
  // the page nor on tasks_ staying as they are.
  QWidget* card = editorTaskCard(colors_, task, heading(task), _lockedByOther(task), [self, task]() {
    if (self) self->_openTask(task);
  });
  card->setProperty("taskIndex", index);
  return card;
}

void EditorTasksScreen::build() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // Cleared first so that cards() cannot reach into the list about to be removed.
  list_ = nullptr;
  clearLayout(lay);

  QBoxLayout* col = nullptr;
  auto* page = layoutBox(&col, true, 0);

  auto* header = new RvHeaderRow(
      colors_, QStringLiteral("আমার এডিটের কাজ"), QStringLiteral("ভেলুমান সম্পাদকীয় ডেস্ক"),
      [this]() { goBackFrom(this); }, editorBadge(colors_), true);
  header->setObjectName(QStringLiteral("header"));
  showBackOnlyWhenItCanPop(header->backButton(), this);
  auto* headBox = new QWidget;
  auto* hl = new QVBoxLayout(headBox);
  hl->setContentsMargins(16, 14, 16, 8);
  hl->addWidget(header);
  col->addWidget(editorCentred(headBox, kMaxWidth));

  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("tasksList"));
  list_->setIndicatorColour(colors_.accent());
  list_->setOnRefresh([this]() { return _load(); });
  const auto padded = [](QWidget* w, int top) { return editorListRow(w, top, kMaxWidth); };
  if (loading_) {
    // The placeholders copy the rhythm of the loaded page: the first has the hero's gap of 8, the
    // others the cards' gap of 14.
    for (int i = 0; i < 4; ++i) {
      auto* s = new LuxSkeleton(colors_, std::nullopt, i == 0 ? 140 : 150, 22);
      s->setObjectName(QStringLiteral("skeleton"));
      list_->addWidget(padded(s, i == 0 ? 8 : 14));
    }
  } else {
    list_->addWidget(padded(hero(), 8));
    auto* titleRow = new QWidget;
    titleRow->setAttribute(Qt::WA_TranslucentBackground);
    auto* tr = new QHBoxLayout(titleRow);
    tr->setContentsMargins(0, 0, 0, 0);
    tr->addWidget(new RvSerifTitle(colors_, QStringLiteral("এডিটের "), QStringLiteral("তালিকা")), 1);
    auto* count = colourLabel(toBn(qint64(tasks_.size())) + QStringLiteral("টি"), luxTextFont(13, 700),
                              colors_.textMuted());
    count->setObjectName(QStringLiteral("taskCount"));
    tr->addWidget(count, 0, Qt::AlignBottom);
    list_->addWidget(padded(titleRow, 22));
    if (tasks_.empty()) {
      QWidget* empty = editorEmptyCard(colors_, QStringLiteral("☕"), QStringLiteral("এখন কোনো কাজ নেই"),
                                       QStringLiteral("Reviewer নতুন গল্প পাঠালে এখানে দেখাবে।"));
      list_->addWidget(padded(empty, 14));
    } else {
      int i = 0;
      for (const Json& task : tasks_) {
        list_->addWidget(padded(new LuxRise(taskCard(task, i), i + 1), 14));
        ++i;
      }
    }
  }
  auto* foot = new QWidget;
  foot->setFixedHeight(30);
  list_->addWidget(foot);
  col->addWidget(list_, 1);
  lay->addWidget(new LuxAmbient(colors_, page));
}
