// The bare bell of the notifications list: it swings only while ringing, always filled, and a bell
// at rest is not painted again on a tick.
#include <QApplication>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

#include "support/pixels.h"
#include "support/test_support.h"
#include "widgets/lux/lux_bell_glyph.h"

using testsupport::Isolation;

namespace {

TEST(LuxBellGlyph, SwingsOnlyWhileRinging) {
  Isolation iso;
  LuxBellGlyph ringing(LuxColors(true), 46, true);
  LuxBellGlyph quiet(LuxColors(true), 46, false);
  for (double t : {0.0, 0.1, 0.2, 0.25, 0.6}) {
    ringing.loop()->setValue(t);
    quiet.loop()->setValue(t);
    const double want = t < 0.25 ? std::sin(t / 0.25 * 6 * M_PI) * (1 - t / 0.25) * 0.32 : 0.0;
    EXPECT_NEAR(ringing.bell().swing, want, 1e-9) << t;
    EXPECT_EQ(quiet.bell().swing, 0.0) << t;
    EXPECT_TRUE(quiet.bell().active);
  }
  EXPECT_EQ(ringing.size(), QSize(46, 46));
  // The quiet bell is still filled inside its outline.
  const QImage img = testsupport::rendered(&quiet);
  EXPECT_FALSE(testsupport::near(img.pixel(23, 21), Qt::white, 4));
}

TEST(LuxBellGlyph, RestingBellIsNotRepaintedOnATick) {
  Isolation iso;
  LuxBellGlyph quiet(LuxColors(false), 32, false);
  quiet.show();
  testsupport::settle(3);
  const int paints = quiet.paintCount();
  const double t = quiet.loop()->t();
  for (int i = 0; i < 5; ++i) {
    Clock::advance(17);
    testsupport::settle(3);
  }
  EXPECT_GT(quiet.loop()->t(), t);
  EXPECT_EQ(quiet.paintCount(), paints);
  quiet.setLuxPalette(LuxColors(true));
  testsupport::settle(3);
  EXPECT_GT(quiet.paintCount(), paints);
}

}  // namespace
