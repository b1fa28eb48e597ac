// The sample audiobooks against the real client: the published list, what a guest and an owner
// hear, chapter streams (token, refusal, byte ranges), the owner's chapters saved as files that
// survive a restart, an audio purchase, and the staff upload reassembled into a chapter.
#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcoronetworkreply.h>

#include "core/prefs.h"
#include "net_test_support.h"
#include "sample_fixture.h"
#include "sample_service.h"
#include "services/api_service.h"
#include "services/audio_offline_service.h"
#include "services/audiobook_api.h"

namespace {

// Both audio services keep static state that outlives a single test, so it is reset on the way in
// and on the way out. The base fixture is built first and destroyed last, so its folder and
// service are available in both the constructor and the destructor.
struct Sample : nettest::SampleFixture {
  Sample() {
    AudiobookApi::resetForTests();
    // Saved chapters go to the fixture's own folder; the destructor takes this override away
    // again.
    AudioOfflineService::_useBaseFolderForTests(iso.folder());
    AudioOfflineService::resetForTests();
  }
  ~Sample() {
    AudiobookApi::resetForTests();
    AudioOfflineService::resetForTests();
    AudioOfflineService::_useBaseFolderForTests({});
  }
  void as(const char* email, const char* password) { ASSERT_TRUE(login(email, password).success()); }
  // Reads the book as whoever is logged in at the moment, so the same story id gives different
  // chapters before and after as(). With no reply it records a failure and goes on with an empty
  // ApiReply.
  AbBook book(qint64 storyId) {
    const ApiReply r = nettest::run(AudiobookApi::get(storyId)).value_or(ApiReply());
    EXPECT_TRUE(r.success()) << r.message().toStdString();
    return AbBook::fromMap(r["audiobook"]);
  }
  QString streamUrl(const QString& file) const {
    return QStringLiteral("http://127.0.0.1:%1/audio/%2").arg(service.port()).arg(file);
  }
};

// Copies of what the checks need, so they can run after the network reply is gone.
struct Got {
  int status = 0;
  QByteArray body;
  QByteArray contentType, contentRange, contentLength;
};

// Parameters are taken by value because the coroutine suspends, and references to the caller's
// temporaries could dangle by the time it resumes.
QCoro::Task<Got> fetch(QString url, QByteArray range) {
  QNetworkRequest req{QUrl(url)};
  // An empty range sends no header at all, which asks for the whole file.
  if (!range.isEmpty()) req.setRawHeader("Range", range);
  QNetworkReply* reply = NetClient::_client()->get(req);
  // Resumes once the reply has finished, so the status, headers and full body can be read at once.
  co_await reply;
  // Deletion waits for the event loop. Nothing below suspends, so the reply is still alive while
  // it is read.
  reply->deleteLater();
  Got g;
  g.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  g.body = reply->readAll();
  g.contentType = reply->rawHeader("Content-Type");
  g.contentRange = reply->rawHeader("Content-Range");
  g.contentLength = reply->rawHeader("Content-Length");
  co_return g;
}

// Gives empty bytes when the file cannot be opened, so a caller that compares contents should
// first check that there are any.
QByteArray dataFile(const QString& name) {
  QFile f(SampleService::defaultDataDir() + QStringLiteral("/static/audio/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The steps build on each other: the guest checks must come before the login, and everything after
// it runs in the reader's session.
TEST(AudiobookSample, TheOwnerSavesHerBookAndItSurvivesARestart) {
  Sample s;
  // Wraps the refresh in a task that returns true, so the assertion has a result showing that it
  // ran to its end.
  ASSERT_TRUE(nettest::run([]() -> QCoro::Task<bool> {
    co_await AudiobookApi::refreshIds();
    co_return true;
  }()));
  const auto& ids = AudiobookApi::publishedIds.value();
  // QMap returns its keys in ascending order, so this compares the exact set of published stories
  // and guards the lookups below.
  ASSERT_EQ(ids.keys(), (QList<qint64>{102, 104, 110, 190, 191, 192}));
  EXPECT_EQ(ids[102].seconds, 80);
  EXPECT_EQ(ids[102].chapters, 3);
  EXPECT_EQ(ids[104].mode, "separate");
  EXPECT_EQ(ids[104].price, 60);
  EXPECT_EQ(ids[104].free, 1);
  EXPECT_EQ(ids[190].kind, "standalone");
  // The stories say which kind of audiobook they have.
  for (const auto& [id, kind] :
       QList<QPair<qint64, QString>>{{102, "book"}, {104, "book"}, {190, "standalone"}}) {
    const ApiReply story = nettest::run(ApiService::getStoryDetails(id)).value_or(ApiReply());
    EXPECT_EQ(asText(json::at(story["story"], "audio_kind")), kind) << id;
  }
  // Story 101 is not in the published list, so its audio_kind must be null and not some default
  // word.
  EXPECT_TRUE(
      json::at(nettest::run(ApiService::getStoryDetails(101))->operator[]("story"), "audio_kind").is_null());

  // A guest hears the sample chapter only, up to its limit.
  const AbBook guest = s.book(102);
  EXPECT_FALSE(guest.fullAccess);
  EXPECT_TRUE(guest.isPaidStory);
  EXPECT_TRUE(guest.hasEbook);
  EXPECT_EQ(guest.bookPrice, 120);
  EXPECT_EQ(guest.storyTitle, "শেষ ট্রেনের যাত্রী");
  ASSERT_EQ(guest.chapters.size(), 3);
  ASSERT_EQ(guest.openChapters().size(), 1);
  EXPECT_TRUE(guest.chapters[0].sample);
  EXPECT_EQ(guest.chapters[0].limitSec, 20);
  EXPECT_TRUE(guest.chapters[1].locked);
  // A locked chapter is still listed, but without an address, so there is nothing to play or
  // download.
  EXPECT_EQ(guest.chapters[1].url, std::nullopt);
  // The result is an optional inside an optional: the outer one is empty when the run gave
  // nothing, the inner one holds the error text or nothing on success. The guest asks for locked
  // chapter 202 by a hand-built address and must get the message to buy first.
  EXPECT_EQ(nettest::run(AudioOfflineService::download(102, "", "", "", {{202, s.streamUrl("c202.m4a")}})),
            std::optional<std::optional<QString>>(QStringLiteral("এই অধ্যায় নামাতে আগে কিনুন।")));

  // The reader owns the book: every chapter is hers, and she keeps them offline.
  s.as("reader@vellumo.test", "reader123");
  const AbBook owned = s.book(102);
  EXPECT_TRUE(owned.fullAccess);
  // The guest's limit of 20 seconds on this chapter becomes 0 for the owner, meaning no limit.
  EXPECT_EQ(owned.chapters[0].limitSec, 0);
  ASSERT_EQ(owned.openChapters().size(), 3);
  QList<QPair<qint64, QString>> chapters;
  // Dereferencing the address is fine here because openChapters leaves out chapters without one.
  for (const AbChapter& c : owned.openChapters()) chapters.append({c.id, *c.url});
  const auto saved = nettest::run(AudioOfflineService::download(owned.storyId, owned.storyTitle,
                                                                owned.authorName, owned.coverUrl, chapters));
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, std::nullopt);
  // The size kept for the story must equal the three source files added together, so a chapter cut
  // short would show.
  EXPECT_EQ(AudioOfflineService::books.value().find(102)->b,
            dataFile("c201.mp3").size() + dataFile("c202.m4a").size() + dataFile("c203.mp3").size());

  // A new run reads the index and finds the files.
  AudioOfflineService::resetForTests();
  Prefs::main().reload();
  // After the reset nothing counts as saved until load() has run, which proves that the later
  // answers come from storage and not from leftover memory.
  EXPECT_FALSE(AudioOfflineService::isSaved(102));
  ASSERT_TRUE(testsupport::run(AudioOfflineService::load()));
  ASSERT_TRUE(AudioOfflineService::isSaved(102));
  const auto c202 = AudioOfflineService::fileFor(102, 202);
  ASSERT_TRUE(c202);
  // The name is built from the story and chapter ids, and the extension follows the source:
  // chapter 202 stays .m4a while chapter 201 stays .mp3.
  EXPECT_TRUE(c202->endsWith("/vlm_audio/s102_c202.m4a"));
  QFile f(*c202);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), dataFile("c202.m4a"));
  EXPECT_TRUE(AudioOfflineService::fileFor(102, 201)->endsWith("s102_c201.mp3"));

  // The audio sold on its own: a sample and a locked chapter until she buys it.
  const AbBook separate = s.book(104);
  EXPECT_TRUE(separate.buyAudioSeparately());
  EXPECT_EQ(separate.buyPrice(), 60);
  EXPECT_EQ(separate.openChapters().size(), 1);
  const ApiReply bought = nettest::run(AudiobookApi::buy(104, "bkash", "TXAUDIO77")).value_or(ApiReply());
  EXPECT_TRUE(bought.success()) << bought.message().toStdString();
  // A second request for the same story is refused even with a different last argument, because
  // the first one is still waiting.
  const ApiReply again = nettest::run(AudiobookApi::buy(104, "bkash", "TXAUDIO78")).value_or(ApiReply());
  EXPECT_FALSE(again.success());
  EXPECT_EQ(again.message(), "এই অডিও বুকের জন্য আপনার একটি অনুরোধ আগেই জমা আছে।");

  // The audio-only book is free to everyone.
  const AbBook standalone = s.book(190);
  EXPECT_TRUE(standalone.standalone());
  EXPECT_FALSE(standalone.chaptered);
  EXPECT_FALSE(standalone.hasEbook);
  EXPECT_EQ(standalone.openChapters().size(), 2);
}

TEST(AudiobookSample, EveryPublishedBookHasOneLengthOnEveryPage) {
  Sample f;
  ASSERT_TRUE(testsupport::run(AudiobookApi::refreshIds(true)));
  const QMap<qint64, AudioInfo> ids = AudiobookApi::publishedIds.value();
  // An empty list would let the loop pass without checking anything, and firstKey below needs at
  // least one entry.
  ASSERT_FALSE(ids.isEmpty());
  for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
    const AbBook b = f.book(it.key());
    EXPECT_EQ(it->seconds, b.totalSec) << it.key();
    EXPECT_EQ(it->chapters, b.chapters.size()) << it.key();
  }
  // A list read before the book changed takes the book's own length once the book is read.
  const qint64 story = ids.firstKey();
  // Edits a copy and sets it back, so the list holds a wrong length of 300 seconds for takeLength
  // to replace with 61.
  QMap<qint64, AudioInfo> stale = ids;
  stale[story].seconds = 5 * 60;
  AudiobookApi::publishedIds.set(stale);
  AudiobookApi::takeLength(story, 61);
  EXPECT_EQ(AudiobookApi::publishedIds.value().value(story).seconds, 61);
  AudiobookApi::takeLength(story + 100000, 61);  // no entry: none is made
  EXPECT_FALSE(AudiobookApi::publishedIds.value().contains(story + 100000));
}

TEST(AudiobookSample, ChapterStreams) {
  Sample s;
  const QByteArray whole = dataFile("c202.m4a");
  // With an empty file the range rows would compare nothing with nothing.
  ASSERT_FALSE(whole.isEmpty());
  struct Case {
    const char* name;
    QString query;  // "?t=" and the token when set
    QByteArray range;
    int status;
    QByteArray body;
    QByteArray contentRange;
  };
  // The login serves only to obtain a token. The first row still expects 402 although the reader
  // is logged in, so the stream goes by the token in the address and not by the session.
  s.as("reader@vellumo.test", "reader123");
  const QString token = *sessionToken;
  const QList<Case> cases = {
      {"locked without a token", "", "", 402, {}, {}},
      {"token in t", "?t=" + token, "", 200, whole, {}},
      {"a wrong token", "?t=abc", "", 402, {}, {}},
      {"first ten bytes", "?t=" + token, "bytes=0-9", 206, whole.left(10),
       "bytes 0-9/" + QByteArray::number(whole.size())},
      {"the tail", "?t=" + token, "bytes=-5", 206, whole.right(5),
       "bytes " + QByteArray::number(whole.size() - 5) + "-" + QByteArray::number(whole.size() - 1) + "/" +
           QByteArray::number(whole.size())},
      {"past the end",
       "?t=" + token,
       "bytes=999999999-",
       416,
       {},
       "bytes */" + QByteArray::number(whole.size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = nettest::run(fetch(s.streamUrl("c202.m4a") + c.query, c.range));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, c.status);
    // Refusals are judged by status and range header only; their bodies are not compared.
    if (c.status == 200 || c.status == 206) {
      EXPECT_EQ(got->body, c.body);
      EXPECT_EQ(got->contentType, "audio/mp4");
      // The length is that of the part sent, so the first range reports 10 and not the size of the
      // file.
      EXPECT_EQ(got->contentLength, QByteArray::number(c.body.size()));
    }
    // Checked for every row: replies without a range, 200 and 402 alike, must not carry this
    // header.
    EXPECT_EQ(got->contentRange, c.contentRange);
  }
  // The sample chapter is open to everyone; its stream is MP3.
  const auto sample = nettest::run(fetch(s.streamUrl("c201.mp3"), {}));
  EXPECT_EQ(sample->status, 200);
  EXPECT_EQ(sample->contentType, "audio/mpeg");
  EXPECT_EQ(nettest::run(fetch(s.streamUrl("c201.m4a"), {}))->status, 404);  // not its own extension
}

TEST(AudiobookSample, StaffUploadAChapterInChunksAndChangeTheCover) {
  Sample s;
  QTemporaryDir dir;
  const QString path = dir.filePath("new.mp3");
  // Left uninitialized because the loop below writes every byte.
  QByteArray audio(1'572'864, Qt::Uninitialized);
  // The pattern repeats every 251 bytes, a number that divides no power of two, so blocks of such
  // a size put together in the wrong order would not match the original.
  for (qsizetype k = 0; k < audio.size(); ++k) audio[k] = char(k % 251);
  {
    // The inner scope closes the file, which flushes it to disk before the upload reads it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(audio);
  }
  // A reader may not upload.
  s.as("reader@vellumo.test", "reader123");
  // The upload names the audiobook by 33, while the result is read back below through story 190:
  // two ids for one audiobook.
  EXPECT_FALSE(nettest::run(AudiobookApi::upload(33, path, "new.mp3", "", {}))->success());

  s.as("admin@vellumo.test", "admin123");
  QList<double> progress;
  const ApiReply r = *nettest::run(AudiobookApi::upload(33, path, "new.mp3", QStringLiteral("শেষ সন্ধ্যা"),
                                                        [&](double f) { progress << f; }));
  ASSERT_TRUE(r.success()) << r.message().toStdString();
  // Progress is reported twice, at half and at the end. Exact comparison works because 0.5 and 1.0
  // have exact binary forms.
  EXPECT_EQ(progress, (QList<double>{0.5, 1.0}));
  EXPECT_EQ(asInt(r["bytes"]), audio.size());
  const qint64 chapterId = asInt(r["chapter_id"]);

  const AbBook b = s.book(190);
  // The book had two chapters, so the upload must be added at the end, at index 2. The size check
  // also guards that index.
  ASSERT_EQ(b.chapters.size(), 3);
  EXPECT_EQ(b.chapters[2].id, chapterId);
  EXPECT_EQ(b.chapters[2].title, "শেষ সন্ধ্যা");
  // The chapter's address comes without a token, so it is added here as the stream expects it.
  const auto got = nettest::run(fetch(*b.chapters[2].url + "?t=" + *sessionToken, {}));
  // Equal bytes show that the chunks were joined completely and in order, which the byte count
  // alone would not prove.
  EXPECT_EQ(got->body, audio);

  EXPECT_TRUE(nettest::run(AudiobookApi::updateCover(33, "png-bytes", "c.png"))->success());
  Json fields = Json::object();
  fields["story_title"] = "নতুন শোনা বই";
  const ApiReply made = *nettest::run(AudiobookApi::createStandalone("png-bytes", "c.png", fields));
  EXPECT_TRUE(made.success());
  EXPECT_GT(asInt(made["id"]), 0);
}
