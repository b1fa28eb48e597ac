// The offline download of the demo reading book against the sample service: two demo users keep
// separate lists, the file holds no readable text, a paid book not bought is refused in Bengali.
#include <QFile>
#include <gtest/gtest.h>

#include "sample_fixture.h"
#include "services/download_service.h"
#include "services/reading_api.h"

namespace {

constexpr qint64 kDemoBook = 151;

struct SampleDownloads : nettest::SampleFixture {
  SampleDownloads() {
    DownloadService::_useBaseFolderForTests(iso.folder());
    DownloadService::resetForTests();
  }
  ~SampleDownloads() {
    DownloadService::resetForTests();
    DownloadService::_useBaseFolderForTests({});
  }
  DownloadAnswer download(qint64 id) {
    return nettest::run(DownloadService::download(id)).value_or(DownloadAnswer{false, "unfinished"});
  }
  void load() {
    nettest::run([]() -> QCoro::Task<bool> {
      co_await DownloadService::load();
      co_return true;
    }());
  }
};

TEST(SampleDownloads, DemoBookDownloadsPerUserAndIsScrambled) {
  SampleDownloads s;
  ASSERT_TRUE(s.login("reader@vellumo.test", "reader123").success());
  s.load();
  const DownloadAnswer done = s.download(kDemoBook);
  ASSERT_TRUE(done.success) << done.message.toStdString();
  EXPECT_EQ(done.message, QStringLiteral("ডাউনলোড হয়েছে — এখন নেট ছাড়াও পড়তে পারবেন"));
  ASSERT_EQ(DownloadService::books.value().size(), 1);
  EXPECT_EQ(DownloadService::books.value().first().entry["story_title"], "তিনটে দশের ট্রেন");

  // The demo book is long enough to page through, each part labelled.
  const auto book = DownloadService::readBook(kDemoBook);
  ASSERT_TRUE(book.has_value());
  const Json& parts = (*book)["parts"];
  ASSERT_GE(parts.size(), 4u);
  qsizetype letters = 0;
  for (const Json& p : parts) {
    letters += asText(json::at(p, "content")).size();
    EXPECT_NE(episodeLabel(p), QStringLiteral("পর্ব"));
  }
  EXPECT_GE(letters, 40'000);

  QFile f(DownloadService::_filePath(QStringLiteral("1"), kDemoBook));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  const QString firstPart = asText(json::at(parts[0], "content"));
  for (const QString& piece : {firstPart.left(20), firstPart.mid(200, 20), QStringLiteral("তিনটে দশের ট্রেন")})
    EXPECT_FALSE(bytes.contains(piece.toUtf8())) << piece.toStdString();

  // Another demo user: their own, empty list; a paid book they have not bought is refused.
  ASSERT_TRUE(s.login("writer@vellumo.test", "writer123").success());
  s.load();
  EXPECT_TRUE(DownloadService::books.value().isEmpty());
  EXPECT_FALSE(DownloadService::readBook(kDemoBook).has_value());
  const DownloadAnswer refused = s.download(102);
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.message, QStringLiteral("বইটি কেনার পর ডাউনলোড করা যাবে।"));
  EXPECT_TRUE(DownloadService::books.value().isEmpty());

  ASSERT_TRUE(s.login("reader@vellumo.test", "reader123").success());
  s.load();
  EXPECT_TRUE(DownloadService::isDownloaded(kDemoBook));
}

TEST(SampleDownloads, ReaderContinuesTheDemoBook) {
  SampleDownloads s;
  ASSERT_TRUE(s.login("reader@vellumo.test", "reader123").success());
  const ApiReply r = nettest::run(ApiService::getContinueReading()).value_or(ApiReply());
  ASSERT_TRUE(r.success());
  bool found = false;
  for (const Json& i : asList(r["items"])) found = found || asInt(json::at(i, "story_id")) == kDemoBook;
  EXPECT_TRUE(found);
}

}  // namespace
