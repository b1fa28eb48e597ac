/*
 * Both gates compare the current role case-sensitively with fixed names, so an empty role passes
 * neither.
 */
#include "comm_feedback.h"

#include <QString>

#include "services/session.h"

bool commCanPush() {
  const QString role = currentRole();
  return role == u"admin" || role == u"sub_admin";
}

bool commCanMail() {
  const QString role = currentRole();
  return role == u"admin" || role == u"sub_admin" || role == u"content_manager";
}
