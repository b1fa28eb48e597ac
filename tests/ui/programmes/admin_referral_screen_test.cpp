// The staff referral programme page against the fake service: the typed-amount helpers, the
// newest-only load of list then rules, search only on submit or clear, the rate and rules dialogs,
// empty and failed lists, a referrer's page whose closing reloads, a dismissed add sheet that does
// not, closing mid-load, and the page rendered in both looks.
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "screens/programmes/admin_referral_detail_screen.h"
#include "screens/programmes/admin_referral_screen.h"
#include "screens/programmes/referral_admin_text.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_ui.h"

namespace {

using testsupport::u8;

// Requests are looked up by this script name and told apart by the "action" in their JSON body.
const QString kAdminScript = QStringLiteral("referral_admin.php");

// The reply mixes shapes on purpose: one id is text and the other a number, the total count is
// text, the second referrer has no last_date, and the third entry is no object at all. The load
// test expects two referrers from these three entries and a total of 7 from the text "7".
const char* kReferrersReply = R"({"success":true,"default_amount":12.5,"total_count":"7","total_amount":312.5,
  "referrers":[{"id":"2","name":"সুমন চৌধুরী","email":"writer@vellumo.test","count":5,"amount":250,
                "last_date":"2025-12-30"},
               {"id":101,"name":"মেহেদী হাসান","email":"mehedi@vellumo.test","count":2,"amount":62.5},
               "junk"]})";

// Answers by action: the referrer list, the rules, and whatever a test scripts for the others.
struct AdminScript {
  // Tests reassign these fields between loads. They are read when a request is answered, so a new
  // value must be in place before the action that sends the request.
  QByteArray referrers = kReferrersReply;
  QByteArray rules = R"({"success":true,"rules":"১. নিয়ম এক\n২. নিয়ম দুই"})";
  QByteArray other = R"({"success":true,"message":"হয়েছে"})";
  // Holds back the referrer list alone; the rules and the other actions are answered without this
  // delay.
  int referrersDelayMs = 0;
};

// Gives an empty string when no widget has that name, so comparing with a non-empty text also
// proves the widget is there. An expectation of empty text would not prove that.
QString adminText(QWidget* page, const char* name) {
  // A label, or the clamped and fitted texts, which keep their whole text as "text".
  auto* w = page->findChild<QWidget*>(QString::fromLatin1(name));
  return w ? w->property("text").toString() : QString();
}

class AdminReferralScreenTest : public testsupport::AppPageTest {
 protected:
  AdminReferralScreenTest() : AppPageTest({.dark = false, .animations = true}) {}
  // The session and the fallback are set up before the app starts, so whatever the app asks for
  // early already finds a signed-in admin and an answer.
  void SetUp() override {
    AppPageTest::SetUp();
    signIn("admin", {{"id", 9}, {"name", "অ্যাডমিন"}});
    // The lambda captures the fixture and not a copy of the script, which is why changing a field
    // of script affects the next request without installing the fallback again.
    fake.fallback([this](const FakeRequest& r) {
      const QString action = asText(json::at(r.jsonBody(), "action"));
      // An action other than "referrers" and "get_rules", such as set_default or set_rules, gets
      // the catch-all reply.
      FakeResponse resp = FakeResponse::json(action == QLatin1String("referrers")   ? script.referrers
                                             : action == QLatin1String("get_rules") ? script.rules
                                                                                    : script.other);
      if (action == QLatin1String("referrers")) resp.delayMs = script.referrersDelayMs;
      return resp;
    });
    startApp(560, 900);
  }
  // Puts up a new screen and waits for its first load, so a test starts with one list request and
  // one rules request already counted. Tests that need to act during that load build the screen
  // themselves.
  AdminReferralScreen* open() {
    page = place(new AdminReferralScreen);
    settled();
    return page;
  }
  void settled() { AppPageTest::settled(page); }
  // Gives the bodies sent with one action in the order of sending, so size() counts the requests
  // and last() is the latest of them.
  QList<Json> bodies(const char* action) {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(kAdminScript))
      if (asText(json::at(r.jsonBody(), "action")) == QLatin1String(action)) out << r.jsonBody();
    return out;
  }
  // A missing widget fails the test here, but the assertion leaves just this helper; the calling
  // test runs on to its next line.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
    testsupport::settleAndReap(4, 1);
  }
  // Searches from the app and not from the page, because the dialogs are looked up this way too.
  QWidget* named(const char* name) { return app->findChild<QWidget*>(QString::fromLatin1(name)); }

  testsupport::Isolation iso;
  AdminScript script;
  // A guarded pointer: it turns null when the screen is destroyed, which the mid-load test checks.
  QPointer<AdminReferralScreen> page;
};

}  // namespace

// Fixes the two conversions behind the rate dialog: typed text to the amount that is sent, and a
// stored number to the text the field starts with.
TEST(ReferralAdminText, DigitsBackToAsciiAndAmountsIntoFields) {
  // Currency sign, spaces and thousands commas are dropped and Bengali digits become ASCII, so "৳
  // ১,২০০" gives "1200". A minus and letters stay: the helper converts, it does not validate, and
  // a lone currency sign leaves an empty string.
  const struct {
    const char* in;
    const char* out;
  } digits[] = {{"৳ ১,২০০", "1200"}, {" ১২.৫০ ", "12.50"}, {"-৩", "-3"}, {"৳", ""}, {"abc,", "abc"}};
  for (const auto& d : digits) EXPECT_EQ(refadmin::_enDigits(u8(d.in)), QString::fromUtf8(d.out)) << d.in;
  // Whole amounts have no decimals and others have two. 5.001 gives "5" but 4.999 gives "5.00",
  // although both round to 5.00, so the choice between the two forms does not rest on the rounded
  // value alone.
  const struct {
    double x;
    const char* text;
  } nums[] = {{50.0, "50"}, {12.5, "12.50"}, {5.001, "5"}, {4.999, "5.00"}, {0, "0"}, {-7.25, "-7.25"}};
  for (const auto& n : nums) EXPECT_EQ(refadmin::_numText(n.x), QString::fromLatin1(n.text)) << n.x;
}

TEST_F(AdminReferralScreenTest, LoadsTheListThenTheRulesAndShowsThem) {
  open();
  const QList<FakeRequest> sent = fake.requestsTo(kAdminScript);
  // Must be fatal, since the lines below index both requests.
  ASSERT_EQ(sent.size(), 2);
  // Comparing the dumped body fixes the key order too, and shows that an empty search is still
  // sent as "".
  EXPECT_EQ(json::dump(sent[0].jsonBody()),
            QByteArray(R"({"token":"tok","action":"referrers","search":""})"));
  EXPECT_EQ(json::dump(sent[1].jsonBody()), QByteArray(R"({"token":"tok","action":"get_rules"})"));
  // The "junk" entry is skipped without failing the rest of the list.
  EXPECT_EQ(page->referrers().size(), 2);
  EXPECT_EQ(adminText(page, "rateText"), u8("৳ ১২.৫০"));
  EXPECT_EQ(page->totalCount(), 7);
  QStringList stats;
  for (QWidget* w : page->findChildren<QWidget*>(QStringLiteral("statValue")))
    stats << w->property("text").toString();
  // The count comes first, with its unit, then the amount: 312.5 is shown with two decimals in
  // Bengali digits.
  EXPECT_EQ(stats, (QStringList{u8("৭ জন"), u8("৳ ৩১২.৫০")}));
  QStringList last;
  for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("rowLast"))) last << l->text();
  // The second referrer came without a last_date and shows a dash in its place.
  EXPECT_EQ(last, (QStringList{u8("শেষ রেফারেল ৩০ ডিসেম্বর ২০২৫"), u8("শেষ রেফারেল —")}));
  EXPECT_EQ(adminText(page, "rulesText"), u8("১. নিয়ম এক\n২. নিয়ম দুই"));
  // The button offers to change rules while there are some; when none are written it offers to
  // write them, as the next test shows.
  EXPECT_EQ(qobject_cast<QPushButton*>(named("editRules"))->text(), u8("✎ বদলান"));
}

// List and rules succeed or fail independently. The second load fails the rules and the third
// fails the list, and each checks what is left standing from the load before.
TEST_F(AdminReferralScreenTest, FailedHalvesKeepWhatTheyShould) {
  // The rules fail, the list succeeds: the rules card stays as it was, no message.
  open();
  script.rules = R"({"success":false,"message":"নিয়ম আনা গেল না"})";
  // The rate of 50 set here is what the third load, whose list fails, must leave in place.
  script.referrers = R"({"success":true,"referrers":[],"default_amount":50})";
  page->_load();
  settled();
  EXPECT_EQ(page->rules(), u8("১. নিয়ম এক\n২. নিয়ম দুই"));
  EXPECT_EQ(adminText(page, "emptyText"),
            u8("এখনো কোনো রেফারেল বসানো হয়নি।\nনিচের \"রেফারেল যোগ\" বোতামে চাপুন।"));
  // The list fails, the rules succeed: the error under the search, the new rules above, old figures kept.
  script.rules = R"({"success":true})";
  script.referrers = R"({"success":false})";
  page->_load();
  settled();
  EXPECT_EQ(adminText(page, "errorText"), u8("লোড করা যায়নি।"));
  EXPECT_EQ(adminText(page, "rulesText"), u8("এখনো কোনো নিয়ম লেখা হয়নি — লেখকরা \"নিয়ম লেখা হয়নি\" দেখছেন।"));
  // A successful reply without a rules text counts as no rules written, which changes the button's
  // wording.
  EXPECT_EQ(qobject_cast<QPushButton*>(named("editRules"))->text(), u8("✎ লিখুন"));
  // The failed list carried no default_amount, and the 50 from the load before it is still the
  // rate.
  EXPECT_EQ(page->rate(), 50);
  auto* retry = page->findChild<QPushButton*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  // Scripted before the click, because the retry sends its request with whatever answer is set at
  // that moment.
  script.referrers = R"({"success":true,"referrers":[]})";
  click(retry);
  settled();
  EXPECT_FALSE(page->error());
}

// The expected list requests add up step by step: one from opening, a second from refresh, a third
// from Return and a fourth from clearing.
TEST_F(AdminReferralScreenTest, SearchGoesOutOnlyOnSubmitOrClear) {
  open();
  QLineEdit* search = page->searchField();
  search->setFocus();
  testsupport::typeText(search, u8("  মেহেদী "));
  // Leaves time to pass after the typing, so a search sent with a short delay would be caught by
  // the count below.
  testsupport::settleAndReap(6, 200);
  EXPECT_EQ(bodies("referrers").size(), 1);  // typing alone sends nothing
  // Unsubmitted text still goes with the next load, whatever starts it.
  click(named("refreshButton"));
  settled();
  // The field holds "  মেহেদী " and the request carries the name without the spaces around it.
  EXPECT_EQ(asText(json::at(bodies("referrers").last(), "search")), u8("মেহেদী"));
  script.referrers = R"({"success":true,"referrers":[]})";
  QTest::keyClick(search, Qt::Key_Return);
  settled();
  EXPECT_EQ(bodies("referrers").size(), 3);
  // With a search in force the empty list says that no writer was found, not that no referral has
  // been made.
  EXPECT_EQ(adminText(page, "emptyText"), u8("এই নামে কোনো লেখক পাওয়া যায়নি।"));
  click(named("clearSearch"));
  settled();
  EXPECT_EQ(bodies("referrers").size(), 4);
  EXPECT_EQ(asText(json::at(bodies("referrers").last(), "search")), QString());
  EXPECT_TRUE(search->text().isEmpty());
}

// Two loads overlap: the first is answered late with a total of 1, the second at once with 2.
// Whichever reply arrives last, the figures must be those of the load started last.
TEST_F(AdminReferralScreenTest, OnlyTheNewestLoadIsApplied) {
  open();
  script.referrersDelayMs = 500;
  script.referrers = R"({"success":true,"referrers":[],"total_count":1})";
  page->_load();
  // Lets the first request reach the fake before the script changes. The reply is built when the
  // request arrives, so without this the first load could be given the second one's answer.
  testsupport::settleAndReap(2, 1);
  script.referrersDelayMs = 0;
  script.referrers = R"({"success":true,"referrers":[],"total_count":2})";
  page->_load();
  settled();
  // Waits for the delayed first reply; checking earlier would pass even if that reply were applied
  // when it came.
  testsupport::waitForReplies();
  testsupport::settleAndReap(6, 1);
  EXPECT_EQ(page->totalCount(), 2);
}

// Follows an amount from the field to the request and back: the typed "৳ ১,০০০" goes out as the
// text "1000", and the rate then shown is the one in the reply.
TEST_F(AdminReferralScreenTest, RateDialogSendsTypedDigitsAndShowsTheNewRate) {
  open();
  click(named("editRate"));
  auto* field = app->findChild<QLineEdit*>(QStringLiteral("rateField"));
  ASSERT_TRUE(field);
  // The field starts from the rate 12.5 written with two ASCII decimals, not from the Bengali text
  // on the card.
  EXPECT_EQ(field->text(), QStringLiteral("12.50"));
  field->setText(u8("৳ ১,০০০"));
  script.other = R"({"success":true})";  // no default_amount: the rate reads 0
  click(named("dialogSave"));
  settled();
  ASSERT_EQ(bodies("set_default").size(), 1);
  EXPECT_EQ(json::dump(bodies("set_default")[0]),
            QByteArray(R"({"token":"tok","action":"set_default","amount":"1000"})"));
  // The reply decides, not the field: 1000 was sent, yet without an amount in the answer the rate
  // becomes 0.
  EXPECT_EQ(page->rate(), 0);
  EXPECT_EQ(adminText(page, "rateText"), u8("৳ ০"));
  EXPECT_EQ(Messenger::of(page)->currentText(), u8("ডিফল্ট টাকা সংরক্ষিত হয়েছে।"));
  // A rate of 0 opens the dialog empty; cancelling sends nothing.
  click(named("editRate"));
  // Looked up again because the first dialog was closed by its save; the earlier pointer must not
  // be used.
  field = app->findChild<QLineEdit*>(QStringLiteral("rateField"));
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->text().isEmpty());
  click(named("dialogCancel"));
  settled();
  EXPECT_EQ(bodies("set_default").size(), 1);
}

// The text is sent exactly as typed while the page keeps it trimmed. The save's reply holds no
// rules and get_rules would still give the old ones, so the text shown afterwards can only come
// from the dialog.
TEST_F(AdminReferralScreenTest, RulesDialogCapsAndSendsUntrimmed) {
  open();
  click(named("editRules"));
  auto* field = app->findChild<QPlainTextEdit*>(QStringLiteral("rulesField"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->toPlainText(), u8("১. নিয়ম এক\n২. নিয়ম দুই"));
  // 6000 characters are cut to the limit of 5000 even when set by code. The letter is a single
  // UTF-16 unit, so size() counts letters here.
  field->setPlainText(QString(6000, u'ক'));
  EXPECT_EQ(field->toPlainText().size(), AdminReferralScreen::kRulesMax);
  EXPECT_EQ(adminText(app.get(), "rulesCounter"), QStringLiteral("5000/5000"));
  field->setPlainText(u8("  নতুন নিয়ম  \n"));
  script.other = R"({"success":true,"message":"নিয়ম সংরক্ষিত হয়েছে।"})";
  click(named("dialogSave"));
  settled();
  ASSERT_EQ(bodies("set_rules").size(), 1);
  EXPECT_EQ(asText(json::at(bodies("set_rules")[0], "text")), u8("  নতুন নিয়ম  \n"));
  EXPECT_EQ(page->rules(), u8("নতুন নিয়ম"));
  EXPECT_EQ(adminText(page, "rulesText"), u8("নতুন নিয়ম"));
  EXPECT_EQ(Messenger::of(page)->currentText(), u8("নিয়ম সংরক্ষিত হয়েছে।"));
}

// Runs the dialog at two window heights. At 900 everything fits and the scroll range must be 0; at
// 420 the content has to scroll while the buttons stay in view.
TEST_F(AdminReferralScreenTest, TheRulesDialogScrollsOnAShortWindowAndKeepsItsButtons) {
  for (const int height : {900, 420}) {
    SCOPED_TRACE(height);
    app->resize(560, height);
    open();
    click(named("editRules"));
    QWidget* box = app->findChild<QWidget*>(QStringLiteral("rulesDialog"));
    ASSERT_TRUE(box);
    testsupport::settle();
    QWidget* host = box->parentWidget();
    // The dialog leaves at least 48 pixels of its host's height free.
    EXPECT_LE(box->height(), host->height() - 48);
    // The buttons stand whole inside the dialog, under the content.
    for (const char* name : {"dialogSave", "dialogCancel"}) {
      QWidget* b = box->findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_TRUE(b);
      EXPECT_TRUE(b->isVisible());
      // The button's corner is mapped into the dialog's coordinates first, since the button may
      // sit in a nested widget whose own coordinates say nothing about the dialog.
      EXPECT_TRUE(box->rect().contains(QRect(b->mapTo(box, QPoint()), b->size()))) << name;
    }
    // The field keeps its eight lines; a short window scrolls the content instead.
    auto* field = box->findChild<QPlainTextEdit*>(QStringLiteral("rulesField"));
    ASSERT_TRUE(field);
    // Line spacing comes from the field's own font, so the check holds for whatever font the theme
    // gives it.
    EXPECT_GE(field->height(), 8 * QFontMetrics(field->font()).lineSpacing());
    auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("rulesScroll"));
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, height < 600);
    // Closes the dialog before the next height; a leftover one could be found by name in its
    // place.
    click(named("dialogCancel"));
    settled();
  }
}

// Coming back from a referrer's page loads the list once more, whereas an add sheet dismissed
// without a save must leave the request count alone.
TEST_F(AdminReferralScreenTest, TheReferrersPageReloadsOnClosingTheAddSheetDoesNot) {
  open();
  const int before = int(bodies("referrers").size());
  // value(0) gives null when there are no rows, which click() then reports, where first() on an
  // empty list would not be allowed.
  QWidget* row = page->findChildren<QWidget*>(QStringLiteral("referrerRow")).value(0);
  click(row);
  auto* detail = dynamic_cast<AdminReferralDetailScreen*>(app->navigator()->pages().last());
  ASSERT_TRUE(detail);
  // The id arrived as the text "2" and is handed on as a number, together with the name and the
  // current rate.
  EXPECT_EQ(detail->referrerId(), 2);
  EXPECT_EQ(detail->referrerName(), u8("সুমন চৌধুরী"));
  EXPECT_DOUBLE_EQ(detail->rate(), 12.5);
  app->navigator()->pop();
  settled();
  EXPECT_EQ(int(bodies("referrers").size()), before + 1);

  click(page->addButton());
  ASSERT_TRUE(app->findChild<QWidget*>(QStringLiteral("addReferralSheet")));
  OverlayHost::root()->dismissTop();
  settled();
  EXPECT_EQ(int(bodies("referrers").size()), before + 1);
}

// There is no expectation after the last wait: the test passes if the late reply reaches a
// destroyed screen without a crash.
TEST_F(AdminReferralScreenTest, ClosingMidLoadTouchesNothing) {
  script.referrersDelayMs = 400;
  // open() is avoided because it waits for the load to end, and this screen has to be closed
  // during it.
  page = new AdminReferralScreen;
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  testsupport::settleAndReap(2, 1);
  EXPECT_TRUE(page->isLoading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap(8, 1);
  EXPECT_TRUE(page.isNull());
  // The reply delayed by 400 ms is still on its way when the screen is gone, so the test must stay
  // alive until it lands.
  testsupport::waitForReplies();
  testsupport::settleAndReap(4, 1);
}

TEST_F(AdminReferralScreenTest, NoRowIsEverUnderTheFloatingButton) {
  // Where the button stands over the list's width, the list ends above it, at the top of the list
  // as at its end; where the button stands beside the list, the list keeps the page's height.
  const struct {
    QSize window;
    bool over;
  } cases[] = {{{1047, 650}, true}, {{560, 900}, true}, {{1700, 900}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window.width());
    app->resize(c.window);
    open();
    testsupport::settleAndReap();
    QWidget* add = page->addButton();
    auto* list = page->findChild<QAbstractScrollArea*>(QStringLiteral("referrerList"));
    ASSERT_TRUE(add && list);
    const QRect button(add->mapTo(page, QPoint()), add->size());
    // QRect::right() is the last column inside the rectangle, so this means a margin of 20 pixels:
    // on a page 560 wide the button ends at column 539 and columns 540 to 559 stay free.
    EXPECT_EQ(button.right(), page->width() - 21);
    EXPECT_EQ(button.bottom(), page->height() - 21);
    const QRect shown(list->mapTo(page, QPoint()), list->size());
    // Compares the horizontal spans alone; whether button and list also meet vertically is what
    // the next checks settle.
    const bool overlaps = button.left() <= shown.right() && button.right() >= shown.left();
    EXPECT_EQ(overlaps, c.over);
    if (c.over)
      EXPECT_LT(shown.bottom(), button.top());
    else
      EXPECT_EQ(shown.bottom(), page->height() - 1);
    // The rows stay clear of the button wherever the list is scrolled.
    for (const int at : {0, list->verticalScrollBar()->maximum()}) {
      list->verticalScrollBar()->setValue(at);
      testsupport::settle();
      for (QWidget* row : page->findChildren<QWidget*>(QStringLiteral("referrerRow"))) {
        QRect r(row->mapTo(page, QPoint()), row->size());
        // Rows scrolled out of view still have a position on the page, so each is cut down to the
        // part the list really shows.
        r = r.intersected(shown);
        EXPECT_FALSE(r.intersects(button)) << at;
      }
    }
    // A new look makes the list anew: it opens where the admin left it, and still ends above the
    // button.
    const int place = list->verticalScrollBar()->value();
    ThemeNotifier::isDarkMode.set(!ThemeNotifier::isDarkMode.value());
    testsupport::settleAndReap();
    // Found again by name, because the change of look replaces the list and the old pointer must
    // not be used.
    auto* fresh = page->findChild<QAbstractScrollArea*>(QStringLiteral("referrerList"));
    ASSERT_TRUE(fresh);
    // The scroll position may come back a little after the rebuild, hence waiting for it instead
    // of reading it once.
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return fresh->verticalScrollBar()->value() == place; }));
    const QRect again(fresh->mapTo(page, QPoint()), fresh->size());
    const QRect moved(page->addButton()->mapTo(page, QPoint()), page->addButton()->size());
    if (c.over)
      EXPECT_LT(again.bottom(), moved.top());
    else
      EXPECT_EQ(again.bottom(), page->height() - 1);
  }
  app->resize(560, 900);
}

TEST_F(AdminReferralScreenTest, RendersInBothLooks) {
  for (const bool dark : {false, true}) {
    // The look is set before the screen is made, so it is built in that look from the start.
    ThemeNotifier::isDarkMode.set(dark);
    open();
    const QString path = testsupport::renderToPng(
        app.get(), dark ? QStringLiteral("admin_referral_dark") : QStringLiteral("admin_referral_light"));
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // Inside the rate card, away from its text: the kit's surface.
    QWidget* card = page->findChild<QWidget*>(QStringLiteral("rateCard"));
    ASSERT_TRUE(card);
    // Six pixels above the bottom edge at half the width, where only the card's background is
    // painted.
    const QPoint in = card->mapTo(app.get(), QPoint(card->width() / 2, card->height() - 6));
    // The picture is in device pixels, so widget coordinates are multiplied by its pixel ratio
    // before a pixel is read.
    EXPECT_TRUE(testsupport::near(shot.pixel(in * shot.devicePixelRatio()), LuxColors(dark).surface(), 14))
        << dark;
    // The floating button stays inside the page at its bottom right.
    QWidget* add = page->addButton();
    EXPECT_TRUE(page->rect().contains(add->geometry())) << dark;
    // Its plus is the icon drawn in white on the accent, before the words alone.
    EXPECT_EQ(static_cast<QPushButton*>(add)->text(), QString::fromUtf8("রেফারেল যোগ"));
    auto* plus = add->findChild<Icon*>(QStringLiteral("buttonIcon"));
    ASSERT_TRUE(plus) << dark;
    EXPECT_EQ(plus->name(), QStringLiteral("add"));
    ASSERT_TRUE(plus->isVisible());
    const qreal dpr = shot.devicePixelRatio();
    const QRect mark(plus->mapTo(app.get(), QPoint()) * dpr, plus->size() * dpr);
    // The least number of white pixels grows with the area: 6 at a ratio of 1, 24 at a ratio of 2.
    EXPECT_GE(testsupport::pixelsNear(shot, mark, Qt::white, 40), 6 * dpr * dpr) << dark;
    // Ten pixels in from the left edge at half height the button shows its plain accent, without
    // icon or words.
    const QPoint beside = add->mapTo(app.get(), QPoint(10, add->height() / 2));
    EXPECT_TRUE(testsupport::near(shot.pixel(beside * dpr), LuxColors(dark).accent(), 14)) << dark;
  }
}
