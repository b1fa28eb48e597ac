/*
 * Shows one month of reading figures with a day grid, below a streak card that is loaded apart
 * from them. The constructor builds the frame and starts both loads; _loadStats puts a spinner in
 * the body, stores the reply in members, and fillBody then builds the scrolled content anew from
 * those members. The painted widgets hold copies of what they show, so a changed figure appears
 * only through a rebuild. body_ must exist before a load can draw, and streak_ must hold a value
 * before streakCard runs.
 */
#include "reading_stats_screen.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "screens/rewards/monthly_challenge_card.h"
#include "services/api_service.h"
#include "services/nav_requests.h"
#include "services/streak_api.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/plain/plain_page_parts.h"
#include "core/ui/toast.h"
#include "core/json_fields.h"

namespace {

QColor statsOrange() { return argb(ReadingStatsScreen::kOrange); }
QColor statsGreen() { return argb(StatsDayGrid::kGreen); }

// Anything that does not parse as a whole number counts as 0, so a missing or odd field shows as
// zero and the rest of the reply is still used.
qint64 statsInt(const Json& v) {
  const std::optional<qint64> n = parseWholeNumber(v);
  return n ? *n : 0;
}

// The week strip: one circle per day, green with a tick when read, today ringed in orange.
class StreakWeekStrip : public QWidget {
 public:
  StreakWeekStrip(const AppColors& c, QList<Json> days) : c_(c), days_(std::move(days)) {
    setObjectName(QStringLiteral("streakWeek"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(58);
    QStringList said;
    // The strip paints its days and has no child labels, so the accessible name carries the same
    // texts in the same order.
    for (const Json& d : days_) said << label(d);
    setAccessibleName(said.join(u' '));
  }
  // Shared by the accessible name and the painted text. Only a day flagged is_today gets the word
  // for today; other days take their weekday from the date, and a date that does not parse leaves
  // the label empty.
  static QString label(const Json& d) {
    return isTrue(json::at(d, "is_today")) ? QStringLiteral("আজ")
                                           : ReadingStatsScreen::weekdayShort(asText(json::at(d, "date")));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The slot width below divides by the number of days.
    if (days_.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Days share the width equally and each circle is centred in its slot. At width 350 with 7
    // days a slot is 50, the circle 30, and it starts 10 in; at width 210 the slot is 30 and the
    // circle shrinks to 24, keeping 6 free between neighbours. The label of a full-size circle
    // ends at 2 + 30 + 4 + 18 = 54, inside the fixed height of 58.
    const double w = double(width()) / double(days_.size());
    const double d = std::min(30.0, w - 6);
    for (int i = 0; i < days_.size(); ++i) {
      const Json& day = days_[i];
      const bool read = isTrue(json::at(day, "read"));
      const bool today = isTrue(json::at(day, "is_today"));
      const QRectF circle(i * w + (w - d) / 2, 2, d, d);
      // The orange outline of today wins over the green of a read day; the fill still tells
      // whether the day was read.
      p.setPen(QPen(today ? statsOrange() : (read ? statsGreen() : c_.border()), today ? 2.5 : 1.2));
      p.setBrush(read ? statsGreen() : c_.card());
      p.drawEllipse(circle);
      if (read) drawIcon(p, circle, QStringLiteral("check"), Qt::white, d * 0.6);
      // An unread today has no tick, so a small dot fills its centre until the day is read.
      if (today && !read) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlphaPct(statsOrange(), 50));
        p.drawEllipse(QRectF(circle.center().x() - 3, circle.center().y() - 3, 6, 6));
      }
      const QFont f = luxTextFont(10.5, today ? 800 : 500);
      p.setFont(f);
      p.setPen(today ? statsOrange() : c_.textMuted());
      p.drawText(QRectF(i * w, circle.bottom() + 4, w, 18), Qt::AlignHCenter | Qt::AlignTop, label(day));
    }
  }

 private:
  AppColors c_;
  QList<Json> days_;
};

// An 8-pixel bar in orange on the border colour.
class StreakBar : public QWidget {
 public:
  // The clamp lets the caller pass a raw ratio: 9 of 7 gives about 1.29 and draws a full bar, and
  // a negative count draws an empty one.
  StreakBar(const AppColors& c, double fill) : c_(c), fill_(std::clamp(fill, 0.0, 1.0)) {
    setObjectName(QStringLiteral("streakBar"));
    setFixedHeight(8);
  }
  double fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c_.border());
    p.drawRoundedRect(rect(), 4, 4);
    if (fill_ > 0) {
      p.setBrush(statsOrange());
      // A small share is widened to 8 pixels, the least that holds two round ends of radius 4: 1
      // of 100 on a bar 300 wide would be only 3 pixels. A fill of 0 never gets here and shows no
      // orange.
      p.drawRoundedRect(QRectF(0, 0, std::max(8.0, fill_ * width()), height()), 4, 4);
    }
  }

 private:
  AppColors c_;
  double fill_;
};

// A rounded box in the card colour (or a tint), outlined.
class StatsBox : public QWidget {
 public:
  StatsBox(const AppColors& c, QColor border, QColor tint = {})
      : c_(c), border_(std::move(border)), tint_(std::move(tint)) {
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on pixel centres, so it stays sharp and is not
    // cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border_, 1));
    p.setBrush(c_.card());
    p.drawRoundedRect(box, 16, 16);
    // A default QColor is invalid, which is how a plain box is asked for. The tint is laid over
    // the card fill painted just before, so a translucent tint mixes with the card colour and not
    // with the page behind it.
    if (tint_.isValid()) {
      QLinearGradient g(box.topLeft(), box.bottomRight());
      g.setColorAt(0, tint_);
      g.setColorAt(1, withAlphaPct(tint_, 15));
      p.setBrush(g);
      p.drawRoundedRect(box, 16, 16);
    }
  }

 private:
  AppColors c_;
  QColor border_, tint_;
};

}  // namespace

// ---- day grid -------------------------------------------------------------------------------------

StatsDayGrid::StatsDayGrid(const AppColors& colors, int days, QSet<int> active, QWidget* parent)
    : QWidget(parent), colors_(colors), days_(days), active_(std::move(active)) {
  setObjectName(QStringLiteral("dayGrid"));
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Seven square cells and six gaps fill the width, and days count from 1. At width 386 a side is
// (386 - 36) / 7 = 50; day 9 has index 8, so it lands in column 1 of row 1, at 56, 56. Painting
// and heightForWidth both rely on this one formula, so they cannot drift apart.
QRectF StatsDayGrid::cellRect(int day, int width) const {
  const double side = (width - 6 * kGap) / 7.0;
  const int i = day - 1;
  return QRectF((i % 7) * (side + kGap), (i / 7) * (side + kGap), side, side);
}

// The last day is always in the lowest row, so its bottom edge is the height of the grid. At width
// 386, day 31 is in row 4 and gives 4 * 56 + 50 = 274. Rounding up keeps a fractional last row
// from being cut.
int StatsDayGrid::heightForWidth(int width) const {
  if (days_ < 1) return 0;
  return int(std::ceil(cellRect(days_, width).bottom()));
}

void StatsDayGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (int day = 1; day <= days_; ++day) {
    const QRectF r = cellRect(day, width()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool on = isActive(day);
    p.setPen(on ? Qt::NoPen : QPen(colors_.border(), 1));
    p.setBrush(on ? statsGreen() : colors_.card());
    p.drawRoundedRect(r, 8, 8);
    p.setFont(luxTextFont(12.5, on ? 800 : 500));
    p.setPen(on ? QColor(Qt::white) : colors_.textMuted());
    p.drawText(r, Qt::AlignCenter, QString::number(day));
  }
}

// ---- page -----------------------------------------------------------------------------------------

ReadingStatsScreen::ReadingStatsScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("ReadingStatsScreen"));
  // The first month shown follows the local date, which can differ from the UTC one: 20:00 UTC on
  // 31 March is already 1 April at UTC+6. month_ is kept on day 1 of its month.
  const QDate today = Clock::nowUtc().toLocalTime().date();
  month_ = QDate(today.year(), today.month(), 1);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // A theme change rebuilds the page from the members as they stand; neither _loadStats nor
  // _loadStreak is started again.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& on) {
    colors_ = AppColors(on);
    buildUi();
  });
  // The frame has to come before the loads: _loadStats shows its spinner through fillBody, which
  // does nothing while body_ is empty.
  buildUi();
  _loadStats();
  _loadStreak();
}

ReadingStatsScreen::~ReadingStatsScreen() { ++loadSeq_; }

QString ReadingStatsScreen::monthText(const QDate& month) {
  return QStringLiteral("%1-%2").arg(month.year(), 4, 10, QChar(u'0')).arg(month.month(), 2, 10, QChar(u'0'));
}

QString ReadingStatsScreen::monthLabel(const QDate& month) {
  return bnMonthName(month.month()) + u' ' + QString::number(month.year());
}

// Spaces around the date are dropped, but the rest must match the pattern whole, so a value with a
// time after the date also gives an empty string.
QString ReadingStatsScreen::weekdayShort(const QString& date) {
  const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) return {};
  return bnWeekday(Qt::DayOfWeek(d.dayOfWeek()), DayForm::short_);
}

std::optional<qint64> ReadingStatsScreen::milestoneOf(const Json& streak) {
  const Json& m = json::at(streak, "next_milestone");
  if (m.is_null()) return std::nullopt;
  const std::optional<qint64> n = parseWholeNumber(m);
  // A milestone of 0 or less is none: no line and no bar (and no division by it).
  if (!n || *n <= 0) return std::nullopt;
  return n;
}

// The order of the cases matters. A streak of 0 is answered first, whatever read_today says. An
// unread today promises the next number: 13 days gives 14. Only after today's reading is a full
// week praised, so 14 gets the congratulation and 15 the plain message.
QString ReadingStatsScreen::streakMessage(const Json& streak) {
  const qint64 current = statsInt(json::at(streak, "current"));
  const bool today = isTrue(json::at(streak, "read_today"));
  if (current == 0) return QStringLiteral("আজ একটা পর্ব পড়ে ধারা শুরু করুন 📖");
  if (!today)
    return QStringLiteral("আজ পড়লে ধারা ") + toBn(current + 1) +
           QStringLiteral(" দিনে পৌঁছাবে — ধারা ভাঙতে দেবেন না!");
  if (current >= 7 && current % 7 == 0)
    return QStringLiteral("🎉 অভিনন্দন! ") + toBn(current) + QStringLiteral(" দিনের ধারা পূর্ণ হয়েছে");
  return QStringLiteral("আজকের পড়া হয়ে গেছে ✅ কাল আবার ফিরে আসুন");
}

QCoro::Task<> ReadingStatsScreen::_loadStats() {
  // The guard is tested right after the await, before a member is touched, so a reply that no
  // longer counts changes nothing. The month is copied into asked because the arrows can move
  // month_ while the request runs.
  const PageGuard guard = newLoad();
  loading_ = true;
  fillBody();
  const QDate asked = month_;
  const ApiReply r = co_await ApiService::getReadingStats(asked);
  if (!guard) co_return;
  loading_ = false;
  if (r.success()) {
    books_ = statsInt(r["completed_count"]);
    minutes_ = statsInt(r["total_minutes"]);
    const Json& certs = r["certificate_count"];
    // Without a certificate count in the reply, the number of finished books stands in for it; a
    // count of 0 is kept as 0.
    certificates_ = certs.is_null() ? books_ : statsInt(certs);
    active_.clear();
    // The clamp comes before the narrowing to int, where a huge number could wrap round to a real
    // day: 4294967297 would become 1, but is stored as 99. The grid asks only for days of the
    // month, so -1 and 99 are never painted.
    for (const Json& d : asList(r["active_days"]))
      if (const std::optional<qint64> n = parseWholeNumber(d))
        active_.insert(int(std::clamp<qint64>(*n, -1, 99)));
    figuresMonth_ = asked;
  } else if (figuresMonth_ && *figuresMonth_ != asked) {
    // The figures of another month must not stand under this month's label: they go, and the
    // person is told why the month reads empty. Before any figures came there is nothing to say.
    books_ = minutes_ = certificates_ = 0;
    active_.clear();
    // From here the page counts as having no figures, just as before the first successful load. A
    // failed reload of the same month does not come this way and keeps the figures it had.
    figuresMonth_.reset();
    pages::_toast(this, kLoadFailed);
  }
  fillBody();
}

QCoro::Task<> ReadingStatsScreen::_loadStreak() {
  // A plain guard and not newLoad(): the streak does not depend on the month, so its request is
  // not part of the sequence of month loads.
  const PageGuard guard(this);
  const ApiReply r = co_await StreakApi::get();
  if (!guard) co_return;
  if (r.success())
    streak_ = r.data;
  else
    streak_.reset();
  // Only the streak card changes: the challenge card (which loads once per life) and the place in
  // the page stay.
  if (!loading_) fillStreak();
}

// Safe to call at any time, as it does nothing without a slot. If the streak arrives while the
// spinner stands, streak_ just waits and fillBody puts the card in later. Without a streak the
// slot is hidden, so the column leaves neither height nor spacing for it.
void ReadingStatsScreen::fillStreak() {
  if (!streakSlot_) return;
  clearLayout(streakSlot_->layout());
  if (streak_) streakSlot_->layout()->addWidget(streakCard());
  streakSlot_->setVisible(streak_.has_value());
}

// Adding months from day 1 avoids shortened dates and carries over the year: December 2026 plus 1
// is January 2027. month_ must change before the load, which reads it to know what to ask for.
void ReadingStatsScreen::_changeMonth(int step) {
  month_ = QDate(month_.year(), month_.month(), 1).addMonths(step);
  _loadStats();
}

void ReadingStatsScreen::buildUi() {
  // The cast holds because the constructor installs a QVBoxLayout before the first call.
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  fillGround(this, colors_.bg());
  lay->addWidget(new plain_page::TitleBar(colors_, luxLabel(kTitle, 16, 700, colors_.gold())));
  auto* holder = new QWidget;
  auto* v = new QVBoxLayout(holder);
  v->setContentsMargins(0, 0, 0, 0);
  body_ = v;
  lay->addWidget(holder, 1);
  fillBody();
}

void ReadingStatsScreen::fillBody() {
  if (!body_) return;
  // The figures of another month open where the reader was (the spinner in between too).
  if (scroll_) keptOffset_ = scroll_->verticalScrollBar()->value();
  // This must follow the reading of the offset, since the old scroll area goes with the layout.
  // scroll_ is a QPointer, so once that area is deleted, later calls leave keptOffset_ as it was.
  clearLayout(body_);
  if (loading_) {
    auto* spin = shortBusyArc(argb(plain_page::kGold), 32, 3);
    spin->setObjectName(QStringLiteral("statsSpinner"));
    body_->addStretch(1);
    body_->addWidget(spin, 0, Qt::AlignCenter);
    body_->addStretch(1);
    return;
  }
  QScrollArea* scroll = plain_page::pageScroll(colors_);
  scroll->setObjectName(QStringLiteral("statsScroll"));
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(16, 12, 16, 24);
  col->setSpacing(14);
  streakSlot_ = new QWidget;
  streakSlot_->setObjectName(QStringLiteral("streakSlot"));
  // The slot needs its layout before fillStreak runs, because the card is added through
  // streakSlot_->layout().
  auto* streakLay = new QVBoxLayout(streakSlot_);
  streakLay->setContentsMargins(0, 0, 0, 0);
  col->addWidget(streakSlot_);
  fillStreak();
  // Made anew after every load of the figures, so it asks for the challenge again.
  col->addWidget(new MonthlyChallengeCard(colors_));
  col->addWidget(countsRow());
  col->addWidget(certificatesBox());
  col->addWidget(monthRow());
  // The days marked here fit the month in the label: when another month fails to load, _loadStats
  // empties active_, and while a load runs the spinner is shown in place of the grid.
  col->addWidget(new StatsDayGrid(colors_, month_.daysInMonth(), active_));
  auto* legend = new QHBoxLayout;
  legend->setSpacing(6);
  for (const auto& [fill, text] : {std::pair{statsGreen(), QStringLiteral("পড়েছেন")},
                                   std::pair{colors_.card(), QStringLiteral("পড়েননি")}}) {
    auto* sq = new QLabel;
    sq->setFixedSize(14, 14);
    // HexArgb keeps the alpha of the border colour in the style sheet; a plain name() would drop
    // it.
    sq->setStyleSheet(QStringLiteral("background:%1;border:1px solid %2;border-radius:4px")
                          .arg(fill.name(), colors_.border().name(QColor::HexArgb)));
    legend->addWidget(sq);
    legend->addWidget(luxLabel(text, 12, 500, colors_.textMuted()));
    legend->addSpacing(12);
  }
  legend->addStretch(1);
  col->addLayout(legend);
  col->addStretch(1);
  scroll->setWidget(content);
  // Both fills are switched off so the page ground shows through. It has to be done after
  // setWidget, which turns the content's own background fill on.
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  body_->addWidget(scroll, 1);
  scroll_ = scroll;
  // A new scroll area starts at the top, so a place kept from the old one has to be put back; at 0
  // there is nothing to restore.
  if (keptOffset_ > 0) holdScrollPlace(scroll, keptOffset_);
}

// Needs a value in streak_, which it reads unchecked; fillStreak tests that before calling. The
// week strip, the milestone and the badges are each left out when the reply has nothing for them.
QWidget* ReadingStatsScreen::streakCard() {
  const Json& s = *streak_;
  const qint64 current = statsInt(json::at(s, "current"));
  auto* card = new StatsBox(colors_, withAlphaPct(statsOrange(), 55),
                            withAlphaPct(statsOrange(), colors_.isDark ? 18 : 12));
  card->setObjectName(QStringLiteral("streakCard"));
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(16, 14, 16, 14);
  v->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(
      luxLabel(current < 1 ? QStringLiteral("🕯️") : QStringLiteral("🔥"), 28, 400, colors_.text()));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  QLabel* big = luxLabel(toBn(current), 26, 900, colors_.text());
  big->setObjectName(QStringLiteral("streakCurrent"));
  line->addWidget(big);
  line->addWidget(luxLabel(QStringLiteral("দিন টানা পড়ছেন"), 13.5, 700, colors_.text()), 0, Qt::AlignBottom);
  line->addStretch(1);
  texts->addLayout(line);
  texts->addWidget(luxLabel(QStringLiteral("সর্বোচ্চ ধারা: ") + toBn(statsInt(json::at(s, "longest"))) +
                                QStringLiteral(" দিন · মোট ") + toBn(statsInt(json::at(s, "total_days"))) +
                                QStringLiteral(" দিন পড়েছেন"),
                            11.5, 400, colors_.textMuted(), {.wrap = true}));
  head->addLayout(texts, 1);
  v->addLayout(head);
  QLabel* message = luxLabel(streakMessage(s), 12.5, 600, colors_.text(), {.wrap = true});
  message->setObjectName(QStringLiteral("streakMessage"));
  v->addWidget(message);
  QList<Json> week = objectsOf(json::at(s, "week"));
  if (!week.isEmpty()) v->addWidget(new StreakWeekStrip(colors_, week));
  if (const std::optional<qint64> milestone = milestoneOf(s)) {
    auto* row = new QHBoxLayout;
    row->addWidget(
        luxLabel(QStringLiteral("পরের লক্ষ্য: ") + toBn(*milestone) + QStringLiteral(" দিন টানা পড়া"), 12, 600,
                 colors_.text()),
        1);
    QLabel* of = luxLabel(toBn(current) + u'/' + toBn(*milestone), 12, 800, statsOrange());
    of->setObjectName(QStringLiteral("milestoneCount"));
    row->addWidget(of);
    v->addLayout(row);
    // The quotient must be taken in double, as whole numbers would give 0 until the goal is
    // reached: 5 of 7 fills about 71 percent. milestoneOf lets only values above 0 through.
    v->addWidget(new StreakBar(colors_, double(current) / double(*milestone)));
  }
  QList<StatsChipFlow::Chip> badges;
  for (const Json& b : asList(json::at(s, "badges"))) {
    const QString days = toBn(statsInt(json::at(b, "days"))) + QStringLiteral(" দিন");
    if (isTrue(json::at(b, "earned")))
      badges << StatsChipFlow::Chip{QStringLiteral("🏅 ") + days, colors_.gold(),
                                    withAlphaPct(statsOrange(), 16), statsOrange()};
    else
      badges << StatsChipFlow::Chip{QStringLiteral("🔒 ") + days, colors_.textMuted(), colors_.card(),
                                    colors_.border()};
  }
  if (!badges.isEmpty()) {
    auto* flow = new StatsChipFlow(badges);
    flow->setObjectName(QStringLiteral("streakBadges"));
    v->addWidget(flow);
  }
  return card;
}

QWidget* ReadingStatsScreen::countsRow() {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("statsCounts"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(10);
  // Icon and object names are plain ASCII and are read as Latin-1 below, but the labels are
  // Bengali and must go through fromUtf8 to stay readable.
  const struct {
    const char* icon;
    qint64 value;
    const char* label;
    const char* name;
  } cards[] = {{"menu_book", books_, "বই সম্পূর্ণ", "booksCount"},
               {"timer", minutes_, "মোট মিনিট পড়েছেন", "minutesCount"},
               {"workspace_premium", certificates_, "সার্টিফিকেট পেয়েছেন", "certificatesCount"}};
  for (const auto& c : cards) {
    auto* box = new StatsBox(colors_, colors_.border());
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(10, 12, 10, 12);
    v->setSpacing(4);
    v->addWidget(new Icon(QString::fromLatin1(c.icon), 22, argb(plain_page::kGold)), 0, Qt::AlignHCenter);
    QLabel* value = luxLabel(QString::number(c.value), 20, 800, colors_.text());
    value->setObjectName(QString::fromLatin1(c.name));
    value->setAlignment(Qt::AlignCenter);
    v->addWidget(value);
    QLabel* label = luxLabel(QString::fromUtf8(c.label), 11, 500, colors_.textMuted(), {.wrap = true});
    label->setAlignment(Qt::AlignCenter);
    v->addWidget(label);
    h->addWidget(box, 1);
  }
  return row;
}

QWidget* ReadingStatsScreen::certificatesBox() {
  auto* box = new StatsBox(colors_, withAlphaPct(argb(plain_page::kGold), 45));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(10);
  v->addWidget(
      luxLabel(QStringLiteral("🏅 আপনার সব সার্টিফিকেট দেখুন "
                              "লাইব্রেরিতে"),
               13, 600, colors_.text(), {.wrap = true}));
  auto* button = new QPushButton(kAllCertificates);
  button->setObjectName(QStringLiteral("allCertificates"));
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedHeight(42);
  button->setFont(luxTextFont(13.5, 700));
  button->setStyleSheet(
      QStringLiteral("QPushButton{background:%1;color:#1A1A1A;border:none;border-radius:10px}")
          .arg(argb(plain_page::kGold).name()));
  // A new pixmap has undefined content, so it is cleared first. The inner block ends the painter
  // before the pixmap is handed to the icon.
  QPixmap award(18, 18);
  award.fill(Qt::transparent);
  {
    QPainter p(&award);
    drawIcon(p, QRectF(0, 0, 18, 18), QStringLiteral("workspace_premium"), QColor::fromRgba(0xFF1A1A1A), 18);
  }
  button->setIcon(QIcon(award));
  // The stack is taken back to its first page before the library is asked to open. The request is
  // a static call that uses no member, so it does not depend on this page still being open.
  connect(button, &QPushButton::clicked, this, [this]() {
    if (Navigator* nav = Navigator::of(this)) {
      const QList<QWidget*> pages = nav->pages();
      if (!pages.isEmpty()) nav->popUntil(pages.first());
    }
    NavRequests::openLibraryCertificates();
  });
  v->addWidget(button);
  return box;
}

QWidget* ReadingStatsScreen::monthRow() {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto arrow = [this](const char* icon, int step, const char* name) {
    auto* b = new QPushButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(38, 38);
    b->setFlat(true);
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    {
      QPainter p(&pm);
      drawIcon(p, QRectF(0, 0, 22, 22), QString::fromLatin1(icon), colors_.text(), 22);
    }
    b->setIcon(QIcon(pm));
    b->setIconSize(QSize(22, 22));
    b->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:19px;background:%2}")
                         .arg(colors_.border().name(QColor::HexArgb), colors_.card().name()));
    // step is captured by value, since the parameters of arrow are gone when the click comes.
    connect(b, &QPushButton::clicked, this, [this, step]() { _changeMonth(step); });
    return b;
  };
  h->addWidget(arrow("chevron_left", -1, "prevMonth"));
  QLabel* label = luxLabel(monthLabel(month_), 15, 700, colors_.text());
  label->setObjectName(QStringLiteral("monthLabel"));
  label->setAlignment(Qt::AlignCenter);
  h->addWidget(label, 1);
  h->addWidget(arrow("chevron_right", 1, "nextMonth"));
  return row;
}
