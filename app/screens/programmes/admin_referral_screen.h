#pragma once
// The writer referral administration page.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AdminReferralScreen : public PlaceholderPage {
 public:
  AdminReferralScreen() : PlaceholderPage(QStringLiteral("AdminReferralScreen")) {}
};
