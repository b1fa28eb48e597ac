// The shared one-line and clamped texts in the fits the kits pass: the height a row gives them,
// the least height a narrowed row keeps, and service text with line breaks.
#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>
#include <gtest/gtest.h>

#include "widgets/elided_line.h"
#include "widgets/line_clamped_text.h"
#include "widgets/lux/lux_ui.h"

namespace {

const QString kLong = QStringLiteral("একটি অনেক লম্বা শিরোনাম যেটা এক লাইনে কখনোই আঁটবে না, তাই কাটা পড়বেই");

// A column like the cards': the line over a filler that takes every spare pixel.
struct Column {
  QWidget host;
  explicit Column(QWidget* line) {
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* v = new QVBoxLayout(&host);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->addWidget(line, 1);
    v->addLayout(row);
    auto* filler = new QWidget;
    filler->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    v->addWidget(filler, 1);
    host.resize(160, 300);
    host.show();
    QApplication::processEvents();
  }
};

}  // namespace

TEST(ElidedText, EachLineFitStandsAtTheHeightItsKitLaidItsRowsOn) {
  const QFont font = luxTextFont(13, 700);
  const QFontMetrics whole(font);
  const QFontMetricsF exact(font);
  const int exactH = int(std::ceil(exact.height()));
  struct Case {
    const char* name;
    LineFit fit;
    int height;
    QSizePolicy::Policy across;
  };
  const Case cases[] = {
      {"whole pixels, two more, fixed",
       {.height = LineFit::Height::whole, .padHeight = 2, .fixedHeight = true},
       whole.height() + 2,
       QSizePolicy::Ignored},
      {"exact, two more each way, expanding",
       {.height = LineFit::Height::exact,
        .padHeight = 2,
        .padWidth = 2,
        .fixedHeight = true,
        .across = QSizePolicy::Expanding},
       exactH + 2,
       QSizePolicy::Expanding},
      {"exact", {.height = LineFit::Height::exact}, exactH, QSizePolicy::Ignored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* line = new ElidedLine(kLong, font, Qt::black, c.fit);
    Column column(line);
    EXPECT_EQ(line->height(), c.height);
    EXPECT_EQ(line->sizePolicy().horizontalPolicy(), c.across);
    // The row's width, not the text's: the line is cut, its text stays whole.
    EXPECT_EQ(line->width(), 160);
    EXPECT_TRUE(line->shownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(line->text(), kLong);
  }
  // A line that follows its row's height, asking for a set width.
  auto* typing =
      new ElidedLine(kLong, font, Qt::black,
                     {.height = LineFit::Height::exact, .hintWidth = 200, .down = QSizePolicy::Preferred});
  EXPECT_EQ(typing->sizeHint(), QSize(200, exactH));
  QWidget row;
  row.setAttribute(Qt::WA_DontShowOnScreen);
  auto* h = new QHBoxLayout(&row);
  h->setContentsMargins(0, 6, 0, 6);
  h->addWidget(typing, 1);
  row.resize(300, 44);
  row.show();
  QApplication::processEvents();
  EXPECT_EQ(typing->height(), 32);
}

TEST(ElidedText, ALineBreakInServiceTextNeverStartsASecondLine) {
  // The story band, the audience rows and the writer profile were cut on one line's height: a
  // line break drew two lines into it, each half cut away.
  const LineFit fits[] = {{.height = LineFit::Height::whole, .padHeight = 2, .fixedHeight = true},
                          {.height = LineFit::Height::exact},
                          {}};
  for (const LineFit& fit : fits) {
    auto* line = new ElidedLine(QStringLiteral("প্রথম\nদ্বিতীয়\r\nতৃতীয়"), luxTextFont(12), Qt::black, fit);
    Column column(line);
    column.host.resize(600, 300);
    QApplication::processEvents();
    EXPECT_EQ(line->shownText(), QStringLiteral("প্রথম দ্বিতীয়  তৃতীয়"));
  }
}

TEST(ElidedText, TheClampedTextsLeastHeightFollowsItsFit) {
  const QFont font = luxTextFont(13, 700);
  const int oneLine = QFontMetrics(font).height();
  struct Case {
    const char* name;
    ClampFit fit;
    bool followsWidth;  // the least height is the text's at its current width
    bool atHint;        // the least height is the text's at the hinted width
  };
  const Case cases[] = {
      {"one line", {}, false, false},
      {"at its width",
       {.hintWidth = 120, .padHeight = 0, .narrowest = 0, .least = ClampFit::Least::atWidth},
       true,
       false},
      {"at the hint", {.padHeight = 0, .narrowest = 1, .least = ClampFit::Least::atHint}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* text = new LineClampedText(kLong, font, Qt::black, 2, 1.35, c.fit);
    EXPECT_EQ(text->sizeHint(), QSize(c.fit.hintWidth, text->heightForWidth(c.fit.hintWidth)));
    Column column(text);
    for (int w : {400, 90}) {
      column.host.resize(w, 300);
      QApplication::processEvents();
      const int least = text->minimumSizeHint().height();
      if (c.followsWidth) {
        EXPECT_EQ(least, text->heightForWidth(w));
      } else if (c.atHint) {
        EXPECT_EQ(least, text->heightForWidth(c.fit.hintWidth));
      } else {
        EXPECT_EQ(least, oneLine);
      }
      // Two lines at most, whatever the width; the row gives it the height of what it shows.
      EXPECT_LE(text->shownLines().size(), 2);
      EXPECT_EQ(text->height(), text->heightForWidth(w));
    }
    EXPECT_TRUE(text->isClamped());
  }
}

// A clamped text keeps its wraps per width (a layout asks a few widths many times over, and each wrap
// shapes the whole text): each width is wrapped once, and at any width, after any other, and after
// a new text, it measures and lists its lines as a fresh one.
TEST(ElidedText, TheClampedTextWrapsOncePerWidthAndAnswersAsAFreshOne) {
  const QFont font = luxTextFont(13);
  const QString shortText = QStringLiteral("এক লাইন");
  const struct {
    QString text;
    int maxLines;
  } cases[] = {{kLong + kLong, 0}, {kLong + kLong, 2}, {shortText, 3}};
  const int widths[] = {300, 180, 420, 96, 260, 140, 5};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxLines);
    QWidget host;
    auto* asked = new LineClampedText(c.text, font, Qt::black, c.maxLines, 1.35, Qt::AlignLeft, &host);
    for (int i = 0; i < 5; ++i) asked->heightForWidth(300);
    for (int i = 0; i < 3; ++i) asked->heightForWidth(180);
    asked->heightForWidth(300);
    EXPECT_EQ(asked->wraps(), 2);
    // More widths than it keeps, on and back, then a new text (a long one for a short one) first at
    // the widths it kept last.
    int round = 0;
    for (const QString& text : {c.text, c.text, c.text == shortText ? kLong : shortText}) {
      asked->setText(text);
      std::vector<int> order(std::begin(widths), std::end(widths));
      if (round++ % 2 == 1) std::reverse(order.begin(), order.end());
      for (const int w : order) {
        LineClampedText fresh(text, font, Qt::black, c.maxLines);
        EXPECT_EQ(asked->heightForWidth(w), fresh.heightForWidth(w)) << w;
        asked->resize(w, asked->heightForWidth(w));
        fresh.resize(w, fresh.heightForWidth(w));
        EXPECT_EQ(asked->shownLines(), fresh.shownLines()) << w;
      }
    }
  }
}
