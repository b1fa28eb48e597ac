/*
 * Runs the library page: header, dock, certificate banner and a pager of sub-tabs. _loadLists()
 * fills the purchased, saved and wishlist data, rebuildList() turns each into skeletons, an empty
 * state or a grid, and refreshChrome() derives the subtitle and the dock's counts from the same
 * state. buildUi() runs again on a theme change and replaces the widgets, while the data, the open
 * sub-tab and the scroll offsets live on in the page. A change to the data shows only after the
 * matching rebuildList() and refreshChrome() calls.
 */
#include "library_screen.h"

#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/swipe_pager.h"
#include "core/ui/page_guard.h"
#include "library_card.h"
#include "library_widgets.h"
#include "widgets/audio/continue_listening_row.h"
#include "downloads_tab.h"
#include "certificates_tab.h"
#include "services/api_service.h"
#include "services/download_service.h"
#include "services/nav_requests.h"
#include "services/reading_api.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/press_feedback.h"
#include "widgets/story_list/story_price.h"

namespace {
// Both parameters are taken by value, since they must last across the wait. The page is checked
// before done() runs, because the callback holds a bare pointer to it.
QCoro::Task<> loadDownloads(QPointer<LibraryScreen> page, std::function<void()> done) {
  co_await DownloadService::load();
  if (page) done();
}

struct EmptyText {
  const char* emoji;
  const char* title;
  const char* body;
};
// Serves the three sub-tabs filled by rebuildList(); the purchased one is the default case.
EmptyText emptyTextFor(int index) {
  switch (index) {
    case LibraryScreen::kSaved:
      return {"🔖", "কিছু চিহ্নিত করা নেই", "গল্পের পেজে বুকমার্ক আইকনে চাপলে এখানে জমা হবে"};
    case LibraryScreen::kWishlist:
      return {"❤️", "উইশলিস্ট খালি", "গল্পের পেজে হার্ট আইকনে চাপলে এখানে জমা হবে"};
    default:
      return {"📖", "এখনো কোনো বই কেনেননি", "একক-মূল্যে কেনা বইগুলো এখানে দেখা যাবে"};
  }
}
}  // namespace

LibraryScreen::LibraryScreen(qint64 identityKey)
    : identityKey_(identityKey), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("LibraryScreen"));
  // The request is used once: the next library page starts on the purchased sub-tab.
  startTab_ = std::clamp(NavRequests::pendingLibraryTab.value_or(0), 0, kSubTabCount - 1);
  NavRequests::pendingLibraryTab.reset();
  // Owned by the page and not by root_, so the offsets outlive the lists that buildUi() throws
  // away.
  offsets_ = new ScrollOffsetStore(this);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // Comes before the listeners and the loads, which work on the widgets made here.
  buildUi();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { buildUi(); });
  DownloadService::books.listen(this, [this](const QList<DownloadedBook>&) { refreshChrome(); });
  // The dock never sits in a scrollable here, so bringing the active item into view has nothing to do.
  _loadLists();
  loadDownloads(this, [this]() { refreshChrome(); });
}

LibraryScreen::~LibraryScreen() = default;

// Before the first pager exists, the answer is the sub-tab the page is going to start on.
int LibraryScreen::subTab() const { return pager_ ? pager_->currentIndex() : startTab_; }

ScrollList* LibraryScreen::list(int index) const {
  return index >= 0 && index < kSubTabCount ? lists_[size_t(index)] : nullptr;
}

void LibraryScreen::buildUi() {
  // Read before pager_ is replaced below; otherwise a theme change would throw the reader back to
  // the starting sub-tab.
  const int index = pager_ ? pager_->currentIndex() : startTab_;
  if (root_) {
    // Hidden at once and deleted later, so the old interface does not show beside the new one in
    // the meantime.
    root_->hide();
    root_->deleteLater();
  }
  colors_ = LuxColors(ThemeNotifier::isDarkMode.value());
  auto* column = new LibraryColumn;
  auto* lay = new QVBoxLayout(column);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  header_ = new LibraryHeader(colors_);
  lay->addWidget(header_);
  lay->addSpacing(10);
  // The handler looks pager_ up when tapped, so it does not matter that the pager is made further
  // down.
  dock_ = new LibraryDock(colors_, [this](int i) { pager_->animateTo(i); });
  auto* dockRow = new QHBoxLayout;
  dockRow->setContentsMargins(12, 0, 12, 0);
  dockRow->addWidget(dock_);
  lay->addLayout(dockRow);
  column->castShadow(dock_, colors_.softShadow(), 26);
  // The banner is left out on the certificates sub-tab itself; this sets the first state, and the
  // currentChanged connection below keeps it up to date.
  banner_ =
      new LibraryCertBanner(colors_, index != kCertificates, [this]() { pager_->animateTo(kCertificates); });
  lay->addWidget(banner_);
  lay->addSpacing(4);
  lay->addWidget(new ContinueListeningRow(colors_));
  lay->addSpacing(8);
  pager_ = new SwipePager;
  pager_->setObjectName(QStringLiteral("libraryPager"));
  lay->addWidget(pager_, 1);
  // Pages are added in index order, so a pager index, a dock item and a place in lists_ all mean
  // the same sub-tab.
  for (int i = 0; i < kSubTabCount; ++i) {
    if (i == kCertificates) {
      // The tab brings its own list (its tiles are made as they scroll in; its pull reloads it).
      auto* tab = new CertificatesTab;
      ScrollList* l = tab->list();
      l->setObjectName(QStringLiteral("libraryList%1").arg(i));
      // The key is the sub-tab's index, so the list made by the next buildUi() finds the offset of
      // the one it replaces.
      l->setStorage(offsets_, QString::number(i));
      lists_[size_t(i)] = l;
      pager_->addPage(tab);
      continue;
    }
    auto* l = new ScrollList;
    l->setObjectName(QStringLiteral("libraryList%1").arg(i));
    l->setIndicatorColour(colors_.accent());
    // A pull on any of these lists reloads all three lists, not just the one pulled.
    l->setOnRefresh([this]() { return _loadLists(); });
    l->setStorage(offsets_, QString::number(i));
    // This list gets its content once, here: DownloadsTab follows the service by itself, so
    // rebuildList() is not called for it.
    if (i == kDownloads) l->addWidget(new DownloadsTab, true);
    lists_[size_t(i)] = l;
    pager_->addPage(l);
  }
  // Set before the signals are connected, so the dock is given its position by hand in the next
  // step.
  pager_->setCurrentIndex(index);
  dock_->setPosition(index);
  // The position is fractional, which lets the dock follow a swipe between two pages. With dock_
  // as the context, the connection ends when that dock is deleted.
  connect(pager_, &SwipePager::positionChanged, dock_, [this](double a) { dock_->setPosition(a); });
  connect(pager_, &SwipePager::currentChanged, banner_,
          [this](int i) { banner_->setShown(i != kCertificates); });
  root_ = new LuxAmbient(colors_, column, this);
  layout()->addWidget(root_);
  // Fills the new lists from the data the page already holds; a theme change sends no request for
  // them.
  for (int i : {kPurchased, kSaved, kWishlist}) rebuildList(i);
  refreshChrome();
}

// ---- state --------------------------------------------------------------------------------------

std::optional<qint64> LibraryScreen::_countFor(int index) const {
  // Downloads and certificates are answered before the loading_ check, since they load apart from
  // the three lists and their counts need not wait. An empty optional means the number is not
  // known yet.
  if (index == kDownloads) return DownloadService::books.value().size();
  if (index == kCertificates) return certCount_;
  if (loading_) return std::nullopt;
  const Json& l = listOf(index);
  return l.is_array() ? std::optional<qint64>(qint64(l.size())) : std::nullopt;
}

QString LibraryScreen::subtitle() const {
  if (loading_) return QStringLiteral("আপনার বইয়ের তাক সাজানো হচ্ছে…");
  // A certificate count that has not arrived is taken as 0, and refreshChrome() corrects the text
  // when it does.
  const qint64 total = qint64(purchased_.size() + saved_.size() + wishlist_.size()) +
                       DownloadService::books.value().size() + certCount_.value_or(0);
  if (total == 0) return QStringLiteral("আপনার তাক এখনো ফাঁকা — প্রথম বইটা বেছে নিন");
  return QStringLiteral("আপনার ব্যক্তিগত বইয়ের তাক — সব এক জায়গায়");
}

GridGeometry LibraryScreen::_gridDelegate(int width, bool loading) {
  const int n = width >= 1100 ? 6 : width >= 860 ? 5 : width >= 640 ? 4 : width >= 460 ? 3 : 2;
  GridGeometry g;
  g.columns = n;
  g.rowGap = 18;
  g.columnGap = 14;
  g.margins = QMargins(16, 6, 16, loading ? 16 : 24);
  // 32 is the two side margins and 14 the column gap set above, so they must change together. At
  // width 400 there are 2 columns of (400 - 32 - 14) / 2 = 177; the cover is 177 * 1.45 = 256.65
  // high and the cell 318.65 with its text.
  g.cellHeight = (width - 32 - (n - 1) * 14.0) / n * 1.45 + LibraryBookCard::kTextHeight;
  return g;
}

const Json& LibraryScreen::listOf(int index) const {
  switch (index) {
    case kPurchased:
      return purchased_;
    case kSaved:
      return saved_;
    case kWishlist:
      return wishlist_;
    default: {
      // The result is a reference, so the empty array for other indexes must be static to outlive
      // the call.
      static const Json none = Json::array();
      return none;
    }
  }
}

void LibraryScreen::refreshChrome() {
  if (header_) header_->setSubtitle(subtitle());
  if (dock_)
    for (int i = 0; i < kSubTabCount; ++i) dock_->item(i)->setCount(_countFor(i));
}

void LibraryScreen::rebuildList(int index) {
  ScrollList* l = list(index);
  if (!l) return;
  l->clear();
  // A reload shows skeletons even when books were there. The data itself is untouched, so after a
  // failed reply the same books come back.
  if (loading_) {
    l->addGrid(
        6, [](int w) { return _gridDelegate(w, true); },
        [this](int) -> QWidget* { return new LibrarySkeletonCell(colors_); });
    return;
  }
  const Json& items = listOf(index);
  if (items.empty()) {
    const EmptyText t = emptyTextFor(index);
    l->addWidget(new LibraryEmptyState(colors_, QString::fromUtf8(t.emoji), QString::fromUtf8(t.title),
                                       QString::fromUtf8(t.body)),
                 true);
    return;
  }
  l->addGrid(
      int(items.size()), [](int w) { return _gridDelegate(w); },
      [this, index](int i) { return cardFor(index, i); });
}

QWidget* LibraryScreen::cardFor(int index, int i) {
  const Json& items = listOf(index);
  // The grid's callback reads the list when it is called, not when the grid was made, so the index
  // is checked against the list as it is now.
  if (i < 0 || i >= int(items.size())) return nullptr;
  const Json& story = items[size_t(i)];
  std::vector<LibraryOverlay> overlays;
  bool audioRight = false;
  if (index == kPurchased) {
    // The amount as the service sent it: its digits stay as they are.
    overlays.push_back({new LibraryChip(QStringLiteral("৳") + textForm(json::at(story, "price_paid")),
                                        withAlphaPct(argb(0xFF12A26B), 92)),
                        LibraryOverlay::Corner::topRight});
    if (asText(json::at(story, "status")) == QLatin1String("pending_review")) {
      overlays.push_back({new LibraryChip(QStringLiteral("যাচাই বাকি"), withAlphaPct(argb(0xFFE59A0B), 95),
                                          QStringLiteral("schedule")),
                          LibraryOverlay::Corner::bottomLeft});
      // The pending chip takes the bottom left corner, so the audio badge has to go to the right.
      audioRight = true;
    }
  } else {
    const QColor colour =
        storyIsPaid(story) ? withAlphaPct(colors_.pink(), 92) : withAlphaPct(argb(0xFF12A26B), 92);
    overlays.push_back({new LibraryChip(storyPriceLabel(story), colour), LibraryOverlay::Corner::topRight});
  }
  auto* card = new LibraryBookCard(colors_, story, i, std::move(overlays), audioRight);
  // Copied out, because `story` refers into a list that a later load replaces while the card may
  // still be tapped.
  const qint64 id = asInt(json::at(story, "id"));
  auto* press = new PressFeedback(
      card, [this, id]() { openStory(id); }, colors_.bg());
  return new LuxFade(press, i);
}

// ---- loading ------------------------------------------------------------------------------------

QCoro::Task<> LibraryScreen::_loadLists() {
  const PageGuard guard(this);
  loading_ = true;
  // With loading_ set, this puts the skeletons up before the first wait.
  for (int i : {kPurchased, kSaved, kWishlist}) rebuildList(i);
  refreshChrome();
  // Started without being awaited: the certificate count arrives on its own and neither delays the
  // lists nor fails with them.
  _loadCertCount();
  // One after the other, never at once.
  const ApiReply lists = co_await ApiService::getMyLists();
  // The page may have been closed during the wait; from then on no member may be touched.
  if (!guard) co_return;
  const ApiReply purchases = co_await ApiService::getMyPurchasedBooks();
  if (!guard) co_return;
  // Must come before the rebuilds below, which would otherwise draw skeletons again.
  loading_ = false;
  // A list that is not a list counts as a failed reply for that list: what was shown stays.
  if (lists.success()) {
    if (lists["saved"].is_array()) saved_ = lists["saved"];
    if (lists["wishlist"].is_array()) wishlist_ = lists["wishlist"];
  }
  // The two replies are judged apart, so failed purchases do not hold back fresh saved and
  // wishlist books.
  if (purchases.success() && purchases["books"].is_array()) purchased_ = purchases["books"];
  for (int i : {kPurchased, kSaved, kWishlist}) rebuildList(i);
  refreshChrome();
}

QCoro::Task<> LibraryScreen::_loadCertCount() {
  const PageGuard guard(this);
  const ApiReply reply = co_await ReadingApi::getMyCertificates();
  if (!guard) co_return;
  // A failed or malformed reply keeps the last known count, or none if there was never one.
  if (!reply.success() || !reply["certificates"].is_array()) co_return;
  certCount_ = qint64(reply["certificates"].size());
  refreshChrome();
}

QCoro::Task<> LibraryScreen::openStory(qint64 id) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // When the awaited push finishes, the lists are loaded again, so that a bookmark or wishlist
  // change made meanwhile shows up here.
  co_await PageRoutes::push(nav, PageRoute::storyDetail, QVariant::fromValue(id));
  if (!guard) co_return;
  _loadLists();
}
