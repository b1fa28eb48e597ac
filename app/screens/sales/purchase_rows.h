#pragma once
// The payment verification centre's reading of its lists: statuses, filters, the rows a filter and
// a search let through, transaction ids used more than once, cart orders and the check box's
// suggestions. The search reads each row's fields lower-cased once per load (SearchFields).
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>

#include "core/json.h"
#include "core/json_fields.h"

namespace purchase_check {

inline const QString kPending = QStringLiteral("pending_review");
inline const QString kVerified = QStringLiteral("verified");
inline const QString kRevoked = QStringLiteral("revoked");
inline const QString kDeleted = QStringLiteral("deleted");
// The marker of a deleted record among the rows shown.
inline constexpr const char* kDeletedMark = "_deleted";

// A status's label and colour (0xAARRGGBB); a value outside the table is its own label in grey.
struct StatusLook {
  QString label;
  quint32 colour;
};
StatusLook statusLook(const QString& status);

// The row's status; an absent one reads as pending_review.
QString statusOf(const Json& row);
// `is_new` counts only when it is exactly true.
bool isNewRow(const Json& row);

struct FilterDef {
  QString key;
  QString label;
};
// The six filter chips in their order.
const QList<FilterDef>& filters();
// The chip's count: `_purchases` for all, else the stats key of the filter.
qint64 filterCount(const QString& key, const Json& stats, qsizetype purchaseCount);

// Counts of the lists when the reply has no stats object.
Json _localStats(const QList<Json>& purchases, const QList<Json>& deleted);

// The rows shown for the state: in exact mode every purchase and deleted record of that id; else
// the filter's rows that the trimmed search text finds. Deleted records carry kDeletedMark.
QList<Json> _visible(const QList<Json>& purchases, const QList<Json>& deleted, const QString& filter,
                     const QString& search, const QString& exactTx);
// The search test over txid, buyer name, e-mail and title; `query` is trimmed and lower-cased.
bool matchQ(const Json& row, const QString& query);

// A row's txid, buyer name, e-mail and title, lower-cased, and its status: what a keystroke reads.
struct SearchFields {
  std::array<QString, 4> text;
  QString status;
  QString suggest;  // txid, buyer name and e-mail, lower-cased, as the suggestions search them
  QString buyer;    // whom a use of its TxID counts: "o" and the order, else "p" and the purchase id
};
SearchFields searchFields(const Json& row);
QList<SearchFields> searchFields(const QList<Json>& rows);
// A row shown: its index in the purchases, or in the deleted records.
struct RowRef {
  bool deleted = false;
  int index = 0;
  bool operator==(const RowRef&) const = default;
};
// What _visible shows, as places in the lists, read from the rows' search fields (one per row, in
// the lists' order; purchases first, then deleted records).
QList<RowRef> _visibleRefs(const QList<Json>& purchases, const QList<SearchFields>& purchaseFields,
                           const QList<SearchFields>& deletedFields, const QString& filter,
                           const QString& search, const QString& exactTx);

// The duplicate-use key of a transaction id: trimmed and lower-cased.
QString txKey(const QString& txid);
// How many distinct purchases (an order counts once) used each key; deleted records never count.
QHash<QString, int> _txUse(const QList<Json>& purchases);
// The same, read from the purchases' search fields.
QHash<QString, int> _txUse(const QList<SearchFields>& purchaseFields);

bool _isOrder(const Json& row);
// 1 for a single purchase; for an order the loaded purchases of that order.
int _orderCount(const Json& row, const QList<Json>& purchases);

inline constexpr int kMaxSuggestions = 8;
// Up to eight rows whose id, buyer name or e-mail hold the query, one per (txid, status);
// purchases first, then deleted records with status "deleted". None for a blank query or in exact
// mode.
QList<Json> _suggestions(const QList<Json>& purchases, const QList<Json>& deleted, const QString& search,
                         const QString& exactTx);
// The same from the rows' search fields (one per row, in the lists' order).
QList<Json> _suggestions(const QList<Json>& purchases, const QList<Json>& deleted,
                         const QList<SearchFields>& purchaseFields, const QList<SearchFields>& deletedFields,
                         const QString& search, const QString& exactTx);
// Where the trimmed query first occurs in the id, letter case ignored: start and length; nothing
// when the query is blank or the id does not hold it.
std::optional<std::pair<qsizetype, qsizetype>> highlightRange(const QString& txid, const QString& search);

// "৳" + the value in Bengali digits, ungrouped; absent is 0.
QString priceText(const Json& v);

}  // namespace purchase_check
