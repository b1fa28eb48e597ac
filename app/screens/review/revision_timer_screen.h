#pragma once
// The revision timer console. For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class RevisionTimerScreen : public PlaceholderPage {
 public:
  explicit RevisionTimerScreen(int firstSegment = 0)
      : PlaceholderPage(QStringLiteral("RevisionTimerScreen")), firstSegment_(firstSegment) {}
  int firstSegment() const { return firstSegment_; }

 private:
  int firstSegment_;
};
