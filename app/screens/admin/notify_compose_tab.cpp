/*
 * Composes one push notification and sends it after a confirmation. build() creates the widgets
 * once; from then on sync() brings the changeable parts into line with the audience, count, emoji,
 * texts and sending flag, so code that changes one of these has to end in sync(). The count comes
 * from the service when the tab is first shown, and later from the audience picker. The send
 * button has an action only while a count other than 0 is known and no send is running. The
 * coroutines check a PageGuard after each wait and stop if it no longer holds.
 */
#include "screens/admin/notify_compose_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/json.h"
#include "core/ui/layouts.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "services/notify_api.h"
#include "widgets/push_console/comm_audience.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_params.h"
#include "widgets/push_console/comm_preview.h"
#include "widgets/console/console_logic.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;

namespace {

const QString kSegNote =
    QStringLiteral("এই দলটা পাঠক CRM-এর হিসাব থেকে আসছে — পাঠানোর মুহূর্তে যাঁরা এই দলে আছেন, তাঁরাই পাবেন।");
const QString kBatchNote = QStringLiteral(
    "অনেকজনকে হলে প্রথম কয়েকশো এখনই যায়, বাকিটা পরের কয়েক মিনিটে (সার্ভারের ঘড়ি ধরে)। ইতিহাসে অগ্রগতি দেখা "
    "যায়।");
const QString kStoryLabel = QStringLiteral("গল্পের আইডি (ঐচ্ছিক) — দিলে নোটিফিকেশনে চাপলে সেই গল্প খুলবে");

// The audience is a text whose prefix tells its kind. Whatever has none of the three prefixes,
// "all" included, gets the public icon.
QString composeAudienceIcon(const QString& aud) {
  if (aud.startsWith(QLatin1String("seg:"))) return QStringLiteral("insights");
  if (aud.startsWith(QLatin1String("user:"))) return QStringLiteral("person");
  if (aud.startsWith(QLatin1String("tag:"))) return QStringLiteral("sell");
  return QStringLiteral("public");
}

}  // namespace

QString NotifyEmojiChoice::chipText() const { return emoji.isEmpty() ? text : emoji + u' ' + text; }

// The order is binding: chips_ is filled in this order and chooseEmoji matches chips to choices by
// index. The first entry has an empty emoji, equal to the initial emoji_, so it is the chip
// selected at the start.
const QList<NotifyEmojiChoice>& _NotifyComposeTab::emojiChoices() {
  static const QList<NotifyEmojiChoice> choices{
      {QString(), QStringLiteral("চিহ্ন ছাড়া")},
      {QStringLiteral("📢"), QStringLiteral("ঘোষণা")},
      {QStringLiteral("⚠️"), QStringLiteral("জরুরি")},
      {QStringLiteral("🛠️"), QStringLiteral("সমস্যা ও সমাধান")},
      {QStringLiteral("✍️"), QStringLiteral("লেখা জমা")},
      {QStringLiteral("🎁"), QStringLiteral("অফার / ইভেন্ট")},
      {QStringLiteral("📚"), QStringLiteral("নতুন গল্প")},
  };
  return choices;
}

_NotifyComposeTab::_NotifyComposeTab(QString presetAudience, QString presetLabel,
                                     std::function<void()> onSent, QWidget* parent)
    : QWidget(parent),
      preset_(std::move(presetAudience)),
      presetLabel_(std::move(presetLabel)),
      onSent_(std::move(onSent)),
      title_(new CommTextController({}, this)),
      body_(new CommTextController({}, this)),
      story_(new CommTextController({}, this)) {
  setObjectName(QStringLiteral("notifyComposeTab"));
  setAttribute(Qt::WA_TranslucentBackground);
  aud_ = preset_.isEmpty() ? QStringLiteral("all") : preset_;
  // Without a preset the audience is everyone. A preset without a label shows its bare spec for
  // now; _refreshCount replaces that when the service sends a name.
  audLabel_ = preset_.isEmpty() ? QStringLiteral("সবাই") : presetLabel_.isEmpty() ? preset_ : presetLabel_;
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  // Needs lay_ and the audience to be set already, because build() fills the layout and ends with
  // a sync().
  build();
  // Only the title and body redraw on typing, as the preview shows them. The story field changes
  // nothing on the tab and is read when sending.
  connect(title_, &CommTextController::changed, this, [this]() { sync(); });
  connect(body_, &CommTextController::changed, this, [this]() { sync(); });
}

void _NotifyComposeTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A widget can be shown many times, for example on each switch back to the tab. Only the first
  // show asks for the count; later ones keep the audience and count in place.
  if (started_) return;
  started_ = true;
  _refreshCount();
}

QString _NotifyComposeTab::_finalTitle() const {
  const QString t = title_->text().trimmed();
  // An emoji without a title gives an empty text, not the emoji alone. _send relies on this to
  // refuse a message that has no title.
  if (t.isEmpty() || emoji_.isEmpty()) return t;
  return emoji_ + u' ' + t;
}

QString _NotifyComposeTab::previewText(const QString& text) const {
  QString out = text;
  // Replaces each {name} in a copy meant for the preview. _send passes on the texts with {name}
  // still in them.
  return out.replace(QStringLiteral("{name}"), aud_ == u"all" ? QStringLiteral("প্রিয় পাঠক") : kSampleName);
}

qint64 _NotifyComposeTab::storyIdOf(const QString& typed) {
  // Typed in either script: "১২" is story 12.
  const std::optional<qint64> n = parseExactWholeNumber(asciiDigits(typed).trimmed());
  // An empty field, a word, 0 and a negative number all become 0. _send does not stop for this, so
  // a mistyped id goes out as 0 without a message.
  return n && *n > 0 ? *n : 0;
}

QString _NotifyComposeTab::countLine() const {
  // No value means the count is still awaited, which is different from 0, the value for an empty
  // audience or a failed count.
  if (!count_) return QStringLiteral("গোনা হচ্ছে…");
  return crm_lux::lxCount(*count_) + QStringLiteral(" জনের ফোনে যাবে");
}

QString _NotifyComposeTab::sendLabel() const {
  if (sending_) return QStringLiteral("পাঠানো হচ্ছে…");
  QString out = QStringLiteral("পাঠান — ");
  if (count_) out += crm_lux::lxCount(*count_) + QStringLiteral(" জন");
  return out;
}

// count_ is tested before it is read, so the button is off during counting as well as at 0.
bool _NotifyComposeTab::canSend() const { return !sending_ && count_ && *count_ != 0; }

QString _NotifyComposeTab::confirmText() const {
  // The title appears with its emoji, just as it will be sent. A count not yet known would read as
  // 0 here, though the button leads to this question only once canSend() holds.
  return QStringLiteral("“") + _finalTitle() + QStringLiteral("”\n\nযাবে: ") + audLabel_ +
         QStringLiteral(" — প্রায় ") + crm_lux::lxCount(count_.value_or(0)) +
         QStringLiteral(" জনের ফোনে।\nএকবার পাঠালে আর ফেরানো যায় না।");
}

QList<crm_lux::LuxChip*> _NotifyComposeTab::emojiChips() const {
  QList<crm_lux::LuxChip*> out;
  for (const auto& c : chips_)
    if (c) out << c;
  return out;
}

// Runs once, from the constructor. Widgets that change later are kept in members, and several
// start with empty text because the sync() at the end fills them. The callbacks hold a QPointer,
// so a tap arriving after the tab is gone does nothing.
void _NotifyComposeTab::build() {
  const Lux lux = Lux::now();
  QPointer<_NotifyComposeTab> self(this);
  QList<QWidget*> items;

  // Who gets it.
  {
    QBoxLayout* row = nullptr;
    QWidget* rowBox = layoutBox(&row, false, 12);
    QBoxLayout* iconLay = nullptr;
    audIcon_ = layoutBox(&iconLay, false, 0);
    audIcon_->setFixedSize(30, 30);
    row->addWidget(audIcon_, 0, Qt::AlignVCenter);
    QBoxLayout* col = nullptr;
    QWidget* colBox = layoutBox(&col, true, 2);
    col->addWidget(
        new CommText(QStringLiteral("কাকে পাঠাবেন"), luxFont(11.5), [](const Lux& l) { return l.muted(); }));
    audLabelText_ = new CommText(QString(), luxFont(15, 800), [](const Lux& l) { return l.ink(); });
    audLabelText_->setObjectName(QStringLiteral("audienceLabel"));
    col->addWidget(audLabelText_);
    countText_ = new CommText(QString(), luxFont(12.5, 700), [](const Lux& l) { return l.goldText(); });
    countText_->setObjectName(QStringLiteral("countLine"));
    col->addWidget(countText_);
    row->addWidget(colBox, 1);
    auto* change = new crm_lux::LuxButton(QStringLiteral("বদলান"), QStringLiteral("tune"), [self]() {
      if (self) self->_pick();
    });
    change->setObjectName(QStringLiteral("pickAudience"));
    row->addWidget(change, 0, Qt::AlignVCenter);
    auto* card = new crm_lux::LuxPanel(rowBox, crm_lux::LuxPanel::usualPadding(), QColor(), [self]() {
      if (self) self->_pick();
    });
    card->setObjectName(QStringLiteral("audienceCard"));
    items << card;
  }
  // Made for each audience, not only for a segment; sync() decides whether it is visible.
  auto* note = new crm_lux::LuxNote(kSegNote, QStringLiteral("insights"), lux.blue());
  note->setObjectName(QStringLiteral("segNote"));
  segNote_ = note;
  items << note;

  // The text.
  {
    QBoxLayout* col = nullptr;
    QWidget* box = layoutBox(&col, true, 10);
    col->addWidget(new crm_lux::LuxTitle(
        QStringLiteral("লিখুন"), QStringLiteral("ছোট, পরিষ্কার, একটা কাজের কথা — যেমন কী নতুন, কেন খুলবেন")));
    QBoxLayout* chipLay = nullptr;
    QWidget* chipBox = layoutBox(&chipLay, false, 0);
    // The chips wrap in two rows on a narrow window.
    QBoxLayout* grid = nullptr;
    auto* chipGrid = layoutBox(&grid, true, 0);
    QHBoxLayout* line = nullptr;
    int inLine = 0;
    for (const NotifyEmojiChoice& c : emojiChoices()) {
      // Starts a new line after four chips, whatever the window width: the seven choices give a
      // line of four and a line of three.
      if (!line || inLine == 4) {
        line = new QHBoxLayout;
        line->setSpacing(0);
        grid->addLayout(line);
        inLine = 0;
      }
      const QString e = c.emoji;
      auto* chip = new crm_lux::LuxChip(c.chipText(), e == emoji_, [self, e]() {
        if (self) self->chooseEmoji(e);
      });
      chip->setObjectName(QStringLiteral("emojiChip"));
      chips_ << chip;
      line->addWidget(chip);
      ++inLine;
    }
    // The stretch at the end of each line keeps the chips packed at the left instead of spread
    // over the width.
    for (int i = 0; i < grid->count(); ++i)
      if (auto* l = qobject_cast<QHBoxLayout*>(grid->itemAt(i)->layout())) l->addStretch(1);
    chipLay->addWidget(chipGrid, 1);
    col->addWidget(chipBox);
    // Remembers which text field was used last, so that a tapped word chip knows where to insert.
    // The story field is made without this callback, so it does not become the target.
    const auto onFocus = [self](CommTextController* c) {
      if (self) self->lastFocused_ = c;
    };
    auto* titleField = new CommField(title_, QStringLiteral("শিরোনাম"), 1, onFocus, kTitleMax);
    titleField->setObjectName(QStringLiteral("composeTitle"));
    col->addWidget(titleField);
    auto* bodyField = new CommField(body_, QStringLiteral("লেখা"), 5, onFocus, kBodyMax);
    bodyField->setObjectName(QStringLiteral("composeBody"));
    col->addWidget(bodyField);
    // Left empty here; syncWords() puts either the hint or the word chip into it.
    QBoxLayout* wordsLay = nullptr;
    words_ = layoutBox(&wordsLay, true, 0);
    col->addWidget(words_);
    auto* storyField = new CommField(story_, kStoryLabel, 1);
    storyField->setObjectName(QStringLiteral("composeStory"));
    col->addWidget(storyField);
    items << new crm_lux::LuxPanel(box);
  }

  // The phone.
  {
    QBoxLayout* col = nullptr;
    QWidget* box = layoutBox(&col, true, 10);
    col->addWidget(new crm_lux::LuxTitle(QStringLiteral("ফোনে যেমন দেখাবে")));
    QBoxLayout* phoneLay = nullptr;
    preview_ = layoutBox(&phoneLay, true, 0);
    col->addWidget(preview_);
    items << new crm_lux::LuxPanel(box);
  }

  // Starts with no label and no action. Both come from sync(), which gives it an action only when
  // sending is possible.
  auto* send = new crm_lux::LuxButton(QString(), QStringLiteral("send"), {}, true);
  send->setObjectName(QStringLiteral("sendButton"));
  send_ = send;
  {
    QBoxLayout* row = nullptr;
    QWidget* rowBox = layoutBox(&row, false, 0, QMargins(0, 4, 0, 12));
    row->addWidget(send);
    row->addStretch(1);
    items << rowBox;
  }
  items << new crm_lux::LuxNote(kBatchNote, QStringLiteral("schedule"));
  ScrollList* list = commList(items);
  list->setObjectName(QStringLiteral("composeList"));
  lay_->addWidget(list);
  // Must stay last, since it fills the widgets stored above.
  sync();
}

void _NotifyComposeTab::syncWords() {
  if (!words_ || wordsFor_ == aud_) return;
  const bool everyone = aud_ == u"all";
  // The content depends only on whether the audience is everyone. Going from one "seg:" audience
  // to a "tag:" one just records the new value and keeps the chip, while going from "all" to
  // "tag:" rebuilds. The very first call finds wordsFor_ empty and always builds.
  if (!wordsFor_.isEmpty() && (wordsFor_ == u"all") == everyone) {
    wordsFor_ = aud_;
    return;
  }
  wordsFor_ = aud_;
  clearLayout(words_->layout());
  QPointer<_NotifyComposeTab> self(this);
  if (everyone) {
    auto* hint = new CommText(
        QStringLiteral("\"সবাই\" বেছে নিলে একবারে সব ফোনে যায় — তখন {name} এর জায়গায় \"প্রিয় "
                       "পাঠক\" বসে।"),
        luxFont(12), [](const Lux& l) { return l.muted(); }, 1.5);
    hint->setObjectName(QStringLiteral("allHint"));
    words_->layout()->addWidget(hint);
  } else {
    auto* chips = commVarChips({MailVar{QStringLiteral("name"), QStringLiteral("পাঠকের নাম"), kSampleName}},
                               [self](const QString& key) {
                                 if (self) commInsertVar(self, self->lastFocused_, key);
                               });
    chips->setObjectName(QStringLiteral("composeVars"));
    words_->layout()->addWidget(chips);
  }
}

// The phone is made anew on each sync(), so also on each change of the title or body. Both texts
// are trimmed as in _send, so stray blanks do not show here either.
void _NotifyComposeTab::syncPreview() {
  if (!preview_) return;
  clearLayout(preview_->layout());
  auto* phone = new CommPhonePush(previewText(_finalTitle()), previewText(body_->text().trimmed()));
  phone->setObjectName(QStringLiteral("composePhone"));
  preview_->layout()->addWidget(phone);
}

void _NotifyComposeTab::sync() {
  if (audLabelText_) audLabelText_->setText(audLabel_);
  if (countText_) countText_->setText(countLine());
  if (audIcon_) {
    // The icon has no setter in use here; the old one is cleared out before the new one goes in,
    // or they would pile up in the box.
    clearLayout(audIcon_->layout());
    audIcon_->layout()->addWidget(
        new CommIcon(composeAudienceIcon(aud_), 26, [](const Lux& l) { return l.gold(); }));
  }
  if (segNote_) segNote_->setVisible(aud_.startsWith(QLatin1String("seg:")));
  syncWords();
  syncPreview();
  if (send_) {
    send_->setLabel(sendLabel());
    QPointer<_NotifyComposeTab> self(this);
    // An empty function takes the action away. The action has to be set again on each sync(),
    // because canSend() changes with the count and with a running send.
    send_->setOnTap(canSend() ? std::function<void()>([self]() {
      if (self) self->_send();
    })
                              : std::function<void()>());
  }
}

void _NotifyComposeTab::chooseEmoji(const QString& emoji) {
  emoji_ = emoji;
  const QList<NotifyEmojiChoice>& choices = emojiChoices();
  // Chip i belongs to choice i. A chip that no longer exists is skipped without shifting the
  // others, as its place in the list remains.
  for (int i = 0; i < chips_.size(); ++i)
    if (chips_[i]) chips_[i]->setSelected(choices.value(i).emoji == emoji_);
  sync();
}

// The picker delivers the count together with the audience, so no new request is made and the
// button can work at once.
void _NotifyComposeTab::applyPick(const QString& spec, const QString& label, qint64 count) {
  aud_ = spec;
  audLabel_ = label;
  count_ = count;
  sync();
}

QCoro::Task<> _NotifyComposeTab::_refreshCount() {
  const PageGuard guard(this);
  // Cleared before the request, so the line says that counting is under way and the button has no
  // action until the reply arrives.
  count_.reset();
  sync();
  const ApiReply reply = co_await NotifyApi::audience(aud_);
  if (!guard) co_return;
  if (reply.success()) {
    count_ = crm_lux::lxN(reply["count"]);
    const QString label = asText(reply["label"]);
    // The service's name for the audience is used only when the caller gave no label of its own; a
    // given label stays.
    if (!label.isEmpty() && presetLabel_.isEmpty()) audLabel_ = label;
  } else {
    // A failed count is no count of zero readers: say why (the button stays off).
    count_ = 0;
    commToast(this, reply["message"]);
  }
  sync();
}

QCoro::Task<> _NotifyComposeTab::_pick() {
  const PageGuard guard(this);
  const std::optional<AudiencePick> pick = co_await showCommAudiencePicker(this, aud_);
  // Closing the picker without a choice leaves audience, label and count as they were.
  if (!guard || !pick) co_return;
  applyPick(pick->spec, pick->label, pick->count);
}

QCoro::Task<> _NotifyComposeTab::_send() {
  const PageGuard guard(this);
  // Title and body are taken once, before the question. Later typing does not alter what is sent,
  // and the confirmation quotes this same title.
  const QString title = _finalTitle();
  const QString body = body_->text().trimmed();
  if (title.isEmpty() || body.isEmpty()) {
    commToast(this, "শিরোনাম ও লেখা দুটোই দিন");
    co_return;
  }
  // Named first: g++ 12 may free a temporary argument inside the await.
  const QString question = QStringLiteral("পাঠাবেন?");
  const QString text = confirmText();
  const QString yes = QStringLiteral("পাঠান");
  const QString icon = QStringLiteral("send");
  const bool ok = co_await commConfirm(this, question, text, yes, false, icon);
  if (!guard || !ok) co_return;
  // Set before the request and followed by sync(), which removes the button's action; a second tap
  // during the wait cannot send the message again.
  sending_ = true;
  sync();
  const ApiReply reply = co_await NotifyApi::send(title, body, aud_, storyIdOf(story_->text()));
  if (!guard) co_return;
  sending_ = false;
  commToast(this, reply["message"], 6);
  // The fields are emptied only after a success, so a refused message can be sent again without
  // retyping. Emoji and audience stay chosen in both cases.
  if (reply.success()) {
    title_->setText({});
    body_->setText({});
    story_->setText({});
    if (onSent_) onSent_();
  }
  // Needed after a failure as well: sending_ is false again, and this call restores the button's
  // label and action.
  sync();
}
