#include "browse_screen.h"

#include <QPointer>
#include <QTimer>

#include "services/nav_requests.h"

const QStringList& BrowseScreen::subTabKeys() {
  static const QStringList keys = {
      QStringLiteral("categories"), QStringLiteral("exclusive"), QStringLiteral("audio"),
      QStringLiteral("new"),        QStringLiteral("top_rated"), QStringLiteral("budget"),
      QStringLiteral("weekly"),     QStringLiteral("free"),
  };
  return keys;
}

BrowseScreen::BrowseScreen() : PlaceholderPage(QStringLiteral("BrowseScreen")) {
  takeRequest();
  NavRequests::browseSubTab.listen(this, [this](const std::optional<QString>&) { takeRequest(); });
}

void BrowseScreen::takeRequest() {
  const std::optional<QString> key = NavRequests::browseSubTab.value();
  if (!key) return;
  NavRequests::browseSubTab.set(std::nullopt);
  if (!subTabKeys().contains(*key)) return;
  // After the current frame, as a tap on the sub-tab would.
  QTimer::singleShot(0, this, [this, k = *key]() { subTab_ = k; });
}
