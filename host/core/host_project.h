// What the engine needs to start: where its files are and how to enter the application library.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumo::host {

#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

class HostProject {
 public:
  static constexpr std::string_view kAssetsFolderName = "engine_assets";
  static constexpr std::string_view kIcuDataFileName = "icudtl.dat";
#ifdef _WIN32
  // The engine loads the library by this full name, so it need not end in .dll.
  static constexpr std::string_view kAppLibraryFileName = "app.so";
#else
  static constexpr std::string_view kAppLibraryFileName = "libapp.so";
#endif

  // Paths stay relative to the program's folder; the engine resolves them there.
  explicit HostProject(std::string_view dataFolder, char separator = kNativeSeparator);

  const std::string& assetsPath() const { return assetsPath_; }
  const std::string& icuDataPath() const { return icuDataPath_; }
  const std::string& appLibraryPath() const { return appLibraryPath_; }
  // Empty: the library's default entry point.
  const std::string& entryPoint() const { return entryPoint_; }
  const std::vector<std::string>& entryArguments() const { return entryArguments_; }
  void setEntryArguments(std::vector<std::string> arguments) { entryArguments_ = std::move(arguments); }

 private:
  std::string assetsPath_;
  std::string icuDataPath_;
  std::string appLibraryPath_;
  std::string entryPoint_;
  std::vector<std::string> entryArguments_;  // UTF-8
};

}  // namespace vellumo::host
