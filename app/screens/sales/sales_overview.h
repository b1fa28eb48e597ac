#pragma once
// The overview section of the staff sales report: its cards, each made from the held report (the
// money hero, who the money goes to, the company's own income, the key figures, the payment checks,
// the best books and the advice). The report page lays them out with the chart between them.
#include <QString>
#include <functional>

#include "core/json.h"
#include "screens/sales/sales_report_text.h"
#include "widgets/lux/lux_ui.h"

class QWidget;

namespace sales_overview {

// The money of the period counting up; `heroKey` holds the period and money it last counted to, so a
// reload of the same figures does not count again.
QWidget* hero(const LuxColors& c, const Json& report, const salesrep::Period& period, QString& heroKey);
QWidget* splitCard(const LuxColors& c, const Json& report);
// Shown only when the report has a `company_only` object.
QWidget* companyOnlyCard(const LuxColors& c, const Json& report);
QWidget* kpiGrid(const LuxColors& c, const Json& report);
// With purchases waiting, a button calls openCentre.
QWidget* verifyCard(const LuxColors& c, const Json& report, const std::function<void()>& openCentre);
// "সব বই →" calls showBooks.
QWidget* topBooksCard(const LuxColors& c, const Json& report, const std::function<void()>& showBooks);
QWidget* adviceCard(const LuxColors& c, const Json& report, const salesrep::Period& period);

}  // namespace sales_overview
