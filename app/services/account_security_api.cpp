/*
 * Sends the account's security actions through _post, one request per call. Each confirm call
 * carries the code that the matching send call asked for; only confirmEmail also touches the
 * session.
 */
#include "account_security_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> AccountSecurityApi::_post(QString action, Json fields) {
  return apiAction(QStringLiteral("account_security.php"), std::move(action), std::move(fields),
                   ReplyMode::lenient);
}

QCoro::Task<ApiReply> AccountSecurityApi::sendDeleteOtp() {
  co_return co_await _post(QStringLiteral("send_delete_otp"));
}

QCoro::Task<ApiReply> AccountSecurityApi::confirmDelete(QString code) {
  Json f = Json::object();
  f["code"] = json::of(code);
  co_return co_await _post(QStringLiteral("confirm_delete"), std::move(f));
}

QCoro::Task<ApiReply> AccountSecurityApi::sendEmailOtp(QString newEmail) {
  Json f = Json::object();
  f["new_email"] = json::of(newEmail);
  co_return co_await _post(QStringLiteral("send_email_otp"), std::move(f));
}

QCoro::Task<ApiReply> AccountSecurityApi::confirmEmail(QString code) {
  Json f = Json::object();
  f["code"] = json::of(code);
  ApiReply r = co_await _post(QStringLiteral("confirm_email"), std::move(f));
  const Json& email = r["email"];
  // The session is looked at after the await, since it may have ended while the request ran. The
  // reference into r stays valid because r is a named local.
  if (r.success() && email.is_string() && sessionUser) {
    sessionUser->data["email"] = email;
    saveSessionUser();
  }
  co_return r;
}
