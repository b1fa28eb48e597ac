/*
 * Builds the book-layout requests and the cover upload. list, get and save share one endpoint and
 * are told apart by the action field each sets before _post adds the token. uploadCover sends a
 * form instead of JSON, so it has its own endpoint and carries the token as a form field.
 * canFormat only compares role names and sends nothing.
 */
#include "book_format_api.h"

#include "services/form_upload.h"
#include "services/session.h"

bool BookFormatApi::canFormat(const QString& role, bool publicDomain) {
  if (publicDomain) return role == QLatin1String("admin") || role == QLatin1String("pd_curator");
  return role == QLatin1String("admin") || role == QLatin1String("editor");
}

QCoro::Task<ApiReply> BookFormatApi::_post(Json fields) {
  // apiPost answers the shared offline reply for a failed send and for JSON that is not an object.
  co_return co_await apiPost(kEndpoint, tokenBody(fields));
}

QCoro::Task<ApiReply> BookFormatApi::uploadCover(qint64 storyId, QByteArray bytes, QString fileName) {
  // Without a session the token field is sent empty, not left out.
  FormFields fields{{"token", sessionToken.value_or(QString()).toUtf8()},
                    {"story_id", QByteArray::number(storyId)}};
  // The bytes go out under the generic binary type whatever the picture format; only an empty file
  // name is replaced.
  FormFile file{"cover_image", fileName.isEmpty() ? QStringLiteral("cover.jpg") : fileName,
                "application/octet-stream", std::move(bytes)};
  co_return co_await uploadForm(kCoverEndpoint, std::move(fields), std::move(file));
}

QCoro::Task<ApiReply> BookFormatApi::list(QString query, bool pdOnly, qint64 offset) {
  Json p = Json::object();
  p["action"] = "list";
  p["q"] = json::of(query);
  p["pd_only"] = pdOnly;
  p["offset"] = offset;
  co_return co_await _post(std::move(p));
}

QCoro::Task<ApiReply> BookFormatApi::get(qint64 storyId, qint64 episodeId) {
  Json p = Json::object();
  p["action"] = "get";
  p["story_id"] = storyId;
  p["episode_id"] = episodeId;
  co_return co_await _post(std::move(p));
}

QCoro::Task<ApiReply> BookFormatApi::save(qint64 storyId, Json format) {
  Json p = Json::object();
  p["action"] = "save";
  p["story_id"] = storyId;
  p["format"] = std::move(format);
  co_return co_await _post(std::move(p));
}
