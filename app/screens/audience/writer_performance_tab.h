#pragma once
// The performance tab of the writer insights page: both analytics replies loaded together, kept for
// the tab's life, and shown as a column of cards (hero, stat grid, milestones, completion and stars,
// remembered lines, hours and followers, books health, monthly and favourites, tips) under
// pull-to-refresh. A first load that fails shows the error with a retry; a failed refresh is silent.
#include <QPointer>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "performance_figures.h"
#include "widgets/lux/lux_ui.h"

class PerformanceHero;
class ScrollList;
class QVBoxLayout;

class WriterPerformanceTab : public QWidget {
  Q_OBJECT
 public:
  enum class View { loading, error, cards };

  explicit WriterPerformanceTab(QWidget* parent = nullptr);
  ~WriterPerformanceTab() override;

  // Loads both replies together and applies them (retry and pull-to-refresh too).
  QCoro::Task<> _load();

  bool isLoading() const { return loading_; }
  const QString& errorText() const { return error_; }
  const Json& totals() const { return totals_; }
  const Json& insights() const { return insights_; }
  const Json& monthly() const { return monthly_; }
  const Json& favourites() const { return favorites_; }
  const Json& trend() const { return trend_; }
  const Json& favTotals() const { return favTotals_; }
  View view() const { return view_; }
  ScrollList* list() const;
  PerformanceHero* hero() const;
  // The cards in order (each inside its rise wrapper's child), for tests.
  QList<QWidget*> cards() const { return cards_; }
  // The entrance index of each card, in order.
  QList<int> entranceIndices() const { return entrance_; }

  // ---- card builders (rebuilt from the state on every rebuild) ----
  QWidget* _hero(const LuxColors& c);
  QWidget* _statGrid(const LuxColors& c);
  QWidget* _milestones(const LuxColors& c);
  QWidget* _badgeChip(const LuxColors& c, const perf::Badge& b);
  QWidget* _completionCard(const LuxColors& c);
  QWidget* _starsCard(const LuxColors& c);
  QWidget* _linesCard(const LuxColors& c);
  QWidget* _hoursCard(const LuxColors& c);
  QWidget* _followersCard(const LuxColors& c);
  QWidget* _booksHealth(const LuxColors& c);
  QWidget* _healthRow(const LuxColors& c, const Json& book);
  QWidget* _monthlyCard(const LuxColors& c);
  QWidget* _favCard(const LuxColors& c);
  QWidget* _tipsCard(const LuxColors& c);

 private:
  void rebuild();
  void openFollowers();

  bool loading_ = true;
  QString error_;
  Json totals_ = Json::object();
  Json monthly_ = Json::array();
  Json favorites_ = Json::array();
  Json trend_ = Json::array();
  Json favTotals_ = Json::object();
  Json insights_ = Json::object();

  View view_ = View::loading;
  QVBoxLayout* lay_;
  QPointer<QWidget> body_;
  QPointer<ScrollList> list_;
  QPointer<PerformanceHero> hero_;
  // What the last hero showed, so that a rebuilt one counts on from there.
  double heroShown_ = 0;
  bool heroDrawn_ = false;
  QList<QWidget*> cards_;
  QList<int> entrance_;
};
