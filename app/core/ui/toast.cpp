/*
 * Resolves a page to its messenger and shows the text there; without a messenger the call quietly
 * does nothing.
 */
#include "toast.h"

#include <QWidget>

#include "core/ui/messenger.h"
#include "core/ui/page_guard.h"

namespace pages {

void _toast(const QWidget* page, const QString& text, ToastOpts o) {
  // With whileOpen off, even a null page goes on to Messenger::of.
  if (o.whileOpen && (!page || !PageGuard::standsInNavigator(page))) return;
  Messenger* m = Messenger::of(page);
  if (!m) return;
  if (o.replace) m->hideCurrent();
  m->show(text, o.ms, {.waitTurn = o.waitTurn, .floating = o.floating});
}

}  // namespace pages
