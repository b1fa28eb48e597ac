#include "secret_store.h"

#include <QDebug>
#include <map>
#include <memory>

#include "core/clock.h"

namespace {

// Until the host's secure storage plug-in installs the platform's credential store there is none: secrets
// then stay in memory for the run.
class NoPlatformBackend : public SecretBackend {
 public:
  QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{Status::Unavailable, {}}; }
  QCoro::Task<Status> write(QString, QString) override { co_return Status::Unavailable; }
  QCoro::Task<Status> remove(QString) override { co_return Status::Unavailable; }
};

struct StoreState {
  std::shared_ptr<SecretBackend> backend;
  bool backendBroken = false;
  // Fallback for the run when the platform store fails: memory only.
  std::map<QString, std::optional<QString>> memory;
};
StoreState& st() {
  static StoreState s;
  return s;
}
std::shared_ptr<SecretBackend> backend() {
  if (!st().backend) st().backend = SecretStore::platformBackend();
  return st().backend;
}

}  // namespace

std::shared_ptr<SecretBackend> SecretStore::platformBackend() {
  return std::make_shared<NoPlatformBackend>();
}

void SecretStore::setBackend(std::shared_ptr<SecretBackend> b) {
  st().backend = std::move(b);
  st().backendBroken = false;
  st().memory.clear();
}

void SecretStore::resetMemory() {
  st().memory.clear();
  st().backendBroken = false;
}

QCoro::Task<std::optional<QString>> SecretStore::read(QString key) {
  if (auto it = st().memory.find(key); it != st().memory.end()) co_return it->second;
  if (st().backendBroken) co_return std::nullopt;
  // A platform store that never answers (its service unreachable and the call left hanging) would
  // hold the start, which waits for the stored session, for good: after the limit it counts as
  // unavailable for the run.
  struct Pending {
    bool done = false;
    SecretBackend::ReadResult result;
  };
  auto pending = std::make_shared<Pending>();
  [](std::shared_ptr<SecretBackend> b, QString k, std::shared_ptr<Pending> p) -> QCoro::Task<> {
    p->result = co_await b->read(std::move(k));
    p->done = true;
  }(backend(), key, pending);
  for (qint64 waited = 0; !pending->done && waited < kReadLimitMs; waited += 50) co_await Clock::delay(50);
  if (!pending->done) {
    qDebug() << "secret store did not answer; keeping secrets in memory for this run";
    st().backendBroken = true;
    co_return std::nullopt;
  }
  const SecretBackend::ReadResult r = pending->result;
  if (r.status == SecretBackend::Status::Ok) co_return r.value;
  if (r.status == SecretBackend::Status::Unavailable) {
    qDebug() << "secret store unavailable; keeping secrets in memory for this run";
    st().backendBroken = true;
  }
  co_return std::nullopt;
}

QCoro::Task<bool> SecretStore::write(QString key, QString value) {
  if (!st().backendBroken) {
    auto b = backend();
    const auto s = co_await b->write(key, value);
    if (s == SecretBackend::Status::Ok) {
      st().memory.erase(key);
      co_return true;
    }
    qDebug() << "secret store unavailable; keeping secrets in memory for this run";
    st().backendBroken = true;
  }
  st().memory[key] = value;
  co_return false;
}

QCoro::Task<bool> SecretStore::remove(QString key) {
  // Remembered as removed even if the platform store fails, so a stale copy never comes back.
  st().memory[key] = std::nullopt;
  if (st().backendBroken) co_return false;
  auto b = backend();
  const auto s = co_await b->remove(key);
  if (s == SecretBackend::Status::Ok) {
    st().memory.erase(key);
    co_return true;
  }
  st().backendBroken = true;
  co_return false;
}

QCoro::Task<SecretBackend::ReadResult> MemorySecretBackend::read(QString key) {
  if (failing) co_return ReadResult{Status::Unavailable, {}};
  auto it = values.find(key);
  if (it == values.end()) co_return ReadResult{Status::NotFound, {}};
  co_return ReadResult{Status::Ok, it->second};
}

QCoro::Task<SecretBackend::Status> MemorySecretBackend::write(QString key, QString value) {
  if (failing) co_return Status::Unavailable;
  values[key] = value;
  co_return Status::Ok;
}

QCoro::Task<SecretBackend::Status> MemorySecretBackend::remove(QString key) {
  if (failing) co_return Status::Unavailable;
  values.erase(key);
  co_return Status::Ok;
}
