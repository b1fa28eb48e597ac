// The writer payout ledger and the writer's own sales report, both counted from the purchases of the
// records: a writer's due for a month is the share of what readers paid for the writer's books that
// month, in verified purchases. Months two or more back are paid (save a few left unpaid on purpose),
// last month waits for the admin, the running month is an estimate. Payments saved or taken back in
// this run are kept, and the writer's report shows them.
#include <QDate>
#include <cmath>
#include <map>
#include <set>

#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {

// Turns purchases into a monthly royalty per writer and answers the staff ledger and the writer's
// report from the same figures. salesByMonth() groups sales by months back from today, figureAt()
// reads one month of that, and paymentOf() decides whether the month is paid; monthOf() and
// getWriterSales() build on these. The only stored state is payoutEdits(), which paymentOf() asks
// first, so an entry there overrides the generated payment. The rest is worked out anew per
// request and shifts by itself when a month turns.
struct PayKey {
  qint64 writer;
  int year;
  int month;
  // The map treats two keys as the same when neither is less, so all three fields must take part
  // or payments of different months would overwrite each other.
  bool operator<(const PayKey& o) const {
    return std::tie(writer, year, month) < std::tie(o.writer, o.year, o.month);
  }
};

// This run's payments: a saved payment, or null for one taken back.
std::map<PayKey, Json>& payoutEdits() {
  // No entry means the sample rule applies. A payment taken back is stored as null and not erased,
  // since erasing would let paymentOf() generate one again for a month two or more back.
  static std::map<PayKey, Json> edits;
  return edits;
}

QDateTime payoutsNowBd() { return ledger::nowBd(); }

// The writer's share of every sale.
constexpr qint64 kRoyaltyPercent = 40;
constexpr int kLedgerMonths = 12;

// Verified sales of the writer's books: (copies, paid amount) by months back from now.
std::map<int, std::pair<qint64, qint64>> salesByMonth(SampleContext& ctx, qint64 writer) {
  // The writer's book ids are gathered first, so one pass over the purchases is enough.
  std::set<qint64> books;
  for (const Json& st : sampleStories(ctx))
    if (asInt(json::at(st, "writer_user_id")) == writer) books.insert(idOf(st));
  std::map<int, std::pair<qint64, qint64>> out;
  const QDate today = payoutsNowBd().date();
  for (const Json& p : currentPurchases(ctx)) {
    if (!books.count(asInt(json::at(p, "story_id"))) ||
        asText(json::at(p, "status")) != QLatin1String("verified"))
      continue;
    const QDate on = ledger::parseStamp(asText(json::at(p, "created_at"))).date();
    // Unreadable and future dates are left out, so the month number below is never negative.
    if (!on.isValid() || on > today) continue;
    // Counts calendar months, not days: a sale on 30 November seen on 1 December is 1 back, and
    // November 2025 seen from January 2026 is 12 + (1 - 11) = 2.
    const int back = (today.year() - on.year()) * 12 + (today.month() - on.month());
    // The first sale of a month creates its entry at zero, so months without sales have no entry
    // and readers must use find().
    auto& m = out[back];
    ++m.first;
    m.second += asInt(json::at(p, "amount"));
  }
  return out;
}

// Rounds to a whole amount once, on the sum it is given. Paid 198 gives 79.2 and so 79, while two
// separate sales of 99 would give 40 each, 80 together.
qint64 royaltyOf(qint64 paid) { return qint64(std::llround(double(paid) * kRoyaltyPercent / 100.0)); }

QString payoutsStamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Months between (year, month) and today's month in Bangladesh: 0 for the running month.
int monthsBack(int year, int month) {
  // Must count as salesByMonth() does, because the result is used as a key into its map. A future
  // month comes out negative.
  const QDate today = payoutsNowBd().date();
  return (today.year() - year) * 12 + (today.month() - month);
}

const Json& payoutsData(SampleContext& ctx) {
  return asMap(json::at(ctx.data(QStringLiteral("general")), "writer_payouts"));
}

const Json& payoutsWriters(SampleContext& ctx) { return asList(json::at(payoutsData(ctx), "writers")); }

// An empty label is how the save below recognises an unknown method.
QString methodLabelOf(SampleContext& ctx, const QString& key) {
  return asText(json::at(json::at(payoutsData(ctx), "methods"), key));
}

// The writer's due (or copies) `back` months ago.
qint64 figureAt(SampleContext& ctx, const Json& writer, const char* key, int back) {
  // Future months have no figure. "copies" picks the count and every other key the royalty. The
  // purchases are gone through again on each call.
  if (back < 0) return 0;
  const auto sales = salesByMonth(ctx, asInt(json::at(writer, "writer_id")));
  const auto it = sales.find(back);
  if (it == sales.end()) return 0;
  return QLatin1String(key) == QLatin1String("copies") ? it->second.first : royaltyOf(it->second.second);
}

// The payment of a writer's month, if any: this run's edit, else the sample's own.
std::optional<Json> paymentOf(SampleContext& ctx, const Json& writer, int year, int month) {
  const qint64 id = asInt(json::at(writer, "writer_id"));
  const auto edit = payoutEdits().find({id, year, month});
  if (edit != payoutEdits().end()) {
    if (edit->second.is_null()) return std::nullopt;
    return edit->second;
  }
  const int back = monthsBack(year, month);
  const qint64 due = figureAt(ctx, writer, "royalty", back);
  // Without an edit, the running month, last month and months with nothing due have no payment.
  if (back < 2 || due <= 0) return std::nullopt;
  // The list holds months back from today, not fixed months, so the gaps move along with the
  // calendar.
  for (const Json& b : asList(json::at(writer, "unpaid_back")))
    if (asInt(b) == back) return std::nullopt;
  // Spreads the dates by writer and month without chance, so repeated requests agree. For March,
  // id 7 and 4 months back: 1 April plus 2 + 3 + 1 days is 7 April. With positive ids the day
  // falls between the 3rd and the 8th.
  const QDate paidOn = QDate(year, month, 1).addMonths(1).addDays(2 + int(id % 4) + back % 3);
  Json p = Json::object();
  p["amount_paid"] = due;
  p["method"] = json::at(writer, "method");
  p["method_label"] = json::of(methodLabelOf(ctx, asText(json::at(writer, "method"))));
  p["account_ref"] = json::at(writer, "account_ref");
  p["note"] = "";
  p["paid_at"] = json::of(paidOn.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 11:30:00"));
  return p;
}

// How long after the month's end a payment came.
Json delayOf(int year, int month, const QString& paidAt) {
  const QDate on = QDate::fromString(paidAt.left(10), QStringLiteral("yyyy-MM-dd"));
  // Gives null when the first ten characters are not a date.
  if (!on.isValid()) return nullptr;
  const int months = (on.year() - year) * 12 + (on.month() - month);
  const QDate end = QDate(year, month, 1).addMonths(1).addDays(-1);
  Json d = Json::object();
  d["months_after"] = std::max(0, months);
  // Days are counted only for a payment made by the end of the following month. March paid on 7
  // April gives 1 month and 7 days; paid on 2 June it gives 3 months and 0 days. A date before the
  // month's end gives 0 for both.
  d["days_after"] = months <= 1 ? std::max<qint64>(0, end.daysTo(on)) : 0;
  return d;
}

// paid adds up what was really handed over and left the full dues of unpaid rows. A saved amount
// may differ from the due, so due need not equal paid plus left.
struct MonthFigures {
  Json rows = Json::array();
  qint64 due = 0, paid = 0, left = 0, paidCount = 0, unpaidCount = 0;
};

MonthFigures monthOf(SampleContext& ctx, int year, int month) {
  MonthFigures f;
  const int back = monthsBack(year, month);
  for (const Json& w : payoutsWriters(ctx)) {
    const qint64 due = figureAt(ctx, w, "royalty", back);
    // Months more than 11 back produce no rows, and neither does a writer with nothing due.
    if (back > kLedgerMonths - 1 || due <= 0) continue;
    Json row = Json::object();
    row["writer_id"] = json::at(w, "writer_id");
    row["name"] = json::at(w, "name");
    row["amount_due"] = due;
    row["book_royalty"] = due;
    // The running month is never looked up as paid, since its due can still grow.
    const auto pay = back >= 1 ? paymentOf(ctx, w, year, month) : std::nullopt;
    row["is_paid"] = pay.has_value();
    if (pay) {
      for (const char* key : {"amount_paid", "method", "method_label", "account_ref", "note", "paid_at"})
        row[key] = json::at(*pay, key);
      row["delay"] = delayOf(year, month, asText(json::at(*pay, "paid_at")));
      f.paid += asInt(json::at(*pay, "amount_paid"));
      ++f.paidCount;
    } else {
      // A row counts wholly as paid or unpaid; a smaller saved amount adds nothing here.
      f.left += due;
      ++f.unpaidCount;
    }
    f.due += due;
    f.rows.push_back(std::move(row));
  }
  return f;
}

// Used for plain reading and after both kinds of save, so the screen gets the new state in the
// same form.
Json ledgerReply(SampleContext& ctx, const Json& user, int year, int month) {
  const int back = monthsBack(year, month);
  const MonthFigures f = monthOf(ctx, year, month);
  Json out = Json::object();
  out["year"] = year;
  out["month"] = month;
  // A future month is also reported as "running".
  out["status"] = back <= 0 ? "running" : "closed";
  out["can_edit"] = roleOf(user) == QLatin1String("admin");
  out["methods"] = json::at(payoutsData(ctx), "methods");
  out["summary"] = {{"due", f.due},
                    {"paid", f.paid},
                    {"left", f.left},
                    {"paid_count", f.paidCount},
                    {"unpaid_count", f.unpaidCount}};
  out["rows"] = f.rows;
  Json older = Json::array();
  // Lists unpaid months older than the one shown, oldest first: with the shown month 9 back, that
  // is 11 and 10. For the running or a future month it goes down to last month.
  for (int b = 11; b > std::max(back, 0); --b) {
    // addMonths() falls back to the last day of a shorter month, so 31 March minus one month is
    // still in February.
    const QDate d = payoutsNowBd().date().addMonths(-b);
    const MonthFigures o = monthOf(ctx, d.year(), d.month());
    if (o.unpaidCount == 0) continue;
    older.push_back({{"ym", d.toString(QStringLiteral("yyyy-MM")).toStdString()},
                     {"count", o.unpaidCount},
                     {"amount", o.left}});
  }
  out["older_unpaid"] = std::move(older);
  return out;
}

}  // namespace

// Without edits the sample payments apply again, including those that had been taken back.
void resetPayoutsState() { payoutEdits().clear(); }

// Admins and sub-admins may read; saving is for admins alone. The checks run from the month to the
// writer to the payment, and nothing is stored until they have passed.
SampleReply adminWriterPayments(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("admin") && role != QLatin1String("sub_admin")) return notAllowed();
  const int year = int(asInt(json::at(body, "year")));
  const int month = int(asInt(json::at(body, "month")));
  if (month < 1 || month > 12 || year < 2000) return badRequest(QStringLiteral("মাস ঠিক নেই।"));
  // Every action other than "save" is a plain read.
  if (asText(json::at(body, "action")) != QLatin1String("save"))
    return SampleReply::ok(ledgerReply(ctx, *user, year, month));
  if (role != QLatin1String("admin")) return notAllowed();
  if (monthsBack(year, month) <= 0)
    return badRequest(QStringLiteral("মাস শেষ হওয়ার আগে টাকা দেওয়ার চিহ্ন দেওয়া যায় না।"));
  const qint64 writerId = asInt(json::at(body, "writer_id"));
  std::optional<Json> row;
  // Going through the month's rows proves in one step that the writer is known, has something due
  // and that the month is within the ledger. The row is copied because the list is gone after the
  // loop.
  for (const Json& r : monthOf(ctx, year, month).rows)
    if (asInt(json::at(r, "writer_id")) == writerId) row = r;
  if (!row) return badRequest(QStringLiteral("এই মাসে এই লেখকের কোনো প্রাপ্য নেই।"));
  const Json& isPaid = json::at(body, "is_paid");
  // Only a boolean true saves a payment; everything else, a missing field included, takes the mark
  // off.
  if (!(isPaid.is_boolean() && isPaid.get<bool>())) {
    payoutEdits()[{writerId, year, month}] = nullptr;
    return SampleReply::ok(ledgerReply(ctx, *user, year, month),
                           QStringLiteral("দেওয়ার চিহ্ন তুলে দেওয়া হয়েছে।"));
  }
  const QString method = asText(json::at(body, "method"));
  const QString label = methodLabelOf(ctx, method);
  if (label.isEmpty()) return badRequest(QStringLiteral("টাকা দেওয়ার মাধ্যম বেছে নিন।"));
  const QString paidAt = asText(json::at(body, "paid_at"));
  const QDate on = QDate::fromString(paidAt, QStringLiteral("yyyy-MM-dd"));
  if (!on.isValid()) return badRequest(QStringLiteral("তারিখ ঠিক নেই।"));
  const Json& amount = json::at(body, "amount_paid");
  if (!amount.is_null() && asInt(amount) < 0) return badRequest(QStringLiteral("টাকার অঙ্ক ঠিক নেই।"));
  Json p = Json::object();
  // A null amount means the full due of that month, while an explicit 0 is kept as 0.
  p["amount_paid"] = amount.is_null() ? asInt(json::at(*row, "amount_due")) : asInt(amount);
  p["method"] = json::of(method);
  p["method_label"] = json::of(label);
  p["account_ref"] = json::of(asText(json::at(body, "account_ref")));
  p["note"] = json::of(asText(json::at(body, "note")));
  // The request brings only a day, so noon is added to give the stamp the same form as the others.
  p["paid_at"] = json::of(paidAt + QStringLiteral(" 12:00:00"));
  payoutEdits()[{writerId, year, month}] = std::move(p);
  return SampleReply::ok(ledgerReply(ctx, *user, year, month), QStringLiteral("টাকা দেওয়ার তথ্য সেভ হয়েছে।"));
}

// Takes the writer from the logged-in user and not from the request, so an admin too gets the
// report under their own id.
SampleReply getWriterSales(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("writer") && role != QLatin1String("admin")) return notAllowed();
  const qint64 me = idOf(*user);
  // A writer missing from the payout data keeps this bare entry. The id is enough for the sales
  // figures and for finding edits.
  Json writer = Json::object();
  writer["writer_id"] = me;
  for (const Json& w : payoutsWriters(ctx))
    if (asInt(json::at(w, "writer_id")) == me) writer = w;
  const QDateTime now = payoutsNowBd();
  const auto sales = salesByMonth(ctx, me);
  // Every month with sales counts in the totals; the report lists the last twelve.
  int oldest = kLedgerMonths - 1;
  for (const auto& [back, m] : sales) oldest = std::max(oldest, back);
  Json months = Json::array();
  qint64 totalRoyalty = 0, totalCopies = 0, paidTotal = 0, unpaidTotal = 0;
  for (int back = oldest; back >= 0; --back) {
    const QDate d = now.date().addMonths(-back);
    const qint64 royalty = figureAt(ctx, writer, "royalty", back);
    const qint64 copies = figureAt(ctx, writer, "copies", back);
    // Asks the same paymentOf() as the staff ledger, so a payment saved or taken back there
    // appears here at once.
    const auto pay = back >= 1 ? paymentOf(ctx, writer, d.year(), d.month()) : std::nullopt;
    totalRoyalty += royalty;
    totalCopies += copies;
    // Paid months add the amount actually paid, unpaid ones their royalty. The running month goes
    // into neither, though its royalty is in the grand total.
    if (pay)
      paidTotal += asInt(json::at(*pay, "amount_paid"));
    else if (back >= 1)
      unpaidTotal += royalty;
    // Placed after the sums, so months beyond the last twelve count in the totals without being
    // listed.
    if (back >= kLedgerMonths) continue;
    Json m = Json::object();
    m["year"] = d.year();
    m["month"] = d.month();
    m["royalty"] = royalty;
    m["copies"] = copies;
    m["paid"] = pay.has_value();
    m["paid_amount"] = pay ? asInt(json::at(*pay, "amount_paid")) : 0;
    m["paid_at"] = pay ? json::at(*pay, "paid_at") : Json("");
    m["method"] = pay ? json::at(*pay, "method_label") : Json("");
    m["running"] = back == 0;
    months.push_back(std::move(m));
  }
  // The writer's priced books on sale, each with its verified sales since the start.
  const QDate monthStart(now.date().year(), now.date().month(), 1);
  Json books = Json::array();
  for (const Json& st : approvedStories(ctx)) {
    if (asInt(json::at(st, "writer_user_id")) != me || asInt(json::at(st, "book_price")) <= 0 ||
        asText(json::at(st, "pricing_type")) != QStringLiteral("পেইড"))
      continue;
    qint64 copies = 0, month = 0, paid = 0;
    QString last;
    for (const Json& p : currentPurchases(ctx)) {
      if (asInt(json::at(p, "story_id")) != idOf(st) ||
          asText(json::at(p, "status")) != QLatin1String("verified"))
        continue;
      const QString at = asText(json::at(p, "created_at"));
      ++copies;
      paid += asInt(json::at(p, "amount"));
      // The comparison adds 1 for a sale on or after the first of this month and 0 otherwise.
      month += ledger::parseStamp(at).date() >= monthStart;
      // Compared as text, which finds the latest because the stamps begin with the year and have a
      // fixed width.
      last = std::max(last, at);
    }
    Json book = Json::object();
    book["story_title"] = json::at(st, "story_title");
    book["cover_thumb_url"] = json::at(st, "cover_thumb_url");
    book["book_price"] = json::at(st, "book_price");
    book["royalty_percent"] = kRoyaltyPercent;
    book["copies_sold"] = copies;
    book["month_copies"] = month;
    // Rounded once per book, so the books need not add up to the monthly totals: two books with 99
    // paid each show 40 and 40, while the month with 198 shows 79.
    book["royalty_amount"] = royaltyOf(paid);
    // Null marks a book that has not been sold yet.
    book["last_sale_bd"] = last.isEmpty() ? Json(nullptr) : json::of(last);
    books.push_back(std::move(book));
  }
  Json f = Json::object();
  f["royalty_percent"] = kRoyaltyPercent;
  f["grand_total_royalty"] = totalRoyalty;
  f["total_copies"] = totalCopies;
  f["this_month"] = {{"royalty", figureAt(ctx, writer, "royalty", 0)},
                     {"copies", figureAt(ctx, writer, "copies", 0)}};
  f["last_month"] = {{"royalty", figureAt(ctx, writer, "royalty", 1)},
                     {"copies", figureAt(ctx, writer, "copies", 1)}};
  f["paid_total"] = paidTotal;
  f["unpaid_total"] = unpaidTotal;
  f["months"] = std::move(months);
  f["stories"] = std::move(books);
  f["now_bd"] = json::of(payoutsStamp(now));
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
