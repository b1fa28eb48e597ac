// Stored notifications: what is kept, how the list is bounded, and when a payload opens a page.
#include <QFile>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/prefs.h"
#include "services/notification_service.h"
#include "services/session.h"
#include "test_support.h"

namespace {

// A notification part is attached as soon as a title or a body is given, and an empty QString
// counts as given. Only two nullopts leave the part out, which is what sends the handler to the
// texts inside `data`.
PushMessage message(std::optional<QString> id, std::optional<QString> title, std::optional<QString> body,
                    Json data = Json::object()) {
  PushMessage m;
  m.messageId = std::move(id);
  if (title || body) m.notification = PushMessage::Notification{std::move(title), std::move(body)};
  m.data = std::move(data);
  return m;
}

// Reads through getAll(), so the ids come back in list order, newest first, and stored elements
// that are not objects do not show up.
QStringList storedIds() {
  QStringList out;
  for (const Json& e : NotificationService::getAll()) out << asText(json::at(e, "id"));
  return out;
}

// The service keeps its state in statics, so it is reset on both sides of each test. `iso` is a
// member, so it is built before SetUp and destroyed after TearDown, and both resets run while it
// is in place.
class NotificationStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { NotificationService::_resetForTests(); }
  void TearDown() override { NotificationService::_resetForTests(); }
  testsupport::Isolation iso;
};

TEST_F(NotificationStoreTest, AnEntryKeepsItsFieldsInOrderAndTheSameIdIsStoredOnce) {
  // The payload carries its own "title" and "body" that differ from the notification part. This
  // shows that the part wins and that both keys are taken out of the stored data.
  PushMessage m = message(QStringLiteral("m-1"), QStringLiteral("নতুন অধ্যায়"), QStringLiteral("পড়ুন এখনই"),
                          Json{{"type", "story"}, {"title", "x"}, {"story_id", "12"}, {"body", "y"}});
  m.sentTimeMs = 1'700'000'000'000;
  vellumoBackgroundHandler(m);
  // The second delivery has the same id and must leave the list at one entry.
  vellumoBackgroundHandler(m);

  const QList<Json> all = NotificationService::getAll();
  ASSERT_EQ(all.size(), 1);
  // Comparing the dumped text rather than single fields also pins the key order. The time is the
  // message's sentTimeMs, not the clock.
  EXPECT_EQ(QString::fromUtf8(json::dump(all[0])),
            QStringLiteral(R"({"id":"m-1","title":"নতুন অধ্যায়","body":"পড়ুন এখনই","time":1700000000000,)"
                           R"("data":{"type":"story","story_id":"12"}})"));
}

TEST_F(NotificationStoreTest, TitleAndBodyFallBackToThePayloadAndNothingIsStoredWithoutEither) {
  // Without a notification part the payload's texts are used; without an id the time stands in.
  vellumoBackgroundHandler(message(std::nullopt, std::nullopt, std::nullopt, Json{{"title", "শিরোনাম"}}));
  const QList<Json> all = NotificationService::getAll();
  ASSERT_EQ(all.size(), 1);
  // Virtual time stands still between the handler call and this line, so the id and the time can
  // be compared with the clock exactly.
  EXPECT_EQ(asText(json::at(all[0], "id")), QString::number(Clock::nowMs()));
  EXPECT_EQ(asText(json::at(all[0], "title")), QStringLiteral("শিরোনাম"));
  EXPECT_EQ(asText(json::at(all[0], "body")), QString());
  EXPECT_EQ(asInt(json::at(all[0], "time")), Clock::nowMs());
  EXPECT_EQ(json::at(all[0], "data"), Json::object());

  Clock::advance(5);
  // Each message has its own id, so none can be turned away as a duplicate. The first has a part
  // with empty texts, which blocks the fallback to the payload's title; the second has no texts at
  // all; in the third an empty string and a null count as no text.
  const PushMessage empty[] = {
      message(QStringLiteral("a"), QString(), QString(), Json{{"title", "ignored: the part is present"}}),
      message(QStringLiteral("b"), std::nullopt, std::nullopt, Json{{"type", "stats"}}),
      message(QStringLiteral("c"), std::nullopt, std::nullopt, Json{{"title", ""}, {"body", nullptr}}),
  };
  for (const PushMessage& m : empty) vellumoBackgroundHandler(m);
  EXPECT_EQ(NotificationService::getAll().size(), 1);
}

TEST_F(NotificationStoreTest, TheFiftyFirstDropsTheOldest) {
  // Sends 51 messages, m0 to m50. The limit is 50 and new entries go to the front, so m50 comes
  // first, m1 last, and m0 is gone.
  for (int i = 0; i <= 50; ++i)
    vellumoBackgroundHandler(
        message(QStringLiteral("m%1").arg(i), QStringLiteral("t%1").arg(i), std::nullopt));
  const QStringList ids = storedIds();
  ASSERT_EQ(ids.size(), 50);
  EXPECT_EQ(ids.first(), QStringLiteral("m50"));
  EXPECT_EQ(ids.last(), QStringLiteral("m1"));
  EXPECT_FALSE(ids.contains(QStringLiteral("m0")));
}

TEST_F(NotificationStoreTest, ABrokenListReadsEmptyAndIsReplacedByTheNextMessage) {
  // In turn: JSON cut off in the middle, valid JSON that is an object instead of a list, and an
  // empty string.
  const QString broken[] = {QStringLiteral("[{\"id\":"), QStringLiteral("{\"id\":\"x\"}"), QString()};
  for (const QString& text : broken) {
    Prefs::main().setString(NotificationService::kListKey, text);
    EXPECT_TRUE(NotificationService::getAll().isEmpty()) << text.toStdString();
  }
  // Elements that are not objects are skipped when read, and still count in the stored list.
  Prefs::main().setString(NotificationService::kListKey,
                          QStringLiteral(R"([3,{"id":"old","title":"t"},null])"));
  EXPECT_EQ(storedIds(), QStringList{QStringLiteral("old")});
  vellumoBackgroundHandler(message(QStringLiteral("new"), QStringLiteral("t"), std::nullopt));
  EXPECT_EQ(storedIds(), (QStringList{QStringLiteral("new"), QStringLiteral("old")}));
  Prefs::main().setString(NotificationService::kListKey, QStringLiteral("not json"));
  vellumoBackgroundHandler(message(QStringLiteral("fresh"), std::nullopt, QStringLiteral("b")));
  EXPECT_EQ(storedIds(), QStringList{QStringLiteral("fresh")});
}

TEST_F(NotificationStoreTest, AListWrittenElsewhereIsReadFromDisk) {
  // Another execution context wrote the file behind the in-memory store.
  QFile f(Prefs::main().path());
  // WriteOnly truncates the file, so this text replaces everything the store had written there.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The list is stored as a string inside the preferences object, so it is JSON within JSON and
  // its quotes are escaped.
  f.write(
      R"({"vellumo_notifications":"[{\"id\":\"bg\",\"title\":\"t\",\"body\":\"\",\"time\":1,\"data\":{}}]"})");
  f.close();
  EXPECT_EQ(storedIds(), QStringList{QStringLiteral("bg")});
  // The duplicate check must see the entry from disk too; otherwise "bg" would be listed twice.
  vellumoBackgroundHandler(message(QStringLiteral("bg"), QStringLiteral("again"), std::nullopt));
  EXPECT_EQ(storedIds(), QStringList{QStringLiteral("bg")});
}

TEST_F(NotificationStoreTest, ReadAndClearZeroTheCounterAndReportAFailingStore) {
  vellumoBackgroundHandler(message(QStringLiteral("m"), QStringLiteral("t"), std::nullopt));
  NotificationService::unreadCount.set(3);
  EXPECT_TRUE(NotificationService::markAllRead());
  EXPECT_EQ(NotificationService::unreadCount.value(), 0);
  EXPECT_EQ(Prefs::main().getInt(NotificationService::kLastReadKey), Clock::nowMs());

  NotificationService::unreadCount.set(2);
  Prefs::main().setFailWrites(true);
  EXPECT_FALSE(NotificationService::clearAll());
  // A failed clear leaves the counter at 2: it may drop to zero only when the list is really gone.
  EXPECT_EQ(NotificationService::unreadCount.value(), 2);
  // The handler swallows the failure: the message is simply not stored.
  vellumoBackgroundHandler(message(QStringLiteral("lost"), QStringLiteral("t"), std::nullopt));
  Prefs::main().setFailWrites(false);
  // One check covers both failures: "m" survived the failed clear, and "lost" was never added.
  EXPECT_EQ(storedIds(), QStringList{QStringLiteral("m")});
  EXPECT_TRUE(NotificationService::clearAll());
  EXPECT_EQ(NotificationService::unreadCount.value(), 0);
  EXPECT_TRUE(NotificationService::getAll().isEmpty());
  // Clearing removes the key itself instead of storing an empty list.
  EXPECT_FALSE(Prefs::main().contains(NotificationService::kListKey));
}

TEST(NotificationCanOpen, AnswersByTypeAndStoryId) {
  struct Case {
    Json data;
    bool open;
  };
  // Stats, challenge and subscription need no id, while an unlisted type such as promo fails even
  // with a good one. A story needs a whole number above zero, given as a number or as text: " 9 "
  // passes once trimmed, but twenty nines exceed a 64-bit integer and fail. The type is
  // case-sensitive.
  const Case cases[] = {
      {nullptr, false},
      {Json::array(), false},
      {Json::object(), false},
      {Json{{"type", "stats"}}, true},
      {Json{{"type", "challenge"}}, true},
      {Json{{"type", "subscription"}}, true},
      {Json{{"type", "promo"}, {"story_id", 5}}, false},
      {Json{{"type", "story"}, {"story_id", 7}}, true},
      {Json{{"type", "story"}, {"story_id", "42"}}, true},
      {Json{{"type", "story"}, {"story_id", " 9 "}}, true},
      {Json{{"type", "story"}, {"story_id", 0}}, false},
      {Json{{"type", "story"}, {"story_id", "-3"}}, false},
      {Json{{"type", "story"}, {"story_id", "abc"}}, false},
      {Json{{"type", "story"}, {"story_id", "4.5"}}, false},
      {Json{{"type", "story"}, {"story_id", "99999999999999999999"}}, false},
      {Json{{"type", "story"}}, false},
      {Json{{"type", "Story"}, {"story_id", 3}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(NotificationService::canOpen(c.data), c.open) << c.data.dump();
}

// Swaps the service's three static hooks for recorders, so a test can read what would have been
// opened or tracked. The recorders capture `this`, so TearDown must put the saved hooks back
// before the fixture is destroyed.
class NotificationOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NotificationService::_resetForTests();
    // Filled by position, so the order here must match the members of `saved_`: nav, open, track.
    saved_ = {NotificationService::_hasNavigator, NotificationService::_openPage,
              NotificationService::_trackOpen};
    // Reads the member at call time, so a test can change `hasNavigator` midway.
    NotificationService::_hasNavigator = [this]() { return hasNavigator; };
    // Every target other than Story is recorded as "stats", without its id.
    NotificationService::_openPage = [this](NotificationService::Target t, qint64 id) {
      opened << (t == NotificationService::Target::Story ? QStringLiteral("story:%1").arg(id)
                                                         : QStringLiteral("stats"));
    };
    NotificationService::_trackOpen = [this](const Json& sid, const QString& journey) {
      tracked << textForm(sid) + u'/' + journey;
    };
    sessionToken.reset();
  }
  void TearDown() override {
    NotificationService::_hasNavigator = saved_.nav;
    NotificationService::_openPage = saved_.open;
    NotificationService::_trackOpen = saved_.track;
    NotificationService::_resetForTests();
    sessionToken.reset();
  }
  void signIn() { sessionToken = QStringLiteral("tok"); }

  testsupport::Isolation iso;
  bool hasNavigator = true;
  QStringList opened;
  QStringList tracked;
  struct {
    std::function<bool()> nav;
    std::function<void(NotificationService::Target, qint64)> open;
    std::function<void(const Json&, const QString&)> track;
  } saved_;
};

TEST_F(NotificationOpenTest, APayloadBeforeTheAppIsReadyOpensFiveHundredMillisecondsAfterIt) {
  signIn();
  NotificationService::openFromData(Json{{"type", "story"}, {"story_id", "12"}});
  EXPECT_TRUE(opened.isEmpty());
  // A later payload replaces the kept one.
  NotificationService::openFromData(Json{{"type", "story"}, {"story_id", 30}});
  NotificationService::markAppReady();
  // The boundary is checked from both sides: nothing at 499 ms, and the page at 499 + 1 = 500 ms.
  Clock::advance(499);
  EXPECT_TRUE(opened.isEmpty());
  Clock::advance(1);
  EXPECT_EQ(opened, QStringList{QStringLiteral("story:30")});
  EXPECT_FALSE(NotificationService::_pendingData.has_value());

  // Once ready, a payload opens at once.
  NotificationService::openFromData(Json{{"type", "challenge"}});
  EXPECT_EQ(opened.last(), QStringLiteral("stats"));
}

TEST_F(NotificationOpenTest, WithoutASignedInUserThePayloadWaitsAgain) {
  NotificationService::markAppReady();
  NotificationService::openFromData(Json{{"type", "stats"}});
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_TRUE(NotificationService::_pendingData.has_value());

  // No navigator yet counts like not ready.
  signIn();
  hasNavigator = false;
  // The "n" marker tells this payload from the one kept above, so the check below proves that the
  // newer one replaced it.
  NotificationService::openFromData(Json{{"type", "stats"}, {"n", 2}});
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(asInt(json::at(*NotificationService::_pendingData, "n")), 2);
}

TEST_F(NotificationOpenTest, AStoryWithoutAValidIdNeverOpensAnything) {
  signIn();
  NotificationService::openFromData(Json{{"type", "story"}, {"story_id", "0"}});
  NotificationService::markAppReady();
  // Goes well past the 500 ms delay, so a late opening would be caught.
  Clock::advance(1000);
  EXPECT_TRUE(opened.isEmpty());
  // Ready and signed in, such a payload is dropped rather than kept.
  for (const Json& d : {Json{{"type", "story"}}, Json{{"type", "story"}, {"story_id", "x"}},
                        Json{{"type", "subscription"}}, Json{{"type", "other"}, {"story_id", 5}}}) {
    // A subscription payload passes canOpen() but makes no _openPage call here, and like the
    // others it is not kept.
    NotificationService::openFromData(d);
    EXPECT_FALSE(NotificationService::_pendingData.has_value()) << d.dump();
  }
  Clock::advance(1000);
  EXPECT_TRUE(opened.isEmpty());
}

// The app is never marked ready and nobody signs in, yet the first two calls are tracked, so
// tracking does not wait for opening. Repeats are not merged, and an empty journey or a null
// payload records nothing.
TEST_F(NotificationOpenTest, AJourneyIsTrackedOnEveryCallEvenWhenKept) {
  NotificationService::openFromData(Json{{"type", "story"}, {"story_id", 8}, {"journey", "welcome_3"}});
  NotificationService::openFromData(Json{{"type", "story"}, {"story_id", 8}, {"journey", "welcome_3"}});
  NotificationService::openFromData(Json{{"type", "story"}, {"story_id", 8}, {"journey", ""}});
  NotificationService::openFromData(nullptr);
  EXPECT_EQ(tracked, (QStringList{QStringLiteral("8/welcome_3"), QStringLiteral("8/welcome_3")}));
  EXPECT_TRUE(opened.isEmpty());
}

}  // namespace
