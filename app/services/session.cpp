/*
 * Holds the global token and user record and derives from them the request bodies, the per-user
 * storage key and the role. Code that changes the user must call noteSessionChanged() afterwards,
 * since the globals themselves tell nobody.
 */
#include "session.h"

#include <algorithm>

#include "core/prefs.h"
#include "services/cart_service.h"

std::optional<QString> sessionToken;
bool sessionForThisRunOnly = false;
std::optional<SessionUser> sessionUser;

Json sessionTokenJson() { return sessionToken ? json::of(*sessionToken) : Json(nullptr); }

Json tokenBody() {
  Json body = Json::object();
  body["token"] = sessionTokenJson();
  return body;
}

Json tokenBody(const Json& params) {
  Json body = tokenBody();
  // Anything but an object adds nothing. A member named `token` overwrites the session's value.
  if (params.is_object())
    for (auto it = params.begin(); it != params.end(); ++it) body[it.key()] = it.value();
  return body;
}

QString sessionUserKey() {
  if (!sessionUser) return QStringLiteral("guest");
  const Json& id = json::at(sessionUser->data, "id");
  if (id.is_null()) return QStringLiteral("guest");
  const QString text = textForm(id);
  // Plain ASCII digits are required: 42 gives "42", while "a1" gives "x6131" and an id of "guest"
  // gives "x6775657374", apart from the guests' own key.
  const bool digits = !text.isEmpty() &&
                      std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  if (digits) return text;
  return u'x' + QString::fromLatin1(text.toUtf8().toHex());
}

bool saveSessionUser() {
  if (!sessionUser) return false;
  return Prefs::main().setString(kAuthUserKey, QString::fromUtf8(json::dump(sessionUser->data)));
}

QString currentRole() {
  if (!sessionUser) return QString();
  const Json& role = json::at(sessionUser->data, "role");
  return asText(role);
}

void noteSessionChanged() {
  // The cart is loaded first, so that listeners of sessionOwner run after it.
  CartService::load();
  // Told even when the key is the same: a store read before the user was known reads again.
  const QString key = sessionUserKey();
  if (sessionOwner.value() == key)
    sessionOwner.notify();
  else
    sessionOwner.set(key);
}
