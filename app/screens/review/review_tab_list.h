#pragma once
// The paged list of one review tab: pages of episode rows, the next page near the end, replies of
// older loads dropped, a card per row, and the workspace opened for a tapped row. A row the
// workspace hands back is updated in place or leaves the list; on the approved tab a header of the
// published catalogue filters the rows.
#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/review/review_ui.h"

class QVBoxLayout;
class ScrollList;

class ReviewTabList : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void(const QMap<QString, qint64>&)> counts;
    std::function<void(const QString& from, const QString& to)> moved;
    std::function<void()> deleted;
  };
  static constexpr int kPagingPx = 300;
  static constexpr int kMaxWidth = 960;
  static constexpr int kPreviewChars = 160;
  static inline const QString kLoadFailed = QStringLiteral("তালিকা আনা যায়নি।");
  // Makes the first item of the list (the screen's stat strip), or null for none.
  using HeaderFn = std::function<QWidget*()>;

  ReviewTabList(const RvColors& colors, QString tab, QString search, int refresh, Actions actions,
                HeaderFn header = {}, QWidget* parent = nullptr);

  // The screen's inputs: a new search reloads with the placeholders, else a new refresh number
  // reloads quietly.
  void setInputs(const QString& search, int refresh);

  // Loads the first page (reset) or the next one.
  QCoro::Task<> _load(bool reset, bool placeholders = true);
  // The published-catalogue filter (approved tab).
  void _setFilter(const QString& key);
  // Opens the workspace for a row and applies what it hands back.
  QCoro::Task<> _open(Json row);
  // Applies the workspace's result for the row that was opened.
  void _applyReturn(const Json& opened, const std::optional<Json>& result);
  // The row's lock ("review" or "edit") is held by someone other than the signed-in user.
  static bool lockedByOther(const Json& row, const QString& kind);

  const QString& tab() const { return tab_; }
  const QString& search() const { return search_; }
  const QList<Json>& rows() const { return rows_; }
  qint64 page() const { return page_; }
  bool hasMore() const { return hasMore_; }
  bool isLoading() const { return loading_; }
  bool isLoadingMore() const { return loadingMore_; }
  bool isReloading() const { return reloading_; }
  bool hasError() const { return error_; }
  const QString& filter() const { return filter_; }
  const Json& published() const { return published_; }
  const QString& serverNow() const { return serverNow_; }
  bool allCategoriesShown() const { return allCats_; }
  ScrollList* list() const { return list_; }
  // The row cards in order (object name "rowCard").
  QList<QWidget*> cards() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  // Rebuilds and returns to the offset; neither asks for a page.
  void rebuildAt(int offset);
  void appendCards(int from);
  void addTail();
  void onScroll();
  QWidget* padded(QWidget* w, int top) const;
  QWidget* card(const Json& row, int index);
  QWidget* emptyPanel() const;
  QWidget* errorView();

  RvColors colors_;
  QString tab_;
  QString search_;
  int refresh_;
  Actions actions_;
  HeaderFn header_;
  ScrollList* list_;

  QList<Json> rows_;
  qint64 page_ = 0;
  bool hasMore_ = false;
  bool loading_ = true;
  bool loadingMore_ = false;
  bool reloading_ = false;
  bool error_ = false;
  int loadSeq_ = 0;
  QString filter_;
  Json published_;
  QString serverNow_;
  bool allCats_ = false;
  bool started_ = false;
  bool building_ = false;
  int tailSection_ = -1;
};
