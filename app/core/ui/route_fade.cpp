/*
 * The constructor starts the driver at once, and its value reaches each paint through
 * pageOpacity(). The end of the run hides and deletes the widget, so a pointer kept to it must
 * expect it to vanish.
 */
#include "route_fade.h"

#include <QEvent>
#include <QPainter>

#include "anim_driver.h"
#include "curves.h"

RouteFade::RouteFade(const QPixmap& still, qint64 ms, const QEasingCurve& curve, QWidget* over)
    : QWidget(over->parentWidget()),
      still_(still),
      curve_(curve),
      drv_(new AnimDriver(this, ms, AnimDriver::Mode::Once)) {
  setObjectName(QStringLiteral("routeFade"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setGeometry(parentWidget()->rect());
  parentWidget()->installEventFilter(this);
  // Gone with the arriving page, too: the still must never outlive it.
  connect(over, &QObject::destroyed, this, &QObject::deleteLater);
  drv_->onFinished([this]() {
    hide();
    deleteLater();
  });
  show();
  raise();
  drv_->start();
}

double RouteFade::pageOpacity() const { return curves::apply(curve_, drv_->value()); }

void RouteFade::paintEvent(QPaintEvent*) {
  // At a page opacity of 0.25 the still is drawn at 0.75; from 1 upwards nothing is left to draw.
  const double cover = 1.0 - pageOpacity();
  if (cover <= 0) return;
  QPainter p(this);
  p.setOpacity(cover);
  p.drawPixmap(QPointF(0, 0), still_);
}

bool RouteFade::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // Never consumed, so the parent still handles its own resize.
  return false;
}
