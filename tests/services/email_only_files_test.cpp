/*
 * Checks the text, spreadsheet and document builders that turn a JSON list of rows into files
 * holding nothing but e-mail addresses. The first tests work in memory: they compare the cleaned
 * address list, then exact bytes, then the ZIP header fields read at computed offsets. The later
 * ones write the built bytes to a temporary directory and hand them to unzip, xmllint and Python,
 * so the files are also judged by readers that share no code with the builders. Those tools must
 * be installed, and the Python one needs its docx package, or the tests fail.
 */
#include "services/email_only_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Naming array_t fixes the result as a JSON array even for a single row, where plain brace
// initialization could choose another shape.
Json mailRows(std::initializer_list<Json> rows) { return Json(Json::array_t(rows)); }
// The address is taken as Json rather than text so a row can also carry null or a number. The
// constant name beside it would show up in the exact comparisons if a builder ever wrote more than
// addresses.
Json mailRow(const Json& email) { return Json{{"name", "পাঠক"}, {"email", email}}; }

// ZIP stores numbers lowest byte first, so the loop starts at the highest byte and shifts the
// others in below it: 50 4B 03 04 reads as 0x04034B50. The caller must leave four readable bytes
// at the offset. The quint8 cast keeps bytes above 0x7F from being sign-extended.
quint32 zipLe32(const QByteArray& bytes, qsizetype at) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(bytes.at(at + i));
  return v;
}
quint32 zipLe16(const QByteArray& bytes, qsizetype at) {
  return quint32(quint8(bytes.at(at))) | (quint32(quint8(bytes.at(at + 1))) << 8);
}

// The code stays -1 unless a program ran to a normal exit, so a comparison with 0 also catches a
// tool that is absent, crashed or timed out.
struct MailToolRun {
  int code = -1;
  QString out;
};

MailToolRun runMailTool(const QString& program, const QStringList& args) {
  QProcess p;
  // Error output is merged in so that a failed expectation can print the tool's own explanation.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(60'000) || p.exitStatus() != QProcess::NormalExit) return {};
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// The system's interpreter first: its packages are the ones the setup installs.
QString systemPythonForMail() {
  // Given a path list, findExecutable looks only there; the second call searches PATH when
  // /usr/bin has no python3.
  const QString debian =
      QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  return debian.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : debian;
}

// The file is flushed and closed when f leaves scope, which is before the caller gets the path, so
// an external tool started next sees the complete contents.
QString writeMailFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// The three members of a package, unpacked with the system's tool.
QString unpackDocx(const QTemporaryDir& dir, const QString& docxPath) {
  // The directory is named after the package, odd.docx going to unpacked-odd, so packages with
  // different base names do not mix within one temporary directory.
  const QString target = dir.filePath(QStringLiteral("unpacked-") + QFileInfo(docxPath).baseName());
  QDir().mkpath(target);
  // With -o unzip overwrites without asking; a prompt would otherwise wait for input that never
  // comes.
  const MailToolRun run = runMailTool(QStringLiteral("unzip"), {QStringLiteral("-o"), QStringLiteral("-q"),
                                                                docxPath, QStringLiteral("-d"), target});
  EXPECT_EQ(run.code, 0) << run.out.toStdString();
  return target;
}

// Only well-formedness is tested, not a schema: --noout suppresses the reprinted document and a
// parse error gives a non-zero exit code.
void expectWellFormedXml(const QString& path) {
  const MailToolRun run = runMailTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
  EXPECT_EQ(run.code, 0) << path.toStdString() << ": " << run.out.toStdString();
}

}  // namespace

TEST(EmailOnlyFiles, AddressListCleansInRowOrder) {
  struct Case {
    const char* what;
    Json rows;
    QStringList expected;
  };
  const QString bom = QString(QChar(0xFEFF));
  const std::vector<Case> cases = {
      {"order kept, later case-variants dropped",
       mailRows({mailRow("B@x.com"), mailRow("a@x.com"), mailRow("b@X.COM"), mailRow("A@x.com")}),
       {"b@x.com", "a@x.com"}},
      {"blanks and a leading byte-order mark trimmed",
       mailRows({mailRow((bom + QStringLiteral("  Rahim@Mail.com\t\n")).toStdString()),
                 mailRow(" rahim@mail.com ")}),
       {"rahim@mail.com"}},
      {"missing, null, empty and blank addresses skipped",
       mailRows({Json{{"name", "x"}}, mailRow(nullptr), mailRow(""), mailRow("   "), mailRow("c@x.com")}),
       {"c@x.com"}},
      {"a number in its text form", mailRows({mailRow(42), mailRow("42")}), {"42"}},
      {"rows that are not objects and a non-list skipped",
       mailRows({Json("d@x.com"), mailRow("d@x.com")}),
       {"d@x.com"}},
      {"not a list at all", Json{{"email", "e@x.com"}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(EmailOnlyFiles::emails(c.rows), c.expected) << c.what;
}

TEST(EmailOnlyFiles, ExactBytesOfTheFixedFrames) {
  const Json none = Json::array();
  EXPECT_TRUE(EmailOnlyFiles::txt(none).isEmpty());
  // With no addresses the table must still be complete, holding its column and no rows.
  EXPECT_EQ(EmailOnlyFiles::xls(none),
            QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                       R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" )"
                       R"(xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">)"
                       R"(<Worksheet ss:Name="Emails"><Table><Column ss:Width="260"/>)"
                       R"(</Table></Worksheet></Workbook>)"));
  EXPECT_EQ(EmailOnlyFiles::docx(none).size(), 1249);

  EXPECT_EQ(EmailOnlyFiles::txt(mailRows({mailRow("one@x.com")})), QByteArray("one@x.com"));
  EXPECT_EQ(EmailOnlyFiles::txt(mailRows({mailRow("one@x.com"), mailRow("two@x.com")})),
            QByteArray("one@x.com\r\ntwo@x.com"));

  // An address adds 54 bytes plus its escaped self to the stored document.
  const Json one = mailRows({mailRow("a&b@x")});
  // The text file carries the address raw, while both XML formats must write its ampersand as an
  // entity.
  EXPECT_EQ(EmailOnlyFiles::txt(one), QByteArray("a&b@x"));
  EXPECT_TRUE(EmailOnlyFiles::xls(one).contains(
      R"(<Row><Cell><Data ss:Type="String">a&amp;b@x</Data></Cell></Row>)"));
  const QByteArray doc = EmailOnlyFiles::docx(one);
  EXPECT_TRUE(doc.contains(R"(<w:p><w:r><w:t xml:space="preserve">a&amp;b@x</w:t></w:r></w:p>)"));
  // The opening tags take 36 bytes and the closing ones 18, giving the 54. The escaped address has
  // 9, so the whole file is 1249 + 54 + 9 = 1312 bytes. This sum holds only while entries are
  // stored uncompressed; sizeof counts the terminating zero, hence the - 1.
  EXPECT_EQ(doc.size(), 1249 + 54 + qsizetype(sizeof("a&amp;b@x") - 1));

  EXPECT_EQ(EmailOnlyFiles::_crc32("abc"), 0x352441C2u);
  EXPECT_EQ(EmailOnlyFiles::_crc32(QByteArray()), 0u);
  // Quotes stay as they are, which is enough because addresses are placed in element text and not
  // in attributes.
  EXPECT_EQ(EmailOnlyFiles::_esc(QStringLiteral(R"(<a&"b'>)")), QStringLiteral(R"(&lt;a&amp;"b'&gt;)"));
}

TEST(EmailOnlyFiles, ArchiveHeadersAreTheStoredFixedOnes) {
  const QByteArray one("hello");
  // One entry has data and the other is empty, so the offsets below also cover a member that
  // consists of nothing but its header and name.
  const QByteArray zip =
      EmailOnlyFiles::_zip({{QStringLiteral("a.txt"), one}, {QStringLiteral("b/c.xml"), QByteArray()}});
  // Local header of the first entry.
  EXPECT_EQ(zipLe32(zip, 0), 0x04034B50u);
  EXPECT_EQ(zipLe16(zip, 4), 20u);
  EXPECT_EQ(zipLe16(zip, 8), 0u);    // stored
  EXPECT_EQ(zipLe16(zip, 10), 0u);   // 00:00:00
  // The DOS date packs years since 1980, month and day as year * 512 + month * 32 + day, so the
  // earliest date is 0 + 32 + 1 = 33. A fixed date and time keep the bytes identical from run to
  // run.
  EXPECT_EQ(zipLe16(zip, 12), 33u);  // 1980-01-01
  EXPECT_EQ(zipLe32(zip, 14), EmailOnlyFiles::_crc32(one));
  EXPECT_EQ(zipLe32(zip, 18), 5u);
  EXPECT_EQ(zipLe16(zip, 26), 5u);
  EXPECT_EQ(zipLe16(zip, 28), 0u);
  // A local header has 30 fixed bytes, followed by the name and the data: "a.txt" and "hello" put
  // the second entry at 40. Its 7-byte name and empty data then put the central directory at 77.
  const qsizetype second = 30 + 5 + 5;
  EXPECT_EQ(zipLe32(zip, second), 0x04034B50u);
  const qsizetype central = second + 30 + 7;
  // End record points back at the directory and counts both entries.
  const qsizetype endAt = zip.size() - 22;
  EXPECT_EQ(zipLe32(zip, endAt), 0x06054B50u);
  EXPECT_EQ(zipLe16(zip, endAt + 8), 2u);
  EXPECT_EQ(zipLe16(zip, endAt + 10), 2u);
  EXPECT_EQ(zipLe32(zip, endAt + 16), quint32(central));
  // The directory holds two records of 46 bytes plus name, 51 + 53 = 104, which places the end
  // record at 77 + 104 = 181.
  EXPECT_EQ(zipLe32(zip, endAt + 12), quint32(endAt - central));
  EXPECT_EQ(zipLe32(zip, central), 0x02014B50u);
  // The local header offset sits 42 bytes into a directory record, and the first record is 46 + 5
  // bytes long, so the field is at 77 + 51 + 42 = 170 and must read 40.
  EXPECT_EQ(zipLe32(zip, central + 46 + 5 + 42), quint32(second));  // the second entry's offset
}

// What XML cannot hold at all is left out of the spreadsheet and the document; the text keeps the
// address as given.
TEST(EmailOnlyFiles, ForbiddenCharactersNeverSpoilTheXml) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString odd =
      QStringLiteral("bad") + QChar(0x0001) + QStringLiteral("x") + QChar(0xFFFF) + QStringLiteral("@x.com");
  // UTF-8 cannot express half a surrogate pair, so the conversion for the row already replaces it.
  // That is why unpaired halves are also passed to _esc directly as QString below.
  const QString lone = QStringLiteral("lone") + QChar(0xD800) + QStringLiteral("@x.com");
  const Json rows = mailRows({mailRow(odd.toStdString()), mailRow("ok@x.com"), mailRow(lone.toStdString())});

  EXPECT_TRUE(EmailOnlyFiles::txt(rows).startsWith(odd.toUtf8()));
  EXPECT_EQ(EmailOnlyFiles::_esc(odd), QStringLiteral("badx@x.com"));
  EXPECT_EQ(EmailOnlyFiles::_esc(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00)),
            QStringLiteral("ab"));
  // A tab is legal in XML and the emoji is a proper surrogate pair, so the filter must drop
  // neither.
  EXPECT_EQ(EmailOnlyFiles::_esc(QStringLiteral("তাব\t😀")), QStringLiteral("তাব\t😀"));

  expectWellFormedXml(writeMailFile(dir, QStringLiteral("odd.xls"), EmailOnlyFiles::xls(rows)));
  const QString unpacked =
      unpackDocx(dir, writeMailFile(dir, QStringLiteral("odd.docx"), EmailOnlyFiles::docx(rows)));
  expectWellFormedXml(unpacked + QStringLiteral("/word/document.xml"));
}

// Twenty addresses of Bengali-named readers written as the four files and read back by the
// system's own tools.
TEST(EmailOnlyFiles, SystemToolsReadEveryFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QStringList names = {"রহিম", "করিম", "সুমাইয়া", "তানভীর", "নুসরাত"};
  Json rows = Json::array();
  QStringList expected;
  for (int i = 0; i < 20; ++i) {
    const QString address = QStringLiteral("reader%1@vellumo.test").arg(i);
    // Every third address goes in as upper case, yet the expected list is all lower case, so the
    // files show the cleaned addresses rather than the raw rows.
    rows.push_back(Json{{"name", (names[i % names.size()] + QString::number(i)).toStdString()},
                        {"email", (i % 3 == 0 ? address.toUpper() : address).toStdString()}});
    expected << address;
  }
  rows.push_back(mailRow("READER0@vellumo.test"));  // a repeat
  ASSERT_EQ(EmailOnlyFiles::emails(rows), expected);

  const QString txt = writeMailFile(dir, QStringLiteral("Vellumo_Emails.txt"), EmailOnlyFiles::txt(rows));
  // Any other format key takes the text's bytes.
  writeMailFile(dir, QStringLiteral("Vellumo_Emails.csv"), EmailOnlyFiles::txt(rows));
  const QString xls = writeMailFile(dir, QStringLiteral("Vellumo_Emails.xls"), EmailOnlyFiles::xls(rows));
  const QString docx = writeMailFile(dir, QStringLiteral("Vellumo_Emails.docx"), EmailOnlyFiles::docx(rows));

  QFile text(txt);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  // A line break after the last address would add an empty element here, so equality also proves
  // there is none.
  EXPECT_EQ(QString::fromUtf8(text.readAll()).split(QStringLiteral("\r\n")), expected);

  expectWellFormedXml(xls);

  const MailToolRun unzipTest = runMailTool(QStringLiteral("unzip"), {QStringLiteral("-t"), docx});
  EXPECT_EQ(unzipTest.code, 0) << unzipTest.out.toStdString();
  const MailToolRun listing =
      runMailTool(QStringLiteral("unzip"), {QStringLiteral("-Z"), QStringLiteral("-1"), docx});
  // The order counts as well as the names: the content types part must be the first entry.
  EXPECT_EQ(listing.out.split('\n', Qt::SkipEmptyParts),
            QStringList({"[Content_Types].xml", "_rels/.rels", "word/document.xml"}));
  const MailToolRun verbose = runMailTool(QStringLiteral("unzip"), {QStringLiteral("-v"), docx});
  EXPECT_EQ(verbose.out.count(QStringLiteral(" Stored ")), 3) << verbose.out.toStdString();

  const QString unpacked = unpackDocx(dir, docx);
  for (const char* member : {"/[Content_Types].xml", "/_rels/.rels", "/word/document.xml"})
    expectWellFormedXml(unpacked + QString::fromLatin1(member));

  const QString python = systemPythonForMail();
  ASSERT_FALSE(python.isEmpty());
  const MailToolRun zipCheck =
      runMailTool(python, {QStringLiteral("-m"), QStringLiteral("zipfile"), QStringLiteral("-t"), docx});
  EXPECT_EQ(zipCheck.code, 0) << zipCheck.out.toStdString();
  // With -c, the argument after the program text becomes sys.argv[1]. Blank paragraphs would be
  // dropped by the split below, but any other additional text would break the equality.
  const MailToolRun read =
      runMailTool(python, {QStringLiteral("-c"),
                           QStringLiteral("import sys, docx\n"
                                          "for p in docx.Document(sys.argv[1]).paragraphs: print(p.text)\n"),
                           docx});
  EXPECT_EQ(read.code, 0) << read.out.toStdString();
  EXPECT_EQ(read.out.split('\n', Qt::SkipEmptyParts), expected);
}
