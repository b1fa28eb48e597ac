/*
 * Gives the shared expiry handler and guard their single definition.
 */
#include "session_expiry.h"

// Empty until assigned; calling it then throws std::bad_function_call.
std::function<QCoro::Task<>()> onSessionExpired;
bool sessionExpiryRunning = false;
