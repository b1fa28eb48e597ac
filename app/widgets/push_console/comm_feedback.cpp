/*
 * Dresses the shared console helpers in the gold look: each builder here makes its labels, buttons
 * and colours and passes them to a console function that shows them or arranges them. Buttons
 * answer through callbacks: the dialog's close the card with true or false, and the error block's
 * runs the caller's retry. The role gates at the end stand apart and only read the signed-in role.
 */
#include "comm_feedback.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "comm_kit.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "services/session.h"
#include "widgets/console/console_feedback.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/palette.h"

using crm_lux::Lux;
using crm_lux::luxFont;

// The panel and rim colours are given as functions of the dark flag, not as finished colours, so
// the look itself is tied to neither theme.
ConsoleDialogLook commDialogLook() {
  return {[](bool dark) { return Lux(dark).panel(); },
          [](bool dark) { return withAlphaPct(Lux(dark).gold(), 40); }, 22, 1};
}

// Both buttons close the same card, and the value they close it with is the answer the awaited
// consoleAsk gives back. The title, text and label are references, so they must be read before the
// co_await: a temporary passed by the caller may be gone once the coroutine resumes.
QCoro::Task<bool> commConfirm(const QWidget* context, const QString& title, const QString& text,
                              const QString& okLabel, bool danger, const QString& icon) {
  auto* card = new ConsoleDialogCard(commDialogLook());
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(22, 20, 22, 14);
  col->setSpacing(10);
  auto* t = new crm_lux::LuxGoldText(title, 16);
  t->setObjectName(QStringLiteral("dialogTitle"));
  col->addWidget(t);
  auto* b = new CommText(
      text, luxFont(12.5), [](const Lux& l) { return l.ink(); }, 1.6);
  b->setObjectName(QStringLiteral("dialogBody"));
  col->addWidget(b);
  col->addSpacing(4);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addStretch(1);
  auto* no = new ConsoleTextButton(
      QStringLiteral("না"), luxFont(13, 600), [](bool dark) { return Lux(dark).muted(); },
      [card]() { OverlayHost::close(card, false); });
  no->setObjectName(QStringLiteral("cancelButton"));
  row->addWidget(no);
  QWidget* ok = nullptr;
  if (danger)
    ok = new ConsoleTextButton(
        okLabel, luxFont(13, 800), [](bool dark) { return Lux(dark).red(); },
        [card]() { OverlayHost::close(card, true); });
  else
    ok = new crm_lux::LuxButton(
        okLabel, icon, [card]() { OverlayHost::close(card, true); }, true);
  ok->setObjectName(QStringLiteral("confirmButton"));
  row->addWidget(ok);
  col->addLayout(row);
  co_return co_await consoleAsk(context, card);
}

void commToast(const QWidget* context, const Json& message, int seconds) {
  consoleToast(context, textFormOrEmpty(message), seconds, false);
}

void commToast(const QWidget* context, const QString& message, int seconds) {
  consoleToast(context, message, seconds, false);
}

// Only the gold pulse and the error block are made here; consoleState gets the three state values
// and picks the body. The error builder keeps its own copy of retry, since the button can be
// pressed long after this call has returned.
QWidget* commState(bool empty, const std::optional<QString>& error, bool loading,
                   const std::function<QWidget*()>& content, std::function<void()> retry) {
  return consoleState(
      empty, error, loading, content,
      []() {
        auto* pulse = new crm_lux::LuxPulse(Lux::now().gold(), 14);
        pulse->setObjectName(QStringLiteral("commPulse"));
        return consoleCentred(pulse);
      },
      [retry](const QString& text) {
        auto* icon = new CommIcon(QStringLiteral("cloud_off"), 30, [](const Lux& l) { return l.muted(); });
        auto* label = new CommText(
            text, luxFont(12.5), [](const Lux& l) { return l.ink(); }, 1.5);
        label->setAlignment(Qt::AlignHCenter);
        label->setObjectName(QStringLiteral("errorText"));
        auto* button = new crm_lux::LuxButton(QStringLiteral("আবার চেষ্টা"), QStringLiteral("refresh"), retry);
        button->setObjectName(QStringLiteral("retryButton"));
        return consoleErrorBlock(icon, label, button);
      });
}

ScrollList* commList(const QList<QWidget*>& children, ScrollList::RefreshFn refresh, QMargins padding) {
  return consoleList(
      children, std::move(refresh), padding, true,
      {[](bool dark) { return Lux(dark).gold(); }, [](bool dark) { return Lux(dark).panel(); }});
}

// The role is read again at each call, so a caller that keeps the answer must ask again after a
// change of account. The comparison is exact: "Admin" or an empty role gives false.
bool commCanPush() {
  const QString role = currentRole();
  return role == u"admin" || role == u"sub_admin";
}

bool commCanMail() {
  const QString role = currentRole();
  return role == u"admin" || role == u"sub_admin" || role == u"content_manager";
}
