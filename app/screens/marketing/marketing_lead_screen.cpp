/*
 * Swaps one layout slot between a tabbed console and a lock notice: applyRole() asks commCanMail()
 * and calls showConsole() or showLock(), which first takes down the other's widget. The console
 * starts with empty holder widgets, and buildTab() fills one when the tab controller reports its
 * index. That controller belongs to the screen, not to the console, so a rebuilt console starts
 * from the controller's current index. The first show event queues openPendingFlow(), which may
 * open an automation page and then releases the preset that the campaigns tab holds back until
 * then.
 */
#include "screens/marketing/marketing_lead_screen.h"

#include <QHash>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "build_settings.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "screens/marketing/audience_tab.h"
#include "screens/marketing/campaigns_tab.h"
#include "screens/marketing/dash_tab.h"
#include "core/ui/page_routes.h"
#include "core/ui/scroll_list.h"
#include "screens/marketing/flow_chain.h"  // flow_detail_screen.h hands out a FlowChain*
#include "screens/marketing/flow_detail_screen.h"
#include "screens/marketing/flows_tab.h"
#include "screens/marketing/reports_tab.h"
#include "screens/marketing/settings_tab.h"
#include "services/session.h"
#include "theme/app_theme.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/console/console_tabs.h"
#include "widgets/mail_console/pu_frame.h"

// A preset audience wins over the requested tab: with one set, a request for 0 still gives 2
// (campaigns). Without one, 9 is clamped to 5 and -1 to 0, so the result can index the holders.
int MarketingLeadScreen::startTab(const QString& audience, int initialTab) {
  if (!audience.isEmpty()) return kCampaigns;
  return std::clamp(initialTab, int(kDashboard), int(kSettings));
}

// Kinds outside the map pass through, so "lapsed" becomes "winback" while "winback" stays itself.
// An empty kind stays empty, which the constructor and openPendingFlow() take as no automation to
// open.
QString MarketingLeadScreen::flowFor(const QString& kind) {
  static const QHash<QString, QString> map{
      {QStringLiteral("welcome"), QStringLiteral("welcome")},
      {QStringLiteral("activate"), QStringLiteral("firststory")},
      {QStringLiteral("cart"), QStringLiteral("cart")},
      {QStringLiteral("purchase"), QStringLiteral("onboard")},
      {QStringLiteral("at_risk"), QStringLiteral("atrisk")},
      {QStringLiteral("lapsed"), QStringLiteral("winback")},
      {QStringLiteral("comeback"), QStringLiteral("comeback")},
  };
  return map.value(kind, kind);
}

QString MarketingLeadScreen::subtitle() {
  return QString::fromUtf8(BuildSettings::supportEmail) + QStringLiteral(" · স্বয়ংক্রিয় লিড-নার্সারিং");
}

// The initializer of tabs_ reads the members audience_ and initialTab_, which are declared before
// it and so already set; the parameter audience has been moved from by then.
MarketingLeadScreen::MarketingLeadScreen(int initialTab, QString flowKind, QString audience,
                                         QString audienceLabel)
    : initialTab_(initialTab),
      flowKind_(std::move(flowKind)),
      audience_(std::move(audience)),
      audienceLabel_(std::move(audienceLabel)),
      tabs_(new ConsoleTabController(kTabCount, startTab(audience_, initialTab_), this)) {
  setObjectName(QStringLiteral("MarketingLeadScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  connect(tabs_, &ConsoleTabController::indexChanged, this, [this](int i) { buildTab(i); });
  // Must be set before applyRole(), which may build the campaigns tab at once, and buildTab()
  // reads this flag to decide whether to hold the preset.
  flowPending_ = !flowFor(flowKind_).isEmpty();
  applyRole();
  // A sign-in (or a refreshed user record) may bring another role.
  sessionOwner.listen(this, [this](const QString&) { applyRole(); });
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { applyRole(); });
}

PuScaffold* MarketingLeadScreen::scaffold() const { return scaffold_; }
PuPage* MarketingLeadScreen::lockPage() const { return lock_; }
_DashTab* MarketingLeadScreen::dashTab() const { return dash_; }
FlowsTab* MarketingLeadScreen::flowsTab() const { return flows_; }
CampaignsTab* MarketingLeadScreen::campaignsTab() const { return campaigns_; }
_AudienceTab* MarketingLeadScreen::audienceTab() const { return audienceTab_; }
_ReportsTab* MarketingLeadScreen::reportsTab() const { return reports_; }
_SettingsTab* MarketingLeadScreen::settingsTab() const { return settings_; }

int MarketingLeadScreen::tabIndex() const { return tabs_->index(); }

void MarketingLeadScreen::setTabIndex(int index) { tabs_->setIndex(index); }

// Calls with an unchanged role keep the widget already shown, and with it the state of the tabs.
// Only the push button's visibility is set again.
void MarketingLeadScreen::applyRole() {
  if (!commCanMail()) {
    if (!lock_) showLock();
    return;
  }
  if (!scaffold_) showConsole();
  if (pushButton_) pushButton_->setVisible(commCanPush());
}

void MarketingLeadScreen::showLock() {
  // The console's tabs go with the console: nothing of them stays behind the notice.
  if (scaffold_) {
    layout()->removeWidget(scaffold_);
    retireWidget(scaffold_);
  }
  // With no holders, buildTab() rejects every index, so a tab change behind the notice builds
  // nothing.
  holders_.clear();
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(24, 24, 24, 24);
  // The stretches of 1 and 2 share out the spare height, so the notice sits above the middle: of
  // 300 spare pixels, 100 go above and 200 below.
  col->addStretch(1);
  auto* notice = new PuEmpty(kLocked, QStringLiteral("lock"));
  notice->setObjectName(QStringLiteral("leadLocked"));
  col->addWidget(notice);
  col->addStretch(2);
  lock_ = new PuPage(kTitle, QString(), body);
  lock_->setObjectName(QStringLiteral("leadLockPage"));
  layout()->addWidget(lock_);
}

void MarketingLeadScreen::showConsole() {
  if (lock_) {
    layout()->removeWidget(lock_);
    retireWidget(lock_);
  }
  QPointer<MarketingLeadScreen> self(this);
  QList<QWidget*> views;
  holders_.clear();
  for (int i = 0; i < kTabCount; ++i) {
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("leadTab%1").arg(i));
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    views << holder;
    holders_ << holder;
  }
  // The order must match the Tab enum, because buildTab() picks the widget for a holder by that
  // index.
  const QList<PuTab> tabList{
      {QStringLiteral("ড্যাশবোর্ড"), QStringLiteral("dashboard")},
      {QStringLiteral("অটোমেশন"), QStringLiteral("account_tree")},
      {QStringLiteral("ক্যাম্পেইন"), QStringLiteral("campaign")},
      {QStringLiteral("দর্শক"), QStringLiteral("groups")},
      {QStringLiteral("রিপোর্ট ও লগ"), QStringLiteral("insert_chart")},
      {QStringLiteral("সেটিংস"), QStringLiteral("settings")},
  };
  auto* crm = new PuIconBtn(QStringLiteral("insights"), QStringLiteral("পাঠক CRM"), [self]() {
    if (self) PageRoutes::open(self, PageRoute::crm);
  });
  crm->setObjectName(QStringLiteral("openCrm"));
  auto* push = new PuIconBtn(QStringLiteral("notifications"), QStringLiteral("নোটিফিকেশন সেকশন"), [self]() {
    if (self) PageRoutes::open(self, PageRoute::pushConsole);
  });
  push->setObjectName(QStringLiteral("openPush"));
  push->setVisible(commCanPush());
  pushButton_ = push;
  auto* guide = new PuIconBtn(QStringLiteral("help_outline"), QStringLiteral("পুরো গাইড"), [self]() {
    if (self) PageRoutes::open(self, PageRoute::crmGuide, QStringLiteral("মার্কেটিং"));
  });
  guide->setObjectName(QStringLiteral("openGuide"));
  scaffold_ = new PuScaffold(kTitle, subtitle(), tabs_, tabList, views, {crm, push, guide});
  scaffold_->setObjectName(QStringLiteral("leadScaffold"));
  layout()->addWidget(scaffold_);
  // The controller's index need not change when a console appears, so no signal can be relied on
  // to build the first tab. This call also needs scaffold_ set, or buildTab() returns early.
  buildTab(tabs_->index());
}

void MarketingLeadScreen::buildTab(int index) {
  if (!scaffold_ || index < 0 || index >= holders_.size() || !holders_[index]) return;
  QWidget* holder = holders_[index];
  // A filled holder marks a tab as built; returning here keeps its state and prevents a second
  // copy.
  if (holder->layout()->count() > 0) return;
  QPointer<MarketingLeadScreen> self(this);
  QPointer<ConsoleTabController> tabs(tabs_);
  QWidget* tab = nullptr;
  switch (index) {
    case kDashboard:
      // The dashboard switches tabs through the controller, whose indexChanged signal brings
      // control back here to build the target tab.
      dash_ = new _DashTab([tabs](int i) {
        if (tabs) tabs->setIndex(i);
      });
      tab = dash_;
      break;
    case kFlows:
      tab = flows_ = new FlowsTab;
      break;
    case kCampaigns:
      campaigns_ = new CampaignsTab(audience_, audienceLabel_, [self]() {
        if (self) self->campaignsChanged();
      });
      // Its preset editor may answer before the first frame: it waits for the automation page.
      if (flowPending_) campaigns_->holdPreset(true);
      tab = campaigns_;
      break;
    case kAudience:
      tab = audienceTab_ = new _AudienceTab;
      break;
    case kReports:
      tab = reports_ = new _ReportsTab;
      break;
    // Only kSettings reaches this, since the check at the top limits the index to the holders, 0
    // to 5.
    default:
      tab = settings_ = new _SettingsTab;
      break;
  }
  holder->layout()->addWidget(tab);
}

void MarketingLeadScreen::campaignsChanged() {
  if (dash_) dash_->reload();
}

void MarketingLeadScreen::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  applyRole();
  // Later shows only ask the role again; the opening automation is scheduled once per screen.
  if (flowScheduled_) return;
  flowScheduled_ = true;
  // After the first frame, so that the automation page lies under any editor a tab opens later.
  QTimer::singleShot(0, this, [this]() { openPendingFlow(); });
}

void MarketingLeadScreen::openPendingFlow() {
  // Cleared first, so a campaigns tab built from now on does not hold its preset: this step runs
  // once, and nothing would release it later.
  flowPending_ = false;
  const QString kind = flowFor(flowKind_);
  // No page opens over the lock notice. The preset is released below in either case, so it does
  // not depend on a page having opened.
  if (!kind.isEmpty() && scaffold_ && PageGuard(this).open()) {
    if (Navigator* nav = Navigator::of(this)) nav->open(new FlowDetailScreen(kind));
  }
  // A preset campaign's editor comes on top of it.
  if (campaigns_) campaigns_->holdPreset(false);
}
