#pragma once
// The e-mail console's settings row and its variable chips with their insertion.
#include <QList>
#include <functional>

#include "widgets/console/console_logic.h"
#include "widgets/console/console_param_row.h"
#include "widgets/console/console_tabs.h"
#include "core/ui/painted_widget.h"

class PuTextController;

// One settings row drawn from its row description: "bool", "hour", "weekday", "choice", "text", any other
// type a number stepper (most 9999 unless the row sets its own limit). See ConsoleParamRow.
class PuParamRow : public ConsoleParamRow {
  Q_OBJECT
 public:
  PuParamRow(const ParamSpec& spec, const Json& value, OnChanged onChanged, QWidget* parent = nullptr);
};

// One chip per variable, "{key}" in a monospace face, wrapping with 6 between chips and lines;
// a tap reports the key; hovering shows what it stands for and an example.
ConsoleVarChips* puVarChips(const QList<MailVar>& vars, std::function<void(const QString& key)> onInsert,
                            QWidget* parent = nullptr);

// Puts "{key}" into the field at its selection (or its end) with the caret after it, as one change;
// without a field (none focused yet, or it is gone) the toast asks for one first.
void puInsertVar(const QWidget* context, PuTextController* field, const QString& key);
