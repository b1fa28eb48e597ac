// The engine port on Windows: forwards each operation to the engine library's C interface.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine_port.h"

namespace vellumo::host {

class WindowsEnginePort final : public EnginePort {
 public:
  // `programFolder` (UTF-8, no trailing separator) anchors the project's relative paths; empty leaves them
  // as they are.
  explicit WindowsEnginePort(std::string programFolder);

  EngineRef createEngine(const HostProject& project) override;
  ViewControllerRef createViewController(int width, int height, EngineRef engine) override;
  EngineRef controllerEngine(ViewControllerRef controller) override;
  ViewRef controllerView(ViewControllerRef controller) override;
  void destroyViewController(ViewControllerRef controller) override;

  Hwnd viewNativeWindow(ViewRef view) override;
  void forceRedraw(ViewRef view) override;

  RegistrarRef registrarForPlugin(EngineRef engine, const char* registrationName) override;
  void setNextFrameCallback(EngineRef engine, NextFrameCallback callback, void* userData) override;
  void reloadSystemFonts(EngineRef engine) override;

  std::optional<LResult> handleTopLevelMessage(ViewControllerRef controller, Hwnd window,
                                               std::uint32_t message, WParam wParam, LParam lParam) override;

  unsigned monitorDpi(Hmonitor monitor) override;
  void resyncOutputStreams() override;

  // The project's path beside the program: relative paths are put under the program's folder.
  std::string resolvePath(const std::string& path) const;

 private:
  std::string programFolder_;
  // The engine redraws through the controller; a view is known by the controller that gave it out.
  std::vector<std::pair<ViewRef, ViewControllerRef>> viewOwners_;
};

}  // namespace vellumo::host
