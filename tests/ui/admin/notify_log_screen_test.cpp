// The notification log driven like a staff member against the fake service: what each opener asks,
// the row cards, the search and the 200-row cut, the tap into the reader's CRM profile, failed loads,
// closing mid-load and the looks.
#include <QLineEdit>
#include <QPaintEvent>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/admin/notify_log_screen.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"
#include "support/app_page_test.h"

namespace {

QString lu(const char* s) { return QString::fromUtf8(s); }

// Builds one log row as the service would send it. The user id and the delivery mark are taken as
// Json, so a test can pass "12", "1", true or null where a number is usual.
Json sent(Json userId, Json sentOk, const char* kind = "streak", Json extra = Json::object()) {
  Json r = {{"sent_ok", sentOk},
            {"user_id", userId},
            {"kind", kind},
            {"emoji", "🔥"},
            {"label", "পড়ার ধারা"},
            {"name", "রুমা হক"},
            {"title", "ধারা টিকিয়ে রাখুন"},
            {"body", "আজ একটা পর্ব পড়ুন।"},
            {"created_at", "2026-03-04 20:05:00"}};
  // The extra keys are written last, so they win over the defaults: {"emoji", "📣"} replaces the
  // fire emoji, and a key the row lacks is added.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

FakeResponse logJson(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  f.delayMs = delayMs;
  return f;
}

class NotifyLogTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override { AppPageTest::SetUp(); }
  // The lambda reads served when a request arrives, not when it is set up. A second call therefore
  // changes what an open page gets on its next load.
  void serve(Json reply) {
    served = std::move(reply);
    fake.fallback([this](const FakeRequest&) { return logJson(served); });
  }
  // Starts a new app of the given width and puts the log in as the sole page. It settles but does
  // not wait for the reply, so a test that needs the rows calls loaded() next.
  NotifyLogScreen* open(QString kind = {}, QString title = {}, qint64 reader = 0, int width = 760) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, 1000);
    app->show();
    page = new NotifyLogScreen(kind, title, reader);
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  // True once the page has stopped loading and the replies are in. The comma expression settles
  // the layout after both waits have succeeded, so cards can be measured and clicked straight
  // away; a page that is already gone makes it false.
  bool loaded() {
    return testsupport::pumpUntil([this]() { return page && !page->isLoading(); }) &&
           testsupport::waitForReplies() && (testsupport::settle(), true);
  }
  // Gives an empty text when no message is showing, so the text of a message that has gone is not
  // taken for a new one.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }

  testsupport::Isolation iso;
  Json served;
  // The navigator may delete the page, and a QPointer then turns null. The mid-load test uses that
  // to see that the page is really gone.
  QPointer<NotifyLogScreen> page;
};

// The bodies are compared byte for byte, so the order of the keys counts as well. An empty kind
// and a reader of 0 or -3 leave their keys out, and an empty title gives the plain heading without
// the dash.
TEST_F(NotifyLogTest, EachOpenerAsksForItsOwnLog) {
  const struct {
    const char* kind;
    const char* title;
    qint64 reader;
    const char* body;
    const char* shownTitle;
  } cases[] = {
      {"", "", 0, R"({"token":"tok","action":"log"})", "নোটিফিকেশনের লগ"},
      {"streak", "পড়ার ধারা", 0, R"({"token":"tok","action":"log","kind":"streak"})", "লগ — পড়ার ধারা"},
      {"", "রুমা হক", 57, R"({"token":"tok","action":"log","user_id":57})", "লগ — রুমা হক"},
      {"", "", -3, R"({"token":"tok","action":"log"})", "নোটিফিকেশনের লগ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Clears the requests of the case before, so that the size of 1 below counts this opener
    // alone.
    fake.reset();
    serve(Json{{"success", true}, {"rows", Json::array()}});
    open(lu(c.kind), lu(c.title), c.reader);
    ASSERT_TRUE(loaded());
    const auto reqs = fake.requestsTo(QStringLiteral("notify_admin.php"));
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].body, QByteArray(c.body));
    EXPECT_EQ(page->titleText()->text(), lu(c.shownTitle));
    auto* empty = page->list()->content()->findChild<crm_lux::LuxEmpty*>(QStringLiteral("logEmpty"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), lu("শেষ ৩০ দিনে কিছু নেই"));
  }
}

// Checks the static helpers on single rows first, then the same rules on cards that were really
// loaded. User ids of 0 and -2 both mean a message to everyone, and a row without a name falls
// back to its number.
TEST_F(NotifyLogTest, RowsReadTheirReaderDeliveryAndColour) {
  EXPECT_EQ(NotifyLogScreen::readerLine(sent(0, 1)), lu("সবাইকে একসাথে"));
  EXPECT_EQ(NotifyLogScreen::readerLine(sent(-2, 1)), lu("সবাইকে একসাথে"));
  Json nameless = sent(57, 1);
  nameless.erase("name");
  EXPECT_EQ(NotifyLogScreen::readerLine(nameless), lu("পাঠক #57"));
  EXPECT_EQ(NotifyLogScreen::readerLine(sent("12", 1)), lu("রুমা হক"));
  const struct {
    // Delivery counts for the number 1 and the text "1". The JSON value true does not count,
    // though it looks like a yes, and neither does null.
    Json value;
    bool reached;
  } deliveries[] = {{1, true}, {"1", true}, {0, false}, {"0", false}, {true, false}, {nullptr, false}};
  for (const auto& d : deliveries)
    EXPECT_EQ(NotifyLogScreen::reached(sent(1, d.value)), d.reached) << d.value.dump();
  // The small line starts with the row's label and gains the "did not reach the phone" ending when
  // sent_ok is 0.
  EXPECT_TRUE(NotifyLogScreen::smallLine(sent(1, 0)).endsWith(lu(" · ফোনে পৌঁছায়নি")));
  EXPECT_FALSE(NotifyLogScreen::smallLine(sent(1, 1)).contains(lu("পৌঁছায়নি")));
  EXPECT_TRUE(NotifyLogScreen::smallLine(sent(1, 1)).startsWith(lu("পড়ার ধারা · ")));

  serve(
      Json{{"success", true},
           {"rows", Json::array({sent(0, 1, "general"), sent(5, 1, "j_welcome"), sent(6, 0, "j_welcome")})}});
  open();
  ASSERT_TRUE(loaded());
  const QList<NotifyLogCard*> cards = page->cards();
  ASSERT_EQ(cards.size(), 3);
  EXPECT_FALSE(cards[0]->hasTap());
  EXPECT_TRUE(cards[1]->hasTap());
  // The kind "j_welcome" takes the colour of "welcome", so the prefix is dropped before the colour
  // is looked up.
  EXPECT_EQ(cards[1]->accent(), commColor(QStringLiteral("welcome")));
  // This row has the same kind as the one before it, but sent_ok is 0: a failed delivery turns the
  // accent red whatever the kind.
  EXPECT_EQ(cards[2]->accent(), crm_lux::Lux::now().red());
  // A tap on a row to everyone opens nothing.
  QTest::mouseClick(cards[0], Qt::LeftButton, {}, cards[0]->rect().center());
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top(), page.data());
}

TEST_F(NotifyLogTest, TheAuraMovesOnBetweenTheCardsWithoutRepaintingThem) {
  // The aura has to move for this test, so animations are switched on before the page is built.
  AnimDriver::setAnimationsDisabled(false);
  // More cards than the window holds, as a busy log has.
  Json rows = Json::array();
  // Mixes the looks: rows 0, 3, 6 and 9 are undelivered, and rows 0, 4 and 8 are of the general
  // kind.
  for (int i = 0; i < 12; ++i) rows.push_back(sent(5 + i, i % 3 ? 1 : 0, i % 4 ? "streak" : "general"));
  serve(Json{{"success", true}, {"rows", rows}});
  open();
  ASSERT_TRUE(loaded());
  const QList<NotifyLogCard*> cards = page->cards();
  ASSERT_EQ(cards.size(), 12);
  // Moves the test clock in 16 ms steps and lets events run after each, so animations tick and
  // paint as they would frame by frame. 2000 ms makes 125 steps; one single jump would skip the
  // frames between.
  auto frames = [](qint64 ms) {
    for (qint64 done = 0; done < ms; done += 16) {
      Clock::advance(16);
      QCoreApplication::processEvents();
    }
  };
  frames(2000);  // the entrances
  // Each repaint a card gets, as the rectangles it asks for (in the card).
  struct Paints : QObject {
    std::vector<QRegion> seen;
    // Returns false so that the paint event still reaches the card; the filter just notes the
    // region.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) seen.push_back(static_cast<QPaintEvent*>(e)->region());
      return false;
    }
  } paints;
  // Installed after the entrances have run, because a card that is still coming in has to repaint
  // itself.
  for (NotifyLogCard* c : cards) c->installEventFilter(&paints);
  // Takes the picture from the screen, which holds what the partial repaints have left there.
  // app->grab() further down paints the widgets anew, and the test compares the two.
  auto shown = [this]() {
    QCoreApplication::processEvents();
    return app->screen()->grabWindow(app->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage a = shown();
  frames(4000);
  const QImage b = shown();
  for (NotifyLogCard* c : cards) c->removeEventFilter(&paints);
  // At most a rim: nothing reaches a card's middle or its text, inside the rounded corners too.
  for (const QRegion& r : paints.seen) {
    // The regions are in the card's own coordinates, so the first card's rect serves for the
    // others too.
    EXPECT_FALSE(r.contains(cards[0]->rect().center()));
    // Leaves a rim of 8 px at the left, top and right and 14 px at the bottom where a repaint is
    // allowed.
    EXPECT_FALSE(r.intersects(cards[0]->rect().adjusted(8, 8, -8, -14)));
  }
  // The aura stepped on beside the cards, and the window shows what a full repaint would.
  const QRect card(cards[0]->mapTo(app.get(), QPoint(0, 0)), cards[0]->size());
  int moved = 0;
  // Compares the strip to the left of the first card, on every second line and ending 2 px short
  // of the card. At least one column is read even when the card begins at the window's edge.
  for (int y = card.top(); y < card.bottom(); y += 2)
    for (int x = 0; x < std::max(1, card.left() - 2); ++x) moved += a.pixel(x, y) != b.pixel(x, y);
  EXPECT_GT(moved, 10);
  const QImage fresh = app->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(fresh.size(), b.size());
  // If a partial repaint had left old aura pixels behind, the screen picture would differ from the
  // fresh one here.
  int off = testsupport::pixelsApart(b, fresh, 2);
  EXPECT_EQ(off, 0);
}

TEST_F(NotifyLogTest, TheSearchFiltersBeforeTheCutOfTwoHundred) {
  Json rows = Json::array();
  // Rows 0, 35, 70 and so on up to 315 carry the special title, which makes 10 of 350. Six of them
  // lie in the first 200, so a filter that ran after the cut would find 6 instead of 10.
  for (int i = 0; i < 350; ++i)
    rows.push_back(
        sent(i + 1, 1, "streak", {{"title", i % 35 == 0 ? "বিশেষ খবর" : "ধারা"}, {"body", "পর্ব"}}));
  serve(Json{{"success", true}, {"rows", rows}});
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->cards().size(), 200);
  // Held by a QPointer so that a field deleted while the cards are rebuilt would show as null
  // below.
  QPointer<QLineEdit> field = page->searchField()->field();
  testsupport::typeText(field, lu("বিশেষ"));
  testsupport::settle();
  EXPECT_EQ(page->cards().size(), 10);
  // The same field lives on with its text while the cards are made anew.
  ASSERT_TRUE(field);
  EXPECT_EQ(field.data(), page->searchField()->field());
  EXPECT_EQ(field->text(), lu("বিশেষ"));
  // A query of blanks counts as no query, so the full list comes back, cut at 200.
  page->searchField()->field()->setText(QStringLiteral("   "));
  testsupport::settle();
  EXPECT_EQ(page->cards().size(), 200);
  // The blanks at the end are trimmed off. The name matches in all 350 rows, and the cut still
  // holds the cards at 200.
  page->searchField()->field()->setText(lu("রুমা  "));  // the name counts too
  testsupport::settle();
  EXPECT_EQ(page->cards().size(), 200);
  page->searchField()->field()->setText(QStringLiteral("zzz"));
  testsupport::settle();
  EXPECT_TRUE(page->cards().isEmpty());
  EXPECT_TRUE(page->list()->content()->findChild<QWidget*>(QStringLiteral("logEmpty")));
}

TEST_F(NotifyLogTest, ATapOpensTheReadersProfileForThirtyDays) {
  // The thirty days include the last one: 31 March less 29 days is 2 March.
  const auto [from, to] = NotifyLogScreen::periodEnding(QDate(2026, 3, 31));
  EXPECT_EQ(from, QStringLiteral("2026-03-02"));
  EXPECT_EQ(to, QStringLiteral("2026-03-31"));
  serve(Json{{"success", true}, {"rows", Json::array({sent(57, 1)})}});
  open();
  ASSERT_TRUE(loaded());
  // value(0) gives null for an empty list, so a missing card fails at the check below instead of
  // reading past the end.
  NotifyLogCard* card = page->cards().value(0);
  ASSERT_TRUE(card);
  QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top()) != nullptr; }));
  auto* profile = dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top());
  EXPECT_EQ(profile->userId(), 57);
  // The profile must be given the same thirty days, counted back from today.
  const auto period = NotifyLogScreen::periodEnding(QDate::currentDate());
  EXPECT_EQ(profile->from(), period.first);
  EXPECT_EQ(profile->to(), period.second);
}

TEST_F(NotifyLogTest, AFailedRefreshKeepsTheRowsAndAFailedFirstLoadShowsNone) {
  serve(Json{{"success", false}, {"message", "অনুমতি নেই"}});
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(snack(), lu("অনুমতি নেই"));
  EXPECT_TRUE(page->cards().isEmpty());
  serve(Json{{"success", true}, {"rows", Json::array({sent(1, 1), sent(2, 1)})}});
  // Calls the load directly, as a refresh of the open page, and waits for the reply itself.
  page->_load();
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(page->cards().size(), 2);
  // Hides the first message, so that the text checked next can come from the second failure alone.
  app->messenger()->hideCurrent();
  serve(Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}});
  page->_load();
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(snack(), lu("সার্ভার ব্যস্ত"));
  EXPECT_EQ(page->cards().size(), 2);
  // A failure without a message says nothing.
  app->messenger()->hideCurrent();
  serve(Json{{"success", false}});
  page->_load();
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
  EXPECT_EQ(page->cards().size(), 2);
}

TEST_F(NotifyLogTest, ClosingMidLoadTouchesNothing) {
  // The late reply is a failure with a message. If the closed page still acted on it, the message
  // would appear, which makes its absence at the end a real check.
  fake.on(QStringLiteral("notify_admin.php"), logJson(Json{{"success", false}, {"message", "দেরি"}}, 300));
  open();
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("logLoading")));
  // Waits until the request has reached the service; closing earlier could test a page that never
  // asked.
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("notify_admin.php")) == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  // The page has to be deleted before the reply is let in, or the test would prove nothing about a
  // closed page.
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(NotifyLogTest, RendersDarkAndLight) {
  Json rows = Json::array({sent(0, 1, "general", {{"emoji", "📣"}, {"label", "ঘোষণা"}}),
                           sent(5, 1, "j_welcome",
                                {{"emoji", "👋"},
                                 {"body",
                                  "আপনার জন্য বাছাই করা গল্পগুলো দেখে নিন। নতুন ধারাবাহিক, রহস্য আর প্রেমের "
                                  "গল্প — সব এক জায়গায়, পড়া শুরু করুন আজই, আর জানিয়ে দিন কেমন লাগল।"}}),
                           sent(6, 0, "cart", {{"emoji", "🛒"}, {"label", "কার্টে রাখা বই"}})});
  serve(Json{{"success", true}, {"rows", rows}});
  for (bool dark : {true, false}) {
    // Set before the page is opened, so that the page is built in the mode under test.
    ThemeNotifier::isDarkMode.set(dark);
    open({}, {}, 0, 700);
    ASSERT_TRUE(loaded());
    testsupport::renderToPng(app.get(), QStringLiteral("notify_log_%1").arg(dark ? "dark" : "light"));
    // The third row has sent_ok 0, so its strip must be the red of the current mode and not the
    // colour of its kind.
    NotifyLogCard* red = page->cards().value(2);
    ASSERT_TRUE(red);
    // The accent strip at the card's left edge.
    const QImage img = red->grab().toImage();
    // Reads 2 px in from the left at half height, away from the rounded corners. The tolerance of
    // 30 leaves room for blending at the edge.
    const QColor strip = img.pixelColor(2, img.height() / 2);
    const QColor want = crm_lux::Lux(dark).red();
    EXPECT_NEAR(strip.red(), want.red(), 30);
    EXPECT_NEAR(strip.green(), want.green(), 30);
    // Takes the page down and lets it be deleted while its app still stands, then drops the app
    // before the next mode builds its own.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
    app.reset();
  }
}

}  // namespace
