// export_emails.php: the e-mail addresses of readers, writers and staff for marketing, over the
// records' people (ledger.h) as they are now — this run's changes of address and role included:
// active accounts only, nobody who asked for no marketing e-mail. Admins and sub-admins only; anyone
// else is answered "forbidden".
#include "audience.h"
#include "endpoints.h"

namespace sample {

namespace {

const QStringList& exportStaffRoles() {
  static const QStringList roles{QStringLiteral("reviewer"),        QStringLiteral("editor"),
                                 QStringLiteral("content_manager"), QStringLiteral("social_media"),
                                 QStringLiteral("moderator"),       QStringLiteral("sub_admin")};
  return roles;
}

// The addresses of a group (and, for staff, of one role when given), in a fixed order.
QStringList exportAddresses(SampleContext& ctx, const QString& group, const QString& role) {
  QStringList out;
  const QString spec = group == QLatin1String("staff") ? QStringLiteral("team") : group;
  for (const ledger::Person& p : sampleAudienceMembers(ctx, spec)) {
    if (!sampleMailable(p)) continue;
    if (group == QLatin1String("staff") &&
        (!exportStaffRoles().contains(p.role) || (!role.isEmpty() && p.role != role)))
      continue;
    out << p.email;
  }
  return out;
}

}  // namespace

SampleReply exportEmails(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  const QString me = roleOf(*user);
  if (me != QLatin1String("admin") && me != QLatin1String("sub_admin"))
    return SampleReply::fail(QStringLiteral("forbidden"));
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("counts")) {
    Json fields = Json::object();
    fields["readers"] = exportAddresses(ctx, QStringLiteral("readers"), {}).size();
    // Some services send counts as text: the writers' comes as digits.
    fields["writers"] = json::of(QString::number(exportAddresses(ctx, QStringLiteral("writers"), {}).size()));
    fields["staff"] = exportAddresses(ctx, QStringLiteral("staff"), {}).size();
    Json byRole = Json::object();
    for (const QString& role : exportStaffRoles())
      byRole[role.toStdString()] = exportAddresses(ctx, QStringLiteral("staff"), role).size();
    fields["staff_by_role"] = std::move(byRole);
    return SampleReply::ok(std::move(fields));
  }
  if (action == QLatin1String("list")) {
    const QString group = asText(json::at(body, "group"));
    if (group != QLatin1String("readers") && group != QLatin1String("writers") &&
        group != QLatin1String("staff"))
      return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
    Json users = Json::array();
    for (const QString& email : exportAddresses(ctx, group, asText(json::at(body, "role")))) {
      Json row = Json::object();
      row["email"] = json::of(email);
      users.push_back(std::move(row));
    }
    Json fields = Json::object();
    fields["users"] = std::move(users);
    return SampleReply::ok(std::move(fields));
  }
  return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
}

}  // namespace sample
