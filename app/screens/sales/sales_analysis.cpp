/*
 * Builds the sales analysis from one report: five cards for weekdays, hours, buyers, payment
 * methods and price bands, then a footnote, appended to the given list in that order.
 * addSalesAnalysis reads and sums the numbers and hands finished counts, colours and texts to
 * small widgets. The painted widgets keep their own copies and have no setters, so a new report
 * needs new widgets. Periods without sales are handled where the shares are worked out, with a
 * sentence, a dash or an empty bar in place of a division by zero.
 */
#include "sales_analysis.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/hour_span.h"
#include "core/ui/scroll_list.h"
#include "screens/sales/sales_report_text.h"
#include "screens/sales/sales_report_widgets.h"
#include "widgets/colour_label.h"
#include "widgets/gold/format.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/json_fields.h"

namespace {

QWidget* anCard(const LuxColors& c, const QString& title, const QString& subtitle, QWidget* body,
                const char* name) {
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  l->addWidget(colourLabel(title, luxSerif(c.text(), 16).font(), c.text()));
  l->addWidget(luxLabel(subtitle, 11.5, 500, c.textMuted(), {.wrap = true, .name = "cardSubtitle"}));
  l->addSpacing(10);
  // The layout makes `inner` the parent of the body, so the body is deleted together with it and
  // the caller must not delete it.
  l->addWidget(body);
  LuxGlassOptions o;
  o.padding = QMargins(16, 16, 16, 16);
  o.radius = 22;
  o.shadow = true;
  auto* g = new LuxGlass(c, inner, o);
  g->setObjectName(QString::fromLatin1(name));
  return g;
}

qint64 anRound(double x) { return qint64(std::floor(std::fabs(x) + 0.5)) * (x < 0 ? -1 : 1); }

// Seven day columns, bars at the bottom; the largest days in full accent.
class AnWeekBars : public QWidget {
 public:
  AnWeekBars(const LuxColors& c, QList<qint64> counts) : c_(c), counts_(std::move(counts)) {
    // The painting counts on this height: bars stand on y = 96 and the day names take y = 100 to
    // 118.
    setFixedHeight(120);
    setObjectName(QStringLiteral("weekBars"));
  }
  static double barHeight(qint64 v, qint64 max) {
    // Without sales each day gets the 2-pixel stub, and the division is avoided. Otherwise the
    // largest day is 78 high: with a maximum of 40, a count of 10 gives 19.5, while 1 against 100
    // would give 0.78 and is raised to 2.
    if (max == 0) return 2;
    return std::clamp(double(v) * 78.0 / double(max), 2.0, 78.0);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qint64 max = salesrep::best(counts_).second;
    const double w = width() / 7.0;
    for (int i = 0; i < 7; ++i) {
      // value() gives 0 past the end of the list, so a short list paints empty days instead of
      // reading out of range.
      const qint64 v = counts_.value(i);
      // Days that tie for the maximum are all highlighted; in a week without sales none is.
      const bool top = max > 0 && v == max;
      const double h = barHeight(v, max);
      // The bar takes 55% of its column, up to 28 pixels: a 40-pixel column gives 22, a 60-pixel
      // one 28.
      const double bw = std::min(28.0, w * 0.55);
      const QRectF bar(i * w + (w - bw) / 2, 96 - h, bw, h);
      QPainterPath path;
      // The rounded shape reaches 4 pixels below the baseline and the clip at y = 96 cuts that
      // part off, so only the top corners look round.
      path.addRoundedRect(bar.adjusted(0, 0, 0, 4), 4, 4);
      p.save();
      p.setClipRect(QRectF(0, 0, width(), 96));
      p.setPen(Qt::NoPen);
      QColor fill = c_.accent();
      if (!top) fill.setAlpha(v != 0 ? 107 : 31);
      p.setBrush(fill);
      p.drawPath(path);
      // Ends the clip before the texts are drawn; the day name lies below y = 96 and would
      // otherwise vanish.
      p.restore();
      p.setFont(luxTextFont(10.5, 700));
      p.setPen(c_.textSoft());
      // The tallest bar starts at y = 18, so its number sits at y = 2 to 16 and still fits in the
      // widget.
      if (v != 0) p.drawText(QRectF(i * w, bar.top() - 16, w, 14), Qt::AlignCenter, luxBn(v));
      p.setFont(luxTextFont(10.5, top ? 700 : 500));
      p.setPen(top ? c_.accentText() : c_.textMuted());
      p.drawText(QRectF(i * w, 100, w, 18), Qt::AlignCenter,
                 bnWeekday(weekDay(i, Qt::Saturday), DayForm::short_));
    }
  }

 private:
  LuxColors c_;
  QList<qint64> counts_;
};

// 24 cells, hour 0 first, their shade by the count; a tooltip names the hour and its count.
class AnHeatStrip : public QWidget {
 public:
  AnHeatStrip(const LuxColors& c, QList<qint64> counts) : c_(c), counts_(std::move(counts)) {
    setFixedHeight(30);
    setObjectName(QStringLiteral("heatStrip"));
    setMouseTracking(true);
  }
  // The 69 pixels are the 23 gaps of 3 between 24 cells. A width of 309 gives cells of 10; from
  // 789 on they stay at 30 and the rest of the strip is left empty on the right.
  static double cellWidth(double w) { return std::clamp((w - 69) / 24.0, 6.0, 30.0); }
  static int alphaOf(qint64 v, qint64 max) {
    // A maximum of 0 is replaced by 1 to keep the division defined. The scale runs from 20% to
    // full: half the maximum gives 0.6, an alpha of 153, and the maximum itself gives 255.
    const double m = max == 0 ? 1 : double(max);
    return int(std::lround(std::clamp(double(v) * 0.8 / m + 0.2, 0.2, 1.0) * 255));
  }
  // Painting and the tooltip's hit test both use this rectangle, so the cell under the pointer is
  // the one named.
  QRectF cell(int i) const { return {i * (cellWidth(width()) + 3), 0, cellWidth(width()), 30}; }
  QString tipAt(int i) const {
    return hourSpanLabel(i) + QStringLiteral(": ") + luxBn(counts_.value(i)) + QStringLiteral("টি");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qint64 max = salesrep::best(counts_).second;
    for (int i = 0; i < 24; ++i) {
      const qint64 v = counts_.value(i);
      QColor fill = c_.surface2();
      // An hour without sales keeps the plain surface colour, so it differs from a quiet hour,
      // whose accent starts at 20%.
      if (v != 0) {
        fill = c_.accent();
        fill.setAlpha(alphaOf(v, max));
      }
      p.setBrush(fill);
      p.drawRoundedRect(cell(i), 5, 5);
    }
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      auto* he = static_cast<QHelpEvent*>(e);
      for (int i = 0; i < 24; ++i)
        if (cell(i).contains(he->pos())) {
          // Escaped because QToolTip would show text that looks like HTML as rich text. The hit
          // test uses the widget's coordinates, the display the global ones.
          QToolTip::showText(he->globalPos(), tipAt(i).toHtmlEscaped(), this);
          return true;
        }
      // In a gap between cells the old tooltip is taken away, and the event still counts as
      // handled.
      QToolTip::hideText();
      return true;
    }
    return QWidget::event(e);
  }

 private:
  LuxColors c_;
  QList<qint64> counts_;
};

// The stacked bar of the payment methods: weights max(revenue, 1), 2-pixel surface lines between.
class AnStackBar : public QWidget {
 public:
  AnStackBar(const LuxColors& c, QList<std::pair<double, QColor>> parts) : c_(c), parts_(std::move(parts)) {
    setFixedHeight(12);
    setObjectName(QStringLiteral("methodBar"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    // Clipping to the rounded outline shapes the two ends, so the parts can be painted as plain
    // rectangles.
    p.setClipPath(clip);
    double sum = 0;
    for (const auto& pr : parts_) sum += pr.first;
    double x = 0;
    for (int i = 0; i < parts_.size(); ++i) {
      // The caller gives each part a weight of at least 1, so the sum is positive whenever this
      // loop runs. Weights 300 and 100 on a width of 200 give 150 and 50.
      const double w = width() * parts_[i].first / sum;
      p.fillRect(QRectF(x, 0, w, height()), parts_[i].second);
      // Painted after the part's own fill, since the line covers one pixel on each side of the
      // boundary and the fill would hide its right half.
      if (i > 0) p.fillRect(QRectF(x - 1, 0, 2, height()), c_.surface());
      x += w;
    }
  }

 private:
  LuxColors c_;
  QList<std::pair<double, QColor>> parts_;
};

QWidget* anLegendRow(const LuxColors& c, const QColor& colour, const QString& label, const QString& value) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("legendRow"));
  // The value is also kept as a property, so it can be read from the row without searching its
  // labels.
  row->setProperty("value", value);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  auto* sq = new LuxTintBox(colour, c.border2(), 3);
  sq->setFixedSize(10, 10);
  l->addWidget(sq, 0, Qt::AlignVCenter);
  // The stretch gives the label the spare width, while the value keeps the width of its text.
  l->addWidget(salesElided(label, luxTextFont(12, 500), c.textSoft()), 1);
  l->addWidget(colourLabel(value, luxTextFont(12, 700), c.text()));
  return row;
}

}  // namespace

void addSalesAnalysis(const LuxColors& c, const Json& report, ScrollList* list) {
  // Each card goes through here with its place from the top, 0 to 4, and gets the same insets.
  auto add = [list](QWidget* card, int index) {
    list->addWidget(luxInset(new LuxRise(card, index), 16, 0, 16, 12));
  };
  const QList<qint64> week = salesrep::paddedCounts(json::at(report, "weekday"), 7);
  // The fixed length of 24 is relied on below, where hours[h] is read up to hour 23 without a
  // check.
  const QList<qint64> hours = salesrep::paddedCounts(json::at(report, "hours"), 24);
  const QString none = QStringLiteral("এই সময়ে বিক্রি নেই");
  {
    // `at` is used only when the maximum is not 0; in a week without sales it would name a day
    // that sold nothing.
    const auto [at, max] = salesrep::best(week);
    add(anCard(c, QStringLiteral("📅 কোন বারে বেশি বিক্রি"),
               max == 0 ? none : QStringLiteral("সেরা: ") + salesrep::weekdayName(at),
               new AnWeekBars(c, week), "weekCard"),
        0);
  }
  {
    const auto [at, max] = salesrep::best(hours);
    qint64 total = 0;
    for (qint64 v : hours) total += v;
    auto* body = new QWidget;
    auto* l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new AnHeatStrip(c, hours));
    auto* marks = new QHBoxLayout;
    // The marks stand for hours 0, 6, 12, 18 and 24, which is why midnight appears at both ends;
    // the stretches between them spread them over the width.
    const char* const markTexts[] = {"রাত ১২", "সকাল ৬", "দুপুর ১২", "সন্ধ্যা ৬", "রাত ১২"};
    for (int i = 0; i < 5; ++i) {
      if (i > 0) marks->addStretch(1);
      marks->addWidget(colourLabel(QString::fromUtf8(markTexts[i]), luxTextFont(10), c.textMuted()));
    }
    l->addLayout(marks);
    // Both ends of a span are included, and the four spans cover each hour exactly once, so their
    // sums add up to the total. The rounded percentages may still add up to slightly more or less
    // than 100.
    const struct {
      const char* label;
      int from, to;
    } parts[] = {{"🌅 সকাল", 6, 11},
                 {"☀️ দুপুর–বিকেল", 12, 17},
                 {"🌆 সন্ধ্যা–রাত", 18, 23},
                 {"🌙 গভীর রাত", 0, 5}};
    for (const auto& part : parts) {
      qint64 sum = 0;
      for (int h = part.from; h <= part.to; ++h) sum += hours[h];
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("dayPart"));
      auto* rl = new QHBoxLayout(row);
      rl->setContentsMargins(0, 4, 0, 0);
      rl->setSpacing(10);
      QLabel* name = colourLabel(QString::fromUtf8(part.label), luxTextFont(12, 600), c.textSoft());
      name->setFixedWidth(120);
      rl->addWidget(name);
      rl->addWidget(new LuxProgressBar(c, total == 0 ? 0.0 : double(sum) / double(total), 7), 1);
      // No sales shows a dash instead of 0%, which would read as a measured share. With 7 of 24
      // sales the bar gets 0.2917 and the text 29%.
      const QString pct = total == 0
                              ? QStringLiteral("—")
                              : luxBn(anRound(double(sum) * 100.0 / double(total))) + QStringLiteral("%");
      row->setProperty("value", pct);
      QLabel* v = colourLabel(pct, luxTextFont(12, 700), c.text());
      v->setFixedWidth(44);
      v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      rl->addWidget(v);
      l->addWidget(row);
    }
    add(anCard(c, QStringLiteral("🕘 দিনের কোন সময়ে কেনেন"),
               max == 0 ? none : QStringLiteral("সবচেয়ে বেশি: ") + hourSpanLabel(at), body, "hourCard"),
        1);
  }
  {
    const Json totals = asMap(json::at(report, "totals"));
    const Json snap = asMap(json::at(report, "snapshot"));
    // The ring's share is taken of these two counts added together, not of the separate "buyers"
    // total: 30 new and 10 returning buyers give a ring of 0.25 and the text 25%.
    const qint64 fresh = crm_lux::lxN(totals, "new_buyers"), back = crm_lux::lxN(totals, "repeat_buyers"),
                 sum = fresh + back;
    const qint64 buyers = crm_lux::lxN(totals, "buyers");
    // Copies per buyer, such as 25 copies for 10 buyers giving 2.5; with no buyers it stays 0
    // instead of dividing by zero.
    const double perBuyer = buyers == 0 ? 0.0 : double(crm_lux::lxN(totals, "copies")) / double(buyers);
    auto* body = new QWidget;
    auto* h = new QHBoxLayout(body);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    auto* centre = new QWidget;
    auto* cl = new QVBoxLayout(centre);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    const QString ringText = sum == 0
                                 ? QStringLiteral("—")
                                 : luxBn(anRound(double(back) * 100.0 / double(sum))) + QStringLiteral("%");
    QLabel* rt = colourLabel(ringText, luxSerif(c.text(), 18).font(), c.text());
    rt->setObjectName(QStringLiteral("ringText"));
    rt->setAlignment(Qt::AlignCenter);
    cl->addWidget(rt);
    QLabel* rw = colourLabel(QStringLiteral("ফিরে আসা"), luxTextFont(10), c.textMuted());
    rw->setAlignment(Qt::AlignCenter);
    cl->addWidget(rw);
    h->addWidget(new LuxRing(c, sum == 0 ? 0.0 : double(back) / double(sum), 86, 9, centre));
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(anLegendRow(c, c.surface2(), QStringLiteral("🌱 নতুন ক্রেতা"), luxBnComma(fresh)));
    right->addWidget(anLegendRow(c, c.accent(), QStringLiteral("🔁 আবার কিনেছেন"), luxBnComma(back)));
    // The average is brought to one decimal first; the 'f' format then keeps that decimal even for
    // whole numbers, so 2 is written as 2.0.
    right->addWidget(luxLabel(QStringLiteral("গড়ে প্রতি ক্রেতা ") +
                                  luxBn(QString::number(salesrep::roundAway(perBuyer, 1), 'f', 1)) +
                                  QStringLiteral(" কপি কিনেছেন"),
                              11.5, 500, c.textMuted(), {.wrap = true, .name = "perBuyer"}));
    // This count comes from the report's snapshot object, whereas the other figures on the card
    // come from its totals.
    right->addWidget(luxLabel(QStringLiteral("শুরু থেকে মোট ক্রেতা ") +
                                  luxBnComma(crm_lux::lxN(snap, "all_time_buyers")) + QStringLiteral(" জন"),
                              11.5, 500, c.textMuted(), {.wrap = true, .name = "allTimeBuyers"}));
    h->addLayout(right, 1);
    add(anCard(c, QStringLiteral("👥 ক্রেতারা"), QStringLiteral("নতুন = এর আগে কখনো কেনেননি"), body,
               "buyersCard"),
        2);
  }
  {
    const QList<Json> methods = mapsOf(json::at(report, "methods"));
    qint64 total = 0;
    for (const Json& m : methods) total += crm_lux::lxN(m, "revenue");
    auto* body = new QWidget;
    auto* l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    // A total of 0 also takes this way, even when methods are listed, because the percentages
    // below divide by it.
    if (methods.isEmpty() || total == 0) {
      l->addWidget(luxLabel(QStringLiteral("এই সময়ে কোনো পেমেন্ট নেই"), 12, 500, c.textMuted(),
                            {.wrap = true, .name = "noMethods"}));
    } else {
      // The bar and the legend pick a colour by the same index, so they match. A seventh method
      // starts again with the first colour.
      const QColor colours[] = {c.pink(), c.amber(), c.accent(), c.teal(), c.green(), c.textMuted()};
      QList<std::pair<double, QColor>> parts;
      // The minimum weight of 1 keeps a method without revenue in the bar and AnStackBar's sum
      // above zero. The legend uses the real revenue: 900 and 0 get the weights 900 and 1 but show
      // 100% and 0%.
      for (int i = 0; i < methods.size(); ++i)
        parts.append({double(std::max<qint64>(crm_lux::lxN(methods[i], "revenue"), 1)), colours[i % 6]});
      l->addWidget(new AnStackBar(c, parts));
      for (int i = 0; i < methods.size(); ++i) {
        const Json& m = methods[i];
        const qint64 rev = crm_lux::lxN(m, "revenue");
        l->addWidget(anLegendRow(c, colours[i % 6],
                                 asText(json::at(m, "label")) + QStringLiteral(" · ") +
                                     luxBnComma(crm_lux::lxN(m, "copies")) + QStringLiteral(" কপি"),
                                 QStringLiteral("৳") + luxBnComma(rev) + QStringLiteral(" (") +
                                     luxBn(anRound(double(rev) * 100.0 / double(total))) +
                                     QStringLiteral("%)")));
      }
    }
    add(anCard(c, QStringLiteral("💳 কোন মাধ্যমে টাকা এসেছে"), QStringLiteral("বিকাশ, নগদ, রকেট…"), body,
               "methodsCard"),
        3);
  }
  {
    const QList<Json> bands = mapsOf(json::at(report, "price_bands"));
    qint64 max = 0;
    QString topLabel;
    // The comparison is strict, so the first of several equal bands is named, and a band with 0
    // copies never is.
    for (const Json& b : bands)
      if (crm_lux::lxN(b, "copies") > max) {
        max = crm_lux::lxN(b, "copies");
        topLabel = asText(json::at(b, "label"));
      }
    auto* body = new QWidget;
    auto* l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    for (const Json& b : bands) {
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("bandRow"));
      auto* rl = new QHBoxLayout(row);
      rl->setContentsMargins(0, 0, 0, 0);
      rl->setSpacing(10);
      QLabel* name = colourLabel(asText(json::at(b, "label")), luxTextFont(12, 600), c.textSoft());
      name->setFixedWidth(86);
      rl->addWidget(name);
      // Lengths are relative to the best band, not to the total: bands of 40 and 10 copies get 1.0
      // and 0.25, so the best one fills its bar.
      rl->addWidget(
          new LuxProgressBar(c, max == 0 ? 0.0 : double(crm_lux::lxN(b, "copies")) / double(max), 8), 1);
      QLabel* v = colourLabel(luxBnComma(crm_lux::lxN(b, "copies")) + QStringLiteral(" কপি · ৳") +
                                  luxBnComma(crm_lux::lxN(b, "revenue")),
                              luxTextFont(11.5, 600), c.text());
      v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      rl->addWidget(v);
      l->addWidget(row);
    }
    add(anCard(c, QStringLiteral("🏷️ কোন দামের বই বেশি চলে"),
               max == 0 || topLabel.isEmpty() ? none : QStringLiteral("সবচেয়ে বেশি কপি: ") + topLabel, body,
               "bandsCard"),
        4);
  }
  QLabel* foot = luxLabel(QStringLiteral("বার ও সময় বাংলাদেশ সময় অনুযায়ী · বাতিল হওয়া কেনা কোথাও ধরা হয়নি"),
                          11, 500, c.textMuted(), {.wrap = true, .name = "analysisFoot"});
  foot->setAlignment(Qt::AlignCenter);
  // Added to the list directly, without a card or LuxRise, and it must come last to stand below
  // the five cards.
  list->addWidget(luxInset(foot, 16, 0, 16, 28));
}
