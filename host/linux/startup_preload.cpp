#include "startup_preload.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "host_project.h"
#include "host_startup.h"

namespace vellumo::host::qt {

namespace {

// The one preload watching Qt's categories, and the filter it stands in front of.
StartupPreload* watcher = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

}  // namespace

StartupPreload::StartupPreload(std::string library)
    : library_(std::move(library)), thread_([this]() {
        {
          std::unique_lock lock(mutex_);
          wake_.wait(lock, [this]() { return go_; });
        }
        // Qt's flags for a library it loads, so the engine's load later finds this one. Never closed.
        loaded_ = dlopen(library_.c_str(), RTLD_LAZY | RTLD_LOCAL) != nullptr;
      }) {}

StartupPreload::~StartupPreload() { join(); }

void StartupPreload::go() {
  {
    const std::lock_guard lock(mutex_);
    go_ = true;
  }
  wake_.notify_one();
}

void StartupPreload::goAfterQtsFirstLibrary() {
  if (watcher != nullptr) return;
  watcher = this;
  watching_ = true;
  previousFilter = nullptr;  // the categories already there have their levels
  // Qt runs the filter at once for every category it has, then for each new one.
  previousFilter = QLoggingCategory::installFilter(&StartupPreload::categoryRegistered);
}

void StartupPreload::categoryRegistered(QLoggingCategory* category) {
  if (previousFilter != nullptr) previousFilter(category);
  if (watcher != nullptr && std::strcmp(category->categoryName(), "qt.core.library") == 0) watcher->go();
}

void StartupPreload::join() {
  if (watching_) {
    watching_ = false;
    // Qt runs filters under its own lock, so once this returns none reads the watcher.
    QLoggingCategory::installFilter(previousFilter);
    watcher = nullptr;
  }
  go();
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<StartupPreload> StartupPreload::forThisProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return nullptr;
  auto preload = std::make_unique<StartupPreload>(
      (program.parent_path() / kDataFolder / HostProject::kAppLibraryFileName).string());
  preload->goAfterQtsFirstLibrary();
  return preload;
}

}  // namespace vellumo::host::qt
