// The host's window: runs the engine's view as its content and shows itself once the first frame is drawn.
#pragma once

#include "host_plugins.h"
#include "host_project.h"
#include "win32_window.h"

namespace vellumo::host {

class EngineHostWindow : public Win32Window {
 public:
  EngineHostWindow(HostPorts ports, const HostProject& project, const HostPluginFunctions& plugins);
  ~EngineHostWindow() override;

  const HostProject& project() const { return project_; }
  ViewControllerRef viewController() const { return viewController_; }

 protected:
  LResult handleWindowMessage(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) override;
  bool onNativeWindowCreated() override;
  void onNativeWindowDestroyed() override;

 private:
  void destroyViewController();
  static void showOnFirstFrame(void* self);

  HostProject project_;
  ViewControllerRef viewController_ = nullptr;  // owns the engine
  HostPluginFunctions plugins_;
};

}  // namespace vellumo::host
