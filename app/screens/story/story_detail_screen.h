#pragma once
// The page of one story (id of at least 1). It shows the story at once from a per-run cache,
// loads the fresh record and its comments, decides whether the book is locked for the reader, and
// places the page's sections in their order; it keeps the actions several sections share (the
// sign-in gate, the buy path, sharing, the wishlist, following the writer). Each section has its own
// home beside it: the hero (story_hero), the main pair (story_main_buttons), the offline book and
// the cart (story_download_cart), the middle band (story_middle_band), the reviews (story_reviews),
// the writer's card (story_author_card), the related row (story_related_row), the top bar
// (story_top_bar) and the sticky buy bar (story_buy_bar).
#include <QPointer>
#include <map>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "screens/story/story_detail_state.h"
#include "screens/story/story_reviews.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class QVBoxLayout;
class ScrollList;
class LuxGradientButton;
class LuxIconButton;
class AnimDriver;
class StoryHero;
class StoryQuickTiles;
class StoryStaffTools;
class StoryMainButtons;
class StoryDownloadCart;
class StoryTopBar;

class StoryDetailScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kScrolledPast = 300;
  static constexpr int kBottomPadding = 28;
  static constexpr int kRelatedMax = 10;
  static inline const QString kNotFound = QStringLiteral("গল্প খুঁজে পাওয়া যায়নি");
  static inline const QString kRetry = QStringLiteral("আবার চেষ্টা করুন");
  static inline const QString kNoPriceYet = QStringLiteral("এই বইয়ের দাম এখনো ঠিক হয়নি — শীঘ্রই কেনা যাবে");

  struct CacheEntry {
    Json story;
    QList<Json> episodes;
  };
  // The last successful details of each story for the run, kept per signed-in user: another
  // user never sees the first one's access.
  static inline std::map<QString, CacheEntry> _cache;
  static QString cacheKey(qint64 storyId);

  explicit StoryDetailScreen(qint64 storyId);
  ~StoryDetailScreen() override;

  StoryDetailState* state() const { return state_; }
  // The rate card, the reviews and their composer.
  StoryReviews* reviews() const { return reviews_; }
  // Opens the review composer (rating 0 keeps the current choice; replyTo answers a review).
  QCoro::Task<> _openComposer(int rating = 0, std::optional<QString> replyTo = {}) {
    return reviews_->_openComposer(rating, std::move(replyTo));
  }
  qint64 storyId() const { return state_->storyId; }

  QCoro::Task<> _loadDetails(bool silent = false);
  QCoro::Task<> _loadComments();
  QCoro::Task<> _loadRelated();
  void _onScroll();
  QCoro::Task<> _refresh();

  QCoro::Task<bool> _gate();
  QCoro::Task<> _buyOrSubscribe();
  QCoro::Task<> _openBuyScreen();
  void _snack(const QString& text);
  QCoro::Task<> _openPreview();
  void _share();
  // The five lines of the share text, and the link it carries.
  QString shareText() const;
  QString shareLink() const;
  QCoro::Task<> _handleWishlistToggle();
  QCoro::Task<> _handleFollowToggle();
  void _openWriter();

  // ---- the middle band (story_middle_band.h) ----
  StoryQuickTiles* quickTiles() const { return quickTiles_; }
  StoryStaffTools* staffTools() const { return staffTools_; }
  static constexpr qint64 kFollowerMax = qint64(1) << 30;
  static constexpr int kScrollToMs = 350;
  static inline const QString kReviewsKey = QStringLiteral("_reviewsKey");
  bool _isExclusive() const { return state_->_isExclusive(); }
  // Brings the widget named key into view (its top just under the viewport's top edge).
  void _scrollToKey(const QString& key);

  // A section heading: the title in the kit's serif face filling the row, the trailing control at
  // its end, 20 pixels of side insets; key names the row (the reviews anchor).
  static QWidget* _sectionTitle(const LuxColors& colors, const QString& title, const QString& key = {},
                                QWidget* trailing = nullptr);

  // What the page shows: the spinner, the not-found text, or the list.
  enum class Body { loading, notFound, shown };
  Body body() const { return body_; }
  ScrollList* list() const { return list_; }
  QWidget* topBar() const;
  bool topBarSolid() const;
  int topBarBuilds() const;
  QWidget* stickyBar() const { return sticky_; }
  LuxGradientButton* stickyBuyButton() const { return buyButton_; }
  QWidget* relatedRow() const { return relatedRow_; }
  QList<qint64> relatedIds() const;
  int bottomPadding() const { return bottomPadding_; }
  // The object names of the sections placed, in order.
  QStringList sectionOrder() const { return sections_; }
  LuxIconButton* wishlistButton() const;
  StoryHero* hero() const { return hero_; }
  QWidget* retryButton() const { return retry_; }

  // The main pair under the hero and their actions (story_main_buttons.h); offline books and the
  // cart (story_download_cart.h).
  StoryMainButtons* mainButtons() const { return mainButtons_; }
  StoryDownloadCart* downloadCart() const { return downloadCart_; }

  // The safe-area insets of the window (none on the desktop).
  static constexpr int kBottomInset = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  friend class StoryHero;
  friend class StoryQuickTiles;
  friend class StoryStaffTools;
  friend class StoryMainButtons;
  friend class StoryDownloadCart;
  friend class StoryTopBar;
  void build();
  void buildTopBar();
  // The section factories, in the layout's order; nullptr while a section's own work is to come.
  QWidget* _hero();
  QWidget* _rateCard();
  QWidget* _reviewsSection();

  StoryDetailState* state_;
  StoryReviews* reviews_;
  StoryQuickTiles* quickTiles_;
  StoryStaffTools* staffTools_;
  StoryMainButtons* mainButtons_;
  StoryDownloadCart* downloadCart_;
  StoryTopBar* topBar_;
  LuxColors colors_;
  Body body_ = Body::loading;
  QWidget* stage_ = nullptr;  // the body and the top bar over it
  QVBoxLayout* stageLayout_ = nullptr;
  QPointer<ScrollList> list_;
  QPointer<QWidget> sticky_;
  QPointer<LuxGradientButton> buyButton_;
  QPointer<QWidget> relatedRow_;
  QPointer<QWidget> retry_;
  QStringList sections_;
  bool refreshing_ = false;  // a pull runs: its loads build the page once, at the end
  int bottomPadding_ = 0;
  bool wishlistBusy_ = false;
  InFlight toggles_;  // the save and follow toggles: the service flips, so a second tap undoes
  QPointer<AnimDriver> scrollAnim_;
  ScrollOffsetStore* offsets_;
  StoryHero* hero_ = nullptr;
};
