#pragma once
// Saving bytes the app made (exports) where the user chooses: the platform's save dialog with the
// extension as its type and default suffix; a chosen name without the extension gets it, and a
// file already there under the name written is replaced only after asking in Bengali (the dialog
// itself never asks; "না" cancels the save); the bytes are written atomically
// (files::writeAtomically), so a failed write leaves an old file whole.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

struct SavedBytes {
  enum class Outcome { Saved, Cancelled, Failed };
  Outcome outcome = Outcome::Cancelled;
  QString path;   // where the bytes went (Saved)
  QString error;  // why not (Failed)
  bool saved() const { return outcome == Outcome::Saved; }
};

// `extension` without the dot; `typeLabel` names it in the dialog's type list. The question about
// replacing is asked over `context`; with the context gone there is no one to ask and nothing is
// replaced. The write itself does not depend on the context.
QCoro::Task<SavedBytes> saveBytesAs(QPointer<QWidget> context, QString title, QString suggestedName,
                                    QString extension, QString typeLabel, QByteArray bytes);

// "<name> নামে একটা ফাইল আগে থেকেই আছে। …" over `context`: true only for "বদলে দিন".
QCoro::Task<bool> askReplaceFile(const QWidget* context, QString path);

// The path with "." + extension appended unless it already ends so, in any letter case.
QString withExtension(const QString& path, const QString& extension);

// Writes atomically into a folder the person chose (a kill leaves no temporary there once the
// program starts again); the error text, or nothing on success.
std::optional<QString> writeBytesAtomically(const QString& path, const QByteArray& bytes);
