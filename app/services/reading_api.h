#pragma once
// Reading records of the signed-in reader and the label of an episode.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class ReadingApi {
 public:
  ReadingApi() = delete;
  // POST get_my_certificates.php {token}: `success`, `message` and the list `certificates`
  // (cert_code, story_title, author_name, genre, sub_genre, reading_seconds, completed_at,
  // reader_name, cover_thumb_url, cover_url). No answer, or a body that is not a JSON object,
  // gives the failure reply.
  static QCoro::Task<ApiReply> getMyCertificates();

  // The answer of a progress report. `settled`: the service decided (a JSON object with a 2xx or a
  // 4xx status other than 401 and 429); anything else may be sent again.
  struct ProgressAnswer {
    ApiReply reply;
    bool settled = false;
  };
  // POST reading_progress.php {token, report_id, story_id, episode_id, percent, seconds}:
  // `success`, `message` and, when the report finished a book, `certificate`.
  static QCoro::Task<ProgressAnswer> reportProgress(QString reportId, qint64 storyId, qint64 episodeId,
                                                    int percent, qint64 seconds);
};

// The trimmed `episode_title` and `episode_subtitle` joined by " - ", the one present alone, or
// "পর্ব" when both are empty.
QString episodeLabel(const Json& episode);
