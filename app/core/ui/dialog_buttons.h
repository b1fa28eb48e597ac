#pragma once
// The foot of a dialog card: cancel and confirm side by side at the end of a row, each closing the
// card with its own answer, then the card shown until one of them (or a dismiss) closes it.
#include <QVariant>
#include <functional>

#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Adds cancel then ok to row and the row under lay, and shows card over context: cancel closes it
// with cancelValue, ok with what okValue gives at the tap. Returns what the card closed with.
QCoro::Task<QVariant> showWithButtons(const QWidget* context, QWidget* card, QVBoxLayout* lay,
                                      QHBoxLayout* row, QPushButton* cancel, QPushButton* ok,
                                      std::function<QVariant()> okValue, QVariant cancelValue = {});
