// The verification centre's reading of its lists, as tables: the rows a filter, a search and an
// exact id let through, the local counts, duplicate transaction ids, orders, suggestions and the
// marked run of an id.
#include <gtest/gtest.h>

#include "screens/sales/purchase_rows.h"

using namespace purchase_check;

namespace {

QString ru(const char* s) { return QString::fromUtf8(s); }

// A null status leaves the key out, and extra keys replace the defaults.
Json prow(Json id, const char* status, const char* txid, Json extra = Json::object()) {
  Json r = {{"id", id},
            {"txid", txid},
            {"story_title", "শেষ ট্রেনের যাত্রী"},
            {"buyer_name", "রুমা"},
            {"buyer_email", "ruma@example.com"},
            {"price_paid", 120}};
  if (status) r["status"] = status;
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

QList<qint64> prowIds(const QList<Json>& rows) {
  QList<qint64> out;
  for (const Json& r : rows) out << asInt(json::at(r, "id"));
  return out;
}

}  // namespace

// A number loses its fraction (5.9 reads as 5), but text must be a whole number: "12" reads as 12
// and "12.5" as 0. Booleans, null and lists read as 0.
TEST(PurchaseRowsTest, LooseCountsReadWholeNumbersOnly) {
  const std::pair<Json, qint64> cases[] = {{5, 5},   {5.9, 5},     {"12", 12}, {"12.5", 0},
                                           {"x", 0}, {nullptr, 0}, {true, 0},  {Json::array(), 0}};
  for (const auto& [v, want] : cases) EXPECT_EQ(asCount(v), want) << v.dump();
}

TEST(PurchaseRowsTest, FiltersSearchAndExactMode) {
  const QList<Json> purchases = {
      prow(1, "pending_review", "AB12", {{"is_new", true}}),
      prow(2, nullptr, "CD34", {{"is_new", 1}}),  // absent status is pending; 1 is not true
      prow(3, "verified", "ab12",
           {{"buyer_name", "করিম"}, {"buyer_email", "karim@example.com"}, {"story_title", "নদীর গান"}}),
      prow(4, "revoked", "EF56"),
      prow(5, "refunded", "GH78"),
  };
  // Carries the same transaction id as purchase 1, so that exact mode has something to find in the
  // deleted list too.
  const QList<Json> deleted = {prow(9, nullptr, "AB12", {{"prev_status", "verified"}})};
  const struct {
    const char* filter;
    const char* search;
    // When not empty, this id alone decides the rows: "Ab12" matches AB12, ab12 and the deleted
    // AB12 in any case, hence 1, 3 and 9 although the filter says revoked.
    const char* exact;
    QList<qint64> want;
  } cases[] = {
      {"all", "", "", {1, 2, 3, 4, 5}},
      {"pending", "", "", {1, 2}},
      {"new", "", "", {1}},
      {"verified", "", "", {3}},
      {"revoked", "", "", {4}},
      {"deleted", "", "", {9}},
      {"bogus", "", "", {}},
      {"all", "  AB1 ", "", {1, 3}},       // trimmed, any case
      {"all", "নদীর", "", {3}},            // the list also searches titles
      {"all", "RUMA@", "", {1, 2, 4, 5}},  // and e-mails
      {"pending", "zzz", "", {}},
      {"revoked", "", "Ab12", {1, 3, 9}},  // exact mode ignores filter and search
      {"all", "x", "AB12 ", {}},           // and trims nothing
  };
  for (const auto& c : cases) {
    const QList<Json> got = _visible(purchases, deleted, ru(c.filter), ru(c.search), ru(c.exact));
    EXPECT_EQ(prowIds(got), c.want) << c.filter << " / " << c.search << " / " << c.exact;
    // Rows from the deleted list come back with a boolean mark and purchases without one. Row 9 is
    // the only deleted record, so the mark must be there exactly when the id is 9.
    for (const Json& g : got)
      EXPECT_EQ(json::at(g, kDeletedMark).is_boolean(), asInt(json::at(g, "id")) == 9) << c.filter;
  }
}

TEST(PurchaseRowsTest, LocalCountsReadAnAbsentStatusAsPending) {
  // Row 2 has no status and counts as pending, row 5 is refunded and falls in no count, and row 3
  // is not new because its is_new is the text "true" and not a boolean.
  const QList<Json> purchases = {prow(1, "pending_review", "A", {{"is_new", true}}), prow(2, nullptr, "B"),
                                 prow(3, "verified", "C", {{"is_new", "true"}}), prow(4, "revoked", "D"),
                                 prow(5, "refunded", "E")};
  const Json s = _localStats(purchases, {prow(7, nullptr, "Z"), prow(8, nullptr, "Y")});
  EXPECT_EQ(s, (Json{{"pending", 2}, {"verified", 1}, {"revoked", 1}, {"deleted", 2}, {"new_24h", 1}}));
  // The local counts give no amount at all, so a reader can tell "not known" from zero.
  EXPECT_FALSE(s.contains("pending_amount"));
  // The chips read those counts; "সব" counts the loaded purchases.
  EXPECT_EQ(filterCount(QStringLiteral("all"), s, 5), 5);
  // The chip's key is "new" while the count is stored under new_24h.
  EXPECT_EQ(filterCount(QStringLiteral("new"), s, 5), 1);
  EXPECT_EQ(filterCount(QStringLiteral("deleted"), s, 5), 2);
  // A count sent as text is read as a number.
  EXPECT_EQ(filterCount(QStringLiteral("pending"), Json{{"pending", "3"}}, 0), 3);
}

// What counts as one use is a single purchase or a whole order. K7 is on one single purchase and
// on two rows of order O-2, which makes 2 uses and not 3. An id sent once as 4 and once as "4" is
// the same purchase.
TEST(PurchaseRowsTest, DuplicateTransactionIdsCountDistinctPurchasesAndOrders) {
  const struct {
    const char* name;
    QList<Json> rows;
    QList<std::pair<const char*, int>> want;  // key → uses; keys not listed have none
  } cases[] = {
      {"two singles apart in case and blanks",
       {prow(1, nullptr, " ab12 "), prow(2, nullptr, "AB12")},
       {{"ab12", 2}}},
      {"two rows of one order",
       {prow(1, nullptr, "X9", {{"order_ref", "O-1"}}), prow(2, nullptr, "x9", {{"order_ref", "O-1"}})},
       {{"x9", 1}}},
      {"a single and an order",
       {prow(1, nullptr, "K7"), prow(2, nullptr, "K7", {{"order_ref", "O-2"}}),
        prow(3, nullptr, "K7", {{"order_ref", "O-2"}})},
       {{"k7", 2}}},
      {"empty ids never count", {prow(1, nullptr, ""), prow(2, nullptr, "  ")}, {}},
      {"one purchase listed twice", {prow(4, nullptr, "Q1"), prow("4", nullptr, "Q1")}, {{"q1", 1}}},
  };
  for (const auto& c : cases) {
    const QHash<QString, int> use = _txUse(c.rows);
    // The sizes are compared as well, because value() gives 0 for a missing key and would not show
    // a key that should not be there.
    EXPECT_EQ(use.size(), c.want.size()) << c.name;
    for (const auto& [key, n] : c.want) EXPECT_EQ(use.value(ru(key)), n) << c.name << " " << key;
  }
  EXPECT_EQ(txKey(QStringLiteral("  AbC ")), QStringLiteral("abc"));
}

TEST(PurchaseRowsTest, OrdersCountOnlyTheirLoadedPurchases) {
  const QList<Json> purchases = {
      prow(1, nullptr, "T", {{"order_ref", "O-1"}}), prow(2, nullptr, "T", {{"order_ref", "O-1"}}),
      prow(3, nullptr, "T", {{"order_ref", "O-2"}}), prow(4, nullptr, "T", {{"order_ref", ""}})};
  // Two loaded rows carry O-1. An empty order_ref is no order, so row 4 counts itself alone,
  // though its transaction id is the same as the others'. Row 3 is an order even with a single
  // loaded row.
  EXPECT_EQ(_orderCount(purchases[0], purchases), 2);
  EXPECT_EQ(_orderCount(purchases[2], purchases), 1);
  EXPECT_EQ(_orderCount(purchases[3], purchases), 1);
  EXPECT_TRUE(_isOrder(purchases[2]));
  EXPECT_FALSE(_isOrder(purchases[3]));
  EXPECT_FALSE(_isOrder(prow(5, nullptr, "T")));
}

TEST(PurchaseRowsTest, SuggestionsFindIdsNamesAndMailsButNotTitles) {
  QList<Json> many;
  // Makes TX00 to TX19, two digits wide, so all twenty match "tx".
  for (int i = 0; i < 20; ++i)
    many << prow(i, nullptr, QStringLiteral("TX%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData());
  const QList<Json> deleted = {prow(90, nullptr, "TX00")};
  // Twenty distinct ids: the first eight served; deleted records come only after purchases.
  EXPECT_EQ(prowIds(_suggestions(many, deleted, QStringLiteral("tx"), QString())),
            (QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7}));
  const QList<Json> few = {
      prow(1, "pending_review", "AB12"), prow(2, "pending_review", "AB12"), prow(3, "verified", "ab12"),
      prow(4, nullptr, "ZZ", {{"buyer_email", "ab12@mail.com"}}), prow(5, nullptr, "AB12")};
  const QList<Json> gone = {prow(8, nullptr, "AB12"), prow(9, nullptr, "AB12")};
  // The query is trimmed and matches in any case. Row 2 repeats the id and status of row 1 and is
  // dropped, row 3 differs by status, row 4 matches by its e-mail, and row 9 repeats row 8.
  const QList<Json> got = _suggestions(few, gone, QStringLiteral(" ab1 "), QString());
  // One per (id, status as sent): a purchase without a status is not the pending one of its id.
  EXPECT_EQ(prowIds(got), (QList<qint64>{1, 3, 4, 5, 8}));
  EXPECT_EQ(asText(json::at(got.last(), "status")), QStringLiteral("deleted"));
  EXPECT_TRUE(_suggestions(few, gone, QStringLiteral("   "), QString()).isEmpty());
  // Once an exact id is chosen there is nothing left to suggest, even for a query that matches.
  EXPECT_TRUE(_suggestions(few, gone, QStringLiteral("ab"), QStringLiteral("AB12")).isEmpty());
  EXPECT_TRUE(_suggestions(few, gone, ru("শেষ ট্রেন"), QString()).isEmpty());  // titles are not searched
}

// The result is a start and a length: " kf3 " in 8KF3ZQ gives 1 and 3. In abcABC the query "C"
// marks the small c at 2, since the first match in any case wins over the capital at 5. A blank
// query marks nothing.
TEST(PurchaseRowsTest, TheMarkedRunIsFoundOnTheStoredLetters) {
  const struct {
    const char* txid;
    const char* query;
    std::optional<std::pair<qsizetype, qsizetype>> want;
  } cases[] = {
      {"8KF3ZQ", " kf3 ", std::make_pair(qsizetype(1), qsizetype(3))},
      {"8KF3ZQ", "ruma", std::nullopt},
      {"8KF3ZQ", "  ", std::nullopt},
      {"", "a", std::nullopt},
      {"abcABC", "C", std::make_pair(qsizetype(2), qsizetype(1))},
  };
  for (const auto& c : cases)
    EXPECT_EQ(highlightRange(ru(c.txid), ru(c.query)), c.want) << c.txid << "/" << c.query;
}

TEST(PurchaseRowsTest, StatusesAndPrices) {
  EXPECT_EQ(statusLook(QStringLiteral("pending_review")).label, ru("যাচাই বাকি"));
  EXPECT_EQ(statusLook(QStringLiteral("verified")).colour, 0xFF34D399u);
  // A status without a look of its own shows its raw name in a fallback colour, so an unknown one
  // stays readable.
  EXPECT_EQ(statusLook(QStringLiteral("refunded")).label, QStringLiteral("refunded"));
  EXPECT_EQ(statusLook(QStringLiteral("refunded")).colour, 0xFF9C9AB8u);
  // A null status means the same as an absent one.
  EXPECT_EQ(statusOf(Json{{"status", nullptr}}), QStringLiteral("pending_review"));
  // Digits are turned into Bengali ones with no thousands separator; text keeps its decimals, and
  // null is a price of 0.
  EXPECT_EQ(priceText(1500), ru("৳১৫০০"));
  EXPECT_EQ(priceText("150.00"), ru("৳১৫০.০০"));
  EXPECT_EQ(priceText(nullptr), ru("৳০"));
}
