// The reader rank and the month's reader prizes: boards of the reading time of the records'
// sessions (ledger.h) for every period and offset, at most four hours a day counted; the prize
// settings and rank switch kept for the run, and prize pictures served from memory.
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "endpoints.h"
#include "ledger.h"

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

constexpr qint64 kDailyCapHours = 4;
constexpr int kBoardSize = 10;

QDate rankToday() { return ledger::todayBd(); }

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

  // Everyone's reading in the period, at most four hours a day; staff who run the prizes stand aside.
  const auto [from, to] = rankRange(period, offset);
  std::map<qint64, std::map<QDate, qint64>> perDay;
  for (const ledger::Session& x : ledger::sessions(ctx)) {
    const QDate d = x.at.date();
    if (d >= from && d <= to) perDay[x.user][d] += x.seconds;
  }
  struct Entry {
    qint64 id;
    QString name;
    qint64 seconds;
  };
  QList<Entry> board;
  for (const auto& [id, days] : perDay) {
    const auto who = ledger::person(ctx, id);
    if (!who || who->role == QLatin1String("admin") || who->role == QLatin1String("sub_admin")) continue;
    qint64 sum = 0;
    for (const auto& [d, sec] : days) sum += std::min(sec, kDailyCapHours * 3600);
    if (sum > 0) board.append({id, who->name, sum});
  }
  std::stable_sort(board.begin(), board.end(), [](const Entry& a, const Entry& b) {
    return a.seconds != b.seconds ? a.seconds > b.seconds : a.id < b.id;
  });
  Json top = Json::array();
  for (int i = 0; i < board.size() && i < kBoardSize; ++i) {
    Json row = Json::object();
    row["rank"] = i + 1;
    row["name"] = json::of(board[i].name);
    row["seconds"] = board[i].seconds;
    row["is_me"] = board[i].id == userId;
    top.push_back(std::move(row));
  }
  Json me = Json::object();
  me["eligible"] = user.has_value() && !staff;
  me["rank"] = nullptr;
  me["seconds"] = 0;
  for (int i = 0; i < board.size(); ++i)
    if (board[i].id == userId && !staff) {
      me["rank"] = i + 1;
      me["seconds"] = board[i].seconds;
    }
  Json f = Json::object();
  f["disabled"] = false;
  f["rank_enabled"] = true;
  f["top"] = std::move(top);
  f["me"] = std::move(me);
  f["total_readers"] = qint64(board.size());
  f["daily_cap_hours"] = kDailyCapHours;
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
