#pragma once
// Pages side by side, one viewport wide each, turned by a mouse drag anywhere over them or by a
// sideways wheel turn, snapping to the nearest page with an animation on the shared ticker. The
// position is continuous (1.5 is half-way between pages 1 and 2), so that a tab strip or dots can
// follow a swipe as it happens; animateTo() runs to a page.
#include <QEasingCurve>
#include <QPointer>
#include <QVector>
#include <QWidget>

class AnimDriver;

class SwipePager : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSnapMs = 300;
  static constexpr int kWheelIdleMs = 160;    // a sideways turn snaps after this pause
  static constexpr double kFlingRatio = 0.2;  // of a page: a shorter drag falls back

  explicit SwipePager(QWidget* parent = nullptr);
  ~SwipePager() override;

  // Appends a page; the pager takes ownership.
  int addPage(QWidget* page);
  int count() const { return int(pages_.size()); }
  QWidget* page(int index) const;

  double position() const { return position_; }
  // The page the pager is at or running to.
  int currentIndex() const { return current_; }
  // Jumps without animation.
  void setCurrentIndex(int index);
  // Runs to the page over kSnapMs (ease-out cubic).
  void animateTo(int index);
  // Runs to the page over durationMs on the curve (an automatic page change of its own pace).
  void animateTo(int index, int durationMs, const QEasingCurve& curve);
  bool isAnimating() const;
  bool isDragging() const { return dragging_; }

 signals:
  void positionChanged(double position);
  void currentChanged(int index);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void setPosition(double p);
  void setCurrent(int index);
  void placePages();
  void snap();
  // True when the event's widget is inside this pager and no inner pager is closer.
  bool ownsTarget(QObject* watched) const;
  void wheelBy(double dx);

  QVector<QPointer<QWidget>> pages_;
  double position_ = 0;
  int current_ = 0;
  AnimDriver* anim_;
  double animFrom_ = 0, animTo_ = 0;
  QEasingCurve curve_;

  // Drag state (pixels in global coordinates).
  bool pressed_ = false;
  bool dragging_ = false;
  QPointF pressAt_;
  double pressPos_ = 0;
  QPointer<QWidget> pressTarget_;
  bool cancelling_ = false;

  quint64 wheelGen_ = 0;
  int wheelAngle_ = 0;
};
