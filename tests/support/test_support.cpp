#include "test_support.h"

#include <QTcpServer>
#include <QTest>
#include <QThread>

#include "core/background.h"
#include "core/prefs.h"
#include "core/secret_store.h"
#include "services/net_client.h"

namespace testsupport {

namespace {
int testStartSends = 0;
}

void markTestStart() { testStartSends = NetClient::_sendsStarted(); }

int sendsInFlight() { return NetClient::_sendsInFlightSince(testStartSends); }

// How long a send may be on its way, in real time, before waits let the virtual clock move again.
constexpr int kReplyHoldMs = 1500;

bool pumpUntil(const std::function<bool()>& done, qint64 virtualBudgetMs, int realMs, qint64 virtualStepMs) {
  QElapsedTimer t;
  t.start();
  qint64 spent = 0;
  QElapsedTimer waiting;
  const int ceilingMs = realBudget(realMs);
  while (!done()) {
    if (t.elapsed() > ceilingMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (done()) break;
    if (Clock::isVirtual()) {
      if (spent >= virtualBudgetMs) return done();
      // Time stands still while a reply is on its way over loopback, so a slow machine never
      // turns a prompt answer into a time-out; a send held far longer is one a test stalls on purpose.
      if (sendsInFlight() > 0) {
        if (!waiting.isValid()) waiting.start();
        if (waiting.elapsed() < realBudget(kReplyHoldMs)) {
          QThread::usleep(200);
          continue;
        }
      } else {
        waiting.invalidate();
      }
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

bool waitRealTime(const std::function<bool()>& done, int realMs) {
  QElapsedTimer t;
  t.start();
  const int ceilingMs = realBudget(realMs);
  while (!done()) {
    if (t.elapsed() > ceilingMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  return true;
}

bool waitForReplies(int realMs) {
  QElapsedTimer t;
  t.start();
  const int ceilingMs = realBudget(realMs);
  while (sendsInFlight() > 0) {
    if (t.elapsed() > ceilingMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
    // A send that waits on the clock (a retry's pause, its deadline) never ends while virtual time
    // stands still; once the answer is clearly not just slow, let the clock move as pumpUntil does.
    if (Clock::isVirtual() && t.elapsed() > realBudget(kReplyHoldMs)) Clock::advance(100);
  }
  settle();
  return true;
}

void settle(int rounds, qint64 tickMs) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::processEvents();
    if (tickMs > 0) Clock::advance(tickMs);
  }
}

void settleAndReap(int rounds, qint64 tickMs) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::processEvents();
    if (tickMs > 0) Clock::advance(tickMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QCoreApplication::processEvents();
}

void doubleClick(QWidget* w) {
  QTest::mouseClick(w, Qt::LeftButton);
  QTest::mouseDClick(w, Qt::LeftButton);
  QTest::mouseRelease(w, Qt::LeftButton);
}

void typeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    if (ch == QLatin1Char('\n'))
      QTest::keyClick(w, Qt::Key_Return);
    else if (ch == QLatin1Char('\t'))
      QTest::keyClick(w, Qt::Key_Tab);
    else
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

quint16 closedPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  const quint16 p = s.serverPort();
  s.close();
  return p;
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
  // A store write still on the worker lands before the folder goes.
  background::waitIdle();
  Clock::useRealTime();
  SecretStore::setBackend(std::make_shared<MemorySecretBackend>());
}

}  // namespace testsupport
