/*
 * Turns the sales lists' JSON rows into what the screen shows: status looks, filter counts, the
 * visible rows, suggestions and the use of each transaction id. Rows are first reduced to
 * lower-cased SearchFields; _visibleRefs answers with positions in the two lists, and _visible
 * turns those into copies of the rows. The overloads that take only JSON rows build the fields
 * themselves, while those that take fields need them in the same order as the rows. Nothing is
 * remembered between calls apart from the constant filter table.
 */
#include "purchase_rows.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>

#include "core/bn_text.h"
#include "core/json_fields.h"

namespace purchase_check {

StatusLook statusLook(const QString& status) {
  if (status == kPending) return {QStringLiteral("যাচাই বাকি"), 0xFFFFB547};
  if (status == kVerified) return {QStringLiteral("নিশ্চিত · চালু"), 0xFF34D399};
  if (status == kRevoked) return {QStringLiteral("বাতিল"), 0xFFFF7A7A};
  if (status == kDeleted) return {QStringLiteral("মুছে ফেলা"), 0xFF9C9AB8};
  return {status, 0xFF9C9AB8};
}

QString statusOf(const Json& row) {
  const Json& s = json::at(row, "status");
  return asText(s, kPending);
}

bool isNewRow(const Json& row) {
  const Json& v = json::at(row, "is_new");
  return isTrue(v);
}

const QList<FilterDef>& filters() {
  // Built on the first call and then shared by reference. The keys are compared as literals in
  // filterCount, passesFilter and _visibleRefs, so a key changed here must change there too.
  static const QList<FilterDef> all = {
      {QStringLiteral("all"), QStringLiteral("সব")},
      {QStringLiteral("new"), QStringLiteral("✨ নতুন")},
      {QStringLiteral("pending"), QStringLiteral("⏳ যাচাই বাকি")},
      {QStringLiteral("verified"), QStringLiteral("✅ চালু")},
      {QStringLiteral("revoked"), QStringLiteral("❌ বাতিল")},
      {QStringLiteral("deleted"), QStringLiteral("🗑 মুছে ফেলা")},
  };
  return all;
}

qint64 filterCount(const QString& key, const Json& stats, qsizetype purchaseCount) {
  if (key == QLatin1String("all")) return purchaseCount;
  // The one key whose stats name differs; the others, such as "pending", are looked up under their
  // own name, as _localStats writes them.
  if (key == QLatin1String("new")) return asCount(json::at(stats, "new_24h"));
  return asCount(json::at(stats, key.toStdString().c_str()));
}

Json _localStats(const QList<Json>& purchases, const QList<Json>& deleted) {
  qint64 pending = 0, verified = 0, revoked = 0, fresh = 0;
  for (const Json& p : purchases) {
    // The filters read an absent status as pending: so do the counts beside them.
    const QString s = statusOf(p);
    // Each comparison adds 0 or 1. A status outside these three adds to none of them, and a new
    // row is counted in `fresh` as well as under its status.
    pending += s == kPending;
    verified += s == kVerified;
    revoked += s == kRevoked;
    fresh += isNewRow(p);
  }
  Json stats = Json::object();
  stats["pending"] = pending;
  stats["verified"] = verified;
  stats["revoked"] = revoked;
  stats["deleted"] = qint64(deleted.size());
  stats["new_24h"] = fresh;
  return stats;
}

namespace {

Json markedDeleted(Json row) {
  // A value that is not an object has no place for the marker, so it is replaced by an object
  // holding the marker alone.
  if (!row.is_object()) row = Json::object();
  row[kDeletedMark] = true;
  return row;
}

// `s` is the status already read into SearchFields; only the "new" filter goes back to the JSON,
// as the fields do not carry that flag.
bool passesFilter(const Json& row, const QString& s, const QString& filter) {
  if (filter == QLatin1String("all")) return true;
  if (filter == QLatin1String("new")) return isNewRow(row);
  if (filter == QLatin1String("pending")) return s == kPending;
  if (filter == QLatin1String("verified")) return s == kVerified;
  if (filter == QLatin1String("revoked")) return s == kRevoked;
  // An unknown key lets nothing through. "deleted" does not reach this point, since _visibleRefs
  // answers it first.
  return false;
}

}  // namespace

bool matchQ(const Json& row, const QString& query) {
  if (query.isEmpty()) return true;
  for (const char* key : {"txid", "buyer_name", "buyer_email", "story_title"})
    if (textAt(row, key).toLower().contains(query)) return true;
  return false;
}

QList<Json> _visible(const QList<Json>& purchases, const QList<Json>& deleted, const QString& filter,
                     const QString& search, const QString& exactTx) {
  QList<Json> out;
  // The fields of both lists are rebuilt on each call; a caller that keeps them can use
  // _visibleRefs directly.
  for (const RowRef& r :
       _visibleRefs(purchases, searchFields(purchases), searchFields(deleted), filter, search, exactTx))
    out << (r.deleted ? markedDeleted(deleted[r.index]) : purchases[r.index]);
  return out;
}

SearchFields searchFields(const Json& row) {
  SearchFields f;
  int i = 0;
  // The order matters: txid must stay first, because _visibleRefs and _txUse read it as text[0].
  // The number of keys must fit the array of four.
  for (const char* key : {"txid", "buyer_name", "buyer_email", "story_title"})
    f.text[size_t(i++)] = textAt(row, key).toLower();
  f.status = statusOf(row);
  // Joined into one string, so a query may run across fields: txid "AB12" and name "Rina" give
  // "ab12 rina ", which holds "12 ri".
  f.suggest = (textAt(row, "txid") + QLatin1Char(' ') + textAt(row, "buyer_name") + QLatin1Char(' ') +
               textAt(row, "buyer_email"))
                  .toLower();
  const QString order = textAt(row, "order_ref");
  // The prefix keeps the two kinds of id apart: order 7 becomes "o7" and purchase 7 becomes "p7",
  // so they count as different buyers.
  f.buyer = order.isEmpty() ? QStringLiteral("p") + textAt(row, "id") : QStringLiteral("o") + order;
  return f;
}

QList<SearchFields> searchFields(const QList<Json>& rows) {
  QList<SearchFields> out;
  out.reserve(rows.size());
  for (const Json& r : rows) out << searchFields(r);
  return out;
}

QList<RowRef> _visibleRefs(const QList<Json>& purchases, const QList<SearchFields>& purchaseFields,
                           const QList<SearchFields>& deletedFields, const QString& filter,
                           const QString& search, const QString& exactTx) {
  QList<RowRef> out;
  // Exact mode looks at neither the filter nor the search text, and it compares the whole id
  // rather than a part of it.
  if (!exactTx.isEmpty()) {
    const QString want = exactTx.toLower();
    for (int i = 0; i < purchaseFields.size(); ++i)
      if (purchaseFields[i].text[0] == want) out << RowRef{false, i};
    for (int i = 0; i < deletedFields.size(); ++i)
      if (deletedFields[i].text[0] == want) out << RowRef{true, i};
    return out;
  }
  const QString query = search.trimmed().toLower();
  auto found = [&query](const SearchFields& f) {
    return query.isEmpty() || std::any_of(f.text.begin(), f.text.end(),
                                          [&query](const QString& t) { return t.contains(query); });
  };
  // Outside exact mode this is the only filter that shows deleted records; "all" covers the
  // purchases alone.
  if (filter == QLatin1String("deleted")) {
    for (int i = 0; i < deletedFields.size(); ++i)
      if (found(deletedFields[i])) out << RowRef{true, i};
    return out;
  }
  // Both sizes bound the loop because the row and its fields are read side by side; the shorter
  // list ends it.
  for (int i = 0; i < purchaseFields.size() && i < purchases.size(); ++i)
    if (passesFilter(purchases[i], purchaseFields[i].status, filter) && found(purchaseFields[i]))
      out << RowRef{false, i};
  return out;
}

QString txKey(const QString& txid) { return txid.trimmed().toLower(); }

QHash<QString, int> _txUse(const QList<Json>& purchases) { return _txUse(searchFields(purchases)); }

QHash<QString, int> _txUse(const QList<SearchFields>& purchaseFields) {
  // Most ids have one buyer: a set is kept only for those with more.
  QHash<QString, int> out;
  QHash<QString, QString> first;
  QHash<QString, QSet<QString>> more;
  out.reserve(purchaseFields.size());
  first.reserve(purchaseFields.size());
  for (const SearchFields& f : purchaseFields) {
    // The txid lower-cased already: trimmed, it is the id's key.
    const QString key = f.text[0].trimmed();
    // Rows without an id are left out, or they would all count as users of one shared id.
    if (key.isEmpty()) continue;
    const auto seen = first.constFind(key);
    if (seen == first.cend()) {
      first.insert(key, f.buyer);
      out.insert(key, 1);
    } else if (*seen != f.buyer) {
      // Reached when a second buyer appears, so the set is seeded with the first one. Buyers p1,
      // p1, p2, p2, p3 give the counts 1, 1, 2, 2, 3.
      QSet<QString>& buyers = more[key];
      if (buyers.isEmpty()) buyers.insert(*seen);
      buyers.insert(f.buyer);
      out[key] = int(buyers.size());
    }
  }
  return out;
}

bool _isOrder(const Json& row) { return !textAt(row, "order_ref").isEmpty(); }

int _orderCount(const Json& row, const QList<Json>& purchases) {
  if (!_isOrder(row)) return 1;
  const QString ref = textAt(row, "order_ref");
  int n = 0;
  // The row itself is not added, so an order with no purchase in the list gives 0.
  for (const Json& p : purchases) n += textAt(p, "order_ref") == ref;
  return n;
}

QList<Json> _suggestions(const QList<Json>& purchases, const QList<Json>& deleted, const QString& search,
                         const QString& exactTx) {
  return _suggestions(purchases, deleted, searchFields(purchases), searchFields(deleted), search, exactTx);
}

QList<Json> _suggestions(const QList<Json>& purchases, const QList<Json>& deleted,
                         const QList<SearchFields>& purchaseFields, const QList<SearchFields>& deletedFields,
                         const QString& search, const QString& exactTx) {
  QList<Json> out;
  const QString query = search.trimmed().toLower();
  if (query.isEmpty() || !exactTx.isEmpty()) return out;
  QSet<QPair<QString, QString>> taken;
  // Whether the row is one more suggestion: its fields hold the query and its (txid, status) is new.
  // The status as sent: an absent one is its own pair, not the pending one it is shown as.
  auto takes = [&](const Json& row, const SearchFields& f, const QString& status) {
    if (!f.suggest.contains(query)) return false;
    const QPair<QString, QString> pair(textAt(row, "txid"), status);
    if (taken.contains(pair)) return false;
    // Recorded only for a row that is accepted, which is why the limit is checked before this test
    // is called.
    taken.insert(pair);
    return true;
  };
  for (int i = 0; i < purchases.size() && i < purchaseFields.size(); ++i) {
    if (out.size() >= kMaxSuggestions) return out;
    if (takes(purchases[i], purchaseFields[i], textAt(purchases[i], "status"))) out << purchases[i];
  }
  for (int i = 0; i < deleted.size() && i < deletedFields.size(); ++i) {
    if (out.size() >= kMaxSuggestions) return out;
    // The fixed status makes deleted records with the same txid one suggestion, whatever status
    // they carry.
    if (!takes(deleted[i], deletedFields[i], kDeleted)) continue;
    Json copy = asMap(deleted[i]);
    copy["status"] = json::of(kDeleted);
    out << copy;
  }
  return out;
}

std::optional<std::pair<qsizetype, qsizetype>> highlightRange(const QString& txid, const QString& search) {
  const QString query = search.trimmed();
  if (query.isEmpty()) return std::nullopt;
  // Searched in the id as it is shown, not in a lowered copy, so the position fits the displayed
  // text. Id "8AB3K" with " ab3 " gives start 1 and length 3.
  const qsizetype at = txid.indexOf(query, 0, Qt::CaseInsensitive);
  if (at < 0) return std::nullopt;
  return std::make_pair(at, std::min(query.size(), txid.size() - at));
}

QString priceText(const Json& v) { return QStringLiteral("৳") + toBn(asText(v, QStringLiteral("0"))); }

}  // namespace purchase_check
