#pragma once
// The push-notification console: a preset audience and its label (empty for none) and the tab to open on.
// For now the shared placeholder page stands in for it.
#include <QString>
#include "screens/shell/placeholder_page.h"

class AdminNotificationsScreen : public PlaceholderPage {
 public:
  AdminNotificationsScreen(QString audience, QString audienceLabel, int initialTab)
      : PlaceholderPage(QStringLiteral("AdminNotificationsScreen")),
        audience_(std::move(audience)),
        audienceLabel_(std::move(audienceLabel)),
        initialTab_(initialTab) {}
  const QString& audience() const { return audience_; }
  const QString& audienceLabel() const { return audienceLabel_; }
  int initialTab() const { return initialTab_; }

 private:
  QString audience_, audienceLabel_;
  int initialTab_;
};
