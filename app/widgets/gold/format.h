#pragma once
// Loose value readers and Bengali formatters of the gold dashboard kit. The staff consoles call
// them directly on decoded service values. Nothing here touches widgets.
#include <QString>
#include <optional>

#include "core/json.h"

namespace crm_lux {

// A number as it stands; numeric text parsed as a decimal; anything else 0.
double lxD(const Json& v);
// A number truncated toward zero; whole-number text (optional sign, blanks around) parsed;
// anything else, decimal text included, 0.
qint64 lxN(const Json& v);
// lxN of a record's field (0 when the record or the field is absent).
qint64 lxN(const Json& record, const char* key);

// Whole number with thousands commas, halves away from zero, Bengali digits: 1234567.4 → ১,২৩৪,৫৬৭.
QString lxFmt(double x);
// lxFmt of a count.
inline QString lxCount(qint64 n) { return lxFmt(double(n)); }
// "—" for null, else lxN of the value in Bengali digits followed by "%".
QString lxPct(const Json& v);
// Short Bengali duration of a number of seconds: ৪৫ সে, ২ মি ৫ সে, ১ ঘ ০ মি.
QString lxDur(double seconds);
// Bengali part of the day for an hour 0..23; out of range reads as night.
QString lxHourName(int hour);
// A server stamp "YYYY-MM-DD HH:MM:SS" as a Bengali date, with the part of the day and a 12-hour
// time unless dateOnly. "—" when the stamp is shorter than a date.
QString lxWhen(const Json& v, bool dateOnly = false);
// Time since a server stamp (Bangladesh time unless it names a zone) in Bengali; "" when the
// stamp is too short or unreadable.
QString lxAgo(const Json& v);

// Milliseconds since the epoch of a server stamp, replacing its first blank by "T"; a stamp
// without a zone designator is Bangladesh time (UTC+6). Exposed for the consoles' own sorting.
std::optional<qint64> lxStampMs(const QString& stamp);

}  // namespace crm_lux
