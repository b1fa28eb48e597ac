// The marketing image library driven like a staff member against the fake service: the first page and
// its body, the search pause, the load counter, paging near the end, the badge arithmetic and the
// ids sent, selection by long press, right click, "সব" and back, file names and saving (status,
// broken transfers, failed writes, bulk summaries), closing mid-request, renders; then the demo
// content manager on the sample service.
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/marketing/marketing_image_parts.h"
#include "screens/marketing/marketing_images_screen.h"
#include "services/marketing_covers.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/workflow/workflow_widgets.h"

namespace {

using testsupport::u8;

QByteArray miPng(QColor colour, QSize size = {120, 180}) {
  QImage img(size, QImage::Format_ARGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// Bytes of a file as the cover address answers them, optionally held back.
FakeResponse miFile(const QByteArray& body, int delayMs = 0) {
  FakeResponse f;
  f.body = body;
  f.headers = {{"Content-Type", "image/png"}};
  f.delayMs = delayMs;
  return f;
}

class MiTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    MarketingCovers::_setDownloadsForTests(downloads.path());
  }
  void TearDown() override {
    AppPageTest::TearDown();
    MarketingCovers::_setDownloadsForTests({});
  }

  Json record(int id, bool used = false) const {
    Json r = {{"story_id", id},
              {"story_title", (QStringLiteral("গল্প ") + QString::number(id)).toStdString()},
              {"author_name", "মিতা সেন"},
              {"genre", "রহস্য"},
              {"sub_genre", "গোয়েন্দা"},
              {"story_type", "উপন্যাস"},
              {"cover_url", (fake.baseUrl() + QStringLiteral("/c/%1.png").arg(id)).toStdString()},
              {"cover_image", QStringLiteral("c%1.png").arg(id).toStdString()},
              {"pricing_type", id % 2 ? "ফ্রি" : "পেইড"},
              {"book_price", id % 4 == 0 ? "0" : "60"},
              {"is_single_sale", "1"},
              {"status", "approved"},
              {"marketing_used", used ? "1" : "0"}};
    if (used) {
      r["marketing_used_by_name"] = "ফারহান কবির";
      r["marketing_used_at"] = "2026-12-01 10:00:00";
    }
    return r;
  }
  // A page of `count` records from id `first`; ids in `usedIds` carry the badge.
  Json page(int first, int count, bool more, QList<int> usedIds = {}, bool withTotal = true) const {
    Json images = Json::array();
    for (int i = 0; i < count; ++i) images.push_back(record(first + i, usedIds.contains(first + i)));
    Json r = {
        {"success", true}, {"images", images}, {"used_count", "5"}, {"unused_count", 25}, {"has_more", more}};
    if (withTotal) r["total"] = 30;
    return r;
  }
  // Covers under /c/, the list by page (12 per page, 3 pages) and marks that succeed.
  void serve(int delayMs = 0) {
    fake.fallback([this, delayMs](const FakeRequest& r) {
      if (r.path.startsWith(QLatin1String("/c/"))) {
        FakeResponse f;
        f.body = miPng(argb(0xFF3366CC));
        f.headers = {{"Content-Type", "image/png"}};
        return f;
      }
      if (r.endpoint == QLatin1String("set_marketing_used.php"))
        return testsupport::jsonReply({{"success", true},
                                       {"message", "ok"},
                                       {"used_by_name", "মাহবুবা রহমান"},
                                       {"used_at", "2026-12-19 15:00:00"}},
                                      delayMs);
      const int p = int(asInt(json::at(r.jsonBody(), "page")));
      return testsupport::jsonReply(page(101 + p * 12, p < 2 ? 12 : 6, p < 2, {102, 103}), delayMs);
    });
  }
  MarketingImagesScreen* open(int width = 900, int height = 800) {
    screen = showInApp(new MarketingImagesScreen, width, height);
    return screen;
  }
  bool idle() {
    return testsupport::pumpUntil(
        [this]() { return screen && !screen->isLoading() && !screen->isLoadingMore(); });
  }
  QList<Json> listBodies() const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("get_marketing_images.php")))
      out << r.jsonBody();
    return out;
  }
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  QWidget* chip(const QString& row, const QString& key) const {
    for (QWidget* c : screen->chips(row))
      if (c->property("filterKey").toString() == key) return c;
    return nullptr;
  }
  void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

  testsupport::Isolation iso;
  QTemporaryDir downloads;
  QPointer<MarketingImagesScreen> screen;
};

TEST_F(MiTest, FirstPageBodyGridChipsAndCounts) {
  serve();
  open();
  ASSERT_TRUE(idle());
  ASSERT_TRUE(testsupport::waitForReplies());
  ASSERT_EQ(fake.count(QStringLiteral("get_marketing_images.php")), 1);
  EXPECT_EQ(fake.requestsTo(QStringLiteral("get_marketing_images.php"))[0].body,
            R"({"token":"tok","page":0,"search":"","status":"approved","used":"all"})");
  EXPECT_EQ(screen->bodyKind(), QStringLiteral("grid"));
  EXPECT_EQ(screen->items().size(), 12);
  EXPECT_EQ(screen->total(), 30);
  EXPECT_EQ(screen->usedCount(), 5);
  EXPECT_EQ(screen->unusedCount(), 25);
  EXPECT_EQ(screen->totalLabel()->text(), u8("মোট ৩০টি"));
  QStringList used;
  for (QWidget* c : screen->chips(QStringLiteral("used"))) used << static_cast<mimg::FilterChip*>(c)->text();
  EXPECT_EQ(used, (QStringList{u8("সব"), u8("✔ ব্যবহৃত (৫)"), u8("অব্যবহৃত (২৫)")}));
  EXPECT_TRUE(static_cast<mimg::FilterChip*>(chip("status", "approved"))->isOn());
  EXPECT_EQ(screen->titleLabel()->text(), u8("মার্কেটিং ইমেজ"));
  EXPECT_FALSE(screen->selectAllButton()->isVisible());
  // Cards: the price tags and the used strip.
  mimg::ImageCard* paid = screen->card(QStringLiteral("102"));
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->findChild<QLabel*>(QStringLiteral("priceTag"))->text(), u8("৳৬০"));
  EXPECT_EQ(paid->findChild<QLabel*>(QStringLiteral("usedStripText"))->text(), u8("ব্যবহৃত · ফারহান কবির"));
  EXPECT_EQ(screen->card(QStringLiteral("104"))->findChild<QLabel*>(QStringLiteral("priceTag"))->text(),
            u8("পেইড"));
  EXPECT_EQ(screen->card(QStringLiteral("101"))->findChild<QLabel*>(QStringLiteral("priceTag"))->text(),
            u8("ফ্রি"));
  EXPECT_FALSE(screen->card(QStringLiteral("101"))->findChild<QWidget*>(QStringLiteral("usedStrip")));
  // Columns by width: 900 wide gives cells of at most 230.
  const QRect cell = screen->list()->itemRect(0, 0);
  EXPECT_LE(cell.width(), 230);
  EXPECT_EQ(cell.height(), 300);
  // A tapped chip loads a first page with its filter; the highlighted one does nothing.
  tap(chip("used", "unused"));
  ASSERT_TRUE(idle());
  tap(chip("used", "unused"));
  ASSERT_TRUE(idle());
  ASSERT_TRUE(testsupport::waitForReplies());
  ASSERT_EQ(listBodies().size(), 2);
  EXPECT_EQ(asText(json::at(listBodies()[1], "used")), QStringLiteral("unused"));
}

TEST_F(MiTest, SearchWaitsForThePauseAndIgnoresBlanks) {
  serve();
  open();
  ASSERT_TRUE(idle());
  testsupport::typeText(screen->searchField(), QStringLiteral("ক"));
  Clock::advance(200);
  testsupport::typeText(screen->searchField(), QStringLiteral("খ"));
  EXPECT_TRUE(screen->clearButton()->isVisible());
  Clock::advance(449);
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("get_marketing_images.php")), 1);
  Clock::advance(2);
  ASSERT_TRUE(idle());
  ASSERT_TRUE(testsupport::waitForReplies());
  ASSERT_EQ(listBodies().size(), 2);
  EXPECT_EQ(asText(json::at(listBodies()[1], "search")), u8("কখ"));
  EXPECT_EQ(screen->search(), u8("কখ"));
  // The same words with blanks around: nothing is sent.
  screen->searchField()->setText(u8("  কখ "));
  Clock::advance(500);
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("get_marketing_images.php")), 2);
  // A word typed and deleted within the pause: nothing either.
  testsupport::typeText(screen->searchField(), QStringLiteral("গ"));
  Clock::advance(100);
  screen->searchField()->setText(u8("কখ"));
  Clock::advance(500);
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("get_marketing_images.php")), 2);
  // The clear button empties the field and searches for everything.
  tap(screen->clearButton());
  EXPECT_FALSE(screen->clearButton()->isVisible());
  Clock::advance(451);
  ASSERT_TRUE(idle());
  ASSERT_TRUE(testsupport::waitForReplies());
  ASSERT_EQ(listBodies().size(), 3);
  EXPECT_EQ(asText(json::at(listBodies()[2], "search")), QString());
}

TEST_F(MiTest, AnOlderPageAfterAFilterChangeIsDroppedAndTotalFallsBackToTheItems) {
  fake.fallback([this](const FakeRequest& r) {
    const QString used = asText(json::at(r.jsonBody(), "used"));
    if (used == QLatin1String("unused")) return testsupport::jsonReply(page(500, 3, false), 400);
    if (used == QLatin1String("used")) return testsupport::jsonReply(page(600, 2, false, {600, 601}, false));
    return testsupport::jsonReply(page(101, 12, true));
  });
  open();
  ASSERT_TRUE(idle());
  tap(chip("used", "unused"));
  tap(chip("used", "used"));
  ASSERT_TRUE(testsupport::waitForReplies());
  ASSERT_TRUE(idle());
  testsupport::processFor(450);
  testsupport::settle();
  ASSERT_EQ(screen->items().size(), 2);
  EXPECT_EQ(mimg::idKey(screen->items()[0]), QStringLiteral("600"));
  EXPECT_EQ(screen->usedFilter(), QStringLiteral("used"));
  // `total` absent: the number of records.
  EXPECT_EQ(screen->total(), 2);
}

TEST_F(MiTest, FailuresEmptyListsAndTheRetry) {
  fake.on(QStringLiteral("get_marketing_images.php"),
          QList<FakeResponse>{
              testsupport::jsonReply({{"success", false}}), testsupport::jsonReply(page(101, 3, false)),
              testsupport::jsonReply({{"success", false}, {"message", "সার্ভার ব্যস্ত"}}),
              testsupport::jsonReply({{"success", true}, {"images", Json::array()}, {"total", 0}}),
              testsupport::jsonReply({{"success", true}})});
  open();
  ASSERT_TRUE(idle());
  // Nothing to show: the error block; the message as a snack bar.
  EXPECT_EQ(screen->bodyKind(), QStringLiteral("error"));
  EXPECT_TRUE(screen->hasError());
  EXPECT_EQ(snack(), u8("তালিকা আনা যায়নি।"));
  auto* retry = screen->findChild<QPushButton*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry && retry->isVisible());
  EXPECT_EQ(retry->text(), u8("আবার চেষ্টা করুন"));
  tap(retry);
  ASSERT_TRUE(idle());
  EXPECT_EQ(screen->bodyKind(), QStringLiteral("grid"));
  // No more pages: the end of the grid asks for nothing.
  screen->list()->setOffset(screen->list()->contentHeight());
  testsupport::processFor(50);
  EXPECT_EQ(fake.count(QStringLiteral("get_marketing_images.php")), 2);
  // A failed first page with records on screen keeps them and the filter already switched.
  tap(chip("status", "all"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(screen->bodyKind(), QStringLiteral("grid"));
  EXPECT_EQ(screen->items().size(), 3);
  EXPECT_EQ(screen->statusFilter(), QStringLiteral("all"));
  EXPECT_EQ(snack(), u8("সার্ভার ব্যস্ত"));
  // No records under a search: the words in quotes; without `images`, an empty page.
  screen->searchField()->setText(u8("ভূত"));
  Clock::advance(451);
  ASSERT_TRUE(idle());
  EXPECT_EQ(screen->bodyKind(), QStringLiteral("empty"));
  auto* line = screen->list()->content()->findChild<QLabel*>(QStringLiteral("emptyLine"));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text(), u8("\"ভূত\" পাওয়া যায়নি"));
  screen->searchField()->clear();
  Clock::advance(451);
  ASSERT_TRUE(idle());
  testsupport::settle();
  EXPECT_EQ(screen->bodyKind(), QStringLiteral("empty"));
  QLabel* fresh = nullptr;
  for (QLabel* l : screen->list()->content()->findChildren<QLabel*>(QStringLiteral("emptyLine"))) fresh = l;
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->text(), u8("কভার ইমেজসহ কোনো গল্প নেই"));
  EXPECT_EQ(screen->total(), 0);
}

TEST_F(MiTest, NextPageNearTheEndOnlyWhenIdleAndAFailureKeepsHasMore) {
  int failNext = 1;
  fake.fallback([this, &failNext](const FakeRequest& r) {
    if (r.path.startsWith(QLatin1String("/c/"))) return FakeResponse::text("", 404);
    const int p = int(asInt(json::at(r.jsonBody(), "page")));
    if (p == 1 && failNext-- > 0)
      return testsupport::jsonReply({{"success", false}, {"message", "পরের পাতা আসেনি"}});
    if (p == 0 && fake.count(QStringLiteral("get_marketing_images.php")) > 3)
      return testsupport::jsonReply(page(101, 12, true), 400);
    return testsupport::jsonReply(page(101 + p * 12, 12, p < 2, {}, false));
  });
  open(600, 700);
  ASSERT_TRUE(idle());
  ASSERT_TRUE(testsupport::waitForReplies());
  ASSERT_EQ(screen->items().size(), 12);
  // Not near the end: nothing more.
  EXPECT_EQ(listBodies().size(), 1);
  // Near the end: page 1, which fails; has more stays and nothing asks again by itself.
  screen->list()->setOffset(screen->list()->contentHeight());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return listBodies().size() == 2; }));
  ASSERT_TRUE(idle());
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(snack(), u8("পরের পাতা আসেনি"));
  EXPECT_TRUE(screen->hasMore());
  EXPECT_EQ(screen->items().size(), 12);
  EXPECT_EQ(listBodies().size(), 2);
  // The next scroll near the end asks again and appends; the total falls back to the items.
  screen->list()->setOffset(screen->list()->offset() - 40);
  screen->list()->setOffset(screen->list()->contentHeight());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return screen->items().size() == 24; }));
  EXPECT_EQ(asInt(json::at(listBodies()[2], "page")), 1);
  EXPECT_EQ(screen->pageNumber(), 1);
  EXPECT_EQ(screen->total(), 24);
  ASSERT_TRUE(idle());
  ASSERT_TRUE(testsupport::waitForReplies());
  // While a first page (a pull) is on its way, the end of the grid asks for nothing.
  const int before = int(listBodies().size());
  auto refresh = screen->list()->refresh();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return int(listBodies().size()) == before + 1; }));
  EXPECT_TRUE(screen->isLoading());
  EXPECT_EQ(screen->bodyKind(), QStringLiteral("grid"));
  screen->list()->setOffset(screen->list()->contentHeight());
  testsupport::processFor(100);
  EXPECT_EQ(int(listBodies().size()), before + 1);
  EXPECT_EQ(asInt(json::at(listBodies().last(), "page")), 0);
  ASSERT_TRUE(idle());
}

TEST_F(MiTest, BadgesChangeTheCountsAndOnlyTheRecordsWhoseIdsWereSent) {
  struct Case {
    const char* name;
    QString filter;       // used filter in force
    QList<Json> records;  // the first page
    QStringList pick;     // keys acted on
    bool mark;
    QString sentIds;  // body's story_ids, empty: nothing sent
    qint64 used, unused, total;
    int itemsLeft;
    QString message;
  };
  const auto rec = [this](int id, bool used) { return record(id, used); };
  Json bad = record(9, false);
  bad["story_id"] = "x";
  Json zero = record(8, false);
  zero["story_id"] = 0;
  const std::vector<Case> cases = {
      {"mark three, one used",
       "all",
       {rec(1, true), rec(2, false), rec(3, false)},
       {"1", "2", "3"},
       true,
       "[1,2,3]",
       7,
       23,
       30,
       3,
       u8("✔ ৩টিতে \"ব্যবহৃত\" ব্যাজ বসানো হয়েছে")},
      {"unmark under used",
       "used",
       {rec(1, true), rec(2, true), rec(3, true)},
       {"1", "2"},
       false,
       "[1,2]",
       3,
       27,
       28,
       1,
       u8("২টি থেকে ব্যাজ তুলে নেওয়া হয়েছে")},
      {"an id that does not read",
       "all",
       {rec(1, false), bad},
       {"1", "x"},
       true,
       "[1]",
       6,
       24,
       30,
       2,
       u8("✔ ১টিতে \"ব্যবহৃত\" ব্যাজ বসানো হয়েছে")},
      {"no id left", "all", {bad, zero}, {"x", "0"}, true, "", 5, 25, 30, 2, u8("ব্যাজ বদলানো যায়নি।")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.reset();
    fake.fallback([&c](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("set_marketing_used.php"))
        return testsupport::jsonReply(
            {{"success", true}, {"used_by_name", "মাহবুবা"}, {"used_at", "2026-12-19 15:00"}});
      Json images = Json::array();
      for (const Json& j : c.records) images.push_back(j);
      return testsupport::jsonReply(
          {{"success", true}, {"images", images}, {"total", 30}, {"used_count", 5}, {"unused_count", 25}});
    });
    open();
    ASSERT_TRUE(idle());
    if (c.filter != QLatin1String("all")) {
      tap(chip("used", c.filter));
      ASSERT_TRUE(idle());
    }
    for (const QString& k : c.pick) screen->_toggleSelect(k);
    tap(c.mark ? static_cast<QWidget*>(screen->markButton()) : screen->unmarkButton());
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    const auto sent = fake.requestsTo(QStringLiteral("set_marketing_used.php"));
    if (c.sentIds.isEmpty()) {
      EXPECT_TRUE(sent.isEmpty());
      EXPECT_EQ(screen->selection().size(), c.pick.size());
    } else {
      ASSERT_EQ(sent.size(), 1);
      EXPECT_EQ(QString::fromStdString(json::at(sent[0].jsonBody(), "story_ids").dump()), c.sentIds);
      EXPECT_TRUE(screen->selection().isEmpty());
    }
    EXPECT_EQ(screen->usedCount(), c.used);
    EXPECT_EQ(screen->unusedCount(), c.unused);
    EXPECT_EQ(screen->total(), c.total);
    EXPECT_EQ(int(screen->items().size()), c.itemsLeft);
    EXPECT_EQ(snack(), c.message);
    for (const Json& r : screen->items()) {
      if (mimg::idKey(r) == QLatin1String("x")) {
        EXPECT_FALSE(mimg::isUsed(r));
      }
    }
  }
}

TEST_F(MiTest, CountsNeverGoBelowZeroAndAReplyAfterARefreshChangesOnlyMatchingRecords) {
  int firstPages = 0;
  fake.fallback([this, &firstPages](const FakeRequest& r) {
    if (r.endpoint == QLatin1String("set_marketing_used.php"))
      return testsupport::jsonReply({{"success", true}}, 400);
    if (r.endpoint != QLatin1String("get_marketing_images.php")) return FakeResponse::text("", 404);
    ++firstPages;
    Json p = firstPages <= 2 ? page(1, 3, false, {1, 2, 3}) : page(2, 3, false, {2, 3, 4});
    p["used_count"] = 1;
    p["unused_count"] = 0;
    p["total"] = 1;
    return testsupport::jsonReply(p);
  });
  open();
  ASSERT_TRUE(idle());
  tap(chip("used", "used"));
  ASSERT_TRUE(idle());
  screen->_selectAll();
  tap(screen->unmarkButton());
  // A refresh lands first: ids 2 and 3 are still there, 1 is gone and 4 came.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("set_marketing_used.php") == 1; }));
  screen->_loadFirst();
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  ASSERT_TRUE(idle());
  QStringList left;
  for (const Json& r : screen->items()) left << mimg::idKey(r);
  EXPECT_EQ(left, QStringList{QStringLiteral("4")});
  EXPECT_EQ(screen->usedCount(), 0);
  EXPECT_EQ(screen->unusedCount(), 2);
  EXPECT_EQ(screen->total(), 0);
  EXPECT_EQ(snack(), u8("৩টি থেকে ব্যাজ তুলে নেওয়া হয়েছে"));
}

TEST_F(MiTest, SelectionByLongPressRightClickAllAndBack) {
  serve();
  open(600, 800);
  ASSERT_TRUE(idle());
  // Long press.
  mimg::ImageCard* first = screen->card(QStringLiteral("101"));
  ASSERT_TRUE(first);
  QTest::mousePress(first, Qt::LeftButton, {}, QPoint(40, 60));
  Clock::advance(mimg::ImageCard::kLongPressMs + 10);
  QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(40, 60));
  EXPECT_EQ(screen->selection(), (QSet<QString>{QStringLiteral("101")}));
  EXPECT_EQ(screen->titleLabel()->text(), u8("১টি সিলেক্টেড"));
  EXPECT_TRUE(screen->floatingButton()->isVisible());
  EXPECT_EQ(screen->floatingButton()->text(), u8("১টি নামান"));
  EXPECT_TRUE(first->isSelected());
  // In selection mode a tap toggles; a right click toggles always.
  tap(screen->card(QStringLiteral("102")));
  QTest::mouseClick(screen->card(QStringLiteral("103")), Qt::RightButton, {}, QPoint(40, 60));
  EXPECT_EQ(screen->selection().size(), 3);
  QTest::mouseClick(screen->card(QStringLiteral("103")), Qt::RightButton, {}, QPoint(40, 60));
  EXPECT_EQ(screen->selection().size(), 2);
  // "সব" selects the loaded records only.
  tap(screen->selectAllButton());
  EXPECT_EQ(screen->selection().size(), 12);
  EXPECT_EQ(screen->titleLabel()->text(), u8("১২টি সিলেক্টেড"));
  EXPECT_EQ(screen->floatingButton()->text(), u8("১২টি নামান"));
  EXPECT_EQ(screen->markButton()->toolTip(), u8("সিলেক্টেডগুলোতে \"ব্যবহৃত\" ব্যাজ বসান"));
  // The close button empties the selection.
  tap(screen->closeSelectionButton());
  EXPECT_FALSE(screen->isSelecting());
  EXPECT_EQ(screen->titleLabel()->text(), u8("মার্কেটিং ইমেজ"));
  // Back empties the selection first, then leaves.
  auto* top = new MarketingImagesScreen;
  app->navigator()->open(top, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([top]() { return !top->isLoading(); }));
  top->_selectAll();
  ASSERT_TRUE(top->isSelecting());
  EXPECT_FALSE(top->backButton()->isVisible());
  testsupport::run(app->navigator()->maybePop());
  EXPECT_FALSE(top->isSelecting());
  EXPECT_EQ(app->navigator()->depth(), 2);
  testsupport::run(app->navigator()->maybePop());
  testsupport::settle();
  EXPECT_EQ(app->navigator()->depth(), 1);
  // A plain tap with nothing selected opens the preview.
  tap(screen->card(QStringLiteral("101")));
  testsupport::settle();
  EXPECT_TRUE(qobject_cast<mimg::PreviewSheet*>(app->overlays()->topContent()));
}

TEST(MiRecordTest, OnlyOneOrTheTextOneMarksACoverUsed) {
  const struct {
    Json value;
    bool used;
  } cases[] = {{1, true},       {"1", true},    {1.0, true},      {true, false},
               {"true", false}, {0, false},     {"0", false},     {2, false},
               {" 1", false},   {"1.0", false}, {nullptr, false}, {Json::array({1}), false}};
  for (const auto& c : cases)
    EXPECT_EQ(mimg::isUsed(Json{{"marketing_used", c.value}}), c.used) << c.value.dump();
  EXPECT_FALSE(mimg::isUsed(Json::object()));
}

TEST(MiFileNameTest, CleansTitleAuthorAndExtension) {
  struct Case {
    const char* name;
    Json title, author, image;
    QString want;
  };
  const QString forty = QString(40, QLatin1Char('a'));
  const QString emojiAtCut = QString(39, QLatin1Char('b')) + u8("😀x");
  const std::vector<Case> cases = {
      {"nine characters", "a\\b/c:d*e?f\"g<h>i|j", "x", "c.png", "Vellumo_abcdefghij_x.png"},
      {"blank runs", "  নদীর   ওপারে\tআলো ", "সুমন  চৌধুরী", "s.jpg",
       u8("Vellumo_-নদীর-ওপারে-আলো-_সুমন-চৌধুরী.jpg")},
      {"41 letters", json::of(forty + QStringLiteral("z")), "", "p.png",
       QStringLiteral("Vellumo_") + forty + "_.png"},
      {"emoji at the cut", json::of(emojiAtCut), "a", "p.png",
       QStringLiteral("Vellumo_") + QString(39, QLatin1Char('b')) + "_a.png"},
      {"control characters",
       "ab\x01"
       "c",
       "d\x7f", "p.png", "Vellumo_abc_d.png"},
      {"missing title", nullptr, nullptr, "p", "Vellumo_story_.jpg"},
      {"upper case", "t", "a", "COVER.JPG", "Vellumo_t_a.jpg"},
      {"query", "t", "a", "cover.php?x", "Vellumo_t_a.jpg"},
      {"stream name", "t", "a", "a.jpg:evil", "Vellumo_t_a.jpg"},
      {"slash in extension", "t", "a", "a.pn/g", "Vellumo_t_a.jpg"},
      {"too long", "t", "a", "a.abcdef", "Vellumo_t_a.jpg"},
      {"author cut at 25", "t", json::of(QString(30, QLatin1Char('w'))), "a.webp",
       QStringLiteral("Vellumo_t_") + QString(25, QLatin1Char('w')) + ".webp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json r = Json::object();
    if (!c.title.is_null()) r["story_title"] = c.title;
    if (!c.author.is_null()) r["author_name"] = c.author;
    r["cover_image"] = c.image;
    EXPECT_EQ(MarketingCovers::fileName(r), c.want);
  }
  // Paths stay inside the folder.
  const QString dir = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/mi_root"));
  EXPECT_EQ(MarketingCovers::_pathInside(dir, QStringLiteral("Vellumo_a_b.jpg")).value_or(QString()),
            dir + QStringLiteral("/Vellumo_a_b.jpg"));
  for (const char* bad : {"../x.jpg", "a/b.jpg", "..", ""})
    EXPECT_FALSE(MarketingCovers::_pathInside(dir, QString::fromUtf8(bad))) << bad;
}

TEST_F(MiTest, SavingWritesWholeFilesOrLeavesTheOldOne) {
  const QByteArray good = miPng(argb(0xFF2E7D32));
  Json rec = record(7);
  const QString path =
      QDir(downloads.path()).filePath(QStringLiteral("Vellumo/") + MarketingCovers::fileName(rec));
  fake.on(QStringLiteral("7.png"), miFile(good));
  ASSERT_EQ(testsupport::run(MarketingCovers::save(rec)).value_or(QStringLiteral("not done")), std::nullopt);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), good);
  f.close();
  // No token nor any other credential goes with the picture.
  const FakeRequest got = fake.requestsTo(QStringLiteral("7.png")).last();
  EXPECT_EQ(got.method, QByteArray("GET"));
  EXPECT_TRUE(got.header("authorization").isEmpty());
  EXPECT_TRUE(got.header("cookie").isEmpty());
  EXPECT_FALSE(got.target.contains(QStringLiteral("tok")));

  struct Case {
    const char* name;
    FakeResponse response;
    QString want;
  };
  FakeResponse cut;
  cut.body = QByteArray(4000, 'z');
  cut.closeAfter = 1000;
  const std::vector<Case> cases = {
      {"not found", FakeResponse::text("nope", 404), MarketingCovers::kNotFound},
      {"server error", FakeResponse::text("nope", 500), MarketingCovers::kNotFound},
      {"broken transfer", cut, MarketingCovers::kSaveFailed},
      {"dropped", FakeResponse::dropped(), MarketingCovers::kSaveFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.on(QStringLiteral("7.png"), c.response);
    EXPECT_EQ(testsupport::run(MarketingCovers::save(rec)).value_or(QStringLiteral("not done")), c.want);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), good);
    f.close();
  }
  // A write that fails (the folder is read-only) leaves the old file whole; a superuser writes
  // anyway, so there it is not tried.
  fake.on(QStringLiteral("7.png"), miFile(miPng(argb(0xFF1565C0))));
  const QString folderPath = QFileInfo(path).absolutePath();
  QFile::setPermissions(folderPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QFile probe(folderPath + QStringLiteral("/probe"));
  if (!probe.open(QIODevice::WriteOnly)) {
    EXPECT_EQ(testsupport::run(MarketingCovers::save(rec)).value_or(QStringLiteral("not done")),
              MarketingCovers::kSaveFailed);
  } else {
    probe.close();
    probe.remove();
  }
  QFile::setPermissions(folderPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), good);
  f.close();
  // A name taken by a folder cannot be written: a failure, not a success.
  Json other = record(8);
  ASSERT_TRUE(QDir(folderPath).mkdir(MarketingCovers::fileName(other)));
  fake.on(QStringLiteral("8.png"), miFile(good));
  EXPECT_EQ(testsupport::run(MarketingCovers::save(other)).value_or(QStringLiteral("not done")),
            MarketingCovers::kSaveFailed);
  // Ours: two stories with the same cleaned title and author share the name; the later replaces.
  Json twin = record(9);
  twin["story_title"] = json::of(asText(json::at(rec, "story_title")) + QStringLiteral("?"));
  twin["cover_image"] = "c9.PNG";
  ASSERT_EQ(MarketingCovers::fileName(twin), MarketingCovers::fileName(rec));
  const QByteArray later = miPng(argb(0xFF880E4F));
  fake.on(QStringLiteral("9.png"), miFile(later));
  EXPECT_EQ(testsupport::run(MarketingCovers::save(twin)).value_or(QStringLiteral("not done")), std::nullopt);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), later);
  f.close();
  // An address that is not a web address is never fetched.
  rec["cover_url"] = "file:///etc/passwd";
  EXPECT_EQ(testsupport::run(MarketingCovers::save(rec)).value_or(QStringLiteral("not done")),
            MarketingCovers::kSaveFailed);
}

TEST_F(MiTest, BulkDownloadShowsProgressAndItsSummary) {
  serve();
  open();
  ASSERT_TRUE(idle());
  // All saved.
  screen->_toggleSelect(QStringLiteral("101"));
  screen->_toggleSelect(QStringLiteral("102"));
  tap(screen->floatingButton());
  testsupport::settle();
  QWidget* dlg = app->overlays()->topContent();
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->objectName(), QStringLiteral("downloadProgress"));
  // A tap outside does not close it.
  app->overlays()->dismissTop();
  EXPECT_TRUE(app->overlays()->topContent());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !app->overlays()->topContent(); }));
  testsupport::settle();
  EXPECT_EQ(snack(), u8("✅ ২টি ইমেজ নামানো হয়েছে (Downloads → \"Vellumo\" ফোল্ডার)"));
  EXPECT_TRUE(screen->selection().isEmpty());
  const QDir folder(QDir(downloads.path()).filePath(QStringLiteral("Vellumo")));
  EXPECT_EQ(folder.entryList(QDir::Files).size(), 2);
  EXPECT_TRUE(folder.exists(QStringLiteral("Vellumo_গল্প-101_মিতা-সেন.png")));
  // One of three missing: the count and the first error.
  fake.on(QStringLiteral("104.png"), FakeResponse::text("nope", 404));
  for (const char* k : {"103", "104", "105"}) screen->_toggleSelect(QString::fromLatin1(k));
  tap(screen->downloadSelectedButton());
  testsupport::settle();
  auto* counter = app->overlays()->topContent()->findChild<QLabel*>(QStringLiteral("progressText"));
  ASSERT_TRUE(counter);
  EXPECT_TRUE(counter->text().endsWith(u8(" / ৩")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !app->overlays()->topContent(); }));
  testsupport::settle();
  EXPECT_EQ(snack(), u8("২/৩টি সেভ হয়েছে। ইমেজ নামানো যায়নি (সার্ভারে ফাইলটা পাওয়া যায়নি)।"));
  // One from its card, and the link to the clipboard.
  tap(screen->card(QStringLiteral("106"))->downloadButton());
  EXPECT_EQ(snack(), u8("নামানো হচ্ছে..."));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() != u8("নামানো হচ্ছে..."); }));
  EXPECT_EQ(snack(), u8("✅ নামানো হয়েছে — Downloads ফোল্ডারের \"Vellumo\" ফোল্ডারে দেখুন"));
  screen->_copyLink(QStringLiteral("106"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), fake.baseUrl() + QStringLiteral("/c/106.png"));
  EXPECT_EQ(snack(), u8("ইমেজের লিংক কপি হয়েছে"));
}

TEST_F(MiTest, PreviewShowsTheFactsAndItsButtonsAct) {
  serve();
  open();
  ASSERT_TRUE(idle());
  screen->_showPreview(QStringLiteral("102"));
  testsupport::settle();
  auto* sheet = qobject_cast<mimg::PreviewSheet*>(app->overlays()->topContent());
  ASSERT_TRUE(sheet);
  EXPECT_DOUBLE_EQ(sheet->fraction(), 0.92);
  const auto text = [sheet](const char* n) {
    auto* l = sheet->findChild<QLabel*>(QString::fromLatin1(n));
    return l ? l->text() : QString();
  };
  EXPECT_EQ(text("previewAuthor"), u8("লেখক: মিতা সেন"));
  EXPECT_EQ(text("previewKind"), u8("উপন্যাস · রহস্য · গোয়েন্দা"));
  EXPECT_EQ(text("previewStatus"), u8("✅ প্রকাশিত"));
  EXPECT_EQ(text("usedInfo"), u8("ব্যবহৃত — ফারহান কবির (2026-12-01)"));
  EXPECT_EQ(text("previewFileName"), u8("ফাইলের নাম: Vellumo_গল্প-102_মিতা-সেন.png"));
  auto* price = sheet->findChild<PriceBadge*>(QStringLiteral("previewPrice"));
  ASSERT_TRUE(price);
  EXPECT_EQ(price->look().text, u8("💰 একক বিক্রি · ৳৬০"));
  auto* mark = sheet->findChild<WfButton*>(QStringLiteral("previewMark"));
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->button()->text(),
            u8("↩️ \"ব্যবহৃত\" ব্যাজ তুলে নিন"));
  // The handle drags between half and 95 %.
  QWidget* handle = sheet->handle();
  QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
  QMouseEvent move(QEvent::MouseMove, handle->rect().center() + QPointF(0, 2000),
                   handle->mapToGlobal(handle->rect().center() + QPoint(0, 2000)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &move);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->rect().center());
  EXPECT_DOUBLE_EQ(sheet->fraction(), 0.5);
  // Copy leaves it open; unmark closes it and sends the one id.
  tap(sheet->findChild<WfButton*>(QStringLiteral("previewCopy"))->button());
  EXPECT_EQ(app->overlays()->topContent(), sheet);
  tap(mark->button());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("set_marketing_used.php") == 1; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->overlays()->topContent());
  EXPECT_EQ(fake.requestsTo(QStringLiteral("set_marketing_used.php"))[0].body,
            R"({"token":"tok","story_ids":[102],"used":false})");
  EXPECT_FALSE(mimg::isUsed(screen->items()[1]));
  EXPECT_EQ(screen->usedCount(), 4);
}

TEST_F(MiTest, ClosingMidLoadMidMarkAndMidDownloadTouchesNothing) {
  serve(300);
  open();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_marketing_images.php") == 1; }));
  EXPECT_EQ(screen->bodyKind(), QStringLiteral("loading"));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  delete screen.data();
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();

  open();
  ASSERT_TRUE(idle());
  screen->_toggleSelect(QStringLiteral("101"));
  tap(screen->markButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("set_marketing_used.php") == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  delete screen.data();
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());

  fake.on(QStringLiteral("101.png"), miFile(miPng(Qt::red), 300));
  open();
  ASSERT_TRUE(idle());
  screen->_toggleSelect(QStringLiteral("101"));
  screen->_toggleSelect(QStringLiteral("102"));
  tap(screen->floatingButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("101.png") >= 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  delete screen.data();
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The dialog went with it, the first cover was written, the rest not fetched.
  EXPECT_FALSE(app->overlays()->topContent());
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(MiTest, ACroppedCoverKeepsItsTopWhereTheTitleIs) {
  struct Case {
    const char* name;
    QRectF box;
    QSizeF image;
    QRectF target;
  } cases[] = {
      {"tall cover in a wide box", {2, 2, 200, 200}, {100, 150}, {2, 2, 200, 300}},
      {"wide image in a tall box", {0, 10, 100, 200}, {200, 100}, {-150, 10, 400, 200}},
      {"same shape", {0, 0, 120, 180}, {60, 90}, {0, 0, 120, 180}},
      {"no image", {0, 0, 50, 50}, {0, 0}, {0, 0, 50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mimg::CoverView::cropTarget(c.box, c.image), c.target);
  }
  // On a card: a cover whose top tenth is red shows the red just under the tag, not cut away.
  serve();
  QImage banded(120, 180, QImage::Format_ARGB32);
  banded.fill(argb(0xFF3366CC));
  for (int y = 0; y < 27; ++y)
    for (int x = 0; x < banded.width(); ++x) banded.setPixel(x, y, 0xFFCC2222);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  banded.save(&buf, "PNG");
  fake.on(QStringLiteral("101.png"), miFile(bytes));
  open(900, 820);
  ASSERT_TRUE(idle());
  ASSERT_TRUE(testsupport::pumpUntil([this]() {
    auto* c = screen->card(QStringLiteral("101"));
    return c && c->cover()->state() == mimg::CoverView::State::Shown;
  }));
  testsupport::settle();
  mimg::ImageCard* card = screen->card(QStringLiteral("101"));
  const QImage shot = testsupport::rendered(card);
  const int coverTop = card->cover()->geometry().top();
  EXPECT_TRUE(testsupport::near(shot.pixel(card->width() / 2, coverTop + 40), argb(0xFFCC2222)));
  EXPECT_TRUE(testsupport::near(shot.pixel(card->width() / 2, card->cover()->geometry().bottom() - 20),
                                argb(0xFF3366CC)));
}

TEST_F(MiTest, RendersGridSelectionAndPreviewInBothThemes) {
  serve();
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    ThemeNotifier::isDarkMode.set(dark);
    open(900, 820);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(testsupport::pumpUntil([this]() {
      auto* c = screen->card(QStringLiteral("101"));
      return c && c->cover()->state() == mimg::CoverView::State::Shown;
    }));
    testsupport::settle();
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    testsupport::renderToPng(app.get(), QStringLiteral("marketing_images_grid_") + mode);
    // The cover's blue inside the first card, the page background beside the grid.
    mimg::ImageCard* c = screen->card(QStringLiteral("101"));
    QImage shot = testsupport::rendered(c);
    EXPECT_TRUE(testsupport::near(shot.pixel(c->width() / 2, 150), argb(0xFF3366CC)));
    screen->_toggleSelect(QStringLiteral("101"));
    screen->_toggleSelect(QStringLiteral("103"));
    testsupport::settle();
    testsupport::renderToPng(app.get(), QStringLiteral("marketing_images_selection_") + mode);
    shot = testsupport::rendered(c);
    // The gold border of a selected card, halfway down its left side.
    EXPECT_TRUE(testsupport::near(shot.pixel(1, c->height() / 2), argb(mimg::kGold), 40));
    screen->_clearSelection();
    screen->_showPreview(QStringLiteral("102"));
    testsupport::settle();
    auto* sheet = qobject_cast<mimg::PreviewSheet*>(app->overlays()->topContent());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(testsupport::pumpUntil(
        [sheet]() { return sheet->cover()->state() == mimg::CoverView::State::Shown; }));
    testsupport::settle();
    testsupport::renderToPng(app.get(), QStringLiteral("marketing_images_preview_") + mode);
    const QImage cover = testsupport::rendered(sheet->cover());
    EXPECT_TRUE(testsupport::near(cover.pixel(cover.width() / 2, cover.height() / 2), argb(0xFF3366CC)));
    // Zoom: the wheel changes what the cover shows.
    QWheelEvent wheel(QPointF(20, 20), sheet->cover()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(sheet->cover(), &wheel);
    EXPECT_GT(sheet->cover()->zoom(), 1.4);
    app->overlays()->closeAll();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
  }
}

TEST(MiSampleTest, ContentManagerSearchesFiltersMarksDownloadsAndCopies) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  ASSERT_TRUE(sample.signIn(QStringLiteral("content_manager@vellumo.test"), QStringLiteral("content123")));
  QTemporaryDir downloads;
  MarketingCovers::_setDownloadsForTests(downloads.path());
  ThemeNotifier::isDarkMode.set(true);
  VellumoApp app;
  // Short enough that a first page of 12 reaches past the view by more than the paging threshold:
  // at 860 the view is 670 px tall and the grid ends only 258 px below it, so the list rightly asks
  // for page two at once, in a queued check that lands before or after a wait for the first reply.
  app.resize(1000, 700);
  app.show();
  QPointer<MarketingImagesScreen> page = new MarketingImagesScreen;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  auto idle = [&page]() {
    return testsupport::pumpUntil([&page]() { return !page->isLoading() && !page->isLoadingMore(); });
  };
  ASSERT_TRUE(idle());
  testsupport::settle();
  EXPECT_FALSE(page->isLoadingMore());
  EXPECT_EQ(page->bodyKind(), QStringLiteral("grid"));
  EXPECT_EQ(page->items().size(), 12);
  EXPECT_EQ(page->total(), 30);
  const qint64 used0 = page->usedCount(), unused0 = page->unusedCount();
  EXPECT_EQ(used0 + unused0, 30);
  // Search by author.
  page->searchField()->setText(u8("সুমন"));
  Clock::advance(460);
  ASSERT_TRUE(idle());
  ASSERT_FALSE(page->items().isEmpty());
  for (const Json& r : page->items()) EXPECT_TRUE(asText(json::at(r, "author_name")).contains(u8("সুমন")));
  page->searchField()->clear();
  Clock::advance(460);
  ASSERT_TRUE(idle());
  // The unused ones; mark three.
  page->_setUsedFilter(QStringLiteral("unused"));
  ASSERT_TRUE(idle());
  ASSERT_GE(page->items().size(), 3);
  for (int i = 0; i < 3; ++i) page->_toggleSelect(mimg::idKey(page->items()[i]));
  QTest::mouseClick(page->markButton(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->usedCount() == used0 + 3; }));
  EXPECT_EQ(page->unusedCount(), unused0 - 3);
  EXPECT_EQ(page->total(), unused0 - 3);
  testsupport::settle();
  testsupport::renderToPng(&app, QStringLiteral("marketing_images_sample"));
  // The service keeps the marks.
  page->_setUsedFilter(QStringLiteral("used"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->total(), used0 + 3);
  EXPECT_EQ(asText(json::at(page->items()[0], "marketing_used_by_name")).isEmpty(), false);
  // Two in bulk into the Downloads folder; a link copied.
  page->_toggleSelect(mimg::idKey(page->items()[0]));
  page->_toggleSelect(mimg::idKey(page->items()[1]));
  QTest::mouseClick(page->floatingButton(), Qt::LeftButton);
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return !page->isSelecting() && !app.overlays()->topContent(); }));
  EXPECT_EQ(QDir(QDir(downloads.path()).filePath(QStringLiteral("Vellumo"))).entryList(QDir::Files).size(),
            2);
  EXPECT_EQ(app.messenger()->currentText(), u8("✅ ২টি ইমেজ নামানো হয়েছে (Downloads → \"Vellumo\" ফোল্ডার)"));
  page->_copyLink(mimg::idKey(page->items()[0]));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QStringLiteral(".png")));
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  for (int k = 0; k < 6; ++k) QCoreApplication::processEvents();
  MarketingCovers::_setDownloadsForTests({});

  // A reader is refused: the error block.
  ASSERT_TRUE(sample.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  auto* refused = new MarketingImagesScreen;
  app.navigator()->replaceAll(refused, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([refused]() { return !refused->isLoading(); }));
  EXPECT_EQ(refused->bodyKind(), QStringLiteral("error"));
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  for (int k = 0; k < 6; ++k) QCoreApplication::processEvents();
}

}  // namespace
