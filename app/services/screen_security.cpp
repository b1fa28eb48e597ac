/*
 * Sends a bare "enable" or "disable" over the platform channel and reports no result.
 */
#include "screen_security.h"

#include "services/method_channel.h"

QCoro::Task<> ScreenSecurity::enable() { co_await MethodChannel(kChannel).invoke(QStringLiteral("enable")); }

QCoro::Task<> ScreenSecurity::disable() {
  co_await MethodChannel(kChannel).invoke(QStringLiteral("disable"));
}
