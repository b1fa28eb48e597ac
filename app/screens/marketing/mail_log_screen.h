#pragma once
// The e-mail send log, narrowed to a flow, a kind group, a campaign or one reader (each empty or 0
// for none), under a title. For now the shared placeholder page stands in for it.
#include <QString>

#include "screens/shell/placeholder_page.h"

class MailLogScreen : public PlaceholderPage {
 public:
  MailLogScreen(QString flow, QString kindGroup, qint64 campaignId, qint64 userId, QString title)
      : PlaceholderPage(QStringLiteral("MailLogScreen")),
        flow_(std::move(flow)),
        kindGroup_(std::move(kindGroup)),
        campaignId_(campaignId),
        userId_(userId),
        title_(std::move(title)) {}
  const QString& flow() const { return flow_; }
  const QString& kindGroup() const { return kindGroup_; }
  qint64 campaignId() const { return campaignId_; }
  qint64 userId() const { return userId_; }
  const QString& title() const { return title_; }

 private:
  QString flow_, kindGroup_;
  qint64 campaignId_;
  qint64 userId_;
  QString title_;
};
