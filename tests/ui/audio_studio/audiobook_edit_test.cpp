// The audiobook edit page driven like staff: its boxes by role and state, the review boxes, the
// work log, free minutes, the local separate sale and Bengali prices, the book details with the
// owner sent only when changed, deleting, the published list refreshed after changes, the chapter
// uploads (types, sizes, titles, progress, a page closed mid-upload), the chapter menu, listening,
// the e-book text page with its kept text, attaching, closing mid-load, and renders in both modes.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "audio_studio_fixture.h"
#include "core/bn_text.h"
#include "screens/audio/audiobook_player_screen.h"
#include "screens/audio_studio/audio_studio_kit.h"
#include "screens/audio_studio/audiobook_edit_screen.h"
#include "screens/audio_studio/ebook_text_screen.h"
#include "screens/audio_studio/standalone_audio_form.h"
#include "support/fake_audio_player.h"
#include "support/pixels.h"
#include "support/render.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

using abtest::ok;
using abtest::refused;
using abtest::reply;
using testsupport::u8;

// Builds the stored audiobook the fake service sends: by default a chaptered draft under a paid
// book, sold in the bundle, book price 120, no free minutes. Each key in extra replaces the
// default of that name whole, or is added if there is none, so a test names only what it is about.
Json record(Json extra = Json::object()) {
  Json a = {{"id", 7},
            {"story_id", 102},
            {"story_title", "শেষ ট্রেনের যাত্রী"},
            {"author_name", "সুমন চৌধুরী"},
            {"owner_id", 2},
            {"cover_url", ""},
            {"kind", "book"},
            {"status", "draft"},
            {"chaptered", true},
            {"sale_mode", "bundle"},
            {"audio_price", 0},
            {"free_minutes", 0},
            {"narrator", "রাশেদ করিম"},
            {"show_narrator", true},
            {"pricing_type", "পেইড"},
            {"book_price", 120}};
  for (auto it = extra.begin(); it != extra.end(); ++it) a[it.key()] = it.value();
  return a;
}

// Builds one chapter of the reply. The default 65 seconds reads as 1 minute on its own, and three
// such chapters (195 seconds) as 3 minutes. A null size leaves size_bytes out of the JSON
// altogether, which is how a chapter of unknown size is scripted.
Json chapter(int id, const char* title, int sec = 65, Json size = 3'250'000) {
  Json c = {{"id", id}, {"title", title}, {"duration_sec", sec}};
  if (!size.is_null()) c["size_bytes"] = size;
  return c;
}

// The order matters to the tests that tap by row: row 0 is chapter 201, row 1 is 202 and row 2 is
// 203.
Json threeChapters() {
  return Json::array(
      {chapter(201, "কমলাপুরের রাত"), chapter(202, "হারানো যাত্রী"), chapter(203, "ভোরের স্টেশন")});
}

// Wraps a record and its chapters as a successful "get" reply, seen by default by an uploader
// whose id, 5, is that of the session user set up by the base fixture. The entries of extra
// overwrite top-level keys, so {"can_upload", null} turns the same reply into a listener's.
Json got(Json rec, Json chapters, Json extra = Json::object()) {
  Json j = ok(
      {{"audiobook", rec}, {"chapters", chapters}, {"log", Json::array()}, {"can_upload", true}, {"me", 5}});
  for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
  return j;
}

// Adds to the studio fixture one edit page for audiobook 7, opened on a scripted "get" reply, and
// a count of the published-list refreshes made since the test began. Tests script a reply with
// on(), open the page, act on it, then read both what it shows and what it sent.
class AudiobookEditTest : public abtest::StudioTest {
 protected:
  void SetUp() override {
    abtest::StudioTest::SetUp();
    // The base set-up has already pointed the network client at the fake service, so the refreshes
    // below reach the fake. The reply for the public endpoint is scripted before the first of them
    // goes out.
    AudiobookApi::resetForTests();
    fake.on(QStringLiteral("audiobook_public.php"), FakeResponse::json(R"({"success":true,"books":{}})"));
    // A refresh an earlier test left on its way would be shared: it ends here, and this one's own
    // request is the baseline.
    testsupport::run(AudiobookApi::refreshIds(true));
    testsupport::run(AudiobookApi::refreshIds(true));
    // Taken after both refreshes have ended, so idsRefreshes() starts from 0 whatever the set-up
    // itself sent.
    idsBase = rawIdsRefreshes();
  }
  // Scripts the "get" reply first, because the page asks for it as soon as it is pushed. A lone
  // scripted reply is repeated, so later reloads get the same record until a test scripts another.
  // The size counts only on the first open of a test: push() creates the window only when there is
  // none yet.
  AudiobookEditScreen* openEdit(const Json& reply, int width = 480, int height = 900) {
    on(QStringLiteral("get"), reply);
    page = push(new AudiobookEditScreen(7), width, height);
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void. The page
    // is tested for null first because it may close itself while loading.
    EXPECT_TRUE(until([this]() { return page && !page->isLoading(); }));
    return page;
  }
  // Runs an action through the page and waits for its reload.
  void act(QWidget* w) {
    // Counted before the tap, so a reload that ends while the tap is still settling is not missed.
    // Waiting for the page to be idle alone could succeed before the action has begun; the extra
    // "get" proves that the reload was sent.
    const int before = int(sent(QStringLiteral("get")).size());
    tap(w);
    ASSERT_TRUE(until(
        [this, before]() { return page && !page->isBusy() && sent(QStringLiteral("get")).size() > before; }));
  }
  // Searches the whole page and gives null when nothing has that name, so tests also use it to
  // show that a button or line is absent.
  QWidget* named(const char* name) const { return page->findChild<QWidget*>(QString::fromLatin1(name)); }
  int idsRefreshes() const { return rawIdsRefreshes() - idsBase; }
  int rawIdsRefreshes() const {
    // Only requests whose action is "ids" count; others to the same public endpoint are passed
    // over. The comparison yields 0 or 1, which is added to the sum.
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("audiobook_public.php")))
      n += asText(json::at(r.jsonBody(), "action")) == QLatin1String("ids");
    return n;
  }
  // Needs at least one such request to have arrived, as last() may not be called on an empty list;
  // callers wait for the action first.
  Json lastBody(const char* action) const { return sent(QString::fromLatin1(action)).last().jsonBody(); }
  // Turns null by itself when the page is destroyed, so "!page" is how the tests see that the page
  // has closed and been deleted.
  QPointer<AudiobookEditScreen> page;
  // The number of "ids" requests already recorded when the test's own counting starts.
  int idsBase = 0;
};

// ---- boxes ----------------------------------------------------------------------------------------

TEST_F(AudiobookEditTest, BoxesFollowTheRoleTheKindAndTheReviewRequest) {
  // One reply variant: rec is the record, extra overrides the top level of the reply, and boxes
  // lists the titles expected from top to bottom.
  struct Case {
    const char* what;
    Json rec;
    Json extra;
    QStringList boxes;
  };
  const QString h = "header", review = u8("শুনে মতামত দিন"), info = u8("বইয়ের তথ্য"), audio = u8("অডিওর ধরন"),
                ch = u8("অধ্যায়"), file = u8("অডিও ফাইল"), ebook = u8("ই-বুক যোগ করুন"),
                sale = u8("বিক্রির নিয়ম"), pub = u8("প্রকাশ"), log = u8("কাজের খাতা");
  // A single entry is enough for the work log box to appear; the cases that leave the log empty
  // expect no such box.
  const Json aLog = Json::array({Json{{"action", "create"}, {"name", "মাহবুবা"}}});
  // The session is user 5. A review requested by 5 gives the requester no review box, while one
  // requested by "9" gives user 5 the box, so an id sent as text counts too. An unreadable "me"
  // matches requester 0, yet a missing requester matches nobody and the box shows. The text "true"
  // for can_upload does not make an uploader: that case expects only the header and the chapters.
  const QList<Case> cases = {
      {"listener, requested",
       record({{"review_state", "requested"}, {"review_requested_by", 5}}),
       {{"can_upload", nullptr}, {"me", 4}, {"log", aLog}},
       {h, review, ch, log}},
      {"listener, no request", record(), {{"can_upload", "true"}}, {h, ch}},
      {"uploader under a book", record(), {}, {h, audio, ch, sale, pub}},
      {"uploader, audio-only",
       record({{"kind", "standalone"}, {"chaptered", false}}),
       {},
       {h, info, audio, file, ebook, pub}},
      {"the requester",
       record({{"review_state", "requested"}, {"review_requested_by", 5}}),
       {},
       {h, audio, ch, sale, pub}},
      {"another uploader",
       record({{"review_state", "requested"}, {"review_requested_by", "9"}}),
       {{"log", aLog}},
       {h, audio, ch, sale, pub, review, log}},
      {"me missing against a missing requester",
       record({{"review_state", "requested"}}),
       {{"me", nullptr}},
       {h, audio, ch, sale, pub, review}},
      {"me missing against requester 0",
       record({{"review_state", "requested"}, {"review_requested_by", 0}}),
       {{"me", "x"}},
       {h, audio, ch, sale, pub}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    openEdit(got(k.rec, threeChapters(), k.extra));
    EXPECT_EQ(page->boxTitles(), k.boxes);
    // A listener may hear the chapters but not change them, so neither the chapter menu nor the
    // upload button may exist at all, not merely be disabled.
    if (!page->canUpload()) {
      EXPECT_FALSE(named("chapterMenu"));
      EXPECT_FALSE(named("uploadButton"));
    }
    // The window is kept between cases, so the page is popped and its deletion carried out before
    // the next one is pushed over the same root.
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

// Opens the page twice: first with no chapters, where both publishing and asking for a review are
// blocked, then with three, where a hidden book can be published again.
TEST_F(AudiobookEditTest, WithoutChaptersPublishingAndAskingToListenWait) {
  openEdit(got(record(), Json::array()));
  auto* publish = page->findChild<LuxGradientButton*>(QStringLiteral("publishButton"));
  ASSERT_TRUE(publish);
  EXPECT_FALSE(publish->isActive());
  // The ghost button is checked by having no tap handler, the gradient one by its active state.
  EXPECT_FALSE(page->findChild<LuxGhostButton*>(QStringLiteral("sendReview"))->hasTap());
  EXPECT_EQ(label(page, "needFile"), u8("প্রকাশের আগে অডিও ফাইল দিন।"));
  EXPECT_EQ(label(page, "filesHint"),
            u8("এখনো কোনো অধ্যায় নেই। MP3 বা M4A দিন (একসাথে কয়েকটা দেওয়া যায়, প্রতিটা ≤ ১৫০ MB)।"));
  app->navigator()->pop();
  testsupport::settleAndReap();
  // A hidden book with files offers publishing under the "again" label, and the line asking for a
  // file is gone.
  openEdit(got(record({{"status", "hidden"}}), threeChapters()));
  publish = page->findChild<LuxGradientButton*>(QStringLiteral("publishButton"));
  EXPECT_TRUE(publish->isActive());
  EXPECT_EQ(publish->label(), u8("আবার প্রকাশ করুন"));
  EXPECT_FALSE(named("needFile"));
  // The total is summed before it is turned into minutes: 3 × 65 = 195 seconds gives 3 whole
  // minutes.
  EXPECT_EQ(label(page, "headerSize"), u8("৩ অধ্যায় · ৩ মিনিট"));
}

// Twenty entries go in, three distinct ones and seventeen plain updates, and the first twelve come
// out in the order sent.
TEST_F(AudiobookEditTest, TheWorkLogShowsTwelveWithTheirLabelsAndDates) {
  Json log = Json::array();
  log.push_back(
      Json{{"action", "publish"}, {"note", ""}, {"name", "রাকিব"}, {"created_at", "2026-12-19 06:05:41"}});
  log.push_back(
      Json{{"action", "upload"}, {"note", "হারানো যাত্রী"}, {"name", "মাহবুবা"}, {"created_at", "2026-12-18"}});
  // An action without a label of its own is shown by its raw name, the missing name leaves an
  // empty end after the dot, and a created_at that is a number gives no date.
  log.push_back(Json{{"action", "moved_shelf"}, {"created_at", 5}});
  for (int i = 0; i < 17; ++i) log.push_back(Json{{"action", "update"}, {"name", "মাহবুবা"}});
  openEdit(got(record(), threeChapters(), {{"log", log}}));
  const QStringList texts = labels(page, "logText");
  // Fatal, because the lines below index into the list.
  ASSERT_EQ(texts.size(), 12);
  EXPECT_EQ(texts[0], u8("প্রকাশ · রাকিব"));
  EXPECT_EQ(texts[1], u8("অডিও আপলোড — হারানো যাত্রী · মাহবুবা"));
  EXPECT_EQ(texts[2], u8("moved_shelf · "));
  EXPECT_EQ(texts[3], u8("তথ্য বদল · মাহবুবা"));
  // Only the first entry has both a date and a time, and it is shortened to month, day, hour and
  // minute. The date-only entry, the numeric one and those without created_at show no label.
  EXPECT_EQ(labels(page, "logWhen"), QStringList{u8("১২-১৯ ০৬:০৫")});
}

TEST_F(AudiobookEditTest, FreeMinutesSetElsewhereSelectNoChipButTheLineNamesThem) {
  openEdit(got(record({{"free_minutes", 7}}), threeChapters()));
  // The chips offer 0 to 5 minutes. A stored 7 lies outside them, so none may look chosen, not
  // even the nearest; the line below carries the true value.
  for (int m = 0; m <= 5; ++m)
    EXPECT_FALSE(page->findChild<LuxChip*>(QStringLiteral("free_%1").arg(m))->isSelected());
  EXPECT_EQ(label(page, "freeLine"), u8("শুরু থেকে ৭ মিনিট — এরপর থেমে কেনার কথা বলবে"));
  on(QStringLiteral("update"), ok());
  act(page->findChild<LuxChip*>(QStringLiteral("free_3")));
  // Compares the whole body: besides token, action and id, only the field that changed is sent, so
  // a tap on a chip cannot overwrite other stored fields.
  EXPECT_EQ(lastBody("update"),
            (Json{{"token", "tok"}, {"action", "update"}, {"id", 7}, {"free_minutes", 3}}));
}

// Choosing the separate sale only opens the price field; the request goes out when the price is
// kept. Until then any reload puts the stored mode back.
TEST_F(AudiobookEditTest, TheSeparateSaleStaysLocalUntilKeptAndBengaliDigitsCount) {
  openEdit(got(record(), threeChapters()));
  on(QStringLiteral("update"), ok());
  tap(named("sale_separate"));
  // Nothing is sent at this point, since a separate sale has no price yet.
  EXPECT_TRUE(sent(QStringLiteral("update")).isEmpty());
  ASSERT_TRUE(page->field("audioPriceField"));
  // Another action reloads the stored mode.
  for (QWidget* row : page->findChildren<QWidget*>(QStringLiteral("narratorRow")))
    tap(row->findChild<QAbstractButton*>(QStringLiteral("switch")));
  // Two "get" requests in all: the opening load and the reload after the narrator switch.
  ASSERT_TRUE(until([this]() { return sent(QStringLiteral("get")).size() == 2 && !page->isBusy(); }));
  EXPECT_EQ(json::at(lastBody("update"), "show_narrator"), Json(false));
  // The reloaded record still says "bundle", so the unsaved choice and its price field are both
  // dropped.
  EXPECT_FALSE(page->field("audioPriceField"));
  EXPECT_TRUE(page->findChild<LuxChip*>(QStringLiteral("sale_bundle"))->isSelected());
  // Kept with a price in Bengali digits: sent as its number; letters cannot be typed.
  tap(named("sale_separate"));
  QLineEdit* price = page->field("audioPriceField")->edit();
  price->setFocus();
  testsupport::typeText(price, u8("১২০টাকা"));
  // The field refuses the letters as they are typed and keeps the three Bengali digits before
  // them.
  EXPECT_EQ(price->text(), u8("১২০"));
  act(named("keepPrice"));
  // Mode and price travel together in one update, and the price is the JSON number 120, not the
  // Bengali text.
  EXPECT_EQ(lastBody("update"), (Json{{"token", "tok"},
                                      {"action", "update"},
                                      {"id", 7},
                                      {"sale_mode", "separate"},
                                      {"audio_price", 120}}));
  // An empty field counts as a price of 0, and a leading zero is dropped: ০৫ gives 5.
  EXPECT_EQ(AudiobookEditScreen::priceOf(QString()), 0);
  EXPECT_EQ(AudiobookEditScreen::priceOf(u8("০৫")), 5);
}

// Saves the details three times: with the owner untouched, with the owner cleared, and with
// another owner picked. Only the last one may carry owner_id.
TEST_F(AudiobookEditTest, BookDetailsSendTheOwnerOnlyWhenItChangedAndFreeIsZero) {
  // The categories and tags are mixed on purpose. Of the categories "3" is read as 3 and 8 is
  // kept, while id 0 and the bare "x" are dropped. Of the tags an object gives its "name" or its
  // "tag", the number 42 becomes text, and the object with neither key and the empty string are
  // dropped.
  openEdit(got(
      record({{"kind", "standalone"}, {"summary", "সাতটি রূপকথা"}, {"story_type", "কবিতা"}}), threeChapters(),
      {{"categories", Json::array({Json{{"id", "3"}}, Json{{"id", 0}}, "x", Json{{"id", 8}}})},
       {"tags", Json::array({Json{{"name", "রূপকথা"}}, Json{{"tag", "ছোটদের"}}, Json{{"x", 1}}, 42, ""})}}));
  EXPECT_EQ(page->categoryIds(), (QList<qint64>{3, 8}));
  EXPECT_EQ(page->tags(), (QStringList{u8("রূপকথা"), u8("ছোটদের"), "42"}));
  on(QStringLiteral("update"), ok());
  act(named("saveBookInfo"));
  Json body = lastBody("update");
  // Owner 2 came with the record and was not touched, so the key must be absent rather than sent
  // with its old value.
  EXPECT_FALSE(body.contains("owner_id"));
  EXPECT_EQ(json::at(body, "book_price"), Json(120));
  EXPECT_EQ(json::at(body, "story_type"), Json("কবিতা"));
  EXPECT_EQ(json::at(body, "category_ids"), Json::array({3, 8}));
  EXPECT_EQ(snack(), u8("বইয়ের তথ্য সংরক্ষিত হয়েছে"));
  // Free: 0 whatever the field holds; a changed owner is sent.
  page->field("bookPriceField")->edit()->setText(u8("১৫০"));
  // The price field held 150 when the book was made free, which is what shows that the 0 sent
  // below comes from the free choice and not from the field.
  tap(named("bookFree"));
  page->ownerField()->setPicked(Json{{"id", 23}, {"name", "মেহেরুন নেসা"}});
  testsupport::settle();
  // Clears the author picked just above, so the owner field holds nobody when the details are
  // saved.
  tap(page->ownerField()->card()->findChild<QWidget*>(QStringLiteral("changeAuthor")));
  EXPECT_FALSE(page->ownerField()->card());
  act(named("saveBookInfo"));
  body = lastBody("update");
  EXPECT_FALSE(body.contains("owner_id")) << "a cleared owner is not sent";
  EXPECT_EQ(json::at(body, "pricing_type"), Json("ফ্রি"));
  EXPECT_EQ(json::at(body, "book_price"), Json(0));
  on(QStringLiteral("authors"), ok({{"authors", Json::array({Json{{"id", 23}, {"name", "মেহেরুন নেসা"}}})}}));
  // The reload shows the stored owner again; another one is picked in its place.
  ASSERT_TRUE(page->ownerField()->card());
  // The card has to be cleared first: only then is there a search box to type a name into.
  tap(page->ownerField()->card()->findChild<QWidget*>(QStringLiteral("changeAuthor")));
  QLineEdit* who = page->ownerField()->edit();
  who->setFocus();
  testsupport::typeText(who, u8("মে"));
  // The test clock is moved on by hand after the typing, and only then is the single scripted
  // author expected in the list.
  Clock::advance(250);
  ASSERT_TRUE(until([this]() { return page->ownerField()->shownRows() == 1; }));
  tap(page->ownerField()->resultRow(0));
  act(named("saveBookInfo"));
  // The keys are gathered in the order the body holds them, so the comparison fixes both which
  // fields a full save sends and their order. It fails if a field is added or lost.
  QStringList keys;
  const Json sentBody = lastBody("update");
  for (auto it = sentBody.begin(); it != sentBody.end(); ++it) keys << QString::fromStdString(it.key());
  EXPECT_EQ(keys, (QStringList{"token", "action", "id", "story_title", "owner_id", "summary", "story_type",
                               "pricing_type", "book_price", "category_ids", "tags"}));
  EXPECT_EQ(json::at(lastBody("update"), "owner_id"), Json(23));
}

// Far down the page, a chip or a type tile rebuilds it, and so does an action's reload: the page stays
// where it was and the field typed in is the same one, with its text and caret.
TEST_F(AudiobookEditTest, ChipsTilesAndActionsKeepThePlaceAndTheFieldBeingTyped) {
  // A window 600 high is too short for this page, so it has to scroll to reach the buttons tapped
  // below.
  openEdit(got(record({{"kind", "standalone"}, {"summary", "সাতটি রূপকথা"}}), threeChapters()), 480, 600);
  // Qt gives keyboard focus only to widgets in the active window, and the test depends on the
  // title field having it.
  QApplication::setActiveWindow(app.get());
  auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("editScroll"));
  ASSERT_TRUE(scroll);
  // The reloads flag tells whether the tap sends an action and loads the page again, or only
  // rebuilds it in place.
  struct Case {
    const char* name;
    const char* tap;
    bool reloads;
  };
  const Case cases[] = {
      {"the free chip", "bookFree", false},
      {"the paid chip", "bookPaid", false},
      {"the save of the details", "saveBookInfo", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QLineEdit* title = page->field("titleField")->edit();
    title->setFocus();
    // A caret in the middle of the text shows the difference between a kept field and a new one
    // filled with the same title.
    title->setCursorPosition(3);
    QWidget* target = named(c.tap);
    ASSERT_TRUE(target);
    scroll->ensureWidgetVisible(target);
    testsupport::settle();
    // The scroll area is looked up again, since a rebuild may have put another one in its place.
    auto* now = page->findChild<QScrollArea*>(QStringLiteral("editScroll"));
    const int at = now->verticalScrollBar()->value();
    // Guards the test itself: on a page that had hardly scrolled, "stays where it was" would hold
    // even if the place were lost.
    ASSERT_GT(at, 100);
    title->setFocus();
    if (c.reloads) {
      on(QStringLiteral("update"), ok());
      act(target);
    } else {
      QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    }
    // Old widgets waiting for deletion are deleted here, so the checks below can only meet what
    // the rebuilt page really holds.
    testsupport::settleAndReap();
    now = page->findChild<QScrollArea*>(QStringLiteral("editScroll"));
    ASSERT_TRUE(now);
    // The same scroll value before and after, although the title field with the focus lies far
    // above the visible part.
    EXPECT_EQ(now->verticalScrollBar()->value(), at);
    EXPECT_EQ(page->field("titleField")->edit(), title);  // the same field, moved in
    EXPECT_EQ(title->cursorPosition(), 3);
    // The next round scrolls through this pointer, and the earlier area may have been deleted in
    // the rebuild.
    scroll = now;
  }
}

// The question differs by kind because the effect does: under a book only the audio goes, while
// for an audio-only title the book goes too.
TEST_F(AudiobookEditTest, DeletingAsksWithTheKindsTextAndClosesThePage) {
  struct Case {
    const char* kind;
    const char* body;
  };
  for (const Case& k :
       {Case{"book", "সব অডিও ফাইল মুছে যাবে, বইটা থাকবে।"},
        Case{"standalone", "সব ফাইল আর বইটাও মুছে যাবে। কেউ কিনে থাকলে মোছা যাবে না — তখন লুকিয়ে রাখুন।"}}) {
    SCOPED_TRACE(k.kind);
    openEdit(got(record({{"kind", k.kind}}), threeChapters()));
    on(QStringLiteral("delete"), ok());
    tap(named("deleteButton"));
    ASSERT_TRUE(sheet());
    // A null name matches every label in the sheet; their texts are joined so the sentence is
    // found wherever it stands.
    EXPECT_NE(labels(sheet(), nullptr).join('|').indexOf(u8(k.body)), -1);
    // "না" sends nothing.
    tap(sheet()->findChild<QWidget*>(QStringLiteral("cancelButton")));
    EXPECT_TRUE(sent(QStringLiteral("delete")).isEmpty());
    tap(named("deleteButton"));
    tap(sheet()->findChild<QWidget*>(QStringLiteral("confirmButton")));
    // A successful delete closes the page, so the test waits for the page pointer to turn null
    // instead of waiting for a reload.
    ASSERT_TRUE(until([this]() { return !page; }));
    EXPECT_EQ(sent(QStringLiteral("delete")).size(), 1);
    EXPECT_GE(idsRefreshes(), 1);
    // The next kind expects no "delete" request before its own confirmation, so the record of
    // requests starts afresh. The baseline goes back to 0 with it, and the public reply and the
    // fallback handler are installed again; the script map is the test's own and stays.
    fake.reset();
    idsBase = 0;
    fake.on(QStringLiteral("audiobook_public.php"), FakeResponse::json(R"({"success":true,"books":{}})"));
    fake.fallback([this](const FakeRequest& r) {
      QList<FakeResponse>& q = script[abtest::actionOf(r)];
      return q.isEmpty() ? reply(refused("unscripted")) : (q.size() > 1 ? q.takeFirst() : q.first());
    });
  }
}

// Covers the time between confirming a delete and its reply, when the page is still open and its
// button can still be pressed.
TEST_F(AudiobookEditTest, ASecondDeleteWhileTheFirstIsOnItsWayAsksNothingAndSendsNothing) {
  openEdit(got(record(), threeChapters()));
  on(QStringLiteral("delete"), ok(), 300);
  tap(named("deleteButton"));
  tap(sheet()->findChild<QWidget*>(QStringLiteral("confirmButton")));
  // pumpUntil and not until(): the latter also waits for all replies, and the first delete would
  // then be over before the second tap.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sent(QStringLiteral("delete")).size() == 1; }));
  ASSERT_TRUE(page);
  tap(named("deleteButton"));
  // No question may open while the first delete is on its way.
  EXPECT_FALSE(sheet());
  ASSERT_TRUE(until([this]() { return !page; }));
  EXPECT_EQ(sent(QStringLiteral("delete")).size(), 1);
}

// Follows one book through publish, update and hide, counting the refreshes of the published list,
// and ends with a refused publish on a newly opened page.
TEST_F(AudiobookEditTest, PublishHideAndUpdateRefreshThePublishedListAndAFailedReloadCloses) {
  openEdit(got(record(), threeChapters()));
  on(QStringLiteral("publish"), ok());
  act(named("publishButton"));
  EXPECT_EQ(snack(), u8("প্রকাশিত! পাঠকেরা এখনই শুনতে পারবেন"));
  // Waited for apart from act(), which looks only at the page's own reload and not at the request
  // for the published ids.
  ASSERT_TRUE(until([this]() { return idsRefreshes() == 1; }));
  // Scripted after the publish reload, so the page first sees the published state in the reload
  // that follows the update below.
  on(QStringLiteral("get"), got(record({{"status", "published"}}), threeChapters()));
  on(QStringLiteral("update"), ok());
  act(page->findChild<LuxChip*>(QStringLiteral("free_2")));
  ASSERT_TRUE(until([this]() { return idsRefreshes() == 2; }));
  on(QStringLiteral("hide"), ok());
  // Hiding succeeds but the reload after it is refused; without a record to show, the page closes.
  on(QStringLiteral("get"), refused("অডিও বুকটি পাওয়া যায়নি।"));
  clearSnacks();
  tap(named("hideButton"));
  ASSERT_TRUE(until([this]() { return !page; }));
  EXPECT_EQ(sent(QStringLiteral("hide")).size(), 1);
  // A refused action shows its message and keeps the page.
  on(QStringLiteral("get"), got(record(), threeChapters()));
  // A refusal without a message, so the snack bar falls back to the page's general text.
  on(QStringLiteral("publish"), refused(nullptr));
  openEdit(got(record(), threeChapters()));
  clearSnacks();
  tap(named("publishButton"));
  ASSERT_TRUE(until([this]() { return !page->isBusy(); }));
  EXPECT_EQ(snack(), u8("হলো না"));
  EXPECT_EQ(top(), page.data());
}

// ---- chapters -------------------------------------------------------------------------------------

TEST_F(AudiobookEditTest, OnlyAudioFilesAreUploadedTitledFromTheirNames) {
  openEdit(got(record(), Json::array()));
  on(QStringLiteral("upload_chunk"), ok());
  // The extension is compared without regard to case, so a.MP3 passes and b.txt is left out. The
  // title is the name without its extension, each run of underscores becoming one space:
  // my_first__chapter.m4a gives "my first chapter".
  files->files = {fileOf("a.MP3", "ID3 one"), fileOf("b.txt", "words"),
                  fileOf("my_first__chapter.m4a", "m4a")};
  tap(named("uploadButton"));
  // Each file here is a few bytes long and fits in one chunk, so two chunks mean two files.
  ASSERT_TRUE(
      until([this]() { return sent(QStringLiteral("upload_chunk")).size() == 2 && !page->uploading(); }));
  EXPECT_EQ(snack(), u8("শুধু MP3 / M4A ফাইল নেওয়া হলো"));
  // One message covers the whole selection; no second one waits behind it.
  EXPECT_EQ(app->messenger()->waitingCount(), 0);
  QStringList titles, names;
  for (const FakeRequest& r : sent(QStringLiteral("upload_chunk"))) {
    titles << abtest::partValue(r.body, "title");
    names << abtest::partValue(r.body, "name");
  }
  EXPECT_EQ(titles, (QStringList{"a", "my first chapter"}));
  EXPECT_EQ(names, (QStringList{"a.MP3", "my_first__chapter.m4a"}));
  EXPECT_EQ(sent(QStringLiteral("get")).size(), 2) << "the page reloads after the last file";
}

// Checks both sides of the limit: one byte over is skipped with a message, exactly the limit is
// still uploaded.
TEST_F(AudiobookEditTest, AFileOfMoreThanOneHundredFiftyMebibytesIsSkippedByItsSize) {
  openEdit(got(record(), Json::array()));
  on(QStringLiteral("upload_chunk"), ok());
  // Only the start and the last byte are written; the gap between them reads as zeros, which makes
  // files of this size quick to create.
  files->files = {fileOf("big.mp3", "ID3", AudiobookEditScreen::kMaxAudioBytes + 1),
                  fileOf("limit.mp3", "ID3", AudiobookEditScreen::kMaxAudioBytes)};
  tap(named("uploadButton"));
  // Waits just for the first chunk, so the message about the skipped file is read early in the
  // long upload.
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return !sent(QStringLiteral("upload_chunk")).isEmpty(); }, 1000));
  EXPECT_EQ(snack(), u8("big.mp3 — ১৫০ MB-এর বেশি, বাদ দেওয়া হলো"));
  // Real time only: 150 chunks must not meet a virtual time-out on the way.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return !page->uploading() && sent(QStringLiteral("get")).size() == 2; }, 1000, 60'000, 0));
  const QList<FakeRequest> chunks = sent(QStringLiteral("upload_chunk"));
  // The file at the limit goes out in 150 chunks and each carries its name, so the loop below also
  // shows that no chunk of big.mp3 was sent.
  ASSERT_EQ(chunks.size(), 150);
  for (const FakeRequest& r : chunks)
    EXPECT_EQ(abtest::partValue(r.body, "name"), QStringLiteral("limit.mp3"));
}

// Reads the progress line at the moment each upload request arrives, before its reply, which is
// why each file is seen at 0 percent.
TEST_F(AudiobookEditTest, TheProgressLineCountsTheFilesLeft) {
  openEdit(got(record(), Json::array()));
  on(QStringLiteral("upload_chunk"), ok({}), 150);
  files->files = {fileOf("one.mp3", "1"), fileOf("two.mp3", "2"), fileOf("three.mp3", "3")};
  QStringList seen;
  // The page and its label are checked on every request, since the signal also fires for requests
  // that have nothing to do with uploads.
  QObject::connect(&fake, &FakeService::requestReceived, &fake, [this, &seen](const FakeRequest& r) {
    if (abtest::actionOf(r) == QLatin1String("upload_chunk") && page && page->progressLabel())
      seen << page->progressLabel()->text();
  });
  tap(named("uploadButton"));
  ASSERT_TRUE(until([this]() { return !page->uploading() && sent(QStringLiteral("get")).size() == 2; }));
  // The file on its way is not counted among those left: with three chosen, the first shows 2
  // more, the second 1, and the last leaves that part out.
  EXPECT_EQ(seen,
            (QStringList{u8("আপলোড হচ্ছে: one.mp3  (০%) · আরো ২টা বাকি"),
                         u8("আপলোড হচ্ছে: two.mp3  (০%) · আরো ১টা বাকি"), u8("আপলোড হচ্ছে: three.mp3  (০%)")}));
  // The last argument includes the current file, so 2 reads as 1 more to come; 0.424 is shown as
  // 42 percent.
  EXPECT_EQ(AudiobookEditScreen::progressLine("x.mp3", 0.424, 2),
            u8("আপলোড হচ্ছে: x.mp3  (৪২%) · আরো ১টা বাকি"));
  EXPECT_FALSE(page->progressLabel()->isVisible());
}

// The chunk already sent is allowed to finish, but the queue behind it belongs to the page and
// stops with it.
TEST_F(AudiobookEditTest, ClosingThePageMidUploadLetsTheFileFinishAndSendsNoMore) {
  openEdit(got(record(), Json::array()));
  on(QStringLiteral("upload_chunk"), ok(), 300);
  files->files = {fileOf("one.mp3", "1"), fileOf("two.mp3", "2")};
  tap(named("uploadButton"));
  // Only one chunk has arrived and its reply is 300 ms away, so the pop below falls in the middle
  // of the upload.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sent(QStringLiteral("upload_chunk")).size() == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  ASSERT_TRUE(testsupport::waitForReplies());
  // Longer than the delay of a reply, to give a second file time to go out if anything were still
  // driving the queue.
  testsupport::processFor(400);
  testsupport::settleAndReap();
  EXPECT_EQ(sent(QStringLiteral("upload_chunk")).size(), 1);
  // Just the opening load: a closed page does not reload after its upload ends.
  EXPECT_EQ(sent(QStringLiteral("get")).size(), 1);
}

// Checks which items each row offers, then what the rename and the move send.
TEST_F(AudiobookEditTest, TheChapterMenuOffersOnlyWhatFitsAndABlankNameSendsNothing) {
  openEdit(got(record(), Json::array({chapter(201, "প্রথম", 65, nullptr), chapter(202, "দ্বিতীয়"),
                                      chapter(203, "তৃতীয়")})));
  // The first row cannot move up and the last cannot move down; a row between them has both.
  EXPECT_EQ(page->menuItems(0), (QStringList{u8("নাম বদল"), u8("নিচে নিন"), u8("মুছুন")}));
  EXPECT_EQ(page->menuItems(1), (QStringList{u8("নাম বদল"), u8("উপরে নিন"), u8("নিচে নিন"), u8("মুছুন")}));
  EXPECT_EQ(page->menuItems(2), (QStringList{u8("নাম বদল"), u8("উপরে নিন"), u8("মুছুন")}));
  // A chapter without a size shows 0.0 MB. The next one has 3,250,000 bytes, and divided by
  // 1,048,576 that is about 3.1.
  EXPECT_EQ(labels(page, "chapterMeta")[0], u8("১ মিনিট · ০.০ MB"));
  EXPECT_EQ(labels(page, "chapterMeta")[1], u8("১ মিনিট · ৩.১ MB"));
  // Opens the menu of a row and taps the item with the given accessible name. The return leaves
  // the loop as soon as the item is tapped; an item that is not offered reaches FAIL, which ends
  // only this helper and not the test.
  const auto menu = [this](int row, const QString& item) {
    tap(page->chapterRow(row)->findChild<QWidget*>(QStringLiteral("chapterMenu")));
    ASSERT_TRUE(sheet());
    for (LuxInk* w : sheet()->findChildren<LuxInk*>(QStringLiteral("menuItem")))
      if (w->accessibleName() == item) return tap(w);
    FAIL() << item.toStdString();
  };
  menu(0, u8("নাম বদল"));
  ASSERT_TRUE(sheet());
  sheet()->findChild<QLineEdit*>()->setText(QStringLiteral("   "));
  tap(sheet()->findChild<QWidget*>(QStringLiteral("keepName")));
  menu(0, u8("নাম বদল"));
  tap(sheet()->findChild<QWidget*>(QStringLiteral("cancelName")));
  // Neither the name of three spaces nor the cancelled rename may send anything.
  EXPECT_TRUE(sent(QStringLiteral("chapter_update")).isEmpty());
  on(QStringLiteral("chapter_update"), ok());
  menu(0, u8("নাম বদল"));
  // The box opens with the stored name, which also shows that the blank attempt changed nothing.
  EXPECT_EQ(sheet()->findChild<QLineEdit*>()->text(), u8("প্রথম"));
  // The spaces around the name are trimmed before sending, as the body below shows.
  sheet()->findChild<QLineEdit*>()->setText(u8(" শুরু "));
  act(sheet()->findChild<QWidget*>(QStringLiteral("keepName")));
  EXPECT_EQ(
      lastBody("chapter_update"),
      (Json{
          {"token", "tok"}, {"action", "chapter_update"}, {"id", 7}, {"chapter_id", 201}, {"title", "শুরু"}}));
  on(QStringLiteral("chapter_move"), ok());
  menu(2, u8("উপরে নিন"));
  ASSERT_TRUE(until([this]() { return !sent(QStringLiteral("chapter_move")).isEmpty() && !page->isBusy(); }));
  // Up is -1, and the chapter is named by its id, 203, not by its row.
  EXPECT_EQ(json::at(lastBody("chapter_move"), "dir"), Json(-1));
  EXPECT_EQ(json::at(lastBody("chapter_move"), "chapter_id"), Json(203));
}

// The menu acts on the chapter it was opened for: an upload that finishes meanwhile reloads the
// list in another order, and the rename, move or delete still names that chapter.
TEST_F(AudiobookEditTest, AChapterMenuWhoseListReloadsActsOnItsOwnChapter) {
  // Chapter 202 moves from row 1 to row 2 and row 1 now holds 201, so an action that remembered
  // the row would name 201.
  const Json reordered =
      Json::array({chapter(203, "ভোরের স্টেশন"), chapter(201, "কমলাপুরের রাত"), chapter(202, "হারানো যাত্রী")});
  // The three menu items that send a request about a chapter. Moving asks nothing further, hence
  // its null confirm.
  const struct {
    const char* item;
    const char* action;
    const char* confirm;  // the button that answers the question that follows
  } cases[] = {
      {"নাম বদল", "chapter_update", "keepName"},
      {"নিচে নিন", "chapter_move", nullptr},
      {"মুছুন", "chapter_delete", "confirmButton"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    openEdit(got(record(), threeChapters()));
    on(QString::fromLatin1(c.action), ok());
    tap(page->chapterRow(1)->findChild<QWidget*>(QStringLiteral("chapterMenu")));
    ASSERT_TRUE(sheet());
    // The new order is scripted and loaded while the menu is open, which puts the page in the
    // state a finished upload would leave.
    on(QStringLiteral("get"), got(record(), reordered));
    testsupport::run(page->_load());
    testsupport::settle();
    LuxInk* item = nullptr;
    // The items are looked up after the reload: the menu must have stayed open through it.
    for (LuxInk* w : sheet()->findChildren<LuxInk*>(QStringLiteral("menuItem")))
      if (w->accessibleName() == u8(c.item)) item = w;
    ASSERT_TRUE(item);
    tap(item);
    if (c.confirm) {
      ASSERT_TRUE(sheet());
      const QString asked = labels(sheet(), nullptr).join('|');
      // The rename shows the chapter's title in a text box, the delete quotes it in the question.
      // Either must name 202's title, so the person confirms the chapter that will be changed.
      if (auto* field = sheet()->findChild<QLineEdit*>()) {
        EXPECT_EQ(field->text(), u8("হারানো যাত্রী"));
      } else {
        EXPECT_NE(asked.indexOf(u8("\"হারানো যাত্রী\"")), -1) << asked.toStdString();
      }
      tap(sheet()->findChild<QWidget*>(QString::fromLatin1(c.confirm)));
    }
    ASSERT_TRUE(until([&]() { return !sent(QString::fromLatin1(c.action)).isEmpty() && !page->isBusy(); }));
    EXPECT_EQ(json::at(lastBody(c.action), "chapter_id"), Json(202));
    // Clears the whole stack down to an empty page, so the next case starts without anything left
    // from this one.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

// Taps listen on the third row and follows it to the player, then tries a book that has no audio.
TEST_F(AudiobookEditTest, ListeningClosesThePlayerAndOpensTheBookAtThatChapter) {
  testsupport::FakeAudio audio;
  openEdit(got(record(), threeChapters()));
  tap(page->chapterRow(2)->findChild<QWidget*>(QStringLiteral("listen")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return qobject_cast<AudiobookPlayerScreen*>(top()); }));
  ASSERT_TRUE(audio.player());
  // The player is handed the whole book with index 2 as the start, at position 0, rather than the
  // one chapter alone.
  EXPECT_TRUE(audio.player()->calls.contains(QStringLiteral("queue 2@0")));
  ASSERT_EQ(audio.player()->items.size(), 3);
  EXPECT_TRUE(audio.player()->items[2].address.contains(QStringLiteral("audio_stream.php?ch=203")));
  EXPECT_EQ(AudioPlayerService::I().book.value()->chapters.size(), 3);
  // A book the player refuses: its message, no player page.
  app->navigator()->pop();
  testsupport::settle();
  on(QStringLiteral("get"), got(record(), Json::array()));
  testsupport::run(page->_load());
  // Called directly, because a book without chapters has no row to tap.
  testsupport::run(page->_listen(0));
  EXPECT_EQ(snack(), u8("এই বইয়ে এখনো কোনো অডিও নেই।"));
  EXPECT_EQ(top(), page.data());
}

// The first, plain listen serves to bring the fake player into being, since its loads can be held
// back only once it exists.
TEST_F(AudiobookEditTest, ADoubleTapOnListenOpensOnePlayer) {
  testsupport::FakeAudio audio;
  openEdit(got(record(), threeChapters()));
  tap(page->chapterRow(0)->findChild<QWidget*>(QStringLiteral("listen")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return qobject_cast<AudiobookPlayerScreen*>(top()); }));
  app->navigator()->pop();
  testsupport::settle();
  // Loading the book takes a while: both presses land before the first player page opens.
  ASSERT_TRUE(audio.player());
  // With loads held, the player page cannot open between the two presses, which is the moment a
  // second one could start another.
  audio.player()->holdLoads = true;
  const int depth = app->navigator()->depth();
  testsupport::doubleClick(page->chapterRow(2)->findChild<QWidget*>(QStringLiteral("listen")));
  testsupport::settle();
  EXPECT_EQ(top(), page.data());
  audio.player()->released = {1, 2};
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return qobject_cast<AudiobookPlayerScreen*>(top()); }));
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The depth is compared with that before the double click, and the player pages in the whole
  // stack are counted too: looking only at the top would miss a second player beneath it.
  EXPECT_EQ(app->navigator()->depth(), depth + 1);
  int players = 0;
  for (QWidget* p : app->navigator()->pages()) players += qobject_cast<AudiobookPlayerScreen*>(p) != nullptr;
  EXPECT_EQ(players, 1);
}

// ---- e-book ---------------------------------------------------------------------------------------

TEST_F(AudiobookEditTest, TheEbookTextNeedsFiftyCharactersAndCountsWords) {
  start();
  auto* text = push(new EbookTextScreen(u8("শীতের রাতের রূপকথা")));
  EXPECT_EQ(text->titleField()->edit()->text(), u8("শীতের রাতের রূপকথা"));
  // The spaces and the line break around the letters do not count: 49 letters stay below the limit
  // although the raw text is longer, and 50 reach it.
  text->textArea()->setPlainText(QStringLiteral("  ") + QString(49, u'ক') + QStringLiteral(" \n"));
  EXPECT_FALSE(text->addButton()->isActive());
  text->textArea()->setPlainText(QStringLiteral("  ") + QString(50, u'ক') + QStringLiteral(" \n"));
  EXPECT_TRUE(text->addButton()->isActive());
  struct Case {
    const char* text;
    int words;
  };
  // Any run of spaces, tabs or line breaks separates two words once, and text made only of them
  // has none.
  for (const Case& k : {Case{"", 0}, Case{"  \n\t ", 0}, Case{"এক  দুই\n\nতিন\tচার ", 4}, Case{"এক", 1}})
    EXPECT_EQ(countWords(u8(k.text)), k.words) << k.text;
  text->textArea()->setPlainText(u8("এক  দুই\n\nতিন"));
  EXPECT_EQ(text->countLabel()->text(), u8("৩ শব্দ"));
}

// Takes the text page through a document that is read, one that is refused and a file of the wrong
// kind.
TEST_F(AudiobookEditTest, AWordDocumentReplacesTheTypedTextAndAFailedOneKeepsIt) {
  start();
  auto* text = push(new EbookTextScreen(u8("বই")));
  text->textArea()->setPlainText(u8("আগে লেখা কিছু কথা"));
  files->file = fileOf("Story.DOCX", "PK docx bytes");
  // Scripted on the fake itself and not through on(), which covers only the studio endpoint. The
  // 150 ms delay leaves time to see the button while the file is being read.
  fake.on(QStringLiteral("extract_docx.php"),
          {abtest::reply(ok({{"text", "নথির প্রথম লাইন\nনথির দ্বিতীয় লাইন"}}), 150),
           abtest::reply(refused(nullptr))});
  tap(text->docButton());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return text->isReading(); }, 1000, 5000, 0));
  EXPECT_EQ(text->docButton()->label(), u8("ফাইল পড়া হচ্ছে…"));
  // The button loses its tap during the reading, so a second file cannot be chosen before the
  // first is in.
  EXPECT_FALSE(text->docButton()->hasTap());
  ASSERT_TRUE(until([&]() { return !text->isReading(); }));
  EXPECT_EQ(text->textArea()->toPlainText(), u8("নথির প্রথম লাইন\nনথির দ্বিতীয় লাইন"));
  EXPECT_EQ(text->countLabel()->text(), u8("৬ শব্দ"));
  EXPECT_EQ(text->docButton()->label(), u8("ফাইল: Story.DOCX — বদলান"));
  // A failed extraction keeps what was typed; another kind of file says so and sends nothing.
  fake.on(QStringLiteral("extract_docx.php"), abtest::reply(refused(nullptr)));
  text->textArea()->setPlainText(u8("নিজের লেখা"));
  testsupport::run(text->_pick());
  // The second request shows that the refused file really was sent, so the kept text is not just
  // the result of nothing having happened.
  ASSERT_TRUE(
      until([&]() { return fake.count(QStringLiteral("extract_docx.php")) == 2 && !text->isReading(); }));
  EXPECT_EQ(snack(), u8("ফাইল নেওয়া যায়নি"));
  EXPECT_EQ(text->textArea()->toPlainText(), u8("নিজের লেখা"));
  clearSnacks();
  files->file = fileOf("notes.pdf", "%PDF");
  testsupport::run(text->_pick());
  EXPECT_EQ(snack(), u8("শুধু Word (.docx) ফাইল নেওয়া যায়। আপনি বেছেছেন: notes.pdf"));
  // Still two: the wrong extension is turned away before any request.
  EXPECT_EQ(fake.count(QStringLiteral("extract_docx.php")), 2);
}

// Text is kept only when the service refuses it. Leaving with back discards it, and a later
// success clears what was kept.
TEST_F(AudiobookEditTest, ARefusedEbookKeepsTheTextForTheNextTryAndBackSendsNothing) {
  openEdit(got(record({{"kind", "standalone"}}), threeChapters()));
  // Sixty letters, above the fifty that the add button needs.
  const QString body = QString(60, u'খ');
  tap(named("addEbook"));
  auto* text = qobject_cast<EbookTextScreen*>(top());
  ASSERT_TRUE(text);
  text->textArea()->setPlainText(body);
  app->navigator()->pop();  // back
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return top() == page.data(); }));
  EXPECT_TRUE(sent(QStringLiteral("add_ebook")).isEmpty());
  on(QStringLiteral("add_ebook"), refused("লেখাটা নেওয়া গেল না"));
  tap(named("addEbook"));
  text = qobject_cast<EbookTextScreen*>(top());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->textArea()->toPlainText(), QString()) << "back keeps nothing";
  text->textArea()->setPlainText(QStringLiteral("  ") + body);
  text->titleField()->edit()->setText(QStringLiteral("  "));
  tap(text->addButton());
  ASSERT_TRUE(until([this]() { return !sent(QStringLiteral("add_ebook")).isEmpty() && !page->isBusy(); }));
  // Both texts are trimmed before sending; a title of spaces goes out as an empty string and does
  // not stop the request.
  EXPECT_EQ(lastBody("add_ebook"), (Json{{"token", "tok"},
                                         {"action", "add_ebook"},
                                         {"id", 7},
                                         {"content", body.toStdString()},
                                         {"title", ""}}));
  EXPECT_EQ(snack(), u8("লেখাটা নেওয়া গেল না"));
  ASSERT_TRUE(page->keptEbook());
  tap(named("addEbook"));
  text = qobject_cast<EbookTextScreen*>(top());
  ASSERT_TRUE(text);
  // The kept text is the trimmed one that was sent, without the two leading spaces typed above.
  EXPECT_EQ(text->textArea()->toPlainText(), body);
  on(QStringLiteral("add_ebook"), ok());
  tap(text->addButton());
  ASSERT_TRUE(until([this]() { return sent(QStringLiteral("add_ebook")).size() == 2 && !page->isBusy(); }));
  EXPECT_FALSE(page->keptEbook());
}

// Goes through picker and question twice, first declining and then agreeing.
TEST_F(AudiobookEditTest, AttachingPicksABookWithoutAudioAndDecliningSendsNothing) {
  openEdit(got(record({{"kind", "standalone"}}), threeChapters()));
  // Story 104 already has an audiobook (ab_id 32) and is left out; 120 has ab_id 0, so the picker
  // shows one row.
  on(QStringLiteral("stories"),
     ok({{"stories", Json::array({Json{{"id", 104}, {"story_title", "সুন্দরবনের বাঘিনী"}, {"ab_id", 32}},
                                  Json{{"id", 120}, {"story_title", "মেঘের দেশে অভিযান"}, {"ab_id", 0}}})}}));
  tap(named("attachEbook"));
  auto* picker = qobject_cast<abstudio::StoryPicker*>(sheet());
  ASSERT_TRUE(until([picker]() { return !picker->isLoading(); }));
  ASSERT_EQ(picker->rows().size(), 1);
  tap(picker->rowWidget(0));
  // The question comes up only after the picker has given its result, so the test waits until the
  // topmost sheet has a confirm button.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return sheet() && sheet()->findChild<QWidget*>(QStringLiteral("confirmButton")); }));
  tap(sheet()->findChild<QWidget*>(QStringLiteral("cancelButton")));
  EXPECT_TRUE(sent(QStringLiteral("attach")).isEmpty());
  on(QStringLiteral("attach"), ok());
  tap(named("attachEbook"));
  picker = qobject_cast<abstudio::StoryPicker*>(sheet());
  ASSERT_TRUE(until([picker]() { return !picker->isLoading(); }));
  tap(picker->rowWidget(0));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return sheet() && sheet()->findChild<QWidget*>(QStringLiteral("confirmButton")); }));
  act(sheet()->findChild<QWidget*>(QStringLiteral("confirmButton")));
  EXPECT_EQ(json::at(lastBody("attach"), "story_id"), Json(120));
  EXPECT_EQ(snack(), u8("জোড়া হয়েছে — এখন একটাই বই"));
}

// Passes if the late reply finds no page and nothing crashes; there is no page left to check at
// the end.
TEST_F(AudiobookEditTest, ClosingThePageMidLoadTouchesNothing) {
  on(QStringLiteral("get"), got(record(), threeChapters()), 300);
  // Pushed directly, since openEdit() would wait for the load to finish.
  page = push(new AudiobookEditScreen(7));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sent(QStringLiteral("get")).size() == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  ASSERT_TRUE(testsupport::waitForReplies());
  // Past the 300 ms of the reply, so anything still meant to run after it has had its turn.
  testsupport::processFor(350);
  testsupport::settleAndReap();
}

// Writes one picture per mode and checks one colour in each. The window is tall so that the long
// page is drawn with little or no scrolling.
TEST_F(AudiobookEditTest, RendersOfThePageInBothModes) {
  for (const bool dark : {true, false}) {
    // Set before the page is built; the base tear-down puts the dark mode back.
    ThemeNotifier::isDarkMode.set(dark);
    openEdit(got(record({{"review_state", "changes"},
                         {"review_note", "শুরুর বাজনাটা একটু ছোট করুন।"},
                         {"free_minutes", 2}}),
                 threeChapters(),
                 {{"log", Json::array({Json{{"action", "upload"},
                                            {"note", "হারানো যাত্রী"},
                                            {"name", "মাহবুবা"},
                                            {"created_at", "2026-12-19 06:05:41"}}})}}),
             480, 2200);
    // The progress calls are made by hand so that the picture includes the upload line without
    // sending a file.
    page->uploadStarted(QStringLiteral("ভোরের_স্টেশন.mp3"));
    page->uploadProgress(0.42);
    testsupport::settle();
    testsupport::renderToPng(
        app.get(), dark ? QStringLiteral("audiobook_edit_dark") : QStringLiteral("audiobook_edit_light"));
    const QImage shot = testsupport::rendered(app.get());
    auto* chip = page->findChild<LuxChip*>(QStringLiteral("free_2"));
    ASSERT_TRUE(chip->isSelected());
    // The point is 6 pixels in from the chip's left edge at half its height. A selected chip is
    // filled there with the mode's text colour, within a tolerance of 24.
    EXPECT_TRUE(testsupport::near(shot.pixel(chip->mapTo(app.get(), QPoint(6, chip->height() / 2))),
                                  LuxColors(dark).text(), 24));
    // Ends the made-up upload before the page is closed, so it does not leave in the middle of
    // one.
    page->uploadsFinished();
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

}  // namespace
