/*
 * Turns the parsed JSON reply of the sales report into the values and Bengali strings its widgets
 * show. The functions are free and keep no state: each works from the reply, period or list passed
 * in and returns a new value. Rounding and percentages go through roundAway and changePct, so
 * pills, shares and advice agree with each other. For the chart, chartPoints picks the bars and
 * yearPoints says how to read them; the latter's answer belongs in the `years` argument of
 * pointLabel and pointDetail. Absent comparison data travels as an empty optional, kept distinct
 * from a change of zero.
 */
#include "sales_report_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/hour_span.h"
#include "core/sales_text.h"
#include "widgets/gold/format.h"
#include "core/json_fields.h"

namespace salesrep {
namespace {

// The query and the fields it is matched against both pass through here, which is what makes the
// searches ignore case.
QString repLower(const QString& s) { return s.toLower(); }

}  // namespace

Period shifted(Period p, int delta) {
  if (p.mode == QLatin1String("month")) {
    // The month may leave 1 to 12 here, and the loops bring it back one year at a time, so delta
    // can span several years. January 2025 moved by -13 gives month -12, then 0, then 12, ending
    // at December 2023.
    p.month += delta;
    while (p.month < 1) {
      p.month += 12;
      --p.year;
    }
    while (p.month > 12) {
      p.month -= 12;
      ++p.year;
    }
  } else {
    // The month is left alone, so switching back to the month kind finds the one chosen before.
    p.year += delta;
  }
  return p;
}

bool isFuture(const Period& p, int ty, int tm) {
  if (p.mode == QLatin1String("month")) return p.year > ty || (p.year == ty && p.month >= tm);
  return p.year >= ty;
}

QString periodLabel(const Period& p) {
  if (p.mode == QLatin1String("month")) return bnMonthClamped(p.month) + QLatin1Char(' ') + luxBn(p.year);
  if (p.mode == QLatin1String("year")) return luxBn(p.year) + QStringLiteral(" সাল");
  return QStringLiteral("শুরু থেকে আজ পর্যন্ত");
}

QString prevWord(const QString& mode) {
  // Every mode other than "month" gets the year wording. The callers here use it only once the
  // reply has a `prev` object.
  return mode == QLatin1String("month") ? QStringLiteral("গত মাসের") : QStringLiteral("গত বছরের");
}

qint64 writersPercent(const Json& report) {
  const qint64 r = crm_lux::lxN(report, "royalty_percent");
  return r == 0 ? 40 : r;
}

double roundAway(double x, int decimals) {
  // The sign is taken off first and put back at the end, because floor alone would pull negative
  // halves the other way: -2.5 becomes 2.5, then 3, then -3. With one decimal, 5.25 becomes 52.5,
  // then 53, then 5.3.
  const double k = std::pow(10.0, decimals);
  const double v = std::fabs(x) * k;
  // A tiny nudge so that 5.25 stored as 5.2499999 still rounds up.
  const double r = std::floor(v + 0.5 + 1e-9) / k;
  return x < 0 ? -r : r;
}

std::optional<double> changePct(qint64 c, std::optional<qint64> p) {
  if (!p) return std::nullopt;
  // The difference is multiplied as an integer and only the division is done in floating point, so
  // the fraction survives: 120 against 80 gives 4000 / 80 = 50.0.
  if (*p != 0) return double((c - *p) * 100) / double(*p);
  if (c == 0) return 0.0;
  // Growth from zero has no percentage, so callers get nothing to show instead of an infinite
  // value.
  return std::nullopt;
}

bool deltaPillUp(double x) { return x >= 0; }

QString deltaPillText(double x) {
  // The number is built from the size alone, since the arrow carries the direction. The choice of
  // format looks at the value before rounding, so 9.96 still takes the one-decimal form and reads
  // 10.0.
  const double a = std::fabs(x);
  const QString number =
      a < 10 ? QString::number(roundAway(a, 1), 'f', 1) : QString::number(qint64(roundAway(a)));
  return (deltaPillUp(x) ? QStringLiteral("▲ ") : QStringLiteral("▼ ")) + luxBn(number) + QStringLiteral("%");
}

QString shareText(double share) {
  const QString number =
      share < 10 ? QString::number(roundAway(share, 1), 'f', 1) : QString::number(qint64(roundAway(share)));
  return luxBn(number) + QStringLiteral("%");
}

// ---- chart ----------------------------------------------------------------------------------------

QList<Json> chartPoints(const Json& report, const QString& mode) {
  if (mode == QLatin1String("all")) {
    QList<Json> last = mapsOf(json::at(report, "last12"));
    // An empty last12 falls through to series, whose points then stand for years. yearPoints
    // repeats this same test and must change together with it, or the labels would read years as
    // months.
    if (!last.isEmpty()) return last;
  }
  return mapsOf(json::at(report, "series"));
}

bool yearPoints(const Json& report, const QString& mode) {
  return mode == QLatin1String("all") && mapsOf(json::at(report, "last12")).isEmpty();
}

double barWidth(double width, int n) {
  if (n <= 0) return 3;
  // There is one gap fewer than there are bars. For 31 bars across 600 the gap is 2, giving (600 -
  // 60) / 31, about 17.4. The lower limit of 3 wins when space runs out, so many bars in a narrow
  // chart can need more than the given width.
  const double g = n <= 20 ? 6 : 2;
  return std::clamp((width - g * (n - 1)) / n, 3.0, 34.0);
}

// Up to 12 bars all get a label; beyond that every fifth does, plus the last. With 31 bars these
// are indexes 0, 5, 10 and so on to 30.
bool labelled(int i, int n) { return n <= 12 || i % 5 == 0 || i == n - 1; }

std::pair<int, qint64> best(const QList<qint64>& values) {
  int at = -1;
  qint64 top = 0;
  // The test on `at` lets the first value in whatever its size, so a list of zeros yields index 0,
  // not -1. The strict comparison keeps the earliest of equal values: 3, 7, 7 gives index 1.
  for (int i = 0; i < values.size(); ++i)
    if (at < 0 || values[i] > top) {
      at = i;
      top = values[i];
    }
  return {at, at < 0 ? 0 : top};
}

QString pointLabel(const Json& point, const Period& p, bool years) {
  const qint64 n = crm_lux::lxN(point, "n");
  if (years) return luxBn(n);
  if (p.mode == QLatin1String("month")) return luxBn(n);
  // The clamp runs on the 64-bit value before the cast, so an out-of-range number from the reply
  // cannot be cut into a misleading int.
  return bnMonthClamped(int(std::clamp<qint64>(n, 1, 12)), MonthForm::clipped);
}

QString pointDetail(const Json& point, const Period& p, bool years) {
  // The meaning of `n` depends on the chart: a year when `years` is set, a day in month mode,
  // otherwise a month. In year mode the year comes from the period, while last12 points cross a
  // year boundary and so bring their own in `y`.
  const qint64 n = crm_lux::lxN(point, "n");
  QString when;
  if (years)
    when = luxBn(n);
  else if (p.mode == QLatin1String("month"))
    when = luxBn(n) + QLatin1Char(' ') + bnMonthClamped(p.month);
  else if (p.mode == QLatin1String("year"))
    when = bnMonthClamped(int(std::clamp<qint64>(n, 1, 12))) + QLatin1Char(' ') + luxBn(p.year);
  else
    when = bnMonthClamped(int(std::clamp<qint64>(n, 1, 12))) + QLatin1Char(' ') +
           luxBn(crm_lux::lxN(point, "y"));
  return when + QStringLiteral(" — ") + sales::_tk(crm_lux::lxN(point, "revenue")) + QStringLiteral(" · ") +
         luxBnComma(crm_lux::lxN(point, "copies")) + QStringLiteral(" কপি · ") +
         luxBnComma(crm_lux::lxN(point, "buyers")) + QStringLiteral(" জন ক্রেতা");
}

// ---- books and writers ----------------------------------------------------------------------------

QList<Json> shownBooks(const QList<Json>& books, const QString& query, const QString& sort) {
  // A query of blanks trims to empty and lets every book through.
  const QString q = repLower(query.trimmed());
  QList<Json> out;
  for (const Json& b : books) {
    if (!q.isEmpty() && !repLower(asText(json::at(b, "title"))).contains(q) &&
        !repLower(asText(json::at(b, "author"))).contains(q))
      continue;
    out << b;
  }
  // Sorting is stable, so books with equal keys stay in the order received. A sort key not named
  // below leaves the filtered list as it is.
  if (sort == QLatin1String("copies")) {
    std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
      return crm_lux::lxN(a, "copies") > crm_lux::lxN(b, "copies");
    });
  } else if (sort == QLatin1String("rising")) {
    // Books with neither an earlier count nor a sale now are dropped, as they have no movement to
    // rank. The order is by copies gained, not by percentage: 4 to 9 (+5) comes before 18 to 20
    // (+2).
    QList<Json> kept;
    for (const Json& b : out)
      if (!json::at(b, "prev_copies").is_null() || crm_lux::lxN(b, "copies") > 0) kept << b;
    auto rise = [](const Json& b) { return crm_lux::lxN(b, "copies") - crm_lux::lxN(b, "prev_copies"); };
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const Json& a, const Json& b) { return rise(a) > rise(b); });
    out = kept;
  } else if (sort == QLatin1String("unsold")) {
    QList<Json> kept;
    for (const Json& b : out)
      if (crm_lux::lxN(b, "copies") == 0) kept << b;
    out = kept;
  }
  return out;
}

QList<Json> shownWriters(const QList<Json>& writers, const QString& query) {
  const QString q = repLower(query.trimmed());
  QList<Json> out;
  for (const Json& w : writers)
    if (q.isEmpty() || repLower(asText(json::at(w, "name"))).contains(q)) out << w;
  return out;
}

std::optional<qint64> bookChange(const Json& book, bool compare) {
  // A null earlier count is told apart from a real number here: it becomes 0 when comparing, so a
  // book with 3 copies now shows +3, and otherwise ends the function without a change.
  const Json& prev = json::at(book, "prev_copies");
  std::optional<qint64> before;
  if (prev.is_null())
    before = compare ? std::optional<qint64>(0) : std::nullopt;
  else
    before = crm_lux::lxN(prev);
  if (!before) return std::nullopt;
  return crm_lux::lxN(book, "copies") - *before;
}

bool showsDiffChip(const Json& book, bool compare) {
  const auto d = bookChange(book, compare);
  // An unchanged book gets its "same as before" chip only if it sold something; 3 against 3 shows
  // it, 0 against 0 does not.
  return d && (*d != 0 || crm_lux::lxN(book, "copies") >= 1);
}

QString diffChipText(qint64 d) {
  if (d > 0) return QStringLiteral("▲ ") + luxBn(d) + QStringLiteral(" কপি");
  if (d < 0) return QStringLiteral("▼ ") + luxBn(-d) + QStringLiteral(" কপি");
  return QStringLiteral("= আগের মতো");
}

std::optional<double> writerChange(const Json& writer) {
  const Json& prev = json::at(writer, "prev_revenue");
  if (prev.is_null()) return std::nullopt;
  return changePct(crm_lux::lxN(writer, "revenue"), crm_lux::lxN(prev));
}

bool showsWriterPill(const Json& writer) {
  // Revenue above 0 is not enough: when the earlier revenue was 0, changePct gives no value and
  // the pill stays hidden.
  return writerChange(writer) && crm_lux::lxN(writer, "revenue") > 0;
}

QString avatarText(const QString& name) {
  return nameInitial(name, InitialBy::grapheme, QStringLiteral("?"));
}

// ---- overview and analysis -----------------------------------------------------------------------

QList<qint64> paddedCounts(const Json& v, int n) {
  QList<qint64> out;
  if (v.is_array())
    for (const Json& e : v) {
      // Checked before each append, so surplus entries are ignored. The result always has n
      // entries, which lets adviceLines use an index from best directly as a weekday or an hour.
      if (out.size() == n) break;
      out << crm_lux::lxN(e);
    }
  while (out.size() < n) out << 0;
  return out;
}

QString weekdayName(int index) {
  return bnWeekday(weekDay(std::clamp(index, 0, 6), Qt::Saturday), DayForm::full);
}

// The order of the rules is their priority, because the list is cut at the end. Eight lines are
// possible at once; if all apply, the last two, on repeat buyers and revoked purchases, are the
// ones lost.
QList<Advice> adviceLines(const Json& report, const QString& mode) {
  const Json totals = asMap(json::at(report, "totals"));
  const Json snap = asMap(json::at(report, "snapshot"));
  const Json& prev = json::at(report, "prev");
  QList<Advice> out;
  const qint64 pending = crm_lux::lxN(snap, "pending_count");
  if (pending > 0)
    out.append(
        {QStringLiteral("⏳"),
         luxBn(pending) +
             QStringLiteral(
                 "টি কেনা যাচাইয়ের অপেক্ষায় — দ্রুত TxID মিলিয়ে নিশ্চিত করলে পাঠক তাড়াতাড়ি বই পান, আস্থা বাড়ে।")});
  const qint64 noPrice = crm_lux::lxN(snap, "paid_no_price");
  if (noPrice > 0)
    out.append({QStringLiteral("🚫"),
                luxBn(noPrice) +
                    QStringLiteral(
                        "টি পেইড বইয়ের দাম বসানো নেই — কেউ কিনতে পারছেন না। \"গল্পের মূল্য\" থেকে দাম দিন।")});
  const auto change =
      changePct(crm_lux::lxN(totals, "revenue"),
                prev.is_object() ? std::optional<qint64>(crm_lux::lxN(prev, "revenue")) : std::nullopt);
  // The limits test the unrounded change, so -14.9 gives no line although it would round to 15.
  // Revenue of 800 against 1000 gives -20, and the minus sign is dropped since the sentence itself
  // says sales fell.
  if (change && *change <= -15)
    out.append({QStringLiteral("📉"),
                prevWord(mode) + QStringLiteral(" চেয়ে বিক্রি ") + luxBn(qint64(roundAway(-*change))) +
                    QStringLiteral("% কমেছে — নতুন বই, ছাড় বা সোশ্যাল মিডিয়ায় প্রচার ভাবুন।")});
  else if (change && *change >= 15)
    out.append({QStringLiteral("🚀"),
                prevWord(mode) + QStringLiteral(" চেয়ে বিক্রি ") + luxBn(qint64(roundAway(*change))) +
                    QStringLiteral("% বেড়েছে — যে বইগুলো চলছে সেগুলো হোমপেজে সামনে রাখুন।")});
  const QList<qint64> week = paddedCounts(json::at(report, "weekday"), 7);
  const QList<qint64> hours = paddedCounts(json::at(report, "hours"), 24);
  qint64 weekSum = 0, hourSum = 0;
  for (qint64 v : week) weekSum += v;
  for (qint64 v : hours) hourSum += v;
  // At least five purchases must be counted before a best day is named. This also keeps an
  // all-zero week from naming Saturday, the index best returns for it.
  if (weekSum > 4)
    out.append({QStringLiteral("📅"), QStringLiteral("সবচেয়ে বেশি বিক্রি হয় ") + weekdayName(best(week).first) +
                                         QStringLiteral(" — নতুন বই বা অফার এই দিনে ছাড়ুন।")});
  if (hourSum > 4)
    out.append({QStringLiteral("🕘"),
                QStringLiteral("দিনের ") + hourSpanLabel(best(hours).first) +
                    QStringLiteral(" সময়ে কেনা সবচেয়ে বেশি — নোটিফিকেশন ও পোস্ট এই সময়ের একটু আগে দিন।")});
  const qint64 never = crm_lux::lxN(snap, "never_sold");
  if (never > 0)
    out.append(
        {QStringLiteral("📦"),
         luxBn(never) +
             QStringLiteral("টি বই দাম থাকা সত্ত্বেও কখনো বিক্রি হয়নি — কভার, বিবরণ বা দাম আরেকবার দেখুন।")});
  const qint64 buyers = crm_lux::lxN(totals, "buyers");
  // The buyer count is tested first, which also keeps the division away from zero. One repeat
  // buyer in 6 is about 16.7% and gives the line; one in 5 is exactly 20% and does not.
  if (buyers > 4 && double(crm_lux::lxN(totals, "repeat_buyers")) * 100.0 / double(buyers) < 20)
    out.append({QStringLiteral("🔁"),
                QStringLiteral(
                    "আবার কেনা ক্রেতা কম — একটা বই কেনার পর একই লেখকের অন্য বইয়ের সুপারিশ দিলে বিক্রি বাড়ে।")});
  const qint64 revoked = crm_lux::lxN(totals, "revoked_count");
  if (revoked > 0)
    out.append({QStringLiteral("🛡️"),
                QStringLiteral("এই সময়ে ") + luxBn(revoked) +
                    QStringLiteral("টি কেনা বাতিল হয়েছে — TxID না মিলিয়ে কখনো নিশ্চিত করবেন না।")});
  // This must come before the cut and after every rule, so that the all-is-well line appears only
  // by itself.
  if (out.isEmpty())
    out.append(
        {QStringLiteral("✨"), QStringLiteral("সব ঠিকঠাক চলছে — নিয়মিত নতুন বই আর সময়মতো যাচাই চালিয়ে যান।")});
  if (out.size() > 6) out.resize(6);
  return out;
}

QString heroLine(const Json& report, const QString& mode) {
  const Json totals = asMap(json::at(report, "totals"));
  const Json& prev = json::at(report, "prev");
  if (!prev.is_object())
    return luxBnComma(crm_lux::lxN(totals, "copies")) + QStringLiteral(" কপি বিক্রি হয়েছে");
  // The line works with amounts of money rather than a percentage, so it can still be written when
  // the earlier revenue is 0. Revenue of 800 against 1000 reads as down by 200: the word gives the
  // direction and the absolute value the amount.
  const qint64 c = crm_lux::lxN(totals, "revenue"), p = crm_lux::lxN(prev, "revenue");
  return prevWord(mode) + QLatin1Char(' ') + sales::_tk(p) + QStringLiteral(" থেকে ") +
         (c < p ? QStringLiteral("কমেছে") : QStringLiteral("বেড়েছে")) + QLatin1Char(' ') +
         sales::_tk(std::llabs(c - p));
}

}  // namespace salesrep
