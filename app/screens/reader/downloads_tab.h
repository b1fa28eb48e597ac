#pragma once
// The reader's downloads page, embedded as a library sub-tab. For now the shared placeholder page
// stands in for it.
#include "screens/shell/placeholder_page.h"

class DownloadsTab : public PlaceholderPage {
 public:
  explicit DownloadsTab(QWidget* parent = nullptr)
      : PlaceholderPage(QStringLiteral("DownloadsTab"), parent) {}
};
