// A stand-in for the application library: the engine tests load it to see what the engine calls, in
// which order, and with what.
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string& log() {
  static std::string text;
  return text;
}

std::vector<std::pair<std::string, void*>>& provided() {
  static std::vector<std::pair<std::string, void*>> objects;
  return objects;
}

void note(const std::string& entry) { log() += entry + "\n"; }

}  // namespace

STUB_EXPORT int vellumo_app_main(const char* dataDir, void* view) {
  auto* host = static_cast<QWidget*>(view);
  // Whether the host's window already shows when the library starts.
  const char* shown = host == nullptr ? " no-view" : host->window()->isVisible() ? " shown" : " hidden";
  note(std::string("main ") + (dataDir != nullptr ? dataDir : "null") + shown);
  if (host != nullptr) {
    auto* layout = new QVBoxLayout(host);
    auto* content = new QLabel(QStringLiteral("stub content"), host);
    content->setObjectName(QStringLiteral("stub_content"));
    layout->addWidget(content);
  }
  return 0;
}

// An entry point whose content comes a few turns of the loop later, as after an awaited start-up step.
STUB_EXPORT int stub_main_late(const char*, void* view) {
  note("main late");
  QPointer<QWidget> host(static_cast<QWidget*>(view));
  QTimer::singleShot(5, [host]() {
    if (host == nullptr) return;
    note("content");
    new QLabel(QStringLiteral("late content"), host);
  });
  return 0;
}

STUB_EXPORT void vellumo_app_shutdown() { note("shutdown"); }

STUB_EXPORT void vellumo_platform_provide(const char* name, void* impl) {
  note(std::string("provide ") + name + (impl != nullptr ? "" : " null"));
  if (impl != nullptr) provided().emplace_back(name, impl);
}

// Test access.
STUB_EXPORT const char* stub_log() { return log().c_str(); }
STUB_EXPORT void stub_note(const char* entry) { note(entry); }
STUB_EXPORT void stub_reset() {
  log().clear();
  provided().clear();
}
// The latest object handed over under the name; null when none.
STUB_EXPORT void* stub_provided(const char* name) {
  for (auto it = provided().rbegin(); it != provided().rend(); ++it)
    if (it->first == name) return it->second;
  return nullptr;
}
