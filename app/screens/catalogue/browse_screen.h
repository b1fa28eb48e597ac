#pragma once
// The browse tab: a header with the cart, a search field and the strip of eight sub-tabs over either
// the search results or one sub-tab: the category grid, the exclusive books, or one of six paged
// book feeds. Each feed is made when its sub-tab is first shown and lives with the page; each
// sub-tab's scroll place is kept while the page lives. Other pages ask for a sub-tab through
// NavRequests::browseSubTab.
#include <QPointer>
#include <QStringList>
#include <map>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "services/browse_api.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_ui.h"

class QLineEdit;
class QLabel;
class QAction;
class SearchPause;
#include "book_slivers.h"
#include "browse_cards.h"
#include "categories_screen.h"

// One pill of the sub-tab strip.
class SubTabPill : public QWidget {
  Q_OBJECT
 public:
  SubTabPill(const LuxColors& colors, const QString& label, LuxGlyphType glyph,
             const LuxGlyphPalette& palette, bool selected, std::function<void()> onTap,
             QWidget* parent = nullptr);
  void setSelected(bool on);
  bool isSelected() const { return selected_; }
  const QString& label() const { return label_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  LuxColors colors_;
  QString label_;
  LuxGlyphPalette palette_;
  bool selected_;
  bool down_ = false;
  std::function<void()> onTap_;
  LuxGlyph* glyph_;
  class AnimDriver* blend_;
};

class BrowseScreen : public Page {
  Q_OBJECT
 public:
  struct SubTab {
    QString key;
    QString label;
    QString title;
    QString subtitle;
    LuxGlyphType glyph;
    LuxGlyphPalette colors;
  };
  static const QList<SubTab>& subTabs();
  static const QStringList& subTabKeys();
  // The glyph and colours of a key (the book glyph and indigo outside the table).
  static SubTab subTabOf(const QString& key);
  static constexpr int kSearchPauseMs = 420;
  static inline const QString kNoResults = QStringLiteral("কোনো বই খুঁজে পাওয়া যায়নি");
  static inline const QString kStaffBar = QStringLiteral("ক্যাটাগরি সাজান (শুধু অ্যাডমিন দেখছেন)");
  static inline const QString kAllKinds = QStringLiteral("সব ধরনের বই একসাথে দেখুন");

  BrowseScreen();
  ~BrowseScreen() override;

  // The key of the sub-tab shown ("categories" at start).
  const QString& subTab() const { return tab_; }
  const QString& query() const { return query_; }
  bool isSearching() const { return searching_; }
  const QList<Json>& results() const { return results_; }
  int searchSeq() const { return searchSeq_; }
  const std::optional<Json>& layoutReply() const { return layout_; }

  bool _canManage() const;
  Feed* _feed(const QString& key);
  Feed* feedIfMade(const QString& key) const;
  void _setTab(const QString& key);
  void _onSearch(const QString& text);
  QCoro::Task<> _runSearch(QString text);
  QCoro::Task<> _refresh();
  QCoro::Task<> _openManager();
  QCoro::Task<> _loadLayout();
  void _onSubTabRequest();

  QLineEdit* searchField() const { return search_; }
  ScrollList* list() const { return list_; }
  ScrollOffsetStore* offsets() const { return offsets_; }
  CategoryGridSection* grid() const { return grid_; }
  browse::BookSlivers* slivers() const { return slivers_; }
  SubTabPill* tabButton(const QString& key) const;
  // The staff bar of the categories sub-tab when it is shown, else null.
  QWidget* staffBar() const;
  QWidget* allKindsButton() const { return allKinds_; }
  ExclusiveHero* exclusiveHero() const { return hero_; }
  QLabel* resultLine() const { return resultLine_; }
  QWidget* noResults() const { return noResults_; }
  // The result card i when made.
  browse::BrowseBookCard* resultCard(int i) const;

 private:
  void buildAll();
  QWidget* makeHeader(const LuxColors& c);
  void rebuildBody();
  void updateStaffBar();
  void refreshPills();
  QString storageKey() const;
  QWidget* makeFeedHero(const LuxColors& c, const SubTab& t);

  QString tab_ = QStringLiteral("categories");
  std::map<QString, Feed*> feeds_;
  QString query_;
  bool searching_ = false;
  QList<Json> results_;
  int searchSeq_ = 0;
  std::optional<Json> layout_;
  SearchPause* pause_;

  QWidget* root_ = nullptr;
  QLineEdit* search_ = nullptr;
  QAction* clear_ = nullptr;
  ScrollList* list_ = nullptr;
  ScrollOffsetStore* offsets_;
  browse::BookSlivers* slivers_ = nullptr;
  QList<SubTabPill*> pills_;
  QPointer<CategoryGridSection> grid_;
  QPointer<QWidget> staffHolder_;
  QPointer<QWidget> staffBar_;
  QPointer<QWidget> allKinds_;
  QPointer<ExclusiveHero> hero_;
  QPointer<QLabel> resultLine_;
  QPointer<QWidget> noResults_;
  int resultsSection_ = -1;
};
