#pragma once
// Protected storage for secrets (session token and what holds it). Backed by the platform's
// credential store; when that is unavailable, secrets live in memory for the run only and are
// never written anywhere in the clear.
#include <QString>
#include <map>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

// A store with a platform service behind it keeps a value from write until remove (NotFound after;
// removing nothing is Ok); without one it answers Unavailable to every call. Throws nothing.
class SecretBackend {
 public:
  virtual ~SecretBackend() = default;
  enum class Status { Ok, NotFound, Unavailable };
  struct ReadResult {
    Status status = Status::NotFound;
    QString value;
  };
  virtual QCoro::Task<ReadResult> read(QString key) = 0;
  virtual QCoro::Task<Status> write(QString key, QString value) = 0;
  virtual QCoro::Task<Status> remove(QString key) = 0;
};

class SecretStore {
 public:
  static QCoro::Task<std::optional<QString>> read(QString key);
  // False when the value could only be kept in memory or not at all.
  static QCoro::Task<bool> write(QString key, QString value);
  static QCoro::Task<bool> remove(QString key);

  // How long a read waits for the platform store before it counts as unavailable for the run.
  static constexpr qint64 kReadLimitMs = 10'000;
  // Installs a backend (the secure storage plug-in, or a fake in tests); null restores the default.
  static void setBackend(std::shared_ptr<SecretBackend> backend);
  // The default until a plug-in installs one: no platform store, so secrets stay in memory.
  static std::shared_ptr<SecretBackend> platformBackend();
  // Drops the in-memory fallback (tests).
  static void resetMemory();
};

// A backend that keeps everything in memory; tests use it, and can make it fail.
class MemorySecretBackend : public SecretBackend {
 public:
  QCoro::Task<ReadResult> read(QString key) override;
  QCoro::Task<Status> write(QString key, QString value) override;
  QCoro::Task<Status> remove(QString key) override;
  bool failing = false;
  std::map<QString, QString> values;
};
