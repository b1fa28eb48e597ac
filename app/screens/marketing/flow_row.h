#pragma once
// One automation with its figures, as the dashboard's best list and the reports tab show it: the
// group's dot, the emoji and name, sent, open and click rates and who is inside; at the right the
// goal rate and the goal. A press opens the automation.
#include <QString>

#include "core/json.h"
#include "widgets/mail_console/pu_widgets.h"

class FlowRow : public PuInk {
  Q_OBJECT
 public:
  // `flow` is a `FlowSummary` (anything else counts as an empty one); `last` leaves out the divider.
  explicit FlowRow(const Json& flow, bool last, QWidget* parent = nullptr);

  // "পাঠানো N · খোলা R · ক্লিক R", then " · এখন ভেতরে N" when someone is inside.
  static QString statsLine(const Json& flow);

  const QString& kind() const { return kind_; }
  const QString& group() const { return group_; }
  bool isLast() const { return last_; }
  PuBadge* goalBadge() const { return goal_; }
  PuLabel* nameLabel() const { return name_; }
  PuLabel* statsLabel() const { return stats_; }
  PuLabel* goalLabel() const { return goalText_; }

  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString kind_;
  QString group_;
  bool last_;
  PuLabel* name_;
  PuLabel* stats_;
  PuBadge* goal_;
  PuLabel* goalText_;
};
