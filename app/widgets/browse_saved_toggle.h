#pragma once
// The UI step of a bookmark tap: the login gate before the toggle and the snack bar after it.
// The state and the request stay in services/browse_api.
#include <qcoro/qcorotask.h>

#include "core/json.h"

class QWidget;

// The bookmark tap: the login gate, the toggle, and a snack bar while the context lives.
QCoro::Task<> toggleBrowseSaved(QWidget* context, Json row);
