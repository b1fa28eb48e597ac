#pragma once
// The staff work report.
// For now the shared placeholder page stands in for it.
#include "screens/placeholder_page.h"

class StaffWorkReportScreen : public PlaceholderPage {
 public:
  StaffWorkReportScreen() : PlaceholderPage(QStringLiteral("StaffWorkReportScreen")) {}
};
