/*
 * Shows the automation flows by group and keeps them in step with the mail service. _load() puts
 * the service's reply into groups_ and flows_; a reply, a new filter or a switch press then ends
 * in rebuild(), which makes the whole list anew from these fields through content() and _card().
 * No card is updated in place, so the fields are the only state to keep right. Handlers inside the
 * list reach the tab through a QPointer, and the coroutines test a PageGuard after a wait before
 * they use the tab again.
 */
#include "screens/marketing/flows_tab.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "screens/marketing/flow_chain.h"
#include "screens/marketing/flow_detail_screen.h"
#include "services/mail_api.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_widgets.h"

namespace {

// One thin bar per e-mail of the chain, in the group's colour while the flow is on.
class FlowsEmailBars : public QWidget {
 public:
  // A negative count is taken as 0. Such a widget draws nothing but keeps its 6 px height, so the
  // row under the heading stays in place.
  FlowsEmailBars(qint64 count, QString group, bool on)
      : count_(std::max<qint64>(0, count)), group_(std::move(group)), on_(on) {
    setObjectName(QStringLiteral("emailBars"));
    setProperty("bars", count_);
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Asked for at paint time and not stored, so the next repaint after a theme change already has
  // the new colour.
  QColor colour() const {
    const Pu pu = Pu::now();
    return on_ ? pu.group(group_) : QColor::fromRgba(pu.isDark ? 0xFF4A4F6AU : 0xFFC9CCD8U);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Leaves before the division by count_ further down.
    if (count_ <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Long chains close their gaps so that every bar keeps a share of the row.
    const double gap = count_ > 1 ? std::min(4.0, width() * 0.3 / double(count_ - 1)) : 0.0;
    // The gaps together take at most 30 % of the width, so a bar keeps a positive width whenever
    // the widget has one. At 200 px, 5 bars get 4 px gaps and (200 - 16) / 5 = 36.8 px each; 100
    // bars get gaps of 60 / 99, about 0.6 px, and 1.4 px each.
    const double w = (width() - gap * double(count_ - 1)) / double(count_);
    if (w <= 0) return;
    for (qint64 i = 0; i < count_; ++i) {
      QPainterPath bar;
      bar.addRoundedRect(QRectF(double(i) * (w + gap), 0, w, 6), 3, 3);
      p.fillPath(bar, colour());
    }
  }

 private:
  qint64 count_;
  QString group_;
  bool on_;
};

// The group's 10 by 10 square.
class FlowsGroupSquare : public QWidget {
 public:
  explicit FlowsGroupSquare(QString key) : key_(std::move(key)) { setFixedSize(10, 10); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 2, 2);
    p.fillPath(box, Pu::now().group(key_));
  }

 private:
  QString key_;
};

// The style is handed over as a function of the theme, with bold copied into it, so it does not
// depend on this call's locals.
PuLabel* flowsFigure(const QString& text, const QString& name, bool bold = false) {
  auto* l = new PuLabel(
      text,
      [bold](const Pu& pu) {
        PuTextStyle s = pu.small();
        if (bold) s.weight = 700;
        return s;
      },
      1);
  l->setObjectName(name);
  return l;
}

}  // namespace

FlowsTab::FlowsTab(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FlowsTab"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // The layout above must be in place first, because rebuild() hands it to puSwapList. loading_
  // starts as true, so this first pass already shows the waiting state and not an empty list.
  rebuild();
  // The task is not awaited here: it runs at once up to its first co_await and goes on when the
  // reply is in.
  _load();
}

// Works on the flows already held, without a request. A key other than "on" and "off" lets all
// flows pass, and one that is not among the chips leaves no chip selected.
void FlowsTab::setFilter(const QString& key) {
  filter_ = key;
  rebuild();
}

int FlowsTab::onCount() const {
  int n = 0;
  // Counts over all groups and without regard to the filter, which is what the chips in content()
  // need.
  for (const Json& f : flows_) n += isTrue(json::at(f, "enabled")) ? 1 : 0;
  return n;
}

QString FlowsTab::emailsText(const Json& emails) {
  const qint64 n = crm_lux::lxN(emails);
  if (n < 2) return QStringLiteral("একটা ইমেইল");
  return toBn(n) + QStringLiteral(" ইমেইলের ধারা");
}

void FlowsTab::rebuild() {
  QPointer<FlowsTab> self(this);
  // puState gets the emptiness, the error and the loading flag and picks what to show; content()
  // is the builder for the filled list. The retry handler goes through self because it stays
  // behind in the built widget.
  QWidget* shown = puState(
      flows_.empty(), error_, loading_, [this]() { return content(); },
      [self]() {
        if (self) self->_load();
      });
  // The cast relies on the QVBoxLayout set in the constructor. list_ is a QPointer, so it turns
  // null by itself when the old list is deleted.
  puSwapList(static_cast<QBoxLayout*>(layout()), list_, shown, QStringLiteral("flowsList"),
             weakReload(this, &FlowsTab::_load));
}

// Builds a fresh column from groups_, flows_ and filter_. The column has no parent yet; whoever
// receives it has to place it.
QWidget* FlowsTab::content() {
  QPointer<FlowsTab> self(this);
  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* note = new PuNote(kNote, QStringLiteral("auto_awesome"), PuTone::primary);
  note->setObjectName(QStringLiteral("flowsNote"));
  col->addWidget(note);

  const int all = int(flows_.size());
  const int on = onCount();
  auto* chips = new QWidget;
  chips->setObjectName(QStringLiteral("flowChips"));
  auto* cl = new FlowLayout(chips, 0, 0);
  const std::pair<const char*, QString> keys[] = {
      {"all", QStringLiteral("সব")}, {"on", QStringLiteral("চালু")}, {"off", QStringLiteral("বন্ধ")}};
  for (const auto& [key, label] : keys) {
    const QString k = QString::fromLatin1(key);
    // The counts come from all flows, not from the filtered ones, so they stay the same when the
    // filter changes. With 8 flows of which 5 are on, the chips tell 8, 5 and 3.
    const qint64 count = k == u"all" ? all : k == u"on" ? on : all - on;
    // A tap replaces the very list this chip belongs to, so the handler keeps its own copy of the
    // key and a weak pointer to the tab.
    auto* chip = new PuChip(
        label, filter_ == k,
        [self, k]() {
          if (self) self->setFilter(k);
        },
        count);
    chip->setObjectName(QStringLiteral("chip_") + k);
    cl->addWidget(chip);
  }
  col->addWidget(chips);
  col->addSpacing(8);

  const auto passes = [this](const Json& f) {
    const bool isOn = isTrue(json::at(f, "enabled"));
    return filter_ == u"on" ? isOn : filter_ == u"off" ? !isOn : true;
  };
  // Groups appear in the order the service sent them, and the flows of a group keep their order in
  // flows_. A flow is placed by comparing its "group" text with the group's "key".
  for (const Json& g : groups_) {
    if (!g.is_object()) continue;
    const QString key = asText(json::at(g, "key"));
    QList<QWidget*> cards;
    for (const Json& f : flows_)
      if (f.is_object() && passes(f) && asText(json::at(f, "group")) == key) cards << _card(f, key);
    // A group without a card under the current filter shows no heading either.
    if (cards.isEmpty()) continue;
    auto* head = new QWidget;
    head->setObjectName(QStringLiteral("group_") + key);
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(2, 10, 2, 8);
    hl->setSpacing(10);
    hl->addWidget(new FlowsGroupSquare(key), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new PuLabel(
        asText(json::at(g, "label")) + QStringLiteral(" (") + asText(json::at(g, "en")) + QStringLiteral(")"),
        [](const Pu& pu) { return pu.h(15); });
    title->setObjectName(QStringLiteral("groupTitle"));
    texts->addWidget(title);
    texts->addWidget(new PuLabel(asText(json::at(g, "desc")), [](const Pu& pu) { return pu.small(); }));
    hl->addLayout(texts, 1);
    hl->addWidget(new PuBadge(asText(json::at(g, "phase")), PuTone::neutral), 0, Qt::AlignTop);
    col->addWidget(head);
    auto* grid = puGrid(cards, 12, 3);
    grid->setObjectName(QStringLiteral("grid_") + key);
    col->addWidget(grid);
    col->addSpacing(8);
  }
  return column;
}

QWidget* FlowsTab::_card(const Json& flow, const QString& groupKey) {
  QPointer<FlowsTab> self(this);
  // Copied out because flow refers into flows_, which the next reply replaces, while the handlers
  // below live on in the widgets.
  const QString kind = asText(json::at(flow, "kind"));
  const QString label = asText(json::at(flow, "label"));
  const bool on = isTrue(json::at(flow, "enabled"));
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);

  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  top->addWidget(new FlowEmojiSquare(asText(json::at(flow, "emoji")), groupKey, 38), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  auto* name = new PuLabel(label, [on](const Pu& pu) {
    PuTextStyle s = pu.h(14.5);
    s.color = on ? pu.text() : pu.mutedText();
    return s;
  });
  name->setObjectName(QStringLiteral("flowLabel"));
  texts->addWidget(name);
  auto* trig = new QHBoxLayout;
  trig->setSpacing(4);
  trig->addWidget(new PuGlyph(QStringLiteral("bolt"), 14, [](const Pu& pu) { return pu.mutedText(); }), 0,
                  Qt::AlignTop);
  auto* trigger = new PuLabel(
      asText(json::at(flow, "trigger")), [](const Pu& pu) { return pu.small(); }, 2);
  trigger->setObjectName(QStringLiteral("flowTrigger"));
  trig->addWidget(trigger, 1);
  texts->addLayout(trig);
  top->addLayout(texts, 1);
  // The switch keeps its press: the card under it does not see the tap.
  auto* sw = new PuSwitch(on, [self, kind, label](bool v) {
    if (self) self->_toggle(kind, label, v);
  });
  sw->setObjectName(QStringLiteral("flowSwitch"));
  top->addWidget(sw, 0, Qt::AlignTop);
  col->addLayout(top);

  auto* bars = new QHBoxLayout;
  bars->setSpacing(8);
  const qint64 emails = crm_lux::lxN(json::at(flow, "emails"));
  auto* barWidget = new FlowsEmailBars(emails, groupKey, on);
  bars->addWidget(barWidget, 1, Qt::AlignVCenter);
  // The badge needs an exact true in the nested "journey" object; a flow without one simply has no
  // badge.
  if (isTrue(json::at(json::at(flow, "journey"), "push_on"))) {
    auto* push = new PuBadge(QStringLiteral("🔔 আগে নোটিফিকেশন"), PuTone::neutral);
    push->setObjectName(QStringLiteral("pushBadge"));
    bars->addWidget(push, 0);
  }
  col->addLayout(bars);

  auto* figures = new QWidget;
  figures->setObjectName(QStringLiteral("flowFigures"));
  auto* fl = new FlowLayout(figures, 12, 4);
  fl->addWidget(flowsFigure(emailsText(json::at(flow, "emails")), QStringLiteral("figEmails")));
  const qint64 active = crm_lux::lxN(json::at(flow, "active"));
  if (active > 0)
    fl->addWidget(
        flowsFigure(QStringLiteral("এখন ভেতরে ") + crm_lux::lxCount(active), QStringLiteral("figActive")));
  // An open rate tells nothing before the first e-mail has gone out, so it waits for a sent count
  // above 0.
  if (crm_lux::lxN(json::at(flow, "sent")) > 0)
    fl->addWidget(
        flowsFigure(QStringLiteral("খোলা ") + puPct(json::at(flow, "open_rate")), QStringLiteral("figOpen")));
  // Tested for null and not for zero: a goal rate of 0 is a result and is shown, while null means
  // there is none to show.
  const Json& goal = json::at(flow, "goal_rate");
  if (!goal.is_null())
    fl->addWidget(flowsFigure(QStringLiteral("লক্ষ্য ") + puPct(goal), QStringLiteral("figGoal"), true));
  col->addWidget(figures);

  auto* badges = new QWidget;
  badges->setObjectName(QStringLiteral("flowBadges"));
  auto* bl = new FlowLayout(badges, 6, 6);
  const Json& from = json::at(flow, "from");
  // A flow without an origin text gets no empty pill.
  if (!asText(from).isEmpty()) {
    // The word for "new" gets the highlighted pill with the star, and only when the value is a
    // real string; other origins appear neutral in their own words.
    auto* origin = from.is_string() && asText(from) == u"নতুন"
                       ? new PuBadge(QStringLiteral("✦ নতুন"), PuTone::primary)
                       : new PuBadge(asText(from), PuTone::neutral);
    origin->setObjectName(QStringLiteral("originBadge"));
    bl->addWidget(origin);
  }
  if (isTrue(json::at(flow, "customized"))) {
    auto* changed = new PuBadge(QStringLiteral("বদলানো"), PuTone::warn);
    changed->setObjectName(QStringLiteral("customizedBadge"));
    bl->addWidget(changed);
  }
  col->addWidget(badges);
  // Takes up the spare height, so the content stays at the top when a card is taller than it needs
  // to be.
  col->addStretch(1);

  auto* card = new PuCard(box, {16, 16, 16, 16}, {0, 0, 0, 0}, [self, kind]() {
    if (self) self->_open(kind);
  });
  card->setObjectName(QStringLiteral("flow_") + kind);
  return card;
}

// Changes only the local copy and redraws, so the chip counts, the bar colours and the filter
// agree at once. Under the "on" filter a flow switched off leaves the list right away.
void FlowsTab::_setOn(const QString& kind, bool on) {
  for (Json& f : flows_)
    if (f.is_object() && asText(json::at(f, "kind")) == kind) f["enabled"] = on;
  rebuild();
}

QCoro::Task<> FlowsTab::_load() {
  const PageGuard guard(this);
  loading_ = true;
  // The waiting state is drawn only while there is nothing else to show; a reload leaves the
  // present cards standing until the reply comes.
  if (flows_.empty()) rebuild();
  const ApiReply reply = co_await MailApi::flows();
  // The tab may have been destroyed during the wait, and from here on its members are written.
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    const Json& g = reply["groups"];
    const Json& f = reply["flows"];
    // Anything but an array becomes an empty one, so the loops in content() can rely on the type.
    groups_ = g.is_array() ? g : Json::array();
    flows_ = f.is_array() ? f : Json::array();
    error_.reset();
  } else {
    // The flows of the last good reply are kept next to the error. A failure without a message
    // gets a general text, so error_ is never an empty string here.
    error_ = reply.message().isEmpty() ? QStringLiteral("লোড হয়নি") : reply.message();
  }
  rebuild();
}

// The texts are taken by value because the coroutine goes on after its caller has returned, and
// the rebuild in _setOn replaces the switch whose handler started it.
QCoro::Task<> FlowsTab::_toggle(QString kind, QString label, bool on) {
  const PageGuard guard(this);
  // Shown before the service has answered, so the switch reacts at once.
  _setOn(kind, on);
  const ApiReply reply = co_await MailApi::flowSave(kind, on);
  if (!guard) co_return;
  if (!reply.success()) {
    // Goes back to the opposite of the requested state, which is what the switch showed before the
    // press, and needs no new load.
    _setOn(kind, !on);
    puToast(this, reply["message"]);
    co_return;
  }
  puToast(this, label + QStringLiteral(" — ") + (on ? QStringLiteral("চালু") : QStringLiteral("বন্ধ")));
}

QCoro::Task<> FlowsTab::_open(QString kind) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // When the push is over the flows are fetched again whatever the detail screen returned, since a
  // flow may have been changed there.
  co_await nav->push(new FlowDetailScreen(kind));
  if (!guard) co_return;
  co_await _load();
}
