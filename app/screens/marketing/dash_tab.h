#pragma once
// The marketing console's dashboard: the mail channel's health and, for the chosen period, how many
// e-mails went out and with what effect, the daily chart, the funnel, the reader journey, the best
// automations and two advice cards. `onSwitchTab` moves the console to another tab; `reload` loads
// the chosen period again (the console calls it when a campaign was saved).
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/scroll_list.h"
#include "widgets/mail_console/pu_widgets.h"

class PuSeg;
class QVBoxLayout;
class ScrollList;

// Sums over the automations (`auto`) and the campaigns (`campaign`) of a dashboard reply.
struct MailTotals {
  qint64 sent = 0;
  qint64 opened = 0;
  qint64 clicked = 0;
  qint64 returned = 0;
  qint64 bought = 0;
};

class _DashTab : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxBest = 6;
  static constexpr int kSplitFrom = 860;  // chart and funnel side by side from this page width
  static inline const QList<int> kDays{7, 30, 90};

  explicit _DashTab(std::function<void(int)> onSwitchTab, QWidget* parent = nullptr);

  // Loads the current period; only the newest load's reply is applied.
  QCoro::Task<> reload();
  // The period selector: the days, then a reload (the figures on screen stay until the reply).
  void setDays(int days);

  int days() const { return days_; }
  bool isLoading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  const Json& data() const { return data_; }

  static MailTotals totals(const Json& data);
  // part × 100 / sent as the kit's percentage, "—" when nothing was sent.
  static QString rateText(qint64 part, qint64 sent);
  // The automations with a send or an entry, by goal rate from high to low (none below 0 %), at
  // most six; ties keep the reply's order.
  static QList<Json> bestFlows(const Json& flows);
  // The lowest open rate among those with 20 sends or more and a rate.
  static std::optional<Json> needsAttention(const Json& flows);
  // The highest goal rate among those with 5 entries or more and a rate.
  static std::optional<Json> goingWell(const Json& flows);

  ScrollList* list() const { return list_; }
  PuSeg* periodSeg() const { return seg_; }

 private:
  void rebuild();
  QWidget* content();

  std::function<void(int)> onSwitchTab_;
  int days_ = 30;
  int heldDays_ = 30;  // the period of the figures on screen
  bool loading_ = true;
  std::optional<QString> error_;
  Json data_ = Json::object();
  int loadSeq_ = 0;
  QVBoxLayout* lay_;
  QPointer<ScrollList> list_;
  QPointer<PuSeg> seg_;
};
