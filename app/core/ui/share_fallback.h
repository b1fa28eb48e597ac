#pragma once
// Sharing with its fallback, in one place: where the platform has no share sheet or it does not open
// (a desktop never has one), a text goes on the clipboard and a file to the save dialog, and the page is
// told in Bengali which of the two happened.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/ui/messenger.h"

struct ShareEnd {
  enum class Way { Shared, Copied, Saved, Cancelled, Failed };
  Way way = Way::Cancelled;
  QString path;   // Saved: the file written
  QString error;  // Failed: why
};

inline const QString kTextCopiedInstead =
    QStringLiteral("এই কম্পিউটার থেকে শেয়ার করা যায় না — লেখাটা ক্লিপবোর্ডে কপি হয়েছে, যেখানে দরকার পেস্ট করুন");
// Followed by the name of the file written.
inline const QString kFileSavedInstead =
    QStringLiteral("এই কম্পিউটার থেকে শেয়ার করা যায় না — ফাইলটা সেভ হয়েছে: ");

// The text through the share sheet; else on the clipboard, and `copied` (or kTextCopiedInstead) told
// while `context` lives: by `say` when given (a sheet that speaks only while open), else as a snack bar
// over `context`. Never Saved, Cancelled or Failed.
QCoro::Task<ShareEnd> shareTextOrCopy(QPointer<QWidget> context, QString text, QString subject,
                                      QString copied = {}, qint64 messageMs = Messenger::kDefaultMs,
                                      std::function<void(const QString&)> say = {});

// How the save dialog offers a file the sheet could not take.
struct SaveInstead {
  QString title;
  QString extension;  // without the dot
  QString typeLabel;
};

// The file through the share sheet; else a copy of it through the save dialog (suggesting its own
// name), and kFileSavedInstead with the name written shown over `context` while it lives. A cancelled
// dialog (Cancelled) and a failed write or no dialog at all (Failed, with the sheet's reason) are the
// caller's to tell.
QCoro::Task<ShareEnd> shareFileOrSave(QPointer<QWidget> context, QString path, QString mimeType,
                                      QString subject, QString text, SaveInstead save);
