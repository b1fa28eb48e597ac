// The line-of-the-day page driven as a member does: the story search (its pause, the newest answer
// only, the choice and its check mark), the two checks before sending, a sent line emptying the
// form, the own lines with their chips, reactions and correction, closing mid-request, the page in
// both looks, and the whole road against the sample service.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "screens/community/submit_quote_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/community/quote_reactions_bar.h"

namespace {

using testsupport::u8;

// A delay holds the answer back, so a test can look at the page while the request is still out;
// with 0 the answer is not held back.
FakeResponse quoteAnswer(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(json::dump(j));
  f.delayMs = delayMs;
  return f;
}

// One shown line and one waiting line, in the order the tests index the cards: 0 is shown, 1 is
// waiting. The "love" count is the text "24" while "wow" is a number, so the page has to read both
// kinds.
Json ownLines() {
  return Json{{"success", true},
              {"quotes", Json::array({Json{{"id", 301},
                                           {"story_title", "নদীর ওপারে আলো"},
                                           {"quote_text", "ভয় পেলে নদী পার হওয়া যায় না।"},
                                           {"display_name", "তানজিলা"},
                                           {"status", "shown"},
                                           {"shown_date", "2026-01-01"},
                                           {"reactions", Json{{"love", "24"}, {"wow", 6}, {"touch", 0}}}},
                                      Json{{"id", 302},
                                           {"story_title", "শেষ ট্রেনের যাত্রী"},
                                           {"quote_text", "কিছু যাত্রা টিকিট ছাড়াই শুরু হয়।"},
                                           {"display_name", "তানজিলা"},
                                           {"status", "pending"},
                                           {"shown_date", nullptr},
                                           {"reactions", Json{{"love", 0}}}}})}};
}

// The titles are the keyword plus 0 and 1, so a result tells which search it came from: "নদী"
// gives "নদী0" with id 100 and "নদী1" with id 101.
Json storiesFor(const QString& keyword) {
  Json list = Json::array();
  for (int i = 0; i < 2; ++i)
    list.push_back(Json{{"id", 100 + i},
                        {"story_title", json::str(keyword + QString::number(i))},
                        {"author_name", "সুমন চৌধুরী"}});
  return Json{{"success", true}, {"stories", list}};
}

// Each endpoint answers through a std::function member that is called when the request arrives. A
// test can therefore swap one answer in the middle, and the next request gets the new one without
// a new handler being installed.
class SubmitQuoteScreenTest : public testsupport::AppPageTest {
 protected:
  SubmitQuoteScreenTest() : AppPageTest({.dark = false}) {}
  // The four answers are filled in before the handler that calls them, because calling an empty
  // std::function throws. The app starts last, when the signed-in user and the answers are already
  // in place.
  void SetUp() override {
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 1}, {"name", "তানজিলা আহমেদ"}});
    mine = [] { return quoteAnswer(ownLines()); };
    search = [](const QString& k) { return quoteAnswer(storiesFor(k)); };
    submitted = [] { return quoteAnswer(Json{{"success", true}, {"message", "আপনার লাইনটি জমা হয়েছে।"}}); };
    edited = [] { return quoteAnswer(Json{{"success", true}, {"message", "লাইনটি ঠিক করা হয়েছে।"}}); };
    // The handler captures the fixture and not the answers themselves, which is what makes a later
    // swap take effect. An endpoint not named here gets a plain refusal.
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("get_my_quotes.php")) return mine();
      if (r.endpoint == QLatin1String("search_stories.php"))
        return search(asText(json::at(r.jsonBody(), "keyword")));
      if (r.endpoint == QLatin1String("submit_daily_quote.php")) return submitted();
      if (r.endpoint == QLatin1String("edit_daily_quote.php")) return edited();
      return quoteAnswer(Json{{"success", false}});
    });
    startApp(480, 900);
  }
  // Puts a new page in place of the whole stack. With wait it comes back after the page's first
  // load has ended, so tests can count cards at once; without it the load may still be running.
  SubmitQuoteScreen* open(bool wait = true) {
    page = new SubmitQuoteScreen;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    if (wait) {
      EXPECT_TRUE(waitFor([this]() { return page && !page->isLoading(); }));
      testsupport::settle();
    }
    return page;
  }
  bool waitFor(const std::function<bool()>& done) { return testsupport::pumpUntil(done, 60'000, 8'000, 0); }
  // Parsed bodies of the requests recorded for one endpoint. The tests use the size as a request
  // count and take first() or last() to pick one, so a count includes the requests made by open()
  // and pickFirst().
  QList<Json> bodies(const char* endpoint) const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QString::fromLatin1(endpoint))) out << r.jsonBody();
    return out;
  }
  // An empty string stands for no message showing, so waiting for a non-empty snack waits for a
  // message to appear. A message left over from an earlier step would end such a wait at once.
  QString snack() const {
    Messenger* m = app ? app->messenger() : nullptr;
    return m && m->isShowing() ? m->currentText() : QString();
  }
  // What the field already holds stays, and the new text goes in at the cursor: after "নদী",
  // typing "র" makes the keyword "নদীর".
  void typeStory(const QString& text) {
    page->storyField()->setFocus();
    testsupport::typeText(page->storyField(), text);
  }
  // Searches, waits for the results and taps the first one.
  void pickFirst(const QString& text) {
    typeStory(text);
    // The pause runs on the test clock, so it passes by moving that clock and not by really
    // waiting. Without this step no search would go out.
    Clock::advance(SubmitQuoteScreen::kSearchPauseMs);
    // A failed ASSERT in this helper leaves the helper and not the calling test, which then goes
    // on without a chosen story.
    ASSERT_TRUE(waitFor([this]() { return !page->results().isEmpty() && !page->isSearching(); }));
    QList<QWidget*> rows = page->findChildren<QWidget*>(QStringLiteral("storyResult"));
    ASSERT_FALSE(rows.isEmpty());
    QTest::mouseClick(rows.first(), Qt::LeftButton, {}, rows.first()->rect().center());
    ASSERT_TRUE(page->chosen().has_value());
  }
  void clickSubmit() {
    QPushButton* b = page->submitButton();
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  }
  // The mark is looked up as a child of the story field. Tests read its visibility to tell whether
  // a story is chosen, so they expect the action to exist before and after a choice as well.
  QAction* check() const { return page->storyField()->findChild<QAction*>(QStringLiteral("chosenCheck")); }
  // Hidden cards are left out. isVisibleTo(page) asks about the widgets between the card and the
  // page, so the result does not depend on the window being on screen.
  QList<QWidget*> cards() const {
    QList<QWidget*> out;
    for (QWidget* w : page->findChildren<QWidget*>(QStringLiteral("ownLine")))
      if (w->isVisibleTo(page)) out << w;
    return out;
  }

  testsupport::Isolation iso;
  std::function<FakeResponse()> mine;
  std::function<FakeResponse(const QString&)> search;
  std::function<FakeResponse()> submitted;
  std::function<FakeResponse()> edited;
  // Turns null by itself when the page is deleted. The waits test it before using it, and the
  // closing test reads it to see that the page is really gone.
  QPointer<SubmitQuoteScreen> page;
};

}  // namespace

// The story is asked for before the text. Both are missing at the first click, and the message
// shown must be the one about the story.
TEST_F(SubmitQuoteScreenTest, TheTwoChecksComeInOrderAndSendNothing) {
  open();
  clickSubmit();
  EXPECT_EQ(snack(), SubmitQuoteScreen::kPickStory);
  EXPECT_EQ(app->messenger()->currentDuration(), 4000);
  pickFirst(u8("নদী"));
  // With a story chosen, the text is the next thing that can stop the click. Spaces and a line
  // break must count as nothing written.
  page->lineField()->setPlainText(QStringLiteral("   \n  "));
  clickSubmit();
  EXPECT_EQ(snack(), SubmitQuoteScreen::kWriteLine);
  // Typing in the story field after the choice drops it: the first check again.
  page->lineField()->setPlainText(u8("আলো আসবেই"));
  // The line holds real text by now, so the dropped choice is the one thing left to stop the next
  // click.
  typeStory(QStringLiteral("x"));
  EXPECT_FALSE(page->chosen());
  clickSubmit();
  EXPECT_EQ(snack(), SubmitQuoteScreen::kPickStory);
  // Pending events run before the count is read, so a request sent a moment late would still be
  // seen.
  testsupport::settle();
  EXPECT_TRUE(bodies("submit_daily_quote.php").isEmpty());
}

// Follows one line from the click to its card. The new card does not come from the form: it
// arrives with the second load of the list, which a successful send starts.
TEST_F(SubmitQuoteScreenTest, ASentLineEmptiesTheFormAndStandsInTheListAsWaiting) {
  open();
  ASSERT_EQ(cards().size(), 2);
  pickFirst(u8("নদী"));
  // The spaces around the text are there to be trimmed; the body checked below holds the text
  // without them.
  page->lineField()->setPlainText(u8("  আলো আসবেই  "));
  // The answer is held back so that the sending state can be looked at right after the click.
  submitted = [] { return quoteAnswer(Json{{"success", true}, {"message", "জমা হয়েছে।"}}, 200); };
  // Swapped after the first load and before the click, so the page opens with two lines and the
  // reload brings three.
  mine = [] {
    Json all = ownLines();
    all["quotes"].push_back(Json{{"id", 400},
                                 {"story_title", "নদী0"},
                                 {"quote_text", "আলো আসবেই"},
                                 {"display_name", "তানজিলা আহমেদ"},
                                 {"status", "pending"}});
    return quoteAnswer(all);
  };
  clickSubmit();
  EXPECT_TRUE(page->isSubmitting());
  // With the button off while the request is out, a second click cannot send the same line twice.
  EXPECT_FALSE(page->submitButton()->isEnabled());
  // The end of the sending and the arrival of the reloaded list are separate moments. Waiting for
  // just one of them could let the checks below look too early.
  ASSERT_TRUE(waitFor([this]() { return !page->isSubmitting() && cards().size() == 3; }));
  // The body is compared as exact text, so the order of the keys counts too. The id 100 belongs to
  // the first result, and a name left blank goes out as "" instead of being dropped.
  EXPECT_EQ(json::dump(bodies("submit_daily_quote.php").first()),
            QByteArray(R"({"token":"tok","story_id":100,"quote_text":"আলো আসবেই","display_name":""})"));
  EXPECT_EQ(snack(), u8("জমা হয়েছে।"));
  EXPECT_TRUE(page->storyField()->text().isEmpty());
  EXPECT_TRUE(page->lineField()->toPlainText().isEmpty());
  EXPECT_TRUE(page->nameField()->text().isEmpty());
  EXPECT_FALSE(page->chosen());
  EXPECT_TRUE(page->results().isEmpty());
  EXPECT_FALSE(check()->isVisible());
  // One load from opening the page and one after the line was accepted.
  EXPECT_EQ(bodies("get_my_quotes.php").size(), 2);
  // The added record stands last in the answer, and the cards keep that order. It has no
  // "shown_date" key at all, unlike the waiting line in ownLines(), where the date is null.
  auto* chip = cards().last()->findChild<QLabel*>(QStringLiteral("statusChip"));
  ASSERT_TRUE(chip);
  EXPECT_EQ(chip->text(), SubmitQuoteScreen::kPending);
  // Clearing the field did not search.
  EXPECT_EQ(bodies("search_stories.php").size(), 1);
}

// Two failures after which nothing may be lost: a refused line leaves the form filled for another
// try, and a failed reload leaves the cards already drawn.
TEST_F(SubmitQuoteScreenTest, ARefusalKeepsTheFormAndAFailedListKeepsTheLines) {
  open();
  pickFirst(u8("নদী"));
  page->lineField()->setPlainText(u8("আলো"));
  // The spaces around the name are trimmed in the request, as the check on "display_name" below
  // shows.
  page->nameField()->setText(u8(" মিতুল "));
  submitted = [] {
    return quoteAnswer(Json{{"success", false}, {"message", "লাইনটি ৩০০ অক্ষরের মধ্যে রাখুন।"}});
  };
  clickSubmit();
  ASSERT_TRUE(waitFor([this]() { return !page->isSubmitting() && !snack().isEmpty(); }));
  EXPECT_EQ(snack(), u8("লাইনটি ৩০০ অক্ষরের মধ্যে রাখুন।"));
  EXPECT_EQ(asText(json::at(bodies("submit_daily_quote.php").first(), "display_name")), u8("মিতুল"));
  EXPECT_TRUE(page->submitButton()->isEnabled());
  EXPECT_EQ(page->lineField()->toPlainText(), u8("আলো"));
  EXPECT_TRUE(page->chosen());

  // The delay keeps the load running long enough for the spinner to be found right after the call.
  mine = [] { return quoteAnswer(Json{{"success", false}, {"message", "x"}}, 100); };
  // The loader is called directly, because the page already stands and is to be reloaded without
  // being left.
  page->_loadMyQuotes();
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("ownSpinner")));
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading(); }));
  testsupport::settle();
  EXPECT_EQ(cards().size(), 2);
  // Both sides are checked: the cards on the page and the records behind them must have survived
  // the failed load.
  EXPECT_EQ(page->ownLines().size(), 2);
}

TEST_F(SubmitQuoteScreenTest, OnlyTheNewestSearchIsAppliedAndTheChoiceGoesWithTheNextLetter) {
  open();
  // Just the keyword "নদী" is slow. The longer "নদীর" is a different text and gets no delay, so
  // the second search overtakes the first.
  search = [](const QString& k) { return quoteAnswer(storiesFor(k), k == u8("নদী") ? 500 : 0); };
  typeStory(u8("নদী"));
  Clock::advance(SubmitQuoteScreen::kSearchPauseMs);
  ASSERT_TRUE(waitFor([this]() { return bodies("search_stories.php").size() == 1; }));
  EXPECT_TRUE(page->isSearching());
  // The first search is still out when the letter comes. The edit starts a new pause, and the
  // older request is left to finish.
  typeStory(u8("র"));
  // This stops one millisecond short of the pause and must send nothing; the single millisecond
  // after it completes the pause and lets the second request go. Together they fix the exact
  // boundary.
  Clock::advance(SubmitQuoteScreen::kSearchPauseMs - 1);
  testsupport::settle();
  EXPECT_EQ(bodies("search_stories.php").size(), 1);
  Clock::advance(1);
  ASSERT_TRUE(waitFor([this]() { return !page->results().isEmpty(); }));
  // The slow answer has to arrive before the checks. Without this wait they would pass simply
  // because it had not come yet.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The older, slower answer came last and changed nothing.
  EXPECT_EQ(asText(json::at(page->results().first(), "story_title")), u8("নদীর0"));
  EXPECT_FALSE(page->isSearching());
  EXPECT_TRUE(page->resultsBox()->isVisible());

  QList<QWidget*> rows = page->findChildren<QWidget*>(QStringLiteral("storyResult"));
  ASSERT_EQ(rows.size(), 2);
  // The second row is taken on purpose, so that a page which always chose the first result would
  // fail: the field must read "নদীর1" and not "নদীর0".
  QTest::mouseClick(rows[1], Qt::LeftButton, {}, rows[1]->rect().center());
  EXPECT_EQ(page->storyField()->text(), u8("নদীর1"));
  EXPECT_TRUE(check()->isVisible());
  EXPECT_FALSE(page->resultsBox()->isVisible());
  // Putting the title in the field changes its text. Twice the pause gives a search wrongly
  // started by that change enough time to show up in the count.
  Clock::advance(2 * SubmitQuoteScreen::kSearchPauseMs);
  testsupport::settle();
  EXPECT_EQ(bodies("search_stories.php").size(), 2);  // choosing is not an edit

  // Unlike the choice, a typed letter is an edit: it removes the mark and searches for the whole
  // text of the field, title included, hence "নদীর1x".
  typeStory(QStringLiteral("x"));
  EXPECT_FALSE(check()->isVisible());
  Clock::advance(SubmitQuoteScreen::kSearchPauseMs);
  ASSERT_TRUE(waitFor([this]() { return bodies("search_stories.php").size() == 3; }));
  EXPECT_EQ(asText(json::at(bodies("search_stories.php").last(), "keyword")), u8("নদীর1x"));
  // The search has to end first, so that the clearing below starts with no answer on its way that
  // could refill the results.
  ASSERT_TRUE(waitFor([this]() { return !page->isSearching(); }));

  // Clearing empties the results at once and asks nothing.
  page->storyField()->clear();
  EXPECT_TRUE(page->results().isEmpty());
  EXPECT_FALSE(page->resultsBox()->isVisible());
  // Two full pauses with the count still at 3 show that the clearing left no search waiting behind
  // it.
  Clock::advance(2 * SubmitQuoteScreen::kSearchPauseMs);
  testsupport::settle();
  EXPECT_EQ(bodies("search_stories.php").size(), 3);
}

TEST_F(SubmitQuoteScreenTest, WaitingLinesAreCorrectableAndShownOnesCarryTheirDayAndReactions) {
  open();
  // These pointers serve for the checks up to the loop. An accepted correction rebuilds the cards,
  // so later steps call cards() again.
  const QList<QWidget*> shown = cards();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0]->findChild<QLabel*>(QStringLiteral("statusChip"))->text(),
            u8("দেখানো হয়েছে (2026-01-01)"));
  auto* reactions = shown[0]->findChild<QuoteReactionsStatic*>();
  ASSERT_TRUE(reactions);
  // The service sent the text "24"; the bar shows it in Bengali digits.
  EXPECT_EQ(reactions->countText(QStringLiteral("love")), u8("২৪"));
  EXPECT_FALSE(shown[0]->findChild<QPushButton*>(QStringLiteral("fixButton")));
  EXPECT_EQ(shown[0]->findChild<QLabel*>(QStringLiteral("ownText"))->text(),
            u8("\"ভয় পেলে নদী পার হওয়া যায় না।\""));
  EXPECT_EQ(shown[0]->findChild<QLabel*>(QStringLiteral("ownName"))->text(), u8("— তানজিলা"));
  EXPECT_EQ(shown[1]->findChild<QLabel*>(QStringLiteral("statusChip"))->text(), SubmitQuoteScreen::kPending);
  // The waiting line does carry a reactions object in its data, but its card draws no bar: the
  // status decides and not the presence of counts.
  EXPECT_FALSE(shown[1]->findChild<QuoteReactionsStatic*>());
  QPushButton* fix = shown[1]->findChild<QPushButton*>(QStringLiteral("fixButton"));
  ASSERT_TRUE(fix);

  // A refused correction shows why and leaves the list; an accepted one reloads it.
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    // accept is captured by value, since the function stays in the fixture after this pass of the
    // loop has ended.
    edited = [accept] {
      return accept ? quoteAnswer(Json{{"success", true}, {"message", "লাইনটি ঠিক করা হয়েছে।"}})
                    : quoteAnswer(
                          Json{{"success", false}, {"message", "দেখানো হয়ে যাওয়া লাইন আর বদলানো যায় না।"}});
    };
    // The reload is judged against the count at the start of the pass, so the same check holds
    // whatever earlier passes loaded.
    const int loads = int(bodies("get_my_quotes.php").size());
    // A reload rebuilds the cards: wait until both stand again before reaching for one.
    ASSERT_TRUE(waitFor([this]() { return cards().size() == 2; }));
    QTest::mouseClick(cards()[1]->findChild<QPushButton*>(QStringLiteral("fixButton")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this]() { return app->overlays()->count() == 1; }));
    QWidget* dialog = nullptr;
    // The dialog of an earlier pass may still be in the widget tree after closing, so the visible
    // one is taken.
    for (QWidget* d : app->findChildren<QWidget*>(QStringLiteral("editDialog")))
      if (d->isVisible()) dialog = d;
    ASSERT_TRUE(dialog);
    auto* line = dialog->findChild<QPlainTextEdit*>(QStringLiteral("editLine"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("editName"));
    // The dialog starts from the plain record, without the quotation marks and the dash that the
    // card draws around it.
    EXPECT_EQ(line->toPlainText(), u8("কিছু যাত্রা টিকিট ছাড়াই শুরু হয়।"));
    EXPECT_EQ(name->text(), u8("তানজিলা"));
    // The dialog does not hold back a blank line. It is trimmed to "" and sent, and the service's
    // answer decides which message appears.
    line->setPlainText(QStringLiteral("  "));
    name->setText(u8(" রিনা "));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("editSave")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this]() { return !snack().isEmpty(); }));
    // The dialog closes after a refusal as well as after a success; just the message and the
    // reload differ.
    EXPECT_EQ(app->overlays()->count(), 0);
    EXPECT_EQ(json::dump(bodies("edit_daily_quote.php").last()),
              QByteArray(R"({"token":"tok","quote_id":302,"quote_text":"","display_name":"রিনা"})"));
    if (accept) {
      EXPECT_EQ(snack(), u8("লাইনটি ঠিক করা হয়েছে।"));
      // The request is counted as soon as it is made, before its answer is in. The second
      // condition waits for the answer.
      ASSERT_TRUE(waitFor(
          [&]() { return int(bodies("get_my_quotes.php").size()) == loads + 1 && !page->isLoading(); }));
    } else {
      EXPECT_EQ(snack(), u8("দেখানো হয়ে যাওয়া লাইন আর বদলানো যায় না।"));
      testsupport::settle();
      EXPECT_EQ(int(bodies("get_my_quotes.php").size()), loads);
      EXPECT_EQ(cards().size(), 2);
    }
    // The next pass waits for a non-empty message. If this one stayed, that wait would end before
    // the new answer came.
    app->messenger()->hideCurrent();
  }
  // Cancel sends nothing.
  const int edits = int(bodies("edit_daily_quote.php").size());
  // The pass that ended last was the accepted one, so the cards may still be on their way back
  // from the reload.
  ASSERT_TRUE(waitFor([this]() { return cards().size() == 2; }));
  QTest::mouseClick(cards()[1]->findChild<QPushButton*>(QStringLiteral("fixButton")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this]() { return app->overlays()->count() == 1; }));
  for (QWidget* d : app->findChildren<QWidget*>(QStringLiteral("editDialog")))
    if (d->isVisible())
      QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("editCancel")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this]() { return app->overlays()->count() == 0; }));
  testsupport::settle();
  EXPECT_EQ(int(bodies("edit_daily_quote.php").size()), edits);
}

// The page is closed once with a search out and once with a line out. Both answers arrive after
// the page is deleted, and neither may reach it or show a message.
TEST_F(SubmitQuoteScreenTest, ClosingMidSearchAndMidSubmitTouchesNothing) {
  for (const bool submitting : {false, true}) {
    SCOPED_TRACE(submitting);
    search = [](const QString& k) { return quoteAnswer(storiesFor(k), 300); };
    submitted = [] { return quoteAnswer(Json{{"success", true}, {"message", "জমা হয়েছে।"}}, 300); };
    open();
    if (submitting) {
      // Choosing a story needs its results, so the search answers without delay here and the sent
      // line is the request left out at closing.
      search = [](const QString& k) { return quoteAnswer(storiesFor(k)); };
      pickFirst(u8("নদী"));
      page->lineField()->setPlainText(u8("আলো"));
      clickSubmit();
      // Waits until the request has really left. Closing earlier would test a page with nothing on
      // its way.
      ASSERT_TRUE(waitFor([this]() { return !bodies("submit_daily_quote.php").isEmpty(); }));
    } else {
      typeStory(u8("নদী"));
      Clock::advance(SubmitQuoteScreen::kSearchPauseMs);
      ASSERT_TRUE(waitFor([this]() { return !bodies("search_stories.php").isEmpty(); }));
    }
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    // Deleting the old page is deferred, so it has to be carried out before the pointer can be
    // found null.
    testsupport::settleAndReap();
    EXPECT_FALSE(page);
    // The held answer is delivered now, with no page to receive it. The answer to the sent line
    // carries a success message, which is why an empty snack afterwards proves something.
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settleAndReap();
    EXPECT_TRUE(snack().isEmpty());
    fake.reset();
    // The answers are wired again after the reset, for the next pass. No pass corrects a line, so
    // requests other than the two named get the submit answer.
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("get_my_quotes.php")) return mine();
      if (r.endpoint == QLatin1String("search_stories.php"))
        return search(asText(json::at(r.jsonBody(), "keyword")));
      return submitted();
    });
  }
}

TEST_F(SubmitQuoteScreenTest, RendersInBothLooks) {
  for (const bool dark : {false, true}) {
    // The look is set before the page is built, so the page is drawn in it from the start.
    ThemeNotifier::isDarkMode.set(dark);
    open();
    typeStory(u8("নদী"));
    Clock::advance(SubmitQuoteScreen::kSearchPauseMs);
    // The picture is taken with results open, so the list is part of what is drawn.
    ASSERT_TRUE(waitFor([this]() { return !page->results().isEmpty(); }));
    testsupport::settle();
    const QImage shot = testsupport::rendered(page);
    testsupport::renderToPng(page, QStringLiteral("submit_quote_%1").arg(dark ? "dark" : "light"));
    // The button is gold inside, away from its rounded corners.
    QPushButton* b = page->submitButton();
    // The image covers the page, so the point is mapped from the button to the page. It lies 14
    // pixels from the left edge at half height.
    const QPoint inside = b->mapTo(page, QPoint(14, b->height() / 2));
    EXPECT_TRUE(testsupport::near(shot.pixel(inside), QColor::fromRgba(0xFFD4AF37), 12));
    // A point 3 pixels in from the bottom right corner must show the page background of the
    // current look, with a smaller tolerance than the button gets.
    EXPECT_TRUE(
        testsupport::near(shot.pixel(page->width() - 3, page->height() - 3), AppColors::current().bg(), 3));
  }
}

// Runs without the fixture: the answers come from the sample service on the loopback and not from
// scripted functions, so a sent or corrected line has to come back through a real reload.
TEST(SubmitQuoteOnSample, TheDemoReaderSendsALineCorrectsItAndSeesShownOnes) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  ASSERT_TRUE(sample.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  VellumoApp app;
  app.resize(480, 900);
  app.show();
  QPointer<SubmitQuoteScreen> page = new SubmitQuoteScreen;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  auto wait = [](const std::function<bool()>& f) { return testsupport::pumpUntil(f, 60'000, 8'000, 0); };
  ASSERT_TRUE(wait([&]() { return !page->isLoading(); }));
  // The send is checked against this count. The numbers of waiting and shown lines just below,
  // however, are fixed by the sample data and change with it.
  const qsizetype before = page->ownLines().size();
  int pending = 0, shownWithReactions = 0;
  for (const Json& q : page->ownLines()) {
    pending += SubmitQuoteScreen::isPending(q);
    shownWithReactions += !SubmitQuoteScreen::isPending(q) && json::at(q, "reactions").is_object();
  }
  EXPECT_EQ(pending, 2);
  EXPECT_EQ(shownWithReactions, 2);

  page->storyField()->setFocus();
  testsupport::typeText(page->storyField(), u8("নিশিডাক"));
  Clock::advance(SubmitQuoteScreen::kSearchPauseMs);
  ASSERT_TRUE(wait([&]() { return !page->results().isEmpty(); }));
  // The first result is chosen through the page's own method; the click on a row is covered by the
  // fixture's tests.
  page->_choose(page->results().first());
  page->lineField()->setPlainText(u8("ডাক শুনে যে সাড়া দেয়, সে আর ফেরে না।"));
  QTest::mouseClick(page->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(wait([&]() {
    return !page->isSubmitting() && !page->isLoading() && page->ownLines().size() == before + 1;
  }));
  // A copy and not a reference, because the reload after the correction replaces the list. The
  // line just sent stands last.
  const Json mineNow = page->ownLines().last();
  EXPECT_TRUE(SubmitQuoteScreen::isPending(mineNow));
  EXPECT_EQ(asText(json::at(mineNow, "story_title")), u8("নিশিডাক"));

  page->_openEditDialog(mineNow);
  ASSERT_TRUE(wait([&]() { return app.overlays()->count() == 1; }));
  // One dialog is opened in this whole test, so the first match by name is the right one.
  auto* dialog = app.findChild<QWidget*>(QStringLiteral("editDialog"));
  dialog->findChild<QPlainTextEdit*>(QStringLiteral("editLine"))
      ->setPlainText(u8("ডাক শুনে যে সাড়া দেয়, সে আর আগের মানুষ থাকে না।"));
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("editSave")), Qt::LeftButton);
  ASSERT_TRUE(wait([&]() {
    return !page->isLoading() && asText(json::at(page->ownLines().last(), "quote_text")) ==
                                     u8("ডাক শুনে যে সাড়া দেয়, সে আর আগের মানুষ থাকে না।");
  }));
  // A correction does not change the standing of a line: it still waits.
  EXPECT_TRUE(SubmitQuoteScreen::isPending(page->ownLines().last()));
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  app.hide();
  // The session values live outside the app object and would carry this sign-in into the next
  // test.
  sessionToken.reset();
  sessionUser.reset();
}

TEST_F(SubmitQuoteScreenTest, LeavingWithALineNotSentAsksAndASearchAloneDoesNot) {
  // An empty page lies underneath, so leaving has somewhere to go. Each call builds a fresh page,
  // with nothing typed from the round before.
  auto pushed = [this]() {
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    page = new SubmitQuoteScreen;
    app->navigator()->push(page, Navigator::Transition::None);
    EXPECT_TRUE(waitFor([this]() { return page && !page->isLoading(); }));
    testsupport::settle();
  };
  // The key goes where the focus is, as a person's does: Esc, or Alt+Left from inside a field.
  bool altLeft = false;
  // altLeft is captured by reference, so the value set later in the loop picks the key. With no
  // widget in focus the key goes to the app window.
  auto escape = [&]() {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : app.get();
    if (altLeft)
      QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
    else
      QTest::keyClick(target, Qt::Key_Escape);
    testsupport::settle();
  };
  // Gives null when no overlay is open or the button is missing, so asserting the result also
  // tells whether the question came up.
  auto dialogButton = [this](const char* name) -> QPushButton* {
    QWidget* top = app->overlays()->topContent();
    return top ? top->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  };
  // Only a search typed: out at once.
  pushed();
  typeStory(QStringLiteral("নদী"));
  escape();
  // The page may already be deleted or may just have left the top of the stack; either one counts
  // as having left.
  EXPECT_TRUE(waitFor([this]() { return !page || app->navigator()->top() != page.data(); }));
  EXPECT_EQ(app->overlays()->count(), 0);
  // A line, or only a name: the question; "না" stays with the text, "বের হই" leaves.
  for (const bool lineTyped : {true, false}) {
    // The two passes also split the keys: the typed line is left with Esc, the typed name with
    // Alt+Left.
    SCOPED_TRACE(lineTyped);
    pushed();
    altLeft = !lineTyped;
    // The two fields are different widget classes, so one side is cast to give the conditional
    // expression a common type.
    QWidget* field = lineTyped ? static_cast<QWidget*>(page->lineField()) : page->nameField();
    field->setFocus();
    testsupport::settle();
    // The key is sent to the focused widget, so the test means something just when the field
    // really has the focus.
    ASSERT_EQ(QApplication::focusWidget(), field);
    testsupport::typeText(
        field, lineTyped ? QStringLiteral("কিছু যাত্রা টিকিট ছাড়াই শুরু হয়।") : QStringLiteral("তানজিলা"));
    escape();
    ASSERT_TRUE(dialogButton("cancelButton"));
    QStringList texts;
    for (auto* l : app->overlays()->topContent()->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(u8("সংরক্ষণ না করে বের হবেন?")));
    EXPECT_EQ(dialogButton("confirmButton")->text(), u8("বের হই"));
    QTest::mouseClick(dialogButton("cancelButton"), Qt::LeftButton);
    testsupport::settle();
    EXPECT_EQ(app->navigator()->top(), page.data());
    EXPECT_TRUE(page->hasTypedLine());
    // Staying once must not switch the question off: the second attempt has to ask again.
    escape();
    ASSERT_TRUE(dialogButton("confirmButton"));
    QTest::mouseClick(dialogButton("confirmButton"), Qt::LeftButton);
    EXPECT_TRUE(waitFor([this]() { return !page || app->navigator()->top() != page.data(); }));
  }
  EXPECT_EQ(fake.count(QStringLiteral("submit_daily_quote.php")), 0);
}
