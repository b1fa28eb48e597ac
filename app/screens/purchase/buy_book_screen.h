#pragma once
// The page on which a reader buys one book or audiobook (closes with true after a purchase).
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class BuyBookScreen : public PlaceholderPage {
 public:
  BuyBookScreen(qint64 storyId, QString title, qint64 price, QString coverUrl, QString authorName,
                bool audiobook)
      : PlaceholderPage(QStringLiteral("BuyBookScreen")),
        storyId(storyId),
        title(std::move(title)),
        price(price),
        coverUrl(std::move(coverUrl)),
        authorName(std::move(authorName)),
        audiobook(audiobook) {}
  const qint64 storyId;
  const QString title;
  const qint64 price;
  const QString coverUrl;
  const QString authorName;
  const bool audiobook;
};
