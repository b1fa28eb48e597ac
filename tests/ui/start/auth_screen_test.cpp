// The sign-in page, driven as a person would: clicks and keys, a fake service on loopback.
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "build_settings.h"
#include "core/secret_store.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "screens/start/auth_screen.h"
#include "screens/start/auth_widgets.h"
#include "services/net_client.h"
#include "services/session.h"
#include "shell_hooks.h"
#include "support/app_page_test.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace {
// Accepts each address and records it in order instead of opening a browser, so a test can check
// what would have been launched.
class AuthLauncher : public UrlLauncher {
 public:
  QList<QUrl> launched;
  bool canLaunch(const QUrl&) override { return true; }
  bool launch(const QUrl& url) override {
    launched << url;
    return true;
  }
};

// Runs the whole app window with a sign-in page inside it. The home page is replaced by a counted
// stub, so tests can tell how often one was built as well as whether it is on top.
class AuthScreenTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    sessionToken.reset();
    sessionUser.reset();
    ShellHooks::makeMainNavigation = [this]() -> QWidget* {
      ++homes;
      auto* p = new Page;
      p->setObjectName(QStringLiteral("home"));
      return p;
    };
    startApp(900, 900);
    // Clears whatever the app started with and leaves one blank page. The depth is therefore 1
    // before openAuth() and 2 after it, which the depth checks rely on.
    nav()->replaceAll(new Page, Navigator::Transition::None);
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    ShellHooks::makeMainNavigation = nullptr;
    Platform::setUrlLauncher(nullptr);
    AppPageTest::TearDown();
  }

  Navigator* nav() { return app->navigator(); }
  Messenger* snack() { return app->messenger(); }
  // Puts the page on the app's navigator and lets pending events run, so it is laid out before it
  // is clicked. The pointer stays usable until the page is closed and its deletion has run.
  AuthScreen* openAuth(bool signUp = false) {
    auto* s = new AuthScreen(signUp);
    nav()->open(s, Navigator::Transition::None);
    QCoreApplication::processEvents();
    return s;
  }
  template <typename T>
  static T* part(QWidget* s, const char* name) {
    // Finds a part by its object name below the given page, so two open pages with equally named
    // parts don't get in each other's way. The result is null when the name or the type doesn't
    // match.
    return s->findChild<T*>(QString::fromLatin1(name));
  }
  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
  // Unfolds the form and types both fields.
  static void fill(AuthScreen* s, const QString& email, const QString& password) {
    // The toggle works both ways, so it is clicked just when the form is folded; a second click
    // would close it again.
    if (!s->showEmail()) click(part<QWidget>(s, "authEmailToggle"));
    // Clicks go to a widget's centre, so the form must have real height before its parts are used.
    testsupport::pumpUntil([s] { return part<QWidget>(s, "authFold")->height() > 150; }, 0, 3000);
    auto* e = part<QLineEdit>(s, "authEmail");
    auto* p = part<QLineEdit>(s, "authPassword");
    // Empties both fields first, since several tests call fill() twice on one page.
    e->clear();
    p->clear();
    QTest::keyClicks(e, email);
    QTest::keyClicks(p, password);
  }
  // Waits until at least n sign-in requests have arrived, and gives false if that takes longer
  // than five seconds.
  bool waitForLogin(int n) {
    return testsupport::pumpUntil([&] { return fake.count(QStringLiteral("login.php")) >= n; }, 0, 5000);
  }

  testsupport::Isolation iso{false};
  int homes = 0;
};

// The full successful reply: a token and a user. Tests that need a sign-in to go through answer
// with it.
const char* kOk = R"({"success":true,"token":"tok-9","user":{"id":9,"name":"রিনা","role":"writer"}})";
}  // namespace

TEST_F(AuthScreenTest, StartsFoldedHiddenAndIdleAndUnfoldsTheForm) {
  AuthScreen* s = openAuth();
  EXPECT_FALSE(s->showEmail());
  EXPECT_TRUE(s->obscure());
  EXPECT_FALSE(s->emailBusy());
  EXPECT_FALSE(s->googleBusy());
  auto* fold = part<auth::Fold>(s, "authFold");
  // The fields exist from the start inside a fold of height 0. Tests can find them at once, but
  // they aren't visible.
  EXPECT_EQ(fold->height(), 0);
  EXPECT_FALSE(part<QLineEdit>(s, "authEmail")->isVisible());

  click(part<QWidget>(s, "authEmailToggle"));
  // The state changes with the click, while the height follows over several event-loop turns; that
  // is why the height is waited for and the state is not.
  EXPECT_TRUE(s->showEmail());
  // Layouts settle level by level.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return fold->height() > 150; }, 0, 3000)) << fold->height();
  auto* pw = part<QLineEdit>(s, "authPassword");
  EXPECT_TRUE(pw->isVisible());
  EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
  // The eye shows the password and hides it again.
  QList<QToolButton*> eyes = pw->findChildren<QToolButton*>();
  // back() on an empty list is undefined, so the test must stop here if the field has no button.
  ASSERT_FALSE(eyes.isEmpty());
  click(eyes.back());
  EXPECT_FALSE(s->obscure());
  EXPECT_EQ(pw->echoMode(), QLineEdit::Normal);
  click(eyes.back());
  EXPECT_EQ(pw->echoMode(), QLineEdit::Password);

  // "next" on the e-mail field moves to the password.
  part<QLineEdit>(s, "authEmail")->setFocus();
  // Return in the e-mail field moves on and does not submit; in the password field it signs in, as
  // later tests show.
  QTest::keyClick(part<QLineEdit>(s, "authEmail"), Qt::Key_Return);
  EXPECT_TRUE(pw->hasFocus());

  click(part<QWidget>(s, "authEmailToggle"));
  EXPECT_FALSE(s->showEmail());
  EXPECT_TRUE(testsupport::pumpUntil([&] { return fold->height() == 0; }, 0, 3000)) << fold->height();
  EXPECT_FALSE(pw->isVisible());
}

TEST_F(AuthScreenTest, BlankFieldsAskForBothAndSendNothing) {
  AuthScreen* s = openAuth();
  // Three blanks count as an empty e-mail, because it is trimmed before the check.
  fill(s, QStringLiteral("   "), QStringLiteral("secret"));
  click(part<QWidget>(s, "authSignIn"));
  EXPECT_EQ(snack()->currentText(), QStringLiteral("ইমেইল ও পাসওয়ার্ড দিন"));
  EXPECT_EQ(snack()->currentDuration(), 4000);
  fill(s, QStringLiteral("a@b.com"), QString());
  // Return in the password field takes the same path as the button, so the missing password brings
  // up the message a second time.
  QTest::keyClick(part<QLineEdit>(s, "authPassword"), Qt::Key_Return);
  EXPECT_EQ(snack()->shownCount(), 2);
  // Gives a request that was sent by mistake time to reach the service before the count is read.
  testsupport::processFor(20);
  EXPECT_EQ(fake.count(QStringLiteral("login.php")), 0);
  EXPECT_FALSE(s->emailBusy());

  // A password of blanks is sent as typed; the e-mail is trimmed.
  fake.on(QStringLiteral("login.php"), FakeResponse::json(R"({"success":false,"message":"ভুল পাসওয়ার্ড"})"));
  fill(s, QStringLiteral("  rina@example.com "), QStringLiteral("   "));
  click(part<QWidget>(s, "authSignIn"));
  ASSERT_TRUE(waitForLogin(1));
  const auto sent = json::parse(fake.requestsTo(QStringLiteral("login.php")).front().body);
  ASSERT_TRUE(sent);
  // Compares the exact body: the blanks around the e-mail are gone, while the three blanks of the
  // password are still there.
  EXPECT_EQ(sent->dump(), R"({"email":"rina@example.com","password":"   "})");
}

TEST_F(AuthScreenTest, SuccessReplacesTheWholeStackByOneHomePage) {
  fake.on(QStringLiteral("login.php"), FakeResponse::json(kOk));
  // An extra page below the sign-in page: the blank one from SetUp, this one and the sign-in make
  // a depth of 3. All three must give way to the one home page.
  nav()->open(new Page, Navigator::Transition::None);
  AuthScreen* s = openAuth();
  ASSERT_EQ(nav()->depth(), 3);
  fill(s, QStringLiteral("rina@example.com"), QStringLiteral("pa ss"));
  QTest::keyClick(part<QLineEdit>(s, "authPassword"), Qt::Key_Return);  // "done" signs in
  ASSERT_TRUE(testsupport::pumpUntil([&] { return homes == 1; }, 0, 5000));
  EXPECT_EQ(nav()->depth(), 1);
  EXPECT_EQ(nav()->top()->objectName(), QStringLiteral("home"));
  EXPECT_EQ(snack()->currentText(), QStringLiteral("সফলভাবে প্রবেশ করেছেন ✨"));
  EXPECT_EQ(snack()->currentDuration(), 4000);
  EXPECT_TRUE(isSignedIn());
  // Pressing Return led to one request, not one for the key and another for the button.
  EXPECT_EQ(fake.count(QStringLiteral("login.php")), 1);
}

// No secret store on the machine: the session lasts for this run, and the user hears it once,
// right after the welcome.
TEST_F(AuthScreenTest, WithoutAKeyStoreTheUserIsToldOnceAfterTheWelcome) {
  for (bool storeWorks : {true, false}) {
    auto backend = std::make_shared<MemorySecretBackend>();
    // The second pass gives the app a store whose backend fails, which must not stop the sign-in
    // itself.
    backend->failing = !storeWorks;
    SecretStore::setBackend(backend);
    fake.reset();
    fake.on(QStringLiteral("login.php"), FakeResponse::json(kOk));
    AuthScreen* s = openAuth();
    fill(s, QStringLiteral("rina@example.com"), QStringLiteral("pass"));
    // The app and its messenger live through both passes, so messages are counted from this point
    // and not from zero.
    const int before = snack()->shownCount();
    click(part<QWidget>(s, "authSignIn"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return nav()->top()->objectName() == "home"; }, 0, 5000));
    EXPECT_TRUE(isSignedIn());
    EXPECT_EQ(snack()->currentText(), QStringLiteral("সফলভাবে প্রবেশ করেছেন ✨"));
    // The welcome goes after its time; a store that failed says so next.
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
          // With a working store the wait ends when the welcome has gone and nothing followed.
          // With a failing one it ends when the second message appears, which must first wait for
          // the welcome to finish, hence the long limit.
          return storeWorks ? !snack()->isShowing() && snack()->shownCount() == before + 1
                            : snack()->shownCount() == before + 2;
        },
        0, 15'000));
    if (storeWorks) {
      EXPECT_EQ(snack()->shownCount(), before + 1);
      EXPECT_FALSE(snack()->isShowing());
    } else {
      EXPECT_EQ(snack()->shownCount(), before + 2);
      EXPECT_EQ(snack()->currentText(),
                QStringLiteral("এই কম্পিউটারে নিরাপদ চাবিঘর নেই — অ্যাপ বন্ধ করলে আবার লগইন করতে হবে"));
    }
    // The second pass must begin signed out, or its signed-in check would already hold because of
    // the first.
    sessionToken.reset();
    sessionUser.reset();
  }
  // Puts a working backend in place of the failing one, which is set globally and would otherwise
  // remain after this test.
  SecretStore::setBackend(std::make_shared<MemorySecretBackend>());
}

TEST_F(AuthScreenTest, FailureShowsTheServiceMessageAndKeepsTheForm) {
  // One reply for each click, in this order. The second has no message and the third an empty one,
  // so both show the general text. The third also shows that the text "true" doesn't count as
  // success.
  fake.on(QStringLiteral("login.php"),
          QList<FakeResponse>{FakeResponse::json(R"({"success":false,"message":"ইমেইল বা পাসওয়ার্ড ভুল"})"),
                              FakeResponse::json(R"({"success":false})"),
                              FakeResponse::json(R"({"success":"true","message":""})")});
  AuthScreen* s = openAuth();
  fill(s, QStringLiteral("rina@example.com"), QStringLiteral("wrong"));
  const QStringList expected = {QStringLiteral("ইমেইল বা পাসওয়ার্ড ভুল"), QStringLiteral("প্রবেশ করা যায়নি।"),
                                QStringLiteral("প্রবেশ করা যায়নি।")};
  for (int i = 0; i < expected.size(); ++i) {
    // The same text comes twice in a row, so a new message is recognised by the count and not by
    // its wording.
    const int shown = snack()->shownCount();
    click(part<QWidget>(s, "authSignIn"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return snack()->shownCount() > shown; }, 0, 5000)) << i;
    EXPECT_EQ(snack()->currentText(), expected[i]);
    // Failures stay for 6 seconds, while the welcome and the reminder about blank fields stay for
    // 4.
    EXPECT_EQ(snack()->currentDuration(), 6000);
    EXPECT_FALSE(s->emailBusy());
  }
  // The page stays open with both fields as typed, so the user can correct the input and try
  // again.
  EXPECT_EQ(nav()->top(), s);
  EXPECT_EQ(part<QLineEdit>(s, "authEmail")->text(), QStringLiteral("rina@example.com"));
  EXPECT_EQ(part<QLineEdit>(s, "authPassword")->text(), QStringLiteral("wrong"));
  EXPECT_EQ(homes, 0);
  EXPECT_FALSE(isSignedIn());
}

TEST_F(AuthScreenTest, WhileBusyTapsAndDoneAreIgnored) {
  FakeResponse slow = FakeResponse::json(R"({"success":false,"message":"না"})");
  // Keeps the first request open long enough for the second click and the Return key to fall
  // within it.
  slow.delayMs = 300;
  fake.on(QStringLiteral("login.php"), slow);
  AuthScreen* s = openAuth();
  fill(s, QStringLiteral("rina@example.com"), QStringLiteral("pw"));
  click(part<QWidget>(s, "authSignIn"));
  // Checked right after the click, with no events run in between: the page must be busy before
  // control returns, or a quick second click could get through.
  EXPECT_TRUE(s->emailBusy());
  EXPECT_FALSE(part<QLineEdit>(s, "authPassword")->hasFocus());  // focus removed
  click(part<QWidget>(s, "authSignIn"));
  // The focus was taken away when sign-in began, so it is set again here; otherwise the key press
  // would not be a fair try.
  part<QLineEdit>(s, "authPassword")->setFocus();
  QTest::keyClick(part<QLineEdit>(s, "authPassword"), Qt::Key_Return);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !s->emailBusy(); }, 0, 5000));
  // Leaves time for a second request or message to turn up before both are counted.
  testsupport::processFor(20);
  EXPECT_EQ(fake.count(QStringLiteral("login.php")), 1);
  EXPECT_EQ(snack()->shownCount(), 1);
}

TEST_F(AuthScreenTest, ClosedDuringSignInShowsAndOpensNothing) {
  FakeResponse slow = FakeResponse::json(kOk);
  slow.delayMs = 150;
  fake.on(QStringLiteral("login.php"), slow);
  AuthScreen* s = openAuth();
  // A QPointer turns null when the page is deleted, which lets the test tell a closed page from a
  // destroyed one.
  QPointer<AuthScreen> alive(s);
  fill(s, QStringLiteral("rina@example.com"), QStringLiteral("pw"));
  click(part<QWidget>(s, "authSignIn"));
  ASSERT_TRUE(s->emailBusy());
  nav()->pop();  // the page is closed; its deletion is still pending when the reply lands
  // The session is still stored although the page has been closed; what must not follow is the
  // page's own part, the message and the move to home.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return isSignedIn(); }, 0, 5000));
  testsupport::processFor(30);
  EXPECT_TRUE(alive);
  // Event processing so far has left the deferred deletion waiting. Sending it explicitly destroys
  // the page here, after the reply has been handled, and the checks below then hold for both
  // stages.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
  EXPECT_EQ(snack()->shownCount(), 0);
  EXPECT_EQ(homes, 0);
  EXPECT_EQ(nav()->depth(), 1);
  EXPECT_NE(nav()->top()->objectName(), QStringLiteral("home"));
}

TEST_F(AuthScreenTest, GoogleSaysItIsNotAvailable) {
  AuthScreen* s = openAuth();
  click(part<QWidget>(s, "authGoogle"));
  // The message comes through the event loop, so it is waited for. No request reaches the service,
  // and the button is free again afterwards.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return snack()->shownCount() == 1; }, 0, 3000));
  EXPECT_EQ(snack()->currentText(),
            QStringLiteral("কম্পিউটারে Google লগইন এখনো চালু নেই। ইমেইল ও পাসওয়ার্ড দিয়ে লগইন করুন।"));
  EXPECT_EQ(snack()->currentDuration(), 6000);
  EXPECT_FALSE(s->googleBusy());
  EXPECT_TRUE(fake.requests().isEmpty());
  EXPECT_EQ(nav()->top(), s);
}

TEST_F(AuthScreenTest, BackPopsOrGoesHomeWhenAlone) {
  AuthScreen* s = openAuth();
  // With a page underneath, back just closes the sign-in page, and no home page is built.
  click(part<QWidget>(s, "authBack"));
  EXPECT_EQ(nav()->depth(), 1);
  EXPECT_EQ(homes, 0);

  auto* alone = new AuthScreen(true);
  // Now the sign-in page is the sole one, so closing it would leave an empty window. Back replaces
  // it with a home page instead.
  nav()->replaceAll(alone, Navigator::Transition::None);
  QCoreApplication::processEvents();
  click(part<QWidget>(alone, "authBack"));
  EXPECT_EQ(homes, 1);
  EXPECT_EQ(nav()->depth(), 1);
  EXPECT_EQ(nav()->top()->objectName(), QStringLiteral("home"));

  // Without the shell's hook a blank page stands in.
  ShellHooks::makeMainNavigation = nullptr;
  auto* again = new AuthScreen;
  nav()->replaceAll(again, Navigator::Transition::None);
  click(part<QWidget>(again, "authBack"));
  EXPECT_EQ(nav()->depth(), 1);
  EXPECT_NE(qobject_cast<Page*>(nav()->top()), nullptr);
  // The plain Page cast alone would not show that the sign-in page has gone, so that type is ruled
  // out separately.
  EXPECT_EQ(qobject_cast<AuthScreen*>(nav()->top()), nullptr);
}

TEST_F(AuthScreenTest, TitleFollowsSignUpAndLinksOpenTheBuildsPages) {
  AuthScreen* in = openAuth(false);
  EXPECT_EQ(part<QLabel>(in, "authTitle")->text(), QStringLiteral("ভেলুমানে আবার স্বাগতম"));
  AuthScreen* up = openAuth(true);
  EXPECT_EQ(part<QLabel>(up, "authTitle")->text(), QStringLiteral("ভেলুমানে আপনার যাত্রা শুরু হোক"));

  // The test keeps its own shared pointer, so the recorded addresses can still be read after being
  // handed to the platform.
  auto launcher = std::make_shared<AuthLauncher>();
  Platform::setUrlLauncher(launcher);
  auto* legal = part<QLabel>(up, "authLegal");
  EXPECT_TRUE(legal->text().contains(QString::fromUtf8(BuildSettings::termsUrl)));
  // Emits the label's signal directly, which saves finding the link's position inside the rendered
  // text.
  emit legal->linkActivated(QString::fromUtf8(BuildSettings::termsUrl));
  emit legal->linkActivated(QString::fromUtf8(BuildSettings::privacyUrl));
  emit legal->linkActivated(QStringLiteral("http://exa mple.com/%%"));  // does not parse: ignored
  // Three links were activated and two launched, so the broken one was dropped. The assertion also
  // protects the two index accesses below.
  ASSERT_EQ(launcher->launched.size(), 2);
  EXPECT_EQ(launcher->launched[0].toString(), QString::fromUtf8(BuildSettings::termsUrl));
  EXPECT_TRUE(launcher->launched[1].toString().endsWith(QStringLiteral("privacy-policy/")));
  // Nothing installed: nothing happens.
  Platform::setUrlLauncher(nullptr);
  // There is nothing to compare: the call has to return normally with no launcher set.
  AuthScreen::_open(QString::fromUtf8(BuildSettings::termsUrl));
}

TEST_F(AuthScreenTest, RendersInBothModes) {
  for (bool dark : {true, false}) {
    // Set before the page is built, so its parts take their colours from the right palette from
    // the start.
    ThemeNotifier::isDarkMode.set(dark);
    AuthScreen* s = openAuth(false);
    fill(s, QStringLiteral("rina@example.com"), QStringLiteral("secret"));
    QCoreApplication::processEvents();
    app->resize(520, 1100);
    testsupport::processFor(40);
    const QString path = testsupport::renderToPng(app.get(), dark ? "auth_dark" : "auth_light");
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The page background shows in the bottom-left corner area, away from both blobs.
    const QColor bg = auth::Palette::of(dark).bg;
    const QColor seen = shot.pixelColor(shot.width() - 4, 4);
    // Compares lightness on a scale of 0 to 255 with some room, since the renderer need not hit
    // the exact colour.
    EXPECT_LT(std::abs(seen.lightness() - bg.lightness()), 40) << dark;
    nav()->pop();
  }
}

namespace {
// The widget's rectangle in the window's coordinates.
QRect inWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }
}  // namespace

// A laptop screen: once the form has unfolded, its sign-in button is on screen without scrolling
// by hand; the scroll bar wears the kit's colours, not the platform's light strip.
TEST_F(AuthScreenTest, AtLaptopSizeTheUnfoldedFormIsInView) {
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    app->resize(1280, 720);
    AuthScreen* s = openAuth(false);
    testsupport::processFor(30);
    auto* button = part<QWidget>(s, "authSignIn");
    auto* scroll = s->findChild<QScrollArea*>();
    ASSERT_TRUE(button && scroll);
    // The visible area in window coordinates, taken before the form unfolds. Scrolling moves the
    // content and not the viewport, so this rectangle stays valid for the checks that follow.
    const QRect seen(scroll->viewport()->mapTo(app.get(), QPoint(0, 0)), scroll->viewport()->size());
    click(part<QWidget>(s, "authEmailToggle"));
    // The layout settles in a few event-loop turns (more on a loaded machine).
    EXPECT_TRUE(testsupport::pumpUntil([&] { return button->isVisible() && seen.contains(inWindow(button)); },
                                       0, 3000))
        << dark;
    // Looks again a little later, because the button might be in view for a moment and then be
    // pushed out as the layout settles.
    testsupport::processFor(30);
    EXPECT_TRUE(seen.contains(inWindow(button))) << dark;  // and stays there
    testsupport::renderToPng(app.get(), dark ? "auth_1280_dark" : "auth_1280_light");
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << dark;
    const QImage img = app->grab().toImage();
    const QRect track = inWindow(bar);
    // The track is the page behind it (no light strip), the handle a muted tint of it.
    const QColor bg = auth::Palette::of(dark).bg;
    // Counts pixels that are too light, down the middle of the bar and so across both track and
    // handle. The limit is 120 for the dark page and 250 for the light one, where almost pure
    // white is what would stand out.
    int light = 0;
    for (int y = track.top(); y <= track.bottom(); ++y)
      if (QColor(img.pixel(track.center().x(), y)).lightness() > (dark ? 120 : 250)) ++light;
    EXPECT_EQ(light, 0) << dark;
    // Takes the track itself near its lower end, which should be close in lightness to the page
    // background.
    const QColor edge = img.pixelColor(track.left(), track.bottom() - 2);
    EXPECT_LT(std::abs(edge.lightness() - bg.lightness()), 40) << dark;
    nav()->pop();
  }
}

// Wider than the column: the blobs run on into the margins instead of stopping at the column's
// sides, and the Google bar's glow is not cut at its sides.
TEST_F(AuthScreenTest, WideWindowsKeepTheBlobsAndTheGlowWhole) {
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    app->resize(1800, 900);
    AuthScreen* s = openAuth(false);
    // The page is limited to a width of 1400, which leaves 400 of the 1800 pixels for the margins.
    // The samples below need that final layout.
    testsupport::pumpUntil([&] { return s->isVisible() && inWindow(s).width() == 1400; }, 0, 3000);
    testsupport::processFor(30);
    testsupport::renderToPng(app.get(), dark ? "auth_1800_dark" : "auth_1800_light");
    const QImage img = app->grab().toImage();
    const QRect column = inWindow(s);
    ASSERT_EQ(column.width(), 1400);
    // Across both column sides, at the blobs' heights, the colour runs on smoothly.
    for (int y : {60, 160, column.bottom() - 60}) {
      // QRect::right() is the last pixel inside, so one is added to get the first pixel outside.
      // With a column starting at 200, the edges are 200 and 1600.
      for (int edge : {column.left(), column.right() + 1}) {
        // Picks a pixel on either side of the edge, a little away from it. For edges at 200 and
        // 1600 the inner ones are 201 and 1598, the outer ones 198 and 1601.
        const QColor in = img.pixelColor(edge + (edge == column.left() ? 1 : -2), y);
        const QColor out = img.pixelColor(edge + (edge == column.left() ? -2 : 1), y);
        // The red and blue differences together may be at most 8, which allows for a gradient but
        // not for a blob cut off at the column's side.
        EXPECT_LE(std::abs(in.red() - out.red()) + std::abs(in.blue() - out.blue()), 8)
            << dark << " y " << y << " x " << edge;
      }
    }
    // The coral blob shows in the left margin, the plum one in the right margin.
    const QColor bg = auth::Palette::of(dark).bg;
    const QColor left = img.pixelColor(column.left() - 20, 40);
    EXPECT_GT(std::abs(left.red() - bg.red()) + std::abs(left.green() - bg.green()), 6) << dark;
    // The glow beside the Google bar: warmer next to it than farther out.
    auto* google = part<QWidget>(s, "authGoogle");
    const QRect g = inWindow(google);
    const int y = g.center().y() + 10;
    // Two points at the same height, 5 and 60 pixels left of the bar: one inside the glow and one
    // well away from it.
    const QColor near = img.pixelColor(g.left() - 5, y);
    const QColor far = img.pixelColor(g.left() - 60, y);
    // Red minus blue serves as a measure of warmth: the larger it is, the warmer the colour.
    const int warmNear = near.red() - near.blue();
    const int warmFar = far.red() - far.blue();
    // On the dark page the gain in warmth alone must exceed 3. On the light page the glow also
    // darkens the ground, so that is added: lightness 240 falling to 236 and warmth rising from 10
    // to 12 give 4 + 2 = 6.
    EXPECT_GT(dark ? warmNear - warmFar : (far.lightness() - near.lightness()) + (warmNear - warmFar), 3)
        << dark << " near " << near.name().toStdString() << " far " << far.name().toStdString();
    // Closes the page so that the next pass builds a new one with the other palette.
    nav()->pop();
  }
}
