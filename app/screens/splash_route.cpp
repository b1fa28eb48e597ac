/*
 * Swaps a navigator's top page for a new one, fading the new page in over a still picture of the
 * old, and builds the main navigation page. Without animation, or with nothing visible to fade
 * from, the swap is immediate.
 */
#include "splash_route.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>

#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "shell_hooks.h"

namespace splash {

void replaceWithFade(Navigator* nav, QWidget* page, qint64 ms, const QEasingCurve& curve) {
  if (!nav || !page) return;
  QWidget* old = nav->top();
  const bool animate = !AnimDriver::animationsDisabled() && nav->isVisible() && old && old->isVisible();
  QPointer<QLabel> under;
  if (animate) {
    // A still of the page that leaves, under the one that arrives.
    under = new QLabel(nav);
    under->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Taken before replace(), while the old page is still there to be drawn.
    under->setPixmap(old->grab());
    under->setGeometry(nav->rect());
    under->lower();
    under->show();
  }
  nav->replace(page, Navigator::Transition::None);
  if (!animate) return;

  auto* fx = new QGraphicsOpacityEffect(page);
  fx->setOpacity(0.0);
  page->setGraphicsEffect(fx);
  auto* drv = new AnimDriver(page, ms, AnimDriver::Mode::Once);
  QPointer<QGraphicsOpacityEffect> fxp(fx);
  QPointer<QWidget> pp(page);
  drv->onTick([fxp, drv, curve]() {
    if (fxp) fxp->setOpacity(curves::apply(curve, drv->value()));
  });
  // Removing the effect also deletes it, so the page paints directly again once the fade is over.
  drv->onFinished([pp, drv, under]() {
    if (pp) pp->setGraphicsEffect(nullptr);
    if (under) under->deleteLater();
    drv->deleteLater();
  });
  // A page gone before the end takes its driver with it; the still must not outlive it.
  QObject::connect(page, &QObject::destroyed, under.data(), [under]() {
    if (under) under->deleteLater();
  });
  drv->start();
}

QWidget* makeMainNavigation() {
  if (ShellHooks::makeMainNavigation)
    if (QWidget* w = ShellHooks::makeMainNavigation()) return w;
  // With no hook set, or a hook that returns null, an empty Page keeps the result non-null.
  return new Page;
}

}  // namespace splash
