#pragma once
// The staff work report.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class StaffWorkReportScreen : public PlaceholderPage {
 public:
  StaffWorkReportScreen() : PlaceholderPage(QStringLiteral("StaffWorkReportScreen")) {}
};
