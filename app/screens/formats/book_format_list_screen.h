#pragma once
// The staff list of stories to lay out as books (public-domain stories only when the flag is on):
// searched by title or writer, page by page; a tap opens the layout editor and the list reloads
// when it closes. A back button shows only when the list was pushed on its own.
#include <QPointer>

#include "core/json.h"
#include "core/ui/page.h"

class QLabel;
class QLineEdit;
class SearchPause;
class ScrollList;
class StudioCircleButton;

class BookFormatListScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kSearchPauseMs = 400;
  static constexpr int kThreshold = 300;

  explicit BookFormatListScreen(bool publicDomainOnly, QWidget* parent = nullptr);
  ~BookFormatListScreen() override;

  const bool publicDomainOnly;

  // The first page for the trimmed search text (also the retry).
  QCoro::Task<> load();
  // The next page; answers whether more may follow.
  QCoro::Task<bool> loadMore();
  QCoro::Task<> open(qint64 storyId);

  bool isLoading() const { return loading_; }
  bool hasMore() const { return hasMore_; }
  const Json& books() const { return books_; }
  std::optional<QString> error() const { return error_; }
  QLineEdit* searchEdit() const;
  ScrollList* list() const { return list_; }
  QWidget* backButton() const;
  QLabel* titleLabel() const { return title_; }
  // Widgets of the list by object name: "bookRow" (property storyId), "formattedChip", "emptyText",
  // "errorText", "retryButton".
  QWidget* row(qint64 storyId) const;

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void rebuild();
  void appendRows(int from);
  QWidget* bookRow(const Json& book);
  void restyle();

  bool loading_ = true;
  bool hasMore_ = false;
  Json books_ = Json::array();
  std::optional<QString> error_;
  QLabel* title_;
  StudioCircleButton* back_ = nullptr;
  QWidget* bar_;
  class StudioInputField* search_;
  SearchPause* pause_ = nullptr;
  ScrollList* list_;
};
