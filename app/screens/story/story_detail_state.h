#pragma once
// The state of one story page: the story as the service sent it, the lists the page loads, the
// flags its actions change, and the tests every section reads (locked, own story, price, staff
// permissions). Each section is its own widget reading this state; `changed` tells them to
// follow.
#include <QObject>
#include <QString>
#include <optional>

#include "core/json.h"

class StoryDetailState : public QObject {
  Q_OBJECT
 public:
  explicit StoryDetailState(qint64 storyId, QObject* parent = nullptr) : QObject(parent), storyId(storyId) {}

  const qint64 storyId;

  bool _loading = true;
  std::optional<Json> _detail;
  QList<Json> _episodeRows;
  QList<Json> _commentRows;
  bool _commentsLoading = true;
  std::optional<qint64> _replyTo;
  bool _posting = false;
  bool _showAllReviews = false;
  bool _scrolledPastHero = false;
  bool _following = false;
  qint64 _followerCount = 0;
  bool _saved = false;
  bool _wishlisted = false;
  qint64 _userStars = 0;
  double _avgRating = 0;
  qint64 _ratingVotes = 0;
  qint64 _pickedStars = 0;
  bool _summaryOpen = false;
  QList<Json> _related;
  bool _exclusiveBusy = false;
  bool _coverBusy = false;
  // The reply's message when the first details load failed (shown under the not-found text).
  QString _failMessage;

  // A value of the story (null while none is held).
  const Json& at(const char* key) const;
  QString text(const char* key) const;

  // Copies the flags and ratings from the story held.
  void _readFlags();

  // book_price as a whole number; 0 without a story.
  qint64 _price() const;
  // Buyable by itself now: a price above 0, unless can_buy_alone is given and not truthy.
  bool _canBuyAlone() const;
  bool _isPaid() const;
  // A signed-in user whose id reads as the story's writer_user_id.
  bool _isOwnStory() const;
  bool _hasPurchased() const;
  bool _locked() const;
  bool _audioOnly() const;
  // Reading progress (story_main_buttons.cpp): the larger of the service's my_percent and this
  // run's reader memory, 0..100; where to resume; whether any episode was started.
  int _percentFor(const Json& episode) const;
  std::optional<Json> _resumeEpisode() const;
  bool _hasAnyProgress() const;
  bool _isPdStory() const;
  // is_exclusive of the story is truthy.
  bool _isExclusive() const;
  bool _canMarkExclusive() const;
  bool _canChangeCover() const;
  bool _canFormat() const;

  // Tells the sections to follow.
  void notify() { emit changed(); }

 signals:
  void changed();
};
