// The story page's rate card, reviews, composer and deleting, driven like a reader, a writer and
// staff would, against a scripted service and against the sample service.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "fake_service/fake_service.h"
#include "sample_loopback.h"
#include "screens/story/story_detail_screen.h"
#include "screens/story/story_reviews.h"
#include "services/live_api.h"
#include "services/net_client.h"
#include "support/pixels.h"
#include "ui/purchase/purchase_test_support.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

using purchasetest::click;
using purchasetest::settle;
using testsupport::run;

namespace {

// Builds the JSON for free story 7, written by user 2, so user 1 is a plain reader and user 2 owns
// the book. Ids, prices and ratings mix numbers and text on purpose of the reading side:
// average_rating is the text "4.25".
Json freeStory(Json extra = Json::object()) {
  Json s{{"id", 7},
         {"story_title", "নদীর ওপারে আলো"},
         {"author_name", "মেঘলা রায়"},
         {"writer_user_id", 2},
         {"genre", ""},
         {"pricing_type", "ফ্রি"},
         {"book_price", 0},
         {"average_rating", "4.25"},
         {"rating_count", 0},
         {"my_rating", 0}};
  // An override replaces the whole value under its key and may be null: freeStory({"rating_dist":
  // null}) yields a story that has the key but no distribution.
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

// A null parent leaves parent_comment_id out altogether, which makes the entry a review; a given
// parent makes it a reply. The parent is taken as Json so tests can pass it as a number (12) or as
// text ("1").
Json review(qint64 id, const char* name, const char* text, int rating = 0, Json parent = nullptr) {
  Json c{{"id", id},
         {"commenter_name", name},
         {"comment_text", text},
         {"rating", rating},
         {"created_at", "2026-01-01 10:00:00"},
         {"is_verified", false}};
  if (!parent.is_null()) c["parent_comment_id"] = parent;
  return c;
}

// Writes the session globals directly, with no login request. Tests call it before open(), so that
// the page is built for that user.
void signInRole(qint64 id, const char* role) {
  sessionToken = QStringLiteral("tok-reviews");
  sessionUser = SessionUser(Json{{"id", id}, {"name", "ব্যবহারকারী"}, {"role", role}});
}

// Collects the texts of all labels below root with this object name, in findChildren order. A null
// root gives an empty list, so comparing against a closed sheet fails the check instead of
// crashing.
QStringList textsOf(QWidget* root, const char* name) {
  QStringList out;
  if (!root) return out;
  for (auto* l : root->findChildren<QLabel*>(QString::fromLatin1(name))) out << l->text();
  return out;
}

// Fixture around one page and one scripted service. The service's answers are read from the fields
// story, comments, addReply and deleteReply at the moment a request arrives, so a test changes a
// field and then acts or calls open() again. An accepted comment is written back into those
// fields, and the page sees it on its next load.
class StoryReviewsTest : public ::testing::Test {
 protected:
  // The story cache and the last ping time are static and outlive a test, so both are reset here;
  // otherwise a story 7 cached by an earlier test could be shown, or an earlier ping could hold
  // back the first one.
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    signInRole(1, "reader");
    StoryDetailScreen::_cache.clear();
    LiveApi::_lastPing = 0;
    CartService::resetForTests();
    CartService::load();
    fake.fallback([this](const FakeRequest& r) { return answer(r); });
  }
  // The window goes first, while the transport, clock and session it uses are still in place. Real
  // time is restored only when a test left the clock virtual, which also covers a test that
  // stopped early on a failed ASSERT.
  void TearDown() override {
    w.reset();
    if (Clock::isVirtual()) Clock::useRealTime();
    NetClient::resetTransportForTests();
    StoryDetailScreen::_cache.clear();
    CartService::resetForTests();
    purchasetest::signOut();
    LiveApi::_lastPing = 0;
    ThemeNotifier::isDarkMode.set(false);
  }
  // Wraps a JSON value as a service response; delay is in milliseconds and keeps the request in
  // flight for that long.
  FakeResponse reply(const Json& j, int delay = 0) {
    FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
    f.delayMs = delay;
    return f;
  }
  // Routes by endpoint name. Endpoints without a branch of their own, such as the typing reports,
  // get a bare success. Deleting returns deleteReply but leaves comments untouched, so the same
  // reply can be deleted again and again in one test.
  FakeResponse answer(const FakeRequest& r) {
    const Json body = r.jsonBody();
    if (r.endpoint == QLatin1String("get_story_details.php"))
      return reply(Json{{"success", true}, {"story", story}, {"episodes", Json::array()}});
    if (r.endpoint == QLatin1String("get_comments.php"))
      return reply(Json{{"success", true}, {"comments", comments}});
    if (r.endpoint == QLatin1String("add_comment.php")) {
      // Only an accepted comment is stored. With success false the lists stay as they were, so a
      // reload would show nothing new.
      if (addReply.value("success", false) == true) {
        // The id grows with the list: 900 when there are no comments yet, 901 when there is one,
        // well away from the small ids the tests use.
        Json c = review(900 + qint64(comments.size()), "লেখক নাম", "", 0);
        c["comment_text"] = json::at(body, "comment_text");
        c["rating"] = json::at(body, "rating");
        // The client sends this key with a null for a plain review. Copying it only when set keeps
        // the stored review free of a parent, the same shape review() makes.
        if (!json::at(body, "parent_comment_id").is_null())
          c["parent_comment_id"] = body["parent_comment_id"];
        comments.push_back(c);
        // Mirrors the sent stars into the story, so the details reload after a review reports the
        // reader's new rating. A reply sends 0 and therefore stores 0.
        story["my_rating"] = json::at(body, "rating");
      }
      return reply(addReply, addDelay);
    }
    if (r.endpoint == QLatin1String("delete_comment.php")) return reply(deleteReply);
    return FakeResponse::json(R"({"success":true})");
  }
  // Replaces any earlier window and page, so a test may call it repeatedly with new story data or
  // another user. Widget pointers taken from the previous page are dead afterwards.
  StoryDetailScreen* open(int width = 600, int height = 1000) {
    w.reset();
    w = std::make_unique<purchasetest::AppWindow>(width, height);
    page = new StoryDetailScreen(7);
    purchasetest::pushPage(w->nav(), page);
    // Details and comments load separately, so both have to be finished: a shown body alone could
    // still have an empty review section.
    EXPECT_TRUE(testsupport::pumpUntil([&]() {
      return page && page->body() == StoryDetailScreen::Body::shown && !page->state()->_commentsLoading;
    }));
    settle();
    return page;
  }
  // Finds the page's widgets by object name. Once the page is destroyed, the QPointer is null and
  // the list is empty.
  QList<QWidget*> named(const char* name) const {
    QList<QWidget*> out;
    if (!page) return out;
    for (QWidget* x : page->findChildren<QWidget*>(QString::fromLatin1(name))) out << x;
    return out;
  }
  // First match or null, so EXPECT_FALSE(one(...)) checks that a widget is absent.
  QWidget* one(const char* name) const {
    const auto all = named(name);
    return all.isEmpty() ? nullptr : all.first();
  }
  // The commentId of every review card, in child order, which the tests compare as the order of
  // display. Replies are not cards and do not appear.
  QStringList cardIds() const {
    QStringList ids;
    for (QWidget* c : named("reviewCard")) ids << c->property("commentId").toString();
    return ids;
  }
  // Asked afresh on each call and null once the composer is closed or the page is gone, so tests
  // can wait for the close with !sheet().
  StoryComposerSheet* sheet() const { return page ? page->reviews()->composer() : nullptr; }
  // Needs an open composer, since sheet() is used without a check.
  void type(const QString& text) {
    sheet()->editor()->setFocus();
    testsupport::typeText(sheet()->editor(), text);
    settle();
  }
  // Counts typing reports by action. The quotes are part of the search, so "ping" matches only as
  // a whole JSON string and not inside a longer word.
  int typing(const char* action) const {
    int n = 0;
    for (const auto& r : fake.requestsTo(QStringLiteral("review_typing.php")))
      if (r.body.contains(QByteArray("\"") + action + "\"")) ++n;
    return n;
  }
  // The topmost overlay's content, whatever it is; while a composer is on top, this is not a
  // confirmation dialog.
  QWidget* dialog() const { return w->app->overlays()->topContent(); }
  QStringList dialogTexts() const {
    QStringList out;
    if (dialog())
      for (auto* l : dialog()->findChildren<QLabel*>()) out << l->text();
    return out;
  }
  QPushButton* dialogButton(const char* name) const {
    return dialog() ? dialog()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  }

  // Members are destroyed in reverse order, so the isolation declared first outlives the service
  // and the window.
  testsupport::Isolation iso;
  FakeService fake;
  Json story = freeStory();
  Json comments = Json::array();
  Json addReply = Json{{"success", true}, {"message", "আপনার মতামত যোগ হয়েছে।"}};
  Json deleteReply = Json{{"success", true}, {"message", "মুছে দেওয়া হলো।"}};
  // Delays only the answer to add_comment.php, in milliseconds, to give a test time to look at the
  // page while a send is out.
  int addDelay = 0;
  std::unique_ptr<purchasetest::AppWindow> w;
  // A guarded pointer, because the page can be destroyed by the navigator or with the window while
  // a test still holds it.
  QPointer<StoryDetailScreen> page;
};

// ---- moderation and the section --------------------------------------------------------------------

TEST_F(StoryReviewsTest, ModerationFollowsTheWriterAndOnlyTwoStaffRoles) {
  // The writer's id comes as a number, as the text "2" and as null. The text must still match user
  // 2, and a null must not match anyone, including a guest.
  const struct {
    const char* who;
    qint64 id;  // 0: guest
    const char* role;
    Json writer;
    bool del, reply;
  } cases[] = {{"guest", 0, "", Json(2), false, false},
               {"reader without a writer id", 1, "reader", Json(nullptr), false, false},
               {"admin", 9, "admin", Json(nullptr), true, false},
               {"sub_admin", 8, "sub_admin", Json(2), true, false},
               {"the writer", 2, "writer", Json("2"), true, true},
               {"content_manager", 5, "content_manager", Json(2), false, false},
               {"editor", 3, "editor", Json(2), false, false}};
  // Reviews 11 and 12, with reply 13 under 12. A moderator therefore sees two review deletes and
  // one reply delete, and only review 11 is still open for an answer, which gives the writer a
  // single reply button.
  comments = Json::array({review(11, "রুমা", "চমৎকার", 5), review(12, "সজীব", "দারুণ", 4),
                          review(13, "মেঘলা রায়", "ধন্যবাদ", 0, Json(12))});
  for (const auto& c : cases) {
    if (c.id)
      signInRole(c.id, c.role);
    else
      purchasetest::signOut();
    story = freeStory(Json{{"writer_user_id", c.writer}});
    open();
    EXPECT_EQ(page->reviews()->_canModerateComments(), c.del) << c.who;
    EXPECT_EQ(named("deleteReview").size(), c.del ? 2 : 0) << c.who;
    EXPECT_EQ(named("deleteReply").size(), c.del ? 1 : 0) << c.who;
    // Only the unanswered review offers a reply, and only to the writer.
    EXPECT_EQ(named("replyButton").size(), c.reply ? 1 : 0) << c.who;
  }
}

TEST_F(StoryReviewsTest, NewestReviewsFirstTwoAtATimeAndOrphanRepliesNowhere) {
  // Two reviews fit the collapsed list exactly, so no toggle is offered.
  comments = Json::array({review(1, "এক", "প্রথম", 3), review(2, "দুই", "দ্বিতীয়", 4)});
  open();
  EXPECT_EQ(cardIds(), QStringList({"2", "1"}));
  EXPECT_FALSE(one("reviewsToggle"));

  // Five comments but three reviews: 4 answers review 1 through the text id "1", and 5 points to
  // review 99, which is not in the list. The toggle must therefore count 3.
  comments = Json::array({review(1, "এক", "প্রথম", 3), review(2, "দুই", "দ্বিতীয়", 4),
                          review(4, "লেখক", "উত্তর এক", 0, Json("1")), review(3, "তিন", "তৃতীয়", 5),
                          review(5, "কেউ", "হারানো উত্তর", 0, Json(99))});
  open();
  EXPECT_EQ(cardIds(), QStringList({"3", "2"}));
  auto* toggle = qobject_cast<LuxGhostButton*>(one("reviewsToggle"));
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->label(), QStringLiteral("সবগুলো রিভিউ দেখুন (৩)"));
  click(toggle);
  EXPECT_EQ(cardIds(), QStringList({"3", "2", "1"}));
  // Looked up again rather than reused, since the click changes the list and the old button need
  // not survive that.
  toggle = qobject_cast<LuxGhostButton*>(one("reviewsToggle"));
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->label(), QStringLiteral("কম দেখান"));
  // The reply hangs under review 1, which is visible only in the expanded list. The exact
  // one-element lists also prove that the orphan is not shown as a reply.
  EXPECT_EQ(textsOf(page, "replyName"), QStringList({"লেখক (লেখক)"}));
  EXPECT_EQ(textsOf(page, "replyText"), QStringList({"উত্তর এক"}));
  EXPECT_FALSE(textsOf(page, "reviewText").contains(QStringLiteral("হারানো উত্তর")));
  // A reload keeps the reader's choice.
  run(page->_loadComments());
  settle();
  EXPECT_EQ(cardIds().size(), 3);
  click(one("reviewsToggle"));
  EXPECT_EQ(cardIds(), QStringList({"3", "2"}));
}

TEST_F(StoryReviewsTest, EmptyCardTellsALockedReaderToBuyFirst) {
  open();
  EXPECT_TRUE(one("emptyReviews"));
  EXPECT_EQ(textsOf(page, "emptyReviewsLine"), QStringList({"প্রথম রিভিউটা আপনিই লিখুন"}));
  // A paid book without access: the empty card changes its line to ask for the purchase first, and
  // the rate card is left out of the sections.
  story = freeStory(Json{{"pricing_type", "পেইড"}, {"book_price", 90}, {"has_access", false}});
  open();
  EXPECT_EQ(textsOf(page, "emptyReviewsLine"),
            QStringList({"বইটি কেনার পর প্রথম রিভিউটা আপনিই লিখতে পারবেন"}));
  EXPECT_FALSE(page->sectionOrder().contains(QStringLiteral("_rateCard")));
}

TEST_F(StoryReviewsTest, RatingSummaryBarsAndPercentages) {
  // Percentages are shares of the counts in rating_dist, not of rating_count. In the last case 6 +
  // 0 + 2 = 8 votes give 6/8 = 75% and 2/8 = 25%, with "abc" read as 0. The first two cases have
  // no usable distribution, and a total of 0 must give plain zeros. In the third, the text "1"
  // counts as one vote and the label is rounded to 33% while the bar keeps the exact 1/3.
  const struct {
    const char* what;
    Json votes, dist;
    std::array<const char*, 5> pct;  // levels 5..1
    std::array<double, 5> bar;
  } cases[] = {
      {"no distribution", Json(4), Json(nullptr), {"০%", "০%", "০%", "০%", "০%"}, {0, 0, 0, 0, 0}},
      {"not an object", Json(2), Json("x"), {"০%", "০%", "০%", "০%", "০%"}, {0, 0, 0, 0, 0}},
      {"one each on three levels",
       Json(3),
       Json{{"1", 1}, {"3", "1"}, {"5", 1}},
       {"৩৩%", "০%", "৩৩%", "০%", "৩৩%"},
       {1 / 3.0, 0, 1 / 3.0, 0, 1 / 3.0}},
      {"unreadable counts count 0",
       Json(8),
       Json{{"5", 6}, {"4", "abc"}, {"2", 2}},
       {"৭৫%", "০%", "০%", "২৫%", "০%"},
       {0.75, 0, 0, 0.25, 0}},
  };
  for (const auto& c : cases) {
    story = freeStory(Json{{"rating_count", c.votes}, {"rating_dist", c.dist}});
    open();
    ASSERT_TRUE(one("ratingSummary")) << c.what;
    // Levels run from 5 down to 1 while the expected arrays start at level 5, hence index 5 - k:
    // level 5 is entry 0 and level 1 is entry 4.
    for (int k = 5; k >= 1; --k) {
      auto* p = page->findChild<QLabel*>(QStringLiteral("ratingPct%1").arg(k));
      ASSERT_TRUE(p) << c.what;
      EXPECT_EQ(p->text(), QString::fromUtf8(c.pct[5 - k])) << c.what << " level " << k;
      auto* bar = page->findChild<LuxProgressBar*>(QStringLiteral("ratingBar%1").arg(k));
      ASSERT_TRUE(bar);
      EXPECT_NEAR(bar->value(), c.bar[5 - k], 1e-9) << c.what << " level " << k;
    }
    // The count line shows the votes, never the computed total.
    EXPECT_EQ(textsOf(page, "ratingCountLine"), QStringList({vlBn(asInt(c.votes)) + "টি রেটিং"})) << c.what;
    EXPECT_EQ(textsOf(page, "averageText"), QStringList({"৪.৩"})) << c.what;  // 4.25 rounds up
    EXPECT_TRUE(textsOf(page, "reviewCountLine").isEmpty());
  }
  // A vote count of 0 hides the summary even though the distribution holds three votes and there
  // is a review.
  story = freeStory(Json{{"rating_count", 0}, {"rating_dist", Json{{"5", 3}}}});
  comments = Json::array({review(1, "এক", "প্রথম", 3)});
  open();
  EXPECT_FALSE(one("ratingSummary"));
  // One vote brings the summary back. The review count line appears now because comments still
  // holds one review; in the loop above the list was empty.
  story = freeStory(Json{{"rating_count", 1}});
  open();
  EXPECT_EQ(textsOf(page, "reviewCountLine"), QStringList({"১টি রিভিউ"}));
}

// Days are counted between calendar dates in Dhaka, not as spans of 24 hours: at 00:30, a stamp 40
// minutes old is already yesterday.
TEST(StoryReviewsAgo, CountsBangladeshCalendarDays) {
  testsupport::Isolation iso;
  // 10 March 2026, 00:30 in Dhaka; still 9 March in UTC.
  Clock::useVirtualTime(QDateTime(QDate(2026, 3, 9), QTime(18, 30), Qt::UTC).toMSecsSinceEpoch());
  // A stamp without a zone is read as Dhaka time, and 17:00Z is 23:00 there, still 9 March. A
  // stamp in the future counts as today. Months are blocks of 30 days: 9 February is 29 days back
  // and 8 February is 30, so one month. 11 March 2025 is 364 days back, 364 / 30 = 12 months, and
  // one day more makes a year. Empty or unreadable stamps give an empty text.
  const struct {
    const char* stamp;
    const char* want;
  } cases[] = {{"2026-03-11 10:00:00", "আজ"},
               {"2026-03-10 00:05:00", "আজ"},
               {"2026-03-09 23:50:00", "গতকাল"},
               {"2026-03-09T17:00:00Z", "গতকাল"},
               {"2026-02-09 12:00:00", "২৯ দিন আগে"},
               {"2026-02-08 12:00:00", "১ মাস আগে"},
               {"2025-03-11 12:00:00", "১২ মাস আগে"},
               {"2025-03-10 12:00:00", "১ বছর আগে"},
               {"", ""},
               {"কাল", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(StoryReviews::_ago(Json(c.stamp)), QString::fromUtf8(c.want)) << c.stamp;
  EXPECT_EQ(StoryReviews::_ago(Json(nullptr)), QString());
  // This test does not use the fixture, so no TearDown would switch the clock back for the tests
  // after it.
  Clock::useRealTime();
}

TEST_F(StoryReviewsTest, RateCardFollowsTheUsersStarsAndHoldsAnOutOfRangeRating) {
  // The card holds the rating within 0 to 5: 9 fills five stars and takes the top word, -3 looks
  // like no rating at all, and the text "5" is read as a number.
  const struct {
    Json mine;
    const char* title;
    const char* caption;
    int filled;
  } cases[] = {{Json(0), "এই বইটি রেট করুন", "রেটিং দিতে তারায় চাপুন", 0},
               {Json(2), "আপনার রেটিং", "মোটামুটি", 2},
               {Json("5"), "আপনার রেটিং", "অসাধারণ!", 5},
               {Json(9), "আপনার রেটিং", "অসাধারণ!", 5},
               {Json(-3), "এই বইটি রেট করুন", "রেটিং দিতে তারায় চাপুন", 0}};
  for (const auto& c : cases) {
    story = freeStory(Json{{"my_rating", c.mine}});
    open();
    EXPECT_EQ(textsOf(page, "rateTitle"), QStringList({QString::fromUtf8(c.title)}))
        << json::dump(c.mine).toStdString();
    EXPECT_EQ(textsOf(page, "rateCaption"), QStringList({QString::fromUtf8(c.caption)}));
    int filled = 0;
    for (int k = 1; k <= 5; ++k)
      filled += one(QStringLiteral("rateStar%1").arg(k).toLatin1())->property("filled").toBool();
    EXPECT_EQ(filled, c.filled);
  }
  // ratingWord has no text for "not rated": 0 gets the lowest word. The card therefore has to pick
  // its prompt itself when there is no rating, as the first case above shows.
  EXPECT_EQ(StoryReviews::ratingWord(0), QStringLiteral("খুব বাজে"));
  // The book's own writer gets no rate card.
  signInRole(2, "writer");
  open();
  EXPECT_FALSE(page->sectionOrder().contains(QStringLiteral("_rateCard")));
}

// ---- the composer --------------------------------------------------------------------------------

TEST_F(StoryReviewsTest, ValidationMessagesComeInTheirOrderAndNothingIsSent) {
  open();
  run(page->_openComposer());
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->title(), QStringLiteral("বইটি রেট করুন ও মতামত লিখুন"));
  EXPECT_EQ(sheet()->stars().size(), 5);
  EXPECT_EQ(sheet()->editor()->placeholderText(), QStringLiteral("বইটি কেমন লাগল লিখুন..."));
  EXPECT_EQ(static_cast<LuxGradientButton*>(sheet()->submitButton())->label(), QStringLiteral("জমা দিন"));
  // Nothing typed and no star picked: the message that names both comes first, before either of
  // the single ones.
  click(sheet()->submitButton());
  EXPECT_EQ(w->snack(), QStringLiteral("মন্তব্য লিখুন এবং রেটিং (স্টার) দিন - দুটোই আবশ্যক"));
  type(QStringLiteral("ভালো বই"));
  click(sheet()->submitButton());
  EXPECT_EQ(w->snack(), QStringLiteral("রেটিং ছাড়া মন্তব্য করা যাবে না - আগে স্টার বেছে নিন ⭐"));
  // Spaces alone count as no text, so with a star picked the missing comment is what gets
  // reported.
  sheet()->editor()->clear();
  type(QStringLiteral("   "));
  // The list of stars starts at 0, so entry 3 is the fourth star and picks a rating of 4.
  click(sheet()->stars().value(3));
  EXPECT_EQ(page->state()->_pickedStars, 4);
  EXPECT_EQ(textsOf(sheet(), "composerCaption"), QStringList({"অনেক ভালো"}));
  click(sheet()->submitButton());
  EXPECT_EQ(w->snack(), QStringLiteral("মন্তব্য ছাড়া রেটিং দেওয়া যাবে না - মন্তব্য লিখুন"));
  EXPECT_EQ(fake.count(QStringLiteral("add_comment.php")), 0);
  EXPECT_TRUE(sheet());

  // The writer's own book: a plain comment, no stars asked; a blank text gets the third message.
  w->app->overlays()->dismissTop();
  settle();
  signInRole(2, "writer");
  // The page is opened again after the session changes, because the composer's mode depends on who
  // is signed in.
  open();
  run(page->_openComposer());
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->title(), QStringLiteral("মন্তব্য লিখুন"));
  EXPECT_TRUE(sheet()->stars().isEmpty());
  click(sheet()->submitButton());
  EXPECT_EQ(w->snack(), QStringLiteral("মন্তব্য ছাড়া রেটিং দেওয়া যাবে না - মন্তব্য লিখুন"));
}

TEST_F(StoryReviewsTest, ARatedReviewIsSentOnceAndTheDetailsFollowSilently) {
  open();
  click(one("rateStar4"));
  ASSERT_TRUE(sheet());
  EXPECT_EQ(page->state()->_pickedStars, 4);
  EXPECT_TRUE(sheet()->stars().value(3)->property("filled").toBool());
  EXPECT_FALSE(sheet()->stars().value(4)->property("filled").toBool());
  // The outer spaces are there to show that the text is trimmed before sending; the request body
  // is checked further down.
  type(QStringLiteral("  মন ছুঁয়ে গেল  "));
  // Set before the press, so that the request stays out for 300 ms and the busy state and the
  // second press can be checked meanwhile.
  addDelay = 300;
  // Counts taken after the page has loaded, so that exactly one reload of each kind can be pinned
  // to the send.
  const int detailsBefore = fake.count(QStringLiteral("get_story_details.php"));
  const int commentsBefore = fake.count(QStringLiteral("get_comments.php"));
  // Pressed directly, and the posting flag is checked straight away: it has to be up before the
  // first wait in the send, or a quick second press would slip through.
  sheet()->press();
  EXPECT_TRUE(page->state()->_posting);
  EXPECT_TRUE(static_cast<LuxGradientButton*>(sheet()->submitButton())->isBusy());
  // A second press while the first is out answers false at once.
  bool second = true;
  // The lambda captures nothing and gets its data as parameters. Captures live in the lambda
  // object, a temporary that is gone after this statement, while parameters are kept in the
  // coroutine's own frame.
  run([](StoryReviews* r, bool& out) -> QCoro::Task<> { out = co_await r->_submitComment(); }(page->reviews(),
                                                                                              second));
  EXPECT_FALSE(second);
  // The sheet closes first, and the card comes with the comment reload after it, so the two are
  // awaited one by one.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !sheet(); }));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return cardIds().size() == 1; }));
  settle();
  const auto sent = fake.requestsTo(QStringLiteral("add_comment.php"));
  ASSERT_EQ(sent.size(), 1);
  // A body that does not parse becomes a null value, which fails the checks below instead of
  // throwing.
  const Json body = json::parse(sent[0].body).value_or(Json());
  EXPECT_EQ(asText(json::at(body, "comment_text")), QStringLiteral("মন ছুঁয়ে গেল"));
  EXPECT_EQ(asInt(json::at(body, "rating")), 4);
  EXPECT_EQ(asInt(json::at(body, "story_id")), 7);
  // Together with the next check this pins that a review sends the key with an explicit null
  // rather than leaving it out.
  EXPECT_TRUE(json::at(body, "parent_comment_id").is_null());
  EXPECT_TRUE(body.contains("parent_comment_id"));
  EXPECT_EQ(page->state()->_userStars, 4);
  EXPECT_FALSE(page->state()->_posting);
  EXPECT_TRUE(page->reviews()->_commentCtrl.isEmpty());
  EXPECT_EQ(w->snack(), QStringLiteral("আপনার মতামত যোগ হয়েছে।"));
  EXPECT_EQ(fake.count(QStringLiteral("get_comments.php")), commentsBefore + 1);
  EXPECT_EQ(fake.count(QStringLiteral("get_story_details.php")), detailsBefore + 1);
  // The details were fetched again, yet the body stays shown: the refresh must not put the page
  // back into a loading state.
  EXPECT_EQ(page->body(), StoryDetailScreen::Body::shown);
  EXPECT_EQ(textsOf(page, "rateCaption"), QStringList({"অনেক ভালো"}));
  EXPECT_EQ(typing("stop"), 1);
}

TEST_F(StoryReviewsTest, AFailedSendKeepsTheSheetTheTextAndTheStars) {
  addReply = Json{{"success", false}, {"message", "এখন মন্তব্য নেওয়া যাচ্ছে না।"}};
  open();
  click(one("rateStar2"));
  type(QStringLiteral("লেখা"));
  click(sheet()->submitButton());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !w->snack().isEmpty(); }));
  EXPECT_EQ(w->snack(), QStringLiteral("এখন মন্তব্য নেওয়া যাচ্ছে না।"));
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->editor()->toPlainText(), QStringLiteral("লেখা"));
  // Picked stars are the composer's draft, user stars are the rating the service has accepted. A
  // refused send keeps the first at 2 and leaves the second at 0.
  EXPECT_EQ(page->state()->_pickedStars, 2);
  EXPECT_EQ(page->state()->_userStars, 0);
  EXPECT_FALSE(page->state()->_posting);
  // The button has to be free again, or the kept text could not be sent a second time.
  EXPECT_FALSE(static_cast<LuxGradientButton*>(sheet()->submitButton())->isBusy());
}

TEST_F(StoryReviewsTest, TheWritersReplyGoesUnderTheReviewAndItsButtonGoes) {
  signInRole(2, "writer");
  comments = Json::array({review(11, "রুমা", "কবে পরের পর্ব?", 5)});
  open();
  click(one("replyButton"));
  ASSERT_TRUE(sheet());
  EXPECT_EQ(page->state()->_replyTo, std::optional<qint64>(11));
  EXPECT_EQ(sheet()->title(), QStringLiteral("পাঠকের মন্তব্যের উত্তর দিন"));
  EXPECT_TRUE(sheet()->stars().isEmpty());
  EXPECT_EQ(sheet()->editor()->placeholderText(), QStringLiteral("উত্তর লিখুন..."));
  EXPECT_EQ(static_cast<LuxGradientButton*>(sheet()->submitButton())->label(), QStringLiteral("উত্তর পাঠান"));
  type(QStringLiteral("আগামী সপ্তাহে!"));
  click(sheet()->submitButton());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !textsOf(page, "replyText").isEmpty(); }));
  settle();
  // value(0) gives an empty request when none was sent, so a missing send shows up as failed
  // checks and not as an access out of range.
  const Json body =
      json::parse(fake.requestsTo(QStringLiteral("add_comment.php")).value(0).body).value_or(Json());
  EXPECT_EQ(asInt(json::at(body, "rating")), 0);
  EXPECT_EQ(asInt(json::at(body, "parent_comment_id")), 11);
  EXPECT_FALSE(sheet());
  // The name is the one in the reloaded comment, not the signed-in user's, which shows that the
  // reply came from the service and was not drawn locally.
  EXPECT_EQ(textsOf(page, "replyName"), QStringList({"লেখক নাম (লেখক)"}));
  EXPECT_EQ(textsOf(page, "replyText"), QStringList({"আগামী সপ্তাহে!"}));
  // Review 11 now has an answer, so it offers no further reply.
  EXPECT_FALSE(one("replyButton"));
  EXPECT_FALSE(page->state()->_replyTo);
  // Replies never report typing; the close still reports the stop.
  EXPECT_EQ(typing("ping"), 0);
  EXPECT_EQ(typing("stop"), 1);
}

TEST_F(StoryReviewsTest, ClosingWithTextKeepsItForTheNextOpeningAndStopsTypingOnce) {
  open();
  click(one("rateStar3"));
  type(QStringLiteral("অর্ধেক লেখা"));
  w->app->overlays()->dismissTop();
  settle();
  EXPECT_FALSE(sheet());
  // The stop report is a request of its own and reaches the service some time after the sheet is
  // gone, hence the wait.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return typing("stop") == 1; }));
  EXPECT_EQ(page->state()->_pickedStars, 3);
  EXPECT_FALSE(page->state()->_replyTo);
  // Opened without a rating, so the text and the three stars can only come from what the closed
  // composer left behind. Entry 2 is the third star.
  run(page->_openComposer());
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->editor()->toPlainText(), QStringLiteral("অর্ধেক লেখা"));
  EXPECT_TRUE(sheet()->stars().value(2)->property("filled").toBool());
  w->app->overlays()->dismissTop();
  settle();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return typing("stop") == 2; }));
  // A duplicate stop would arrive late, so it gets a moment to show before the exact count is
  // checked.
  settle(20);
  EXPECT_EQ(typing("stop"), 2);
}

TEST_F(StoryReviewsTest, TypingForTwentySecondsPingsAtZeroEightAndSixteen) {
  open();
  // Switched only after the page has loaded; from here on, time moves only through advance().
  Clock::useVirtualTime();
  LiveApi::_lastPing = 0;
  run(page->_openComposer(5));
  ASSERT_TRUE(sheet());
  const qint64 start = Clock::nowMs();
  QList<qint64> pings;
  qint64 last = LiveApi::_lastPing;
  // One key a second for 21 presses, at 0 to 20. Pings are at least 8 seconds apart, so they fall
  // at 0, 8 and 16, and the next would be due at 24. A change of _lastPing shows that a key press
  // caused one.
  for (int s = 0; s <= 20; ++s) {
    QTest::keyClick(sheet()->editor(), Qt::Key_A);
    if (LiveApi::_lastPing != last) {
      last = LiveApi::_lastPing;
      pings << (last - start) / 1000;
      // Let the report reach the service before time moves on: a request still unwritten when the
      // virtual clock jumps past the connect limit would be given up, as on a dead line.
      QElapsedTimer wait;
      // A real timer is needed for the limit here, since the virtual clock stands still during
      // this loop.
      wait.start();
      while (typing("ping") < pings.size() && wait.elapsed() < testsupport::realBudget(10'000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      ASSERT_EQ(typing("ping"), pings.size());
    }
    Clock::advance(1000);
  }
  EXPECT_EQ(pings, QList<qint64>({0, 8, 16}));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return typing("ping") == 3; }));
  w->app->overlays()->dismissTop();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return typing("stop") == 1; }));
  // A closed composer never pings.
  QTest::keyClick(page, Qt::Key_A);
  // Nine seconds is beyond the 8-second gap, so an open composer would be allowed to ping again;
  // the count has to stay at 3 all the same.
  Clock::advance(9000);
  settle();
  EXPECT_EQ(typing("ping"), 3);
}

TEST_F(StoryReviewsTest, ClosingThePageWhileAReviewIsSentTouchesNothing) {
  // 400 ms leave room to pop the page after the request has arrived and before its answer does.
  addDelay = 400;
  open();
  click(one("rateStar5"));
  type(QStringLiteral("শেষ না হতেই বন্ধ"));
  click(sheet()->submitButton());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return fake.count(QStringLiteral("add_comment.php")) == 1; }));
  // Becomes null when the object is destroyed, which is how the test proves that the pending send
  // does not keep it alive.
  QPointer<StoryReviews> reviews = page->reviews();
  const int commentLoads = fake.count(QStringLiteral("get_comments.php"));
  w->nav()->pop();
  settle();
  EXPECT_FALSE(w->app->overlays()->count());
  // The stop is still reported although the page that was being typed on is already gone, and the
  // last check shows that it goes out only once.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return typing("stop") == 1; }));
  // Past the reply's arrival.
  EXPECT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_FALSE(page);
  EXPECT_FALSE(reviews);
  EXPECT_TRUE(w->snack().isEmpty());
  // The late answer finds no page: no message is shown and no comment reload is started.
  EXPECT_EQ(fake.count(QStringLiteral("get_comments.php")), commentLoads);
  EXPECT_EQ(typing("stop"), 1);
}

// ---- deleting --------------------------------------------------------------------------------------

TEST_F(StoryReviewsTest, DeletingAsksFirstAndFallsBackToItsOwnTexts) {
  signInRole(9, "admin");
  // One review with one reply gives exactly one delete button of each kind, so one() is
  // unambiguous.
  comments = Json::array({review(11, "রুমা", "চমৎকার", 5), review(12, "লেখক", "ধন্যবাদ", 0, Json(11))});
  open();
  click(one("deleteReview"));
  ASSERT_TRUE(dialog());
  EXPECT_TRUE(dialogTexts().contains(QStringLiteral("এই মন্তব্য মুছবেন?")));
  EXPECT_TRUE(dialogTexts().contains(
      QStringLiteral("মন্তব্যটি (এবং এর নিচের উত্তরও) মুছে যাবে। পাঠকের দেওয়া রেটিং থেকে যাবে।")));
  EXPECT_EQ(dialogButton("cancelButton")->text(), QStringLiteral("না"));
  EXPECT_EQ(dialogButton("confirmButton")->text(), QStringLiteral("হ্যাঁ, মুছুন"));
  // The first dialog is left through its cancel button and the second by dismissing it; neither
  // way may send a request.
  click(dialogButton("cancelButton"));
  click(one("deleteReply"));
  EXPECT_TRUE(dialogTexts().contains(QStringLiteral("এই উত্তর মুছবেন?")));
  EXPECT_TRUE(dialogTexts().contains(QStringLiteral("এই উত্তরটি মুছে যাবে।")));
  w->app->overlays()->dismissTop();
  settle();
  EXPECT_EQ(fake.count(QStringLiteral("delete_comment.php")), 0);
  EXPECT_TRUE(w->snack().isEmpty());

  // Only a boolean true counts as success: the text "true" is a failure, shows the service's
  // message and reloads nothing. The service's message wins when there is one, otherwise the
  // success or failure text of the app is used.
  const struct {
    Json reply;
    const char* snack;
    bool reload;
  } cases[] = {{Json{{"success", true}}, "মুছে ফেলা হয়েছে", true},
               {Json{{"success", false}}, "মোছা যায়নি", false},
               {Json{{"success", "true"}, {"message", "পারা গেল না"}}, "পারা গেল না", false},
               {Json{{"success", true}, {"message", "উত্তরটি মুছে গেছে।"}}, "উত্তরটি মুছে গেছে।", true}};
  for (const auto& c : cases) {
    deleteReply = c.reply;
    const int loads = fake.count(QStringLiteral("get_comments.php"));
    // Besides being a baseline, this is the index of the request about to be sent: with two
    // deletes recorded so far, the next one is entry 2.
    const int sent = fake.count(QStringLiteral("delete_comment.php"));
    click(one("deleteReply"));
    click(dialogButton("confirmButton"));
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return w->snack() == QString::fromUtf8(c.snack); }))
        << json::dump(c.reply).toStdString() << " got " << w->snack().toStdString();
    // After a reload the section may be rebuilt, so the next round starts only once the delete
    // button is there again. It does come back, because the scripted service never removes the
    // comment.
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return !page->state()->_commentsLoading && one("deleteReply"); }));
    settle();
    const Json body =
        json::parse(fake.requestsTo(QStringLiteral("delete_comment.php")).value(sent).body).value_or(Json());
    EXPECT_EQ(asInt(json::at(body, "comment_id")), 12);
    EXPECT_EQ(asText(json::at(body, "reason")), QString());
    EXPECT_EQ(fake.count(QStringLiteral("get_comments.php")), loads + (c.reload ? 1 : 0));
    // Puts up a blank message, so that the wait in the next round cannot be met by the one just
    // shown.
    w->app->messenger()->show(QStringLiteral(" "));
  }
}

// ---- renders -----------------------------------------------------------------------------------------

TEST_F(StoryReviewsTest, RendersTheSectionsAndEachComposerModeNarrowAndWideInBothLooks) {
  // The distribution adds up to the 12 votes, 7 + 3 + 1 + 1, so the level 5 bar is filled to 7/12,
  // about 58%, and is the fullest. my_rating 4 makes the first star filled in both the card and
  // the composer.
  story = freeStory(Json{{"rating_count", 12},
                         {"average_rating", 4.4},
                         {"my_rating", 4},
                         {"rating_dist", Json{{"5", 7}, {"4", 3}, {"3", 1}, {"1", 1}}},
                         {"summary", ""}});
  comments = Json::array({review(1, "তানজিলা আহমেদ", "রাবেয়ার জন্য মনটা ভরে গেল। পরের পর্বের অপেক্ষায় আছি।", 5),
                          review(2, "মেঘলা রায়", "পড়ার জন্য ধন্যবাদ!", 0, Json(1)),
                          review(3, "জাহিদ হাসান", "গল্পটা ভালো, তবে মাঝের কয়েকটা পর্ব একটু ধীর।", 3)});
  comments[2]["is_verified"] = true;
  for (bool dark : {false, true}) {
    for (int width : {400, 900}) {
      // The look is chosen before open(), so the page is built in it from the start.
      ThemeNotifier::isDarkMode.set(dark);
      signInRole(1, "reader");
      open(width, 1400);
      const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
      // Bring the lower half into view.
      auto* rate = one("_rateCard");
      ASSERT_TRUE(rate);
      // Scrolls so that the card begins 10 pixels below the top edge. Its position is measured
      // within the list's content, which does not depend on the current scroll offset.
      page->list()->setOffset(rate->mapTo(page->list()->content(), QPoint(0, 0)).y() - 10);
      settle();
      const QImage shot = w->shot(QStringLiteral("story_reviews_") + tag);
      // A filled star of the rate card is gold inside its shape.
      QWidget* star = one("rateStar1");
      // The image covers the whole app widget, so the star's centre is converted to the app's
      // coordinates before the pixel is read. The comparison allows a tolerance of 40 for
      // blending.
      const QPoint c = star->mapTo(w->app.get(), star->rect().center());
      EXPECT_TRUE(testsupport::near(shot.pixel(c), QColor::fromRgba(0xFFFFD54F), 40)) << tag.toStdString();
      // The fullest bar is filled in amber near its start.
      auto* bar = page->findChild<LuxProgressBar*>(QStringLiteral("ratingBar5"));
      // Six pixels from the left edge at half height: past the rounded end and far inside the
      // filled 58%.
      const QPoint b = bar->mapTo(w->app.get(), QPoint(6, bar->height() / 2));
      EXPECT_TRUE(testsupport::near(shot.pixel(b), LuxColors(dark).amber(), 40)) << tag.toStdString();

      run(page->_openComposer());
      ASSERT_TRUE(sheet());
      QWidget* filled = sheet()->stars().value(0);
      const QImage rated = w->shot(QStringLiteral("story_composer_rated_") + tag);
      const QPoint f = filled->mapTo(w->app.get(), filled->rect().center());
      EXPECT_TRUE(testsupport::near(rated.pixel(f), LuxColors(dark).amber(), 40)) << tag.toStdString();
      w->app->overlays()->dismissTop();
      settle();

      signInRole(2, "writer");
      open(width, 1400);
      auto* title = one("_reviewsSection");
      page->list()->setOffset(title->mapTo(page->list()->content(), QPoint(0, 0)).y() - 10);
      settle();
      w->shot(QStringLiteral("story_reviews_writer_") + tag);
      run(page->_openComposer());
      w->shot(QStringLiteral("story_composer_plain_") + tag);
      w->app->overlays()->dismissTop();
      settle();
      // With a single unanswered review there is just one reply button, so the reply mode is drawn
      // for a known review.
      comments = Json::array({review(1, "তানজিলা আহমেদ", "অসাধারণ লেখা!", 5)});
      open(width, 1400);
      click(one("replyButton"));
      type(QStringLiteral("অনেক ধন্যবাদ"));
      w->shot(QStringLiteral("story_composer_reply_") + tag);
      w->app->overlays()->dismissTop();
      settle();
      // Puts the full list back for the next width and look, which would otherwise be drawn with
      // the single review.
      comments =
          Json::array({review(1, "তানজিলা আহমেদ", "রাবেয়ার জন্য মনটা ভরে গেল। পরের পর্বের অপেক্ষায় আছি।", 5),
                       review(2, "মেঘলা রায়", "পড়ার জন্য ধন্যবাদ!", 0, Json(1)),
                       review(3, "জাহিদ হাসান", "গল্পটা ভালো, তবে মাঝের কয়েকটা পর্ব একটু ধীর।", 3)});
      comments[2]["is_verified"] = true;
      // Dismissing a composer keeps its unsent text, so the draft reply is emptied by hand.
      page->reviews()->_commentCtrl.clear();
    }
  }
}

// ---- the sample service -----------------------------------------------------------------------------

TEST(StoryReviewsWithTheSampleService, AReaderRatesTheWriterAnswersAndTheAdminDeletesTheReply) {
  // One service runs through all three visits and keeps what each user writes. The blocks depend
  // on that order: the writer answers the reader's review, and the admin deletes that answer.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  // There is no fixture here, so the static cache and cart are reset by hand, and again at the
  // end.
  StoryDetailScreen::_cache.clear();
  CartService::resetForTests();
  CartService::load();
  const QString mine = QStringLiteral("পরীক্ষার দিনে রাবেয়ার সাহস মনে থাকবে।");
  auto openBook = [](purchasetest::AppWindow& w) {
    QPointer<StoryDetailScreen> page = new StoryDetailScreen(101);
    purchasetest::pushPage(w.nav(), page);
    EXPECT_TRUE(testsupport::pumpUntil([&]() {
      return page && page->body() == StoryDetailScreen::Body::shown && !page->state()->_commentsLoading;
    }));
    settle();
    return page;
  };
  // Finds a card by its review text, because the id of the new review is given by the service and
  // not known here.
  auto cardWith = [](StoryDetailScreen* page, const QString& text) -> QWidget* {
    for (auto* card : page->findChildren<QWidget*>(QStringLiteral("reviewCard")))
      if (textsOf(card, "reviewText").contains(text)) return card;
    return nullptr;
  };
  {
    // Each block owns its window, so one user's page is gone before the next user signs in.
    ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
    purchasetest::AppWindow w;
    QPointer<StoryDetailScreen> page = openBook(w);
    ASSERT_TRUE(page);
    const qint64 votes = page->state()->_ratingVotes;
    ASSERT_GT(votes, 0);
    EXPECT_EQ(page->state()->_userStars, 5);  // the reader's earlier review
    // Remembered so that the wait below can tell the refreshed summary from the old one: moving
    // one vote from 5 to 3 stars changes the share of level 3.
    const QString threeBefore = page->findChild<QLabel*>(QStringLiteral("ratingPct3"))->text();
    click(page->findChild<QWidget*>(QStringLiteral("rateStar3")));
    StoryComposerSheet* sheet = page->reviews()->composer();
    ASSERT_TRUE(sheet);
    sheet->editor()->setFocus();
    testsupport::typeText(sheet->editor(), mine);
    click(sheet->submitButton());
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && cardWith(page, mine); }));
    // The card comes with the comments, the percentages with the details, so the summary can lag
    // behind the card. The label may also be missing during a rebuild, hence the null check.
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      auto* p = page->findChild<QLabel*>(QStringLiteral("ratingPct3"));
      return p && p->text() != threeBefore;
    }));
    EXPECT_EQ(page->state()->_userStars, 3);
    EXPECT_EQ(page->state()->_ratingVotes, votes);  // the new stars replace the old ones
    EXPECT_EQ(asInt(page->state()->at("my_rating")), 3);
  }
  {
    // Without this, the page could start from the story cached for the reader, with the reader's
    // own rating in it.
    StoryDetailScreen::_cache.clear();
    ASSERT_TRUE(loopback.signIn(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
    purchasetest::AppWindow w;
    QPointer<StoryDetailScreen> page = openBook(w);
    QWidget* card = cardWith(page, mine);
    ASSERT_TRUE(card);
    click(card->findChild<QWidget*>(QStringLiteral("replyButton")));
    StoryComposerSheet* sheet = page->reviews()->composer();
    ASSERT_TRUE(sheet);
    testsupport::typeText(sheet->editor(), QStringLiteral("মন দিয়ে পড়ার জন্য ধন্যবাদ।"));
    click(sheet->submitButton());
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      // The card is searched again on every round, since the reload replaces the cards and an
      // earlier pointer would dangle.
      QWidget* c = page ? cardWith(page, mine) : nullptr;
      return c && textsOf(c, "replyText").contains(QStringLiteral("মন দিয়ে পড়ার জন্য ধন্যবাদ।"));
    }));
    EXPECT_FALSE(cardWith(page, mine)->findChild<QWidget*>(QStringLiteral("replyButton")));
  }
  {
    StoryDetailScreen::_cache.clear();
    ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
    purchasetest::AppWindow w;
    QPointer<StoryDetailScreen> page = openBook(w);
    QWidget* card = cardWith(page, mine);
    ASSERT_TRUE(card);
    click(card->findChild<QWidget*>(QStringLiteral("deleteReply")));
    QWidget* top = w.app->overlays()->topContent();
    ASSERT_TRUE(top);
    click(top->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      // The card itself has to be found as well: the review must remain and only its reply
      // disappear.
      QWidget* c = page ? cardWith(page, mine) : nullptr;
      return c && textsOf(c, "replyText").isEmpty();
    }));
    // This is the service's own message, which is shown in place of the app's shorter fallback
    // text.
    EXPECT_EQ(w.snack(), QStringLiteral("মন্তব্যটি মুছে ফেলা হয়েছে।"));
  }
  StoryDetailScreen::_cache.clear();
  CartService::resetForTests();
  // The session is global, so it is cleared to keep the tests that follow from running as the
  // admin.
  sessionToken.reset();
  sessionUser.reset();
}

}  // namespace
