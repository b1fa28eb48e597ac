/*
 * Runs the shared work of an e-mail editing page: arranging its cards, filling its buttons, and
 * saving, previewing and testing the draft. The three actions follow one path: return if busy_,
 * take a PageGuard, set busy, await the subclass's send call, and go on only if the guard is still
 * open. setBusy makes the buttons anew from busy_, so a running request leaves them without a
 * callback. The last successful preview stays in preview_, from which a newly made card is filled.
 */
#include "screens/marketing/mail_editor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "screens/marketing/mail_draft.h"
#include "widgets/console/console_logic.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_params.h"

// The same card widgets can be arranged again and again, for example when the width passes from
// one column to two. The caller's `list` is null on the first call and points to the new list
// afterwards.
void mailEditorArrange(QWidget* host, const QList<QWidget*>& cards, bool twoColumns,
                       QPointer<ScrollList>& list) {
  // Cards from an earlier arrangement are still children of the old list. Without this step they
  // would go with it when it is retired below.
  for (QWidget* c : cards) c->setParent(nullptr);
  QList<QWidget*> children;
  if (!twoColumns) {
    children = cards;
  } else {
    auto* cols = new QWidget;
    cols->setObjectName(QStringLiteral("editorColumns"));
    auto* row = new QHBoxLayout(cols);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(0);
    right->setSpacing(0);
    // With five cards, indexes 0 to 2 go left and 3 and 4 go right; with three or fewer the right
    // column holds only its stretch.
    for (int i = 0; i < cards.size(); ++i) (i < 3 ? left : right)->addWidget(cards[i]);
    // The stretches take up the spare height, so the shorter column keeps its cards at the top
    // instead of spreading them.
    left->addStretch(1);
    right->addStretch(1);
    row->addLayout(left, 3);
    row->addLayout(right, 2);
    children << cols;
  }
  ScrollList* made = puList(children);
  made->setObjectName(QStringLiteral("editorList"));
  if (list) retireWidget(list);
  list = made;
  host->layout()->addWidget(made);
}

QWidget* mailEditorCard(const QString& title, const QString& subtitle, const QList<QWidget*>& children,
                        const QString& name) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  col->addWidget(new PuCardHead(title, subtitle));
  // Null entries are skipped, so a caller can pass an optional child without testing for it.
  for (QWidget* c : children)
    if (c) col->addWidget(c);
  auto* card = new PuCard(box);
  card->setObjectName(name);
  return card;
}

namespace {

// The bar is made in the base-class initialiser, before the page's own members exist. The
// constructor therefore finds this widget again by its object name, which must be the same in both
// places.
QWidget* editorBarHolder() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("editorBar"));
  return w;
}

}  // namespace

MailEditorPage::MailEditorPage(const QString& title, const QString& subtitle, MailDraft* draft,
                               const QString& meEmail)
    : PuPage(title, subtitle, new QWidget, {}, new PuBottomBar({editorBarHolder()})), draft_(draft) {
  // As a QObject child the draft now lives as long as the page and is deleted with it.
  draft_->setParent(this);
  to_ = new PuTextController(meEmail, this);
  barHolder_ = bottomBar()->findChild<QWidget*>(QStringLiteral("editorBar"), Qt::FindDirectChildrenOnly);
  auto* row = new QHBoxLayout(barHolder_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  barHolder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // A virtual call in a constructor reaches this class's version, not an override. A subclass with
  // its own bar has to call fillBar again once its own part is being constructed.
  fillBar();
}

bool MailEditorPage::hasChanges() const { return changed_ || draft_->dirty(); }

// Replaces the buttons instead of changing them, since label and callback both depend on busy_.
// The layout cast relies on the QHBoxLayout that the constructor puts on the holder.
void MailEditorPage::fillBar() {
  clearLayout(barHolder_->layout());
  auto* row = static_cast<QHBoxLayout*>(barHolder_->layout());
  QPointer<MailEditorPage> self(this);
  auto* preview = new PuButton(
      QStringLiteral("প্রিভিউ"), QStringLiteral("visibility"), busy_ ? std::function<void()>() : [self]() {
        if (self) self->_doPreview();
      });
  preview->setObjectName(QStringLiteral("barPreview"));
  auto* save = new PuButton(busy_ ? QStringLiteral("অপেক্ষা…") : QStringLiteral("সংরক্ষণ"), QStringLiteral("check"),
                            busy_ ? std::function<void()>() : [self]() {
                              if (self) self->_save();
                            },
                            {.primary = true});
  save->setObjectName(QStringLiteral("barSave"));
  row->addWidget(preview);
  row->addStretch(1);
  row->addWidget(save);
}

void MailEditorPage::fillButtons() {
  // Null until previewCard has run, and null again once that card is deleted; setBusy may come at
  // either time.
  if (!buttons_) return;
  clearLayout(buttons_->layout());
  auto* row = static_cast<QHBoxLayout*>(buttons_->layout());
  QPointer<MailEditorPage> self(this);
  auto* preview = new PuButton(QStringLiteral("প্রিভিউ দেখুন"), QStringLiteral("visibility"),
                               busy_ ? std::function<void()>() : [self]() {
                                 if (self) self->_doPreview();
                               },
                               {.primary = true});
  preview->setObjectName(QStringLiteral("previewButton"));
  auto* test = new PuButton(
      testLabel_, QStringLiteral("send"), busy_ ? std::function<void()>() : [self]() {
        if (self) self->_test();
      });
  test->setObjectName(QStringLiteral("testButton"));
  row->addWidget(preview);
  row->addWidget(test);
  row->addStretch(1);
}

void MailEditorPage::fillPreview() {
  // Like the buttons, the holder exists only while a preview card does. Without a successful
  // preview so far it is left empty.
  if (!previewHolder_) return;
  clearLayout(previewHolder_->layout());
  if (preview_) previewHolder_->layout()->addWidget(new PuInboxPreview(*preview_));
}

QWidget* MailEditorPage::previewCard(const QString& subtitle, QWidget* head) {
  auto* slot = new QWidget;
  top_ = new QVBoxLayout(slot);
  top_->setContentsMargins(0, 0, 0, 0);
  auto* to = new PuField(to_, QStringLiteral("পরীক্ষার ইমেইল কোথায় যাবে"), 1, {.keyboard = PuKeyboard::email});
  to->setObjectName(QStringLiteral("testAddressField"));
  buttons_ = new QWidget;
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  // The holder and its row must be in place first, because fillButtons returns on a null holder
  // and casts its layout. It also reads testLabel_, so a subclass sets its own label before asking
  // for the card.
  fillButtons();
  previewHolder_ = new QWidget;
  auto* pl = new QVBoxLayout(previewHolder_);
  pl->setContentsMargins(0, 8, 0, 0);
  // A card made after a preview shows that rendering at once, without another request.
  fillPreview();
  if (!head)
    return mailEditorCard(QStringLiteral("প্রিভিউ ও পরীক্ষা"), subtitle, {slot, to, buttons_, previewHolder_},
                          QStringLiteral("previewCard"));
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  // The casts and data() calls give the braced list a single element type, which the loop needs to
  // deduce it.
  for (QWidget* c : {head, slot, static_cast<QWidget*>(to), buttons_.data(), previewHolder_.data()})
    col->addWidget(c);
  auto* card = new PuCard(box);
  card->setObjectName(QStringLiteral("previewCard"));
  return card;
}

QWidget* MailEditorPage::varChips(const Json& vars) {
  QPointer<MailEditorPage> self(this);
  // The field is looked up at the tap, not when the chips are made, so the text goes where the
  // focus was last. lastFocus_ reads null before any focus and after its controller is deleted.
  auto* chips = puVarChips(MailVar::listFrom(vars), [self](const QString& key) {
    if (self) puInsertVar(self, self->lastFocus_, key);
  });
  chips->setObjectName(QStringLiteral("varChips"));
  return chips;
}

void MailEditorPage::setBusy(bool busy) {
  // The flag is set before the refills because they read it; the subclass's hook comes last and
  // finds the buttons already up to date.
  busy_ = busy;
  fillBar();
  fillButtons();
  busyChanged();
}

QCoro::Task<> MailEditorPage::_save() {
  if (busy_) co_return;
  // Checked before the busy state, so an incomplete draft sends nothing and leaves the buttons
  // alone. Preview and test have no such check.
  if (!draft_->valid()) {
    puToast(this, kMailDraftIncomplete);
    co_return;
  }
  const PageGuard guard(this);
  setBusy(true);
  const ApiReply reply = co_await sendSave();
  // The page may have closed during the await, so no member, not even busy_, is touched past this
  // point unless the guard is open.
  if (!guard.open()) co_return;
  setBusy(false);
  puToast(this, reply["message"]);
  if (reply.success()) {
    // Both flags are cleared before the pop, so hasChanges is already false when the page goes.
    draft_->clearDirty();
    changed_ = false;
    // Pops only while this page is on top; otherwise the pop would take away a page opened over
    // it. The true value is the result handed back with the pop.
    if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop(QVariant(true));
  }
}

QCoro::Task<> MailEditorPage::_doPreview() {
  if (busy_) co_return;
  const PageGuard guard(this);
  setBusy(true);
  const ApiReply reply = co_await sendPreview();
  if (!guard.open()) co_return;
  setBusy(false);
  if (reply.success()) {
    const Json& fields = reply["fields"];
    preview_ = asMap(fields);
    fillPreview();
  } else {
    // A failure leaves preview_ alone, so the earlier rendering stays on screen under the message.
    puToast(this, reply["message"]);
  }
}

QCoro::Task<> MailEditorPage::_test() {
  if (busy_) co_return;
  const PageGuard guard(this);
  setBusy(true);
  const ApiReply reply = co_await sendTest();
  if (!guard.open()) co_return;
  setBusy(false);
  // The service's message is shown for success and failure alike, and a test changes neither the
  // draft's flag nor changed_.
  puToast(this, reply["message"], 7);
}

QCoro::Task<bool> MailEditorPage::confirmLeave() {
  // True lets the page go. Without changes nothing is asked; otherwise the user's answer decides.
  if (!hasChanges()) co_return true;
  const LeaveUnsavedTexts& leave = leaveUnsavedTexts();
  co_return co_await puConfirm(this, leave.title, leave.body, leave.leave, true);
}
