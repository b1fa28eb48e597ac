// The reader rank page: its texts (titles, ranges, reading times, the own standing, headings, the
// help and the prize places), the chips and arrows driving the requests, the bodies of a switched-off
// rank, a failure and an empty board, the prize card (when it shows, the 🎁 lines, the open flag kept
// across reloads, its growing body on virtual time), the picture view, overlapping loads, closing
// mid-load, the page in both looks, and prizes saved by the demo admin reaching the reader.
#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/rewards/reader_rank_parts.h"
#include "screens/rewards/reader_rank_screen.h"
#include "services/net_client.h"
#include "services/reader_prize_api.h"
#include "services/reader_rank_api.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace {

using rank_ui::RankChip;
using rank_ui::RankPictureView;
using rank_ui::RankPrizeHeader;
using rank_ui::RankReveal;
using rank_ui::RankRowCard;
using testsupport::u8;

// Both names serve twice in the tests: as the key under which a reply is scripted on the fake
// service, and as the key by which the requests it received are counted and read back.
const QString kRankEndpoint = QStringLiteral("get_reader_rank.php");
const QString kPrizeEndpoint = QStringLiteral("reader_prizes.php");

// The names are taken by row index modulo 12, so a board of up to twelve rows has no repeated
// name. The medal and ownership checks rely on the fixed order: index 1, the second place, is
// "রাকিব".
const char* const kRankTestNames[] = {"শ্রাবণী", "রাকিব", "ঐন্দ্রিলা", "জাহিদ", "মেহজাবিন", "সৌমিত্র",
                                      "নাফিসা", "আবির",  "তৃষা",     "কামরুল", "রুমানা",    "সজীব"};

// A board of `listed` rows from 5000 seconds down by 100, the reader's own row marked when `mine`
// is one of them; the first name tells boards apart.
Json rankBoard(int listed, Json me, qint64 total = 25, const char* firstName = nullptr) {
  // `is_me` is derived by comparing the rank in `me` with the integer place. With rank 2, only the
  // second row is marked. An empty `me`, a rank beyond the list such as 12, or a rank given as
  // text marks none, so a test can describe a reader who stands outside the listed rows.
  Json top = Json::array();
  for (int i = 0; i < listed; ++i) {
    const int place = i + 1;
    top.push_back(Json{{"rank", place},
                       {"name", i == 0 && firstName ? firstName : kRankTestNames[i % 12]},
                       {"seconds", 5000 - 100 * i},
                       {"is_me", json::at(me, "rank") == Json(place)}});
  }
  // `total` is independent of `listed`, because the heading treats them differently: ten rows of
  // 25 readers mention the total, ten of 10 do not. The dates are fixed to March 2026 whatever
  // period is asked for.
  return Json{{"success", true},      {"top", top},           {"me", me},          {"total_readers", total},
              {"daily_cap_hours", 4}, {"from", "2026-03-01"}, {"to", "2026-03-31"}};
}

// The delay holds the reply back, which lets a test make an earlier request finish after, or well
// before, a later one.
FakeResponse rankReply(const Json& board, int delayMs = 0) {
  FakeResponse r = FakeResponse::json(json::dump(board));
  r.delayMs = delayMs;
  return r;
}

// The three prizes cover the forms a place can arrive in: the number 1, the text "2" and the
// unreadable "x". The blank heading makes the card fall back to its own title, and the images are
// either empty or absent, so no thumbnails are expected unless a test adds an address.
Json rankPrizes(bool enabled = true) {
  return Json{{"success", true},
              {"enabled", enabled},
              {"heading", ""},
              {"note", "মাস শেষে যোগাযোগ করা হবে"},
              {"prizes", Json::array({Json{{"rank_no", 1}, {"title", "বইয়ের সেট"}, {"details", "পাঁচটি বই"}},
                                      Json{{"rank_no", "2"}, {"title", "কলম"}, {"image_url", ""}},
                                      Json{{"rank_no", "x"}, {"title", "অজানা"}}})}};
}

// The shared ground of the page tests: a signed-in reader, a running app window and a prize reply
// that is already scripted. The rank reply is left to each test, which has to script it before
// open(), since opening the page sends the request.
class ReaderRankScreenTest : public testsupport::AppPageTest {
 protected:
  // Animations are on because the prize card test samples the half-open states. The tests move the
  // clock themselves to get past them.
  ReaderRankScreenTest() : AppPageTest({.dark = false, .animations = true}) {}
  // The base set-up runs first, as the sign-in and the fake service belong to it. The prize reply
  // is in place before any page exists, and a test that needs another one overrides it before its
  // own open().
  void SetUp() override {
    AppPageTest::SetUp();
    signIn("reader", {{"id", 1}, {"name", "পাঠক"}});
    fake.on(kPrizeEndpoint, FakeResponse::json(json::dump(rankPrizes())));
    startApp(480, 900);
  }
  // Each call places a new page and waits for its loads, so loops over several replies start
  // without the board, the period or the open flag of the previous case.
  ReaderRankScreen* open() {
    page = place(new ReaderRankScreen);
    settled();
    return page;
  }
  // This overload hides the base one of the same name, so the call has to be qualified to reach
  // it.
  void settled() { AppPageTest::settled(page); }
  // The assertion leaves only this helper, not the calling test: a missing widget is reported as a
  // failure and the test goes on. The centre is computed in the widget's own coordinates, which is
  // what mouseClick expects. Waiting afterwards means the request caused by the click has been
  // answered before the next check.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
    settled();
  }
  // Null stands for no page, no widget of that name, or a widget of another type. Checks for
  // absence compare with nullptr, and callers look widgets up by name again after a reload instead
  // of keeping pointers.
  template <typename T = QWidget>
  T* child(const char* name) const {
    return page ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  // A missing label reads as an empty string, the same as a label without text. Where absence
  // itself matters, the tests use child() instead.
  QString text(const char* name) const {
    auto* l = child<QLabel>(name);
    return l ? l->text() : QString();
  }
  // The tests index this list by place minus one, so they depend on the rows being found in board
  // order. The page must exist here; there is no null check as in child().
  QList<RankRowCard*> rows() const { return page->findChildren<RankRowCard*>(); }
  // The body of the newest rank request, or a null value when none was sent. The tests compare its
  // whole dump, so an extra, missing or reordered field fails them.
  Json lastRankBody() const {
    const auto list = fake.requestsTo(kRankEndpoint);
    return list.isEmpty() ? Json() : list.last().jsonBody();
  }

  testsupport::Isolation iso;
  // The pointer turns null by itself when the page is destroyed, which is how the closing test can
  // tell that the page is really gone.
  QPointer<ReaderRankScreen> page;
};

}  // namespace

// ---- texts ----

TEST(ReaderRankTexts, ReadingTimes) {
  // From one minute up, times are cut to whole minutes: 3725 seconds are 3600 plus 125, so one
  // hour and two minutes, and 3659 is plain "one hour" with 59 seconds dropped. Below a minute the
  // seconds are shown, zero and negative values become "0 minutes", and hours are not folded into
  // days: 90000 / 3600 gives 25 hours.
  const struct {
    qint64 seconds;
    const char* text;
  } cases[] = {{59, "৫৯ সেকেন্ড"}, {7200, "২ ঘণ্টা"},         {0, "০ মিনিট"},
               {-30, "০ মিনিট"},  {3725, "১ ঘণ্টা ২ মিনিট"}, {601, "১০ মিনিট"},
               {1, "১ সেকেন্ড"},   {90000, "২৫ ঘণ্টা"},       {3659, "১ ঘণ্টা"}};
  for (const auto& c : cases) EXPECT_EQ(ReaderRankScreen::_dur(c.seconds), u8(c.text)) << c.seconds;
}

TEST(ReaderRankTexts, TitlesAndRanges) {
  // Offsets 0 and -1 have wordings of their own; from -2 on the title counts the periods back. The
  // count stays in the unit of the period, so -12 months reads as twelve months and not as a year.
  const struct {
    const char* period;
    int offset;
    const char* title;
  } titles[] = {{"day", 0, "আজ"},         {"week", 0, "এই সপ্তাহ"},     {"month", 0, "এই মাস"},
                {"day", -1, "গতকাল"},     {"week", -1, "গত সপ্তাহ"},    {"month", -1, "গত মাস"},
                {"day", -2, "২ দিন আগে"}, {"week", -3, "৩ সপ্তাহ আগে"}, {"month", -12, "১২ মাস আগে"}};
  for (const auto& t : titles)
    EXPECT_EQ(ReaderRankScreen::titleFor(QString::fromLatin1(t.period), t.offset), u8(t.title)) << t.title;

  // A range within one day collapses to a single date, and a time of day after the date is
  // ignored. When the start is empty or null the whole text is blank, even though the end could be
  // read.
  const struct {
    Json from, to;
    const char* text;
  } ranges[] = {{"2026-03-05", "2026-03-05", "৫ মার্চ ২০২৬"},
                {"2026-02-28", "2026-03-06", "২৮ ফেব্রুয়ারি ২০২৬ — ৬ মার্চ ২০২৬"},
                {"2026-03-01 00:00:00", "2026-03-31 23:59:59", "১ মার্চ ২০২৬ — ৩১ মার্চ ২০২৬"},
                {"", "2026-03-31", ""},
                {Json(), "2026-03-31", ""}};
  for (const auto& r : ranges)
    EXPECT_EQ(ReaderRankScreen::rangeFor(Json{{"from", r.from}, {"to", r.to}}), u8(r.text)) << r.text;
}

TEST(ReaderRankTexts, TheOwnStanding) {
  // Sets the tenth row to an hour, in place of the 4100 seconds rankBoard() would give it, so the
  // distance to the top ten is easy to follow. The guard matters: with nine rows there is no index
  // 9, and writing there would lengthen the list that is meant to be short.
  const auto board = [](Json me, int listed = 10, qint64 tenth = 3600) {
    Json b = rankBoard(listed, std::move(me));
    if (listed >= 10) b["top"][9]["seconds"] = tenth;
    return b;
  };
  // The hint depends on the tenth row. With 3000 seconds against 3600 the gap is 600, shown as ten
  // minutes; at exactly 3600 the gap is zero, yet one second is still asked for; at 3700 there is
  // no hint. A past period or a list of nine rows gives no distance either. Being ineligible wins
  // over a rank that is present, and a rank of "?" counts as no rank, while "12" as text is
  // accepted.
  const struct {
    const char* name;
    Json board;
    const char* period;
    int offset;
    const char* main;
    const char* hint;
  } cases[] = {
      {"staff", board(Json{{"eligible", false}, {"rank", 3}}), "month", 0, "কর্মী/অ্যাডমিনরা র্যাংকে ধরা হন না",
       ""},
      {"not yet this week", board(Json{{"seconds", 0}}), "week", 0, "এই সপ্তাহে আপনি এখনো পড়েননি",
       "একটা পর্ব পড়লেই তালিকায় ঢুকে যাবেন 📖"},
      {"not yet today", board(Json{{"rank", nullptr}}), "day", 0, "এই দিনে আপনি এখনো পড়েননি",
       "একটা পর্ব পড়লেই তালিকায় ঢুকে যাবেন 📖"},
      {"no rank before", board(Json{{"rank", "?"}}), "month", -1, "এই সময়ে আপনি পড়েননি", ""},
      {"no me at all", Json{{"success", true}}, "month", 0, "এই মাসে আপনি এখনো পড়েননি",
       "একটা পর্ব পড়লেই তালিকায় ঢুকে যাবেন 📖"},
      {"twelfth, ten minutes short", board(Json{{"rank", 12}, {"seconds", 3000}}), "week", 0,
       "আপনি ১২ নম্বরে — ৫০ মিনিট পড়েছেন", "শীর্ষ ১০-এ ঢুকতে আরও প্রায় ১০ মিনিট পড়তে হবে"},
      {"equal to the tenth", board(Json{{"rank", "12"}, {"seconds", 3600}}), "week", 0,
       "আপনি ১২ নম্বরে — ১ ঘণ্টা পড়েছেন", "শীর্ষ ১০-এ ঢুকতে আরও প্রায় ১ সেকেন্ড পড়তে হবে"},
      {"past the tenth", board(Json{{"rank", 12}, {"seconds", 3700}}), "week", 0,
       "আপনি ১২ নম্বরে — ১ ঘণ্টা ১ মিনিট পড়েছেন", ""},
      {"twelfth before", board(Json{{"rank", 12}, {"seconds", 3000}}), "week", -1,
       "আপনি ১২ নম্বরে — ৫০ মিনিট পড়েছেন", ""},
      {"twelfth of a short list", board(Json{{"rank", 12}, {"seconds", 3000}}, 9), "week", 0,
       "আপনি ১২ নম্বরে — ৫০ মিনিট পড়েছেন", ""},
      {"first", board(Json{{"rank", 1}, {"seconds", 5000}}), "day", 0,
       "আপনি ১ নম্বরে — ১ ঘণ্টা ২৩ মিনিট পড়েছেন", "🎉 আপনিই এক নম্বরে!"},
      {"tenth", board(Json{{"rank", 10}, {"seconds", 59}}), "day", -4, "আপনি ১০ নম্বরে — ৫৯ সেকেন্ড পড়েছেন",
       "শীর্ষ ১০-এ আছেন — চালিয়ে যান!"},
  };
  for (const auto& c : cases) {
    const auto [main, hint] = ReaderRankScreen::meTexts(c.board, QString::fromLatin1(c.period), c.offset);
    EXPECT_EQ(main, u8(c.main)) << c.name;
    EXPECT_EQ(hint, u8(c.hint)) << c.name;
  }
}

TEST(ReaderRankTexts, HeadingsHelpAndPrizePlaces) {
  // The bracket with the total appears only when more people have read than are listed: 10 of 10
  // drops it, 10 of 25 shows it.
  EXPECT_EQ(ReaderRankScreen::topHeading(rankBoard(10, Json::object(), 10)), u8("শীর্ষ ১০ পাঠক"));
  EXPECT_EQ(ReaderRankScreen::topHeading(rankBoard(10, Json::object(), 25)),
            u8("শীর্ষ ১০ পাঠক (মোট ২৫ জন পড়েছেন)"));
  // A total that is not a number drops the bracket instead of showing a wrong figure. The heading
  // still counts the rows actually listed, here three.
  Json odd = rankBoard(3, Json::object());
  odd["total_readers"] = "অনেক";
  EXPECT_EQ(ReaderRankScreen::topHeading(odd), u8("শীর্ষ ৩ পাঠক"));

  // A numeric cap is cut to whole hours, so 4.9 reads as 4, and 0 is kept as a real value. Text or
  // null falls back to 6; even "4" as text is not converted, unlike the rank of the own standing.
  const struct {
    Json cap;
    const char* hours;
  } caps[] = {{4, "৪"}, {4.9, "৪"}, {"4", "৬"}, {Json(), "৬"}, {0, "০"}};
  for (const auto& c : caps) {
    const QString help = ReaderRankScreen::helpText(Json{{"daily_cap_hours", c.cap}});
    EXPECT_TRUE(help.contains(u8("সর্বোচ্চ ") + u8(c.hours) + u8(" ঘণ্টা গোনা হয়।"))) << help.toStdString();
    EXPECT_TRUE(help.startsWith(u8("কীভাবে গোনা হয়: ")));
  }

  // Places one to ten have irregular ordinal endings, so each is spelled out here and found at
  // index place minus one. The number and its text form must give the same label.
  const char* ordinals[] = {"১ম", "২য়", "৩য়", "৪র্থ", "৫ম", "৬ষ্ঠ", "৭ম", "৮ম", "৯ম", "১০ম"};
  for (int place = 1; place <= 10; ++place) {
    EXPECT_EQ(ReaderRankScreen::placeLabel(place), u8(ordinals[place - 1]));
    EXPECT_EQ(ReaderRankScreen::placeLabel(QString::number(place).toStdString()), u8(ordinals[place - 1]));
  }
  // Past ten the label is the bare number without an ending. A place that cannot be read, or is
  // null, is labelled as the first.
  EXPECT_EQ(ReaderRankScreen::placeLabel(11), u8("১১"));
  EXPECT_EQ(ReaderRankScreen::placeLabel("x"), u8("১ম"));
  EXPECT_EQ(ReaderRankScreen::placeLabel(Json()), u8("১ম"));
}

// ---- the page ----

TEST_F(ReaderRankScreenTest, OpensOnThisMonthAndWalksThePeriods) {
  // The one scripted reply answers each rank request of this test. The period titles therefore
  // have to come from the page's own period and offset, as the dates in the reply never change.
  fake.on(kRankEndpoint, rankReply(rankBoard(10, Json{{"rank", 4}, {"seconds", 4700}})));
  open();
  EXPECT_EQ(text("pageTitle"), u8("🏆 পাঠক র্যাংক"));
  EXPECT_EQ(text("periodTitle"), u8("এই মাস"));
  EXPECT_EQ(text("rangeText"), u8("১ মার্চ ২০২৬ — ৩১ মার্চ ২০২৬"));
  EXPECT_EQ(json::dump(lastRankBody()), R"({"token":"tok","period":"month","offset":0})");
  EXPECT_EQ(fake.count(kPrizeEndpoint), 1);
  auto* newer = child<QAbstractButton>("newerButton");
  auto* older = child<QAbstractButton>("olderButton");
  ASSERT_TRUE(newer && older);
  // At offset 0 there is no later period to go to, so only the way back is open.
  EXPECT_FALSE(newer->isEnabled());
  EXPECT_TRUE(older->isEnabled());
  EXPECT_TRUE(child<RankChip>("chip_month")->isCurrent());

  // Back one month, then to the weeks: the offset starts over.
  click(older);
  EXPECT_EQ(text("periodTitle"), u8("গত মাস"));
  EXPECT_EQ(json::dump(lastRankBody()), R"({"token":"tok","period":"month","offset":-1})");
  EXPECT_TRUE(child<QAbstractButton>("newerButton")->isEnabled());
  click(child("chip_week"));
  EXPECT_EQ(text("periodTitle"), u8("এই সপ্তাহ"));
  EXPECT_EQ(json::dump(lastRankBody()), R"({"token":"tok","period":"week","offset":0})");
  EXPECT_TRUE(child<RankChip>("chip_week")->isCurrent());
  EXPECT_FALSE(child<RankChip>("chip_month")->isCurrent());

  // The current chip asks nothing; the days go back two and forward one.
  const int asked = fake.count(kRankEndpoint);
  click(child("chip_week"));
  EXPECT_EQ(fake.count(kRankEndpoint), asked);
  click(child("chip_day"));
  // Choosing the day chip started at offset 0, so two steps back give -2, "two days ago", and the
  // step forward after them gives -1, "yesterday".
  click(child("olderButton"));
  click(child("olderButton"));
  EXPECT_EQ(text("periodTitle"), u8("২ দিন আগে"));
  click(child("newerButton"));
  EXPECT_EQ(text("periodTitle"), u8("গতকাল"));
  EXPECT_EQ(json::dump(lastRankBody()), R"({"token":"tok","period":"day","offset":-1})");
  // Never past the current period.
  page->_shift(1);
  settled();
  page->_shift(1);
  settled();
  EXPECT_EQ(page->offset(), 0);
  EXPECT_EQ(json::dump(lastRankBody()), R"({"token":"tok","period":"day","offset":0})");
  // The prize settings were asked for once only.
  EXPECT_EQ(fake.count(kPrizeEndpoint), 1);
}

TEST_F(ReaderRankScreenTest, LeaderboardRowsMedalsAndTheOwnCard) {
  // The own rank and time agree with the second row: 5000 minus 100 is 4900 seconds, shown as one
  // hour and 21 minutes with 40 seconds dropped.
  Json board = rankBoard(10, Json{{"rank", 2}, {"seconds", 4900}}, 25);
  board["top"][4]["rank"] = "৫";  // unreadable: no medal, place 0
  // Seconds that cannot be read count as zero, so this row shows "0 minutes" and is still listed.
  board["top"][5]["seconds"] = "x";
  fake.on(kRankEndpoint, rankReply(board));
  open();
  EXPECT_EQ(text("topHeading"), u8("শীর্ষ ১০ পাঠক (মোট ২৫ জন পড়েছেন)"));
  const QList<RankRowCard*> list = rows();
  ASSERT_EQ(list.size(), 10);
  EXPECT_EQ(list[0]->leading(), u8("🥇"));
  EXPECT_EQ(list[1]->leading(), u8("🥈"));
  EXPECT_EQ(list[2]->leading(), u8("🥉"));
  EXPECT_EQ(list[3]->leading(), u8("৪"));
  EXPECT_EQ(list[4]->leading(), u8("০"));
  EXPECT_EQ(list[1]->name(), u8("রাকিব  (আপনি)"));
  EXPECT_TRUE(list[1]->isOwn());
  EXPECT_EQ(list[0]->time(), u8("১ ঘণ্টা ২৩ মিনিট"));
  EXPECT_EQ(list[5]->time(), u8("০ মিনিট"));
  EXPECT_GT(list[0]->height(), list[3]->height());  // medal rows are taller
  EXPECT_GT(list[1]->borderWidth(), list[3]->borderWidth());
  EXPECT_EQ(text("meMain"), u8("আপনি ২ নম্বরে — ১ ঘণ্টা ২১ মিনিট পড়েছেন"));
  EXPECT_EQ(text("meHint"), u8("শীর্ষ ১০-এ আছেন — চালিয়ে যান!"));
  EXPECT_TRUE(text("helpText").contains(u8("সর্বোচ্চ ৪ ঘণ্টা")));

  // The same page is reloaded with a reader who is not ranked. An empty hint creates no label at
  // all, so the last check looks for a missing widget and not for an empty text.
  fake.on(kRankEndpoint, rankReply(rankBoard(10, Json{{"eligible", false}}, 10)));
  page->_load();
  settled();
  EXPECT_EQ(text("topHeading"), u8("শীর্ষ ১০ পাঠক"));
  EXPECT_EQ(text("meMain"), u8("কর্মী/অ্যাডমিনরা র্যাংকে ধরা হন না"));
  EXPECT_EQ(child("meHint"), nullptr);
}

TEST_F(ReaderRankScreenTest, SwitchedOffFailedAndEmptyBodies) {
  // The server's own message is preferred, and a fixed text is used when there is none. `success`
  // given as the text "true" counts as a refusal. The HTML page arrives with status 200 and must
  // still be treated as a failed connection, because its body is not JSON.
  const struct {
    const char* name;
    FakeResponse response;
    QString text;
  } cases[] = {
      {"off with a message", FakeResponse::json(R"({"success":true,"disabled":true,"message":"ছুটিতে"})"),
       u8("ছুটিতে")},
      {"off", FakeResponse::json(R"({"success":true,"disabled":true})"), u8("পাঠক র্যাংক এখন বন্ধ আছে।")},
      {"refused", FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})"), u8("অনুমতি নেই")},
      {"refused quietly", FakeResponse::json(R"({"success":"true"})"), u8("লোড করা যায়নি")},
      {"a list", FakeResponse::json("[]"), u8("সার্ভার থেকে সঠিক উত্তর আসেনি।")},
      {"an HTML page", FakeResponse::text("<html>না</html>", 200),
       u8("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন। [কোড: 200, JSON নয় — ফায়ারওয়াল/ভুল পাতা]")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.on(kRankEndpoint, c.response);
    open();
    EXPECT_EQ(text("messageText"), c.text);
    EXPECT_EQ(child<QPushButton>("retryButton")->text(), u8("আবার চেষ্টা"));
    EXPECT_EQ(child("rankList"), nullptr);
    // Chips and arrows stay usable.
    EXPECT_TRUE(child<QAbstractButton>("olderButton")->isEnabled());
  }

  // A switched-off rank keeps the board it had; the retry shows the board again.
  fake.on(kRankEndpoint, {rankReply(rankBoard(10, Json::object(), 10, "প্রথম বোর্ড")),
                          FakeResponse::json(R"({"success":true,"disabled":true})"),
                          rankReply(rankBoard(0, Json::object(), 0))});
  // The replies are used up in order: open() takes the first board, _load() the switched-off
  // answer and the retry the empty board. The step back at the end sends a fourth request, which
  // gets the last reply again.
  open();
  page->_load();
  settled();
  // The board is read from the page and not from the widgets, since the message has taken the
  // place of the list by now. The cast marks the zero as an index; a bare 0 could also convert to
  // a null key pointer.
  EXPECT_EQ(asText(json::at(json::at(json::at(page->board(), "top"), qsizetype(0)), "name")),
            u8("প্রথম বোর্ড"));
  click(child("retryButton"));
  EXPECT_FALSE(page->message());
  ASSERT_TRUE(child("rankList"));
  // An empty board still builds the list, but without a heading. The text invites the reader only
  // while the period is running; for a past one it just states that nobody read.
  EXPECT_EQ(text("emptyText"), u8("এখনো কেউ পড়েননি — আপনিই প্রথম হতে পারেন!"));
  EXPECT_EQ(child("topHeading"), nullptr);
  click(child("olderButton"));
  EXPECT_EQ(text("emptyText"), u8("এই সময়ে কেউ পড়েননি"));
}

TEST_F(ReaderRankScreenTest, PrizesShowOnlyForThisMonthWhileSwitchedOn) {
  fake.on(kRankEndpoint, rankReply(rankBoard(10, Json{{"rank", 1}, {"seconds", 5000}})));
  open();
  ASSERT_TRUE(page->_showPrize());
  ASSERT_TRUE(child("prizeCard"));
  EXPECT_EQ(child<RankPrizeHeader>("prizeHeader")->accessibleName(), u8("এই মাসের পুরস্কার"));
  QList<RankRowCard*> list = rows();
  // The lines follow the rank of each row. The prize with the unreadable place is labelled as
  // first in the card, yet it does not displace the real first prize on the top row, and the third
  // row gets nothing.
  EXPECT_EQ(list[0]->prizeLine(), u8("🎁 বইয়ের সেট"));
  EXPECT_EQ(list[1]->prizeLine(), u8("🎁 কলম"));  // "2" reads as 2
  EXPECT_EQ(list[2]->prizeLine(), QString());
  // The places of the card; an unreadable place counts as the first.
  QStringList places;
  for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("prizePlace"))) places << l->text();
  EXPECT_EQ(places, (QStringList{u8("১ম"), u8("২য়"), u8("১ম")}));
  EXPECT_EQ(text("prizeNote"), u8("মাস শেষে যোগাযোগ করা হবে"));

  // A month back, or the week: no card and no prize lines.
  click(child("olderButton"));
  EXPECT_EQ(child("prizeCard"), nullptr);
  EXPECT_EQ(rows()[0]->prizeLine(), QString());
  click(child("chip_week"));
  EXPECT_EQ(child("prizeCard"), nullptr);
  // Choosing a chip sets the offset back to 0, so this lands on the current month and not on the
  // month before that was visited earlier. That is why the card returns.
  click(child("chip_month"));
  EXPECT_TRUE(child("prizeCard"));

  // Only `enabled` exactly true shows them; a failed prize load hides them, and says nothing.
  Json textual = rankPrizes();
  textual["enabled"] = "true";
  // The failed reply carries `enabled` true and a prize on purpose: only its `success` of false
  // can keep the card away. The rank reply stays good in all four cases, so the rows are there to
  // be checked for missing prize lines.
  const struct {
    const char* name;
    FakeResponse response;
  } hidden[] = {{"enabled as text", FakeResponse::json(json::dump(textual))},
                {"switched off", FakeResponse::json(json::dump(rankPrizes(false)))},
                {"failed", FakeResponse::json(
                               R"({"success":false,"enabled":true,"prizes":[{"rank_no":1,"title":"x"}]})")},
                {"a list", FakeResponse::json("[]")}};
  for (const auto& h : hidden) {
    SCOPED_TRACE(h.name);
    fake.on(kPrizeEndpoint, h.response);
    open();
    EXPECT_FALSE(page->_showPrize());
    EXPECT_EQ(child("prizeCard"), nullptr);
    EXPECT_EQ(rows()[0]->prizeLine(), QString());
  }
}

TEST_F(ReaderRankScreenTest, ThePrizeCardGrowsOpenAndStaysOpenAcrossReloads) {
  fake.on(kRankEndpoint, rankReply(rankBoard(10, Json{{"rank", 1}, {"seconds", 5000}})));
  open();
  auto* header = child<RankPrizeHeader>("prizeHeader");
  auto* body = child<RankReveal>("prizeBody");
  ASSERT_TRUE(header && body);
  EXPECT_FALSE(page->prizeOpen());
  EXPECT_EQ(body->height(), 0);
  EXPECT_EQ(header->hintText(), u8("পুরস্কার দেখতে ক্লিক করুন"));

  // The press is sent directly, since click() would wait for the page to settle and the
  // intermediate states could be missed. The flag and the hint change at once, while the height
  // follows with the clock.
  QTest::mouseClick(header, Qt::LeftButton, {}, QRect(QPoint(), header->size()).center());
  testsupport::settleAndReap(2, 0);
  EXPECT_TRUE(page->prizeOpen());
  EXPECT_EQ(header->hintText(), u8("বন্ধ করতে আবার চাপুন"));
  Clock::advance(80);
  testsupport::settleAndReap(2, 0);
  // Openness and arrow angle are sampled 80 ms after the press and again at 140 ms. Both must have
  // left zero and still be rising, which a jump straight to the end would fail.
  const double early = body->openness();
  const double earlyTurn = header->turn();
  Clock::advance(60);
  testsupport::settleAndReap(2, 0);
  EXPECT_GT(early, 0.0);
  EXPECT_LT(early, body->openness());
  EXPECT_GT(earlyTurn, 0.0);
  EXPECT_LT(earlyTurn, header->turn());
  // This brings the total to 340 ms, by which time both animations must rest exactly on their end
  // values of 1 and 180 degrees.
  Clock::advance(200);
  testsupport::settleAndReap(4, 1);
  EXPECT_DOUBLE_EQ(body->openness(), 1.0);
  EXPECT_DOUBLE_EQ(header->turn(), 180.0);
  EXPECT_GT(body->height(), 60);

  // Another period and back, a reload: open still.
  click(child("chip_day"));
  click(child("chip_month"));
  page->_load();
  settled();
  // The card was removed while the day was shown, so the earlier pointers must not be used and the
  // widgets are looked up again. The new card has to start fully open from the flag the page kept.
  ASSERT_TRUE(child<RankReveal>("prizeBody"));
  EXPECT_TRUE(child<RankReveal>("prizeBody")->isOpen());
  EXPECT_GT(child<RankReveal>("prizeBody")->height(), 60);
  EXPECT_DOUBLE_EQ(child<RankPrizeHeader>("prizeHeader")->turn(), 180.0);
}

TEST_F(ReaderRankScreenTest, ThePrizePictureOpensFullSizeAndFailsPolitely) {
  // A flat colour lets the picture be recognised by a single pixel at any zoom, and the uneven
  // sides make a distorted fit show up in the ratio.
  QImage picture(60, 90, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 30));
  QByteArray png;
  {
    // The inner block ends the buffer's life before `png` is handed on, so the bytes are
    // completely written by then.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
  }
  FakeResponse image;
  image.body = png;
  image.headers = {{"Content-Type", "image/png"}};
  fake.on(QStringLiteral("prize.png"), image);
  Json prizes = rankPrizes();
  // The first picture is served by the fake service, while the second points to a port where
  // nothing listens, so its download fails. The third prize has no address, hence two thumbnails
  // and two hints for three prizes.
  prizes["prizes"][0]["image_url"] = json::of(fake.baseUrl() + QStringLiteral("/static/prize.png"));
  prizes["prizes"][1]["image_url"] =
      json::of(QStringLiteral("http://127.0.0.1:%1/gone.png").arg(testsupport::closedPort()));
  fake.on(kPrizeEndpoint, FakeResponse::json(json::dump(prizes)));
  fake.on(kRankEndpoint, rankReply(rankBoard(3, Json::object())));
  open();
  click(child("prizeHeader"));
  // The card needs to be fully grown before the thumbnails can be clicked where they will finally
  // stand; 400 ms is beyond the 340 ms the opening test allows.
  Clock::advance(400);
  testsupport::settleAndReap(4, 1);
  const auto thumbs = page->findChildren<rank_ui::RankThumb*>(QStringLiteral("prizeThumb"));
  ASSERT_EQ(thumbs.size(), 2);
  EXPECT_EQ(page->findChildren<QLabel*>(QStringLiteral("prizeImageHint")).size(), 2);
  EXPECT_EQ(page->findChildren<QLabel*>(QStringLiteral("prizeImageHint")).first()->text(),
            u8("ছবিতে চাপলে বড় দেখাবে"));

  // The picture, whole, then zoomed by the wheel; the close button ends it.
  QTest::mouseClick(thumbs[0], Qt::LeftButton, {}, QPoint(20, 20));
  // Either step may yield null, when there is no overlay host or something else lies on top. The
  // cast passes null on, so the assertion after it catches both.
  auto* view = qobject_cast<QWidget*>(OverlayHost::root() ? OverlayHost::root()->topContent() : nullptr);
  auto* pictureView = dynamic_cast<RankPictureView*>(view);
  ASSERT_TRUE(pictureView);
  ASSERT_TRUE(testsupport::pumpUntil([pictureView]() { return !pictureView->isLoading(); }));
  EXPECT_FALSE(pictureView->failed());
  const QRectF fitted = pictureView->fitted();
  // The whole picture must lie inside the stage and keep its sides at 60 to 90, about 0.667.
  EXPECT_TRUE(pictureView->stage().contains(fitted));
  EXPECT_NEAR(fitted.width() / fitted.height(), 60.0 / 90.0, 0.01);
  // Qt counts 120 units for one notch of a usual wheel, so 240 stands for two notches upwards,
  // which must zoom in.
  QWheelEvent wheel(QPointF(100, 100), pictureView->mapToGlobal(QPointF(100, 100)), {}, {0, 240},
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(pictureView, &wheel);
  EXPECT_GT(pictureView->zoom(), 1.0);
  // The grab is taken after zooming and is measured in device pixels, so the logical centre is
  // multiplied by the pixel ratio before the colour is read.
  const QImage shot = pictureView->grab().toImage();
  const QPoint middle = fitted.center().toPoint() * shot.devicePixelRatio();
  EXPECT_TRUE(testsupport::near(shot.pixel(middle), QColor(200, 30, 30), 10));
  QTest::mouseClick(pictureView->closeButton(), Qt::LeftButton);
  testsupport::settleAndReap(4, 1);
  EXPECT_EQ(OverlayHost::root()->count(), 0);

  // One that cannot be had says so, in white on black.
  QTest::mouseClick(thumbs[1], Qt::LeftButton, {}, QPoint(20, 20));
  pictureView = dynamic_cast<RankPictureView*>(OverlayHost::root()->topContent());
  ASSERT_TRUE(pictureView);
  ASSERT_TRUE(testsupport::pumpUntil([pictureView]() { return !pictureView->isLoading(); }));
  EXPECT_TRUE(pictureView->failed());
  auto* failed = pictureView->findChild<QLabel*>(QStringLiteral("pictureFailed"));
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->isVisible());
  EXPECT_EQ(failed->text(), u8("ছবি দেখানো যাচ্ছে না"));
  // A tap beside the picture closes it too.
  QTest::mouseClick(pictureView, Qt::LeftButton, {}, QPoint(4, 4));
  testsupport::settleAndReap(4, 1);
  EXPECT_EQ(OverlayHost::root()->count(), 0);
}

TEST_F(ReaderRankScreenTest, OnlyTheNewestLoadIsShownAndEndsTheSpinner) {
  // The day's board comes late, after the week's was asked for: the week's stays.
  fake.on(kRankEndpoint, {rankReply(rankBoard(10, Json::object(), 25, "মাসের বোর্ড")),
                          rankReply(rankBoard(10, Json::object(), 25, "দিনের বোর্ড"), 300),
                          rankReply(rankBoard(10, Json::object(), 25, "সপ্তাহের বোর্ড"), 900)});
  open();
  // click() would wait for the day's reply and there would be no overlap. Direct presses with a
  // short settling leave the day's request running while the week's is sent.
  QTest::mouseClick(child("chip_day"), Qt::LeftButton);
  testsupport::settleAndReap(2, 0);
  QTest::mouseClick(child("chip_week"), Qt::LeftButton);
  testsupport::settleAndReap(2, 0);
  EXPECT_EQ(page->period(), QStringLiteral("week"));
  // The day's reply lands first: the page is still loading the week.
  QElapsedTimer waited;
  // The loop ends when one of the two requests has finished, which is the day's with 300 ms
  // against 900. It is bounded by elapsed real time, so a reply that never comes fails the
  // assertion below instead of hanging the test.
  waited.start();
  while (testsupport::sendsInFlight() > 1 && waited.elapsed() < testsupport::realBudget(5'000))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_LE(testsupport::sendsInFlight(), 1);
  testsupport::settleAndReap(4, 0);
  // The outdated reply may neither show its board nor clear the loading state, because that state
  // now belongs to the week's request.
  EXPECT_TRUE(page->isLoading());
  EXPECT_TRUE(child("loadingSpinner"));
  settled();
  EXPECT_FALSE(page->isLoading());
  // value(0) gives null for an empty list, so a missing board fails the comparison and does not
  // crash the test.
  EXPECT_EQ(rows().value(0) ? rows()[0]->name() : QString(), u8("সপ্তাহের বোর্ড"));
  EXPECT_EQ(text("periodTitle"), u8("এই সপ্তাহ"));

  // Two prize loads: the older, slower one does not undo the newer.
  FakeResponse slow = FakeResponse::json(json::dump(rankPrizes(true)));
  slow.delayMs = 600;
  // The first _loadPrize() gets the slow, switched-on reply and the second the immediate,
  // switched-off one, so the older answer arrives last. The month is chosen first because the card
  // would be hidden in any other period and the check would prove nothing.
  fake.on(kPrizeEndpoint, {slow, FakeResponse::json(json::dump(rankPrizes(false)))});
  click(child("chip_month"));
  page->_loadPrize();
  page->_loadPrize();
  settled();
  EXPECT_FALSE(page->_showPrize());
  EXPECT_EQ(child("prizeCard"), nullptr);
}

TEST_F(ReaderRankScreenTest, ThePullRefreshesBoardAndPrizes) {
  fake.on(kRankEndpoint, rankReply(rankBoard(4, Json::object())));
  open();
  ASSERT_TRUE(page->list());
  // The counts are taken after opening, so the loads of the page itself do not hide whether the
  // refresh sent exactly one request of each kind.
  const int boards = fake.count(kRankEndpoint);
  const int prizes = fake.count(kPrizeEndpoint);
  testsupport::run(page->list()->refresh());
  settled();
  EXPECT_EQ(fake.count(kRankEndpoint), boards + 1);
  EXPECT_EQ(fake.count(kPrizeEndpoint), prizes + 1);
}

TEST_F(ReaderRankScreenTest, ClosingMidLoadTouchesNothing) {
  FakeResponse held = rankReply(rankBoard(10, Json::object()));
  // Both requests are left hanging, so the page is sure to be loading when it is replaced.
  held.stallAfter = 0;
  fake.on(kRankEndpoint, held);
  fake.on(kPrizeEndpoint, held);
  // open() is not used here, as it would wait for loads that do not finish.
  page = new ReaderRankScreen;
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  testsupport::settleAndReap(4, 1);
  EXPECT_TRUE(page->isLoading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap(8, 1);
  // The page must be destroyed although its requests were still open; a pending load may not keep
  // it alive.
  EXPECT_TRUE(page.isNull());
}

TEST_F(ReaderRankScreenTest, RendersInBothLooksNarrowAndWide) {
  fake.on(kRankEndpoint, rankReply(rankBoard(10, Json{{"rank", 3}, {"seconds", 4800}})));
  for (const bool dark : {false, true}) {
    for (const int width : {420, 1100}) {
      // The look and the width are set before open(), so the new page is built and laid out under
      // them.
      ThemeNotifier::isDarkMode.set(dark);
      app->resize(width, 1000);
      open();
      click(child("prizeHeader"));
      Clock::advance(400);
      testsupport::settleAndReap(6, 1);
      const QString path = testsupport::renderToPng(
          app.get(), QStringLiteral("reader_rank_%1_%2").arg(dark ? "dark" : "light").arg(width));
      const QImage shot(path);
      ASSERT_FALSE(shot.isNull());
      const double dpr = shot.devicePixelRatio();
      const AppColors c(dark);

      // The current chip is filled gold beside its text.
      QWidget* chip = child("chip_month");
      // The point lies ten pixels in from the left edge at half height, where the chip's fill
      // shows without any letters. It is mapped to the window because the picture covers the whole
      // app.
      const QPoint inChip = chip->mapTo(app.get(), QPoint(10, chip->height() / 2));
      EXPECT_TRUE(testsupport::near(shot.pixel(inChip * dpr), RankChip::currentFill(), 8)) << dark << width;
      // Another chip carries the card colour.
      QWidget* other = child("chip_day");
      const QPoint inOther = other->mapTo(app.get(), QPoint(10, other->height() / 2));
      EXPECT_TRUE(testsupport::near(shot.pixel(inOther * dpr), c.card(), 8)) << dark << width;
      // The reader's own row is tinted with the gold over the page.
      RankRowCard* own = rows().value(2);
      ASSERT_TRUE(own && own->isOwn());
      // The open prize card pushes the rows down, so the own row is scrolled to 100 pixels below
      // the top of the list. Positions change with that, which is why a second picture is taken
      // and the point is mapped only afterwards.
      page->list()->setOffset(own->mapTo(page->list()->content(), QPoint(0, 0)).y() - 100);
      testsupport::settleAndReap(4, 1);
      const QImage again = app->grab().toImage();
      const QPoint inOwn = own->mapTo(app.get(), QPoint(own->width() / 2, 6));
      // The row's fill is translucent, so the expected colour is the fill blended over the page
      // background and not the fill alone.
      EXPECT_TRUE(testsupport::near(again.pixel(inOwn * again.devicePixelRatio()),
                                    testsupport::over(own->fillColour(), c.bg()), 10))
          << dark << width;
      // The column keeps its width on a wide window.
      EXPECT_LE(own->width(), ReaderRankScreen::kMaxWidth);
    }
  }
}

// ---- against the sample service ----

TEST(ReaderRankSamplePage, PrizesSavedByTheAdminReachTheReader) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  // The 20th of a month: the demo reader has a place on the month's board by her reading.
  Clock::useVirtualTime(QDateTime(QDate(2026, 1, 20), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch());
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  const auto board = testsupport::run(ReaderRankApi::getRank(QStringLiteral("month")));
  ASSERT_TRUE(board && board->success());
  const qint64 place = asInt(json::at((*board)["me"], "rank"));
  // The place must be within the ten listed: it is used below as an index into the rows, and the
  // prizes run from 1 to 10 only.
  ASSERT_GE(place, 1);
  ASSERT_LE(place, 10);
  // The first place's prize, and a second one at her place (or the next when she stands first).
  const qint64 second = place == 1 ? 2 : place;
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  Json prizes = Json::array();
  // All ten places are sent, with empty titles for those without a prize. The title check further
  // down expects only the two filled ones in the card.
  for (int p = 1; p <= 10; ++p)
    prizes.push_back(Json{{"rank_no", p},
                          {"title", p == 1        ? "রুপার কলম"
                                    : p == second ? "এক মাসের সদস্যপদ"
                                                  : ""},
                          {"details", p == 1 ? "নাম খোদাই করা" : ""},
                          {"image_url", ""}});
  const auto saved = testsupport::run(ReaderPrizeApi::save(true, QStringLiteral("ফাল্গুনের উপহার"),
                                                           QStringLiteral("শুভকামনা"), prizes, int(second)));
  ASSERT_TRUE(saved && saved->success());

  // Saving needed the admin's session, and the rank is asked for in the name of whoever is signed
  // in, so the reader has to return before the page is opened.
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  for (const bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(700, 1000);
    app.show();
    auto* page = new ReaderRankScreen;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->isLoading(); }));
    // The prizes come by a request of their own, so the remaining replies are awaited as well
    // before _showPrize() is read.
    testsupport::waitForReplies();
    testsupport::settleAndReap(6, 1);
    ASSERT_TRUE(page->_showPrize());
    auto* header = page->findChild<RankPrizeHeader*>(QStringLiteral("prizeHeader"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->accessibleName(), u8("ফাল্গুনের উপহার"));
    QTest::mouseClick(header, Qt::LeftButton);
    testsupport::settleAndReap(6, 1);
    QStringList titles;
    for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("prizeTitle"))) titles << l->text();
    EXPECT_EQ(titles, (QStringList{u8("রুপার কলম"), u8("এক মাসের সদস্যপদ")}));
    // The demo reader stands at her place this month, with that place's prize on the row.
    const QList<RankRowCard*> rows = page->findChildren<RankRowCard*>();
    ASSERT_EQ(rows.size(), 10);
    // For place 4 the own row is index 3 and carries the second prize, while index 0 keeps the
    // first. For place 1 the own row is index 0 and the second prize is found at index 1.
    EXPECT_TRUE(rows[place - 1]->isOwn());
    EXPECT_EQ(rows[place - 1]->prizeLine(), place == 1 ? u8("🎁 রুপার কলম") : u8("🎁 এক মাসের সদস্যপদ"));
    EXPECT_EQ(rows[second - 1]->prizeLine(), u8("🎁 এক মাসের সদস্যপদ"));
    EXPECT_EQ(rows[0]->prizeLine(), u8("🎁 রুপার কলম"));
    testsupport::renderToPng(&app, QStringLiteral("reader_rank_sample_%1").arg(dark ? "dark" : "light"));
  }
  // The look is a static setting shared by the whole process, so it is put back to light for the
  // tests that run later.
  ThemeNotifier::isDarkMode.set(false);
}
