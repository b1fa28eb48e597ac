#pragma once
// A test of one page inside the whole app on the fake service: signed in with a token, dark theme,
// no animations (a test that needs another user, token or theme sets it after AppPageTest::SetUp());
// tear-down closes overlays and swaps the page out before the app goes, so a request still in flight finds
// its page gone.
#include <QPointer>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

#include "core/json.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace testsupport {

// A JSON reply, optionally held back for `delayMs`.
inline FakeResponse jsonReply(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  f.delayMs = delayMs;
  return f;
}

class AppPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("tok");
    ThemeNotifier::isDarkMode.set(true);
  }
  void TearDown() override {
    if (app) {
      app->overlays()->closeAll();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    }
    settleAndReap();
    app.reset();
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
    ThemeNotifier::isDarkMode.set(true);
  }
  // The app at that size, shown, with `shown` as its only page.
  template <class P>
  P* showInApp(P* shown, int width, int height) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    app->navigator()->replaceAll(shown, Navigator::Transition::None);
    settle();
    return shown;
  }

  FakeService fake;
  std::unique_ptr<VellumoApp> app;
};

}  // namespace testsupport
