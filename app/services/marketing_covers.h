#pragma once
// Story covers saved to the computer for social posts: a plain GET of the cover's address (no token,
// no other credential, outside the service transport) written into the Vellumo folder of the
// user's downloads folder under a name made from the story's title and author. Names and paths are
// built from service data, so they are cleaned and checked before anything is written. Only a whole
// picture from a whole 200 answer is kept, and it is written atomically, so neither a failed write
// nor a broken answer ever takes the place of an old copy.
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class MarketingCovers {
 public:
  static inline const QString kFolderName = QStringLiteral("Vellumo");
  static inline const QString kNotFound = QStringLiteral("ইমেজ নামানো যায়নি (সার্ভারে ফাইলটা পাওয়া যায়নি)।");
  static inline const QString kSaveFailed = QStringLiteral("সেভ করা যায়নি। ইন্টারনেট ও অনুমতি চেক করুন।");
  static constexpr int kTitleLimit = 40;
  static constexpr int kAuthorLimit = 25;
  static constexpr qint64 kMaxBytes = 40 * 1024 * 1024;
  // Below this no picture is whole (the smallest PNG has 67 bytes).
  static constexpr qint64 kMinBytes = 64;
  static constexpr int kIdleMs = 30'000;

  // The folder the covers go into: <Downloads>/Vellumo, or <Documents>/Vellumo when the platform
  // has no downloads folder.
  static QString folder();
  // Fetches the record's cover and writes it into the folder under fileName(record); the error
  // text, or nothing on success.
  static QCoro::Task<std::optional<QString>> save(Json record);

  // "Vellumo_" + title + "_" + author + "." + extension, each part cleaned.
  static QString fileName(const Json& record);

  // ---- the pieces, public for tests ----
  // Without the nine characters \ / : * ? " < > |, blank runs made "-", control characters
  // dropped, at most `limit` UTF-16 units and never half of a surrogate pair.
  static QString _cleanPart(const QString& text, int limit);
  // The lower-cased part after the last "." of the stored file name when it is 1 to 5 letters a-z
  // or digits, else "jpg".
  static QString _extension(const QString& coverImage);
  // The path of the name inside the folder; nullopt when it would land anywhere else.
  static std::optional<QString> _pathInside(const QString& folder, const QString& name);
  // Whether the bytes are one whole picture: a PNG (every chunk, its checksums, the end chunk), a
  // JPEG (every segment to the end of image), a WebP (all its declared length) or a GIF (to its
  // trailer), of at least kMinBytes. The lower layer has no image decoder; a cut or foreign body
  // breaks the container.
  static bool _wholePicture(const QByteArray& bytes);
  // Tests: the folder that stands for the downloads folder ("" gives the platform's back).
  static void _setDownloadsForTests(const QString& dir);
};
