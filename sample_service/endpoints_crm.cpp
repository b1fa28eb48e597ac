// The CRM reads of the sample service: crm_v2.php by action and crm_segments.php, over the
// generated readers of crm_sample.h.
#include <QHash>
#include <algorithm>
#include <functional>
#include <optional>

#include "core/clock.h"
#include "crm_sample.h"
#include "endpoints.h"
#include "ledger.h"

namespace sample::crm {

namespace {

// The CRM's readers from the records: every person who reads (see ledger.h), with their reading
// days, carts and purchases counted back from today.
QList<Reader> makeReaders(SampleContext& ctx) {
  const QDate day = ledger::todayBd();
  // Whole calendar days, not 24-hour spans: late yesterday is already 1. A stamp after today
  // counts as 0.
  const auto ago = [&](const QDateTime& at) { return std::max(0, int(at.date().daysTo(day))); };
  // Maps a person's id to a position in out. Positions stay right while the list grows, where
  // pointers would not.
  QHash<qint64, int> index;
  QList<Reader> out;
  for (const ledger::Person& p : ledger::readers(ctx)) {
    Reader r;
    r.id = p.id;
    r.name = p.name;
    r.email = p.email;
    // An unknown joining day starts at 0 and is raised by the last pass over the records.
    r.joinedDaysAgo = p.joined.isValid() ? ago(p.joined) : 0;
    r.optedOut = p.optedOut;
    index.insert(p.id, int(out.size()));
    out << r;
  }
  const QList<ledger::Session>& all = ledger::sessions(ctx);
  // Walks backwards, so reads holds the sessions in the reverse of the ledger's order.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const int i = index.value(it->user, -1);
    // Records of someone who is not among the readers are skipped, here and in the two loops
    // below.
    if (i < 0) continue;
    out[i].reads.append({ago(it->at), it->story, int(it->seconds), it->at.time().hour()});
  }
  for (const ledger::CartLine& c : ledger::carts(ctx)) {
    const int i = index.value(c.user, -1);
    if (i < 0) continue;
    CartItem item;
    item.daysAgo = ago(c.added);
    item.storyId = c.story;
    // Codes 0 and 1 mean left and removed; any other value is taken as bought.
    item.end = c.end == 0 ? CartItem::End::Left : c.end == 1 ? CartItem::End::Removed : CartItem::End::Bought;
    // Without a valid end this is a mere 0, not "ended today", so look at end first, as holdsCart
    // does.
    item.endDaysAgo = c.ended.isValid() ? ago(c.ended) : 0;
    out[i].carts.append(item);
  }
  for (const Json& p : currentPurchases(ctx)) {
    const int i = index.value(asInt(json::at(p, "user_id")), -1);
    // A revoked purchase is dropped here, so it cannot make the reader count as paying later.
    if (i < 0 || asText(json::at(p, "status")) == QLatin1String("revoked")) continue;
    out[i].purchases.append({ago(ledger::parseStamp(asText(json::at(p, "created_at")))),
                             asInt(json::at(p, "story_id")), asInt(json::at(p, "amount"))});
  }
  // A reader who joined before the records began still joined before the first thing they did.
  for (Reader& r : out) {
    // Runs after the lists are filled. Without it a reader with an unknown joining day and a
    // reading 40 days ago would seem to have joined today, and lifecycleOf would leave them out
    // for past days.
    for (const ReadDay& d : r.reads) r.joinedDaysAgo = std::max(r.joinedDaysAgo, d.daysAgo);
    for (const Purchase& p : r.purchases) r.joinedDaysAgo = std::max(r.joinedDaysAgo, p.daysAgo);
    for (const CartItem& c : r.carts) r.joinedDaysAgo = std::max(r.joinedDaysAgo, c.daysAgo);
  }
  // Two readers asked not to be contacted by hand.
  for (Reader& r : out)
    if (r.id == 1007 || r.id == 1031) r.tags.append(QStringLiteral("no_contact"));
  return out;
}

// Days from the day back to today (negative for a day after today).
int daysBefore(const QDate& day) { return int(day.daysTo(today())); }

}  // namespace

QDate today() { return ledger::todayBd(); }

// Keeps the built list until the ledger's version or the date changes. The reference leads to that
// shared list, whose contents a later rebuild replaces, so don't hold on to it across requests.
const QList<Reader>& readers(SampleContext& ctx) {
  static QList<Reader> made;
  static std::pair<quint64, QDate> key;
  // The date is part of the key because each daysAgo counts from today; after midnight an old list
  // would be one day off.
  const std::pair<quint64, QDate> now{ledger::version(), ledger::todayBd()};
  if (key != now || made.isEmpty()) {
    made = makeReaders(ctx);
    key = now;
  }
  return made;
}

bool maySeeCrm(const Json& user) {
  const QString role = roleOf(user);
  return role == QLatin1String("admin") || role == QLatin1String("sub_admin") ||
         role == QLatin1String("content_manager");
}

QString shownEmail(const Json& viewer, const QString& email) {
  if (roleOf(viewer) == QLatin1String("admin")) return email;
  // Other roles see the first character, three stars and everything from the @ on. With no @, or
  // nothing before it, the whole text is hidden.
  const qsizetype at = email.indexOf(QLatin1Char('@'));
  if (at <= 0) return QStringLiteral("***");
  return email.left(1) + QStringLiteral("***") + email.mid(at);
}

// Puts a reader in one lifecycle group as of a day; the tests run in order and the first match
// wins. An empty result means the reader had not joined by then.
QString lifecycleOf(const Reader& r, const QDate& asOf) {
  // Stored counts run back from today, so taking this off turns them into days before asOf: with
  // asOf 10 days ago, a reading 12 days ago becomes 2.
  const int shift = daysBefore(asOf);
  if (r.joinedDaysAgo < shift) return {};
  // Real reading days before or on the day, as days before it, newest first.
  QList<int> days;
  for (const ReadDay& d : r.reads) {
    // Readings after asOf come out negative and are dropped. The 60 seconds apply to each session
    // alone, not to the day's sum, and a day is kept once however many sessions it has.
    const int ago = d.daysAgo - shift;
    if (ago >= 0 && d.seconds >= 60 && !days.contains(ago)) days.append(ago);
  }
  if (days.isEmpty()) return QStringLiteral("never");
  // Smallest first, so first() is the latest reading day and last() the earliest; the searches
  // below rely on it.
  std::sort(days.begin(), days.end());
  // Tested before "regular", so someone who began ten days ago and reads daily is still "new".
  if (days.last() < 14) return QStringLiteral("new");
  const int last = days.first();
  if (last < 7) {
    // Counts distinct days: 1, 5, 12 and 27 make four and give "regular".
    const auto in28 = std::count_if(days.begin(), days.end(), [](int d) { return d < 28; });
    if (in28 >= 4) return QStringLiteral("regular");
    // The first reading of this week and the one before it.
    const auto firstOld = std::find_if(days.begin(), days.end(), [](int d) { return d >= 7; });
    // firstOld cannot be the beginning, as the latest day is under 7, so stepping back is valid.
    // Days 2, 5 and 20 leave a gap of 15 and give "reactivated"; days 5 and 15 leave 10 and give
    // "active".
    const int weekFirst = *std::prev(firstOld);
    if (firstOld != days.end() && *firstOld - weekFirst >= 14) return QStringLiteral("reactivated");
    return QStringLiteral("active");
  }
  // The latest reading is at least 7 days back here: 7 to 20 is at risk, 21 and more inactive.
  return last <= 20 ? QStringLiteral("at_risk") : QStringLiteral("inactive");
}

bool isPaying(const Reader& r, const QDate& asOf) {
  const int shift = daysBefore(asOf);
  // One purchase on or before the day is enough, however old it is.
  return std::any_of(r.purchases.begin(), r.purchases.end(),
                     [&](const Purchase& p) { return p.daysAgo >= shift; });
}

bool holdsCart(const Reader& r, const QDate& asOf) {
  // Example: added 10 days ago and removed 3 days ago. For asOf 5 days ago the removal had not
  // happened yet, so the cart is held; for today it is not.
  const int shift = daysBefore(asOf);
  return std::any_of(r.carts.begin(), r.carts.end(), [&](const CartItem& c) {
    // In the cart for more than a day by then, and not yet bought or taken out.
    const bool waiting = c.end == CartItem::End::Left || c.endDaysAgo < shift;
    return c.daysAgo - shift >= 1 && waiting;
  });
}

}  // namespace sample::crm

namespace sample {

namespace {

struct CrmGroupText {
  const char* key;
  const char* name;
  const char* desc;
};

// The order here is the order of the answer. A key must equal a lifecycleOf result or one of the
// two extra counts in segmentEntries, otherwise its count stays 0.
const CrmGroupText kCrmGroups[] = {
    {"new", "নতুন পাঠক", "গত ১৪ দিনে প্রথমবার মন দিয়ে পড়া শুরু করেছেন"},
    {"active", "সক্রিয়", "গত ৭ দিনে পড়েছেন, এখনো নিয়মিত হননি"},
    {"regular", "নিয়মিত", "গত ২৮ দিনে অন্তত ৪ দিন পড়েছেন, এই সপ্তাহেও"},
    {"reactivated", "ফিরে এসেছেন", "১৪ দিন বা তার বেশি বিরতির পর এই সপ্তাহে আবার পড়ছেন"},
    {"at_risk", "হারানোর ঝুঁকিতে", "৭ দিন কিছু পড়েননি; শেষ পড়া ৮ থেকে ২০ দিন আগে"},
    {"inactive", "নিষ্ক্রিয়", "তিন সপ্তাহের বেশি সময় কিছু পড়েননি"},
    {"paying", "ক্রেতা", "অন্তত একটি বই কিনেছেন"},
    {"cart", "কার্টে রেখে গেছেন", "২৪ ঘণ্টার বেশি বই কার্টে রেখেছেন, কেনেননি"},
    {"never", "কখনো পড়েননি", "অ্যাকাউন্ট খুলেছেন, কিন্তু মন দিয়ে কিছু পড়েননি"},
};

// The last day of the period, no later than today; today when it does not read.
QDate crmAsOf(const Json& body) {
  const QDate to = QDate::fromString(asText(json::at(body, "to")), QStringLiteral("yyyy-MM-dd"));
  const QDate now = crm::today();
  return to.isValid() && to < now ? to : now;
}

SampleReply crmSegmentsAction(SampleContext& ctx, const Json& body) {
  Json fields = Json::object();
  // Only echoed back; the counts depend on the last day alone.
  fields["from"] = json::at(body, "from");
  fields["to"] = json::of(crmAsOf(body).toString(QStringLiteral("yyyy-MM-dd")));
  fields["segments"] = crm::segmentEntries(ctx, crmAsOf(body));
  return SampleReply::ok(std::move(fields));
}

using CrmAction = std::function<SampleReply(SampleContext&, const Json& body, const Json& user)>;

// Login, then role, then action: someone without the right gets the same refusal whether or not
// the action exists, and a handler always receives a checked user.
SampleReply crmDispatch(SampleContext& ctx, const Json& body, const std::map<QString, CrmAction>& actions) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  if (!crm::maySeeCrm(*user)) return notAllowed();
  const auto it = actions.find(asText(json::at(body, "action")));
  if (it == actions.end()) return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  return it->second(ctx, body, *user);
}

}  // namespace

namespace crm {

QDate asOfDay(const Json& body) { return crmAsOf(body); }

Json segmentEntries(SampleContext& ctx, const QDate& asOf) {
  QHash<QString, qint64> counts;
  for (const Reader& r : readers(ctx)) {
    const QString group = lifecycleOf(r, asOf);
    // Not joined by that day: left out of every count, the paying and cart ones too.
    if (group.isEmpty()) continue;
    ++counts[group];
    // These two come on top of the lifecycle group, so one reader may count three times and the
    // sum can exceed the number of readers.
    if (isPaying(r, asOf)) ++counts[QStringLiteral("paying")];
    if (holdsCart(r, asOf)) ++counts[QStringLiteral("cart")];
  }
  Json list = Json::array();
  for (const CrmGroupText& g : kCrmGroups) {
    Json entry = Json::object();
    entry["key"] = g.key;
    entry["name"] = g.name;
    entry["desc"] = g.desc;
    // A group without readers still appears, with 0.
    entry["count"] = counts.value(QLatin1String(g.key));
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace crm

SampleReply crmV2(SampleContext& ctx, const Json& body) {
  // Built once, on the first call. The lambda drops the user, which crmSegmentsAction does not
  // take.
  static const std::map<QString, CrmAction> actions = {
      {QStringLiteral("segments"),
       [](SampleContext& c, const Json& b, const Json&) { return crmSegmentsAction(c, b); }},
      {QStringLiteral("live"), &crm::liveAction},
      {QStringLiteral("returns"), &crm::returnsAction},
      {QStringLiteral("overview"), &crm::overviewAction},
      {QStringLiteral("growth"), &crm::growthAction},
      {QStringLiteral("cart"), &crm::cartAction},
      {QStringLiteral("stories"), &crm::storiesAction},
      {QStringLiteral("story"), &crm::storyAction},
      {QStringLiteral("categories"), &crm::categoriesAction},
      {QStringLiteral("reader"), &crm::readerAction},
      {QStringLiteral("tag"), &crm::tagAction},
      {QStringLiteral("segment_list"), &crm::segmentListAction},
  };
  return crmDispatch(ctx, body, actions);
}

// A separate action table behind the same checks; an action of crmV2 is not reachable here unless
// listed.
SampleReply crmSegments(SampleContext& ctx, const Json& body) {
  static const std::map<QString, CrmAction> actions = {
      {QStringLiteral("counts"), &crm::segmentsCountsAction},
      {QStringLiteral("cohorts"), &crm::segmentsCohortsAction},
      {QStringLiteral("list"), &crm::segmentsListAction},
  };
  return crmDispatch(ctx, body, actions);
}

}  // namespace sample
