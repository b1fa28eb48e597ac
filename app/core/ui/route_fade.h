#pragma once
// The fade between two pages without a graphics effect.
#include <QEasingCurve>
#include <QPixmap>
#include <QWidget>

class AnimDriver;

// A still of the page that leaves, laid over the page that arrives and faded out as the arriving
// page's opacity follows the curve. Over an opaque page this looks the same as fading the page
// in, and it needs no graphics effect: effects nested in the arriving page (shadows) would paint
// blank under an opacity effect, and their shared pixmaps could be dropped mid-paint.
class RouteFade : public QWidget {
  Q_OBJECT
 public:
  RouteFade(const QPixmap& still, qint64 ms, const QEasingCurve& curve, QWidget* over);
  // The opacity the arriving page shows at now (0 to 1).
  double pageOpacity() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPixmap still_;
  QEasingCurve curve_;
  AnimDriver* drv_;
};
