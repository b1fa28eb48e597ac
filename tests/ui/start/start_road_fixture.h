#pragma once
// What the splash and onboarding tests share: the client pointed at a fake service that says yes
// to everything, a stand-in main navigation named "mainNav", a shown navigator, virtual time and
// brand media and the shell hook restored afterwards.
#include <gtest/gtest.h>

#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "services/brand_media.h"
#include "services/net_client.h"
#include "shell_hooks.h"
#include "support/test_support.h"

class StartRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
    BrandMedia::_resetForTests();
    savedHome_ = ShellHooks::makeMainNavigation;
    ShellHooks::makeMainNavigation = []() -> QWidget* {
      auto* p = new Page;
      p->setObjectName(QStringLiteral("mainNav"));
      return p;
    };
  }
  void TearDown() override {
    ShellHooks::makeMainNavigation = savedHome_;
    NetClient::resetTransportForTests();
    BrandMedia::_resetForTests();
  }
  // Moves virtual time in small steps, letting events run.
  static void advance(qint64 ms) {
    for (qint64 done = 0; done < ms; done += 10) {
      QCoreApplication::processEvents();
      Clock::advance(std::min<qint64>(10, ms - done));
    }
    QCoreApplication::processEvents();
  }
  QString topName() const { return nav.top() ? nav.top()->objectName() : QString(); }

  std::function<QWidget*()> savedHome_;
  testsupport::Isolation iso;
  FakeService fake;
  Navigator nav;
};
