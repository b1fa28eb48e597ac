#include "wheel_forward.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWheelEvent>

WheelForward::WheelForward(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(child);
}

void WheelForward::wheelEvent(QWheelEvent* e) {
  // While a turn is being sent again, one that comes back here found nothing: drop it.
  if (forwarding_ || !isVisible()) {
    e->ignore();
    return;
  }
  // A turn that a scroll area under the pointer let go (it stands at its end) stays there: sent to
  // the centre it would scroll another pane of the page.
  for (QWidget* w = childAt(e->position().toPoint()); w && w != this; w = w->parentWidget())
    if (qobject_cast<QAbstractScrollArea*>(w)) {
      e->ignore();
      return;
    }
  QWidget* win = window();
  const QPointF inWindow = mapTo(win, e->position());
  const QPointF target = mapFrom(win, QPointF(win->width() / 2.0, inWindow.y()));
  forwarding_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{forwarding_};
  dispatchAt(target, *e);
  e->accept();
}

bool WheelForward::dispatchAt(const QPointF& local, const QWheelEvent& original) {
  QWidget* w = childAt(local.toPoint());
  const QPointF global = mapToGlobal(local);
  while (w && w != this) {
    QWheelEvent ev(w->mapFrom(this, local), global, original.pixelDelta(), original.angleDelta(),
                   original.buttons(), original.modifiers(), original.phase(), original.inverted(),
                   original.source(), original.pointingDevice());
    ev.setTimestamp(original.timestamp());
    // Delivered accepted; a widget that does not scroll ignores it.
    ev.setAccepted(true);
    const bool handled = QCoreApplication::sendEvent(w, &ev);
    if (handled && ev.isAccepted()) return true;
    if (w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation)) return false;
    w = w->parentWidget();
  }
  return false;
}
