// The audiobook page driven like a listener: the sample's demo books in every access state, the
// statistics, actions, chapter marks and texts, playing and the player page, buying through the
// sign-in gate and the payment page, the offline copy, the error states, and closing mid-request.
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/scroll_list.h"
#include "fake_audio_player.h"
#include "fake_service/fake_service.h"
#include "widgets/audio/audio_glyphs.h"
#include "screens/audio/audio_widgets.h"
#include "widgets/audio/audio_glyphs.h"
#include "screens/audio/audiobook_detail_screen.h"
#include "screens/audio/audiobook_player_screen.h"
#include "screens/purchase/buy_book_screen.h"
#include "services/audio_offline_service.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

// A null `at` means the centre of the widget. QPoint(0, 0) counts as null too, so the exact
// top-left corner can't be clicked through this helper. A null widget fails the test and returns
// from here, but the calling test goes on.
void tap(QWidget* w, QPoint at = {}) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
  testsupport::settleAndReap();
}

// Prefers the "fullText" property over text(), so a check sees the whole string even where a label
// shows something else. A null widget gives an empty list, which makes a contains() check fail
// instead of crash.
QStringList labelsIn(QWidget* w) {
  QStringList out;
  if (!w) return out;
  for (QLabel* l : w->findChildren<QLabel*>()) {
    const QString full = l->property("fullText").toString();
    out << (full.isEmpty() ? l->text() : full);
  }
  return out;
}

// The page against a service, with a fake player and a fresh offline folder.
struct DetailHost {
  // Declared before `app`, so it is built first and destroyed last: the fake player is still there
  // while the app and its pages go down.
  testsupport::FakeAudio audio;
  std::unique_ptr<VellumoApp> app;
  // Watches the page without owning it. The navigator takes it over in open(), and the pointer
  // turns null once the page is deleted, which loaded() checks before using it.
  QPointer<AudiobookDetailScreen> page;

  explicit DetailHost(const QString& folder) {
    AudioOfflineService::_useBaseFolderForTests(folder);
    AudioOfflineService::resetForTests();
    AudiobookApi::resetForTests();
  }
  // The order matters: a plain page pushes the detail page out while the app still exists, pending
  // deletions run, then the app goes, and last the static offline service is reset and its test
  // folder withdrawn.
  ~DetailHost() {
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
    app.reset();
    AudioOfflineService::resetForTests();
    AudioOfflineService::_useBaseFolderForTests({});
  }
  // Builds the app on the first call and reuses it later, so width and height count only when no
  // app exists yet. Returns without waiting for the book; callers follow up with loaded(). A page
  // opened earlier is replaced, so pointers to it must not be used afterwards.
  AudiobookDetailScreen* open(qint64 story, int width = 480, int height = 900) {
    if (!app) {
      app = std::make_unique<VellumoApp>();
      app->resize(width, height);
      app->show();
    }
    page = new AudiobookDetailScreen(story);
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settleAndReap();
    return page;
  }
  // False when the wait runs out, and also when the page was deleted meanwhile, since the
  // condition then can't become true.
  bool loaded() {
    return testsupport::pumpUntil([this]() { return page && !page->isLoading(); });
  }
  QWidget* top() const { return app->navigator()->top(); }
  void back() {
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
};

struct SampleDetail : ::testing::Test {
  testsupport::SampleOnLoopback sample;
  // Has to stay below `sample`: members are initialised in declaration order and this one reads
  // the sample's folder.
  DetailHost host{sample.iso.folder()};
  // Tests begin as a guest. Those that need an account sign in before they open the page, so that
  // the book is fetched with that user's access.
  void SetUp() override {
    ASSERT_TRUE(sample.listening);
    sessionToken.reset();
    sessionUser.reset();
  }
  void TearDown() override {
    sessionToken.reset();
    sessionUser.reset();
  }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed load
  // therefore still returns the page, and tests check book() before reading from it. The second
  // settle lets the page finish laying out the loaded book.
  AudiobookDetailScreen* show(qint64 story) {
    AudiobookDetailScreen* p = host.open(story);
    EXPECT_TRUE(host.loaded());
    testsupport::settleAndReap();
    return p;
  }
};

// The parse result is dereferenced unchecked, so pass well-formed JSON literals.
AbBook bookFrom(const char* json) { return AbBook::fromMap(*json::parse(QByteArray(json))); }

}  // namespace

TEST(AudiobookDetailTexts, LabelsTilesAndPills) {
  // Heard: exactly 5 s is a start, 6 s a continuation; only the first entry of the story counts.
  AbBook b;
  b.storyId = 4;
  const auto recent = [](qint64 s, qint64 d) {
    AbRecent r;
    r.s = s;
    r.d = d;
    return r;
  };
  EXPECT_EQ(AudiobookDetailScreen::listenLabel(b, {}), "এখনই শুনুন");
  EXPECT_EQ(AudiobookDetailScreen::listenLabel(b, {recent(4, 5)}), "এখনই শুনুন");
  // The first entry has 9, not the book's storyId 4, and is passed over although its 60 is far
  // beyond the limit; the 6 of the matching entry decides.
  EXPECT_EQ(AudiobookDetailScreen::listenLabel(b, {recent(9, 60), recent(4, 6)}), "চালিয়ে শুনুন");
  // The first matching entry has 2, which is within the limit, so the 60 behind it changes
  // nothing.
  EXPECT_EQ(AudiobookDetailScreen::listenLabel(b, {recent(4, 2), recent(4, 60)}), "এখনই শুনুন");

  AbChapter c;
  c.sample = true;
  EXPECT_EQ(ChapterRow::pillText(c), "ফ্রি");
  // 90 seconds are a minute and a half, and the pill says one minute: the part minute is dropped.
  c.limitSec = 90;
  EXPECT_EQ(ChapterRow::pillText(c), "১ মিনিট ফ্রি");
  c.locked = true;  // a locked sample shows only the lock
  EXPECT_EQ(ChapterRow::pillText(c), std::nullopt);
  c = AbChapter();
  EXPECT_EQ(ChapterRow::pillText(c), std::nullopt);

  // Exactly one of access, price and free minutes.
  struct Case {
    const char* json;
    QStringList labels;
  };
  // The cases also fix the order of choice. Access hides the price, and a separate sale shows the
  // audio price 60 rather than the book price 90. The chapters tile needs more than one chapter
  // and a book not marked "chaptered": false, so the fourth case lacks it despite two chapters.
  // Free minutes appear when there is neither access nor a price.
  const QList<Case> cases = {
      {R"({"total_sec":3600,"full_access":true,"chapters":[{"id":1},{"id":2}]})",
       {"মোট সময়", "অধ্যায়", "শোনার অনুমতি"}},
      {R"({"full_access":true,"sale_mode":"free","chapters":[{"id":1}]})", {"মোট সময়", "শোনার অনুমতি"}},
      {R"({"sale_mode":"separate","audio_price":60,"book_price":90,"chapters":[{"id":1}]})",
       {"মোট সময়", "অডিওর দাম"}},
      {R"({"book_price":90,"chaptered":false,"chapters":[{"id":1},{"id":2}]})", {"মোট সময়", "বইয়ের দাম"}},
      {R"({"free_minutes":5,"chapters":[{"id":1}]})", {"মোট সময়", "ফ্রি শুনুন"}},
  };
  for (const Case& k : cases) {
    QStringList labels;
    // The comparison covers the order of the tiles as well as their labels; the values are checked
    // separately below.
    for (const auto& [value, label] : AudiobookDetailScreen::statTexts(bookFrom(k.json))) labels << label;
    EXPECT_EQ(labels, k.labels) << k.json;
  }
  EXPECT_EQ(
      AudiobookDetailScreen::statTexts(bookFrom(R"({"full_access":true,"sale_mode":"free"})")).last().first,
      "ফ্রি");
  // Full access reads as "yours" unless the sale mode is free, where the same last tile says
  // "free" as above.
  EXPECT_EQ(AudiobookDetailScreen::statTexts(bookFrom(R"({"full_access":true})")).last().first, "আপনার");
  EXPECT_EQ(AudiobookDetailScreen::statTexts(bookFrom(R"({"free_minutes":5})")).last().first, "৫ মিনিট");

  // The information box under the buy button.
  EXPECT_EQ(AudiobookDetailScreen::infoText(bookFrom(R"({"sale_mode":"separate","has_ebook":true})")),
            "অডিও বুক আলাদা কেনা যায় — ই-বুক কেনা থাকলেও অডিও আলাদা। কেনার সাথে সাথেই পুরোটা শুনতে পারবেন।");
  EXPECT_EQ(AudiobookDetailScreen::infoText(bookFrom(R"({"sale_mode":"separate"})")),
            "অডিও বুক আলাদা কেনা যায়। কেনার সাথে সাথেই পুরোটা শুনতে পারবেন।");
  // Without a separate sale mode the text turns on has_ebook alone: with an e-book one purchase
  // covers both, without it the text speaks of the audio only.
  EXPECT_EQ(AudiobookDetailScreen::infoText(bookFrom(R"({"has_ebook":true})")),
            "বইটি কিনলে ই-বুক আর অডিও বুক দুটোই পাবেন — আলাদা দাম নেই।");
  EXPECT_EQ(AudiobookDetailScreen::infoText(bookFrom(R"({})")), "বইটি কিনলেই পুরো অডিও শুনতে পারবেন।");
}

TEST_F(SampleDetail, GuestSeesTheLockedBookWithItsFreeSample) {
  AudiobookDetailScreen* p = show(102);
  ASSERT_TRUE(p->book());
  EXPECT_FALSE(p->book()->fullAccess);
  EXPECT_TRUE(labelsIn(p).contains("শেষ ট্রেনের যাত্রী"));
  EXPECT_TRUE(labelsIn(p).contains("কণ্ঠে রাশেদ করিম"));
  // Total time, chapters and price, in that order, so index 2 is the price tile.
  ASSERT_EQ(p->statTiles().size(), 3);
  EXPECT_TRUE(labelsIn(p->statTiles()[2]).contains("৳১২০"));
  // Each tile's glyph paints its coloured square (inside the page's glass cards).
  host.app->repaint();
  testsupport::settleAndReap();
  // Widget coordinates are used directly as image coordinates below, which holds while the grab
  // has a device pixel ratio of 1.
  const QImage shot = host.app->grab().toImage();
  for (QWidget* tile : p->statTiles()) {
    auto* glyph = tile->findChild<LuxGlyph*>();
    ASSERT_TRUE(glyph);
    // The point lies 22% in from the glyph's left and top edges, away from the middle where the
    // icon is drawn, so it hits the square itself.
    const QPoint at =
        glyph->mapTo(host.app.get(), QPoint(int(0.22 * glyph->width()), int(0.22 * glyph->height())));
    const QColor got = QColor::fromRgb(shot.pixel(at));
    // Saturation runs from 0 to 255 and is 0 for white or grey, so a glyph whose square was not
    // painted fails here.
    EXPECT_GT(got.saturation(), 90) << got.name().toStdString();
  }
  ASSERT_NE(p->mainButton(), nullptr);
  EXPECT_EQ(p->mainButton()->label(), "বইটি কিনুন · ৳১২০");
  EXPECT_TRUE(p->mainButton()->isActive());
  EXPECT_EQ(p->freeButton(), nullptr);
  EXPECT_EQ(p->infoLabel()->text(), "বইটি কিনলে ই-বুক আর অডিও বুক দুটোই পাবেন — আলাদা দাম নেই।");
  const QList<ChapterRow*> rows = p->chapterRows();
  ASSERT_EQ(rows.size(), 3);
  // Pill and lock exclude each other: the open sample carries the pill, the locked chapter the
  // lock.
  ASSERT_NE(rows[0]->pill(), nullptr);
  EXPECT_EQ(rows[0]->lock(), nullptr);
  EXPECT_EQ(rows[1]->pill(), nullptr);
  EXPECT_NE(rows[1]->lock(), nullptr);
  EXPECT_EQ(p->nowPlaying()->card(), nullptr);
  testsupport::renderToPng(host.app.get(), QStringLiteral("audio_detail_locked_light_480"));

  // A locked chapter tapped as a guest: the sign-in sheet first, no payment page, no playing.
  tap(rows[1]->card());
  EXPECT_EQ(host.app->overlays()->count(), 1);
  EXPECT_EQ(host.top(), p);
  EXPECT_EQ(host.audio.player(), nullptr);
  host.app->overlays()->dismissTop();
  testsupport::settleAndReap();
  EXPECT_EQ(host.top(), p);

  // The free sample plays and the player page opens.
  tap(rows[0]->card());
  // The player page arrives asynchronously after the tap, so its type is polled for instead of
  // checked at once.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return dynamic_cast<AudiobookPlayerScreen*>(host.top()); }));
  ASSERT_NE(host.audio.player(), nullptr);
  // Of the three chapters just the free one is queued for a guest; an owner gets all three in the
  // test further down.
  EXPECT_EQ(host.audio.player()->items.size(), 1);
  EXPECT_TRUE(dynamic_cast<AudiobookPlayerScreen*>(host.top())->hasOnBuyBook());
  host.back();
  // Now playing: the first row is current and the card shows the chapter.
  ASSERT_NE(p->nowPlaying()->card(), nullptr);
  EXPECT_EQ(p->nowPlaying()->titleLabel()->property("fullText").toString(), "এখন শুনছেন: কমলাপুরের রাত");
  EXPECT_TRUE(p->chapterRows()[0]->isCurrent());
  EXPECT_NE(p->chapterRows()[0]->bars(), nullptr);
  // The fake takes milliseconds: 10'000 of 40'000 gives 0:10 / 0:40 and 10 / 40 = 0.25, which a
  // double holds exactly.
  host.audio.player()->setDuration(40'000);
  host.audio.player()->moveTo(10'000);
  EXPECT_EQ(p->nowPlaying()->timeLabel()->text(), "০:১০ / ০:৪০");
  EXPECT_DOUBLE_EQ(p->nowPlaying()->progressBar()->value(), 0.25);
}

// A rebuild (a theme change, a reload) puts a fresh list where the old one stood, at its place; the
// old list and its buttons leave the page at once.
TEST_F(SampleDetail, ARebuildSwapsTheListAndKeepsItsPlace) {
  // The window is lower than usual so that the content overflows. The scroll range has to exceed
  // the 180 set below, or the offset would be clamped and the comparison would prove nothing.
  AudiobookDetailScreen* p = host.open(102, 480, 520);
  ASSERT_TRUE(host.loaded());
  testsupport::settleAndReap();
  // A guarded pointer, because the rebuild may delete the old list. The checks below accept either
  // outcome, deleted or merely taken out of the page.
  QPointer<ScrollList> first = p->list();
  ASSERT_TRUE(first);
  ASSERT_GT(first->verticalScrollBar()->maximum(), 200);
  first->setOffset(180);
  QPointer<LuxGradientButton> oldButton = p->mainButton();

  const bool dark = ThemeNotifier::isDarkMode.value();
  ThemeNotifier::isDarkMode.set(!dark);
  testsupport::settleAndReap();
  ASSERT_TRUE(p->list());
  EXPECT_NE(p->list(), first.data());
  EXPECT_EQ(p->list()->offset(), 180);
  EXPECT_TRUE(!first || !p->isAncestorOf(first));
  EXPECT_TRUE(!oldButton || !p->isAncestorOf(oldButton));
  EXPECT_EQ(p->findChildren<ScrollList*>().size(), 1);
  ASSERT_NE(p->mainButton(), nullptr);
  EXPECT_TRUE(p->list()->isAncestorOf(p->mainButton()));

  // A reload from the list's refresh: a fresh list again, at the same place.
  QPointer<ScrollList> second = p->list();
  p->_load();
  // _load() only starts the request, so the swap is recognised by the list pointer changing.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return p->list() != second.data(); }));
  testsupport::settleAndReap();
  EXPECT_EQ(p->list()->offset(), 180);
  // The theme is shared by the whole process, so the value found at the start is put back for the
  // tests that follow.
  ThemeNotifier::isDarkMode.set(dark);
  testsupport::settleAndReap();
}

TEST_F(SampleDetail, AudioSoldApartAndFreeMinutes) {
  AudiobookDetailScreen* p = show(104);
  ASSERT_TRUE(p->book());
  EXPECT_EQ(p->mainButton()->label(), "অডিও বুক কিনুন · ৳৬০");
  ASSERT_NE(p->freeButton(), nullptr);
  EXPECT_EQ(p->freeButton()->label(), "১ মিনিট ফ্রি শুনুন");
  EXPECT_TRUE(labelsIn(p->statTiles().last()).contains("ফ্রি শুনুন"));
  ASSERT_EQ(p->chapterRows().size(), 2);
  EXPECT_EQ(p->chapterRows()[0]->pill()->text(), "ফ্রি");
  testsupport::renderToPng(host.app.get(), QStringLiteral("audio_detail_separate_light_480"));

  // Free minutes but no open chapter: the tile without the button.
  AudiobookDetailScreen* q = show(110);
  EXPECT_TRUE(labelsIn(q->statTiles().last()).contains("৫ মিনিট"));
  EXPECT_EQ(q->freeButton(), nullptr);
  EXPECT_TRUE(q->mainButton()->isActive());
}

TEST_F(SampleDetail, OwnerListensChapterAfterChapterAndTheMainButtonOnlyResumes) {
  ASSERT_TRUE(sample.signIn("reader@vellumo.test", "reader123"));
  AudiobookDetailScreen* p = show(102);
  ASSERT_TRUE(p->book() && p->book()->fullAccess);
  EXPECT_EQ(p->mainButton()->label(), "এখনই শুনুন");
  EXPECT_TRUE(labelsIn(p->statTiles().last()).contains("আপনার"));
  EXPECT_EQ(p->offlineButton()->label(), "অফলাইনে রাখুন");
  testsupport::renderToPng(host.app.get(), QStringLiteral("audio_detail_owned_light_480"));
  tap(p->mainButton());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return dynamic_cast<AudiobookPlayerScreen*>(host.top()); }));
  testsupport::FakeAudioPlayer* player = host.audio.player();
  // With full access the whole book is queued, which lets the next step move on to the second
  // chapter.
  ASSERT_EQ(player->items.size(), 3);
  host.back();
  // Finishing the first item moves the fake to the next one, and the page has to shift its current
  // row without being reloaded.
  player->endItem();
  EXPECT_TRUE(p->chapterRows()[1]->isCurrent());
  EXPECT_FALSE(p->chapterRows()[0]->isCurrent());
  player->moveTo(7'000);
  ASSERT_TRUE(testsupport::run(AudioPlayerService::I().pause()));
  EXPECT_EQ(p->mainButton()->label(), "চালিয়ে শুনুন");  // 26 s + 7 s heard
  // The player holds this book: the main button plays on, without opening it again.
  const int queues = player->queues;
  tap(p->mainButton());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return dynamic_cast<AudiobookPlayerScreen*>(host.top()); }));
  EXPECT_EQ(player->queues, queues);
  EXPECT_EQ(player->lastCall(), "play");
  host.back();
  testsupport::renderToPng(host.app.get(), QStringLiteral("audio_detail_playing_light_480"));
  // A render check: the current row's accent disc.
  const QImage img = host.app->grab().toImage();
  ChapterRow* current = p->chapterRows()[1];
  // 14 pixels in from the card's left edge at half its height, a point inside the disc.
  const QPoint inDisc = current->card()->mapTo(host.app.get(), QPoint(10 + 4, current->card()->height() / 2));
  // The row may lie below the visible part of the window, where the image has no such pixel; the
  // colour check is then skipped.
  if (host.app->rect().contains(inDisc)) {
    EXPECT_TRUE(testsupport::near(img.pixel(inDisc), LuxColors(false).accent(), 40));
  }
}

TEST_F(SampleDetail, StandaloneBookHasNoChapterListAndReadsNowPlaying) {
  AudiobookDetailScreen* p = show(190);
  // Nobody is signed in here, so this book's full access doesn't depend on an account.
  ASSERT_TRUE(p->book() && p->book()->fullAccess);
  EXPECT_TRUE(p->chapterRows().isEmpty());
  // Total time and access; a book without a chapter list gets no chapters tile.
  EXPECT_EQ(p->statTiles().size(), 2);
  tap(p->mainButton());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return dynamic_cast<AudiobookPlayerScreen*>(host.top()); }));
  host.back();
  EXPECT_EQ(p->nowPlaying()->titleLabel()->property("fullText").toString(), "এখন শুনছেন");
}

TEST_F(SampleDetail, OfflineCopySavedAndDeletedOnlyWhenAsked) {
  ASSERT_TRUE(sample.signIn("reader@vellumo.test", "reader123"));
  AudiobookDetailScreen* p = show(102);
  ASSERT_TRUE(p->book() && p->book()->fullAccess);
  // The button follows the running download.
  AudioOfflineService::_setProgress(102, 0.0);
  EXPECT_EQ(p->offlineButton()->label(), "নামছে ০%");
  EXPECT_FALSE(p->offlineButton()->hasTap());
  AudioOfflineService::_setProgress(102, 0.456);
  // 0.456 is shown as 46%, so the percentage is rounded to the nearest whole number and not cut to
  // 45.
  EXPECT_EQ(p->offlineButton()->label(), "নামছে ৪৬%");
  AudioOfflineService::_clearProgress(102);
  EXPECT_EQ(p->offlineButton()->label(), "অফলাইনে রাখুন");

  tap(p->offlineButton());
  // Waits for the saved copy and the snack bar together, because the message text is read straight
  // afterwards.
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] { return AudioOfflineService::isSaved(102) && host.app->messenger()->isShowing(); }));
  EXPECT_EQ(host.app->messenger()->currentText(), AudiobookDetailScreen::kSavedOffline);
  EXPECT_EQ(p->offlineButton()->label(), "অফলাইনে আছে");

  // Delete: the question names the size; "রেখে দিন" keeps it, "মুছুন" deletes.
  for (const char* answer : {"cancelButton", "confirmButton"}) {
    tap(p->offlineButton());
    QWidget* dialog = host.app->overlays()->topContent();
    ASSERT_NE(dialog, nullptr);
    const QString body = labelsIn(dialog).join("|");
    EXPECT_TRUE(body.contains("ফোনে জায়গা নিচ্ছে ")) << body.toStdString();
    EXPECT_TRUE(body.contains("। মুছে ফেলবেন?"));
    tap(dialog->findChild<QPushButton*>(QString::fromLatin1(answer)));
    // The condition is never true, so this simply runs the event loop for 200 ms. Cancelling
    // changes nothing one could wait for, and deleting gets time to finish.
    testsupport::pumpUntil([] { return false; }, 200);
    EXPECT_EQ(AudioOfflineService::isSaved(102), QLatin1String(answer) == "cancelButton") << answer;
  }
  EXPECT_EQ(p->offlineButton()->label(), "অফলাইনে রাখুন");
}

TEST_F(SampleDetail, RenderEveryAccessStateNarrowAndWideDarkAndLight) {
  for (bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (int w : {420, 1100}) {
      for (qint64 story : {102, 104, 190}) {
        // open() would reuse an existing app and ignore a new size, so the app is rebuilt here for
        // each combination, with the width set before show() opens the page.
        host.app.reset();
        host.app = std::make_unique<VellumoApp>();
        host.app->resize(w, 900);
        host.app->show();
        AudiobookDetailScreen* p = show(story);
        ASSERT_TRUE(p->book());
        const QImage img = host.app->grab().toImage();
        testsupport::renderToPng(
            host.app.get(),
            QStringLiteral("audio_detail_%1_%2_%3").arg(story).arg(dark ? "dark" : "light").arg(w));
        // The body stays in a centred column at most 640 wide.
        EXPECT_LE(p->mainButton()->width(), AudiobookDetailScreen::kMaxWidth);
        const QPoint mid = p->mainButton()->mapTo(host.app.get(), p->mainButton()->rect().center());
        // The expected middle is 210 for the narrow window and 550 for the wide one. The 30 pixels
        // allow for small offsets but not for a column pushed to one side.
        EXPECT_NEAR(mid.x(), w / 2, 30);
        // The main button's gradient at its left end (away from the label).
        const QPoint inButton =
            p->mainButton()->mapTo(host.app.get(), QPoint(12, p->mainButton()->height() / 2));
        const QColor c = QColor::fromRgb(img.pixel(inButton));
        // The gradient has clearly more blue than green at this end in both themes; a plain white
        // or grey surface has them about equal and fails.
        EXPECT_GT(c.blue(), c.green() + 40) << c.name().toStdString();
      }
    }
  }
  // Later tests compare with the light colours, so the shared theme goes back to light.
  ThemeNotifier::isDarkMode.set(false);
}

// ---- against a scripted service ----

namespace {

struct ScriptedDetail : ::testing::Test {
  testsupport::Isolation iso;
  FakeService fake;
  // A pointer, because the host is built in SetUp() after the network has been pointed at the fake
  // service.
  std::unique_ptr<DetailHost> host;
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    host = std::make_unique<DetailHost>(iso.folder());
    sessionToken.reset();
    sessionUser.reset();
  }
  void TearDown() override {
    // The host goes first, so that the page is gone before the transport it uses is put back.
    host.reset();
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  // Sets the answer for the book request from now on. Calling it again replaces the answer, which
  // is how a test changes the book between two loads.
  void reply(const QByteArray& body, int delayMs = 0) {
    FakeResponse r = FakeResponse::json(body);
    r.delayMs = delayMs;
    fake.on(QStringLiteral("audiobook_public.php"), r);
  }
};

// `extra` is inserted right after the full_access value, so a non-empty one must begin with a
// comma. `full` also switches the second chapter: locked with a null url, or open with an address.
// The first chapter is a playable sample either way. No sale_mode is given, so the book is sold as
// a whole for 80.
QByteArray bookJson(bool full, const QByteArray& extra = "") {
  return R"({"success":true,"audiobook":{"story_id":5,"story_title":"পরীক্ষার বই","author_name":"লেখক","full_access":)" +
         QByteArray(full ? "true" : "false") + extra +
         R"(,"book_price":80,"total_sec":120,"has_ebook":true,"chapters":[
           {"id":51,"n":1,"title":"প্রথম","duration_sec":60,"sample":true,"url":"http://www.vellumo.test/a/51.mp3"},
           {"id":52,"n":2,"title":"দ্বিতীয়","duration_sec":60,"locked":)" +
         QByteArray(full ? "false" : "true") + R"(,"url":)" +
         QByteArray(full ? R"("http://www.vellumo.test/a/52.mp3")" : "null") + "}]}}";
}

}  // namespace

TEST_F(ScriptedDetail, ErrorStates) {
  struct Case {
    QByteArray body;
    int status;
    QString shown;
  };
  // All three arrive with HTTP status 200, so the page has to judge the body. Success without an
  // audiobook gives the page's own text; a message from the service is shown as it is, also when
  // "audiobook" is a list instead of an object.
  const QList<Case> cases = {
      {R"({"success":true})", 200, AudiobookDetailScreen::kNotFound},
      {R"({"success":false,"message":"বইটি সরানো হয়েছে"})", 200, "বইটি সরানো হয়েছে"},
      {R"({"success":true,"audiobook":[1],"message":"নেই"})", 200, "নেই"},
  };
  for (const Case& c : cases) {
    fake.on(QStringLiteral("audiobook_public.php"), FakeResponse::json(c.body, c.status));
    AudiobookDetailScreen* p = host->open(5);
    ASSERT_TRUE(host->loaded());
    testsupport::settleAndReap();
    EXPECT_EQ(p->list(), nullptr);
    ASSERT_NE(p->errorLabel(), nullptr);
    EXPECT_EQ(p->errorLabel()->text(), c.shown);
  }
  // The network down on the first load: the offline message centred, no pull-to-refresh.
  FakeResponse down;
  down.drop = true;
  fake.on(QStringLiteral("audiobook_public.php"), down);
  AudiobookDetailScreen* p = host->open(5);
  ASSERT_TRUE(host->loaded());
  testsupport::settleAndReap();
  EXPECT_EQ(p->list(), nullptr);
  ASSERT_NE(p->errorLabel(), nullptr);
  // The wording is left open; the label just has to say something.
  EXPECT_FALSE(p->errorLabel()->text().isEmpty());
  const QPoint c = p->errorLabel()->mapTo(host->app.get(), p->errorLabel()->rect().center());
  // The default window is 480 by 900, so its centre is 240, 450. The vertical tolerance is wider
  // than the horizontal one.
  EXPECT_NEAR(c.x(), 240, 20);
  EXPECT_NEAR(c.y(), 450, 80);

  // A failed refresh keeps the book.
  reply(bookJson(false));
  p = host->open(5);
  ASSERT_TRUE(host->loaded());
  // Switched after the first load has succeeded, so that the refresh alone fails.
  fake.on(QStringLiteral("audiobook_public.php"), down);
  ASSERT_TRUE(testsupport::run(p->list()->refresh()));
  testsupport::settleAndReap();
  ASSERT_TRUE(p->book());
  EXPECT_NE(p->list(), nullptr);
  // The error is recorded, yet the error label stays away because there is still a book to show.
  EXPECT_TRUE(p->error().has_value());
  EXPECT_EQ(p->errorLabel(), nullptr);
}

TEST_F(ScriptedDetail, BuyButtonWithoutPriceAndSingleChapterBooks) {
  reply(
      R"({"success":true,"audiobook":{"story_id":5,"story_title":"ক","book_price":0,"chapters":[{"id":1,"locked":true}]}})");
  AudiobookDetailScreen* p = host->open(5);
  ASSERT_TRUE(host->loaded());
  testsupport::settleAndReap();
  EXPECT_EQ(p->mainButton()->label(), "বইটি কিনুন · ৳০");
  // A price of 0 leaves the button inactive. For a guest a working buy button would raise the
  // sign-in sheet, so the empty overlay stack after the tap shows that nothing was started.
  EXPECT_FALSE(p->mainButton()->isActive());
  tap(p->mainButton());
  EXPECT_EQ(host->app->overlays()->count(), 0);
  // One chapter: no chapters tile and no list.
  EXPECT_EQ(p->statTiles().size(), 2);
  EXPECT_TRUE(p->chapterRows().isEmpty());
}

TEST_F(ScriptedDetail, PurchaseReloadsAndThePlayerReopensWithTheNewAccessKeepingItsPause) {
  // The session is filled in directly, since the scripted service has no sign-in to go through. It
  // is set before the page opens so that buying skips the sheet.
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 3}, {"name", "পাঠক"}});
  reply(bookJson(false));
  AudiobookDetailScreen* p = host->open(5);
  ASSERT_TRUE(host->loaded());
  testsupport::settleAndReap();
  // Hear the sample, pause, come back.
  tap(p->chapterRows()[0]->card());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return dynamic_cast<AudiobookPlayerScreen*>(host->top()); }));
  host->back();
  ASSERT_TRUE(testsupport::run(AudioPlayerService::I().pause()));
  testsupport::FakeAudioPlayer* player = host->audio.player();
  // Taken after the sample was queued, so a higher number later means the book was opened again
  // with the new access.
  const int queues = player->queues;

  // The locked chapter leads to the payment page (signed in: no sheet).
  tap(p->chapterRows()[1]->card());
  auto* buy = dynamic_cast<BuyBookScreen*>(host->top());
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->storyId(), 5);
  EXPECT_EQ(buy->price(), 80);
  EXPECT_FALSE(buy->isAudiobook());
  // The new answer must be in place before the pop: returning `true` from the payment page sets
  // off the reload, which then fetches the book with full access.
  reply(bookJson(true));
  host->app->navigator()->pop(true);
  // Two things have to happen, in the page and in the player: the reloaded book, and a fresh queue
  // built from it.
  ASSERT_TRUE(
      testsupport::pumpUntil([&] { return p->book() && p->book()->fullAccess && player->queues > queues; }));
  testsupport::settleAndReap();
  EXPECT_TRUE(AudioPlayerService::I().book.value()->fullAccess);
  EXPECT_NE(player->lastCall(), "play");  // paused before, paused now
  // The fake was not moved forward in this test, so the time heard has not passed the five-second
  // limit.
  EXPECT_EQ(p->mainButton()->label(), "এখনই শুনুন");

  // Leaving the payment page without buying reloads nothing.
  const int gets = fake.count("audiobook_public.php");
  tap(p->chapterRows()[1]->card());  // not locked any more: it plays instead
  ASSERT_TRUE(testsupport::pumpUntil([&] { return dynamic_cast<AudiobookPlayerScreen*>(host->top()); }));
  EXPECT_EQ(fake.count("audiobook_public.php"), gets);
}

TEST_F(ScriptedDetail, ClosedWhileLoadingOrSavingOfflineTouchesNothing) {
  // The 400 ms delay keeps the answer on its way until the page has been closed.
  reply(bookJson(false), 400);
  QPointer<AudiobookDetailScreen> p = host->open(5);
  host->app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_TRUE(p.isNull());
  // Lets the late answer come in with its page already deleted; a callback that still used the
  // page would show up here.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_EQ(host->app->messenger()->shownCount(), 0);

  // Closed while the offline copy downloads: no snack bar afterwards.
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 3}});
  // The chapter addresses are turned to the fake service, so the offline copy downloads from
  // there.
  reply(bookJson(true).replace("http://www.vellumo.test", fake.baseUrl().toUtf8()));
  FakeResponse slow;
  slow.body = QByteArray(2000, 'a');
  slow.headers = {{"Content-Type", "audio/mpeg"}};
  slow.delayMs = 300;
  // Answers the audio paths, which have no reply of their own. The 300 ms delay leaves time to
  // close the page in the middle of the download.
  fake.fallback([slow](const FakeRequest&) { return slow; });
  p = host->open(5);
  ASSERT_TRUE(host->loaded());
  testsupport::settleAndReap();
  tap(p->offlineButton());
  // Confirms that the download is running before the page is closed; otherwise the rest would
  // prove nothing.
  EXPECT_TRUE(AudioOfflineService::progress.value().contains(5));
  host->app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_TRUE(p.isNull());
  // The service ends the download without the page. Only after that does a message count of 0 show
  // that the finished download reported nothing.
  ASSERT_TRUE(testsupport::pumpUntil([] { return !AudioOfflineService::progress.value().contains(5); }));
  testsupport::settleAndReap();
  EXPECT_EQ(host->app->messenger()->shownCount(), 0);
}
