/*
 * Builds the staff work report as a PDF from what the server says about each staff role. exportPdf
 * asks for the roles in turn, keeps the people of each under the role's key, and passes them to
 * build. There lines flattens a role's nested people, metrics, items and series into levelled
 * rows, and _chunk turns those rows into page blocks. The finished blocks go to ReportPdf with a
 * file name taken from the reported date. The small text helpers hold no state, and the report
 * screen calls several of them too, so a change in wording here shows in both places.
 */
#include "staff_work_pdf.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/json.h"
#include "services/workflow_api.h"
#include "widgets/report/report_pdf.h"
#include "widgets/report/rp.h"

// Sent to the server as the role parameter and used as the key of the people map. Their order is
// the order of the requests, the summary rows and the sections.
const QStringList StaffWorkPdf::kRoles = {QStringLiteral("reviewer"),        QStringLiteral("editor"),
                                          QStringLiteral("content_manager"), QStringLiteral("social_media"),
                                          QStringLiteral("moderator"),       QStringLiteral("sub_admin")};
// Paired with kRoles by index, so a role added, removed or moved there needs the same change here.
const QStringList StaffWorkPdf::kRoleLabels = {
    QStringLiteral("রিভিউয়ার"),      QStringLiteral("এডিটর"),   QStringLiteral("কন্টেন্ট ম্যানেজার"),
    QStringLiteral("সোশ্যাল মিডিয়া"), QStringLiteral("মডারেটর"), QStringLiteral("সাব-অ্যাডমিন")};

namespace {

const QString kSpUntracked =
    QStringLiteral("মডারেটরের কাজের আলাদা ট্র্যাকিং এখনো চালু হয়নি — তাই শুধু সদস্যদের তালিকা।");

const QString kSpFootnote =
    QStringLiteral(
        "ℹ️ \"গল্প\" মানে কতগুলো আলাদা গল্পে কাজ "
        "হয়েছে, ") +
    QStringLiteral("\"পর্ব\" মানে কতগুলো পর্ব। একই পর্বে বারবার কাজ হলেও একবারই গোনা হয়। ") +
    QStringLiteral("সময় বাংলাদেশ সময়ে। হিসাব শুরু হয় এই ট্র্যাকিং চালুর পর থেকে।");

// Text that is not a number counts as month 1; a number outside the calendar is left to
// bnMonthClamped.
QString spMonth(const QString& part) {
  bool ok = false;
  int m = part.trimmed().toInt(&ok);
  if (!ok) m = 1;
  return bnMonthClamped(m);
}

QWidget* spText(const QString& text, double px, int weight, const QColor& colour,
                Qt::Alignment align = Qt::AlignLeft) {
  return new RpText(text, RpTextStyle{px, weight, colour, 1.35, align});
}

// Left and right texts side by side, indented.
QWidget* spPair(const QString& left, const QString& right, int indent, const QColor& leftColour,
                int leftWeight, const QColor& rightColour, int rightWeight, const QColor& fill = {},
                int top = 0) {
  auto* row = new RpRow(
      {spText(left, 12, leftWeight, leftColour), spText(right, 12, rightWeight, rightColour, Qt::AlignRight)},
      {3, 2}, QMargins(indent, top, 4, 2), 4);
  // A default QColor is invalid, so a caller that passes no fill gets a row without one.
  if (fill.isValid()) row->setFill(fill);
  return row;
}

}  // namespace

QString StaffWorkPdf::_itemText(const Json& item) {
  const QString story = asText(json::at(item, "story_title"));
  const QString episode = asText(json::at(item, "episode_title"));
  return episode.isEmpty() ? story : story + QStringLiteral(" — ") + episode;
}

// "2025-03-07" becomes the Bengali 7 and the name of month 3; the leading zero is lost in the
// conversion to a number. Text with fewer than three parts comes back unchanged, and a day that is
// not a number is shown as 0.
QString StaffWorkPdf::_dayLabel(const QString& date) {
  const QStringList parts = date.split(u'-');
  if (parts.size() < 3) return date;
  bool ok = false;
  int day = parts[2].trimmed().toInt(&ok);
  if (!ok) day = 0;
  return toBn(day) + u' ' + spMonth(parts[1]);
}

// In a month report an entry such as "2025-03-07" stands for a day and gets a day label. Otherwise
// the second part is read as the month, so "2025-03" gives the name of month 3. A label without a
// dash is returned as it came.
QString StaffWorkPdf::_seriesLabel(const QString& period, const QString& label) {
  const QStringList parts = label.split(u'-');
  if (period == QLatin1String("month") && parts.size() == 3) return _dayLabel(label);
  if (parts.size() < 2) return label;
  return spMonth(parts[1]);
}

// "14:05" has hour 14, which falls in the 12 to 14 band, and reads 02:05 after that band's word.
// Hours 18 to 23 and 0 to 3 fall through to the night word. Seconds, if present, are dropped, and
// text without a colon is returned unchanged.
QString StaffWorkPdf::_bnTime(const QString& time) {
  const QStringList parts = time.split(u':');
  if (parts.size() < 2) return time;
  bool ok = false;
  int hour = parts[0].trimmed().toInt(&ok);
  if (!ok) hour = 0;
  QString part;
  if (hour >= 4 && hour <= 11)
    part = QStringLiteral("সকাল");
  else if (hour >= 12 && hour <= 14)
    part = QStringLiteral("দুপুর");
  else if (hour >= 15 && hour <= 17)
    part = QStringLiteral("বিকাল");
  else
    part = QStringLiteral("রাত");
  // The remainder of a negative number is negative in C++, so 12 is added and the remainder taken
  // again to stay within 0 to 11: -1 gives 11.
  int h12 = ((hour % 12) + 12) % 12;
  // Hours 0 and 12 both leave remainder 0 and are written as 12 on a twelve-hour clock.
  if (h12 == 0) h12 = 12;
  return part + u' ' + toBn(QStringLiteral("%1").arg(h12, 2, 10, QChar(u'0'))) + u':' + toBn(parts[1]);
}

// A null episodes value leaves the second half out altogether, while a count of 0 is still
// printed.
QString StaffWorkPdf::_count(const Json& stories, const Json& episodes) {
  QString out = toBn(asInt(stories)) + QStringLiteral(" টি গল্প");
  if (!episodes.is_null()) out += QStringLiteral(" · ") + toBn(asInt(episodes)) + QStringLiteral(" টি পর্ব");
  return out;
}

QString StaffWorkPdf::fileName(const QString& period, const QString& date) {
  // The date may be the one the server reported, so its characters are filtered before they enter
  // a file name: "2025/03" would become "202503".
  QString kept;
  for (const QChar ch : date)
    if ((ch >= u'0' && ch <= u'9') || ch == u'-') kept += ch;
  return QStringLiteral("Vellumo_Staff_Work_") + period + u'_' + kept;
}

// Walks the tree depth first: a person, then each metric with its own items, then its series with
// theirs. _chunk depends on this order, since it takes the latest level 0 and level 1 rows as the
// owners of what follows.
QList<StaffWorkPdf::_Line> StaffWorkPdf::lines(const QList<Json>& people, const QString& period) {
  QList<_Line> out;
  for (const Json& p : people) {
    const qint64 activity = wholeNumberOf(json::at(p, "activity"));
    out << _Line{0, asText(json::at(p, "name")),
                 activity < 1 ? QStringLiteral("এই সময়ে কোনো কাজ নেই")
                              : QStringLiteral("মোট কাজ: ") + toBn(activity) + QStringLiteral(" বার")};
    for (const Json& m : asList(json::at(p, "metrics"))) {
      const qint64 stories = wholeNumberOf(json::at(m, "stories"));
      // The count has already been reduced to a whole number for the test, so it is wrapped in
      // Json again for _count, which takes the raw reply values.
      out << _Line{1, asText(json::at(m, "label")),
                   stories < 1 ? QStringLiteral("কিছু নেই") : _count(Json(stories), json::at(m, "episodes"))};
      for (const Json& it : asList(json::at(m, "items")))
        out << _Line{2, _bnTime(asText(json::at(it, "time"))), _itemText(it)};
      for (const Json& e : asList(json::at(m, "series"))) {
        out << _Line{3, _seriesLabel(period, asText(json::at(e, "label"))),
                     _count(json::at(e, "stories"), json::at(e, "episodes"))};
        for (const Json& it : asList(json::at(e, "items"))) {
          const QString time = _bnTime(asText(json::at(it, "time")));
          // In a month report the series row above already names the day, so the time is enough.
          // In the other periods the item carries its own date before the time.
          out << _Line{4,
                       period == QLatin1String("month")
                           ? time
                           : _dayLabel(asText(json::at(it, "date"))) + QStringLiteral(", ") + time,
                       _itemText(it)};
        }
      }
    }
  }
  return out;
}

// The fixed left width makes the right-hand texts of successive items start at the same place, and
// top alignment keeps the time beside the first line of a text that wraps. The widget is returned
// without a parent.
QWidget* StaffWorkPdf::_item(const QString& left, const QString& right, int indent, int leftWidth) {
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(indent, 2, 4, 0);
  h->setSpacing(6);
  QWidget* l = spText(left, 11, 600, RpStyle::gold);
  l->setFixedWidth(leftWidth);
  h->addWidget(l, 0, Qt::AlignTop);
  h->addWidget(spText(right, 11, 400, RpStyle::ink), 1, Qt::AlignTop);
  return w;
}

// Cuts a role's rows into blocks: 70 rows give blocks of 30, 30 and 10. The heading and the "↳"
// reminder lines are added on top of that count.
QList<QWidget*> StaffWorkPdf::_chunk(const QString& header, const QList<_Line>& all, bool empty,
                                     bool untracked) {
  QList<QWidget*> blocks;
  if (empty || all.isEmpty()) {
    QList<QWidget*> col{Rp::heading(QStringLiteral("👥 ") + header), Rp::space(6),
                        Rp::empty(QStringLiteral("এই রোলে কেউ নেই।"))};
    if (untracked) col << Rp::note(kSpUntracked);
    blocks << Rp::column(col);
    return blocks;
  }
  // Declared outside the loop because they carry the current person and metric from one block into
  // the next.
  QString person, metric;
  for (int start = 0; start < all.size(); start += kLinesPerBlock) {
    QList<QWidget*> col;
    col << Rp::heading(QStringLiteral("👥 ") + header + (start == 0 ? QString() : QStringLiteral(" (চলছে)")));
    const _Line& first = all[start];
    // A block that opens in the middle of a person repeats the name. If its first row is a metric,
    // that row speaks for itself; if it is deeper, the metric is repeated as well. A block that
    // opens with a person needs neither.
    if (start > 0 && first.level != 0) {
      col << spText(QStringLiteral("↳ ") + person + QStringLiteral(" (চলছে)"), 11, 700, RpStyle::muted);
      if (first.level != 1 && !metric.isEmpty())
        col << new RpRow({spText(QStringLiteral("↳ ") + metric, 11, 400, RpStyle::muted)}, {1},
                         QMargins(8, 0, 0, 0), 0);
    }
    // The explicit int lets the int sum be compared with all.size(), whose type may differ.
    for (int i = start; i < std::min<int>(start + kLinesPerBlock, all.size()); ++i) {
      const _Line& l = all[i];
      switch (l.level) {
        case 0:
          col << spPair(l.left, l.right, 6, RpStyle::ink, 700, RpStyle::gold, 600, RpStyle::cream, 6);
          break;
        case 1:
          col << spPair(l.left, l.right, 8, RpStyle::muted, 400, RpStyle::ink, 700);
          break;
        case 2:
          col << _item(l.left, l.right, 20, 86);
          break;
        case 3:
          col << spPair(l.left, l.right, 20, RpStyle::ink, 700, RpStyle::gold, 500);
          break;
        default:
          // The wider left column leaves room for a date and a time together, as a year report has
          // them.
          col << _item(l.left, l.right, 32, 138);
      }
      // Remembered as the rows are drawn. The metric is cleared at a new person so that the
      // previous person's metric cannot appear in a reminder under the new name.
      if (l.level == 0) {
        person = l.left;
        metric.clear();
      } else if (l.level == 1) {
        metric = l.left;
      }
    }
    blocks << Rp::column(col);
  }
  if (untracked) blocks << Rp::note(kSpUntracked);
  return blocks;
}

// Both passes go through kRoles and not the map's own keys, which fixes the order and gives a role
// missing from the map an empty section and a row of zeros.
QList<QWidget*> StaffWorkPdf::build(const QMap<QString, QList<Json>>& peopleByRole, const QString& label,
                                    const QSet<QString>& untracked, const QString& period) {
  // Any period other than day or month is titled as yearly.
  const QString word = period == QLatin1String("day")     ? QStringLiteral("দৈনিক")
                       : period == QLatin1String("month") ? QStringLiteral("মাসিক")
                                                          : QStringLiteral("বার্ষিক");
  qint64 total = 0, active = 0;
  QList<RpRowCells> rows;
  for (int r = 0; r < kRoles.size(); ++r) {
    const QList<Json> people = peopleByRole.value(kRoles[r]);
    qint64 busy = 0, sum = 0;
    // Activities of 5, 0 and 3 make a row of three people, two of them busy, with a sum of 8.
    for (const Json& p : people) {
      const qint64 a = wholeNumberOf(json::at(p, "activity"));
      if (a > 0) ++busy;
      sum += a;
    }
    total += people.size();
    active += busy;
    rows << RpRowCells{kRoleLabels[r], toBn(qint64(people.size())), toBn(busy), toBn(sum)};
  }
  // Bangladesh is six hours ahead of UTC, so the fields of the shifted time read as local time:
  // 20:30 UTC prints as 02:30 of the next day.
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC).addSecs(6 * 3600);
  QList<QWidget*> blocks;
  blocks << Rp::title(
      QStringLiteral("Vellumo — কর্মীদের কাজের রিপোর্ট (") + word + u')',
      {QStringLiteral("সময়: ") + label + QStringLiteral(" (বাংলাদেশ সময়)"),
       QStringLiteral("মোট কর্মী: ") + toBn(total) + QStringLiteral(" জন · কাজ করেছেন: ") + toBn(active) +
           QStringLiteral(" জন"),
       QStringLiteral("তৈরির সময়: ") + toBn(now.toString(QStringLiteral("dd/MM/yyyy HH:mm")))});
  blocks << Rp::table(QStringLiteral("রোল অনুযায়ী সারসংক্ষেপ"),
                      {QStringLiteral("রোল"), QStringLiteral("কর্মী"), QStringLiteral("কাজ করেছেন"),
                       QStringLiteral("মোট কাজ (বার)")},
                      rows, {4, 2, 3, 3}, {1, 2, 3});
  for (int r = 0; r < kRoles.size(); ++r) {
    const QList<Json> people = peopleByRole.value(kRoles[r]);
    const QString header =
        kRoleLabels[r] + QStringLiteral(" (") + toBn(qint64(people.size())) + QStringLiteral(" জন)");
    blocks << _chunk(header, lines(people, period), people.isEmpty(), untracked.contains(kRoles[r]));
  }
  blocks << Rp::note(kSpFootnote);
  return blocks;
}

// The strings are taken by value because the coroutine outlives its first suspension and needs its
// own copies. The first role that fails ends the export with the server's message, or kFailed if
// that is empty, and no partial PDF is made.
QCoro::Task<std::optional<QString>> StaffWorkPdf::exportPdf(QWidget* context, QString date, QString label,
                                                            QString period) {
  // The page can be closed during the requests, and a QPointer turns null when its widget is
  // destroyed.
  const QPointer<QWidget> page = context;
  QMap<QString, QList<Json>> byRole;
  QSet<QString> untracked;
  QString reported;
  bool first = true;
  for (const QString& role : kRoles) {
    Json params = Json::object();
    params["role"] = json::str(role);
    params["search"] = "";
    params["period"] = json::str(period);
    params["date"] = json::str(date);
    const ApiReply r =
        co_await WorkflowApi::_post(QStringLiteral("get_staff_work_report.php"), std::move(params));
    if (!r.success()) {
      const QString m = r.message();
      co_return m.isEmpty() ? kFailed : m;
    }
    // The first reply's date names the file, in preference to the date asked for, which is empty
    // when the screen has no date yet.
    if (first) {
      first = false;
      // Its text form: a year may come as a number.
      if (r["date"].is_string() || r["date"].is_number()) reported = textForm(r["date"]);
    }
    QList<Json> people;
    for (const Json& p : asList(r["people"])) people << p;
    byRole.insert(role, people);
    if (isTrue(r["no_tracking"])) untracked.insert(role);
  }
  // Checked before build, which creates widgets without a parent; for a closed page they would
  // have no use. Returning nothing means no error is shown.
  if (!page) co_return std::nullopt;
  QList<QWidget*> blocks = build(byRole, label, untracked, period);
  co_return co_await ReportPdf::exportAndShare(page, fileName(period, reported.isEmpty() ? date : reported),
                                               blocks,
                                               QStringLiteral("Vellumo কর্মীদের কাজের রিপোর্ট — ") + label);
}
