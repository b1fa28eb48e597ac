/*
 * Shows a page's short message, dropping it for a null page or missing messenger.
 */
#include "toast.h"

#include <QWidget>

#include "core/ui/messenger.h"
#include "core/ui/page_guard.h"

namespace pages {

void _toast(const QWidget* page, const QString& text) {
  if (!page || !PageGuard::standsInNavigator(page)) return;
  if (Messenger* m = Messenger::of(page)) m->show(text);
}

}  // namespace pages
