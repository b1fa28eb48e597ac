// The review desk's reads: the paged tab lists over the review pipeline (search over title, author
// and genre; the published catalogue's filters and figures on the approved tab) and the desk's
// statistics (counts, tile figures, today's totals, the team for admins and sub-admins, and the
// unfinished review of the demo reviewer).
#include <QDateTime>
#include <map>

#include "core/clock.h"
#include "endpoints.h"
#include "ledger.h"
#include "services/review_episode.h"

namespace sample {
namespace {
// Both handlers check the sign-in and the desk role first, then go through reviewEpisodes and sort
// each episode into a tab with tabKeyFor. getReviewList counts the tabs after the search but
// before the filter, gathers the rows of the requested tab and cuts one page out of them; on the
// approved tab it also passes the unfiltered rows to publishedFigures. reviewDeskStats first
// copies the episodes into a list, because the team figures read them a second time for their
// locks. Neither handler keeps state of its own between calls, and the day and month figures
// compare Bangladesh-time stamps as text.
constexpr int kPageSize = 10;

bool isDeskStaff(const QString& role) {
  return role == QLatin1String("reviewer") || role == QLatin1String("content_manager") ||
         role == QLatin1String("sub_admin") || role == QLatin1String("admin");
}

QString lowered(const QString& s) { return s.toLower(); }

// An empty search lets each row through; otherwise a hit in one of the four fields is enough. Both
// sides are lowercased, so "Love" finds "a lovely day". The caller trims the search, because
// spaces count as part of the text to find.
bool matchesSearch(const Json& row, const QString& search) {
  if (search.isEmpty()) return true;
  const QString q = lowered(search);
  for (const char* key : {"story_title", "author_name", "genre", "sub_genre"})
    if (lowered(asText(json::at(row, key))).contains(q)) return true;
  return false;
}

// The active categories a reader can pick (not the automatic ones), in their order.
QList<Json> pickableCategories(SampleContext& ctx) {
  QList<Json> out;
  for (const Json& c : asList(json::at(ctx.data(QStringLiteral("catalogue")), "categories"))) {
    // The cat: filter and the published figures both go through this list, so a category skipped
    // here can be neither counted nor filtered by.
    if (!asText(json::at(c, "auto")).isEmpty() || !isTruthy(json::at(c, "is_active"))) continue;
    out << c;
  }
  return out;
}

QStringList categoriesOf(const Json& story) {
  QStringList out;
  for (const Json& n : asList(json::at(story, "cats"))) out << asText(n);
  return out;
}

// Membership is by exact name, through the story's cats list or its genre, so one story can fall
// in several categories.
bool inCategory(const Json& story, const Json& cat) {
  const QString name = asText(json::at(cat, "name"));
  return categoriesOf(story).contains(name) || asText(json::at(story, "genre")) == name;
}

bool isPaid(const Json& row) { return asText(json::at(row, "pricing_type")) == rv::kModePaid; }

// Whether a published row passes the catalogue filter.
bool passesFilter(SampleContext& ctx, const Json& row, const Json& story, const QString& filter) {
  if (filter.isEmpty()) return true;
  if (filter == QLatin1String("free")) return !isPaid(row);
  if (filter == QLatin1String("paid")) return isPaid(row);
  if (filter == QLatin1String("pd")) return truthy(json::at(story, "is_pd"));
  // "cat:12" drops its first four characters and looks up id 12. Text that is no number parses as
  // 0, and an id outside the pickable ones matches no row instead of lifting the filter.
  if (filter.startsWith(QLatin1String("cat:"))) {
    const qint64 id = filter.mid(4).toLongLong();
    for (const Json& c : pickableCategories(ctx))
      if (idOf(c) == id) return inCategory(story, c);
    return false;
  }
  // Whatever is left is taken as a story type and compared exactly, so an unknown word gives an
  // empty list rather than an error.
  return asText(json::at(row, "story_type")) == filter;
}

// The published catalogue's figures over the approved rows that match the search.
Json publishedFigures(SampleContext& ctx, const QList<std::pair<Json, Json>>& approvedRows) {
  qint64 free = 0, paid = 0, pd = 0;
  std::map<QString, qint64> types;
  // The map sorts by key, so this list keeps the types in the order in which they first turn up.
  QStringList typeOrder;
  for (const auto& [row, story] : approvedRows) {
    (isPaid(row) ? paid : free) += 1;
    if (truthy(json::at(story, "is_pd"))) ++pd;
    const QString type = asText(json::at(row, "story_type"));
    // A row without a type still counts as free or paid and in the total, so the type counts can
    // add up to less than the total.
    if (type.isEmpty()) continue;
    if (!types.count(type)) typeOrder << type;
    ++types[type];
  }
  Json typeList = Json::array();
  for (const QString& t : typeOrder)
    typeList.push_back(Json{{"key", json::of(t)}, {"name", json::of(t)}, {"count", types[t]}});
  Json cats = Json::array();
  for (const Json& c : pickableCategories(ctx)) {
    // The rows are scanned again for each category. A story in two categories counts in both, so
    // these figures can add up to more than the total.
    qint64 n = 0;
    for (const auto& [row, story] : approvedRows) n += inCategory(story, c) ? 1 : 0;
    cats.push_back(
        Json{{"id", idOf(c)}, {"name", json::at(c, "name")}, {"count", n}, {"icon", json::at(c, "icon")}});
  }
  Json f = Json::object();
  f["total"] = qint64(approvedRows.size());
  f["free"] = free;
  f["paid"] = paid;
  f["pd"] = pd;
  f["types"] = std::move(typeList);
  f["cats"] = std::move(cats);
  return f;
}

// Shifts the UTC clock by a fixed six hours: 20:30 UTC on 1 May gives 02:30 on 2 May. The day and
// month come first at fixed widths, which the two stamp checks below depend on.
QString bdNow() {
  return QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC)
      .addSecs(6 * 3600)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Compares the first ten characters, yyyy-MM-dd, so the stamp must be in Bangladesh time and in
// bdNow's format. An empty stamp never matches.
bool stampToday(const Json& row, const char* key) {
  return asText(json::at(row, key)).left(10) == bdNow().left(10);
}
// The same comparison on seven characters, yyyy-MM.
bool stampThisMonth(const Json& row, const char* key) {
  return asText(json::at(row, key)).left(7) == bdNow().left(7);
}

// A member of the team: live while they hold a lock on a story in the pipeline.
Json member(const QString& name, bool live, const QString& story, const QString& lastWork, qint64 doneToday) {
  return Json{{"name", json::of(name)},
              {"active", live},
              {"last_work_at", json::of(lastWork)},
              {"story_title", json::of(story)},
              {"done_today", doneToday}};
}

}  // namespace

SampleReply getReviewList(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!isDeskStaff(roleOf(*user))) return notAllowed();
  const QString tab = asText(json::at(body, "tab"));
  if (!rv::kTabKeys.contains(tab)) return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  // Pages count from zero, and a negative page is read as the first.
  const qint64 page = std::max<qint64>(0, asInt(json::at(body, "page")));
  const QString search = asText(json::at(body, "search")).trimmed();
  const QString filter = asText(json::at(body, "filter")).trimmed();

  Json counts = Json::object();
  // Starting each tab at zero keeps tabs without a match in the reply.
  for (const QString& key : rv::kTabKeys) counts[json::str(key)] = 0;
  QList<Json> rows;
  QList<std::pair<Json, Json>> approvedRows;
  for (const Json& r : reviewEpisodes(ctx)) {
    if (!matchesSearch(r, search)) continue;
    const QString key = tabKeyFor(r);
    counts[json::str(key)] = asInt(counts[json::str(key)]) + 1;
    // Counting comes before this test, so the other tabs' counts follow the search as well, while
    // the filter leaves all counts alone.
    if (key != tab) continue;
    // A story that is not found becomes an empty object, so its row can still be listed and only
    // checks on the story's own fields come up empty.
    const Json story = sampleStory(ctx, asInt(json::at(r, "story_id"))).value_or(Json::object());
    if (tab == rv::kApproved) {
      // Gathered before the filter runs, so the published figures keep showing what each filter
      // would give instead of shrinking to the chosen one.
      approvedRows << std::pair{r, story};
      if (!passesFilter(ctx, r, story, filter)) continue;
    }
    Json row = r;
    // Only the copy loses the episode text, which the list does not send.
    row.erase("content");
    rows << row;
  }
  Json page_ = Json::array();
  // With 23 rows, page 2 covers indexes 20 to 22, and has_more compares 30 with 23 and is false. A
  // page past the end gives an empty array.
  for (qint64 i = page * kPageSize; i < qint64(rows.size()) && i < (page + 1) * kPageSize; ++i)
    page_.push_back(rows[int(i)]);
  Json f = Json::object();
  f["episodes"] = std::move(page_);
  f["has_more"] = (page + 1) * kPageSize < qint64(rows.size());
  // This total is taken after the filter, so on the approved tab it can be lower than that tab's
  // entry in counts.
  f["total"] = qint64(rows.size());
  f["counts"] = std::move(counts);
  if (tab == rv::kApproved) f["published"] = publishedFigures(ctx, approvedRows);
  f["now_bd"] = json::of(bdNow());
  return SampleReply::ok(std::move(f));
}

SampleReply reviewDeskStats(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (!isDeskStaff(role)) return notAllowed();
  const qint64 me = idOf(*user);

  Json counts = Json::object();
  for (const QString& key : rv::kTabKeys) counts[json::str(key)] = 0;
  qint64 inReview = 0, editorBack = 0, editingNow = 0, doneToday = 0, singleSale = 0, pricePending = 0,
         urgent = 0, paused = 0, free = 0, paid = 0, rejectedMonth = 0;
  qint64 publishedToday = 0, toWriterToday = 0, rejectedToday = 0;
  std::optional<Json> mine;
  QString reviewingStory, editingStory;
  const QList<Json> all = [&] {
    QList<Json> out;
    for (const Json& r : reviewEpisodes(ctx)) out << r;
    return out;
  }();
  for (const Json& r : all) {
    const QString key = tabKeyFor(r);
    counts[json::str(key)] = asInt(counts[json::str(key)]) + 1;
    const ReviewEpisode ep(r);
    const bool reviewLocked = !ep.text("review_locked_by").isEmpty();
    const bool editLocked = !ep.text("edit_locked_by").isEmpty();
    if (key == rv::kStageReviewer) {
      if (reviewLocked) {
        ++inReview;
        reviewingStory = ep.text("story_title");
        // The first episode this user has locked in the reviewer stage wins; later ones do not
        // replace it.
        if (asInt(json::at(r, "review_locked_by_id")) == me && !mine) mine = r;
      }
      // Checked apart from the lock, so an episode that is back from the editor and under review
      // again counts in both figures.
      if (ep.editorDone()) {
        ++editorBack;
        // Only episodes in the reviewer tab get here, so an edit finished today leaves this figure
        // once its episode moves to another tab.
        if (stampToday(r, "back_to_review_at")) ++doneToday;
      }
    } else if (key == rv::kStageEditor) {
      if (editLocked) {
        ++editingNow;
        editingStory = ep.text("story_title");
      }
    } else if (key == rv::kStageCm) {
      if (ep.isSingleSale()) ++singleSale;
      if (ep.isSingleSale() && ep.bookPrice() < 1) ++pricePending;
    } else if (key == rv::kTabWriter) {
      // The pause is tested first, so a paused episode is not urgent however few days it has left.
      // A null writer_days_left is passed over rather than read as zero days.
      if (ep.revisionPaused())
        ++paused;
      else if (!json::at(r, "writer_days_left").is_null() && ep.number("writer_days_left") <= 3)
        ++urgent;
      if (stampToday(r, "last_review_at")) ++toWriterToday;
    } else if (key == rv::kApproved) {
      (isPaid(r) ? paid : free) += 1;
      // Today's stamp alone is not enough: without the action check, a different last action on an
      // approved episode would count as a publication.
      if (stampToday(r, "last_review_at") && ep.text("last_review_action") == QLatin1String("cm_approved"))
        ++publishedToday;
    } else if (key == rv::kRejected) {
      // Either stamp is enough, and an episode with both in this month still counts once.
      if (stampThisMonth(r, "stage_since") || stampThisMonth(r, "last_review_at")) ++rejectedMonth;
      if (stampToday(r, "last_review_at")) ++rejectedToday;
    }
  }

  Json f = Json::object();
  // Copied rather than moved, because the team block below reads counts again.
  f["counts"] = counts;
  f["tiles"] = Json{{"reviewer", Json{{"in_review", inReview}, {"editor_back", editorBack}}},
                    {"editor", Json{{"editing_now", editingNow}, {"done_today", doneToday}}},
                    {"cm", Json{{"single_sale", singleSale}, {"price_pending", pricePending}}},
                    {"writer", Json{{"urgent", urgent}, {"paused", paused}}},
                    {"approved", Json{{"free", free}, {"paid", paid}}},
                    {"rejected", Json{{"this_month", rejectedMonth}}}};
  f["today"] = Json{{"published", publishedToday},
                    {"edit_done", doneToday},
                    {"to_writer", toWriterToday},
                    {"rejected", rejectedToday}};
  // Without a lock held by this user the reply has no "mine" key at all.
  if (mine) {
    Json m = *mine;
    m.erase("content");
    f["mine"] = std::move(m);
  }
  if (isDeskBossRole(role)) {
    const qint64 waiting = asInt(counts["reviewer"]);
    // The team: the reviewers and editors among the platform's people, live while they hold a lock.
    std::map<qint64, QString> reviewing, editing;
    for (const Json& r : all) {
      const qint64 rid = asInt(json::at(r, "review_locked_by_id")),
                   eid = asInt(json::at(r, "edit_locked_by_id"));
      // The maps hold people, not stories: someone with two locks appears once, with the title
      // read last. Locks from all stages count here, so "active" can differ from in_review and
      // editing_now.
      if (rid) reviewing[rid] = asText(json::at(r, "story_title"));
      if (eid) editing[eid] = asText(json::at(r, "story_title"));
    }
    Json reviewers = Json::array(), editors = Json::array();
    for (const ledger::Person& p : ledger::people(ctx)) {
      if (!p.active) continue;
      const bool isReviewer = p.role == QLatin1String("reviewer"),
                 isEditor = p.role == QLatin1String("editor");
      if (!isReviewer && !isEditor) continue;
      const auto& held = isReviewer ? reviewing : editing;
      const auto it = held.find(p.id);
      // A lock holder's last work is now. For the others the offset comes from the id, so it stays
      // the same from call to call: id 5 gives 35 % 30 = 5, plus 2, so 7 hours.
      const QString last = it != held.end() ? bdNow()
                                            : ledger::agoStamp(QStringLiteral("team/%1").arg(p.id),
                                                               3600 * (2 + (p.id * 7) % 30));
      // All of today's finished edits go to the editor with id 3; the other members show zero.
      const qint64 done = isEditor && p.id == 3 ? doneToday : 0;
      (isReviewer ? reviewers : editors)
          .push_back(member(p.name, it != held.end(), it != held.end() ? it->second : QString(), last, done));
    }
    // With 6 waiting, 2 in review and 1 back from the editor, not_started is 3. An episode that is
    // both locked and back is subtracted twice, so the floor at zero keeps the figure from going
    // negative.
    f["team"] = Json{{"reviewer", Json{{"members", reviewers},
                                       {"stories", waiting},
                                       {"in_review", inReview},
                                       {"not_started", std::max<qint64>(0, waiting - inReview - editorBack)},
                                       {"editor_back", editorBack},
                                       {"active", qint64(reviewing.size())},
                                       {"total_staff", qint64(reviewers.size())}}},
                     {"editor", Json{{"members", editors},
                                     {"pending", asInt(counts["editor"])},
                                     {"editing_now", editingNow},
                                     {"done_today", doneToday},
                                     {"sent_today", 1},
                                     {"active", qint64(editing.size())},
                                     {"total_staff", qint64(editors.size())}}}};
  }
  f["now_bd"] = json::of(bdNow());
  return SampleReply::ok(std::move(f));
}
}  // namespace sample
