#pragma once
// Helpers for tests that talk through NetClient to a fake or sample service on loopback.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/session_expiry.h"
#include "fake_service/fake_service.h"
#include "services/net_client.h"
#include "services/session.h"
#include "test_support.h"
#include <gtest/gtest.h>

namespace nettest {

// Drives a task to completion. Virtual time moves only while no send is on its way, or while
// `held` says every send on its way is one the fake service holds without answering: a deadline
// then never passes while an answer is merely slow to arrive in real time.
template <typename T>
std::optional<T> run(QCoro::Task<T> task, const std::function<bool()>& held = {}, int realMs = 20'000) {
  auto box = std::make_shared<testsupport::Box<T>>();
  testsupport::storeInto<T>(std::move(task), box);
  QElapsedTimer t;
  t.start();
  while (!box->done && t.elapsed() < testsupport::realBudget(realMs)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (box->done) break;
    if (NetClient::_sendsInFlight() == 0 || (held && held()))
      Clock::advance(10);
    else
      QThread::usleep(200);
  }
  return box->value;
}

using testsupport::closedPort;

inline const QString kBase = QStringLiteral("http://www.vellumo.test/api/");

// A fresh store, virtual time, and NetClient pointed at a fake service through its proxy mode
// under the test host names "www.vellumo.test" and "vellumo.test".
struct Net {
  testsupport::Isolation iso;
  FakeService fs;
  int startedBase = NetClient::_sendsStarted();
  QList<QPair<qint64, QString>> arrivals;  // virtual time and host of each request

  Net() {
    NetClient::setTransportForTests(kBase, QStringLiteral("127.0.0.1:%1").arg(fs.port()));
    QObject::connect(&fs, &FakeService::requestReceived, &fs, [this](const FakeRequest& r) {
      arrivals.append({Clock::nowMs(), r.host});
    });
    netErrorHint.clear();
    sessionExpiryRunning = false;
    onSessionExpired = nullptr;
    sessionToken.reset();
    sessionUser.reset();
  }
  ~Net() {
    // A send the test left behind (a held request, a refresh that gave up on it) would keep the
    // next test's virtual clock from moving: let it reach its deadline here.
    QElapsedTimer t;
    t.start();
    while (NetClient::_sendsInFlight() > 0 && Clock::isVirtual() &&
           t.elapsed() < testsupport::realBudget(5'000)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      Clock::advance(100);
    }
    NetClient::resetTransportForTests();
    onSessionExpired = nullptr;
    sessionExpiryRunning = false;
    sessionToken.reset();
    sessionUser.reset();
  }

  // Requests now go to a proxy port where nothing listens, as with the network down.
  void networkDown() {
    NetClient::setTransportForTests(kBase, QStringLiteral("127.0.0.1:%1").arg(closedPort()));
  }
  int sends() const { return NetClient::_sendsStarted() - startedBase; }
  // For scripts that hold requests: every send started so far sits at the fake service, the client
  // has heard that it went out (else virtual time would run out its connect limit), and no answer
  // the fake has ended is still on its way to the client (else its limit would pass meanwhile).
  std::function<bool()> allHeld() {
    return [this]() {
      const int finished = sends() - NetClient::_sendsInFlightSince(startedBase);
      return fs.requests().size() >= sends() && NetClient::_sendsNotYetReportedSent() == 0 &&
             fs.answersEnded() <= finished;
    };
  }

  NetResult post(const QString& endpoint, const QString& body = QStringLiteral("{}"),
                 const std::function<bool()>& held = {}) {
    return run(NetClient::post(NetClient::apiUrl(endpoint), body, NetClient::jsonHeaders()), held)
        .value_or(NetResult{std::nullopt, {}});
  }
  // Virtual milliseconds between consecutive requests.
  QList<qint64> gaps() const {
    QList<qint64> out;
    for (qsizetype i = 1; i < arrivals.size(); ++i) out << arrivals[i].first - arrivals[i - 1].first;
    return out;
  }
  QStringList hosts() const {
    QStringList out;
    for (const auto& a : arrivals) out << a.second;
    return out;
  }
};

struct Part {
  QByteArray disposition;
  QByteArray contentType;
  QByteArray body;
};

// The parts of a multipart body, by the boundary of its Content-Type.
inline QList<Part> multipartParts(const FakeRequest& r) {
  const QByteArray type = r.header("content-type");
  const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=") + 9).replace("\"", "");
  QList<Part> parts;
  const QList<QByteArray> chunks = [&]() {
    QList<QByteArray> out;
    qsizetype pos = r.body.indexOf(boundary);
    while (pos >= 0) {
      const qsizetype next = r.body.indexOf("\r\n" + boundary, pos + boundary.size());
      if (next < 0) break;
      out << r.body.mid(pos + boundary.size() + 2, next - pos - boundary.size() - 2);
      pos = next + 2;
    }
    return out;
  }();
  for (const QByteArray& c : chunks) {
    const qsizetype split = c.indexOf("\r\n\r\n");
    Part p;
    for (const QByteArray& line : c.left(split).split('\n')) {
      const QByteArray l = line.trimmed();
      if (l.toLower().startsWith("content-disposition:")) p.disposition = l.mid(20).trimmed();
      if (l.toLower().startsWith("content-type:")) p.contentType = l.mid(13).trimmed();
    }
    p.body = c.mid(split + 4);
    parts << p;
  }
  return parts;
}

inline FakeResponse stall() {
  FakeResponse r;
  r.stall = true;
  return r;
}

inline FakeResponse drop() { return FakeResponse::dropped(); }

inline FakeResponse redirect(const QString& to, int status = 302) {
  FakeResponse r;
  r.status = status;
  r.redirectTo = to;
  return r;
}

// A service test against the fake service: the last body an endpoint got, and a run that must end.
struct ApiTest : ::testing::Test {
  Net net;
  QByteArray lastBody(const QString& endpoint) const {
    const auto list = net.fs.requestsTo(endpoint);
    return list.isEmpty() ? QByteArray() : list.last().body;
  }
  template <typename T>
  T go(QCoro::Task<T> t) {
    auto v = run(std::move(t));
    EXPECT_TRUE(v.has_value());
    return v.value_or(T{});
  }
};

}  // namespace nettest
