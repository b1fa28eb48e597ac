#pragma once
// One referrer's credits.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AdminReferralDetailScreen : public PlaceholderPage {
 public:
  AdminReferralDetailScreen(qint64 id, QString name, double rate)
      : PlaceholderPage(QStringLiteral("AdminReferralDetailScreen")),
        id_(id),
        name_(std::move(name)),
        rate_(rate) {}
  qint64 referrerId() const { return id_; }
  const QString& referrerName() const { return name_; }
  double rate() const { return rate_; }

 private:
  qint64 id_;
  QString name_;
  double rate_;
};
