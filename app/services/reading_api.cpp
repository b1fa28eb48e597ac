/*
 * Fetches the reader's certificates, reports reading progress and builds the display label of an
 * episode. A progress report keeps the raw network result beside the reply, because the outbox
 * needs to know whether the service decided, which the reply's success alone does not say.
 */
#include "reading_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> ReadingApi::getMyCertificates() {
  Json body = Json::object();
  body["token"] = sessionTokenJson();
  return apiPost(QStringLiteral("get_my_certificates.php"), std::move(body));
}

QCoro::Task<ReadingApi::ProgressAnswer> ReadingApi::reportProgress(QString reportId, qint64 storyId,
                                                                   qint64 episodeId, int percent,
                                                                   qint64 seconds) {
  Json body = Json::object();
  body["token"] = sessionTokenJson();
  body["report_id"] = json::of(reportId);
  body["story_id"] = storyId;
  body["episode_id"] = episodeId;
  body["percent"] = percent;
  body["seconds"] = seconds;
  const NetResult r = co_await NetClient::post(NetClient::apiUrl(QStringLiteral("reading_progress.php")),
                                               QString::fromUtf8(json::dump(body)), NetClient::jsonHeaders());
  ProgressAnswer a;
  a.reply = ApiReply::fromResult(r);
  // Without a response `settled` stays false. A JSON object with status 409 settles the report,
  // while 503, 429, 401 or a 200 carrying an HTML page leaves it open for another try.
  if (r.ok()) {
    const int status = r.response->status;
    const auto v = json::parse(r.response->text.toUtf8());
    a.settled = v && v->is_object() &&
                ((status >= 200 && status < 300) ||
                 (status >= 400 && status < 500 && status != 429 && status != 401));
  }
  co_return a;
}

// Whitespace alone counts as empty, so a title of blanks with subtitle "Two" gives "Two".
QString episodeLabel(const Json& episode) {
  const QString title = asText(json::at(episode, "episode_title")).trimmed();
  const QString subtitle = asText(json::at(episode, "episode_subtitle")).trimmed();
  if (!title.isEmpty() && !subtitle.isEmpty()) return title + QStringLiteral(" - ") + subtitle;
  if (!title.isEmpty()) return title;
  if (!subtitle.isEmpty()) return subtitle;
  return QStringLiteral("পর্ব");
}
