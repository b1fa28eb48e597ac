#pragma once
// The tinted chips of the studio kit: a review status with its dot, the small diamond tags, and the
// status chips of the public-domain author pages.
#include <QColor>
#include <QWidget>

#include "core/ui/paint.h"
#include "widgets/lux/lux_ui.h"

class QLabel;

// A rounded chip tinted with one colour: the fill and the border at their strengths, an optional
// leading widget and the label.
class StudioTintChip : public QWidget {
  Q_OBJECT
 public:
  StudioTintChip(const QColor& tint, double fillPct, double borderPct, QWidget* leading, const QString& text,
                 const QColor& textColour, double fontSize = 11.5, QWidget* parent = nullptr);
  QLabel* label() const { return label_; }
  QColor tint() const { return tint_; }
  QColor fillColour() const { return withAlphaPct(tint_, fillPct_); }
  QColor borderColour() const { return withAlphaPct(tint_, borderPct_); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor tint_;
  double fillPct_, borderPct_;
  QLabel* label_;
};

// A plain round dot.
class StudioDot : public QWidget {
  Q_OBJECT
 public:
  StudioDot(const QColor& colour, double size, QWidget* parent = nullptr);
  QColor colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor colour_;
  double size_;
};

// A status chip: fill 14 %, border 40 %, a 6-pixel dot (pulsing when `live`) and the label, whose
// colour in light mode is the status colour mixed 35 % toward black.
StudioTintChip* studioStatusChip(const LuxColors& colors, const QString& label, const QColor& colour,
                                 bool live);
