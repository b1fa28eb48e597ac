#pragma once
// The full page of one category, one tag or all kinds of books: a header with the name and book
// count, five filter pills, a spotlight card about the item, and the selected pill's book feed as
// a grid or a list. Each pill's feed is made the first time the pill is shown and lives, with its
// pages, until the page closes.
#include <QPointer>
#include <map>
#include <optional>

#include "category_browser_section.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "services/browse_api.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
struct TaxCategory;
namespace browse {
class BookSlivers;
class GradientPill;
}  // namespace browse

class BrowseCategoryPage : public Page {
  Q_OBJECT
 public:
  struct Pill {
    QString key;
    QString label;
  };
  static const QList<Pill>& pills();
  static inline const QString kSubtitle = QStringLiteral("ভেলুমান নির্বাচিত সংগ্রহ");
  static inline const QString kEmptyText = QStringLiteral("এই তালিকায় এখনো কোনো বই নেই");
  static inline const QString kEditorsPick = QStringLiteral("সম্পাদকীয় পছন্দ");
  static inline const QString kTagChip = QStringLiteral("ট্যাগ");

  explicit BrowseCategoryPage(BrowseItem item);
  ~BrowseCategoryPage() override;

  const BrowseItem& item() const { return item_; }
  const QString& filter() const { return filter_; }
  const std::optional<qint64>& count() const { return count_; }
  // The pill's feed, made on first use.
  Feed* _feed(const QString& key);
  // The feed of a pill when it has been made.
  Feed* feedIfMade(const QString& key) const;
  int feedCount() const { return int(feeds_.size()); }
  void _setFilter(const QString& key);

  // What the spotlight shows.
  QString iconKey() const;
  QString chipText() const;
  QString description() const;

  ScrollList* list() const { return list_; }
  browse::BookSlivers* slivers() const { return slivers_; }
  browse::GradientPill* pill(const QString& key) const;
  // The header's count chip, or null when no count above 0 is known.
  QWidget* countChip() const { return countChip_; }
  // The spotlight's count line, or null.
  QWidget* countLine() const { return countLine_; }
  QWidget* spotlight() const { return spotlight_; }
  QWidget* spotlightBadge() const { return badge_; }

 private:
  void build();
  void applyCount();
  QCoro::Task<> loadCounts();
  QCoro::Task<> refreshCurrent();
  QWidget* makeHeader(const LuxColors& c);
  QWidget* makeSpotlight(const LuxColors& c);

  BrowseItem item_;
  QString filter_ = QStringLiteral("all");
  std::map<QString, Feed*> feeds_;
  std::optional<qint64> count_;

  QWidget* root_ = nullptr;
  ScrollList* list_ = nullptr;
  browse::BookSlivers* slivers_ = nullptr;
  QList<browse::GradientPill*> pills_;
  QPointer<QWidget> chipHolder_;
  QPointer<QWidget> countChip_;
  QPointer<QWidget> countLine_;
  QPointer<QWidget> spotlight_;
  QPointer<QWidget> badge_;
  class QHBoxLayout* chipRow_ = nullptr;
};

// The page's item for a category and for a tag (the ways other pages open it).
BrowseItem taxCategoryItem(const TaxCategory& category);
BrowseItem tagItem(const QString& tag);
