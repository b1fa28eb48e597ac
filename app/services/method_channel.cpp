/*
 * Routes a named call through one handler table shared by all channel objects, so a handler set
 * later still serves existing channels.
 */
#include "method_channel.h"

#include <map>

namespace {
std::map<QString, MethodChannel::Handler>& handlers() {
  static std::map<QString, MethodChannel::Handler> h;
  return h;
}
}  // namespace

QCoro::Task<std::optional<Json>> MethodChannel::invoke(QString method) const {
  const auto it = handlers().find(name_);
  if (it == handlers().end()) co_return std::nullopt;
  // A copy: the handler may be replaced while its call is out.
  const Handler handler = it->second;
  try {
    // Awaited inside the try, so an exception thrown after the handler has suspended also becomes
    // nullopt.
    co_return co_await handler(std::move(method));
  } catch (...) {
    co_return std::nullopt;
  }
}

void MethodChannel::setHandler(const QString& channel, Handler handler) {
  if (handler)
    handlers()[channel] = std::move(handler);
  else
    handlers().erase(channel);
}

void MethodChannel::clearHandlers() { handlers().clear(); }
