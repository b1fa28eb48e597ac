/*
 * Keeps a key in the shared set exactly as long as one ticket holds it.
 */
#include "core/in_flight.h"

InFlight::Ticket& InFlight::Ticket::operator=(Ticket&& o) noexcept {
  if (this != &o) {
    // Otherwise the old key would stay busy.
    release();
    keys_ = std::move(o.keys_);
    key_ = std::move(o.key_);
  }
  return *this;
}

void InFlight::Ticket::release() {
  if (!keys_) return;
  keys_->erase(key_);
  keys_.reset();
}

InFlight::Ticket InFlight::take(const QString& key) {
  if (!keys_->insert(key).second) return {};
  return Ticket(keys_, key);
}
