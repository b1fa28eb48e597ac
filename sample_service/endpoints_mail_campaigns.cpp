// The marketing console's campaigns actions of mail_admin.php.
#include "mail_sample.h"

namespace sample {

std::optional<SampleReply> mailCampaignAction(SampleContext&, const QString&, const Json&, const Json&) {
  return std::nullopt;
}

void resetMailCampaignState() {}

}  // namespace sample
