#pragma once
// The staff work report (weekly, monthly, yearly).
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class WorkReportScreen : public PlaceholderPage {
 public:
  WorkReportScreen() : PlaceholderPage(QStringLiteral("WorkReportScreen")) {}
};
