#pragma once
// The public profile of a writer (by user id, above 0).
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class WriterProfileScreen : public PlaceholderPage {
 public:
  explicit WriterProfileScreen(int writerUserId)
      : PlaceholderPage(QStringLiteral("WriterProfileScreen")), writerUserId_(writerUserId) {}
  int writerUserId() const { return writerUserId_; }

 private:
  int writerUserId_;
};
