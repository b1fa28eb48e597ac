#pragma once
// The staff library of story covers for social posts: a grid of covers page by page, searched and
// filtered by status and by the "used" badge, with their counts; covers are previewed, downloaded
// one by one or in bulk into the Vellumo folder of Downloads, their links copied, and marked or
// unmarked as posted. Only the newest load's reply is applied.
#include <QPointer>
#include <QSet>
#include <QStringList>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "theme/app_theme.h"

class Navigator;

class SearchPause;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ScrollList;

namespace mimg {
class ImageCard;
}

class MarketingImagesScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kSearchPauseMs = 450;
  static constexpr int kNearEndPx = 300;
  static constexpr int kCellHeight = 300;
  static constexpr int kWideFrom = 700;

  MarketingImagesScreen();
  ~MarketingImagesScreen() override;

  // ---- state, for tests ----
  const QList<Json>& items() const { return items_; }
  const QSet<QString>& selection() const { return selection_; }
  int pageNumber() const { return page_; }
  qint64 total() const { return total_; }
  bool hasMore() const { return hasMore_; }
  bool isLoading() const { return loading_; }
  bool isLoadingMore() const { return loadingMore_; }
  bool hasError() const { return error_; }
  const QString& search() const { return search_; }
  const QString& statusFilter() const { return status_; }
  const QString& usedFilter() const { return used_; }
  qint64 usedCount() const { return usedCount_; }
  qint64 unusedCount() const { return unusedCount_; }
  bool isSelecting() const { return !selection_.isEmpty(); }

  // ---- widgets, for tests ----
  QLabel* titleLabel() const { return title_; }
  QAbstractButton* backButton() const { return back_; }
  QToolButton* closeSelectionButton() const { return closeSel_; }
  QPushButton* selectAllButton() const { return selectAll_; }
  QToolButton* markButton() const { return markSel_; }
  QToolButton* unmarkButton() const { return unmarkSel_; }
  QToolButton* downloadSelectedButton() const { return downloadSel_; }
  QPushButton* floatingButton() const { return floating_; }
  QLineEdit* searchField() const { return searchField_; }
  QToolButton* clearButton() const { return clear_; }
  QLabel* totalLabel() const { return totalLabel_; }
  ScrollList* list() const { return list_; }
  // The chips of a row ("status" or "used") in order.
  QList<QWidget*> chips(const QString& row) const;
  // The card of a record when it has been made.
  mimg::ImageCard* card(const QString& key) const;
  // The body shown now: "loading", "error", "empty" or "grid".
  QString bodyKind() const { return bodyKind_; }

  // ---- the page's steps ----
  QCoro::Task<> _loadFirst();
  // Loads the next page; answers whether the grid should keep asking.
  QCoro::Task<bool> _loadNext();
  void _onSearchChanged(const QString& text);
  void _setStatusFilter(const QString& status);
  void _setUsedFilter(const QString& used);
  void _toggleSelect(const QString& key);
  void _selectAll();
  void _clearSelection();
  // Marks (true) or unmarks the records with these keys.
  QCoro::Task<> _setUsed(QStringList keys, bool used);
  QCoro::Task<> _downloadOne(QString key);
  QCoro::Task<> _downloadSelected();
  void _copyLink(const QString& key);
  QCoro::Task<> _showPreview(QString key);

  QCoro::Task<bool> confirmLeave() override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void restyle();
  void rebuildBody();
  void syncHeader();
  void syncCards();
  void placeFloating();
  void toast(const QString& text);
  const Json* record(const QString& key) const;
  QWidget* makeCard(int index);
  QList<Json> selectedRecords() const;

  AppColors colors_;
  QList<Json> items_;
  QSet<QString> selection_;
  InFlight marking_;  // records whose badge change is out
  int page_ = 0;
  qint64 total_ = 0;
  bool hasMore_ = false;
  bool loading_ = true;
  bool loadingMore_ = false;
  bool error_ = false;
  QString search_;
  QString status_ = QStringLiteral("approved");
  QString used_ = QStringLiteral("all");
  qint64 usedCount_ = 0;
  qint64 unusedCount_ = 0;
  QString bodyKind_;
  int gridSection_ = -1;
  int gridCount_ = 0;
  // A failed next page leaves the grid's own paging off until the grid is scrolled again.
  bool pagingPaused_ = false;

  QWidget* bar_ = nullptr;
  QAbstractButton* back_ = nullptr;
  QToolButton* closeSel_ = nullptr;
  QLabel* title_ = nullptr;
  QPushButton* selectAll_ = nullptr;
  QToolButton* markSel_ = nullptr;
  QToolButton* unmarkSel_ = nullptr;
  QToolButton* downloadSel_ = nullptr;
  QWidget* searchBox_ = nullptr;
  QLineEdit* searchField_ = nullptr;
  QToolButton* clear_ = nullptr;
  QWidget* statusRow_ = nullptr;
  QWidget* usedRow_ = nullptr;
  QLabel* totalLabel_ = nullptr;
  QWidget* spinner_ = nullptr;
  QWidget* errorBox_ = nullptr;
  ScrollList* list_ = nullptr;
  QPushButton* floating_ = nullptr;
  SearchPause* searchPause_ = nullptr;
  QPointer<Navigator> watchedNavigator_;
};
