// The payment kit: hero fan and texts, pay bar states, method tiles, the payee card (paragraph runs,
// number display, copy on virtual time) and the order-submitted dialog.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "support/pixels.h"
#include "purchase_test_support.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_loop.h"
#include "widgets/lux/lux_motion.h"
#include "widgets/lux_pay/lux_pay.h"

using purchasetest::click;
using purchasetest::settle;
using testsupport::near;

namespace {

// Makes n identical covers; the hero tests care only about how many there are.
QList<Json> payKitCovers(int n) {
  QList<Json> out;
  for (int i = 0; i < n; ++i) out << Json{{"story_title", "বই"}, {"cover_url", ""}};
  return out;
}

// Tests each widget of the payment kit alone, without pages or a service; only the dialog test
// needs an app window. Animations are off unless a test turns them on.
class LuxPayKitTest : public ::testing::Test {
 protected:
  void SetUp() override { AnimDriver::setAnimationsDisabled(true); }
  void TearDown() override { ThemeNotifier::isDarkMode.set(false); }
  // A widget shown alone in a window of the given width.
  template <typename W>
  W* show(W* w, int width = 420) {
    // Replacing the host deletes the widget shown before, so a pointer from an earlier show() must
    // not be used after the next call. The new widget is safe from this: it was built by the
    // caller and is added to the new host.
    host = std::make_unique<QWidget>();
    auto* lay = new QVBoxLayout(host.get());
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(w);
    // The layout has no margins, so the widget fills the given width, at the height it asks for.
    host->resize(width, host->sizeHint().height());
    host->show();
    settle();
    return w;
  }
  testsupport::Isolation iso;
  std::unique_ptr<QWidget> host;
};

TEST_F(LuxPayKitTest, HeroFansAtMostFourCoversAndLeavesAnEmptySubtitleOut) {
  auto* one = show(new LuxPayHero(LuxColors(true), payKitCovers(1), 0, QStringLiteral("একটি বই"), QString()));
  EXPECT_EQ(one->shownCovers(), 1);
  EXPECT_DOUBLE_EQ(LuxPayHero::coverAngle(0), -6.0);
  EXPECT_FALSE(one->showsSubtitle());
  EXPECT_EQ(one->amountLabel()->text(), QStringLiteral("৳০"));

  // From here on the first hero no longer exists; it went with its host.
  auto* six = show(new LuxPayHero(LuxColors(false), payKitCovers(6), 250, QStringLiteral("৬টি বই একসাথে"),
                                  QStringLiteral("এক পেমেন্ট · একটাই TxID")));
  EXPECT_EQ(six->shownCovers(), 4);
  // Cover 0 leans to -6 degrees and the last of the four to 9, so the fan is not symmetrical.
  EXPECT_DOUBLE_EQ(LuxPayHero::coverAngle(3), 9.0);
  EXPECT_TRUE(six->showsSubtitle());
  EXPECT_EQ(six->amountLabel()->text(), QStringLiteral("৳২৫০"));

  // The card is the deep indigo-violet gradient in both modes, not the page colour.
  const QImage img = testsupport::rendered(six);
  // Read 40 px from the right edge at half height. This hero has the light palette, and little
  // green with clear blue rules out a light page colour.
  const QColor mid = QColor::fromRgb(img.pixel(six->width() - 40, six->height() / 2));
  EXPECT_LT(mid.green(), 90);
  EXPECT_GT(mid.blue(), 70);
}

TEST_F(LuxPayKitTest, HeroBackgroundSwaysWithItsLoopAndStopsWhenHidden) {
  // The fixture turned animations off, and this test is about a running loop.
  AnimDriver::setAnimationsDisabled(false);
  auto* hero = show(new LuxPayHero(LuxColors(true), payKitCovers(2), 90, QStringLiteral("বই"), QString()));
  ASSERT_TRUE(hero->loop());
  EXPECT_EQ(hero->loop()->driver()->duration(), LuxPayHero::kLoopMs);
  // Setting the loop by hand gives two known phases, 0.0 and 0.3, so the comparison does not
  // depend on how much time has passed.
  hero->loop()->setValue(0.0);
  const QImage a = testsupport::rendered(hero->backgroundLayer());
  hero->loop()->setValue(0.3);
  const QImage b = testsupport::rendered(hero->backgroundLayer());
  EXPECT_NE(a, b);
  EXPECT_TRUE(hero->loop()->driver()->isShown());
  host->hide();
  EXPECT_FALSE(hero->loop()->driver()->isShown());
  // Once the host is gone this pointer must be null, which shows that the loop is deleted along
  // with the hero.
  QPointer<LuxLoop> loop = hero->loop();
  host.reset();
  EXPECT_TRUE(loop.isNull());
}

TEST_F(LuxPayKitTest, PayBarWithoutActionIsInertAndBusyShowsTheSpinner) {
  int taps = 0;
  // The empty callback means there is nothing to do on pay, and that alone makes the button
  // inactive and half transparent.
  auto* bar = show(new LuxPayBar(LuxColors(false), 120, QStringLiteral("জমা দিন"), false, {}));
  EXPECT_EQ(bar->amountText(), QStringLiteral("৳১২০"));
  EXPECT_FALSE(bar->button()->isActive());
  EXPECT_DOUBLE_EQ(bar->button()->drawnOpacity(), 0.5);
  // Giving the bar an action later brings the same button to life.
  bar->setOnPay([&]() { ++taps; });
  click(bar->button());
  EXPECT_EQ(taps, 1);
  // While busy the button swallows clicks, so the count stays at 1 and one order cannot be sent
  // twice by tapping again.
  bar->setBusy(true);
  EXPECT_TRUE(bar->button()->isBusy());
  click(bar->button());
  EXPECT_EQ(taps, 1);
}

TEST_F(LuxPayKitTest, DisabledTileIsFadedAndDeafEvenWhenSelected) {
  int taps = 0;
  // The two flags make the tile selected but disabled. Being disabled wins: it is drawn at 0.4 and
  // ignores the click until setEnabledTile(true).
  auto* tile =
      show(new LuxMethodTile(LuxColors(false), QStringLiteral("নগদ"), QStringLiteral("৳৫০ বা বেশি হলে"),
                             luxpay::kNagad, true, false, [&]() { ++taps; }));
  EXPECT_DOUBLE_EQ(tile->drawnOpacity(), 0.4);
  click(tile);
  EXPECT_EQ(taps, 0);
  tile->setEnabledTile(true);
  click(tile);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(LuxMethodTile::firstCharacter(QStringLiteral("নগদ")), QStringLiteral("ন"));
  // The first character is what the reader sees as one, not one code unit: the consonant ব and its
  // vowel sign stay together as বি, whereas ন stands alone.
  EXPECT_EQ(LuxMethodTile::firstCharacter(QStringLiteral("বিকাশ")), QStringLiteral("বি"));
  // The coloured square holds the method colour.
  const QImage img = testsupport::rendered(tile);
  EXPECT_TRUE(near(img.pixel(8 + 12 + 4, tile->height() / 2 - 14), luxpay::kNagad, 12));
}

// ---- payee card -----------------------------------------------------------------------------------

TEST_F(LuxPayKitTest, PayeeParagraphRunsAndBoxFollowTheMethod) {
  auto* card = show(new LuxPayNumber(LuxColors(true), QStringLiteral("01811223344"), 250,
                                     QStringLiteral("নগদ"), luxpay::kNagad));
  const QStringList runs = card->instructionRuns();
  // The paragraph is made of four runs: the method, the instruction, the amount and the ending.
  // The checks below index into the list, so the size is asserted first.
  ASSERT_EQ(runs.size(), 4);
  EXPECT_EQ(runs[0], QStringLiteral("নগদ"));
  EXPECT_EQ(runs[1], QStringLiteral(" অ্যাপে \"Send Money\" দিয়ে "));
  EXPECT_EQ(runs[card->boldRun()], QStringLiteral("৳২৫০"));
  EXPECT_EQ(runs[3], QStringLiteral(" পাঠান এই নম্বরে:"));
  // Border and fill are both the method's colour, at 35 and 12 per cent in dark mode. The light
  // card at the end of the test uses 7 for the fill.
  EXPECT_EQ(card->boxBorder(), withAlphaPct(luxpay::kNagad, 35));
  EXPECT_EQ(card->boxFill(), withAlphaPct(luxpay::kNagad, 12));
  EXPECT_EQ(LuxPayNumber::warningText(),
            QStringLiteral("নম্বরটি পার্সোনাল — \"Payment\" নয়, \"Send Money\" ব্যবহার করুন"));
  // The box is orange-tinted, the pill orange.
  QImage img = testsupport::rendered(card);
  const QPoint pill = card->copyPill()->mapTo(card, card->copyPill()->rect().center()) + QPoint(0, 12);
  EXPECT_TRUE(near(img.pixel(card->copyPill()->mapTo(card, QPoint(6, card->copyPill()->height() / 2))),
                   luxpay::kNagad, 16));
  Q_UNUSED(pill);

  // The method changes on the same card. The text, the colour and the drawn pill all have to
  // follow, so the card is rendered again.
  card->setMethod(QStringLiteral("বিকাশ"), luxpay::kBkash);
  EXPECT_EQ(card->instructionRuns()[0], QStringLiteral("বিকাশ"));
  EXPECT_EQ(card->methodColour(), luxpay::kBkash);
  img = testsupport::rendered(card);
  EXPECT_TRUE(near(img.pixel(card->copyPill()->mapTo(card, QPoint(6, card->copyPill()->height() / 2))),
                   luxpay::kBkash, 16));

  auto* light = show(new LuxPayNumber(LuxColors(false), QStringLiteral("01811223344"), 40,
                                      QStringLiteral("বিকাশ"), luxpay::kBkash));
  EXPECT_EQ(light->boxFill(), withAlphaPct(luxpay::kBkash, 7));
}

TEST_F(LuxPayKitTest, NumberShowsFiveDigitsASpaceAndTheRest) {
  const struct {
    const char* in;
    // The space appears only when something follows the fifth digit: "123456" becomes "12345 6",
    // while "12345" and "123" stay as they are.
    const char* out;
  } cases[] = {{"01811223344", "01811 223344"}, {"12345", "12345"}, {"123", "123"}, {"123456", "12345 6"}};
  for (const auto& c : cases)
    EXPECT_EQ(LuxPayNumber::displayNumber(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
  auto* card = show(new LuxPayNumber(LuxColors(false), QStringLiteral("01811223344"), 60,
                                     QStringLiteral("বিকাশ"), luxpay::kBkash));
  EXPECT_EQ(card->shownNumber(), QStringLiteral("01811 223344"));
  EXPECT_TRUE(card->numberLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(LuxPayKitTest, CopyPutsTheDigitsOnTheClipboardAndClearsAfterTwoSeconds) {
  auto* card = show(new LuxPayNumber(LuxColors(false), QStringLiteral("01811223344"), 60,
                                     QStringLiteral("বিকাশ"), luxpay::kBkash));
  QGuiApplication::clipboard()->clear();
  click(card->copyPill());
  // The card shows "01811 223344", but the copy holds the plain digits without the space.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("01811223344"));
  EXPECT_TRUE(card->copied());
  EXPECT_EQ(card->pillText(), LuxPayNumber::kCopied);
  EXPECT_EQ(card->pillFillNow(), LuxColors(false).green());
  // Time is virtual, so the limit can be checked to the millisecond: at 1999 the pill still says
  // copied, and one more makes it 2000 and clears it.
  Clock::advance(1999);
  settle();
  EXPECT_TRUE(card->copied());
  Clock::advance(1);
  settle();
  EXPECT_FALSE(card->copied());
  EXPECT_EQ(card->pillText(), LuxPayNumber::kCopy);
  EXPECT_EQ(card->pillFillNow(), luxpay::kBkash);

  // Two taps 1.5 s apart: the first tap's clearing, at 2 s, ends it.
  click(card->copyPill());
  // The second tap falls at 1500 ms and does not restart the wait; 500 ms later the first tap's
  // clearing is due and ends the copied state.
  Clock::advance(1500);
  settle();
  click(card->copyPill());
  EXPECT_TRUE(card->copied());
  Clock::advance(500);
  settle();
  EXPECT_FALSE(card->copied());
  // This reaches 3500 ms, when the second tap's own clearing is due; the pill must simply stay as
  // it is.
  Clock::advance(1500);
  settle();
  EXPECT_FALSE(card->copied());
}

TEST_F(LuxPayKitTest, CardClosedWithinTheTwoSecondsLeavesNothingToDo) {
  QPointer<LuxPayNumber> card = show(new LuxPayNumber(LuxColors(true), QStringLiteral("01811223344"), 60,
                                                      QStringLiteral("নগদ"), luxpay::kNagad));
  click(card->copyPill());
  ASSERT_TRUE(card->copied());
  // Destroys the card while its clearing is still pending. The clock then runs past the two
  // seconds, and the test passes by getting to its end without touching the dead card.
  host.reset();
  ASSERT_TRUE(card.isNull());
  Clock::advance(2500);
  settle();
  SUCCEED();
}

// ---- order-submitted dialog -----------------------------------------------------------------------

TEST_F(LuxPayKitTest, SuccessDialogTakesTheModeOfTheCallAndClosesByItsButton) {
  purchasetest::AppWindow w(480, 800);
  ThemeNotifier::isDarkMode.set(true);
  bool done = false;
  // The context and the flag are parameters, not captures, because parameters are copied into the
  // coroutine's frame. Captures would belong to the temporary lambda, which is gone at the end of
  // the statement while the dialog is still open.
  [](QWidget* ctx, bool* flag) -> QCoro::Task<> {
    co_await luxPaySuccess(ctx);
    *flag = true;
  }(w.root, &done);
  settle();
  QWidget* top = w.app->overlays()->topContent();
  ASSERT_TRUE(top);
  auto* title = top->findChild<QLabel*>(QStringLiteral("successTitle"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), QStringLiteral("অর্ডার জমা হয়েছে!"));
  EXPECT_LE(top->width(), 360);
  // Switching the mode does not recolour the open dialog: its card stays the dark surface.
  ThemeNotifier::isDarkMode.set(false);
  settle();
  const QImage img = w.shot(QStringLiteral("pay_success_dialog"));
  // A point in the lower left of the dialog, given in the app's coordinates to match the picture
  // of the window.
  const QPoint inCard = top->mapTo(w.app.get(), QPoint(20, top->height() - 90));
  EXPECT_TRUE(near(img.pixel(inCard), LuxColors(true).surface(), 10));
  // The flag is set only after luxPaySuccess() returns, so it must still be false while the dialog
  // is open.
  EXPECT_FALSE(done);
  click(top->findChild<QWidget*>(QStringLiteral("successOk")));
  // Read straight after the click: pressing the button closes the dialog and lets the waiting
  // coroutine go on.
  EXPECT_TRUE(done);
  EXPECT_EQ(w.app->overlays()->count(), 0);
}

}  // namespace
