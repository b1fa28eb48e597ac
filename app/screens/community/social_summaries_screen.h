#pragma once
// The social team's list of written summaries.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class SocialSummariesScreen : public PlaceholderPage {
 public:
  SocialSummariesScreen() : PlaceholderPage(QStringLiteral("SocialSummariesScreen")) {}
};
