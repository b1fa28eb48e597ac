#pragma once
// The marketing e-mail console: the tab to open on, a flow kind to open directly, a preset audience and its
// label (each empty for none). For now the shared placeholder page stands in for it.
#include <QString>
#include "screens/shell/placeholder_page.h"

class MarketingLeadScreen : public PlaceholderPage {
 public:
  MarketingLeadScreen(int initialTab, QString flowKind, QString audience, QString audienceLabel)
      : PlaceholderPage(QStringLiteral("MarketingLeadScreen")),
        initialTab_(initialTab),
        flowKind_(std::move(flowKind)),
        audience_(std::move(audience)),
        audienceLabel_(std::move(audienceLabel)) {}
  int initialTab() const { return initialTab_; }
  const QString& flowKind() const { return flowKind_; }
  const QString& audience() const { return audience_; }
  const QString& audienceLabel() const { return audienceLabel_; }

 private:
  int initialTab_;
  QString flowKind_, audience_, audienceLabel_;
};
