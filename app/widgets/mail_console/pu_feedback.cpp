/*
 * Wraps the shared console dialogs, toasts, loading states and lists with this kit's colours and
 * widgets. The functions here build the parts, while the `console` helpers decide when to show
 * them and wait for the answer. `puSwapList` builds on `puList` for pages that replace their whole
 * list.
 */
#include "pu_feedback.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/ui/busy_arc.h"
#include "core/ui/layouts.h"
#include "core/ui/overlay.h"
#include "pu_look.h"
#include "pu_widgets.h"
#include "widgets/console/console_feedback.h"

// The colours are functions of the mode rather than fixed values, so the card can ask again when
// the mode changes.
ConsoleDialogLook puDialogLook() {
  return {[](bool dark) { return Pu(dark).surface(); }, [](bool dark) { return Pu(dark).line(); }, 16, 1};
}

// Both buttons close the card with a bool, which becomes the awaited answer. The strings are
// references and are read only before the `co_await`; using them after it could touch strings the
// caller has already destroyed.
QCoro::Task<bool> puConfirm(const QWidget* context, const QString& title, const QString& text,
                            const QString& okLabel, bool danger) {
  auto* card = new ConsoleDialogCard(puDialogLook());
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(22, 20, 22, 16);
  col->setSpacing(10);
  auto* t = new PuLabel(title, [](const Pu& p) { return p.h(16, {.w = 700}); });
  t->setObjectName(QStringLiteral("dialogTitle"));
  col->addWidget(t);
  auto* b = new PuLabel(text, [](const Pu& p) { return p.body(p.softText(), 13.5); });
  b->setObjectName(QStringLiteral("dialogBody"));
  col->addWidget(b);
  col->addSpacing(6);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  row->addStretch(1);
  // The button ends up a child of `card` through the layout, so the captured pointer cannot
  // outlive the card.
  auto* no = new PuButton(QStringLiteral("না"), {}, [card]() { OverlayHost::close(card, false); });
  no->setObjectName(QStringLiteral("cancelButton"));
  // Exactly one of the two styles is set: a dangerous action loses the primary look.
  auto* ok = new PuButton(okLabel, {}, [card]() { OverlayHost::close(card, true); },
                          {.primary = !danger, .danger = danger});
  ok->setObjectName(QStringLiteral("confirmButton"));
  row->addWidget(no);
  row->addWidget(ok);
  col->addLayout(row);
  co_return co_await consoleAsk(context, card);
}

void puToast(const QWidget* context, const Json& message, int seconds) {
  consoleToast(context, textFormOrEmpty(message), seconds, true);
}

void puToast(const QWidget* context, const QString& message, int seconds) {
  consoleToast(context, message, seconds, true);
}

// Supplies only the spinner and the error block; `consoleState` chooses between them and `content`
// from the three state arguments.
QWidget* puState(bool empty, const std::optional<QString>& error, bool loading,
                 const std::function<QWidget*()>& content, std::function<void()> retry) {
  return consoleState(
      empty, error, loading, content,
      []() {
        auto* arc = new BusyArc(Pu::now().accent(), 2.5, 22);
        arc->setObjectName(QStringLiteral("puSpinner"));
        arc->setFixedSize(28, 28);
        return consoleCentred(arc);
      },
      [retry](const QString& text) {
        auto* icon = new PuGlyph(QStringLiteral("cloud_off"), 30, [](const Pu& p) { return p.mutedText(); });
        auto* label = new PuLabel(
            text, [](const Pu& p) { return p.body(p.softText(), 13.5); }, 0, Qt::AlignHCenter);
        label->setObjectName(QStringLiteral("errorText"));
        // `retry` is held by copy and copied again into the button, so the action remains usable
        // after this function has returned.
        auto* button =
            new PuButton(QStringLiteral("আবার চেষ্টা"), QStringLiteral("refresh"), retry, {.primary = true});
        button->setObjectName(QStringLiteral("retryButton"));
        return consoleErrorBlock(icon, label, button);
      });
}

ScrollList* puList(const QList<QWidget*>& children, ScrollList::RefreshFn refresh) {
  // The bottom margin of 40 is the room below the last child.
  return consoleList(
      children, std::move(refresh), QMargins(16, 14, 16, 40), false,
      {[](bool dark) { return Pu(dark).accent(); }, [](bool dark) { return Pu(dark).surface(); }});
}

ScrollList* puSwapList(QLayout* lay, QPointer<ScrollList>& held, QWidget* shown, const QString& name,
                       ScrollList::RefreshFn refresh, int stretch) {
  // The new list is complete and named before the swap. `held` is passed by reference because the
  // swap makes it point to the new list, which is also returned.
  ScrollList* list = puList({shown}, std::move(refresh));
  list->setObjectName(name);
  return swapScrollList(lay, held, list, stretch);
}
