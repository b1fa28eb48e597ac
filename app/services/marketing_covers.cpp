#include "marketing_covers.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <qcoro/qcoronetworkreply.h>

#include "services/net_client.h"

namespace {

QString& coverDownloadsOverride() {
  static QString dir;
  return dir;
}

// Writes atomically: the old file stays whole until the new one is complete.
bool writeCoverFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace

void MarketingCovers::_setDownloadsForTests(const QString& dir) { coverDownloadsOverride() = dir; }

QString MarketingCovers::folder() {
  QString base = coverDownloadsOverride();
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (base.isEmpty()) return {};
  return QDir::cleanPath(QDir(base).filePath(kFolderName));
}

QString MarketingCovers::_cleanPart(const QString& text, int limit) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  QString s;
  s.reserve(text.size());
  for (const QChar c : text)
    if (!QStringLiteral("\\/:*?\"<>|").contains(c)) s.append(c);
  s.replace(blanks, QStringLiteral("-"));
  QString out;
  out.reserve(s.size());
  for (const QChar c : s)
    if (c.category() != QChar::Other_Control) out.append(c);
  if (out.size() > limit) {
    out.truncate(limit);
    if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1);
  }
  return out;
}

QString MarketingCovers::_extension(const QString& coverImage) {
  static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
  const qsizetype dot = coverImage.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return QStringLiteral("jpg");
  const QString ext = coverImage.mid(dot + 1).toLower();
  return plain.match(ext).hasMatch() ? ext : QStringLiteral("jpg");
}

QString MarketingCovers::fileName(const Json& record) {
  const Json& title = json::at(record, "story_title");
  const QString t = _cleanPart(title.is_null() ? QStringLiteral("story") : asText(title), kTitleLimit);
  const QString a = _cleanPart(asText(json::at(record, "author_name")), kAuthorLimit);
  return QStringLiteral("Vellumo_") + t + QLatin1Char('_') + a + QLatin1Char('.') +
         _extension(asText(json::at(record, "cover_image")));
}

std::optional<QString> MarketingCovers::_pathInside(const QString& folder, const QString& name) {
  if (folder.isEmpty() || name.isEmpty()) return std::nullopt;
  const QString root = QDir::cleanPath(QDir(folder).absolutePath());
  const QString path = QDir::cleanPath(QDir(root).filePath(name));
  const QFileInfo info(path);
  if (QDir::cleanPath(info.absolutePath()) != root || info.fileName() != name) return std::nullopt;
  return path;
}

QCoro::Task<std::optional<QString>> MarketingCovers::save(Json record) {
  const QUrl url(asText(json::at(record, "cover_url")));
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
    co_return kSaveFailed;

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  // No credential of any kind goes with the picture.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
  request.setTransferTimeout(kIdleMs);

  NetClient::SendMark mark;
  QPointer<QNetworkReply> reply = NetClient::_client()->get(request);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [r = reply.data()](qint64 got, qint64 all) {
                     if (got > kMaxBytes || all > kMaxBytes) r->abort();
                   });
  co_await reply.data();
  if (!reply) co_return kSaveFailed;
  reply->deleteLater();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && status.toInt() != 200) co_return kNotFound;
  // A transfer broken off or cut short counts as a failure: nothing is written.
  if (!status.isValid() || reply->error() != QNetworkReply::NoError) co_return kSaveFailed;
  const QByteArray bytes = reply->readAll();

  const QString dir = folder();
  if (dir.isEmpty() || !QDir().mkpath(dir)) co_return kSaveFailed;
  const std::optional<QString> path = _pathInside(dir, fileName(record));
  if (!path || !writeCoverFile(*path, bytes)) co_return kSaveFailed;
  co_return std::nullopt;
}
