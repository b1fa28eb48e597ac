// A scroll over the glowing background: what the window holds after it (the pixels a person sees,
// read back from the platform's backing store) is what a fresh paint of the window gives, for the
// see-through scroll areas the pages build (translucent content, content without a background of
// its own) and a plain one.
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

enum class Content { translucent, noBackground, plain };

// Rows of text in a scroll area that lets the page behind show through, as the review pages build it.
QScrollArea* rowsOver(Content kind, int rows) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll->viewport()->setAutoFillBackground(false);
  auto* inner = new QWidget;
  if (kind == Content::translucent) inner->setAttribute(Qt::WA_TranslucentBackground);
  if (kind == Content::noBackground) inner->setAttribute(Qt::WA_NoSystemBackground);
  auto* col = new QVBoxLayout(inner);
  for (int i = 0; i < rows; ++i) {
    auto* row = new QLabel(QStringLiteral("সারি %1 — ████████████████").arg(i));
    row->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 18px;"));
    col->addWidget(row);
  }
  scroll->setWidget(inner);
  return scroll;
}

// Pixels that differ by more than a faint shade.
int differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
          std::abs(qBlue(p) - qBlue(q)) > 40)
        ++n;
    }
  return n;
}

}  // namespace

TEST(LuxAmbientScroll, AScrollLeavesWhatAFreshPaintWouldShow) {
  testsupport::Isolation iso;
  AnimDriver::setAnimationsDisabled(true);
  for (Content kind : {Content::translucent, Content::noBackground, Content::plain}) {
    SCOPED_TRACE(int(kind));
    VellumoApp app;
    app.resize(600, 500);
    auto* page = new Page;
    auto* pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* cl = new QVBoxLayout(content);
    QScrollArea* list = rowsOver(kind, 80);
    cl->addWidget(list);
    pl->addWidget(new LuxAmbient(LuxColors(true), content));
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    app.show();
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return app.windowHandle() && app.windowHandle()->isExposed(); }));
    testsupport::settle();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 600);
    for (int step : {137, 61, 250, -90, 13}) {
      SCOPED_TRACE(step);
      bar->setValue(bar->value() + step);
      testsupport::settle();
      const QImage shown =
          app.screen()->grabWindow(app.winId()).toImage().convertToFormat(QImage::Format_RGB32);
      const QImage fresh = app.grab().toImage().convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(shown.size(), fresh.size());
      EXPECT_LT(differing(shown, fresh), 50);
    }
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}
