#pragma once
// The profile service. The app-wide switch of the reader rank feature lives here: set from the
// profile summary, the month rank reply and the reader prizes page; the main navigation listens.
#include "core/notifier.h"

class ProfileApi {
 public:
  ProfileApi() = delete;
  // The reader rank feature is on; listeners are told only when the value changes.
  static Notifier<bool> rankEnabled;
};
