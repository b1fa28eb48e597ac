// The price manager driven like a staff member against the fake service: loads, the load counter,
// paging, the search pause, failures, prices and type changes, the dialog; closing mid-request;
// renders; then against the sample service as admin.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/review/pricing_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"

namespace {

// A story whose price can be told from its id: on the single tab it is 40 plus the id, so story
// 201 costs "241", sent as text. On the other tabs the price is "0" and the idea is empty.
Json pricedStory(int id, const QString& tab) {
  return {{"id", id},
          {"story_title", QStringLiteral("গল্প %1").arg(id).toStdString()},
          {"author_name", "মিতা সেন"},
          {"core_idea", tab == QLatin1String("single") ? "বন্ধুত্বের জয়" : ""},
          {"book_price", tab == QLatin1String("single") ? std::to_string(40 + id) : "0"}};
}

// A page of `count` stories of a tab starting at id first.
FakeResponse pricingPage(const QString& tab, int first, int count, bool more, Json counts = nullptr) {
  // The ids run on from first, so a test can recognise the page and the tab a story came from.
  Json stories = Json::array();
  for (int i = 0; i < count; ++i) stories.push_back(pricedStory(first + i, tab));
  Json r = {{"success", true}, {"stories", stories}, {"has_more", more}};
  // Counts are left out of the reply altogether when none are given, which is not the same as
  // sending zeros: the screen then keeps the counts it has.
  if (!counts.is_null()) r["counts"] = counts;
  return FakeResponse::json(QByteArray::fromStdString(r.dump()));
}

// Shows the price manager in an app window and answers it from the fake service. Tests act through
// widgets or the page's methods, wait with idle(), then compare the cards and the recorded
// requests.
class PricingTest : public testsupport::AppPageTest {
 protected:
  PricingScreen* open(int width = 700, int height = 800) {
    page = showInApp(new PricingScreen, width, height);
    return page;
  }
  // Waits until neither a first page nor a next page is loading. It knows nothing of a save in
  // progress and returns at once if a load has yet to begin, so tests that expect a reload first
  // wait for its request. If the page is gone it fails.
  bool idle() {
    const bool ok =
        testsupport::pumpUntil([this]() { return page && !page->isLoading() && !page->isLoadingMore(); });
    // On a timeout this prints which load is stuck and how many requests were made, since the
    // failed assertion alone would not tell.
    if (!ok && page)
      std::cerr << "busy: loading " << page->isLoading() << " more " << page->isLoadingMore() << " sends "
                << testsupport::sendsInFlight() << " requests " << fake.requests().size() << "\n";
    return ok;
  }
  // Serves every tab by offset: `pages` full pages of 10 with has_more, then one of 3 without.
  void serveTabs(int pages = 2) {
    // The rule is a fallback, so a test can still give one endpoint its own reply with on(). With
    // two pages, offsets 0 and 10 bring ten stories each and offset 20 the last three, 23 in total
    // as the counts say.
    fake.fallback([pages](const FakeRequest& r) {
      // A request that is not for the list counts as a price change and succeeds.
      if (r.endpoint != QLatin1String("get_pricing_stories.php"))
        return FakeResponse::json(R"({"success":true,"message":"দাম সংরক্ষণ হয়েছে।"})");
      const Json b = r.jsonBody();
      const QString tab = asText(json::at(b, "tab"));
      const int offset = int(asInt(json::at(b, "offset")));
      // Ids start at 100, 200 or 300 depending on the tab, so a story from the wrong tab shows by
      // its number.
      const int base = tab == QLatin1String("free") ? 100 : tab == QLatin1String("single") ? 200 : 300;
      const Json counts = {{"free", 23}, {"single", 23}, {"paid", 1234}};
      if (offset < pages * 10) return pricingPage(tab, base + offset, 10, true, counts);
      return pricingPage(tab, base + offset, 3, false, counts);
    });
  }
  // The decoded bodies of the list requests in the order they arrived; the last is the newest
  // load.
  QList<Json> listRequests() const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("get_pricing_stories.php")))
      out << r.jsonBody();
    return out;
  }
  // The newest widget of that name (replaced ones may still wait for their deletion).
  QWidget* named(const char* name) const {
    const auto all = page->list()->content()->findChildren<QWidget*>(QString::fromLatin1(name));
    return all.isEmpty() ? nullptr : all.last();
  }
  // Empty when there is no such widget or it is not a label, so a missing text fails a comparison
  // instead of crashing.
  QString namedText(const char* name) const {
    auto* l = qobject_cast<QLabel*>(named(name));
    return l ? l->text() : QString();
  }
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }

  testsupport::Isolation iso;
  // Turns null when the screen is destroyed, which idle() and the closing tests rely on.
  QPointer<PricingScreen> page;
};

// Checks the first view: the free tab, counts in the tab labels, the hint and a card without a
// price field.
TEST_F(PricingTest, OpensOnTheFreeTabWithCountsHintAndCards) {
  serveTabs();
  open();
  ASSERT_TRUE(idle());
  testsupport::settle();
  const auto reqs = fake.requestsTo(QStringLiteral("get_pricing_stories.php"));
  // At least one and not exactly one, because a page that does not fill the window asks for the
  // next by itself.
  ASSERT_GE(reqs.size(), 1);
  // The body is compared as text, so the order of the keys counts too.
  EXPECT_EQ(reqs[0].body, R"({"token":"tok","tab":"free","search":"","offset":0})");
  EXPECT_EQ(page->tabLabel(0), QStringLiteral("ফ্রি (২৩)"));
  EXPECT_EQ(page->tabLabel(1), QStringLiteral("একক বিক্রয় (২৩)"));
  // The number is written in Bengali digits without a thousands separator.
  EXPECT_EQ(page->tabLabel(2), QStringLiteral("দাম বাকি (১২৩৪)"));
  EXPECT_FALSE(page->spinner()->isVisible());
  EXPECT_EQ(namedText("hintText"),
            QStringLiteral("ফ্রি গল্প সবাই পড়তে পারে। ⋮ থেকে এটাকে পেইড বা একক বিক্রয়ে নেওয়া যায়।"));
  QWidget* card = page->card(100);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("tabNote"))->text(), QStringLiteral("সবার জন্য ফ্রি"));
  EXPECT_FALSE(card->findChild<QLineEdit*>(QStringLiteral("priceField")));
}

// A story can be moved to the types other than its own, with one exception: paid is not offered on
// any tab. The price field exists on the single sale tab alone.
TEST_F(PricingTest, MenuEntriesPerTabAndTabNotes) {
  serveTabs();
  open();
  ASSERT_TRUE(idle());
  struct Case {
    int tab;
    QStringList entries;
    QString hint;
  };
  const std::vector<Case> cases = {
      {0, {"💰 একক বিক্রয় করুন"}, QStringLiteral("ফ্রি গল্প")},
      {1, {"🆓 ফ্রি করুন"}, QStringLiteral("একক বিক্রয়ের গল্পে")},
      {2, {"🆓 ফ্রি করুন", "💰 একক বিক্রয় করুন"}, QStringLiteral("★ সাবস্ক্রিপশন বন্ধ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    QTest::mouseClick(page->tabBar(), Qt::LeftButton, {}, page->tabBar()->tabRect(c.tab).center());
    ASSERT_TRUE(idle());
    testsupport::settle();
    // The newest request must name the tab the page believes it is on.
    EXPECT_EQ(asText(json::at(listRequests().last(), "tab")), page->_tab());
    QWidget* card = page->card(c.tab == 0 ? 100 : c.tab == 1 ? 200 : 300);
    ASSERT_TRUE(card);
    auto* menu = card->findChild<QToolButton*>(QStringLiteral("menuButton"));
    ASSERT_TRUE(menu && menu->menu());
    EXPECT_EQ(menu->toolTip(), QStringLiteral("ধরন বদলান"));
    QStringList shown;
    for (QAction* a : menu->menu()->actions()) shown << a->text();
    EXPECT_EQ(shown, c.entries);
    EXPECT_TRUE(namedText("hintText").startsWith(c.hint));
    EXPECT_EQ(card->findChild<QLineEdit*>(QStringLiteral("priceField")) != nullptr, c.tab == 1);
  }
  // An id that is not in the list gives no card.
  QWidget* single = page->card(1);
  EXPECT_FALSE(single);
  EXPECT_EQ(page->card(300)->findChild<QLabel*>(QStringLiteral("tabNote"))->text(),
            QStringLiteral("দাম বাকি — একক বিক্রয়ে নিয়ে দাম দিন"));
}

TEST_F(PricingTest, NewestFirstPageWinsAndATabSwitchDropsTheOldNextPage) {
  // An older first page (slow) arrives after a newer one: dropped.
  FakeResponse slowFirst = pricingPage(QStringLiteral("free"), 100, 5, false, {{"free", 5}});
  slowFirst.delayMs = 400;
  fake.on(QStringLiteral("get_pricing_stories.php"),
          QList<FakeResponse>{slowFirst, pricingPage(QStringLiteral("free"), 150, 2, false, {{"free", 2}})});
  open();
  // The second load starts only after the first request has reached the service; otherwise the
  // queued replies could go to the wrong requests.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_pricing_stories.php") == 1; }));
  page->_load();
  ASSERT_TRUE(idle());
  // The slow reply has to arrive before the checks, or its being dropped would go untested.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  ASSERT_EQ(page->stories().size(), 2u);
  EXPECT_EQ(asInt(page->stories()[0]["id"]), 150);
  EXPECT_EQ(page->counts().value("free"), 2);

  // Free tab with more pages; its next page is slow and the tab switches meanwhile.
  fake.reset();
  FakeResponse slowNext = pricingPage(QStringLiteral("free"), 110, 10, false);
  slowNext.delayMs = 500;
  // Free has a quick first page and a slow next one. Single has ten stories with more to come and
  // ten more at offset 10, which end it.
  fake.fallback([&](const FakeRequest& r) {
    const Json b = r.jsonBody();
    const QString tab = asText(json::at(b, "tab"));
    const int offset = int(asInt(json::at(b, "offset")));
    if (tab == QLatin1String("free")) return offset == 0 ? pricingPage(tab, 100, 10, true) : slowNext;
    return pricingPage(tab, 200 + offset, 10, offset < 10);
  });
  page->_load();
  ASSERT_TRUE(idle());
  // Scrolling to the bottom is what makes the screen ask for the next page.
  page->list()->setOffset(page->list()->contentHeight());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->isLoadingMore(); }));
  EXPECT_TRUE(named("moreSpinner"));
  // The switch comes while the free tab's next page is still under way, so its reply arrives with
  // another tab showing.
  page->setTab(1);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->isLoading(); }));
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // Only the single tab's stories; the free tab's late page changed nothing.
  ASSERT_TRUE(idle());
  ASSERT_GE(page->stories().size(), 10u);
  // The free stories have ids from 100 to 119, so a single one that slipped in would be below 200.
  for (const Json& s : page->stories()) EXPECT_GE(asInt(s["id"]), 200);
  // The new tab still pages further.
  for (int i = 0; i < 5 && page->stories().size() < 20u; ++i) {
    // The late reply of the old tab must not block paging in the new one. A few tries are allowed,
    // since a scroll may come before the list is laid out.
    page->list()->setOffset(page->list()->contentHeight());
    idle();
    testsupport::settle();
  }
  EXPECT_EQ(page->stories().size(), 20u);
  const QList<Json> reqs = listRequests();
  EXPECT_EQ(asText(json::at(reqs.last(), "tab")), QStringLiteral("single"));
  // The offset is counted from the new tab's own ten stories, not from what the free tab had
  // loaded.
  EXPECT_EQ(asInt(json::at(reqs.last(), "offset")), 10);
}

// Nothing scrolls in this test: the window is 1800 high, so the screen has to notice by itself
// that ten stories leave room.
TEST_F(PricingTest, AShortPageInATallWindowAsksForTheNextOneByItself) {
  serveTabs(3);
  open(900, 1800);
  // Every loaded page can trigger another once it is laid out, so the loop gives that chain time
  // to finish.
  for (int i = 0; i < 10; ++i) {
    idle();
    testsupport::settle();
  }
  QList<qint64> offsets;
  for (const Json& b : listRequests()) offsets << asInt(json::at(b, "offset"));
  ASSERT_GE(offsets.size(), 2);
  EXPECT_EQ(offsets.mid(0, 2), (QList<qint64>{0, 10}));
  // Each request brings ten stories except the one that ends the list, which brings three, seven
  // fewer. With offsets 0, 10, 20 and 30 that is 40 - 7 = 33; if the window is full sooner, there
  // is more to come and nothing is subtracted.
  EXPECT_EQ(page->stories().size(), size_t(offsets.size() * 10) - (page->hasMore() ? 0 : 7));
}

// The replies form a sequence on one screen, because what matters is which counts survive from one
// load to the next.
TEST_F(PricingTest, FailuresCountsAndEmptyTexts) {
  struct Case {
    const char* reply;
    bool error;
    QString shown;
    qint64 free, single, paid;
  };
  // The order matters: the first case sets 4, 7 and 2, reading the text "7" as a number, and the
  // next four must keep them. The text "true" is not accepted as success and, having no message,
  // gets a default one. A reply that is not an object is reported as a connection failure. In the
  // last case a word and a missing key both become 0.
  const std::vector<Case> cases = {
      {R"({"success":true,"stories":[],"counts":{"free":4,"single":"7","paid":2}})", false,
       QStringLiteral("এই ট্যাবে কোনো গল্প নেই"), 4, 7, 2},
      // A refusal: its message in the red box; counts kept.
      {R"({"success":false,"message":"অনুমতি নেই"})", true, QStringLiteral("অনুমতি নেই"), 4, 7, 2},
      {R"({"success":"true","stories":[{"id":1}]})", true, QStringLiteral("তালিকা আনা যায়নি"), 4, 7, 2},
      {"[1]", true, QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।"), 4, 7, 2},
      // No counts: kept; counts without single: 0.
      {R"({"success":true,"stories":[]})", false, QStringLiteral("এই ট্যাবে কোনো গল্প নেই"), 4, 7, 2},
      {R"({"success":true,"stories":[],"counts":{"free":"x","paid":3}})", false,
       QStringLiteral("এই ট্যাবে কোনো গল্প নেই"), 0, 0, 3},
  };
  QList<FakeResponse> replies;
  // One reply per case in the same order, so case i is answered by load i.
  for (const Case& c : cases) replies << FakeResponse::json(c.reply);
  fake.on(QStringLiteral("get_pricing_stories.php"), replies);
  open();
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.reply);
    if (i > 0) {
      // The first case is loaded by opening the screen. After a failure the retry button is used,
      // which tests it along the way; otherwise the load is called directly.
      if (auto* retry = qobject_cast<QPushButton*>(named("retryButton")))
        QTest::mouseClick(retry, Qt::LeftButton);
      else
        page->_load();
    }
    ASSERT_TRUE(idle());
    testsupport::settle();
    EXPECT_EQ(page->errorMessage().has_value(), c.error);
    if (c.error) {
      EXPECT_TRUE(namedText("errorText").startsWith(c.shown)) << namedText("errorText").toStdString();
      auto* retry = qobject_cast<QPushButton*>(named("retryButton"));
      ASSERT_TRUE(retry);
      EXPECT_EQ(retry->text(), QStringLiteral("আবার চেষ্টা"));
      EXPECT_TRUE(page->stories().empty());
    } else {
      EXPECT_EQ(namedText("emptyText"), c.shown);
    }
    EXPECT_EQ(page->counts().value("free"), c.free);
    EXPECT_EQ(page->counts().value("single"), c.single);
    EXPECT_EQ(page->counts().value("paid"), c.paid);
  }
  // One request per case proves that no failure led to a repeat on its own.
  EXPECT_EQ(fake.count(QStringLiteral("get_pricing_stories.php")), int(cases.size()));
  // A search without results says so.
  testsupport::typeText(page->searchEdit(), QStringLiteral("নেই"));
  // Moves the test clock past the search pause, so no real waiting is needed.
  Clock::advance(400);
  ASSERT_TRUE(idle());
  testsupport::settle();
  EXPECT_EQ(namedText("emptyText"), QStringLiteral("কিছু পাওয়া যায়নি"));
}

TEST_F(PricingTest, SearchWaitsFourHundredMillisecondsAndClearAsksAtOnce) {
  serveTabs();
  open();
  ASSERT_TRUE(idle());
  // Later counts are relative to this one, because opening may already have loaded more than one
  // page.
  const int before = fake.count(QStringLiteral("get_pricing_stories.php"));
  // The letters come 300 ms apart, 900 ms in all, yet nothing is sent: each key starts the pause
  // of 400 ms again.
  for (const QString& ch : {QStringLiteral("ন"), QStringLiteral("দ"), QStringLiteral("ী")}) {
    testsupport::typeText(page->searchEdit(), ch);
    Clock::advance(300);
    testsupport::settle();
  }
  EXPECT_EQ(fake.count(QStringLiteral("get_pricing_stories.php")), before);
  EXPECT_TRUE(page->clearButton()->isVisible());
  // The space restarts the pause too, but is trimmed from what is sent.
  testsupport::typeText(page->searchEdit(), QStringLiteral(" "));
  // At 399 ms nothing may have been sent, and the one millisecond that follows must release the
  // request, which pins the pause to exactly 400.
  Clock::advance(399);
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("get_pricing_stories.php")), before);
  Clock::advance(1);
  ASSERT_TRUE(idle());
  EXPECT_EQ(fake.count(QStringLiteral("get_pricing_stories.php")), before + 1);
  EXPECT_EQ(asText(json::at(listRequests().last(), "search")), QStringLiteral("নদী"));
  // Clearing asks at once: the clock is not moved before the next request is expected.
  QTest::mouseClick(page->clearButton(), Qt::LeftButton);
  ASSERT_TRUE(idle());
  EXPECT_EQ(fake.count(QStringLiteral("get_pricing_stories.php")), before + 2);
  EXPECT_EQ(asText(json::at(listRequests().last(), "search")), QString());
  EXPECT_FALSE(page->clearButton()->isVisible());
}

// First the refused inputs, then a typed price that has to outlive a reload, then its saving and a
// refusal by the service.
TEST_F(PricingTest, SavingAPriceRefusesAnythingButAsciiDigitsAndAnUnsavedPriceSurvivesARefresh) {
  serveTabs();
  open();
  ASSERT_TRUE(idle());
  page->setTab(1);
  ASSERT_TRUE(idle());
  testsupport::settle();
  QWidget* card = page->card(201);
  ASSERT_TRUE(card);
  auto* field = card->findChild<QLineEdit*>(QStringLiteral("priceField"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), QStringLiteral("241"));
  // Zero and negative numbers are refused, and so is anything that is not plain ASCII digits:
  // Bengali digits and "1e3" do not count as numbers here.
  for (const QString& typed : {QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("abc"),
                               QStringLiteral("২০"), QStringLiteral(""), QStringLiteral("1e3")}) {
    SCOPED_TRACE(typed.toStdString());
    // The field is looked up again in each round, so the test does not depend on the card staying
    // the same widget.
    field = page->card(201)->findChild<QLineEdit*>(QStringLiteral("priceField"));
    field->selectAll();
    testsupport::typeText(field, typed.isEmpty() ? QString() : typed);
    // Typing nothing would leave the selected old price in place, so the field is emptied
    // explicitly.
    if (typed.isEmpty()) field->clear();
    QTest::mouseClick(page->card(201)->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    testsupport::settle();
    EXPECT_EQ(snack(), QStringLiteral("একক বিক্রয়ের জন্য ০-এর বেশি মূল্য দিন"));
    EXPECT_EQ(fake.count(QStringLiteral("set_story_pricing.php")), 0);
  }
  // Typed but not saved: a refresh keeps it (and the other stories keep theirs).
  field = page->card(201)->findChild<QLineEdit*>(QStringLiteral("priceField"));
  field->selectAll();
  testsupport::typeText(field, QStringLiteral(" 95 "));
  testsupport::run(page->list()->refresh());
  ASSERT_TRUE(idle());
  testsupport::settle();
  // The typed text comes back exactly, spaces included; trimming happens when it is saved, where
  // 95 goes out as a number.
  EXPECT_EQ(page->card(201)->findChild<QLineEdit*>(QStringLiteral("priceField"))->text(),
            QStringLiteral(" 95 "));
  // The neighbour still shows its own price, 40 + 202, so the kept text belongs to one story.
  EXPECT_EQ(page->card(202)->findChild<QLineEdit*>(QStringLiteral("priceField"))->text(),
            QStringLiteral("242"));
  // Saving it: the trimmed whole number as a single sale; a reply without message still tells.
  fake.on(QStringLiteral("set_story_pricing.php"), FakeResponse::json(R"({"success":true})"));
  // Noted before the click, because the reload after a successful save is recognised by one more
  // list request than this.
  const int loads = fake.count(QStringLiteral("get_pricing_stories.php"));
  QTest::mouseClick(page->card(201)->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
  ASSERT_TRUE(
      testsupport::pumpUntil([this, loads]() { return fake.count("get_pricing_stories.php") > loads; }));
  ASSERT_TRUE(idle());
  const auto sets = fake.requestsTo(QStringLiteral("set_story_pricing.php"));
  ASSERT_EQ(sets.size(), 1);
  // The whole body is fixed here, including the single sale type and an empty reason.
  EXPECT_EQ(QString::fromUtf8(sets[0].body),
            QStringLiteral(
                R"({"token":"tok","story_id":201,"pricing_type":"একক বিক্রি","price":95,"price_reason":""})"));
  EXPECT_EQ(snack(), QStringLiteral("হয়েছে"));
  // A refusal: its message, no reload.
  fake.on(QStringLiteral("set_story_pricing.php"), FakeResponse::json(R"({"success":false})"));
  const int loads2 = fake.count(QStringLiteral("get_pricing_stories.php"));
  QTest::mouseClick(page->card(202)->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
  // The refusal carries no message, so the screen's own text is shown. Waiting for it also ensures
  // that the answer was handled before the reloads are counted.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == QStringLiteral("হয়নি"); }));
  ASSERT_TRUE(idle());
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("get_pricing_stories.php")), loads2);
}

// Runs on the paid tab, where entry 0 of a card's menu frees the story and entry 1 opens the price
// dialog.
TEST_F(PricingTest, TypeChangeDialogAndFreeing) {
  serveTabs();
  open();
  ASSERT_TRUE(idle());
  page->setTab(2);
  ASSERT_TRUE(idle());
  testsupport::settle();
  // Triggers the menu action directly without opening the menu; entry is its position in the list
  // for the current tab.
  auto trigger = [this](qint64 id, int entry) {
    auto* menu = page->card(id)->findChild<QToolButton*>(QStringLiteral("menuButton"));
    menu->menu()->actions()[entry]->trigger();
    testsupport::settle();
  };
  // Asked anew on each use, since every trigger may bring up another dialog; null means none is
  // open.
  auto dialog = [this]() { return app->overlays()->topContent(); };
  // Cancel: nothing sent, nothing shown.
  trigger(300, 1);
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->findChild<QLineEdit*>(QStringLiteral("dialogPrice"))->placeholderText(),
            QStringLiteral("যেমন ২০"));
  QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("dialogCancel")), Qt::LeftButton);
  testsupport::settle();
  EXPECT_FALSE(dialog());
  EXPECT_EQ(snack(), QString());
  // Dismissed: the same.
  trigger(300, 1);
  app->overlays()->dismissTop();
  testsupport::settle();
  EXPECT_EQ(snack(), QString());
  // Below 1, letters or Bengali digits: refused.
  for (const QString& typed : {QStringLiteral("0"), QStringLiteral("৫০"), QStringLiteral("x")}) {
    trigger(300, 1);
    testsupport::typeText(dialog()->findChild<QLineEdit*>(QStringLiteral("dialogPrice")), typed);
    QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("dialogSet")), Qt::LeftButton);
    testsupport::settle();
    EXPECT_EQ(snack(), QStringLiteral("সঠিক মূল্য দিন"));
  }
  EXPECT_EQ(fake.count(QStringLiteral("set_story_pricing.php")), 0);
  // A price: sent as a single sale; the list reloads.
  trigger(300, 1);
  testsupport::typeText(dialog()->findChild<QLineEdit*>(QStringLiteral("dialogPrice")), QStringLiteral("60"));
  // Return in the price field confirms just as the button does.
  QTest::keyClick(dialog()->findChild<QLineEdit*>(QStringLiteral("dialogPrice")), Qt::Key_Return);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == QStringLiteral("দাম সংরক্ষণ হয়েছে।"); }));
  ASSERT_TRUE(idle());
  EXPECT_EQ(QString::fromUtf8(fake.requestsTo(QStringLiteral("set_story_pricing.php"))[0].body),
            QStringLiteral(
                R"({"token":"tok","story_id":300,"pricing_type":"একক বিক্রি","price":60,"price_reason":""})"));
  // Freeing: no dialog, price 0.
  trigger(301, 0);
  // The second price request is the freeing one. It is sent straight from the menu, with type free
  // and price 0.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("set_story_pricing.php") == 2; }));
  EXPECT_FALSE(dialog());
  EXPECT_EQ(asInt(json::at(fake.requestsTo(QStringLiteral("set_story_pricing.php"))[1].jsonBody(), "price")),
            0);
  EXPECT_EQ(asText(json::at(fake.requestsTo(QStringLiteral("set_story_pricing.php"))[1].jsonBody(),
                            "pricing_type")),
            QStringLiteral("ফ্রি"));
}

// The second round repeats the checks after the first has left another tab and a search text
// behind, so state kept outside the page would show up.
TEST_F(PricingTest, EveryOpeningStartsFromTheDefaults) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    FakeResponse slow = pricingPage(QStringLiteral("free"), 100, 3, true, Json{{"free", 3}, {"paid", 9}});
    // The delay keeps the first reply away while the starting values are checked.
    slow.delayMs = 300;
    fake.on(QStringLiteral("get_pricing_stories.php"), slow);
    open();
    // Before the first reply: the free tab, an empty search with no pause running, zero counts,
    // no stories, loading, nothing more, no message, no price field.
    EXPECT_EQ(page->tabIndex(), 0);
    EXPECT_EQ(page->_tab(), QStringLiteral("free"));
    EXPECT_TRUE(page->searchEdit()->text().isEmpty());
    // No timer of the page may run yet, the one for the search pause included.
    for (ClockTimer* t : page->findChildren<ClockTimer*>()) EXPECT_FALSE(t->isActive());
    EXPECT_EQ(page->counts(), (QMap<QString, qint64>{{"free", 0}, {"single", 0}, {"paid", 0}}));
    EXPECT_TRUE(page->stories().empty());
    EXPECT_TRUE(page->isLoading());
    EXPECT_FALSE(page->isLoadingMore());
    EXPECT_FALSE(page->hasMore());
    EXPECT_FALSE(page->errorMessage());
    EXPECT_FALSE(page->priceText(100));
    ASSERT_TRUE(idle());
    EXPECT_EQ(page->counts().value("paid"), 9);
    // Changed state stays with the closed page: the next opening starts afresh.
    page->setTab(2);
    // The page is closed with its search pause still running.
    testsupport::typeText(page->searchEdit(), QStringLiteral("রাত"));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    // Dropping the window makes the next round build everything anew.
    app.reset();
  }
}

// Closes the screen at two awkward moments: with a request under way, and with a search waiting
// for its pause to end.
TEST_F(PricingTest, ClosingMidRequestAndDuringTheSearchPauseTouchesNothing) {
  FakeResponse slow = pricingPage(QStringLiteral("free"), 100, 3, true);
  slow.delayMs = 300;
  fake.on(QStringLiteral("get_pricing_stories.php"), slow);
  open();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_pricing_stories.php") == 1; }));
  ASSERT_TRUE(page->isLoading());
  // Only the gold spinner while the first page is on its way.
  EXPECT_TRUE(page->spinner()->isVisible());
  EXPECT_FALSE(page->list()->isVisible());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  // The page may already have been deleted by the replacement; the guarded pointer is then null
  // and deleting null does nothing.
  delete page.data();
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("get_pricing_stories.php")), 1);

  fake.on(QStringLiteral("get_pricing_stories.php"), pricingPage(QStringLiteral("free"), 100, 3, false));
  open();
  ASSERT_TRUE(idle());
  testsupport::typeText(page->searchEdit(), QStringLiteral("রাত"));
  // Half of the 400 ms pause has passed when the page closes.
  Clock::advance(200);
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  delete page.data();
  // Goes well beyond the end of the pause. A timer that outlived the page would send its search
  // now; the count stays at 2, one request per opening.
  Clock::advance(1000);
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("get_pricing_stories.php")), 2);
}

// Besides saving the images it compares a few pixels with the expected colours, and checks the
// position of the column.
TEST_F(PricingTest, RendersDarkAndLightNarrowAndWide) {
  serveTabs();
  struct Case {
    bool dark;
    int width;
    const char* name;
  };
  for (const Case& c : {Case{true, 420, "pricing_dark_narrow"}, Case{false, 420, "pricing_light_narrow"},
                        Case{true, 1280, "pricing_dark_wide"}, Case{false, 1280, "pricing_light_wide"}}) {
    SCOPED_TRACE(c.name);
    // The theme is set before the screen is built. The single tab is chosen afterwards because its
    // cards have the save button.
    ThemeNotifier::isDarkMode.set(c.dark);
    open(c.width, 820);
    ASSERT_TRUE(idle());
    page->setTab(1);
    ASSERT_TRUE(idle());
    testsupport::settle();
    testsupport::renderToPng(app.get(), QString::fromLatin1(c.name));
    const QImage img = app->grab().toImage();
    const AppColors colors(c.dark);
    // The card's fill, the gold save button and the gold indicator under the selected tab.
    QWidget* card = page->card(200);
    ASSERT_TRUE(card);
    // The point lies 4 pixels above the card's lower edge, below its contents, so it shows the
    // plain fill. The last argument is the tolerance.
    EXPECT_TRUE(
        testsupport::near(img.pixel(card->mapTo(app.get(), QPoint(card->width() / 2, card->height() - 4))),
                          c.dark ? argb(0xFF16161C) : QColor(Qt::white), 4));
    auto* save = card->findChild<QPushButton*>(QStringLiteral("saveButton"));
    // Close to the left edge, clear of the button's text.
    EXPECT_TRUE(testsupport::near(img.pixel(save->mapTo(app.get(), QPoint(4, save->height() / 2))),
                                  argb(0xFFD4AF37), 6));
    const QRect tab = page->tabBar()->tabRect(1);
    EXPECT_TRUE(testsupport::near(
        img.pixel(page->tabBar()->mapTo(app.get(), QPoint(tab.center().x(), tab.bottom() - 1))),
        argb(0xFFD4AF37), 6));
    // The body column is at most 960 wide, centred.
    QWidget* column = page->list()->parentWidget();
    EXPECT_LE(column->width(), 960);
    // Equal margins on both sides: on a page 1280 wide a column of 960 starts at 160. Two pixels
    // of difference are allowed for rounding.
    EXPECT_NEAR(column->mapTo(page, QPoint(0, 0)).x(), (page->width() - column->width()) / 2, 2);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
  }
}

// The same screen against the sample service over loopback: replies depend on stored stories, so
// each step builds on the change made before it.
TEST(PricingSampleTest, AdminListsSearchesPagesPricesAndMovesStories) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  // Signing in comes before the screen is created, so its first load is already the admin's.
  ASSERT_TRUE(sample.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  ThemeNotifier::isDarkMode.set(true);
  VellumoApp app;
  app.resize(700, 760);
  app.show();
  QPointer<PricingScreen> page = new PricingScreen;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  auto idle = [&page]() {
    return testsupport::pumpUntil([&page]() { return !page->isLoading() && !page->isLoadingMore(); });
  };
  ASSERT_TRUE(idle());
  EXPECT_FALSE(page->errorMessage());
  EXPECT_GE(page->counts().value("free"), 20);
  EXPECT_GE(page->stories().size(), 10u);
  // Paging to the end of the free tab.
  for (int i = 0; i < 6 && page->hasMore(); ++i) {
    page->list()->setOffset(page->list()->contentHeight());
    idle();
    for (int k = 0; k < 6; ++k) QCoreApplication::processEvents();
  }
  // Having loaded everything, the number of stories must match the service's own count, so pages
  // neither overlap nor leave gaps.
  EXPECT_EQ(qint64(page->stories().size()), page->counts().value("free"));
  // The paid tab holds the story without a price; give it one: it moves to single sale.
  page->setTab(2);
  ASSERT_TRUE(idle());
  ASSERT_EQ(page->stories().size(), 1u);
  const qint64 unpriced = asInt(page->stories()[0]["id"]);
  const qint64 singleBefore = page->counts().value("single");
  testsupport::renderToPng(&app, QStringLiteral("pricing_sample_paid"));
  auto* menu = page->card(unpriced)->findChild<QToolButton*>(QStringLiteral("menuButton"));
  // Entry 1 on the paid tab is the move to single sale, which opens the dialog.
  menu->menu()->actions()[1]->trigger();
  for (int k = 0; k < 6; ++k) QCoreApplication::processEvents();
  QWidget* dlg = app.overlays()->topContent();
  ASSERT_TRUE(dlg);
  testsupport::typeText(dlg->findChild<QLineEdit*>(QStringLiteral("dialogPrice")), QStringLiteral("75"));
  QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("dialogSet")), Qt::LeftButton);
  // The tab held one story, so an empty list after the reload means that it has moved.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->isLoading() && page->stories().empty(); }));
  EXPECT_EQ(app.messenger()->currentText(), QStringLiteral("দাম সংরক্ষণ হয়েছে।"));
  EXPECT_EQ(page->counts().value("single"), singleBefore + 1);
  // Search on the single tab finds it by title, then set a new price and free it.
  page->setTab(1);
  ASSERT_TRUE(idle());
  testsupport::typeText(page->searchEdit(), QStringLiteral("ট্রেন"));
  // Waits for the title and not just for the end of loading, because during the search pause
  // nothing is loading and the old list is still there.
  ASSERT_TRUE(testsupport::pumpUntil([&]() {
    return !page->isLoading() && !page->stories().empty() &&
           asText(json::at(page->stories()[0], "story_title")).contains(QStringLiteral("ট্রেন"));
  }));
  const qint64 id = asInt(page->stories()[0]["id"]);
  // Sets the typed price directly; the save button then sends it as if it had been entered in the
  // field.
  page->setPriceText(id, QStringLiteral("99"));
  QTest::mouseClick(page->card(id)->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
  // The save's own answer (the snack bar of the first price may still be showing).
  ASSERT_TRUE(testsupport::waitForReplies());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app.messenger()->isShowing() && !page->isLoading(); }));
  ASSERT_TRUE(page->priceText(id));
  EXPECT_EQ(*page->priceText(id), QStringLiteral("99"));
  // Entry 0 on the single tab frees the story without asking.
  page->card(id)->findChild<QToolButton*>(QStringLiteral("menuButton"))->menu()->actions()[0]->trigger();
  ASSERT_TRUE(testsupport::pumpUntil([&]() {
    // Starts as true and turns false if the story is found, so an empty list also counts as gone.
    bool gone = true;
    for (const Json& s : page->stories()) gone = gone && asInt(s["id"]) != id;
    return !page->isLoading() && gone;
  }));
  testsupport::renderToPng(&app, QStringLiteral("pricing_sample_single"));
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  for (int k = 0; k < 6; ++k) QCoreApplication::processEvents();

  // A reader is refused by the service.
  ASSERT_TRUE(sample.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  auto* refused = new PricingScreen;
  app.navigator()->replaceAll(refused, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([refused]() { return !refused->isLoading(); }));
  // With no error this compares an empty text and fails plainly, instead of reading a value that
  // is not there.
  EXPECT_EQ(refused->errorMessage().value_or(QString()), QStringLiteral("এই কাজের অনুমতি আপনার নেই।"));
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  for (int k = 0; k < 6; ++k) QCoreApplication::processEvents();
}

}  // namespace
