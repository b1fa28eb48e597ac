/*
 * Answers a sign-in attempt with a fixed failure and message.
 */
#include "google_auth_service.h"

QCoro::Task<ApiReply> GoogleAuthService::signIn() {
  co_return ApiReply::failure(
      QStringLiteral("কম্পিউটারে Google লগইন এখনো চালু নেই। ইমেইল ও পাসওয়ার্ড দিয়ে লগইন করুন।"));
}
