/*
 * Maps routes to factories in one shared table; open() and push() both get their page from make().
 */
#include "page_routes.h"

#include <QHash>

#include "core/ui/navigator.h"

namespace {
// Built on first call, whatever the static initialisation order.
QHash<int, PageRoutes::Factory>& pageFactories() {
  static QHash<int, PageRoutes::Factory> table;
  return table;
}
}  // namespace

void PageRoutes::set(PageRoute route, Factory factory) {
  pageFactories().insert(int(route), std::move(factory));
}

bool PageRoutes::has(PageRoute route) {
  const auto it = pageFactories().constFind(int(route));
  // An empty std::function counts as missing, as calling it would throw.
  return it != pageFactories().constEnd() && bool(*it);
}

QWidget* PageRoutes::make(PageRoute route, const QVariant& argument) {
  return has(route) ? pageFactories().value(int(route))(argument) : nullptr;
}

bool PageRoutes::open(const QWidget* context, PageRoute route, const QVariant& argument) {
  Navigator* nav = Navigator::of(context);
  // Checked before make(), so no page is built without a navigator to take it.
  if (!nav || !has(route)) return false;
  QWidget* page = make(route, argument);
  if (!page) return false;
  nav->open(page);
  return true;
}

QCoro::Task<QVariant> PageRoutes::push(Navigator* nav, PageRoute route, QVariant argument) {
  QWidget* page = nav ? make(route, argument) : nullptr;
  if (!page) co_return QVariant();
  co_return co_await nav->push(page);
}
