// The plain tap of widgets that paint themselves: the press and the release both on the widget.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "core/ui/tap_widget.h"

namespace {
// Sends a mouse event straight to w (as Qt does to the widget under the press) and tells whether
// w took it.
bool send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  // A press reports its own button as held. A release reports none, since the button is already up
  // by then.
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  // A QMouseEvent starts out accepted and QWidget's own handlers ignore it, so false means w let
  // the event pass on. The widgets sent to here have no parent that could accept it in their
  // place.
  return e.isAccepted();
}
}  // namespace

TEST(TapWidgetTest, TapsOnlyWhenThePressAndTheReleaseAreBothOnIt) {
  struct Step {
    QEvent::Type type;
    QPoint at;
    Qt::MouseButton button = Qt::LeftButton;
  };
  // The widgets below are 100 by 40, so (20, 10) falls inside and (200, 10) lies to the right of
  // the edge.
  const QPoint in(20, 10), out(200, 10);
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int taps;
  };
  const Case cases[] = {
      {"press and release on it", {{QEvent::MouseButtonPress, in}, {QEvent::MouseButtonRelease, in}}, 1},
      {"released off it", {{QEvent::MouseButtonPress, in}, {QEvent::MouseButtonRelease, out}}, 0},
      {"a release without its press", {{QEvent::MouseButtonRelease, in}}, 0},
      {"pressed off it, released on it",
       {{QEvent::MouseButtonPress, out}, {QEvent::MouseButtonRelease, in}},
       0},
      {"the right button",
       {{QEvent::MouseButtonPress, in, Qt::RightButton}, {QEvent::MouseButtonRelease, in, Qt::RightButton}},
       0},
      {"one press, two releases",
       {{QEvent::MouseButtonPress, in}, {QEvent::MouseButtonRelease, in}, {QEvent::MouseButtonRelease, in}},
       1},
  };
  // Each case gets its own widget, so a press left open by one case cannot pair with a release of
  // the next. In the two-release case the first release uses up the press and the count stays 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int taps = 0;
    TapWidget w([&taps]() { ++taps; });
    w.resize(100, 40);
    for (const Step& s : c.steps) send(&w, s.type, s.at, s.button);
    EXPECT_EQ(taps, c.taps);
  }
}

TEST(TapWidgetTest, APressItTakesStaysWithItAndOneWithoutATapPassesOn) {
  TapWidget plain;
  plain.resize(100, 40);
  EXPECT_FALSE(send(&plain, QEvent::MouseButtonPress, {20, 10}));
  TapWidget tapped([]() {});
  tapped.resize(100, 40);
  EXPECT_TRUE(send(&tapped, QEvent::MouseButtonPress, {20, 10}));
  // Having a tap is not enough to take the press: x = 200 is beyond the width of 100, so this one
  // passes on.
  EXPECT_FALSE(send(&tapped, QEvent::MouseButtonPress, {200, 10}));
}

namespace {
// A widget whose tappable part is its left half, on a base with constructors of its own.
class HalfTap : public TapOn<QLabel> {
 public:
  // The label text goes through TapOn to QLabel's constructor, which leaves no place for the tap
  // there; it is set afterwards.
  explicit HalfTap(std::function<void()> onTap) : TapOn<QLabel>(QStringLiteral("half")) {
    setOnTap(std::move(onTap));
    resize(100, 40);
  }

 protected:
  // At a width of 100 the columns 0 to 49 take taps: 20 hits and 80 does not. The rect check also
  // turns away negative x and rows above or below the widget.
  bool tapHits(QPoint pos) const override { return pos.x() < width() / 2 && rect().contains(pos); }
};
}  // namespace

TEST(TapWidgetTest, APartOfTheWidgetTakesTapsOnlyWhenThePressAndTheReleaseFallOnThatPart) {
  const QPoint part(20, 10), rest(80, 10), off(200, 10);
  struct Case {
    const char* what;
    QPoint press, release;
    bool pressTaken;
    int taps;
  };
  const Case cases[] = {
      {"press and release on the part", part, part, true, 1},
      {"released on the rest of the widget", part, rest, true, 0},
      {"released off the widget", part, off, true, 0},
      {"pressed on the rest, released on the part", rest, part, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int taps = 0;
    HalfTap w([&taps]() { ++taps; });
    // The press is judged by the part as well: at x = 80 it is on the widget but not taken, so the
    // later release on the part has no press to complete.
    EXPECT_EQ(send(&w, QEvent::MouseButtonPress, c.press), c.pressTaken);
    send(&w, QEvent::MouseButtonRelease, c.release);
    EXPECT_EQ(taps, c.taps);
  }
}

TEST(TapWidgetTest, TheEndOfAPressItTookStaysWithItTapOrNotAndOtherReleasesPassOn) {
  TapWidget w([]() {});
  w.resize(100, 40);
  // This one press serves both checks below: the first release ends it even though it falls
  // outside, which leaves the second release without a press.
  send(&w, QEvent::MouseButtonPress, {20, 10});
  EXPECT_TRUE(send(&w, QEvent::MouseButtonRelease, {200, 10}));  // dragged off: no tap, but its own
  EXPECT_FALSE(send(&w, QEvent::MouseButtonRelease, {20, 10}));  // no press before it
}
