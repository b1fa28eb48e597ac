// Audiences over the records' people: the groups every console counts the same way.
#include "audience.h"

#include <QHash>
#include <QSet>

#include "crm_sample.h"
#include "endpoints.h"

namespace sample {

namespace {

struct GroupText {
  const char* spec;
  const char* label;
};

// The order here is the order the consoles get. A "seg:" row also makes its group known to
// sampleAudienceMembers, and apart from "paying" and "cart" the part after the colon must equal a
// name lifecycleOf returns, or the group stays empty.
const GroupText kGroups[] = {
    {"all", "সবাই"},
    {"readers", "সব পাঠক"},
    {"writers", "লেখকেরা"},
    {"team", "টিম"},
    {"seg:new", "নতুন পাঠক"},
    {"seg:active", "সক্রিয় পাঠক"},
    {"seg:regular", "নিয়মিত পাঠক"},
    {"seg:reactivated", "ফিরে আসা পাঠক"},
    {"seg:at_risk", "ঝুঁকিতে থাকা পাঠক"},
    {"seg:inactive", "পড়া ছেড়ে দেওয়া"},
    {"seg:paying", "বই কিনেছেন"},
    {"seg:cart", "কার্টে বই রেখেছেন"},
    {"seg:never", "এখনো পড়া শুরু করেননি"},
};

}  // namespace

bool sampleIsTeamRole(const QString& role) {
  static const QStringList kTeam = {"admin",    "sub_admin",    "content_manager", "editor",
                                    "reviewer", "social_media", "pd_curator",      "moderator"};
  return kTeam.contains(role);
}

// The demo reader reads on the old app; so does one in seven of the crowd.
bool sampleHasApp(const ledger::Person& p) { return p.active && p.id != 1 && !(p.crowd && p.id % 7 == 3); }

// The "@" is the only test of the address. The "no_contact" tag is not looked at here;
// sampleAudience applies it on top.
bool sampleMailable(const ledger::Person& p) {
  return p.active && !p.optedOut && p.email.contains(QLatin1Char('@'));
}

// Picks the branch by the form of the spec. An empty list does not mean an unknown audience: known
// tells the two apart, and it may be null when the caller does not care.
QList<ledger::Person> sampleAudienceMembers(SampleContext& ctx, const QString& spec, bool* known) {
  if (known) *known = true;
  QList<ledger::Person> out;
  const QList<ledger::Person> all = ledger::people(ctx);
  if (spec == QLatin1String("all")) {
    for (const ledger::Person& p : all)
      if (p.active) out << p;
    return out;
  }
  if (spec == QLatin1String("readers") || spec == QLatin1String("writers") || spec == QLatin1String("team")) {
    for (const ledger::Person& p : all) {
      if (!p.active) continue;
      // Whoever is neither team nor writer is a reader, so these three groups split the active
      // people without overlap.
      const bool team = sampleIsTeamRole(p.role);
      const bool writer = p.role == QLatin1String("writer");
      if ((spec == QLatin1String("team") && team) || (spec == QLatin1String("writers") && writer) ||
          (spec == QLatin1String("readers") && !team && !writer))
        out << p;
    }
    return out;
  }
  if (spec.startsWith(QLatin1String("user:"))) {
    bool ok = false;
    const qint64 id = spec.mid(5).toLongLong(&ok);
    // Unlike the other branches this one does not ask for an active person, so a single inactive
    // user is still found. "user:12x" fails the number parse and matches nobody.
    for (const ledger::Person& p : all)
      if (ok && p.id == id) out << p;
    if (known) *known = !out.isEmpty();
    return out;
  }
  // The CRM readers carry only their own fields, so segments and tags are matched on them and
  // answered with the Person of the same id. Inactive people are missing from this map and so drop
  // out.
  QHash<qint64, ledger::Person> byId;
  for (const ledger::Person& p : all)
    if (p.active) byId.insert(p.id, p);
  const QDate today = crm::today();
  if (spec.startsWith(QLatin1String("seg:"))) {
    const QString key = spec.mid(4);
    for (const crm::Reader& r : crm::readers(ctx)) {
      if (!byId.contains(r.id)) continue;
      // Lifecycle groups exclude one another, but "paying" and "cart" are separate tests, so one
      // reader can be in "seg:active" and "seg:paying" at once.
      const bool in = key == QLatin1String("paying") ? crm::isPaying(r, today)
                      : key == QLatin1String("cart") ? crm::holdsCart(r, today)
                                                     : crm::lifecycleOf(r, today) == key;
      if (in) out << byId.value(r.id);
    }
    if (known) {
      *known = false;
      for (const GroupText& g : kGroups) *known = *known || spec == QLatin1String(g.spec);
    }
    return out;
  }
  if (spec.startsWith(QLatin1String("tag:"))) {
    const QString tag = spec.mid(4);
    // A tag nobody holds gives an empty list and still counts as known.
    for (const crm::Reader& r : crm::readers(ctx))
      if (byId.contains(r.id) && crm::readerTags(ctx, r.id).contains(tag)) out << byId.value(r.id);
    return out;
  }
  if (known) *known = false;
  return out;
}

AudienceCount sampleAudience(SampleContext& ctx, const QString& spec) {
  AudienceCount c;
  const QList<ledger::Person> members = sampleAudienceMembers(ctx, spec, &c.known);
  c.people = qint64(members.size());
  // Readers who asked not to be contacted by hand get no e-mail from a console either.
  QSet<qint64> noContact;
  for (const crm::Reader& r : crm::readers(ctx))
    if (crm::readerTags(ctx, r.id).contains(QStringLiteral("no_contact"))) noContact.insert(r.id);
  for (const ledger::Person& p : members) {
    // Each test adds 0 or 1. The channels are counted independently, so one person can add to both
    // push and mail.
    c.push += sampleHasApp(p);
    c.mail += sampleMailable(p) && !noContact.contains(p.id);
  }
  // The label falls back in steps: the offered group's label, the person's name, the tag's text,
  // and last the spec itself, so it is empty only for an empty spec.
  for (const auto& [s, label] : sampleAudienceGroups(ctx))
    if (s == spec) c.label = label;
  if (c.label.isEmpty() && spec.startsWith(QLatin1String("user:")) && !members.isEmpty())
    c.label = members.first().name;
  if (c.label.isEmpty() && spec.startsWith(QLatin1String("tag:")))
    c.label = QStringLiteral("ট্যাগ: ") + spec.mid(4);
  if (c.label.isEmpty()) c.label = spec;
  return c;
}

QList<std::pair<QString, QString>> sampleAudienceGroups(SampleContext& ctx) {
  QList<std::pair<QString, QString>> out;
  for (const GroupText& g : kGroups) out.append({QString::fromLatin1(g.spec), QString::fromUtf8(g.label)});
  QStringList tags;
  // Tags come in the order they are first met, once each. "no_contact" is not offered, though
  // "tag:no_contact" still works as a spec.
  for (const crm::Reader& r : crm::readers(ctx))
    for (const QString& t : crm::readerTags(ctx, r.id))
      if (t != QLatin1String("no_contact") && !tags.contains(t)) tags << t;
  for (const QString& t : tags) out.append({QStringLiteral("tag:") + t, t});
  return out;
}

}  // namespace sample
