#pragma once
// The payment page for one book or its audiobook: story id, title, price in whole taka, cover URL,
// author, and whether the audio is bought on its own. Closes with true after a successful purchase.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class BuyBookScreen : public PlaceholderPage {
 public:
  BuyBookScreen(qint64 storyId, const QString& title, qint64 price, const QString& coverUrl,
                const QString& authorName, bool isAudiobook = false)
      : PlaceholderPage(QStringLiteral("BuyBookScreen")),
        storyId_(storyId),
        title_(title),
        price_(price),
        coverUrl_(coverUrl),
        authorName_(authorName),
        isAudiobook_(isAudiobook) {}
  qint64 storyId() const { return storyId_; }
  const QString& title() const { return title_; }
  qint64 price() const { return price_; }
  const QString& coverUrl() const { return coverUrl_; }
  const QString& authorName() const { return authorName_; }
  bool isAudiobook() const { return isAudiobook_; }

 private:
  qint64 storyId_;
  QString title_;
  qint64 price_;
  QString coverUrl_;
  QString authorName_;
  bool isAudiobook_;
};
