#pragma once
// Lets any page ask the main navigation for a tab, a browse sub-tab or a library sub-tab without
// holding a reference to it. A request is a pending value plus a bump of `signal`, so a repeated
// request is noticed too; the page that is asked takes and clears its pending value.
#include <QString>
#include <optional>

#include "core/notifier.h"

class NavRequests {
 public:
  NavRequests() = delete;

  // Request counter the main navigation listens to; every request adds 1.
  static Notifier<int> signal;
  // Main tab asked for (0 to 4; the navigation ignores other values).
  static std::optional<int> pendingMainTab;
  // Library sub-tab asked for (0 to 4; 4 is the certificates).
  static std::optional<int> pendingLibraryTab;
  // Browse sub-tab key asked for ("categories", "new", ...).
  static Notifier<std::optional<QString>> browseSubTab;

  static void openMainTab(int tab);
  static void openBrowse();
  // The key is set before the counter moves: a shown browse page switches through its listener,
  // one about to be built finds the key when it starts.
  static void openBrowseCategories();
  static void openLibrary(int subTab);
  static void openLibraryCertificates();

  static constexpr int kBrowseTab = 1;
  static constexpr int kCertificatesSubTab = 4;
};
