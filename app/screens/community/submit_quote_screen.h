#pragma once
// The line-of-the-day submission page.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class SubmitQuoteScreen : public PlaceholderPage {
 public:
  SubmitQuoteScreen() : PlaceholderPage(QStringLiteral("SubmitQuoteScreen")) {}
};
