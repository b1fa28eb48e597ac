#pragma once
// The sample service on a loopback port with the client pointed at it, for page tests that show
// real content: a fresh store and sample state, animations at their end; the client's transport
// is put back when the test ends.
#include "core/ui/anim_driver.h"
#include "endpoints.h"
#include "sample_service.h"
#include "services/api_service.h"
#include "services/net_client.h"
#include "test_support.h"

namespace testsupport {

struct SampleOnLoopback {
  Isolation iso;
  SampleService service;
  bool listening = false;

  SampleOnLoopback() {
    AnimDriver::setAnimationsDisabled(true);
    sample::resetGeneralState();
    listening = service.listen(0);
    NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(service.port()));
  }
  ~SampleOnLoopback() { NetClient::resetTransportForTests(); }

  bool signIn(const QString& email, const QString& password) {
    return run(ApiService::login(email, password)).value_or(ApiReply()).success();
  }
};

}  // namespace testsupport
