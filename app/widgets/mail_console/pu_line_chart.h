#pragma once
// The e-mail console's line chart: several series of daily numbers over one row of points, with a
// legend, a y scale in four even whole-number steps, a reveal from the left when first shown, and
// a selection that follows the pointer and shows every series' value in a small card. The
// geometry is a set of plain functions, shared by the painting and the hit test.
#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/ui/painted_widget.h"

struct PuChartMetrics {
  static constexpr double kLeft = 34;  // y labels
  static constexpr double kRight = 8;
  static constexpr double kTop = 6;
  static constexpr double kBottom = 22;  // x labels
  static constexpr double kCardW = 160;
  static constexpr double kCardReach = 170;  // the card's left edge stays at most this far from the right
  static constexpr double kCardGap = 10;     // from the selected point to the card
  static constexpr double kCardPad = 10;
  static constexpr double kCardRow = 18;
  static constexpr double kCardRowGap = 3;
  static constexpr int kRevealMs = 900;
  static constexpr double kLegendDot = 8;
  static constexpr double kLegendGap = 14;
  static constexpr double kLegendRowGap = 4;
  static constexpr double kLegendBelow = 8;
  static constexpr double kLineWidth = 2;
  static constexpr double kMarkerOuter = 5.5;
  static constexpr double kMarkerInner = 4;
};

// The y scale: step and top (four steps).
struct PuChartScale {
  double step = 1;
  double top = 4;
  bool operator==(const PuChartScale&) const = default;
};
// From the largest value of all series (at least 1): step 1 up to 4, else a quarter rounded up.
PuChartScale puChartScale(const QList<QList<double>>& series);
// Every how many points an x label stands: 1 up to 8 points, else a fifth rounded up.
int puChartStride(int n);
// The x of point i of n on a plot of the given width.
double puChartX(int i, int n, double width);
// The y of a value on a plot of the given height.
double puChartY(double value, double top, double height);
// The point under an x (nearest, clamped); 0 with fewer than two points.
int puChartIndexAt(double x, int n, double width);
// The left edge of the selection card for the selected point's x.
double puChartCardLeft(double pointX, double width);
// Points drawn at a reveal progress (1..n; 0 without points).
int puChartVisible(int n, double progress);

class PuLineChart : public PaintedWidget {
  Q_OBJECT
 public:
  using IndexText = std::function<QString(int)>;
  PuLineChart(const QStringList& points, const QList<QList<double>>& series, const QStringList& names,
              const QList<QColor>& colors, IndexText xLabel, IndexText tipTitle, double height = 190,
              QWidget* parent = nullptr);

  // New data are drawn at once: the reveal runs only once per chart.
  void setData(const QStringList& points, const QList<QList<double>>& series, const QStringList& names,
               const QList<QColor>& colors);
  int count() const { return int(points_.size()); }
  std::optional<int> selected() const { return selected_; }
  double progress() const;
  // The plotting area in the widget's coordinates.
  QRectF plotRect() const;
  // The selection card's box in the widget's coordinates (empty without one).
  QRectF cardRect() const;
  // The name and colour of series i (an empty name and the accent where they are missing).
  QString nameOf(int i) const;
  QColor colorOf(int i) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void themeChanged() override;

 private:
  struct LegendItem {
    QRectF box;  // dot and name
    int series;
  };
  QList<LegendItem> legendFor(double width) const;
  double legendHeight(double width) const;
  void select(std::optional<int> index);
  void paintPlot(QPainter& p, const QRectF& area) const;
  // Grid lines and axis labels: the same on every frame of the reveal, so drawn once per size,
  // data and mode and then copied.
  const QImage& axesImage(QSizeF size, qreal dpr) const;
  void paintCard(QPainter& p) const;

  QStringList points_;
  QList<QList<double>> series_;
  QStringList names_;
  QList<QColor> colors_;
  IndexText xLabel_;
  IndexText tipTitle_;
  double plotHeight_;
  std::optional<int> selected_;
  bool dragging_ = false;
  // The reveal: its picture changes only when one more point shows, so it repaints only then.
  AnimDriver* reveal_;
  bool revealStarted_ = false;
  mutable int shownPoints_ = -1;
  mutable QImage axes_;
  mutable bool axesDark_ = false;
  mutable bool axesStale_ = true;
};
