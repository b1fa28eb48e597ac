// The staff sales report: single-book sales of a month, a year or all time, counted from the
// purchases of the records (the readers' own, staff reviews of this run included) — the same ones the
// verification centre lists, the writers' reports pay from and the CRM counts. Public-domain books
// and audiobooks are the company's alone.
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <map>
#include <set>

#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {

// A book's position in SrData::books is its key everywhere below: SrSale::book, the sets of sold
// books and the per-book figures all hold it. Reordering or removing entries once sales refer to
// them would credit sales to the wrong book.
struct SrBook {
  qint64 id = 0;
  qint64 writer = 0;
  QString title, author;
  qint64 price = 0;
};

// Indexed by SrSale::method, so the order must match the numbers srMethodOf returns, 0 to 3.
const char* const kSrMethods[] = {"বিকাশ", "নগদ", "রকেট", "কার্ড"};

struct SrSale {
  int book;  // index in SrData::books
  QDateTime at;
  qint64 buyer;
  int method;
  qint64 amount;   // what the reader paid
  QString status;  // verified, pending, revoked
};

// Built once per request by srData. The sales stay in ascending time order, which the all-time
// series relies on to find its first year.
struct SrData {
  QList<SrBook> books;
  QList<SrSale> sales;
};

QDateTime srNow() { return ledger::nowBd(); }

QString srStamp(const QDateTime& t) { return ledger::stamp(t); }

// Accepts the Latin key or the Bengali label, ignoring case and outer spaces. Anything else, an
// empty value included, falls to 0, so the first label also collects methods it does not
// recognise.
int srMethodOf(const QString& method) {
  const QString m = method.trimmed().toLower();
  if (m == QLatin1String("nagad") || m == QStringLiteral("নগদ")) return 1;
  if (m == QLatin1String("rocket") || m == QStringLiteral("রকেট")) return 2;
  if (m == QLatin1String("card") || m == QStringLiteral("কার্ড")) return 3;
  return 0;
}

// The priced books of the catalogue and every single-book purchase, oldest first.
SrData srData(SampleContext& ctx) {
  SrData d;
  // Story id to position in d.books, so a book is added once however many purchases name it.
  QHash<qint64, int> index;
  const auto addBook = [&](const Json& st) {
    if (index.contains(idOf(st))) return;
    index.insert(idOf(st), int(d.books.size()));
    // A book that comes in through a purchase may have no price set; a negative one is raised to
    // 0.
    d.books.append({idOf(st), asInt(json::at(st, "writer_user_id")), asText(json::at(st, "story_title")),
                    asText(json::at(st, "author_name")),
                    std::max<qint64>(0, asInt(json::at(st, "book_price")))});
  };
  for (const Json& st : approvedStories(ctx))
    if (asText(json::at(st, "pricing_type")) == QStringLiteral("পেইড") &&
        asInt(json::at(st, "book_price")) > 0)
      addBook(st);
  for (const Json& p : currentPurchases(ctx)) {
    if (asText(json::at(p, "section")) != QLatin1String("books")) continue;
    const qint64 story = asInt(json::at(p, "story_id"));
    // A sold book need not be among the approved, priced ones any more. It is looked up by id so
    // its past sales still count; if no story is found, the sale is skipped on the next line.
    if (!index.contains(story))
      if (const auto st = sampleStory(ctx, story)) addBook(*st);
    if (!index.contains(story)) continue;
    const QString st = asText(json::at(p, "status"));
    SrSale s;
    s.book = index.value(story);
    s.at = ledger::parseStamp(asText(json::at(p, "created_at")));
    s.buyer = asInt(json::at(p, "user_id"));
    s.method = srMethodOf(asText(json::at(p, "payment_method")));
    s.amount = asInt(json::at(p, "amount"));
    // Only two source statuses count as sales. Whatever else the record holds is treated as
    // revoked and stays out of revenue.
    s.status = st == QLatin1String("verified")         ? QStringLiteral("verified")
               : st == QLatin1String("pending_review") ? QStringLiteral("pending")
                                                       : QStringLiteral("revoked");
    // A sale whose date cannot be parsed can be neither sorted nor placed in a period, so it is
    // dropped here.
    if (s.at.isValid()) d.sales << s;
  }
  // Stable, so sales with the same time keep the order of the purchase records.
  std::stable_sort(d.sales.begin(), d.sales.end(),
                   [](const SrSale& a, const SrSale& b) { return a.at < b.at; });
  return d;
}

QString srWriterName(SampleContext& ctx, qint64 id) {
  const auto p = ledger::person(ctx, id);
  return p ? p->name : QString();
}

struct SrRange {
  QDateTime from, to;  // [from, to)
  // The end is excluded so that neighbouring periods can share a bound: a sale at 00:00 on 1
  // February belongs to February alone and is not counted in January too.
  bool contains(const QDateTime& t) const { return t >= from && t < to; }
};

// The month must be 1 to 12, as salesReport checks beforehand. addMonths carries the year: month
// 12 of 2024 runs from 1 December 2024 up to 1 January 2025.
SrRange srMonth(int y, int m) {
  const QDate d(y, m, 1);
  return {QDateTime(d, QTime(0, 0), Qt::UTC), QDateTime(d.addMonths(1), QTime(0, 0), Qt::UTC)};
}
SrRange srYear(int y) {
  return {QDateTime(QDate(y, 1, 1), QTime(0, 0), Qt::UTC),
          QDateTime(QDate(y + 1, 1, 1), QTime(0, 0), Qt::UTC)};
}

// One pass over all sales, not just those of the period, because telling new buyers from returning
// ones needs the earlier history. Revenue and copies take in verified and pending sales; revoked
// ones are summed apart.
Json srTotals(const SrData& data, const SrRange& r) {
  const QList<SrSale>& all = data.sales;
  qint64 revenue = 0, copies = 0, vr = 0, vc = 0, pr = 0, pc = 0, xr = 0, xc = 0;
  std::set<qint64> buyers, books, writers, fresh, back;
  std::set<QString> orders;
  std::set<qint64> before;
  for (const SrSale& s : all) {
    // Must stand before the range check, which would skip these earlier sales. A buyer whose
    // earlier purchases were all revoked still counts as new.
    if (s.at < r.from && s.status != QLatin1String("revoked")) before.insert(s.buyer);
    if (!r.contains(s.at)) continue;
    const SrBook& b = data.books[s.book];
    if (s.status == QLatin1String("revoked")) {
      xr += s.amount;
      ++xc;
      continue;
    }
    revenue += s.amount;
    ++copies;
    (s.status == QLatin1String("pending") ? pr : vr) += s.amount;
    ++(s.status == QLatin1String("pending") ? pc : vc);
    buyers.insert(s.buyer);
    books.insert(s.book);
    writers.insert(b.writer);
    // Purchases carry no order number here, so one buyer's sales within the same clock hour make
    // one order. Books bought at 14:05 and 14:50 are one order; at 14:55 and 15:05 they are two.
    orders.insert(QString::number(s.buyer) + s.at.toString(QStringLiteral("yyyyMMddHH")));
  }
  // Each buyer of the period lands in exactly one of the two sets, so new and repeat buyers add up
  // to the buyer count.
  for (qint64 b : buyers) (before.count(b) ? back : fresh).insert(b);
  // The writers' share is owed on verified sales only, as the payout ledger counts it.
  const qint64 royalty = vr * 40 / 100;
  Json t = Json::object();
  t["revenue"] = revenue;
  t["copies"] = copies;
  t["buyers"] = qint64(buyers.size());
  t["orders"] = qint64(orders.size());
  t["books_sold"] = qint64(books.size());
  t["royalty"] = royalty;
  // Taken as the remainder, so the two shares always add up to revenue. Pending money sits wholly
  // on this side until verified: revenue 500 with 300 verified gives royalty 120 and company 380.
  t["company"] = revenue - royalty;
  // Whole-number division, rounded down; a period without sales gives 0 instead of dividing by
  // zero.
  t["avg_price"] = copies ? revenue / copies : 0;
  t["avg_order"] = orders.empty() ? 0 : revenue / qint64(orders.size());
  t["new_buyers"] = qint64(fresh.size());
  t["repeat_buyers"] = qint64(back.size());
  t["writers_earning"] = qint64(writers.size());
  t["verified_revenue"] = vr;
  t["verified_copies"] = vc;
  t["pending_revenue"] = pr;
  t["pending_copies"] = pc;
  t["revoked_amount"] = xr;
  t["revoked_count"] = xc;
  return t;
}

// One point of a chart: n is the day, month or year number. y is set only for the
// last-twelve-months series, whose months can span two years. Each call walks the whole sales list
// again.
Json srPoint(const QList<SrSale>& all, const SrRange& r, qint64 n, std::optional<qint64> y = std::nullopt) {
  qint64 revenue = 0, copies = 0;
  std::set<qint64> buyers;
  for (const SrSale& s : all)
    if (r.contains(s.at) && s.status != QLatin1String("revoked")) {
      revenue += s.amount;
      ++copies;
      buyers.insert(s.buyer);
    }
  Json p = Json::object();
  p["n"] = n;
  if (y) p["y"] = *y;
  p["revenue"] = revenue;
  p["copies"] = copies;
  p["buyers"] = qint64(buyers.size());
  return p;
}

// Public-domain books and audiobooks of the period: the company's alone, from their own purchases.
Json srCompanyOnly(SampleContext& ctx, const SrRange& r) {
  struct Item {
    QString kind, title;
    qint64 copies = 0, revenue = 0;
  };
  QList<Item> items;
  qint64 pdRev = 0, pdCopies = 0, pdPending = 0, auRev = 0, auCopies = 0, auPending = 0;
  const auto add = [&](const QString& kind, const QString& title, qint64 amount) {
    // Rows are matched by kind and title, so works that share both are shown as one, while a book
    // and its audio stay apart.
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const Item& i) { return i.kind == kind && i.title == title; });
    if (it == items.end()) it = items.insert(items.end(), Item{kind, title});
    ++it->copies;
    it->revenue += amount;
  };
  for (const Json& p : currentPurchases(ctx)) {
    if (asText(json::at(p, "section")) != QLatin1String("pd")) continue;
    const QString st = asText(json::at(p, "status"));
    // These are the raw record statuses, not the shortened ones srData writes, hence
    // "pending_review" here.
    if (st != QLatin1String("verified") && st != QLatin1String("pending_review")) continue;
    if (!r.contains(ledger::parseStamp(asText(json::at(p, "created_at"))))) continue;
    add(QStringLiteral("pd"), asText(json::at(p, "story_title")), asInt(json::at(p, "amount")));
    pdRev += asInt(json::at(p, "amount"));
    ++pdCopies;
    pdPending += st == QLatin1String("pending_review");
  }
  for (const Json& a : sampleAudioSales(ctx)) {
    const QString st = asText(json::at(a, "status"));
    if (st != QLatin1String("verified") && st != QLatin1String("pending_review")) continue;
    if (!r.contains(ledger::parseStamp(asText(json::at(a, "created_at"))))) continue;
    // Any fraction is cut off per sale, before summing, so the item rows and the audio total
    // agree.
    const qint64 price = qint64(asDouble(json::at(a, "price")));
    add(QStringLiteral("audio"), asText(json::at(a, "story_title")) + QStringLiteral(" — অডিও"), price);
    auRev += price;
    ++auCopies;
    auPending += st == QLatin1String("pending_review");
  }
  Json list = Json::array();
  for (const Item& i : items)
    list.push_back({{"kind", json::str(i.kind)},
                    {"title", json::str(i.title)},
                    {"copies", i.copies},
                    {"revenue", i.revenue}});
  Json c = Json::object();
  c["total"] = pdRev + auRev;
  c["pd_revenue"] = pdRev;
  c["pd_copies"] = pdCopies;
  c["pd_pending"] = pdPending;
  c["audio_revenue"] = auRev;
  c["audio_copies"] = auCopies;
  c["audio_pending"] = auPending;
  c["items"] = std::move(list);
  return c;
}

}  // namespace

SampleReply salesReport(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("admin") && role != QLatin1String("sub_admin")) return notAllowed();
  QString mode = asText(json::at(body, "mode"));
  // A missing or unknown mode is treated as month, which then needs a valid year and month below.
  if (mode != QLatin1String("year") && mode != QLatin1String("all")) mode = QStringLiteral("month");
  const QDateTime now = srNow();
  const int year = int(asInt(json::at(body, "year")));
  const int month = int(asInt(json::at(body, "month")));
  if (mode != QLatin1String("all") && (year < 2000 || year > 2100))
    return badRequest(QStringLiteral("সময়কাল ঠিক নেই।"));
  if (mode == QLatin1String("month") && (month < 1 || month > 12))
    return badRequest(QStringLiteral("মাস ঠিক নেই।"));
  const SrData data = srData(ctx);
  const QList<SrSale>& sales = data.sales;
  SrRange r, prevR;
  // All time has nothing before it. prevR then stays unset, so each use of it is guarded by this
  // flag.
  bool hasPrev = mode != QLatin1String("all");
  if (mode == QLatin1String("month")) {
    r = srMonth(year, month);
    // Stepping back through QDate turns January into December of the year before.
    const QDate p = QDate(year, month, 1).addMonths(-1);
    prevR = srMonth(p.year(), p.month());
  } else if (mode == QLatin1String("year")) {
    r = srYear(year);
    prevR = srYear(year - 1);
  } else {
    // The end is exclusive, so one second is added to keep a sale stamped at this very second.
    // Sales dated later than that are left out.
    r = {QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC), now.addSecs(1)};
  }
  const bool current = r.contains(now);
  Json f = Json::object();
  f["royalty_percent"] = 40;
  f["is_current"] = current;
  f["now_bd"] = json::of(srStamp(now));
  const Json totals = srTotals(data, r);
  f["totals"] = totals;
  if (hasPrev) f["prev"] = srTotals(data, prevR);

  // What waits now: the sample purchases of single books still to be checked.
  qint64 pendingCount = 0, pendingAmount = 0;
  QString oldest;
  // Read from the purchase records directly, whatever period was asked for. Purchases that srData
  // drops, for a date it cannot parse or a story it cannot find, are still counted as waiting.
  for (const Json& p : currentPurchases(ctx)) {
    if (asText(json::at(p, "section")) != QLatin1String("books") ||
        asText(json::at(p, "status")) != QLatin1String("pending_review"))
      continue;
    ++pendingCount;
    pendingAmount += asInt(json::at(p, "amount"));
    const QString at = asText(json::at(p, "created_at"));
    // Compared as text, which finds the earliest only while the stamps are written largest unit
    // first with fixed widths.
    if (oldest.isEmpty() || at < oldest) oldest = at;
  }
  std::set<qint64> everyBuyer, everSold;
  for (const SrSale& s : sales)
    if (s.status != QLatin1String("revoked")) {
      everyBuyer.insert(s.buyer);
      everSold.insert(s.book);
    }
  qint64 paidNoPrice = 0;
  for (const Json& s : approvedStories(ctx))
    if (asText(json::at(s, "pricing_type")) == QStringLiteral("পেইড") &&
        wholeNumberOf(json::at(s, "book_price")) <= 0)
      ++paidNoPrice;
  Json snap = Json::object();
  snap["pending_count"] = pendingCount;
  snap["pending_amount"] = pendingAmount;
  snap["pending_oldest"] = oldest.isEmpty() ? Json(nullptr) : json::of(oldest);
  snap["paid_no_price"] = paidNoPrice;
  // Cannot go below zero, since sold books are positions in the same list. A book whose sales were
  // all revoked counts as never sold.
  snap["never_sold"] = qint64(data.books.size()) - qint64(everSold.size());
  snap["all_time_buyers"] = qint64(everyBuyer.size());
  f["snapshot"] = std::move(snap);

  f["company_only"] = srCompanyOnly(ctx, r);
  if (hasPrev) f["company_only_prev"] = {{"total", asInt(json::at(srCompanyOnly(ctx, prevR), "total"))}};
  // The all-time range always contains now, so it has to be excluded by name.
  if (current && mode != QLatin1String("all")) {
    const qint64 elapsed = mode == QLatin1String("month") ? now.date().day() : now.date().dayOfYear();
    const qint64 days = mode == QLatin1String("month") ? now.date().daysInMonth() : now.date().daysInYear();
    // Today counts as a full elapsed day. Multiplying before dividing limits rounding loss: 100
    // after 7 of 30 days gives 3000 / 7 = 428, while dividing first would give 420.
    f["forecast"] = {{"revenue", asInt(json::at(totals, "revenue")) * days / std::max<qint64>(1, elapsed)},
                     {"copies", asInt(json::at(totals, "copies")) * days / std::max<qint64>(1, elapsed)},
                     {"elapsed_days", elapsed},
                     {"total_days", days}};
  }
  if (mode == QLatin1String("month")) {
    // Compares with the whole of the same month last year, even when the current month is only
    // partly over.
    const Json yoy = srTotals(data, srMonth(year - 1, month));
    f["yoy"] = {{"revenue", json::at(yoy, "revenue")}, {"copies", json::at(yoy, "copies")}};
  }

  Json series = Json::array();
  qint64 active = 0;
  if (mode == QLatin1String("month")) {
    const QDate first(year, month, 1);
    for (int d = 1; d <= first.daysInMonth(); ++d) {
      const QDateTime from(first.addDays(d - 1), QTime(0, 0), Qt::UTC);
      Json p = srPoint(sales, {from, from.addDays(1)}, d);
      active += asInt(json::at(p, "copies")) > 0;
      series.push_back(std::move(p));
    }
  } else if (mode == QLatin1String("year")) {
    for (int m = 1; m <= 12; ++m) {
      Json p = srPoint(sales, srMonth(year, m), m);
      active += asInt(json::at(p, "copies")) > 0;
      series.push_back(std::move(p));
    }
  } else {
    // The list is sorted, so its first sale, revoked or not, sets the starting year. With no sales
    // the chart holds this year alone.
    const int firstYear = sales.isEmpty() ? now.date().year() : sales.first().at.date().year();
    for (int y = firstYear; y <= now.date().year(); ++y) series.push_back(srPoint(sales, srYear(y), y));
    Json last = Json::array();
    // Oldest month first: in March 2025, b = 11 gives April 2024 and b = 0 gives March 2025.
    for (int b = 11; b >= 0; --b) {
      const QDate d = QDate(now.date().year(), now.date().month(), 1).addMonths(-b);
      last.push_back(srPoint(sales, srMonth(d.year(), d.month()), d.month(), d.year()));
    }
    f["last12"] = std::move(last);
  }
  f["series"] = std::move(series);
  if (mode != QLatin1String("all")) f["active_units"] = active;

  qint64 weekday[7] = {}, hours[24] = {};
  std::map<int, std::pair<qint64, qint64>> methods;  // copies, revenue
  const char* const bandNames[] = {"৳১০০ পর্যন্ত", "৳১০১–১৫০", "৳১৫১–২০০", "৳২০০-এর বেশি"};
  qint64 bandCopies[4] = {}, bandRevenue[4] = {};
  struct BookFig {
    qint64 copies = 0, prev = 0, prevRevenue = 0, revenue = 0, verified = 0, pending = 0;
    std::set<qint64> buyers;
    QDateTime last;
  };
  std::map<int, BookFig> figs;
  for (const SrSale& s : sales) {
    if (s.status == QLatin1String("revoked")) continue;
    const qint64 price = s.amount;
    // Tested before the range check, because sales of the previous period lie outside r and would
    // be skipped there.
    if (hasPrev && prevR.contains(s.at)) {
      ++figs[s.book].prev;
      figs[s.book].prevRevenue += price;
    }
    if (!r.contains(s.at)) continue;
    // Qt numbers Monday 1 to Sunday 7; this shifts the week to start on Saturday: Saturday 6
    // becomes 0, Sunday 7 becomes 1 and Friday 5 becomes 6.
    weekday[(s.at.date().dayOfWeek() + 1) % 7] += 1;
    hours[s.at.time().hour()] += 1;
    methods[s.method].first += 1;
    methods[s.method].second += price;
    // The band follows the book's list price in the catalogue, while the revenue added to it is
    // what the reader paid. A list price of 150 falls in band 1, 151 in band 2.
    const qint64 list = data.books[s.book].price;
    const int band = list <= 100 ? 0 : list <= 150 ? 1 : list <= 200 ? 2 : 3;
    ++bandCopies[band];
    bandRevenue[band] += price;
    BookFig& b = figs[s.book];
    ++b.copies;
    b.revenue += price;
    b.pending += s.status == QLatin1String("pending");
    if (s.status == QLatin1String("verified")) b.verified += price;
    b.buyers.insert(s.buyer);
    b.last = std::max(b.last, s.at);
  }
  f["weekday"] = Json::array();
  for (qint64 v : weekday) f["weekday"].push_back(v);
  f["hours"] = Json::array();
  for (qint64 v : hours) f["hours"].push_back(v);
  Json ms = Json::array();
  for (const auto& [m, cr] : methods)
    ms.push_back({{"label", kSrMethods[m]}, {"copies", cr.first}, {"revenue", cr.second}});
  f["methods"] = std::move(ms);
  Json bands = Json::array();
  for (int i = 0; i < 4; ++i)
    bands.push_back({{"label", bandNames[i]}, {"copies", bandCopies[i]}, {"revenue", bandRevenue[i]}});
  f["price_bands"] = std::move(bands);

  const qint64 total = asInt(json::at(totals, "revenue"));
  // Positions are sorted instead of the books themselves, so the keys of figs stay valid. Books
  // with equal revenue, the unsold ones among them, keep their catalogue order.
  QList<int> order;
  for (int i = 0; i < int(data.books.size()); ++i) order << i;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return figs[a].revenue > figs[b].revenue; });
  Json books = Json::array();
  struct WriterFig {
    qint64 revenue = 0, verified = 0, prev = 0, copies = 0, sold = 0, priced = 0, topCopies = 0;
    std::set<qint64> buyers;
    QString top;
  };
  std::map<qint64, WriterFig> wf;
  for (int i : order) {
    const SrBook& b = data.books[i];
    BookFig& g = figs[i];
    Json e = Json::object();
    e["title"] = json::of(b.title);
    e["author"] = json::of(b.author);
    e["cover_url"] = json::at(sampleStory(ctx, b.id).value_or(Json::object()), "cover_thumb_url");
    e["price"] = b.price;
    e["copies"] = g.copies;
    if (hasPrev && g.prev > 0) e["prev_copies"] = g.prev;
    e["revenue"] = g.revenue;
    // Rounded down per book, so the rows can add up to less than the total: two books with 99
    // verified each show 39 + 39 = 78, while 198 together gives 79.
    e["royalty"] = g.verified * 40 / 100;
    // Percent with one decimal: 1 of 3 becomes 333.3, rounds to 333 and is shown as 33.3.
    e["share"] = total > 0 ? std::round(double(g.revenue) * 1000.0 / double(total)) / 10.0 : 0.0;
    e["buyers"] = qint64(g.buyers.size());
    e["pending"] = g.pending;
    if (g.copies > 0) e["last_sale"] = json::of(srStamp(g.last));
    books.push_back(std::move(e));
    // Created for unsold books too, so a writer without sales in the period still gets a row.
    WriterFig& w = wf[b.writer];
    w.revenue += g.revenue;
    w.verified += g.verified;
    w.prev += g.prevRevenue;
    w.copies += g.copies;
    w.sold += g.copies > 0;
    ++w.priced;
    // A union, so a reader who bought two books of the same writer is one buyer.
    w.buyers.insert(g.buyers.begin(), g.buyers.end());
    // Books arrive by falling revenue and the test is strict, so on equal copies the one that
    // earned more stays on top. Without sales the title stays empty.
    if (g.copies > w.topCopies) {
      w.topCopies = g.copies;
      w.top = b.title;
    }
  }
  f["books"] = std::move(books);
  QList<qint64> ids;
  for (const auto& [id, w] : wf) ids << id;
  // The ids come out of the map in ascending order, and writers with equal revenue keep it.
  std::stable_sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) { return wf[a].revenue > wf[b].revenue; });
  Json writers = Json::array();
  for (qint64 id : ids) {
    const WriterFig& w = wf[id];
    Json e = Json::object();
    e["name"] = json::of(srWriterName(ctx, id));
    e["avatar"] = "";
    e["revenue"] = w.revenue;
    if (hasPrev && w.prev > 0) e["prev_revenue"] = w.prev;
    // Worked out from the writer's summed verified sales, so it is rounded once and can exceed the
    // sum of the book rows.
    e["royalty"] = w.verified * 40 / 100;
    e["books_sold"] = w.sold;
    e["books_priced"] = w.priced;
    e["copies"] = w.copies;
    e["buyers"] = qint64(w.buyers.size());
    e["top_book"] = json::of(w.top);
    e["top_copies"] = w.topCopies;
    writers.push_back(std::move(e));
  }
  f["writers"] = std::move(writers);
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
