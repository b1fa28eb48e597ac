#pragma once
// The book-format tools' service: who may lay out a story as a book, the layout requests, and the
// staff cover upload.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class BookFormatApi {
 public:
  BookFormatApi() = delete;

  // With the public-domain flag: admin and pd_curator; without it: admin and editor.
  static bool canFormat(const QString& role, bool publicDomain);

  // "list" {q, pd_only, offset}: `books` [{id, story_title, author_name, cover_thumb_url,
  // is_managed_author, formatted}], `has_more`, `total`.
  static QCoro::Task<ApiReply> list(QString query, bool pdOnly, qint64 offset = 0);
  // "get" {story_id, episode_id (0 = none)}: `story` (with `book_format`) and `parts` [{id,
  // episode_title, episode_subtitle, content}] in book order, the episode under edit included.
  static QCoro::Task<ApiReply> get(qint64 storyId, qint64 episodeId = 0);
  // "save" {story_id, format}: `success`, `message`.
  static QCoro::Task<ApiReply> save(qint64 storyId, Json format);

  // {token, ...fields} to book_format.php: the reply object; anything else the offline reply.
  static QCoro::Task<ApiReply> _post(Json fields);
  // The shared failure reply: the offline text followed by the network hint.
  static ApiReply _offline() { return ApiReply::failure(); }

  // The staff cover upload: form fields token and story_id, file part cover_image, sent once.
  static QCoro::Task<ApiReply> uploadCover(qint64 storyId, QByteArray bytes, QString fileName);

  static inline const QString kEndpoint = QStringLiteral("book_format.php");
  static inline const QString kCoverEndpoint = QStringLiteral("admin_update_cover.php");
};
