/*
 * Builds the summary widgets of a verification page and the small text rules behind them. Counts
 * come in as JSON or plain numbers, are turned into Bengali text, bars and tracks, and are drawn
 * by custom widgets; taps go back to the owner through callbacks, and nothing here fetches data.
 * _dashboard puts the sold cards, month chart and year list together from one object, while
 * ViewSwitch, PendingHero and StatGrid are used on their own. PendingHero and StatGrid are filled
 * after construction, by setCounts and setState, whereas the switch and the dashboard cards take
 * their numbers when made. Animated widgets share one pattern: an AnimDriver gives the progress,
 * easeOutCubic shapes it, and painting reads it through value().
 */
#include "centre_dashboard.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/json_fields.h"
#include "core/ui/anim_driver.h"
#include "core/ui/holders.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_motion.h"
#include "core/ui/press_pick.h"

namespace purchase_check {
namespace {

QPainterPath roundedBox(const QRectF& r, double radius) {
  QPainterPath p;
  p.addRoundedRect(r, radius, radius);
  return p;
}

// The hero and the sold cards count up over one second.
constexpr qint64 kCountMs = 1000;

// Fast at first and slow at the end: t = 0.5 gives 1 - 0.5³ = 0.875. The clamp matters to
// barHeight, which passes more than 1 for columns that finish before the driver does; they stay at
// full height.
double easeOutCubic(double t) {
  const double u = 1.0 - std::clamp(t, 0.0, 1.0);
  return 1.0 - u * u * u;
}

// A card of the kit's glass with the given inside.
LuxGlass* glassCard(const LuxColors& c, QWidget* inside, const char* name) {
  LuxGlassOptions o;
  o.padding = QMargins(16, 14, 16, 14);
  o.radius = 20;
  auto* g = new LuxGlass(c, inside, o);
  g->setObjectName(QString::fromLatin1(name));
  return g;
}

// ---- status tile -----------------------------------------------------------------------------------

struct TileDef {
  // The filter name: StatGrid reports it on a tap and compares it with the current filter. It is
  // read as Latin-1, while sign and label hold Bengali text or emoji and are read as UTF-8.
  const char* key;
  const char* sign;
  const char* label;
  // The field of the stats object that holds this tile's count. It need not equal the key: the
  // "new" tile counts "new_24h".
  const char* stat;
  quint32 colour;
};
// The order here is the order on screen. StatGrid::setState pairs tile i with entry i, so the
// tiles must be built straight from this table.
const TileDef kTiles[] = {
    {"new", "✨", "নতুন", "new_24h", 0xFF8B7CFF},
    {"pending", "⏳", "যাচাই বাকি", "pending", 0xFFFFB547},
    {"verified", "✅", "চালু", "verified", 0xFF34D399},
    {"revoked", "❌", "বাতিল", "revoked", 0xFFFF7A7A},
    {"deleted", "🗑", "মুছে ফেলা", "deleted", 0xFF9C9AB8},
};

// One tappable tile with a sign, a count and a label. It keeps its own selected flag and fades
// between the plain and the selected look; the tap itself changes nothing here, as the selection
// arrives only through set().
class StatTile : public LuxInk {
 public:
  StatTile(const LuxColors& c, const TileDef& d, std::function<void()> onTap)
      : c_(c), colour_(argb(d.colour)) {
    setObjectName(QStringLiteral("statTile"));
    setProperty("key", QString::fromLatin1(d.key));
    setTap(std::move(onTap));
    setMinimumHeight(78);
    // Made but not started, so a new tile stands still in its look until set() changes its
    // selection.
    change_ = new AnimDriver(this, 220, AnimDriver::Mode::Once);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 8, 6, 8);
    l->setSpacing(1);
    QLabel* sign = colourLabel(QString::fromUtf8(d.sign), luxTextFont(15), c.text());
    sign->setAlignment(Qt::AlignCenter);
    l->addWidget(sign);
    count_ = colourLabel(QStringLiteral("০"), luxTextFont(18, 800),
                         c.isDark ? colour_ : towardBlack(colour_, 0.35));
    count_->setObjectName(QStringLiteral("tileCount"));
    count_->setAlignment(Qt::AlignCenter);
    l->addWidget(count_);
    QLabel* label = audioLabel(QString::fromUtf8(d.label), luxTextFont(10.5, 600), c.textMuted(), true);
    label->setAlignment(Qt::AlignCenter);
    l->addWidget(label);
  }
  void set(qint64 count, bool selected) {
    count_->setText(toBn(count));
    // A change of selection once the tile is on screen moves its look over 220 ms.
    if (selected != selected_ && painted_) change_->start();
    // Stored only after the comparison above, which needs the old value. A tile that has not been
    // painted yet takes its first selection at once, without a fade.
    selected_ = selected;
    setProperty("selected", selected);
    update();
  }
  bool selected() const { return selected_; }
  // How far the look has gone toward the selection's (1 when it stands still).
  double blend() const { return change_->isRunning() ? change_->peek() : 1.0; }

 protected:
  QPainterPath inkShape() const override { return roundedBox(QRectF(rect()), 16); }
  void paintEvent(QPaintEvent*) override {
    // From here on a change of selection is animated, see set().
    painted_ = true;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = change_->isRunning() ? easeOutCubic(change_->value()) : 1.0;
    // The same progress serves both directions. At half time t is 0.875, so a tile being selected
    // is at 0.875 of the selected look and the one losing it is at 0.125.
    const double on = selected_ ? t : 1.0 - t;  // 1: the selected look
    const double w = 1.0 + 0.5 * on;
    // The border grows from 1 to 1.5 pixels with the selection. The box is drawn in by half the
    // pen width because a stroke lies half outside its path and would be cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    const QColor plain = c_.isDark ? c_.glass() : c_.surface();
    p.fillPath(roundedBox(box, 16), lerpColor(plain, withAlphaPct(colour_, c_.isDark ? 22 : 14), on));
    p.setPen(QPen(lerpColor(c_.border(), colour_, on), w));
    p.drawPath(roundedBox(box, 16));
    paintInk(p, colour_);
  }

 private:
  LuxColors c_;
  QColor colour_;
  QLabel* count_;
  bool selected_ = false;
  bool painted_ = false;
  AnimDriver* change_ = nullptr;
};

// ---- sold-count card -------------------------------------------------------------------------------

class SignTile : public QWidget {
 public:
  SignTile(const QString& sign, QColor a, QColor b) : sign_(sign), a_(a), b_(b) { setFixedSize(34, 34); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, a_);
    g.setColorAt(1, b_);
    p.fillPath(roundedBox(box, 10), g);
    p.setFont(luxTextFont(16));
    p.drawText(box, Qt::AlignCenter, sign_);
  }

 private:
  QString sign_;
  QColor a_, b_;
};

// Stacks the sign, a count-up number, a label and one line of comparison inside a glass card. No
// parent is given, so the caller has to place the card in a layout; _dashboard puts three in one
// row.
QWidget* soldCard(const LuxColors& c, const QString& sign, QColor a, QColor b, qint64 number,
                  const QString& label, const QString& line, const QColor& lineColour) {
  auto* in = clearBox();
  auto* l = new QVBoxLayout(in);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);
  l->addWidget(new SignTile(sign, a, b));
  auto* count = new LuxCountUp(number, luxSerif(c.text(), 24, {.weight = 800}), QString(),
                               [](qint64 n) { return luxBnComma(n); });
  count->setObjectName(QStringLiteral("soldCount"));
  count->setDuration(kCountMs);
  // A palette colour does not survive the move into the scroll list: a style rule does.
  count->setStyleSheet(colourRule(c.text()));
  l->addWidget(count);
  l->addWidget(namedLabel(audioLabel(label, luxTextFont(12, 700), c.textSoft(), true), "soldLabel"));
  l->addWidget(namedLabel(audioLabel(line, luxTextFont(11, 600), lineColour, true), "soldLine"));
  return glassCard(c, in, "soldCard");
}

// ---- month chart -----------------------------------------------------------------------------------

class MonthBand : public QWidget {
 public:
  // Reads the months through the member, since the parameter has been moved from by then. The
  // scale is the highest sold count and starts from 1, so a year without sales still divides by 1
  // and not by zero.
  MonthBand(const LuxColors& c, QList<Json> months, int selected, std::function<void(int)> onTap)
      : c_(c), months_(std::move(months)), selected_(selected), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("monthBand"));
    setFixedHeight(150);
    setCursor(Qt::PointingHandCursor);
    for (const Json& m : months_) scale_ = std::max(scale_, asCount(json::at(m, "sold")));
    // The bars grow from 4 pixels, each column 40 ms after the one before it.
    grow_ =
        new AnimDriver(this, growMs(int(std::max<qsizetype>(1, months_.size())) - 1), AnimDriver::Mode::Once);
    grow_->start();
  }
  // All bars start together and each needs 40 ms more than its left neighbour: column 0 takes 600
  // ms, column 11 takes 1040 ms. The constructor gives the driver the last column's time, so every
  // bar is full when it ends.
  static qint64 growMs(int column) { return 600 + 40 * qint64(column); }
  bool isGrowing() const { return grow_->isRunning(); }
  // Moves the highlight and repaints without calling onTap_; only a tap reports to the owner.
  void setSelected(int i) {
    selected_ = i;
    update();
  }
  int selected() const { return selected_; }
  qint64 scale() const { return scale_; }
  // An equal share of the width over the full height, so a tap above a short bar still hits its
  // month. With 12 months on 360 pixels each column is 30 wide and column 2 runs from 60 to 90.
  // The lower bound of 1 keeps an empty list from dividing by zero.
  QRectF column(int i) const {
    const double w = double(width()) / std::max<qsizetype>(1, months_.size());
    return QRectF(i * w, 0, w, height());
  }
  // The bar's height now: its full height once grown.
  double barHeight(int i) const {
    // A full bar is 4 to 104 pixels high: 30 sold on a scale of 60 gives 4 + 50 = 54. The 4 pixels
    // keep a month without sales visible.
    const double full = 4 + 100.0 * double(asCount(json::at(months_.value(i), "sold"))) / double(scale_);
    // Turns the driver's progress back into milliseconds, because each column has its own length.
    // With 12 months, at 520 of 1040 ms, column 11 is at 0.5, eased to 0.875, so a bar of 54
    // stands at 4 + 50 × 0.875 = 47.75.
    const double ms = grow_->peek() * double(grow_->duration());
    return 4 + (full - 4) * easeOutCubic(ms / double(growMs(i)));
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Press and release both look up the column with the same geometry as the painting, and pick_
    // joins the two into one tap.
    pick_.press(e, indexUnder(int(months_.size()), e->position(), [this](int i) { return column(i); }));
    QWidget::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const int i =
        pick_.release(e, indexUnder(int(months_.size()), e->position(), [this](int i) { return column(i); }));
    // A negative index means the gesture picked no month.
    if (i < 0) return;
    // The band is updated before the callback runs, so the owner hears of a selection that already
    // holds.
    setSelected(i);
    if (onTap_) onTap_(i);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont small = luxTextFont(10, 600);
    const QFont bold = luxTextFont(10.5, 800);
    const double nameH = QFontMetricsF(small).height() + 2;
    // The line the bars stand on, with the month names below it. The tallest bar takes 104 of the
    // fixed 150 pixels; the rest is for the names and for the number above the bar.
    const double base = height() - nameH - 2;
    grow_->value();  // read while painting: each tick repaints the band
    for (int i = 0; i < months_.size(); ++i) {
      const QRectF col = column(i);
      const bool on = i == selected_;
      // The bar takes 56% of its column within 6 to 30 pixels: a column of 30 gives 16.8, one of
      // 60 would give 33.6 and is held at 30.
      const double bw = std::clamp(col.width() * 0.56, 6.0, 30.0);
      const double h = barHeight(i);
      const QRectF bar(col.center().x() - bw / 2, base - h, bw, h);
      if (on) {
        paintBoxShadows(p, bar, 6, c_.glow());
        p.fillPath(roundedBox(bar, 6), c_.grad(bar));
      } else {
        QLinearGradient g(bar.bottomLeft(), bar.topLeft());
        g.setColorAt(0, withAlphaPct(c_.accent(), 35));
        g.setColorAt(1, withAlphaPct(c_.accent(), 60));
        p.fillPath(roundedBox(bar, 6), g);
      }
      p.setFont(on ? bold : small);
      p.setPen(on ? c_.text() : c_.textMuted());
      // Measured after the font is set, since the selected month uses a larger, bolder one and its
      // number needs its own height.
      const double numH = QFontMetricsF(p.font()).height();
      p.drawText(QRectF(col.left(), bar.top() - numH - 2, col.width(), numH), Qt::AlignCenter,
                 toBn(asCount(json::at(months_[i], "sold"))));
      // The clip holds a month name to its own column. Restoring drops it again before the next
      // column draws its bar and shadow.
      p.save();
      p.setClipRect(col);
      p.drawText(QRectF(col.left(), base + 2, col.width(), nameH), Qt::AlignCenter,
                 _monthName(asText(json::at(months_[i], "ym"))));
      p.restore();
    }
  }

 private:
  LuxColors c_;
  QList<Json> months_;
  int selected_;
  qint64 scale_ = 1;
  std::function<void(int)> onTap_;
  AnimDriver* grow_ = nullptr;
  PressPick pick_;
};

QWidget* monthChart(const LuxColors& c, const QList<Json>& months, int selMonth,
                    std::function<void(int)> onSelect) {
  auto* in = clearBox();
  auto* l = new QVBoxLayout(in);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->addWidget(colourLabel(QStringLiteral("মাসভিত্তিক বিক্রি"), luxSerif(c.text(), 15).font(), c.text()));
  head->addStretch(1);
  head->addWidget(colourLabel(QStringLiteral("শেষ ১২ মাস · বারে চাপুন"), luxTextFont(11), c.textMuted()));
  l->addLayout(head);
  // The three detail labels are made before the band because its tap callback writes to them. They
  // live in the same card as the band that holds the callback.
  QLabel* name = namedLabel(colourLabel(QString(), luxTextFont(14, 800), c.text()), "monthDetailName");
  QLabel* counts =
      namedLabel(colourLabel(QString(), luxTextFont(11.5), c.textMuted(), true), "monthDetailCounts");
  QLabel* sold = namedLabel(colourLabel(QString(), luxSerif(c.text(), 22, {.weight = 800}).font(), c.text()),
                            "monthDetailSold");
  // Fills the strip below the bars for month i. The list is captured by value, since taps come
  // long after monthChart has returned and its argument may be gone.
  auto show = [months, name, counts, sold](int i) {
    // value() returns a temporary, which the const reference keeps alive until the end of the
    // call. An index outside the list gives a default Json instead of failing.
    const Json& m = months.value(i);
    name->setText(_monthName(asText(json::at(m, "ym")), true, true));
    counts->setText(QStringLiteral("এসেছে ") + toBn(asCount(json::at(m, "received"))) +
                    QStringLiteral("টি · যাচাই বাকি ") + toBn(asCount(json::at(m, "pending"))) +
                    QStringLiteral(" · বাতিল ") + toBn(asCount(json::at(m, "revoked"))));
    sold->setText(toBn(asCount(json::at(m, "sold"))));
  };
  // The tap selects in place: only the band and the strip change, the page is not drawn again.
  auto* band = new MonthBand(c, months, shownMonth(selMonth, int(months.size())), [show, onSelect](int i) {
    show(i);
    if (onSelect) onSelect(i);
  });
  l->addWidget(band);
  auto* strip = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(name);
  texts->addWidget(counts);
  strip->addLayout(texts, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  sold->setAlignment(Qt::AlignRight);
  right->addWidget(sold, 0, Qt::AlignRight);
  right->addWidget(colourLabel(QStringLiteral("টি বিক্রি"), luxTextFont(11), c.textMuted()), 0,
                   Qt::AlignRight);
  strip->addLayout(right);
  l->addLayout(strip);
  // The labels are empty until this first fill. It goes past the tap path, so onSelect is not
  // called for a month nobody tapped.
  show(band->selected());
  return glassCard(c, in, "monthChart");
}

// ---- year list -------------------------------------------------------------------------------------

class YearTrack : public QWidget {
 public:
  // The fraction is used as given for the fill's width, so the caller must keep it within 0 to 1,
  // as yearList does.
  YearTrack(const LuxColors& c, double fraction) : c_(c), fraction_(fraction) { setFixedHeight(8); }
  double fraction() const { return fraction_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.fillPath(roundedBox(box, 4), c_.surface2());
    const QRectF fill(0, 0, box.width() * fraction_, box.height());
    QLinearGradient g(fill.topLeft(), fill.topRight());
    g.setColorAt(0, c_.accent());
    g.setColorAt(1, c_.pink());
    p.fillPath(roundedBox(fill, 4), g);
  }

 private:
  LuxColors c_;
  double fraction_;
};

// One row per year with its number, a track and the counts. The all-time figure is passed in and
// not summed here, so it need not equal the total of the listed years.
QWidget* yearList(const LuxColors& c, const QList<Json>& years, qint64 allTime) {
  auto* in = clearBox();
  auto* l = new QVBoxLayout(in);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->addWidget(colourLabel(QStringLiteral("বার্ষিক বিক্রি"), luxSerif(c.text(), 15).font(), c.text()));
  head->addStretch(1);
  head->addWidget(namedLabel(colourLabel(QStringLiteral("সব সময়: ") + toBn(allTime) + QStringLiteral("টি"),
                                         luxTextFont(11.5, 700), c.textSoft()),
                             "allTime"));
  l->addLayout(head);
  // Needs its own pass, because every track is measured against the best year. Starting from 1
  // avoids a division by zero when nothing was sold.
  qint64 scale = 1;
  for (const Json& y : years) scale = std::max(scale, asCount(json::at(y, "sold")));
  for (const Json& y : years) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    QLabel* year = namedLabel(colourLabel(toBn(asText(json::at(y, "year"))), luxTextFont(13, 700), c.text()),
                              "yearText");
    // The same width for every year text, so that all tracks begin at the same place.
    year->setFixedWidth(52);
    row->addWidget(year);
    const qint64 sold = asCount(json::at(y, "sold"));
    // With a best year of 200, a year of 50 fills 0.25 of the track. The lower bound of 0.02
    // leaves a sliver even for a year with no sales.
    auto* track = new YearTrack(c, std::clamp(double(sold) / double(scale), 0.02, 1.0));
    track->setObjectName(QStringLiteral("yearTrack"));
    row->addWidget(track, 1);
    // One line in two looks, cut with an ellipsis when the row is narrow.
    const QColor ink = c.text(), muted = c.textMuted();
    // Each run takes its colour from a function. These ignore the palette they are handed and
    // return the card's own colours, captured by value because the locals end with this loop step.
    auto* counts = new CommRichText(
        {CommRun{toBn(sold) + QStringLiteral("টি"), luxTextFont(12, 800),
                 [ink](const crm_lux::Lux&) { return ink; }},
         CommRun{QStringLiteral(" / ") + toBn(asCount(json::at(y, "received"))) + QStringLiteral(" এসেছে"),
                 luxTextFont(11.5), [muted](const crm_lux::Lux&) { return muted; }}},
        12, 1.35);
    counts->setMaxLines(1);
    counts->setObjectName(QStringLiteral("yearCounts"));
    row->addWidget(counts, 0, Qt::AlignVCenter);
    l->addLayout(row);
  }
  return glassCard(c, in, "yearList");
}

}  // namespace

// ---- texts -----------------------------------------------------------------------------------------

QString _monthName(const QString& ym, bool full, bool year) {
  // Seven characters are the length of "YYYY-MM"; the cuts at 5 and 4 below rely on it.
  if (ym.size() < 7) return ym;
  bool ok = false;
  const int month = ym.mid(5, 2).toInt(&ok);
  // For "2024-03" the month is 3, the index 2, and bnMonth gets 3. A month that is not a number
  // counts as 1, and one out of range is held to the nearest end ("13" becomes 12, "00" becomes
  // 1), so bnMonth gets only 1 to 12.
  const int index = std::clamp((ok ? month : 1) - 1, 0, 11);
  QString name = bnMonth(index + 1, full ? MonthForm::full : MonthForm::clipped);
  if (year) name += QLatin1Char(' ') + toBn(ym.left(4));
  return name;
}

TrendLine _trend(qint64 current, qint64 previous, const QString& label) {
  // Both counts below 1: there is nothing to compare.
  if (current < 1 && previous < 1) return {QStringLiteral("এখনো বিক্রি নেই"), TrendLine::Kind::none};
  // Growth from nothing has no percentage, and the division below needs a previous count of at
  // least 1. This case is shown as new, with a zero for the earlier period.
  if (previous < 1) return {QStringLiteral("▲ নতুন · ") + label + QStringLiteral(" ০"), TrendLine::Kind::rise};
  // 15 after 12 gives 25 and a rise; 8 after 12 gives -33 and a fall. The direction is read after
  // rounding, so equal counts and a drop of less than half a percent both show as ▲ with 0%.
  const double change = std::round(double(current - previous) * 100.0 / double(previous));
  const bool rise = change >= 0;
  return {QString(rise ? QStringLiteral("▲") : QStringLiteral("▼")) + QLatin1Char(' ') +
              toBn(qint64(std::abs(change))) + QStringLiteral("% · ") + label + QLatin1Char(' ') +
              toBn(previous),
          rise ? TrendLine::Kind::rise : TrendLine::Kind::fall};
}

// Rise and fall each have one shade for the dark theme and one for the light; none leaves the
// switch and takes the muted text colour.
QColor trendColour(const LuxColors& c, TrendLine::Kind kind) {
  switch (kind) {
    case TrendLine::Kind::rise:
      return argb(c.isDark ? 0xFF34D399 : 0xFF12A26B);
    case TrendLine::Kind::fall:
      return argb(c.isDark ? 0xFFFF6B9A : 0xFFF0457E);
    case TrendLine::Kind::none:
      break;
  }
  return c.textMuted();
}

// For 12 months, -1 or 12 gives 11, the latest bar. A count of 0 gives -1, which matches no
// column; _dashboard makes no chart for an empty list.
int shownMonth(int selMonth, int count) { return selMonth >= 0 && selMonth < count ? selMonth : count - 1; }

// ---- view switch -----------------------------------------------------------------------------------

ViewSwitch::ViewSwitch(const LuxColors& c, const QString& view, qint64 pending,
                       std::function<void(const QString&)> onPick, const QString& shownBefore,
                       QWidget* parent)
    : QWidget(parent), c_(c), view_(view), before_(shownBefore), onPick_(std::move(onPick)) {
  setObjectName(QStringLiteral("viewSwitch"));
  // The pending count is added to the first label only from 1 up. The labels are built once, so a
  // new count needs a new switch. Their order must match the keys used when painting and on
  // release.
  labels_ << (QStringLiteral("📋 যাচাই") + (pending >= 1 ? QStringLiteral(" · ") + toBn(pending) : QString()))
          << QStringLiteral("📊 ড্যাশবোর্ড");
  setFixedHeight(48);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  change_ = new AnimDriver(this, 240, AnimDriver::Mode::Once);
  // Without an earlier view, or with the same one, the fill stands on the chosen segment from the
  // first paint.
  if (!before_.isEmpty() && before_ != view_) change_->start();
}

// The plain progress, without easing: halfway through it is 0.5 while paintEvent already draws
// 0.875.
double ViewSwitch::blend() const { return change_->isRunning() ? change_->peek() : 1.0; }

QString ViewSwitch::label(int index) const { return labels_.value(index); }

// Two equal halves inside a 4-pixel margin. At a width of 360 each is 176 wide, starting at 4 and
// 180. Painting and hit testing both use it, so what is seen is what is tapped.
QRect ViewSwitch::segmentRect(int index) const {
  const double w = (width() - 8) / 2.0;
  return QRectF(4 + index * w, 4, w, height() - 8).toRect();
}

void ViewSwitch::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, indexUnder(2, e->position(), [this](int i) { return segmentRect(i); }));
  QWidget::mousePressEvent(e);
}

// Only reports the tapped key and leaves view_ as it was; the owner shows the other view by making
// a new switch. A tap on the segment already chosen is reported too.
void ViewSwitch::mouseReleaseEvent(QMouseEvent* e) {
  const QStringList keys = {QStringLiteral("verify"), QStringLiteral("dash")};
  const int i = pick_.release(e, indexUnder(2, e->position(), [this](int i) { return segmentRect(i); }));
  if (i >= 0 && onPick_) onPick_(keys[i]);
}

void ViewSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn in by half a pixel so that the 1-pixel border lies wholly inside the widget.
  const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.fillPath(roundedBox(outer, 16), c_.isDark ? c_.glass() : c_.surface());
  p.setPen(QPen(c_.border(), 1));
  p.drawPath(roundedBox(outer, 16));
  const QStringList keys = {QStringLiteral("verify"), QStringLiteral("dash")};
  const bool moving = change_->isRunning();
  const double t = moving ? easeOutCubic(change_->value()) : 1.0;
  for (int i = 0; i < 2; ++i) {
    const QRectF seg(segmentRect(i));
    // 1: this segment carries the fill; while moving, the old one hands it over.
    const double on = keys[i] == view_ ? t : (moving && keys[i] == before_ ? 1.0 - t : 0.0);
    if (on > 0) {
      // The opacity is for the fill and its shadow alone. Restoring it lets the label below be
      // drawn in full, fading only from muted to white.
      p.save();
      p.setOpacity(on);
      paintBoxShadows(p, seg, 12, c_.glow());
      p.fillPath(roundedBox(seg, 12), c_.grad(seg));
      p.restore();
    }
    p.setFont(luxTextFont(13, 700));
    p.setPen(lerpColor(c_.textMuted(), Qt::white, on));
    p.drawText(seg, Qt::AlignCenter, labels_.value(i));
  }
}

// ---- hero ------------------------------------------------------------------------------------------

PendingHero::PendingHero(const LuxColors& c, std::function<void()> onTap, QWidget* parent)
    : LuxInk(parent), c_(c) {
  // Lays out the texts with a count of 0 and an empty amount line; setCounts brings the real
  // values.
  setObjectName(QStringLiteral("pendingHero"));
  setTap(std::move(onTap));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 18, 20, 18);
  row->setSpacing(12);
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  left->addWidget(
      colourLabel(QStringLiteral("যাচাইয়ের অপেক্ষায়"), luxTextFont(12.5, 600), withAlphaPct(Qt::white, 88)));
  auto* countRow = new QHBoxLayout;
  countRow->setSpacing(6);
  count_ = new LuxCountUp(0, luxSerif(Qt::white, 34, {.weight = 900}), QString(),
                          [](qint64 n) { return toBn(n); });
  count_->setObjectName(QStringLiteral("heroCount"));
  count_->setDuration(kCountMs);
  count_->setStyleSheet(colourRule(Qt::white));
  countRow->addWidget(count_, 0, Qt::AlignBottom);
  countRow->addWidget(colourLabel(QStringLiteral("টি কেনা"), luxTextFont(14, 700), Qt::white), 0,
                      Qt::AlignBottom);
  countRow->addStretch(1);
  left->addLayout(countRow);
  line_ =
      namedLabel(audioLabel(QString(), luxTextFont(12, 600), withAlphaPct(Qt::white, 92), true), "heroLine");
  left->addWidget(line_);
  row->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(4);
  auto* circle = new QWidget;
  circle->setObjectName(QStringLiteral("heroCircle"));
  circle->setFixedSize(64, 64);
  // The selector names this one widget, so the background does not spread to the labels inside. A
  // radius of 32 is half of the 64-pixel side, which makes the square a circle.
  circle->setStyleSheet(QStringLiteral("#heroCircle{background:rgba(255,255,255,56);border-radius:32px;}"));
  auto* cl = new QVBoxLayout(circle);
  cl->setContentsMargins(0, 6, 0, 6);
  cl->setSpacing(0);
  fresh_ = namedLabel(colourLabel(QStringLiteral("০"), luxTextFont(18, 800), Qt::white), "heroFresh");
  fresh_->setAlignment(Qt::AlignCenter);
  cl->addWidget(fresh_);
  QLabel* word = colourLabel(QStringLiteral("নতুন"), luxTextFont(10, 700), Qt::white);
  word->setAlignment(Qt::AlignCenter);
  cl->addWidget(word);
  right->addWidget(circle, 0, Qt::AlignHCenter);
  QLabel* day = colourLabel(QStringLiteral("২৪ ঘণ্টায়"), luxTextFont(10.5, 600), withAlphaPct(Qt::white, 88));
  day->setAlignment(Qt::AlignCenter);
  right->addWidget(day, 0, Qt::AlignHCenter);
  row->addLayout(right);
}

// May be called again whenever the counts change. With an amount below 1 the line gives only the
// instruction, without a sum of money.
void PendingHero::setCounts(qint64 pending, qint64 amount, qint64 fresh) {
  count_->setValue(pending);
  setElidedText(line_, amount < 1 ? QStringLiteral("TxID মিলিয়ে নিশ্চিত বা বাতিল করুন")
                                  : QStringLiteral("মোট ৳") + toBn(amount) +
                                        QStringLiteral(" — TxID মিলিয়ে নিশ্চিত করুন"));
  fresh_->setText(toBn(fresh));
}

// Reads the whole line from the property, as the label's own text may be the shortened one.
QString PendingHero::amountLine() const { return line_->property("fullText").toString(); }
QString PendingHero::freshText() const { return fresh_->text(); }

// The same radius as the painted background, so the ink follows the rounded corners.
QPainterPath PendingHero::inkShape() const { return roundedBox(QRectF(rect()), 22); }

void PendingHero::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, argb(0xFFFFB547));
  g.setColorAt(1, c_.pink());
  p.fillPath(roundedBox(box, 22), g);
  paintInk(p, Qt::white);
}

// ---- tiles -----------------------------------------------------------------------------------------

StatGrid::StatGrid(const LuxColors& c, std::function<void(const QString&)> onPick, QWidget* parent)
    : QWidget(parent), c_(c) {
  setObjectName(QStringLiteral("statGrid"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (const TileDef& d : kTiles) {
    const QString key = QString::fromLatin1(d.key);
    // The callback and the key are copied into the tap, which outlives this loop. onPick must hold
    // a callable, since it is called without a check.
    auto* t = new StatTile(c, d, [onPick, key]() { onPick(key); });
    tiles_ << t;
    row->addWidget(t, 1);
  }
}

// Gives every tile its count and selection. With filter "new" and exact off, the first tile shows
// "new_24h" and is selected; with exact on, or a filter outside the table, no tile is.
void StatGrid::setState(const Json& stats, const QString& filter, bool exact) {
  for (qsizetype i = 0; i < tiles_.size(); ++i) {
    // The cast holds because the constructor puts nothing but StatTile in the list.
    auto* t = static_cast<StatTile*>(tiles_[i]);
    t->set(asCount(json::at(stats, kTiles[i].stat)), !exact && filter == QLatin1String(kTiles[i].key));
  }
}

double StatGrid::blend(int index) const {
  // An index outside the list answers as a tile at rest.
  return index >= 0 && index < tiles_.size() ? static_cast<StatTile*>(tiles_[index])->blend() : 1.0;
}

QString StatGrid::selectedKey() const {
  for (QWidget* t : tiles_)
    if (static_cast<StatTile*>(t)->selected()) return t->property("key").toString();
  return {};
}

// ---- dashboard -------------------------------------------------------------------------------------

QList<QWidget*> _dashboard(const LuxColors& c, const Json& dash, int selMonth,
                           std::function<void(int)> onSelect) {
  // The widgets are returned without a parent being given, so the caller has to place them in a
  // layout or delete them.
  QList<QWidget*> out;
  if (!dash.is_object() || dash.empty()) {
    QLabel* notice =
        namedLabel(colourLabel(QStringLiteral("ড্যাশবোর্ডের হিসাব আসেনি — সার্ভারের get_all_purchases.php "
                                              "নতুনটা দিয়ে বদলান।"),
                               luxTextFont(13, 600), c.textSoft(), true),
                   "dashNotice");
    notice->setAlignment(Qt::AlignCenter);
    out << glassCard(c, notice, "dashNoticeCard");
    return out;
  }
  // Refers to dash by reference, which is fine because it is used only during this call and not
  // stored in a widget.
  auto n = [&dash](const char* key) { return asCount(json::at(dash, key)); };
  auto* row = clearBox();
  row->setObjectName(QStringLiteral("soldCards"));
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(10);
  // The sold counts serve twice: as the card's large number and as the current side of the
  // comparison below it.
  const TrendLine month = _trend(n("this_month_sold"), n("last_month_sold"), QStringLiteral("গত মাস"));
  const TrendLine year = _trend(n("this_year_sold"), n("last_year_sold"), QStringLiteral("গত বছর"));
  rl->addWidget(
      soldCard(c, QStringLiteral("⚡"), argb(0xFF8B7CFF), argb(0xFFC66BFF), n("sold_24h"),
               QStringLiteral("২৪ ঘণ্টায় বিক্রি"),
               QStringLiteral("এসেছে ") + toBn(n("received_24h")) + QStringLiteral("টি"), c.textMuted()),
      1);
  rl->addWidget(soldCard(c, QStringLiteral("📅"), argb(0xFF3FD6C6), argb(0xFF0FB5A4), n("this_month_sold"),
                         QStringLiteral("এই মাসে"), month.text, trendColour(c, month.kind)),
                1);
  rl->addWidget(soldCard(c, QStringLiteral("🏆"), argb(0xFFFFC75F), argb(0xFFE59A0B), n("this_year_sold"),
                         QStringLiteral("এই বছরে"), year.text, trendColour(c, year.kind)),
                1);
  out << new LuxRise(row, 0);
  const QList<Json> months = objectsOf(json::at(dash, "months"));
  // An empty list leaves its card out, and the year list keeps its number 2 even when there is no
  // chart. Moving onSelect is possible because nothing after this uses it.
  if (!months.isEmpty()) out << new LuxRise(monthChart(c, months, selMonth, std::move(onSelect)), 1);
  const QList<Json> years = objectsOf(json::at(dash, "years"));
  if (!years.isEmpty()) out << new LuxRise(yearList(c, years, n("all_time_sold")), 2);
  QLabel* note =
      namedLabel(colourLabel(QStringLiteral("শুধু কতগুলো বই বিক্রি হলো তার হিসাব। টাকার পূর্ণ হিসাব "
                                            "\"বিক্রি প্রতিবেদন\"-এ। বিক্রি = নিশ্চিত (চালু) কেনা; এসেছে = "
                                            "যেকোনো অবস্থার কেনা।"),
                             luxTextFont(11.5), c.textMuted(), true),
                 "dashNote");
  note->setAlignment(Qt::AlignCenter);
  out << note;
  return out;
}

}  // namespace purchase_check
