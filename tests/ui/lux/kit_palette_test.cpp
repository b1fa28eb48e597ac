// The indigo kit palette, its shadows and the serif title style.
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "core/ui/fonts.h"
#include "core/ui/paint.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/story_list/vl_ui.h"

namespace {
// One row of the palette table: an accessor as a member pointer and the packed colour it must
// return in each look.
struct Role {
  const char* name;
  QColor (LuxColors::*get)() const;
  quint32 dark;
  quint32 light;
};
}  // namespace

TEST(LuxColorsTest, RolesInBothLooks) {
  // Values are alpha, red, green, blue. Several roles are translucent: the dark glass 0x0BFFFFFF
  // is white at an alpha of 11 out of 255.
  const Role roles[] = {
      {"bg", &LuxColors::bg, 0xFF07080F, 0xFFF5F4FA},
      {"surface", &LuxColors::surface, 0xFF121420, 0xFFFFFFFF},
      {"glass", &LuxColors::glass, 0x0BFFFFFF, 0xFFFFFFFF},
      {"surface2", &LuxColors::surface2, 0x13FFFFFF, 0xFFF3F1FB},
      {"navFill", &LuxColors::navFill, 0xF012141F, 0xF5FFFFFF},
      {"border", &LuxColors::border, 0x14FFFFFF, 0x14141228},
      {"border2", &LuxColors::border2, 0x24FFFFFF, 0x1F141228},
      {"text", &LuxColors::text, 0xFFF5F3FF, 0xFF16142A},
      {"textSoft", &LuxColors::textSoft, 0xFFC4C2DA, 0xFF55526E},
      {"textMuted", &LuxColors::textMuted, 0xFF9C9AB8, 0xFF6E6B88},
      {"accent", &LuxColors::accent, 0xFF8B7CFF, 0xFF5B4BFF},
      {"accentText", &LuxColors::accentText, 0xFFB3A6FF, 0xFF4A3AE8},
      {"pink", &LuxColors::pink, 0xFFFF6B9A, 0xFFF0457E},
      {"green", &LuxColors::green, 0xFF34D399, 0xFF12A26B},
      {"amber", &LuxColors::amber, 0xFFFFC75F, 0xFFE59A0B},
      {"teal", &LuxColors::teal, 0xFF3FD6C6, 0xFF0FB5A4},
  };
  const LuxColors dark(true), light(false);
  for (const Role& r : roles) {
    // rgba() includes the alpha byte, so a role with the right hue but the wrong opacity fails
    // too. The label names the role, since all rows share this line.
    EXPECT_EQ((dark.*r.get)().rgba(), r.dark) << r.name << " dark";
    EXPECT_EQ((light.*r.get)().rgba(), r.light) << r.name << " light";
  }
  // The outer gradient colours must be the accent and pink roles themselves; only the middle one
  // has a value of its own.
  const QList<QColor> gd = dark.gradColors(), gl = light.gradColors();
  ASSERT_EQ(gd.size(), 3);
  ASSERT_EQ(gl.size(), 3);
  EXPECT_EQ(gd[0], dark.accent());
  EXPECT_EQ(gd[1].rgba(), 0xFFC66BFFu);
  EXPECT_EQ(gd[2], dark.pink());
  EXPECT_EQ(gl[0], light.accent());
  EXPECT_EQ(gl[1].rgba(), 0xFFA24BFFu);
  EXPECT_EQ(gl[2], light.pink());

  // The roles it does not change come from the base palette.
  EXPECT_EQ(dark.gold(), AppColors(true).gold());
  EXPECT_EQ(light.card(), AppColors(false).card());
}

TEST(LuxColorsTest, BorderDiffersFromTheBasePaletteOnlyInLightMode) {
  EXPECT_EQ(LuxColors(true).border(), AppColors(true).border());
  EXPECT_EQ(LuxColors(true).border().rgba(), 0x14FFFFFFu);
  EXPECT_EQ(AppColors(false).border().rgba(), 0x14000000u);
  EXPECT_EQ(LuxColors(false).border().rgba(), 0x14141228u);
}

TEST(LuxColorsTest, SubclassRolesReachTheKit) {
  // Overrides two roles and inherits the rest, to show that gradient and glow are derived from the
  // overridden roles.
  struct Warm : LuxColors {
    using LuxColors::LuxColors;
    QColor accent() const override { return Qt::red; }
    QList<QColor> gradColors() const override { return {Qt::red, Qt::yellow}; }
  };
  const Warm warm(true);
  // Called through the base type, so the red can only appear if the roles are virtual.
  const LuxColors& asKit = warm;
  EXPECT_EQ(asKit.accent(), QColor(Qt::red));
  const QLinearGradient g = asKit.grad(QRectF(0, 0, 100, 40));
  // The stops follow the number of colours: with two, the second is at 1.0, while the three
  // default ones put the middle at 0.5.
  ASSERT_EQ(g.stops().size(), 2);
  EXPECT_EQ(g.stops()[1].first, 1.0);
  EXPECT_EQ(asKit.glow()[0].color, withAlphaPct(QColor(Qt::red), 45));
}

TEST(LuxColorsTest, CompositeRoles) {
  for (bool dark : {true, false}) {
    const LuxColors c(dark);
    const QLinearGradient g = c.grad(QRectF(10, 20, 100, 50));
    EXPECT_EQ(g.start(), QPointF(10, 20));
    // The gradient runs corner to corner, so it ends at (10 + 100, 20 + 50) = (110, 70).
    EXPECT_EQ(g.finalStop(), QPointF(110, 70));
    ASSERT_EQ(g.stops().size(), 3);
    EXPECT_EQ(g.stops()[1].first, 0.5);
    EXPECT_EQ(g.stops()[2].second, c.gradColors()[2]);

    const BoxShadows glow = c.glow();
    ASSERT_EQ(glow.size(), 1u);
    // The alpha is 45 percent in the dark look, 0x73 = 115 of 255, and 35 percent in the light
    // one, 0x59 = 89.
    EXPECT_EQ(glow[0].color.rgba(), dark ? 0x738B7CFFu : 0x595B4BFFu);
    EXPECT_EQ(glow[0].blur, 26);
    EXPECT_EQ(glow[0].spread, -8);
    EXPECT_EQ(glow[0].offset, QPointF(0, 10));

    const BoxShadows soft = c.softShadow();
    ASSERT_EQ(soft.size(), 1u);
    EXPECT_EQ(soft[0].color.rgba(), dark ? 0x59000000u : 0x1A281E5Au);
    EXPECT_EQ(soft[0].spread, dark ? -12 : -10);
    EXPECT_EQ(soft[0].offset, QPointF(0, dark ? 12 : 10));
    EXPECT_EQ(soft[0].blur, 24);
  }
  // Dark cards get no shadow at all, so callers have to accept an empty list.
  EXPECT_TRUE(vlCardShadow(true).empty());
  const BoxShadows card = vlCardShadow(false);
  ASSERT_EQ(card.size(), 2u);
  EXPECT_EQ(card[0], (BoxShadow{QColor::fromRgba(0x0F000000), QPointF(0, 6), 16, 0}));
  EXPECT_EQ(card[1], (BoxShadow{QColor::fromRgba(0x08000000), QPointF(0, 1), 4, 0}));
}

TEST(LuxSerifTest, DefaultsAndGivenValues) {
  const LuxTextStyle a = luxSerif(Qt::white, 19);
  EXPECT_EQ(a.weight, 700);
  EXPECT_DOUBLE_EQ(a.height, 1.3);
  EXPECT_DOUBLE_EQ(a.letterSpacing, -0.2);
  EXPECT_EQ(a.color, QColor(Qt::white));
  EXPECT_EQ(a.families.value(0), "VlSerifBn");
  EXPECT_DOUBLE_EQ(a.lineHeight(), 19 * 1.3);

  // Only weight and height are given, so the letter spacing must keep its default of -0.2, which
  // the font check below relies on.
  const LuxTextStyle b = luxSerif(Qt::black, 13, {.weight = 800, .height = 1.25});
  EXPECT_EQ(b.weight, 800);
  EXPECT_DOUBLE_EQ(b.height, 1.25);
  const QFont f = b.font();
  EXPECT_EQ(f.pixelSize(), 13);
  EXPECT_EQ(f.weight(), QFont::ExtraBold);
  EXPECT_NEAR(f.letterSpacing(), -0.2, 1.0 / 64);  // Qt keeps 1/64 pixel steps

  // "VlSerifBn" resolves to the shipped Bengali serif.
  EXPECT_EQ(QFontInfo(a.font()).family(), fonts::kSerif);
}

TEST(BoxShadowTest, BlurredShadowFallsOffAndHonoursSpread) {
  QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it has finished before pixels are read from the
    // image.
    QPainter p(&img);
    // Spread -4 shrinks the box to 64..136 across and, with the offset of 10, to 74..146 down. Its
    // centre is therefore (100, 110), and y = 146 is the bottom edge, where the blur is only
    // partly opaque.
    paintBoxShadows(p, QRectF(60, 60, 80, 80), 10, {BoxShadow{Qt::black, QPointF(0, 10), 20, -4}});
  }
  // Solid under the middle, fading towards the edge, nothing far away.
  EXPECT_GT(qAlpha(img.pixel(100, 110)), 200);
  const int edge = qAlpha(img.pixel(100, 150 - 4));
  EXPECT_GT(edge, 40);
  EXPECT_LT(edge, 200);
  EXPECT_EQ(qAlpha(img.pixel(2, 2)), 0);
  // Reach covers where the blur ends.
  const QMarginsF reach = boxShadowReach({BoxShadow{Qt::black, QPointF(0, 10), 20, -4}});
  // The downward offset adds to the reach below and takes from the reach above, but the blur is
  // wide enough to leave some above as well.
  EXPECT_GT(reach.bottom(), reach.top());
  EXPECT_GT(reach.top(), 0);
}
