#pragma once
// The files an e-mail list is exported as: plain text (also served as CSV), a 2003 spreadsheet XML
// workbook and a minimal word-processor package. Byte for byte fixed, so readers and earlier
// exports compare equal; no platform and no archive library involved.
#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class EmailOnlyFiles {
 public:
  // The `email` of each row (a JSON list of objects), trimmed, lower-cased, blanks dropped, the
  // first of repeats kept, in row order.
  static QStringList emails(const Json& rows);
  // UTF-8, CR LF between addresses, none after the last.
  static QByteArray txt(const Json& rows);
  static QByteArray xls(const Json& rows);
  static QByteArray docx(const Json& rows);

  // Element text for XML: &, < and > escaped; characters XML cannot hold at all are left out so
  // one odd address cannot make the whole file unreadable.
  static QString _esc(const QString& text);
  // A stored archive of the entries in their order: no time stamps, extra fields or comments.
  static QByteArray _zip(const QList<QPair<QString, QByteArray>>& entries);
  static quint32 _crc32(const QByteArray& bytes);
};
