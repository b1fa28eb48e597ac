/*
 * Tab requests store their target before the counter moves, so a listener run by the change
 * already finds it.
 */
#include "nav_requests.h"

Notifier<int> NavRequests::signal(0);
std::optional<int> NavRequests::pendingMainTab;
std::optional<int> NavRequests::pendingLibraryTab;
Notifier<std::optional<QString>> NavRequests::browseSubTab(std::nullopt);

void NavRequests::openMainTab(int tab) {
  pendingMainTab = tab;
  signal.set(signal.value() + 1);
}

void NavRequests::openBrowse() { openMainTab(kBrowseTab); }

void NavRequests::openBrowseCategories() {
  browseSubTab.set(QStringLiteral("categories"));
  openMainTab(kBrowseTab);
}

void NavRequests::openLibrary(int subTab) {
  // Leaves pendingMainTab alone: a main tab request not yet taken stays pending.
  pendingLibraryTab = subTab;
  signal.set(signal.value() + 1);
}

void NavRequests::openLibraryCertificates() { openLibrary(kCertificatesSubTab); }
