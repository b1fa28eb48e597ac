// The small helpers every page shares: taking a built region down, the busy arc, avatar initials
// and the plain-text labels.
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/busy_arc.h"
#include "core/ui/layouts.h"
#include "core/ui/paint.h"
#include "support/pixels.h"
#include "support/test_support.h"
#include "widgets/colour_label.h"

using testsupport::Isolation;
using testsupport::near;
using testsupport::rendered;
using testsupport::u8;

TEST(LayoutHelpers, ClearingTakesEveryWidgetOutAtOnceAndDeletesThemLater) {
  QWidget host;
  auto* column = new QVBoxLayout(&host);
  QPointer<QWidget> top = new QLabel(QStringLiteral("top"));
  column->addWidget(top);
  auto* row = new QHBoxLayout;  // a layout inside the layout, with its own widgets
  QPointer<QWidget> left = new QLabel(QStringLiteral("left"));
  QPointer<QWidget> right = new QLabel(QStringLiteral("right"));
  row->addWidget(left);
  row->addWidget(right);
  column->addLayout(row);
  column->addStretch(1);
  host.show();
  clearLayout(column);
  EXPECT_EQ(column->count(), 0);
  EXPECT_EQ(host.layout(), column);  // the layout stays, empty
  // Nothing of the old build is found any more, though it still lives until the event ends.
  EXPECT_TRUE(host.findChildren<QLabel*>().isEmpty());
  for (const QPointer<QWidget>& w : {top, left, right}) {
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), nullptr);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(top || left || right);
  // A widget retired on its own leaves its layout too; null and an empty layout are no-ops.
  QPointer<QWidget> again = new QLabel(QStringLiteral("again"));
  column->addWidget(again);
  retireWidget(again);
  EXPECT_EQ(column->count(), 0);
  retireWidget(nullptr);
  clearLayout(nullptr);
  clearLayout(column);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(again);
}

TEST(BusyArcTest, DrawsItsArcAndTurns) {
  Isolation iso;
  QWidget host;
  host.resize(60, 60);
  testsupport::fillBackground(&host, Qt::white);
  BusyArcStyle style;
  style.colour = QColor(Qt::red);
  style.stroke = 6;
  style.diameter = 40;
  style.sweep = 0.5;
  style.periodMs = 1000;
  auto* arc = new BusyArc(style, &host);
  arc->setGeometry(0, 0, 60, 60);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // At the start half a turn clockwise from the top: the right side is drawn, the left is not,
  // and the middle stays clear.
  const QImage first = rendered(&host);
  EXPECT_TRUE(near(first.pixel(50, 30), Qt::red, 40));
  EXPECT_TRUE(near(first.pixel(10, 30), Qt::white, 10));
  EXPECT_TRUE(near(first.pixel(30, 30), Qt::white, 10));
  // A quarter of a turn later the drawn half has moved on: the left side's bottom is drawn now.
  Clock::advance(250);
  EXPECT_NEAR(arc->turn(), 0.25, 0.05);
  const QImage later = rendered(&host);
  EXPECT_NE(first, later);
  EXPECT_TRUE(near(later.pixel(30, 50), Qt::red, 40));
  EXPECT_TRUE(near(later.pixel(30, 10), Qt::white, 10));
}

TEST(NameInitials, ByCodePointOrByGrapheme) {
  struct Case {
    const char* name;
    InitialBy by;
    const char* ifBlank;
    const char* want;
  };
  const Case cases[] = {
      {"  কিরণ", InitialBy::codePoint, "?", "ক"},  // the vowel sign is left off
      {"  কিরণ", InitialBy::grapheme, "?", "কি"},  // the vowel sign stays with its letter
      {"ক্ষমা", InitialBy::codePoint, "?", "ক"},
      {"ক্ষমা", InitialBy::grapheme, "?", "ক্ষ"},  // a conjunct stays whole
      {"arif", InitialBy::grapheme, "?", "a"},
      {"😀 হাসি", InitialBy::codePoint, "?", "😀"},  // a character beyond 16 bits is never cut
      {"👍🏽ok", InitialBy::grapheme, "?", "👍🏽"},
      {"", InitialBy::codePoint, "?", "?"},
      {"   ", InitialBy::grapheme, "✍", "✍"},
      {" ", InitialBy::grapheme, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nameInitial(u8(c.name), c.by, u8(c.ifBlank)), u8(c.want)) << c.name << " " << int(c.by);
}

TEST(ColourAlpha, AShareIsKeptAtFullPrecisionWhereAnOpacityIsRoundedToAByte) {
  const QColor base = QColor::fromRgba(0x80123456);
  for (const double a : {0.0, 0.12, 0.35, 0.45, 1.0}) {
    const QColor c = withAlphaF(base, a);
    EXPECT_EQ(c.rgb(), base.rgb()) << a;  // only the alpha changes
    EXPECT_EQ(c.rgba64().alpha(), qRound(a * 65535)) << a;
  }
  // 0.35 lies between two bytes: the opacity form keeps the byte, the share form keeps the share.
  EXPECT_NE(withAlphaF(base, 0.35).rgba64().alpha(), withOpacity(base, 0.35).rgba64().alpha());
  EXPECT_EQ(withAlphaF(base, 0.35).alpha(), withOpacity(base, 0.35).alpha());
}

TEST(ColourLabels, PlainTextInTheGivenColour) {
  const QString markup = QStringLiteral("<b>মোটা</b>");
  const QColor ink = QColor::fromRgba(0xFF123456);
  QLabel* byRule = colourLabel(markup, QFont(), ink, true);
  QLabel* byPalette = paletteLabel(markup, QFont(), ink);
  QLabel* plain = plainLabel(markup);
  for (QLabel* l : {byRule, byPalette, plain}) {
    EXPECT_EQ(l->textFormat(), Qt::PlainText);  // service text never renders as markup
    EXPECT_EQ(l->text(), markup);
  }
  EXPECT_TRUE(byRule->wordWrap());
  EXPECT_TRUE(plain->wordWrap());
  EXPECT_TRUE(byRule->styleSheet().contains(QStringLiteral("rgba(18,52,86,255)")));
  EXPECT_EQ(byPalette->palette().color(QPalette::WindowText), ink);
  EXPECT_EQ(byPalette->palette().color(QPalette::Text), ink);
  EXPECT_EQ(byPalette->foregroundRole(), QPalette::WindowText);
  // Drawn, the text shows in that colour.
  QWidget host;
  host.resize(160, 40);
  testsupport::fillBackground(&host, Qt::white);
  QFont big;
  big.setPixelSize(28);
  big.setBold(true);
  auto* shown = colourLabel(QStringLiteral("WWWW"), big, QColor(Qt::blue));
  shown->setParent(&host);
  shown->setGeometry(0, 0, 160, 40);
  const QImage img = rendered(&host);
  int blue = 0;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y) blue += near(img.pixel(x, y), Qt::blue, 30) ? 1 : 0;
  EXPECT_GT(blue, 20);
  delete byRule;
  delete byPalette;
  delete plain;
}
