// The onboarding: its stored flag, the controls slide by slide, both ways out, the English
// variant, and its painted glyphs.
#include <QEnterEvent>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "screens/start/onboarding_art.h"
#include "screens/start/onboarding_glyphs.h"
#include "screens/start/onboarding_screen.h"
#include "screens/start/onboarding_text.h"
#include "screens/start/onboarding_widgets.h"
#include "screens/start/splash_route.h"
#include "services/brand_media.h"
#include "services/net_client.h"
#include "shell_hooks.h"
#include "start_road_fixture.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "widgets/brand_art.h"

namespace {

// Drives the onboarding screen in a real navigator and checks what the user would see and what
// ends up in the store. The fixture shows a navigator of phone size with a plain page at the
// bottom, and open() puts an onboarding page on it without a transition. From there a test clicks
// or calls the page, moves time on with advance(), and reads the page, the navigator's stack and
// Prefs; reading too early would catch a turn or fade halfway. The cases on the stored flag, the
// illustration height and the glyphs need no navigator and run without the fixture.
class OnboardingTest : public StartRoadTest {
 protected:
  void SetUp() override {
    StartRoadTest::SetUp();
    nav.resize(440, 860);
    nav.show();
    // The plain page lies under the onboarding, so a replay that closes has somewhere to return
    // to. Tests compare nav.top() with this pointer and count it in the stack's depth.
    base = new Page;
    base->setObjectName(QStringLiteral("base"));
    nav.open(base, Navigator::Transition::None);
  }
  OnboardingScreen* open(bool replay) {
    auto* page = new OnboardingScreen(replay);
    nav.open(page, Navigator::Transition::None);
    // Posted events are handled here, so a test starts from a page that has already reacted to
    // being opened.
    QCoreApplication::processEvents();
    return page;
  }
  // Gives an empty string if the page at that index is not a Slide, so a wrong page shows up as a
  // failed comparison and not as a crash.
  static QString slideTitle(OnboardingScreen* page, int i) {
    auto* s = qobject_cast<onboarding::Slide*>(page->pager()->page(i));
    return s ? s->title()->text() : QString();
  }

  Page* base = nullptr;
};

TEST(OnboardingDone, AbsentIsFalseAndAnythingButABooleanCountsAsDone) {
  struct Case {
    const char* stored;  // JSON text, or null for none
    bool done;
  };
  // The values are JSON text, so "\"yes\"" is a string, "1" and "0" are numbers and "null" is a
  // stored null. Only a missing key and a real false give false; even 0 counts as done.
  const Case cases[] = {{nullptr, false}, {"true", true}, {"false", false}, {"\"yes\"", true},
                        {"1", true},      {"null", true}, {"0", true}};
  for (const Case& c : cases) {
    // Made anew for each case, since a value stored by one case must not reach the next. The
    // absent case depends on this as much as the others.
    testsupport::Isolation iso;
    if (c.stored) Prefs::main().set(OnboardingScreen::kDoneKey, *json::parse(c.stored));
    EXPECT_EQ(testsupport::run(OnboardingScreen::isDone()), c.done) << (c.stored ? c.stored : "absent");
  }
  // A store that cannot be read never traps the user in the onboarding.
  testsupport::Isolation iso;
  QFile f(Prefs::main().path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The JSON breaks off inside the word false. The expected answer is still true, so the cut value
  // must not be taken for a false.
  f.write("{\"vellumo_onboarding_v2_done\": fal");
  f.close();
  // The file was written behind the back of Prefs, so it has to be read again before isDone() can
  // meet the broken text.
  Prefs::main().reload();
  EXPECT_EQ(testsupport::run(OnboardingScreen::isDone()), true);
}

TEST(OnboardingLayout, IllustrationHeightIsHalfTheViewWithinBounds) {
  // Half of 300 is 150, which is raised to 220; half of 1000 is 500, which is cut to 340; half of
  // 560 is 280 and stays. The bounds therefore take over below a view of 440 and above one of 680.
  EXPECT_EQ(OnboardingScreen::illustrationHeight(300), 220);
  EXPECT_EQ(OnboardingScreen::illustrationHeight(1000), 340);
  EXPECT_EQ(OnboardingScreen::illustrationHeight(560), 280);
}

TEST_F(OnboardingTest, AFreshPageStartsInBengaliOnTheFirstSlide) {
  auto* page = open(false);
  EXPECT_TRUE(page->isBengali());
  EXPECT_EQ(page->currentPage(), 0);
  EXPECT_FALSE(page->backShown());
  // A hidden back button must also give up its room, so the width is checked besides the flag.
  // Once shown, the slot is as wide as the pill plus its gap.
  EXPECT_EQ(page->backSlot()->width(), 0);
  EXPECT_TRUE(page->skipShown());
  EXPECT_TRUE(page->skipButton()->isEnabled());
  EXPECT_EQ(page->primaryLabel(), QStringLiteral("পরবর্তী"));
  EXPECT_EQ(page->languageLabel(), QStringLiteral("English"));
  EXPECT_EQ(slideTitle(page, 0), QStringLiteral("বাংলা সাহিত্যের\nঅভিজাত ডিজিটাল ভুবন"));
  // The brand media are asked for once the stored copies are read.
  advance(100);
  EXPECT_TRUE(BrandMedia::_cacheLoaded);
  // The request crosses the loopback in real time: on a loaded machine it may land a moment later.
  testsupport::pumpUntil([&] { return fake.count(QStringLiteral("get_authors.php")) >= 1; }, 1000, 5000);
  EXPECT_GE(fake.count(QStringLiteral("get_authors.php")), 1);
}

TEST_F(OnboardingTest, SkipOnTheSecondSlideStoresTheFlagAndFadesToTheMainNavigation) {
  auto* page = open(false);
  page->primaryButton()->click();
  advance(600);
  EXPECT_EQ(page->currentPage(), 1);
  EXPECT_TRUE(page->backShown());
  EXPECT_EQ(page->backSlot()->width(), onboarding::BackSlot::kPill + onboarding::BackSlot::kGap);

  QTest::mouseClick(page->skipButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  // Read before any time has been advanced: the flag is already stored while the fade to the next
  // page is still running.
  EXPECT_EQ(Prefs::main().getBool(OnboardingScreen::kDoneKey), true);
  QWidget* next = nav.top();
  ASSERT_EQ(next->objectName(), QStringLiteral("mainNav"));
  EXPECT_EQ(nav.depth(), 2);  // the onboarding left the stack; the page under it stays
  // A QPointer turns null when its object is deleted, so the end of the fade can be checked
  // without touching a dead object.
  QPointer<splash::RouteFade> fade = nav.findChild<splash::RouteFade*>();
  ASSERT_TRUE(fade);
  // 240 of 480 ms is half the fade, hence the opacity of 0.5 below. The later 260 ms bring the
  // total to 500, just past the end.
  advance(240);
  ASSERT_TRUE(fade);
  EXPECT_NEAR(fade->pageOpacity(), 0.5, 0.06);  // linear over 480 ms
  advance(260);
  // processEvents() does not carry out deleteLater(), so the pending deletions are sent by hand
  // before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(fade);
  EXPECT_EQ(testsupport::run(OnboardingScreen::isDone()), true);
}

TEST_F(OnboardingTest, AFailingWriteOfTheFlagStillReachesTheMainNavigation) {
  // Without animations the change of page is complete at once, and the test can look at the top
  // page without advancing time.
  AnimDriver::setAnimationsDisabled(true);
  auto* page = open(false);
  // Writes fail only around the click. They are allowed again before the reload, which then shows
  // what really reached the disk.
  Prefs::main().setFailWrites(true);
  QTest::mouseClick(page->skipButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  Prefs::main().setFailWrites(false);
  EXPECT_EQ(topName(), QStringLiteral("mainNav"));
  // Not on disk: the onboarding shows again at the next start.
  Prefs::main().reload();
  EXPECT_FALSE(Prefs::main().contains(OnboardingScreen::kDoneKey));
  EXPECT_EQ(testsupport::run(OnboardingScreen::isDone()), false);
}

TEST_F(OnboardingTest, TheLastSlideFinishesFromThePrimaryButtonAndHidesSkip) {
  auto* page = open(false);
  // Three clicks lead from slide 0 to slide 3, and each turn gets 500 ms to finish before the next
  // click.
  for (int i = 0; i < 3; ++i) {
    page->primaryButton()->click();
    advance(500);
  }
  ASSERT_EQ(page->currentPage(), 3);
  EXPECT_EQ(page->primaryLabel(), QStringLiteral("পড়া শুরু করুন"));
  EXPECT_FALSE(page->skipShown());
  EXPECT_FALSE(page->skipButton()->isEnabled());
  // Skip is made invisible through its opacity, which by itself would not stop clicks. That is why
  // the disabled state is checked as well.
  EXPECT_EQ(page->skipButton()->opacity(), 0.0);
  // Skip is inert there.
  QTest::mouseClick(page->skipButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(nav.top(), page);
  EXPECT_FALSE(Prefs::main().contains(OnboardingScreen::kDoneKey));

  // Changing the language on the last slide must keep its special label, now in English, and the
  // button must still finish the onboarding.
  page->_toggleLanguage();
  EXPECT_EQ(page->primaryLabel(), QStringLiteral("Start Exploring"));
  page->primaryButton()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(topName(), QStringLiteral("mainNav"));
  EXPECT_EQ(Prefs::main().getBool(OnboardingScreen::kDoneKey), true);
}

// The header and the buttons show kept pictures of themselves over the moving backdrop: a new
// label or text shows at once, and the pill's hover ink still comes and goes over its face.
TEST_F(OnboardingTest, TheKeptControlsShowANewLabelOrTextAndThePillsInk) {
  auto* page = open(false);
  advance(300);
  auto shot = [](QWidget* w) { return w->grab().toImage(); };
  // The sizes are compared first, so pixels are compared only between images of equal size. A
  // tolerance of 0 asks for identical pictures, while 24 lets small differences in shade pass as
  // equal.
  auto same = [](const QImage& a, const QImage& b, int tol) {
    return a.size() == b.size() && testsupport::pixelsApart(a, b, tol) == 0;
  };
  // The language changes the main button's label at the same size, and the skip text.
  QWidget* primary = page->primaryButton();
  QWidget* skip = page->skipButton();
  const QImage next = shot(primary), bengali = shot(skip);
  page->_toggleLanguage();
  advance(300);
  ASSERT_EQ(page->primaryLabel(), QStringLiteral("Continue"));
  ASSERT_EQ(page->skipButton()->text(), QStringLiteral("Skip"));
  // A grab is measured in device pixels, so it is converted before being compared with the
  // widget's size: at a ratio of 2, an image 200 pixels wide stands for a widget of 100.
  EXPECT_EQ(primary->size(), next.deviceIndependentSize().toSize());
  EXPECT_FALSE(same(shot(primary), next, 24));
  EXPECT_FALSE(same(shot(skip), bengali, 24));
  page->_toggleLanguage();
  advance(300);
  // Back in Bengali the controls must match their first pictures exactly; a remnant of the English
  // label would show here.
  EXPECT_TRUE(same(shot(primary), next, 0));
  EXPECT_TRUE(same(shot(skip), bengali, 0));

  QWidget* pill = page->languagePill();
  const QImage still = shot(pill);
  // Enter and leave are sent by hand, so the result does not hang on where the real cursor is.
  // Each gets 300 ms for the ink to come or go, and after leaving the face must be exactly as
  // before.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(pill, &enter);
  advance(300);
  EXPECT_FALSE(same(shot(pill), still, 0));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(pill, &leave);
  advance(300);
  EXPECT_TRUE(same(shot(pill), still, 0));
}

TEST_F(OnboardingTest, AReplayOnlyClosesAndStoresNothing) {
  AnimDriver::setAnimationsDisabled(true);
  auto* page = open(true);
  // Watches the first replay page, because the variable page is used again for the second one
  // below.
  QPointer<OnboardingScreen> watch(page);
  QTest::mouseClick(page->skipButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(nav.top(), base);
  EXPECT_FALSE(Prefs::main().contains(OnboardingScreen::kDoneKey));

  page = open(true);
  // A duration of 0 jumps to the last slide, so the second way out, the primary button, is tried
  // there.
  page->_goTo(3, 0);
  advance(50);
  page->primaryButton()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(nav.top(), base);
  EXPECT_FALSE(Prefs::main().contains(OnboardingScreen::kDoneKey));
  // Closing must delete the page and not merely take it off the stack. The deletion is deferred,
  // so it is carried out here before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
}

TEST_F(OnboardingTest, EnglishKeepsTheSlideAndChangesEveryText) {
  auto* page = open(false);
  page->_goTo(2, 380);
  // The turn was asked to take 380 ms, so 500 ms leave it settled on slide 2 before the language
  // changes.
  advance(500);
  ASSERT_EQ(page->currentPage(), 2);
  QTest::mouseClick(page->languagePill(), Qt::LeftButton);
  advance(50);
  EXPECT_FALSE(page->isBengali());
  EXPECT_EQ(page->currentPage(), 2);
  EXPECT_EQ(page->languageLabel(), QStringLiteral("বাংলা"));
  EXPECT_EQ(page->primaryLabel(), QStringLiteral("Continue"));
  EXPECT_EQ(page->skipButton()->text(), QStringLiteral("Skip"));
  EXPECT_EQ(slideTitle(page, 2), QStringLiteral("Easy on the Eyes,\nEven Without Internet"));

  // A new page starts in Bengali again.
  nav.pop();
  auto* again = open(false);
  EXPECT_TRUE(again->isBengali());
  EXPECT_EQ(again->skipButton()->text(), QStringLiteral("এড়িয়ে যান"));
}

TEST_F(OnboardingTest, ADotGoesStraightThereAndTheLabelFollowsTheCurrentSlide) {
  auto* page = open(false);
  // Collects the slides reported on the way. Only the last entry is checked, so the slides passed
  // in between may be reported too.
  QList<int> seen;
  QObject::connect(page->pager(), &onboarding::SlidePager::currentChanged, page,
                   [&seen](int i) { seen << i; });
  const QRectF dot3 = page->dots()->dotRect(3);
  // The dots are centred in their widget; its own size equals their row at rest.
  QTest::mouseClick(page->dots(), Qt::LeftButton, {}, dot3.center().toPoint());
  // After 120 ms the pager is still on its way: the current slide is below 3, and the label must
  // not yet be that of the last slide. At 420 ms both have changed.
  advance(120);
  EXPECT_LT(page->currentPage(), 3);
  EXPECT_EQ(page->primaryLabel(), QStringLiteral("পরবর্তী"));
  advance(300);
  EXPECT_EQ(page->currentPage(), 3);
  EXPECT_EQ(page->primaryLabel(), QStringLiteral("পড়া শুরু করুন"));
  EXPECT_EQ(seen.last(), 3);
  EXPECT_EQ(page->dots()->current(), 3);
  // The dots need longer than the slide to settle. At rest the current one is 34 wide and the
  // others 8.
  advance(400);
  EXPECT_NEAR(page->dots()->dotWidth(3), 34, 0.01);
  EXPECT_NEAR(page->dots()->dotWidth(0), 8, 0.01);
  // Back goes one slide at a time.
  QTest::mouseClick(page->backSlot()->pill(), Qt::LeftButton);
  advance(500);
  EXPECT_EQ(page->currentPage(), 2);
}

TEST_F(OnboardingTest, ADragTurnsThePage) {
  auto* page = open(false);
  QWidget* pager = page->pager();
  // The drag starts at three quarters of the width and goes left by 0.6 of it, so it stays inside
  // the pager: with a width of 400, from 300 to 60.
  const QPoint from(pager->width() * 3 / 4, pager->height() / 2);
  QTest::mousePress(pager, Qt::LeftButton, {}, from);
  // Built by hand so that the move carries the left button as held. In a move event the button
  // that caused it is NoButton, and the pressed ones are in the next argument.
  QMouseEvent move(QEvent::MouseMove, QPointF(from.x() - pager->width() * 0.6, from.y()),
                   pager->mapToGlobal(QPointF(from.x() - pager->width() * 0.6, from.y())), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pager, &move);
  QTest::mouseRelease(pager, Qt::LeftButton, {}, QPoint(int(from.x() - pager->width() * 0.6), from.y()));
  advance(400);
  EXPECT_EQ(page->currentPage(), 1);
}

TEST_F(OnboardingTest, RendersEverySlideInBothLanguagesWideAndNarrow) {
  // With the real illustrations and backdrop; the page's factories are put back afterwards.
  const auto illustrations = OnboardingScreen::illustrationFactory();
  const auto backdrops = OnboardingScreen::backdropFactory();
  // Has to come after the two copies above, since it replaces the shared factories they were taken
  // from. Pages opened from here on use the real art.
  installOnboardingArt();
  for (QSize size : {QSize(1280, 720), QSize(420, 860)}) {
    nav.resize(size);
    auto* page = open(false);
    for (bool english : {false, true}) {
      // Each size opens a new page, which starts in Bengali, so a single toggle before the second
      // pass is enough.
      if (english) page->_toggleLanguage();
      for (int i = 0; i < OnboardingScreen::kSlideCount; ++i) {
        page->_goTo(i, 0);
        advance(350);  // the dots have settled
        ASSERT_EQ(page->currentPage(), i);
        auto* slide = qobject_cast<onboarding::Slide*>(page->pager()->page(i));
        ASSERT_NE(slide, nullptr);
        // The title is centred in the column: as much room on its left as on its right.
        const QRect title = slide->title()->geometry();
        const int column = slide->title()->parentWidget()->width();
        // QRect::right() is the last pixel inside, hence the extra 1. In a column of 400, a title
        // from 100 to 299 has 100 on its left and 400 - 299 - 1 = 100 on its right.
        EXPECT_NEAR(title.left(), column - title.right() - 1, 1) << i;
        testsupport::renderToPng(page, QStringLiteral("onboarding_%1_%2_%3")
                                           .arg(english ? "en" : "bn")
                                           .arg(i)
                                           .arg(size.width() > size.height() ? "wide" : "narrow"));
      }
    }
    nav.pop();
  }
  // A narrow and short window: the slide scrolls and the illustration shrinks to fit.
  nav.resize(300, 520);
  auto* page = open(false);
  page->_toggleLanguage();
  page->_goTo(3, 0);
  advance(700);
  testsupport::renderToPng(page, QStringLiteral("onboarding_en_3_small"));
  auto* slide = qobject_cast<onboarding::Slide*>(page->pager()->page(3));
  ASSERT_NE(slide, nullptr);
  // In this short window the height has reached its lower bound of 220.
  EXPECT_EQ(slide->illustrationHeight(), 220);
  EXPECT_LE(slide->illustrationBox()->scale(), 1.0);
  // The factories are returned by reference, so assigning to the call puts the saved ones back for
  // the tests that follow.
  OnboardingScreen::illustrationFactory() = illustrations;
  OnboardingScreen::backdropFactory() = backdrops;
}

// ---- glyphs ----

QImage glyphImage(onboarding::G kind, int size, QColor color, std::optional<QColor> accent) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels. Clearing it matters because later tests compare whole
  // images and add up alpha values.
  img.fill(Qt::transparent);
  QPainter p(&img);
  onboarding::paintGlyph(p, QRectF(0, 0, size, size), kind, color, accent);
  return img;
}

TEST(OnboardingGlyphs, NamesAndAccentDefault) {
  using onboarding::G;
  EXPECT_EQ(onboarding::toString(G::book), QStringLiteral("_G.book"));
  EXPECT_EQ(onboarding::toString(G::heartHand), QStringLiteral("_G.heartHand"));
  // Ties the numeric order to the names: 13 is the last of the 14 glyphs, which the loops below
  // reach by casting an index.
  EXPECT_EQ(onboarding::toString(G(13)), QStringLiteral("_G.heartHand"));
  const QColor plum = QColor::fromRgba(onboarding::kGlyphColor);
  for (int k = 0; k < onboarding::kGlyphCount; ++k) {
    const G kind = G(k);
    // A glyph painted without an accent must equal one whose accent is its main colour, pixel for
    // pixel.
    EXPECT_EQ(glyphImage(kind, 40, plum, std::nullopt), glyphImage(kind, 40, plum, plum)) << k;
  }
  onboarding::Glyph w(G::globe, 15);
  EXPECT_EQ(w.painter().accent(), w.painter().color());
  EXPECT_EQ(w.size(), QSize(15, 15));
  // Equal kind and colours need no repaint, which also shows that plum is the widget's default.
  // The next two lines change one thing each, first the kind and then the accent.
  EXPECT_FALSE(onboarding::GlyphPainter(G::globe, plum, plum).shouldRepaint(w.painter()));
  EXPECT_TRUE(onboarding::GlyphPainter(G::shield, plum, plum).shouldRepaint(w.painter()));
  EXPECT_TRUE(onboarding::GlyphPainter(G::globe, plum, Qt::red).shouldRepaint(w.painter()));
}

TEST(OnboardingGlyphs, PenIsTheQuillWithAWritingLine) {
  using onboarding::G;
  const QColor plum = QColor::fromRgba(onboarding::kGlyphColor);
  const QImage quill = glyphImage(G::quill, 50, plum, Qt::red);
  const QImage pen = glyphImage(G::pen, 50, plum, Qt::red);
  int differing = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x)
      if (quill.pixel(x, y) != pen.pixel(x, y)) {
        ++differing;
        // The line lies at 0.9 × 50 = 45, so differences are accepted from row 40 down; above that
        // the two glyphs must be identical.
        EXPECT_GE(y, 40) << x << "," << y;  // only around the line at 0.9 H
      }
  // Without this the test would also pass if the pen had no writing line at all.
  EXPECT_GT(differing, 20);
}

TEST(OnboardingGlyphs, StrokesFollowTheSquare) {
  using onboarding::G;
  // The globe's equator, away from the circle, is one stroke 0.09 W thick.
  for (int size : {16, 40, 100}) {
    const QImage img = glyphImage(G::globe, size, Qt::black, std::nullopt);
    const int x = int(size * 0.2);
    // Adds up alpha down one column, so a half-covered edge pixel counts as a half and the sum is
    // the stroke's thickness. At size 100 the column is x = 20, rows 39 to 61 are read, and about
    // 9 is expected. The narrow band of rows keeps the circle out.
    double coverage = 0;
    for (int y = 0; y < size; ++y)
      if (std::abs(y - size / 2) < size / 8) coverage += qAlpha(img.pixel(x, y)) / 255.0;
    EXPECT_NEAR(coverage, 0.09 * size, 0.35) << size;
  }
}

TEST(OnboardingGlyphs, RenderTheSet) {
  // Each glyph has a column 48 wide: a 40-pixel drawing in the upper row with a margin of 4, and a
  // 16-pixel one in the lower row with a margin of 16, hence y = 48 + 16 = 64. The cells measured
  // below must keep to these numbers.
  QImage sheet(14 * 48, 2 * 48, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor::fromRgba(0xFFFCF7F3));
  QPainter p(&sheet);
  for (int k = 0; k < onboarding::kGlyphCount; ++k) {
    onboarding::paintGlyph(p, QRectF(k * 48 + 4, 4, 40, 40), onboarding::G(k), QColor::fromRgba(0xFF8E2F4E),
                           QColor::fromRgba(0xFFC9963A));
    onboarding::paintGlyph(p, QRectF(k * 48 + 16, 64, 16, 16), onboarding::G(k),
                           QColor::fromRgba(0xFF8E2F4E));
  }
  p.drawImage(QRectF(0, 0, 0, 0), QImage());
  // Painting has to be finished before the sheet's pixels are read and saved.
  p.end();
  // Every glyph inks its cell in the given colour, at both sizes.
  const QColor paper = QColor::fromRgba(0xFFFCF7F3);
  const QColor ink = QColor::fromRgba(0xFF8E2F4E);
  // Returns the share of the cell that differs from the paper, and counts through the pointer the
  // pixels close to the ink colour. The loops include bottom() and right(), which for a QRect are
  // the last row and column inside.
  auto inked = [&](QRect cell, int* inColour) {
    int n = 0;
    *inColour = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) {
        const QRgb px = sheet.pixel(x, y);
        if (!testsupport::near(px, paper, 16)) ++n;
        if (testsupport::near(px, ink, 24)) ++*inColour;
      }
    return double(n) / (cell.width() * cell.height());
  };
  for (int k = 0; k < onboarding::kGlyphCount; ++k) {
    int big = 0, small = 0;
    // More than 0.06 of the cell means at least 97 of 1600 pixels here, and at least 16 of 256 in
    // the small cell.
    EXPECT_GT(inked(QRect(k * 48 + 4, 4, 40, 40), &big), 0.06) << k;
    EXPECT_GT(big, 12) << k;
    EXPECT_GT(inked(QRect(k * 48 + 16, 64, 16, 16), &small), 0.06) << k;
    // Far fewer pixels are asked for than at the large size, because thin strokes at 16 pixels are
    // mostly blended edges and seldom reach the full colour.
    EXPECT_GT(small, 2) << k;
  }
  // The empty widget is rendered only to learn the output folder from the returned path; the sheet
  // and the brand icon are then saved there.
  QWidget holder;
  holder.resize(sheet.size());
  QImage brand = splash::brandIcon(96);
  EXPECT_EQ(brand.size(), QSize(96, 96));
  EXPECT_EQ(qAlpha(brand.pixel(0, 0)), 0);  // rounded, clear corners
  EXPECT_EQ(qAlpha(brand.pixel(48, 48)), 255);
  const QString dir =
      QFileInfo(testsupport::renderToPng(&holder, QStringLiteral("onboarding_glyphs"))).path();
  sheet.save(dir + QStringLiteral("/onboarding_glyphs.png"));
  brand.save(dir + QStringLiteral("/brand_icon.png"));
}

}  // namespace
