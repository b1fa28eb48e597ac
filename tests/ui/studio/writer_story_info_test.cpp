// The writer's story info editor against the fake service: the defaults, the public-domain lists,
// a type outside the three, genre changes, the taxonomy reply read tolerantly, the checks in their
// order, the two saves with their bodies and failures, the taxonomy arriving mid-save, the leave
// question and closing mid-save.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "screens/studio/story_dropdown.h"
#include "screens/studio/story_options.h"
#include "screens/studio/story_pricing_editor.h"
#include "screens/studio/writer_story_info_screen.h"
#include "services/taxonomy_api.h"
#include "story_corrections_support.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "theme/app_theme.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/mail_console/pu_widgets.h"
#include "widgets/studio/studio_area_field.h"
#include "widgets/studio/taxonomy_picker.h"

namespace {

using testsupport::u8;

// A complete stored story that passes the editor's own checks as long as pricing stays free. Keys
// in extra are added or replace the base ones, and a null replaces too: {"sub_genre", nullptr}
// leaves the key present with a null value. The id is text here, while the taxonomy save is
// expected to send it as the number 44.
Json infoStory(Json extra = Json::object()) {
  Json s = {{"id", "44"},
            {"story_title", "মেঘের বাড়ি"},
            {"summary", "পাহাড়ি গ্রামের গল্প"},
            {"author_name", "তুলি"},
            {"author_bio", "সিলেটের লেখক"},
            {"referral", "TULI9"},
            {"story_type", "ছোট গল্প"},
            {"genre", "রহস্য"},
            {"sub_genre", "গোয়েন্দা রহস্য"},
            {"is_series", "1"},
            {"pricing_type", "ফ্রি"},
            {"book_price", "0"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

// The delay lets a test place a reply after another event, as the mid-save tests do; with 0 no
// extra wait is asked for.
FakeResponse infoReply(Json j, int delayMs = 0) { return testsupport::jsonReply(j, delayMs); }
// A refused taxonomy load. The page then reports taxonomyReady() as false and keeps the genre and
// sub-genre dropdowns, and a save goes straight to the update request.
const FakeResponse kNoTaxonomy = testsupport::jsonReply(Json{{"success", false}});

// Each test registers its replies on the fake, opens the editor through open(), acts on it as a
// user would, and then reads the page, the recorded requests, the message or the pop result.
class WriterStoryInfoTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    // The cache is static, so it is set for every test. An empty list that is present is a
    // different state from the unset one TearDown leaves behind.
    TaxonomyApi::cache = QList<TaxCategory>{};
    fake.on(QStringLiteral("get_categories.php"),
            infoReply(Json{{"success", true}, {"categories", Json::array()}}));
  }
  // The cache outlives the fixture, so it is unset last, after the base has torn down; otherwise
  // the next suite in this process would inherit the empty list.
  void TearDown() override {
    AppPageTest::TearDown();
    TaxonomyApi::cache.reset();
  }
  // Registers the taxonomy reply before the push so that it is in place when the new page asks.
  // The app is built only on the first call, so later calls in one test push onto the same
  // navigator and their width has no effect. Clearing result keeps an earlier page's answer from
  // counting for this one.
  WriterStoryInfoScreen* open(Json story, FakeResponse taxonomy = kNoTaxonomy, int width = 600) {
    fake.on(QStringLiteral("story_taxonomy.php"), taxonomy);
    if (!app) showInApp(new Page, width, 1000);
    result.reset();
    page = new WriterStoryInfoScreen(std::move(story));
    pushed(app->navigator()->push(page, Navigator::Transition::None));
    testsupport::settle();
    return page;
  }
  // The count runs over the whole test unless the fake is reset, so on a second open() the first
  // condition may already hold and waitForReplies() does the real waiting. It says only that a
  // reply came, not that it was accepted; for that, tests also wait for taxonomyReady().
  bool taxonomyAnswered() {
    return testsupport::pumpUntil([&] { return fake.count(QStringLiteral("story_taxonomy.php")) >= 1; }) &&
           testsupport::waitForReplies();
  }
  // Runs beside the test and stores what the page was popped with. Until the pop, result stays
  // empty, so "not closed yet" can be told from "closed without a value". The task is taken by
  // value so the coroutine owns it while it waits.
  QCoro::Task<> pushed(QCoro::Task<QVariant> t) { result = co_await std::move(t); }
  // Clicks the centre of the widget. A failed ASSERT leaves only this helper, not the calling
  // test, which goes on with its next line.
  void tap(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    testsupport::settle();
  }
  // Replaces the whole content: everything is selected and deleted first, so typing " " leaves
  // exactly one space. A template because QLineEdit and QTextEdit share these calls but no base
  // class that has them.
  template <class E>
  void typeInto(E* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    testsupport::typeText(edit, text);
    testsupport::settle();
  }
  // Empty when no message is showing, so comparing with QString() checks that nothing was said.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  // The type is checked before the value because QVariant would also turn a number such as 1 into
  // true.
  bool closedWithTrue() const { return result && result->typeId() == QMetaType::Bool && result->toBool(); }
  QStringList chipTexts() const {
    QStringList out;
    for (QWidget* c : page->typeChips()) out << static_cast<QAbstractButton*>(c)->text();
    return out;
  }
  // Presses save and waits until the outcome has settled. A successful save closes the page, which
  // may delete it during the wait, so a null page counts as finished just like one that stopped
  // saving.
  void save() {
    tap(page->saveButton());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !page || !page->isSaving(); }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
  }

  // Turns null when the navigator deletes the page, which lets the tests ask whether it is still
  // there instead of holding a dangling pointer.
  QPointer<WriterStoryInfoScreen> page;
  // Empty while the page is open; after the pop it holds the returned value, which is an invalid
  // QVariant if none was given.
  std::optional<QVariant> result;
  testsupport::Isolation iso;
};

TEST_F(WriterStoryInfoTest, DefaultsAndTheFallbackLists) {
  struct Case {
    // Labels failures and also selects the rows with extra checks below, so renaming a row here
    // alone would silently skip those checks.
    const char* name;
    Json story;
    const char* genre;
    bool publicDomain;
  };
  // Any one of three things makes a story public domain: the exact referral code, the
  // managed-author flag, or a genre from that list. The last row shows the code is case-sensitive.
  // The second row has an empty genre and still gets the ordinary default রোমান্স, although its
  // list starts with চিরায়ত গল্প.
  const Case cases[] = {
      {"nothing set", Json{{"id", 44}, {"referral", "X1"}}, "রোমান্স", false},
      {"public-domain referral", infoStory({{"referral", "PUBLIC-DOMAIN"}, {"genre", ""}}), "রোমান্স", true},
      {"managed author", infoStory({{"is_managed_author", "true"}}), "রহস্য", true},
      {"public-domain genre", infoStory({{"genre", "চিরায়ত কবিতা"}, {"sub_genre", nullptr}}), "চিরায়ত কবিতা",
       true},
      {"referral in lower case", infoStory({{"referral", "public-domain"}}), "রহস্য", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.story);
    ASSERT_TRUE(taxonomyAnswered());
    EXPECT_FALSE(page->taxonomyReady());
    EXPECT_EQ(page->_pdStory(), c.publicDomain);
    ASSERT_TRUE(page->genreDrop());
    EXPECT_EQ(page->genreDrop()->value(), std::optional<QString>(u8(c.genre)));
    const QStringList genres = storyforms::itemsOf(page->genreDrop());
    EXPECT_EQ(genres.first(), c.publicDomain ? u8("চিরায়ত গল্প") : u8("রোমান্স"));
    if (QString::fromUtf8(c.name) == QStringLiteral("nothing set")) {
      EXPECT_EQ(chipTexts(), (QStringList{u8("📖 ছোট গল্প"), u8("📚 উপন্যাস"), u8("🪶 কবিতা")}));
      EXPECT_TRUE(static_cast<StoryChoiceChip*>(page->typeChips()[0])->chosen());
      // With no stored sub-genre the dropdown stays unset and shows its placeholder; unlike the
      // genre, it gets no default.
      EXPECT_FALSE(page->subGenreDrop()->value());
      EXPECT_EQ(page->subGenreDrop()->placeholderText(), u8("সাব-জেনরা নির্বাচন করুন"));
      EXPECT_EQ(storyforms::itemsOf(page->subGenreDrop()).first(), u8("রোমান্টিক থ্রিলার"));
    }
    if (QString::fromUtf8(c.name) == QStringLiteral("public-domain genre")) {
      // The whole list is compared, so both the entries and their order are fixed for this genre.
      EXPECT_EQ(storyforms::itemsOf(page->subGenreDrop()),
                (QStringList{u8("রোমান্টিক কবিতা"), u8("প্রকৃতির কবিতা"), u8("দেশাত্মবোধক কবিতা"),
                             u8("আধ্যাত্মিক কবিতা"), u8("গান ও গীতিকবিতা"), u8("শিশুতোষ ছড়া")}));
    }
    // The app is shared between the rows, so each page is popped before the next one is pushed.
    app->navigator()->pop();
    testsupport::settle();
  }
}

// A stored type that is not among the usual three is added as a fourth chip, index 3, and starts
// chosen, so opening such a story does not change its type.
TEST_F(WriterStoryInfoTest, TypeOutsideTheThreeAndGenreChanges) {
  open(infoStory({{"story_type", "নাটক"}}));
  ASSERT_TRUE(taxonomyAnswered());
  EXPECT_EQ(chipTexts().last(), u8("📝 নাটক"));
  EXPECT_TRUE(static_cast<StoryChoiceChip*>(page->typeChips()[3])->chosen());
  tap(page->typeChips()[1]);
  EXPECT_EQ(page->type(), u8("উপন্যাস"));
  EXPECT_TRUE(static_cast<StoryChoiceChip*>(page->typeChips()[1])->chosen());
  // The same genre keeps the sub-genre, another one clears it.
  storyforms::choose(page->genreDrop(), u8("রহস্য"));
  EXPECT_EQ(page->subGenre(), std::optional<QString>(u8("গোয়েন্দা রহস্য")));
  storyforms::choose(page->genreDrop(), u8("ভৌতিক"));
  EXPECT_FALSE(page->subGenre());
  EXPECT_FALSE(page->subGenreDrop()->value());
  storyforms::choose(page->subGenreDrop(), u8("গথিক হরর"));
  EXPECT_EQ(page->subGenre(), std::optional<QString>(u8("গথিক হরর")));
}

// Pricing chip 0 is the free choice and chip 1 the single sale. Switching back to free only hides
// the field; its text must survive until the writer returns to single sale.
TEST_F(WriterStoryInfoTest, CoreIdeaOnlyForSingleSaleKeptAcrossToggles) {
  open(infoStory());
  ASSERT_TRUE(taxonomyAnswered());
  EXPECT_FALSE(page->pricingEditor()->showsCoreIdea());
  tap(page->pricingEditor()->chip(1));
  ASSERT_TRUE(page->pricingEditor()->showsCoreIdea());
  // isVisibleTo() asks whether the field would show if the page did, so the result does not depend
  // on the window's own state.
  EXPECT_TRUE(page->coreIdeaField()->isVisibleTo(page));
  typeInto(page->coreIdeaField()->edit(), u8("দুই বন্ধুর হারানো চিঠি"));
  tap(page->pricingEditor()->chip(0));
  EXPECT_FALSE(page->coreIdeaField()->isVisibleTo(page));
  tap(page->pricingEditor()->chip(1));
  EXPECT_EQ(page->coreIdeaField()->text(), u8("দুই বন্ধুর হারানো চিঠি"));
}

// Only objects with an id above zero count, whether the id is a number or numeric text. Of the
// seven entries, 0, "x" and -2 fail on the id, while 5 and "9" are not objects, which leaves 7 and
// 3 in reply order. Tags are looser: the number 12 becomes the text "12".
TEST_F(WriterStoryInfoTest, TaxonomyIdsAboveZeroFromMapsOnly) {
  open(infoStory(),
       infoReply(Json{{"success", true},
                      {"categories", Json::array({Json{{"id", 0}}, Json{{"id", "x"}}, 5, Json{{"id", "7"}},
                                                  Json{{"id", 3}}, Json{{"id", -2}}, "9"})},
                      {"tags", Json::array({"পাহাড়", 12})}}));
  ASSERT_TRUE(taxonomyAnswered());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return page->taxonomyReady(); }));
  EXPECT_EQ(page->categoryIds(), (QList<qint64>{7, 3}));
  EXPECT_EQ(page->tags(), (QStringList{u8("পাহাড়"), QStringLiteral("12")}));
  // Once the taxonomy is ready the category and tag fields take the place of the genre dropdown,
  // which may be hidden or gone altogether; both pass.
  EXPECT_FALSE(page->genreDrop() && page->genreDrop()->isVisibleTo(page));
  EXPECT_TRUE(page->categoryField() && page->categoryField()->isVisibleTo(page));
  EXPECT_TRUE(page->tagField() && page->tagField()->isVisibleTo(page));
}

TEST_F(WriterStoryInfoTest, ChecksInTheirOrder) {
  struct Case {
    const char* title;
    const char* referral;
    bool single;
    const char* snack;
  };
  // Each row repairs the first fault of the row before and leaves the later ones in, so the
  // message proves the order: title, referral, core idea, category. Row one fails all four and
  // must name only the title. Blank text counts as missing.
  const Case cases[] = {
      {" ", " ", true, "গল্পের শিরোনাম দিন"},
      {"মেঘের বাড়ি", "  ", true, "রেফারেল কোড আবশ্যক"},
      {"মেঘের বাড়ি", "TULI9", true, "\"একক বিক্রি\" বেছে নিলে গল্পের মূলভাব লেখা বাধ্যতামূলক"},
      {"মেঘের বাড়ি", "TULI9", false, "অন্তত একটা ক্যাটাগরি বাছুন"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snack);
    // Empty lists in an accepted reply still make the taxonomy ready, which is what brings the
    // category check into play.
    open(infoStory(),
         infoReply(Json{{"success", true}, {"categories", Json::array()}, {"tags", Json::array()}}));
    ASSERT_TRUE(taxonomyAnswered());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->taxonomyReady(); }));
    typeInto(page->titleField(), u8(c.title));
    typeInto(page->referralField(), u8(c.referral));
    if (c.single) tap(page->pricingEditor()->chip(1));
    tap(page->saveButton());
    EXPECT_EQ(snack(), u8(c.snack));
    // The checks run before any update is sent, so the count stays at zero across all rows.
    EXPECT_EQ(fake.count(QStringLiteral("writer_update_story_info.php")), 0);
    // Takes the message down so that the next row cannot pass on a leftover one.
    app->messenger()->hide();
    app->navigator()->pop();
    testsupport::settle();
  }
}

// With the taxonomy loaded, a save makes two requests: the categories and tags first, then the
// form fields. The second depends on the first, because the genre in the taxonomy reply replaces
// the stored one and the first tag is sent as the sub-genre.
TEST_F(WriterStoryInfoTest, TaxonomyThenFieldsWithTheReplyGenreAndFirstTag) {
  open(infoStory(), infoReply(Json{{"success", true},
                                   {"categories", Json::array({Json{{"id", 4}}})},
                                   {"tags", Json::array({"পাহাড়", "বৃষ্টি"})}}));
  ASSERT_TRUE(taxonomyAnswered());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return page->taxonomyReady(); }));
  // Registered again only after the load was answered, so the same endpoint gives one reply to the
  // load and another to the save.
  fake.on(QStringLiteral("story_taxonomy.php"), infoReply(Json{{"success", true}, {"genre", "থ্রিলার"}}));
  fake.on(QStringLiteral("writer_update_story_info.php"),
          infoReply(Json{{"success", true}, {"message", "গল্পের তথ্য সংরক্ষণ হয়েছে।"}}));
  typeInto(page->coreIdeaField()->edit(), u8("লেখা থাকলেও ফ্রি গল্পে যায় না"));
  save();
  const auto taxonomy = fake.requestsTo(QStringLiteral("story_taxonomy.php"));
  // Index 0 is the load made on opening and index 1 the save.
  ASSERT_EQ(taxonomy.size(), 2);
  EXPECT_EQ(storyforms::bodyOf(taxonomy[1]), (Json{{"token", "tok"},
                                                   {"action", "save"},
                                                   {"story_id", 44},
                                                   {"category_ids", Json::array({4})},
                                                   {"tags", Json::array({"পাহাড়", "বৃষ্টি"})}}));
  const auto updates = fake.requestsTo(QStringLiteral("writer_update_story_info.php"));
  ASSERT_EQ(updates.size(), 1);
  // A list of pairs, so the order of the form fields is compared as well as their values. The
  // genre is থ্রিলার from the reply rather than the stored রহস্য, the sub-genre is the first tag
  // পাহাড়, and core_idea is empty despite the typed text because pricing is free.
  const QList<QPair<QString, QString>> expected{
      {QStringLiteral("token"), QStringLiteral("tok")},
      {QStringLiteral("story_id"), QStringLiteral("44")},
      {QStringLiteral("story_title"), u8("মেঘের বাড়ি")},
      {QStringLiteral("summary"), u8("পাহাড়ি গ্রামের গল্প")},
      {QStringLiteral("author_name"), u8("তুলি")},
      {QStringLiteral("author_bio"), u8("সিলেটের লেখক")},
      {QStringLiteral("referral"), QStringLiteral("TULI9")},
      {QStringLiteral("story_type"), u8("ছোট গল্প")},
      {QStringLiteral("genre"), u8("থ্রিলার")},
      {QStringLiteral("sub_genre"), u8("পাহাড়")},
      {QStringLiteral("is_series"), QStringLiteral("1")},
      {QStringLiteral("pricing_mode"), u8("ফ্রি")},
      {QStringLiteral("core_idea"), QString()},
  };
  EXPECT_EQ(storyforms::formFields(updates[0]), expected);
  EXPECT_EQ(snack(), u8("গল্পের তথ্য সংরক্ষণ হয়েছে।"));
  EXPECT_TRUE(closedWithTrue());
}

// Enter adds the typed tag and the writer goes on typing the next one: the focus stays in the tag
// field, and no other field takes it with its text selected (the next keys would replace it).
TEST_F(WriterStoryInfoTest, EnterInTheTagFieldKeepsTheFocusThere) {
  open(infoStory(),
       infoReply(Json{{"success", true}, {"categories", Json::array()}, {"tags", Json::array()}}));
  ASSERT_TRUE(taxonomyAnswered());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return page->taxonomyReady(); }));
  QLineEdit* input = page->tagField()->input();
  // Two rounds, because the field must still take text and Enter after it has already added a tag.
  for (const char* tag : {"পাহাড়", "বৃষ্টি"}) {
    SCOPED_TRACE(tag);
    typeInto(input, u8(tag));
    QTest::keyClick(input, Qt::Key_Return);
    testsupport::settle();
    // typeInto() sets the focus itself, so this has to be read right after Enter, before the next
    // round puts it back.
    EXPECT_EQ(QApplication::focusWidget(), input);
    EXPECT_EQ(page->tagField()->tags().last(), u8(tag));
  }
  EXPECT_EQ(page->authorNameField()->text(), u8("তুলি"));
  EXPECT_FALSE(page->authorNameField()->hasSelectedText());
}

// Choosing a type moves both chips in 220 ms (the new one in, the old one out) and the chosen one
// glows below its card; a theme change builds them again without moving them.
TEST_F(WriterStoryInfoTest, TypeChipsMoveIn220msAndTheChosenOneGlows) {
  // Needed for the intermediate values below; it is switched off again at the end of the test.
  AnimDriver::setAnimationsDisabled(false);
  open(infoStory());
  // Looks the chip up on each call, since the theme change replaces the widgets and a kept pointer
  // would go stale. value() gives null for a missing index, which the ASSERT below catches.
  const auto chip = [this](int i) { return static_cast<StoryChoiceChip*>(page->typeChips().value(i)); };
  ASSERT_TRUE(chip(0) && chip(1));
  EXPECT_DOUBLE_EQ(chip(0)->chosenAmount(), 1.0);
  EXPECT_DOUBLE_EQ(chip(1)->chosenAmount(), 0.0);
  tap(chip(1));
  // Bounds rather than exact values, since settling after the tap may let the animation move a
  // little.
  EXPECT_LT(chip(1)->chosenAmount(), 0.2);
  EXPECT_GT(chip(0)->chosenAmount(), 0.8);
  Clock::advance(100);
  EXPECT_GT(chip(1)->chosenAmount(), 0.3);
  EXPECT_LT(chip(1)->chosenAmount(), 1.0);
  // 100 + 200 = 300 ms, past the 220 ms of the move, so both chips must be exactly at their ends.
  Clock::advance(200);
  EXPECT_DOUBLE_EQ(chip(1)->chosenAmount(), 1.0);
  EXPECT_DOUBLE_EQ(chip(0)->chosenAmount(), 0.0);
  const auto below = [](StoryChoiceChip* c) {
    const QImage img = testsupport::rendered(c);
    // Samples the middle column four pixels into the strip of kGlowBelow pixels kept under the
    // card. A glow gives that pixel a colour; without one its saturation stays near zero.
    return QColor::fromRgb(img.pixel(c->width() / 2, c->height() - StoryChoiceChip::kGlowBelow + 4));
  };
  EXPECT_GT(below(chip(1)).saturation(), 15);
  EXPECT_LT(below(chip(0)).saturation(), 5);
  ThemeNotifier::isDarkMode.set(!ThemeNotifier::isDarkMode.value());
  testsupport::settle();
  EXPECT_DOUBLE_EQ(chip(1)->chosenAmount(), 1.0);
  EXPECT_DOUBLE_EQ(chip(0)->chosenAmount(), 0.0);
  AnimDriver::setAnimationsDisabled(true);
}

TEST_F(WriterStoryInfoTest, RefusalsKeepThePageAndSaySomething) {
  struct Case {
    const char* name;
    // The choice also decides which endpoint refuses: a value here makes the taxonomy save fail,
    // null leaves the update to fail.
    Json taxonomySave;  // null: taxonomy not loaded
    Json update;
    const char* snack;
    int updates;
  };
  // Only a real boolean true counts as success: the text "true" and the number 1 are both refusals
  // here. The server's message is shown when there is one, otherwise a fixed text for the step
  // that failed. A refused taxonomy save stops before the update, hence 0 updates in those rows.
  const Case cases[] = {
      {"taxonomy refused without message", Json{{"success", false}}, Json(), "ক্যাটাগরি সংরক্ষণ হয়নি", 0},
      {"taxonomy refused", Json{{"success", "true"}, {"message", "ক্যাটাগরি পাওয়া যায়নি"}}, Json(),
       "ক্যাটাগরি পাওয়া যায়নি", 0},
      {"update refused without message", Json(), Json{{"success", false}}, "সংরক্ষণ হয়নি", 1},
      {"update refused", Json(), Json{{"success", 1}, {"message", "শিরোনাম খুব ছোট"}}, "শিরোনাম খুব ছোট", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The update counts are exact per row, so each row starts from a fresh fake and has to
    // register the categories reply again.
    fake.reset();
    fake.on(QStringLiteral("get_categories.php"),
            infoReply(Json{{"success", true}, {"categories", Json::array()}}));
    const bool tax = !c.taxonomySave.is_null();
    open(infoStory(), tax ? infoReply(Json{{"success", true}, {"categories", Json::array({Json{{"id", 2}}})}})
                          : kNoTaxonomy);
    ASSERT_TRUE(taxonomyAnswered());
    if (tax) {
      ASSERT_TRUE(testsupport::pumpUntil([&] { return page->taxonomyReady(); }));
      // Swapped in after the load has succeeded, so only the save meets the refusal.
      fake.on(QStringLiteral("story_taxonomy.php"), infoReply(c.taxonomySave));
    } else {
      fake.on(QStringLiteral("writer_update_story_info.php"), infoReply(c.update));
    }
    save();
    EXPECT_EQ(snack(), u8(c.snack));
    EXPECT_EQ(fake.count(QStringLiteral("writer_update_story_info.php")), c.updates);
    EXPECT_EQ(app->navigator()->top(), page.data());
    // The writer must be able to try again, so the button has to come back after a refusal.
    EXPECT_TRUE(page->saveButton()->isActive());
    app->messenger()->hide();
    app->navigator()->pop();
    testsupport::settle();
  }
}

TEST_F(WriterStoryInfoTest, TaxonomyArrivingDuringASaveSwitchesTheView) {
  // The taxonomy takes 600 ms and the update 1200 ms, so the load lands while the save is still
  // out. taxonomyAnswered() is not called here because waiting for the load first would remove
  // that overlap.
  open(infoStory(),
       infoReply(
           Json{{"success", true}, {"categories", Json::array({Json{{"id", 2}}})}, {"tags", Json::array()}},
           600));
  // Refused on purpose: the page stays open, so it can still be read once saving ends.
  fake.on(QStringLiteral("writer_update_story_info.php"),
          infoReply(Json{{"success", false}, {"message", "না"}}, 1200));
  tap(page->saveButton());
  EXPECT_TRUE(page->isSaving());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return page->taxonomyReady(); }));
  EXPECT_TRUE(page->isSaving());
  EXPECT_FALSE(page->genreDrop() && page->genreDrop()->isVisibleTo(page));
  EXPECT_TRUE(page->categoryField()->isVisibleTo(page));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !page->isSaving(); }));
  // The save that began without the taxonomy sent none.
  EXPECT_EQ(fake.count(QStringLiteral("story_taxonomy.php")), 1);
}

TEST_F(WriterStoryInfoTest, LeaveQuestionAndClosingMidSave) {
  open(infoStory());
  ASSERT_TRUE(taxonomyAnswered());
  // Nothing was edited, so back leaves at once without asking.
  tap(page->findChild<QWidget*>(QStringLiteral("backButton")));
  EXPECT_TRUE(page.isNull() || app->navigator()->top() != page);
  testsupport::settle();
  open(infoStory());
  ASSERT_TRUE(taxonomyAnswered());
  typeInto(page->summaryField()->edit(), u8("নতুন সারসংক্ষেপ"));
  tap(page->findChild<QWidget*>(QStringLiteral("backButton")));
  // After an edit the question appears as an overlay while the page stays on top of the navigator.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return app->overlays()->count() == 1; }));
  EXPECT_EQ(app->navigator()->top(), page.data());
  // Dismisses the question without an answer, leaving the page open with its edit for the next
  // part.
  app->overlays()->closeAll();
  testsupport::settle();
  // Closed while the update is out: the reply finds nothing.
  fake.on(QStringLiteral("writer_update_story_info.php"),
          infoReply(Json{{"success", true}, {"message", "সংরক্ষণ হয়েছে"}}, 400));
  tap(page->saveButton());
  // Waits until the request is really out; popping earlier could close the page before anything
  // was sent.
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] { return fake.count(QStringLiteral("writer_update_story_info.php")) == 1; }));
  app->navigator()->pop();
  testsupport::settle();
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The late reply reports success, yet it may neither show its message nor give the closed page a
  // result. An unset result and an invalid one both pass.
  EXPECT_EQ(snack(), QString());
  EXPECT_FALSE(result && result->isValid());
}

TEST_F(WriterStoryInfoTest, RendersNarrowAndWideInBothLooks) {
  for (const bool dark : {true, false})
    for (const int width : {420, 1100}) {
      SCOPED_TRACE(std::to_string(width) + (dark ? " dark" : " light"));
      ThemeNotifier::isDarkMode.set(dark);
      // open() builds an app only when there is none, so the old one is dropped and a new one made
      // here with this round's width and a height of 1500.
      app.reset();
      showInApp(new Page, width, 1500);
      // Starts as a paid single sale with a price and a core idea, unlike the other tests, which
      // begin with a free story.
      open(infoStory({{"pricing_type", "পেইড"},
                      {"is_single_sale", "1"},
                      {"book_price", 150},
                      {"core_idea", "পাহাড়ের চিঠি"}}),
           infoReply(
               Json{{"success", true}, {"categories", Json::array()}, {"tags", Json::array({"পাহাড়"})}}));
      ASSERT_TRUE(taxonomyAnswered());
      ASSERT_TRUE(testsupport::pumpUntil([&] { return page->taxonomyReady(); }));
      const QString name = QStringLiteral("writer_story_info_%1_%2").arg(width).arg(dark ? "dark" : "light");
      EXPECT_FALSE(testsupport::renderToPng(app.get(), name).isEmpty());
      const QImage shot = app->grab().toImage();
      QWidget* chosen = page->typeChips()[0];
      // Six pixels in from the chip's left edge at half height. The strong saturation expected
      // there tells the chosen chip's fill from a neutral card.
      const QPoint in = chosen->mapTo(app.get(), QPoint(6, chosen->height() / 2));
      // Widget positions are in logical pixels and the grabbed image in device pixels, so each
      // point is scaled by the image's ratio before it is read.
      EXPECT_GT(shot.pixelColor(in * shot.devicePixelRatio()).saturation(), 120);
      // The floating cover is drawn on its own place inside its card: its corners show the
      // placeholder's fill, not the card behind it.
      auto* cover = page->findChild<QWidget*>(QStringLiteral("cover"));
      auto* card = page->findChild<QWidget*>(QStringLiteral("coverCard"));
      ASSERT_TRUE(cover && card);
      const QRect coverBox(cover->mapTo(app.get(), QPoint(0, 0)), cover->size());
      EXPECT_TRUE(QRect(card->mapTo(app.get(), QPoint(0, 0)), card->size()).contains(coverBox));
      const QColor fill = LuxColors(dark).surface();
      // Two opposite corners, inset by 10 and 14 pixels, so a cover shifted either way would show
      // a different colour at one of them. The tolerance of 14 leaves room for small differences
      // in drawing.
      for (const QPoint at : {coverBox.topLeft() + QPoint(10, 14), coverBox.bottomRight() - QPoint(10, 14)})
        EXPECT_TRUE(testsupport::near(shot.pixel(at * shot.devicePixelRatio()), fill, 14))
            << at.x() << "," << at.y();
    }
}

}  // namespace
