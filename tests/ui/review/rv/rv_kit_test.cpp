// The review kit: ink of hues on the light look, the tab looks, the stage chip and price badge
// tables, dock buttons, banners, covers, the search field's clear icon, the numbered manuscript
// (lazy on ten thousand lines), and a host that lays the whole kit out in both looks.
#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/review/review_ui.h"
#include "widgets/review/rv_timing_box.h"
#include "widgets/review/rv_widgets.h"

namespace {

using testsupport::u8;

// Holds the state the tests share beyond their own objects: the animation switch and the look are
// global, so a test that changes them would leak into the next. SetUp runs before each test and
// TearDown after it, also when an ASSERT has left the test body early.
class RvKitTest : public ::testing::Test {
 protected:
  void SetUp() override { AnimDriver::setAnimationsDisabled(true); }
  void TearDown() override { ThemeNotifier::isDarkMode.set(false); }
};

TEST_F(RvKitTest, InkDarkensHuesOnlyOnTheLightLook) {
  ThemeNotifier::isDarkMode.set(true);
  // On the dark look both ink functions hand the hue back unchanged, so the expected values are
  // amber and teal themselves.
  EXPECT_EQ(rvInk(rvhue::amber).rgba(), 0xFFFFB547u);
  EXPECT_EQ(rvTabInk(rvhue::teal).rgba(), 0xFF3FD6C6u);
  // Amber is 255, 181, 71. Times 0.55 that is 140.25, 99.55 and 39.05, rounded to 140, 100, 39.
  // QColor equality also compares the colour spec and the 16-bit channels, so the ink has to be a
  // whole-number RGB colour and not merely look the same.
  ThemeNotifier::isDarkMode.set(false);
  // 45 % (rvInk) and 42 % (rvTabInk) of the way to black.
  EXPECT_EQ(rvInk(rvhue::amber),
            QColor(std::lround(255 * 0.55), std::lround(0xB5 * 0.55), std::lround(0x47 * 0.55)));
  // Teal is 63, 214, 198. Times 0.58 that is 36.54, 124.12 and 114.84, rounded to 37, 124, 115.
  EXPECT_EQ(rvTabInk(rvhue::teal),
            QColor(std::lround(0x3F * 0.58), std::lround(0xD6 * 0.58), std::lround(0xC6 * 0.58)));
}

TEST_F(RvKitTest, SixTabStylesWithTheirOwnAccents) {
  const auto& styles = rvTabStyles();
  ASSERT_EQ(styles.size(), 6u);
  const struct {
    const char* key;
    const char* label;
    const char* glyph;
    quint32 accent;
  } cases[] = {{"reviewer", "Reviewer", "🔍", 0xFF8B7CFF},     {"editor", "Editor-এর কাছে", "✎", 0xFF3FD6C6},
               {"cm", "Approve-এর অপেক্ষায়", "★", 0xFFFFB547}, {"writer", "লেখকের কাছে", "✍️", 0xFFFF9F5A},
               {"approved", "প্রকাশিত", "✓", 0xFF34D399},      {"rejected", "বাতিল", "✕", 0xFFFF7A7A}};
  for (const auto& c : cases) {
    // The keys are plain ASCII, so Latin-1 reads them correctly. Labels and glyphs hold Bengali
    // and symbols and must go through u8() instead.
    const RvTabStyle& s = rvTabStyle(QString::fromLatin1(c.key));
    EXPECT_EQ(s.label, u8(c.label)) << c.key;
    EXPECT_EQ(s.glyph, u8(c.glyph)) << c.key;
    EXPECT_EQ(s.accent.rgba(), c.accent) << c.key;
  }
  EXPECT_EQ(rvTabStyle("reviewer").phrase, u8("রিভিউয়ের অপেক্ষায়"));
  EXPECT_EQ(rvTabStyle("editor").gradientColors[0].rgba(), 0xFF169C8Fu);
  // The rejected tab's accent is not the rose hue of the rejected chip.
  EXPECT_NE(rvTabStyle("rejected").accent.rgba(), rvhue::rose.rgba());
  EXPECT_EQ(rvhue::rose.rgba(), 0xFFFF7A8Au);
  // An unknown key gives the reviewer style instead of failing, so a new stage missing from the
  // table would show up as "Reviewer".
  EXPECT_EQ(rvTabStyle("nonsense").label, u8("Reviewer"));
}

TEST_F(RvKitTest, StageChipByStatusStageAndCompletion) {
  // The rows fix an order of precedence. A decided status wins over the stage: approved with stage
  // editor still reads as published. Only then does the stage choose, and editor_done changes the
  // text at the reviewer stage alone, since the cm row carries it without effect. The number 1 and
  // the string "1" count as done, while the JSON boolean true does not. An empty record falls back
  // to the reviewer chip.
  const struct {
    const char* record;
    const char* text;
    quint32 hue;
  } cases[] = {
      {R"({"episode_status":"approved","workflow_stage":"editor"})", "✓ প্রকাশিত", 0xFF34D399},
      {R"({"episode_status":"rejected"})", "✕ বাতিল", 0xFFFF7A8A},
      {R"({"episode_status":"needs_revision","workflow_stage":"editor"})",
       "✍️ লেখকের কাছে", 0xFFFF9F5A},
      {R"({"episode_status":"pending","workflow_stage":"editor"})", "✎ Editor-এর কাছে", 0xFF3FD6C6},
      {R"({"episode_status":"pending","workflow_stage":"cm","editor_done":1})", "★ Approve-এর অপেক্ষায়",
       0xFFFFB547},
      {R"({"episode_status":"pending","workflow_stage":"reviewer","editor_done":"1"})",
       "✓ এডিট কমপ্লিট — Reviewer-এর কাছে", 0xFF34D399},
      {R"({"episode_status":"pending","workflow_stage":"reviewer","editor_done":1})",
       "✓ এডিট কমপ্লিট — Reviewer-এর কাছে", 0xFF34D399},
      {R"({"episode_status":"pending","workflow_stage":"reviewer","editor_done":true})", "🔍 Reviewer-এর কাছে",
       0xFF8B7CFF},
      {R"({})", "🔍 Reviewer-এর কাছে", 0xFF8B7CFF},
  };
  for (const auto& c : cases) {
    // Puts the record into each failure message, since several rows expect the same text and hue.
    SCOPED_TRACE(c.record);
    RvStageChip chip(*json::parse(c.record));
    EXPECT_EQ(chip.text(), u8(c.text));
    EXPECT_EQ(chip.colour().rgba(), c.hue);
    EXPECT_FALSE(chip.isBold());
  }
}

TEST_F(RvKitTest, PriceBadgeLockBadgeAndPills) {
  // The type decides first: a free story stays free even with price 500 and single set. For a paid
  // one an explicit flag beats the price, so 120 with false still reads as price pending. Without
  // a flag the price decides: 120 means a single sale, 0 means pending. An empty type counts as
  // free.
  const struct {
    const char* type;
    qint64 price;
    std::optional<bool> single;
    const char* text;
    quint32 hue;
  } cases[] = {{"পেইড", 0, std::nullopt, "👑 পেইড · দাম বাকি", 0xFFFFB547},
               {"পেইড", 0, true, "👑 একক বিক্রি · মূল্য বাকি", 0xFFFFB547},
               {"পেইড", 120, std::nullopt, "👑 একক বিক্রি · ৳১২০", 0xFFFFB547},
               {"পেইড", 120, false, "👑 পেইড · দাম বাকি", 0xFFFFB547},
               {"ফ্রি", 500, true, "🆓 ফ্রি", 0xFF34D399},
               {"", 0, std::nullopt, "🆓 ফ্রি", 0xFF34D399}};
  for (const auto& c : cases) {
    RvPriceBadge b(u8(c.type), c.price, c.single);
    EXPECT_EQ(b.text(), u8(c.text)) << c.type << c.price;
    EXPECT_EQ(b.colour().rgba(), c.hue);
    EXPECT_TRUE(b.isBold());
  }
  // The second argument picks wording, icon and hue together: "edit" gives the pencil in teal,
  // "review" the lock in orange.
  EXPECT_EQ(RvLockBadge(u8("নাসরিন হক"), "edit").text(),
            u8("✏️ নাসরিন হক এডিট করছেন"));
  EXPECT_EQ(RvLockBadge(u8("নাসরিন হক"), "edit").colour(), rvhue::teal);
  EXPECT_EQ(RvLockBadge(u8("আরিফ"), "review").text(), u8("🔒 আরিফ রিভিউ করছেন"));
  EXPECT_EQ(RvLockBadge(u8("আরিফ"), "review").colour(), rvhue::orange);
  // An explicit fourth argument replaces the text colour that would otherwise come from the hue.
  EXPECT_EQ(RvPill("x", rvhue::amber, false, QColor(Qt::red)).textColour(), QColor(Qt::red));
  // The violet tag reads in the accent text colour, any other in the hue's ink.
  EXPECT_EQ(RvTagPill("NEW", rvhue::violet).textColour(), LuxColors(false).accentText());
  EXPECT_EQ(RvTagPill("NEW", rvhue::amber).textColour(), rvInk(rvhue::amber));
}

TEST_F(RvKitTest, DockButtonBannerAndCoverWithMissingParts) {
  const RvColors c(true);
  // With an empty label the content is the emoji alone, with no joining space left behind.
  RvDockButton emojiOnly(c, QString(), QStringLiteral("✨"), RvTone::gold, [] {});
  EXPECT_EQ(emojiOnly.content(), u8("✨"));
  RvDockButton both(
      c, u8("এডিট কমপ্লিট"), u8("✅"), RvTone::emerald, [] {}, true);
  EXPECT_EQ(both.content(), u8("✅ এডিট কমপ্লিট"));
  // The button was neither shown nor resized, so 44 must come from its constructor; a plain
  // top-level QWidget would still report Qt's default height.
  EXPECT_EQ(both.height(), 44);
  // The label colour depends on tone and look together, and the neutral tone takes the palette's
  // ordinary text colour.
  EXPECT_EQ(RvDockButton(c, "a", {}, RvTone::amber, [] {}).labelColour().rgba(), 0xFFFCD34Du);
  EXPECT_EQ(RvDockButton(RvColors(false), "a", {}, RvTone::sky, [] {}).labelColour().rgba(), 0xFF0B6F65u);
  EXPECT_EQ(RvDockButton(c, "a", {}, RvTone::neutral, [] {}).labelColour(), c.text());
  int taps = 0;
  RvDockButton tap(c, "a", {}, RvTone::rose, [&taps] { ++taps; });
  // A size is set because the button is never shown or laid out. The click at 60, 24 is inside it
  // even if the height is held at 44.
  tap.resize(120, 48);
  QTest::mouseClick(&tap, Qt::LeftButton, {}, QPoint(60, 24));
  EXPECT_EQ(taps, 1);

  // A body of blanks and line breaks counts as empty: the title stays, but no text label is made,
  // so callers must expect a null textLabel().
  RvBanner blank(c, u8("Reviewer-এর বার্তা"), QStringLiteral("  \n "), rvhue::amber, u8("📩"));
  EXPECT_EQ(blank.titleLabel()->text(), u8("Reviewer-এর বার্তা"));
  EXPECT_EQ(blank.textLabel(), nullptr);
  RvBanner lead(c, u8("নোট"), u8("<b>বানান</b> দেখুন"), rvhue::amber, u8("📩"), u8("Reviewer:"));
  ASSERT_TRUE(lead.textLabel());
  // Service text stays text inside the banner's own markup.
  EXPECT_TRUE(lead.textLabel()->text().contains(QStringLiteral("&lt;b&gt;")));
  // A reviewer's indented instructions keep their blanks and line breaks, with or without a lead.
  for (const QString& leadText : {QString(), u8("Reviewer:")}) {
    RvBanner indented(c, u8("নোট"), u8("১. সংলাপ\r\n    ক) আলাদা লাইনে\n    খ) উদ্ধৃতিতে"), rvhue::amber,
                      u8("📩"), leadText);
    ASSERT_TRUE(indented.textLabel());
    // The label holds markup, in which runs of blanks would normally collapse. Passing it through
    // a QTextDocument compares what the reader sees. The CRLF must come back as a single line
    // break, and endsWith leaves room for the lead before the text.
    QTextDocument shown;
    shown.setHtml(indented.textLabel()->text());
    EXPECT_TRUE(shown.toPlainText().endsWith(u8("১. সংলাপ\n    ক) আলাদা লাইনে\n    খ) উদ্ধৃতিতে")))
        << shown.toPlainText().toStdString();
  }

  RvMiniCover bare(Json::object(), 58, 84, u8("চায়ের কাপে ঝড়"), QString());
  EXPECT_FALSE(bare.hasPicture());
  EXPECT_TRUE(bare.genre().isEmpty());
  // A turned cover is drawn turned.
  RvMiniCover turned(Json::object(), 70, 102, u8("ক"), QString(), -0.03);
  // Same size, title and genre as the turned cover, so a difference between the two renderings can
  // only come from the angle.
  RvMiniCover straight(Json::object(), 70, 102, u8("ক"), QString());
  EXPECT_DOUBLE_EQ(turned.angle(), -0.03);
  EXPECT_NE(testsupport::rendered(&turned), testsupport::rendered(&straight));
  RvMiniCover withUrl(Json{{"cover_url", "http://127.0.0.1:9/c.png"}}, 58, 84, u8("ক"), u8("রম্য"));
  // Asked right after construction, before the event loop has run, so it tells that a URL was
  // given and not that an image has arrived.
  EXPECT_TRUE(withUrl.hasPicture());
}

TEST_F(RvKitTest, SearchFieldShowsItsClearIconOnlyWithText) {
  // Declared before the field because its callbacks hold references to them; locals are destroyed
  // in reverse order, so the field goes first.
  QStringList changes;
  int clears = 0;
  RvSearchField f(
      RvColors(false), u8("খুঁজুন..."), [&](const QString& t) { changes << t; }, [&] { ++clears; });
  // Child widgets count as hidden until their parent is shown, so isHidden() only tells something
  // about the icon after this call.
  f.show();
  EXPECT_TRUE(f.clearButton()->isHidden());
  f.field()->setFocus();
  testsupport::typeText(f.field(), u8("চা"));
  EXPECT_FALSE(f.clearButton()->isHidden());
  EXPECT_EQ(changes.last(), u8("চা"));
  QTest::mouseClick(f.clearButton(), Qt::LeftButton);
  // The callback merely counts, so the emptied text below proves that the field clears itself and
  // does not leave that to its owner.
  EXPECT_EQ(clears, 1);
  EXPECT_TRUE(f.field()->text().isEmpty());
  EXPECT_TRUE(f.clearButton()->isHidden());
}

TEST_F(RvKitTest, SegmentedReportsTapsAndSlidesItsFill) {
  // The slide needs animations, which SetUp turned off. Virtual time is switched on before the
  // control is built, so the slide does not depend on the speed of the machine.
  AnimDriver::setAnimationsDisabled(false);
  Clock::useVirtualTime();
  QList<int> taps;
  RvSegmented seg(RvColors(true), {u8("তালিকা"), u8("মেইল লগ")}, 0, [&](int i) { taps << i; });
  seg.resize(300, 44);
  seg.show();
  // The click points come from segmentRect(), so they follow the control's own geometry instead of
  // repeating it.
  QTest::mouseClick(&seg, Qt::LeftButton, {}, seg.segmentRect(1).center().toPoint());
  QTest::mouseClick(&seg, Qt::LeftButton, {}, seg.segmentRect(0).center().toPoint());
  EXPECT_EQ(taps, (QList<int>{1, 0}));
  // Read before setSelected(1) starts the slide. The fill must have left this place after the
  // first settle and rest exactly on segment 1 after the second.
  const QRectF start = seg.fillRect();
  seg.setSelected(1);
  testsupport::settle(4, 40);
  const QRectF mid = seg.fillRect();
  testsupport::settle(10, 60);
  EXPECT_NE(start.left(), mid.left());
  EXPECT_DOUBLE_EQ(seg.fillRect().left(), seg.segmentRect(1).left());
  // The fixture never touches Clock, so real time has to be restored here or later tests would run
  // on the virtual one.
  Clock::useRealTime();
  AnimDriver::setAnimationsDisabled(true);
}

TEST_F(RvKitTest, NumberedBoxNumbersNonEmptyLines) {
  // Text with nothing but blank lines leaves no line to number, and then no view is created at
  // all.
  RvNumberedStoryBox empty(RvColors(true), QStringLiteral(" \n\n  \n"), 200);
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.view(), nullptr);
  RvNumberedStoryBox two(RvColors(true), QStringLiteral("a\n\n  b"), 200);
  EXPECT_EQ(two.lines(), (QStringList{"a", "b"}));
  ASSERT_TRUE(two.view());
  EXPECT_EQ(two.view()->document()->blockCount(), 2);
  EXPECT_EQ(two.view()->document()->findBlockByNumber(1).text(), QStringLiteral("b"));
  EXPECT_TRUE(two.view()->isReadOnly());
  EXPECT_EQ(two.height(), 200);
  // A paragraph separator or a lone CR inside a line breaks it in its own block: the numbers still
  // count the lines the review names.
  RvNumberedStoryBox odd(RvColors(true), u8("এক\u2029একই লাইন\nদুই\rএখনো দুই\r\nতিন"), 200);
  EXPECT_EQ(odd.lines().size(), 3);
  ASSERT_TRUE(odd.view());
  // Given the raw text, QPlainTextEdit would also break at the paragraph separator and the lone
  // CR. That makes five blocks instead of three, and block 2 would hold the second line's start,
  // not the third line.
  EXPECT_EQ(odd.view()->document()->blockCount(), 3);
  EXPECT_EQ(odd.view()->document()->findBlockByNumber(2).text(), u8("তিন"));
}

TEST_F(RvKitTest, TenThousandLinesScrollWithoutLayingOutAll) {
  QStringList lines;
  for (int i = 1; i <= 10'000; ++i)
    lines << u8("পাণ্ডুলিপির লাইন নম্বর ") + QString::number(i) + u8(" — নদীর ধারে সন্ধ্যা নামে।");
  // Started before the box is built, so the limit at the end covers construction, first show and
  // both jumps.
  QElapsedTimer t;
  t.start();
  RvNumberedStoryBox box(RvColors(false), lines.join('\n'), 480);
  box.resize(600, 480);
  box.show();
  testsupport::settle();
  QPlainTextEdit* view = box.view();
  ASSERT_TRUE(view);
  QScrollBar* bar = view->verticalScrollBar();
  // QPlainTextEdit scrolls by lines, not pixels, so this shows that the bar spans a long text and
  // the jumps below really travel.
  EXPECT_GT(bar->maximum(), 1000);
  // Stops in the middle and at the end, settling after each, so that the views at the top, middle
  // and bottom all get laid out before the count.
  bar->setValue(bar->maximum() / 2);
  testsupport::settle();
  bar->setValue(bar->maximum());
  testsupport::settle();
  // A block has lines in its layout only once it has been laid out. Three views 480 pixels high
  // need few of them, so a count near 10,000 would mean the whole text was laid out.
  int laidOut = 0;
  for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
    if (b.layout() && b.layout()->lineCount() > 0) ++laidOut;
  EXPECT_LT(laidOut, 400);
  EXPECT_EQ(view->document()->blockCount(), 10'000);
  // The last line is in view, numbered in Bengali digits by the gutter.
  EXPECT_EQ(view->document()->lastBlock().text(), lines.last());
  EXPECT_LT(t.elapsed(), 5'000);
}

// Lays every member of the kit out on the page colour of each look.
QWidget* rvKitHost(bool dark) {
  // Must come before the widgets are built and agree with c: chips, badges and tag pills take no
  // RvColors, so the global look is their only source for it.
  ThemeNotifier::isDarkMode.set(dark);
  const RvColors c(dark);
  // The caller owns the host. Everything added to its layouts becomes its child and is deleted
  // with it.
  auto* host = new QWidget;
  testsupport::fillBackground(host, c.bg());
  auto* lay = new QVBoxLayout(host);
  lay->setContentsMargins(18, 18, 18, 18);
  lay->setSpacing(10);
  lay->addWidget(new RvHeaderRow(
      c, u8("আমার এডিটের কাজ"), u8("ভেলুমান সম্পাদকীয় ডেস্ক"), [] {}, nullptr, true));
  lay->addWidget(new RvSerifTitle(c, u8("এডিটের "), u8("তালিকা")));
  auto* pills = new QHBoxLayout;
  pills->addWidget(new RvStageChip(Json{{"workflow_stage", "editor"}}));
  pills->addWidget(new RvPriceBadge(u8("পেইড"), 150));
  pills->addWidget(new RvLockBadge(u8("রুবিনা"), "edit"));
  pills->addWidget(new RvTagPill("LIVE", rvhue::rose, true));
  pills->addWidget(new RvMetric(u8("১২০ শব্দ"), true, c));
  pills->addStretch(1);
  lay->addLayout(pills);
  auto* row = new QHBoxLayout;
  auto* cover = new RvMiniCover(Json::object(), 58, 84, u8("চায়ের কাপে ঝড়"), u8("রম্য"));
  // The object names are how the test below finds the widgets it samples, so renaming one here
  // means renaming it there.
  cover->setObjectName(QStringLiteral("cover"));
  row->addWidget(cover);
  auto* banner =
      new RvBanner(c, u8("Reviewer-এর বার্তা"), u8("সংলাপগুলো আলাদা লাইনে দিন।"), rvhue::amber, u8("📩"));
  row->addWidget(banner, 1);
  lay->addLayout(row);
  // Empty callbacks will do, as the host is only drawn and never clicked.
  lay->addWidget(new RvSearchField(c, u8("গল্প বা লেখক খুঁজুন..."), {}, {}));
  auto* seg = new RvSegmented(c, {u8("তালিকা"), u8("মেইল লগ")}, 0, {});
  seg->setObjectName(QStringLiteral("segmented"));
  lay->addWidget(seg);
  auto* head = new RvBox(rvGlass(c));
  auto* hl = new QVBoxLayout(head);
  hl->addWidget(new RvCardHead(c, u8("লেখা (লাইন নম্বরসহ)"), {},
                               new RvSmallGoldButton(
                                   u8("সংরক্ষণ"), [] {}, true, c)));
  auto* story = new RvNumberedStoryBox(c, u8("ভোরের কুয়াশা তখনো কাটেনি।\nরাবেয়া নৌকার গলুইয়ে বসে।"), 110);
  story->setObjectName(QStringLiteral("story"));
  hl->addWidget(story);
  lay->addWidget(head);
  auto* sheet = new RvSheetItem(c, u8("🗑️"), u8("গল্প মুছুন"), u8("সব পর্বসহ মুছে যাবে"), true, [] {});
  lay->addWidget(sheet);
  auto* dock = new RvBox(rvDockDecoration(c));
  auto* dl = new QHBoxLayout(dock);
  auto* sky = new RvDockButton(c, u8("শুধু লেখা এডিট"), u8("✏️"), RvTone::sky, [] {});
  sky->setObjectName(QStringLiteral("sky"));
  auto* emerald = new RvDockButton(c, u8("এডিট কমপ্লিট"), u8("✅"), RvTone::emerald, [] {});
  emerald->setObjectName(QStringLiteral("emerald"));
  dl->addWidget(sky);
  dl->addWidget(emerald);
  lay->addWidget(dock);
  // The moment is a fixed value rather than the current time, so the picture does not change with
  // the day the test runs.
  lay->addWidget(new RvTimingBox(
      c, Json{{"submitted_at", "2026-12-10 09:15:00"}, {"stage_since", "2026-12-12 09:15:00"}}, "editor",
      QDateTime(QDate(2026, 12, 13), QTime(21, 48), Qt::UTC), true));
  // Takes up the spare height, so the members are not stretched when the host is made taller than
  // they need.
  lay->addStretch(1);
  return host;
}

TEST_F(RvKitTest, TheKitLaidOutInBothLooks) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    std::unique_ptr<QWidget> host(rvKitHost(dark));
    host->resize(640, 980);
    host->show();
    testsupport::settle();
    testsupport::renderToPng(host.get(), dark ? "rv_kit_dark" : "rv_kit_light");
    const QImage img = host->grab().toImage();
    // Offsets are relative to the named widget and mapped to the host, because some widgets sit in
    // nested boxes. The result indexes the image directly, which holds at a device pixel ratio of
    // 1. The name must exist in the host, since the found widget is used unchecked.
    const auto at = [&](const char* name, QPoint offset) {
      auto* w = host->findChild<QWidget*>(QString::fromLatin1(name));
      return img.pixel(w->mapTo(host.get(), offset));
    };
    // The paper of the manuscript stays light in both looks, left of the text, under the gutter.
    EXPECT_TRUE(testsupport::near(at("story", QPoint(6, 60)), RvNumberedStoryBox::paper(dark), 6));
    // The cover placeholder's violet, the emerald fill of the filled tone, the teal tint of sky.
    const QColor coverPx = QColor::fromRgb(at("cover", QPoint(6, 40)));
    // Violet is tested by the order of its channels and not by an exact value, which leaves room
    // for shading across the cover.
    EXPECT_GT(coverPx.blue(), coverPx.green());
    const QColor em = QColor::fromRgb(at("emerald", QPoint(8, 24)));
    EXPECT_GT(em.green(), em.red() + 40);
    // Segment 0 is the selected one and lies at the left, so a point 12 pixels in samples the fill
    // and not the bare track.
    const QColor sel = QColor::fromRgb(at("segmented", QPoint(12, 22)));
    EXPECT_GT(sel.blue(), sel.green());
    ThemeNotifier::isDarkMode.set(false);
  }
}

}  // namespace
