// The Windows program's entry point: the real ports, the real plug-ins, and the platform-free start-up.
#include "windows_headers.h"

#include <algorithm>
#include <string>

#include "command_line.h"
#include "host_startup.h"
#include "vellumo_plugins.h"
#include "windows_engine_port.h"
#include "windows_win32_port.h"

namespace {

using vellumo::host::RegistrarRef;

VlRegistrar* registrar(RegistrarRef ref) { return reinterpret_cast<VlRegistrar*>(ref); }

// Longest path Windows hands out, in UTF-16 units with the terminator.
constexpr DWORD kMaxPathUnits = 32768;

// The program's own folder in UTF-8, empty when Windows does not tell it.
std::string programFolder(vellumo::host::Win32Port& port) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0) return {};
    if (length < size) {
      path.resize(length);
      break;
    }
    if (size >= kMaxPathUnits) return {};  // cut short: better no folder than a wrong one
    path.resize(std::min<DWORD>(size * 2, kMaxPathUnits));
  }
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return {};
  path.resize(separator);
  return vellumo::host::utf8FromWide(port, reinterpret_cast<const char16_t*>(path.c_str()));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  vellumo::host::WindowsWin32Port win32;
  vellumo::host::WindowsEnginePort engine(programFolder(win32));

  vellumo::host::HostPluginFunctions plugins;
  plugins.fileSelector = [](RegistrarRef r) { FileSelectorPluginRegisterWithRegistrar(registrar(r)); };
  plugins.firebaseCore = [](RegistrarRef r) { FirebaseCorePluginRegisterWithRegistrar(registrar(r)); };
  plugins.secureStorage = [](RegistrarRef r) { SecureStoragePluginRegisterWithRegistrar(registrar(r)); };
  plugins.pictureGallery = [](RegistrarRef r) { PictureGalleryPluginRegisterWithRegistrar(registrar(r)); };
  plugins.audioLibraries = [](RegistrarRef r) { AudioLibrariesPluginRegisterWithRegistrar(registrar(r)); };
  plugins.share = [](RegistrarRef r) { SharePluginRegisterWithRegistrar(registrar(r)); };
  plugins.urlLauncher = [](RegistrarRef r) { UrlLauncherPluginRegisterWithRegistrar(registrar(r)); };

  return vellumo::host::runHost({win32, engine}, plugins);
}
