#include "page_routes_setup.h"

#include "core/ui/page_routes.h"
#include "screens/audio/audiobook_detail_screen.h"
#include "screens/purchase/cart_screen.h"
#include "screens/start/auth_screen.h"

void registerPageRoutes() {
  PageRoutes::set(PageRoute::signIn, [](const QVariant&) -> QWidget* { return new AuthScreen(false); });
  PageRoutes::set(PageRoute::signUp, [](const QVariant&) -> QWidget* { return new AuthScreen(true); });
  PageRoutes::set(PageRoute::cart, [](const QVariant&) -> QWidget* { return new CartScreen; });
  PageRoutes::set(PageRoute::audiobookDetail,
                  [](const QVariant& id) -> QWidget* { return new AudiobookDetailScreen(id.toLongLong()); });
}
