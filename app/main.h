#pragma once
// The library's entry point and the pieces of start-up that tests drive one by one.
#include <QWidget>

#include <qcoro/qcorotask.h>

#define VELLUMO_EXPORT __attribute__((visibility("default")))

// Steps 2 and 3 of start-up: restore the stored mode, then keep storing every change.
void restoreDarkMode();
// The application's version text, from the build's one version source (the profile shows it).
void applyAppVersion();
// Removes the temporaries that writes killed midway left (the program's folders, and those listed
// for folders the person chose); start-up runs it on the first turn of the event loop.
void removeWriteLeftovers();
// The session-expiry handler that main installs.
QCoro::Task<> handleSessionExpired();
// The whole start-up; shows the root content inside `view` (a top-level window when null).
QCoro::Task<> appMain(QWidget* view);

extern "C" {
// Called by the engine once Qt runs: dataDir holds fonts and assets; view hosts the root content.
VELLUMO_EXPORT int vellumo_app_main(const char* dataDir, void* view);
// Releases the app's static state while Qt still lives.
VELLUMO_EXPORT void vellumo_app_shutdown();
}
