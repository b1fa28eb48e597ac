/*
 * Signs the user in, keeps the session across runs and ends it. The token lives in SecretStore and
 * the user record in Prefs, while sessionToken and sessionUser are the copies in memory. login
 * sets memory first, then stores through _saveSession, and takes the memory back if storing fails;
 * tryAutoLogin fills memory from the stores at start. noteSessionChanged is called once memory has
 * its final state.
 */
#include "api_service.h"

#include <QDebug>

#include "core/clock.h"
#include "core/prefs.h"
#include "core/secret_store.h"
#include "services/net_client.h"

namespace {

const QString kOffline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");

// The reason is cut to 70 characters so that a long technical text does not swamp the message.
QString otherFailure(const QString& typeAndDescription) {
  return QStringLiteral("লগইন করা যাচ্ছে না। কিছুক্ষণ পর আবার চেষ্টা করুন। [কারণ: ") +
         typeAndDescription.left(70) + u']';
}

// Gives each kind of network failure its own advice. The connection and default cases quote the
// error itself, the timeout case has a fixed reason, and the others append netErrorHint.
QString loginFailureMessage(const NetError& e) {
  using K = NetError::Kind;
  switch (e.kind) {
    case K::TlsHandshake:
      return QStringLiteral(
                 "নিরাপদ (https) সংযোগ তৈরি হচ্ছে না। ফোনের তারিখ-সময় \"অটোমেটিক\" আছে কিনা দেখুন, আর "
                 "VPN/Private "
                 "DNS থাকলে বন্ধ করে চেষ্টা করুন।") +
             netErrorHint;
    case K::Tls:
      return QStringLiteral("নিরাপদ (https) সংযোগে সমস্যা। কিছুক্ষণ পর আবার চেষ্টা করুন।") + netErrorHint;
    case K::Connection:
      return QStringLiteral(
                 "ইন্টারনেট সংযোগ নেই বা খুব দুর্বল। ওয়াই-ফাই/মোবাইল ডেটা ঠিক আছে কিনা দেখে আবার চেষ্টা করুন। "
                 "[কারণ: ") +
             e.message.left(70) + u']';
    case K::Timeout:
      return QStringLiteral(
          "সার্ভার সাড়া দিতে দেরি করছে। নেট দুর্বল হতে পারে — কিছুক্ষণ পর আবার চেষ্টা করুন। [কারণ: timeout]");
    case K::Format:
      return QStringLiteral("সার্ভার এখন ব্যস্ত। কিছুক্ষণ পর আবার চেষ্টা করুন।") + netErrorHint;
    case K::Client:
      return QStringLiteral("সার্ভার সংযোগ মাঝপথে কেটে দিচ্ছে (সম্ভবত হোস্টিং ফায়ারওয়াল)। আবার চেষ্টা করুন।") +
             netErrorHint;
    default:
      return otherFailure(e.typeName() + QStringLiteral(": ") + e.message);
  }
}

}  // namespace

// Makes at most two attempts and answers the message of the last failure. A clear refusal by the
// server is returned at once, whereas network errors, unreadable replies, incomplete replies and
// failed storing lead to the second attempt.
QCoro::Task<ApiReply> ApiService::login(QString email, QString password) {
  QString message = kOffline;
  Json body = Json::object();
  body["email"] = json::of(email);
  body["password"] = json::of(password);
  const QString text = QString::fromUtf8(json::dump(body));

  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool first = attempt == 0;
    const NetResult r = co_await NetClient::post(NetClient::apiUrl(QStringLiteral("login.php")), text,
                                                 NetClient::jsonHeaders(), NetClient::kDefaultTimeoutMs);
    if (!r.ok()) {
      message = loginFailureMessage(r.error);
      // The wait of 2 seconds comes only before a second attempt; after the last one the user gets
      // the message without delay.
      if (first) co_await Clock::delay(2000);
      continue;
    }
    const int status = r.response->status;
    // The HTTP status does not decide anything: an error status with a JSON object is still read
    // as a reply. The number only appears in the messages.
    auto decoded = json::parse(r.response->text.toUtf8());
    if (!decoded) {
      message =
          QStringLiteral(
              "সার্ভারের ফায়ারওয়াল অ্যাপের অনুরোধ আটকে দিচ্ছে বা সার্ভার ব্যস্ত। কিছুক্ষণ পর আবার চেষ্টা করুন। [কোড: ") +
          QString::number(status) + u']';
      if (first) co_await Clock::delay(2000);
      continue;
    }
    if (!decoded->is_object()) {
      message = QStringLiteral("সার্ভার থেকে অপ্রত্যাশিত উত্তর এসেছে। [কোড: ") + QString::number(status) + u']';
      continue;
    }
    ApiReply reply(std::move(*decoded));
    // Anything but an exact success ends here, for example a wrong password, and keeps the
    // server's own message.
    if (!reply.success()) co_return reply;

    // Checked before anything is set, so a bad reply never leaves half a session behind.
    const Json& token = reply["token"];
    const Json& user = reply["user"];
    QString problem;
    if (!token.is_string() || asText(token).isEmpty()) {
      problem = QStringLiteral("InvalidReply: token is not a non-empty text");
    } else if (!user.is_object()) {
      problem = QStringLiteral("InvalidReply: user is not an object");
    } else {
      // The previous session is remembered because storing can still fail; then memory returns to
      // what it was and noteSessionChanged is not called.
      const auto oldToken = sessionToken;
      const auto oldUser = sessionUser;
      sessionToken = asText(token);
      sessionUser = SessionUser(user);
      if (co_await _saveSession(asText(token), user)) {
        noteSessionChanged();
        co_return reply;
      }
      sessionToken = oldToken;
      sessionUser = oldUser;
      problem = QStringLiteral("StorageError: the session could not be stored");
    }
    message = otherFailure(problem);
    if (first) co_await Clock::delay(2000);
  }
  co_return ApiReply::failure(message);
}

// Stores the token, then the user record, and answers whether the record was stored. The old
// values are read first, since a failed record must put both back: otherwise the new token could
// stand beside the previous user.
QCoro::Task<bool> ApiService::_saveSession(QString token, Json user) {
  const std::optional<QString> oldToken = co_await SecretStore::read(kAuthTokenKey);
  const Json oldUser = Prefs::main().get(kAuthUserKey);
  // False here means the platform store is unavailable: the token is kept in memory for this run
  // (never in the clear), and the user stays signed in until the program ends.
  const bool kept = co_await SecretStore::write(kAuthTokenKey, token);
  if (!kept) qDebug() << "session: token kept for this run only";
  if (Prefs::main().setString(kAuthUserKey, QString::fromUtf8(json::dump(user)))) {
    // Set only after the record is stored, so a rolled back login leaves the flag as it was.
    sessionForThisRunOnly = !kept;
    co_return true;
  }

  qDebug() << "session: storing the user record failed; rolling back";
  // No earlier token means removing the new one, not writing an empty text.
  if (oldToken)
    co_await SecretStore::write(kAuthTokenKey, *oldToken);
  else
    co_await SecretStore::remove(kAuthTokenKey);
  if (oldUser.is_null())
    Prefs::main().remove(kAuthUserKey);
  else
    Prefs::main().set(kAuthUserKey, oldUser);
  co_return false;
}

QCoro::Task<bool> ApiService::tryAutoLogin() {
  // Whoever the run starts with, guest or member, gets their own cart and lists.
  const bool in = co_await _restoreSession();
  noteSessionChanged();
  co_return in;
}

QCoro::Task<bool> ApiService::_restoreSession() {
  std::optional<QString> token = co_await SecretStore::read(kAuthTokenKey);
  // A plain copy left by an earlier version moves into the protected store and leaves the prefs.
  if (const auto plain = Prefs::main().getString(kAuthTokenKey)) {
    // A token in the protected store wins; the plain copy only fills in when that one is missing
    // or empty.
    if ((!token || token->isEmpty()) && !plain->isEmpty()) {
      co_await SecretStore::write(kAuthTokenKey, *plain);
      token = plain;
    }
    Prefs::main().remove(kAuthTokenKey);
  } else if (Prefs::main().contains(kAuthTokenKey)) {
    // The key exists but gave no text, so there is nothing to move and the entry is just removed.
    Prefs::main().remove(kAuthTokenKey);
  }
  const auto userText = Prefs::main().getString(kAuthUserKey);
  // Token and user record are only useful together. If either is missing or unreadable, nothing in
  // memory is set and the run starts as a guest.
  if (!token || token->isEmpty() || !userText) co_return false;
  auto user = json::parse(userText->toUtf8());
  if (!user || !user->is_object()) co_return false;
  sessionToken = *token;
  sessionUser = SessionUser(std::move(*user));
  co_return true;
}

QCoro::Task<bool> ApiService::clearSession() {
  bool ok = co_await SecretStore::remove(kAuthTokenKey);
  // The removal stands before "&& ok" on purpose: the other way round, one failure would skip the
  // remaining removals. The answer is true only if all three succeed.
  ok = Prefs::main().remove(kAuthTokenKey) && ok;
  ok = Prefs::main().remove(kAuthUserKey) && ok;
  // Cleared in memory whatever the stores said: the user asked to leave.
  sessionToken.reset();
  sessionUser.reset();
  sessionForThisRunOnly = false;
  noteSessionChanged();
  co_return ok;
}
