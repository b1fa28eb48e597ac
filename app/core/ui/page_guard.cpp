/*
 * Tells whether a guarded object still sits in a page on its navigator's stack, climbing the
 * parents to find out.
 */
#include "page_guard.h"

#include <QWidget>

#include "core/ui/navigator.h"

bool PageGuard::open() const {
  if (!current()) return false;
  // The nearest widget decides; ancestors beyond it are not tried.
  for (QObject* o = w_; o; o = o->parent())
    if (auto* w = qobject_cast<QWidget*>(o)) return standsInNavigator(w);
  return false;
}

bool PageGuard::standsInNavigator(const QWidget* widget) {
  const Navigator* nav = Navigator::of(widget);
  if (!nav) return false;
  const QList<QWidget*> pages = nav->pages();
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (pages.contains(const_cast<QWidget*>(w))) return true;
  return false;
}
