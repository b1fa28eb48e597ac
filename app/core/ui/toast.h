#pragma once
// The short message many pages show after an action: a snack bar through the page's messenger,
// by default only while the page still stands on its navigator (a call that comes after the page
// closed, an export or a request that ended late, shows nothing).
#include <QString>

#include "core/ui/messenger.h"

class QWidget;

namespace pages {
// How a page's snack bar shows.
struct ToastOpts {
  // Only while the page stands on its navigator; off for pages whose messages may outlive them.
  bool whileOpen = true;
  // The bar showing goes first, so a fresh answer never waits behind an old one.
  bool replace = false;
  // Queued behind the bar showing instead of cutting it short.
  bool waitTurn = false;
  qint64 ms = Messenger::kDefaultMs;
  // A rounded card lifted off the edges.
  bool floating = false;
};
void _toast(const QWidget* page, const QString& text, ToastOpts o = {});
}  // namespace pages
