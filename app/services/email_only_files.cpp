/*
 * Turns rows of JSON into the finished bytes of a text, spreadsheet or word-processor file. The
 * three builders start from the same cleaned address list, so the formats hold the same addresses
 * in the same order. The two XML builders pass each address through the escaper, and the
 * word-processor one then packs its three parts with the ZIP writer at the end. Nothing is kept
 * between calls and nothing is written to disk.
 */
#include "services/email_only_files.h"

#include "core/files.h"

#include <QSet>
#include <array>

namespace {

// U+FEFF, the byte order mark, is no space to QChar and needs its own test; left in place, it
// would make an address differ from its plain twin.
bool isTrimmable(QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; }

QString trimmedAddress(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isTrimmable(text.at(start))) ++start;
  while (end > start && isTrimmable(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

// Low byte first, as ZIP stores its numbers: 0x1234 goes out as 34 12. Bits above the sixteenth
// are dropped.
void putLe16(QByteArray& out, quint32 value) {
  out.append(char(value & 0xFF));
  out.append(char((value >> 8) & 0xFF));
}

void putLe32(QByteArray& out, quint32 value) {
  putLe16(out, value & 0xFFFF);
  putLe16(out, value >> 16);
}

constexpr quint32 kZipVersion = 20;
// Packed as (year - 1980) << 9 | month << 5 | day, so 0 + 32 + 1 = 33.
constexpr quint32 kDosDate1980 = 33;  // 1980-01-01, the earliest date the format holds

}  // namespace

QStringList EmailOnlyFiles::emails(const Json& rows) {
  QStringList out;
  // The set only tells whether an address was met before; the list beside it keeps the row order,
  // which a hash set would lose.
  QSet<QString> seen;
  for (const Json& row : asList(rows)) {
    const Json& value = json::at(row, "email");
    // Missing and null both read as no address; any other value in its text form.
    const QString text = textFormOrEmpty(value);
    // Cleaned before the lookup, so that "Ab " and "aB" both become "ab" and count as one.
    const QString address = trimmedAddress(text).toLower();
    if (address.isEmpty() || seen.contains(address)) continue;
    seen.insert(address);
    out.append(address);
  }
  return out;
}

QByteArray EmailOnlyFiles::txt(const Json& rows) {
  return emails(rows).join(QStringLiteral("\r\n")).toUtf8();
}

QByteArray EmailOnlyFiles::xls(const Json& rows) {
  QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                               R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" )"
                               R"(xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">)"
                               R"(<Worksheet ss:Name="Emails"><Table><Column ss:Width="260"/>)");
  for (const QString& address : emails(rows)) {
    xml += QStringLiteral(R"(<Row><Cell><Data ss:Type="String">)") + _esc(address) +
           QStringLiteral("</Data></Cell></Row>");
  }
  xml += QStringLiteral("</Table></Worksheet></Workbook>");
  return xml.toUtf8();
}

QByteArray EmailOnlyFiles::docx(const Json& rows) {
  const QByteArray contentTypes =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/word/document.xml" )"
      R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
      R"(</Types>)";
  const QByteArray relationships =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" )"
      R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
      R"(Target="word/document.xml"/>)"
      R"(</Relationships>)";
  QString document = QStringLiteral(
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)");
  for (const QString& address : emails(rows)) {
    document += QStringLiteral(R"(<w:p><w:r><w:t xml:space="preserve">)") + _esc(address) +
                QStringLiteral("</w:t></w:r></w:p>");
  }
  document += QStringLiteral("<w:sectPr/></w:body></w:document>");
  // The name word/document.xml must stay equal to the override's PartName and the relationship's
  // Target above, or a reader cannot find the text.
  return _zip({{QStringLiteral("[Content_Types].xml"), contentTypes},
               {QStringLiteral("_rels/.rels"), relationships},
               {QStringLiteral("word/document.xml"), document.toUtf8()}});
}

QString EmailOnlyFiles::_esc(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const char16_t u = c.unicode();
    // A valid pair is one character above U+FFFF and is copied whole. This must come before the
    // surrogate test below, which would drop both halves; the extra ++i steps past the second one.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out += c;
      out += text.at(++i);
      continue;
    }
    if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) continue;
    // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0 allows.
    if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') continue;
    // Quotes stay as they are, so the result fits between tags but not inside an attribute value.
    if (u == '&')
      out += QStringLiteral("&amp;");
    else if (u == '<')
      out += QStringLiteral("&lt;");
    else if (u == '>')
      out += QStringLiteral("&gt;");
    else
      out += c;
  }
  return out;
}

// Fills the file records and the central directory side by side in one pass, then joins them,
// because each directory entry repeats its record's values and adds where that record starts.
QByteArray EmailOnlyFiles::_zip(const QList<QPair<QString, QByteArray>>& entries) {
  QByteArray local;
  QByteArray central;
  for (const auto& [name, bytes] : entries) {
    const QByteArray fileName = name.toUtf8();
    const quint32 crc = _crc32(bytes);
    const auto size = quint32(bytes.size());
    // Taken before anything of this entry is appended, so it points at the entry's own header. The
    // first is 0; after a 19-byte name and n bytes of data the second is 30 + 19 + n.
    const auto offset = quint32(local.size());

    putLe32(local, 0x04034B50);
    putLe16(local, kZipVersion);
    // Zero also leaves the UTF-8 name flag off, so entry names should be plain ASCII, as those of
    // docx are.
    putLe16(local, 0);  // flags
    putLe16(local, 0);  // stored
    putLe16(local, 0);  // time
    putLe16(local, kDosDate1980);
    putLe32(local, crc);
    // Compressed size, then uncompressed size: equal because the bytes are stored as they are.
    putLe32(local, size);
    putLe32(local, size);
    putLe16(local, quint32(fileName.size()));
    putLe16(local, 0);  // extra field
    local += fileName;
    local += bytes;

    putLe32(central, 0x02014B50);
    putLe16(central, kZipVersion);  // made by, host byte 0
    putLe16(central, kZipVersion);
    putLe16(central, 0);
    putLe16(central, 0);
    putLe16(central, 0);
    putLe16(central, kDosDate1980);
    putLe32(central, crc);
    putLe32(central, size);
    putLe32(central, size);
    putLe16(central, quint32(fileName.size()));
    putLe16(central, 0);  // extra field
    putLe16(central, 0);  // comment
    putLe16(central, 0);  // disk
    putLe16(central, 0);  // internal attributes
    putLe32(central, 0);  // external attributes
    putLe32(central, offset);
    central += fileName;
  }
  QByteArray end;
  putLe32(end, 0x06054B50);
  putLe16(end, 0);
  putLe16(end, 0);
  // Entries on this disk, then entries in total; the same number, as the archive has one disk.
  putLe16(end, quint32(entries.size()));
  putLe16(end, quint32(entries.size()));
  putLe32(end, quint32(central.size()));
  // The directory follows the last file record directly, so its offset is the length of all
  // records.
  putLe32(end, quint32(local.size()));
  putLe16(end, 0);
  return local + central + end;
}

quint32 EmailOnlyFiles::_crc32(const QByteArray& bytes) {
  return files::crc32(bytes.constData(), bytes.size());
}
