/*
 * Reads and edits book categories and story tags, and keeps a copy of the plain category list for
 * the whole run. Requests go through _post, which adds the token and sets the failure text.
 * categories() fills the shared cache and totalBooks; the admin calls go through adminPost, which
 * empties the cache only after a success, so a refused change leaves the list in place.
 */
#include "taxonomy_api.h"

#include "services/session.h"

namespace {

Json idList(const QList<qint64>& ids) {
  Json a = Json::array();
  for (qint64 id : ids) a.push_back(id);
  return a;
}

// "is_active" as the category manager writes it (0) and as other clients may (false, "0",
// "false"); absent and anything else is active.
bool activeOf(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // The match is exact, so "False" or an empty text still counts as active.
    return s != "0" && s != "false";
  }
  return true;
}

QCoro::Task<ApiReply> adminPost(Json params) {
  ApiReply r = co_await TaxonomyApi::_post(QStringLiteral("admin_categories.php"), std::move(params));
  if (r.success()) TaxonomyApi::cache.reset();
  co_return r;
}

}  // namespace

quint32 TaxCategory::_hex(const QString& text, quint32 fallback) {
  QString s = text;
  s.remove(u'#');
  s = s.trimmed();
  // Eight hex digits fill a quint32 exactly, so the shifts below never push a digit out.
  if (s.isEmpty() || s.size() > 8) return fallback;
  quint32 v = 0;
  for (QChar c : s) {
    const int d = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
    if (d < 0) return fallback;
    v = (v << 4) | quint32(d);
  }
  // Alpha is forced to FF: "#6B5638" gives 0xFF6B5638, and the leading pair of an eight-digit text
  // is lost, so "80FF0000" gives 0xFFFF0000.
  return v | 0xFF000000u;
}

TaxCategory TaxCategory::fromJson(const Json& v) {
  TaxCategory c;
  c.id = wholeNumberOf(json::at(v, "id"));
  c.name = asText(json::at(v, "name"));
  c.icon = asText(json::at(v, "icon"), QStringLiteral("📚"));
  const Json& colors = asList(json::at(v, "colors"));
  // Each colour falls back on its own, so one unreadable entry does not cost the other.
  if (colors.size() > 0) c.colors[0] = _hex(textForm(colors[0]), kColor1);
  if (colors.size() > 1) c.colors[1] = _hex(textForm(colors[1]), kColor2);
  c.count = wholeNumberOf(json::at(v, "count"));
  c.autoKind = asText(json::at(v, "auto"));
  c.active = activeOf(json::at(v, "is_active"));
  return c;
}

QCoro::Task<ApiReply> TaxonomyApi::_post(QString endpoint, Json params) {
  return apiPost(std::move(endpoint), tokenBody(params),
                 ReplyRule{FailureText{ApiReply::offlineText().text}, std::nullopt});
}

QCoro::Task<QList<TaxCategory>> TaxonomyApi::categories(CategoriesQuery query) {
  if (!query.refresh && !query.all && cache) co_return QList<TaxCategory>(*cache);  // co_return moves lvalues
  Json p = Json::object();
  p["all"] = query.all ? 1 : 0;
  const ApiReply r = co_await _post(QStringLiteral("get_categories.php"), std::move(p));
  const Json& list = r["categories"];
  // A success without a list is no answer: the cached list stays.
  if (!r.success() || !list.is_array()) co_return cache.value_or(QList<TaxCategory>{});
  // Updated by the staff list too, although that list is not cached; an unreadable total keeps the
  // previous number.
  if (auto total = parseWholeNumber(r["total_books"])) totalBooks = *total;
  QList<TaxCategory> out;
  for (const Json& e : list)
    if (e.is_object()) out << TaxCategory::fromJson(e);
  // Caching the staff list would hand switched-off categories to the plain callers.
  if (!query.all) cache = out;
  co_return out;
}

QCoro::Task<ApiReply> TaxonomyApi::storyGet(qint64 storyId) {
  Json p = Json::object();
  p["action"] = "get";
  p["story_id"] = storyId;
  co_return co_await _post(QStringLiteral("story_taxonomy.php"), std::move(p));
}

QCoro::Task<ApiReply> TaxonomyApi::storySave(qint64 storyId, QList<qint64> categoryIds, QStringList tags) {
  Json p = Json::object();
  p["action"] = "save";
  p["story_id"] = storyId;
  // The caller's order is kept, because the first id marks the primary category.
  p["category_ids"] = idList(categoryIds);
  p["tags"] = json::ofList(tags);
  co_return co_await _post(QStringLiteral("story_taxonomy.php"), std::move(p));
}

QCoro::Task<QStringList> TaxonomyApi::suggestTags(QString query) {
  Json p = Json::object();
  p["action"] = "suggest";
  p["q"] = json::of(query);
  const ApiReply r = co_await _post(QStringLiteral("story_taxonomy.php"), std::move(p));
  QStringList out;
  // There is no separate success check: a failure reply without `tags` has nothing to walk and
  // gives an empty list.
  for (const Json& t : asList(r["tags"]))
    if (t.is_object()) out << asText(json::at(t, "name"));
  co_return out;
}

QCoro::Task<ApiReply> TaxonomyApi::adminSave(Json fields) {
  Json p = Json::object();
  p["action"] = "save";
  // Copied in after `action` is set, so `fields` must not hold a key of that name: it would
  // replace "save".
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) p[it.key()] = it.value();
  co_return co_await adminPost(std::move(p));
}

QCoro::Task<ApiReply> TaxonomyApi::adminDelete(qint64 id, bool force) {
  Json p = Json::object();
  p["action"] = "delete";
  p["id"] = id;
  p["force"] = force ? 1 : 0;
  co_return co_await adminPost(std::move(p));
}

QCoro::Task<ApiReply> TaxonomyApi::adminOrder(QList<qint64> ids) {
  Json p = Json::object();
  p["action"] = "order";
  // The sequence of the ids is itself the new order; no positions are sent.
  p["ids"] = idList(ids);
  co_return co_await adminPost(std::move(p));
}

void TaxonomyApi::resetForTests() {
  cache.reset();
  totalBooks = 0;
}
