/*
 * Checks that HostProject builds its asset, ICU data and library paths from the data folder and
 * the separator it is given.
 */
#include <gtest/gtest.h>

#include "host_project.h"

namespace vellumo::host {
namespace {

struct ProjectCase {
  char separator;
  const char* assets;
  const char* icu;
  const char* library;
};

class HostProjectPaths : public ::testing::TestWithParam<ProjectCase> {};

TEST_P(HostProjectPaths, StayRelativeToTheDataFolderWithTheGivenSeparator) {
  const ProjectCase& c = GetParam();
  // The separator is passed in rather than taken from the build platform, so both forms can be
  // tested on either one.
  const HostProject project("data", c.separator);
  EXPECT_EQ(project.assetsPath(), c.assets);
  EXPECT_EQ(project.icuDataPath(), c.icu);
  EXPECT_EQ(project.appLibraryPath(), c.library);
  EXPECT_EQ(project.entryPoint(), "");
  EXPECT_TRUE(project.entryArguments().empty());
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(
    Separators, HostProjectPaths,
    ::testing::Values(ProjectCase{'\\', "data\\engine_assets", "data\\icudtl.dat", "data\\app.so"},
                      ProjectCase{'/', "data/engine_assets", "data/icudtl.dat", "data/app.so"}));
#else
INSTANTIATE_TEST_SUITE_P(
    Separators, HostProjectPaths,
    ::testing::Values(ProjectCase{'\\', "data\\engine_assets", "data\\icudtl.dat", "data\\libapp.so"},
                      ProjectCase{'/', "data/engine_assets", "data/icudtl.dat", "data/libapp.so"}));
#endif

}  // namespace
}  // namespace vellumo::host
