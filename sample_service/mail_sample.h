#pragma once
// What the marketing console's sample files share: the run's automations, the stamp format and one
// hook per console area. Each hook answers the actions it knows and nullopt for any other.
#include <QDateTime>
#include <QString>
#include <optional>

#include "core/json.h"
#include "sample_service.h"

namespace sample {

// The automations of this run by kind (seeded on first use, cleared by resetMailState).
Json& mailFlows();
// "yyyy-MM-dd HH:mm:ss" of a Bangladesh time.
QString mailStamp(const QDateTime& bd);

// Automation list and campaigns (endpoints_mail_campaigns.cpp).
std::optional<SampleReply> mailCampaignAction(SampleContext& ctx, const QString& action, const Json& body,
                                              const Json& user);
void resetMailCampaignState();
// Dashboard, audience overview and opt-outs (endpoints_mail_dash.cpp).
std::optional<SampleReply> mailDashAction(SampleContext& ctx, const QString& action, const Json& body,
                                          const Json& user);
void resetMailDashState();
// Sending settings (endpoints_mail_settings.cpp).
std::optional<SampleReply> mailSettingsAction(SampleContext& ctx, const QString& action, const Json& body,
                                              const Json& user);
void resetMailSettingsState();

}  // namespace sample
