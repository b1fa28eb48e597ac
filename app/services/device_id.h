#pragma once
// A stable identifier of this device for the usage-event tracker. The native channel
// "vellumo/device" has no answerer on this system, so the identifier normally is a random one made
// once per installation and kept in the preferences.
#include <QString>

#include <qcoro/qcorotask.h>

struct DeviceInfo {
  QString id;
  QString model;  // empty when the channel does not answer
};

class DeviceIdentity {
 public:
  static inline const QString kChannel = QStringLiteral("vellumo/device");
  static inline const QString kFallbackKey = QStringLiteral("vlm_device_fallback");

  // The identity of this run, computed at the first call. Never fails.
  static QCoro::Task<DeviceInfo> get();

  // Forgets the identity of this run, as a restart would (tests).
  static void _resetForTests();
};
