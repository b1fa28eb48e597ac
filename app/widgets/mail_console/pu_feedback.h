#pragma once
// How the e-mail console asks, tells and waits: the confirm dialog, the floating toast, the body
// of a loading tab and the refreshable list, in the kit's look.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/scroll_list.h"

class QLayout;

struct ConsoleDialogLook;
// The kit's dialog box: the surface, a hairline rim, corners of 16.
ConsoleDialogLook puDialogLook();

// True only when the ok button was pressed; "না" and a tap outside answer false. With danger the
// ok button is red.
QCoro::Task<bool> puConfirm(const QWidget* context, const QString& title, const QString& text,
                            const QString& okLabel, bool danger = false);

// A floating snack bar for `seconds`; a missing or empty message shows nothing, any other value
// its text form. A toast that comes while one shows waits for it.
void puToast(const QWidget* context, const Json& message, int seconds = 4);
void puToast(const QWidget* context, const QString& message, int seconds = 4);
inline void puToast(const QWidget* context, const char* message, int seconds = 4) {
  puToast(context, QString::fromUtf8(message), seconds);
}

// The body of a tab that loads: the accent spinner while the first load runs, the error block
// with "আবার চেষ্টা" when it failed, else what `content` builds (also during later loads).
QWidget* puState(bool empty, const std::optional<QString>& error, bool loading,
                 const std::function<QWidget*()>& content, std::function<void()> retry);

// A list that can always be scrolled, with room below its last child; with a refresh action,
// pulling past the top runs it under the accent indicator.
ScrollList* puList(const QList<QWidget*>& children, ScrollList::RefreshFn refresh = {});
// A page's list made anew: the list of `shown` named `name` goes to the end of `lay` in place of `held`
// (retired), at `held`'s scroll offset, and becomes `held` (swapScrollList).
ScrollList* puSwapList(QLayout* lay, QPointer<ScrollList>& held, QWidget* shown, const QString& name,
                       ScrollList::RefreshFn refresh, int stretch = 0);
