// The line cards of the lines page: the Bengali date, the line colour and chip, copying, opening the
// book and deleting against the fake service, and both card kinds rendered dark and light.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "screens/community/line_card.h"
#include "screens/story/story_detail_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/highlight_colours.h"
#include "widgets/lux/lux_kit.h"

namespace linecardtest {

// A list that only holds entries, as the lines tab does, and counts its redraws.
class TestLines : public LinesTabState {
 public:
  using LinesTabState::LinesTabState;
  // Goes up once per itemsChanged() call; the delete test expects exactly 1 after two refused
  // deletes and one accepted one, so a refusal must not redraw.
  int redraws = 0;

 protected:
  void itemsChanged() override { ++redraws; }
};

// Builds an entry as the service would send it, with the numeric id 17 and no "color" key. A
// highlight card made from line(Json::object()) therefore takes the fallback yellow.
Json line(const Json& extra) {
  Json l = Json{{"id", 17},
                {"text", "নদীর ওপারে যে আলো জ্বলে, সে আলো কারও জন্য অপেক্ষা করে না।"},
                {"story_id", 101},
                {"story_title", "নদীর ওপারে আলো"},
                {"author_name", "সুমন চৌধুরী"},
                {"episode_title", "পর্ব ২"},
                {"created_at", "2024-03-05 10:00:00"}};
  // Keys in extra replace the defaults or are added, whatever their type: {"id", "17"} turns the
  // number into a string, and a null value overwrites the key instead of removing it. An empty
  // object changes nothing.
  for (auto it = extra.begin(); it != extra.end(); ++it) l[it.key()] = it.value();
  return l;
}

class LineCardTest : public ::testing::Test {
 protected:
  // The transport and the token are set before the app is built, so a request it makes while
  // starting already goes to the fake service. The token "t1" comes back in the body that the
  // delete test checks.
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("t1");
    app = std::make_unique<VellumoApp>();
    app->resize(480, 800);
    app->show();
    host = new Page;
    new QVBoxLayout(host);
    // The bare page becomes the top of the navigator without an animation.
    // OpenBookOnlyForAStoryIdAboveZero relies on this when it compares top() with host.
    app->navigator()->replaceAll(host, Navigator::Transition::None);
    QCoreApplication::processEvents();
  }
  // The app goes first, while the fake transport is still in place, so widgets being torn down
  // cannot reach any other address. Only then are the transport and token put back for the next
  // test.
  void TearDown() override {
    app.reset();
    NetClient::resetTransportForTests();
    sessionToken.reset();
  }
  // Pass true for the highlights list (reader_highlights.php) and false for the saved lines
  // (saved_lines.php). The list is a child of the page. Every list made here reports into the same
  // removed, so a test with two lists sees the ids of both in it.
  TestLines* makeList(bool highlights) {
    auto* list = new TestLines(highlights, [this](const QString& id) { removed << id; });
    host->layout()->addWidget(list);
    list->show();
    return list;
  }
  // Builds one card directly through _card and places it by hand. The card is independent of
  // list->items: a test that checks removal must fill items itself, and a redraw does not depend
  // on this card. Later cards land on the same spot and cover earlier ones, which does no harm
  // because click() delivers its event straight to the given widget.
  QWidget* showCard(TestLines* list, const Json& item, bool compact = false, bool dark = true) {
    QWidget* card = list->_card(LuxColors(dark), item, compact);
    card->setParent(list);
    // heightForWidth() gives -1 for a widget whose height does not depend on its width; 260 then
    // stands in so that the card still has an area to lay out and click.
    card->setGeometry(10, 10, 420, card->heightForWidth(420) > 0 ? card->heightForWidth(420) : 260);
    card->show();
    QCoreApplication::processEvents();
    return card;
  }
  // A button that findChild() did not find arrives here as null and is reported as a failure
  // instead of crashing. The assertion leaves only this helper, so the calling test runs on.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }
  Messenger* messenger() const { return Messenger::of(host); }

  // Members are destroyed in reverse order, so the fake outlives the app even if TearDown did not
  // run, and iso goes last of all.
  testsupport::Isolation iso;
  FakeService fake;
  std::unique_ptr<VellumoApp> app;
  // The page is handed to the navigator and not owned here; the QPointer turns null if the page is
  // destroyed.
  QPointer<Page> host;
  // Ids passed to the removal callback, in order and as strings: deleting the numeric id 17 adds
  // "17".
  QStringList removed;
};

// A paragraph keeps its wrap per width (a layout asks a few widths many times over, and every wrap
// shapes the whole text): each width is wrapped once, and whatever width it was asked before, it
// measures, lists and draws at a width as a paragraph that never saw another one.
TEST(LineTextWrap, WrapsOncePerWidthAndAnswersAsAFreshParagraph) {
  LuxTextStyle style;
  style.color = QColor(0x22, 0x22, 0x22);
  style.size = 14;
  style.height = 1.7;
  const QString passage = QStringLiteral(
      "শেষ অধ্যায়টা পড়ে অনেকক্ষণ চুপ করে বসে ছিলাম। নদীর ওপারে যে আলো জ্বলে, সে আলো কারও জন্য "
      "অপেক্ষা করে না, তবু আমরা দাঁড়িয়ে থাকি।");
  const struct {
    QString text;
    int maxLines;
  } cases[] = {{passage, 0}, {passage, 2}, {QStringLiteral("এক লাইন"), 0}};
  // The widths jump up and down on purpose, so an answer left over from the previous, wider or
  // narrower, width would show as a wrong height.
  const int widths[] = {300, 180, 420, 96, 260, 140};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxLines);
    QWidget host;
    auto* asked = new LineText(c.text, style, c.maxLines, &host);
    // Nine questions about two widths may cost two wraps. The last one returns to 300 after 180,
    // so remembering only the latest width would make it three.
    for (int i = 0; i < 5; ++i) asked->heightForWidth(300);
    for (int i = 0; i < 3; ++i) asked->heightForWidth(180);
    asked->heightForWidth(300);
    EXPECT_EQ(asked->wraps(), 2);
    // More widths than it keeps, twice over: each answer is still that of a fresh paragraph.
    for (int round = 0; round < 2; ++round) {
      for (const int w : widths) {
        // Built anew for each width, so the reference has no earlier wrap that it could reuse by
        // mistake.
        LineText fresh(c.text, style, c.maxLines);
        EXPECT_EQ(asked->heightForWidth(w), fresh.heightForWidth(w)) << w;
      }
    }
    // The last width asked of the other paragraph was 140. Both now get 300, so the lines and
    // pixels below differ if it still draws from the wrap for 140. They share a parent so that
    // both inherit the same font and palette.
    LineText fresh(c.text, style, c.maxLines, &host);
    const int h = fresh.heightForWidth(300);
    fresh.setGeometry(0, 0, 300, h);
    asked->setGeometry(0, 0, 300, h);
    EXPECT_EQ(asked->shownLines(), fresh.shownLines());
    EXPECT_EQ(asked->grab().toImage(), fresh.grab().toImage());
  }
}

TEST(LineCardDate, ReadsYearMonthDayByPositionAndGivesUpOnBadParts) {
  const struct {
    Json value;
    const char* want;
  } cases[] = {
      {"2024-03-05 10:00:00", "৫ মার্চ ২০২৪"},
      {"2024-12-31", "৩১ ডিসেম্বর ২০২৪"},
      {"2025-01-09T08:00:00Z", "৯ জানুয়ারি ২০২৫"},
      {"2024-13-05 10:00:00", ""},  // month 13
      {"2024-00-05", ""},
      {"0000-03-05 10:00", ""},  // year 0
      {"abcd-03-05", ""},        // an unreadable year counts as 0
      {"2024-03-5", ""},         // fewer than ten characters
      {"", ""},
      {nullptr, ""},
      {20240305, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(json::dump(c.value).toStdString());
    // The time after the tenth character plays no part, whether a space or a T precedes it, and
    // the day loses its leading zero: "05" reads ৫. Null, a number and an empty string all give an
    // empty date.
    EXPECT_EQ(LinesTabState::_bnDate(c.value), QString::fromUtf8(c.want));
  }
}

TEST(LineCardColour, HighlightsByKeyUnknownYellowSavedGold) {
  EXPECT_EQ(lineColour(Json{{"color", "pink"}}, true), argb(0xFFFF8FB8));
  EXPECT_EQ(lineColour(Json{{"color", "purple"}}, true), argb(0xFFC08BFF));
  EXPECT_EQ(lineColour(Json{{"color", "teal"}}, true), argb(0xFFFFD84D));
  EXPECT_EQ(lineColour(Json::object(), true), argb(0xFFFFD84D));
  // The second argument decides first: for a saved line the "color" key is ignored, so pink still
  // gives gold.
  EXPECT_EQ(lineColour(Json{{"color", "pink"}}, false), argb(0xFFE9C46A));
  QStringList keys, names;
  for (const HighlightColour& c : HighlightColours::all()) {
    keys << c.key;
    names << c.name;
  }
  // Joining the keys checks their order as well as their presence; the names below must follow the
  // same order.
  EXPECT_EQ(keys.join(u','), QStringLiteral("yellow,green,blue,pink,orange,purple"));
  EXPECT_EQ(names.join(u','), QStringLiteral("হলুদ,সবুজ,নীল,গোলাপি,কমলা,বেগুনি"));
  EXPECT_EQ(HighlightColours::nameOf(QStringLiteral("teal")), QString());
}

TEST_F(LineCardTest, CardsShowServiceTextLiterallyAndTheChipNamesTheColour) {
  TestLines* list = makeList(true);
  QWidget* card = showCard(list, line(Json{{"color", "green"}, {"story_title", "<b>মোটা</b> বই"}}));
  auto* title = card->findChild<QLabel*>(QStringLiteral("cardTitle"));
  ASSERT_TRUE(title);
  // A QLabel left on its automatic format would take the <b> in this title for markup and drop the
  // tags from view.
  EXPECT_EQ(title->textFormat(), Qt::PlainText);
  EXPECT_EQ(title->property("fullText").toString(), QStringLiteral("<b>মোটা</b> বই"));
  // Author and episode are joined by " · ". With the empty episode further down the separator goes
  // too, leaving the author alone.
  EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("cardFrom"))->property("fullText").toString(),
            QStringLiteral("সুমন চৌধুরী · পর্ব ২"));
  EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("cardDate"))->text(), QStringLiteral("৫ মার্চ ২০২৪"));
  EXPECT_EQ(card->findChild<LuxTag*>(QStringLiteral("colourChip"))->text(), QStringLiteral("সবুজ"));
  // The curly quotes are added by the card; the entry's own text has none.
  EXPECT_EQ(card->findChild<LineText*>(QStringLiteral("cardPassage"))->text(),
            QStringLiteral("“নদীর ওপারে যে আলো জ্বলে, সে আলো কারও জন্য অপেক্ষা করে না।”"));

  // An unknown colour: an empty chip; a compact card has no header, only the date after the passage.
  QWidget* odd = showCard(list, line(Json{{"color", "teal"}, {"episode_title", ""}}));
  // The chip widget still exists for an unknown colour, only without text. Compact and saved cards
  // have no chip widget at all.
  EXPECT_EQ(odd->findChild<LuxTag*>(QStringLiteral("colourChip"))->text(), QString());
  EXPECT_EQ(odd->findChild<QLabel*>(QStringLiteral("cardFrom"))->property("fullText").toString(),
            QStringLiteral("সুমন চৌধুরী"));
  QWidget* compact = showCard(list, line(Json::object()), true);
  EXPECT_FALSE(compact->findChild<QLabel*>(QStringLiteral("cardTitle")));
  EXPECT_FALSE(compact->findChild<LuxTag*>(QStringLiteral("colourChip")));
  EXPECT_TRUE(compact->findChild<QLabel*>(QStringLiteral("cardDate")));
  // Leaving out the header does not take away the delete button.
  EXPECT_TRUE(compact->findChild<QWidget*>(QStringLiteral("deleteButton")));
  // A saved line has no chip.
  QWidget* saved = showCard(makeList(false), line(Json::object()));
  EXPECT_FALSE(saved->findChild<LuxTag*>(QStringLiteral("colourChip")));
}

TEST_F(LineCardTest, CopyPutsThePlainQuotedLineOnTheClipboardAndToasts) {
  TestLines* list = makeList(false);
  const struct {
    Json item;
    const char* want;
  } cases[] = {
      {Json{{"text", "t"}, {"author_name", "A"}, {"story_title", "T"}}, "“t”\n— A, T"},
      {Json{{"text", "t"}}, "“t”"},
      {Json{{"text", "t"}, {"author_name", "A"}}, "“t”\n— A"},
      {Json{{"text", "<i>t</i>"}, {"story_title", "T"}}, "“<i>t</i>”\n— , T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    // Clears the toast of the previous case; the wording is the same each time, so a leftover
    // would let a copy that shows nothing pass.
    messenger()->hideCurrent();
    QWidget* card = showCard(list, c.item);
    click(card->findChild<QWidget*>(QStringLiteral("copyButton")));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    // The second line appears when there is an author or a title. Author alone gives "— A" with no
    // comma, while a title alone keeps the empty author's place and gives "— , T".
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(c.want));
    // With plain text only, a program pasting the line gets the characters <i>t</i> and not
    // italics.
    EXPECT_FALSE(mime->hasHtml());
    EXPECT_EQ(messenger()->currentText(), QStringLiteral("লাইনটা কপি হয়েছে"));
    EXPECT_EQ(messenger()->currentDuration(), 2000);
    delete card;
  }
}

TEST_F(LineCardTest, OpenBookOnlyForAStoryIdAboveZero) {
  // Answers each request that has no reply of its own, so the story screen opened at the end gets
  // a refusal instead of waiting.
  fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":false})"); });
  TestLines* list = makeList(false);
  // Text that is no number, zero, a negative, null and a fraction written as text: each must leave
  // the page where it is.
  for (const Json& bad : {Json("abc"), Json(0), Json(-4), Json(nullptr), Json("12.5")}) {
    SCOPED_TRACE(json::dump(bad).toStdString());
    QWidget* card = showCard(list, line(Json{{"story_id", bad}}));
    click(card->findChild<QWidget*>(QStringLiteral("openBookButton")));
    QCoreApplication::processEvents();
    EXPECT_EQ(app->navigator()->top(), host.data());
    delete card;
  }
  // A whole number sent as text is accepted, so "104" opens the book just as a number would.
  QWidget* card = showCard(list, line(Json{{"story_id", "104"}}));
  click(card->findChild<QWidget*>(QStringLiteral("openBookButton")));
  ASSERT_TRUE(testsupport::waitRealTime(
      [this]() { return qobject_cast<StoryDetailScreen*>(app->navigator()->top()); }));
  // Takes the story screen off and lets its requests finish before TearDown removes the app and
  // the transport.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::waitForReplies();
}

TEST_F(LineCardTest, DeleteAsksFirstAndOnSuccessDropsEveryEntryOfThatId) {
  TestLines* list = makeList(true);
  // The id 17 appears once as a number and once as text. Both count as the same line, so an
  // accepted delete has to take out the two of them and leave 5 and 6 in order.
  list->items = {line(Json{{"id", 17}}), line(Json{{"id", 5}}), line(Json{{"id", "17"}}),
                 line(Json{{"id", 6}})};
  list->total = 9;
  // Looked up afresh on each call, because every question opens a new dialog; null means that none
  // is open.
  auto dialog = [this]() { return app->overlays()->topContent(); };
  QWidget* card = showCard(list, line(Json{{"id", "17"}}));

  // Dismissed: nothing is sent.
  click(card->findChild<QWidget*>(QStringLiteral("deleteButton")));
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return dialog() != nullptr; }));
  const QList<QLabel*> texts = dialog()->findChildren<QLabel*>();
  QStringList shown;
  for (QLabel* l : texts) shown << l->text();
  EXPECT_TRUE(shown.contains(QStringLiteral("মুছে ফেলবেন?")));
  EXPECT_TRUE(shown.contains(QStringLiteral("এই হাইলাইটটা বইয়ের পাতা থেকেও উঠে যাবে।")));
  EXPECT_EQ(dialog()->findChild<QPushButton*>(QStringLiteral("confirmButton"))->text(),
            QStringLiteral("হ্যাঁ, মুছুন"));
  // In the warning pink of the mode, not the app's red.
  const QString pink =
      ThemeNotifier::isDarkMode.value() ? QStringLiteral("#ffff6b9a") : QStringLiteral("#fff0457e");
  EXPECT_TRUE(
      dialog()->findChild<QPushButton*>(QStringLiteral("confirmButton"))->styleSheet().contains(pink));
  EXPECT_EQ(dialog()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->text(), QStringLiteral("না"));
  app->overlays()->dismissTop();
  // Gives a request sent by mistake time to arrive; checking at once could pass too early. The
  // count below covers the whole test so far, so starting the app must send nothing either.
  testsupport::processFor(100);
  EXPECT_EQ(fake.requests().size(), 0);
  EXPECT_EQ(list->items.size(), 4);

  // Refused: the list stays and the message (or the fallback) is toasted.
  fake.on(QStringLiteral("reader_highlights.php"),
          QList<FakeResponse>{FakeResponse::json(R"({"success":false,"message":"আগেই মোছা হয়েছে।"})"),
                              FakeResponse::json(R"({"success":"true"})"),
                              FakeResponse::json(R"({"success":true,"message":"মুছে ফেলা হয়েছে।"})")});
  // The replies are used up in order, one per confirmed delete. The second says "true" as text,
  // which does not count as success, and it has no message, so the fallback wording is shown.
  for (const char* want : {"আগেই মোছা হয়েছে।", "মোছা যায়নি।"}) {
    click(card->findChild<QWidget*>(QStringLiteral("deleteButton")));
    ASSERT_TRUE(testsupport::waitRealTime([&]() { return dialog() != nullptr; }));
    click(dialog()->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    ASSERT_TRUE(
        testsupport::waitRealTime([&]() { return messenger()->currentText() == QString::fromUtf8(want); }));
    EXPECT_EQ(messenger()->currentDuration(), 2000);
    EXPECT_EQ(list->items.size(), 4);
    EXPECT_EQ(list->total, 9);
  }
  EXPECT_TRUE(removed.isEmpty());

  // Accepted: both entries of id 17 go, the total drops by one and the page is told.
  click(card->findChild<QWidget*>(QStringLiteral("deleteButton")));
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return dialog() != nullptr; }));
  click(dialog()->findChild<QPushButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return !removed.isEmpty(); }));
  // One call for the id, although two entries go.
  EXPECT_EQ(removed, QStringList{QStringLiteral("17")});
  ASSERT_EQ(list->items.size(), 2);
  EXPECT_EQ(asInt(json::at(list->items[0], "id")), 5);
  EXPECT_EQ(asInt(json::at(list->items[1], "id")), 6);
  // The total counts lines at the service, not entries held here: 9 becomes 8 although the list
  // shrinks from 4 to 2.
  EXPECT_EQ(list->total, 8);
  EXPECT_EQ(list->redraws, 1);
  const auto sent = fake.requestsTo(QStringLiteral("reader_highlights.php"));
  ASSERT_EQ(sent.size(), 3);
  // Three requests are two refusals and one success; the dismissed dialog added none. The card's
  // id was the text "17", yet it is sent as the number 17.
  EXPECT_EQ(sent.last().body, R"({"token":"t1","action":"delete","id":17})");

  // A total already at 0 stays there; a saved line asks its own question and uses its endpoint.
  TestLines* saved = makeList(false);
  saved->items = {line(Json{{"id", 3}})};
  // The entry is in the list while the total says 0, so subtracting without a floor would give -1.
  saved->total = 0;
  fake.on(QStringLiteral("saved_lines.php"), FakeResponse::json(R"({"success":true})"));
  QWidget* savedCard = showCard(saved, line(Json{{"id", 3}}));
  click(savedCard->findChild<QWidget*>(QStringLiteral("deleteButton")));
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return dialog() != nullptr; }));
  QStringList savedTexts;
  for (QLabel* l : dialog()->findChildren<QLabel*>()) savedTexts << l->text();
  EXPECT_TRUE(savedTexts.contains(QStringLiteral("এই সেভ করা লাইনটা মুছে যাবে।")));
  click(dialog()->findChild<QPushButton*>(QStringLiteral("confirmButton")));
  // Size 2 because removed still holds "17" from the highlights list; waiting for it to be
  // non-empty would return at once.
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return removed.size() == 2; }));
  EXPECT_TRUE(saved->items.isEmpty());
  EXPECT_EQ(saved->total, 0);
}

// A delete on its way takes no second one for that line, from its card or another card of it; a
// service that answers success to each would lower the total twice. Another line stays deletable.
TEST_F(LineCardTest, ASecondDeleteOfALineOnItsWayAsksNothingAndSendsNothing) {
  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  // Holds the answer back for 300 ms, the time in which the second click must land while the first
  // delete is still open.
  slow.delayMs = 300;
  fake.on(QStringLiteral("saved_lines.php"), slow);
  auto dialog = [this]() { return app->overlays()->topContent(); };
  for (bool sameCard : {true, false}) {
    SCOPED_TRACE(sameCard ? "the same card" : "another card of the line");
    // The list of ids and the request count both carry over between the two rounds: the first is
    // emptied here, the second is compared with its value at the start of the round.
    removed.clear();
    const qint64 before = fake.count(QStringLiteral("saved_lines.php"));
    TestLines* list = makeList(false);
    list->items = {line(Json{{"id", 17}}), line(Json{{"id", 5}})};
    list->total = 5;
    QWidget* card = showCard(list, line(Json{{"id", 17}}));
    // The other card is compact and carries the id as text, so the check for a delete under way
    // must belong to the line's id and not to the card or to the type of the id.
    QWidget* twin = sameCard ? card : showCard(list, line(Json{{"id", "17"}}), true);
    click(card->findChild<QWidget*>(QStringLiteral("deleteButton")));
    ASSERT_TRUE(testsupport::waitRealTime([&]() { return dialog() != nullptr; }));
    click(dialog()->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    // Waits until the first request has reached the service; clicking earlier would not prove that
    // a delete already sent blocks the second.
    ASSERT_TRUE(testsupport::waitRealTime(
        [&]() { return fake.count(QStringLiteral("saved_lines.php")) == before + 1; }));
    click(twin->findChild<QWidget*>(QStringLiteral("deleteButton")));
    testsupport::settle();
    EXPECT_FALSE(dialog());
    ASSERT_TRUE(testsupport::waitRealTime([&]() { return !removed.isEmpty(); }));
    EXPECT_TRUE(testsupport::waitForReplies());
    // Checked after the replies are in, so a late second request would be counted too. The total
    // going from 5 to 4, not 3, shows the same from the list's side.
    EXPECT_EQ(fake.count(QStringLiteral("saved_lines.php")), before + 1);
    EXPECT_EQ(list->total, 4);
    EXPECT_EQ(removed, QStringList{QStringLiteral("17")});
    // Another line asks as ever.
    QWidget* other = showCard(list, line(Json{{"id", 5}}));
    click(other->findChild<QWidget*>(QStringLiteral("deleteButton")));
    ASSERT_TRUE(testsupport::waitRealTime([&]() { return dialog() != nullptr; }));
    // The dialog is closed without confirming and left to settle, since the next round takes
    // whatever is on top for its own dialog.
    app->overlays()->dismissTop();
    testsupport::settle();
  }
}

TEST_F(LineCardTest, ClosingTheListMidDeleteTouchesNothing) {
  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  // The delay keeps the request unanswered while the list is deleted below.
  slow.delayMs = 300;
  fake.on(QStringLiteral("saved_lines.php"), slow);
  QPointer<TestLines> list = makeList(false);
  list->items = {line(Json::object())};
  QWidget* card = showCard(list, line(Json::object()));
  click(card->findChild<QWidget*>(QStringLiteral("deleteButton")));
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return app->overlays()->topContent() != nullptr; }));
  click(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(
      testsupport::waitRealTime([this]() { return fake.count(QStringLiteral("saved_lines.php")) == 1; }));
  // The card is a child of the list and goes with it, so neither may be used from here on. The
  // reply arrives afterwards and must find its way without the list.
  delete list.data();
  EXPECT_TRUE(testsupport::waitForReplies());
  // The removal callback belongs to the test fixture and could still be called after the list is
  // gone; an empty result shows that the late success was dropped.
  EXPECT_TRUE(removed.isEmpty());
  EXPECT_FALSE(list);
}

TEST_F(LineCardTest, BothCardKindsRenderedDarkAndLightWithTheirLineColours) {
  for (const bool dark : {true, false}) {
    const LuxColors c(dark);
    testsupport::fillBackground(host, c.bg());
    TestLines* list = makeList(true);
    list->setGeometry(0, 0, 440, 800);
    // The cards are made without a parent and given to the column's layout, which makes them
    // children of col. The list serves only to build them and stays with the page.
    QWidget* full = list->_card(c, line(Json{{"color", "blue"}}));
    QWidget* compact = list->_card(c, line(Json{{"color", "pink"}}), true);
    QWidget* savedCard = makeList(false)->_card(c, line(Json::object()));
    auto* col = new QWidget;
    testsupport::fillBackground(col, c.bg());
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(14);
    v->addWidget(full);
    v->addWidget(compact);
    v->addWidget(savedCard);
    col->resize(420, col->heightForWidth(420) > 0 ? col->heightForWidth(420) : 900);
    col->show();
    // Lets the layout place the cards; their geometry is read for the pixel positions below.
    QCoreApplication::processEvents();
    testsupport::renderToPng(col,
                             dark ? QStringLiteral("line_cards_dark") : QStringLiteral("line_cards_light"));
    const QImage img = col->grab().toImage();
    // The bar down each card's left edge is drawn in its line colour, halfway down the card.
    auto bar = [&](QWidget* card) {
      // The cards are direct children of col, so their geometry is already in the coordinates of
      // the grabbed image. With the margin of 14 the bar is read at x = 16, two pixels inside the
      // card.
      return img.pixel(card->geometry().left() + 2, card->geometry().center().y());
    };
    EXPECT_TRUE(testsupport::near(bar(full), argb(0xFF6BB8FF), 8));
    EXPECT_TRUE(testsupport::near(bar(compact), argb(0xFFFF8FB8), 8));
    EXPECT_TRUE(testsupport::near(bar(savedCard), argb(0xFFE9C46A), 8));
    // The passage sits on the line colour at 10 % (a highlight at 20 % in the light look).
    QWidget* box = full->findChild<QWidget*>(QStringLiteral("passageBox"));
    // The box lies deeper inside the card, so its position has to be mapped to col before it can
    // be used in the image.
    const QPoint inside = box->mapTo(col, QPoint(4, box->height() / 2));
    const QColor surface = LuxColors(dark).surface();
    // The expected colour is built from the bottom up: the card surface over the page background
    // first, then the line colour on top of that. The surface may be translucent itself, so the
    // background cannot be left out.
    EXPECT_TRUE(testsupport::near(
        img.pixel(inside),
        testsupport::over(withAlphaPct(argb(0xFF6BB8FF), dark ? 10 : 20), testsupport::over(surface, c.bg())),
        6));
    // Takes the three cards along. The column has no parent, so nothing else would free it before
    // the light round.
    delete col;
  }
}

}  // namespace linecardtest
