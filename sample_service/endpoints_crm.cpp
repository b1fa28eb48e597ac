// The CRM reads of the sample service: crm_v2.php by action and crm_segments.php, over the
// generated readers of crm_sample.h.
#include <QHash>
#include <algorithm>
#include <functional>
#include <optional>

#include "core/clock.h"
#include "crm_sample.h"
#include "endpoints.h"

namespace sample::crm {

namespace {

// A small fixed generator: the same readers on every run and every machine.
class CrmRng {
 public:
  explicit CrmRng(quint32 seed) : s_(seed) {}
  quint32 next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // lo..hi, both included.
  int in(int lo, int hi) { return hi <= lo ? lo : lo + int(next() % quint32(hi - lo + 1)); }
  bool chance(int percent) { return int(next() % 100) < percent; }

 private:
  quint32 s_;
};

struct CrmName {
  const char* bn;
  const char* latin;
};

const CrmName kGiven[] = {
    {"নুসরাত", "nusrat"},    {"তাহমিদ", "tahmid"},   {"সাদিয়া", "sadia"},   {"রাফি", "rafi"},
    {"ফারজানা", "farzana"}, {"ইমরান", "imran"},     {"মৌমিতা", "moumita"}, {"আসিফ", "asif"},
    {"তানভীর", "tanvir"},   {"জান্নাত", "jannat"},   {"সাকিব", "sakib"},    {"মেহজাবিন", "mehjabin"},
    {"রিয়াদ", "riyad"},     {"শর্মিলা", "sharmila"}, {"অনিক", "anik"},      {"লামিয়া", "lamia"},
    {"কৌশিক", "koushik"},   {"তাসনিম", "tasnim"},   {"মাহির", "mahir"},    {"প্রিয়াঙ্কা", "priyanka"},
};
const CrmName kFamily[] = {
    {"ইসলাম", "islam"}, {"রহমান", "rahman"},  {"চৌধুরী", "chowdhury"},  {"সরকার", "sarkar"},
    {"হক", "haque"},    {"দাশ", "das"},       {"আহমেদ", "ahmed"},      {"মজুমদার", "majumder"},
    {"খান", "khan"},    {"বিশ্বাস", "biswas"}, {"তালুকদার", "talukder"},
};
const char* const kDomains[] = {"gmail.com", "yahoo.com", "outlook.com"};

constexpr int kReaderCount = 80;

struct CatalogueBook {
  qint64 id = 0;
  qint64 price = 0;  // 0 for free books
};

QList<CatalogueBook> catalogueBooks(SampleContext& ctx) {
  QList<CatalogueBook> out;
  const Json& file = ctx.data(QStringLiteral("stories"));
  const Json& list = file.is_array() ? file : asList(json::at(file, "stories"));
  for (const Json& s : list) {
    if (!approved(s)) continue;
    const qint64 id = asInt(json::at(s, "story_id")) ? asInt(json::at(s, "story_id")) : idOf(s);
    if (id <= 0) continue;
    const bool paid = asText(json::at(s, "pricing_type")) == QStringLiteral("পেইড");
    out.append({id, paid ? std::max<qint64>(asInt(json::at(s, "book_price")), 0) : 0});
  }
  if (out.isEmpty()) out.append({101, 0});
  return out;
}

// Reading days of one reader by the shape of their habit; newest first.
QList<ReadDay> readingFor(CrmRng& rng, int shape, int joined, const QList<CatalogueBook>& books) {
  QList<int> days;
  const auto add = [&](int d) {
    if (d >= 0 && d <= joined && !days.contains(d)) days.append(d);
  };
  switch (shape) {
    case 0:  // regular: most days of the last four weeks, and older habit
      for (int d = 0; d < 28; ++d)
        if (d == 1 || rng.chance(45)) add(d);
      for (int d = 28; d < joined; d += rng.in(3, 9)) add(d);
      break;
    case 1:  // active: a day or two this week, a day a week and a half ago
      add(rng.in(0, 6));
      if (rng.chance(50)) add(rng.in(0, 6));
      add(rng.in(9, 12));
      for (int d = 30; d < joined; d += rng.in(8, 20)) add(d);
      break;
    case 2:  // new: first read after joining, all inside the last two weeks
      for (int d = std::min(joined, 12); d >= 0; d -= rng.in(1, 4)) add(d);
      break;
    case 3:  // reactivated: back this week after weeks away
      add(rng.in(0, 5));
      for (int d = rng.in(24, 40); d < joined; d += rng.in(5, 15)) add(d);
      break;
    case 4:  // at risk: last read one to three weeks ago
      for (int d = rng.in(8, 19); d < joined; d += rng.in(3, 10)) add(d);
      break;
    case 5:  // inactive: nothing for more than three weeks
      for (int d = rng.in(23, 150); d < joined; d += rng.in(4, 20)) add(d);
      break;
    default:  // never: at most a glance under a minute
      break;
  }
  std::sort(days.begin(), days.end());
  QList<ReadDay> out;
  for (int d : days) {
    const CatalogueBook& b = books[rng.in(0, int(books.size()) - 1)];
    out.append({d, b.id, rng.in(90, 2600), rng.in(6, 23)});
  }
  if (shape == 6 && rng.chance(60)) {
    const CatalogueBook& b = books[rng.in(0, int(books.size()) - 1)];
    out.append({rng.in(0, std::max(0, joined)), b.id, rng.in(8, 50), rng.in(8, 22)});
  }
  return out;
}

QList<Reader> makeReaders(SampleContext& ctx) {
  const QList<CatalogueBook> books = catalogueBooks(ctx);
  QList<CatalogueBook> paid;
  for (const auto& b : books)
    if (b.price > 0) paid.append(b);
  if (paid.isEmpty()) paid.append({books.first().id, 50});

  CrmRng rng(0x5EED2026u);
  // Shapes in a fixed pattern so that every group has members: regular, active, new, reactivated,
  // at risk, inactive, never.
  const int shapes[] = {0, 1, 5, 2, 0, 3, 4, 5, 1, 6, 0, 4};
  QList<Reader> out;
  for (int i = 0; i < kReaderCount; ++i) {
    Reader r;
    r.id = 1001 + i;
    const CrmName& given = kGiven[i % std::size(kGiven)];
    const CrmName& family = kFamily[(i * 7 + i / 3) % std::size(kFamily)];
    r.name = QString::fromUtf8(given.bn) + QLatin1Char(' ') + QString::fromUtf8(family.bn);
    r.email = QStringLiteral("%1.%2%3@%4")
                  .arg(QLatin1String(given.latin), QLatin1String(family.latin))
                  .arg(i % 4 == 0 ? QString() : QString::number(rng.in(11, 98)))
                  .arg(QLatin1String(kDomains[i % std::size(kDomains)]));
    const int shape = shapes[i % std::size(shapes)];
    r.joinedDaysAgo = shape == 2 ? rng.in(3, 12) : rng.in(35, 420);
    r.reads = readingFor(rng, shape, r.joinedDaysAgo, books);

    // Carts: added a while after joining; some bought, some taken out, some left waiting.
    // Two chances of a cart, so that the carts tab has a believable queue of unbought ones.
    for (const int chance : {65, 40}) {
      if (!rng.chance(chance) || shape == 6) continue;
      const CatalogueBook& b = paid[rng.in(0, int(paid.size()) - 1)];
      CartItem c;
      c.daysAgo = rng.in(1, std::min(60, r.joinedDaysAgo));
      c.storyId = b.id;
      const int roll = rng.in(0, 9);
      c.end = roll < 5 ? CartItem::End::Left : (roll < 7 ? CartItem::End::Removed : CartItem::End::Bought);
      c.endDaysAgo = std::max(0, c.daysAgo - rng.in(0, 3));
      r.carts.append(c);
      if (c.end == CartItem::End::Bought) r.purchases.append({c.endDaysAgo, b.id, b.price});
    }
    if (shape != 6 && rng.chance(22)) {
      const CatalogueBook& b = paid[rng.in(0, int(paid.size()) - 1)];
      r.purchases.append({rng.in(0, r.joinedDaysAgo), b.id, b.price});
    }
    out.append(r);
  }
  // Two readers asked not to be contacted by hand, and one left the e-mails.
  out[6].tags.append(QStringLiteral("no_contact"));
  out[30].tags.append(QStringLiteral("no_contact"));
  out[43].optedOut = true;
  return out;
}

// Days from the day back to today (negative for a day after today).
int daysBefore(const QDate& day) { return int(day.daysTo(today())); }

}  // namespace

QDate today() { return Clock::nowUtc().addSecs(6 * 3600).date(); }

const QList<Reader>& readers(SampleContext& ctx) {
  static const QList<Reader> made = makeReaders(ctx);
  return made;
}

bool maySeeCrm(const Json& user) {
  const QString role = roleOf(user);
  return role == QLatin1String("admin") || role == QLatin1String("sub_admin") ||
         role == QLatin1String("content_manager");
}

QString shownEmail(const Json& viewer, const QString& email) {
  if (roleOf(viewer) == QLatin1String("admin")) return email;
  const qsizetype at = email.indexOf(QLatin1Char('@'));
  if (at <= 0) return QStringLiteral("***");
  return email.left(1) + QStringLiteral("***") + email.mid(at);
}

QString lifecycleOf(const Reader& r, const QDate& asOf) {
  const int shift = daysBefore(asOf);
  if (r.joinedDaysAgo < shift) return {};
  // Real reading days before or on the day, as days before it, newest first.
  QList<int> days;
  for (const ReadDay& d : r.reads) {
    const int ago = d.daysAgo - shift;
    if (ago >= 0 && d.seconds >= 60 && !days.contains(ago)) days.append(ago);
  }
  if (days.isEmpty()) return QStringLiteral("never");
  std::sort(days.begin(), days.end());
  if (days.last() < 14) return QStringLiteral("new");
  const int last = days.first();
  if (last < 7) {
    const auto in28 = std::count_if(days.begin(), days.end(), [](int d) { return d < 28; });
    if (in28 >= 4) return QStringLiteral("regular");
    // The first reading of this week and the one before it.
    const auto firstOld = std::find_if(days.begin(), days.end(), [](int d) { return d >= 7; });
    const int weekFirst = *std::prev(firstOld);
    if (firstOld != days.end() && *firstOld - weekFirst >= 14) return QStringLiteral("reactivated");
    return QStringLiteral("active");
  }
  return last <= 20 ? QStringLiteral("at_risk") : QStringLiteral("inactive");
}

bool isPaying(const Reader& r, const QDate& asOf) {
  const int shift = daysBefore(asOf);
  return std::any_of(r.purchases.begin(), r.purchases.end(),
                     [&](const Purchase& p) { return p.daysAgo >= shift; });
}

bool holdsCart(const Reader& r, const QDate& asOf) {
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
  fields["from"] = json::at(body, "from");
  fields["to"] = json::of(crmAsOf(body).toString(QStringLiteral("yyyy-MM-dd")));
  fields["segments"] = crm::segmentEntries(ctx, crmAsOf(body));
  return SampleReply::ok(std::move(fields));
}

using CrmAction = std::function<SampleReply(SampleContext&, const Json& body, const Json& user)>;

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
    if (group.isEmpty()) continue;
    ++counts[group];
    if (isPaying(r, asOf)) ++counts[QStringLiteral("paying")];
    if (holdsCart(r, asOf)) ++counts[QStringLiteral("cart")];
  }
  Json list = Json::array();
  for (const CrmGroupText& g : kCrmGroups) {
    Json entry = Json::object();
    entry["key"] = g.key;
    entry["name"] = g.name;
    entry["desc"] = g.desc;
    entry["count"] = counts.value(QLatin1String(g.key));
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace crm

SampleReply crmV2(SampleContext& ctx, const Json& body) {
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

SampleReply crmSegments(SampleContext& ctx, const Json& body) {
  static const std::map<QString, CrmAction> actions = {
      {QStringLiteral("counts"), &crm::segmentsCountsAction},
      {QStringLiteral("cohorts"), &crm::segmentsCohortsAction},
      {QStringLiteral("list"), &crm::segmentsListAction},
  };
  return crmDispatch(ctx, body, actions);
}

}  // namespace sample
