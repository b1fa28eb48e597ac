// The usage-event tracker: which events are queued, the stored queue, the upload passes in batches
// grouped by token, what a reply does to a batch, the acquisition record and the timer.
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/secret_store.h"
#include "net_test_support.h"
#include "services/crm_tracker.h"
#include "services/device_id.h"
#include "services/method_channel.h"

using nettest::Net;

namespace {

// Records what the queue looked like at each write of it.
class RecordingBackend : public MemorySecretBackend {
 public:
  // Receives the serialized queue text, and not writes under other keys, so a test can count queue
  // writes without device or other secrets mixed in. Left unset, writes pass through unobserved.
  std::function<void(const QString& value)> onQueueWrite;
  qint64 readDelayMs = 0;  // a platform store that answers later
  // The wait comes before the lookup, so the result reflects what the store holds once the delay
  // has passed, not when the read was asked for. The delay runs on Clock, which a test moves
  // forward with runFor().
  QCoro::Task<ReadResult> read(QString key) override {
    if (readDelayMs > 0) co_await Clock::delay(readDelayMs);
    co_return co_await MemorySecretBackend::read(key);
  }
  // The hook runs before the base class stores the value, so code in it sees the moment just ahead
  // of the write. It is also called when the backend then refuses the write, so a hook call does
  // not prove that anything was stored.
  QCoro::Task<Status> write(QString key, QString value) override {
    if (key == CrmTracker::kQueueKey && onQueueWrite) onQueueWrite(value);
    return MemorySecretBackend::write(key, value);
  }
};

// Text that does not parse becomes a null Json, whose size() is 0. A size check alone therefore
// cannot tell broken text from an empty list; where that matters, compare with Json::array().
Json parsed(const QByteArray& text) { return json::parse(text).value_or(Json()); }

struct Tracker {
  Net net;
  std::shared_ptr<RecordingBackend> store = std::make_shared<RecordingBackend>();

  // The tracker, the device identity and the channel handlers are static state that outlives a
  // test, so each fixture starts by clearing them. The default reply accepts every upload; tests
  // that need another one replace it with a later on() for the same path.
  Tracker() {
    SecretStore::setBackend(store);
    CrmTracker::_resetForTests();
    DeviceIdentity::_resetForTests();
    MethodChannel::clearHandlers();
    net.fs.on("crm_event.php", FakeResponse::json(R"({"success":true})"));
  }
  ~Tracker() { CrmTracker::_resetForTests(); }

  // A reader whose acquisition record went out long ago.
  void signIn(const QString& token = QStringLiteral("tok-r"),
              const QString& role = QStringLiteral("reader")) {
    sessionToken = token;
    Json user = Json::object();
    user["id"] = 7;
    user["name"] = "তানজিলা";
    user["role"] = json::of(role);
    sessionUser = SessionUser(user);
    // The key ends in the user id set above. Without this flag a flush would add an acquisition
    // event to the queue, and the batch sizes and values expected by the other tests would no
    // longer match.
    Prefs::main().setBool(QStringLiteral("vlm_acq_sent_7"), true);
  }

  // Keeps an upload from starting by itself when a test advances the clock or pumps events, so
  // that sends happen at an explicit flush(). The timer can be null, for instance when every event
  // so far was refused and nothing armed it.
  static void holdTimer() {
    if (CrmTracker::_timer) CrmTracker::_timer->stop();
  }
  void flush() {
    nettest::run([]() -> QCoro::Task<bool> {
      co_await CrmTracker::flush();
      co_return true;
    }());
  }
  // Moves virtual time forward by ms, standing still while a send is on its way.
  void runFor(qint64 ms) {
    // The end is fixed in virtual time, while the loop is limited by real time so that a stuck
    // send cannot hang the test. The clock moves in steps of at most 10 ms: 25 ms are covered as
    // 10, 10 and 5, which lets timers fire close to the moment they are due.
    const qint64 end = Clock::nowMs() + ms;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < testsupport::realBudget(10'000)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      // Virtual time stops while a request is out, because the fake service answers in real time.
      // If the clock ran on, the recorded times would depend on the speed of the machine.
      if (NetClient::_sendsInFlight() > 0) {
        QThread::usleep(200);
        continue;
      }
      // Tested after the events were processed and no send is out, so work that falls due exactly
      // at the end still runs, and a request it starts is finished before this returns.
      if (Clock::nowMs() >= end) break;
      Clock::advance(std::min<qint64>(10, end - Clock::nowMs()));
    }
  }
  // Reads through SecretStore as the tracker would. A failed read and a missing key both end as a
  // null Json, so both count as 0 events.
  Json stored() {
    const auto text = nettest::run(SecretStore::read(CrmTracker::kQueueKey)).value_or(std::nullopt);
    return text ? parsed(text->toUtf8()) : Json();
  }
  // One entry for each request that reached the fake service, in order of arrival. Refused
  // attempts and the client's repeats are included, so the length is a number of attempts, not of
  // batches delivered.
  QList<Json> uploads() const {
    QList<Json> out;
    for (const FakeRequest& r : net.fs.requestsTo("crm_event.php")) out << parsed(r.body);
    return out;
  }
  static QList<qint64> values(const Json& events) {
    QList<qint64> out;
    for (const Json& e : asList(events)) out << asInt(json::at(e, "v"));
    return out;
  }
  static QList<qint64> queuedValues() {
    QList<qint64> out;
    for (const auto& e : CrmTracker::_queue) out << asInt(json::at(*e, "v"));
    return out;
  }
  // n cart events (no de-duplication) with the values from..from+n-1.
  static void cartAdds(int n, int from = 1) {
    // Value and story id rise together: cartAdds(2, 10) queues v 10 and 11 with sid 110 and 111.
    // The values then identify single events in the order checks.
    for (int i = 0; i < n; ++i) CrmTracker::cartAdd(100 + from + i, from + i);
    testsupport::settle();
    holdTimer();
  }
};

QList<qint64> range(qint64 from, qint64 to) {
  QList<qint64> out;
  for (qint64 i = from; i <= to; ++i) out << i;
  return out;
}

}  // namespace

// Each kind goes through the same four calls: story 7, story 8 at once, story 7 one millisecond
// before the window ends, and story 7 when it ends. The queue size after each call shows which
// were accepted, and the first event is compared as exact text, so key order and left-out fields
// count too.
TEST(CrmTracker, DeDuplicationAndShapeOfEachEventKind) {
  struct Case {
    const char* name;
    std::function<void(qint64 sid)> fire;
    int window;        // seconds; 0: none
    bool hasStory;     // events without a story share one key
    QByteArray first;  // the first event queued, as stored (ts and tk included)
  };
  const QList<Case> cases = {
      {"story_view", [](qint64 s) { CrmTracker::storyView(s); }, 20, true,
       R"({"e":"story_view","sid":7,"ts":1767225600000,"tk":"tok-r"})"},
      {"read_open", [](qint64 s) { CrmTracker::readOpen(QString::number(s).toStdString(), 3); }, 30, true,
       R"({"e":"read_open","sid":7,"ep":3,"ts":1767225600000,"tk":"tok-r"})"},
      {"cart_add", [](qint64 s) { CrmTracker::cartAdd(s, 120); }, 0, true,
       R"({"e":"cart_add","sid":7,"v":120,"ts":1767225600000,"tk":"tok-r"})"},
      {"cart_view", [](qint64) { CrmTracker::cartView(2, 500); }, 30, false,
       R"({"e":"cart_view","v":500,"meta":"items:2","ts":1767225600000,"tk":"tok-r"})"},
      {"checkout_start", [](qint64 s) { CrmTracker::checkoutStart(150, QStringLiteral("single"), s); }, 15,
       true, R"({"e":"checkout_start","sid":7,"v":150,"meta":"single","ts":1767225600000,"tk":"tok-r"})"},
      {"push_open",
       [](qint64 s) {
         // The last argument is the de-duplication window in seconds. The null episode and the
         // value 0 leave no trace in the stored event: the expected text has neither "ep" nor "v".
         CrmTracker::track(QStringLiteral("push_open"), s, nullptr, 0, QStringLiteral("রাতের অফার"), 60);
       },
       60, true, R"({"e":"push_open","sid":7,"meta":"রাতের অফার","ts":1767225600000,"tk":"tok-r"})"},
      {"cart_remove",
       [](qint64 s) {
         // No window is passed here, and the event is then never treated as a duplicate: all four
         // calls are accepted.
         CrmTracker::track(QStringLiteral("cart_remove"), s, nullptr, 90, QStringLiteral("owned"));
       },
       0, true, R"({"e":"cart_remove","sid":7,"v":90,"meta":"owned","ts":1767225600000,"tk":"tok-r"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tracker t;
    t.signIn();
    // The expected texts contain this timestamp literally, so the virtual clock has to start here
    // for every case.
    ASSERT_EQ(Clock::nowMs(), 1'767'225'600'000);
    const auto fire = [&](qint64 sid) {
      c.fire(sid);
      testsupport::settle();
      Tracker::holdTimer();  // nothing uploads in between
    };
    QList<int> sizes;
    fire(7);
    sizes << int(CrmTracker::_queue.size());
    fire(8);  // another story in the same millisecond
    sizes << int(CrmTracker::_queue.size());
    // For the 20 s window this stops at 19,999 ms, where the repeat must be refused, and the next
    // step reaches 20,000 ms, where it must be accepted. The refused call must not restart the
    // window, or the last one would be refused as well.
    Clock::advance(qint64(c.window) * 1000 - 1);
    fire(7);  // just inside the window of the first accepted one
    sizes << int(CrmTracker::_queue.size());
    Clock::advance(1);
    fire(7);  // the window has passed
    sizes << int(CrmTracker::_queue.size());
    // With a 20 s window and a story the sizes are 1, 2, 2, 3: story 8 has its own key and only
    // the third call is refused. A cart view ignores the story id, so its second call is already a
    // duplicate and the sizes are 1, 1, 1, 2.
    const QList<int> expected = c.window == 0 ? QList<int>{1, 2, 3, 4}
                                : c.hasStory  ? QList<int>{1, 2, 2, 3}
                                              : QList<int>{1, 1, 1, 2};
    EXPECT_EQ(sizes, expected);
    ASSERT_FALSE(CrmTracker::_queue.isEmpty());
    EXPECT_EQ(json::dump(*CrmTracker::_queue.first()), c.first);
    EXPECT_EQ(t.stored().size(), CrmTracker::_queue.size());  // persisted after each accepted event
  }
}

TEST(CrmTracker, StaffRolesAreNotTracked) {
  struct Case {
    std::optional<QString> role;  // none: a guest
    bool tracked;
  };
  const QList<Case> cases = {
      {"admin", false},
      {"sub_admin", false},
      {"content_manager", false},
      {"reviewer", false},
      {"editor", false},
      {"writer", true},
      {"moderator", true},
      {"social_media", true},
      {"pd_curator", true},
      {"reader", true},
      {"", true},
      {std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role.value_or("guest").toStdString());
    Tracker t;
    if (c.role) t.signIn(QStringLiteral("tok-r"), *c.role);
    // Two different event kinds are used so that de-duplication cannot swallow one of them; a
    // tracked role must end with both, an untracked one with none.
    CrmTracker::storyView(7);
    CrmTracker::cartAdd(7, 100);
    testsupport::settle();
    EXPECT_EQ(CrmTracker::_queue.size(), c.tracked ? 2 : 0);
    if (c.tracked) {
      EXPECT_EQ(asText(json::at(*CrmTracker::_queue.first(), "tk")),
                c.role ? QStringLiteral("tok-r") : QString());
    }
  }
}

// The first event decides when the upload happens. In the first case a cart event, which alone
// would wait 2 s, comes one second into an 8 s wait and neither shortens nor extends it; both
// events leave together at 8 s.
TEST(CrmTracker, TheUploadTimerIsArmedOnceAndNotRestarted) {
  struct Case {
    const char* name;
    std::function<void()> first;
    std::function<void()> second;  // one second later
    qint64 delay;
    size_t events;
  };
  const QList<Case> cases = {
      {"story view then cart: the 8 s timer stays", [] { CrmTracker::storyView(7); },
       [] { CrmTracker::cartAdd(7, 100); }, 8000, 2},
      {"cart add", [] { CrmTracker::cartAdd(7, 100); }, [] { CrmTracker::cartAdd(8, 100); }, 2000, 2},
      {"checkout start", [] { CrmTracker::checkoutStart(100, QStringLiteral("cart")); }, [] {}, 2000, 1},
      {"cart remove", [] { CrmTracker::track(QStringLiteral("cart_remove"), 7, nullptr, 90, "owned"); },
       [] {}, 2000, 1},
      {"push open", [] { CrmTracker::track(QStringLiteral("push_open"), 7, nullptr, 0, {}, 60); }, [] {},
       8000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tracker t;
    t.signIn();
    const qint64 start = Clock::nowMs();
    c.first();
    testsupport::settle();
    t.runFor(1000);
    c.second();
    testsupport::settle();
    // Brackets the due time. With a delay of 8000 ms this runs to 7990 ms, where nothing may have
    // been sent, and the next 20 ms cross the mark. The 10 ms steps land on 8000 exactly, which is
    // why the arrival can be compared for equality below.
    t.runFor(c.delay - 1000 - 10);
    EXPECT_EQ(t.net.fs.count("crm_event.php"), 0);
    t.runFor(20);
    ASSERT_EQ(t.net.arrivals.size(), 1);
    EXPECT_EQ(t.net.arrivals.first().first - start, c.delay);
    EXPECT_EQ(asList(json::at(t.uploads().first(), "events")).size(), c.events);
    t.runFor(100);
    EXPECT_TRUE(CrmTracker::_queue.isEmpty());
  }
}

TEST(CrmTracker, TheQueueKeepsTheNewest300) {
  Tracker t;
  t.signIn();
  Tracker::cartAdds(301);
  // Values 1 to 301 were added and the limit is 300, so the oldest, 1, is dropped and the newest
  // is kept. The stored copy has to be cut in the same way, or a restart would bring the dropped
  // event back.
  EXPECT_EQ(Tracker::queuedValues(), range(2, 301));
  const Json stored = t.stored();
  ASSERT_EQ(stored.size(), 300u);
  EXPECT_EQ(asInt(json::at(stored[0], "v")), 2);
  EXPECT_EQ(asText(json::at(stored[0], "tk")), QStringLiteral("tok-r"));  // kept with each event
}

TEST(CrmTracker, BatchesOfAtMost100EachFollowedByAPersist) {
  Tracker t;
  t.signIn();
  Tracker::cartAdds(250);
  QList<int> persisted;
  // Set after the events were added, so the list holds just the writes made by the pass itself:
  // 250 events leave 150, 50 and 0 behind. Persisting after each batch keeps a pass that is cut
  // off from sending delivered batches again.
  t.store->onQueueWrite = [&](const QString& v) { persisted << int(parsed(v.toUtf8()).size()); };
  t.flush();
  const QList<Json> up = t.uploads();
  ASSERT_EQ(up.size(), 3);
  EXPECT_EQ(Tracker::values(json::at(up[0], "events")), range(1, 100));
  EXPECT_EQ(Tracker::values(json::at(up[1], "events")), range(101, 200));
  EXPECT_EQ(Tracker::values(json::at(up[2], "events")), range(201, 250));
  EXPECT_EQ(persisted, (QList<int>{150, 50, 0}));
  EXPECT_TRUE(CrmTracker::_queue.isEmpty());

  // The request: exactly these keys in this order, the events without their token.
  const Json& body = up[0];
  QStringList keys;
  // Iteration follows the order in which the keys were added, so this checks the order on the wire
  // as well as the set of keys.
  for (auto it = body.begin(); it != body.end(); ++it) keys << QString::fromStdString(it.key());
  EXPECT_EQ(keys, (QStringList{"token", "device_id", "platform", "events"}));
  EXPECT_EQ(asText(json::at(body, "token")), QStringLiteral("tok-r"));
  EXPECT_TRUE(asText(json::at(body, "device_id")).startsWith(QStringLiteral("r-")));
  EXPECT_EQ(asText(json::at(body, "platform")), QStringLiteral("desktop"));
  EXPECT_EQ(json::dump(json::at(body, "events")[0]),
            R"({"e":"cart_add","sid":101,"v":1,"ts":1767225600000})");
  EXPECT_EQ(t.net.fs.requestsTo("crm_event.php").first().header("content-type"),
            "application/json; charset=utf-8");
}

// Each batch takes the token of the oldest event left and gathers the others with that token, even
// when they are not neighbours. Value 1 was queued under A, 2 to 6 under B, and 7 to 9 under A
// again, so A's batch is 1, 7, 8, 9 and goes before B's. The session at upload time plays no part:
// nobody is signed in when the pass runs.
TEST(CrmTracker, EventsAreGroupedByTheirTokenInQueueOrder) {
  Tracker t;
  t.signIn(QStringLiteral("A"));
  Tracker::cartAdds(1, 1);
  sessionToken = QStringLiteral("B");
  Tracker::cartAdds(5, 2);
  sessionToken = QStringLiteral("A");
  Tracker::cartAdds(3, 7);
  sessionToken.reset();
  sessionUser.reset();
  Tracker::cartAdds(2, 10);  // a guest's events go with the empty token
  t.flush();
  const QList<Json> up = t.uploads();
  ASSERT_EQ(up.size(), 3);
  EXPECT_EQ(asText(json::at(up[0], "token")), QStringLiteral("A"));
  EXPECT_EQ(Tracker::values(json::at(up[0], "events")), (QList<qint64>{1, 7, 8, 9}));
  EXPECT_EQ(asText(json::at(up[1], "token")), QStringLiteral("B"));
  EXPECT_EQ(Tracker::values(json::at(up[1], "events")), range(2, 6));
  EXPECT_TRUE(json::at(up[2], "token").is_string());
  EXPECT_EQ(asText(json::at(up[2], "token")), QString());
  EXPECT_EQ(Tracker::values(json::at(up[2], "events")), (QList<qint64>{10, 11}));
}

TEST(CrmTracker, WhatAReplyDoesToTheBatch) {
  struct Case {
    const char* name;
    std::optional<FakeResponse> response;  // none: the network is down
    // The number 3 arises in two ways. With nothing left it is three batches, 100 + 100 + 50, each
    // removed after its reply; with 250 left it is the first batch tried three times. A 1 with 250
    // left means that the pass stopped after one unrepeated attempt.
    int sends;
    int left;
  };
  const QList<Case> cases = {
      {"200", FakeResponse::json(R"({"success":true})"), 3, 0},
      {"200 refusing", FakeResponse::json(R"({"success":false,"message":"x"})"), 3, 0},
      {"400", FakeResponse::json(R"({"success":false})", 400), 3, 0},
      {"404", FakeResponse::json(R"({"success":false})", 404), 3, 0},
      {"500", FakeResponse::json(R"({"success":false})", 500), 1, 250},
      {"500 HTML", FakeResponse::text("<html/>", 500), 1, 250},
      {"503", FakeResponse::json(R"({"success":false})", 503), 3, 250},  // the client's own three attempts
      {"429", FakeResponse::json(R"({"success":false})", 429), 3, 250},
      {"network down", std::nullopt, 0, 250},
      // Not the service answering in JSON: a captive portal, an empty or redirect answer.
      {"200 HTML", FakeResponse::text("<html>login</html>", 200), 1, 250},
      {"304 empty", FakeResponse::text("", 304, ""), 1, 250},
      {"302 JSON without a Location", FakeResponse::json(R"({"success":false})", 302), 1, 250},
      {"200 JSON list", FakeResponse::json("[]"), 1, 250},
      {"200 cut short", FakeResponse::shortBody(R"({"success":true})", 500), 1, 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tracker t;
    t.signIn();
    Tracker::cartAdds(250);
    if (c.response)
      t.net.fs.on("crm_event.php", *c.response);
    else
      t.net.networkDown();
    t.flush();
    EXPECT_EQ(t.net.fs.count("crm_event.php"), c.sends);
    EXPECT_EQ(CrmTracker::_queue.size(), c.left);
    EXPECT_EQ(t.stored().size(), size_t(c.left));
    // A pass that ends on a failure must also clear this mark, because a later flush() returns at
    // once while it is set and the queue would never go out.
    EXPECT_FALSE(CrmTracker::_flushing());
  }
}

TEST(CrmTracker, OnePassAtATimeAndEventsQueuedMeanwhileStay) {
  Tracker t;
  t.signIn();
  Tracker::cartAdds(100);
  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  slow.delayMs = 150;
  // The replies are used in order: the slow one holds the first batch open while the test acts,
  // the second answers the batch that follows.
  t.net.fs.on("crm_event.php", QList<FakeResponse>{slow, FakeResponse::json(R"({"success":true})")});

  auto first = std::make_shared<testsupport::Box<bool>>();
  // Starts the pass without waiting for it; the box is marked done when it ends. The loop below
  // then pumps events until the request has reached the service, so that the next steps really
  // happen with a batch on its way.
  testsupport::storeVoid(CrmTracker::flush(), first);
  QElapsedTimer wait;
  wait.start();
  while (t.net.fs.count("crm_event.php") == 0 && wait.elapsed() < testsupport::realBudget(5000))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_EQ(t.net.fs.count("crm_event.php"), 1);
  EXPECT_TRUE(CrmTracker::_flushing());

  // A second pass asked for now returns at once and sends nothing.
  auto second = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(CrmTracker::flush(), second);
  EXPECT_TRUE(second->done);

  CrmTracker::cartAdd(999, 999);  // arrives while the batch is out
  testsupport::settle();
  Tracker::holdTimer();
  // The 100 events being sent stay in the queue until their reply comes, so the new one makes 101.
  // Removal must therefore go by the events that were sent.
  EXPECT_EQ(CrmTracker::_queue.size(), 101);

  ASSERT_TRUE(testsupport::pumpUntil([&] { return first->done; }));
  const QList<Json> up = t.uploads();
  ASSERT_EQ(up.size(), 2);
  EXPECT_EQ(Tracker::values(json::at(up[0], "events")), range(1, 100));
  EXPECT_EQ(Tracker::values(json::at(up[1], "events")), QList<qint64>{999});  // not removed with the first
  EXPECT_TRUE(CrmTracker::_queue.isEmpty());
}

// Three events are persisted, memory is cleared, and two more arrive while the slow read is
// pending. The load must merge the two groups in order of age: 1 to 3 from the store, then 4 and
// 5.
TEST(CrmTracker, TheQueueSurvivesARestart) {
  Tracker t;
  t.signIn();
  Tracker::cartAdds(3);
  CrmTracker::_resetForTests();  // a new run: nothing in memory, the store kept

  // Events of the new run that come while the stored queue is still being read wait for it: they
  // go behind the stored ones, and no write of theirs replaces the stored queue meanwhile.
  t.store->readDelayMs = 50;
  QList<int> persisted;
  t.store->onQueueWrite = [&](const QString& v) { persisted << int(parsed(v.toUtf8()).size()); };
  CrmTracker::cartAdd(200, 4);
  CrmTracker::cartAdd(201, 5);
  testsupport::settle();
  EXPECT_TRUE(persisted.isEmpty());
  // Long enough for the 50 ms read to finish, and too short for the 2 s cart timer to start an
  // upload that would disturb the queue.
  t.runFor(60);
  Tracker::holdTimer();
  EXPECT_EQ(Tracker::queuedValues(), range(1, 5));
  // Two waiting events cause two writes, and both already contain all five entries, so neither
  // write leaves the store with a partial queue.
  EXPECT_EQ(persisted, (QList<int>{5, 5}));
  t.flush();
  ASSERT_EQ(t.uploads().size(), 1);
  EXPECT_EQ(Tracker::values(json::at(t.uploads().first(), "events")), range(1, 5));
  EXPECT_EQ(t.stored(), Json::array());
}

TEST(CrmTracker, StoredQueueFormsAndTheTakeOverOfAPlainCopy) {
  const QString event = QStringLiteral(R"({"e":"story_view","sid":%1,"ts":5,"tk":"tok-r"})");
  struct Case {
    const char* name;
    QString text;
    bool plain;  // left in the preferences by an earlier version
    QList<qint64> sent;
  };
  const QList<Case> cases = {
      {"protected store", "[" + event.arg(1) + "," + event.arg(2) + "]", false, {1, 2}},
      {"plain copy", "[" + event.arg(3) + "]", true, {3}},
      {"elements that are not objects", "[5,\"x\",null," + event.arg(4) + ",[]]", false, {4}},
      {"not JSON", "[{", false, {}},
      {"not a list", "{\"e\":\"story_view\"}", false, {}},
      {"empty text", "", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tracker t;
    t.signIn();
    // Either source is filled before the tracker first loads its queue, which happens in the flush
    // below. Unusable elements are skipped one by one, so the mixed list still yields story 4,
    // whereas text that is not a list yields nothing.
    if (c.plain)
      Prefs::main().setString(CrmTracker::kQueueKey, c.text);
    else
      t.store->values[CrmTracker::kQueueKey] = c.text;
    t.flush();
    QList<qint64> sent;
    for (const Json& body : t.uploads())
      for (const Json& e : asList(json::at(body, "events"))) sent << asInt(json::at(e, "sid"));
    EXPECT_EQ(sent, c.sent);
    EXPECT_FALSE(Prefs::main().contains(CrmTracker::kQueueKey));  // no plain copy stays
    if (c.sent.isEmpty()) {
      // Ignored, and left in the store until the next write.
      EXPECT_EQ(t.store->values[CrmTracker::kQueueKey], c.text);
    }
  }
}

// Without a protected store no token is written in the clear: a guest's events (which hold none)
// survive in the preferences, a signed-in reader's stay in memory for the run, and a plain copy an
// earlier version left stays until its events are uploaded.
TEST(CrmTracker, WithoutAProtectedStore) {
  const QString plainQueue = QStringLiteral(R"([{"e":"story_view","sid":3,"ts":5,"tk":"tok-old"}])");
  {
    SCOPED_TRACE("a plain copy, the service out of reach");
    Tracker t;
    t.store->failing = true;
    Prefs::main().setString(CrmTracker::kQueueKey, plainQueue);
    t.net.networkDown();
    t.flush();
    EXPECT_EQ(CrmTracker::_queue.size(), 1);
    // The upload failed, so the copy must stay exactly as it was; the protected store cannot take
    // it over, and removing it would lose the event at the next start.
    EXPECT_EQ(Prefs::main().getString(CrmTracker::kQueueKey), plainQueue);
  }
  {
    SCOPED_TRACE("a plain copy, then uploaded");
    Tracker t;
    t.store->failing = true;
    Prefs::main().setString(CrmTracker::kQueueKey, plainQueue);
    t.flush();
    EXPECT_EQ(t.uploads().size(), 1);
    EXPECT_FALSE(Prefs::main().contains(CrmTracker::kQueueKey));  // not sent again at the next start
  }
  {
    SCOPED_TRACE("events of this run");
    Tracker t;
    t.store->failing = true;
    // The order matters: this event is queued with an empty token, the next one with "tok-r". Both
    // are in memory, but just the first may appear in the preferences.
    CrmTracker::cartAdd(1, 10);  // a guest
    testsupport::settle();
    t.signIn();
    CrmTracker::cartAdd(2, 20);
    testsupport::settle();
    Tracker::holdTimer();
    EXPECT_EQ(Tracker::queuedValues(), (QList<qint64>{10, 20}));
    const Json plain = parsed(Prefs::main().getString(CrmTracker::kQueueKey).value_or(QString()).toUtf8());
    EXPECT_EQ(Tracker::values(plain), QList<qint64>{10});
    // Searches the raw file rather than one key, so a token written under any other key would be
    // found too.
    QFile file(Prefs::main().path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("tok-r"));

    CrmTracker::_resetForTests();  // a restart: memory is gone
    // Clearing the tracker alone would not imitate a restart, since SecretStore has memory of its
    // own. After both resets the guest's event can come back from the preferences, and the
    // reader's event, value 20, is gone.
    SecretStore::resetMemory();
    t.flush();
    ASSERT_EQ(t.uploads().size(), 1);
    EXPECT_EQ(Tracker::values(json::at(t.uploads().first(), "events")), QList<qint64>{10});
    EXPECT_FALSE(Prefs::main().contains(CrmTracker::kQueueKey));
  }
  {
    SCOPED_TRACE("the protected store back: the plain copy joins it and leaves the preferences");
    Tracker t;
    t.store->values[CrmTracker::kQueueKey] =
        QStringLiteral(R"([{"e":"story_view","sid":1,"ts":1,"tk":"tok-a"}])");
    Prefs::main().setString(CrmTracker::kQueueKey, plainQueue);
    // With the network down the flush loads and merges the two copies but uploads nothing, so the
    // merged queue can be inspected. The stored event, story 1, comes before the one from the
    // plain copy, story 3.
    t.net.networkDown();
    t.flush();
    EXPECT_FALSE(Prefs::main().contains(CrmTracker::kQueueKey));
    QList<qint64> sids;
    const Json stored = t.stored();
    for (const Json& e : asList(stored)) sids << asInt(json::at(e, "sid"));
    EXPECT_EQ(sids, (QList<qint64>{1, 3}));
  }
}

TEST(CrmTracker, AnAcquisitionRecordOncePerUser) {
  struct Case {
    const char* name;
    QString role;
    std::optional<QString> choice;
    std::optional<QString> referrer;
    QByteArray event;  // without ts and tk
  };
  const QList<Case> cases = {
      {"paid choice", "reader", QStringLiteral("facebook_ads"), std::nullopt,
       R"({"e":"acquisition","src":"facebook_ads","meta":"{\"medium\":\"paid\",\"self_reported\":true}"})"},
      {"no choice", "writer", std::nullopt, std::nullopt,
       R"({"e":"acquisition","meta":"{\"medium\":\"\",\"self_reported\":false}"})"},
      {"other choice and a referrer", "reader", QStringLiteral("friend"), QStringLiteral("utm_source=x"),
       R"({"e":"acquisition","src":"friend","meta":"{\"medium\":\"\",\"self_reported\":true,\"play_referrer\":\"utm_source=x\"}"})"},
      {"staff too", "admin", std::nullopt, std::nullopt,
       R"({"e":"acquisition","meta":"{\"medium\":\"\",\"self_reported\":false}"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tracker t;
    t.signIn(QStringLiteral("tok-r"), c.role);
    // Takes back the mark that signIn() set, so that this user counts as one without a record.
    Prefs::main().remove(QStringLiteral("vlm_acq_sent_7"));
    if (c.choice) Prefs::main().setString(CrmTracker::kAcqChoiceKey, *c.choice);
    if (c.referrer) Prefs::main().setString(CrmTracker::kPlayReferrerKey, *c.referrer);
    Tracker::cartAdds(2);  // nothing for staff
    // Stored before it counts as sent.
    std::optional<bool> flagWhenStored;
    // Notes the state of the sent flag at the first write that contains the record. The flag must
    // still be absent then: if it were set first and the run ended before the write, the record
    // would be lost for good.
    t.store->onQueueWrite = [&](const QString& v) {
      if (!flagWhenStored && v.contains(QStringLiteral("acquisition")))
        flagWhenStored = Prefs::main().contains(QStringLiteral("vlm_acq_sent_7"));
    };
    // A 503 keeps the batch, so the new record is still in the queue to be examined after the
    // pass. It is expected at the front, ahead of the cart events that were queued earlier.
    t.net.fs.on("crm_event.php", FakeResponse::json(R"({"success":false})", 503));
    t.flush();
    // An empty optional does not equal false, so this also fails if the record was never written
    // to the store.
    EXPECT_EQ(flagWhenStored, false);
    EXPECT_EQ(Prefs::main().getBool(QStringLiteral("vlm_acq_sent_7")), true);
    EXPECT_FALSE(Prefs::main().contains(CrmTracker::kAcqChoiceKey));
    ASSERT_FALSE(CrmTracker::_queue.isEmpty());
    Json first = *CrmTracker::_queue.first();
    // Queued when the pass began, before the three attempts and their pauses.
    EXPECT_GE(Clock::nowMs() - asInt(json::at(first, "ts")), 2100);
    EXPECT_LE(Clock::nowMs() - asInt(json::at(first, "ts")), 2150);
    EXPECT_EQ(asText(json::at(first, "tk")), QStringLiteral("tok-r"));
    first.erase("ts");
    first.erase("tk");
    EXPECT_EQ(json::dump(first), c.event);

    // The service is back: one acquisition record goes out, and no second one is made.
    t.net.fs.on("crm_event.php", FakeResponse::json(R"({"success":true})"));
    t.flush();
    // The second pass finds an empty queue and the flag set, so it must not create another record.
    t.flush();
    int acquisitions = 0;
    for (const FakeRequest& r : t.net.fs.requestsTo("crm_event.php"))
      if (r.body.contains("acquisition")) ++acquisitions;
    EXPECT_EQ(acquisitions, 3 + 1);  // the three refused attempts, then the one that went through
    EXPECT_TRUE(CrmTracker::_queue.isEmpty());
  }
  {
    Tracker t;  // a guest, or a user whose record went out, gets none
    t.flush();
    t.signIn();
    Tracker::cartAdds(1);
    t.flush();
    ASSERT_EQ(t.uploads().size(), 1);
    EXPECT_FALSE(t.net.fs.requests().first().body.contains("acquisition"));
  }
}

TEST(CrmTracker, OldEventsRefusedUnderAnOldTokenDoNotSignOutTheNewSession) {
  Tracker t;
  int expiries = 0;
  // Replaces the handler for an expired session with a counter, so the test can see whether an
  // upload reply triggered it.
  onSessionExpired = [&expiries]() -> QCoro::Task<> {
    ++expiries;
    co_return;
  };
  t.signIn(QStringLiteral("tok-old"));
  Tracker::cartAdds(2);
  t.signIn(QStringLiteral("tok-new"));  // signed out and in again; the old events are still queued
  t.net.fs.on("crm_event.php", FakeResponse::json(R"({"success":false,"message":"সেশনের মেয়াদ শেষ"})", 401));
  t.flush();
  // Both events carry "tok-old" and go out as one batch. The 401 concerns that token and not the
  // current "tok-new", so it must not end the session the user has just started.
  EXPECT_EQ(t.net.fs.count("crm_event.php"), 1);
  EXPECT_EQ(expiries, 0);
  EXPECT_FALSE(sessionExpiryRunning);
  EXPECT_TRUE(CrmTracker::_queue.isEmpty());  // 401 is below 500: dropped

  // Refused under the session's own token: that session has expired.
  Tracker::cartAdds(1);
  t.flush();
  EXPECT_EQ(expiries, 1);
}

// Accepts JSON integers and text with an optional minus sign and surrounding spaces; everything
// else gives 0. A floating-point 12.0 is refused although its value is whole. The last entry is
// 2^64 - 1, which a plain cast to qint64 would turn into -1, so the range has to be checked before
// converting.
TEST(CrmTracker, IdsAreWholeDecimalNumbers) {
  struct Case {
    Json value;
    qint64 id;
  };
  const QList<Case> cases = {
      {12, 12},
      {"12", 12},
      {" 12 ", 12},
      {-4, -4},
      {"-4", -4},
      {nullptr, 0},
      {"", 0},
      {"abc", 0},
      {"12.5", 0},
      {"12.0", 0},
      {12.0, 0},
      {12.5, 0},
      {"+12", 0},
      {"0x10", 0},
      {"1e3", 0},
      {true, 0},
      {Json::array({12}), 0},
      {"99999999999999999999", 0},
      {Json(std::uint64_t(18446744073709551615ull)), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CrmTracker::_id(c.value), c.id) << c.value.dump();
}
