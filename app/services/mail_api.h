#pragma once
// The e-mail marketing service (mail_admin.php), as the e-mail audience picker uses it.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class MailApi {
 public:
  MailApi() = delete;

  // {token, action: "audience", audience (only when not empty)}: without an audience the groups
  // (`segments`, `tags`), with one its `count` and `label`. A reply that is JSON but no object
  // answers "সার্ভার থেকে সঠিক উত্তর আসেনি।"; any failure the failure reply. Never throws.
  static QCoro::Task<ApiReply> audience(QString chosen = {});
};
