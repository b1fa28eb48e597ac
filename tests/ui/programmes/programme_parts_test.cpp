// The programme pages' shared parts, painted and driven: the field's label at rest in the text's
// place and floating on the rim once the field holds text or focus, its rim in the focus colour, a
// multi-line field growing from its fewest to its most lines; the switch's knob standing out on a
// white card in both states; and a scroll area that gives its holder the content's height.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/paint.h"
#include "screens/programmes/programme_parts.h"
#include "support/pixels.h"
#include "support/test_support.h"

namespace {

using testsupport::u8;

// Colours far apart, so that each pixel tells what painted it.
const QColor kPartsFill = QColor::fromRgba(0xFFFFFFFF);
const QColor kPartsRim = QColor::fromRgba(0xFFFF0000);
const QColor kPartsFocus = QColor::fromRgba(0xFF00C000);
const QColor kPartsInk = QColor::fromRgba(0xFF000000);
const QColor kPartsMuted = QColor::fromRgba(0xFF0000FF);

ProgrammeFieldLook partsLook() {
  QFont f;
  f.setPixelSize(16);
  return {kPartsFill, kPartsRim, kPartsFocus, kPartsInk, kPartsMuted, f};
}

// Pixels of a row band that are mostly of one channel: the label's (blue), the focus rim's (green)
// or the rest rim's (red).
struct PartsInk {
  int blue = 0, green = 0, red = 0;
};
PartsInk partsInkIn(const QImage& img, int fromY, int toY, int fromX = 0) {
  PartsInk n;
  for (int y = std::max(0, fromY); y < std::min(img.height(), toY); ++y)
    for (int x = fromX; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      const int r = qRed(p), g = qGreen(p), b = qBlue(p);
      if (b > 120 && b > r + 60 && b > g + 60) ++n.blue;
      if (g > 100 && g > r + 50 && g > b + 50) ++n.green;
      if (r > 150 && r > g + 60 && r > b + 60) ++n.red;
    }
  return n;
}

class ProgrammePartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(420, 300);
    auto* l = new QVBoxLayout(&host);
    l->setContentsMargins(10, 10, 10, 10);
    // Something else to hold focus.
    other = new QLineEdit(&host);
    l->addWidget(other);
    host.show();
    testsupport::settle();
  }
  ProgrammeField* place(ProgrammeField* f) {
    host.layout()->addWidget(f);
    testsupport::settle();
    return f;
  }

  testsupport::Isolation iso;
  QWidget host;
  QLineEdit* other = nullptr;
};

TEST_F(ProgrammePartsTest, TheLabelRestsInTheTextsPlaceAndFloatsOnTheRim) {
  const struct {
    const char* state;
    const char* text;
    bool focused;
    bool floats;
  } cases[] = {
      {"empty", "", false, false},
      {"holding text", "10", false, true},
      {"focused", "", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    auto* f = place(new ProgrammeField(u8("একজন লেখক সর্বোচ্চ কয়টি গল্প"), u8("যেমন: ৩"), partsLook()));
    f->lineEdit()->setText(u8(c.text));
    if (c.focused)
      f->lineEdit()->setFocus();
    else
      other->setFocus();
    testsupport::settle();
    EXPECT_EQ(f->labelFloats(), c.floats);
    const QImage img = testsupport::rendered(f);
    // The top rim runs through the middle of the label's band; the text's line sits under it.
    const int band = f->lineEdit()->y();  // where the editor (and the resting label) begins
    const PartsInk top = partsInkIn(img, 0, band - 2, 8);
    const PartsInk line = partsInkIn(img, band, f->lineEdit()->geometry().bottom(), 8);
    if (c.floats) {
      EXPECT_GT(top.blue + (c.focused ? top.green : 0), 20) << "no label on the rim";
      EXPECT_EQ(line.blue, 0) << "the label still rests in the line";
    } else {
      EXPECT_LT(top.blue, 3);
      EXPECT_GT(line.blue, 20) << "no label in the text's place";
    }
    // Focus turns the rim (and the floating label) to the focus colour.
    const PartsInk bottom = partsInkIn(img, f->height() - 3, f->height());
    if (c.focused) {
      EXPECT_GT(bottom.green, 20);
      EXPECT_EQ(bottom.red, 0);
    } else {
      EXPECT_GT(bottom.red, 20);
      EXPECT_EQ(bottom.green, 0);
    }
    // The hint never sits on the resting label; an empty focused field offers it.
    if (!c.floats) {
      EXPECT_EQ(f->lineEdit()->placeholderText(), QString());
    }
    if (c.focused) {
      EXPECT_EQ(f->lineEdit()->placeholderText(), u8("যেমন: ৩"));
    }
    delete f;
  }
}

TEST_F(ProgrammePartsTest, AManyLineFieldGrowsFromItsFewestToItsMostLines) {
  auto* f = place(new ProgrammeField(u8("নিয়ম / বার্তা"), QString(), partsLook(), 2, 6));
  const int two = f->height();
  EXPECT_EQ(f->shownLines(), 2);
  const struct { int lines, shown; } cases[] = {{1, 2}, {4, 4}, {6, 6}, {11, 6}};
  int last = two;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    QStringList rows;
    for (int i = 0; i < c.lines; ++i) rows << QStringLiteral("line %1").arg(i);
    f->textEdit()->setPlainText(rows.join(u'\n'));
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return f->shownLines() == c.shown; }));
    testsupport::settle();
    EXPECT_GE(f->height(), last);
    last = f->height();
  }
  // Six lines and more are one height; the rest scrolls.
  EXPECT_GT(last, two);
  EXPECT_EQ(f->height() - two, 4 * QFontMetrics(partsLook().font).lineSpacing());
  // The text is read as written: a no-break space and a line separator stay what they are.
  const QString written = QStringLiteral("১০\u00A0টাকা\u2028পুরস্কার");
  f->textEdit()->setPlainText(written);
  EXPECT_EQ(f->text(), written);
}

TEST_F(ProgrammePartsTest, TheSwitchKnobStandsOutOnAWhiteCard) {
  const QColor accent = QColor::fromRgba(0xFFD4AF37);
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    ProgrammeSwitch sw(accent, false);
    sw.setChecked(on);
    const QImage img = testsupport::rendered(&sw);
    const double d = 22;
    const QPointF centre(on ? sw.width() - d / 2 - 2 : 2 + d / 2, sw.height() / 2.0);
    // Inside the knob: the accent while on, a near-white face while off.
    EXPECT_TRUE(testsupport::near(img.pixel(centre.toPoint()), on ? accent : QColor(0xFA, 0xFA, 0xFA), 6));
    // Round the knob, in every direction, an outline darker than the white card.
    int faint = 0;
    for (int a = 0; a < 360; a += 15) {
      const double rad = a * M_PI / 180;
      int darkest = 255;
      for (double r = d / 2 - 2; r <= d / 2 + 1; r += 0.5) {
        const QPoint at = (centre + QPointF(std::cos(rad), std::sin(rad)) * r).toPoint();
        darkest = std::min(darkest, qGray(img.pixel(at)));
      }
      if (darkest > 228) ++faint;
    }
    EXPECT_EQ(faint, 0);
    // The track beside the knob.
    const QPoint track(on ? 10 : sw.width() - 10, sw.height() / 2);
    EXPECT_TRUE(testsupport::near(img.pixel(track),
                                  on ? testsupport::over(withAlphaPct(accent, 50), Qt::white)
                                     : testsupport::over(QColor::fromRgba(0x61000000), Qt::white),
                                  8));
  }
}

TEST_F(ProgrammePartsTest, AFitScrollGivesItsHolderTheContentsHeight) {
  QWidget holder;
  auto* hl = new QVBoxLayout(&holder);
  hl->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new ProgrammeFitScroll;
  hl->addWidget(scroll);
  auto* content = new QWidget;
  auto* cl = new QVBoxLayout(content);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  // Taller than the 24 lines at which Qt caps a scroll area's own hint.
  for (int i = 0; i < 40; ++i) {
    auto* row = new QWidget;
    row->setFixedHeight(30);
    cl->addWidget(row);
  }
  auto* wrap = new QLabel(QString(60, u'ক').replace(QStringLiteral("কককক"), QStringLiteral("কক কক")));
  wrap->setWordWrap(true);
  cl->addWidget(wrap);
  scroll->setWidget(content);
  EXPECT_TRUE(holder.hasHeightForWidth());
  const int narrow = holder.heightForWidth(120);
  const int wide = holder.heightForWidth(600);
  EXPECT_GE(wide, 1200);
  // A narrower width wraps the label onto more lines.
  EXPECT_GT(narrow, wide);
  EXPECT_EQ(scroll->sizeHint().height(), content->heightForWidth(content->sizeHint().width()));
}

}  // namespace
