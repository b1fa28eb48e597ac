#pragma once
// The writer studio's story traffic: a new story with its cover, and a comment or review with its
// star rating.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

// The two studio uploads get this long for the whole exchange, and no retry.
inline constexpr qint64 kStudioUploadMs = 90'000;

// What a new story is sent with (named inputs of StoryFormApi::submitStory).
struct StorySubmission {
  QString authorName;
  QString authorBio;
  QString referral;
  QString storyTitle;
  QString summary;
  QString firstEpisodeTitle;
  QString firstEpisodeContent;
  QString storyType;
  QString genre;
  QString subGenre;
  bool isSeries = false;
  QString pricingType;
  bool isSingleSale = false;
  QString coreIdea;
  std::optional<bool> exclusive;  // none: the field is left out
  qint64 pdAuthorId = 0;          // 0: none
  qint64 bookPrice = 0;           // whole taka; 0: none
  QList<qint64> categoryIds;
  QStringList tags;
  std::optional<QByteArray> coverBytes;  // none or empty: no cover part
  QString coverFileName;
};

class StoryFormApi {
 public:
  StoryFormApi() = delete;
  // A review (rating 1..5), a plain comment (rating 0) or a reply under parentId; the reply's
  // `success` and `message` are what callers read.
  static QCoro::Task<ApiReply> addCommentWithRating(QString text, std::optional<qint64> parentId,
                                                    qint64 rating, qint64 storyId);
  // One multipart form to submit_story.php, sent once within kStudioUploadMs; the reply (`success`,
  // `published`, `message`) or the failure reply.
  static QCoro::Task<ApiReply> submitStory(StorySubmission story);
  // The form's text fields in the order they are sent (the cover goes after them).
  static QList<QPair<QByteArray, QByteArray>> _submissionFields(const StorySubmission& story);
};
