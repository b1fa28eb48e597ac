#pragma once
// The reader's offline books, embedded as library sub-tab 1: one row per book, newest first, with
// reading and deletion, or an empty shelf that leads to browsing. It follows DownloadService::books
// and the theme; the library's scroll list around it gives the pull-to-refresh.
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QVBoxLayout;
class QLabel;

// One offline book: cover, title, author, the save date, "পড়ুন" and the delete icon.
class DownloadsTabRow : public QWidget {
  Q_OBJECT
 public:
  DownloadsTabRow(const LuxColors& colors, const Json& entry, QWidget* parent = nullptr);
  qint64 storyId() const { return storyId_; }
  QString title() const;
  QString author() const;
  QString dateLine() const;
  QWidget* readButton() const { return read_; }
  QWidget* deleteButton() const { return delete_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  qint64 storyId_;
  QLabel* title_;
  QLabel* author_;
  QLabel* date_;
  QWidget* read_;
  QWidget* delete_;
};

class DownloadsTab : public QWidget {
  Q_OBJECT
 public:
  explicit DownloadsTab(QWidget* parent = nullptr);
  QList<DownloadsTabRow*> rows() const;
  // The empty shelf, or null while books are shown.
  QWidget* emptyState() const { return empty_; }
  QWidget* browseButton() const { return browse_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

  // Opens the book: the reader resumes at the saved position (part 0), or starts at the first part.
  void openBook(qint64 storyId, const QString& title);
  // Asks first; removes the book and its file on "হ্যাঁ, মুছুন".
  QCoro::Task<> confirmRemove(qint64 storyId, QString title);

 private:
  void rebuild();
  LuxColors colors_;
  QVBoxLayout* lay_;
  QWidget* body_ = nullptr;
  QWidget* empty_ = nullptr;
  QWidget* browse_ = nullptr;
};
