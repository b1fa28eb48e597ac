/*
 * Shows messages through the page's Messenger, dropping them where there is none, and names
 * labels.
 */
#include "sales_text.h"

#include <QLabel>
#include <QWidget>

#include "core/ui/messenger.h"

void _toast(const QWidget* page, const QString& text) {
  if (Messenger* m = Messenger::of(page)) m->show(text);
}

QLabel* salesNamed(QLabel* l, const char* name) {
  l->setObjectName(QString::fromLatin1(name));
  return l;
}
