#pragma once
// The one indeterminate progress arc: an arc turning round the centre of the widget.
#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <optional>

class AnimDriver;

struct BusyArcStyle {
  QColor colour;
  double stroke = 2.5;
  // Of the arc's centre line; 0: the widget's smaller side less the stroke.
  double diameter = 0;
  double sweep = 0.75;  // the part of a turn drawn
  int periodMs = 1333;  // one turn
  bool roundCap = false;
};

class BusyArc;
// The short arc of buttons and small slots: a 100° stroke with round ends, a turn a second, in a
// square of `size`.
BusyArc* shortBusyArc(const QColor& colour, int size, double stroke, QWidget* parent = nullptr);

// A box named `name` holding `arc` centred, for a list or page that is loading: its layout keeps
// `margins` round the arc (the layout's own when none are given); with `middle`, stretches above and
// below keep the arc in the middle of a taller box.
QWidget* busyBox(BusyArc* arc, const QString& name, std::optional<QMargins> margins = std::nullopt,
                 bool middle = false);

class BusyArc : public QWidget {
  Q_OBJECT
 public:
  explicit BusyArc(const BusyArcStyle& style, QWidget* parent = nullptr);
  // Three quarters of a turn with square ends, a turn in 1.333 s.
  BusyArc(const QColor& colour, double stroke, double diameter = 0, QWidget* parent = nullptr);
  QColor colour() const { return style_.colour; }
  double stroke() const { return style_.stroke; }
  // The turn drawn right now (0..1).
  double turn() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  BusyArcStyle style_;
  AnimDriver* spin_;
};
