/*
 * Runs the home page: a header over a stack that holds the main list and the search list. The main
 * list is a fixed row of slots, and setEntry swaps the content of one slot without touching the
 * others. Each feed has a loader that marks itself busy, awaits its reply, stores the result and
 * rebuilds the slots that depend on it, so sections fill in as replies arrive in any order. A
 * theme change rebuilds every section from the stored state. Since the page can be destroyed
 * during an await, loaders check their guard before touching members again.
 */
#include "home_screen.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTime>
#include <QVBoxLayout>

#include "build_settings.h"
#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/layouts.h"
#include "core/clock.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "hero_carousel.h"
#include "home_cards.h"
#include "home_drawer.h"
#include "home_feed_sections.h"
#include "home_header_bar.h"
#include "home_live_band.h"
#include "home_lux_header.h"
#include "home_parts.h"
#include "home_quote_section.h"
#include "home_search.h"
#include "widgets/audio/continue_listening_row.h"
#include "widgets/people/authors_section.h"
#include "widgets/brand_art.h"
#include "services/api_service.h"
#include "services/audiobook_api.h"
#include "services/live_api.h"
#include "services/nav_requests.h"
#include "services/profile_api.h"
#include "services/session.h"
#include "services/taxonomy_api.h"
#include "story_list_screen.h"
#include "widgets/icons/category_icons.h"
#include "widgets/login_gate.h"
#include "widgets/lux/lux_kit.h"
#include "core/ui/net_image.h"
#include "core/ui/page_guard.h"
#include "core/ui/weak_reload.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/colour_label.h"

// ---- static helpers -----------------------------------------------------------------------------

qint64 HomeScreen::_storyIdOf(const Json& storyId) { return std::max<qint64>(0, wholeNumberOf(storyId)); }

// An id of zero, a negative one or one that does not read as a whole number opens nothing, so
// callers may pass a feed's value unchecked.
void HomeScreen::_openStory(QWidget* from, const Json& storyId) {
  const qint64 id = _storyIdOf(storyId);
  if (id <= 0) return;
  PageRoutes::open(from, PageRoute::storyDetail, QVariant::fromValue(id));
}

// Keeps the pool's order and stops at ten matches. A story matches when its cats list holds the
// genre or its own genre equals it, with two exceptions below: poetry also takes rhymes and
// stories typed as poems, and the classics go by the is_pd mark or cats, not by the story's own
// genre.
Json HomeScreen::storiesForGenre(const Json& pool, const QString& genre) {
  Json out = Json::array();
  const std::string g = genre.toStdString();
  for (const Json& s : asList(pool)) {
    if (out.size() >= 10) break;
    const Json& cats = json::at(s, "cats");
    bool inCats = false;
    if (cats.is_array())
      for (const Json& c : cats) inCats = inCats || (c.is_string() && c.get<std::string>() == g);
    const QString own = asText(json::at(s, "genre"));
    bool match = false;
    if (genre == QStringLiteral("কবিতা")) {
      match = inCats || own == QStringLiteral("কবিতা") || own == QStringLiteral("ছড়া") ||
              asText(json::at(s, "story_type")) == QStringLiteral("কবিতা");
    } else if (genre == QStringLiteral("চিরায়ত সাহিত্য")) {
      // The mark may come as a number, a text or a boolean, so both the text form "1" and a true
      // value count.
      const Json& pd = json::at(s, "is_pd");
      match = textForm(pd) == QStringLiteral("1") || isTrue(pd) || inCats;
    } else {
      match = inCats || own == genre;
    }
    if (match) out.push_back(s);
  }
  return out;
}

// Gives nothing both while the categories have not been loaded and when the name is not among
// them; pillGenres has to tell the two apart by testing the cache itself.
std::optional<TaxCategory> HomeScreen::_taxByName(const QString& name) {
  if (!TaxonomyApi::cache) return std::nullopt;
  for (const TaxCategory& c : *TaxonomyApi::cache)
    if (c.name == name) return c;
  return std::nullopt;
}

// Until the categories are loaded the first ten home genres are shown unfiltered. Afterwards
// unknown names are dropped and later ones move up: if the third is unknown, the eleventh becomes
// the tenth pill.
QStringList HomeScreen::pillGenres() {
  QStringList out;
  for (const QString& g : kHomeGenres) {
    if (out.size() >= 10) break;
    if (!TaxonomyApi::cache || _taxByName(g)) out << g;
  }
  return out;
}

// Both ends of each range belong to it, and whatever is left is night: 18 is still evening, 19 to
// 23 and 0 to 4 are night, 5 is morning.
QString HomeScreen::greetingAt(int hour) {
  if (hour >= 5 && hour <= 11) return QStringLiteral("শুভ সকাল");
  if (hour >= 12 && hour <= 15) return QStringLiteral("শুভ দুপুর");
  if (hour >= 16 && hour <= 18) return QStringLiteral("শুভ সন্ধ্যা");
  return QStringLiteral("শুভ রাত্রি");
}

QString HomeScreen::_greeting() const { return greetingAt(Clock::nowUtc().toLocalTime().time().hour()); }

std::optional<Json> HomeScreen::_heroStory() const {
  if (!topStories_.empty()) return topStories_[0];
  if (!stories_.empty()) return stories_[0];
  return std::nullopt;
}

// Up to three top stories; without any, the first approved story alone. Empty means neither feed
// has given a story, and rebuildHero then shows the skeleton.
Json HomeScreen::heroSlides() const {
  Json out = Json::array();
  if (!topStories_.empty()) {
    for (size_t i = 0; i < topStories_.size() && i < 3; ++i) out.push_back(topStories_[i]);
  } else if (auto s = _heroStory()) {
    out.push_back(*s);
  }
  return out;
}

// The clamp comes before the narrowing to int, so a negative or huge number from the server cannot
// wrap: -3 gives 0 and 5,000,000 gives 1,000,000.
int HomeScreen::streakOf(const Json& summary) {
  const Json& streak = json::at(summary, "streak");
  if (!streak.is_object()) return 0;
  return int(std::clamp<qint64>(wholeNumberOf(json::at(streak, "current")), 0, 1'000'000));
}

QString HomeScreen::badgeLetter(const QString& displayName) {
  return nameInitial(displayName, InitialBy::grapheme, QStringLiteral("✍"));
}

// ---- page ---------------------------------------------------------------------------------------

HomeScreen::HomeScreen()
    : colors_(ThemeNotifier::isDarkMode.value()),
      retryTimer_(new ClockTimer(this)),
      liveTimer_(new ClockTimer(this)) {
  setObjectName(QStringLiteral("HomeScreen"));
  drawer_ = new HomeDrawer(this);
  // Filled with the opaque page colour: what lies beneath is not painted again under every step
  // of the header's and the hero's loops.
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  header_ = new QWidget;
  header_->setObjectName(QStringLiteral("homeHeader"));
  headerBar_ = new HomeHeaderBar(this, header_);
  lay->addWidget(header_);
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("homeList"));
  // The search needs both the stack and the main list, so it is made after them and before the
  // loop that adds its own list as the second page.
  search_ = new HomeSearch(this, stack_, list_);
  for (ScrollList* l : {list_, search_->list()}) {
    l->setOnRefresh(weakReload(this, &HomeScreen::_refreshAll));
    stack_->addWidget(l);
  }
  lay->addWidget(body, 1);
  for (int i = 0; i < kEntries; ++i) {
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("homeEntry%1").arg(i));
    // Labels below draw in their WindowText, not in the Text role of the scroll area (Base).
    slot->setBackgroundRole(QPalette::Window);
    auto* sl = new QVBoxLayout(slot);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(0);
    slots_ << slot;
    // The first four entries rise into place one after another; later content swaps keep them.
    list_->addWidget(i < kRisingEntries ? static_cast<QWidget*>(new LuxRise(slot, i)) : slot);
  }

  retryTimer_->setObjectName(QStringLiteral("retryTimer"));
  connect(retryTimer_, &ClockTimer::timeout, this, [this]() { _refreshAll(); });
  connect(liveTimer_, &ClockTimer::timeout, this, [this]() { _loadLive(); });

  // The first build of every section. It needs the header bar, both lists and all slots, and it
  // comes before the loaders, which rebuild single slots.
  restyle();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { restyle(); });

  // The eight feeds start together; none waits for another.
  _loadStories();
  _loadTopStories();
  _loadContinueReading();
  _loadDailyQuote();
  _loadAppVersion();
  _loadNewStoriesThisWeek();
  _loadStreak();
  _loadLive();
  liveTimer_->start(kLiveMs, true);
  QPointer<HomeScreen> self(this);
  // The pointer is passed as a parameter, not captured: the lambda object is gone at the end of
  // this statement, while parameters are copied into the coroutine's frame and last beyond the
  // await.
  [](QPointer<HomeScreen> self) -> QCoro::Task<> {
    co_await TaxonomyApi::categories();
    if (!self) co_return;
    self->rebuildTop();
    self->rebuildExplore();
    self->rebuildGenres();
  }(self);
}

HomeScreen::~HomeScreen() {
  retryTimer_->stop();
  liveTimer_->stop();
}

bool HomeScreen::retryPending() const { return retryTimer_->isActive(); }

// Null for an index out of range and also for a slot that is empty, as the quote's is while
// paused. slots_ holds the inner slots, so the rising wrapper of the first entries does not matter
// here.
QWidget* HomeScreen::entry(int index) const {
  if (index < 0 || index >= slots_.size()) return nullptr;
  QLayoutItem* item = slots_[index]->layout()->itemAt(0);
  return item ? item->widget() : nullptr;
}

HeroCarousel* HomeScreen::hero() const { return hero_; }

bool HomeScreen::searchActive() const { return search_->active(); }
bool HomeScreen::searching() const { return search_->searching(); }
const Json& HomeScreen::searchResults() const { return search_->results(); }
QLineEdit* HomeScreen::searchField() const { return headerBar_->searchField(); }
ScrollList* HomeScreen::searchList() const { return search_->list(); }
QLabel* HomeScreen::searchTitle() const { return search_->title(); }
QWidget* HomeScreen::drawer() const { return drawer_->drawer(); }
void HomeScreen::openDrawer() { drawer_->open(); }
void HomeScreen::closeDrawer() { drawer_->close(); }

// Asking by hand gives back the full number of automatic retries; the timer's own refresh leaves
// the count as it is.
void HomeScreen::retryNow() {
  retryCount_ = 0;
  _refreshAll();
}

// The page is marked opaque, so Qt clears nothing beneath it: every exposed part has to be filled
// here or old pixels would stay.
void HomeScreen::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // The see-through parts above repaint it in tall pieces (beside the turning slides, under the
  // floating cover): filled in bands, so no fill wakes the paint engine's worker threads.
  for (const QRect& r : bandsOf(e->region(), devicePixelRatioF())) p.fillRect(r, colors_.bg());
}

void HomeScreen::restyle() {
  colors_ = LuxColors(ThemeNotifier::isDarkMode.value());
  list_->setIndicatorColour(colors_.accent());
  search_->list()->setIndicatorColour(colors_.accent());
  headerBar_->build();
  // rebuildHero reuses a living carousel, which would keep the old palette. Deleting it turns
  // hero_ null, so a new one is made.
  delete hero_.data();
  rebuildAll();
  update();
}

void HomeScreen::rebuildAll() {
  rebuildTop();
  rebuildHero();
  rebuildQuote();
  rebuildContinue();
  rebuildTrending();
  rebuildNew();
  rebuildExplore();
  // The section has no inset of its own: it takes the one of the other sections.
  setEntry(7, home_parts::block({new AuthorsSection(true)}, 30, 16));
  rebuildGenres();
  rebuildSearch();
}

// Null content leaves the slot empty, and an index without a slot is ignored. The new content is
// already built when the old is cleared, which lets a caller carry a widget over from one to the
// other.
void HomeScreen::setEntry(int index, QWidget* content) {
  QWidget* slot = slots_.value(index);
  if (!slot) return;
  QLayout* l = slot->layout();
  clearLayout(l);
  if (content) l->addWidget(content);
}

// ---- header -------------------------------------------------------------------------------------

// ---- sections -----------------------------------------------------------------------------------

void HomeScreen::rebuildTop() { setEntry(0, home_live::band(this)); }

void HomeScreen::rebuildHero() {
  const Json slides = heroSlides();
  if (slides.empty()) {
    hero_ = nullptr;
    auto* skel = new LuxSkeleton(colors_, std::nullopt, HeroCarousel::kHeight, HeroCarousel::kRadius);
    skel->setObjectName(QStringLiteral("heroSkeleton"));
    setEntry(1, home_parts::block({skel}, 30, 16));
    return;
  }
  QPointer<HomeScreen> me(this);
  // Asked with an index from 0, so 1 reads as number two. It looks at topStories_ when called, so
  // a carousel first filled from the approved stories changes its label once the top stories
  // arrive.
  const auto label = [me](int i) {
    if (!me || me->topStories_.empty()) return QStringLiteral("নতুন প্রকাশিত");
    return i == 0 ? QStringLiteral("ট্রেন্ডিং ১ নম্বরে")
                  : QStringLiteral("ট্রেন্ডিং ") + vlBn(i + 1) + QStringLiteral(" নম্বরে");
  };
  if (hero_) {
    // The same carousel takes the new slides: its timer and float go on.
    if (hero_->stories() != slides) hero_->setStories(slides);
    return;
  }
  QPointer<HomeScreen> self(this);
  hero_ = new HeroCarousel(colors_, slides, label, [self](const Json& s) {
    if (self) _openStory(self, json::at(s, "id"));
  });
  setEntry(1, home_parts::block({hero_}, 30, 12));
}

void HomeScreen::rebuildContinue() { setEntry(3, home_feeds::continueReading(this)); }

void HomeScreen::rebuildTrending() { setEntry(4, home_feeds::trending(this)); }

void HomeScreen::rebuildNew() { setEntry(5, home_feeds::newThisWeek(this)); }

void HomeScreen::rebuildExplore() {
  setEntry(6, home_parts::block({new LuxExploreCard(colors_, false)}, 30, 8));
  // Entry 28 follows the genre shelves, which start at 8: with more than twenty home genres a
  // shelf would land on this slot.
  setEntry(28, home_parts::block({new LuxExploreCard(colors_, true)}, 16, 8));
}

// The argument is evaluated first, so a reused reactions bar has moved to the new card before
// setEntry clears the old one.
void HomeScreen::rebuildQuote() { setEntry(2, home_quote::section(this, reactions_)); }

void HomeScreen::rebuildGenres() {
  for (int i = 0; i < kHomeGenres.size(); ++i) setEntry(8 + i, home_feeds::genreShelf(this, kHomeGenres[i]));
}

void HomeScreen::rebuildSearch() { search_->rebuild(); }

// ---- loaders ------------------------------------------------------------------------------------

QCoro::Task<> HomeScreen::_loadStories() {
  const PageGuard guard(this);
  loading_ = true;
  // With loading_ set, this shows the busy state before the request goes out.
  rebuildGenres();
  const ApiReply r = co_await ApiService::getApprovedStories();
  if (!guard) co_return;
  const bool ok = r.success() && r["stories"].is_array();
  loading_ = false;
  loadError_ = !ok;
  // A failed reply leaves the stories of an earlier load on screen and only sets loadError_.
  if (ok) stories_ = r["stories"];
  if (ok) {
    retryCount_ = 0;
  } else if (stories_.empty() && retryCount_ < kMaxRetries) {
    // Retries run only while there is nothing to show. The wait grows by one step each time: one
    // kRetryStepMs, then two, up to kMaxRetries of them. The timer refreshes all feeds, which
    // comes back here with the count kept; a success sets it to 0.
    ++retryCount_;
    retryTimer_->stop();
    retryTimer_->start(qint64(retryCount_) * kRetryStepMs, false);
  }
  rebuildGenres();
  // The hero falls back on these stories while there are no top stories.
  rebuildHero();
}

QCoro::Task<> HomeScreen::_loadTopStories() {
  const PageGuard guard(this);
  topLoading_ = true;
  rebuildTrending();
  const ApiReply r = co_await ApiService::getTopStories();
  if (!guard) co_return;
  topLoading_ = false;
  if (r.success() && r["stories"].is_array()) topStories_ = r["stories"];
  rebuildTrending();
  rebuildHero();
}

QCoro::Task<> HomeScreen::_loadNewStoriesThisWeek() {
  const PageGuard guard(this);
  newLoading_ = true;
  rebuildNew();
  const ApiReply r = co_await ApiService::getNewStoriesThisWeek();
  if (!guard) co_return;
  newLoading_ = false;
  if (r.success() && r["stories"].is_array()) newStories_ = r["stories"];
  rebuildNew();
}

QCoro::Task<> HomeScreen::_loadContinueReading() {
  const PageGuard guard(this);
  // Signed out, no request is made and the items of an earlier sign-in are dropped.
  if (!isSignedIn()) {
    continueLoading_ = false;
    continueItems_ = Json::array();
    rebuildContinue();
    co_return;
  }
  continueLoading_ = true;
  rebuildContinue();
  const ApiReply r = co_await ApiService::getContinueReading();
  if (!guard) co_return;
  continueLoading_ = false;
  if (r.success() && r["items"].is_array()) continueItems_ = r["items"];
  rebuildContinue();
}

QCoro::Task<> HomeScreen::_loadDailyQuote() {
  const PageGuard guard(this);
  quoteLoading_ = true;
  rebuildQuote();
  const ApiReply r = co_await ApiService::getDailyQuote();
  if (!guard) co_return;
  quoteLoading_ = false;
  // A failed reply keeps the quote and the paused state as they were. A successful one that is
  // paused or carries no quote object clears the quote.
  if (r.success()) {
    const Json& paused = r["paused"];
    quotePaused_ = isTrue(paused);
    const Json& q = r["quote"];
    if (quotePaused_ || !q.is_object())
      quote_.reset();
    else
      quote_ = q;
  }
  rebuildQuote();
}

QCoro::Task<> HomeScreen::_loadAppVersion() {
  appVersion_ = QString::fromUtf8(BuildSettings::versionText) + QStringLiteral(" (build ") +
                QString::number(BuildSettings::buildNumber) + QStringLiteral(")");
  co_return;
}

QCoro::Task<> HomeScreen::_loadStreak() {
  const PageGuard guard(this);
  if (!isSignedIn()) co_return;
  // Captures the page itself, so it may run only before the await or after the guard has been
  // checked. An unchanged number leaves the header alone.
  const auto apply = [this](int days) {
    if (days == streakDays_) return;
    streakDays_ = days;
    headerBar_->showStreak();
  };
  // A summary already in the cache shows the streak at once; the reply then corrects it if it
  // differs.
  if (ProfileApi::cachedSummary) apply(streakOf(*ProfileApi::cachedSummary));
  const ApiReply r = co_await ProfileApi::summary();
  if (!guard) co_return;
  if (r.success()) apply(streakOf(r.data));
}

QCoro::Task<> HomeScreen::_loadLive() {
  const PageGuard guard(this);
  const ApiReply r = co_await LiveApi::readers();
  if (!guard || !r.success()) co_return;
  const qint64 now = std::max<qint64>(0, wholeNumberOf(r["now"]));
  const qint64 today = std::max<qint64>(0, wholeNumberOf(r["today"]));
  QStringList shown;
  const Json& faces = r["faces"];
  if (faces.is_array())
    for (const Json& f : faces) {
      const QString t = textForm(f);
      // Empty faces are skipped without using up one of the three places.
      if (!t.isEmpty() && shown.size() < 3) shown << t;
    }
  // The same figures leave the bar and the pills row (and where it was scrolled) alone.
  if (now == liveNow_ && today == liveToday_ && shown == liveFaces_ && entry(0)) co_return;
  liveNow_ = now;
  liveToday_ = today;
  liveFaces_ = shown;
  rebuildTop();
}

QCoro::Task<> HomeScreen::_refreshAll() {
  const PageGuard guard(this);
  // QCoro tasks start when called, so all nine run side by side and the awaits below only collect
  // them; the whole takes about as long as the slowest. Awaiting each call directly would run them
  // one after another.
  auto a = _loadStories();
  auto b = _loadTopStories();
  auto c = _loadContinueReading();
  auto d = _loadDailyQuote();
  auto e = _loadNewStoriesThisWeek();
  auto f = _loadStreak();
  auto g = _loadLive();
  auto h = TaxonomyApi::categories({.refresh = true});
  auto i = AudiobookApi::refreshIds(true);
  co_await std::move(a);
  co_await std::move(b);
  co_await std::move(c);
  co_await std::move(d);
  co_await std::move(e);
  co_await std::move(f);
  co_await std::move(g);
  co_await std::move(h);
  co_await std::move(i);
  if (!guard) co_return;
  // Built again at the end because the stories may have arrived before the categories and the
  // audiobook ids did.
  rebuildTop();
  rebuildExplore();
  rebuildGenres();
}

// ---- search -------------------------------------------------------------------------------------

void HomeScreen::_onSearchChanged(const QString& text) {
  headerBar_->showClear(!text.isEmpty());
  search_->restartPause();
}

void HomeScreen::_clearSearch() {
  headerBar_->clearField();
  search_->clear();
}

// ---- genres -------------------------------------------------------------------------------------

void HomeScreen::_openGenre(const QString& genre) {
  // The two routes take different arguments: a known category is passed whole, any other genre by
  // its name, as happens while the categories are not loaded.
  if (const auto cat = _taxByName(genre)) {
    PageRoutes::open(this, PageRoute::taxCategory, QVariant::fromValue(*cat));
    return;
  }
  PageRoutes::open(this, PageRoute::genreBrowse, genre);
}

// ---- line of the day ----------------------------------------------------------------------------

QCoro::Task<> HomeScreen::_submitQuote() {
  QPointer<HomeScreen> self(this);
  const bool ok =
      co_await LoginGate::require(this, {.reason = QStringLiteral("আজকের এক লাইন জমা দিতে লগইন করুন।")});
  // The page may be gone by the time the login ends, so the pointer is checked here and again
  // after the push.
  if (!ok || !self) co_return;
  Navigator* nav = Navigator::of(self);
  if (!nav) co_return;
  co_await PageRoutes::push(nav, PageRoute::submitQuote);
  // Fetches the quote again once the push has finished, whether or not anything was submitted.
  if (self) co_await self->_loadDailyQuote();
}
