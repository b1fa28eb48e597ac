/*
 * Loads the marketing figures of one period and draws them as a column of cards. reload() fetches
 * a reply into data_, and rebuild() turns data_, error_ and loading_ into a page, with content()
 * laying out the cards from the static pickers and the card builders above it. Control comes back
 * through the period selector, whose handler calls setDays() and so reload(). days_ is the period
 * asked for and heldDays_ the one data_ belongs to; they differ while another period is loading. A
 * new reply or a mode change builds the cards again instead of updating them.
 */
#include "screens/marketing/dash_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/ui/holders.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "screens/marketing/dash_parts.h"
#include "screens/marketing/flow_chain.h"
#include "screens/marketing/flow_detail_screen.h"
#include "screens/marketing/flow_row.h"
#include "screens/marketing/lifecycle_card.h"
#include "screens/marketing/mail_health_bar.h"
#include "services/mail_api.h"
#include "theme/app_theme.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_line_chart.h"
#include "widgets/mail_console/pu_widgets.h"
#include "core/json_fields.h"

namespace {

// A point's value: a number or numeric text, else 0.
QList<double> dashSeries(const QList<Json>& trend, const char* key) {
  // A value is added for each point, even one without the key, so a series is as long as the trend
  // and index i means the same day in both series and in the chart's keys.
  QList<double> out;
  for (const Json& p : trend) out << crm_lux::lxD(json::at(p, key));
  return out;
}

QWidget* dashChartCard(const Json& data) {
  const QList<Json> trend = mapsOf(json::at(data, "trend"));
  QList<QWidget*> items{
      new PuCardHead(QStringLiteral("প্রতিদিন কত ইমেইল"), QStringLiteral("অটোমেশন বনাম ক্যাম্পেইন"))};
  // A line needs two points: a trend of one entry, or none, gets the empty notice instead of a
  // chart.
  if (trend.size() > 1) {
    QStringList keys;
    for (const Json& p : trend) keys << asText(json::at(p, "key"));
    // The keys are captured by copy because the chart keeps this function after the local list is
    // gone. value(i) gives an empty string for an index outside the list, where operator[] would
    // be invalid.
    const auto shortDate = [keys](int i) { return puWhen(json::of(keys.value(i)), true); };
    const Pu pu = Pu::now();
    auto* chart = new PuLineChart(keys, {dashSeries(trend, "auto"), dashSeries(trend, "campaign")},
                                  {QStringLiteral("অটোমেশন ও যাত্রা"), QStringLiteral("ক্যাম্পেইন")},
                                  {pu.group(QStringLiteral("nurture")), pu.group(QStringLiteral("convert"))},
                                  shortDate, shortDate, 190);
    chart->setObjectName(QStringLiteral("dashChart"));
    items << chart;
  } else {
    auto* empty = new PuEmpty(QStringLiteral("এখনো যথেষ্ট তথ্য নেই"), QStringLiteral("show_chart"));
    empty->setObjectName(QStringLiteral("dashChartEmpty"));
    items << empty;
  }
  auto* card = new PuCard(columnOf(items, 8), {16, 16, 16, 16}, {0, 0, 0, 0});
  card->setObjectName(QStringLiteral("dashChartCard"));
  return card;
}

// Each bar is measured against the mails sent, not against the step before it, so a later bar can
// be longer than an earlier one.
QWidget* dashFunnelCard(const MailTotals& t, int days) {
  QList<QWidget*> items{new PuCardHead(QStringLiteral("ইমেইল থেকে ফল"), toBn(days) + QStringLiteral(" দিন"))};
  const struct {
    const char* label;
    qint64 value;
  } steps[] = {{"পাঠানো", t.sent},
               {"খুলেছেন", t.opened},
               {"বোতামে চাপ", t.clicked},
               {"ফিরে পড়েছেন", t.returned},
               {"বই কিনেছেন", t.bought}};
  // i picks both the shade and the object name. mailBlue() knows shades 0 to 4, which the five
  // steps use up, so a sixth step would need a shade of its own.
  int i = 0;
  for (const auto& s : steps) {
    // With 200 sent, 50 opened gives 0.25 and 80 returned gives 0.4. With nothing sent each share
    // is 0, which avoids dividing by zero.
    const double share = t.sent == 0 ? 0.0 : double(s.value) / double(t.sent);
    auto* bar = new PuHBar(QString::fromUtf8(s.label), {}, crm_lux::lxCount(s.value), share, mailBlue(i));
    bar->setObjectName(QStringLiteral("funnelBar%1").arg(i));
    items << bar;
    ++i;
  }
  auto* note = new PuLabel(
      QStringLiteral("খোলা গোনা হয় ছবি লোড হলে — আসল হার একটু বেশি। অনেকে ইমেইল দেখে সরাসরি অ্যাপে যান, তাই "
                     "\"ফিরে পড়েছেন\" খোলার চেয়েও বেশি হতে পারে।"),
      [](const Pu& pu) { return pu.small(); });
  note->setObjectName(QStringLiteral("funnelNote"));
  items << note;
  auto* card = new PuCard(columnOf(items, 4), {16, 16, 16, 16}, {0, 0, 0, 0});
  card->setObjectName(QStringLiteral("dashFunnelCard"));
  return card;
}

// attention picks the badge, the rate shown, the advice and the object name together: the open
// rate for a flow that needs work, the goal rate for one that does well.
QWidget* dashAdviceCard(QWidget* host, const Json& flow, bool attention) {
  // Taken out as a string because the tap handler needs it later, when the flow passed by
  // reference may be gone.
  const QString kind = asText(json::at(flow, "kind"));
  const QString name = asText(json::at(flow, "emoji")) + u' ' + asText(json::at(flow, "label"));
  auto* badge = attention
                    ? new PuBadge(QStringLiteral("নজর দিন"), PuTone::warn, QStringLiteral("visibility"))
                    : new PuBadge(QStringLiteral("ভালো যাচ্ছে"), PuTone::good, QStringLiteral("trending_up"));
  badge->setObjectName(QStringLiteral("adviceBadge"));
  auto* line =
      new PuLabel(attention ? name + QStringLiteral(" — খোলার হার ") + puPct(json::at(flow, "open_rate"))
                            : name + QStringLiteral(" — লক্ষ্য পূরণ ") + puPct(json::at(flow, "goal_rate")),
                  [](const Pu& pu) { return pu.h(14.5, {.w = 700}); });
  line->setObjectName(QStringLiteral("adviceLine"));
  auto* text = new PuLabel(
      attention
          ? QStringLiteral("এই অটোমেশনের ইমেইলে বিষয়-B যোগ করে A/B পরীক্ষা চালান — যেমন বিষয়ে পাঠকের নাম বা "
                           "অসমাপ্ত গল্পের নাম রাখুন।")
          : QStringLiteral("লক্ষ্য: ") + asText(json::at(flow, "goal")) +
                QStringLiteral("। এই ধারার লেখা অন্য অটোমেশনেও কাজে লাগাতে পারেন।"),
      [](const Pu& pu) { return pu.body(pu.softText(), 13); });
  text->setObjectName(QStringLiteral("adviceText"));
  auto* body = columnOf({badge, line, text}, 6);
  // The left alignment keeps the badge at its own width; otherwise the column would stretch it
  // across the card. The cast is unchecked, so columnOf() has to go on returning a widget with a
  // QVBoxLayout.
  static_cast<QVBoxLayout*>(body->layout())->setAlignment(badge, Qt::AlignLeft);
  QPointer<QWidget> h(host);
  auto* card = new PuCard(body, {16, 14, 16, 14}, {0, 0, 0, 0}, [h, kind]() {
    // The navigator is looked up at the tap, not at build time, and a host that has been deleted
    // by then makes the tap do nothing.
    if (Navigator* nav = h ? Navigator::of(h) : nullptr) nav->open(new FlowDetailScreen(kind));
  });
  card->setObjectName(attention ? QStringLiteral("adviceAttention") : QStringLiteral("adviceWell"));
  return card;
}

}  // namespace

_DashTab::_DashTab(std::function<void(int)> onSwitchTab, QWidget* parent)
    : QWidget(parent), onSwitchTab_(std::move(onSwitchTab)) {
  setObjectName(QStringLiteral("dashTab"));
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  // Colours passed at build time (bars, chart lines) follow the mode by building again.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { rebuild(); });
  // Comes last because data_ is still empty here: reload() draws the page before it waits for the
  // reply, and that drawing needs lay_.
  reload();
}

MailTotals _DashTab::totals(const Json& data) {
  const Json a = asMap(json::at(data, "auto"));
  const Json c = asMap(json::at(data, "campaign"));
  // A count is the automation figure plus the campaign figure, so 120 sent by one and 80 by the
  // other make 200.
  const auto sum = [&](const char* key) { return crm_lux::lxN(a, key) + crm_lux::lxN(c, key); };
  return {sum("sent"), sum("opened"), sum("clicked"), sum("returned"), sum("bought")};
}

QString _DashTab::rateText(qint64 part, qint64 sent) {
  if (sent == 0) return QStringLiteral("—");
  // 45 opened of 180 sent gives 45 × 100 / 180 = 25.0, already a percentage and not a share of 1,
  // which is the form puPct() gets here.
  return puPct(Json(double(part) * 100.0 / double(sent)));
}

QList<Json> _DashTab::bestFlows(const Json& flows) {
  QList<Json> out;
  for (const Json& f : mapsOf(flows))
    if (crm_lux::lxN(f, "sent") >= 1 || crm_lux::lxN(f, "entered") >= 1) out << f;
  const auto rate = [](const Json& f) {
    const Json& g = json::at(f, "goal_rate");
    // A flow without a rate counts as -1, so it sorts behind one with a real 0 %. Rates of 10,
    // none, 40 and 0 come out as 40, 10, 0, none.
    return g.is_null() ? -1.0 : crm_lux::lxD(g);
  };
  // The cut to kMaxBest has to follow the sort, or it would keep the first six of the reply
  // instead of the best six.
  std::stable_sort(out.begin(), out.end(), [&](const Json& a, const Json& b) { return rate(a) > rate(b); });
  if (out.size() > kMaxBest) out.resize(kMaxBest);
  return out;
}

std::optional<Json> _DashTab::needsAttention(const Json& flows) {
  std::optional<Json> pick;
  for (const Json& f : mapsOf(flows)) {
    const Json& r = json::at(f, "open_rate");
    // Below 20 sends a rate says little: a flow with 19 sends and 2 % is passed over, and one with
    // 20 sends and 18 % is picked before one with 300 sends and 25 %. A missing rate is skipped,
    // not read as 0, which would win at once.
    if (crm_lux::lxN(f, "sent") < 20 || r.is_null()) continue;
    // The strict comparison keeps the earlier flow when two rates are equal.
    if (!pick || crm_lux::lxD(r) < crm_lux::lxD(json::at(*pick, "open_rate"))) pick = f;
  }
  return pick;
}

std::optional<Json> _DashTab::goingWell(const Json& flows) {
  std::optional<Json> pick;
  for (const Json& f : mapsOf(flows)) {
    const Json& r = json::at(f, "goal_rate");
    // The count here is of entries, not sends, since the goal rate is about the people who
    // entered. With 4 entries a flow at 100 % is still passed over.
    if (crm_lux::lxN(f, "entered") < 5 || r.is_null()) continue;
    if (!pick || crm_lux::lxD(r) > crm_lux::lxD(json::at(*pick, "goal_rate"))) pick = f;
  }
  return pick;
}

void _DashTab::setDays(int days) {
  // Set before reload(), which reads days_ for its request. The selector exists only once
  // content() has built one, hence the check of seg_.
  days_ = days;
  if (seg_) seg_->setCurrent(days_);
  reload();
}

QCoro::Task<> _DashTab::reload() {
  // The replies carry nothing of their period: only the newest load may land.
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  // Only a page without figures is drawn again for the loading state; with figures on screen they
  // stay as they are until the reply.
  if (data_.empty()) rebuild();
  // A copy, because days_ can change during the wait, and heldDays_ must get the period this reply
  // was asked for.
  const int days = days_;
  const ApiReply reply = co_await MailApi::dashboard(days);
  // Comes before any member is touched, loading_ included: an outdated reply must not clear the
  // flag that a newer load has set.
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    data_ = reply.data;
    // Changes together with data_, so the period named on the funnel card is that of its figures.
    heldDays_ = days;
    error_.reset();
  } else {
    error_ = reply.message().isEmpty() ? QStringLiteral("লোড হয়নি") : reply.message();
    if (!data_.empty()) {
      // The figures on screen stay, and so does their period: the selector goes back to it and
      // says why. A failed reload of the same period leaves them without a notice.
      if (days != heldDays_) {
        // For example, 30 days are on screen and 90 is chosen and refused: days_ returns from 90
        // to 30 and the message is toasted.
        days_ = heldDays_;
        if (seg_) seg_->setCurrent(days_);
        puToast(this, *error_);
      }
      co_return;
    }
  }
  rebuild();
}

void _DashTab::rebuild() {
  // The retry function stays in the page after this call, so it goes through a guarded pointer.
  QPointer<_DashTab> self(this);
  QWidget* state = puState(
      data_.empty(), error_, loading_, [this]() { return content(); },
      [self]() {
        if (self) self->reload();
      });
  puSwapList(lay_, list_, state, QStringLiteral("dashList"), weakReload(this, &_DashTab::reload));
}

QWidget* _DashTab::content() {
  QPointer<_DashTab> self(this);
  const Json& d = data_;
  const MailTotals t = totals(d);
  const Json a = asMap(json::at(d, "auto"));
  const Json c = asMap(json::at(d, "campaign"));
  QList<QWidget*> items;

  items << new MailHealthBar(asMap(json::at(d, "mail")));

  auto* seg =
      new PuSeg({7, 30, 90}, {QStringLiteral("৭ দিন"), QStringLiteral("৩০ দিন"), QStringLiteral("৯০ দিন")},
                days_, [self](const QVariant& v) {
                  if (self) self->setDays(v.toInt());
                });
  seg->setObjectName(QStringLiteral("dashPeriod"));
  // Remembered so that setDays() and a refused reload can move the selector without building the
  // page again. Each new page points it at its own selector.
  seg_ = seg;
  auto* segRow = new QWidget;
  auto* sl = new QHBoxLayout(segRow);
  sl->setContentsMargins(0, 0, 0, 12);
  sl->addStretch(1);
  sl->addWidget(seg);
  items << segRow;

  QList<QWidget*> kpis{
      new PuKpi(QStringLiteral("মোট ইমেইল গেছে"), crm_lux::lxCount(t.sent), QStringLiteral("outgoing_mail"),
                QStringLiteral("অটোমেশন ") + crm_lux::lxCount(crm_lux::lxN(a, "sent")) +
                    QStringLiteral(" · ক্যাম্পেইন ") + crm_lux::lxCount(crm_lux::lxN(c, "sent"))),
      new PuKpi(QStringLiteral("খোলার হার"), rateText(t.opened, t.sent), QStringLiteral("drafts"),
                QStringLiteral("শিল্প-গড় ~২১–৩৫%")),
      new PuKpi(QStringLiteral("ক্লিকের হার"), rateText(t.clicked, t.sent), QStringLiteral("ads_click"),
                QStringLiteral("বোতামে চাপ")),
      new PuKpi(QStringLiteral("ইমেইলের পর ফিরেছেন"), crm_lux::lxCount(t.returned),
                QStringLiteral("auto_stories"), QStringLiteral("৭ দিনের মধ্যে আবার পড়া"))};
  // Names match the tiles by position. A tile added above needs a name here too, or the loop below
  // reads past the end of this array.
  const char* const kpiNames[] = {"kpiSent", "kpiOpen", "kpiClick", "kpiReturned"};
  for (int i = 0; i < kpis.size(); ++i) kpis[i]->setObjectName(QString::fromLatin1(kpiNames[i]));
  auto* grid = puGrid(kpis);
  auto* gridBox = columnOf({grid});
  gridBox->layout()->setContentsMargins(0, 0, 0, 12);
  items << gridBox;

  // Side by side from the page's width of 860 (the list keeps 16 free on each side).
  auto* split = new MailColumns(
      {dashChartCard(d), dashFunnelCard(t, heldDays_)}, [](int w) { return w + 32 >= kSplitFrom ? 2 : 1; },
      {3, 2}, 12);
  // The split turns to two cells at a width of 828 (828 + 32 = 860) and stays at one for 827. In
  // two cells the chart gets three fifths of the width left after the gap. The funnel is given
  // heldDays_, not days_, since a mode change can redraw the old figures while another period
  // loads.
  split->setObjectName(QStringLiteral("dashSplit"));
  auto* splitBox = columnOf({split});
  splitBox->layout()->setContentsMargins(0, 0, 0, 12);
  items << splitBox;

  const Json& lifecycle = asList(json::at(d, "lifecycle"));
  if (!lifecycle.empty()) items << new LifecycleCard(lifecycle);

  auto* all = new PuButton(QStringLiteral("সব দেখুন"), QStringLiteral("arrow_forward"),
                           [self]() {
                             if (self && self->onSwitchTab_) self->onSwitchTab_(1);
                           },
                           {.small = true});
  all->setObjectName(QStringLiteral("dashSeeAll"));
  items << new PuSection(QStringLiteral("সবচেয়ে কাজের অটোমেশন"), QStringLiteral("লক্ষ্য পূরণের হার অনুযায়ী"),
                         all);

  // The same full list feeds the best rows and both advice cards, so an advised flow need not be
  // among the six rows, and one flow can appear in both cards.
  const Json& flows = json::at(d, "flows");
  const QList<Json> best = bestFlows(flows);
  QList<QWidget*> rows;
  // The second argument is true for the last row only.
  for (int i = 0; i < best.size(); ++i) rows << new FlowRow(best[i], i + 1 == best.size());
  // Empty when the reply has no flows, and also when none of them has a send or an entry yet.
  if (rows.isEmpty()) {
    auto* empty = new PuEmpty(QStringLiteral("অটোমেশন চালু হয়েছে — প্রথম ইমেইলগুলো গেলে এখানে ফল দেখাবে"),
                              QStringLiteral("hourglass_empty"));
    empty->setObjectName(QStringLiteral("dashBestEmpty"));
    rows << empty;
  }
  auto* bestCard = new PuCard(columnOf(rows), {16, 4, 16, 4});
  bestCard->setObjectName(QStringLiteral("dashBestCard"));
  items << bestCard;

  QList<QWidget*> advice;
  if (const std::optional<Json> f = needsAttention(flows)) advice << dashAdviceCard(this, *f, true);
  if (const std::optional<Json> f = goingWell(flows)) advice << dashAdviceCard(this, *f, false);
  // Neither pick may exist, for instance while each flow has fewer than 20 sends and 5 entries;
  // then no grid is added.
  if (!advice.isEmpty()) {
    auto* g = puGrid(advice, 12, 2);
    g->setObjectName(QStringLiteral("dashAdvice"));
    items << g;
  }
  return columnOf(items);
}
