// The platform's credential store through QtKeychain.
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include "media/vellumo_media_plugins.h"
#include "qt_platform.h"

namespace vellumo::plugins {

namespace {

// Read, write and remove must share this service name; a changed value would put entries saved
// earlier out of reach.
const QString kService = QStringLiteral("Vellumo");

}  // namespace

QCoro::Task<SecretBackend::ReadResult> KeychainSecretBackend::read(QString key) {
  auto* job = new QKeychain::ReadPasswordJob(kService);
  // Auto-delete works through deleteLater once the job has finished, so error() and textData() are
  // read straight after the wait, with no other suspension in between.
  job->setAutoDelete(true);
  job->setKey(key);
  job->start();
  co_await qCoro(job, &QKeychain::Job::finished);
  // NotFound means the store answered and has no such key; every other error becomes Unavailable.
  if (job->error() == QKeychain::EntryNotFound) co_return ReadResult{Status::NotFound, {}};
  if (job->error() != QKeychain::NoError) co_return ReadResult{Status::Unavailable, {}};
  co_return ReadResult{Status::Ok, job->textData()};
}

QCoro::Task<SecretBackend::Status> KeychainSecretBackend::write(QString key, QString value) {
  auto* job = new QKeychain::WritePasswordJob(kService);
  job->setAutoDelete(true);
  job->setKey(key);
  job->setTextData(value);
  job->start();
  co_await qCoro(job, &QKeychain::Job::finished);
  co_return job->error() == QKeychain::NoError ? Status::Ok : Status::Unavailable;
}

QCoro::Task<SecretBackend::Status> KeychainSecretBackend::remove(QString key) {
  auto* job = new QKeychain::DeletePasswordJob(kService);
  job->setAutoDelete(true);
  job->setKey(key);
  job->start();
  co_await qCoro(job, &QKeychain::Job::finished);
  // A missing entry counts as removed, so removing the same key twice answers Ok both times.
  if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) co_return Status::Ok;
  co_return Status::Unavailable;
}

}  // namespace vellumo::plugins

// C linkage keeps the name unmangled, as it is looked up by string at run time.
extern "C" SecretBackend* VellumoMediaCreateSecretBackend() {
  return new vellumo::plugins::KeychainSecretBackend;
}
