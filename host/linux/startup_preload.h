// Loads the application library, with everything it links, while Qt connects to the display: mapping
// and relocating it takes a few milliseconds that otherwise come after the connection, before the first
// frame. Loading libraries, and making threads, are serialised with a load in the process, so the loading
// waits for a stretch where Qt talks to the display without loading anything or making a thread (on X11
// once the screens are made, elsewhere once the platform plug-in is loaded). What the X11 plug-in links
// (Qt's X11 layer) loads at once, while Qt starts up to the point of loading it.
#pragma once

#include <QLoggingCategory>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vellumo::host::qt {

class StartupPreload {
 public:
  // A thread that loads `atOnce` at once, then `library` once let go (go(), the platform plug-in, or
  // join()). A library that cannot be loaded is skipped: whoever loads it next meets the failure.
  explicit StartupPreload(std::string library, std::vector<std::string> atOnce = {});
  ~StartupPreload();  // joins
  StartupPreload(const StartupPreload&) = delete;
  StartupPreload& operator=(const StartupPreload&) = delete;

  // For this program: Qt's X11 layer where Qt takes that platform, and the application library in the
  // data folder beside the program's file, let go once Qt has made its X11 screens (on other platforms
  // once it has loaded its plug-in). Null when the program's file cannot be found.
  static std::unique_ptr<StartupPreload> forThisProgram();
  // Whether Qt will take the X11 platform: the one QT_QPA_PLATFORM names, else X11 where there is a
  // display and the session is not a Wayland one.
  static bool qtTakesX11();

  // Lets the loading start once Qt has registered the log category named `category` (at once when it is
  // registered already). The name must outlive the preload.
  void goOnceQtRegisters(const char* category);
  void go();
  bool released() const;  // whether the loading was let go
  // Lets the loading start if it has not, and waits for its end. A loaded library stays for the life of
  // the process, as the engine keeps it.
  void join();
  bool loaded() const { return loaded_; }  // once joined

 private:
  static void categoryRegistered(QLoggingCategory* category);

  std::string library_;
  std::vector<std::string> atOnce_;
  bool loaded_ = false;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool go_ = false;
  bool watching_ = false;
  std::thread thread_;
};

}  // namespace vellumo::host::qt
