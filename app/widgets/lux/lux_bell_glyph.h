#pragma once
// The painted bell of the home header and the notifications list: its painter, the swing of a
// ringing bell and the bare animated glyph.
#include <QWidget>

#include "widgets/lux/lux_loop.h"
#include "widgets/lux/lux_ui.h"

// The stroke gradient of the bell and the bag, by look.
QLinearGradient luxBellGradient(const QRectF& box, bool dark);

// Draws the bell into box: the gradient outline, the body filled at 25 % when active, knob, band
// and the clapper moved against the swing. The caller turns the whole bell (see paintSwungBell).
struct BellPainter {
  bool dark = true;
  double swing = 0;  // radians
  bool active = false;

  void paint(QPainter& p, const QRectF& box) const;
  bool shouldRepaint(const BellPainter& old) const {
    return old.swing != swing || old.active != active || old.dark != dark;
  }
};

// The bell turned by its swing about the pivot on its vertical centre line, 7.5 % below its top.
void paintSwungBell(QPainter& p, const QRectF& box, const BellPainter& bell);

// Three swings dying away over the first quarter of a period, peak angle `amplitude`; 0 after.
double bellSwing(double t, double amplitude);

// A bare animated bell of side `size`; while ringing it swings briefly once per period.
class LuxBellGlyph : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPeriodMs = 4200;
  LuxBellGlyph(const LuxColors& palette, double size, bool ringing, QWidget* parent = nullptr);

  void setLuxPalette(const LuxColors& palette);
  void setRinging(bool ringing);
  const BellPainter& bell() const { return bell_; }
  LuxLoop* loop();
  int paintCount() const { return paints_; }
  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void follow();
  LuxLoop* loop_ = nullptr;
  BellPainter bell_;
  double size_;
  bool ringing_;
  int paints_ = 0;
};
