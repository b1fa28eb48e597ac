/*
 * Reads one PNG of the data folder for a request path, turns a Host header into an origin, and
 * walks a JSON reply to put that origin before the service's own paths.
 */
#include "static_files.h"

#include <QFile>
#include <QRegularExpression>

namespace sample {

std::optional<QByteArray> staticFile(const QString& dataDir, const QString& path) {
  // A fixed shape keeps request paths from reaching anything outside the folder.
  static const QRegularExpression re(QStringLiteral("^/static/([a-z0-9_]{1,40})/([a-z0-9_]{1,40})\\.png$"));
  const auto m = re.match(path);
  if (!m.hasMatch()) return std::nullopt;
  QFile f(dataDir + QStringLiteral("/static/") + m.captured(1) + u'/' + m.captured(2) +
          QStringLiteral(".png"));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

QString originFromHost(const QByteArray& hostHeader) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9.\\-]{1,253}(:[0-9]{1,5})?$"));
  const QString host = QString::fromLatin1(hostHeader.trimmed());
  if (!re.match(host).hasMatch()) return {};
  return QStringLiteral("http://") + host;
}

void absolutiseStatic(Json& body, const QString& origin) {
  // With no origin, as after a refused Host header, the reply keeps its relative paths.
  if (origin.isEmpty()) return;
  if (body.is_string()) {
    const std::string& s = body.get_ref<const std::string&>();
    // rfind with position 0 looks only at the start, so a path in the middle of a text is left
    // alone.
    if (s.rfind("/static/", 0) == 0 || s.rfind("/audio/", 0) == 0 ||
        s.rfind("/mail_gallery_demo.html", 0) == 0)
      body = origin.toStdString() + s;
    return;
  }
  if (body.is_array() || body.is_object())
    for (auto& v : body) absolutiseStatic(v, origin);
}

}  // namespace sample
