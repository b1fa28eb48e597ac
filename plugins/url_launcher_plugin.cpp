/*
 * Opens web and mail links with the desktop's own handler after a check that lets no other scheme
 * through, and provides that launcher to the registrar.
 */
#include <QDesktopServices>

#include "platform/interface_names.h"
#include "qt_platform.h"
#include "vellumo_plugins.h"

namespace vellumo::plugins {

bool DesktopUrlLauncher::canLaunch(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
  // A mail link holds its recipient in the path, so "mailto:?subject=x", which has only a query,
  // is refused.
  if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
  // Other schemes (file, javascript, custom handlers) could run or open anything on the machine.
  return false;
}

bool DesktopUrlLauncher::launch(const QUrl& url) { return canLaunch(url) && QDesktopServices::openUrl(url); }

}  // namespace vellumo::plugins

extern "C" void UrlLauncherPluginRegisterWithRegistrar(VlRegistrar* registrar) {
  if (registrar == nullptr) return;
  UrlLauncher* impl = new vellumo::plugins::DesktopUrlLauncher;
  VlRegistrarProvide(registrar, platform_names::kUrlLauncher, impl);
}
