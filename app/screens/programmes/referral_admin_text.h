#pragma once
// Texts the referral administration's pages share: typed amounts back to ASCII digits, and an
// amount written back into a field.
#include <QString>

namespace refadmin {

// Bengali digits to ASCII, every "৳" and "," removed, trimmed; all else kept ("৳ ১,২০০" → "1200").
QString _enDigits(const QString& text);
// Whole ("50") when within 0.005 of its truncation, else with two decimals ("12.50"; 4.999 → "5.00").
// A value that is not finite counts as 0.
QString _numText(double x);

}  // namespace refadmin
