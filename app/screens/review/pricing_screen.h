#pragma once
// The staff price manager: stories of one tab (free, single sale, paid without a price) page by
// page, searched by title or writer; moves stories between free reading and single sale and sets
// single-sale prices. The newest first-page load wins; one next page at a time.
#include <QMap>
#include <QPointer>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "theme/app_theme.h"
#include "core/ui/press_pick.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ScrollList;
class SearchPause;
class PricingTabBar;

class PricingScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kSearchPauseMs = 400;
  static constexpr int kThreshold = 200;
  static inline const QString kSingleType = QStringLiteral("একক বিক্রি");
  static inline const QString kFreeType = QStringLiteral("ফ্রি");

  PricingScreen();
  ~PricingScreen() override;

  // The key of the selected tab: "free", "single", "paid".
  QString _tab() const;
  int tabIndex() const { return tab_; }
  void setTab(int index);
  QCoro::Task<> _load();
  // Loads the next page; answers whether more may follow.
  QCoro::Task<bool> _loadMore();
  void _syncControllers();
  void _onSearchChanged(const QString& text);
  QCoro::Task<> _savePrice(qint64 storyId);
  QCoro::Task<> _changeType(qint64 storyId, QString pricingType);
  void _toast(const QString& text);

  // A price text read as a whole number of ASCII digits; anything else 0.
  static qint64 wholePrice(const QString& text);
  // The menu entries offered on a tab: (visible text, pricing type) in order.
  static QList<QPair<QString, QString>> menuEntries(const QString& tab);

  bool isLoading() const { return loading_; }
  bool isLoadingMore() const { return loadingMore_; }
  bool hasMore() const { return hasMore_; }
  const Json& stories() const { return stories_; }
  const QMap<QString, qint64>& counts() const { return counts_; }
  std::optional<QString> errorMessage() const { return error_; }
  // The price text held for a story, when a field was made.
  std::optional<QString> priceText(qint64 storyId) const;
  void setPriceText(qint64 storyId, const QString& text);
  QLineEdit* searchEdit() const { return search_; }
  QToolButton* clearButton() const { return clear_; }
  ScrollList* list() const { return list_; }
  QWidget* spinner() const { return spinner_; }
  QString tabLabel(int index) const;
  PricingTabBar* tabBar() const { return tabs_; }
  // Widgets of the list, by object name: "hintBox", "errorBox", "retryButton", "emptyText",
  // "storyCard" (with property storyId), "priceField", "saveButton", "menuButton", "moreSpinner".
  QWidget* card(qint64 storyId) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void restyle();
  void rebuildList();
  void appendCards(int from);
  void showMoreSpinner(bool on);
  QWidget* storyCard(const Json& story);
  QWidget* hintBox() const;
  QCoro::Task<std::optional<qint64>> askPrice();
  qint64 storyIdOf(const Json& story) const { return asInt(json::at(story, "id")); }

  AppColors colors_;
  int tab_ = 0;
  bool loading_ = true;
  InFlight pricing_;  // stories whose price change is out
  bool loadingMore_ = false;
  bool hasMore_ = false;
  QMap<QString, qint64> counts_{{"free", 0}, {"single", 0}, {"paid", 0}};
  Json stories_ = Json::array();
  std::optional<QString> error_;
  QMap<qint64, QString> prices_;

  QLabel* title_;
  PricingTabBar* tabs_;
  QWidget* column_;
  QWidget* searchBox_;
  QLineEdit* search_;
  QToolButton* clear_;
  SearchPause* searchPause_ = nullptr;
  QWidget* spinner_;
  ScrollList* list_;
  int moreSection_ = -1;
};

// The three tabs with their counts, a gold indicator under the selected one.
class PricingTabBar : public QWidget {
  Q_OBJECT
 public:
  explicit PricingTabBar(QWidget* parent = nullptr);
  void setLabels(const QStringList& labels);
  void setCurrent(int index);
  void setColors(const AppColors& colors);
  int current() const { return current_; }
  QRect tabRect(int index) const;
  QStringList labels() const { return labels_; }
  QSize sizeHint() const override { return {360, 44}; }

 signals:
  void tapped(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QStringList labels_;
  int current_ = 0;
  AppColors colors_{true};
  PressPick pick_;
};
