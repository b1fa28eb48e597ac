/*
 * Two coroutines that try the platform's share sheet first and go on to a fallback when there is
 * no sheet, it throws, or its outcome is not shared. Text then goes to the clipboard; a file is
 * read whole and handed to saveBytesAs. The page may be destroyed during a co_await, so it is held
 * as a QPointer and tested before a message is shown.
 */
#include "share_fallback.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <exception>

#include "core/ui/save_bytes.h"
#include "core/ui/toast.h"
#include "platform/platform.h"

namespace {

void tellShareFallback(const QPointer<QWidget>& context, const QString& text, qint64 ms) {
  if (!context) return;
  pages::_toast(context.data(), text, {.whileOpen = false, .ms = ms});
}

}  // namespace

QCoro::Task<ShareEnd> shareTextOrCopy(QPointer<QWidget> context, QString text, QString subject,
                                      QString copied, qint64 messageMs,
                                      std::function<void(const QString&)> say) {
  if (const std::shared_ptr<ShareSheet> sheet = Platform::shareSheet()) {
    try {
      const ShareOutcome outcome = co_await sheet->shareText(text, subject);
      if (outcome.shared) co_return ShareEnd{ShareEnd::Way::Shared, {}, {}};
    } catch (const std::exception&) {
      // A sheet that throws has not opened.
    }
  }
  // The copy is made even if context has died meanwhile; only the message depends on it.
  QGuiApplication::clipboard()->setText(text);
  const QString told = copied.isEmpty() ? kTextCopiedInstead : copied;
  if (say) {
    if (context) say(told);
  } else {
    tellShareFallback(context, told, messageMs);
  }
  co_return ShareEnd{ShareEnd::Way::Copied, {}, {}};
}

QCoro::Task<ShareEnd> shareFileOrSave(QPointer<QWidget> context, QString path, QString mimeType,
                                      QString subject, QString text, SaveInstead save) {
  // Returned as the error when there is no save dialog. It stands if the sheet is missing, throws
  // or gives no error text; otherwise the sheet's own error replaces it.
  QString why = QStringLiteral("এই কম্পিউটারে শেয়ার করার ব্যবস্থা নেই");
  if (const std::shared_ptr<ShareSheet> sheet = Platform::shareSheet()) {
    try {
      const QStringList files{path};
      const ShareOutcome outcome = co_await sheet->shareFiles(files, mimeType, subject, text);
      if (outcome.shared) co_return ShareEnd{ShareEnd::Way::Shared, {}, {}};
      if (!outcome.error.isEmpty()) why = outcome.error;
    } catch (const std::exception&) {
      // A sheet that throws has not opened.
    }
  }
  // Nowhere to save either: the reason the sheet gave.
  if (!Platform::fileSelector()) co_return ShareEnd{ShareEnd::Way::Failed, {}, why};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) co_return ShareEnd{ShareEnd::Way::Failed, {}, file.errorString()};
  // Read before the dialog is awaited, so the copy does not depend on the source file staying in
  // place while the dialog is open.
  const QByteArray bytes = file.readAll();
  file.close();
  const QString name = QFileInfo(path).fileName();
  const SavedBytes saved =
      co_await saveBytesAs(context, save.title, name, save.extension, save.typeLabel, bytes);
  switch (saved.outcome) {
    case SavedBytes::Outcome::Saved:
      tellShareFallback(context, kFileSavedInstead + QFileInfo(saved.path).fileName(), Messenger::kDefaultMs);
      co_return ShareEnd{ShareEnd::Way::Saved, saved.path, {}};
    case SavedBytes::Outcome::Failed:
      co_return ShareEnd{ShareEnd::Way::Failed, saved.path, saved.error};
    case SavedBytes::Outcome::Cancelled:
      break;
  }
  // A cancelled dialog ends here: a default ShareEnd is Cancelled, with empty path and error.
  co_return ShareEnd{};
}
