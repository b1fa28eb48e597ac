/*
 * Signs a person in: sampleLoginId() turns the e-mail into an account id, that account's password
 * is compared, and a newly issued token goes into the reply with the user it belongs to.
 */
#include "endpoints.h"

namespace sample {

SampleReply login(SampleContext& ctx, const Json& body) {
  const QString email = asText(json::at(body, "email")).trimmed();
  const QString password = asText(json::at(body, "password"));
  if (email.isEmpty() || password.isEmpty())
    return SampleReply::fail(QStringLiteral("ইমেইল ও পাসওয়ার্ড দিন।"), 400);
  // This run's e-mail changes and deletions count.
  if (const auto id = sampleLoginId(ctx, email)) {
    for (const Json& a : ctx.accounts()) {
      if (asInt(json::at(a, "id")) != *id) continue;
      // Leads to the same 401 as an unknown e-mail, so the reply does not tell which of the two
      // was wrong.
      if (asText(json::at(a, "password")) != password) break;
      Json fields = Json::object();
      fields["token"] = json::of(ctx.issueToken(*id));
      // sampleUser() finds the user from a request body, so the new token is put into one.
      Json signedIn = Json::object();
      signedIn["token"] = fields["token"];
      fields["user"] = sampleUser(ctx, signedIn).value_or(Json::object());
      return SampleReply::ok(std::move(fields), QStringLiteral("লগইন সফল হয়েছে।"));
    }
  }
  return SampleReply::fail(QStringLiteral("ইমেইল বা পাসওয়ার্ড সঠিক নয়।"), 401);
}

}  // namespace sample
