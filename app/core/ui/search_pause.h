#pragma once
// The wait after a keystroke before a search runs.
#include <QObject>
#include <functional>

class ClockTimer;
class QLineEdit;

// restart() begins the wait again; `then` runs once `ms` of the app clock have passed without
// another restart. The pause belongs to its owner, not to a field, so a field made again (with the
// theme) keeps a wait that its predecessor started.
class SearchPause : public QObject {
 public:
  SearchPause(qint64 ms, QObject* owner, std::function<void()> then);
  void restart();
  void stop();
  bool isPending() const;

 private:
  qint64 ms_;
  ClockTimer* timer_;
};

// Which edits start the wait: every change of the text (one set from code too) or only the
// person's own typing and pasting.
enum class PauseOn { changes, edits };

// Each edit of `field` restarts `pause`.
void restartOnTyping(QLineEdit* field, SearchPause* pause, PauseOn on = PauseOn::changes);

// A pause owned by `ctx` that `field`'s edits restart: `then` runs after `ms` without one.
SearchPause* onTypingPause(QLineEdit* field, qint64 ms, QObject* ctx, std::function<void()> then,
                           PauseOn on = PauseOn::changes);
