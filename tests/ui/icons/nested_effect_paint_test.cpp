// Icons whose pictures come through a graphics effect still paint when the card around them has
// an effect of its own (the kept picture of glass, a soft shadow, a rising entrance, a fade): the
// category badge's tile and the kit's glyph tile show their colours, on screen and in a grab.
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "widgets/icons/category_icons.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

void settleNested() {
  for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

struct Outer {
  const char* name;
  std::function<QWidget*(QWidget* content)> wrap;
};

struct Inner {
  const char* name;
  std::function<QWidget*()> make;
  QPointF probe;  // inside the tile, clear of the drawing, as a fraction of the widget
  QColor want;    // roughly what the tile shows there
};

}  // namespace

TEST(NestedEffectPaint, IconTilesPaintInsideCardsWithEffects) {
  testsupport::Isolation iso;
  AnimDriver::setAnimationsDisabled(true);
  const LuxColors colors(false);
  const Outer outers[] = {
      {"plain", [](QWidget* c) { return c; }},
      {"glass",
       [&](QWidget* c) -> QWidget* { return new LuxGlass(colors, c, {.padding = QMargins(8, 8, 8, 8)}); }},
      {"shadowed glass",
       [&](QWidget* c) -> QWidget* {
         return new LuxGlass(colors, c, {.padding = QMargins(8, 8, 8, 8), .shadow = true});
       }},
      {"glass in glass",
       [&](QWidget* c) -> QWidget* {
         return new LuxGlass(colors, new LuxGlass(colors, c, {.padding = QMargins(6, 6, 6, 6)}),
                             {.padding = QMargins(6, 6, 6, 6), .shadow = true});
       }},
      {"faded",
       [](QWidget* c) -> QWidget* {
         auto* box = new QWidget;
         auto* l = new QVBoxLayout(box);
         l->setContentsMargins(8, 8, 8, 8);
         l->addWidget(c);
         auto* fx = new QGraphicsOpacityEffect(box);
         fx->setOpacity(0.999);
         box->setGraphicsEffect(fx);
         return box;
       }},
  };
  const Inner inners[] = {
      {"category badge",
       [] {
         return new CategoryIconBadge(QStringLiteral("রহস্য"), QString(), QColor(0x2F7BFF), 40, false, false);
       },
       {0.12, 0.88},
       QColor(0x10, 0x12, 0x20)},
      {"glyph tile",
       [] { return new LuxGlyph(LuxGlyphType::hourglass, LuxGlyphPalette::indigo, 40, true, false); },
       {0.22, 0.22},
       QColor(0x90, 0x70, 0xFF)},
  };
  for (const Outer& o : outers) {
    for (const Inner& in : inners) {
      SCOPED_TRACE(std::string(o.name) + " around " + in.name);
      QWidget host;
      testsupport::fillBackground(&host, Qt::white);
      host.resize(220, 160);
      auto* lay = new QVBoxLayout(&host);
      lay->setContentsMargins(40, 30, 40, 30);
      QWidget* icon = in.make();
      auto* holder = new QWidget;
      auto* hl = new QVBoxLayout(holder);
      hl->setContentsMargins(12, 12, 12, 12);
      hl->addWidget(icon, 0, Qt::AlignCenter);
      lay->addWidget(o.wrap(holder), 0, Qt::AlignCenter);
      host.show();
      settleNested();
      host.repaint();
      settleNested();
      const QImage shot = host.grab().toImage();
      const QPoint at =
          icon->mapTo(&host, QPoint(int(in.probe.x() * icon->width()), int(in.probe.y() * icon->height())));
      const QColor got = QColor::fromRgb(shot.pixel(at));
      // Not the white page: the tile was painted (a blank badge shows the card's near-white glass).
      EXPECT_LT(got.lightness(), 200) << got.name().toStdString();
      const int apart =
          std::max({std::abs(got.red() - in.want.red()), std::abs(got.green() - in.want.green()),
                    std::abs(got.blue() - in.want.blue())});
      EXPECT_LT(apart, 110) << got.name().toStdString();
      testsupport::renderToPng(&host,
                               QStringLiteral("nested_%1_%2").arg(o.name, in.name).replace(u' ', u'_'));
    }
  }
}
