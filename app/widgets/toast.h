#pragma once
// The short message many pages show after an action: a snack bar through the page's messenger,
// only while the page still stands on its navigator. A call that comes after the page closed (an
// export or a request that ended late) shows nothing.
#include <QString>

class QWidget;

namespace pages {
void _toast(const QWidget* page, const QString& text);
}  // namespace pages
