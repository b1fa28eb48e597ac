// The certificates tab of the library: the ladder's texts and progress, genre chips by count and the
// filter across a refresh, the grid's columns and medals by width, the loads (placeholder, failed
// state and retry, a later failure kept silent, a reply after close), the tile opening its page and
// the reload when it closes, the empty state's way to browsing, the shared bobbing loop that lets
// the ticker sleep when the tab is hidden, the demo reader's tab, and the statistics page's
// certificates link through the real navigation.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <optional>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "core/ui/swipe_pager.h"
#include "fake_service/fake_service.h"
#include "screens/library/library_screen.h"
#include "screens/rewards/certificate_screen.h"
#include "screens/library/certificates_tab.h"
#include "screens/rewards/reading_stats_screen.h"
#include "screens/shell/main_navigation_screen.h"
#include "services/nav_requests.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "widgets/lux/lux_kit.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// Builds one record as the certificate service sends it. The seconds come in as Json rather than a
// number, so a test can pass 5400, the text "5400" or "12.5" and check how each is read. The fixed
// completion time is what the tile's date line is checked against (5 March 2026), and the code
// matters just to the test that opens a certificate, which passes its own.
Json certRecord(const char* title, const char* genre, Json seconds = 3600, const char* code = "VL-1") {
  return Json{{"cert_code", code},
              {"story_title", title},
              {"author_name", "অনন্যা দাস"},
              {"genre", genre},
              {"sub_genre", ""},
              {"reading_seconds", std::move(seconds)},
              {"completed_at", "2026-03-05 14:22:10"},
              {"reader_name", "তানজিলা"}};
}

// The genres go round in a circle of four (i % 4), so 12 records give three of each genre. The
// reading time starts at 600 seconds and grows by 60 per record, so no record has a time of 0.
Json manyRecords(int n) {
  Json list = Json::array();
  const char* genres[] = {"রহস্য", "প্রেম", "ভৌতিক", "সামাজিক"};
  for (int i = 0; i < n; ++i) list.push_back(certRecord("শেষ ট্রেনের যাত্রী", genres[i % 4], 600 + i * 60));
  return list;
}

// The list is written into the reply's body right here, so a later change to the caller's list
// does not reach a reply already made. A delay keeps the reply back long enough for a test to look
// at the tab while it is still loading.
FakeResponse certsAnswer(const Json& list, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(json::dump(Json{{"success", true}, {"certificates", list}}));
  f.delayMs = delayMs;
  return f;
}

// Runs the tab inside the app against a fake service. A test steers the replies through two
// members: it changes `records` to alter the data of the next load, or replaces `answer` to alter
// the whole reply, for instance with a failure or a delay. Both are read when a request comes in,
// so a change between two loads is enough and nothing has to be registered again.
class CertificatesTabTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
    sessionUser = SessionUser(Json{{"id", 1}, {"name", "তানজিলা"}});
    // Reads `records` at the moment of the request, so a record added after this line is part of
    // the next reply.
    answer = [this] { return certsAnswer(records); };
    // `answer` is looked up again on each certificate request, which is what lets a test swap it
    // in the middle. Other endpoints get a plain refusal, so the rest of the app has no data to
    // show. This is set before the app starts, so that a request made while it comes up already
    // finds a reply.
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("get_my_certificates.php")) return answer();
      return FakeResponse::json(R"({"success":false})");
    });
    startApp(700, 1000);
  }
  // Animations and the dark look are switched through static members and would outlast the test.
  // Some tests turn them on and may leave early through a failed ASSERT, so they are put back here
  // whatever happened in the body.
  void TearDown() override {
    AppPageTest::TearDown();
    AnimDriver::setAnimationsDisabled(true);
    ThemeNotifier::isDarkMode.set(false);
  }
  bool waitFor(const std::function<bool()>& done) { return testsupport::pumpUntil(done, 60'000, 8'000, 0); }
  // The tab alone on a page, as the library's pager shows it.
  CertificatesTab* open(int width = 700) {
    app->resize(width, 1000);
    // A new page and a new tab on each call, so a test can call this in a loop over widths or
    // looks; `replaceAll` puts the new page in place of the last one. Pointers to tiles, chips or
    // the bar taken before a call belong to the earlier tab and must be fetched again.
    holder = new Page;
    auto* lay = new QVBoxLayout(holder);
    lay->setContentsMargins(0, 0, 0, 0);
    tab = new CertificatesTab;
    lay->addWidget(tab);
    app->navigator()->replaceAll(holder, Navigator::Transition::None);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. Loading also ends with a failure, so this wait passes for a tab that shows
    // its retry button. The check of `tab` guards against the page going away during the wait.
    EXPECT_TRUE(waitFor([this]() { return tab && !tab->isLoading(); }));
    testsupport::settle();
    return tab;
  }
  // A label that doesn't exist reads as an empty string, the same as one without text. A test that
  // cares about the difference has to look for the label itself, as the empty state's test does
  // for the total.
  QString text(const char* name) const {
    auto* l = tab->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
  }
  // `value(i)` gives null for an index out of range, so a missing chip is reported instead of
  // crashing the run. The ASSERT leaves just this helper: the calling test goes on, and its next
  // checks fail too.
  void tapChip(int i) {
    CertFilterChip* chip = tab->chips().value(i);
    ASSERT_TRUE(chip);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    testsupport::settle();
  }

  testsupport::Isolation iso;
  Json records = Json::array();
  // Called once per certificate request; a lambda put here must own or outlive what it uses, since
  // it runs later, when the request comes in.
  std::function<FakeResponse()> answer;
  // Both pointers turn null when their widget is deleted, so a test can check that a closed tab is
  // really gone, and a wait can notice it instead of reading a dead object.
  QPointer<Page> holder;
  QPointer<CertificatesTab> tab;
};

// Progress counts from the step the reader stands on to the next one, not from 0. With 12
// certificates, between the steps at 1 and 50, it is (12 - 1) / (50 - 1) = 11/49; with 999,
// between 300 and 1000, it is 699/700. Reaching a step therefore drops the bar back to 0, while
// the text on the right still shows the full count against the next step.
TEST(CertificatesTabLadder, StepTextsAndProgressByCount) {
  struct Row {
    qint64 n;
    const char* label;
    double p;
    const char* right;
    const char* left;
    const char* closing;
  };
  // The rows sit on the edges of the ladder: nothing yet, exactly on a step (1, 50, 1000), one
  // short of a step (999) and far beyond the last. From 1000 on there is no next step, so the
  // progress stays at 1 and the right text gives the bare count.
  const Row rows[] = {
      {0, "শুরু করুন", 0, "০ / ১", "\"নবীন পাঠক\" হওয়ার পথে", "আর ১টি বই ১০০% শেষ করলেই \"নবীন পাঠক\""},
      {1, "নবীন পাঠক", 0, "১ / ৫০", "\"নিয়মিত পাঠক\" হওয়ার পথে", "আর ৪৯টি বই ১০০% শেষ করলেই \"নিয়মিত পাঠক\""},
      {12, "নবীন পাঠক", 11.0 / 49.0, "১২ / ৫০", "\"নিয়মিত পাঠক\" হওয়ার পথে",
       "আর ৩৮টি বই ১০০% শেষ করলেই \"নিয়মিত পাঠক\""},
      {50, "নিয়মিত পাঠক", 0, "৫০ / ৩০০", "\"অভিজ্ঞ পাঠক\" হওয়ার পথে",
       "আর ২৫০টি বই ১০০% শেষ করলেই \"অভিজ্ঞ পাঠক\""},
      {999, "অভিজ্ঞ পাঠক", 699.0 / 700.0, "৯৯৯ / ১০০০", "\"ভিআইপি পাঠক\" হওয়ার পথে",
       "আর ১টি বই ১০০% শেষ করলেই \"ভিআইপি পাঠক\""},
      {1000, "ভিআইপি পাঠক", 1, "১০০০টি", "সর্বোচ্চ লেভেলে পৌঁছেছেন", "👑 আপনি ভেলুমানের সর্বোচ্চ লেভেলের পাঠক!"},
      {4321, "ভিআইপি পাঠক", 1, "৪৩২১টি", "সর্বোচ্চ লেভেলে পৌঁছেছেন", "👑 আপনি ভেলুমানের সর্বোচ্চ লেভেলের পাঠক!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    const CertLevel l = CertificatesTab::levelFor(r.n);
    EXPECT_EQ(CertificatesTab::levelLabel(l), u8(r.label));
    EXPECT_DOUBLE_EQ(l.p, r.p);
    EXPECT_EQ(CertificatesTab::progressRight(r.n), u8(r.right));
    EXPECT_EQ(CertificatesTab::progressLeft(r.n), u8(r.left));
    EXPECT_EQ(CertificatesTab::closingLine(r.n), u8(r.closing));
  }
  // The time line only above 0.
  EXPECT_EQ(CertificatesTab::totalLine(0), QString());
  // A negative sum is treated like 0 and gives no line.
  EXPECT_EQ(CertificatesTab::totalLine(-5), QString());
  // 5400 seconds are 90 minutes, shown as 1 hour 30 minutes.
  EXPECT_EQ(CertificatesTab::totalLine(5400), u8("মোট ১ ঘণ্টা ৩০ মি. মন দিয়ে পড়েছেন"));
}

// The expected tile widths all follow (width - 32 - 12 * (columns - 1)) / columns, rounded down.
// For 700 with three columns that is (700 - 32 - 24) / 3 = 214.67, so 214. The pair 651 and 652
// pins the point where the third column comes in: one more pixel of window makes the tiles
// narrower, from 303 to 198.
TEST(CertificatesTabGrid, ColumnsTileWidthAndMedalByWidth) {
  struct Row {
    int width, columns, tile;
  };
  for (const Row& r : {Row{700, 3, 214}, Row{500, 2, 228}, Row{1000, 4, 233}, Row{651, 2, 303},
                       Row{652, 3, 198}, Row{932, 4, 216}, Row{320, 2, 138}}) {
    SCOPED_TRACE(r.width);
    const CertificatesTab::GridShape s = CertificatesTab::gridFor(r.width);
    EXPECT_EQ(s.columns, r.columns);
    EXPECT_EQ(s.tileWidth, r.tile);
  }
  // The medal's size jumps at a tile width of 170. A tile of 158, as two columns in a width of 360
  // give, takes the small one; the 214 of a 700 wide grid takes the large one.
  EXPECT_EQ(CertificatesTab::medalSize(169), 38);
  EXPECT_EQ(CertificatesTab::medalSize(170), 44);
}

TEST(CertificatesTabGenres, CountsLargestFirstTiesInFirstSeenOrder) {
  // An empty genre and one of blanks both count as "others", and blanks around a name are cut off,
  // so the three spellings of mystery make one group of 3. That group comes first although
  // "others" was seen earlier: the count decides before the order does.
  Json items = Json::array({certRecord("ক", ""), certRecord("খ", "রহস্য"), certRecord("গ", "  "),
                            certRecord("ঘ", "রহস্য"), certRecord("ঙ", " রহস্য ")});
  QStringList got;
  for (const auto& g : CertificatesTab::genreCounts(items)) got << g.key + QString::number(g.count);
  EXPECT_EQ(got, (QStringList{u8("রহস্য3"), u8("অন্যান্য2")}));
  // Two genres with 2 records each, and the one seen first must stay first. A sort that does not
  // keep equal entries in order could swap them, and the chips would change places between loads.
  Json ties = Json::array({certRecord("ক", "প্রেম"), certRecord("খ", "ভৌতিক"), certRecord("গ", "ভৌতিক"),
                           certRecord("ঘ", "প্রেম"), certRecord("ঙ", "রম্য")});
  got.clear();
  for (const auto& g : CertificatesTab::genreCounts(ties)) got << g.key;
  EXPECT_EQ(got, (QStringList{u8("প্রেম"), u8("ভৌতিক"), u8("রম্য")}));
}

TEST_F(CertificatesTabTest, ChipsFilterTheGridAndAGoneGenreFallsBackToAll) {
  records = Json::array({certRecord("ক", ""), certRecord("খ", "রহস্য"), certRecord("গ", ""),
                         certRecord("ঘ", "রহস্য"), certRecord("ঙ", "রহস্য")});
  open();
  // The first chip stands for the whole list, so genre chips start at index 1, the largest genre
  // first. The later taps by index rely on this order.
  EXPECT_EQ(tab->chipTexts(), (QStringList{u8("সব · ৫"), u8("রহস্য · ৩"), u8("অন্যান্য · ২")}));
  EXPECT_TRUE(tab->chips()[0]->isSelected());
  // The grid makes its tiles after the load, so their number has to be waited for; reading it
  // straight away could find fewer.
  ASSERT_TRUE(waitFor([this]() { return tab->tiles().size() == 5; }));

  tapChip(1);
  EXPECT_EQ(tab->selectedGenre(), u8("রহস্য"));
  ASSERT_TRUE(waitFor([this]() { return tab->tiles().size() == 3; }));
  // Filtering keeps the order of the records: খ is the first mystery record in the list.
  EXPECT_EQ(tab->tiles()[0]->title(), u8("খ"));
  EXPECT_TRUE(tab->chips()[1]->isSelected());
  EXPECT_FALSE(tab->chips()[0]->isSelected());
  // A tap on the selected chip keeps it.
  tapChip(1);
  EXPECT_EQ(tab->selectedGenre(), u8("রহস্য"));
  EXPECT_EQ(tab->tiles().size(), 3);
  // The hero counts every record, not the filtered ones.
  EXPECT_EQ(text("certProgressRight"), u8("৫ / ৫০"));

  // A refresh without a mystery certificate: back to all.
  records = Json::array({certRecord("চ", "প্রেম"), certRecord("ছ", "")});
  // The refresh fetches the new `records`. The chosen genre no longer occurs in them, and keeping
  // the filter would leave an empty grid with no selected chip to explain it.
  ASSERT_TRUE(testsupport::run(tab->list()->refresh()));
  testsupport::settle();
  // No genre chosen is an empty optional, not an empty string.
  EXPECT_FALSE(tab->selectedGenre());
  EXPECT_EQ(tab->chipTexts(), (QStringList{u8("সব · ২"), u8("প্রেম · ১"), u8("অন্যান্য · ১")}));
  ASSERT_TRUE(waitFor([this]() { return tab->tiles().size() == 2; }));
}

// A strip wider than the window has no scroll bar: the wheel and a drag bring every chip into reach,
// and the drag's release taps nothing.
TEST_F(CertificatesTabTest, EveryChipOfAWideStripCanBeReachedWithTheMouse) {
  const char* genres[] = {"রহস্য",     "প্রেম",      "ভৌতিক", "সামাজিক", "থ্রিলার",
                          "ঐতিহাসিক", "কল্পবিজ্ঞান", "কমেডি", "ক্রাইম"};
  for (const char* g : genres) records.push_back(certRecord("ক", g));
  // Nine genres with one record each, plus the chip for all, make ten chips. The window is kept
  // narrow so that they don't fit side by side.
  open(420);
  auto* area = tab->findChild<QScrollArea*>(QStringLiteral("certChips"));
  ASSERT_TRUE(area);
  ASSERT_EQ(tab->chips().size(), 10);
  // A precondition of the whole test: if the strip fitted, there would be nothing to scroll and
  // the checks below would say nothing about reaching the hidden chips.
  ASSERT_GT(area->widget()->width(), area->viewport()->width());
  CertFilterChip* last = tab->chips().last();
  // Maps the chip into the viewport's coordinates, where the scroll offset is already counted in.
  // The whole rectangle has to lie inside, so a chip cut off at the edge counts as not shown.
  const auto shownWhole = [area](QWidget* chip) {
    const QRect r(chip->mapTo(area->viewport(), QPoint()), chip->size());
    return area->viewport()->rect().contains(r);
  };
  EXPECT_FALSE(shownWhole(last));

  // Sends the event directly instead of posting it, so its accepted flag can be read as soon as
  // the call returns. Accepted means the strip used the turn; not accepted means it is left for
  // the page behind it. An angle of -120 is one notch of an ordinary wheel, turned down.
  const auto wheel = [](QWidget* over, QPoint delta) {
    const QPointF at = QRectF(over->rect()).center();
    QWheelEvent e(at, over->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(over, &e);
    return e.isAccepted();
  };
  // A plain turn down over a chip moves the strip along; at its end the turn is left to the page.
  EXPECT_TRUE(wheel(tab->chips()[1], QPoint(0, -120)));
  EXPECT_GT(area->horizontalScrollBar()->value(), 0);
  // The limit of 40 turns stops the loop if the strip does not move, and the check after it then
  // fails instead of the test hanging.
  for (int i = 0; i < 40 && !shownWhole(last); ++i) wheel(tab->chips()[1], QPoint(0, -120));
  EXPECT_TRUE(shownWhole(last));
  EXPECT_EQ(area->horizontalScrollBar()->value(), area->horizontalScrollBar()->maximum());
  EXPECT_FALSE(wheel(area->viewport(), QPoint(0, -120)));
  tapChip(9);
  // A chip's text is the genre, a separator and the count, so the part before the separator is the
  // genre that the tap must have chosen.
  EXPECT_EQ(tab->selectedGenre(), tab->chips()[9]->text().section(u8(" · "), 0, 0));

  // A drag to the right goes back to the start and selects nothing.
  const std::optional<QString> chosen = tab->selectedGenre();
  QWidget* grip = tab->chips()[8];
  const QPoint from = grip->rect().center();
  // The start is kept in screen coordinates. The chip slides along with the strip during the drag,
  // so a position measured from the chip would shift under the pointer.
  const QPointF globalFrom = grip->mapToGlobal(QPointF(from));
  QTest::mousePress(grip, Qt::LeftButton, {}, from);
  // The pointer moves on the screen while the chip under it moves with the strip.
  for (int dx = 20; dx <= 600; dx += 20) {
    // The screen position grows by 20 each time, up to 600, and the local one is worked out again
    // from where the chip is now. With a fixed local position the two would disagree as soon as
    // the strip moved.
    const QPointF global = globalFrom + QPointF(dx, 0);
    QMouseEvent move(QEvent::MouseMove, grip->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
  }
  // The release must not count as a tap on chip 8, or the choice made on chip 9 above would
  // change.
  QTest::mouseRelease(grip, Qt::LeftButton, {}, from + QPoint(600, 0));
  testsupport::settle();
  EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(tab->selectedGenre(), chosen);
  EXPECT_TRUE(shownWhole(tab->chips()[0]));
}

TEST_F(CertificatesTabTest, TilesInTheGridTakeTheWidthsMedalsAndTexts) {
  // The times cover a number as text, a plain 0 and a fraction below one minute. The last two
  // elements are not objects and stand for a damaged list.
  records = Json::array({certRecord("বৃষ্টিভেজা চিঠি", "প্রেম", "5400"), certRecord("নিশিডাক", "ভৌতিক", 0),
                         certRecord("ধূসর ফাইল", "ক্রাইম", "12.5"), Json(5), Json("x")});
  // The list's width less its scroll bar, when one shows, is what the grid divides.
  for (int width : {700, 500, 1000, 360}) {
    SCOPED_TRACE(width);
    open(width);
    ASSERT_EQ(tab->items().size(), 3u);  // the elements that are not objects are skipped
    ASSERT_TRUE(waitFor([this]() { return tab->tiles().size() == 3; }));
    // Taken from the viewport and not from the window, so the expectation also holds when a scroll
    // bar takes some of the width.
    const CertificatesTab::GridShape shape = CertificatesTab::gridFor(tab->list()->viewport()->width());
    QSet<int> lefts;
    for (CertTile* t : tab->tiles()) {
      EXPECT_EQ(t->width(), shape.tileWidth);
      EXPECT_EQ(t->medalSide(), CertificatesTab::medalSize(shape.tileWidth));
      EXPECT_EQ(t->height(), CertificatesTab::tileHeight(shape.tileWidth));
      lefts << t->mapTo(tab, QPoint()).x();
    }
    // Different left edges count the columns in use. Three tiles fill three columns at most: at
    // 1000 there are four columns but three edges, at 500 there are two because the third tile
    // starts a new row.
    EXPECT_EQ(lefts.size(), std::min(3, shape.columns));
    if (width == 360) {
      EXPECT_EQ(tab->tiles()[0]->medalSide(), 38);
    }
    if (width == 1000) {
      EXPECT_EQ(tab->tiles()[0]->width(), 233);
    }
  }
  // These are the tiles of the last pass, at a width of 360. Two columns fit there, which puts the
  // first two tiles side by side for the distance check at the end.
  const QList<CertTile*> tiles = tab->tiles();
  EXPECT_EQ(tiles[0]->dateLine(), u8("৫ মার্চ ২০২৬"));
  EXPECT_EQ(tiles[0]->timeLine(), u8("১ ঘণ্টা ৩০ মি. পড়েছেন"));  // numeric text counts
  EXPECT_EQ(tiles[1]->timeLine(), QString());                   // 0: no line
  // 12.5 seconds are more than 0, so the line is kept, though they come to 0 whole minutes.
  EXPECT_EQ(tiles[2]->timeLine(), u8("০ মিনিট পড়েছেন"));
  EXPECT_EQ(tiles[0]->badgeText(), certThemeFor(u8("প্রেম"), QString()).label);
  // Two tiles in one row stand 12 apart.
  EXPECT_EQ(tiles[1]->mapTo(tab, QPoint()).x() - tiles[0]->mapTo(tab, QPoint()).x(), tiles[0]->width() + 12);
}

TEST_F(CertificatesTabTest, AFirstFailureShowsTheRetryAndRetryShowsThePlaceholder) {
  // Set before the tab opens, so that its very first load fails and there is no earlier list to
  // fall back on.
  answer = [] { return FakeResponse::json(R"({"success":false,"message":"x"})"); };
  open();
  EXPECT_TRUE(tab->isFailed());
  EXPECT_EQ(text("certFailedText"), CertificatesTab::kFailed);
  auto* retry = qobject_cast<LuxGradientButton*>(tab->retryButton());
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->label(), CertificatesTab::kRetry);
  EXPECT_EQ(retry->width(), 200);
  records = Json::array({certRecord("ক", "রহস্য")});
  // Without the delay the reply could arrive while the click is being settled, and the placeholder
  // would be gone before the checks look for it.
  answer = [this] { return certsAnswer(records, 400); };
  QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
  testsupport::settle();
  EXPECT_TRUE(tab->isLoading());
  EXPECT_TRUE(tab->findChild<QWidget*>(QStringLiteral("certSkeletons")));
  EXPECT_EQ(tab->findChildren<LuxSkeleton*>().size(), 3);
  ASSERT_TRUE(waitFor([this]() { return !tab->isLoading(); }));
  testsupport::settle();
  EXPECT_FALSE(tab->isFailed());
  EXPECT_EQ(tab->items().size(), 1u);
}

TEST_F(CertificatesTabTest, ALaterFailureKeepsTheListSilently) {
  records = manyRecords(4);
  open();
  QWidget* hero = tab->hero();
  ASSERT_TRUE(hero);
  // Three kinds of bad reply: a refusal, a body that is not JSON, and a success flag that is the
  // text "true" and not a boolean. The last must count as a failure as well.
  for (const char* body : {R"({"success":false,"message":"x"})", "<html>", R"({"success":"true"})"}) {
    SCOPED_TRACE(body);
    answer = [body] { return FakeResponse::json(body); };
    // The load itself runs to its end even when the reply is a failure; what the failure did to
    // the tab shows in the checks below.
    ASSERT_TRUE(testsupport::run(tab->_load()));
    testsupport::settle();
    EXPECT_FALSE(tab->isFailed());
    EXPECT_EQ(tab->items().size(), 4u);
    // The same pointer means the same widget: the header was left in place, not torn down and made
    // again with equal contents.
    EXPECT_EQ(tab->hero(), hero);  // nothing was rebuilt
  }
  // A success without a list: an empty list, the empty state.
  answer = [] { return FakeResponse::json(R"({"success":true})"); };
  // A missing list is not a failure here. It replaces the four records held until now, unlike the
  // bad replies above.
  ASSERT_TRUE(testsupport::run(tab->_load()));
  testsupport::settle();
  EXPECT_TRUE(tab->items().empty());
  EXPECT_TRUE(tab->emptyState());
}

TEST_F(CertificatesTabTest, AReplyAfterCloseIsDropped) {
  // The delay leaves time to close the page while the request is still under way.
  answer = [this] { return certsAnswer(manyRecords(3), 300); };
  // Built by hand, because `open()` waits until the load has ended, and this test needs it
  // unfinished.
  holder = new Page;
  auto* lay = new QVBoxLayout(holder);
  tab = new CertificatesTab;
  lay->addWidget(tab);
  app->navigator()->replaceAll(holder, Navigator::Transition::None);
  testsupport::settle();
  ASSERT_TRUE(tab->isLoading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  // Lets the replaced page really be deleted. The tab must be gone before the reply arrives,
  // otherwise the case after closing would not be met.
  testsupport::settleAndReap();
  EXPECT_FALSE(tab);
  // Now the late reply comes in. A handler that still used the deleted tab would show up here, as
  // a crash or under a memory checker.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("get_my_certificates.php")), 1);
}

TEST_F(CertificatesTabTest, TheEmptyStateLeadsToBrowsing) {
  open(500);
  ASSERT_TRUE(tab->emptyState());
  EXPECT_TRUE(tab->chips().isEmpty());
  // There is no grid in the empty state, which is reported as section -1.
  EXPECT_EQ(tab->gridSection(), -1);
  EXPECT_EQ(text("certProgressRight"), u8("০ / ১"));
  EXPECT_EQ(text("certClosing"), u8("আর ১টি বই ১০০% শেষ করলেই \"নবীন পাঠক\""));
  // Looks for the label itself, since `text()` would give an empty string both for a missing label
  // and for an empty one.
  EXPECT_FALSE(tab->findChild<QLabel*>(QStringLiteral("certTotal")));
  EXPECT_DOUBLE_EQ(tab->flowBar()->shownProgress(), 0.0);
  auto* button = qobject_cast<LuxGradientButton*>(tab->browseButton());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->label(), u8("পড়ার মতো বই খুঁজুন"));
  EXPECT_EQ(button->width(), 220);
  // The signal is a counter shared by the whole program, so the test compares it with its value
  // before the click and not with a fixed number.
  const int before = NavRequests::signal.value();
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  testsupport::settle();
  EXPECT_EQ(NavRequests::signal.value(), before + 1);
  EXPECT_EQ(NavRequests::pendingMainTab, NavRequests::kBrowseTab);
  // The request is static and stays set here after the click. Left in place, it could send a later
  // test's main navigation to another tab.
  NavRequests::pendingMainTab.reset();
}

TEST_F(CertificatesTabTest, ATileOpensItsCertificateAndTheListReloadsWhenItCloses) {
  records =
      Json::array({certRecord("বৃষ্টিভেজা চিঠি", "প্রেম", 5400, "VL/2026/7"), certRecord("নিশিডাক", "ভৌতিক")});
  open();
  ASSERT_TRUE(waitFor([this]() { return tab->tiles().size() == 2; }));
  // 5400 seconds plus the default 3600 of the second record make 9000, which is 2 hours 30
  // minutes.
  EXPECT_EQ(text("certTotal"), u8("মোট ২ ঘণ্টা ৩০ মি. মন দিয়ে পড়েছেন"));
  // The tap is handled by the widget wrapped around the tile, so the click goes to the parent.
  auto* tap = qobject_cast<certmotion::Tap*>(tab->tiles()[0]->parentWidget());
  ASSERT_TRUE(tap);
  QTest::mouseClick(tap, Qt::LeftButton, {}, tap->rect().center());
  ASSERT_TRUE(
      waitFor([this]() { return qobject_cast<CertificateScreen*>(app->navigator()->top()) != nullptr; }));
  auto* page = qobject_cast<CertificateScreen*>(app->navigator()->top());
  EXPECT_EQ(asText(json::at(page->record, "cert_code")), QStringLiteral("VL/2026/7"));
  // One request so far: opening the certificate does not load the list again.
  EXPECT_EQ(fake.count(QStringLiteral("get_my_certificates.php")), 1);
  // Added while the certificate is open, so a third item can appear in the tab only through a new
  // load after the page closes.
  records.push_back(certRecord("ধূসর ফাইল", "ক্রাইম"));
  app->navigator()->pop();
  ASSERT_TRUE(waitFor([this]() { return tab && tab->items().size() == 3; }));
  EXPECT_EQ(fake.count(QStringLiteral("get_my_certificates.php")), 2);
  EXPECT_EQ(app->navigator()->top(), holder);
}

TEST_F(CertificatesTabTest, ManyTilesShareOneLoopAndTheTickerSleepsWhenHidden) {
  // 300 records make 75 rows in four columns, far more than a window shows, so tiles made for the
  // whole list would clearly break the limit of 40 below.
  records = manyRecords(300);
  AnimDriver::setAnimationsDisabled(false);
  open(1000);
  ASSERT_TRUE(waitFor([this]() { return !tab->tiles().isEmpty(); }));
  // Only the tiles near the viewport are made, and every one of them bobs on the tab's loop.
  const int made = int(tab->tiles().size());
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 40);
  EXPECT_EQ(tab->bobbingTiles(), made);
  // Let the entrance fades end: what runs then is the few loops of the page, however many tiles.
  Clock::advance(2000);
  testsupport::settle(10, 100);
  // The baseline for the rest of the test. The later checks compare with it, so it is taken after
  // the fades have ended; otherwise their animations would raise the limit and hide loops added by
  // scrolling.
  const int running = AnimDriver::activeCount();
  EXPECT_LE(running, 8) << "per-tile animations are running";
  EXPECT_TRUE(tab->bobLoop()->isRunning());
  // The covers move on the shared loop: two moments, two lifts.
  QList<int> lifts1, lifts2;
  // The lift of a tile comes from the shared loop's place in time. Reading it twice with 700
  // between shows that the tiles really move and that the loop is not merely marked as running.
  for (CertTile* t : tab->tiles()) lifts1 << t->lift();
  Clock::advance(700);
  testsupport::settle(6, 33);
  for (CertTile* t : tab->tiles()) lifts2 << t->lift();
  EXPECT_NE(lifts1, lifts2);
  // Scrolled down a long way: more tiles, still the same loops.
  tab->list()->setOffset(tab->list()->contentHeight() / 2);
  testsupport::settle(10, 100);
  // The tiles made at the top are still counted with the new ones, so the animations stay few
  // although the number of tiles has grown.
  EXPECT_GT(int(tab->tiles().size()), made);
  EXPECT_LE(AnimDriver::activeCount(), running + 8);  // only the new tiles' fades run for a moment
  Clock::advance(2000);
  testsupport::settle(10, 100);
  // After the fades the number is back at the baseline: the extra tiles brought no loop of their
  // own.
  EXPECT_LE(AnimDriver::activeCount(), running);
  // Covered by another page: nothing ticks.
  app->navigator()->open(new Page, Navigator::Transition::None);
  testsupport::settle(10, 50);
  EXPECT_FALSE(AnimDriver::tickerArmed());
  app->navigator()->pop();
  testsupport::settle(10, 50);
  // The loops must also come back once the page is on top again, not just stop.
  EXPECT_TRUE(AnimDriver::tickerArmed());
  // Hidden (another sub-tab of the library): nothing ticks either.
  tab->hide();
  testsupport::settle(10, 50);
  EXPECT_FALSE(AnimDriver::tickerArmed());
  AnimDriver::setAnimationsDisabled(true);
}

// Follows the tab through its states: moving, at rest after a time without input, woken by the
// pointer, at rest again, woken by a scroll. Coming to rest must stop the loops themselves, so
// both the ticker and the number of active animations are checked.
TEST_F(CertificatesTabTest, AStillTabComesToRestAndInputSetsItGoingAgain) {
  records = manyRecords(120);
  AnimDriver::setAnimationsDisabled(false);
  open(1000);
  ASSERT_TRUE(waitFor([this]() { return !tab->tiles().isEmpty(); }));
  Clock::advance(1000);
  testsupport::settle(10, 100);
  EXPECT_FALSE(tab->isResting());
  EXPECT_TRUE(AnimDriver::tickerArmed());
  // Nothing touched for the rest time: no loop runs and the shared ticker has no timer.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return tab->isResting(); }, 30'000, 8'000, 100));
  testsupport::settle(6, 100);
  EXPECT_FALSE(AnimDriver::tickerArmed());
  EXPECT_EQ(AnimDriver::activeCount(), 0);
  EXPECT_FALSE(tab->bobLoop()->isRunning());
  // Bar and covers are noted at rest, to show first that time passing does not move them, and
  // later that they move on after waking.
  const double phase = tab->flowBar()->phase();
  QList<int> lifts;
  for (CertTile* t : tab->tiles()) lifts << t->lift();
  Clock::advance(5000);
  testsupport::settle(6, 100);
  EXPECT_DOUBLE_EQ(tab->flowBar()->phase(), phase);  // still where it stood
  // The pointer moves over the tab: everything goes on from where it stood.
  QMouseEvent move(QEvent::MouseMove, QPointF(200, 200), tab->mapToGlobal(QPointF(200, 200)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  // Sent to the list's viewport, where a real pointer over the tiles would arrive, so the tab has
  // to notice input that goes to a widget inside it.
  QCoreApplication::sendEvent(tab->list()->viewport(), &move);
  testsupport::settle();
  EXPECT_FALSE(tab->isResting());
  EXPECT_TRUE(tab->bobLoop()->isRunning());
  EXPECT_TRUE(AnimDriver::tickerArmed());
  Clock::advance(400);
  testsupport::settle(6, 33);
  EXPECT_NE(tab->flowBar()->phase(), phase);
  QList<int> later;
  for (CertTile* t : tab->tiles()) later << t->lift();
  EXPECT_NE(later, lifts);
  // A scroll wakes it too.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return tab->isResting(); }, 30'000, 8'000, 100));
  // The offset is set from code, without a wheel or pointer event, so it is the change of position
  // that wakes the tab.
  tab->list()->setOffset(400);
  testsupport::settle();
  EXPECT_FALSE(tab->isResting());
  AnimDriver::setAnimationsDisabled(true);
}

TEST_F(CertificatesTabTest, TheLevelBarFlowsAndTheHeroReadsInBothLooks) {
  records = manyRecords(12);
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // Set before the tab is opened, so each tab is built in the look under test.
    ThemeNotifier::isDarkMode.set(dark);
    for (int width : {420, 1000}) {
      open(width);
      ASSERT_TRUE(waitFor([this]() { return !tab->tiles().isEmpty(); }));
      testsupport::settle();
      testsupport::renderToPng(
          app.get(), QStringLiteral("certificates_tab_%1_%2").arg(dark ? "dark" : "light").arg(width));
      // The hero is the same dark card in both looks; the bar's fill is gold at its start.
      const QImage hero = tab->hero()->grab().toImage();
      // A point 30 below the top edge, in the middle. A grey value under 70 is dark in both looks,
      // so a header that followed the light look would fail.
      const QRgb inside = hero.pixel(hero.width() / 2, 30);
      EXPECT_LT(qGray(inside), 70);
      const QImage bar = tab->flowBar()->grab().toImage();
      // 12 records fill 11/49 of the bar, about 22 %, so a point 4 pixels from the left lies
      // inside the fill.
      EXPECT_TRUE(testsupport::near(bar.pixel(4, bar.height() / 2), QColor::fromRgba(0xFFB07A12), 60));
      // The tile's card carries the page's card colour under its tint at the bottom.
      CertTile* t = tab->tiles()[0];
      // Taken near the bottom right corner, with a wide tolerance of 40 because the card's colour
      // is mixed with the tile's tint there.
      const QImage tile = t->grab().toImage();
      EXPECT_TRUE(
          testsupport::near(tile.pixel(tile.width() - 14, tile.height() - 14), AppColors(dark).card(), 40));
    }
  }
  // Two moments of the bar differ while it runs.
  AnimDriver::setAnimationsDisabled(false);
  // Opened again after animations were turned on, so the tab starts with its loops running. The
  // look is still the dark one from the last pass above.
  open(700);
  certmotion::FlowBar* bar = tab->flowBar();
  Clock::advance(1500);
  testsupport::settle(6, 30);
  const QImage a = bar->grab().toImage();
  Clock::advance(600);
  testsupport::settle(6, 30);
  EXPECT_NE(a, bar->grab().toImage());
}

// The demo reader against the sample service, as ./run.sh shows it: the library's certificates tab.
TEST(CertificatesTabWithTheSampleService, TheDemoReaderFiltersOpensAndReturns) {
  // Stands outside the inner block, so the service outlives the app that talks to it.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  {
    // The block ends the app's life before the session and the sample data are reset below; the
    // app never runs with a session cleared under it.
    VellumoApp app;
    app.resize(1000, 900);
    app.show();
    // The library takes its first sub-tab from this request, so it has to be set before the screen
    // is made.
    NavRequests::pendingLibraryTab = LibraryScreen::kCertificates;
    QPointer<LibraryScreen> page = new LibraryScreen(1);
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    QPointer<CertificatesTab> tab = page->findChild<CertificatesTab*>();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testsupport::pumpUntil([tab]() { return tab && !tab->isLoading(); }));
    testsupport::settle();
    EXPECT_EQ(page->subTab(), LibraryScreen::kCertificates);
    EXPECT_EQ(page->list(LibraryScreen::kCertificates), tab->list());
    ASSERT_GE(tab->items().size(), 10u);
    // Every record carries the ten keys.
    for (const Json& r : tab->items())
      for (const char* key :
           {"cert_code", "story_title", "author_name", "genre", "sub_genre", "reading_seconds",
            "completed_at", "reader_name", "cover_thumb_url", "cover_url"})
        EXPECT_TRUE(r.contains(key)) << key;
    ASSERT_GE(tab->chips().size(), 4);
    EXPECT_TRUE(tab->chipTexts().contains(u8("অন্যান্য · ১")));
    testsupport::renderToPng(&app, QStringLiteral("certificates_tab_sample_reader"));
    // The largest genre.
    CertFilterChip* chip = tab->chips()[1];
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    testsupport::settle();
    ASSERT_TRUE(tab->selectedGenre());
    ASSERT_TRUE(testsupport::pumpUntil([tab]() { return !tab->tiles().isEmpty(); }));
    for (CertTile* t : tab->tiles())
      EXPECT_EQ(CertificatesTab::_genreKey(t->record()), *tab->selectedGenre());
    auto* tap = qobject_cast<certmotion::Tap*>(tab->tiles()[0]->parentWidget());
    ASSERT_TRUE(tap);
    QTest::mouseClick(tap, Qt::LeftButton, {}, tap->rect().center());
    ASSERT_TRUE(testsupport::pumpUntil(
        [&app]() { return qobject_cast<CertificateScreen*>(app.navigator()->top()) != nullptr; }));
    testsupport::settle();
    testsupport::renderToPng(&app, QStringLiteral("certificates_tab_sample_certificate"));
    app.navigator()->pop();
    ASSERT_TRUE(testsupport::pumpUntil([&app, page]() { return app.navigator()->top() == page; }));
    // Closing the certificate starts a reload. Its reply must be in before the check below, which
    // asks whether the chosen genre lives through that reload.
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->selectedGenre());  // the genre is still there after the reload
    // Clears the library away while the app is still there, so its widgets are deleted in an
    // orderly way before the block ends.
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  // These are shared by the whole program and would carry the demo reader's session and requests
  // into the next test.
  NavRequests::pendingLibraryTab.reset();
  sessionToken.reset();
  sessionUser.reset();
  sample::resetGeneralState();
}

// The statistics page opened over a page pushed over the profile: its certificates button goes back
// to the main navigation, which opens the library on the certificates.
TEST(CertificatesTabWithTheSampleService, TheStatisticsLinkOverTheProfileOpensLibrarySubTab4) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  {
    VellumoApp app;
    app.resize(480, 900);
    app.show();
    auto* frame = new MainNavigationScreen;
    app.navigator()->replaceAll(frame, Navigator::Transition::None);
    testsupport::settle(4);
    frame->select(MainNavigationScreen::kProfileTab);
    testsupport::settle(4);
    ASSERT_EQ(frame->index(), MainNavigationScreen::kProfileTab);
    // A plain page between the profile and the statistics, so that going back means closing two
    // pages, not one.
    app.navigator()->open(new Page, Navigator::Transition::None);
    auto* stats = new ReadingStatsScreen;
    app.navigator()->open(stats, Navigator::Transition::None);
    ASSERT_TRUE(testsupport::pumpUntil([stats]() { return !stats->isLoading(); }));
    testsupport::settle();
    ASSERT_EQ(app.navigator()->depth(), 3);
    auto* button = stats->findChild<QPushButton*>(QStringLiteral("allCertificates"));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // A depth of 1 shows that both pages above the main navigation were closed.
    ASSERT_TRUE(testsupport::pumpUntil([&app]() { return app.navigator()->depth() == 1; }));
    testsupport::settle(6);
    // The same frame as at the start: the link returns to it and does not build a new one on top.
    EXPECT_EQ(app.navigator()->top(), frame);
    EXPECT_EQ(frame->index(), MainNavigationScreen::kLibraryTab);
    auto* library = qobject_cast<LibraryScreen*>(frame->currentPage());
    ASSERT_TRUE(library);
    EXPECT_EQ(library->subTab(), LibraryScreen::kCertificates);
    // The request was used up when the library opened. If it stayed set, the next visit to the
    // library would land on the certificates again.
    EXPECT_FALSE(NavRequests::pendingLibraryTab);
    auto* tab = library->findChild<CertificatesTab*>();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testsupport::pumpUntil([tab]() { return !tab->isLoading(); }));
    EXPECT_TRUE(tab->isVisible());
    EXPECT_FALSE(tab->items().empty());
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  sessionToken.reset();
  sessionUser.reset();
  sample::resetGeneralState();
}

}  // namespace
