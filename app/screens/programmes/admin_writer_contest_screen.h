#pragma once
// The writer contest administration page.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AdminWriterContestScreen : public PlaceholderPage {
 public:
  AdminWriterContestScreen() : PlaceholderPage(QStringLiteral("AdminWriterContestScreen")) {}
};
