#pragma once
// The frame the two staff lists of social-media summaries share: the title bar, a search that
// waits 450 ms after the last keystroke, three filter chips with their counts, an optional
// information line and the body (spinner, error with retry, or a pull-to-refresh list that asks for
// the next page within 300 pixels of its end). Each list gives its request, its chips and its cards.
#include <QAction>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "core/ui/paged_load.h"
#include "services/api_reply.h"
#include "theme/app_theme.h"

class SearchPause;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ScrollList;

class SocialListFrame : public Page {
  Q_OBJECT
 public:
  static constexpr qint64 kSearchPauseMs = 450;
  static constexpr int kNearEnd = 300;
  static constexpr int kMaxWidth = 920;
  static constexpr int kEmptyTop = 100;
  static inline const QString kSearchHint = QStringLiteral("গল্পের নাম, লেখক বা জেনরা খুঁজুন...");
  static inline const QString kRetry = QStringLiteral("আবার চেষ্টা করুন");
  static inline const QString kNothing = QStringLiteral("এই তালিকায় কিছু নেই");

  // One filter chip: its key, its label and the key of its count in the reply's `counts`.
  struct Chip {
    QString key;
    QString label;
    QString countKey;
  };
  struct Spec {
    QString objectName;
    QString title;
    QString filter;  // the filter at start
    std::vector<Chip> chips;
    QString info;  // the information line under the chips; none when empty
  };

  ~SocialListFrame() override;

  // Page 0 (reset) or the next page; `spinner` off for a reload that keeps the list on screen.
  QCoro::Task<> _load(bool reset, bool spinner = true);
  // Restarts the pause after which the trimmed text, when new, becomes the search.
  void _onSearch(const QString& text);
  // The clear button: empties the field and the search and reloads at once.
  void clearSearch();
  // A chip tap: a new filter reloads with the spinner; the selected one does nothing.
  void chooseFilter(const QString& key);
  // The chip's text: the label, " (", the count in Bengali digits and ")".
  static QString chipText(const QString& label, qint64 count);
  // The line of an empty list.
  virtual QString emptyText() const;

  const QString& filter() const { return filter_; }
  const QString& search() const { return search_; }
  qint64 page() const { return paged_->page(); }
  bool hasMore() const { return paged_->hasMore(); }
  bool isLoading() const { return paged_->isLoading(); }
  bool isLoadingMore() const { return paged_->isLoadingMore(); }
  bool hasError() const { return paged_->hasError(); }
  bool isResetting() const { return paged_->isResetting(); }
  const QList<Json>& items() const { return items_; }
  qint64 count(const QString& key) const { return counts_.value(key, 0); }
  ScrollList* list() const { return list_; }
  QLineEdit* searchField() const { return field_; }
  QAction* clearAction() const { return clear_; }
  QPushButton* chipButton(const QString& key) const;

 protected:
  explicit SocialListFrame(Spec spec);
  // Called at the end of the list's constructor: the first load.
  void start();
  virtual QCoro::Task<ApiReply> request(QString filter, qint64 page, QString search) = 0;
  // The card of one entry, in the current palette.
  virtual QWidget* card(const Json& item) = 0;
  // Builds the body again from the state; the list keeps its place.
  void rebuildBody();
  void snack(const QString& text, qint64 ms = 4000);
  const AppColors& colors() const { return colors_; }

 private:
  void buildUi();
  void fillBody();
  QWidget* searchBox();
  QWidget* chipRow();
  void syncChips();
  // Takes a page's entries and the chips' counts.
  void take(const ApiReply& reply, const QList<Json>& entries, bool reset);

  Spec spec_;
  AppColors colors_;
  ScrollList* list_ = nullptr;
  QPointer<QLineEdit> field_;
  QPointer<QAction> clear_;
  QMap<QString, QPointer<QPushButton>> chips_;
  SearchPause* pause_ = nullptr;
  PagedLoad* paged_ = nullptr;
  QString typed_;
  QString filter_;
  QString search_;
  QList<Json> items_;
  QMap<QString, qint64> counts_;
};
