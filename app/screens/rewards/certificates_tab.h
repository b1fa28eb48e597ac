#pragma once
// The reader's certificate list, embedded as a library sub-tab. For now the shared placeholder page
// stands in for it.
#include "screens/shell/placeholder_page.h"

class CertificatesTab : public PlaceholderPage {
 public:
  explicit CertificatesTab(QWidget* parent = nullptr)
      : PlaceholderPage(QStringLiteral("CertificatesTab"), parent) {}
};
