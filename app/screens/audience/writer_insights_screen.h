#pragma once
// The writer insights page: a header, a two-segment switch whose highlight follows the swipe, and
// two tabs, performance and comments, opened on the tab given (0 performance, 1 comments).
#include <QPointer>
#include <QRectF>
#include <QString>

#include "core/ui/painted_widget.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/press_pick.h"

class SwipePager;
class WriterPerformanceTab;
class QVBoxLayout;

// The switch: two equal segments over a highlight half the width in the accent gradient; its left
// edge is the position (clamped to 0..1) times half the width.
class InsightsTabSwitch : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 520;
  static constexpr int kHeight = 48;
  explicit InsightsTabSwitch(std::function<void(int)> onTap, QWidget* parent = nullptr);
  void setPosition(double position);
  double position() const { return position_; }
  // The highlight's rectangle, and how white each label is (0 body colour .. 1 white).
  QRectF highlightRect() const;
  double labelWhiteness(int segment) const;
  // The two halves and their labels; invokable, so that a tool driving the program finds them.
  Q_INVOKABLE int count() const { return 2; }
  Q_INVOKABLE QRectF tabRect(int segment) const;
  Q_INVOKABLE QString tabText(int segment) const;
  QSize sizeHint() const override { return {kMaxWidth, kHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // The half under pos, or -1 off the switch.
  int segmentAt(QPointF pos) const;

  std::function<void(int)> onTap_;
  double position_ = 0;
  PressPick pick_;
};

class WriterInsightsScreen : public Page {
  Q_OBJECT
 public:
  explicit WriterInsightsScreen(int initialTab = 0);
  ~WriterInsightsScreen() override;

  SwipePager* pager() const { return pager_; }
  InsightsTabSwitch* tabSwitch() const { return switch_; }
  WriterPerformanceTab* performanceTab() const { return performance_; }
  QWidget* commentsTab() const { return comments_; }

 private:
  void buildChrome();

  QWidget* column_;
  QVBoxLayout* columnLay_;
  QPointer<QWidget> header_;
  QPointer<QWidget> ambient_;
  InsightsTabSwitch* switch_;
  SwipePager* pager_;
  WriterPerformanceTab* performance_;
  QWidget* comments_;
};
