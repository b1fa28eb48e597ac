#include "library_screen.h"

#include <algorithm>

#include "services/nav_requests.h"

LibraryScreen::LibraryScreen(qint64 identityKey)
    : PlaceholderPage(QStringLiteral("LibraryScreen")), identityKey_(identityKey) {
  subTab_ = std::clamp(NavRequests::pendingLibraryTab.value_or(0), 0, kSubTabCount - 1);
  NavRequests::pendingLibraryTab.reset();
}
