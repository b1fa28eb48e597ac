// The payment verification centre driven like a staff member against the fake service: loads per
// section and how a reply is applied, the cards, the check box and exact mode, actions with the
// covering layer, the delete question, section switches; closing mid-request; renders; then the
// whole road against the sample service as admin.
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QScrollBar>
#include <QScrollArea>
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "core/clock.h"
#include "core/ui/kept_label.h"
#include "core/ui/kept_text_line.h"
#include "core/ui/kept_column.h"
#include "core/ui/scroll_list.h"

#include "centre_fixture.h"

namespace centretest {

using purchase_check::TxCheckBox;

// ---- loading ---------------------------------------------------------------------------------------

TEST_F(CentreTest, OpensOnBooksWithTheSkeletonThenPendingCardsAndBadges) {
  serve(listReply(
      Json::array({buy(1, "pending_review", "AB12"), buy(2, "verified", "CD34")}),
      {{"stats", {{"pending", 1}, {"verified", 1}, {"revoked", 0}, {"deleted", 0}, {"new_24h", 0}}}}));
  fake.on(QStringLiteral("get_all_purchases.php"), jsonReply(listReply(Json::array()), 300));
  open();
  EXPECT_EQ(page->list()->content()->findChildren<QWidget*>(QStringLiteral("skeleton")).size(), 5);
  EXPECT_FALSE(inList("sectionSwitch"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_all_purchases.php") == 1; }));
  fake.reset();
  serve(listReply(
      Json::array({buy(1, "pending_review", "AB12"), buy(2, "verified", "CD34")}),
      {{"stats", {{"pending", 1}, {"verified", 1}, {"revoked", 0}, {"deleted", 0}, {"new_24h", 0}}}}));
  page->_load();
  ASSERT_TRUE(loaded());
  const QList<FakeRequest> reqs = fake.requestsTo(QStringLiteral("get_all_purchases.php"));
  ASSERT_EQ(reqs.size(), 1);
  EXPECT_EQ(reqs[0].body, R"({"token":"tok","section":"books"})");
  EXPECT_FALSE(inList("skeleton"));
  EXPECT_EQ(page->filter(), QStringLiteral("pending"));
  EXPECT_EQ(shownIds(), (QList<qint64>{1}));
  auto* sw = qobject_cast<purchase_check::SectionSwitch*>(inList("sectionSwitch"));
  ASSERT_TRUE(sw);
  EXPECT_EQ(sw->badgeText(0), cu("২ বাকি"));
  EXPECT_EQ(sw->badgeText(1), cu("১ বাকি"));
  EXPECT_EQ(sw->badgeText(2), cu("৩ বাকি"));
  QWidget* c = card(1);
  EXPECT_EQ(text(c, "titleText"), cu("শেষ ট্রেনের যাত্রী"));
  EXPECT_EQ(text(c, "priceText"), cu("৳১২০"));
  EXPECT_EQ(text(c, "methodText"), QStringLiteral("bkash"));
  EXPECT_EQ(in<purchase_check::StatusPill>(c, "statusPill")->text(), cu("যাচাই বাকি"));
  EXPECT_TRUE(text(c, "timeLine").startsWith(cu("🕰️ ১৮ ডিসে ২০২৬")));
  EXPECT_TRUE(in(c, "confirmButton") && in(c, "revokeButton") && in(c, "deleteButton"));
}

TEST_F(CentreTest, HowAReplyIsApplied) {
  const Json pending2 = Json::array({buy(1, nullptr, "A1"), buy(2, "verified", "B2", {{"is_new", true}})});
  struct Step {
    const char* name;
    Json reply;
    const char* filterAfter;
    QList<qint64> shown;
    const char* toast;
  };
  const std::vector<Step> steps = {
      // No stats: counted from the lists (an absent status is pending).
      {"no stats", listReply(pending2), "pending", {1}, ""},
      // A refusal: badges follow, the lists stay, the message shows.
      {"refusal",
       Json{{"success", false}, {"message", "অনুমতি নেই"}, {"section_pending", {{"books", 9}}}},
       "pending",
       {1},
       "অনুমতি নেই"},
      {"refusal without message", Json{{"success", "true"}}, "pending", {1}, "তালিকা আনা যায়নি।"},
      // Nothing pending: the filter falls back to all.
      {"none pending",
       listReply(Json::array({buy(3, "verified", "C3")}), {{"stats", {{"pending", "0"}}}}),
       "all",
       {3},
       ""},
  };
  open();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    fake.reset();
    serve(s.reply);
    app->messenger()->hideCurrent();
    page->_load();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(page->filter(), cu(s.filterAfter));
    EXPECT_EQ(shownIds(), s.shown);
    EXPECT_EQ(snack(), cu(s.toast));
  }
  EXPECT_EQ(asInt(json::at(page->sectionPending(), "books")), 2);  // the last reply's badges
  // The refusal's badges were taken even though nothing else was.
  fake.reset();
  serve(Json{{"success", false}, {"section_pending", {{"books", 9}, {"pd", "4"}}}});
  page->_load();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(qobject_cast<purchase_check::SectionSwitch*>(inList("sectionSwitch"))->badgeText(1),
            cu("৪ বাকি"));
  EXPECT_EQ(shownIds(), (QList<qint64>{3}));
}

TEST_F(CentreTest, ChipsCountsAndEmptyTexts) {
  serve(listReply(Json::array({buy(1, "pending_review", "A1"), buy(2, "revoked", "B2")}),
                  {{"deleted", Json::array({buy(7, nullptr, "Z9", {{"prev_status", "verified"}})})}}));
  open();
  ASSERT_TRUE(loaded());
  QStringList counts;
  for (const char* key : {"all", "new", "pending", "verified", "revoked", "deleted"}) {
    QWidget* c = chip(key);
    ASSERT_TRUE(c) << key;
    counts << c->accessibleName();
  }
  EXPECT_EQ(counts, (QStringList{cu("সব ২"), cu("✨ নতুন ০"), cu("⏳ যাচাই বাকি ১"), cu("✅ চালু ০"),
                                 cu("❌ বাতিল ১"), cu("🗑 মুছে ফেলা ১")}));
  click(chip("deleted"));
  ASSERT_EQ(page->cards().size(), 1);
  QWidget* gone = page->cards()[0];
  EXPECT_EQ(gone->objectName(), QStringLiteral("deletedCard"));
  EXPECT_EQ(text(gone, "prevStatus"), cu("আগে ছিল: নিশ্চিত · চালু"));
  EXPECT_EQ(text(gone, "deletedLine"), cu("🗑 মুছেছেন অ্যাডমিন"));
  EXPECT_FALSE(in(gone, "confirmButton"));
  const struct {
    const char* filter;
    const char* search;
    const char* emoji;
    const char* text;
  } empties[] = {
      {"verified", "", "🔍", "কিছু পাওয়া যায়নি"},
      {"pending", "nothing-like-this", "🎉", "কিছু পাওয়া যায়নি"},
  };
  for (const auto& e : empties) {
    page->setFilter(cu(e.filter));
    testsupport::typeText(page->txBox()->field(), cu(e.search));
    testsupport::settle();
    EXPECT_TRUE(page->cards().isEmpty()) << e.filter;
    EXPECT_EQ(text(inList("emptyCard"), "emptyEmoji"), cu(e.emoji)) << e.filter;
    EXPECT_EQ(text(inList("emptyCard"), "emptyText"), cu(e.text)) << e.filter;
  }
  // Pending with nothing typed: the happy text.
  page->txBox()->clearAction()->trigger();
  fake.reset();
  serve(listReply(Json::array({buy(2, "revoked", "B2")})));
  page->_load();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->filter(), QStringLiteral("all"));
  page->setFilter(QStringLiteral("pending"));
  EXPECT_EQ(text(inList("emptyCard"), "emptyEmoji"), cu("🎉"));
  EXPECT_EQ(text(inList("emptyCard"), "emptyText"), cu("যাচাই বাকি কিছু নেই"));
}

// In the turns after a load each kind of card the lists hold is measured once, so that a chip that
// lets another kind in measures nothing in its tap.
TEST_F(CentreTest, AfterALoadEachKindOfCardIsMeasuredSoAChipMeasuresNone) {
  Json rows = Json::array();
  const char* statuses[] = {"pending_review", "verified", "revoked"};
  for (int i = 1; i <= 36; ++i)
    rows.push_back(buy(i, statuses[i % 3], ("T" + std::to_string(i)).c_str(),
                       i % 4 ? Json{{"is_new", i % 5 == 0}} : Json{{"order_ref", "R-" + std::to_string(i)}}));
  serve(listReply(rows, {{"deleted", Json::array({buy(90, nullptr, "T90")})}}));
  open(760, 700);
  ASSERT_TRUE(loaded());
  // The cards made outside the list: one measured card of each kind.
  const auto measured = [this]() {
    int n = 0;
    for (const char* name : {"purchaseCard", "deletedCard"})
      for (QWidget* c : page->findChildren<QWidget*>(QString::fromLatin1(name)))
        if (!page->list()->isAncestorOf(c)) ++n;
    return n;
  };
  QSet<QString> kinds;
  for (const Json& r : rows)
    kinds.insert(QString::fromStdString(r["status"].get<std::string>()) +
                 (r.contains("order_ref") ? "o" : "-") + (r.value("is_new", false) ? "n" : "-"));
  const int all = int(kinds.size()) + 1;  // and the deleted record's
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return measured() == all; })) << measured() << " of " << all;
  for (const char* key : {"verified", "revoked", "all", "deleted"}) {
    page->setFilter(QString::fromLatin1(key));
    EXPECT_EQ(measured(), all) << key;
  }
}

// A tap on a chip, and a reload with other counts, move the selection and the counts in the chips
// shown: the same chips, the row's sideways place and the focus stay.
TEST_F(CentreTest, AChipTapAndAReloadKeepTheChipsAndTheirSidewaysPlace) {
  serve(listReply(Json::array({buy(1, "pending_review", "A1"), buy(2, "revoked", "B2")})));
  open(420, 1200);
  ASSERT_TRUE(loaded());
  const auto chips = [this]() {
    QList<QWidget*> out;
    for (const char* key : {"all", "new", "pending", "verified", "revoked", "deleted"}) out << chip(key);
    return out;
  };
  const QList<QWidget*> before = chips();
  ASSERT_FALSE(before.contains(nullptr));
  QList<QPointer<QWidget>> held(before.cbegin(), before.cend());
  auto* row = inList("filterRow");
  auto* scroll = qobject_cast<QScrollArea*>(row);
  ASSERT_TRUE(scroll);
  QScrollBar* side = scroll->horizontalScrollBar();
  ASSERT_GT(side->maximum(), 40) << "the row must scroll sideways at this width";
  side->setValue(side->maximum());
  const int place = side->value();
  click(chip("revoked"));
  EXPECT_EQ(page->filter(), QStringLiteral("revoked"));
  EXPECT_EQ(shownIds(), QList<qint64>{2});
  EXPECT_EQ(chips(), before);
  EXPECT_EQ(inList("filterRow"), row);
  EXPECT_EQ(side->value(), place);
  QStringList selected;
  for (QWidget* c : chips())
    if (c->property("selected").toBool()) selected << c->property("key").toString();
  EXPECT_EQ(selected, QStringList{QStringLiteral("revoked")});
  EXPECT_TRUE(chip("revoked")->graphicsEffect());
  EXPECT_FALSE(chip("pending")->graphicsEffect());
  // A reload with one more revoked purchase: the counts follow in the same chips.
  QLineEdit* field = page->txBox()->field();
  field->setFocus();
  serve(listReply(
      Json::array({buy(1, "pending_review", "A1"), buy(2, "revoked", "B2"), buy(3, "revoked", "C3")})));
  page->_load();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(chips(), before);
  EXPECT_EQ(chip("revoked")->accessibleName(), cu("❌ বাতিল ২"));
  EXPECT_EQ(chip("all")->accessibleName(), cu("সব ৩"));
  EXPECT_EQ(side->value(), place);
  EXPECT_TRUE(field->hasFocus());
  for (int i = 0; i < held.size(); ++i) EXPECT_TRUE(held[i]) << i;
}

TEST_F(CentreTest, DuplicateIdsOrdersAndTheCopyButton) {
  serve(listReply(Json::array({
      buy(1, nullptr, " ab12 "),
      buy(2, nullptr, "AB12"),
      buy(3, nullptr, "K7", {{"order_ref", "O-1"}, {"order_total", 300}}),
      buy(4, nullptr, "K7", {{"order_ref", "O-1"}, {"order_total", 300}}),
      buy(5, nullptr, "", {{"created_bd", "2026-12-18"}, {"payment_method", ""}}),
      buy(6, nullptr, "M5", {{"order_ref", "O-2"}}),
      buy(7, nullptr, "m5"),
  })));
  open();
  ASSERT_TRUE(loaded());
  const struct {
    qint64 id;
    const char* badge;  // "" for none
  } cases[] = {
      {1, "⚠️ ২ কেনায়"}, {2, "⚠️ ২ কেনায়"}, {3, ""}, {4, ""}, {5, ""},
      {6, "⚠️ ২ কেনায়"}, {7, "⚠️ ২ কেনায়"}};
  for (const auto& c : cases) {
    QWidget* w = card(c.id);
    ASSERT_TRUE(w) << c.id;
    EXPECT_EQ(text(w, "txDupText"), cu(c.badge)) << c.id;
  }
  const QString cart = cu("🛒 ");
  const QString whole = cu(" — নিশ্চিত/বাতিল/মোছা পুরো অর্ডারে হবে");
  EXPECT_EQ(text(card(3), "orderLine"), cart + cu("একসাথে কেনা ২টি বই · মোট পেমেন্ট ৳৩০০") + whole);
  EXPECT_EQ(text(card(6), "orderLine"), cart + cu("একসাথে কেনা ১টি বই · মোট পেমেন্ট ৳?") + whole);
  EXPECT_FALSE(in(card(1), "orderLine"));
  // An empty id shows "—" and copies an empty text; a short stamp hides the time; no wallet is "—".
  QWidget* blank = card(5);
  EXPECT_EQ(text(blank, "txText"), cu("—"));
  EXPECT_FALSE(in(blank, "timeLine"));
  EXPECT_EQ(text(blank, "methodText"), cu("—"));
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  click(in(blank, "copyButton"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
  EXPECT_EQ(snack(), cu("TxID কপি হয়েছে"));
  click(in(card(2), "copyButton"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("AB12"));
}

TEST_F(CentreTest, ButtonsFollowTheStatusAndNamesStayPlainText) {
  serve(listReply(Json::array({buy(1, "pending_review", "A"), buy(2, "verified", "B"), buy(3, "revoked", "C"),
                               buy(4, "refunded", "D", {{"buyer_name", "<b>x</b>"}})}),
                  {{"stats", {{"pending", 1}}}}));
  open();
  ASSERT_TRUE(loaded());
  page->setFilter(QStringLiteral("all"));
  const struct {
    qint64 id;
    bool confirm, revoke;
    const char* pill;
  } cases[] = {{1, true, true, "যাচাই বাকি"},
               {2, false, true, "নিশ্চিত · চালু"},
               {3, true, false, "বাতিল"},
               {4, true, true, "refunded"}};
  for (const auto& c : cases) {
    QWidget* w = card(c.id);
    ASSERT_TRUE(w) << c.id;
    EXPECT_EQ(in(w, "confirmButton") != nullptr, c.confirm) << c.id;
    EXPECT_EQ(in(w, "revokeButton") != nullptr, c.revoke) << c.id;
    EXPECT_TRUE(in(w, "deleteButton")) << c.id;
    auto* pill = in<purchase_check::StatusPill>(w, "statusPill");
    EXPECT_EQ(pill->text(), cu(c.pill)) << c.id;
  }
  EXPECT_EQ(in<purchase_check::StatusPill>(card(4), "statusPill")->colour(), argb(0xFF9C9AB8));
  auto* name = in<QLabel>(card(4), "buyerName");
  EXPECT_EQ(name->textFormat(), Qt::PlainText);
  EXPECT_EQ(name->property("fullText").toString(), QStringLiteral("<b>x</b>"));
}

// ---- the check box ---------------------------------------------------------------------------------

TEST_F(CentreTest, SuggestionsPickExactModeAndTypingOn) {
  serve(listReply(Json::array({buy(1, "pending_review", "8KF3ZQ"), buy(2, "verified", "8kf3zq"),
                               buy(3, "pending_review", "TT55", {{"buyer_email", "kf3@mail.com"}})}),
                  {{"deleted", Json::array({buy(9, nullptr, "8KF3ZQ")})}}));
  open();
  ASSERT_TRUE(loaded());
  TxCheckBox* box = page->txBox();
  ASSERT_TRUE(box);
  // Blank text: nothing suggested, no clear button.
  box->field()->setFocus();
  testsupport::typeText(box->field(), QStringLiteral("   "));
  testsupport::settle();
  EXPECT_TRUE(box->rows().isEmpty());
  EXPECT_FALSE(box->clearAction()->isVisible());
  box->field()->clear();
  // Five keys in a row: the same field keeps focus and caret; the list follows each key.
  testsupport::typeText(box->field(), QStringLiteral("kf3"));
  testsupport::settle();
  EXPECT_EQ(page->txBox(), box);
  EXPECT_TRUE(box->field()->hasFocus());
  EXPECT_EQ(box->field()->cursorPosition(), 3);
  const QList<QWidget*> rows = box->rows();
  ASSERT_EQ(rows.size(), 4);  // 8KF3ZQ pending, 8kf3zq verified, TT55 by its mail, 8KF3ZQ deleted
  QStringList marked, statuses;
  for (QWidget* r : rows) {
    marked << r->findChild<purchase_check::TxHighlight*>()->markedText();
    statuses << r->findChild<purchase_check::StatusPill*>()->text();
  }
  EXPECT_EQ(marked,
            (QStringList{QStringLiteral("KF3"), QStringLiteral("kf3"), QString(), QStringLiteral("KF3")}));
  EXPECT_EQ(statuses, (QStringList{cu("যাচাই বাকি"), cu("নিশ্চিত · চালু"), cu("যাচাই বাকি"), cu("মুছে ফেলা")}));
  // The list below also filters (pending: 1 and 3).
  EXPECT_EQ(shownIds(), (QList<qint64>{1, 3}));
  QTest::keyClicks(box->field(), QStringLiteral("zq"));
  testsupport::settle();
  EXPECT_TRUE(box->field()->hasFocus());
  EXPECT_EQ(box->field()->cursorPosition(), 5);
  EXPECT_EQ(box->rows().size(), 3);

  // Picking: exact mode, the field shows the id and loses focus, chips hide, every status listed.
  click(box->rows()[0]);
  EXPECT_EQ(page->exactTx(), QStringLiteral("8KF3ZQ"));
  EXPECT_EQ(box->field()->text(), QStringLiteral("8KF3ZQ"));
  EXPECT_FALSE(box->field()->hasFocus());
  EXPECT_TRUE(box->rows().isEmpty());
  ASSERT_TRUE(box->chip());
  EXPECT_EQ(box->chip()->findChild<QLabel*>()->text(), QStringLiteral("TxID: 8KF3ZQ"));
  EXPECT_FALSE(chip("all"));
  ASSERT_EQ(page->cards().size(), 3);
  EXPECT_EQ(page->cards()[2]->objectName(), QStringLiteral("deletedCard"));
  // One more key ends it.
  box->field()->setFocus();
  QTest::keyClick(box->field(), Qt::Key_Backspace);
  testsupport::settle();
  EXPECT_EQ(page->exactTx(), QString());
  EXPECT_FALSE(box->chip());
  EXPECT_EQ(box->rows().size(), 3);
  EXPECT_TRUE(chip("pending"));
  // The chip's cross and the clear button both leave an empty field and no exact mode.
  for (int way = 0; way < 2; ++way) {
    box->field()->clear();
    testsupport::typeText(box->field(), QStringLiteral("kf3"));
    testsupport::settle();
    ASSERT_FALSE(box->rows().isEmpty());
    click(box->rows()[0]);
    ASSERT_FALSE(page->exactTx().isEmpty());
    if (way == 0)
      click(box->chipCross());
    else
      box->clearAction()->trigger();
    testsupport::settle();
    EXPECT_EQ(page->exactTx(), QString()) << way;
    EXPECT_EQ(box->field()->text(), QString()) << way;
    EXPECT_EQ(page->searchText(), QString()) << way;
  }
  EXPECT_EQ(page->txBox(), box);
}

// Keys, chips and tiles hide and show the cards already made and make the others in their place: the
// order of the lists holds, the person's place and focus stay, and no card is made twice.
TEST_F(CentreTest, FilteringKeepsTheCardsMadeTheirOrderAndThePlace) {
  Json rows = Json::array();
  for (int i = 1; i <= 24; ++i) {
    const std::string tx = (i % 3 ? "KA" : "MB") + std::to_string(100 + i);
    rows.push_back(buy(i, i % 2 ? "pending_review" : "verified", tx.c_str()));
  }
  serve(listReply(rows, {{"deleted", Json::array({buy(90, nullptr, "MB103")})}}));
  open(760, 700);
  ASSERT_TRUE(loaded());
  QList<qint64> pendingIds, allIds;
  for (int i = 1; i <= 24; ++i) {
    allIds << i;
    if (i % 2) pendingIds << i;
  }
  ASSERT_EQ(shownIds(), pendingIds);
  QHash<qint64, QPointer<QWidget>> made;
  for (QWidget* c : page->cards()) made.insert(c->property("purchaseId").toLongLong(), c);
  ScrollList* list = page->list();
  list->setOffset(400);
  testsupport::settle();
  ASSERT_EQ(list->offset(), 400);
  QLineEdit* field = page->txBox()->field();
  field->setFocus();
  testsupport::typeText(field, QStringLiteral("ka"));
  testsupport::settle();
  QList<qint64> pendingKa;
  for (const qint64 id : pendingIds)
    if (id % 3) pendingKa << id;
  EXPECT_EQ(shownIds(), pendingKa);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(list->offset(), 400);
  for (QWidget* c : page->cards()) EXPECT_EQ(c, made.value(c->property("purchaseId").toLongLong()));
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClick(field, Qt::Key_Backspace);
  testsupport::settle();
  EXPECT_EQ(shownIds(), pendingIds);
  EXPECT_EQ(list->offset(), 400);
  for (QWidget* c : page->cards()) EXPECT_EQ(c, made.value(c->property("purchaseId").toLongLong()));
  // A reload shows the same cards in the same place.
  page->_load();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(shownIds(), pendingIds);
  EXPECT_EQ(list->offset(), 400);
  made.clear();
  for (QWidget* c : page->cards()) made.insert(c->property("purchaseId").toLongLong(), c);
  // All: the verified cards, made now, stand between the pending ones, in the list's order.
  click(chip("all"));
  EXPECT_EQ(shownIds(), allIds);
  for (QWidget* c : page->cards()) {
    const qint64 id = c->property("purchaseId").toLongLong();
    if (made.contains(id)) {
      EXPECT_EQ(c, made.value(id)) << id;
    }
    made.insert(id, c);
  }
  click(chip("pending"));
  click(chip("all"));
  for (QWidget* c : page->cards()) EXPECT_EQ(c, made.value(c->property("purchaseId").toLongLong()));
  // Exact mode: the purchase, then the deleted record of that id.
  testsupport::typeText(field, QStringLiteral("mb103"));
  testsupport::settle();
  ASSERT_FALSE(page->txBox()->rows().isEmpty());
  click(page->txBox()->rows()[0]);
  ASSERT_EQ(page->cards().size(), 2);
  EXPECT_EQ(page->cards()[0], made.value(3));
  EXPECT_EQ(page->cards()[1]->objectName(), QStringLiteral("deletedCard"));
  // No card was left behind hidden under another or deleted along the way.
  for (auto it = made.cbegin(); it != made.cend(); ++it) EXPECT_TRUE(it.value()) << it.key();
}

TEST_F(CentreTest, ManyPurchasesAreMadeNearTheViewAndKeysAndAReloadKeepWhatIsShown) {
  Json rows = Json::array();
  for (int i = 1; i <= 600; ++i) {
    const std::string tx = (i % 3 ? "KA" : "MB") + std::to_string(1000 + i);
    rows.push_back(buy(i, "pending_review", tx.c_str(),
                       i % 7 ? Json::object() : Json{{"order_ref", "R-" + std::to_string(i)}}));
  }
  serve(listReply(rows));
  open(760, 700);
  ASSERT_TRUE(loaded());
  // The list's column of cards (one a reload replaced may still wait for its deletion).
  const auto results = [this]() -> KeptColumn* {
    for (KeptColumn* c : page->findChildren<KeptColumn*>(QStringLiteral("centreResults")))
      if (c->isVisibleTo(page->list()->content())) return c;
    return nullptr;
  };
  KeptColumn* column = results();
  ASSERT_TRUE(column);
  EXPECT_LT(column->madeCount(), 30);
  ScrollList* list = page->list();
  // The cards in the viewport, by id, with their tops in it.
  const auto inView = [list, results]() {
    QList<QPair<qint64, int>> out;
    for (QWidget* c : results()->findChildren<QWidget*>(QStringLiteral("purchaseCard"))) {
      if (!c->isVisibleTo(list->viewport())) continue;
      const int top = c->mapTo(list->viewport(), QPoint()).y();
      if (top + c->height() > 0 && top < list->viewport()->height())
        out << qMakePair(c->property("purchaseId").toLongLong(), top);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
  };
  list->setOffset(list->contentHeight() / 2);
  testsupport::settle();
  const int place = list->offset();
  const QList<QPair<qint64, int>> before = inView();
  ASSERT_GE(before.size(), 2);
  EXPECT_GT(before.first().first, 100);
  EXPECT_LT(column->madeCount(), 50);

  // A key lets in fewer and makes only what comes near; emptying the field brings the place back.
  QLineEdit* field = page->txBox()->field();
  field->setFocus();
  testsupport::typeText(field, QStringLiteral("mb"));
  testsupport::settle();
  for (const auto& [id, top] : inView()) EXPECT_EQ(id % 3, 0) << id;
  EXPECT_LT(column->madeCount(), 100);
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClick(field, Qt::Key_Backspace);
  testsupport::settle();
  list->setOffset(place);
  testsupport::settle();
  EXPECT_EQ(inView(), before);
  EXPECT_TRUE(field->hasFocus());

  // A reload: the same cards in the same place, the new column making only those near the view.
  page->_load();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(list->offset(), place);
  EXPECT_EQ(inView(), before);
  KeptColumn* fresh = results();
  ASSERT_TRUE(fresh);
  EXPECT_LT(fresh->madeCount(), 30);
  // Asked for, every card let in is there, in the list's order.
  EXPECT_EQ(page->cards().size(), 600);
}

// A reload keeps the cards on show whose rows came back as they were, in the person's place and with
// the focus where it was, telling their times again; a card whose row changed, or whose TxID another
// purchase now shares, is made anew.
TEST_F(CentreTest, AReloadKeepsTheCardsWhoseRowsCameBackUnchanged) {
  // 10:30 in Dhaka: the purchases of 09:30 were an hour ago.
  Clock::useVirtualTime(QDateTime(QDate(2026, 12, 18), QTime(4, 30), Qt::UTC).toMSecsSinceEpoch());
  Json rows;
  openFortyPendingUnderAll(rows);
  if (HasFatalFailure()) return;
  ScrollList* list = page->list();
  list->setOffset(list->contentHeight() / 2);
  testsupport::settle();
  const int place = list->offset();
  QLineEdit* field = page->txBox()->field();
  field->setFocus();
  // The cards on show, by id.
  const auto onShow = [this, list]() {
    QMap<qint64, QPointer<QWidget>> out;
    for (QWidget* c : page->list()->content()->findChildren<QWidget*>(QStringLiteral("purchaseCard")))
      if (c->isVisibleTo(list->viewport())) out.insert(c->property("purchaseId").toLongLong(), c);
    return out;
  };
  const QMap<qint64, QPointer<QWidget>> before = onShow();
  ASSERT_GE(before.size(), 4);
  const qint64 changed = before.firstKey();
  const qint64 shared = std::next(before.begin()).key();
  ASSERT_TRUE(text(before.value(shared), "timeLine").contains(cu("১ ঘণ্টা আগে")));

  // Two hours later: one row verified meanwhile, and a new purchase with another card's TxID.
  Clock::useVirtualTime(QDateTime(QDate(2026, 12, 18), QTime(6, 30), Qt::UTC).toMSecsSinceEpoch());
  rows[size_t(changed - 1)]["status"] = "verified";
  rows.push_back(buy(41, "pending_review", ("KA" + std::to_string(100 + shared)).c_str()));
  serve(listReply(rows));
  page->_load();
  ASSERT_TRUE(loaded());
  testsupport::settleAndReap();
  EXPECT_EQ(list->offset(), place);
  EXPECT_TRUE(field->hasFocus());
  const QMap<qint64, QPointer<QWidget>> after = onShow();
  EXPECT_EQ(after.keys(), before.keys());
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    const qint64 id = it.key();
    SCOPED_TRACE(id);
    ASSERT_TRUE(after.value(id));
    EXPECT_EQ(after.value(id) == it.value(), id != changed && id != shared);
    EXPECT_TRUE(text(after.value(id), "timeLine").contains(cu("৩ ঘণ্টা আগে")));
  }
  EXPECT_EQ(after.value(changed)->property("status").toString(), QStringLiteral("verified"));
  EXPECT_TRUE(in(after.value(shared), "txDupBadge"));
  EXPECT_FALSE(in(after.value(std::prev(before.end()).key()), "txDupBadge"));
  // The filter reads the changed row as it came back.
  page->setFilter(QStringLiteral("verified"));
  testsupport::settle();
  EXPECT_EQ(shownIds(), QList<qint64>{changed});
}

// A key that lets other cards in makes, before its frame, only those the viewport shows; the ones
// in reach below it come in the turns after. The suggestion rows a narrower text still finds are
// the rows shown, their marks following the text.
TEST_F(CentreTest, AKeyMakesTheCardsInViewFirstAndKeepsTheSuggestionRowsItStillFinds) {
  ASSERT_NO_FATAL_FAILURE(openKaZb());
  ScrollList* list = page->list();
  // The made cards by id, with their tops in the viewport.
  const auto made = [&]() {
    QHash<qint64, int> out;
    for (QWidget* c : results()->findChildren<QWidget*>(QStringLiteral("purchaseCard")))
      if (c->isVisibleTo(list->viewport()))
        out.insert(c->property("purchaseId").toLongLong(), c->mapTo(list->viewport(), QPoint()).y());
    return out;
  };
  const QHash<qint64, int> before = made();
  const int viewHeight = list->viewport()->height();

  QLineEdit* field = page->txBox()->field();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Z);
  // Where the column stood when the key was handled (the suggestions then push it down).
  const int columnAt = results()->mapTo(list->viewport(), QPoint()).y();
  // What the key's frame needs: the posted layouts, no later turns.
  for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
  const QHash<qint64, int> atKey = made();
  const int columnNow = results()->mapTo(list->viewport(), QPoint()).y();
  int fresh = 0;
  for (auto it = atKey.cbegin(); it != atKey.cend(); ++it) {
    if (before.contains(it.key())) continue;
    ++fresh;
    EXPECT_EQ(it.key() % 4, 0) << it.key();
    EXPECT_LT(it.value() - columnNow + columnAt, viewHeight)
        << "made below the viewport during the key: " << it.key();
  }
  EXPECT_GT(fresh, 0);
  ASSERT_TRUE(testsupport::waitRealTime([&]() {
    const QHash<qint64, int> now = made();
    return std::any_of(now.cbegin(), now.cend(), [viewHeight](int top) { return top >= viewHeight; });
  }));

  // "z" finds the ZB ids; "zb1" finds the same first eight: the rows stay, their marks grow.
  const QList<QWidget*> first = page->txBox()->rows();
  ASSERT_EQ(first.size(), 8);
  QList<QPointer<QWidget>> held(first.cbegin(), first.cend());
  testsupport::typeText(field, QStringLiteral("b1"));
  testsupport::settle();
  const QList<QWidget*> narrower = page->txBox()->rows();
  ASSERT_EQ(narrower.size(), 8);
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(held[i]) << i;
    EXPECT_EQ(narrower[i], held[i].data()) << i;
    EXPECT_EQ(narrower[i]->findChild<purchase_check::TxHighlight*>()->markedText(), QStringLiteral("ZB1"))
        << i;
  }
  // A text that finds one of them only: that row stays, the others go.
  const QString one = narrower[2]->property("txid").toString();
  field->selectAll();
  testsupport::typeText(field, one.toLower());
  testsupport::settle();
  ASSERT_EQ(page->txBox()->rows().size(), 1);
  EXPECT_EQ(page->txBox()->rows()[0], held[2].data());
  EXPECT_EQ(page->txBox()->rows()[0]->findChild<purchase_check::TxHighlight*>()->markedText(), one);
  testsupport::settleAndReap();
  // The others wait hidden for a text that finds more again.
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(held[i]) << i;
    EXPECT_EQ(held[i]->isVisible(), i == 2) << i;
  }
}

// The key's frame is painted before the cards it lets in below the viewport are made: they come in
// the turns after the paint, not in the posted calls delivered before it.
TEST_F(CentreTest, AKeysFrameIsPaintedBeforeTheCardsBelowTheViewportAreMade) {
  ASSERT_NO_FATAL_FAILURE(openKaZb());
  ScrollList* list = page->list();
  const int viewHeight = list->viewport()->height();
  QSet<QWidget*> before;
  for (QWidget* c : results()->findChildren<QWidget*>(QStringLiteral("purchaseCard"))) before.insert(c);
  // The new cards shown below the viewport.
  const auto freshBelow = [&]() {
    int n = 0;
    for (QWidget* c : results()->findChildren<QWidget*>(QStringLiteral("purchaseCard")))
      if (!before.contains(c) && c->isVisibleTo(list->viewport()) &&
          c->mapTo(list->viewport(), QPoint()).y() >= viewHeight)
        ++n;
    return n;
  };
  struct AtPaint : QObject {
    std::function<void()> then;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::UpdateRequest && then) std::exchange(then, nullptr)();
      return false;
    }
  } atPaint;
  int belowAtPaint = -1;
  atPaint.then = [&]() { belowAtPaint = freshBelow(); };
  page->window()->installEventFilter(&atPaint);
  QLineEdit* field = page->txBox()->field();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Z);
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return belowAtPaint >= 0; }));
  EXPECT_EQ(belowAtPaint, 0);
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return freshBelow() > 0; }));
  page->window()->removeEventFilter(&atPaint);
}

// A text that finds other purchases shows them in the rows the box had: the same row objects take
// the new ids, marks, names, prices and pills, the field keeps focus and caret, and a tap on a row
// picks the purchase it shows now.
TEST_F(CentreTest, AKeyThatFindsOtherPurchasesShowsThemInTheRowsItHad) {
  Json rows = Json::array();
  for (int i = 1; i <= 40; ++i) {
    const bool zb = i > 20;
    rows.push_back(buy(i, zb ? "verified" : "pending_review",
                       ((zb ? "ZB" : "KA") + std::to_string(1000 + i)).c_str(),
                       {{"price_paid", zb ? 250 : 120}, {"buyer_name", zb ? "তানভীর" : "রুমা হক"}}));
  }
  serve(listReply(rows));
  open();
  ASSERT_TRUE(loaded());
  TxCheckBox* box = page->txBox();
  QLineEdit* field = box->field();
  field->setFocus();
  testsupport::typeText(field, QStringLiteral("ka10"));
  testsupport::settle();
  const QList<QWidget*> first = box->rows();
  ASSERT_EQ(first.size(), 8);
  QList<QPointer<QWidget>> held(first.cbegin(), first.cend());
  field->selectAll();
  testsupport::typeText(field, QStringLiteral("zb10"));
  testsupport::settleAndReap();
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->cursorPosition(), 4);
  const QList<QWidget*> now = box->rows();
  ASSERT_EQ(now.size(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(held[i]);
    EXPECT_EQ(now[i], held[i].data());
    const QString tx = QStringLiteral("ZB") + QString::number(1021 + i);
    EXPECT_EQ(now[i]->property("txid").toString(), tx);
    auto* id = now[i]->findChild<purchase_check::TxHighlight*>();
    EXPECT_EQ(id->text(), tx);
    EXPECT_EQ(id->markedText(), QStringLiteral("ZB10"));
    EXPECT_EQ(id->accessibleName(), tx);
    EXPECT_EQ(text(now[i], "suggestionSub"), cu("তানভীর · শেষ ট্রেনের যাত্রী"));
    EXPECT_EQ(text(now[i], "suggestionPrice"), cu("৳২৫০"));
    EXPECT_EQ(now[i]->findChild<purchase_check::StatusPill*>()->text(), cu("নিশ্চিত · চালু"));
    EXPECT_TRUE(now[i]->isVisibleTo(box));
  }
  // Fewer found: the rows still needed stay, the others wait hidden; more found again: they show.
  testsupport::typeText(field, QStringLiteral("25"));
  testsupport::settleAndReap();
  ASSERT_EQ(box->rows().size(), 1);
  EXPECT_EQ(box->rows()[0], held[4].data());
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(held[i]) << i;
    EXPECT_EQ(held[i]->isVisibleTo(box), i == 4) << i;
  }
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClick(field, Qt::Key_Backspace);
  testsupport::settle();
  ASSERT_EQ(box->rows().size(), 8);
  EXPECT_EQ(box->rows()[4], held[4].data());
  for (QWidget* r : box->rows()) EXPECT_TRUE(std::find(held.cbegin(), held.cend(), r) != held.cend());
  EXPECT_EQ(box->rows()[0]->property("txid").toString(), QStringLiteral("ZB1021"));
  // The tap picks the purchase the row shows now.
  click(box->rows()[2]);
  EXPECT_EQ(page->exactTx(), QStringLiteral("ZB1023"));
  EXPECT_EQ(shownIds(), QList<qint64>{23});
}

// The box makes its suggestion rows in a turn after it is shown, so the first key only fills them;
// a text that finds nothing hides them with their frame, and the key that takes the letter back
// shows the same rows again, their marks following the text, the field keeping focus and caret. A
// text that finds fewer hides the rows it no longer needs before the frame is painted.
TEST_F(CentreTest, TheSuggestionRowsAreMadeAheadAndWaitHiddenWhileNothingIsFound) {
  ASSERT_NO_FATAL_FAILURE(openKaZb());
  TxCheckBox* box = page->txBox();
  ASSERT_TRUE(rowsMadeAhead());
  EXPECT_TRUE(box->rows().isEmpty());
  auto* frame = box->findChild<QWidget*>(QStringLiteral("suggestions"));
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->isVisible());
  const QList<QWidget*> ahead = madeRows();
  QLineEdit* field = box->field();
  field->setFocus();
  testsupport::typeText(field, QStringLiteral("zb1"));
  testsupport::settle();
  const QList<QWidget*> found = box->rows();
  ASSERT_EQ(found.size(), purchase_check::kMaxSuggestions);
  for (int i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(found[i], ahead[i]);
    EXPECT_TRUE(found[i]->isVisible());
    EXPECT_TRUE(found[i]->property("txid").toString().startsWith(QStringLiteral("ZB1")));
    EXPECT_EQ(found[i]->findChild<purchase_check::TxHighlight*>()->markedText(), QStringLiteral("ZB1"));
  }
  EXPECT_TRUE(frame->isVisible());

  QList<QPointer<QWidget>> held(found.cbegin(), found.cend());
  testsupport::typeText(field, QStringLiteral("q"));
  testsupport::settleAndReap();
  EXPECT_TRUE(box->rows().isEmpty());
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(text(inList("emptyCard"), "emptyText"), cu("কিছু পাওয়া যায়নি"));
  for (int i = 0; i < held.size(); ++i) EXPECT_TRUE(held[i]) << i;

  QTest::keyClick(field, Qt::Key_Backspace);
  testsupport::settle();
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->text(), QStringLiteral("zb1"));
  EXPECT_EQ(field->cursorPosition(), 3);
  const QList<QWidget*> back = box->rows();
  ASSERT_EQ(back.size(), held.size());
  for (int i = 0; i < back.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back[i], held[i].data());
    EXPECT_TRUE(back[i]->isVisible());
    EXPECT_EQ(back[i]->findChild<purchase_check::TxHighlight*>()->markedText(), QStringLiteral("ZB1"));
  }
  // A text that finds one of them: the rows no longer needed leave at once (hidden, not after the
  // frame's paint) and wait for a longer list; a tap on the row left picks the purchase it shows.
  const QString tx = back[3]->property("txid").toString();
  field->selectAll();
  testsupport::typeText(field, tx.toLower());
  ASSERT_EQ(box->rows().size(), 1);
  EXPECT_EQ(box->rows()[0], held[3].data());
  for (int i = 0; i < held.size(); ++i) {
    ASSERT_TRUE(held[i]) << i;
    EXPECT_EQ(held[i]->isVisibleTo(box), i == 3) << i;
  }
  click(box->rows()[0]);
  EXPECT_EQ(page->exactTx(), tx);
  EXPECT_TRUE(box->rows().isEmpty());
}

// Keys that narrow the suggestions and take the letters back again show the rows the box already
// had, each with the purchase and the mark of the text now: no row is made after the first eight.
TEST_F(CentreTest, KeysThatWidenTheSuggestionsAgainShowTheRowsTheBoxHid) {
  ASSERT_NO_FATAL_FAILURE(openKaZb());
  TxCheckBox* box = page->txBox();
  ASSERT_TRUE(rowsMadeAhead());
  QSet<QWidget*> ahead;
  for (QWidget* w : madeRows()) ahead.insert(w);
  QLineEdit* field = box->field();
  field->setFocus();
  // The ZB ids are ZB1004, ZB1008 … ZB1080: "zb10" finds the first eight, "zb100" two of them.
  struct Step {
    Qt::Key key;
    QString text;
    QStringList ids;
  };
  const QStringList eight = {QStringLiteral("ZB1004"), QStringLiteral("ZB1008"), QStringLiteral("ZB1012"),
                             QStringLiteral("ZB1016"), QStringLiteral("ZB1020"), QStringLiteral("ZB1024"),
                             QStringLiteral("ZB1028"), QStringLiteral("ZB1032")};
  const QStringList two = {QStringLiteral("ZB1004"), QStringLiteral("ZB1008")};
  const QList<Step> steps = {
      {Qt::Key_Z, QStringLiteral("z"), {}},          {Qt::Key_B, QStringLiteral("zb"), {}},
      {Qt::Key_1, QStringLiteral("zb1"), {}},        {Qt::Key_0, QStringLiteral("zb10"), eight},
      {Qt::Key_0, QStringLiteral("zb100"), two},     {Qt::Key_Backspace, QStringLiteral("zb10"), eight},
      {Qt::Key_0, QStringLiteral("zb100"), two},     {Qt::Key_Backspace, QStringLiteral("zb10"), eight},
      {Qt::Key_Backspace, QStringLiteral("zb1"), {}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text.toStdString());
    QTest::keyClick(field, step.key);
    testsupport::settleAndReap();
    EXPECT_EQ(field->text(), step.text);
    EXPECT_TRUE(field->hasFocus());
    for (QWidget* w : madeRows()) EXPECT_TRUE(ahead.contains(w)) << "a row made again";
    const QList<QWidget*> rows = box->rows();
    if (step.ids.isEmpty()) {
      EXPECT_EQ(rows.size(), purchase_check::kMaxSuggestions);
      continue;
    }
    QStringList shown;
    for (QWidget* r : rows) {
      EXPECT_TRUE(r->isVisible());
      shown << r->property("txid").toString();
      EXPECT_EQ(r->findChild<purchase_check::TxHighlight*>()->markedText(), step.text.toUpper());
    }
    EXPECT_EQ(shown, step.ids);
  }
}

// A key that brings back what an earlier key showed repaints it from the layouts its labels kept: the
// frame shapes no text, and every label it paints draws from a kept line. The window is wide enough
// for each card's time on one line.
TEST_F(CentreTest, AKeysRepaintShapesNoTextAnEarlierKeyShowed) {
  ASSERT_NO_FATAL_FAILURE(openKaZb(1280));
  TxCheckBox* box = page->txBox();
  ASSERT_TRUE(rowsMadeAhead());
  QLineEdit* field = box->field();
  field->setFocus();
  // The labels of the box and the cards a paint reaches that QLabel itself draws, shaping their texts
  // again.
  struct LabelPaints : QObject {
    QList<QWidget*> within;
    QStringList straight;
    int kept = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint)
        if (auto* l = qobject_cast<QLabel*>(o);
            l &&
            std::any_of(within.cbegin(), within.cend(), [l](QWidget* w) { return w->isAncestorOf(l); })) {
          if (dynamic_cast<KeptLabel*>(l))
            ++kept;
          else
            straight << l->objectName() + u'=' + l->text();
        }
      return false;
    }
  } paints;
  // The key's frame: its posted layouts, then the whole window painted.
  const auto frame = [&](Qt::Key key) {
    QTest::keyClick(field, key);
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
    page->window()->repaint();
  };
  // The ZB ids are ZB1004, ZB1008 … ZB1080: "zb10" shows the first eight, "zb100" two of them.
  for (const Qt::Key key : {Qt::Key_Z, Qt::Key_B, Qt::Key_1, Qt::Key_0, Qt::Key_0, Qt::Key_Backspace}) {
    frame(key);
    testsupport::settleAndReap();
    page->window()->repaint();
  }
  struct Step {
    Qt::Key key;
    const char* text;
    int rows;
  };
  paints.within = {box, results()};
  qApp->installEventFilter(&paints);
  for (const Step& step : {Step{Qt::Key_0, "zb100", 2}, Step{Qt::Key_Backspace, "zb10", 8}}) {
    SCOPED_TRACE(step.text);
    paints.straight.clear();
    paints.kept = 0;
    const int shaped = KeptTextLine::textsShaped();
    frame(step.key);
    EXPECT_EQ(KeptTextLine::textsShaped(), shaped);
    EXPECT_EQ(paints.straight, QStringList());
    EXPECT_GT(paints.kept, 0);
    EXPECT_EQ(field->text(), QString::fromLatin1(step.text));
    const QList<QWidget*> rows = box->rows();
    ASSERT_EQ(rows.size(), step.rows);
    for (QWidget* r : rows) {
      EXPECT_TRUE(r->property("txid").toString().startsWith(QString::fromLatin1(step.text).toUpper()));
      EXPECT_FALSE(text(r, "suggestionSub").isEmpty());
    }
    const QList<qint64> ids = shownIds();
    ASSERT_FALSE(ids.isEmpty());
    for (const qint64 id : ids) EXPECT_EQ(id % 4, 0) << id;
    EXPECT_TRUE(text(card(ids.front()), "timeLine").startsWith(cu("🕰️ ")));
    testsupport::settleAndReap();
  }
  qApp->removeEventFilter(&paints);
}

// With the search empty, the cards another chip shows first in the viewport are made between frames
// after the load: its tap only lets them in, and its frame shows the chip's purchases in order.
TEST_F(CentreTest, AChipShowsTheCardsMadeAheadForItAndMakesNoneInItsFrame) {
  Json rows = Json::array();
  const char* statuses[] = {"pending_review", "verified", "revoked", "verified"};
  for (int i = 1; i <= 60; ++i)
    rows.push_back(buy(i, statuses[i % 4], ("T" + std::to_string(100 + i)).c_str(),
                       i % 5 ? Json::object() : Json{{"is_new", true}}));
  Json deleted = Json::array();
  for (int i = 61; i <= 70; ++i) deleted.push_back(buy(i, "verified", ("D" + std::to_string(i)).c_str()));
  serve(listReply(rows, {{"deleted", deleted}}));
  open(760, 1400);
  ASSERT_TRUE(loaded());
  ScrollList* list = page->list();
  const int viewHeight = list->viewport()->height();
  // The cards made so far, and the ids (or deleted ones' ids) in the viewport in order from the top.
  const auto made = [this]() {
    QSet<QWidget*> out;
    for (const char* name : {"purchaseCard", "deletedCard"})
      for (QWidget* c : results()->findChildren<QWidget*>(QString::fromLatin1(name))) out.insert(c);
    return out;
  };
  const auto inView = [&]() {
    QList<QPair<int, QWidget*>> out;
    for (QWidget* c : made())
      if (c->isVisibleTo(list->viewport())) {
        const int top = c->mapTo(list->viewport(), QPoint()).y();
        if (top + c->height() > 0 && top < viewHeight) out << qMakePair(top, c);
      }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
  };
  struct Chip {
    const char* key;
    std::function<bool(int index)> shows;  // by place in the lists: purchases 0..59, deleted 60..69
  };
  const QList<Chip> chips = {
      {"verified", [&](int i) { return i < 60 && rows[i]["status"] == "verified"; }},
      {"revoked", [&](int i) { return i < 60 && rows[i]["status"] == "revoked"; }},
      {"new", [&](int i) { return i < 60 && rows[i].value("is_new", false); }},
      {"deleted", [](int i) { return i >= 60; }},
      {"all", [](int i) { return i < 60; }},
  };
  for (const Chip& c : chips) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(testsupport::waitRealTime([&]() { return !page->isMakingAhead(); }));
    const QSet<QWidget*> before = made();
    QWidget* tap = chip(c.key);
    ASSERT_TRUE(tap);
    QTest::mouseClick(tap, Qt::LeftButton, {}, tap->rect().center());
    // What the tap's frame needs: the posted layouts, no later turns.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
    EXPECT_EQ(page->filter(), QString::fromLatin1(c.key));
    const QList<QPair<int, QWidget*>> shown = inView();
    ASSERT_FALSE(shown.isEmpty());
    QList<qint64> want;
    for (int i = 0; i < 70 && want.size() < shown.size(); ++i)
      if (c.shows(i)) want << i + 1;
    QList<qint64> ids;
    for (const auto& [top, card] : shown) {
      EXPECT_TRUE(before.contains(card)) << "made in the tap's frame: " << top;
      const bool isDeleted = card->objectName() == QLatin1String("deletedCard");
      // A deleted record's id is in its TxID (D61 …).
      ids << (isDeleted ? text(card, "txText").mid(1).toLongLong()
                        : card->property("purchaseId").toLongLong());
    }
    EXPECT_EQ(ids, want);
    testsupport::settle();
  }
  // A search emptied again makes them ahead once more: a chip's tap after it makes none either.
  QLineEdit* field = page->txBox()->field();
  field->setFocus();
  testsupport::typeText(field, QStringLiteral("t11"));
  testsupport::settle();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClick(field, Qt::Key_Backspace);
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return !page->isMakingAhead(); }));
  const QSet<QWidget*> before = made();
  click(chip("revoked"));
  for (const auto& [top, card] : inView()) {
    EXPECT_TRUE(before.contains(card)) << top;
    EXPECT_EQ(card->property("status").toString(), QStringLiteral("revoked"));
  }
}

// The card a key that finds nothing shows is made between frames after the load: the key's frame
// only lets it in, a letter taken back leaves it out, and the next key that finds nothing shows the
// same card again; a chip's look (its emoji) is a card of its own.
TEST_F(CentreTest, AKeyThatFindsNothingShowsTheEmptyCardMadeAhead) {
  ASSERT_NO_FATAL_FAILURE(openKaZb());
  const auto emptyCards = [this]() { return results()->findChildren<QWidget*>(QStringLiteral("emptyCard")); };
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return !page->isMakingAhead(); }));
  ASSERT_EQ(emptyCards().size(), 1);
  QPointer<QWidget> ahead = emptyCards().first();
  EXPECT_FALSE(ahead->isVisibleTo(page->list()->content()));
  QLineEdit* field = page->txBox()->field();
  field->setFocus();
  struct Step {
    Qt::Key key;
    bool nothing;
  };
  for (const Step& step : {Step{Qt::Key_Q, true}, Step{Qt::Key_Backspace, false}, Step{Qt::Key_Q, true}}) {
    SCOPED_TRACE(step.nothing);
    QTest::keyClick(field, step.key);
    // What the key's frame needs: the posted layouts, no later turns.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(ahead);
    EXPECT_EQ(emptyCards().size(), 1);
    EXPECT_EQ(ahead->isVisibleTo(page->list()->content()), step.nothing);
    EXPECT_EQ(inList("emptyCard"), step.nothing ? ahead.data() : nullptr);
    EXPECT_EQ(text(ahead, "emptyEmoji"), cu("🎉"));
    EXPECT_EQ(text(ahead, "emptyText"), cu("কিছু পাওয়া যায়নি"));
    EXPECT_EQ(shownIds().isEmpty(), step.nothing);
  }
  // Under another chip the same text has its own emoji; the chip finds no purchase either, so the
  // letter taken back keeps that card.
  click(chip("revoked"));
  QPointer<QWidget> other = inList("emptyCard");
  ASSERT_TRUE(other);
  EXPECT_NE(other.data(), ahead.data());
  EXPECT_EQ(text(other, "emptyEmoji"), cu("🔍"));
  EXPECT_FALSE(ahead->isVisibleTo(page->list()->content()));
  QTest::keyClick(field, Qt::Key_Backspace);
  testsupport::settle();
  EXPECT_EQ(inList("emptyCard"), other.data());
  EXPECT_EQ(text(other, "emptyText"), cu("কিছু পাওয়া যায়নি"));
}

// A reload whose rows came back as they were keeps the cards made ahead for the chips (their times
// told again): they are not deleted and made once more in the turns after it.
TEST_F(CentreTest, AReloadKeepsTheCardsMadeAheadForTheChips) {
  Json rows = Json::array();
  for (int i = 1; i <= 30; ++i)
    rows.push_back(buy(i, i % 3 ? "pending_review" : "verified", ("V" + std::to_string(100 + i)).c_str()));
  serve(listReply(rows));
  open(760, 1400);
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return !page->isMakingAhead(); }));
  // The verified cards waiting hidden for their chip.
  const auto waiting = [this]() {
    QList<QPointer<QWidget>> out;
    for (QWidget* c : results()->findChildren<QWidget*>(QStringLiteral("purchaseCard")))
      if (c->property("status") == QStringLiteral("verified") && !c->isVisibleTo(page->list()->content()))
        out << c;
    return out;
  };
  const QList<QPointer<QWidget>> before = waiting();
  ASSERT_FALSE(before.isEmpty());
  page->_load();
  ASSERT_TRUE(loaded());
  testsupport::settleAndReap();
  for (const QPointer<QWidget>& c : before) EXPECT_TRUE(c);
  // The chip shows them: its first cards are the ones kept.
  click(chip("verified"));
  const QList<QWidget*> shown = page->cards();
  ASSERT_GE(shown.size(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i]->property("purchaseId").toLongLong(), 3 * (i + 1));
    EXPECT_TRUE(std::find(before.cbegin(), before.cend(), shown[i]) != before.cend());
    EXPECT_TRUE(shown[i]->isVisibleTo(page->list()->content()));
  }
}

// A reload that turns rows into cards of another kind (revoked cart orders, new) gives the cards not
// made yet the room of their new kind: the column's height stays when every card is made.
TEST_F(CentreTest, AReloadGivesTheCardsNotMadeYetTheRoomOfTheirNewKind) {
  Json rows;
  openFortyPendingUnderAll(rows);
  if (HasFatalFailure()) return;
  // Each kind is measured after the load.
  const auto samples = [this]() {
    int n = 0;
    for (QWidget* c : page->findChildren<QWidget*>(QStringLiteral("purchaseCard")))
      if (!page->list()->isAncestorOf(c)) ++n;
    return n;
  };
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return samples() == 1; }));
  for (Json& r : rows) {
    r["status"] = "revoked";
    r["order_ref"] = "R-" + std::to_string(r["id"].get<int>());
    r["is_new"] = true;
  }
  serve(listReply(rows));
  page->_load();
  ASSERT_TRUE(loaded());
  testsupport::settleAndReap();
  KeptColumn* column = results();
  const int width = column->width();
  const int told = column->heightForWidth(width);
  ASSERT_EQ(page->cards().size(), 40);  // every card made
  for (QWidget* c : page->cards()) EXPECT_EQ(c->property("status").toString(), QStringLiteral("revoked"));
  EXPECT_EQ(column->heightForWidth(width), told);
}

// Keys typed while a reload is out: the reply lands under the same field, which keeps its text, caret
// and focus, and the list and suggestions follow the text as typed.
TEST_F(CentreTest, TypingWhileAReloadLandsKeepsTheFieldAndItsText) {
  serve(listReply(Json::array({buy(1, "pending_review", "AB12"), buy(2, "pending_review", "CD34")})));
  open();
  ASSERT_TRUE(loaded());
  TxCheckBox* box = page->txBox();
  ASSERT_TRUE(box);
  QPointer<QLineEdit> field = box->field();
  field->setFocus();
  testsupport::typeText(field, QStringLiteral("ab"));
  testsupport::settle();
  FakeResponse slow =
      jsonReply(listReply(Json::array({buy(1, "pending_review", "AB12"), buy(2, "pending_review", "CD34"),
                                       buy(3, "pending_review", "AB99")})));
  slow.delayMs = 300;
  fake.on(QStringLiteral("get_all_purchases.php"), slow);
  page->_load();
  QTest::keyClicks(field, QStringLiteral("1"));
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_all_purchases.php")) == 2; }));
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->txBox(), box);
  ASSERT_TRUE(field);
  EXPECT_EQ(box->field(), field.data());
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->text(), QStringLiteral("ab1"));
  EXPECT_EQ(field->cursorPosition(), 3);
  EXPECT_EQ(shownIds(), (QList<qint64>{1}));
  EXPECT_EQ(box->rows().size(), 1);
  // The reply's new row is found by the next key.
  QTest::keyClick(field, Qt::Key_Backspace);
  testsupport::settle();
  EXPECT_EQ(shownIds(), (QList<qint64>{1, 3}));
}

// ---- actions ---------------------------------------------------------------------------------------

TEST_F(CentreTest, ConfirmingSendsTheRightRequestAndReloadsWithoutTheSkeleton) {
  const Json rows =
      Json::array({buy(1, "pending_review", "A1"), buy("12", "pending_review", "O1", {{"order_ref", "R-9"}}),
                   buy(13, "pending_review", "O1", {{"order_ref", "R-9"}})});
  // After the confirmation nothing is pending any more: the filter falls back to all.
  const Json after =
      Json::array({buy(1, "verified", "A1"), buy("12", "verified", "O1", {{"order_ref", "R-9"}}),
                   buy(13, "verified", "O1", {{"order_ref", "R-9"}})});
  fake.on(QStringLiteral("get_all_purchases.php"),
          QList<FakeResponse>{jsonReply(listReply(rows)), jsonReply(listReply(after))});
  fake.on(QStringLiteral("review_purchase.php"),
          jsonReply(Json{{"success", true}, {"message", "পেমেন্ট যাচাই করা হয়েছে।"}}, 300));
  open();
  ASSERT_TRUE(loaded());
  click(in(card(1), "confirmButton"));
  EXPECT_TRUE(page->isBusy());
  EXPECT_TRUE(page->busyLayer()->isVisible());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->isBusy(); }));
  EXPECT_FALSE(page->busyLayer()->isVisible());
  EXPECT_EQ(snack(), cu("পেমেন্ট যাচাই করা হয়েছে।"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_all_purchases.php") == 2; }));
  EXPECT_FALSE(page->isLoading());
  EXPECT_FALSE(inList("skeleton"));
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->filter(), QStringLiteral("all"));
  EXPECT_EQ(shownIds(), (QList<qint64>{1, 12, 13}));
  // The revoke of an order row goes to the whole order with this row's id.
  click(in(card(12), "revokeButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->isBusy(); }));
  const QList<FakeRequest> reqs = fake.requestsTo(QStringLiteral("review_purchase.php"));
  ASSERT_EQ(reqs.size(), 2);
  EXPECT_EQ(reqs[0].body, R"({"token":"tok","purchase_id":1,"action":"verify"})");
  EXPECT_EQ(reqs[1].body, R"({"token":"tok","purchase_id":12,"action":"revoke","whole_order":true})");
}

// One approval of one purchase leaves once: a second click that still reaches the button under the
// busy layer, the key pressed again on the focused button (it lands on the layer), the other card
// of the same order while the first is out or while the list that shows its outcome reloads.
TEST_F(CentreTest, AnApprovalLeavesOncePerIntent) {
  const Json rows =
      Json::array({buy(1, "pending_review", "A1"), buy(12, "pending_review", "O1", {{"order_ref", "R-9"}}),
                   buy(13, "pending_review", "O1", {{"order_ref", "R-9"}})});
  const Json after = Json::array({buy(1, "verified", "A1"), buy(12, "verified", "O1", {{"order_ref", "R-9"}}),
                                  buy(13, "verified", "O1", {{"order_ref", "R-9"}})});
  const auto keyTwice = [this](Qt::Key key) {
    return [this, key](QWidget* button) {
      button->setFocus();
      QTest::keyClick(app->windowHandle(), key);
      QTest::keyClick(app->windowHandle(), key);
    };
  };
  struct Case {
    const char* what;
    qint64 first;
    std::function<void(QWidget*)> again;  // given the first card's confirm button
  };
  const Case cases[] = {
      {"two clicks", 1,
       [](QWidget* b) {
         QTest::mouseClick(b, Qt::LeftButton);
         QTest::mouseClick(b, Qt::LeftButton);
       }},
      {"a double click", 1, [](QWidget* b) { testsupport::doubleClick(b); }},
      {"Return twice", 1, keyTwice(Qt::Key_Return)},
      {"Enter twice", 1, keyTwice(Qt::Key_Enter)},
      {"Space twice", 1, keyTwice(Qt::Key_Space)},
      {"both cards of one order", 12,
       [this](QWidget* b) {
         QTest::mouseClick(b, Qt::LeftButton);
         QTest::mouseClick(in(card(13), "confirmButton"), Qt::LeftButton);
       }},
      {"the other card of the order while the list reloads", 12,
       [this](QWidget* b) {
         QTest::mouseClick(b, Qt::LeftButton);
         ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->isBusy(); }));
         // The reload is asked for, not answered yet.
         ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_all_purchases.php") == 2; }));
         QTest::mouseClick(in(card(13), "confirmButton"), Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.reset();
    fake.on(QStringLiteral("get_all_purchases.php"),
            QList<FakeResponse>{jsonReply(listReply(rows)), jsonReply(listReply(after), 200)});
    fake.on(QStringLiteral("review_purchase.php"),
            jsonReply(Json{{"success", true}, {"message", "পেমেন্ট যাচাই করা হয়েছে।"}}, 100));
    open();
    ASSERT_TRUE(loaded());
    QWidget* button = in(card(c.first), "confirmButton");
    ASSERT_TRUE(button);
    c.again(button);
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_all_purchases.php") == 2; }));
    ASSERT_TRUE(loaded());
    const QList<Json> sent = bodies("review_purchase.php");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(json::at(sent[0], "purchase_id"), Json(c.first));
    EXPECT_EQ(json::at(sent[0], "action"), Json("verify"));
    EXPECT_FALSE(page->busyLayer()->isVisible());
  }
}

TEST_F(CentreTest, RefusalsKeepTheCardAndSuccessWithoutMessageShowsNothing) {
  serve(listReply(Json::array({buy(1, "pending_review", "A1")})));
  const struct {
    Json reply;
    const char* snack;
    int reloads;
  } cases[] = {
      {Json{{"success", false}, {"message", "আগেই যাচাই হয়েছে"}}, "আগেই যাচাই হয়েছে", 0},
      {Json{{"success", false}}, "হলো না", 0},
      {Json{{"success", true}}, "", 1},
  };
  open();
  ASSERT_TRUE(loaded());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.snack);
    fake.on(QStringLiteral("review_purchase.php"), jsonReply(c.reply));
    app->messenger()->hideCurrent();
    const int before = fake.count("get_all_purchases.php");
    click(in(card(1), "confirmButton"));
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->isBusy(); }));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(snack(), cu(c.snack));
    EXPECT_EQ(fake.count("get_all_purchases.php") - before, c.reloads);
    EXPECT_TRUE(in(card(1), "confirmButton"));
  }
}

TEST_F(CentreTest, TheDeleteQuestionAndItsAnswers) {
  serve(listReply(
      Json::array({buy(1, "verified", "V1", {{"order_ref", "R-1"}}),
                   buy(2, "pending_review", "V1", {{"order_ref", "R-1"}}),
                   buy(3, "pending_review", "V1", {{"order_ref", "R-1"}}), buy(4, nullptr, "S4")})));
  fake.on(QStringLiteral("review_purchase.php"),
          jsonReply(Json{{"success", true}, {"message", "মুছে ফেলা হয়েছে।"}}));
  open();
  ASSERT_TRUE(loaded());
  page->setFilter(QStringLiteral("all"));
  auto dialogText = [this](const char* name) { return text(app->overlays()->topContent(), name); };
  click(in(card(1), "deleteButton"));
  ASSERT_TRUE(app->overlays()->topContent());
  EXPECT_EQ(dialogText("deleteTitle"), cu("🗑 রেকর্ড মুছে ফেলবেন?"));
  EXPECT_EQ(dialogText("deleteSubject"), cu("\"শেষ ট্রেনের যাত্রী\" — TxID V1"));
  const QString first = cu("রেকর্ডটি তালিকা থেকে চিরতরে মুছে যাবে (একটা কপি \"মুছে ফেলা\" তালিকায় থাকবে)।");
  EXPECT_EQ(dialogText("deleteBody"), first + cu("\n\n") + cu("⚠️ ") +
                                          cu("এটা নিশ্চিত করা কেনা — মুছলে পাঠকের এই বই পড়ার অনুমতি চলে যাবে।") +
                                          cu("\n\n") + cu("🛒 ") +
                                          cu("একসাথে কেনা অর্ডার — একই অর্ডারের ৩টি বই-ই মুছে যাবে।"));
  // "না", Esc and a tap outside send nothing.
  click(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("deleteNo")));
  EXPECT_FALSE(app->overlays()->topContent());
  click(in(card(1), "deleteButton"));
  QTest::keyClick(app->overlays()->topContent(), Qt::Key_Escape);
  testsupport::settle();
  EXPECT_FALSE(app->overlays()->topContent());
  click(in(card(1), "deleteButton"));
  app->overlays()->dismissTop();
  testsupport::settle();
  EXPECT_EQ(fake.count("review_purchase.php"), 0);
  // A single pending purchase: only the first paragraph; yes deletes it.
  click(in(card(4), "deleteButton"));
  EXPECT_EQ(dialogText("deleteBody"), first);
  click(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("deleteYes")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("review_purchase.php") == 1; }));
  EXPECT_EQ(fake.requestsTo(QStringLiteral("review_purchase.php"))[0].body,
            R"({"token":"tok","purchase_id":4,"action":"delete"})");
}

// ---- sections --------------------------------------------------------------------------------------

TEST_F(CentreTest, SectionSwitchesLoadTheirOwnListsAndAudioSendsNothing) {
  // The pd list comes a little later, so the switch's skeleton can be seen.
  fake.fallback([](const FakeRequest& r) {
    if (asText(json::at(r.jsonBody(), "section")) == QLatin1String("pd"))
      return jsonReply(listReply(Json::array({buy(50, "pending_review", "P1")})), 300);
    return jsonReply(listReply(Json::array({buy(1, "pending_review", "B1")})));
  });
  open();
  ASSERT_TRUE(loaded());
  testsupport::typeText(page->txBox()->field(), QStringLiteral("b"));
  page->setFilter(QStringLiteral("verified"));
  tapSection(0);  // the current section: nothing
  EXPECT_EQ(fake.count("get_all_purchases.php"), 1);
  EXPECT_EQ(page->searchText(), QStringLiteral("b"));
  tapSection(1);
  EXPECT_TRUE(page->isLoading());
  EXPECT_TRUE(inList("skeleton"));
  EXPECT_EQ(page->filter(), QStringLiteral("pending"));
  EXPECT_EQ(page->searchText(), QString());
  ASSERT_TRUE(loaded());
  EXPECT_EQ(asText(json::at(bodies("get_all_purchases.php").last(), "section")), QStringLiteral("pd"));
  EXPECT_EQ(shownIds(), (QList<qint64>{50}));
  EXPECT_TRUE(inList("pdNote"));
  tapSection(2);
  EXPECT_FALSE(page->isLoading());
  EXPECT_FALSE(page->txBox());
  EXPECT_TRUE(page->cards().isEmpty());
  testsupport::settle();
  EXPECT_EQ(fake.count("get_all_purchases.php"), 2);
  // Back to books: the skeleton, then the books list.
  fake.reset();
  fake.fallback([](const FakeRequest&) {
    return jsonReply(listReply(Json::array({buy(1, "pending_review", "B1")})), 300);
  });
  tapSection(0);
  EXPECT_TRUE(inList("skeleton"));
  ASSERT_TRUE(loaded());
  EXPECT_EQ(shownIds(), (QList<qint64>{1}));
}

TEST_F(CentreTest, ALateReplyOfTheOldSectionIsDroppedAndAFailedSwitchLeavesItEmpty) {
  serve(listReply(Json::array({buy(1, "pending_review", "B1")})));
  open();
  ASSERT_TRUE(loaded());
  // Books reloads slowly; meanwhile pd is picked and answers first.
  fake.reset();
  fake.fallback([](const FakeRequest& r) {
    const bool isPd = asText(json::at(r.jsonBody(), "section")) == QLatin1String("pd");
    return isPd ? jsonReply(listReply(Json::array({buy(50, "pending_review", "P1")})))
                : jsonReply(listReply(Json::array({buy(2, "pending_review", "B2")})), 400);
  });
  page->_load();
  tapSection(1);
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(page->section(), QStringLiteral("pd"));
  EXPECT_EQ(shownIds(), (QList<qint64>{50}));
  // A failed switch: the new section is empty, with the message.
  fake.reset();
  serve(Json{{"success", false}, {"message", "সার্ভারে সমস্যা"}});
  tapSection(0);
  ASSERT_TRUE(loaded());
  EXPECT_TRUE(page->purchases().isEmpty());
  EXPECT_TRUE(page->cards().isEmpty());
  EXPECT_EQ(snack(), cu("সার্ভারে সমস্যা"));
}

// ---- closing ---------------------------------------------------------------------------------------

TEST_F(CentreTest, ClosingMidLoadOrMidActionTouchesNothing) {
  fake.on(QStringLiteral("get_all_purchases.php"),
          jsonReply(listReply(Json::array({buy(1, nullptr, "A")})), 300));
  open();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_all_purchases.php") == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_EQ(snack(), QString());

  fake.reset();
  serve(listReply(Json::array({buy(1, nullptr, "A")})));
  fake.on(QStringLiteral("review_purchase.php"), jsonReply(Json{{"success", false}, {"message", "না"}}, 300));
  open();
  ASSERT_TRUE(loaded());
  click(in(card(1), "confirmButton"));
  ASSERT_TRUE(page->isBusy());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_EQ(snack(), QString());
  EXPECT_EQ(fake.count("get_all_purchases.php"), 1);
}

// ---- renders ---------------------------------------------------------------------------------------

TEST_F(CentreTest, RendersDarkAndLight) {
  serve(listReply(
      Json::array({buy(1, "pending_review", "8KF3ZQ", {{"is_new", true}}),
                   buy(2, "verified", "8kf3zq",
                       {{"payment_method", "nagad"}, {"order_ref", "R-1"}, {"order_total", 240}}),
                   buy(3, "revoked", "NG73PL0X55", {{"buyer_name", "ফারহান কবির"}})}),
      {{"stats", {{"pending", 1}, {"verified", 1}, {"revoked", 1}, {"deleted", 0}, {"new_24h", 1}}}}));
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    ThemeNotifier::isDarkMode.set(dark);
    open(760, 1500);
    ASSERT_TRUE(loaded());
    page->setFilter(QStringLiteral("all"));
    testsupport::settle();
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    testsupport::renderToPng(app.get(), QStringLiteral("purchases_list_") + mode);
    // The confirm button is filled green in the middle, whatever the look.
    QWidget* confirm = in(card(1), "confirmButton");
    ASSERT_TRUE(confirm);
    const QImage img = testsupport::rendered(confirm);
    EXPECT_TRUE(testsupport::near(img.pixel(8, confirm->height() / 2), argb(0xFF16A86E), 30));
    // The pending card's stripe is amber.
    QWidget* c = card(1);
    const QImage ci = testsupport::rendered(c);
    EXPECT_TRUE(testsupport::near(ci.pixel(2, c->height() / 2), argb(0xFFFFB547), 40));
    // The check box's panel runs toward the see-through glass of the cards around it: on a white
    // ground its far corner is light in both looks (a solid card fill would be near-black in the dark).
    {
      QWidget* box = page->txBox();
      const QImage bi = testsupport::rendered(box);
      EXPECT_GT(qGray(bi.pixel(box->width() - 12 - 30, box->height() - 12 - 4)), 150);
    }
    // The check box with suggestions, and the delete question.
    page->txBox()->field()->setFocus();
    testsupport::typeText(page->txBox()->field(), QStringLiteral("kf3"));
    testsupport::settle();
    testsupport::renderToPng(app.get(), QStringLiteral("purchases_txbox_") + mode);
    click(in(card(2), "deleteButton"));
    testsupport::renderToPng(app.get(), QStringLiteral("purchases_delete_") + mode);
    app->overlays()->closeAll();
    testsupport::settle();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  // Narrow: the cards keep inside the window and the confirm button keeps its fill.
  open(380, 1400);
  ASSERT_TRUE(loaded());
  testsupport::renderToPng(app.get(), QStringLiteral("purchases_list_narrow_light"));
  QWidget* confirm = in(card(1), "confirmButton");
  ASSERT_TRUE(confirm);
  EXPECT_LE(card(1)->mapTo(app.get(), QPoint(card(1)->width(), 0)).x(), 380);
  EXPECT_TRUE(testsupport::near(testsupport::rendered(confirm).pixel(8, confirm->height() / 2),
                                argb(0xFF16A86E), 30));
}

// ---- the sample service -------------------------------------------------------------------------

TEST(CentreSampleTest, AdminConfirmsRevokesAnOrderAndDeletes) {
  testsupport::SampleOnLoopback s;
  ASSERT_TRUE(s.listening);
  ASSERT_TRUE(s.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  auto app = std::make_unique<VellumoApp>();
  app->resize(800, 1400);
  app->show();
  QPointer<AdminPurchasesScreen> page = new AdminPurchasesScreen;
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  auto settled = [&]() {
    return testsupport::pumpUntil([&]() { return page && !page->isLoading() && !page->isBusy(); }) &&
           testsupport::waitForReplies() && (testsupport::settle(), true);
  };
  ASSERT_TRUE(settled());
  ASSERT_FALSE(page->purchases().isEmpty());
  EXPECT_FALSE(page->deletedRows().isEmpty());
  const qint64 pendingBefore = asInt(json::at(page->stats(), "pending"));
  ASSERT_GT(pendingBefore, 0);
  // Confirm the first pending purchase that is not part of an order.
  Json single;
  for (const Json& p : page->purchases())
    if (purchase_check::statusOf(p) == QLatin1String("pending_review") && !purchase_check::_isOrder(p)) {
      single = p;
      break;
    }
  ASSERT_TRUE(single.is_object());
  page->_act(single, QStringLiteral("verify"));
  ASSERT_TRUE(settled());
  EXPECT_EQ(asInt(json::at(page->stats(), "pending")), pendingBefore - 1);
  // Revoke a whole order through one of its rows.
  Json order;
  for (const Json& p : page->purchases())
    if (purchase_check::_isOrder(p)) {
      order = p;
      break;
    }
  ASSERT_TRUE(order.is_object());
  const QString ref = asText(json::at(order, "order_ref"));
  page->_act(order, QStringLiteral("revoke"));
  ASSERT_TRUE(settled());
  int rowsOfOrder = 0;
  for (const Json& p : page->purchases())
    if (asText(json::at(p, "order_ref")) == ref) {
      ++rowsOfOrder;
      EXPECT_EQ(purchase_check::statusOf(p), QStringLiteral("revoked"));
    }
  EXPECT_GE(rowsOfOrder, 2);
  // Delete a record: it moves to the deleted list.
  const qsizetype deletedBefore = page->deletedRows().size();
  page->_act(single, QStringLiteral("delete"));
  ASSERT_TRUE(settled());
  EXPECT_EQ(page->deletedRows().size(), deletedBefore + 1);
  EXPECT_EQ(asText(json::at(page->deletedRows().first(), "prev_status")), QStringLiteral("verified"));
  // The used-twice id is found through the check box.
  page->setFilter(QStringLiteral("all"));
  bool dupSeen = false;
  for (const auto& n : page->_txUse()) dupSeen = dupSeen || n >= 2;
  EXPECT_TRUE(dupSeen);
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

}  // namespace centretest
