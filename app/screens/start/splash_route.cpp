/*
 * Swaps a start-up page for the next one in the navigator and covers the change with a fade made
 * from a still of the old page.
 */
#include "splash_route.h"

#include <QEvent>
#include <QPainter>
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
  // The still is taken before the old page goes.
  const QPixmap still = animate ? old->grab() : QPixmap();
  nav->replace(page, Navigator::Transition::None);
  // The fade needs the page to have become a child of nav. With animations off or nothing visible,
  // the page simply appears.
  if (animate && page->parentWidget() == nav) new RouteFade(still, ms, curve, page);
}

QWidget* makeMainNavigation() {
  if (ShellHooks::makeMainNavigation)
    if (QWidget* w = ShellHooks::makeMainNavigation()) return w;
  return new Page;
}

}  // namespace splash
