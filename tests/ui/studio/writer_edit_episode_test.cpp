// The writer's pricing-mode editor and the revision page of an episode against the fake service:
// what the editor shows per mode, the caption and the story sections, the checks before sending,
// the order of the up to three requests and the one snack bar they make, the leave question, and
// closing the page mid-save.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "screens/studio/story_dropdown.h"
#include "screens/studio/story_pricing_editor.h"
#include "screens/studio/writer_edit_episode_screen.h"
#include "story_corrections_support.h"
#include "support/app_page_test.h"
#include "support/render.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/mail_console/pu_widgets.h"
#include "widgets/studio/exclusive_widgets.h"
#include "widgets/studio/studio_area_field.h"

namespace {

using testsupport::u8;

// What a kit label says (its plain text when it is laid out as rich text).
QString said(const QLabel* l) {
  // Only a label set to Qt::RichText is parsed. With the default AutoText, text() comes back as it
  // is, markup included.
  if (l->textFormat() != Qt::RichText) return l->text();
  QTextDocument d;
  d.setHtml(l->text());
  return d.toPlainText();
}

// The rows pair the mode picked in the editor with the mode the story was saved with. The chip,
// the explanation and the core idea follow the picked mode. The change note appears when the two
// differ, and the price line needs a price above zero and single sale on one of the two sides.
TEST(StoryPricingEditorTest, LinesByModeSavedModeAndPrice) {
  struct Case {
    const char* mode;
    const char* saved;
    qint64 price;
    int marked;  // index of the filled chip, -1 none
    const char* explanationStart;
    // A price of 500 on a story that is free and stays free gives no line. 120 gives the current
    // price while single sale is kept, and a warning that it will be cancelled when the mode moves
    // to free.
    const char* priceLine;  // "" none
    bool note;
    bool coreIdea;
  };
  const Case cases[] = {
      {"পেইড", "পেইড", 0, -1, "সাবস্ক্রিপশন আর নেই — \"একক বিক্রি\" বেছে নিন", "", false, false},
      {"একক বিক্রি", "পেইড", 0, 1, "গল্পটা আলাদা বই", "", true, true},
      {"একক বিক্রি", "একক বিক্রি", 120, 1, "গল্পটা আলাদা বই", "বর্তমান নির্ধারিত দাম: ৳১২০", false, true},
      {"ফ্রি", "একক বিক্রি", 120, 0, "সব পাঠক বিনামূল্যে",
       "বর্তমান একক-বিক্রির দাম ৳১২০ — ধরন বদলালে এটা বাতিল হবে।", true, false},
      {"একক বিক্রি", "একক বিক্রি", 0, 1, "গল্পটা আলাদা বই", "", false, true},
      {"ফ্রি", "ফ্রি", 500, 0, "সব পাঠক বিনামূল্যে", "", false, false},
  };
  const LuxColors colors(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " / " + c.saved);
    // A new host for each row owns the editor and the core idea field as their Qt parent, so both
    // are deleted at the end of the round, also when the editor leaves the field alone.
    QWidget host;
    SubmissionAreaField* idea = StoryPricingEditor::makeCoreIdeaField(colors, &host);
    auto* editor = new StoryPricingEditor(colors, u8(c.mode), u8(c.saved), c.price, {}, idea, &host);
    // With marked at -1 neither index matches, so both chips must be unfilled. That is the row
    // still on the old paid mode, which neither chip stands for.
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(static_cast<StoryChoiceChip*>(editor->chip(i))->chosen(), i == c.marked);
    }
    EXPECT_TRUE(said(editor->explanationLabel()).startsWith(u8(c.explanationStart)));
    // A null label is read as QString(), which Qt compares equal to the empty text of the rows
    // without a price line.
    EXPECT_EQ(editor->priceLabel() ? said(editor->priceLabel()) : QString(), u8(c.priceLine));
    EXPECT_EQ(editor->changeLabel() != nullptr, c.note);
    if (c.note) {
      EXPECT_EQ(said(editor->changeLabel()), u8("মূল্যের ধরন বদলাচ্ছেন (") + u8(c.saved) + u8(" → ") +
                                                 u8(c.mode) +
                                                 u8(")। সেভ করলে কর্মীরা এই পরিবর্তনের নোট দেখতে পাবেন।"));
    }
    EXPECT_EQ(editor->showsCoreIdea(), c.coreIdea);
    // The field is made outside the editor and handed in. The editor takes it over as a direct
    // child when single sale is picked, and otherwise it stays with the host.
    EXPECT_EQ(idea->parentWidget() == editor, c.coreIdea);
  }
}

// The editor does not swallow a tap on the chip that is already chosen. It reports the mode
// through the callback, and what to do with it is left to the owner.
TEST(StoryPricingEditorTest, TappingAChipReportsItsModeAlsoTheCurrentOne) {
  const LuxColors colors(false);
  QWidget host;
  host.resize(400, 300);
  QStringList reported;
  auto* editor = new StoryPricingEditor(
      colors, u8("ফ্রি"), u8("ফ্রি"), 0, [&](const QString& m) { reported << m; },
      StoryPricingEditor::makeCoreIdeaField(colors, &host), &host);
  // The host has no layout, so the editor gets its size by hand. Without a size and the settling
  // after show(), the chips would have no dependable centre to click.
  editor->resize(400, 200);
  host.show();
  testsupport::settle();
  // Chip 0 is the current mode, free, and chip 1 is single sale. The list checked below needs both
  // reports, in the order of the taps.
  for (int i : {0, 1}) {
    QWidget* chip = editor->chip(i);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
  }
  EXPECT_EQ(reported, (QStringList{u8("ফ্রি"), u8("একক বিক্রি")}));
  host.hide();
}

// An episode record as the page receives it. The default sort_order of 2 makes it a later episode,
// so tests of the story fields pass 1. The blanks around the subtitle let the body tests see that
// it is sent trimmed.
Json editEpisode(Json extra = Json::object()) {
  Json e = {
      {"id", 901}, {"sort_order", 2}, {"episode_subtitle", " শেষ অংশ "}, {"content", "নদীর ধারে একটা ঘর।"}};
  // A key in extra replaces the default of the same name or is added, so {"sort_order", 1} turns
  // the 2 into a 1 and leaves the rest.
  for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
  return e;
}

// The matching story: free, no price, no core idea. The two flags differ in type on purpose of the
// tests below: is_serial is the text "1" and is_series the number 0, and both must be read as yes
// or no.
Json editStory(Json extra = Json::object()) {
  Json s = {{"id", 31},
            {"story_title", "কাঁচের ঘর"},
            {"summary", "এক পুরোনো বাড়ির গল্প"},
            {"referral", "RAHA7"},
            {"author_name", "রাহা"},
            {"author_bio", "চট্টগ্রামের লেখক"},
            {"genre", "রহস্য"},
            {"sub_genre", "গোয়েন্দা রহস্য"},
            {"story_type", "উপন্যাস"},
            {"is_serial", "1"},
            {"is_series", 0},
            {"pricing_type", "ফ্রি"},
            {"book_price", 0}};
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

FakeResponse editReply(bool ok, const char* message = nullptr, int delayMs = 0) {
  Json j{{"success", ok}};
  // Without a message the key is left out altogether instead of being sent empty, which lets a
  // case check the snack for a refusal that gives no reason.
  if (message) j["message"] = message;
  return testsupport::jsonReply(j, delayMs);
}

// Pushes the editor page on a real navigator and keeps what it is popped with. The page is held by
// a QPointer because a successful save closes and deletes it while the test is still looking.
class WriterEditEpisodeTest : public testsupport::AppPageTest {
 protected:
  // The width counts only when this call creates the app. A test that opens several pages reuses
  // the window, so one that needs another width has to drop the app first.
  WriterEditEpisodeScreen* open(Json episode, std::optional<Json> story = std::nullopt, int width = 600) {
    if (!app) showInApp(new Page, width, 1000);
    // Forgets the value of the page before, otherwise closedWithTrue() could be true for this page
    // before it has closed.
    result.reset();
    page = new WriterEditEpisodeScreen(std::move(episode), std::move(story));
    pushTask(page);
    testsupport::settle();
    return page;
  }
  // The task returned by pushed() is dropped. A QCoro task starts at once and runs on without its
  // handle, so the coroutine keeps waiting until the page is popped and then fills result.
  void pushTask(QWidget* p) { pushed(app->navigator()->push(p, Navigator::Transition::None)); }
  // The task is taken by value so that it lives in the coroutine's own frame for as long as the
  // page is open.
  QCoro::Task<> pushed(QCoro::Task<QVariant> t) { result = co_await std::move(t); }
  // ASSERT_TRUE leaves this helper, not the test that called it. A null widget is therefore
  // recorded as a fatal failure and the caller still goes on to its next line.
  void tap(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    testsupport::settle();
  }
  // Replaces the whole text through key events, so the page's change handling runs as it does for
  // a writer. The Delete clears the old text first, whatever the new text is.
  void typeInto(QTextEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    testsupport::typeText(edit, text);
    testsupport::settle();
  }
  // The same steps for a one-line field. QTextEdit and QLineEdit have no common base class with
  // selectAll(), hence the second overload.
  void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    testsupport::typeText(edit, text);
    testsupport::settle();
  }
  // An empty string means that no snack bar is up, so a test can compare with QString() to say
  // that nothing was shown.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  // The endpoints in the order the fake service logged them. Comparing the whole list checks the
  // order and also that nothing further was sent.
  QStringList endpoints() const {
    QStringList out;
    for (const FakeRequest& r : fake.requests()) out << r.endpoint;
    return out;
  }
  // True needs a page that was popped with a real bool. A page still open has no result, and a pop
  // without a value leaves a QVariant of another type, so both give false.
  bool closedWithTrue() const { return result && result->typeId() == QMetaType::Bool && result->toBool(); }

  QPointer<WriterEditEpisodeScreen> page;
  // Empty while the page is open. Once it is popped this holds a QVariant, which may itself be
  // invalid when no value was passed.
  std::optional<QVariant> result;
  testsupport::Isolation iso;
};

// Two independent choices are checked. The caption, card and button follow the review comment
// after trimming, so three blanks count as no comment. The story sections need a story record and
// a sort_order that is the number 1, as the last row shows: the text "1" gives none.
TEST_F(WriterEditEpisodeTest, CaptionAndStorySectionsByCommentAndOrder) {
  struct Case {
    Json episode;
    bool withStory;
    const char* caption;
    bool revisionCard;
    bool storySections;
    const char* button;
  };
  const Case cases[] = {
      {editEpisode({{"review_comment", "  শেষের দৃশ্যটা আরও স্পষ্ট করুন  "}}), false, "সংশোধনের পাতা", true, false,
       "✨ সংশোধন করে আবার জমা দিন"},
      {editEpisode({{"review_comment", "   "}}), false, "এডিট", false, false, "✨ সংরক্ষণ করে আবার জমা দিন"},
      {editEpisode({{"sort_order", 1}}), true, "এডিট", false, true, "✨ সংরক্ষণ করে আবার জমা দিন"},
      {editEpisode({{"sort_order", "1"}}), true, "এডিট", false, false, "✨ সংরক্ষণ করে আবার জমা দিন"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.episode.dump());
    open(c.episode, c.withStory ? std::optional<Json>(editStory()) : std::nullopt);
    EXPECT_EQ(said(page->captionLabel()), u8(c.caption));
    auto* card = page->findChild<StudioRevisionCard*>(QStringLiteral("revisionCard"));
    EXPECT_EQ(card != nullptr, c.revisionCard);
    if (card) {
      EXPECT_EQ(said(card->messageLabel()), u8("শেষের দৃশ্যটা আরও স্পষ্ট করুন"));
    }
    // The page does not build the title field when the story sections are left out, so a null
    // pointer stands for the whole group here.
    EXPECT_EQ(page->titleField() != nullptr, c.storySections);
    EXPECT_EQ(page->submitButton()->label(), u8(c.button));
    // Takes this page off again so that the next row opens over the base page and not over its
    // predecessor.
    app->navigator()->pop();
    testsupport::settle();
  }
}

// Follows the two linked lists: the stored sub-genre survives until the genre really changes, then
// it is cleared and the list is refilled for the new genre.
TEST_F(WriterEditEpisodeTest, FirstEpisodeOpensWithTheStoryAndChangesTheGenre) {
  // A null genre opens as "রোমান্স", while the sub-genre is kept although that genre's row does
  // not hold it.
  open(editEpisode({{"sort_order", 1}}), editStory({{"genre", nullptr}, {"sub_genre", "নিজের ধারা"}}));
  EXPECT_EQ(page->titleField()->text(), u8("কাঁচের ঘর"));
  EXPECT_EQ(page->referralField()->text(), u8("RAHA7"));
  EXPECT_EQ(page->typeDrop()->value(), std::optional<QString>(u8("উপন্যাস")));
  EXPECT_EQ(page->genreDrop()->value(), std::optional<QString>(u8("রোমান্স")));
  // A sub-genre outside the row is still the chosen one, offered at the end.
  EXPECT_EQ(page->subGenreDrop()->value(), std::optional<QString>(u8("নিজের ধারা")));
  EXPECT_EQ(storyforms::itemsOf(page->subGenreDrop()).last(), u8("নিজের ধারা"));
  // Choosing the genre that is already set must not clear the sub-genre. The next choice, a
  // different genre, must.
  storyforms::choose(page->genreDrop(), u8("রোমান্স"));
  EXPECT_EQ(page->chosenSubGenre(), std::optional<QString>(u8("নিজের ধারা")));
  storyforms::choose(page->genreDrop(), u8("থ্রিলার"));
  // Both the page's own value and the list's are checked: a list that went blank over a value
  // still remembered would send the old sub-genre.
  EXPECT_FALSE(page->chosenSubGenre());
  EXPECT_FALSE(page->subGenreDrop()->value());
  EXPECT_EQ(page->subGenreDrop()->placeholderText(), u8("সাব-জেনরা নির্বাচন করুন"));
  EXPECT_EQ(storyforms::itemsOf(page->subGenreDrop()).first(), u8("সাইকোলজিক্যাল থ্রিলার"));
  storyforms::choose(page->subGenreDrop(), u8("স্পাই থ্রিলার"));
  EXPECT_EQ(page->chosenSubGenre(), std::optional<QString>(u8("স্পাই থ্রিলার")));
}

TEST_F(WriterEditEpisodeTest, WordCountFollowsTheTyping) {
  QString many;
  // Words are joined by one blank, or by a line break and two blanks at every seventh, starting
  // with the first. Together with the trailing blanks added below, counting separators would miss
  // 1234, so the label must count runs of other characters.
  for (int i = 0; i < 1234; ++i) many += (i % 7 == 0 ? QStringLiteral("\n  শব্দ") : QStringLiteral(" শব্দ"));
  open(editEpisode({{"content", json::str(many + QStringLiteral("   "))}}));
  EXPECT_EQ(said(page->wordCountLabel()), u8("১,২৩৪ শব্দ"));
  // A double blank and a line break each part two words once, and the blank at the end adds none:
  // three words.
  typeInto(page->contentField()->edit(), u8("এক  দুই\nতিন "));
  EXPECT_EQ(said(page->wordCountLabel()), u8("৩ শব্দ"));
  // Text made of blanks alone counts as zero words, not as one empty word.
  typeInto(page->contentField()->edit(), u8("   "));
  EXPECT_EQ(said(page->wordCountLabel()), u8("০ শব্দ"));
  // A no-break space or a line separator parts two words as a blank does.
  typeInto(page->contentField()->edit(), u8("এক\u00A0দুই\u2028তিন"));
  EXPECT_EQ(said(page->wordCountLabel()), u8("৩ শব্দ"));
}

// Each row breaks one rule and meets the ones checked by the other rows' texts: blank writing,
// blank title, single sale without a core idea. The page must answer with that rule's snack and
// send nothing.
TEST_F(WriterEditEpisodeTest, ChecksBeforeSendingAreFourSecondSnacks) {
  struct Case {
    const char* content;
    const char* title;
    bool single;
    const char* snack;
  };
  const Case cases[] = {
      {"   \n ", "কাঁচের ঘর", false, "গল্পের লেখা দিন"},
      {"লেখা", "  ", false, "গল্পের শিরোনাম দিন"},
      {"লেখা", "কাঁচের ঘর", true, "\"একক বিক্রি\" বেছে নিলে গল্পের মূলভাব লেখা বাধ্যতামূলক"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snack);
    // The title and the pricing editor exist only for a first episode with its story. This story
    // has no core idea, so a tap on single sale is enough for the third row.
    open(editEpisode({{"sort_order", 1}}), editStory());
    typeInto(page->contentField()->edit(), u8(c.content));
    typeInto(page->titleField(), u8(c.title));
    if (c.single) tap(page->pricingEditor()->chip(1));
    tap(page->submitButton());
    EXPECT_EQ(snack(), u8(c.snack));
    EXPECT_EQ(app->messenger()->currentDuration(), 4000);
    EXPECT_TRUE(fake.requests().isEmpty());
    // Hides the snack so that the next row cannot read this one's text as its own.
    app->messenger()->hide();
    app->navigator()->pop();
    testsupport::settle();
  }
}

// A save is a chain: the episode first, then the message to the reviewer if one was written, then
// the pricing if it needs saving. A refused episode ends the chain and keeps the page open. A
// later refusal still closes the page, as the episode is already stored, and is told in the same
// snack.
TEST_F(WriterEditEpisodeTest, RequestsInTheirOrderAndOneSnack) {
  struct Case {
    const char* name;
    bool first;
    Json story;
    const char* message;   // typed for the reviewer
    bool toSingle;         // tap "একক বিক্রি" and write a core idea
    const char* coreIdea;  // typed when not null
    // Replies for the three endpoints in sending order. An empty list means that the step is not
    // expected, and no reply is registered for it.
    QList<FakeResponse> edit, reply, update;
    QStringList sent;
    const char* snack;
    bool closes;
  };
  const QString e = QStringLiteral("writer_edit_episode.php"),
                n = QStringLiteral("writer_revision_reply.php"),
                u = QStringLiteral("writer_update_story_info.php");
  // How the snack is put together: the episode's own message comes first, a refused pricing
  // replaces it, and a refused reviewer message is added in brackets to whichever stands. With
  // both refused and no reasons given, the text after each colon is empty. Pricing is sent for a
  // change to single sale or for a changed core idea under single sale, not for a story that stays
  // free.
  const Case cases[] = {
      {"refused episode",
       true,
       editStory(),
       "রিভিউয়ার ভাই, দেখুন",
       true,
       "মূলভাব",
       {editReply(false, "লেখাটি পাওয়া যায়নি")},
       {},
       {},
       {e},
       "লেখাটি পাওয়া যায়নি",
       false},
      {"saved alone",
       false,
       Json(),
       "",
       false,
       nullptr,
       {editReply(true, "পর্বটি আবার জমা দেওয়া হয়েছে।")},
       {},
       {},
       {e},
       "পর্বটি আবার জমা দেওয়া হয়েছে।",
       true},
      {"message refused",
       false,
       Json(),
       "  সংলাপ ইচ্ছা করেই  ",
       false,
       nullptr,
       {editReply(true, "জমা হয়েছে")},
       {editReply(false, "সময় শেষ")},
       {},
       {e, n},
       "জমা হয়েছে (কিন্তু রিভিউয়ারের জন্য বার্তা রাখা যায়নি: সময় শেষ)",
       true},
      {"to single sale, pricing refused",
       true,
       editStory(),
       "",
       true,
       "এক নদীর দুই পারের গল্প",
       {editReply(true, "জমা হয়েছে")},
       {},
       {editReply(false, "মূল্য বদলানো যায়নি")},
       {e, u},
       "পর্ব সংরক্ষিত হয়েছে, কিন্তু মূল্য সংরক্ষণ হয়নি: মূল্য বদলানো যায়নি",
       true},
      {"pricing replaces, message suffix stays",
       true,
       editStory(),
       "বার্তা",
       true,
       "মূলভাব",
       {editReply(true, "জমা হয়েছে")},
       {editReply(false)},
       {editReply(false)},
       {e, n, u},
       "পর্ব সংরক্ষিত হয়েছে, কিন্তু মূল্য সংরক্ষণ হয়নি:  (কিন্তু রিভিউয়ারের জন্য বার্তা রাখা যায়নি: )",
       true},
      {"single sale kept, core idea changed",
       true,
       editStory({{"pricing_type", "পেইড"}, {"is_single_sale", 1}, {"core_idea", "পুরোনো"}}),
       "",
       false,
       "নতুন মূলভাব",
       {editReply(true, "জমা হয়েছে")},
       {},
       {editReply(true, "সংরক্ষণ হয়েছে")},
       {e, u},
       "জমা হয়েছে",
       true},
      {"single sale kept, same core idea",
       true,
       editStory({{"pricing_type", "পেইড"}, {"is_single_sale", 1}, {"core_idea", "পুরোনো"}}),
       "",
       false,
       nullptr,
       {editReply(true, "জমা হয়েছে")},
       {},
       {},
       {e},
       "জমা হয়েছে",
       true},
      {"free kept",
       true,
       editStory(),
       "",
       false,
       "লিখে রাখা মূলভাব",
       {editReply(true, "জমা হয়েছে")},
       {},
       {},
       {e},
       "জমা হয়েছে",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the log and the replies of the row before, so endpoints() and the first request of
    // each endpoint belong to this row.
    fake.reset();
    fake.on(e, c.edit);
    if (!c.reply.isEmpty()) fake.on(n, c.reply);
    if (!c.update.isEmpty()) fake.on(u, c.update);
    open(editEpisode({{"sort_order", c.first ? 1 : 2}}),
         c.first ? std::optional<Json>(c.story) : std::nullopt);
    // The first character is tested: an empty message leaves the field untouched, and then no
    // request to the reviewer may appear.
    if (*c.message) typeInto(page->messageField()->edit(), u8(c.message));
    if (c.toSingle) tap(page->pricingEditor()->chip(1));
    if (c.coreIdea) {
      // The idea field is shown under single sale alone. Rows that already switched, or whose
      // story opens as single sale, skip this tap, which leaves it to the "free kept" row.
      if (!page->pricingEditor()->showsCoreIdea()) tap(page->pricingEditor()->chip(1));
      typeInto(page->coreIdeaField()->edit(), u8(c.coreIdea));
      // Written, then back to free: the idea is kept but not sent.
      if (QString::fromUtf8(c.name) == QStringLiteral("free kept")) tap(page->pricingEditor()->chip(0));
    }
    tap(page->submitButton());
    // The page may be deleted during the wait, so the null check comes before isSubmitting(). A
    // refused episode ends the wait through the second half, with the page still open.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !page || !page->isSubmitting(); }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_EQ(endpoints(), c.sent);
    EXPECT_EQ(snack(), u8(c.snack));
    EXPECT_EQ(closedWithTrue(), c.closes);
    // A closed page can outlive its place in the navigator for a moment, so being off the top
    // counts as closed just as much as being deleted.
    EXPECT_EQ(page.isNull() || app->navigator()->top() != page, c.closes);
    if (c.sent.contains(n)) {
      const Json body = storyforms::bodyOf(fake.requestsTo(n)[0]);
      // The whole body is compared, so an extra field would fail too. The message arrives without
      // the blanks around it, and the id stays a number.
      EXPECT_EQ(body,
                (Json{{"token", "tok"}, {"episode_id", 901}, {"reply", json::str(u8(c.message).trimmed())}}));
    }
    if (c.sent.contains(u)) {
      const auto fields = storyforms::formFields(fake.requestsTo(u)[0]);
      // ASSERT, because the lines below index up to 3 and would run past a shorter list.
      ASSERT_EQ(fields.size(), 4);
      EXPECT_EQ(fields[1], qMakePair(QStringLiteral("story_id"), QStringLiteral("31")));
      EXPECT_EQ(fields[2], qMakePair(QStringLiteral("pricing_mode"), u8("একক বিক্রি")));
      EXPECT_EQ(fields[3].first, QStringLiteral("core_idea"));
      EXPECT_EQ(fields[3].second, u8(c.coreIdea));
    }
    app->messenger()->hide();
    // After a successful save the page has popped itself. A second pop would then act on the page
    // beneath, so only a page that stayed is removed here.
    if (!c.closes) app->navigator()->pop();
    testsupport::settle();
  }
}

// Saves an untouched later episode and then an edited first one. The page does not insist on a
// change before it sends.
TEST_F(WriterEditEpisodeTest, BodiesOfFirstAndLaterEpisodes) {
  fake.on(QStringLiteral("writer_edit_episode.php"),
          QList<FakeResponse>{editReply(true, "জমা হয়েছে"), editReply(true, "জমা হয়েছে")});
  open(editEpisode());
  tap(page->submitButton());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return closedWithTrue(); }));
  const Json later = storyforms::bodyOf(fake.requestsTo(QStringLiteral("writer_edit_episode.php"))[0]);
  // Equality of the whole object shows that a later episode carries no title, genre or other story
  // field that could overwrite the story. The subtitle has lost its outer blanks.
  EXPECT_EQ(later, (Json{{"token", "tok"},
                         {"episode_id", 901},
                         {"episode_subtitle", "শেষ অংশ"},
                         {"content", "নদীর ধারে একটা ঘর।"}}));
  testsupport::settle();
  open(editEpisode({{"sort_order", 1}}), editStory());
  typeInto(page->titleField(), u8("  কাঁচের ঘর, নতুন  "));
  // Turns is_series from 0 to on, while is_serial keeps its stored "1". Both are checked below by
  // truth, whatever type is sent.
  tap(page->seriesSwitch());
  tap(page->submitButton());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return closedWithTrue(); }));
  // The log was not cleared between the saves, so the second body is at index 1.
  const Json first = storyforms::bodyOf(fake.requestsTo(QStringLiteral("writer_edit_episode.php"))[1]);
  EXPECT_EQ(asText(json::at(first, "story_title")), u8("কাঁচের ঘর, নতুন"));
  EXPECT_EQ(asText(json::at(first, "genre")), u8("রহস্য"));
  EXPECT_EQ(asText(json::at(first, "sub_genre")), u8("গোয়েন্দা রহস্য"));
  EXPECT_EQ(asText(json::at(first, "story_type")), u8("উপন্যাস"));
  EXPECT_TRUE(truthy(json::at(first, "is_serial")));
  EXPECT_TRUE(truthy(json::at(first, "is_series")));
}

// A first episode opened without its story's record (the story page had none to hand in) offers no
// story fields: sending them would put empty texts and the default genre over the story's own, and
// the pricing step would need the record's id.
TEST_F(WriterEditEpisodeTest, FirstEpisodeWithoutAStoryRecordSendsOnlyTheEpisode) {
  fake.on(QStringLiteral("writer_edit_episode.php"), editReply(true, "জমা হয়েছে"));
  open(editEpisode({{"sort_order", 1}}));
  // Being the first episode and showing the story fields are separate answers: the first depends
  // on the order number, the second also on having the story.
  EXPECT_TRUE(page->_isFirstEpisode());
  EXPECT_FALSE(page->showsStoryFields());
  EXPECT_EQ(page->titleField(), nullptr);
  EXPECT_EQ(page->pricingEditor(), nullptr);
  tap(page->submitButton());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return closedWithTrue(); }));
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(endpoints(), QStringList{QStringLiteral("writer_edit_episode.php")});
  const Json body = storyforms::bodyOf(fake.requestsTo(QStringLiteral("writer_edit_episode.php"))[0]);
  EXPECT_EQ(body, (Json{{"token", "tok"},
                        {"episode_id", 901},
                        {"episode_subtitle", "শেষ অংশ"},
                        {"content", "নদীর ধারে একটা ঘর।"}}));
  EXPECT_EQ(snack(), u8("জমা হয়েছে"));
}

// The page asks only when something was changed. Without an edit the back button leaves straight
// away, with one it opens a dialog, and dismissing that dialog means staying with the text
// untouched.
TEST_F(WriterEditEpisodeTest, LeavingWithAnEditAsksFirst) {
  open(editEpisode());
  tap(page->findChild<QWidget*>(QStringLiteral("backButton")));
  EXPECT_TRUE(page.isNull() || app->navigator()->top() != page);  // unchanged: gone at once
  testsupport::settle();
  open(editEpisode());
  typeInto(page->contentField()->edit(), u8("নতুন লেখা"));
  tap(page->findChild<QWidget*>(QStringLiteral("backButton")));
  // The question is an overlay above the page, so the page must still be on top of the navigator
  // while it is up.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return app->overlays()->count() == 1; }));
  EXPECT_EQ(app->navigator()->top(), page.data());
  app->overlays()->dismissTop();
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top(), page.data());
  EXPECT_EQ(page->contentField()->text(), u8("নতুন লেখা"));
}

TEST_F(WriterEditEpisodeTest, ClosedMidSaveSendsAndShowsNothingMore) {
  // The 400 ms delay keeps the save under way long enough to close the page before the answer
  // comes.
  fake.on(QStringLiteral("writer_edit_episode.php"), editReply(true, "জমা হয়েছে", 400));
  open(editEpisode());
  // With a message written, a second request is due after the save. This is what makes its absence
  // below mean something.
  typeInto(page->messageField()->edit(), u8("একটা কথা"));
  tap(page->submitButton());
  // Closing before the request has gone out would test something else, so the pop waits until the
  // service has logged it.
  ASSERT_TRUE(
      testsupport::pumpUntil([&] { return fake.count(QStringLiteral("writer_edit_episode.php")) == 1; }));
  app->navigator()->pop();
  testsupport::settle();
  // The answer has to arrive after the page is gone. Only then could the waiting save resume, send
  // the message or show a snack.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("writer_revision_reply.php")), 0);
  EXPECT_EQ(snack(), QString());
}

}  // namespace

namespace {

TEST_F(WriterEditEpisodeTest, RendersNarrowAndWideInBothLooks) {
  for (const bool dark : {true, false})
    for (const int width : {420, 1100}) {
      SCOPED_TRACE(std::to_string(width) + (dark ? " dark" : " light"));
      // The look is set before the app is built, so the page takes its colours from it from the
      // start.
      ThemeNotifier::isDarkMode.set(dark);
      // Drops the old window. showInApp() then makes one of this width, and open() keeps it.
      app.reset();
      showInApp(new Page, width, 1400);
      open(editEpisode({{"sort_order", 1}, {"review_comment", "দ্বিতীয় অনুচ্ছেদের সংলাপ আরেকটু স্বাভাবিক করুন।"}}),
           editStory({{"pricing_type", "পেইড"},
                      {"is_single_sale", 1},
                      {"book_price", 120},
                      {"core_idea", "দুই বোনের গল্প"}}));
      // Story saved as single sale at ৳120, then switched to free: this brings up the cancelled
      // price and the change note, the fullest state of the editor.
      tap(page->pricingEditor()->chip(0));
      const QString name =
          QStringLiteral("writer_edit_episode_%1_%2").arg(width).arg(dark ? "dark" : "light");
      EXPECT_FALSE(testsupport::renderToPng(app.get(), name).isEmpty());
      // The chosen chip is filled with the studio gradient; the other one is not.
      const QImage shot = app->grab().toImage();
      QWidget* free = page->pricingEditor()->chip(0);
      QWidget* single = page->pricingEditor()->chip(1);
      // Eight pixels in from the left edge at half height, given in the window's logical
      // coordinates.
      const QPoint inFree = free->mapTo(app.get(), QPoint(8, free->height() / 2));
      const QPoint inSingle = single->mapTo(app.get(), QPoint(8, single->height() / 2));
      // The grabbed image is in device pixels, so the point is scaled. At a ratio of 2, (20, 30)
      // in the window is pixel (40, 60) in the image.
      const QColor chosen = shot.pixelColor(inFree * shot.devicePixelRatio());
      const QColor other = shot.pixelColor(inSingle * shot.devicePixelRatio());
      // Saturation runs from 0 to 255. The test asks for clearly coloured against nearly grey
      // instead of exact colours, so it holds in both looks.
      EXPECT_GT(chosen.saturation(), 120) << chosen.name().toStdString();
      EXPECT_LT(other.saturation(), 120) << other.name().toStdString();
    }
}

}  // namespace
