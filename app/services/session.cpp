#include "session.h"

#include "core/prefs.h"

std::optional<QString> sessionToken;
bool sessionForThisRunOnly = false;
std::optional<SessionUser> sessionUser;

Json sessionTokenJson() { return sessionToken ? json::of(*sessionToken) : Json(nullptr); }

Json tokenBody() {
  Json body = Json::object();
  body["token"] = sessionTokenJson();
  return body;
}

bool saveSessionUser() {
  if (!sessionUser) return false;
  return Prefs::main().setString(kAuthUserKey, QString::fromUtf8(json::dump(sessionUser->data)));
}
