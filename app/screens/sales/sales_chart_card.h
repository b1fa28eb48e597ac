#pragma once
// The sales report's chart card: the run of sales over the period as bars (money or copies), a tap
// to see one bar's figures, the active-units line and, for all time, one row per year.
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/json.h"
#include "screens/sales/sales_report_text.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/press_pick.h"

class AnimDriver;
class QLabel;

// The bars: each grows from its shown height to its target over 500 ms + 12 ms × index (ease-out
// cubic); a tap on a column selects its bar, a tap on the selected one clears it.
class SalesChartBars : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 170;
  static constexpr double kMaxBar = 128;
  static constexpr double kBottom = 150;

  SalesChartBars(const LuxColors& colors, QList<QString> labels,
                 std::function<void(std::optional<int>)> onTap, QWidget* parent = nullptr);
  // New values (the toggle, a new reply): bars move from where they stand.
  void setValues(const QList<qint64>& values);
  void setSelected(std::optional<int> sel);
  std::optional<int> selected() const { return sel_; }
  int count() const { return int(values_.size()); }
  double barWidthNow() const;
  QRectF barRect(int i) const;
  QRectF columnRect(int i) const;
  double shownHeight(int i) const;
  bool showsStar() const;
  int bestIndex() const;
  static double targetHeight(qint64 value, qint64 max);
  QSize sizeHint() const override { return {600, kHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  double progressOf(int i) const;
  LuxColors c_;
  QList<QString> labels_;
  QList<qint64> values_;
  QList<double> from_, to_;
  std::optional<int> sel_;
  std::function<void(std::optional<int>)> onTap_;
  AnimDriver* grow_;
  PressPick pick_;
};

// Two labels on a rounded track; the chosen one raised; the knob slides in 180 ms.
class SalesToggle : public QWidget {
  Q_OBJECT
 public:
  SalesToggle(const LuxColors& colors, QStringList labels, int selected, std::function<void(int)> onTap,
              QWidget* parent = nullptr);
  int selected() const { return selected_; }
  QRectF segmentRect(int i) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  LuxColors c_;
  QStringList labels_;
  int selected_;
  double from_ = 0;
  std::function<void(int)> onTap_;
  AnimDriver* slide_;
  PressPick pick_;
};

class SalesChartCard : public QWidget {
  Q_OBJECT
 public:
  struct Callbacks {
    std::function<void(bool)> onCopies;
    std::function<void(std::optional<int>)> onSelect;
  };
  SalesChartCard(const LuxColors& colors, const Json& report, const salesrep::Period& period, bool copies,
                 std::optional<int> sel, Callbacks cb, QWidget* parent = nullptr);
  SalesChartBars* bars() const { return bars_; }
  SalesToggle* toggle() const { return toggle_; }
  QString detailText() const;
  // The detail's opacity now (1 once its last change has faded in).
  double detailOpacity() const;
  bool copies() const { return copies_; }
  // A new load clears the picked bar.
  void clearSelection();

 private:
  QList<qint64> valuesNow() const;
  void refreshDetail();
  LuxColors c_;
  Json report_;
  salesrep::Period period_;
  bool copies_;
  std::optional<int> sel_;
  Callbacks cb_;
  QList<Json> points_;
  bool years_;
  SalesChartBars* bars_ = nullptr;
  SalesToggle* toggle_ = nullptr;
  QLabel* detail_ = nullptr;
  AnimDriver* fade_ = nullptr;  // the detail's new text fades in over 200 ms
  class QGraphicsOpacityEffect* fadeFx_ = nullptr;
};
