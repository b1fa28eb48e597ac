// The settings page against the sample service: the address rule, the code boxes, the two resend
// waits on virtual time, the e-mail change and the account deletion with their refusals, closing
// mid-request, and each card in each step rendered.
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/prefs.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "screens/profile/settings_screen.h"
#include "screens/start/auth_screen.h"
#include "services/audio_player_service.h"
#include "services/cart_service.h"
#include "services/download_service.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

using testsupport::u8;

// Drives a SettingsScreen inside a full VellumoApp against a sample service on loopback. A test
// signs in, calls open(), acts on one of the two cards through inCard(), typeCode() or
// sendEmail(), and lets waitIdle() run the requests out before it reads the page, the message line
// or the service's request count. The session, the theme, the clock and the preferences are shared
// outside the fixture, so TearDown puts back what the tests switch.
class SettingsScreenTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no test goes on without a
  // listening service. The download folder moves into the isolated one first, because the deletion
  // test creates and removes book files there. The window is shown since the tests check focus,
  // send mouse clicks and grab pixels.
  void SetUp() override {
    ASSERT_TRUE(loopback.listening);
    DownloadService::_useBaseFolderForTests(loopback.iso.folder());
    app.resize(420, 1400);
    app.show();
  }
  // This also runs after a failed assertion, so a test that stops halfway with the dark look, a
  // live session or animations switched off does not pass that state on to the next one.
  void TearDown() override {
    ThemeNotifier::isDarkMode.set(false);
    sessionToken.reset();
    sessionUser.reset();
    DownloadService::_useBaseFolderForTests({});
    AnimDriver::setAnimationsDisabled(false);
  }
  // The assertion ends just this helper, not the test that called it; the failure is still
  // recorded.
  void signIn(const char* email = "writer@vellumo.test", const char* password = "writer123") {
    ASSERT_TRUE(loopback.signIn(QString::fromLatin1(email), QString::fromLatin1(password)));
  }
  // The blank widget becomes the bottom of the stack and the settings page opens above it, so a
  // second call drops the former page and starts a fresh one on the entry step. The navigator owns
  // the page from then on; the fixture merely watches it.
  SettingsScreen* open() {
    page = new SettingsScreen;
    app.navigator()->replaceAll(new QWidget, Navigator::Transition::None);
    app.navigator()->open(page, Navigator::Transition::None);
    testsupport::settleAndReap();
    return page;
  }
  // Clicks the middle of the widget in its own coordinates and lets the results settle. A null
  // widget fails the test here, which is why lookups may be passed in directly. Tests that must
  // see the state right after the tap call QTest::mouseClick themselves, because settling could
  // let a reply in.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
    testsupport::settleAndReap();
  }
  QWidget* named(const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)); }
  // Looks inside one card, since both cards take part in the same two steps and a search of the
  // whole page could find the other card's widget. Gives null when the card or the child is not
  // there in the current step.
  QWidget* inCard(bool deletion, const char* name) {
    QWidget* card = deletion ? page->deleteCard() : page->emailCard();
    return card ? card->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
  }
  // An empty string stands for no message on show, so a test can compare against it to prove
  // silence.
  QString snack() { return app.messenger()->isShowing() ? app.messenger()->currentText() : QString(); }
  // Waits for both cards, not just the one that was tapped. The condition needs a living page, so
  // it cannot be used where the page is expected to go away; the deletion test waits for the null
  // pointer instead.
  void waitIdle() {
    ASSERT_TRUE(
        testsupport::pumpUntil([this]() { return page && !page->emailBusy() && !page->deleteBusy(); }));
    testsupport::settleAndReap();
  }
  // Sends real key presses, so the digits pass through the filter of the boxes. They are added to
  // what the field holds, and a full code takes no more, so a test that wants another code clears
  // the field first.
  void typeCode(bool deletion, const QString& digits) {
    QLineEdit* f = page->codeBoxes(deletion)->field();
    f->setFocus();
    QTest::keyClicks(f, digits);
    testsupport::settleAndReap();
  }
  // Works from the entry step, where the address field exists. For a refused address no request
  // starts, so waitIdle() comes back without waiting for the service.
  void sendEmail(const QString& typed) {
    page->emailField()->setText(typed);
    click(inCard(false, "sendEmailCode"));
    waitIdle();
  }
  // Looks in the topmost overlay and gives null when none is open; click() then reports the
  // missing dialog.
  QPushButton* dialogButton(const char* name) {
    QWidget* top = app.overlays()->topContent();
    return top ? top->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  }

  // Declared before the app, so it is destroyed after it: the widgets are gone before the service
  // they talk to.
  testsupport::SampleOnLoopback loopback;
  VellumoApp app;
  // Turns null by itself when the navigator deletes the page, which the closing and deletion tests
  // use as their signal.
  QPointer<SettingsScreen> page;
};

TEST(SettingsRules, AddressesCodesAndDigits) {
  // The rule trims and lower-cases, wants exactly one @ with text before it, no space inside, and
  // a dot in the domain with text on both sides. So "ab@.cd" and "ab@cd." fail, while "a@b..c"
  // passes: a doubled dot is tolerated.
  const struct {
    const char* typed;
    const char* want;  // empty: refused
  } cases[] = {{"  Ruma@Example.COM ", "ruma@example.com"},
               {"a@b..c", "a@b..c"},
               {"a@b.c", "a@b.c"},
               {"ab@cd", ""},
               {"ab@cd.", ""},
               {"ab@.cd", ""},
               {"a b@c.d", ""},
               {"a@b@c.d", ""},
               {"@c.d", ""},
               {"", ""}};
  for (const auto& c : cases) {
    const auto got = SettingsScreen::cleanEmail(QString::fromUtf8(c.typed));
    // The first character decides the branch: an empty expectation wants no value at all, not an
    // empty address.
    if (*c.want)
      EXPECT_EQ(got, QString::fromUtf8(c.want)) << c.typed;
    else
      EXPECT_FALSE(got.has_value()) << c.typed;
  }
  EXPECT_EQ(luxBn(60), u8("৬০"));
  EXPECT_EQ(luxBn(7), u8("৭"));
  // The first argument is the code so far, the second the proposed text. Everything but the digits
  // 0 to 9 is dropped and the rest cut after six, so "98765432" becomes "987654" and a seventh
  // digit leaves "123456" as it was. The Bengali digit in the last case is dropped like the
  // letter, so a Unicode-wide digit test would not do here.
  EXPECT_EQ(OtpBoxes::accept({}, QStringLiteral("12-34 56")), QStringLiteral("123456"));
  EXPECT_EQ(OtpBoxes::accept({}, QStringLiteral("98765432")), QStringLiteral("987654"));
  EXPECT_EQ(OtpBoxes::accept(QStringLiteral("123456"), QStringLiteral("1234567")), QStringLiteral("123456"));
  EXPECT_EQ(OtpBoxes::accept(QStringLiteral("12"), QStringLiteral("12৩a")), QStringLiteral("12"));
}

// The desktop signs in with e-mail and password only: the page speaks of that account, in both steps
// of the e-mail card, and nowhere of a Google account, of Gmail or of needing no password.
TEST_F(SettingsScreenTest, TheAccountIsTheEMailAndPasswordOneSignedInWith) {
  signIn("reader@vellumo.test", "reader123");
  open();
  // Collects labels and placeholders, hidden ones included. The line break between them keeps two
  // neighbouring texts from running together into a word that neither contains.
  const auto pageTexts = [this]() {
    QStringList out;
    for (auto* l : page->findChildren<QLabel*>()) out << l->text();
    for (auto* e : page->findChildren<QLineEdit*>()) out << e->placeholderText();
    return out.join(QLatin1Char('\n'));
  };
  QStringList account;
  for (auto* l : page->accountCard()->findChildren<QLabel*>()) account << l->text();
  EXPECT_TRUE(account.contains(u8("ইমেইল ও পাসওয়ার্ড দিয়ে যুক্ত"))) << account.join(' ').toStdString();
  ASSERT_TRUE(page->emailField());
  EXPECT_EQ(page->emailField()->placeholderText(), u8("নতুন ইমেইল ঠিকানা"));
  // Taken before the code is sent, because the e-mail card then changes to its code step; both
  // snapshots are searched below.
  const QString entry = pageTexts();
  sendEmail(QStringLiteral("ruma.new@vellumo.test"));
  ASSERT_TRUE(page->emailSent());
  for (const QString& shown : {entry, pageTexts()})
    for (const char* wrong : {"গুগল", "Google", "জিমেইল", "পাসওয়ার্ডের দরকার নেই"})
      EXPECT_FALSE(shown.contains(u8(wrong))) << wrong;
}

TEST_F(SettingsScreenTest, CodeBoxesTakeDigitsOnlyAndAtMostSix) {
  signIn();
  open();
  click(inCard(true, "sendDeleteCode"));
  waitIdle();
  ASSERT_TRUE(page->deleteSent());
  OtpBoxes* boxes = page->codeBoxes(true);
  ASSERT_TRUE(boxes);
  // Asked for the focus once shown.
  EXPECT_TRUE(boxes->field()->hasFocus());
  // A paste must go through the same filter as typing: the dash and the space fall out and six
  // digits remain.
  QApplication::clipboard()->setText(QStringLiteral("12-34 56"));
  boxes->field()->paste();
  testsupport::settleAndReap();
  EXPECT_EQ(page->deleteCode(), QStringLiteral("123456"));
  // The boxes are full, so a seventh digit changes nothing and does not push out an earlier one.
  QTest::keyClick(boxes->field(), Qt::Key_7);
  EXPECT_EQ(page->deleteCode(), QStringLiteral("123456"));
  // Cleared first, since a full code would hold on to its digits and the paste of eight could not
  // be seen being cut to six.
  boxes->field()->clear();
  QApplication::clipboard()->setText(QStringLiteral("98765432"));
  boxes->field()->paste();
  EXPECT_EQ(page->deleteCode(), QStringLiteral("987654"));
  QTest::keyClick(boxes->field(), Qt::Key_Backspace);
  EXPECT_EQ(page->deleteCode(), QStringLiteral("98765"));

  // Five digits and confirm: the message, no request, no dialog.
  const int before = loopback.service.requestCount();
  click(inCard(true, "confirmDelete"));
  EXPECT_EQ(snack(), SettingsScreen::kNeedCode);
  EXPECT_FALSE(app.overlays()->topContent());
  EXPECT_EQ(loopback.service.requestCount(), before);
}

TEST_F(SettingsScreenTest, AddressRuleAndTheSentNote) {
  signIn();
  open();
  // The count is compared after the refusal to show that the address is checked on the page,
  // before anything goes out.
  const int before = loopback.service.requestCount();
  // There is a single @ but no dot after it, which is enough to be refused.
  sendEmail(QStringLiteral("ruma@example"));
  EXPECT_EQ(snack(), SettingsScreen::kBadEmail);
  EXPECT_EQ(loopback.service.requestCount(), before);
  EXPECT_FALSE(page->emailSent());

  sendEmail(QStringLiteral("  Ruma.New@Example.COM "));
  ASSERT_TRUE(page->emailSent());
  // The sample names where the code went without the whole address.
  EXPECT_EQ(page->emailSentTo(), u8("ru•••@example.com"));
  EXPECT_TRUE(inCard(false, "sentTo"));
  EXPECT_EQ(static_cast<QLabel*>(inCard(false, "sentTo"))->text(), u8("কোড পাঠানো হয়েছে: ru•••@example.com"));
  EXPECT_EQ(snack(), u8("নতুন ঠিকানায় যাচাই-কোড পাঠানো হয়েছে।"));
}

TEST_F(SettingsScreenTest, WaitsCountDownOncePerSecondAndIndependently) {
  signIn();
  open();
  sendEmail(QStringLiteral("ruma@example.com"));
  ASSERT_EQ(page->emailWait(), 60);
  EXPECT_EQ(page->resendText(false), u8("আবার পাঠানো যাবে ৬০ সেকেন্ড পর"));
  Clock::advance(1000);
  testsupport::settleAndReap();
  EXPECT_EQ(page->resendText(false), u8("আবার পাঠানো যাবে ৫৯ সেকেন্ড পর"));
  // One jump of twenty seconds counts in full, not as a single tick: 60 - 1 - 20 = 39.
  Clock::advance(20'000);
  testsupport::settleAndReap();
  EXPECT_EQ(page->emailWait(), 39);

  // The deletion code goes out while the e-mail wait stands at 39, so the two countdowns run 21
  // seconds apart from here on.
  click(inCard(true, "sendDeleteCode"));
  waitIdle();
  EXPECT_EQ(page->deleteWait(), 60);
  // 39 - 38 leaves 1 second for the e-mail and 60 - 38 leaves 22 for the deletion. One more second
  // ends the first wait, whose text turns into the resend offer, and takes the second to 21.
  Clock::advance(38'000);
  testsupport::settleAndReap();
  EXPECT_EQ(page->resendText(false), u8("আবার পাঠানো যাবে ১ সেকেন্ড পর"));
  EXPECT_EQ(page->resendText(true), u8("আবার পাঠানো যাবে ২২ সেকেন্ড পর"));
  Clock::advance(1000);
  testsupport::settleAndReap();
  EXPECT_EQ(page->resendText(false), u8("আবার কোড পাঠান"));
  EXPECT_EQ(page->deleteWait(), 21);

  // Back and send again from the entry step during the deletion's wait: it starts over at 60.
  click(inCard(true, "backToEntry"));
  EXPECT_FALSE(page->deleteSent());
  click(inCard(true, "sendDeleteCode"));
  waitIdle();
  EXPECT_EQ(page->deleteWait(), 60);
  // The finished e-mail wait stays at zero; restarting the deletion's wait does not wake it.
  EXPECT_EQ(page->emailWait(), 0);
}

TEST_F(SettingsScreenTest, EmailChangeKeepsEverythingOnARefusalAndSwitchesOnTheRightCode) {
  signIn();
  open();
  sendEmail(QStringLiteral("Suman.New@Vellumo.test"));
  ASSERT_TRUE(page->emailSent());
  // A code the sample refuses; 246810 further down is the one it accepts.
  typeCode(false, QStringLiteral("111111"));
  Clock::advance(3000);
  testsupport::settleAndReap();
  QWidget* confirm = inCard(false, "confirmEmail");
  // Clicked directly and not through click(), so that the busy state can be read before the reply
  // is handled.
  QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
  ASSERT_TRUE(page->emailBusy());
  // Busy flags hold only their own card: the e-mail buttons take no taps, the deletion's do.
  EXPECT_FALSE(static_cast<LuxGradientButton*>(inCard(false, "confirmEmail"))->isActive());
  EXPECT_FALSE(inCard(false, "resendButton")->isEnabled());
  EXPECT_FALSE(page->deleteBusy());
  // Sent while the e-mail confirmation is still out, so waitIdle() below covers two requests at
  // once.
  click(inCard(true, "sendDeleteCode"));
  waitIdle();
  EXPECT_TRUE(page->deleteSent());
  // The refusal kept the step, the code and the wait.
  EXPECT_TRUE(page->emailSent());
  EXPECT_EQ(page->emailCode(), QStringLiteral("111111"));
  // 60 less the three seconds advanced above. Neither the refusal nor the deletion's own send
  // starts this wait over.
  EXPECT_EQ(page->emailWait(), 57);

  page->codeBoxes(false)->field()->clear();
  typeCode(false, QStringLiteral("246810"));
  click(inCard(false, "confirmEmail"));
  waitIdle();
  EXPECT_EQ(snack(), u8("ইমেইল বদলানো হয়েছে।"));
  EXPECT_FALSE(page->emailSent());
  EXPECT_EQ(page->emailText(), QString());
  EXPECT_EQ(page->emailCode(), QString());
  ASSERT_TRUE(page->emailField());
  EXPECT_EQ(page->emailField()->text(), QString());
  EXPECT_EQ(page->accountCard()->findChild<QLabel*>(QStringLiteral("accountEmail"))->property("fullText"),
            QStringLiteral("suman.new@vellumo.test"));
  // The address must change in three places: the account card, the session in memory and the
  // stored user under kAuthUserKey.
  EXPECT_EQ(sessionUser->email(), QStringLiteral("suman.new@vellumo.test"));
  Prefs::main().reload();
  const auto stored = json::parse(Prefs::main().getString(kAuthUserKey).value_or(QString()).toUtf8());
  ASSERT_TRUE(stored);
  EXPECT_EQ(asText(json::at(*stored, "email")), QStringLiteral("suman.new@vellumo.test"));
  // The new address signs in; the old one no more.
  sessionToken.reset();
  sessionUser.reset();
  EXPECT_FALSE(loopback.signIn(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
  EXPECT_TRUE(loopback.signIn(QStringLiteral("suman.new@vellumo.test"), QStringLiteral("writer123")));
}

TEST_F(SettingsScreenTest, DeletionAsksTwiceThenLeavesTheSignInPageAlone) {
  signIn("reader@vellumo.test", "reader123");
  // Kept in a variable because the session is gone by the time the stores are checked.
  const QString user = sessionUserKey();
  // The account's own local stores: a cart and an offline book with its index.
  Prefs::main().setString(CartService::kKeyPrefix + user, QStringLiteral(R"([{"id":3,"price":50}])"));
  Prefs::main().setString(DownloadService::kIndexPrefix + user, QStringLiteral(R"([{"id":5}])"));
  const QString book = DownloadService::_filePath(user, 5);
  QDir().mkpath(QFileInfo(book).path());
  QFile f(book);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("VLB1");
  f.close();
  // Book 9 is not in the index, which lists just 5. Its removal shows that the deletion does not
  // go by the index alone.
  const QString stray = DownloadService::_filePath(user, 9);
  QFile(book).copy(stray);
  // Filed under another user key, to show that the clean-up stops at this account's own files.
  const QString other = DownloadService::_filePath(QStringLiteral("2"), 5);
  QFile(book).copy(other);

  open();
  click(inCard(true, "sendDeleteCode"));
  waitIdle();
  typeCode(true, QStringLiteral("246810"));
  const int before = loopback.service.requestCount();
  // "না, থাক" and a tap outside send nothing.
  click(inCard(true, "confirmDelete"));
  click(dialogButton("cancelButton"));
  click(inCard(true, "confirmDelete"));
  // A point near the window's corner, away from the dialog, finds the dimmed layer that takes the
  // outside tap.
  QWidget* scrim = app.overlays()->childAt(QPoint(4, 4));
  ASSERT_TRUE(scrim);
  QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(2, 2));
  testsupport::settleAndReap();
  EXPECT_FALSE(app.overlays()->topContent());
  // Opening the dialog twice and leaving it by the button and by the outside tap must not have
  // reached the service.
  EXPECT_EQ(loopback.service.requestCount(), before);

  // A wrong code: the code step and the code stay.
  page->codeBoxes(true)->field()->clear();
  typeCode(true, QStringLiteral("135790"));
  click(inCard(true, "confirmDelete"));
  click(dialogButton("confirmButton"));
  waitIdle();
  EXPECT_EQ(snack(), u8("কোডটি মেলেনি।"));
  EXPECT_TRUE(page->deleteSent());
  EXPECT_EQ(page->deleteCode(), QStringLiteral("135790"));
  EXPECT_TRUE(isSignedIn());

  // A book is open in the player.
  AbBook open;
  // From here to the end of the test this local hides the fixture's open().
  open.storyId = 201;
  open.storyTitle = QStringLiteral("শেষ ট্রেনের যাত্রী");
  AudioPlayerService::I().book.set(open);
  page->codeBoxes(true)->field()->clear();
  typeCode(true, QStringLiteral("246810"));
  click(inCard(true, "confirmDelete"));
  click(dialogButton("confirmButton"));
  // Success removes the page itself, so the wait is for the watched pointer to turn null;
  // waitIdle() would run out.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page; }));
  testsupport::settleAndReap();
  EXPECT_FALSE(isSignedIn());
  EXPECT_FALSE(AudioPlayerService::I().book.value().has_value());
  EXPECT_FALSE(Prefs::main().getString(CartService::kKeyPrefix + user).has_value());
  EXPECT_FALSE(Prefs::main().getString(DownloadService::kIndexPrefix + user).has_value());
  EXPECT_FALSE(QFile::exists(book));
  EXPECT_FALSE(QFile::exists(stray));
  EXPECT_TRUE(QFile::exists(other));  // another account's book stays
  EXPECT_EQ(snack(), u8("অ্যাকাউন্ট মুছে ফেলা হয়েছে।"));
  // A depth of one means the sign-in page replaced the whole stack, with no settings page left to
  // go back to.
  ASSERT_EQ(app.navigator()->depth(), 1);
  auto* auth = qobject_cast<AuthScreen*>(app.navigator()->top());
  ASSERT_TRUE(auth);
  EXPECT_FALSE(auth->isSignUp);
  // The account is gone from the sample until it stops.
  EXPECT_FALSE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
}

TEST_F(SettingsScreenTest, ClosingWhileACodeIsSentTouchesNothing) {
  signIn();
  open();
  page->emailField()->setText(QStringLiteral("ruma@example.com"));
  QWidget* send = inCard(false, "sendEmailCode");
  QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
  ASSERT_TRUE(page->emailBusy());
  // The timer is watched on its own: it must die with the page, or it would go on ticking for a
  // page that is gone.
  QPointer<ClockTimer> ticker = page->ticker();
  // Read before events are pumped again, so the request started by the tap is the one that later
  // raises the count.
  const int before = loopback.service.requestCount();
  app.navigator()->replaceAll(new QWidget, Navigator::Transition::None);
  // Carries out the pending deletions at once without a full turn of the event loop, so the page
  // is gone before the reply can come in.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(page);
  EXPECT_FALSE(ticker);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return loopback.service.requestCount() > before; }));
  // The reply has to arrive with the page already deleted, since that is the case under test; it
  // must then leave no message.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_EQ(snack(), QString());
}

TEST_F(SettingsScreenTest, EachCardInEachStepRenders) {
  // Without animations the grabbed picture shows the final state, not a frame on the way to it.
  AnimDriver::setAnimationsDisabled(true);
  signIn();
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {380, 900}) {
      app.resize(width, 1300);
      for (const bool codeStep : {false, true}) {
        // A new page for each combination, so a code step from the previous round does not carry
        // over.
        open();
        if (codeStep) {
          sendEmail(QStringLiteral("ruma@example.com"));
          click(inCard(true, "sendDeleteCode"));
          waitIdle();
          // Two digits make the third box the current one, whose border is checked below as
          // boxRect(2), counted from zero.
          typeCode(true, QStringLiteral("24"));
        }
        const QString name = QStringLiteral("settings_%1_%2_%3")
                                 .arg(codeStep ? QStringLiteral("code") : QStringLiteral("entry"),
                                      dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(width);
        testsupport::renderToPng(&app, name);
        const QImage img = app.grab().toImage();
        const LuxColors c(dark);
        // The deletion card's pink outline and title: its danger button is pale pink over the card.
        QWidget* button = inCard(true, codeStep ? "confirmDelete" : "sendDeleteCode");
        ASSERT_TRUE(button);
        // One point lies inside the button near its left end, the other six pixels above it on the
        // bare card. The expected fill is worked out from the card's own pixel, so the check does
        // not depend on a fixed card colour.
        const QPoint in = button->mapTo(&app, QPoint(10, button->height() / 2));
        const QPoint out = button->mapTo(&app, QPoint(10, -6));
        const QColor want =
            testsupport::over(withAlphaPct(c.pink(), dark ? 14 : 8), QColor::fromRgb(img.pixel(out)));
        EXPECT_TRUE(testsupport::near(img.pixel(in), want, 10)) << name.toStdString();
        if (codeStep) {
          // The current (third) box of the deletion code wears the pink accent while focused.
          OtpBoxes* boxes = page->codeBoxes(true);
          const QRectF r = boxes->boxRect(2);
          // One pixel below the top edge, to land on the border line. The tolerance is wide
          // because a thin line may blend with what is around it.
          const QPoint edge = boxes->mapTo(&app, QPoint(int(r.center().x()), int(r.top()) + 1));
          EXPECT_TRUE(testsupport::near(img.pixel(edge), c.pink(), 70)) << name.toStdString();
        }
        // The account card's violet, the same in both looks.
        QWidget* account = page->accountCard();
        const QColor violet =
            QColor::fromRgb(img.pixel(account->mapTo(&app, QPoint(account->width() - 4, 40))));
        // Compares two channels and not one exact colour, so shading within the violet does not
        // matter while a grey or green card fails.
        EXPECT_GT(violet.blue(), violet.green() + 40) << name.toStdString();
      }
    }
  }
}

}  // namespace
