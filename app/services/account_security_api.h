#pragma once
// The account's security service: one-time codes by e-mail for an e-mail change and for deleting the
// account ("account_security.php"). Nothing here logs a code, an address or a request body.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class AccountSecurityApi {
 public:
  AccountSecurityApi() = delete;
  static QCoro::Task<ApiReply> sendDeleteOtp();
  static QCoro::Task<ApiReply> confirmDelete(QString code);
  // newEmail: already trimmed and lower-cased by the caller.
  static QCoro::Task<ApiReply> sendEmailOtp(QString newEmail);
  // On success (and a text `email`) the signed-in record takes the new address and is stored again
  // under "auth_user" (a failed store is ignored). The reply is answered unchanged.
  static QCoro::Task<ApiReply> confirmEmail(QString code);
  // {token, action, ...fields}; a reply that is not a JSON object answers the connection message
  // followed by netErrorHint, like a failed request.
  static QCoro::Task<ApiReply> _post(QString action, Json fields = Json::object());
};
