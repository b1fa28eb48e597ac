// The animated home header controls: day parts, count pills, the bell's swing and the bag's bob,
// what repaints on a tick, the loops' lifetime and a rendered sheet of every control.
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <ctime>
#include <QVBoxLayout>
#include <cmath>
#include <algorithm>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>

#include "core/clock.h"
#include "core/ui/curves.h"
#include "core/ui/net_image.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "screens/home/home_lux_header.h"
#include "services/cart_service.h"
#include "services/notification_service.h"
#include "widgets/lux/lux_kit_fx.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"

using testsupport::Isolation;
using testsupport::near;

namespace {

// Fresh time and stores; the unread count and the cart start empty and are left empty.
class HomeHeader : public ::testing::Test {
 protected:
  HomeHeader() {
    NotificationService::unreadCount.set(0);
    CartService::items.set({});
  }
  ~HomeHeader() override {
    NotificationService::unreadCount.set(0);
    CartService::items.set({});
  }
  Isolation iso_;
};

QImage headerBlank(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

// One frame of the shared ticker on virtual time, then the paints it asked for.
void oneTick() {
  Clock::advance(AnimDriver::kLoopFrameMs);
  testsupport::settle(3);
}

qint64 localMs(int h, int m) { return QDateTime(QDate(2026, 1, 15), QTime(h, m)).toMSecsSinceEpoch(); }

CartItem cartItem(int id) { return Json{{"id", id}, {"story_title", "নীল খাতা"}, {"book_price", 50}}; }

TEST_F(HomeHeader, DayPartFollowsTheLocalHour) {
  struct Case {
    int h, m;
    DayPart want;
  } cases[] = {{4, 59, DayPart::night},    {5, 0, DayPart::dawn},       {11, 59, DayPart::dawn},
               {12, 0, DayPart::noon},     {16, 0, DayPart::afternoon}, {19, 0, DayPart::evening},
               {19, 59, DayPart::evening}, {20, 0, DayPart::night},     {0, 0, DayPart::night}};
  for (const Case& c : cases) {
    Clock::useVirtualTime(localMs(c.h, c.m));
    EXPECT_EQ(dayPartNow(), c.want) << c.h << ":" << c.m;
  }
}

// The hour is the device's local one, not UTC's: 23:30 UTC is 05:30 at UTC+6.
TEST_F(HomeHeader, DayPartUsesTheLocalZone) {
  const QByteArray saved = qgetenv("TZ");
  const bool had = qEnvironmentVariableIsSet("TZ");
  qputenv("TZ", "UTC-6");
  tzset();
  Clock::useVirtualTime(QDateTime(QDate(2026, 1, 15), QTime(23, 30), Qt::UTC).toMSecsSinceEpoch());
  const DayPart got = dayPartNow();
  if (had)
    qputenv("TZ", saved);
  else
    qunsetenv("TZ");
  tzset();
  EXPECT_EQ(got, DayPart::dawn);
}

TEST_F(HomeHeader, TapsReachTheirCallbacks) {
  int bell = 0, bag = 0, avatar = 0;
  QWidget host;
  auto* lay = new QHBoxLayout(&host);
  auto* b1 = new LuxBellButton(LuxColors(true), [&] { ++bell; });
  auto* b2 = new LuxBagButton(LuxColors(true), [&] { ++bag; });
  auto* av = new LuxLiveAvatar(LuxColors(true), nullptr, 46, [&] { ++avatar; });
  lay->addWidget(b1);
  lay->addWidget(b2);
  lay->addWidget(av);
  host.show();
  testsupport::settle(3);
  QTest::mouseClick(b1, Qt::LeftButton, {}, QPoint(22, 22));
  QTest::mouseClick(b2, Qt::LeftButton, {}, QPoint(22, 22));
  QTest::mouseClick(av, Qt::LeftButton, {}, QPoint(27, 27));
  EXPECT_EQ(bell, 1);
  EXPECT_EQ(bag, 1);
  EXPECT_EQ(avatar, 1);
  EXPECT_EQ(av->size(), QSize(54, 54));
}

TEST_F(HomeHeader, CountPillShowsBengaliDigitsUpToNine) {
  const LuxColors dark(true);
  struct Case {
    int n;
    const char* want;
  } cases[] = {{1, "১"}, {9, "৯"}, {10, "৯+"}, {250, "৯+"}};
  for (const Case& c : cases) {
    std::unique_ptr<HeaderCountBadge> b(countBadge(dark, c.n));
    ASSERT_TRUE(b) << c.n;
    EXPECT_EQ(b->text(), QString::fromUtf8(c.want)) << c.n;
    EXPECT_GE(b->sizeHint().width(), 19);
    EXPECT_EQ(b->sizeHint().height(), 19);
  }
  EXPECT_EQ(countBadge(dark, 0), nullptr);
}

TEST_F(HomeHeader, BellSwingsAndGlowsOnlyWithUnreadNotifications) {
  QWidget host;
  auto* bell = new LuxBellButton(LuxColors(true), {}, &host);
  const double ts[] = {0, 0.1, 0.25, 0.5};
  for (int n : {0, 3}) {
    NotificationService::unreadCount.set(n);
    for (double t : ts) {
      bell->loop()->setValue(t);
      const double swing = (n >= 1 && t < 0.25) ? std::sin(t / 0.25 * 6 * M_PI) * (1 - t / 0.25) * 0.38 : 0.0;
      const double glow = n >= 1 ? 0.18 + 0.18 * (std::sin(2 * M_PI * t) * 0.5 + 0.5) : 0.0;
      EXPECT_NEAR(bell->bell().swing, swing, 1e-9) << "n " << n << " t " << t;
      EXPECT_NEAR(bell->glow(), glow, 1e-9) << "n " << n << " t " << t;
      EXPECT_EQ(bell->bell().active, n > 0);
    }
  }
  // The swing at t = 0.1 is well away from zero, so the formula above is really exercised.
  bell->loop()->setValue(0.1);
  EXPECT_GT(std::abs(bell->bell().swing), 0.2);
  ASSERT_TRUE(bell->badge());
  EXPECT_EQ(bell->badge()->text(), QStringLiteral("৩"));
  NotificationService::unreadCount.set(0);
  EXPECT_EQ(bell->badge(), nullptr);
  EXPECT_EQ(bell->toolTip(), QStringLiteral("নোটিফিকেশন"));
}

TEST_F(HomeHeader, BagBobsOnceTheCartHoldsSomething) {
  QWidget host;
  auto* bag = new LuxBagButton(LuxColors(true), {}, &host);
  host.show();
  testsupport::settle(3);
  bag->loop()->setValue(0.25);
  EXPECT_EQ(bag->bob(), 0.0);
  EXPECT_EQ(bag->glow(), 0.0);
  EXPECT_EQ(bag->badge(), nullptr);
  EXPECT_FALSE(bag->bag().active);

  // The first item: the same bag, nobody rebuilds it.
  CartService::items.set({cartItem(7)});
  EXPECT_TRUE(bag->bag().active);
  ASSERT_TRUE(bag->badge());
  EXPECT_EQ(bag->badge()->text(), QStringLiteral("১"));
  EXPECT_TRUE(bag->badge()->isVisible());
  EXPECT_NEAR(bag->bob(), 1.4, 1e-9);  // 1.4 · sin(2π · 0.25)
  EXPECT_NEAR(bag->glow(), 0.16 + 0.14 * 1.0, 1e-9);
  bag->loop()->setValue(0.75);
  EXPECT_NEAR(bag->bob(), -1.4, 1e-9);
  EXPECT_EQ(bag->toolTip(), QStringLiteral("কার্ট"));

  QList<CartItem> many;
  for (int i = 1; i <= 12; ++i) many << cartItem(i);
  CartService::items.set(many);
  EXPECT_EQ(bag->badge()->text(), QStringLiteral("৯+"));
}

TEST_F(HomeHeader, StreakNameAndBand) {
  LuxStreakChip chip(LuxColors(true), 12);
  EXPECT_EQ(chip.daysText(), QStringLiteral("১২"));
  EXPECT_EQ(chip.toolTip(), QStringLiteral("টানা ১২ দিন পড়ছেন"));
  EXPECT_EQ(chip.height(), 40);

  LuxPremiumName name(LuxColors(true), QStringLiteral("সৌমিত্র চট্টোপাধ্যায় বন্দ্যোপাধ্যায় মুখোপাধ্যায়"));
  name.resize(140, name.height());
  const QString shown = name.shownText();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_LT(shown.size(), name.name().size());
  EXPECT_LE(QFontMetricsF(name.nameFont()).horizontalAdvance(shown), 140.0);
  EXPECT_EQ(name.height(), int(std::ceil(20.5 * 1.25)));  // one line

  struct Case {
    double t;
    int stops;
  } cases[] = {{0.0, 5}, {0.2, 5}, {0.34, 5}, {0.35, 3}, {0.6, 3}, {0.99, 3}};
  for (const Case& c : cases) {
    name.loop()->setValue(c.t);
    EXPECT_EQ(name.stops().size(), c.stops) << c.t;
  }
  // Mid-sweep the white band sits at s = e(t / 0.35) · 1.8 − 0.4 (the curve is symmetric: e(0.5) = 0.5).
  name.loop()->setValue(0.175);
  const QGradientStops mid = name.stops();
  EXPECT_NEAR(mid[2].first, 0.5, 1e-6);
  EXPECT_EQ(mid[2].second, QColor(Qt::white));
  EXPECT_NEAR(mid[1].first, 0.38, 1e-6);
  EXPECT_NEAR(mid[3].first, 0.62, 1e-6);
}

TEST_F(HomeHeader, PremiumNameSweepLightsOnlyTheLetters) {
  LuxPremiumName name(LuxColors(false), QStringLiteral("অনন্যা রায়"));
  name.adjustSize();
  name.show();
  testsupport::settle(3);
  // On black, where the white band stands out from the dark letters at rest.
  auto onBlack = [&]() {
    QImage img(name.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    name.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
  };
  name.loop()->setValue(0.5);  // at rest: no band
  const QImage rest = onBlack();
  name.loop()->setValue(0.175);  // the white band in the middle of the line
  const QImage sweep = onBlack();
  ASSERT_EQ(rest.size(), sweep.size());
  const double textW = QFontMetricsF(name.nameFont()).horizontalAdvance(name.shownText());
  const int mid = int(textW / 2);
  auto brightest = [&](const QImage& img) {
    int most = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = mid - 4; x <= mid + 4; ++x) most = std::max(most, qGray(img.pixel(x, y)));
    return most;
  };
  // The band shows on the letters in the middle...
  EXPECT_GT(brightest(sweep), brightest(rest) + 80);
  // ...and nowhere between or around them: the top row and the room past the text stay as at rest.
  for (int x = 0; x < rest.width(); ++x) EXPECT_EQ(sweep.pixel(x, 0), rest.pixel(x, 0)) << x;
  for (int y = 0; y < rest.height(); ++y)
    for (int x = int(std::ceil(textW)) + 2; x < rest.width(); ++x)
      ASSERT_EQ(sweep.pixel(x, y), rest.pixel(x, y)) << x << "," << y;
}

TEST_F(HomeHeader, TicksRepaintOnlyWhatMoved) {
  // Each in a window of its own: a neighbour's shadow would make Qt paint the overlap again.
  LuxBellButton* bell = new LuxBellButton(LuxColors(true), {});
  LuxBagButton* bag = new LuxBagButton(LuxColors(true), {});
  LuxGreeting* greeting = new LuxGreeting(LuxColors(true), QStringLiteral("শুভ সকাল"));
  std::unique_ptr<QWidget> own[] = {std::unique_ptr<QWidget>(bell), std::unique_ptr<QWidget>(bag),
                                    std::unique_ptr<QWidget>(greeting)};
  for (auto& w : own) w->show();
  testsupport::settle(3);
  oneTick();

  // A bell and a bag at rest: the loops run, nothing is painted again. The day glyph repaints when
  // its step changes (15 steps a second, about every other tick), never twice in one step.
  const int bellPaints = bell->paintCount();
  const int bagRest = bag->paintCount();
  const int greetingPaints = greeting->paintCount();
  const double t0 = bell->t();
  const double b0 = bag->t();
  int glyphRepaints = 0;
  const int ticks = 12;
  for (int i = 0; i < ticks; ++i) {
    const int glyphBefore = greeting->glyph()->paintCount();
    const int stepBefore = greeting->glyph()->step();
    oneTick();
    const int painted = greeting->glyph()->paintCount() - glyphBefore;
    EXPECT_EQ(painted, greeting->glyph()->step() != stepBefore ? 1 : 0) << "tick " << i;
    glyphRepaints += painted;
  }
  EXPECT_GE(glyphRepaints, ticks / 3);
  EXPECT_LE(glyphRepaints, ticks);
  EXPECT_GT(bell->t(), t0);
  EXPECT_GT(bag->t(), b0);
  EXPECT_EQ(bell->paintCount(), bellPaints);
  EXPECT_EQ(bag->paintCount(), bagRest);
  EXPECT_EQ(greeting->paintCount(), greetingPaints);  // the text stays as it was

  // With something in the cart the bag bobs: every tick of its loop (the slow loops' shared ticks,
  // every other one of the ticker's) moves it.
  CartService::items.set({cartItem(3)});
  testsupport::settle(3);
  int bagMoves = 0;
  for (int i = 0; i < 6; ++i) {
    const int before = bag->paintCount();
    const double t = bag->t();
    oneTick();
    const bool moved = bag->t() != t;
    bagMoves += moved ? 1 : 0;
    EXPECT_EQ(bag->paintCount() > before, moved) << "tick " << i;
  }
  EXPECT_GE(bagMoves, 3);
  CartService::items.set({});
  testsupport::settle(3);

  // A mode switch repaints the bell, the bag and the day glyph.
  const int bagPaints = bag->paintCount();
  const int glyphPaints = greeting->glyph()->paintCount();
  for (auto* w : {static_cast<LuxLoopWidget*>(bell), static_cast<LuxLoopWidget*>(bag),
                  static_cast<LuxLoopWidget*>(greeting)})
    w->setLuxPalette(LuxColors(false));
  testsupport::settle(3);
  EXPECT_GT(bell->paintCount(), bellPaints);
  EXPECT_GT(bag->paintCount(), bagPaints);
  EXPECT_GT(greeting->glyph()->paintCount(), glyphPaints);
  EXPECT_FALSE(bell->bell().dark);
  EXPECT_FALSE(bag->bag().dark);
  EXPECT_FALSE(greeting->glyph()->painter().dark);
}

// The chip keeps a frame per step of its period and its glow takes a few levels: a tick inside a
// step paints nothing, the same step of the next period is the same picture, and the shadow is
// tinted again only when its level moves.
TEST_F(HomeHeader, StreakChipPaintsFromKeptStepsAndGlowLevels) {
  LuxStreakChip chip(LuxColors(true), 7);
  chip.show();
  testsupport::settle(3);
  const double inStep = 0.5 / LuxStreakChip::kSteps;
  chip.loop()->setValue(0.3);
  const QImage first = testsupport::rendered(&chip);
  const int step = chip.step();
  testsupport::settle(3);
  const int paints = chip.paintCount();
  chip.loop()->setValue(0.3 + inStep * 0.5);  // within the same step
  testsupport::settle(3);
  EXPECT_EQ(chip.step(), step);
  EXPECT_EQ(chip.paintCount(), paints);
  EXPECT_EQ(testsupport::rendered(&chip), first);
  chip.loop()->setValue(0.6);
  EXPECT_NE(testsupport::rendered(&chip), first);
  chip.loop()->setValue(0.3);
  EXPECT_EQ(testsupport::rendered(&chip), first);  // the same step of the next period

  auto* shadow = qobject_cast<BoxShadowEffect*>(chip.graphicsEffect());
  ASSERT_TRUE(shadow);
  QSet<QRgb> tints;
  for (int i = 0; i < 4 * LuxStreakChip::kSteps; ++i) {
    chip.loop()->setValue(double(i) / (4 * LuxStreakChip::kSteps));
    ASSERT_EQ(shadow->shadows().size(), 1u);
    tints << shadow->shadows().front().color.rgba();
  }
  EXPECT_GE(tints.size(), LuxStreakChip::kGlowLevels / 2);  // it still breathes
  EXPECT_LE(tints.size(), LuxStreakChip::kGlowLevels + 1);
}

// A page of one flat colour that remembers what each repaint asked of it.
class HeaderGround : public QWidget {
 public:
  QRegion painted;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* e) override {
    painted += e->region();
    ++paints;
    QPainter(this).fillRect(rect(), QColor::fromRgba(0xFF1A1530));
  }
};

// A step of the avatar, the streak chip or the bell under a glow that stays as it was repaints the
// control alone: the page around it, under the shadow's room, is left as painted. A new glow level
// repaints the room. What the window shows stays what a fresh render of the page shows.
TEST_F(HomeHeader, AStepUnderTheSameGlowLeavesTheShadowsRoomAlone) {
  NotificationService::unreadCount.set(2);
  struct Case {
    const char* name;
    std::function<LuxLoopWidget*(QWidget*)> make;
    double from, to;  // a stretch of the loop where the content moves
  };
  const Case cases[] = {
      {"avatar", [](QWidget* page) { return new LuxLiveAvatar(LuxColors(true), nullptr, 48, {}, page); }, 0.0,
       0.5},
      {"streak", [](QWidget* page) { return new LuxStreakChip(LuxColors(true), 7, page); }, 0.0, 1.0},
      {"bell", [](QWidget* page) { return new LuxBellButton(LuxColors(true), {}, page); }, 0.0, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderGround page;
    page.resize(240, 200);
    LuxLoopWidget* control = c.make(&page);
    control->move(90, 70);
    page.show();
    testsupport::settle(3);
    auto* shadow = qobject_cast<BoxShadowEffect*>(control->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    const QRect box = control->geometry();
    int inside = 0, outside = 0;
    const int steps = 90;
    for (int i = 0; i <= steps; ++i) {
      const BoxShadows before = shadow->shadows();
      page.painted = QRegion();
      page.paints = 0;
      control->loop()->setValue(c.from + (c.to - c.from) * i / steps);
      testsupport::settle(3);
      if (page.paints == 0) continue;
      if (shadow->shadows() == before) {
        ++inside;
        EXPECT_TRUE(box.contains(page.painted.boundingRect())) << i;
      } else {
        ++outside;
        EXPECT_FALSE(box.contains(page.painted.boundingRect())) << i;
      }
    }
    EXPECT_GE(inside, 10);
    EXPECT_GE(outside, 2);
    const QImage shown =
        page.screen()->grabWindow(page.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), fresh.size());
    int off = testsupport::pixelsApart(shown, fresh, 2);
    EXPECT_EQ(off, 0);
  }
}

// A step of the streak chip within one level of its pulse moves the flame alone: it repaints the
// flame's area of the chip and nothing around, and that area holds everything the two frames differ
// in. A new level repaints the outline and the glow's room, and moves what the glow shows just
// outside the chip by a visible amount, yet gently.
TEST_F(HomeHeader, AStreakStepWithinALevelRepaintsOnlyTheFlame) {
  HeaderGround page;
  page.resize(240, 200);
  auto* chip = new LuxStreakChip(LuxColors(true), 12, &page);
  chip->move(80, 80);
  testsupport::PaintCounter asked;  // what the chip itself was asked to paint
  chip->installEventFilter(&asked);
  page.show();
  testsupport::settle(3);
  const QRect flame = chip->flameArea();
  ASSERT_FALSE(flame.isEmpty());
  EXPECT_LT(flame.width() * flame.height(), chip->width() * chip->height() / 3);
  auto grabPage = [&page]() {
    return page.screen()->grabWindow(page.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const int n = LuxStreakChip::kSteps;
  chip->loop()->setValue(0.5 / n);
  testsupport::settle(3);
  QImage before = testsupport::rendered(chip);
  QImage shownBefore = grabPage();
  int flameOnly = 0, levels = 0;
  for (int i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    const bool sameLevel = LuxStreakChip::levelOf(i % n) == LuxStreakChip::levelOf(i - 1);
    page.painted = QRegion();
    page.paints = 0;
    asked.seen = QRegion();
    chip->loop()->setValue((i % n + 0.5) / n);
    testsupport::settle(3);
    ASSERT_EQ(chip->step(), i % n);
    const QRect repainted = asked.seen.boundingRect();  // before a render asks for the whole chip
    const QImage after = testsupport::rendered(chip);
    const QImage shown = grabPage();
    if (sameLevel) {
      ++flameOnly;
      EXPECT_TRUE(flame.contains(repainted));
      EXPECT_TRUE(flame.translated(chip->pos()).contains(page.painted.boundingRect()));
      for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
          if (flame.contains(x, y)) continue;
          ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
        }
    } else {
      ++levels;
      EXPECT_FALSE(chip->geometry().contains(page.painted.boundingRect()));
      // Just outside the chip the glow moves by what shows, and no more than a gentle step.
      int most = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
          if (chip->geometry().adjusted(-1, -1, 1, 1).contains(x, y)) continue;
          const QRgb a = shown.pixel(x, y), b = shownBefore.pixel(x, y);
          most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                           std::abs(qBlue(a) - qBlue(b))});
        }
      EXPECT_GE(most, 2);
      EXPECT_LE(most, 6);
    }
    before = after;
    shownBefore = shown;
  }
  EXPECT_GE(flameOnly, n / 3);
  EXPECT_GE(levels, LuxStreakChip::kGlowLevels);
  EXPECT_LE(levels, 2 * LuxStreakChip::kGlowLevels + 1);
  // What the window shows after all those partial repaints is what a fresh render shows.
  const QImage fresh = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage shown = grabPage();
  ASSERT_EQ(shown.size(), fresh.size());
  int off = testsupport::pixelsApart(shown, fresh, 2);
  EXPECT_EQ(off, 0);
}

// The header's slow loops (ring, day glyph, flame, bag, a glowing bell between its swings, the live
// dot, the name between its sweeps) move on the same ticks, so the window repaints for all of them
// at once, at most every other tick of the ticker: each repaint of a window costs far more than
// what it paints here. (The name, still between sweeps, repaints only as the ground of a glow.)
// Where in the name's period its band (at e(t / 0.35) · 1.8 − 0.4 of the line, half a band wide
// on either side) first touches the letters and where it has left them.
std::pair<double, double> lettersCrossing() {
  auto band = [](double t) { return curves::apply(curves::easeInOut(), t / 0.35) * 1.8 - 0.4; };
  double in = 0, out = 0.35;
  while (band(in) < -LuxPremiumName::kBandHalf) in += 0.0005;
  while (band(out) > 1 + LuxPremiumName::kBandHalf) out -= 0.0005;
  return {in, out};
}

// A dark name given a 420-px row on a shown recording ground, as the header gives it.
LuxPremiumName* shownSweepName(HeaderGround& page) {
  page.resize(460, 60);
  auto* name = new LuxPremiumName(LuxColors(true), QStringLiteral("অনন্যা রায়"), &page);
  name->setGeometry(10, 10, 420, name->height());
  page.show();
  testsupport::settle(3);
  return name;
}

TEST_F(HomeHeader, ASweepStepOfTheNameRepaintsOnlyItsLettersAndShowsAFreshFrame) {
  // The header gives the name the row's width; a step of the band changes the letters alone.
  HeaderGround page;
  LuxPremiumName* name = shownSweepName(page);
  const double textW = QFontMetricsF(name->nameFont()).horizontalAdvance(name->shownText());
  ASSERT_LT(textW, 300);
  // Across the stretch of the sweep where the band crosses the letters (short of them and past them
  // a step changes nothing: SweepStepsOutsideTheLettersAskForNoFrame).
  const auto [tIn, tOut] = lettersCrossing();
  const int n = 12;
  int steps = 0;
  for (int i = 0; i <= n; ++i) {
    const double t = tIn + (tOut - tIn) * i / n;
    SCOPED_TRACE(t);
    page.painted = QRegion();
    page.paints = 0;
    name->loop()->setValue(t);
    testsupport::settle(3);
    if (page.paints == 0) continue;
    ++steps;
    const QRect repainted = page.painted.boundingRect().translated(-name->pos());
    EXPECT_LE(repainted.right(), int(std::ceil(textW)) + 4);
    const QImage shown =
        page.screen()->grabWindow(page.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(testsupport::pixelsApart(shown, fresh, 1), 0);
  }
  EXPECT_GE(steps, n - 1);
}

// Short of the letters and past them the band changes nothing shown: those steps of the sweep (over
// half of its ticks) ask for no repaint, so no window frame, and what stays shown is what a fresh
// paint of the page gives. Across the letters every step repaints.
TEST_F(HomeHeader, SweepStepsOutsideTheLettersAskForNoFrame) {
  HeaderGround page;
  LuxPremiumName* name = shownSweepName(page);
  const auto [tIn, tOut] = lettersCrossing();
  ASSERT_GT(tIn, 0.05);
  ASSERT_LT(tOut, 0.30);
  struct Case {
    const char* what;
    double from, to;
    bool repaints;
  } cases[] = {
      {"the sweep begins", 0.5, 0.0, true},  // from the line at rest
      {"short of the letters", 0.0, tIn - 0.002, false},
      {"onto the letters", tIn - 0.002, tIn + 0.01, true},
      {"across them", 0.15, 0.16, true},
      {"off them", tOut - 0.01, tOut + 0.002, true},
      {"past them", tOut + 0.002, 0.349, false},
      {"the sweep ends", 0.349, 0.36, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    name->loop()->setValue(c.from);
    testsupport::settle(3);
    page.paints = 0;
    name->loop()->setValue(c.to);
    testsupport::settle(3);
    EXPECT_EQ(page.paints > 0, c.repaints);
    const QImage shown =
        page.screen()->grabWindow(page.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(testsupport::pixelsApart(shown, fresh, 1), 0);
  }
}
TEST_F(HomeHeader, TheSlowLoopsOfTheHeaderMoveOnTheSameTicks) {
  NotificationService::unreadCount.set(2);
  CartService::items.set({cartItem(4)});
  struct Counted : QObject {
    QHash<QObject*, int> paints;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints[o];
      return false;
    }
  } counted;
  QWidget page;
  page.resize(520, 120);
  auto* row = new QHBoxLayout(&page);
  const LuxColors dark(true);
  auto* avatar = new LuxLiveAvatar(dark, testsupport::swatch(Qt::darkCyan, 10, 10), 46, {});
  auto* greeting = new LuxGreeting(dark, QStringLiteral("শুভ সকাল"));
  auto* name = new LuxPremiumName(dark, QStringLiteral("অনন্যা"));
  auto* chip = new LuxStreakChip(dark, 7);
  auto* bell = new LuxBellButton(dark, {});
  auto* bag = new LuxBagButton(dark, {});
  auto* dot = new LuxLiveDot(dark.green(), 8);
  QList<QWidget*> moving = {avatar, greeting->glyph(), chip, bell, bag, dot};
  for (QWidget* w : {static_cast<QWidget*>(avatar), static_cast<QWidget*>(greeting),
                     static_cast<QWidget*>(name), static_cast<QWidget*>(chip), static_cast<QWidget*>(bell),
                     static_cast<QWidget*>(bag), static_cast<QWidget*>(dot)})
    row->addWidget(w);
  page.show();
  testsupport::settle(3);
  // Past the bell's swings and the name's sweep.
  bell->loop()->setValue(0.3);
  name->loop()->setValue(0.4);
  testsupport::settle(3);
  for (QObject* o : page.findChildren<QWidget*>()) o->installEventFilter(&counted);
  const int ticks = 40;  // 1.3 s: within both the bell's and the name's still stretch
  int repaintingTicks = 0;
  QHash<QWidget*, int> moved;
  for (int i = 0; i < ticks; ++i) {
    counted.paints.clear();
    oneTick();
    bool any = false;
    for (QWidget* w : page.findChildren<QWidget*>()) any = any || counted.paints.value(w) > 0;
    repaintingTicks += any ? 1 : 0;
    for (QWidget* w : moving) moved[w] += counted.paints.value(w) > 0 ? 1 : 0;
  }
  EXPECT_LE(repaintingTicks, ticks / 2 + 1);
  for (QWidget* w : moving) EXPECT_GE(moved[w], ticks / 4) << w->metaObject()->className();
}

// The bell's glow follows the pulse exactly, but its shadow and its repaints move in levels.
TEST_F(HomeHeader, BellGlowRepaintsOnlyWhenItsShownLevelMoves) {
  auto bell = std::make_unique<LuxBellButton>(LuxColors(true), std::function<void()>{});
  NotificationService::unreadCount.set(2);
  bell->show();
  testsupport::settle(3);
  // Late in the period the bell hangs still; only the glow moves.
  bell->loop()->setValue(0.5);
  testsupport::settle(3);
  int repaints = 0, levels = 0;
  double shown = HeaderBtn::shownGlow(bell->glow());
  for (int i = 1; i <= 40; ++i) {
    const int before = bell->paintCount();
    bell->loop()->setValue(0.5 + i * 0.003);
    testsupport::settle(3);
    const double now = HeaderBtn::shownGlow(bell->glow());
    EXPECT_NEAR(bell->glow(), 0.18 + 0.18 * luxPulse(0.5 + i * 0.003), 1e-9);
    const bool moved = now != shown;
    levels += moved ? 1 : 0;
    repaints += bell->paintCount() > before ? 1 : 0;
    EXPECT_EQ(bell->paintCount() > before, moved) << i;
    shown = now;
  }
  EXPECT_GE(levels, 2);
  EXPECT_LT(repaints, 40);
}

TEST_F(HomeHeader, AStillBellOrBagShowsItsLookAfterTheLookChanges) {
  // A button at rest copies one picture of plate and content: a new unread count, cart or look
  // must show as a fresh button of that state shows it.
  struct Case {
    const char* what;
    bool bell;
    bool darkBefore, darkAfter;
    int before, after;  // unread notifications or cart items
  };
  const Case cases[] = {
      {"bell read", true, true, true, 2, 0},
      {"bell unread", true, true, true, 0, 2},
      {"bell light", true, true, false, 2, 2},
      {"bag light", false, true, false, 0, 0},
  };
  auto setCount = [](bool bell, int n) {
    if (bell) {
      NotificationService::unreadCount.set(n);
    } else {
      QList<CartItem> items;
      for (int i = 1; i <= n; ++i) items << cartItem(i);
      CartService::items.set(items);
    }
  };
  auto make = [](bool bell, bool dark, QWidget* host) -> HeaderBtn* {
    if (bell) return new LuxBellButton(LuxColors(dark), {}, host);
    return new LuxBagButton(LuxColors(dark), {}, host);
  };
  // Late in the period the bell hangs still.
  auto atRest = [](HeaderBtn* b) {
    b->loop()->setValue(0.6);
    testsupport::settle(3);
    return b->grab().toImage();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget host;
    setCount(c.bell, c.before);
    HeaderBtn* kept = make(c.bell, c.darkBefore, &host);
    host.show();
    const QImage first = atRest(kept);
    setCount(c.bell, c.after);
    kept->setLuxPalette(LuxColors(c.darkAfter));
    const QImage later = atRest(kept);
    HeaderBtn* fresh = make(c.bell, c.darkAfter, &host);
    fresh->show();
    EXPECT_EQ(testsupport::pixelsApart(later, atRest(fresh), 0), 0);
    EXPECT_GT(testsupport::pixelsApart(first, later, 8), 20);
  }
  // Swinging, the bell leaves its resting picture.
  QWidget host;
  setCount(true, 2);
  auto* bell = new LuxBellButton(LuxColors(true), {}, &host);
  host.show();
  const QImage still = atRest(bell);
  bell->loop()->setValue(0.03);
  testsupport::settle(3);
  ASSERT_NE(bell->bell().swing, 0.0);
  EXPECT_GT(testsupport::pixelsApart(still, bell->grab().toImage(), 8), 5);
}

TEST_F(HomeHeader, NoLoopRunsOnceHiddenOrRemoved) {
  const int before = AnimDriver::activeCount();
  QWidget host;
  auto* lay = new QHBoxLayout(&host);
  auto* bag = new LuxBagButton(LuxColors(true), {}, &host);
  auto* chip = new LuxStreakChip(LuxColors(true), 3, &host);
  lay->addWidget(bag);
  lay->addWidget(chip);
  EXPECT_FALSE(bag->hasLoop());  // made at first show
  host.show();
  testsupport::settle(3);
  oneTick();
  EXPECT_EQ(AnimDriver::activeCount(), before + 2);

  host.hide();
  EXPECT_EQ(AnimDriver::activeCount(), before);
  const double t = bag->t();
  const int paints = bag->paintCount();
  for (int i = 0; i < 5; ++i) oneTick();
  EXPECT_EQ(bag->t(), t);
  EXPECT_EQ(bag->paintCount(), paints);

  host.show();
  testsupport::settle(3);
  oneTick();
  EXPECT_EQ(AnimDriver::activeCount(), before + 2);
  EXPECT_GT(bag->t(), t);  // goes on from where it stopped

  delete chip;
  EXPECT_EQ(AnimDriver::activeCount(), before + 1);
  delete bag;
  EXPECT_EQ(AnimDriver::activeCount(), before);
}

TEST_F(HomeHeader, AnimatedControlsDrawDifferentFramesAtTwoTimes) {
  const LuxColors dark(true);
  std::vector<std::unique_ptr<LuxLoopWidget>> controls;
  controls.emplace_back(new LuxStreakChip(dark, 5));
  controls.emplace_back(new LuxLiveAvatar(dark, testsupport::swatch(Qt::darkCyan, 10, 10), 46, {}));
  controls.emplace_back(new LuxPremiumName(LuxColors(false), QStringLiteral("অনন্যা রায়")));
  for (auto& c : controls) {
    c->adjustSize();
    c->show();
    testsupport::settle(3);
    c->loop()->setValue(0.12);
    const QImage a = testsupport::rendered(c.get());
    c->loop()->setValue(0.24);
    const QImage b = testsupport::rendered(c.get());
    EXPECT_NE(a, b) << c->metaObject()->className();
  }
}

// The avatar keeps the frames of its turn; a kept frame must still follow a picture that changes.
TEST_F(HomeHeader, AvatarKeepsItsFramesYetShowsANewPicture) {
  QWidget* picture = testsupport::swatch(Qt::red, 10, 10);
  LuxLiveAvatar avatar(LuxColors(true), picture, 46, {});
  avatar.show();
  testsupport::settle(3);
  const QPoint mid(avatar.width() / 2, avatar.height() / 2);
  avatar.loop()->setValue(0.3);
  const QImage first = testsupport::rendered(&avatar);
  EXPECT_TRUE(testsupport::near(first.pixel(mid), Qt::red, 40));
  avatar.loop()->setValue(0.3 + 0.5 / LuxLiveAvatar::kTurnSteps);  // within the same step
  EXPECT_EQ(testsupport::rendered(&avatar), first);
  avatar.loop()->setValue(0.6);
  EXPECT_NE(testsupport::rendered(&avatar), first);
  avatar.loop()->setValue(0.3);
  EXPECT_EQ(testsupport::rendered(&avatar), first);  // the same step of the next turn

  testsupport::fillBackground(picture, Qt::blue);
  Clock::advance(LuxLiveAvatar::kPictureMs + 1);
  EXPECT_TRUE(testsupport::near(testsupport::rendered(&avatar).pixel(mid), Qt::blue, 40));
}

// A picture that stays the same is rendered less and less often; a NetImage's new face shows at once.
TEST_F(HomeHeader, AvatarLooksAtAStillPictureLessOftenAndTakesANewNetFaceAtOnce) {
  // A stand-in that counts how often it is rendered.
  struct CountedSwatch : QWidget {
    int renders = 0;
    void paintEvent(QPaintEvent*) override {
      ++renders;
      QPainter(this).fillRect(rect(), Qt::red);
    }
  };
  auto* still = new CountedSwatch;
  still->resize(10, 10);
  LuxLiveAvatar avatar(LuxColors(true), still, 46, {});
  avatar.show();
  testsupport::settle(3);
  testsupport::rendered(&avatar);
  const int first = still->renders;
  for (int i = 0; i < 60; ++i) {  // 30 s, a frame every half second
    Clock::advance(LuxLiveAvatar::kPictureMs);
    testsupport::rendered(&avatar);
  }
  const int renders = still->renders - first;
  EXPECT_GE(renders, 4);
  EXPECT_LE(renders, 12);  // not 60: the wait grows up to 8 s

  const QColor colours[] = {Qt::blue, Qt::green};
  const QColor* face = &colours[0];
  auto* net =
      new NetImage(QString(), QSize(20, 20), [&face](QPainter& p, const QRectF& r) { p.fillRect(r, *face); });
  LuxLiveAvatar member(LuxColors(true), net, 46, {});
  member.show();
  testsupport::settle(3);
  const QPoint mid(member.width() / 2, member.height() / 2);
  EXPECT_TRUE(testsupport::near(testsupport::rendered(&member).pixel(mid), Qt::blue, 40));
  face = &colours[1];
  net->setFallback([&face](QPainter& p, const QRectF& r) { p.fillRect(r, *face); });  // no time passes
  EXPECT_TRUE(testsupport::near(testsupport::rendered(&member).pixel(mid), Qt::green, 40));
}

// ---- painters -----------------------------------------------------------------------------------------

TEST_F(HomeHeader, BellFillsItsBodyOnlyWhenActive) {
  for (bool dark : {true, false}) {
    for (bool active : {true, false}) {
      QImage img = headerBlank(100, 100);
      QPainter p(&img);
      BellPainter{dark, 0.0, active}.paint(p, QRectF(0, 0, 100, 100));
      p.end();
      const QColor inside = img.pixelColor(50, 45);
      if (active)
        EXPECT_NEAR(inside.alpha(), 64, 6) << dark;  // the gradient at 25 %
      else
        EXPECT_EQ(inside.alpha(), 0) << dark;
      // The outline is there either way, in the look's gradient.
      EXPECT_EQ(img.pixelColor(22, 50).alpha(), 255);
    }
  }
}

TEST_F(HomeHeader, RestingBagKeepsItsStarWhateverThePhase) {
  auto draw = [](bool active, double t) {
    QImage img = headerBlank(100, 100);
    QPainter p(&img);
    BagPainter{true, t, active}.paint(p, QRectF(0, 0, 100, 100));
    return img;
  };
  const QImage rest = draw(false, 0);
  for (double t : {0.125, 0.3, 0.625, 0.9}) {
    EXPECT_EQ(draw(false, t), rest) << t;
    EXPECT_DOUBLE_EQ((BagPainter{true, t, false}.starRadius()), 0.1);
  }
  // The star's top point reaches 0.1 w above its centre (0.62 h): filled below, clear above.
  EXPECT_EQ(rest.pixelColor(50, 56).alpha(), 255);
  EXPECT_EQ(rest.pixelColor(50, 51).alpha(), 0);
  // An active bag's star grows with sin 4πt: at t = 0.125 it reaches past 0.13 w.
  const QImage grown = draw(true, 0.125);
  EXPECT_NE(grown, draw(true, 0.375));
  EXPECT_GT(grown.pixelColor(50, 51).alpha(), 128);
}

TEST_F(HomeHeader, DayGlyphShowsTheFrameOfItsStepAndTheRestingBagIgnoresThePhase) {
  // Within a step the glyph shows one frame, drawn as the painter draws that step's start; the next
  // step shows another.
  const auto [a, b] = dayPartColors(DayPart::dawn, true);
  DayGlyphView view;
  view.show();
  testsupport::settle(3);
  const double stepT = 1.0 / DayGlyphView::kSteps;
  const auto frameAt = [&](double t) {
    view.setPainter(DayGlyphPainter{DayPart::dawn, t, a, b, true});
    return testsupport::rendered(&view);
  };
  const QImage first = frameAt(10 * stepT + 0.1 * stepT);
  EXPECT_EQ(view.step(), 10);
  EXPECT_DOUBLE_EQ(view.painter().t, 10 * stepT);
  EXPECT_EQ(frameAt(10 * stepT + 0.8 * stepT), first);
  QImage direct = headerBlank(view.width(), view.height());
  direct.fill(Qt::white);
  {
    QPainter p(&direct);
    DayGlyphPainter{DayPart::dawn, 10 * stepT, a, b, true}.paint(p, QRectF(view.rect()));
  }
  int worst = 0;
  for (int y = 0; y < direct.height(); ++y)
    for (int x = 0; x < direct.width(); ++x) {
      const QRgb u = first.pixel(x, y), v = direct.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                        std::abs(qBlue(u) - qBlue(v))});
    }
  EXPECT_LE(worst, 2);  // the kept frame is the painter's picture of the step
  EXPECT_NE(frameAt(11 * stepT + 0.1 * stepT), first);
  // Another part of the day draws its own frames, not the kept ones.
  const auto [c, d] = dayPartColors(DayPart::night, true);
  view.setPainter(DayGlyphPainter{DayPart::night, 10 * stepT, c, d, true});
  EXPECT_NE(testsupport::rendered(&view), first);

  EXPECT_FALSE((BagPainter{true, 0.3, false}.shouldRepaint(BagPainter{true, 0.1, false})));
  EXPECT_TRUE((BagPainter{true, 0.3, true}.shouldRepaint(BagPainter{true, 0.1, true})));
  EXPECT_TRUE((BagPainter{true, 0.3, true}.shouldRepaint(BagPainter{true, 0.3, false})));
  EXPECT_TRUE((BagPainter{false, 0.3, false}.shouldRepaint(BagPainter{true, 0.3, false})));
}

TEST_F(HomeHeader, DayGlyphDrawsSunMoonAndSettingSun) {
  auto draw = [](DayPart part, double t, bool dark = true) {
    QImage img = headerBlank(100, 100);
    QPainter p(&img);
    const auto [a, b] = dayPartColors(part, dark);
    DayGlyphPainter{part, t, a, b, dark}.paint(p, QRectF(0, 0, 100, 100));
    return img;
  };
  // The sun's middle is white, in the middle of the box or low for a setting sun.
  EXPECT_TRUE(near(draw(DayPart::noon, 0).pixel(50, 50), Qt::white, 30));
  EXPECT_TRUE(near(draw(DayPart::evening, 0).pixel(50, 62), Qt::white, 30));
  // The moon: lit at its lower left, bitten out at its upper right.
  const QImage moon = draw(DayPart::night, 0);
  EXPECT_EQ(moon.pixelColor(25, 62).alpha(), 255);
  EXPECT_LT(moon.pixelColor(62, 38).alpha(), 80);
  // Two frames at two times differ.
  EXPECT_NE(draw(DayPart::dawn, 0.1), draw(DayPart::dawn, 0.3));
  EXPECT_NE(draw(DayPart::night, 0.1), draw(DayPart::night, 0.3));
  EXPECT_NE(draw(DayPart::afternoon, 0.1), draw(DayPart::afternoon, 0.3));
  // Night colours follow the look.
  EXPECT_NE(dayPartColors(DayPart::night, true), dayPartColors(DayPart::night, false));
  EXPECT_EQ(dayPartColors(DayPart::dawn, true), dayPartColors(DayPart::dawn, false));
}

// ---- the sheet ------------------------------------------------------------------------------------------

struct HeaderRow {
  std::unique_ptr<QWidget> host;
  LuxLiveAvatar* avatar = nullptr;
  LuxStreakChip* chip = nullptr;
  LuxBellButton* bell = nullptr;
  LuxBagButton* bag = nullptr;
};

// The header as the home lays it out: avatar, greeting over name, then streak, bell and bag.
HeaderRow headerRow(const LuxColors& c, int width, int streak) {
  HeaderRow r;
  r.host = std::make_unique<QWidget>();
  testsupport::fillBackground(r.host.get(), c.bg());
  auto* lay = new QHBoxLayout(r.host.get());
  lay->setContentsMargins(16, 14, 16, 14);
  lay->setSpacing(10);
  r.avatar = new LuxLiveAvatar(c, testsupport::swatch(QColor(0x7a, 0x5c, 0xff), 10, 10), 46, {});
  lay->addWidget(r.avatar);
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  auto* greeting = new LuxGreeting(c, QStringLiteral("শুভ সকাল"));
  greeting->setDayPart(DayPart::dawn);
  col->addWidget(greeting);
  col->addWidget(new LuxPremiumName(c, QStringLiteral("সৌমিত্র চট্টোপাধ্যায় বন্দ্যোপাধ্যায়")));
  lay->addLayout(col, 1);
  if (streak > 0) lay->addWidget(r.chip = new LuxStreakChip(c, streak));
  lay->addWidget(r.bell = new LuxBellButton(c, {}));
  lay->addWidget(r.bag = new LuxBagButton(c, {}));
  r.host->setFixedWidth(width);
  r.host->show();
  testsupport::settle(3);
  for (auto* w : r.host->findChildren<LuxLoopWidget*>()) w->loop()->setValue(0.5);
  testsupport::settle(3);
  return r;
}

QPoint in(QWidget* host, QWidget* w, int x, int y) { return w->mapTo(host, QPoint(x, y)); }

QColor mix(const QColor& a, const QColor& b, double f) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * f, a.greenF() + (b.greenF() - a.greenF()) * f,
                          a.blueF() + (b.blueF() - a.blueF()) * f);
}

TEST_F(HomeHeader, SheetOfEveryControlInBothLooks) {
  struct State {
    int unread, cart, streak, width;
  } states[] = {{0, 0, 0, 360}, {1, 1, 12, 360}, {10, 10, 7, 900}, {3, 0, 120, 900}};
  QList<QImage> parts;
  for (bool dark : {true, false}) {
    const LuxColors c(dark);
    for (const State& s : states) {
      NotificationService::unreadCount.set(s.unread);
      QList<CartItem> items;
      for (int i = 1; i <= s.cart; ++i) items << cartItem(i);
      CartService::items.set(items);
      HeaderRow r = headerRow(c, s.width, s.streak);
      QWidget* host = r.host.get();
      const QImage img = host->grab().toImage();
      parts << img;
      const QString what = QStringLiteral("dark %1 unread %2 cart %3").arg(dark).arg(s.unread).arg(s.cart);

      // The bell's plate between the frame and the picture, in the look's plate gradient.
      const QColor plate0 = dark ? argb(0xFF221D3A) : QColor(Qt::white);
      const QColor plate1 = dark ? argb(0xFF141126) : argb(0xFFF5F2FF);
      const QPoint platePt = in(host, r.bell, 6, 22);
      EXPECT_TRUE(near(img.pixel(platePt), mix(plate0, plate1, (4.8 + 20.8) / 83.2), 14))
          << what.toStdString();
      // An active bell is filled inside its outline; a quiet one shows the plate there.
      const QColor body = img.pixelColor(in(host, r.bell, 22, 21));
      const QColor plateThere = mix(plate0, plate1, 0.5);
      if (s.unread > 0)
        EXPECT_FALSE(near(body.rgb(), plateThere, 6)) << what.toStdString();
      else
        EXPECT_TRUE(near(body.rgb(), plateThere, 6)) << what.toStdString();
      // The badges: red pills at the top right corners, only with a count.
      const QPoint bellBadge = in(host, r.bell, 44 + 5 - 4, -5 + 10);
      const QColor red = img.pixelColor(bellBadge);
      if (s.unread > 0)
        EXPECT_TRUE(red.red() > 200 && red.green() < 120)
            << what.toStdString() << " " << red.name().toStdString();
      else
        EXPECT_FALSE(red.red() > 200 && red.green() < 120) << what.toStdString();
      EXPECT_EQ(r.bag->badge() != nullptr, s.cart > 0);
      // The presence dot, and the streak chip's warm plate.
      EXPECT_TRUE(near(img.pixel(in(host, r.avatar, r.avatar->width() - 3 - 6, r.avatar->height() - 3 - 6)),
                       argb(0xFF3FE0A0), 30));
      if (r.chip) {
        const QColor chipBg = dark ? mix(argb(0xFF3A160C), argb(0xFF26101A), 0.3)
                                   : mix(argb(0xFFFFF3E6), argb(0xFFFFE1D2), 0.3);
        EXPECT_TRUE(near(img.pixel(in(host, r.chip, 5, 20)), chipBg, 24)) << what.toStdString();
      }
    }
    // Every part of the day.
    QWidget days;
    testsupport::fillBackground(&days, c.bg());
    auto* lay = new QHBoxLayout(&days);
    const DayPart all[] = {DayPart::dawn, DayPart::noon, DayPart::afternoon, DayPart::evening,
                           DayPart::night};
    const char* words[] = {"শুভ সকাল", "শুভ দুপুর", "শুভ বিকেল", "শুভ সন্ধ্যা", "শুভ রাত্রি"};
    QList<LuxGreeting*> gs;
    for (int i = 0; i < 5; ++i) {
      auto* g = new LuxGreeting(c, QString::fromUtf8(words[i]));
      g->setDayPart(all[i]);
      lay->addWidget(g);
      gs << g;
    }
    days.show();
    testsupport::settle(3);
    for (auto* g : gs) g->loop()->setValue(0.2);
    testsupport::settle(3);
    const QImage dayImg = days.grab().toImage();
    parts << dayImg;
    // The pictures at a size where their details show.
    QImage big(72 * 10, 80, QImage::Format_ARGB32_Premultiplied);
    big.fill(c.bg());
    {
      QPainter bp(&big);
      for (int i = 0; i < 5; ++i) {
        const auto [a, b] = dayPartColors(all[i], dark);
        DayGlyphPainter{all[i], 0.2, a, b, dark}.paint(bp, QRectF(72 * i + 4, 4, 64, 64));
      }
      FlamePainter{0.2}.paint(bp, QRectF(72 * 5 + 12, 4, 48, 58));
      paintSwungBell(bp, QRectF(72 * 6 + 4, 4, 64, 64), BellPainter{dark, 0.2, true});
      BellPainter{dark, 0, false}.paint(bp, QRectF(72 * 7 + 4, 4, 64, 64));
      BagPainter{dark, 0.2, true}.paint(bp, QRectF(72 * 8 + 4, 4, 64, 64));
      BagPainter{dark, 0.2, false}.paint(bp, QRectF(72 * 9 + 4, 4, 64, 64));
    }
    parts << big;
    // The sun's white heart in the glyph of noon.
    EXPECT_TRUE(near(dayImg.pixel(in(&days, gs[1]->glyph(), 9, 9)), Qt::white, 75));
  }

  int w = 0, h = 0;
  for (const QImage& p : parts) {
    w = std::max(w, p.width());
    h += p.height() + 8;
  }
  QImage sheet(w, h, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::gray);
  QPainter p(&sheet);
  int y = 0;
  for (const QImage& part : parts) {
    p.drawImage(0, y, part);
    y += part.height() + 8;
  }
  p.end();
  QLabel label;
  label.setPixmap(QPixmap::fromImage(sheet));
  label.resize(sheet.size());
  EXPECT_FALSE(testsupport::renderToPng(&label, QStringLiteral("home_lux_header_sheet")).isEmpty());
}

}  // namespace
