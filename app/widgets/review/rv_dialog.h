#pragma once
// The yes/no question of the workflow screens, in the kit's dialog shape.
#include <QColor>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// True only when the confirming button ("confirmButton") was pressed; the other button
// ("cancelButton") and a tap outside answer false. The confirming button is emerald unless a
// colour is given.
QCoro::Task<bool> rvAskConfirm(const QWidget* context, QString title, QString body, QString confirmText,
                               QString cancelText, std::optional<QColor> confirmColour = std::nullopt);
