#pragma once
// The one upload path of forms (profile picture, staff cover change, audiobook covers and chunks):
// a multipart form built in full and sent exactly once, with the token only in the body.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"
#include "services/net_client.h"

using FormFields = QList<QPair<QByteArray, QByteArray>>;

struct FormFile {
  QByteArray field;
  QString fileName;  // as picked; sent with quotes, backslashes and line breaks made harmless
  QByteArray type;   // none: the part carries no Content-Type line
  QByteArray bytes;
};

// No more than this long without progress ends an upload.
inline constexpr qint64 kFormUploadIdleMs = 30'000;

// The file name as a header parameter: quotes and backslashes escaped, line breaks dropped.
QByteArray dispositionFileName(const QString& fileName);

// Limits of one form send: at most `idleMs` without progress (0: none), when `deadlineMs` is
// above 0 the whole exchange within it, and when `headMs` is above 0 the response head within it.
struct FormLimits {
  qint64 idleMs = kFormUploadIdleMs;
  qint64 deadlineMs = 0;
  qint64 headMs = 0;
};

// Posts the fields, then the file when there is one, as one multipart form to API base + endpoint:
// one send, no redirect followed, within the limits. The exchange as it ended: the response whatever
// its status and body, or the error (a Timeout when the limits ran out).
QCoro::Task<NetResult> sendForm(QString endpoint, FormFields fields, std::optional<FormFile> file,
                                FormLimits limits = {});

// sendForm read as JSON. The answer's JSON object whatever its status;
// nullopt when the send failed, the answer was cut short or its body is not a JSON object.
QCoro::Task<std::optional<Json>> sendFormOnce(QString endpoint, FormFields fields,
                                              std::optional<FormFile> file, FormLimits limits = {});

// sendFormOnce as a reply: the reply object whatever the status; the failure reply (offline text
// and this upload's hint) when the send failed or the body is not a JSON object.
QCoro::Task<ApiReply> uploadForm(QString endpoint, FormFields fields, std::optional<FormFile> file,
                                 FormLimits limits = {});
