#pragma once
// Word documents for long texts: choosing one .docx file, and having the service turn it into plain
// text (the client never parses the document itself).
#include <QByteArray>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

// Documents above this many bytes are refused before anything is sent.
inline constexpr qint64 kMaxDocxBytes = 10'485'760;

// A chosen document: its name as chosen (case and extension kept), its size on disk, and its bytes,
// read only when the size was within the picker's limit.
struct PickedDocx {
  QString name;
  qint64 size = 0;
  QByteArray bytes;
};

// A file that cannot be used, with the Bengali sentence shown to the user.
struct DocxPickError {
  QString message;
};

// The outcome of pickDocxFile: nothing (cancelled), a document, or an error.
struct DocxPick {
  std::optional<PickedDocx> file;
  std::optional<DocxPickError> error;
};

// Opens the file picker for one file of any type. A .docx (any case) within maxBytes is read whole;
// a larger one comes back with its size and no bytes, unread, for the caller to refuse.
QCoro::Task<DocxPick> pickDocxFile(qint64 maxBytes = kMaxDocxBytes);

class DocxApi {
 public:
  DocxApi() = delete;
  // One multipart form to extract_docx.php (`token`, file part `docx`), sent once within the studio
  // upload limit. The reply object whatever the status (`success`, `message`, `text`, `words`,
  // `paragraphs`); a body that is not JSON gives the busy message with the status code, the time
  // limit its own message, anything else the failure reply.
  static QCoro::Task<ApiReply> extract(QByteArray bytes, QString fileName);

  static QString _busyMessage(int status);
  static QString _slowMessage();
};
