#pragma once
// Files the program writes: names that fit the file system, writes in one step, and what a killed
// write leaves behind.
//
// An atomic write puts its bytes into a temporary beside the target (".vellumo-<8 hex>.tmp", the same
// file system, so the last step is one rename) and renames it over the target; a failure removes
// the temporary and leaves an old file whole. A kill between the two leaves the temporary: in the
// program's own folders the next start removes every one of our naming; in a folder the person chose
// the temporary is listed in the preferences store while it exists, and the next start removes the
// listed ones (nothing else of that folder is ever touched).
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;

namespace files {

// The longest file name the file systems we write to take: 255 bytes of UTF-8 (ext4, APFS; NTFS
// counts 255 UTF-16 units, never more than the bytes).
constexpr int kMaxNameBytes = 255;
// A name from service data shortened to at most maxBytes of UTF-8: whole characters (grapheme
// clusters) come off the end of the part before the extension; the extension (after the last ".",
// when it is short) stays. A name that fits is returned as it stands.
QString fitName(const QString& name, int maxBytes = kMaxNameBytes);

// Where a write goes: a folder of the program's own, or one the person chose.
enum class Folder { Own, Chosen };

// Writes atomically; the error text, or nothing on success. `permissions`: those of the new file
// (the preferences: owner only); without them a file that exists keeps its own, a new one gets the
// platform's default.
std::optional<QString> writeAtomically(const QString& path, const QByteArray& bytes,
                                       Folder where = Folder::Own,
                                       std::optional<QFileDevice::Permissions> permissions = std::nullopt);
// The same with the bytes written by `fill` into the open temporary (false: nothing is kept).
std::optional<QString> writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& fill,
                                       Folder where = Folder::Own,
                                       std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Temporaries younger than this are left alone (another instance of the program may be writing).
constexpr qint64 kLeftoverAgeSecs = 60;
// Whether a file name is one of our temporaries.
bool isTemporaryName(const QString& name);
// Removes the temporaries of our naming that killed writes left in a folder of the program's own;
// the number removed.
int removeLeftovers(const QString& folder);
// Removes the temporaries listed for folders the person chose (and forgets those that are gone);
// the number removed.
int removeChosenLeftovers();

// Tests: called with the temporary's path once it holds every byte, before it is put in place.
void _setBeforeRenameForTests(std::function<void(const QString& temporary)> hook);

// The CRC-32 of zip entries and PNG chunks (polynomial 0xEDB88320).
quint32 crc32(const char* data, qsizetype n);

}  // namespace files
