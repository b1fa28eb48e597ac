// The staff money tools: the price manager's lists. The payout ledger is in endpoints_payouts.cpp,
// the sales report in endpoints_sales_report.cpp.
#include "endpoints.h"

namespace sample {
namespace {
constexpr int kPricingPage = 10;

bool mayPrice(const Json& user) {
  const QString r = roleOf(user);
  return r == QLatin1String("admin") || r == QLatin1String("sub_admin") ||
         r == QLatin1String("content_manager");
}

// "free": free reading; "single": paid with a price; "paid": paid without a price (cannot be bought).
QString pricingTabOf(const Json& story) {
  if (asText(json::at(story, "pricing_type")) != QStringLiteral("পেইড")) return QStringLiteral("free");
  return wholeNumberOf(json::at(story, "book_price")) > 0 ? QStringLiteral("single") : QStringLiteral("paid");
}
}  // namespace

SampleReply getPricingStories(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!mayPrice(*user)) return notAllowed();
  QString tab = asText(json::at(body, "tab"));
  if (tab != QLatin1String("single") && tab != QLatin1String("paid")) tab = QStringLiteral("free");
  const QString search = asText(json::at(body, "search")).trimmed();
  const qint64 offset = std::max<qint64>(0, asInt(json::at(body, "offset")));
  Json counts = {{"free", 0}, {"single", 0}, {"paid", 0}};
  Json rows = Json::array();
  for (const Json& s : approvedStories(ctx)) {
    if (!search.isEmpty() && !asText(json::at(s, "story_title")).contains(search, Qt::CaseInsensitive) &&
        !asText(json::at(s, "author_name")).contains(search, Qt::CaseInsensitive))
      continue;
    const QString t = pricingTabOf(s);
    counts[json::str(t)] = counts[json::str(t)].get<qint64>() + 1;
    if (t != tab) continue;
    Json row = Json::object();
    for (const char* key : {"id", "story_title", "author_name", "core_idea", "book_price"})
      row[key] = json::at(s, key);
    rows.push_back(std::move(row));
  }
  Json page = Json::array();
  for (qint64 i = offset; i < qint64(rows.size()) && i < offset + kPricingPage; ++i)
    page.push_back(rows[size_t(i)]);
  Json f = Json::object();
  f["stories"] = std::move(page);
  f["has_more"] = offset + kPricingPage < qint64(rows.size());
  f["counts"] = std::move(counts);
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
