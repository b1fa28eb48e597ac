#pragma once
// The statistics tab of the work report page, made from the report of the period: its content, one
// comparison tile's figures and the bar chart of approved episodes per day or month.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "core/json.h"
#include "theme/app_theme.h"

// One comparison tile: the period's figure against the previous period's.
struct _Tile {
  QString label;
  std::optional<double> value;
  std::optional<double> prevValue;
  std::optional<QString> sub;
  QString unitText;  // "", " ঘণ্টা", " দিন" or "%"
  bool lowerBetter = false;
};

// The trend chart: one equal-width column per bar, bottom-aligned, 150 high. A bar of 0 (or every bar
// of an all-zero chart) is drawn 2 high in a faint shade. Dense charts (a month's days) show no
// figures and label only every fifth bar and the last.
class _Bars : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 150;
  static constexpr double kMaxBar = 78;
  static constexpr double kLabelBox = 28;
  static inline const QColor kColour = QColor::fromRgba(0xFF4FA36A);

  _Bars(const AppColors& c, QStringList labels, QList<double> values, QColor color, bool dense,
        QWidget* parent = nullptr);
  int count() const { return int(values_.size()); }
  // The bar's drawn rectangle, its label ("" where none is shown) and its figure text ("" where none).
  QRectF barRect(int i) const;
  QString shownLabel(int i) const;
  QString valueText(int i) const;
  QColor barColour(int i) const;
  QSize sizeHint() const override { return {300, kHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double top() const;
  AppColors colors_;
  QStringList labels_;
  QList<double> values_;
  QColor color_;
  bool dense_;
};

namespace work_report_stats {

inline const QString kCrmButton = QStringLiteral("পাঠক CRM (বৃদ্ধি)");
inline const QString kStaffButton = QStringLiteral("কর্মীদের রিপোর্ট");

// The tab's cards for the report of the period ("week", "month" or "year"); its two buttons open the
// reader CRM and the staff report from `page`.
QWidget* content(const AppColors& c, const Json& report, const QString& period, QWidget* page);
// Revised episodes against all reviewed ones, in whole percent; none without any.
std::optional<int> revRate(const Json& figures);
// A bar's label: a short month name, a weekday and day, or a day.
QString trendLabel(const QString& key, const QString& period);

}  // namespace work_report_stats
