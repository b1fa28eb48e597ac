// The story lock on virtual time against the fake service: taking it, the minute beat, refusal,
// going on without a lock, losing it, releasing once, a page closed while the lock was being taken,
// and answers after a release; then the dialog that names the holder, looked at and tapped.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/overlay.h"
#include "fake_service/fake_service.h"
#include "screens/review/story_lock_helper.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace {

using testsupport::u8;

// Processes events, without moving virtual time, until `done` holds or a few real seconds pass.
bool lockWait(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < testsupport::realBudget(8'000))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Asked once more, so a condition met in the last round counts; done may therefore run many
  // times and must not change what it tests.
  return done();
}

// Runs StoryLockSession against the fake service over loopback. Requests are answered from scripts
// and noted in actions, losses land in lost, and tests move time by pass(). Virtual time drives
// the beat while answers travel in real time, so the tests wait for answers through lockWait.
class StoryLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("tok-l");
    sessionUser = SessionUser(Json{{"id", 4}, {"role", "reviewer"}});
    netErrorHint.clear();
    inFlightBefore = NetClient::_sendsInFlight();
    // Answers by the request's action; an action without a script gets a plain success.
    fake.fallback([this](const FakeRequest& r) {
      const QString action = asText(json::at(json::parse(r.body).value_or(Json()), "action"));
      actions << action;
      if (!scripts.contains(action)) return FakeResponse::json(R"({"success":true})");
      QList<FakeResponse>& list = scripts[action];
      // Several replies are used up in turn and the last one stays; a single reply serves again
      // and again. An empty list would have nothing to give, so a script needs at least one.
      return list.size() > 1 ? list.takeFirst() : list.first();
    });
  }
  void TearDown() override {
    // Late answers are waited for while the transport still points at fake and the members the
    // fallback writes to still exist.
    lockWait([this] { return answered(); });
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  // Every send of this test has its answer (sends an earlier test left behind do not count).
  bool answered() const { return NetClient::_sendsInFlight() <= inFlightBefore; }
  int count(const QString& action) const { return int(actions.count(action)); }
  // The page ties the loss report to a QObject's life; without one, pageStandIn lives as long as
  // the fixture, so reports get through.
  std::shared_ptr<StoryLockSession> make(QObject* page = nullptr, const char* kind = "review") {
    return StoryLockSession::create(106, QString::fromLatin1(kind), page ? page : &pageStandIn,
                                    [this](const QString& holder) { lost << holder; });
  }
  bool acquire(const std::shared_ptr<StoryLockSession>& lock) {
    return testsupport::run(lock->acquire()).value_or(false);
  }
  // Moves the clock on in steps, each time waiting for the answers the step let loose, so that no
  // answer on its way over loopback meets a deadline that only virtual time has passed.
  void pass(qint64 ms) {
    while (ms > 0) {
      const qint64 step = std::min<qint64>(ms, 5'000);
      Clock::advance(step);
      ms -= step;
      lockWait([this] { return answered(); });
      QCoreApplication::processEvents();
    }
  }

  testsupport::Isolation iso;
  FakeService fake;
  QMap<QString, QList<FakeResponse>> scripts;
  QStringList actions;
  QStringList lost;
  QObject pageStandIn;
  int inFlightBefore = 0;
};

// Beats are a minute apart, counted from the grant: none at 59,999 ms, one at 60,000 and three at
// 180,000. After the release another three minutes bring no beat, the second release sends
// nothing, and giving the lock up oneself is not reported as a loss.
TEST_F(StoryLockTest, AHeldLockBeatsEveryMinuteAndIsReleasedOnce) {
  auto lock = make();
  ASSERT_TRUE(acquire(lock));
  EXPECT_TRUE(lock->held());
  // Compared as raw text, so the order of the keys and the number form of story_id count too.
  EXPECT_EQ(fake.requests().first().body,
            R"({"token":"tok-l","action":"acquire","story_id":106,"kind":"review"})");
  pass(59'999);
  EXPECT_EQ(count("heartbeat"), 0);
  pass(1);
  EXPECT_EQ(count("heartbeat"), 1);
  pass(120'000);
  EXPECT_EQ(count("heartbeat"), 3);
  EXPECT_EQ(fake.requests().last().body,
            R"({"token":"tok-l","action":"heartbeat","story_id":106,"kind":"review"})");

  lock->release();
  lock->release();
  pass(180'000);
  EXPECT_EQ(count("release"), 1);
  EXPECT_EQ(count("heartbeat"), 3);
  EXPECT_FALSE(lock->held());
  EXPECT_TRUE(lost.isEmpty());
}

// A refusal returns false, names the holder where the service does, and starts nothing: two
// minutes later and after a release call, the acquire is still the sole request.
TEST_F(StoryLockTest, AnotherHolderRefusesTheLock) {
  const struct {
    const char* name;
    QByteArray reply;
    const char* holder;
  } cases[] = {{"named", R"({"success":false,"locked":true,"locked_by":"মাহবুবা রহমান"})", "মাহবুবা রহমান"},
               {"nameless", R"({"success":false,"locked":true})", ""},
               {"locked wins over success 1", R"({"success":1,"locked":true,"locked_by":"রাকিব"})", "রাকিব"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    actions.clear();
    scripts["acquire"] = {FakeResponse::json(c.reply)};
    auto lock = make();
    EXPECT_FALSE(acquire(lock));
    EXPECT_EQ(lock->lockedBy(), u8(c.holder));
    EXPECT_FALSE(lock->held());
    pass(120'000);
    lock->release();
    pass(10);
    EXPECT_EQ(actions, QStringList{QStringLiteral("acquire")});
  }
}

// None of these answers carries JSON true under locked, so acquire() returns true and the user can
// work on. held() stays false, so no beat or release goes out for a lock the service did not
// grant.
TEST_F(StoryLockTest, AnyOtherAnswerGoesOnWithoutALock) {
  const struct {
    const char* name;
    std::optional<FakeResponse> reply;  // none: the network is down
  } cases[] = {
      {"refused without locked", FakeResponse::json(R"({"success":false,"message":"না"})")},
      {"locked as text", FakeResponse::json(R"({"success":false,"locked":"true","locked_by":"কেউ"})")},
      {"success as text", FakeResponse::json(R"({"success":"true"})")},
      {"a server error page", FakeResponse::text("<html>500</html>", 500)},
      {"network down", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    actions.clear();
    // The down case points the transport at an address that does not answer, and nothing points it
    // back before TearDown, so it has to stay last in the table.
    if (c.reply)
      scripts["acquire"] = {*c.reply};
    else
      NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:1/api/"));
    auto lock = make();
    EXPECT_TRUE(acquire(lock));
    EXPECT_FALSE(lock->held());
    EXPECT_FALSE(lock->beating());
    // Sends are counted at the client, since the fake service would not see a request made to the
    // dead address.
    const int sent = NetClient::_sendsStarted();
    pass(180'000);
    lock->release();
    pass(10);
    EXPECT_EQ(NetClient::_sendsStarted(), sent);  // no beat, no release
  }
}

// A beat loses the lock when locked is JSON true and success is not true. Otherwise, even for a
// page of HTML, the session keeps holding and beating. The first loss stops the timer, so two
// further minutes bring neither a beat nor a second report.
TEST_F(StoryLockTest, ABeatThatFindsAnotherHolderReportsTheLossOnce) {
  const struct {
    const char* name;
    QByteArray beat;
    bool loses;
  } cases[] = {{"taken", R"({"success":false,"locked":true,"locked_by":"মাহবুবা রহমান"})", true},
               {"taken, success absent", R"({"locked":true,"locked_by":"মাহবুবা রহমান"})", true},
               {"locked and success both true", R"({"success":true,"locked":true,"locked_by":"x"})", false},
               {"refused without locked", R"({"success":false})", false},
               {"locked as 1", R"({"success":false,"locked":1,"locked_by":"x"})", false},
               {"not JSON", "<html>oops</html>", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    actions.clear();
    lost.clear();
    scripts["heartbeat"] = {FakeResponse::json(c.beat)};
    auto lock = make();
    ASSERT_TRUE(acquire(lock));
    pass(60'000);
    pass(60'000);
    pass(60'000);
    if (c.loses) {
      EXPECT_EQ(lost, QStringList{QStringLiteral("মাহবুবা রহমান")});
      EXPECT_EQ(count("heartbeat"), 1);  // the timer stopped with the loss
      EXPECT_FALSE(lock->held());
      EXPECT_FALSE(lock->beating());
    } else {
      EXPECT_TRUE(lost.isEmpty());
      EXPECT_EQ(count("heartbeat"), 3);
      EXPECT_TRUE(lock->held());
    }
    lock->release();
    pass(10);
    // A lost lock belongs to someone else by now, so release() sends nothing for it; a kept one is
    // handed back once.
    EXPECT_EQ(count("release"), c.loses ? 0 : 1);
  }
}

// Opens work the way a page does: the lock outlives the page while its acquire is out, and the
// page's part runs only while the page is there.
QCoro::Task<> openLikeAPage(QPointer<QObject> page, std::shared_ptr<StoryLockSession> lock, int* opened) {
  // The coroutine's own copy of lock keeps the session alive across this wait, when the caller's
  // copy may be gone; opened is a bare pointer and has to outlive the coroutine.
  const bool ok = co_await lock->acquire();
  // Looked at after the wait, because the page can be deleted during it and the QPointer turns
  // null then.
  if (!page) {
    lock->release();
    co_return;
  }
  if (ok) ++*opened;
}

TEST_F(StoryLockTest, APageClosedWhileTakingTheLockReleasesItWhenTheAnswerComes) {
  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  // The wait for the answer does not move virtual time, so these 300 ms pass in real time; they
  // leave room to close the page first.
  slow.delayMs = 300;
  scripts["acquire"] = {slow};
  auto page = std::make_unique<QObject>();
  int opened = 0;
  std::weak_ptr<StoryLockSession> watch;
  {
    auto lock = make(page.get());
    watch = lock;
    auto task = openLikeAPage(QPointer<QObject>(page.get()), lock, &opened);
    ASSERT_TRUE(lockWait([this] { return fake.requests().size() == 1; }));
    page.reset();  // the user leaves before the answer
  }
  EXPECT_FALSE(watch.expired());  // the request on its way keeps the session
  // Comes from openLikeAPage, which wakes with the answer, finds the page gone and hands the lock
  // back without touching opened.
  ASSERT_TRUE(lockWait([this] { return count("release") == 1; }));
  pass(120'000);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(count("heartbeat"), 0);
  // No timer or coroutine may hold on to the session once the release is through.
  EXPECT_TRUE(lockWait([&watch] { return watch.expired(); }));
}

TEST_F(StoryLockTest, AReleaseDuringTheAcquireHandsTheLockStraightBack) {
  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  slow.delayMs = 300;
  scripts["acquire"] = {slow};
  auto lock = make();
  // The acquire has to run beside the test: the fixture's acquire() would wait for the answer and
  // leave no moment to release in between. The shared box takes the result.
  auto box = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeInto<bool>(lock->acquire(), box);
  ASSERT_TRUE(lockWait([this] { return fake.requests().size() == 1; }));
  lock->release();
  // Nothing has been granted yet, so the release is held back and goes out when the grant arrives.
  EXPECT_EQ(count("release"), 0);
  ASSERT_TRUE(lockWait([box] { return box->done; }));
  EXPECT_TRUE(lockWait([this] { return count("release") == 1; }));
  pass(120'000);
  EXPECT_FALSE(lock->held());
  EXPECT_EQ(count("heartbeat"), 0);
  lock->release();
  pass(10);
  EXPECT_EQ(count("release"), 1);
}

// The release goes out while a beat is under way, and the beat's answer then names another holder.
// With the page alive that still reaches lost; with the page deleted the report is dropped. Either
// way one release is sent.
TEST_F(StoryLockTest, AnAnswerAfterTheReleaseStillReportsButOnlyToALivePage) {
  for (const bool pageAlive : {true, false}) {
    SCOPED_TRACE(pageAlive ? "page shown" : "page closed");
    actions.clear();
    lost.clear();
    FakeResponse slowLoss =
        FakeResponse::json(R"({"success":false,"locked":true,"locked_by":"রাকিব হাসান"})");
    slowLoss.delayMs = 300;
    scripts["heartbeat"] = {slowLoss};
    auto page = std::make_unique<QObject>();
    auto lock = make(page.get());
    ASSERT_TRUE(acquire(lock));
    const int before = NetClient::_sendsStarted();
    // Not pass(), which would wait for the delayed answer and leave no beat in flight.
    Clock::advance(60'000);
    ASSERT_EQ(NetClient::_sendsStarted(), before + 1);  // the beat is out
    lock->release();                                    // while the beat is out
    if (!pageAlive) page.reset();
    pass(10);
    EXPECT_EQ(lost, pageAlive ? QStringList{QStringLiteral("রাকিব হাসান")} : QStringList());
    EXPECT_EQ(count("release"), 1);
  }
}

// Whole numbers and their text are taken; a missing, null, empty, mixed or fractional id gives 0,
// so 106.5 is not cut to 106.
TEST_F(StoryLockTest, TheStoryIdOfARecord) {
  const struct {
    Json id;
    qint64 want;
  } cases[] = {{106, 106}, {"106", 106}, {"10x", 0}, {nullptr, 0}, {"", 0}, {106.5, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(StoryLockSession::storyIdOf(Json{{"story_id", c.id}}), c.want) << c.id.dump();
  EXPECT_EQ(StoryLockSession::storyIdOf(Json::object()), 0);
}

// ---- the dialog ----

class StoryLockDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    ThemeNotifier::isDarkMode.set(false);
    app.resize(420, 760);
    app.show();
  }
  void TearDown() override {
    // Also closes a dialog that a failed assertion left open, before app is destroyed.
    app.overlays()->closeAll();
    QCoreApplication::processEvents();
    ThemeNotifier::isDarkMode.set(false);
  }
  // Opens the dialog; answers its card once shown.
  QWidget* open(const char* kind, const QString& holder, bool lost) {
    // A fresh box for this dialog, so the flag of an earlier one cannot pass for its closing.
    done = std::make_shared<testsupport::Box<bool>>();
    testsupport::storeVoid(showStoryLockedDialog(app.column(), QString::fromLatin1(kind), holder, lost),
                           done);
    QCoreApplication::processEvents();
    return app.overlays()->topContent();
  }
  QString text(QWidget* card, const char* name) {
    auto* l = card->findChild<QLabel*>(QLatin1String(name));
    // A missing label reads differently from an empty one; the lost cases use this to check that
    // there is no hint.
    return l ? l->text() : QStringLiteral("<none>");
  }

  testsupport::Isolation iso;
  VellumoApp app;
  std::shared_ptr<testsupport::Box<bool>> done;
};

// The holder's name is trimmed, and a blank one gives way to a general word for the kind: editor
// for edit, reviewer for review and for an unknown kind. Refused texts end in the shared tail;
// lost ones have their own sentence and no hint.
TEST_F(StoryLockDialogTest, NamesTheHolderAndTheWork) {
  const QString tail =
      u8("একই গল্পে দুজন একসাথে কাজ করলে লেখা এলোমেলো হয়ে যেতে পারে। তাই অনুগ্রহ করে তালিকা থেকে অন্য একটি গল্প "
         "বেছে নিন।");
  const struct {
    const char* kind;
    const char* holder;
    bool lost;
    const char* title;
    QString text;
  } cases[] = {
      {"review", "  মাহবুবা রহমান ", false, "এই গল্পে এখন অন্যজন কাজ করছেন",
       u8("মাহবুবা রহমান এই গল্পটি এই মুহূর্তে রিভিউ করছেন।\n\n") + tail},
      {"review", "  ", false, "এই গল্পে এখন অন্যজন কাজ করছেন",
       u8("অন্য একজন রিভিউয়ার এই গল্পটি এই মুহূর্তে রিভিউ করছেন।\n\n") + tail},
      {"edit", "", false, "এই গল্পে এখন অন্যজন কাজ করছেন",
       u8("অন্য একজন এডিটর এই গল্পটি এই মুহূর্তে এডিট করছেন।\n\n") + tail},
      {"edit", "নাসরিন হক", true, "গল্পটি অন্যজন নিয়ে নিয়েছেন",
       u8("আপনি অনেকক্ষণ নিষ্ক্রিয় ছিলেন, তাই নাসরিন হক গল্পটি এডিট করা শুরু করেছেন। আপনি এখান থেকে বেরিয়ে অন্য গল্প "
          "বেছে নিন।")},
      {"other", "", true, "গল্পটি অন্যজন নিয়ে নিয়েছেন",
       u8("আপনি অনেকক্ষণ নিষ্ক্রিয় ছিলেন, তাই অন্য একজন রিভিউয়ার গল্পটি রিভিউ করা শুরু করেছেন। আপনি এখান থেকে "
          "বেরিয়ে অন্য গল্প বেছে নিন।")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.lost ? " lost" : " refused"));
    QWidget* card = open(c.kind, u8(c.holder), c.lost);
    ASSERT_TRUE(card);
    EXPECT_EQ(text(card, "lockTitle"), u8(c.title));
    EXPECT_EQ(text(card, "lockText"), c.text);
    EXPECT_EQ(text(card, "lockHint"),
              c.lost ? QStringLiteral("<none>")
                     : u8("✨ উনি কাজ শেষ করে বেরিয়ে গেলেই গল্পটি আবার সবার জন্য খুলে যাবে।"));
    // The text contains the holder's name; as plain text, markup in a name is shown as typed, not
    // rendered.
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("lockText"))->textFormat(), Qt::PlainText);

    // A tap outside leaves it open; only its button closes it.
    QWidget* scrim = app.overlays()->childAt(QPoint(4, 4));
    ASSERT_TRUE(scrim);
    ASSERT_NE(scrim, card);
    QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(2, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(app.overlays()->topContent(), card);
    EXPECT_FALSE(done->done);
    auto* ok = card->findChild<QPushButton*>(QStringLiteral("lockOkButton"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), u8("ঠিক আছে, অন্য গল্প দেখি"));
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(lockWait([this] { return done->done; }));
    EXPECT_EQ(app.overlays()->count(), 0);
  }
}

TEST_F(StoryLockDialogTest, RendersTheGoldBadgeAndButton) {
  for (const bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    QWidget* card = open(dark ? "edit" : "review", u8("মাহবুবা রহমান"), dark);
    ASSERT_TRUE(card);
    QCoreApplication::processEvents();
    testsupport::renderToPng(app.column(), dark ? QStringLiteral("story_locked_lost_dark")
                                                : QStringLiteral("story_locked_refused_light"));
    const QColor gold = AppColors(dark).gold();
    const QImage img = testsupport::rendered(card);
    QWidget* badge = card->findChild<QWidget*>(QStringLiteral("lockBadge"));
    ASSERT_TRUE(badge);
    // Inside the gold disc, away from the white icon in its middle.
    const QPoint inDisc = badge->mapTo(card, QPoint(badge->width() / 2, 12));
    EXPECT_TRUE(testsupport::near(img.pixel(inDisc), gold));
    auto* ok = card->findChild<QPushButton*>(QStringLiteral("lockOkButton"));
    const QPoint inButton = ok->mapTo(card, QPoint(10, ok->height() / 2));
    EXPECT_TRUE(testsupport::near(img.pixel(inButton), gold));
    EXPECT_GT(ok->width(), card->width() - 60);  // full width
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(lockWait([this] { return done->done; }));
  }
}

}  // namespace
