#include "files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <array>
#include <filesystem>
#include <system_error>

#include "core/prefs.h"

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace files {

namespace {

// The temporaries a write in a folder the person chose has made and not yet put in place or removed.
const QString kChosenKey = QStringLiteral("vellumo_pending_temporaries");
// Beyond this an "extension" is part of the name (a dot inside a title).
constexpr int kExtensionBytes = 16;

std::function<void(const QString&)>& beforeRenameHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

const QRegularExpression& temporaryPattern() {
  static const QRegularExpression re(QStringLiteral("^\\.vellumo-[0-9a-f]{8}\\.tmp$"));
  return re;
}

QStringList chosenList() { return Prefs::main().getStringList(kChosenKey).value_or(QStringList{}); }

void storeChosen(const QStringList& list) {
  if (list.isEmpty())
    Prefs::main().remove(kChosenKey);
  else
    Prefs::main().setStringList(kChosenKey, list);
}

void noteChosen(const QString& temporary) {
  QStringList list = chosenList();
  if (!list.contains(temporary)) storeChosen(list << temporary);
}

void forgetChosen(const QString& temporary) {
  QStringList list = chosenList();
  if (list.removeAll(temporary) > 0) storeChosen(list);
}

bool oldEnough(const QFileInfo& info) {
  return info.lastModified().toUTC().secsTo(QDateTime::currentDateTimeUtc()) >= kLeftoverAgeSecs;
}

// Puts `from` in place of `to` in one step, replacing a file of that name.
bool renameOver(const QString& from, const QString& to, QString* why) {
  std::error_code ec;
  std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                          std::filesystem::path(to.toStdU16String()), ec);
  if (ec && why) *why = QString::fromLocal8Bit(ec.message());
  return !ec;
}

}  // namespace

QString fitName(const QString& name, int maxBytes) {
  if (name.toUtf8().size() <= maxBytes) return name;
  QString extension;
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot > 0 && name.size() - dot <= kExtensionBytes && name.mid(dot).toUtf8().size() <= kExtensionBytes)
    extension = name.mid(dot);
  const QString stem = name.left(name.size() - extension.size());
  const qsizetype room = maxBytes - extension.toUtf8().size();
  // Whole characters only: a cut inside one (a Bengali conjunct, a flag) would leave half of it.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, stem);
  qsizetype kept = 0;
  qsizetype bytes = 0;
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
    const qsizetype next = bytes + stem.mid(kept, at - kept).toUtf8().size();
    if (next > room) break;
    kept = at;
    bytes = next;
  }
  QString out = stem.left(kept);
  // A name may not end in a dot or a blank on Windows.
  while (!out.isEmpty() && (out.back() == u'.' || out.back().isSpace())) out.chop(1);
  if (out.isEmpty()) out = QStringLiteral("file");
  return out + extension;
}

bool isTemporaryName(const QString& name) { return temporaryPattern().match(name).hasMatch(); }

std::optional<QString> writeAtomically(const QString& path, const QByteArray& bytes, Folder where,
                                       std::optional<QFileDevice::Permissions> permissions) {
  return writeAtomically(
      path, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); }, where, permissions);
}

std::optional<QString> writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& fill,
                                       Folder where, std::optional<QFileDevice::Permissions> permissions) {
  const QFileInfo target(path);
  if (target.fileName().isEmpty()) return QStringLiteral("no file name");
  if (target.isDir()) return QStringLiteral("a folder has that name");
  const QDir dir = target.absoluteDir();
  QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
  const bool keepOld = !permissions && target.exists();
  if (permissions)
    mode = *permissions;
  else if (keepOld)
    mode = target.permissions();

  QFile file;
  QString temporary;
  for (int attempt = 0;; ++attempt) {
    temporary = dir.filePath(QStringLiteral(".vellumo-%1.tmp")
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    // Listed before it exists: a kill right after its creation still leaves it findable.
    if (where == Folder::Chosen) noteChosen(temporary);
    file.setFileName(temporary);
    // (A new file gets the mode less the process's umask, as any file the program makes.)
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, mode)) break;
    const QString why = file.errorString();
    if (where == Folder::Chosen) forgetChosen(temporary);
    if (!QFileInfo::exists(temporary) || attempt >= 8) return why;
  }
  if (keepOld || permissions) file.setPermissions(mode);

  const auto fail = [&](const QString& why) -> std::optional<QString> {
    file.close();
    QFile::remove(temporary);
    if (where == Folder::Chosen) forgetChosen(temporary);
    return why.isEmpty() ? QStringLiteral("write failed") : why;
  };
  if (!fill(file)) return fail(file.errorString());
  if (!file.flush()) return fail(file.errorString());
#if defined(Q_OS_UNIX)
  // On disk before the rename: a power cut must not leave an empty file in place of the old one.
  if (::fsync(file.handle()) != 0) return fail(QStringLiteral("the disk did not take the file"));
#endif
  file.close();
  if (file.error() != QFileDevice::NoError) return fail(file.errorString());
  if (beforeRenameHook()) beforeRenameHook()(temporary);
  QString why;
  if (!renameOver(temporary, path, &why)) return fail(why);
  if (where == Folder::Chosen) forgetChosen(temporary);
  return std::nullopt;
}

int removeLeftovers(const QString& folder) {
  if (folder.isEmpty()) return 0;
  const QDir dir(folder);
  if (!dir.exists()) return 0;
  int removed = 0;
  const auto entries =
      dir.entryInfoList({QStringLiteral(".vellumo-*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& f : entries) {
    if (!isTemporaryName(f.fileName()) || f.isSymLink() || !oldEnough(f)) continue;
    if (QFile::remove(f.absoluteFilePath())) ++removed;
  }
  return removed;
}

int removeChosenLeftovers() {
  const QStringList listed = chosenList();
  if (listed.isEmpty()) return 0;
  QStringList still;
  int removed = 0;
  for (const QString& path : listed) {
    const QFileInfo f(path);
    // The list is stored data: only a temporary of our naming is ever removed.
    if (!isTemporaryName(f.fileName()) || !f.isAbsolute()) continue;
    if (!f.exists() && !f.isSymLink()) continue;
    if (f.isSymLink() || !f.isFile()) continue;
    if (!oldEnough(f)) {
      still << path;
      continue;
    }
    if (QFile::remove(path))
      ++removed;
    else
      still << path;
  }
  if (still != listed) storeChosen(still);
  return removed;
}

void _setBeforeRenameForTests(std::function<void(const QString&)> hook) {
  beforeRenameHook() = std::move(hook);
}

quint32 crc32(const char* data, qsizetype n) {
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
      quint32 c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  quint32 c = 0xFFFFFFFFu;
  for (qsizetype i = 0; i < n; ++i) c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace files
