// A widget drawn through a kept picture, against a real window: a repaint from below (a backdrop
// changing under a see-through card) composites the picture without painting the card again, and
// anything that changes inside the card reaches the screen at once. Frames are read from the
// window's buffer after the event loop painted it.
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/paint_fx.h"
#include "support/test_support.h"

namespace {

QImage keptFrame(QWidget* top) {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  return top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The page under the card: one flat colour, changed by the test.
class KeptBackdrop : public QWidget {
 public:
  QColor colour = Qt::darkBlue;
  int paints = 0;
  QRegion lastRegion;  // what the last paint covered

 protected:
  void paintEvent(QPaintEvent* e) override {
    ++paints;
    lastRegion = e->region();
    QPainter(this).fillRect(rect(), colour);
  }
};

// A square of the colour it is given, counting its paints.
class KeptSwatch : public QWidget {
 public:
  explicit KeptSwatch(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(40, 40); }
  QColor colour = Qt::red;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter(this).fillRect(rect(), colour);
  }
};

// A see-through card: nothing painted on its left half, the swatch on its right.
struct KeptScene {
  KeptBackdrop top;
  QWidget* card = new QWidget(&top);
  KeptSwatch* swatch = new KeptSwatch(card);
  QLabel* label = new QLabel(QStringLiteral("কার্ড"), card);
  KeptPictureEffect* fx;

  explicit KeptScene(KeptPictureEffect* effect) : fx(effect) {
    fx->setParent(card);  // the widget whose picture it keeps
    top.resize(240, 160);
    card->setGeometry(20, 20, 200, 100);
    swatch->move(140, 10);
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    label->setGeometry(140, 60, 50, 30);
    card->setGraphicsEffect(fx);
    top.show();
    keptFrame(&top);
  }
  void repaintBelow(const QColor& c) {
    top.colour = c;
    top.update();
  }
};

// A shadow under the card's right half only, away from its see-through left.
KeptPictureEffect* shadowOnTheRight() {
  auto* fx = new BoxShadowEffect({BoxShadow{QColor(0, 0, 0, 90), QPointF(0, 4), 8, 0}}, 12);
  fx->setInset(QMarginsF(110, 0, 0, 0));
  return fx;
}

TEST(KeptPictureTest, ARepaintFromBelowCompositesThePictureAndAChangeInsideShowsAtOnce) {
  testsupport::Isolation iso;
  struct Case {
    const char* name;
    KeptPictureEffect* fx;
  } cases[] = {{"plain", new KeptPictureEffect}, {"shadow", shadowOnTheRight()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeptScene s(c.fx);
    ASSERT_TRUE(s.fx->hasPicture());
    const int paints = s.swatch->paints;
    const int made = s.fx->picturesMade();
    // The backdrop changes five times: the see-through part of the card shows each colour, the
    // swatch keeps showing, and nothing inside the card is painted again.
    const QColor shades[] = {Qt::darkGreen, Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow, Qt::darkGray};
    for (const QColor& shade : shades) {
      s.repaintBelow(shade);
      const QImage f = keptFrame(&s.top);
      EXPECT_EQ(QColor(f.pixel(60, 70)).name(), QColor(shade).name());  // through the card's see-through half
      EXPECT_EQ(QColor(f.pixel(180, 50)).name(), QColor(Qt::red).name());  // the swatch
      EXPECT_EQ(QColor(f.pixel(5, 5)).name(), QColor(shade).name());       // beside the card
    }
    EXPECT_EQ(s.swatch->paints, paints);
    EXPECT_EQ(s.fx->picturesMade(), made);
    EXPECT_GE(s.fx->picturesReused(), 5);

    // Something inside changes and repaints itself: on screen at once, from a new picture.
    s.swatch->colour = Qt::yellow;
    s.swatch->update();
    EXPECT_EQ(QColor(keptFrame(&s.top).pixel(180, 50)).name(), QColor(Qt::yellow).name());
    EXPECT_GT(s.swatch->paints, paints);
    s.repaintBelow(Qt::black);
    EXPECT_EQ(QColor(keptFrame(&s.top).pixel(180, 50)).name(), QColor(Qt::yellow).name());

    // New text in the label, a child hidden, the card resized: each shows.
    const QImage before = keptFrame(&s.top);
    s.label->setText(QStringLiteral("নতুন লেখা"));
    const QImage withText = keptFrame(&s.top);
    EXPECT_NE(withText.copy(160, 80, 50, 30), before.copy(160, 80, 50, 30));
    s.swatch->hide();
    EXPECT_EQ(QColor(keptFrame(&s.top).pixel(180, 50)).name(), QColor(Qt::black).name());
    s.swatch->show();
    s.card->resize(150, 100);
    const QImage narrow = keptFrame(&s.top);
    EXPECT_EQ(QColor(narrow.pixel(180, 50)).name(),
              QColor(Qt::black).name());  // the swatch lies outside the card now
    EXPECT_EQ(QColor(narrow.pixel(165, 50)).name(), QColor(Qt::yellow).name());

    // A change the widget makes no repaint for is announced by its owner.
    s.repaintBelow(Qt::darkBlue);
    keptFrame(&s.top);
    s.swatch->colour = Qt::green;  // no update()
    s.fx->dropPicture();
    EXPECT_EQ(QColor(keptFrame(&s.top).pixel(165, 50)).name(), QColor(Qt::green).name());
  }
}

// A card hidden and shown again (a list under a loading view, a row a search left out and lets in
// again). Kept over hiding, the frame that shows it copies its picture; a change made while it was
// hidden shows as its owner says, and a change made as it comes back or later shows too, within a
// few turns. Not kept over hiding (the default), the show draws it anew.
TEST(KeptPictureTest, ACardKeptOverHidingComesBackFromItsPictureAndStillShowsEachChange) {
  testsupport::Isolation iso;
  const struct {
    const char* name;
    bool kept;
    bool shadow;
    bool itself;  // the card hides itself (saying so first), not its holder
  } cases[] = {{"kept", true, false, false},
               {"kept, with a shadow", true, true, false},
               {"kept, hiding itself", true, false, true},
               {"the default", false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeptScene s(c.shadow ? shadowOnTheRight() : new KeptPictureEffect);
    s.fx->setKeptOverHiding(c.kept);
    // What hides the card is a see-through holder around it, as a loading view hides a list.
    auto* holder = new QWidget(&s.top);
    holder->setGeometry(s.top.rect());
    s.card->setParent(holder);
    s.card->show();
    holder->show();
    // The move drew it straight for a while: a picture again once it rests.
    for (int i = 0; i < 50 && !s.fx->hasPicture(); ++i) {
      Clock::advance(100);
      s.repaintBelow(Qt::black);
      keptFrame(&s.top);
    }
    ASSERT_TRUE(s.fx->hasPicture());
    const auto hide = [&s, &c, holder]() {
      if (c.itself) {
        s.fx->aboutToHide();
        s.card->hide();
      } else {
        holder->hide();
      }
      keptFrame(&s.top);
    };
    const auto show = [&s, &c, holder]() { (c.itself ? static_cast<QWidget*>(s.card) : holder)->show(); };
    const auto hideAndShow = [&]() {
      hide();
      show();
    };
    const auto shows = [&s](QPoint at, const QColor& colour) {
      return QColor(keptFrame(&s.top).pixel(at)).name() == QColor(colour).name();
    };
    const QPoint swatch(180, 50);

    const int paints = s.swatch->paints;
    hideAndShow();
    EXPECT_TRUE(shows(swatch, Qt::red));
    EXPECT_EQ(s.swatch->paints == paints, c.kept);
    // Kept, it is drawn anew between frames, for a picture Qt shares again.
    if (c.kept) {
      EXPECT_TRUE(testsupport::pumpUntil([&s]() { return s.fx->hasPicture(); }));
    }
    s.swatch->colour = Qt::yellow;
    s.swatch->update();
    EXPECT_TRUE(shows(swatch, Qt::yellow));

    // Changed while hidden, as the owner says.
    hide();
    s.swatch->colour = Qt::green;
    s.fx->dropPicture();
    show();
    EXPECT_TRUE(shows(swatch, Qt::green));

    // Changed as it comes back, before its first frame.
    hideAndShow();
    s.swatch->colour = Qt::blue;
    s.swatch->update();
    EXPECT_TRUE(testsupport::pumpUntil([&]() { return shows(swatch, Qt::blue); }));

    // Resized while hidden: the swatch lies outside the card now.
    hide();
    s.card->resize(150, 100);
    show();
    EXPECT_TRUE(shows(swatch, Qt::black));
    EXPECT_TRUE(shows(QPoint(165, 50), Qt::blue));
  }
}

TEST(KeptPictureTest, ACardThatChangesOnEveryRepaintIsDrawnStraightAndNeverStale) {
  testsupport::Isolation iso;
  KeptScene s(new KeptPictureEffect);
  const int made = s.fx->picturesMade();
  for (int i = 0; i < 40; ++i) {
    const QColor c = QColor::fromHsv((i * 37) % 360, 200, 200);
    s.swatch->colour = c;
    s.swatch->update();
    s.repaintBelow(QColor::fromHsv((i * 53) % 360, 120, 90));
    const QImage f = keptFrame(&s.top);
    ASSERT_EQ(QColor(f.pixel(180, 50)).name(), c.name()) << i;
    ASSERT_EQ(QColor(f.pixel(60, 70)).name(), s.top.colour.name()) << i;
  }
  // Pictures that never served are tried less and less often.
  EXPECT_LE(s.fx->picturesMade() - made, 8);
}

TEST(KeptPictureTest, ACardWhoseInsideCameToRestKeepsItsPictureAgainWithinSeconds) {
  testsupport::Isolation iso;
  KeptScene s(new KeptPictureEffect);
  // Something inside animates for a while (a count running up on every frame)...
  for (int i = 0; i < 40; ++i) {
    s.swatch->colour = QColor::fromHsv((i * 37) % 360, 200, 200);
    s.swatch->update();
    s.repaintBelow(QColor::fromHsv((i * 53) % 360, 120, 90));
    keptFrame(&s.top);
    Clock::advance(16);
  }
  // ...then rests, and only the page below moves on now and then (a backdrop's slow steps).
  const QColor last = s.swatch->colour;
  Clock::advance(2500);
  s.repaintBelow(Qt::darkGreen);
  keptFrame(&s.top);  // a new picture, made once
  const int paints = s.swatch->paints;
  const int reused = s.fx->picturesReused();
  const QColor shades[] = {Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow, Qt::darkGray, Qt::black};
  for (const QColor& shade : shades) {
    Clock::advance(250);
    s.repaintBelow(shade);
    const QImage f = keptFrame(&s.top);
    EXPECT_EQ(QColor(f.pixel(60, 70)).name(), QColor(shade).name());
    EXPECT_EQ(QColor(f.pixel(180, 50)).name(), last.name());
  }
  EXPECT_EQ(s.swatch->paints, paints);
  EXPECT_EQ(s.fx->picturesReused() - reused, 5);
}

TEST(KeptPictureTest, AGlowThatFadesOrBreathesRepaintsItsOwnRoomNotTheWholeParent) {
  testsupport::Isolation iso;
  const auto glow = [](int alpha, double blur) {
    return BoxShadows{BoxShadow{QColor(255, 0, 0, alpha), QPointF(0, 0), blur, 0}};
  };
  auto* fx = new BoxShadowEffect(glow(200, 16), 12);
  KeptScene s(fx);
  const QRectF room = fx->boundingRectFor(QRectF(s.card->rect()));
  const QRect roomOnTop = room.translated(s.card->pos()).toAlignedRect();
  ASSERT_FALSE(roomOnTop.contains(QRect(QPoint(0, 0), s.top.size())));

  // The same shadows again: nothing is painted at all.
  const int topPaints = s.top.paints, swatchPaints = s.swatch->paints;
  fx->setShadows(glow(200, 16));
  keptFrame(&s.top);
  EXPECT_EQ(s.top.paints, topPaints);
  EXPECT_EQ(s.swatch->paints, swatchPaints);

  // A fainter glow: the page is painted again only inside the glow's room, and shows the new colour.
  // Below the card: 4 px off its edge, and 20 px off (reached by the large glow only).
  const QPoint nearEdge(60, 124), farOff(60, 140);
  const QRgb before = keptFrame(&s.top).pixel(nearEdge);
  ASSERT_NE(QColor(keptFrame(&s.top).pixel(farOff)).name(), QColor(Qt::darkBlue).name());
  fx->setShadows(glow(60, 16));
  const QImage faded = keptFrame(&s.top);
  EXPECT_GT(s.top.paints, topPaints);
  EXPECT_TRUE(roomOnTop.contains(s.top.lastRegion.boundingRect()));
  EXPECT_NE(faded.pixel(nearEdge), before);

  // A smaller glow keeps the room, and what the larger one had painted beyond it is gone.
  fx->setShadows(glow(200, 4));
  EXPECT_EQ(fx->boundingRectFor(QRectF(s.card->rect())), room);
  EXPECT_TRUE(roomOnTop.contains(s.top.lastRegion.boundingRect()));
  EXPECT_EQ(QColor(keptFrame(&s.top).pixel(farOff)).name(), QColor(Qt::darkBlue).name());
  // No shadows: no room either.
  fx->setShadows({});
  EXPECT_EQ(fx->boundingRectFor(QRectF(s.card->rect())), QRectF(s.card->rect()));
  EXPECT_EQ(QColor(keptFrame(&s.top).pixel(nearEdge)).name(), QColor(Qt::darkBlue).name());
}

TEST(KeptPictureTest, AGlowBreathingBetweenLevelsDrawsEachLevelOnceAndShowsItAsFirstDrawn) {
  testsupport::Isolation iso;
  const auto glow = [](int level, double spread = 0) {
    return BoxShadows{BoxShadow{QColor(255, 0, 0, 60 + 30 * level), QPointF(0, 0), 8.0 + 2 * level, spread}};
  };
  auto* fx = new BoxShadowEffect(glow(0), 12);
  KeptScene s(fx);
  constexpr int kLevels = 5;
  const QRect room = fx->boundingRectFor(QRectF(s.card->rect())).translated(s.card->pos()).toAlignedRect();
  // The shadows around the card, its inside blacked out (the card's picture is not what is kept here).
  const QRect card = s.card->geometry().translated(-room.topLeft());
  const auto shadowsShown = [&]() {
    QImage img = keptFrame(&s.top).copy(room);
    QPainter(&img).fillRect(card, Qt::black);
    return img;
  };
  QList<QImage> first;
  for (int level = 0; level < kLevels; ++level) {
    fx->setShadows(glow(level));
    first << shadowsShown();
  }
  const int drawn = fx->shadowPicturesDrawn();
  EXPECT_EQ(drawn, kLevels);
  // Two more breaths, down and up again: every level is a copy and looks as it did.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kLevels; ++i) {
      const int level = round == 0 ? kLevels - 1 - i : i;
      fx->setShadows(glow(level));
      EXPECT_EQ(shadowsShown(), first[level]) << "level " << level;
    }
  EXPECT_EQ(fx->shadowPicturesDrawn(), drawn);

  // A new box draws its own; the old box's pictures are still there when it comes back.
  s.card->resize(180, 100);
  keptFrame(&s.top);
  EXPECT_EQ(fx->shadowPicturesDrawn(), drawn + 1);
  s.card->resize(200, 100);
  EXPECT_EQ(shadowsShown(), first[kLevels - 1]);
  EXPECT_EQ(fx->shadowPicturesDrawn(), drawn + 1);

  // Many more levels than it keeps: the count stays bounded and the oldest is drawn again.
  for (int level = 0; level < 3 * BoxShadowEffect::kKeptShadows; ++level) {
    fx->setShadows(glow(1, -0.25 * (level + 1)));
    keptFrame(&s.top);
  }
  EXPECT_LE(fx->keptShadowPictures(), BoxShadowEffect::kKeptShadows);
  const int before = fx->shadowPicturesDrawn();
  fx->setShadows(glow(0));
  EXPECT_EQ(shadowsShown(), first[0]);
  EXPECT_EQ(fx->shadowPicturesDrawn(), before + 1);
}

TEST(KeptPictureTest, WithoutKeptPicturesTheWidgetIsDrawnStraightAndStillShowsEachChange) {
  testsupport::Isolation iso;
  auto* fx = new KeptPictureEffect;
  fx->setKeepsPictures(false);
  KeptScene s(fx);
  EXPECT_FALSE(s.fx->hasPicture());
  const int made = s.fx->picturesMade();
  for (int i = 0; i < 6; ++i) {
    const int paints = s.swatch->paints;
    s.repaintBelow(QColor::fromHsv((i * 53) % 360, 120, 90));
    const QImage f = keptFrame(&s.top);
    EXPECT_GT(s.swatch->paints, paints) << i;  // drawn straight under every repaint
    EXPECT_EQ(QColor(f.pixel(60, 70)).name(), s.top.colour.name()) << i;
    EXPECT_EQ(QColor(f.pixel(180, 50)).name(), QColor(Qt::red).name()) << i;
  }
  s.swatch->colour = Qt::yellow;
  s.swatch->update();
  EXPECT_EQ(QColor(keptFrame(&s.top).pixel(180, 50)).name(), QColor(Qt::yellow).name());
  EXPECT_EQ(s.fx->picturesMade(), made);
  // On again: pictures are kept.
  s.fx->setKeepsPictures(true);
  keptFrame(&s.top);
  s.repaintBelow(Qt::black);
  keptFrame(&s.top);
  EXPECT_TRUE(s.fx->hasPicture());
}

}  // namespace
