/*
 * Turns the report's figures into the cards of the sales overview. Each builder reads its own
 * sections of the report and returns a new widget for the caller to place, and the builders do not
 * depend on one another's order. Small painted widgets supply what the kit's parts do not:
 * gradient chips, split bars, the hero's background and a grid that changes its columns. Parts
 * that need a previous period or a forecast appear only when the report holds an object there. The
 * one state that outlives a call is the hero's key, which the caller keeps so that a reload of the
 * same figures is recognised.
 */
#include "sales_overview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/sales_text.h"
#include "core/ui/scroll_list.h"
#include "screens/sales/admin_sales_report_screen.h"
#include "screens/sales/sales_report_widgets.h"
#include "widgets/colour_label.h"
#include "widgets/fit_text.h"
#include "widgets/gold/format.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_motion.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/json_fields.h"

namespace {

// The common frame of the cards. Without a border argument the glass gets an empty optional;
// verifyCard passes a colour when something is waiting.
QWidget* ovCard(const LuxColors& c, QWidget* inner, const char* name, std::optional<QColor> border = {}) {
  LuxGlassOptions o;
  o.padding = QMargins(16, 16, 16, 16);
  o.radius = 22;
  o.shadow = true;
  o.borderColor = border;
  auto* g = new LuxGlass(c, inner, o);
  g->setObjectName(QString::fromLatin1(name));
  return g;
}

// A chip (or, round, a circular badge) filled with the kit's gradient, its text in white.
class OvGradChip : public QWidget {
 public:
  // The size is fixed here from the text's measure, as the text does not change later. A badge
  // takes the larger of text width and height plus 14, so text 20 wide and 17 high gives a circle
  // of 34; a chip adds 22 to the width and 10 to the height.
  OvGradChip(const LuxColors& c, const QString& text, double size, bool round, const char* name)
      : c_(c), text_(text), font_(luxTextFont(size, 800)), round_(round) {
    setObjectName(QString::fromLatin1(name));
    // The text is painted and not held by a label, so this property is the way to read it from
    // outside.
    setProperty("text", text);
    const QFontMetricsF m(font_);
    if (round_) {
      const int d = int(std::ceil(std::max(m.horizontalAdvance(text_), m.height()) + 14));
      setFixedSize(d, d);
    } else {
      setFixedSize(int(std::ceil(m.horizontalAdvance(text_) + 22)), int(std::ceil(m.height() + 10)));
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QPainterPath shape;
    if (round_)
      shape.addEllipse(r);
    else
      shape.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(shape, c_.grad(r));
    p.setFont(font_);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text_);
  }

 private:
  LuxColors c_;
  QString text_;
  QFont font_;
  bool round_;
};

// A bar of weighted segments with 2-pixel gaps; nothing weighted draws one plain bar.
class OvSplitBar : public QWidget {
 public:
  // The weights are relative and need no common scale, but a list that is not empty must add up to
  // more than zero, because painting divides by the sum.
  OvSplitBar(QList<std::pair<double, QColor>> parts, QColor plain, double height)
      : parts_(std::move(parts)), plain_(plain) {
    setFixedHeight(int(height));
    setObjectName(QStringLiteral("splitBar"));
    setProperty("segments", qint64(parts_.size()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QPainterPath clip;
    clip.addRoundedRect(r, r.height() / 2, r.height() / 2);
    // The clip rounds only the two outer ends of the bar; the edges at the gaps stay straight.
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    if (parts_.isEmpty()) {
      p.fillRect(r, plain_);
      return;
    }
    double sum = 0;
    for (const auto& [w, col] : parts_) sum += w;
    // The gaps are taken off before the width is shared out, so the last segment ends exactly at
    // the right edge. At width 302 with weights 1 and 2, 300 is shared as 100 and 200, and the
    // second segment starts at 102.
    const double room = r.width() - 2.0 * (parts_.size() - 1);
    double x = 0;
    for (const auto& [w, col] : parts_) {
      const double seg = room * w / sum;
      p.fillRect(QRectF(x, 0, seg, r.height()), col);
      x += seg + 2;
    }
  }

 private:
  QList<std::pair<double, QColor>> parts_;
  QColor plain_;
};

// The hero's card: a diagonal three-colour gradient with a faint white border and the glow.
class OvHeroCard : public QWidget {
 public:
  explicit OvHeroCard(const LuxColors& c) : c_(c) {
    setGraphicsEffect(new LuxShadowEffect(c.glow(), 24, this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel border wholly inside the widget; drawn on the edge
    // itself, its outer half would be cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    if (c_.isDark) {
      g.setColorAt(0, QColor::fromRgba(0xFF2A1F7A));
      g.setColorAt(0.55, QColor::fromRgba(0xFF5A1F5E));
      g.setColorAt(1, QColor::fromRgba(0xFF0E0B1C));
    } else {
      g.setColorAt(0, QColor::fromRgba(0xFF5B4BFF));
      g.setColorAt(0.55, QColor::fromRgba(0xFF8E4BEA));
      g.setColorAt(1, QColor::fromRgba(0xFFE8557F));
    }
    p.setBrush(g);
    p.setPen(QPen(withAlphaPct(QColor(Qt::white), 10), 1));
    p.drawRoundedRect(r, 24, 24);
  }

 private:
  LuxColors c_;
};

// The key-figure tiles in three columns from 760 pixels of its own width, else two; 10 apart.
class OvKpiGrid : public QWidget {
 public:
  // Places the tiles in two columns at once, so the grid has a sensible size before its first
  // resize. Adding them to the layout also makes them children of this widget, which then owns
  // them.
  explicit OvKpiGrid(QList<QWidget*> tiles) : tiles_(std::move(tiles)), grid_(new QGridLayout(this)) {
    setObjectName(QStringLiteral("kpiGrid"));
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(10);
    place(2);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    place(AdminSalesReportScreen::kpiColumns(width()));
  }

 private:
  // Does nothing when the number of columns is unchanged, so dragging a window's edge does not lay
  // out the tiles anew at each step. cols_ starts at 0, which lets the constructor's call through.
  void place(int cols) {
    if (cols == cols_) return;
    cols_ = cols;
    setProperty("columns", cols);
    // Removing a tile from the layout does not delete it. All must be out before any is added
    // again, or a tile would hold its old cell as well as the new one.
    for (QWidget* t : tiles_) grid_->removeWidget(t);
    // Fills row by row: tile 4 goes to row 1, column 1 with three columns, and to row 2, column 0
    // with two.
    for (int i = 0; i < tiles_.size(); ++i) grid_->addWidget(tiles_[i], i / cols, i % cols);
    // Goes over all three columns even when two are in use, so that the third loses its stretch on
    // the way back and does not stay as an empty strip.
    for (int i = 0; i < 3; ++i) grid_->setColumnStretch(i, i < cols ? 1 : 0);
  }
  QList<QWidget*> tiles_;
  QGridLayout* grid_;
  int cols_ = 0;
};

}  // namespace

namespace sales_overview {

// heroKey is both read and written: it holds the key of the last hero built and leaves with the
// key of this one. The caller must pass the same string each time for a reload to be recognised.
QWidget* hero(const LuxColors& c, const Json& report, const salesrep::Period& period, QString& heroKey) {
  const Json totals = asMap(json::at(report, "totals"));
  const Json& prevV = json::at(report, "prev");
  auto* card = new OvHeroCard(c);
  card->setObjectName(QStringLiteral("hero"));
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(20, 18, 20, 18);
  l->setSpacing(10);
  auto* top = new QHBoxLayout;
  top->addWidget(new LuxTag(QStringLiteral("মোট বিক্রি · ") + salesrep::periodLabel(period),
                            withAlphaPct(QColor(Qt::white), 18), Qt::white));
  top->addStretch(1);
  const qint64 revenue = crm_lux::lxN(totals, "revenue");
  // Without a previous period the comparison gets an empty optional, not 0, so missing data is not
  // taken for a period without sales. The pill is added only when a change comes back.
  const auto change = salesrep::changePct(
      revenue, prevV.is_object() ? std::optional<qint64>(crm_lux::lxN(prevV, "revenue")) : std::nullopt);
  if (change) {
    QWidget* pill = salesDeltaPill(c, *change, 11.5, true);
    pill->setObjectName(QStringLiteral("heroPill"));
    top->addWidget(pill);
  }
  l->addLayout(top);
  // The count starts again with each new period or amount: a new counter from 0.
  auto* money = new LuxCountUp(0, luxSerif(Qt::white, 44).font(), Qt::white, QString(),
                               [](qint64 n) { return sales::_tk(n); });
  money->setObjectName(QStringLiteral("heroMoney"));
  money->setStyleSheet(colourRule(Qt::white));
  money->setValue(revenue);
  // Size 44, shrunk to fit the width for the figure it counts to.
  keepFontFitted(money, luxSerif(Qt::white, 44).font(), [revenue]() { return sales::_tk(revenue); });
  // The separators keep different figures apart: without them month 1 with revenue 12 and month 11
  // with revenue 2 would both end in 112.
  const QString key = period.mode + QLatin1Char('|') + QString::number(period.year) + QLatin1Char('|') +
                      QString::number(period.month) + QLatin1Char('|') + QString::number(revenue);
  if (key == heroKey) money->setDuration(1);  // a reload of the same figures does not count again
  heroKey = key;
  l->addWidget(money);
  l->addWidget(luxLabel(salesrep::heroLine(report, period.mode), 13, 500, withAlphaPct(QColor(Qt::white), 88),
                        {.wrap = true, .name = "heroLine"}));
  auto* figs = new QHBoxLayout;
  figs->setSpacing(0);
  const std::pair<const char*, const char*> four[] = {
      {"copies", "কপি"}, {"buyers", "ক্রেতা"}, {"orders", "অর্ডার"}, {"books_sold", "বই বিক্রি"}};
  // A divider goes before each figure but the first, giving three lines for four figures. Only the
  // figures have a stretch, so they share the width equally between the lines.
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      auto* line = new LuxTintBox(withAlphaPct(QColor(Qt::white), 22), QColor(), 0);
      line->setFixedWidth(1);
      figs->addWidget(line);
    }
    auto* f = new QVBoxLayout;
    f->setSpacing(0);
    QLabel* v = colourLabel(luxBnComma(crm_lux::lxN(totals, four[i].first)), luxSerif(Qt::white, 18).font(),
                            Qt::white);
    v->setAlignment(Qt::AlignCenter);
    v->setObjectName(QStringLiteral("heroFigure"));
    f->addWidget(v);
    QLabel* t = luxLabel(QString::fromUtf8(four[i].second), 11, 500, withAlphaPct(QColor(Qt::white), 75));
    t->setAlignment(Qt::AlignCenter);
    f->addWidget(t);
    figs->addLayout(f, 1);
  }
  l->addLayout(figs);
  const Json& fc = json::at(report, "forecast");
  // The forecast box exists only when the report holds a forecast object. Its wording knows two
  // cases, the month and, for every other mode, the year.
  if (fc.is_object()) {
    auto* box = new LuxTintBox(QColor::fromRgba(0x33000000), QColor(), 16);
    box->setObjectName(QStringLiteral("forecast"));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(12, 10, 12, 10);
    bl->setSpacing(6);
    bl->addWidget(
        luxLabel(QStringLiteral("🔮 এই হারে ") +
                     (period.mode == QLatin1String("month") ? QStringLiteral("মাস") : QStringLiteral("বছর")) +
                     QStringLiteral(" শেষে প্রায় ") + sales::_tk(crm_lux::lxN(fc, "revenue")) +
                     QStringLiteral(" · ") + luxBnComma(crm_lux::lxN(fc, "copies")) + QStringLiteral(" কপি"),
                 12.5, 700, Qt::white, {.wrap = true, .name = "forecastText"}));
    const qint64 total = crm_lux::lxN(fc, "total_days"), elapsed = crm_lux::lxN(fc, "elapsed_days");
    // The part of the period that has passed: 12 of 30 days gives 0.4. A total of 0 is divided as
    // 1, and the clamp keeps the bar within its ends when more days have passed than the total.
    const double frac = std::clamp(double(elapsed) / double(total == 0 ? 1 : total), 0.0, 1.0);
    auto* bar = new LuxProgressBar(c, frac, 6, QColor(Qt::white));
    bar->setObjectName(QStringLiteral("forecastBar"));
    bl->addWidget(bar);
    bl->addWidget(luxLabel(luxBn(total) + QStringLiteral(" দিনের মধ্যে ") + luxBn(elapsed) +
                               QStringLiteral(" দিন গেছে — বাকি দিনগুলো এভাবে চললে"),
                           11, 500, withAlphaPct(QColor(Qt::white), 80),
                           {.wrap = true, .name = "forecastDays"}));
    l->addWidget(box);
  }
  const Json& yoy = json::at(report, "yoy");
  // A year without revenue is left out, so the line never compares with an amount of zero.
  if (yoy.is_object() && crm_lux::lxN(yoy, "revenue") > 0)
    l->addWidget(luxLabel(QStringLiteral("গত বছরের ") + bnMonthClamped(period.month) +
                              QStringLiteral("-এ ছিল ") + sales::_tk(crm_lux::lxN(yoy, "revenue")) +
                              QStringLiteral(" (") + luxBnComma(crm_lux::lxN(yoy, "copies")) +
                              QStringLiteral(" কপি)"),
                          11.5, 500, withAlphaPct(QColor(Qt::white), 80), {.wrap = true, .name = "yoyLine"}));
  return card;
}

QWidget* splitCard(const LuxColors& c, const Json& report) {
  const Json totals = asMap(json::at(report, "totals"));
  // The writers' percentage is worked out once and the company's is taken as 100 - r, so the two
  // captions add up to 100 whatever the rounding: 33 goes with 67.
  const qint64 r = salesrep::writersPercent(report);
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  l->addWidget(luxSerifLabel(QStringLiteral("টাকা কার কাছে যাবে"), c.text(), 16));
  auto* sides = new QHBoxLayout;
  sides->setSpacing(10);
  // Builds one of the two boxes. It captures the locals by reference, which is sound because it is
  // called only within this function.
  auto side = [&](const QString& label, qint64 amount, qint64 pct, const QColor& tint, const char* name) {
    auto* box = new LuxTintBox(withAlphaPct(tint, 12), withAlphaPct(tint, 30), 16);
    box->setObjectName(QString::fromLatin1(name));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(12, 10, 12, 10);
    bl->setSpacing(3);
    bl->addWidget(luxLabel(label, 12, 600, tint));
    bl->addWidget(salesFitText(sales::_tk(amount), luxSerif(c.text(), 22).font(), c.text()));
    bl->addWidget(luxLabel(QStringLiteral("মোট বিক্রির ") + QString::number(pct) + QStringLiteral("%"), 11,
                           500, c.textMuted(), {.name = "splitCaption"}));
    sides->addWidget(box, 1);
  };
  const qint64 roy = crm_lux::lxN(totals, "royalty"), com = crm_lux::lxN(totals, "company");
  side(QStringLiteral("✍️ লেখকদের প্রাপ্য"), roy, r, c.pink(),
       "splitWriters");
  side(QStringLiteral("🏢 কোম্পানির অংশ"), com, 100 - r, c.accent(), "splitCompany");
  l->addLayout(sides);
  QList<std::pair<double, QColor>> parts;
  // With both amounts at zero the list stays empty and the bar is drawn plain, which avoids a sum
  // of zero. If only one is zero it gets the weight 1, so 0 and 5000 become 1 and 5000: still two
  // segments, the first no more than a hairline.
  if (roy + com != 0)
    parts = {{double(roy == 0 ? 1 : roy), c.pink()}, {double(com == 0 ? 1 : com), c.accent()}};
  l->addWidget(new OvSplitBar(parts, c.surface2(), 10));
  l->addWidget(
      luxLabel(QStringLiteral("লেখকদের টাকা মাস শেষে \"💸 পরিশোধ\" থেকে দিন — অঙ্ক এখানকার সাথে হুবহু মেলে।"),
               11.5, 400, c.textMuted(), {.wrap = true}));
  return ovCard(c, inner, "splitCard");
}

// Reads its amounts from company_only and company_only_prev and takes nothing from totals, so this
// income stays apart from the figures in the hero and the split card.
QWidget* companyOnlyCard(const LuxColors& c, const Json& report) {
  const Json co = asMap(json::at(report, "company_only"));
  const Json& prevV = json::at(report, "company_only_prev");
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->addWidget(
      luxSerifLabel(QStringLiteral("🏛️ কোম্পানির আলাদা আয়"), c.text(),
                    16),
      1);
  head->addWidget(new OvGradChip(c, sales::_tk(crm_lux::lxN(co, "total")), 12, false, "companyTotal"));
  l->addLayout(head);
  QString note = QStringLiteral(
      "পাবলিক ডোমেইন বই ও অডিও বুকের পুরো টাকা কোম্পানির — কারও ভাগ নেই, উপরের লেখকের হিসাবে যোগ হয়নি।");
  // The sentence about the previous period is added only when the report has one, so a missing
  // period is not shown as zero.
  if (prevV.is_object())
    note +=
        QStringLiteral(" আগের সময়ে ছিল ") + sales::_tk(crm_lux::lxN(prevV, "total")) + QStringLiteral("।");
  l->addWidget(luxLabel(note, 11.5, 400, c.textMuted(), {.wrap = true, .name = "companyNote"}));
  auto* sides = new QHBoxLayout;
  sides->setSpacing(10);
  // The last three text arguments are the field names in company_only, which lets one lambda build
  // both boxes. A wrong name here would not fail to compile.
  auto side = [&](const QString& head2, const char* rev, const char* cop, const char* pen,
                  const QColor& tint) {
    auto* box = new LuxTintBox(withAlphaPct(tint, 12), withAlphaPct(tint, 30), 16);
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(12, 10, 12, 10);
    bl->setSpacing(3);
    bl->addWidget(luxLabel(head2, 12, 600, tint));
    bl->addWidget(salesFitText(sales::_tk(crm_lux::lxN(co, rev)), luxSerif(c.text(), 21).font(), c.text()));
    QString line = luxBnComma(crm_lux::lxN(co, cop)) + QStringLiteral(" কপি");
    // The count of copies waiting for a check is added only from 1 up, so a box with nothing
    // waiting ends after its copies.
    if (crm_lux::lxN(co, pen) >= 1)
      line += QStringLiteral(" · ") + luxBnComma(crm_lux::lxN(co, pen)) + QStringLiteral(" যাচাই বাকি");
    bl->addWidget(luxLabel(line, 11, 500, c.textMuted()));
    sides->addWidget(box, 1);
  };
  side(QStringLiteral("📜 পাবলিক ডোমেইন বই"), "pd_revenue", "pd_copies", "pd_pending", c.accent());
  side(QStringLiteral("🎧 অডিও বুক"), "audio_revenue", "audio_copies", "audio_pending", c.amber());
  l->addLayout(sides);
  // Counts the rows really added, not the entries passed. An entry that is not an object is
  // skipped without using up one of the six places, so if the second of ten entries is malformed,
  // the rows are entries 1 and 3 to 7.
  int shown = 0;
  const Json& items = json::at(co, "items");
  if (items.is_array())
    for (const Json& it : items) {
      if (!it.is_object() || shown >= 6) continue;
      ++shown;
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("companyItem"));
      auto* rl = new QHBoxLayout(row);
      rl->setContentsMargins(0, 0, 0, 0);
      rl->setSpacing(8);
      // Every kind other than audio, including a missing one, is shown with the book's sign and
      // colour.
      const bool audio = asText(json::at(it, "kind")) == QLatin1String("audio");
      rl->addWidget(luxLabel(audio ? QStringLiteral("🎧") : QStringLiteral("📖"), 13, 400,
                             audio ? c.amber() : c.accent()));
      rl->addWidget(salesElided(asText(json::at(it, "title")), luxTextFont(12.5, 600), c.text()), 1);
      rl->addWidget(luxLabel(luxBnComma(crm_lux::lxN(it, "copies")) + QStringLiteral(" কপি · ৳") +
                                 luxBnComma(crm_lux::lxN(it, "revenue")),
                             11.5, 500, c.textSoft()));
      l->addWidget(row);
    }
  return ovCard(c, inner, "companyOnlyCard");
}

QWidget* kpiGrid(const LuxColors& c, const Json& report) {
  const Json totals = asMap(json::at(report, "totals"));
  const Json& prevV = json::at(report, "prev");
  // One tile's description. The key is looked up both in totals and in prev, so a field must have
  // the same name in the two sections for its change to be right.
  struct Kpi {
    const char* label;
    bool money;
    const char* emoji;
    const char* key;
  };
  // The order here is the order of the tiles. The loop below counts to 6 by itself, so adding or
  // removing an entry means changing that number too.
  static const Kpi kpis[] = {
      {"গড় দাম (প্রতি কপি)", true, "💎", "avg_price"}, {"গড় অর্ডার", true, "🧾", "avg_order"},
      {"নতুন ক্রেতা", false, "🌱", "new_buyers"},       {"আবার কিনেছেন", false, "🔁", "repeat_buyers"},
      {"বিক্রি হওয়া বই", false, "📚", "books_sold"},   {"আয় করা লেখক", false, "✍️", "writers_earning"}};
  QList<QWidget*> tiles;
  for (int i = 0; i < 6; ++i) {
    const Kpi& k = kpis[i];
    const qint64 v = crm_lux::lxN(totals, k.key);
    auto* inner = new QWidget;
    auto* l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(luxLabel(QString::fromUtf8(k.emoji), 16, 400, c.text()));
    top->addStretch(1);
    // Two conditions must hold for the pill: the report has a previous period, and changePct gives
    // a result for this figure. One tile can therefore have a pill while its neighbour has none.
    if (prevV.is_object())
      if (const auto ch = salesrep::changePct(v, crm_lux::lxN(prevV, k.key)))
        top->addWidget(salesDeltaPill(c, *ch, 10.5));
    l->addLayout(top);
    QFont vf = luxSerif(c.text(), 21, {.weight = 800}).font();
    l->addWidget(salesFitText(k.money ? sales::_tk(v) : luxBnComma(v), vf, c.text()));
    l->addWidget(salesElided(QString::fromUtf8(k.label), luxTextFont(11), c.textMuted()));
    LuxGlassOptions o;
    o.padding = QMargins(14, 12, 14, 12);
    o.radius = 20;
    auto* tile = new LuxGlass(c, inner, o);
    tile->setObjectName(QStringLiteral("kpiTile"));
    tiles << tile;
  }
  return new OvKpiGrid(tiles);
}

QWidget* verifyCard(const LuxColors& c, const Json& report, const std::function<void()>& openCentre) {
  const Json totals = asMap(json::at(report, "totals"));
  const Json snap = asMap(json::at(report, "snapshot"));
  // Two bases are mixed here: v, p and x come from the period's totals, while n comes from the
  // snapshot, which the text below words as the count at this moment. They need not agree: a
  // period with nothing pending can still show the tag because of purchases outside it.
  const qint64 v = crm_lux::lxN(totals, "verified_revenue"), p = crm_lux::lxN(totals, "pending_revenue"),
               x = crm_lux::lxN(totals, "revoked_amount"), n = crm_lux::lxN(snap, "pending_count");
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->addWidget(luxSerifLabel(QStringLiteral("টাকা মিলিয়ে দেখা"), c.text(), 16), 1);
  if (n > 0) {
    auto* tag =
        new LuxTag(luxBn(n) + QStringLiteral("টি বাকি"), c.amber(), Qt::white, QStringLiteral("schedule"));
    tag->setObjectName(QStringLiteral("pendingTag"));
    head->addWidget(tag);
  }
  l->addLayout(head);
  QList<std::pair<double, QColor>> parts;
  // Only amounts above zero become segments, so a fully confirmed period gives one unbroken green
  // bar. With 3000 confirmed and 1000 pending on a bar 402 wide, the parts are 300 and 100.
  if (v > 0) parts.append({double(v), c.green()});
  if (p > 0) parts.append({double(p), c.amber()});
  l->addWidget(new OvSplitBar(v + p != 0 ? parts : QList<std::pair<double, QColor>>{}, c.surface2(), 10));
  // Adds one line of the legend. The green and amber dots repeat the bar's colours; the pink line
  // for cancelled payments has no segment, because that amount is not part of the bar.
  auto row = [&](const QColor& dot, const QString& text, qint64 amount) {
    auto* r = new QHBoxLayout;
    r->setSpacing(8);
    auto* d = new LuxTintBox(dot, QColor(), 4);
    d->setFixedSize(8, 8);
    r->addWidget(d, 0, Qt::AlignVCenter);
    r->addWidget(salesElided(text, luxTextFont(12, 500), c.textSoft()), 1);
    r->addWidget(luxLabel(sales::_tk(amount), 12.5, 700, c.text()));
    l->addLayout(r);
  };
  row(c.green(),
      QStringLiteral("✓ নিশ্চিত (TxID মিলেছে) · ") + luxBnComma(crm_lux::lxN(totals, "verified_copies")) +
          QStringLiteral(" কপি"),
      v);
  row(c.amber(),
      QStringLiteral("⏳ যাচাই বাকি · ") + luxBnComma(crm_lux::lxN(totals, "pending_copies")) +
          QStringLiteral(" কপি"),
      p);
  row(c.pink(),
      QStringLiteral("✕ বাতিল · ") + luxBnComma(crm_lux::lxN(totals, "revoked_count")) +
          QStringLiteral("টি (হিসাবে ধরা হয়নি)"),
      x);
  // The sentence and the button depend on the snapshot's count, as do the tag and the amber
  // border, so they all come and go together. With nothing waiting, the card offers no way to the
  // payment check.
  if (n > 0) {
    QString t = QStringLiteral("এই মুহূর্তে মোট ") + luxBn(n) + QStringLiteral("টি কেনা (") +
                sales::_tk(crm_lux::lxN(snap, "pending_amount")) + QStringLiteral(") যাচাইয়ের অপেক্ষায়");
    const Json& oldest = json::at(snap, "pending_oldest");
    // The age is left out when there is no oldest entry. It is reckoned from the report's own
    // now_bd and not from the device's clock, so a wrong clock does not distort it.
    if (!oldest.is_null())
      t += QStringLiteral(" — সবচেয়ে পুরনোটা ") +
           sales::_agoBd(textForm(oldest), asText(json::at(report, "now_bd")));
    t += QStringLiteral("।");
    l->addWidget(luxLabel(t, 12, 500, c.textSoft(), {.wrap = true, .name = "waitingText"}));
    LuxGradientButtonOptions o;
    o.icon = QStringLiteral("verified");
    o.height = 44;
    o.onTap = openCentre;
    auto* b = new LuxGradientButton(c, QStringLiteral("পেমেন্ট যাচাই খুলুন"), o);
    b->setObjectName(QStringLiteral("openCentre"));
    l->addWidget(b);
  }
  return ovCard(c, inner, "verifyCard",
                n >= 1 ? std::optional<QColor>(withAlphaPct(c.amber(), 45)) : std::nullopt);
}

// Ranks follow the order of the report's book list; nothing is sorted here, so the list has to
// arrive with the best book first.
QWidget* topBooksCard(const LuxColors& c, const Json& report, const std::function<void()>& showBooks) {
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->addWidget(luxSerifLabel(QStringLiteral("🏆 সেরা বই"), c.text(), 16), 1);
  auto* all = new SalesPill(c, QStringLiteral("সব বই →"), true, SalesPill::Look::tint, showBooks);
  all->setObjectName(QStringLiteral("allBooks"));
  head->addWidget(all);
  l->addLayout(head);
  int rank = 0;
  for (const Json& b : mapsOf(json::at(report, "books"))) {
    // Unsold books are passed over before the rank is raised, so they use no place: copies of 9, 0
    // and 4 give ranks 1 and 2. The loop stops at the sixth sold book.
    if (crm_lux::lxN(b, "copies") <= 0) continue;
    if (rank == 5) break;
    ++rank;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("topBook"));
    // Keeps the full title, since the label below may shorten it to fit.
    row->setProperty("title", asText(json::at(b, "title")));
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(10);
    QLabel* rk = colourLabel(luxBn(rank), luxSerif(rank == 1 ? c.amber() : c.textMuted(), 16).font(),
                             rank == 1 ? c.amber() : c.textMuted());
    rk->setFixedWidth(18);
    rl->addWidget(rk);
    LuxCoverOptions co;
    co.width = 36;
    co.height = 52;
    co.radius = 7;
    co.cacheWidth = 110;
    co.coverUrl = asText(json::at(b, "cover_url"));
    // The cover looks for its title under story_title, while the report's books call it title, so
    // a small object with the renamed field is made for it.
    auto* cover = new LuxCover(Json{{"story_title", json::at(b, "title")}}, co);
    cover->setFixedSize(36, 52);
    rl->addWidget(cover);
    auto* mid = new QVBoxLayout;
    mid->setSpacing(3);
    mid->addWidget(salesElided(asText(json::at(b, "title")), luxTextFont(13, 700), c.text()));
    mid->addWidget(salesElided(asText(json::at(b, "author")) + QStringLiteral(" · ") +
                                   luxBnComma(crm_lux::lxN(b, "copies")) + QStringLiteral(" কপি"),
                               luxTextFont(11, 500), c.textMuted()));
    // The share is a percentage and the bar wants a fraction, so 37.5 becomes 0.375. The clamp
    // affects only the bar; the label beside it prints the share as it came.
    const double share = crm_lux::lxD(json::at(b, "share"));
    mid->addWidget(new LuxProgressBar(c, std::clamp(share / 100.0, 0.0, 1.0), 4));
    rl->addLayout(mid, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    QLabel* money = luxLabel(QStringLiteral("৳") + luxBnComma(crm_lux::lxN(b, "revenue")), 13, 800, c.text());
    money->setAlignment(Qt::AlignRight);
    right->addWidget(money);
    QLabel* sh = luxLabel(salesrep::shareText(share), 11, 500, c.textMuted());
    sh->setAlignment(Qt::AlignRight);
    right->addWidget(sh);
    rl->addLayout(right);
    l->addWidget(row);
  }
  // A rank still at 0 covers both an empty book list and one in which no book sold.
  if (rank == 0) {
    QLabel* e = luxLabel(QStringLiteral("এই সময়ে কোনো বই বিক্রি হয়নি"), 12.5, 500, c.textMuted(),
                         {.name = "noTopBooks"});
    e->setAlignment(Qt::AlignCenter);
    l->addWidget(e);
  }
  return ovCard(c, inner, "topBooksCard");
}

// The advice itself is worked out by adviceLines from the report and the mode; this only lays the
// lines out in the order given. If there are none, the card shows its heading alone.
QWidget* adviceCard(const LuxColors& c, const Json& report, const salesrep::Period& period) {
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(new OvGradChip(c, QStringLiteral("💡"), 14, true, "adviceBadge"));
  head->addWidget(luxSerifLabel(QStringLiteral("পরামর্শ"), c.text(), 16), 1);
  l->addLayout(head);
  for (const salesrep::Advice& a : salesrep::adviceLines(report, period.mode)) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    QLabel* e = luxLabel(a.emoji, 13, 400, c.text());
    // The fixed width makes all texts begin at the same left edge, whatever the width of the
    // emoji. The alignment to the top keeps the emoji beside the first line when a text wraps.
    e->setFixedWidth(24);
    e->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    row->addWidget(e, 0, Qt::AlignTop);
    QLabel* t = luxLabel(a.text, 12.3, 400, c.textSoft(), {.wrap = true, .name = "adviceText"});
    row->addWidget(t, 1);
    l->addLayout(row);
  }
  LuxGlassOptions o;
  o.padding = QMargins(16, 16, 16, 16);
  o.radius = 22;
  o.borderColor = withAlphaPct(c.accent(), 28);
  QLinearGradient g(0, 0, 1, 1);
  // Makes the coordinates 0 to 1 mean fractions of the painted shape, so the tint runs from corner
  // to corner at any card size. Without it the whole change of colour would happen within the
  // first pixel.
  g.setCoordinateMode(QGradient::ObjectMode);
  // The tint is stronger in the dark theme, 14 against 8 percent here and 8 against 5 at the far
  // corner.
  g.setColorAt(0, withAlphaPct(c.accent(), c.isDark ? 14 : 8));
  g.setColorAt(1, withAlphaPct(c.pink(), c.isDark ? 8 : 5));
  o.gradient = g;
  auto* card = new LuxGlass(c, inner, o);
  card->setObjectName(QStringLiteral("adviceCard"));
  return card;
}

}  // namespace sales_overview
