#pragma once
// The e-mail console's audience picker: the reader groups with how many usable e-mail addresses
// each reaches.
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/console/console_audience.h"

// The sheet over the context's page, the current spec marked; the pick, or nothing when closed.
// A group with no reach cannot be chosen.
QCoro::Task<std::optional<AudiencePick>> showPuAudiencePicker(const QWidget* context, QString current);
// The e-mail picker's texts, service and parts (tests open the sheet from it).
ConsoleAudienceLook puAudienceLook();
