#pragma once
// One list of the lines page: the reader's saved lines or highlights, loaded page by page, searched
// on the service, shown newest first or grouped by book, highlights filtered by colour. Each entry
// is a line card. It tells the page what an unsearched load brought and what a delete took away.
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/paged_load.h"
#include "screens/community/line_card.h"
#include "widgets/lux/lux_ui.h"

class SearchPause;
class QLineEdit;
class ScrollList;

class LinesTab : public LinesTabState {
  Q_OBJECT
 public:
  static constexpr qint64 kSearchPauseMs = 450;
  static constexpr int kNearEnd = 300;
  static inline const QString kSearchHint = QStringLiteral("লাইন বা বইয়ের নাম খুঁজুন...");
  static inline const QString kNewest = QStringLiteral("নতুন আগে");
  static inline const QString kByBook = QStringLiteral("বই অনুযায়ী");
  static inline const QString kAllColours = QStringLiteral("সব রং");
  static inline const QString kRetry = QStringLiteral("আবার চেষ্টা করুন");

  using LoadedReport = std::function<void(qint64 total, const QList<Json>& items)>;

  LinesTab(bool highlights, LoadedReport onLoaded, std::function<void(const QString&)> onRemoved,
           QWidget* parent = nullptr);
  ~LinesTab() override;

  // Page 0 (reset) or the next page; `spinner` off for a refresh that keeps the list on screen.
  QCoro::Task<> _load(bool reset, bool spinner = true);
  // Restarts the 450 ms pause after which the trimmed text becomes the search.
  void _onSearch(const QString& text);
  // The entries the colour filter lets through, in list order.
  QList<Json> _visible() const;
  struct BookGroup {
    QString key;  // the story id as text
    QList<Json> items;
  };
  // Grouped by book in the order each book first appears; entries keep their order.
  static QList<BookGroup> _grouped(const QList<Json>& visible);
  // The glass panel of the empty and error states.
  QWidget* _empty(const LuxColors& colors, const QString& sign, const QString& text,
                  std::function<void()> action = {});
  // The empty panel's text for the search, the colour filter and the tab.
  QString emptyText() const;

  void setColourFilter(const QString& key);
  void setByBook(bool on);
  void setColors(const LuxColors& colors);

  const QString& search() const { return search_; }
  qint64 page() const { return paged_->page(); }
  bool hasMore() const { return paged_->hasMore(); }
  bool isLoading() const { return paged_->isLoading(); }
  bool isLoadingMore() const { return paged_->isLoadingMore(); }
  bool hasError() const { return paged_->hasError(); }
  bool isResetting() const { return paged_->isResetting(); }
  const QString& colourFilter() const { return colour_; }
  bool byBook() const { return byBook_; }
  ScrollList* list() const { return list_; }
  QLineEdit* searchField() const { return field_; }
  // The list's first section, where the page puts its header, spotlight and tab switch.
  QWidget* frameSlot() const { return slot_; }

 protected:
  void itemsChanged() override { rebuildBody(); }

 private:
  void rebuildBody();
  void fillBody();
  QWidget* toolsRow();
  QWidget* groupHeader(const BookGroup& group);
  QWidget* searchBox();
  // Takes a page's entries and the total it tells.
  void take(const ApiReply& reply, const QList<Json>& entries, bool reset);

  LoadedReport onLoaded_;
  LuxColors colors_;
  ScrollList* list_ = nullptr;
  QWidget* slot_ = nullptr;
  QPointer<QLineEdit> field_;
  QWidget* clear_ = nullptr;
  SearchPause* pause_ = nullptr;
  PagedLoad* paged_ = nullptr;
  QString typed_;
  QString search_;
  QString colour_;
  bool byBook_ = false;
  int bodyFrom_ = 2;  // sections before the tools row: the frame slot and the search box
};
