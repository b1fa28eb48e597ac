/*
 * Answers what the page's sections ask about the held story: single fields, price, access and
 * staff permissions. Nearly all of it goes through at(), which yields a null value until a record
 * is held, and the story tests check for the record first, so they answer false or 0 without one.
 * _readFlags() copies the values that change on the page into fields, so it has to run again after
 * a new record is stored.
 */
#include "screens/story/story_detail_state.h"

#include "services/book_format_api.h"
#include "services/session.h"
#include "widgets/story_list/story_price.h"

namespace {
// A signed-out visitor has an empty role, which equals none of the role names compared below.
QString storyStateRole() { return sessionUser ? asText(json::at(sessionUser->data, "role")) : QString(); }
}  // namespace

const Json& StoryDetailState::at(const char* key) const {
  return _detail ? json::at(*_detail, key) : json::null();
}

QString StoryDetailState::text(const char* key) const { return asText(at(key)); }

void StoryDetailState::_readFlags() {
  _following = isTruthy(at("is_following"));
  _saved = isTruthy(at("is_saved"));
  _wishlisted = isTruthy(at("is_wishlisted"));
  _followerCount = wholeNumberOf(at("follower_count"));
  _userStars = wholeNumberOf(at("my_rating"));
  _ratingVotes = wholeNumberOf(at("rating_count"));
  bool ok = false;
  const double avg = textForm(at("average_rating")).trimmed().toDouble(&ok);
  _avgRating = ok && std::isfinite(avg) ? avg : 0.0;
  // Only an untouched choice (0) takes the stored rating: a reader who has picked 4 stars keeps
  // the 4 when the details load again.
  if (_pickedStars == 0) _pickedStars = _userStars;
}

qint64 StoryDetailState::_price() const { return _detail ? wholeNumberOf(at("book_price")) : 0; }

bool StoryDetailState::_canBuyAlone() const {
  if (!_detail) return false;
  // A missing can_buy_alone leaves the decision to the price alone.
  if (_detail->contains("can_buy_alone") && !isTruthy(at("can_buy_alone"))) return false;
  return _price() > 0;
}

bool StoryDetailState::_isPaid() const { return _detail && storyIsPaid(*_detail); }

bool StoryDetailState::_isOwnStory() const { return _detail && storyIsOwn(*_detail); }

bool StoryDetailState::_hasPurchased() const { return _detail && isTruthy(at("has_purchased")); }

// The one rule the reader's purchase prompt and the sticky bar share.
bool StoryDetailState::_locked() const { return _detail && storyLocked(*_detail); }

bool StoryDetailState::_audioOnly() const {
  return _detail && text("audio_kind") == QLatin1String("standalone");
}
bool StoryDetailState::_isPdStory() const { return _detail && isTruthy(at("is_managed_author")); }
bool StoryDetailState::_isExclusive() const { return _detail && isTruthy(at("is_exclusive")); }

bool StoryDetailState::_canMarkExclusive() const {
  const QString r = storyStateRole();
  return r == QLatin1String("admin") || r == QLatin1String("sub_admin") ||
         r == QLatin1String("content_manager");
}

bool StoryDetailState::_canChangeCover() const { return storyStateRole() == QLatin1String("admin"); }

bool StoryDetailState::_canFormat() const { return BookFormatApi::canFormat(storyStateRole(), _isPdStory()); }
