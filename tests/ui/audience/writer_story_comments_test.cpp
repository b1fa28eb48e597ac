// A book's comments page driven like its writer against the fake service: paging by offset with
// the filter, a further page that lands after a switch, the cards (names, replies, counts), deleting
// a comment or a reply with the dialog, the reply sheet (starters, blanks, one send at a time,
// "শেষ", closing by drag), failures, closing mid-request, the look; and the sample service on loopback.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "core/ui/scroll_list.h"
#include "screens/audience/audience_loaders.h"
#include "screens/audience/writer_story_comments_screen.h"
#include "services/writer_analytics_api.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/sample_loopback.h"
#include "widgets/elided_line.h"
#include "widgets/line_clamped_text.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/studio/studio_kit.h"

namespace {

using testsupport::u8;

// One comment as the service sends it: four stars, not verified, no replies unless given. Fields
// in extra are written last and win, so a case states just what makes it different.
Json comment(qint64 id, const char* name, Json replies = Json::array(), Json extra = Json::object()) {
  Json c{{"id", id},
         {"name", name},
         {"avatar", ""},
         {"verified", false},
         {"rating", 4},
         {"text", "সুন্দর"},
         {"created_at", "2026-12-18 09:00:00"},
         {"replies", replies}};
  for (auto it = extra.begin(); it != extra.end(); ++it) c[it.key()] = it.value();
  return c;
}
// The id is free to repeat, so the same reply can be placed under two comments.
Json replyOf(qint64 id, const char* text = "ধন্যবাদ") {
  return Json{{"id", id}, {"text", text}, {"created_at", "2026-12-18 10:00:00"}};
}
// Wraps comments into a successful reply. has_more is always written, and false by default, which
// tells the screen that no further page exists.
Json page(Json comments, bool more = false) {
  return Json{{"success", true}, {"comments", comments}, {"has_more", more}};
}
// A full page with ids running from first to first + 19, so twenty(100) ends at 119 and the next
// offset is 20.
Json twenty(qint64 first) {
  Json out = Json::array();
  for (qint64 i = 0; i < 20; ++i) out.push_back(comment(first + i, "পাঠক"));
  return out;
}

// Fixture for a writer on the comments page of one book. The replies are kept in members that a
// test may change at any moment, and the helpers find what is on screen by object name or by the
// comment's id.
class StoryCommentsTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 2}, {"name", "লেখক"}, {"role", "writer"}});
    // Answers by endpoint first, then by what the request asks for. The members are read when a
    // request comes in, so a reply changed in mid-test applies from the next request on.
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("delete_comment.php")) return deleteResponse;
      if (r.endpoint == QLatin1String("add_comment.php")) return replyResponse;
      const Json body = r.jsonBody();
      // The offset is checked before the filter, so any further page gets morePage whether or not
      // the filter is on.
      if (asInt(json::at(body, "offset")) > 0) return morePage;
      return isTruthy(json::at(body, "only_unreplied")) ? unrepliedPage : allPage;
    });
  }
  // The user is cleared after the base class has taken its things down, so that work still finds a
  // signed-in writer.
  void TearDown() override {
    AppPageTest::TearDown();
    sessionUser.reset();
  }
  // Opens the page and waits for its first load. It may be called again in the same test, and
  // screen then points to the new page. A test that needs the page while it is loading has to show
  // it by itself.
  bool open(bool only = false, int width = 760, int height = 1400) {
    screen = showInApp(new WriterStoryCommentsScreen(12, QStringLiteral("নদীর ওপারে আলো"), only, QString()),
                       width, height);
    return loaded();
  }
  bool loaded() {
    // Settling runs only when both waits succeed. The comma operator then turns it into true, so
    // the whole expression can be returned.
    return testsupport::pumpUntil([this]() { return screen && !screen->state()->loading; }) &&
           testsupport::waitForReplies() && (testsupport::settle(), true);
  }
  // The bodies of the list requests, oldest first. Their number also shows whether an action
  // caused a reload.
  QList<Json> loads() const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("writer_analytics.php"))) out << r.jsonBody();
    return out;
  }
  // Finds the newest visible widget of that name. Hidden widgets of the same name may still be in
  // the tree, so the search runs from the back and skips them. Visibility is judged relative to
  // the given parent, and a null parent gives null, so a missing card fails a check instead of
  // crashing.
  template <class T = QWidget>
  T* shown(QWidget* in, const char* name) const {
    if (!in) return nullptr;
    const QList<T*> all = in->findChildren<T*>(QString::fromLatin1(name));
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)->isVisibleTo(in)) return *it;
    return nullptr;
  }
  // A failed assertion here leaves this helper but not the test that called it, so the checks
  // after the call still run.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    testsupport::settle();
  }
  QWidget* overlay() const { return app->overlays()->topContent(); }
  QString snack() const { return app->messenger()->currentText(); }
  // Looks a card up by its comment id and not by position, since deleting shifts the positions.
  // Null when that comment is not shown.
  QWidget* card(qint64 id) const {
    for (QWidget* c : screen->cards())
      if (c->property("commentId").toLongLong() == id) return c;
    return nullptr;
  }
  QList<qint64> ids() const {
    QList<qint64> out;
    for (QWidget* c : screen->cards()) out << c->property("commentId").toLongLong();
    return out;
  }
  // Opens the delete dialog from a button and answers it.
  void answerDelete(QWidget* button, const char* answer, const QString& reason = {}) {
    click(button);
    // The dialog need not be there right after the click, so wait for it before looking inside.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return overlay() != nullptr; }));
    // The field exists when deleting a comment but not when deleting a reply, hence the check.
    if (auto* field = overlay()->findChild<QLineEdit*>(QStringLiteral("reasonField"));
        field && !reason.isEmpty())
      field->setText(reason);
    click(overlay()->findChild<QPushButton*>(QLatin1String(answer)));
  }

  // Three cases in one page: a nameless reader with one reply, a comment with two replies, and a
  // verified reader with no rating who still waits for an answer. Reply 90 stands under both of
  // the first two, which the deletion test relies on.
  FakeResponse allPage = testsupport::jsonReply(
      page(Json::array({comment(1, "", Json::array({replyOf(90)})),
                        comment(2, "রুবাইয়া", Json::array({replyOf(90), replyOf(91)})),
                        comment(3, "শাহরিয়ার", Json::array(), {{"verified", true}, {"rating", 0}})})));
  FakeResponse unrepliedPage = testsupport::jsonReply(page(Json::array({comment(3, "শাহরিয়ার")})));
  FakeResponse morePage = testsupport::jsonReply(page(Json::array({comment(50, "শেষের পাঠক")})));
  FakeResponse deleteResponse = FakeResponse::json(R"({"success":true})");
  FakeResponse replyResponse = FakeResponse::json(R"({"success":true})");
  // Clears itself when the page is deleted; the closing tests check exactly that.
  QPointer<WriterStoryCommentsScreen> screen;
};

TEST_F(StoryCommentsTest, PagesByOffsetAndDropsAPageThatLandsAfterASwitch) {
  // Twenty comments with more to come, so the button for the next page appears.
  unrepliedPage = testsupport::jsonReply(page(twenty(100), true));
  ASSERT_TRUE(open(true));
  ASSERT_EQ(loads().size(), 1);
  // Compares the whole body as text, so the order of the fields is fixed as well as their values.
  EXPECT_EQ(loads()[0].dump(),
            R"({"token":"tok","action":"story_comments","story_id":12,"only_unreplied":true,"offset":0})");
  EXPECT_EQ(screen->cards().size(), 20);
  // The next page asks from 20; a failed one keeps the twenty and the button.
  morePage = FakeResponse::json(R"({"success":false,"message":"সার্ভার ব্যস্ত"})");
  click(shown(screen->list(), "moreButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return loads().size() == 2; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The offset is the number of comments already held, not a page number.
  EXPECT_EQ(asInt(json::at(loads()[1], "offset")), 20);
  EXPECT_EQ(screen->cards().size(), 20);
  EXPECT_NE(shown(screen->list(), "moreButton"), nullptr);
  EXPECT_EQ(snack(), u8("সার্ভার ব্যস্ত"));
  // page() writes has_more as false here, so the button must go once the twenty-first comment is
  // in.
  morePage = testsupport::jsonReply(page(Json::array({comment(200, "একুশতম")})));
  click(shown(screen->list(), "moreButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->cards().size() == 21; }));
  EXPECT_EQ(shown(screen->list(), "moreButton"), nullptr);  // has_more absent: no more

  // A further page still on its way when the filter switches is not appended to the new list.
  unrepliedPage = testsupport::jsonReply(page(twenty(100), true));
  // Goes back to all comments first, which loads the short page. The full page set below then
  // needs a load of its own to bring the button back.
  screen->state()->_setFilter(false);
  ASSERT_TRUE(loaded());
  allPage = testsupport::jsonReply(page(twenty(300), true));
  screen->state()->_load();
  ASSERT_TRUE(loaded());
  // The delay of 300 ms keeps this page on its way while the filter is switched.
  morePage = testsupport::jsonReply(page(Json::array({comment(999, "পুরনো পাতার")})), 300);
  click(shown(screen->list(), "moreButton"));
  // Makes sure the request is really running; otherwise the switch below would prove nothing.
  ASSERT_TRUE(screen->state()->loadingMore);
  EXPECT_EQ(shown<LuxGhostButton>(screen->list(), "moreButton")->label(), u8("আনা হচ্ছে…"));
  screen->state()->_setFilter(true);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->state()->loading; }));
  // The new list is already in place by now. Waiting on lets the late page arrive, and if it were
  // appended there would be 21 cards, with 999 among them.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(screen->cards().size(), 20);
  EXPECT_FALSE(ids().contains(999));
}

TEST_F(StoryCommentsTest, CardsShowNamesRepliesAndCounts) {
  ASSERT_TRUE(open());
  ASSERT_EQ(ids(), (QList<qint64>{1, 2, 3}));
  // What each card must show. The letter keeps its vowel sign, so the second is রু and not র, and
  // a nameless reader gets a question mark. The count appears from two replies on, and the waiting
  // tag only where there are none.
  struct Look {
    qint64 id;
    const char* letter;
    const char* answer;
    const char* count;  // "" = none
    bool waiting;
    int replies;
  } looks[] = {{1, "?", "আরেকটি উত্তর", "", false, 1},
               {2, "রু", "আরেকটি উত্তর", "২টি উত্তর", false, 2},
               {3, "শা", "উত্তর দিন", "", true, 0}};
  for (const Look& l : looks) {
    SCOPED_TRACE(l.id);
    QWidget* c = card(l.id);
    ASSERT_TRUE(c);
    EXPECT_EQ(shown(c, "avatar")->property("letter").toString(), u8(l.letter));
    EXPECT_EQ(shown<QPushButton>(c, "replyButton")->text(), u8(l.answer));
    QLabel* count = shown<QLabel>(c, "replyCount");
    // A missing label counts as an empty text, so one comparison covers cards with and without a
    // count.
    EXPECT_EQ(count ? count->text() : QString(), u8(l.count));
    EXPECT_EQ(shown(c, "waitingTag") != nullptr, l.waiting);
    EXPECT_EQ(c->findChildren<QWidget*>(QStringLiteral("replyBlock")).size(), l.replies);
  }
  // The badge follows the name closely, far from the waiting tag at the right.
  QWidget* badge = shown(card(3), "verifiedBadge");
  QWidget* name = shown(card(3), "commentName");
  ASSERT_TRUE(badge && name);
  // Two different ends, both in the card's coordinates: this one is the edge of the name widget,
  // the next is where the drawn text stops. The badge must clear the widget and still sit within
  // 12 pixels of the text, so the widget may not stretch across the row.
  const int nameEnd = name->mapTo(card(3), QPoint(name->width(), 0)).x();
  const int textEnd =
      name->mapTo(card(3), QPoint(name->fontMetrics().horizontalAdvance(u8("শাহরিয়ার")), 0)).x();
  const int badgeStart = badge->mapTo(card(3), QPoint(0, 0)).x();
  EXPECT_GE(badgeStart, nameEnd);
  EXPECT_LE(badgeStart - textEnd, 12);
  // The whole name shows, the badge after it rather than over it.
  EXPECT_EQ(static_cast<ElidedLine*>(name)->shownText(), u8("শাহরিয়ার"));
  EXPECT_GE(badgeStart, textEnd);
  EXPECT_EQ(shown(card(3), "commentStars"), nullptr);  // rating 0
  EXPECT_NE(shown(card(2), "commentStars"), nullptr);
  // The waiting one is outlined in amber.
  EXPECT_EQ(static_cast<LuxGlass*>(card(3))->borderColour().rgb(), QColor::fromRgba(0xFFF5A524).rgb());
}

TEST_F(StoryCommentsTest, DeletingAskesFirstAndChangesTheListInPlace) {
  ASSERT_TRUE(open());
  // "না": nothing sent.
  answerDelete(shown(card(1), "deleteComment"), "noButton");
  EXPECT_EQ(fake.count(QStringLiteral("delete_comment.php")), 0);

  // A nameless reader is "পাঠক"; the reason goes trimmed; only that comment leaves.
  click(shown(card(1), "deleteComment"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return overlay() != nullptr; }));
  EXPECT_EQ(shown<QLabel>(overlay(), "dialogTitle")->text(), u8("পাঠক-এর মন্তব্য মুছবেন?"));
  // Typed (keyClicks speaks ASCII only): more than 200 letters are cut back to 200.
  auto* reason = overlay()->findChild<QLineEdit*>(QStringLiteral("reasonField"));
  reason->setText(QString(201, QLatin1Char('x')));
  EXPECT_EQ(reason->text().size(), 200);
  reason->setText(u8("  অশালীন  "));
  click(overlay()->findChild<QPushButton*>(QStringLiteral("yesButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !ids().contains(1); }));
  // The spaces around the reason are gone in the request, and the id is that of the comment
  // itself.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("delete_comment.php")).last().jsonBody().dump(),
            u8(R"({"token":"tok","comment_id":1,"reason":"অশালীন"})").toStdString());
  EXPECT_EQ(ids(), (QList<qint64>{2, 3}));
  EXPECT_EQ(snack(), u8("🗑 মন্তব্য মুছে ফেলা হয়েছে"));
  // Taken before the reply is deleted, so the check further down can show that the list was
  // changed in place.
  const int loadsBefore = int(loads().size());

  // A reply: no reason field, the empty reason; gone from every comment holding it.
  screen->state()->comments[1]["replies"] = Json::array({replyOf(90)});  // another copy of reply 90
  // Comment 1 has left, so index 1 is now comment 3, which gets its own copy of reply 90. The list
  // was edited directly, so changed() has to be called for the cards to follow.
  screen->state()->changed();
  testsupport::settle();
  QWidget* of90 = nullptr;
  // Card 2 has a delete button for each reply, so the block is picked by its reply id to be sure
  // that 90 is the one removed.
  for (QWidget* b : card(2)->findChildren<QWidget*>(QStringLiteral("replyBlock")))
    if (b->isVisibleTo(card(2)) && b->property("replyId").toLongLong() == 90) of90 = b;
  ASSERT_TRUE(of90);
  click(shown(of90, "deleteReply"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return overlay() != nullptr; }));
  EXPECT_EQ(overlay()->findChild<QLineEdit*>(QStringLiteral("reasonField")), nullptr);
  EXPECT_EQ(shown<QLabel>(overlay(), "dialogTitle")->text(), u8("আপনার উত্তরটি মুছবেন?"));
  click(overlay()->findChild<QPushButton*>(QStringLiteral("yesButton")));
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] { return snack() == u8("🗑 উত্তর মুছে ফেলা হয়েছে"); }));
  EXPECT_EQ(fake.requestsTo(QStringLiteral("delete_comment.php")).last().jsonBody().dump(),
            R"({"token":"tok","comment_id":90,"reason":""})");
  testsupport::settle();
  // Checks the data behind the cards, since a copy left there would come back with the next
  // redraw.
  for (const Json& c : screen->state()->comments)
    for (const Json& r : asList(json::at(c, "replies"))) EXPECT_NE(asInt(json::at(r, "id")), 90);
  // Card 2 keeps reply 91, while card 3 loses the copy it was given above.
  EXPECT_EQ(card(2)->findChildren<QWidget*>(QStringLiteral("replyBlock")).size(), 1);
  EXPECT_EQ(card(3)->findChildren<QWidget*>(QStringLiteral("replyBlock")).size(), 0);
  EXPECT_EQ(int(loads().size()), loadsBefore);  // no reload after a deletion

  // A failure keeps the comment and says so.
  deleteResponse = FakeResponse::json(R"({"success":false})");
  answerDelete(shown(card(3), "deleteComment"), "yesButton");
  // The reply carries no message, so the page's own text is shown.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return snack() == u8("মোছা যায়নি"); }));
  EXPECT_TRUE(ids().contains(3));
}

TEST_F(StoryCommentsTest, WhileADeletionRunsOnlyItsCardOrItsReplyIsBusy) {
  ASSERT_TRUE(open());
  // Keeps the deletion running for 300 ms, long enough to look at the buttons.
  deleteResponse.delayMs = 300;
  answerDelete(shown(card(3), "deleteComment"), "yesButton");
  ASSERT_TRUE(screen->state()->busyIds.contains(3));
  EXPECT_TRUE(card(3)->property("busy").toBool());
  EXPECT_FALSE(shown<QPushButton>(card(3), "deleteComment")->isEnabled());
  EXPECT_FALSE(shown<QPushButton>(card(3), "replyButton")->isEnabled());
  // Other cards stay usable, because busyIds holds the ids being deleted and does not lock the
  // whole list.
  EXPECT_TRUE(shown<QPushButton>(card(2), "deleteComment")->isEnabled());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !ids().contains(3); }));

  answerDelete(shown(card(2), "deleteReply"), "yesButton");
  // The helper returns whichever visible delete button comes last, so either of the two replies
  // may be the busy one.
  ASSERT_TRUE(screen->state()->busyIds.contains(91) || screen->state()->busyIds.contains(90));
  QList<bool> enabled;
  for (QWidget* b : card(2)->findChildren<QWidget*>(QStringLiteral("deleteReply")))
    if (b->isVisibleTo(card(2))) enabled << b->isEnabled();
  // Exactly one of the two buttons is off: the one whose reply is being deleted.
  EXPECT_EQ(enabled.count(false), 1);
  EXPECT_TRUE(shown<QPushButton>(card(2), "replyButton")->isEnabled());
  // A busy reply does not make its comment busy, so the writer can still answer it.
  EXPECT_FALSE(card(2)->property("busy").toBool());
  // Lets the deletion finish before the fixture is taken down.
  ASSERT_TRUE(testsupport::waitForReplies());
}

TEST_F(StoryCommentsTest, TheFilterSwitchesOnceAndBothEmptyViewsSpeak) {
  ASSERT_TRUE(open());
  const int before = int(loads().size());
  screen->state()->_setFilter(false);  // the same: nothing
  testsupport::settle();
  EXPECT_EQ(int(loads().size()), before);
  // The delay leaves time to see the placeholders before the empty list arrives.
  unrepliedPage = testsupport::jsonReply(page(Json::array()), 200);
  QWidget* seg = shown(screen, "commentFilter");
  // Three quarters of the way across falls in the second segment, the one for comments without an
  // answer.
  QTest::mouseClick(seg, Qt::LeftButton, {}, QPoint(seg->width() * 3 / 4, seg->height() / 2));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->state()->_only; }));
  testsupport::settle();
  // The old cards go as soon as the filter switches, not when the new list arrives.
  EXPECT_TRUE(screen->cards().isEmpty());
  EXPECT_NE(shown(screen->list(), "commentSkeleton"), nullptr);
  ASSERT_TRUE(loaded());
  EXPECT_EQ(shown<QLabel>(screen->list(), "emptyTitle")->text(), u8("সব মন্তব্যের উত্তর দেওয়া হয়ে গেছে"));
  allPage = testsupport::jsonReply(page(Json::array()));
  screen->state()->_setFilter(false);
  ASSERT_TRUE(loaded());
  EXPECT_EQ(shown<QLabel>(screen->list(), "emptyTitle")->text(), u8("এখনো কোনো মন্তব্য নেই"));
  // The emoji floats: at rest, then lifted by 8 at the top of its loop.
  auto* fl = shown<CommentsFloat>(screen->list(), "emptyFloat");
  ASSERT_TRUE(fl);
  EXPECT_DOUBLE_EQ(fl->lift(), 0);  // motion off: at rest
  AnimDriver::setAnimationsDisabled(false);
  // Sets the loop to its top directly instead of waiting for it. The accessor hands out a const
  // pointer, hence the cast.
  const_cast<AnimDriver*>(fl->motion())->setValue(1);
  EXPECT_NEAR(fl->lift(), 8, 1e-9);
  // Animations go off again, since the switch is static and the steps after this expect everything
  // at rest.
  AnimDriver::setAnimationsDisabled(true);
  // A failed first load shows its text in the list's place.
  allPage = FakeResponse::json(R"({"success":false})");
  screen->state()->_load();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(shown<QLabel>(screen->list(), "commentError")->text(), u8("লোড করা যায়নি"));
}

TEST_F(StoryCommentsTest, TheReplySheetSendsOneAtATimeAndReloadsThePageWhenItGoes) {
  ASSERT_TRUE(open());
  click(shown(card(3), "replyButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return overlay() != nullptr; }));
  auto* sheet = qobject_cast<CommentReplySheet*>(overlay());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(shown<LineClampedText>(sheet, "sheetTitle")->text(), u8("শাহরিয়ার-কে উত্তর দিন"));
  // Both appear only after a first answer has been sent.
  EXPECT_EQ(shown(sheet, "doneButton"), nullptr);
  EXPECT_EQ(shown(sheet, "sheetCount"), nullptr);
  // A starter replaces what was typed.
  sheet->field()->setPlainText(QStringLiteral("abc"));
  click(sheet->findChildren<QPushButton*>(QStringLiteral("starter"))[1]);
  EXPECT_EQ(sheet->field()->toPlainText(), u8("একদম ঠিক বলেছেন — "));
  // Blanks are not sent.
  sheet->field()->setPlainText(QStringLiteral("   \n "));
  click(sheet->sendButton());
  EXPECT_EQ(fake.count(QStringLiteral("add_comment.php")), 0);
  // One send at a time; a success lists the text and offers "শেষ".
  replyResponse.delayMs = 200;
  sheet->field()->setPlainText(QStringLiteral("  ধন্যবাদ!  "));
  click(sheet->sendButton());
  ASSERT_TRUE(sheet->isBusy());
  // Calls the method directly, past the button, so it is the sheet's own check that must stop a
  // second send.
  sheet->_send();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !sheet->isBusy(); }));
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("add_comment.php")), 1);
  // The text goes out without the spaces around it, and the parent is the comment whose card
  // opened the sheet.
  EXPECT_EQ(
      fake.requestsTo(QStringLiteral("add_comment.php"))[0].jsonBody().dump(),
      u8(R"({"token":"tok","story_id":12,"parent_comment_id":3,"comment_text":"ধন্যবাদ!"})").toStdString());
  EXPECT_EQ(sheet->sent(), QStringList{u8("ধন্যবাদ!")});
  EXPECT_TRUE(sheet->field()->toPlainText().isEmpty());
  EXPECT_NE(shown(sheet, "doneButton"), nullptr);
  EXPECT_EQ(shown<QLabel>(sheet, "sheetCount")->text(), u8("১টি উত্তর"));
  EXPECT_EQ(sheet->sendButton()->label(), u8("আরেকটি পাঠান"));
  // A failure keeps the text and says so.
  replyResponse = FakeResponse::json(R"({"success":false})");
  sheet->field()->setPlainText(QStringLiteral("আবার"));
  click(sheet->sendButton());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return snack() == u8("পাঠানো যায়নি"); }));
  EXPECT_EQ(sheet->field()->toPlainText(), QStringLiteral("আবার"));
  // A failed send is not added to the list, so the earlier answer remains the only entry.
  EXPECT_EQ(sheet->sent().size(), 1);
  // Dragged away by its handle: the page reloads.
  const int before = int(loads().size());
  QWidget* handle = shown(sheet, "luxSheetHandle");
  QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
  // The release 200 pixels below the press counts as the drag; no move is sent in between.
  QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->rect().center() + QPoint(0, 200));
  // Exactly one new load, caused by the sheet closing after an answer was sent.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return int(loads().size()) == before + 1; }));
  EXPECT_EQ(overlay(), nullptr);
}

TEST_F(StoryCommentsTest, ClosingMidLoadMidDeleteOrMidSendTouchesNothing) {
  allPage.delayMs = 300;
  // Shown directly, because open() would wait for the very load that has to be cut off here.
  screen = showInApp(new WriterStoryCommentsScreen(12, QStringLiteral("নদী"), false, QString()), 700, 900);
  ASSERT_TRUE(screen->state()->loading);
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(screen);
  EXPECT_TRUE(testsupport::waitForReplies());

  // The second part needs a loaded page, so the list answers at once again and only the deletion
  // is slow.
  allPage.delayMs = 0;
  ASSERT_TRUE(open());
  deleteResponse.delayMs = 300;
  answerDelete(shown(card(3), "deleteComment"), "yesButton");
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(screen);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // No message or a different one is fine. What must not appear is the success text of a page that
  // has already closed.
  EXPECT_TRUE(app->messenger()->currentText().isEmpty() ||
              app->messenger()->currentText() !=
                  u8("🗑 মন্তব্য মুছে ফেলা হয়েছে"));

  ASSERT_TRUE(open());
  replyResponse.delayMs = 300;
  click(shown(card(3), "replyButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return overlay() != nullptr; }));
  // A guarded pointer, since the sheet is deleted while its request is still running and is
  // checked again at the end.
  QPointer<CommentReplySheet> sheet = qobject_cast<CommentReplySheet*>(overlay());
  sheet->field()->setPlainText(QStringLiteral("উত্তর"));
  click(sheet->sendButton());
  // Closes the sheet alone; the page under it stays open while the answer is still on its way.
  app->overlays()->closeAll();
  testsupport::settleAndReap();
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(sheet);
}

TEST_F(StoryCommentsTest, LooksRightNarrowAndWideInBothModes) {
  for (const bool dark : {true, false}) {
    for (const int width : {380, 1100}) {
      ThemeNotifier::isDarkMode.set(dark);
      ASSERT_TRUE(open(false, width, 1300));
      QImage shot = app->screen()->grabWindow(app->winId()).toImage();
      // The selected segment is filled with the kit gradient.
      QWidget* seg = shown(screen, "commentFilter");
      // Twelve pixels from the left edge lies inside the first segment, which is the selected one
      // because the page was opened without the filter.
      const QPoint in = seg->mapTo(app.get(), QPoint(12, seg->height() / 2));
      const LuxColors c(dark);
      EXPECT_TRUE(testsupport::near(shot.pixel(in), c.gradColors().first(), 45));
      // The pictures are saved only when the variable names a folder; the colour check above runs
      // either way.
      if (!qEnvironmentVariableIsEmpty("VELLUMO_SHOTS")) {
        const QString dir = qEnvironmentVariable("VELLUMO_SHOTS");
        shot.save(dir + QStringLiteral("/comments_%1_%2.png").arg(dark ? "dark" : "light").arg(width));
        click(shown(card(2), "replyButton"));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return overlay() != nullptr; }));
        testsupport::settle();
        app->screen()
            ->grabWindow(app->winId())
            .save(dir + QStringLiteral("/comments_sheet_%1_%2.png").arg(dark ? "dark" : "light").arg(width));
        // The sheet has to be gone before the next round opens its page and takes its own picture.
        app->overlays()->closeAll();
        testsupport::settle();
      }
    }
  }
}

TEST(StoryCommentsSample, TheDemoWriterPagesAnswersAndDeletes) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  // Signing in comes before the app is built, so its first requests already belong to the demo
  // writer.
  ASSERT_TRUE(loopback.signIn("writer@vellumo.test", "writer123"));
  auto app = std::make_unique<VellumoApp>();
  app->resize(760, 1400);
  app->show();
  QPointer<WriterStoryCommentsScreen> screen =
      new WriterStoryCommentsScreen(101, QStringLiteral("বই"), false, QString());
  app->navigator()->replaceAll(screen, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen && !screen->state()->loading; }));
  EXPECT_EQ(screen->state()->comments.size(), 20);
  ASSERT_TRUE(screen->state()->more);
  // The argument true asks for the next page and adds it to the list; without it the list is
  // loaded from the start.
  testsupport::run(screen->state()->_load(true));
  EXPECT_GE(screen->state()->comments.size(), 25);
  // Two pages hold everything, so nothing further may be offered.
  EXPECT_FALSE(screen->state()->more);
  // Only the waiting ones: every one of them without a reply.
  screen->state()->_setFilter(true);
  // This works because the switch marks the page as loading at once. If it did so later, the wait
  // would end on the old list.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->state()->loading; }));
  // Stops the test if nothing is waiting, since the first comment is read just below.
  ASSERT_FALSE(screen->state()->comments.isEmpty());
  for (const Json& c : screen->state()->comments) EXPECT_TRUE(asList(json::at(c, "replies")).empty());
  const qint64 first = asInt(json::at(screen->state()->comments.first(), "id"));
  // Sent straight through the API and not through the sheet, so the page does not know about it
  // and has to be reloaded below.
  const std::optional<ApiReply> sent =
      testsupport::run(WriterAnalyticsApi::reply(first, 101, QStringLiteral("ধন্যবাদ")));
  ASSERT_TRUE(sent && sent->success());
  testsupport::run(screen->state()->_load());
  // Once answered, the comment no longer belongs in the list of waiting ones.
  for (const Json& c : screen->state()->comments) EXPECT_NE(asInt(json::at(c, "id")), first);
  // Removes the page and reaps it while the app still exists.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

}  // namespace
