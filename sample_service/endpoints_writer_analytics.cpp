// The writer's performance figures: the overview and the insight figures of the demo writer, and
// empty figures for every other account.
#include <QDate>
#include <algorithm>

#include "endpoints.h"

namespace sample {

namespace {

constexpr qint64 kDemoWriter = 2;

Json analyticsList(std::initializer_list<qint64> values) {
  Json out = Json::array();
  for (qint64 v : values) out.push_back(v);
  return out;
}

// Thirty days of views up to today, oldest first.
Json analyticsDays(const qint64 (&views)[30]) {
  Json out = Json::array();
  const QDate today = QDate::currentDate();
  for (int i = 0; i < 30; ++i) {
    Json d = Json::object();
    d["d"] = json::str(today.addDays(i - 29).toString(Qt::ISODate));
    d["v"] = views[i];
    out.push_back(std::move(d));
  }
  return out;
}

// The demo writer's approved stories, in the data's order.
Json demoBooks(SampleContext& ctx) {
  Json out = Json::array();
  for (const Json& s : asList(json::at(ctx.data(QStringLiteral("stories")), "stories")))
    if (asInt(json::at(s, "writer_user_id")) == kDemoWriter && approved(s)) out.push_back(s);
  return out;
}

Json emptyOverview() {
  Json totals = Json::object();
  for (const char* k : {"views", "week_views", "month_views", "books", "followers", "likes", "comments"})
    totals[k] = 0;
  totals["avg_rating"] = 0;
  Json f = Json::object();
  f["totals"] = std::move(totals);
  f["monthly"] = Json::array();
  f["favorites"] = Json::array();
  f["trend"] = Json::array();
  f["fav_totals"] = Json{{"saves", 0}, {"wishlist", 0}};
  return f;
}

Json emptyInsights() {
  Json f = Json::object();
  f["completion"] =
      Json{{"started", 0}, {"finished", 0}, {"buckets", analyticsList({0, 0, 0, 0, 0})}, {"avg_progress", 0}};
  f["stars"] = analyticsList({0, 0, 0, 0, 0});
  f["hours"] = Json(std::vector<qint64>(24, 0));
  f["lines_total"] = 0;
  f["lines"] = Json::array();
  f["readers"] = Json{{"all", 0}, {"month", 0}, {"seconds", 0}, {"month_seconds", 0}, {"loyal", 0}};
  f["followers"] = Json{{"days", Json(std::vector<qint64>(30, 0))}, {"month", 0}, {"prev_month", 0}};
  f["books"] = Json::array();
  f["trend30"] = Json::array();
  f["prev30"] = 0;
  f["rank"] = nullptr;
  return f;
}

Json demoOverview(SampleContext& ctx) {
  Json f = Json::object();
  f["totals"] = Json{{"views", 1287},  {"week_views", 143}, {"month_views", 512}, {"books", 2},
                     {"followers", 6}, {"likes", 27},       {"comments", 18},     {"avg_rating", 4.3}};
  const QDate month = QDate::currentDate();
  const qint64 views[] = {96, 141, 188, 164, 230, 312, 279, 355, 404, 512};
  const Json books = demoBooks(ctx);
  const auto bookTitle = [&books](int i) {
    return books.empty() ? std::string("নদীর ওপারে আলো")
                         : asText(json::at(books[size_t(i) % books.size()], "story_title")).toStdString();
  };
  Json monthly = Json::array();
  for (int i = 9; i >= 0; --i) {
    Json m = Json::object();
    m["ym"] = json::str(month.addMonths(-i).toString(QStringLiteral("yyyy-MM")));
    m["views"] = views[9 - i];
    if (i != 6) m["best"] = Json{{"title", bookTitle(i)}, {"views", views[9 - i] * 3 / 5}};
    monthly.push_back(std::move(m));
  }
  // Newest month first, as the service lists them.
  std::reverse(monthly.begin(), monthly.end());
  f["monthly"] = std::move(monthly);
  Json favs = Json::array();
  const qint64 saves[] = {22, 12}, wish[] = {14, 7};
  for (size_t i = 0; i < books.size() && i < 2; ++i)
    favs.push_back(Json{{"title", bookTitle(int(i))}, {"saves", saves[i]}, {"wishlist", wish[i]}});
  f["favorites"] = std::move(favs);
  const qint64 trend[30] = {9,  12, 8,  15, 11, 14, 10, 18, 16, 13, 20, 17, 22, 19, 15,
                            21, 24, 18, 26, 23, 20, 27, 25, 30, 22, 28, 31, 26, 29, 24};
  f["trend"] = analyticsDays(trend);
  f["fav_totals"] = Json{{"saves", 34}, {"wishlist", 21}};
  return f;
}

Json demoInsights(SampleContext& ctx) {
  Json f = Json::object();
  f["completion"] = Json{{"started", 64},
                         {"finished", 15},
                         {"buckets", analyticsList({9, 18, 12, 10, 15})},
                         {"avg_progress", 58}};
  f["stars"] = analyticsList({1, 2, 3, 9, 18});
  f["hours"] =
      analyticsList({6, 3, 1, 0, 0, 1, 4, 9, 12, 8, 7, 10, 14, 11, 9, 8, 10, 13, 17, 21, 26, 31, 24, 12});
  f["lines_total"] = 23;
  Json lines = Json::array();
  const Json books = demoBooks(ctx);
  const auto title = [&books](size_t i) {
    return books.empty() ? std::string()
                         : asText(json::at(books[i % books.size()], "story_title")).toStdString();
  };
  lines.push_back(Json{
      {"text", "নদী কখনো পেছনে ফেরে না, তবু প্রতিটি ঢেউ তীরকে মনে রাখে।"}, {"title", title(0)}, {"count", 11}});
  lines.push_back(Json{
      {"text", "শেষ ট্রেনটা চলে গেলে স্টেশনের আলোগুলোও যেন একটু নিভে আসে।"}, {"title", title(1)}, {"count", 7}});
  lines.push_back(
      Json{{"text", "অপেক্ষা মানে সময় থেমে থাকা নয়, সময়কে আগলে রাখা।"}, {"title", title(0)}, {"count", 5}});
  f["lines"] = std::move(lines);
  f["readers"] =
      Json{{"all", 318}, {"month", 74}, {"seconds", 412380}, {"month_seconds", 86400}, {"loyal", 12}};
  f["followers"] = Json{{"days", analyticsList({0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                                0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 1, 0})},
                        {"month", 4},
                        {"prev_month", 2}};
  Json bookFigures = Json::array();
  const struct {
    qint64 views, readers, minutes, ratingCount, saves;
    double rating;
    std::optional<qint64> completion;
  } figures[] = {{842, 211, 5120, 21, 22, 4.5, 31}, {445, 107, 1960, 12, 12, 4.0, std::nullopt}};
  for (size_t i = 0; i < books.size() && i < 2; ++i) {
    const Json& s = books[i];
    Json b = Json::object();
    b["title"] = json::of(asText(json::at(s, "story_title")));
    b["cover_url"] = json::of(asText(json::at(s, "cover_url")));
    b["views"] = figures[i].views;
    b["readers"] = figures[i].readers;
    b["minutes"] = figures[i].minutes;
    b["rating"] = figures[i].rating;
    b["rating_count"] = figures[i].ratingCount;
    b["saves"] = figures[i].saves;
    if (figures[i].completion) b["completion"] = *figures[i].completion;
    bookFigures.push_back(std::move(b));
  }
  f["books"] = std::move(bookFigures);
  const qint64 trend[30] = {11, 14, 9,  17, 13, 16, 12, 20, 18, 15, 22, 19, 24, 21, 17,
                            23, 26, 20, 28, 25, 22, 29, 27, 32, 24, 30, 33, 28, 31, 26};
  f["trend30"] = analyticsDays(trend);
  f["prev30"] = 512;
  f["rank"] = Json{{"position", 7}, {"of", 23}, {"top_percent", 30}};
  return f;
}

// The writer's books with their reviews counted: all top-level comments, those without a reply of
// the writer's own, and the time of the newest.
Json commentBooks(SampleContext& ctx, qint64 writer) {
  Json books = Json::array();
  qint64 unrepliedTotal = 0;
  for (const Json& s : approvedStories(ctx)) {
    if (asInt(json::at(s, "writer_user_id")) != writer) continue;
    const qint64 id = asInt(json::at(s, "id"));
    const Json all = storyComments(ctx, id);
    qint64 total = 0, unreplied = 0;
    QString last;
    for (const Json& c : all) {
      if (!json::at(c, "parent_comment_id").is_null()) continue;
      ++total;
      last = std::max(last, asText(json::at(c, "created_at")));
      bool answered = false;
      for (const Json& r : all)
        answered = answered || (asInt(json::at(r, "parent_comment_id")) == asInt(json::at(c, "id")) &&
                                asInt(json::at(r, "user_id")) == writer);
      if (!answered) ++unreplied;
    }
    Json b = Json::object();
    b["story_id"] = id;
    b["title"] = json::at(s, "story_title");
    b["cover_url"] = json::at(s, "cover_url");
    b["total"] = total;
    b["unreplied"] = unreplied;
    b["last_at"] = last.isEmpty() ? Json(nullptr) : json::of(last);
    unrepliedTotal += unreplied;
    books.push_back(std::move(b));
  }
  Json f = Json::object();
  f["books"] = std::move(books);
  f["unreplied_total"] = unrepliedTotal;
  return f;
}

// One book's top-level comments, newest first, each with the writer's replies under it; 20 a page
// from `offset`, only the unanswered ones when asked.
SampleReply writerStoryComments(SampleContext& ctx, qint64 writer, const Json& body) {
  const qint64 storyId = asInt(json::at(body, "story_id"));
  bool mine = false;
  for (const Json& s : approvedStories(ctx))
    mine = mine || (asInt(json::at(s, "id")) == storyId && asInt(json::at(s, "writer_user_id")) == writer);
  if (!mine) return notAllowed();
  const bool onlyUnreplied = isTruthy(json::at(body, "only_unreplied"));
  const qint64 offset = std::max<qint64>(0, asInt(json::at(body, "offset")));
  constexpr qint64 kPage = 20;
  const Json all = storyComments(ctx, storyId);
  QList<Json> top;
  for (const Json& c : all) {
    if (!json::at(c, "parent_comment_id").is_null()) continue;
    Json replies = Json::array();
    for (const Json& r : all)
      if (asInt(json::at(r, "parent_comment_id")) == asInt(json::at(c, "id")) &&
          asInt(json::at(r, "user_id")) == writer)
        replies.push_back(Json{{"id", json::at(r, "id")},
                               {"text", json::at(r, "comment_text")},
                               {"created_at", json::at(r, "created_at")}});
    if (onlyUnreplied && !replies.empty()) continue;
    Json row = Json::object();
    row["id"] = json::at(c, "id");
    row["name"] = json::at(c, "commenter_name");
    row["avatar"] = json::at(c, "profile_picture_url");
    row["verified"] = isTruthy(json::at(c, "is_verified"));
    row["rating"] = asInt(json::at(c, "rating"));
    row["text"] = json::at(c, "comment_text");
    row["created_at"] = json::at(c, "created_at");
    row["replies"] = std::move(replies);
    top << row;
  }
  std::stable_sort(top.begin(), top.end(), [](const Json& a, const Json& b) {
    return asText(json::at(a, "created_at")) > asText(json::at(b, "created_at"));
  });
  Json page = Json::array();
  for (qint64 i = offset; i < qint64(top.size()) && i < offset + kPage; ++i) page.push_back(top[int(i)]);
  Json f = Json::object();
  f["comments"] = std::move(page);
  f["has_more"] = offset + kPage < qint64(top.size());
  return SampleReply::ok(std::move(f));
}

}  // namespace

SampleReply writerAnalytics(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  const QString action = asText(json::at(body, "action"));
  const bool demo = idOf(*user) == kDemoWriter;
  if (action == QLatin1String("overview")) return SampleReply::ok(demo ? demoOverview(ctx) : emptyOverview());
  if (action == QLatin1String("insights")) return SampleReply::ok(demo ? demoInsights(ctx) : emptyInsights());
  if (action == QLatin1String("comment_books")) return SampleReply::ok(commentBooks(ctx, idOf(*user)));
  if (action == QLatin1String("story_comments")) return writerStoryComments(ctx, idOf(*user), body);
  return badRequest(QStringLiteral("অজানা অনুরোধ।"));
}

}  // namespace sample
