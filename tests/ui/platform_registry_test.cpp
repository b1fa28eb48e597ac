// The registry through which the host's plug-ins reach the app.
#include <gtest/gtest.h>

#include "core/secret_store.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

using testsupport::run;

// Counts its own destruction, to see who owns what.
struct Lifetime {
  // Only the address is kept, so the counter has to outlive the object that counts into it.
  explicit Lifetime(int* deaths) : deaths_(deaths) {}
  ~Lifetime() { ++*deaths_; }
  int* deaths_;
};

// The interface comes first and the counter second. `Lifetime` has no virtual destructor, so these
// objects are to be deleted through the interface pointer, as the registry does, and never through
// a `Lifetime*`.
struct FakeSelector : FileSelector, Lifetime {
  using Lifetime::Lifetime;
  QCoro::Task<std::optional<QString>> openFile(QString, QList<FileTypeFilter>) override { co_return "/a"; }
  QCoro::Task<QStringList> openFiles(QString, QList<FileTypeFilter>) override { co_return {}; }
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QList<FileTypeFilter>) override {
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<PickedImage>> pickImage(ImagePickOptions) override { co_return std::nullopt; }
};
struct FakeGallery : PictureGallery, Lifetime {
  using Lifetime::Lifetime;
  bool hasAccess() override { return true; }
  bool requestAccess() override { return true; }
  bool saveImage(QString, QString) override { return true; }
};
struct FakeAudio : AudioBackend, Lifetime {
  using Lifetime::Lifetime;
  QString initialize() override { return {}; }
  std::unique_ptr<AudioPlayer> createPlayer() override { return nullptr; }
};
struct FakeShare : ShareSheet, Lifetime {
  using Lifetime::Lifetime;
  QCoro::Task<ShareOutcome> shareText(QString, QString) override { co_return ShareOutcome{true, {}}; }
  QCoro::Task<ShareOutcome> shareFiles(QStringList, QString, QString, QString) override {
    co_return ShareOutcome{true, {}};
  }
};
struct FakeLauncher : UrlLauncher, Lifetime {
  using Lifetime::Lifetime;
  bool canLaunch(const QUrl&) override { return true; }
  bool launch(const QUrl&) override { return true; }
};
// Takes the working in-memory store instead of stubs, so a test can look at `values` to see what
// really reached the backend.
struct FakeSecrets : MemorySecretBackend, Lifetime {
  using Lifetime::Lifetime;
};

// The registry is static and shared by the whole process, so it is emptied on both sides of each
// test: before, against leftovers of others, and after, to free what the test installed.
class PlatformRegistry : public ::testing::Test {
 protected:
  void SetUp() override { Platform::reset(); }
  void TearDown() override { Platform::reset(); }
  testsupport::Isolation iso;
  // The fixture's, not a test body's: what the registry still owns dies in TearDown, after the body.
  int deaths = 0;
};

TEST_F(PlatformRegistry, InstallsByNameWhatTheEngineHandsOverAndOwnsIt) {
  struct Case {
    const char* name;
    void* object;
    // Returns the address the registry holds now, as a plain pointer, so six different interface
    // types can be compared in one loop.
    std::function<const void*()> installed;
  };
  auto* selector = new FakeSelector(&deaths);
  auto* secrets = new FakeSecrets(&deaths);
  auto* gallery = new FakeGallery(&deaths);
  auto* audio = new FakeAudio(&deaths);
  auto* share = new FakeShare(&deaths);
  auto* launcher = new FakeLauncher(&deaths);
  // As a plug-in hands them: a pointer to the interface, as void*.
  const Case cases[] = {
      {"file_selector", static_cast<FileSelector*>(selector), [] { return Platform::fileSelector().get(); }},
      {"secure_storage", static_cast<SecretBackend*>(secrets),
       [] { return Platform::secureStorage().get(); }},
      {"picture_gallery", static_cast<PictureGallery*>(gallery),
       [] { return Platform::pictureGallery().get(); }},
      {"audio_backend", static_cast<AudioBackend*>(audio), [] { return Platform::audioBackend().get(); }},
      {"share", static_cast<ShareSheet*>(share), [] { return Platform::shareSheet().get(); }},
      {"url_launcher", static_cast<UrlLauncher*>(launcher), [] { return Platform::urlLauncher().get(); }},
  };
  for (const Case& c : cases) {
    // Empty at first because `SetUp` reset the registry; otherwise the check after installing
    // could pass on an older object.
    EXPECT_EQ(c.installed(), nullptr) << c.name;
    vellumo_platform_provide(c.name, c.object);
    EXPECT_EQ(c.installed(), c.object) << c.name;
  }
  // Installing takes the object itself and destroys nothing.
  EXPECT_EQ(deaths, 0);

  // Null takes each one out again, and the registry frees it.
  for (const Case& c : cases) {
    vellumo_platform_provide(c.name, nullptr);
    EXPECT_EQ(c.installed(), nullptr) << c.name;
  }
  // One death for each of the six objects: none was leaked, and none was freed twice.
  EXPECT_EQ(deaths, 6);
}

TEST_F(PlatformRegistry, RefusesUnknownNamesAndKeepsWhatACallerHolds) {
  // Lives on the stack, so the registry must not take it over: freeing it would be an error, and
  // it would die again at the end of the test.
  FakeLauncher unknown(&deaths);
  EXPECT_FALSE(Platform::provide(QStringLiteral("clipboard"), &unknown));  // not taken, so not freed
  // A null name is ignored and leaves the object with the caller, like an unknown one.
  vellumo_platform_provide(nullptr, &unknown);

  vellumo_platform_provide(platform_names::kUrlLauncher,
                           static_cast<UrlLauncher*>(new FakeLauncher(&deaths)));
  // A second owner beside the registry, which keeps the first launcher alive through the
  // replacement and the reset below.
  const std::shared_ptr<UrlLauncher> held = Platform::urlLauncher();
  vellumo_platform_provide(platform_names::kUrlLauncher,
                           static_cast<UrlLauncher*>(new FakeLauncher(&deaths)));  // a replacement
  EXPECT_NE(Platform::urlLauncher(), held);
  EXPECT_EQ(deaths, 0);  // the first lives while it is held
  EXPECT_TRUE(held->launch(QUrl(QStringLiteral("https://vellumo.example"))));
  Platform::reset();
  EXPECT_EQ(deaths, 1) << "the replacement goes with the registry's hold, the held one stays";
  EXPECT_TRUE(held->launch(QUrl(QStringLiteral("https://vellumo.example"))));
}

TEST_F(PlatformRegistry, TheSecureStorageBecomesTheSecretStoresBackend) {
  // The raw pointer is for looking inside only. The registry owns the object, so `secrets` must
  // not be touched after it is taken out further down.
  auto* secrets = new FakeSecrets(&deaths);
  vellumo_platform_provide(platform_names::kSecureStorage, static_cast<SecretBackend*>(secrets));
  EXPECT_EQ(run(SecretStore::write(QStringLiteral("auth_token"), QStringLiteral("t1"))), true);
  EXPECT_EQ(secrets->values[QStringLiteral("auth_token")], QStringLiteral("t1"));
  // `run` wraps the result once more, so the star removes the outer optional and leaves the one
  // that says whether a value is stored.
  EXPECT_EQ(*run(SecretStore::read(QStringLiteral("auth_token"))),
            std::optional<QString>(QStringLiteral("t1")));

  // Taken out: no platform store is left, so a secret is kept for the run only and never written anywhere.
  vellumo_platform_provide(platform_names::kSecureStorage, nullptr);
  EXPECT_EQ(deaths, 1);
  // "t1" went with the backend that held it and was not copied into the store's own memory.
  EXPECT_EQ(*run(SecretStore::read(QStringLiteral("auth_token"))), std::nullopt);
  // False means that no platform store kept the value, not that it is lost: the read that follows
  // still finds "t2".
  EXPECT_EQ(run(SecretStore::write(QStringLiteral("auth_token"), QStringLiteral("t2"))), false);
  EXPECT_EQ(*run(SecretStore::read(QStringLiteral("auth_token"))),
            std::optional<QString>(QStringLiteral("t2")));
}

// The registry may remove from `SecretStore` only a backend it put there itself. If a reset
// cleared any backend, the write below would miss `own` and answer false.
TEST_F(PlatformRegistry, ATestBackendOfTheSecretStoreIsNotTakenOutByTheRegistry) {
  auto own = std::make_shared<MemorySecretBackend>();
  SecretStore::setBackend(own);
  Platform::reset();  // nothing of the registry's was installed there
  EXPECT_EQ(run(SecretStore::write(QStringLiteral("k"), QStringLiteral("v"))), true);
  EXPECT_EQ(own->values[QStringLiteral("k")], QStringLiteral("v"));
}

}  // namespace
