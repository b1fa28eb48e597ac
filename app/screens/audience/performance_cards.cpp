// The card builders of the performance tab, each reading the tab's state only.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/hour_span.h"
#include "core/ui/entrances.h"
#include "core/bn_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "performance_widgets.h"
#include "widgets/elided_line.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "writer_performance_tab.h"
#include "core/json_fields.h"

namespace {

// Besides padding the cards, this lets _booksHealth work back from a card's inner width to the
// column's: an inner width of 400 becomes 400 + 2 * 16 = 432 before the side padding is added.
// Both uses must keep reading this one constant.
constexpr int kCardPad = 16;

// A glass card around a column of rows.
struct PerfCard {
  // A builder fills v, the layout of inner, and returns card, which has been given inner as its
  // content.
  QWidget* inner;
  QVBoxLayout* v;
  LuxGlass* card;
};

// The options come in by value, so a caller's tap handler, gradient or border colour is kept while
// padding and radius are overwritten below to be alike on all cards made here. The card has no
// parent yet, so whoever calls the builder has to place it.
PerfCard perfCard(const LuxColors& c, const QString& name, LuxGlassOptions o = {}) {
  auto* inner = new QWidget;
  auto* v = new QVBoxLayout(inner);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(10);
  o.padding = QMargins(kCardPad, kCardPad, kCardPad, kCardPad);
  o.radius = 22;
  auto* card = new LuxGlass(c, inner, o);
  card->setObjectName(name);
  return {inner, v, card};
}

// The title with something at its right, and the caption under both.
void perfHeader(const LuxColors& c, QVBoxLayout* v, const QString& title, const QString& caption,
                QWidget* right = nullptr) {
  // The nested layouts have no parent widget until addLayout at the end joins them to the card's
  // column, and the labels are adopted with them.
  auto* box = new QVBoxLayout;
  box->setSpacing(2);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  // The stretch of 1 gives the title all spare width, which keeps the right-hand widget at the
  // card's edge and lets a long title wrap beside it.
  row->addWidget(luxLabel(title, 15, 800, c.text(), {.wrap = true, .name = "cardTitle"}), 1);
  if (right) row->addWidget(right, 0, Qt::AlignVCenter);
  box->addLayout(row);
  // An empty caption adds no label, so no blank line or spacing is left under the title. The
  // milestones card relies on this.
  if (!caption.isEmpty())
    box->addWidget(luxLabel(caption, 12, 500, c.textMuted(), {.wrap = true, .name = "cardCaption"}));
  v->addLayout(box);
}

// A row of a bar list: label, bar, count.
QWidget* perfBarRow(const LuxColors& c, const QString& label, double share, std::optional<QColor> colour,
                    const QString& count, std::optional<QColor> labelColour = std::nullopt,
                    int labelWidth = 74) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("barRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  auto* l = luxLabel(label, 11.5, 700, labelColour.value_or(c.textSoft()), {.name = "barLabel"});
  // Every row is a layout of its own, so a fixed label width is what makes the bars of one list
  // start at the same place. The star rows pass 30 because their labels are just a digit and a
  // star.
  l->setFixedWidth(labelWidth);
  h->addWidget(l);
  auto* bar = new LuxProgressBar(c, share, 8, colour);
  bar->setObjectName(QStringLiteral("bar"));
  h->addWidget(bar, 1, Qt::AlignVCenter);
  auto* n = luxLabel(count, 11.5, 700, c.textMuted(), {.name = "barCount"});
  // Counts that fit in 28 pixels leave the bars equally long. A wider count takes the extra room
  // from the bar of its own row, so lengths then compare less exactly.
  n->setMinimumWidth(28);
  n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  h->addWidget(n);
  return row;
}

QWidget* perfChip(const QString& text, const QColor& colour) {
  auto* l = luxLabel(text, 11, 800, colour, {.name = "chip"});
  // The fill is the text colour at 14 percent. It is written as HexArgb because the plain colour
  // name drops the alpha and would give a solid fill in the same colour as the text.
  l->setStyleSheet(QStringLiteral("QLabel { %1; background: %2; border-radius: 9px; padding: 2px 8px; }")
                       .arg(colourRule(colour), withAlphaPct(colour, 14).name(QColor::HexArgb)));
  return l;
}

}  // namespace

// The figures are worked out afresh from the insights and the trend on each build, while
// heroShown_ and heroDrawn_ are handed over from the tab, which lasts longer than one hero. hero_
// is replaced here, so it refers to the hero built last.
QWidget* WriterPerformanceTab::_hero(const LuxColors& c) {
  auto* hero = new PerformanceHero(c, totals_, perf::_heroFigures(insights_, trend_), heroShown_, heroDrawn_);
  hero_ = hero;
  return hero;
}

QWidget* WriterPerformanceTab::_statGrid(const LuxColors& c) {
  const Json& readers = json::at(insights_, "readers");
  const qint64 readersMonth = asCount(json::at(readers, "month"));
  const qint64 monthSeconds = asCount(json::at(readers, "month_seconds"));
  // A zero average is treated as no rating yet, and the card then shows a dash instead of a score
  // of 0.
  const double avg = asDouble(json::at(totals_, "avg_rating"));
  const qint64 newFollowers = asCount(json::at(json::at(insights_, "followers"), "month"));
  const qint64 saves = asCount(json::at(favTotals_, "saves"));
  const qint64 wish = asCount(json::at(favTotals_, "wishlist"));
  const auto pal = [](quint32 a, quint32 b) { return LuxGlyphPalette{argb(a), argb(b)}; };
  // The order here is the order in which the cards are added. The month lines for readers and
  // reading time appear from 1 upward, and with 0 the line is left out. The follower card instead
  // falls back to a prompt to see the list, as it is the one card here with a tap handler. The
  // bookmark figure is a sum: 12 saves and 5 wishlist entries show 17, with 12 and 5 named below
  // it.
  QList<Stat> stats = {
      {LuxGlyphType::calendar,
       pal(0xFF6D5BFF, 0xFFA06BFF),
       QStringLiteral("এই মাসে ভিউ"),
       luxBnComma(asCount(json::at(totals_, "month_views"))),
       QStringLiteral("এই সপ্তাহে ") + luxBnComma(asCount(json::at(totals_, "week_views"))),
       {}},
      {LuxGlyphType::readers,
       pal(0xFF0FB5A4, 0xFF3FD6C6),
       QStringLiteral("আলাদা পাঠক"),
       luxBnComma(asCount(json::at(readers, "all"))),
       readersMonth >= 1 ? std::optional<QString>(QStringLiteral("এই মাসে ") + luxBnComma(readersMonth) +
                                                  QStringLiteral(" জন"))
                         : std::nullopt,
       {}},
      {LuxGlyphType::hourglass,
       pal(0xFFF59E0B, 0xFFFFC75F),
       QStringLiteral("পাঠকেরা পড়েছেন"),
       perf::_dur(asCount(json::at(readers, "seconds"))),
       monthSeconds >= 1 ? std::optional<QString>(QStringLiteral("এই মাসে ") + perf::_dur(monthSeconds))
                         : std::nullopt,
       {}},
      {LuxGlyphType::star,
       pal(0xFFC8901A, 0xFFF6CF5A),
       QStringLiteral("গড় রেটিং"),
       avg == 0 ? QStringLiteral("—") : bnRating(avg),
       luxBnComma(asCount(json::at(totals_, "likes"))) + QStringLiteral(" জন ৪–৫ স্টার"),
       {}},
      {LuxGlyphType::heart, pal(0xFFF0457E, 0xFFFF8BB0), QStringLiteral("অনুসারী"),
       luxBnComma(asCount(json::at(totals_, "followers"))),
       newFollowers >= 1 ? QStringLiteral("এই মাসে +") + luxBn(newFollowers) : QStringLiteral("তালিকা দেখুন"),
       [this]() { openFollowers(); }},
      {LuxGlyphType::chat,
       pal(0xFF2F7BFF, 0xFF6BB7FF),
       QStringLiteral("পাঠকের মন্তব্য"),
       luxBnComma(asCount(json::at(totals_, "comments"))),
       std::nullopt,
       {}},
      {LuxGlyphType::bookmark,
       pal(0xFFB04BFF, 0xFFE48BFF),
       QStringLiteral("প্রিয়তে রেখেছেন"),
       luxBnComma(saves + wish),
       QStringLiteral("পরে পড়ব ") + luxBn(saves) + QStringLiteral(" · উইশ ") + luxBn(wish),
       {}},
      {LuxGlyphType::loop,
       pal(0xFF0E9F6E, 0xFF34D399),
       QStringLiteral("ফিরে আসা পাঠক"),
       luxBnComma(asCount(json::at(readers, "loyal"))),
       QStringLiteral("২টির বেশি বই পড়েছেন"),
       {}},
  };
  // The column count is passed as a function of the width, so the grid can ask again when its
  // width changes, without the cards being rebuilt.
  auto* grid = new PerfGrid([](int w) { return perf::gridColumns(w); }, 10, 10);
  grid->setObjectName(QStringLiteral("statGrid"));
  // Moving each entry out is fine because the list is local and is not read again after this loop.
  for (Stat& s : stats) grid->add(new StatCard(c, std::move(s)));
  return grid;
}

QWidget* WriterPerformanceTab::_badgeChip(const LuxColors& c, const perf::Badge& b) {
  const bool reached = b.reached();
  auto* chip = new QWidget;
  // The name is also the selector of the stylesheet rule set below, so it must be given before
  // that rule is built from objectName().
  chip->setObjectName(reached ? QStringLiteral("badgeChipReached") : QStringLiteral("badgeChip"));
  // The chip itself shows just the emoji and the title. What the badge asks for is found in the
  // tooltip alone, with a tick added once it is reached.
  chip->setToolTip(b.title + QStringLiteral(" — ") + b.description +
                   (reached ? QStringLiteral(" ✓") : QString()));
  chip->setAttribute(Qt::WA_StyledBackground, true);
  // The gradient runs from the top left to the bottom right corner, as stylesheet coordinates go
  // from 0 to 1 over the widget. HexArgb keeps the 16 and 14 percent alpha in the text of the
  // rule.
  const QString fill = reached
                           ? QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2)")
                                 .arg(withAlphaPct(c.accent(), 16).name(QColor::HexArgb),
                                      withAlphaPct(c.pink(), 14).name(QColor::HexArgb))
                           : c.surface2().name(QColor::HexArgb);
  const QColor border = reached ? c.accent() : c.border();
  // Selecting by object name keeps the border and the fill on the chip. A rule without a selector
  // would be inherited by the labels inside it.
  chip->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                          .arg(chip->objectName(), fill, border.name(QColor::HexArgb)));
  auto* h = new QHBoxLayout(chip);
  h->setContentsMargins(8, 4, 12, 4);
  h->setSpacing(4);
  h->addWidget(new Glow(b.emoji, 15, reached), 0, Qt::AlignVCenter);
  // The search finds the Glow because addWidget has just made it a child of the chip. Placed
  // before that line, it would return null and the call on it would crash.
  if (!reached) chip->findChild<Glow*>()->setObjectName(QStringLiteral("badgeEmoji"));
  h->addWidget(luxLabel(b.title, 12, 700, reached ? c.text() : c.textMuted(), {.name = "badgeTitle"}));
  return chip;
}

QWidget* WriterPerformanceTab::_milestones(const LuxColors& c) {
  // The list is worked out once and serves the count, the next badge and the chips, so all three
  // agree within one build.
  const QList<perf::Badge> badges = perf::_badges(totals_, insights_);
  PerfCard k = perfCard(c, QStringLiteral("milestonesCard"));
  auto* count = luxLabel(luxBn(qint64(perf::_reachedCount(badges))) + u'/' + luxBn(qint64(perf::kBadgeCount)),
                         14, 800, c.accent(), {.name = "badgeCount"});
  perfHeader(c, k.v, QStringLiteral("🏅 আপনার অর্জন"), QString(), count);
  const int next = perf::_nextBadge(badges);
  // A negative index means there is no next badge. The highlighted box is then left out and the
  // chips follow the header directly.
  if (next >= 0) {
    const perf::Badge& b = badges[next];
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("nextBadge"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("#nextBadge { background: %1; border-radius: 16px; }")
                           .arg(withAlphaPct(c.accent(), 8).name(QColor::HexArgb)));
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(12, 12, 12, 12);
    h->setSpacing(12);
    auto* emoji = luxLabel(b.emoji, 22, 400, c.text(), {.name = "nextBadgeEmoji"});
    emoji->setAlignment(Qt::AlignCenter);
    emoji->setFixedSize(40, 40);
    // The ring and the bar further down both take b.progress(), so they show the same share.
    h->addWidget(new LuxRing(c, b.progress(), 62, 6, emoji), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(luxLabel(QStringLiteral("পরের ব্যাজ: ") + b.title, 14, 800, c.text(),
                              {.wrap = true, .name = "nextBadgeTitle"}));
    // The text gives what is still missing, not the goal: with a goal of 100 and a value of 73 it
    // says that 27 are left.
    texts->addWidget(luxLabel(b.description + QStringLiteral(" — আর মাত্র ") + luxBnComma(b.goal - b.value) +
                                  QStringLiteral(" বাকি"),
                              12, 500, c.textMuted(), {.wrap = true, .name = "nextBadgeMissing"}));
    texts->addWidget(new LuxProgressBar(c, b.progress(), 7));
    h->addLayout(texts, 1);
    k.v->addWidget(box);
  }
  auto* chips = new QWidget;
  chips->setObjectName(QStringLiteral("badgeChips"));
  auto* flow = new FlowLayout(chips, 8, 8);
  // The chips cover all badges, reached or not, and the flow layout wraps them onto as many lines
  // as the width needs.
  for (const perf::Badge& b : badges) flow->addWidget(_badgeChip(c, b));
  k.v->addWidget(chips);
  return k.card;
}

QWidget* WriterPerformanceTab::_completionCard(const LuxColors& c) {
  const Json& comp = json::at(insights_, "completion");
  const qint64 started = asCount(json::at(comp, "started"));
  const qint64 finished = asCount(json::at(comp, "finished"));
  const QList<qint64> buckets = perf::_li(json::at(comp, "buckets"));
  // The test for started avoids a division by zero. With 120 started and 30 finished the rate is
  // 0.25, so the ring is a quarter full and its label reads 25%.
  const double rate = started > 0 ? double(finished) / double(started) : 0.0;
  // max_element gives the end iterator for an empty list, and that must not be dereferenced, hence
  // the check first.
  const qint64 largest = buckets.isEmpty() ? 0 : *std::max_element(buckets.begin(), buckets.end());
  const int drop = perf::_dropOffBucket(buckets);
  PerfCard k = perfCard(c, QStringLiteral("completionCard"));
  perfHeader(c, k.v, QStringLiteral("📖 পাঠক কতদূর পড়েন"),
             started > 0 ? luxBnComma(started) + QStringLiteral(" বার পড়া শুরু হয়েছে")
                         : QStringLiteral("পড়া শুরু হলে এখানে দেখাবে"));
  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  auto* centre = new QWidget;
  auto* cv = new QVBoxLayout(centre);
  cv->setContentsMargins(0, 0, 0, 0);
  cv->setSpacing(0);
  // With nothing started a dash replaces the percentage, since 0% would say that readers began and
  // none finished. Rounding is to the nearest whole number, so 2 of 3 gives 67%.
  auto* pct = luxLabel(started > 0 ? luxBn(qint64(std::llround(rate * 100))) + u'%' : QStringLiteral("—"), 18,
                       800, c.text(), {.name = "completionRate"});
  pct->setAlignment(Qt::AlignCenter);
  auto* under = luxLabel(QStringLiteral("শেষ করেছেন"), 9.5, 600, c.textMuted(), {.name = "completionUnder"});
  under->setAlignment(Qt::AlignCenter);
  cv->addWidget(pct);
  cv->addWidget(under);
  // The width of 76 is the ring's 92 less twice its 8, so a change of either ring number needs
  // this one changed too.
  centre->setFixedSize(76, 44);
  row->addWidget(new LuxRing(c, rate, 92, 8, centre), 0, Qt::AlignTop);
  // The rows are drawn just for a list of exactly five buckets, because the loop and its colours
  // use fixed indexes up to 4. For another size the stretch keeps the ring at the left.
  if (buckets.size() == 5) {
    auto* rows = new QVBoxLayout;
    rows->setSpacing(6);
    // Counting down puts the last bucket, the furthest readers, at the top of the list.
    for (int b = 4; b >= 0; --b) {
      // Bars are measured against the largest bucket, not the sum, so the fullest bucket fills its
      // bar. With counts of 20 and 10, the second bar is half full.
      const double share = largest > 0 ? double(buckets[b]) / double(largest) : 0.0;
      std::optional<QColor> colour;
      // The last bucket is tested first, so it stays green even if it were also the drop-off
      // bucket. Amber marks where readers stop, and the other rows pass no colour.
      if (b == 4)
        colour = c.green();
      else if (b == drop)
        colour = c.amber();
      rows->addWidget(perfBarRow(c, perf::bucketLabel(b), share, colour, luxBn(buckets[b]),
                                 b == 4 ? std::optional<QColor>(c.green()) : std::nullopt));
    }
    row->addLayout(rows, 1);
  } else {
    row->addStretch(1);
  }
  k.v->addLayout(row);
  if (started > 0) {
    QString advice;
    // Praise is given when there is no drop-off bucket or when at least as many finished as
    // stopped in it. With 25 in that bucket, 40 finished brings praise and 10 finished brings the
    // advice. The test for a negative index must stay first, since it keeps buckets[drop] from
    // being read with it.
    if (drop < 0 || finished >= buckets[drop])
      advice = QStringLiteral("গড়ে পাঠকেরা ") + luxBn(asCount(json::at(comp, "avg_progress"))) +
               QStringLiteral("% পর্যন্ত পড়েন — চমৎকার ধরে রাখার ক্ষমতা!");
    else
      advice = QStringLiteral("বেশিরভাগ না-শেষ-করা পাঠক ") + perf::bucketLabel(drop) +
               QStringLiteral("-এর মধ্যে থেমে যান — ওই অংশে টান বাড়ালে আরও বেশি পাঠক শেষ পর্যন্ত যাবেন।");
    k.v->addWidget(luxLabel(advice, 12, 500, c.textSoft(), {.wrap = true, .name = "completionAdvice"}));
  }
  return k.card;
}

QWidget* WriterPerformanceTab::_starsCard(const LuxColors& c) {
  const QList<qint64> stars = perf::_li(json::at(insights_, "stars"));
  // The total is the sum of the star counts, and it serves both as the number of ratings in the
  // caption and as the divisor for the bars.
  qint64 total = 0;
  for (qint64 s : stars) total += s;
  // The average is taken from the totals and not worked out from the star counts, so the two can
  // differ when their sources do.
  const double avg = asDouble(json::at(totals_, "avg_rating"));
  PerfCard k = perfCard(c, QStringLiteral("starsCard"));
  perfHeader(c, k.v, QStringLiteral("⭐ পাঠকের রেটিং"),
             total != 0 ? luxBnComma(total) + QStringLiteral(" জন রেটিং দিয়েছেন")
                        : QStringLiteral("এখনো কেউ রেটিং দেননি"));
  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  auto* avgLabel = colourLabel(avg == 0 ? QStringLiteral("—") : bnRating(avg),
                               luxSerif(c.text(), 34, {.weight = 800, .height = 1.0}).font(), c.text());
  avgLabel->setObjectName(QStringLiteral("starsAverage"));
  left->addWidget(avgLabel, 0, Qt::AlignLeft);
  left->addWidget(new LuxStars(avg, 15, c.amber()), 0, Qt::AlignLeft);
  // The stretch keeps the average and its stars at the top, level with the first rows, while the
  // column at the right is taller.
  left->addStretch(1);
  row->addLayout(left);
  auto* rows = new QVBoxLayout;
  rows->setSpacing(6);
  // With fewer than five entries no count can be matched to its star, so the five rows are still
  // drawn, but with 0 and empty bars.
  const bool whole = stars.size() >= 5;
  for (int n = 5; n >= 1; --n) {
    // The list runs from one star upward, so the count for n stars is at n - 1: five stars are at
    // index 4.
    const qint64 count = whole ? stars[n - 1] : 0;
    // Here a bar is a share of all ratings, unlike the completion card, where it is measured
    // against the largest. With 30 of 120 ratings the bar is a quarter full.
    const double share = whole && total != 0 ? double(count) / double(total) : 0.0;
    // Four and five stars are amber, three is muted, and one and two are pink.
    const QColor colour = n >= 4 ? c.amber() : n == 3 ? c.textMuted() : c.pink();
    rows->addWidget(
        perfBarRow(c, luxBn(qint64(n)) + QStringLiteral("★"), share, colour, luxBn(count), std::nullopt, 30));
  }
  row->addLayout(rows, 1);
  k.v->addLayout(row);
  return k.card;
}

QWidget* WriterPerformanceTab::_linesCard(const LuxColors& c) {
  const Json lines = mapsArrayOf(json::at(insights_, "lines"));
  PerfCard k = perfCard(c, QStringLiteral("linesCard"));
  // The figure comes from lines_total and not from the length of the list below, so it can be
  // higher than the number of lines shown.
  auto* count = luxLabel(luxBnComma(asCount(json::at(insights_, "lines_total"))) + QStringLiteral(" বার"), 13,
                         800, c.pink(), {.name = "linesTotal"});
  perfHeader(c, k.v, QStringLiteral("💬 পাঠকের মনে গেঁথে যাওয়া লাইন"),
             QStringLiteral("পাঠকেরা আপনার যে লাইনগুলো সেভ বা হাইলাইট করেছেন"), count);
  // The index serves one purpose: the first line gets a pink bar and the later ones the accent
  // colour.
  int i = 0;
  for (const Json& line : lines) {
    auto* entry = new QWidget;
    entry->setObjectName(QStringLiteral("lineEntry"));
    auto* h = new QHBoxLayout(entry);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("lineBar"));
    // Fixing the width alone leaves the height to the row, so the bar grows with a quote that
    // wraps over several lines.
    bar->setFixedWidth(3);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;")
                           .arg((i == 0 ? c.pink() : c.accent()).name(QColor::HexArgb)));
    h->addWidget(bar);
    auto* v = new QVBoxLayout;
    v->setSpacing(4);
    auto* quote = colourLabel(QStringLiteral("“") + asText(json::at(line, "text")) + QStringLiteral("”"),
                              luxSerif(c.text(), 15, {.weight = 600, .height = 1.35}).font(), c.text(), true);
    quote->setObjectName(QStringLiteral("lineText"));
    v->addWidget(quote);
    auto* foot = new QHBoxLayout;
    foot->setSpacing(8);
    // The title takes the stretch and is cut short when room is lacking, so the chip beside it
    // keeps its full text.
    foot->addWidget(new ElidedLine(QStringLiteral("— ") + asText(json::at(line, "title")),
                                   luxTextFont(12, 600), c.textMuted(), kAudienceLine),
                    1);
    foot->addWidget(perfChip(
        QStringLiteral("❤ ") + luxBn(asCount(json::at(line, "count"))) + QStringLiteral(" জন"), c.pink()));
    v->addLayout(foot);
    h->addLayout(v, 1);
    k.v->addWidget(entry);
    ++i;
  }
  return k.card;
}

QWidget* WriterPerformanceTab::_hoursCard(const LuxColors& c) {
  const QList<qint64> hours = perf::_hours(insights_);
  // The result is dereferenced without a check, so perf::_hours must give at least one entry, also
  // when the insights hold no data. Zeros are fine and lead to the texts for no data.
  const qint64 largest = *std::max_element(hours.begin(), hours.end());
  // The peak is put into words just when largest is above 0. With all hours at zero it would name
  // an hour that nobody read in.
  const int peak = perf::_peakHour(hours);
  PerfCard k = perfCard(c, QStringLiteral("hoursCard"));
  perfHeader(c, k.v, QStringLiteral("🕘 পাঠকেরা কখন পড়েন"),
             largest > 0 ? QStringLiteral("সবচেয়ে বেশি: ") + hourSpanLabel(peak)
                         : QStringLiteral("গত ৯০ দিনের তথ্য জমা হলে দেখাবে"));
  auto* bars = new HoursBars(c, hours);
  // On the first showing the bars are left to their entrance. On later builds they are put at full
  // height at once, so a redraw does not play it again. The key must stay the same between builds
  // for this to work.
  if (!Entrances::of(this)->firstShowing(QStringLiteral("hoursBars"))) bars->showGrown();
  k.v->addWidget(bars);
  auto* marks = new QHBoxLayout;
  marks->setSpacing(0);
  const QStringList labels = {QStringLiteral("রাত ১২"), QStringLiteral("সকাল ৬"), QStringLiteral("দুপুর ১২"),
                              QStringLiteral("সন্ধ্যা ৬"), QStringLiteral("রাত ১২")};
  for (int i = 0; i < labels.size(); ++i) {
    auto* l = luxLabel(labels[i], 10, 600, c.textMuted(), {.name = "hourMark"});
    // The marks share the width equally. The first is set to the left and the last to the right,
    // so that the two midnights sit at the outer edges of the chart.
    l->setAlignment(i == 0 ? Qt::AlignLeft : i == labels.size() - 1 ? Qt::AlignRight : Qt::AlignHCenter);
    marks->addWidget(l, 1);
  }
  k.v->addLayout(marks);
  // The advice is built on the peak hour, so it is left out when there is no reading to base it
  // on.
  if (largest > 0)
    k.v->addWidget(luxLabel(QStringLiteral("💡 নতুন গল্প বা পোস্ট ") + hourSpanLabel(peak) +
                                QStringLiteral("-এর একটু আগে দিন — তখন পাঠক সবচেয়ে বেশি থাকেন।"),
                            12, 500, c.textSoft(), {.wrap = true, .name = "hoursHint"}));
  return k.card;
}

QWidget* WriterPerformanceTab::_followersCard(const LuxColors& c) {
  const Json& f = json::at(insights_, "followers");
  const qint64 month = asCount(json::at(f, "month"));
  const qint64 prev = asCount(json::at(f, "prev_month"));
  LuxGlassOptions o;
  // The handler captures the tab itself, so the card must not be used after the tab is gone. The
  // tap belongs to the whole card, and the chevron in the header is just a sign of it.
  o.onTap = [this]() { openFollowers(); };
  PerfCard k = perfCard(c, QStringLiteral("followersCard"), o);
  perfHeader(c, k.v, QStringLiteral("💜 অনুসারী বাড়ছে"), QStringLiteral("গত ৩০ দিন · ট্যাপ করে তালিকা দেখুন"),
             new Icon(QStringLiteral("chevron_right"), 22, c.textMuted()));
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  auto* total = colourLabel(luxBnComma(asCount(json::at(totals_, "followers"))),
                            luxSerif(c.text(), 30, {.weight = 800, .height = 1.0}).font(), c.text());
  total->setObjectName(QStringLiteral("followersTotal"));
  row->addWidget(total, 0, Qt::AlignBottom);
  // Both labels carry the same object name, so the line can be found whichever of the two was
  // built.
  row->addWidget(month >= 1 ? luxLabel(QStringLiteral("এই মাসে +") + luxBn(month), 12.5, 800, c.green(),
                                       {.name = "followersMonth"})
                            : luxLabel(QStringLiteral("এই মাসে নতুন নেই"), 12.5, 600, c.textMuted(),
                                       {.name = "followersMonth"}),
                 0, Qt::AlignBottom);
  row->addStretch(1);
  k.v->addLayout(row);
  k.v->addWidget(new FollowerBars(c, perf::_li(json::at(f, "days"))));
  // One month above zero is enough for the comparison: 4 last month and 0 this month still show
  // both figures. The hint on gaining followers appears when both are zero.
  k.v->addWidget(luxLabel(month != 0 || prev != 0
                              ? QStringLiteral("গত মাসে নতুন ") + luxBn(prev) +
                                    QStringLiteral(" জন · এই মাসে ") + luxBn(month) + QStringLiteral(" জন")
                              : QStringLiteral("গল্পের শেষে অনুসরণের অনুরোধ রাখলে অনুসারী বাড়ে"),
                          11.5, 500, c.textMuted(), {.wrap = true, .name = "followersFooter"}));
  return k.card;
}

QWidget* WriterPerformanceTab::_healthRow(const LuxColors& c, const Json& book) {
  const perf::Health health = perf::_health(book);
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("healthRow"));
  row->setAttribute(Qt::WA_StyledBackground, true);
  row->setStyleSheet(QStringLiteral("#healthRow { background: %1; border-radius: 16px; }")
                         .arg(c.surface2().name(QColor::HexArgb)));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(10, 10, 10, 10);
  h->setSpacing(10);
  const QString title = asText(json::at(book, "title"));
  // The cover gets a small story object made here, with the title under two keys, and the
  // picture's address travels separately in the options.
  Json coverStory = Json::object();
  coverStory["title"] = json::of(title);
  coverStory["story_title"] = json::of(title);
  LuxCoverOptions co;
  co.width = 46;
  co.height = 66;
  co.radius = 8;
  co.cacheWidth = 120;
  co.coverUrl = asText(json::at(book, "cover_url"));
  h->addWidget(new LuxCover(coverStory, co), 0, Qt::AlignVCenter);
  auto* v = new QVBoxLayout;
  v->setSpacing(3);
  v->addWidget(new ElidedLine(title, luxTextFont(13.5, 800), c.text(), kAudienceLine));
  v->addWidget(new ElidedLine(QStringLiteral("👁 ") + luxBnComma(asCount(json::at(book, "views"))) +
                                  QStringLiteral(" · 👥 ") + luxBnComma(asCount(json::at(book, "readers"))) +
                                  QStringLiteral(" · ⏳ ") + luxBnComma(asCount(json::at(book, "minutes"))) +
                                  QStringLiteral(" মি."),
                              luxTextFont(11.5, 500), c.textMuted(), kAudienceLine));
  // A zero rating is shown as a dash, as in the rating figures of the other cards.
  const double rating = asDouble(json::at(book, "rating"));
  QString second = rating == 0 ? QStringLiteral("★ —") : QStringLiteral("★ ") + bnRating(rating);
  second += QStringLiteral(" · 🔖 ") + luxBn(asCount(json::at(book, "saves")));
  // In a book, completion is a plain percentage, while the completion at the top of the insights
  // is an object with counts.
  const Json& comp = json::at(book, "completion");
  // Null means that nothing is known and leaves this part out. A real 0 passes the test and is
  // shown as 0%.
  if (!comp.is_null()) second += QStringLiteral(" · শেষ করেছেন ") + luxBn(asCount(comp)) + u'%';
  auto* line2 = new ElidedLine(second, luxTextFont(11.5, 500), c.textMuted(), kAudienceLine);
  line2->setObjectName(QStringLiteral("healthFigures"));
  v->addWidget(line2);
  h->addLayout(v, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  auto* pct = luxLabel(health.percentText(), 12, 800, c.text(), {.name = "healthScore"});
  pct->setAlignment(Qt::AlignCenter);
  // The label's 34 is the ring's 44 less twice its 5, the same relation as in the completion card.
  pct->setFixedSize(34, 20);
  // The score is optional. Without one the ring is drawn empty, and the texts still come from the
  // health object.
  auto* ring = new LuxRing(c, health.score.value_or(0.0), 44, 5, pct);
  ring->setObjectName(QStringLiteral("healthRing"));
  right->addWidget(ring, 0, Qt::AlignHCenter);
  auto* band = luxLabel(health.label(), 10.5, 800, health.colour(c), {.name = "healthBand"});
  band->setAlignment(Qt::AlignCenter);
  right->addWidget(band, 0, Qt::AlignHCenter);
  h->addLayout(right);
  return row;
}

QWidget* WriterPerformanceTab::_booksHealth(const LuxColors& c) {
  const Json books = mapsArrayOf(json::at(insights_, "books"));
  PerfCard k = perfCard(c, QStringLiteral("booksHealthCard"));
  perfHeader(c, k.v, QStringLiteral("📚 প্রতিটা বইয়ের স্বাস্থ্য"),
             QStringLiteral("পাঠক, শেষ পর্যন্ত পড়া, রেটিং আর ভালোবাসা মিলিয়ে"));
  // Without books the card ends here with its message, and no empty grid is added.
  if (books.empty()) {
    auto* none =
        luxLabel(QStringLiteral("এখনো কোনো প্রকাশিত বই নেই"), 13, 600, c.textMuted(), {.name = "booksEmpty"});
    none->setAlignment(Qt::AlignCenter);
    k.v->addWidget(none);
    return k.card;
  }
  // The card's inner width plus its padding and the column's sides is the column width.
  auto* grid = new PerfGrid(
      [](int w) { return perf::wideColumn(w + 2 * kCardPad + 2 * perf::kSidePad) ? 2 : 1; }, 10, 10);
  grid->setObjectName(QStringLiteral("healthRows"));
  int n = 0;
  for (const Json& b : books) {
    // The count is compared before it is raised, so 0 to 11 pass and the loop stops at the
    // thirteenth book. The books keep the order of the reply, so the first twelve are the ones
    // shown.
    if (n++ >= 12) break;
    grid->add(_healthRow(c, b));
  }
  k.v->addWidget(grid);
  return k.card;
}

QWidget* WriterPerformanceTab::_monthlyCard(const LuxColors& c) {
  PerfCard k = perfCard(c, QStringLiteral("monthlyCard"));
  perfHeader(c, k.v, QStringLiteral("📅 মাসিক ভিউ"), QStringLiteral("প্রতি মাসের সেরা বইসহ"));
  if (monthly_.empty()) {
    k.v->addWidget(
        luxLabel(QStringLiteral("এখনো তথ্য নেই"), 13, 600, c.textMuted(), {.name = "monthlyEmpty"}));
    return k.card;
  }
  qint64 largest = 0;
  // The largest is sought over all months, also those after the eighth that get no row. If a ninth
  // month had 1000 views, a shown month with 500 would have a half-full bar.
  for (const Json& m : monthly_) largest = std::max(largest, asCount(json::at(m, "views")));
  int n = 0;
  for (const Json& m : monthly_) {
    // Rows stop after eight months, in the order the reply gave them.
    if (n++ >= 8) break;
    const qint64 views = asCount(json::at(m, "views"));
    auto* entry = new QWidget;
    entry->setObjectName(QStringLiteral("monthRow"));
    auto* v = new QVBoxLayout(entry);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(
        luxLabel(perf::_monthLabel(asText(json::at(m, "ym"))), 12.5, 700, c.text(), {.name = "monthLabel"}),
        1);
    top->addWidget(
        luxLabel(luxBnComma(views) + QStringLiteral(" ভিউ"), 12, 700, c.textSoft(), {.name = "monthViews"}));
    v->addLayout(top);
    // When no month has views, the check on largest avoids dividing by zero and the bars stay
    // empty.
    auto* bar = new LuxProgressBar(c, largest > 0 ? double(views) / double(largest) : 0.0, 7);
    bar->setObjectName(QStringLiteral("monthBar"));
    v->addWidget(bar);
    const Json& best = json::at(m, "best");
    // A month without a best book holds no object here, and its row then ends with the bar.
    if (best.is_object())
      v->addWidget(new ElidedLine(QStringLiteral("🏆 ") + asText(json::at(best, "title")) +
                                      QStringLiteral(" (") + luxBnComma(asCount(json::at(best, "views"))) +
                                      u')',
                                  luxTextFont(11.5, 500), c.textMuted(), kAudienceLine));
    k.v->addWidget(entry);
  }
  return k.card;
}

QWidget* WriterPerformanceTab::_favCard(const LuxColors& c) {
  PerfCard k = perfCard(c, QStringLiteral("favCard"));
  perfHeader(c, k.v, QStringLiteral("💖 প্রিয় বই"), QStringLiteral("পাঠকেরা \"পরে পড়ব\" ও উইশলিস্টে রেখেছেন"));
  if (favorites_.empty()) {
    k.v->addWidget(luxLabel(QStringLiteral("এখনো কেউ রাখেননি — গল্প শেয়ার করলে শুরু হবে"), 13, 600,
                            c.textMuted(), {.wrap = true, .name = "favEmpty"}));
    return k.card;
  }
  int n = 0;
  for (const Json& f : favorites_) {
    // The test comes before the increment, so n is the position counted from 1 inside the row, and
    // the loop ends after eight books.
    if (n >= 8) break;
    ++n;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("favRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    // The first position gets the gradient badge with white text, and the later ones a plain
    // surface colour with soft text.
    auto* pos = n == 1 ? new RoundBadge(luxBn(qint64(n)), 26, c.gradColors(), Qt::white)
                       : new RoundBadge(luxBn(qint64(n)), 26, {c.surface2()}, c.textSoft());
    pos->setObjectName(QStringLiteral("favPosition"));
    h->addWidget(pos);
    h->addWidget(new ElidedLine(asText(json::at(f, "title")), luxTextFont(13, 700), c.text(), kAudienceLine),
                 1);
    h->addWidget(luxLabel(QStringLiteral("🔖") + luxBn(asCount(json::at(f, "saves"))) + QStringLiteral("  ❤") +
                              luxBn(asCount(json::at(f, "wishlist"))),
                          12, 700, c.textMuted(), {.name = "favCounts"}));
    k.v->addWidget(row);
  }
  return k.card;
}

QWidget* WriterPerformanceTab::_tipsCard(const LuxColors& c) {
  LuxGlassOptions o;
  QLinearGradient g(0, 0, 1, 1);
  // In object mode the coordinates 0 to 1 span whatever is being filled, so the gradient fits the
  // card at any size. Without it, the whole run would lie within a single pixel.
  g.setCoordinateMode(QGradient::ObjectMode);
  // The dark theme gets the stronger tint, 16 against 10 percent here and 10 against 6 at the
  // other end.
  g.setColorAt(0, withAlphaPct(c.accent(), c.isDark ? 16 : 10));
  g.setColorAt(1, withAlphaPct(c.pink(), c.isDark ? 10 : 6));
  o.gradient = g;
  o.borderColor = withAlphaPct(c.accent(), 45);
  PerfCard k = perfCard(c, QStringLiteral("tipsCard"), o);
  // The heading is put together by hand because the badge stands left of the title, and perfHeader
  // has room for a widget at the right only. The title keeps the name cardTitle, as on the other
  // cards.
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  auto* spark = new RoundBadge(QStringLiteral("✨"), 30, c.gradColors(), Qt::white);
  spark->setObjectName(QStringLiteral("tipsBadge"));
  head->addWidget(spark);
  head->addWidget(luxLabel(QStringLiteral("পরের গল্পের জন্য পরামর্শ"), 15, 800, c.text(),
                           {.wrap = true, .name = "cardTitle"}),
                  1);
  k.v->addLayout(head);
  for (const perf::Tip& t : perf::_tips(totals_, insights_)) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("tipRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* e = luxLabel(t.emoji, 15, 400, c.text(), {.name = "tipEmoji"});
    // A fixed width lines up the tip texts even though the emojis differ in width.
    e->setFixedWidth(24);
    // Aligning to the top keeps the emoji beside the first line when a long tip wraps.
    e->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    h->addWidget(e, 0, Qt::AlignTop);
    h->addWidget(luxLabel(t.text, 12.5, 500, c.textSoft(), {.wrap = true, .name = "tipText"}), 1);
    k.v->addWidget(row);
  }
  return k.card;
}
