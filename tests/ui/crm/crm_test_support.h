#pragma once
// What the CRM page tests share: a real-time wait (the virtual clock stands still while replies
// come over loopback) and a fixture of the app window against the fake service, dark look.
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "fake_service/fake_service.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace crmtest {

inline bool crmWait(const std::function<bool()>& done, int realMs = 8'000) {
  return testsupport::pumpUntil(done, 1, realMs, 0);
}

class CrmUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    ThemeNotifier::isDarkMode.set(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("t-crm");
    app = std::make_unique<VellumoApp>();
    app->resize(560, 900);
    app->show();
  }
  void TearDown() override {
    app.reset();
    // Retired tab views wait for their deferred deletion; their animations must not outlive the test.
    testsupport::settleAndReap();
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
    ThemeNotifier::isDarkMode.set(true);
  }
  int requests() const { return fake.count(QStringLiteral("crm_v2.php")); }
  // Waits until n requests were answered and their replies applied.
  bool answered(int n) {
    return crmWait([&]() { return requests() >= n; }) && testsupport::waitForReplies();
  }

  testsupport::Isolation iso;
  FakeService fake;
  std::unique_ptr<VellumoApp> app;
};

}  // namespace crmtest
