#pragma once
// The marketing e-mail console: six tabs (dashboard, automations, campaigns, audience, reports and
// log, settings) under the console's header, for the marketing team only. Opened with the tab to show
// first, an automation to open at once (a push kind is mapped to its e-mail flow), and a preset
// audience with its label for a new campaign (each empty for none). Each tab is built when first
// shown and keeps its state while the console lives. The role is asked again whenever the page is
// shown or the session changes: another role sees only the lock notice.
#include <QPointer>
#include <QString>

#include "core/ui/page.h"
#include "widgets/console/console_tabs.h"

class PuPage;
class PuScaffold;
class ConsoleTabController;
class _DashTab;
class FlowsTab;
class CampaignsTab;
class _AudienceTab;
class _ReportsTab;
class _SettingsTab;

class MarketingLeadScreen : public Page {
  Q_OBJECT
 public:
  enum Tab { kDashboard = 0, kFlows, kCampaigns, kAudience, kReports, kSettings, kTabCount };
  static inline const QString kTitle = QStringLiteral("মার্কেটিং লিড");
  static inline const QString kLocked =
      QStringLiteral("এই পাতা শুধু মার্কেটিং টিম (Admin, Sub-admin, Content Manager) দেখতে পারেন।");

  MarketingLeadScreen(int initialTab, QString flowKind, QString audience, QString audienceLabel);

  // The tab a console opens on: campaigns with a preset audience, else the given one within 0..5.
  static int startTab(const QString& audience, int initialTab);
  // The e-mail automation of a push kind; any other kind as it is.
  static QString flowFor(const QString& kind);
  // "support address · স্বয়ংক্রিয় লিড-নার্সারিং".
  static QString subtitle();

  // What the opener handed over.
  int initialTab() const { return initialTab_; }
  const QString& flowKind() const { return flowKind_; }
  const QString& audience() const { return audience_; }
  const QString& audienceLabel() const { return audienceLabel_; }

  // Asks the role again: the console or the lock notice, the push console's button or not.
  void applyRole();

  int tabIndex() const;
  void setTabIndex(int index);
  // Null on the lock notice.
  PuScaffold* scaffold() const;
  // Null while the console shows.
  PuPage* lockPage() const;
  // Null until the tab was first shown (and again on the lock notice).
  _DashTab* dashTab() const;
  FlowsTab* flowsTab() const;
  CampaignsTab* campaignsTab() const;
  _AudienceTab* audienceTab() const;
  _ReportsTab* reportsTab() const;
  _SettingsTab* settingsTab() const;
  // The campaigns tab's hook: the dashboard loads again when it was built.
  void campaignsChanged();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void showConsole();
  void showLock();
  void buildTab(int index);
  void openPendingFlow();

  int initialTab_;
  QString flowKind_, audience_, audienceLabel_;
  ConsoleTabController* tabs_;
  QPointer<PuScaffold> scaffold_;
  QPointer<PuPage> lock_;
  QPointer<QWidget> pushButton_;
  QList<QPointer<QWidget>> holders_;
  QPointer<_DashTab> dash_;
  QPointer<FlowsTab> flows_;
  QPointer<CampaignsTab> campaigns_;
  QPointer<_AudienceTab> audienceTab_;
  QPointer<_ReportsTab> reports_;
  QPointer<_SettingsTab> settings_;
  bool flowScheduled_ = false;
  bool flowPending_ = false;  // an automation page still to be pushed
};
