#pragma once
// The calendar day of a server stamp (YYYY-MM-DD, optionally a blank or "T" and HH:MM[:SS[.fff]] and a
// zone designator): a zoned stamp gives its UTC day, a zone-less one the day as written; an
// overflowing day carries over as a calendar does (30 February → 2 March). nullopt when it does not
// read. Shared by the Bengali long date and the certificate's dates.
#include <QDate>
#include <QString>
#include <optional>

std::optional<QDate> stampDate(const QString& raw);
