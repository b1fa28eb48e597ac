#pragma once
// The sheet that records new referral credits for a writer.
// For now a sheet with the stand-in note takes its place; it never adds anything.
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class QWidget;

// True when credits were added (the stand-in: never).
QCoro::Task<bool> showAddReferralSheet(const QWidget* context, double rate, std::optional<Json> writer);
