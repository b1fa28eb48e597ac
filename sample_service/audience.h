#pragma once
// Audiences of the push and e-mail consoles, the CRM hand-over and the e-mail export, all over the
// records' people (ledger.h): who an audience text names and whom each channel reaches.
#include <QList>
#include <QString>

#include "ledger.h"

namespace sample {

// Whether a person has the new app (a push reaches them) or a usable address and no opt-out (an
// e-mail reaches them).
bool sampleHasApp(const ledger::Person& p);
bool sampleMailable(const ledger::Person& p);

struct AudienceCount {
  QString label;
  qint64 people = 0, push = 0, mail = 0;
  bool known = false;
};
// The people of "all", "readers", "writers", "team", "seg:<group>", "tag:<tag>" or "user:<id>".
QList<ledger::Person> sampleAudienceMembers(SampleContext& ctx, const QString& spec, bool* known = nullptr);
AudienceCount sampleAudience(SampleContext& ctx, const QString& spec);
// The groups the consoles offer, in order: (spec, label); tags last.
QList<std::pair<QString, QString>> sampleAudienceGroups(SampleContext& ctx);
// The staff roles the team counts.
bool sampleIsTeamRole(const QString& role);

}  // namespace sample
