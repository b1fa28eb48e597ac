#pragma once
// The gold kit's heat map of reading by weekday and hour: seven rows (Sunday first) of 24 cells
// shaded by their share of the busiest cell, filling in as a wave; a tapped cell is named below.
#include <QStringList>
#include <QWidget>
#include <optional>
#include <utility>

#include "core/json.h"
#include "core/ui/painted_widget.h"
#include "palette.h"

class AnimDriver;

namespace crm_lux {

class LuxNote;

class LuxHeatmap : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr int kDays = 7;
  static constexpr int kHours = 24;
  static constexpr double kLabelWidth = 34;
  static constexpr double kRowGap = 3;

  // counts: seven rows of 24 loose counts; anything missing or unreadable is 0.
  explicit LuxHeatmap(const Json& counts, QWidget* parent = nullptr);
  // New data: each cell runs on from the share it shows. The selection stays.
  void setCounts(const Json& counts);

  // The count of a cell: 0 when the row is missing or not a list, or lacks the hour.
  static qint64 cellOf(const Json& counts, int day, int hour);
  qint64 cell(int day, int hour) const { return cellOf(counts_, day, hour); }
  // The largest count of all rows given, at least 1.
  qint64 top() const { return top_; }
  // Each cell takes 500 + 96 × day + 4 × hour ms to reach its share, at an even pace.
  static qint64 fillMsFor(int day, int hour) { return 500 + 96 * qint64(day) + 4 * qint64(hour); }
  double shownShare(int day, int hour) const;
  // The fill of a cell at a share in a look.
  static QColor cellColor(double share, const Lux& lux);

  using Cell = std::pair<int, int>;  // day, hour
  std::optional<Cell> selected() const { return selected_; }
  // What the note under the map says of a cell.
  static QString noteTextFor(int day, int hour, qint64 count);
  // The note's text, "" with nothing selected.
  QString noteText() const;
  LuxNote* note() const { return note_; }

  static const QStringList& dayLabels();
  static const QStringList& dayNames();

  QRectF cellRect(int day, int hour) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  double cellSide(double w) const;
  double gridHeight(double w) const;
  double axisHeight() const;
  std::optional<Cell> cellAt(QPointF pos) const;
  void syncNote();

  Json counts_;
  qint64 top_ = 1;
  double from_[kDays][kHours] = {};
  double to_[kDays][kHours] = {};
  AnimDriver* fill_;
  bool started_ = false;
  std::optional<Cell> selected_;
  std::optional<Cell> pressed_;
  LuxNote* note_;
};

}  // namespace crm_lux
