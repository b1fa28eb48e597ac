#pragma once
// Seams between the shell and pieces that arrive later (session, main navigation). Each hook has
// a harmless default; the piece that owns the behaviour installs the real one at start-up.
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

namespace ShellHooks {
extern std::function<bool()> hasSessionToken;
extern std::function<QCoro::Task<>()> clearSession;
extern std::function<QWidget*()> makeMainNavigation;
}  // namespace ShellHooks
