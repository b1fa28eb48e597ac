// The profile page's building blocks: menu cards (colours, ripple corners, taps), the workspace's
// tiles and rows, the night-mode card and its switch, the version line, pushing a page, the glow
// band and the floating badge; rendered narrow and wide in both looks.
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "build_settings.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "main.h"
#include "screens/profile/profile_blocks.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"

namespace {

using testsupport::near;
namespace pb = profile_blocks;

// Puts the profile page's blocks into plain host widgets and checks their layout, colours, taps
// and motion, first one by one and then stacked as a page. The rows made here feed the menu cards
// and the workspace, and count taps into an array owned by the test. Time moves through
// Clock::advance, and settling afterwards lets the animations catch up before a value or picture
// is read. Colours are compared as grabbed pixels with a tolerance, since blending and smoothing
// shift them slightly. Theme mode and the animation switch are static, so the fixture resets both.
QList<MenuRow> rows(int n, int* taps = nullptr) {
  static const char* icons[] = {"person", "bookmark", "history", "settings", "help", "info", "star", "mail"};
  static const char* labels[] = {"আমার অনুসারী",
                                 "সংরক্ষিত লাইন",
                                 "পড়ার ইতিহাস",
                                 "সেটিংস",
                                 "সাহায্য ও সহায়তা",
                                 "আমাদের সম্পর্কে",
                                 "রিডার র‍্যাংক",
                                 "যোগাযোগ"};
  static const PGlyph glyphs[] = {PGlyph::studio, PGlyph::insight, PGlyph::ledger, PGlyph::trophy,
                                  PGlyph::referral};
  QList<MenuRow> out;
  for (int i = 0; i < n; ++i) {
    // Copies the pointer and the index, so the callback stays usable after this loop. The array
    // needs at least n slots and must live as long as the rows can be tapped; null means taps are
    // not counted.
    MenuRow r{QString::fromUtf8(icons[i % 8]), QString::fromUtf8(labels[i % 8]), [taps, i]() {
                if (taps) taps[i]++;
              }};
    // Only lists of seven or more rows contain a badge.
    if (i == 6) r.badge = QStringLiteral("#৭");
    // There are five glyphs, so later rows keep the default.
    if (i < 5) r.glyph = glyphs[i];
    out.append(r);
  }
  return out;
}

// Searches all descendants, not just direct children. The tests index the result as if it were
// visual order, which relies on blocks adding their parts from top to bottom and left to right.
template <typename T>
QList<T*> found(QWidget* w) {
  return w->findChildren<T*>();
}

// Hosts one block at a time in a window that lives until the next host call or the end of the
// test.
class ProfileBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override { ThemeNotifier::isDarkMode.set(true); }
  // Undoes the render test's switch-off of animations too, even when an assertion ends that test
  // early.
  void TearDown() override {
    ThemeNotifier::isDarkMode.set(false);
    AnimDriver::setAnimationsDisabled(false);
  }
  // Shows a block in a host of the given width.
  QWidget* host(QWidget* block, int width = 400, bool dark = true) {
    // Replacing the holder deletes the former one together with its block, so pointers from an
    // earlier host call must not be used after this.
    holder = std::make_unique<QWidget>();
    testsupport::fillBackground(holder.get(), LuxColors(dark).bg());
    auto* lay = new QVBoxLayout(holder.get());
    // The margins leave a block 360 of the default 400 pixels.
    lay->setContentsMargins(20, 20, 20, 20);
    lay->addWidget(block);
    // Takes up the spare height, so the block is not stretched down the 900 pixel host.
    lay->addStretch(1);
    holder->resize(width, 900);
    holder->show();
    // Sizes and positions are only worth reading once the layout has run.
    testsupport::settle();
    return block;
  }
  testsupport::Isolation iso;
  std::unique_ptr<QWidget> holder;
};

TEST_F(ProfileBlocksTest, MenuRowsCycleSixColoursAndRoundTheEndsOfTheCard) {
  // With six colours and seven rows, the last row wraps round: 6 % 6 is 0, the first colour again.
  const quint32 colours[] = {0xFF8B7CFF, 0xFF3FD6C6, 0xFFFF6B9A, 0xFFFFC75F, 0xFF3B9BF5, 0xFF34D399};
  int taps[8] = {};
  QWidget* g = host(pb::menuGroup(LuxColors(true), QStringLiteral("পাঠক"), rows(7, taps)));
  const auto items = found<MenuRowItem>(g);
  ASSERT_EQ(items.size(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(items[i]->colour(), argb(colours[i % 6])) << i;
    EXPECT_EQ(items[i]->roundsTop(), i == 0);
    EXPECT_EQ(items[i]->roundsBottom(), i == 6);
  }
  // The ripple shape: a rounded corner leaves its very corner out.
  EXPECT_FALSE(items[0]->rippleShape().contains(QPointF(1, 1)));
  // The first row is rounded only at the top, so its bottom left corner still belongs to the
  // ripple.
  EXPECT_TRUE(items[0]->rippleShape().contains(QPointF(1, items[0]->height() - 1)));
  EXPECT_TRUE(items[3]->rippleShape().contains(QPointF(1, 1)));
  EXPECT_FALSE(items[6]->rippleShape().contains(QPointF(1, items[6]->height() - 1)));
  // Rows are 60 high, separated by hairlines.
  EXPECT_EQ(items[1]->y() - items[0]->y(), 61);
  // Only the row with a badge shows it, in the accent text colour before the chevron.
  auto accentPixels = [](MenuRowItem* item) {
    // Counts pixels near the accent text colour in a strip 60 wide that ends 34 short of the right
    // edge. In a row 360 wide that is x from 266 to 325. Ten pixels at top and bottom are left
    // out.
    const QImage img = item->grab().toImage();
    int n = 0;
    for (int x = item->width() - 34 - 60; x < item->width() - 34; ++x)
      for (int y = 10; y < item->height() - 10; ++y)
        n += bool(near(img.pixel(x, y), LuxColors(true).accentText(), 30));
    return n;
  };
  EXPECT_GT(accentPixels(items[6]), 10);
  EXPECT_EQ(accentPixels(items[5]), 0);
  // A tap anywhere on a row runs its action.
  QTest::mouseClick(items[2], Qt::LeftButton, {}, QPoint(items[2]->width() - 10, 30));
  // One tap lands near the right end and this one near the left, so the whole width has to
  // respond.
  QTest::mouseClick(items[6], Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(taps[2], 1);
  EXPECT_EQ(taps[6], 1);
  // The other five rows must stay at zero; a tap may not reach a neighbour.
  EXPECT_EQ(taps[0] + taps[1] + taps[3] + taps[4] + taps[5], 0);

  // Hosting this card deletes the first one. A single row is both first and last, so all its
  // corners are rounded.
  QWidget* one = host(pb::menuGroup(LuxColors(false), std::nullopt, rows(1)));
  const auto single = found<MenuRowItem>(one);
  ASSERT_EQ(single.size(), 1);
  EXPECT_TRUE(single[0]->roundsTop() && single[0]->roundsBottom());
  EXPECT_FALSE(single[0]->rippleShape().contains(QPointF(1, 1)));
  EXPECT_FALSE(single[0]->rippleShape().contains(QPointF(1, single[0]->height() - 1)));
  EXPECT_TRUE(found<QLabel>(one).isEmpty());  // no title
}

TEST_F(ProfileBlocksTest, WorkspacePlacesFourTilesTwoPerRowAndTheRestAsRows) {
  QWidget* w1 = host(pb::workspace(LuxColors(true), QStringLiteral("আপনার কাজের জায়গা"), rows(1)));
  auto tiles = found<WorkspaceTile>(w1);
  // The block is 360 wide, so the lone tile should measure (360 - 10) / 2 = 175 instead of filling
  // the line.
  ASSERT_EQ(tiles.size(), 1);
  EXPECT_TRUE(found<MenuRowItem>(w1).isEmpty());
  // One tile and an empty place beside it: half the width less half the gap.
  EXPECT_NEAR(tiles[0]->width(), (w1->width() - 10) / 2.0, 1.0);

  int taps[8] = {};
  QWidget* w5 = host(pb::workspace(LuxColors(true), QStringLiteral("আপনার কাজের জায়গা"), rows(5, taps)));
  tiles = found<WorkspaceTile>(w5);
  ASSERT_EQ(tiles.size(), 4);
  // Maps into the workspace, because x() and y() are relative to a direct parent and tiles in
  // different containers could not be compared.
  auto at = [w5](QWidget* t) { return t->mapTo(w5, QPoint(0, 0)); };
  EXPECT_EQ(at(tiles[0]).y(), at(tiles[1]).y());
  EXPECT_EQ(tiles[0]->height(), tiles[1]->height());
  EXPECT_EQ(at(tiles[2]).y(), at(tiles[3]).y());
  EXPECT_EQ(at(tiles[2]).y() - at(tiles[0]).y() - tiles[0]->height(), 10);
  EXPECT_EQ(at(tiles[1]).x() - at(tiles[0]).x() - tiles[0]->width(), 10);
  const auto rest = found<MenuRowItem>(w5);
  ASSERT_EQ(rest.size(), 1);
  // The fifth entry, index 4, is the first that finds no tile.
  EXPECT_EQ(rest[0]->row().label, rows(5)[4].label);
  EXPECT_GE(at(rest[0]).y(), at(tiles[3]).y() + tiles[3]->height() + 10);
  QTest::mouseClick(tiles[3], Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(rest[0], Qt::LeftButton, {}, QPoint(20, 20));
  // Tile and row keep the index of the original list, whichever form an entry takes.
  EXPECT_EQ(taps[3], 1);
  EXPECT_EQ(taps[4], 1);
}

TEST_F(ProfileBlocksTest, NightModeCardShowsTheModeAndATapAnywhereFlipsIt) {
  for (const bool dark : {true, false}) {
    // Set before the card is built, so the card and the stored mode agree at the start.
    ThemeNotifier::isDarkMode.set(dark);
    ThemeCard* card = pb::themeCard(LuxColors(dark), dark);
    host(card, 400, dark);
    EXPECT_EQ(card->iconName(), dark ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"));
    EXPECT_EQ(card->subtitle(),
              dark ? QStringLiteral("গাঢ় (রাতের) থিম চালু আছে") : QStringLiteral("দিনের (সাদা) থিম চালু আছে"));
    // A new card starts with its knob already at the end, without moving there.
    EXPECT_EQ(card->themeSwitch()->knobPosition(), dark ? 1.0 : 0.0);
    // The switch's place in card coordinates, needed both to find the knob in the card's picture
    // and to tap on the switch.
    const QRect sw(card->themeSwitch()->mapTo(card, QPoint(0, 0)), card->themeSwitch()->size());
    const QRectF knob = card->themeSwitch()->knobBox();
    EXPECT_EQ(knob.center().x() > 25, dark);
    // The knob is white where it sits.
    const QImage img = card->grab().toImage();
    EXPECT_TRUE(near(img.pixel(sw.topLeft() + knob.center().toPoint()), Qt::white, 8));
    const QList<QLabel*> labels = found<QLabel>(card);
    ASSERT_GE(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("নাইট মোড"));
    // Taps on the title, the icon and the switch each flip the mode.
    QTest::mouseClick(card, Qt::LeftButton, {}, labels[0]->mapTo(card, QPoint(4, 4)));
    // The three taps flip the mode three times. An odd number leaves it opposite to where it
    // began, which is what the knob checks below count on.
    EXPECT_EQ(ThemeNotifier::isDarkMode.value(), !dark);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, card->height() / 2));
    EXPECT_EQ(ThemeNotifier::isDarkMode.value(), dark);
    QTest::mouseClick(card, Qt::LeftButton, {}, sw.center());
    EXPECT_EQ(ThemeNotifier::isDarkMode.value(), !dark);
    // A card the page keeps moves its knob to the new mode.
    Clock::advance(64);
    testsupport::settle();
    // Read 64 ms into a movement of 260 ms, so the knob must have left one end and not yet reached
    // the other.
    const double midway = card->themeSwitch()->knobPosition();
    EXPECT_GT(midway, 0.0);
    EXPECT_LT(midway, 1.0);
    Clock::advance(300);
    testsupport::settle();
    // By now 364 ms have passed, and the knob must rest exactly on the end value.
    EXPECT_EQ(card->themeSwitch()->knobPosition(), dark ? 0.0 : 1.0);
  }
}

TEST_F(ProfileBlocksTest, SwitchKnobMovesIn260MsWithAnEaseOut) {
  QWidget h;
  h.resize(60, 40);
  auto* sw = new ThemeSwitch(LuxColors(true), true, &h);
  h.show();
  testsupport::settle();
  EXPECT_EQ(sw->knobPosition(), 1.0);
  // Starts the movement; the position changes only as time advances.
  sw->setOn(false);
  Clock::advance(64);
  testsupport::settle();
  const double early = sw->knobPosition();
  Clock::advance(64);
  testsupport::settle();
  // Taken at 128 ms, still short of 260, so the knob is further along but not home.
  const double later = sw->knobPosition();
  EXPECT_GT(early, later);
  EXPECT_GT(later, 0.0);
  // Ease-out: more than half the way in the first quarter of the time.
  EXPECT_LT(early, 0.5);
  // Brings the total to 328 ms, past the end of the movement.
  Clock::advance(200);
  testsupport::settle();
  EXPECT_EQ(sw->knobPosition(), 0.0);
}

TEST_F(ProfileBlocksTest, VersionLineAndTheApplicationVersion) {
  const QString mail = QString::fromUtf8(BuildSettings::supportEmail);
  EXPECT_FALSE(mail.isEmpty());
  // With no version known, the v and number drop out and the separator stays single.
  EXPECT_EQ(pb::versionLine(QString()), QStringLiteral("ভেলুমান · ") + mail);
  EXPECT_EQ(pb::versionLine(QStringLiteral("2.0.0")), QStringLiteral("ভেলুমান v2.0.0 · ") + mail);
  QLabel* l = pb::versionText(LuxColors(true), QString());
  // Plain text means the version string is shown as it is and never read as markup.
  EXPECT_EQ(l->textFormat(), Qt::PlainText);
  EXPECT_EQ(l->contentsMargins().top(), 18);
  // The label was given no parent, so the test has to delete it.
  delete l;
  // The version belongs to the whole application, so it is kept here and put back for later tests.
  const QString before = QCoreApplication::applicationVersion();
  applyAppVersion();
  EXPECT_EQ(QCoreApplication::applicationVersion(), QString::fromUtf8(BuildSettings::versionText));
  QCoreApplication::setApplicationVersion(before);
}

TEST_F(ProfileBlocksTest, SectionHeadActionAndPushYieldTheResult) {
  int taps = 0;
  QWidget* head = host(pb::sectionHead(LuxColors(true), QStringLiteral("আজকের লক্ষ্য"),
                                       QStringLiteral("পরিবর্তন"), [&]() { ++taps; }));
  auto inks = found<LuxInk>(head);
  // Only the action is tappable; the title brings no ink area of its own.
  ASSERT_EQ(inks.size(), 1);
  QTest::mouseClick(inks[0], Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(taps, 1);

  Navigator nav;
  nav.resize(400, 600);
  auto* start = new Page;
  nav.replaceAll(start, Navigator::Transition::None);
  nav.show();
  // The push starts from a widget inside the page, so the navigator has to be found from there.
  auto* inner = new QWidget(start);
  auto* pushed = new Page;
  auto box = std::make_shared<testsupport::Box<QVariant>>();
  // Only starts the push and has its result stored later. Waiting here would never end, because
  // the result comes with the pop below.
  testsupport::storeInto<QVariant>(pb::push(inner, pushed), box);
  testsupport::settle();
  EXPECT_EQ(nav.top(), pushed);
  nav.pop(QStringLiteral("ok"));
  // Has to hold before the value is read, since the box is empty until the push completes.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return box->done; }));
  EXPECT_EQ(box->value->toString(), QStringLiteral("ok"));
}

TEST_F(ProfileBlocksTest, GlowBandDriftsFadesAndLetsTouchesThrough) {
  MeshGlow* band = pb::mesh(LuxColors(true));
  host(band, 500);
  EXPECT_EQ(band->height(), 330);
  EXPECT_TRUE(band->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Grabs the host, not the band, so the glow is seen over the page background.
  const QImage a = holder->grab().toImage();
  Clock::advance(3500);
  testsupport::settle();
  EXPECT_GT(band->t(), 0.1);
  const QImage b = holder->grab().toImage();
  EXPECT_NE(a, b);
  // Opaque glow near the top, nothing at the bottom edge.
  const QPoint top = band->mapTo(holder.get(), QPoint(60, 40));
  // Row 329 is the last of the band's 330, where the fade must have reached the background.
  const QPoint bottom = band->mapTo(holder.get(), QPoint(250, 329));
  EXPECT_FALSE(near(b.pixel(top), LuxColors(true).bg(), 20));
  EXPECT_TRUE(near(b.pixel(bottom), LuxColors(true).bg(), 4));
}

TEST_F(ProfileBlocksTest, GlowBandRepaintsOnlyOnVisibleSteps) {
  MeshGlow* band = pb::mesh(LuxColors(true));
  host(band, 500);
  testsupport::settle();
  // Installed after settling, so the paints of the first showing are not counted.
  testsupport::PaintCounter counter;
  band->installEventFilter(&counter);
  // A second of ticks moves the fastest glow by about 5 pixels: a few repaints, not thirty.
  for (int i = 0; i < 30; ++i) {
    // Thirty steps of 33 ms make 990 ms.
    Clock::advance(33);
    testsupport::settle(1);
  }
  EXPECT_GE(counter.paints, 1);
  EXPECT_LE(counter.paints, 6);
  // The picture on screen never lags the drift by a whole step.
  const double t = band->t();
  // Compares where the glows belong at the current time with where they were last painted.
  const auto now = band->glowsAt(t), shown = band->glowsAt(band->shownT());
  for (size_t i = 0; i < now.size(); ++i) EXPECT_LT(QLineF(now[i], shown[i]).length(), MeshGlow::kStepPx);
  // A part repainted for a widget above it keeps the picture on screen: no seam between old and new.
  const double before = band->shownT();
  // No settling here, so no tick gets in between and the two repaint calls alone decide what
  // changes.
  Clock::advance(33);
  band->repaint(QRect(0, 0, 40, 40));
  // The partial repaint must draw the old moment again; only the full one after it may move on to
  // the current time.
  EXPECT_EQ(band->shownT(), before);
  band->repaint();
  EXPECT_NE(band->shownT(), before);
}

TEST_F(ProfileBlocksTest, FloatBadgeStartsAfterItsDelayAndNeverWhenClosedFirst) {
  auto* medal = testsupport::swatch(argb(0xFFFFC75F), 40, 40);
  QPointer<FloatBadge> badge = new FloatBadge(medal, 600);
  host(badge, 200);
  EXPECT_FALSE(badge->isMoving());
  // The resting tilt before any movement.
  EXPECT_EQ(badge->angle(), -4);
  Clock::advance(500);
  testsupport::settle();
  EXPECT_FALSE(badge->isMoving());
  // 500 ms was still short of the 600 ms delay; this makes 700.
  Clock::advance(200);
  testsupport::settle();
  EXPECT_TRUE(badge->isMoving());
  Clock::advance(1200);
  testsupport::settle();
  EXPECT_GT(badge->lift(), 0.5);
  const QImage moved = holder->grab().toImage();
  // Still moving after another 1200 ms, shown by a different picture.
  Clock::advance(1200);
  testsupport::settle();
  EXPECT_NE(holder->grab().toImage(), moved);

  // Closed before its delay: nothing starts later, nothing is touched.
  const int running = AnimDriver::activeCount();
  QPointer<FloatBadge> gone = new FloatBadge(testsupport::swatch(Qt::red, 40, 40), 600);
  host(gone, 200);
  Clock::advance(200);
  // Destroys the host and the badge 200 ms into its 600 ms delay.
  holder.reset();
  EXPECT_FALSE(gone);
  // Now 1200 ms after creation, well past the moment at which the movement would have started.
  Clock::advance(1000);
  testsupport::settle();
  EXPECT_LE(AnimDriver::activeCount(), running);
}

// The blocks as the member view stacks them, narrow and wide, in both looks.
TEST_F(ProfileBlocksTest, RendersNarrowAndWideInBothLooks) {
  // Stops the drift and the float, so the pictures do not depend on timing.
  AnimDriver::setAnimationsDisabled(true);
  for (const bool dark : {true, false}) {
    for (const int width : {360, 720}) {
      const LuxColors c(dark);
      QWidget sheet;
      testsupport::fillBackground(&sheet, c.bg());
      MeshGlow* band = pb::mesh(c);
      band->setParent(&sheet);
      auto* col = new QVBoxLayout(&sheet);
      col->setContentsMargins(0, 0, 0, 20);
      col->setSpacing(18);
      col->addWidget(pb::topActions(c, {new LuxIconButton(c, QStringLiteral("refresh"), []() {})}));
      auto* body = new QVBoxLayout;
      body->setContentsMargins(16, 0, 16, 0);
      body->setSpacing(18);
      body->addWidget(pb::workspace(c, QStringLiteral("আপনার কাজের জায়গা"), rows(5)));
      body->addWidget(pb::sectionHead(c, QStringLiteral("আজকের লক্ষ্য"), QStringLiteral("পরিবর্তন"), []() {}));
      body->addWidget(pb::themeCard(c, dark));
      body->addWidget(pb::menuGroup(c, QStringLiteral("পাঠক"), rows(7)));
      body->addWidget(pb::versionText(c, QStringLiteral("2.0.0")));
      col->addLayout(body);
      col->addStretch(1);
      sheet.resize(width, 1180);
      // The band is not part of the layout, so it needs its geometry set by hand. Lowering it
      // keeps the blocks drawn on top.
      band->setGeometry(0, 0, width, 330);
      band->lower();
      sheet.show();
      testsupport::settle();
      testsupport::renderToPng(&sheet, QStringLiteral("profile_blocks_%1_%2")
                                           .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                           .arg(width));
      const QImage img = sheet.grab().toImage();
      // The first menu row's icon square: its colour at alpha 41 over the card.
      const auto items = found<MenuRowItem>(&sheet);
      // One row left over from the five workspace entries plus the seven of the menu card.
      ASSERT_EQ(items.size(), 8);
      MenuRowItem* first = items[1];  // the workspace's own row comes first
      const QPoint sq = first->mapTo(&sheet, QPoint(17, 30));
      // Samples the bare card left of the icon square, so the expected colour is worked out from
      // the actual background in either look.
      const QColor under(img.pixel(first->mapTo(&sheet, QPoint(4, 30))));
      QColor tint = menuRowColour(0);
      // Alpha 41 of 255 is about 16 percent of the row colour over the card.
      tint.setAlpha(41);
      EXPECT_TRUE(near(img.pixel(sq), testsupport::over(tint, under), 16)) << width;
      // A tile's gradient square, left of its glyph.
      const auto tiles = found<WorkspaceTile>(&sheet);
      ASSERT_EQ(tiles.size(), 4);
      const QPoint inSquare = tiles[0]->mapTo(&sheet, QPoint(14 + 4, 14 + 19));
      const QList<QColor> g = c.gradColors();
      // The tolerance is wide because a gradient changes from pixel to pixel and the mix of 0.45
      // is only near the sampled point.
      EXPECT_TRUE(near(img.pixel(inSquare), lerpColor(g[0], g[1], 0.45), 36)) << width;
      // The tiles share the width: two per row at any width.
      EXPECT_EQ(tiles[0]->mapTo(&sheet, QPoint()).y(), tiles[1]->mapTo(&sheet, QPoint()).y());
      EXPECT_NEAR(tiles[0]->width(), tiles[1]->width(), 1);
    }
  }
}

}  // namespace
