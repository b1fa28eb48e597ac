// The contract suites on the fakes the other tests install: each fake promises what its plug-in does
// (the plug-ins' tests run the same suites on the real ones).
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/fake_audio_player.h"
#include "support/fake_platform.h"
#include "support/platform_contract.h"

namespace {

// The suite sees the fake only through the `FileSelector` interface. `answer` stands in for the
// user at the dialog.
struct ContractFakeFiles {
  testsupport::FakeFileSelector fake;
  int questions = 0;  // a fake dialog asks nothing
  FileSelector& selector() { return fake; }
  template <typename T>
  std::optional<T> answer(std::function<QCoro::Task<T>(FileSelector&)> call, QStringList paths) {
    // No paths means the user closed the dialog. The outcome is set before the call, so the fake
    // has it ready when it is asked.
    if (paths.isEmpty())
      fake.cancel();
    else
      fake.choose(paths);
    return contract::await(call(fake));
  }
};

struct ContractFakeShare {
  testsupport::FakeShareSheet fake;
  ShareSheet& sheet() { return fake; }
};

struct ContractFakeLinks {
  testsupport::FakeUrlLauncher fake;
  UrlLauncher& launcher() { return fake; }
};

struct ContractFakeAlbums {
  testsupport::FakePictureGallery fake;
  PictureGallery& gallery() { return fake; }
};

struct ContractMemorySecrets {
  MemorySecretBackend memory;
  SecretBackend& store() { return memory; }
  std::optional<bool> available() const { return true; }
};

// The failing counterpart of `ContractMemorySecrets`: the flag is set in the constructor, before
// the suite can use the store, and `available` says false to match.
struct ContractFailingSecrets {
  MemorySecretBackend memory;
  ContractFailingSecrets() { memory.failing = true; }
  SecretBackend& store() { return memory; }
  std::optional<bool> available() const { return false; }
};

struct ContractFakeSound {
  testsupport::FakeAudioBackend fake;
  QTemporaryDir dir;
  ContractFakeSound() { fake.soundDevice = false; }
  AudioBackend& backend() { return fake; }
  // The number goes into both names: chapter 3 is the file c3.mp3 with the media id "1_3". The
  // file holds just "ID3" and lives in `dir`, which removes it when this object dies.
  AudioSource chapter(int n) {
    AudioSource s;
    s.address = contract::writeFile(dir.filePath(QStringLiteral("c%1.mp3").arg(n)), "ID3");
    s.isFile = true;
    s.media.id = QStringLiteral("1_%1").arg(n);
    return s;
  }
  // Read from the fake, so the answer cannot differ from how the backend was set up.
  bool soundDevice() const { return fake.soundDevice; }
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, FileSelectorContract, ContractFakeFiles);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, ShareSheetContract, ContractFakeShare);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, UrlLauncherContract, ContractFakeLinks);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, PictureGalleryContract, ContractFakeAlbums);
using ContractFakeSecretStores = ::testing::Types<ContractMemorySecrets, ContractFailingSecrets>;
// The type list runs the whole suite twice, once on the working store and once on the failing one.
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, SecretStorageContract, ContractFakeSecretStores);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, AudioBackendContract, ContractFakeSound);
}  // namespace contract
