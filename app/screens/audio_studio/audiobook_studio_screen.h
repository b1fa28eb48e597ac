#pragma once
// The audiobook studio list.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AudiobookStudioScreen : public PlaceholderPage {
 public:
  AudiobookStudioScreen() : PlaceholderPage(QStringLiteral("AudiobookStudioScreen")) {}
};
