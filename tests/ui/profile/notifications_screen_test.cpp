// The notifications inbox: what counts as new, the day headings and age wording, the cleaning and
// sorting of texts, opening and clearing, closing mid-way, and the page rendered in both looks.
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/prefs.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "screens/profile/notifications_screen.h"
#include "services/notification_service.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace {

// Checks the notifications page from the wording of single texts up to the whole page inside a
// running app. The plain tests call the page's static helpers with a fixed time or hand-made
// entries. The fixture tests write entries and an unread count where the service keeps them, then
// open the page, let it load and read its cards, labels and properties back. That order matters:
// opening sets the unread count to zero, so a test that wants new entries again must store again
// first. Theme and service state are static, so the fixture resets them after a test.
Json notifEntry(const QString& title, const QString& body, qint64 time, Json data = Json()) {
  Json e = Json::object();
  e["title"] = json::str(title);
  e["body"] = json::str(body);
  e["time"] = time;
  // Without a payload the key is left out altogether instead of being stored as null.
  if (!data.is_null()) e["data"] = data;
  return e;
}

// Assigns field by field, so a key given twice would keep its last value.
Json notifData(std::initializer_list<std::pair<const char*, Json>> fields) {
  Json d = Json::object();
  for (const auto& [k, v] : fields) d[k] = v;
  return d;
}

// Searches the whole subtree by object name. Comparing the result with a one-element list
// therefore also proves that exactly one such label exists.
QStringList notifTexts(QWidget* w, const char* name) {
  QStringList out;
  for (auto* l : w->findChildren<QLabel*>(QString::fromLatin1(name))) out << l->text();
  return out;
}

// Runs the page inside a real app window, because taps, dialogs and page changes go through the
// app's navigator and overlays.
class NotificationsScreenTest : public ::testing::Test {
 protected:
  // The app is a member and so already exists here; the reset comes after its construction and
  // before a test stores its own entries.
  void SetUp() override {
    NotificationService::_resetForTests();
    app.resize(420, 860);
    app.show();
  }
  // Runs before the members are destroyed, so the app is still alive when the theme goes back to
  // light.
  void TearDown() override {
    ThemeNotifier::isDarkMode.set(false);
    NotificationService::_resetForTests();
  }
  // Writes the list straight to the preferences and sets the count on its own. The two may
  // therefore disagree on purpose, such as an unread count of 6 over five entries.
  void store(const QList<Json>& entries, int unread) {
    Json list = Json::array();
    for (const Json& e : entries) list.push_back(e);
    Prefs::main().setString(NotificationService::kListKey, QString::fromUtf8(json::dump(list)));
    NotificationService::unreadCount.set(unread);
  }
  // Replaces the whole stack without a transition and settles, so that loading is over and an
  // earlier page is gone before the caller looks at the new one. Call store first.
  NotificationsScreen* open() {
    page = new NotificationsScreen;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settleAndReap(8, 1);
    return page;
  }
  // Five entries a minute apart, newest first; the fourth shares the third's time.
  QList<Json> five() {
    // Read once, so the third and fourth entries get exactly the same time. Two readings could
    // differ by a millisecond and break the tie.
    const qint64 now = Clock::nowMs();
    return {notifEntry(QStringLiteral("নতুন পর্ব"), QStringLiteral("এক"), now - 60'000),
            notifEntry(QStringLiteral("মন্তব্য এসেছে"), QStringLiteral("দুই"), now - 120'000),
            notifEntry(QStringLiteral("অভিনন্দন"), QStringLiteral("তিন"), now - 180'000),
            notifEntry(QStringLiteral("একই সময়ে"), QStringLiteral("চার"), now - 180'000),
            notifEntry(QStringLiteral("পুরনো খবর"), QStringLiteral("পাঁচ"), now - 240'000)};
  }
  // Relies on card(i) showing items()[i]. A card without the property would read as false.
  QList<bool> freshFlags() {
    QList<bool> out;
    for (int i = 0; i < page->items().size(); ++i) out << page->card(i)->property("fresh").toBool();
    return out;
  }
  // Looks only in the topmost overlay. The result is null when no dialog is open or it has no such
  // button, so callers assert on it before clicking.
  QPushButton* dialogButton(const char* name) {
    QWidget* top = app.overlays()->topContent();
    return top ? top->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  }
  // Sends the click to the given widget itself, at its centre, then settles so that a dialog or
  // page change it causes has happened on return.
  void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
    testsupport::settleAndReap(8, 1);
  }

  // Declared before the app, so it is set up first and torn down last.
  testsupport::Isolation iso;
  VellumoApp app;
  // A guarded pointer: the navigator decides when the page is deleted, and this turns null at that
  // moment. The closing test depends on it.
  QPointer<NotificationsScreen> page;
};

// ---- the pure pieces ---------------------------------------------------------------------------------

TEST(NotificationTexts, AgeWordingAndDayHeadings) {
  // A fixed local noon keeps the expected wordings independent of the day and hour of the run.
  const QDateTime now(QDate(2025, 3, 12), QTime(12, 0));
  const qint64 n = now.toMSecsSinceEpoch();
  // Covers the last value of a unit before the next takes over: 59 minutes, 23 hours and 6 days.
  // At 7 days the wording becomes a plain date without leading zeros. The negative age is a time
  // one hour ahead of now, which reads as just now.
  const struct {
    qint64 ago;
    const char* want;
  } ages[] = {{30'000, "এইমাত্র"},
              {59 * 60'000LL, "৫৯ মিনিট আগে"},
              {23 * 3'600'000LL, "২৩ ঘণ্টা আগে"},
              {6 * 86'400'000LL, "৬ দিন আগে"},
              {7 * 86'400'000LL, "৫/৩/২০২৫"},
              {-3'600'000, "এইমাত্র"}};
  for (const auto& c : ages)
    EXPECT_EQ(NotificationsScreen::_timeAgo(n - c.ago, now), QString::fromUtf8(c.want)) << c.ago;

  // Groups follow calendar days, not spans of 24 hours. 5 March 23:00 is only 6 days and 13 hours
  // before now but 7 dates back, so it falls in the oldest group, while 6 March is 6 dates back
  // and still in this week. A date after today counts as today.
  const struct {
    QDateTime at;
    const char* want;
  } days[] = {{QDateTime(QDate(2025, 3, 12), QTime(0, 1)), "আজ"},
              {QDateTime(QDate(2025, 3, 13), QTime(9, 0)), "আজ"},
              {QDateTime(QDate(2025, 3, 11), QTime(23, 59)), "গতকাল"},
              {QDateTime(QDate(2025, 3, 9), QTime(12, 0)), "এই সপ্তাহে"},
              {QDateTime(QDate(2025, 3, 6), QTime(12, 0)), "এই সপ্তাহে"},
              {QDateTime(QDate(2025, 3, 5), QTime(23, 0)), "আগের"},
              {QDateTime(QDate(2025, 3, 2), QTime(12, 0)), "আগের"}};
  for (const auto& c : days)
    EXPECT_EQ(NotificationsScreen::_dayGroup(c.at.toMSecsSinceEpoch(), now), QString::fromUtf8(c.want))
        << c.at.toString().toStdString();
}

TEST(NotificationTexts, CleaningKeepsEmojiOnlyTextsAndTidiesTheRest) {
  // Emoji go, runs of spaces shrink to one, and a space before a closing mark is dropped. From the
  // keycap only the digit stays, and a tab survives. Where nothing but emoji or spaces would be
  // left to clean, the text comes back unchanged, so a title never turns blank through cleaning.
  const struct {
    const char* raw;
    const char* want;
  } cases[] = {{"🎉  নতুন গল্প  !", "নতুন গল্প!"},
               {"🎉✨🚀", "🎉✨🚀"},
               {"✍️ লেখক ভাই , ধন্যবাদ ।", "লেখক ভাই, ধন্যবাদ।"},
               {"১️⃣ এক\tদুই", "১ এক\tদুই"},
               {"   ", "   "},
               {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(NotificationsScreen::_clean(QString::fromUtf8(c.raw)), QString::fromUtf8(c.want)) << c.raw;
  // Takes raw JSON as well as a string; a null value gives an empty text.
  EXPECT_EQ(NotificationsScreen::_clean(Json()), QString());
}

TEST(NotificationTexts, KindsByIconThenEmojiThenKeywordThenLogo) {
  // Each case settles one precedence. A recognised icon beats the text, an unknown icon falls
  // through to it, and an emoji in the title beats a keyword: the chart wins over the word in the
  // body. The audio word in the body beats the story word in the title. A payload that is not an
  // object is ignored.
  const struct {
    Json entry;
    const char* want;
  } cases[] = {
      {notifEntry(QString::fromUtf8("🎉  নতুন গল্প  !"), {}, 0), "spark"},
      {notifEntry(QString::fromUtf8("✍️"), {}, 0), "pen"},
      {notifEntry(QString::fromUtf8("পেমেন্ট সফল"), {}, 0, notifData({{"icon", "moon"}})), "moon"},
      {notifEntry(QString::fromUtf8("পেমেন্ট সফল"), {}, 0, notifData({{"icon", "logo"}})), "logo"},
      {notifEntry(QString::fromUtf8("পেমেন্ট সফল"), {}, 0, notifData({{"icon", "unknown"}})), "bag"},
      {notifEntry(QString::fromUtf8("পেমেন্ট সফল"), {}, 0), "bag"},
      {notifEntry(QString::fromUtf8("নতুন গল্প"), QString::fromUtf8("অডিও এসেছে"), 0), "audio"},
      {notifEntry(QString::fromUtf8("☺ 📊 দেখুন"), QString::fromUtf8("গল্প"), 0), "stats"},  // unlisted skipped
      {notifEntry(QString::fromUtf8("শুভ সকাল"), QString::fromUtf8("ভালো থাকুন"), 0), "logo"},
      {notifEntry(QString::fromUtf8("লেখা"), QString::fromUtf8("পর্ব"), 0, Json("not a map")), "book"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NotificationsScreen::_kind(c.entry), QString::fromUtf8(c.want)) << c.entry;
  // The logo is not counted as a known kind, yet _kind returns it both for an explicit logo icon
  // and as the last resort, so it needs colours of its own.
  EXPECT_FALSE(NotificationsScreen::isKnownKind(QStringLiteral("logo")));
  EXPECT_EQ(NotificationsScreen::kindColours(QStringLiteral("logo")).first, QColor::fromRgba(0xFFCF574B));
  EXPECT_EQ(NotificationsScreen::kindColours(QStringLiteral("logo")).second, QColor::fromRgba(0xFF5A1E3A));
  EXPECT_EQ(NotificationsScreen::kindColours(QStringLiteral("audio")).first, QColor::fromRgba(0xFF0FB5A4));
}

// ---- the page ----------------------------------------------------------------------------------------

TEST_F(NotificationsScreenTest, UnreadEntriesStayNewWhileOpenAndOldAfterwards) {
  // Three unread make the third entry's time, now minus 180 seconds, the limit. Entries at that
  // time or later are new, so the fourth, which shares it, is included and the total is four.
  store(five(), 3);
  open();
  EXPECT_FALSE(page->isLoading());
  ASSERT_EQ(page->items().size(), 5);
  EXPECT_EQ(freshFlags(), (QList<bool>{true, true, true, true, false}));
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("newPill")).size(), 4);
  EXPECT_EQ(notifTexts(page, "heroTitle"), QStringList{QStringLiteral("৪টি নতুন খবর")});
  EXPECT_EQ(NotificationService::unreadCount.value(), 0);  // marked read on opening

  // A pull keeps them new.
  testsupport::run(page->list()->refresh());
  testsupport::settleAndReap(8, 1);
  EXPECT_EQ(freshFlags(), (QList<bool>{true, true, true, true, false}));

  // Opening again shows none as new.
  open();
  // The first opening left the unread count at zero, so this second page has no limit to measure
  // against.
  EXPECT_EQ(freshFlags(), (QList<bool>{false, false, false, false, false}));
  EXPECT_EQ(notifTexts(page, "heroTitle"), QStringList{NotificationsScreen::kAllRead});
  EXPECT_TRUE(page->findChildren<QWidget*>(QStringLiteral("newPill")).isEmpty());
}

TEST_F(NotificationsScreenTest, UnreadZeroOrAboveTheCountShowsNothingNew) {
  // Zero gives no limit, and 6 asks for a sixth entry where only five exist. Both must end with
  // nothing new, not with everything new.
  for (int unread : {0, 6}) {
    store(five(), unread);
    open();
    EXPECT_EQ(page->newCount(), 0) << unread;
    EXPECT_EQ(notifTexts(page, "heroTitle"), QStringList{NotificationsScreen::kAllRead}) << unread;
    EXPECT_EQ(notifTexts(page, "heroLine"),
              QStringList{QStringLiteral("মোট ৫টি নোটিফিকেশন · টেনে নামালে নতুন করে আসবে")});
  }
}

TEST_F(NotificationsScreenTest, DayHeadingsOncePerGroupNewestFirst) {
  const qint64 now = Clock::nowMs();
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(now);
  // Counts back in local dates and fixes the hour at ten, so one day ago is yesterday at whatever
  // hour the test runs.
  auto at = [&](int daysAgo) {
    return QDateTime(local.date().addDays(-daysAgo), QTime(10, 0)).toMSecsSinceEpoch();
  };
  // The minimum keeps the first entry from lying in the future when the test runs before ten.
  // Yesterday and the oldest group hold two entries apiece, to show that a heading is not
  // repeated.
  store(
      {notifEntry(QStringLiteral("ক"), {}, std::min(now, at(0))), notifEntry(QStringLiteral("খ"), {}, at(1)),
       notifEntry(QStringLiteral("গ"), {}, at(1) - 1000), notifEntry(QStringLiteral("ঘ"), {}, at(3)),
       notifEntry(QStringLiteral("ঙ"), {}, at(10)), notifEntry(QStringLiteral("চ"), {}, at(12))},
      0);
  open();
  EXPECT_EQ(page->dayHeadings(), (QStringList{QStringLiteral("আজ"), QStringLiteral("গতকাল"),
                                              QStringLiteral("এই সপ্তাহে"), QStringLiteral("আগের")}));
}

TEST_F(NotificationsScreenTest, OnlyEntriesWithATargetOfferToOpen) {
  // Nobody is signed in here, so an opened payload waits in the service: that is what a tap handed over.
  const qint64 now = Clock::nowMs();
  // The extra note field lets the later comparison prove that the payload is handed over whole,
  // not just its type.
  const Json stats = notifData({{"type", "stats"}, {"note", "ক"}});
  // All five share one time, so matching cards by index also relies on equal times keeping their
  // stored order. A story needs a usable id: "0" does not open, 42 does.
  store({notifEntry(QStringLiteral("গল্প"), {}, now, notifData({{"type", "story"}, {"story_id", "0"}})),
         notifEntry(QStringLiteral("পরিসংখ্যান"), {}, now, stats),
         notifEntry(QStringLiteral("সাবস্ক্রিপশন"), {}, now, notifData({{"type", "subscription"}})),
         notifEntry(QStringLiteral("গল্প"), {}, now, notifData({{"type", "story"}, {"story_id", 42}})),
         notifEntry(QStringLiteral("গল্প"), {}, now, Json("story"))},
        0);
  open();
  const QList<bool> opens = {false, true, false, true, false};
  for (int i = 0; i < opens.size(); ++i) {
    EXPECT_EQ(page->card(i)->property("opens").toBool(), opens[i]) << i;
    EXPECT_EQ(page->card(i)->findChild<QWidget*>(QStringLiteral("openChip")) != nullptr, opens[i]) << i;
  }
  // canOpen accepts a subscription although its card offers nothing, so the narrower rule belongs
  // to the page.
  EXPECT_TRUE(NotificationService::canOpen(notifData({{"type", "subscription"}})));  // the service unchanged
  // Cards without a target are tapped first, while the pending payload is still empty, so a stray
  // hand-over would show up here.
  for (int i : {0, 2, 4}) click(page->card(i));
  EXPECT_FALSE(NotificationService::_pendingData.has_value());
  click(page->card(1));
  ASSERT_TRUE(NotificationService::_pendingData.has_value());
  EXPECT_EQ(*NotificationService::_pendingData, stats);
  EXPECT_EQ(app.navigator()->top(), page.data());
}

TEST_F(NotificationsScreenTest, ClearingAsksAndNoKeepsYesEmpties) {
  store(five(), 0);
  open();
  ASSERT_TRUE(page->clearButton());
  click(page->clearButton());
  ASSERT_EQ(app.overlays()->count(), 1);
  QStringList texts;
  // Gathers the dialog's labels without relying on their names or order.
  for (auto* l : app.overlays()->topContent()->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("সব মুছে ফেলবেন?")));
  EXPECT_TRUE(texts.contains(QStringLiteral("তালিকার সব নোটিফিকেশন মুছে যাবে।")));
  ASSERT_TRUE(dialogButton("cancelButton"));
  EXPECT_EQ(dialogButton("cancelButton")->text(), QStringLiteral("না"));
  click(dialogButton("cancelButton"));
  EXPECT_EQ(page->items().size(), 5);
  // The page's own copy and the stored list are checked separately, since refusing must leave both
  // alone.
  EXPECT_EQ(NotificationService::getAll().size(), 5);

  // The first dialog was answered, so its buttons have to be looked up afresh.
  click(page->clearButton());
  ASSERT_TRUE(dialogButton("confirmButton"));
  EXPECT_EQ(dialogButton("confirmButton")->text(), QStringLiteral("মুছুন"));
  click(dialogButton("confirmButton"));
  EXPECT_TRUE(page->items().isEmpty());
  EXPECT_TRUE(NotificationService::getAll().isEmpty());
  // With no entries there is no clear button at all, not a disabled one.
  EXPECT_FALSE(page->clearButton());
  EXPECT_EQ(notifTexts(page, "emptyTitle"), QStringList{QStringLiteral("এখনো কোনো নোটিফিকেশন নেই")});
  EXPECT_EQ(notifTexts(page, "heroLine"),
            QStringList{QStringLiteral("নতুন গল্প, পর্ব আর খবর এলেই এখানে জানাব")});
}

TEST_F(NotificationsScreenTest, ClosingMidLoadOrMidClearAppliesNothing) {
  store(five(), 2);
  // Opened by hand, because open() settles and the load would be finished before the page could be
  // closed.
  page = new NotificationsScreen;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  EXPECT_TRUE(page->isLoading());
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap(8, 1);
  EXPECT_TRUE(page.isNull());

  store(five(), 0);
  open();
  click(page->clearButton());
  ASSERT_TRUE(dialogButton("confirmButton"));
  // The dialog may or may not outlive the page beneath it. The guarded pointer allows for both,
  // and the click follows only if the button still exists.
  QPointer<QPushButton> yes = dialogButton("confirmButton");
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap(8, 1);
  if (yes) click(yes);
  testsupport::settleAndReap(8, 1);
  EXPECT_TRUE(page.isNull());
  EXPECT_EQ(NotificationService::getAll().size(), 5);  // the page was gone before the answer
}

TEST_F(NotificationsScreenTest, RendersFilledAndEmptyInBothLooksAndWidths) {
  const qint64 now = Clock::nowMs();
  store(
      {notifEntry(QString::fromUtf8("🎉  নতুন গল্প  !"), QStringLiteral("‘মেঘের দেশে’ প্রকাশিত হয়েছে"),
                  now - 60'000, notifData({{"type", "story"}, {"story_id", 7}})),
       notifEntry(QStringLiteral("রাতের গল্প"), QStringLiteral("পেমেন্ট সম্পন্ন"), now - 2 * 3'600'000,
                  notifData({{"icon", "moon"}})),
       notifEntry(QStringLiteral("শুভেচ্ছা"), QStringLiteral("আমাদের সঙ্গে থাকার জন্য ধন্যবাদ"), now - 86'400'000),
       notifEntry(QString::fromUtf8("📊 আপনার সাপ্তাহিক পরিসংখ্যান"), QStringLiteral("এই সপ্তাহে ৫ ঘণ্টা পড়েছেন"),
                  now - 9 * 86'400'000, notifData({{"type", "stats"}}))},
      1);
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (int width : {400, 1100}) {
      app.resize(width, 860);
      // Opening the page zeroes the unread count, so it is put back to 1 before each round;
      // otherwise only the first picture would show a new entry.
      store(NotificationService::getAll().isEmpty() ? QList<Json>{} : NotificationService::getAll(), 1);
      open();
      const QString tag = QStringLiteral("notifications_%1_%2").arg(dark ? "dark" : "light").arg(width);
      // Points mapped to the app are used directly as image pixels below, which holds at a device
      // pixel ratio of 1.
      const QImage img = app.grab().toImage();
      testsupport::renderToPng(&app, tag);
      // The header card's violet inside its left part, below the bell halo.
      QWidget* hero = page->findChild<QWidget*>(QStringLiteral("heroCard"));
      ASSERT_TRUE(hero);
      const QPoint heroPt = hero->mapTo(&app, QPoint(hero->width() - 40, hero->height() - 22));
      const QColor heroColour = img.pixelColor(heroPt);
      // The same limits apply in both looks, so the header stays a dark violet even on the light
      // page.
      EXPECT_GT(heroColour.blue(), heroColour.green() + 20) << tag.toStdString();
      EXPECT_LT(heroColour.lightness(), 110) << tag.toStdString();
      // The first card's tile: spark gradient (warm gold) at the tile centre-left.
      auto* icon = page->card(0)->findChild<NotifIcon*>();
      ASSERT_TRUE(icon);
      EXPECT_EQ(icon->kind(), QStringLiteral("spark"));
      const QColor tile = img.pixelColor(icon->mapTo(&app, QPoint(6 + 5, 4 + 21)));
      EXPECT_GT(tile.red(), 170) << tag.toStdString();
      EXPECT_LT(tile.blue(), 120) << tag.toStdString();
      // The card inside: dark ink or white.
      QWidget* card = page->card(2);
      // This card holds the entry without a payload and is not the new one. The point lies 30
      // pixels in from the right edge at half height.
      const QColor inside = img.pixelColor(card->mapTo(&app, QPoint(card->width() - 30, card->height() / 2)));
      if (dark)
        EXPECT_TRUE(testsupport::near(inside.rgb(), QColor::fromRgba(0xFF15131E), 12)) << tag.toStdString();
      else
        EXPECT_TRUE(testsupport::near(inside.rgb(), QColor(Qt::white), 6)) << tag.toStdString();
    }
  }
  // Empty, both looks.
  for (bool dark : {true, false}) {
    for (int width : {400, 1100}) {
      ThemeNotifier::isDarkMode.set(dark);
      store({}, 0);
      app.resize(width, 860);
      open();
      const QString tag = QStringLiteral("notifications_empty_%1_%2").arg(dark ? "dark" : "light").arg(width);
      testsupport::renderToPng(&app, tag);
      QWidget* panel = page->findChild<QWidget*>(QStringLiteral("emptyPanel"));
      ASSERT_TRUE(panel);
      EXPECT_FALSE(page->clearButton());
      // The panel sits in the centred column, never wider than it.
      EXPECT_LE(panel->width(), NotificationsScreen::kMaxWidth) << tag.toStdString();
      // Within 2 pixels of the window's middle: at a width of 1100 that is 548 to 552.
      const QPoint mid = panel->mapTo(&app, panel->rect().center());
      EXPECT_NEAR(mid.x(), width / 2, 2) << tag.toStdString();
    }
  }
}

TEST_F(NotificationsScreenTest, GlowMovesTheFrameBetweenTwoTimes) {
  store(five(), 1);
  open();
  AnimDriver* glow = page->glow();
  ASSERT_TRUE(glow);
  QWidget* card = page->card(0);
  // Sets the animation value directly instead of waiting for ticks. No events are processed
  // between the two grabs, so the glow value is what makes them differ.
  glow->setValue(0);
  const QImage a = card->grab().toImage();
  glow->setValue(1);
  const QImage b = card->grab().toImage();
  EXPECT_NE(a, b);
}

TEST_F(NotificationsScreenTest, ThemeChangeRebuildsWithTheSameEntries) {
  ThemeNotifier::isDarkMode.set(false);
  store(five(), 2);
  open();
  // Fetches the card on every call, because the rebuild replaces the cards and a pointer kept from
  // before could dangle. Card 4 is the oldest and not new.
  auto inside = [&] {
    QWidget* card = page->card(4);
    return card->grab().toImage().pixelColor(card->width() - 30, card->height() / 2);
  };
  EXPECT_TRUE(testsupport::near(inside().rgb(), QColor(Qt::white), 6));
  ThemeNotifier::isDarkMode.set(true);
  testsupport::settleAndReap(8, 1);
  ASSERT_TRUE(page->card(4));
  EXPECT_TRUE(testsupport::near(inside().rgb(), QColor::fromRgba(0xFF15131E), 12));
  // Opening has already zeroed the unread count, so the two new entries can only come from what
  // the page itself remembers.
  EXPECT_EQ(page->newCount(), 2);  // last seen survives the rebuild
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("newPill")).size(), 2);
}

}  // namespace
