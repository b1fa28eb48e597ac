#pragma once
// The stories of one genre as a grid of book cards, page by page as the reader scrolls, in the
// base palette. A failed first page offers a retry; a failed later page keeps what is shown and
// asks for the same offset again on the next scroll near the end.
#include <QPointer>
#include <QStringList>

#include "core/json.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "theme/app_theme.h"

class QLabel;
class GenreBookCard;

class CategoryBrowseScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kThreshold = 300;  // pixels from the end that ask for the next page
  static inline const QString kAllGenres = QStringLiteral("সব ধরন");
  static inline const QString kEmptyText = QStringLiteral("এই ক্যাটাগরিতে এখনো কোনো গল্প নেই");
  static inline const QString kFailedText = QStringLiteral("সংযোগ করা যাচ্ছে না");
  static inline const QString kRetryText = QStringLiteral("আবার চেষ্টা করুন");

  // subGenres is not read: every request sends an empty sub-genre list.
  CategoryBrowseScreen(QString genre, QStringList subGenres = {});

  const QString genre;
  const QStringList subGenres;

  // Asks for the next page and applies it; answers whether the list may go on asking by itself.
  QCoro::Task<bool> _loadMore();
  // One card, pressable, opening its story.
  QWidget* _buildBookCard(const AppColors& colors, const Json& story);
  // Grid geometry at a width: cells at most 200 wide, width to height 0.68, 10-pixel gaps.
  static GridGeometry gridAt(int width);

  QString title() const;
  const Json& stories() const { return stories_; }
  int offset() const { return offset_; }
  bool isLoading() const { return loading_; }
  bool hasMore() const { return hasMore_; }
  // The first page failed and nothing is shown.
  bool failedEmpty() const { return failed_ && stories_.empty(); }
  ScrollList* list() const { return list_; }
  QLabel* titleLabel() const { return title_; }
  // The card of story i when it has been made.
  GenreBookCard* card(int i) const;
  // The number of grid cells (stories plus two spinner cells while more pages exist).
  int cellCount() const;
  // The centred note shown in place of the grid (empty genre or failed first page), or null.
  QWidget* note() const { return note_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QCoro::Task<> loadAndPage();
  void restyle();
  // keep: the cells below it are unchanged (-1: build everything anew).
  void rebuild(int keep = -1);
  QWidget* cell(int i);
  QCoro::Task<> openStory(qint64 id);

  Json stories_ = Json::array();
  int offset_ = 0;
  bool loading_ = false;
  bool hasMore_ = true;
  bool failed_ = false;
  // A later page failed: the next scroll change lets the list ask again.
  bool retryOnScroll_ = false;
  bool gridShown_ = false;
  QPointer<QWidget> note_;

  AppColors colors_;
  QWidget* bar_;
  QLabel* title_;
  class BackArrowButton* back_ = nullptr;
  ScrollList* list_;
  ScrollOffsetStore* offsets_;
};
