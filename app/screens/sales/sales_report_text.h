#pragma once
// The figures and texts of the staff sales report, kept apart from its widgets: lenient readers of
// the reply, the period and its words, change percentages and their pills, the chart's geometry and
// words, and the filtered and sorted lists of books and writers.
#include <QList>
#include <QString>
#include <optional>

#include "core/json.h"

namespace salesrep {

// The shown period: the kind ("month", "year" or "all"), its year and month (kept in every kind).
struct Period {
  QString mode = QStringLiteral("month");
  int year = 0;
  int month = 1;
  bool operator==(const Period&) const = default;
};
// Moved by delta months (month kind, wrapping the year) or years (other kinds).
Period shifted(Period p, int delta);
// The period is today's (year ty, month tm) or later.
bool isFuture(const Period& p, int ty, int tm);
QString periodLabel(const Period& p);
QString prevWord(const QString& mode);
// The writers' percentage of a reply: its royalty_percent, 40 when that reads 0.
qint64 writersPercent(const Json& report);

// Rounded to `decimals` places, halves away from zero.
double roundAway(double x, int decimals = 0);
// A change of c against p in percent: none without p; (c − p) × 100 ÷ p when p is not 0; 0 when both
// are 0; none when only p is 0.
std::optional<double> changePct(qint64 c, std::optional<qint64> p);
// "▲ ৫.৩%": the arrow (up from 0) and |x| with one decimal below 10, else whole.
QString deltaPillText(double x);
bool deltaPillUp(double x);
// A share in percent with one decimal below 10 and none from 10 up, in Bengali digits, then "%".
QString shareText(double share);

// ---- chart ----
// The bars: last12 in all mode when it has a point, else series.
QList<Json> chartPoints(const Json& report, const QString& mode);
// The bars are year points (all mode falling back to series).
bool yearPoints(const Json& report, const QString& mode);
// Bar width for n bars across W: clamp((W − g(n − 1)) ÷ n, 3, 34), g 6 up to 20 bars, else 2.
double barWidth(double width, int n);
// The bar at index i of n carries a label.
bool labelled(int i, int n);
// The first index holding the largest value, and that value (0 and -1 for none).
std::pair<int, qint64> best(const QList<qint64>& values);
QString pointLabel(const Json& point, const Period& p, bool years);
QString pointDetail(const Json& point, const Period& p, bool years);

// ---- books and writers ----
// Books whose title or author holds the trimmed, lower-cased query, sorted or filtered by key.
QList<Json> shownBooks(const QList<Json>& books, const QString& query, const QString& sort);
QList<Json> shownWriters(const QList<Json>& writers, const QString& query);
// A book's change in copies against the previous period: none when it has no prev_copies outside
// comparison (all mode); a missing prev_copies counts 0 while comparing.
std::optional<qint64> bookChange(const Json& book, bool compare);
// The diff chip shows: a change that is not none and either not 0 or with a copy sold.
bool showsDiffChip(const Json& book, bool compare);
QString diffChipText(qint64 d);
// A writer's revenue change in percent (none without prev_revenue).
std::optional<double> writerChange(const Json& writer);
// The writer's pill shows: a change and revenue above 0.
bool showsWriterPill(const Json& writer);
// The avatar's letter: the first grapheme of the trimmed name, "?" when it is blank.
QString avatarText(const QString& name);

// ---- overview and analysis ----
// A list of counts cut or padded with zeros to n entries (anything but a list: n zeros).
QList<qint64> paddedCounts(const Json& v, int n);
QString weekdayName(int index);  // Saturday first
struct Advice {
  QString emoji;
  QString text;
};
// At most six advice lines from the rules, or the one line that all is well.
QList<Advice> adviceLines(const Json& report, const QString& mode);
// The hero's line under the money.
QString heroLine(const Json& report, const QString& mode);

}  // namespace salesrep
