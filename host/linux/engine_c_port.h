// The host's engine operations over the engine's C interface.
#pragma once

#include <QString>
#include <map>

#include "engine_port.h"

namespace vellumo::host::qt {

class EngineCPort : public EnginePort {
 public:
  // The project's relative paths are taken from `programDir`, never from the working folder.
  explicit EngineCPort(QString programDir);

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

 private:
  QString programDir_;
  // The engine redraws through the controller; the host names the view.
  std::map<ViewRef, ViewControllerRef> controllerOfView_;
};

}  // namespace vellumo::host::qt
