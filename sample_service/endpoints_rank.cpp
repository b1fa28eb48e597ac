// The reader rank and the month's reader prizes: boards of made-up reading times for every period
// and offset, the prize settings and rank switch kept for the run, and prize pictures served from
// memory.
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "endpoints.h"

namespace sample {
namespace {

struct RankState {
  bool rankEnabled = true;
  Json prizes;  // the stored settings; null until first read
};

RankState& rankState() {
  static RankState s;
  return s;
}

Json rankPrize(int rank, const char* title, const char* details, const QString& image) {
  Json p = Json::object();
  p["rank_no"] = rank;
  p["title"] = title;
  p["details"] = details;
  p["image_url"] = json::of(image);
  return p;
}

Json& storedPrizes() {
  Json& s = rankState().prizes;
  if (s.is_null()) {
    s = Json::object();
    s["enabled"] = true;
    s["winners_count"] = 3;
    s["heading"] = "এই মাসের সেরা পাঠকদের উপহার";
    s["note"] = "মাস শেষে শীর্ষ তিনজনের সঙ্গে যোগাযোগ করা হবে। পুরস্কার পাঠানো হবে ঠিকানায়।";
    Json list = Json::array();
    list.push_back(rankPrize(1, "পাঁচটি ছাপা বইয়ের সেট", "নিজের পছন্দের পাঁচটি বই, ঘরে পৌঁছে দেওয়া হবে",
                             QStringLiteral("/static/covers/s104.png")));
    list.push_back(rankPrize(2, "এক বছরের সদস্যপদ", "সব পেইড গল্প বারো মাস বিনা খরচে", QString()));
    list.push_back(rankPrize(3, "হাতে লেখা বুকমার্ক ও নোটবুক", "", QStringLiteral("/static/covers/s109.png")));
    s["prizes"] = std::move(list);
  }
  return s;
}

// Ten readers of our own; the demo reader (account 1) takes a place on some boards.
const char* const kRankNames[] = {"শ্রাবণী মজুমদার",  "রাকিব হাসান", "ঐন্দ্রিলা সেন",    "জাহিদ ইকবাল",
                                  "মেহজাবিন চৌধুরী", "সৌমিত্র পাল",  "নাফিসা তাবাসসুম", "আবির রহমান",
                                  "তৃষা বসু",         "কামরুল ইসলাম"};

QDate rankToday() { return QDateTime::currentDateTimeUtc().addSecs(6 * 3600).date(); }

// First and last day of the period `offset` periods back; weeks run from Saturday to Friday.
std::pair<QDate, QDate> rankRange(const QString& period, int offset) {
  const QDate today = rankToday();
  if (period == QLatin1String("day")) {
    const QDate d = today.addDays(offset);
    return {d, d};
  }
  if (period == QLatin1String("week")) {
    const int sinceSaturday = (today.dayOfWeek() - 6 + 7) % 7;
    const QDate start = today.addDays(-sinceSaturday + 7 * qint64(offset));
    return {start, start.addDays(6)};
  }
  const QDate first = QDate(today.year(), today.month(), 1).addMonths(offset);
  return {first, first.addMonths(1).addDays(-1)};
}

}  // namespace

bool sampleRankEnabled() { return rankState().rankEnabled; }

void resetRankState() { rankState() = RankState(); }

SampleReply getReaderRank(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!rankState().rankEnabled) {
    Json f = Json::object();
    f["disabled"] = true;
    f["rank_enabled"] = false;
    return SampleReply::ok(std::move(f), QStringLiteral("পাঠক র্যাংক কিছুদিনের জন্য বন্ধ রাখা হয়েছে।"));
  }
  QString period = asText(json::at(body, "period"));
  if (period != QLatin1String("day") && period != QLatin1String("week")) period = QStringLiteral("month");
  const int offset = int(std::clamp<qint64>(asInt(json::at(body, "offset")), -1000, 0));
  const qint64 userId = user ? asInt(json::at(*user, "id")) : 0;
  const QString role = user ? asText(json::at(*user, "role")) : QString();
  const bool staff = role == QLatin1String("admin") || role == QLatin1String("sub_admin");

  // Longer periods hold more reading; earlier periods a little less, and a new order of names.
  const double unit = period == QLatin1String("day") ? 60 : period == QLatin1String("week") ? 420 : 1800;
  const double fade = std::max(0.4, 1.0 + 0.08 * offset);
  const int listed = offset <= -4 ? 0 : offset == -3 ? 4 : 10;
  // Where the demo reader stands: 7th this month, 2nd this week, 12th today, unlisted before.
  std::optional<int> demoPlace;
  if (offset == 0)
    demoPlace = period == QLatin1String("month") ? 7 : period == QLatin1String("week") ? 2 : 12;
  const int steps[] = {124, 110, 100, 92, 88, 84, 82, 76, 70, 65, 52};

  Json top = Json::array();
  for (int i = 0; i < listed; ++i) {
    Json row = Json::object();
    const int place = i + 1;
    const bool demo = demoPlace == place && userId == 1;
    row["rank"] = place;
    row["name"] = demo ? json::at(*user, "name") : Json(kRankNames[(i - offset * 3 + 10) % 10]);
    row["seconds"] = qint64(std::llround(steps[i] * unit * fade));
    row["is_me"] = demo;
    top.push_back(std::move(row));
  }
  Json me = Json::object();
  me["eligible"] = user.has_value() && !staff;
  if (userId == 1 && demoPlace) {
    me["rank"] = *demoPlace;
    me["seconds"] = qint64(std::llround(steps[std::min(*demoPlace, 11) - 1] * unit * fade));
  } else {
    me["rank"] = nullptr;
    me["seconds"] = 0;
  }
  const auto [from, to] = rankRange(period, offset);
  Json f = Json::object();
  f["disabled"] = false;
  f["rank_enabled"] = true;
  f["top"] = std::move(top);
  f["me"] = std::move(me);
  f["total_readers"] = listed == 0                       ? 0
                       : period == QLatin1String("day")  ? 19
                       : period == QLatin1String("week") ? 46
                                                         : 128;
  f["daily_cap_hours"] = 4;
  f["from"] = json::of(from.toString(Qt::ISODate));
  f["to"] = json::of(to.toString(Qt::ISODate));
  return SampleReply::ok(std::move(f));
}

SampleReply readerPrizes(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("get")) {
    // Everyone reads the prizes; the switch comes along for the administration. Readers get the
    // places that win; staff every place written, so that a lowered count loses nothing.
    Json f = storedPrizes();
    const QString role = user ? roleOf(*user) : QString();
    if (role != QLatin1String("admin") && role != QLatin1String("sub_admin")) {
      const qint64 count = asInt(f["winners_count"]);
      Json shown = Json::array();
      for (const Json& p : asList(f["prizes"]))
        if (asInt(json::at(p, "rank_no")) <= count && !asText(json::at(p, "title")).isEmpty())
          shown.push_back(p);
      f["prizes"] = std::move(shown);
    }
    f["rank_enabled"] = rankState().rankEnabled;
    return SampleReply::ok(std::move(f));
  }
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("admin") && role != QLatin1String("sub_admin")) return notAllowed();
  if (action == QLatin1String("set_rank")) {
    const Json& on = json::at(body, "rank_enabled");
    if (!on.is_boolean()) return badRequest(QStringLiteral("র্যাংক চালু না বন্ধ, বোঝা যায়নি।"));
    rankState().rankEnabled = on.get<bool>();
    Json f = Json::object();
    f["rank_enabled"] = rankState().rankEnabled;
    return SampleReply::ok(std::move(f), rankState().rankEnabled ? QStringLiteral("পাঠক র্যাংক চালু হয়েছে।")
                                                                 : QStringLiteral("পাঠক র্যাংক বন্ধ হয়েছে।"));
  }
  if (action == QLatin1String("save")) {
    const qint64 count = asInt(json::at(body, "winners_count"));
    if (count < 1 || count > 10) return badRequest(QStringLiteral("বিজয়ীর সংখ্যা ১ থেকে ১০ হতে হবে।"));
    Json prizes = Json::array();
    for (const Json& p : asList(json::at(body, "prizes"))) {
      if (!p.is_object()) continue;
      const qint64 place = asInt(json::at(p, "rank_no"));
      if (place < 1 || place > 10) continue;
      prizes.push_back(rankPrize(int(place), "", "", asText(json::at(p, "image_url"))));
      prizes.back()["title"] = json::of(asText(json::at(p, "title")).trimmed());
      prizes.back()["details"] = json::of(asText(json::at(p, "details")).trimmed());
    }
    Json& s = storedPrizes();
    s["enabled"] = json::at(body, "enabled") == Json(true);
    s["winners_count"] = count;
    s["heading"] = json::of(asText(json::at(body, "heading")).trimmed());
    s["note"] = json::of(asText(json::at(body, "note")).trimmed());
    // Places with nothing written are not kept.
    Json kept = Json::array();
    for (const Json& p : prizes)
      if (!asText(json::at(p, "title")).isEmpty() || !asText(json::at(p, "details")).isEmpty() ||
          !asText(json::at(p, "image_url")).isEmpty())
        kept.push_back(p);
    s["prizes"] = std::move(kept);
    return SampleReply::ok(Json::object(), QStringLiteral("পুরস্কার সংরক্ষিত হয়েছে।"));
  }
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

SampleReply uploadPrizeImage(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("admin") && role != QLatin1String("sub_admin")) return notAllowed();
  const Json& file = json::at(body, "image");
  const Json& bytes = json::at(file, "bytes");
  if (!file.is_object() || !bytes.is_binary() || bytes.get_binary().empty())
    return badRequest(QStringLiteral("একটি ছবি বেছে নিন।"));
  if (bytes.get_binary().size() > 3'145'728) return badRequest(QStringLiteral("ছবির সাইজ ৩ MB-এর বেশি।"));
  // Kept in memory for this run under a name of ours, never the uploaded file's.
  const auto& raw = bytes.get_binary();
  const QString path =
      keepUploadedCover(QByteArray(reinterpret_cast<const char*>(raw.data()), qsizetype(raw.size())));
  Json f = Json::object();
  f["url"] = json::of(path);
  return SampleReply::ok(std::move(f), QStringLiteral("ছবি আপলোড হয়েছে।"));
}

}  // namespace sample
