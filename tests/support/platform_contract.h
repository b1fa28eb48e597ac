/*
 * Exercises six platform interfaces through fixtures templated on a subject, which hands the tests
 * the object to check. A test file that includes this header instantiates the suites with its own
 * subject types. Where an interface answers with a QCoro task, await starts a small coroutine that
 * stores the result in shared memory, and pumpUntil turns the Qt event loop until the result is
 * there or time is up; answers from file dialogs come through the subject instead. Player
 * callbacks are gathered in a shared Heard record that the audio tests read back. Waiting needs a
 * QCoreApplication, whose events carry the tasks forward.
 */
#pragma once
// What the app relies on from each platform plug-in, as typed test suites: the plug-ins' tests run them on
// the real implementations, the UI tests on the fakes the other tests use, so a fake that promises more
// or less than the real plug-in fails the build. Each suite takes a subject type that makes the
// implementation and plays the person at its dialogs (see the instantiations).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "core/secret_store.h"
#include "platform/audio_backend.h"
#include "platform/file_selector.h"
#include "platform/picture_gallery.h"
#include "platform/share_sheet.h"
#include "platform/url_launcher.h"

namespace contract {

// await drops the returned task, and the coroutine runs on by itself. Both parameters are taken by
// value so they live in the coroutine's frame: if await gives up first, a late answer still lands
// in memory that `out` keeps alive, not in a dead stack variable.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
  *out = co_await std::move(task);
}

// A task without a value leaves nothing to store, so a shared flag marks its end; it is set only
// after the co_await returns.
inline QCoro::Task<> keepVoid(QCoro::Task<> task, std::shared_ptr<bool> done) {
  co_await std::move(task);
  *done = true;
}

// Pumps events until `done` holds; false when it does not within `ms` of real time.
inline bool pumpUntil(const std::function<bool()>& done, int ms = 15'000) {
  // Real time is measured here, so a clock that a test has made virtual has no influence on the
  // limit.
  QElapsedTimer t;
  t.start();
  while (!done()) {
    // The condition is tested before the time, so one that already holds succeeds even with `ms`
    // at 0, and one that became true in the last round of events still counts.
    if (t.elapsed() > ms) return false;
    // Without WaitForMoreEvents this call returns as soon as the queue is empty; 10 ms only caps a
    // round when events keep coming, so the time limit is looked at regularly.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// The task's answer once it came; nothing when it did not within `ms`.
template <typename T>
std::optional<T> await(QCoro::Task<T> task, int ms = 15'000) {
  auto out = std::make_shared<std::optional<T>>();
  keep(std::move(task), out);
  // The result of the wait can be ignored, because an empty optional already tells the caller that
  // time ran out.
  pumpUntil([out]() { return out->has_value(); }, ms);
  return *out;
}

// For a task without a value this plain overload is preferred to the template, which would need an
// impossible std::optional<void>. The answer is just whether the task finished in time.
inline bool await(QCoro::Task<> task, int ms = 15'000) {
  auto done = std::make_shared<bool>(false);
  keepVoid(std::move(task), done);
  return pumpUntil([done]() { return *done; }, ms);
}

// A file that cannot be opened reads the same as an empty one, so a comparison of two reads proves
// something only where the bytes are also known not to be empty.
inline QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Handing the path back lets a test create and name a file in one expression. WriteOnly truncates
// what was there, and the QFile closes on return, so the bytes are flushed before the caller uses
// the path.
inline QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

// Values are in AARRGGBB order: 0x80FF0000 is red with alpha 128 of 255, and 0xFF2E2A78 is fully
// opaque. The image format matters as well, since RGB32 has no alpha channel to save while ARGB32
// carries it into the PNG.
inline QString writePicture(const QString& path, QSize size, bool transparent) {
  QImage image(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(transparent ? QColor::fromRgba(0x80FF0000) : QColor::fromRgba(0xFF2E2A78));
  image.save(path, "PNG");
  return path;
}

// ---- file selector ------------------------------------------------------------------------------------
// Subject: `FileSelector& selector()`; `answer<T>(call, paths)` runs `call` on the selector while the
// person, at the dialog it opens, chooses `paths` (an empty list cancels), and gives the answer (nothing
// when none came); `questions` counts the questions of its own the dialog put to the person.

template <typename Subject>
class FileSelectorContract : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so subject, question count and folder do not
  // carry over from one test to the next. The folder is removed with the fixture.
  Subject subject;
  QTemporaryDir dir;
  QString at(const QString& name) const { return dir.filePath(name); }
};
TYPED_TEST_SUITE_P(FileSelectorContract);

using OpenCall = std::function<QCoro::Task<std::optional<QString>>(FileSelector&)>;
using ManyCall = std::function<QCoro::Task<QStringList>(FileSelector&)>;
using PickCall = std::function<QCoro::Task<std::optional<PickedImage>>(FileSelector&)>;

// Members of the fixture are reached through `this->` because the base class depends on the type
// parameter; without it the compiler would not find them. The `template` keyword before `answer`
// is needed for the same reason.
TYPED_TEST_P(FileSelectorContract, DialogsAnswerWhatWasChosenOrNothingWhenCancelled) {
  const QString a = writeFile(this->at(QStringLiteral("a.mp3")), "a");
  const QString b = writeFile(this->at(QStringLiteral("b.mp3")), "b");
  const QList<FileTypeFilter> audio{FileTypeFilter{QStringLiteral("অডিও"), {QStringLiteral("mp3")}}};
  const OpenCall open = [audio](FileSelector& s) { return s.openFile(QStringLiteral("অডিও ফাইল"), audio); };
  // A null title and an empty filter list are valid arguments, and the dialog must still open and
  // answer.
  const OpenCall untitled = [](FileSelector& s) { return s.openFile(QString(), {}); };
  const ManyCall many = [](FileSelector& s) { return s.openFiles(QStringLiteral("অডিও ফাইল"), {}); };

  struct OneCase {
    const char* what;
    OpenCall call;
    QStringList chosen;
    std::optional<QString> expected;
  };
  const OneCase ones[] = {
      {"open, cancelled", open, {}, std::nullopt},
      {"open, chosen", open, {a}, a},
      {"open without a title or types, chosen", untitled, {b}, b},
  };
  for (const OneCase& c : ones) {
    // Two layers of optional keep two outcomes apart: the outer one is empty when no answer came
    // at all, the inner one when the person cancelled. A cancelled dialog therefore gives an
    // engaged outer optional holding nullopt.
    const auto answer = this->subject.template answer<std::optional<QString>>(c.call, c.chosen);
    ASSERT_TRUE(answer.has_value()) << c.what << ": no answer";
    EXPECT_EQ(*answer, c.expected) << c.what;
  }
  // Choosing several files has no inner optional: cancelling is an empty list. When files are
  // chosen, the list must also keep their order, a before b.
  const auto none = this->subject.template answer<QStringList>(many, {});
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->isEmpty());
  const auto both = this->subject.template answer<QStringList>(many, {a, b});
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(*both, (QStringList{a, b}));
  EXPECT_EQ(this->subject.questions, 0);
}

TYPED_TEST_P(FileSelectorContract, SaveDialogNeitherWritesNorAsksAboutAFileAlreadyThere) {
  const QString there = writeFile(this->at(QStringLiteral("readers.csv")), "old");
  // Only the name is formed here and nothing is created, so the check at the end can tell whether
  // the dialog made the file.
  const QString fresh = this->at(QStringLiteral("new_readers.csv"));
  const QList<FileTypeFilter> csv{FileTypeFilter{QStringLiteral("CSV"), {QStringLiteral("csv")}}};
  const OpenCall save = [csv](FileSelector& s) {
    return s.saveFile(QStringLiteral("ফাইলটা কোথায় সেভ করবেন?"), QStringLiteral("readers.csv"), csv);
  };
  for (const QString& chosen : {fresh, there}) {
    const auto answer = this->subject.template answer<std::optional<QString>>(save, {chosen});
    ASSERT_TRUE(answer.has_value()) << qPrintable(chosen);
    EXPECT_EQ(*answer, std::optional<QString>(chosen));
  }
  const auto cancelled = this->subject.template answer<std::optional<QString>>(save, {});
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_EQ(*cancelled, std::nullopt);
  EXPECT_FALSE(QFileInfo::exists(fresh)) << "the caller writes the file";
  EXPECT_EQ(readAll(there), QByteArray("old"));
  EXPECT_EQ(this->subject.questions, 0) << "the caller asks about replacing, in Bengali";
}

TYPED_TEST_P(FileSelectorContract, PickedImageAlwaysCarriesTheBytesOfTheFileItNames) {
  const QString cover = writePicture(this->at(QStringLiteral("cover.png")), QSize(1024, 1536), false);
  const QString wide = writePicture(this->at(QStringLiteral("wide.png")), QSize(2000, 1000), false);
  const QString logo = writePicture(this->at(QStringLiteral("logo.png")), QSize(300, 300), true);
  const QString text = writeFile(this->at(QStringLiteral("notes.png")), "not a picture at all");
  // One row of the table: the file to choose, the limits to pick it with, and what must come back.
  // `unchanged` means the original path and bytes are returned as they are.
  struct Case {
    const char* what;
    QString file;
    ImagePickOptions options;
    bool unchanged;
    // A row that gives {} gets a default QSize of -1 by -1, which is not valid; that sends it to
    // the branch expecting bytes that do not decode.
    QSize size;  // decoded, when it is a picture
    QString name;
    bool alpha;
  };
  // The first two option values limit width and height, 0 meaning no limit, and the aspect ratio
  // is kept. For 2000 x 1000 within 800 x 800 the tighter factor is 800/2000 = 0.4, giving 800 x
  // 400; with only a width limit of 1400 it is 0.7, giving 1400 x 700. A scaled opaque picture is
  // renamed to .jpg, while a transparent one stays .png to keep its alpha.
  const Case cases[] = {
      {"no limits", cover, {0, 0, 80}, true, {1024, 1536}, "cover.png", false},
      {"limits it fits", cover, {1024, 1536, 50}, true, {1024, 1536}, "cover.png", false},
      {"too wide and too high", wide, {800, 800, 88}, false, {800, 400}, "wide.jpg", false},
      {"a width limit only", wide, {1400, 0, 85}, false, {1400, 700}, "wide.jpg", false},
      {"transparent", logo, {100, 100, 80}, false, {100, 100}, "logo.png", true},
      {"no picture, no limits", text, {}, true, {}, "notes.png", false},
      {"no picture, limits", text, {10, 10, 80}, true, {}, "notes.png", false},
  };
  for (const Case& c : cases) {
    const ImagePickOptions options = c.options;
    const PickCall pick = [options](FileSelector& s) { return s.pickImage(options); };
    const auto answer = this->subject.template answer<std::optional<PickedImage>>(pick, {c.file});
    ASSERT_TRUE(answer.has_value()) << c.what << ": no answer";
    // Both layers are asserted before the double dereference below, which would be undefined on an
    // empty optional.
    ASSERT_TRUE(answer->has_value()) << c.what << ": nothing picked";
    const PickedImage& picked = **answer;
    EXPECT_FALSE(picked.bytes.isEmpty()) << c.what;
    EXPECT_EQ(readAll(picked.path), picked.bytes) << c.what << ": the path holds the bytes";
    EXPECT_EQ(picked.name, c.name) << c.what;
    if (c.unchanged) {
      EXPECT_EQ(picked.path, c.file) << c.what;
      EXPECT_EQ(picked.bytes, readAll(c.file)) << c.what;
    } else {
      EXPECT_NE(picked.path, c.file) << c.what << ": the original stays as it was";
    }
    const QImage decoded = QImage::fromData(picked.bytes);
    if (c.size.isValid()) {
      EXPECT_EQ(decoded.size(), c.size) << c.what;
    } else {
      EXPECT_TRUE(decoded.isNull()) << c.what;
    }
    // False makes no claim: an opaque row says nothing about the alpha channel of the decoded
    // image.
    if (c.alpha) {
      EXPECT_TRUE(decoded.hasAlphaChannel()) << c.what;
    }
  }
  const PickCall pick = [](FileSelector& s) { return s.pickImage({}); };
  const auto cancelled = this->subject.template answer<std::optional<PickedImage>>(pick, {});
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_FALSE(cancelled->has_value());
  EXPECT_EQ(this->subject.questions, 0);
}

// Tests defined with TYPED_TEST_P have to be listed here by name, or GoogleTest rejects the suite.
// A new test needs an entry as well as a body.
REGISTER_TYPED_TEST_SUITE_P(FileSelectorContract, DialogsAnswerWhatWasChosenOrNothingWhenCancelled,
                            SaveDialogNeitherWritesNorAsksAboutAFileAlreadyThere,
                            PickedImageAlwaysCarriesTheBytesOfTheFileItNames);

// ---- share sheet --------------------------------------------------------------------------------------
// Subject: `ShareSheet& sheet()`, set up as on this desktop.

template <typename Subject>
class ShareSheetContract : public ::testing::Test {
 protected:
  Subject subject;
};
TYPED_TEST_SUITE_P(ShareSheetContract);

// The app falls back whenever `shared` is false: then the reason is given, and the call completes
// without anyone touching a sheet.
TYPED_TEST_P(ShareSheetContract, ADesktopShareCompletesUnsharedWithItsReason) {
  ShareSheet& sheet = this->subject.sheet();
  const auto text =
      await(sheet.shareText(QStringLiteral("id,name\n1,\"রাশিদা\"\n"), QStringLiteral("ভেলুমান — নতুন")));
  // The test does not create this PDF, so the expected refusal must not hinge on the file being
  // there.
  const auto files =
      await(sheet.shareFiles({QStringLiteral("/tmp/report.pdf")}, QStringLiteral("application/pdf"),
                             QStringLiteral("রিপোর্ট"), QString()));
  for (const auto& outcome : {text, files}) {
    ASSERT_TRUE(outcome.has_value()) << "the share never completed";
    EXPECT_FALSE(outcome->shared);
    // Trimming makes a reason of nothing but spaces count as missing.
    EXPECT_FALSE(outcome->error.trimmed().isEmpty());
  }
}

REGISTER_TYPED_TEST_SUITE_P(ShareSheetContract, ADesktopShareCompletesUnsharedWithItsReason);

// ---- URL launcher -------------------------------------------------------------------------------------
// Subject: `UrlLauncher& launcher()`.

template <typename Subject>
class UrlLauncherContract : public ::testing::Test {
 protected:
  Subject subject;
};
TYPED_TEST_SUITE_P(UrlLauncherContract);

TYPED_TEST_P(UrlLauncherContract, OnlyWebAndMailLinksLeaveTheApp) {
  struct Case {
    const char* url;
    bool launchable;
  };
  const Case cases[] = {
      {"https://vellumo.example/story?id=1", true},
      {"HTTP://vellumo.example", true},
      {"mailto:support@vellumo.example?subject=a%20b", true},
      {"http://", false},
      {"mailto:", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://vellumo.example/file", false},
      {"vellumo.example/no-scheme", false},
      {"", false},
  };
  UrlLauncher& launcher = this->subject.launcher();
  for (const Case& c : cases) {
    const QUrl url(QString::fromUtf8(c.url));
    EXPECT_EQ(launcher.canLaunch(url), c.launchable) << c.url;
    // Only what is refused is launched here: a real launch would open the browser.
    if (!c.launchable) {
      EXPECT_FALSE(launcher.launch(url)) << c.url;
    }
  }
}

REGISTER_TYPED_TEST_SUITE_P(UrlLauncherContract, OnlyWebAndMailLinksLeaveTheApp);

// ---- picture gallery ----------------------------------------------------------------------------------
// Subject: `PictureGallery& gallery()`, with access.

template <typename Subject>
class PictureGalleryContract : public ::testing::Test {
 protected:
  Subject subject;
  QTemporaryDir dir;
};
TYPED_TEST_SUITE_P(PictureGalleryContract);

// Access must be reported before it is requested, and requesting it again must still succeed.
TYPED_TEST_P(PictureGalleryContract, TakesPicturesIntoPlainAlbumsAgainAndAgain) {
  PictureGallery& gallery = this->subject.gallery();
  EXPECT_TRUE(gallery.hasAccess());
  EXPECT_TRUE(gallery.requestAccess());
  const QString picture = writePicture(this->dir.filePath(QStringLiteral("cert.png")), QSize(8, 8), false);
  const QString text = writeFile(this->dir.filePath(QStringLiteral("cert.txt")), "not a picture");
  EXPECT_TRUE(gallery.saveImage(picture, QStringLiteral("Vellumo")));
  EXPECT_TRUE(gallery.saveImage(picture, QStringLiteral("Vellumo"))) << "a second copy is kept too";
  struct Case {
    const char* what;
    QString file;
    QString album;
  };
  // An album has to be a single, non-blank folder name. Parent references and both kinds of slash
  // are refused, so a picture cannot land outside the gallery's own folder or in a nested one. The
  // first two rows use a good album, so only the file can be the cause of the refusal.
  const Case refused[] = {
      {"not a picture", text, QStringLiteral("Vellumo")},
      {"missing", this->dir.filePath(QStringLiteral("missing.png")), QStringLiteral("Vellumo")},
      {"parent album", picture, QStringLiteral("..")},
      {"album outside", picture, QStringLiteral("../outside")},
      {"nested album", picture, QStringLiteral("a/b")},
      {"backslash album", picture, QStringLiteral("a\\b")},
      {"empty album", picture, QString()},
      {"blank album", picture, QStringLiteral("  ")},
  };
  for (const Case& c : refused) EXPECT_FALSE(gallery.saveImage(c.file, c.album)) << c.what;
}

REGISTER_TYPED_TEST_SUITE_P(PictureGalleryContract, TakesPicturesIntoPlainAlbumsAgainAndAgain);

// ---- secure storage -----------------------------------------------------------------------------------
// Subject: `SecretBackend& store()`; `std::optional<bool> available()`: whether a store stands behind it
// (nothing: unknown here, the suite skips).

template <typename Subject>
class SecretStorageContract : public ::testing::Test {
 protected:
  Subject subject;
};
TYPED_TEST_SUITE_P(SecretStorageContract);

TYPED_TEST_P(SecretStorageContract, KeepsASecretUntilRemovedOrAnswersUnavailableThroughout) {
  // Three states steer the test: nothing skips it, false expects Unavailable from every call, and
  // true runs the whole cycle of write, replace, read and remove.
  const std::optional<bool> available = this->subject.available();
  if (!available) GTEST_SKIP() << "whether a secret service runs is not known here";
  using Status = SecretBackend::Status;
  SecretBackend& store = this->subject.store();
  // The process id keeps runs that go on at the same time from touching each other's entry in a
  // real store; process 4711 would use "contract-4711".
  const QString key = QStringLiteral("contract-") + QString::number(QCoreApplication::applicationPid());
  const QString value = QStringLiteral("সেশন-টোকেন ✓ 42");
  // Without a store, reading must say Unavailable and not NotFound, so a caller can tell a store
  // that cannot be reached from a secret that was never saved.
  if (!*available) {
    const auto read = await(store.read(key));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->status, Status::Unavailable);
    EXPECT_TRUE(read->value.isEmpty());
    EXPECT_EQ(await(store.write(key, value)), std::optional<Status>(Status::Unavailable));
    EXPECT_EQ(await(store.remove(key)), std::optional<Status>(Status::Unavailable));
    return;
  }
  // Removing first also clears an entry that an interrupted run with the same process id may have
  // left, so the NotFound check below starts from a known state.
  EXPECT_EQ(await(store.remove(key)), std::optional<Status>(Status::Ok)) << "removing nothing is fine";
  const auto missing = await(store.read(key));
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->status, Status::NotFound);
  EXPECT_EQ(await(store.write(key, QStringLiteral("first"))), std::optional<Status>(Status::Ok));
  // The second write must replace the first without an error; the read below then has to return
  // this value, with its Bengali letters and symbol intact.
  EXPECT_EQ(await(store.write(key, value)), std::optional<Status>(Status::Ok));
  const auto read = await(store.read(key));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->status, Status::Ok);
  EXPECT_EQ(read->value, value);
  EXPECT_EQ(await(store.remove(key)), std::optional<Status>(Status::Ok));
  const auto gone = await(store.read(key));
  ASSERT_TRUE(gone.has_value());
  EXPECT_EQ(gone->status, Status::NotFound);
}

REGISTER_TYPED_TEST_SUITE_P(SecretStorageContract, KeepsASecretUntilRemovedOrAnswersUnavailableThroughout);

// ---- audio back end -----------------------------------------------------------------------------------
// Subject: `AudioBackend& backend()`; `AudioSource chapter(int n)` (n 0 or 1): a local file it can load;
// `bool soundDevice()`.

struct Heard {
  QList<int> items;
  QList<bool> playing;
  QList<AudioProcessing> states;
  QList<AudioFailure> failures;
};

// Each callback holds its own reference to the record, so a report that arrives late still has
// somewhere to go. An absent current item is stored as -1, which no queue index can equal.
inline AudioPlayerListener listenInto(const std::shared_ptr<Heard>& heard) {
  AudioPlayerListener l;
  l.state = [heard](bool playing, AudioProcessing st) {
    heard->playing << playing;
    heard->states << st;
  };
  l.currentItem = [heard](std::optional<int> i) { heard->items << i.value_or(-1); };
  l.failed = [heard](AudioFailure why) { heard->failures << why; };
  return l;
}

template <typename Subject>
class AudioBackendContract : public ::testing::Test {
 protected:
  Subject subject;
  // The listener is attached before the player is handed out, so reports made while a queue loads
  // are recorded too. Null means the back end made no player, and the tests then skip.
  std::unique_ptr<AudioPlayer> player(const std::shared_ptr<Heard>& heard) {
    std::unique_ptr<AudioPlayer> p = subject.backend().createPlayer();
    if (p) p->setListener(listenInto(heard));
    return p;
  }
};
TYPED_TEST_SUITE_P(AudioBackendContract);

TYPED_TEST_P(AudioBackendContract, RefusesAQueueItCannotLoad) {
  EXPECT_TRUE(this->subject.backend().initialize().isEmpty());
  AudioSource missing = this->subject.chapter(0);
  // Lengthening a valid address gives a source that differs from a loadable one only in that its
  // file is not there.
  missing.address += QStringLiteral(".missing");
  struct Case {
    const char* what;
    QList<AudioSource> queue;
  };
  const Case cases[] = {{"an empty queue", {}}, {"a missing file", {missing}}};
  for (const Case& c : cases) {
    auto heard = std::make_shared<Heard>();
    std::unique_ptr<AudioPlayer> p = this->player(heard);
    if (!p) GTEST_SKIP() << "no media back end here";
    // An explicit false is required: a call that never answers gives an empty optional, which does
    // not equal optional(false), so a hang fails too. Loading media gets 40 seconds instead of the
    // usual 15.
    EXPECT_EQ(await(p->setQueue(c.queue, 0, 0), 40'000), std::optional<bool>(false)) << c.what;
    EXPECT_FALSE(heard->playing.contains(true)) << c.what;
  }
}

TYPED_TEST_P(AudioBackendContract, LoadsAQueueAtItsStartItemWithoutPlaying) {
  auto heard = std::make_shared<Heard>();
  std::unique_ptr<AudioPlayer> p = this->player(heard);
  if (!p) GTEST_SKIP() << "no media back end here";
  const QList<AudioSource> queue{this->subject.chapter(0), this->subject.chapter(1)};
  ASSERT_EQ(await(p->setQueue(queue, 1, 0), 40'000), std::optional<bool>(true));
  // Start index 1 is the second chapter, so a player that ignored the index and stayed at item 0
  // would fail here.
  EXPECT_TRUE(heard->items.contains(1));
  EXPECT_FALSE(heard->playing.contains(true));
  EXPECT_EQ(p->processingState(), AudioProcessing::ready);
}

// Without a sound device a press on play starts nothing, says so through the state and, each press,
// through the failure stream, and the player stays ready for a later press.
TYPED_TEST_P(AudioBackendContract, WithoutASoundDeviceNothingPlays) {
  if (this->subject.soundDevice()) GTEST_SKIP() << "this machine has a sound device";
  auto heard = std::make_shared<Heard>();
  std::unique_ptr<AudioPlayer> p = this->player(heard);
  if (!p) GTEST_SKIP() << "no media back end here";
  ASSERT_EQ(await(p->setQueue({this->subject.chapter(0)}, 0, 0), 40'000), std::optional<bool>(true));
  // Loading the queue may already have produced reports; remembering the count lets the checks
  // below look only at what came after the press.
  const qsizetype before = heard->playing.size();
  p->play();
  ASSERT_TRUE(pumpUntil([&]() { return heard->playing.size() > before; }, 5'000)) << "play said nothing";
  EXPECT_FALSE(heard->playing.mid(before).contains(true));
  EXPECT_EQ(p->processingState(), AudioProcessing::ready);
  // Waiting for exactly one failure also catches a press that is reported twice at once: the count
  // would jump past 1 and the wait would run out.
  ASSERT_TRUE(pumpUntil([&]() { return heard->failures.size() == 1; }, 5'000))
      << "the press was not answered";
  p->play();
  ASSERT_TRUE(pumpUntil([&]() { return heard->failures.size() == 2; }, 5'000)) << "a second press was not";
  EXPECT_EQ(heard->failures, QList<AudioFailure>({AudioFailure::noOutput, AudioFailure::noOutput}));
  // Stopping is awaited so that its reports are in before the last check, which covers the whole
  // record from loading to stop.
  await(p->stop());
  EXPECT_FALSE(heard->playing.contains(true));
}

REGISTER_TYPED_TEST_SUITE_P(AudioBackendContract, RefusesAQueueItCannotLoad,
                            LoadsAQueueAtItsStartItemWithoutPlaying, WithoutASoundDeviceNothingPlays);

}  // namespace contract
