#pragma once
// The push-notification console for admins and sub-admins: the figures of the chosen days, the
// automatic kinds, a manual send and the send history. A preset audience (from the reader CRM)
// opens it on the compose tab. Every tab loads when first shown and keeps its state while the
// console lives; a send reloads the history and then the figures.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "screens/admin/notify_compose_tab.h"
#include "screens/admin/notify_history_tab.h"
#include "screens/admin/notify_kinds_tab.h"
#include "widgets/console/console_tabs.h"

class CommShell;
class ConsoleTabController;
class QVBoxLayout;
namespace crm_lux {
class LuxChip;
}

// The dashboard: the channel chain, the day chips, the figure tiles, the daily columns, the
// journeys, the kinds' bars, the server clock and the latest manual sends.
class _NotifyDashTab : public QWidget {
  Q_OBJECT
 public:
  static inline const QList<int> kDays{1, 7, 30, 90};
  _NotifyDashTab(std::function<void()> showKinds, std::function<void()> showCompose,
                 QWidget* parent = nullptr);

  QCoro::Task<> reload();
  // A chip: the days and a reload (the held figures stay until the reply).
  void chooseDays(int days);

  int days() const { return days_; }
  bool isLoading() const { return loading_; }
  bool hasLoaded() const { return started_; }
  const std::optional<QString>& error() const { return error_; }
  const Json& figures() const { return figures_; }
  QList<crm_lux::LuxChip*> dayChips() const;

  static QString dayLabel(int days);
  // The column's label under the chart: the day of the month of a "YYYY-MM-DD" key.
  static QString axisLabel(const QString& key);
  // "সাড়া" of a journey: the count, and " (NN%)" when there was at least one push.
  static QString responseText(const Json& journey);
  // The server clock: healthy at 25 minutes or less; the status line.
  static bool cronHealthy(const Json& cron);
  static QString cronLine(const Json& cron);
  // The opens tile's note: "খোলার হার " and the rate, only when `totals` holds one that is not null.
  static std::optional<QString> openNote(const Json& totals);
  // A kind's bar subtitle.
  static QString kindSubtitle(const Json& kind);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  QWidget* content();

  std::function<void()> showKinds_;
  std::function<void()> showCompose_;
  int days_ = 7;
  int heldDays_ = 7;  // the days of the figures on screen
  bool loading_ = true;
  bool started_ = false;
  std::optional<QString> error_;
  Json figures_ = Json::object();
  QVBoxLayout* lay_;
  QPointer<QWidget> body_;
  QList<QPointer<crm_lux::LuxChip>> chips_;
  int loadSeq_ = 0;
};

class AdminNotificationsScreen : public Page {
  Q_OBJECT
 public:
  enum Tab { kDashboard = 0, kKinds, kCompose, kHistory };
  static inline const QString kLocked = QStringLiteral("এই পাতা শুধু Admin ও Sub-admin দেখতে পারেন।");

  AdminNotificationsScreen(QString presetAudience = {}, QString presetLabel = {}, int initialTab = 0);

  // The tab a console opens on: compose with a preset, else the given one within 0..3.
  static int startTab(const QString& presetAudience, int initialTab);

  // Null on the refusal page.
  CommShell* shell() const { return shell_; }
  ConsoleTabController* tabs() const { return tabs_; }
  _NotifyDashTab* dashTab() const { return dash_; }
  _NotifyKindsTab* kindsTab() const { return kinds_; }
  _NotifyComposeTab* composeTab() const { return compose_; }
  _NotifyHistoryTab* historyTab() const { return history_; }
  // After a send: the history, then the figures, each only when its tab was built.
  QCoro::Task<> sent();

  // What the opener handed over.
  const QString& audience() const { return audience_; }
  const QString& audienceLabel() const { return audienceLabel_; }
  int initialTab() const { return initialTab_; }

 private:
  QString audience_, audienceLabel_;
  int initialTab_ = 0;
  CommShell* shell_ = nullptr;
  ConsoleTabController* tabs_ = nullptr;
  QPointer<_NotifyDashTab> dash_;
  QPointer<_NotifyKindsTab> kinds_;
  QPointer<_NotifyComposeTab> compose_;
  QPointer<_NotifyHistoryTab> history_;
};
