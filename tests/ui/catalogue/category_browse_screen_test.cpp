// The genre list driven like a reader against the fake service: title and request, price badges,
// new badge and rating chip, paging by scroll and by underfill, failures of the first and of a
// later page, closing mid-request, renders; then against the sample service.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/busy_arc.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/paint.h"
#include "endpoints.h"
#include "fake_service/fake_service.h"
#include "sample_service.h"
#include "screens/catalogue/category_browse_screen.h"
#include "screens/catalogue/genre_book_card.h"
#include "screens/story/story_detail_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/sample_loopback.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/press_feedback.h"
#include "widgets/people/verified_badge.h"
#include "support/app_page_test.h"

namespace {

// Base row with an empty cover address. Keys in extra replace or add to the base ones, so story(1,
// {{"rating_count", 0}}) is the usual row plus a count. A null in extra is stored as null; it does
// not remove the key.
Json story(int id, Json extra = Json::object()) {
  Json s = {{"id", id},
            {"story_title", QStringLiteral("রাতের ট্রেন %1").arg(id).toStdString()},
            {"author_name", "অনন্যা দাস"},
            {"pricing_type", "ফ্রি"},
            {"cover_url", ""}};
  for (auto& [k, v] : extra.items()) s[k] = v;
  return s;
}

// hasMore has three states: true and false are written out, nullopt leaves the key away.
// pageOf(21, 20, true) holds ids 21 to 40 and promises more.
QByteArray pageOf(int first, int count, std::optional<bool> hasMore) {
  Json stories = Json::array();
  for (int i = 0; i < count; ++i) stories.push_back(story(first + i));
  Json r = {{"success", true}, {"stories", stories}};
  if (hasMore) r["has_more"] = *hasMore;
  return QByteArray::fromStdString(r.dump());
}

// Used both for answering and for recording, so the pages served and the offsets checked are read
// from the request in the same way.
int offsetOf(const FakeRequest& r) { return int(asInt(json::at(r.jsonBody(), "offset"))); }

// Base of the genre tests. A test first tells the fake what to answer and then calls open(), which
// builds an app of a given size, because the window height decides how many pages the list fetches
// without a scroll. idle() waits for one load, drain() for a chain of them, and offsets() lists
// what was asked.
class CategoryBrowseTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    sessionToken.reset();
    sessionUser.reset();
  }
  // Replaces any earlier app and remembers the page for the helpers. The size is set before the
  // page is added, so its first layout already has the final viewport.
  CategoryBrowseScreen* open(const QString& genre, int width = 700, int height = 700) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    page = new CategoryBrowseScreen(genre, {});
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  // Watches the page's own load and the list's, since either can be the one still running. It
  // gives false when the time runs out, which is also what happens once the page is gone.
  bool idle() {
    return testsupport::pumpUntil(
        [this]() { return page && !page->isLoading() && !page->list()->isLoadingMore(); });
  }
  // Lets the list ask for whatever it asks for by itself, until it rests.
  void drain() {
    // One finished page can make the list ask for the next only after it has been laid out, so a
    // single wait would stop between two pages. Thirty rounds are more than the few pages served
    // here need.
    for (int k = 0; k < 30; ++k) {
      testsupport::settle();
      idle();
    }
  }
  // Pages served by offset: `pages` full pages of 20 with has_more, then a last one of 5 without it.
  void servePages(int pages, std::function<bool(int offset)> fail = {}) {
    // Ids follow from the offset: 20 gives stories 21 to 40. With three pages, the offsets 0, 20
    // and 40 are full and 60 brings the last five, 65 stories in all. The fail function is asked
    // first and can turn a chosen offset into a success:false reply.
    fake.fallback([pages, fail](const FakeRequest& r) {
      const int offset = offsetOf(r);
      if (fail && fail(offset)) return FakeResponse::json(R"({"success":false,"message":"x"})");
      if (offset < pages * 20) return FakeResponse::json(pageOf(offset + 1, 20, true));
      return FakeResponse::json(pageOf(offset + 1, 5, std::nullopt));
    });
  }
  // In the order the requests were made, so a repeated or skipped page shows in the list itself.
  QList<int> offsets() const {
    QList<int> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("get_stories_by_genre.php")))
      out << offsetOf(r);
    return out;
  }
  int spinnerCells() const {
    int n = 0;
    ScrollList* l = page->list();
    if (l->sectionCount() == 0) return 0;
    // The cast gives null for a story card, which adds 0, and a pointer for a spinner, which adds
    // 1.
    for (int i = 0; i < l->count(0); ++i) n += qobject_cast<BusyArc*>(l->itemWidget(0, i)) != nullptr;
    return n;
  }

  testsupport::Isolation iso;
  // A QPointer, because the page can be deleted during a test. The helpers and the closing test
  // then see null instead of a dangling address.
  QPointer<CategoryBrowseScreen> page;
};

TEST_F(CategoryBrowseTest, EmptyGenreReadsAllKindsAndSendsAnEmptyGenre) {
  // The reply says has_more false and is held back for 200 ms, so open() returns while the first
  // load is still running and the loading state can be looked at.
  FakeResponse slow = FakeResponse::json(pageOf(1, 3, false));
  slow.delayMs = 200;
  fake.on(QStringLiteral("get_stories_by_genre.php"), slow);
  open(QString());
  // While the first page is on its way: two spinner cells and nothing else.
  EXPECT_EQ(page->cellCount(), 2);
  EXPECT_EQ(spinnerCells(), 2);
  ASSERT_TRUE(idle());
  EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("সব ধরন"));
  const auto reqs = fake.requestsTo(QStringLiteral("get_stories_by_genre.php"));
  ASSERT_EQ(reqs.size(), 1);
  const Json body = json::parse(reqs[0].body).value_or(Json());
  EXPECT_EQ(body["genre"], "");
  // Without sub-genres the request still carries the key with an empty array; a null or a missing
  // key would not compare equal.
  EXPECT_EQ(body["sub_genres"], Json::array());
  EXPECT_EQ(body["offset"], 0);
  // No has_more: paging ends after this page, no spinner cells.
  EXPECT_FALSE(page->hasMore());
  EXPECT_EQ(page->cellCount(), 3);
  EXPECT_EQ(spinnerCells(), 0);

  // Never put on the navigator: the title is set by the constructor alone. The sub-genre that is
  // passed along has no part in it.
  CategoryBrowseScreen named(QStringLiteral("রহস্য"), {QStringLiteral("ignored")});
  EXPECT_EQ(named.titleLabel()->text(), QStringLiteral("রহস্য"));
}

TEST_F(CategoryBrowseTest, PriceBadgeTable) {
  const QColor red = withAlphaPct(argb(0xFFF44336), 90), green = withAlphaPct(argb(0xFF4CAF50), 90);
  struct Case {
    Json extra;
    QString label;
    bool paid;
  };
  // Only the exact Bengali word for paid counts; the English "paid" reads as free. A paid book
  // shows its price when that is a number above zero, also when it comes as text, with plain
  // digits and no grouping. Missing, zero, negative or unreadable prices give "PAID". The price of
  // a free book is ignored.
  const std::vector<Case> cases = {
      {{{"pricing_type", "পেইড"}, {"book_price", 0}}, "PAID", true},
      {{{"pricing_type", "পেইড"}}, "PAID", true},
      {{{"pricing_type", "পেইড"}, {"book_price", "abc"}}, "PAID", true},
      {{{"pricing_type", "পেইড"}, {"book_price", "-5"}}, "PAID", true},
      {{{"pricing_type", "পেইড"}, {"book_price", 120}}, QStringLiteral("৳120"), true},
      {{{"pricing_type", "পেইড"}, {"book_price", "1200"}}, QStringLiteral("৳1200"), true},
      {{{"pricing_type", "ফ্রি"}, {"book_price", 120}}, "FREE", false},
      {{{"pricing_type", "paid"}, {"book_price", 120}}, "FREE", false},
      {Json::object(), "FREE", false},
  };
  const AppColors colors(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra.dump());
    Json s = story(1);
    // story() sets the free pricing word by itself. Without removing it, the row with no extras
    // would not test a missing key.
    s.erase("pricing_type");
    for (auto& [k, v] : c.extra.items()) s[k] = v;
    // The label function and the badge on a real card are compared with the same text, so they
    // cannot drift apart unnoticed.
    EXPECT_EQ(GenreBookCard::priceLabel(s), c.label);
    GenreBookCard card(colors, s);
    EXPECT_EQ(card.priceBadge()->text(), c.label);
    EXPECT_EQ(card.priceBadge()->fill(), c.paid ? red : green);
  }
}

TEST_F(CategoryBrowseTest, NewBadgeRatingChipAndCover) {
  Clock::useVirtualTime(1'767'225'600'000);  // 2026-01-01T00:00:00Z
  const AppColors colors(false);
  struct Case {
    Json approved;
    bool isNew;
  };
  // With the clock at 1 January, 17 December is exactly 15 days back and still new, while 16
  // December, 16 days back, is not. A date in the future counts as new. Text that is no date, an
  // empty text and null give no badge.
  const std::vector<Case> cases = {{"2025-12-17T00:00:00Z", true},
                                   {"2025-12-16T00:00:00Z", false},
                                   {"2026-02-01T00:00:00Z", true},
                                   {"gestern", false},
                                   {"", false},
                                   {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.approved.dump());
    GenreBookCard card(colors, story(1, {{"approved_at", c.approved}}));
    EXPECT_EQ(card.newBadge() != nullptr, c.isNew);
  }
  // Unrated: an outlined star and "নতুন", whatever the average.
  GenreBookCard unrated(colors, story(1, {{"rating_count", 0}, {"avg_rating", 4.8}}));
  EXPECT_EQ(unrated.ratingChip()->text(), QStringLiteral("নতুন"));
  EXPECT_FALSE(unrated.ratingChip()->starFilled());
  // The count may come as text. An average of 4.25 lies exactly halfway and is rounded up, so it
  // reads 4.3 in Bengali digits; rounding halves to the even digit would show 4.2.
  GenreBookCard rated(colors, story(1, {{"rating_count", "12"}, {"avg_rating", 4.25}}));
  EXPECT_EQ(rated.ratingChip()->text(), QStringLiteral("৪.৩"));
  EXPECT_TRUE(rated.ratingChip()->starFilled());
  // A cover only with a cover address; the thumbnail wins when its key is there.
  GenreBookCard thumbOnly(colors, story(1, {{"cover_url", ""}, {"cover_thumb_url", "http://x/t.png"}}));
  // A thumbnail alone does not make a cover: the empty cover_url decides, even though there is an
  // address that could be loaded.
  EXPECT_EQ(thumbOnly.coverImage(), nullptr);
  GenreBookCard both(colors,
                     story(1, {{"cover_url", "http://x/c.png"}, {"cover_thumb_url", "http://x/t.png"}}));
  ASSERT_TRUE(both.coverImage());
  EXPECT_EQ(both.coverImage()->url(), QStringLiteral("http://x/t.png"));
  GenreBookCard full(colors, story(1, {{"cover_url", "http://x/c.png"}}));
  ASSERT_TRUE(full.coverImage());
  EXPECT_EQ(full.coverImage()->url(), QStringLiteral("http://x/c.png"));
  // Blank title and author stay empty; the verified tick follows is_verified.
  Json bare = {{"id", 3}, {"is_verified", "1"}};
  // Title and author are missing altogether here, and the card must show nothing rather than a
  // substitute. is_verified is accepted as the text "1".
  GenreBookCard b(colors, bare);
  EXPECT_EQ(b.titleLabel()->text(), QString());
  EXPECT_TRUE(b.authorName()->badge());
}

TEST_F(CategoryBrowseTest, PagesByUnderfillThenByScrollAndStopsWithoutHasMore) {
  servePages(3);
  // A tall window: the first page does not reach the end by the threshold, so the next one comes
  // without any scroll, one at a time.
  open(QStringLiteral("রহস্য"), 1300, 1400);
  drain();
  // How many pages fit depends on the layout, so only the first two are fixed: the second proves
  // that paging went on without a scroll.
  ASSERT_GE(offsets().size(), 2);
  EXPECT_EQ(offsets().mid(0, 2), (QList<int>{0, 20}));
  // The offset grows by the stories received, so two requests leave it at 40. This holds as long
  // as only full pages have come; the fourth would add just five.
  EXPECT_EQ(page->offset(), 20 * int(offsets().size()));
  // It stops once the content passes the viewport by the threshold.
  EXPECT_GT(page->list()->contentHeight(), page->list()->viewport()->height() + 300);
  // Now scroll to the end: the rest arrives, and the last page without has_more ends it.
  for (int round = 0; round < 4 && page->hasMore(); ++round) {
    // The content height lies beyond the furthest scroll position, so this asks for the very end
    // whatever the viewport size.
    page->list()->setOffset(page->list()->contentHeight());
    drain();
  }
  // Each offset appears once and in order: no page was asked twice, although the underfill and the
  // scroll can both start a load.
  EXPECT_EQ(offsets(), (QList<int>{0, 20, 40, 60}));
  EXPECT_EQ(page->stories().size(), 65u);
  EXPECT_FALSE(page->hasMore());
  // Equal to the number of stories, so the two spinner cells have gone with the last page.
  EXPECT_EQ(page->cellCount(), 65);
  // Leaves the end and comes back to it, which is what normally starts a load. The count of four
  // requests must not grow.
  page->list()->setOffset(0);
  page->list()->setOffset(page->list()->contentHeight());
  testsupport::settle();
  EXPECT_EQ(offsets().size(), 4);
}

TEST_F(CategoryBrowseTest, FailedLaterPageKeepsStoriesAndRetriesTheSameOffsetOnScroll) {
  bool failing = true;
  // failing is captured by reference and read at each request, so changing the variable later is
  // enough to let the same offset succeed.
  servePages(3, [&failing](int offset) { return offset == 20 && failing; });
  // In this window the first page is long enough that no second one is fetched until the list is
  // scrolled, which the check for exactly 20 stories confirms.
  open(QStringLiteral("রহস্য"), 700, 700);
  ASSERT_TRUE(idle());
  ASSERT_EQ(page->stories().size(), 20u);
  page->list()->setOffset(page->list()->contentHeight());
  // The request must be seen first. Waiting for idle() right after the scroll could return before
  // the load had begun.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return offsets().contains(20); }));
  ASSERT_TRUE(idle());
  testsupport::settle();
  // Kept: the twenty stories, the offset and the two spinner cells; no request by itself.
  const int asked = int(offsets().size());
  EXPECT_EQ(page->stories().size(), 20u);
  EXPECT_EQ(page->offset(), 20);
  EXPECT_TRUE(page->hasMore());
  EXPECT_EQ(page->cellCount(), 22);
  // failedEmpty() stands for a failure with nothing to show. With twenty stories kept, the list
  // stays and no note takes its place.
  EXPECT_FALSE(page->failedEmpty());
  // Lets events run without any scroll. A page that retried by itself would keep asking a failing
  // service over and over, and the count below would rise.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(offsets().size(), asked);
  // The next scroll near the end asks for offset 20 again.
  failing = false;
  // A real change of position is needed to wake the paging, and 40 pixels up is still close enough
  // to the end to ask for more.
  page->list()->setOffset(page->list()->offset() - 40);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->stories().size() == 40u; }));
  // asked was the count before the scroll, so this picks the first request after it.
  EXPECT_EQ(offsets().mid(asked, 1), QList<int>{20});
  EXPECT_EQ(page->offset(), 40);
}

TEST_F(CategoryBrowseTest, FailedFirstPageOffersRetryAndAnEmptyGenreSaysSo) {
  // The reply claims success and more pages, but its stories value is an object. The page has to
  // judge by the shape of the list and not by the success flag alone.
  fake.on(QStringLiteral("get_stories_by_genre.php"),
          QList<FakeResponse>{FakeResponse::json(R"({"success":true,"stories":{"a":1},"has_more":true})")});
  open(QStringLiteral("রহস্য"));
  ASSERT_TRUE(idle());
  testsupport::settle();
  // A list that is not a list is a failure: the connection note with its retry, not the empty text.
  EXPECT_TRUE(page->failedEmpty());
  QWidget* note = page->note();
  ASSERT_TRUE(note);
  EXPECT_EQ(note->findChild<QLabel*>(QStringLiteral("noteText"))->text(),
            QStringLiteral("সংযোগ করা যাচ্ছে না"));
  auto* retry = note->findChild<QPushButton*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->text(), QStringLiteral("আবার চেষ্টা করুন"));
  testsupport::renderToPng(app.get(), QStringLiteral("genre_failed_dark"));
  {
    // The note in the muted colour of the base palette.
    const QImage img = app->grab().toImage();
    QLabel* text = note->findChild<QLabel*>(QStringLiteral("noteText"));
    const QPoint at = text->mapTo(app.get(), QPoint(0, 0));
    // Where the strokes of the text fall depends on the font, so each pixel of the label is tried
    // until one comes within 16 of the muted colour.
    bool inkFound = false;
    for (int x = 0; x < text->width() && !inkFound; ++x)
      for (int y = 0; y < text->height() && !inkFound; ++y)
        inkFound = testsupport::near(img.pixel(at + QPoint(x, y)), AppColors(true).textMuted(), 16);
    EXPECT_TRUE(inkFound);
  }
  // The retry asks again (offset 0); this time the genre is simply empty.
  fake.on(QStringLiteral("get_stories_by_genre.php"), FakeResponse::json(R"({"success":true,"stories":[]})"));
  QTest::mouseClick(retry, Qt::LeftButton);
  // Checked before events run: the click itself starts the load, so a second click on the retry
  // would already find the page loading.
  EXPECT_TRUE(page->isLoading());
  ASSERT_TRUE(idle());
  testsupport::settle();
  // The failed load did not move the offset, so the retry starts from 0 again.
  EXPECT_EQ(offsets(), (QList<int>{0, 0}));
  QWidget* empty = page->note();
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->findChild<QLabel*>(QStringLiteral("noteText"))->text(),
            QStringLiteral("এই ক্যাটাগরিতে এখনো কোনো গল্প নেই"));
  // An empty genre is a valid answer, so the note has its own text and no retry.
  EXPECT_FALSE(empty->findChild<QPushButton*>(QStringLiteral("retryButton")));
}

TEST_F(CategoryBrowseTest, EmptyPageWithHasMoreEndsThePaging) {
  // Two stories move the offset to 2, not to 20. The second reply is empty but still promises
  // more. If the page believed it, the offset would stay at 2 and, as two stories cannot fill this
  // tall window, the same request would repeat without end.
  fake.on(QStringLiteral("get_stories_by_genre.php"),
          QList<FakeResponse>{FakeResponse::json(pageOf(1, 2, true)),
                              FakeResponse::json(R"({"success":true,"stories":[],"has_more":true})")});
  open(QStringLiteral("রহস্য"), 900, 1400);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return offsets().size() == 2 && !page->isLoading(); }));
  // Gives a third request the chance to go out before the offsets are compared.
  for (int i = 0; i < 30; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(offsets(), (QList<int>{0, 2}));
  EXPECT_FALSE(page->hasMore());
}

TEST_F(CategoryBrowseTest, CardOpensTheStoryAndBackCloses) {
  fake.on(QStringLiteral("get_stories_by_genre.php"), FakeResponse::json(pageOf(41, 3, false)));
  open(QStringLiteral("রহস্য"));
  ASSERT_TRUE(idle());
  testsupport::settle();
  // Index 1 is the second story. The cell is a PressFeedback around the card, and its inner layer
  // receives the click.
  auto* press = qobject_cast<PressFeedback*>(page->list()->itemWidget(0, 1));
  ASSERT_TRUE(press);
  QTest::mouseClick(press->layer(), Qt::LeftButton, {}, press->rect().center());
  testsupport::settle();
  QWidget* detail = app->navigator()->top();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->objectName(), QStringLiteral("StoryDetailScreen"));
  app->navigator()->pop();
  testsupport::settle();
  // The same page object is on top again: it stayed alive under the detail screen, so the list
  // needs no new load.
  ASSERT_EQ(app->navigator()->top(), page.data());
  EXPECT_EQ(fake.count(QStringLiteral("get_stories_by_genre.php")), 1);  // nothing reloaded
}

TEST_F(CategoryBrowseTest, ClosingMidRequestTouchesNothing) {
  FakeResponse slow = FakeResponse::json(pageOf(1, 3, true));
  slow.delayMs = 300;
  fake.on(QStringLiteral("get_stories_by_genre.php"), slow);
  open(QStringLiteral("রহস্য"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_stories_by_genre.php") == 1; }));
  ASSERT_TRUE(page->isLoading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  // The page is taken off the navigator first and then deleted at once, while its reply is still
  // 300 ms away from the request.
  delete page.data();
  EXPECT_FALSE(page);
  // The reply arrives after the page has gone.
  EXPECT_TRUE(testsupport::waitForReplies());
  // The condition never holds; events just keep running for a while, so a late handler would show
  // itself here. The count after it proves that has_more did not lead to another request.
  testsupport::pumpUntil([]() { return false; }, 2'000, 300);
  EXPECT_EQ(fake.count(QStringLiteral("get_stories_by_genre.php")), 1);
}

TEST_F(CategoryBrowseTest, RendersInTheBasePaletteNarrowAndWideDarkAndLight) {
  Json stories = Json::array();
  stories.push_back(
      story(1, {{"pricing_type", "পেইড"}, {"book_price", 120}, {"rating_count", 4}, {"avg_rating", 4.5}}));
  // Approved at the current time of Clock, so the new badge is in the picture whatever date the
  // test runs on.
  stories.push_back(story(2, {{"approved_at", Clock::nowUtc().toString(Qt::ISODate).toStdString()}}));
  for (int i = 3; i <= 9; ++i)
    stories.push_back(story(i, {{"story_title", "অনেক লম্বা একটা গল্পের নাম যা কাটা পড়বে"}}));
  const QByteArray body =
      QByteArray::fromStdString(Json({{"success", true}, {"stories", stories}, {"has_more", true}}).dump());
  FakeResponse first = FakeResponse::json(body);
  FakeResponse stall = FakeResponse::json(body);
  // The second reply is held back, so a request for the next page adds nothing: the list stays at
  // nine stories with its spinners while the picture is taken.
  stall.stall = true;
  fake.on(QStringLiteral("get_stories_by_genre.php"), QList<FakeResponse>{first, stall});
  struct Case {
    bool dark;
    int width;
    const char* name;
  };
  for (const Case& c : {Case{true, 420, "genre_dark_narrow"}, Case{false, 420, "genre_light_narrow"},
                        Case{true, 1200, "genre_dark_wide"}, Case{false, 1200, "genre_light_wide"}}) {
    SCOPED_TRACE(c.name);
    ThemeNotifier::isDarkMode.set(c.dark);
    // The reply list is used up by each round, so the fake is cleared and given the same two
    // replies again before the page opens.
    fake.reset();
    fake.on(QStringLiteral("get_stories_by_genre.php"), QList<FakeResponse>{first, stall});
    open(QStringLiteral("রহস্য"), c.width, 900);
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->stories().size() == 9u; }));
    testsupport::settle();
    const AppColors colors(c.dark);
    const QImage img = app->grab().toImage();
    testsupport::renderToPng(app.get(), QString::fromLatin1(c.name));
    // Widget positions are relative to their parents, while the grabbed image covers the whole
    // app. Each point is therefore mapped to the app before a pixel is read.
    const QPoint origin = page->mapTo(app.get(), QPoint(0, 0));
    // Page background beside the title.
    EXPECT_TRUE(testsupport::near(img.pixel(origin + QPoint(page->width() - 8, 28)), colors.bg(), 3));
    // The card of story 1: no cover address, so the dark cover fill; its price badge in red.
    GenreBookCard* card = page->card(0);
    ASSERT_TRUE(card);
    const QPoint cardAt = card->mapTo(app.get(), QPoint(0, 0));
    const QRect cover = card->coverRect();
    EXPECT_TRUE(testsupport::near(img.pixel(cardAt + QPoint(cover.left() + 10, cover.bottom() - 30)),
                                  argb(GenreBookCard::kNoCoverFill), 3));
    const QRect badge = card->priceBadge()->geometry();
    // The badge is 90 percent opaque, so the expected colour is the red blended over the cover
    // fill. The tolerance is wider than for the plain surfaces.
    EXPECT_TRUE(testsupport::near(
        img.pixel(cardAt + QPoint(badge.left() + 3, badge.center().y())),
        testsupport::over(withAlphaPct(argb(0xFFF44336), 90), argb(GenreBookCard::kNoCoverFill)), 12));
    // The card's text block in the card colour.
    EXPECT_TRUE(testsupport::near(img.pixel(cardAt + QPoint(card->width() - 4, card->height() - 4)),
                                  colors.card(), 3));
    // Title in gold: some pixel of the title label is near the gold colour.
    const QRect t = page->titleLabel()->geometry();
    bool gold = false;
    // geometry() is relative to the label's parent, so the parent's corner is mapped. Mapping the
    // label itself would add its position twice.
    const QPoint barAt = page->titleLabel()->parentWidget()->mapTo(app.get(), QPoint(0, 0));
    for (int x = t.left(); x < t.left() + 80 && !gold; ++x)
      for (int y = t.top(); y <= t.bottom() && !gold; ++y)
        gold = testsupport::near(img.pixel(barAt + QPoint(x, y)), colors.gold(), 10);
    EXPECT_TRUE(gold);
    // Two spinner cells after the stories while more pages exist.
    EXPECT_EQ(page->cellCount(), 11);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    // The app goes before the next round switches the theme, so no old window is alive to react to
    // the change.
    app.reset();
  }
}

// The long shelf of the sample service pages in full.
TEST(CategoryBrowseWithTheSampleService, TheMysteryShelfPagesToItsEnd) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  {
    // The app lives in an inner block, so it is destroyed before the transport and the service
    // state are reset below.
    VellumoApp app;
    app.resize(900, 800);
    app.show();
    QPointer<CategoryBrowseScreen> page = new CategoryBrowseScreen(QStringLiteral("রহস্য"), {});
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    ASSERT_TRUE(
        testsupport::pumpUntil([page]() { return page && !page->stories().empty() && !page->isLoading(); }));
    // Each round scrolls to the end and waits for what that brings. The limit of 60 stops the loop
    // if has_more never turns false, and the check after it then fails.
    for (int round = 0; round < 60 && page->hasMore(); ++round) {
      page->list()->setOffset(page->list()->contentHeight());
      // Lets the scroll start its load first; otherwise the wait below could find the page idle
      // and pass at once.
      testsupport::settle();
      testsupport::pumpUntil([page]() { return !page->isLoading() && !page->list()->isLoadingMore(); });
    }
    EXPECT_FALSE(page->hasMore());
    EXPECT_GE(page->stories().size(), 30u);
    testsupport::settle();
    // Back to the top, so the picture shows the start of the shelf and not its end.
    page->list()->setOffset(0);
    testsupport::settle();
    testsupport::renderToPng(&app, QStringLiteral("genre_sample_mystery"));
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
  }
  // The transport and the sample data are global and would otherwise carry over into the tests
  // that follow.
  NetClient::resetTransportForTests();
  sample::resetGeneralState();
}

}  // namespace
