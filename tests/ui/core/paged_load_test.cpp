// The page-by-page loader every paged list stands on, driven through a real list and a scripted
// fetch whose replies the test lets through one by one: what a failed page tells and shows, that a
// failing next page is asked for once per scroll towards the end and never in a loop, and that
// page 0 loading holds paging back and drops an older page's reply.
#include <QLabel>
#include <QString>
#include <coroutine>
#include <deque>
#include <gtest/gtest.h>

#include "core/json.h"
#include "core/ui/paged_load.h"
#include "core/ui/scroll_list.h"
#include "services/api_reply.h"
#include "support/test_support.h"

namespace {

const QString kOwnText = QStringLiteral("পাতা আসেনি।");
constexpr int kRow = 100;
constexpr int kNearEnd = 300;

// One asked page, held until the test answers it.
struct Asked {
  qint64 page = 0;
  std::coroutine_handle<> waiting;
  ApiReply reply;
};
// What the request awaits (a task may take its awaiter by value: it points at the page asked).
struct Answer {
  Asked* asked;
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<> h) const { asked->waiting = h; }
  ApiReply await_resume() const { return asked->reply; }
};

Json pageOf(int from, int count, bool more) {
  Json items = Json::array();
  for (int i = 0; i < count; ++i) items.push_back(Json{{"id", from + i}});
  items.push_back("not an entry");  // only objects are entries
  return Json{{"success", true}, {"items", items}, {"has_more", more}};
}

class PagedLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    asked.clear();
    items.clear();
    told.clear();
    shows = 0;
    list = new ScrollList;
    list->resize(400, 600);
    paged = new PagedLoad(list,
                          {.fetch = [this](qint64 page) -> QCoro::Task<ApiReply> {
                             Asked& a = asked.emplace_back();
                             a.page = page;
                             co_return co_await Answer{&a};
                           },
                           .take =
                               [this](const ApiReply&, const QList<Json>& entries, bool reset) {
                                 if (reset) items.clear();
                                 items << entries;
                               },
                           .loaded = {},
                           .empty = [this]() { return items.isEmpty(); },
                           .show =
                               [this]() {
                                 ++shows;
                                 list->clear();
                                 for (int i = 0; i < items.size(); ++i) {
                                   auto* row = new QLabel(QString::number(i));
                                   row->setFixedHeight(kRow);
                                   list->addWidget(row);
                                 }
                                 if (paged->isLoadingMore()) {
                                   auto* footer = new QLabel(QStringLiteral("…"));
                                   footer->setFixedHeight(48);
                                   list->addWidget(footer);
                                 }
                               },
                           .failed = [this](const QString& message) { told << message; }},
                          kOwnText);
    paged->attach(list, kNearEnd);
    list->show();
  }
  void TearDown() override { delete list; }

  // Lets the oldest waiting request through with `reply`.
  void answer(Json reply) {
    ASSERT_FALSE(asked.empty());
    Asked& a = asked.front();
    a.reply = ApiReply(std::move(reply));
    a.waiting.resume();  // the request reads its reply before this returns
    asked.pop_front();
    testsupport::settle();
  }
  int bottom() const { return list->contentHeight() - list->viewport()->height(); }
  // Starts page 0 and answers it with ten entries and more to come.
  void firstPage() {
    paged->load(true);
    answer(pageOf(0, 10, true));
    ASSERT_EQ(items.size(), 10);
    ASSERT_TRUE(asked.empty());  // ten rows of 100 px leave the end of a 600 px list out of reach
  }

  testsupport::Isolation iso;
  ScrollList* list = nullptr;
  PagedLoad* paged = nullptr;
  std::deque<Asked> asked;
  QList<Json> items;
  QStringList told;
  int shows = 0;
};

}  // namespace

TEST_F(PagedLoadTest, AFailureTellsTheServicesWordsOrItsOwnAndShowsTheErrorOnlyOverNothing) {
  struct Case {
    const char* name;
    bool held;  // entries already on the list (a quiet reload of page 0)
    bool nextPage;
    Json reply;
    QString told;
    bool error;
  };
  const Json busy{{"success", false}, {"message", "সার্ভার ব্যস্ত।"}};
  const Json silent{{"success", false}};
  TearDown();  // each case stands on a list of its own
  for (const Case& c : {Case{"FirstPageSilent", false, false, silent, kOwnText, true},
                        Case{"FirstPageWithWords", false, false, busy, QStringLiteral("সার্ভার ব্যস্ত।"), true},
                        Case{"QuietReloadOverEntries", true, false, silent, kOwnText, false},
                        Case{"NextPage", true, true, busy, QStringLiteral("সার্ভার ব্যস্ত।"), false}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.held) firstPage();
    if (c.nextPage) {
      list->setOffset(bottom());
      ASSERT_TRUE(testsupport::pumpUntil([this] { return !asked.empty(); }));
      EXPECT_EQ(asked.front().page, 1);
      EXPECT_TRUE(paged->isLoadingMore());
    } else {
      paged->load(true, !c.held);
    }
    answer(c.reply);
    EXPECT_EQ(told, QStringList{c.told});
    EXPECT_EQ(paged->hasError(), c.error);
    EXPECT_FALSE(paged->isLoading());
    EXPECT_FALSE(paged->isLoadingMore());
    EXPECT_EQ(items.size(), c.held ? 10 : 0);
    EXPECT_EQ(paged->page(), 0);
    EXPECT_EQ(paged->hasMore(), c.held);  // a failed page keeps what the last good one said
    TearDown();
  }
  SetUp();  // for the fixture's own TearDown
}

TEST_F(PagedLoadTest, AFailingNextPageIsAskedForOncePerScrollTowardsTheEndNeverInALoop) {
  firstPage();
  list->setOffset(bottom());
  ASSERT_TRUE(testsupport::pumpUntil([this] { return !asked.empty(); }));
  list->setOffset(bottom());  // on into the footer while the page is asked for
  answer(Json{{"success", false}});
  EXPECT_EQ(told.size(), 1);
  EXPECT_FALSE(paged->mayPage());
  // The footer goes and the list pulls the offset back; rebuilds and a scroll back up ask nothing.
  paged->rebuild();
  list->setOffset(list->offset() - 200);
  testsupport::settle();
  paged->rebuild();
  testsupport::settle();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(told.size(), 1);
  // A scroll towards the end asks once more; this time the page comes and paging goes on.
  list->setOffset(bottom());
  ASSERT_TRUE(testsupport::pumpUntil([this] { return !asked.empty(); }));
  EXPECT_EQ(asked.front().page, 1);
  answer(pageOf(10, 10, false));
  EXPECT_EQ(items.size(), 20);
  EXPECT_EQ(paged->page(), 1);
  EXPECT_FALSE(paged->hasMore());
  EXPECT_EQ(told.size(), 1);
}

TEST_F(PagedLoadTest, PageZeroLoadingHoldsPagingBackAndDropsAnOlderPagesReply) {
  firstPage();
  // A quiet reload: the list stays as it is and no next page is asked while it runs.
  const int before = shows;
  paged->load(true, false);
  EXPECT_EQ(shows, before);
  EXPECT_TRUE(paged->isResetting());
  list->setOffset(bottom());
  testsupport::settle();
  ASSERT_EQ(asked.size(), 1u);
  answer(pageOf(50, 10, true));
  EXPECT_EQ(asInt(json::at(items.first(), "id")), 50);
  // The reader stands at the end: now the next page is asked for.
  ASSERT_TRUE(testsupport::pumpUntil([this] { return !asked.empty(); }));
  EXPECT_EQ(asked.front().page, 1);
  // Page 0 asked again while it runs: the next page's late reply adds nothing to the new list.
  paged->load(true);
  EXPECT_TRUE(paged->isLoading());
  ASSERT_EQ(asked.size(), 2u);
  answer(pageOf(60, 10, true));  // the next page's reply, now stale
  EXPECT_EQ(asInt(json::at(items.first(), "id")), 50);
  EXPECT_EQ(items.size(), 10);
  EXPECT_TRUE(paged->isLoading());
  answer(pageOf(70, 3, false));
  EXPECT_EQ(items.size(), 3);
  EXPECT_EQ(asInt(json::at(items.first(), "id")), 70);
  EXPECT_EQ(paged->page(), 0);
  EXPECT_FALSE(paged->isLoading());
  EXPECT_TRUE(told.isEmpty());
}
