#pragma once
// The signed-in session for the whole run: the token sent with every request and the user record
// as the service sent it. Signed in means both are present.
#include <QString>
#include <optional>

#include "core/json.h"
#include "core/notifier.h"

// Storage keys: the token lives in the protected store, the user record in the main prefs.
inline const QString kAuthTokenKey = QStringLiteral("auth_token");
inline const QString kAuthUserKey = QStringLiteral("auth_user");

// The user object exactly as the service sent it; unknown keys are kept and stored again.
struct SessionUser {
  Json data = Json::object();

  SessionUser() = default;
  explicit SessionUser(Json object) : data(asMap(std::move(object))) {}

  qint64 id() const { return asInt(json::at(data, "id")); }
  QString name() const { return asText(json::at(data, "name")); }
  QString email() const { return asText(json::at(data, "email")); }
  // Raw role text; anything outside the staff and writer roles counts as a reader.
  QString role() const { return asText(json::at(data, "role")); }
  QString profilePictureUrl() const { return asText(json::at(data, "profile_picture_url")); }
  QString savedAuthorName() const { return asText(json::at(data, "saved_author_name")); }
};

extern std::optional<QString> sessionToken;
extern std::optional<SessionUser> sessionUser;
// True when the last sign-in's token could be kept only in memory (no secret store on the
// machine): the session then ends with the program.
extern bool sessionForThisRunOnly;

// The signed-in user's role as text; empty when signed out or when the record has no role.
QString currentRole();

inline bool isSignedIn() { return sessionToken.has_value() && sessionUser.has_value(); }

// The token as a request value: JSON null for guests.
Json sessionTokenJson();
// A request body whose first key is "token"; callers append their own keys after it.
Json tokenBody();
// tokenBody() followed by every member of `params`, in their order.
Json tokenBody(const Json& params);

// The key under which per-user stores on this device (the cart, the offline downloads index) keep
// the signed-in user's data: "guest" without a user record or id; the id's text form when it is
// all digits; any other id as "x" and its UTF-8 bytes in hex, so that no id names another user's
// store or the guests'.
QString sessionUserKey();

// The per-user key of whoever the run serves now, set by noteSessionChanged(): stores kept per
// user (the recently heard list) follow it.
inline Notifier<QString> sessionOwner{QStringLiteral("guest")};
// Called at start-up and after every sign-in and sign-out: loads the new user's cart and tells
// sessionOwner's listeners.
void noteSessionChanged();

// Stores the current user record under "auth_user" (after a change made elsewhere, such as a
// profile refresh). False when there is no user or the store could not be written.
bool saveSessionUser();
