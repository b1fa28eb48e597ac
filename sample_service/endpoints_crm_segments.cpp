// crm_segments.php "counts", "cohorts" and "list" over the generated readers of crm_sample.h: the
// admin page's ten e-mail segments over a span of days, optionally for the readers who joined in one
// month, and the joining-month table. Subscriptions are made up per reader from the id (the CRM
// readers carry none), so every money segment has members.
#include <QSet>
#include <algorithm>

#include "crm_sample.h"
#include "endpoints.h"

namespace sample::crm {

namespace {

constexpr int kSegLoyalMin = 5;

struct SegSubscription {
  enum class Kind { None, Paid, Trial };
  Kind kind = Kind::None;
  int endsIn = 0;  // days from today; negative: ended that many days ago
};

// A fixed pattern over the ids: about a fifth pay now, a few let it lapse, some tried it for free.
SegSubscription segSubscription(const Reader& r) {
  const qint64 id = r.id;
  if (id % 5 == 0) return {SegSubscription::Kind::Paid, int(3 + id % 70)};
  if (id % 7 == 1) return {SegSubscription::Kind::Paid, -int(2 + id % 150)};
  if (id % 6 == 2) return {SegSubscription::Kind::Trial, -int(1 + id % 100)};
  return {};
}

QString segJoinMonth(const Reader& r) {
  return today().addDays(-r.joinedDaysAgo).toString(QStringLiteral("yyyy-MM"));
}

struct SegFacts {
  bool joinedInSpan = false, ever = false, active = false, loyal = false, lapsed = false;
  bool subscribedEver = false, payingNow = false, expiring = false, expired = false, trialEnded = false;
  bool bought = false;
};

SegFacts segFacts(const Reader& r, int days) {
  SegFacts f;
  f.joinedInSpan = r.joinedDaysAgo < days;
  QSet<int> inSpan;
  for (const ReadDay& d : r.reads) {
    if (d.seconds < 60) continue;
    f.ever = true;
    if (d.daysAgo < days) inSpan.insert(d.daysAgo);
  }
  f.active = !inSpan.isEmpty();
  f.loyal = inSpan.size() >= kSegLoyalMin;
  f.lapsed = f.ever && !f.active;
  const SegSubscription s = segSubscription(r);
  f.subscribedEver = s.kind == SegSubscription::Kind::Paid;
  f.payingNow = f.subscribedEver && s.endsIn >= 0;
  f.expiring = f.payingNow && s.endsIn < days;
  f.expired = f.subscribedEver && s.endsIn < 0 && -s.endsIn <= days;
  f.trialEnded = s.kind == SegSubscription::Kind::Trial && -s.endsIn <= days;
  f.bought = !r.purchases.isEmpty();
  return f;
}

bool segHolds(const QString& key, const SegFacts& f) {
  if (key == QLatin1String("new")) return f.joinedInSpan;
  if (key == QLatin1String("active")) return f.active;
  if (key == QLatin1String("loyal")) return f.loyal;
  if (key == QLatin1String("lapsed")) return f.lapsed;
  if (key == QLatin1String("never")) return !f.ever;
  if (key == QLatin1String("upsell")) return f.loyal && !f.subscribedEver && !f.bought;
  if (key == QLatin1String("paying")) return f.payingNow;
  if (key == QLatin1String("expiring")) return f.expiring;
  if (key == QLatin1String("expired")) return f.expired;
  if (key == QLatin1String("trial_ended")) return f.trialEnded;
  return false;
}

const char* const kSegKeys[] = {"new",    "active", "loyal",    "lapsed",  "never",
                                "upsell", "paying", "expiring", "expired", "trial_ended"};

int segDays(const Json& body) {
  const qint64 d = asInt(json::at(body, "days"));
  return int(std::clamp<qint64>(d <= 0 ? 30 : d, 1, 3650));
}

// The readers of the request's month (all without one).
QList<const Reader*> segReaders(SampleContext& ctx, const Json& body) {
  const QString month = asText(json::at(body, "month"));
  QList<const Reader*> out;
  for (const Reader& r : readers(ctx))
    if (month.isEmpty() || segJoinMonth(r) == month) out << &r;
  return out;
}

SampleReply segAdminsOnly() {
  return SampleReply::fail(QStringLiteral("এই তালিকা শুধু অ্যাডমিন দেখতে পারেন।"), 403);
}

}  // namespace

SampleReply segmentsCountsAction(SampleContext& ctx, const Json& body, const Json& user) {
  if (roleOf(user) != QLatin1String("admin")) return segAdminsOnly();
  const int days = segDays(body);
  const QList<const Reader*> list = segReaders(ctx, body);
  Json counts = Json::object();
  for (const char* key : kSegKeys) counts[key] = 0;
  for (const Reader* r : list) {
    const SegFacts f = segFacts(*r, days);
    for (const char* key : kSegKeys)
      if (segHolds(QLatin1String(key), f)) counts[key] = counts[key].get<qint64>() + 1;
  }
  Json fields = Json::object();
  fields["days"] = days;
  fields["counts"] = std::move(counts);
  fields["loyal_min"] = kSegLoyalMin;
  fields["total"] = qint64(list.size());
  return SampleReply::ok(std::move(fields));
}

SampleReply segmentsCohortsAction(SampleContext& ctx, const Json& body, const Json& user) {
  if (roleOf(user) != QLatin1String("admin")) return segAdminsOnly();
  const int days = segDays(body);
  Json months = Json::array();
  const QDate first(today().year(), today().month(), 1);
  // Twelve joining months, the newest first.
  for (int i = 0; i < 12; ++i) {
    const QString month = first.addMonths(-i).toString(QStringLiteral("yyyy-MM"));
    qint64 joined = 0, ever = 0, active = 0, lapsed = 0, never = 0, paid = 0;
    for (const Reader& r : readers(ctx)) {
      if (segJoinMonth(r) != month) continue;
      const SegFacts f = segFacts(r, days);
      ++joined;
      ever += f.ever;
      active += f.active;
      lapsed += f.lapsed;
      never += !f.ever;
      paid += f.subscribedEver || f.bought;
    }
    Json row = Json::object();
    row["month"] = json::of(month);
    row["joined"] = joined;
    row["ever_read"] = ever;
    row["active"] = active;
    row["lapsed"] = lapsed;
    row["never"] = never;
    row["paid"] = paid;
    months.push_back(std::move(row));
  }
  Json fields = Json::object();
  fields["days"] = days;
  fields["months"] = std::move(months);
  return SampleReply::ok(std::move(fields));
}

SampleReply segmentsListAction(SampleContext& ctx, const Json& body, const Json& user) {
  if (roleOf(user) != QLatin1String("admin")) return segAdminsOnly();
  const QString key = asText(json::at(body, "segment"));
  if (std::none_of(std::begin(kSegKeys), std::end(kSegKeys),
                   [&](const char* k) { return key == QLatin1String(k); }))
    return badRequest(QStringLiteral("এমন কোনো তালিকা নেই।"));
  const int days = segDays(body);
  Json users = Json::array();
  for (const Reader* r : segReaders(ctx, body)) {
    // Readers who left the e-mails never go on a list.
    if (r->optedOut || !segHolds(key, segFacts(*r, days))) continue;
    Json u = Json::object();
    u["id"] = r->id;
    u["email"] = json::of(r->email);
    users.push_back(std::move(u));
  }
  // As old accounts come back: one address again in capitals, and one account without an address.
  if (!users.empty()) {
    Json again = Json::object();
    again["id"] = 0;
    again["email"] = json::of(QStringLiteral(" ") + asText(users.front()["email"]).toUpper());
    users.push_back(std::move(again));
    Json blank = Json::object();
    blank["id"] = 0;
    blank["email"] = "";
    users.push_back(std::move(blank));
  }
  Json fields = Json::object();
  fields["segment"] = json::of(key);
  fields["users"] = std::move(users);
  return SampleReply::ok(std::move(fields));
}

}  // namespace sample::crm
