// The UI engine operations the host uses, behind an interface so that the engine's C interface, or a fake,
// can stand behind it.
#pragma once

#include <cstdint>
#include <optional>

#include "win32_port.h"

namespace vellumo::host {

class HostProject;

// Opaque engine objects; only the port knows what they point to.
struct EngineObject;
struct ViewControllerObject;
struct ViewObject;
struct RegistrarObject;
using EngineRef = EngineObject*;
using ViewControllerRef = ViewControllerObject*;
using ViewRef = ViewObject*;
using RegistrarRef = RegistrarObject*;

using NextFrameCallback = void (*)(void* userData);

class EnginePort {
 public:
  virtual ~EnginePort() = default;

  // Null when the engine cannot be made.
  virtual EngineRef createEngine(const HostProject& project) = 0;
  // Takes the engine over, also when it answers null; destroying the controller ends the engine.
  virtual ViewControllerRef createViewController(int width, int height, EngineRef engine) = 0;
  virtual EngineRef controllerEngine(ViewControllerRef controller) = 0;
  virtual ViewRef controllerView(ViewControllerRef controller) = 0;
  virtual void destroyViewController(ViewControllerRef controller) = 0;

  virtual Hwnd viewNativeWindow(ViewRef view) = 0;
  virtual void forceRedraw(ViewRef view) = 0;

  virtual RegistrarRef registrarForPlugin(EngineRef engine, const char* registrationName) = 0;
  // Called once, after the next frame has been drawn, possibly on another thread.
  virtual void setNextFrameCallback(EngineRef engine, NextFrameCallback callback, void* userData) = 0;
  virtual void reloadSystemFonts(EngineRef engine) = 0;

  // The engine sees top-level window messages first; no value means it left the message alone.
  virtual std::optional<LResult> handleTopLevelMessage(ViewControllerRef controller, Hwnd window,
                                                       std::uint32_t message, WParam wParam,
                                                       LParam lParam) = 0;

  // 0 when the monitor's DPI is unknown.
  virtual unsigned monitorDpi(Hmonitor monitor) = 0;
  // After the standard streams were pointed at a new console.
  virtual void resyncOutputStreams() = 0;
};

}  // namespace vellumo::host
