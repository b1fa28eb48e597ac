#include "marketing_covers.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>
#include <array>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

#include "core/files.h"
#include "services/net_client.h"

namespace {

QString& coverDownloadsOverride() {
  static QString dir;
  return dir;
}

// Writes atomically: the old file stays whole until the new one is complete.
bool writeCoverFile(const QString& path, const QByteArray& bytes) {
  return !files::writeAtomically(path, bytes);
}

// The signature, then chunks (length, type, data, CRC of type and data), the header first, to the end
// chunk.
bool wholePng(const QByteArray& b) {
  if (!b.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8))) return false;
  qsizetype at = 8;
  bool first = true;
  while (at + 12 <= b.size()) {
    const quint32 length = qFromBigEndian<quint32>(b.constData() + at);
    if (length > 0x7FFFFFFFu || qsizetype(length) > b.size() - at - 12) return false;
    const QByteArray type = b.mid(at + 4, 4);
    if (first && type != "IHDR") return false;
    first = false;
    if (files::crc32(b.constData() + at + 4, 4 + qsizetype(length)) !=
        qFromBigEndian<quint32>(b.constData() + at + 8 + qsizetype(length)))
      return false;
    at += 12 + qsizetype(length);
    if (type == "IEND") return true;
  }
  return false;
}

// Start of image, then marker segments (each with its length) and the coded scans, to the end of image.
bool wholeJpeg(const QByteArray& b) {
  if (b.size() < 4 || quint8(b[0]) != 0xFF || quint8(b[1]) != 0xD8) return false;
  const auto byte = [&b](qsizetype i) { return quint8(b[i]); };
  qsizetype at = 2;
  while (at < b.size()) {
    if (byte(at) != 0xFF) return false;
    while (at < b.size() && byte(at) == 0xFF) ++at;  // fill bytes
    if (at >= b.size()) return false;
    const quint8 marker = byte(at++);
    if (marker == 0xD9) return true;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (at + 2 > b.size()) return false;
    const qsizetype length = (qsizetype(byte(at)) << 8) | byte(at + 1);
    if (length < 2 || at + length > b.size()) return false;
    at += length;
    if (marker != 0xDA) continue;
    // The coded data of a scan runs to the next marker (0xFF then neither 0 nor a restart marker).
    while (at + 1 < b.size() &&
           !(byte(at) == 0xFF && byte(at + 1) != 0 && !(byte(at + 1) >= 0xD0 && byte(at + 1) <= 0xD7)))
      ++at;
    if (at + 1 >= b.size()) return false;
  }
  return false;
}

// "RIFF", the length of what follows, "WEBP": all of it there.
bool wholeWebp(const QByteArray& b) {
  if (b.size() < 20 || !b.startsWith("RIFF") || b.mid(8, 4) != "WEBP") return false;
  const quint32 length = qFromLittleEndian<quint32>(b.constData() + 4);
  return qsizetype(length) + 8 <= b.size() && length >= 12;
}

// The header, then blocks to the trailer byte.
bool wholeGif(const QByteArray& b) {
  return b.size() >= 14 && (b.startsWith("GIF87a") || b.startsWith("GIF89a")) && b.endsWith(char(0x3B));
}

}  // namespace

bool MarketingCovers::_wholePicture(const QByteArray& bytes) {
  if (bytes.size() < kMinBytes) return false;
  return wholePng(bytes) || wholeJpeg(bytes) || wholeWebp(bytes) || wholeGif(bytes);
}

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
  const QString t = _cleanPart(asText(title, QStringLiteral("story")), kTitleLimit);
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
  // The status must be that of the answer whose body is read: a head that comes after body bytes
  // (an answer sent again on another connection) mixes two answers.
  auto bodyBegun = std::make_shared<bool>(false);
  auto mixed = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [bodyBegun]() { *bodyBegun = true; });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [bodyBegun, mixed]() {
    if (*bodyBegun) *mixed = true;
  });
  co_await reply.data();
  if (!reply) co_return kSaveFailed;
  reply->deleteLater();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && status.toInt() != 200) co_return kNotFound;
  // A transfer broken off or cut short counts as a failure: nothing is written.
  if (!status.isValid() || reply->error() != QNetworkReply::NoError || *mixed) co_return kSaveFailed;
  const QByteArray bytes = reply->readAll();
  // An empty body, a broken chunked one, an error page sent as 200: never in place of a good copy.
  if (!_wholePicture(bytes)) co_return kSaveFailed;

  const QString dir = folder();
  if (dir.isEmpty() || !QDir().mkpath(dir)) co_return kSaveFailed;
  const std::optional<QString> path = _pathInside(dir, fileName(record));
  if (!path || !writeCoverFile(*path, bytes)) co_return kSaveFailed;
  co_return std::nullopt;
}
