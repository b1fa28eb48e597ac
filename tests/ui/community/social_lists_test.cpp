// The two staff lists of social-media summaries and the write page, driven like a staff member
// against a scripted fake service: the search pause, chips and counts, empty lines, state labels,
// failures with and without items, a filter change and a quiet reload racing a page load, the
// summaries' cards (posted, paid, copy, mark, expanded), the write page's episode and its two
// layouts, closing each page mid-request; and the demo accounts' round on the sample service.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/messenger.h"
#include "core/ui/scroll_list.h"
#include "screens/community/social_summaries_screen.h"
#include "screens/community/social_write_list_screen.h"
#include "screens/community/social_write_screen.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/sample_loopback.h"
#include "core/ui/paint.h"
#include "widgets/community/social_summary_box.h"
#include "widgets/plain/plain_page_parts.h"
#include "widgets/workflow/workflow_widgets.h"

namespace {

using testsupport::u8;

// One row of the write list. An empty writer means that no summary has been written. The episode
// id is the story id plus 1000, so story 3 asks for episode 1003, which a test below relies on.
Json writeRow(qint64 id, const char* writer = "") {
  return Json{{"story_id", id},
              {"story_title", QStringLiteral("গল্প %1").arg(id).toStdString()},
              {"author_name", "অনন্যা দাস"},
              {"genre", "রহস্য"},
              {"writer_name", writer},
              {"ep_status", "approved"},
              {"ep_stage", "cm"},
              {"first_episode_id", id + 1000}};
}

// One row of the summaries list. Here the story id and the posted mark are texts, unlike the
// number in writeRow, so the lists are exercised with both forms.
Json summaryRow(qint64 id, const char* posted = "0") {
  return Json{{"story_id", std::to_string(id)},
              {"story_title", QStringLiteral("গল্প %1").arg(id).toStdString()},
              {"author_name", "অনন্যা দাস"},
              {"genre", "রহস্য"},
              {"pricing_type", "পেইড"},
              {"story_status", "approved"},
              {"summary", "নদীর ধারে ছোট্ট গ্রাম, সেখানে বাবার চিঠির খোঁজে ফেরে রাবেয়া।"},
              {"writer_name", "আরিফ হোসেন"},
              {"posted", posted},
              {"posted_by_name", "ফারহান কবির"}};
}

// Rows with consecutive ids: rows(21, 5, true) gives the summaries of stories 21 to 25.
Json rows(qint64 from, int n, bool summaries) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(summaries ? summaryRow(from + i) : writeRow(from + i));
  return out;
}

// One answer of the scripted list.
struct SlAnswer {
  Json reply;
  int delayMs = 0;
};

// A successful list reply. Without counts the chips read 0, and with more set the page may ask for
// the next one.
SlAnswer listOk(Json items, bool more = false, Json counts = Json::object(), int delayMs = 0) {
  return {
      Json{{"success", true}, {"items", std::move(items)}, {"counts", std::move(counts)}, {"has_more", more}},
      delayMs};
}

// Runs a page in the app against one scripted service. The answers are held in the members list,
// episode, episodeDelay and markReply, and are read when a request arrives, so a test can change
// them between two steps and the next request sees the new value.
class SocialListsTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    // The order of the branches matters: the episode has its own endpoint, then "get" and
    // "mark_posted" are picked out by action, and whatever is left is treated as a list request of
    // either screen.
    fake.fallback([this](const FakeRequest& r) {
      const Json body = r.jsonBody();
      const QString action = asText(json::at(body, "action"));
      if (r.endpoint == QLatin1String("get_review_episode.php"))
        return testsupport::jsonReply(episode, episodeDelay);
      // The editor's own load: there is never a saved summary in these tests.
      if (action == QLatin1String("get"))
        return testsupport::jsonReply(Json{{"success", true}, {"summary", nullptr}});
      if (action == QLatin1String("mark_posted")) return testsupport::jsonReply(markReply);
      const SlAnswer a = list(asInt(json::at(body, "page")), asText(json::at(body, "filter")),
                              asText(json::at(body, "search")));
      return testsupport::jsonReply(a.reply, a.delayMs);
    });
  }
  // Opens a list page and returns it after its first load has settled, so the request counts in
  // the tests start from 1. A test that needs to see the page while it loads has to call showInApp
  // itself.
  template <class P>
  P* openList(int width = 700, int height = 900) {
    P* p = showInApp(new P, width, height);
    EXPECT_TRUE(settled(p));
    return p;
  }
  // Three loads can run: one with the spinner, the next page, and a quiet reload that keeps the
  // list on screen. The page is at rest only when none of them does; false means that the wait ran
  // out.
  static bool settled(SocialListFrame* p) {
    return testsupport::pumpUntil(
        [p] { return !p->isLoading() && !p->isLoadingMore() && !p->isResetting(); });
  }
  // The lists, the editor's load and the mark share one endpoint, so requests are told apart by
  // the action in their body. They stay in order of arrival.
  QList<Json> bodies(const char* action) const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("social_summary.php")))
      if (asText(json::at(r.jsonBody(), "action")) == QLatin1String(action)) out << r.jsonBody();
    return out;
  }
  // Story ids as texts, whether the row held a number or a text, so both lists can be compared in
  // the same way.
  static QStringList ids(const SocialListFrame* p) {
    QStringList out;
    for (const Json& e : p->items()) out << textForm(json::at(e, "story_id"));
    return out;
  }
  // Finds widgets by object name and leaves out the hidden ones. isVisibleTo(p) looks only at the
  // chain up to the page, so the result does not depend on whether the window itself is shown.
  template <typename T = QWidget>
  static QList<T*> shown(SocialListFrame* p, const QString& name) {
    QList<T*> out;
    for (T* w : p->list()->content()->findChildren<T*>(name))
      if (w->isVisibleTo(p)) out << w;
    return out;
  }
  // The text of the visible empty line, or a null string when there is none.
  static QString emptyShown(SocialListFrame* p) {
    const QList<QLabel*> l = shown<QLabel>(p, QStringLiteral("emptyLine"));
    return l.isEmpty() ? QString() : l.first()->text();
  }
  // The ASSERT ends only this helper, so after a null widget the calling test goes on. The
  // settling lets the click's direct effects happen, but does not wait for a reply.
  static void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    testsupport::settle();
  }
  QString snack() const { return app->messenger()->currentText(); }

  // By default each list is empty, has no counts and no further page.
  std::function<SlAnswer(qint64, const QString&, const QString&)> list =
      [](qint64, const QString&, const QString&) { return listOk(Json::array()); };
  // The blank line between the two is there on purpose: the story box must drop it.
  Json episode = Json{{"success", true}, {"episode", Json{{"content", "প্রথম লাইন\n\nদ্বিতীয় লাইন"}}}};
  int episodeDelay = 0;
  Json markReply = Json{{"success", true}, {"message", "চিহ্ন দেওয়া হলো।"}};
};

TEST_F(SocialListsTest, TheSearchWaitsForAPauseAndOnlyANewTextReloads) {
  auto* p = openList<SocialWriteListScreen>();
  ASSERT_EQ(bodies("write_list").size(), 1);
  // A letter typed and deleted within the pause: nothing is sent.
  p->searchField()->setFocus();
  // Time moves only through Clock::advance here. After the letter is deleted the text is again the
  // one last sent, so the end of the pause must find nothing new.
  testsupport::typeText(p->searchField(), u8("ক"));
  Clock::advance(200);
  QTest::keyClick(p->searchField(), Qt::Key_Backspace);
  Clock::advance(SocialListFrame::kSearchPauseMs + 10);
  testsupport::settle();
  EXPECT_EQ(bodies("write_list").size(), 1);
  testsupport::typeText(p->searchField(), u8("চা"));
  EXPECT_TRUE(p->clearAction()->isVisible());
  // One millisecond short of the pause must send nothing; the single millisecond further down then
  // triggers the request. This pins the exact length.
  Clock::advance(SocialListFrame::kSearchPauseMs - 1);
  testsupport::settle();
  EXPECT_EQ(bodies("write_list").size(), 1);
  Clock::advance(1);
  ASSERT_TRUE(testsupport::pumpUntil([this] { return bodies("write_list").size() == 2; }));
  EXPECT_EQ(asText(json::at(bodies("write_list").last(), "search")), u8("চা"));
  ASSERT_TRUE(settled(p));
  // The clear button empties the field and reloads at once.
  p->clearAction()->trigger();
  // The clock is not advanced after the clear, so the reload cannot have waited for the search
  // pause.
  ASSERT_TRUE(testsupport::pumpUntil([this] { return bodies("write_list").size() == 3; }));
  EXPECT_EQ(asText(json::at(bodies("write_list").last(), "search")), QString());
  EXPECT_TRUE(p->searchField()->text().isEmpty());
  EXPECT_FALSE(p->clearAction()->isVisible());
}

TEST_F(SocialListsTest, ChipsShowTheirCountsAndOnlyANewFilterReloads) {
  list = [](qint64, const QString& filter, const QString&) {
    // The second filter's answer is held back, so its spinner can be seen.
    return listOk(rows(1, 2, false), false, Json{{"todo", "12"}, {"done", "বারো"}},
                  filter == QLatin1String("done") ? 300 : 0);
  };
  auto* p = openList<SocialWriteListScreen>();
  // Counts are read as whole numbers and shown in Bengali digits: the text "12" becomes ১২, and
  // the word sent for "done" becomes ০.
  EXPECT_EQ(p->chipButton(QStringLiteral("todo"))->text(), u8("⏳ লেখা বাকি (১২)"));
  EXPECT_EQ(p->chipButton(QStringLiteral("done"))->text(), u8("✅ লেখা হয়েছে (০)"));
  EXPECT_EQ(p->chipButton(QStringLiteral("all"))->text(), u8("সব (০)"));  // missing
  click(p->chipButton(QStringLiteral("todo")));
  // Gives a wrongly sent request time to arrive before the count is checked.
  testsupport::waitForReplies();
  EXPECT_EQ(bodies("write_list").size(), 1);  // the selected chip sends nothing
  click(p->chipButton(QStringLiteral("done")));
  EXPECT_TRUE(p->isLoading());  // with the spinner
  ASSERT_TRUE(settled(p));
  ASSERT_EQ(bodies("write_list").size(), 2);
  EXPECT_EQ(asText(json::at(bodies("write_list").last(), "filter")), QStringLiteral("done"));
  // A new filter starts again at page 0.
  EXPECT_EQ(asInt(json::at(bodies("write_list").last(), "page")), 0);
  EXPECT_TRUE(p->chipButton(QStringLiteral("done"))->property("selected").toBool());

  // The summaries list has its own three.
  auto* s = openList<SocialSummariesScreen>();
  EXPECT_EQ(s->filter(), QStringLiteral("pending"));
  // The summaries list sends its default filter with the very first request, under the action
  // "list".
  EXPECT_EQ(asText(json::at(bodies("list").first(), "filter")), QStringLiteral("pending"));
  QStringList labels;
  for (const char* key : {"pending", "posted", "all"})
    labels << s->chipButton(QString::fromLatin1(key))->text();
  EXPECT_EQ(labels, (QStringList{u8("⏳ পোস্ট বাকি (০)"), u8("✅ পোস্ট হয়েছে (০)"), u8("সব (০)")}));
}

TEST_F(SocialListsTest, TheEmptyLinesFollowTheSearchAndTheFilter) {
  auto* p = openList<SocialWriteListScreen>();
  // Only the filter of unwritten stories has its own happy line, because an empty list there means
  // the work is done. The other filters show the plain one.
  EXPECT_EQ(emptyShown(p), u8("🎉 সব গল্পের সামারি লেখা হয়ে গেছে"));
  for (const char* key : {"done", "all"}) {
    click(p->chipButton(QString::fromLatin1(key)));
    ASSERT_TRUE(settled(p));
    EXPECT_EQ(emptyShown(p), u8("এই তালিকায় কিছু নেই")) << key;
  }
  // The spaces around the word must be trimmed before it is searched for and shown. Setting the
  // text from code starts the pause just as typing does.
  p->searchField()->setText(u8(" নেই "));
  Clock::advance(SocialListFrame::kSearchPauseMs);
  ASSERT_TRUE(testsupport::pumpUntil([p] { return p->search() == u8("নেই"); }));
  ASSERT_TRUE(settled(p));
  EXPECT_EQ(emptyShown(p), u8("\"নেই\" পাওয়া যায়নি"));
  click(p->chipButton(QStringLiteral("todo")));
  ASSERT_TRUE(settled(p));
  EXPECT_EQ(emptyShown(p), u8("\"নেই\" পাওয়া যায়নি"));
  EXPECT_EQ(asText(json::at(bodies("write_list").last(), "search")), u8("নেই"));  // kept across chips

  auto* s = openList<SocialSummariesScreen>();
  EXPECT_EQ(emptyShown(s), u8("এই তালিকায় কিছু নেই"));
}

TEST_F(SocialListsTest, TheStateLabelTestsStatusBeforeStage) {
  // The first two rows hold the rule. "approved" with stage "editor" is published and
  // "needs_revision" with stage "cm" is with the writer, so the status decides first. Only then
  // does the stage count, and anything unknown or empty falls back to the review label.
  struct Case {
    const char* status;
    const char* stage;
    const char* label;
  } cases[] = {{"approved", "editor", "🟢 প্রকাশিত"},
               {"needs_revision", "cm", "✍️ লেখকের কাছে"},
               {"pending", "cm", "📋 Content Manager-এর কাছে"},
               {"pending", "editor", "🧑💻 Editor-এর কাছে"},
               {"pending", "reviewer", "🔍 রিভিউ চলছে"},
               {"", "", "🔍 রিভিউ চলছে"}};
  for (const Case& c : cases)
    EXPECT_EQ(SocialWriteListScreen::_stateLabel(Json{{"ep_status", c.status}, {"ep_stage", c.stage}}),
              u8(c.label))
        << c.status << " " << c.stage;
  // On a card, with the writer's line when written.
  list = [](qint64, const QString&, const QString&) {
    return listOk(Json::array({writeRow(1, "আরিফ হোসেন"), writeRow(2)}));
  };
  auto* p = openList<SocialWriteListScreen>();
  const QList<QWidget*> cards = shown(p, QStringLiteral("writeCard"));
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("stateLabel"))->text(),
            u8("🟢 প্রকাশিত"));
  EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("writerLine"))->text(), u8("✔ লিখেছেন: আরিফ হোসেন"));
  // Without a writer the label is not created at all, rather than left empty.
  EXPECT_FALSE(cards[1]->findChild<QLabel*>(QStringLiteral("writerLine")));
  EXPECT_EQ(cards[1]->findChild<QLabel*>(QStringLiteral("cardMeta"))->text(), u8("লেখক: অনন্যা দাস · রহস্য"));
}

TEST_F(SocialListsTest, AFailureShowsTheErrorBodyOnlyWhenNothingIsHeld) {
  // The script by call: 1 fails without a message, 2 gives 20 rows with more to come, 3 is a
  // refused reload with its own message, and each later call for page 1 fails. The test on call 3
  // stands before the one on the page, as that reload asks for page 0.
  int calls = 0;
  list = [&calls](qint64 page, const QString&, const QString&) {
    ++calls;
    if (calls == 1) return SlAnswer{Json{{"success", false}}};
    if (calls == 3) return SlAnswer{Json{{"success", false}, {"message", "সার্ভার ব্যস্ত।"}}};
    if (page == 1) return SlAnswer{Json{{"success", false}}};
    return listOk(rows(1, 20, false), true);
  };
  // The low window makes 20 rows long enough to scroll. A list that did not fill it would ask for
  // page 1 by itself and upset the order of the calls.
  auto* p = openList<SocialWriteListScreen>(700, 700);
  EXPECT_TRUE(p->hasError());
  EXPECT_EQ(snack(), u8("তালিকা আনা যায়নি।"));
  ASSERT_EQ(shown(p, QStringLiteral("errorBody")).size(), 1);
  click(shown<QPushButton>(p, QStringLiteral("retryButton")).value(0));
  ASSERT_TRUE(settled(p));
  EXPECT_EQ(p->items().size(), 20);
  // A failed reset with items on screen: the snack only.
  testsupport::run(p->_load(true));
  EXPECT_FALSE(p->hasError());
  EXPECT_EQ(p->items().size(), 20);
  EXPECT_EQ(snack(), u8("সার্ভার ব্যস্ত।"));
  EXPECT_TRUE(shown(p, QStringLiteral("errorBody")).isEmpty());
  // A failed next page: the snack, the list kept and has-more still set.
  app->messenger()->hideCurrent();
  // An offset far beyond the content stands for the very end of the list.
  p->list()->setOffset(100000);
  ASSERT_TRUE(testsupport::pumpUntil([this] { return bodies("write_list").size() == 4; }));
  ASSERT_TRUE(settled(p));
  testsupport::waitForReplies();
  EXPECT_EQ(asInt(json::at(bodies("write_list").last(), "page")), 1);
  EXPECT_EQ(p->items().size(), 20);
  // The page number goes up only on success, so the next attempt asks for page 1 again and skips
  // nothing.
  EXPECT_EQ(p->page(), 0);
  EXPECT_TRUE(p->hasMore());
  EXPECT_EQ(snack(), u8("তালিকা আনা যায়নি।"));
  EXPECT_EQ(bodies("write_list").size(), 4);  // no loop of retries without a scroll
  // Scrolling to the end again asks for the failed page again.
  p->list()->setOffset(p->list()->offset() - 400);
  testsupport::settle();
  // The 400 pixels scrolled back lie outside the 300 near the end, so this counts as a fresh
  // arrival there and sends the request again.
  p->list()->setOffset(100000);
  ASSERT_TRUE(testsupport::pumpUntil([this] { return bodies("write_list").size() == 5; }));
  EXPECT_EQ(asInt(json::at(bodies("write_list").last(), "page")), 1);
}

TEST_F(SocialListsTest, NextPagesComeStrictlyWithinThreeHundredPixelsAndAShortPageFillsItself) {
  for (const bool summaries : {false, true}) {
    SCOPED_TRACE(summaries);
    const char* action = summaries ? "list" : "write_list";
    // Captured by reference in the script below, so lowering it later changes what the next opened
    // page receives.
    int firstRows = 20;
    list = [&](qint64 page, const QString&, const QString&) {
      return page == 0 ? listOk(rows(1, firstRows, summaries), true) : listOk(rows(100, 2, summaries), false);
    };
    // The return type is spelled out because the two branches return different classes, which a
    // lambda could not deduce by itself.
    auto open = [&]() -> SocialListFrame* {
      if (summaries) return openList<SocialSummariesScreen>(700, 700);
      return openList<SocialWriteListScreen>(700, 700);
    };
    // A long first page waits for the scroll; exactly 300 pixels left is not yet "within".
    SocialListFrame* p = open();
    testsupport::settle();
    ASSERT_EQ(bodies(action).size(), 1);
    ScrollList* l = p->list();
    // Without this much content the boundary could not be tested: the list would start within
    // reach of its end and load at once.
    ASSERT_GT(l->contentHeight(), l->viewport()->height() + SocialListFrame::kNearEnd);
    const int max = l->contentHeight() - l->viewport()->height();
    // Leaves exactly kNearEnd pixels below the view, which must not load yet. One pixel further
    // leaves 299, and that does.
    l->setOffset(max - SocialListFrame::kNearEnd);
    testsupport::settle();
    EXPECT_EQ(bodies(action).size(), 1);
    l->setOffset(max - SocialListFrame::kNearEnd + 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return bodies(action).size() == 2; }));
    EXPECT_EQ(asInt(json::at(bodies(action).last(), "page")), 1);
    ASSERT_TRUE(settled(p));
    // A first page too short to scroll asks for the next one by itself, once: else its other pages
    // could never be reached.
    firstRows = 1;
    p = open();
    // Two requests came from the first half; the new page adds its page 0 and, being too short to
    // scroll, its page 1, which makes four.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return bodies(action).size() == 4; }));
    ASSERT_TRUE(settled(p));
    testsupport::settle();
    // No fifth request follows: page 1 said that there is no more, although the 1 + 2 rows still
    // do not fill the window.
    EXPECT_EQ(bodies(action).size(), 4);
    EXPECT_EQ(asInt(json::at(bodies(action).last(), "page")), 1);
    EXPECT_EQ(p->items().size(), 3);
  }
}

TEST_F(SocialListsTest, AFilterChangeDuringAPageLoadDropsThePage) {
  // The delays set up the race: page 1 answers after 300 ms, while the new filter answers after
  // 100 ms and so is on screen before the old page arrives.
  list = [](qint64 page, const QString& filter, const QString&) {
    if (filter == QLatin1String("done")) return listOk(rows(500, 2, false), false, {}, 100);
    if (page == 1) return listOk(rows(21, 20, false), false, {}, 300);
    return listOk(rows(1, 20, false), true);
  };
  auto* p = openList<SocialWriteListScreen>(700, 700);
  p->list()->setOffset(100000);
  // The chip may be tapped only once the page load is under way, or there would be nothing to
  // drop.
  ASSERT_TRUE(testsupport::pumpUntil([p] { return p->isLoadingMore(); }));
  click(p->chipButton(QStringLiteral("done")));
  ASSERT_TRUE(settled(p));
  // The list is already settled here; this waits for the late page as well, since only its arrival
  // can show that its rows are ignored.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(ids(p), (QStringList{"500", "501"}));
  EXPECT_EQ(p->page(), 0);
}

TEST_F(SocialListsTest, AQuietReloadHoldsPagingBackUntilPageZeroSettles) {
  // The pending list: story 1 goes once it is marked posted.
  bool marked = false;
  // Once marked, page 0 starts at story 2, the pending count drops from 25 to 24, and the answer
  // takes 300 ms so that the reload can be observed.
  list = [&marked](qint64 page, const QString&, const QString&) {
    if (page == 1) return listOk(rows(21, 5, true));
    Json items = rows(marked ? 2 : 1, 20, true);
    return listOk(items, true, Json{{"pending", marked ? 24 : 25}}, marked ? 300 : 0);
  };
  auto* s = openList<SocialSummariesScreen>(700, 700);
  ASSERT_EQ(ids(s).first(), QStringLiteral("1"));
  // Set before the click, because the reload that follows the mark reads it.
  marked = true;
  QList<QPushButton*> marks = shown<QPushButton>(s, QStringLiteral("postedButton"));
  ASSERT_FALSE(marks.isEmpty());
  click(marks.first());
  ASSERT_TRUE(testsupport::pumpUntil([s] { return s->isResetting(); }));
  EXPECT_FALSE(s->isLoading());  // no spinner: the list stays on screen
  s->list()->setOffset(100000);  // the end is reached meanwhile
  testsupport::processFor(100);
  // The two are the first load and the reload. A page asked for now would be counted from the old
  // list, in which story 1 still held a place.
  EXPECT_EQ(bodies("list").size(), 2);  // no page asked during the reload
  ASSERT_TRUE(testsupport::pumpUntil([s] { return !s->isResetting(); }));
  ASSERT_TRUE(settled(s));
  // Only the start of the list and the absence of story 1 are checked, since the view stands at
  // the end and a further page may have been added by now.
  const QStringList got = ids(s);
  EXPECT_FALSE(got.contains(QStringLiteral("1")));
  EXPECT_EQ(got.first(), QStringLiteral("2"));
  EXPECT_EQ(s->count(QStringLiteral("pending")), 24);
  // The mark's body, in order.
  ASSERT_EQ(bodies("mark_posted").size(), 1);
  // Compared as text, so the order of the keys counts too. The row carried the id as the text "1",
  // but it must be sent as a number.
  EXPECT_EQ(json::dump(bodies("mark_posted").first()),
            R"({"token":"tok","action":"mark_posted","story_id":1,"posted":true})");
  EXPECT_EQ(snack(), u8("চিহ্ন দেওয়া হলো।"));
}

TEST_F(SocialListsTest, PostedAndPaidReadTheirExactValues) {
  // Only the number 1 and the exact text "1" mean posted. The boolean true and "1 " with a
  // trailing space do not.
  struct Posted {
    Json value;
    bool posted;
  } posted[] = {{1, true}, {"1", true}, {true, false}, {"0", false}, {nullptr, false}, {"1 ", false}};
  for (const Posted& c : posted)
    EXPECT_EQ(SocialSummariesScreen::isPosted(Json{{"posted", c.value}}), c.posted) << c.value.dump();
  // Paid needs the exact Bengali word: the English "paid", an empty value, null and the word with
  // a trailing space all read as free. In the same way only "approved" reads as published.
  struct Meta {
    Json pricing, status;
    const char* text;
  } metas[] = {{"পেইড", "approved", "লেখক: ক · খ · পেইড · প্রকাশিত"},
               {"paid", "pending", "লেখক: ক · খ · ফ্রি · এখনো প্রকাশিত নয়"},
               {"", nullptr, "লেখক: ক · খ · ফ্রি · এখনো প্রকাশিত নয়"},
               {nullptr, "approved", "লেখক: ক · খ · ফ্রি · প্রকাশিত"},
               {"পেইড ", "approved", "লেখক: ক · খ · ফ্রি · প্রকাশিত"}};
  for (const Meta& m : metas) {
    Json item{{"author_name", "ক"}, {"genre", "খ"}, {"pricing_type", m.pricing}, {"story_status", m.status}};
    EXPECT_EQ(SocialSummariesScreen::metaText(item), u8(m.text)) << m.pricing.dump();
  }
}

TEST_F(SocialListsTest, CopyPutsOnlyTheSummaryOnTheClipboard) {
  // A row without any summary key, to see what its copy button does.
  Json bare = summaryRow(7);
  bare.erase("summary");
  list = [bare](qint64, const QString&, const QString&) {
    return listOk(Json::array({summaryRow(3), bare}));
  };
  auto* s = openList<SocialSummariesScreen>();
  const QList<QPushButton*> copies = shown<QPushButton>(s, QStringLiteral("copyButton"));
  ASSERT_EQ(copies.size(), 2);
  click(copies[0]);
  EXPECT_EQ(QApplication::clipboard()->text(), asText(summaryRow(3)["summary"]));
  // Puts a known text on the clipboard, so that the empty text found after the click must have
  // come from the copy itself.
  QApplication::clipboard()->setText(QStringLiteral("আগের লেখা"));
  click(copies[1]);
  EXPECT_EQ(QApplication::clipboard()->text(), QString());
  EXPECT_EQ(snack(), SocialSummariesScreen::kCopied);
  EXPECT_EQ(app->messenger()->currentDuration(), 4000);
}

TEST_F(SocialListsTest, MarkingUnderAllKeepsTheCardWithItsBadgeAndAFailedMarkDoesNotReload) {
  bool posted = false;
  list = [&posted](qint64, const QString&, const QString&) {
    // The same story before and after the mark. The poster's name is blanked while it is not
    // posted, as the row helper always fills it in.
    Json row = summaryRow(4, posted ? "1" : "0");
    if (!posted) row["posted_by_name"] = "";
    return listOk(Json::array({row}));
  };
  auto* s = openList<SocialSummariesScreen>();
  // Under "all" the story stays in the list after it is marked, so its changed card can be looked
  // at. This is the second list request.
  click(s->chipButton(QStringLiteral("all")));
  ASSERT_TRUE(settled(s));
  QWidget* card = shown(s, QStringLiteral("summaryCard")).value(0);
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->findChild<QLabel*>(QStringLiteral("postedBadge")));
  QPushButton* mark = card->findChild<QPushButton*>(QStringLiteral("postedButton"));
  EXPECT_EQ(mark->text(), u8("পোস্ট হয়েছে"));
  // Refused: the snack, no reload, the card as it was.
  markReply = Json{{"success", false}, {"message", "অনুমতি নেই।"}};
  click(mark);
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(snack(), u8("অনুমতি নেই।"));
  // Still the opening and the chip: a refused mark must not reload the list.
  EXPECT_EQ(bodies("list").size(), 2);
  markReply = Json{{"success", true}, {"message", "পোস্ট হয়েছে।"}};
  posted = true;
  // The button is looked up again instead of using the earlier pointer, which is good only as long
  // as its card has not been rebuilt. The card is fetched anew after the reload for the same
  // reason.
  click(shown<QPushButton>(s, QStringLiteral("postedButton")).value(0));
  ASSERT_TRUE(testsupport::pumpUntil([this] { return bodies("list").size() == 3; }));
  ASSERT_TRUE(settled(s));
  testsupport::settle();
  card = shown(s, QStringLiteral("summaryCard")).value(0);
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->property("posted").toBool());
  EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("postedBadge"))->text(), u8("✅ পোস্ট হয়েছে"));
  EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("posterLine"))->text(), u8("পোস্ট করেছেন: ফারহান কবির"));
  mark = card->findChild<QPushButton*>(QStringLiteral("postedButton"));
  EXPECT_EQ(mark->text(), u8("চিহ্ন তুলুন"));
  // Sent from a card that was not posted yet, so the mark asks for true.
  EXPECT_TRUE(json::at(bodies("mark_posted").last(), "posted").get<bool>());
  // The undo button is grey, the green of the posted border shows on the card.
  const QImage shot = mark->grab().toImage();
  EXPECT_TRUE(
      testsupport::near(shot.pixel(shot.width() * 7 / 8, shot.height() / 2), QColor::fromRgba(0xFF6B7280)));
  // The cast is unchecked and relies on the summary card being an OutlinedBox; a change of the
  // card's class has to be followed here.
  EXPECT_EQ(static_cast<plain_page::OutlinedBox*>(card)->outline(),
            withAlphaPct(QColor::fromRgba(0xFF22A06B), 50));
}

TEST_F(SocialListsTest, ExpandedCardsSurviveReloadsAndFilterChanges) {
  // The "posted" filter gives an empty list, so the card goes away completely and has to be built
  // again on the way back.
  list = [](qint64, const QString& filter, const QString&) {
    Json items = Json::array({summaryRow(8)});
    items[0]["summary"] = "এক লাইন।";
    if (filter == QLatin1String("posted")) items = Json::array();
    return listOk(items);
  };
  auto* s = openList<SocialSummariesScreen>();
  QPushButton* more = shown<QPushButton>(s, QStringLiteral("expandButton")).value(0);
  ASSERT_TRUE(more);
  EXPECT_EQ(more->text(), u8("পুরোটা দেখুন ▼"));  // even for one line
  click(more);
  // The open state is kept by the page under the story's id as text, not in the card, which is why
  // it outlives the card.
  EXPECT_TRUE(s->expanded().contains(QStringLiteral("8")));
  EXPECT_EQ(shown<QPushButton>(s, QStringLiteral("expandButton")).value(0)->text(), u8("ছোট করুন ▲"));
  click(s->chipButton(QStringLiteral("posted")));
  ASSERT_TRUE(settled(s));
  click(s->chipButton(QStringLiteral("pending")));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(shown<QPushButton>(s, QStringLiteral("expandButton")).value(0)->text(), u8("ছোট করুন ▲"));
  // A tap on the text closes it again.
  click(s->list()->content()->findChildren<QWidget*>(QStringLiteral("summaryText")).last());
  EXPECT_FALSE(s->expanded().contains(QStringLiteral("8")));
}

TEST_F(SocialListsTest, ALongSummaryShowsFiveLinesUntilExpanded) {
  list = [](qint64, const QString&, const QString&) {
    Json items = Json::array({summaryRow(9)});
    QString longText;
    // Twelve short lines, well over the five that show while collapsed.
    for (int i = 0; i < 12; ++i) longText += QStringLiteral("লাইন %1\n").arg(i);
    items[0]["summary"] = longText.toStdString();
    return listOk(items);
  };
  auto* s = openList<SocialSummariesScreen>();
  QWidget* text = s->list()->content()->findChildren<QWidget*>(QStringLiteral("summaryText")).value(0);
  ASSERT_TRUE(text);
  // The height is stored as a number now, because the widget is looked up again after the click.
  const int collapsed = text->height();
  click(shown<QPushButton>(s, QStringLiteral("expandButton")).value(0));
  testsupport::settle();
  // Takes the last match, so that a replaced text widget still under the content would not be
  // measured in place of the new one.
  text = s->list()->content()->findChildren<QWidget*>(QStringLiteral("summaryText")).last();
  // Twelve lines against five is 2.4 times the height, so more than double can be asked for
  // without depending on the font.
  EXPECT_GT(text->height(), collapsed * 2);
}

TEST_F(SocialListsTest, ReturningFromTheWritePageReloadsWithoutTheSpinner) {
  // The 150 ms keep the reload running long enough to see its flags after the return.
  list = [](qint64, const QString&, const QString&) {
    return listOk(Json::array({writeRow(5)}), false, {}, 150);
  };
  auto* p = openList<SocialWriteListScreen>();
  click(shown(p, QStringLiteral("writeCard")).value(0));
  ASSERT_TRUE(testsupport::pumpUntil([this] { return app->navigator()->findChild<SocialWriteScreen*>(); }));
  auto* w = app->navigator()->findChild<SocialWriteScreen*>();
  EXPECT_EQ(wholeNumberOf(json::at(w->item(), "story_id")), 5);
  ASSERT_TRUE(testsupport::pumpUntil([w] { return !w->isLoading(); }));
  // Lets the write page's own requests finish first, so that the reload is the only one under way
  // after the pop.
  testsupport::waitForReplies();
  app->navigator()->maybePop();
  ASSERT_TRUE(testsupport::pumpUntil([this] { return bodies("write_list").size() == 2; }));
  // The pair tells a quiet reload from a full one: the list is being fetched again, but without
  // the spinner that would hide the rows.
  EXPECT_FALSE(p->isLoading());
  EXPECT_TRUE(p->isResetting());
  ASSERT_TRUE(settled(p));
  EXPECT_EQ(asInt(json::at(bodies("write_list").last(), "page")), 0);
}

// ---- the write page ----

class SocialWritePageTest : public SocialListsTest {
 protected:
  // Opens the write page and waits for the episode, then for the other replies such as the
  // editor's, so both halves are filled when it returns.
  SocialWriteScreen* openWrite(Json item, int width = 700, int height = 900) {
    auto* w = showInApp(new SocialWriteScreen(std::move(item)), width, height);
    EXPECT_TRUE(testsupport::pumpUntil([w] { return !w->isLoading(); }));
    testsupport::waitForReplies();
    testsupport::settle();
    return w;
  }
  int episodeRequests() const {
    return int(fake.requestsTo(QStringLiteral("get_review_episode.php")).size());
  }
};

TEST_F(SocialWritePageTest, NoFirstEpisodeMeansNoRequest) {
  // Null, a word and 0 are all unusable as an episode id. The request count is shared by the three
  // rounds and has to stay 0 throughout.
  for (Json id : {Json(nullptr), Json("x"), Json(0)}) {
    Json item = writeRow(3);
    item["first_episode_id"] = id;
    SocialWriteScreen* w = openWrite(item);
    EXPECT_EQ(w->error(), u8("এই গল্পের পর্ব পাওয়া যায়নি।")) << id.dump();
    EXPECT_EQ(episodeRequests(), 0);
    QPushButton* retry = w->findChild<QPushButton*>(QStringLiteral("retryButton"));
    ASSERT_TRUE(retry);
    // Retry must not send anything either, since the row still has no episode to ask for.
    click(retry);
    EXPECT_EQ(w->error(), u8("এই গল্পের পর্ব পাওয়া যায়নি।"));
    EXPECT_EQ(episodeRequests(), 0);
  }
}

TEST_F(SocialWritePageTest, TheEpisodeTextFailuresAndBlankContent) {
  SocialWriteScreen* w = openWrite(writeRow(3));
  ASSERT_EQ(episodeRequests(), 1);
  EXPECT_EQ(asInt(json::at(fake.requestsTo(QStringLiteral("get_review_episode.php")).first().jsonBody(),
                           "episode_id")),
            1003);
  ASSERT_TRUE(w->storyBox());
  // Two lines out of three: the blank one between the paragraphs is dropped.
  EXPECT_EQ(w->storyBox()->lines(), (QStringList{u8("প্রথম লাইন"), u8("দ্বিতীয় লাইন")}));
  EXPECT_EQ(w->storyBox()->height(), SocialWriteScreen::kNarrowStoryHeight);
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), u8("গল্প 3"));
  // The first refusal shows the service's own message. In the second "success" is the text "true"
  // and not the boolean, so it counts as a failure and gets the default message.
  struct Case {
    Json reply;
    const char* error;
  } cases[] = {{Json{{"success", false}, {"message", "পর্বটি পাওয়া যায়নি।"}}, "পর্বটি পাওয়া যায়নি।"},
               {Json{{"success", "true"}}, "গল্প আনা যায়নি।"}};
  for (const Case& c : cases) {
    // Set before the page is opened, because opening it sends the request.
    episode = c.reply;
    w = openWrite(writeRow(3));
    EXPECT_EQ(w->error(), u8(c.error));
    EXPECT_TRUE(w->summaryBox()->isVisible());  // the editor still works
  }
  // Content of nothing but white space counts as empty. It is not an error: the story box is still
  // shown, as it is below when the content key is absent.
  episode = Json{{"success", true}, {"episode", Json{{"content", "  \n\t\n "}}}};
  w = openWrite(writeRow(3));
  ASSERT_TRUE(w->storyBox());
  EXPECT_TRUE(w->storyBox()->isEmpty());  // "লেখা নেই"
  episode = Json{{"success", true}, {"episode", Json::object()}};
  w = openWrite(writeRow(3));
  ASSERT_TRUE(w->storyBox());
  EXPECT_TRUE(w->storyBox()->isEmpty());
}

TEST_F(SocialWritePageTest, From1000PixelsTheEditorStandsBesideTheStory) {
  // One pixel below the limit, so together with the resize to 1000 this pins the exact width of
  // the switch.
  SocialWriteScreen* w = openWrite(writeRow(3), 999, 900);
  EXPECT_FALSE(w->isWide());
  SocialSummaryBox* box = w->summaryBox();
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->isTall());
  // Places are compared in the page's own coordinates, as the two boxes need not share a parent.
  const auto place = [w](QWidget* x) { return x->mapTo(w, QPoint(0, 0)); };
  EXPECT_GT(place(box).y(), place(w->storyBox()).y() + w->storyBox()->height());
  // Unsaved text, there to show that a change of layout moves the editor and does not build a new
  // one.
  box->field()->setPlainText(u8("যা লেখা হয়েছিল তা থেকে যায়"));
  // Wider: beside it, taller field, the same editor with its text.
  app->resize(1000, 900);
  testsupport::settle();
  ASSERT_TRUE(w->isWide());
  // The same object as before: a rebuilt box would lose the unsaved text and load its summary
  // again.
  EXPECT_EQ(w->summaryBox(), box);
  EXPECT_TRUE(box->isTall());
  EXPECT_EQ(box->field()->toPlainText(), u8("যা লেখা হয়েছিল তা থেকে যায়"));
  ASSERT_TRUE(w->storyBox());
  EXPECT_GT(place(box).x(), place(w->storyBox()).x() + w->storyBox()->width());
  EXPECT_EQ(box->width(), SocialWriteScreen::kSideWidth);
  EXPECT_GT(w->storyBox()->height(), SocialWriteScreen::kNarrowStoryHeight);
  const QFontMetrics fm(box->field()->font());
  EXPECT_GE(box->field()->height(), fm.lineSpacing() * 12);
  app->resize(999, 900);
  testsupport::settle();
  EXPECT_FALSE(w->isWide());
  // Back in the narrow layout the field shrinks to about nine lines; the 20 pixels leave room for
  // its margins.
  EXPECT_LE(box->field()->height(), fm.lineSpacing() * 9 + 20);
  EXPECT_EQ(w->storyBox()->height(), SocialWriteScreen::kNarrowStoryHeight);
  EXPECT_EQ(episodeRequests(), 1);  // a new layout loads nothing again
}

// ---- closing mid-request ----

TEST_F(SocialListsTest, ClosingEachPageMidRequestTouchesNothing) {
  list = [](qint64, const QString&, const QString&) { return listOk(rows(1, 3, true), false, {}, 300); };
  // With the lists this makes each first load take 300 ms, so the pages below are closed while
  // their request is still out.
  episodeDelay = 300;
  // Functions rather than ready pages, so that each page is created only when its turn comes.
  const std::function<Page*()> makers[] = {[] { return new SocialWriteListScreen; },
                                           [] { return new SocialSummariesScreen; },
                                           [] { return new SocialWriteScreen(writeRow(2)); }};
  for (const auto& make : makers) {
    // Shown without waiting for the load and replaced in the very next step. The QPointer turns
    // null when the page is deleted, which is checked before the late reply is let in.
    QPointer<Page> p = showInApp(make(), 700, 900);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
    EXPECT_FALSE(p);
    // The reply arrives after its page has gone. Reaching the end of the round without a crash is
    // the actual test.
    EXPECT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
  }
  // A mark on its way when the list closes.
  list = [](qint64, const QString&, const QString&) { return listOk(rows(1, 3, true)); };
  auto* s = openList<SocialSummariesScreen>();
  QPointer<SocialSummariesScreen> guard(s);
  // Set only after the list has loaded, since it answers the whole endpoint with the delayed mark
  // reply, list requests included.
  fake.on(QStringLiteral("social_summary.php"),
          testsupport::jsonReply(Json{{"success", true}, {"message", "ঠিক"}}, 300));
  click(shown<QPushButton>(s, QStringLiteral("postedButton")).value(0));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(guard);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
}

// ---- the sample service ----

TEST(SocialListsSample, TheReviewerWritesAndTheSocialTeamPosts) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  // The folder for the pictures. When the variable is not set, the part that takes them is
  // skipped.
  const QString shots = qEnvironmentVariable("VELLUMO_SHOTS");
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reviewer@vellumo.test"), QStringLiteral("reviewer123")));
  ThemeNotifier::isDarkMode.set(true);
  auto app = std::make_unique<VellumoApp>();
  app->resize(760, 1000);
  app->show();
  auto* list = new SocialWriteListScreen;
  app->navigator()->replaceAll(list, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([list] { return !list->isLoading(); }));
  ASSERT_FALSE(list->items().isEmpty());
  const qint64 todo = list->count(QStringLiteral("todo"));
  EXPECT_EQ(list->count(QStringLiteral("total")), todo + list->count(QStringLiteral("done")));
  EXPECT_GE(list->count(QStringLiteral("done")), 20);  // half the stories come with one
  // A page holds at most 20 rows: with 35 to write 20 are shown, with 7 all of them.
  EXPECT_EQ(list->items().size(), std::min<qint64>(todo, 20));
  const Json first = list->items().first();
  const qint64 storyId = wholeNumberOf(json::at(first, "story_id"));
  // The write page: the first episode and the editor beside it.
  app->resize(1200, 900);
  list->_open(first);
  SocialWriteScreen* page = nullptr;
  // Two loads have to end, the episode's and the editor's. Text set before the editor has loaded
  // could be replaced by the loaded one.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    page = app->navigator()->findChild<SocialWriteScreen*>();
    return page && !page->isLoading() && page->summaryBox() && !page->summaryBox()->isLoading();
  }));
  ASSERT_TRUE(page->error().isEmpty()) << page->error().toStdString();
  ASSERT_TRUE(page->storyBox());
  EXPECT_FALSE(page->storyBox()->isEmpty());
  const QString text =
      u8("শহরের শেষ ট্রেন ছাড়ে রাত বারোটায়, আর সেই ট্রেনে ওঠে এক অচেনা যাত্রী, হাতে পুরোনো মানচিত্র।");
  page->summaryBox()->field()->setPlainText(text);
  // Runs the save to its end, so the summary exists on the service before the page is left.
  testsupport::run(page->summaryBox()->_save());
  EXPECT_TRUE(page->summaryBox()->exists());
  app->navigator()->maybePop();
  // Going back reloads the list quietly, and the story just written has left the unwritten ones.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return list->count(QStringLiteral("todo")) == todo - 1; }));
  // The social team sees it pending, copies it and marks it posted.
  ASSERT_TRUE(loopback.signIn(QStringLiteral("social_media@vellumo.test"), QStringLiteral("social123")));
  ThemeNotifier::isDarkMode.set(false);
  app->resize(760, 1000);
  auto* posts = new SocialSummariesScreen;
  app->navigator()->replaceAll(posts, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([posts] { return !posts->isLoading(); }));
  ASSERT_FALSE(posts->items().isEmpty());
  const Json top = posts->items().first();
  // This also ties the two halves together: the story on top must be the one the reviewer has just
  // written.
  EXPECT_EQ(wholeNumberOf(json::at(top, "story_id")), storyId);  // the newest write first
  EXPECT_EQ(asText(json::at(top, "writer_name")), u8("আরিফ হোসেন"));
  const qint64 pending = posts->count(QStringLiteral("pending"));
  posts->_copy(top);
  EXPECT_EQ(QApplication::clipboard()->text(), text);
  // Under the pending filter a marked story drops out, so after the reload the count is one lower
  // and the story is in none of the rows held.
  testsupport::run(posts->_togglePosted(top));
  ASSERT_TRUE(testsupport::pumpUntil([posts] { return !posts->isResetting(); }));
  EXPECT_EQ(posts->count(QStringLiteral("pending")), pending - 1);
  for (const Json& e : posts->items()) EXPECT_NE(wholeNumberOf(json::at(e, "story_id")), storyId);
  posts->chooseFilter(QStringLiteral("posted"));
  ASSERT_TRUE(testsupport::pumpUntil([posts] { return !posts->isLoading(); }));
  // A flag is needed because the checks inside the loop would pass unnoticed if the story were not
  // in the list at all.
  bool found = false;
  for (const Json& e : posts->items())
    if (wholeNumberOf(json::at(e, "story_id")) == storyId) {
      found = true;
      EXPECT_EQ(asText(json::at(e, "posted_by_name")), u8("ফারহান কবির"));
    }
  EXPECT_TRUE(found);
  // The write list of the light look, narrow.
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reviewer@vellumo.test"), QStringLiteral("reviewer123")));
  // Opened from the row read before the save, so the text expected below can only have come from
  // the service.
  auto* again = new SocialWriteScreen(first);
  app->navigator()->replaceAll(again, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil(
      [again] { return !again->isLoading() && again->summaryBox() && !again->summaryBox()->isLoading(); }));
  EXPECT_EQ(again->summaryBox()->savedText(), text);
  // The three pages narrow and wide, dark and light.
  if (!shots.isEmpty()) {
    // Signs in and takes four pictures of one page, dark and light at two widths, named like
    // social_write_dark_720.png. The ASSERTs end only this lambda, so after a failure the next
    // page is still tried.
    const auto shoot = [&](const char* account, const char* password, const char* name,
                           const std::function<Page*()>& make, const std::function<bool(Page*)>& ready) {
      ASSERT_TRUE(loopback.signIn(QString::fromLatin1(account), QString::fromLatin1(password)));
      for (const bool dark : {true, false})
        for (const int width : {720, 1200}) {
          ThemeNotifier::isDarkMode.set(dark);
          app->resize(width, 900);
          // A new page for each picture, made after the look and the width are set, so that it is
          // built with both.
          QPointer<Page> shown = make();
          app->navigator()->replaceAll(shown, Navigator::Transition::None);
          ASSERT_TRUE(testsupport::pumpUntil([&] { return shown && ready(shown); }));
          testsupport::settle();
          shown->grab().save(shots + QStringLiteral("/social_%1_%2_%3.png")
                                         .arg(QString::fromLatin1(name),
                                              dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(width));
        }
    };
    // The cast is unchecked, so this may be passed only for pages derived from SocialListFrame;
    // the write page brings its own check.
    const auto listReady = [](Page* p) { return !static_cast<SocialListFrame*>(p)->isLoading(); };
    shoot(
        "reviewer@vellumo.test", "reviewer123", "write_list", [] { return new SocialWriteListScreen; },
        listReady);
    shoot(
        "reviewer@vellumo.test", "reviewer123", "write", [first] { return new SocialWriteScreen(first); },
        [](Page* p) {
          auto* w = static_cast<SocialWriteScreen*>(p);
          return !w->isLoading() && w->summaryBox() && !w->summaryBox()->isLoading();
        });
    shoot(
        "social_media@vellumo.test", "social123", "summaries", [] { return new SocialSummariesScreen; },
        listReady);
  }
  // Closes the last page while the app and the sample service still exist. The look is shared by
  // the whole process, so it is set back to dark for the tests that follow.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  ThemeNotifier::isDarkMode.set(true);
}

}  // namespace
