/*
 * Edits one campaign in four step cards (audience, text, time, preview) and stores, schedules or
 * sends it. The current choices live in members such as aud_, count_ and when_; the fill methods
 * empty a holder or the bar and build it again from them, so a change sets the member first and
 * refills afterwards. body() gathers all of it for saving, while previews and test mails use
 * testContent(). The requests and dialogs are coroutines, and each checks its PageGuard after
 * waiting, before it touches the page.
 */
#include "screens/marketing/campaign_editor_screen.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "screens/marketing/mail_draft.h"
#include "services/mail_api.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_audience.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_params.h"

namespace {

// Two hours: the start offered when the record holds no readable one.
constexpr qint64 kCampaignDefaultAheadMs = 7200 * 1000LL;
// Five minutes: a scheduled start nearer than this is refused when sending.
constexpr qint64 kCampaignLeastAheadMs = 300 * 1000LL;
// 120 days: how far ahead the day picker goes. The LL suffix is needed, since 10,368,000,000 does
// not fit in 32 bits.
constexpr qint64 kCampaignLastDayMs = 10368000 * 1000LL;

// The day and time in Bangladesh (UTC+6 all year) a number of milliseconds from now (the app
// clock). A start is chosen and sent in the service's own time, the time of every stamp the lists
// show, so a device set to another zone schedules the hour that its staff member reads.
std::pair<QDate, QTime> campaignBdIn(qint64 ms) {
  // The shift is made before the value is split, so the day follows the hour: 20:30 UTC becomes
  // 02:30 of the next day. Seconds stay in the time, which matters when _save compares it.
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(Clock::nowMs() + ms, Qt::UTC).addSecs(6 * 3600);
  return {t.date(), t.time()};
}

// The step number in a small accent circle.
class CampaignStepNumber : public QWidget {
 public:
  explicit CampaignStepNumber(QString digit) : digit_(std::move(digit)) { setFixedSize(24, 24); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The palette is read at each paint, so a repaint after a theme change uses the new colours.
    const Pu pu = Pu::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(pu.accentTint());
    p.drawEllipse(QRectF(rect()));
    QFont f = pu.h(12.5).font();
    p.setFont(f);
    p.setPen(pu.accentInk());
    p.drawText(rect(), Qt::AlignCenter, digit_);
  }

 private:
  QString digit_;
};

// The head of a step: its number, title and (step 4 only) a line under the title.
QWidget* step(const QString& digit, const QString& title, const QString& sub = {}) {
  auto* head = new QWidget;
  head->setObjectName(QStringLiteral("stepHead"));
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(0, 0, 0, 4);
  row->setSpacing(10);
  row->addWidget(new CampaignStepNumber(digit), 0, Qt::AlignTop);
  // This layout has no parent until addLayout gives it to the row; its labels become children of
  // head then.
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  col->addWidget(new PuLabel(title, [](const Pu& pu) { return pu.h(15); }));
  if (!sub.isEmpty()) {
    auto* line = new PuLabel(sub, [](const Pu& pu) { return pu.small(); });
    line->setObjectName(QStringLiteral("stepSub"));
    col->addWidget(line);
  }
  row->addLayout(col, 1);
  return head;
}

// Puts the head and the step's widgets in one column on a card. Null entries in children are
// skipped, so a caller may pass an optional widget without testing it.
QWidget* campaignStepCard(QWidget* head, const QList<QWidget*>& children, const QString& name) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  col->addWidget(head);
  for (QWidget* c : children)
    if (c) col->addWidget(c);
  auto* card = new PuCard(box);
  card->setObjectName(name);
  return card;
}

// A named, empty column that stays in its card while the fill methods replace what is inside. The
// card's own layout therefore need not change when the contents do.
QWidget* campaignHolder(const QString& name) {
  auto* w = new QWidget;
  w->setObjectName(name);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  return w;
}

// Chooses by the spec's prefix: "tag:" followed by anything gives the tag icon. A spec without a
// known prefix, such as "all", falls through to the group icon.
QString campaignAudienceIcon(const QString& aud) {
  if (aud.startsWith(u"seg:")) return QStringLiteral("insights");
  if (aud.startsWith(u"tag:")) return QStringLiteral("sell");
  if (aud.startsWith(u"user:")) return QStringLiteral("person");
  return QStringLiteral("groups");
}

}  // namespace

// An empty record starts the draft with just a button text; otherwise the draft takes the record
// and its B subject. The record is copied for the draft and again for record_, so both can read
// it. Presets count only for a new campaign.
CampaignEditorScreen::CampaignEditorScreen(Json record, QString presetAud, QString presetLabel)
    : MailEditorPage(QStringLiteral("নতুন ক্যাম্পেইন"), QStringLiteral("নিজে লিখে পাঠানো ইমেইল"),
                     new MailDraft(asMap(record).empty() ? Json{{"button", "এখনই পড়ুন"}} : asMap(record),
                                   asText(json::at(asMap(record), "subject_b"))),
                     QString()),
      record_(asMap(record)),
      presetAud_(std::move(presetAud)),
      presetLabel_(std::move(presetLabel)) {
  setObjectName(QStringLiteral("CampaignEditorScreen"));
  id_ = crm_lux::lxN(json::at(record_, "id"));
  // Stays as it was at opening, even after a save has given the campaign an id. _refreshCount
  // relies on it when choosing the audience label.
  isNew_ = record_.empty();
  name_ = new PuTextController(asText(json::at(record_, "name")), this);
  if (isNew_) {
    aud_ = presetAud_.isEmpty() ? QStringLiteral("all") : presetAud_;
    audLabel_ = presetLabel_.isEmpty() ? QStringLiteral("সবাই") : presetLabel_;
  } else {
    aud_ = asText(json::at(record_, "audience"));
    audLabel_ = asText(json::at(record_, "audience_label"));
  }
  exclude_ = crm_lux::lxN(json::at(record_, "exclude_days"));
  const Json& local = json::at(record_, "scheduled_local");
  // A start in the record selects "later" even if it cannot be parsed; the time then falls back to
  // two hours ahead. That fallback is also set for "now", so switching to a chosen time has a
  // value to show.
  when_ = local.is_null() ? QStringLiteral("now") : QStringLiteral("later");
  if (const auto at = _parseLocal(asText(local))) {
    atDate_ = at->first;
    atTime_ = at->second;
  } else {
    std::tie(atDate_, atTime_) = campaignBdIn(kCampaignDefaultAheadMs);
  }
  testLabel_ = QStringLiteral("পরীক্ষার ইমেইল");
  setTitleById();

  // The name is held outside the draft, so its edits have to mark the page as changed here.
  connect(name_, &PuTextController::changed, this, [this]() { markChanged(); });
  connect(draft()->subjectB(), &PuTextController::changed, this, [this]() { syncVariantChoice(); });

  cards_ << audienceStep() << textStep() << whenStep()
         << previewCard(QString(), step(QStringLiteral("৪"), QStringLiteral("প্রিভিউ ও পরীক্ষা"),
                                        QStringLiteral("পাঠানোর আগে অবশ্যই নিজের কাছে একবার পাঠিয়ে দেখুন")));
  // Runs after the preview card is built, because it returns early while there is no slot for the
  // switch. A record with a stored B subject gets its A/B switch here.
  syncVariantChoice();
  auto* lay = new QVBoxLayout(host());
  lay->setContentsMargins(0, 0, 0, 0);
  // Starts in one column; the event filter installed next changes that once the host is resized to
  // the needed width.
  arrange(false);
  host()->installEventFilter(this);
  // The bar is drawn first without a count, so sending has no action until the count arrives.
  fillBar();
  _refreshCount();
  loadVars();
}

void CampaignEditorScreen::arrange(bool twoColumns) {
  // Resizes that do not cross the width limit stop here. arranged_ lets the first call through
  // even when the wanted layout equals the starting value of twoColumns_.
  if (arranged_ && twoColumns == twoColumns_) return;
  arranged_ = true;
  twoColumns_ = twoColumns;
  mailEditorArrange(host(), cards_, twoColumns, list_);
}

bool CampaignEditorScreen::eventFilter(QObject* o, QEvent* e) {
  // The body's own width decides (the page's column may be narrower than the page).
  if (o == host() && e->type() == QEvent::Resize) arrange(host()->width() >= kTwoColumnsFrom);
  return MailEditorPage::eventFilter(o, e);
}

// Reads a day of ten characters, a blank or T, and a time from position 11 on. Sixteen characters
// are the least that hold hours and minutes. A time part of 14:05:30 gives 14:05, as seconds are
// dropped; an invalid day or time gives no value.
std::optional<std::pair<QDate, QTime>> CampaignEditorScreen::_parseLocal(const QString& text) {
  if (text.size() < 16) return std::nullopt;
  QString t = text;
  const qsizetype blank = t.indexOf(u' ');
  if (blank >= 0) t[blank] = u'T';
  if (t.at(10) != u'T') return std::nullopt;
  const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
  const QTime tm = QTime::fromString(t.mid(11), Qt::ISODate);
  if (!d.isValid() || !tm.isValid()) return std::nullopt;
  return std::make_pair(d, QTime(tm.hour(), tm.minute()));
}

// Writes day and time with a blank between them, a form _parseLocal can read back. Month, day,
// hour and minute are padded to two digits, so 9:05 becomes 09:05. The time button, the question
// before sending and the saved body all use this text.
QString CampaignEditorScreen::_atStr() const {
  return QString::number(atDate_.year()) + u'-' +
         QStringLiteral("%1").arg(atDate_.month(), 2, 10, QChar(u'0')) + u'-' +
         QStringLiteral("%1").arg(atDate_.day(), 2, 10, QChar(u'0')) + u' ' +
         QStringLiteral("%1").arg(atTime_.hour(), 2, 10, QChar(u'0')) + u':' +
         QStringLiteral("%1").arg(atTime_.minute(), 2, 10, QChar(u'0'));
}

// An id below 1 means not stored yet. _save calls this again after storing, which turns the title
// from new campaign to draft.
void CampaignEditorScreen::setTitleById() {
  setTitle(id_ < 1 ? QStringLiteral("নতুন ক্যাম্পেইন") : QStringLiteral("ক্যাম্পেইন (খসড়া)"),
           QStringLiteral("নিজে লিখে পাঠানো ইমেইল"));
}

void CampaignEditorScreen::setVariant(const QString& v) {
  variant_ = v;
  if (seg_) seg_->setCurrent(v);
}

// B replaces the subject only while its text is not blank. variant_ can still say B after that
// text was erased, and then the normal subject is used.
Json CampaignEditorScreen::testContent() const {
  Json email = draft()->email();
  const QString b = draft()->subjectB()->text().trimmed();
  if (variant_ == u"B" && !b.isEmpty()) email["subject"] = json::of(b);
  return email;
}

QWidget* CampaignEditorScreen::audienceStep() {
  QPointer<CampaignEditorScreen> self(this);
  audHolder_ = campaignHolder(QStringLiteral("audienceHolder"));
  fillAudience();
  excludeRow_ = new PuParamRow(
      ParamSpec(
          Json{{"label", "সম্প্রতি মার্কেটিং ইমেইল পেয়েছেন যাঁরা, তাঁদের বাদ দিন"},
               {"type", "choice"},
               {"default", "0"},
               {"options", {{"0", "কাউকে বাদ নয়"}, {"3", "শেষ ৩ দিনে পেয়েছেন"}, {"7", "শেষ ৭ দিনে পেয়েছেন"}}},
               {"help", "একই মানুষকে খুব ঘন ঘন ইমেইল না দিতে"}}),
      Json(QString::number(exclude_).toStdString()), [self](const Json& v) {
        if (!self) return;
        bool ok = false;
        // The row works with text keys such as "3", so the choice is parsed back to a number. Text
        // that is no number gives 0, which excludes nobody.
        const qint64 n = textForm(v).toLongLong(&ok);
        self->exclude_ = ok ? n : 0;
        self->markChanged();
        // Writes the parsed number back, so the row shows the value that body() will save.
        self->excludeRow_->setValue(Json(QString::number(self->exclude_).toStdString()));
      });
  excludeRow_->setObjectName(QStringLiteral("excludeRow"));
  return campaignStepCard(step(QStringLiteral("১"), QStringLiteral("কাকে")), {audHolder_, excludeRow_},
                          QStringLiteral("audienceStep"));
}

// Called while the step is built, when the count arrives and after another audience is picked. The
// old card is cleared each time and a new one made from aud_, audLabel_ and count_.
void CampaignEditorScreen::fillAudience() {
  if (!audHolder_) return;
  clearLayout(audHolder_->layout());
  QPointer<CampaignEditorScreen> self(this);
  // One action shared by the button and the whole card, so a tap on either opens the picker.
  auto pick = [self]() {
    if (self) self->_pick();
  };
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(new PuGlyph(campaignAudienceIcon(aud_), 22, [](const Pu& pu) { return pu.accent(); }), 0,
                 Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* label = new PuLabel(audLabel_, [](const Pu& pu) { return pu.h(14.5); });
  label->setObjectName(QStringLiteral("audienceLabel"));
  texts->addWidget(label);
  // An empty count_ means still counting and is kept apart from 0, which is shown as a number.
  auto* reach = new PuLabel(
      count_ ? crm_lux::lxCount(*count_) + QStringLiteral(" জনের ইনবক্সে যাবে") : QStringLiteral("গোনা হচ্ছে…"),
      [](const Pu& pu) { return pu.small(); });
  reach->setObjectName(QStringLiteral("audienceCount"));
  texts->addWidget(reach);
  row->addLayout(texts, 1);
  auto* change = new PuButton(QStringLiteral("বদলান"), QStringLiteral("tune"), pick, {.small = true});
  change->setObjectName(QStringLiteral("audienceChange"));
  row->addWidget(change, 0, Qt::AlignVCenter);
  auto* card = new PuCard(box, {14, 12, 14, 12}, {0, 0, 0, 0}, pick, Pu::now().line(), 12);
  card->setObjectName(QStringLiteral("audienceCard"));
  audHolder_->layout()->addWidget(card);
}

QWidget* CampaignEditorScreen::textStep() {
  QPointer<CampaignEditorScreen> self(this);
  auto* name = new PuField(name_, QStringLiteral("ক্যাম্পেইনের নাম (শুধু আপনাদের জন্য)"), 1,
                           {.hint = QStringLiteral("যেমন: ডিসেম্বর রহস্য-সপ্তাহ")});
  name->setObjectName(QStringLiteral("nameField"));
  QList<QWidget*> children{name};
  children << mailDraftFields(
      draft(),
      [self](PuTextController* c) {
        if (self) self->focused(c);
      },
      true, QStringLiteral("দিলে অর্ধেক পাঠক B পাবেন; ফলে কোনটা বেশি খোলা হলো দেখা যাবে।"));
  varsHolder_ = campaignHolder(QStringLiteral("varsHolder"));
  children << varsHolder_;
  // No words have been loaded yet, so the holder starts hidden; loadVars fills it later.
  fillVars();
  return campaignStepCard(step(QStringLiteral("২"), QStringLiteral("লেখা")), children,
                          QStringLiteral("textStep"));
}

void CampaignEditorScreen::fillVars() {
  if (!varsHolder_) return;
  clearLayout(varsHolder_->layout());
  // Hidden while there are no words, so that the layout gives the empty holder no room or spacing.
  varsHolder_->setVisible(!vars_.empty());
  if (vars_.empty()) return;
  auto* line = new PuLabel(QStringLiteral("ব্যক্তিগত শব্দ — ঘরে চাপ দিয়ে তারপর শব্দে চাপুন"),
                           [](const Pu& pu) { return pu.small(); });
  varsHolder_->layout()->addWidget(line);
  varsHolder_->layout()->addWidget(varChips(vars_));
}

QWidget* CampaignEditorScreen::whenStep() {
  QPointer<CampaignEditorScreen> self(this);
  whenSeg_ =
      new PuSeg({QStringLiteral("now"), QStringLiteral("later")},
                {QStringLiteral("এখনই"), QStringLiteral("সময় ঠিক করুন")}, when_, [self](const QVariant& v) {
                  if (!self) return;
                  // Set before the two refills below, because both read it: fillWhen for the time
                  // row, fillBar for the send button's text and icon.
                  self->when_ = v.toString();
                  self->markChanged();
                  self->whenSeg_->setCurrent(v);
                  self->fillWhen();
                  self->fillBar();
                });
  whenSeg_->setObjectName(QStringLiteral("whenChoice"));
  whenHolder_ = campaignHolder(QStringLiteral("whenHolder"));
  fillWhen();
  return campaignStepCard(step(QStringLiteral("৩"), QStringLiteral("কখন")), {whenSeg_, whenHolder_},
                          QStringLiteral("whenStep"));
}

// Rebuilds the time row and the line that explains delivery. The row exists only for "later", but
// atDate_ and atTime_ keep their values, so going to "now" and back restores the chosen time.
void CampaignEditorScreen::fillWhen() {
  if (!whenHolder_) return;
  clearLayout(whenHolder_->layout());
  QPointer<CampaignEditorScreen> self(this);
  const bool later = when_ == u"later";
  if (later) {
    auto* row = new QWidget;
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* at = new PuButton(puWhen(json::of(_atStr())), QStringLiteral("event"), [self]() {
      if (self) self->_pickTime();
    });
    at->setObjectName(QStringLiteral("atButton"));
    rl->addWidget(at);
    auto* zone = new PuLabel(
        QStringLiteral("(বাংলাদেশ সময়)"), [](const Pu& pu) { return pu.small(); }, 1);
    zone->setObjectName(QStringLiteral("atZone"));
    rl->addSpacing(8);
    rl->addWidget(zone, 0, Qt::AlignVCenter);
    rl->addStretch(1);
    whenHolder_->layout()->addWidget(row);
  }
  auto* line =
      new PuLabel(later ? QStringLiteral("নির্দিষ্ট সময়ে শুরু হয়, তারপর ধাপে ধাপে যায় (ইমেইলের সময়ের মধ্যে)।")
                        : QStringLiteral("ইমেইলের সময়ের মধ্যে প্রতি ১৫ মিনিটে ধাপে ধাপে যায়।"),
                  [](const Pu& pu) { return pu.small(); });
  line->setObjectName(QStringLiteral("whenLine"));
  whenHolder_->layout()->addWidget(line);
}

// Keeps the A/B switch in the preview exactly while the B subject has text other than blanks.
void CampaignEditorScreen::syncVariantChoice() {
  const bool show = !draft()->subjectB()->text().trimmed().isEmpty();
  // Typing further letters leaves an existing switch alone; only the step between blank and filled
  // goes on.
  if (show == bool(seg_) || !previewTopSlot()) return;
  if (!show) {
    retireWidget(seg_);
    // Cleared so that setVariant skips the removed switch and a later B text creates a new one.
    // variant_ is not reset, so the new switch opens on the earlier choice.
    seg_ = nullptr;
    return;
  }
  QPointer<CampaignEditorScreen> self(this);
  seg_ = new PuSeg({QStringLiteral("A"), QStringLiteral("B")},
                   {QStringLiteral("বিষয় A"), QStringLiteral("বিষয় B")}, variant_, [self](const QVariant& v) {
                     if (self) self->setVariant(v.toString());
                   });
  seg_->setObjectName(QStringLiteral("variantChoice"));
  previewTopSlot()->addWidget(seg_);
}

// Builds both buttons again from when_, count_ and the busy state. Whoever changes when_ or count_
// has to call this, or the bar keeps its old text and action.
void CampaignEditorScreen::fillBar() {
  QWidget* holder = barHolder();
  if (!holder) return;
  clearLayout(holder->layout());
  // The cast needs the holder's layout to be a QHBoxLayout, because addStretch is not part of
  // QLayout.
  auto* row = static_cast<QHBoxLayout*>(holder->layout());
  QPointer<CampaignEditorScreen> self(this);
  const bool busy = isBusy();
  auto* keep = new PuButton(
      QStringLiteral("খসড়া রাখুন"), QStringLiteral("save"), busy ? std::function<void()>() : [self]() {
        if (self) self->_save(false);
      });
  keep->setObjectName(QStringLiteral("barKeep"));
  const bool later = when_ == u"later";
  // Sending needs a finished count above 0: no count yet, a count of 0 or a running request leaves
  // the button without an action. Keeping a draft does not depend on the count.
  const bool canSend = !busy && count_ && *count_ > 0;
  auto* send = new PuButton(later ? QStringLiteral("সময়সূচিতে রাখুন") : QStringLiteral("পাঠান"),
                            later ? QStringLiteral("event_available") : QStringLiteral("send"),
                            canSend ? [self]() {
                              if (self) self->_save(true);
                            }
                                    : std::function<void()>(),
                            {.primary = true});
  send->setObjectName(QStringLiteral("barSend"));
  row->addWidget(keep);
  row->addStretch(1);
  row->addWidget(send);
}

// Repeats the subject, audience, count and start in one question, as the text cannot be changed
// once sending has begun. The start goes through the same helpers as the time button, so the two
// read alike.
QString CampaignEditorScreen::sendQuestion() const {
  const bool later = when_ == u"later";
  return QStringLiteral("“") + draft()->controller(QStringLiteral("subject"))->text() +
         QStringLiteral("”\n\n") + QStringLiteral("যাবে: ") + audLabel_ + QStringLiteral(" — প্রায় ") +
         crm_lux::lxCount(count_.value_or(0)) + QStringLiteral(" জন।\n") +
         (later ? puWhen(json::of(_atStr())) + QStringLiteral("-এ শুরু হবে।")
                : QStringLiteral("এখনই শুরু হবে (ইমেইলের সময়ের মধ্যে)।")) +
         QStringLiteral("\nশুরু হওয়ার পর লেখা আর বদলানো যায় না, তবে বাকিটা থামানো যায়।");
}

// Collects the current state for the service; the send flag is all that differs between keeping a
// draft and sending. An empty scheduledAt stands for "now", even if a time was chosen before
// switching back.
MailCampaignSave CampaignEditorScreen::body(bool send) const {
  MailCampaignSave c;
  c.id = id_;
  c.name = name_->text().trimmed();
  c.audience = aud_;
  c.email = draft()->email();
  c.subjectB = draft()->subjectB()->text().trimmed();
  c.scheduledAt = when_ == u"later" ? _atStr() : QString();
  c.excludeDays = exclude_;
  c.send = send;
  return c;
}

// Stores the campaign with the send flag off, whatever start is chosen.
QCoro::Task<ApiReply> CampaignEditorScreen::sendSave() { return MailApi::campaignSave(body(false)); }

QCoro::Task<ApiReply> CampaignEditorScreen::sendPreview() { return MailApi::campaignPreview(testContent()); }

QCoro::Task<ApiReply> CampaignEditorScreen::sendTest() {
  return MailApi::campaignTest(testContent(), testAddress()->text().trimmed());
}

// Stores the campaign, and with send also starts or schedules it. The checks and the question
// apply to sending alone, so an unfinished text or a past start can still be kept as a draft.
QCoro::Task<> CampaignEditorScreen::_save(bool send) {
  if (isBusy()) co_return;
  const PageGuard guard(this);
  if (send) {
    if (!draft()->valid()) {
      puToast(this, kMailDraftIncomplete);
      co_return;
    }
    if (when_ == u"later") {
      // Wall-clock days and times compare as they read: no local instant is built from them.
      const auto least = campaignBdIn(kCampaignLeastAheadMs);
      // Pairs compare by day first, then by time. At 23:58 the least start is 00:03 of the next
      // day, so 00:02 is refused and 00:10 passes. The least start keeps its seconds: at 10:00:20
      // it is 10:05:20, so 10:05 is too soon and 10:06 is accepted.
      if (std::make_pair(atDate_, atTime_) < least) {
        puToast(this, kTooSoon);
        co_return;
      }
    }
    const QString question = sendQuestion();
    const QString ok = when_ == u"later" ? QStringLiteral("সময়সূচিতে রাখুন") : QStringLiteral("পাঠান");
    const bool yes = co_await puConfirm(this, QStringLiteral("ক্যাম্পেইন পাঠাবেন?"), question, ok);
    // Asked again after the dialog, because the page may have closed or another request may have
    // begun while it was open.
    if (!yes || !guard.open() || isBusy()) co_return;
  }
  setBusy(true);
  const ApiReply reply = co_await MailApi::campaignSave(body(send));
  if (!guard.open()) co_return;
  // Released before the result is examined, so a refused save leaves the page usable.
  setBusy(false);
  puToast(this, reply["message"], send ? 8 : 4);
  if (!reply.success()) co_return;
  const qint64 stored = crm_lux::lxN(reply["id"]);
  // The stored id goes into the next body(), so a second save names the same campaign. A reply
  // without a positive id leaves the present one in place.
  if (stored > 0) id_ = stored;
  // The draft and the page keep separate change marks; both have to go, or leaving would still ask
  // about unsaved work.
  draft()->clearDirty();
  clearChanged();
  setTitleById();
  // A kept draft stays open for more editing. After sending, the page closes with true, but only
  // if it is on top, since pop would otherwise take away the page above it.
  if (send)
    if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop(QVariant(true));
}

QCoro::Task<> CampaignEditorScreen::_refreshCount() {
  const PageGuard guard(this);
  const QString aud = aud_;
  const ApiReply reply = co_await MailApi::audience(aud);
  if (!guard) co_return;
  // A failed request counts as 0, which ends the counting text and leaves the send button without
  // an action.
  count_ = reply.success() ? crm_lux::lxN(reply["count"]) : 0;
  // The service's label is used only for a new campaign that was given an audience without a label
  // and still has it. With no preset at all, aud_ is "all" and presetAud_ is empty, so the default
  // label stays.
  if (reply.success() && isNew_ && presetLabel_.isEmpty() && aud_ == presetAud_)
    audLabel_ = asText(reply["label"]);
  fillAudience();
  fillBar();
}

QCoro::Task<> CampaignEditorScreen::loadVars() {
  const PageGuard guard(this);
  const ApiReply reply = co_await MailApi::campaigns();
  if (!guard || !reply.success()) co_return;
  const Json& vars = reply["vars"];
  // A reply without a list gives an empty one, and fillVars then hides the row of words.
  vars_ = vars.is_array() ? vars : Json::array();
  // Filled in only when the field is empty, so an address typed during the request is kept.
  if (testAddress()->text().isEmpty()) testAddress()->setText(asText(reply["me_email"]));
  fillVars();
}

// The picker returns the count along with the spec and label, so no new count request is needed.
// Cancelling leaves all three as they were.
QCoro::Task<> CampaignEditorScreen::_pick() {
  const PageGuard guard(this);
  const QString current = aud_;
  const std::optional<AudiencePick> pick = co_await showPuAudiencePicker(this, current);
  if (!guard.open() || !pick) co_return;
  aud_ = pick->spec;
  audLabel_ = pick->label;
  count_ = pick->count;
  markChanged();
  fillAudience();
  fillBar();
}

QCoro::Task<> CampaignEditorScreen::_pickTime() {
  const PageGuard guard(this);
  // The limits are Bangladesh days, like the start itself, so just after midnight there the first
  // day is already the new one.
  const QDate first = campaignBdIn(0).first;
  const QDate last = campaignBdIn(kCampaignLastDayMs).first;
  // A stored start before today opens on the first day that can be chosen.
  const QDate initial = std::clamp(atDate_, first, last);
  const std::optional<QDate> day = co_await pickDate(this, initial, first, last);
  if (!day || !guard.open()) co_return;
  // Whole minutes only, as the picker opens.
  const QTime startAt(atTime_.hour(), atTime_.minute());
  const std::optional<QTime> time = co_await pickTime(this, startAt);
  if (!time || !guard.open()) co_return;
  // Day and time are stored together after both dialogs are answered; cancelling the second one
  // keeps the old day too. The five-minute limit is not tested here but in _save. The bar needs no
  // refill, as its text does not show the time.
  atDate_ = *day;
  atTime_ = QTime(time->hour(), time->minute(), 0);
  markChanged();
  fillWhen();
}

// Returns false on every path: either the user stays, or the page has already popped itself with
// its result. The question appears only when there are unsaved changes.
QCoro::Task<bool> CampaignEditorScreen::confirmLeave() {
  const PageGuard guard(this);
  if (hasChanges()) {
    const bool yes = co_await puConfirm(this, leaveUnsavedTexts().title, kLeaveCampaignText,
                                        leaveUnsavedTexts().leave, true);
    if (!yes || !guard.open()) co_return false;
  }
  // The page closes itself, with whether the campaign is stored.
  if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop(QVariant(result()));
  co_return false;
}
