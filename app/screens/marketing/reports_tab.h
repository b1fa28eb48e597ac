#pragma once
// The marketing console's reports tab: the whole e-mail log, or the automations with their figures
// of the last 30 days. The log is made anew each time it is chosen, so it loads again with its
// filters and search empty; the automations load once and again on a pull.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/scroll_list.h"
#include "screens/marketing/mail_log_screen.h"

class FlowRow;
class MailLogBody;
class PuSeg;
class QVBoxLayout;
class ScrollList;

class _ReportsTab : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kLog = QStringLiteral("log");
  static inline const QString kFlows = QStringLiteral("flows");

  explicit _ReportsTab(QWidget* parent = nullptr);

  QCoro::Task<> _loadFlows();
  void setMode(const QString& mode);

  const QString& mode() const { return mode_; }
  bool flowsLoading() const { return loading_; }
  bool flowsLoaded() const { return loaded_; }
  const std::optional<QString>& flowsError() const { return error_; }
  const QList<Json>& flows() const { return flows_; }
  PuSeg* modeSeg() const { return seg_; }
  // The log while the mode is "log", else null.
  MailLogBody* logBody() const { return log_; }
  // The automations' list while the mode is "flows", else null.
  ScrollList* flowsList() const { return list_; }
  QList<FlowRow*> flowRows() const;

 private:
  void showMode();
  void rebuildFlows();

  QString mode_ = kLog;
  bool loading_ = true;
  bool loaded_ = false;
  std::optional<QString> error_;
  QList<Json> flows_;
  int loadSeq_ = 0;
  PuSeg* seg_;
  QVBoxLayout* lay_;
  QPointer<QWidget> body_;
  QPointer<MailLogBody> log_;
  QPointer<ScrollList> list_;
};
