#pragma once
// The session-expiry handler (installed once at start-up) and its guard, shared by the network
// client, which detects an expiry, and the entry point, which installs the handler.
#include <functional>

#include <qcoro/qcorotask.h>

extern std::function<QCoro::Task<>()> onSessionExpired;
extern bool sessionExpiryRunning;
