// Finding and loading the media plug-in library beside this one. Only its absolute path is ever loaded,
// never a name the loader would search for or one taken relative to the working folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <iterator>

#include "qt_platform.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vellumo::plugins {

namespace {

#if defined(_WIN32)
constexpr char kMediaPluginsFileName[] = "vellumo_media_plugins.dll";
#else
constexpr char kMediaPluginsFileName[] = "libvellumo_media_plugins.so";
#endif

// The file this library was loaded from.
QString mediaLoaderOwnFile() {
#if defined(_WIN32)
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&mediaPluginsLibraryPath), &module))
    return {};
  wchar_t buffer[32768];
  const DWORD length = GetModuleFileNameW(module, buffer, static_cast<DWORD>(std::size(buffer)));
  if (length == 0 || length >= std::size(buffer)) return {};
  return QString::fromWCharArray(buffer, static_cast<qsizetype>(length));
#else
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&mediaPluginsLibraryPath), &info) == 0 || info.dli_fname == nullptr)
    return {};
  return QFile::decodeName(info.dli_fname);
#endif
}

}  // namespace

QString mediaPluginsLibraryPath() {
  const QFileInfo own(mediaLoaderOwnFile());
  if (own.filePath().isEmpty() || !own.isAbsolute()) return {};
  return own.absoluteDir().filePath(QLatin1String(kMediaPluginsFileName));
}

QFunctionPointer resolveMediaPluginFactory(const QString& path, const char* symbol) {
  if (path.isEmpty() || !QFileInfo(path).isAbsolute()) {
    qWarning("plugins: the media plug-in library has no absolute path");
    return nullptr;
  }
  // Checked first: for a missing file QLibrary would go on to try other names in that folder.
  if (!QFileInfo::exists(path)) {
    qWarning("plugins: no media plug-in library at %s", qPrintable(path));
    return nullptr;
  }
  // Stays loaded for the process: the objects it makes live as long as the app holds them.
  QLibrary library(path);
  if (!library.load()) {
    qWarning("plugins: cannot load the media plug-in library: %s", qPrintable(library.errorString()));
    return nullptr;
  }
  const QFunctionPointer factory = library.resolve(symbol);
  if (factory == nullptr) qWarning("plugins: the media plug-in library lacks %s", symbol);
  return factory;
}

}  // namespace vellumo::plugins
