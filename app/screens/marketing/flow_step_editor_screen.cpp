/*
 * Edits a single e-mail step of an automation and sends it for saving, preview or a test mail. The
 * constructor copies what it needs out of the automation's reply and builds the cards once;
 * arrange() later only places those same cards in one or two columns. The parameter rows write to
 * on_, days_ and smart_, while the texts live in draft(), and the three send methods read both at
 * the moment they are called. The chosen subject variant is shared by the preview and the test,
 * and its switch exists only while there is a second subject.
 */
#include "screens/marketing/flow_step_editor_screen.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QVBoxLayout>

#include "build_settings.h"
#include "core/ui/layouts.h"
#include "core/ui/scroll_list.h"
#include "screens/marketing/mail_draft.h"
#include "services/mail_api.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_params.h"

namespace {

Json stepAt(const Json& steps, int i) {
  const Json& s = json::at(asList(steps), qsizetype(i));
  return asMap(s);
}

// One figure of the results card: the value over its label.
QWidget* stepStatTile(const QString& label, const QString& value, const QString& name) {
  auto* tile = new QWidget;
  tile->setObjectName(name);
  auto* col = new QVBoxLayout(tile);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* v = new PuLabel(
      value, [](const Pu& pu) { return pu.num(20); }, 1, Qt::AlignHCenter);
  v->setObjectName(QStringLiteral("statValue"));
  col->addWidget(v);
  col->addWidget(new PuLabel(
      label, [](const Pu& pu) { return pu.small(); }, 1, Qt::AlignHCenter));
  return tile;
}

// A side without data still gets its text, with zero sent and a dash for the rate, so that A and B
// can be compared side by side.
QString abSide(const Json& side) {
  if (!side.is_object()) return QStringLiteral("০ পাঠানো · — খোলা");
  return crm_lux::lxCount(crm_lux::lxN(json::at(side, "sent"))) + QStringLiteral(" পাঠানো · ") +
         puPct(json::at(side, "open_rate")) + QStringLiteral(" খোলা");
}

}  // namespace

// The base class is constructed before flow_ and s_ exist, so its title, subtitle and draft have
// to be looked up in flowDetail directly. The members are filled from the same places in the body.
FlowStepEditorScreen::FlowStepEditorScreen(const Json& flowDetail, int stepIndex, const Json& ruleValues)
    : MailEditorPage(
          asText(json::at(stepAt(json::at(flowDetail, "steps"), stepIndex), "label")),
          asText(json::at(json::at(flowDetail, "flow"), "emoji")) + u' ' +
              asText(json::at(json::at(flowDetail, "flow"), "label")),
          new MailDraft(asMap(json::at(stepAt(json::at(flowDetail, "steps"), stepIndex), "email")),
                        asText(json::at(stepAt(json::at(flowDetail, "steps"), stepIndex), "subject_b"))),
          asText(json::at(flowDetail, "me_email"))) {
  setObjectName(QStringLiteral("FlowStepEditorScreen"));
  const Json& flow = json::at(flowDetail, "flow");
  flow_ = asMap(flow);
  const Json& steps = asList(json::at(flowDetail, "steps"));
  s_ = stepAt(steps, stepIndex);
  index_ = stepIndex;
  rules_ = asMap(ruleValues);
  vars_ = asList(json::at(flowDetail, "vars"));
  schedule_ = asText(json::at(flow_, "type")) == u"schedule";
  // The day is bounded by the neighbouring steps: 0 stands in before the first one and 60 after
  // the last. With steps on days 0, 3 and 7, the middle one gets the range 0 to 7 and the last one
  // 3 to 60. These bounds, like the other values here, must be set before whenCard() reads them.
  minDays_ = stepIndex <= 0 ? 0 : crm_lux::lxN(json::at(stepAt(steps, stepIndex - 1), "days"));
  maxDays_ = stepIndex + 1 >= qsizetype(steps.size())
                 ? 60
                 : crm_lux::lxN(json::at(stepAt(steps, stepIndex + 1), "days"));
  on_ = isTrue(json::at(s_, "on"));
  smart_ = isTrue(json::at(s_, "smart"));
  days_ = crm_lux::lxN(json::at(s_, "days"));

  QPointer<FlowStepEditorScreen> self(this);
  // Each draft field reports its focus here, which tells the page where a tapped word from the
  // chips card belongs.
  auto onFocus = [self](PuTextController* c) {
    if (self) self->focused(c);
  };
  const QList<QWidget*> fields = mailDraftFields(
      draft(), onFocus, true,
      QStringLiteral("যথেষ্ট পাঠানোর পর (সেটিংসে) যেটার খোলার হার বেশি, পরে সবাই সেটাই পাবেন।"));
  cards_ << whenCard()
         << mailEditorCard(QStringLiteral("ইমেইলের লেখা"),
                           QString::fromUtf8(BuildSettings::supportEmail) +
                               QStringLiteral(" থেকে ভেলুমানের সোনালি টেমপ্লেটে যায়"),
                           fields, QStringLiteral("textCard"))
         << mailEditorCard(
                QStringLiteral("ব্যক্তিগত শব্দ"),
                QStringLiteral("যে ঘরে লিখছেন সেখানে চাপ দিয়ে তারপর শব্দে চাপুন — প্রত্যেক পাঠকের আসল তথ্য বসে"),
                {varChips(vars_)}, QStringLiteral("varsCard"))
         << statsCard() << previewCard(QStringLiteral("আপনার নিজের তথ্য বসিয়ে দেখায়"));
  // This call covers a second subject that came with the reply; the connection below covers
  // typing. It runs after previewCard() because the switch is placed in the preview's top slot.
  syncVariantChoice();
  connect(draft()->subjectB(), &PuTextController::changed, this, [this]() { syncVariantChoice(); });
  auto* lay = new QVBoxLayout(host());
  lay->setContentsMargins(0, 0, 0, 0);
  // Starts with one column, as the width is not settled yet. The filter then picks the real
  // arrangement on the first resize.
  arrange(false);
  host()->installEventFilter(this);
}

QString FlowStepEditorScreen::kind() const { return asText(json::at(flow_, "kind")); }

QString FlowStepEditorScreen::stepKey() const { return asText(json::at(s_, "key")); }

// The value is kept even when no switch is shown, and a switch created later starts from it.
void FlowStepEditorScreen::setVariant(const QString& v) {
  variant_ = v;
  if (seg_) seg_->setCurrent(v);
}

// For a scheduled flow only the on/off row is built, so daysRow_ and smartRow_ stay null and users
// of their accessors must expect that. days_ and smart_ then keep their loaded values, which
// sendSave() still sends.
QWidget* FlowStepEditorScreen::whenCard() {
  QPointer<FlowStepEditorScreen> self(this);
  QList<QWidget*> rows;
  onRow_ = new PuParamRow(
      ParamSpec(Json{
          {"label", "এই ধাপ চালু"}, {"type", "bool"}, {"help", "বন্ধ করলে এই ইমেইলটা বাদ দিয়ে পরের ধাপে যায়"}}),
      Json(on_), [self](const Json& v) {
        if (!self) return;
        self->on_ = consoleBoolOn(v);
        self->markChanged();
        // The row is set from the stored member rather than from the raw input, so what it
        // displays and what will be saved agree.
        self->onRow_->setValue(Json(self->on_));
      });
  onRow_->setObjectName(QStringLiteral("stepOnRow"));
  rows << onRow_;
  if (!schedule_) {
    QString help = QStringLiteral("শুরু = ") + asText(json::at(flow_, "trigger"));
    // The first step has no predecessor, so the hint about following the previous step appears
    // only from index 1 on.
    if (index_ > 0) help += QStringLiteral(" · আগের ধাপের পরে হতে হবে");
    daysRow_ = new PuParamRow(ParamSpec(Json{{"label", "শুরুর কত দিন পর"},
                                             {"type", "int"},
                                             {"min", minDays_},
                                             {"max", maxDays_},
                                             {"unit", "দিন"},
                                             {"help", json::of(help)}}),
                              Json(days_), [self](const Json& v) {
                                if (!self) return;
                                self->days_ = crm_lux::lxN(v);
                                self->markChanged();
                                self->daysRow_->setValue(Json(self->days_));
                              });
    daysRow_->setObjectName(QStringLiteral("stepDaysRow"));
    rows << daysRow_;
    smartRow_ = new PuParamRow(
        ParamSpec(
            Json{{"label", "স্মার্ট সময়"},
                 {"type", "bool"},
                 {"help", "পাঠক যে ঘণ্টায় সবচেয়ে বেশি সক্রিয়, সেই সময়ে পাঠানো (সেটিংসে স্মার্ট সময় চালু থাকলে)"}}),
        Json(smart_), [self](const Json& v) {
          if (!self) return;
          self->smart_ = consoleBoolOn(v);
          self->markChanged();
          self->smartRow_->setValue(Json(self->smart_));
        });
    smartRow_->setObjectName(QStringLiteral("stepSmartRow"));
    rows << smartRow_;
  }
  const Json& cond = json::at(s_, "cond_label");
  if (cond.is_string() && !asText(cond).isEmpty()) {
    auto* note =
        new PuNote(QStringLiteral("শর্ত: ") + asText(cond) + QStringLiteral(" — না মিললে এই ধাপ বাদ পড়ে।"),
                   QStringLiteral("call_split"), PuTone::warn);
    note->setObjectName(QStringLiteral("condNote"));
    rows << note;
  }
  return mailEditorCard(QStringLiteral("কখন ও কীভাবে"), QString(), rows, QStringLiteral("whenCard"));
}

// The line is empty only when both sides are null. If just A has figures, B still appears as ০
// পাঠানো · — খোলা.
QString FlowStepEditorScreen::abLine(const Json& stats) {
  const Json& a = json::at(stats, "A");
  const Json& b = json::at(stats, "B");
  if (a.is_null() && b.is_null()) return {};
  return QStringLiteral("A: ") + abSide(a) + QStringLiteral("    B: ") + abSide(b);
}

QWidget* FlowStepEditorScreen::statsCard() {
  const Json& stats = json::at(s_, "stats");
  auto* tiles = new QWidget;
  auto* row = new QHBoxLayout(tiles);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(8);
  row->addWidget(
      stepStatTile(QStringLiteral("পাঠানো"), crm_lux::lxCount(crm_lux::lxN(json::at(stats, "sent"))),
                   QStringLiteral("statSent")),
      1);
  row->addWidget(
      stepStatTile(QStringLiteral("খোলা"), puPct(json::at(stats, "open_rate")), QStringLiteral("statOpen")),
      1);
  row->addWidget(
      stepStatTile(QStringLiteral("ক্লিক"), puPct(json::at(stats, "click_rate")), QStringLiteral("statClick")),
      1);
  row->addWidget(
      stepStatTile(QStringLiteral("অপেক্ষায়"), crm_lux::lxCount(crm_lux::lxN(json::at(s_, "waiting"))),
                   QStringLiteral("statWaiting")),
      1);
  QList<QWidget*> parts{tiles};
  const QString ab = abLine(stats);
  if (!ab.isEmpty()) {
    parts << new PuLabel(QStringLiteral("A/B ফল"), [](const Pu& pu) { return pu.h(13.5); });
    auto* line = new PuLabel(ab, [](const Pu& pu) { return pu.body(pu.softText(), 13); });
    line->setObjectName(QStringLiteral("abLine"));
    parts << line;
  }
  const Json& winner = json::at(s_, "ab_winner");
  if (!winner.is_null()) {
    auto* badge = new PuBadge(QStringLiteral("জয়ী: ") + asText(json::at(winner, "winner")) +
                                  QStringLiteral(" — এখন সবাই এটাই পাচ্ছেন"),
                              PuTone::good, QStringLiteral("emoji_events"));
    badge->setObjectName(QStringLiteral("winnerBadge"));
    // The holder's stretch takes up the spare width, so the badge stays at the left in its own
    // size instead of filling the card.
    auto* holder = new QWidget;
    auto* hl = new QHBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(badge);
    hl->addStretch(1);
    parts << holder;
  }
  return mailEditorCard(QStringLiteral("এই ধাপের ফল"), QStringLiteral("শেষ ৯০ দিন"), parts,
                        QStringLiteral("statsCard"));
}

// Creates or removes the A/B switch to match the second subject. It runs on each change of that
// text, but the comparison with seg_ lets it act only when the need changes: going from empty to
// "x" creates the switch, "x" to "xy" does nothing, and a text of spaces alone removes it.
void FlowStepEditorScreen::syncVariantChoice() {
  const bool show = !draft()->subjectB()->text().trimmed().isEmpty();
  if (show == bool(seg_)) return;
  if (!show) {
    retireWidget(seg_);
    // Cleared by hand because the QPointer empties itself only once the widget is destroyed, and
    // the test above must see the switch as gone at once.
    seg_ = nullptr;
    return;
  }
  QPointer<FlowStepEditorScreen> self(this);
  seg_ = new PuSeg({QStringLiteral("A"), QStringLiteral("B")},
                   {QStringLiteral("বিষয় A"), QStringLiteral("বিষয় B")}, variant_, [self](const QVariant& v) {
                     if (self) self->setVariant(v.toString());
                   });
  seg_->setObjectName(QStringLiteral("variantChoice"));
  previewTopSlot()->addWidget(seg_);
}

void FlowStepEditorScreen::arrange(bool twoColumns) {
  // Resizes arrive often, so an unchanged column count returns early. Since twoColumns_ already
  // starts as false, arranged_ is needed to let the very first arrange(false) through.
  if (arranged_ && twoColumns == twoColumns_) return;
  arranged_ = true;
  twoColumns_ = twoColumns;
  mailEditorArrange(host(), cards_, twoColumns, list_);
}

bool FlowStepEditorScreen::eventFilter(QObject* o, QEvent* e) {
  // The body's own width decides (the page's column may be narrower than the page).
  if (o == host() && e->type() == QEvent::Resize) arrange(host()->width() >= kTwoColumnsFrom);
  return MailEditorPage::eventFilter(o, e);
}

// Sends an object with a single entry under this step's key, so the other steps are not part of
// the request. The second subject is trimmed, which turns one made of spaces into an empty text,
// in line with the test in syncVariantChoice().
QCoro::Task<ApiReply> FlowStepEditorScreen::sendSave() {
  Json change = Json::object();
  change["days"] = days_;
  change["enabled"] = on_;
  change["smart"] = smart_;
  change["subject_b"] = json::of(draft()->subjectB()->text().trimmed());
  change["email"] = draft()->email();
  Json steps = Json::object();
  steps[stepKey().toStdString()] = std::move(change);
  return MailApi::flowSave(kind(), std::nullopt, std::nullopt, std::move(steps));
}

// Works on the texts as they stand on the page, saved or not. rules_ holds the rule values handed
// over when the page was opened, so rule changes made elsewhere after that do not show up here.
QCoro::Task<ApiReply> FlowStepEditorScreen::sendPreview() {
  return MailApi::flowPreview(kind(), json::of(stepKey()), draft()->email(), rules_,
                              draft()->subjectB()->text(), variant_);
}

// Takes the same inputs as the preview, plus the address, which is read from its field at the time
// of sending.
QCoro::Task<ApiReply> FlowStepEditorScreen::sendTest() {
  return MailApi::flowTest(kind(), json::of(stepKey()), draft()->email(), rules_, draft()->subjectB()->text(),
                           testAddress()->text(), variant_);
}
