/*
 * Checks which registrar each plugin function receives. The test functions carry their number as a
 * template argument and record it with the registrar, so a swapped slot or a wrong registrar shows
 * up. The fake engine hands out registrars numbered by request, which ties each call to the name
 * asked for.
 */
#include <gtest/gtest.h>

#include <utility>

#include "host_plugins.h"
#include "test_fake_ports.h"

namespace vellumo::host {
namespace {

using fakes::FakeEngine;
using fakes::FakeHost;

std::vector<std::pair<int, RegistrarRef>> calls;

// Each N makes a separate function, giving plain function pointers that still tell which slot was
// called.
template <int N>
void plugin(RegistrarRef registrar) {
  calls.emplace_back(N, registrar);
}

HostPluginFunctions numberedPlugins() {
  return HostPluginFunctions{.fileSelector = &plugin<0>,
                             .firebaseCore = &plugin<1>,
                             .secureStorage = &plugin<2>,
                             .pictureGallery = &plugin<3>,
                             .audioLibraries = &plugin<4>,
                             .share = &plugin<5>,
                             .urlLauncher = &plugin<6>};
}

class HostPluginsTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  FakeHost host;
};

TEST_F(HostPluginsTest, EachPluginGetsTheRegistrarOfItsOwnNameOnceInOrder) {
  registerHostPlugins(host.engine, FakeEngine::kEngine, numberedPlugins());

  EXPECT_EQ(host.engine.registrarNames,
            (std::vector<std::string>{"file_selector", "firebase_core", "secure_storage", "picture_gallery",
                                      "audio_libraries", "share", "url_launcher"}));
  // Fatal, since the loop below indexes up to 6.
  ASSERT_EQ(calls.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(calls[i].first, i);
    EXPECT_EQ(calls[i].second, FakeEngine::registrarFor(static_cast<std::size_t>(i))) << i;
  }
}

TEST_F(HostPluginsTest, APluginWithoutFunctionIsLeftOut) {
  HostPluginFunctions plugins = numberedPlugins();
  plugins.share = nullptr;
  registerHostPlugins(host.engine, FakeEngine::kEngine, plugins);

  EXPECT_EQ(host.engine.registrarNames,
            (std::vector<std::string>{"file_selector", "firebase_core", "secure_storage", "picture_gallery",
                                      "audio_libraries", "url_launcher"}));
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls.back().first, 6);
  // Plugin 6 gets registrar 5: no registrar is requested for the missing function, so later ones
  // move up by one.
  EXPECT_EQ(calls.back().second, FakeEngine::registrarFor(5));
}

}  // namespace
}  // namespace vellumo::host
