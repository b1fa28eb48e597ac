// Downloads that land in files (a marketing cover, an offline audio chapter) are kept only when the
// answer that carried them is a whole 200 of its own, and a broken answer never takes the place of
// a good copy.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "services/audio_offline_service.h"
#include "services/marketing_covers.h"

using nettest::Net;

namespace {

// Encodes a 90 by 120 picture in memory. White dots on every seventh row keep it from being one
// flat colour; the remainder keeps x inside the width, so row 98 gets its dot at column 8.
QByteArray pictureBytes(const char* format, QColor colour = QColor::fromRgba(0xFF2E7D32)) {
  QImage img(90, 120, QImage::Format_RGB32);
  img.fill(colour);
  for (int y = 0; y < img.height(); y += 7) img.setPixel(y % img.width(), y, 0xFFFFFFFF);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, format);
  return bytes;
}

// RIFF sizes are stored low byte first whatever the machine's own order: 60 becomes 3C 00 00 00.
QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

// A 1×1 GIF with a comment block, and a WebP container of a lossless frame (its pixels are not
// decoded here, only the container's framing).
QByteArray gifBytes() {
  // The last byte is the trailer; the broken case removes just that one with chopped(1).
  return QByteArray::fromHex("474946383961010001008000000000000000000021FE28") + QByteArray(40, 'c') +
         QByteArray::fromHex("002C00000000010001000002024401003B");
}
QByteArray webpBytes() {
  // The length after the tag must equal the filler that follows, here 60, or the framing would
  // already be wrong before any cut.
  const QByteArray frame = QByteArray("VP8L") + le32(60) + QByteArray(60, 'w');
  // The RIFF size counts what comes after it: 4 bytes for "WEBP" plus the 68 of the frame, so 72
  // in a file of 80 bytes.
  return QByteArray("RIFF") + le32(quint32(4 + frame.size())) + "WEBP" + frame;
}

// Announces chunks but holds none; the case that uses it adds its own chunk lines after the blank
// line.
const QByteArray kChunkedHead =
    "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
// Has neither a length nor chunks, so the body runs until the connection closes. Sent alone it is
// a complete 200 with nothing in it.
const QByteArray kHeadWithoutLength =
    "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nConnection: close\r\n\r\n";

// One table serves both download tests. Covers and chapters report the same broken answer with
// different texts, so each row holds one for either.
struct Hostile {
  const char* name;
  QList<FakeResponse> answers;  // in order: a first answer cut, then what a silent re-send would get
  QString coverError;
  QString chapterError;
};

// Answers that must never be kept, for a body that would be good (`good`).
QList<Hostile> hostileAnswers(const QByteArray& good) {
  // These must match the chapter service's wording exactly; the cover texts come from the
  // service's own constants instead.
  const QString stopped = QStringLiteral("নামানো থেমে গেছে — ইন্টারনেট দেখে আবার চেষ্টা করুন।");
  const QString notFound = QStringLiteral("নামানো যায়নি (404)।");
  return {
      {"a cut status line, then a 404 page",
       {FakeResponse::rawBytes("HTTP/1.1 20"), FakeResponse::text("<html>not found</html>", 404)},
       MarketingCovers::kNotFound,
       notFound},
      {"a cut head, then a JSON error",
       {FakeResponse::rawBytes("HTTP/1.1 200 OK\r\nContent-Ty"),
        FakeResponse::json(R"({"success":false,"message":"no such file"})", 404)},
       MarketingCovers::kNotFound,
       notFound},
      {"an empty 200", {FakeResponse::rawBytes(kHeadWithoutLength)}, MarketingCovers::kSaveFailed, stopped},
      {"a chunk size that is no number",
       {FakeResponse::rawBytes(kChunkedHead + "zz\r\n" + good + "\r\n0\r\n\r\n")},
       MarketingCovers::kSaveFailed,
       stopped},
      {"an error page sent as a 200",
       {FakeResponse::text("<html><body>" + QByteArray(300, ' ') + "File not found</body></html>", 200)},
       MarketingCovers::kSaveFailed,
       stopped},
      {"a JSON error sent as a 200",
       {FakeResponse::json(R"({"success":false,"message":")" + QByteArray(200, 'x') + "\"}")},
       MarketingCovers::kSaveFailed,
       stopped},
      {"a few bytes",
       {FakeResponse::text("GIF89a", 200, "image/gif")},
       MarketingCovers::kSaveFailed,
       stopped},
  };
}

FakeResponse fileAnswer(const QByteArray& body, const QByteArray& type) {
  FakeResponse r;
  r.body = body;
  r.headers = {{"Content-Type", type}};
  return r;
}

}  // namespace

// Checks the picture test by itself, without a network. Each broken sample is close to a good one
// or is a typical error body, so a check of the first bytes alone would not pass.
TEST(WholeDownloads, OnlyAWholePictureCounts) {
  const QByteArray png = pictureBytes("PNG");
  const QByteArray jpeg = pictureBytes("JPG");
  ASSERT_GT(png.size(), 100);
  // Makes sure the encoders really produced something, since the cuts below would mean little on
  // empty data.
  ASSERT_GT(jpeg.size(), 300);
  QByteArray flipped = png;
  // Changes one bit in the middle and keeps the length, so only a look at the content can notice
  // it, such as the checksum each PNG chunk carries.
  flipped[png.size() / 2] = char(flipped[png.size() / 2] ^ 0x20);
  const QList<QPair<const char*, QByteArray>> whole = {{"PNG", png},
                                                       {"JPEG", jpeg},
                                                       {"JPEG with bytes after its end", jpeg + "trailing"},
                                                       {"GIF", gifBytes()},
                                                       {"WebP", webpBytes()}};
  for (const auto& [name, bytes] : whole) EXPECT_TRUE(MarketingCovers::_wholePicture(bytes)) << name;
  const QList<QPair<const char*, QByteArray>> broken = {
      {"nothing", {}},
      {"PNG cut in its last chunk", png.left(png.size() - 1)},
      {"PNG cut in half", png.left(png.size() / 2)},
      {"PNG with a byte changed", flipped},
      {"JPEG without its end", jpeg.left(jpeg.size() - 2)},
      {"JPEG cut in half", jpeg.left(jpeg.size() / 2)},
      {"GIF without its trailer", gifBytes().chopped(1)},
      {"WebP cut", webpBytes().chopped(5)},
      {"a page", QByteArray("<!DOCTYPE html><html><body>") + QByteArray(200, 'x') + "</body></html>"},
      {"a JSON text", QByteArray(R"({"success":false,"message":")") + QByteArray(200, 'x') + "\"}"},
      {"a PNG signature alone", png.left(8) + QByteArray(100, '\0')},
  };
  for (const auto& [name, bytes] : broken) EXPECT_FALSE(MarketingCovers::_wholePicture(bytes)) << name;
}

// Saves a good cover first, then repeats the same save with a broken answer. The error must be
// reported while the file from the first save stays byte for byte as it was.
TEST(WholeDownloads, ABrokenAnswerNeverTakesThePlaceOfAGoodCover) {
  const QByteArray good = pictureBytes("PNG");
  for (const Hostile& h : hostileAnswers(good)) {
    SCOPED_TRACE(h.name);
    Net net;
    QTemporaryDir downloads;
    MarketingCovers::_setDownloadsForTests(downloads.path());
    Json rec = Json::object();
    rec["cover_url"] = "http://www.vellumo.test/covers/7.png";
    rec["story_title"] = "শেষ ট্রেন";
    rec["author_name"] = "সুমন";
    rec["cover_image"] = "7.png";
    const QString path = QDir(MarketingCovers::folder()).filePath(MarketingCovers::fileName(rec));

    net.fs.on(QStringLiteral("7.png"), fileAnswer(good, "image/png"));
    // Two layers of optional: the outer is empty when the call didn't finish, the inner when it
    // finished without an error. The filler text keeps an unfinished call from passing as a
    // success.
    ASSERT_EQ(nettest::run(MarketingCovers::save(rec)).value_or(QStringLiteral("not done")), std::nullopt);
    // Replaces the good answer. Where the list has two entries, the second waits for a repeated
    // request, and the error expected is the one for that 404.
    net.fs.on(QStringLiteral("7.png"), h.answers);
    EXPECT_EQ(nettest::run(MarketingCovers::save(rec)).value_or(QStringLiteral("not done")), h.coverError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), good);
    // Hidden files are listed as well, so a temporary file left behind by the failed save would
    // fail the test.
    EXPECT_EQ(QDir(MarketingCovers::folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{f.fileName().section(u'/', -1)});
    // The folder override is global and must not outlive the temporary folder it points to.
    MarketingCovers::_setDownloadsForTests({});
  }
}

// Downloads a book of two chapters, of which only the second gets a broken answer, and then
// repeats the download with a good one.
TEST(WholeDownloads, ABrokenChapterIsNotKeptAndIsFetchedAgain) {
  // Different lengths and letters, so one chapter's content can't be mistaken for the other's.
  const QByteArray first(3000, 'a');
  const QByteArray second(5000, 'b');
  for (const Hostile& h : hostileAnswers(second)) {
    SCOPED_TRACE(h.name);
    Net net;
    AudioOfflineService::_useBaseFolderForTests(net.iso.folder());
    // The service keeps its state in statics, so records from the previous case must go before
    // this one starts.
    AudioOfflineService::resetForTests();
    const QString host = QStringLiteral("http://www.vellumo.test/audio/");
    const QList<QPair<qint64, QString>> chapters{{1, host + "c1.mp3"}, {2, host + "c2.mp3"}};
    const auto download = [&]() {
      return nettest::run(AudioOfflineService::download(40, QStringLiteral("শেষ ট্রেন"), QStringLiteral("সুমন"),
                                                        QString(), chapters))
          .value_or(QStringLiteral("unfinished"));
    };
    net.fs.on(QStringLiteral("c1.mp3"), fileAnswer(first, "audio/mpeg"));
    net.fs.on(QStringLiteral("c2.mp3"), h.answers);
    EXPECT_EQ(download(), h.chapterError);
    // What was kept: the first chapter when the book is recorded at all, never the second.
    const OfflineAudioBook* e = AudioOfflineService::books.value().find(40);
    // The book may be missing from the records altogether; if it is there, chapter 1 must be its
    // only entry.
    if (e) {
      EXPECT_EQ(e->f.keys(), QList<qint64>{1});
    }
    // The lookup and the folder are checked separately: a partial file could lie on disk without
    // being recorded. The name prefix below matches it whatever its ending.
    EXPECT_FALSE(AudioOfflineService::fileFor(40, 2));
    for (const QString& name : QDir(AudioOfflineService::_dir()).entryList(QDir::Files | QDir::Hidden))
      EXPECT_FALSE(name.startsWith(QStringLiteral("s40_c2"))) << name.toStdString();

    // A later download fetches it again instead of skipping a file that only looks saved.
    const int asked = net.fs.count(QStringLiteral("c2.mp3"));
    net.fs.on(QStringLiteral("c2.mp3"), fileAnswer(second, "audio/mpeg"));
    EXPECT_EQ(download(), std::nullopt);
    // Counted from the earlier total, because the broken answers may have taken one request or
    // two. Exactly one more shows the chapter was neither skipped nor asked for twice.
    EXPECT_EQ(net.fs.count(QStringLiteral("c2.mp3")), asked + 1);
    const std::optional<QString> kept = AudioOfflineService::fileFor(40, 2);
    // Must stop here when there is no file, since the path is read from the optional on the next
    // line.
    ASSERT_TRUE(kept);
    QFile f(*kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), second);
    AudioOfflineService::resetForTests();
    AudioOfflineService::_useBaseFolderForTests({});
  }
}
