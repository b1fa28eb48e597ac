// The statistics tab of the work report page: the period's publishing figures against the previous
// period, the work waiting at each review stage, the writer team, approved episodes per day or
// month, and the ways on to the reader CRM and the staff report. It reads the report it is given only.
#include "work_report_stats.h"

#include <QDate>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/json_fields.h"
#include "core/ui/fonts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "screens/reports/staff_work_report_screen.h"
#include "screens/reports/work_checklist_widgets.h"
#include "screens/reports/work_report_screen.h"
#include "services/work_checklist_model.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/elided_line.h"

namespace {

// fromRgba reads alpha first, so the leading FF makes both colours opaque. Green and red judge a
// tile's change as good or bad; red also marks overdue work in the queue rows.
const QColor kWtGreen = QColor::fromRgba(0xFF2E9E5B);
const QColor kWtRed = QColor::fromRgba(0xFFD64545);

}  // namespace

namespace work_report_stats {

// A figure in Bengali digits, "—" when absent.
QString fmt(std::optional<double> v) { return v ? fmtNum(*v) : QStringLiteral("—"); }

// The share of episodes sent back, as a whole per cent of those sent back plus those reviewed: 3
// sent back and 9 reviewed give 300 / 12 = 25. Halves round away from zero, so 1 and 7 (12.5) give
// 13. Nothing comes back when either figure is missing or both are zero, which also avoids
// dividing by zero; the tile then shows "—".
std::optional<int> revRate(const Json& figures) {
  const auto r = figureAt(figures, "revision_episodes"), v = figureAt(figures, "reviewed_episodes");
  if (!r || !v || *r + *v == 0) return std::nullopt;
  return int(std::round(100.0 * *r / (*r + *v)));
}

// The number of parts in the key picks the label. Two parts such as "2025-03" name a month;
// anything else is tried as a full date. A key that is no date is shown unchanged, so a bar keeps
// some label.
QString trendLabel(const QString& key, const QString& period) {
  const QStringList parts = key.split(u'-');
  if (parts.size() == 2) {
    bool ok = false;
    // toInt leaves 0 for text that is no number; the replacement by 1 below makes such a key show
    // the first month.
    int m = parts[1].trimmed().toInt(&ok);
    if (!ok) m = 1;
    return bnMonthClamped(m, MonthForm::staff);
  }
  // The date carries over, so a key "2025-02-30" is labelled with day 2, from 2 March.
  const auto d = WorkReportScreen::_parseYmd(key);
  if (!d) return key;
  const QString day = toBn(d->day());
  // Month and year show the bare day number. Other periods put the weekday on a first line and the
  // day under it, so the label needs room for two lines.
  if (period == QLatin1String("month") || period == QLatin1String("year")) return day;
  return bnWeekday(Qt::DayOfWeek(d->dayOfWeek()), DayForm::short_) + u'\n' + day;
}

// A card heading: the title in bold gold, the explanation small and muted under it.
QWidget* heading(const AppColors& c, const QString& title, const QString& explanation) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 2);
  col->setSpacing(3);
  col->addWidget(colourLabel(title, fonts::textPx(15.5, 700), c.gold(), {.wrap = true, .name = "cardTitle"}));
  col->addWidget(
      colourLabel(explanation, fonts::textPx(11.5, 400), c.textMuted(), {.wrap = true, .name = "cardNote"}));
  return w;
}

// Builds one tile from the top down: label, value, optional sub-line, then the comparison. The
// comparison needs both the present and the previous value; with one missing the tile ends after
// the sub-line, since a difference from "—" would mean nothing.
QWidget* tileView(const AppColors& c, const _Tile& t, const PeriodWords& w) {
  auto* tile = new LuxTintBox(c.bg(), c.border(), 12);
  tile->setObjectName(QStringLiteral("tile"));
  auto* col = new QVBoxLayout(tile);
  col->setContentsMargins(12, 10, 12, 10);
  col->setSpacing(3);
  col->addWidget(
      colourLabel(t.label, fonts::textPx(11.5, 500), c.textMuted(), {.wrap = true, .name = "tileLabel"}));
  col->addWidget(colourLabel(t.value ? fmtNum(*t.value) + t.unitText : QStringLiteral("—"),
                             fonts::textPx(21, 700), c.gold(), {.name = "tileValue"}));
  if (t.sub)
    col->addWidget(
        colourLabel(*t.sub, fonts::textPx(11, 400), c.textMuted(), {.wrap = true, .name = "tileSub"}));
  if (t.value && t.prevValue) {
    // The arrow follows the direction of the change, the colour its meaning. With lowerBetter, 10
    // hours after 14 gives d = -4: a down arrow with 4, in green. An ordinary count falling from
    // 14 to 10 has the same text in red.
    const double d = *t.value - *t.prevValue;
    if (d == 0) {
      col->addWidget(colourLabel(QStringLiteral("＝ গত ") + w.unit + QStringLiteral("ের মতোই"),
                                 fonts::textPx(12, 700), c.textMuted(),
                                 {.wrap = true, .name = "tileChange"}));
    } else {
      const bool good = t.lowerBetter ? d < 0 : d > 0;
      // The sign is written here by hand, so the falling case passes the absolute value; otherwise
      // fmtNum would be given a negative number after a minus already in the text.
      const QString text =
          d > 0 ? QStringLiteral("▲ +") + fmtNum(d) : QStringLiteral("▼ −") + fmtNum(std::abs(d));
      col->addWidget(colourLabel(text, fonts::textPx(12, 700), good ? kWtGreen : kWtRed,
                                 {.wrap = true, .name = "tileChange"}));
    }
    // The previous figure follows the equal case as well as a change, with the same unit as the
    // main value so the two can be compared.
    col->addWidget(colourLabel(w.prevIn() + QStringLiteral(": ") + fmtNum(*t.prevValue) + t.unitText,
                               fonts::textPx(10.5, 400), c.textMuted(), {.wrap = true, .name = "tilePrev"}));
  }
  // Tiles in one grid row share the height of the tallest. The stretch takes the spare height at
  // the bottom, so the lines of a shorter tile stay together at the top.
  col->addStretch(1);
  return tile;
}

// Tiles two per row, 10 apart.
QWidget* tileGrid(const AppColors& c, const QList<_Tile>& tiles, const PeriodWords& words) {
  auto* w = new QWidget;
  auto* grid = new QGridLayout(w);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(10);
  // Equal stretch gives both columns the same share of the width, whatever the length of their
  // texts.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  // Row and column come from the index: tile 3 lands in row 1, column 1. An odd last tile stays in
  // the left column with the right one empty.
  for (int i = 0; i < tiles.size(); ++i) grid->addWidget(tileView(c, tiles[i], words), i / 2, i % 2);
  return w;
}

// One review stage of the queue card; the writer's stage has no waiting time (noAge).
QWidget* queueRow(const AppColors& c, const QString& label, const Json& stageData, bool noAge = false) {
  // A row has up to three lines: the stage with its episode count, the stories with the late
  // count, and the longest wait. The second and third need at least one episode, so an empty stage
  // shows only the first.
  const Json& stage = asMap(stageData);
  const qint64 episodes = wholeNumberAt(stage, "episodes");
  const qint64 stories = wholeNumberAt(stage, "stories");
  const qint64 late = wholeNumberAt(stage, "late");
  // Kept optional, unlike the counts above: 0 days means the oldest episode came in today and is
  // shown, while a missing figure drops the whole waiting line.
  const std::optional<qint64> oldest = parseWholeNumber(json::at(stage, "oldest_days"));
  const QString story = asText(json::at(stage, "oldest_story"));
  const QString episode = asText(json::at(stage, "oldest_episode"));

  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("queueRow"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 6, 0, 6);
  col->setSpacing(2);
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  first->addWidget(
      colourLabel(label, fonts::textPx(13.5, 600), c.text(), {.wrap = true, .name = "queueLabel"}), 1);
  if (episodes == 0)
    first->addWidget(colourLabel(QStringLiteral("কিছু নেই"), fonts::textPx(13, 500), c.textMuted(),
                                 {.name = "queueCount"}));
  else
    first->addWidget(colourLabel(toBn(episodes) + QStringLiteral("টি পর্ব"), fonts::textPx(14, 700), c.gold(),
                                 {.name = "queueCount"}));
  col->addLayout(first);
  if (episodes > 0) {
    // Late work adds its count to the line and turns the whole line red, not just the added part.
    // The writer's stage gets neither, even if its data carries a late figure.
    const bool tail = !noAge && late >= 1;
    QString second = u'(' + toBn(stories) + QStringLiteral("টি গল্পের)");
    if (tail) second += QStringLiteral(" · ৩ দিনের বেশি পুরনো: ") + toBn(late) + QStringLiteral("টি");
    col->addWidget(colourLabel(second, fonts::textPx(11.5, 500), tail ? kWtRed : c.textMuted(),
                               {.wrap = true, .name = "queueDetail"}));
  }
  if (!noAge && oldest && episodes > 0) {
    QString third = QStringLiteral("সবচেয়ে বেশি অপেক্ষা: ") +
                    (*oldest == 0 ? QStringLiteral("আজই জমা পড়েছে") : toBn(*oldest) + QStringLiteral(" দিন"));
    // Story and episode are added independently, so a missing title leaves no empty quotes or
    // brackets behind.
    if (!story.isEmpty()) third += QStringLiteral(" — \"") + story + u'"';
    if (!episode.isEmpty()) third += QStringLiteral(" (") + episode + u')';
    // The third day already counts as old: 3 gives bold red, 2 stays in the normal muted text.
    const bool old = *oldest >= 3;
    col->addWidget(colourLabel(third, fonts::textPx(11.5, old ? 700 : 400), old ? kWtRed : c.textMuted(),
                               {.wrap = true, .name = "queueOldest"}));
  }
  return w;
}

// Builds the whole tab in one pass and returns it without a parent, so the caller has to place it.
// The report is read only while building; the click handlers capture just the page, which must be
// the widget inside the navigator.
QWidget* content(const AppColors& c, const Json& report, const QString& period, QWidget* page) {
  // Both maps use the same key names, so one key fetches a figure and its counterpart from the
  // previous period.
  const Json& now = asMap(json::at(report, "now"));
  const Json& prev = asMap(json::at(report, "prev"));
  const PeriodWords& w = PeriodWords::of(period);

  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("statsBody"));
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(14, 12, 14, 24);
  col->setSpacing(12);
  col->addWidget(colourLabel(QStringLiteral("▲ বেড়েছে · ▼ কমেছে — তুলনা করা হয়েছে ") + w.prevOf() +
                                 QStringLiteral(" সাথে (") + bnDate(asText(json::at(report, "prev_from"))) +
                                 QStringLiteral(" – ") + bnDate(asText(json::at(report, "prev_to"))) + u')',
                             fonts::textPx(11.5, 500), c.textMuted(), {.wrap = true, .name = "compareNote"}));

  // Looks one key up in both periods. The sub-line takes only the present period's figure, with
  // "—" if it is absent; a null subKey means no sub-line. The captures are references to locals,
  // so this helper must not outlive the call.
  const auto tile = [&](const QString& label, const char* key, const char* subKey, const QString& subLead,
                        const QString& unit, bool lowerBetter) {
    _Tile t{label, figureAt(now, key), figureAt(prev, key), std::nullopt, unit, lowerBetter};
    if (subKey) t.sub = subLead + fmt(figureAt(now, subKey));
    return t;
  };
  const QString ep = QStringLiteral("পর্ব: ");
  const QString newWriters = QStringLiteral("নতুন লেখক (প্রথম গল্প জমা)");
  // The last argument decides the colour of a change. It is true for episodes sent back for
  // revision and for the average approval time, where a rise is bad news; the other tiles here
  // count a rise as good.
  const QList<_Tile> publishing{
      tile(QStringLiteral("গল্প আপলোড (Approve)"), "stories_approved", "episodes_approved", ep, {}, false),
      tile(QStringLiteral("নতুন গল্প জমা এসেছে"), "stories_new", "episodes_new", QStringLiteral("নতুন পর্ব: "),
           {}, false),
      tile(QStringLiteral("রিভিউ করে CM-এর কাছে পাঠানো"), "reviewed_stories", "reviewed_episodes", ep, {},
           false),
      tile(QStringLiteral("সংশোধনের জন্য লেখকের কাছে"), "revision_stories", "revision_episodes", ep, {}, true),
      tile(QStringLiteral("এডিটরের কাছে পাঠানো"), "to_editor_stories", "to_editor_episodes", ep, {}, false),
      tile(QStringLiteral("এডিট সম্পন্ন (এডিটর)"), "edit_done_stories", "edit_done_episodes", ep, {}, false),
      tile(newWriters, "new_writers", nullptr, {}, {}, false),
      tile(QStringLiteral("জমা থেকে Approve — গড় সময়"), "avg_approve_hours", nullptr, {},
           QStringLiteral(" ঘণ্টা"), true),
  };
  QWidget* publishingCard = checklistColumnCard(
      c, {heading(c, QStringLiteral("📚 গল্প প্রকাশ"),
                  QStringLiteral("সংশোধন, এডিটর ও রিভিউয়ের হিসাব এই আপডেট চালুর পর থেকে জমা হচ্ছে — আগের সময়ের "
                                 "জন্য ০ দেখালে সেটা হিসাব না থাকার কারণে।")),
          tileGrid(c, publishing, w)});
  publishingCard->setObjectName(QStringLiteral("publishingCard"));
  col->addWidget(publishingCard);

  const Json& queue = json::at(report, "queue");
  // Without a queue object in the report the card is left out altogether, rather than shown with
  // every stage empty, which would read as no work waiting.
  if (queue.is_object()) {
    QWidget* q = checklistColumnCard(
        c,
        {heading(c, QStringLiteral("⏳ এখন কোথায় কত কাজ জমে আছে"),
                 QStringLiteral("সংখ্যা মানে পর্ব — রিভিউ স্ক্রিনের ট্যাবের সংখ্যার সাথে এটা মেলে। \"সবচেয়ে বেশি "
                                "অপেক্ষা\" = ওই ধাপে যে পর্বটা সবচেয়ে আগে জমা পড়ে এখনও আটকে আছে, জমা পড়ার দিন "
                                "থেকে আজ পর্যন্ত।")),
         queueRow(c, QStringLiteral("🔍 রিভিউয়ারের কাছে"), json::at(queue, "reviewer")),
         queueRow(c, QStringLiteral("🧑‍💻 এডিটরের কাছে"),
                  json::at(queue, "editor")),
         queueRow(c, QStringLiteral("📋 কন্টেন্ট ম্যানেজারের কাছে (Approve বাকি)"), json::at(queue, "cm")),
         queueRow(
             c,
             QStringLiteral("✍️ লেখকের সংশোধনের অপেক্ষায়"),
             json::at(queue, "writer"), true)});
    q->setObjectName(QStringLiteral("queueCard"));
    col->addWidget(q);
  }

  // The parts of this card are collected in a list first, because the two writer sections below
  // are added only when they have entries. The card is made after both, once the list is complete.
  QList<QWidget*> team{
      heading(c, QStringLiteral("✍️ লেখক-দল ও কাজের মান"),
              QStringLiteral("কতজন লেখক সক্রিয় ছিলেন, কতদিন গল্প প্রকাশ হয়েছে, আর কত পর্ব ফেরত গেছে।")),
      tileGrid(c,
               {
                   _Tile{QStringLiteral("সক্রিয় লেখক (পর্ব জমা দিয়েছেন)"),
                         figureAt(now, "active_writers"),
                         figureAt(prev, "active_writers"),
                         std::nullopt,
                         {},
                         false},
                   _Tile{QStringLiteral("যত দিন গল্প প্রকাশ হয়েছে"), figureAt(now, "publish_days"),
                         figureAt(prev, "publish_days"), QStringLiteral("নিয়মিত প্রকাশের মাপ"),
                         QStringLiteral(" দিন"), false},
                   _Tile{QStringLiteral("সংশোধনে ফেরত যাওয়ার হার"),
                         revRate(now) ? std::optional<double>(*revRate(now)) : std::nullopt,
                         revRate(prev) ? std::optional<double>(*revRate(prev)) : std::nullopt,
                         QStringLiteral("রিভিউ হওয়া পর্বের মধ্যে যতটা ফেরত গেছে"), QStringLiteral("%"), true},
                   _Tile{newWriters,
                         figureAt(now, "new_writers"),
                         figureAt(prev, "new_writers"),
                         std::nullopt,
                         {},
                         false},
               },
               w)};
  const Json& top = json::at(report, "top_writers");
  if (top.is_array() && !top.empty()) {
    team << colourLabel(QStringLiteral("🏆 এই সময়ের সেরা লেখক (সবচেয়ে বেশি পর্ব Approve)"),
                        fonts::textPx(13.5, 700), c.text(), {.wrap = true, .name = "topTitle"});
    // The place is the position in the report's list, counted from 1. Nothing is sorted here, so
    // the order must arrive ready, and writers with equal figures still get different places.
    int place = 0;
    for (const Json& e : top) {
      ++place;
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("topWriter"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 2, 0, 2);
      h->setSpacing(10);
      QLabel* badge = new QLabel(toBn(place));
      badge->setObjectName(QStringLiteral("placeBadge"));
      badge->setAlignment(Qt::AlignCenter);
      // The fixed 28 by 28 size goes with the 14px radius in the style below: half the side makes
      // a circle. Change both together.
      badge->setFixedSize(28, 28);
      badge->setFont(fonts::textPx(13, 700));
      // HexArgb keeps the gold's alpha in the style text. The digits are fixed black because they
      // sit on gold rather than on the card, whatever the theme.
      badge->setStyleSheet(QStringLiteral("QLabel{color:#000000;background:%1;border-radius:14px}")
                               .arg(c.gold().name(QColor::HexArgb)));
      h->addWidget(badge);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(0);
      const QString name = asText(json::at(e, "name"));
      // One line, cut with an ellipsis; the whole name in the tooltip.
      auto* n = new ElidedLine(name, fonts::textPx(13.5, 600), c.text());
      n->setObjectName(QStringLiteral("writerName"));
      n->setToolTip(name);
      texts->addWidget(n);
      texts->addWidget(colourLabel(toBn(json::at(e, "episodes")) + QStringLiteral("টি পর্ব · ") +
                                       toBn(json::at(e, "stories")) + QStringLiteral("টি গল্প"),
                                   fonts::textPx(11.5, 400), c.textMuted(),
                                   {.wrap = true, .name = "writerFigures"}));
      // The stretch hands the texts the width left by the badge, which is the space a long name is
      // cut to.
      h->addLayout(texts, 1);
      team << row;
    }
  }
  const Json& quiet = json::at(report, "quiet_writers");
  // Same pattern as the top writers: no entries, no title or note. The episodes shown in each row
  // are those of the previous period, since these writers have none in this one.
  if (quiet.is_array() && !quiet.empty()) {
    team << colourLabel(QStringLiteral("😴 ") + w.prevIn() + QStringLiteral(" লিখেছিলেন, এবার কিছু জমা দেননি"),
                        fonts::textPx(13.5, 700), c.text(), {.wrap = true, .name = "quietTitle"});
    team << colourLabel(QStringLiteral("এঁদের সাথে যোগাযোগ করলে লেখা আবার চালু হতে পারে।"),
                        fonts::textPx(11.5, 400), c.textMuted(), {.wrap = true, .name = "quietNote"});
    for (const Json& e : quiet) {
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("quietWriter"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 2, 0, 2);
      auto* n = new ElidedLine(asText(json::at(e, "name")), fonts::textPx(13.5, 600), c.text());
      n->setObjectName(QStringLiteral("writerName"));
      h->addWidget(n, 1);
      h->addWidget(
          colourLabel(w.prevIn() + u' ' + toBn(json::at(e, "prev_episodes")) + QStringLiteral("টি পর্ব"),
                      fonts::textPx(11.5, 400), c.textMuted(), {.name = "writerFigures"}));
      team << row;
    }
  }
  QWidget* teamCard = checklistColumnCard(c, team);
  teamCard->setObjectName(QStringLiteral("teamCard"));
  col->addWidget(teamCard);

  const Json& trend = json::at(report, "trend");
  if (trend.is_array() && !trend.empty()) {
    QStringList labels;
    QList<double> values;
    // Label and value are appended once per entry, so both lists stay the same length; the bars
    // use one index for both.
    for (const Json& e : trend) {
      labels << trendLabel(asText(json::at(e, "k")), period);
      // A figure that is not a number cannot be drawn: it counts as none.
      values << (figureAt(e, "uploads") ? *figureAt(e, "uploads") : asDouble(json::at(e, "uploads")));
    }
    // Only the month is drawn dense: thin gaps, no figures above the bars and a label on every
    // fifth bar. Week and year have few enough bars for full labels and figures.
    auto* bars = new _Bars(c, labels, values, _Bars::kColour, period == QLatin1String("month"));
    bars->setObjectName(QStringLiteral("trendBars"));
    QWidget* card = checklistColumnCard(
        c, {heading(c,
                    period == QLatin1String("year") ? QStringLiteral("📊 মাসভিত্তিক প্রকাশ (Approve হওয়া পর্ব)")
                                                    : QStringLiteral("📊 দিনভিত্তিক প্রকাশ (Approve হওয়া পর্ব)"),
                    QStringLiteral("কোন দিন/মাসে প্রকাশ কম হয়েছে সেটা এখানে চোখে পড়বে।")),
            bars});
    card->setObjectName(QStringLiteral("trendCard"));
    col->addWidget(card);
  }

  auto* buttons = new QWidget;
  auto* br = new QHBoxLayout(buttons);
  br->setContentsMargins(0, 4, 0, 0);
  br->setSpacing(10);
  // Makes a button, adds it to the row with an equal share of the width, and returns it so the
  // click can be connected at the call.
  const auto outlined = [&](const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(fonts::textPx(13.5, 700));
    // The single arg call fills both %1 places, so text and border always share the same gold.
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:1.5px solid %1;"
                                    "border-radius:12px;padding:10px 8px}")
                         .arg(c.gold().name()));
    br->addWidget(b, 1);
    return b;
  };
  // The page is the context object of both connections, so they end when it is destroyed and the
  // handlers cannot run with a dead pointer.
  QObject::connect(outlined(kCrmButton, "crmButton"), &QPushButton::clicked, page,
                   [page]() { PageRoutes::open(page, PageRoute::crm); });
  QObject::connect(outlined(kStaffButton, "staffButton"), &QPushButton::clicked, page, [page]() {
    // The screen is created only once a navigator is found; created earlier, it would have no
    // owner when there is none.
    if (Navigator* nav = Navigator::of(page)) nav->open(new StaffWorkReportScreen);
  });
  QWidget* more = checklistColumnCard(
      c, {heading(c, QStringLiteral("🔗 আরও বিস্তারিত"),
                  QStringLiteral(
                      "পাঠক বৃদ্ধি, ভিউ, সেরা ৫ গল্প আর কারা পড়েছেন — এসব পাঠক CRM-এর \"বৃদ্ধি\" ট্যাবে দেখুন। "
                      "কর্মীদের ব্যক্তিগত হিসাব \"কর্মীদের রিপোর্ট\"-এ। এই রিপোর্টে শুধু কাজ ও কর্মী-দলের চিত্র।")),
          buttons});
  more->setObjectName(QStringLiteral("moreCard"));
  col->addWidget(more);
  return body;
}

}  // namespace work_report_stats

// ---- bars ----

_Bars::_Bars(const AppColors& c, QStringList labels, QList<double> values, QColor color, bool dense,
             QWidget* parent)
    : QWidget(parent),
      colors_(c),
      labels_(std::move(labels)),
      values_(std::move(values)),
      color_(color),
      dense_(dense) {
  // The height is fixed because the bars are measured from the bottom edge; only the width follows
  // the layout.
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The highest finite value, which sets the scale for all bars. The search starts at 0, so an empty
// list or one without positive values gives 0, and barRect must handle that before dividing.
double _Bars::top() const {
  double m = 0;
  for (double v : values_)
    if (std::isfinite(v)) m = std::max(m, v);
  return m;
}

// Cuts the width into equal slots, one per bar, and scales the height to the highest value. With 7
// bars on 280 px each slot is 40 wide and a normal bar 32, after 4 on either side. An index
// without a finite value counts as 0.
QRectF _Bars::barRect(int i) const {
  const int n = std::max(1, count());
  const double w = width() / double(n);
  const double v = i < values_.size() && std::isfinite(values_[i]) ? values_[i] : 0;
  const double m = top();
  // With values 5 and 10 the bars get half of kMaxBar and all of it. The lower limit of 2 keeps a
  // stub for zero or negative values, and the m <= 0 case avoids dividing by zero when there is
  // nothing to scale to.
  const double h = m <= 0 ? 2 : std::clamp(v * kMaxBar / m, 2.0, kMaxBar);
  const double side = dense_ ? 1 : 4;
  const double bottom = height() - kLabelBox - 4;
  // On a very narrow widget the side gaps could exceed the slot; the minimum of 1 keeps the width
  // from turning negative.
  return {i * w + side, bottom - h, std::max(1.0, w - 2 * side), h};
}

QString _Bars::shownLabel(int i) const {
  if (i < 0 || i >= labels_.size()) return {};
  // Dense bars label indexes 0, 5, 10 and so on, plus the last. With 30 bars that ends in 25 and
  // 29, so the end of the period is always named.
  if (dense_ && i % 5 != 0 && i != count() - 1) return {};
  return labels_[i];
}

QString _Bars::valueText(int i) const {
  // Written as !(v > 0) rather than v <= 0 so that NaN is refused too, as each comparison with NaN
  // is false.
  if (dense_ || i < 0 || i >= values_.size() || !(values_[i] > 0)) return {};
  return fmtNum(values_[i]);
}

QColor _Bars::barColour(int i) const {
  const double v = i < values_.size() ? values_[i] : 0;
  // Zero and non-finite values get the faint track colour, matching the 2 px stub barRect gives
  // them, so a day without uploads is visible but not mistaken for a small figure.
  if (v != 0 && std::isfinite(v)) return color_;
  // Alpha 0x14 is 20 of 255, about 8 %: a light veil on the dark theme and a dark one on the light
  // theme.
  return colors_.isDark ? QColor::fromRgba(0x14FFFFFF) : QColor::fromRgba(0x14000000);
}

void _Bars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int n = count();
  // Must be the same slot width as in barRect, or figures and labels drift away from their bars.
  const double w = width() / double(std::max(1, n));
  const QFont tiny = fonts::textPx(9.5, 500);
  const QFont small = fonts::textPx(10, 500);
  for (int i = 0; i < n; ++i) {
    const QRectF bar = barRect(i);
    // Reset for each bar, because the text drawn in the previous round left a pen set that would
    // outline this one.
    p.setPen(Qt::NoPen);
    p.setBrush(barColour(i));
    p.drawRoundedRect(bar, 3, 3);
    p.setPen(colors_.textMuted());
    const QString value = valueText(i);
    if (!value.isEmpty()) {
      p.setFont(tiny);
      const double th = QFontMetricsF(tiny).height();
      // The box ends 2 px above the bar and the text sits on its lower edge, so the figure rides
      // on top of the bar at any height.
      p.drawText(QRectF(i * w, bar.top() - 2 - th, w, th), Qt::AlignHCenter | Qt::AlignBottom, value);
    }
    const QString label = shownLabel(i);
    if (!label.isEmpty()) {
      p.setFont(small);
      // Dense labels may spill over their neighbours, whose labels are empty.
      const double lw = dense_ ? w * 5 : w;
      // The box is centred on the middle of the slot. For dense slots of 10 px, index 5 has its
      // centre at 55 and a box from 30 to 80, reaching two slots to each side, just short of the
      // next label's box.
      p.drawText(QRectF(i * w + w / 2 - lw / 2, height() - kLabelBox, lw, kLabelBox),
                 Qt::AlignHCenter | Qt::AlignTop, label);
    }
  }
}
