#pragma once
// The e-mail list export service (export_emails.php): how many addresses each group of accounts
// has, and the addresses of one group. The service decides who may take them.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class EmailExportApi {
 public:
  static inline const QString kForbidden = QStringLiteral("এই তালিকা শুধু অ্যাডমিন ও সাব-অ্যাডমিন নিতে পারেন।");

  // `readers`, `writers`, `staff` and `staff_by_role`.
  static QCoro::Task<ApiReply> counts();
  // `users` of a group ("readers", "writers" or "staff"); `role` is sent only when not empty.
  static QCoro::Task<ApiReply> list(QString group, QString role);
  // The token, then the params in their order. A refusal reads as the page's own sentence.
  static QCoro::Task<ApiReply> _post(Json params);
};
