// The CRM panel loader against the fake service on virtual time (stale replies, visible and silent
// loads, failures with and without a held reply, the refresh timer, argument changes, the reload's
// completion), the shared pieces (group icons and colours, the admin test, the reader opener, the
// date text) and the growth and carts tabs' state.
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/route_fade.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "fake_service/fake_service.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_screen.h"
#include "screens/crm/crm_thin_panels.h"
#include "screens/crm/crm_v2_widgets.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/gold/controls.h"

namespace {

using crm::_V2Loader;
using crmtest::crmWait;

// Wraps a JSON literal as a reply of the fake service. The delay makes the order of replies a
// choice of the test: a first reply with 700 ms and a second with none come back in reverse.
FakeResponse crmReply(const char* body, int delayMs = 0) {
  FakeResponse r = FakeResponse::json(QByteArray(body));
  r.delayMs = delayMs;
  return r;
}

// Fixture for one loader at a time on a bare page. The builder handed to the loader records how
// often it ran and which reload it was given, so a test can tell a redraw (builds rises,
// requests() does not) from a real load.
class CrmLoaderTest : public crmtest::CrmUiTest {
 protected:
  // The base set-up has to run first, because the lines after it already use app.
  void SetUp() override {
    CrmUiTest::SetUp();
    host = new Page;
    // make() adds loaders through host->layout(), so the page needs its layout before the first
    // loader is made.
    new QVBoxLayout(host);
    app->navigator()->replaceAll(host, Navigator::Transition::None);
    QCoreApplication::processEvents();
  }

  // A loader whose content is a label of the reply's "v", on the host page.
  _V2Loader* make(std::optional<qint64> every = std::nullopt, Json params = Json::object(),
                  bool embedded = false) {
    // The builder captures the fixture, so a loader must not outlive the test that made it. It
    // moves the reload out into lastReload, where a test can call it as a panel would.
    auto* l = new _V2Loader(
        QStringLiteral("overview"), QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"),
        std::move(params),
        [this](const crm_lux::Lux&, const Json& reply, _V2Loader::Reload reload) -> QWidget* {
          ++builds;
          lastReload = std::move(reload);
          auto* label = new QLabel(asText(json::at(reply, "v")));
          label->setObjectName(QStringLiteral("shown"));
          return label;
        },
        embedded, every);
    // Adding to the layout makes the host page the parent, so a loader that a test does not delete
    // goes with the page.
    host->layout()->addWidget(l);
    return l;
  }
  // Gives an empty string both when there is no content and when the content is not a label. Tests
  // that care about the difference look at content() itself.
  static QString shown(_V2Loader* l) {
    auto* label = qobject_cast<QLabel*>(l->content());
    return label ? label->text() : QString();
  }
  QPointer<Page> host;
  int builds = 0;
  // Holds the reload of the latest build, as a rebuild overwrites it.
  _V2Loader::Reload lastReload;
};

TEST_F(CrmLoaderTest, NewestLoadWinsWhateverOrderRepliesCome) {
  // Replies are handed out in the order of the requests. The first is held for 700 ms and the
  // second comes at once, so "old" arrives after "new" and must not replace it.
  fake.on(QStringLiteral("crm_v2.php"),
          {crmReply(R"({"success":true,"v":"old"})", 700), crmReply(R"({"success":true,"v":"new"})")});
  _V2Loader* l = make();
  // Waits until the request is out, not until it is answered; the loading view checked next exists
  // only in that gap.
  ASSERT_TRUE(crmWait([&]() { return requests() == 1; }));
  EXPECT_TRUE(l->state()._loading);
  EXPECT_EQ(l->view()->objectName(), QStringLiteral("crmLoading"));
  // The console's period changes while the first load is out.
  l->setArgs(QStringLiteral("overview"), QStringLiteral("2025-03-02"), QStringLiteral("2025-03-08"),
             Json::object());
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(shown(l), QStringLiteral("new"));
  EXPECT_FALSE(l->state()._loading);
  // Two loads were started, one by the new loader and one by setArgs, so the sequence number
  // stands at 2.
  EXPECT_EQ(l->state()._loadSeq, 2);
  const auto bodies = fake.requestsTo(QStringLiteral("crm_v2.php"));
  // Compared as a whole string, which also fixes the order of the keys: token, action, from, to.
  EXPECT_EQ(bodies[1].body, R"({"token":"t-crm","action":"overview","from":"2025-03-02","to":"2025-03-08"})");
}

TEST_F(CrmLoaderTest, LoadsTableVisibleSilentAndFailures) {
  struct Step {
    const char* name;
    bool holdFirst;         // a good first reply is held before the step
    bool silent;            // the step's load comes from the timer
    const char* reply;      // the step's reply
    bool contentAfter;      // the builder's content is on screen afterwards
    const char* errorText;  // the error view's text afterwards ("" for none shown)
    const char* snack;      // the snack bar's text afterwards ("" for none)
    const char* shownText;  // the content's text afterwards
  };
  // What a failure shows depends on two things. With a held reply, a visible load keeps the
  // content and puts the message in the snack bar, while a silent one says nothing. Without a held
  // reply the error view appears, with the service's message or a stock text. A "success" that is
  // the string "true" rather than the boolean counts as a failure.
  const Step steps[] = {
      {"visible reload succeeds", true, false, R"({"success":true,"v":"দুই"})", true, "", "", "দুই"},
      {"visible reload fails over held content", true, false,
       R"({"success":false,"message":"সার্ভারে সমস্যা"})", true, "", "সার্ভারে সমস্যা", "এক"},
      {"silent refresh fails over held content", true, true, R"({"success":false,"message":"নীরব ভুল"})", true,
       "", "", "এক"},
      {"silent refresh succeeds", true, true, R"({"success":true,"v":"তিন"})", true, "", "", "তিন"},
      {"first load fails with a message", false, false, R"({"success":false,"message":"অনুমতি নেই"})", false,
       "অনুমতি নেই", "", ""},
      {"first load fails without one", false, false, R"({"success":"true"})", false, "লোড করা যায়নি", "", ""},
      {"a reply that is not an object", false, false, "[]", false, "সার্ভার থেকে সঠিক উত্তর আসেনি।", "", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Starts the request count at zero again, so that the counts 1 and 2 below hold for any row of
    // the table.
    fake.reset();
    QList<FakeResponse> replies;
    if (s.holdFirst) replies << crmReply(R"({"success":true,"v":"এক"})");
    // The 300 ms keep the step's load under way long enough to look at the busy line and the
    // state.
    replies << crmReply(s.reply, 300);
    fake.on(QStringLiteral("crm_v2.php"), replies);
    app->messenger()->hideCurrent();
    // The count of shown snack bars runs on across the rows, so each row compares the difference
    // with this starting value.
    const int snacks = app->messenger()->shownCount();
    // Rows with a silent load get a 45 s timer. The others get none, so a request from them can
    // only come from the loader's start or the reload by hand.
    _V2Loader* l = make(s.silent ? std::optional<qint64>(45'000) : std::nullopt);
    if (s.holdFirst) {
      ASSERT_TRUE(answered(1));
      QWidget* before = l->content();
      ASSERT_TRUE(before);
      if (s.silent) {
        // One full period gives exactly one tick, which takes the count from 1 to 2.
        Clock::advance(45'000);
        ASSERT_TRUE(crmWait([&]() { return requests() == 2; }));
        // A silent load shows nothing while it runs.
        EXPECT_FALSE(l->state()._loading);
        EXPECT_TRUE(l->busyLine()->isHidden());
      } else {
        // reloader() returns the function and the second pair of parentheses calls it.
        l->reloader()();
        ASSERT_TRUE(crmWait([&]() { return requests() == 2; }));
        // The old panel stays, usable, under the busy line.
        EXPECT_TRUE(l->state()._loading);
        // Compares the widget itself, not its text: a panel rebuilt with the same text would fail
        // here, because it would lose what the user had open in it.
        EXPECT_EQ(l->content(), before);
        EXPECT_TRUE(l->busyLine()->isVisible());
        EXPECT_EQ(l->busyLine()->height(), 2);
      }
      ASSERT_TRUE(answered(2));
    } else {
      ASSERT_TRUE(answered(1));
    }
    EXPECT_FALSE(l->state()._loading);
    EXPECT_TRUE(l->busyLine()->isHidden());
    EXPECT_EQ(l->content() != nullptr, s.contentAfter);
    if (s.contentAfter) {
      EXPECT_EQ(shown(l), QString::fromUtf8(s.shownText));
    }
    // findChild gives null when no error view is up. That is read as an empty text below, which is
    // how the table writes "none shown".
    auto* err = l->view()->findChild<QLabel*>(QStringLiteral("crmErrorText"));
    EXPECT_EQ(err ? err->text() : QString(), QString::fromUtf8(s.errorText));
    if (err) {
      EXPECT_TRUE(l->view()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmRetry")));
    }
    // An empty string in the table means no snack bar, so the first character decides.
    const bool snack = *s.snack != 0;
    EXPECT_EQ(app->messenger()->shownCount() - snacks, snack ? 1 : 0);
    if (snack) {
      EXPECT_EQ(app->messenger()->currentText(), QString::fromUtf8(s.snack));
    }
    // Deleted before the next row, or its 45 s timer could tick there and spoil that row's request
    // count.
    delete l;
  }
}

TEST_F(CrmLoaderTest, RetryAfterAFailedFirstLoadShowsTheContent) {
  // A 502 page that is not JSON stands for a broken connection. The text shown is then the
  // loader's own and not one from the service.
  fake.on(QStringLiteral("crm_v2.php"),
          {FakeResponse::text("<html>502</html>", 502), crmReply(R"({"success":true,"v":"ফিরেছে"})")});
  _V2Loader* l = make(std::nullopt, Json::object(), true);
  ASSERT_TRUE(answered(1));
  auto* err = l->view()->findChild<QLabel*>(QStringLiteral("crmErrorText"));
  ASSERT_TRUE(err);
  EXPECT_TRUE(err->text().startsWith(QStringLiteral("সংযোগ করা যাচ্ছে না।")));
  auto* retry = l->view()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmRetry"));
  ASSERT_TRUE(retry);
  QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
  // With no held reply, a retry goes straight back to the loading view instead of a busy line over
  // content.
  EXPECT_EQ(l->view()->objectName(), QStringLiteral("crmLoading"));
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(shown(l), QStringLiteral("ফিরেছে"));
  // A success has to clear the stored error, not just cover it.
  EXPECT_FALSE(l->state()._error.has_value());
}

TEST_F(CrmLoaderTest, SilentRefreshSupersedesAVisibleLoad) {
  // In order: the first load at once, the reload by hand after 900 ms, the timer's load after 200
  // ms. The third request is therefore answered before the second.
  fake.on(QStringLiteral("crm_v2.php"),
          {crmReply(R"({"success":true,"v":"এক"})"), crmReply(R"({"success":true,"v":"দৃশ্যমান"})", 900),
           crmReply(R"({"success":true,"v":"নীরব"})", 200)});
  _V2Loader* l = make(45'000);
  ASSERT_TRUE(answered(1));
  // 44,000 of the 45,000 ms pass first, so the reload goes out shortly before the tick and the
  // next 1,000 ms bring both loads to overlap.
  Clock::advance(44'000);
  l->reloader()();
  ASSERT_TRUE(crmWait([&]() { return requests() == 2; }));
  Clock::advance(1'000);  // the timer's tick while the visible load is out
  ASSERT_TRUE(crmWait([&]() { return requests() == 3; }));
  // The busy line stays until the newer (silent) load's reply.
  EXPECT_TRUE(l->busyLine()->isVisible());
  ASSERT_TRUE(crmWait([&]() { return shown(l) == QStringLiteral("নীরব"); }));
  EXPECT_FALSE(l->state()._loading);
  EXPECT_TRUE(l->busyLine()->isHidden());
  // Lets the overtaken reply arrive too; without this wait the last check could pass before the
  // reply had a chance to do harm.
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(shown(l), QStringLiteral("নীরব"));  // the visible reply came later and was dropped
}

TEST_F(CrmLoaderTest, FailedFirstLoadThenFailedSilentRefreshShowsTheSecondError) {
  fake.on(QStringLiteral("crm_v2.php"), {crmReply(R"({"success":false,"message":"প্রথম"})"),
                                         crmReply(R"({"success":false,"message":"দ্বিতীয়"})")});
  _V2Loader* l = make(60'000);
  ASSERT_TRUE(answered(1));
  Clock::advance(60'000);
  // A silent failure stays quiet only over held content. Here nothing is held, so the error view
  // takes the newer message.
  ASSERT_TRUE(answered(2));
  auto* err = l->view()->findChild<QLabel*>(QStringLiteral("crmErrorText"));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->text(), QStringLiteral("দ্বিতীয়"));
}

TEST_F(CrmLoaderTest, TimerTicksAtItsPeriodKeepsItOnChangesAndDiesWithTheLoader) {
  fake.on(QStringLiteral("crm_v2.php"), crmReply(R"({"success":true,"v":"x"})"));
  // A QPointer, because the loader is deleted halfway through the test.
  QPointer<_V2Loader> l = make(60'000);
  ASSERT_TRUE(answered(1));
  Clock::advance(30'000);
  // A change of parameters loads at once and leaves the timer alone.
  l->setArgs(QStringLiteral("overview"), l->from(), l->to(), Json{{"sort", "rising"}});
  ASSERT_TRUE(answered(2));
  // The same content in a new map is no change.
  l->setArgs(QStringLiteral("overview"), l->from(), l->to(), Json{{"sort", "rising"}});
  // 30,000 + 29,990 = 59,990 ms since the start, 10 short of the tick. Had the change of
  // parameters restarted the timer, the tick would be due at about 90,000 and the third request
  // below would not come.
  Clock::advance(29'990);
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(requests(), 2);
  Clock::advance(10);
  ASSERT_TRUE(answered(3));
  // The extra parameters follow the fixed fields, and the timer's load uses the changed ones.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("crm_v2.php")).last().body,
            R"({"token":"t-crm","action":"overview","from":"2025-03-01","to":"2025-03-07","sort":"rising"})");
  Clock::advance(60'000);
  ASSERT_TRUE(answered(4));
  delete l.data();
  // Three more periods without a loader: a timer that outlived it would add requests to the four.
  Clock::advance(180'000);
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(requests(), 4);
}

TEST_F(CrmLoaderTest, ChangesReloadOnlyWhenTheRequestChanges) {
  fake.on(QStringLiteral("crm_v2.php"), crmReply(R"({"success":true,"v":"x"})"));
  _V2Loader* l = make(std::nullopt, Json{{"mode", "all"}});
  ASSERT_TRUE(answered(1));
  // A row is compared with the arguments left by the row before it. The four middle rows change
  // one thing each (parameters, start, end, action), so a field left out of the comparison fails
  // its own row. The first and last rows repeat what is already set.
  const struct {
    const char* action;
    const char* from;
    const char* to;
    Json params;
    bool reloads;
  } changes[] = {
      {"overview", "2025-03-01", "2025-03-07", Json{{"mode", "all"}}, false},
      {"overview", "2025-03-01", "2025-03-07", Json{{"mode", "primary"}}, true},
      {"overview", "2025-02-01", "2025-03-07", Json{{"mode", "primary"}}, true},
      {"overview", "2025-02-01", "2025-03-08", Json{{"mode", "primary"}}, true},
      {"categories", "2025-02-01", "2025-03-08", Json{{"mode", "primary"}}, true},
      {"categories", "2025-02-01", "2025-03-08", Json{{"mode", "primary"}}, false},
  };
  // Starts at 1 for the load made by make() and ends at 5 after the four changes.
  int expected = 1;
  for (const auto& c : changes) {
    SCOPED_TRACE(std::string(c.action) + " " + c.from + " " + c.to + " " +
                 json::dump(c.params).toStdString());
    l->setArgs(QString::fromLatin1(c.action), QString::fromLatin1(c.from), QString::fromLatin1(c.to),
               c.params);
    if (c.reloads) {
      ++expected;
      // Visible: the busy line over the held content.
      EXPECT_TRUE(l->state()._loading);
      EXPECT_TRUE(l->busyLine()->isVisible());
    }
    ASSERT_TRUE(answered(expected));
    // For a row that must not load, this is the real check: the count has to stay where it was.
    EXPECT_EQ(requests(), expected);
  }
}

TEST_F(CrmLoaderTest, TheBuildersReloadCompletesAfterItsReplyIsApplied) {
  // The second reply is delayed so that the reload is still unfinished when its flag is first
  // read.
  fake.on(QStringLiteral("crm_v2.php"),
          {crmReply(R"({"success":true,"v":"এক"})"), crmReply(R"({"success":true,"v":"দুই"})", 300)});
  _V2Loader* l = make();
  ASSERT_TRUE(answered(1));
  ASSERT_TRUE(lastReload);
  const int before = builds;
  auto done = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(lastReload(), done);
  EXPECT_FALSE(done->done);
  ASSERT_TRUE(crmWait([&]() { return done->done; }));
  // The text is read right after the flag, with no further wait, so the reload may not complete
  // before the new content is in place.
  EXPECT_EQ(shown(l), QStringLiteral("দুই"));
  EXPECT_EQ(builds, before + 1);
  // A change of look draws the held reply again in the new palette, without a request.
  ThemeNotifier::isDarkMode.set(false);
  testsupport::settle();
  // One build for the reload and one for the change of look, while the requests stay at two.
  EXPECT_EQ(builds, before + 2);
  EXPECT_EQ(shown(l), QStringLiteral("দুই"));
  EXPECT_EQ(requests(), 2);
}

TEST_F(CrmLoaderTest, ClosingThePageMidLoadAndWithARunningTimer) {
  // The reply is still 400 ms away when the page is closed.
  fake.on(QStringLiteral("crm_v2.php"), crmReply(R"({"success":true,"v":"x"})", 400));
  auto* page = new Page;
  auto* lay = new QVBoxLayout(page);
  // Builds its own loader instead of using make(), because this one has to sit on a page that can
  // be popped. Its builder captures nothing from the fixture.
  QPointer<_V2Loader> l = new _V2Loader(
      QStringLiteral("live"), QString(), QString(), Json::object(),
      [](const crm_lux::Lux&, const Json&, _V2Loader::Reload) { return new QLabel(QStringLiteral("x")); },
      true, 45'000);
  lay->addWidget(l);
  app->navigator()->open(page, Navigator::Transition::None);
  ASSERT_TRUE(crmWait([&]() { return requests() == 1; }));
  ASSERT_TRUE(app->navigator()->pop());
  // The popped page is deleted here and takes its child, the loader, with it; the QPointer then
  // reads as null.
  testsupport::settleAndReap();
  EXPECT_FALSE(l);
  ASSERT_TRUE(testsupport::waitForReplies());  // the reply lands on nothing
  // Covers four periods of 45,000 ms, so a timer left running would show up as a second request.
  Clock::advance(200'000);
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(requests(), 1);
}

// ---- the shared pieces ----

TEST(CrmSharedPieces, GroupIconsAndColoursInBothLooks) {
  // The last two keys name no group and show the fallback: the person icon in the muted colour
  // that "inactive" and "never" also have. "at_risk" is the one group with the same colour in both
  // looks.
  const struct {
    const char* key;
    const char* icon;
    bool outlined;
    quint32 dark;
    quint32 light;
  } rows[] = {
      {"new", "spa", true, 0xFFF0B14A, 0xFFA66A12},
      {"active", "auto_stories", true, 0xFF5EA6F0, 0xFF2F6AA8},
      {"regular", "workspace_premium", true, 0xFF3CC79A, 0xFF2F7F5F},
      {"reactivated", "replay_circle_filled", true, 0xFF3FD0C0, 0xFF2A7F77},
      {"at_risk", "warning_amber", false, 0xFFE0803A, 0xFFE0803A},
      {"inactive", "bedtime", true, 0xFF8F8778, 0xFF7A7262},
      {"paying", "diamond", true, 0xFFD4AF37, 0xFFA3843F},
      {"cart", "shopping_bag", true, 0xFFB48CFF, 0xFF7550B0},
      {"never", "door_front", true, 0xFF8F8778, 0xFF7A7262},
      {"vip", "person", true, 0xFF8F8778, 0xFF7A7262},
      {"", "person", true, 0xFF8F8778, 0xFF7A7262},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.key);
    const QString key = QString::fromLatin1(r.key);
    // The extra parentheses keep the macro from splitting the braced value at its comma.
    EXPECT_EQ(crm::segIcon(key), (crm::SegIcon{QString::fromLatin1(r.icon), r.outlined}));
    for (const bool dark : {true, false}) {
      ThemeNotifier::isDarkMode.set(dark);
      // Read from the look of the moment.
      EXPECT_EQ(crm::segColor(key).rgba(), dark ? r.dark : r.light);
    }
  }
  // The known colours are the gold palette's roles.
  for (const bool dark : {true, false}) {
    // The loop above leaves the global look light, so the dark round here also shows that the look
    // passed in wins over the global one.
    const crm_lux::Lux lux(dark);
    EXPECT_EQ(crm::segColor(QStringLiteral("new"), dark), lux.amber());
    EXPECT_EQ(crm::segColor(QStringLiteral("active"), dark), lux.blue());
    EXPECT_EQ(crm::segColor(QStringLiteral("regular"), dark), lux.green());
    EXPECT_EQ(crm::segColor(QStringLiteral("reactivated"), dark), lux.teal());
    EXPECT_EQ(crm::segColor(QStringLiteral("paying"), dark), lux.gold());
    EXPECT_EQ(crm::segColor(QStringLiteral("cart"), dark), lux.violet());
  }
  // The eleven rows of the table less the two unknown keys.
  EXPECT_EQ(crm::segKeys().size(), 9);
}

TEST(CrmSharedPieces, AdminTestAndDateText) {
  // The role must match exactly: another case, a leading blank or a longer role that contains the
  // word does not make an admin, and neither does a missing role or a missing user.
  const struct {
    std::optional<const char*> user;
    bool admin;
  } cases[] = {
      {R"({"id":9,"role":"admin"})", true},
      {R"({"id":8,"role":"sub_admin"})", false},
      {R"({"id":9,"role":"Admin"})", false},
      {R"({"id":9,"role":" admin"})", false},
      {R"({"id":9})", false},
      {std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user.value_or("guest"));
    // Cleared first so that the guest row does not see the user of the row before it.
    sessionUser.reset();
    if (c.user) sessionUser = SessionUser(*json::parse(QByteArray(*c.user)));
    EXPECT_EQ(crm::_isAdmin(), c.admin);
  }
  sessionUser.reset();

  // The year is padded to four digits and the month and day to two, so year 12 becomes 0012 and
  // the texts sort by date.
  EXPECT_EQ(_ymd(QDate(2025, 3, 5)), QStringLiteral("2025-03-05"));
  EXPECT_EQ(_ymd(QDate(999, 12, 31)), QStringLiteral("0999-12-31"));
  EXPECT_EQ(_ymd(QDate(12, 1, 9)), QStringLiteral("0012-01-09"));
  EXPECT_EQ(_ymd(QDate(2026, 11, 30)), QStringLiteral("2026-11-30"));
}

TEST_F(CrmLoaderTest, ReaderOpenerIgnoresIdsBelowOneAndRisesIntoPlace) {
  // Depth 1 is the host page alone, so a depth that stays at 1 means nothing was pushed.
  for (const qint64 id : {0, -4}) {
    crm::_openReader(host, id, QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
    EXPECT_EQ(app->navigator()->depth(), 1);
  }
  crm::_openReader(host, 1007, QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
  ASSERT_EQ(app->navigator()->depth(), 2);
  auto* profile = dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top());
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->userId(), 1007);
  EXPECT_EQ(profile->from(), QStringLiteral("2025-03-01"));
  EXPECT_EQ(profile->to(), QStringLiteral("2025-03-07"));
}

TEST_F(CrmLoaderTest, TheRouteFadesAndRisesInThenFadesBack) {
  // Animations are off in the other tests; here they must run, and the last line switches them off
  // again.
  AnimDriver::setAnimationsDisabled(false);
  auto* page = new Page;
  testsupport::settle();
  const int pageHeight = app->navigator()->height();
  crm::_luxRoute(host, page);
  // Early on, the page sits lower and a still of the page below covers it.
  Clock::advance(60);
  QCoreApplication::processEvents();
  const int early = page->y();
  EXPECT_GT(early, 0);
  // The rise starts at most 4% of the navigator's height below its place: with a height of 700
  // that is 28 pixels.
  EXPECT_LE(early, int(std::lround(pageHeight * 0.04)));
  EXPECT_TRUE(app->navigator()->findChild<RouteFade*>(QStringLiteral("routeFade")));
  // A full duration on top of the 60 ms already gone, so the entry is certainly over.
  Clock::advance(crm::kLuxRouteInMs);
  testsupport::settleAndReap();
  EXPECT_EQ(page->y(), 0);
  EXPECT_FALSE(app->navigator()->findChild<RouteFade*>(QStringLiteral("routeFade")));
  // Back: a still of the leaving page fades over the page below for 300 ms.
  ASSERT_TRUE(app->navigator()->pop());
  auto* sink = app->navigator()->findChild<RouteFade*>(QStringLiteral("routeFade"));
  ASSERT_TRUE(sink);
  // Stops 40 ms before the end, where the still must exist and be partly faded. The 80 ms after it
  // pass the end by 40.
  Clock::advance(crm::kLuxRouteOutMs - 40);
  testsupport::settle();
  EXPECT_LT(sink->pageOpacity(), 1.0);
  Clock::advance(80);
  testsupport::settleAndReap();
  EXPECT_FALSE(app->navigator()->findChild<RouteFade*>(QStringLiteral("routeFade")));
  AnimDriver::setAnimationsDisabled(true);
}

// ---- the growth and carts tabs ----

TEST_F(CrmLoaderTest, ThinTabsLoadTheirActionAndRedrawChoicesWithoutARequest) {
  // The reply carries no figures, as the test is about requests and the tabs' choices, not about
  // what is drawn.
  fake.on(QStringLiteral("crm_v2.php"), crmReply(R"({"success":true})"));
  auto* growth = new crm::CrmGrowthPlus(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
  host->layout()->addWidget(growth);
  ASSERT_TRUE(answered(1));
  EXPECT_EQ(fake.requestsTo(QStringLiteral("crm_v2.php")).last().body,
            R"({"token":"t-crm","action":"growth","from":"2025-03-01","to":"2025-03-07"})");
  EXPECT_FALSE(growth->loader()->embedded());
  EXPECT_EQ(growth->state()._typeFilter, QStringLiteral("all"));
  EXPECT_EQ(growth->state()._series, QStringLiteral("all"));
  EXPECT_EQ(growth->state()._shown, 30);
  QWidget* before = growth->loader()->content();
  growth->update([](crm::_CrmGrowthPlusState& s) {
    s._series = QStringLiteral("sales");
    s._shown += crm::_CrmGrowthPlusState::kMoreStep;
  });
  // The first 30 plus one step of 40.
  EXPECT_EQ(growth->state()._shown, 70);
  EXPECT_NE(growth->loader()->content(), before);  // drawn again from the held reply
  // A new period is a new request, unlike the choices changed through update().
  growth->setPeriod(QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"));
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(growth->state()._series, QStringLiteral("sales"));  // kept while the tab lives
  // The growth tab goes first, so the third request can only be the cart tab's.
  delete growth;

  auto* cart = new crm::CrmCartTab(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
  host->layout()->addWidget(cart);
  ASSERT_TRUE(answered(3));
  EXPECT_EQ(fake.requestsTo(QStringLiteral("crm_v2.php")).last().body,
            R"({"token":"t-crm","action":"cart","from":"2025-03-01","to":"2025-03-07"})");
  EXPECT_EQ(cart->state()._topList, QStringLiteral("added"));
  EXPECT_EQ(cart->state()._shown, 15);
  cart->update([](crm::_CrmCartTabState& s) { s._topList = QStringLiteral("bought"); });
  // Gives an unwanted request time to show up before the count is read.
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(requests(), 3);
}

}  // namespace
