/*
 * Runs a callback once a line edit has been quiet for a set time. A ClockTimer owned by the pause
 * does the counting, each text signal starts it over, and its timeout calls the callback.
 */
#include "core/ui/search_pause.h"

#include <QLineEdit>

#include "core/clock.h"

SearchPause::SearchPause(qint64 ms, QObject* owner, std::function<void()> then)
    : QObject(owner), ms_(ms), timer_(new ClockTimer(this)) {
  connect(timer_, &ClockTimer::timeout, this, std::move(then));
}

void SearchPause::restart() { timer_->start(ms_, false); }

void SearchPause::stop() { timer_->stop(); }

bool SearchPause::isPending() const { return timer_->isActive(); }

// The pause is the receiver, so the connection ends when either the field or the pause is
// destroyed.
void restartOnTyping(QLineEdit* field, SearchPause* pause, PauseOn on) {
  if (on == PauseOn::edits)
    QObject::connect(field, &QLineEdit::textEdited, pause, &SearchPause::restart);
  else
    QObject::connect(field, &QLineEdit::textChanged, pause, &SearchPause::restart);
}

SearchPause* onTypingPause(QLineEdit* field, qint64 ms, QObject* ctx, std::function<void()> then,
                           PauseOn on) {
  auto* pause = new SearchPause(ms, ctx, std::move(then));
  restartOnTyping(field, pause, on);
  return pause;
}
