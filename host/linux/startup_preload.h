// Loads the application library, with everything it links, while Qt connects to the display: mapping
// and relocating it takes a few milliseconds that otherwise come after the connection, before the first
// frame. Loading libraries is serialised in the process, so the loading waits until Qt has loaded its
// platform plug-in; from then on Qt talks to the display for a while without loading anything.
#pragma once

#include <QLoggingCategory>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vellumo::host::qt {

class StartupPreload {
 public:
  // A thread that loads `library` once let go (go(), the platform plug-in, or join()). A library that
  // cannot be loaded is skipped: the engine meets the failure when it loads it and reports it.
  explicit StartupPreload(std::string library);
  ~StartupPreload();  // joins
  StartupPreload(const StartupPreload&) = delete;
  StartupPreload& operator=(const StartupPreload&) = delete;

  // For this program: its application library in the data folder beside its file, let go once Qt has
  // loaded its platform plug-in. Null when the program's file cannot be found.
  static std::unique_ptr<StartupPreload> forThisProgram();

  // Lets the loading start once Qt has loaded a library of its own, which the first time in a process
  // is the platform plug-in (Qt registers its log category for loading libraries then).
  void goAfterQtsFirstLibrary();
  void go();
  // Lets the loading start if it has not, and waits for its end. A loaded library stays for the life of
  // the process, as the engine keeps it.
  void join();
  bool loaded() const { return loaded_; }  // once joined

 private:
  static void categoryRegistered(QLoggingCategory* category);

  std::string library_;
  bool loaded_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool go_ = false;
  bool watching_ = false;
  std::thread thread_;
};

}  // namespace vellumo::host::qt
