#pragma once
// One reader's CRM profile over a period.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class CrmReaderProfileScreen : public PlaceholderPage {
 public:
  CrmReaderProfileScreen(qint64 userId, QString from, QString to)
      : PlaceholderPage(QStringLiteral("CrmReaderProfileScreen")),
        userId_(userId),
        from_(std::move(from)),
        to_(std::move(to)) {}
  qint64 userId() const { return userId_; }
  const QString& from() const { return from_; }
  const QString& to() const { return to_; }

 private:
  qint64 userId_;
  QString from_, to_;
};
