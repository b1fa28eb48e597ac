// The add-referral sheet driven like an admin against the fake service: names that set the count
// until the count is typed, the total line, the checks in their order (non-finite amounts refused),
// what an add sends and what its reply says, one send per tap, the fixed writer, searches of which
// only the newest counts, and closing mid-add.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "screens/crm/crm_screen.h"
#include "screens/programmes/add_referral_sheet.h"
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

QString r8(const char* s) { return QString::fromUtf8(s); }

// The JSON goes out as UTF-8 bytes. The delay holds the reply back, which lets a test look at the
// sheet while a request is running.
FakeResponse sheetReply(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  f.delayMs = delayMs;
  return f;
}

// Its id, 7, is what an add must send as referrer_id.
const Json kWriter = {{"id", 7}, {"name", "সুমন চৌধুরী"}, {"email", "suman@example.com"}};

// Opens the sheet over an empty page in the app and plays the service's part. serve() sets what is
// answered and how late, openSheet() shows the sheet, and sentOf() reads back the bodies that
// reached the service, so a test can check both the screen and the traffic. The sheet's outcome
// lands in result once it closes.
class AddReferralSheetTest : public testsupport::AppPageTest {
 protected:
  AddReferralSheetTest() : AppPageTest({.dark = false, .animations = true}) {}
  // The base class makes the app and the fake service, so its SetUp comes first. The empty serve()
  // answers whatever has no reply of its own with a plain success until a test sets more.
  void SetUp() override {
    AppPageTest::SetUp();
    signIn("admin", {{"id", 9}});
    serve({});
    showInApp(new Page, 760, 1000);
  }
  // Replaces both tables as a whole: a reply or delay from an earlier call is gone unless it is
  // given again. The handler reads the tables when a request arrives, so the latest call decides.
  void serve(std::map<std::string, Json> replies, std::map<std::string, int> delays = {}) {
    replies_ = std::move(replies);
    delays_ = std::move(delays);
    fake.fallback([this](const FakeRequest& r) {
      const Json body = r.jsonBody();
      const std::string action = body.value("action", std::string());
      // A search may be told apart by its text.
      const std::string keyed = action + ":" + body.value("q", std::string("-"));
      const std::string key = replies_.count(keyed) ? keyed : action;
      const Json reply = replies_.count(key) ? replies_[key] : Json{{"success", true}};
      // The delay is found under the key that chose the reply. When a reply is given for one
      // search text, its delay has to carry that text as well; a delay for the bare action would
      // not apply.
      return sheetReply(reply, delays_.count(key) ? delays_[key] : 0);
    });
  }
  // Keeps the order in which the requests arrived, so an index picks out the first or the newest
  // one.
  QList<Json> sentOf(const char* action) const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("referral_admin.php")))
      if (r.jsonBody().value("action", std::string()) == action) out << r.jsonBody();
    return out;
  }
  // Without a writer the sheet opens with its search; with one, that writer is fixed. The lookup
  // takes the first sheet in the app, so a test that opens several must dismiss the last one and
  // let it be deleted before it calls this again.
  _AddReferralSheet* openSheet(double rate, std::optional<Json> writer) {
    result = std::make_shared<testsupport::Box<bool>>();
    testsupport::storeInto<bool>(showAddReferralSheet(app->navigator()->top(), rate, std::move(writer)),
                                 result);
    testsupport::settle();
    sheet = app->findChild<_AddReferralSheet*>();
    return sheet;
  }
  QString snack() { return app->messenger()->isShowing() ? app->messenger()->currentText() : QString(); }
  // Returns after settling but does not wait for the reply, so with a delayed add the sheet is
  // still saving afterwards.
  void tapAdd() {
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    testsupport::settle();
  }

  testsupport::Isolation iso;
  std::map<std::string, Json> replies_;
  std::map<std::string, int> delays_;
  // Turns null when the sheet is deleted, which is how a test sees that closing really removed it.
  QPointer<_AddReferralSheet> sheet;
  // Stays not done while the sheet is open, then holds true after a successful add or false after
  // a dismissal.
  std::shared_ptr<testsupport::Box<bool>> result;
};

TEST_F(AddReferralSheetTest, NamesSetTheCountUntilItIsTyped) {
  // Comma, semicolon, line break and the Arabic comma all divide names. Outer spaces are cut and
  // empty pieces dropped, so the trailing " ,\n" adds nobody and five names remain.
  EXPECT_EQ(_AddReferralSheet::splitNames(r8("রুমা, তানভীর;নীলা\nসাদিয়া، করিম\n ,\n")),
            (QStringList{r8("রুমা"), r8("তানভীর"), r8("নীলা"), r8("সাদিয়া"), r8("করিম")}));
  openSheet(50.0, kWriter);
  // A whole rate is shown without decimals, so 50.0 becomes "50".
  EXPECT_EQ(sheet->amountField()->text(), QStringLiteral("50"));
  EXPECT_EQ(sheet->preview()->text(), _AddReferralSheet::kPreviewHint);
  sheet->namesField()->setPlainText(r8("রুমা, তানভীর;নীলা\nসাদিয়া، করিম"));
  EXPECT_EQ(sheet->countField()->text(), QStringLiteral("5"));
  // Five names at 50 make 250; the line is written in Bengali digits although the count field
  // holds "5".
  EXPECT_EQ(sheet->preview()->text(), r8("৫ জন × ৳ ৫০ = ৳ ২৫০ যোগ হবে"));
  // The count came from the names, so it goes with them and the hint returns.
  sheet->namesField()->clear();
  EXPECT_EQ(sheet->countField()->text(), QString());
  EXPECT_EQ(sheet->preview()->text(), _AddReferralSheet::kPreviewHint);
  // A count typed by hand stays, also when the names go.
  sheet->countField()->setFocus();
  // Entered by key presses, as it is typing that makes the count manual. The Bengali digit is kept
  // as typed and read as 3.
  testsupport::typeText(sheet->countField(), r8("৩"));
  EXPECT_TRUE(sheet->manualCount());
  EXPECT_EQ(sheet->_countValue(), 3);
  // Two names would set the count to 2 if it still followed them.
  sheet->namesField()->setPlainText(r8("এক\nদুই"));
  EXPECT_EQ(sheet->countField()->text(), r8("৩"));
  sheet->namesField()->clear();
  EXPECT_EQ(sheet->countField()->text(), r8("৩"));
  // 3 × 12.5 = 37.5. Amounts with a fraction are written with two decimals, unlike the whole ones
  // above.
  sheet->amountField()->setText(r8("১২.৫"));
  EXPECT_EQ(sheet->preview()->text(), r8("৩ জন × ৳ ১২.৫০ = ৳ ৩৭.৫০ যোগ হবে"));
  // A rate of 0 leaves the amount empty.
  app->overlays()->dismissTop();
  // The old sheet has to be gone before the next one opens, or the lookup in openSheet() could
  // find it again.
  testsupport::settleAndReap();
  openSheet(0, kWriter);
  EXPECT_EQ(sheet->amountField()->text(), QString());
}

TEST_F(AddReferralSheetTest, TheChecksGoWriterCountAmountAndNoNumberThatIsNotFinite) {
  const struct {
    bool writer;
    const char* count;
    const char* amount;
    const char* said;
  } cases[] = {
      {false, "", "", "আগে লেখক বাছুন।"},
      {true, "", "50", "কতজন এসেছেন সেই সংখ্যা লিখুন (অন্তত ১)।"},
      {true, "0", "50", "কতজন এসেছেন সেই সংখ্যা লিখুন (অন্তত ১)।"},
      {true, "x", "50", "কতজন এসেছেন সেই সংখ্যা লিখুন (অন্তত ১)।"},
      {true, "2", "", "টাকার সংখ্যা লিখুন।"},
      {true, "2", "abc", "টাকার সংখ্যা লিখুন।"},
      {true, "2", "inf", "টাকার সংখ্যা লিখুন।"},
      {true, "2", "-inf", "টাকার সংখ্যা লিখুন।"},
      {true, "2", "nan", "টাকার সংখ্যা লিখুন।"},
  };
  // For the row without a writer, whose sheet searches as it opens.
  serve({{"search_writers", Json{{"success", true}, {"writers", Json::array()}}}});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.count) + "/" + c.amount);
    // With a rate of 0 the sheet puts no amount in by itself, so the field holds just what the row
    // says.
    openSheet(0, c.writer ? std::optional<Json>(kWriter) : std::nullopt);
    sheet->countField()->setText(r8(c.count));
    sheet->amountField()->setText(r8(c.amount));
    // The total line never shows a number that is not finite.
    EXPECT_FALSE(sheet->preview()->text().contains(QStringLiteral("inf")));
    tapAdd();
    EXPECT_EQ(snack(), r8(c.said));
    // Taken away so that the next row cannot pass on the message of this one.
    app->messenger()->hideCurrent();
    app->overlays()->dismissTop();
    testsupport::settleAndReap();
  }
  // Checked once at the end for the whole table: no refused row may have sent an add.
  EXPECT_TRUE(sentOf("add").isEmpty());
}

TEST_F(AddReferralSheetTest, AnAddSendsItsFieldsOnceAndTellsTheSkippedNames) {
  // The refusal carries no message, so the sheet must use its own text. The 200 ms keep the first
  // add running while the second tap comes.
  serve({{"add", Json{{"success", false}}}}, {{"add", 200}});
  openSheet(50, kWriter);
  // A writer given on opening is fixed: there is neither a button to change it nor a search field
  // to see.
  EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("changeWriter")));
  EXPECT_FALSE(sheet->searchField()->isVisible());
  sheet->namesField()->setPlainText(r8(" রুমা \nতানভীর"));
  // The currency sign, the space and the comma must fall away, leaving the amount "1200" in the
  // request.
  sheet->amountField()->setText(r8("৳ ১,২০০"));
  sheet->noteField()->setText(r8("  বইমেলা  "));
  tapAdd();
  tapAdd();  // a second tap while the first runs sends nothing
  EXPECT_TRUE(sheet->isSaving());
  EXPECT_FALSE(sheet->addButton()->isEnabled());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == r8("যোগ করা যায়নি।"); }));
  ASSERT_EQ(sentOf("add").size(), 1);
  // The whole body is compared, so an extra or missing field fails too. The names are trimmed and
  // the count of 2 follows from them; the amount travels as text while the count is a number.
  EXPECT_EQ(sentOf("add")[0], (Json{{"token", "tok"},
                                    {"action", "add"},
                                    {"referrer_id", 7},
                                    {"names", Json::array({"রুমা", "তানভীর"})},
                                    {"people_count", 2},
                                    {"amount", "1200"},
                                    {"date", _ymd(crmToday()).toStdString()},
                                    {"note", "বইমেলা"}}));
  // After a refusal the sheet stays open with the names exactly as typed, outer space included, so
  // the add can be tried again.
  EXPECT_FALSE(result->done);
  EXPECT_EQ(sheet->namesField()->toPlainText(), r8(" রুমা \nতানভীর"));
  app->messenger()->hideCurrent();
  // This call gives no delays, so the second add is answered without the wait.
  serve({{"add",
          Json{{"success", true}, {"message", "যোগ হয়েছে।"}, {"skipped", Json::array({"রুমা", "তানভীর"})}}}});
  tapAdd();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
  EXPECT_TRUE(*result->value);
  // The service's message comes first, then the skipped names in brackets, joined by a comma.
  EXPECT_EQ(snack(), r8("যোগ হয়েছে। (আগে থেকেই ছিলেন: রুমা, তানভীর)"));
  // A fixed writer never searches.
  EXPECT_TRUE(sentOf("search_writers").isEmpty());
}

TEST_F(AddReferralSheetTest, OnlyTheNewestSearchFillsTheList) {
  // Three searches with different answers. The one for the shorter text is held back 400 ms, so
  // its reply comes in after that of the newer search.
  serve({{"search_writers:", Json{{"success", true}, {"writers", Json::array({kWriter})}}},
         {"search_writers:র",
          Json{{"success", true}, {"writers", Json::array({{{"id", 1}, {"name", "পুরনো"}}})}}},
         {"search_writers:রু",
          Json{{"success", true}, {"writers", Json::array({{{"id", 2}, {"name", "রুমা"}}})}}}},
        {{"search_writers:র", 400}});
  openSheet(50, std::nullopt);
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return sheet->writers().size() == 1 && !sheet->isSearching(); }));
  // Opening without a writer searches at once with an empty text, which fills the list before
  // anything is typed.
  EXPECT_EQ(sentOf("search_writers")[0]["q"], Json(""));
  // Two changes in a row send two searches. The second is trimmed before sending, while the field
  // keeps its trailing space.
  sheet->searchField()->setText(r8("র"));
  sheet->searchField()->setText(r8("রু "));
  // Waits for the slow reply as well. Without this the check could pass simply because the
  // outdated answer had not come yet.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // One search from opening and two from the changes of the text.
  ASSERT_EQ(sentOf("search_writers").size(), 3);
  EXPECT_EQ(sentOf("search_writers")[2]["q"], Json("রু"));
  ASSERT_EQ(sheet->writers().size(), 1);
  EXPECT_EQ(sheet->writers()[0]["name"], Json("রুমা"));
  // A row chooses; "বদলান" brings the search back with its text, without a new search.
  auto* row = sheet->findChild<QPushButton*>(QStringLiteral("writerRow"));
  ASSERT_TRUE(row);
  QTest::mouseClick(row, Qt::LeftButton);
  testsupport::settle();
  ASSERT_TRUE(sheet->writer());
  EXPECT_EQ((*sheet->writer())["id"], Json(2));
  auto* change = sheet->findChild<QPushButton*>(QStringLiteral("changeWriter"));
  ASSERT_TRUE(change);
  QTest::mouseClick(change, Qt::LeftButton);
  testsupport::settle();
  EXPECT_FALSE(sheet->writer());
  EXPECT_EQ(sheet->searchField()->text(), r8("রু "));
  // Still three: going back to the search shows the list it already had.
  EXPECT_EQ(sentOf("search_writers").size(), 3);
  // A failed search shows the empty list's line.
  serve({{"search_writers", Json{{"success", false}, {"message", "না"}}}});
  // The text matches no special key, so the reply for the bare action answers it.
  sheet->searchField()->setText(QStringLiteral("zz"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !sheet->isSearching(); }));
  testsupport::settle();
  EXPECT_TRUE(sheet->writers().isEmpty());
  EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("noWriter")));
  // The failure's own message is not shown. A failed search looks like one that found nobody.
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(AddReferralSheetTest, ClosingMidAddTouchesNothing) {
  serve({{"add", Json{{"success", true}, {"message", "দেরিতে"}}}}, {{"add", 300}});
  openSheet(50, kWriter);
  // Together with the amount taken from the rate of 50 this passes the checks, so the tap really
  // sends.
  sheet->countField()->setText(QStringLiteral("2"));
  tapAdd();
  // The add must have reached the service before the sheet is closed; otherwise the test would not
  // cover a reply that comes too late.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sentOf("add").size() == 1; }));
  app->overlays()->dismissTop();
  testsupport::settleAndReap();
  ASSERT_TRUE(result->done);
  // Dismissing counts as not added, even though the service goes on to answer with success.
  EXPECT_FALSE(*result->value);
  EXPECT_FALSE(sheet);
  // Lets the delayed success come in after the sheet is gone; its message must not appear.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(AddReferralSheetTest, TheSheetTakesItsContentsHeightUpToMostOfTheWindowCentredAndAtMost600Wide) {
  serve({{"search_writers", Json{{"success", true}, {"writers", Json::array({kWriter})}}}});
  const struct {
    int width, height;
    bool scrolls;  // the content is taller than 92 % of the window
  } cases[] = {{760, 1000, false}, {1280, 1000, false}, {760, 560, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Resized before opening, so the sheet is laid out for this window from the start.
    app->resize(c.width, c.height);
    testsupport::settle();
    openSheet(50, std::nullopt);
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return sheet->writers().size() == 1; }));
    testsupport::settle();
    // The sheet is measured against its parent, which is the area it is placed in.
    QWidget* host = sheet->parentWidget();
    ASSERT_TRUE(host);
    const QRect at = sheet->geometry();
    EXPECT_EQ(at.width(), std::min(host->width(), _AddReferralSheet::kMaxWidth));
    // With a host 760 wide and the limit at 600, the left edge lies at (760 - 600) / 2 = 80.
    EXPECT_EQ(at.left(), (host->width() - at.width()) / 2);  // centred, not pushed left
    // QRect::bottom() is the last row inside the rectangle, so a sheet that touches the lower edge
    // ends at the height less one.
    EXPECT_EQ(at.bottom(), host->height() - 1);
    EXPECT_LE(at.height(), int(host->height() * 0.92));
    auto* scroll = sheet->findChild<QScrollArea*>(QStringLiteral("sheetScroll"));
    ASSERT_TRUE(scroll);
    // The maximum of a scroll bar is zero when the content fits, so this tells whether there is
    // anything to scroll.
    const int range = scroll->verticalScrollBar()->maximum();
    if (c.scrolls) {
      // A sheet that has to scroll uses the full limit: for a host 560 high that is 515, the
      // fraction being cut off.
      EXPECT_EQ(at.height(), int(host->height() * 0.92));
      EXPECT_GT(range, 0);
    } else {
      // All of it shows: taller than Qt's capped hint of a scroll area, and nothing to scroll.
      EXPECT_GT(at.height(), 600);
      EXPECT_EQ(range, 0);
    }
    app->overlays()->dismissTop();
    testsupport::settleAndReap();
  }
}

TEST_F(AddReferralSheetTest, ASearchRunsUnderAThinLineAndAnAddUnderASpinner) {
  // Both replies are held back 300 ms, long enough to look at the busy signs before each of them
  // goes away.
  serve({{"search_writers", Json{{"success", true}, {"writers", Json::array({kWriter})}}},
         {"add", Json{{"success", false}, {"message", "হয়নি"}}}},
        {{"search_writers", 300}, {"add", 300}});
  openSheet(50, std::nullopt);
  QWidget* line = sheet->findChild<QWidget*>(QStringLiteral("searchBusy"));
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->isVisible());
  // Low but wide: the height keeps it a thin line, and the width shows that it runs across the
  // sheet and is no small dot.
  EXPECT_LE(line->height(), 4);
  EXPECT_GT(line->width(), 200);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !sheet->isSearching(); }));
  testsupport::settle();
  EXPECT_FALSE(line->isVisible());
  // The add button: a check mark and its text; while adding, a small ring and "যোগ হচ্ছে...".
  ProgrammeIconButton* add = sheet->addButton();
  EXPECT_EQ(add->text(), r8("যোগ করুন"));
  EXPECT_TRUE(add->iconMark()->isVisible());
  EXPECT_FALSE(add->ringMark()->isVisible());
  // The sheet was opened without a writer, so a row has to be chosen before the add can get past
  // its first check.
  QTest::mouseClick(sheet->findChildren<QPushButton*>(QStringLiteral("writerRow")).value(0), Qt::LeftButton);
  sheet->countField()->setText(QStringLiteral("2"));
  tapAdd();
  EXPECT_EQ(add->text(), r8("যোগ হচ্ছে..."));
  EXPECT_FALSE(add->isEnabled());
  EXPECT_TRUE(add->ringMark()->isVisible());
  EXPECT_FALSE(add->iconMark()->isVisible());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !sheet->isSaving(); }));
  // After the refusal the button is back to its text and check mark, ready for another try.
  EXPECT_EQ(add->text(), r8("যোগ করুন"));
  EXPECT_TRUE(add->iconMark()->isVisible());
}

// On a short window, with more writers and names than fit, every scroll bar of the sheet (the
// sheet's own, the writers' list, the names field) is the kit's thin one in both looks.
TEST_F(AddReferralSheetTest, EveryScrollBarIsTheKitsThinOne) {
  // The fixed writer and ids 3 to 8 make seven rows, more than the list shows at once on this
  // short window.
  Json writers = Json::array({kWriter});
  for (int i = 3; i < 9; ++i) writers.push_back({{"id", i}, {"name", "লেখক " + std::to_string(i)}});
  serve({{"search_writers", Json{{"success", true}, {"writers", writers}}}});
  app->resize(760, 560);
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // Set before the sheet is built, so each round opens it in its own look.
    ThemeNotifier::isDarkMode.set(dark);
    openSheet(50, std::nullopt);
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return sheet->writers().size() == 7; }));
    sheet->namesField()->setPlainText(r8("ক\nখ\nগ\nঘ\nঙ\nচ\nছ\nজ\nঝ"));
    testsupport::settle();
    int shown = 0;
    for (QScrollBar* bar : sheet->findChildren<QScrollBar*>()) {
      // Qt also keeps hidden scroll bars and horizontal ones as children; neither kind belongs to
      // this check.
      if (!bar->isVisible() || bar->orientation() != Qt::Vertical) continue;
      ++shown;
      // A scroll bar sits in a small container inside its scroll area, so the area whose name
      // helps in a failure is two parents up.
      EXPECT_EQ(bar->width(), 8) << bar->parentWidget()->parentWidget()->objectName().toStdString();
    }
    // Guards the loop itself: if a bar were missing, the width checks would have nothing to fail
    // on.
    EXPECT_EQ(shown, 3);
    app->overlays()->dismissTop();
    testsupport::settleAndReap();
  }
}

TEST_F(AddReferralSheetTest, RendersLightAndDark) {
  serve({{"search_writers",
          Json{{"success", true}, {"writers", Json::array({kWriter, {{"id", 3}, {"name", "নাসরিন হক"}}})}}}});
  for (bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    openSheet(50, std::nullopt);
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return sheet->writers().size() == 2; }));
    sheet->namesField()->setPlainText(r8("রুমা\nতানভীর\nনীলা"));
    testsupport::settle();
    const QImage shot(testsupport::renderToPng(
        app.get(), QStringLiteral("add_referral_sheet_%1").arg(dark ? "dark" : "light")));
    ASSERT_FALSE(shot.isNull());
    // Widget positions are in logical units and the picture is in device pixels, so the points
    // below are multiplied by this ratio.
    const qreal dpr = shot.devicePixelRatio();
    // Inside the sheet near its left edge, below the rounded top: the look's page colour; beside the
    // sheet, the dimmed page, which is neither.
    const QRect on(sheet->mapTo(app.get(), QPoint()), sheet->size());
    const QColor bg = LuxColors(dark).bg();
    // Four units in from the left edge and halfway down, clear of the rounded corners.
    EXPECT_TRUE(testsupport::near(shot.pixel(QPoint(on.left() + 4, on.top() + on.height() / 2) * dpr), bg, 6))
        << dark;
    // Halfway between the window's left edge and the sheet. It would match if the sheet filled the
    // width or the page were not dimmed.
    EXPECT_FALSE(
        testsupport::near(shot.pixel(QPoint(on.left() / 2, on.top() + on.height() / 2) * dpr), bg, 6))
        << dark;
    // The names field shows the three names it holds, on the field's own fill.
    QWidget* names = sheet->namesField();
    const QRect field(names->mapTo(app.get(), QPoint()) * dpr, names->size() * dpr);
    // Counts pixels close to the text colour, with a wide tolerance because the edges of letters
    // are smoothed. The minimum grows with the square of the ratio, as an area does: 20 pixels at
    // a ratio of 1, 80 at 2.
    EXPECT_GT(testsupport::pixelsNear(shot, field, LuxColors(dark).text(), 60), 20 * dpr * dpr) << dark;
    app->overlays()->dismissTop();
    testsupport::settleAndReap();
  }
}

}  // namespace
