#pragma once
// The twelve-month bar row of the writer's sales report: one column per month with a paid tick,
// a bar that grows into place and the short month name; a tap on a column selects its month.
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/press_pick.h"

class AnimDriver;

class WriterSalesBars : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 150;
  static constexpr double kMaxBar = 96;

  WriterSalesBars(const LuxColors& colors, QList<Json> months, std::optional<int> selected, bool animate,
                  std::function<void(int)> onTap, QWidget* parent = nullptr);

  // The bar of a value against the scale at a growth progress (0..1): 96 × fraction, at least 3
  // for a value above 0 and 2 otherwise, at most 96.
  static double barHeight(qint64 value, qint64 scale, double progress);
  // How long column i takes to grow.
  static qint64 growMs(int index) { return 500 + 30 * qint64(index); }
  qint64 scale() const { return scale_; }
  int count() const { return int(months_.size()); }
  // The column's bar height drawn now.
  double shownHeight(int index) const;
  QRectF columnRect(int index) const;
  QRectF barRect(int index) const;
  QSize sizeHint() const override { return {600, kHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  double progressOf(int index) const;
  LuxColors c_;
  QList<Json> months_;
  std::optional<int> selected_;
  qint64 scale_ = 0;
  std::function<void(int)> onTap_;
  AnimDriver* grow_ = nullptr;
  PressPick pick_;
};
