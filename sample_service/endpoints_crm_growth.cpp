// crm_v2.php "growth" and "cart" over the generated readers of crm_sample.h: sales and accounts
// against the previous equal period, the period's readers in four types (and a few glances that
// fit none), sources named at sign-up, the daily or monthly trend; the carts with their rate,
// key figures, advice, funnel, book lists, unbought carts and the feed.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "crm_sample.h"
#include "endpoints.h"

namespace sample::crm {

// Builds the growth and cart replies by counting over one list of readers, whose reading, carts,
// purchases and sign-ups are held as days before today. Each action first turns the request into a
// span of such days, then runs the same counting functions over that span and over the equally
// long one before it, so the two sets of figures follow the same rules. The trend, the rankings
// and the feed are separate passes over the same list, and real dates are worked out only when a
// value goes into the JSON. The story title map supplies the cart action with titles for its book
// lists and feed.
QHash<qint64, QString> crmStoryTitles(SampleContext& ctx) {
  QHash<qint64, QString> out;
  const Json& file = ctx.data(QStringLiteral("stories"));
  const Json& list = file.is_array() ? file : asList(json::at(file, "stories"));
  for (const Json& s : list) out.insert(idOf(s), asText(json::at(s, "story_title")));
  return out;
}

namespace {

QString growthYmd(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The period as days before today: newest..oldest, both included.
struct GrowthSpan {
  int newest = 0;
  int oldest = 6;
  // Both ends belong to the span, hence the + 1: 0..6 is seven days.
  int length() const { return oldest - newest + 1; }
  bool has(int ago) const { return ago >= newest && ago <= oldest; }
  // Starts one day past the oldest day and has the same length, so the two spans touch but never
  // share a day: 0..6 gives 7..13.
  GrowthSpan before() const { return {oldest + 1, oldest + length()}; }
};

// Turns the request's dates into days before today. An end day in the future is pulled back to
// today, and a missing or unreadable "from" gives a seven-day span, so with today as the end day
// the result is 0..6. A "from" later than the end day shrinks the span to that one day, which
// keeps oldest >= newest and the length at least 1.
GrowthSpan growthSpanOf(const Json& body) {
  const QDate todayBd = today();
  const QDate asOf = asOfDay(body);
  const QDate from = QDate::fromString(asText(json::at(body, "from")), QStringLiteral("yyyy-MM-dd"));
  const int newest = std::max(0, int(asOf.daysTo(todayBd)));
  const int oldest = std::max(newest, from.isValid() ? int(from.daysTo(todayBd)) : newest + 6);
  return {newest, oldest};
}

QDate growthDay(int ago) { return today().addDays(-ago); }

// The days (before today) of real reading, newest first.
QList<int> growthReadDays(const Reader& r) {
  QList<int> days;
  // The minute is asked of each entry and not of the day's sum: two entries of 40 seconds on one
  // day do not make it a reading day. Several long entries on one day give that day once.
  for (const ReadDay& d : r.reads)
    if (d.seconds >= 60 && !days.contains(d.daysAgo)) days.append(d.daysAgo);
  // Fewer days ago means newer, so ascending order is newest first. growthTypeOf relies on this
  // when it takes first() and last().
  std::sort(days.begin(), days.end());
  return days;
}

// The reader's type in the span: "new", "regular", "returning", "irregular", "glance" (reading only
// under a minute), or "" when they did not read in it.
QString growthTypeOf(const Reader& r, const GrowthSpan& span) {
  // Splits the reading days into those in the span and those older than it, then looks at the
  // newest older day and at the oldest day in the span.
  const QList<int> days = growthReadDays(r);
  QList<int> in, before;
  for (int d : days) (span.has(d) ? in : before).append(d);
  // The split above also puts days newer than the span into "before". They are dropped here, so a
  // past span is judged as it stood then, without later reading.
  before.erase(std::remove_if(before.begin(), before.end(), [&](int d) { return d < span.newest; }),
               before.end());
  if (in.isEmpty()) {
    // No day of a full minute in the span, so a single shorter entry is enough for a glance.
    const bool glanced =
        std::any_of(r.reads.begin(), r.reads.end(), [&](const ReadDay& d) { return span.has(d.daysAgo); });
    return glanced ? QStringLiteral("glance") : QString();
  }
  // Must come before the gap test, which calls first() on this list and needs it filled.
  if (before.isEmpty()) return QStringLiteral("new");
  // The gap runs from the last reading day before the span to the first one in it. With days 5 and
  // 2 in the span and 19 before it, 19 - 5 = 14 and the reader is returning; with 18 the gap is 13
  // and two days make them regular.
  if (before.first() - in.last() >= 14) return QStringLiteral("returning");
  return in.size() >= 2 ? QStringLiteral("regular") : QStringLiteral("irregular");
}

struct GrowthSales {
  qint64 books = 0, buyers = 0, newBuyers = 0, orders = 0, newUsers = 0, pending = 0, verified = 0;
};

// Goes through each reader once, gathering flags and a set of days, and adds them to the totals at
// the end, so a reader counts once as a buyer however many books they bought.
GrowthSales growthSalesOf(const QList<Reader>& all, const GrowthSpan& span) {
  GrowthSales s;
  for (const Reader& r : all) {
    bool bought = false, boughtBefore = false;
    // An order is one reader's purchases of one day: three books bought on two days are 3 books
    // and 2 orders.
    QSet<int> days;
    for (const Purchase& p : r.purchases) {
      if (span.has(p.daysAgo)) {
        ++s.books;
        bought = true;
        days.insert(p.daysAgo);
        // The newest purchases wait for their payment to be checked.
        (p.daysAgo <= 1 ? s.pending : s.verified) += 1;
      } else if (p.daysAgo > span.oldest) {
        // Only purchases older than the span make a buyer an old one. Purchases newer than the
        // span match neither branch, so they don't affect the previous period's figures.
        boughtBefore = true;
      }
    }
    s.buyers += bought;
    s.newBuyers += bought && !boughtBefore;
    s.orders += days.size();
    s.newUsers += span.has(r.joinedDaysAgo);
  }
  return s;
}

Json growthSalesJson(const GrowthSales& s, bool full) {
  Json o = Json::object();
  o["books"] = s.books;
  o["buyers"] = s.buyers;
  o["new_buyers"] = s.newBuyers;
  o["orders"] = s.orders;
  o["new_users"] = s.newUsers;
  // The payment split goes out for the current period only; the previous one is sent without these
  // two keys.
  if (full) {
    o["pending"] = s.pending;
    o["verified"] = s.verified;
  }
  return o;
}

const char* const kGrowthSources[] = {"ফেসবুক পোস্ট", "বন্ধুর কাছে শুনে", "ইউটিউব", "গুগলে খুঁজে", "বইমেলা"};

}  // namespace

SampleReply growthAction(SampleContext& ctx, const Json& body, const Json&) {
  const GrowthSpan span = growthSpanOf(body);
  const GrowthSpan prev = span.before();
  const QList<Reader>& all = readers(ctx);
  Json fields = Json::object();
  fields["from"] = json::of(growthYmd(growthDay(span.oldest)));
  fields["to"] = json::of(growthYmd(growthDay(span.newest)));
  fields["sales"] = growthSalesJson(growthSalesOf(all, span), true);
  fields["sales_prev"] = growthSalesJson(growthSalesOf(all, prev), false);
  fields["prev_from"] = json::of(growthYmd(growthDay(prev.oldest)));
  fields["prev_to"] = json::of(growthYmd(growthDay(prev.newest)));

  qint64 prevActive = 0;
  QHash<QString, qint64> types;
  Json list = Json::array();
  for (const Reader& r : all) {
    // Typed against the previous span, whose own earlier days decide the type there. Glances are
    // left out, so this counts readers with at least one day of a full minute.
    prevActive += !growthTypeOf(r, prev).isEmpty() && growthTypeOf(r, prev) != QLatin1String("glance");
    const QString type = growthTypeOf(r, span);
    if (type.isEmpty()) continue;
    ++types[type];
    qint64 secs = 0;
    QSet<int> days;
    // Adds up all entries in the span, also those under a minute. A glance row therefore still has
    // seconds and days, and "days" can be higher than the number of days that decided the type.
    for (const ReadDay& d : r.reads)
      if (span.has(d.daysAgo)) {
        secs += d.seconds;
        days.insert(d.daysAgo);
      }
    Json row = Json::object();
    row["id"] = r.id;
    row["name"] = json::of(r.name);
    row["type"] = json::of(type);
    row["days"] = qint64(days.size());
    row["secs"] = secs;
    list.push_back(std::move(row));
  }
  // Longest reading first; the stable sort leaves readers with equal seconds in their original
  // order.
  std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
    return asInt(json::at(a, "secs")) > asInt(json::at(b, "secs"));
  });
  fields["prev_active"] = prevActive;
  Json rt = Json::object();
  // A fixed list of keys, so a type that nobody has is sent as 0 instead of being absent.
  for (const char* key : {"new", "regular", "returning", "irregular", "glance"})
    rt[key] = types.value(QLatin1String(key));
  fields["reader_types"] = std::move(rt);
  fields["readers_list"] = std::move(list);

  // Sources of the period's new accounts: each reader named one at sign-up, or none.
  QList<QList<const Reader*>> bySource(std::size(kGrowthSources));
  // The source follows from the id, so it is the same on each request. Ids divisible by 6 have
  // none; the others go by the remainder of 5: id 13 gives 3, the fourth source. The lists hold
  // pointers into "all", which must not change while they are in use.
  for (const Reader& r : all)
    if (span.has(r.joinedDaysAgo) && r.id % 6 != 0)
      bySource[int(r.id % std::size(kGrowthSources))].append(&r);
  Json acq = Json::array();
  for (int i = 0; i < int(std::size(kGrowthSources)); ++i) {
    const auto& people = bySource[i];
    if (people.isEmpty()) continue;
    qint64 reading = 0, buying = 0;
    for (const Reader* r : people) {
      // Reading and buying are looked up over the reader's whole history, not only the span: the
      // rates tell how many of the new accounts ever read for a minute or ever bought.
      reading += !growthReadDays(*r).isEmpty();
      buying += !r->purchases.isEmpty();
    }
    const qint64 n = people.size();
    Json row = Json::object();
    row["label"] = kGrowthSources[i];
    row["accounts"] = n;
    row["readers"] = reading;
    // Whole percent, rounded: 2 of 3 gives 67. The divisor can't be 0, as sources without people
    // were skipped above.
    row["read_rate"] = qint64(std::llround(double(reading) * 100 / double(n)));
    row["buyers"] = buying;
    row["buy_rate"] = qint64(std::llround(double(buying) * 100 / double(n)));
    acq.push_back(std::move(row));
  }
  std::stable_sort(acq.begin(), acq.end(), [](const Json& a, const Json& b) {
    return asInt(json::at(a, "accounts")) > asInt(json::at(b, "accounts"));
  });
  fields["acquisition"] = std::move(acq);
  fields["acq_tracking_since"] = json::of(growthYmd(today().addDays(-200)));

  // The trend: by day up to 62 days, else by month.
  const bool monthly = span.length() > 62;
  // One point of the trend. The set of ids counts a reader once per bucket, so ten reading days in
  // one month are still one reader.
  struct Bucket {
    QString key;
    qint64 views = 0, readers = 0, seconds = 0, newUsers = 0, purchases = 0;
    QSet<qint64> who;
  };
  QList<Bucket> buckets;
  QHash<QString, int> index;
  // Creates the buckets before anything is counted, from the oldest day to the newest, so the
  // trend is in order of time and quiet days appear with zeros. The lookups below depend on it:
  // index.value() gives 0 for an unknown key and would book the figures on the first bucket. The
  // key format must be the same in both places.
  for (int ago = span.oldest; ago >= span.newest; --ago) {
    const QDate d = growthDay(ago);
    const QString key = monthly ? d.toString(QStringLiteral("yyyy-MM")) : growthYmd(d);
    if (!index.contains(key)) {
      index.insert(key, int(buckets.size()));
      Bucket b;
      b.key = key;
      buckets.append(b);
    }
  }
  for (const Reader& r : all) {
    for (const ReadDay& d : r.reads) {
      if (!span.has(d.daysAgo)) continue;
      const QDate day = growthDay(d.daysAgo);
      Bucket& b = buckets[index.value(monthly ? day.toString(QStringLiteral("yyyy-MM")) : growthYmd(day))];
      // Views are derived from the time read, one plus one for each full ten minutes: 1300 seconds
      // make 3.
      b.views += 1 + d.seconds / 600;
      b.seconds += d.seconds;
      // Shorter entries add views and seconds but no reader.
      if (d.seconds >= 60) b.who.insert(r.id);
    }
    if (span.has(r.joinedDaysAgo)) {
      const QDate day = growthDay(r.joinedDaysAgo);
      ++buckets[index.value(monthly ? day.toString(QStringLiteral("yyyy-MM")) : growthYmd(day))].newUsers;
    }
    for (const Purchase& p : r.purchases)
      if (span.has(p.daysAgo)) {
        const QDate day = growthDay(p.daysAgo);
        ++buckets[index.value(monthly ? day.toString(QStringLiteral("yyyy-MM")) : growthYmd(day))].purchases;
      }
  }
  Json trend = Json::array();
  for (const Bucket& b : buckets) {
    Json row = Json::object();
    row["key"] = json::of(b.key);
    row["views"] = b.views;
    row["readers"] = qint64(b.who.size());
    row["seconds"] = b.seconds;
    row["new_users"] = b.newUsers;
    row["purchases"] = b.purchases;
    trend.push_back(std::move(row));
  }
  fields["trend"] = std::move(trend);
  fields["granularity"] = monthly ? "month" : "day";
  return SampleReply::ok(std::move(fields));
}

namespace {

struct CartFigures {
  qint64 adds = 0, addUsers = 0, removes = 0, checkouts = 0, bought = 0, buyers = 0, pending = 0, revoked = 0;
  qint64 addedPairs = 0, boughtPairs = 0, minutes = 0;
};

// Additions are taken by the day the book was added, removals by the day the cart item ended, and
// purchases by their own day. An item added before the span and removed in it therefore counts as
// a removal only.
CartFigures cartFiguresOf(const QList<Reader>& all, const GrowthSpan& span) {
  CartFigures f;
  for (const Reader& r : all) {
    bool added = false, checkedOut = false, bought = false;
    for (const CartItem& c : r.carts) {
      if (span.has(c.daysAgo)) {
        ++f.adds;
        added = true;
        ++f.addedPairs;
        // The conversion follows the items added in the span, however long after it they were
        // bought. "bought" below counts purchases made in the span, so the two numbers can differ.
        if (c.end == CartItem::End::Bought) {
          ++f.boughtPairs;
          // Whole days between adding and buying, plus a fixed 95 minutes so that a purchase on
          // the same day isn't zero: added 3 days ago and bought 1 day ago gives 2 * 1440 + 95 =
          // 2975.
          f.minutes += qint64(c.daysAgo - c.endDaysAgo) * 1440 + 95;
        }
      }
      if (c.end == CartItem::End::Removed && span.has(c.endDaysAgo)) ++f.removes;
      if (c.end == CartItem::End::Bought && span.has(c.endDaysAgo)) checkedOut = true;
    }
    for (const Purchase& p : r.purchases)
      if (span.has(p.daysAgo)) {
        ++f.bought;
        bought = true;
        if (p.daysAgo <= 1) ++f.pending;
        if (p.storyId % 11 == 0) ++f.revoked;
      }
    f.addUsers += added;
    // One per reader at most. A purchase in the span always implies a checkout, which keeps this
    // figure from falling below the buyers; of those who only added a book, ids divisible by 3
    // count too.
    f.checkouts += checkedOut || bought || (added && r.id % 3 == 0);
    f.buyers += bought;
  }
  return f;
}

Json cartKpiJson(const CartFigures& f) {
  Json o = Json::object();
  o["adds"] = Json{{"n", f.adds}, {"u", f.addUsers}};
  o["user_removes"] = f.removes;
  o["checkouts"] = Json{{"u", f.checkouts}};
  o["purchases"] = Json{{"n", f.bought}, {"u", f.buyers}, {"pending", f.pending}, {"revoked", f.revoked}};
  Json conv = Json::object();
  // Percent with one decimal: 1 of 3 gives 333 after rounding, then 33.3. With nothing added the
  // key is left out, which avoids a division by zero and tells "no rate" from a rate of 0; the
  // average below does the same.
  if (f.addedPairs > 0) conv["rate"] = std::round(double(f.boughtPairs) * 1000 / double(f.addedPairs)) / 10;
  conv["added_pairs"] = f.addedPairs;
  conv["bought_pairs"] = f.boughtPairs;
  if (f.boughtPairs > 0) conv["avg_minutes"] = f.minutes / f.boughtPairs;
  o["conversion"] = std::move(conv);
  return o;
}

QString cartStamp(int daysAgo, int minuteOfDay) {
  // Today's events happened before now.
  if (daysAgo == 0) {
    const QTime nowBd = Clock::nowUtc().addSecs(6 * 3600).time();
    // Keeps an event of today at least three minutes in the past: at 10:00 the limit is 597, so
    // minute 900 becomes 597, or 09:57. The inner max stops the limit from going below midnight in
    // the first minutes of the day.
    minuteOfDay = std::min(minuteOfDay, std::max(0, nowBd.hour() * 60 + nowBd.minute() - 3));
  }
  return QDateTime(growthDay(daysAgo), QTime(0, 0))
      .addSecs(qint64(minuteOfDay) * 60)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

SampleReply cartAction(SampleContext& ctx, const Json& body, const Json& viewer) {
  const GrowthSpan span = growthSpanOf(body);
  const QList<Reader>& all = readers(ctx);
  const QHash<qint64, QString> titles = crmStoryTitles(ctx);
  Json fields = Json::object();
  fields["tracking_since"] = json::of(growthYmd(today().addDays(-120)));
  const CartFigures now = cartFiguresOf(all, span);
  fields["kpi"] = cartKpiJson(now);
  fields["kpi_prev"] = cartKpiJson(cartFiguresOf(all, span.before()));

  // Carts standing unbought for more than a day, as of now.
  Json idle = Json::array();
  qint64 idleItems = 0;
  for (const Reader& r : all) {
    qint64 items = 0;
    int oldest = -1;
    for (const CartItem& c : r.carts)
      if (c.end == CartItem::End::Left && c.daysAgo >= 1) {
        ++items;
        oldest = std::max(oldest, c.daysAgo);
      }
    if (!items) continue;
    idleItems += items;
    Json row = Json::object();
    row["id"] = r.id;
    row["name"] = json::of(r.name);
    // The address goes out by way of shownEmail, which gets the viewer; keep it so when changing
    // the row.
    row["email"] = json::of(shownEmail(viewer, r.email));
    // Counted from the reader's oldest waiting item, with a few hours added from the id so the
    // rows differ: 3 days and id 20 give 72 + 1 = 73.
    row["hours"] = qint64(oldest) * 24 + qint64(r.id % 19);
    row["items"] = items;
    row["no_contact"] = r.tags.contains(QStringLiteral("no_contact"));
    idle.push_back(std::move(row));
  }
  // Shortest wait first.
  std::stable_sort(idle.begin(), idle.end(), [](const Json& a, const Json& b) {
    return asInt(json::at(a, "hours")) < asInt(json::at(b, "hours"));
  });
  Json abandoned = Json::object();
  // The size has to be read before the list is moved away two lines below.
  abandoned["users"] = qint64(idle.size());
  abandoned["items"] = idleItems;
  abandoned["list"] = std::move(idle);
  fields["abandoned"] = std::move(abandoned);

  Json tips = Json::array();
  tips.push_back(
      "কার্টে ২৪ ঘণ্টার বেশি পড়ে থাকা পাঠকদের একটা মনে করিয়ে দেওয়ার ইমেইল পাঠান — প্রথম অংশ ফ্রি পড়ার লিংকসহ।");
  tips.push_back("যে বইগুলো সবচেয়ে বেশি সরানো হয়েছে, সেগুলোর নমুনা অংশ আর দাম আরেকবার দেখে নিন।");
  if (now.pending > 0)
    tips.push_back("যাচাইয়ের অপেক্ষায় থাকা কেনাগুলো তাড়াতাড়ি যাচাই করুন — দেরিতে পাঠক হতাশ হন।");
  fields["tips"] = std::move(tips);

  const auto step = [](const char* label, qint64 value, bool tracked) {
    return Json{{"label", label}, {"value", value}, {"tracked", tracked}};
  };
  Json funnel = Json::array();
  // Page views are not counted anywhere here; the value is derived from the readers who added a
  // book, so 5 of them give 32 and this step is always the widest of the first two.
  funnel.push_back(step("গল্পের পাতা দেখেছেন", now.addUsers * 4 + 12, true));
  funnel.push_back(step("কার্টে রেখেছেন", now.addUsers, true));
  funnel.push_back(step("কেনার পাতা খুলেছেন", now.checkouts, true));
  funnel.push_back(step("কেনা জমা দিয়েছেন", now.buyers, true));
  funnel.push_back(step("কেনা সম্পূর্ণ", 0, false));
  fields["funnel"] = std::move(funnel);

  // Additions against purchases by day (the last 31 days of the period at most).
  Json trend = Json::array();
  for (int ago = std::min(span.oldest, span.newest + 30); ago >= span.newest; --ago) {
    qint64 adds = 0, bought = 0;
    for (const Reader& r : all) {
      // Each comparison adds 1 or 0.
      for (const CartItem& c : r.carts) adds += c.daysAgo == ago;
      for (const Purchase& p : r.purchases) bought += p.daysAgo == ago;
    }
    trend.push_back(
        Json{{"key", json::str(growthYmd(growthDay(ago)))}, {"adds", adds}, {"purchases", bought}});
  }
  fields["trend"] = std::move(trend);

  // The book lists.
  struct Tally {
    qint64 n = 0;
    QSet<qint64> who;
  };
  QHash<qint64, Tally> added, removed, waiting, bought;
  for (const Reader& r : all) {
    for (const CartItem& c : r.carts) {
      if (span.has(c.daysAgo)) {
        ++added[c.storyId].n;
        added[c.storyId].who.insert(r.id);
      }
      if (c.end == CartItem::End::Removed && span.has(c.endDaysAgo)) {
        ++removed[c.storyId].n;
        removed[c.storyId].who.insert(r.id);
      }
      // A reader counts once per waiting book even with several such items, so n equals u in this
      // list. Like the list of unbought carts, it ignores the span.
      if (c.end == CartItem::End::Left && c.daysAgo >= 1 && !waiting[c.storyId].who.contains(r.id)) {
        ++waiting[c.storyId].n;
        waiting[c.storyId].who.insert(r.id);
      }
    }
    for (const Purchase& p : r.purchases)
      if (span.has(p.daysAgo)) {
        ++bought[p.storyId].n;
        bought[p.storyId].who.insert(r.id);
      }
  }
  const auto ranked = [&](const QHash<qint64, Tally>& t) {
    QList<qint64> ids = t.keys();
    // Equal counts go to the smaller id. Without that rule their order would follow the hash,
    // which can differ from run to run.
    std::sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) {
      return t.value(a).n != t.value(b).n ? t.value(a).n > t.value(b).n : a < b;
    });
    Json out = Json::array();
    for (qint64 id : ids.mid(0, 10))
      out.push_back(Json{{"id", id},
                         {"story_title", json::str(titles.value(id))},
                         {"n", t.value(id).n},
                         {"u", qint64(t.value(id).who.size())}});
    return out;
  };
  fields["top_added"] = ranked(added);
  fields["top_removed"] = ranked(removed);
  fields["top_abandoned"] = ranked(waiting);
  fields["top_bought"] = ranked(bought);

  // The feed: the period's cart and purchase events, newest first.
  struct Event {
    int ago;
    int minute;
    Json row;
  };
  QList<Event> events;
  for (const Reader& r : all) {
    // A fixed time of day for each reader, from minute 420 (07:00) to 1319 (21:59): id 10 gives
    // 370 + 420 = 790, or 13:10. The largest offset used below is 41, so an event never runs into
    // the next day.
    const int minute = int((r.id * 37) % 900) + 420;
    const auto make = [&](const char* event, qint64 story, int ago, int at) {
      Json e = Json::object();
      e["event"] = event;
      e["story_title"] = json::of(titles.value(story));
      e["auto"] = false;
      e["user_id"] = r.id;
      e["name"] = json::of(r.name);
      e["at"] = json::of(cartStamp(ago, at));
      return e;
    };
    for (const CartItem& c : r.carts) {
      if (span.has(c.daysAgo))
        events.append({c.daysAgo, minute, make("cart_add", c.storyId, c.daysAgo, minute)});
      if (c.end == CartItem::End::Removed && span.has(c.endDaysAgo))
        events.append({c.endDaysAgo, minute + 30, make("cart_remove", c.storyId, c.endDaysAgo, minute + 30)});
      // A bought item gives two events around the purchase at +40: the checkout at +35 and, at
      // +41, the removal from the cart marked as automatic, so it can be told from one made by the
      // reader.
      if (c.end == CartItem::End::Bought && span.has(c.endDaysAgo)) {
        Json e = make("cart_remove", c.storyId, c.endDaysAgo, minute + 41);
        e["auto"] = true;
        events.append({c.endDaysAgo, minute + 41, e});
        events.append(
            {c.endDaysAgo, minute + 35, make("checkout_start", c.storyId, c.endDaysAgo, minute + 35)});
      }
    }
    for (const Purchase& p : r.purchases)
      if (span.has(p.daysAgo)) {
        Json e = make("purchase", p.storyId, p.daysAgo, minute + 40);
        // The age is tested first: a purchase of today or yesterday is pending whatever its story.
        // Older ones are revoked when the story id divides by 11, so story 22 bought 5 days ago is
        // revoked.
        e["status"] = p.daysAgo <= 1 ? "pending_review" : (p.storyId % 11 == 0 ? "revoked" : "approved");
        events.append({p.daysAgo, minute + 40, e});
      }
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.ago != b.ago ? a.ago < b.ago : a.minute > b.minute;
  });
  Json feed = Json::array();
  // Cut only after sorting, so these are the 30 newest; mid() copes with fewer.
  for (const Event& e : events.mid(0, 30)) feed.push_back(e.row);
  fields["feed"] = std::move(feed);
  return SampleReply::ok(std::move(fields));
}

}  // namespace sample::crm
