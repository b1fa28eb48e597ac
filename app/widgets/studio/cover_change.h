#pragma once
// The staff cover change of a story: pick one picture, check it, upload it, tell the result.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/file_selector.h"
#include "services/api_reply.h"

class QWidget;

namespace cover {
inline constexpr qint64 kMaxBytes = 2'097'152;
inline constexpr int kWidth = 1024;
inline constexpr int kHeight = 1536;
// The pixel size of a cover picture: JPEG, PNG or WebP, recognised from its bytes (not from a name)
// and decoded whole. None for any other kind (an SVG or a GIF too) and for a picture that does not
// decode.
std::optional<QSize> decodedSize(const QByteArray& bytes);

// What the cover rules say of a picture as picked (never scaled), judged in this order: at most
// kMaxBytes, decodable (decodedSize), exactly kWidth × kHeight. Every cover picker asks this.
struct Verdict {
  enum class Kind { ok, tooLarge, unreadable, wrongSize };
  Kind kind = Kind::unreadable;
  QSize size;  // ok and wrongSize: the decoded size
};
Verdict check(const QByteArray& bytes);

// The image picker without limits (a scaled copy would pass the checks the original must fail); nothing
// when there is no picker or the user cancels.
QCoro::Task<std::optional<PickedImage>> pickOriginal();

// What a picker says of a picture the rules refuse: each picker has its own words.
struct RefusalTexts {
  std::function<QString(qint64 bytes)> tooLarge;
  QString unreadable;
  std::function<QString(const QSize& size)> wrongSize;
};

// A pick through pickOriginal, judged by check: the picture when it passes; for a refused one, what the
// texts say of it (the caller tells it its own way); neither on cancel or with no picker.
struct CheckedPick {
  std::optional<PickedImage> picture;
  QString refusal;
};
QCoro::Task<CheckedPick> pickChecked(RefusalTexts texts);
}  // namespace cover

// Only for the admin role (anyone else: absent at once, no picker). A cancelled pick: absent, no
// message. The picture is checked as picked (never scaled): at most 2 MiB, readable, exactly
// 1024 × 1536; then sent once. The snack bars belong to `context`: when it closed meanwhile,
// nothing is shown. Answers the reply only when its `success` is exactly true.
QCoro::Task<std::optional<ApiReply>> adminChangeCover(QWidget* context, qint64 storyId);
