#pragma once
// The staff list of stories for writing social-media summaries.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class SocialWriteListScreen : public PlaceholderPage {
 public:
  SocialWriteListScreen() : PlaceholderPage(QStringLiteral("SocialWriteListScreen")) {}
};
