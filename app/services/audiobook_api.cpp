// JSON requests go through the network client; the chunk and cover forms go through the single-send
// form path (no retries of the shared client, no host alternation), with deadlines on the app clock
// so that tests run them on virtual time. Only a chunk has attempts of its own.
#include "audiobook_api.h"

#include <QFile>
#include <QRandomGenerator>
#include <cmath>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/single_flight.h"
#include "services/form_upload.h"
#include "services/net_client.h"
#include "services/session.h"

Notifier<QMap<qint64, AudioInfo>> AudiobookApi::publishedIds;

namespace {

const QString kPublic = QStringLiteral("audiobook_public.php");
const QString kAdmin = QStringLiteral("audiobook_admin.php");

// Stays empty until a refresh succeeds, and an empty value never counts as recent, so the first
// call goes out. After a failed refresh the next unforced call may try at once, unless an earlier
// success still lies within the window.
std::optional<qint64>& idsAt() {
  static std::optional<qint64> at;  // steady-clock time of the last successful refresh
  return at;
}

SingleFlight<void>& idsInFlight() {
  static SingleFlight<void> flight;
  return flight;
}

// Posts a form to the admin endpoint through the single-send path: sent once (a repeat could make a
// second book), the whole exchange within the limit, an answer cut short a failure. Answers the
// reply when it is a JSON object, whatever its status.
QCoro::Task<std::optional<Json>> sendAdminForm(const QList<QPair<QString, QString>>& fields,
                                               const QString& fileField, const QString& fileName,
                                               const QByteArray& bytes, qint64 limitMs) {
  // Everything the form needs is copied out of the reference parameters before the co_await,
  // because a coroutine frame keeps the references and not the objects behind them.
  FormFields formFields;
  for (const auto& f : fields) formFields.append({f.first.toUtf8(), f.second.toUtf8()});
  FormFile file{fileField.toUtf8(), fileName, QByteArrayLiteral("application/octet-stream"), bytes};
  co_return co_await sendFormOnce(kAdmin, std::move(formFields), std::move(file), FormLimits{0, limitMs});
}

// A missing token becomes an empty text, so the forms carry a `token` field whether or not
// somebody is signed in.
QString sessionTokenText() { return sessionToken.value_or(QString()); }

}  // namespace

// ---- JSON requests ----

QCoro::Task<ApiReply> AudiobookApi::_post(QString endpoint, Json params) {
  // The token body comes first and the parameters are laid over it, so a parameter with the same
  // key wins. Parameters that are not a JSON object add nothing.
  Json body = tokenBody();
  for (auto it = params.begin(); params.is_object() && it != params.end(); ++it) body[it.key()] = it.value();
  co_return co_await apiPost(std::move(endpoint), std::move(body));
}

// Not a coroutine itself: it builds the parameters and hands back the task of `_post`, which takes
// them by value and so owns them while the request runs.
QCoro::Task<ApiReply> AudiobookApi::get(qint64 storyId) {
  Json p = Json::object();
  p["action"] = "get";
  p["story_id"] = storyId;
  return _post(kPublic, std::move(p));
}

QCoro::Task<ApiReply> AudiobookApi::buy(qint64 storyId, QString paymentMethod, QString txid) {
  Json p = Json::object();
  p["action"] = "buy";
  p["story_id"] = storyId;
  p["payment_method"] = json::of(paymentMethod);
  p["txid"] = json::of(txid);
  return _post(kPublic, std::move(p));
}

QCoro::Task<ApiReply> AudiobookApi::admin(QString action, Json params) {
  Json p = Json::object();
  p["action"] = json::of(action);
  // The parameters are written after the action, so an `action` key among them would replace the
  // one passed in.
  for (auto it = params.begin(); params.is_object() && it != params.end(); ++it) p[it.key()] = it.value();
  return _post(kAdmin, std::move(p));
}

QCoro::Task<> AudiobookApi::refreshIds(bool force) {
  const std::optional<qint64> at = idsAt();
  // Only unforced calls look at the window. After a success at 10,000 ms, a call at 189,999
  // returns at once and one at 190,000 goes on. Forcing skips this test, not the shared flight
  // below.
  if (!force && at && Clock::steadyMs() - *at < kIdsWindowMs) co_return;
  co_await idsInFlight().run([]() -> QCoro::Task<> {
    Json p = Json::object();
    p["action"] = "ids";
    const ApiReply reply = co_await _post(kPublic, std::move(p));
    const Json& books = reply["books"];
    if (!reply.success() || !books.is_object()) co_return;
    // The new map is built aside and set in one step, so listeners never see a half-filled list.
    // An entry that `fromEntry` rejects is left out without failing the refresh.
    QMap<qint64, AudioInfo> map;
    for (auto it = books.begin(); it != books.end(); ++it)
      if (auto entry = AudioInfo::fromEntry(it.key(), it.value())) map.insert(entry->first, entry->second);
    publishedIds.set(std::move(map));
    idsAt() = Clock::steadyMs();
  });
}

void AudiobookApi::takeLength(qint64 storyId, qint64 seconds) {
  auto it = publishedIds.value().constFind(storyId);
  // An unknown story is ignored, not added, because a length alone is no summary. An equal length
  // returns early so that listeners are not told of a change that did not happen, and a length
  // below 1 never overwrites a stored one.
  if (it == publishedIds.value().cend() || it->seconds == seconds || seconds < 1) return;
  QMap<qint64, AudioInfo> map = publishedIds.value();
  map[storyId].seconds = seconds;
  publishedIds.set(std::move(map));
}

void AudiobookApi::resetForTests() {
  publishedIds.set({});
  idsAt().reset();
  // A refresh an earlier run left on its way (its service gone) must not be the one the next joins.
  idsInFlight().forget();
}

// ---- forms ----

QString AudiobookApi::_uploadId() {
  static const char digits[] = "0123456789abcdef";
  QString id;
  id.reserve(24);
  // `bounded(16)` gives 0 to 15, exactly the indexes of the sixteen digits.
  for (int k = 0; k < 24; ++k) id += QLatin1Char(digits[QRandomGenerator::system()->bounded(16)]);
  return id;
}

QCoro::Task<ApiReply> AudiobookApi::upload(qint64 audiobookId, QString path, QString name, QString title,
                                           std::function<void(double)> progress, std::optional<QByteArray>) {
  const ApiReply unreadable = ApiReply::failure(QStringLiteral("ফাইল পড়া যায়নি।"));
  QFile file(path);  // closed on every way out with the object
  if (!file.open(QIODevice::ReadOnly)) co_return unreadable;
  // The size is read once and fixes the chunk count for the whole upload. If the file shrinks
  // meanwhile, a later read comes back short and the upload ends as unreadable.
  const qint64 n = file.size();
  if (n <= 0) co_return ApiReply::failure(QStringLiteral("ফাইলটা খালি।"));
  // One id serves every chunk and every repeat of a chunk; together with `index` and `total` it
  // tells which upload a part belongs to and where it goes.
  const QString uploadId = _uploadId();
  // Rounds up so that a partial last chunk counts. For 2,500,000 bytes this gives 3: two full
  // chunks and one of 402,848 bytes.
  const qint64 total = (n + kChunkBytes - 1) / kChunkBytes;
  static constexpr qint64 kPausesMs[] = {2'000, 4'000, 6'000};

  std::optional<Json> last;
  for (qint64 j = 0; j < total; ++j) {
    const qint64 offset = j * kChunkBytes;
    const qint64 length = std::min(kChunkBytes, n - offset);
    if (!file.seek(offset)) co_return unreadable;
    const QByteArray chunk = file.read(length);
    if (chunk.size() != length) co_return unreadable;

    // Must be emptied for each chunk: the loop below runs only while there is no reply, so the
    // previous chunk's answer would keep this one from being sent.
    last.reset();
    // Only a send that brought no JSON object is repeated. A refusal from the service is a reply
    // too, so it leaves this loop and is returned below without another attempt.
    for (int attempt = 0; attempt < 3 && !last; ++attempt) {
      // Built anew for each attempt, so a repeat after a pause carries the token the session holds
      // at that moment.
      const QList<QPair<QString, QString>> fields = {
          {QStringLiteral("token"), sessionTokenText()},
          {QStringLiteral("action"), QStringLiteral("upload_chunk")},
          {QStringLiteral("id"), QString::number(audiobookId)},
          {QStringLiteral("upload_id"), uploadId},
          {QStringLiteral("index"), QString::number(j)},
          {QStringLiteral("total"), QString::number(total)},
          {QStringLiteral("title"), title},
          {QStringLiteral("name"), name},
      };
      last = co_await sendAdminForm(fields, QStringLiteral("chunk"),
                                    QStringLiteral("part") + QString::number(j), chunk, kChunkTimeoutMs);
      if (!last) co_await Clock::delay(kPausesMs[attempt]);
    }
    if (!last) {
      // `j` chunks were accepted before this one, so the share counts finished chunks only:
      // failing on the second of three (`j` = 1) reports 33, failing on the first reports 0.
      const qint64 percent = std::llround(double(j) * 100.0 / double(total));
      co_return ApiReply::failure(QStringLiteral("আপলোড থেমে গেছে (") + QString::number(percent) +
                                  QStringLiteral("%) — ইন্টারনেট দেখে আবার দিন।"));
    }
    // Wraps a copy, since the last chunk's `last` is still needed for the final answer.
    ApiReply reply(*last);
    if (!reply.success()) co_return reply;
    if (progress) progress(double(j + 1) / double(total));
  }
  // `last` is always filled here: a file that is not empty has at least one chunk, and the loop
  // ends normally only after a successful reply.
  co_return ApiReply(std::move(*last));
}

QCoro::Task<ApiReply> AudiobookApi::_multipart(QList<QPair<QString, QString>> fields, QByteArray bytes,
                                               QString fileName) {
  // The callers' lists begin with the action, so putting the token in front gives the order token,
  // action, then the rest.
  fields.prepend({QStringLiteral("token"), sessionTokenText()});
  const auto reply =
      co_await sendAdminForm(fields, QStringLiteral("cover_image"), fileName, bytes, kCoverTimeoutMs);
  co_return reply ? ApiReply(*reply) : ApiReply::failure();
}

QCoro::Task<ApiReply> AudiobookApi::createStandalone(QByteArray coverBytes, QString fileName, Json fields) {
  QList<QPair<QString, QString>> list = {{QStringLiteral("action"), QStringLiteral("create_standalone")}};
  // Each value is sent as text under its own key, after the action. If `fields` is not an object,
  // only the action and the cover go out.
  for (auto it = fields.begin(); fields.is_object() && it != fields.end(); ++it)
    list.append({QString::fromStdString(it.key()), asText(it.value())});
  return _multipart(std::move(list), std::move(coverBytes), std::move(fileName));
}

QCoro::Task<ApiReply> AudiobookApi::updateCover(qint64 audiobookId, QByteArray coverBytes, QString fileName) {
  return _multipart({{QStringLiteral("action"), QStringLiteral("cover")},
                     {QStringLiteral("id"), QString::number(audiobookId)}},
                    std::move(coverBytes), std::move(fileName));
}

// ---- Bengali numbers and times ----

QString bnClock(std::chrono::milliseconds d) {
  // Part seconds are dropped and a negative duration becomes 0. 3,725,900 ms is 3,725 s and shows
  // as 1:02:05; 65,000 ms shows as 1:05, the leading unit unpadded.
  const qint64 s = std::max<qint64>(0, d.count() / 1000);
  const qint64 h = s / 3600;
  const qint64 m = (s % 3600) / 60;
  const qint64 x = s % 60;
  const QString text =
      h < 1
          ? QStringLiteral("%1:%2").arg(m).arg(x, 2, 10, QLatin1Char('0'))
          : QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(x, 2, 10, QLatin1Char('0'));
  return luxBn(text);
}

QString bnDuration(qint64 seconds, bool shortForm) {
  const QString minutes = shortForm ? QStringLiteral("মি") : QStringLiteral("মিনিট");
  if (seconds < 1) return QStringLiteral("০ ") + minutes;
  const qint64 h = seconds / 3600;
  const qint64 m = (seconds % 3600) / 60;
  // Under an hour the minutes round down but never to 0, so 45 seconds reads as one minute.
  if (h < 1) return luxBn(std::max<qint64>(m, 1)) + u' ' + minutes;
  QString out = luxBn(h) + u' ' + (shortForm ? QStringLiteral("ঘ") : QStringLiteral("ঘণ্টা"));
  // Zero minutes are left out after an hour: 7,259 seconds gives two hours alone, while 3,725
  // gives one hour and two minutes.
  if (m >= 1) out += u' ' + luxBn(m) + u' ' + minutes;
  return out;
}

// Takes the id as JSON so that a number and a text id both work through `textForm`. The address
// carries no session token.
QString AudiobookApi::chapterStreamUrl(const Json& chapterId) {
  return NetClient::apiUrl(QStringLiteral("audio_stream.php")) + QStringLiteral("?ch=") + textForm(chapterId);
}
