#pragma once
// The CRM guide, opened on a topic (empty for none).
// For now the shared placeholder page stands in for it.
#include <QString>

#include "screens/shell/placeholder_page.h"

class CrmGuideScreen : public PlaceholderPage {
 public:
  explicit CrmGuideScreen(QString topic = {})
      : PlaceholderPage(QStringLiteral("CrmGuideScreen")), topic_(std::move(topic)) {}
  const QString& topic() const { return topic_; }

 private:
  QString topic_;
};
