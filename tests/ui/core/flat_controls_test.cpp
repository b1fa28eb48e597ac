// The flat icon button and the flat switch every kit draws its own look with.
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/flat_icon_button.h"
#include "core/ui/flat_switch.h"
#include "support/pixels.h"

using testsupport::near;
using testsupport::rendered;

namespace {
// Black at `pct` per cent over white.
QColor blackOverWhite(int pct) {
  const int v = qRound(255 * (1 - pct / 100.0));
  return QColor::fromRgb(v, v, v);
}
}  // namespace

TEST(FlatIconButton, TheDiscFollowsPointerPressAndTheLook) {
  struct Case {
    const char* what;
    FlatIconLook look;
    bool hover, down, enabled;
    int discPct;  // 0: no disc
  };
  const QColor ink = Qt::black;
  const Case cases[] = {
      {"at rest", {.ink = ink}, false, false, true, 0},
      {"under the pointer", {.ink = ink}, true, false, true, 8},
      {"pressed", {.ink = ink}, true, true, true, 16},
      {"pressed by the keyboard", {.ink = ink}, false, true, true, 16},
      {"disabled keeps the disc by default", {.ink = ink}, true, false, false, 8},
      {"disabled without the disc", {.ink = ink, .discWhileDisabled = false}, true, true, false, 0},
      {"press adds nothing: the hover disc",
       {.ink = ink, .hoverPct = 10, .pressPct = 0},
       true,
       true,
       true,
       10},
      {"press adds nothing: no pointer, no disc",
       {.ink = ink, .hoverPct = 10, .pressPct = 0},
       false,
       true,
       true,
       0},
      {"no disc at all", {.ink = ink, .hoverPct = 0, .pressPct = 0}, true, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlatIconButton b(QStringLiteral("arrow_back"), c.look);
    b.setAttribute(Qt::WA_UnderMouse, c.hover);
    b.setDown(c.down);
    b.setEnabled(c.enabled);
    // Inside the disc, clear of the icon in the middle.
    EXPECT_TRUE(near(rendered(&b).pixel(6, 20), blackOverWhite(c.discPct), 3));
  }
}

TEST(FlatIconButton, ADisabledButtonTakesItsOffColourAndOpacity) {
  FlatIconButton b(QStringLiteral("stop"),
                   FlatIconLook{.ink = Qt::black, .off = Qt::red, .disabledOpacity = 0.4});
  EXPECT_EQ(b.size(), QSize(40, 40));
  EXPECT_DOUBLE_EQ(b.drawnOpacity(), 1.0);
  b.setEnabled(false);
  EXPECT_DOUBLE_EQ(b.drawnOpacity(), 0.4);
  // The filled square of the icon, in the off colour at 40 per cent over white.
  EXPECT_TRUE(near(rendered(&b).pixel(20, 20), QColor::fromRgb(255, 153, 153), 6));
}

namespace {
class ShownSwitch : public FlatSwitch {
 public:
  explicit ShownSwitch(bool on) : FlatSwitch(SwitchLook{.on = Qt::blue, .off = Qt::gray}), on_(on) {
    setCheckable(false);
  }

 protected:
  bool shownOn() const override { return on_; }

 private:
  bool on_;
};
}  // namespace

TEST(FlatSwitch, TheKnobSitsAtTheSideOfTheStateAndTheLookIsReadAtPaint) {
  QColor on = Qt::blue;
  FlatSwitch s([&on]() { return SwitchLook{.on = on, .off = Qt::gray, .knob = Qt::white}; });
  ASSERT_EQ(s.size(), QSize(46, 26));
  // Left knob centre, right knob centre: 1 + 3 + 9 from each side, in the middle row.
  const QPoint left(13, 13), right(32, 13);
  EXPECT_TRUE(near(rendered(&s).pixel(left), Qt::white, 3));
  EXPECT_TRUE(near(rendered(&s).pixel(right), Qt::gray, 3));
  QTest::mouseClick(&s, Qt::LeftButton);
  ASSERT_TRUE(s.isChecked());
  EXPECT_TRUE(near(rendered(&s).pixel(left), Qt::blue, 3));
  EXPECT_TRUE(near(rendered(&s).pixel(right), Qt::white, 3));
  on = Qt::green;
  EXPECT_TRUE(near(rendered(&s).pixel(left), Qt::green, 3));

  // A switch that only shows what the page says stays where it is when tapped.
  ShownSwitch shown(true);
  QTest::mouseClick(&shown, Qt::LeftButton);
  EXPECT_TRUE(near(rendered(&shown).pixel(right), Qt::white, 3));
  EXPECT_TRUE(near(rendered(&shown).pixel(left), Qt::blue, 3));
}
