#pragma once
// The admin sales report, opened on a section.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AdminSalesReportScreen : public PlaceholderPage {
 public:
  explicit AdminSalesReportScreen(int /*initialSection*/)
      : PlaceholderPage(QStringLiteral("AdminSalesReportScreen")) {}
};
