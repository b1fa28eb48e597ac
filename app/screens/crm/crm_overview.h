#pragma once
// The summary tab's overview of a period from the "overview" action: health score and its parts,
// the service's insights, four key figures, the reading funnel, the lifecycle groups, the weekday
// by hour heat map, the weekly cohorts, readers at risk and back again, the returns card and the
// glossary, in one column.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include "core/json.h"
#include "core/ui/painted_widget.h"
#include "screens/crm/crm_returns.h"
#include "screens/crm/crm_v2_widgets.h"

namespace crm {

// From this window width the health and insights cards stand side by side (5:6).
inline constexpr int kOverviewWideWindow = 760;

// A health part's ring colour: 70 and above green, below 45 red, between amber.
QColor crmPartColor(qint64 score, const crm_lux::Lux& lux);
// Whether any of the heat map's 7 × 24 cells is above 0 (short rows read 0, extra entries ignored).
bool crmHeatmapHasData(const Json& heatmap);
// Whether any cohort has a size above 0.
bool crmHasCohorts(const Json& cohorts);
// The six exclusive lifecycle groups; the donut and its total count only these.
bool crmExclusiveSegment(const QString& key);
// The sum of the exclusive groups' counts.
qint64 crmSegmentTotal(const Json& segments);

// One cell of the cohort table: head cells in small bold muted text, others heavy ink; no bg is
// transparent.
struct _CohortCell {
  QString text;
  bool head = false;
  QColor bg;
  int w = 52;
};
_CohortCell cell(const QString& text, bool head = false, const QColor& bg = QColor(), int w = 52);
// The week cell's shade of a percentage: gold from alpha 20 to 191 (dark) or 153 (light) by
// pct / 60, held to 0..1.
QColor crmCohortShade(qint64 pct, const crm_lux::Lux& lux);
// The cells of one cohort row: its range, its size and the five weeks ("·" where a week is
// missing or null, or the size is not above 0).
QList<_CohortCell> crmCohortCells(const Json& cohort, const crm_lux::Lux& lux);

// One painted row of the table, fading in over its own time.
class CrmCohortRow : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 34;
  static constexpr int kGap = 4;
  CrmCohortRow(QList<_CohortCell> cells, qint64 fadeMs, QWidget* parent = nullptr);
  const QList<_CohortCell>& cells() const { return cells_; }
  // The rectangle of a cell in this row's coordinates.
  QRect cellRect(int index) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QList<_CohortCell> cells_;
};

// The cohort table: a header and a row per cohort (objects only), scrolling sideways when narrow.
QWidget* _cohortTable(const crm_lux::Lux& lux, const Json& cohorts);

// The health card and the insights card: side by side (5:6, tops aligned) in a window at least
// 760 wide, else stacked.
class CrmHealthRow : public QWidget {
  Q_OBJECT
 public:
  CrmHealthRow(QWidget* health, QWidget* insights, QWidget* parent = nullptr);
  bool sideBySide() const { return wide_; }

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void follow();
  QWidget* health_;
  QWidget* insights_;
  QPointer<QWidget> window_;
  bool wide_ = false;
};

class CrmOverviewPlus : public CrmPeriodPanel {
  Q_OBJECT
 public:
  CrmOverviewPlus(QString from, QString to, QWidget* parent = nullptr);
  // A new console period: the overview and its returns card load again under what they show.
  void setPeriod(QString from, QString to) override;
  // The returns card (kept across redraws, so a redraw does not load it again); null before the
  // first reply.
  CrmReturnsPanel* returnsPanel() const { return returns_; }

 private:
  QWidget* build(const crm_lux::Lux& lux, const Json& reply) override;
  QWidget* healthCard(const crm_lux::Lux& lux, const Json& health);
  QWidget* insightsCard(const crm_lux::Lux& lux, const Json& insights);
  QWidget* keyFigures(const crm_lux::Lux& lux, const Json& reply);
  QWidget* lifecycle(const crm_lux::Lux& lux, const Json& segments);
  QWidget* atRisk(const crm_lux::Lux& lux, const Json& list);
  QWidget* cameBack(const crm_lux::Lux& lux, const Json& list);
  QWidget* glossary(const crm_lux::Lux& lux, const Json& reply);

  QPointer<CrmReturnsPanel> returns_;
  bool glossaryOpen_ = false;
};

}  // namespace crm
