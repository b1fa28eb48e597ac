// The catalogue's feeds, counts and layout, the taxonomy of categories and tags with its staff
// administration, and book previews. Categories come from data/catalogue.json; what staff change
// lives in memory for the run of the sample service.
#include <QHash>
#include <QDateTime>
#include <algorithm>
#include <map>
#include <set>

#include "endpoints.h"

namespace sample {
// Declared here because shelfOfCategory, inside the unnamed namespace below, calls it before its
// definition. The declaration has to stay outside that namespace, or it would name a different
// function from the one defined further down.
std::vector<Json> genreShelf(SampleContext& ctx, const QString& genre);
namespace {

// Books in one reply of a feed; page() also works out has_more from it.
constexpr int kPageSize = 10;
// Highest price that still counts as "budget" in getBrowseBooks. The limit is inclusive: 50
// passes, 51 does not.
constexpr qint64 kBudgetMax = 50;

// Staff changes kept as a layer over the categories of the data file, which are not altered
// themselves. allCategories lays the two together at each call, so a change shows in the next
// reply.
struct CatalogueState {
  // Category id → only the fields that were changed. Categories added during the run get their
  // later edits here too, while their row in newCategories stays as first saved.
  std::map<qint64, Json> categoryEdits;
  QList<Json> newCategories;
  // Ids that allCategories leaves out. A deleted category keeps its row and its edits; it is only
  // hidden.
  std::set<qint64> deletedCategories;
  qint64 nextCategoryId = 100;
};

CatalogueState& cstate() {
  static CatalogueState s;
  return s;
}

// An exact match on the stored Bengali word, so a story with another or no pricing type counts as
// free.
bool isPaid(const Json& s) { return asText(json::at(s, "pricing_type")) == QStringLiteral("পেইড"); }
qint64 priceOf(const Json& s) { return wholeNumberOf(json::at(s, "book_price")); }

// Staff who manage the catalogue: the category manager, exclusives and the browse layout's flag.
bool canManage(const std::optional<Json>& user) {
  // A signed-out visitor has no rights, so callers may hand over the result of sampleUser without
  // testing it first.
  if (!user) return false;
  const QString role = asText(json::at(*user, "role"));
  return role == QLatin1String("admin") || role == QLatin1String("sub_admin") ||
         role == QLatin1String("content_manager");
}

QStringList textList(const Json& v) {
  QStringList out;
  for (const Json& e : asList(v)) out << asText(e);
  return out;
}

// Every category with this run's changes, in the staff's order.
QList<Json> allCategories(SampleContext& ctx) {
  QList<Json> out;
  QList<Json> base;
  for (const Json& c : asList(json::at(ctx.data(QStringLiteral("catalogue")), "categories"))) base << c;
  base << cstate().newCategories;
  for (Json c : base) {
    const qint64 id = idOf(c);
    // Testing the deletion first means that no later edit can bring a deleted category back into
    // the list.
    if (cstate().deletedCategories.count(id)) continue;
    // Edits replace field by field. A saved name or icon leaves sort_order alone, because the save
    // action puts no sort_order among its fields.
    if (auto it = cstate().categoryEdits.find(id); it != cstate().categoryEdits.end())
      for (auto k = it->second.begin(); k != it->second.end(); ++k) c[k.key()] = k.value();
    out << c;
  }
  // The sort comes after the edits, since a new order arrives as an edit of sort_order. Being
  // stable, it keeps categories with equal numbers in file order, with those added in the run
  // after them.
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
    return asInt(json::at(a, "sort_order")) < asInt(json::at(b, "sort_order"));
  });
  return out;
}

// The flag may arrive as a boolean, a number or text, and only these four values switch a category
// off. A category without the flag is therefore active.
bool activeCategory(const Json& c) {
  const Json& v = json::at(c, "is_active");
  return !(v == Json(false) || v == Json(0) || v == Json("0") || v == Json("false"));
}

// Decides membership by the category's "auto" rule if it has a known one, otherwise by name.
// Stories refer to categories by name, not by id.
bool inCategory(const Json& story, const Json& cat) {
  const QString kind = asText(json::at(cat, "auto"));
  if (kind == QLatin1String("pd")) return truthy(json::at(story, "is_pd"));
  // Skips the five characters of "type:", so "type:poem" takes the stories whose story_type is
  // "poem".
  if (kind.startsWith(QLatin1String("type:"))) return asText(json::at(story, "story_type")) == kind.mid(5);
  const QString name = asText(json::at(cat, "name"));
  // Either the story's list of categories or its single genre is enough, so a story with a genre
  // and no list still finds its category.
  return textList(json::at(story, "cats")).contains(name) || asText(json::at(story, "genre")) == name;
}

// The long shelf of one genre belongs to the category of that name too, so its page has more
// than one page of books.
std::vector<Json> shelfOfCategory(SampleContext& ctx, const Json& cat) {
  // A category with an auto rule gathers its books by that rule alone, so it gets no shelf even if
  // its name matches the shelf's genre.
  if (!asText(json::at(cat, "auto")).isEmpty()) return {};
  return genreShelf(ctx, asText(json::at(cat, "name")));
}

// Walks all approved stories at each call, and publicCategory calls it once for each category it
// builds. The shelf's books are added because getBrowseBooks lists them under the category as
// well.
qint64 countIn(SampleContext& ctx, const Json& cat) {
  qint64 n = 0;
  for (const Json& s : approvedStories(ctx)) n += inCategory(s, cat) ? 1 : 0;
  return n + qint64(shelfOfCategory(ctx, cat).size());
}

Json publicCategory(SampleContext& ctx, const Json& c) {
  Json o = Json::object();
  o["id"] = idOf(c);
  o["name"] = json::at(c, "name");
  o["icon"] = json::at(c, "icon");
  o["colors"] = json::at(c, "colors");
  o["count"] = countIn(ctx, c);
  o["auto"] = json::at(c, "auto");
  // Sends 1 or 0 whatever form the stored flag has, so that the client meets a single form.
  o["is_active"] = activeCategory(c) ? 1 : 0;
  return o;
}

// Sorts with the highest value of the key first; rows with equal values keep the order they came
// in.
void sortDesc(std::vector<Json>& rows, const char* key) {
  std::stable_sort(rows.begin(), rows.end(), [key](const Json& a, const Json& b) {
    const Json& x = json::at(a, key);
    const Json& y = json::at(b, key);
    // When either value is text, both are compared as text. This suits approved_at, since stamps
    // written year first, as genreShelf writes them, sort by time when sorted as text.
    if (x.is_string() || y.is_string()) return asText(x) > asText(y);
    return asDouble(x) > asDouble(y);
  });
}

// Cuts one page out of rows that the caller has already filtered and sorted. The reader's id and
// the offset both come from the request body.
SampleReply page(SampleContext& ctx, std::vector<Json> rows, const Json& body) {
  // A negative offset becomes 0, because the loop below uses it as an index. An offset past the
  // end gives an empty page with has_more false.
  const qint64 offset = std::max<qint64>(0, asInt(json::at(body, "offset")));
  const auto user = sampleUser(ctx, body);
  // Id 0 stands for a signed-out reader; catalogueRow then marks no book as saved.
  const qint64 uid = user ? idOf(*user) : 0;
  Json out = Json::array();
  // Only the rows of this page go through catalogueRow, which builds the whole category list anew
  // for each story.
  for (qint64 i = offset; i < qint64(rows.size()) && i < offset + kPageSize; ++i)
    out.push_back(catalogueRow(ctx, rows[size_t(i)], uid));
  Json f = Json::object();
  f["stories"] = std::move(out);
  // With 20 rows, offset 10 gives 20 < 20, so there is no further page; with 21 rows there is one.
  f["has_more"] = offset + kPageSize < qint64(rows.size());
  return SampleReply::ok(std::move(f));
}

// Searches the list with the run's changes applied, so a deleted category is not found and an
// edited one comes back in its new form.
std::optional<Json> categoryById(SampleContext& ctx, qint64 id) {
  for (const Json& c : allCategories(ctx))
    if (idOf(c) == id) return c;
  return std::nullopt;
}

}  // namespace

// Drops edits, additions and deletions together, and numbering of new categories starts at 100
// again.
void resetCatalogueState() { cstate() = CatalogueState(); }

// Keeps the order of the ids but skips unknown ones and categories with an auto rule, so the
// result can be shorter than the input and must not be matched to it by position.
QStringList sampleCategoryNames(SampleContext& ctx, const QList<qint64>& ids) {
  QStringList names;
  for (qint64 id : ids)
    if (auto c = categoryById(ctx, id); c && asText(json::at(*c, "auto")).isEmpty())
      names << asText(json::at(*c, "name"));
  return names;
}

// A story row as the feeds send it: its categories and the reader's bookmark.
Json catalogueRow(SampleContext& ctx, const Json& story, qint64 user) {
  Json r = story;
  Json cats = Json::array();
  for (const Json& c : allCategories(ctx)) {
    // An inactive category disappears from the book's row too, though the story keeps the name in
    // its own data.
    if (!activeCategory(c) || !inCategory(story, c)) continue;
    Json o = Json::object();
    o["id"] = idOf(c);
    o["name"] = json::at(c, "name");
    o["icon"] = json::at(c, "icon");
    o["colors"] = json::at(c, "colors");
    o["auto"] = json::at(c, "auto");
    cats.push_back(std::move(o));
  }
  r["categories"] = std::move(cats);
  r["is_saved"] = user > 0 && savedBy(user, idOf(story));
  return r;
}

// Gathers candidates, drops those that fail any of the given filters, then sorts by the mode. The
// filters add up: audio_only with mode "free" leaves free books that have audio.
SampleReply getBrowseBooks(SampleContext& ctx, const Json& body) {
  const QString mode = asText(json::at(body, "mode"));
  const bool exclusiveOnly = isTruthy(json::at(body, "exclusive_only"));
  const bool audioOnly = isTruthy(json::at(body, "audio_only"));
  const QString tag = asText(json::at(body, "tag"));
  const qint64 taxId = asInt(json::at(body, "tax_category_id"));
  std::optional<Json> cat;
  if (taxId > 0) {
    cat = categoryById(ctx, taxId);
    // An unknown or deleted category gives an empty page rather than the unfiltered list.
    if (!cat) return page(ctx, {}, body);
  }
  std::vector<Json> rows;
  std::vector<Json> candidates;
  for (const Json& s : approvedStories(ctx)) candidates.push_back(s);
  // Shelf books join only when a category is asked for, and go through the same filters as the
  // rest.
  if (cat)
    for (Json& s : shelfOfCategory(ctx, *cat)) candidates.push_back(std::move(s));
  for (const Json& s : candidates) {
    if (exclusiveOnly && !isTruthy(json::at(s, "is_exclusive"))) continue;
    if (audioOnly && !isTruthy(json::at(s, "has_audio"))) continue;
    // A tag also matches the genre or sub-genre, so a genre name sent as a tag still finds its
    // books.
    if (!tag.isEmpty() && !textList(json::at(s, "tags")).contains(tag) &&
        asText(json::at(s, "genre")) != tag && asText(json::at(s, "sub_genre")) != tag)
      continue;
    if (cat && !inCategory(s, *cat)) continue;
    if (mode == QLatin1String("free") && isPaid(s)) continue;
    // Budget means paid with a price from 1 to 50; a paid book with no price is left out.
    if (mode == QLatin1String("budget") && (!isPaid(s) || priceOf(s) <= 0 || priceOf(s) > kBudgetMax))
      continue;
    if (mode == QLatin1String("bestseller") && !isPaid(s)) continue;
    rows.push_back(s);
  }
  // The mode picks the sort key: rating for "top_rated", views for "weekly" and "bestseller". For
  // "free", "budget" and anything else the newest approvals come first.
  if (mode == QLatin1String("top_rated"))
    sortDesc(rows, "avg_rating");
  else if (mode == QLatin1String("weekly") || mode == QLatin1String("bestseller"))
    sortDesc(rows, "view_count");
  else
    sortDesc(rows, "approved_at");
  return page(ctx, std::move(rows), body);
}

SampleReply getBrowseLayout(SampleContext& ctx, const Json& body) {
  qint64 exclusive = 0;
  for (const Json& s : approvedStories(ctx)) exclusive += isTruthy(json::at(s, "is_exclusive")) ? 1 : 0;
  Json f = Json::object();
  f["exclusive_count"] = exclusive;
  f["can_manage"] = canManage(sampleUser(ctx, body));
  return SampleReply::ok(std::move(f));
}

// Counts approved stories under each category name and genre found on the stories themselves,
// without consulting the category list.
SampleReply getCategoryCounts(SampleContext& ctx, const Json&) {
  std::map<QString, qint64> counts;
  // The map is ordered by name, so this list remembers the order in which names were first seen;
  // the stable sort below keeps that order between equal counts.
  QStringList order;
  for (const Json& s : approvedStories(ctx)) {
    QStringList genres = textList(json::at(s, "cats"));
    const QString g = asText(json::at(s, "genre"));
    // The genre is added only when the list lacks it. A story with cats A and B and genre A adds
    // one to A and one to B, not two to A.
    if (!g.isEmpty() && !genres.contains(g)) genres << g;
    for (const QString& name : genres) {
      if (!counts.count(name)) order << name;
      ++counts[name];
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [&counts](const QString& a, const QString& b) { return counts[a] > counts[b]; });
  Json rows = Json::array();
  for (const QString& name : order) {
    Json r = Json::object();
    r["genre"] = json::of(name);
    r["c"] = counts[name];
    rows.push_back(std::move(r));
  }
  Json f = Json::object();
  f["rows"] = std::move(rows);
  return SampleReply::ok(std::move(f));
}

// The long shelf of one genre (data/genre_shelf.json), so that its list pages a few times; its
// stamps are days before now, so the newest of them wear the new badge.
std::vector<Json> genreShelf(SampleContext& ctx, const QString& genre) {
  std::vector<Json> rows;
  const Json& shelf = ctx.data(QStringLiteral("genre_shelf"));
  // The data hold one shelf for one genre, and any other genre gets an empty list. Callers can
  // therefore append the result without a check.
  if (genre.isEmpty() || asText(json::at(shelf, "genre")) != genre) return rows;
  // The stamps are wall-clock time at UTC+6; the offset is fixed at six hours.
  const QDateTime now = QDateTime::currentDateTimeUtc().toOffsetFromUtc(6 * 3600);
  for (const Json& s : asList(json::at(shelf, "stories"))) {
    Json r = s;
    // The relative age is an input of this function only and is not sent; approved_at takes its
    // place. A value of 3 gives the present time of day three days ago.
    r.erase("approved_days_ago");
    r["approved_at"] = json::of(now.addDays(-asInt(json::at(s, "approved_days_ago")))
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    rows.push_back(std::move(r));
  }
  return rows;
}

SampleReply getStoriesByGenre(SampleContext& ctx, const Json& body) {
  const QString genre = asText(json::at(body, "genre"));
  std::vector<Json> rows;
  // No genre: every genre.
  for (const Json& s : approvedStories(ctx))
    if (genre.isEmpty() || asText(json::at(s, "genre")) == genre ||
        asText(json::at(s, "sub_genre")) == genre || textList(json::at(s, "cats")).contains(genre))
      rows.push_back(s);
  // The shelf has to be appended before the sort, so that its books fall among the others by
  // approval time. With no genre given it adds nothing.
  for (Json& s : genreShelf(ctx, genre)) rows.push_back(std::move(s));
  sortDesc(rows, "approved_at");
  return page(ctx, std::move(rows), body);
}

SampleReply setStoryExclusive(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!canManage(user)) return notAllowed();
  const qint64 id = asInt(json::at(body, "story_id"));
  bool found = false;
  // Looks through sampleStories rather than approvedStories, so the lookup does not depend on
  // approval.
  for (const Json& s : sampleStories(ctx)) found = found || idOf(s) == id;
  if (!found) return SampleReply::fail(QStringLiteral("গল্পটি পাওয়া যায়নি।"), 404);
  const Json& v = json::at(body, "exclusive");
  // Accepts a real boolean as it is and leaves other forms, such as numbers or text, to truthy.
  const bool on = v.is_boolean() ? v.get<bool>() : truthy(v);
  Json changes = Json::object();
  changes["is_exclusive"] = on;
  editStory(id, changes);
  Json f = Json::object();
  f["is_exclusive"] = on;
  return SampleReply::ok(std::move(f), on ? QStringLiteral("বইটি এখন এক্সক্লুসিভ।")
                                          : QStringLiteral("এক্সক্লুসিভ তালিকা থেকে সরানো হয়েছে।"));
}

SampleReply getCategories(SampleContext& ctx, const Json& body) {
  // Asking for all has effect only for catalogue staff. Others who send it get the active
  // categories, not an error.
  const bool all = asInt(json::at(body, "all")) == 1 && canManage(sampleUser(ctx, body));
  Json cats = Json::array();
  for (const Json& c : allCategories(ctx))
    if (all || activeCategory(c)) cats.push_back(publicCategory(ctx, c));
  Json f = Json::object();
  // Counted from the stories and not by adding up the categories, because one book can stand in
  // several of them.
  f["total_books"] = qint64(approvedStories(ctx).size());
  f["categories"] = std::move(cats);
  return SampleReply::ok(std::move(f));
}

// One entry point for three actions. "suggest" concerns no particular story and so is answered
// before the story lookup; "get" and "save" both need an existing story.
SampleReply storyTaxonomy(SampleContext& ctx, const Json& body) {
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("suggest")) {
    // Tags used before, the most used first; filtered by the typed text when there is one.
    const QString q = asText(json::at(body, "q")).trimmed();
    QStringList found;
    QHash<QString, int> uses;
    for (const Json& s : approvedStories(ctx))
      for (const QString& t : textList(json::at(s, "tags"))) {
        if (!q.isEmpty() && !t.contains(q, Qt::CaseInsensitive)) continue;
        // Must come before the count below, which creates the entry; each tag enters the list
        // once, at its first use.
        if (!uses.contains(t)) found << t;
        ++uses[t];
      }
    std::stable_sort(found.begin(), found.end(),
                     [&uses](const QString& a, const QString& b) { return uses.value(a) > uses.value(b); });
    const qsizetype limit = q.isEmpty() ? 24 : 20;
    Json tags = Json::array();
    for (qsizetype i = 0; i < found.size() && i < limit; ++i)
      tags.push_back(Json{{"name", json::str(found[i])}});
    Json f = Json::object();
    f["tags"] = std::move(tags);
    return SampleReply::ok(std::move(f));
  }
  const qint64 id = asInt(json::at(body, "story_id"));
  std::optional<Json> story;
  for (const Json& s : sampleStories(ctx))
    if (idOf(s) == id) story = s;
  if (!story) return SampleReply::fail(QStringLiteral("গল্পটি পাওয়া যায়নি।"), 404);
  if (action == QLatin1String("get")) {
    Json cats = Json::array();
    // Categories with an auto rule are left out, as their membership follows from the story's
    // fields and cannot be chosen; "save" ignores them likewise.
    for (const Json& c : allCategories(ctx))
      if (asText(json::at(c, "auto")).isEmpty() && inCategory(*story, c))
        cats.push_back(Json{{"id", idOf(c)}, {"name", json::at(c, "name")}});
    Json f = Json::object();
    f["categories"] = std::move(cats);
    f["tags"] = json::at(*story, "tags").is_array() ? json::at(*story, "tags") : Json::array();
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("save")) {
    const auto user = sampleUser(ctx, body);
    if (!user) return needLogin();
    // Staff may change any story, others only one they wrote.
    if (!sampleIsStaff(*user) && asInt(json::at(*story, "writer_user_id")) != idOf(*user))
      return notAllowed();
    QStringList names;
    for (const Json& v : asList(json::at(body, "category_ids")))
      if (auto c = categoryById(ctx, asInt(v)); c && asText(json::at(*c, "auto")).isEmpty())
        names << asText(json::at(*c, "name"));
    // At least one valid category is required, since the first name becomes the story's genre
    // below. Ids that are unknown or belong to an auto category do not count towards it.
    if (names.isEmpty()) return badRequest(QStringLiteral("অন্তত একটি ক্যাটাগরি বেছে নিন।"));
    QStringList tags;
    // Trims each tag, drops blanks and repeats, and keeps the first ten. Repeats are found by
    // exact spelling, so tags that differ in case both stay.
    for (const QString& t : textList(json::at(body, "tags")))
      if (!t.trimmed().isEmpty() && !tags.contains(t.trimmed()) && tags.size() < 10) tags << t.trimmed();
    Json changes = Json::object();
    changes["cats"] = json::ofList(names);
    changes["tags"] = json::ofList(tags);
    // The order of category_ids matters: the first valid one sets the genre, by which
    // getStoriesByGenre also finds the story.
    changes["genre"] = json::of(names.first());
    editStory(id, changes);
    Json f = Json::object();
    f["genre"] = json::of(names.first());
    return SampleReply::ok(std::move(f), QStringLiteral("ক্যাটাগরি ও ট্যাগ সংরক্ষণ হয়েছে।"));
  }
  return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
}

SampleReply adminCategories(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!canManage(user)) return notAllowed();
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("save")) {
    const QString name = asText(json::at(body, "name")).trimmed();
    if (name.isEmpty()) return badRequest(QStringLiteral("ক্যাটাগরির নাম দিন।"));
    Json fields = Json::object();
    fields["name"] = json::of(name);
    fields["icon"] = json::of(asText(json::at(body, "icon"), QStringLiteral("📚")));
    fields["colors"] = Json::array({json::at(body, "color1"), json::at(body, "color2")});
    // Wraps the sent flag in a small object so that activeCategory judges it by the same rule as
    // stored categories.
    fields["is_active"] = activeCategory(Json{{"is_active", json::at(body, "is_active")}}) ? 1 : 0;
    fields["auto"] = json::of(asText(json::at(body, "auto")));
    const qint64 id = asInt(json::at(body, "id"));
    if (id > 0) {
      if (!categoryById(ctx, id)) return SampleReply::fail(QStringLiteral("ক্যাটাগরিটি পাওয়া যায়নি।"), 404);
      // Merges into earlier edits instead of replacing them, so a position set by the "order"
      // action survives a later save.
      Json& e = cstate().categoryEdits[id];
      for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
      return SampleReply::ok(Json::object(), QStringLiteral("ক্যাটাগরি হালনাগাদ হয়েছে।"));
    }
    Json c = fields;
    c["id"] = cstate().nextCategoryId++;
    // Places the new category by the number of live ones: with 12 present it gets 13. The category
    // itself is appended only afterwards and so is not counted.
    c["sort_order"] = qint64(allCategories(ctx).size()) + 1;
    cstate().newCategories << c;
    Json f = Json::object();
    f["id"] = c["id"];
    return SampleReply::ok(std::move(f), QStringLiteral("নতুন ক্যাটাগরি যোগ হয়েছে।"));
  }
  if (action == QLatin1String("delete")) {
    const qint64 id = asInt(json::at(body, "id"));
    const auto cat = categoryById(ctx, id);
    if (!cat) return SampleReply::fail(QStringLiteral("ক্যাটাগরিটি পাওয়া যায়নি।"), 404);
    const qint64 n = countIn(ctx, *cat);
    // A category with books is not removed at the first request. The reply asks for confirmation
    // with the number of books, and the same request with force = 1 goes through.
    if (n > 0 && asInt(json::at(body, "force")) != 1)
      return SampleReply::fail(QStringLiteral("এই ক্যাটাগরিতে %1টি গল্প আছে। তবুও মুছে ফেলবেন?").arg(n));
    cstate().deletedCategories.insert(id);
    return SampleReply::ok(Json::object(), QStringLiteral("ক্যাটাগরি মুছে ফেলা হয়েছে।"));
  }
  if (action == QLatin1String("order")) {
    qint64 pos = 1;
    for (const Json& v : asList(json::at(body, "ids"))) {
      const qint64 id = asInt(v);
      // The position moves on only for known ids: 5, 999, 7 with 999 unknown gives 5 position 1
      // and 7 position 2. Categories not in the list keep their old number.
      if (categoryById(ctx, id)) cstate().categoryEdits[id]["sort_order"] = pos++;
    }
    return SampleReply::ok(Json::object(), QStringLiteral("ক্রম সংরক্ষণ হয়েছে।"));
  }
  return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
}

// Takes the text from the book's own preview, else from an episode, else from the summary. Only
// approved stories have a preview.
SampleReply getBookPreview(SampleContext& ctx, const Json& body) {
  const qint64 id = asInt(json::at(body, "story_id"));
  std::optional<Json> story;
  for (const Json& s : approvedStories(ctx))
    if (idOf(s) == id) story = s;
  if (!story) return SampleReply::fail(QStringLiteral("বইটি পাওয়া যায়নি।"), 404);
  QString text = asText(json::at(*story, "preview"));
  QString subtitle;
  bool fromEpisode = false;
  if (text.isEmpty()) {
    for (const Json& e : asList(json::at(ctx.data(QStringLiteral("stories")), "episodes"))) {
      // The first row of this story in the data ends the search, so the order of the episodes
      // there decides which one is shown.
      if (asInt(json::at(e, "story_id")) != id) continue;
      text = asText(json::at(e, "content"));
      subtitle = asText(json::at(e, "episode_subtitle"));
      fromEpisode = true;
      break;
    }
  }
  if (text.isEmpty()) text = asText(json::at(*story, "summary"));
  Json f = Json::object();
  f["preview"] = json::of(text);
  f["is_cut"] = isPaid(*story);
  // A sample cut from the first episode names it; one written for the book names nothing.
  if (fromEpisode) f["episode_title"] = "প্রথম পর্ব";
  if (!subtitle.isEmpty()) f["episode_subtitle"] = json::of(subtitle);
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
