#include "device_id.h"

#include <QRandomGenerator>
#include <chrono>
#include <optional>

#include "core/clock.h"
#include "core/prefs.h"
#include "core/single_flight.h"
#include "services/method_channel.h"

namespace {

// A platform identifier some devices share: worthless as an identity.
const QString kSharedAndroidId = QStringLiteral("9774d56d682e549c");

std::optional<DeviceInfo>& known() {
  static std::optional<DeviceInfo> info;
  return info;
}

SingleFlight<DeviceInfo>& flight() {
  static SingleFlight<DeviceInfo> f;
  return f;
}

QString randomFallback() {
  static const char kHex[] = "0123456789abcdef";
  QString id = QStringLiteral("r-");
  for (int i = 0; i < 10; ++i) id += QLatin1Char(kHex[QRandomGenerator::system()->bounded(16)]);
  return id;
}

qint64 nowMicros() {
  if (Clock::isVirtual()) return Clock::nowMs() * 1000;
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

QCoro::Task<DeviceInfo> compute() {
  QString platformId;
  QString model;
  const std::optional<Json> answer =
      co_await MethodChannel(DeviceIdentity::kChannel).invoke(QStringLiteral("info"));
  if (answer && answer->is_object()) {
    platformId = asText(json::at(*answer, "id")).trimmed().toLower();
    model = asText(json::at(*answer, "model")).trimmed();
  }
  if (platformId.size() < 8 || platformId == kSharedAndroidId) platformId.clear();

  QString id;
  if (!platformId.isEmpty()) {
    id = QStringLiteral("a-") + platformId;
  } else {
    id = Prefs::main().getString(DeviceIdentity::kFallbackKey).value_or(QString());
    if (id.size() < 8) {
      id = randomFallback();
      // A store that cannot be written gives an identifier for this run only.
      if (!Prefs::main().setString(DeviceIdentity::kFallbackKey, id)) {
        // Not left in memory either, where a later write of another key would store it.
        Prefs::main().remove(DeviceIdentity::kFallbackKey);
        id = QStringLiteral("r-") + QString::number(nowMicros(), 16);
      }
    }
  }
  DeviceInfo info{id, model};
  known() = info;
  co_return info;
}

}  // namespace

QCoro::Task<DeviceInfo> DeviceIdentity::get() {
  if (known()) co_return *known();
  // Callers that arrive while the first computes share its answer, so a first run makes one fallback.
  co_return co_await flight().run([]() { return compute(); });
}

void DeviceIdentity::_resetForTests() {
  known().reset();
  flight() = SingleFlight<DeviceInfo>();
}
