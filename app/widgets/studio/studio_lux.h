#pragma once
// The studio kit's title pieces: the foil title line.
#include <QWidget>

#include "widgets/lux/lux_ui.h"

// One line of title text in the serif face, painted with the mode's foil gradient (left to right),
// cut with an ellipsis when too long.
class StudioFoil : public QWidget {
  Q_OBJECT
 public:
  StudioFoil(QString text, double size, const LuxColors& colors, QWidget* parent = nullptr);
  void setColors(const LuxColors& colors);
  const QString& text() const { return text_; }
  QFont font() const;
  // The foil gradient's stops of a mode.
  static QGradientStops stops(bool dark);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  double size_;
  bool dark_;
};
