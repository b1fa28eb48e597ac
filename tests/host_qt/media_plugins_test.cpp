// The stand-ins that vellumo_plugins registers for the audio back end and the secret store: they load the
// media plug-in library only on first real use, from beside vellumo_plugins, forward to its objects, and
// without it answer "no player" and Unavailable.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <optional>

#include "qt_platform.h"

namespace vellumo::plugins {
namespace {

template <typename T>
QCoro::Task<> mediaKeep(QCoro::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

// The task's answer, pumping events until it comes (nothing after 20 s).
template <typename T>
std::optional<T> mediaAwait(QCoro::Task<T> task) {
  std::optional<T> answer;
  mediaKeep(std::move(task), &answer);
  QElapsedTimer timer;
  timer.start();
  while (!answer && timer.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return answer;
}

bool mediaLoaded(const QString& path) {
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

// A copy of the built media plug-in library, so whether it is loaded does not depend on the test
// program linking the original.
class MediaLibraryCopy {
 public:
  MediaLibraryCopy() { QFile::copy(QStringLiteral(VELLUMO_TEST_MEDIA_PLUGINS_LIB), path()); }
  QString path() const { return dir_.filePath(QStringLiteral("libvellumo_media_plugins.so")); }

 private:
  QTemporaryDir dir_;
};

TEST(MediaPluginsLibrary, IsLookedForBesideThePluginsLibrary) {
  const QString expected = QFileInfo(QStringLiteral(VELLUMO_TEST_PLUGINS_LIB))
                               .absoluteDir()
                               .filePath(QStringLiteral("libvellumo_media_plugins.so"));
  EXPECT_EQ(mediaPluginsLibraryPath(), expected);
  EXPECT_TRUE(QFileInfo(expected).isAbsolute());
  EXPECT_TRUE(QFileInfo::exists(expected)) << "the build puts it into data/";
}

TEST(DeferredAudioBackend, LoadsTheMediaLibraryOnlyForTheFirstPlayerAndForwardsToIt) {
  MediaLibraryCopy copy;
  ASSERT_TRUE(QFileInfo::exists(copy.path()));
  qunsetenv("QT_MEDIA_BACKEND");
  DeferredAudioBackend backend(copy.path());

  EXPECT_TRUE(backend.initialize().isEmpty());
  EXPECT_EQ(qgetenv("QT_MEDIA_BACKEND"), "ffmpeg");  // chosen before any player, as before
  EXPECT_FALSE(mediaLoaded(copy.path())) << "initialize() must not load the media library";

  std::unique_ptr<AudioPlayer> player = backend.createPlayer();
  EXPECT_TRUE(mediaLoaded(copy.path()));
  if (!player) GTEST_SKIP() << "no media back end available";
  // The player is the media library's: it loads the sample chapter and reports its length.
  std::optional<qint64> duration;
  AudioPlayerListener listener;
  listener.duration = [&duration](std::optional<qint64> ms) { duration = ms; };
  player->setListener(std::move(listener));
  AudioSource source;
  source.address = QStringLiteral(VELLUMO_SAMPLE_AUDIO_DIR "/c221.mp3");
  source.isFile = true;
  EXPECT_EQ(mediaAwait(player->setQueue({source}, 0, 0)), std::optional<bool>(true));
  QElapsedTimer timer;
  timer.start();
  while (!duration && timer.elapsed() < 5'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(duration.has_value());
  EXPECT_NEAR(*duration, 15'500, 1'500);
  EXPECT_NE(backend.createPlayer(), nullptr);  // a second player from the same back end
}

// Library paths the stand-ins must not get anything from.
enum class BadMediaLibrary { Missing, NotALibrary, WithoutFactories, RelativeInWorkingFolder, Empty };

class MediaStandInsWithoutTheLibrary : public ::testing::TestWithParam<BadMediaLibrary> {
 protected:
  void SetUp() override {
    previousDir_ = QDir::currentPath();
    switch (GetParam()) {
      case BadMediaLibrary::Missing:
        path_ = dir_.filePath(QStringLiteral("libvellumo_media_plugins.so"));
        break;
      case BadMediaLibrary::NotALibrary: {
        path_ = dir_.filePath(QStringLiteral("libvellumo_media_plugins.so"));
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "\x7f"
            "ELF but not really");
        break;
      }
      case BadMediaLibrary::WithoutFactories:  // a real library, but not the media one
        path_ = QStringLiteral(VELLUMO_TEST_PLUGINS_LIB);
        break;
      case BadMediaLibrary::RelativeInWorkingFolder:  // the real library lies there, but is never looked up
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELLUMO_TEST_MEDIA_PLUGINS_LIB),
                                dir_.filePath(QStringLiteral("libvellumo_media_plugins.so"))));
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        path_ = QStringLiteral("libvellumo_media_plugins.so");
        break;
      case BadMediaLibrary::Empty:
        break;
    }
  }
  void TearDown() override { QDir::setCurrent(previousDir_); }

  QTemporaryDir dir_;
  QString previousDir_;
  QString path_;
};

TEST_P(MediaStandInsWithoutTheLibrary, MakeNoPlayerAndAnswerUnavailable) {
  DeferredAudioBackend audio(path_);
  EXPECT_TRUE(audio.initialize().isEmpty());
  EXPECT_EQ(audio.createPlayer(), nullptr);
  EXPECT_EQ(audio.createPlayer(), nullptr);  // and stays so

  DeferredSecretBackend secrets(path_);
  using Status = SecretBackend::Status;
  const auto read = mediaAwait(secrets.read(QStringLiteral("session")));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->status, Status::Unavailable);
  EXPECT_TRUE(read->value.isEmpty());
  EXPECT_EQ(mediaAwait(secrets.write(QStringLiteral("session"), QStringLiteral("token"))),
            std::optional<Status>(Status::Unavailable));
  EXPECT_EQ(mediaAwait(secrets.remove(QStringLiteral("session"))),
            std::optional<Status>(Status::Unavailable));

  if (GetParam() == BadMediaLibrary::RelativeInWorkingFolder) {
    EXPECT_FALSE(mediaLoaded(dir_.filePath(QStringLiteral("libvellumo_media_plugins.so"))));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MediaStandInsWithoutTheLibrary,
                         ::testing::Values(BadMediaLibrary::Missing, BadMediaLibrary::NotALibrary,
                                           BadMediaLibrary::WithoutFactories,
                                           BadMediaLibrary::RelativeInWorkingFolder, BadMediaLibrary::Empty));

// Through the stand-in, the store answers as the platform's credential store itself does: where one is
// available, a secret written through the stand-in is read back by the store and removed through the
// stand-in; where none is, both answer Unavailable.
TEST(DeferredSecretBackend, ForwardsToThePlatformsCredentialStore) {
  using Status = SecretBackend::Status;
  DeferredSecretBackend standIn(mediaPluginsLibraryPath());
  KeychainSecretBackend store;
  const QString key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString value = QStringLiteral("সেশন-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

  const auto written = mediaAwait(standIn.write(key, value));
  ASSERT_TRUE(written.has_value());
  if (*written != Status::Ok) {
    EXPECT_EQ(*written, Status::Unavailable);
    EXPECT_EQ(mediaAwait(store.write(key, value)), std::optional<Status>(Status::Unavailable));
    const auto read = mediaAwait(standIn.read(key));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->status, Status::Unavailable);
    GTEST_SKIP() << "no credential store in this session";
  }
  const auto readByStore = mediaAwait(store.read(key));
  ASSERT_TRUE(readByStore.has_value());
  EXPECT_EQ(readByStore->status, Status::Ok);
  EXPECT_EQ(readByStore->value, value);
  const auto readBack = mediaAwait(standIn.read(key));
  ASSERT_TRUE(readBack.has_value());
  EXPECT_EQ(readBack->value, value);
  EXPECT_EQ(mediaAwait(standIn.remove(key)), std::optional<Status>(Status::Ok));
  const auto gone = mediaAwait(store.read(key));
  ASSERT_TRUE(gone.has_value());
  EXPECT_EQ(gone->status, Status::NotFound);
}

}  // namespace
}  // namespace vellumo::plugins
