/*
 * Builds the page that edits one kind of push and sends the draft to the server. The constructor
 * copies the record's switch, parameters and texts into enabled_, params_ and slots_, then lays
 * out the panels from top to bottom. Edits go into that draft and mark the page as changed; later
 * on only the box of a slot or the preview phones are built anew. Preview and test send the texts
 * as they stand, saved or not. A successful save or reset clears the mark and closes the page with
 * true, and confirmLeave() asks first while the mark is set.
 */
#include "screens/admin/notify_kind_editor_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/overlay.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/scroll_list.h"
#include "screens/admin/notify_kind.h"
#include "screens/admin/notify_log_screen.h"
#include "widgets/push_console/comm_chain.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_params.h"
#include "widgets/push_console/comm_preview.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;

namespace {

const QString kSlotDesc = QStringLiteral("একাধিক লেখা থাকলে পালা করে যায় · শিরোনাম ১২০, লেখা ৪০০ অক্ষর পর্যন্ত");
const QString kVarsDesc = QStringLiteral(
    "যে ঘরে লিখছেন সেখানে চাপ দিয়ে তারপর শব্দে চাপুন — প্রত্যেক পাঠকের আসল তথ্য বসে যায় (যে শব্দ এই "
    "নোটিফিকেশনে প্রযোজ্য নয় তা ফাঁকা থাকে)");
const QString kPreviewDesc =
    QStringLiteral("প্রিভিউতে আপনার নিজের তথ্য বসিয়ে দেখায় · পরীক্ষায় সংরক্ষণ না করা লেখাও যায়");

// The framed box of one variant.
class KindVariantFrame : public QWidget {
 public:
  KindVariantFrame() {
    setObjectName(QStringLiteral("variantBox"));
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Lux lux = Lux::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half pixels put the 1 px pen on pixel centres. The outline ends 8 px above the widget's
    // bottom, which leaves the gap to the next box inside the widget: at a height of 100 it runs
    // from 0.5 to 91.5.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -8.5), 14, 14);
    p.fillPath(path, lux.panel());
    p.setPen(QPen(lux.line(), 1));
    p.drawPath(path);
  }
};

// The red bin of a variant.
class KindDeleteButton : public crm_lux::LuxTapWidget {
 public:
  explicit KindDeleteButton(std::function<void()> onTap) {
    setObjectName(QStringLiteral("variantDelete"));
    setFixedSize(32, 32);
    setToolTip(QStringLiteral("মুছুন"));
    setCursor(Qt::PointingHandCursor);
    setOnTap(std::move(onTap));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addEllipse(QRectF(rect()));
    paintInk(p, shape);
    drawIcon(p, QRectF(rect()), QStringLiteral("delete_outline"), Lux::now().red(), 20);
  }
};

QString editorRuleLine(const NotifyKind& k) {
  // Tested first, so the general record gets this line whatever its broadcast flag says.
  if (k.isGeneral()) return QStringLiteral("সব স্বয়ংক্রিয় নোটিফিকেশনের নিয়ম");
  if (k.broadcast()) return QStringLiteral("সবাইকে একসাথে যায়");
  return QStringLiteral("শর্ত মিললে একজন একজন করে যায়");
}

// Without a mail the caption is empty, and a mail that is switched off gets one fixed sentence.
// Otherwise the flow is put in words, and the push_then_email flow adds its waiting window:
// wait_hours 24 and wait_max_hours 48 read as 24–48 hours.
QString editorChainCaption(const NotifyKind& k) {
  if (!k.hasEmail()) return {};
  if (!k.emailEnabled()) return QStringLiteral("এই যাত্রার ইমেইল এখন বন্ধ — শুধু নোটিফিকেশন যায়।");
  const Json& mail = k.email();
  const QString flow = asText(json::at(mail, "flow"));
  QString out = commFlowText(flow) + QStringLiteral("। ");
  if (flow == u"push_then_email")
    out += QStringLiteral("নোটিফিকেশনের ") +
           toBn(QString::number(crm_lux::lxN(json::at(mail, "wait_hours")))) + QStringLiteral("–") +
           toBn(QString::number(crm_lux::lxN(json::at(mail, "wait_max_hours")))) +
           QStringLiteral(" ঘণ্টার মধ্যে সাড়া না পেলে ইমেইল যায়।");
  return out;
}

}  // namespace

// The title is read from kindRecord before it is moved into record_, as the base is initialised
// first. From there on record_ must be used, as enabled_ does, because kindRecord has been moved
// from. Members are initialised in the order of their declaration, so record_ has to be declared
// ahead of enabled_.
NotifyKindEditorScreen::NotifyKindEditorScreen(NotifyKind kindRecord, QList<MailVar> variables)
    : LuxPage(kindRecord.emoji() + u' ' + kindRecord.label()),
      record_(std::move(kindRecord)),
      vars_(std::move(variables)),
      enabled_(record_.enabled()) {
  setObjectName(QStringLiteral("NotifyKindEditorScreen"));
  // params_ is the draft that _save() sends, and the parameter rows below take their start values
  // from it. Entries that are not objects are skipped, since they would only add a value under an
  // empty name.
  for (const Json& p : record_.params()) {
    if (!p.is_object()) continue;
    params_[asText(json::at(p, "name")).toStdString()] = json::at(p, "value");
  }
  // Read through notifyKindSlots() so that keys are unique; _messages() uses them as object keys,
  // where a second slot with the same key would replace the first.
  for (const NotifyKindSlot& s : notifyKindSlots(record_)) {
    Slot slot{s.slot, {}};
    for (const auto& [title, body] : s.variants) slot.variants << makeVariant(title, body);
    slots_ << slot;
  }

  auto* reset = new CommIconBtn(QStringLiteral("restart_alt"), QStringLiteral("শুরুর অবস্থায় ফেরান"),
                                [this]() { _reset(); });
  reset->setObjectName(QStringLiteral("kindReset"));
  setActions({reset});

  const Lux lux = Lux::now();
  QList<QWidget*> items;
  items << rulesPanel();
  if (record_.showsChain()) {
    QPointer<NotifyKindEditorScreen> self(this);
    std::function<void()> onMail;
    // onMail stays an empty function when the kind has no mail, so the chain gets no action for
    // that step.
    if (record_.hasEmail())
      onMail = [self]() {
        if (self) self->openMail();
      };
    auto* chain = new CommChain(
        1,
        [self]() {
          if (self) PageRoutes::open(self, PageRoute::crm);
        },
        {}, onMail, editorChainCaption(record_));
    chain->setObjectName(QStringLiteral("kindChain"));
    items << chain;
  }
  if (record_.hasEmail()) {
    const Json& mail = record_.email();
    auto* card = new CommLinkCard(
        QStringLiteral("mark_email_unread"), QStringLiteral("পরের ধাপ: ") + asText(json::at(mail, "label")),
        QStringLiteral("বিষয়: ") + asText(json::at(mail, "subject")) +
            QStringLiteral("\nইমেইলের লেখা, অপেক্ষার সময় ও চালু/বন্ধ — মার্কেটিং লিডে।"),
        lux.blue(), QStringLiteral("মার্কেটিং লিড"), [this]() { openMail(); }, record_.emailEnabled());
    card->setObjectName(QStringLiteral("mailStep"));
    items << card;
  }
  const QList<ParamSpec> specs = notifyKindParams(record_);
  if (!specs.isEmpty()) {
    QBoxLayout* col = nullptr;
    QWidget* box = layoutBox(&col, true, 4);
    box->setObjectName(QStringLiteral("paramsPanel"));
    col->addWidget(new crm_lux::LuxTitle(QStringLiteral("নিয়ম"),
                                         QStringLiteral("সংরক্ষণের পর পরের ১৫ মিনিটের মধ্যে কাজ শুরু হয়")));
    QBoxLayout* rows = nullptr;
    QWidget* rowBox = layoutBox(&rows, true, 0);
    for (const ParamSpec& spec : specs) {
      // Copied out of the row's spec because the callback runs long after specs is gone with the
      // constructor.
      const QString name = spec.name();
      rows->addWidget(new CommParamRow(spec, json::at(params_, name.toStdString().c_str()),
                                       [this, name](const Json& v) { setParam(name, v); }));
    }
    col->addWidget(new crm_lux::LuxPanel(rowBox));
    items << box;
  }
  // The general record gets no text panels, so previewButton_ and previewBox_ are not set for it.
  // syncButtons() and rebuildPreview() therefore test them before use.
  if (!isGeneral()) {
    for (int i = 0; i < slots_.size(); ++i) items << slotPanel(i);
    QBoxLayout* col = nullptr;
    QWidget* varsBox = layoutBox(&col, true, 6);
    varsBox->setObjectName(QStringLiteral("varsPanel"));
    col->addWidget(new crm_lux::LuxTitle(QStringLiteral("ব্যক্তিগত শব্দ"), kVarsDesc));
    col->addWidget(commVarChips(vars_, [this](const QString& key) { insertVar(key); }));
    items << varsBox;

    QBoxLayout* pcol = nullptr;
    QWidget* previewPanel = layoutBox(&pcol, true, 8);
    previewPanel->setObjectName(QStringLiteral("previewPanel"));
    pcol->addWidget(new crm_lux::LuxTitle(QStringLiteral("প্রিভিউ ও পরীক্ষা"), kPreviewDesc));
    QBoxLayout* buttons = nullptr;
    QWidget* buttonRow = layoutBox(&buttons, false, 10);
    previewButton_ = new crm_lux::LuxButton(QStringLiteral("প্রিভিউ দেখুন"), QStringLiteral("visibility"));
    previewButton_->setObjectName(QStringLiteral("previewButton"));
    auto* test = new crm_lux::LuxButton(QStringLiteral("আমার ফোনে পরীক্ষা"), QStringLiteral("send_to_mobile"),
                                        [this]() { _test(); });
    test->setObjectName(QStringLiteral("testButton"));
    buttons->addWidget(previewButton_);
    buttons->addWidget(test);
    buttons->addStretch(1);
    pcol->addWidget(buttonRow);
    QBoxLayout* phones = nullptr;
    previewBox_ = layoutBox(&phones, true, 0);
    previewBox_->setObjectName(QStringLiteral("previewPhones"));
    pcol->addWidget(previewBox_);
    items << previewPanel;
  }
  saveButton_ = new crm_lux::LuxButton(QStringLiteral("সংরক্ষণ করুন"), QStringLiteral("save"), {}, true);
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  items << saveButton_;
  if (!isGeneral()) {
    auto* log = new crm_lux::LuxButton(QStringLiteral("এটার সাম্প্রতিক লগ"), QStringLiteral("history"),
                                       [this]() { openLog(); });
    log->setObjectName(QStringLiteral("logButton"));
    items << log;
  }
  ScrollList* list = commList(items);
  list->setObjectName(QStringLiteral("kindEditorList"));
  setBody(list);
  // The save and preview buttons were made without a tap handler and get it here, so this has to
  // come after both exist.
  syncButtons();
}

// The texts have the page as parent, not the fields that show them. rebuildSlot() can therefore
// throw the fields away and make new ones without losing what was typed.
NotifyKindEditorScreen::Variant NotifyKindEditorScreen::makeVariant(const QString& title,
                                                                    const QString& body) {
  Variant v{new CommTextController(title, this), new CommTextController(body, this)};
  // Connected after the start text has been passed in, so filling a new variant does not itself
  // mark the page as changed.
  watch(v.title);
  watch(v.body);
  return v;
}

void NotifyKindEditorScreen::watch(CommTextController* c) {
  // Every change of a field counts, a move of its caret or selection too.
  connect(c, &CommTextController::changed, this, [this]() { markChanged(); });
}

QWidget* NotifyKindEditorScreen::rulesPanel() {
  const QColor colour = commColor(record_.kind());
  QBoxLayout* col = nullptr;
  QWidget* inner = layoutBox(&col, true, 8);
  QBoxLayout* row = nullptr;
  QWidget* ruleRow = layoutBox(&row, false, 8);
  auto* rule = new CommText(editorRuleLine(record_), luxFont(14, 800), [](const Lux& l) { return l.ink(); });
  rule->setObjectName(QStringLiteral("ruleLine"));
  row->addWidget(rule, 1);
  // A kind that cannot be switched off gets neither the switch nor its word, which is why both
  // pointers are tested wherever they are used. The colour callback reads enabled_ when it runs,
  // not when the word is made.
  if (record_.canDisable()) {
    switchText_ = new CommText(QString(), luxFont(12.5, 700),
                               [this](const Lux& l) { return enabled_ ? l.green() : l.muted(); });
    switchText_->setObjectName(QStringLiteral("switchText"));
    row->addWidget(switchText_, 0, Qt::AlignVCenter);
    switch_ = new CommSwitch(enabled_, [this](bool on) { setEnabled(on); });
    switch_->setColor(colour);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
  }
  col->addWidget(ruleRow);
  col->addWidget(commDoc(QStringLiteral("group"), QStringLiteral("কারা পান"), record_.who()));
  col->addWidget(commDoc(QStringLiteral("schedule"), QStringLiteral("কখন যায়"), record_.when()));
  col->addWidget(commDoc(QStringLiteral("repeat"), QStringLiteral("কতবার"), record_.often()));
  if (!record_.updatedBy().isEmpty()) {
    auto* who = new CommText(QStringLiteral("শেষ বদলেছেন ") + record_.updatedBy() + QStringLiteral(" · ") +
                                 crm_lux::lxWhen(json::at(record_.data, "updated_at")),
                             luxFont(11.5), [](const Lux& l) { return l.muted(); });
    who->setObjectName(QStringLiteral("updatedLine"));
    col->addWidget(who);
  }
  auto* panel = new crm_lux::LuxPanel(inner, crm_lux::LuxPanel::usualPadding(), colour);
  panel->setObjectName(QStringLiteral("rulesPanel"));
  if (switchText_) switchText_->setText(enabled_ ? QStringLiteral("চালু") : QStringLiteral("বন্ধ"));
  return panel;
}

// Looks the name up in the record, as Slot keeps only the key. A key that the record does not list
// comes back unchanged.
QString NotifyKindEditorScreen::_slotLabel(const QString& key) const {
  for (const Json& s : record_.messageSlots())
    if (asText(json::at(s, "slot")) == key) return asText(json::at(s, "label"));
  return key;
}

QWidget* NotifyKindEditorScreen::slotPanel(int index) {
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_TranslucentBackground);
  box->setObjectName(QStringLiteral("slotPanel"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  // The box is appended, so slotBoxes_ matches slots_ only if the panels are made once each and in
  // index order, as the constructor's loop does. rebuildSlot() finds its box by that index and
  // must run after this line.
  slotBoxes_ << box;
  rebuildSlot(index);
  return box;
}

void NotifyKindEditorScreen::rebuildSlot(int index) {
  // value() gives null for an index out of range, so a slot without a box is passed over. The cast
  // below relies on slotPanel() having installed a QVBoxLayout.
  QWidget* box = slotBoxes_.value(index);
  if (!box) return;
  auto* col = static_cast<QVBoxLayout*>(box->layout());
  clearLayout(col);
  const Slot& slot = slots_[index];
  // A lone slot needs no name of its own; from two slots on, the label tells them apart.
  const QString title = slots_.size() < 2 ? QStringLiteral("নোটিফিকেশনের লেখা")
                                          : QStringLiteral("লেখা — ") + _slotLabel(slot.key);
  auto* head = new crm_lux::LuxTitle(title, kSlotDesc);
  head->setObjectName(QStringLiteral("slotTitle"));
  col->addWidget(head);
  QPointer<NotifyKindEditorScreen> self(this);
  // Remembers the text whose field last had the focus, as insertVar() has to know where a tapped
  // word goes.
  const auto onFocus = [self](CommTextController* c) {
    if (self) self->lastFocused_ = c;
  };
  for (int v = 0; v < slot.variants.size(); ++v) {
    auto* frame = new KindVariantFrame;
    auto* inner = new QVBoxLayout(frame);
    // Of the 18 at the bottom, 8 lie below the painted outline, so the content keeps 10 inside the
    // frame above and below.
    inner->setContentsMargins(12, 10, 12, 18);
    inner->setSpacing(8);
    QBoxLayout* top = nullptr;
    QWidget* topRow = layoutBox(&top, false, 6);
    top->addWidget(
        new crm_lux::LuxBadge(QStringLiteral("লেখা ") + toBn(QString::number(v + 1)), Lux::now().gold()));
    top->addStretch(1);
    // The bin is missing on a single variant, in line with removeVariant(), which refuses to take
    // the last one. The captured numbers hold because every add or removal rebuilds the slot: with
    // variants 0, 1, 2, removing 1 turns the old 2 into 1, and its new bin carries 1.
    if (slot.variants.size() > 1)
      top->addWidget(new KindDeleteButton([self, index, v]() {
        if (self) self->removeVariant(index, v);
      }));
    inner->addWidget(topRow);
    auto* titleField = new CommField(slot.variants[v].title, QStringLiteral("শিরোনাম"), 1, onFocus);
    titleField->setObjectName(QStringLiteral("variantTitle"));
    auto* bodyField = new CommField(slot.variants[v].body, QStringLiteral("লেখা"), 4, onFocus);
    bodyField->setObjectName(QStringLiteral("variantBody"));
    inner->addWidget(titleField);
    inner->addWidget(bodyField);
    col->addWidget(frame);
  }
  // At kMaxVariants the button is left out; addVariant() checks the limit again for calls from
  // elsewhere.
  if (slot.variants.size() < kMaxVariants) {
    auto* add =
        new crm_lux::LuxButton(QStringLiteral("আরেকটা লেখা যোগ করুন"), QStringLiteral("add"), [self, index]() {
          if (self) self->addVariant(index);
        });
    add->setObjectName(QStringLiteral("addVariant"));
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 12);
    h->addWidget(add);
    h->addStretch(1);
    col->addWidget(holder);
  }
}

void NotifyKindEditorScreen::addVariant(int slot) {
  if (slot < 0 || slot >= slots_.size() || slots_[slot].variants.size() >= kMaxVariants) return;
  slots_[slot].variants << makeVariant({}, {});
  // Marked by hand, because a new empty variant comes without any text change that watch() could
  // notice.
  markChanged();
  rebuildSlot(slot);
}

void NotifyKindEditorScreen::removeVariant(int slot, int variant) {
  if (slot < 0 || slot >= slots_.size()) return;
  QList<Variant>& vs = slots_[slot].variants;
  if (vs.size() < 2 || variant < 0 || variant >= vs.size()) return;
  // This takes only the two pointers out of the list. The text objects must live on until
  // rebuildSlot() has replaced the fields that still show them, so their deletion comes last.
  const Variant gone = vs.takeAt(variant);
  markChanged();
  rebuildSlot(slot);
  // The fields are gone with their box; the texts go with them.
  gone.title->deleteLater();
  gone.body->deleteLater();
}

void NotifyKindEditorScreen::setParam(const QString& name, const Json& value) {
  params_[name.toStdString()] = value;
  markChanged();
}

void NotifyKindEditorScreen::setEnabled(bool on) {
  // Set before the word's text changes, since the colour callback of switchText_ reads enabled_
  // and would otherwise pick the colour of the old state.
  enabled_ = on;
  markChanged();
  // Written back so that the switch follows when the call did not come from a tap on it.
  if (switch_) switch_->setValue(on);
  if (switchText_) switchText_->setText(on ? QStringLiteral("চালু") : QStringLiteral("বন্ধ"));
}

void NotifyKindEditorScreen::insertVar(const QString& key) { commInsertVar(this, lastFocused_, key); }

void NotifyKindEditorScreen::openLog() {
  if (Navigator* nav = Navigator::of(this))
    nav->open(new NotifyLogScreen(record_.kind(), record_.label(), 0));
}

void NotifyKindEditorScreen::openMail() {
  PageRoutes::open(this, PageRoute::mailConsole,
                   QVariant::fromValue(ConsoleStart{1, record_.kind(), {}, {}}));
}

// Builds an object from slot key to a list of [title, body] pairs out of the live fields: slot a
// with two variants becomes {"a": [["T1", "B1"], ["T2", "B2"]]}. Nothing is filtered, so a variant
// left blank is part of it too.
Json NotifyKindEditorScreen::_messages() const {
  Json out = Json::object();
  for (const Slot& s : slots_) {
    Json list = Json::array();
    for (const Variant& v : s.variants)
      list.push_back(Json::array({json::of(v.title->text()), json::of(v.body->text())}));
    out[s.key.toStdString()] = std::move(list);
  }
  return out;
}

// Brings labels and handlers in line with saving_ and previewing_, and must be called after each
// change of either. While a request runs the button holds an empty handler, so a second tap cannot
// start another one.
void NotifyKindEditorScreen::syncButtons() {
  QPointer<NotifyKindEditorScreen> self(this);
  if (saveButton_) {
    saveButton_->setLabel(saving_ ? QStringLiteral("সংরক্ষণ হচ্ছে…") : QStringLiteral("সংরক্ষণ করুন"));
    saveButton_->setOnTap(saving_ ? std::function<void()>() : [self]() {
      if (self) self->_save();
    });
  }
  if (previewButton_) {
    previewButton_->setLabel(previewing_ ? QStringLiteral("তৈরি হচ্ছে…") : QStringLiteral("প্রিভিউ দেখুন"));
    previewButton_->setOnTap(previewing_ ? std::function<void()>() : [self]() {
      if (self) self->_doPreview();
    });
  }
}

void NotifyKindEditorScreen::rebuildPreview() {
  if (!previewBox_) return;
  clearLayout(previewBox_->layout());
  for (const Json& item : asList(items_)) {
    // The phones carry the slot's name only when there are several slots to tell apart.
    const QString tag = slots_.size() >= 2 ? _slotLabel(asText(json::at(item, "slot"))) : QString();
    auto* phone = new CommPhonePush(asText(json::at(item, "title")), asText(json::at(item, "body")), tag);
    previewBox_->layout()->addWidget(phone);
  }
}

QCoro::Task<> NotifyKindEditorScreen::_save() {
  const PageGuard guard(this);
  saving_ = true;
  syncButtons();
  std::optional<Json> messages;
  // For the general record messages stays unset, which differs from sending an empty object: no
  // texts are part of that save.
  if (!isGeneral()) messages = _messages();
  const ApiReply reply = co_await NotifyApi::kindSave(record_.kind(), enabled_, params_, messages);
  // The page may have been closed during the request; saving_ and the buttons are touched only if
  // it is still there.
  if (!guard) co_return;
  saving_ = false;
  syncButtons();
  commToast(this, reply["message"]);
  // After a failure the page stays open with its draft and its changed mark, so the save can be
  // tried again.
  if (!reply.success()) co_return;
  changed_ = false;
  // Another page may have been opened on top while the request ran, and pop() would then close
  // that one. The true tells the opener that the record has changed.
  if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop(true);
}

QCoro::Task<> NotifyKindEditorScreen::_doPreview() {
  const PageGuard guard(this);
  previewing_ = true;
  syncButtons();
  const ApiReply reply = co_await NotifyApi::kindPreview(record_.kind(), _messages());
  if (!guard) co_return;
  previewing_ = false;
  syncButtons();
  // items_ is replaced only on success, so a failed preview leaves the earlier phones on screen.
  if (!reply.success()) {
    commToast(this, reply["message"]);
    co_return;
  }
  items_ = asList(reply["items"]);
  rebuildPreview();
}

QCoro::Task<> NotifyKindEditorScreen::_test() {
  // The ticket lives in the coroutine's frame until it ends, so a second tap during the request
  // gets none and returns. Save and preview reach the same by removing their handlers.
  const InFlight::Ticket ticket = sends_.take(QStringLiteral("test"));
  if (!ticket) co_return;
  const PageGuard guard(this);
  const ApiReply reply = co_await NotifyApi::kindTest(record_.kind(), _messages());
  if (!guard) co_return;
  commToast(this, reply["message"], 6);
}

QCoro::Task<> NotifyKindEditorScreen::_reset() {
  // Taken before the question is asked, so repeated taps cannot stack up several dialogs.
  const InFlight::Ticket ticket = sends_.take(QStringLiteral("reset"));
  if (!ticket) co_return;
  const PageGuard guard(this);
  // Named first: g++ 12 may free a temporary argument inside the await.
  const QString title = QStringLiteral("শুরুর অবস্থায় ফেরাবেন?");
  const QString body = QStringLiteral("এই নোটিফিকেশনের নিয়ম ও লেখা — সব শুরুর লেখায় ফিরে যাবে।");
  const QString yes = QStringLiteral("হ্যাঁ, ফেরান");
  const QString icon = QStringLiteral("restart_alt");
  const bool ok = co_await commConfirm(this, title, body, yes, false, icon);
  // The page can vanish while the dialog is open, so the guard is checked here and once more after
  // the request.
  if (!guard || !ok) co_return;
  const ApiReply reply = co_await NotifyApi::kindReset(record_.kind());
  if (!guard) co_return;
  commToast(this, reply["message"]);
  if (!reply.success()) co_return;
  // The fields still hold the texts from before the reset. They are not refilled; the page closes
  // instead, and the mark is cleared so that confirmLeave() has nothing to ask about.
  changed_ = false;
  if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop(true);
}

// Answers true when the page may be left: at once without changes, otherwise as the user decides
// in the dialog.
QCoro::Task<bool> NotifyKindEditorScreen::confirmLeave() {
  if (!changed_) co_return true;
  // Bound to a name for the same reason as the texts in _reset(): the arguments have to outlive
  // the await.
  const LeaveUnsavedTexts& leave = leaveUnsavedTexts();
  co_return co_await commConfirm(this, leave.title, leave.body, leave.leave, true);
}
