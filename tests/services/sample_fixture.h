#pragma once
// The sample service on a loopback port with the client pointed at it: a fresh store, virtual
// time, fresh sample state and nobody signed in; all of it undone at the end.
#include <gtest/gtest.h>

#include "endpoints.h"
#include "net_test_support.h"
#include "sample_service.h"
#include "services/api_service.h"

namespace nettest {

struct SampleFixture {
  testsupport::Isolation iso;
  SampleService service;

  SampleFixture() {
    sample::resetGeneralState();
    sample::resetAudioState();
    EXPECT_TRUE(service.listen(0));
    NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(service.port()));
    sessionToken.reset();
    sessionUser.reset();
  }
  ~SampleFixture() {
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
    sample::resetGeneralState();
    sample::resetAudioState();
  }
  ApiReply login(const QString& email, const QString& password) {
    return run(ApiService::login(email, password)).value_or(ApiReply());
  }
};

}  // namespace nettest
