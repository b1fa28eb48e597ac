// The catalogue reads of the shell: public-domain author names, author lists and browse feeds.
// Stories come from data/stories.json, authors from data/nav_catalogue.json.
#include <algorithm>

#include "endpoints.h"

namespace sample {
namespace {

// Answers catalogue requests by filtering and copying lists from the JSON data, keeping nothing
// between calls. Author requests read through navData() and the browse feed through navStories(),
// which lets approved stories alone pass. The author list and the feed are cut by an offset, and
// has_more tells the caller whether a larger offset would bring further rows.
constexpr int kBrowsePageSize = 10;

const Json& navData(SampleContext& ctx) { return ctx.data(QStringLiteral("nav_catalogue")); }

// Returns copies, so changing the result does not touch the loaded data.
Json navStories(SampleContext& ctx) {
  Json out = Json::array();
  for (const Json& s : asList(json::at(ctx.data(QStringLiteral("stories")), "stories")))
    if (asText(json::at(s, "status")) == QLatin1String("approved")) out.push_back(s);
  return out;
}

// Used by both the "free" and the "budget" mode, so a story cannot fall into both.
bool isFree(const Json& s) { return asDouble(json::at(s, "book_price")) <= 0; }

// Sorts by a numeric or text key, largest first; ties keep the file's order.
void sortDesc(std::vector<Json>& rows, const char* key) {
  std::stable_sort(rows.begin(), rows.end(), [key](const Json& a, const Json& b) {
    const Json& x = json::at(a, key);
    const Json& y = json::at(b, key);
    // One text value is enough to compare both as text. That suits stamps written year first,
    // where the later one is also the greater text, but numbers kept as text would put "9" ahead
    // of "10".
    if (x.is_string() || y.is_string()) return asText(x) > asText(y);
    return asDouble(x) > asDouble(y);
  });
}

}  // namespace

// names and ids run in parallel: entry i of one belongs to entry i of the other, so both must be
// filled in the same pass.
SampleReply pdAuthorNames(SampleContext& ctx, const Json&) {
  Json names = Json::array();
  Json ids = Json::array();
  for (const Json& a : asList(json::at(navData(ctx), "pd_authors"))) {
    names.push_back(json::at(a, "name"));
    ids.push_back(json::at(a, "id"));
  }
  Json fields = Json::object();
  fields["names"] = std::move(names);
  fields["ids"] = std::move(ids);
  return SampleReply::ok(std::move(fields));
}

SampleReply getAuthors(SampleContext& ctx, const Json& body) {
  // A limit of 0 becomes 1 and one of 500 becomes 100.
  const qint64 limit = std::clamp<qint64>(asInt(json::at(body, "limit")), 1, 100);
  const qint64 offset = std::max<qint64>(0, asInt(json::at(body, "offset")));
  const bool pdOnly = isTruthy(json::at(body, "pd_only"));
  std::vector<Json> rows;
  for (const Json& a : asList(json::at(navData(ctx), "authors")))
    if (!pdOnly || isTruthy(json::at(a, "is_pd"))) rows.push_back(a);
  Json page = Json::array();
  // With 45 authors, offset 40 and limit 10 this gives the last 5, and has_more is false because
  // 50 < 45 fails.
  for (qint64 i = offset; i < qint64(rows.size()) && i < offset + limit; ++i) page.push_back(rows[size_t(i)]);
  Json fields = Json::object();
  fields["authors"] = std::move(page);
  fields["has_more"] = offset + limit < qint64(rows.size());
  return SampleReply::ok(std::move(fields));
}

SampleReply getBrowseBooks(SampleContext& ctx, const Json& body) {
  const QString mode = asText(json::at(body, "mode"));
  const qint64 offset = std::max<qint64>(0, asInt(json::at(body, "offset")));
  const bool exclusiveOnly = isTruthy(json::at(body, "exclusive_only"));
  const bool audioOnly = isTruthy(json::at(body, "audio_only"));
  const QString tag = asText(json::at(body, "tag"));

  std::vector<Json> rows;
  for (const Json& s : navStories(ctx)) {
    if (exclusiveOnly && !isTruthy(json::at(s, "is_exclusive"))) continue;
    if (audioOnly && !isTruthy(json::at(s, "has_audio"))) continue;
    // The tag has to equal the genre or the sub-genre in full; part of a name does not match.
    if (!tag.isEmpty() && asText(json::at(s, "genre")) != tag && asText(json::at(s, "sub_genre")) != tag)
      continue;
    if (mode == QLatin1String("free") && !isFree(s)) continue;
    // Budget means a price above 0 and up to 100, with 100 included.
    if (mode == QLatin1String("budget") && (isFree(s) || asDouble(json::at(s, "book_price")) > 100)) continue;
    // Works on a copy because is_saved is added to it. No user is looked up here, so the flag is
    // false on every row.
    Json row = s;
    row["is_saved"] = false;
    rows.push_back(std::move(row));
  }
  // Sorting comes before the page is cut, so offsets run through one order. "free", "budget" and
  // unknown modes end in the last branch, with the latest approval first.
  if (mode == QLatin1String("top_rated"))
    sortDesc(rows, "avg_rating");
  else if (mode == QLatin1String("weekly") || mode == QLatin1String("bestseller"))
    sortDesc(rows, "view_count");
  else
    sortDesc(rows, "approved_at");

  Json page = Json::array();
  for (qint64 i = offset; i < qint64(rows.size()) && i < offset + kBrowsePageSize; ++i)
    page.push_back(rows[size_t(i)]);
  Json fields = Json::object();
  fields["stories"] = std::move(page);
  fields["has_more"] = offset + kBrowsePageSize < qint64(rows.size());
  return SampleReply::ok(std::move(fields));
}

}  // namespace sample
