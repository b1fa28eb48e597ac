#pragma once
// The push console's audience picker: the reader groups with how many phones each reaches.
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/console/console_audience.h"

// The sheet over the context's page, the current spec marked; the pick, or nothing when closed.
QCoro::Task<std::optional<AudiencePick>> showCommAudiencePicker(const QWidget* context, QString current);
// The push picker's texts, service and parts (tests open the sheet from it).
ConsoleAudienceLook commAudienceLook();
