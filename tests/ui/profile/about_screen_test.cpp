// The about page: Bengali at every opening, the language switch during the entrance, the entrance
// and logo motion on virtual time, the fixed dark look, narrow layouts, closing mid-entrance, renders.
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/scroll_list.h"
#include "screens/profile/about_screen.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace {

using testsupport::u8;

// Runs the page in a real app window with time moved by hand through `Clock::advance`. `open()`
// replaces the page with a new one, so tests read `page` again after it instead of keeping widgets
// of the old one.
class AboutScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.resize(420, 900);
    app.show();
  }
  // Both switches are global, so they are put back here whatever the test did with them; otherwise
  // a dark look or stopped animations would carry over into the next test.
  void TearDown() override {
    ThemeNotifier::isDarkMode.set(false);
    AnimDriver::setAnimationsDisabled(false);
  }
  AboutScreen* open() {
    page = new AboutScreen;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settleAndReap(4);
    return page;
  }
  // The argument picks the chip, true for Bengali and false for English, whichever language is on
  // now.
  void tapChip(bool bengali) {
    QWidget* chip = page->chip(bengali);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    testsupport::settleAndReap(4);
  }

  // Declared before `app`, so it is set up first and torn down last, after the app is gone.
  testsupport::Isolation iso;
  VellumoApp app;
  QPointer<AboutScreen> page;
};

TEST(AboutTexts, StepsStartApartAndLastTheirShare) {
  // Steps 216 ms apart over 1800 ms, each 720 ms long, eased out.
  EXPECT_EQ(AboutScreen::stepValue(0, 0), 0);
  // Step 1 starts at 216 / 1800 = 0.12 of the entrance. Just before that its value must be held at
  // 0 and not go negative.
  EXPECT_EQ(AboutScreen::stepValue(1, 216.0 / 1800 - 1e-6), 0);
  EXPECT_GT(AboutScreen::stepValue(1, 216.0 / 1800 + 0.01), 0);
  EXPECT_DOUBLE_EQ(AboutScreen::stepValue(1, (216.0 + 720) / 1800), 1);
  // The last step starts at 5 x 0.12 = 0.6 and lasts 720 / 1800 = 0.4, so it ends exactly with the
  // entrance. A longer step or a wider gap would leave it unfinished.
  EXPECT_DOUBLE_EQ(AboutScreen::stepValue(5, 1.0), 1);
  EXPECT_LT(AboutScreen::stepValue(5, 0.99), 1);
  // Eased out: more than half way at half the time.
  EXPECT_GT(AboutScreen::stepValue(0, 0.2), 0.5);
  EXPECT_EQ(AboutScreen::texts(true).f3, u8("বাংলা বইয়ের জগত"));
  EXPECT_EQ(AboutScreen::texts(false).footer, QStringLiteral("Made with love for Bangla readers"));
  EXPECT_TRUE(AboutScreen::texts(true).body.contains(QStringLiteral("।\n\nপছন্দের")));
}

TEST_F(AboutScreenTest, EveryOpeningStartsInBengali) {
  // Without motion the page stands in its final state at once, and the clicks need no clock.
  AnimDriver::setAnimationsDisabled(true);
  open();
  EXPECT_TRUE(page->isBengali());
  EXPECT_TRUE(page->chipSelected(true));
  tapChip(false);
  EXPECT_FALSE(page->isBengali());
  EXPECT_TRUE(page->chipSelected(false));
  EXPECT_FALSE(page->chipSelected(true));
  EXPECT_EQ(page->cardTitle(), QStringLiteral("Reimagining Your Reading Experience"));
  EXPECT_EQ(page->featureTexts(),
            (QStringList{QStringLiteral("Discover books"), QStringLiteral("Personal library"),
                         QStringLiteral("Bangla books"), QStringLiteral("Read anytime")}));
  EXPECT_EQ(page->footerText(), QStringLiteral("Made with love for Bangla readers"));
  // Tapping the selected chip changes nothing.
  tapChip(false);
  EXPECT_FALSE(page->isBengali());
  // A new page object, while the last one was left in English: the choice belongs to the page and
  // is not remembered.
  open();
  EXPECT_TRUE(page->isBengali());
  EXPECT_TRUE(page->chipSelected(true));
  EXPECT_EQ(page->cardTitle(), u8("বইপ্রেমীদের নতুন দুনিয়া"));
  EXPECT_EQ(page->footerText(), u8("বাংলা পাঠকদের জন্য ভালোবাসায় তৈরি"));
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("aboutVersion"))->text(),
            QStringLiteral("Version 1.0.0"));
  // The back control closes the page.
  app.navigator()->replaceAll(new QWidget, Navigator::Transition::None);
  // Opened on top of a plain page, so the back control has something to return to and the depth
  // can fall from 2 to 1.
  app.navigator()->open(new AboutScreen, Navigator::Transition::None);
  testsupport::settleAndReap(4);
  QWidget* back = app.navigator()->top()->findChild<QWidget*>(QStringLiteral("aboutBack"));
  ASSERT_TRUE(back);
  QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app.navigator()->depth() == 1; }));
}

TEST_F(AboutScreenTest, SwitchingDuringTheEntranceNeitherRestartsNorSkipsIt) {
  open();
  // By the step times above, 500 ms is inside step 0, which ends at 720 ms, and before step 5,
  // which starts at 5 x 216 = 1080 ms. So the first value lies between 0 and 1 and the last has
  // yet to move.
  Clock::advance(500);
  testsupport::settleAndReap(4);
  ASSERT_TRUE(page->enter()->isRunning());
  const qint64 at = page->enter()->elapsed();
  const double logoStep = page->enter()->value();
  const double lastStep = page->revealValue(5);
  EXPECT_GT(at, 0);
  EXPECT_GT(page->revealValue(0), 0);
  EXPECT_LT(page->revealValue(0), 1);
  tapChip(false);
  EXPECT_FALSE(page->isBengali());
  EXPECT_TRUE(page->enter()->isRunning());
  // Exact equality is possible because virtual time stands still during the tap. A restart would
  // show 0 here, a skip the full length.
  EXPECT_EQ(page->enter()->elapsed(), at);
  EXPECT_DOUBLE_EQ(page->enter()->value(), logoStep);
  EXPECT_DOUBLE_EQ(page->revealValue(5), lastStep);
  EXPECT_EQ(page->cardTitle(), QStringLiteral("Reimagining Your Reading Experience"));
  Clock::advance(400);
  testsupport::settleAndReap(4);
  EXPECT_GT(page->enter()->elapsed(), at);
  // 500 + 400 + 1000 = 1900 ms in all, just past the 1800 ms entrance. Had the tap restarted it,
  // only 1400 ms would have gone by and it would still be running.
  Clock::advance(1000);
  testsupport::settleAndReap(4);
  EXPECT_FALSE(page->enter()->isRunning());
  EXPECT_EQ(page->footerText(), QStringLiteral("Made with love for Bangla readers"));
}

TEST_F(AboutScreenTest, LogoTurnsAndFloatsAndTwoFramesDiffer) {
  open();
  // The entrance is over by 2000 ms, so a difference between the two pictures comes from the
  // looping drivers alone.
  Clock::advance(2000);
  testsupport::settleAndReap(4);
  QWidget* logo = page->logo();
  const QImage first = logo->grab().toImage();
  const double turn = page->spin()->value();
  const qint64 spun = page->spin()->elapsed();
  Clock::advance(1600);
  testsupport::settleAndReap(4);
  // Loops are served every 33 ms: the drivers stand at their last tick.
  const qint64 moved = page->spin()->elapsed() - spun;
  EXPECT_NEAR(double(moved), 1600, AnimDriver::kLoopFrameMs);
  // A full turn takes 10000 ms, so about 1600 ms add 0.16. Only 3600 ms have passed in all, so the
  // value has not wrapped and the plain difference holds.
  EXPECT_NEAR(page->spin()->value() - turn, moved / 10000.0, 1e-6);
  // Over one float period, on the way back down.
  const qint64 floated = page->floatDriver()->elapsed();
  EXPECT_NEAR(double(floated), 3600, AnimDriver::kLoopFrameMs);
  // The float rises for 3200 ms and then comes back. At 3600 ms it is 400 ms into the way down: 1
  // - 400 / 3200 = 0.875. The measured time is used because the last tick may lie a little
  // earlier.
  EXPECT_NEAR(page->floatDriver()->value(), 1.0 - (floated - 3200.0) / 3200.0, 1e-6);
  EXPECT_NE(logo->grab().toImage(), first);
}

TEST_F(AboutScreenTest, ClosingDuringTheEntranceLeavesNoDriverTicking) {
  // The app may have drivers of its own running, so the page is judged by the change from this
  // count and not against zero.
  const int before = AnimDriver::activeCount();
  open();
  // At least the entrance, the turning and the floating of this page.
  EXPECT_GE(AnimDriver::activeCount(), before + 3);
  Clock::advance(300);
  testsupport::settleAndReap(4);
  ASSERT_TRUE(page->enter()->isRunning());
  app.navigator()->replaceAll(new QWidget, Navigator::Transition::None);
  testsupport::settleAndReap(4);
  EXPECT_FALSE(page);
  EXPECT_EQ(AnimDriver::activeCount(), before);
  // Runs well past the time the entrance would have ended, to show that nothing of the closed page
  // starts up again.
  Clock::advance(2000);
  testsupport::settleAndReap(4);
  EXPECT_EQ(AnimDriver::activeCount(), before);
}

// Goes through eight combinations of look, width and language and saves a picture of each. Each
// round opens a new page, which starts in Bengali, so only the English rounds need a tap.
TEST_F(AboutScreenTest, DarkInBothLooksWrapsWhenNarrowAndRenders) {
  AnimDriver::setAnimationsDisabled(true);
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {340, 900}) {
      for (const bool bengali : {true, false}) {
        // Resized before the page opens, so it is laid out at the wanted width from the start.
        app.resize(width, 1500);
        open();
        if (!bengali) tapChip(false);
        testsupport::settleAndReap(4);
        const QString name = QStringLiteral("about_%1_%2_%3")
                                 .arg(bengali ? QStringLiteral("bn") : QStringLiteral("en"),
                                      dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(width);
        testsupport::renderToPng(&app, name);
        const QImage img = app.grab().toImage();
        // The page's own dark colour, away from the glows, whatever the app's look.
        const QPoint plain = page->mapTo(&app, QPoint(page->width() - 8, 160));
        EXPECT_TRUE(testsupport::near(img.pixel(plain), QColor::fromRgba(0xFF070B18), 8))
            << name.toStdString();
        if (!bengali) {
          // Two tiles a row at every width; the English body wraps to more lines when narrow.
          const auto tiles = page->featureTiles();
          EXPECT_EQ(tiles[0]->y(), tiles[1]->y());
          // The rows are compared in the page's coordinates, as `y()` counts from a tile's own
          // parent and two rows need not share one.
          EXPECT_GT(tiles[2]->mapTo(page, QPoint()).y(), tiles[0]->mapTo(page, QPoint()).y());
          EXPECT_EQ(tiles[2]->y(), tiles[3]->y());
          if (width == 340) {
            // The height bound holds for the narrow English card only, where the wrapped body
            // makes it grow.
            EXPECT_GT(page->card()->height(), 330) << name.toStdString();
          }
        }
        // The logo's book disc: violet to blue, opaque.
        QWidget* logo = page->logo();
        // 40 left of the logo's middle and 60 + 80 - 5 = 135 down from its top. The bounds are
        // loose, as the colour there is part of a gradient: strong blue and little green are
        // enough.
        const QPoint disc = logo->mapTo(&app, QPoint(logo->width() / 2 - 40, 60 + 80 - 5));
        const QColor got = QColor::fromRgb(img.pixel(disc));
        EXPECT_GT(got.blue(), 200) << name.toStdString();
        EXPECT_LT(got.green(), 140) << name.toStdString();
      }
    }
  }
}

}  // namespace
