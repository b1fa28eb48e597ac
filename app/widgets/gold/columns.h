#pragma once
// The gold kit's column chart: one column per day or month, one bar per series drawn against that
// series' own largest value, a legend, and a strip with the figures of the column tapped.
#include <QColor>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/ui/painted_widget.h"
#include "gold_text.h"

class AnimDriver;

namespace crm_lux {

class LuxEmpty;
class LuxTween;

class LuxColumns : public PaintedWidget {
  Q_OBJECT
 public:
  // Text of a series' value (series index, value).
  using ValueFormatter = std::function<QString(int, double)>;
  // Text for a column index.
  using IndexLabel = std::function<QString(int)>;

  static constexpr qint64 kDrawInMs = 1100;
  static constexpr qint64 kStripMs = 220;
  static constexpr double kLabelBox = 12;

  LuxColumns(const QStringList& labels, const QList<QList<double>>& series, const QList<QColor>& colors,
             const QStringList& names, ValueFormatter formatter, IndexLabel axisLabel = {},
             IndexLabel tipLabel = {}, double height = 150, QWidget* parent = nullptr);

  // New data. The selection stays while its column still exists and is cleared otherwise.
  void setData(const QStringList& labels, const QList<QList<double>>& series, const QList<QColor>& colors,
               const QStringList& names);

  int columnCount() const { return int(labels_.size()); }
  int seriesCount() const { return int(series_.size()); }
  // Whether the labels are months (the first label has exactly 7 characters).
  bool isMonths() const;
  // Every step-th column (and the last) carries its axis text.
  static int axisStepFor(int columns);
  // The axis text under a column, "" where none is shown.
  QString axisText(int column) const;
  // The largest value of a series, at least 0.
  double topOf(int series) const;
  // A series' value of a column; a value the series lacks, or one that is not finite, is 0.
  double valueAt(int series, int column) const;
  std::optional<int> selected() const { return selected_; }
  // The legend entries and the strip's text ("" with nothing selected).
  QStringList legendTexts() const;
  QString stripText() const;
  QString noteText() const;
  bool showsEmpty() const { return labels_.isEmpty(); }
  // Draw-in progress 0..1.
  double progress() const;
  // Geometry in this widget's coordinates.
  QRectF columnRect(int column) const;
  QRectF barRect(int series, int column) const;
  double areaHeight() const { return height_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  struct LegendItem {
    QRectF box;  // the whole entry
    QString text;
    int series;
  };
  QList<LegendItem> legendFor(double w, double* height) const;
  double stripFullHeight(double w) const;
  double stripShownHeight(double w) const;
  double heightFor(double w) const;
  QColor colorOf(int series) const;
  QString nameOf(int series) const;
  QString format(int series, double value) const;
  void select(std::optional<int> column);

  QStringList labels_;
  QList<QList<double>> series_;
  QList<QColor> colors_;
  QStringList names_;
  ValueFormatter formatter_;
  IndexLabel axisLabel_;
  IndexLabel tipLabel_;
  double height_;
  std::optional<int> selected_;
  LuxTween* progress_;
  AnimDriver* strip_;
  double stripFrom_ = 0;
  LuxEmpty* empty_;
};

}  // namespace crm_lux
