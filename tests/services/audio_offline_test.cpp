// Offline audio: chapters streamed into ".part" files and put in place in one step, the progress
// walk, the answers for refusals, lost connections, silence and cancel, which files are kept or
// deleted, the token only for the service itself, and the index read at start-up.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "net_test_support.h"
#include "services/audio_offline_service.h"

using nettest::Net;

namespace {

// The answers are compared as whole texts, so a change of wording in the service has to be made
// here as well. No text at all, std::nullopt, is the answer of a download that succeeded.
const QString kBusy = QStringLiteral("নামানো চলছে…");
const QString kBuyFirst = QStringLiteral("এই অধ্যায় নামাতে আগে কিনুন।");
const QString kCancelled = QStringLiteral("নামানো বাতিল হয়েছে।");
const QString kStopped = QStringLiteral("নামানো থেমে গেছে — ইন্টারনেট দেখে আবার চেষ্টা করুন।");
// This counts as the service's own origin in the token test: the same host on port 8080 is already
// treated as a stranger there.
const QString kHost = QStringLiteral("http://www.vellumo.test/audio/");

using Chapters = QList<QPair<qint64, QString>>;
using Answer = std::optional<QString>;

// A chapter's answer. A short word as the body is padded to the shortest chapter that is kept (an
// empty body stays empty).
FakeResponse audio(const QByteArray& body, const QByteArray& type = "audio/mpeg", qsizetype block = 0) {
  FakeResponse r;
  // leftJustified pads with dots but never cuts, so longer bodies keep their size. Tests that add
  // up exact sizes rely on this: with a minimum of 101, the 100-byte chapter of the
  // lost-connection test would grow and its total of 300 would no longer hold.
  r.body = body.isEmpty() ? body : body.leftJustified(AudioOfflineService::kMinChapterBytes, '.');
  if (!type.isEmpty()) r.headers = {{"Content-Type", type}};
  r.blockBytes = block;
  // The pause applies only to a body sent in blocks, so that a test can look at the state between
  // two of them. With the default block of 0 there is none.
  r.blockPauseMs = block ? 15 : 0;
  return r;
}

QByteArray bytesOf(char c, int n) { return QByteArray(n, c); }

// The service keeps its books, progress and folder in static state, so this fixture gives it a
// fresh base folder and resets it at both ends. Tests that loop over cases build one Offline per
// case for that reason: a story saved by one case would be skipped as already on disk in the next.
struct Offline : Net {
  QString dir;
  QList<QMap<qint64, double>> seen;  // every progress value told

  Offline() {
    // The base folder is set before _dir() is asked, and the listener is attached last, so that
    // nothing told by the reset ends up in `seen`.
    AudioOfflineService::_useBaseFolderForTests(iso.folder());
    AudioOfflineService::resetForTests();
    dir = AudioOfflineService::_dir();
    AudioOfflineService::progress.listen(&fs, [this](const QMap<qint64, double>& p) { seen << p; });
  }
  ~Offline() {
    // The reset runs in the destructor's body, where `seen` is still alive, so a progress change
    // told by it can still be recorded by the listener that captured `this`.
    AudioOfflineService::resetForTests();
    AudioOfflineService::_useBaseFolderForTests({});
  }

  // Repeats the service's own naming, so story 5 and chapter 2 give s5_c2.mp3. While a chapter is
  // coming in, the tests look for the same name with ".part" added.
  QString path(qint64 s, qint64 c, const char* ext = "mp3") const {
    return QDir(dir).filePath(QStringLiteral("s%1_c%2.%3").arg(s).arg(c).arg(QLatin1String(ext)));
  }
  // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper: the
  // test records the failure but carries on. The file is closed when `f` goes out of scope, so its
  // bytes are on disk for the caller.
  static void write(const QString& p, const QByteArray& bytes) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A file that cannot be opened reads as empty, so a comparison with non-empty bytes also proves
  // that the file exists.
  static QByteArray read(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Sorted by name and including ".part" files, so a comparison with an exact list also shows that
  // nothing half-finished is left.
  QStringList files() const { return QDir(dir).entryList(QDir::Files, QDir::Name); }

  // Only starts the download; the caller has to pump events until it ends. Title, author and cover
  // are fixed, and the first test finds them again in the stored index.
  static QCoro::Task<Answer> start(qint64 story, Chapters chapters) {
    return AudioOfflineService::download(story, QStringLiteral("শেষ ট্রেন"), QStringLiteral("সুমন"),
                                         QStringLiteral("https://x/c.png"), std::move(chapters));
  }
  // Runs a download to its end. One that never ends becomes the text "unfinished", because an
  // empty Answer would be read as success.
  Answer download(qint64 story, Chapters chapters, const std::function<bool()>& held = {}) {
    return nettest::run(start(story, std::move(chapters)), held)
        .value_or(Answer(QStringLiteral("unfinished")));
  }
  // The story's progress values in the order told, while its entry existed.
  QList<double> walk(qint64 story) const {
    QList<double> out;
    for (const auto& p : seen)
      if (p.contains(story)) out << p.value(story);
    return out;
  }
  // The stored index as the JSON text it holds.
  static QByteArray storedIndex() {
    // A key that was never written reads as "", while an index emptied by a removal reads as "[]".
    // The tests use this difference to tell whether the service wrote at all.
    return Prefs::main().getString(AudioOfflineService::kIndexKey).value_or("").toUtf8();
  }
  // Puts an index in the store and reads it as at start-up.
  static void index(const QByteArray& text) {
    Prefs::main().setString(AudioOfflineService::kIndexKey, QString::fromUtf8(text));
    // load() reads the store once per run, so without this reset the new text would be ignored.
    // Loading also drops entries whose files are missing and deletes chapter files no entry names,
    // so a test writes the files it lists before calling this.
    AudioOfflineService::resetForTests();
    testsupport::run(AudioOfflineService::load());
  }
};

// Pumps events without moving virtual time until `done` holds (or a few real seconds pass).
bool waitForAudioOffline(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  // The limit is measured in real time because the virtual clock stands still here; otherwise a
  // condition that never holds would hang the test. The caller sees a timeout as false.
  while (!done() && t.elapsed() < testsupport::realBudget(5'000))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

}  // namespace

// Each of the three chapters is worth a third of the progress. A 1000-byte block of a 4000-byte
// chapter adds a twelfth, while chapter 2, already recorded and on disk, moves it from 1/3 to 2/3
// in one step.
TEST(AudioOffline, ThreeChaptersWithTheSecondOnDisk) {
  Offline o;
  o.write(o.path(5, 2), bytesOf('b', 300));
  o.index(QStringLiteral(R"([{"s":5,"t":"শেষ ট্রেন","a":"সুমন","c":"","b":300,"f":{"2":"%1"}}])")
              .arg(o.path(5, 2))
              .toUtf8());
  ASSERT_TRUE(AudioOfflineService::isSaved(5));
  o.fs.on("c1.mp3", audio(bytesOf('a', 4000), "audio/mpeg", 1000));
  o.fs.on("c3.m4a", audio(bytesOf('c', 4000), "audio/mp4", 1000));
  const Answer a = o.download(5, {{1, kHost + "c1.mp3"}, {2, kHost + "c2.mp3"}, {3, kHost + "c3.m4a"}});
  EXPECT_EQ(a, std::nullopt);

  const QList<double> walk = o.walk(5);
  ASSERT_FALSE(walk.isEmpty());
  EXPECT_EQ(walk.first(), 0.0);
  EXPECT_DOUBLE_EQ(walk.last(), 1.0);
  // Sorted still allows the same value twice; it only rules out a step back.
  EXPECT_TRUE(std::is_sorted(walk.begin(), walk.end()));
  // contains() compares doubles exactly, so the value told at the end of a chapter has to equal
  // this division and not just come close to it, as a sum of block shares might.
  EXPECT_TRUE(walk.contains(1.0 / 3.0));
  EXPECT_TRUE(walk.contains(2.0 / 3.0));
  for (double v : walk)
    EXPECT_FALSE(v > 1.0 / 3.0 + 1e-9 && v < 2.0 / 3.0 - 1e-9) << v;  // the saved one jumps
  // The stops 0, 1/3, 2/3 and 1 make only four values, so six call for further updates while a
  // chapter comes in.
  EXPECT_GE(walk.size(), 6);                                          // block by block
  EXPECT_FALSE(AudioOfflineService::progress.value().contains(5));

  EXPECT_EQ(o.fs.count("c1.mp3"), 1);
  EXPECT_EQ(o.fs.count("c2.mp3"), 0);  // on disk: no request
  const OfflineAudioBook* e = AudioOfflineService::books.value().find(5);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->f.keys(), (QList<qint64>{1, 2, 3}));
  EXPECT_EQ(e->f[3], o.path(5, 3, "m4a"));
  // 4000 and 4000 bytes fetched, plus the 300 that the index already held for chapter 2.
  EXPECT_EQ(e->b, 8300);
  EXPECT_EQ(o.read(o.path(5, 1)), bytesOf('a', 4000));
  EXPECT_EQ(o.files(), (QStringList{"s5_c1.mp3", "s5_c2.mp3", "s5_c3.m4a"}));  // no .part left
  // The whole text is compared, so the order of the keys counts too. The cover was empty in the
  // index planted above, so the new call's cover has replaced it, and the size has gone from 300
  // to 8300.
  EXPECT_EQ(o.storedIndex(),
            QStringLiteral(R"([{"s":5,"t":"শেষ ট্রেন","a":"সুমন","c":"https://x/c.png","b":8300,)"
                           R"("f":{"1":"%1","2":"%2","3":"%3"}}])")
                .arg(o.path(5, 1), o.path(5, 2), o.path(5, 3, "m4a"))
                .toUtf8());
}

// The address ends in plain "c1", so only the Content-Type can decide. Letter case and anything
// after the semicolon do not matter; audio/mp4 and video/mp4 give m4a, and the other types here,
// or none, give mp3.
TEST(AudioOffline, ExtensionByContentType) {
  struct Case {
    QByteArray type;
    const char* ext;
  };
  for (const Case& c : QList<Case>{{"audio/mp4", "m4a"},
                                   {"video/mp4; codecs=mp4a.40.2", "m4a"},
                                   {"AUDIO/MP4", "m4a"},
                                   {"audio/mpeg", "mp3"},
                                   {"audio/aac", "mp3"},
                                   {"", "mp3"}}) {
    SCOPED_TRACE(c.type.toStdString());
    Offline o;
    o.fs.on("c1", audio("x", c.type));
    EXPECT_EQ(o.download(9, {{1, kHost + "c1"}}), std::nullopt);
    EXPECT_EQ(o.files(), QStringList{QStringLiteral("s9_c1.") + QLatin1String(c.ext)});
  }
}

// With two chapters each is worth a half. The first has no length to measure against, so the
// progress stays at 0 until it is complete and then goes to 0.5; the second, 2000 bytes in blocks
// of 1000, can pass through 0.75.
TEST(AudioOffline, WithoutALengthTheProgressWaits) {
  Offline o;
  FakeResponse noLength = audio(bytesOf('a', 3000), "audio/mpeg", 1000);
  noLength.noContentLength = true;
  o.fs.on("c1.mp3", noLength);
  o.fs.on("c2.mp3", audio(bytesOf('b', 2000), "audio/mpeg", 1000));
  EXPECT_EQ(o.download(6, {{1, kHost + "c1.mp3"}, {2, kHost + "c2.mp3"}}), std::nullopt);
  const QList<double> walk = o.walk(6);
  EXPECT_EQ(walk.first(), 0.0);
  for (double v : walk) EXPECT_TRUE(v == 0.0 || v >= 0.5) << v;  // nothing while the first came in
  EXPECT_EQ(o.read(o.path(6, 1)), bytesOf('a', 3000));
  EXPECT_EQ(AudioOfflineService::books.value().find(6)->b, 5000);
}

// A refusal undoes the whole call: chapters it had already finished are deleted as well. A lost
// connection is treated differently and keeps them, as the test for the third chapter shows.
// Status 402 has its own answer, while other refusals name their number.
TEST(AudioOffline, RefusedChaptersRecordNothingAndLeaveNoFiles) {
  struct Case {
    FakeResponse second;
    QString answer;
  };
  const QList<Case> cases = {
      {FakeResponse::json(R"({"success":false})", 402), kBuyFirst},
      {FakeResponse::text("gone", 404), QStringLiteral("নামানো যায়নি (404)।")},
      {FakeResponse::text("oops", 500), QStringLiteral("নামানো যায়নি (500)।")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.toStdString());
    Offline o;
    o.fs.on("c1.mp3", audio("first"));
    o.fs.on("c2.mp3", c.second);
    EXPECT_EQ(o.download(7, {{1, kHost + "c1.mp3"}, {2, kHost + "c2.mp3"}}), c.answer);
    EXPECT_FALSE(AudioOfflineService::isSaved(7));
    EXPECT_FALSE(AudioOfflineService::progress.value().contains(7));
    EXPECT_EQ(o.files(), QStringList{});  // the first chapter's file went with it
    // Empty rather than "[]": the index was not written at all.
    EXPECT_EQ(o.storedIndex(), "");
    // A later download fetches the first chapter again.
    o.fs.on("c2.mp3", audio("second"));
    EXPECT_EQ(o.download(7, {{1, kHost + "c1.mp3"}, {2, kHost + "c2.mp3"}}), std::nullopt);
    // One request per download: the first chapter was fetched again, not taken from something the
    // refused call left behind.
    EXPECT_EQ(o.fs.count("c1.mp3"), 2);
  }
}

// The undoing after a refusal covers only what this call fetched. Chapter 1 was recorded earlier,
// so it is skipped, which is why no answer is set up for c1.mp3, and its file stays.
TEST(AudioOffline, RecordedFilesStayWhenALaterChapterIsRefused) {
  Offline o;
  o.write(o.path(8, 1), "old");
  o.index(QStringLiteral(R"([{"s":8,"b":3,"f":{"1":"%1"}}])").arg(o.path(8, 1)).toUtf8());
  const QByteArray before = o.storedIndex();
  o.fs.on("c2.mp3", FakeResponse::json("{}", 402));
  EXPECT_EQ(o.download(8, {{1, kHost + "c1.mp3"}, {2, kHost + "c2.mp3"}}), kBuyFirst);
  EXPECT_EQ(o.files(), QStringList{"s8_c1.mp3"});
  EXPECT_TRUE(AudioOfflineService::isSaved(8));
  // The planted text lacks the title, author and cover that the service writes itself, so any
  // rewrite would show here.
  EXPECT_EQ(o.storedIndex(), before);
}

// The third answer announces 4000 bytes and closes after 1000. The two whole chapters before it
// are recorded with 100 + 200 = 300 bytes, so a later attempt need not fetch them again, although
// the call itself answers that it stopped.
TEST(AudioOffline, ConnectionLostInTheThirdChapterOfANewStory) {
  Offline o;
  o.fs.on("c1.mp3", audio(bytesOf('a', 100)));
  o.fs.on("c2.mp3", audio(bytesOf('b', 200)));
  FakeResponse cut = audio(bytesOf('c', 4000), "audio/mpeg", 500);
  cut.closeAfter = 1000;
  o.fs.on("c3.mp3", cut);
  EXPECT_EQ(o.download(10, {{1, kHost + "c1.mp3"}, {2, kHost + "c2.mp3"}, {3, kHost + "c3.mp3"}}), kStopped);
  ASSERT_TRUE(AudioOfflineService::isSaved(10));
  const OfflineAudioBook* e = AudioOfflineService::books.value().find(10);
  EXPECT_EQ(e->f.keys(), (QList<qint64>{1, 2}));
  EXPECT_EQ(e->b, 300);
  EXPECT_FALSE(AudioOfflineService::progress.value().contains(10));
  EXPECT_EQ(o.files(), (QStringList{"s10_c1.mp3", "s10_c2.mp3"}));  // the .part is gone too
  EXPECT_TRUE(o.storedIndex().contains("\"s\":10"));
}

// Covers both a server that never answers and one that goes quiet after 1000 of 4000 bytes. A wait
// of 59,000 ms must not end the download; 1,100 ms more takes the silence past 60,000 and must.
TEST(AudioOffline, SilenceForSixtySecondsEndsLikeALostConnection) {
  for (const bool midBody : {false, true}) {
    SCOPED_TRACE(midBody);
    Offline o;
    FakeResponse r = midBody ? audio(bytesOf('a', 4000)) : nettest::stall();
    r.stallAfter = midBody ? 1000 : -1;
    o.fs.on("c1.mp3", r);
    auto box = std::make_shared<testsupport::Box<Answer>>();
    testsupport::storeInto<Answer>(o.start(11, {{1, kHost + "c1.mp3"}}), box);
    // The clock may only be moved once the request has arrived and, in the second case, the 1000
    // bytes are on disk. Data coming in after the jump could start the silence anew and spoil the
    // count.
    ASSERT_TRUE(waitForAudioOffline([&] { return o.fs.count("c1.mp3") == 1; }));
    if (midBody) {
      ASSERT_TRUE(waitForAudioOffline([&] { return QFileInfo(o.path(11, 1) + ".part").size() == 1000; }));
    }
    testsupport::processFor(30);
    Clock::advance(59'000);
    testsupport::processFor(30);
    EXPECT_FALSE(box->done);
    Clock::advance(1'100);
    ASSERT_TRUE(waitForAudioOffline([&] { return box->done; }));
    EXPECT_EQ(*box->value, kStopped);
    EXPECT_FALSE(AudioOfflineService::progress.value().contains(11));
    EXPECT_FALSE(AudioOfflineService::isSaved(11));
    EXPECT_EQ(o.files(), QStringList{});
  }
}

TEST(AudioOffline, CancelStopsAtOnceAndForgetsThisCallsFiles) {
  Offline o;
  o.fs.on("c1.mp3", audio("one"));
  FakeResponse slow = audio(bytesOf('b', 4000));
  slow.stallAfter = 1000;
  o.fs.on("c2.mp3", slow);
  auto box = std::make_shared<testsupport::Box<Answer>>();
  testsupport::storeInto<Answer>(o.start(12, {{1, kHost + "c1.mp3"}, {2, kHost + "c2.mp3"}}), box);
  // The answer stalls after 1000 bytes, so once the part file has that size the download is known
  // to hang in the middle of the body.
  ASSERT_TRUE(waitForAudioOffline([&] { return QFileInfo(o.path(12, 2) + ".part").size() == 1000; }));
  // A second download of the same story is refused while the first runs.
  auto second = std::make_shared<testsupport::Box<Answer>>();
  testsupport::storeInto<Answer>(o.start(12, {{1, kHost + "c1.mp3"}}), second);
  // No events are pumped in between: the refusal has to come before the call first waits for
  // anything.
  ASSERT_TRUE(second->done);
  EXPECT_EQ(*second->value, kBusy);

  const qint64 t0 = Clock::nowMs();
  AudioOfflineService::cancel(12);
  ASSERT_TRUE(waitForAudioOffline([&] { return box->done; }));
  EXPECT_EQ(Clock::nowMs(), t0);  // no waiting for the next block
  EXPECT_EQ(*box->value, kCancelled);
  EXPECT_FALSE(AudioOfflineService::progress.value().contains(12));
  EXPECT_FALSE(AudioOfflineService::isSaved(12));
  // The first chapter was complete, yet it goes too. A cancel forgets everything this call
  // fetched, unlike a lost connection.
  EXPECT_EQ(o.files(), QStringList{});
  EXPECT_EQ(o.storedIndex(), "");

  // A cancel for a story that is not downloading waits for its next download, which clears it.
  AudioOfflineService::cancel(13);
  o.fs.on("c5.mp3", audio("five"));
  EXPECT_EQ(o.download(13, {{5, kHost + "c5.mp3"}}), std::nullopt);
  EXPECT_TRUE(AudioOfflineService::isSaved(13));
}

// remove() has to stop the running download as well as delete the recorded chapter, and the
// download's own ending must not put the story back into the index.
TEST(AudioOffline, RemoveDuringADownloadCancelsIt) {
  Offline o;
  o.write(o.path(14, 1), "kept");
  o.index(QStringLiteral(R"([{"s":14,"b":4,"f":{"1":"%1"}}])").arg(o.path(14, 1)).toUtf8());
  FakeResponse slow = audio(bytesOf('b', 4000));
  slow.stallAfter = 1000;
  o.fs.on("c2.mp3", slow);
  auto box = std::make_shared<testsupport::Box<Answer>>();
  testsupport::storeInto<Answer>(o.start(14, {{1, kHost + "c1.mp3"}, {2, kHost + "c2.mp3"}}), box);
  ASSERT_TRUE(waitForAudioOffline([&] { return QFileInfo(o.path(14, 2) + ".part").size() == 1000; }));
  ASSERT_TRUE(testsupport::run(AudioOfflineService::remove(14)));
  ASSERT_TRUE(waitForAudioOffline([&] { return box->done; }));
  EXPECT_EQ(*box->value, kCancelled);
  EXPECT_FALSE(AudioOfflineService::isSaved(14));
  EXPECT_EQ(o.files(), QStringList{});
  // This index had been written before, so taking out its only story leaves an empty list and not
  // an empty text.
  EXPECT_EQ(o.storedIndex(), "[]");
}

TEST(AudioOffline, TheFinalWriteKeepsOnlyFilesThatExist) {
  Offline o;
  o.write(o.path(15, 1), "one");
  o.index(QStringLiteral(R"([{"s":15,"b":3,"f":{"1":"%1"}}])").arg(o.path(15, 1)).toUtf8());
  o.fs.on("c2.mp3", audio(bytesOf('b', 3000), "audio/mpeg", 1000));
  auto box = std::make_shared<testsupport::Box<Answer>>();
  testsupport::storeInto<Answer>(o.start(15, {{1, kHost + "c1.mp3"}, {2, kHost + "c2.mp3"}}), box);
  // Chapters are handled in order, so a part file for the second one means the first was already
  // accepted as present. Deleting it now tests the check made at the end, not the one that skips
  // saved chapters.
  ASSERT_TRUE(waitForAudioOffline([&] { return QFileInfo::exists(o.path(15, 2) + ".part"); }));
  QFile::remove(o.path(15, 1));  // deleted while the second chapter comes in
  ASSERT_TRUE(waitForAudioOffline([&] { return box->done; }));
  EXPECT_EQ(*box->value, std::nullopt);
  EXPECT_EQ(AudioOfflineService::books.value().find(15)->f.keys(), QList<qint64>{2});
}

// The old file is on disk but in no index, so it is fetched and not skipped. Its bytes must stay
// readable until the new chapter is complete and takes its place.
TEST(AudioOffline, APartFileReplacesTheFinalOneInOneStep) {
  Offline o;
  o.write(o.path(16, 1), "stale bytes of an unrecorded file");
  FakeResponse slow = audio(bytesOf('n', 3000), "audio/mpeg", 1000);
  // Ten times the usual pause, so that the look at the old file comes well before the third and
  // last block.
  slow.blockPauseMs = 150;
  o.fs.on("c1.mp3", slow);
  auto box = std::make_shared<testsupport::Box<Answer>>();
  testsupport::storeInto<Answer>(o.start(16, {{1, kHost + "c1.mp3"}}), box);
  ASSERT_TRUE(waitForAudioOffline([&] { return QFileInfo(o.path(16, 1) + ".part").size() >= 1000; }));
  EXPECT_EQ(o.read(o.path(16, 1)), "stale bytes of an unrecorded file");  // untouched until complete
  ASSERT_TRUE(waitForAudioOffline([&] { return box->done; }));
  EXPECT_EQ(*box->value, std::nullopt);
  EXPECT_EQ(o.read(o.path(16, 1)), bytesOf('n', 3000));
  EXPECT_EQ(o.files(), QStringList{"s16_c1.mp3"});
}

// The token goes along only when both host and port are the service's own. An empty token counts
// as none, so no bare "Bearer" is sent.
TEST(AudioOffline, TheTokenGoesOnlyToTheServiceItself) {
  struct Case {
    const char* name;
    std::optional<QString> token;
    QString url;
    QByteArray header;  // expected Authorization
  };
  const QList<Case> cases = {
      {"own host", QStringLiteral("tok-5"), kHost + "c1.mp3", "Bearer tok-5"},
      {"guest", std::nullopt, kHost + "c1.mp3", ""},
      {"empty token", QString(), kHost + "c1.mp3", ""},
      {"another host", QStringLiteral("tok-5"), QStringLiteral("http://cdn.elsewhere.test/c1.mp3"), ""},
      {"own host on another port", QStringLiteral("tok-5"),
       QStringLiteral("http://www.vellumo.test:8080/c1.mp3"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Offline o;
    sessionToken = c.token;
    o.fs.on("c1.mp3", audio("x"));
    EXPECT_EQ(o.download(17, {{1, c.url}}), std::nullopt);
    ASSERT_EQ(o.fs.count("c1.mp3"), 1);
    EXPECT_EQ(o.fs.requestsTo("c1.mp3").first().header("authorization"), c.header);
  }
  // A redirect to another host is not followed with the token.
  Offline o;
  sessionToken = QStringLiteral("tok-5");
  // The redirect's target has an answer ready, so following it would succeed and show up in the
  // count. Instead the 302 is reported like any other refused status.
  o.fs.on("c1.mp3", nettest::redirect(QStringLiteral("http://evil.test/c1.bin")));
  o.fs.on("c1.bin", audio("stolen"));
  const Answer a = o.download(17, {{1, kHost + "c1.mp3"}});
  EXPECT_EQ(a, QStringLiteral("নামানো যায়নি (302)।"));
  EXPECT_EQ(o.fs.count("c1.bin"), 0);
  EXPECT_EQ(o.files(), QStringList{});
}

// The local file really exists, so code that read file addresses would save it and fail the test.
// Both unusable addresses give the same answer as a lost connection, while an empty chapter list
// has its own.
TEST(AudioOffline, OnlyWebAddressesAreFetched) {
  Offline o;
  QTemporaryDir other;
  Offline::write(other.filePath("secret.txt"), "secret");
  EXPECT_EQ(o.download(18, {{1, QUrl::fromLocalFile(other.filePath("secret.txt")).toString()}}), kStopped);
  EXPECT_EQ(o.download(18, {{1, QStringLiteral("not a url")}}), kStopped);
  EXPECT_EQ(o.files(), QStringList{});
  EXPECT_EQ(o.download(18, {}), QStringLiteral("নামানোর মতো কোনো অধ্যায় নেই।"));
  // Whatever the address holds, the file is named by the ids alone.
  o.fs.fallback([](const FakeRequest&) { return audio("ok"); });
  EXPECT_EQ(o.download(18, {{1, kHost + "..%2F..%2Fevil.mp3?name=../../x"}}), std::nullopt);
  EXPECT_EQ(o.files(), QStringList{"s18_c1.mp3"});
}

TEST(AudioOffline, LoadKeepsOnlyOurOwnFilesThatExist) {
  Offline o;
  QTemporaryDir elsewhere;
  const QString foreign = QDir(elsewhere.path()).filePath("s4_c1.mp3");
  Offline::write(foreign, "not ours");
  // Files for 3/9 and 6/1 exist on purpose: the entries that point to them must be dropped for how
  // they name them, not because the file is missing.
  for (const auto& [s, c] : QList<QPair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {3, 9}, {6, 1}})
    o.write(o.path(s, c), "x");
  // Dropped are the bare 5, story 0, story 3 with a missing file, story 4 outside the folder,
  // story 6 with a relative path and story 7 pointing to a file of story 3. In story 2 the missing
  // file and the chapter keys "0" and "x" go. The ids given as text in story 1 are no obstacle.
  const QString stored =
      QStringLiteral(
          R"([5,{"s":0,"f":{}},{"s":"1","t":"এক","b":"10","f":{"1":"%1","2":"%2"}},)"
          R"({"s":2,"f":{"1":"%3","2":"%4","0":"%3","x":"%3"}},{"s":3,"f":{"1":"%5"}},)"
          R"({"s":4,"f":{"1":"%6"}},{"s":6,"f":{"1":"%7"}},{"s":7,"f":{"9":"%8"}},{"s":1,"t":"পরে","f":{"1":"%1"}}])")
          .arg(o.path(1, 1), o.path(1, 2), o.path(2, 1), o.path(2, 2), o.path(3, 1), foreign,
               QStringLiteral("vlm_audio/s6_c1.mp3"), o.path(3, 9));
  Offline::index(stored.toUtf8());
  const auto& idx = AudioOfflineService::books.value();
  ASSERT_EQ(idx.size(), 2);
  EXPECT_EQ(idx.entries()[0].s, 1);
  EXPECT_EQ(idx.entries()[0].t, "পরে");  // a later entry of the same story replaces the earlier
  EXPECT_EQ(idx.entries()[1].s, 2);
  EXPECT_EQ(idx.entries()[1].f.keys(), QList<qint64>{1});  // one of two files left
  EXPECT_EQ(Offline::storedIndex(), stored.toUtf8());      // not rewritten by load
  EXPECT_EQ(AudioOfflineService::fileFor(2, 1), o.path(2, 1));
  EXPECT_EQ(AudioOfflineService::fileFor(2, 2), std::nullopt);

  // Once per run: a changed store is not read again.
  Prefs::main().setString(AudioOfflineService::kIndexKey, "[]");
  testsupport::run(AudioOfflineService::load());
  EXPECT_EQ(AudioOfflineService::books.value().size(), 2);
  // An index that is not a list leaves the books as they are.
  Offline::index("{\"s\":1}");
  // index() resets the service first, so the books left as they are here are none, not the two
  // from before.
  EXPECT_EQ(AudioOfflineService::books.value().size(), 0);

  // Remove deletes only our own files.
  OfflineAudioIndex planted;
  planted.put(OfflineAudioBook{4, "", "", "", {{1, foreign}, {2, o.path(4, 2)}}, 0});
  o.write(o.path(4, 2), "ours");
  // Set directly, because load() would have dropped the path outside the folder before remove()
  // ever saw it.
  AudioOfflineService::books.set(planted);
  ASSERT_TRUE(testsupport::run(AudioOfflineService::remove(4)));
  EXPECT_TRUE(QFileInfo::exists(foreign));
  EXPECT_FALSE(QFileInfo::exists(o.path(4, 2)));
  EXPECT_FALSE(AudioOfflineService::isSaved(4));
}

// A chapter whose body did not arrive whole is not kept, and a later download fetches it again
// instead of skipping a file that only looks saved.
TEST(AudioOffline, AChapterThatDidNotArriveWholeIsNotKept) {
  const QByteArray body = bytesOf('a', 700);
  const QByteArray chunkedHead =
      "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nTransfer-Encoding: chunked\r\nConnection: "
      "close\r\n\r\n";
  // Without a length, closing the connection is the normal end of a body, so being empty is the
  // only sign that nothing useful came.
  FakeResponse emptyNoLength = audio("");
  emptyNoLength.noContentLength = true;
  FakeResponse cutWithLength = audio(body);
  cutWithLength.closeAfter = 300;
  // The second row announces 740 bytes, 2e4 in hex, and sends 700. The third sends its chunk whole
  // but lacks the closing "0" chunk, so the end of the body was never confirmed.
  const QList<QPair<const char*, FakeResponse>> broken = {
      {"chunk size line not a number",
       FakeResponse::rawBytes(chunkedHead + "zz\r\n" + body + "\r\n0\r\n\r\n")},
      {"chunked, cut inside a chunk",
       FakeResponse::rawBytes(chunkedHead + QByteArray::number(body.size() + 40, 16) + "\r\n" + body)},
      {"chunked, without its last chunk",
       FakeResponse::rawBytes(chunkedHead + QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n")},
      {"closed before its length", cutWithLength},
      {"no length and nothing in it", emptyNoLength},
  };
  for (const auto& [name, answer] : broken) {
    SCOPED_TRACE(name);
    Offline o;
    o.fs.on("c1.mp3", answer);
    EXPECT_EQ(o.download(20, {{1, kHost + "c1.mp3"}}), kStopped);
    EXPECT_FALSE(AudioOfflineService::isSaved(20));
    EXPECT_EQ(o.files(), QStringList{});
    o.fs.on("c1.mp3", audio(body));
    EXPECT_EQ(o.download(20, {{1, kHost + "c1.mp3"}}), std::nullopt);
    EXPECT_EQ(o.read(o.path(20, 1)), body);
    // One request for the broken answer and one for the good one: a download does not retry by
    // itself, and the next one does not skip the chapter.
    EXPECT_EQ(o.fs.count("c1.mp3"), 2);
  }
}

namespace {
// The folder and the stored index as a kill at this moment would leave them.
struct AudioOfflineSnapshot {
  QMap<QString, QByteArray> files;
  std::optional<QString> index;

  static AudioOfflineSnapshot take(const Offline& o) {
    AudioOfflineSnapshot shot;
    for (const QString& name : o.files()) shot.files.insert(name, Offline::read(QDir(o.dir).filePath(name)));
    shot.index = Prefs::main().getString(AudioOfflineService::kIndexKey);
    return shot;
  }
  // Puts the folder and the index back and starts again, as the next run would.
  void restartFrom(const Offline& o) const {
    // Whatever the orderly ending left is cleared first, so that the restart sees the snapshot and
    // nothing else.
    for (const QString& name : o.files()) QFile::remove(QDir(o.dir).filePath(name));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
      Offline::write(QDir(o.dir).filePath(it.key()), *it);
    if (index)
      Prefs::main().setString(AudioOfflineService::kIndexKey, *index);
    else
      Prefs::main().remove(AudioOfflineService::kIndexKey);
    // The reset makes load() read the store again, and that start-up pass is what clears the
    // leftovers the test looks for.
    AudioOfflineService::resetForTests();
    testsupport::run(AudioOfflineService::load());
  }
};
}  // namespace

// A run killed mid-download or mid-removal leaves nothing behind once the next run has started:
// no ".part" file, no chapter the index does not list, no listed book without its files.
TEST(AudioOffline, AKilledDownloadOrRemovalLeavesNoOrphanAfterTheNextStart) {
  Offline o;
  o.write(o.path(30, 1), "kept");
  o.write(QDir(o.dir).filePath("notes.txt"), "not of our naming");
  o.index(QStringLiteral(R"([{"s":30,"b":4,"f":{"1":"%1"}}])").arg(o.path(30, 1)).toUtf8());

  // Killed while the second of three chapters comes in.
  o.fs.on("c1.mp3", audio(bytesOf('a', 500)));
  FakeResponse slow = audio(bytesOf('b', 4000));
  slow.stallAfter = 1000;
  o.fs.on("c2.mp3", slow);
  auto box = std::make_shared<testsupport::Box<Answer>>();
  testsupport::storeInto<Answer>(
      o.start(31, {{1, kHost + "c1.mp3"}, {2, kHost + "c2.mp3"}, {3, kHost + "c3.mp3"}}), box);
  ASSERT_TRUE(waitForAudioOffline([&] { return QFileInfo(o.path(31, 2) + ".part").size() == 1000; }));
  const AudioOfflineSnapshot midDownload = AudioOfflineSnapshot::take(o);
  // The first chapter already has its final name but no index entry yet, so the next start has to
  // find it by comparing the folder with the index.
  EXPECT_TRUE(midDownload.files.contains("s31_c1.mp3"));
  // The live download has to end before the snapshot is put back, or it would go on changing the
  // same folder and index afterwards.
  AudioOfflineService::cancel(31);
  ASSERT_TRUE(waitForAudioOffline([&] { return box->done; }));
  midDownload.restartFrom(o);
  // notes.txt does not follow the chapter naming, so the clean-up leaves it alone.
  EXPECT_EQ(o.files(), (QStringList{"notes.txt", "s30_c1.mp3"}));
  EXPECT_EQ(AudioOfflineService::books.value().entries().size(), 1);

  // Killed inside a removal, at the moment the index changed: the files are still there.
  o.index(QStringLiteral(R"([{"s":30,"b":4,"f":{"1":"%1"}}])").arg(o.path(30, 1)).toUtf8());
  // Written after index(), since the load inside it would clear a part file.
  o.write(o.path(30, 2) + ".part", "half");
  std::optional<AudioOfflineSnapshot> midRemoval;
  QObject guard;
  // Takes the copy at the first change that no longer lists story 30, while remove() is still
  // running. Later changes are ignored, so the snapshot keeps that moment.
  AudioOfflineService::books.listen(&guard, [&](const OfflineAudioIndex& idx) {
    if (!midRemoval && !idx.contains(30)) midRemoval = AudioOfflineSnapshot::take(o);
  });
  ASSERT_TRUE(testsupport::run(AudioOfflineService::remove(30)));
  EXPECT_EQ(o.files(), QStringList{"notes.txt"});  // the removal clears the .part too
  ASSERT_TRUE(midRemoval);
  // The order matters for a kill in between: with the index written first, what remains are files
  // no entry names, and the next start deletes those.
  EXPECT_FALSE(midRemoval->index.value_or("").contains("\"s\":30"));  // the index went first
  midRemoval->restartFrom(o);
  EXPECT_FALSE(AudioOfflineService::isSaved(30));
  EXPECT_EQ(o.files(), QStringList{"notes.txt"});

  // A listed book whose file went missing is not listed, and a file no entry names goes.
  o.write(o.path(32, 1), "orphan");
  o.index(QStringLiteral(R"([{"s":33,"b":4,"f":{"1":"%1"}}])").arg(o.path(33, 1)).toUtf8());
  EXPECT_EQ(AudioOfflineService::books.value().size(), 0);
  EXPECT_EQ(o.files(), QStringList{"notes.txt"});
}

// One MB is 1,048,576 bytes, so 52,428,800 gives 50.0. From 100 MB on the decimal is dropped, but
// the choice is made before rounding: 104,815,657 bytes are about 99.96 MB, which still gets a
// decimal and reads 100.0.
TEST(AudioOffline, SizeLabel) {
  struct Case {
    qint64 bytes;
    const char* text;
  };
  for (const Case& c : QList<Case>{{0, "০.০ MB"},
                                   {52'428'800, "৫০.০ MB"},
                                   {157'286'400, "১৫০ MB"},
                                   {104'857'600, "১০০ MB"},
                                   {1'572'864, "১.৫ MB"},
                                   {104'815'657, "১০০.০ MB"}}) {
    EXPECT_EQ(AudioOfflineService::sizeLabel(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
  }
}
