/*
 * Brings a Word document from disk into memory and exchanges its bytes for the service's reply.
 * pickDocxFile settles every refusal it can make locally in a DocxPick, while DocxApi::extract
 * posts bytes and a name as a form and folds each failure into an ApiReply. The two share no
 * state, and extract does not check the size, so the limit has to be applied before it is called.
 */
#include "services/docx_api.h"

#include <QFile>
#include <QFileInfo>

#include "platform/platform.h"
#include "services/form_upload.h"
#include "services/session.h"
#include "services/story_form_api.h"

namespace {
DocxPick docxError(const QString& message) { return DocxPick{std::nullopt, DocxPickError{message}}; }
}  // namespace

QCoro::Task<DocxPick> pickDocxFile(qint64 maxBytes) {
  std::shared_ptr<FileSelector> selector = Platform::fileSelector();
  // Without a selector the result is the same empty pick as a cancel, so callers cannot tell the
  // two apart.
  if (!selector) co_return DocxPick{};
  const std::optional<QString> path = co_await selector->openFile(QString(), {});
  if (!path || path->isEmpty()) co_return DocxPick{};
  const QFileInfo info(*path);
  const QString name = info.fileName();
  const QString lower = name.toLower();
  if (lower.endsWith(QLatin1String(".docx"))) {
    // The size comes from the disk: a file over the limit is never read into memory.
    PickedDocx picked{name, info.size(), {}};
    if (picked.size > maxBytes) co_return DocxPick{picked, std::nullopt};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
      co_return docxError(QStringLiteral("ফাইলটা পড়া যায়নি। আবার চেষ্টা করুন।"));
    // The one extra byte reveals a file that grew past the limit while capping memory: by default
    // at most 10,485,761 bytes are read.
    picked.bytes = file.read(maxBytes + 1);
    // A zero-byte .docx also ends here, reported as unreadable.
    if (picked.bytes.isEmpty() || file.error() != QFileDevice::NoError)
      co_return docxError(QStringLiteral("ফাইলটা পড়া যায়নি। আবার চেষ্টা করুন।"));
    // Grown since it was measured: the size read is the one that counts.
    picked.size = picked.bytes.size();
    if (picked.size > maxBytes) picked.bytes.clear();
    co_return DocxPick{picked, std::nullopt};
  }
  if (lower.endsWith(QLatin1String(".doc")))
    co_return docxError(
        QStringLiteral("এটা পুরনো .doc ফাইল। Word-এ খুলে \"Save As\" দিয়ে .docx করে নিন, তারপর আবার বাছুন।"));
  co_return docxError(QStringLiteral("শুধু Word (.docx) ফাইল নেওয়া যায়। আপনি বেছেছেন: ") + name);
}

QString DocxApi::_busyMessage(int status) {
  return QStringLiteral("সার্ভার এখন ব্যস্ত বা ফাইল নেওয়া যাচ্ছে না। একটু পরে আবার চেষ্টা করুন। [কোড: ") +
         QString::number(status) + QLatin1Char(']');
}

QString DocxApi::_slowMessage() {
  return QStringLiteral("ফাইল পাঠাতে অনেক সময় লাগছে। নেট চেক করে আবার চেষ্টা করুন।");
}

QCoro::Task<ApiReply> DocxApi::extract(QByteArray bytes, QString fileName) {
  // With no session token the form still goes out, carrying an empty `token`.
  FormFields fields{{"token", sessionToken.value_or(QString()).toUtf8()}};
  FormFile file{"docx", fileName, {}, std::move(bytes)};
  const NetResult r = co_await sendForm(QStringLiteral("extract_docx.php"), std::move(fields),
                                        std::move(file), FormLimits{0, kStudioUploadMs});
  if (!r.ok()) {
    if (r.error.kind == NetError::Kind::Timeout) co_return ApiReply::failure(_slowMessage());
    co_return ApiReply::failure();
  }
  const std::optional<Json> parsed = json::parse(r.response->text.toUtf8());
  // An HTML error page sent with status 502, for example, gives the busy message ending in 502.
  if (!parsed) co_return ApiReply::failure(_busyMessage(r.response->status));
  if (!parsed->is_object()) co_return ApiReply::failure();
  co_return ApiReply(*parsed);
}
