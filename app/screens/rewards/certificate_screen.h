#pragma once
// The page of one reading certificate, opened with its record as the service sent it.
// For now the shared placeholder page stands in for it.
#include "core/json.h"
#include "screens/shell/placeholder_page.h"

class CertificateScreen : public PlaceholderPage {
 public:
  explicit CertificateScreen(Json record)
      : PlaceholderPage(QStringLiteral("CertificateScreen")), record(std::move(record)) {}
  const Json record;
};
