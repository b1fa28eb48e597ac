/*
 * Assembles the button row, ties both buttons to closing the card, then waits for the dialog's
 * answer.
 */
#include "core/ui/dialog_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "core/ui/overlay.h"

QCoro::Task<QVariant> showWithButtons(const QWidget* context, QWidget* card, QVBoxLayout* lay,
                                      QHBoxLayout* row, QPushButton* cancel, QPushButton* ok,
                                      std::function<QVariant()> okValue, QVariant cancelValue) {
  row->addWidget(cancel);
  row->addWidget(ok);
  lay->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, card,
                   [card, cancelValue]() { OverlayHost::close(card, cancelValue); });
  // okValue runs at the tap, so it reads the card's fields as they stand then, whereas cancelValue
  // was fixed when the dialog was built.
  QObject::connect(ok, &QPushButton::clicked, card,
                   [card, okValue = std::move(okValue)]() { OverlayHost::close(card, okValue()); });
  co_return co_await showAppDialog(context, card);
}
