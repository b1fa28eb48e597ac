// The marketing console's settings actions of mail_admin.php.
#include "mail_sample.h"

namespace sample {

std::optional<SampleReply> mailSettingsAction(SampleContext&, const QString&, const Json&, const Json&) {
  return std::nullopt;
}

void resetMailSettingsState() {}

}  // namespace sample
