// Chapters are streamed block by block into "<name>.part" and then put in place of the final file in
// one step, so a saved chapter is never half written; a body shorter than announced, shorter than a
// chapter can be, announced as a page or text, or joined from two answers is not saved. Only files
// inside our folder that carry our own names are ever played or deleted: the index is stored data and is not
// trusted further.
#include "audio_offline_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/prefs.h"
#include "services/audiobook_api.h"
#include "services/audiobook_records.h"
#include "services/net_client.h"
#include "services/session.h"

Notifier<OfflineAudioIndex> AudioOfflineService::books;
Notifier<QMap<qint64, double>> AudioOfflineService::progress;

namespace {

const QString kBusy = QStringLiteral("নামানো চলছে…");
const QString kNothing = QStringLiteral("নামানোর মতো কোনো অধ্যায় নেই।");
const QString kBuyFirst = QStringLiteral("এই অধ্যায় নামাতে আগে কিনুন।");
const QString kCancelled = QStringLiteral("নামানো বাতিল হয়েছে।");
const QString kStopped = QStringLiteral("নামানো থেমে গেছে — ইন্টারনেট দেখে আবার চেষ্টা করুন।");

struct State {
  QSet<qint64> cancel;
  bool loaded = false;
  QString baseFolder;
  QMap<qint64, QPointer<QNetworkReply>> running;
};
State& st() {
  static State s;
  return s;
}

QString audioFolderPath() {
  QString base = st().baseFolder;
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (base.isEmpty()) base = QDir(QDir::homePath()).filePath(QStringLiteral(".vellumo"));
  return QDir::cleanPath(QDir(base).filePath(QStringLiteral("vlm_audio")));
}

QString ownName(qint64 storyId, qint64 chapterId, const QString& ext) {
  return QStringLiteral("s%1_c%2.%3").arg(storyId).arg(chapterId).arg(ext);
}

// Puts `from` in place of `to` in one step, replacing a file of that name.
bool replaceFile(const QString& from, const QString& to) {
  std::error_code ec;
  std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                          std::filesystem::path(to.toStdU16String()), ec);
  return !ec;
}

void storeIndex(const OfflineAudioIndex& index) {
  Json list = Json::array();
  for (const OfflineAudioBook& e : index.entries()) list.push_back(e.toMap());
  Prefs::main().setString(AudioOfflineService::kIndexKey, QString::fromUtf8(json::dump(list)));
}

// Only the files that exist now.
QMap<qint64, QString> existing(const QMap<qint64, QString>& files) {
  QMap<qint64, QString> out;
  for (auto it = files.cbegin(); it != files.cend(); ++it)
    if (QFileInfo::exists(it.value())) out.insert(it.key(), it.value());
  return out;
}

// Puts the story's entry with the files that still exist and writes the index; nothing when none do.
void record(qint64 storyId, const QString& title, const QString& author, const QString& cover,
            const QMap<qint64, QString>& files, qint64 bytes) {
  const QMap<qint64, QString> kept = existing(files);
  if (kept.isEmpty()) return;
  OfflineAudioIndex next = AudioOfflineService::books.value();
  next.put(OfflineAudioBook{storyId, title, author, cover, kept, bytes});
  AudioOfflineService::books.set(std::move(next));
  AudioOfflineService::_save();
}

// Deletes the files this call wrote, except those the index holds for the story.
void discardWritten(qint64 storyId, const QStringList& written) {
  QStringList recorded;
  if (const OfflineAudioBook* e = AudioOfflineService::books.value().find(storyId)) recorded = e->f.values();
  for (const QString& path : written)
    if (!recorded.contains(path)) QFile::remove(path);
}

struct Fetch {
  enum class Kind { Saved, Cancelled, Status, Lost } kind = Kind::Lost;
  int status = 0;
  QString path;
  qint64 received = 0;

  static Fetch end(Kind kind, int status = 0) {
    Fetch f;
    f.kind = kind;
    f.status = status;
    return f;
  }
};

struct Transfer {
  bool begun = false;
  bool ok = false;  // status 200, a body that may be audio, and the .part file open
  bool cancelled = false;
  bool silent = false;
  bool writeError = false;
  bool notAudio = false;  // a 200 whose body is a page or a JSON text (an error page, a portal)
  bool mixed = false;     // a head came after body bytes: two answers in one reply
  qint64 received = 0;
  QString finalPath;
  std::unique_ptr<QFile> part;
};

bool isCancelled(qint64 storyId) { return st().cancel.contains(storyId); }

// Whether the body that arrived is the whole chapter. A length is checked only for a body sent as
// it stands (a decoded body has another length than the one announced).
bool bodyComplete(QNetworkReply* reply, qint64 received) {
  if (received < AudioOfflineService::kMinChapterBytes) return false;
  const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
  if (!encoding.isEmpty() && encoding != "identity") return true;
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  return !length.isValid() || length.toLongLong() == received;
}

// A body announced as a page or a text is not a recording, whatever its status.
bool textualType(QNetworkReply* reply) {
  const QByteArray type = reply->rawHeader("Content-Type").trimmed().toLower();
  return type.startsWith("text/") || type.startsWith("application/json") ||
         type.startsWith("application/xml") || type.startsWith("application/xhtml") ||
         type.startsWith("application/problem");
}

// "s<story>_c<chapter>.m4a" or ".mp3", with ".part" or not: the story id, or nothing for a name
// that is not one of ours.
std::optional<qint64> storyOfOwnName(const QString& name) {
  static const QRegularExpression re(
      QStringLiteral("^s([1-9][0-9]{0,17})_c[1-9][0-9]{0,17}\\.(m4a|mp3)(\\.part)?$"));
  const QRegularExpressionMatch m = re.match(name);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toLongLong();
}

// Deletes the files of our naming that no index entry owns (chapters a stopped run never recorded,
// ".part" files of a stopped chapter), for one story or, with nothing given, for every story
// without a running download. Files of other names are left alone.
void clearUnowned(std::optional<qint64> onlyStory) {
  const QString folder = audioFolderPath();
  QDir dir(folder);
  if (!dir.exists()) return;
  QSet<QString> owned;
  for (const OfflineAudioBook& e : AudioOfflineService::books.value().entries())
    for (const QString& path : e.f) owned.insert(QDir::cleanPath(path));
  const QMap<qint64, double> running = AudioOfflineService::progress.value();
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
    const std::optional<qint64> story = storyOfOwnName(name);
    if (!story || (onlyStory && *story != *onlyStory) || (!onlyStory && running.contains(*story))) continue;
    const QString path = QDir::cleanPath(dir.filePath(name));
    if (!owned.contains(path)) QFile::remove(path);
  }
}

// The session token goes only to the service itself (https, or the loopback http of sample and test
// builds), never to another host a stream address might name.
bool mayCarryToken(const QUrl& url) { return NetClient::_redirectAllowed(url); }

QCoro::Task<Fetch> fetchChapter(qint64 storyId, qint64 chapterId, QString url, QString dir, qsizetype i,
                                qsizetype n) {
  using K = Fetch::Kind;
  if (isCancelled(storyId)) co_return Fetch::end(K::Cancelled);
  const QUrl target(url);
  const QString scheme = target.scheme().toLower();
  // Stream addresses are service data: nothing but a web address is fetched.
  if (!target.isValid() || target.host().isEmpty() ||
      (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
    co_return Fetch::end(K::Lost);

  QNetworkRequest request(target);
  const bool bearer = sessionToken && !sessionToken->isEmpty() && mayCarryToken(target);
  if (bearer) request.setRawHeader("Authorization", "Bearer " + sessionToken->toUtf8());
  request.setAttribute(
      QNetworkRequest::RedirectPolicyAttribute,
      bearer ? QNetworkRequest::SameOriginRedirectPolicy : QNetworkRequest::NoLessSafeRedirectPolicy);

  NetClient::SendMark mark;
  QNetworkReply* reply = NetClient::_client()->get(request);
  st().running[storyId] = reply;
  auto tr = std::make_shared<Transfer>();

  // Silence for 60 s, before the head or mid-body, ends the chapter like a lost connection.
  auto* silence = new ClockTimer(reply);
  QObject::connect(silence, &ClockTimer::timeout, reply, [reply, tr]() {
    if (reply->isFinished()) return;
    tr->silent = true;
    reply->abort();
  });
  const auto heard = [silence]() { silence->start(AudioOfflineService::kSilenceLimitMs, false); };
  heard();
  QObject::connect(reply, &QNetworkReply::metaDataChanged, silence, heard);
  // The status read is that of the answer whose bytes are written: a head after body bytes (the
  // request sent again on another connection) would join two answers in one file.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [tr]() {
    if (tr->begun) tr->mixed = true;
  });

  const auto begin = [reply, tr, dir, storyId, chapterId]() {
    if (tr->begun) return;
    tr->begun = true;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
    if (textualType(reply)) {
      tr->notAudio = true;
      return;
    }
    const bool mp4 = reply->rawHeader("Content-Type").toLower().contains("mp4");
    tr->finalPath =
        QDir(dir).filePath(ownName(storyId, chapterId, mp4 ? QStringLiteral("m4a") : QStringLiteral("mp3")));
    tr->part = std::make_unique<QFile>(tr->finalPath + QStringLiteral(".part"));
    // Blocks go straight to the file: they are large, and a stop leaves on disk what came.
    tr->ok = tr->part->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    if (!tr->ok) tr->writeError = true;
  };

  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, tr, begin, heard, storyId, i, n]() {
    heard();
    if (isCancelled(storyId)) {
      tr->cancelled = true;
      reply->abort();
      return;
    }
    begin();
    const QByteArray block = reply->readAll();
    if (!tr->ok) {
      if (tr->writeError || tr->notAudio) reply->abort();
      return;
    }
    if (tr->part->write(block) != block.size()) {
      tr->writeError = true;
      reply->abort();
      return;
    }
    tr->received += block.size();
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (length >= 1)
      AudioOfflineService::_setProgress(storyId,
                                        (double(tr->received) / double(length) + double(i)) / double(n));
  });

  co_await reply;
  if (st().running.value(storyId) == reply) st().running.remove(storyId);
  reply->deleteLater();

  const auto fail = [tr](K kind, int status = 0) {
    if (tr->part) {
      tr->part->close();
      tr->part->remove();
    }
    return Fetch::end(kind, status);
  };
  if (tr->cancelled || isCancelled(storyId)) co_return fail(K::Cancelled);
  if (tr->silent || tr->writeError || tr->mixed) co_return fail(K::Lost);
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) co_return fail(K::Lost);
  if (status.toInt() != 200) co_return fail(K::Status, status.toInt());
  if (reply->error() != QNetworkReply::NoError || tr->notAudio) co_return fail(K::Lost);
  // Saved only when whole: every byte the answer announced, or, without a length, a clean end with
  // something in it (a broken chunked body can end "cleanly" with nothing).
  if (!bodyComplete(reply, tr->received)) co_return fail(K::Lost);
  if (!tr->ok || !tr->part->flush()) co_return fail(K::Lost);
  tr->part->close();
  if (tr->part->error() != QFileDevice::NoError || !replaceFile(tr->part->fileName(), tr->finalPath))
    co_return fail(K::Lost);
  Fetch saved = Fetch::end(K::Saved, 200);
  saved.path = tr->finalPath;
  saved.received = tr->received;
  co_return saved;
}

}  // namespace

// ---- records ----

std::optional<OfflineAudioBook> OfflineAudioBook::fromMap(const Json& m) {
  OfflineAudioBook b;
  b.s = wholeNumberOf(json::at(m, "s"));
  if (b.s < 1) return std::nullopt;
  b.t = abText(json::at(m, "t"));
  b.a = abText(json::at(m, "a"));
  b.c = abText(json::at(m, "c"));
  const Json& files = asMap(json::at(m, "f"));
  for (auto it = files.begin(); it != files.end(); ++it) {
    const qint64 chapter = wholeNumberOf(Json(it.key()));
    if (chapter > 0) b.f.insert(chapter, textForm(it.value()));
  }
  b.b = wholeNumberOf(json::at(m, "b"));
  return b;
}

Json OfflineAudioBook::toMap() const {
  Json o = Json::object();
  o["s"] = s;
  o["t"] = json::of(t);
  o["a"] = json::of(a);
  o["c"] = json::of(c);
  o["b"] = b;
  Json files = Json::object();
  for (auto it = f.cbegin(); it != f.cend(); ++it) files[std::to_string(it.key())] = json::of(it.value());
  o["f"] = std::move(files);
  return o;
}

const OfflineAudioBook* OfflineAudioIndex::find(qint64 storyId) const {
  for (const auto& e : entries_)
    if (e.s == storyId) return &e;
  return nullptr;
}

void OfflineAudioIndex::put(OfflineAudioBook book) {
  for (auto& e : entries_) {
    if (e.s == book.s) {
      e = std::move(book);
      return;
    }
  }
  entries_.append(std::move(book));
}

void OfflineAudioIndex::erase(qint64 storyId) {
  entries_.removeIf([storyId](const OfflineAudioBook& e) { return e.s == storyId; });
}

// ---- the service ----

QString AudioOfflineService::_dir() {
  const QString dir = audioFolderPath();
  if (!QDir().mkpath(dir)) return {};
  return dir;
}

bool AudioOfflineService::_isOwnFile(const QString& path, qint64 storyId, qint64 chapterId) {
  const QFileInfo info(path);
  if (!info.isAbsolute()) return false;
  if (QDir::cleanPath(info.absolutePath()) != audioFolderPath()) return false;
  const QString name = info.fileName();
  return name == ownName(storyId, chapterId, QStringLiteral("m4a")) ||
         name == ownName(storyId, chapterId, QStringLiteral("mp3"));
}

QCoro::Task<> AudioOfflineService::load() {
  if (st().loaded) co_return;
  st().loaded = true;
  const auto text = Prefs::main().getString(kIndexKey);
  if (!text) {
    clearUnowned(std::nullopt);
    co_return;
  }
  const auto list = json::parse(text->toUtf8());
  if (!list || !list->is_array()) co_return;  // unreadable: nothing is taken as unowned
  OfflineAudioIndex index;
  for (const Json& e : *list) {
    if (!e.is_object()) continue;
    auto book = OfflineAudioBook::fromMap(e);
    if (!book) continue;
    QMap<qint64, QString> kept;
    for (auto it = book->f.cbegin(); it != book->f.cend(); ++it)
      if (_isOwnFile(it.value(), book->s, it.key()) && QFileInfo::exists(it.value()))
        kept.insert(it.key(), it.value());
    if (kept.isEmpty()) continue;
    book->f = std::move(kept);
    index.put(std::move(*book));
  }
  books.set(std::move(index));
  // What a stopped run left behind: chapters it never recorded, ".part" files, and files whose
  // entry a removal had already dropped.
  clearUnowned(std::nullopt);
}

bool AudioOfflineService::isSaved(qint64 storyId) { return books.value().contains(storyId); }

std::optional<QString> AudioOfflineService::fileFor(qint64 storyId, qint64 chapterId) {
  const OfflineAudioBook* e = books.value().find(storyId);
  if (!e || !e->f.contains(chapterId)) return std::nullopt;
  const QString path = e->f.value(chapterId);
  if (!_isOwnFile(path, storyId, chapterId) || !QFileInfo::exists(path)) return std::nullopt;
  return path;
}

QCoro::Task<std::optional<QString>> AudioOfflineService::download(qint64 storyId, QString title,
                                                                  QString author, QString cover,
                                                                  QList<QPair<qint64, QString>> chapters) {
  using K = Fetch::Kind;
  if (progress.value().contains(storyId)) co_return kBusy;
  if (chapters.isEmpty()) co_return kNothing;
  st().cancel.remove(storyId);
  _setProgress(storyId, 0.0);

  QMap<qint64, QString> files;
  qint64 bytes = 0;
  if (const OfflineAudioBook* e = books.value().find(storyId)) {
    files = e->f;
    bytes = e->b;
  }
  const QString dir = _dir();
  if (dir.isEmpty()) {
    _clearProgress(storyId);
    co_return kStopped;
  }

  QStringList written;
  const qsizetype n = chapters.size();
  for (qsizetype i = 0; i < n; ++i) {
    const qint64 chapterId = chapters[i].first;
    const QString have = files.value(chapterId);
    if (!have.isEmpty() && _isOwnFile(have, storyId, chapterId) && QFileInfo::exists(have)) {
      _setProgress(storyId, double(i + 1) / double(n));
      continue;
    }
    const Fetch got = co_await fetchChapter(storyId, chapterId, chapters[i].second, dir, i, n);
    switch (got.kind) {
      case K::Saved:
        files[chapterId] = got.path;
        bytes += got.received;
        written << got.path;
        break;
      case K::Cancelled:
        discardWritten(storyId, written);
        _clearProgress(storyId);
        co_return kCancelled;
      case K::Status:
        discardWritten(storyId, written);
        _clearProgress(storyId);
        if (got.status == 402) co_return kBuyFirst;
        co_return QStringLiteral("নামানো যায়নি (") + QString::number(got.status) + QStringLiteral(")।");
      case K::Lost:
        _clearProgress(storyId);
        record(storyId, title, author, cover, files, bytes);
        co_return kStopped;
    }
  }
  record(storyId, title, author, cover, files, bytes);
  _clearProgress(storyId);
  co_return std::nullopt;
}

void AudioOfflineService::cancel(qint64 storyId) {
  st().cancel.insert(storyId);
  if (QPointer<QNetworkReply> reply = st().running.value(storyId); reply && !reply->isFinished())
    reply->abort();
}

QCoro::Task<> AudioOfflineService::remove(qint64 storyId) {
  if (progress.value().contains(storyId)) cancel(storyId);
  QMap<qint64, QString> files;
  if (const OfflineAudioBook* e = books.value().find(storyId)) files = e->f;
  // The index first: stopped in between, a file without an entry is cleared at the next start,
  // while an entry without its file would be listed as saved.
  OfflineAudioIndex next = books.value();
  next.erase(storyId);
  storeIndex(next);
  books.set(std::move(next));
  for (auto it = files.cbegin(); it != files.cend(); ++it)
    if (_isOwnFile(it.value(), storyId, it.key())) QFile::remove(it.value());
  clearUnowned(storyId);
  co_return;
}

QString AudioOfflineService::sizeLabel(qint64 bytes) {
  const double x = double(std::max<qint64>(0, bytes)) / 1'048'576.0;
  QString text;
  if (x >= 100.0) {
    text = QString::number(std::llround(x));
  } else {
    const qint64 tenths = std::llround(x * 10.0);
    text = QString::number(tenths / 10) + u'.' + QString::number(tenths % 10);
  }
  return luxBn(text) + QStringLiteral(" MB");
}

void AudioOfflineService::_save() { storeIndex(books.value()); }

void AudioOfflineService::_setProgress(qint64 storyId, double value) {
  QMap<qint64, double> next = progress.value();
  next.insert(storyId, std::clamp(value, 0.0, 1.0));
  progress.set(std::move(next));
}

void AudioOfflineService::_clearProgress(qint64 storyId) {
  QMap<qint64, double> next = progress.value();
  next.remove(storyId);
  progress.set(std::move(next));
}

void AudioOfflineService::_useBaseFolderForTests(const QString& folder) { st().baseFolder = folder; }

void AudioOfflineService::resetForTests() {
  for (const auto& reply : std::as_const(st().running))
    if (reply) reply->abort();
  st().cancel.clear();
  st().running.clear();
  st().loaded = false;
  books.set({});
  progress.set({});
}
