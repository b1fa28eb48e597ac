// The comments tab of the writer's insights driven against the fake service: the summary for
// every state of the answers, relative times on a Bangladesh clock, the rows and their pill opening
// the book's comments and reloading after, failures, closing mid-load, and renders in both looks.
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "fake_service/fake_service.h"
#include "screens/audience/writer_comments_tab.h"
#include "screens/audience/writer_story_comments_screen.h"
#include "services/net_client.h"
#include "support/pixels.h"
#include "ui/purchase/purchase_test_support.h"

using purchasetest::click;
using purchasetest::settle;

namespace {

// The literals here are narrow UTF-8 strings holding Bangla, so they are decoded explicitly before
// being compared with label text.
QString cu(const char* s) { return QString::fromUtf8(s); }

// One book row of the reply. lastAt is Json rather than a string so that a test can pass whatever
// the field might carry, including text that is no date.
Json commentsBook(qint64 id, qint64 total, qint64 unreplied, Json lastAt = "2026-01-01 05:00:00") {
  return Json{{"story_id", id}, {"title", "নদীর ওপারে আলো"}, {"cover_url", ""},
              {"total", total}, {"unreplied", unreplied},    {"last_at", lastAt}};
}

// The unreplied total is given separately and not summed from the books, so each caller has to
// keep the two consistent.
Json commentsReply(Json books, qint64 unreplied) {
  return Json{{"success", true}, {"books", std::move(books)}, {"unreplied_total", unreplied}};
}

// A positive delayMs holds the answer back, which gives a test time to act while the load is still
// pending.
FakeResponse commentsAnswer(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  f.delayMs = delayMs;
  return f;
}

// The tab on a page of its own, as the insights page holds it.
class CommentsHost : public Page {
 public:
  CommentsHost() {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    tab = new WriterCommentsTab;
    l->addWidget(tab);
  }
  // A QPointer turns null when the tab is destroyed with its page, so it can be tested after the
  // page is gone.
  QPointer<WriterCommentsTab> tab;
};

class CommentsTabTest : public ::testing::Test {
 protected:
  // The transport is pointed at the fake before a window exists, because a tab starts loading as
  // soon as its page is pushed.
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("tok-writer");
    sessionUser = SessionUser(Json{{"id", 2}, {"name", "লেখক"}, {"role", "writer"}});
  }
  void TearDown() override {
    // The window goes first, taking its pages with it, so that no widget outlives the transport
    // and session it was built on.
    w.reset();
    NetClient::resetTransportForTests();
    purchasetest::signOut();
  }
  // Registers the reply before pushing the page, since the push itself triggers the first load.
  // Dropping the old window first gives each call in a loop a fresh tab. With wait set it returns
  // once loading has ended and the layout has settled; without it the tab is handed back mid-load.
  WriterCommentsTab* open(const Json& reply, int width = 600, bool wait = true) {
    fake.on(QStringLiteral("writer_analytics.php"), commentsAnswer(reply));
    w.reset();
    w = std::make_unique<purchasetest::AppWindow>(width, 900);
    auto* host = new CommentsHost;
    tab = host->tab;
    purchasetest::pushPage(w->nav(), host);
    if (wait) {
      EXPECT_TRUE(testsupport::pumpUntil([&]() { return tab && !tab->isLoading(); }));
      EXPECT_TRUE(testsupport::waitForReplies());
      settle();
    }
    return tab;
  }
  // Gives an empty string when the tab or the label is absent, so a missing label fails a
  // comparison with real text instead of crashing.
  QString text(const char* name) const {
    auto* l = tab ? tab->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return l ? l->text() : QString();
  }
  // Needs a live tab, unlike text(), as the pointer is not checked here.
  int count(const char* name) const {
    return int(tab->findChildren<QWidget*>(QString::fromLatin1(name)).size());
  }

  testsupport::Isolation iso;
  // Members are destroyed in reverse order, so the fake service outlives the window declared after
  // it.
  FakeService fake;
  std::unique_ptr<purchasetest::AppWindow> w;
  QPointer<WriterCommentsTab> tab;
};

}  // namespace

TEST_F(CommentsTabTest, SummaryForEveryStateOfTheAnswers) {
  // The percentage is the answered share over all books, rounded: totals 3 + 1 with 1 unreplied
  // give 3/4, or 75%, and 2 of 3 gives 67%. With no comments at all there is no share, so a dash
  // stands in. A book gets a pill when something is unreplied and a check when it has comments
  // that are all answered; a book with none gets neither.
  const struct {
    Json books;
    qint64 unreplied;
    const char* percent;
    const char* state;
    int pills, checks;
  } cases[] = {
      {Json::array({commentsBook(1, 3, 1), commentsBook(2, 1, 0)}), 1, "৭৫%",
       "১ জন পাঠক আপনার উত্তরের অপেক্ষায়", 1, 1},
      {Json::array({commentsBook(1, 3, 1)}), 1, "৬৭%", "১ জন পাঠক আপনার উত্তরের অপেক্ষায়", 1, 0},
      {Json::array({commentsBook(1, 0, 0)}), 0, "—", "প্রথম মন্তব্যের অপেক্ষায়…", 0, 0},
      {Json::array({commentsBook(1, 2, 0), commentsBook(2, 5, 0)}), 0, "১০০%", "🎉 সবার উত্তর দেওয়া হয়ে গেছে",
       0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    open(commentsReply(c.books, c.unreplied));
    EXPECT_EQ(text("answeredPercent"), cu(c.percent));
    EXPECT_EQ(text("stateLine"), cu(c.state));
    EXPECT_EQ(count("unrepliedPill"), c.pills);
    EXPECT_EQ(count("answeredCheck"), c.checks);
  }
  // No books is a different state from books without comments: it has its own empty text, while
  // the total line still reads zero.
  open(commentsReply(Json::array(), 0));
  EXPECT_EQ(text("emptyText"), cu("এখনো কোনো প্রকাশিত বই নেই"));
  EXPECT_EQ(text("totalLine"), cu("০টি পাঠকের মন্তব্য"));
}

TEST(CommentsTabAgo, ReadsBangladeshTimeWhateverTheDeviceZone) {
  testsupport::Isolation iso;
  // 10 March 2026, 12:00 in Dhaka.
  Clock::useVirtualTime(QDateTime(QDate(2026, 3, 10), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch());
  const QByteArray oldTz = qgetenv("TZ");
  // Units round down: 11:58:30 is 90 seconds back and reads 1 minute, 11:00:01 is 59:59 back and
  // reads 59 minutes. At 6 days 23 hours it still says 6 days, but at exactly 7 days it switches
  // to a date, with the year added when it is not the current one. A stamp in the future reads as
  // just now, and unparsable text gives an empty string.
  const struct {
    const char* stamp;
    const char* want;
  } cases[] = {{"2026-03-10 11:58:30", "১ মিনিট আগে"}, {"2026-03-10 11:00:01", "৫৯ মিনিট আগে"},
               {"2026-03-09 12:01:00", "২৩ ঘণ্টা আগে"}, {"2026-03-03 13:00:00", "৬ দিন আগে"},
               {"2026-03-03 12:00:00", "৩ মার্চ"},      {"2024-03-05 09:00:00", "৫ মার্চ ২০২৪"},
               {"2026-03-10 12:05:00", "এইমাত্র"},      {"কাল", ""}};
  for (const char* zone : {"America/New_York", "Asia/Dhaka"}) {
    SCOPED_TRACE(zone);
    qputenv("TZ", zone);
    // The C library picks up a changed TZ only when tzset is called.
    tzset();
    for (const auto& c : cases) EXPECT_EQ(WriterCommentsTab::_ago(Json(c.stamp)), cu(c.want)) << c.stamp;
  }
  qputenv("TZ", oldTz);
  tzset();
}

TEST_F(CommentsTabTest, RowsOpenTheCommentsAndTheTabReloadsAfter) {
  // The last comment time is not a date, so the relative time is empty and the count line expected
  // below ends right after its label and a space.
  open(commentsReply(Json::array({commentsBook(7, 3, 2, "বেঠিক")}), 2));
  auto* line = tab->findChild<QLabel*>(QStringLiteral("countLine"));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text(), cu("💬 ৩টি মন্তব্য · সর্বশেষ "));
  EXPECT_EQ(text("unrepliedText"), cu("২টির উত্তর বাকি"));
  // The opened page loads its comments from the same script: count the tab's own loads only.
  auto bookLoads = [&]() {
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("writer_analytics.php")))
      n += asText(json::at(r.jsonBody(), "action")) == QLatin1String("comment_books");
    return n;
  };
  // Taken before the click, so the checks below show that opening the page causes no book load and
  // that closing it causes one.
  const int before = bookLoads();
  click(tab->findChild<QWidget*>(QStringLiteral("unrepliedPill")));
  auto* page = dynamic_cast<WriterStoryCommentsScreen*>(w->nav()->top());
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->onlyUnreplied());
  EXPECT_EQ(page->storyId(), 7);
  EXPECT_EQ(page->title(), cu("নদীর ওপারে আলো"));
  EXPECT_EQ(bookLoads(), before);
  testsupport::run(w->nav()->maybePop());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return bookLoads() == before + 1; }));
  testsupport::waitForReplies();
  settle();
  // The row is looked up anew because the reload may have replaced the earlier widgets. Clicking
  // it, unlike the pill, opens the page without the unreplied filter.
  click(tab->findChild<QWidget*>(QStringLiteral("bookRow")));
  page = dynamic_cast<WriterStoryCommentsScreen*>(w->nav()->top());
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->onlyUnreplied());
}

// A double click on a row or its pill opens one comments page, and closing it reloads the tab once.
TEST_F(CommentsTabTest, ADoubleClickOpensOnePageAndOneReload) {
  for (const char* control : {"bookRow", "unrepliedPill"}) {
    SCOPED_TRACE(control);
    open(commentsReply(Json::array({commentsBook(7, 3, 2, "বেঠিক")}), 2));
    const auto bookLoads = [&]() {
      int n = 0;
      for (const FakeRequest& r : fake.requestsTo(QStringLiteral("writer_analytics.php")))
        n += asText(json::at(r.jsonBody(), "action")) == QLatin1String("comment_books");
      return n;
    };
    QWidget* target = tab->findChild<QWidget*>(QString::fromLatin1(control));
    ASSERT_TRUE(target);
    const int depth = w->nav()->depth();
    testsupport::doubleClick(target);
    settle();
    EXPECT_EQ(w->nav()->depth(), depth + 1);
    ASSERT_TRUE(dynamic_cast<WriterStoryCommentsScreen*>(w->nav()->top()));
    // Let the opened page finish its own requests before the baseline is counted.
    testsupport::waitForReplies();
    const int before = bookLoads();
    testsupport::run(w->nav()->maybePop());
    // Waiting for at least one load, then draining the replies, gives a surplus reload time to
    // show up in the exact count below.
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return bookLoads() >= before + 1; }));
    EXPECT_TRUE(testsupport::waitForReplies());
    settle();
    EXPECT_EQ(bookLoads(), before + 1);
  }
}

TEST_F(CommentsTabTest, AFailedFirstLoadOffersARetryAndAFailedReloadIsSilent) {
  open(Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}});
  EXPECT_EQ(text("errorText"), cu("সার্ভার ব্যস্ত"));
  fake.on(QStringLiteral("writer_analytics.php"),
          commentsAnswer(commentsReply(Json::array({commentsBook(1, 1, 1)}), 1)));
  click(tab->findChild<QWidget*>(QStringLiteral("retryButton")));
  ASSERT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_EQ(tab->books().size(), 1);
  // This failure carries no message and hits a tab that already has data: the loaded book and its
  // row must stay, with no error text set.
  fake.on(QStringLiteral("writer_analytics.php"), commentsAnswer(Json{{"success", false}}));
  ASSERT_TRUE(testsupport::run(tab->_load()));
  settle();
  EXPECT_EQ(tab->books().size(), 1);
  EXPECT_TRUE(tab->errorText().isEmpty());
  EXPECT_TRUE(tab->findChild<QWidget*>(QStringLiteral("bookRow")));
}

TEST_F(CommentsTabTest, ClosingMidLoadTouchesNothing) {
  // The 300 ms delay keeps the load pending while the page is replaced.
  fake.on(QStringLiteral("writer_analytics.php"), commentsAnswer(commentsReply(Json::array(), 0), 300));
  w = std::make_unique<purchasetest::AppWindow>(600, 900);
  auto* host = new CommentsHost;
  tab = host->tab;
  fake.on(QStringLiteral("writer_analytics.php"), commentsAnswer(commentsReply(Json::array(), 0), 300));
  purchasetest::pushPage(w->nav(), host);
  EXPECT_TRUE(tab->isLoading());
  EXPECT_TRUE(tab->findChild<QWidget*>(QStringLiteral("skeletons")));
  w->nav()->replaceAll(new Page, Navigator::Transition::None);
  settle();
  // The tab must be gone before the late reply is drained below, so that the reply arrives with no
  // tab left to update.
  EXPECT_FALSE(tab);
  EXPECT_TRUE(testsupport::waitForReplies());
  settle();
}

TEST_F(CommentsTabTest, RendersInBothLooks) {
  for (const bool dark : {true, false}) {
    // Set before the tab is built, so its widgets are created in the look under test.
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {380, 900}) {
      open(commentsReply(Json::array({commentsBook(1, 3, 1), commentsBook(2, 12, 0), commentsBook(3, 0, 0)}),
                         1),
           width);
      const QImage shot =
          w->shot(QStringLiteral("writer_comments_tab_%1_%2").arg(dark ? "dark" : "light").arg(width));
      // The colour is sampled 12 pixels in from the card's right edge at half height, mapped to
      // window coordinates because the shot covers the window.
      QWidget* card = tab->findChild<QWidget*>(QStringLiteral("commentsSummary"));
      ASSERT_TRUE(card);
      // The summary card is the saturated accent gradient in both looks.
      const QColor got =
          shot.pixelColor(card->mapTo(w->app.get(), QPoint(card->width() - 12, card->height() / 2)));
      // Saturation runs from 0 to 255, so a grey or near-white surface falls below this bound in
      // either look.
      EXPECT_GT(got.saturation(), 80) << got.name().toStdString();
    }
  }
  // The theme is global state, so dark is put back for whatever runs next.
  ThemeNotifier::isDarkMode.set(true);
}
