#include "reading_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> ReadingApi::getMyCertificates() {
  Json body = Json::object();
  body["token"] = sessionTokenJson();
  return apiPost(QStringLiteral("get_my_certificates.php"), std::move(body));
}

QString episodeLabel(const Json& episode) {
  const QString title = asText(json::at(episode, "episode_title")).trimmed();
  const QString subtitle = asText(json::at(episode, "episode_subtitle")).trimmed();
  if (!title.isEmpty() && !subtitle.isEmpty()) return title + QStringLiteral(" - ") + subtitle;
  if (!title.isEmpty()) return title;
  if (!subtitle.isEmpty()) return subtitle;
  return QStringLiteral("পর্ব");
}
