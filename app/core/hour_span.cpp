/*
 * Labels an hour on a twelve-hour clock, the day-part word following the starting hour alone.
 */
#include "core/hour_span.h"

#include "core/bn_text.h"

QString hourSpanLabel(int hour) {
  // C++ remainders keep the sign, hence the second step: -1 becomes 23.
  const int h = ((hour % 24) + 24) % 24;
  const char* word = h <= 3    ? "রাত"
                     : h <= 11 ? "সকাল"
                     : h <= 14 ? "দুপুর"
                     : h <= 17 ? "বিকেল"
                     : h <= 19 ? "সন্ধ্যা"
                               : "রাত";
  const auto twelve = [](int x) { return x % 12 == 0 ? 12 : x % 12; };
  return QString::fromUtf8(word) + u' ' + luxBn(twelve(h)) + QStringLiteral("টা–") +
         luxBn(twelve((h + 1) % 24)) + QStringLiteral("টা");
}
