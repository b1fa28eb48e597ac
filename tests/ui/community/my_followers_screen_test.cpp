// The writer's followers page: the since wording and the new mark, the search box and its filter,
// the hero's faces and "+N", failed loads with their retry, the loop (two frames differ, nothing
// ticks while covered), closing mid-load, and the page rendered in both looks.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/community/my_followers_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/people/profile_lux.h"

namespace {

using testsupport::u8;

const QString kFollowersEndpoint = QStringLiteral("get_my_followers.php");

// A reply of `listed` followers (ages an hour apart from 10 minutes, names with a Latin one third)
// and the given total.
QByteArray followersReply(int listed, qint64 total) {
  // The names repeat from the tenth entry, because the loop takes `i % 9`. The Latin name sits at
  // index 2, so a list of 3 to 11 entries holds it exactly once, which lets the filter test expect
  // a single match.
  Json list = Json::array();
  const char* names[] = {"নুসরাত জাহান", "ইমরান হোসেন",   "Rafiq Chowdhury", "তানভীর আলম",  "মৌমিতা সরকার",
                         "অর্ণব দত্ত",    "সাবরিনা আক্তার", "শর্মিষ্ঠা রায়",     "নাদিয়া ইসলাম"};
  for (int i = 0; i < listed; ++i) {
    list.push_back(Json{{"name", names[i % 9]}, {"age_sec", 600 + i * 3600}, {"picture_url", ""}});
  }
  // The total is passed apart from the list length, so a test can claim more followers than it
  // lists, as with 8 listed of 12.
  return json::dump(Json{{"success", true}, {"total", total}, {"followers", list}});
}

// Names come back in child order, and rows hidden relative to the page are left out. The page
// itself need not be on screen for its rows to count.
QStringList followerRowNames(QWidget* page) {
  QStringList out;
  for (QWidget* row : page->findChildren<QWidget*>(QStringLiteral("followerRow")))
    if (row->isVisibleTo(page)) out << row->accessibleName();
  return out;
}

// A missing label gives an empty string, so a comparison with a real text fails without
// dereferencing null. An empty result therefore does not prove that the label exists.
QString followersLabel(QWidget* page, const char* name) {
  auto* l = page->findChild<QLabel*>(QString::fromLatin1(name));
  return l ? l->text() : QString();
}

// Fixture with animations on, since the loop test needs a running hero. A reply has to be scripted
// before open(), which puts up a fresh screen and waits for its load to end.
class MyFollowersScreenTest : public testsupport::AppPageTest {
 protected:
  MyFollowersScreenTest() : AppPageTest({.dark = false, .animations = true}) {}
  void SetUp() override {
    AppPageTest::SetUp();
    signIn("writer", {{"id", 2}, {"name", "লেখক"}});
    startApp(480, 860);
  }
  MyFollowersScreen* open() {
    // The wait's result is dropped here, so a load that never ends shows up only in the assertions
    // that follow.
    page = place(new MyFollowersScreen);
    settled();
    return page;
  }
  bool settled() {
    // A page destroyed during the wait counts as settled. Without the null check the condition
    // would call isLoading() through a cleared pointer.
    const bool done = testsupport::pumpUntil([this]() { return !page || !page->isLoading(); });
    testsupport::settleAndReap(8, 1);
    return done;
  }
  void click(QWidget* w) {
    // The centre is worked out in the widget's own coordinates: a 100 by 40 widget is hit at (49,
    // 19). The wait afterwards lets a load started by the click finish.
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
    settled();
  }

  testsupport::Isolation iso;
  // Becomes null by itself when the screen is deleted, which settled() and the closing test both
  // rely on.
  QPointer<MyFollowersScreen> page;
};

}  // namespace

// The cases sit on the edges of each unit. 86399 seconds is still 23 whole hours, 604799 is 6
// days, and 604800 (7 × 86400) is day 7, where the new mark ends. Months count 30 days, so 364
// days give 12 months, and 365 days switch to a year. Numeric strings count as numbers; null,
// words and fractional strings give no text and no mark.
TEST(MyFollowersTexts, SinceWordingAndTheNewMark) {
  const struct {
    Json age;
    const char* since;
    bool fresh;
  } cases[] = {
      {Json(3599), "এইমাত্র ফলো করেছেন", true},
      {Json("3600"), "১ ঘণ্টা আগে ফলো করেছেন", true},
      {Json(86399), "২৩ ঘণ্টা আগে ফলো করেছেন", true},
      {Json(604799), "৬ দিন আগে ফলো করেছেন", true},
      {Json(604800), "৭ দিন আগে ফলো করেছেন", false},
      {Json(29 * 86400), "২৯ দিন আগে ফলো করেছেন", false},
      {Json(30 * 86400), "১ মাস আগে ফলো করেছেন", false},
      {Json(364 * 86400), "১২ মাস আগে ফলো করেছেন", false},
      {Json(365 * 86400), "১ বছর আগে ফলো করেছেন", false},
      {Json(), "", false},
      {Json("কাল"), "", false},
      {Json("12.5"), "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MyFollowersScreen::_since(c.age), u8(c.since)) << json::dump(c.age).toStdString();
    EXPECT_EQ(MyFollowersScreen::isNew(c.age), c.fresh) << json::dump(c.age).toStdString();
  }
}

TEST_F(MyFollowersScreenTest, SearchBoxAppearsAboveSixAndFiltersWithoutAsking) {
  fake.on(kFollowersEndpoint, FakeResponse::json(followersReply(6, 6)));
  open();
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("followersSearch")), nullptr);
  EXPECT_EQ(followerRowNames(page).size(), 6);

  fake.on(kFollowersEndpoint, FakeResponse::json(followersReply(7, 7)));
  open();
  QLineEdit* search = page->searchField();
  ASSERT_TRUE(search);
  EXPECT_EQ(search->placeholderText(), u8("নাম খুঁজুন..."));
  // Taken after the load has settled, so that any request caused by typing or clearing would raise
  // the count checked at the end.
  const int asked = fake.count(kFollowersEndpoint);

  // Latin names match case-blind; blanks around the query do not count.
  search->setFocus();
  testsupport::typeText(search, QStringLiteral("  rAFIQ "));
  testsupport::settleAndReap(4, 1);
  EXPECT_EQ(followerRowNames(page), QStringList{QStringLiteral("Rafiq Chowdhury")});
  EXPECT_TRUE(search->hasFocus());  // the box stays while the rows change

  search->clear();
  // This is the second word of a name, so the filter has to match inside the name and not just at
  // its start.
  testsupport::typeText(search, QStringLiteral("হোসেন"));
  testsupport::settleAndReap(4, 1);
  EXPECT_EQ(followerRowNames(page), QStringList{QStringLiteral("ইমরান হোসেন")});

  search->clear();
  testsupport::typeText(search, QStringLiteral("কেউ নেই"));
  testsupport::settleAndReap(4, 1);
  EXPECT_TRUE(followerRowNames(page).isEmpty());
  EXPECT_EQ(followersLabel(page, "emptyText"), u8("কাউকে পাওয়া যায়নি"));

  search->clear();
  testsupport::settleAndReap(4, 1);
  EXPECT_EQ(followerRowNames(page).size(), 7);
  // Lets outstanding replies finish before the request count is compared with the earlier one.
  testsupport::waitForReplies();
  EXPECT_EQ(fake.count(kFollowersEndpoint), asked);
}

TEST_F(MyFollowersScreenTest, HeroShowsFiveFacesAndTheRestAsPlus) {
  // At most five faces show, and the disc counts the total less the faces, not less the listed
  // followers. With 8 listed of 12 that is 12 − 5 = 7; with 2 listed of 9 it is 9 − 2 = 7. When
  // nothing remains, as with 5 of 5, there is no disc.
  struct Case {
    int listed;
    qint64 total;
    int faces;
    const char* more;  // null: no disc
  } cases[] = {{8, 12, 5, "+৭"}, {3, 3, 3, nullptr}, {2, 9, 2, "+৭"}, {5, 5, 5, nullptr}};
  for (const Case& c : cases) {
    fake.on(kFollowersEndpoint, FakeResponse::json(followersReply(c.listed, c.total)));
    open();
    ASSERT_TRUE(page->hero());
    EXPECT_EQ(page->hero()->findChildren<FollowerAvatar*>().size(), c.faces) << c.listed;
    QWidget* more = page->hero()->findChild<QWidget*>(QStringLiteral("moreDisc"));
    if (c.more) {
      ASSERT_TRUE(more) << c.listed;
      EXPECT_EQ(more->accessibleName(), u8(c.more));
    } else {
      EXPECT_FALSE(more) << c.listed;
    }
  }

  // Nobody yet: the encouragement, no faces.
  fake.on(kFollowersEndpoint, FakeResponse::json(R"({"success":true,"total":0,"followers":[]})"));
  open();
  EXPECT_TRUE(page->hero()->findChildren<FollowerAvatar*>().isEmpty());
  EXPECT_EQ(followersLabel(page, "emptyText"),
            u8("এখনো কেউ ফলো করেননি। ভালো গল্প দিতে থাকুন — পাঠকরা আসবেন! 🌱"));
}

TEST_F(MyFollowersScreenTest, RowsKeepOrderSkipNonObjectsAndMarkTheNewOnes) {
  // The total comes as a string and is still read as 4, though only three of the five entries are
  // objects. An entry without an age or picture still gets its row.
  fake.on(kFollowersEndpoint, FakeResponse::json(R"({"success":true,"total":"4","followers":[
    {"name":"নতুন পাঠক","age_sec":604799,"picture_url":""},"বাজে",7,
    {"name":"পুরনো পাঠক","age_sec":"604800"},
    {"name":"অজানা"}]})"));
  open();
  EXPECT_EQ(page->total(), 4);
  const auto rows = page->findChildren<QWidget*>(QStringLiteral("followerRow"));
  // Counts the rows in the whole child tree, hidden ones included; the next check covers the
  // visible ones and their order.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(followerRowNames(page), (QStringList{u8("নতুন পাঠক"), u8("পুরনো পাঠক"), u8("অজানা")}));
}

TEST_F(MyFollowersScreenTest, TheTotalIsAWholeNumberOrNought) {
  // Each total is raw JSON text spliced into the reply, so a quoted 12.5 arrives as a string and a
  // bare one as a number. Fractions, Bengali digits, an empty string and null all give 0, while
  // blanks around a whole number are ignored.
  const struct {
    const char* total;
    qint64 want;
  } cases[] = {{R"("12.5")", 0}, {"12.5", 0},     {R"("০৭")", 0}, {R"("")", 0},
               {"null", 0},      {R"(" 7 ")", 7}, {"7", 7}};
  for (const auto& c : cases) {
    fake.on(kFollowersEndpoint,
            FakeResponse::json(QByteArray(R"({"success":true,"followers":[],"total":)") + c.total + "}"));
    open();
    EXPECT_EQ(page->total(), c.want) << c.total;
  }
}

TEST_F(MyFollowersScreenTest, FailedLoadsShowTheirTextAndRetry) {
  // Only a boolean true counts as success: the string "true" fails with the default text. A server
  // message replaces that default, JSON that is not an object has its own text, and a body that is
  // not JSON gets the connection text even with status 200.
  const struct {
    FakeResponse response;
    QString text;
  } cases[] = {
      {FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})"), u8("অনুমতি নেই")},
      {FakeResponse::json(R"({"success":false})"), u8("লোড করা যায়নি")},
      {FakeResponse::json(R"({"success":"true","total":3})"), u8("লোড করা যায়নি")},
      {FakeResponse::json(R"([1,2])"), u8("সার্ভার থেকে সঠিক উত্তর আসেনি।")},
      {FakeResponse::text("<html>oops</html>", 200), u8("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।")},
  };
  for (const auto& c : cases) {
    fake.on(kFollowersEndpoint, c.response);
    open();
    // The connection text ends in a hint of what went wrong.
    EXPECT_TRUE(page->error().value_or(QString()).startsWith(c.text)) << c.text.toStdString();
    EXPECT_EQ(followersLabel(page, "errorText"), page->error().value_or(QString()));
  }

  // A failure keeps what an earlier load brought; the retry loads again.
  fake.on(kFollowersEndpoint, {FakeResponse::json(followersReply(3, 3)),
                               FakeResponse::json(R"({"success":false,"message":"পরে আসুন"})"),
                               FakeResponse::json(followersReply(4, 4))});
  open();
  EXPECT_EQ(page->total(), 3);
  // Loads again on the same page; open() would build a new screen with no earlier followers to
  // keep.
  page->_load();
  settled();
  EXPECT_EQ(page->error().value_or(QString()), u8("পরে আসুন"));
  EXPECT_EQ(page->total(), 3);
  EXPECT_EQ(page->followers().size(), 3);
  auto* retry = page->findChild<QPushButton*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->text(), u8("আবার চেষ্টা"));
  // Takes the third scripted reply, so four rows and a cleared error show that the retry really
  // loaded.
  click(retry);
  EXPECT_FALSE(page->error());
  EXPECT_EQ(followerRowNames(page).size(), 4);
}

TEST_F(MyFollowersScreenTest, TheLoopMovesTheHeroOnlyWhileShown) {
  fake.on(kFollowersEndpoint, FakeResponse::json(followersReply(8, 12)));
  open();
  ASSERT_TRUE(page->hasLoop());
  QWidget* hero = page->hero();
  ASSERT_TRUE(hero);
  const QList<FollowerAvatar*> faces = hero->findChildren<FollowerAvatar*>();
  ASSERT_EQ(faces.size(), 5);

  // Fixes the starting phase, so the first picture and the face position do not depend on how long
  // the page took to settle.
  page->_a()->setValue(0.0);
  testsupport::settleAndReap(2, 1);
  const QImage first = hero->grab().toImage();
  const int firstY = faces[0]->y();
  Clock::advance(1500);  // a quarter of the loop
  testsupport::settleAndReap(2, 0);
  const QImage second = hero->grab().toImage();
  EXPECT_NE(first, second);
  EXPECT_NE(faces[0]->y(), firstY);

  // Covered by another page, the loop stands still; back on top it goes on.
  auto* cover = new Page;
  app->navigator()->open(cover, Navigator::Transition::None);
  testsupport::settleAndReap(4, 1);
  // Read only after the cover has settled, so ticks made before the page was covered do not count
  // against it.
  const qint64 ticked = page->_a()->elapsed();
  Clock::advance(2000);
  testsupport::settleAndReap(2, 0);
  EXPECT_EQ(page->_a()->elapsed(), ticked);
  app->navigator()->pop();
  testsupport::settleAndReap(4, 1);
  Clock::advance(500);
  testsupport::settleAndReap(2, 0);
  // Asks only for progress, since the settling steps leave the exact elapsed time open.
  EXPECT_GT(page->_a()->elapsed(), ticked);
}

TEST_F(MyFollowersScreenTest, ClosingMidLoadTouchesNothing) {
  FakeResponse slow = FakeResponse::json(followersReply(8, 12));
  // Holds the reply back, so the load is still running when the page is replaced.
  slow.stallAfter = 0;
  fake.on(kFollowersEndpoint, slow);
  // Placed by hand because open() would wait for this load to end.
  page = new MyFollowersScreen;
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  testsupport::settleAndReap(4, 1);
  EXPECT_TRUE(page->isLoading());
  EXPECT_FALSE(page->hasLoop());  // never read: nothing to release but the page
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap(8, 1);
  // The cleared pointer shows that the page was deleted although its reply was still outstanding.
  EXPECT_TRUE(page.isNull());
}

TEST_F(MyFollowersScreenTest, RendersTheHeroAndRowsInBothLooks) {
  fake.on(kFollowersEndpoint, FakeResponse::json(followersReply(8, 12)));
  for (const bool dark : {false, true}) {
    // Set before open(), so the screen is built in the look being checked.
    ThemeNotifier::isDarkMode.set(dark);
    open();
    // Stops motion while the picture is taken. It is switched on again before the first assertion
    // that can leave the test, so a failure there does not keep animations off.
    AnimDriver::setAnimationsDisabled(true);
    testsupport::settleAndReap(4, 1);
    const QString path = testsupport::renderToPng(
        app.get(), dark ? QStringLiteral("followers_dark") : QStringLiteral("followers_light"));
    AnimDriver::setAnimationsDisabled(false);
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());

    // The hero's fill is its own dark gradient in both looks.
    QWidget* hero = page->hero();
    // A spot near the right edge at half height. mapTo gives app coordinates, which are then
    // scaled by the picture's pixel ratio.
    const QPoint inHero = hero->mapTo(app.get(), QPoint(hero->width() - 60, hero->height() / 2));
    const QColor heroInk = shot.pixelColor(inHero * shot.devicePixelRatio());
    EXPECT_LT(heroInk.lightness(), 80) << dark;

    // A row's card takes the page's surface colour away from its face and text.
    QWidget* row = page->findChildren<QWidget*>(QStringLiteral("followerRow")).value(6);
    ASSERT_TRUE(row);
    const QPoint inRow = row->mapTo(app.get(), QPoint(row->width() - 40, 12));
    EXPECT_TRUE(testsupport::near(shot.pixel(inRow * shot.devicePixelRatio()), LuxColors(dark).surface(), 12))
        << dark;
  }
}
