#pragma once
// The writer's referral earnings.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class WriterReferralScreen : public PlaceholderPage {
 public:
  WriterReferralScreen() : PlaceholderPage(QStringLiteral("WriterReferralScreen")) {}
};
