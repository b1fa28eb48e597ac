/*
 * Shows one automation, named by kind_, and lets it be switched, reset and edited. _load() fetches
 * the data into detail_ and copies the rule values into rules_, then rebuild() replaces the page's
 * content from both. Rule edits go through setRule() into rules_ alone and wait for _saveParams(),
 * while the switch and the reset write at once and load again. The step and journey editors open
 * on top of the page and cause a reload only when they answer true. Each coroutine checks its
 * guard after an await before it touches the page, which may have closed meanwhile.
 */
#include "screens/marketing/flow_detail_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "screens/marketing/festival_card.h"
#include "screens/marketing/flow_chain.h"
#include "screens/marketing/flow_people_screen.h"
#include "screens/marketing/flow_step_editor_screen.h"
#include "screens/marketing/journey_email_editor_screen.h"
#include "screens/marketing/mail_log_screen.h"
#include "screens/marketing/referral_screen.h"
#include "services/mail_api.h"
#include "widgets/console/console_logic.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_params.h"

namespace {

// Made while the base class is still being constructed, before any member exists, so the
// constructor has to find it again by its object name.
QWidget* detailBarHolder() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("rulesBar"));
  return w;
}

QWidget* detailIconLine(const QString& icon, const QString& text, const QString& name) {
  auto* row = new QWidget;
  row->setObjectName(name);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  l->addWidget(new PuGlyph(icon, 15, [](const Pu& pu) { return pu.mutedText(); }), 0, Qt::AlignTop);
  l->addWidget(new PuLabel(text, [](const Pu& pu) { return pu.body(pu.softText(), 13); }), 1);
  return row;
}

}  // namespace

FlowDetailScreen::FlowDetailScreen(QString kind)
    : PuPage(QStringLiteral("অটোমেশন"), QString(), new QWidget, {}, new PuBottomBar({detailBarHolder()})),
      kind_(std::move(kind)) {
  setObjectName(QStringLiteral("FlowDetailScreen"));
  auto* lay = new QVBoxLayout(body());
  lay->setContentsMargins(0, 0, 0, 0);
  // The search looks at direct children only, so the holder has to stay directly under the bar.
  // The lines below and fillBar() use the result without a null test.
  barHolder_ = bottomBar()->findChild<QWidget*>(QStringLiteral("rulesBar"), Qt::FindDirectChildrenOnly);
  auto* row = new QHBoxLayout(barHolder_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  barHolder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  fillBar();
  rebuild();
  // The task is dropped on purpose: QCoro tasks start at once, so this runs up to its first await
  // here and goes on after the constructor returns.
  _load();
}

Json FlowDetailScreen::f() const { return asMap(json::at(detail_, "flow")); }

bool FlowDetailScreen::journeyOnly() const { return isTrue(json::at(f(), "journey_only")); }

// A journey-only automation has its state in the journey's e-mail, not in the flow's own field.
// _toggle() makes the same choice when it writes; the two must agree or the switch would show one
// value and change another.
bool FlowDetailScreen::isOn() const {
  if (journeyOnly()) return isTrue(json::at(json::at(detail_, "journey"), "email_on"));
  return isTrue(json::at(f(), "enabled"));
}

// The last figure adds two counts: 3 under exit and 2 under skip show as 5 stopped.
QString FlowDetailScreen::peopleLine(const Json& p) {
  return QStringLiteral("এখন ভেতরে ") + crm_lux::lxCount(crm_lux::lxN(json::at(p, "active"))) +
         QStringLiteral(" · শেষ করেছেন ") + crm_lux::lxCount(crm_lux::lxN(json::at(p, "done"))) +
         QStringLiteral(" · লক্ষ্য পূরণে বের ") + crm_lux::lxCount(crm_lux::lxN(json::at(p, "goal"))) +
         QStringLiteral(" · থামানো ") +
         crm_lux::lxCount(crm_lux::lxN(json::at(p, "exit")) + crm_lux::lxN(json::at(p, "skip")));
}

// Booleans are stored as 1 or 0, so true becomes 1 in what is sent. Any call marks the rules as
// changed, even one that puts the old value back. Only the bar is drawn again, not the page, so
// the row being edited stays in place.
void FlowDetailScreen::setRule(const QString& name, const Json& value) {
  rules_[name.toStdString()] = value.is_boolean() ? Json(value.get<bool>() ? 1 : 0) : value;
  changed_ = true;
  fillBar();
}

// Rebuilds the bar from changed_ and saving_, so it has to be called after either one changes.
// While saving, the button gets another label and an empty tap function.
void FlowDetailScreen::fillBar() {
  bottomBar()->setVisible(changed_);
  clearLayout(barHolder_->layout());
  auto* row = static_cast<QHBoxLayout*>(barHolder_->layout());
  auto* text = new PuLabel(
      QStringLiteral("নিয়ম বদলেছেন — সংরক্ষণ করুন"), [](const Pu& pu) { return pu.body(pu.text(), 13.5); }, 1);
  text->setObjectName(QStringLiteral("rulesBarText"));
  row->addWidget(text, 1, Qt::AlignVCenter);
  QPointer<FlowDetailScreen> self(this);
  auto* save = new PuButton(saving_ ? QStringLiteral("সংরক্ষণ হচ্ছে…") : QStringLiteral("সংরক্ষণ"), QStringLiteral("check"),
                            saving_ ? std::function<void()>() : [self]() {
                              if (self) self->_saveParams();
                            },
                            {.primary = true});
  save->setObjectName(QStringLiteral("rulesSave"));
  row->addWidget(save);
}

// Collects the cards in page order and adds them to the column at the end, so an optional card is
// left out just by not being appended. Callbacks hold a QPointer to the page and read detail_ when
// they run, not a copy from when the card was built.
QWidget* FlowDetailScreen::content() {
  QPointer<FlowDetailScreen> self(this);
  const Json flow = f();
  const bool jOnly = journeyOnly();
  const bool on = isOn();
  QList<QWidget*> children;

  // 1. The head.
  auto* head = new QWidget;
  auto* hl = new QHBoxLayout(head);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(14);
  auto* square = new FlowEmojiSquare(asText(json::at(flow, "emoji")), asText(json::at(flow, "group")), 48);
  hl->addWidget(square, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  auto* label = new PuLabel(asText(json::at(flow, "label")), [](const Pu& pu) { return pu.h(18); });
  label->setObjectName(QStringLiteral("flowLabel"));
  col->addWidget(label);
  col->addWidget(detailIconLine(QStringLiteral("bolt"),
                                QStringLiteral("শুরু হয়: ") + asText(json::at(flow, "trigger")),
                                QStringLiteral("flowTrigger")));
  col->addWidget(detailIconLine(QStringLiteral("flag"),
                                QStringLiteral("লক্ষ্য: ") + asText(json::at(flow, "goal")),
                                QStringLiteral("flowGoal")));
  auto* badges = new QHBoxLayout;
  badges->setSpacing(6);
  // A flow without an origin text gets no empty pill.
  if (const QString from = asText(json::at(flow, "from")); !from.isEmpty()) {
    auto* origin = new PuBadge(from, PuTone::neutral);
    origin->setObjectName(QStringLiteral("flowFrom"));
    badges->addWidget(origin);
  }
  auto* state = on ? new PuBadge(QStringLiteral("চালু"), PuTone::good, QStringLiteral("check"))
                   : new PuBadge(QStringLiteral("বন্ধ"), PuTone::neutral, QStringLiteral("pause"));
  state->setObjectName(QStringLiteral("flowState"));
  badges->addWidget(state);
  const QString by = asText(json::at(flow, "updated_by"));
  if (!by.isEmpty()) {
    auto* changedBy = new PuBadge(QStringLiteral("শেষ বদলেছেন ") + by + QStringLiteral(" · ") +
                                      puWhen(json::at(flow, "updated_at"), true),
                                  PuTone::neutral);
    changedBy->setObjectName(QStringLiteral("flowUpdatedBy"));
    badges->addWidget(changedBy);
  }
  badges->addStretch(1);
  col->addLayout(badges);
  hl->addLayout(col, 1);
  // Writes straight away through _toggle(); it doesn't go through rules_ or the save bar.
  auto* sw = new PuSwitch(on, [self](bool v) {
    if (self) self->_toggle(v);
  });
  sw->setObjectName(QStringLiteral("flowSwitch"));
  hl->addWidget(sw, 0, Qt::AlignTop);
  auto* headCard = new PuCard(head);
  headCard->setObjectName(QStringLiteral("flowHead"));
  children << headCard;

  // 2. The figures.
  if (!jOnly) {
    const Json stats = asMap(json::at(detail_, "stats"));
    QList<QWidget*> tiles{
        new PuKpi(
            QStringLiteral("এখন ফ্লোর ভেতরে"), crm_lux::lxCount(crm_lux::lxN(json::at(stats, "active"))),
            QStringLiteral("groups"),
            QStringLiteral("৩০ দিনে ঢুকেছেন ") + crm_lux::lxCount(crm_lux::lxN(json::at(stats, "entered")))),
        new PuKpi(QStringLiteral("খোলার হার"), puPct(json::at(stats, "open_rate")), QStringLiteral("drafts"),
                  QStringLiteral("পাঠানো ") + crm_lux::lxCount(crm_lux::lxN(json::at(stats, "sent"))) +
                      QStringLiteral(" (৩০ দিন)")),
        new PuKpi(QStringLiteral("ক্লিকের হার"), puPct(json::at(stats, "click_rate")),
                  QStringLiteral("ads_click"), QStringLiteral("বোতামে চাপ")),
        new PuKpi(QStringLiteral("লক্ষ্য পূরণ"), puPct(json::at(stats, "goal_rate")), QStringLiteral("flag"),
                  asText(json::at(flow, "goal")))};
    auto* grid = puGrid(tiles);
    grid->setObjectName(QStringLiteral("flowTiles"));
    children << grid;
  }
  // 3. Invitation results.
  if (json::at(detail_, "referral").is_object()) children << new ReferralResultCard(detail_["referral"]);

  // 4. The chain.
  const Json& journey = json::at(detail_, "journey");
  auto* chainBox = new QWidget;
  auto* cb = new QVBoxLayout(chainBox);
  cb->setContentsMargins(0, 0, 0, 0);
  cb->addWidget(new PuCardHead(QStringLiteral("ধাপগুলো"), QStringLiteral("যেকোনো ধাপে চাপলে বদলানো যায়")));
  // The chain reads its data in the constructor and keeps none of it, so passing references into
  // detail_ is enough. The index it reports is the position in the steps list, which _openStep()
  // passes on unchanged.
  chain_ = new FlowChain(
      flow, json::at(detail_, "steps"), journey,
      [self](int i) {
        if (self) self->_openStep(i);
      },
      [self]() {
        if (self) self->_openJourney();
      });
  cb->addWidget(chain_);
  auto* stepsCard = new PuCard(chainBox);
  stepsCard->setObjectName(QStringLiteral("stepsCard"));
  children << stepsCard;

  // 5. The note.
  const QString note = asText(json::at(flow, "note"));
  if (!note.isEmpty()) {
    auto* n = new PuNote(note, QStringLiteral("lightbulb"), PuTone::primary);
    n->setObjectName(QStringLiteral("flowNote"));
    children << n;
  }
  // 6. and 7. The rules and the festival lists.
  QList<QWidget*> ruleRows;
  QList<QWidget*> festivals;
  for (const Json& spec : asList(json::at(detail_, "params"))) {
    // _load() skips the same entries when it fills rules_, so each spec shown here has had its
    // value copied there.
    if (!spec.is_object()) continue;
    const QString name = asText(json::at(spec, "name"));
    if (asText(json::at(spec, "type")) == u"events") {
      // The value comes from rules_ and not from the spec, so a rebuild draws edits that aren't
      // saved yet.
      auto* card = new FestivalCard(name, json::at(rules_, name), [self](const QString& n, const Json& list) {
        if (self) self->setRule(n, list);
      });
      festivals << card;
      continue;
    }
    // After storing, the row is given back the stored value, which may differ from the one it
    // sent: a true comes back as 1. The row is looked up by object name because it doesn't exist
    // yet when the lambda is made, so rule names must be unique on the page.
    auto* row = new PuParamRow(ParamSpec(spec), json::at(rules_, name), [self, name](const Json& v) {
      if (!self) return;
      self->setRule(name, v);
      if (auto* r = self->findChild<PuParamRow*>(QStringLiteral("rule_") + name))
        r->setValue(self->rules_[name.toStdString()]);
    });
    row->setObjectName(QStringLiteral("rule_") + name);
    ruleRows << row;
  }
  if (!ruleRows.isEmpty()) {
    auto* box = new QWidget;
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(
        new PuCardHead(QStringLiteral("নিয়ম"), QStringLiteral("সংরক্ষণের পর পরের ১৫ মিনিটের মধ্যে কাজ শুরু হয়")));
    for (QWidget* r : ruleRows) bl->addWidget(r);
    auto* rulesCard = new PuCard(box);
    rulesCard->setObjectName(QStringLiteral("rulesCard"));
    children << rulesCard;
  }
  children << festivals;

  // 8. Who is inside.
  if (!jOnly) {
    auto* box = new QWidget;
    auto* pl = new QHBoxLayout(box);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(10);
    pl->addWidget(new PuGlyph(QStringLiteral("group"), 20, [](const Pu& pu) { return pu.accent(); }));
    auto* pc = new QVBoxLayout;
    pc->addWidget(new PuLabel(QStringLiteral("কারা আছেন"), [](const Pu& pu) { return pu.h(14.5); }));
    auto* line =
        new PuLabel(peopleLine(json::at(detail_, "people")), [](const Pu& pu) { return pu.small(); });
    line->setObjectName(QStringLiteral("peopleLine"));
    pc->addWidget(line);
    pl->addLayout(pc, 1);
    pl->addWidget(
        new PuGlyph(QStringLiteral("chevron_right"), 20, [](const Pu& pu) { return pu.mutedText(); }));
    auto* people = new PuCard(box, {16, 14, 16, 14}, {0, 0, 0, 12}, [self]() {
      if (!self) return;
      QStringList labels;
      // Gathered at the tap, in step order, so they match the latest load.
      for (const Json& s : asList(json::at(self->detail_, "steps"))) labels << asText(json::at(s, "label"));
      if (Navigator* nav = Navigator::of(self))
        nav->open(new FlowPeopleScreen(self->kind_, asText(json::at(self->f(), "label")), labels));
    });
    people->setObjectName(QStringLiteral("peopleCard"));
    children << people;
  }
  // 9. The rules every automation keeps.
  children << new PuNote(
      QStringLiteral(
          "সব অটোমেশনে ভদ্রতার নিয়ম: দিনে ও সপ্তাহে একজনকে নির্দিষ্ট সংখ্যার বেশি মার্কেটিং ইমেইল নয় (সেটিংস) · "
          "লক্ষ্য পূরণ হলে সাথে সাথে বের · ইমেইল বন্ধ করলে, \"যোগাযোগ করবেন না\" বা সানসেট হলে থামে · একসাথে দুটো "
          "মিললে বেশি জরুরিটা আগে (কার্ট › কেনার পরের যত্ন › …)।"),
      QStringLiteral("shield"), PuTone::primary);
  auto* column = new QWidget;
  auto* c = new QVBoxLayout(column);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);
  for (QWidget* w : children) c->addWidget(w);
  return column;
}

// Called after each load and before the first one. Until data has arrived the title from the
// constructor stays and no actions are set.
void FlowDetailScreen::rebuild() {
  QPointer<FlowDetailScreen> self(this);
  if (loaded_) {
    const Json flow = f();
    setTitle(asText(json::at(flow, "emoji")) + u' ' + asText(json::at(flow, "label")),
             flowTypeText(asText(json::at(flow, "type"))));
    QList<QWidget*> actions;
    auto* log = new PuIconBtn(QStringLiteral("receipt_long"), QStringLiteral("এই অটোমেশনের লগ"), [self]() {
      if (!self) return;
      if (Navigator* nav = Navigator::of(self))
        nav->open(new MailLogScreen(self->kind_, 0, 0, asText(json::at(self->f(), "label"))));
    });
    log->setObjectName(QStringLiteral("logAction"));
    actions << log;
    if (!journeyOnly()) {
      auto* reset =
          new PuIconBtn(QStringLiteral("restart_alt"), QStringLiteral("শুরুর অবস্থায় ফেরান"), [self]() {
            if (self) self->_reset();
          });
      reset->setObjectName(QStringLiteral("resetAction"));
      actions << reset;
    }
    setActions(actions);
  }
  QWidget* shown = puState(
      !loaded_, error_, loading_, [this]() { return content(); },
      [self]() {
        if (self) self->_load();
      });
  puSwapList(body()->layout(), list_, shown, QStringLiteral("detailList"),
             weakReload(this, &FlowDetailScreen::_load));
  // _load() may just have cleared changed_, so the bar has to follow.
  fillBar();
}

// The first load draws the page at once to show that it is loading; later ones leave the present
// content up until the answer is in.
QCoro::Task<> FlowDetailScreen::_load() {
  const PageGuard guard(this);
  loading_ = true;
  if (!loaded_) rebuild();
  const ApiReply reply = co_await MailApi::flowGet(kind_);
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    detail_ = reply.data;
    // Starts again from the loaded values, so unsaved edits end here whichever action asked for
    // the reload. That is why changed_ is cleared along with it.
    rules_ = Json::object();
    for (const Json& spec : asList(json::at(detail_, "params")))
      if (spec.is_object()) rules_[asText(json::at(spec, "name")).toStdString()] = json::at(spec, "value");
    changed_ = false;
    error_.reset();
    loaded_ = true;
  } else {
    // On failure detail_, rules_ and changed_ stay as they were, and after an earlier success
    // loaded_ stays true as well, so unsaved edits are still held. A reply without a message gets
    // a general text.
    error_ = reply.message().isEmpty() ? QStringLiteral("লোড হয়নি") : reply.message();
  }
  rebuild();
}

QCoro::Task<> FlowDetailScreen::_toggle(bool on) {
  // The ticket is a local, so it is held through both the write and the reload; a call that gets
  // none ends without doing anything.
  const InFlight::Ticket ticket = writes_.take(QStringLiteral("switch"));
  if (!ticket) co_return;
  const PageGuard guard(this);
  // One await per branch: a co_await inside a conditional expression miscompiles here.
  ApiReply reply;
  // Same split as isOn(): here the journey's own kind is saved instead of kind_.
  if (journeyOnly()) {
    const QString journey = asText(json::at(json::at(detail_, "journey"), "kind"));
    reply = co_await MailApi::autoSave(journey, on);
  } else {
    reply = co_await MailApi::flowSave(kind_, on);
  }
  if (!guard) co_return;
  puToast(this, reply["message"]);
  // Reloads after a refusal too, which sets the switch back to the state the server holds.
  co_await _load();
}

// Sends every rule value, not just the changed ones. A plain flag guards against a second save
// because fillBar() needs it for the button as well.
QCoro::Task<> FlowDetailScreen::_saveParams() {
  if (saving_) co_return;
  const PageGuard guard(this);
  saving_ = true;
  fillBar();
  // nullopt leaves the on/off state out of this write; only _toggle() sends it.
  const ApiReply reply = co_await MailApi::flowSave(kind_, std::nullopt, rules_);
  if (!guard) co_return;
  saving_ = false;
  fillBar();
  puToast(this, reply["message"]);
  // Only success reloads, which clears changed_ and hides the bar. After a failure the edits and
  // the bar remain, ready for another try.
  if (reply.success()) co_await _load();
}

QCoro::Task<> FlowDetailScreen::_reset() {
  // Taken before the question is asked, so the ticket also covers the time the dialog is open.
  const InFlight::Ticket ticket = writes_.take(QStringLiteral("reset"));
  if (!ticket) co_return;
  const PageGuard guard(this);
  const bool yes = co_await puConfirm(this, QStringLiteral("শুরুর অবস্থায় ফেরাবেন?"),
                                      QStringLiteral("এই অটোমেশনের সব ধাপের লেখা, দিন ও নিয়ম শুরুর অবস্থায় ফিরে "
                                                     "যাবে। (যাত্রার প্রথম ইমেইল আলাদা — সেটা বদলাবে না।)"),
                                      QStringLiteral("ফেরান"), true);
  // The page may have closed while the dialog was open, so the guard counts as much as the answer.
  if (!guard || !yes) co_return;
  const ApiReply reply = co_await MailApi::flowReset(kind_);
  if (!guard) co_return;
  puToast(this, reply["message"]);
  co_await _load();
}

QCoro::Task<> FlowDetailScreen::_openStep(int index) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // The editor also gets rules_, so it works with the values now on the page, including those not
  // yet saved.
  const QVariant r = co_await nav->push(new FlowStepEditorScreen(detail_, index, rules_));
  if (!guard) co_return;
  // The type is tested first because toBool() also converts other values: a text such as "abc"
  // would count as true. Closing without a boolean answer therefore loads nothing.
  if (r.typeId() == QMetaType::Bool && r.toBool()) co_await _load();
}

QCoro::Task<> FlowDetailScreen::_openJourney() {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const Json& journey = json::at(detail_, "journey");
  // Made before the await: g++ 12 destroys a conditional's temporary inside a co_await twice.
  auto* editor = new JourneyEmailEditorScreen(asMap(journey), json::at(detail_, "vars"),
                                              asText(json::at(detail_, "me_email")));
  const QVariant r = co_await nav->push(editor);
  if (!guard) co_return;
  if (r.typeId() == QMetaType::Bool && r.toBool()) co_await _load();
}
