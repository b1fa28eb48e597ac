#pragma once
// The results of reader invitations: the period, four figures, the funnel from a tap on a link to
// reading, the top inviters and the newest arrivals; the funnel and a summary card also stand on
// the automation page of a flow that carries these figures.
#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/scroll_list.h"
#include "widgets/mail_console/pu_frame.h"
#include "widgets/mail_console/pu_widgets.h"

class ScrollList;

class ReferralFunnel : public QWidget {
  Q_OBJECT
 public:
  explicit ReferralFunnel(const Json& results, QWidget* parent = nullptr);
  QList<PuHBar*> bars() const { return bars_; }
  // "নিশ্চিত N · সম্ভাব্য M" (M may be negative).
  static QString signupLine(const Json& results);

 private:
  QList<PuHBar*> bars_;
};

class ReferralResultCard : public PuCard {
  Q_OBJECT
 public:
  explicit ReferralResultCard(const Json& results, QWidget* parent = nullptr);
  static QString summaryLine(const Json& results);
};

class ReferralScreen : public PuPage {
  Q_OBJECT
 public:
  ReferralScreen();

  QCoro::Task<> _load();
  int days() const { return days_; }
  void setDays(int days);
  const Json& results() const { return results_; }
  bool isLoading() const { return loading_; }
  const QString& errorText() const { return error_; }
  // A row's name: `name` when not empty, else "পাঠক #" and the id.
  static QString nameOf(const Json& entry, const char* nameKey, const char* idKey);
  ScrollList* list() const { return list_; }

 private:
  void rebuild();

  int days_ = 0;
  int shownDays_ = 0;  // the period of the figures on screen
  Json results_ = Json::object();
  bool loading_ = false;
  QString error_;
  int loadSeq2_ = 0;
  QPointer<ScrollList> list_;
};
