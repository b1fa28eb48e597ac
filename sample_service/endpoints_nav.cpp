// The catalogue reads of the shell: public-domain author names and author lists, from
// data/nav_catalogue.json.
#include <algorithm>

#include "endpoints.h"

namespace sample {
namespace {

const Json& navData(SampleContext& ctx) { return ctx.data(QStringLiteral("nav_catalogue")); }

}  // namespace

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
  const qint64 limit = std::clamp<qint64>(asInt(json::at(body, "limit")), 1, 100);
  const qint64 offset = std::max<qint64>(0, asInt(json::at(body, "offset")));
  const bool pdOnly = isTruthy(json::at(body, "pd_only"));
  std::vector<Json> rows;
  for (const Json& a : asList(json::at(navData(ctx), "authors")))
    if (!pdOnly || isTruthy(json::at(a, "is_pd"))) rows.push_back(a);
  Json page = Json::array();
  for (qint64 i = offset; i < qint64(rows.size()) && i < offset + limit; ++i) page.push_back(rows[size_t(i)]);
  Json fields = Json::object();
  fields["authors"] = std::move(page);
  fields["has_more"] = offset + limit < qint64(rows.size());
  return SampleReply::ok(std::move(fields));
}

}  // namespace sample
