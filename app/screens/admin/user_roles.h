#pragma once
// The account roles as the users page presents them, and the rules it filters and counts by. Rows
// are the service's user objects as they came; nothing here changes them.
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/json.h"

namespace users {

struct RoleInfo {
  QString key;
  QString label;
  QString description;
  QString emoji;
  QColor colour;
};

// The ten roles an admin can give, in the order of the summary chips and the role sheet.
const QList<RoleInfo>& roleTable();
// The tab keys in tab order: "" (every user) first; the reviewer stands before the writer here.
const QStringList& tabKeys();
inline constexpr int kTabCount = 11;
// The presentation of a role; a text outside the table shows itself, "👤" and the reader's grey.
RoleInfo roleInfo(const QString& key);
QString iconOf(const QString& key);
QColor colorOf(const QString& key);
bool isKnownRole(const QString& key);

// A flag written as 1, "1", true or "true".
bool isOn(const Json& v);
// Inactive only when the row carries `is_active` with a value that is neither null nor on.
bool isInactive(const Json& row);
QString roleOfRow(const Json& row);
// The id as the service wrote it ("42" for 42 and for "42").
QString idText(const Json& row);
// The id to send back: a whole number, or none when the row's id is not one.
std::optional<qint64> idToSend(const Json& row);
// The first 10 characters of `created_at`, when it has at least that many.
std::optional<QString> joinDate(const Json& row);

// The query as the search uses it: trimmed and lower-cased.
QString normalQuery(const QString& text);
// Name or e-mail contains the (normalised) query, or the id equals it exactly.
bool matches(const Json& row, const QString& query);
// What matches reads of a row, lower-cased once: a list searched key by key reads its rows once.
struct SearchText {
  QString name;
  QString email;
  QString id;
};
SearchText searchTextOf(const Json& row);
bool matches(const SearchText& row, const QString& query);
// The rows of a tab: every row for "", else those whose role is exactly the key.
QList<Json> rowsOf(const QList<Json>& all, const QString& key);
int countOf(const QList<Json>& all, const QString& key);
// Each role's row count, every row's role read once (countOf for every tab reads each row ten times).
QHash<QString, int> roleCounts(const QList<Json>& all);
QList<Json> matchesOf(const QList<Json>& rows, const QString& query);

// A present role's share of the summary bar: clamp(ceil(count × 1000 / total), 1, 1000), where an
// empty list counts as a total of 1.
int barWeight(qint64 count, qint64 total);
// The roles of the table with at least one row, in table order, with their counts.
QList<std::pair<RoleInfo, int>> presentRoles(const QList<Json>& all);

}  // namespace users
