#pragma once
// The staff work checklist of one report period (a JSON document whose rows are positional: row i
// of a section always means the same topic), the merge of a stored checklist into the template,
// targets carried over from the period before, and the number and date helpers its editors and
// its PDF share. Nothing here keeps state or fails.
#include <QString>
#include <optional>

#include "core/json.h"

using WorkChecklist = Json;

// The template: every section with its blank rows, each row a fresh copy.
WorkChecklist emptyChecklist();
// A stored checklist merged into the template, in the template's key order: stored rows keep their
// values, longer stored lists keep every row, shorter ones are filled up with blank rows. Unknown
// top-level keys are dropped except `auto` (kept last when it is an object).
WorkChecklist mergeChecklist(const Json& saved);
// The template with the targets (`t`, `p` and the two "other" names) of the previous period's
// checklist copied in; the template itself when there is none (null).
WorkChecklist carryTargets(const Json& previous);

// Bengali digits; a whole value without decimals (12), else one decimal, halves away from zero.
QString fmtNum(double v);
// A typed figure: ASCII or Bengali digits, "," and "৳" ignored, an optional sign and one decimal
// point; nothing else (no exponent, "inf" or "nan"). Absent for anything else.
std::optional<double> parseNum(const QString& text);
// Actual minus target: "০ (লক্ষ্য পূরণ)", "+২" or "−২.৫" (U+2212); empty when either is no number.
QString diffText(const QString& target, const QString& actual);
// "2025-03-07" → "৭ মার্চ ২০২৫"; a text of fewer than three parts comes back unchanged. No calendar
// check: the day as read, the month clamped to the twelve names, the year text kept.
QString bnDate(const QString& ymd);
// A figure of a report or checklist map: the value when it is a JSON number, else none.
std::optional<double> figureAt(const Json& map, const char* key);

// The Bengali words that name a report period.
class PeriodWords {
 public:
  const QString adjective;
  const QString inThis;
  const QString nextOf;
  const QString unit;

  QString prevIn() const;  // "গত মাসে"
  QString prevOf() const;  // "গত মাসের"

  static const PeriodWords week;
  static const PeriodWords month;
  static const PeriodWords year;
  // "month" and "year" their words; any other key the week's.
  static const PeriodWords& of(const QString& periodKey);
};
