#pragma once
// The writer's performance figures as the performance tab computes them from the two analytics
// replies: the readers of the service's values, book health, milestones, tips, the peak hour,
// durations, hour and month labels, the stat grid's geometry and the hero's series. Pure functions:
// no widget, no state.
#include <QColor>
#include <QList>
#include <QString>
#include <optional>

#include "core/json.h"

class LuxColors;

namespace perf {

// ---- readers of the service's values ----
// A list of counts (each element through _int), else an empty list.
QList<qint64> _li(const Json& v);

// ---- texts ----
// "১ মিনিটের কম", "৫০ মিনিট", "২ ঘণ্টা ২ মি.", "১০০ ঘণ্টা" ...
QString _dur(qint64 seconds);
// "মার্চ ২০২৫" for "2025-03"; text that is not two parts stays as it is.
QString _monthLabel(const QString& ym);

// ---- book health ----
enum class HealthBand { fresh, great, good, attention };
struct Health {
  std::optional<double> score;  // unclamped; none for a book nobody read or rated
  HealthBand band = HealthBand::fresh;
  QString label() const;
  QColor colour(const LuxColors& c) const;
  // Score × 100 rounded half away from zero in Bengali digits, or "—".
  QString percentText() const;
};
Health _health(const Json& book);

// ---- milestones ----
struct Badge {
  QString emoji, title, description;
  qint64 value = 0;
  qint64 goal = 1;
  bool reached() const { return value >= goal; }
  double progress() const { return goal > 0 ? double(value) / double(goal) : 0.0; }
};
inline constexpr int kBadgeCount = 12;
QList<Badge> _badges(const Json& totals, const Json& insights);
// The badge not yet reached with the highest progress (the earlier on a tie); -1 when all are.
int _nextBadge(const QList<Badge>& badges);
int _reachedCount(const QList<Badge>& badges);

// ---- tips ----
struct Tip {
  QString emoji, text;
};
inline constexpr int kMaxTips = 6;
QList<Tip> _tips(const Json& totals, const Json& insights);

// ---- hours, buckets ----
// Insights `hours` when it has exactly 24 entries, else 24 zeros.
QList<qint64> _hours(const Json& insights);
// The first index holding the largest count.
int _peakHour(const QList<qint64>& hours);
// Among the first four of exactly five buckets, the first with the strictly largest count above 0;
// -1 when there is none.
int _dropOffBucket(const QList<qint64>& buckets);
// Bucket labels from the finished bucket down: "শেষ করেছেন", "৭৫–৯৯%", "৫০–৭৫%", "২৫–৫০%", "০–২৫%".
QString bucketLabel(int bucket);

// ---- layout ----
inline constexpr int kMaxColumn = 980;
inline constexpr int kWideColumn = 760;
inline constexpr int kSidePad = 16;
// Column width (the list's width up to 980) → whether pairs stand side by side.
inline bool wideColumn(int columnWidth) { return columnWidth >= kWideColumn; }
// Stat grid of a width (the column less 32): 4 columns from 760, else 2.
int gridColumns(int gridWidth);
int gridCellWidth(int gridWidth);

// ---- hero ----
struct HeroFigures {
  QList<qint64> series;
  qint64 total = 0;
  std::optional<qint64> previous;
  std::optional<double> change;  // percent, when there is a previous that is not 0
  bool hasRank = false;
  qint64 rankOf = 0, rankPosition = 0, topPercent = 0;
  // Texts as shown.
  QString changeText() const;  // "▲ ১২%" / "▼ ১৩%", empty without a change
  QString caption() const;
  QString rankLine() const;
  QString rankNote() const;
  bool drawsLine() const { return !series.isEmpty() && total != 0; }
};
HeroFigures _heroFigures(const Json& insights, const Json& trend);

}  // namespace perf
