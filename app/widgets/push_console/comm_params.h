#pragma once
// The push console's settings row (with its gold switch) and its variable chips with their insertion.
#include <QColor>
#include <QList>
#include <functional>

#include "core/ui/painted_widget.h"
#include "widgets/console/console_logic.h"
#include "widgets/console/console_param_row.h"
#include "widgets/console/console_tabs.h"
#include "core/ui/tap_widget.h"

class CommTextController;
namespace crm_lux {
class LuxTween;
}

// A switch in the gold accent: the knob slides over a tinted track; it shows only the value it is
// given and reports the new position on a tap.
class CommSwitch : public TapOn<PaintedWidget> {
  Q_OBJECT
 public:
  CommSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
  void setValue(bool value);
  bool value() const { return value_; }
  // The accent of the on state; an invalid colour (the default) is the look's gold.
  void setColor(const QColor& color);
  QColor color() const;
  QSize sizeHint() const override { return {44, 28}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void report();
  bool value_;
  std::function<void(bool)> onChanged_;
  crm_lux::LuxTween* tween_;
  QColor color_;
};

// One settings row drawn from its row description: "bool", "hour", "weekday", "text", any other type (also
// "choice") a number stepper (most 999 unless the row sets its own limit). See ConsoleParamRow.
class CommParamRow : public ConsoleParamRow {
  Q_OBJECT
 public:
  CommParamRow(const ParamSpec& spec, const Json& value, OnChanged onChanged, QWidget* parent = nullptr);
};

// One gold pill per variable, "{key} · label", wrapping with 6 between chips and lines; a tap
// reports the key; hovering shows what it stands for and an example.
ConsoleVarChips* commVarChips(const QList<MailVar>& vars, std::function<void(const QString& key)> onInsert,
                              QWidget* parent = nullptr);

// Puts "{key}" into the field at its selection (or its end when it never had one) with the caret
// after it, as one change; without a field (none focused yet, or it is gone) the toast asks for one.
void commInsertVar(const QWidget* context, CommTextController* field, const QString& key);
