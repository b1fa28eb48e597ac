// The busy layer holds the keyboard focus while it stands: a key pressed again on the button that
// started the action reaches the layer, Tab cannot walk out to the buttons under it, and the focus
// comes back when it goes.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/busy_layer.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"

TEST(BusyLayerTest, WhileItStandsKeysReachTheLayerNotTheButtonUnderIt) {
  testsupport::Isolation iso;
  VellumoApp app;
  app.resize(600, 500);
  app.show();
  auto* page = new Page;
  auto* lay = new QVBoxLayout(page);
  auto* layer = new BusyLayer(page);
  int taps = 0;
  // Each control starts an action that puts the layer up and keeps it there.
  const auto act = [&taps, layer, page]() {
    ++taps;
    layer->setGeometry(page->rect());
    layer->show();
    layer->raise();
  };
  auto* push = new QPushButton(QStringLiteral("নিশ্চিত"));
  QObject::connect(push, &QPushButton::clicked, push, act);
  lay->addWidget(push);
  auto* ink = new LuxGlass(LuxColors::current(), new QLabel(QStringLiteral("ফেরত নিন")), {.onTap = act});
  lay->addWidget(ink);
  auto* field = new QPushButton(QStringLiteral("অন্য কিছু"));
  lay->addWidget(field);
  app.navigator()->open(page, Navigator::Transition::None);
  testsupport::settle();
  QWindow* window = app.windowHandle();
  ASSERT_TRUE(window);

  const struct {
    const char* what;
    QWidget* button;
    Qt::Key key;
  } cases[] = {
      {"Space on a push button", push, Qt::Key_Space},
      {"Return on a tap surface", ink, Qt::Key_Return},
      {"Enter on a tap surface", ink, Qt::Key_Enter},
      {"Space on a tap surface", ink, Qt::Key_Space},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    taps = 0;
    c.button->setFocus();
    ASSERT_EQ(app.focusWidget(), c.button);
    QTest::keyClick(window, c.key);
    ASSERT_EQ(taps, 1);
    EXPECT_EQ(app.focusWidget(), layer);
    QTest::keyClick(window, c.key);
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(app.focusWidget(), layer);
    QTest::keyClick(window, c.key);
    EXPECT_EQ(taps, 1);
    // Covered by another page and back, it still stands and still holds the keys.
    app.navigator()->open(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.navigator()->pop();
    testsupport::settle();
    ASSERT_TRUE(layer->isVisible());
    EXPECT_EQ(app.focusWidget(), layer);
    QTest::keyClick(window, c.key);
    EXPECT_EQ(taps, 1);
    // Gone, it hands the focus back: the next key is a new action.
    layer->hide();
    EXPECT_EQ(app.focusWidget(), c.button);
    QTest::keyClick(window, c.key);
    EXPECT_EQ(taps, 2);
    layer->hide();
  }
}
