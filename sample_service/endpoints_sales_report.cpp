// The staff sales report: single-book sales of a month, a year or all time. Each sample writer's
// copies of a month are the payout ledger's figures (so the writers' dues match the ledger), spread
// over the writer's books and turned into single purchases with a day, an hour, a buyer and a
// wallet drawn from a fixed seed. Two older months extend the history: the oldest sold nothing.
// What waits for verification right now comes from the sample purchases of this run.
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <map>
#include <set>

#include "core/clock.h"
#include "endpoints.h"

namespace sample {
namespace {

struct SrBook {
  qint64 writer;
  const char* title;
  qint64 price;
  int weight;  // share of the writer's copies; 0 never sells
};

// List prices; what readers paid in a month is the ledger's due at 40 % (offers move it a little).
const SrBook kSrBooks[] = {
    {2, "শেষ ট্রেনের যাত্রী", 120, 3},    {2, "নীল খামের চিঠি", 120, 2},    {2, "অন্ধকারের গান", 150, 0},
    {21, "মেঘলা দুপুরের ডায়েরি", 100, 3}, {21, "শিউলি ফোটার রাত", 100, 1},  {22, "ধলেশ্বরীর বাঁকে", 200, 1},
    {23, "চায়ের কাপে ঝড়", 125, 1},      {24, "ছাদের কোণের আকাশ", 100, 1},
};
constexpr int kSrHistory = 14;  // months of history, the running one included
const char* const kSrMethods[] = {"বিকাশ", "নগদ", "রকেট", "কার্ড"};
// Evening-heavy hours of the day.
const int kSrHours[] = {21, 20, 22, 19, 13, 9, 23, 14, 18, 11, 0, 16, 7, 21, 20, 15};

struct SrSale {
  int book;  // index in kSrBooks
  QDateTime at;
  qint64 buyer;
  int method;
  qint64 amount;   // what the reader paid
  QString status;  // verified, pending, revoked
};

quint32 srMix(quint32 x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

QDateTime srNow() { return Clock::nowUtc().addSecs(6 * 3600); }

QString srStamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

const Json& srWriters(SampleContext& ctx) {
  return asList(json::at(asMap(json::at(ctx.data(QStringLiteral("general")), "writer_payouts")), "writers"));
}

// The writer's copies `back` months ago: the ledger's twelve months, then a month like the
// eleventh, then one without sales.
qint64 srCopies(const Json& writer, int back) {
  const Json& list = asList(json::at(writer, "copies"));
  const int n = int(list.size());
  if (back <= 11) return back < n ? asInt(json::at(list, qsizetype(n - 1 - back))) : 0;
  if (back == 12) return n > 0 ? asInt(json::at(list, qsizetype(0))) : 0;
  return 0;
}

qint64 srRoyalty(const Json& writer, int back) {
  const Json& list = asList(json::at(writer, "royalty"));
  const int n = int(list.size());
  if (back <= 11) return back < n ? asInt(json::at(list, qsizetype(n - 1 - back))) : 0;
  if (back == 12) return n > 0 ? asInt(json::at(list, qsizetype(0))) : 0;
  return 0;
}

QString srWriterName(SampleContext& ctx, qint64 id) {
  for (const Json& w : srWriters(ctx))
    if (asInt(json::at(w, "writer_id")) == id) return asText(json::at(w, "name"));
  return {};
}

// Every sale of the history, oldest month first.
QList<SrSale> srSales(SampleContext& ctx) {
  QList<SrSale> out;
  const QDateTime now = srNow();
  for (int back = kSrHistory - 1; back >= 0; --back) {
    const QDate first = QDate(now.date().year(), now.date().month(), 1).addMonths(-back);
    const int days = back == 0 ? now.date().day() : first.daysInMonth();
    for (const Json& w : srWriters(ctx)) {
      const qint64 id = asInt(json::at(w, "writer_id"));
      const qint64 copies = srCopies(w, back);
      QList<int> books;
      int total = 0;
      for (int i = 0; i < int(std::size(kSrBooks)); ++i)
        if (kSrBooks[i].writer == id && kSrBooks[i].weight > 0) {
          books << i;
          total += kSrBooks[i].weight;
        }
      if (books.isEmpty()) continue;
      // The month's money is the ledger's due at 40 %, shared over its copies.
      const qint64 money = srRoyalty(w, back) * 5 / 2;
      for (qint64 k = 0; k < copies; ++k) {
        // Copies go round the books by weight.
        int slot = int(k % total), pick = books[0];
        for (int b : books) {
          if (slot < kSrBooks[b].weight) {
            pick = b;
            break;
          }
          slot -= kSrBooks[b].weight;
        }
        const quint32 h = srMix(quint32(back * 7919 + id * 104729 + k * 31337 + 17));
        const int day = 1 + int(h % quint32(days));
        const int hour = kSrHours[(h >> 8) % std::size(kSrHours)];
        QDateTime at(first.addDays(day - 1), QTime(hour, int((h >> 12) % 60), int((h >> 18) % 60)), Qt::UTC);
        const QDateTime monthStart(first, QTime(0, 0), Qt::UTC);
        if (at > now)
          at = monthStart.addSecs(qint64((h >> 3) % quint32(std::max<qint64>(1, monthStart.secsTo(now)))));
        SrSale s;
        s.book = pick;
        s.at = at;
        s.amount = money / copies + (k < money % copies ? 1 : 0);
        // The pool of buyers grows month by month, so each month brings some new ones.
        s.buyer = 100 + qint64((h >> 4) % quint32(24 + 3 * (kSrHistory - 1 - back)));
        // Every fourth copy or so goes to someone buying for the first time.
        if ((h >> 24) % 4 == 0) s.buyer = 100000 + qint64(back) * 1000 + id * 10 + k % 10;
        const quint32 m = (h >> 20) % 20;
        s.method = m < 10 ? 0 : m < 16 ? 1 : m < 19 ? 2 : 3;
        const qint64 hoursAgo = at.secsTo(now) / 3600;
        s.status = hoursAgo < 30 && k % 2 == 0 ? QStringLiteral("pending") : QStringLiteral("verified");
        out << s;
      }
      // Now and then a purchase whose id did not match was revoked: it counts nowhere else.
      const quint32 r = srMix(quint32(back * 131 + id * 977 + 5));
      if (copies > 0 && r % 3 == 0) {
        SrSale s;
        s.book = books[0];
        s.at = QDateTime(first.addDays(int(r % quint32(days))), QTime(12, 15), Qt::UTC);
        if (s.at > now) s.at = QDateTime(first, QTime(0, 5), Qt::UTC);
        s.buyer = 190 + qint64(r % 7);
        s.method = 0;
        s.amount = kSrBooks[books[0]].price;
        s.status = QStringLiteral("revoked");
        out << s;
      }
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const SrSale& a, const SrSale& b) { return a.at < b.at; });
  return out;
}

struct SrRange {
  QDateTime from, to;  // [from, to)
  bool contains(const QDateTime& t) const { return t >= from && t < to; }
};

SrRange srMonth(int y, int m) {
  const QDate d(y, m, 1);
  return {QDateTime(d, QTime(0, 0), Qt::UTC), QDateTime(d.addMonths(1), QTime(0, 0), Qt::UTC)};
}
SrRange srYear(int y) {
  return {QDateTime(QDate(y, 1, 1), QTime(0, 0), Qt::UTC),
          QDateTime(QDate(y + 1, 1, 1), QTime(0, 0), Qt::UTC)};
}

Json srTotals(SampleContext& ctx, const QList<SrSale>& all, const SrRange& r) {
  qint64 revenue = 0, copies = 0, vr = 0, vc = 0, pr = 0, pc = 0, xr = 0, xc = 0;
  std::set<qint64> buyers, books, writers, fresh, back;
  std::set<QString> orders;
  std::set<qint64> before;
  for (const SrSale& s : all) {
    if (s.at < r.from && s.status != QLatin1String("revoked")) before.insert(s.buyer);
    if (!r.contains(s.at)) continue;
    const SrBook& b = kSrBooks[s.book];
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
    orders.insert(QString::number(s.buyer) + s.at.toString(QStringLiteral("yyyyMMddHH")));
  }
  for (qint64 b : buyers) (before.count(b) ? back : fresh).insert(b);
  Q_UNUSED(ctx);
  const qint64 royalty = revenue * 40 / 100;
  Json t = Json::object();
  t["revenue"] = revenue;
  t["copies"] = copies;
  t["buyers"] = qint64(buyers.size());
  t["orders"] = qint64(orders.size());
  t["books_sold"] = qint64(books.size());
  t["royalty"] = royalty;
  t["company"] = revenue - royalty;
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

// Public-domain books and audiobooks of the period: seeded by the month, the company's alone.
Json srCompanyOnly(const SrRange& r) {
  struct Item {
    const char* kind;
    const char* title;
    qint64 price;
  };
  static const Item items[] = {{"pd", "কপালকুণ্ডলা", 40},
                               {"audio", "গল্পগুচ্ছ — অডিও", 90},
                               {"pd", "দেবী চৌধুরানী", 40},
                               {"pd", "চোখের বালি", 50},
                               {"audio", "শ্রীকান্ত — অডিও", 120}};
  qint64 pdRev = 0, pdCopies = 0, auRev = 0, auCopies = 0;
  Json list = Json::array();
  const QDateTime now = srNow();
  for (int i = 0; i < int(std::size(items)); ++i) {
    qint64 copies = 0;
    for (QDate d = r.from.date();
         QDateTime(d, QTime(0, 0), Qt::UTC) < r.to && QDateTime(d, QTime(0, 0), Qt::UTC) <= now;
         d = d.addMonths(1)) {
      if (d < QDate(now.date().year(), now.date().month(), 1).addMonths(-(kSrHistory - 2))) continue;
      copies += qint64(srMix(quint32(d.year() * 13 + d.month() * 7 + i)) % 5);
    }
    if (copies == 0) continue;
    const qint64 rev = copies * items[i].price;
    const bool audio = QLatin1String(items[i].kind) == QLatin1String("audio");
    (audio ? auRev : pdRev) += rev;
    (audio ? auCopies : pdCopies) += copies;
    list.push_back(
        {{"kind", items[i].kind}, {"title", items[i].title}, {"copies", copies}, {"revenue", rev}});
  }
  Json c = Json::object();
  c["total"] = pdRev + auRev;
  c["pd_revenue"] = pdRev;
  c["pd_copies"] = pdCopies;
  c["pd_pending"] = pdCopies > 0 ? 1 : 0;
  c["audio_revenue"] = auRev;
  c["audio_copies"] = auCopies;
  c["audio_pending"] = 0;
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
  if (mode != QLatin1String("year") && mode != QLatin1String("all")) mode = QStringLiteral("month");
  const QDateTime now = srNow();
  const int year = int(asInt(json::at(body, "year")));
  const int month = int(asInt(json::at(body, "month")));
  if (mode != QLatin1String("all") && (year < 2000 || year > 2100))
    return badRequest(QStringLiteral("সময়কাল ঠিক নেই।"));
  if (mode == QLatin1String("month") && (month < 1 || month > 12))
    return badRequest(QStringLiteral("মাস ঠিক নেই।"));
  const QList<SrSale> sales = srSales(ctx);
  SrRange r, prevR;
  bool hasPrev = mode != QLatin1String("all");
  if (mode == QLatin1String("month")) {
    r = srMonth(year, month);
    const QDate p = QDate(year, month, 1).addMonths(-1);
    prevR = srMonth(p.year(), p.month());
  } else if (mode == QLatin1String("year")) {
    r = srYear(year);
    prevR = srYear(year - 1);
  } else {
    r = {QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC), now.addSecs(1)};
  }
  const bool current = r.contains(now);
  Json f = Json::object();
  f["royalty_percent"] = 40;
  f["is_current"] = current;
  f["now_bd"] = json::of(srStamp(now));
  const Json totals = srTotals(ctx, sales, r);
  f["totals"] = totals;
  if (hasPrev) f["prev"] = srTotals(ctx, sales, prevR);

  // What waits now: the sample purchases of single books still to be checked.
  qint64 pendingCount = 0, pendingAmount = 0;
  QString oldest;
  for (const Json& p : currentPurchases(ctx)) {
    if (asText(json::at(p, "section")) != QLatin1String("books") ||
        asText(json::at(p, "status")) != QLatin1String("pending_review"))
      continue;
    ++pendingCount;
    pendingAmount += asInt(json::at(p, "amount"));
    const QString at = asText(json::at(p, "created_at"));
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
  snap["never_sold"] = qint64(std::size(kSrBooks)) - qint64(everSold.size());
  snap["all_time_buyers"] = qint64(everyBuyer.size());
  f["snapshot"] = std::move(snap);

  f["company_only"] = srCompanyOnly(r);
  if (hasPrev) f["company_only_prev"] = {{"total", asInt(json::at(srCompanyOnly(prevR), "total"))}};
  if (current && mode != QLatin1String("all")) {
    const qint64 elapsed = mode == QLatin1String("month") ? now.date().day() : now.date().dayOfYear();
    const qint64 days = mode == QLatin1String("month") ? now.date().daysInMonth() : now.date().daysInYear();
    f["forecast"] = {{"revenue", asInt(json::at(totals, "revenue")) * days / std::max<qint64>(1, elapsed)},
                     {"copies", asInt(json::at(totals, "copies")) * days / std::max<qint64>(1, elapsed)},
                     {"elapsed_days", elapsed},
                     {"total_days", days}};
  }
  if (mode == QLatin1String("month")) {
    const Json yoy = srTotals(ctx, sales, srMonth(year - 1, month));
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
    const int firstYear = now.date().addMonths(-(kSrHistory - 1)).year();
    for (int y = firstYear; y <= now.date().year(); ++y) series.push_back(srPoint(sales, srYear(y), y));
    Json last = Json::array();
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
    qint64 copies = 0, prev = 0, prevRevenue = 0, revenue = 0, pending = 0;
    std::set<qint64> buyers;
    QDateTime last;
  };
  std::map<int, BookFig> figs;
  for (const SrSale& s : sales) {
    if (s.status == QLatin1String("revoked")) continue;
    const qint64 price = s.amount;
    if (hasPrev && prevR.contains(s.at)) {
      ++figs[s.book].prev;
      figs[s.book].prevRevenue += price;
    }
    if (!r.contains(s.at)) continue;
    weekday[(s.at.date().dayOfWeek() + 1) % 7] += 1;
    hours[s.at.time().hour()] += 1;
    methods[s.method].first += 1;
    methods[s.method].second += price;
    const qint64 list = kSrBooks[s.book].price;
    const int band = list <= 100 ? 0 : list <= 150 ? 1 : list <= 200 ? 2 : 3;
    ++bandCopies[band];
    bandRevenue[band] += price;
    BookFig& b = figs[s.book];
    ++b.copies;
    b.revenue += price;
    b.pending += s.status == QLatin1String("pending");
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
  QList<int> order;
  for (int i = 0; i < int(std::size(kSrBooks)); ++i) order << i;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return figs[a].revenue > figs[b].revenue; });
  Json books = Json::array();
  struct WriterFig {
    qint64 revenue = 0, prev = 0, copies = 0, sold = 0, priced = 0, topCopies = 0;
    std::set<qint64> buyers;
    QString top;
  };
  std::map<qint64, WriterFig> wf;
  for (int i : order) {
    const SrBook& b = kSrBooks[i];
    BookFig& g = figs[i];
    Json e = Json::object();
    e["title"] = b.title;
    e["author"] = json::of(srWriterName(ctx, b.writer));
    e["cover_url"] = "";
    e["price"] = b.price;
    e["copies"] = g.copies;
    if (hasPrev && g.prev > 0) e["prev_copies"] = g.prev;
    e["revenue"] = g.revenue;
    e["royalty"] = g.revenue * 40 / 100;
    e["share"] = total > 0 ? std::round(double(g.revenue) * 1000.0 / double(total)) / 10.0 : 0.0;
    e["buyers"] = qint64(g.buyers.size());
    e["pending"] = g.pending;
    if (g.copies > 0) e["last_sale"] = json::of(srStamp(g.last));
    books.push_back(std::move(e));
    WriterFig& w = wf[b.writer];
    w.revenue += g.revenue;
    w.prev += g.prevRevenue;
    w.copies += g.copies;
    w.sold += g.copies > 0;
    ++w.priced;
    w.buyers.insert(g.buyers.begin(), g.buyers.end());
    if (g.copies > w.topCopies) {
      w.topCopies = g.copies;
      w.top = QString::fromUtf8(b.title);
    }
  }
  f["books"] = std::move(books);
  QList<qint64> ids;
  for (const auto& [id, w] : wf) ids << id;
  std::stable_sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) { return wf[a].revenue > wf[b].revenue; });
  Json writers = Json::array();
  for (qint64 id : ids) {
    const WriterFig& w = wf[id];
    Json e = Json::object();
    e["name"] = json::of(srWriterName(ctx, id));
    e["avatar"] = "";
    e["revenue"] = w.revenue;
    if (hasPrev && w.prev > 0) e["prev_revenue"] = w.prev;
    e["royalty"] = w.revenue * 40 / 100;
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
