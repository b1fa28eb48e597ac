// The marketing image library: the covers of the sample catalogue page by page
// (get_marketing_images.php) and the "used" badge that staff set once a cover is posted
// (set_marketing_used.php), kept for the run.
#include <QDateTime>
#include <map>

#include "core/bn_text.h"
#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {
// Lists story covers with search, filter and paging, and lets staff put a "used" mark on them or
// take it off. Both requests check the role, call miSeed() and then work on the list from
// miLibrary(), so what cannot be listed cannot be marked. Marks live apart from the stories, in
// miState() by story id, and miRecord() joins the two for the reply. miSeed() has to run before
// marks are read, or the sample ones would be missing.
constexpr int kMiPageSize = 12;
// The approved covers the library shows; the pending ones come on top under "all".
constexpr int kMiApprovedCovers = 30;

// Having an entry in the map is what makes a cover used; the two texts only say who set the mark
// and when.
struct MiMark {
  QString by;
  QString at;
};

struct MiState {
  bool seeded = false;
  std::map<qint64, MiMark> marks;
};

MiState& miState() {
  static MiState s;
  return s;
}

// A stamp written as of the data's day, moved like the data.
QString dataStamp(const char* written) {
  return ledger::stamp(ledger::fromDataDay(ledger::parseStamp(QString::fromLatin1(written))));
}

// A few covers were posted before the run began.
void miSeed() {
  // The flag, and not an empty map, decides whether to seed. Otherwise taking off the last mark
  // would bring the sample ones back on the next request.
  MiState& s = miState();
  if (s.seeded) return;
  s.seeded = true;
  const QString farhan = QStringLiteral("ফারহান কবির");
  const QString mahbuba = QStringLiteral("মাহবুবা রহমান");
  s.marks[102] = {farhan, dataStamp("2025-11-28 19:40:00")};
  s.marks[105] = {farhan, dataStamp("2025-12-02 11:05:00")};
  s.marks[109] = {mahbuba, dataStamp("2025-12-09 21:15:00")};
  s.marks[114] = {farhan, dataStamp("2025-12-12 10:30:00")};
  s.marks[120] = {mahbuba, dataStamp("2025-12-15 18:20:00")};
}

// Both reading and marking ask this one test, so a role added here gains both.
bool mayUseLibrary(const Json& user) {
  const QString r = roleOf(user);
  return r == QLatin1String("admin") || r == QLatin1String("sub_admin") ||
         r == QLatin1String("content_manager");
}

QString miNow() {
  // Six hours are added to UTC by hand, which gives Bangladesh time whatever zone the server runs
  // in.
  return QDateTime::currentDateTimeUtc().addSecs(6 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Every story of the library in catalogue order: the first approved covers, then the pending ones.
QList<Json> miLibrary(SampleContext& ctx) {
  QList<Json> approvedOnes, pending;
  // Held in a named variable so that the list lives as long as the loop over it.
  const Json stories = sampleStories(ctx);
  for (const Json& s : asList(stories)) {
    // Stories without a cover are left out before counting, so they take no place among the 30
    // approved ones.
    if (asText(json::at(s, "cover_url")).isEmpty()) continue;
    const QString status = asText(json::at(s, "status"));
    if (status == QLatin1String("approved")) {
      // From the 31st approved cover on, stories are passed over, but the loop goes on because
      // pending ones may still follow. Those have no limit.
      if (approvedOnes.size() < kMiApprovedCovers) approvedOnes << s;
    } else if (status == QLatin1String("pending")) {
      pending << s;
    }
  }
  return approvedOnes + pending;
}

// Yes/no fields go out as the texts "1" and "0", not as booleans. The name and time of the mark
// are null when there is none.
Json miRecord(const Json& s) {
  const qint64 id = idOf(s);
  const QString cover = asText(json::at(s, "cover_url"));
  Json r = Json::object();
  r["story_id"] = id;
  for (const char* key : {"story_title", "author_name", "genre", "sub_genre", "story_type"})
    r[key] = json::of(asText(json::at(s, key)));
  r["cover_url"] = json::of(cover);
  // The part after the last slash: "covers/a.jpg" gives "a.jpg", and a text without a slash stays
  // whole.
  r["cover_image"] = json::of(cover.section(u'/', -1));
  r["pricing_type"] = json::of(asText(json::at(s, "pricing_type")));
  r["book_price"] = json::of(asText(json::at(s, "book_price")));
  r["is_single_sale"] = isTruthy(json::at(s, "can_buy_alone")) ? "1" : "0";
  r["status"] = json::of(asText(json::at(s, "status")));
  const auto mark = miState().marks.find(id);
  const bool used = mark != miState().marks.end();
  r["marketing_used"] = used ? "1" : "0";
  r["marketing_used_by_name"] = used ? json::of(mark->second.by) : Json();
  r["marketing_used_at"] = used ? json::of(mark->second.at) : Json();
  return r;
}

// An empty search matches everything. Otherwise one of the three fields has to contain the text,
// regardless of case; sub_genre is not searched.
bool miMatches(const Json& s, const QString& search) {
  if (search.isEmpty()) return true;
  for (const char* key : {"story_title", "author_name", "genre"})
    if (asText(json::at(s, key)).contains(search, Qt::CaseInsensitive)) return true;
  return false;
}
}  // namespace

void resetMarketingImagesState() { miState() = MiState(); }

SampleReply getMarketingImages(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!mayUseLibrary(*user)) return notAllowed();
  miSeed();
  // Pages count from zero, and a negative number is treated as the first page.
  const qint64 page = std::max<qint64>(0, asInt(json::at(body, "page")));
  const QString search = asText(json::at(body, "search")).trimmed();
  // Only the exact word "all" adds the pending covers; every other value, or none, leaves approved
  // ones.
  const bool all = asText(json::at(body, "status")) == QLatin1String("all");
  const QString used = asText(json::at(body, "used"));
  qint64 usedCount = 0, unusedCount = 0;
  QList<Json> rows;
  for (const Json& s : miLibrary(ctx)) {
    if (!all && !approved(s)) continue;
    if (!miMatches(s, search)) continue;
    const bool isUsed = miState().marks.count(idOf(s)) > 0;
    // Counted after status and search but before the used filter, so both numbers stay the same
    // whichever filter is chosen. With 30 matches of which 5 are marked, asking for "used" gives
    // total 5, used_count 5 and unused_count 25.
    ++(isUsed ? usedCount : unusedCount);
    if (used == QLatin1String("used") && !isUsed) continue;
    if (used == QLatin1String("unused") && isUsed) continue;
    rows << s;
  }
  Json images = Json::array();
  // With 30 rows, page 1 shows rows 12 to 23 and has_more is true (24 < 30). Page 2 shows the last
  // 6 and has_more is false (36 < 30 fails). A page beyond the end gives an empty list, not an
  // error.
  const qint64 first = page * kMiPageSize;
  for (qint64 i = first; i < rows.size() && i < first + kMiPageSize; ++i) images.push_back(miRecord(rows[i]));
  Json f = Json::object();
  f["images"] = std::move(images);
  f["total"] = qint64(rows.size());
  f["used_count"] = usedCount;
  f["unused_count"] = unusedCount;
  f["has_more"] = first + kMiPageSize < rows.size();
  return SampleReply::ok(std::move(f));
}

SampleReply setMarketingUsed(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!mayUseLibrary(*user)) return notAllowed();
  miSeed();
  const Json& flag = json::at(body, "used");
  // A 1 or a "true" in quotes is refused too, because this flag decides between setting and
  // removing.
  if (!flag.is_boolean()) return badRequest(QStringLiteral("ব্যাজ বসানো না তোলা, বোঝা যায়নি।"));
  const bool used = flag.get<bool>();
  QList<qint64> known;
  for (const Json& s : miLibrary(ctx)) known << idOf(s);
  QList<qint64> ids;
  for (const Json& v : asList(json::at(body, "story_ids"))) {
    const std::optional<qint64> id =
        v.is_number_integer() ? std::optional<qint64>(v.get<qint64>()) : std::nullopt;
    // Ids that are not whole numbers, not in the library or already taken are passed over
    // silently. If 102 is in the library, [102, 102, "105"] leaves one id, and the number in the
    // message is 1.
    if (id && known.contains(*id) && !ids.contains(*id)) ids << *id;
  }
  if (ids.isEmpty()) return SampleReply::fail(QStringLiteral("কোনো কভার বাছাই করা হয়নি।"));
  const QString by = asText(json::at(*user, "name"));
  const QString at = miNow();
  // The whole batch gets the same name and time. Marking a marked cover replaces its earlier
  // entry; removing a mark that is not there does nothing, yet the cover still counts in the
  // message.
  for (qint64 id : ids) {
    if (used)
      miState().marks[id] = {by, at};
    else
      miState().marks.erase(id);
  }
  Json f = Json::object();
  if (used) {
    f["used_by_name"] = json::of(by);
    f["used_at"] = json::of(at);
  }
  const QString n = luxBn(qint64(ids.size()));
  return SampleReply::ok(std::move(f), used ? n + QStringLiteral("টি কভারে ব্যাজ বসানো হয়েছে।")
                                            : n + QStringLiteral("টি কভার থেকে ব্যাজ তোলা হয়েছে।"));
}

}  // namespace sample
