#pragma once
// The reader's home tab: eight feeds loaded together when the tab is built, live counts every
// 20 s, a header with the search field, and one scrolling list of sections (live bar and genre
// pills, hero, continue reading, trending, new this week, explore, authors, twenty genre shelves,
// the compact explore card). A search replaces the sections by a result grid. Every timer is the
// page's own and dies with it: the main navigation builds the tab anew on every return.
// The page keeps the feeds, their state and the list's entries; each section has its own home
// beside it: the header (home_header_bar), the live bar and genre pills (home_live_band), the hero
// (hero_carousel), the line of the day (home_quote_section), continue reading, trending, new this
// week and the genre shelves (home_feed_sections), the search (home_search), the drawer
// (home_drawer), and the shelf and column they are made of (home_parts).
#include <QPointer>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/community/quote_reactions_bar.h"
#include "services/taxonomy_api.h"
#include "widgets/lux/lux_ui.h"

class ClockTimer;
class HeroCarousel;
class HomeDrawer;
class HomeHeaderBar;
class HomeSearch;
class QLabel;
class QLineEdit;
class QStackedLayout;
class ScrollList;

class HomeScreen : public Page {
  Q_OBJECT
 public:
  static inline const QStringList kHomeGenres = {
      QStringLiteral("রোমান্স"),      QStringLiteral("রহস্য"),          QStringLiteral("থ্রিলার"),
      QStringLiteral("গোয়েন্দা"),     QStringLiteral("ভৌতিক"),         QStringLiteral("ক্রাইম"),
      QStringLiteral("অ্যাডভেঞ্চার"),  QStringLiteral("চিরায়ত সাহিত্য"), QStringLiteral("সায়েন্স ফিকশন"),
      QStringLiteral("অতিপ্রাকৃত"),    QStringLiteral("পৌরাণিক"),       QStringLiteral("জীবনভিত্তিক"),
      QStringLiteral("সমকালীন গল্প"), QStringLiteral("ইসলামিক"),       QStringLiteral("উপকথা ও রূপকথা"),
      QStringLiteral("ইতিহাস"),      QStringLiteral("হাস্যরস"),        QStringLiteral("সাহিত্য"),
      QStringLiteral("কবিতা"),       QStringLiteral("বাচ্চাদের গল্প")};
  static constexpr int kEntries = 29;
  static constexpr int kRisingEntries = 4;
  static constexpr int kLiveMs = 20'000, kSearchMs = 450, kRetryStepMs = 4'000, kMaxRetries = 5;
  static inline const QString kGuestName = QStringLiteral("ভেলুমান");
  static inline const QString kSearchHint = QStringLiteral("বই, লেখক বা বিষয় খুঁজুন...");

  HomeScreen();
  ~HomeScreen() override;

  // Opens the story page for an id whose text form is a whole number above 0 (12 or "12");
  // anything else (absent, 0, −3, "abc", 12.5) opens nothing. Does not wait for the page.
  static void _openStory(QWidget* from, const Json& storyId);
  // The id _openStory opens, or 0 for one it ignores.
  static qint64 _storyIdOf(const Json& storyId);

  // ---- loaders ----
  QCoro::Task<> _loadStories();
  QCoro::Task<> _loadTopStories();
  QCoro::Task<> _loadContinueReading();
  QCoro::Task<> _loadDailyQuote();
  QCoro::Task<> _loadAppVersion();
  QCoro::Task<> _loadNewStoriesThisWeek();
  QCoro::Task<> _loadStreak();
  QCoro::Task<> _loadLive();
  // Starts the seven feeds, the category list (refreshed) and the audiobook ids (forced) together
  // and completes when all nine have.
  QCoro::Task<> _refreshAll();
  // Starts the feeds again with a fresh count of retries (the shelves' retry button).
  void retryNow();

  // ---- search ----
  void _onSearchChanged(const QString& text);
  void _clearSearch();

  // ---- genres ----
  // The first 10 stories of pool that belong to the genre.
  static Json storiesForGenre(const Json& pool, const QString& genre);
  Json _storiesForGenre(const QString& genre) const { return storiesForGenre(stories_, genre); }
  static std::optional<TaxCategory> _taxByName(const QString& name);
  void _openGenre(const QString& genre);
  // The genres that get a pill: the first 10 (with a category of the same name once the list
  // is known).
  static QStringList pillGenres();

  static QString greetingAt(int hour);
  QString _greeting() const;
  std::optional<Json> _heroStory() const;
  // The hero's slides: the first three top stories, else the hero story alone.
  Json heroSlides() const;
  // The streak of a profile summary map.
  static int streakOf(const Json& summary);

  // ---- state, for the page's tests ----
  bool isLoading() const { return loading_; }
  bool loadError() const { return loadError_; }
  int retryCount() const { return retryCount_; }
  bool retryPending() const;
  bool topLoading() const { return topLoading_; }
  bool newLoading() const { return newLoading_; }
  bool continueLoading() const { return continueLoading_; }
  bool quoteLoading() const { return quoteLoading_; }
  bool quotePaused() const { return quotePaused_; }
  const std::optional<Json>& quote() const { return quote_; }
  QuoteReactionsBar* reactionsBar() const { return reactions_; }
  const Json& stories() const { return stories_; }
  const Json& topStories() const { return topStories_; }
  const Json& newStories() const { return newStories_; }
  const Json& continueItems() const { return continueItems_; }
  const QString& appVersion() const { return appVersion_; }
  int streakDays() const { return streakDays_; }
  qint64 liveNow() const { return liveNow_; }
  qint64 liveToday() const { return liveToday_; }
  const QStringList& liveFaces() const { return liveFaces_; }
  bool searchActive() const;
  bool searching() const;
  const Json& searchResults() const;
  QLineEdit* searchField() const;
  ScrollList* list() const { return list_; }
  ScrollList* searchList() const;
  QLabel* searchTitle() const;
  // The current content of an entry of the main list (null while it shows nothing).
  QWidget* entry(int index) const;
  QWidget* header() const { return header_; }
  HeroCarousel* hero() const;

  // ---- line of the day, drawer ----
  QCoro::Task<> _submitQuote();
  void openDrawer();
  void closeDrawer();
  QWidget* drawer() const;
  // The first user-perceived character of the trimmed name, or "✍" for a blank one.
  static QString badgeLetter(const QString& displayName);
  const LuxColors& colors() const { return colors_; }
  ClockTimer* liveTimer() const { return liveTimer_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void restyle();
  void rebuildAll();
  void setEntry(int index, QWidget* content);
  void rebuildTop();       // entry 0: live bar and pills
  void rebuildHero();      // entry 1
  void rebuildContinue();  // entry 3
  void rebuildTrending();  // entry 4
  void rebuildNew();       // entry 5
  void rebuildExplore();   // entries 6 and 28
  void rebuildGenres();    // entries 8 to 27
  void rebuildSearch();
  void rebuildQuote();  // entry 2

  LuxColors colors_;
  bool loading_ = true;
  bool loadError_ = false;
  int retryCount_ = 0;
  ClockTimer* retryTimer_;
  Json stories_ = Json::array();
  bool topLoading_ = true;
  Json topStories_ = Json::array();
  bool continueLoading_ = true;
  Json continueItems_ = Json::array();
  bool quoteLoading_ = true;
  std::optional<Json> quote_;
  bool quotePaused_ = false;
  QPointer<QuoteReactionsBar> reactions_;  // kept across rebuilds while the same line shows
  bool newLoading_ = true;
  Json newStories_ = Json::array();
  QString appVersion_;
  int streakDays_ = 0;
  ClockTimer* liveTimer_;
  qint64 liveNow_ = 0;
  qint64 liveToday_ = 0;
  QStringList liveFaces_;

  QWidget* header_ = nullptr;
  HomeHeaderBar* headerBar_ = nullptr;
  HomeSearch* search_ = nullptr;
  HomeDrawer* drawer_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  ScrollList* list_ = nullptr;
  QList<QWidget*> slots_;
  QPointer<HeroCarousel> hero_;
};
