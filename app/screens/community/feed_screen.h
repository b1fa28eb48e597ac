#pragma once
// The readers' review feed, tab 3 of the main navigation: reviews of books page by page for all
// readers, for the writers one follows or the top ones, searched by book name, with who is writing
// a review right now and a heart on every review.
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/kept_column.h"
#include "core/ui/page.h"
#include "screens/community/feed_bars.h"
#include "widgets/lux/lux_ui.h"

class ClockTimer;
class SearchPause;
class FeedCard;
class LuxShownTween;
class QLabel;
class QLineEdit;
class ScrollList;

class FeedScreen : public Page {
  Q_OBJECT
 public:
  static constexpr qint64 kSearchPauseMs = 500;
  static constexpr qint64 kTypingPollMs = 12'000;
  static constexpr int kNearEnd = 400;
  static constexpr int kColumn = 820;
  static constexpr int kSide = 20;
  static constexpr int kRisingCards = 4;
  static inline const QString kTitle = QStringLiteral("ফিড");
  static inline const QString kLive = QStringLiteral("পাঠকের রিভিউ");
  static inline const QString kSearchHint = QStringLiteral("কোনো বইয়ের রিভিউ খুঁজুন...");
  static inline const QString kFollowReason =
      QStringLiteral("যাঁদের অনুসরণ করছেন তাঁদের বইয়ের রিভিউ দেখতে লগইন করুন।");
  static inline const QString kLikeReason = QStringLiteral("রিভিউতে ভালোবাসা জানাতে লগইন করুন।");
  static inline const QString kLikeFailed = QStringLiteral("ভালোবাসা জানানো যায়নি।");
  static inline const QString kMoreComing = QStringLiteral("আরও রিভিউ আনা হচ্ছে...");
  static inline const QString kAllShown = QStringLiteral("সব রিভিউ দেখানো হয়েছে");
  static inline const QString kNoMatch = QStringLiteral("এই নামে কোনো বইয়ের রিভিউ পাওয়া যায়নি");
  static inline const QString kNoFollowed =
      QStringLiteral("আপনি যাঁদের অনুসরণ করেন, তাঁদের বইয়ে এখনো রিভিউ নেই");
  static inline const QString kNoReviews = QStringLiteral("এখনো কোনো মন্তব্য/রিভিউ নেই");
  static constexpr qint64 kMaxLikes = qint64(1) << 30;

  struct Tab {
    QString key;
    QString label;
  };
  static const QList<Tab>& tabs();

  FeedScreen();
  ~FeedScreen() override;

  // Page 0 of the current tab for the keyword.
  QCoro::Task<> _loadFeed(QString keyword = {});
  // The next page; answers whether paging may go on.
  QCoro::Task<bool> _loadMore();
  QCoro::Task<> _loadTyping();
  QCoro::Task<> _switchTab(QString key);
  void _onSearchChanged(const QString& text);
  // Likes or unlikes the review; `at` is the tap's screen position.
  QCoro::Task<> _toggleLike(std::shared_ptr<Json> item, std::optional<QPointF> at);
  QCoro::Task<> _openStory(Json item);
  // The typing bar's line for the first entry and the count; empty for an empty list.
  static QString typingText(const QList<Json>& typing, qint64 count);
  QString _emptyText() const;

  bool isLoading() const { return loading_; }
  bool isLoadingMore() const { return loadingMore_; }
  bool hasMore() const { return hasMore_; }
  const QString& keyword() const { return keyword_; }
  const QString& tab() const { return tab_; }
  int itemCount() const { return int(items_.size()); }
  const Json& item(int i) const { return *items_.at(i); }
  std::shared_ptr<Json> itemRef(int i) const { return items_.value(i); }
  const QList<Json>& typingList() const { return typing_; }
  qint64 typingCount() const { return typingCount_; }
  // How often the typing bar was built anew.
  int typingBuilds() const { return typingBuilds_; }
  bool isLiking(qint64 id) const { return liking_.contains(id); }
  ScrollList* list() const { return list_; }
  QLineEdit* searchField() const { return search_; }
  FeedSegment* segment() const { return segment_; }
  QWidget* typingBar() const { return typingBar_; }
  ClockTimer* typingTimer() const { return typingTimer_; }
  QList<FeedCard*> cards() const;
  // The footer's text ("" while the small spinner shows or there is no footer).
  QString footerText() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void buildUi();
  void rebuildBody();
  void fillTypingBar();
  bool mayPage() const;
  void syncPaging();
  FeedCard* cardOf(const Json* item) const;
  // Adds the cards of items_ from first on to the column; each is made when it nears the view.
  void addCards(int first);
  KeptColumn::Item* appendCard(int i);
  void keepCards(QList<std::shared_ptr<Json>> fresh);
  int cardHeight(int width);
  // The heights of the cards made so far, by item id, for the column a reload makes next.
  void keepHeights();

  LuxColors colors_;
  bool started_ = false;  // the first show starts the loads and the typing poll
  bool loading_ = true;
  bool loadingMore_ = false;
  bool hasMore_ = false;
  QString keyword_;
  QString tab_ = QStringLiteral("all");
  QString typed_;
  QList<std::shared_ptr<Json>> items_;
  QSet<qint64> liking_;
  QList<Json> typing_;
  qint64 typingCount_ = 0;
  int typingBuilds_ = 0;
  int bodyFrom_ = 0;
  ScrollList* list_ = nullptr;
  QPointer<QLineEdit> search_;
  QPointer<FeedSegment> segment_;
  QPointer<QWidget> typingBar_;
  QPointer<QLabel> footer_;
  // The cards of the items shown, kept across the pages that follow; a new load starts anew.
  QPointer<KeptColumn> cardColumn_;
  int cardsInColumn_ = 0;
  QPointer<QWidget> cardSample_;
  int sampleWidth_ = -1;
  int sampleHeight_ = 0;
  // The tab and search the cards shown were loaded for.
  QString shownFor_;
  bool riseCards_ = true;
  QHash<qint64, int> keptHeights_;
  int keptWidth_ = -1;
  SearchPause* searchPause_ = nullptr;
  ClockTimer* typingTimer_;
};
