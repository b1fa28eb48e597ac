/*
 * Posts the writer's trimmed reply and folds every failure to get a JSON object into one
 * connection message. The HTTP status is not consulted: an object sent with an error status still
 * reaches the caller with its own message.
 */
#include "revision_notes_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> RevisionNotesApi::reply(qint64 episodeId, QString text) {
  Json body = tokenBody();
  body["episode_id"] = episodeId;
  body["reply"] = json::of(text.trimmed());
  const NetResult r = co_await NetClient::post(NetClient::apiUrl(QStringLiteral("writer_revision_reply.php")),
                                               QString::fromUtf8(json::dump(body)), NetClient::jsonHeaders());
  std::optional<Json> v;
  if (r.ok()) v = json::parse(r.response->text.toUtf8());
  if (!v || !v->is_object())
    co_return ApiReply::failure(QStringLiteral("সংযোগ করা যাচ্ছে না।") + netErrorHint);
  co_return ApiReply(std::move(*v));
}
