// The studio kit's members driven like a person: step dots, segmented switch, gold button, initial
// avatar, dashed outline, float and spinning ring, bottom bar, note and glass; the success dialog
// with its timeline, barrier and confetti.
#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/lifted_face.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "support/pixels.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/studio/studio_kit.h"
#include "widgets/studio/studio_success.h"
#include "widgets/studio/studio_ui.h"

namespace {

using testsupport::near;
using testsupport::rendered;

class StudioKitTest : public ::testing::Test {
 protected:
  void SetUp() override { AnimDriver::setAnimationsDisabled(false); }
  void TearDown() override { AnimDriver::setAnimationsDisabled(false); }
  testsupport::Isolation iso;
  LuxColors light{false};
  LuxColors dark{true};
};

// A block that paints its own colour, as the pictures a float carries do.
class PaintedSwatch : public QWidget {
 public:
  PaintedSwatch(QColor colour, QSize size) : colour_(colour) { setFixedSize(size); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

 private:
  QColor colour_;
};

void click(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at); }

TEST_F(StudioKitTest, StepDotsTable) {
  struct Case {
    QStringList labels;
    int current;
    double progress;
    QList<StudioStepDots::Dot> dots;
  };
  using D = StudioStepDots::Dot;
  const QStringList four = {"পরিচিতি", "গল্পের তথ্য", "ধরন ও মূল্য", "গল্পের লেখা"};
  const QList<Case> cases = {
      {{"পরিচিতি"}, 0, 0.0, {D::current}},
      {four, 0, 0.0, {D::current, D::later, D::later, D::later}},
      {four, 2, 2.0 / 3, {D::done, D::done, D::current, D::later}},
      {four, 3, 1.0, {D::done, D::done, D::done, D::current}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labels.size() * 10 + c.current);
    QList<int> taps;
    StudioStepDots dots(light, c.current, c.labels, [&taps](int i) { taps << i; });
    dots.resize(400, 54);
    dots.show();
    EXPECT_NEAR(dots.shownProgress(), c.progress, 1e-9) << "the first build shows p without moving";
    for (int i = 0; i < c.labels.size(); ++i) EXPECT_EQ(dots.dotOf(i), c.dots[i]) << i;
    EXPECT_NEAR(dots.fillRect().width(), dots.trackRect().width() * c.progress, 1e-6);
    const QImage img = rendered(&dots);
    const QColor track = testsupport::over(light.surface2(), Qt::white);
    if (c.labels.size() > 1) {
      // Halfway between the first two dots: the fill when the step is past, else the bare track.
      const QRgb mid = img.pixel(100, 15);
      if (c.current >= 1) {
        EXPECT_FALSE(near(mid, track, 12)) << "filled";
      } else {
        EXPECT_TRUE(near(mid, track, 12));
      }
    }
    // A tap in each column's empty part, below its label, reports that column.
    const double col = 400.0 / c.labels.size();
    for (int i = 0; i < c.labels.size(); ++i) click(&dots, QPoint(int(col * i + 3), 52));
    QList<int> want;
    for (int i = 0; i < c.labels.size(); ++i) want << i;
    EXPECT_EQ(taps, want);
  }
}

TEST_F(StudioKitTest, StepDotsFillMovesToANewStepOverTime) {
  StudioStepDots dots(dark, 0, {"এক", "দুই", "তিন"}, {});
  dots.resize(300, 54);
  dots.show();
  dots.setCurrent(2);
  EXPECT_NEAR(dots.shownProgress(), 0.0, 0.02);
  const QImage first = rendered(&dots);
  Clock::advance(210);
  const double mid = dots.shownProgress();
  EXPECT_GT(mid, 0.3);
  EXPECT_LT(mid, 1.0);
  const QImage second = rendered(&dots);
  EXPECT_GT(testsupport::pixelsApart(first, second, 30), 50);
  Clock::advance(400);
  EXPECT_NEAR(dots.shownProgress(), 1.0, 1e-9);
}

TEST_F(StudioKitTest, SegmentedHighlightsOnlyAnIndexInRangeAndReportsEveryTap) {
  struct Case {
    int selected;
    int highlighted;  // -1: none
  };
  const QList<Case> cases = {{0, 0}, {2, 2}, {-1, -1}, {3, -1}, {99, -1}};
  const QStringList labels = {"⏱ গল্প", "✉️ ইমেইলের খাতা", "সব"};
  QImage none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    QList<int> taps;
    StudioSegmented seg(
        light, labels, c.selected, [&taps](int i) { taps << i; }, 40);
    seg.resize(360, seg.height());
    seg.show();
    for (int i = 0; i < labels.size(); ++i) EXPECT_EQ(seg.isHighlighted(i), i == c.highlighted);
    EXPECT_EQ(seg.highlightRect().isEmpty(), c.highlighted < 0);
    for (int i : {1, 1, 0, 2}) click(&seg, seg.segmentRect(i).center().toPoint());
    EXPECT_EQ(taps, QList<int>({1, 1, 0, 2}));
    const QImage img = rendered(&seg);
    if (c.highlighted < 0) {
      if (none.isNull()) none = img;
      EXPECT_EQ(testsupport::pixelsApart(none, img, 4), 0) << "no segment drawn selected";
    } else {
      const QPointF at =
          seg.segmentRect(c.highlighted).topLeft() + QPointF(8, seg.segmentRect(0).height() / 2);
      EXPECT_FALSE(near(img.pixel(at.toPoint()), Qt::white, 40)) << "the gradient under the selected label";
    }
  }
}

TEST_F(StudioKitTest, GoldButtonTapsOnlyWithAnActionAndNotBusy) {
  struct Case {
    const char* name;
    bool action;
    bool busy;
    double opacity;
    int taps;
  };
  const QList<Case> cases = {
      {"action", true, false, 1.0, 1},
      {"busy with action", true, true, 1.0, 0},
      {"no action", false, false, 0.5, 0},
      {"busy without action", false, true, 0.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int taps = 0;
    std::function<void()> tap;
    if (c.action) tap = [&taps]() { ++taps; };
    QWidget host;
    host.resize(260, 70);
    testsupport::fillBackground(&host, Qt::white);
    auto* b = new StudioGoldButton(QStringLiteral("জমা দিন"), QStringLiteral("send"), tap, c.busy, 50, &host);
    b->setGeometry(10, 10, 240, 50);
    host.show();
    click(b, QPoint(120, 25));
    EXPECT_EQ(taps, c.taps);
    EXPECT_DOUBLE_EQ(b->opacity(), c.opacity);
    // White strokes left of the middle: the icon and label when not busy; the spinner alone sits in
    // the middle when busy.
    const QImage img = rendered(&host);
    int white = 0;
    for (int x = 40; x < 110; ++x)
      for (int y = 25; y < 45; ++y) white += near(img.pixel(x, y), QColor(Qt::white), 40) ? 1 : 0;
    if (c.busy) {
      EXPECT_LT(white, 5);
    } else if (c.opacity == 1.0) {
      EXPECT_GT(white, 30);
    }
    // The fill: the studio gradient at full or half strength.
    const QColor fill = QColor::fromRgb(img.pixel(30, 35));
    if (c.opacity == 1.0) {
      EXPECT_TRUE(near(fill.rgb(), argb(0xFF8B7CFF), 30)) << fill.name().toStdString();
    } else {
      EXPECT_TRUE(near(fill.rgb(), testsupport::over(withOpacity(argb(0xFF8B7CFF), 0.5), Qt::white), 30))
          << fill.name().toStdString();
    }
  }
}

TEST_F(StudioKitTest, InitialAvatarShowsTheFirstLetterAsAReaderSeesIt) {
  const QList<QPair<const char*, const char*>> cases = {
      {"", "✎"},       {"   \t ", "✎"}, {"  নীলা সেন", "নী"},
      {"কৌশিক", "কৌ"}, {"ক্ষমা", "ক্ষ"},  {"স্ত্রীর কথা", "স্ত্রী"},
      {"Zara", "Z"},   {"অমিত", "অ"},   {"র‍্যাব", "র‍্যা"},
  };
  for (const auto& [name, want] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(StudioInitialAvatar::initialOf(QString::fromUtf8(name)), QString::fromUtf8(want));
  }
  // Drawn: the gradient fills the box, the letter in white at its centre.
  StudioInitialAvatar avatar(dark, QStringLiteral("নীলা"));
  avatar.resize(60, 60);
  const QImage img = rendered(&avatar);
  EXPECT_TRUE(near(img.pixel(2, 30), testsupport::over(withAlphaPct(dark.accent(), 85), Qt::white), 25));
  int white = 0;
  for (int x = 20; x < 40; ++x)
    for (int y = 18; y < 42; ++y) white += near(img.pixel(x, y), QColor(Qt::white), 30) ? 1 : 0;
  EXPECT_GT(white, 15);
}

TEST_F(StudioKitTest, DashesLieAlongTheOutlineSevenDrawnFiveOpen) {
  StudioDashedBox::DashPainter dp{Qt::black, 0};
  const auto dashes = StudioDashedBox::DashPainter::dashes(dp.outline(QSizeF(40, 30)));
  // 38.4 by 28.4 inside the 0.8 inset: 133.6 around, a dash every 12 from the top-left corner.
  ASSERT_EQ(dashes.size(), 12);
  const auto same = [](const QPolygonF& got, const QPolygonF& want) {
    if (got.size() != want.size()) return false;
    for (qsizetype i = 0; i < got.size(); ++i)
      if (QLineF(got[i], want[i]).length() > 1e-6) return false;
    return true;
  };
  EXPECT_TRUE(same(dashes[0], QPolygonF({{0.8, 0.8}, {7.8, 0.8}})));
  EXPECT_TRUE(same(dashes[3], QPolygonF({{36.8, 0.8}, {39.2, 0.8}, {39.2, 5.4}}))) << "turns the corner";
  EXPECT_TRUE(same(dashes.last(), QPolygonF({{0.8, 2.4}, {0.8, 0.8}}))) << "stops at the contour's end";
  // Rounded corners: every dash at most 7 long, one per 12 of the outline.
  const QPainterPath round = StudioDashedBox::DashPainter{Qt::black, 16}.outline(QSizeF(120, 80));
  const auto roundDashes = StudioDashedBox::DashPainter::dashes(round);
  EXPECT_EQ(roundDashes.size(), qsizetype(std::ceil(round.length() / 12)));
  for (const QPolygonF& d : roundDashes) {
    double len = 0;
    for (qsizetype i = 1; i < d.size(); ++i) len += QLineF(d[i - 1], d[i]).length();
    EXPECT_LE(len, 7.0 + 1e-6);
  }
  // Painted: a dash on the top edge, a gap beside it.
  auto* inner = new QWidget;
  inner->setFixedSize(80, 40);
  int taps = 0;
  StudioDashedBox box(light, inner, 0, QMargins(10, 10, 10, 10), [&taps]() { ++taps; });
  box.resize(100, 60);
  box.show();
  const QImage img = rendered(&box);
  EXPECT_TRUE(near(img.pixel(4, 0), testsupport::over(withAlphaPct(light.accent(), 70), Qt::white), 40));
  EXPECT_TRUE(near(img.pixel(10, 0), QColor(Qt::white), 30)) << "the gap";
  click(&box, QPoint(50, 30));
  EXPECT_EQ(taps, 1);
}

TEST_F(StudioKitTest, FloatRestsTiltedAndRisesUntilting) {
  const QSizeF size(100, 50);
  const QPointF c(50, 25);
  const double tilt = -0.035;
  const QTransform rest = StudioFloat::transformAt(0, size, tilt, 5);
  EXPECT_LT(QLineF(rest.map(c), c).length(), 1e-9);
  const QPointF arm = rest.map(c + QPointF(10, 0)) - c;
  EXPECT_NEAR(std::atan2(arm.y(), arm.x()), tilt, 1e-9);
  const QTransform top = StudioFloat::transformAt(1, size, tilt, 5);
  EXPECT_LT(QLineF(top.map(c), c - QPointF(0, 5)).length(), 1e-9);
  const QPointF arm2 = top.map(c + QPointF(10, 0)) - top.map(c);
  EXPECT_NEAR(std::atan2(arm2.y(), arm2.x()), tilt * 0.4, 1e-9);

  QWidget host;
  auto* lay = new QVBoxLayout(&host);
  QWidget* picture = testsupport::swatch(Qt::red, 60, 40);
  auto* f = new StudioFloat(picture, tilt, 6);
  lay->addWidget(f);
  host.resize(120, 90);
  host.show();
  const QImage a = rendered(&host);
  Clock::advance(4000);
  EXPECT_NEAR(f->eased(), 1.0, 0.02) << "four seconds up";
  const QImage b = rendered(&host);
  EXPECT_GT(testsupport::pixelsApart(a, b, 60), 100) << "two moments, two pictures";
  // Where the picture lands: centred on its place in the float at rest, the rise's height higher at
  // the top, wholly inside the float in both (a picture drawn off its card was the fault once).
  const auto redBox = [](const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor px = img.pixelColor(x, y);
        if (px.red() > 200 && px.green() < 80 && px.blue() < 80) box |= QRect(x, y, 1, 1);
      }
    return box;
  };
  const QRect placed = f->geometry();
  const QPointF home = QRectF(QRect(picture->mapTo(&host, QPoint()), picture->size())).center();
  const QRect atRest = redBox(a), atTop = redBox(b);
  ASSERT_FALSE(atRest.isEmpty());
  ASSERT_FALSE(atTop.isEmpty());
  EXPECT_NEAR(QRectF(atRest).center().x(), home.x(), 1);
  EXPECT_NEAR(QRectF(atRest).center().y(), home.y(), 1);
  EXPECT_NEAR(QRectF(atTop).center().x(), home.x(), 1);
  EXPECT_NEAR(QRectF(atTop).center().y(), home.y() - 6 * f->eased(), 1);
  // A tilted 60×40 picture spans a little more than itself, never much more.
  for (const QRect& box : {atRest, atTop}) {
    EXPECT_TRUE(placed.contains(box))
        << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    EXPECT_NEAR(box.width(), 60, 4);
    EXPECT_NEAR(box.height(), 40, 5);
  }
}

// Where the floating picture lands: on its own place (give or take the rise and the tilt) whether the
// float stands alone or sits deep inside a card that paints its own shadow, at rest and at the top.
TEST_F(StudioKitTest, FloatDrawsItsPictureOnItsPlaceAlsoInsideShadowedCards) {
  struct Case {
    const char* name;
    int depth;  // 0 alone, 1 in a shadowed glass, 2 in a studio section
  };
  const Case cases[] = {{"alone", 0},
                        {"shadowed glass", 1},
                        {"studio section", 2},
                        {"section fading in", 3},
                        {"drop shadow", 4}};
  for (const Case& c : cases) {
    for (const int ms : {0, 4000}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(ms));
      QWidget host;
      auto* lay = new QVBoxLayout(&host);
      lay->setContentsMargins(180, 140, 40, 40);
      QWidget* picture = new PaintedSwatch(Qt::red, QSize(60, 40));
      auto* f = new StudioFloat(picture, -0.035, 6);
      QWidget* outer = f;
      if (c.depth == 1)
        outer = new LuxGlass(light, f, {.padding = {30, 30, 30, 30}, .radius = 20, .shadow = true});
      if (c.depth >= 2)
        outer = new StudioSection(light, QStringLiteral("প্রচ্ছদ"), QStringLiteral("🖼️"), f);
      if (c.depth == 3) {
        auto* fade = new QGraphicsOpacityEffect;
        fade->setOpacity(0.999);
        outer->setGraphicsEffect(fade);
      }
      if (c.depth == 4) {
        auto* shadow = new QGraphicsDropShadowEffect;
        shadow->setBlurRadius(20);
        shadow->setOffset(0, 6);
        outer->setGraphicsEffect(shadow);
      }
      lay->addWidget(outer);
      host.resize(420, 400);
      host.show();
      Clock::advance(ms);
      testsupport::settle();
      // Painted for the window, and painted by a render into a picture: two roads for the effect.
      for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "window" : "render");
        QImage img = rendered(&host);
        if (window) {
          host.repaint();
          img = host.screen()->grabWindow(host.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
        }
        QRect red;
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x)
            if (near(img.pixel(x, y), Qt::red, 40)) red |= QRect(x, y, 1, 1);
        const QRect home(picture->mapTo(&host, QPoint(0, 0)), picture->size());
        ASSERT_FALSE(red.isEmpty());
        EXPECT_LE(std::abs(red.center().x() - home.center().x()), 3)
            << "home " << home.x() << "," << home.y() << " drawn " << red.x() << "," << red.y();
        EXPECT_LE(std::abs(red.center().y() - home.center().y()), 8)
            << "home " << home.x() << "," << home.y() << " drawn " << red.x() << "," << red.y();
        EXPECT_NEAR(red.width(), home.width(), 4);
        EXPECT_NEAR(red.height(), home.height(), 4);
      }
    }
  }
}

// The heading shows its letters whole: the marks above Bengali letters (the loop of ি) are not cut
// at the top of the line, and the gradient runs once over the highlighted words, not anew per word.
TEST_F(StudioKitTest, PaneTitleShowsItsLettersWholeWithOneGradientOverTheRun) {
  const auto inkRows = [](const QImage& img, int fromX, int toX) {
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = fromX; x < toX; ++x)
        if (QColor::fromRgb(img.pixel(x, y)).lightness() < 200) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    return std::pair{top, bottom};
  };
  const QFont f = luxSerif(light.text(), 24).font();
  for (const char* title : {"চিরায়ত ", "লেখক ", ""}) {
    SCOPED_TRACE(title);
    const QString head = QString::fromUtf8(title);
    StudioPaneTitle t(light, head, QStringLiteral("পরিচিতি লেখক"), QString());
    t.resize(600, t.heightForWidth(600));
    const QImage img = rendered(&t);
    // The same words drawn freely on a tall picture: the height their ink needs.
    QImage ref(600, 200, QImage::Format_ARGB32_Premultiplied);
    ref.fill(Qt::white);
    {
      QPainter p(&ref);
      p.setFont(f);
      p.setPen(Qt::black);
      p.drawText(QPointF(0, 120), head + QStringLiteral("পরিচিতি লেখক"));
    }
    const auto [top, bottom] = inkRows(img, 0, img.width());
    const auto [refTop, refBottom] = inkRows(ref, 0, ref.width());
    ASSERT_GE(top, 0);
    EXPECT_GT(top, 0) << "ink reaches the top edge: cut";
    EXPECT_GE(bottom - top, refBottom - refTop - 1);
  }
  // Two highlighted words: the second begins where the first left off in the gradient, so its first
  // ink is not the gradient's first colour again.
  StudioPaneTitle two(light, QString(), QStringLiteral("ক ক"), QString());
  two.resize(600, two.heightForWidth(600));
  const QImage img = rendered(&two);
  // The most coloured pixel of the first ink columns from x on: the gradient's colour there.
  const auto firstInk = [&img](int from) {
    for (int x = from; x < img.width(); ++x) {
      QColor best;
      for (int y = 0; y < img.height(); ++y) {
        const QColor c = QColor::fromRgb(img.pixel(x, y));
        if (c.saturation() > 120 && (!best.isValid() || c.saturation() > best.saturation())) best = c;
      }
      if (best.isValid()) return std::pair{x, best};
    }
    return std::pair{-1, QColor()};
  };
  const auto [ax, a] = firstInk(0);
  ASSERT_GE(ax, 0);
  const QFontMetricsF fm(f);
  const auto [bx, b] = firstInk(int(fm.horizontalAdvance(QStringLiteral("ক ")) - 2));
  ASSERT_GT(bx, ax + 5);
  // Along the gradient (violet, purple, pink) the red rises: the second word starts further on.
  EXPECT_GT(b.red() - a.red(), 30) << a.name().toStdString() << " " << b.name().toStdString();
}

TEST_F(StudioKitTest, SpinRingTurnsOnceEverySixSeconds) {
  QWidget host;
  auto* ring = new StudioSpinRing(dark, 64, studioInitialAvatar(dark, QStringLiteral("সুমন")), &host);
  host.resize(64, 64);
  host.show();
  const double t0 = ring->turn();
  const QImage a = rendered(&host);
  Clock::advance(1500);
  EXPECT_NEAR(std::fmod(ring->turn() - t0 + 4 * M_PI, 2 * M_PI), M_PI / 2, 0.05);
  const QImage b = rendered(&host);
  EXPECT_GT(testsupport::pixelsApart(a, b, 40), 20);
  // The disc inside the ring, and the avatar's gradient inside the disc.
  EXPECT_TRUE(near(a.pixel(32, 4), argb(0xFF0E1019), 10));
  EXPECT_FALSE(near(a.pixel(32, 14), argb(0xFF0E1019), 30));
}

// The ring and the avatar in it are copies of pictures drawn once: a tick inside a step repaints
// nothing, and the same step of the next turn is the same picture.
TEST_F(StudioKitTest, SpinRingRepaintsOnlyWhenItTurnsToItsNextStep) {
  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } count;
  QWidget host;
  auto* avatar = studioInitialAvatar(dark, QStringLiteral("সুমন"));
  auto* ring = new StudioSpinRing(dark, 64, avatar, &host);
  host.resize(64, 64);
  host.show();
  testsupport::settle(3);
  ring->installEventFilter(&count);
  avatar->installEventFilter(&count);
  const QImage a = rendered(&host);
  const int first = ring->step();
  int repaints = 0;
  for (int i = 0; i < 12; ++i) {
    const int before = ring->step();
    count.paints = 0;
    Clock::advance(i % 3 == 0 ? 10 : AnimDriver::kSlowLoopFrameMs);  // some ticks stay inside a step
    testsupport::settle(3);
    const bool turned = ring->step() != before;
    EXPECT_EQ(count.paints > 0, turned) << "tick " << i;
    EXPECT_LE(count.paints, 2) << "tick " << i;  // the ring and the avatar inside it, once each
    repaints += turned ? 1 : 0;
  }
  EXPECT_GE(repaints, 6);
  // A whole turn after the first picture: the same step, the same picture.
  const double t = ring->turn() / (2 * M_PI);
  const double back =
      std::fmod(double(first) / StudioSpinRing::kSteps + 0.5 / StudioSpinRing::kSteps - t + 1, 1);
  Clock::advance(qint64(std::lround(back * 6000)));
  testsupport::settle(3);
  EXPECT_EQ(ring->step(), first);
  EXPECT_EQ(rendered(&host), a);
}

// The ring steps 15 times a second, each step on a new one of the slow loops' shared ticks of the
// app clock (where the page's other slow loops repaint too), never on the loop ticks between them.
TEST_F(StudioKitTest, SpinRingStepsFifteenTimesASecondOnTheSlowLoopsTicks) {
  QWidget host;
  auto* ring = new StudioSpinRing(dark, 64, studioInitialAvatar(dark, QStringLiteral("সুমন")), &host);
  host.resize(64, 64);
  host.show();
  testsupport::settle(3);
  Clock::advance(AnimDriver::kLoopFrameMs);  // the first frame, shown at once
  testsupport::settle(3);
  int steps = 0, offSlot = 0;
  qint64 slot = Clock::nowMs() / AnimDriver::kSlowLoopFrameMs;
  for (int i = 0; i < 30; ++i) {
    const int before = ring->step();
    Clock::advance(AnimDriver::kLoopFrameMs);
    testsupport::settle(3);
    const qint64 now = Clock::nowMs() / AnimDriver::kSlowLoopFrameMs;
    if (ring->step() != before) {
      ++steps;
      offSlot += now == slot ? 1 : 0;
    }
    slot = now;
  }
  // 30 ticks of 33 ms: about a second.
  EXPECT_GE(steps, 14);
  EXPECT_LE(steps, 16);
  EXPECT_EQ(offSlot, 0);
}

// Inside a glass card that keeps its picture, the ring turns on a face of its own laid over the
// card: the card keeps its picture and the avatar is not painted again, and the window shows what
// a full render shows and what the ring painting itself in the card shows.
TEST_F(StudioKitTest, InsideAGlassCardTheRingTurnsOverTheCardsKeptPicture) {
  QWidget page;
  page.resize(220, 160);
  testsupport::fillBackground(&page, Qt::white);
  auto* inner = new QWidget;
  auto* row = new QHBoxLayout(inner);
  auto* avatar = studioInitialAvatar(light, QStringLiteral("সুমন"));
  auto* ring = new StudioSpinRing(light, 76, avatar);
  row->addWidget(ring);
  row->addWidget(new QLabel(QStringLiteral("স্বাগতম")));
  auto* glass = new LuxGlass(light, inner, {.shadow = true}, &page);
  glass->setGeometry(10, 10, 200, 140);
  page.show();
  testsupport::settle(3);
  auto* kept = qobject_cast<KeptPictureEffect*>(glass->graphicsEffect());
  ASSERT_NE(kept, nullptr);
  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } avatarPaints;
  // The first steps lift the face and leave the card's picture once.
  for (int i = 0; i < 4; ++i) {
    Clock::advance(AnimDriver::kSlowLoopFrameMs);
    testsupport::settle(3);
  }
  ASSERT_NE(ring->face()->face(), nullptr);
  avatar->installEventFilter(&avatarPaints);
  const int made = kept->picturesMade();
  const int first = ring->step();
  for (int i = 0; i < 12; ++i) {
    Clock::advance(AnimDriver::kLoopFrameMs);
    testsupport::settle(3);
  }
  EXPECT_NE(ring->step(), first);
  EXPECT_EQ(kept->picturesMade(), made);
  EXPECT_EQ(avatarPaints.paints, 0);
  // The face covers the ring's box.
  QWidget* face = ring->face()->face();
  EXPECT_EQ(face->geometry(), QRect(ring->mapTo(&page, QPoint(0, 0)), ring->size()));
  const QImage window =
      page.screen()->grabWindow(page.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage fresh = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(window.size(), fresh.size());
  int off = testsupport::pixelsApart(window, fresh, 2);
  EXPECT_EQ(off, 0);
  // And it is what the ring painting itself in the card shows at the same step.
  const_cast<LiftedFace*>(ring->face())->land();
  const QImage plain = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
  off = testsupport::pixelsApart(window, plain, 2);
  EXPECT_EQ(off, 0);
}

TEST_F(StudioKitTest, BottomBarBlursThePageBehindIt) {
  QWidget page;
  page.resize(400, 300);
  testsupport::fillBackground(&page, Qt::white);
  auto* stripe = testsupport::swatch(Qt::red, 400, 40);
  stripe->setParent(&page);
  auto* tall = new QWidget;
  tall->setFixedHeight(80);
  auto* bar = new StudioBottomBar(light, tall, &page);
  bar->place();
  page.show();
  const int h = bar->sizeHint().height();
  EXPECT_EQ(bar->geometry(), QRect(12, 300 - 10 - h, 376, h));
  stripe->move(0, bar->geometry().bottom() - 44);
  // The red stripe bleeds upwards through the blur, into the bar above it; without the blur the
  // fill alone covers that spot.
  const QPoint above(300, stripe->y() - 6);
  const QImage blurred = rendered(&page);
  bar->setBlurBehind(false);
  const QImage plain = rendered(&page);
  const QColor atBlur = QColor::fromRgb(blurred.pixel(above));
  const QColor atPlain = QColor::fromRgb(plain.pixel(above));
  EXPECT_GT(atBlur.red() - atBlur.blue(), atPlain.red() - atPlain.blue() + 8)
      << atBlur.name().toStdString() << " " << atPlain.name().toStdString();
  EXPECT_TRUE(near(plain.pixel(above), testsupport::over(bar->fill(), Qt::white), 6));
  bar->setBlurBehind(true);
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 20; ++i) rendered(&page);
  RecordProperty("bottom_bar_blurred_paint_us", int(t.nsecsElapsed() / 1000 / 20));
}

// A section's mark is one emoji: a keycap ("#️⃣") is drawn as one sign as wide as any other mark,
// not as its leading "#" beside an empty keycap frame.
TEST_F(StudioKitTest, ASectionMarkKeycapIsOneSign) {
  // The columns the mark paints.
  const auto inkedColumns = [this](const QString& emoji) {
    StudioSection section(light, QStringLiteral("ট্যাগ"), emoji, nullptr);
    section.resize(320, 80);
    section.show();
    testsupport::settle();
    auto* mark = section.findChild<QLabel*>(QStringLiteral("sectionMark"));
    if (!mark) {
      ADD_FAILURE() << "no section mark";
      return 0;
    }
    QImage img(mark->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    mark->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    int columns = 0;
    for (int x = 0; x < img.width(); ++x) {
      bool inked = false;
      for (int y = 0; y < img.height() && !inked; ++y) inked = qAlpha(img.pixel(x, y)) > 40;
      columns += inked;
    }
    return columns;
  };
  const int book = inkedColumns(QStringLiteral("📖"));
  const int keycap = inkedColumns(QStringLiteral("#️⃣"));
  ASSERT_GT(book, 8);
  EXPECT_LE(keycap, book + 2);
  EXPECT_GE(keycap, book - 4);
}

TEST_F(StudioKitTest, GlassBorderAndNoteTint) {
  const StudioGlass g = studioGlass(light, {.border = QColor(Qt::red), .borderOpacity = 0.5, .radius = 18});
  EXPECT_EQ(g.border, QColor(Qt::red)) << "a given border is drawn unchanged";
  EXPECT_EQ(studioGlass(light, {.border = std::nullopt, .borderOpacity = 0.5, .radius = 18}).border,
            withOpacity(argb(studio::kViolet), 0.5));
  for (const LuxColors& c : {light, dark}) {
    StudioNote note(c, QStringLiteral("এক লাইনের নোট"), QStringLiteral("⚡"));
    EXPECT_EQ(note.tint(), c.accent());
    EXPECT_EQ(note.fillColour(), withAlphaPct(c.accent(), c.isDark ? 10 : 8));
    StudioNote amber(c, QStringLiteral("নোট"), QStringLiteral("🔒"), argb(0xFFFFC75F));
    EXPECT_EQ(amber.tint(), argb(0xFFFFC75F));
  }
}

TEST_F(StudioKitTest, ConfettiFliesOutAndFades) {
  EXPECT_TRUE(studioConfetti(0, dark).isEmpty());
  EXPECT_TRUE(studioConfetti(1, dark).isEmpty());
  const auto pieces = studioConfetti(0.5, dark);
  ASSERT_EQ(pieces.size(), 16);
  const double e = curves::apply(curves::easeOut(), 0.5);
  const QList<QColor> g = dark.gradColors();
  struct Want {
    int i;
    QSizeF size;
    QColor color;
  };
  for (const Want& w : QList<Want>{{0, {7, 11}, g[0]},
                                   {3, {5, 5}, dark.teal()},
                                   {4, {7, 11}, dark.amber()},
                                   {5, {5, 5}, g[0]},
                                   {6, {7, 11}, g[1]}}) {
    SCOPED_TRACE(w.i);
    const auto& p = pieces[w.i];
    const double a = w.i / 16.0 * 2 * M_PI;
    const double r = ((w.i % 4) * 22 + 70) * e;
    EXPECT_NEAR(p.rect.x(), std::cos(a) * r, 1e-9);
    EXPECT_NEAR(p.rect.y(), std::sin(a) * r + 60 * 0.25, 1e-9);
    EXPECT_EQ(p.rect.size(), w.size);
    EXPECT_NEAR(p.angle, a + 3, 1e-9);
    EXPECT_NEAR(p.opacity, 0.5, 1e-9);
    EXPECT_EQ(p.color, w.color);
  }
}

class StudioSuccessTest : public StudioKitTest {
 protected:
  void SetUp() override {
    StudioKitTest::SetUp();
    app = std::make_unique<VellumoApp>();
    app->resize(480, 820);
    app->show();
    page = new Page;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
  }
  void TearDown() override {
    app.reset();
    StudioKitTest::TearDown();
  }
  std::unique_ptr<VellumoApp> app;
  QPointer<Page> page;
};

QCoro::Task<> openSuccess(QWidget* ctx, int current, QStringList steps, std::shared_ptr<bool> done) {
  // Built before the await: GCC copies braced literals into the coroutine frame badly.
  QList<StudioSpan> body;
  body << StudioSpan(QStringLiteral("“শালবনের চিঠি” "))
       << StudioSpan(QStringLiteral("এখন পাঠকেরা পড়তে পারবেন।"), 700);
  co_await showStudioSuccess(ctx, QStringLiteral("প্রকাশিত"), body, steps, current,
                             QStringLiteral("চিরায়ত গল্পটি প্রকাশিত হয়েছে"), QStringLiteral("ঠিক আছে"),
                             QStringLiteral("menu_book"));
  *done = true;
}

TEST_F(StudioSuccessTest, OnlyItsButtonClosesItAndEveryStepIsDoneAtTheEnd) {
  auto done = std::make_shared<bool>(false);
  openSuccess(page, 2, {QStringLiteral("জমা হয়েছে"), QStringLiteral("প্রকাশিত")}, done);
  ASSERT_EQ(app->overlays()->count(), 1);
  auto* dialog = qobject_cast<StudioSuccess*>(app->overlays()->topContent());
  ASSERT_TRUE(dialog);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(dialog->steps()->stepOf(i), StudioSuccessSteps::Step::done);
  EXPECT_EQ(dialog->steps()->barColour(0), LuxColors::current().green());

  // The entrance: nothing of the content at first, confetti midway, everything at the end.
  EXPECT_NEAR(dialog->progress(), 0, 0.01);
  EXPECT_EQ(dialog->contentShown(), 0.0);
  EXPECT_TRUE(dialog->confettiNow().isEmpty());
  const QImage start = dialog->grab().toImage();
  Clock::advance(1600);
  EXPECT_EQ(dialog->confettiNow().size(), 16);
  const QImage mid = dialog->grab().toImage();
  EXPECT_GT(testsupport::pixelsApart(start, mid, 40), 500);
  Clock::advance(800);
  EXPECT_DOUBLE_EQ(dialog->progress(), 1.0);
  EXPECT_DOUBLE_EQ(dialog->contentShown(), 1.0);
  EXPECT_TRUE(dialog->confettiNow().isEmpty());

  // A tap on the barrier keeps it; Escape too.
  QWidget* scrim = dialog->parentWidget();
  click(scrim, QPoint(3, 3));
  QTest::keyClick(scrim, Qt::Key_Escape);
  testsupport::processFor(20);
  EXPECT_EQ(app->overlays()->count(), 1);
  EXPECT_FALSE(*done);
  click(dialog->button(), dialog->button()->rect().center());
  EXPECT_TRUE(testsupport::pumpUntil([&]() { return *done; }));
  EXPECT_EQ(app->overlays()->count(), 0);
}

TEST_F(StudioSuccessTest, StepsBeforeTheCurrentAreDoneAndLaterOnesWait) {
  StudioSuccessSteps steps(light, {"জমা হয়েছে", "পর্যালোচনা", "প্রকাশ"}, 1);
  steps.resize(300, 50);
  using S = StudioSuccessSteps::Step;
  EXPECT_EQ(steps.stepOf(0), S::done);
  EXPECT_EQ(steps.stepOf(1), S::current);
  EXPECT_EQ(steps.stepOf(2), S::later);
  EXPECT_EQ(steps.barColour(0), light.green());
  EXPECT_EQ(steps.barColour(1), light.surface2());
  const QImage img = rendered(&steps);
  EXPECT_TRUE(near(img.pixel(steps.circleRect(0).center().toPoint() + QPoint(-9, 0)), light.green(), 20));
  EXPECT_TRUE(near(img.pixel(steps.circleRect(1).center().toPoint()), Qt::white, 20)) << "the current dot";
  EXPECT_TRUE(near(img.pixel(steps.barRect(0).center().toPoint()), light.green(), 40));
}

}  // namespace
