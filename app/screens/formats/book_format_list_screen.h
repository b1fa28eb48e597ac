#pragma once
// The staff list of stories to lay out as books; public-domain stories only when the flag is on.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class BookFormatListScreen : public PlaceholderPage {
 public:
  explicit BookFormatListScreen(bool /*publicDomainOnly*/)
      : PlaceholderPage(QStringLiteral("BookFormatListScreen")) {}
};
