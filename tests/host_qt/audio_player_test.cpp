// The Qt audio player with the sample's short chapters: both formats load on the selected media back
// end, and where a sound device exists a queue plays through to its completed state.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QAudioDevice>
#include <QMediaDevices>
#include <gtest/gtest.h>
#include <optional>

#include "qt_platform.h"

namespace vellumo::plugins {
namespace {

template <typename T>
QCoro::Task<> keepAnswer(QCoro::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

AudioSource chapterFile(const char* name) {
  AudioSource s;
  s.address = QStringLiteral(VELLUMO_SAMPLE_AUDIO_DIR "/") + QLatin1String(name);
  s.isFile = true;
  s.media.id = QLatin1String(name);
  return s;
}

struct Heard {
  QList<int> items;
  QList<AudioProcessing> states;
  bool playing = false;
  qint64 lastPosition = -1;
  std::optional<qint64> duration;
  QList<AudioFailure> failures;
};

std::unique_ptr<AudioPlayer> playerFor(QtAudioBackend& backend, Heard& heard) {
  auto p = backend.createPlayer();
  AudioPlayerListener l;
  l.state = [&heard](bool playing, AudioProcessing st) {
    heard.playing = playing;
    heard.states << st;
  };
  l.position = [&heard](qint64 ms) { heard.lastPosition = ms; };
  l.duration = [&heard](std::optional<qint64> ms) { heard.duration = ms; };
  l.currentItem = [&heard](std::optional<int> i) { heard.items << i.value_or(-1); };
  l.failed = [&heard](AudioFailure why) { heard.failures << why; };
  p->setListener(std::move(l));
  return p;
}

TEST(QtAudioPlayer, LoadsTheSampleChaptersAndPlaysAQueueToItsEnd) {
  QtAudioBackend backend;
  ASSERT_TRUE(backend.initialize().isEmpty());
  if (!backend.createPlayer()) GTEST_SKIP() << "no media back end available";
  EXPECT_EQ(qgetenv("QT_MEDIA_BACKEND"), "ffmpeg");

  // Both formats of the sample load (decoders present) and report their length.
  for (const char* name : {"c221.mp3", "c222.m4a"}) {
    Heard heard;
    auto p = playerFor(backend, heard);
    std::optional<bool> loaded;
    keepAnswer(p->setQueue({chapterFile(name)}, 0, 0), &loaded);
    ASSERT_TRUE(waitFor([&] { return loaded.has_value(); }, 35'000)) << name;
    EXPECT_TRUE(*loaded) << name;
    ASSERT_TRUE(waitFor([&] { return heard.duration.has_value(); }, 5'000)) << name;
    EXPECT_NEAR(*heard.duration, 15'500, 1'500) << name;
  }
  // A file that is not audio fails to load instead of hanging.
  {
    Heard heard;
    auto p = playerFor(backend, heard);
    AudioSource bad = chapterFile("c221.mp3");
    bad.address += QStringLiteral(".missing");
    std::optional<bool> loaded;
    keepAnswer(p->setQueue({bad}, 0, 0), &loaded);
    ASSERT_TRUE(waitFor([&] { return loaded.has_value(); }, 35'000));
    EXPECT_FALSE(*loaded);
  }

  if (QMediaDevices::audioOutputs().isEmpty()) {
    // Nothing starts without a sound device, and the process lives on (Qt's renderer would crash).
    Heard heard;
    auto p = playerFor(backend, heard);
    std::optional<bool> loaded;
    keepAnswer(p->setQueue({chapterFile("c221.mp3")}, 0, 0), &loaded);
    ASSERT_TRUE(waitFor([&] { return loaded.has_value(); }, 35'000));
    ASSERT_TRUE(*loaded);
    // Each press says why, so the page can tell the person.
    for (int press = 1; press <= 2; ++press) {
      p->play();
      EXPECT_TRUE(waitFor([&] { return heard.failures.size() == press; }, 1'500)) << press;
    }
    EXPECT_EQ(heard.failures, QList<AudioFailure>({AudioFailure::noOutput, AudioFailure::noOutput}));
    EXPECT_FALSE(heard.playing);
    EXPECT_EQ(p->processingState(), AudioProcessing::ready);
    GTEST_SKIP() << "no sound device to play on";
  }
  Heard heard;
  auto p = playerFor(backend, heard);
  std::optional<bool> loaded;
  keepAnswer(p->setQueue({chapterFile("c221.mp3"), chapterFile("c222.m4a")}, 0, 14'000), &loaded);
  ASSERT_TRUE(waitFor([&] { return loaded.has_value(); }, 35'000));
  ASSERT_TRUE(*loaded);
  p->play();
  ASSERT_TRUE(waitFor([&] { return heard.items.contains(1); }, 15'000));
  std::optional<bool> none;
  keepAnswer(
      [](AudioPlayer* pl) -> QCoro::Task<bool> {
        co_await pl->seek(13'500, 1);
        co_return true;
      }(p.get()),
      &none);
  ASSERT_TRUE(waitFor([&] { return none.has_value(); }, 35'000));
  p->play();
  EXPECT_TRUE(waitFor([&] { return p->processingState() == AudioProcessing::completed; }, 15'000));
  EXPECT_EQ(heard.states.last(), AudioProcessing::completed);
}

}  // namespace
}  // namespace vellumo::plugins
