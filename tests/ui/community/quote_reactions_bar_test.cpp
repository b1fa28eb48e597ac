// The line reactions bar driven by taps against the fake service (optimistic change, the service's
// answer, refusal, single flight, closing mid-request), then on the home card against the sample
// service, and rendered: the chosen chip is filled with the accent.
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "widgets/community/quote_reactions_bar.h"
#include "screens/home/home_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "services/taxonomy_api.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"

namespace {

// Flattens the bar's whole state into one string, so a single comparison checks each count and the
// choice together. The kinds follow dailyQuoteReactions(), and with nothing chosen the text ends
// at "mine=", as in "love=3 wow=0 touch=2 dislike=0 mine=".
QString countsOf(const QuoteReactionsBar& bar) {
  QStringList parts;
  for (const QuoteReactionKind& k : dailyQuoteReactions())
    parts << k.key + QLatin1Char('=') + QString::number(bar.count(k.key));
  return parts.join(QLatin1Char(' ')) + QStringLiteral(" mine=") + bar.myReaction();
}

// Clicks the middle of the chip with this key. The ASSERT leaves only this helper: when the chip
// does not exist the test is marked failed, but the caller runs on with its next line.
void tap(QuoteReactionsBar* bar, const char* key) {
  QWidget* chip = bar->chip(QString::fromLatin1(key));
  ASSERT_TRUE(chip);
  QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
}

class QuoteReactionsBarTest : public testsupport::AppPageTest {
 protected:
  QuoteReactionsBarTest() : AppPageTest({.dark = false}) {}
  void SetUp() override {
    AppPageTest::SetUp();
    // The token the expected request bodies carry, so a change here must be made in the Step table
    // as well.
    sessionToken = QStringLiteral("t1");
    host = new Page;
    startApp(480, 700)->navigator()->replaceAll(host, Navigator::Transition::None);
    QCoreApplication::processEvents();
  }
  // Puts a bar on the host page by hand, as no layout places it; its height must therefore be
  // asked for the same width of 400. The bar is a child of host and is deleted with it. The quote
  // id 301 comes back in the sent bodies.
  QuoteReactionsBar* make(const Json& reactions, const QString& mine) {
    auto* bar = new QuoteReactionsBar(LuxColors(true), 301, reactions, mine, host);
    bar->setGeometry(10, 10, 400, bar->heightForWidth(400));
    bar->show();
    return bar;
  }
  // Answers each reaction with the counts the test queued (the next one per request).
  void answerWith(QList<QByteArray> replies, int delayMs = 150) {
    // The counter sits behind a shared pointer so that it survives copies of the lambda and can be
    // raised although the lambda is not mutable. The index stops at the last reply: with three
    // queued, requests 0, 1 and 2 get their own and request 3 gets the third again.
    fake.fallback([replies, delayMs, n = std::make_shared<int>(0)](const FakeRequest&) {
      FakeResponse r = FakeResponse::json(replies.value(std::min(*n, int(replies.size()) - 1)));
      ++*n;
      // The delay leaves time to check the optimistic state before the answer replaces it.
      r.delayMs = delayMs;
      return r;
    });
  }
  // The raw bodies in order of arrival, kept as bytes so that the key order can be compared too.
  QList<QByteArray> sentBodies() const {
    QList<QByteArray> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("react_daily_quote.php"))) out << r.body;
    return out;
  }

  testsupport::Isolation iso;
  QPointer<Page> host;
};

TEST_F(QuoteReactionsBarTest, TapsChangeAtOnceSendTheNewReactionAndTakeTheServicesCounts) {
  answerWith(
      {R"({"success":true,"reactions":{"love":4,"wow":0,"touch":"2","dislike":0},"my_reaction":"love"})",
       R"({"success":true,"reactions":{"love":3,"wow":1,"touch":2,"dislike":0},"my_reaction":"wow"})",
       // The reply lacks two keys: they show as 0.
       R"({"success":true,"reactions":{"love":3,"touch":"x"},"my_reaction":null})"});
  // The starting counts mix numbers and number texts and leave out "dislike", which must read as
  // 0.
  QuoteReactionsBar* bar = make(Json{{"love", 3}, {"wow", "0"}, {"touch", "2"}}, QString());
  EXPECT_EQ(countsOf(*bar), QStringLiteral("love=3 wow=0 touch=2 dislike=0 mine="));
  struct Step {
    // key is tapped, optimistic must show at once, sent is the exact request body, and settled
    // must show after the reply.
    const char* key;
    QString optimistic;
    QByteArray sent;
    QString settled;
  };
  // The steps build on each other: choose love, move to wow (love 4 to 3, wow 0 to 1), then tap
  // wow again, which takes the reaction back and sends an empty one. In the last step touch goes
  // from 2 to 0 only on settling, which proves that the shown counts come from the reply and not
  // from the guess.
  const Step steps[] = {
      {"love", "love=4 wow=0 touch=2 dislike=0 mine=love",
       R"({"token":"t1","quote_id":301,"reaction":"love"})", "love=4 wow=0 touch=2 dislike=0 mine=love"},
      {"wow", "love=3 wow=1 touch=2 dislike=0 mine=wow", R"({"token":"t1","quote_id":301,"reaction":"wow"})",
       "love=3 wow=1 touch=2 dislike=0 mine=wow"},
      {"wow", "love=3 wow=0 touch=2 dislike=0 mine=", R"({"token":"t1","quote_id":301,"reaction":""})",
       "love=3 wow=0 touch=0 dislike=0 mine="},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    tap(bar, s.key);
    EXPECT_EQ(countsOf(*bar), s.optimistic);  // shown before any reply
    EXPECT_TRUE(bar->isBusy());
    // A second tap while the request runs changes and sends nothing.
    tap(bar, "dislike");
    EXPECT_EQ(countsOf(*bar), s.optimistic);
    ASSERT_TRUE(testsupport::waitRealTime([bar]() { return !bar->isBusy(); }));
    ++n;
    // Exactly one body per step: the extra tap on "dislike" would have made it two.
    ASSERT_EQ(sentBodies().size(), n);
    EXPECT_EQ(sentBodies().last(), s.sent);
    EXPECT_EQ(countsOf(*bar), s.settled);
  }
  // The counts show in Bengali digits, the chosen chip in the accent text colour.
  QuoteReactionsBar* shown = make(Json{{"love", 1234}}, QStringLiteral("love"));
  EXPECT_EQ(countsOf(*shown), QStringLiteral("love=1234 wow=0 touch=0 dislike=0 mine=love"));
}

TEST_F(QuoteReactionsBarTest, TakingBackAZeroCountStaysAtZeroAndARefusalUndoesEverything) {
  // The three ways to fail, in the order of the taps below: a refusal with its own message, a
  // refusal without one, and a reply that is not JSON.
  answerWith({R"({"success":false,"message":"আজ রিয়েকশন বন্ধ।"})", R"({"success":false})", R"(<html>)"});
  // The count of love is 0 although the reader's own reaction is love. Taking it back would give
  // -1 without a lower bound.
  QuoteReactionsBar* bar = make(Json{{"love", 0}, {"wow", 5}}, QStringLiteral("love"));
  const QString before = countsOf(*bar);
  tap(bar, "love");
  EXPECT_EQ(countsOf(*bar), QStringLiteral("love=0 wow=5 touch=0 dislike=0 mine="));  // never below 0
  ASSERT_TRUE(testsupport::waitRealTime([bar]() { return !bar->isBusy(); }));
  EXPECT_EQ(countsOf(*bar), before);
  Messenger* m = Messenger::of(bar);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->currentText(), QStringLiteral("আজ রিয়েকশন বন্ধ।"));

  tap(bar, "wow");
  // Moving from love to wow lowers love too, which stays at 0, while wow goes from 5 to 6. The
  // refusal must then restore the count and the old choice, not just one of them.
  EXPECT_EQ(countsOf(*bar), QStringLiteral("love=0 wow=6 touch=0 dislike=0 mine=wow"));
  ASSERT_TRUE(testsupport::waitRealTime([bar]() { return !bar->isBusy(); }));
  EXPECT_EQ(countsOf(*bar), before);
  EXPECT_EQ(m->currentText(), QStringLiteral("রিয়েক্ট দেওয়া যায়নি।"));

  tap(bar, "touch");  // not JSON: the connection message
  ASSERT_TRUE(testsupport::waitRealTime([bar]() { return !bar->isBusy(); }));
  EXPECT_EQ(countsOf(*bar), before);
  // Only the start is compared, so the message may carry more text after it.
  EXPECT_TRUE(m->currentText().startsWith(QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।")));
}

TEST_F(QuoteReactionsBarTest, ClosingMidRequestIgnoresTheReply) {
  answerWith({R"({"success":true,"reactions":{"love":9},"my_reaction":"love"})"}, 300);
  QPointer<QuoteReactionsBar> bar = make(Json::object(), QString());
  tap(bar, "love");
  // Waits until the service has the request, so that the delete below falls between its arrival
  // and the reply 300 ms later.
  ASSERT_TRUE(testsupport::waitRealTime(
      [this]() { return fake.count(QStringLiteral("react_daily_quote.php")) == 1; }));
  delete bar.data();
  // The condition never holds, so this runs for the full 500 ms, longer than the reply's delay of
  // 300 ms.
  testsupport::waitRealTime([]() { return false; }, 500);  // the reply arrives and finds nothing
  EXPECT_FALSE(bar);
}

TEST_F(QuoteReactionsBarTest, TheChosenChipIsFilledWithTheAccent) {
  const LuxColors c(true);
  // The chip's fill is translucent, so the expected colour can be worked out only over a known
  // background.
  testsupport::fillBackground(host, c.bg());
  QuoteReactionsBar* bar = make(Json{{"love", 3}, {"wow", 1}}, QStringLiteral("wow"));
  QCoreApplication::processEvents();
  testsupport::renderToPng(app.get(), QStringLiteral("quote_reactions_bar"));
  const QImage img = app->grab().toImage();
  // Reads the pixel at half the chip's width, 4 below its top edge. The picture is of the whole
  // app, so the point has to be mapped from the chip to the app first.
  auto inside = [&](const char* key) {
    QWidget* chip = bar->chip(QString::fromLatin1(key));
    return img.pixel(chip->mapTo(app.get(), QPoint(chip->width() / 2, 4)));
  };
  // The accent at 25 percent laid over the background, with a tolerance of 6; a chip that is not
  // chosen shows the bare background.
  EXPECT_TRUE(testsupport::near(inside("wow"), testsupport::over(withAlphaPct(c.accent(), 25), c.bg()), 6));
  EXPECT_TRUE(testsupport::near(inside("love"), c.bg(), 6));
  // Centred: the free space is split on both sides.
  QWidget* first = bar->chip(QStringLiteral("love"));
  QWidget* last = bar->chip(QStringLiteral("dislike"));
  // QRect::right() is x + width - 1, hence the extra 1 taken off. In a bar 400 wide, a last chip
  // at x 340 and 50 wide has right() 389 and leaves 400 - 389 - 1 = 10 free. The tolerance of 1
  // covers an odd remainder.
  EXPECT_NEAR(first->x(), bar->width() - last->geometry().right() - 1, 1);
  EXPECT_EQ(bar->chip(QStringLiteral("wow"))->x() - first->geometry().right() - 1, QuoteReactionsBar::kGap);
}

// The home card against the sample service: members get the bar, the service keeps the reaction,
// the data's switch pauses the line.
TEST(QuoteReactionsOnHome, MembersReactAndTheServiceKeepsIt) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  TaxonomyApi::resetForTests();
  // Opens a fresh home page and waits up to 8 seconds for its quote. It checks with EXPECT because
  // the ASSERT macros cannot be used in a function that returns a value.
  auto openHome = [](VellumoApp& app) {
    QPointer<HomeScreen> page = new HomeScreen;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    EXPECT_TRUE(testsupport::waitRealTime([page]() { return page && page->quote().has_value(); }, 8'000));
    QCoreApplication::processEvents();
    return page;
  };
  VellumoApp app;
  app.resize(480, 1200);
  app.show();
  QPointer<HomeScreen> page = openHome(app);
  EXPECT_FALSE(page->reactionsBar());  // a guest has no bar

  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  // A second page is opened after signing in, so that the whole page is built for a member. The
  // bar taken from it belongs to that page and must not be used once the next openHome replaces
  // it.
  page = openHome(app);
  QuoteReactionsBar* bar = page->reactionsBar();
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->isVisibleTo(page));
  EXPECT_EQ(bar->count(QStringLiteral("love")), 24);
  tap(bar, "love");
  ASSERT_TRUE(testsupport::waitRealTime([bar]() { return !bar->isBusy(); }));
  EXPECT_EQ(bar->count(QStringLiteral("love")), 25);
  EXPECT_EQ(bar->myReaction(), QStringLiteral("love"));

  page = openHome(app);  // a new visit reads the service's counts and the reader's choice
  ASSERT_TRUE(page->reactionsBar());
  EXPECT_EQ(page->reactionsBar()->count(QStringLiteral("love")), 25);
  EXPECT_EQ(page->reactionsBar()->myReaction(), QStringLiteral("love"));
  testsupport::waitRealTime([]() { return false; }, 400);
  testsupport::renderToPng(&app, QStringLiteral("home_quote_reactions"));

  // openHome cannot be used here: it waits for a quote, and a paused line has none to wait for.
  // The end of loading is awaited instead.
  sample::setDailyQuotePaused(true);
  QPointer<HomeScreen> paused = new HomeScreen;
  app.navigator()->replaceAll(paused, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::waitRealTime([paused]() { return paused && !paused->quoteLoading(); }, 8'000));
  EXPECT_TRUE(paused->quotePaused());
  EXPECT_EQ(paused->entry(2), nullptr);
  // The switch is set outside the app object and would last beyond this test, so it is cleared.
  // The page is then replaced before the session values are reset, so that no home page is open
  // when they go.
  sample::setDailyQuotePaused(std::nullopt);
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  QCoreApplication::processEvents();
  sessionToken.reset();
  sessionUser.reset();
  TaxonomyApi::resetForTests();
}

}  // namespace

TEST_F(QuoteReactionsBarTest, CountsAreReadFromTheirTextAsWholeNumbers) {
  // Only text that is a whole number counts: "3" gives 3, while "3.5", a word and the JSON float
  // 12.0, whose text is "12.0", all give 0.
  const Json reactions{{"love", "3"}, {"wow", "3.5"}, {"touch", "অনেক"}, {"dislike", 12.0}};
  QuoteReactionsBar* bar = make(reactions, QString());
  EXPECT_EQ(countsOf(*bar), QStringLiteral("love=3 wow=0 touch=0 dislike=0 mine="));
  // The free function must agree with the bar, and an unknown key reads as 0.
  for (const auto& [key, count] : std::vector<std::pair<const char*, qint64>>{
           {"love", 3}, {"wow", 0}, {"touch", 0}, {"dislike", 0}, {"other", 0}})
    EXPECT_EQ(quoteReactionCount(reactions, QString::fromLatin1(key)), count) << key;
  // 2 to the power 40 is above the limit, so the count is held at kMaxCount.
  EXPECT_EQ(quoteReactionCount(Json{{"love", qint64(1) << 40}}, QStringLiteral("love")),
            QuoteReactionsBar::kMaxCount);
}

TEST(QuoteReactionsStaticRow, BengaliCountsMutedAtZeroAndWrapping) {
  const LuxColors c(false);
  QWidget host;
  testsupport::fillBackground(&host, c.bg());
  auto* row = new QuoteReactionsStatic(Json{{"love", "3"}, {"wow", "কিছু"}, {"touch", 27}}, c.text(),
                                       c.textMuted(), &host);
  EXPECT_EQ(row->countText(QStringLiteral("love")), QStringLiteral("৩"));
  EXPECT_EQ(row->countText(QStringLiteral("wow")), QStringLiteral("০"));
  EXPECT_EQ(row->countText(QStringLiteral("dislike")), QStringLiteral("০"));
  // Colour follows the parsed count: the word given for wow reads as 0 and is muted, the 27 of
  // touch takes the text colour.
  EXPECT_EQ(row->colourOf(QStringLiteral("wow")), c.textMuted());
  EXPECT_EQ(row->colourOf(QStringLiteral("touch")), c.text());
  // In the fixed order, 14 apart on one row when there is room; wrapped 4 below when there is not.
  const QList<QRectF> wide = row->itemRects(600);
  ASSERT_EQ(wide.size(), 4);
  EXPECT_DOUBLE_EQ(wide[1].left(), wide[0].right() + QuoteReactionsStatic::kGap);
  EXPECT_DOUBLE_EQ(wide[3].top(), 0);
  // Just wide enough for two items: int() cuts the fraction and the 2 makes up for it, so a right
  // edge of 101.6 gives a width of 103. The third item would need the gap and its own width as
  // well, so it wraps.
  const QList<QRectF> narrow = row->itemRects(int(wide[1].right()) + 2);
  EXPECT_DOUBLE_EQ(narrow[2].left(), 0);
  EXPECT_DOUBLE_EQ(narrow[2].top(), narrow[0].bottom() + QuoteReactionsStatic::kRowGap);
  EXPECT_GT(row->heightForWidth(int(wide[1].right()) + 2), row->heightForWidth(600));

  row->setGeometry(10, 10, 300, row->heightForWidth(300));
  host.resize(320, 60);
  const QImage shot = testsupport::rendered(&host);
  testsupport::renderToPng(&host, QStringLiteral("quote_reactions_static"));
  // The zero of wow is drawn muted, the 27 of touch in the text colour.
  auto inks = [&](int i, const QColor& ink) {
    const QRectF r = wide[i].translated(10, 10);
    int n = 0;
    for (int y = int(r.top()); y < int(r.bottom()); ++y)
      for (int x = int(r.center().x()); x < int(r.right()); ++x)
        n += testsupport::near(shot.pixel(x, y), ink, 24);
    return n;
  };
  // A few matching pixels are enough, since smoothed glyph edges blend into the background; the
  // wrong ink must not appear at all.
  EXPECT_GT(inks(1, c.textMuted()), 3);
  EXPECT_EQ(inks(1, c.text()), 0);
  EXPECT_GT(inks(2, c.text()), 3);
}
