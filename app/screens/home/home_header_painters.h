#pragma once
// Painters of the home header's pictures: the day-part glyph, the streak flame and the cart bag
// (the bell is the kit's, widgets/lux/lux_bell_glyph.h). Every length is a fraction of the box, so
// one painter serves every size; each says when a new frame differs from the last one.
#include <QColor>
#include <QRectF>
#include <utility>

class QPainter;

// The parts of the day, in order.
enum class DayPart { dawn, noon, afternoon, evening, night };

// The part of the day of a local hour (0..23), and of the current local hour on the app clock.
DayPart dayPartOfHour(int hour);
DayPart dayPartNow();
// The colour pair of a day part (night differs by look).
std::pair<QColor, QColor> dayPartColors(DayPart part, bool dark);

struct DayGlyphPainter {
  DayPart part = DayPart::dawn;
  double t = 0;
  QColor first;
  QColor second;
  bool dark = true;

  void paint(QPainter& p, const QRectF& box) const;
  bool shouldRepaint(const DayGlyphPainter& old) const {
    return old.t != t || old.part != part || old.dark != dark;
  }
};

struct FlamePainter {
  double t = 0;
  void paint(QPainter& p, const QRectF& box) const;
  // Where any frame in box has pixels: the box and the glow below the flame's foot.
  static QRectF reach(const QRectF& box);
  bool shouldRepaint(const FlamePainter& old) const { return old.t != t; }
};

struct BagPainter {
  bool dark = true;
  double t = 0;
  bool active = false;

  void paint(QPainter& p, const QRectF& box) const;
  // The star's radius as a fraction of the width: 0.1 at rest, pulsing up to 0.14 when active.
  double starRadius() const;
  // At rest nothing of the bag follows t.
  bool shouldRepaint(const BagPainter& old) const {
    return (active && old.t != t) || old.active != active || old.dark != dark;
  }
};
