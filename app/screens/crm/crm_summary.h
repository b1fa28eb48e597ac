#pragma once
// The summary tab's figures from the console's report: the key figures against the previous
// period, the reading by weekday, the reader link and the advice lines (which the PDF prints too).
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/json.h"
#include "core/ui/painted_widget.h"
#include "widgets/gold/palette.h"

namespace crm_lux {
class LuxTween;
}

namespace crm {

// `summary` and `prev` of a report as maps (empty when missing).
Json _sum(const Json& report);
Json _prev(const Json& report);
// Whether the period has any reading: at least one opening or one reader.
bool crmHasData(const Json& report);

// The advice lines of a report, in order; never empty.
QStringList _adviceTips(const Json& report);

// One key figure of the summary.
struct CrmKeyFigure {
  QString label;
  const char* key;
  bool duration;  // lxDur, else lxFmt
  quint32 dark;
  quint32 light;
  QString icon;
  bool spark;  // carries the trend series of its key
};
const QList<CrmKeyFigure>& crmKeyFigures();

// The trend chart's measures: key, chip label, series name; the colour is crmMetricColor.
struct CrmMetric {
  QString key;
  QString chip;
  QString series;
};
const QList<CrmMetric>& crmMetrics();
QColor crmMetricColor(const QString& key, const crm_lux::Lux& lux);
// The measure drawn for a metric: "seconds" and "opens" as they are, anything else "readers".
QString crmMetricKey(const QString& metric);

// The seven weekday values (Sunday first; missing entries 0, entries past the seventh ignored),
// and the first day with the largest value (-1 when none is above 0).
QList<double> crmWeekdayValues(const Json& weekday);
int crmPeakDay(const QList<double>& values);

// The share of registered users who ever read, in percent (0 without users).
double crmReaderLinkPercent(const Json& report);

// The weekday columns: each rises to its share of the peak on an overshooting curve over 1200 ms.
class CrmWeekdayChart : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 140;
  static constexpr qint64 kRiseMs = 1200;
  explicit CrmWeekdayChart(const QList<double>& values, QWidget* parent = nullptr);

  const QList<double>& values() const { return values_; }
  int peak() const { return peak_; }
  // The rise 0..1 (passing 1 for a moment).
  double progress() const;
  // A column's bar in this widget's coordinates this frame.
  QRectF barRect(int index) const;
  QSize sizeHint() const override { return {280, kHeight}; }
  QSize minimumSizeHint() const override { return {140, kHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QList<double> values_;
  int peak_;
  double top_;
  crm_lux::LuxTween* rise_;
};

// The weekday chart with its caption, or the empty state when nothing was read.
QWidget* _weekday(const crm_lux::Lux& lux, const Json& weekday);

}  // namespace crm
