#include "test_support.h"

#include "core/prefs.h"
#include "core/secret_store.h"

namespace testsupport {

bool pumpUntil(const std::function<bool()>& done, qint64 virtualBudgetMs, int realMs, qint64 virtualStepMs) {
  QElapsedTimer t;
  t.start();
  qint64 spent = 0;
  while (!done()) {
    if (t.elapsed() > realMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (done()) break;
    if (Clock::isVirtual()) {
      if (spent >= virtualBudgetMs) return done();
      Clock::advance(virtualStepMs);
      spent += virtualStepMs;
    }
  }
  return true;
}

void processFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

Isolation::Isolation(bool virtualTime) {
  Prefs::useFolder(dir_.path());
  SecretStore::setBackend(std::make_shared<MemorySecretBackend>());
  if (virtualTime)
    Clock::useVirtualTime();
  else
    Clock::useRealTime();
}

Isolation::~Isolation() {
  Clock::useRealTime();
  SecretStore::setBackend(std::make_shared<MemorySecretBackend>());
}

}  // namespace testsupport
