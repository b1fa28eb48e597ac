#pragma once
// The readers tab's search and rows: how a search matches a reader and how the rows read.
#include <QColor>
#include <QString>

#include "core/json.h"
#include "widgets/gold/palette.h"

namespace crm {

// The search as the lists use it: trimmed and lower-cased.
QString crmQuery(const QString& typed);
// Whether a reader's name, or else their e-mail, lower-cased, contains the query.
bool crmReaderMatches(const Json& entry, const QString& query);
// The avatar colour of the top readers by position in the shown list: gold, silver, bronze, then
// the palette's gold.
QColor crmRankColor(int position, const crm_lux::Lux& lux);
QString crmReaderSubtitle(const Json& entry);
QString crmLapsedSubtitle(const Json& entry);

}  // namespace crm
