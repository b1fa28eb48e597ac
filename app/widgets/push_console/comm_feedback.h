#pragma once
// How the push console asks, tells and waits, in the gold look: the confirm dialog, the toast,
// the body of a loading tab and the list whose rows enter one after another; and the two role
// gates with which the consoles and the CRM offer push and e-mail features (the service still
// decides what a token may do).
#include <QList>
#include <QMargins>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/scroll_list.h"

struct ConsoleDialogLook;
// The kit's dialog box: the panel, a thin gold rim, corners of 22.
ConsoleDialogLook commDialogLook();

// True only when the ok button was pressed; "না" and a tap outside answer false. With danger the
// ok action is the label in bold red, else a gold button with the icon.
QCoro::Task<bool> commConfirm(const QWidget* context, const QString& title, const QString& text,
                              const QString& okLabel, bool danger = false,
                              const QString& icon = QStringLiteral("check"));

// A snack bar for `seconds`; a missing or empty message shows nothing, any other value its text
// form. A toast that comes while one shows waits for it.
void commToast(const QWidget* context, const Json& message, int seconds = 4);
void commToast(const QWidget* context, const QString& message, int seconds = 4);
inline void commToast(const QWidget* context, const char* message, int seconds = 4) {
  commToast(context, QString::fromUtf8(message), seconds);
}

// The body of a tab that loads: a pulsing gold dot while the first load runs, the error block with
// "আবার চেষ্টা" when it failed, else what `content` builds (also during later loads).
QWidget* commState(bool empty, const std::optional<QString>& error, bool loading,
                   const std::function<QWidget*()>& content, std::function<void()> retry);

// A list that can always be scrolled; row i enters with a reveal of index i (the first ten one
// after another, later ones together); with a refresh action, pulling past the top runs it under
// the gold indicator.
ScrollList* commList(const QList<QWidget*>& children, ScrollList::RefreshFn refresh = {},
                     QMargins padding = QMargins(14, 4, 14, 40));

// Whether to offer push features: the signed-in role is exactly "admin" or "sub_admin".
bool commCanPush();
// Whether to offer e-mail features: "admin", "sub_admin" or "content_manager".
bool commCanMail();
