#include "services/pd_author_api.h"

#include "services/form_upload.h"
#include "services/session.h"

namespace {
const QString kPdEndpoint = QStringLiteral("admin_pd_authors.php");

QCoro::Task<ApiReply> pdPost(const char* action, const char* key, qint64 value) {
  Json body = tokenBody();
  body["action"] = action;
  body[key] = value;
  co_return co_await apiPost(kPdEndpoint, std::move(body));
}
}  // namespace

QCoro::Task<ApiReply> PdAuthorApi::list(QString q, qint64 offset) {
  Json body = tokenBody();
  body["action"] = "list";
  body["q"] = json::of(q);
  body["offset"] = offset;
  co_return co_await apiPost(kPdEndpoint, std::move(body));
}

QCoro::Task<ApiReply> PdAuthorApi::get(qint64 id) { co_return co_await pdPost("get", "id", id); }

QCoro::Task<ApiReply> PdAuthorApi::remove(qint64 id) { co_return co_await pdPost("delete", "id", id); }

QCoro::Task<ApiReply> PdAuthorApi::save(qint64 id, QString name, QString bio, QString lifespan, bool verified,
                                        std::optional<QByteArray> photo, QString photoName) {
  FormFields fields;
  fields.append({QByteArray("token"), sessionToken.value_or(QString()).toUtf8()});
  fields.append({QByteArray("action"), QByteArray("save")});
  fields.append({QByteArray("id"), QByteArray::number(id)});
  fields.append({QByteArray("name"), name.toUtf8()});
  fields.append({QByteArray("bio"), bio.toUtf8()});
  fields.append({QByteArray("lifespan"), lifespan.toUtf8()});
  fields.append({QByteArray("is_verified"), QByteArray(verified ? "1" : "0")});
  std::optional<FormFile> file;
  if (photo) file = FormFile{"profile_picture", safePhotoName(photoName), {}, std::move(*photo)};
  // The head within its limit, then a body that keeps moving: a stalled answer never holds the
  // editor's spinner for ever.
  FormLimits limits;
  limits.idleMs = kSaveIdleMs;
  limits.headMs = kSaveHeadMs;
  co_return co_await uploadForm(kPdEndpoint, std::move(fields), std::move(file), limits);
}

qint64 PdAuthorApi::idOf(const Json& record) { return wholeNumberOf(json::at(record, "id")); }

bool PdAuthorApi::isVerified(const Json& record) {
  const Json& v = json::at(record, "is_verified");
  return isTrue(v);
}

QString PdAuthorApi::safePhotoName(const QString& picked) {
  const qsizetype cut = std::max(picked.lastIndexOf(u'/'), picked.lastIndexOf(u'\\'));
  QString name;
  for (const QChar c : picked.mid(cut + 1)) {
    if (c == u'"' || c == u'\'' || c == u'\\' || c.category() == QChar::Other_Control) continue;
    name += c;
  }
  return name.trimmed().isEmpty() ? QStringLiteral("author.jpg") : name;
}
