#pragma once
// The browse page, tab 1 of the main navigation. It takes a requested sub-tab key from
// NavRequests::browseSubTab when it starts and whenever the key changes. For now the shared
// placeholder page stands in for its content.
#include <QString>
#include <QStringList>

#include "screens/shell/placeholder_page.h"

class BrowseScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  static const QStringList& subTabKeys();
  BrowseScreen();
  // The key of the sub-tab shown ("new" at start).
  const QString& subTab() const { return subTab_; }

 private:
  void takeRequest();
  QString subTab_ = QStringLiteral("new");
};
