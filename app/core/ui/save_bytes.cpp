/*
 * Runs a save as a chain of awaits: dialog, completed name, replace question, write. Each early
 * exit returns a SavedBytes whose default outcome is Cancelled, so only a missing selector or a
 * failed write reports Failed.
 */
#include "save_bytes.h"

#include <QFileInfo>

#include "core/files.h"
#include "core/ui/overlay.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

QString withExtension(const QString& path, const QString& extension) {
  const QString suffix = QLatin1Char('.') + extension;
  // With "pdf", "Report.PDF" stays as it is and "report.txt" becomes "report.txt.pdf".
  return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

std::optional<QString> writeBytesAtomically(const QString& path, const QByteArray& bytes) {
  return files::writeAtomically(path, bytes, files::Folder::Chosen);
}

QCoro::Task<bool> askReplaceFile(const QWidget* context, QString path) {
  const QString body =
      QFileInfo(path).fileName() + QStringLiteral(" নামে একটা ফাইল আগে থেকেই আছে। নতুন ফাইল দিয়ে বদলে দেবেন?");
  // Named first: g++ 12 may free a temporary argument inside the await.
  const QString question = QStringLiteral("ফাইলটা বদলে দেবেন?");
  const QString yes = QStringLiteral("বদলে দিন");
  const QString no = QStringLiteral("না");
  co_return co_await askConfirm(context, question, body, yes, no);
}

// Taken by value: the coroutine keeps its own copies across the awaits.
QCoro::Task<SavedBytes> saveBytesAs(QPointer<QWidget> context, QString title, QString suggestedName,
                                    QString extension, QString typeLabel, QByteArray bytes) {
  // Held here so the selector lives while its dialog is awaited.
  std::shared_ptr<FileSelector> selector = Platform::fileSelector();
  if (!selector) co_return SavedBytes{SavedBytes::Outcome::Failed, {}, QStringLiteral("no save dialog")};
  const QList<FileTypeFilter> filters{FileTypeFilter{typeLabel, {extension}}};
  const std::optional<QString> chosen = co_await selector->saveFile(title, suggestedName, filters);
  if (!chosen || chosen->isEmpty()) co_return SavedBytes{};
  // The check and the write must share this completed path: for a chosen "a", the file at stake is
  // "a.pdf".
  const QString path = withExtension(*chosen, extension);
  // The dialog never asks about a file already there: that question is ours, and "না" cancels.
  if (QFileInfo::exists(path)) {
    // The context may have been destroyed while the dialog was open.
    if (!context) co_return SavedBytes{};
    const QWidget* over = context.data();
    if (!co_await askReplaceFile(over, path)) co_return SavedBytes{};
  }
  // A value here means failure: it is the error text.
  if (const std::optional<QString> error = writeBytesAtomically(path, bytes))
    co_return SavedBytes{SavedBytes::Outcome::Failed, path, *error};
  co_return SavedBytes{SavedBytes::Outcome::Saved, path, {}};
}
