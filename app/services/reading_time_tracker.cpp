/*
 * Counts seconds per part on a repeating timer and passes them to the reading outbox in portions.
 * setPart() must name a part before ticks count, and noteInput() keeps the idle limit from
 * stopping them.
 */
#include "reading_time_tracker.h"

#include "core/clock.h"
#include "services/reading_outbox.h"
#include "services/session.h"

ReadingTimeTracker::ReadingTimeTracker(qint64 storyId, std::function<bool()> onScreen, QObject* parent)
    : QObject(parent),
      story_(storyId),
      userKey_(sessionUserKey()),
      onScreen_(std::move(onScreen)),
      lastInputMs_(Clock::steadyMs()) {
  timer_ = new ClockTimer(this);
  connect(timer_, &ClockTimer::timeout, this, [this]() { tick(); });
  timer_->start(kTickMs, true);
}

void ReadingTimeTracker::noteInput() { lastInputMs_ = Clock::steadyMs(); }

void ReadingTimeTracker::tick() {
  if (part_ <= 0 || !onScreen_ || !onScreen_()) return;
  if (Clock::steadyMs() - lastInputMs_ > kIdleMs) return;
  ++seconds_;
  ++total_;
  if (seconds_ >= kHandOverSecs) handOver();
}

void ReadingTimeTracker::setPart(qint64 partId, int percent) {
  if (partId != part_) {
    handOver();
    part_ = partId;
    percent_ = 0;
    // With −1 even 0 percent counts as news, so a part opened and left at once is still handed
    // over, with 0 seconds.
    handedPercent_ = -1;
    seconds_ = 0;
  }
  // Paging back does not lower the progress: 40 followed by 30 stays 40.
  percent_ = std::max(percent_, percent);
}

void ReadingTimeTracker::lastPageShown() { handOver(); }

bool ReadingTimeTracker::handOver() {
  if (part_ <= 0 || (seconds_ == 0 && percent_ <= handedPercent_)) return false;
  // Signed out or another user meanwhile: what was read is not theirs.
  if (isSignedIn() && sessionUserKey() == userKey_) ReadingOutbox::add(story_, part_, percent_, seconds_);
  // Cleared for a changed user as well, so those seconds cannot surface in a later portion.
  seconds_ = 0;
  handedPercent_ = percent_;
  emit handedOver();
  return true;
}
