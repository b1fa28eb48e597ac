// The host's one window class: registered on the first open, unregistered when the last window object goes.
#pragma once

namespace vellumo::host {

class Win32Port;

class WindowClassRegistry {
 public:
  static constexpr const char16_t* kClassName = u"VellumoHostWindow";

  static WindowClassRegistry& instance();

  // Registers the class when it is not registered yet.
  const char16_t* className(Win32Port& port);
  void unregisterClass(Win32Port& port);
  bool isRegistered() const { return registered_; }

 private:
  WindowClassRegistry() = default;

  bool registered_ = false;
};

}  // namespace vellumo::host
