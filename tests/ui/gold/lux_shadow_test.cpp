// The shadows of gold-kit widgets are asked of the widget only while it stands: Qt asks an effect
// for its reach from ~QWidget, after the widget's own part is gone, and a shadow list read then
// reads a destroyed widget.
#include <QEvent>
#include <QPainterPath>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "core/ui/paint_fx.h"

#include "support/pixels.h"
#include "support/test_support.h"
#include "widgets/gold/gold_shadow.h"

namespace {

struct ProbeState {
  bool dying = false;
  int asked = 0;
  int askedWhileDying = 0;
};

// A widget casting one shadow, with content inside as a panel has (a child destroyed while the
// widget's effect still stands asks for the effect's reach); its list is asked through the state it
// shares with the test.
class ShadowProbe : public QWidget {
 public:
  ShadowProbe(std::shared_ptr<ProbeState> state, QWidget* parent)
      : QWidget(parent), state_(std::move(state)) {
    setFixedSize(120, 80);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(testsupport::swatch(QColor::fromRgba(0xFF3366CC), 60, 30));
    new crm_lux::LuxShadowCaster(
        this,
        [s = state_]() {
          ++s->asked;
          if (s->dying) ++s->askedWhileDying;
          return BoxShadows{{QColor::fromRgba(0x66000000), {0, 6}, 16, 0}};
        },
        QMarginsF(4, 4, 4, 4), 12);
  }
  ~ShadowProbe() override { state_->dying = true; }

 private:
  std::shared_ptr<ProbeState> state_;
};

const BoxShadows kTwoShadows{{QColor::fromRgba(0x55000000), {0, 8}, 18, 0},
                             {QColor::fromRgba(0x332040A0), {0, 0}, 28, -4}};
const QColor kGround = QColor::fromRgba(0xFFE8E4DA);
const QColor kBoxFill = QColor::fromRgba(0xFF203040);

// A host as the kits' columns are: its ground, then the shadows of the casters inside it.
class ShadowHost : public QWidget {
 public:
  ShadowHost() { crm_lux::LuxShadowCaster::makeHost(this); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), kGround);
    crm_lux::LuxShadowCaster::paintShadows(p, this);
  }
};

// An opaque box (a card) casting kTwoShadows, placed by hand.
class CastingBox : public QWidget {
 public:
  explicit CastingBox(QWidget* parent) : QWidget(parent) {
    caster = new crm_lux::LuxShadowCaster(
        this, []() { return kTwoShadows; }, QMarginsF(), 14);
    caster->setKeepsPicture(false);
  }
  crm_lux::LuxShadowCaster* caster;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(box, kBoxFill);
  }
};

// A host that paints the shadows only where its repaint reaches, as the backdrop does.
class PartShadowHost : public QWidget {
 public:
  PartShadowHost() { crm_lux::LuxShadowCaster::makeHost(this); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.fillRect(rect(), kGround);
    crm_lux::LuxShadowCaster::paintShadows(p, this, e->region());
  }
};

// Counts its paints.
class PaintCountingBox : public QWidget {
 public:
  using QWidget::QWidget;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

// A card that grows, shrinks or moves (a list filtered by a key) repaints its host only where its
// shadows were and are: the rest of the page (chips, a search field above it) stays as painted.
TEST(LuxShadows, ACasterThatResizesOrMovesRepaintsOnlyAroundItself) {
  ShadowHost host;
  host.resize(500, 700);
  auto* above = new PaintCountingBox(&host);
  above->setGeometry(20, 10, 200, 30);
  auto* card = new CastingBox(&host);
  card->setGeometry(60, 160, 300, 200);
  host.show();
  testsupport::settle(4);
  ASSERT_GT(above->paints, 0);
  EXPECT_FALSE(card->graphicsEffect()) << "a card that keeps no picture is drawn straight";
  for (const auto& [name, change] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
           {"grown", [&]() { card->resize(300, 420); }},
           {"shrunk", [&]() { card->resize(300, 120); }},
           {"moved", [&]() { card->move(80, 180); }},
           {"hidden and shown", [&]() {
              card->hide();
              card->show();
            }}}) {
    SCOPED_TRACE(name);
    above->paints = 0;
    change();
    testsupport::settle(4);
    EXPECT_EQ(above->paints, 0);
  }
}

// A tall box's shadows come from a picture drawn for a shorter box: what shows is the shadows as
// drawn for the whole box, at its first size and at the next.
TEST(LuxShadows, ATallBoxShowsItsShadowsAsDrawnWholeAtEachHeight) {
  ShadowHost host;
  host.resize(420, 1500);
  auto* card = new CastingBox(&host);
  host.show();
  for (const int height : {1200, 1260, 900}) {
    SCOPED_TRACE(height);
    card->setGeometry(60, 80, 300, height);
    testsupport::settle(4);
    const QImage got = testsupport::rendered(&host);
    QImage want(host.size(), QImage::Format_ARGB32_Premultiplied);
    want.fill(kGround);
    {
      QPainter p(&want);
      paintBoxShadows(p, QRectF(card->geometry()), 14, kTwoShadows);
    }
    // Only around the box: its middle is its own fill.
    QRegion ring(card->geometry().marginsAdded(boxShadowReach(kTwoShadows).toMargins()));
    ring -= card->geometry();
    int apart = 0, seen = 0;
    for (const QRect& r : ring)
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          ++seen;
          const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
          if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
              std::abs(qBlue(a) - qBlue(b)) > 2)
            ++apart;
        }
    ASSERT_GT(seen, 1000);
    EXPECT_EQ(apart, 0);
    // The shadow is there: darker than the ground just under the box's bottom edge.
    EXPECT_LT(qRed(got.pixel(210, card->geometry().bottom() + 6)), kGround.red() - 10);
  }
}

TEST(LuxShadows, AreNeverAskedOfAWidgetBeingDestroyed) {
  struct Case {
    const char* name;
    bool hosted;    // a host above paints the shadows; else the widget's own effect does
    bool withHost;  // destroyed with the window around it, else on its own
  };
  for (const Case c :
       {Case{"own effect, alone", false, false}, Case{"own effect, with its window", false, true},
        Case{"hosted, alone", true, false}, Case{"hosted, with its window", true, true}}) {
    SCOPED_TRACE(c.name);
    auto state = std::make_shared<ProbeState>();
    auto window = std::make_unique<QWidget>();
    window->resize(400, 300);
    auto* lay = new QVBoxLayout(window.get());
    lay->setContentsMargins(40, 40, 40, 40);
    if (c.hosted) crm_lux::LuxShadowCaster::makeHost(window.get());
    QPointer<ShadowProbe> probe = new ShadowProbe(state, window.get());
    lay->addWidget(probe);
    window->show();
    testsupport::settle(4);
    ASSERT_GT(state->asked, 0);  // its shadows were painted
    if (c.withHost)
      window.reset();
    else
      delete probe.data();
    testsupport::settle(2);
    EXPECT_FALSE(probe);
    EXPECT_EQ(state->askedWhileDying, 0);
  }
}

// A small repaint of a host looks again at a caster it found elsewhere (or hidden) on the repaint
// before, once the caster's parents have moved it or shown it in the repainted part: its shadows are
// painted there and its opaque middle counts there.
TEST(LuxShadows, ASmallRepaintFindsACasterWhereItsParentsHaveBroughtIt) {
  for (const bool hiddenFirst : {false, true}) {
    SCOPED_TRACE(hiddenFirst ? "shown again" : "its holder moved");
    PartShadowHost host;
    host.resize(500, 700);
    auto* holder = new QWidget(&host);
    holder->setGeometry(0, 0, 500, 300);
    auto* card = new CastingBox(holder);
    card->caster->setOpaqueInside(true);
    card->setGeometry(60, 60, 300, 160);
    if (hiddenFirst) card->hide();
    host.show();
    testsupport::settle(4);
    // Where the card comes to lie: the box, and a strip just under its bottom edge (a render of a
    // part puts it where its top-left says, here as in the host).
    const QRect box(60, 360, 300, 160);
    const QRect under(box.left() + 40, box.bottom() + 3, box.width() - 80, 8);
    const QRegion part = QRegion(under) | QRegion(box.adjusted(40, 40, -40, -40));
    QImage before(host.size(), QImage::Format_ARGB32_Premultiplied);
    before.fill(Qt::transparent);
    host.render(&before, part.boundingRect().topLeft(), part);
    ASSERT_EQ(before.pixel(under.center()), kGround.rgba()) << "nothing lies there yet";
    EXPECT_TRUE(crm_lux::LuxShadowCaster::coveredByOpaque(&host, part).isEmpty());
    holder->move(0, 300);
    if (hiddenFirst) card->show();
    ASSERT_EQ(QRect(card->mapTo(&host, QPoint(0, 0)), card->size()), box);
    QImage after(host.size(), QImage::Format_ARGB32_Premultiplied);
    after.fill(Qt::transparent);
    host.render(&after, part.boundingRect().topLeft(), part);
    EXPECT_LT(qRed(after.pixel(under.center())), kGround.red() - 10) << "its shadow under its bottom edge";
    const QRegion covered = crm_lux::LuxShadowCaster::coveredByOpaque(&host, part);
    EXPECT_TRUE(covered.contains(box.center()));
    EXPECT_EQ(covered & part, crm_lux::LuxShadowCaster::coveredByOpaque(&host) & part);
  }
}
