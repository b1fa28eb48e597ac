#pragma once
// Small charts of the gold dashboard kit: sparkline, percentage ring, score gauge and donut (the
// funnel is in funnel.h). Each draws in from nothing when first shown, and runs from what it shows
// to new data when given some. Colours follow the current look.
#include <QList>
#include <optional>

#include "chart_geometry.h"
#include "core/ui/painted_widget.h"
#include "palette.h"

class QPainter;

namespace crm_lux {

class LuxTween;

// Painters: one frame of a chart on a canvas of the given size, and whether a new painter must
// paint again over an old one.
struct SparkPainter {
  QList<double> values;
  QColor color;
  double progress = 0;
  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const SparkPainter& old) const;
};

struct RingPainter {
  double fraction = 0;
  QColor color;
  QColor track;
  double stroke = 7;
  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const RingPainter& old) const;
};

struct GaugePainter {
  double fraction = 0;
  Lux lux{true};
  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const GaugePainter& old) const;
};

struct DonutPainter {
  QList<double> values;
  QList<QColor> colors;
  double progress = 0;
  QColor track;
  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const DonutPainter& old) const;
};

// A trend line drawn in from the left over 1.4 s, filling whatever space it is given.
class LuxSpark : public PaintedWidget {
 public:
  LuxSpark(const QList<double>& values, const QColor& color, QWidget* parent = nullptr);
  void setValues(const QList<double>& values);
  void setColor(const QColor& color);
  const QList<double>& values() const { return values_; }
  double progress() const;
  QSize sizeHint() const override { return {120, 36}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QList<double> values_;
  QColor color_;
  LuxTween* progress_;
};

// A percentage ring with the figure (or a child) in its middle.
class LuxRing : public PaintedWidget {
 public:
  // An invalid colour means the palette's gold.
  LuxRing(double percent, double size = 92, const QColor& color = QColor(), QWidget* child = nullptr,
          double stroke = 7, QWidget* parent = nullptr);
  void setPercent(double percent);
  void setColor(const QColor& color);
  double shownValue() const;  // 0..100 as drawn this frame
  QString centreText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double size_;
  QColor color_;
  QWidget* child_;
  double stroke_;
  LuxTween* value_;
};

// A half-circle score gauge from red to green with a knob, the score and a label.
class LuxGauge : public PaintedWidget {
 public:
  LuxGauge(std::optional<int> score, const QString& label, double size = 230, QWidget* parent = nullptr);
  void setScore(std::optional<int> score);
  void setLabel(const QString& label);
  double shownValue() const;  // may pass the target for a moment
  QString figureText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::optional<int> score_;
  QString label_;
  double size_;
  LuxTween* value_;
};

// A donut of shares with a widget in its middle.
class LuxDonut : public PaintedWidget {
 public:
  LuxDonut(const QList<double>& values, const QList<QColor>& colors, double size = 140,
           QWidget* center = nullptr, QWidget* parent = nullptr);
  void setValues(const QList<double>& values);
  void setColors(const QList<QColor>& colors);
  double progress() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QList<double> values_;
  QList<QColor> colors_;
  double size_;
  QWidget* center_;
  LuxTween* progress_;
};

// The curve of the gauge: passes its target a little and settles back.
const QEasingCurve& luxEaseOutBack();

}  // namespace crm_lux
