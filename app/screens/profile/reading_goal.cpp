/*
 * Turns the profile's summary JSON into plain figures and shows them as a goal card, a week chart
 * and a row of achievements, with a sheet for picking the daily goal. ReadingSections holds the
 * summary, the goal and the chosen day; each change of summary or goal replaces its whole content,
 * and the cards take their figures when constructed. A goal change runs from the section head into
 * GoalSheet, which closes with a number of minutes; that number goes to ProfileApi, then into
 * setGoal and last to the owner's callback. The sheet keeps its own state in a few fields, and
 * refresh() copies them to the widgets.
 */
#include "reading_goal.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/layouts.h"
#include "core/ui/page_guard.h"
#include "core/bn_text.h"
#include "core/ui/curves.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "screens/profile/profile_blocks.h"
#include "screens/rewards/reading_stats_screen.h"
#include "services/nav_requests.h"
#include "services/profile_api.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"
#include "core/ui/press_pick.h"

namespace reading {

namespace {

// A value that does not parse as a whole number counts as 0, so an incomplete summary yields zeros
// in the cards instead of an error.
qint64 whole(const Json& obj, const char* key) {
  if (!obj.is_object()) return 0;
  return parseWholeNumber(json::at(obj, key)).value_or(0);
}

// The fallback replaces a null value only; text that is present but empty is not swapped for it.
QString textOr(const Json& obj, const char* key, const QString& fallback) {
  const Json& v = json::at(obj, key);
  if (v.is_null()) return fallback;
  return asText(v);
}

}  // namespace

// With no summary, or one that is not an object, the default Figures come back, and their empty
// week makes GoalCard leave out its day cells and WeekChart show its empty text. List entries that
// are not objects are skipped, so the lists may be shorter than those received.
Figures figuresOf(const std::optional<Json>& summary) {
  Figures f;
  if (!summary || !summary->is_object()) return f;
  const Json& s = *summary;
  f.todayMinutes = whole(s, "today_minutes");
  f.booksRead = whole(s, "books_read");
  f.avgMinutes = whole(s, "avg_minutes");
  f.totalMinutes = whole(s, "total_minutes");
  for (const Json& e : asList(json::at(s, "week"))) {
    if (!e.is_object()) continue;
    const auto wd = parseWholeNumber(json::at(e, "weekday"));
    // In C++ the remainder keeps the sign of the dividend, hence the second step: -1 gives -1,
    // then 6, and 7 gives 0. A weekday that does not parse becomes 0.
    f.week.append(Day{wd ? int(((*wd % 7) + 7) % 7) : 0, whole(e, "minutes"), isTrue(json::at(e, "today")),
                      isTrue(json::at(e, "read"))});
  }
  for (const Json& e : asList(json::at(s, "achievements"))) {
    if (!e.is_object()) continue;
    Achievement a;
    a.title = textOr(e, "title", {});
    // The medal draws this text and nothing else on its tile, so a null emoji needs a default or
    // the tile would be blank.
    a.emoji = textOr(e, "emoji", QStringLiteral("🏅"));
    a.unlocked = isTrue(json::at(e, "unlocked"));
    a.have = whole(e, "have");
    a.need = whole(e, "need");
    // Progress is taken as received, not worked out from have and need. The bar uses this value
    // while the text under it uses need minus have.
    a.progress = asDouble(json::at(e, "progress"), 0.0);
    a.unit = textOr(e, "unit", {});
    f.achievements.append(a);
  }
  return f;
}

QString weekdayName(const Json& weekday) {
  const auto n = parseWholeNumber(weekday);
  return bnShortWeekdayFromSunday(n ? int(*n % 7) : 0);
}

// The minutes part stays even when it is zero: 45 gives minutes alone, 135 gives 2 hours 15
// minutes, and 120 gives 2 hours 0 minutes. human() differs there and drops the zero.
QString weekTotalText(qint64 total) {
  if (total < 60) return luxBn(total) + QStringLiteral(" মি.");
  return luxBn(total / 60) + QStringLiteral(" ঘ. ") + luxBn(total % 60) + QStringLiteral(" মি.");
}

// A goal below 1 returns 0 before the division. The cast keeps the fraction: 12 of 30 minutes is
// 0.4, and 45 of 30 is 1.5, held at 1.
double goalProgress(qint64 todayMinutes, int goal) {
  if (goal < 1) return 0;
  return std::clamp(double(todayMinutes) / goal, 0.0, 1.0);
}

// Asks goalProgress whether the goal is met, so the headline and the ring change at the same
// minute. With 12 of 30 read, 18 remain. The floor at 0 matters for a goal below 1, whose progress
// stays 0 however much was read.
QString goalHeadline(qint64 todayMinutes, int goal) {
  if (goalProgress(todayMinutes, goal) >= 1) return QStringLiteral("আজকের লক্ষ্য পূরণ! 🎉");
  const qint64 remaining = std::max<qint64>(0, goal - todayMinutes);
  return QStringLiteral("আর ") + luxBn(remaining) + QStringLiteral(" মিনিট বাকি!");
}

// The five pairs repeat, and negative indexes wrap too: 5 gives the first pair and -1 the last.
// The second colour of a pair also tints the shadow of an unlocked medal, so both uses must pass
// the same index.
std::pair<QColor, QColor> medalPalette(int i) {
  static const quint32 ends[5][2] = {{0xFFFFC75F, 0xFFFF8A5B},
                                     {0xFF8B7CFF, 0xFFC66BFF},
                                     {0xFF3FD6C6, 0xFF34D399},
                                     {0xFFFF6B9A, 0xFFFFA94D},
                                     {0xFF3B9BF5, 0xFF8B7CFF}};
  const int k = ((i % 5) + 5) % 5;
  return {argb(ends[k][0]), argb(ends[k][1])};
}

// Three forms: 45 is minutes only, 120 is 2 hours with no minutes, 90 is 1 hour 30 minutes. Used
// for the quick chips, the sheet's help line and the message after a goal change.
QString human(int m) {
  if (m < 60) return luxBn(m) + QStringLiteral(" মিনিট");
  if (m % 60 == 0) return luxBn(m / 60) + QStringLiteral(" ঘণ্টা");
  return luxBn(m / 60) + QStringLiteral(" ঘণ্টা ") + luxBn(m % 60) + QStringLiteral(" মিনিট");
}

}  // namespace reading

namespace {

// The label lets mouse events through, so a tap on the words reaches the card or box beneath.
// Without a parent given here, the layout it is added to supplies one.
QLabel* text(const QString& s, const QFont& font, const QColor& colour, QWidget* parent = nullptr) {
  QLabel* l = colourLabel(s, font, colour);
  if (parent) l->setParent(parent);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

QColor labelColour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

QColor faint(const LuxColors& c) { return c.isDark ? argb(0x0FFFFFFF) : argb(0x0A0B0B2E); }

// Draws text (emoji included) centred in a box.
void centredText(QPainter& p, const QRectF& box, const QString& s, const QFont& font, const QColor& colour) {
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, s);
}

QWidget* hairline(const LuxColors& c) {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  fillGround(line, c.border());
  const QColor b = c.border();
  line->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4)")
                          .arg(b.red())
                          .arg(b.green())
                          .arg(b.blue())
                          .arg(b.alpha()));
  return line;
}

}  // namespace

// ---- goal card -------------------------------------------------------------------------------------

GoalWeekCells::GoalWeekCells(const LuxColors& colors, QList<reading::Day> days, QWidget* parent)
    : PaintedWidget(parent), colors_(colors), days_(std::move(days)) {
  // The cells lie inside GoalCard, and a tap on them has to reach the card's own tap handler.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setMinimumHeight(sizeHint().height());
}

QSize GoalWeekCells::sizeHint() const { return {int(days_.size() * (kCell + 8)), int(kCell + 24)}; }

// The width is split evenly and each cell sits in the middle of its share: seven days in 350
// pixels get 50 each. Counting at least one day keeps an empty week from dividing by zero.
QRectF GoalWeekCells::cellBox(int i) const {
  const int n = std::max<int>(1, days_.size());
  const double step = double(width()) / n;
  return {step * i + (step - kCell) / 2, 0, kCell, kCell};
}

QString GoalWeekCells::labelOf(int i) const {
  return days_[i].today ? QStringLiteral("আজ") : bnShortWeekdayFromSunday(days_[i].weekday);
}

QString GoalWeekCells::markOf(int i) const {
  return days_[i].read ? QStringLiteral("🔥") : QStringLiteral("•");
}

void GoalWeekCells::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor amber = colors_.isDark ? argb(0xFFFFC75F) : argb(0xFFE59A0B);
  for (int i = 0; i < days_.size(); ++i) {
    const auto& d = days_[i];
    const QRectF box = cellBox(i);
    QPainterPath path;
    path.addRoundedRect(box, 11, 11);
    // Today gets the gradient and glow whether or not anything was read. Reading on that day shows
    // only in the mark, which is picked from the read flag.
    if (d.today) {
      paintBoxShadows(p, box, 11, colors_.glow());
      p.fillPath(path, colors_.grad(box));
    } else {
      p.fillPath(path, d.read ? withAlphaPct(amber, 16) : faint(colors_));
    }
    const QColor markColour = d.today ? QColor(Qt::white) : colors_.textMuted();
    centredText(p, box, markOf(i), luxTextFont(d.read ? 15 : 18, 700), markColour);
    // The label box is a fixed 60 wide, independent of the cell. It starts 4 below the cell and is
    // 18 high, 22 in all, which fits in the 24 that sizeHint adds under the cell.
    const QRectF labelBox(box.center().x() - 30, box.bottom() + 4, 60, 18);
    centredText(p, labelBox, labelOf(i), luxTextFont(11, d.today ? 700 : 500),
                d.today ? colors_.accent() : colors_.textMuted());
  }
}

// The glass base is given an empty widget as its child, and the body fills that widget through
// child(). The labels get object names here because the getters below find them by name; a name
// must change in both places.
GoalCard::GoalCard(const LuxColors& colors, const reading::Figures& f, int goal, std::function<void()> onTap,
                   QWidget* parent)
    : LuxGlass(colors, new QWidget,
               {.padding = QMargins(18, 18, 18, 16), .radius = 26, .onTap = std::move(onTap)}, parent) {
  QWidget* content = child();
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(14);
  auto* top = new QHBoxLayout;
  top->setSpacing(18);
  v->addLayout(top);

  auto* inRing = new QWidget;
  inRing->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* rv = new QVBoxLayout(inRing);
  rv->setContentsMargins(0, 0, 0, 0);
  rv->setSpacing(0);
  rv->addStretch(1);
  auto* today = text(luxBn(f.todayMinutes), luxSerif(colors.text(), 26).font(), colors.text());
  today->setObjectName(QStringLiteral("goalToday"));
  today->setAlignment(Qt::AlignHCenter);
  auto* of = text(QStringLiteral("/") + luxBn(goal) + QStringLiteral(" মিনিট"), luxTextFont(11, 500),
                  colors.textMuted());
  of->setObjectName(QStringLiteral("goalOf"));
  of->setAlignment(Qt::AlignHCenter);
  rv->addWidget(today);
  rv->addWidget(of);
  rv->addStretch(1);
  ring_ = new LuxRing(colors, reading::goalProgress(f.todayMinutes, goal), 104, 9, inRing);
  top->addWidget(ring_, 0, Qt::AlignVCenter);

  auto* right = new QVBoxLayout;
  right->setSpacing(8);
  top->addLayout(right, 1);
  auto* head = text(reading::goalHeadline(f.todayMinutes, goal), luxTextFont(16, 800), colors.text());
  head->setObjectName(QStringLiteral("goalHeadline"));
  head->setWordWrap(true);
  right->addWidget(head);
  const bool dark = colors.isDark;
  const struct {
    const char* label;
    QString value;
    quint32 dot;
  } metrics[] = {
      {"পঠিত বই", luxBn(f.booksRead), dark ? 0xFF34D399u : 0xFF12A26Bu},
      {"গড় / দিন", luxBn(f.avgMinutes) + QStringLiteral(" মিনিট"), dark ? 0xFF8B7CFFu : 0xFF5B4BFFu},
      {"মোট সময়", luxBn(f.totalMinutes) + QStringLiteral(" মিনিট"), dark ? 0xFF3FD6C6u : 0xFF0FB5A4u},
  };
  // Each metric's label is the visible text and also part of the object names, so metricValue and
  // metricDot expect exactly this text from their callers.
  for (const auto& m : metrics) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* dot = new QFrame;
    dot->setObjectName(QStringLiteral("dot:") + QString::fromUtf8(m.label));
    dot->setFixedSize(8, 8);
    // QColor::name() writes the colour without alpha, which is enough as the dots are opaque. The
    // colour is also kept as a property so metricDot can return it without reading the style
    // sheet.
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:4px;").arg(argb(m.dot).name()));
    dot->setProperty("dotColour", argb(m.dot));
    row->addWidget(dot, 0, Qt::AlignVCenter);
    row->addWidget(text(QString::fromUtf8(m.label), luxTextFont(12.5, 500), colors.textSoft()));
    row->addStretch(1);
    auto* value = text(m.value, luxTextFont(13, 700), colors.text());
    value->setObjectName(QStringLiteral("metric:") + QString::fromUtf8(m.label));
    row->addWidget(value);
    right->addLayout(row);
  }

  if (!f.week.isEmpty()) {
    v->addWidget(hairline(colors));
    cells_ = new GoalWeekCells(colors, f.week);
    v->addWidget(cells_);
  }
}

// This label and the next two are made on every path of the constructor, so the lookups are not
// checked. The metric getters take a label from the caller and return an empty value when no row
// matches.
QString GoalCard::headline() const { return findChild<QLabel*>(QStringLiteral("goalHeadline"))->text(); }
QString GoalCard::ringText() const { return findChild<QLabel*>(QStringLiteral("goalToday"))->text(); }
QString GoalCard::goalText() const { return findChild<QLabel*>(QStringLiteral("goalOf"))->text(); }
QString GoalCard::metricValue(const QString& label) const {
  auto* l = findChild<QLabel*>(QStringLiteral("metric:") + label);
  return l ? l->text() : QString();
}
QColor GoalCard::metricDot(const QString& label) const {
  auto* d = findChild<QFrame*>(QStringLiteral("dot:") + label);
  return d ? d->property("dotColour").value<QColor>() : QColor();
}

// ---- week chart ------------------------------------------------------------------------------------

namespace {
// The chart's height from the top: bubble, gap, bars, gap, weekday label. The fixed parts take 22
// + 6 + 6 + 20 = 54, and barBox gives the rest to the bars.
constexpr double kBubbleH = 22;
constexpr double kWeekLabelH = 20;
constexpr double kGap = 6;
}  // namespace

WeekBars::WeekBars(const LuxColors& colors, QList<reading::Day> days, int selected,
                   std::function<void(int)> onSelect, QWidget* parent)
    : PaintedWidget(parent),
      colors_(colors),
      days_(std::move(days)),
      selected_(selected),
      onSelect_(std::move(onSelect)) {
  setFixedHeight(int(kHeight));
  setCursor(Qt::PointingHandCursor);
  // Finds the highest minutes, against which the bars are scaled, and today's place. If several
  // days are flagged as today, the first one counts.
  for (int i = 0; i < days_.size(); ++i) {
    max_ = std::max(max_, days_[i].minutes);
    if (today_ < 0 && days_[i].today) today_ = i;
  }
  // Bar i takes 900 + 80 * i ms, so the driver must run as long as the last bar: 1380 ms for seven
  // days. grownFraction uses the same two numbers; change them together or the last bars jump or
  // finish early.
  const qint64 longest = 900 + 80 * std::max<qint64>(0, days_.size() - 1);
  grow_ = new AnimDriver(this, longest, AnimDriver::Mode::Once);
  grow_->start();
  // Left unstarted, as the first bubble is shown at full strength. select() starts the fade.
  fade_ = new AnimDriver(this, kFadeMs, AnimDriver::Mode::Once);
}

// A chosen day goes before today. With neither, the result is -1 and no bubble is drawn.
int WeekBars::bubbleTarget() const { return selected_ >= 0 ? selected_ : today_; }

// Fades the bubble from the former target to the current one. Halfway through a move from day 6 to
// day 2 both stand at 0.5, if both have minutes. A day with zero minutes never gets a bubble, and
// a day that is the target before and after stays at 1 throughout.
double WeekBars::bubbleOpacity(int i) const {
  auto shows = [&](int target) { return i == target && i >= 0 && i < days_.size() && days_[i].minutes > 0; };
  const double now = shows(bubbleTarget()) ? 1 : 0;
  if (!faded_) return now;
  const double before = shows(fadeFrom_) ? 1 : 0;
  // Once the run has ended the share is taken as 1, so the final state does not depend on what the
  // stopped driver reports.
  const double t = fade_->isRunning() ? fade_->value() : 1.0;
  return before + (now - before) * t;
}

// A week without minutes has a highest value of 0, so it returns 0 here instead of dividing by it.
double WeekBars::targetFraction(int i) const { return max_ < 1 ? 0 : double(days_[i].minutes) / max_; }

// Turns the shared driver's value back into elapsed ms and then into this bar's own share. At 900
// ms bar 0 is full, while bar 6, which needs 1380 ms, is at about 0.65 before easing.
double WeekBars::grownFraction(int i) const {
  const double ms = grow_->value() * grow_->duration();
  const double t = std::clamp(ms / (900.0 + 80.0 * i), 0.0, 1.0);
  return targetFraction(i) * curves::apply(curves::easeOutCubic(), t);
}

// The floor leaves a short stub for days with no reading and for bars that have barely begun to
// grow.
double WeekBars::barFraction(int i) const { return std::max(grownFraction(i), 0.04); }

// Serves both drawing and tap tests. It covers the full height, so a tap above a short bar or on
// the weekday name still picks that day.
QRectF WeekBars::columnBox(int i) const {
  const double w = double(width()) / std::max<int>(1, days_.size());
  return {w * i, 0, w, double(height())};
}

// The foot of the bar is fixed above the weekday label and the bar grows upwards. A widget 154
// high would leave 100 for bars, so a fraction of 0.5 is 50 high.
QRectF WeekBars::barBox(int i) const {
  const QRectF col = columnBox(i);
  const double space = height() - kBubbleH - kGap - kWeekLabelH - kGap;
  const double h = space * barFraction(i);
  const double bottom = height() - kWeekLabelH - kGap;
  return {col.center().x() - kBarWidth / 2, bottom - h, kBarWidth, h};
}

QString WeekBars::labelOf(int i) const {
  return i == today_ ? QStringLiteral("আজ") : bnShortWeekdayFromSunday(days_[i].weekday);
}

// A tap on the chosen day clears the choice to -1 and the bubble goes back to today. The old
// target must be read before selected_ changes, or the fade would start from the new day. The
// callback gets the new value, -1 included, so the owner can hand it to the next chart.
void WeekBars::select(int i) {
  const int before = bubbleTarget();
  selected_ = selected_ == i ? -1 : i;
  fadeFrom_ = before;
  faded_ = true;
  fade_->start();
  update();
  if (onSelect_) onSelect_(selected_);
}

void WeekBars::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, indexUnder(int(days_.size()), e->position(), [this](int i) { return columnBox(i); }));
  PaintedWidget::mousePressEvent(e);
}

void WeekBars::mouseReleaseEvent(QMouseEvent* e) {
  // The column under the pointer is tested at press and again at release, and pick_ decides from
  // the two. A negative result selects nothing.
  const int i =
      pick_.release(e, indexUnder(int(days_.size()), e->position(), [this](int i) { return columnBox(i); }));
  if (i >= 0) select(i);
}

void WeekBars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < days_.size(); ++i) {
    const QRectF bar = barBox(i);
    QPainterPath path;
    // Top corners 8, bottom corners 4.
    const double rt = std::min(8.0, bar.height() / 2), rb = std::min(4.0, bar.height() / 2);
    // The radii are capped at half the bar's height so the corners cannot overlap: a stub 6 high
    // gets 3 at the top and 3 at the bottom.
    path.moveTo(bar.left(), bar.bottom() - rb);
    path.lineTo(bar.left(), bar.top() + rt);
    path.quadTo(bar.topLeft(), QPointF(bar.left() + rt, bar.top()));
    path.lineTo(bar.right() - rt, bar.top());
    path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + rt));
    path.lineTo(bar.right(), bar.bottom() - rb);
    path.quadTo(bar.bottomRight(), QPointF(bar.right() - rb, bar.bottom()));
    path.lineTo(bar.left() + rb, bar.bottom());
    path.quadTo(bar.bottomLeft(), QPointF(bar.left(), bar.bottom() - rb));
    // Today is tested first, so its bar keeps the gradient even with no minutes read.
    if (i == today_) {
      QLinearGradient g(bar.bottomLeft(), bar.topLeft());
      // The colours are spread evenly from foot to top: three of them sit at 0, 0.5 and 1. A
      // single colour goes to 0, which avoids dividing by zero.
      const auto cols = colors_.gradColors();
      for (int k = 0; k < cols.size(); ++k)
        g.setColorAt(cols.size() > 1 ? double(k) / (cols.size() - 1) : 0, cols[k]);
      p.fillPath(path, g);
    } else if (days_[i].minutes < 1) {
      p.fillPath(path, colors_.isDark ? argb(0x1AFFFFFF) : argb(0x140B0B2E));
    } else {
      p.fillPath(path, withAlphaPct(colors_.accent(), 45));
    }
    const QRectF col = columnBox(i);
    centredText(p, QRectF(col.left(), height() - kWeekLabelH, col.width(), kWeekLabelH), labelOf(i),
                luxTextFont(11, i == today_ ? 700 : 500),
                i == today_ ? colors_.accent() : colors_.textMuted());
    const double op = bubbleOpacity(i);
    if (op > 0.001) {
      const QString s = luxBn(days_[i].minutes) + QStringLiteral("মি");
      const QFont font = luxTextFont(10.5, 700);
      // The extra 12 is 6 on each side of the text. The bubble sits at the top of the chart, not
      // on top of its bar, so it stays put while the bar grows.
      const double w = QFontMetricsF(font).horizontalAdvance(s) + 12;
      const QRectF bubble(col.center().x() - w / 2, 0, w, kBubbleH);
      p.save();
      p.setOpacity(op);
      QPainterPath bp;
      bp.addRoundedRect(bubble, 8, 8);
      p.fillPath(bp, colors_.text());
      centredText(p, bubble, s, font, colors_.bg());
      p.restore();
    }
  }
}

WeekChart::WeekChart(const LuxColors& colors, const reading::Figures& f, int selected,
                     std::function<void(int)> onSelect, QWidget* parent)
    : LuxGlass(colors, new QWidget, {.padding = QMargins(18, 18, 18, 14), .radius = 24}, parent) {
  auto* v = new QVBoxLayout(child());
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(14);
  qint64 total = 0;
  int daysRead = 0;
  for (const auto& d : f.week) {
    total += d.minutes;
    // Days are counted by their minutes here, while the goal card's cells go by the read flag. The
    // two agree only as far as the summary does.
    if (d.minutes > 0) ++daysRead;
  }
  auto* head = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  left->addWidget(text(QStringLiteral("শেষ ৭ দিনে মোট"), luxTextFont(12, 500), colors.textMuted()));
  auto* totalLabel = text(reading::weekTotalText(total), luxSerif(colors.text(), 22).font(), colors.text());
  totalLabel->setObjectName(QStringLiteral("weekTotal"));
  left->addWidget(totalLabel);
  head->addLayout(left);
  head->addStretch(1);
  auto* days = text(luxBn(daysRead) + QStringLiteral(" দিন পড়েছেন"), luxTextFont(12.5, 700),
                    daysRead >= 1 ? colors.green() : colors.textMuted());
  days->setObjectName(QStringLiteral("weekDays"));
  head->addWidget(days, 0, Qt::AlignTop);
  v->addLayout(head);
  // The empty text takes the height of the bars, so the card does not change size when the first
  // figures arrive.
  if (f.week.isEmpty()) {
    empty_ = text(QStringLiteral("এখনো পড়ার হিসাব নেই"), luxTextFont(13, 500), colors.textMuted());
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setFixedHeight(int(WeekBars::kHeight));
    v->addWidget(empty_);
  } else {
    bars_ = new WeekBars(colors, f.week, selected, std::move(onSelect));
    v->addWidget(bars_);
  }
}

QString WeekChart::totalText() const { return findChild<QLabel*>(QStringLiteral("weekTotal"))->text(); }
QString WeekChart::daysText() const { return findChild<QLabel*>(QStringLiteral("weekDays"))->text(); }
QColor WeekChart::daysColour() const { return labelColour(findChild<QLabel*>(QStringLiteral("weekDays"))); }

// ---- achievements ----------------------------------------------------------------------------------

AchievementMedal::AchievementMedal(const LuxColors& colors, const reading::Achievement& a, int index,
                                   QWidget* parent)
    : QWidget(parent), colors_(colors), emoji_(a.emoji), earned_(a.unlocked), index_(index) {
  setFixedSize(int(kSize), int(kSize));
  setAttribute(Qt::WA_TranslucentBackground);
}

void AchievementMedal::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(0, 0, kSize, kSize);
  QPainterPath path;
  path.addRoundedRect(box, 18, 18);
  if (earned_) {
    const auto [a, b] = reading::medalPalette(index_);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillPath(path, g);
  } else {
    p.fillPath(path, colors_.isDark ? argb(0x14FFFFFF) : argb(0x0F0B0B2E));
    // Set after the tile is filled, so only the emoji of a locked medal is dimmed, not its ground.
    p.setOpacity(0.45);
  }
  centredText(p, box, emoji_, luxTextFont(26), colors_.text());
}

// Builds one fixed-width glass card per achievement in a strip that scrolls sideways. Locked and
// unlocked cards differ in the medal's holder and in the lines under the title. cards_ keeps the
// order of the list, so statusOf and barOf take the same index as the list given here.
AchievementsRow::AchievementsRow(const LuxColors& colors, const QList<reading::Achievement>& list,
                                 QWidget* parent)
    : QWidget(parent) {
  setFixedHeight(kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = seeThroughScroll();
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* strip = new QWidget;
  strip->setAutoFillBackground(false);
  auto* h = new QHBoxLayout(strip);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(12);
  for (int i = 0; i < list.size(); ++i) {
    const auto& a = list[i];
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto* medal = new AchievementMedal(colors, a, i);
    if (a.unlocked) {
      // The second argument follows the place in the list, locked cards included: the card at
      // index 2 passes 600 even when the two before it are locked.
      auto* badge = new FloatBadge(medal, i * 300);
      const QColor shade = withAlphaPct(reading::medalPalette(i).second, 45);
      auto* fx = new BoxShadowEffect({BoxShadow{shade, QPointF(0, 8), 18, -6}}, 18);
      // The badge is larger than the medal by kRoom on every side. The inset takes that room off
      // again, so the shadow follows the medal's edge and not the badge's.
      fx->setInset(QMarginsF(FloatBadge::kRoom, FloatBadge::kRoom, FloatBadge::kRoom, FloatBadge::kRoom));
      badge->setGraphicsEffect(fx);
      v->addWidget(badge, 0, Qt::AlignHCenter);
    } else {
      auto* holder = new QWidget;
      // Gives a locked medal the same outer size as a floating one, so the titles of neighbouring
      // cards stand on one line.
      holder->setFixedSize(int(AchievementMedal::kSize) + 2 * FloatBadge::kRoom,
                           int(AchievementMedal::kSize) + 2 * FloatBadge::kRoom);
      medal->setParent(holder);
      medal->move(FloatBadge::kRoom, FloatBadge::kRoom);
      v->addWidget(holder, 0, Qt::AlignHCenter);
    }
    const QFont titleFont = luxTextFont(12.5, 700);
    // The text width is the card less its padding of 10 on each side, hence the 20. It must follow
    // if the padding below changes.
    auto* title = text(QFontMetrics(titleFont).elidedText(a.title, Qt::ElideRight, kCardWidth - 20),
                       titleFont, a.unlocked ? colors.text() : colors.textMuted());
    title->setObjectName(QStringLiteral("achTitle"));
    title->setAlignment(Qt::AlignHCenter);
    v->addWidget(title);
    if (a.unlocked) {
      auto* done = text(QStringLiteral("অর্জিত ✓"), luxTextFont(11.5, 700), colors.green());
      done->setObjectName(QStringLiteral("achStatus"));
      done->setAlignment(Qt::AlignHCenter);
      v->addWidget(done);
    } else {
      auto* bar = new LuxProgressBar(colors, a.progress, 4);
      bar->setObjectName(QStringLiteral("achBar"));
      v->addWidget(bar);
      const QFont f = luxTextFont(11, 500);
      // With 10 needed and 3 done, 7 are left. The floor keeps a locked entry that already has
      // more than it needs from showing a negative number.
      const QString left =
          QStringLiteral("আর ") + luxBn(std::max<qint64>(0, a.need - a.have)) + QStringLiteral(" ") + a.unit;
      auto* rest =
          text(QFontMetrics(f).elidedText(left, Qt::ElideRight, kCardWidth - 20), f, colors.textMuted());
      rest->setObjectName(QStringLiteral("achStatus"));
      // The label may hold a shortened text, so the whole one is kept beside it for statusOf.
      rest->setProperty("fullText", left);
      rest->setAlignment(Qt::AlignHCenter);
      v->addWidget(rest);
    }
    v->addStretch(1);
    auto* card = new LuxGlass(colors, body, {.padding = QMargins(10, 10, 10, 10), .radius = 22});
    card->setFixedWidth(kCardWidth);
    cards_.append(card);
    h->addWidget(card);
  }
  // Takes up the spare width, so a few cards stay at the left at their fixed width.
  h->addStretch(1);
  scroll->setWidget(strip);
  // The scroll area fills its widget; the cards sit on the page itself.
  strip->setAutoFillBackground(false);
  outer->addWidget(scroll);
}

// Unlocked cards never set the property, and for them the label's own text is the full one. The
// index must lie within cards_.
QString AchievementsRow::statusOf(int i) const {
  auto* l = cards_[i]->findChild<QLabel*>(QStringLiteral("achStatus"));
  if (!l) return {};
  const QVariant full = l->property("fullText");
  return full.isValid() ? full.toString() : l->text();
}

// Returns null for an unlocked achievement, which has a status line but no bar.
LuxProgressBar* AchievementsRow::barOf(int i) const {
  return cards_[i]->findChild<LuxProgressBar*>(QStringLiteral("achBar"));
}

// ---- goal sheet ------------------------------------------------------------------------------------

GoalOption::GoalOption(const LuxColors& colors, int minutes, bool selected, std::function<void()> onTap,
                       QWidget* parent)
    : LuxInk(parent), colors_(colors), minutes_(minutes), selected_(selected) {
  setTap(std::move(onTap));
  setMinimumHeight(74);
  // The tween begins at its target, so a tile that is already selected when the sheet opens is
  // drawn filled at once.
  blend_ = new LuxShownTween(this, 220, curves::easeOut(), selected ? 1 : 0, selected ? 1 : 0,
                             [this]() { update(); });
}

// refresh() calls this on every tile at each keystroke. The early return means only a tile whose
// state really changed starts its tween.
void GoalOption::setSelected(bool on) {
  if (on == selected_) return;
  selected_ = on;
  blend_->setTarget(on ? 1 : 0);
  update();
}

// 30 is also the goal ProfileScreen starts with, so the two numbers have to be changed together.
QString GoalOption::caption() const {
  return minutes_ == 30 ? QStringLiteral("মিনিট · ডিফল্ট") : QStringLiteral("মিনিট");
}

// Uses the radius of the painted tile, so the ink stays within its rounded corners.
QPainterPath GoalOption::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 18, 18);
  return path;
}

void GoalOption::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double k = blend_->value();
  QPainterPath path;
  path.addRoundedRect(box, 18, 18);
  // The plain tile is drawn until the blend is complete and the gradient is laid over it at
  // opacity k. At k = 1 the plain layer is skipped, so no border shows around the gradient.
  if (k < 1) {
    p.fillPath(path, faint(colors_));
    p.setPen(QPen(colors_.border(), 1));
    p.drawPath(path);
  }
  if (k > 0) {
    p.save();
    p.setOpacity(k);
    p.fillPath(path, colors_.grad(box));
    p.restore();
  }
  // The text colours do not blend; they switch once the gradient is more than half in, when white
  // stands out better than the normal text colour.
  const QColor fg = k > 0.5 ? QColor(Qt::white) : colors_.text();
  const QColor sub = k > 0.5 ? withAlphaPct(QColor(Qt::white), 85) : colors_.textMuted();
  centredText(p, QRectF(0, 8, width(), 34), luxBn(minutes_), luxSerif(fg, 22).font(), fg);
  centredText(p, QRectF(2, 44, width() - 4, 20), caption(), luxTextFont(10.5, 600), sub);
  paintInk(p, colors_.text());
}

GoalCustomBox::GoalCustomBox(const LuxColors& colors, QWidget* parent) : LuxInk(parent), colors_(colors) {
  blend_ = new LuxShownTween(this, 220, curves::easeOut(), 0, 0, [this]() { update(); });
}

// Changes the look only. GoalSheet::refresh() shows or hides the body inside the box and calls
// this along with it.
void GoalCustomBox::setOpen(bool on) {
  if (on == open_) return;
  open_ = on;
  blend_->setTarget(on ? 1 : 0);
  update();
}

QPainterPath GoalCustomBox::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 20, 20);
  return path;
}

void GoalCustomBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double k = blend_->value();
  // The pen grows from 1 to 1.5 as the box opens. An inset of 0.75, half the widest pen, keeps the
  // line inside the widget in both states.
  const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  QPainterPath path;
  path.addRoundedRect(box, 20, 20);
  // Mixes each channel, alpha included: k = 0 gives the first colour and k = 1 the second.
  auto mix = [k](const QColor& a, const QColor& b) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * k, a.greenF() + (b.greenF() - a.greenF()) * k,
                            a.blueF() + (b.blueF() - a.blueF()) * k,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * k);
  };
  p.fillPath(path, mix(faint(colors_), withAlphaPct(colors_.accent(), 10)));
  p.setPen(QPen(mix(colors_.border(), withAlphaPct(colors_.accent(), 60)), 1 + 0.5 * k));
  p.drawPath(path);
  paintInk(p, colors_.text());
}

namespace {

// The radio mark of the custom box's head row.
class RadioMark : public QWidget {
 public:
  RadioMark(const LuxColors& c, QWidget* parent = nullptr) : QWidget(parent), c_(c) {
    setFixedSize(20, 20);
    // The mark has no tap of its own; the press falls through to the custom box, which opens.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setOn(bool on) {
    on_ = on;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(on_ ? c_.accent() : c_.textMuted(), 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
    if (on_) {
      p.setPen(Qt::NoPen);
      p.setBrush(c_.accent());
      p.drawEllipse(QRectF(5.5, 5.5, 9, 9));
    }
  }

 private:
  LuxColors c_;
  bool on_ = false;
};

// The minutes field: Enter saves.
class MinutesField : public QLineEdit {
 public:
  MinutesField(std::function<void()> onSubmit) : onSubmit_(std::move(onSubmit)) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      // Enter stops here and never reaches QLineEdit, so returnPressed is not emitted. Code that
      // wants to know about Enter must use the callback.
      if (onSubmit_) onSubmit_();
      return;
    }
    QLineEdit::keyPressEvent(e);
  }

 private:
  std::function<void()> onSubmit_;
};

}  // namespace

// A goal that is not a preset opens the sheet in custom mode with the number already in the field.
// The sheet ends through OverlayHost::close: save() passes the minutes, the cancel button passes
// nothing, and changeGoal tells the two apart by whether the result is valid.
GoalSheet::GoalSheet(const LuxColors& colors, int goal, QWidget* parent)
    : QWidget(parent), colors_(colors), sel_(goal), custom_(!kPresets.contains(goal)) {
  setAttribute(Qt::WA_StyledBackground, false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = seeThroughScroll(luxScrollBarCss(colors));
  auto* page = new QWidget;
  page_ = page;
  page->setAutoFillBackground(false);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(22, 6, 22, 22);
  v->setSpacing(0);
  v->addWidget(luxSheetHandle(colors));
  v->addSpacing(14);

  auto* flag = new Icon(QStringLiteral("flag"), 20, colors.accent());
  // The ring's 0.66 is a fixed ornament and has nothing to do with the reader's progress.
  auto* ring = new LuxRing(colors, 0.66, 44, 4, flag);
  v->addWidget(ring, 0, Qt::AlignHCenter);
  v->addSpacing(12);
  auto* title = text(QStringLiteral("দৈনিক পড়ার লক্ষ্য"), luxSerif(colors.text(), 20).font(), colors.text());
  title->setAlignment(Qt::AlignHCenter);
  v->addWidget(title);
  v->addSpacing(4);
  auto* line =
      text(QStringLiteral("প্রতিদিন অন্তত কত সময় বই পড়তে চান?"), luxTextFont(13, 500), colors.textMuted());
  line->setAlignment(Qt::AlignHCenter);
  line->setWordWrap(true);
  v->addWidget(line);
  v->addSpacing(18);

  auto* presets = new QHBoxLayout;
  presets->setSpacing(10);
  for (int m : kPresets) presets->addWidget(option(colors, m), 1);
  v->addLayout(presets);
  v->addSpacing(14);

  box_ = new GoalCustomBox(colors);
  // A tap on the box only opens custom mode. The way back is to tap a preset, which clears
  // custom_.
  box_->setTap([this]() { setCustom(true); });
  auto* bv = new QVBoxLayout(box_);
  bv->setContentsMargins(16, 14, 16, 14);
  bv->setSpacing(12);
  auto* headRow = new QHBoxLayout;
  headRow->setSpacing(10);
  auto* tune = new Icon(QStringLiteral("tune"), 20, colors.accent());
  tune->setAttribute(Qt::WA_TransparentForMouseEvents);
  headRow->addWidget(tune);
  headRow->addWidget(text(QStringLiteral("নিজের মতো লক্ষ্য"), luxTextFont(14, 700), colors.text()), 1);
  auto* radio = new RadioMark(colors);
  radio->setObjectName(QStringLiteral("goalRadio"));
  headRow->addWidget(radio);
  bv->addLayout(headRow);

  customBody_ = new QWidget;
  auto* cv = new QVBoxLayout(customBody_);
  cv->setContentsMargins(0, 0, 0, 0);
  cv->setSpacing(10);
  auto* fieldRow = new QHBoxLayout;
  field_ = new MinutesField([this]() { save(); });
  field_->setPlaceholderText(QStringLiteral("যেমন ৯০"));
  field_->setFont(luxTextFont(16, 700));
  // This is a hint for on-screen keyboards and does not filter what is typed or pasted, so parse()
  // must still cope with other text.
  field_->setInputMethodHints(Qt::ImhDigitsOnly);
  field_->setStyleSheet(
      QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:12px;"
                     "padding:8px 12px;}")
          .arg(colors.surface2().name(QColor::HexArgb), colors.text().name(QColor::HexArgb),
               colors.border2().name(QColor::HexArgb)));
  if (custom_) field_->setText(QString::number(goal));
  fieldRow->addWidget(field_, 1);
  fieldRow->addWidget(text(QStringLiteral("মিনিট"), luxTextFont(13, 600), colors.textMuted()));
  cv->addLayout(fieldRow);
  for (int m : kQuick) {
    // Setting the text usually brings a refresh through textChanged. QLineEdit sends no such
    // signal when the text is unchanged, so the chip also clears the error and refreshes by
    // itself.
    auto* chip = new LuxChip(colors, human(m), false, [this, m]() {
      field_->setText(QString::number(m));
      error_.reset();
      refresh();
    });
    chip->setProperty("minutes", m);
    chips_.append(chip);
  }
  cv->addWidget(flowRow({chips_.begin(), chips_.end()}, 8, 8));
  help_ = text({}, luxTextFont(12, 500), colors.textMuted());
  help_->setObjectName(QStringLiteral("goalHelp"));
  help_->setWordWrap(true);
  cv->addWidget(help_);
  bv->addWidget(customBody_);
  v->addWidget(box_);
  v->addSpacing(20);
  // Connected after the field has its first text and the chips and help label exist, since
  // refresh() uses them all. Earlier, the setText above would have run it on a half-built sheet.
  connect(field_, &QLineEdit::textChanged, this, [this]() {
    error_.reset();
    refresh();
  });

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  cancel_ = new LuxGhostButton(colors, QStringLiteral("বাতিল"),
                               {.onTap = [this]() { OverlayHost::close(this); }, .height = 50});
  save_ = new LuxGradientButton(colors, QStringLiteral("লক্ষ্য সেট করুন"),
                                {.onTap = [this]() { save(); }, .height = 50});
  buttons->addWidget(cancel_, 1);
  buttons->addWidget(save_, 1);
  v->addLayout(buttons);
  v->addStretch(1);
  scroll->setWidget(page);
  page->setAutoFillBackground(false);
  outer->addWidget(scroll);
  // Must come after the page is in the scroll area and the scroll area in the sheet's layout.
  // Until then the radio mark is not a descendant of the sheet, and the findChild in refresh()
  // would return null.
  refresh();
}

GoalOption* GoalSheet::option(const LuxColors& colors, int minutes) {
  // The tap takes focus off the minutes field before refresh() hides it. The field keeps its text,
  // so opening the custom box again shows the number typed earlier.
  auto* tile = new GoalOption(colors, minutes, !custom_ && sel_ == minutes, [this, minutes]() {
    if (QWidget* f = focusWidget()) f->clearFocus();
    custom_ = false;
    sel_ = minutes;
    error_.reset();
    refresh();
  });
  options_.append(tile);
  return tile;
}

// refresh() comes first because it makes the field visible; only then is it given the focus.
void GoalSheet::setCustom(bool on) {
  custom_ = on;
  refresh();
  if (on) field_->setFocus();
}

// Trims and converts the digits first, so both ৯০ and 90 give 90. Empty text, letters or a number
// too large for int give no value. The range is not checked here: 0 and -5 parse, and save() has
// to turn them down.
std::optional<int> GoalSheet::parse(const QString& raw) {
  const QString s = asciiDigits(raw.trimmed());
  bool ok = false;
  const int n = s.toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

QString GoalSheet::helpText() const { return help_->text(); }

// The one place that carries custom_, sel_, error_ and the field's text over to the widgets. Call
// it after changing any of them; repeated calls with the same state do no harm.
void GoalSheet::refresh() {
  for (auto* o : options_) o->setSelected(!custom_ && sel_ == o->minutes());
  box_->setOpen(custom_);
  // RadioMark has no Q_OBJECT, so findChild cannot tell it from another QWidget and goes by the
  // name alone. The name must stay unique inside the sheet.
  findChild<RadioMark*>(QStringLiteral("goalRadio"))->setOn(custom_);
  // Entered only when the body's visibility differs from custom_, so typing does not lay out the
  // sheet anew at each key. After a change the page is resized and updateGeometry() announces the
  // new size hint.
  if (customBody_->isVisibleTo(this) != custom_ || customBody_->isHidden() == custom_) {
    customBody_->setVisible(custom_);
    page_->adjustSize();
    updateGeometry();
  }
  const auto n = parse(field_->text());
  // Follows the field's number and not the last tap, so typing a chip's number by hand lights that
  // chip.
  for (auto* c : chips_) c->setSelected(n && *n == c->property("minutes").toInt());
  QPalette pal = help_->palette();
  if (error_) {
    help_->setText(*error_);
    pal.setColor(QPalette::WindowText, colors_.isDark ? argb(0xFFFF6B7A) : argb(0xFFD93045));
  } else {
    // The preview asks only for 1 or more and leaves the limits to save(). Typing 45 thus passes
    // through 4 without an error on the way.
    help_->setText(n && *n >= 1 ? QStringLiteral("প্রতিদিন ") + human(*n)
                                : QStringLiteral("৫ মিনিট থেকে ১২ ঘণ্টা (৭২০ মিনিট) পর্যন্ত দিতে পারেন"));
    pal.setColor(QPalette::WindowText, colors_.textMuted());
  }
  // The colour goes into the palette and the style sheet alike. A style sheet colour outranks the
  // palette when the label is drawn, so setting the palette alone could leave the old colour on
  // screen.
  help_->setPalette(pal);
  const QColor c = pal.color(QPalette::WindowText);
  help_->setStyleSheet(
      QStringLiteral("color: rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()));
}

// Presets skip the limit test, which applies to the typed number. A refused number leaves the
// sheet open with the error shown, and the next edit clears it. On success the minutes travel as
// the overlay's result to changeGoal; nothing is stored here.
void GoalSheet::save() {
  int n = sel_;
  if (custom_) {
    const auto parsed = parse(field_->text());
    if (!parsed || *parsed < ProfileApi::kMinGoal || *parsed > ProfileApi::kMaxGoal) {
      error_ = QStringLiteral("৫ থেকে ৭২০ মিনিটের মধ্যে একটা সংখ্যা দিন");
      refresh();
      return;
    }
    n = *parsed;
  }
  if (QWidget* f = focusWidget()) f->clearFocus();
  OverlayHost::close(this, n);
}

// Asks the inner page, because the scroll area's own hint would not tell how much height the
// content needs.
QSize GoalSheet::sizeHint() const { return page_->sizeHint(); }

int GoalSheet::heightForWidth(int w) const {
  // Measured a little narrower than given, so the scroll bar is never needed when the room is there.
  return page_->hasHeightForWidth() ? page_->heightForWidth(w - 12) : page_->sizeHint().height();
}

void GoalSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, 0);
  const double k = 28;
  // Top corners rounded; the bottom edge meets the foot of the window.
  const QPainterPath path = sheetTopPath(r, k);
  p.fillPath(path, colors_.surface());
  p.setPen(QPen(colors_.border2(), 1));
  p.drawPath(path);
}

// ---- the sections ----------------------------------------------------------------------------------

ReadingSections::ReadingSections(std::optional<Json> summary, int goal, QWidget* parent)
    : QWidget(parent), summary_(std::move(summary)), goal_(goal) {
  // The layout has to be in place before rebuild(), which adds the new content to it.
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

// Pointers to the goal card, the chart or the achievements row taken before this call belong to
// the discarded content and must be fetched again.
void ReadingSections::setSummary(std::optional<Json> summary) {
  summary_ = std::move(summary);
  rebuild();
}

// Changes only what is shown here. changeGoal sends the goal to ProfileApi and tells the owner
// through onGoal_.
void ReadingSections::setGoal(int goal) {
  goal_ = goal;
  rebuild();
}

// Makes the whole content anew from summary_, goal_ and selectedDay_. Anything that should outlast
// a rebuild must be a field of this class, since the widgets do not.
void ReadingSections::rebuild() {
  const LuxColors colors = LuxColors::current();
  const reading::Figures f = reading::figuresOf(summary_);
  if (content_) {
    // Out of sight at once; deleted later, as a tap on it may still be running.
    content_->hide();
    layout()->removeWidget(content_);
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  auto* v = new QVBoxLayout(content_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  namespace pb = profile_blocks;
  // The callbacks below capture this guarded pointer instead of this, so one that runs after the
  // sections are destroyed does nothing.
  QPointer<ReadingSections> self(this);
  auto openStats = [self]() {
    if (self) pb::push(self, new ReadingStatsScreen);
  };
  v->addWidget(
      pb::sectionHead(colors, QStringLiteral("আজকের লক্ষ্য"), QStringLiteral("লক্ষ্য পরিবর্তন"), [self]() {
        if (self) self->changeGoal();
      }));
  v->addSpacing(12);
  goalCard_ = new GoalCard(colors, f, goal_, openStats);
  v->addWidget(goalCard_);
  v->addSpacing(26);
  v->addWidget(
      pb::sectionHead(colors, QStringLiteral("এই সপ্তাহের পড়া"), QStringLiteral("পরিসংখ্যান"), openStats));
  v->addSpacing(12);
  // Keeps the tapped day, or -1 for none, for the next chart. It is a position in the week and not
  // a date, so after a new summary the same column stays chosen.
  weekChart_ = new WeekChart(colors, f, selectedDay_, [self](int i) {
    if (self) self->selectedDay_ = i;
  });
  v->addWidget(weekChart_);
  // Cleared first, as the old row sits in content that is about to be deleted. It stays null when
  // there are no achievements, and the section head is left out with it.
  achievementsRow_ = nullptr;
  if (!f.achievements.isEmpty()) {
    v->addSpacing(26);
    v->addWidget(pb::sectionHead(colors, QStringLiteral("অর্জন"), QStringLiteral("সব সনদ"),
                                 []() { NavRequests::openLibraryCertificates(); }));
    v->addSpacing(12);
    achievementsRow_ = new AchievementsRow(colors, f.achievements);
    v->addWidget(achievementsRow_);
  }
  static_cast<QVBoxLayout*>(layout())->addWidget(content_);
  // A widget made while its parent is already visible starts out hidden. Showing it here makes it
  // visible at once, in the same step that hid the old content.
  content_->show();
}

QCoro::Task<> ReadingSections::changeGoal() {
  // A second tap while the sheet is open or the goal is being sent gets no ticket and ends here.
  // The ticket is a local of the coroutine, so it is held across both waits.
  const InFlight::Ticket ticket = goalChange_.take();
  if (!ticket) co_return;
  const PageGuard guard(this);
  auto* sheet = new GoalSheet(LuxColors::current(), goal_);
  const QVariant result = co_await showSheet(this, sheet);
  // The sections may be destroyed while the sheet is open, so the guard is tested before any
  // member is used. An invalid result means the sheet closed without a choice.
  if (!guard || !result.isValid()) co_return;
  const int minutes = result.toInt();
  co_await ProfileApi::setDailyGoal(minutes);
  // The new goal is shown on the profile even when another page covers it by now; the word about it
  // only while the profile stands on its navigator.
  if (!guard) co_return;
  // A preset reaches this point without the limit test in save(), so the value is held within the
  // limits before it is shown and passed on.
  const int goal = std::clamp(minutes, ProfileApi::kMinGoal, ProfileApi::kMaxGoal);
  setGoal(goal);
  // Called after setGoal, so the sections already show the new goal when the owner hears of it.
  if (onGoal_) onGoal_(goal);
  if (!guard.open()) co_return;
  pages::_toast(this, QStringLiteral("নতুন লক্ষ্য: প্রতিদিন ") + reading::human(goal) + QStringLiteral(" ✓"),
                {.whileOpen = false});
}
