// The user key is fixed when a download starts: a download that ends after the user changed goes
// to the starting user's file and index and is not published in the list on show.
#include "download_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>

#include "core/files.h"
#include "core/json_fields.h"
#include "core/prefs.h"
#include "services/book_api.h"
#include "services/session.h"

Notifier<QList<DownloadedBook>> DownloadService::books;

namespace {

const QString kBusy = QStringLiteral("ডাউনলোড চলছে...");
const QString kDone = QStringLiteral("ডাউনলোড হয়েছে — এখন নেট ছাড়াও পড়তে পারবেন");
const QString kFailed = QStringLiteral("ডাউনলোড করা যায়নি");
const QString kNoRoom = QStringLiteral("ফোনে জায়গা নেই বা ডাউনলোড বাধা পেয়েছে — আবার চেষ্টা করুন");
const QByteArray kMagic = QByteArrayLiteral("VLB1");
constexpr int kNonceBytes = 16;
constexpr int kSumBytes = 32;

QString& baseFolder() {
  static QString f;
  return f;
}

QString booksFolderPath() {
  QString base = baseFolder();
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (base.isEmpty()) base = QDir(QDir::homePath()).filePath(QStringLiteral(".vellumo"));
  return QDir::cleanPath(QDir(base).filePath(QStringLiteral("vlm_books")));
}

QByteArray bigEndian64(qint64 v) {
  QByteArray b(8, '\0');
  qToBigEndian<qint64>(v, b.data());
  return b;
}

QByteArray randomBytes(int n) {
  QByteArray b(n, '\0');
  QRandomGenerator* g = QRandomGenerator::system();
  for (int i = 0; i < n; ++i) b[i] = static_cast<char>(g->bounded(256));
  return b;
}

// The counter stream: block i is SHA-256 over key ‖ user ‖ story ‖ nonce ‖ i. The user key carries
// its length so that no two (user, story) pairs give the same prefix.
void xorStream(QByteArray& data, const QByteArray& installKey, const QString& userKey, qint64 storyId,
               const QByteArray& nonce) {
  const QByteArray user = userKey.toUtf8();
  QByteArray prefix = installKey;
  prefix += bigEndian64(user.size());
  prefix += user;
  prefix += bigEndian64(storyId);
  prefix += nonce;
  for (qsizetype off = 0, block = 0; off < data.size(); off += kSumBytes, ++block) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(prefix);
    h.addData(bigEndian64(block));
    const QByteArray pad = h.result();
    const qsizetype n = std::min<qsizetype>(kSumBytes, data.size() - off);
    for (qsizetype i = 0; i < n; ++i) data[off + i] = static_cast<char>(data[off + i] ^ pad[i]);
  }
}

bool writeFile(const QString& path, const QByteArray& bytes) { return !files::writeAtomically(path, bytes); }

void publish(QList<DownloadedBook> list) {
  if (list == DownloadService::books.value())
    DownloadService::books.notify();
  else
    DownloadService::books.set(std::move(list));
}

DownloadedBook entryFor(qint64 id, const Json& story, const Json& parts, const Json& downloadedAt) {
  Json e = Json::object();
  e["id"] = id;
  e["story_title"] = json::of(textAt(story, "story_title"));
  e["author_name"] = json::of(textAt(story, "author_name"));
  e["cover_url"] = json::of(textAt(story, "cover_url"));
  e["cover_thumb_url"] = json::of(textAt(story, "cover_thumb_url"));
  e["pricing_type"] = json::of(textAt(story, "pricing_type"));
  e["downloaded_at"] = json::of(asText(downloadedAt));
  e["saved_at"] = json::of(QDateTime::currentDateTime().toString(Qt::ISODate));
  Json ids = Json::array();
  for (const Json& p : parts) ids.push_back(wholeNumberOf(json::at(p, "id")));
  e["part_ids"] = std::move(ids);
  return DownloadedBook{std::move(e)};
}

// Runs while the story id is in the in-progress set; the caller takes it out.
QCoro::Task<DownloadAnswer> fetchAndStore(qint64 storyId, QString user) {
  const ApiReply reply = co_await BookApi::download(storyId);
  if (!reply.success()) {
    const QString message = reply.message();
    co_return DownloadAnswer{false, message.isEmpty() ? kFailed : message};
  }
  const Json& story = reply["story"];
  const Json& parts = reply["parts"];
  // A success without the book: its message would read as success, so the plain refusal is shown.
  if (!story.is_object() || !parts.is_array()) co_return DownloadAnswer{false, kFailed};

  Json book = Json::object();
  book["story"] = story;
  book["parts"] = parts;
  book["downloaded_at"] = reply["downloaded_at"];
  const QByteArray file = DownloadService::_scramble(json::dump(book), DownloadService::_installKey(), user,
                                                     storyId, randomBytes(kNonceBytes));
  const QString dir = DownloadService::_dir();
  if (dir.isEmpty()) co_return DownloadAnswer{false, kNoRoom};
  const QString path = DownloadService::_filePath(user, storyId);
  const bool hadFile = QFile::exists(path);
  if (!writeFile(path, file)) co_return DownloadAnswer{false, kNoRoom};

  QList<DownloadedBook> list = DownloadService::_readIndex(user);
  list.removeIf([storyId](const DownloadedBook& b) { return b.id() == storyId; });
  list.prepend(entryFor(storyId, story, parts, reply["downloaded_at"]));
  if (!DownloadService::_writeIndex(user, list)) {
    if (!hadFile) QFile::remove(path);
    co_return DownloadAnswer{false, kNoRoom};
  }
  if (DownloadService::_owner == user && sessionUserKey() == user) publish(std::move(list));
  co_return DownloadAnswer{true, kDone};
}

// The user's index and folder made to agree, as a stop at the wrong moment can leave them: an entry
// whose file is gone is dropped (it would be listed as readable), a file of the user's naming
// without an entry is deleted (a download or removal stopped between file and index).
QList<DownloadedBook> reconcile(const QString& user, QList<DownloadedBook> list) {
  if (user == QLatin1String("guest")) return list;
  const qsizetype before = list.size();
  list.removeIf(
      [&user](const DownloadedBook& b) { return !QFile::exists(DownloadService::_filePath(user, b.id())); });
  if (list.size() != before) DownloadService::_writeIndex(user, list);  // a failed write: again next start
  QDir dir(booksFolderPath());
  if (!dir.exists()) return list;
  QSet<QString> owned;
  for (const DownloadedBook& b : list)
    owned.insert(QFileInfo(DownloadService::_filePath(user, b.id())).fileName());
  const QString prefix = QStringLiteral("u") + DownloadService::_fileUid(user) + QStringLiteral("_s");
  static const QRegularExpression own(QStringLiteral("^u[0-9a-f]+_s[1-9][0-9]*\\.vlb$"));
  for (const QString& name : dir.entryList({prefix + QStringLiteral("*.vlb")}, QDir::Files))
    if (own.match(name).hasMatch() && !owned.contains(name)) dir.remove(name);
  return list;
}

void loadNow() {
  const QString user = sessionUserKey();
  if (DownloadService::_owner == user) return;
  DownloadService::_owner = user;  // before reading: a failed read is not repeated for the same user
  publish(reconcile(user, DownloadService::_readIndex(user)));
}

}  // namespace

qint64 DownloadedBook::id() const { return wholeNumberOf(json::at(entry, "id")); }

QCoro::Task<> DownloadService::load() {
  loadNow();
  co_return;
}

bool DownloadService::isDownloaded(const Json& storyId) {
  const qint64 id = wholeNumberOf(storyId);
  const auto& list = books.value();
  return std::any_of(list.begin(), list.end(), [id](const DownloadedBook& b) { return b.id() == id; });
}

QCoro::Task<DownloadAnswer> DownloadService::download(qint64 storyId) {
  if (inProgress.value().contains(storyId)) co_return DownloadAnswer{false, kBusy};
  const QString user = sessionUserKey();
  if (!isSignedIn() || user == QLatin1String("guest") || storyId <= 0)
    co_return DownloadAnswer{false, kFailed};
  loadNow();
  QSet<qint64> running = inProgress.value();
  running.insert(storyId);
  inProgress.set(std::move(running));
  const DownloadAnswer answer = co_await fetchAndStore(storyId, user);
  QSet<qint64> left = inProgress.value();
  left.remove(storyId);
  inProgress.set(std::move(left));
  co_return answer;
}

QCoro::Task<> DownloadService::remove(qint64 storyId) {
  loadNow();
  const QString user = sessionUserKey();
  // The index first: stopped in between, a file without an entry is cleared at the next start,
  // while an entry without its file would be listed as readable.
  QList<DownloadedBook> list = books.value();
  list.removeIf([storyId](const DownloadedBook& b) { return b.id() == storyId; });
  _writeIndex(user, list);  // a failed write keeps the list for this run
  publish(std::move(list));
  QFile::remove(_filePath(user, storyId));
  co_return;
}

void DownloadService::forgetUser(const QString& userKey) {
  if (userKey.isEmpty() || userKey == QLatin1String("guest")) return;
  for (const DownloadedBook& b : _readIndex(userKey)) QFile::remove(_filePath(userKey, b.id()));
  // Files the index lost track of go too: every file named for this user.
  const QString prefix = QStringLiteral("u") + _fileUid(userKey) + QStringLiteral("_s");
  if (const QString folder = _dir(); !folder.isEmpty()) {
    QDir dir(folder);
    for (const QString& name : dir.entryList({prefix + QStringLiteral("*.vlb")}, QDir::Files))
      dir.remove(name);
  }
  Prefs::main().remove(_indexKey(userKey));
  if (_owner == userKey) publish({});
}

std::optional<Json> DownloadService::readBook(qint64 storyId) {
  const QString user = sessionUserKey();
  if (user == QLatin1String("guest") || storyId <= 0) return std::nullopt;
  QFile f(_filePath(user, storyId));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const auto plain = _unscramble(f.readAll(), _installKey(), user, storyId);
  if (!plain) return std::nullopt;
  const auto v = json::parse(*plain);
  if (!v || !v->is_object()) return std::nullopt;
  if (!json::at(*v, "story").is_object() || !json::at(*v, "parts").is_array()) return std::nullopt;
  return *v;
}

QString DownloadService::_fileUid(const QString& userKey) {
  const bool digits = !userKey.isEmpty() && std::all_of(userKey.begin(), userKey.end(),
                                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
  if (digits) return userKey;
  return QString::fromLatin1(
      QCryptographicHash::hash(userKey.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString DownloadService::folderPath() { return booksFolderPath(); }

QString DownloadService::_dir() {
  const QString dir = booksFolderPath();
  if (!QDir().mkpath(dir)) return {};
  return dir;
}

QString DownloadService::_filePath(const QString& userKey, qint64 storyId) {
  const QString name = QStringLiteral("u%1_s%2.vlb").arg(_fileUid(userKey)).arg(storyId);
  return QDir(booksFolderPath()).filePath(name);
}

QByteArray DownloadService::_scramble(const QByteArray& plain, const QByteArray& installKey,
                                      const QString& userKey, qint64 storyId, const QByteArray& nonce) {
  QByteArray body = plain;
  xorStream(body, installKey, userKey, storyId, nonce);
  return kMagic + nonce + body + QCryptographicHash::hash(plain, QCryptographicHash::Sha256);
}

std::optional<QByteArray> DownloadService::_unscramble(const QByteArray& file, const QByteArray& installKey,
                                                       const QString& userKey, qint64 storyId) {
  const qsizetype head = kMagic.size() + kNonceBytes;
  if (file.size() < head + kSumBytes || !file.startsWith(kMagic)) return std::nullopt;
  const QByteArray nonce = file.mid(kMagic.size(), kNonceBytes);
  QByteArray body = file.mid(head, file.size() - head - kSumBytes);
  xorStream(body, installKey, userKey, storyId, nonce);
  if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != file.right(kSumBytes))
    return std::nullopt;
  return body;
}

QByteArray DownloadService::_installKey() {
  Prefs& p = Prefs::main();
  if (const auto stored = p.getString(kInstallKeyPref)) {
    const QByteArray key = QByteArray::fromHex(stored->toLatin1());
    if (key.size() == 32) return key;
  }
  // Kept in the preferences: a key that lived in memory only would make every copy unreadable at
  // the next start.
  const QByteArray key = randomBytes(32);
  p.setString(kInstallKeyPref, QString::fromLatin1(key.toHex()));
  return key;
}

QList<DownloadedBook> DownloadService::_readIndex(const QString& userKey) {
  QList<DownloadedBook> out;
  const auto stored = Prefs::main().getString(_indexKey(userKey));
  if (!stored || stored->isEmpty()) return out;
  const auto v = json::parse(stored->toUtf8());
  if (!v || !v->is_array()) return out;
  for (const Json& e : *v)
    if (e.is_object() && wholeNumberOf(json::at(e, "id")) > 0) out << DownloadedBook{e};
  return out;
}

bool DownloadService::_writeIndex(const QString& userKey, const QList<DownloadedBook>& list) {
  Json a = Json::array();
  for (const DownloadedBook& b : list) a.push_back(b.entry);
  Prefs& p = Prefs::main();
  const QString key = _indexKey(userKey);
  const Json before = p.get(key);
  if (p.setString(key, QString::fromUtf8(json::dump(a)))) return true;
  // Not on disk: the index in memory goes back to what the disk holds.
  if (before.is_null())
    p.remove(key);
  else
    p.set(key, before);
  return false;
}

void DownloadService::_useBaseFolderForTests(const QString& folder) { baseFolder() = folder; }

void DownloadService::resetForTests() {
  _owner.reset();
  books.set({});
  inProgress.set({});
}
