#pragma once
// The studio page of one audiobook.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AudiobookEditScreen : public PlaceholderPage {
 public:
  explicit AudiobookEditScreen(qint64 id) : PlaceholderPage(QStringLiteral("AudiobookEditScreen")), id_(id) {}
  qint64 audiobookId() const { return id_; }

 private:
  qint64 id_;
};
