#pragma once
// The reader's library, tab 3 of the main navigation for signed-in users. A new identity key
// starts a fresh page, which opens on the sub-tab pending in NavRequests::pendingLibraryTab (4 is
// the certificates). For now the shared placeholder page stands in for its content.
#include "screens/shell/placeholder_page.h"

class LibraryScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  static constexpr int kSubTabCount = 5;
  explicit LibraryScreen(qint64 identityKey);
  qint64 identityKey() const { return identityKey_; }
  // The sub-tab shown (0 to 4).
  int subTab() const { return subTab_; }

 private:
  qint64 identityKey_;
  int subTab_ = 0;
};
