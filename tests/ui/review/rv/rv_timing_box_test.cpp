// The time account of an episode: when it shows, its chip by tab, days left and time in the stage,
// its rows full and compact, the deadline label, and the box drawn in both looks.
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/review/rv_time.h"
#include "widgets/review/rv_timing_box.h"

namespace {

using testsupport::u8;

// Fixed now for these tests; the digits are Bangladesh time under a UTC label, the same form
// rvParseBd gives, so differences need no zone.
const QDateTime kNow = QDateTime(QDate(2026, 12, 13), QTime(21, 48), Qt::UTC);

// Base row of a story submitted, reviewed and three hours in its stage. Keys in extra replace or
// add to it; it has no writer_days_left, so a writer chip falls to the stage span unless a test
// sets that key or the pause.
Json timingRow(Json extra = Json::object()) {
  Json r{{"submitted_at", "2026-12-10 09:15:00"},
         {"stage_since", "2026-12-13 18:48:00"},
         {"last_review_at", "2026-12-12 11:00:00"},
         {"last_review_by", "আরিফ হোসেন"},
         {"last_review_action", "sent_editor"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

QStringList labels(const RvTimingModel& m) {
  QStringList out;
  for (const RvTimingRow& r : m.rows) out << r.label;
  return out;
}

// Points into the model's own rows, so the model must outlive the result. A missing label gives
// nullptr, which the tests use to check that a row is left out.
const RvTimingRow* rowOf(const RvTimingModel& m, const char* label) {
  for (const RvTimingRow& r : m.rows)
    if (r.label == u8(label)) return &r;
  return nullptr;
}

// A last review alone does not open the box; submitted_at does, even with no stage stamp.
TEST(RvTimingBox, NothingWithoutBothStamps) {
  const RvTimingModel none =
      RvTimingModel::of(Json{{"last_review_at", "2026-12-12 11:00:00"}}, "reviewer", kNow, false);
  EXPECT_FALSE(none.shown);
  RvTimingBox box(RvColors(true), Json::object(), "reviewer", kNow, false);
  EXPECT_TRUE(box.isHidden());
  EXPECT_EQ(box.maximumHeight(), 0);

  // Submitted alone: the box without a chip.
  const RvTimingModel submitted =
      RvTimingModel::of(Json{{"submitted_at", "2026-12-10 09:15:00"}}, "reviewer", kNow, false);
  EXPECT_TRUE(submitted.shown);
  EXPECT_FALSE(submitted.chip);
  EXPECT_EQ(labels(submitted), QStringList{u8("জমা:")});
}

// The pause is looked at first, then the days left, then the stage span. Days change colour
// between 8 and 7 and between 4 and 3, and from 0 down the text says the time is over. Numeric
// text such as "7" counts as a number, and a pause without days reads as 0 days.
TEST(RvTimingBox, WriterChipByDaysLeftAndPause) {
  const struct {
    const char* name;
    Json extra;
    const char* text;
    // Opaque 0xAARRGGBB, the form QColor::rgba() returns.
    quint32 colour;
  } cases[] = {
      {"8 days", {{"writer_days_left", 8}}, "⏳ আর ৮ দিন — সংশোধন না হলে নিজে মুছে যাবে", 0xFFFF9F5A},
      {"7 days (text)", {{"writer_days_left", "7"}}, "⏳ আর ৭ দিন — সংশোধন না হলে নিজে মুছে যাবে", 0xFFFFB547},
      {"4 days", {{"writer_days_left", 4}}, "⏳ আর ৪ দিন — সংশোধন না হলে নিজে মুছে যাবে", 0xFFFFB547},
      {"3 days", {{"writer_days_left", 3}}, "⏳ আর ৩ দিন — সংশোধন না হলে নিজে মুছে যাবে", 0xFFFF7A8A},
      {"0 days", {{"writer_days_left", 0}}, "⏳ মেয়াদ শেষ — শিগগির নিজে মুছে যাবে", 0xFFFF7A8A},
      {"below 0", {{"writer_days_left", -2}}, "⏳ মেয়াদ শেষ — শিগগির নিজে মুছে যাবে", 0xFFFF7A8A},
      {"paused, days missing",
       {{"revision_paused", true}},
       "⏸ সময় থামানো — আর ০ দিন বাকি থাকবে, এখন "
       "মুছবে "
       "না",
       0xFF3FD6C6},
      {"paused \"1\" with days",
       {{"revision_paused", "1"}, {"writer_days_left", 5}},
       "⏸ সময় থামানো — আর ৫ দিন বাকি থাকবে, এখন "
       "মুছবে "
       "না",
       0xFF3FD6C6},
      // Not paused by "true" text or 2; days that do not read fall to the stage span.
      {"\"true\" is not paused",
       {{"revision_paused", "true"}, {"writer_days_left", 8}},
       "⏳ আর ৮ দিন — সংশোধন না হলে নিজে মুছে যাবে",
       0xFFFF9F5A},
      {"days unreadable", {{"writer_days_left", "অনেক"}}, "⏱ ৩ ঘণ্টা ধরে লেখকের কাছে", 0xFF8B7CFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RvTimingModel m = RvTimingModel::of(timingRow(c.extra), "writer", kNow, false);
    ASSERT_TRUE(m.chip);
    EXPECT_EQ(m.chip->text, u8(c.text));
    EXPECT_EQ(m.chip->colour.rgba(), c.colour);
  }
}

// Colours turn at 3 and at 7 full days, both inclusive: exactly 72 hours is already amber, 6 days
// 1 hour still is, and exactly 168 hours turns red. A tab it does not know takes the reviewer's
// wording.
TEST(RvTimingBox, StageSpanColourAndPlacePerTab) {
  const struct {
    const char* tab;
    const char* since;
    const char* text;
    quint32 colour;
  } cases[] = {
      {"reviewer", "2026-12-11 21:48:00", "⏱ ২ দিন ধরে রিভিউতে", 0xFF8B7CFF},
      {"editor", "2026-12-10 21:48:00", "⏱ ৩ দিন ধরে Editor-এর কাছে", 0xFFFFB547},
      {"cm", "2026-12-07 20:48:00", "⏱ ৬ দিন ১ ঘণ্টা ধরে Approve-এর অপেক্ষায়", 0xFFFFB547},
      {"writer", "2026-12-06 21:48:00", "⏱ ৭ দিন ধরে লেখকের কাছে", 0xFFFF7A8A},
      {"odd tab", "2026-12-13 21:48:30", "⏱ এইমাত্র ধরে রিভিউতে", 0xFF8B7CFF},  // later than now
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    const RvTimingModel m = RvTimingModel::of(timingRow({{"stage_since", c.since}}), c.tab, kNow, false);
    ASSERT_TRUE(m.chip);
    EXPECT_EQ(m.chip->text, u8(c.text));
    EXPECT_EQ(m.chip->colour.rgba(), c.colour);
  }
  // An unreadable stage stamp gives no chip, but its row still shows with an empty value.
  const RvTimingModel bad = RvTimingModel::of(timingRow({{"stage_since", "শীঘ্রই"}}), "reviewer", kNow, false);
  EXPECT_FALSE(bad.chip);
  ASSERT_TRUE(rowOf(bad, "এই ধাপে এসেছে:"));
  EXPECT_EQ(rowOf(bad, "এই ধাপে এসেছে:")->value, QString());
}

// The base row has a readable stage_since, so it is the tab that takes away both the chip and the
// stage row.
TEST(RvTimingBox, ApprovedAndRejectedShowNoChipAndNoStageRow) {
  for (const char* tab : {"approved", "rejected"}) {
    SCOPED_TRACE(tab);
    const RvTimingModel m = RvTimingModel::of(timingRow(), tab, kNow, false);
    EXPECT_TRUE(m.shown);
    EXPECT_FALSE(m.chip);
    EXPECT_EQ(labels(m), (QStringList{u8("জমা:"), u8("শেষ রিভিউ:")}));
  }
}

TEST(RvTimingBox, FullRowsInOrder) {
  // back_to_review_at (20:48) is later than stage_since (18:48), yet its row comes first: the
  // order is fixed, not sorted by time.
  const Json row = timingRow({{"writer_edited_at", "2026-12-12 08:00:00"},
                              {"back_to_review_at", "2026-12-13 20:48:00"},
                              {"revision_paused", 1},
                              {"revision_pause_note", "  লেখক অসুস্থ  "},
                              {"writer_deadline_at", "2026-12-27 10:00:00"}});
  const RvTimingModel reviewer = RvTimingModel::of(row, "reviewer", kNow, false);
  EXPECT_EQ(labels(reviewer), (QStringList{u8("জমা:"), u8("লেখকের শেষ সংশোধন:"), u8("শেষ রিভিউ:"),
                                           u8("আবার রিভিউতে এসেছে:"), u8("এই ধাপে এসেছে:")}));
  const RvTimingRow* submitted = rowOf(reviewer, "জমা:");
  EXPECT_EQ(submitted->glyph, u8("📥"));
  EXPECT_EQ(submitted->value, u8("১০ ডিসে ২০২৬, সকাল ৯:১৫"));
  // From 09:15 on the 10th to 21:48 on the 13th is 3 days 12 h 33 min; the minutes drop out beside
  // days.
  EXPECT_EQ(submitted->sub, u8("৩ দিন ১২ ঘণ্টা আগে"));
  const RvTimingRow* last = rowOf(reviewer, "শেষ রিভিউ:");
  // Turns the layout of the submission row round: the age is the value, and the date goes below
  // with the action's wording and the reviewer's name.
  EXPECT_EQ(last->value, u8("১ দিন ১০ ঘণ্টা আগে"));
  EXPECT_EQ(last->sub, u8("১২ ডিসে ২০২৬, সকাল ১১:০০ · Editor-এর কাছে পাঠানো · আরিফ হোসেন"));
  EXPECT_EQ(rowOf(reviewer, "আবার রিভিউতে এসেছে:")->sub, u8("১ ঘণ্টা আগে"));
  EXPECT_TRUE(rowOf(reviewer, "এই ধাপে এসেছে:")->sub.isEmpty());

  // The writer tab: the pause note and the deadline, labelled by the pause.
  const RvTimingModel paused = RvTimingModel::of(row, "writer", kNow, false);
  // The note is trimmed, and its row depends on the tab as well as the pause: the reviewer model
  // above, from the same JSON, has no such row.
  EXPECT_EQ(rowOf(paused, "থামানোর কারণ:")->value, u8("লেখক অসুস্থ"));
  ASSERT_TRUE(rowOf(paused, "চালু করলে মুছবে:"));
  EXPECT_EQ(rowOf(paused, "চালু করলে মুছবে:")->value, u8("২৭ ডিসে ২০২৬, সকাল ১০:০০"));
  EXPECT_FALSE(rowOf(paused, "আবার রিভিউতে এসেছে:"));
  // Lifting the pause in a copy leaves the note in the data but takes its row away, and the same
  // deadline changes its label.
  Json running = row;
  running["revision_paused"] = 0;
  const RvTimingModel live = RvTimingModel::of(running, "writer", kNow, false);
  EXPECT_FALSE(rowOf(live, "থামানোর কারণ:"));
  EXPECT_TRUE(rowOf(live, "নিজে মুছে যাবে:"));
  EXPECT_FALSE(rowOf(live, "চালু করলে মুছবে:"));
}

// Both boxes get the same row and differ in the last argument. The compact one drops the age under
// the submission and the action between date and name, yet keeps the chip though its stage row is
// gone.
TEST(RvTimingBox, CompactLeavesOutHeadingSubTextActionAndStageRow) {
  const Json row = timingRow();
  RvTimingBox full(RvColors(false), row, "reviewer", kNow, false);
  RvTimingBox compact(RvColors(false), row, "reviewer", kNow, true);
  ASSERT_TRUE(full.heading());
  EXPECT_EQ(static_cast<QLabel*>(full.heading())->text(),
            u8("🕰️ সময়ের হিসাব (বাংলাদেশ সময়)"));
  EXPECT_FALSE(compact.heading());
  const RvTimingModel& m = compact.model();
  EXPECT_EQ(labels(m), (QStringList{u8("জমা:"), u8("শেষ রিভিউ:")}));
  EXPECT_TRUE(rowOf(m, "জমা:")->sub.isEmpty());
  EXPECT_EQ(rowOf(m, "শেষ রিভিউ:")->sub, u8("১২ ডিসে ২০২৬, সকাল ১১:০০ · আরিফ হোসেন"));
  EXPECT_TRUE(compact.chipWidget());
}

TEST(RvTimingBox, DrawsTheChipInItsHueInBothLooks) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ThemeNotifier::isDarkMode.set(dark);
    QWidget host;
    testsupport::fillBackground(&host, RvColors(dark).bg());
    auto* lay = new QVBoxLayout(&host);
    auto* box = new RvTimingBox(
        RvColors(dark), timingRow({{"writer_days_left", 3}, {"writer_deadline_at", "2026-12-16 10:00:00"}}),
        "writer", kNow, false);
    // The layout hands the box to host, which deletes it at the end of the pass; the stretch below
    // keeps it at its natural height.
    lay->addWidget(box);
    lay->addStretch(1);
    host.resize(420, 340);
    host.show();
    testsupport::settle();
    testsupport::renderToPng(&host, dark ? "rv_timing_box_dark" : "rv_timing_box_light");
    const QImage img = host.grab().toImage();
    const QRect chip = QRect(box->chipWidget()->mapTo(&host, QPoint(0, 0)), box->chipWidget()->size());
    // Inside the pill, off its text: the red at 18 % (dark) or 12 % (light) over the page.
    const QColor inside = img.pixelColor(chip.left() + 4, chip.center().y());
    // The chip's colour is 0xFFFF7A8A, red 255 and blue 138; at 12 % that puts red about 14 above
    // blue on a neutral page, and at 18 % about 21.
    EXPECT_GT(inside.red(), inside.blue());
    // The theme switch is global, so it goes back to light for whatever runs next.
    ThemeNotifier::isDarkMode.set(false);
  }
}

}  // namespace
