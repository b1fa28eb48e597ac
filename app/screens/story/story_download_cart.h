#pragma once
// The story page's offline book and the cart: the download button of the main pair, the sheet of a
// downloaded book, adding the book to the cart and opening the cart. The page owns one.
#include <QObject>

#include <qcoro/qcorotask.h>

class QWidget;
class StoryDetailScreen;
class StoryDetailState;

class StoryDownloadCart : public QObject {
  Q_OBJECT
 public:
  explicit StoryDownloadCart(StoryDetailScreen* page);
  StoryDetailState* state() const;

  // Follows the book's download: downloading, downloaded (opens the sheet) or offered.
  QWidget* _downloadButton();
  QCoro::Task<> _download();
  QCoro::Task<> _downloadedOptions();
  QCoro::Task<> _addToCart();
  // Opens the cart over the page and reloads the page when it closes.
  QCoro::Task<> _openCart();

 private:
  StoryDetailScreen* page_;
};
