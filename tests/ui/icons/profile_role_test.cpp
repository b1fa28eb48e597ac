// The role table, the Bengali digits of the profile, the glyph's strokes and repaints, and the role
// pill in both looks.
#include <QHBoxLayout>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "support/test_support.h"

#include "core/bn_text.h"
#include "core/ui/paint.h"
#include "support/pixels.h"
#include "support/render.h"
#include "widgets/icons/profile_glyph.h"

namespace {

using testsupport::near;

// Where a point falls (0..1) along a linear gradient from a to b.
double along(QPointF a, QPointF b, QPointF p) {
  const QPointF d = b - a;
  return QPointF::dotProduct(p - a, d) / QPointF::dotProduct(d, d);
}

using testsupport::PaintCounter;

}  // namespace

TEST(ProfileRoleTest, CodesMapExactlyToGlyphAndLabel) {
  const struct {
    const char* code;
    PGlyph kind;
    const char* label;
  } cases[] = {
      {"writer", PGlyph::quill, "লেখক"},
      {"reviewer", PGlyph::lens, "রিভিউয়ার"},
      {"editor", PGlyph::pen, "এডিটর"},
      {"content_manager", PGlyph::clipboard, "কনটেন্ট ম্যানেজার"},
      {"moderator", PGlyph::shield, "মডারেটর"},
      {"social_media", PGlyph::megaphone, "সোশ্যাল মিডিয়া কনটেন্ট ক্রিয়েটর"},
      {"pd_curator", PGlyph::scroll, "চিরায়ত কিউরেটর"},
      {"sub_admin", PGlyph::key, "সাব-অ্যাডমিন"},
      {"admin", PGlyph::crown, "অ্যাডমিন"},
      {"Admin", PGlyph::spark, "Admin"},
      {"reader", PGlyph::spark, "reader"},
      {"admin ", PGlyph::spark, "admin "},
      {"", PGlyph::spark, ""},
  };
  for (const auto& c : cases) {
    const auto [kind, label] = profileRole(QString::fromUtf8(c.code));
    EXPECT_EQ(kind, c.kind) << c.code;
    EXPECT_EQ(label, QString::fromUtf8(c.label)) << c.code;
  }
}

TEST(ProfileRoleTest, BengaliDigitsAndStrokeWidths) {
  EXPECT_EQ(luxBn(0), QStringLiteral("০"));
  EXPECT_EQ(luxBn(1207), QStringLiteral("১২০৭"));
  EXPECT_EQ(luxBn(-45), QStringLiteral("-৪৫"));
  const PGlyphStrokes s = profileGlyphStrokes(14);
  EXPECT_NEAR(s.outline, 1.19, 1e-9);
  EXPECT_NEAR(s.thin, 0.77, 1e-9);
}

// A new colour list repaints the glyph (a mode switch shows at once); the same list does not.
TEST(ProfileRoleTest, GlyphRepaintsOnNewColoursOnly) {
  QWidget host;
  host.resize(60, 60);
  auto* g = new ProfileGlyph(PGlyph::crown, 40, {Qt::white, argb(0xFFFFE3EE)}, &host);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  QCoreApplication::processEvents();
  PaintCounter counter;
  g->installEventFilter(&counter);
  g->setColors({Qt::white, argb(0xFFFFE3EE)});
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  g->setColors({argb(0xFF5B4BFF), argb(0xFFF0457E)});
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
  g->setKind(PGlyph::crown);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
}

// Every role's pill, in both looks: the disc's gradient and the pill's own fill where nothing else
// is drawn.
TEST(ProfileRoleTest, PillRendersInBothLooks) {
  const QStringList roles = {QStringLiteral("writer"),     QStringLiteral("reviewer"),
                             QStringLiteral("editor"),     QStringLiteral("content_manager"),
                             QStringLiteral("moderator"),  QStringLiteral("social_media"),
                             QStringLiteral("pd_curator"), QStringLiteral("sub_admin"),
                             QStringLiteral("admin"),      QStringLiteral("moderator_x")};
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const LuxColors c(dark);
    QWidget sheet;
    testsupport::fillBackground(&sheet, c.bg());
    auto* col = new QVBoxLayout(&sheet);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(14);
    QList<ProfileRolePill*> pills;
    for (const QString& r : roles) {
      auto* pill = new ProfileRolePill(c, r);
      col->addWidget(pill, 0, Qt::AlignLeft);
      pills.append(pill);
    }
    sheet.resize(360, 20 + 48 * int(roles.size()));
    sheet.show();
    QCoreApplication::processEvents();
    const QImage img = sheet.grab().toImage();
    testsupport::renderToPng(&sheet, dark ? QStringLiteral("profile_role_pills_dark")
                                          : QStringLiteral("profile_role_pills_light"));
    for (ProfileRolePill* pill : pills) {
      SCOPED_TRACE(pill->label().toStdString());
      EXPECT_EQ(pill->height(), 34);
      const QPoint o = pill->mapTo(&sheet, QPoint(0, 0));
      // Inside the disc, left of the glyph's box.
      const QRectF d = pill->disc();
      const QPointF inDisc = d.center() - QPointF(8, 0);
      const double t = along(d.topLeft(), d.bottomRight(), inDisc);
      const QList<QColor> g = c.gradColors();
      const QColor want = t <= 0.5 ? lerpColor(g[0], g[1], t / 0.5) : lerpColor(g[1], g[2], (t - 0.5) / 0.5);
      EXPECT_TRUE(near(img.pixel((o + inDisc.toPoint())), want, 24));
      // The pill's fill between the label and its right end.
      const QPointF inPill(pill->width() - 6, pill->height() / 2.0);
      const double u = along(QPointF(0, 0), QPointF(pill->width(), pill->height()), inPill);
      const QRgb got = img.pixel(o + inPill.toPoint());
      if (dark) {
        // The fill is see-through: part of the shadow (the middle colour at 16 %) shows under it.
        const QColor tint =
            lerpColor(withAlphaPct(argb(0xFF8B7CFF), 28), withAlphaPct(argb(0xFFFF6B9A), 16), u);
        const QColor bare = testsupport::over(tint, c.bg());
        const QColor full =
            testsupport::over(tint, testsupport::over(withAlphaPct(c.gradColors()[1], 16), c.bg()));
        const QColor g(got);
        EXPECT_GE(g.red(), bare.red() - 3);
        EXPECT_LE(g.red(), full.red() + 3);
        EXPECT_GE(g.blue(), bare.blue() - 3);
        EXPECT_LE(g.blue(), full.blue() + 3);
      } else {
        EXPECT_TRUE(near(got, lerpColor(argb(0xFFF1EDFF), argb(0xFFFFEEF5), u), 12));
      }
    }
    // The label grows the pill: the longest label makes the widest pill.
    EXPECT_GT(pills[5]->width(), pills[0]->width() + 100);
  }
}
