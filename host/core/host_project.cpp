/*
 * Joins the data folder to three fixed names once, at construction, without touching the disk.
 */
#include "host_project.h"

namespace vellumo::host {

namespace {

// "data", '/' and "icudtl.dat" give "data/icudtl.dat"; the separator is added even after an empty
// folder.
std::string joinPath(std::string_view folder, char separator, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path.append(folder);
  path.push_back(separator);
  path.append(name);
  return path;
}

}  // namespace

HostProject::HostProject(std::string_view dataFolder, char separator)
    : assetsPath_(joinPath(dataFolder, separator, kAssetsFolderName)),
      icuDataPath_(joinPath(dataFolder, separator, kIcuDataFileName)),
      appLibraryPath_(joinPath(dataFolder, separator, kAppLibraryFileName)) {}

}  // namespace vellumo::host
