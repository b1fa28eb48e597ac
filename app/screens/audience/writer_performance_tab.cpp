/*
 * Loads two analytics replies, keeps them as members and turns them into one of three views:
 * skeleton, error or cards. _load changes the state and then calls rebuild, which throws the whole
 * body away and builds it again from that state; a theme change takes the same path without a
 * request. What must outlive a body, such as the scroll offset and the progress of the hero, is
 * read from the old widgets before they are retired.
 */
#include "core/ui/entrances.h"
#include "writer_performance_tab.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/scroll_list.h"
#include "performance_widgets.h"
#include "services/writer_analytics_api.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "core/json_fields.h"

WriterPerformanceTab::WriterPerformanceTab(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WriterPerformanceTab"));
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  lay_->setSpacing(0);
  rebuild();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { rebuild(); });
  _load();
}

WriterPerformanceTab::~WriterPerformanceTab() = default;

ScrollList* WriterPerformanceTab::list() const { return list_; }

PerformanceHero* WriterPerformanceTab::hero() const { return hero_; }

QCoro::Task<> WriterPerformanceTab::_load() {
  // No load counter: overlapping loads apply their replies in the order they arrive.
  const PageGuard guard(this);
  // The skeleton appears just while there are no totals, so a refresh leaves the cards in place. A
  // retry after an error passes here too: error_ is still set, but rebuild tests loading_ first.
  if (totals_.empty()) {
    loading_ = true;
    rebuild();
  }
  // Both tasks are created before either is awaited, so the requests run side by side and the wait
  // is that of the slower one.
  auto overviewTask = WriterAnalyticsApi::overview();
  auto insightsTask = WriterAnalyticsApi::insights();
  const ApiReply overview = co_await std::move(overviewTask);
  const ApiReply insights = co_await std::move(insightsTask);
  // The tab may have been destroyed during the awaits, so no member is touched between the first
  // await and this check.
  if (!guard) co_return;
  loading_ = false;
  if (overview.success()) {
    error_.clear();
    totals_ = asMap(overview["totals"]);
    monthly_ = mapsArrayOf(overview["monthly"]);
    favorites_ = mapsArrayOf(overview["favorites"]);
    trend_ = mapsArrayOf(overview["trend"]);
    favTotals_ = asMap(overview["fav_totals"]);
  } else if (totals_.empty()) {
    const QString m = overview.message();
    error_ = m.isEmpty() ? QStringLiteral("লোড করা যায়নি") : m;
  }
  // A failed insights reply is no error for the tab: the earlier insights stay, or the empty
  // object of the start.
  if (insights.success()) insights_ = insights.data;
  rebuild();
}

void WriterPerformanceTab::openFollowers() {
  Navigator* nav = Navigator::of(this);
  if (nav) PageRoutes::push(nav, PageRoute::myFollowers);
}

void WriterPerformanceTab::rebuild() {
  const LuxColors c = LuxColors::current();
  if (hero_) {
    heroShown_ = hero_->shownViews();
    heroDrawn_ = heroDrawn_ || hero_->lineDrawn();
  }
  // These lists hold plain pointers into the body about to be retired, so they are emptied first.
  cards_.clear();
  entrance_.clear();
  // Read before list_ is cleared. From cards to cards a list scrolled to 300 opens at 300 again;
  // coming from the skeleton or the error there is no list and the new one starts at 0.
  const int offset = list_ ? list_->offset() : 0;
  if (body_) retireWidget(body_);
  list_ = nullptr;

  if (loading_) {
    view_ = View::loading;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("performanceSkeleton"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(12);
    for (int i = 0; i < 5; ++i) v->addWidget(new LuxSkeleton(c, std::nullopt, i == 0 ? 220 : 120, 22));
    v->addStretch(1);
    body_ = box;
  } else if (!error_.isEmpty()) {
    view_ = View::error;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("performanceError"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(12);
    v->addStretch(1);
    auto* sign = colourLabel(QStringLiteral("📡"), luxTextFont(44), c.text());
    sign->setAlignment(Qt::AlignCenter);
    v->addWidget(sign);
    auto* text = colourLabel(error_, luxTextFont(14, 600), c.textSoft(), true);
    text->setObjectName(QStringLiteral("performanceErrorText"));
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(text);
    auto* retry = new LuxGradientButton(c, QStringLiteral("আবার চেষ্টা করুন"),
                                        {.onTap = [this]() { _load(); }, .height = 48});
    retry->setObjectName(QStringLiteral("performanceRetry"));
    retry->setFixedWidth(200);
    v->addWidget(retry, 0, Qt::AlignHCenter);
    v->addStretch(1);
    body_ = box;
  } else {
    view_ = View::cards;
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("performanceList"));
    list->setIndicatorColour(c.accent());
    list->setOnRefresh([this]() { return _load(); });
    auto* column = new PerfColumn;
    const bool lines = !mapsArrayOf(json::at(insights_, "lines")).empty();
    // The lines card takes entrance index 4 when it exists, so the hours pair gets 5 with it and 4
    // without. The tips end at 8 or 7, and the sequence has no gap either way.
    const int n = lines ? 5 : 4;
    // A card the tab has shown stands in place across a reload or a theme change.
    Entrances* shown = Entrances::of(this);
    // The index of a card can shift when the lines card comes or goes, but its key stays the same.
    const auto add = [&](QWidget* card, int index, const QString& key) {
      cards_ << card;
      entrance_ << index;
      column->add(new LuxRise(card, index, shown, key));
    };
    const auto pairOf = [](QWidget* a, QWidget* b) {
      auto* grid =
          new PerfGrid([](int w) { return perf::wideColumn(w + 2 * perf::kSidePad) ? 2 : 1; }, 12, 12);
      grid->setObjectName(QStringLiteral("performancePair"));
      grid->add(a);
      grid->add(b);
      return grid;
    };
    add(_hero(c), 0, QStringLiteral("hero"));
    add(_statGrid(c), 1, QStringLiteral("stats"));
    add(_milestones(c), 2, QStringLiteral("milestones"));
    add(pairOf(_completionCard(c), _starsCard(c)), 3, QStringLiteral("completion"));
    if (lines) add(_linesCard(c), 4, QStringLiteral("lines"));
    add(pairOf(_hoursCard(c), _followersCard(c)), n, QStringLiteral("hours"));
    add(_booksHealth(c), n + 1, QStringLiteral("health"));
    add(pairOf(_monthlyCard(c), _favCard(c)), n + 2, QStringLiteral("monthly"));
    add(_tipsCard(c), n + 3, QStringLiteral("tips"));
    list->addWidget(column);
    list_ = list;
    body_ = list;
    list->setOffset(offset);
  }
  lay_->addWidget(body_);
}
