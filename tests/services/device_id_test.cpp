// The device identity (the native channel's answer or the stored random fallback) and the
// screen-capture guard, whose channel nobody answers on this system.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "services/device_id.h"
#include "services/method_channel.h"
#include "services/screen_security.h"
#include "test_support.h"

namespace {

// The form of a generated fallback: "r-" and exactly ten lowercase hex digits, anchored at both
// ends. A channel id comes out with "a-" in front, so a match also shows which of the two sources
// was used.
const QRegularExpression kFallback(QStringLiteral("^r-[0-9a-f]{10}$"));

// One installation for as long as the object lives. It is a plain struct and not a gtest fixture,
// so a test can make several in a row. The handlers set by answer() capture `this`, which is why
// the destructor clears them before `calls` is destroyed.
struct Device {
  testsupport::Isolation iso;
  QStringList calls;  // methods the native side was asked for

  Device() { restart(); }
  ~Device() {
    MethodChannel::clearHandlers();
    DeviceIdentity::_resetForTests();
  }
  // A new run: the identity is computed again, the preferences are read from their file.
  static void restart() {
    // Dropping the identity alone would leave the preferences in memory. With the reload as well,
    // an id seen after restart() must have reached the file.
    DeviceIdentity::_resetForTests();
    Prefs::main().reload();
  }
  // The native side answers every call with `answer` (nullopt: it reports an error).
  void answer(const QString& channel, std::optional<Json> answer) {
    // `answer` is captured by value because the handler outlives this call. The body never
    // suspends, so the method name is already in `calls` when the handler returns its task.
    MethodChannel::setHandler(channel, [this, answer](QString method) -> QCoro::Task<std::optional<Json>> {
      calls << method;
      co_return answer;
    });
  }
  static DeviceInfo get() {
    // "unfinished" matches neither id form, so a call that never completes shows up as a failed
    // comparison and not as a read of an empty optional.
    return testsupport::run(DeviceIdentity::get()).value_or(DeviceInfo{"unfinished", {}});
  }
};

}  // namespace

TEST(DeviceIdentity, AFreshInstallationKeepsOneRandomId) {
  QString first;
  {
    // The inner scope ends the first installation, with its handlers and cached identity, before
    // `other` is built.
    Device d;
    const DeviceInfo info = Device::get();
    EXPECT_TRUE(kFallback.match(info.id).hasMatch()) << info.id.toStdString();
    EXPECT_EQ(info.model, QString());
    EXPECT_EQ(Prefs::main().getString(DeviceIdentity::kFallbackKey), info.id);
    for (int run = 0; run < 3; ++run) {
      Device::restart();
      EXPECT_EQ(Device::get().id, info.id);
    }
    first = info.id;
  }
  Device other;  // another installation
  EXPECT_NE(Device::get().id, first);
}

TEST(DeviceIdentity, ADamagedStoredFallbackIsReplaced) {
  struct Case {
    const char* name;
    Json stored;
    // The stored id is judged by type and length, not by the generated form: "abcdefgh" does not
    // match kFallback yet stays, while "r-12345" has seven characters and goes. The number
    // 123456789 is long enough but is not text, so it is replaced.
    bool kept;
  };
  const QList<Case> cases = {
      {"seven characters", "r-12345", false}, {"empty", "", false},
      {"not a text", 123456789, false},       {"eight characters, hand-made", "abcdefgh", true},
      {"a proper one", "r-0a1b2c3d4e", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Device d;
    Prefs::main().set(DeviceIdentity::kFallbackKey, c.stored);
    const QString id = Device::get().id;
    if (c.kept) {
      EXPECT_EQ(id, asText(c.stored));
    } else {
      EXPECT_TRUE(kFallback.match(id).hasMatch()) << id.toStdString();
      EXPECT_EQ(Prefs::main().getString(DeviceIdentity::kFallbackKey), id);
    }
  }
}

TEST(DeviceIdentity, WhatTheChannelAnswers) {
  struct Case {
    const char* name;
    std::optional<Json> answer;  // nullopt: the call fails
    QString id;                  // empty: the fallback
    QString model;
  };
  // A channel id is trimmed, lowercased and given "a-": "  AbCdEf0123 \n" becomes "a-abcdef0123".
  // Unlike a stored fallback, a number is accepted here. The shared identifier is refused whatever
  // its case. The model is judged apart from the id, so "Emulator" and "M" survive beside a
  // fallback id.
  const QList<Case> cases = {
      {"blanks and capitals", Json{{"id", "  AbCdEf0123 \n"}, {"model", "  Pixel 7 "}}, "a-abcdef0123",
       "Pixel 7"},
      {"eight characters", Json{{"id", "12345678"}}, "a-12345678", ""},
      {"a number", Json{{"id", 123456789}, {"model", "X"}}, "a-123456789", "X"},
      {"the shared identifier", Json{{"id", "9774D56D682E549C"}, {"model", "Emulator"}}, "", "Emulator"},
      {"seven characters", Json{{"id", "1234567"}}, "", ""},
      {"no identifier", Json{{"model", "M"}}, "", "M"},
      {"not a map", Json("a-device-id"), "", ""},
      {"a list", Json::array({"12345678"}), "", ""},
      {"an error", std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Device d;
    d.answer(DeviceIdentity::kChannel, c.answer);
    const DeviceInfo info = Device::get();
    EXPECT_EQ(d.calls, QStringList{"info"});
    if (c.id.isEmpty()) {
      EXPECT_TRUE(kFallback.match(info.id).hasMatch()) << info.id.toStdString();
    } else {
      EXPECT_EQ(info.id, c.id);
      // A channel id is not written to the preferences; only the fallback needs storing to stay
      // the same.
      EXPECT_FALSE(Prefs::main().contains(DeviceIdentity::kFallbackKey));
    }
    EXPECT_EQ(info.model, c.model);
    Device::get();  // kept for the run: the channel is asked once
    EXPECT_EQ(d.calls.size(), 1);
  }
  {
    Device d;  // a native side that throws counts as a failed call
    MethodChannel::setHandler(DeviceIdentity::kChannel, [](QString) -> QCoro::Task<std::optional<Json>> {
      // The co_return after the throw is never reached, but it makes the lambda a coroutine, so
      // the exception travels inside the task and not out of the handler call.
      throw std::runtime_error("no such method");
      co_return std::nullopt;
    });
    EXPECT_TRUE(kFallback.match(Device::get().id).hasMatch());
  }
}

TEST(DeviceIdentity, WithoutAWritableStoreTheIdLastsForTheRun) {
  Device d;
  Prefs::main().setFailWrites(true);
  const DeviceInfo info = Device::get();
  Prefs::main().setFailWrites(false);
  // With no store the id comes from the clock: at 1000 ms it would be 1000000 in hex, "r-f4240".
  // The comparison needs Clock::nowMs() to read the same here as when the id was made.
  EXPECT_EQ(info.id, QStringLiteral("r-") + QString::number(Clock::nowMs() * 1000, 16));
  EXPECT_FALSE(Prefs::main().contains(DeviceIdentity::kFallbackKey));
}

TEST(DeviceIdentity, CallsDuringTheFirstShareItsAnswer) {
  Device d;
  int asked = 0;
  MethodChannel::setHandler(DeviceIdentity::kChannel, [&asked](QString) -> QCoro::Task<std::optional<Json>> {
    ++asked;
    // The delay keeps the first call open, so the second get() below arrives before there is an
    // identity to return.
    co_await Clock::delay(100);
    co_return std::nullopt;
  });
  auto a = std::make_shared<testsupport::Box<DeviceInfo>>();
  auto b = std::make_shared<testsupport::Box<DeviceInfo>>();
  testsupport::storeInto<DeviceInfo>(DeviceIdentity::get(), a);
  testsupport::storeInto<DeviceInfo>(DeviceIdentity::get(), b);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return a->done && b->done; }));
  EXPECT_EQ(asked, 1);
  // The channel gave nothing, so both ids are fallbacks; equal ones mean a single fallback was
  // made for both callers.
  EXPECT_EQ(a->value->id, b->value->id);
  EXPECT_EQ(Prefs::main().getString(DeviceIdentity::kFallbackKey), a->value->id);
}

TEST(ScreenSecurity, CallsEndQuietlyWhateverTheNativeSideDoes) {
  Device d;
  // Nobody answers: both complete at once.
  for (auto call : {&ScreenSecurity::enable, &ScreenSecurity::disable}) {
    auto box = std::make_shared<testsupport::Box<bool>>();
    testsupport::storeVoid(call(), box);
    // Checked without pumping events, so the call has to finish before it returns.
    EXPECT_TRUE(box->done);
  }
  // A null answer is still an answer: the optional holds a value, unlike the nullopt used for an
  // error below.
  d.answer(ScreenSecurity::kChannel, Json(nullptr));
  EXPECT_TRUE(testsupport::run(ScreenSecurity::enable()));
  EXPECT_TRUE(testsupport::run(ScreenSecurity::disable()));
  EXPECT_EQ(d.calls, (QStringList{"enable", "disable"}));
  d.answer(ScreenSecurity::kChannel, std::nullopt);  // an error
  EXPECT_TRUE(testsupport::run(ScreenSecurity::enable()));
  MethodChannel::setHandler(ScreenSecurity::kChannel, [](QString) -> QCoro::Task<std::optional<Json>> {
    throw std::runtime_error("denied");
    co_return std::nullopt;
  });
  EXPECT_TRUE(testsupport::run(ScreenSecurity::disable()));
}
