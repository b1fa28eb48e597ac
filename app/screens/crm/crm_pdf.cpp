/*
 * Turns CRM report and growth data into a printable document in two stages. build reads the JSON
 * into plain CrmPdfBlock values (title, tables, columns of text) without touching a widget, and
 * sheets then turns those blocks into report widgets. exportReport drives the whole path: _fetch
 * requests the report first and the growth data second, builds the blocks, and the widgets are
 * made and passed to ReportPdf only if the page is still open. A failed report stops the export
 * with an error, while failed growth data only changes the text of its section.
 */
#include "crm_pdf.h"

#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/page_guard.h"
#include "screens/crm/crm_summary.h"
#include "services/api_reply.h"
#include "services/crm_api.h"
#include "widgets/gold/format.h"
#include "widgets/report/report_pdf.h"

namespace {

using Rows = QList<QList<CrmPdfCell>>;

// Built once and shared by the two tables that compare a period with the one before it. The four
// headings match the four cells of each of their rows: label, now, before, change.
const QStringList& crmPdfCompareHeads() {
  static const QStringList heads{QStringLiteral("বিষয়"), QStringLiteral("এই সময়"), QStringLiteral("আগের সময়"),
                                 QStringLiteral("পরিবর্তন")};
  return heads;
}

// Heads, weights and the cells of each row must agree in number, as nothing here checks it. The
// set in right holds zero-based column indexes. Rows come in by value so callers can move them in,
// which avoids copying every cell.
CrmPdfBlock crmPdfTable(const QString& heading, const QStringList& heads, const QList<double>& weights,
                        const QSet<int>& right, Rows rows, int perChunk = RpStyle::perChunk,
                        const QString& note = {}) {
  CrmPdfBlock b;
  b.kind = CrmPdfBlock::Table;
  b.title = heading;
  b.heads = heads;
  b.weights = weights;
  b.right = right;
  b.rows = std::move(rows);
  b.perChunk = perChunk;
  b.note = note;
  return b;
}

CrmPdfBlock crmPdfColumn(QList<CrmPdfPiece> pieces) {
  CrmPdfBlock b;
  b.kind = CrmPdfBlock::Column;
  b.pieces = std::move(pieces);
  return b;
}

// The largest value of a key over a list, at least 1 (the scale of its bars).
double crmPdfScale(const Json& list, const char* key) {
  // Starting at 1 keeps the callers' division defined when the list is empty or holds only zeros.
  // Values 20, 50 and 0 give a scale of 50 and bars of 0.4, 1 and 0; a list of zeros gives a scale
  // of 1 and bars of 0.
  qint64 m = 1;
  for (const Json& e : list) m = std::max(m, crm_lux::lxN(json::at(e, key)));
  return double(m);
}

// A trend label: the long date of a day, or a month's key as sent with Bengali digits.
QString crmPdfPeriodLabel(const Json& key, bool monthly) {
  return monthly ? toBn(CrmPdf::_s(key)) : bnLongDate(CrmPdf::_s(key));
}

QString crmPdfLastRead(const Json& v) {
  const QString s = CrmPdf::_s(v);
  // An empty date is caught before bnLongDate, so the cell shows a dash for a reader without a
  // last read.
  if (s.isEmpty()) return QStringLiteral("—");
  return bnLongDate(s);
}

QString crmPdfSortLabel(const QString& sort) {
  if (sort == QLatin1String("opens")) return QStringLiteral("ক্লিক");
  if (sort == QLatin1String("readers")) return QStringLiteral("পাঠক");
  if (sort == QLatin1String("completions")) return QStringLiteral("শেষ করা");
  // Reading time is the fallback for every other key, an empty one included, so the heading always
  // names some order.
  return QStringLiteral("পড়ার সময়");
}

}  // namespace

// ---- text rules ----

QString CrmPdf::_s(const Json& v) {
  // Trimming comes first, so " null " is also treated as no value. The word "null" arriving as
  // text would otherwise be printed in the document.
  const QString s = asText(v).trimmed();
  return s == QLatin1String("null") ? QString() : s;
}

// Infinite and NaN values become 0, and the sign is dropped, so -12 is formatted like 12. _chg
// shows direction with its own arrows and does not go through here.
QString CrmPdf::_fmt(double x) { return crm_lux::lxFmt(std::isfinite(x) ? std::fabs(x) : 0); }

// Writes the change between two periods as an arrow and a whole percentage. 15 against 10 gives "▲
// ৫০%", and 7 against 8 is -12.5, which rounds to "▼ ১৩%".
QString CrmPdf::_chg(qint64 current, qint64 previous) {
  // A percentage of nothing has no meaning, so a previous value of 0 or less is handled before the
  // division: 5 against 0 reads "নতুন" and 0 against 0 reads "—".
  if (previous <= 0) return current > 0 ? QStringLiteral("নতুন") : QStringLiteral("—");
  const double raw = double(current - previous) * 100.0 / double(previous);
  const qint64 p = qint64(std::round(raw));  // halves away from zero
  // Tested after rounding, so 1003 against 1000 (0.3%) shows no arrow instead of an arrow beside a
  // zero.
  if (p == 0) return QStringLiteral("০%");
  if (p > 0) return QStringLiteral("▲ ") + toBn(p) + u'%';
  // The arrow already says the value fell, so the number is negated to print without a minus sign.
  return QStringLiteral("▼ ") + toBn(-p) + u'%';
}

QString CrmPdf::_pct(const Json& v) { return toBn(crm_lux::lxN(v)) + u'%'; }

// Makes the rows for both the category and the type tables. It needs two passes, because each
// row's share depends on the total of all entries' "secs". The order of the six cells must match
// the headings that build puts over them.
Rows CrmPdf::catRows(const Json& list) {
  const Json& entries = asList(list);
  qint64 total = 0;
  for (const Json& e : entries) total += crm_lux::lxN(json::at(e, "secs"));
  Rows rows;
  for (const Json& e : entries) {
    const qint64 secs = crm_lux::lxN(json::at(e, "secs"));
    // With no reading time at all there is nothing to divide by, so the share is a dash. Each
    // share is rounded on its own and the column need not add up to 100: three entries of 10
    // seconds each show ৩৩%.
    const QString share = total < 1 ? QStringLiteral("—")
                                    : toBn(qint64(std::round(double(secs) * 100.0 / double(total)))) + u'%';
    rows << QList<CrmPdfCell>{_s(json::at(e, "name")),
                              share,
                              crm_lux::lxDur(double(secs)),
                              _fmt(double(crm_lux::lxN(json::at(e, "opens")))),
                              _fmt(double(crm_lux::lxN(json::at(e, "readers")))),
                              _fmt(double(crm_lux::lxN(json::at(e, "stories"))))};
  }
  return rows;
}

// Both dates go in exactly as given, without the long Bengali form that shareText uses.
QString CrmPdf::fileName(const QString& from, const QString& to) {
  return QStringLiteral("Vellumo_CRM_") + from + QStringLiteral("_to_") + to;
}

QString CrmPdf::shareText(const QString& from, const QString& to) {
  return QStringLiteral("Vellumo CRM রিপোর্ট ") + bnLongDate(from) + QStringLiteral(" — ") + bnLongDate(to);
}

QString CrmPdf::madeLine(const QDateTime& at) {
  const QDate d = at.date();
  const QTime t = at.time();
  // Pads to two digits, so 5 becomes "05". Day, month, hour and minute use it, the year does not,
  // and toBn then converts the digits of the whole line in one go.
  const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  return QStringLiteral("তৈরির সময়: ") +
         toBn(two(d.day()) + u'/' + two(d.month()) + u'/' + QString::number(d.year()) + u' ' + two(t.hour()) +
              u':' + two(t.minute()));
}

// ---- the blocks ----

QList<CrmPdfBlock> CrmPdf::build(const QString& from, const QString& to, const Json& growth,
                                 const Json& report, const QStringList& advice) {
  // Only supplies the current local time. The overload below takes the time as an argument, so its
  // title line does not depend on the clock.
  return build(from, to, growth, report, advice,
               QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).toLocalTime());
}

// Lays out the document from top to bottom; the order of the appends is the order on paper.
// Section numbers are written into the headings, so inserting or moving a section means changing
// the later headings by hand. Tables are added even when their lists are empty, which keeps the
// numbering whole. Many locals are references into growth and report, so both must stay alive and
// unchanged until it returns.
QList<CrmPdfBlock> CrmPdf::build(const QString& from, const QString& to, const Json& growth,
                                 const Json& report, const QStringList& advice, const QDateTime& madeAt) {
  QList<CrmPdfBlock> out;
  // The explicit return type keeps the result a reference. With plain deduction the lambda would
  // return a copy of the whole subtree at every lookup.
  const auto at = [](const Json& v, const char* key) -> const Json& { return json::at(v, key); };
  const auto fmtOf = [&](const Json& v, const char* key) { return _fmt(double(crm_lux::lxN(at(v, key)))); };

  // Title.
  {
    CrmPdfBlock t;
    t.kind = CrmPdfBlock::Title;
    t.title = kTitle;
    // The comparison dates come from the report itself, not from the arguments, so the title shows
    // the period the report names as its previous one.
    t.lines << QStringLiteral("সময়: ") + bnLongDate(from) + QStringLiteral(" — ") + bnLongDate(to)
            << QStringLiteral("তুলনার আগের সময়: ") + bnLongDate(_s(at(report, "prev_from"))) +
                   QStringLiteral(" — ") + bnLongDate(_s(at(report, "prev_to")))
            << madeLine(madeAt);
    out << t;
  }

  // 1) Summary against the previous period.
  {
    const Json sum = asMap(at(report, "summary"));
    const Json prev = asMap(at(report, "prev"));
    // Each row is described by its label, the key read from both periods, and whether the number
    // is a length of time. A new figure needs only a new entry here, as long as both maps use the
    // same key for it.
    struct Figure {
      QString label;
      const char* key;
      bool duration;
    };
    QList<Figure> figures{
        {QStringLiteral("👥 সক্রিয় পাঠক"), "readers", false},
        {QStringLiteral("⏱ মোট পড়ার সময়"), "seconds", true},
        {QStringLiteral("👆 গল্প খোলা (ক্লিক)"), "opens", false},
        {QStringLiteral("✅ অংশ শেষ করা"), "completions", false},
        {QStringLiteral("⌛ পাঠকপ্রতি গড় সময়"), "avg_seconds_per_reader", true},
        {QStringLiteral("🆕 নতুন পাঠক (প্রথমবার পড়লেন)"), "new_readers", false},
        {QStringLiteral("📝 নতুন রেজিস্ট্রেশন"), "new_users", false},
        {QStringLiteral("🏅 পুরো গল্প শেষ (সার্টিফিকেট)"),
         "stories_finished", false}};
    // This row appears only when the summary holds a value for it. The other figures are listed
    // whatever the data says.
    if (!at(sum, "stories").is_null())
      figures << Figure{QStringLiteral("📚 যত গল্প পড়া হয়েছে"), "stories", false};
    Rows rows;
    for (const Figure& f : figures) {
      const qint64 now = crm_lux::lxN(at(sum, f.key));
      const qint64 before = crm_lux::lxN(at(prev, f.key));
      const auto shown = [&](qint64 v) { return f.duration ? crm_lux::lxDur(double(v)) : _fmt(double(v)); };
      // The change is worked out from the raw numbers, not the formatted ones, so durations
      // compare by the second: 5400 against 3600 gives "▲ ৫০%" however the two are written.
      rows << QList<CrmPdfCell>{f.label, shown(now), shown(before), _chg(now, before)};
    }
    out << crmPdfTable(QStringLiteral("১) সারসংক্ষেপ"), crmPdfCompareHeads(), {5, 3, 3, 2}, {1, 2, 3},
                       std::move(rows));
  }

  // 2) Reader engagement.
  {
    const qint64 total = crm_lux::lxN(at(report, "total_users"));
    const qint64 ever = crm_lux::lxN(at(report, "ever_read_users"));
    QString line = QStringLiteral("মোট রেজিস্টার্ড: ") + _fmt(double(total)) +
                   QStringLiteral(" জন · কখনো অন্তত একবার পড়েছেন: ") + _fmt(double(ever)) +
                   QStringLiteral(" জন");
    // The share is left out when nobody is registered, as it would divide by zero. With 30 of 45
    // users it adds " (৬৭%)".
    if (total >= 1)
      line += QStringLiteral(" (") + toBn(qint64(std::round(double(ever) * 100.0 / double(total)))) +
              QStringLiteral("%)");
    out << crmPdfColumn(
        {{CrmPdfPiece::Heading, QStringLiteral("২) পাঠক-সংযুক্তি")},
         {CrmPdfPiece::Para, line},
         {CrmPdfPiece::Para, QStringLiteral("পড়া ছেড়ে দিয়েছেন (আগের সময়ে পড়তেন, এই সময়ে পড়েননি): ") +
                                 fmtOf(report, "lapsed_count") + QStringLiteral(" জন")}});
  }

  // 3) Growth.
  const bool noGrowth = !growth.is_object() || growth.empty();
  if (noGrowth) {
    out << crmPdfColumn(
        {{CrmPdfPiece::Heading, QStringLiteral("৩) বৃদ্ধি")}, {CrmPdfPiece::Empty, kGrowthFailed}});
  } else {
    const Json now = asMap(at(growth, "now"));
    const Json prev = asMap(at(growth, "prev"));
    Rows rows;
    const QList<std::pair<QString, const char*>> figures{
        {QStringLiteral("📝 নতুন অ্যাকাউন্ট"), "new_users"},
        {QStringLiteral("👥 সক্রিয় পাঠক"), "active_readers"},
        {QStringLiteral("📖 মোট পড়া"), "reads"},
        {QStringLiteral("👁 মোট ভিউ"), "views"}};
    for (const auto& [label, key] : figures) {
      const qint64 a = crm_lux::lxN(at(now, key));
      const qint64 b = crm_lux::lxN(at(prev, key));
      rows << QList<CrmPdfCell>{label, _fmt(double(a)), _fmt(double(b)), _chg(a, b)};
    }
    // The growth data carries its own previous dates, read here separately from those in the title
    // block. The note also explains what counts as a read.
    const QString note = QStringLiteral("\"পড়া\" গোনা হয় একটা অংশের অন্তত অর্ধেক পড়লে। আগের সময়: ") +
                         bnLongDate(_s(at(growth, "prev_from"))) + QStringLiteral(" — ") +
                         bnLongDate(_s(at(growth, "prev_to"))) + QStringLiteral("।");
    out << crmPdfTable(QStringLiteral("৩) বৃদ্ধি — পাঠক বৃদ্ধি ও পড়ার কার্যক্রম"), crmPdfCompareHeads(),
                       {5, 3, 3, 2}, {1, 2, 3}, std::move(rows), RpStyle::perChunk, note);

    // Kept as raw JSON because the type matters: a number, even 0, is printed as a rate, while any
    // other value means there is none to show and selects the sentence with the explanation.
    const Json& retention = at(growth, "retention");
    QList<CrmPdfPiece> keep{{CrmPdfPiece::Heading, QStringLiteral("🔁 ধরে রাখার হার ও পাঠকের ধরন")}};
    if (retention.is_number())
      keep << CrmPdfPiece{
          CrmPdfPiece::BoldPara,
          QStringLiteral("ধরে রাখার হার: ") + toBn(qint64(std::trunc(retention.get<double>()))) + u'%'};
    else
      keep << CrmPdfPiece{CrmPdfPiece::BoldPara, QStringLiteral("ধরে রাখার হার: ০% (এই সময়ে পাঠক নেই)")};
    const QString retentionNote = _s(at(growth, "retention_note"));
    if (!retentionNote.isEmpty())
      keep << CrmPdfPiece{CrmPdfPiece::Note, QStringLiteral("= ") + retentionNote};
    out << crmPdfColumn(keep);

    const Json& readers = at(growth, "readers");
    // Only the table of reader kinds depends on this test. The full reader list further down is
    // added either way, with no rows if there is nothing to read.
    if (readers.is_object()) {
      // The three kinds are defined differently in "window" mode, so the note under the table has
      // to change with it. The counts themselves are read from the same keys in both modes.
      const bool window = _s(at(readers, "mode")) == QLatin1String("window");
      const QString kinds =
          window ? QStringLiteral(
                       "আগের সময়ের পড়ার তথ্য এখনও জমেনি, তাই এই সময়ের ভেতরের অভ্যাস দেখে ভাগ: নিয়মিত = অন্তত ২ "
                       "আলাদা দিনে পড়েছেন; ফিরে আসা = ৪+ দিন বিরতির পর আবার পড়েছেন বা আগে পড়ে এবার ফিরেছেন; "
                       "নতুন = মাত্র একদিন, আগে পড়েননি।")
                 : QStringLiteral(
                       "নিয়মিত = আগের সময়েও পড়েছিলেন, এবারও পড়েছেন; ফিরে আসা = আগে পড়তেন, আগের সময়ে "
                       "পড়েননি, এবার ফিরেছেন; নতুন = এই প্রথম পড়লেন।");
      Rows kindRows{{QStringLiteral("নিয়মিত"), fmtOf(readers, "regular")},
                    {QStringLiteral("ফিরে আসা"), fmtOf(readers, "returned")},
                    {QStringLiteral("নতুন"), fmtOf(readers, "fresh")},
                    {QStringLiteral("মোট পাঠক"), fmtOf(readers, "total")}};
      out << crmPdfTable(
          QStringLiteral(
              "🧭 কারা পড়েছেন — নিয়মিত, ফিরে আসা, "
              "নতুন"),
          {QStringLiteral("ধরন"), QStringLiteral("জন")}, {6, 2}, {1}, std::move(kindRows), RpStyle::perChunk,
          kinds);
    }

    const bool monthly = _s(at(growth, "granularity")) == QLatin1String("month");
    const Json& trend = asList(at(growth, "trend"));
    // Taken over the whole trend before the loop, so each bar is a fraction of the busiest period
    // and bars can be compared across all rows.
    const double viewScale = crmPdfScale(trend, "views");
    Rows viewRows;
    for (const Json& e : trend) {
      const qint64 views = crm_lux::lxN(at(e, "views"));
      viewRows << QList<CrmPdfCell>{crmPdfPeriodLabel(at(e, "key"), monthly), _fmt(double(views)),
                                    CrmPdfCell::barOf(double(views) / viewScale, kBlue)};
    }
    out << crmPdfTable(monthly ? QStringLiteral("👁 মাসে মাসে ভিউ")
                               : QStringLiteral("👁 দিনে দিনে ভিউ"),
                       {monthly ? QStringLiteral("মাস") : QStringLiteral("তারিখ"), QStringLiteral("ভিউ"),
                        QStringLiteral(" ")},
                       {3, 2, 5}, {1}, std::move(viewRows), 28);

    Rows topRows;
    // Counts rows for the first column. The increment comes before the use, so numbering starts at
    // ১, and the same variable is set back to 0 for the reader list below.
    int i = 0;
    for (const Json& e : asList(at(growth, "top_stories")))
      topRows << QList<CrmPdfCell>{toBn(qint64(++i)), _s(at(e, "title")), fmtOf(e, "views")};
    out << crmPdfTable(QStringLiteral("🏆 এই সময়ের সেরা ৫ গল্প (ভিউ অনুযায়ী)"),
                       {QStringLiteral("#"), QStringLiteral("গল্প"), QStringLiteral("ভিউ")}, {1, 8, 2}, {2},
                       std::move(topRows));

    const Json& list = asList(at(readers, "list"));
    Rows whoRows;
    i = 0;
    for (const Json& e : list) {
      const QString type = _s(at(e, "type"));
      // Any type other than the two named ones, an empty one included, is labelled as new.
      const QString typeText = type == QLatin1String("regular") ? QStringLiteral("নিয়মিত")
                               : type == QLatin1String("returned") ? QStringLiteral("ফিরে এসেছেন")
                                                                   : QStringLiteral("নতুন");
      whoRows << QList<CrmPdfCell>{toBn(qint64(++i)), _s(at(e, "name")), typeText, fmtOf(e, "reads")};
    }
    out << crmPdfTable(
        QStringLiteral("📋 যাঁরা পড়েছেন — পূর্ণ তালিকা (") + toBn(qint64(list.size())) + QStringLiteral(" জন)"),
        {QStringLiteral("#"), QStringLiteral("নাম"), QStringLiteral("ধরন"), QStringLiteral("পড়া")},
        {1, 6, 3, 2}, {3}, std::move(whoRows), 26);
  }

  // 4) Reading over time.
  {
    // Granularity is read from the report here and from the growth data in section 3. Each trend
    // is labelled by its own source, so one may be monthly while the other is daily.
    const bool monthly = _s(at(report, "granularity")) == QLatin1String("month");
    const Json& trend = asList(at(report, "trend"));
    const double scale = crmPdfScale(trend, "seconds");
    Rows rows;
    for (const Json& e : trend) {
      const qint64 secs = crm_lux::lxN(at(e, "seconds"));
      // The bar shows reading time only; readers and clicks are printed as numbers and have no
      // influence on the scale.
      rows << QList<CrmPdfCell>{crmPdfPeriodLabel(at(e, "key"), monthly), fmtOf(e, "readers"),
                                fmtOf(e, "opens"), crm_lux::lxDur(double(secs)),
                                CrmPdfCell::barOf(double(secs) / scale, kGreen)};
    }
    out << crmPdfTable(
        monthly ? QStringLiteral("৪) মাসে মাসে পড়ার ধারা") : QStringLiteral("৪) দিনে দিনে পড়ার ধারা"),
        {monthly ? QStringLiteral("মাস") : QStringLiteral("তারিখ"), QStringLiteral("পাঠক"),
         QStringLiteral("ক্লিক"), QStringLiteral("পড়ার সময়"), QStringLiteral(" ")},
        {3, 2, 2, 3, 4}, {1, 2, 3}, std::move(rows), 28);
  }

  // 5) Weekdays: seven rows at most, scaled by the whole list.
  {
    const Json& weekday = asList(at(report, "weekday"));
    const double scale = crmPdfScale(weekday, "seconds");
    Rows rows;
    // The minimum also covers a shorter list, so the indexed access below stays in range.
    for (qsizetype d = 0; d < std::min<qsizetype>(7, qsizetype(weekday.size())); ++d) {
      const Json& e = weekday.at(size_t(d));
      const qint64 secs = crm_lux::lxN(at(e, "seconds"));
      // The day name comes from the position in the list, not from a field of the entry. The order
      // of the list therefore carries meaning and must not be changed before this point.
      rows << QList<CrmPdfCell>{bnWeekday(weekDay(int(d), Qt::Sunday), DayForm::stem), fmtOf(e, "opens"),
                                crm_lux::lxDur(double(secs)), CrmPdfCell::barOf(double(secs) / scale)};
    }
    out << crmPdfTable(
        QStringLiteral("৫) সপ্তাহের কোন বারে বেশি পড়া হয়"),
        {QStringLiteral("বার"), QStringLiteral("ক্লিক"), QStringLiteral("পড়ার সময়"), QStringLiteral(" ")},
        {3, 2, 3, 5}, {1, 2}, std::move(rows));
  }

  // 6) Stories.
  {
    const Json& stories = asList(at(report, "stories"));
    Rows rows;
    int i = 0;
    // Rows keep the order in which the report sent them, and the rank is just the position. The
    // heading names that order from the report's "sort" field; nothing is sorted here.
    for (const Json& e : stories)
      rows << QList<CrmPdfCell>{toBn(qint64(++i)),
                                _s(at(e, "story_title")),
                                _s(at(e, "author_name")),
                                _s(at(e, "genre")),
                                crm_lux::lxDur(double(crm_lux::lxN(at(e, "secs")))),
                                fmtOf(e, "opens"),
                                fmtOf(e, "readers"),
                                _pct(at(e, "completion_rate"))};
    out << crmPdfTable(
        QStringLiteral("৬) গল্প অনুযায়ী (") + toBn(qint64(stories.size())) + QStringLiteral("টি) — সাজানো: ") +
            crmPdfSortLabel(_s(at(report, "sort"))),
        {QStringLiteral("#"), QStringLiteral("গল্প"), QStringLiteral("লেখক"), QStringLiteral("জনরা"),
         QStringLiteral("সময়"), QStringLiteral("ক্লিক"), QStringLiteral("পাঠক"), QStringLiteral("শেষ%")},
        {1, 5, 3, 2, 3, 2, 2, 2}, {4, 5, 6, 7}, std::move(rows), 18);
  }

  // 7) Drop-off.
  {
    Rows rows;
    // Rows are printed as sent, without any filtering. The note under the table describes how the
    // stories were chosen, so its wording has to follow if that rule changes in the report.
    for (const Json& e : asList(at(report, "drop_off")))
      rows << QList<CrmPdfCell>{_s(at(e, "story_title")), _s(at(e, "author_name")), _pct(at(e, "avg_pct")),
                                _pct(at(e, "completion_rate"))};
    out << crmPdfTable(QStringLiteral("৭) ড্রপ-অফ গল্প (খুলেছে কিন্তু শেষ করছে না)"),
                       {QStringLiteral("গল্প"), QStringLiteral("লেখক"), QStringLiteral("গড় পড়া"),
                        QStringLiteral("শেষ করার হার")},
                       {5, 3, 2, 2}, {2, 3}, std::move(rows), RpStyle::perChunk,
                       QStringLiteral("অন্তত ৫ বার পড়া হয়েছে এমন গল্প থেকে, শেষ করার হার সবচেয়ে কম যেগুলোর।"));
  }

  // 8) and 9) Categories and types.
  const QStringList catTail{QStringLiteral("ভাগ"), QStringLiteral("পড়ার সময়"), QStringLiteral("ক্লিক"),
                            QStringLiteral("পাঠক"), QStringLiteral("গল্প")};
  out << crmPdfTable(QStringLiteral("৮) ক্যাটাগরি (জনরা) অনুযায়ী — পড়ার সময় ধরে"),
                     QStringList{QStringLiteral("ক্যাটাগরি")} + catTail, {4, 2, 3, 2, 2, 2}, {1, 2, 3, 4, 5},
                     catRows(at(report, "categories")));
  out << crmPdfTable(QStringLiteral("৯) ধরন অনুযায়ী (গল্প / উপন্যাস / কবিতা)"),
                     QStringList{QStringLiteral("ধরন")} + catTail, {4, 2, 3, 2, 2, 2}, {1, 2, 3, 4, 5},
                     catRows(at(report, "types")));

  // 10) Top readers.
  {
    // The heading gives the length of this list, so it states how many readers are printed, not
    // how many there are in total.
    const Json& readers = asList(at(report, "readers"));
    Rows rows;
    int i = 0;
    for (const Json& e : readers)
      rows << QList<CrmPdfCell>{toBn(qint64(++i)),
                                _s(at(e, "name")),
                                _s(at(e, "email")),
                                fmtOf(e, "stories"),
                                fmtOf(e, "completions"),
                                fmtOf(e, "opens"),
                                crm_lux::lxDur(double(crm_lux::lxN(at(e, "secs")))),
                                crmPdfLastRead(at(e, "last_read"))};
    out << crmPdfTable(
        QStringLiteral("১০) পাঠক — সবচেয়ে বেশি পড়েছেন (") + toBn(qint64(readers.size())) +
            QStringLiteral(" জন)"),
        {QStringLiteral("#"), QStringLiteral("নাম"), QStringLiteral("ইমেইল"), QStringLiteral("গল্প"),
         QStringLiteral("শেষ অংশ"), QStringLiteral("ক্লিক"), QStringLiteral("সময়"), QStringLiteral("শেষ পড়া")},
        {1, 4, 5, 2, 2, 2, 3, 3}, {3, 4, 5, 6}, std::move(rows), 18);
  }

  // 11) Lapsed readers.
  {
    Rows rows;
    int i = 0;
    for (const Json& e : asList(at(report, "lapsed")))
      rows << QList<CrmPdfCell>{toBn(qint64(++i)), _s(at(e, "name")), _s(at(e, "email")),
                                crmPdfLastRead(at(e, "last_read")),
                                crm_lux::lxDur(double(crm_lux::lxN(at(e, "secs"))))};
    // The count is taken from "lapsed_count" and not from the number of rows, so it agrees with
    // the figure in section 2 even if the list holds fewer readers.
    out << crmPdfTable(QStringLiteral("১১) পড়া ছেড়ে দিয়েছেন (") +
                           toBn(crm_lux::lxN(at(report, "lapsed_count"))) +
                           QStringLiteral(" জন) — ফিরিয়ে আনার তালিকা"),
                       {QStringLiteral("#"), QStringLiteral("নাম"), QStringLiteral("ইমেইল"),
                        QStringLiteral("শেষ পড়া"), QStringLiteral("আগের সময়ে পড়েছিলেন")},
                       {1, 4, 5, 3, 3}, {4}, std::move(rows), 22,
                       QStringLiteral("আগের সময়ে পড়তেন, এই সময়ে একবারও পড়েননি। নতুন গল্প/অফারের কথা জানান।"));
  }

  // 12) Advice.
  {
    // The heading is added before the tips, so with no advice the section still appears, with its
    // heading alone.
    QList<CrmPdfPiece> pieces{{CrmPdfPiece::Heading, QStringLiteral("১২) পরামর্শ")}};
    for (const QString& tip : advice) pieces << CrmPdfPiece{CrmPdfPiece::Bullet, QStringLiteral("• ") + tip};
    out << crmPdfColumn(pieces);
  }
  return out;
}

// Converts blocks to widgets in the same order. All decisions about content were made in build;
// this step only picks the Rp function for each kind and adds the spacing. Every call creates new
// widgets, and the caller becomes responsible for them.
QList<QWidget*> CrmPdf::sheets(const QList<CrmPdfBlock>& blocks) {
  QList<QWidget*> out;
  for (const CrmPdfBlock& b : blocks) {
    switch (b.kind) {
      case CrmPdfBlock::Title:
        out << Rp::title(b.title, b.lines);
        break;
      case CrmPdfBlock::Table: {
        QList<RpRowCells> rows;
        for (const auto& r : b.rows) {
          RpRowCells cells;
          for (const CrmPdfCell& c : r) {
            // Tests whether the cell has a bar, not how long it is, so a row whose fraction is 0
            // still takes this path. A cell shows either a bar or its text, never both.
            if (c.bar)
              cells << RpCell(Rp::bar(*c.bar, c.barColor));
            else
              cells << RpCell(c.text);
          }
          rows << cells;
        }
        out << Rp::table(b.title, b.heads, rows, b.weights, b.right, b.note, b.perChunk);
        break;
      }
      case CrmPdfBlock::Column: {
        QList<QWidget*> parts;
        for (const CrmPdfPiece& p : b.pieces) {
          switch (p.kind) {
            case CrmPdfPiece::Heading:
              // Each piece brings its own gap below it, so pieces can be put in any order without
              // further spacing. The empty message is the exception and adds none.
              parts << Rp::heading(p.text) << Rp::space(6);
              break;
            case CrmPdfPiece::Para:
              parts << Rp::para(p.text) << Rp::space(4);
              break;
            case CrmPdfPiece::BoldPara:
              parts << Rp::para(p.text, true) << Rp::space(4);
              break;
            case CrmPdfPiece::Note:
              parts << Rp::note(p.text) << Rp::space(4);
              break;
            case CrmPdfPiece::Empty:
              parts << Rp::empty(p.text);
              break;
            case CrmPdfPiece::Bullet:
              parts << Rp::para(p.text) << Rp::space(5);
              break;
          }
        }
        out << Rp::column(parts);
        break;
      }
    }
  }
  return out;
}

// ---- the export ----

QCoro::Task<CrmPdf::Fetched> CrmPdf::_fetch(QWidget* context, QString from, QString to) {
  // Created before the first co_await, so the page is already being watched when the coroutine is
  // suspended.
  const PageGuard guard(context);
  const ApiReply report = co_await CrmApi::getReport(from, to, true);
  Fetched out;
  if (!report.success()) {
    const QString message = report.message();
    // The reply's own message is preferred, and the fixed text fills in when that is empty, so a
    // failed report never ends with a blank error.
    out.error = message.isEmpty() ? kReportFailed : message;
    co_return out;
  }
  // Nothing more for a page that was closed meanwhile: no growth request, no file.
  if (!guard.open()) co_return out;
  const ApiReply growth = co_await CrmApi::getGrowth(from, to);
  // Checked again, since the page can close during the second wait as well. Each co_await needs
  // its own check after it.
  if (!guard.open()) co_return out;
  // A growth failure is not reported as an error. The empty object makes build print its message
  // in section 3, and the other sections still come out in full.
  const Json growthData = growth.success() ? growth.data : Json::object();
  // The advice comes from the report just fetched, so it always belongs to the printed period.
  const QStringList advice = crm::_adviceTips(report.data);
  out.blocks = build(from, to, growthData, report.data, advice);
  co_return out;
}

// Returns a message to show, or nothing when there is none to give, which includes a page closed
// before the file was made. Its own guard is separate from the one in _fetch, which ends together
// with that call.
QCoro::Task<std::optional<QString>> CrmPdf::exportReport(QWidget* context, QString from, QString to) {
  const PageGuard guard(context);
  const Fetched fetched = co_await _fetch(context, from, to);
  // Looked at before the guard, so a failed report returns its message whether or not the page is
  // still open.
  if (fetched.error) {
    const std::optional<QString> error = fetched.error;
    co_return error;
  }
  // Missing blocks mean _fetch stopped because the page closed. The check stands before sheets, so
  // no widgets are created that nobody would take over.
  if (!fetched.blocks || !guard.open()) co_return std::nullopt;
  // There is no wait between the check above and the hand-over below, so the page's state cannot
  // change through a suspension in between. Moving the list passes the widgets on without leaving
  // a second list of pointers here.
  QList<QWidget*> printable = sheets(*fetched.blocks);
  const QString name = fileName(from, to);
  const QString subject = shareText(from, to);
  co_return co_await ReportPdf::exportAndShare(context, name, std::move(printable), subject);
}
