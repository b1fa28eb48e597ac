// What the window really shows while the start-up pages animate: frames are taken from the window's
// own buffer after the event loop repainted it, never by calling the paint code, so a tick that
// repaints a widget nobody sees (a page under its own backdrop) shows up as a frozen frame.
#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "screens/start/auth_screen.h"
#include "screens/start/auth_widgets.h"
#include "screens/start/onboarding_art.h"
#include "screens/start/onboarding_screen.h"
#include "screens/start/onboarding_widgets.h"
#include "screens/start/splash_screen.h"
#include "start_road_fixture.h"
#include "support/test_support.h"

namespace {

// The window's pixels as last flushed by the event loop.
QImage onScreen(QWidget* w) {
  QCoreApplication::processEvents();
  QWidget* top = w->window();
  return top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of a box differ between two frames.
int changedIn(const QImage& a, const QImage& b, const QRect& box) {
  int n = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

// Counts a widget's paint events.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class OnScreenMotionTest : public StartRoadTest {
 protected:
  void SetUp() override {
    StartRoadTest::SetUp();
    AnimDriver::setAnimationsDisabled(false);
    installOnboardingArt();
    nav.resize(1000, 720);
    nav.show();
  }
  void TearDown() override {
    nav.replaceAll(new Page, Navigator::Transition::None);
    QCoreApplication::processEvents();
    StartRoadTest::TearDown();
  }
};

TEST_F(OnScreenMotionTest, TheOnboardingIllustrationAndBackdropMoveOnScreen) {
  auto* page = new OnboardingScreen(false);
  nav.replaceAll(page, Navigator::Transition::None);
  advance(200);
  const QImage a = onScreen(&nav);
  advance(3000);
  const QImage b = onScreen(&nav);
  ASSERT_EQ(a.size(), QSize(1000, 720));
  auto* art = page->pager()->page(0)->findChild<onboarding::art::Illustration*>();
  ASSERT_NE(art, nullptr);
  const QRect artBox(art->mapTo(&nav, QPoint(0, 0)), art->size());
  EXPECT_GT(changedIn(a, b, artBox), 500);
  // The backdrop beside the column, where nothing else repaints, drifts too.
  EXPECT_GT(changedIn(a, b, QRect(0, 0, 200, 720)), 500);
}

TEST_F(OnScreenMotionTest, TheSignInPageMovesItsBlobsLogoAndRingAndRepaintsNothingElse) {
  // Tall and wide enough for the header to stand clear of the blobs in the corners.
  nav.resize(1280, 900);
  auto* page = new AuthScreen(false);
  nav.replaceAll(page, Navigator::Transition::None);
  advance(300);
  QLabel* header = nullptr;
  for (QLabel* l : page->findChildren<QLabel*>())
    if (l->text() == QStringLiteral("ভেলুমান অ্যাকাউন্ট")) header = l;
  auto* logo = page->findChild<auth::Logo*>();
  auto* google = page->findChild<auth::GoogleButton*>();
  ASSERT_TRUE(header && logo && google);
  auto boxOf = [this](QWidget* w) { return QRect(w->mapTo(&nav, QPoint(0, 0)), w->size()); };
  // The header stands clear of the blobs, the logo and the bar.
  const QRect headerBox = boxOf(header);
  ASSERT_FALSE(headerBox.intersects(boxOf(logo)) || headerBox.intersects(boxOf(google)));
  for (const QRectF& blob : auth::Backdrop::blobBoxes(0, QRectF(boxOf(page))))
    ASSERT_FALSE(headerBox.intersects(blob.adjusted(-40, -30, 40, 30).toAlignedRect()));
  PaintCount headerPaints(header);
  const QImage a = onScreen(&nav);
  advance(1500);
  const QImage b = onScreen(&nav);
  EXPECT_GT(changedIn(a, b, QRect(0, 0, 120, 120)), 500);       // the top-left blob
  EXPECT_GT(changedIn(a, b, QRect(1160, 780, 120, 120)), 500);  // the bottom-right one
  EXPECT_GT(changedIn(a, b, boxOf(logo)), 100);
  const QRect bar = boxOf(google);
  EXPECT_GT(changedIn(a, b, QRect(bar.left(), bar.top(), bar.width(), 2)), 20);  // the ring's top edge
  EXPECT_EQ(headerPaints.paints, 0);
}

// Keeps the areas a widget's paint events covered.
class PaintAreas : public QObject {
 public:
  explicit PaintAreas(QWidget* w) { w->installEventFilter(this); }
  QList<QRegion> areas;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) areas << static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

TEST_F(OnScreenMotionTest, TheSignInRingStepsRepaintOnlyTheBarsRimAndShowWhatAWholePaintShows) {
  nav.resize(1280, 900);
  auto* page = new AuthScreen(false);
  nav.replaceAll(page, Navigator::Transition::None);
  advance(300);
  auto* google = page->findChild<auth::GoogleButton*>();
  QLabel* shieldText = nullptr;
  for (QLabel* l : page->findChildren<QLabel*>())
    if (l->text().startsWith(QStringLiteral("গুগলের সুরক্ষায়"))) shieldText = l;
  ASSERT_TRUE(google && shieldText);
  const QRect bar(google->mapTo(&nav, QPoint(0, 0)), google->size());
  // The label under the bar lies in its shadow's room, clear of the blobs.
  ASSERT_TRUE(bar.adjusted(-30, -30, 30, 40)
                  .intersects(QRect(shieldText->mapTo(&nav, QPoint(0, 0)), shieldText->size())));
  PaintAreas barPaints(google);
  PaintCount shieldPaints(shieldText);
  const QImage before = onScreen(&nav);
  advance(1500);
  const QImage stepped = onScreen(&nav);
  ASSERT_GE(barPaints.areas.size(), 10);
  const QRegion rim = google->ringArea();
  for (const QRegion& area : barPaints.areas) EXPECT_TRUE(area.subtracted(rim).isEmpty());
  int rimPixels = 0;
  for (const QRect& r : rim) rimPixels += r.width() * r.height();
  EXPECT_LT(rimPixels, google->width() * google->height() / 4);
  EXPECT_EQ(shieldPaints.paints, 0);
  EXPECT_GT(changedIn(before, stepped, QRect(bar.left(), bar.top(), bar.width(), 2)), 20);
  // The window painted whole at this moment shows the same: the bar, its card, mark and text, and
  // the blobs stepped in bands.
  nav.repaint();
  const QImage whole = onScreen(&nav);
  EXPECT_EQ(changedIn(stepped, whole, QRect(QPoint(0, 0), whole.size())), 0);
}

TEST_F(OnScreenMotionTest, TheSplashWallDriftsAndItsWavesMoveOnScreen) {
  auto* page = new SplashScreen;
  nav.replaceAll(page, Navigator::Transition::None);
  advance(300);
  const QImage a = onScreen(&nav);
  advance(1200);  // still before the hand-over at 2 s
  const QImage b = onScreen(&nav);
  ASSERT_EQ(nav.top(), page);
  // The wall above the first wave band, right of the brand block.
  EXPECT_GT(changedIn(a, b, QRect(700, 20, 280, 150)), 500);
  // The first wave band (0.36 W to the right edge, at 0.30 H, 70 high), past the veil.
  EXPECT_GT(changedIn(a, b, QRect(560, 216, 400, 70)), 200);
}

}  // namespace
