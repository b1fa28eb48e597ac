#include "purchase_rows.h"

#include <QSet>

#include "core/bn_text.h"

namespace purchases {

StatusLook statusLook(const QString& status) {
  if (status == kPending) return {QStringLiteral("যাচাই বাকি"), 0xFFFFB547};
  if (status == kVerified) return {QStringLiteral("নিশ্চিত · চালু"), 0xFF34D399};
  if (status == kRevoked) return {QStringLiteral("বাতিল"), 0xFFFF7A7A};
  if (status == kDeleted) return {QStringLiteral("মুছে ফেলা"), 0xFF9C9AB8};
  return {status, 0xFF9C9AB8};
}

QString statusOf(const Json& row) {
  const Json& s = json::at(row, "status");
  return s.is_null() ? kPending : asText(s);
}

bool isNewRow(const Json& row) {
  const Json& v = json::at(row, "is_new");
  return isTrue(v);
}

QString textOf(const Json& row, const char* key) { return asText(json::at(row, key)); }

const QList<FilterDef>& filters() {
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
  if (key == QLatin1String("new")) return asCount(json::at(stats, "new_24h"));
  return asCount(json::at(stats, key.toStdString().c_str()));
}

Json _localStats(const QList<Json>& purchases, const QList<Json>& deleted) {
  qint64 pending = 0, verified = 0, revoked = 0, fresh = 0;
  for (const Json& p : purchases) {
    // The filters read an absent status as pending: so do the counts beside them.
    const QString s = statusOf(p);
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
  if (!row.is_object()) row = Json::object();
  row[kDeletedMark] = true;
  return row;
}

bool passesFilter(const Json& row, const QString& filter) {
  if (filter == QLatin1String("all")) return true;
  if (filter == QLatin1String("new")) return isNewRow(row);
  const QString s = statusOf(row);
  if (filter == QLatin1String("pending")) return s == kPending;
  if (filter == QLatin1String("verified")) return s == kVerified;
  if (filter == QLatin1String("revoked")) return s == kRevoked;
  return false;
}

}  // namespace

bool matchQ(const Json& row, const QString& query) {
  if (query.isEmpty()) return true;
  for (const char* key : {"txid", "buyer_name", "buyer_email", "story_title"})
    if (textOf(row, key).toLower().contains(query)) return true;
  return false;
}

QList<Json> _visible(const QList<Json>& purchases, const QList<Json>& deleted, const QString& filter,
                     const QString& search, const QString& exactTx) {
  QList<Json> out;
  if (!exactTx.isEmpty()) {
    const QString want = exactTx.toLower();
    for (const Json& p : purchases)
      if (textOf(p, "txid").toLower() == want) out << p;
    for (const Json& d : deleted)
      if (textOf(d, "txid").toLower() == want) out << markedDeleted(d);
    return out;
  }
  const QString query = search.trimmed().toLower();
  if (filter == QLatin1String("deleted")) {
    for (const Json& d : deleted)
      if (matchQ(d, query)) out << markedDeleted(d);
    return out;
  }
  for (const Json& p : purchases)
    if (passesFilter(p, filter) && matchQ(p, query)) out << p;
  return out;
}

QString txKey(const QString& txid) { return txid.trimmed().toLower(); }

QHash<QString, int> _txUse(const QList<Json>& purchases) {
  QHash<QString, QSet<QString>> users;
  for (const Json& p : purchases) {
    const QString key = txKey(textOf(p, "txid"));
    if (key.isEmpty()) continue;
    const QString order = textOf(p, "order_ref");
    users[key].insert(order.isEmpty() ? QStringLiteral("p") + textOf(p, "id") : QStringLiteral("o") + order);
  }
  QHash<QString, int> out;
  for (auto it = users.cbegin(); it != users.cend(); ++it) out.insert(it.key(), int(it.value().size()));
  return out;
}

bool _isOrder(const Json& row) { return !textOf(row, "order_ref").isEmpty(); }

int _orderCount(const Json& row, const QList<Json>& purchases) {
  if (!_isOrder(row)) return 1;
  const QString ref = textOf(row, "order_ref");
  int n = 0;
  for (const Json& p : purchases) n += textOf(p, "order_ref") == ref;
  return n;
}

QList<Json> _suggestions(const QList<Json>& purchases, const QList<Json>& deleted, const QString& search,
                         const QString& exactTx) {
  QList<Json> out;
  const QString query = search.trimmed().toLower();
  if (query.isEmpty() || !exactTx.isEmpty()) return out;
  QSet<QPair<QString, QString>> taken;
  auto consider = [&](const Json& row) {
    const QString tx = textOf(row, "txid");
    const QString hay =
        (tx + QLatin1Char(' ') + textOf(row, "buyer_name") + QLatin1Char(' ') + textOf(row, "buyer_email"))
            .toLower();
    if (!hay.contains(query)) return;
    // The status as sent: an absent one is its own pair, not the pending one it is shown as.
    const QPair<QString, QString> pair(tx, textOf(row, "status"));
    if (taken.contains(pair)) return;
    taken.insert(pair);
    out << row;
  };
  for (const Json& p : purchases) {
    if (out.size() >= kMaxSuggestions) return out;
    consider(p);
  }
  for (const Json& d : deleted) {
    if (out.size() >= kMaxSuggestions) return out;
    Json copy = d.is_object() ? d : Json::object();
    copy["status"] = json::of(kDeleted);
    consider(copy);
  }
  return out;
}

std::optional<std::pair<qsizetype, qsizetype>> highlightRange(const QString& txid, const QString& search) {
  const QString query = search.trimmed();
  if (query.isEmpty()) return std::nullopt;
  const qsizetype at = txid.indexOf(query, 0, Qt::CaseInsensitive);
  if (at < 0) return std::nullopt;
  return std::make_pair(at, std::min(query.size(), txid.size() - at));
}

QString priceText(const Json& v) {
  return QStringLiteral("৳") + toBn(v.is_null() ? QStringLiteral("0") : asText(v));
}

}  // namespace purchases
