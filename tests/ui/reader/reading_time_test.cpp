// The reader's reading time and outbox against the sample service: a finished demo book earns the
// certificate banner while the reader is open, the close waits for the report (at most 2 s) so the
// story page and continue-reading see the new percent, time read offline goes out once on the next
// opening, and a certificate with no reader shown becomes a snack.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "core/read_progress.h"
#include "core/ui/navigator.h"
#include "fake_service/fake_service.h"
#include "screens/reader/episode_reader_screen.h"
#include "screens/rewards/certificate_screen.h"
#include "services/api_service.h"
#include "services/download_service.h"
#include "services/reader_books.h"
#include "services/reading_api.h"
#include "services/reading_outbox.h"
#include "services/reading_time_tracker.h"
#include "services/session.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace {

// Reads books in the running program on a clock the tests move themselves, then compares what the
// reader counted with what the sample service and the local outbox hold. Key presses turn pages,
// the clock is advanced between them, and the back arrow closes the reader, which sends its report
// on the way out. A report that cannot be delivered stays in the outbox and goes out at a later
// opening. Tests switch the network by pointing NetClient at a stalled or dead service, and the
// order matters: a book must be open or downloaded before its service goes away.
class ReadingTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ThemeNotifier::isDarkMode.set(false);
    // The progress map is static and would otherwise carry percents from one test into the next.
    ReadProgress::parts.clear();
    ReaderBooks::resetForTests();
    ReadingOutbox::resetForTests();
    DownloadService::_useBaseFolderForTests(sample.iso.folder());
    DownloadService::resetForTests();
    ASSERT_TRUE(sample.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
    app = std::make_unique<VellumoApp>();
    app->resize(700, 640);
    app->show();
    // The reading tests need an active window; the first one asserts it before any time is
    // counted.
    QApplication::setActiveWindow(app.get());
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
  }
  void TearDown() override {
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A send still under way works on the outbox, so it has to end before the entries are reset.
    testsupport::pumpUntil([]() { return !ReadingOutbox::draining.value(); });
    ReadingOutbox::resetForTests();
    DownloadService::resetForTests();
    DownloadService::_useBaseFolderForTests({});
    ReaderBooks::resetForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  bool openReader(int partId) {
    reader = new EpisodeReaderScreen(partId, 151, QString());
    app->navigator()->push(reader, Navigator::Transition::None);
    testsupport::settle();
    // Two waits in order: first the page is readable, then the whole book is laid out, so page
    // counts and part numbers are final when a test begins to turn pages.
    return testsupport::pumpUntil(
               [this]() { return reader->state() == EpisodeReaderScreen::State::Reading; }) &&
           testsupport::pumpUntil([this]() { return reader->book().complete(); });
  }
  void key(int k) {
    QTest::keyClick(reader, Qt::Key(k));
    testsupport::settle();
  }
  // The back arrow, as a reader closes the page; answers when the page is gone from the stack.
  bool back() {
    QTest::mouseClick(reader->backButton(), Qt::LeftButton);
    // Once the screen is deleted reader.data() is null, which differs from the page on top as
    // well, so both ways of leaving count as gone.
    return testsupport::pumpUntil([this]() { return app->navigator()->top() != reader.data(); }, 5000,
                                  10'000);
  }
  // A call that does not finish becomes an empty reply, so the test fails on a missing value and
  // not on an empty optional.
  Json details() { return testsupport::run(ApiService::getStoryDetails(151)).value_or(ApiReply()).data; }
  Json continueItem() {
    const ApiReply r = testsupport::run(ApiService::getContinueReading()).value_or(ApiReply());
    for (const Json& i : asList(r["items"]))
      if (asInt(json::at(i, "story_id")) == 151) return i;
    // An empty object means that the story is not in the list; the field checks of the caller then
    // fail.
    return Json::object();
  }

  testsupport::SampleOnLoopback sample;
  std::unique_ptr<VellumoApp> app;
  QPointer<EpisodeReaderScreen> reader;
};

TEST_F(ReadingTimeTest, ReadingPartOneThenClosingShowsTheNewPercentAtOnce) {
  ASSERT_TRUE(openReader(1010));
  ASSERT_TRUE(reader->window()->isActiveWindow());
  // Goes on until the first page of the second part is shown. The first part has then been passed
  // completely and the second just begun, which is where the 100 and the value above 0 below come
  // from.
  while (reader->book().page(reader->currentPage()).part == 0) {
    key(Qt::Key_Right);
    Clock::advance(4000);  // reading, with a key now and then
  }
  // Read before the close, while the tracker still exists. At 4 seconds a page, three turns
  // already give 12, more than the 10 asked for.
  const qint64 counted = reader->tracker()->countedSeconds();
  EXPECT_GT(counted, 10);
  ASSERT_TRUE(back());
  // The reports are in before the page left: the story page and continue-reading read them.
  const Json d = details();
  const Json& eps = asList(json::at(d, "episodes"));
  ASSERT_GE(eps.size(), 2u);
  EXPECT_EQ(asInt(json::at(eps[0], "my_percent")), 100);
  EXPECT_GT(asInt(json::at(eps[1], "my_percent")), 0);
  const Json item = continueItem();
  // Part 1010 is finished, so the next one to read is 1011, although the reader was closed on a
  // page of it.
  EXPECT_EQ(asInt(json::at(item, "next_episode_id")), 1011);
  EXPECT_EQ(json::at(item, "is_finished"), Json(false));
  // An empty outbox means the reports were accepted and nothing is waiting for a second try.
  EXPECT_TRUE(ReadingOutbox::entries().isEmpty());
}

TEST_F(ReadingTimeTest, FinishingTheDemoBookShowsTheBannerAndTheCertificatePage) {
  ASSERT_TRUE(openReader(1010));
  const int total = reader->book().pageCount();
  // Stops on the last page, index total - 1: with 10 pages the loop ends at 9.
  while (reader->currentPage() < total - 1) {
    key(Qt::Key_Right);
    Clock::advance(1000);
  }
  // The banner depends on the service's answer to a report, so it is waited for and not expected
  // right after the last key.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return reader->certificateBanner() != nullptr; }));
  EXPECT_TRUE(reader->certificateBanner()->isVisible());
  testsupport::renderToPng(app.get(), QStringLiteral("reader_certificate_banner"));
  const QList<Json> earned = sample::earnedCertificates(1);
  ASSERT_EQ(earned.size(), 1);
  for (const char* k : {"cert_code", "story_title", "author_name", "genre", "sub_genre", "reading_seconds",
                        "completed_at", "reader_name", "cover_thumb_url", "cover_url"})
    EXPECT_TRUE(earned[0].contains(k)) << k;
  EXPECT_GT(asInt(json::at(earned[0], "reading_seconds")), 0);

  QTest::mouseClick(reader->certificateButton(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<CertificateScreen*>(app->navigator()->top()) != nullptr; }));
  // The page gets the reply's object unchanged; the list of the reader's certificates holds it.
  const Json shown = dynamic_cast<CertificateScreen*>(app->navigator()->top())->record;
  EXPECT_EQ(json::at(shown, "cert_code"), json::at(earned[0], "cert_code"));
  const ApiReply list = testsupport::run(ReadingApi::getMyCertificates()).value_or(ApiReply());
  EXPECT_EQ(asList(list["certificates"])[0], shown);
}

TEST_F(ReadingTimeTest, ACertificateWithNoReaderShownIsASnack) {
  // Only the plain page from SetUp is on the stack, so there is no reader to carry a banner and
  // the message has to go to the program's messenger.
  EpisodeReaderScreen::certificateEarned(Json{{"cert_code", "X"}});
  EXPECT_EQ(Messenger::root()->currentText(), EpisodeReaderScreen::kCertSnack);
}

TEST_F(ReadingTimeTest, CloseWaitsAtMostTwoSecondsForAStalledServiceAndNotForAQuickOne) {
  ASSERT_TRUE(openReader(1010));
  key(Qt::Key_Right);
  Clock::advance(5000);
  // Quick: gone as soon as the report is in.
  qint64 t0 = Clock::steadyMs();
  ASSERT_TRUE(back());
  EXPECT_LT(Clock::steadyMs() - t0, 200);
  EXPECT_TRUE(ReadingOutbox::entries().isEmpty());

  // Stalled: the page leaves after 2 s; the entry stays for later.
  FakeService stalled;
  stalled.fallback([](const FakeRequest&) {
    FakeResponse r;
    r.stall = true;
    return r;
  });
  // The reader opens while the sample service still answers. The transport is switched just before
  // the close, so the closing report is the one that stalls.
  ASSERT_TRUE(openReader(1011));
  key(Qt::Key_Right);
  Clock::advance(5000);
  NetClient::setTransportForTests(stalled.baseUrl() + QStringLiteral("/api/"));
  t0 = Clock::steadyMs();
  ASSERT_TRUE(back());
  const qint64 waited = Clock::steadyMs() - t0;
  // Both limits matter: leaving earlier would give up on a slow report too soon, and 200 ms more
  // is the slack for ending the wait. With the 2 s limit that is 2000 to 2199 ms.
  EXPECT_GE(waited, EpisodeReaderScreen::kCloseWaitMs);
  EXPECT_LT(waited, EpisodeReaderScreen::kCloseWaitMs + 200);
  EXPECT_EQ(ReadingOutbox::entries().size(), 1);
}

TEST_F(ReadingTimeTest, TimeReadOfflineIsSentOnceWhenTheReaderNextOpensOnline) {
  // The story is stored on the device first, as the reader below has to open it with every request
  // dropped.
  ASSERT_TRUE(testsupport::run(DownloadService::download(151)).value_or(DownloadAnswer{}).success);
  FakeService dead;
  dead.fallback([](const FakeRequest&) { return FakeResponse::dropped(); });
  NetClient::setTransportForTests(dead.baseUrl() + QStringLiteral("/api/"));
  ASSERT_TRUE(openReader(1012));
  for (int i = 0; i < 3; ++i) {
    key(Qt::Key_Right);
    Clock::advance(10'000);
  }
  ASSERT_TRUE(back());
  ASSERT_EQ(ReadingOutbox::entries().size(), 1);
  const qint64 seconds = asInt(json::at(ReadingOutbox::entries()[0], "seconds"));
  // Three pages of 10 seconds make 30; the limit of 25 leaves room for a little time not counted.
  EXPECT_GE(seconds, 25);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The failed attempt must be over before the network returns. Otherwise it could deliver the
  // entry before the count below is taken, and the next opening would have nothing to send.
  testsupport::pumpUntil([]() { return !ReadingOutbox::draining.value(); });

  // Online again: the next opening sends it, once.
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(sample.service.port()));
  const int before = sample::acceptedReports();
  ASSERT_TRUE(openReader(0));
  ASSERT_TRUE(testsupport::pumpUntil([]() { return ReadingOutbox::entries().isEmpty(); }));
  // Exactly one more: none would mean the time was lost, two that it was counted twice.
  EXPECT_EQ(sample::acceptedReports(), before + 1);
  // Index 2 is the third episode, part 1012, which was read offline. The service must now agree
  // with the percent kept locally.
  EXPECT_EQ(asInt(json::at(asList(json::at(details(), "episodes"))[2], "my_percent")),
            asInt(ReadProgress::parts.value(1012)));
}

}  // namespace
