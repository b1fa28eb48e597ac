#pragma once
// The comments tab of the writer insights page: the writer's books with their comment counts.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class WriterCommentsTab : public PlaceholderPage {
 public:
  WriterCommentsTab() : PlaceholderPage(QStringLiteral("WriterCommentsTab")) {}
};
