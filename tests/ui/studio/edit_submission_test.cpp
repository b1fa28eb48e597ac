// The staff submission editor against the fake service: its defaults and lists, a genre outside the
// regular list, genre changes, the flags, the checks, the thirteen keys in order, a loose story id,
// refusals, the leave question and closing mid-save.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "screens/studio/edit_submission_screen.h"
#include "screens/studio/story_dropdown.h"
#include "story_corrections_support.h"
#include "support/app_page_test.h"
#include "support/render.h"
#include "widgets/mail_console/pu_widgets.h"

namespace {

using testsupport::u8;

// A complete submission as the server might send it, with flags in loose forms: "1" as text and 0
// as a number. It also holds "pricing_type" and "core_idea", which the editor does not send back.
Json submissionMap(Json extra = Json::object()) {
  Json m{{"id", 210},
         {"referral", "MOU5"},
         {"author_name", "মৌ সরকার"},
         {"author_bio", "ঢাকার লেখক"},
         {"story_title", "নীল খামের চিঠি"},
         {"summary", "একটা পুরোনো চিঠির খোঁজ"},
         {"genre", "রহস্য"},
         {"sub_genre", "গোয়েন্দা রহস্য"},
         {"story_type", "উপন্যাস"},
         {"pricing_type", "পেইড"},
         {"core_idea", "চিঠি"},
         {"is_serial", "1"},
         {"is_series", 0},
         {"first_episode_content", "চিঠিটা এসেছিল বৃষ্টির দিনে।"}};
  // Entries in extra replace the defaults of the same name, and a null replaces too: {"id",
  // nullptr} leaves the key there without a usable id.
  for (auto it = extra.begin(); it != extra.end(); ++it) m[it.key()] = it.value();
  return m;
}

// Hosts the editor in a real app window and drives it with clicks and keys. A test calls open()
// first, since the other helpers work on the page it pushed. The page's closing value lands in
// result, which stays empty for as long as the page is open.
class EditSubmissionTest : public testsupport::AppPageTest {
 protected:
  EditSubmissionScreen* open(Json map) {
    // The app is built only once per test, so a second open() pushes its page onto the same
    // navigator.
    if (!app) showInApp(new Page, 700, 1100);
    result.reset();
    page = new EditSubmissionScreen(std::move(map));
    // The returned task is dropped on purpose: a QCoro task starts at once, and the coroutine
    // carries on by itself until the page closes.
    pushed(app->navigator()->push(page, Navigator::Transition::None));
    testsupport::settle();
    return page;
  }
  // Waits for the pushed page to close and then keeps its value. An empty optional means still
  // open; an invalid QVariant means closed without an answer.
  QCoro::Task<> pushed(QCoro::Task<QVariant> t) { result = co_await std::move(t); }
  void tap(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    testsupport::settle();
  }
  // A template because QLineEdit and QPlainTextEdit have selectAll() in common by name only, not
  // through a shared base class.
  template <class E>
  void typeInto(E* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    // Clears the field by keyboard, as a user would, so the page sees the edit even when the new
    // text is blank.
    QTest::keyClick(e, Qt::Key_Delete);
    testsupport::typeText(e, text);
    testsupport::settle();
  }
  // A message that has gone counts as none, so old text is not mistaken for a new one.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  void save() {
    tap(page->saveButton());
    // A successful save closes the page, so the wait must also end when the pointer turns null.
    // The reply wait after it catches requests still under way.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !page || !page->isSaving(); }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
  }

  // Guarded, because the page is destroyed by the navigator and not by the test.
  QPointer<EditSubmissionScreen> page;
  std::optional<QVariant> result;
  testsupport::Isolation iso;
};

TEST_F(EditSubmissionTest, DefaultsListsAndChanges) {
  // Empty strings count as not chosen: type and genre fall back to a default, while the sub-genre
  // stays open and shows its placeholder.
  open(Json{{"id", 3}, {"story_type", ""}, {"genre", ""}, {"sub_genre", ""}});
  EXPECT_EQ(page->typeDrop()->value(), std::optional<QString>(u8("ছোট গল্প")));
  EXPECT_EQ(page->genreDrop()->value(), std::optional<QString>(u8("রোমান্স")));
  EXPECT_FALSE(page->subGenreDrop()->value());
  EXPECT_EQ(page->subGenreDrop()->placeholderText(), u8("সাব-জেনরা নির্বাচন করুন"));
  EXPECT_FALSE(page->isSerial());
  app->navigator()->pop();
  testsupport::settle();
  // A public-domain genre: offered last and kept; its sub-genre is its one option.
  open(submissionMap({{"genre", "চিরায়ত গল্প"}, {"sub_genre", "প্রেমের গল্প"}}));
  EXPECT_EQ(storyforms::itemsOf(page->genreDrop()).last(), u8("চিরায়ত গল্প"));
  // Nine genres come before the one added for this submission.
  EXPECT_EQ(storyforms::itemsOf(page->genreDrop()).size(), 10);
  EXPECT_EQ(page->genreDrop()->value(), std::optional<QString>(u8("চিরায়ত গল্প")));
  EXPECT_EQ(storyforms::itemsOf(page->subGenreDrop()), QStringList{u8("প্রেমের গল্প")});
  EXPECT_TRUE(page->isSerial());
  EXPECT_TRUE(page->serialSwitch()->value());
  EXPECT_FALSE(page->seriesSwitch()->value());
  // Choosing the genre that is already set must not clear the sub-genre. Only a real change does,
  // because the old sub-genre doesn't belong to the new list.
  storyforms::choose(page->genreDrop(), u8("চিরায়ত গল্প"));
  EXPECT_EQ(page->subGenre(), std::optional<QString>(u8("প্রেমের গল্প")));
  storyforms::choose(page->genreDrop(), u8("ভৌতিক"));
  EXPECT_FALSE(page->subGenre());
  EXPECT_EQ(storyforms::itemsOf(page->subGenreDrop()).first(), u8("সুপারন্যাচারাল হরর"));
  // Back with changes asks; "না" keeps the page.
  tap(page->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return app->overlays()->count() == 1; }));
  // Dismisses the question without an answer, which must count as staying on the page.
  app->overlays()->closeAll();
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top(), page.data());
}

TEST_F(EditSubmissionTest, TheThirteenKeysInOrder) {
  fake.on(QStringLiteral("edit_submission.php"),
          testsupport::jsonReply(Json{{"success", true}, {"message", "জমা দেওয়া লেখাটি হালনাগাদ হয়েছে।"}}));
  // The id arrives as text here, yet the request must carry the number 12.
  open(submissionMap({{"id", "12"}}));
  // Spaces alone are trimmed to nothing, and the key is still sent with an empty string.
  typeInto(page->referralField(), u8("   "));
  typeInto(page->titleField(), u8("  নীল খামের চিঠি, নতুন  "));
  // The change also drops the stored sub-genre, so the request carries "" for it and not the old
  // value.
  storyforms::choose(page->genreDrop(), u8("থ্রিলার"));
  // The stored 0 reads as off, so one tap turns it on and true is sent.
  tap(page->seriesSwitch());
  save();
  const auto reqs = fake.requestsTo(QStringLiteral("edit_submission.php"));
  ASSERT_EQ(reqs.size(), 1);
  const Json body = reqs[0].jsonBody();
  // Compares ordered lists, so a missing, extra or moved key fails the test.
  EXPECT_EQ(
      storyforms::keysOf(body),
      (QStringList{"token", "story_id", "referral", "author_name", "author_bio", "story_title", "summary",
                   "genre", "sub_genre", "story_type", "is_serial", "is_series", "first_episode_content"}));
  EXPECT_EQ(json::at(body, "story_id"), Json(12));
  EXPECT_EQ(json::at(body, "referral"), Json(""));
  EXPECT_EQ(asText(json::at(body, "story_title")), u8("নীল খামের চিঠি, নতুন"));
  EXPECT_EQ(asText(json::at(body, "genre")), u8("থ্রিলার"));
  EXPECT_EQ(json::at(body, "sub_genre"), Json(""));
  EXPECT_EQ(json::at(body, "is_serial"), Json(true));
  EXPECT_EQ(json::at(body, "is_series"), Json(true));
  EXPECT_EQ(snack(), u8("জমা দেওয়া লেখাটি হালনাগাদ হয়েছে।"));
  // The result exists only once the page has closed, so this also shows that a successful save
  // leaves the editor.
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->toBool());
}

// Each round must leave the editor open and its save button usable, whether the page itself
// stopped the save or the server refused it. The reply {"success", 1} counts as a refusal: only a
// true boolean is a success.
TEST_F(EditSubmissionTest, ChecksAndRefusals) {
  struct Case {
    const char* name;
    Json map;
    const char* title;
    const char* author;
    std::optional<Json> reply;  // none: nothing is sent
    const char* snack;
  };
  const Case cases[] = {
      {"blank title", submissionMap(), "  ", "মৌ", std::nullopt, "গল্পের শিরোনাম ও লেখকের নাম আবশ্যক"},
      {"blank author", submissionMap(), "শিরোনাম", " ", std::nullopt, "গল্পের শিরোনাম ও লেখকের নাম আবশ্যক"},
      {"no story id", submissionMap({{"id", nullptr}}), "শিরোনাম", "মৌ", std::nullopt, "সংরক্ষণ হয়নি"},
      {"refused without message", submissionMap(), "শিরোনাম", "মৌ", Json{{"success", false}}, "সংরক্ষণ হয়নি"},
      {"refused", submissionMap(), "শিরোনাম", "মৌ", Json{{"success", 1}, {"message", "অনুমতি নেই"}},
       "অনুমতি নেই"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter runs on through all rounds, so each one compares with its own start.
    const int before = fake.count(QStringLiteral("edit_submission.php"));
    if (c.reply) fake.on(QStringLiteral("edit_submission.php"), testsupport::jsonReply(*c.reply));
    open(c.map);
    typeInto(page->titleField(), u8(c.title));
    typeInto(page->authorNameField(), u8(c.author));
    save();
    EXPECT_EQ(snack(), u8(c.snack));
    EXPECT_EQ(fake.count(QStringLiteral("edit_submission.php")) - before, c.reply ? 1 : 0);
    EXPECT_EQ(app->navigator()->top(), page.data());
    EXPECT_TRUE(page->saveButton()->isEnabled());
    // Hides this round's message so that the next round cannot pass on old text.
    app->messenger()->hide();
    app->navigator()->pop();
    testsupport::settle();
  }
}

TEST_F(EditSubmissionTest, ClosedMidSaveTouchesNothing) {
  fake.on(QStringLiteral("edit_submission.php"),
          testsupport::jsonReply(Json{{"success", true}, {"message", "হয়েছে"}}, 400));
  open(submissionMap());
  tap(page->saveButton());
  // Makes sure the request has reached the service before the page goes; otherwise the test could
  // close it with nothing under way.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return fake.count(QStringLiteral("edit_submission.php")) == 1; }));
  app->navigator()->pop();
  testsupport::settle();
  // The reply now comes in with no page left to receive it. Its message must not be shown, and it
  // must not turn the plain pop into a successful result.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(snack(), QString());
  EXPECT_FALSE(result && result->isValid());
}

TEST_F(EditSubmissionTest, RendersInBothLooks) {
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    // Discards the previous window so that the new one is built entirely under the look just set.
    // open() then finds this app and doesn't make its smaller one.
    app.reset();
    showInApp(new Page, 900, 1300);
    open(submissionMap());
    EXPECT_FALSE(
        testsupport::renderToPng(app.get(), QStringLiteral("edit_submission_%1").arg(dark ? "dark" : "light"))
            .isEmpty());
    // The page lies on the base palette's background.
    const QImage shot = app->grab().toImage();
    // The grabbed image is in device pixels, so the point is scaled by the pixel ratio before it
    // is looked up.
    EXPECT_EQ(shot.pixelColor(QPoint(4, 300) * shot.devicePixelRatio()), AppColors(dark).bg());
  }
}

}  // namespace
