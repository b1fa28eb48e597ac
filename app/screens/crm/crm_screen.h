#pragma once
// The reader CRM console.
// For now the shared placeholder page stands in for it.
#include <QDate>
#include <QString>

#include "screens/shell/placeholder_page.h"

class CrmScreen : public PlaceholderPage {
 public:
  CrmScreen() : PlaceholderPage(QStringLiteral("CrmScreen")) {}
};

// The date's own calendar fields as YYYY-MM-DD (ASCII digits), the year padded to four digits:
// every period the console sends is made by it.
QString _ymd(const QDate& date);
