/*
 * Asks for the signed-in user's followers with the token alone.
 */
#include "followers_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> FollowersApi::myFollowers() {
  return apiPost(QStringLiteral("get_my_followers.php"), tokenBody(), ReplyMode::strict);
}
