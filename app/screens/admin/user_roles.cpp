/*
 * Holds the fixed table of roles and the stateless helpers that read user rows: looking up fields,
 * filtering and counting by role, searching, and scaling bars. Labels, emoji and colours come from
 * roleTable(), while the row helpers work on the role text found in the row. A role unknown to the
 * table is therefore still counted by roleCounts and gets a fallback entry from roleInfo, but
 * presentRoles leaves it out. Search text has to pass through normalQuery before it reaches
 * matchesOf.
 */
#include "screens/admin/user_roles.h"

#include <algorithm>

namespace users {

// Built on first use and kept for the rest of the program, so the reference stays valid. The order
// here is the order of the sheet's options and of presentRoles.
const QList<RoleInfo>& roleTable() {
  static const QList<RoleInfo> table = {
      {QStringLiteral("reader"), QStringLiteral("রিডার"), QStringLiteral("গল্প পড়েন, কেনেন, মন্তব্য করেন"),
       QStringLiteral("👤"), QColor::fromRgba(0xFF8C8AA6)},
      {QStringLiteral("writer"), QStringLiteral("রাইটার"), QStringLiteral("গল্প জমা দেন ও নিজের গল্প সামলান"),
       QStringLiteral("✍️"), QColor::fromRgba(0xFFFF9F5A)},
      {QStringLiteral("reviewer"), QStringLiteral("রিভিউয়ার"),
       QStringLiteral("জমা পড়া গল্প যাচাই ও মূল্যায়ন করেন"), QStringLiteral("🔍"), QColor::fromRgba(0xFF8B7CFF)},
      // Person, zero-width joiner, laptop.
      {QStringLiteral("editor"), QStringLiteral("এডিটর"), QStringLiteral("Reviewer-এর পাঠানো লেখা এডিট করেন"),
       QStringLiteral("🧑\u200D💻"), QColor::fromRgba(0xFF3FD6C6)},
      {QStringLiteral("content_manager"), QStringLiteral("কন্টেন্ট ম্যানেজার"),
       QStringLiteral("দাম ঠিক করে গল্প Approve করেন"), QStringLiteral("📋"), QColor::fromRgba(0xFFFFB547)},
      {QStringLiteral("moderator"), QStringLiteral("মডারেটর"), QStringLiteral("মন্তব্য ও ফিড দেখাশোনা করেন"),
       QStringLiteral("🛡️"), QColor::fromRgba(0xFF5B7BD8)},
      {QStringLiteral("social_media"), QStringLiteral("সোশ্যাল মিডিয়া"),
       QStringLiteral("সোশ্যাল মিডিয়ার সামারি ও পোস্ট"), QStringLiteral("📣"), QColor::fromRgba(0xFFFF6B9A)},
      {QStringLiteral("pd_curator"), QStringLiteral("চিরায়ত কিউরেটর"),
       QStringLiteral("চিরায়ত (পাবলিক ডোমেইন) গল্প যোগ করেন"), QStringLiteral("📜"),
       QColor::fromRgba(0xFFC9A26B)},
      {QStringLiteral("sub_admin"), QStringLiteral("সাব-অ্যাডমিন"),
       QStringLiteral("প্রায় সব কাজ — অ্যাডমিনের সহকারী"), QStringLiteral("🔑"), QColor::fromRgba(0xFFC66BFF)},
      {QStringLiteral("admin"), QStringLiteral("অ্যাডমিন"), QStringLiteral("সব কিছুর পূর্ণ নিয়ন্ত্রণ"),
       QStringLiteral("👑"), QColor::fromRgba(0xFFFF5C7A)},
  };
  return table;
}

// The empty key comes first and stands for every user, as in rowsOf and countOf. The order differs
// from roleTable(), with reviewer ahead of writer, and nothing ties the two lists together: a role
// added to the table needs its own entry here.
const QStringList& tabKeys() {
  static const QStringList keys = {QString(),
                                   QStringLiteral("reader"),
                                   QStringLiteral("reviewer"),
                                   QStringLiteral("writer"),
                                   QStringLiteral("editor"),
                                   QStringLiteral("content_manager"),
                                   QStringLiteral("moderator"),
                                   QStringLiteral("social_media"),
                                   QStringLiteral("pd_curator"),
                                   QStringLiteral("sub_admin"),
                                   QStringLiteral("admin")};
  return keys;
}

// Returned by value because an unknown key gets an entry made on the spot: the key doubles as its
// label, the description is empty, and the emoji and colour are the reader's.
RoleInfo roleInfo(const QString& key) {
  for (const RoleInfo& r : roleTable())
    if (r.key == key) return r;
  return {key, key, QString(), QStringLiteral("👤"), QColor::fromRgba(0xFF8C8AA6)};
}

QString iconOf(const QString& key) { return roleInfo(key).emoji; }
QColor colorOf(const QString& key) { return roleInfo(key).colour; }

// Tells a table role from a fallback, which the result of roleInfo does not reveal.
bool isKnownRole(const QString& key) {
  return std::any_of(roleTable().begin(), roleTable().end(),
                     [&key](const RoleInfo& r) { return r.key == key; });
}

// Works on the text form, so anything whose text is not exactly 1 or true, case included, counts
// as off.
bool isOn(const Json& v) {
  const QString t = textForm(v);
  return t == QLatin1String("1") || t == QLatin1String("true");
}

// A missing or null field does not make a user inactive; only a value that is present and not on
// does, such as 0. The contains test must stay ahead of the lookup, since indexing a const row
// requires the key to exist.
bool isInactive(const Json& row) {
  if (!row.is_object() || !row.contains("is_active")) return false;
  const Json& v = row["is_active"];
  return !v.is_null() && !isOn(v);
}

QString roleOfRow(const Json& row) { return asText(json::at(row, "role")); }

QString idText(const Json& row) {
  const Json& id = json::at(row, "id");
  return textFormOrEmpty(id);
}

// The numeric counterpart of idText, which serves display and search. The caller has to handle the
// empty result.
std::optional<qint64> idToSend(const Json& row) { return parseWholeNumber(json::at(row, "id")); }

// Ten characters are the length of the YYYY-MM-DD part that opens an ISO timestamp. Only the
// length is checked, so other long text yields its first ten characters as they are.
std::optional<QString> joinDate(const Json& row) {
  const QString at = asText(json::at(row, "created_at"));
  if (at.size() < 10) return std::nullopt;
  return at.left(10);
}

QString normalQuery(const QString& text) { return text.trimmed().toLower(); }

// Only the row's side is lowered here, so a query with capitals finds nothing in a name or email.
// Those two match on any part, the id only as a whole: 12 finds id 12 but not 123.
bool matches(const Json& row, const QString& query) {
  return asText(json::at(row, "name")).toLower().contains(query) ||
         asText(json::at(row, "email")).toLower().contains(query) || idText(row) == query;
}

// Keeps the order of the input; the empty key returns the list unfiltered.
QList<Json> rowsOf(const QList<Json>& all, const QString& key) {
  if (key.isEmpty()) return all;
  QList<Json> out;
  for (const Json& r : all)
    if (roleOfRow(r) == key) out << r;
  return out;
}

int countOf(const QList<Json>& all, const QString& key) {
  if (key.isEmpty()) return int(all.size());
  return int(std::count_if(all.begin(), all.end(), [&key](const Json& r) { return roleOfRow(r) == key; }));
}

// One pass for all roles, where countOf walks the list for a single one. A role met for the first
// time starts from zero.
QHash<QString, int> roleCounts(const QList<Json>& all) {
  QHash<QString, int> out;
  for (const Json& r : all) ++out[roleOfRow(r)];
  return out;
}

QList<Json> matchesOf(const QList<Json>& rows, const QString& query) {
  if (query.isEmpty()) return rows;
  QList<Json> out;
  for (const Json& r : rows)
    if (matches(r, query)) out << r;
  return out;
}

// The share in thousandths, rounded up and kept within 1 to 1000. For 1 of 3 it is (1000 + 2) / 3
// = 334; a count of zero still gives 1, and a count above the total gives 1000. A total of zero or
// less is taken as 1, which avoids dividing by zero.
int barWeight(qint64 count, qint64 total) {
  // Whole-number ceiling: a division in doubles can land a hair above an exact quotient.
  const qint64 n = total > 0 ? total : 1;
  const qint64 scaled = std::max<qint64>(count, 0) * 1000;
  return int(std::clamp<qint64>((scaled + n - 1) / n, 1, 1000));
}

// Follows the table's order and skips roles nobody has. Rows with a role outside the table are not
// represented, so the counts can add up to less than the size of the list.
QList<std::pair<RoleInfo, int>> presentRoles(const QList<Json>& all) {
  QList<std::pair<RoleInfo, int>> out;
  const QHash<QString, int> counts = roleCounts(all);
  for (const RoleInfo& r : roleTable())
    if (const int n = counts.value(r.key); n > 0) out.append({r, n});
  return out;
}

}  // namespace users
