// The audiobook studio's actions of audiobook_admin.php: the studio list (uploaders see every
// audiobook, reviewers those sent to them for listening), the catalogue's books and the authors to
// pick, one audiobook with its chapters and work log, and the changes staff make to it. What the
// run changes lives in memory.
#include <QDateTime>
#include <map>
#include <set>

#include "audio_sample.h"
#include "endpoints.h"

namespace sample::audio {
namespace {

// Side data that the audiobook records do not carry themselves. log() and logOf() share the first
// map, studioEbook() fills the second and studioGet() reads both; resetStudioState() empties the
// two together.
struct StudioState {
  std::map<qint64, QList<Json>> logs;  // audiobook id → entries of this run, newest first
  std::map<qint64, QString> ebooks;    // audiobook id → the e-book text it was given
};

// The static object is built on the first call and handed out by reference, so what one request
// writes here the next one reads.
StudioState& studioState() {
  static StudioState s;
  return s;
}

// Adds six hours to UTC instead of asking the machine for its time zone, so the stamps read as
// UTC+6 wherever the service runs. At 10:00 UTC with minutesAgo 90, 21600 - 5400 = 16200 seconds
// are added, which gives 14:30; 0 means now.
QString studioStamp(qint64 minutesAgo) {
  return QDateTime::currentDateTimeUtc()
      .addSecs(6 * 3600 - minutesAgo * 60)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool isReviewer(const Json& user) { return roleOf(user) == QLatin1String("reviewer"); }

// A text field of the record, else of its story.
QString studioField(SampleContext& ctx, const Json& b, const char* key) {
  // An empty text counts as absent: an audiobook under a story whose summary is saved as "" shows
  // the story's summary again. With neither, the result is an empty string.
  const QString own = asText(json::at(b, key));
  if (!own.isEmpty()) return own;
  if (const auto s = story(ctx, asInt(json::at(b, "story_id")))) return asText(json::at(*s, key));
  return {};
}

// Adds up the chapters' lengths on each call rather than storing a total, so deleting a chapter
// needs no correction elsewhere. No chapters give 0.
qint64 studioSeconds(const Json& b) {
  qint64 total = 0;
  for (const Json& c : asList(json::at(b, "chapters"))) total += asInt(json::at(c, "duration_sec"));
  return total;
}

// A record without a status is a draft. studioList() counts by this value and the rows show it, so
// the summary and the rows agree.
QString stateOf(const Json& b) {
  const QString s = asText(json::at(b, "status"));
  return s.isEmpty() ? QStringLiteral("draft") : s;
}

Json studioRow(SampleContext& ctx, const Json& b) {
  Json r = Json::object();
  r["id"] = idOf(b);
  r["story_title"] = json::of(studioField(ctx, b, "story_title"));
  r["author_name"] = json::of(studioField(ctx, b, "author_name"));
  r["cover_url"] = json::of(studioField(ctx, b, "cover_url"));
  r["kind"] = json::at(b, "kind");
  // Only a literal false turns chapters off; a record that lacks the key counts as chaptered.
  r["chaptered"] = json::at(b, "chaptered") != Json(false);
  r["chapters"] = qint64(asList(json::at(b, "chapters")).size());
  r["seconds"] = studioSeconds(b);
  r["sale_mode"] = json::of(asText(json::at(b, "sale_mode"), QStringLiteral("bundle")));
  r["audio_price"] = asInt(json::at(b, "audio_price"));
  r["pricing_type"] = json::of(studioField(ctx, b, "pricing_type"));
  const auto s = story(ctx, asInt(json::at(b, "story_id")));
  // The condition groups as (own price > 0 || no story). An own price of 80 wins over the story's
  // 120, an own price of 0 gives 120, and without a story the own value stands even when it is 0.
  r["book_price"] = asInt(json::at(b, "book_price")) > 0 || !s ? asInt(json::at(b, "book_price"))
                                                               : asInt(json::at(*s, "book_price"));
  r["status"] = json::of(stateOf(b));
  // A null state goes out as an empty string, the form for an audiobook that was not sent for
  // review.
  r["review_state"] = json::at(b, "review_state").is_null() ? Json("") : json::at(b, "review_state");
  return r;
}

// A reviewer sees an audiobook just as long as its request is open: once studioReview() sets
// "approved" or "changes", it leaves the reviewer's list.
bool listensTo(const Json& user, const Json& b) {
  return isReviewer(user) && asText(json::at(b, "review_state")) == QLatin1String("requested");
}

// Builds the rows and their totals in one pass. The totals cover the rows this user gets, so for a
// reviewer who is not audio staff they count the requested audiobooks alone.
SampleReply studioList(SampleContext& ctx, const Json& user) {
  if (!audioStaff(user) && !isReviewer(user)) return notAllowed();
  const bool upload = audioStaff(user);
  Json rows = Json::array();
  qint64 draft = 0, published = 0, hidden = 0, review = 0;
  // Sorted as a list of its own, so the order of the stored audiobooks does not depend on who
  // asks.
  QList<Json> all = books(ctx);
  // The newest first.
  std::stable_sort(all.begin(), all.end(), [](const Json& a, const Json& b) { return idOf(a) > idOf(b); });
  for (const Json& b : all) {
    if (!upload && !listensTo(user, b)) continue;
    const QString st = stateOf(b);
    // Each comparison adds 0 or 1. The review count is separate from the three status counts, so a
    // draft sent for review raises both draft and review.
    draft += st == QLatin1String("draft");
    published += st == QLatin1String("published");
    hidden += st == QLatin1String("hidden");
    review += asText(json::at(b, "review_state")) == QLatin1String("requested");
    rows.push_back(studioRow(ctx, b));
  }
  Json summary = Json::object();
  summary["draft"] = draft;
  summary["published"] = published;
  summary["hidden"] = hidden;
  summary["review"] = review;
  Json f = Json::object();
  f["audiobooks"] = std::move(rows);
  f["summary"] = std::move(summary);
  f["can_upload"] = upload;
  const QString role = roleOf(user);
  const bool sales = role == QLatin1String("admin") || role == QLatin1String("sub_admin");
  f["can_sales"] = sales;
  // The count is taken for the two sales roles alone; other users get 0 together with can_sales
  // false.
  f["pending_sales"] = sales ? pendingAudioSales(ctx) : 0;
  return SampleReply::ok(std::move(f));
}

// Finds the audiobook of a story, which studioCreate() and studioEbook() use to keep one audiobook
// to a story. It returns a copy, so changes have to go through edit().
std::optional<Json> audiobookOfStory(SampleContext& ctx, qint64 storyId) {
  // Audio-only records have no story and their story_id reads as 0; without the test for a
  // positive id, a search for 0 would find one of them.
  for (const Json& b : books(ctx))
    if (storyId > 0 && asInt(json::at(b, "story_id")) == storyId) return b;
  return std::nullopt;
}

SampleReply studioStories(SampleContext& ctx, const Json& body, const Json& user) {
  if (!audioStaff(user)) return notAllowed();
  const QString q = asText(json::at(body, "q")).trimmed();
  Json rows = Json::array();
  // Given a name so that it lives through the loop: a temporary passed to asList() inside the
  // range expression would, before C++23, be destroyed ahead of the first pass.
  const Json stories = approvedStories(ctx);
  for (const Json& s : asList(stories)) {
    const QString title = asText(json::at(s, "story_title"));
    const QString author = asText(json::at(s, "author_name"));
    // The search text may stand in the title or in the author's name, in either case of letters;
    // an empty search lets the story through.
    if (!q.isEmpty() && !title.contains(q, Qt::CaseInsensitive) && !author.contains(q, Qt::CaseInsensitive))
      continue;
    Json r = Json::object();
    r["id"] = json::at(s, "id");
    r["story_title"] = json::of(title);
    r["author_name"] = json::of(author);
    r["cover_url"] = json::at(s, "cover_url");
    r["pricing_type"] = json::at(s, "pricing_type");
    r["book_price"] = asInt(json::at(s, "book_price"));
    const auto ab = audiobookOfStory(ctx, idOf(s));
    // An id of 0 with an empty status tells the client that the story has no audiobook yet and one
    // can be created.
    r["ab_id"] = ab ? idOf(*ab) : 0;
    r["ab_status"] = ab ? json::of(stateOf(*ab)) : Json("");
    rows.push_back(std::move(r));
    // Tested after the push, so the reply holds at most 40 matches. Nothing in it says that more
    // exist; a narrower search is the way to reach them.
    if (rows.size() >= 40) break;
  }
  Json f = Json::object();
  f["stories"] = std::move(rows);
  return SampleReply::ok(std::move(f));
}

SampleReply studioCreate(SampleContext& ctx, const Json& body, const Json& user) {
  if (!audioStaff(user)) return notAllowed();
  const qint64 storyId = asInt(json::at(body, "story_id"));
  const auto s = story(ctx, storyId);
  if (!s) return SampleReply::fail(QStringLiteral("বইটি পাওয়া যায়নি।"), 404);
  // Asking twice is not an error: the reply is a success with the id of the audiobook that exists,
  // so the client can open it and no second one is made.
  if (const auto ab = audiobookOfStory(ctx, storyId)) {
    Json f = Json::object();
    f["id"] = idOf(*ab);
    return SampleReply::ok(std::move(f), QStringLiteral("এই বইয়ের অডিও বুক আগেই আছে।"));
  }
  // Title, author, cover and owner are left out on purpose of the lookup: studioField() and
  // studioGet() take them from the story while the record has none. The empty chapter list keeps
  // publish and request_review refused until audio is there.
  Json b = Json::object();
  b["story_id"] = storyId;
  b["kind"] = "book";
  b["chaptered"] = true;
  b["sale_mode"] = "bundle";
  b["audio_price"] = 0;
  b["free_minutes"] = 0;
  b["narrator"] = "";
  b["show_narrator"] = false;
  b["status"] = "draft";
  b["chapters"] = Json::array();
  // The record is moved into the store here and must not be read afterwards; the returned id is
  // what the log entry and the reply need.
  const qint64 id = add(std::move(b));
  log(id, QStringLiteral("create"), QString(), user);
  Json f = Json::object();
  f["id"] = id;
  return SampleReply::ok(std::move(f), QStringLiteral("অডিও বুক তৈরি হয়েছে।"));
}

SampleReply studioAuthors(SampleContext& ctx, const Json& body, const Json& user) {
  if (!audioStaff(user)) return notAllowed();
  const QString q = asText(json::at(body, "q")).trimmed();
  // Each author's published books, as their public pages count them.
  std::map<qint64, qint64> published;
  // A public-domain story counts for its pd_author_id, another for its writer_user_id. One with
  // is_pd set, pd_author_id 7 and writer_user_id 3 raises the count of 7 and leaves 3 alone.
  for (const Json& st : approvedStories(ctx)) {
    const bool pd = truthy(json::at(st, "is_pd"));
    ++published[pd ? asInt(json::at(st, "pd_author_id")) : asInt(json::at(st, "writer_user_id"))];
  }
  Json rows = Json::array();
  // Taken by value, because the loop adds a count to each author and the sample data must stay as
  // it is.
  for (Json a : asList(json::at(ctx.data(QStringLiteral("audiobooks")), "studio_authors"))) {
    if (!q.isEmpty() && !asText(json::at(a, "name")).contains(q, Qt::CaseInsensitive)) continue;
    // Indexing the map creates a missing entry as 0, so an author without approved stories gets 0
    // books.
    a["books"] = published[idOf(a)];
    rows.push_back(std::move(a));
  }
  Json f = Json::object();
  f["authors"] = std::move(rows);
  return SampleReply::ok(std::move(f));
}

// Puts this run's entries, already newest first, ahead of those that came with the record. The
// latter keep their stored order and are not sorted here, so the sample data has to list them
// newest first.
QList<Json> logOf(const Json& b) {
  // A copy: the record's own entries are appended to it below, and on the stored list they would
  // pile up with each call.
  QList<Json> out = studioState().logs[idOf(b)];
  for (const Json& e : asList(json::at(b, "log"))) {
    Json row = e;
    // Sample entries hold an age, not a date, and it is turned into a stamp on each read. One with
    // ago_minutes 30 therefore appears half an hour old whenever it is opened, while entries made
    // by log() keep their fixed time.
    row["created_at"] = json::of(studioStamp(asInt(json::at(e, "ago_minutes"))));
    row.erase("ago_minutes");
    out << row;
  }
  return out;
}

SampleReply studioGet(SampleContext& ctx, const Json& body, const Json& user) {
  const auto b = book(ctx, asInt(json::at(body, "id")));
  if (!b) return SampleReply::fail(QStringLiteral("অডিও বুকটি পাওয়া যায়নি।"), 404);
  // Here the right to change is asked for this one audiobook, whereas studioList() goes by
  // audioStaff() alone. A reviewer without that right may still open it, with can_upload false.
  const bool upload = mayEdit(ctx, user, *b);
  if (!upload && !isReviewer(user)) return notAllowed();
  Json a = Json::object();
  a["id"] = idOf(*b);
  a["story_id"] = asInt(json::at(*b, "story_id"));
  a["story_title"] = json::of(studioField(ctx, *b, "story_title"));
  a["author_name"] = json::of(studioField(ctx, *b, "author_name"));
  const auto s = story(ctx, asInt(json::at(*b, "story_id")));
  // Same rule as the prices: a positive own owner wins, else the story's writer. With owner_id 0
  // and a story by writer 12, the owner is 12; with no story it stays 0.
  a["owner_id"] = asInt(json::at(*b, "owner_id")) > 0 || !s ? asInt(json::at(*b, "owner_id"))
                                                            : asInt(json::at(*s, "writer_user_id"));
  a["cover_url"] = json::of(studioField(ctx, *b, "cover_url"));
  a["kind"] = json::at(*b, "kind");
  a["status"] = json::of(stateOf(*b));
  a["chaptered"] = json::at(*b, "chaptered") != Json(false);
  a["sale_mode"] = json::of(asText(json::at(*b, "sale_mode"), QStringLiteral("bundle")));
  a["audio_price"] = asInt(json::at(*b, "audio_price"));
  a["free_minutes"] = asInt(json::at(*b, "free_minutes"));
  a["narrator"] = json::of(asText(json::at(*b, "narrator")));
  // The default is the opposite of chaptered: the narrator is shown just for a literal true, so a
  // missing key hides the name.
  a["show_narrator"] = json::at(*b, "show_narrator") == Json(true);
  a["summary"] = json::of(studioField(ctx, *b, "summary"));
  a["story_type"] = json::of(asText(json::at(*b, "story_type"), QStringLiteral("ছোট গল্প")));
  a["pricing_type"] = json::of(studioField(ctx, *b, "pricing_type"));
  a["book_price"] = asInt(json::at(*b, "book_price")) > 0 || !s ? asInt(json::at(*b, "book_price"))
                                                                : asInt(json::at(*s, "book_price"));
  a["review_state"] = json::at(*b, "review_state").is_null() ? Json("") : json::at(*b, "review_state");
  a["review_note"] = json::of(asText(json::at(*b, "review_note")));
  a["review_requested_by"] = asInt(json::at(*b, "review_requested_by"));
  // True once add_ebook has stored a text in this run. Attaching the audio to a story does not set
  // it.
  a["has_ebook"] = studioState().ebooks.count(idOf(*b)) > 0;
  Json chapters = Json::array();
  for (const Json& c : asList(json::at(*b, "chapters"))) {
    Json ch = Json::object();
    ch["id"] = idOf(c);
    ch["n"] = asInt(json::at(c, "n"));
    ch["title"] = json::at(c, "title");
    ch["duration_sec"] = asInt(json::at(c, "duration_sec"));
    // Measured on the audio that chapterAudio() returns, not read from the record, so the size
    // matches those bytes.
    ch["size_bytes"] = qint64(chapterAudio(ctx, c).size());
    chapters.push_back(std::move(ch));
  }
  // From here on this local hides the function log() for the rest of the method.
  Json log = Json::array();
  for (const Json& e : logOf(*b)) log.push_back(e);
  Json categories = Json::array();
  // The record keeps bare category ids; the reply wraps each as an object with an id field, so 4
  // becomes {"id": 4}.
  for (const Json& id : asList(json::at(*b, "category_ids"))) {
    Json c = Json::object();
    c["id"] = asInt(id);
    categories.push_back(std::move(c));
  }
  Json f = Json::object();
  f["audiobook"] = std::move(a);
  f["chapters"] = std::move(chapters);
  f["log"] = std::move(log);
  f["can_upload"] = upload;
  f["me"] = idOf(user);
  f["categories"] = std::move(categories);
  f["tags"] = asList(json::at(*b, "tags"));
  return SampleReply::ok(std::move(f));
}

// The audiobook of the request, when the user may change it.
std::optional<SampleReply> refuseChange(SampleContext& ctx, const Json& body, const Json& user,
                                        std::optional<Json>& out) {
  // Shared first step of the changing actions. An empty result means go ahead with out filled. The
  // caller must test the result and not out, which is also filled when the user is refused for
  // lack of rights.
  out = book(ctx, asInt(json::at(body, "id")));
  if (!out) return SampleReply::fail(QStringLiteral("অডিও বুকটি পাওয়া যায়নি।"), 404);
  if (!mayEdit(ctx, user, *out)) return notAllowed();
  return std::nullopt;
}

SampleReply studioUpdate(SampleContext& ctx, const Json& body, const Json& user) {
  std::optional<Json> b;
  if (auto r = refuseChange(ctx, body, user, b)) return *r;
  Json& e = edit(ctx, idOf(*b));
  // The fields a client may set here. Others in the body, such as status, review_state or
  // chapters, are ignored, since they have rules of their own in the actions that change them.
  static const QStringList keys = {"sale_mode",  "audio_price",  "chaptered", "free_minutes", "show_narrator",
                                   "narrator",   "story_title",  "summary",   "story_type",   "pricing_type",
                                   "book_price", "category_ids", "tags"};
  const QString mode = asText(json::at(body, "sale_mode"));
  // A request may leave sale_mode out, which keeps the stored one; the three names are checked
  // when it is sent. The checks stand before the first write, so a refused update changes no
  // field.
  if (!json::at(body, "sale_mode").is_null() && mode != QLatin1String("bundle") &&
      mode != QLatin1String("separate") && mode != QLatin1String("free"))
    return badRequest(QStringLiteral("বিক্রির নিয়মটি সঠিক নয়।"));
  // A missing value reads as 0 and passes, so an update that does not touch the free minutes is
  // not refused.
  const qint64 minutes = asInt(json::at(body, "free_minutes"));
  if (minutes < 0 || minutes > 5) return badRequest(QStringLiteral("ফ্রি শোনা ০ থেকে ৫ মিনিট।"));
  // The price is looked for in this request, not in the record: switching to "separate" must send
  // audio_price along, even if one is already stored.
  if (mode == QLatin1String("separate") && asInt(json::at(body, "audio_price")) < 1)
    return badRequest(QStringLiteral("অডিওর দাম দিন।"));
  for (const QString& k : keys) {
    const std::string key = k.toStdString();
    // Copies just the keys that were sent, so a partial update keeps the rest. A key sent as null
    // does overwrite the stored value.
    if (body.is_object() && body.contains(key)) e[key] = body[key];
  }
  if (body.is_object() && body.contains("owner_id")) {
    const qint64 owner = asInt(json::at(body, "owner_id"));
    e["owner_id"] = owner;
    // The shown author follows the new owner. An owner who is not among the studio's authors
    // leaves author_name as it was.
    for (const Json& a : asList(json::at(ctx.data(QStringLiteral("audiobooks")), "studio_authors")))
      if (idOf(a) == owner) e["author_name"] = json::at(a, "name");
  }
  log(idOf(*b), QStringLiteral("update"), QString(), user);
  return SampleReply::ok(Json::object(), QStringLiteral("সংরক্ষিত হয়েছে।"));
}

// Handles four actions, and the last, request_review, is reached without a test of its name. A new
// action routed here needs its branch above that point or it would send the audiobook for review.
SampleReply studioStatusAction(SampleContext& ctx, const QString& action, const Json& body,
                               const Json& user) {
  std::optional<Json> b;
  if (auto r = refuseChange(ctx, body, user, b)) return *r;
  const qint64 id = idOf(*b);
  if (action == QLatin1String("publish")) {
    // Publishing needs at least one chapter; the same condition guards request_review below.
    if (asList(json::at(*b, "chapters")).empty())
      return badRequest(QStringLiteral("আগে অন্তত একটা অডিও ফাইল দিন।"));
    edit(ctx, id)["status"] = "published";
    log(id, action, QString(), user);
    return SampleReply::ok(Json::object(), QStringLiteral("প্রকাশিত হয়েছে।"));
  }
  if (action == QLatin1String("hide")) {
    edit(ctx, id)["status"] = "hidden";
    log(id, action, QString(), user);
    return SampleReply::ok(Json::object(), QStringLiteral("লুকানো হয়েছে।"));
  }
  if (action == QLatin1String("delete")) {
    // The one branch that writes no log entry: the log is read through the audiobook, which is
    // removed here.
    remove(id);
    return SampleReply::ok(Json::object(), QStringLiteral("মুছে ফেলা হয়েছে।"));
  }
  // request_review
  if (asList(json::at(*b, "chapters")).empty())
    return badRequest(QStringLiteral("আগে অন্তত একটা অডিও ফাইল দিন।"));
  // Sending for review leaves status alone, so a draft stays a draft. The requester's id is stored
  // because studioReview() refuses a decision from that same person, and a new request overwrites
  // the earlier note.
  Json& e = edit(ctx, id);
  e["review_state"] = "requested";
  e["review_note"] = json::of(asText(json::at(body, "note")).trimmed());
  e["review_requested_by"] = idOf(user);
  log(id, action, asText(json::at(body, "note")).trimmed(), user);
  return SampleReply::ok(Json::object(), QStringLiteral("পাঠানো হয়েছে।"));
}

SampleReply studioReview(SampleContext& ctx, const Json& body, const Json& user) {
  const auto b = book(ctx, asInt(json::at(body, "id")));
  if (!b) return SampleReply::fail(QStringLiteral("অডিও বুকটি পাওয়া যায়নি।"), 404);
  if (!isReviewer(user) && !mayEdit(ctx, user, *b)) return notAllowed();
  // A decision needs an open request. Since deciding moves the state away from "requested", a
  // second decision is refused until the audiobook is sent again.
  if (asText(json::at(*b, "review_state")) != QLatin1String("requested"))
    return badRequest(QStringLiteral("এটি যাচাইয়ে পাঠানো হয়নি।"));
  // Holds for editors and reviewers alike: whoever asked for the review cannot decide it.
  if (asInt(json::at(*b, "review_requested_by")) == idOf(user))
    return badRequest(QStringLiteral("নিজের পাঠানো অনুরোধে মতামত দেওয়া যায় না।"));
  const QString decision = asText(json::at(body, "decision"));
  if (decision != QLatin1String("approve") && decision != QLatin1String("changes"))
    return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  const QString note = asText(json::at(body, "note")).trimmed();
  Json& e = edit(ctx, idOf(*b));
  // Either decision closes the request and replaces the requester's note with the reviewer's.
  // Approving does not publish; that remains a separate action.
  e["review_state"] = decision == QLatin1String("approve") ? "approved" : "changes";
  e["review_note"] = json::of(note);
  log(idOf(*b), decision, note, user);
  return SampleReply::ok(Json::object(), QStringLiteral("মতামত জমা হয়েছে।"));
}

SampleReply studioChapter(SampleContext& ctx, const QString& action, const Json& body, const Json& user) {
  std::optional<Json> b;
  if (auto r = refuseChange(ctx, body, user, b)) return *r;
  const qint64 chapterId = asInt(json::at(body, "chapter_id"));
  Json& e = edit(ctx, idOf(*b));
  if (!e["chapters"].is_array()) e["chapters"] = Json::array();
  // Every key made before the chapters are held: a key added to the record later moves its values.
  if (!e["removed_chapters"].is_array()) e["removed_chapters"] = Json::array();
  Json& chapters = e["chapters"];
  // Stays -1 when no chapter has the id, which ends in the 404 below before anything is indexed.
  // The loop has no break, so with repeated ids the last one would be taken.
  int at = -1;
  for (int i = 0; i < int(chapters.size()); ++i)
    if (idOf(chapters[size_t(i)]) == chapterId) at = i;
  if (at < 0) return SampleReply::fail(QStringLiteral("অধ্যায়টি পাওয়া যায়নি।"), 404);
  if (action == QLatin1String("chapter_update")) {
    const QString title = asText(json::at(body, "title")).trimmed();
    if (title.isEmpty()) return badRequest(QStringLiteral("নাম দিন।"));
    chapters[size_t(at)]["title"] = json::of(title);
  } else if (action == QLatin1String("chapter_move")) {
    // A negative dir moves up, and any other value, 0 or a missing one included, moves down. With
    // three chapters, index 2 and dir 1 give 3, which is out of range, so nothing moves and the
    // reply is still a success.
    const int to = at + (asInt(json::at(body, "dir")) < 0 ? -1 : 1);
    // A move beyond either end leaves the order as it is.
    if (to >= 0 && to < int(chapters.size())) std::swap(chapters[size_t(at)], chapters[size_t(to)]);
  } else {
    // Logged before the erase, because the title is read from the chapter that is about to go.
    log(idOf(*b), action, asText(json::at(chapters[size_t(at)], "title")), user);
    chapters.erase(chapters.begin() + at);
    e["removed_chapters"].push_back(chapterId);
  }
  qint64 n = 0;
  // Renumbers from 1 after each action so that n follows the position: deleting the second of 1,
  // 2, 3 leaves 1, 3, which becomes 1, 2.
  for (Json& c : chapters) c["n"] = ++n;
  return SampleReply::ok(Json::object());
}

SampleReply studioEbook(SampleContext& ctx, const QString& action, const Json& body, const Json& user) {
  std::optional<Json> b;
  if (auto r = refuseChange(ctx, body, user, b)) return *r;
  // Both actions start from an audio-only record and turn its kind into "book", so once either has
  // succeeded, a further call for the same audiobook is refused here.
  if (asText(json::at(*b, "kind")) != QLatin1String("standalone"))
    return badRequest(QStringLiteral("শুধু অডিও বইয়েই এটা করা যায়।"));
  Json& e = edit(ctx, idOf(*b));
  if (action == QLatin1String("add_ebook")) {
    const QString content = asText(json::at(body, "content")).trimmed();
    // The size is taken after trimming and counts UTF-16 units, not visible letters: a Bengali
    // consonant with a vowel sign counts as 2.
    if (content.size() < 50) return badRequest(QStringLiteral("লেখাটা অন্তত ৫০ অক্ষরের হতে হবে।"));
    // The text goes to the studio state and not into the record, which gets just the new kind and
    // the title.
    studioState().ebooks[idOf(*b)] = content;
    // The same book is now read and heard: it gains an e-book episode.
    e["kind"] = "book";
    e["ebook_title"] = json::of(asText(json::at(body, "title")).trimmed());
    log(idOf(*b), QStringLiteral("add_ebook"), asText(json::at(body, "title")).trimmed(), user);
    return SampleReply::ok(Json::object(), QStringLiteral("ই-বুক যোগ হয়েছে।"));
  }
  const qint64 storyId = asInt(json::at(body, "story_id"));
  const auto s = story(ctx, storyId);
  if (!s) return SampleReply::fail(QStringLiteral("বইটি পাওয়া যায়নি।"), 404);
  // Keeps one audiobook to a story, as studioCreate() does; audiobookOfStory() returns the first
  // match, so a second one would never be found through its story.
  if (audiobookOfStory(ctx, storyId)) return badRequest(QStringLiteral("এই বইয়ের অডিও আগেই আছে।"));
  // The audio moves under that book; the audio-only book's own details go.
  e["story_id"] = storyId;
  e["kind"] = "book";
  // The record's own values come before the story's in studioField() and in the price and owner
  // rules. Left in place, they would hide the details of the book the audio now belongs to.
  // Erasing a key that is not there does nothing.
  for (const char* k :
       {"story_title", "author_name", "cover_url", "summary", "pricing_type", "book_price", "owner_id"})
    e.erase(k);
  log(idOf(*b), QStringLiteral("attach"), asText(json::at(*s, "story_title")), user);
  return SampleReply::ok(Json::object(), QStringLiteral("জোড়া হয়েছে।"));
}

}  // namespace

// Adds an entry with the user's name and the present time. Prepending is what keeps the newest
// first, the order logOf() hands on; the first entry for an id creates its list.
void log(qint64 id, const QString& action, const QString& note, const Json& user) {
  Json e = Json::object();
  e["action"] = json::of(action);
  e["note"] = json::of(note);
  e["name"] = json::at(user, "name");
  e["created_at"] = json::of(studioStamp(0));
  studioState().logs[id].prepend(std::move(e));
}

// Forgets the run's log entries and e-book texts by assigning a fresh state. Changes made to the
// audiobook records through edit() are not touched here.
void resetStudioState() { studioState() = StudioState(); }

// Picks the handler by action name; each handler checks the user's rights itself, so a new one
// must do so too. An unknown name gives an empty result and leaves the answer to the caller.
std::optional<SampleReply> studioAction(SampleContext& ctx, const QString& action, const Json& body,
                                        const Json& user) {
  if (action == QLatin1String("list")) return studioList(ctx, user);
  if (action == QLatin1String("stories")) return studioStories(ctx, body, user);
  if (action == QLatin1String("create")) return studioCreate(ctx, body, user);
  if (action == QLatin1String("authors")) return studioAuthors(ctx, body, user);
  if (action == QLatin1String("get")) return studioGet(ctx, body, user);
  if (action == QLatin1String("update")) return studioUpdate(ctx, body, user);
  if (action == QLatin1String("publish") || action == QLatin1String("hide") ||
      action == QLatin1String("delete") || action == QLatin1String("request_review"))
    return studioStatusAction(ctx, action, body, user);
  if (action == QLatin1String("review")) return studioReview(ctx, body, user);
  // studioChapter() treats a name other than update or move as a deletion, so this list of names
  // is what keeps others from erasing a chapter.
  if (action == QLatin1String("chapter_update") || action == QLatin1String("chapter_move") ||
      action == QLatin1String("chapter_delete"))
    return studioChapter(ctx, action, body, user);
  // In the same way studioEbook() takes whatever is not add_ebook as attach.
  if (action == QLatin1String("add_ebook") || action == QLatin1String("attach"))
    return studioEbook(ctx, action, body, user);
  return std::nullopt;
}

}  // namespace sample::audio
