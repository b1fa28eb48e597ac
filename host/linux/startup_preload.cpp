#include "startup_preload.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "host_project.h"
#include "host_startup.h"

namespace vellumo::host::qt {

namespace {

// The one preload watching Qt's categories, the category it waits for, and the filter it stands in front
// of.
StartupPreload* watcher = nullptr;
const char* awaited = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// Qt's X11 plug-in registers its screen category once it has made the screens, after it started its event
// thread and loaded the cursor library. Both wait for a load in progress (a new thread's thread-local
// storage is set up under the loader's lock): let go at the plug-in, the load held the thread up 1-4 ms.
// From the screens on Qt talks to the display and reads keyboard tables without loading anything until
// its input method plug-in.
constexpr const char* kX11ScreensMade = "qt.qpa.screen";
// Registered when Qt first loads a library, which the first time in a process is the platform plug-in.
constexpr const char* kQtLoadedALibrary = "qt.core.library";

}  // namespace

StartupPreload::StartupPreload(std::string library, std::vector<std::string> atOnce)
    : library_(std::move(library)), atOnce_(std::move(atOnce)), thread_([this]() {
        // Qt's flags for a library it loads, so its own load later finds this one. Never closed.
        for (const std::string& early : atOnce_) dlopen(early.c_str(), RTLD_LAZY | RTLD_LOCAL);
        {
          std::unique_lock lock(mutex_);
          wake_.wait(lock, [this]() { return go_; });
        }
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

bool StartupPreload::released() const {
  const std::lock_guard lock(mutex_);
  return go_;
}

void StartupPreload::goOnceQtRegisters(const char* category) {
  if (watcher != nullptr) return;
  watcher = this;
  awaited = category;
  watching_ = true;
  previousFilter = nullptr;  // the categories already there have their levels
  // Qt runs the filter at once for every category it has, then for each new one.
  previousFilter = QLoggingCategory::installFilter(&StartupPreload::categoryRegistered);
}

void StartupPreload::categoryRegistered(QLoggingCategory* category) {
  if (previousFilter != nullptr) previousFilter(category);
  if (watcher != nullptr && std::strcmp(category->categoryName(), awaited) == 0) watcher->go();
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
  const bool x11 = qtTakesX11();
  std::vector<std::string> atOnce;
  if (x11) atOnce.emplace_back("libQt6XcbQpa.so.6");
  auto preload = std::make_unique<StartupPreload>(
      (program.parent_path() / kDataFolder / HostProject::kAppLibraryFileName).string(), std::move(atOnce));
  preload->goOnceQtRegisters(x11 ? kX11ScreensMade : kQtLoadedALibrary);
  return preload;
}

bool StartupPreload::qtTakesX11() {
  const auto set = [](const char* value) { return value != nullptr && value[0] != '\0'; };
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (set(platform)) return std::strncmp(platform, "xcb", 3) == 0;
  const char* session = std::getenv("XDG_SESSION_TYPE");
  return set(std::getenv("DISPLAY")) && !(set(session) && std::strcmp(session, "wayland") == 0);
}

}  // namespace vellumo::host::qt
