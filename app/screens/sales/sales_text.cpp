#include "sales_text.h"

#include <QWidget>

#include "core/ui/messenger.h"

void _toast(const QWidget* page, const QString& text) {
  if (Messenger* m = Messenger::of(page)) m->show(text);
}
