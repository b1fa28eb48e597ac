// The player page, the mini bar and the continue-listening shelf driven like a listener against a
// fake player: the parts each book shows, the seek bar and its drag, the option tiles and sheets, the
// offline tile, the purchase prompt (one at a time, from the top-most player page), the strip's
// lines and buttons, the shelf's cards and its remove question, and closing mid-operation.
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_routes.h"
#include "core/ui/scroll_list.h"
#include "fake_audio_player.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "screens/shell/audio_mini_bar.h"
#include "screens/audio/audio_widgets.h"
#include "screens/audio/audiobook_player_screen.h"
#include "widgets/audio/continue_listening_row.h"
#include "screens/purchase/buy_book_screen.h"
#include "screens/story/story_detail_screen.h"
#include "services/audio_offline_service.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audiobook_entry_button.h"
#include "widgets/lux/lux_kit.h"

namespace {

using testsupport::FakeAudioPlayer;

// Clicks the centre of w unless another point is given, then lets the page settle.
// QPoint::isNull() is true for (0, 0), so asking for the top left corner gives the centre instead.
// A failed ASSERT here returns from this helper alone; the calling test runs on.
void press(QWidget* w, QPoint at = {}) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
  testsupport::settleAndReap();
}

// Builds a book whose ids can be worked out by hand: chapter k has id × 10 + k and number k + 1.
// locked holds zero-based positions, and a locked chapter gets no URL. playerBook(4, 3, {2}) gives
// chapters 40, 41 and 42, the third locked, with a total of 1800 seconds. Several tests below rely
// on these ids.
AbBook playerBook(qint64 id, int n, QList<int> locked = {}, bool chaptered = true) {
  AbBook b;
  b.storyId = id;
  b.storyTitle = QStringLiteral("শোনার বই");
  b.authorName = QStringLiteral("লেখিকা");
  b.narrator = QStringLiteral("কথক");
  b.chaptered = chaptered;
  for (int k = 0; k < n; ++k) {
    AbChapter c;
    c.id = id * 10 + k;
    c.n = k + 1;
    c.durationSec = 600;
    c.title = QStringLiteral("অধ্যায়ের নাম %1").arg(k + 1);
    c.locked = locked.contains(k);
    if (!c.locked) c.url = QStringLiteral("https://x.test/%1.mp3").arg(c.id);
    b.chapters << c;
  }
  b.totalSec = 600 * n;
  return b;
}

// Collects the label texts of the sheet's rows in child order. An elided label carries its whole
// text in the fullText property; a label without that property gives an empty string there, so its
// plain text comes through alone. Both parts are joined, so a label that filled both would appear
// as two texts run together.
QStringList rowTexts(QWidget* sheet) {
  QStringList out;
  for (QWidget* row : sheet->findChildren<QWidget*>(QStringLiteral("sheetRow")))
    for (QLabel* l : row->findChildren<QLabel*>()) out << l->property("fullText").toString() + l->text();
  return out;
}

// Puts a whole app on top of a fake audio player and a fake web service. Members are destroyed in
// reverse order, so the app would go before the fakes it talks to even without the explicit reset
// in TearDown.
struct PlayerPage : ::testing::Test {
  testsupport::Isolation iso;
  testsupport::FakeAudio audio;
  FakeService fake;
  std::unique_ptr<VellumoApp> app;

  // The transport and the offline folder are redirected before the app is built, so anything the
  // app asks for while starting already goes to the fake service and to this test's own folder.
  // The plain first page gives the tests something to return to when a player page is popped.
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    AudioOfflineService::_useBaseFolderForTests(iso.folder());
    AudioOfflineService::resetForTests();
    app = std::make_unique<VellumoApp>();
    app->resize(480, 900);
    app->show();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  // Sheets and pages are closed and reaped while the app and the fakes still exist, and only then
  // is the app destroyed. The offline store, transport and session are static, so they are put
  // back by hand or they would carry over into the next test.
  void TearDown() override {
    app->overlays()->closeAll();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
    app.reset();
    AudioOfflineService::resetForTests();
    AudioOfflineService::_useBaseFolderForTests({});
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  FakeAudioPlayer* player() const { return audio.player(); }
  // The assertion checks that the operation finished, not that it succeeded: run() gives an outer
  // optional for the finish, and openBook's own answer inside it can still be a message for the
  // listener. at is a zero-based position, so 2 starts at the third chapter.
  void openBook(const AbBook& b, std::optional<int> at = std::nullopt, bool autoplay = true) {
    ASSERT_TRUE(testsupport::run(AudioPlayerService::I().openBook(b, at, autoplay)));
    testsupport::settleAndReap();
  }
  // The page returned belongs to the navigator and is destroyed after it is popped and reaped. A
  // test that looks at it after a pop must hold it in a QPointer or compare just the address.
  AudiobookPlayerScreen* push(std::function<void()> onBuy = {}) {
    auto* page = new AudiobookPlayerScreen(std::move(onBuy));
    app->navigator()->open(page, Navigator::Transition::None);
    testsupport::settleAndReap();
    return page;
  }
  QWidget* sheet() const { return app->overlays()->topContent(); }
  // Needs an open sheet, since sheet() is used without a null check. The rows are counted from
  // zero in the order the sheet shows them.
  void pickRow(int i) {
    QList<QWidget*> rows = sheet()->findChildren<QWidget*>(QStringLiteral("sheetRow"));
    ASSERT_LT(i, rows.size());
    press(rows[i]);
  }
  // Gives "none" when the tile or its label is absent, so a comparison fails with a readable text
  // instead of a null pointer crash.
  QString tileLabel(AudiobookPlayerScreen* p, const char* tile) {
    QWidget* t = p->part(QString::fromLatin1(tile));
    if (!t) return "none";
    auto* l = t->findChild<QLabel*>(QStringLiteral("tileLabel"));
    return l ? l->text() : "none";
  }
};

}  // namespace

TEST(PlayerTexts, SpeedSleepPromptAndSheets) {
  const QList<QPair<double, QString>> speeds = {
      {1.0, "১× গতি"}, {1.25, "১.২৫× গতি"}, {0.75, "০.৭৫× গতি"}, {1.5, "১.৫× গতি"}, {2.0, "২× গতি"}};
  for (const auto& [v, text] : speeds) EXPECT_EQ(AudiobookPlayerScreen::speedLabel(v), text) << v;
  EXPECT_EQ(AudiobookPlayerScreen::sleepLabel(std::nullopt), "ঘুমের টাইমার");
  // Seconds are rounded up to whole minutes: 61 reads as two minutes left, 60 as one. The value -1
  // is not a time but the mark for stopping at the end of the chapter, and no value at all means
  // no timer is set.
  EXPECT_EQ(AudiobookPlayerScreen::sleepLabel(61), "২ মিনিট বাকি");
  EXPECT_EQ(AudiobookPlayerScreen::sleepLabel(60), "১ মিনিট বাকি");
  EXPECT_EQ(AudiobookPlayerScreen::sleepLabel(-1), "অধ্যায় শেষে");

  // Minute rows never carry the mark; the end-of-chapter row does while it is set.
  const auto marks = [](const QList<AudiobookPlayerScreen::Option>& o) {
    QList<bool> m;
    for (const auto& x : o) m << x.selected;
    return m;
  };
  // There are seven rows: no timer first, five lengths of time, and the end of the chapter last.
  // Even 600 marks nothing, although a ten minute row exists, because the value is the time left
  // and soon matches no row. The sheet tests below pick rows by these positions.
  EXPECT_EQ(marks(AudiobookPlayerScreen::sleepOptions(-1)),
            (QList<bool>{false, false, false, false, false, false, true}));
  EXPECT_EQ(marks(AudiobookPlayerScreen::sleepOptions(600)), (QList<bool>(7, false)));
  EXPECT_EQ(marks(AudiobookPlayerScreen::sleepOptions(std::nullopt)).first(), true);
  EXPECT_EQ(AudiobookPlayerScreen::sleepOptions(std::nullopt)[1].label, "১০ মিনিট পরে থামবে");
  const auto speedRows = AudiobookPlayerScreen::speedOptions(1.25);
  // The six rows start at 0.75×, then 1× and 1.25×, so the mark for 1.25 falls on position 2. The
  // sheet test picks that same row by its number.
  EXPECT_EQ(marks(speedRows), (QList<bool>{false, false, true, false, false, false}));
  EXPECT_EQ(speedRows[1].label, "১×  (স্বাভাবিক)");
  EXPECT_EQ(speedRows[0].label, "০.৭৫×");

  // Prompt texts.
  AbBook b = playerBook(3, 2, {1});
  // One book is changed step by step from here on, so earlier fields stay set unless they are
  // overwritten. The price of 120 and the 15 free minutes are still there in the later cases.
  b.saleMode = QStringLiteral("separate");
  b.audioPrice = 120;
  b.freeMinutes = 15;
  auto t = AudiobookPlayerScreen::promptTexts(b);
  EXPECT_EQ(t.free, "ফ্রি ১৫ মিনিট শেষ");
  EXPECT_EQ(t.heading, "পুরোটা শুনতে অডিও বুকটি কিনুন");
  EXPECT_EQ(t.body, "অডিও বুকের দাম ৳১২০ — কেনার সাথে সাথেই পুরোটা শুনতে পারবেন।");
  EXPECT_EQ(t.button, "অডিও বুক কিনুন · ৳১২০");
  // The sale mode is still separate and the price still 120, yet the texts speak of buying the
  // book and name no price: the standalone kind is decided before the sale mode.
  b.kind = QStringLiteral("standalone");
  t = AudiobookPlayerScreen::promptTexts(b);
  EXPECT_EQ(t.body, "বইটি কিনলেই পুরো অডিও শুনতে পারবেন।");
  EXPECT_EQ(t.heading, "পুরোটা শুনতে বইটি কিনুন");
  EXPECT_EQ(t.button, "বইটি কিনুন");
  b.kind = QStringLiteral("book");
  b.saleMode = QStringLiteral("bundle");
  // With full access the line about the used-up free minutes is empty, although freeMinutes is
  // still 15.
  b.fullAccess = true;
  t = AudiobookPlayerScreen::promptTexts(b);
  EXPECT_EQ(t.body, "বইটি কিনলেই পুরো অডিও বই সাথে পাবেন — আলাদা দাম নেই।");
  EXPECT_TRUE(t.free.isEmpty());

  AbChapter c;
  c.durationSec = 120;
  EXPECT_EQ(AudiobookPlayerScreen::chapterSubtitle(c), "২ মিনিট");
  c.sample = true;
  EXPECT_EQ(AudiobookPlayerScreen::chapterSubtitle(c), "২ মিনিট · ফ্রি");
  // The chapter is still a sample here, so a limit takes precedence over the plain free mark: 60
  // seconds gives one free minute out of two.
  c.limitSec = 60;
  EXPECT_EQ(AudiobookPlayerScreen::chapterSubtitle(c), "২ মিনিট · ১ মিনিট ফ্রি");
}

TEST_F(PlayerPage, PartsOfChapteredAndPlainBooks) {
  AudiobookPlayerScreen* p = push();
  ASSERT_NE(p->nothingLabel(), nullptr);
  EXPECT_EQ(p->nothingLabel()->text(), "কিছু বাজছে না");
  // Nothing plays, yet the page can be left: the chevron, and Esc.
  ASSERT_NE(p->part("minimizeButton"), nullptr);
  QTest::keyClick(p, Qt::Key_Escape);
  testsupport::settleAndReap();
  // The page left by Esc may already be destroyed, so just its address is compared and nothing is
  // read through p until it is assigned again.
  EXPECT_NE(app->navigator()->top(), p);
  p = push();
  press(p->part("minimizeButton"));
  EXPECT_NE(app->navigator()->top(), p);
  p = push();

  // The page is already open with nothing playing when the book arrives, so this also checks that
  // an open page builds its controls by itself, with no need to reopen it.
  openBook(playerBook(4, 3));
  for (const char* name : {"chapterPill", "prevButton", "nextButton", "listButton", "chaptersTile"})
    EXPECT_NE(p->part(name), nullptr) << name;
  EXPECT_EQ(p->nothingLabel(), nullptr);
  EXPECT_EQ(p->part("listSpacer"), nullptr);
  auto* pill = p->part("chapterPill")->findChild<QLabel*>(QStringLiteral("pillText"));
  EXPECT_EQ(pill->property("fullText").toString(), "অধ্যায় ১ — অধ্যায়ের নাম 1");
  // The end of the first item moves playback to chapter 2. The pill is looked up again afterwards,
  // because the label found before may have been replaced. Its chapter number is written in
  // Bengali digits, while the digit in the name comes from QString::arg and stays Latin.
  player()->endItem();
  testsupport::settleAndReap();
  pill = p->part("chapterPill")->findChild<QLabel*>(QStringLiteral("pillText"));
  EXPECT_EQ(pill->property("fullText").toString(), "অধ্যায় ২ — অধ্যায়ের নাম 2");
  EXPECT_EQ(tileLabel(p, "chaptersTile"), "৩ অধ্যায়");
  EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("playerByline"))->text(), "লেখিকা · কণ্ঠে কথক");
  testsupport::renderToPng(app.get(), QStringLiteral("audio_player_light_480"));
  // The play disc: the accent gradient away from its icon, glowing.
  const QImage img = app->grab().toImage();
  QWidget* disc = p->part("playButton");
  const QColor face = QColor::fromRgb(img.pixel(disc->mapTo(app.get(), QPoint(12, 38))));
  EXPECT_GT(face.blue(), face.green() + 40) << face.name().toStdString();

  // A book that is not chaptered has one continuous sound for the listener, so the chapter
  // controls vanish from the same open page. A 48 px spacer stands where the list button was,
  // which keeps the rest of the row from shifting.
  openBook(playerBook(5, 2, {}, false));
  for (const char* name : {"chapterPill", "prevButton", "nextButton", "listButton", "chaptersTile"})
    EXPECT_EQ(p->part(name), nullptr) << name;
  ASSERT_NE(p->part("listSpacer"), nullptr);
  EXPECT_EQ(p->part("listSpacer")->width(), 48);
}

TEST_F(PlayerPage, TheControlsFitTheWindowAndTheCoverGivesWay) {
  openBook(playerBook(4, 3));
  struct Window {
    int w, h;
    bool fits;  // every control inside the page without scrolling
  } windows[] = {
      {1280, 720, true}, {1920, 1080, true}, {900, 700, true}, {480, 900, true}, {1280, 480, false}};
  // Each size gets a fresh page that is popped at the end of the round. At 1280 × 480 there is too
  // little height for everything, so the controls' position is not checked there, but the cover
  // must still keep between 120 and 260 px.
  for (const Window& win : windows) {
    SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
    app->resize(win.w, win.h);
    testsupport::settleAndReap();
    AudiobookPlayerScreen* p = push();
    // The predicate settles the page on each try, because the controls may appear only after
    // further events. It asks for visibility as well as existence, since a part that exists but is
    // not yet shown has no useful geometry.
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      testsupport::settleAndReap();
      QWidget* next = p->part("nextButton");
      return next && next->isVisible();
    }));
    testsupport::settleAndReap();
    testsupport::renderToPng(app.get(), QStringLiteral("audio_player_fit_%1x%2").arg(win.w).arg(win.h));
    for (const char* name : {"playButton", "prevButton", "nextButton", "speedTile"}) {
      QWidget* part = p->part(QString::fromLatin1(name));
      ASSERT_TRUE(part) << name;
      // The position is mapped into the page so that it can be compared with the page's height,
      // whatever widgets lie between. QRect::bottom() is top + height − 1, so a control ending
      // flush with a 900 px page gives 899 and passes.
      const QRect at(part->mapTo(p, QPoint()), part->size());
      if (win.fits) {
        EXPECT_LE(at.bottom(), p->height()) << name;
      }
    }
    auto* cover = p->findChild<LuxCover*>();
    ASSERT_TRUE(cover);
    EXPECT_GE(cover->width(), 120);
    EXPECT_LE(cover->width(), 260);
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

TEST_F(PlayerPage, WithoutASoundDeviceTheListenerIsToldSo) {
  // The backend is taken away before any book is opened, so the service finds none when it needs a
  // player.
  Platform::setAudioBackend(nullptr);
  AudiobookPlayerScreen* p = push();
  const auto answer =
      testsupport::run(AudioPlayerService::I().openBook(playerBook(4, 3), std::nullopt, true));
  // Two optionals are nested here: the outer one says that the operation finished in time, the
  // inner one is the message it answered with. Opening does finish; its answer is the notice that
  // there is no sound.
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::optional<QString>(AudioPlayerService::kNoSound));
  testsupport::settleAndReap();
  ASSERT_TRUE(app->messenger()->isShowing());
  EXPECT_EQ(app->messenger()->currentText(), AudioPlayerService::kNoSound);
  // Each press of play says it again.
  app->messenger()->hideCurrent();
  // The first notice was hidden just above, so the one awaited after the press can come from that
  // press alone.
  ASSERT_TRUE(testsupport::pumpUntil([&]() {
    testsupport::settleAndReap();
    return p->part("playButton") != nullptr;
  }));
  press(p->part("playButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->messenger()->isShowing(); }));
  EXPECT_EQ(app->messenger()->currentText(), AudioPlayerService::kNoSound);
  EXPECT_FALSE(AudioPlayerService::I().playing.value());
}

// The player exists but no sound comes (no output device, an item it cannot decode): every press
// of play is answered, each with its own message.
TEST_F(PlayerPage, APlayerThatCannotSoundIsAnsweredOnEveryPress) {
  const std::pair<AudioFailure, QString> cases[] = {
      {AudioFailure::noOutput, AudioPlayerService::kNoSound},
      {AudioFailure::unplayable, AudioPlayerService::kPlayFailed},
  };
  for (const auto& [why, text] : cases) {
    SCOPED_TRACE(text.toStdString());
    // Opened without autoplay, so play is not asked for yet. The failure is set after opening
    // because the fake player may not exist before a book is opened, and the calls are cleared
    // last, so the count of three at the end covers just the three presses.
    openBook(playerBook(4, 3), std::nullopt, false);
    player()->playFails = why;
    player()->calls.clear();
    AudiobookPlayerScreen* p = push();
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      testsupport::settleAndReap();
      return p->part("playButton") != nullptr;
    }));
    // The trailing underscore matters: a loop variable called press would hide the press() helper
    // used inside the loop.
    for (int press_ = 0; press_ < 3; ++press_) {
      SCOPED_TRACE(press_);
      app->messenger()->hideCurrent();
      testsupport::settleAndReap();
      ASSERT_FALSE(app->messenger()->isShowing());
      press(p->part("playButton"));
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->messenger()->isShowing(); }));
      EXPECT_EQ(app->messenger()->currentText(), text);
      EXPECT_FALSE(AudioPlayerService::I().playing.value());
    }
    EXPECT_EQ(player()->calls.count(QStringLiteral("play")), 3);
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

TEST_F(PlayerPage, SeekBarAndItsDrag) {
  openBook(playerBook(4, 2));
  AudiobookPlayerScreen* p = push();
  // No length yet: disabled at 0.
  player()->moveTo(4'000);
  testsupport::settleAndReap();
  // Without a length there is no share to show and nothing to seek to. The position is still shown
  // as 0:04, while the time remaining is held at zero rather than worked out as a negative number.
  EXPECT_FALSE(p->slider()->isEnabled());
  EXPECT_EQ(p->slider()->value(), 0);
  EXPECT_EQ(p->positionLabel()->text(), "০:০৪");
  EXPECT_EQ(p->remainingLabel()->text(), "-০:০০");
  // Ten minutes: drag to the middle, see the times, release to seek.
  player()->setDuration(600'000);
  testsupport::settleAndReap();
  ASSERT_TRUE(p->slider()->isEnabled());
  SeekSlider* s = p->slider();
  // The track is inset 4 px at both ends. A slider 408 px wide has a 400 px track, whose middle is
  // at 4 + 200 = 204. With an odd width the integer division lands half a pixel to the left, so
  // the fraction is read back below instead of being taken as exactly 0.5.
  const QPoint mid(4 + (s->width() - 8) / 2, s->height() / 2);
  QTest::mousePress(s, Qt::LeftButton, {}, QPoint(10, mid.y()));
  // Qt reports a move during a drag with NoButton as its cause and the held button in the button
  // state. The event is built by hand to carry exactly that.
  QMouseEvent move(QEvent::MouseMove, QPointF(mid), s->mapToGlobal(QPointF(mid)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(s, &move);
  testsupport::settleAndReap();
  ASSERT_TRUE(p->dragFraction().has_value());
  EXPECT_NEAR(*p->dragFraction(), 0.5, 0.01);
  const double f = *p->dragFraction();
  // The label follows the finger before anything is sought: the fraction times 600,000 ms, rounded
  // to a whole millisecond. At 0.5 that is 300,000 ms, five minutes both passed and left. The
  // release must then seek to the same rounded value.
  EXPECT_EQ(p->positionLabel()->text(), bnClock(std::chrono::milliseconds(std::llround(600'000 * f))));
  if (f == 0.5) {
    EXPECT_EQ(p->positionLabel()->text(), "৫:০০");
    EXPECT_EQ(p->remainingLabel()->text(), "-৫:০০");
  }
  QTest::mouseRelease(s, Qt::LeftButton, {}, mid);
  testsupport::settleAndReap();
  EXPECT_EQ(player()->lastCall(), QStringLiteral("seek %1").arg(std::llround(600'000 * f)));
  EXPECT_FALSE(p->dragFraction().has_value());
  // Exactly half: the release seeks 300,000 ms.
  s->onReleased(0.5);
  // The handler was called directly, with no mouse involved, so this number holds whatever width
  // the slider has.
  EXPECT_EQ(player()->lastCall(), "seek 300000");
}

TEST_F(PlayerPage, SpeedAndSleepTilesWithTheirSheets) {
  openBook(playerBook(4, 2));
  AudiobookPlayerScreen* p = push();
  EXPECT_EQ(tileLabel(p, "speedTile"), "১× গতি");
  EXPECT_FALSE(p->part("speedTile")->property("on").toBool());
  press(p->part("speedTile"));
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->findChildren<QWidget*>(QStringLiteral("sheetRow")).size(), 6);
  // Position 2 is 1.25×. The choice closes the sheet and must reach three places: the service's
  // value, the fake player's rate and the tile's label.
  pickRow(2);
  EXPECT_EQ(app->overlays()->count(), 0);
  EXPECT_EQ(AudioPlayerService::I().speed.value(), 1.25);
  EXPECT_EQ(player()->rate, 1.25);
  EXPECT_EQ(tileLabel(p, "speedTile"), "১.২৫× গতি");
  EXPECT_TRUE(p->part("speedTile")->property("on").toBool());
  press(p->part("speedTile"));
  EXPECT_TRUE(sheet()->findChildren<QWidget*>(QStringLiteral("sheetRow"))[2]->property("selected").toBool());
  app->overlays()->dismissTop();
  testsupport::settleAndReap();
  // The speed is kept by the service and not by the page, so it is put back to normal before the
  // sleep part goes on.
  AudioPlayerService::I().setSpeed(1.0);

  // Sleep: end of chapter is marked; 61 s left reads two minutes.
  press(p->part("sleepTile"));
  pickRow(6);
  EXPECT_EQ(AudioPlayerService::I().sleep.value(), -1);
  EXPECT_EQ(tileLabel(p, "sleepTile"), "অধ্যায় শেষে");
  press(p->part("sleepTile"));
  QList<QWidget*> rows = sheet()->findChildren<QWidget*>(QStringLiteral("sheetRow"));
  EXPECT_TRUE(rows.last()->property("selected").toBool());
  pickRow(1);  // ten minutes
  EXPECT_EQ(AudioPlayerService::I().sleep.value(), 600);
  // The remaining time is set directly instead of letting a countdown run. 61 seconds is one past
  // the minute, so the label must round up to two, and no row of the sheet may be marked.
  AudioPlayerService::I().sleep.set(61);
  testsupport::settleAndReap();
  EXPECT_EQ(tileLabel(p, "sleepTile"), "২ মিনিট বাকি");
  press(p->part("sleepTile"));
  for (QWidget* r : sheet()->findChildren<QWidget*>(QStringLiteral("sheetRow")))
    EXPECT_FALSE(r->property("selected").toBool());
  testsupport::renderToPng(app.get(), QStringLiteral("audio_player_sleep_sheet_light"));
  app->overlays()->dismissTop();
  testsupport::settleAndReap();
  AudioPlayerService::I().setSleep(0);
}

TEST_F(PlayerPage, OfflineTile) {
  AbBook b = playerBook(4, 3);
  b.fullAccess = true;
  openBook(b);
  AudiobookPlayerScreen* p = push();
  EXPECT_EQ(tileLabel(p, "offlineTile"), "অফলাইনে রাখুন");
  // Download progress is set by hand, with no transfer running. 0.456 is 45.6 %, and the expected
  // 46 % shows that the label rounds instead of cutting off.
  AudioOfflineService::_setProgress(4, 0.456);
  testsupport::settleAndReap();
  EXPECT_EQ(tileLabel(p, "offlineTile"), "৪৬% নামছে");
  EXPECT_NE(p->part("offlineTile")->findChild<AudioSpinner*>(), nullptr);
  press(p->part("offlineTile"));
  EXPECT_EQ(sheet()->findChild<QLabel*>(QStringLiteral("sheetTitle"))->text(), "নামানো চলছে");
  EXPECT_EQ(rowTexts(sheet()).join("|"), "নামানো বাতিল করুন");
  app->overlays()->dismissTop();
  AudioOfflineService::_clearProgress(4);
  testsupport::settleAndReap();

  // Saved with two open chapters missing: download the rest, or delete.
  OfflineAudioIndex index;
  // Chapter 40 is the one saved out of 40, 41 and 42, which leaves two to download. The size
  // 52,428,800 is 50 × 1024 × 1024 bytes, so the title reads 50.0 MB.
  OfflineAudioBook e{4, "শোনার বই", "", "", {{40, QDir(iso.folder()).filePath("x")}}, 52'428'800};
  index.put(e);
  AudioOfflineService::books.set(index);
  testsupport::settleAndReap();
  EXPECT_EQ(tileLabel(p, "offlineTile"), "অফলাইনে আছে");
  press(p->part("offlineTile"));
  EXPECT_EQ(sheet()->findChild<QLabel*>(QStringLiteral("sheetTitle"))->text(), "অফলাইনে আছে · ৫০.০ MB");
  EXPECT_EQ(rowTexts(sheet()).join("|"), "বাকি ২টা অংশও নামান|ফোন থেকে মুছে জায়গা খালি করুন");
  testsupport::renderToPng(app.get(), QStringLiteral("audio_player_offline_sheet_light"));
  app->overlays()->dismissTop();
  testsupport::settleAndReap();
  // With all three ids in the index the download row goes and deleting becomes row 0, the one
  // picked below. The rows go by the ids in the index; the test itself creates no files under
  // these names.
  e.f = {{40, "a"}, {41, "b"}, {42, "c"}};
  index.put(e);
  AudioOfflineService::books.set(index);
  press(p->part("offlineTile"));
  EXPECT_EQ(rowTexts(sheet()).join("|"), "ফোন থেকে মুছে জায়গা খালি করুন");
  pickRow(0);
  // Deleting finishes after the tap returns, so the index is polled instead of checked at once.
  ASSERT_TRUE(testsupport::pumpUntil([] { return !AudioOfflineService::isSaved(4); }));
}

TEST_F(PlayerPage, LockedChapterOpensOnePromptAndNoSnack) {
  openBook(playerBook(4, 3, {2}));
  AudiobookPlayerScreen* p = push();
  press(p->part("listButton"));
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->objectName(), "chaptersSheet");
  // The sheet opens at 60 % of the navigator's height, for example 540 px out of 900; the 2 px
  // tolerance absorbs rounding.
  EXPECT_NEAR(sheet()->height(), 0.6 * app->navigator()->height(), 2);
  {
    // Dragged up by its handle it grows.
    QWidget* s = sheet();
    // The pointer goes from 6 px below the sheet's top edge to 200 px above it, 206 px in total.
    // Asking for more than 150 px of growth proves the drag worked without depending on the exact
    // distance.
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(s->width() / 2, 6));
    QMouseEvent up(QEvent::MouseMove, QPointF(s->width() / 2, -200),
                   s->mapToGlobal(QPointF(s->width() / 2, -200)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(s, &up);
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->width() / 2, -200));
    testsupport::settleAndReap();
    EXPECT_GT(s->height(), 0.6 * app->navigator()->height() + 150);
  }
  testsupport::renderToPng(app.get(), QStringLiteral("audio_player_chapters_sheet_light"));
  auto* list = sheet()->findChild<ScrollList*>(QStringLiteral("chapterList"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->itemWidget(0, 2), nullptr);
  press(list->itemWidget(0, 2));
  // The chapter sheet gives way to the prompt, and for a moment there may be no sheet at all,
  // hence the null check before the name is read.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return sheet() && sheet()->objectName() == "purchasePrompt"; }));
  EXPECT_EQ(app->messenger()->shownCount(), 0);
  EXPECT_EQ(sheet()->findChild<QLabel*>(QStringLiteral("promptHeading"))->text(), "পুরোটা শুনতে বইটি কিনুন");
  testsupport::renderToPng(app.get(), QStringLiteral("audio_player_prompt_light"));

  // A second hit while the prompt is open, and a second player page: still one prompt.
  push();
  // limitHits is a counter, and a change of its value is what the pages answer to; raising it by
  // one imitates a listener reaching the limit without playing up to it. Two player pages are open
  // now and both could answer.
  AudioPlayerService::I().limitHits.set(AudioPlayerService::I().limitHits.value() + 1);
  AudioPlayerService::I().limitHits.set(AudioPlayerService::I().limitHits.value() + 1);
  testsupport::settleAndReap();
  EXPECT_EQ(app->overlays()->count(), 1);
  app->overlays()->dismissTop();
  testsupport::settleAndReap();
  AudioPlayerService::I().limitHits.set(AudioPlayerService::I().limitHits.value() + 1);
  testsupport::settleAndReap();
  EXPECT_EQ(app->overlays()->count(), 1);  // the top page answered, the one below did not
  EXPECT_EQ(AudiobookPlayerScreen::livePages().size(), 2);
}

TEST_F(PlayerPage, PromptButtonForTheBookWithAndWithoutOnBuyBook) {
  openBook(playerBook(4, 2, {1}));
  // Without onBuyBook: the story page above the player.
  AudiobookPlayerScreen* p = push();
  // Raising the counter brings up the prompt directly, so no chapter has to be tapped or played to
  // its limit.
  AudioPlayerService::I().limitHits.set(AudioPlayerService::I().limitHits.value() + 1);
  testsupport::settleAndReap();
  press(sheet()->findChild<QWidget*>(QStringLiteral("promptBuy")));
  ASSERT_TRUE(
      testsupport::pumpUntil([&] { return dynamic_cast<StoryDetailScreen*>(app->navigator()->top()); }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_EQ(app->navigator()->top(), p);
  app->navigator()->pop();
  testsupport::settleAndReap();

  // With it: the page closes, then the callback runs.
  int bought = 0;
  // The callback checks from the inside that the player page is no longer on top when it runs. The
  // QPointer then shows that the page was really destroyed, not merely hidden. bought is captured
  // by reference, so the wait below must end before the test returns.
  QPointer<AudiobookPlayerScreen> q = push([&]() {
    ++bought;
    EXPECT_FALSE(dynamic_cast<AudiobookPlayerScreen*>(app->navigator()->top()));
  });
  AudioPlayerService::I().limitHits.set(AudioPlayerService::I().limitHits.value() + 1);
  testsupport::settleAndReap();
  press(sheet()->findChild<QWidget*>(QStringLiteral("promptBuy")));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return bought == 1; }));
  testsupport::settleAndReap();
  EXPECT_TRUE(q.isNull());

  // Opened through its route (as the story page opens it), the opener's callback is the one that runs.
  QPointer<QWidget> routed =
      PageRoutes::make(PageRoute::audiobookPlayer, QVariant::fromValue(PlayerStart{[&]() { ++bought; }}));
  ASSERT_TRUE(routed);
  app->navigator()->open(routed, Navigator::Transition::None);
  testsupport::settleAndReap();
  AudioPlayerService::I().limitHits.set(AudioPlayerService::I().limitHits.value() + 1);
  testsupport::settleAndReap();
  press(sheet()->findChild<QWidget*>(QStringLiteral("promptBuy")));
  // The count goes from 1 to 2, so the callback handed over through PlayerStart ran once for this
  // purchase.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return bought == 2; }));
  testsupport::settleAndReap();
  EXPECT_TRUE(routed.isNull());
}

TEST_F(PlayerPage, AudioSoldApartBoughtReopensAndPlays) {
  AbBook b = playerBook(104, 2, {1});
  b.saleMode = QStringLiteral("separate");
  b.audioPrice = 60;
  // Opened without autoplay, so the play that ends this test can come from the reopening alone.
  // The sale mode and price send the buy button to the purchase page for the audio at 60, not to
  // the story page.
  openBook(b, std::nullopt, false);
  push();
  AudioPlayerService::I().limitHits.set(AudioPlayerService::I().limitHits.value() + 1);
  testsupport::settleAndReap();
  press(sheet()->findChild<QWidget*>(QStringLiteral("promptBuy")));
  auto* buy = dynamic_cast<BuyBookScreen*>(app->navigator()->top());
  ASSERT_NE(buy, nullptr);
  EXPECT_TRUE(buy->isAudiobook());
  EXPECT_EQ(buy->price(), 60);
  // Left without buying: nothing changes.
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_EQ(player()->queues, 1);
  // Bought: close, then the book comes back with its new access and plays.
  AudioPlayerService::I().limitHits.set(AudioPlayerService::I().limitHits.value() + 1);
  testsupport::settleAndReap();
  press(sheet()->findChild<QWidget*>(QStringLiteral("promptBuy")));
  // The new answer has to be in place before the purchase page closes, because closing it with
  // true is what makes the player fetch the book again. This answer grants full access and has a
  // URL for both chapters.
  fake.on(QStringLiteral("audiobook_public.php"),
          FakeResponse::json(
              R"({"success":true,"audiobook":{"story_id":104,"sale_mode":"separate","full_access":true,
            "chapters":[{"id":1,"url":"https://x.test/1.mp3"},{"id":2,"url":"https://x.test/2.mp3"}]}})"));
  app->navigator()->pop(true);
  // The first opening made one queue, and leaving without buying kept it at one. A second queue
  // proves that the book was really loaded anew instead of just being resumed.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return player()->queues == 2; }));
  testsupport::settleAndReap();
  EXPECT_TRUE(player()->calls.contains("stop"));
  EXPECT_EQ(player()->lastCall(), "play");
  EXPECT_TRUE(AudioPlayerService::I().book.value()->fullAccess);
}

TEST_F(PlayerPage, ClosedWhileSavingOfflineOrJumpingShowsNothingLater) {
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 2}});
  AbBook b = playerBook(4, 2);
  b.fullAccess = true;
  // The chapters point at the fake service, so the downloads run against it. Its answers are
  // delayed by 300 ms, which keeps the download going while the page is closed.
  for (AbChapter& c : b.chapters) c.url = fake.baseUrl() + QStringLiteral("/audio/%1.mp3").arg(c.id);
  FakeResponse slow;
  slow.body = QByteArray(3000, 'a');
  slow.headers = {{"Content-Type", "audio/mpeg"}};
  slow.delayMs = 300;
  fake.fallback([slow](const FakeRequest&) { return slow; });
  openBook(b);
  QPointer<AudiobookPlayerScreen> p = push();
  press(p->part("offlineTile"));
  // The download has to be registered before the page is popped, otherwise the rest would check
  // nothing about closing in the middle of one.
  EXPECT_TRUE(AudioOfflineService::progress.value().contains(4));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_TRUE(p.isNull());
  // The download outlives the page: the wait ends when its progress entry goes away, and by then
  // the page's own follow-up has had its chance to show a message. None may appear.
  ASSERT_TRUE(testsupport::pumpUntil([] { return !AudioOfflineService::progress.value().contains(4); }));
  testsupport::settleAndReap();
  EXPECT_EQ(app->messenger()->shownCount(), 0);

  // A chapter jump that waits: closed before it answers.
  p = push();
  player()->holdLoads = false;
  // Closing the book does not close the page. It stays open and changes to its text for nothing
  // playing.
  AudioPlayerService::I().close();
  testsupport::settleAndReap();
  EXPECT_EQ(p->nothingLabel()->text(), AudiobookPlayerScreen::kNothing);
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_TRUE(p.isNull());
  EXPECT_EQ(app->messenger()->shownCount(), 0);
}

TEST_F(PlayerPage, MiniBar) {
  auto* page = new Page;
  auto* lay = new QVBoxLayout(page);
  lay->addStretch(1);
  auto* bar = new AudioMiniBar(LuxColors(false), QMargins(12, 0, 12, 0));
  lay->addWidget(bar);
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_EQ(bar->height(), 0);
  EXPECT_EQ(bar->card(), nullptr);

  // Not yet loaded: the spinner; chapter 3's line.
  player();  // none yet
  AbBook b = playerBook(4, 4);
  // Position 2 is the third chapter, and autoplay is off so that the loading and playing states
  // below are set by tell() alone.
  testsupport::run(AudioPlayerService::I().openBook(b, 2, false));
  testsupport::settleAndReap();
  ASSERT_NE(bar->card(), nullptr);
  EXPECT_GT(bar->height(), 40);
  EXPECT_EQ(bar->subLabel()->property("fullText").toString(), "অধ্যায় ৩ · অধ্যায়ের নাম 3");
  player()->tell(false, AudioProcessing::loading);
  testsupport::settleAndReap();
  EXPECT_NE(bar->spinner(), nullptr);
  EXPECT_EQ(bar->playButton()->toolTip(), "চালান");
  player()->tell(true, AudioProcessing::ready);
  testsupport::settleAndReap();
  EXPECT_EQ(bar->spinner(), nullptr);
  EXPECT_EQ(bar->playButton()->toolTip(), "থামান");
  EXPECT_EQ(bar->closeButton()->toolTip(), "বন্ধ করুন");
  // The progress line: empty without a length, full past it.
  EXPECT_EQ(AudioMiniBar::progressShare(), 0);
  // The share is the position over the length, kept between 0 and 1: 12,000 of 10,000 ms counts as
  // 1, and 2,500 of 10,000 ms is 0.25. A missing length gives 0, which avoids a division by zero.
  player()->setDuration(10'000);
  player()->moveTo(12'000);
  EXPECT_EQ(AudioMiniBar::progressShare(), 1);
  player()->moveTo(2'500);
  EXPECT_DOUBLE_EQ(AudioMiniBar::progressShare(), 0.25);
  testsupport::settleAndReap();
  testsupport::renderToPng(app.get(), QStringLiteral("audio_mini_bar_light"));
  const QImage img = app->grab().toImage();
  // A quarter of the line is passed at this point, so an eighth of the width lies in the middle of
  // the filled part, well away from its end.
  const QPoint inLine = bar->progressLine()->mapTo(app.get(), QPoint(bar->progressLine()->width() / 8, 1));
  const QColor line = QColor::fromRgb(img.pixel(inLine));
  EXPECT_GT(line.blue(), line.green() + 40) << line.name().toStdString();

  // The buttons never open the player page; the card does, once.
  press(bar->playButton());
  EXPECT_EQ(app->navigator()->top(), page);
  EXPECT_EQ(player()->lastCall(), "pause");
  // The click lands a third of the way along the card, on its text side, so the card itself
  // receives it and not one of its buttons.
  press(bar->card(), QPoint(bar->card()->width() / 3, bar->card()->height() / 2));
  ASSERT_TRUE(dynamic_cast<AudiobookPlayerScreen*>(app->navigator()->top()));
  app->navigator()->pop();
  testsupport::settleAndReap();

  // Not chaptered: the author.
  testsupport::run(AudioPlayerService::I().openBook(playerBook(5, 2, {}, false)));
  testsupport::settleAndReap();
  EXPECT_EQ(bar->subLabel()->property("fullText").toString(), "লেখিকা");
  // Close: the strip goes from every page.
  auto* other = new AudioMiniBar(3);
  // This second strip has no parent and sits on no page, so the test deletes it itself. It has to
  // disappear when the first one is closed, since both follow the same open book.
  other->show();
  testsupport::settleAndReap();
  EXPECT_NE(other->card(), nullptr);
  press(bar->closeButton());
  ASSERT_TRUE(testsupport::pumpUntil([] { return !AudioPlayerService::I().book.value(); }));
  testsupport::settleAndReap();
  EXPECT_EQ(bar->card(), nullptr);
  EXPECT_EQ(other->card(), nullptr);
  EXPECT_EQ(bar->height(), 0);
  delete other;
}

TEST_F(PlayerPage, ContinueListeningShelf) {
  auto* page = new Page;
  auto* lay = new QVBoxLayout(page);
  auto* row = new ContinueListeningRow(LuxColors(false), 30);
  lay->addWidget(row);
  lay->addStretch(1);
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_EQ(row->height(), 0);
  EXPECT_TRUE(row->cards().isEmpty());

  const auto recent = [](qint64 s, qint64 T, qint64 d) {
    AbRecent r;
    r.s = s;
    r.T = T;
    r.d = d;
    r.t = QStringLiteral("বই %1").arg(s);
    r.a = QStringLiteral("লেখক");
    return r;
  };
  // With no length, or with a place at or past the end, the text offers a start from the
  // beginning. Otherwise it gives what is left: 14,400 − 11,100 = 3,300 seconds, which is 55
  // minutes.
  EXPECT_EQ(ContinueListeningRow::timeText(recent(1, 0, 0)), "শুরু থেকে");
  EXPECT_EQ(ContinueListeningRow::timeText(recent(1, 100, 100)), "শুরু থেকে");
  EXPECT_EQ(ContinueListeningRow::timeText(recent(1, 100, 150)), "শুরু থেকে");
  EXPECT_EQ(ContinueListeningRow::timeText(recent(1, 4 * 3600, 3 * 3600 + 5 * 60)), "৫৫ মি বাকি");

  AudioPlayerService::I().recents.set({recent(4, 1200, 300), recent(7, 0, 0)});
  testsupport::settleAndReap();
  ASSERT_EQ(row->cards().size(), 2);
  EXPECT_GT(row->height(), 112);
  EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("recentCount"))->text(), "২টি বই");
  // Bars only on the playing story.
  openBook(playerBook(4, 2));
  // Set again after the book is opened, so that the two cards and their order are known whatever
  // opening did to the list. Story 4 is card 0 and story 7 is card 1 for the checks that follow.
  AudioPlayerService::I().recents.set({recent(4, 1200, 300), recent(7, 0, 0)});
  testsupport::settleAndReap();
  QList<QWidget*> cards = row->cards();
  EXPECT_NE(cards[0]->findChild<SoundBars*>(QStringLiteral("recentBars")), nullptr);
  EXPECT_EQ(cards[1]->findChild<SoundBars*>(QStringLiteral("recentBars")), nullptr);
  ASSERT_TRUE(testsupport::run(AudioPlayerService::I().pause()));
  testsupport::settleAndReap();
  EXPECT_EQ(row->cards()[0]->findChild<SoundBars*>(QStringLiteral("recentBars")), nullptr);
  // The offline mark follows the saved books.
  OfflineAudioIndex index;
  // An entry with no chapters and a size of 0 is enough for the mark: it depends on the story
  // being in the index. The cards are asked for again after each change, since older pointers may
  // no longer be valid.
  index.put(OfflineAudioBook{7, "", "", "", {}, 0});
  AudioOfflineService::books.set(index);
  testsupport::settleAndReap();
  EXPECT_TRUE(row->cards()[1]->property("saved").toBool());
  EXPECT_NE(row->cards()[1]->findChild<QWidget*>(QStringLiteral("recentOffline")), nullptr);
  AudioOfflineService::books.set({});
  testsupport::settleAndReap();
  EXPECT_EQ(row->cards()[1]->findChild<QWidget*>(QStringLiteral("recentOffline")), nullptr);
  testsupport::renderToPng(app.get(), QStringLiteral("audio_continue_row_light"));

  // Press and hold: the question; "না" and a tap outside keep, "সরান" forgets.
  const auto hold = [&](QWidget* card) {
    QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
    // The test clock is moved 10 ms past the hold time, so nothing really waits. The question
    // opens while the button is still down, and the release that follows must not count as a tap
    // that opens the book.
    Clock::advance(ContinueListeningRow::kHoldMs + 10);
    testsupport::settleAndReap();
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->rect().center());
    testsupport::settleAndReap();
  };
  hold(row->cards()[1]);
  ASSERT_NE(sheet(), nullptr);
  press(sheet()->findChild<QPushButton*>(QStringLiteral("cancelButton")));
  EXPECT_EQ(row->cards().size(), 2);
  hold(row->cards()[1]);
  app->overlays()->dismissTop();
  testsupport::settleAndReap();
  EXPECT_EQ(row->cards().size(), 2);
  hold(row->cards()[1]);
  press(sheet()->findChild<QPushButton*>(QStringLiteral("confirmButton")));
  testsupport::settleAndReap();
  EXPECT_EQ(row->cards().size(), 1);
  // Story 7 was the card being held, so story 4 is the one left, both on the shelf and in the
  // service's list.
  EXPECT_EQ(AudioPlayerService::I().recents.value().first().s, 4);

  // A tap opens the book (held already: it plays on) and the player page.
  press(row->cards()[0]);
  ASSERT_TRUE(
      testsupport::pumpUntil([&] { return dynamic_cast<AudiobookPlayerScreen*>(app->navigator()->top()); }));
  // The book was paused earlier and is still held by the service, so the tap ends in a plain play.
  EXPECT_EQ(player()->lastCall(), "play");
}

TEST_F(PlayerPage, ASaveOfThePlaceLeavesTheShelfScrolledAndItsCardsInPlace) {
  auto* page = new Page;
  auto* lay = new QVBoxLayout(page);
  auto* row = new ContinueListeningRow(LuxColors(false), 30);
  lay->addWidget(row);
  lay->addStretch(1);
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  const auto recent = [](qint64 s, qint64 d) {
    AbRecent r;
    r.s = s;
    r.T = 3600;
    r.d = d;
    r.t = QStringLiteral("বই %1").arg(s);
    r.a = QStringLiteral("লেখক");
    return r;
  };
  QList<AbRecent> list;
  // Six cards make the row wider than the window. Without the overflow of more than 100 px checked
  // below, the scroll bar would clamp the 100 and the test could not tell a kept position from a
  // lost one.
  for (qint64 s = 1; s <= 6; ++s) list << recent(s, 60 * s);
  AudioPlayerService::I().recents.set(list);
  testsupport::settleAndReap();
  auto* area = row->findChild<QScrollArea*>();
  ASSERT_TRUE(area);
  ASSERT_GT(area->horizontalScrollBar()->maximum(), 100);
  area->horizontalScrollBar()->setValue(100);
  const QList<QWidget*> before = row->cards();
  ASSERT_EQ(before.size(), 6);
  struct Save {
    const char* what;
    QList<AbRecent> list;
    bool sameCards;
  } saves[] = {
      {"the open book moves on",
       [&] {
         QList<AbRecent> l = list;
         l[0].d = 30 * 60;
         return l;
       }(),
       true},
      {"another book comes first",
       [&] {
         QList<AbRecent> l = list;
         l.prepend(recent(9, 0));
         return l;
       }(),
       false},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    // Both saves are made from the starting list, not from one another. The first changes the
    // place in story 1 and must keep the very same card widgets; the second puts story 9 in front,
    // which calls for new cards but must still keep the scroll position.
    AudioPlayerService::I().recents.set(save.list);
    testsupport::settleAndReap();
    ASSERT_EQ(row->cards().size(), save.list.size());
    EXPECT_EQ(row->cards() == before, save.sameCards);
    // After a rebuild the old scroll area may still be a child of the row while it waits to be
    // deleted, so the visible one is looked for instead of taking the first found.
    QScrollArea* shown = nullptr;
    for (QScrollArea* a : row->findChildren<QScrollArea*>())
      if (a->isVisible()) shown = a;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->horizontalScrollBar()->value(), 100);
    // Story 1 is followed in both cases: it is card 0 at first and card 1 once story 9 stands
    // before it. Its bar must show the newly saved place even when the card was not rebuilt.
    auto* bar =
        row->cards()[save.sameCards ? 0 : 1]->findChild<LuxProgressBar*>(QStringLiteral("recentProgress"));
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->value(), save.list[save.sameCards ? 0 : 1].progress());
  }
}

TEST_F(PlayerPage, RenderedNarrowAndWideDarkAndLight) {
  AbBook b = playerBook(4, 3, {2});
  b.fullAccess = false;
  openBook(b);
  player()->setDuration(600'000);
  player()->moveTo(200'000);
  AbRecent r;
  r.s = 4;
  r.t = b.storyTitle;
  r.a = b.authorName;
  r.T = 1800;
  r.d = 200;
  AudioPlayerService::I().recents.set({r});
  AudiobookApi::publishedIds.set({{4, AudioInfo{1800, 3, "separate", 90, "book", 0}}});
  for (bool dark : {false, true}) {
    // The theme is switched before the widgets of the round are made, because they are given their
    // colours when they are built. Each round replaces the whole page stack, which also removes
    // the player page of the round before.
    ThemeNotifier::isDarkMode.set(dark);
    for (int w : {420, 1100}) {
      app->resize(w, 900);
      // A page with the shelf, the entry card and the strip, then the player page above it.
      auto* page = new Page;
      auto* lay = new QVBoxLayout(page);
      lay->addWidget(new ContinueListeningRow(LuxColors(dark), 30));
      lay->addWidget(new AudiobookEntryButton(LuxColors(dark), 4));
      lay->addStretch(1);
      auto* bar = new AudioMiniBar(LuxColors(dark), QMargins(12, 0, 12, 12));
      lay->addWidget(bar);
      app->navigator()->replaceAll(page, Navigator::Transition::None);
      testsupport::settleAndReap();
      const QString mode = dark ? "dark" : "light";
      testsupport::renderToPng(app.get(), QStringLiteral("audio_shelf_entry_bar_%1_%2").arg(mode).arg(w));
      QImage img = app->grab().toImage();
      const QPoint inLine =
          bar->progressLine()->mapTo(app.get(), QPoint(bar->progressLine()->width() / 8, 1));
      // The position is 200,000 of 600,000 ms, so a third of the strip's line is filled and an
      // eighth of its width falls inside it, near the start of the gradient. That is why the first
      // gradient colour is expected, with a wide tolerance of 60.
      EXPECT_TRUE(testsupport::near(img.pixel(inLine), LuxColors(dark).gradColors().first(), 60))
          << mode.toStdString();

      AudiobookPlayerScreen* p = push();
      testsupport::renderToPng(app.get(), QStringLiteral("audio_player_%1_%2").arg(mode).arg(w));
      img = app->grab().toImage();
      QWidget* disc = p->part("playButton");
      const QColor face = QColor::fromRgb(img.pixel(disc->mapTo(app.get(), QPoint(12, 38))));
      EXPECT_GT(face.blue(), face.green() + 40) << face.name().toStdString();
      // The passed part of the seek bar in the accent colour, a third of the way.
      SeekSlider* s = p->slider();
      // A third of the track is passed, so a sixth of it lies in the middle of the coloured part,
      // clear of the handle. The 4 px inset is the same as in the drag test.
      const QPoint passed = s->mapTo(app.get(), QPoint(4 + (s->width() - 8) / 6, s->height() / 2));
      EXPECT_TRUE(testsupport::near(img.pixel(passed), LuxColors(dark).accent(), 40)) << mode.toStdString();
      AudioPlayerService::I().limitHits.set(AudioPlayerService::I().limitHits.value() + 1);
      testsupport::settleAndReap();
      testsupport::renderToPng(app.get(), QStringLiteral("audio_player_prompt_%1_%2").arg(mode).arg(w));
      // The prompt is closed here so that the next round's first picture does not have it on top.
      app->overlays()->closeAll();
      testsupport::settleAndReap();
    }
  }
  // The theme and the published list are static and outlive the app, so they go back to their
  // defaults for the tests that follow.
  ThemeNotifier::isDarkMode.set(false);
  AudiobookApi::resetForTests();
}
