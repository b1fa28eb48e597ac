/*
 * Lets the user pick a cover picture, refuses it unless its byte size, format and pixel size fit,
 * and uploads it to a story for an admin. adminChangeCover awaits pickChecked, which awaits
 * pickOriginal and runs check on the bytes. A refusal comes back as a text without a picture, so
 * the caller shows it and stops. The page may close during an await, so it is held in a QPointer
 * and tested again after each one.
 */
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
  // The leading bytes decide the format, not the file name. WEBP needs two tests because bytes 4
  // to 7, between "RIFF" and "WEBP", hold a length that varies.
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
  // Tested before decoding, so an oversized file costs no decode. A file of exactly kMaxBytes
  // passes.
  if (bytes.size() > kMaxBytes) return Verdict{Verdict::Kind::tooLarge, {}};
  // Only the three kinds the refusals name count as readable.
  const std::optional<QSize> size = decodedSize(bytes);
  if (!size) return Verdict{Verdict::Kind::unreadable, {}};
  // Both sides must match exactly. The size found travels in the verdict so that the refusal can
  // name it.
  if (size->width() != kWidth || size->height() != kHeight) return Verdict{Verdict::Kind::wrongSize, *size};
  return Verdict{Verdict::Kind::ok, *size};
}

QCoro::Task<std::optional<PickedImage>> cover::pickOriginal() {
  // The shared pointer sits in the coroutine frame and keeps the selector alive while the picker
  // is open.
  std::shared_ptr<FileSelector> selector = Platform::fileSelector();
  if (!selector) co_return std::nullopt;
  co_return co_await selector->pickImage(ImagePickOptions{});
}

// The texts are taken by value, so they live in this coroutine's frame until the picker returns.
QCoro::Task<cover::CheckedPick> cover::pickChecked(RefusalTexts texts) {
  std::optional<PickedImage> picked = co_await pickOriginal();
  // No pick gives neither picture nor refusal, which lets the caller end without a message.
  if (!picked) co_return CheckedPick{};
  const Verdict verdict = check(picked->bytes);
  switch (verdict.kind) {
    case Verdict::Kind::tooLarge:
      co_return CheckedPick{std::nullopt, texts.tooLarge(picked->bytes.size())};
    case Verdict::Kind::unreadable:
      co_return CheckedPick{std::nullopt, texts.unreadable};
    case Verdict::Kind::wrongSize:
      co_return CheckedPick{std::nullopt, texts.wrongSize(verdict.size)};
    case Verdict::Kind::ok:
      break;
  }
  co_return CheckedPick{std::move(picked), {}};
}

QCoro::Task<std::optional<ApiReply>> adminChangeCover(QWidget* context, qint64 storyId) {
  if (currentRole() != QLatin1String("admin")) co_return std::nullopt;
  if (!Platform::fileSelector()) co_return std::nullopt;
  QPointer<QWidget> page(context);
  const cover::CheckedPick pick = co_await cover::pickChecked({
      .tooLarge = [](qint64) { return QStringLiteral("ছবির সাইজ ২ MB-এর বেশি — ছোট করে আবার দিন"); },
      .unreadable = QStringLiteral("ছবিটা পড়া যায়নি — JPG, PNG বা WEBP দিন"),
      .wrongSize =
          [](const QSize& size) {
            return QStringLiteral("কভার ঠিক ১০২৪×১৫৩৬ পিক্সেল হতে হবে (আপনার ছবি: %1×%2)")
                .arg(size.width())
                .arg(size.height());
          },
  });
  // When the page closed during the pick, nothing is shown and nothing is uploaded.
  if (!page) co_return std::nullopt;
  if (!pick.refusal.isEmpty()) coverSnack(page, pick.refusal);
  const std::optional<PickedImage>& picked = pick.picture;
  // Reached without a picture both after a refusal, already shown above, and after a cancelled
  // pick.
  if (!picked) co_return std::nullopt;
  const ApiReply reply = co_await BookFormatApi::uploadCover(storyId, picked->bytes, picked->name);
  // An empty result here says the page is gone, not that the upload failed.
  if (!page) co_return std::nullopt;
  const Json& message = reply["message"];
  // A message in the reply wins over the built-in texts, on success and on failure alike.
  coverSnack(page, !message.is_null() ? textForm(message)
                   : reply.success()  ? QStringLiteral("কভার বদলানো হয়েছে")
                                      : QStringLiteral("কভার বদলানো যায়নি"));
  if (!reply.success()) co_return std::nullopt;
  co_return reply;
}
