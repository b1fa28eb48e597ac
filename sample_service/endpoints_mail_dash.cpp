// The marketing console's dash actions of mail_admin.php.
#include "mail_sample.h"

namespace sample {

std::optional<SampleReply> mailDashAction(SampleContext&, const QString&, const Json&, const Json&) {
  return std::nullopt;
}

void resetMailDashState() {}

}  // namespace sample
