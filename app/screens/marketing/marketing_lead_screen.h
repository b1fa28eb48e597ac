#pragma once
// The marketing e-mail console: the tab to open on, a flow kind to open directly, a preset audience and its
// label (each empty for none). For now the shared placeholder page stands in for it.
#include <QString>
#include "screens/shell/placeholder_page.h"

class MarketingLeadScreen : public PlaceholderPage {
 public:
  MarketingLeadScreen(int /*initialTab*/, QString /*flowKind*/, QString /*audience*/,
                      QString /*audienceLabel*/)
      : PlaceholderPage(QStringLiteral("MarketingLeadScreen")) {}
};
