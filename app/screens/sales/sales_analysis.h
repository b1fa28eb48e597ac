#pragma once
// The analysis section of the staff sales report: weekdays, hours, buyers, payment methods and
// price bands of the period.
#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class ScrollList;

// Adds the section's cards and its foot note to the report's list, from the period's report.
void addSalesAnalysis(const LuxColors& c, const Json& report, ScrollList* list);
