/*
 * Shows the staff's notification console: four tabs in one shell, or a locked notice when the user
 * may not send. The dashboard tab is built here in full, while the other three come from their own
 * classes. Its data runs one way: reload() fetches the figures for the chosen days into figures_,
 * rebuild() replaces the body, and content() reads figures_ to lay out the list. The tabs do not
 * know each other; the frame hands them callbacks that switch the tab or, after a send, refresh
 * what has already been loaded.
 */
#include "screens/admin/admin_notifications_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "screens/admin/notify_compose_tab.h"
#include "screens/admin/notify_history_tab.h"
#include "screens/admin/notify_kinds_tab.h"
#include "services/notify_api.h"
#include "widgets/push_console/comm_chain.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/console/console_feedback.h"
#include "widgets/console/console_tabs.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/columns.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/grid.h"
#include "widgets/gold/gold_page.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;
using crm_lux::lxFmt;
using crm_lux::lxN;

namespace {

const QString kDashCaption = QStringLiteral(
    "পাঠক CRM ঠিক করে কে কোন অবস্থায় আছেন → এখান থেকে প্রথমে নোটিফিকেশন যায় → সাড়া না পেলে মার্কেটিং লিড থেকে "
    "ইমেইল।");
const QString kCronOk = QStringLiteral(
    "প্রতি ১৫ মিনিটে notification_cron.php চলে — স্বয়ংক্রিয় নোটিফিকেশন, পাঠক-যাত্রা, বাকি থাকা পাঠানো আর "
    "ইমেইল-ক্যাম্পেইন সব এটাই চালায়।");
const QString kCronBad = QStringLiteral(
    "cPanel → Cron Jobs-এ প্রতি ১৫ মিনিটে notification_cron.php চালু আছে কিনা দেখুন। এটা না চললে কোনো "
    "স্বয়ংক্রিয় নোটিফিকেশন বা ইমেইল যাবে না।");

QWidget* dashLink(const QString& text, std::function<void()> onTap) {
  auto* link = new ConsoleTextButton(
      text, luxFont(12.5, 800), [](bool dark) { return Lux(dark).goldText(); }, std::move(onTap));
  link->setObjectName(QStringLiteral("dashLink"));
  return link;
}

// The emoji on a tinted disc.
class DashDisc : public PaintedWidget {
 public:
  DashDisc(const QString& emoji, QColor colour) : emoji_(emoji), colour_(colour) { setFixedSize(40, 40); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(colour_, 22));
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    p.setFont(luxTextFont(18));
    // The ink is read at paint time, so a repaint after a change of light or dark mode picks up
    // the right colour.
    p.setPen(Lux::now().ink());
    p.drawText(rect(), Qt::AlignCenter, emoji_);
  }

 private:
  QString emoji_;
  QColor colour_;
};

// Gives one number per trend entry and skips none, so position i in any series belongs to day i.
// The columns chart depends on that when it sets two series against the same keys.
QList<double> dashSeries(const Json& trend, const char* key) {
  QList<double> out;
  for (const Json& e : asList(trend)) out << crm_lux::lxD(json::at(asMap(e), key));
  return out;
}

}  // namespace

// ---- dashboard --------------------------------------------------------------------------------------

_NotifyDashTab::_NotifyDashTab(std::function<void()> showKinds, std::function<void()> showCompose,
                               QWidget* parent)
    : QWidget(parent), showKinds_(std::move(showKinds)), showCompose_(std::move(showCompose)) {
  setObjectName(QStringLiteral("notifyDashTab"));
  setAttribute(Qt::WA_TranslucentBackground);
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  // Puts a first body in place at once; the request itself waits for showEvent().
  rebuild();
}

// The first show starts the load, so a tab that is never opened costs no request. Coming back to
// the tab later keeps the figures it has.
void _NotifyDashTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (started_) return;
  started_ = true;
  reload();
}

// One day reads "আজ" (today); any other count is put into the phrase for the last so many days.
QString _NotifyDashTab::dayLabel(int days) {
  if (days == 1) return QStringLiteral("আজ");
  return QStringLiteral("শেষ ") + toBn(days) + QStringLiteral(" দিন");
}

// Drops the first eight characters, so a key written as yyyy-mm-dd leaves the two digits of the
// day. A key of eight characters or fewer gives an empty label.
QString _NotifyDashTab::axisLabel(const QString& key) { return toBn(key.mid(8)); }

// Shows the count and, when at least one push went out, its share in whole percent: 10 responses
// to 40 pushes give 10 and 25%. With no push the share is left out, which also avoids a division
// by zero. The share is not capped, so more responses than pushes read above 100%.
QString _NotifyDashTab::responseText(const Json& journey) {
  const qint64 push = lxN(json::at(journey, "push"));
  const qint64 responded = lxN(json::at(journey, "responded"));
  QString out = crm_lux::lxCount(responded);
  if (push >= 1)
    out += QStringLiteral(" (") + toBn(std::llround(responded * 100.0 / push)) + QStringLiteral("%)");
  return out;
}

// A run up to and including 25 minutes ago counts as healthy, which gives a 15-minute schedule ten
// minutes of slack. A null value means no run is known and counts as unhealthy.
bool _NotifyDashTab::cronHealthy(const Json& cron) {
  const Json& m = json::at(cron, "minutes_ago");
  return !m.is_null() && lxN(m) <= 25;
}

QString _NotifyDashTab::cronLine(const Json& cron) {
  const Json& m = json::at(cron, "minutes_ago");
  // Null has to be tested first: cronHealthy() is false both for a clock that never ran and for
  // one that is late, and the last line would otherwise print a number of minutes that does not
  // exist.
  if (m.is_null()) return QStringLiteral("সার্ভারের স্বয়ংক্রিয় ঘড়ি (Cron) এখনো একবারও চলেনি");
  if (cronHealthy(cron))
    return QStringLiteral("সার্ভারের ঘড়ি ঠিকমতো চলছে · ") + toBn(lxN(m)) + QStringLiteral(" মিনিট আগে");
  return QStringLiteral("সার্ভারের ঘড়ি ") + toBn(lxN(m)) + QStringLiteral(" মিনিট ধরে চলেনি!");
}

// No rate gives no note at all, which is different from a rate of 0. content() uses that absence
// to decide what the opened tile shows.
std::optional<QString> _NotifyDashTab::openNote(const Json& totals) {
  const Json& rate = json::at(totals, "open_rate");
  if (rate.is_null()) return std::nullopt;
  return QStringLiteral("খোলার হার ") + crm_lux::lxPct(rate);
}

// Only counts above zero are written, and the rate only when the service sent one. With 120 sent,
// no broadcasts, 30 opened and a null rate, the line has two parts; with nothing to tell it is
// empty.
QString _NotifyDashTab::kindSubtitle(const Json& kind) {
  QStringList parts;
  const qint64 sent = lxN(json::at(kind, "sent"));
  const qint64 broadcasts = lxN(json::at(kind, "broadcasts"));
  const qint64 opened = lxN(json::at(kind, "opened"));
  if (sent > 0) parts << crm_lux::lxCount(sent) + QStringLiteral(" জনকে");
  if (broadcasts > 0) parts << QStringLiteral("সবাইকে ") + toBn(broadcasts) + QStringLiteral(" বার");
  if (opened > 0) parts << QStringLiteral("খুলেছেন ") + crm_lux::lxCount(opened);
  const Json& rate = json::at(kind, "open_rate");
  if (!rate.is_null()) parts << QStringLiteral("হার ") + crm_lux::lxPct(rate);
  return parts.join(QStringLiteral(" · "));
}

QList<crm_lux::LuxChip*> _NotifyDashTab::dayChips() const {
  QList<crm_lux::LuxChip*> out;
  for (const auto& c : chips_)
    if (c) out << c;
  return out;
}

// The chips are marked at once, without waiting for the reply or rebuilding the body. days_ must
// be set before reload(), which reads it to make the request. Chip i stands for kDays[i], the
// order in which content() makes them.
void _NotifyDashTab::chooseDays(int days) {
  days_ = days;
  for (int i = 0; i < chips_.size(); ++i)
    if (chips_[i]) chips_[i]->setSelected(kDays.value(i) == days_);
  reload();
}

// Fetches the figures for days_ and shows them. A failure is handled in two ways: with nothing
// held the body becomes the error view with its retry, while with figures on screen they stay and
// the message comes as a toast.
QCoro::Task<> _NotifyDashTab::reload() {
  // Set here as well as in showEvent(), so a load begun some other way is not repeated by the
  // first show.
  started_ = true;
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  // With no figures held the error view (a retry) gives way to the pulsing dot at once.
  if (figures_.empty()) rebuild();
  // A chip may change days_ while the request is on its way; the copy remembers which days this
  // reply is about.
  const int days = days_;
  const ApiReply reply = co_await NotifyApi::dashboard(days);
  // Nothing of the tab may be touched before this test, since the tab may have gone or a newer
  // load begun during the wait.
  if (!guard) co_return;
  loading_ = false;
  // Tells whether a body with figures was on screen before this reply; the failure branch turns on
  // it.
  const bool held = !figures_.empty();
  if (reply.success()) {
    figures_ = reply.data;
    // heldDays_ changes only together with figures_, so it names the days the figures on screen
    // belong to.
    heldDays_ = days;
    error_.reset();
  } else {
    const QString message = asText(reply["message"]);
    error_ = message.isEmpty() ? QStringLiteral("লোড হয়নি") : message;
    // With 7 days on screen, a tap on 30 that fails puts days_ and the marked chip back to 7.
    // Leaving without rebuild() keeps the body, and with it the reader's place in the list.
    if (held) {
      // The figures on screen are still those of their own days: the chip goes back to them.
      days_ = heldDays_;
      for (int i = 0; i < chips_.size(); ++i)
        if (chips_[i]) chips_[i]->setSelected(kDays.value(i) == days_);
      commToast(this, reply["message"]);
      co_return;
    }
  }
  rebuild();
}

void _NotifyDashTab::rebuild() {
  // Has to come before commState(), because content() appends the new chips; clearing afterwards
  // would lose them and leave chooseDays() with nothing to mark.
  chips_.clear();
  QPointer<_NotifyDashTab> self(this);
  QWidget* body = commState(
      figures_.empty(), error_, loading_, [this]() { return content(); },
      [self]() {
        if (self) self->reload();
      });
  // The new body is already built when the old one is retired. On the first call there is no old
  // body, hence the test.
  if (body_) retireWidget(body_);
  body_ = body;
  lay_->addWidget(body);
}

// Builds the dashboard's list from figures_, top to bottom in the order of items. It keeps no data
// of its own besides chips_, so a call needs chips_ cleared beforehand, as rebuild() does.
QWidget* _NotifyDashTab::content() {
  const Lux lux = Lux::now();
  // The callbacks below run later, on a tap, so they hold this guarded pointer and test it in
  // place of trusting a bare this.
  QPointer<_NotifyDashTab> self(this);
  const Json& f = figures_;
  const Json totals = asMap(json::at(f, "totals"));
  const Json& trend = asList(json::at(f, "trend"));
  QList<QWidget*> items;

  auto* chain = new CommChain(
      1,
      [self]() {
        if (self) PageRoutes::open(self, PageRoute::crm);
      },
      {},
      [self]() {
        if (self) PageRoutes::open(self, PageRoute::mailConsole);
      },
      kDashCaption);
  chain->setObjectName(QStringLiteral("dashChain"));
  items << chain;

  QBoxLayout* chipRow = nullptr;
  QWidget* chips = layoutBox(&chipRow, false, 0, QMargins(0, 4, 0, 8));
  // Runs through kDays in order, which makes the index in chips_ the same as the index in kDays.
  // chooseDays() and reload() rely on it when they mark a chip.
  for (int d : kDays) {
    auto* chip = new crm_lux::LuxChip(dayLabel(d), d == days_, [self, d]() {
      if (self) self->chooseDays(d);
    });
    chips_ << chip;
    chipRow->addWidget(chip);
  }
  chipRow->addStretch(1);
  items << chips;

  // The figure tiles.
  const auto fmt = [](double v) { return lxFmt(v); };
  // The opened tile carries either this note or the small daily series, never both: once a rate is
  // known the series is passed empty.
  const std::optional<QString> openNote = _NotifyDashTab::openNote(totals);
  QList<QWidget*> tiles{
      new crm_lux::LuxStat(
          QStringLiteral("নতুন অ্যাপসহ ফোন"), double(lxN(json::at(f, "devices"))),
          [](double v) { return lxFmt(v) + QStringLiteral(" জন"); }, lux.amber(),
          QStringLiteral("smartphone"), std::nullopt,
          QStringLiteral("মোট ") + crm_lux::lxCount(lxN(json::at(f, "users"))) + QStringLiteral(" অ্যাকাউন্ট"),
          {}, false, 0),
      new crm_lux::LuxStat(QStringLiteral("একজনকে করে পাঠানো"), double(lxN(json::at(totals, "sent"))), fmt,
                           lux.blue(), QStringLiteral("person"), std::nullopt, std::nullopt,
                           dashSeries(trend, "sent"), false, 1),
      new crm_lux::LuxStat(
          QStringLiteral("সবাইকে একসাথে (ঘোষণা)"), double(lxN(json::at(totals, "broadcasts"))),
          [](double v) { return lxFmt(v) + QStringLiteral(" বার"); }, lux.violet(),
          QStringLiteral("campaign"), std::nullopt, std::nullopt, {}, false, 2),
      new crm_lux::LuxStat(QStringLiteral("নোটিফিকেশন চেপে খুলেছেন"), double(lxN(json::at(totals, "opened"))),
                           fmt, lux.green(), QStringLiteral("touch_app"), std::nullopt, openNote,
                           openNote ? QList<double>() : dashSeries(trend, "opened"), false, 3),
  };
  for (int i = 0; i < tiles.size(); ++i) tiles[i]->setObjectName(QStringLiteral("dashTile%1").arg(i));
  {
    QBoxLayout* hl = nullptr;
    QWidget* holder = layoutBox(&hl, true, 0, QMargins(0, 0, 0, 14));
    hl->addWidget(crm_lux::luxGrid(holder, tiles));
    items << holder;
  }

  // Day by day, with two days or more.
  if (trend.size() >= 2) {
    QStringList keys;
    for (const Json& e : trend) keys << asText(json::at(asMap(e), "key"));
    items << new crm_lux::LuxTitle(
        QStringLiteral("প্রতিদিন"),
        QStringLiteral("কলামে চাপ দিলে সংখ্যা দেখায় · খোলা = নোটিফিকেশনে চেপে অ্যাপে এসেছেন"));
    // Both series and the keys come from the same trend list, so their lengths and order agree.
    // The label callbacks copy keys because the chart calls them after this function has returned.
    auto* columns = new crm_lux::LuxColumns(
        keys, {dashSeries(trend, "sent"), dashSeries(trend, "opened")}, {lux.blue(), lux.green()},
        {QStringLiteral("পাঠানো"), QStringLiteral("খোলা")}, [](int, double v) { return lxFmt(v); },
        [keys](int i) { return axisLabel(keys.value(i)); },
        [keys](int i) { return crm_lux::lxWhen(json::of(keys.value(i)), true); }, 150);
    columns->setObjectName(QStringLiteral("dashColumns"));
    items << new crm_lux::LuxPanel(columns);
  }

  // Journeys.
  items << new crm_lux::LuxTitle(QStringLiteral("পাঠক-যাত্রা"),
                                 QStringLiteral("পাঠক CRM-এর নিয়ম ধরে · নোটিফিকেশন → সাড়া → দরকার হলে ইমেইল"),
                                 dashLink(QStringLiteral("বদলান ›"), [self]() {
                                   // The frame supplies this callback, and it may be empty;
                                   // calling an empty std::function would throw, so it is tested
                                   // too.
                                   if (self && self->showKinds_) self->showKinds_();
                                 }));
  for (const Json& raw : asList(json::at(f, "journeys"))) {
    const Json j = asMap(raw);
    const QString kind = asText(json::at(j, "kind"));
    QBoxLayout* row = nullptr;
    QWidget* rowBox = layoutBox(&row, false, 12);
    row->addWidget(new DashDisc(asText(json::at(j, "emoji")), commColor(kind)), 0, Qt::AlignTop);
    QBoxLayout* col = nullptr;
    QWidget* colBox = layoutBox(&col, true, 4);
    col->addWidget(new CommText(
        asText(json::at(j, "label")), luxFont(13.5, 800), [](const Lux& l) { return l.ink(); }, 0, 1));
    QBoxLayout* minis = nullptr;
    QWidget* miniRow = layoutBox(&minis, false, 0);
    miniRow->setObjectName(QStringLiteral("journeyChips"));
    // A channel that is switched off shows "বন্ধ" in grey in place of its count, even when the
    // reply still has a count for it. The response chip between the two does not depend on the
    // switches.
    const bool pushOn = isTrue(json::at(j, "push_on"));
    const bool mailOn = isTrue(json::at(j, "email_on"));
    minis->addWidget(commMini(QStringLiteral("🔔"),
                              pushOn ? crm_lux::lxCount(lxN(json::at(j, "push"))) : QStringLiteral("বন্ধ"),
                              pushOn ? commColor(kind) : commOffGrey(lux.isDark)));
    minis->addWidget(commMini(QStringLiteral("সাড়া"), responseText(j), lux.green()));
    minis->addWidget(commMini(QStringLiteral("✉️"),
                              mailOn ? crm_lux::lxCount(lxN(json::at(j, "emailed"))) : QStringLiteral("বন্ধ"),
                              mailOn ? lux.blue() : commOffGrey(lux.isDark)));
    minis->addStretch(1);
    col->addWidget(miniRow);
    row->addWidget(colBox, 1);
    // The journey's kind gives the panel, the disc and the push chip the same colour, which ties
    // the row together.
    auto* panel = new crm_lux::LuxPanel(rowBox, QMargins(14, 12, 14, 12), commColor(kind));
    panel->setObjectName(QStringLiteral("journeyRow"));
    items << panel;  // the list reveals its entries in turn
  }

  // Per kind.
  const Json& byKind = asList(json::at(f, "by_kind"));
  if (!byKind.empty()) {
    items << new crm_lux::LuxTitle(QStringLiteral("কোন নোটিফিকেশন কতবার"),
                                   QStringLiteral("সবাইকে একসাথে = একবারে সব ফোনে"));
    // Starting from 1 keeps the division below valid when every kind has a sum of zero; the bars
    // are then simply empty.
    qint64 top = 1;
    for (const Json& raw : byKind) {
      const Json k = asMap(raw);
      // The largest sum sets the full length: sums of 50 and 20 give bars of 1.0 and 0.4. The sum
      // here and the one in the second loop must be formed alike, or a bar could run past its end.
      top = std::max(top, lxN(json::at(k, "sent")) + lxN(json::at(k, "broadcasts")));
    }
    QBoxLayout* bars = nullptr;
    QWidget* barBox = layoutBox(&bars, true, 10);
    int i = 0;
    for (const Json& raw : byKind) {
      const Json k = asMap(raw);
      const qint64 sum = lxN(json::at(k, "sent")) + lxN(json::at(k, "broadcasts"));
      // i++ hands each bar its position in the list, 0 for the first. The count printed on the bar
      // is the sent and broadcast figures together, while kindSubtitle() lists them apart.
      auto* bar = new crm_lux::LuxBar(
          asText(json::at(k, "emoji")) + u' ' + asText(json::at(k, "label")), double(sum) / double(top),
          crm_lux::lxCount(sum), commColor(asText(json::at(k, "kind"))), kindSubtitle(k), {}, nullptr, i++);
      bar->setObjectName(QStringLiteral("kindBar"));
      bars->addWidget(bar);
    }
    items << new crm_lux::LuxPanel(barBox);
  }

  // The server clock.
  {
    const Json cron = asMap(json::at(f, "cron"));
    // One test picks the colour and the help text, and cronLine() uses the same one, so the dot,
    // the status line and the advice cannot contradict each other.
    const bool ok = cronHealthy(cron);
    const QColor colour = ok ? lux.green() : lux.red();
    QBoxLayout* col = nullptr;
    QWidget* box = layoutBox(&col, true, 8);
    QBoxLayout* head = nullptr;
    QWidget* headRow = layoutBox(&head, false, 10);
    head->addWidget(new crm_lux::LuxPulse(colour, 10), 0, Qt::AlignVCenter);
    auto* status = new CommText(cronLine(cron), luxFont(13.5, 800), colour);
    status->setObjectName(QStringLiteral("cronLine"));
    head->addWidget(status, 1);
    col->addWidget(headRow);
    col->addWidget(new CommText(
        ok ? kCronOk : kCronBad, luxFont(12), [](const Lux& l) { return l.muted(); }, 1.5));
    const Json& log = asList(json::at(cron, "log"));
    if (!log.empty()) {
      QBoxLayout* lines = nullptr;
      QWidget* logBox = layoutBox(&lines, true, 2);
      logBox->setObjectName(QStringLiteral("cronLog"));
      // Shows at most the first six entries in the order the service sent them; a shorter log ends
      // the loop earlier.
      for (qsizetype i = 0; i < qsizetype(log.size()) && i < 6; ++i) {
        auto* line =
            new CommText(textForm(log[size_t(i)]), luxFont(11), [](const Lux& l) { return l.muted(); });
        line->setObjectName(QStringLiteral("cronLogLine"));
        lines->addWidget(line);
      }
      col->addWidget(new crm_lux::LuxPanel(logBox, QMargins(10, 8, 10, 8), lux.line(), {}, 10, false,
                                           QMargins(0, 0, 0, 0)));
    }
    auto* panel = new crm_lux::LuxPanel(box, crm_lux::LuxPanel::usualPadding(), colour);
    panel->setObjectName(QStringLiteral("cronPanel"));
    items << panel;
  }

  // The latest manual sends, every one in reply order.
  const Json& recent = asList(json::at(f, "recent_campaigns"));
  // Without recent sends the whole section is left out, together with its link to the compose tab.
  if (!recent.empty()) {
    items << new crm_lux::LuxTitle(QStringLiteral("সম্প্রতি হাতে পাঠানো"), {},
                                   dashLink(QStringLiteral("নতুন ›"), [self]() {
                                     if (self && self->showCompose_) self->showCompose_();
                                   }));
    for (const Json& raw : recent) {
      const Json c = asMap(raw);
      const QString status = asText(json::at(c, "status"));
      // Any status other than "done" or "failed", an empty one included, is shown as still
      // waiting: amber with the clock icon. The icon below follows the same cases, so a new status
      // has to be added in both.
      const QColor colour = status == u"done" ? lux.green() : status == u"failed" ? lux.red() : lux.amber();
      const QString icon = status == u"done"     ? QStringLiteral("check_circle")
                           : status == u"failed" ? QStringLiteral("error")
                                                 : QStringLiteral("schedule_send");
      QBoxLayout* row = nullptr;
      QWidget* rowBox = layoutBox(&row, false, 12);
      // The colour is copied into the callback, as the local variable ends with this turn of the
      // loop.
      row->addWidget(new CommIcon(icon, 22, [colour](const Lux&) { return colour; }), 0, Qt::AlignVCenter);
      QBoxLayout* col = nullptr;
      QWidget* colBox = layoutBox(&col, true, 2);
      col->addWidget(new CommText(
          asText(json::at(c, "title")), luxFont(13.5, 800), [](const Lux& l) { return l.ink(); }, 0, 1));
      col->addWidget(new CommText(asText(json::at(c, "audience_label")) + QStringLiteral(" · ") +
                                      crm_lux::lxAgo(json::at(c, "created_at")),
                                  luxFont(11.5), [](const Lux& l) { return l.muted(); }));
      row->addWidget(colBox, 1);
      // Reads as sent out of total: 80 of 200 gives the two counts with a slash between them, in
      // the status colour.
      auto* figure = new CommText(
          crm_lux::lxCount(lxN(json::at(c, "sent"))) + u'/' + crm_lux::lxCount(lxN(json::at(c, "total"))),
          luxFont(13, 800), colour);
      figure->setObjectName(QStringLiteral("campFigure"));
      row->addWidget(figure, 0, Qt::AlignVCenter);
      auto* panel = new crm_lux::LuxPanel(rowBox, QMargins(14, 12, 14, 12), colour);
      panel->setObjectName(QStringLiteral("campRow"));
      items << panel;
    }
  }
  // The list keeps the reload callback after this function has returned, so it is given through
  // weakReload() and not as a bare this.
  ScrollList* list = commList(items, weakReload(this, &_NotifyDashTab::reload));
  list->setObjectName(QStringLiteral("dashList"));
  return list;
}

// ---- frame ------------------------------------------------------------------------------------------

int AdminNotificationsScreen::startTab(const QString& presetAudience, int initialTab) {
  // A preset audience wins over initialTab, since the caller has already said whom to write to.
  // Otherwise a number outside the tabs is brought to the nearest end, so -3 opens the dashboard.
  if (!presetAudience.isEmpty()) return kCompose;
  return std::clamp(initialTab, int(kDashboard), int(kHistory));
}

AdminNotificationsScreen::AdminNotificationsScreen(QString presetAudience, QString presetLabel,
                                                   int initialTab)
    : audience_(presetAudience), audienceLabel_(presetLabel), initialTab_(initialTab) {
  setObjectName(QStringLiteral("AdminNotificationsScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // A user who may not push gets the notice and nothing else: the constructor returns before any
  // tab exists, so no tab can send a request. Code that uses the tab members must therefore allow
  // for their absence, as sent() does.
  if (!commCanPush()) {
    auto* empty = new crm_lux::LuxEmpty(kLocked);
    empty->setObjectName(QStringLiteral("notifyLocked"));
    auto* holder = new QWidget;
    auto* h = new QVBoxLayout(holder);
    // Stretches of 1 above and 2 below put the notice a third of the way down the free height.
    h->addStretch(1);
    h->addWidget(empty);
    h->addStretch(2);
    lay->addWidget(new crm_lux::LuxPage(QStringLiteral("নোটিফিকেশন"), holder));
    return;
  }
  // The 4 must match the length of tabList and of the page list given to the shell. All three
  // share one order, which the kKinds and kCompose indexes also follow, so a new tab has to be
  // added in each place.
  tabs_ = new ConsoleTabController(4, startTab(presetAudience, initialTab), this);
  // The dashboard's two links need only the tab controller, so they hold a guarded pointer to it
  // and do nothing once it is gone.
  QPointer<ConsoleTabController> tabs(tabs_);
  QPointer<AdminNotificationsScreen> self(this);
  dash_ = new _NotifyDashTab(
      [tabs]() {
        if (tabs) tabs->setIndex(kKinds);
      },
      [tabs]() {
        if (tabs) tabs->setIndex(kCompose);
      });
  kinds_ = new _NotifyKindsTab;
  // The compose tab receives the preset audience and calls back after a send; the frame then
  // decides which other tabs need fresh data.
  compose_ = new _NotifyComposeTab(presetAudience, presetLabel, [self]() {
    if (self) self->sent();
  });
  history_ = new _NotifyHistoryTab;
  const QList<CommTab> tabList{
      {QStringLiteral("ড্যাশবোর্ড"), QStringLiteral("dashboard")},
      {QStringLiteral("স্বয়ংক্রিয়"), QStringLiteral("motion_photos_auto")},
      {QStringLiteral("নতুন পাঠান"), QStringLiteral("send")},
      {QStringLiteral("ইতিহাস ও লগ"), QStringLiteral("history")},
  };
  auto* crm = new CommIconBtn(QStringLiteral("insights"), QStringLiteral("পাঠক CRM"), [self]() {
    if (self) PageRoutes::open(self, PageRoute::crm);
  });
  crm->setObjectName(QStringLiteral("openCrm"));
  auto* mail =
      new CommIconBtn(QStringLiteral("mark_email_unread"), QStringLiteral("মার্কেটিং লিড (ইমেইল)"), [self]() {
        if (self) PageRoutes::open(self, PageRoute::mailConsole);
      });
  mail->setObjectName(QStringLiteral("openMail"));
  // The pages stand in the order of tabList, and the two icon buttons become the shell's actions.
  shell_ = new CommShell(QStringLiteral("নোটিফিকেশন"), QStringLiteral("পাঠকের ফোনে সঠিক সময়ে সঠিক কথা"),
                         QStringLiteral("notifications_active"), tabs_, tabList,
                         {dash_, kinds_, compose_, history_}, {crm, mail}, Lux::now().amber(), this);
  lay->addWidget(shell_);
}

// Refreshes the tabs whose content a send has made old. One that has not loaded yet is passed
// over: the dashboard, for instance, fetches its figures when first shown. The reloads run one
// after the other, the history first.
QCoro::Task<> AdminNotificationsScreen::sent() {
  const PageGuard guard(this);
  if (history_ && history_->hasLoaded()) co_await history_->reload();
  // The page may have been closed while the history was loading, so the guard is tested before
  // dash_ is read.
  if (!guard) co_return;
  if (dash_ && dash_->hasLoaded()) co_await dash_->reload();
}
