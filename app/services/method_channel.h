#pragma once
// A named channel to native code carrying method calls. This system has no native side: nothing
// answers, and every call fails. Tests install a handler to play the native side.
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class MethodChannel {
 public:
  // Answers the call's result, or nullopt for a failed call (an error of the native side).
  using Handler = std::function<QCoro::Task<std::optional<Json>>(QString method)>;

  explicit MethodChannel(QString name) : name_(std::move(name)) {}
  const QString& name() const { return name_; }

  // The native side's answer; nullopt when nothing handles the channel or the call failed.
  QCoro::Task<std::optional<Json>> invoke(QString method) const;

  // Installs the native side of a channel; an empty handler removes it.
  static void setHandler(const QString& channel, Handler handler);
  static void clearHandlers();

 private:
  QString name_;
};
