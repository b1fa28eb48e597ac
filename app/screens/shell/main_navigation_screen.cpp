/*
 * Shows one page at a time inside a frame whose surroundings depend on the window width: a bottom
 * bar when narrow, a side rail when wide. Taps, navigation requests, changes of user, the rank
 * switch, a theme change and a crossing of the width limit all end in markNeedsBuild(), which
 * defers to build(). That function compares the new state with what is on show and replaces only
 * what differs: the whole chrome, the rail, or the page. The page is kept while pageIdentity()
 * returns the same text. A second path follows the navigator's stack, so that a change of role can
 * close pages opened above the frame.
 */
#include "main_navigation_screen.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/json_fields.h"
#include "core/ui/max_width_column.h"
#include "core/ui/navigator.h"
#include "main_nav_rail.h"
#include "main_nav_widgets.h"
#include "audio_mini_bar.h"
#include "screens/catalogue/browse_screen.h"
#include "screens/community/feed_screen.h"
#include "screens/home/home_screen.h"
#include "screens/library/library_screen.h"
#include "screens/profile/profile_screen.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "services/crm_tracker.h"
#include "services/nav_requests.h"
#include "services/profile_api.h"
#include "services/session.h"
#include "theme/app_theme.h"
#include "core/ui/wide_window.h"
#include "widgets/login_gate.h"
#include "widgets/people/verified_badge.h"

namespace {

// Each library page gets a key no page had before.
qint64 freshLibraryKey() {
  // The count is shared by all frames in the process and starts at 1. pageIdentity() includes the
  // key for a signed-in user, so taking a fresh one is enough to make build() replace the library
  // page.
  static qint64 next = 0;
  return ++next;
}

class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent = nullptr) : QWidget(parent) { setFixedWidth(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), AppColors::current().border());
  }
};

// A strip on the page background (the mini player's place in the narrow layout).
class BackgroundStrip : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), AppColors::current().bg());
  }
};

// A guest yields "null" for each key, so the joined key is "null|null|null|null"; signing in with
// a real id changes it, and checkUser() notices.
QString guestOrText(const std::optional<SessionUser>& user, const char* key) {
  return user ? textForm(json::at(user->data, key)) : QStringLiteral("null");
}

}  // namespace

const std::array<NavItem, MainNavigationScreen::kTabCount>& MainNavigationScreen::tabs() {
  // The order is the meaning of index_: makePage() switches on the same positions, and kLibraryTab
  // (3) and kProfileTab (4) point into this list. Moving an entry means changing those too.
  static const std::array<NavItem, kTabCount> t = {
      NavItem{{QStringLiteral("home"), true}, {QStringLiteral("home"), false}, QStringLiteral("শুরু"), {}},
      NavItem{
          {QStringLiteral("explore"), true}, {QStringLiteral("explore"), false}, QStringLiteral("ব্রাউজ"), {}},
      NavItem{{QStringLiteral("dynamic_feed"), true},
              {QStringLiteral("dynamic_feed"), false},
              QStringLiteral("ফিড"),
              {}},
      NavItem{{QStringLiteral("local_library"), true},
              {QStringLiteral("local_library"), false},
              QStringLiteral("লাইব্রেরি"),
              {}},
      NavItem{
          {QStringLiteral("person"), true}, {QStringLiteral("person"), false}, QStringLiteral("প্রোফাইল"), {}},
  };
  return t;
}

QString MainNavigationScreen::roleLabel(const QString& role) {
  static const QHash<QString, QString> labels = {
      {QStringLiteral("admin"), QStringLiteral("অ্যাডমিন")},
      {QStringLiteral("sub_admin"), QStringLiteral("সাব-অ্যাডমিন")},
      {QStringLiteral("content_manager"), QStringLiteral("কনটেন্ট ম্যানেজার")},
      {QStringLiteral("editor"), QStringLiteral("এডিটর")},
      {QStringLiteral("reviewer"), QStringLiteral("রিভিউয়ার")},
      {QStringLiteral("social_media"), QStringLiteral("সোশ্যাল মিডিয়া")},
      {QStringLiteral("pd_curator"), QStringLiteral("চিরায়ত কিউরেটর")},
      {QStringLiteral("writer"), QStringLiteral("লেখক")},
  };
  return labels.value(role, QStringLiteral("পাঠক"));
}

QString MainNavigationScreen::userKey() {
  return QStringList{guestOrText(sessionUser, "id"), guestOrText(sessionUser, "role"),
                     guestOrText(sessionUser, "name"), guestOrText(sessionUser, "profile_picture_url")}
      .join(u'|');
}

MainNavigationScreen::MainNavigationScreen(QWidget* parent) : Page(parent), libraryKey_(freshLibraryKey()) {
  setObjectName(QStringLiteral("mainNavigation"));
  // Filled with the opaque page colour: the window's background is not painted again beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // This layout holds a single child, the chrome of the current layout. clearChrome() takes it out
  // and buildNarrow() or buildWide() puts the next one in.
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  navListenId_ = NavRequests::signal.listen(this, [this](const int&) { onNavRequest(); });
  rankListenId_ = ProfileApi::rankEnabled.listen(this, [this](const bool&) { onRankSwitch(); });
  // Both are recorded before the poll starts, so the first tick compares against the user the
  // frame was made for and does not report a change that never happened.
  lastUserKey_ = userKey();
  lastRole_ = role();
  CrmTracker::flush();
  PdAuthors::init();
  AudiobookApi::refreshIds();
  AudioPlayerService::I().loadRecents();
  userPoll_ = new ClockTimer(this);
  connect(userPoll_, &ClockTimer::timeout, this, &MainNavigationScreen::checkUser);
  userPoll_->start(kUserPollMs, true);

  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) {
    // The ground beside the page column is the frame's own: a build that keeps the rail and the
    // page repaints only what they cover.
    update();
    markNeedsBuild();
  });
  // The first build waits until the frame sits in its window, whose width picks the layout.
  markNeedsBuild();
}

MainNavigationScreen::~MainNavigationScreen() {
  userPoll_->stop();
  NavRequests::signal.unlisten(navListenId_);
  ProfileApi::rankEnabled.unlisten(rankListenId_);
}

MainNavRail* MainNavigationScreen::rail() const { return rail_; }

MainNavBottomBar* MainNavigationScreen::bottomBar() const { return bar_; }

void MainNavigationScreen::select(int index) {
  if (index < 0) return;
  // The entry of the page on show, chosen again: the page is told (a desk brings its figures up to
  // date); it is not made anew.
  if (index == index_ && built_ && !buildPending_)
    if (auto* page = qobject_cast<Page*>(page_.data())) page->chosenAgain();
  index_ = index;
  markNeedsBuild();
}

void MainNavigationScreen::clampToWorkItems() {
  // Valid indexes end at kTabCount plus the number of items, exclusive. With 3 work items 7 is the
  // last valid one; an index of 8 falls back to the profile tab, 4.
  if (index_ >= kTabCount + int(workItems().size())) index_ = kProfileTab;
}

void MainNavigationScreen::checkUser() {
  const QString key = userKey();
  // The poll runs every 700 ms, so the usual tick must end here, before any build is asked for.
  if (key == lastUserKey_) return;
  CrmTracker::flush();
  lastUserKey_ = key;
  // The index is clamped before the build, since a new role can shorten the list of work items and
  // leave the selection past its end.
  clampToWorkItems();
  markNeedsBuild();
  // Only a change of role closes pages: a new name or picture keeps every page.
  if (const QString now = role(); now != lastRole_) {
    lastRole_ = now;
    closePagesTheRoleMayNotOpen();
  }
}

void MainNavigationScreen::onRankSwitch() {
  // The work items are counted again here because the selection may no longer point at one once
  // the switch has changed. Unlike checkUser(), this closes no pages above the frame.
  clampToWorkItems();
  markNeedsBuild();
}

QString MainNavigationScreen::role() {
  return sessionUser ? asText(json::at(sessionUser->data, "role")) : QString();
}

namespace {
// On a page put directly above the frame: the class of the work item it was opened from ("" from a tab).
const char* const kOpenedFrom = "vellumoOpenedFromItem";
}  // namespace

void MainNavigationScreen::notePushedPages() {
  if (!watched_) return;
  const QList<QWidget*> stack = watched_->pages();
  const qsizetype self = stack.indexOf(this);
  // Nothing is noted when the frame is not on this stack (-1) or is itself the topmost page.
  if (self < 0 || self + 1 >= stack.size()) return;
  QWidget* above = stack[self + 1];
  // The first note stands. stackChanged also fires for later pushes and pops, by which time the
  // selection may differ from the one this page was opened from. An empty string counts as noted,
  // because a QVariant holding one is still valid.
  if (!above || above->property(kOpenedFrom).isValid()) return;
  const std::vector<WorkItem> items = workItems();
  const int item = index_ - kTabCount;
  // In the narrow layout a work item index shows the profile page, so a page opened there counts
  // as opened from a tab.
  const bool fromItem = wide_ && item >= 0 && item < int(items.size());
  above->setProperty(kOpenedFrom, fromItem ? items[size_t(item)].page : QString());
}

void MainNavigationScreen::closePagesTheRoleMayNotOpen() {
  Navigator* nav = Navigator::of(this);
  if (!nav) return;
  const QList<QWidget*> stack = nav->pages();
  const qsizetype self = stack.indexOf(this);
  if (self < 0) return;
  const QString now = role();
  const bool rank = ProfileApi::rankEnabled.value();
  // Runs from the page just above the frame upwards, so the lowest barred page decides. With
  // frame, A, B, C on the stack and B barred, the stack is cut back to A, and C goes with B.
  for (qsizetype i = self + 1; i < stack.size(); ++i) {
    QWidget* page = stack[i];
    if (!page) continue;
    const QString from = page->property(kOpenedFrom).toString();
    // A page needs two permissions: its own class, and the work item it was opened from, if one
    // was noted. A page the role could open by itself still closes when its desk is no longer
    // allowed.
    const bool may = roleMayOpenPage(now, rank, QString::fromLatin1(page->metaObject()->className())) &&
                     (from.isEmpty() || roleMayOpenPage(now, rank, from));
    if (may) continue;
    // The pages above it were opened from it: they go with it.
    nav->popUntil(stack[i - 1]);
    // The loop must end here: stack is a copy taken before the pop, and its remaining entries are
    // pages being closed.
    return;
  }
}

void MainNavigationScreen::onNavRequest() {
  if (NavRequests::pendingMainTab) {
    const int tab = *NavRequests::pendingMainTab;
    // Cleared before the range check, so an out-of-range request such as 9 is dropped and does not
    // come back with the next signal. A main tab request also takes precedence: a library request
    // pending beside it is not looked at in this call.
    NavRequests::pendingMainTab.reset();
    if (tab >= 0 && tab < kTabCount) {
      index_ = tab;
      markNeedsBuild();
    }
    return;
  }
  if (NavRequests::pendingLibraryTab) {
    // The pending sub-tab stays set: the new library page takes it when it starts.
    libraryKey_ = freshLibraryKey();
    index_ = kLibraryTab;
    markNeedsBuild();
  }
}

void MainNavigationScreen::markNeedsBuild() {
  // Several requests within one event collapse into one build, which reads the final index_, user
  // and width.
  if (buildPending_) return;
  buildPending_ = true;
  // Never inside the caller's event: a tap on the page being replaced must finish first.
  QTimer::singleShot(0, this, [this]() {
    // showEvent() can build directly while this timer is waiting. build() clears the flag, and the
    // timer then finds nothing left to do. With this as context, the call is dropped if the frame
    // is destroyed first.
    if (buildPending_) build();
  });
}

void MainNavigationScreen::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  // The navigator is looked up on show because the frame may not have been placed in one when it
  // was constructed. Dropping the old connection first keeps a frame that moves from noting pushes
  // of its former navigator.
  if (Navigator* nav = Navigator::of(this); nav != watched_) {
    if (watched_) disconnect(watched_, &Navigator::stackChanged, this, nullptr);
    watched_ = nav;
    if (nav) connect(nav, &Navigator::stackChanged, this, &MainNavigationScreen::notePushedPages);
  }
  // Built at once, without waiting for the timer, so the frame has its content the first time it
  // is shown.
  if (!built_) build();
}

void MainNavigationScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  // Only crossing the limit between narrow and wide needs a build; other size changes are left to
  // the layouts.
  if (built_ && isWideWindow(this) != wide_) markNeedsBuild();
}

void MainNavigationScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppColors::current().bg());
}

// Has to branch on the same conditions as makePage(): a difference that changes the page but not
// this text would leave the old page on show. With index_ 7, narrow gives "narrow|4|tab", while
// wide with items gives "wide|7|work|" and the item's label.
QString MainNavigationScreen::pageIdentity(bool wide, const std::vector<WorkItem>& items) const {
  const QString layoutTag = wide ? QStringLiteral("wide") : QStringLiteral("narrow");
  if (wide && index_ >= kTabCount && !items.empty()) {
    const int i = std::clamp(index_ - kTabCount, 0, int(items.size()) - 1);
    return QStringLiteral("%1|%2|work|%3").arg(layoutTag).arg(index_).arg(items[size_t(i)].nav.label);
  }
  const int tab = std::clamp(index_, 0, kTabCount - 1);
  QString tag = QStringLiteral("tab");
  if (tab == kLibraryTab)
    tag = isSignedIn() ? QStringLiteral("library:%1").arg(libraryKey_) : QStringLiteral("guest");
  return QStringLiteral("%1|%2|%3").arg(layoutTag).arg(wide ? index_ : tab).arg(tag);
}

QWidget* MainNavigationScreen::makePage(bool wide, const std::vector<WorkItem>& items) const {
  if (wide && index_ >= kTabCount && !items.empty()) {
    const WorkItem& item = items[size_t(std::clamp(index_ - kTabCount, 0, int(items.size()) - 1))];
    // An item without a builder, or whose builder returns null, falls through to the switch, where
    // its index of 5 or more is clamped to 4 and yields the profile page.
    if (QWidget* page = item.builder ? item.builder() : nullptr) return page;
  }
  // Narrow: a selected work item shows the profile tab; the selection itself stays.
  switch (std::clamp(index_, 0, kTabCount - 1)) {
    case 0:
      return new HomeScreen;
    case 1:
      return new BrowseScreen;
    case 2:
      return new FeedScreen;
    case kLibraryTab:
      if (isSignedIn()) return new LibraryScreen(libraryKey_);
      return new GuestLockPage;
    default:
      return new ProfileScreen;
  }
}

// The page, rail and bar are descendants of the chrome and are destroyed with it. deleteLater()
// leaves them alive until control returns to the event loop, so the chrome is hidden first.
// Clearing pageIdentity_ makes build() create a new page for the new chrome.
void MainNavigationScreen::clearChrome() {
  if (chrome_) {
    chrome_->hide();
    layout()->removeWidget(chrome_);
    chrome_->deleteLater();
  }
  chrome_ = nullptr;
  pageHost_ = nullptr;
  page_ = nullptr;
  rail_ = nullptr;
  bar_ = nullptr;
  pageIdentity_.clear();
  railSignature_.clear();
}

void MainNavigationScreen::buildNarrow() {
  auto* chrome = new QWidget(this);
  chrome->setObjectName(QStringLiteral("narrowLayout"));
  auto* col = new QVBoxLayout(chrome);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* host = new QWidget(chrome);
  host->setObjectName(QStringLiteral("pageHost"));
  auto* hostLay = new QVBoxLayout(host);
  hostLay->setContentsMargins(0, 0, 0, 0);
  col->addWidget(host, 1);

  auto* strip = new BackgroundStrip(chrome);
  auto* stripLay = new QVBoxLayout(strip);
  stripLay->setContentsMargins(12, 0, 12, 0);
  stripLay->addWidget(new AudioMiniBar(12, strip));
  col->addWidget(strip);

  std::vector<QString> labels;
  for (const NavItem& t : tabs()) labels.push_back(t.label);
  // The bar has entries only for the tabs, so a selected work item, say 6, lights up the profile
  // entry (4). index_ keeps the 6, and the item returns when the window becomes wide.
  auto* bar = new MainNavBottomBar(labels, std::min(index_, kProfileTab), chrome);
  connect(bar, &MainNavBottomBar::tabSelected, this, &MainNavigationScreen::select);
  col->addWidget(bar);

  chrome_ = chrome;
  pageHost_ = host;
  bar_ = bar;
  layout()->addWidget(chrome);
}

namespace {
// Covers what the rail shows apart from the selection, which setSelected() moves without a new
// rail. The separator, a control character, keeps neighbouring texts apart: "ab" and "c" do not
// give the same result as "a" and "bc".
QString railSignatureOf(const std::vector<WorkItem>& items, const RailUser& user) {
  QStringList parts{user.name, user.roleLabel, user.pictureUrl};
  for (const WorkItem& w : items) parts << w.nav.label;
  return parts.join(QChar(0x1F));
}

RailUser currentRailUser() {
  if (!sessionUser) return {QString(), MainNavigationScreen::roleLabel(QString()), QString()};
  const Json& d = sessionUser->data;
  const QString picture = textFormAt(d, "profile_picture_url");
  return {asText(json::at(d, "name")).trimmed(), MainNavigationScreen::roleLabel(asText(json::at(d, "role"))),
          picture};
}
}  // namespace

void MainNavigationScreen::buildWide(const std::vector<WorkItem>& items) {
  auto* chrome = new QWidget(this);
  chrome->setObjectName(QStringLiteral("wideLayout"));
  auto* row = new QHBoxLayout(chrome);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  row->addWidget(new Divider(chrome));

  auto* column = new QWidget;
  auto* colLay = new QVBoxLayout(column);
  colLay->setContentsMargins(0, 0, 0, 0);
  colLay->setSpacing(0);
  auto* host = new QWidget(column);
  host->setObjectName(QStringLiteral("pageHost"));
  auto* hostLay = new QVBoxLayout(host);
  hostLay->setContentsMargins(0, 0, 0, 0);
  colLay->addWidget(host, 1);
  auto* miniBox = new QWidget(column);
  auto* miniLay = new QVBoxLayout(miniBox);
  miniLay->setContentsMargins(16, 0, 16, 12);
  miniLay->addWidget(new AudioMiniBar(16, miniBox));
  colLay->addWidget(miniBox);
  // The page column, centred at its greatest width; the row sizes it.
  row->addWidget(new MaxWidthColumn(column, MainNavStyle::kWideColumnMax, {.sizedByRow = true}, chrome), 1);

  // chrome_ must be set before replaceRail(), which finds the row through it and would otherwise
  // return without making a rail.
  chrome_ = chrome;
  pageHost_ = host;
  replaceRail(items, currentRailUser());
  layout()->addWidget(chrome);
}

void MainNavigationScreen::replaceRail(const std::vector<WorkItem>& items, const RailUser& user) {
  auto* row = chrome_ ? qobject_cast<QHBoxLayout*>(chrome_->layout()) : nullptr;
  if (!row) return;
  if (rail_) {
    rail_->hide();
    row->removeWidget(rail_);
    rail_->deleteLater();
  }
  std::vector<NavItem> tabList(tabs().begin(), tabs().end());
  auto* rail = new MainNavRail(tabList, items, user, index_, chrome_);
  connect(rail, &MainNavRail::entryTapped, this, &MainNavigationScreen::select);
  // Position 0 keeps the rail left of the divider, on the first build and on each later
  // replacement.
  row->insertWidget(0, rail);
  rail_ = rail;
  railSignature_ = railSignatureOf(items, user);
}

void MainNavigationScreen::build() {
  // Cleared first, so a request raised while building queues another build and is not swallowed.
  buildPending_ = false;
  const bool wide = isWideWindow(this);
  const std::vector<WorkItem> items = workItems();

  if (!built_ || wide != wide_ || !chrome_) {
    clearChrome();
    wide_ = wide;
    if (wide)
      buildWide(items);
    else
      buildNarrow();
    built_ = true;
  } else if (wide) {
    // A new role, user or list of work items gets a new rail; otherwise only the selection moves.
    const RailUser user = currentRailUser();
    if (railSignatureOf(items, user) != railSignature_)
      replaceRail(items, user);
    else if (rail_)
      rail_->setSelected(index_);
  } else if (bar_) {
    bar_->setShownIndex(std::min(index_, kProfileTab));
  }

  const QString identity = pageIdentity(wide, items);
  // Reached also after a pure change of name, picture or theme: the rail may be new, but the page
  // keeps its state.
  if (page_ && identity == pageIdentity_) return;
  QWidget* next = makePage(wide, items);
  if (page_) {
    // Disposed after the current event: it may be the page whose button asked for this.
    page_->hide();
    pageHost_->layout()->removeWidget(page_);
    page_->deleteLater();
  }
  page_ = next;
  pageIdentity_ = identity;
  next->setParent(pageHost_);
  pageHost_->layout()->addWidget(next);
  // setParent() leaves a widget hidden, so the page has to be shown explicitly.
  next->show();
}
