#include "endpoints.h"

namespace sample {

SampleReply login(SampleContext& ctx, const Json& body) {
  const QString email = asText(json::at(body, "email")).trimmed();
  const QString password = asText(json::at(body, "password"));
  if (email.isEmpty() || password.isEmpty())
    return SampleReply::fail(QStringLiteral("ইমেইল ও পাসওয়ার্ড দিন।"), 400);
  for (const Json& a : ctx.accounts()) {
    if (asText(json::at(a, "email")).compare(email, Qt::CaseInsensitive) != 0) continue;
    if (asText(json::at(a, "password")) != password) break;
    const qint64 id = asInt(json::at(a, "id"));
    Json fields = Json::object();
    fields["token"] = json::of(ctx.issueToken(id));
    fields["user"] = ctx.publicUser(id).value_or(Json::object());
    return SampleReply::ok(std::move(fields), QStringLiteral("লগইন সফল হয়েছে।"));
  }
  return SampleReply::fail(QStringLiteral("ইমেইল বা পাসওয়ার্ড সঠিক নয়।"), 401);
}

}  // namespace sample
