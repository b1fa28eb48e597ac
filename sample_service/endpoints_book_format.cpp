// The book-format tools: the staff list of stories to lay out, one story's parts and format, and
// saving a format (only for a role that may lay out that story).
#include "core/bn_text.h"
#include "endpoints.h"

namespace sample {
namespace {
// Used for both the slice and has_more in bookFormat(), which have to agree on the page size.
constexpr int kBookFormatPage = 20;

// Formats saved in this run, by story id. The static map lives as long as the process, until
// resetBookFormatState() clears it.
std::map<qint64, Json>& savedFormats() {
  static std::map<qint64, Json> formats;
  return formats;
}

// This flag is what the file takes for public domain: it decides both the curator's list and the
// rights passed to mayFormat().
bool managedAuthor(const Json& story) { return truthy(json::at(story, "is_managed_author")); }

// The rule of the client: public-domain stories for admin and pd_curator, others for admin and editor.
bool mayFormat(const QString& role, bool publicDomain) {
  if (publicDomain) return role == QLatin1String("admin") || role == QLatin1String("pd_curator");
  return role == QLatin1String("admin") || role == QLatin1String("editor");
}

// The first gate, open to each role that mayFormat() accepts for some kind of story. Listing and
// reading need no more; saving asks mayFormat() about the story itself.
bool formatsAnything(const QString& role) {
  return role == QLatin1String("admin") || role == QLatin1String("editor") ||
         role == QLatin1String("pd_curator");
}

// Searches sampleStories() and not the approved ones that the list shows, so a story can be opened
// by id without being on the list.
std::optional<Json> anyStory(SampleContext& ctx, qint64 id) {
  for (const Json& s : sampleStories(ctx))
    if (idOf(s) == id) return s;
  return std::nullopt;
}
}  // namespace

// Empty when nothing was saved for the story, which lets the caller choose its own default;
// bookFormat() uses {"v": 1}.
std::optional<Json> savedBookFormat(qint64 storyId) {
  auto it = savedFormats().find(storyId);
  if (it == savedFormats().end()) return std::nullopt;
  return it->second;
}

void resetBookFormatState() { savedFormats().clear(); }

SampleReply bookFormat(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (!formatsAnything(role)) return notAllowed();
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("list")) {
    const QString q = asText(json::at(body, "q")).trimmed();
    // The curator lays out public-domain books only, whatever the request asks.
    const bool pdOnly = truthy(json::at(body, "pd_only")) || role == QLatin1String("pd_curator");
    // A negative offset becomes 0; otherwise the page loop would start before the first row.
    const qint64 offset = std::max<qint64>(0, asInt(json::at(body, "offset")));
    Json rows = Json::array();
    for (const Json& s : approvedStories(ctx)) {
      if (pdOnly && !managedAuthor(s)) continue;
      if (!q.isEmpty() && !asText(json::at(s, "story_title")).contains(q, Qt::CaseInsensitive) &&
          !asText(json::at(s, "author_name")).contains(q, Qt::CaseInsensitive))
        continue;
      Json row = Json::object();
      for (const char* key : {"id", "story_title", "author_name", "cover_thumb_url"})
        row[key] = json::at(s, key);
      row["is_managed_author"] = managedAuthor(s);
      row["formatted"] = savedFormats().count(idOf(s)) > 0;
      rows.push_back(std::move(row));
    }
    Json page = Json::array();
    // With 45 rows, offset 20 sends rows 20 to 39 and has_more is true, as 40 < 45. Offset 40
    // sends the last five and 60 < 45 is false. An offset past the end gives an empty page.
    for (qint64 i = offset; i < qint64(rows.size()) && i < offset + kBookFormatPage; ++i)
      page.push_back(rows[size_t(i)]);
    Json f = Json::object();
    f["books"] = std::move(page);
    f["has_more"] = offset + kBookFormatPage < qint64(rows.size());
    f["total"] = qint64(rows.size());
    return SampleReply::ok(std::move(f));
  }
  const qint64 storyId = asInt(json::at(body, "story_id"));
  const auto story = anyStory(ctx, storyId);
  if (!story) return SampleReply::fail(QStringLiteral("গল্পটি পাওয়া যায়নি।"), 404);
  if (action == QLatin1String("get")) {
    const qint64 episodeId = asInt(json::at(body, "episode_id"));
    // A copy, so the format added to the reply does not end up in the sample story.
    Json s = *story;
    s["book_format"] = savedBookFormat(storyId).value_or(Json{{"v", 1}});
    Json parts = Json::array();
    int n = 0;
    // Tells whether the wanted episode still has to be found. With no episode_id there is none, so
    // it starts true and the review lookup below is skipped.
    bool asked = episodeId <= 0;
    for (const Json& e : episodesOfStory(ctx, storyId)) {
      // Counted before the skip, so a part keeps its number when an earlier one is left out: with
      // the second of three unpublished, the titles carry 1 and 3.
      ++n;
      const bool published = asText(json::at(e, "status")) == QLatin1String("approved");
      // An unpublished part is left out unless it is the very one the request asks for.
      if (!published && idOf(e) != episodeId) continue;
      asked = asked || idOf(e) == episodeId;
      Json p = Json::object();
      p["id"] = idOf(e);
      p["episode_title"] = json::of(QStringLiteral("পর্ব ") + luxBn(n));
      p["episode_subtitle"] = json::at(e, "episode_subtitle");
      p["content"] = json::at(e, "content");
      parts.push_back(std::move(p));
    }
    // A part still in review (an editor's task) comes with the published ones, in its place.
    if (!asked)
      if (const auto r = reviewEpisode(ctx, episodeId); r && asInt(json::at(*r, "story_id")) == storyId) {
        // Reached when the story's own episodes did not include the wanted one. The test of
        // story_id keeps out an episode under review that belongs to another story.
        Json p = Json::object();
        p["id"] = episodeId;
        // No position was counted for this part, so its number comes from sort_order.
        p["episode_title"] = json::of(QStringLiteral("পর্ব ") + luxBn(asInt(json::at(*r, "sort_order"))));
        p["episode_subtitle"] = json::at(*r, "episode_subtitle");
        p["content"] = json::at(*r, "content");
        parts.push_back(std::move(p));
      }
    Json f = Json::object();
    f["story"] = std::move(s);
    f["parts"] = std::move(parts);
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("save")) {
    // Having come past the first gate is not enough: an editor may open a public-domain story but
    // is refused here, and so is a curator with any other story.
    if (!mayFormat(role, managedAuthor(*story))) return notAllowed();
    const Json& format = json::at(body, "format");
    if (!format.is_object()) return badRequest(QStringLiteral("সাজসজ্জা সঠিক নয়।"));
    // Replaces the earlier format as a whole; nothing is merged, so the client has to send all of
    // it.
    savedFormats()[storyId] = format;
    return SampleReply::ok(Json::object(), QStringLiteral("বইয়ের সাজসজ্জা সংরক্ষণ হয়েছে।"));
  }
  return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
}

}  // namespace sample
