#pragma once
// The full player page of the book the player holds. onBuyBook, when given, is run after the page
// closed itself because the listener chose to buy a book whose audio is not sold on its own.
// For now the shared placeholder page stands in for it.
#include <functional>

#include "screens/shell/placeholder_page.h"

class AudiobookPlayerScreen : public PlaceholderPage {
 public:
  explicit AudiobookPlayerScreen(std::function<void()> onBuyBook = {})
      : PlaceholderPage(QStringLiteral("AudiobookPlayerScreen")), onBuyBook_(std::move(onBuyBook)) {}
  bool hasOnBuyBook() const { return bool(onBuyBook_); }

 private:
  std::function<void()> onBuyBook_;
};
