// The secure storage plug-in registers a stand-in: QtKeychain (in the media plug-in library, with the
// libraries it maps) loads at the first use of the store, just after the first frame, not at start-up.
#include "media/vellumo_media_plugins.h"
#include "platform/interface_names.h"
#include "qt_platform.h"
#include "vellumo_plugins.h"

namespace vellumo::plugins {

DeferredSecretBackend::DeferredSecretBackend(QString libraryPath) : libraryPath_(std::move(libraryPath)) {}

DeferredSecretBackend::~DeferredSecretBackend() = default;

QCoro::Task<SecretBackend::ReadResult> DeferredSecretBackend::read(QString key) {
  SecretBackend* real = store();
  if (real == nullptr) co_return ReadResult{Status::Unavailable, {}};
  co_return co_await real->read(std::move(key));
}

QCoro::Task<SecretBackend::Status> DeferredSecretBackend::write(QString key, QString value) {
  SecretBackend* real = store();
  if (real == nullptr) co_return Status::Unavailable;
  co_return co_await real->write(std::move(key), std::move(value));
}

QCoro::Task<SecretBackend::Status> DeferredSecretBackend::remove(QString key) {
  SecretBackend* real = store();
  if (real == nullptr) co_return Status::Unavailable;
  co_return co_await real->remove(std::move(key));
}

SecretBackend* DeferredSecretBackend::store() {
  if (!tried_) {
    tried_ = true;
    store_ = makeFromMediaPlugins<SecretBackend>(libraryPath_, kMediaSecretBackendFactory);
  }
  return store_.get();
}

}  // namespace vellumo::plugins

extern "C" void SecureStoragePluginRegisterWithRegistrar(VlRegistrar* registrar) {
  if (registrar == nullptr) return;
  SecretBackend* impl = new vellumo::plugins::DeferredSecretBackend;
  VlRegistrarProvide(registrar, platform_names::kSecureStorage, impl);
}
