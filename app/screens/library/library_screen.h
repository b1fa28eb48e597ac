#pragma once
// The reader's library, tab 3 of the main navigation for signed-in users: purchased, downloaded,
// read-later and wishlist books and the certificates, in five sub-tabs under a header with a live
// summary, a dock following the swipe and the certificate banner. A new identity key starts a
// fresh page, which opens on the sub-tab pending in NavRequests::pendingLibraryTab (clamped to
// 0..4, then cleared).
#include <QPointer>
#include <array>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "widgets/lux/lux_ui.h"

class LibraryCertBanner;
class LibraryDock;
class LibraryHeader;
class SwipePager;
class QVBoxLayout;

class LibraryScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kSubTabCount = 5;
  static constexpr int kPurchased = 0, kDownloads = 1, kSaved = 2, kWishlist = 3, kCertificates = 4;

  explicit LibraryScreen(qint64 identityKey);
  ~LibraryScreen() override;
  qint64 identityKey() const { return identityKey_; }
  // The sub-tab shown or being turned to (0 to 4).
  int subTab() const;

  // Reloads the three lists (and, without waiting, the certificate count); completes when both
  // list replies are in.
  QCoro::Task<> _loadLists();
  QCoro::Task<> _loadCertCount();
  // The count of a sub-tab, or nullopt while there is none to show.
  std::optional<qint64> _countFor(int index) const;
  // Grid geometry for an available width (the loading grid has a smaller bottom margin).
  static GridGeometry _gridDelegate(int width, bool loading = false);
  QString subtitle() const;

  bool isLoading() const { return loading_; }
  const Json& purchased() const { return purchased_; }
  const Json& saved() const { return saved_; }
  const Json& wishlist() const { return wishlist_; }
  std::optional<qint64> certificateCount() const { return certCount_; }

  SwipePager* pager() const { return pager_; }
  LibraryDock* dock() const { return dock_; }
  LibraryCertBanner* banner() const { return banner_; }
  LibraryHeader* header() const { return header_; }
  // The vertical list of a sub-tab.
  ScrollList* list(int index) const;

 private:
  void buildUi();
  void refreshChrome();
  void rebuildList(int index);
  const Json& listOf(int index) const;
  QWidget* cardFor(int index, int i);
  QCoro::Task<> openStory(qint64 id);

  qint64 identityKey_;
  int startTab_ = 0;
  bool loading_ = true;
  Json purchased_ = Json::array();
  Json saved_ = Json::array();
  Json wishlist_ = Json::array();
  std::optional<qint64> certCount_;

  LuxColors colors_;
  QWidget* root_ = nullptr;
  LibraryHeader* header_ = nullptr;
  LibraryDock* dock_ = nullptr;
  LibraryCertBanner* banner_ = nullptr;
  SwipePager* pager_ = nullptr;
  std::array<ScrollList*, kSubTabCount> lists_{};
  ScrollOffsetStore* offsets_;
};
