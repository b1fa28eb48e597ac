// The audio player service against a fake platform player on virtual time: what enters the queue,
// where a book starts, the purchase refusals, sample limits, seeking, chapter moves, the sleep timer,
// the end of the queue, saves and the recently heard list, stream addresses and the token, offline
// files and the cached copy, overlapping opens; and once against the sample service.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "fake_audio_player.h"
#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/audio_offline_service.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "services/session.h"

namespace {

using testsupport::FakeAudioPlayer;
using Answer = std::optional<QString>;
using AP = AudioProcessing;

const QString kBuyBook = QStringLiteral("শুনতে বইটি কিনুন।");
const QString kBuyAudio = QStringLiteral("শুনতে অডিও বুকটি কিনুন।");
const QString kPartBook = QStringLiteral("এই অংশ শুনতে বইটি কিনুন।");
const QString kChapterBook = QStringLiteral("এই অধ্যায় শুনতে বইটি কিনুন।");
const QString kChapterAudio = QStringLiteral("এই অধ্যায় শুনতে অডিও বুকটি কিনুন।");

// Chapters of 120 s, ids story × 100 + index, on the service's own host; `locked` ones have no URL.
AbBook makeBook(qint64 id, int n, QList<int> locked = {}, bool full = false) {
  AbBook b;
  b.storyId = id;
  b.storyTitle = QStringLiteral("বই %1").arg(id);
  b.authorName = QStringLiteral("লেখক");
  b.narrator = QStringLiteral("কথক");
  b.coverUrl = QStringLiteral("https://www.vellumo.com.bd/c/%1.png").arg(id);
  b.fullAccess = full;
  for (int k = 0; k < n; ++k) {
    AbChapter c;
    c.id = id * 100 + k;
    c.n = k + 1;
    c.durationSec = 120;
    c.title = QStringLiteral("অধ্যায় %1").arg(k + 1);
    c.locked = locked.contains(k);
    if (!c.locked) c.url = QStringLiteral("https://www.vellumo.com.bd/audio/c%1.mp3").arg(c.id);
    b.chapters << c;
  }
  b.totalSec = 120 * n;
  return b;
}

struct Player {
  testsupport::Isolation iso;
  testsupport::FakeAudio audio;
  AudioPlayerService& s = AudioPlayerService::I();

  Player() {
    AudioOfflineService::_useBaseFolderForTests(iso.folder());
    AudioOfflineService::resetForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  ~Player() {
    AudioOfflineService::resetForTests();
    AudioOfflineService::_useBaseFolderForTests({});
    sessionToken.reset();
    sessionUser.reset();
  }
  FakeAudioPlayer* p() const { return audio.player(); }
  Answer open(AbBook b, std::optional<int> at = std::nullopt, bool autoplay = true) {
    return testsupport::run(s.openBook(std::move(b), at, autoplay)).value_or(QStringLiteral("not done"));
  }
  Answer answer(QCoro::Task<Answer> t) {
    return testsupport::run(std::move(t)).value_or(QStringLiteral("x"));
  }
  void go(QCoro::Task<> t) { ASSERT_TRUE(testsupport::run(std::move(t))); }
  QString pos(qint64 story) const {
    return Prefs::main().getString(abstore::positionKey(story)).value_or(QStringLiteral("none"));
  }
  QList<qint64> recentIds() const {
    QList<qint64> ids;
    for (const AbRecent& r : s.recents.value()) ids << r.s;
    return ids;
  }
  // A saved chapter file of ours, recorded in the offline index.
  void saveFile(qint64 story, qint64 chapterId) {
    const QString path =
        QDir(AudioOfflineService::_dir()).filePath(QStringLiteral("s%1_c%2.mp3").arg(story).arg(chapterId));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID3");
    f.close();
    OfflineAudioIndex index = AudioOfflineService::books.value();
    OfflineAudioBook e = index.find(story) ? *index.find(story) : OfflineAudioBook{story, {}, {}, {}, {}, 0};
    e.f[chapterId] = path;
    index.put(e);
    AudioOfflineService::books.set(index);
  }
};

}  // namespace

TEST(AudioPlayerService, QueueHoldsThePlayableChaptersWithTheirDescriptions) {
  Player t;
  EXPECT_EQ(t.open(makeBook(7, 4, {2})), std::nullopt);
  FakeAudioPlayer* p = t.p();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->items.size(), 3);
  EXPECT_EQ(t.s._playable(), (QList<int>{0, 1, 3}));
  const AudioMedia& m = p->items[1].media;
  EXPECT_EQ(m.id, "7_701");
  EXPECT_EQ(m.title, "অধ্যায় 2");
  EXPECT_EQ(m.album, "বই 7");
  EXPECT_EQ(m.artist, "লেখক · কণ্ঠে কথক");
  EXPECT_EQ(m.durationMs, 120'000);
  EXPECT_EQ(m.artUri, "https://www.vellumo.com.bd/c/7.png");
  EXPECT_EQ(p->calls, (QStringList{"queue 0@0", "speed 1", "play"}));
  EXPECT_TRUE(t.s.playing.value());
  EXPECT_EQ(t.s.message.value(), std::nullopt);

  // Chapter 2 is locked: after chapter 1 the queue goes on with chapter 3.
  p->endItem();
  EXPECT_EQ(t.s.chapterIndex.value(), 1);
  p->moveTo(4'000);
  p->endItem();
  EXPECT_EQ(t.s.chapterIndex.value(), 3);
  EXPECT_EQ(t.pos(7), "3:0");  // a save at the change of chapter

  // Not chaptered: every item carries the book's title; no narrator, no length, no cover address.
  AbBook plain = makeBook(8, 2);
  plain.chaptered = false;
  plain.narrator.clear();
  plain.coverUrl = QStringLiteral("not an address");
  plain.chapters[0].durationSec = 0;
  EXPECT_EQ(t.open(plain), std::nullopt);
  EXPECT_EQ(p->items[0].media.title, "বই 8");
  EXPECT_EQ(p->items[0].media.artist, "লেখক");
  EXPECT_EQ(p->items[0].media.durationMs, std::nullopt);
  EXPECT_EQ(p->items[0].media.artUri, "");
}

TEST(AudioPlayerService, WhereABookStartsAndWhatIsRefused) {
  struct Case {
    const char* name;
    QList<int> locked;
    QString stored;  // "ab_pos_" text, empty for none
    std::optional<int> at;
    bool separate;
    Answer answer;
    QString queue;  // the new queue's start, empty when none is made
    int hits;
  };
  const QList<Case> cases = {
      {"stored position", {}, "2:5000", {}, false, {}, "queue 2@5000", 0},
      {"stored position on a chapter now locked", {0, 2}, "2:5000", {}, false, {}, "queue 0@0", 0},
      {"stored position past the end", {}, "9:5000", {}, false, {}, "queue 0@0", 0},
      {"at on a playable chapter", {}, "2:5000", 1, false, {}, "queue 1@0", 0},
      {"at on a locked chapter", {1}, "", 1, false, kPartBook, "", 1},
      {"at on a locked chapter, audio sold apart",
       {1},
       "",
       1,
       true,
       QStringLiteral("এই অংশ শুনতে অডিও বুকটি কিনুন।"),
       "",
       1},
      {"all locked", {0, 1, 2}, "", {}, false, kBuyBook, "", 1},
      {"all locked, audio sold apart", {0, 1, 2}, "", {}, true, kBuyAudio, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player t;
    ASSERT_EQ(t.open(makeBook(5, 2)), std::nullopt);  // another book plays meanwhile
    t.p()->moveTo(3'000);
    const int queues = t.p()->queues;
    if (!c.stored.isEmpty()) Prefs::main().setString(abstore::positionKey(9), c.stored);
    AbBook b = makeBook(9, 3, c.locked);
    if (c.separate) b.saleMode = QStringLiteral("separate");
    EXPECT_EQ(t.open(b, c.at), c.answer);
    EXPECT_EQ(t.s.limitHits.value(), c.hits);
    if (c.queue.isEmpty()) {
      EXPECT_EQ(t.p()->queues, queues);
      EXPECT_EQ(t.s.book.value()->storyId, 5);  // the previous book keeps playing
      EXPECT_TRUE(t.s.playing.value());
      EXPECT_FALSE(t.s.loading.value());
    } else {
      EXPECT_EQ(t.p()->calls[t.p()->calls.size() - 3], c.queue);
      EXPECT_EQ(t.s.book.value()->storyId, 9);
      EXPECT_EQ(t.pos(5), "0:3000");  // the book left was saved first
    }
  }
}

TEST(AudioPlayerService, SameBookAndFailures) {
  Player t;
  ASSERT_EQ(t.open(makeBook(3, 2)), std::nullopt);
  t.go(t.s.pause());
  const QStringList before = t.p()->calls;
  // Same story without autoplay: nothing changes; with autoplay: it plays on.
  EXPECT_EQ(t.answer(t.s.openStory(3, false)), std::nullopt);
  EXPECT_EQ(t.open(makeBook(3, 2), std::nullopt, false), std::nullopt);
  EXPECT_EQ(t.p()->calls, before);
  EXPECT_EQ(t.open(makeBook(3, 2)), std::nullopt);
  EXPECT_EQ(t.p()->lastCall(), "play");
  // Bought meanwhile: the same story with other access is opened anew.
  EXPECT_EQ(t.open(makeBook(3, 2, {}, true)), std::nullopt);
  EXPECT_EQ(t.p()->queues, 2);

  EXPECT_EQ(t.open(makeBook(4, 0)), QStringLiteral("এই বইয়ে এখনো কোনো অডিও নেই।"));

  // A queue that does not load: the message, not loading, the book kept.
  t.p()->loadFails = true;
  EXPECT_EQ(t.open(makeBook(6, 2)), AudioPlayerService::kPlayFailed);
  EXPECT_EQ(t.s.message.value(), AudioPlayerService::kPlayFailed);
  EXPECT_FALSE(t.s.loading.value());
  EXPECT_EQ(t.s.book.value()->storyId, 6);

  // Without a back end there is no player: the listener is told there is no sound device, not
  // to check the connection, and a press of play says it again.
  AudioPlayerService::resetForTests();
  Platform::setAudioBackend(nullptr);
  EXPECT_EQ(testsupport::run(AudioPlayerService::I().openBook(makeBook(6, 2))),
            std::optional<Answer>(AudioPlayerService::kNoSound));
  EXPECT_EQ(AudioPlayerService::I().message.value(), AudioPlayerService::kNoSound);
  int told = 0;
  QObject ctx;
  AudioPlayerService::I().message.listen(&ctx, [&told](const std::optional<QString>&) { ++told; });
  ASSERT_TRUE(testsupport::run(AudioPlayerService::I().play()));
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(AudioPlayerService::I().playing.value());
}

TEST(AudioPlayerService, StateStreams) {
  Player t;
  ASSERT_EQ(t.open(makeBook(3, 2)), std::nullopt);
  const QList<std::tuple<bool, AP, bool, bool>> rows = {
      {true, AP::ready, true, false}, {true, AP::buffering, true, true}, {false, AP::loading, false, true},
      {true, AP::idle, true, false},  {false, AP::ready, false, false},
  };
  for (const auto& [pl, st, playing, loading] : rows) {
    t.p()->tell(pl, st);
    EXPECT_EQ(t.s.playing.value(), playing);
    EXPECT_EQ(t.s.loading.value(), loading);
  }
  t.p()->setDuration(90'000);
  EXPECT_EQ(t.s.duration.value(), 90'000);
  t.p()->setDuration(std::nullopt);
  EXPECT_EQ(t.s.duration.value(), 0);
  // An item outside the queue is ignored.
  t.p()->l.currentItem(5);
  t.p()->l.currentItem(std::nullopt);
  EXPECT_EQ(t.s.chapterIndex.value(), 0);
}

TEST(AudioPlayerService, SampleLimit) {
  Player t;
  AbBook b = makeBook(2, 2, {1});
  b.chapters[0].limitSec = 60;
  ASSERT_EQ(t.open(b), std::nullopt);
  FakeAudioPlayer* p = t.p();
  p->moveTo(59'500);
  EXPECT_EQ(t.s.limitHits.value(), 0);
  p->moveTo(60'000);  // the limit: pause at 59 s
  EXPECT_EQ(t.s.limitHits.value(), 1);
  EXPECT_TRUE(t.s._limitStop());
  EXPECT_EQ(p->calls.mid(p->calls.size() - 2), (QStringList{"pause", "seek 59000"}));
  EXPECT_FALSE(t.s.playing.value());
  p->calls.clear();
  t.go(t.s.play());  // refused at the limit
  EXPECT_EQ(t.s.limitHits.value(), 2);
  EXPECT_TRUE(p->calls.isEmpty());
  t.go(t.s.seek(30'000));  // below the limit: the stop is cleared and play plays
  EXPECT_FALSE(t.s._limitStop());
  t.go(t.s.play());
  EXPECT_EQ(p->calls, (QStringList{"seek 30000", "play"}));
  // A seek beyond the limit goes to 59 s and counts as a refusal.
  t.go(t.s.seek(75'000));
  EXPECT_EQ(p->lastCall(), "seek 59000");
  EXPECT_EQ(t.s.limitHits.value(), 3);

  // A limit of one second stops at 0.
  Player u;
  AbBook one = makeBook(2, 1);
  one.chapters[0].limitSec = 1;
  ASSERT_EQ(u.open(one), std::nullopt);
  u.p()->moveTo(1'000);
  EXPECT_EQ(u.p()->lastCall(), "seek 0");
  EXPECT_EQ(u.s.limitHits.value(), 1);
}

TEST(AudioPlayerService, SeekClampsAndSkips) {
  struct Case {
    qint64 duration, target, expected;
  };
  // 300 ms short of the end; a chapter shorter than that clamps at 0, never below.
  for (const Case& c : QList<Case>{{120'000, 130'000, 119'700},
                                   {120'000, -5'000, 0},
                                   {120'000, 60'000, 60'000},
                                   {0, 500'000, 500'000},
                                   {200, 500, 0}}) {
    Player t;
    ASSERT_EQ(t.open(makeBook(2, 1)), std::nullopt);
    t.p()->setDuration(c.duration);
    t.go(t.s.seek(c.target));
    EXPECT_EQ(t.p()->lastCall(), QStringLiteral("seek %1").arg(c.expected)) << c.target;
  }
  Player t;
  ASSERT_EQ(t.open(makeBook(2, 1)), std::nullopt);
  t.p()->setDuration(120'000);
  t.p()->moveTo(50'000);
  t.go(t.s.skip(10));
  EXPECT_EQ(t.s.position.value(), 60'000);
  t.go(t.s.skip(-100));
  EXPECT_EQ(t.s.position.value(), 0);
}

TEST(AudioPlayerService, ChapterMoves) {
  struct Case {
    int chapter;
    qint64 at;
    QString call;
  };
  for (const Case& c : QList<Case>{{3, 4'000, "seek 0 in 2"}, {3, 6'000, "seek 0"}, {0, 2'000, "seek 0"}}) {
    Player t;
    ASSERT_EQ(t.open(makeBook(2, 4), c.chapter), std::nullopt);
    t.p()->moveTo(c.at);
    EXPECT_EQ(t.answer(t.s.prev()), std::nullopt);
    EXPECT_EQ(t.p()->calls.last(), c.call == "seek 0" ? "seek 0" : "play");
    EXPECT_TRUE(t.p()->calls.contains(c.call)) << c.chapter << " " << c.at;
  }
  Player t;
  ASSERT_EQ(t.open(makeBook(2, 3, {1}), 2), std::nullopt);
  const QStringList before = t.p()->calls;
  EXPECT_EQ(t.answer(t.s.next()), std::nullopt);  // the last chapter: nothing
  EXPECT_EQ(t.p()->calls, before);
  EXPECT_EQ(t.answer(t.s.goTo(7)), std::nullopt);
  EXPECT_EQ(t.answer(t.s.prev()), kChapterBook);  // chapter 1 is locked
  EXPECT_EQ(t.s.limitHits.value(), 1);
  EXPECT_EQ(t.answer(t.s.goTo(0)), std::nullopt);
  EXPECT_EQ(t.p()->calls.mid(t.p()->calls.size() - 2), (QStringList{"seek 0 in 0", "play"}));
  EXPECT_EQ(t.s.chapterIndex.value(), 0);
  AbBook apart = makeBook(4, 2, {1});
  apart.saleMode = QStringLiteral("separate");
  ASSERT_EQ(t.open(apart), std::nullopt);
  EXPECT_EQ(t.answer(t.s.next()), kChapterAudio);
}

TEST(AudioPlayerService, SleepTimer) {
  Player t;
  ASSERT_EQ(t.open(makeBook(2, 3), std::nullopt, false), std::nullopt);
  t.s.setSleep(10);
  EXPECT_EQ(t.s.sleep.value(), 600);
  Clock::advance(5'000);  // paused: no countdown
  EXPECT_EQ(t.s.sleep.value(), 600);
  t.go(t.s.play());
  Clock::advance(1'000);
  EXPECT_EQ(t.s.sleep.value(), 599);
  Clock::advance(598'000);
  EXPECT_EQ(t.s.sleep.value(), 1);
  EXPECT_TRUE(t.s.playing.value());
  Clock::advance(1'000);
  EXPECT_EQ(t.s.sleep.value(), std::nullopt);
  EXPECT_FALSE(t.s.playing.value());
  EXPECT_EQ(t.p()->lastCall(), "pause");
  Clock::advance(5'000);
  EXPECT_EQ(t.s.sleep.value(), std::nullopt);

  // End of the chapter: the next one begins paused and the setting is gone.
  t.go(t.s.play());
  t.s.setSleep(-1);
  EXPECT_EQ(t.s.sleep.value(), -1);
  t.p()->endItem();
  EXPECT_EQ(t.s.sleep.value(), std::nullopt);
  EXPECT_FALSE(t.s.playing.value());
  // After the last chapter it also goes.
  t.answer(t.s.goTo(2));
  t.s.setSleep(-1);
  t.p()->endItem();
  EXPECT_EQ(t.s.sleep.value(), std::nullopt);
  t.s.setSleep(15);
  t.s.setSleep(0);
  EXPECT_EQ(t.s.sleep.value(), std::nullopt);
}

TEST(AudioPlayerService, EndOfTheQueue) {
  // Heard to the end: stored at 0:0 and out of the list, and it stays so across the periodic saves
  // and a close until playback resumes.
  {
    Player t;
    ASSERT_EQ(t.open(makeBook(5, 1)), std::nullopt);
    ASSERT_EQ(t.open(makeBook(2, 2)), std::nullopt);
    t.p()->moveTo(30'000);
    Clock::advance(8'000);
    EXPECT_EQ(t.pos(2), "0:30000");
    t.p()->endItem();
    t.p()->moveTo(118'000);
    t.p()->endItem();
    EXPECT_EQ(t.pos(2), "0:0");
    EXPECT_EQ(t.recentIds(), (QList<qint64>{5}));
    EXPECT_FALSE(t.s.playing.value());
    for (int i = 0; i < 3; ++i) {
      Clock::advance(8'000);
      EXPECT_EQ(t.pos(2), "0:0");
      EXPECT_EQ(t.recentIds(), (QList<qint64>{5}));
    }
    t.go(t.s.close());
    EXPECT_EQ(t.pos(2), "0:0");
    EXPECT_EQ(t.recentIds(), (QList<qint64>{5}));
    // Opened again: it restarts at the beginning.
    ASSERT_EQ(t.open(makeBook(2, 2)), std::nullopt);
    EXPECT_TRUE(t.p()->calls.contains("queue 0@0"));
    EXPECT_EQ(t.recentIds(), (QList<qint64>{2, 5}));
  }
  // Play after the end starts the queue again from its first item and saves again.
  {
    Player t;
    ASSERT_EQ(t.open(makeBook(2, 2), 1), std::nullopt);
    t.p()->endItem();
    ASSERT_EQ(t.s.recents.value().size(), 0);
    t.go(t.s.play());
    EXPECT_EQ(t.p()->calls.mid(t.p()->calls.size() - 2), (QStringList{"seek 0 in 0", "play"}));
    Clock::advance(8'000);
    EXPECT_EQ(t.recentIds(), (QList<qint64>{2}));
  }
  // A locked chapter follows: a refusal, and the place is kept.
  {
    Player t;
    ASSERT_EQ(t.open(makeBook(2, 2, {1})), std::nullopt);
    t.p()->moveTo(119'000);
    t.p()->endItem();
    EXPECT_EQ(t.s.limitHits.value(), 1);
    EXPECT_EQ(t.pos(2), "0:119000");
    EXPECT_EQ(t.recentIds(), (QList<qint64>{2}));
  }
  // A sample ran out at the end of the queue: a refusal only.
  {
    Player t;
    AbBook b = makeBook(2, 1);
    b.chapters[0].limitSec = 200;
    ASSERT_EQ(t.open(b), std::nullopt);
    t.p()->moveTo(100'000);
    t.p()->endItem();
    EXPECT_EQ(t.s.limitHits.value(), 1);
    EXPECT_EQ(t.pos(2), "0:0");  // the save of the open
  }
}

TEST(AudioPlayerService, RecentlyHeardListAndForget) {
  Player t;
  for (int id = 1; id <= 13; ++id) {
    ASSERT_EQ(t.open(makeBook(id, 2)), std::nullopt);
    t.p()->moveTo(id * 1'000);
  }
  Clock::advance(8'000);
  QList<qint64> expect;
  for (int id = 13; id >= 2; --id) expect << id;
  EXPECT_EQ(t.recentIds(), expect);
  const AbRecent& top = t.s.recents.value().first();
  EXPECT_EQ(top.m, 13'000);
  EXPECT_EQ(top.d, 13);
  EXPECT_EQ(top.T, 240);
  EXPECT_EQ(top.at, Clock::nowMs());
  ASSERT_EQ(t.open(makeBook(4, 2), 1), std::nullopt);  // an older book moves to the front
  t.p()->moveTo(7'000);
  Clock::advance(8'000);
  EXPECT_EQ(t.recentIds().mid(0, 3), (QList<qint64>{4, 13, 12}));
  EXPECT_EQ(t.s.recents.value().first().d, 127);  // chapter 0's 120 s + 7 s
  // Stored as written, read back by a new run.
  EXPECT_EQ(abstore::recents()->size(), 12);

  t.s.forget(13);
  EXPECT_EQ(t.recentIds().mid(0, 2), (QList<qint64>{4, 12}));
  EXPECT_EQ(t.pos(13), "none");
  EXPECT_EQ(abstore::recents()->size(), 11);
  // Forgetting the open book: it comes back with the next save.
  t.s.forget(4);
  EXPECT_FALSE(t.recentIds().contains(4));
  Clock::advance(8'000);
  EXPECT_EQ(t.recentIds().first(), 4);

  AudioPlayerService::resetForTests();  // a new run reads the stored list
  AudioPlayerService& u = AudioPlayerService::I();
  EXPECT_TRUE(u.recents.value().isEmpty());
  t.go(u.loadRecents());
  EXPECT_EQ(u.recents.value().size(), 11);
}

TEST(AudioPlayerService, TheTokenGoesOnlyToTheServiceOverHttps) {
  Player t;
  const QString own = QStringLiteral("https://www.vellumo.com.bd/audio/c1.mp3");
  EXPECT_EQ(AudioPlayerService::_streamUrl(own), own);  // a guest: unchanged
  sessionToken = QStringLiteral("ab c&d=");
  const QList<QPair<QString, QString>> rows = {
      {own, own + "?t=ab%20c%26d%3D"},
      {own + "?x=1", own + "?x=1&t=ab%20c%26d%3D"},
      {"https://vellumo.com.bd/a.mp3", "https://vellumo.com.bd/a.mp3?t=ab%20c%26d%3D"},
      {"http://www.vellumo.com.bd/a.mp3", "http://www.vellumo.com.bd/a.mp3"},
      {"https://cdn.example.com/a.mp3", "https://cdn.example.com/a.mp3"},
      {"https://www.vellumo.com.bd:8443/a.mp3", "https://www.vellumo.com.bd:8443/a.mp3"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(AudioPlayerService::_streamUrl(in), out) << in.toStdString();
  sessionToken = QString();
  EXPECT_EQ(AudioPlayerService::_streamUrl(own), own);

  // Through a queue: the token on the item, none in the cached book.
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 5}});
  ASSERT_EQ(t.open(makeBook(2, 1, {}, true)), std::nullopt);
  EXPECT_EQ(t.p()->items[0].address, "https://www.vellumo.com.bd/audio/c200.mp3?t=tok");
}

TEST(AudioPlayerService, OfflineFilesAndTheCachedCopy) {
  Player t;
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 5}});
  // A book the listener owns: saved chapters play from their files, even without a URL.
  AbBook b = makeBook(7, 3, {1}, true);
  b.chapters[1].locked = false;  // owned, but the service gave no address
  t.saveFile(7, 701);
  ASSERT_EQ(t.open(b), std::nullopt);
  ASSERT_EQ(t.p()->items.size(), 3);
  EXPECT_FALSE(t.p()->items[0].isFile);
  EXPECT_TRUE(t.p()->items[1].isFile);
  EXPECT_TRUE(t.p()->items[1].address.endsWith("s7_c701.mp3"));
  // Without full access the file does not count.
  b.fullAccess = false;
  t.go(t.s.close());
  ASSERT_EQ(t.open(b), std::nullopt);
  EXPECT_EQ(t.s._playable(), (QList<int>{0, 2}));

  EXPECT_EQ(t.answer(t.s.saveOffline(makeBook(7, 2))), QStringLiteral("কেনার পর অফলাইনে রাখা যাবে।"));
  EXPECT_TRUE(AudioOfflineService::progress.value().isEmpty());

  // The cached copy serves only the user it was fetched for.
  AudioPlayerService::_cacheBook(makeBook(7, 3, {}, true));
  EXPECT_TRUE(AudioPlayerService::_cachedBook(7).has_value());
  sessionUser = SessionUser(Json{{"id", 6}});
  EXPECT_FALSE(AudioPlayerService::_cachedBook(7).has_value());
  sessionUser.reset();
  sessionToken.reset();
  EXPECT_FALSE(AudioPlayerService::_cachedBook(7).has_value());
  // An entry written without an owner is nobody's.
  Prefs::main().setString(abstore::bookKey(7), QString::fromUtf8(json::dump(makeBook(7, 1).toCache())));
  sessionUser = SessionUser(Json{{"id", 5}});
  EXPECT_FALSE(AudioPlayerService::_cachedBook(7).has_value());
}

TEST(AudioPlayerService, OfflineFallbackWhenTheServiceCannotBeReached) {
  Player t;
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(nettest::closedPort()));
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 5}});
  AbBook b = makeBook(7, 2, {}, true);
  AudioPlayerService::_cacheBook(b);
  t.saveFile(7, 700);
  t.saveFile(7, 701);
  EXPECT_EQ(t.answer(t.s.openStory(7)), std::nullopt);
  ASSERT_NE(t.p(), nullptr);
  EXPECT_TRUE(t.p()->items[0].isFile);
  t.go(t.s.close());

  // Another account on this machine gets nothing from the first one's copy.
  sessionUser = SessionUser(Json{{"id", 6}});
  const int queues = t.p()->queues;
  const Answer other = t.answer(t.s.openStory(7));
  EXPECT_TRUE(other.has_value());
  EXPECT_EQ(t.p()->queues, queues);
  EXPECT_FALSE(t.s.loading.value());
  NetClient::resetTransportForTests();
}

TEST(AudioPlayerService, OverlappingOpensLetTheLastQueuePlay) {
  for (const bool olderFails : {false, true}) {
    Player t;
    ASSERT_EQ(t.open(makeBook(1, 1), std::nullopt, false), std::nullopt);
    FakeAudioPlayer* p = t.p();
    p->holdLoads = true;
    p->released = {0};
    if (olderFails) p->failing = {1};
    auto a = std::make_shared<testsupport::Box<Answer>>();
    auto b = std::make_shared<testsupport::Box<Answer>>();
    testsupport::storeInto<Answer>(t.s.openBook(makeBook(2, 2)), a);
    testsupport::storeInto<Answer>(t.s.openBook(makeBook(3, 2)), b);
    p->released << 2;  // the newer queue loads first
    ASSERT_TRUE(testsupport::pumpUntil([b] { return b->done; }));
    EXPECT_EQ(b->value, std::optional<Answer>(Answer()));
    const qint64 t0 = Clock::nowMs();
    p->calls.clear();
    Clock::advance(3'000);
    p->released << 1;  // then the older one
    ASSERT_TRUE(testsupport::pumpUntil([a] { return a->done; }));
    EXPECT_EQ(a->value, std::optional<Answer>(Answer()));
    EXPECT_FALSE(p->calls.contains("play"));
    EXPECT_EQ(t.s.book.value()->storyId, 3);
    EXPECT_EQ(t.s.message.value(), std::nullopt);
    // The save timer still runs on the newer queue's rhythm.
    p->moveTo(9'000);
    Clock::advance(t0 + 7'990 - Clock::nowMs());
    EXPECT_EQ(t.pos(3), "0:0");
    Clock::advance(20);
    EXPECT_EQ(t.pos(3), "0:9000");
  }
}

TEST(AudioPlayerService, InitPlatform) {
  Player t;
  t.audio.backend->initError = QStringLiteral("no device");
  Prefs::main().setString(abstore::recentKey(), QStringLiteral(R"([{"s":4,"t":"বই"}])"));
  ASSERT_TRUE(testsupport::run(AudioPlayerService::initPlatform()));
  EXPECT_EQ(t.audio.backend->inits, 1);
  EXPECT_EQ(t.recentIds(), (QList<qint64>{4}));
  EXPECT_EQ(t.p(), nullptr);  // no player until a book opens
  // The chosen speed carries over to every book.
  t.go(t.s.setSpeed(1.25));
  ASSERT_EQ(t.open(makeBook(2, 1)), std::nullopt);
  EXPECT_EQ(t.p()->rate, 1.25);
}

// Against the sample service: the owned demo book streams the sample's own addresses with the
// token, and after a close and a new run it resumes where it stopped.
TEST(AudioPlayerService, DemoReaderHearsHerBookAndResumes) {
  nettest::SampleFixture f;
  testsupport::FakeAudio audio;
  AudiobookApi::resetForTests();
  AudioOfflineService::_useBaseFolderForTests(f.iso.folder());
  AudioOfflineService::resetForTests();
  ASSERT_TRUE(f.login("reader@vellumo.test", "reader123").success());
  AudioPlayerService& s = AudioPlayerService::I();
  ASSERT_EQ(nettest::run(s.openStory(102)), std::optional<Answer>(Answer()));
  FakeAudioPlayer* p = audio.player();
  ASSERT_EQ(p->items.size(), 3);
  const QString token = QString::fromLatin1(QUrl::toPercentEncoding(*sessionToken));
  EXPECT_EQ(p->items[0].address,
            QStringLiteral("http://127.0.0.1:%1/audio/c201.mp3?t=%2").arg(f.service.port()).arg(token));
  EXPECT_EQ(p->items[1].media.title, "হারানো যাত্রী");
  EXPECT_FALSE(Prefs::main().getString(abstore::bookKey(102))->contains(token));
  p->endItem();
  p->moveTo(12'000);
  ASSERT_TRUE(testsupport::run(s.close()));
  EXPECT_EQ(Prefs::main().getString(abstore::positionKey(102)), "1:12000");

  AudioPlayerService::resetForTests();  // a new run
  AudioPlayerService& again = AudioPlayerService::I();
  ASSERT_EQ(nettest::run(again.openStory(102)), std::optional<Answer>(Answer()));
  EXPECT_EQ(audio.player()->calls.first(), "queue 1@12000");
  AudioOfflineService::resetForTests();
  AudioOfflineService::_useBaseFolderForTests({});
}
