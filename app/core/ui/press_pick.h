#pragma once
// A painted picker's memory of the press: the item under a left press is the only one its release
// may pick, and only while the pointer still lies on it. A pointer dragged to another item, or a strip
// that moved another item under a still pointer, picks nothing.
#include <QMouseEvent>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <algorithm>
#include <type_traits>
#include <utility>

class PressPick {
 public:
  // From mousePressEvent, with the item under the pointer (-1 for none).
  void press(const QMouseEvent* e, int item) { pressed_ = e->button() == Qt::LeftButton ? item : -1; }
  // From mouseReleaseEvent, with the item under the pointer: the item to pick, or -1. Every release
  // ends the press.
  int release(const QMouseEvent* e, int item) {
    const int pressed = std::exchange(pressed_, -1);
    return e->button() == Qt::LeftButton && pressed >= 0 && item == pressed ? pressed : -1;
  }
  int pressed() const { return pressed_; }

 private:
  int pressed_ = -1;
};

// The first of `count` items whose box (rectOf(i), a QRect or a QRectF) holds pos, or -1. A whole-pixel
// box is tested at the whole pixel, as QRect::contains would be.
template <typename RectOf>
int indexUnder(int count, QPointF pos, RectOf&& rectOf) {
  for (int i = 0; i < count; ++i) {
    const auto box = rectOf(i);
    if constexpr (std::is_same_v<std::decay_t<decltype(box)>, QRect>) {
      if (box.contains(pos.toPoint())) return i;
    } else {
      if (box.contains(pos)) return i;
    }
  }
  return -1;
}

// Which of `count` equal columns across `area` holds pos, or -1 outside the area.
inline int evenColumnAt(const QRect& area, int count, QPointF pos) {
  if (count <= 0 || !QRectF(area).contains(pos)) return -1;
  return std::clamp(int((pos.x() - area.left()) / (double(area.width()) / count)), 0, count - 1);
}
