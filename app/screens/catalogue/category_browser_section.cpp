/*
 * Totals the `c` counts of the given rows in one pass; no rows give 0.
 */
#include "category_browser_section.h"

qint64 browseCount(const BrowseItem& item, const Json& rows) {
  qint64 sum = 0;
  for (const Json& row : asList(rows)) {
    const qint64 c = wholeNumberOf(json::at(row, "c"));
    if (item.all || asText(json::at(row, "genre")).trimmed().isEmpty()) sum += c;
  }
  return sum;
}
