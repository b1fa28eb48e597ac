#pragma once
// The audio pages' small spinner: turning while a load runs, or a ring showing a share done.
#include <QColor>
#include <optional>

#include "core/ui/painted_widget.h"

// A turning arc (no fraction) or a ring filled to a fraction from 12 o'clock.
class AudioSpinner : public PaintedWidget {
  Q_OBJECT
 public:
  AudioSpinner(const QColor& colour, double size, double stroke,
               std::optional<double> fraction = std::nullopt, QWidget* parent = nullptr);
  std::optional<double> fraction() const { return fraction_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor colour_;
  double size_;
  double stroke_;
  std::optional<double> fraction_;
};
