#pragma once
// The conversion funnel of the gold kit: one bar per step, narrowing with the step's value, with
// the share that went on between tracked steps. Painted as one widget so that each bar's glow may
// spill over its neighbours.
#include <QColor>
#include <QList>

#include "chart_geometry.h"
#include "core/ui/painted_widget.h"

namespace crm_lux {

class LuxTween;

class LuxFunnel : public PaintedWidget {
 public:
  // steps: a list of maps with "label", "value" and "tracked". An invalid colour means gold.
  explicit LuxFunnel(const Json& steps, const QColor& color = QColor(), QWidget* parent = nullptr);
  // New data: each bar runs from the width it shows to its new one.
  void setSteps(const Json& steps);
  void setColor(const QColor& color);

  const QList<FunnelStep>& model() const { return steps_; }
  // The drop lines in order, as shown.
  QStringList dropTexts() const;
  // The bar width of a row as a share of the row, this frame; 0 for a row that does not exist.
  double shownShare(int row) const;
  // Row rectangle of a step, in this widget's coordinates; empty for a row that does not exist.
  QRect rowGeometry(int row) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // "↓ N% এগিয়েছেন"
  static QString dropText(qint64 pct);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void rebuild();
  int dropHeight() const;
  int contentHeight() const;

  QList<FunnelStep> steps_;
  QColor color_;
  QList<LuxTween*> shares_;
};

}  // namespace crm_lux
