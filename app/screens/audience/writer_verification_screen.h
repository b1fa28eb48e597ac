#pragma once
// The staff list of writers with the verified badge switch.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class WriterVerificationScreen : public PlaceholderPage {
 public:
  WriterVerificationScreen() : PlaceholderPage(QStringLiteral("WriterVerificationScreen")) {}
};
