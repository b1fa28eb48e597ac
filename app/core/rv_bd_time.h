#pragma once
// Server stamps in Bangladesh time shown as Bengali date-and-time texts. The stamps are read as
// wall-clock values without a zone, so the device's own zone never enters.
#include <QString>

// "YYYY-MM-DD HH:MM[:SS]" as "১৩ ডিসে ২০২৬, রাত ৯:৪৮"; a trimmed stamp of 15 characters or fewer,
// or one that does not read, gives the empty text.
QString rvBdDateTime(const QString& stamp);
