// A referrer's page driven like an admin against the fake service: the period tiles and the entries,
// the edit dialog (prefilled; a count below 1 keeps it open with its words), what an update and a
// delete send, the add sheet for this writer, a failed load, closing mid-load, and the looks.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "screens/crm/crm_screen.h"
#include "screens/programmes/add_referral_sheet.h"
#include "screens/programmes/admin_referral_detail_screen.h"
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

QString d8(const char* s) { return QString::fromUtf8(s); }

// The second entry is poor on purpose: no count, no note, an empty name, a fractional id and a
// date that cannot be read. The summary leaves out two of the four periods. The tests use these
// gaps to check the page's defaults.
Json detailJson(Json extra = Json::object()) {
  Json d = {
      {"success", true},
      {"entries",
       Json::array({{{"id", 11},
                     {"name", "রুমা\n  \nতানভীর"},
                     {"count", 2},
                     {"per_person", 50},
                     {"amount", 100},
                     {"date", "2026-02-10"},
                     {"note", "বইমেলা"}},
                    {{"id", 12.9}, {"name", ""}, {"per_person", 50}, {"amount", 50}, {"date", "bad"}}})},
      {"summary", {{"week", {{"count", 1}, {"amount", 50}}}, {"all", {{"count", 3}, {"amount", 150}}}}},
      {"default_amount", 40},
      {"writer", {{"id", 7}, {"name", "সুমন চৌধুরী"}, {"email", "suman@example.com"}}}};
  // A key in extra replaces the whole top-level value and is not merged into it. Passing a null
  // writer therefore leaves the key in the reply with null as its value.
  for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
  return d;
}

// Opens the page of referrer 7 against a table of replies, one for each action. serve() fills the
// table, open() builds and loads the page, and sentOf() tells what the page has asked for since
// the test began.
class AdminReferralDetailTest : public testsupport::AppPageTest {
 protected:
  AdminReferralDetailTest() : AppPageTest({.dark = false, .animations = true}) {}
  void SetUp() override {
    AppPageTest::SetUp();
    signIn("admin", {{"id", 9}});
    // The replies have to be in place before the app starts, as it may send requests of its own.
    serve({{"get", detailJson()}});
    startApp(760, 1000);
  }
  // Answers by the body's "action" alone. An action that is not listed gets a bare success. Each
  // call replaces both tables completely, so "get" must be listed again wherever a reload should
  // still find its entries.
  void serve(std::map<std::string, Json> replies, std::map<std::string, int> delays = {}) {
    replies_ = std::move(replies);
    delays_ = std::move(delays);
    fake.fallback([this](const FakeRequest& r) {
      const std::string action = r.jsonBody().value("action", std::string());
      const Json reply = replies_.count(action) ? replies_[action] : Json{{"success", true}};
      FakeResponse f = FakeResponse::json(QByteArray::fromStdString(reply.dump()));
      f.delayMs = delays_.count(action) ? delays_[action] : 0;
      return f;
    });
  }
  // Gathers the bodies in the order they were sent, over the whole test. Neither serve() nor
  // open() resets them, so later checks count on from earlier ones.
  QList<Json> sentOf(const char* action) const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("referral_admin.php")))
      if (r.jsonBody().value("action", std::string()) == action) out << r.jsonBody();
    return out;
  }
  // The rate is the one the opener passes in. Its default of 25 differs from the 40 in detailJson,
  // so a test can tell which of the two the page uses.
  AdminReferralDetailScreen* open(double rate = 25) {
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    page = new AdminReferralDetailScreen(7, d8("সুমন চৌধুরী"), rate);
    app->navigator()->open(page, Navigator::Transition::None);
    EXPECT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    return page;
  }
  // Finds widgets by object name and sorts them by their height in the window, because
  // findChildren follows the object tree and not the screen. Index 0 of the cards is thus the
  // topmost one.
  template <class T = QWidget>
  QList<T*> all(QWidget* root, const char* name) const {
    QList<T*> out = root->findChildren<T*>(QString::fromLatin1(name));
    std::sort(out.begin(), out.end(), [](T* a, T* b) {
      return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    return out;
  }
  // Null when nothing is open, so asserting on it checks that a dialog is there.
  QWidget* dialog() { return app->overlays()->topContent(); }
  // Reads the bar without hiding it, which makes it fit for polling. A test that waits for a new
  // message has to make sure an old one cannot match.
  QString snack() { return app->messenger()->isShowing() ? app->messenger()->currentText() : QString(); }
  static void click(QWidget* w) {
    // Leaves only this helper: for a null widget the failure is recorded and the test goes on.
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton);
    testsupport::settle();
  }

  testsupport::Isolation iso;
  std::map<std::string, Json> replies_;
  std::map<std::string, int> delays_;
  QPointer<AdminReferralDetailScreen> page;
};

TEST_F(AdminReferralDetailTest, TilesHeadingAndEntries) {
  open();
  EXPECT_EQ(sentOf("get")[0], (Json{{"token", "tok"}, {"action", "get"}, {"referrer_id", 7}}));
  // The reply's default_amount of 40 takes the place of the 25 the page was opened with.
  EXPECT_DOUBLE_EQ(page->rate(), 40);
  QStringList counts;
  for (QLabel* l : all<QLabel>(page, "tileCount")) counts << l->text();
  // The reply has a summary for the week and for all time only. The two periods in between are
  // missing and show zero.
  EXPECT_EQ(counts, (QStringList{d8("১ জন"), d8("০ জন"), d8("০ জন"), d8("৩ জন")}));
  // The entry without a count is one person.
  EXPECT_EQ(page->heading(), d8("সব রেফারেল (৩ জন)"));
  const QList<QWidget*> cards = all(page, "entryCard");
  ASSERT_EQ(cards.size(), 2);
  QStringList names;
  for (QLabel* l : all<QLabel>(cards[0], "nameLine")) names << l->text();
  // The name is split at its line breaks and the blank line in the middle is dropped, so three
  // lines give two bullets.
  EXPECT_EQ(names, (QStringList{d8("• রুমা"), d8("• তানভীর")}));
  // An empty name gives no line at all, not a lone bullet.
  EXPECT_TRUE(all<QLabel>(cards[1], "nameLine").isEmpty());
  // A missing count is taken as 1 here too, with the entry's own 50 for each person.
  EXPECT_EQ(all<QLabel>(cards[1], "entryLine")[0]->text(), d8("১ জন × ৳ ৫০"));
  EXPECT_TRUE(all<QLabel>(cards[0], "dateLine")[0]->text().endsWith(d8(" · বইমেলা")));
  // The separator belongs to the note, so an entry without a note must not end in one.
  EXPECT_FALSE(all<QLabel>(cards[1], "dateLine")[0]->text().contains(QStringLiteral(" · ")));
  // A reply without a rate keeps the opener's; without entries says so.
  serve({{"get", Json{{"success", true}}}});
  open(25);
  EXPECT_DOUBLE_EQ(page->rate(), 25);
  EXPECT_FALSE(all(page, "noEntries").isEmpty());
  EXPECT_EQ(page->heading(), d8("সব রেফারেল (০ জন)"));
}

TEST_F(AdminReferralDetailTest, TheEditDialogKeepsItsTextsWhenTheCountIsTooLow) {
  open();
  // The second card holds the entry with the gaps, so this also checks what the dialog is
  // prefilled with when values are missing.
  click(all(all(page, "entryCard")[1], "editEntry").value(0));
  ASSERT_TRUE(dialog());
  auto* count = dialog()->findChild<QLineEdit*>(QStringLiteral("editCount"));
  auto* amount = dialog()->findChild<QLineEdit*>(QStringLiteral("editAmount"));
  auto* names = dialog()->findChild<QPlainTextEdit*>(QStringLiteral("editNames"));
  ASSERT_TRUE(count && amount && names);
  EXPECT_EQ(count->text(), QStringLiteral("1"));
  EXPECT_EQ(amount->text(), QStringLiteral("50"));
  // The outer spaces serve two checks: the refused save must leave them in the field, and the
  // accepted one must send the names without them.
  names->setPlainText(d8(" নীলা\nসাদিয়া "));
  count->setText(QStringLiteral("0"));
  click(dialog()->findChild<QPushButton*>(QStringLiteral("dialogSave")));
  ASSERT_TRUE(dialog());
  auto* problem = dialog()->findChild<QLabel*>(QStringLiteral("editProblem"));
  EXPECT_TRUE(problem->isVisible());
  EXPECT_EQ(problem->text(), d8("কতজন — সংখ্যা অন্তত ১ হতে হবে।"));
  EXPECT_EQ(names->toPlainText(), d8(" নীলা\nসাদিয়া "));
  // The count is checked in the dialog, before any request is made.
  EXPECT_TRUE(sentOf("update").isEmpty());
  // Bengali digits, the currency sign and the thousands comma are all accepted: these two fields
  // go out as 2 and "1200".
  count->setText(d8("২"));
  amount->setText(d8("৳ ১,২০০"));
  // A successful update is followed by a reload, so "get" needs its full reply here as well.
  serve({{"get", detailJson()}, {"update", Json{{"success", true}}}});
  click(dialog()->findChild<QPushButton*>(QStringLiteral("dialogSave")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == d8("আপডেট হয়েছে।"); }));
  // The unreadable date goes as today's.
  EXPECT_EQ(sentOf("update")[0], (Json{{"token", "tok"},
                                       {"action", "update"},
                                       {"id", 12},
                                       {"referred_name", "নীলা\nসাদিয়া"},
                                       {"people_count", 2},
                                       {"amount", "1200"},
                                       {"date", _ymd(crmToday()).toStdString()},
                                       {"note", ""}}));
  // The first get was the opening load, the second is the reload after the update.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sentOf("get").size() == 2; }));
  // A refused update says so and does not reload.
  app->messenger()->hideCurrent();
  // The reload has to be finished before the replies are swapped, because the next table no longer
  // lists "get" and a late load would come back without entries.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  serve({{"update", Json{{"success", false}}}});
  click(all(all(page, "entryCard")[0], "editEntry").value(0));
  click(dialog()->findChild<QPushButton*>(QStringLiteral("dialogSave")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == d8("আপডেট করা যায়নি।"); }));
  // Still the two loads from before, so the refusal caused no third.
  EXPECT_EQ(sentOf("get").size(), 2);
  // Cancel sends nothing.
  click(all(all(page, "entryCard")[0], "editEntry").value(0));
  click(dialog()->findChild<QPushButton*>(QStringLiteral("dialogCancel")));
  // One accepted and one refused update; the cancelled dialog added none.
  EXPECT_EQ(sentOf("update").size(), 2);
}

TEST_F(AdminReferralDetailTest, DeleteAsksAndAddOpensTheSheetForThisWriter) {
  open();
  serve({{"get", detailJson()}, {"delete", Json{{"success", true}, {"message", "মুছে ফেলা হয়েছে।"}}}});
  click(all(all(page, "entryCard")[0], "deleteEntry").value(0));
  ASSERT_TRUE(dialog());
  // Closing the question without choosing must count as a no.
  app->overlays()->dismissTop();
  testsupport::settle();
  EXPECT_TRUE(sentOf("delete").isEmpty());
  click(all(all(page, "entryCard")[0], "deleteEntry").value(0));
  QList<QPushButton*> buttons = dialog()->findChildren<QPushButton*>();
  QPushButton* yes = nullptr;
  // The confirming button is found by its text. If there is none, yes stays null and click()
  // reports it.
  for (QPushButton* b : buttons)
    if (b->text() == d8("মুছুন")) yes = b;
  click(yes);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == d8("মুছে ফেলা হয়েছে।"); }));
  // The id is that of the topmost card, the one whose button was pressed.
  EXPECT_EQ(sentOf("delete")[0], (Json{{"token", "tok"}, {"action", "delete"}, {"id", 11}}));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sentOf("get").size() == 2; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The sheet shows the reply's writer, fixed, with the page's rate; without one the page's own.
  const struct {
    Json reply;
    const char* line;
  } writers[] = {{detailJson(), "সুমন চৌধুরী  ·  suman@example.com"},
                 {detailJson({{"writer", nullptr}}), "সুমন চৌধুরী"}};
  // The page is opened anew for each reply, since the writer it hands to the sheet comes from its
  // load. With a null writer the name falls back to the one given to the constructor.
  for (const auto& w : writers) {
    serve({{"get", w.reply}});
    open();
    click(page->addButton());
    auto* sheet = app->findChild<_AddReferralSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("chosenWriter"))->text(), d8(w.line));
    // The writer is settled by the page, so the sheet offers no way to choose another.
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("changeWriter")));
    EXPECT_EQ(sheet->amountField()->text(), QStringLiteral("40"));
    // With a null writer in the reply the 7 can only come from the page's own referrer id.
    EXPECT_EQ((*sheet->writer())["id"], Json(7));
    app->overlays()->dismissTop();
    // The closed sheet has to be really deleted before the next round, or findChild could return
    // the old one.
    testsupport::settleAndReap();
  }
  EXPECT_TRUE(sentOf("search_writers").isEmpty());
}

TEST_F(AdminReferralDetailTest, ARefusedDeleteSaysWhyAndKeepsTheEntry) {
  // The first refusal brings no message and gets the page's own words, the second brings one that
  // is shown as it is. As the texts differ, a bar left from the first round cannot satisfy the
  // second.
  const struct {
    Json reply;
    const char* shown;
  } cases[] = {
      {Json{{"success", false}}, "মোছা যায়নি।"},
      {Json{{"success", false}, {"message", "অনুমতি নেই"}}, "অনুমতি নেই"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    serve({{"get", detailJson()}});
    open();
    // The loads add up over both rounds, so the number is taken afresh after each open.
    const int loads = int(sentOf("get").size());
    // "get" stays listed, so a reload made by mistake would look normal on the page and would be
    // caught by the count.
    serve({{"get", detailJson()}, {"delete", c.reply}});
    click(all(all(page, "entryCard")[0], "deleteEntry").value(0));
    QPushButton* yes = nullptr;
    for (QPushButton* b : dialog()->findChildren<QPushButton*>())
      if (b->text() == d8("মুছুন")) yes = b;
    click(yes);
    ASSERT_TRUE(testsupport::pumpUntil([this, &c]() { return snack() == d8(c.shown); }));
    // Lets anything still under way come in before counting, as a late reload would otherwise go
    // unnoticed.
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_EQ(int(sentOf("get").size()), loads);
    EXPECT_EQ(all(page, "entryCard").size(), 2);
  }
}

TEST_F(AdminReferralDetailTest, AFailedLoadOffersRetryAndClosingMidLoadTouchesNothing) {
  // The refusal has no message, so the page has to show its own text.
  serve({{"get", Json{{"success", false}}}});
  open();
  EXPECT_EQ(*page->error(), d8("লোড করা যায়নি।"));
  ASSERT_FALSE(all(page, "retryButton").isEmpty());
  serve({{"get", detailJson()}});
  click(all(page, "retryButton")[0]);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return all(page, "entryCard").size() == 2; }));
  // The delay of 300 ms keeps the reload open while the page is first looked at and then closed.
  serve({{"get", detailJson()}}, {{"get", 300}});
  page->_load();
  testsupport::settle();
  // A reload keeps the entries on screen.
  EXPECT_EQ(all(page, "entryCard").size(), 2);
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // The delayed reply comes in only now, with the page already deleted. It must not show a message
  // or touch the old page.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(AdminReferralDetailTest, TheOpenPageFollowsTheLookAndKeepsWhatItShows) {
  ThemeNotifier::isDarkMode.set(false);
  open();
  ASSERT_EQ(all(page, "entryCard").size(), 2);
  const int loads = int(sentOf("get").size());
  // Dark comes first because the page was opened in the light look, so both rounds are a real
  // change.
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    ThemeNotifier::isDarkMode.set(dark);
    testsupport::settle();
    // Inside the page, below the entries: the new look's page colour.
    const QImage shot = page->grab().toImage();
    // Near the lower left corner, where the page's bare ground shows.
    const QPoint in(8, page->height() - 8);
    EXPECT_TRUE(testsupport::near(shot.pixel(in * shot.devicePixelRatio()), LuxColors(dark).bg(), 6));
    // The reply already applied stays, and nothing is asked again.
    EXPECT_EQ(all(page, "entryCard").size(), 2);
    EXPECT_EQ(all<QLabel>(page, "entriesHeading").value(0)->text(), d8("সব রেফারেল (৩ জন)"));
    // A change of look rebuilds what is shown from the data already held, without a new request.
    EXPECT_EQ(int(sentOf("get").size()), loads);
    ASSERT_TRUE(page->addButton());
    EXPECT_TRUE(page->addButton()->isVisible());
    // The button stands over the list's width here: the list ends above it, in the new look too.
    QWidget* list = page->findChild<QWidget*>(QStringLiteral("detailList"));
    ASSERT_TRUE(list);
    // The last pixel row of the list is mapped into the page and has to lie above the button's top
    // edge, so the button cannot cover an entry.
    EXPECT_LT(list->mapTo(page, QPoint(0, list->height() - 1)).y(), page->addButton()->y());
  }
}

TEST_F(AdminReferralDetailTest, RendersLightAndDark) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    // Set before open(), so this test covers a page built in the look, where the one above covers
    // a page that changes while open.
    ThemeNotifier::isDarkMode.set(dark);
    open();
    const QImage shot(testsupport::renderToPng(
        app.get(), QStringLiteral("admin_referral_detail_%1").arg(dark ? "dark" : "light")));
    ASSERT_FALSE(shot.isNull());
    // Widget positions are in logical pixels and the image is in device pixels, so each point
    // below is multiplied by this ratio.
    const qreal dpr = shot.devicePixelRatio();
    const LuxColors c(dark);
    // Below the entries: the look's page colour.
    EXPECT_TRUE(testsupport::near(shot.pixel(page->mapTo(app.get(), QPoint(8, page->height() - 8)) * dpr),
                                  c.bg(), 6));
    // Inside the first entry's card, at its left edge away from the text: the card's surface.
    QWidget* card = all(page, "entryCard").value(0);
    ASSERT_TRUE(card);
    EXPECT_TRUE(testsupport::near(shot.pixel(card->mapTo(app.get(), QPoint(6, card->height() / 2)) * dpr),
                                  c.surface(), 14));
    // The floating button: a white plus icon on the accent, then "আরও যোগ".
    auto* add = static_cast<QPushButton*>(page->addButton());
    EXPECT_EQ(add->text(), d8("আরও যোগ"));
    auto* plus = add->findChild<Icon*>(QStringLiteral("buttonIcon"));
    ASSERT_TRUE(plus);
    EXPECT_EQ(plus->name(), QStringLiteral("add"));
    const QRect mark(plus->mapTo(app.get(), QPoint()) * dpr, plus->size() * dpr);
    // Only some pixels of the icon's box are white, the rest being the accent behind it. The least
    // number grows with the area: 6 at a ratio of 1 and 24 at a ratio of 2.
    EXPECT_GE(testsupport::pixelsNear(shot, mark, Qt::white, 40), 6 * dpr * dpr);
    // Ten pixels in from the left edge at half height, to read the button's ground beside the
    // icon.
    EXPECT_TRUE(testsupport::near(shot.pixel(add->mapTo(app.get(), QPoint(10, add->height() / 2)) * dpr),
                                  c.accent(), 14));
  }
}

}  // namespace
