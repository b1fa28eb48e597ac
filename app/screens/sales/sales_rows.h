#pragma once
// The rows of the staff sales report's books and writers sections, each made from one record of the
// held report, and the books' sort chips.
#include <QString>
#include <functional>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QWidget;

namespace sales_rows {
inline constexpr int kWriterRowHeight = 130;

// A book row's height at a width: its footer of small items wraps and the row grows by its lines.
int bookRowHeight(const LuxColors& c, const Json& book, const Json& report, bool compare, int width);
// A book: cover (a medal on the first three when `medals`), title with the change, author and price,
// copies, sales and royalty, its share of the total, and the footer. `compare`: the period has one
// before it to compare with.
QWidget* bookRow(const LuxColors& c, const Json& book, const Json& report, int position, bool compare,
                 bool medals);
// A writer: avatar (ringed for the first three earners), name with the change, books and buyers, what
// they are owed, their revenue against the top writer's, and their best book.
QWidget* writerRow(const LuxColors& c, const Json& writer, int position, qint64 topRevenue);
// The books' sort chips ("rising" only with a period to compare); `pick` gets the key tapped.
QWidget* sortChips(const LuxColors& c, const QString& sort, bool compare,
                   const std::function<void(const QString&)>& pick);
}  // namespace sales_rows
