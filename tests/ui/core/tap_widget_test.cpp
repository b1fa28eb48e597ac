// The plain tap of widgets that paint themselves: the press and the release both on the widget.
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "core/ui/tap_widget.h"

namespace {
// Sends a mouse event straight to w (as Qt does to the widget under the press) and tells whether
// w took it.
bool send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  return e.isAccepted();
}
}  // namespace

TEST(TapWidgetTest, TapsOnlyWhenThePressAndTheReleaseAreBothOnIt) {
  struct Step {
    QEvent::Type type;
    QPoint at;
    Qt::MouseButton button = Qt::LeftButton;
  };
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
  EXPECT_FALSE(send(&tapped, QEvent::MouseButtonPress, {200, 10}));
}
