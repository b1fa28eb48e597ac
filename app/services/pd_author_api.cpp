/*
 * Sends the staff requests that manage public-domain authors and keeps the run-wide set of their
 * names. The author requests share one endpoint: listing, reading and deleting post JSON, while
 * saving goes as a multipart form because it can carry a photo. The name set is filled by `init`,
 * which passes first the cached text and then the service's reply through `_apply`, so both
 * sources obey the same rules and listeners hear of each.
 */
#include "services/pd_author_api.h"

#include "core/prefs.h"
#include "services/form_upload.h"
#include "services/net_client.h"
#include "services/session.h"

namespace {
const QString kPdEndpoint = QStringLiteral("admin_pd_authors.php");

// Serves the requests whose only argument is one number. `action` and `key` are read before the
// first `co_await`, so the pointers are not needed while the request runs.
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

// Form fields are text, so id 7 travels as "7" and `verified` as "1" or "0". Without a session the
// token field is still sent, but empty.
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
  // Without photo bytes `file` stays empty and the form goes out with its text fields alone.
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
  // Both separators count, whatever the platform: `C:\pics/my "best".jpg` gives `my best.jpg`.
  // With no separator both searches give -1, so `mid(0)` keeps the whole name.
  const qsizetype cut = std::max(picked.lastIndexOf(u'/'), picked.lastIndexOf(u'\\'));
  QString name;
  for (const QChar c : picked.mid(cut + 1)) {
    if (c == u'"' || c == u'\'' || c == u'\\' || c.category() == QChar::Other_Control) continue;
    name += c;
  }
  // A name of nothing but spaces also falls back; any other name keeps its outer spaces.
  return name.trimmed().isEmpty() ? QStringLiteral("author.jpg") : name;
}

// ---- The names behind the gold tick ----

Notifier<QSet<QString>> PdAuthors::names;
bool PdAuthors::started_ = false;

bool PdAuthors::isPdName(const QString& name) { return names.value().contains(name.trimmed()); }

bool PdAuthors::_apply(const Json& reply) {
  if (!reply.is_object()) return true;
  const Json& list = json::at(reply, "names");
  // An absent or null `names` passes this check and leads to an empty set, while text or an object
  // is refused and the current set stays.
  if (!list.is_null() && !list.is_array()) return false;
  QSet<QString> next;
  // Entries are trimmed because `isPdName` trims what it looks up; an untrimmed entry would never
  // match.
  if (list.is_array())
    for (const Json& entry : list) next.insert(textForm(entry).trimmed());
  // Listeners hear every update, also one that changes nothing.
  if (next == names.value())
    names.notify();
  else
    names.set(std::move(next));
  return true;
}

QCoro::Task<> PdAuthors::init() {
  if (started_) co_return;
  // Set before the first `co_await`, so a second call made while the request is running returns at
  // once. It stays set after a failure, which is therefore not retried in this run.
  started_ = true;

  if (const auto cached = Prefs::main().getString(kPrefsKey)) {
    if (const auto decoded = json::parse(cached->toUtf8())) _apply(*decoded);
  }

  const NetResult result =
      co_await NetClient::post(NetClient::apiUrl(kEndpoint), QStringLiteral("{}"), NetClient::jsonHeaders());
  if (!result.ok()) co_return;
  const QString body = result.response->text;
  const auto decoded = json::parse(body.toUtf8());
  if (!decoded || !decoded->is_object()) co_return;
  const Json& success = json::at(*decoded, "success");
  if (!isTrue(success)) co_return;
  if (!_apply(*decoded)) co_return;
  // Stored only after `_apply` accepted the reply, so a failed or malformed answer leaves the
  // previous cache for the next start.
  Prefs::main().setString(kPrefsKey, body);
}

// The stored preference is left alone, so the next `init` reads it again.
void PdAuthors::resetForTests() {
  started_ = false;
  names.set({});
}
