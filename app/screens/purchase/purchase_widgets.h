#pragma once
// Pieces the purchase pages share: their top bar, a column of limited width, the thin loading
// line, and the drag-to-remove wrapper of the cart's cards.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "widgets/lux/lux_ui.h"
#include "widgets/colour_label.h"

class AnimDriver;
class LuxIconButton;

namespace purchase {

inline constexpr int kColumnWidth = 640;

// Back button ("ফিরে যান"), the title and, when given, what sits at the right.
QWidget* topBar(const LuxColors& colors, const QString& title, std::function<void()> onBack,
                QWidget* trailing = nullptr);
// The lock with "নিরাপদ পেমেন্ট" in green.
QWidget* safePaymentMark(const LuxColors& colors);
// A child centred at most maxWidth wide.
QWidget* column(QWidget* child, int maxWidth = kColumnWidth);

}  // namespace purchase

// A thin accent line running under the cart's top bar while it loads.
class PurchaseLoadingLine : public QWidget {
  Q_OBJECT
 public:
  explicit PurchaseLoadingLine(const QColor& colour, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {100, 3}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor colour_;
  AnimDriver* run_;
};

// Lets its child be dragged from right to left only; far enough (40 % of its width) and let go,
// the child slides out and onDismiss runs; otherwise it slides back. Under the moving child a red
// underlay reads "সরানো হবে" with a delete icon. A drag cancels the child's tap.
class SwipeToRemove : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kDismissFraction = 0.4;
  static constexpr int kSlop = 8;
  SwipeToRemove(QWidget* child, std::function<void()> onDismiss, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  // How far the child is moved to the left right now (0 at rest).
  double offset() const { return offset_; }
  bool isDragging() const { return dragging_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int w) const override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  void settle(bool dismiss);
  QPointer<QWidget> child_;
  std::function<void()> onDismiss_;
  bool pressed_ = false;
  bool dragging_ = false;
  bool dismissed_ = false;
  double startX_ = 0;
  double offset_ = 0;
  double from_ = 0, to_ = 0;
  AnimDriver* slide_;
};
