// Kit motion wrappers: count-up, levitate and fade, on virtual time.
#include <QHBoxLayout>
#include <QImage>
#include <QPointer>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/ui/curves.h"
#include "core/ui/entrances.h"
#include "support/pixels.h"
#include "support/test_support.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_ui.h"

using testsupport::Isolation;

namespace {

using testsupport::rendered;
using testsupport::swatch;

// First row (from the top) holding a clearly red pixel in column x; -1 when none.
int firstRedRow(const QImage& img, int x) {
  for (int y = 0; y < img.height(); ++y) {
    const QColor c = QColor::fromRgba(img.pixel(x, y));
    if (c.red() > 200 && c.green() < 60) return y;
  }
  return -1;
}

LuxCountUp* bnCount(qint64 value, QWidget* parent) {
  return new LuxCountUp(
      value, QFont(), Qt::black, QStringLiteral("+"), [](qint64 n) { return luxBn(n); }, parent);
}

double easedOutCubic(double v) { return curves::apply(curves::easeOutCubic(), v); }

// Virtual time, fresh stores and motion on (another suite may have left the global switch off).
class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override { AnimDriver::setAnimationsDisabled(false); }
  Isolation iso_;
};

}  // namespace

class LuxCountUpTest : public MotionTest {};
class LuxLevitateTest : public MotionTest {};
class LuxFadeTest : public MotionTest {};
class RebuildMotionTest : public MotionTest {};

TEST_F(LuxCountUpTest, CountsUpFromZeroAndHoldsForTheSameValue) {
  QWidget host;
  auto* count = bnCount(120, &host);
  EXPECT_EQ(count->text(), "০+");  // nothing moves before it is shown
  Clock::advance(320);
  EXPECT_EQ(count->text(), "০+");
  host.show();
  Clock::advance(448);
  const qint64 mid = std::llround(120 * easedOutCubic(448.0 / 900));
  EXPECT_EQ(count->shown(), mid);
  EXPECT_EQ(count->text(), luxBn(mid) + "+");
  EXPECT_GT(mid, 60);  // ease-out: well past half at half time
  EXPECT_LT(mid, 120);
  Clock::advance(464);
  EXPECT_EQ(count->text(), "১২০+");

  // The same value again: nothing moves.
  count->setValue(120);
  EXPECT_EQ(count->text(), "১২০+");
  Clock::advance(48);
  EXPECT_EQ(count->shown(), 120);
  EXPECT_EQ(count->previous(), 0);

  // A new value counts on from the old one.
  count->setValue(150);
  EXPECT_EQ(count->text(), "১২০+");
  Clock::advance(448);
  EXPECT_EQ(count->shown(), std::llround(120 + 30 * easedOutCubic(448.0 / 900)));
  Clock::advance(464);
  EXPECT_EQ(count->text(), "১৫০+");

  // The kit's text style sets the face, size and colour; the text stays plain.
  LuxCountUp styled(7, luxSerif(Qt::red, 19), QStringLiteral("<b>"), [](qint64 n) { return luxBn(n); });
  EXPECT_EQ(styled.font().pixelSize(), 19);
  EXPECT_EQ(styled.palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(styled.textFormat(), Qt::PlainText);
}

TEST_F(LuxCountUpTest, NewTargetMidCountStartsFromTheOldTarget) {
  QWidget host;
  auto* count = bnCount(10, &host);
  host.show();
  Clock::advance(912);
  EXPECT_EQ(count->shown(), 10);
  count->setValue(20);
  Clock::advance(448);
  EXPECT_GT(count->shown(), 10);
  EXPECT_LT(count->shown(), 20);
  count->setValue(30);  // jumps to the old target 20, then counts to 30
  EXPECT_EQ(count->previous(), 20);
  EXPECT_EQ(count->text(), "২০+");
  Clock::advance(912);
  EXPECT_EQ(count->text(), "৩০+");

  // Counting down, through zero into negative numbers, never turns back on the way.
  count->setValue(-3);
  std::vector<qint64> seen;
  for (int i = 0; i < 60; ++i) {
    Clock::advance(16);
    if (seen.empty() || seen.back() != count->shown()) seen.push_back(count->shown());
  }
  EXPECT_EQ(seen.back(), -3);
  EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
  EXPECT_EQ(count->text(), "-৩+");
}

TEST_F(LuxLevitateTest, PeriodAndPhaseByIndex) {
  struct Case {
    qint64 index;
    int period;
    double phase;
  };
  const Case cases[] = {{0, 3000, 0.0},   {1, 3380, 0.37},  {2, 3760, 0.74},        {3, 4140, 0.11},
                        {4, 4520, 0.48},  {5, 3000, 0.85},  {6, 3380, 0.22},        {7, 3760, 0.59},
                        {-1, 4520, 0.63}, {-5, 3000, 0.15}, {1'000'003, 4140, 0.11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    LuxLevitate lev(new QWidget, c.index, 4);
    ASSERT_NE(lev.motion(), nullptr);
    EXPECT_EQ(lev.motion()->duration(), c.period);
    EXPECT_NEAR(lev.motion()->value(), c.phase, 1e-6);
    EXPECT_NEAR(lev.rise(), 4 * curves::apply(curves::easeInOut(), c.phase), 1e-9);
  }
}

TEST_F(LuxLevitateTest, ChildRisesOverItsPlaceAndPausesWhileHidden) {
  QWidget host;
  host.resize(60, 100);
  auto* child = swatch(Qt::red, 20, 20);
  auto* lev = new LuxLevitate(child, 0, 10, &host);
  lev->setGeometry(20, 50, 20, 20);
  host.show();
  EXPECT_EQ(firstRedRow(rendered(&host), 30), 50);

  Clock::advance(1518);  // about half way up (on a tick: loops are served every 33 ms)
  EXPECT_NEAR(lev->rise(), 10 * curves::apply(curves::easeInOut(), 1518.0 / 3000), 1e-9);
  EXPECT_EQ(firstRedRow(rendered(&host), 30), 50 - std::lround(lev->rise()));
  Clock::advance(1485);
  EXPECT_NEAR(lev->rise(), 10, 0.01);
  EXPECT_EQ(firstRedRow(rendered(&host), 30), 40);
  EXPECT_EQ(lev->geometry(), QRect(20, 50, 20, 20));    // its place in layout stays
  EXPECT_EQ(child->geometry(), QRect(20, 40, 20, 20));  // the child stands over it, lifted

  host.hide();
  const double paused = lev->rise();
  Clock::advance(900);
  EXPECT_EQ(lev->rise(), paused);
  host.show();
  Clock::advance(800);  // on its way down again
  EXPECT_LT(lev->rise(), 9);

  // No amplitude, no movement.
  auto* still = new LuxLevitate(swatch(Qt::red, 10, 10), 3, 0, &host);
  still->setGeometry(0, 80, 10, 10);
  still->show();
  for (int i = 0; i < 5; ++i) {
    Clock::advance(700);
    EXPECT_EQ(still->rise(), 0.0);
    EXPECT_EQ(firstRedRow(rendered(&host), 5), 80);
  }
}

// The wrappers hold a layout place, but their child's overflow (a tile's shadow pool) is not cut.
TEST_F(LuxLevitateTest, SlotsKeepTheChildsSizeAndDoNotClipItsShadow) {
  QWidget host;
  host.resize(300, 160);
  auto* row = new QHBoxLayout(&host);
  row->setContentsMargins(20, 20, 20, 60);
  auto* floatGlyph = new LuxGlyph(LuxGlyphType::book, LuxGlyphPalette::violet, 50, true, false);
  auto* fadeGlyph = new LuxGlyph(LuxGlyphType::star, LuxGlyphPalette::gold, 50, true, false);
  auto* lev = new LuxLevitate(floatGlyph, 0, 6);
  auto* fade = new LuxFade(fadeGlyph, 0);
  row->addWidget(lev);
  row->addWidget(fade);
  host.show();
  EXPECT_EQ(lev->size(), QSize(50, 50));
  EXPECT_EQ(fade->size(), QSize(50, 50));
  EXPECT_EQ(floatGlyph->parentWidget(), &host);

  Clock::advance(400);  // the fade is over
  EXPECT_FALSE(fade->isFading());
  EXPECT_EQ(fadeGlyph->parentWidget(), &host);
  EXPECT_EQ(fadeGlyph->geometry(), fade->geometry());
  const QImage img = rendered(&host);
  for (QWidget* slot : {static_cast<QWidget*>(lev), static_cast<QWidget*>(fade)}) {
    const QPoint under(slot->geometry().center().x(), slot->geometry().bottom() + 6);
    const QColor c = img.pixelColor(under);
    EXPECT_LT(c.green(), 250) << "no shadow under the slot at " << under.x();
  }

  // A child that grows takes its slot along; hiding or deleting the slot takes the child.
  floatGlyph->setGlyphSize(64);
  QCoreApplication::processEvents();
  EXPECT_EQ(lev->size(), QSize(64, 64));
  lev->hide();
  EXPECT_FALSE(floatGlyph->isVisible());
  lev->show();
  EXPECT_TRUE(floatGlyph->isVisible());
  QPointer<QWidget> watch(floatGlyph);
  delete lev;
  EXPECT_TRUE(watch.isNull());
}

TEST_F(LuxFadeTest, DurationGrowsWithIndexUpToSix) {
  const std::pair<int, int> cases[] = {{0, 380}, {1, 440}, {3, 560}, {6, 740}, {9, 740}, {-4, 380}};
  for (auto [index, ms] : cases) EXPECT_EQ(LuxFade::durationFor(index), ms) << index;
}

TEST_F(LuxFadeTest, FadesInOnceAndNotAgainOnReshowing) {
  QWidget host;
  host.resize(40, 40);
  auto* fade = new LuxFade(swatch(Qt::red, 20, 20), 2, &host);  // 500 ms
  fade->setGeometry(10, 10, 20, 20);
  host.show();
  EXPECT_EQ(fade->opacity(), 0.0);
  EXPECT_EQ(QColor::fromRgba(rendered(&host).pixel(20, 20)), QColor(Qt::white));

  Clock::advance(256);
  const double mid = curves::apply(curves::easeOut(), 256.0 / 500);
  EXPECT_NEAR(fade->opacity(), mid, 1e-9);
  const QColor half = QColor::fromRgba(rendered(&host).pixel(20, 20));
  EXPECT_NEAR(half.green(), 255 * (1 - mid), 3);  // red over white at that opacity

  Clock::advance(256);
  EXPECT_EQ(fade->opacity(), 1.0);
  EXPECT_FALSE(fade->isFading());
  EXPECT_EQ(fade->child()->parentWidget(), &host);
  EXPECT_EQ(QColor::fromRgba(rendered(&host).pixel(20, 20)), QColor(Qt::red));

  host.hide();
  host.show();
  Clock::advance(32);
  EXPECT_EQ(fade->opacity(), 1.0);
}

// A page rebuilt with the same items: the wrappers made anew stand in place for the keys the page
// has shown, and enter only for new keys; another page (a fresh memory) plays them all again.
TEST_F(RebuildMotionTest, EntrancesPlayOncePerKeyOfThePage) {
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget* host, Entrances* shown, const QString& key)> make;
    std::function<bool(QWidget*)> moving;
    std::function<bool(QWidget*)> entered;
  };
  const std::vector<Case> cases = {
      {"rise",
       [](QWidget* host, Entrances* shown, const QString& key) {
         return new LuxRise(swatch(Qt::red, 20, 20), 2, shown, key, host);
       },
       [](QWidget* w) { return static_cast<LuxRise*>(w)->isRising(); },
       [](QWidget* w) { return static_cast<LuxRise*>(w)->entered(); }},
      {"fade",
       [](QWidget* host, Entrances* shown, const QString& key) {
         return new LuxFade(swatch(Qt::red, 20, 20), 2, shown, key, host);
       },
       [](QWidget* w) { return static_cast<LuxFade*>(w)->isFading(); },
       [](QWidget* w) { return static_cast<LuxFade*>(w)->entered(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget page;
    page.resize(100, 100);
    page.show();
    Entrances* shown = Entrances::of(&page);
    EXPECT_EQ(Entrances::of(&page), shown);  // one memory per page
    // First showing of a and b: both enter.
    std::vector<QWidget*> first = {c.make(&page, shown, "a"), c.make(&page, shown, "b")};
    for (QWidget* w : first) {
      w->show();
      EXPECT_TRUE(c.moving(w));
      EXPECT_TRUE(c.entered(w));
    }
    Clock::advance(400);  // the rebuild comes mid-entrance
    for (QWidget* w : first) delete w;
    // The rebuild: a and b stand at once, the new c enters.
    QWidget* a = c.make(&page, shown, "a");
    QWidget* b = c.make(&page, shown, "b");
    QWidget* n = c.make(&page, shown, "c");
    for (QWidget* w : {a, b, n}) w->show();
    EXPECT_FALSE(c.moving(a));
    EXPECT_FALSE(c.entered(a));
    EXPECT_FALSE(c.moving(b));
    EXPECT_EQ(static_cast<LuxSlot*>(a)->child()->parentWidget(), &page);  // drawn directly, no fade frame
    EXPECT_TRUE(c.moving(n));
    EXPECT_TRUE(c.entered(n));
    EXPECT_EQ(shown->shownCount(), 3);
    // Without a memory (or with another page's) everything enters.
    QWidget other;
    QWidget* again = c.make(&other, Entrances::of(&other), "a");
    EXPECT_TRUE(c.entered(again));
    QWidget* plain = c.make(&page, nullptr, "a");
    EXPECT_TRUE(c.entered(plain));
    // A new list (the page forgets): all enter again.
    shown->forget();
    EXPECT_TRUE(c.entered(c.make(&page, shown, "a")));
  }
}

// A count-up made anew by a rebuild goes on from the figure the page showed under its key.
TEST_F(RebuildMotionTest, ACountUpMadeAnewCountsOnFromTheFigureShown) {
  struct Case {
    const char* name;
    qint64 first;
    qint64 runFirstMs;  // how long the first one counted before the rebuild
    qint64 second;
    qint64 expectedStart;  // the number on screen right after the rebuild
    bool counting;         // whether the new one still counts
  };
  const std::vector<Case> cases = {
      {"the same figure stands still", 9000, 912, 9000, 9000, false},
      {"a new figure counts from the old one", 9000, 912, 9500, 9000, true},
      {"a lower figure counts down from the old one", 9000, 912, 8000, 9000, true},
      {"cut short mid-count, it goes on from where it stood", 9000, 448, 9000, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget page;
    page.show();
    Entrances* shown = Entrances::of(&page);
    auto* one = bnCount(c.first, &page);
    one->keepFigure(shown, QStringLiteral("total"));
    one->show();
    EXPECT_EQ(one->shown(), 0);  // the first showing counts from 0
    Clock::advance(c.runFirstMs);
    const qint64 reached = one->shown();
    delete one;
    auto* two = bnCount(c.second, &page);
    two->keepFigure(shown, QStringLiteral("total"));
    two->show();
    EXPECT_EQ(two->shown(), c.expectedStart >= 0 ? c.expectedStart : reached);
    EXPECT_EQ(two->isCounting(), c.counting);
    Clock::advance(912);
    EXPECT_EQ(two->shown(), c.second);
    EXPECT_EQ(two->text(), luxBn(c.second) + "+");
    // A later value is remembered too.
    two->setValue(c.second + 1);
    EXPECT_EQ(shown->figure(QStringLiteral("total")), c.second + 1);
    // Another key of the same page counts from 0.
    auto* other = bnCount(50, &page);
    other->keepFigure(shown, QStringLiteral("other"));
    other->show();
    EXPECT_EQ(other->shown(), 0);
  }
}
