// The audiobook studio list and its kit driven like a staff member: status chips, the story
// picker's newest-only search and its audio filter, the list's rows, chips, cards, empty states
// and headings by role, the new-audiobook flow through both kinds, refused creates, late replies,
// closing mid-load, and renders in both modes.
#include <QLineEdit>
#include <gtest/gtest.h>

#include "audio_studio_fixture.h"
#include "screens/audio_studio/audio_studio_kit.h"
#include "screens/audio_studio/audiobook_edit_screen.h"
#include "screens/audio_studio/audiobook_studio_screen.h"
#include "screens/audio_studio/standalone_audio_form.h"
#include "support/pixels.h"
#include "support/render.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/studio/studio_status_chip.h"

namespace {

using abtest::ok;
using abtest::refused;
using abtest::reply;
using testsupport::u8;

// Builds one list row with complete defaults: a book with three chapters, 620 seconds and a
// bundled sale. The keys of extra are written last, so they replace a default or add a field the
// defaults leave out, such as review_state, and a test spells out only what differs.
Json abRow(int id, const char* title, const char* status, Json extra = Json::object()) {
  Json r = {{"id", id},        {"story_title", title},  {"author_name", "অনন্যা দাস"},
            {"cover_url", ""}, {"kind", "book"},        {"chapters", 3},
            {"seconds", 620},  {"sale_mode", "bundle"}, {"status", status}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// Null rows leave the "audiobooks" key out altogether, which is a different reply from an empty
// array; the empty-state test needs exactly that. The keys of extra land at the top level beside
// the rows, where can_upload and summary are read.
Json listOf(Json rows, Json extra = Json::object()) {
  Json j = ok();
  if (!rows.is_null()) j["audiobooks"] = std::move(rows);
  for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
  return j;
}

// abId is a Json so that a test can send a number, a string or nothing. nullptr leaves ab_id out,
// while 0 is sent as a value.
Json storyRow(int id, const char* title, Json abId) {
  Json r = {{"id", id},
            {"story_title", title},
            {"author_name", "রফিকুল ইসলাম"},
            {"pricing_type", "পেইড"},
            {"book_price", 90}};
  if (!abId.is_null()) r["ab_id"] = abId;
  return r;
}

// Replies are scripted per action with on(). The "list" reply has to be scripted before
// openStudio(), because opening the screen already sends the first list request.
class AudiobookStudioTest : public abtest::StudioTest {
 protected:
  void SetUp() override {
    abtest::StudioTest::SetUp();
    // The edit page the list opens loads its audiobook.
    on(QStringLiteral("get"),
       ok({{"audiobook", {{"id", 12}, {"story_title", "বই"}}}, {"chapters", Json::array()}}));
  }
  // Returns without waiting for the list. Callers go on with loaded(), or skip it when they want
  // to act while the request is still out.
  AudiobookStudioScreen* openStudio(int width = 480, int height = 900) {
    studio = push(new AudiobookStudioScreen, width, height);
    return studio;
  }
  bool loaded() {
    return until([this]() { return studio && !studio->isLoading(); });
  }
  // Walks kFilters, so the expected lists pin the order of the chips as well as their labels: all,
  // draft, published, hidden, review.
  QStringList chipTexts() const {
    QStringList out;
    for (const QString& k : AudiobookStudioScreen::kFilters) out << studio->chip(k)->label();
    return out;
  }
  // Null while no sheet is open or the open one is another kind, such as the book/standalone
  // choice. That is why each wait asks for picker() before picker()->isLoading().
  abstudio::StoryPicker* picker() const { return qobject_cast<abstudio::StoryPicker*>(sheet()); }
  // Turns null once the screen is destroyed, which is how the closing test sees that it is really
  // gone.
  QPointer<AudiobookStudioScreen> studio;
};

// ---- kit ------------------------------------------------------------------------------------------

TEST_F(AudiobookStudioTest, StatusChipsNameTheirStateAndAnUnknownWordShowsItself) {
  const LuxColors c(true);
  struct Case {
    const char* status;
    const char* label;
    QColor colour;
  };
  // The last two cases cover the fallback: a status without a label of its own is shown as it
  // came, an empty one as an empty label, and both take the accent tint that draft also has.
  for (const Case& k : {Case{"draft", "খসড়া", c.accent()}, Case{"published", "প্রকাশিত", c.green()},
                        Case{"hidden", "লুকানো", c.textMuted()}, Case{"archived", "archived", c.accent()},
                        Case{"", "", c.accent()}}) {
    // The chip is made without a parent widget, so the unique_ptr has to own it.
    std::unique_ptr<StudioTintChip> chip(abstudio::_statusChip(c, u8(k.status)));
    EXPECT_EQ(chip->label()->text(), u8(k.label)) << k.status;
    EXPECT_EQ(chip->tint(), k.colour) << k.status;
  }
}

TEST_F(AudiobookStudioTest, StoryPickerKeepsOnlyTheNewestSearchWhateverOrderRepliesArriveIn) {
  // Delays (ms) of the replies to the three keystrokes.
  const QList<QList<int>> orders = {{400, 200, 0}, {0, 200, 400}, {200, 0, 400}, {0, 0, 0}};
  // The third delay belongs to the newest search. {400, 200, 0} brings its reply first with two
  // stale ones after it, {0, 200, 400} keeps the order of asking, {200, 0, 400} swaps the two
  // stale ones, and the last set has no delay at all.
  for (const QList<int>& delays : orders) {
    SCOPED_TRACE(::testing::Message() << delays[0] << "," << delays[1] << "," << delays[2]);
    // The request count has to start from zero in each pass, since the wait below looks for
    // exactly four. The scripted fallback is installed again before the picker sends anything.
    fake.reset();
    fake.fallback([this](const FakeRequest& r) {
      // Hands out the replies scripted for an action in turn and then keeps repeating the last
      // one, so the queue never runs dry once on() has filled it.
      QList<FakeResponse>& q = script[abtest::actionOf(r)];
      return q.size() > 1 ? q.takeFirst() : q.first();
    });
    // The first reply answers the empty search made on opening, the other three the keystrokes.
    // Each carries a different title, so the one row left at the end tells which reply won.
    on(QStringLiteral("stories"),
       {reply(ok({{"stories", Json::array({storyRow(1, "শুরু", 0)})}})),
        reply(ok({{"stories", Json::array({storyRow(2, "এক", 0)})}}), delays[0]),
        reply(ok({{"stories", Json::array({storyRow(3, "দুই", 0)})}}), delays[1]),
        reply(ok({{"stories", Json::array({storyRow(4, "তিন", 0)})}}), delays[2])});
    // The app is started in the first pass only; later passes open a new picker in it after
    // closeAll() has shut the previous one.
    if (!app) start();
    auto box = std::make_shared<testsupport::Box<std::optional<Json>>>();
    testsupport::storeInto<std::optional<Json>>(
        abstudio::pickStory(app->navigator()->top(), LuxColors(true), false, u8("কোন বইয়ের অডিও দেবেন?")),
        box);
    ASSERT_TRUE(until([this]() { return picker() && !picker()->isLoading(); }));
    testsupport::typeText(picker()->searchEdit(), u8("কখগ"));
    // Four requests: the empty search on opening and one for each of the three letters.
    ASSERT_TRUE(until([this]() { return fake.count(abtest::kAdminEp) == 4; }));
    // 450 ms outlasts the longest scripted delay of 400, so the stale replies have arrived as
    // well. Checking sooner could pass before a late one had its chance to replace the rows.
    testsupport::processFor(450);
    ASSERT_TRUE(testsupport::waitForReplies());
    QStringList asked;
    for (const FakeRequest& r : sent(QStringLiteral("stories"))) asked << asText(json::at(r.jsonBody(), "q"));
    // Every keystroke asks at once with the whole text so far. Requests are not held back, so the
    // picker has to sort out the replies instead.
    EXPECT_EQ(asked, (QStringList{"", u8("ক"), u8("কখ"), u8("কখগ")}));
    ASSERT_EQ(picker()->rows().size(), 1);
    EXPECT_EQ(asText(json::at(picker()->rows()[0], "story_title")), u8("তিন"));
    EXPECT_FALSE(picker()->isLoading());
    app->overlays()->closeAll();
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return box->done; }));
    // box->value holds the pick's own optional. The outer one is set because the sheet closed; the
    // inner one is empty because nothing was chosen.
    EXPECT_FALSE(*box->value);
  }
}

TEST_F(AudiobookStudioTest, StoryPickerWithoutAudioHidesBooksThatHaveOneAndTheChosenRowComesBack) {
  // Of the five entries only the second and third count as having no audio: ab_id 0 and a missing
  // ab_id. A positive id hides its book whether it comes as the number 7 or the string "7", and
  // the entry that is not an object is dropped.
  on(QStringLiteral("stories"),
     ok({{"stories", Json::array({storyRow(1, "সাত", 7), storyRow(2, "শূন্য", 0), storyRow(3, "নেই", nullptr),
                                  storyRow(4, "লেখা", "7"), "not a row"})}}));
  start();
  auto box = std::make_shared<testsupport::Box<std::optional<Json>>>();
  testsupport::storeInto<std::optional<Json>>(
      abstudio::pickStory(app->navigator()->top(), LuxColors(true), true, u8("কোন ই-বুকের সাথে জুড়বেন?")), box);
  ASSERT_TRUE(until([this]() { return picker() && !picker()->isLoading(); }));
  QStringList titles;
  for (const Json& r : picker()->rows()) titles << asText(json::at(r, "story_title"));
  EXPECT_EQ(titles, (QStringList{u8("শূন্য"), u8("নেই")}));
  EXPECT_EQ(label(picker()->rowWidget(0), "storySub"), u8("রফিকুল ইসলাম · ৳৯০"));
  EXPECT_TRUE(picker()->rowWidget(0)->findChild<QWidget*>(QStringLiteral("addMark")));
  // Row widgets are numbered by what is shown, not by the reply. Index 1 is therefore the book
  // with id 3, the second of the two that passed the filter.
  tap(picker()->rowWidget(1));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return box->done; }));
  ASSERT_TRUE(*box->value);
  EXPECT_EQ(asInt(json::at(**box->value, "id")), 3);
}

TEST_F(AudiobookStudioTest, StoryPickerOpensAtFourFifthsAndItsHandleDragsItToNearlyTheWholeHeight) {
  const std::string longTitle = std::string("অনেক লম্বা নামের এক বই ") + std::string(12, 'x') + " শেষ";
  on(QStringLiteral("stories"),
     ok({{"stories", Json::array({storyRow(1, "সাত", 0), storyRow(2, longTitle.c_str(), 0)})}}));
  start();
  abstudio::pickStory(app->navigator()->top(), LuxColors(true), false, u8("কোন বইয়ের অডিও দেবেন?"));
  ASSERT_TRUE(until([this]() { return picker() && !picker()->isLoading(); }));
  abstudio::StoryPicker* p = picker();
  // A title too long for its row keeps one line and ends in an ellipsis.
  ASSERT_TRUE(p->rowWidget(1));
  auto* title = p->rowWidget(1)->findChild<ElidedLine*>(QStringLiteral("storyTitle"));
  ASSERT_TRUE(title);
  // A fixed width of 120 forces the overflow whatever width the sheet gives the row. Only
  // shownText() is cut; text() keeps the full title.
  title->setFixedWidth(120);
  EXPECT_TRUE(title->isElided());
  EXPECT_TRUE(title->shownText().endsWith(QChar(0x2026)));
  EXPECT_EQ(title->text(), QString::fromStdString(longTitle));
  // The search field is labelled, not merely hinted.
  auto* field = p->findChild<abstudio::StudioField*>(QStringLiteral("storySearch"));
  ASSERT_TRUE(field && field->label());
  EXPECT_EQ(field->label()->text(), u8("বইয়ের নাম বা লেখক"));
  // Shares are fractions of the overlay's height. At a height of 900, for example, the sheet opens
  // at 720 and can grow to 855; the tolerance of 1 allows for rounding to whole pixels.
  const int full = app->overlays()->height();
  EXPECT_NEAR(p->height(), full * abstudio::StoryPicker::kOpenShare, 1);
  // Dragged by its handle: up by far more than the room left stops at 95 %, down by far more at 80 %.
  ASSERT_TRUE(p->handle());
  const QPoint at = p->handle()->geometry().center();
  const struct {
    int dy;
    double share;
  } drags[] = {{-full / 20, abstudio::StoryPicker::kOpenShare + 0.05},
               {-full, abstudio::StoryPicker::kFullShare},
               {full, abstudio::StoryPicker::kOpenShare}};
  // The drags run one after another, each starting from the height the last one left. A twentieth
  // of the height upwards turns 0.80 into 0.85, a whole height upwards is held at the upper limit,
  // and a whole height downwards is held at the opening share.
  for (const auto& d : drags) {
    SCOPED_TRACE(d.dy);
    QTest::mousePress(p, Qt::LeftButton, {}, at);
    // The event is built by hand so that it carries the left button among the held buttons, which
    // makes the move a drag. Its own button is NoButton because a move neither presses nor
    // releases one.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, d.dy)),
                     QPointF(p->mapToGlobal(at + QPoint(0, d.dy))), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(p, &move);
    QTest::mouseRelease(p, Qt::LeftButton, {}, at + QPoint(0, d.dy));
    testsupport::settle();
    // -full / 20 is an integer division and can lose just under one pixel. At a height of 900 that
    // is about 0.001 of the share, within the 0.002 allowed.
    EXPECT_NEAR(p->share(), d.share, 0.002);
    EXPECT_NEAR(p->height(), full * d.share, 1);
  }
  app->overlays()->closeAll();
}

// ---- list -----------------------------------------------------------------------------------------

TEST_F(AudiobookStudioTest, RowsThatAreNotObjectsAreSkippedAndNoListShowsTheEmptyState) {
  on(QStringLiteral("list"), listOf(nullptr, {{"can_upload", true}}));
  openStudio();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(labels(studio, "emptyText"), QStringList{u8("এখনো কিছু নেই — \"নতুন অডিও বুক\" চাপুন")});
  on(QStringLiteral("list"),
     listOf(Json::array({1, abRow(1, "এক", "draft"), "x", nullptr, abRow(2, "দুই", "published")}),
            {{"can_upload", true}}));
  // Loads again on the screen already open, so the checks also show that the empty note gives way
  // to the cards.
  testsupport::run(studio->_load());
  testsupport::settle();
  ASSERT_EQ(studio->rows().size(), 2);
  EXPECT_EQ(labels(studio, "cardTitle"), (QStringList{u8("এক"), u8("দুই")}));
  EXPECT_TRUE(labels(studio, "emptyText").isEmpty());
}

TEST_F(AudiobookStudioTest, ChipsCountRowsForAllAndTheSummaryForTheRest) {
  on(QStringLiteral("list"), listOf(Json::array({abRow(1, "এক", "draft"), abRow(2, "দুই", "hidden")})));
  openStudio();
  ASSERT_TRUE(loaded());
  // The rows hold a draft and a hidden book, yet both chips read 0. Only the "all" chip counts
  // rows; the others take their figure from the summary, which this reply does not have.
  EXPECT_EQ(chipTexts(), (QStringList{u8("সব (২)"), u8("খসড়া (০)"), u8("প্রকাশিত (০)"), u8("লুকানো (০)"),
                                      u8("যাচাইয়ে পাঠানো (০)")}));
  // One row against a summary of twelve drafts tells the two sources apart: "all" shows 1 and
  // "draft" shows 12. The count sent as the string "12" is read like a number.
  on(QStringLiteral("list"),
     listOf(Json::array({abRow(1, "এক", "draft")}),
            {{"summary", {{"draft", "12"}, {"published", 3}, {"hidden", 0}, {"review", 1}}}}));
  testsupport::run(studio->_load());
  testsupport::settle();
  EXPECT_EQ(chipTexts(), (QStringList{u8("সব (১)"), u8("খসড়া (১২)"), u8("প্রকাশিত (৩)"), u8("লুকানো (০)"),
                                      u8("যাচাইয়ে পাঠানো (১)")}));
}

TEST_F(AudiobookStudioTest, FiltersPickRowsByStateAndTheReviewChipByItsRequest) {
  on(QStringLiteral("list"),
     listOf(Json::array({abRow(1, "খসড়া বই", "draft"),
                         abRow(2, "প্রকাশিত বই", "published", {{"review_state", "requested"}}),
                         abRow(3, "লুকানো বই", "hidden", {{"review_state", "approved"}})}),
            {{"can_upload", true}}));
  openStudio();
  ASSERT_TRUE(loaded());
  struct Case {
    const char* key;
    QStringList titles;
  };
  // The published book turns up under both "review" and "published", since the review chip looks
  // at review_state and the others at status. Only "requested" counts as under review; the hidden
  // book's "approved" does not.
  for (const Case& k : {Case{"review", {u8("প্রকাশিত বই")}}, Case{"draft", {u8("খসড়া বই")}},
                        Case{"published", {u8("প্রকাশিত বই")}}, Case{"hidden", {u8("লুকানো বই")}},
                        Case{"all", {u8("খসড়া বই"), u8("প্রকাশিত বই"), u8("লুকানো বই")}}}) {
    tap(studio->chip(QString::fromLatin1(k.key)));
    EXPECT_EQ(labels(studio, "cardTitle"), k.titles) << k.key;
    EXPECT_TRUE(studio->chip(QString::fromLatin1(k.key))->isSelected());
  }
  // The filter outlives a reload.
  tap(studio->chip(QStringLiteral("review")));
  testsupport::run(studio->_load());
  testsupport::settle();
  EXPECT_EQ(studio->filter(), QStringLiteral("review"));
  EXPECT_EQ(labels(studio, "cardTitle"), QStringList{u8("প্রকাশিত বই")});
  // card(0) is the first card of the filtered list, not of the reply, so this is the published
  // book. It carries its status chip first and the review chip after it.
  const QStringList chips = labels(studio->card(0), "chipLabel");
  EXPECT_EQ(chips, (QStringList{u8("প্রকাশিত"), u8("যাচাইয়ে পাঠানো")}));
}

// The price part depends on the kind. A standalone audiobook uses pricing_type and book_price, so
// a free one stays free even with a book_price of 120; one under a book uses sale_mode, with
// audio_price shown only for a separate sale.
TEST_F(AudiobookStudioTest, CardsTellChaptersLengthAndPrice) {
  struct Case {
    Json extra;
    const char* meta;
  };
  // Length is cut to whole minutes: 620 s gives 10 minutes, 3720 s gives 1 hour 2 minutes, 3600 s
  // the hour alone and 0 s zero minutes. The chapter count goes away only for a chaptered of
  // false; a missing one or the number 0 keeps it.
  const QList<Case> cases = {
      {{{"seconds", 0}}, "৩ অধ্যায় · ০ মি · বইয়ের সাথে"},
      {{{"seconds", 3720}, {"chaptered", false}}, "১ ঘ ২ মি · বইয়ের সাথে"},
      {{{"seconds", "3600"}, {"chapters", "2"}}, "২ অধ্যায় · ১ ঘ · বইয়ের সাথে"},
      {{{"sale_mode", "separate"}, {"audio_price", 60}}, "৩ অধ্যায় · ১০ মি · অডিও ৳৬০"},
      {{{"sale_mode", "free"}, {"chaptered", true}}, "৩ অধ্যায় · ১০ মি · ফ্রি"},
      {{{"kind", "standalone"}, {"pricing_type", "পেইড"}, {"book_price", 120}, {"chaptered", false}},
       "১০ মি · ৳১২০"},
      {{{"kind", "standalone"}, {"pricing_type", "ফ্রি"}, {"book_price", 120}, {"chaptered", 0}},
       "৩ অধ্যায় · ১০ মি · ফ্রি"},
      // A price that is missing reads as ৳০, on either kind.
      {{{"kind", "standalone"}, {"pricing_type", "পেইড"}, {"chaptered", false}}, "১০ মি · ৳০"},
      {{{"sale_mode", "separate"}, {"chaptered", false}}, "১০ মি · অডিও ৳০"},
  };
  Json rows = Json::array();
  for (int i = 0; i < cases.size(); ++i) rows.push_back(abRow(i + 1, "বই", "draft", cases[i].extra));
  on(QStringLiteral("list"), listOf(rows));
  openStudio();
  ASSERT_TRUE(loaded());
  const QStringList metas = labels(studio, "cardMeta");
  // The sizes have to agree before the loop indexes both lists, or a missing card would make it
  // read past the end.
  ASSERT_EQ(metas.size(), cases.size());
  for (int i = 0; i < cases.size(); ++i) EXPECT_EQ(metas[i], u8(cases[i].meta)) << i;
  EXPECT_EQ(label(studio->card(0), "cardAuthor"), u8("অনন্যা দাস · বইয়ের অধীনে"));
  // Index 5 is the first standalone case in the table, so its author line says audio only instead
  // of naming the parent book.
  EXPECT_EQ(label(studio->card(5), "cardAuthor"), u8("অনন্যা দাস · শুধু অডিও"));
}

TEST_F(AudiobookStudioTest, WithoutUploadRightsThereIsNoButtonAndTheListeningHeading) {
  // Only the JSON value true grants uploading. A missing flag (the null case leaves the key out),
  // the string "true", the number 1 and false all give the listener's view.
  for (const Json& flag : {Json(nullptr), Json("true"), Json(1), Json(false)}) {
    Json extra = Json::object();
    if (!flag.is_null()) extra["can_upload"] = flag;
    on(QStringLiteral("list"), listOf(Json::array(), extra));
    openStudio();
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(studio->newButton()) << flag.dump();
    EXPECT_EQ(label(studio, "subtitle"), u8("আপনাকে শুনতে পাঠানো অডিও"));
    EXPECT_EQ(labels(studio, "emptyText"), QStringList{u8("এখন শোনার মতো কিছু পাঠানো হয়নি")});
    // The screen is closed and destroyed before the next flag, so each pass reads a freshly opened
    // one.
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
  on(QStringLiteral("list"), listOf(Json::array(), {{"can_upload", true}}));
  openStudio();
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(studio->newButton());
  EXPECT_TRUE(studio->newButton()->isVisible());
  EXPECT_EQ(label(studio, "subtitle"), u8("আপলোড করুন, নিজেই প্রকাশ করুন"));
}

TEST_F(AudiobookStudioTest, AFailedLoadShowsItsMessageAndKeepsTheChips) {
  on(QStringLiteral("list"), listOf(Json::array({abRow(1, "এক", "draft")}), {{"summary", {{"draft", 1}}}}));
  openStudio();
  ASSERT_TRUE(loaded());
  // This refusal has no message, so the screen falls back to its own text; the next one brings a
  // message, which is shown as sent. The draft count from the first, successful load must survive
  // both.
  on(QStringLiteral("list"), refused(nullptr));
  testsupport::run(studio->_load());
  testsupport::settle();
  EXPECT_EQ(label(studio, "errorText"), u8("লোড করা যায়নি"));
  EXPECT_EQ(studio->chip(QStringLiteral("draft"))->label(), u8("খসড়া (১)"));
  on(QStringLiteral("list"), refused("সার্ভারে সমস্যা"));
  testsupport::run(studio->_load());
  testsupport::settle();
  EXPECT_EQ(label(studio, "errorText"), u8("সার্ভারে সমস্যা"));
}

TEST_F(AudiobookStudioTest, ABookThatHasItsAudiobookOpensItWithoutCreatingAndTheListReloads) {
  on(QStringLiteral("list"), listOf(Json::array(), {{"can_upload", true}}));
  on(QStringLiteral("stories"), ok({{"stories", Json::array({storyRow(102, "শেষ ট্রেনের যাত্রী", 12)})}}));
  openStudio();
  ASSERT_TRUE(loaded());
  tap(studio->newButton());
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->objectName(), QStringLiteral("kindSheet"));
  tap(sheet()->findChild<QWidget*>(QStringLiteral("kindBook")));
  ASSERT_TRUE(until([this]() { return picker() && !picker()->isLoading(); }));
  tap(picker()->rowWidget(0));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dynamic_cast<AudiobookEditScreen*>(top()); }));
  // 12 is the story's ab_id, the audiobook it already has, and not the story's own id 102.
  EXPECT_EQ(dynamic_cast<AudiobookEditScreen*>(top())->audiobookId(), 12);
  EXPECT_TRUE(sent(QStringLiteral("create")).isEmpty());
  app->navigator()->pop();
  // The first list request came from opening the screen, the second from returning from the edit
  // page.
  ASSERT_TRUE(until([this]() { return sent(QStringLiteral("list")).size() == 2 && !studio->isLoading(); }));
}

TEST_F(AudiobookStudioTest, CreatingUnderABookOpensTheNewAudiobookOrSaysWhyNot) {
  on(QStringLiteral("list"), listOf(Json::array(), {{"can_upload", true}}));
  on(QStringLiteral("stories"), ok({{"stories", Json::array({storyRow(104, "সুন্দরবনের বাঘিনী", 0)})}}));
  on(QStringLiteral("create"), refused(nullptr));
  openStudio();
  ASSERT_TRUE(loaded());
  // Taps through the kind sheet and the picker to the first story, then waits until a create
  // request is on record and the sheet has closed. An ASSERT that fails in here leaves only the
  // lambda, so the checks after the call still run.
  const auto throughPicker = [this]() {
    tap(studio->newButton());
    tap(sheet()->findChild<QWidget*>(QStringLiteral("kindBook")));
    ASSERT_TRUE(until([this]() { return picker() && !picker()->isLoading(); }));
    tap(picker()->rowWidget(0));
    ASSERT_TRUE(until([this]() { return !sent(QStringLiteral("create")).isEmpty() && !sheet(); }));
  };
  throughPicker();
  EXPECT_EQ(snack(), u8("তৈরি করা যায়নি"));
  EXPECT_EQ(json::at(sent(QStringLiteral("create")).last().jsonBody(), "story_id"), Json(104));
  EXPECT_EQ(top(), studio.data());
  EXPECT_EQ(sent(QStringLiteral("list")).size(), 1) << "a refused create reloads nothing";
  // Created without a readable id: no edit page, but the list reloads.
  script.clear();
  on(QStringLiteral("get"), ok({{"audiobook", {{"id", 77}}}}));
  on(QStringLiteral("list"), listOf(Json::array(), {{"can_upload", true}}));
  on(QStringLiteral("stories"), ok({{"stories", Json::array({storyRow(104, "সুন্দরবনের বাঘিনী", 0)})}}));
  on(QStringLiteral("create"), ok({{"id", "x"}}));
  // Starts the request log afresh: the single list request awaited below is then the reload after
  // the create, not the one from opening the screen.
  fake.reset();
  fake.fallback([this](const FakeRequest& r) {
    QList<FakeResponse>& q = script[abtest::actionOf(r)];
    // After the clear, an action nobody scripted has an empty queue, and taking its first element
    // would be invalid. Such a request gets a refusal instead.
    return q.isEmpty() ? reply(refused("unscripted")) : (q.size() > 1 ? q.takeFirst() : q.first());
  });
  throughPicker();
  ASSERT_TRUE(until([this]() { return sent(QStringLiteral("list")).size() == 1; }));
  EXPECT_EQ(top(), studio.data());
  // Created with an id: its edit page.
  on(QStringLiteral("create"), ok({{"id", "77"}}));
  throughPicker();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dynamic_cast<AudiobookEditScreen*>(top()); }));
  // The reply carried the id as the string "77", which is readable as a number, unlike the "x"
  // before it.
  EXPECT_EQ(dynamic_cast<AudiobookEditScreen*>(top())->audiobookId(), 77);
}

TEST_F(AudiobookStudioTest, TheStandaloneKindOpensTheFormAndItsIdOpensTheEditPage) {
  on(QStringLiteral("list"), listOf(Json::array(), {{"can_upload", true}}));
  openStudio();
  ASSERT_TRUE(loaded());
  tap(studio->newButton());
  tap(sheet()->findChild<QWidget*>(QStringLiteral("kindStandalone")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return qobject_cast<StandaloneAudioForm*>(top()); }));
  // Leaving the form reloads the list and opens nothing.
  app->navigator()->pop();
  ASSERT_TRUE(until([this]() { return sent(QStringLiteral("list")).size() == 2 && !studio->isLoading(); }));
  EXPECT_EQ(top(), studio.data());
  tap(studio->newButton());
  tap(sheet()->findChild<QWidget*>(QStringLiteral("kindStandalone")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return qobject_cast<StandaloneAudioForm*>(top()); }));
  // Closes the form with the qint64 result of a finished create. The list screen takes 91 from it
  // and opens that edit page; the plain pop above carried no value, so no page opened.
  app->navigator()->pop(QVariant::fromValue<qint64>(91));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dynamic_cast<AudiobookEditScreen*>(top()); }));
  EXPECT_EQ(dynamic_cast<AudiobookEditScreen*>(top())->audiobookId(), 91);
}

TEST_F(AudiobookStudioTest, AnOlderListReplyArrivingLateIsDropped) {
  on(QStringLiteral("list"), {reply(listOf(Json::array({abRow(1, "পুরোনো", "draft")})), 400),
                              reply(listOf(Json::array({abRow(2, "নতুন", "draft")})))});
  openStudio();
  // Started without waiting for it, so it overlaps the load begun by opening the screen. The first
  // request gets the reply delayed by 400 ms, the second is answered at once.
  studio->_load();
  ASSERT_TRUE(until([this]() { return sent(QStringLiteral("list")).size() == 2; }));
  // Waits past the 400 ms of the older reply, which would otherwise still be on its way when the
  // cards are checked.
  testsupport::processFor(450);
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(labels(studio, "cardTitle"), QStringList{u8("নতুন")});
}

TEST_F(AudiobookStudioTest, ClosingTheListMidLoadTouchesNothing) {
  on(QStringLiteral("list"), listOf(Json::array({abRow(1, "এক", "draft")})), 300);
  openStudio();
  // The request has to be out before the screen closes; otherwise no reply would be left to arrive
  // afterwards.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sent(QStringLiteral("list")).size() == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_FALSE(studio);
  // The delayed reply now comes in with its screen already destroyed. There is nothing left to
  // compare, so the test passes by getting through this without a crash.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::processFor(350);
  testsupport::settleAndReap();
}

TEST_F(AudiobookStudioTest, RendersOfTheListInBothModes) {
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    on(QStringLiteral("list"),
       listOf(Json::array({abRow(1, "শেষ ট্রেনের যাত্রী", "published", {{"review_state", "approved"}}),
                           abRow(2, "ফাল্গুনের শেষ বিকেল", "draft", {{"review_state", "requested"}}),
                           abRow(3, "শীতের রাতের রূপকথা", "hidden",
                                 {{"kind", "standalone"}, {"pricing_type", "পেইড"}, {"book_price", 30}})}),
              {{"can_upload", true},
               {"summary", {{"draft", 1}, {"published", 1}, {"hidden", 1}, {"review", 1}}}}));
    openStudio(480, 820);
    ASSERT_TRUE(loaded());
    testsupport::settle();
    const QImage shot = testsupport::rendered(app.get());
    testsupport::renderToPng(
        app.get(), dark ? QStringLiteral("audiobook_studio_dark") : QStringLiteral("audiobook_studio_light"));
    // The floating button is the accent colour inside its rounded box.
    QWidget* fab = studio->newButton();
    ASSERT_TRUE(fab);
    // mapTo() gives logical coordinates while the image is addressed in device pixels, hence the
    // scaling below: at a ratio of 2 the point (12, 20) is read at (24, 40).
    const QPoint inside = fab->mapTo(app.get(), QPoint(12, fab->height() / 2));
    EXPECT_TRUE(testsupport::near(shot.pixel(inside * shot.devicePixelRatio()), LuxColors(dark).accent()));
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

}  // namespace
