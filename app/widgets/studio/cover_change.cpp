#include "cover_change.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QWidget>

#include "core/ui/messenger.h"
#include "platform/platform.h"
#include "services/book_format_api.h"
#include "services/session.h"
#include "core/ui/toast.h"

namespace {
void coverSnack(const QPointer<QWidget>& context, const QString& text) {
  if (context) pages::_toast(context, text, {.whileOpen = false});
}
}  // namespace

std::optional<QSize> cover::decodedSize(const QByteArray& bytes) {
  QByteArray format;
  if (bytes.startsWith("\xFF\xD8\xFF"))
    format = "jpeg";
  else if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
    format = "png";
  else if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
    format = "webp";
  else
    return std::nullopt;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  // The first frame decoded whole: a header that promises a size proves nothing.
  const QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image.size();
}

cover::Verdict cover::check(const QByteArray& bytes) {
  if (bytes.size() > kMaxBytes) return Verdict{Verdict::Kind::tooLarge, {}};
  // Only the three kinds the refusals name count as readable.
  const std::optional<QSize> size = decodedSize(bytes);
  if (!size) return Verdict{Verdict::Kind::unreadable, {}};
  if (size->width() != kWidth || size->height() != kHeight) return Verdict{Verdict::Kind::wrongSize, *size};
  return Verdict{Verdict::Kind::ok, *size};
}

QCoro::Task<std::optional<PickedImage>> cover::pickOriginal() {
  std::shared_ptr<FileSelector> selector = Platform::fileSelector();
  if (!selector) co_return std::nullopt;
  co_return co_await selector->pickImage(ImagePickOptions{});
}

QCoro::Task<std::optional<ApiReply>> adminChangeCover(QWidget* context, qint64 storyId) {
  if (currentRole() != QLatin1String("admin")) co_return std::nullopt;
  if (!Platform::fileSelector()) co_return std::nullopt;
  QPointer<QWidget> page(context);
  const std::optional<PickedImage> picked = co_await cover::pickOriginal();
  if (!picked || !page) co_return std::nullopt;
  const cover::Verdict verdict = cover::check(picked->bytes);
  switch (verdict.kind) {
    case cover::Verdict::Kind::tooLarge:
      coverSnack(page, QStringLiteral("ছবির সাইজ ২ MB-এর বেশি — ছোট করে আবার দিন"));
      co_return std::nullopt;
    case cover::Verdict::Kind::unreadable:
      coverSnack(page, QStringLiteral("ছবিটা পড়া যায়নি — JPG, PNG বা WEBP দিন"));
      co_return std::nullopt;
    case cover::Verdict::Kind::wrongSize:
      coverSnack(page, QStringLiteral("কভার ঠিক ১০২৪×১৫৩৬ পিক্সেল হতে হবে (আপনার ছবি: %1×%2)")
                           .arg(verdict.size.width())
                           .arg(verdict.size.height()));
      co_return std::nullopt;
    case cover::Verdict::Kind::ok:
      break;
  }
  const ApiReply reply = co_await BookFormatApi::uploadCover(storyId, picked->bytes, picked->name);
  if (!page) co_return std::nullopt;
  const Json& message = reply["message"];
  coverSnack(page, !message.is_null() ? textForm(message)
                   : reply.success()  ? QStringLiteral("কভার বদলানো হয়েছে")
                                      : QStringLiteral("কভার বদলানো যায়নি"));
  if (!reply.success()) co_return std::nullopt;
  co_return reply;
}
