// The home hero on virtual time: the 5-s advance with its wrap, a swipe moving where the next tick
// goes, one story (no dots, no advance, a floating cover), a shrinking list, taps anywhere, the
// price colours, the plain backdrop without a cover address, the frames of the page change and of
// the floating cover, and no timer left once it is gone; then slides from the sample service.
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/paint.h"
#include "core/ui/swipe_pager.h"
#include "screens/home/hero_carousel.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/people/verified_badge.h"
#include "widgets/story_list/vl_ui.h"
#include "services/api_service.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"

namespace {

Json heroStory(int id, Json extra = Json::object()) {
  Json s = {{"id", id},
            {"story_title", QStringLiteral("মেঘের ওপারে আলো %1").arg(id).toStdString()},
            {"author_name", "তানভীর হাসান"},
            {"is_verified", 1},
            {"pricing_type", "ফ্রি"},
            {"avg_rating", 4.6},
            {"rating_count", 23}};
  for (auto& [k, v] : extra.items()) s[k] = v;
  return s;
}

Json heroStories(int n) {
  Json list = Json::array();
  for (int i = 1; i <= n; ++i) list.push_back(heroStory(i));
  return list;
}

void heroStep(qint64 ms) {
  for (qint64 done = 0; done < ms; done += 10) {
    QCoreApplication::processEvents();
    Clock::advance(std::min<qint64>(10, ms - done));
  }
  QCoreApplication::processEvents();
}

class HeroCarouselTest : public ::testing::Test {
 protected:
  void SetUp() override { AnimDriver::setAnimationsDisabled(true); }
  void TearDown() override {
    delete top;
    AnimDriver::setAnimationsDisabled(true);
  }
  HeroCarousel* make(Json stories, bool dark = true, int width = 460) {
    top = new QWidget;
    testsupport::fillBackground(top, LuxColors(dark).bg());
    carousel = new HeroCarousel(
        LuxColors(dark), std::move(stories),
        [](int i) { return i == 0 ? QStringLiteral("ট্রেন্ডিং ১ নম্বরে") : QStringLiteral("নতুন প্রকাশিত"); },
        [this](const Json& s) { taps.push_back(s); }, top);
    carousel->setGeometry(16, 16, width - 32, carousel->heightForWidth(width - 32));
    top->resize(width, carousel->height() + 32);
    top->show();
    QCoreApplication::processEvents();
    return carousel;
  }
  // Drags the slide in view one page to the left.
  void swipeLeft() {
    HeroSlide* s = carousel->slide(carousel->index());
    const QPoint from(s->width() - 40, 60), to(40, 60);
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    QTest::mouseMove(s, QPoint(from.x() - 30, 60));
    QTest::mouseMove(s, to);
    QTest::mouseRelease(s, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
  }

  testsupport::Isolation iso;
  QWidget* top = nullptr;
  QPointer<HeroCarousel> carousel;
  std::vector<Json> taps;
};

TEST_F(HeroCarouselTest, AdvancesEveryFiveSecondsAndWrapsAfterTheLast) {
  make(heroStories(3));
  ASSERT_TRUE(carousel->dots());
  EXPECT_EQ(carousel->dots()->count(), 3);
  std::vector<int> seen{carousel->index()};
  for (int i = 0; i < 4; ++i) {
    heroStep(4990);
    EXPECT_EQ(carousel->index(), seen.back());  // nothing moves before the tick
    heroStep(10);
    seen.push_back(carousel->index());
    EXPECT_EQ(carousel->pager()->position(), carousel->index());
    EXPECT_EQ(carousel->dots()->current(), carousel->index());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_DOUBLE_EQ(carousel->dots()->dotWidth(1), HeroDots::kOn);
  EXPECT_DOUBLE_EQ(carousel->dots()->dotWidth(0), HeroDots::kOff);
  EXPECT_TRUE(taps.empty());
}

TEST_F(HeroCarouselTest, ASwipeToTheLastSlideMakesTheNextTickGoToTheFirst) {
  make(heroStories(3));
  heroStep(1000);
  swipeLeft();
  EXPECT_EQ(carousel->index(), 1);
  heroStep(1000);
  swipeLeft();
  EXPECT_EQ(carousel->index(), 2);
  EXPECT_EQ(carousel->dots()->current(), 2);
  EXPECT_TRUE(taps.empty());  // a swipe is no tap
  heroStep(3000);             // the tick at 5 s
  EXPECT_EQ(carousel->index(), 0);
  EXPECT_EQ(carousel->pager()->position(), 0.0);
  // Swiping past the last slide does not wrap by hand.
  carousel->pager()->setCurrentIndex(2);
  swipeLeft();
  EXPECT_EQ(carousel->index(), 2);
}

TEST_F(HeroCarouselTest, OneStoryHasNoDotsAndStaysButItsCoverFloats) {
  AnimDriver::setAnimationsDisabled(false);
  make(heroStories(1));
  EXPECT_EQ(carousel->dots(), nullptr);
  ASSERT_TRUE(carousel->floatDriver());
  EXPECT_TRUE(carousel->floatDriver()->isRunning());
  EXPECT_EQ(carousel->floatDriver()->duration(), HeroCarousel::kFloatMs);
  EXPECT_TRUE(carousel->autoTimer()->isActive());  // it ticks and does nothing
  HeroSlide* s = carousel->slide(0);
  HeroFloatingCover* cover = s->cover();
  const QRect area(cover->mapTo(top, QPoint(0, 0)), cover->size());
  heroStep(300);
  const QImage early = top->grab(area).toImage();
  const double v1 = carousel->floatDriver()->peek();
  heroStep(1500);
  const QImage later = top->grab(area).toImage();
  const double v2 = carousel->floatDriver()->peek();
  // It moves on the slow loops' shared steps: its time at most a step behind the clock.
  const double step = double(AnimDriver::kSlowLoopFrameMs) / HeroCarousel::kFloatMs;
  EXPECT_NEAR(v1, 300.0 / 2600, step);
  EXPECT_NEAR(v2, 1800.0 / 2600, step);
  EXPECT_NE(early, later);
  heroStep(10'000);
  EXPECT_EQ(carousel->index(), 0);
  EXPECT_EQ(carousel->pager()->position(), 0.0);
  // The pose: lifted by 7 v, turned by 2 v − 4 degrees.
  EXPECT_DOUBLE_EQ(HeroFloatingCover::liftFor(1), 7);
  EXPECT_DOUBLE_EQ(HeroFloatingCover::turnFor(0), -4);
  EXPECT_DOUBLE_EQ(HeroFloatingCover::turnFor(1), -2);
}

// Counts the paint events a widget receives.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

TEST_F(HeroCarouselTest, TheFloatingCoverRepaintsWithoutTheTextBesideIt) {
  AnimDriver::setAnimationsDisabled(false);
  make(heroStories(1));
  HeroSlide* s = carousel->slide(0);
  ASSERT_TRUE(s->findChild<AuthorNameWithBadge*>());
  PaintCount cover(s->cover()), author(s->findChild<AuthorNameWithBadge*>()),
      rating(s->findChild<VlRating*>()), title(s->findChild<QWidget*>(QStringLiteral("heroTitle"))),
      label(s->findChild<QWidget*>(QStringLiteral("heroLabel")));
  heroStep(1300);  // half a float: every pose from the lowest to the highest
  EXPECT_GT(cover.count, 10);
  // The cover's shadow fades out before the text column: its steps leave the text as drawn.
  EXPECT_EQ(author.count, 0);
  EXPECT_EQ(rating.count, 0);
  EXPECT_EQ(title.count, 0);
  EXPECT_EQ(label.count, 0);
}

TEST_F(HeroCarouselTest, AFloatStepRepaintsOnlyTheCornerSquaresOfTheSlideAndOfWhatLiesUnderIt) {
  // The slide's middle is covered by an opaque ground: a step of the cover repaints neither the
  // slide nor the carousel there, and the window still shows the ground around the cover.
  AnimDriver::setAnimationsDisabled(false);
  make(heroStories(1), false, 520);
  HeroSlide* s = carousel->slide(0);
  PaintCount cover(s->cover());
  testsupport::PaintCounter slide, under, page;
  s->installEventFilter(&slide);
  carousel->installEventFilter(&under);
  top->installEventFilter(&page);
  heroStep(1300);
  ASSERT_GT(cover.count, 10);
  const QRect card(QPoint(0, 0), s->size());
  const QRegion middle = HeroCarousel::cardMiddle(card);
  EXPECT_TRUE((slide.seen & middle).isEmpty());
  EXPECT_TRUE((under.seen & middle.translated(carousel->cardRect().topLeft())).isEmpty());
  EXPECT_TRUE((page.seen & middle.translated(s->mapTo(top, QPoint(0, 0)))).isEmpty());
  // Inside the middle, clear of the cover and the text, the window shows the slide's ground.
  const QImage shown =
      top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage ground = s->shownGround().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint at = s->mapTo(top, QPoint(0, 0));
  int checked = 0, apart = 0;
  for (const QPoint& p :
       {QPoint(card.width() - 40, 40), QPoint(card.width() / 2, 12), QPoint(card.width() - 12, 60),
        QPoint(card.width() - 60, card.height() / 2), QPoint(200, 8)}) {
    ++checked;
    apart += testsupport::near(shown.pixel(at + p), ground.pixelColor(p), 1) ? 0 : 1;
  }
  EXPECT_EQ(checked, 5);
  EXPECT_EQ(apart, 0);
}

TEST_F(HeroCarouselTest, ThePageChangeMovesOverSevenHundredFiftyMilliseconds) {
  AnimDriver::setAnimationsDisabled(false);
  make(heroStories(3));
  heroStep(5000);
  EXPECT_EQ(carousel->index(), 1);  // the target is set at once
  heroStep(200);
  const double p1 = carousel->pager()->position();
  const QImage f1 = top->grab().toImage();
  heroStep(300);
  const double p2 = carousel->pager()->position();
  const QImage f2 = top->grab().toImage();
  EXPECT_GT(p1, 0.0);
  EXPECT_LT(p1, p2);
  EXPECT_LT(p2, 1.0);
  EXPECT_NE(f1, f2);
  heroStep(300);
  EXPECT_EQ(carousel->pager()->position(), 1.0);
  // The dots blend to the new one over 350 ms.
  EXPECT_DOUBLE_EQ(carousel->dots()->dotWidth(1), HeroDots::kOn);
}

TEST_F(HeroCarouselTest, TheWindowShowsWhatAFullRenderShowsThroughAPageChange) {
  // Frames as the event loop painted them (the card's shadow only around the slides, the text
  // copied from kept pictures) against the whole window drawn anew; and the shadow beside the
  // rounded corners as a carousel without slides draws it (shadow and card, nothing skipped).
  AnimDriver::setAnimationsDisabled(false);
  QWidget plain;
  testsupport::fillBackground(&plain, LuxColors(false).bg());
  auto* empty = new HeroCarousel(LuxColors(false), Json::array(), {}, {}, &plain);
  Json s = heroStories(3);
  s[1]["pricing_type"] = "পেইড";
  s[1]["book_price"] = 120;
  make(s, false, 520);
  empty->setGeometry(carousel->geometry());
  plain.resize(top->size());
  const QImage bare = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect box(carousel->mapTo(top, QPoint(0, 0)), carousel->size());
  // The pixels of the card's corner squares that lie clear outside its rounded outline.
  const QRect card = carousel->cardRect().translated(box.topLeft());
  const int k = HeroCarousel::kRadius;
  QList<QPoint> beside;
  const QRectF arcs = QRectF(card).adjusted(k, k, -k, -k);  // the corner arcs' centres
  // (The bottom ones lie under the floating covers' shadows.)
  for (const QRect& sq : {QRect(card.topLeft(), QSize(k, k)), QRect(card.right() + 1 - k, card.top(), k, k)})
    for (int y = sq.top(); y <= sq.bottom(); ++y)
      for (int x = sq.left(); x <= sq.right(); ++x) {
        const QPointF c(std::clamp(x + 0.5, arcs.left(), arcs.right()),
                        std::clamp(y + 0.5, arcs.top(), arcs.bottom()));
        if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > k + 1.5) beside << QPoint(x, y);
      }
  ASSERT_GT(beside.size(), 100);
  heroStep(5000);
  for (qint64 step : {150, 250, 400}) {
    heroStep(step);
    SCOPED_TRACE(carousel->pager()->position());
    QCoreApplication::processEvents();
    const QImage shown =
        top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_EQ(testsupport::pixelsApart(shown.copy(box), drawn.copy(box), 1), 0);
    int off = 0;
    for (const QPoint& at : beside) off += testsupport::near(shown.pixel(at), bare.pixelColor(at), 1) ? 0 : 1;
    EXPECT_EQ(off, 0);
  }
  EXPECT_EQ(carousel->pager()->position(), 1.0);
}

TEST_F(HeroCarouselTest, APageChangeMovesPicturesOfTheSlidesThatLookAsTheirWidgetsDo) {
  // The frames of a turn copy a picture of each slide and its cover's pose; no text widget and no
  // cover paints, and each frame shows what the slides' own widgets show at that place.
  AnimDriver::setAnimationsDisabled(false);
  Json s = heroStories(3);
  s[1]["pricing_type"] = "পেইড";
  s[1]["book_price"] = 120;
  make(s, false, 520);
  std::vector<std::unique_ptr<PaintCount>> parts;
  std::vector<std::unique_ptr<PaintCount>> slides;
  for (int i = 0; i < 2; ++i) {
    HeroSlide* slide = carousel->slide(i);
    slides.push_back(std::make_unique<PaintCount>(slide));
    for (QWidget* w : {static_cast<QWidget*>(slide->cover()), slide->labelChip(), slide->titleWidget(),
                       static_cast<QWidget*>(slide->priceLabel()), slide->readPill(),
                       static_cast<QWidget*>(slide->findChild<AuthorNameWithBadge*>()),
                       static_cast<QWidget*>(slide->findChild<VlRating*>())})
      parts.push_back(std::make_unique<PaintCount>(w));
  }
  heroStep(5020);  // the turn has begun: the pictures are made
  ASSERT_GT(carousel->pager()->position(), 0.0);
  EXPECT_TRUE(carousel->slide(0)->isTurning());
  EXPECT_TRUE(carousel->slide(1)->isTurning());
  EXPECT_FALSE(carousel->slide(2)->isTurning());
  for (auto& c : parts) c->count = 0;
  for (auto& c : slides) c->count = 0;
  const QRect box(carousel->mapTo(top, QPoint(0, 0)), carousel->size());
  const QRect card = carousel->cardRect();
  const int k = HeroCarousel::kRadius;
  const QRect corners[] = {QRect(card.topLeft(), QSize(k, k)), QRect(card.right() + 1 - k, card.top(), k, k),
                           QRect(card.left(), card.bottom() + 1 - k, k, k),
                           QRect(card.right() + 1 - k, card.bottom() + 1 - k, k, k)};
  for (qint64 step : {150, 250}) {
    heroStep(step);
    const double at = carousel->pager()->position();
    SCOPED_TRACE(at);
    ASSERT_GT(at, 0.05);
    ASSERT_LT(at, 0.95);
    int partPaints = 0;
    for (auto& c : parts) partPaints += c->count;
    EXPECT_EQ(partPaints, 0);
    const QImage shown =
        top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(box);
    // The same place drawn by the widgets themselves.
    QWidget* face = carousel->turnFace();
    ASSERT_TRUE(face && face->isVisible());
    face->hide();
    for (int i = 0; i < 2; ++i) carousel->slide(i)->setTurning(false);
    testsupport::settle(3);
    const QImage widgets =
        top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(box);
    EXPECT_EQ(carousel->pager()->position(), at);
    // Away from the card's corner squares: there the picture is cut by the rounded outline, which
    // the text widgets passing a corner painted over.
    QImage a = shown, b = widgets;
    for (QImage* img : {&a, &b}) {
      QPainter mask(img);
      for (const QRect& sq : corners) mask.fillRect(sq, Qt::black);
    }
    EXPECT_EQ(testsupport::pixelsApart(a, b, 1), 0);
    for (int i = 0; i < 2; ++i) carousel->slide(i)->setTurning(true);
    face->show();
    testsupport::settle(3);
    for (auto& c : parts) c->count = 0;
  }
  for (auto& c : slides) EXPECT_GT(c->count, 10);  // every frame of the turn moved them
  heroStep(400);
  // At the page the widgets are back and paint themselves.
  EXPECT_EQ(carousel->pager()->position(), 1.0);
  EXPECT_FALSE(carousel->slide(0)->isTurning());
  EXPECT_FALSE(carousel->slide(1)->isTurning());
  EXPECT_TRUE(carousel->slide(1)->titleWidget()->isVisible());
  EXPECT_TRUE(carousel->slide(1)->cover()->isVisible());
  EXPECT_FALSE(carousel->turnFace()->isVisible());
}

TEST_F(HeroCarouselTest, BetweenFramesTheNextSlidesAreDrawnAheadSoATurnDrawsNoneOfThem) {
  // After the first frame the covers' poses and the page-change pictures of the slide in view and
  // the next two are drawn while nothing else waits; a turn then draws neither, and a slide shown
  // again by the pager keeps the ground it was drawn on.
  AnimDriver::setAnimationsDisabled(false);
  make(heroStories(4));
  for (int i = 0; i < 100 && carousel->isDrawingAhead(); ++i) QCoreApplication::processEvents();
  ASSERT_FALSE(carousel->isDrawingAhead());
  for (int i = 0; i <= HeroCarousel::kAheadSlides; ++i) {
    SCOPED_TRACE(i);
    HeroSlide* slide = carousel->slide(i);
    EXPECT_FALSE(slide->cover()->drawPoseAhead());  // every pose is there
    EXPECT_FALSE(slide->drawTurnPictureAhead());
  }
  // Out of reach: left for when it comes nearer.
  EXPECT_TRUE(carousel->slide(3)->drawTurnPictureAhead());
  HeroSlide* next = carousel->slide(1);
  const qint64 ground = next->shownGround().cacheKey();
  std::vector<std::unique_ptr<PaintCount>> parts;
  for (QWidget* w :
       {next->labelChip(), next->titleWidget(), static_cast<QWidget*>(next->priceLabel()), next->readPill()})
    parts.push_back(std::make_unique<PaintCount>(w));
  heroStep(5020);
  ASSERT_TRUE(next->isTurning());
  for (auto& c : parts) EXPECT_EQ(c->count, 0);
  heroStep(800);
  ASSERT_EQ(carousel->pager()->position(), 1.0);
  EXPECT_EQ(next->shownGround().cacheKey(), ground);
}

TEST_F(HeroCarouselTest, AWindowThatIsNotOnScreenDrawsNothingAheadUntilItShowsAgain) {
  // Its widgets stay visible (as an unmapped or minimised window's do), but its window is not
  // exposed: a picture arriving asks for the slides ahead, which wait for the window's next paint.
  AnimDriver::setAnimationsDisabled(false);
  make(heroStories(4));
  top->hide();
  top->setAttribute(Qt::WA_DontShowOnScreen);
  top->show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(carousel->isVisible());
  ASSERT_FALSE(top->windowHandle() && top->windowHandle()->isExposed());
  carousel->drawAhead();
  for (int i = 0; i < 200; ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(carousel->isDrawingAhead());
  EXPECT_TRUE(carousel->slide(2)->drawTurnPictureAhead());  // was still left to draw
  PaintCount painted(carousel);
  top->hide();
  top->setAttribute(Qt::WA_DontShowOnScreen, false);
  top->show();
  // The first paint on screen starts the slices.
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return painted.count > 0 && !carousel->isDrawingAhead(); }));
  for (int i = 0; i <= HeroCarousel::kAheadSlides; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(carousel->slide(i)->cover()->drawPoseAhead());
    EXPECT_FALSE(carousel->slide(i)->drawTurnPictureAhead());
  }
}

TEST_F(HeroCarouselTest, TheCardsTopCornersShowTheOutlineFilledWithTheGroundAtRestAndInATurn) {
  // The top corner squares as the event loop painted them, against the card's rounded outline
  // filled with each slide's ground over what lies beneath the slides (the card's shadow).
  AnimDriver::setAnimationsDisabled(false);
  make(heroStories(3), false, 520);
  const QRect card = carousel->cardRect();
  const int k = HeroCarousel::kRadius;
  const QPoint at = carousel->mapTo(top, card.topLeft());
  const QRect dots =
      QRect(carousel->dots()->mapTo(top, QPoint(0, 0)), carousel->dots()->size()).adjusted(-2, -2, 2, 2);
  auto window = [this]() {
    return top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  for (qint64 wait : {1000, 4150}) {
    heroStep(wait);
    const double position = carousel->pager()->position();
    SCOPED_TRACE(position);
    const QImage shown = window();
    QList<HeroSlide*> inView;
    for (int i = 0; i < carousel->count(); ++i)
      if (HeroSlide* s = carousel->slide(i);
          s->isVisible() && QRect(s->pos(), s->size()).intersects(QRect(QPoint(0, 0), card.size())))
        inView << s;
    ASSERT_EQ(inView.size(), wait == 1000 ? 1 : 2);
    // The carousel with its slides put away: the shadow alone.
    carousel->pager()->hide();
    testsupport::settle(3);
    QImage expected = window();
    // The same ground filled through each corner's quarter disc alone, in one pass: the pixels the
    // slide gives, to the colour level, however it cuts the fill up.
    QImage piecewise = expected;
    carousel->pager()->show();
    testsupport::settle(3);
    const QRect squares[] = {QRect(at, QSize(k, k)), QRect(at + QPoint(card.width() - k, 0), QSize(k, k))};
    const auto fill = [&](QImage& onto,
                          const std::function<QPainterPath(const QRect& sq, QPoint slideAt)>& shape) {
      QPainter p(&onto);
      p.setRenderHint(QPainter::Antialiasing);
      for (const QRect& sq : squares)
        for (HeroSlide* s : inView) {
          p.save();
          // As the slide paints: inside its own box (two slides may share a square in a turn).
          p.setClipRect(sq & QRect(at + s->pos(), s->size()));
          p.translate(at + s->pos());
          p.setPen(Qt::NoPen);
          p.setBrush(QBrush(s->shownGround()));
          p.drawPath(shape(sq.translated(-at - s->pos()), s->pos()));
          p.restore();
        }
    };
    fill(expected, [&](const QRect&, QPoint slideAt) {
      QPainterPath outline;
      outline.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(card.size())).translated(-slideAt), k, k);
      return outline;
    });
    fill(piecewise, [&](const QRect& sq, QPoint slideAt) {
      // The quarter disc of the outline's arc in this square, closed along its inner sides.
      const bool left = sq.left() + slideAt.x() < card.width() / 2;
      const QPointF inner(left ? sq.right() + 1 : sq.left(), sq.bottom() + 1);
      QPainterPath piece;
      piece.moveTo(inner);
      piece.arcTo(QRectF(left ? sq.left() : sq.right() + 1 - 2 * k, sq.top(), 2 * k, 2 * k), left ? 180 : 90,
                  -90);
      piece.closeSubpath();
      return piece;
    });
    int apart = 0, apartFromPieces = 0, checked = 0;
    for (const QRect& sq : squares)
      for (int y = sq.top(); y <= sq.bottom(); ++y)
        for (int x = sq.left(); x <= sq.right(); ++x) {
          if (dots.contains(x, y)) continue;
          ++checked;
          apart += testsupport::near(shown.pixel(x, y), expected.pixel(x, y), 2) ? 0 : 1;
          apartFromPieces += shown.pixel(x, y) == piecewise.pixel(x, y) ? 0 : 1;
        }
    EXPECT_GT(checked, 2 * k * k - 200);
    EXPECT_EQ(apart, 0);
    EXPECT_EQ(apartFromPieces, 0);
  }
}

TEST_F(HeroCarouselTest, AShrinkingListPutsIndexAndViewBackToTheFirstSlide) {
  make(heroStories(3));
  carousel->pager()->setCurrentIndex(2);
  ASSERT_EQ(carousel->index(), 2);
  carousel->setStories(heroStories(3));  // still there: stays
  EXPECT_EQ(carousel->index(), 2);
  EXPECT_EQ(carousel->pager()->position(), 2.0);
  carousel->setStories(heroStories(1));
  EXPECT_EQ(carousel->index(), 0);
  EXPECT_EQ(carousel->pager()->currentIndex(), 0);
  EXPECT_EQ(carousel->pager()->position(), 0.0);
  EXPECT_EQ(carousel->dots(), nullptr);
  ASSERT_TRUE(carousel->slide(0));
  EXPECT_TRUE(carousel->slide(0)->isVisible());
  heroStep(5000);
  EXPECT_EQ(carousel->index(), 0);
}

TEST_F(HeroCarouselTest, AClickAnywhereOnASlideIsOneTap) {
  make(heroStories(2));
  HeroSlide* s = carousel->slide(0);
  const QPoint pill = s->readPill()->geometry().center();
  QTest::mouseClick(s, Qt::LeftButton, {}, pill);
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0]["id"], 1);
  QTest::mouseClick(s, Qt::LeftButton, {}, s->titleWidget()->geometry().center());
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 20, 20));  // by the dots
  EXPECT_EQ(taps.size(), 3u);
  // Widgets over the slide let the click through to it.
  EXPECT_EQ(QApplication::widgetAt(s->mapToGlobal(pill)), s);
}

TEST_F(HeroCarouselTest, PriceColoursAndThePlainBackdropWithoutACover) {
  Json stories = Json::array();
  stories.push_back(heroStory(1, {{"cover_url", ""}}));
  stories.push_back(heroStory(2, {{"pricing_type", "পেইড"}, {"book_price", 120}}));
  make(stories, true, 520);
  HeroSlide* free = carousel->slide(0);
  EXPECT_FALSE(free->hasBackdrop());
  EXPECT_EQ(free->priceLabel()->text(), QStringLiteral("ফ্রি"));
  EXPECT_EQ(free->priceColour(), argb(0xFF6EE7B7));
  EXPECT_EQ(free->priceLabel()->palette().color(QPalette::WindowText), argb(0xFF6EE7B7));
  HeroSlide* paid = carousel->slide(1);
  EXPECT_EQ(paid->priceLabel()->text(), QStringLiteral("৳১২০"));
  EXPECT_EQ(paid->priceColour(), QColor(Qt::white));

  testsupport::renderToPng(top, QStringLiteral("hero_no_cover_dark"));
  const QImage img = top->grab().toImage();
  // Mint ink inside the free price label.
  const QRect pr(free->priceLabel()->mapTo(top, QPoint(0, 0)), free->priceLabel()->size());
  bool mint = false;
  for (int x = pr.left(); x <= pr.right() && !mint; ++x)
    for (int y = pr.top(); y <= pr.bottom() && !mint; ++y)
      mint = testsupport::near(img.pixel(x, y), argb(0xFF6EE7B7), 14);
  EXPECT_TRUE(mint);
  // Near the top-left corner: the gradient's deep indigo under a 5 % shade, nothing else.
  const QPoint corner = free->mapTo(top, QPoint(36, 24));
  EXPECT_TRUE(testsupport::near(img.pixel(corner),
                                testsupport::over(withAlphaPct(Qt::black, 6), argb(0xFF14113A)), 10));
  // The white "এখনই পড়ুন" pill, and the current dot in white.
  const QPoint pillAt = free->mapTo(top, free->readPill()->geometry().topLeft() + QPoint(6, 15));
  EXPECT_TRUE(testsupport::near(img.pixel(pillAt), Qt::white, 6));
  const QRectF dot = carousel->dots()->dotRect(0);
  const QPoint dotAt = carousel->dots()->mapTo(top, dot.center().toPoint());
  EXPECT_TRUE(testsupport::near(img.pixel(dotAt), Qt::white, 10));
  // Outside the card's rounded corner: the page background.
  const QPoint outside = carousel->mapTo(top, carousel->cardRect().topLeft() + QPoint(2, 2));
  EXPECT_TRUE(testsupport::near(img.pixel(outside), LuxColors(true).bg(), 6));
}

TEST_F(HeroCarouselTest, NoTimerOrAnimationIsLeftOnceItIsGone) {
  const int pendingBefore = Clock::pendingCount();
  AnimDriver::setAnimationsDisabled(false);
  make(heroStories(3));
  heroStep(100);
  EXPECT_GT(Clock::pendingCount(), pendingBefore);
  EXPECT_GE(AnimDriver::activeCount(), 1);
  delete top;
  top = nullptr;
  QCoreApplication::processEvents();
  EXPECT_FALSE(carousel);
  heroStep(5'100);  // entries queued before the end fire into nothing and are not armed again
  EXPECT_EQ(Clock::pendingCount(), pendingBefore);
  EXPECT_EQ(AnimDriver::activeCount(), 0);
  heroStep(12'000);
  EXPECT_TRUE(taps.empty());
}

TEST_F(HeroCarouselTest, RendersNarrowAndWideInBothModes) {
  for (bool dark : {true, false}) {
    for (int width : {400, 900}) {
      const QString name = QStringLiteral("hero_%1_%2").arg(dark ? "dark" : "light").arg(width);
      SCOPED_TRACE(name.toStdString());
      Json s = heroStories(3);
      s[0]["story_title"] = "একটি খুব লম্বা শিরোনাম যা দুই লাইনের বেশি হলে কাটা পড়বে, তিন লাইনে কখনো নয়";
      s[1]["pricing_type"] = "পেইড";
      s[1]["book_price"] = 80;
      make(s, dark, width);
      testsupport::renderToPng(top, name);
      const QImage img = top->grab().toImage();
      const QPoint outside = carousel->mapTo(top, carousel->cardRect().topLeft() + QPoint(1, 1));
      EXPECT_TRUE(testsupport::near(img.pixel(outside), LuxColors(dark).bg(), 8));
      delete top;
      top = nullptr;
    }
  }
}

// Slides from the sample service's top stories, their covers loaded and blurred once each.
TEST(HeroWithTheSampleService, TopStoriesMakeSlidesWithBlurredBackdrops) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  HeroSlide::clearBackdropCache();
  const auto top = testsupport::run(ApiService::getTopStories());
  ASSERT_TRUE(top && top->success());
  Json three = Json::array();
  for (size_t i = 0; i < 3 && i < (*top)["stories"].size(); ++i) three.push_back((*top)["stories"][i]);
  ASSERT_EQ(three.size(), 3u);
  QWidget host;
  testsupport::fillBackground(&host, LuxColors(true).bg());
  auto* hero = new HeroCarousel(
      LuxColors(true), three, [](int i) { return QStringLiteral("ট্রেন্ডিং %1 নম্বরে").arg(luxBn(i + 1)); }, {},
      &host);
  hero->setGeometry(16, 16, 560, hero->heightForWidth(560));
  host.resize(592, hero->height() + 32);
  host.show();
  const bool withCovers = !LuxCover::addressOf(three[0]).isEmpty();
  if (withCovers) {
    ASSERT_TRUE(testsupport::pumpUntil([hero]() { return hero->slide(0)->hasBackdrop(); }));
    EXPECT_GE(HeroSlide::backdropCacheSize(), 1);
  }
  testsupport::pumpUntil([]() { return false; }, 200, 300);
  testsupport::renderToPng(&host, QStringLiteral("hero_sample"));
  EXPECT_EQ(hero->count(), 3);
  EXPECT_EQ(hero->slide(0)->story()["id"], three[0]["id"]);
}

}  // namespace
