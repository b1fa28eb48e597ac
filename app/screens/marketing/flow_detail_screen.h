#pragma once
// One automation: its head and switch, the 30-day figures, the step chain with its editors, the
// rules with the festival lists and their save bar, who is inside, the reset and the log. The
// service holds the flow; the page loads again after every change. A successful load replaces
// unsaved rule edits, as does closing the page.
#include <QPointer>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/scroll_list.h"
#include "screens/marketing/flow_chain.h"
#include "widgets/mail_console/pu_frame.h"

class FlowChain;
class ScrollList;

class FlowDetailScreen : public PuPage {
  Q_OBJECT
 public:
  explicit FlowDetailScreen(QString kind);

  QCoro::Task<> _load();
  QCoro::Task<> _toggle(bool on);
  QCoro::Task<> _saveParams();
  QCoro::Task<> _reset();
  QCoro::Task<> _openStep(int index);
  QCoro::Task<> _openJourney();

  const QString& kind() const { return kind_; }
  // The flow's head as a map.
  Json f() const;
  const Json& detail() const { return detail_; }
  const Json& ruleValues() const { return rules_; }
  bool rulesChanged() const { return changed_; }
  bool isSaving() const { return saving_; }
  bool isLoading() const { return loading_; }
  bool hasLoaded() const { return loaded_; }
  const std::optional<QString>& errorText() const { return error_; }
  bool journeyOnly() const;
  bool isOn() const;
  // Stores a rule's new value as the rows and festival cards report it.
  void setRule(const QString& name, const Json& value);
  // "এখন ভেতরে … · থামানো …".
  static QString peopleLine(const Json& people);
  FlowChain* chain() const { return chain_; }
  ScrollList* list() const { return list_; }

 private:
  void rebuild();
  void fillBar();
  QWidget* content();

  QString kind_;
  Json detail_ = Json::object();
  Json rules_ = Json::object();
  bool changed_ = false;
  bool saving_ = false;
  // The switch and the reset: the switch moves only with the reload, so a tap before it would
  // send the same change again.
  InFlight writes_;
  bool loading_ = true;
  bool loaded_ = false;
  std::optional<QString> error_;
  QPointer<FlowChain> chain_;
  QPointer<ScrollList> list_;
  QWidget* barHolder_;
};
