// Members of the e-mail console kit driven like a person: buttons, chips, the segmented choice,
// the switch, bars, fields, the frames and their back buttons, and what cards paint in both modes.
#include <gtest/gtest.h>

#include <QImage>
#include <utility>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "support/pixels.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/console/console_tabs.h"
#include "widgets/mail_console/pu_kit.h"

namespace {

using testsupport::near;
using testsupport::u8;

class PuMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    wasDark_ = ThemeNotifier::isDarkMode.value();
    AnimDriver::setAnimationsDisabled(true);
    AnimDriver::setAnimationsDisabled(false);
  }
  void TearDown() override {
    AnimDriver::setAnimationsDisabled(false);
    ThemeNotifier::isDarkMode.set(wasDark_);
  }
  testsupport::Isolation iso_;
  bool wasDark_ = false;
};

// A page-coloured stage holding one member at (12, 12).
struct PuStage {
  explicit PuStage(bool dark) {
    ThemeNotifier::isDarkMode.set(dark);
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, Pu(dark).bg());
    host.setPalette(pal);
  }
  template <typename W>
  W* put(W* w, QSize size) {
    w->setParent(&host);
    w->setGeometry(QRect(QPoint(12, 12), size));
    host.resize(size + QSize(24, 24));
    host.show();
    w->show();
    return w;
  }
  QWidget host;
};

}  // namespace

TEST_F(PuMembers, ButtonWithoutActionIsInertAndFaded) {
  PuStage stage(false);
  int taps = 0;
  auto* live = stage.put(
      new PuButton(u8("সেভ"), QStringLiteral("save"), [&taps]() { ++taps; }, {.primary = true}), {120, 40});
  QTest::mouseClick(live, Qt::LeftButton, {}, QPoint(60, 20));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(live->opacity(), 1.0);

  PuStage other(false);
  auto* dead = other.put(new PuButton(u8("সেভ"), QStringLiteral("save"), {}, {.primary = true}), {120, 40});
  QTest::mouseClick(dead, Qt::LeftButton, {}, QPoint(60, 20));
  EXPECT_EQ(taps, 1);
  EXPECT_DOUBLE_EQ(dead->opacity(), 0.45);
  // The accent fill at 45 % over the page background, inside the box away from the label.
  const QColor want = testsupport::over(withAlphaPct(Pu(false).accent(), 45), Pu(false).bg());
  EXPECT_TRUE(near(other.host.grab().toImage().pixel(12 + 4, 12 + 20), want, 10));

  // Primary wins over danger, danger over ghost.
  EXPECT_EQ(PuButton(u8("মুছুন"), {}, {}, {.primary = true, .danger = true}).variant(),
            PuButton::Variant::primary);
  EXPECT_EQ(PuButton(u8("মুছুন"), {}, {}, {.ghost = true, .danger = true}).variant(),
            PuButton::Variant::danger);
  EXPECT_EQ(PuButton(u8("আরও"), {}, {}, {.ghost = true}).variant(), PuButton::Variant::ghost);
  EXPECT_EQ(PuButton(u8("আরও")).variant(), PuButton::Variant::plain);
}

TEST_F(PuMembers, SegmentedChoiceReportsEveryTap) {
  PuStage stage(true);
  QVariantList got;
  auto* seg = stage.put(new PuSeg({QStringLiteral("7d"), QStringLiteral("30d"), QStringLiteral("90d")},
                                  {u8("৭ দিন"), u8("৩০ দিন"), u8("৯০ দিন")}, QStringLiteral("1y"),
                                  [&got](const QVariant& v) { got << v; }),
                        {300, 36});
  EXPECT_EQ(seg->selectedIndex(), -1);  // an unknown value selects none
  QTest::mouseClick(seg, Qt::LeftButton, {}, seg->segmentRect(1).center().toPoint());
  EXPECT_EQ(got, QVariantList({QStringLiteral("30d")}));
  EXPECT_EQ(seg->selectedIndex(), -1);  // it shows what it is given
  seg->setCurrent(QStringLiteral("30d"));
  EXPECT_EQ(seg->selectedIndex(), 1);
  QTest::mouseClick(seg, Qt::LeftButton, {}, seg->segmentRect(1).center().toPoint());  // the selected one
  EXPECT_EQ(got.size(), 2);
  EXPECT_EQ(got.last(), QVariant(QStringLiteral("30d")));
  // After its 160 ms the selected segment has the surface fill.
  Clock::advance(200);
  const QPoint inSeg = seg->segmentRect(1).topLeft().toPoint() + QPoint(12 + 3, 12 + 3);
  EXPECT_TRUE(near(stage.host.grab().toImage().pixel(inSeg), Pu(true).surface(), 6));
}

TEST_F(PuMembers, ChipCountAndSelection) {
  PuStage stage(false);
  int taps = 0;
  auto* chip = stage.put(new PuChip(
                             u8("খোলা"), false, [&taps]() { ++taps; }, 12345),
                         {140, 36});
  EXPECT_EQ(chip->countText(), u8("১২,৩৪৫"));
  EXPECT_EQ(PuChip(u8("সব"), false, {}).countText(), QString());
  chip->resize(chip->sizeHint());
  QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(10, 15));
  EXPECT_EQ(taps, 1);
  QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(chip->width() - 2, chip->height() - 2));  // the gap
  EXPECT_EQ(taps, 1);
  chip->setSelected(true);
  EXPECT_LT(chip->selectedness(), 1.0);  // it runs over 180 ms
  Clock::advance(200);
  EXPECT_EQ(chip->selectedness(), 1.0);
  EXPECT_TRUE(near(stage.host.grab().toImage().pixel(12 + 6, 12 + 15), Pu(false).accentTint(), 6));
}

TEST_F(PuMembers, SwitchShowsOnlyWhatItIsGiven) {
  PuStage stage(false);
  QList<bool> got;
  auto* sw = stage.put(new PuSwitch(false, [&got](bool v) { got << v; }), {40, 24});
  QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(20, 12));
  EXPECT_EQ(got, QList<bool>({true}));
  EXPECT_FALSE(sw->value());
  sw->setValue(true);
  Clock::advance(200);
  EXPECT_TRUE(near(stage.host.grab().toImage().pixel(12 + 5, 12 + 12), Pu(false).accent(), 10));
}

TEST_F(PuMembers, BarGrowsToItsClampedFraction) {
  PuStage stage(true);
  struct Case {
    double fraction;
    double share;
  };
  const Case cases[] = {{0, 0.015}, {1.7, 1.0}, {std::nan(""), 0.015}, {-2, 0.015}, {0.5, 0.5}};
  for (const Case& c : cases) {
    auto* bar = stage.put(new PuHBar(u8("স্বাগত"), {}, u8("১২%"), c.fraction, QColor(Qt::green)), {500, 40});
    EXPECT_DOUBLE_EQ(bar->shownShare(), 0.015) << c.fraction;  // it starts from nothing
    Clock::advance(350);
    EXPECT_LE(bar->shownShare(), c.share + 1e-9);
    Clock::advance(400);
    EXPECT_DOUBLE_EQ(bar->shownShare(), c.share) << c.fraction;
    EXPECT_FALSE(bar->hasSubLine());
    delete bar;
  }
  // The sliver of an empty bar shows in its colour at the track's left end.
  auto* bar = stage.put(new PuHBar(u8("স্বাগত"), u8("৩ ধাপ"), u8("০"), 0, QColor(Qt::green)), {500, 44});
  Clock::advance(800);
  const QRectF track = bar->trackRect();
  const QImage img = stage.host.grab().toImage();
  EXPECT_TRUE(
      near(img.pixel(int(track.left() + 12 + 2), int(track.center().y() + 12)), QColor(Qt::green), 40));
  EXPECT_TRUE(
      near(img.pixel(int(track.center().x() + 12), int(track.center().y() + 12)), Pu(true).sunken(), 4));
  EXPECT_TRUE(bar->hasSubLine());

  // Only a bar with an action takes taps (and shows the chevron, narrowing the track).
  int taps = 0;
  auto* tappable =
      stage.put(new PuHBar(u8("ক"), {}, u8("১"), 0.3, Qt::red, [&taps]() { ++taps; }), {500, 40});
  EXPECT_LT(tappable->trackRect().right(), bar->trackRect().right());
  QTest::mouseClick(tappable, Qt::LeftButton, {}, QPoint(250, 20));
  EXPECT_EQ(taps, 1);
}

TEST_F(PuMembers, FieldLinesKeyboardFocusAndController) {
  PuStage stage(false);
  PuTextController one(u8("শুভ সকাল"));
  PuTextController many;
  PuTextController* focused = nullptr;
  auto* single = new PuField(&one, u8("বিষয়"), 1,
                             {.hint = u8("লিখুন"), .onFocus = [&](PuTextController* c) { focused = c; }});
  auto* multi = new PuField(&many, {}, 4, {.help = u8("{name} লিখলে নাম বসবে")});
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->addWidget(single);
  col->addWidget(multi);
  stage.put(box, {360, 320});
  stage.host.activateWindow();
  testsupport::settle();

  EXPECT_EQ(single->keyboard(), PuKeyboard::text);
  ASSERT_TRUE(single->lineEdit());
  EXPECT_EQ(single->lineEdit()->text(), u8("শুভ সকাল"));
  EXPECT_TRUE(single->labelWidget());
  EXPECT_FALSE(single->helpWidget());
  EXPECT_EQ(multi->keyboard(), PuKeyboard::multiline);
  ASSERT_TRUE(multi->textEdit());
  EXPECT_FALSE(multi->labelWidget());  // an empty caption shows no line
  EXPECT_TRUE(multi->helpWidget());
  EXPECT_EQ(PuField(&one, {}, 1, {.keyboard = PuKeyboard::number}).keyboard(), PuKeyboard::number);

  // Focus hands out the controller and turns the border to the accent; a field without on-focus
  // hands out nothing. Typing reaches the controller.
  multi->textEdit()->setFocus();
  testsupport::settle();
  focused = nullptr;
  const QPoint rim = single->mapTo(
      &stage.host, QPoint(single->width() / 2, single->lineEdit()->mapTo(single, QPoint(0, 0)).y() - 8));
  EXPECT_TRUE(near(stage.host.grab().toImage().pixel(rim), Pu(false).strongLine(), 12));
  single->lineEdit()->setFocus();
  testsupport::settle();
  EXPECT_EQ(focused, &one);
  EXPECT_TRUE(near(stage.host.grab().toImage().pixel(rim), Pu(false).accent(), 40));
  multi->textEdit()->setFocus();
  testsupport::settle();
  EXPECT_EQ(focused, &one);
  single->lineEdit()->setFocus();
  testsupport::settle();
  single->lineEdit()->setCursorPosition(3);
  testsupport::typeText(single->lineEdit(), u8("!"));
  EXPECT_EQ(one.text(), u8("শুভ! সকাল"));
  EXPECT_EQ(one.selectionStart(), 4);
  one.replaceSelection(QStringLiteral("{name}"));  // as variable insertion does
  EXPECT_EQ(single->lineEdit()->text(), u8("শুভ!{name} সকাল"));
  EXPECT_EQ(single->lineEdit()->cursorPosition(), 10);

  // The multi-line field grows from one line up to its most.
  const int oneLine = multi->textEdit()->height();
  EXPECT_EQ(multi->shownLines(), 1);
  many.setText(QStringLiteral("a\nb\nc"));
  EXPECT_EQ(multi->shownLines(), 3);
  EXPECT_GT(multi->textEdit()->height(), oneLine * 2);
  many.setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
  EXPECT_EQ(multi->shownLines(), 4);
}

TEST_F(PuMembers, FramesShowBackOnlyAboveAnotherPage) {
  ThemeNotifier::isDarkMode.set(false);
  Navigator nav;
  nav.resize(900, 600);
  nav.show();
  auto* tabs = new ConsoleTabController(3, 0, &nav);
  const QList<QWidget*> views{new QWidget, new QWidget, new QWidget};
  auto* first = new PuScaffold(u8("মার্কেটিং লিড"), u8("স্বয়ংক্রিয় লিড-নার্সারিং"), tabs,
                               {{u8("ড্যাশবোর্ড"), QStringLiteral("dashboard")},
                                {u8("অটোমেশন"), QStringLiteral("account_tree")},
                                {u8("সেটিংস"), QStringLiteral("settings")}},
                               views);
  nav.open(first, Navigator::Transition::None);
  testsupport::settle();
  EXPECT_FALSE(first->showsBack());
  // A tap on a tab selects it and shows its view.
  QTest::mouseClick(first->tabBar(), Qt::LeftButton, {}, first->tabBar()->tabRect(2).center().toPoint());
  EXPECT_EQ(tabs->index(), 2);
  EXPECT_EQ(first->currentView(), views[2]);
  // The header band follows the mode by itself.
  EXPECT_TRUE(near(first->grab().toImage().pixel(450, 3), Pu(false).surface(), 2));
  ThemeNotifier::isDarkMode.set(true);
  testsupport::settle();
  EXPECT_TRUE(near(first->grab().toImage().pixel(450, 3), Pu(true).surface(), 2));
  EXPECT_TRUE(near(first->grab().toImage().pixel(450, 590), Pu(true).bg(), 2));

  auto* sub = new PuPage(u8("ফ্লো"), {}, new QWidget);
  nav.open(sub, Navigator::Transition::None);
  testsupport::settle();
  EXPECT_TRUE(sub->showsBack());
  auto* third = new PuScaffold(u8("আরও"), {}, nullptr, {}, {});
  nav.open(third, Navigator::Transition::None);
  testsupport::settle();
  EXPECT_TRUE(third->showsBack());
  nav.pop();
  nav.pop();
  testsupport::settleAndReap();
  auto* alone = new PuPage(u8("একা"), {}, new QWidget);
  nav.replaceAll(alone, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(alone->showsBack());
}

TEST_F(PuMembers, CardFillInBothModesAndRecolourWithoutRebuild) {
  for (bool dark : {true, false}) {
    PuStage stage(dark);
    auto* card = stage.put(new PuCard(new QWidget), {200, 100});
    Q_UNUSED(card);
    const QImage img = stage.host.grab().toImage();
    EXPECT_TRUE(near(img.pixel(12 + 100, 12 + 40), Pu(dark).surface(), 2)) << dark;
    EXPECT_TRUE(near(img.pixel(12 + 100, 12 + 0), Pu(dark).line(), 8)) << dark;  // the top rim
  }
  // The mode flips while a card is shown: it repaints in the new palette by itself.
  PuStage stage(true);
  stage.put(new PuCard(new QWidget), {200, 100});
  ThemeNotifier::isDarkMode.set(false);
  testsupport::settle();
  EXPECT_TRUE(near(stage.host.grab().toImage().pixel(12 + 100, 12 + 40), Pu(false).surface(), 2));
}

TEST_F(PuMembers, EmptySecondLinesTakeNoRoom) {
  PuCardHead bare(u8("ফ্লো"));
  PuCardHead full(u8("ফ্লো"), u8("৩টি চালু"), new PuButton(u8("নতুন"), {}, []() {}, {.small = true}));
  EXPECT_FALSE(bare.subtitleLabel());
  ASSERT_TRUE(full.subtitleLabel());
  EXPECT_EQ(full.subtitleLabel()->text(), u8("৩টি চালু"));
  PuSection plain(u8("ক্যাম্পেইন"));
  PuSection withSub(u8("ক্যাম্পেইন"), u8("গত ৩০ দিন"));
  EXPECT_FALSE(plain.subtitleLabel());
  EXPECT_TRUE(withSub.subtitleLabel());
  EXPECT_LT(plain.sizeHint().height(), withSub.sizeHint().height());
  // Service text is shown as typed, never read as markup.
  PuLabel label(QStringLiteral("<b>x</b>"), [](const Pu& pu) { return pu.small(); });
  EXPECT_EQ(label.text(), QStringLiteral("<b>x</b>"));
  EXPECT_GT(label.sizeHint().width(),
            PuLabel(QStringLiteral("x"), [](const Pu& pu) { return pu.small(); }).sizeHint().width() * 4);
}

// A layout asks a label its natural size and its height at a width in turn; each answer is for its
// own width, and a new text answers for itself at both.
TEST_F(PuMembers, ALabelAskedAtTwoWidthsInTurnAnswersForEachAndForANewText) {
  const QString line = u8("শেষ অধ্যায়টা পড়ে অনেকক্ষণ চুপ করে বসে ছিলাম, তারপর আবার প্রথম থেকে পড়লাম।");
  const QString longText = line + u' ' + line;
  PuLabel label(longText, [](const Pu& pu) { return pu.small(); });
  PuLabel fresh(longText, [](const Pu& pu) { return pu.small(); });
  const int oneLine = PuLabel(u8("ক"), [](const Pu& pu) { return pu.small(); }).heightForWidth(120);
  const QSize natural = fresh.sizeHint();
  const int narrow = PuLabel(longText, [](const Pu& pu) { return pu.small(); }).heightForWidth(120);
  const int wide = PuLabel(longText, [](const Pu& pu) { return pu.small(); }).heightForWidth(400);
  ASSERT_GT(narrow, wide);
  ASSERT_GT(wide, oneLine);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(label.sizeHint(), natural);
    EXPECT_EQ(label.heightForWidth(120), narrow);
    EXPECT_EQ(label.heightForWidth(400), wide);
    EXPECT_EQ(label.heightForWidth(120), narrow);
  }
  label.setText(u8("ক"));
  EXPECT_EQ(label.heightForWidth(120), oneLine);
  EXPECT_EQ(label.heightForWidth(400), oneLine);
  EXPECT_LT(label.sizeHint().width(), natural.width() / 4);
}

TEST_F(PuMembers, TappableCardAndIconButton) {
  PuStage stage(false);
  int taps = 0;
  auto* card =
      stage.put(new PuCard(new QWidget, {16, 16, 16, 16}, {0, 0, 0, 12}, [&taps]() { ++taps; }), {200, 100});
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(100, 95));  // the space below is not the card
  EXPECT_EQ(taps, 0);
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(100, 40));
  EXPECT_EQ(taps, 1);

  // The icon button: a 36 × 36 square on the surface colour with 6 free on its left, which a tap
  // there does not reach. Asked for more room, it keeps its own size.
  PuStage other(false);
  auto* btn =
      other.put(new PuIconBtn(QStringLiteral("refresh"), u8("আবার লোড"), [&taps]() { ++taps; }), {80, 60});
  EXPECT_EQ(btn->toolTip(), u8("আবার লোড"));
  const QImage img = other.host.grab().toImage();
  const QColor bg = Pu(false).bg();
  // The painted columns along the middle row and the painted rows along the middle column.
  const auto extent = [&](bool across) {
    int first = -1, last = -1;
    for (int i = 0; i < (across ? img.width() : img.height()); ++i) {
      const QRgb px = across ? img.pixel(i, 12 + 18) : img.pixel(12 + 6 + 18, i);
      if (near(px, bg, 6)) continue;
      if (first < 0) first = i;
      last = i;
    }
    return std::pair{first, last};
  };
  EXPECT_EQ(extent(true), std::pair(12 + 6, 12 + 6 + 35));
  EXPECT_EQ(extent(false), std::pair(12, 12 + 35));
  EXPECT_TRUE(near(img.pixel(12 + 6 + 4, 12 + 18), Pu(false).surface(), 8));  // beside the icon
  QTest::mouseClick(btn, Qt::LeftButton, {}, QPoint(2, 18));
  EXPECT_EQ(taps, 1);
  QTest::mouseClick(btn, Qt::LeftButton, {}, QPoint(6 + 18, 18));
  EXPECT_EQ(taps, 2);
}
