// Access to the stand-in application library that the engine loads in these tests.
#pragma once

#include <QLibrary>
#include <QString>
#include <string>

class StubApp {
 public:
  static QString builtPath() { return QStringLiteral(VELLUMO_TEST_STUB_APP); }

  // The same file the engine loads, so both see one copy of the stub's state.
  explicit StubApp(const QString& path = builtPath()) : library_(path) {
    library_.load();
    log_ = reinterpret_cast<const char* (*)()>(library_.resolve("stub_log"));
    note_ = reinterpret_cast<void (*)(const char*)>(library_.resolve("stub_note"));
    reset_ = reinterpret_cast<void (*)()>(library_.resolve("stub_reset"));
    provided_ = reinterpret_cast<void* (*)(const char*)>(library_.resolve("stub_provided"));
  }

  bool loaded() const {
    return log_ != nullptr && note_ != nullptr && reset_ != nullptr && provided_ != nullptr;
  }
  std::string log() const { return log_(); }
  void note(const std::string& entry) const { note_(entry.c_str()); }
  void reset() const { reset_(); }
  void* provided(const char* name) const { return provided_(name); }

 private:
  QLibrary library_;
  const char* (*log_)() = nullptr;
  void (*note_)(const char*) = nullptr;
  void (*reset_)() = nullptr;
  void* (*provided_)(const char*) = nullptr;
};
