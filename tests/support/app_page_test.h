#pragma once
// A test of one page inside the whole app on the fake service: signed in with a token, dark theme,
// no animations unless the fixture asks for other conditions (a test that needs another user, token or
// theme sets it after AppPageTest::SetUp());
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

// The look a test's pages run under.
struct AppConditions {
  bool dark = true;
  bool animations = false;
};

class AppPageTest : public ::testing::Test {
 protected:
  AppPageTest() = default;
  explicit AppPageTest(AppConditions conditions) : conditions_(conditions) {}
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(!conditions_.animations);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("tok");
    ThemeNotifier::isDarkMode.set(conditions_.dark);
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
  // The app at that size, shown, on its first page.
  VellumoApp* startApp(int width, int height) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    return app.get();
  }
  // The app at that size, shown, with `shown` as its only page.
  template <class P>
  P* showInApp(P* shown, int width, int height) {
    startApp(width, height);
    place(shown);
    settle();
    return shown;
  }
  // `shown` as the started app's only page.
  template <class P>
  P* place(P* shown) {
    app->navigator()->replaceAll(shown, Navigator::Transition::None);
    return shown;
  }
  // Signed in as `user` holding `role`.
  static void signIn(const char* role, Json user = Json::object()) {
    user["role"] = role;
    sessionUser = SessionUser(user);
  }
  // Waits until every reply has landed and `page` (when still there) has finished loading, then lets
  // what they posted run on a moving clock. False when the page is still loading.
  template <class P>
  static bool settled(const QPointer<P>& page) {
    testsupport::waitForReplies();
    const bool done = testsupport::pumpUntil([&page]() { return !page || !page->isLoading(); });
    testsupport::settleAndReap(8, 1);
    return done;
  }

  FakeService fake;
  std::unique_ptr<VellumoApp> app;

 private:
  AppConditions conditions_;
};

}  // namespace testsupport
