#pragma once
// The system's share sheet for texts and files. Every call completes (when the sheet has closed, or at
// once where there is none) and answers either `shared` or, when the sheet did not open, a non-empty
// reason; a desktop never has one. Pages share through share_fallback.h, which then copies a text or
// offers a file through the save dialog.
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

struct ShareOutcome {
  bool shared = false;  // the sheet opened (whatever the user then chose)
  QString error;        // the platform's message when it did not
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Completes when the sheet has closed.
  virtual QCoro::Task<ShareOutcome> shareText(QString text, QString subject) = 0;
  virtual QCoro::Task<ShareOutcome> shareFiles(QStringList paths, QString mimeType, QString subject,
                                               QString text) = 0;
};
