#pragma once
// The app with a plain page under an editor pushed on it (its result kept), the fake service for
// mail_admin.php, and the small steps the editor tests share.
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/mail_console/pu_widgets.h"

namespace mailtest {

inline FakeResponse json(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  f.delayMs = delayMs;
  return f;
}

inline void tap(QWidget* w) {
  ASSERT_TRUE(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

class EditorTest : public ::testing::Test {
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
    testsupport::settleAndReap();
    app.reset();
    NetClient::resetTransportForTests();
    sessionToken.reset();
    ThemeNotifier::isDarkMode.set(true);
  }
  // Shows the app with a plain page and pushes the editor on it.
  template <typename P>
  P* push(P* editor, int width = 900) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, 1100);
    app->show();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    result = std::make_shared<testsupport::Box<QVariant>>();
    testsupport::storeInto<QVariant>(app->navigator()->push(editor, Navigator::Transition::None), result);
    testsupport::settle();
    return editor;
  }
  void serve(const Json& reply, int delayMs = 0) {
    fake.fallback([reply, delayMs](const FakeRequest&) { return json(reply, delayMs); });
  }
  QByteArray lastBody() {
    const auto reqs = fake.requestsTo(QStringLiteral("mail_admin.php"));
    return reqs.isEmpty() ? QByteArray() : reqs.last().body;
  }
  int posts() { return fake.count(QStringLiteral("mail_admin.php")); }
  // Taps the named button of the page and waits until its request was answered.
  void press(QWidget* page, const char* name) {
    auto* b = page->findChild<PuButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    const int before = posts();
    tap(b);
    testsupport::pumpUntil([&]() { return posts() > before; }, 2000, 3000);
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
  }
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  qint64 snackMs() const { return app->messenger()->currentDuration(); }

  testsupport::Isolation iso;
  FakeService fake;
  std::unique_ptr<VellumoApp> app;
  std::shared_ptr<testsupport::Box<QVariant>> result;
};

}  // namespace mailtest
