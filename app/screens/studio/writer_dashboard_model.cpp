/*
 * Holds the data behind the writer's dashboard and decides how it is read. A load runs from fetch
 * through statsOf and storiesOf into apply, which replaces the figures and stories and stores a
 * complete result under the user's key; loadFromCache can put that copy back before a fresh load
 * begins. A story's status is not kept anywhere: statusOf derives it from the fields whenever a
 * filter or counter needs it, so they share one rule. beginLoad belongs before fetch and apply
 * after it, as they drive the loading flag.
 */
#include "writer_dashboard_model.h"

#include "core/prefs.h"
#include "services/api_service.h"
#include "services/session.h"
#include "services/workflow_api.h"
#include "widgets/lux/lux_ui.h"

namespace {
constexpr QRgb kDashOrange = 0xFFFF9F5A;
constexpr QRgb kDashRed = 0xFFF87171;
}  // namespace

// The order of the tests is the rule: an open revision request outranks the stored status, so an
// approved story with needs_revision_count 1 is "revision". With none open, approved and
// pending_count 2 gives "published_pending", and an unknown or empty status falls through to
// "review".
QString WriterDashboardModel::statusOf(const Json& story) {
  if (asInt(json::at(story, "needs_revision_count")) > 0) return QStringLiteral("revision");
  const QString status = asText(json::at(story, "status"));
  if (status == QLatin1String("rejected")) return QStringLiteral("rejected");
  if (status == QLatin1String("approved"))
    return asInt(json::at(story, "pending_count")) == 0 ? QStringLiteral("published")
                                                        : QStringLiteral("published_pending");
  return QStringLiteral("review");
}

WriterStatusInfo WriterDashboardModel::statusInfo(const QString& status, bool dark) {
  const LuxColors c(dark);
  if (status == QLatin1String("revision"))
    return {QStringLiteral("সংশোধন দরকার"), QColor::fromRgba(kDashOrange)};
  if (status == QLatin1String("rejected")) return {QStringLiteral("বাতিল"), QColor::fromRgba(kDashRed)};
  if (status == QLatin1String("published")) return {QStringLiteral("প্রকাশিত"), c.green()};
  if (status == QLatin1String("published_pending")) return {QStringLiteral("পরিবর্তন পর্যালোচনায়"), c.amber()};
  return {QStringLiteral("পর্যালোচনায়"), c.amber()};
}

bool WriterDashboardModel::exclusiveChosen(const Json& story) {
  if (!story.is_object() || !story.contains("exclusive_chosen")) return true;
  return truthy(story["exclusive_chosen"]);
}

bool WriterDashboardModel::isExclusive(const Json& story) {
  return exclusiveChosen(story) && truthy(json::at(story, "is_exclusive"));
}

// A "published_pending" story passes both the published and the review filter. An unknown key
// behaves like "all" and lets every story through.
bool WriterDashboardModel::passesFilter(const Json& story) const {
  const QString s = statusOf(story);
  if (filterKey == QLatin1String("published"))
    return s == QLatin1String("published") || s == QLatin1String("published_pending");
  if (filterKey == QLatin1String("review"))
    return s == QLatin1String("review") || s == QLatin1String("revision") ||
           s == QLatin1String("published_pending");
  if (filterKey == QLatin1String("revision")) return s == QLatin1String("revision");
  return true;
}

bool WriterDashboardModel::passesSearch(const Json& story) const {
  const QString q = search.trimmed();
  if (q.isEmpty()) return true;
  // One matching field is enough. The query has lost its outer spaces but is otherwise matched as
  // typed, letter case included.
  for (const char* key : {"story_title", "genre", "sub_genre"})
    if (asText(json::at(story, key)).contains(q, Qt::CaseSensitive)) return true;
  return false;
}

QList<Json> WriterDashboardModel::visible() const {
  QList<Json> out;
  for (const Json& s : stories)
    if (passesFilter(s) && passesSearch(s)) out << s;
  return out;
}

int WriterDashboardModel::revisionCount() const { return int(revisionStories().size()); }

int WriterDashboardModel::exclusivePending() const {
  int n = 0;
  for (const Json& s : stories) n += exclusiveChosen(s) ? 0 : 1;
  return n;
}

QList<Json> WriterDashboardModel::revisionStories() const {
  QList<Json> out;
  for (const Json& s : stories)
    if (statusOf(s) == QLatin1String("revision")) out << s;
  return out;
}

QString WriterDashboardModel::cacheKey() {
  const qint64 id = sessionUser ? sessionUser->id() : 0;
  return kCachePrefix + QString::number(id);
}

bool WriterDashboardModel::loadFromCache() {
  const Json& stored = Prefs::main().get(cacheKey());
  if (!stored.is_string()) return false;
  const std::optional<Json> copy = json::parse(QByteArray::fromStdString(stored.get<std::string>()));
  if (!copy || !copy->is_object()) return false;
  const std::optional<Json> st = statsOf(json::at(*copy, "stats"));
  const std::optional<QList<Json>> list = storiesOf(json::at(*copy, "stories"));
  // Both parts are checked before anything is assigned, so an unusable copy leaves the model as it
  // was.
  if (!st || !list) return false;
  stats = *st;
  stories = *list;
  loading = false;
  cacheShown = true;
  return true;
}

void WriterDashboardModel::saveCache() const {
  Json list = Json::array();
  for (const Json& s : stories) list.push_back(s);
  const Json copy = Json{{"stats", stats}, {"stories", std::move(list)}};
  // A store that cannot be written is ignored: the page still shows the fresh data.
  Prefs::main().setString(cacheKey(), QString::fromUtf8(json::dump(copy)));
}

void WriterDashboardModel::beginLoad() {
  // After a stored copy with no stories in it, cacheShown alone keeps the page from going back to
  // the skeleton.
  if (!cacheShown && stories.isEmpty()) loading = true;
}

std::optional<Json> WriterDashboardModel::statsOf(const Json& v) {
  if (!v.is_object()) return std::nullopt;
  return v;
}

std::optional<QList<Json>> WriterDashboardModel::storiesOf(const Json& v) {
  if (!v.is_array()) return std::nullopt;
  QList<Json> out;
  for (const Json& s : v)
    if (s.is_object()) out << s;
  return out;
}

QCoro::Task<WriterDashFetch> WriterDashboardModel::fetch() {
  const ApiReply dash = co_await WorkflowApi::getWriterDashboard();
  if (dash.success()) {
    WriterDashFetch f{statsOf(dash["stats"]), storiesOf(dash["stories"])};
    // A dashboard reply lacking either part is dropped whole; both parts are then asked for again
    // below.
    if (f.complete()) co_return f;
  }
  // Both older endpoints, started together.
  QCoro::Task<ApiReply> statsTask = ApiService::getWriterStats();
  QCoro::Task<ApiReply> storiesTask = ApiService::getMyStories();
  const ApiReply statsReply = co_await std::move(statsTask);
  const ApiReply storiesReply = co_await std::move(storiesTask);
  WriterDashFetch f;
  if (statsReply.success()) f.stats = statsOf(statsReply["stats"]);
  if (storiesReply.success()) f.stories = storiesOf(storiesReply["stories"]);
  co_return f;
}

// Runs after a failed load too: loading still ends, and a part that did not arrive leaves the
// shown one in place. A half load is not stored, so it cannot overwrite the last complete copy.
void WriterDashboardModel::apply(const WriterDashFetch& fetched) {
  loading = false;
  if (fetched.stats) stats = *fetched.stats;
  if (fetched.stories) stories = *fetched.stories;
  if (fetched.complete()) saveCache();
}
