#pragma once
// The statistics tab's own pieces: one comparison tile's figures and the bar chart of approved
// episodes per day or month.
#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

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
