#pragma once
// Google sign-in is not available on the desktop; the sign-in screen shows the answer's message.
#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class GoogleAuthService {
 public:
  // Answers at once, without any request.
  static QCoro::Task<ApiReply> signIn();
};
