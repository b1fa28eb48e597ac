// The writer's performance figures, counted from the records (ledger.h): openings, readers and
// reading time from the sessions, stars from the ratings, followers from the follows, saves from the
// read-later lists — the figures the dashboard, the story pages and the public profile show.
#include <QDate>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "endpoints.h"
#include "ledger.h"

namespace sample {

namespace {

// The writer's published books, in the data's order.
QList<Json> writerBooks(SampleContext& ctx, qint64 writer) {
  QList<Json> out;
  for (const Json& s : approvedStories(ctx))
    if (asInt(json::at(s, "writer_user_id")) == writer) out << s;
  return out;
}

// Filled in one go by figuresOf and only read afterwards. Openings in perDay, perMonth and
// bookViews each add up to `views`. Readers, seconds and hours come from sessions alone, so a book
// can have openings but no entry in bookReaders. `week` is the last seven days, while `month` is
// the calendar month. In `stars` the index is the number of stars and slot 0 stays empty.
struct WriterFigures {
  QList<Json> books;
  std::set<qint64> ids;
  qint64 views = 0, week = 0, month = 0, prev30 = 0;
  std::map<QDate, qint64> perDay;
  std::map<QString, qint64> perMonth;                        // yyyy-MM → openings
  std::map<QString, std::map<qint64, qint64>> perMonthBook;  // yyyy-MM → story → openings
  std::map<qint64, qint64> bookViews, bookSeconds;
  std::map<qint64, std::set<qint64>> bookReaders;
  std::set<qint64> readers, monthReaders;
  qint64 seconds = 0, monthSeconds = 0;
  std::array<qint64, 24> hours{};
  std::array<qint64, 6> stars{};
  qint64 likes = 0, ratingCount = 0, ratingSum = 0;
};

WriterFigures figuresOf(SampleContext& ctx, qint64 writer) {
  WriterFigures f;
  f.books = writerBooks(ctx, writer);
  // The ids must be in place before the sessions are read, as they decide which sessions belong to
  // this writer.
  for (const Json& b : f.books) f.ids.insert(idOf(b));
  const QDate today = ledger::todayBd();
  const QDate monthStart(today.year(), today.month(), 1);
  for (const ledger::Session& s : ledger::sessions(ctx)) {
    if (!f.ids.count(s.story)) continue;
    const QDate d = s.at.date();
    const qint64 ago = d.daysTo(today);
    ++f.perDay[d];
    ++f.perMonth[d.toString(QStringLiteral("yyyy-MM"))];
    ++f.perMonthBook[d.toString(QStringLiteral("yyyy-MM"))][s.story];
    // A comparison adds 0 or 1. Today is 0 days ago, so the week is today and the six days before
    // it, and prev30 takes days 30 to 59.
    f.week += ago < 7;
    f.prev30 += ago >= 30 && ago < 60;
    ++f.bookViews[s.story];
    f.bookSeconds[s.story] += s.seconds;
    f.bookReaders[s.story].insert(s.user);
    f.readers.insert(s.user);
    f.seconds += s.seconds;
    if (d >= monthStart) {
      ++f.month;
      f.monthReaders.insert(s.user);
      f.monthSeconds += s.seconds;
    }
    ++f.hours[size_t(s.at.time().hour())];
  }
  // Openings registered beside the reports count today.
  for (const qint64 id : f.ids) {
    const qint64 all = ledger::storyFigures(ctx, id).views;
    // If storyFigures says 120 and the sessions gave 115, the 5 missing openings go to today.
    // Reading bookViews[id] also creates a zero entry for a book without sessions. A total below
    // the session count changes nothing.
    const qint64 extra = all - f.bookViews[id];
    if (extra <= 0) continue;
    // The same amount goes into each tally of openings; leaving one out would make the day, month
    // and book figures disagree.
    f.bookViews[id] += extra;
    f.perDay[today] += extra;
    f.perMonth[today.toString(QStringLiteral("yyyy-MM"))] += extra;
    f.perMonthBook[today.toString(QStringLiteral("yyyy-MM"))][id] += extra;
    f.week += extra;
    f.month += extra;
  }
  // Summed only now, so that the openings added above are included.
  for (const auto& [id, n] : f.bookViews) f.views += n;
  for (const qint64 id : f.ids) {
    const StarSummary st = storyStars(ctx, id);
    for (int k = 1; k <= 5; ++k) {
      f.stars[size_t(k)] += st.dist[size_t(k)];
      // Weighted by the stars: two ratings of 4 and one of 5 add 13, which overviewOf divides by
      // the count of 3.
      f.ratingSum += k * st.dist[size_t(k)];
    }
    f.ratingCount += st.count;
    // A rating of 4 or 5 stars counts as a like.
    f.likes += st.dist[4] + st.dist[5];
  }
  return f;
}

// 13 / 3 is 4.333, times ten rounds to 43, and gives 4.3.
double oneDecimal(double v) { return std::round(v * 10) / 10; }

// Thirty days of openings up to today, oldest first.
Json trendOf(const WriterFigures& f) {
  Json out = Json::array();
  const QDate today = ledger::todayBd();
  // Writes 30 rows whatever the data holds; a day without openings shows 0, so the chart has no
  // gaps.
  for (int i = 29; i >= 0; --i) {
    const QDate d = today.addDays(-i);
    const auto it = f.perDay.find(d);
    out.push_back(Json{{"d", json::str(ledger::ymd(d))}, {"v", it == f.perDay.end() ? 0 : it->second}});
  }
  return out;
}

// Adds two sources, the crowd's lists and listedBy, and the flag picks the same kind of list in
// both.
qint64 savesOf(SampleContext& ctx, qint64 story, bool wishlist) {
  const auto& crowd = wishlist ? ledger::crowdWishlist(ctx) : ledger::crowdSaved(ctx);
  const auto it = crowd.find(story);
  return (it == crowd.end() ? 0 : qint64(it->second.size())) + listedBy(ctx, story, wishlist);
}

Json overviewOf(SampleContext& ctx, qint64 writer) {
  const WriterFigures w = figuresOf(ctx, writer);
  qint64 reviews = 0;
  // Only comments without a parent count as reviews; replies are left out.
  for (const qint64 id : w.ids)
    for (const Json& c : storyComments(ctx, id)) reviews += json::at(c, "parent_comment_id").is_null();
  Json f = Json::object();
  f["totals"] =
      Json{{"views", w.views},
           {"week_views", w.week},
           {"month_views", w.month},
           {"books", qint64(w.books.size())},
           {"followers", qint64(ledger::followersOf(ctx, writer).size())},
           {"likes", w.likes},
           {"comments", reviews},
           {"avg_rating", w.ratingCount ? oneDecimal(double(w.ratingSum) / double(w.ratingCount)) : 0.0}};
  // The last ten months, newest first, each with its most opened book.
  Json monthly = Json::array();
  const QDate today = ledger::todayBd();
  QHash<qint64, QString> titles;
  for (const Json& b : w.books) titles.insert(idOf(b), asText(json::at(b, "story_title")));
  // addMonths shortens the day where needed: one month before 31 March is the last day of
  // February. So each step lands in a different month and none is skipped.
  for (int i = 0; i < 10; ++i) {
    const QString ym = today.addMonths(-i).toString(QStringLiteral("yyyy-MM"));
    Json m = Json::object();
    m["ym"] = json::str(ym);
    const auto it = w.perMonth.find(ym);
    m["views"] = it == w.perMonth.end() ? 0 : it->second;
    const auto books = w.perMonthBook.find(ym);
    // A month without openings has views 0 and no "best" key.
    if (books != w.perMonthBook.end() && !books->second.empty()) {
      // max_element returns the first of equal values and the map is ordered by id, so in a tie
      // the book with the lower story id wins.
      const auto best = std::max_element(books->second.begin(), books->second.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
      m["best"] = Json{{"title", json::str(titles.value(best->first))}, {"views", best->second}};
    }
    monthly.push_back(std::move(m));
  }
  f["monthly"] = std::move(monthly);
  Json favs = Json::array();
  qint64 saves = 0, wish = 0;
  for (const Json& b : w.books) {
    const qint64 sv = savesOf(ctx, idOf(b), false), wl = savesOf(ctx, idOf(b), true);
    saves += sv;
    wish += wl;
    favs.push_back(Json{{"title", json::at(b, "story_title")}, {"saves", sv}, {"wishlist", wl}});
  }
  f["favorites"] = std::move(favs);
  f["trend"] = trendOf(w);
  f["fav_totals"] = Json{{"saves", saves}, {"wishlist", wish}};
  return f;
}

// The lines readers keep of a writer's books.
struct KeptLine {
  const char* text;
  int book;  // index among the writer's books
  qint64 readers;
};
// The lines and their counts are fixed and the same for every writer; only the title comes from
// the writer's own book. insightsOf drops a line whose index is past the end: a writer with one
// book gets two lines and a total of 11 + 5 = 16.
const KeptLine kKeptLines[] = {
    {"নদী কখনো পেছনে ফেরে না, তবু প্রতিটি ঢেউ তীরকে মনে রাখে।", 0, 11},
    {"শেষ ট্রেনটা চলে গেলে স্টেশনের আলোগুলোও যেন একটু নিভে আসে।", 1, 7},
    {"অপেক্ষা মানে সময় থেমে থাকা নয়, সময়কে আগলে রাখা।", 0, 5},
};

Json insightsOf(SampleContext& ctx, qint64 writer) {
  const WriterFigures w = figuresOf(ctx, writer);
  const QDate today = ledger::todayBd();
  const QDate monthStart(today.year(), today.month(), 1);
  // Readings: one per reader and book, by how far each got.
  qint64 started = 0, finished = 0, progressSum = 0;
  std::array<qint64, 5> buckets{};
  std::map<qint64, int> booksPerReader;
  std::map<qint64, std::pair<qint64, qint64>> bookDone;  // story → (readers, finished)
  // Starts from the people with a session in one of the writer's books. booksOf can also return
  // other writers' books, hence the test against ids.
  for (const qint64 reader : w.readers) {
    for (const ledger::BookProgress& p : ledger::booksOf(ctx, reader)) {
      if (!w.ids.count(p.story)) continue;
      ++started;
      ++booksPerReader[reader];
      progressSum += p.overall;
      ++bookDone[p.story].first;
      if (p.finished) {
        ++finished;
        ++buckets[4];
        ++bookDone[p.story].second;
      } else {
        // Whole division by 25: 60 gives bucket 2, 75 and above gives 3. The clamp keeps a book at
        // 100 that isn't marked finished in bucket 3, as bucket 4 is for finished ones.
        ++buckets[size_t(std::clamp<qint64>(p.overall / 25, 0, 3))];
      }
    }
  }
  qint64 loyal = 0;
  // A loyal reader has started at least two of this writer's books.
  for (const auto& [reader, n] : booksPerReader) loyal += n >= 2;
  Json f = Json::object();
  Json bucketList = Json::array();
  for (qint64 b : buckets) bucketList.push_back(b);
  // The average takes in finished and unfinished readings alike, and is 0 when there are none,
  // which avoids dividing by zero.
  f["completion"] =
      Json{{"started", started},
           {"finished", finished},
           {"buckets", std::move(bucketList)},
           {"avg_progress", started ? qint64(std::lround(double(progressSum) / double(started))) : 0}};
  Json stars = Json::array();
  // Starts at 1, so the first entry sent is the count of one-star ratings.
  for (int k = 1; k <= 5; ++k) stars.push_back(w.stars[size_t(k)]);
  f["stars"] = std::move(stars);
  Json hours = Json::array();
  for (qint64 h : w.hours) hours.push_back(h);
  f["hours"] = std::move(hours);
  Json lines = Json::array();
  qint64 linesTotal = 0;
  for (const KeptLine& l : kKeptLines) {
    if (l.book >= w.books.size()) continue;
    lines.push_back(
        Json{{"text", l.text}, {"title", json::at(w.books[l.book], "story_title")}, {"count", l.readers}});
    linesTotal += l.readers;
  }
  f["lines_total"] = linesTotal;
  f["lines"] = std::move(lines);
  f["readers"] = Json{{"all", qint64(w.readers.size())},
                      {"month", qint64(w.monthReaders.size())},
                      {"seconds", w.seconds},
                      {"month_seconds", w.monthSeconds},
                      {"loyal", loyal}};
  // New followers per day over the last thirty days, this month and last.
  std::vector<qint64> days(30, 0);
  qint64 month = 0, prevMonth = 0;
  const QDate prevStart = monthStart.addMonths(-1);
  for (const ledger::Follow& fl : ledger::followersOf(ctx, writer)) {
    const QDate d = fl.at.date();
    const qint64 ago = d.daysTo(today);
    // Today goes to index 29 and 29 days ago to index 0. The test for ago >= 0 keeps a date ahead
    // of today from writing past the end.
    if (ago >= 0 && ago < 30) ++days[size_t(29 - ago)];
    month += d >= monthStart;
    prevMonth += d >= prevStart && d < monthStart;
  }
  f["followers"] = Json{{"days", Json(days)}, {"month", month}, {"prev_month", prevMonth}};
  Json books = Json::array();
  for (const Json& s : w.books) {
    const qint64 id = idOf(s);
    const StarSummary st = storyStars(ctx, id);
    Json b = Json::object();
    b["title"] = json::of(asText(json::at(s, "story_title")));
    b["cover_url"] = json::of(asText(json::at(s, "cover_url")));
    // The figures are const, so the maps can't be read with []; a book without an entry shows 0.
    b["views"] = w.bookViews.count(id) ? w.bookViews.at(id) : 0;
    b["readers"] = w.bookReaders.count(id) ? qint64(w.bookReaders.at(id).size()) : 0;
    // Whole minutes, cut: 119 seconds show as 1.
    b["minutes"] = (w.bookSeconds.count(id) ? w.bookSeconds.at(id) : 0) / 60;
    b["rating"] = st.average;
    b["rating_count"] = st.count;
    b["saves"] = savesOf(ctx, id, false);
    // The share of the book's readers who finished it: 1 of 3 gives 33. With no readers the key is
    // left out, so "nobody started" differs from "nobody finished".
    if (bookDone[id].first > 0)
      b["completion"] = qint64(std::lround(double(bookDone[id].second) * 100.0 / double(bookDone[id].first)));
    books.push_back(std::move(b));
  }
  f["books"] = std::move(books);
  f["trend30"] = trendOf(w);
  f["prev30"] = w.prev30;
  // This month's place among the writers with openings this month.
  std::map<qint64, qint64> byWriter;
  // Counts the sessions of all writers' books, without the extra openings that figuresOf adds to
  // today, so these numbers can differ from the month's views in the overview.
  for (const ledger::Session& s : ledger::sessions(ctx)) {
    if (s.at.date() < monthStart) continue;
    if (const auto st = sampleStory(ctx, s.story); st && asInt(json::at(*st, "writer_user_id")) > 0)
      ++byWriter[asInt(json::at(*st, "writer_user_id"))];
  }
  if (byWriter.count(writer)) {
    qint64 position = 1;
    // One more than the number of writers with strictly more openings, so equals share a place: 9,
    // 7 and 7 give places 1, 2 and 2. The second of three is then 67 percent. The check above
    // means byWriter[writer] exists and the lookup inserts nothing during the loop.
    for (const auto& [other, n] : byWriter) position += n > byWriter[writer];
    const qint64 of = qint64(byWriter.size());
    f["rank"] = Json{{"position", position},
                     {"of", of},
                     {"top_percent", qint64(std::lround(double(position) * 100.0 / double(of)))}};
  } else {
    // A writer without a session this month has no place at all, rather than the last one.
    f["rank"] = nullptr;
  }
  return f;
}

}  // namespace

namespace {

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
      // Compares the times as text, which gives the newest only as long as they are written year
      // first and at a fixed width.
      last = std::max(last, asText(json::at(c, "created_at")));
      bool answered = false;
      // Only a reply directly under the comment and from the writer counts; an answer given
      // further down, to another reply, leaves it unreplied.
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
    // A book without reviews sends null rather than an empty text.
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
  // The book must be both approved and the caller's own; any other id, known or not, gets the same
  // refusal.
  bool mine = false;
  for (const Json& s : approvedStories(ctx))
    mine = mine || (asInt(json::at(s, "id")) == storyId && asInt(json::at(s, "writer_user_id")) == writer);
  if (!mine) return notAllowed();
  const bool onlyUnreplied = isTruthy(json::at(body, "only_unreplied"));
  // A negative offset is treated as the first page.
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
    // Filtered before paging, so the offset, the page size and has_more all refer to the rows that
    // are left. Once the writer answers a comment, the later unanswered ones move up by one.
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
  // The stable sort keeps comments with the same time in the data's order, so on unchanged data a
  // row doesn't jump between pages from one call to the next.
  std::stable_sort(top.begin(), top.end(), [](const Json& a, const Json& b) {
    return asText(json::at(a, "created_at")) > asText(json::at(b, "created_at"));
  });
  Json page = Json::array();
  // An offset past the end gives an empty page, not an error.
  for (qint64 i = offset; i < qint64(top.size()) && i < offset + kPage; ++i) page.push_back(top[int(i)]);
  Json f = Json::object();
  f["comments"] = std::move(page);
  // With 45 rows, offset 20 has more (40 < 45) and offset 40 has not. With exactly 40 rows, offset
  // 20 is already the last page.
  f["has_more"] = offset + kPage < qint64(top.size());
  return SampleReply::ok(std::move(f));
}

}  // namespace

// The writer is the logged-in user, never an id from the request, so nobody reads another's
// figures here. There is no check of the role: a user without books gets zeros and empty lists.
// Each call counts everything anew from the records, so nothing has to be refreshed when they
// change.
SampleReply writerAnalytics(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("overview")) return SampleReply::ok(overviewOf(ctx, idOf(*user)));
  if (action == QLatin1String("insights")) return SampleReply::ok(insightsOf(ctx, idOf(*user)));
  if (action == QLatin1String("comment_books")) return SampleReply::ok(commentBooks(ctx, idOf(*user)));
  if (action == QLatin1String("story_comments")) return writerStoryComments(ctx, idOf(*user), body);
  return badRequest(QStringLiteral("অজানা অনুরোধ।"));
}

}  // namespace sample
