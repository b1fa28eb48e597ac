// The e-mail console kit's look: palette and group colours, percentage and date texts, the map
// copy, the responsive grid and the theme wrapper that follows the dark flag.
#include <gtest/gtest.h>

#include <QImage>
#include <limits>

#include "core/ui/anim_driver.h"
#include "support/pixels.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/mail_console/pu_kit.h"

namespace {

using testsupport::near;
using testsupport::u8;

// Fixture for the tests that show widgets: it restores the dark flag they flip and keeps
// animations off, so a grab shows final colours. The plain text and palette tests use TEST, as
// they build no widgets.
class PuLook : public ::testing::Test {
 protected:
  void SetUp() override {
    wasDark_ = ThemeNotifier::isDarkMode.value();
    AnimDriver::setAnimationsDisabled(true);
  }
  void TearDown() override {
    AnimDriver::setAnimationsDisabled(false);
    ThemeNotifier::isDarkMode.set(wasDark_);
  }
  testsupport::Isolation iso_;
  bool wasDark_ = false;
};

}  // namespace

TEST(PuText, Percentages) {
  struct Case {
    Json value;
    const char* want;
  };
  const Case cases[] = {
      {Json(), "—"},
      {Json(9.46), "৯.৫%"},
      {Json(9.0), "৯%"},
      {Json(12.6), "১৩%"},
      {Json(12.5), "১৩%"},  // halves away from zero
      {Json(-3.2), "-৩.২%"},
      {Json(-12.5), "-১২.৫%"},  // negatives are below 10
      {Json(-12.0), "-১২%"},
      {Json("abc"), "০%"},
      {Json("nan"), "০%"},
      {Json("inf"), "০%"},
      {Json("-Infinity"), "০%"},
      {Json("7.25"), "৭.৩%"},
      {Json(0), "০%"},
      {Json(-0.04), "০.০%"},  // one decimal, no "-0.0"
      {Json(std::numeric_limits<double>::quiet_NaN()), "০%"},
  };
  for (const Case& c : cases) EXPECT_EQ(puPct(c.value), u8(c.want)) << c.value.dump();
}

// The hour picks both the day-part word and a 12-hour figure: 18:05 is evening 6:05, 00:30 is
// night 12:30 and 15:45 is afternoon 3:45. Bad months are pulled into 1 to 12, so 13 reads as
// December, and an unreadable day becomes 0. Null or too short a text gives a dash, but longer
// text without the dashed date form comes back unchanged.
TEST(PuText, DatesAndTimes) {
  struct Case {
    Json value;
    bool dateOnly;
    const char* want;
  };
  const Case cases[] = {
      {Json("2025-03-07 18:05:00"), false, "৭ মার্চ, সন্ধ্যা ৬:০৫"},
      {Json("2025-03-07 18:05:00"), true, "৭ মার্চ"},
      {Json("2025-03-07"), false, "৭ মার্চ"},
      {Json("2025-12-01 00:30"), false, "১ ডিসে, রাত ১২:৩০"},
      {Json("2025-12-01 12:00"), false, "১ ডিসে, দুপুর ১২:০০"},
      {Json("2025-12-01 05:00"), false, "১ ডিসে, সকাল ৫:০০"},
      {Json("2025-12-01 15:45"), false, "১ ডিসে, বিকাল ৩:৪৫"},
      {Json("2025-12-01 23:10"), false, "১ ডিসে, রাত ১১:১০"},
      {Json("2025-13-01"), false, "১ ডিসে"},  // month clamped
      {Json("2025-xx-09"), false, "৯ জানু"},   // unreadable month
      {Json("2025-00-09"), false, "৯ জানু"},   // clamped up
      {Json("2025-05-ab"), false, "০ মে"},    // unreadable day
      {Json("2025-03"), false, "—"},
      {Json(), false, "—"},
      {Json("abcdefghij"), false, "abcdefghij"},  // a 10-character word unchanged
      {Json("2025/03/07 10:00"), false, "2025/03/07 10:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(puWhen(c.value, c.dateOnly), u8(c.want)) << c.value.dump();
}

// Whatever is not an object, null included, becomes an empty object, so a caller can look up keys
// in the result without checking its type first.
TEST(PuText, MapCopy) {
  const Json m = Json::parse(R"({"a":1,"b":{"c":2}})");
  EXPECT_EQ(asMap(m), m);
  EXPECT_TRUE(asMap(Json::array({1, 2})).is_object());
  EXPECT_TRUE(asMap(Json::array({1, 2})).empty());
  EXPECT_TRUE(asMap(Json("x")).empty());
  EXPECT_TRUE(asMap(Json()).empty());
}

// QColor::rgba packs alpha first, so 0x24818CF8 is the colour 818CF8 with an alpha of 0x24. Group
// names match exactly, case included: "Nurture" falls back to the accent just as an empty or
// unknown name does.
TEST(PuPalette, RolesGroupsAndTones) {
  const Pu dark(true), light(false);
  EXPECT_EQ(dark.bg().rgba(), 0xFF0B1020u);
  EXPECT_EQ(light.bg().rgba(), 0xFFF5F6F8u);
  EXPECT_EQ(dark.accentTint().rgba(), 0x24818CF8u);  // the alpha is kept
  EXPECT_EQ(light.grid().rgba(), 0xFFEAECF0u);
  EXPECT_EQ(dark.group(QStringLiteral("nurture")).rgba(), 0xFF3987E5u);
  EXPECT_EQ(light.group(QStringLiteral("season")).rgba(), 0xFFEDA100u);
  for (const QString& other : {QString(), QStringLiteral("Nurture"), QStringLiteral("xyz")}) {
    EXPECT_EQ(dark.group(other), dark.accent()) << other.toStdString();
    EXPECT_EQ(light.group(other), light.accent()) << other.toStdString();
  }
  EXPECT_EQ(dark.toneFill(PuTone::crit), dark.dangerTint());
  EXPECT_EQ(light.toneInk(PuTone::neutral), light.softText());
  EXPECT_EQ(light.toneAccent(PuTone::primary), light.accent());
  EXPECT_EQ(dark.toneAccent(PuTone::good), light.toneAccent(PuTone::good));
  EXPECT_EQ(dark.num(24).weight, 700);
  EXPECT_EQ(dark.num(12, {.w = 600}).weight, 600);
  EXPECT_EQ(dark.small().color, dark.mutedText());
  EXPECT_EQ(light.h(15, {.c = Qt::red}).color, QColor(Qt::red));
}

// The second argument of columnsFor is a ceiling: four columns need a width of 860, 859 drops to
// three, and a ceiling of 2 gives two at the widths tried.
TEST_F(PuLook, GridColumnsFollowTheWidth) {
  EXPECT_EQ(PuGrid::columnsFor(900, 4), 4);
  EXPECT_EQ(PuGrid::columnsFor(860, 4), 4);
  EXPECT_EQ(PuGrid::columnsFor(859, 4), 3);
  EXPECT_EQ(PuGrid::columnsFor(600, 4), 3);
  EXPECT_EQ(PuGrid::columnsFor(400, 4), 2);
  for (int w : {900, 600, 400}) EXPECT_EQ(PuGrid::columnsFor(w, 2), 2) << w;
  EXPECT_EQ(PuGrid::columnsFor(600, 3), 3);

  // Placed: equal widths with the gap between, wrapping into rows.
  QList<QWidget*> tiles;
  for (int i = 0; i < 5; ++i) tiles << testsupport::swatch(Qt::red, 10, 50);
  // Opens the swatches' width limits so the grid can stretch them to its column width; their
  // height of 50 is left alone and sets the row height.
  for (QWidget* t : tiles) t->setMinimumWidth(0), t->setMaximumWidth(QWIDGETSIZE_MAX);
  PuGrid* grid = puGrid(tiles, 12, 4);
  grid->resize(900, grid->heightForWidth(900));
  grid->show();
  testsupport::settle();
  EXPECT_EQ(grid->columnCount(), 4);
  // Three gaps of 12 leave 864 for four columns of 216. The second tile then starts at 216 + 12 =
  // 228, and the fifth wraps to y = 50 + 12 = 62.
  EXPECT_EQ(tiles[0]->geometry(), QRect(0, 0, 216, 50));  // (900 − 36) / 4
  EXPECT_EQ(tiles[1]->geometry().left(), 228);
  EXPECT_EQ(tiles[4]->geometry().topLeft(), QPoint(0, 62));  // the second row
  EXPECT_EQ(grid->heightForWidth(900), 112);
  EXPECT_EQ(grid->heightForWidth(400), 50 * 3 + 24);  // 2 columns: three rows
  delete grid;
}

TEST_F(PuLook, ThemeRecoloursItsContentWhenTheFlagFlips) {
  ThemeNotifier::isDarkMode.set(true);
  // Captured by reference in the builder, so it has to be declared before the theme and outlive
  // it.
  int builds = 0;
  // Content that takes a colour of the palette when built, as a page's series colours do.
  PuTheme theme([&builds](const Pu& pu) -> QWidget* {
    ++builds;
    return new PuDot(pu.accent(), 20);
  });
  theme.resize(20, 20);
  theme.show();
  testsupport::settle();
  EXPECT_TRUE(near(theme.grab().toImage().pixel(10, 10), Pu(true).accent(), 2));
  ThemeNotifier::isDarkMode.set(false);
  testsupport::settleAndReap();
  // One build for the first showing and one for the flip; a higher count would mean needless
  // rebuilding.
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(near(theme.grab().toImage().pixel(10, 10), Pu(false).accent(), 2));

  // A builder that answers the widget it already made keeps it: it repaints in the new mode.
  PuLabel* kept = nullptr;
  PuTheme keeper([&kept](const Pu&) -> QWidget* {
    if (!kept) kept = new PuLabel(u8("লেখা"), [](const Pu& pu) { return pu.h(15); });
    return kept;
  });
  // A QPointer turns null when its widget is deleted, so it shows whether the theme threw away the
  // old content although the builder returned that same widget. It is taken right after
  // construction, so the builder must already have run by then.
  QPointer<PuLabel> guard(kept);
  // The flag was left at false above, so this is a real change of mode.
  ThemeNotifier::isDarkMode.set(true);
  testsupport::settleAndReap();
  EXPECT_TRUE(guard);
  EXPECT_EQ(keeper.content(), kept);
  EXPECT_EQ(kept->colorNow(), Pu(true).text());
}
