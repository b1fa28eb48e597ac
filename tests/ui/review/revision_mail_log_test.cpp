// The reminder mail log of the revision console driven like a staff member against the fake
// service: the filters as one table, the head card's warning and test button, a test mail whatever
// the answer, the detail sheet (copying, fallbacks, dragging), the preview sheet's tabs and its
// failure, the log's failure, reloading on each showing, closing mid-request, the look in both
// modes; and the sample service's log on loopback.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/scroll_list.h"
#include "screens/review/revision_mail_log.h"
#include "screens/review/revision_timer_screen.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/sample_loopback.h"
#include "widgets/line_clamped_text.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

using testsupport::u8;

// Starts from a mail that went out and was not opened, then lets `extra` overwrite single fields.
// mailRow("x", {{"ok", false}}) therefore differs from the default row in its title and `ok`
// alone, and a null in `extra` is stored as null, not skipped.
Json mailRow(const char* title, Json extra = Json::object()) {
  Json r{{"kind", "mail7"},
         {"is_test", false},
         {"ok", true},
         {"status", "logged"},
         {"story_title", title},
         {"label", "৭ দিন পরের ইমেইল"},
         {"to_name", "অনন্যা দাস"},
         {"to_email", "ananya@lekhok.example"},
         {"created_bd", "2026-12-17 21:48:00"},
         {"opened_bd", nullptr},
         {"error", ""},
         {"subject", "মনে করিয়ে দিচ্ছি"},
         {"body", "প্রিয় অনন্যা,\n\nআপনার গল্প অপেক্ষায় আছে।"}};
  // Assigning by key replaces a default that is there and adds a key that is not, so a test can
  // also pass fields the defaults do not have.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// One row of each kind.
Json mailRows() {
  // The order counts: tests address the cards as 0 to 4. Under the filters, row 0 is a test, rows
  // 1 and 4 are sent, rows 2 and 3 failed, and row 1 alone is opened. A new row belongs at the
  // end, and the expected titles and the count on the "all" chip must follow it.
  return Json::array({
      mailRow("নমুনা", {{"is_test", true}, {"kind", "mail3"}}),
      mailRow("খোলা চিঠি", {{"opened_bd", "2026-12-18 09:00:00"}}),
      mailRow("ফেরত আসা চিঠি", {{"ok", false}, {"kind", "mail3"}, {"error", "SMTP 421"}, {"to_email", ""}}),
      mailRow("পুরনো চিঠি", {{"status", "old"}, {"ok", false}, {"subject", ""}, {"body", ""}}),
      mailRow("", {{"to_name", "  "}, {"to_email", "no-at-sign"}}),
  });
}

// The summary is fixed and deliberately unlike the rows: 7 sent and 4 failed make the total of 11,
// while the default rows hold 5, of which 2 are sent and 2 failed. A label that counted the wrong
// source would thus show a different number.
Json logReply(Json rows = mailRows()) {
  return Json{{"success", true},
              {"rows", rows},
              {"summary", Json{{"total", 11}, {"sent", 7}, {"failed", 4}, {"opened", 3}, {"test", 2}}},
              {"admin_email", "admin@vellumo.test"}};
}

// Fixture with an admin signed in and a fake service that answers by the `action` in the request
// body. Tests steer it through the three response fields and look at the screen through the
// helpers, which find widgets by object name.
class RevisionMailLogTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 1}, {"name", "অ্যাডমিন"}, {"role", "admin"}});
    // The lambda reads the response fields when a request arrives, not when it is installed. A
    // test may change `logResponse` between two loads and the next load gets the new answer.
    fake.fallback([this](const FakeRequest& r) {
      const QString action = asText(json::at(r.jsonBody(), "action"));
      if (action == QLatin1String("mail_log")) return logResponse;
      if (action == QLatin1String("mail_preview")) return previewResponse;
      if (action == QLatin1String("mail_test")) return testResponse;
      // Other actions, such as the story list behind segment 0, get a successful empty answer, so
      // switching segments does not end in an error message.
      return testsupport::jsonReply(Json{{"success", true}, {"items", Json::array()}});
    });
  }
  void TearDown() override {
    AppPageTest::TearDown();
    sessionUser.reset();
  }
  // The argument 1 puts the screen on the mail log segment from the start. Replies have to be set
  // before this call, because the first load begins with the showing. It returns false when the
  // load does not finish.
  bool open(int width = 760, int height = 1400) {
    page = showInApp(new RevisionTimerScreen(1), width, height);
    return loaded();
  }
  bool loaded() {
    // Three steps in order: the loading flag drops, outstanding replies arrive, then the event
    // loop settles. The comma expression makes settle() count as true, and a timeout in an earlier
    // step skips the rest and returns false.
    return testsupport::pumpUntil([this]() { return view() && !view()->isLoading(); }) &&
           testsupport::waitForReplies() && (testsupport::settle(), true);
  }
  // Asked anew at each use rather than kept, since leaving the segment removes the log and coming
  // back builds another. Null while the page is gone or shows the stories.
  RevisionMailLogView* view() const { return page ? page->mailLog() : nullptr; }
  // All actions share one endpoint, so requests are told apart by their body. The count covers the
  // whole test, including earlier screens; tests that open several compare it with a value taken
  // before.
  int logs(const char* action = "mail_log") const {
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("revision_timer.php")))
      n += asText(json::at(r.jsonBody(), "action")) == QLatin1String(action);
    return n;
  }
  // Titles in the order of the cards, so a comparison checks the order as well as the selection.
  QStringList titles() const {
    QStringList out;
    for (QWidget* c : view()->rowCards())
      out << c->findChild<LineClampedText*>(QStringLiteral("mailTitle"))->text();
    return out;
  }
  // Finds the newest visible widget of that name below `in`. Rebuilding the view can leave old
  // widgets of the same name hidden for a while, so a plain findChild could return one of those. A
  // null `in` gives null, which lets lookups be chained.
  template <class T = QWidget>
  T* shown(QWidget* in, const char* name) const {
    if (!in) return nullptr;
    const QList<T*> all = in->findChildren<T*>(QString::fromLatin1(name));
    // Walks from the end because children added later stand later in the list. isVisibleTo() asks
    // only whether something between the widget and `in` is hidden, whatever the state of the
    // window.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)->isVisibleTo(in)) return *it;
    return nullptr;
  }
  QString text(QWidget* in, const char* name) const {
    QLabel* l = shown<QLabel>(in, name);
    return l ? l->text() : QStringLiteral("<none>");
  }
  // A failed ASSERT here leaves only this helper; the calling test records the failure and runs on
  // with its next line.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    testsupport::settle();
  }
  // The key is used twice, in the chip's object name and as the filter value. The wait is needed
  // because the filter need not have changed by the time the tap returns, and the second settle
  // lets the rebuilt rows take their place.
  void chip(const char* key) {
    click(shown(view(), (std::string("mailChip_") + key).c_str()));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return view()->filter() == QLatin1String(key); }));
    testsupport::settle();
  }
  QWidget* overlay() const { return app->overlays()->topContent(); }
  QString snack() const { return app->messenger()->currentText(); }

  FakeResponse logResponse = testsupport::jsonReply(logReply());
  // Fails unless a test sets something else, which is what the preview test uses for its first
  // half.
  FakeResponse previewResponse = FakeResponse::json(R"({"success":false})");
  FakeResponse testResponse = FakeResponse::json(R"({"success":true,"message":"পাঠানো হয়েছে।"})");
  // Turns null by itself when the screen is destroyed, which is how the closing tests see that the
  // page is really gone.
  QPointer<RevisionTimerScreen> page;
};

// Calls the filter function directly, with no widgets. A test mail leaves "sent" and "failed"
// whatever its `ok`, while "opened" depends on `opened_bd` alone and can therefore overlap with
// any other group.
TEST(RevisionMailRow, FiltersAsOneTable) {
  struct Case {
    const char* what;
    Json row;
    // The filters that must let the row through. The keys not named here are checked as well and
    // must refuse it.
    std::set<std::string> under;
  } cases[] = {
      {"test, went out", Json{{"is_test", true}, {"ok", true}}, {"all", "test"}},
      {"test, failed", Json{{"is_test", true}, {"ok", false}}, {"all", "test"}},
      {"test, opened",
       Json{{"is_test", true}, {"ok", true}, {"opened_bd", "2026-12-18 09:00:00"}},
       {"all", "test", "opened"}},
      {"sent", Json{{"ok", true}, {"opened_bd", nullptr}}, {"all", "sent"}},
      {"sent, opened", Json{{"ok", true}, {"opened_bd", "2026-12-18 09:00:00"}}, {"all", "sent", "opened"}},
      {"failed, opened", Json{{"ok", false}, {"opened_bd", "x"}}, {"all", "failed", "opened"}},
      {"old, ok", Json{{"status", "old"}, {"ok", true}}, {"all", "sent"}},
      {"old, not ok", Json{{"status", "old"}, {"ok", false}}, {"all", "failed"}},
      {"ok only when exactly true", Json{{"ok", 1}, {"is_test", "true"}}, {"all", "failed"}},
      {"nothing at all", Json::object(), {"all", "failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Five keys for each of ten rows make fifty checks, half of their worth being the refusals:
    // the row with `ok` 1 must be under "failed" and must also be missing from "sent" and "test".
    for (const char* key : {"all", "sent", "failed", "opened", "test"})
      EXPECT_EQ(revision_mail::passes(c.row, QLatin1String(key)), c.under.count(key) > 0) << key;
  }
}

// A chip that becomes the filter eases into the filled look over 200 ms: just after the tap it still
// stands as it was, then it fills like the chip that was on. On virtual time: a busy machine that
// stalls the test for 200 ms between the tap and the look would otherwise see the change done.
TEST_F(RevisionMailLogTest, AChosenChipEasesIntoItsLook) {
  ASSERT_TRUE(open());
  // Samples the chip 8 pixels in from the left at half height, on the fill and before the text.
  // The grabbed image is in device pixels, so the point is scaled: at a ratio of 2, (8, 18) is
  // read at (16, 36).
  const auto edge = [](QWidget* w) {
    const QImage img = w->grab().toImage();
    return img.pixel(QPoint(8, w->height() / 2) * img.devicePixelRatio());
  };
  QWidget* all = shown(view(), "mailChip_all");
  QPointer<QWidget> sent = shown(view(), "mailChip_sent");
  ASSERT_TRUE(all && sent);
  // The filled colour is read from the chip that is on, so the test holds for whatever the theme
  // paints.
  const QColor on = QColor::fromRgba(edge(all));
  // The two looks must differ by more than the tolerance of 12 beforehand, or the later checks
  // would prove nothing.
  ASSERT_FALSE(bool(testsupport::near(edge(sent), on, 12)));
  // Runs on every way out, including a failed ASSERT, so the tests after this one get real time
  // and disabled animations back.
  const auto restore = qScopeGuard([] {
    AnimDriver::setAnimationsDisabled(true);
    Clock::useRealTime();
  });
  Clock::useVirtualTime();
  AnimDriver::setAnimationsDisabled(false);
  // Sent directly instead of through click(), whose settle() would come between the tap and the
  // first look at the chip.
  QTest::mouseClick(sent, Qt::LeftButton, {}, sent->rect().center());
  // Choosing a filter rebuilds the chips, so besides the filter the wait asks for a chip that is
  // not the tapped one. Without that, the old chip could be sampled, and it would look unfilled
  // for the wrong reason.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    QWidget* now = shown(view(), "mailChip_sent");
    return view()->filter() == QLatin1String("sent") && now && (sent.isNull() || now != sent.data());
  }));
  QPointer<QWidget> chosen = shown(view(), "mailChip_sent");
  EXPECT_FALSE(bool(testsupport::near(edge(chosen), on, 12)));
  // `chosen` is checked on each round because another rebuild could delete the chip; the wait then
  // runs out and the test fails without touching a dead widget.
  ASSERT_TRUE(
      testsupport::pumpUntil([&] { return chosen && bool(testsupport::near(edge(chosen), on, 12)); }));
}

TEST_F(RevisionMailLogTest, ShowsHeadStatsChipsAndRowsAndFilters) {
  ASSERT_TRUE(open());
  RevisionMailLogView* v = view();
  EXPECT_EQ(shown(v, "configWarning"), nullptr);  // absent: found
  EXPECT_EQ(
      text(v, "adminLine"),
      u8("নিজে যাচাই করতে চাইলে দুটো নমুনা ইমেইল (৭ দিন ও ৩ দিনের) আপনার ঠিকানায় যাবে: admin@vellumo.test"));
  EXPECT_TRUE(v->testButton()->isActive());
  // The stats and the chips but "সব" show the service's counts; "সব" counts the loaded rows.
  EXPECT_EQ(text(v, "count_total"), u8("১১"));
  EXPECT_EQ(text(v, "count_opened"), u8("৩"));
  QStringList chips;
  for (const char* key : {"all", "sent", "failed", "opened", "test"})
    chips << shown(v, (std::string("mailChip_") + key).c_str())->property("text").toString();
  EXPECT_EQ(chips, (QStringList{u8("সব · ৫"), u8("✓ গেছে · ৭"), u8("✕ যায়নি · ৪"),
                                u8("👁 খোলা হয়েছে · ৩"),
                                u8("🧪 নমুনা · ২")}));

  const QList<QWidget*> cards = v->rowCards();
  ASSERT_EQ(cards.size(), 5);
  auto pill = [&](int i) { return shown(cards[i], "statusPill")->property("text").toString(); };
  auto badge = [&](int i) { return shown(cards[i], "mailBadge")->property("emoji"); };
  // What each default row must show. Row 0 is of kind mail3 but wears the test badge, so `is_test`
  // goes before the kind. Row 3 has `ok` false, yet its pill names the old record instead of a
  // failure. Row 2 has no address, and row 4 has a blank name, which leaves its address alone.
  struct RowLook {
    const char* pill;
    const char* badge;
    const char* recipient;
  } looks[] = {{"✓ গেছে", "🧪", "অনন্যা দাস · ananya@lekhok.example"},
               {"✓ গেছে", "⏳", "অনন্যা দাস · ananya@lekhok.example"},
               {"✕ যায়নি", "⚠️", "অনন্যা দাস · ইমেইল নেই"},
               {"• পুরনো রেকর্ড", "⏳", "অনন্যা দাস · ananya@lekhok.example"},
               {"✓ গেছে", "⏳", "no-at-sign"}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pill(i), u8(looks[i].pill));
    EXPECT_EQ(badge(i).toString(), u8(looks[i].badge));
    EXPECT_EQ(shown<LineClampedText>(cards[i], "mailRecipient")->text(), u8(looks[i].recipient));
  }
  EXPECT_EQ(titles().last(), u8("—"));
  // The stored 2026-12-17 21:48:00 becomes 17 December 2026, 9:48 at night: 21 less 12 gives 9,
  // written in Bangla digits.
  EXPECT_EQ(text(cards[0], "mailCreated"), u8("🕒 ১৭ ডিসে ২০২৬, রাত ৯:৪৮"));
  EXPECT_NE(shown(cards[1], "mailOpened"), nullptr);
  EXPECT_EQ(shown(cards[0], "mailOpened"), nullptr);
  EXPECT_EQ(shown<LineClampedText>(cards[2], "mailError")->text(), u8("কারণ: SMTP 421"));

  chip("test");
  EXPECT_EQ(titles(), QStringList{u8("নমুনা")});
  // Row 0 went out too but is a test mail, so only rows 1 and 4 remain, the last with the dash for
  // its empty title.
  chip("sent");
  EXPECT_EQ(titles(), (QStringList{u8("খোলা চিঠি"), u8("—")}));
  // The old record with `ok` false counts as failed here although its pill does not say so.
  chip("failed");
  EXPECT_EQ(titles(), (QStringList{u8("ফেরত আসা চিঠি"), u8("পুরনো চিঠি")}));
  chip("opened");
  EXPECT_EQ(titles(), QStringList{u8("খোলা চিঠি")});
  EXPECT_EQ(shown(view(), "emptyCard"), nullptr);

  // A filter that leaves nothing: the empty card, the refresh button still under it.
  logResponse = testsupport::jsonReply(logReply(Json::array({mailRow("একটি")})));
  // While the reload is on its way the placeholders are back.
  bool skeletonWhileLoading = false;
  // Looks at the view at the moment the service receives the request, when the answer cannot have
  // been shown yet. Checking after click() could come too late, since the reply has no delay.
  const auto watch = QObject::connect(&fake, &FakeService::requestReceived, [&](const FakeRequest&) {
    skeletonWhileLoading = view()->isLoading() && shown(view(), "mailSkeleton") != nullptr;
  });
  const int before = logs();
  click(shown(view(), "mailRefresh"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return logs() == before + 1; }));
  // Ends the watching so that no later request can overwrite the flag before it is checked.
  QObject::disconnect(watch);
  EXPECT_TRUE(skeletonWhileLoading);
  ASSERT_TRUE(loaded());
  // A refresh keeps the chosen filter. The one loaded row has a null `opened_bd`, so "opened" lets
  // nothing through even though a row did arrive.
  EXPECT_EQ(view()->filter(), QStringLiteral("opened"));
  EXPECT_TRUE(view()->rowCards().isEmpty());
  EXPECT_NE(shown(view(), "emptyCard"), nullptr);
  EXPECT_NE(shown(view(), "mailRefresh"), nullptr);
}

// Each case opens a new screen with its own reply. The string "false" and the number 0 must not
// warn, as only a JSON false does; a missing key does not warn either.
TEST_F(RevisionMailLogTest, ConfigWarningOnlyForExactlyFalseAndTestButtonNeedsAnAddress) {
  struct Case {
    Json found;  // null: absent
    const char* email;
    bool warns;
  } cases[] = {{nullptr, "a@b.test", false},
               {true, "a@b.test", false},
               {false, "a@b.test", true},
               {"false", "", false},
               {0, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found.dump() + c.email);
    Json reply = logReply();
    // A null in the table means the key is left out of the reply, which is a different case from
    // sending null.
    if (!c.found.is_null()) reply["config_found"] = c.found;
    reply["admin_email"] = c.email;
    logResponse = testsupport::jsonReply(reply);
    ASSERT_TRUE(open());
    EXPECT_EQ(shown(view(), "configWarning") != nullptr, c.warns);
    const bool hasMail = *c.email != 0;
    EXPECT_EQ(view()->testButton()->isActive(), hasMail);
    if (!hasMail) {
      EXPECT_EQ(text(view(), "adminLine"), u8("নমুনা ইমেইল পেতে আপনার প্রোফাইলে ইমেইল থাকা দরকার।"));
      // Taps the inactive button and expects no request. The count is over all cases so far, and
      // the ones with an address do not tap, so zero is right on each round.
      click(view()->testButton());
      EXPECT_EQ(logs("mail_test"), 0);
    }
  }
}

TEST_F(RevisionMailLogTest, ATestMailReloadsTheLogWhateverTheAnswer) {
  struct Case {
    FakeResponse reply;
    const char* message;
  } cases[] = {
      {FakeResponse::json(R"({"success":true,"message":"দুটো নমুনা ইমেইল পাঠানো হয়েছে"})", 200),
       "দুটো নমুনা ইমেইল পাঠানো হয়েছে"},
      {FakeResponse::json(R"({"success":false,"message":"SMTP লগইন মেলেনি"})", 200), "SMTP লগইন মেলেনি"},
      {FakeResponse::json(R"({"success":false})", 200), ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.message);
    ASSERT_TRUE(open());
    // Requests add up over the three cases, so each round compares with its own starting counts.
    const int logsBefore = logs(), testsBefore = logs("mail_test");
    // The delay holds the answer back long enough for the sending state and the second tap to be
    // seen; an immediate reply could be over before click() returns.
    c.reply.delayMs = 150;
    testResponse = c.reply;
    click(view()->testButton());
    ASSERT_TRUE(view()->isSending());
    EXPECT_TRUE(view()->testButton()->isBusy());
    click(view()->testButton());  // a second tap while sending does nothing
    // The reload follows the answer to the test mail, so the arrival of one more log request also
    // marks the end of the sending, as the next checks confirm.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logs("mail_log") == logsBefore + 1; }));
    EXPECT_EQ(logs("mail_test"), testsBefore + 1);
    EXPECT_FALSE(view()->isSending());
    EXPECT_FALSE(view()->isLoading());  // this reload keeps the content in place
    EXPECT_EQ(shown(view(), "mailSkeleton"), nullptr);
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_EQ(view()->lastTestMessage().value_or(QStringLiteral("<none>")), u8(c.message));
    if (*c.message) {
      EXPECT_EQ(text(view(), "testMessage"), u8(c.message));
      EXPECT_EQ(snack(), u8(c.message));
    } else {
      // With an empty message the line is left out altogether instead of standing there blank.
      EXPECT_EQ(shown(view(), "testMessage"), nullptr);
    }
    EXPECT_TRUE(view()->testButton()->isActive());
  }
}

TEST_F(RevisionMailLogTest, TheDetailSheetShowsTheMailAndCopiesOnlyAddresses) {
  ASSERT_TRUE(open());
  // Rows 2 to 4 cover the fallbacks: no address gives the dash text, an empty subject gives the
  // old-record text, and an empty body drops both caption and paper. Row 4 shows its address, but
  // without an @ it gets no copy button.
  struct Case {
    int row;
    const char* email;
    bool copy;
    const char* subject;
    bool body;
  } cases[] = {{1, "ananya@lekhok.example", true, "মনে করিয়ে দিচ্ছি", true},
               {2, "— (ঠিকানা নেই)", false, "মনে করিয়ে দিচ্ছি", true},
               {3, "ananya@lekhok.example", true, "(পুরনো রেকর্ড — বিষয় সংরক্ষিত নেই)", false},
               {4, "no-at-sign", false, "মনে করিয়ে দিচ্ছি", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    click(view()->rowCards()[c.row]);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return overlay() != nullptr; }));
    QWidget* sheet = overlay();
    EXPECT_EQ(sheet->objectName(), QStringLiteral("mailDetailSheet"));
    EXPECT_DOUBLE_EQ(sheet->property("sheetFraction").toDouble(), 0.78);
    QWidget* mailLine = nullptr;
    // The sheet holds several label and value lines under the same object name, so the mail line
    // is picked by its label; the copy button is then looked for inside that line only.
    for (QWidget* kv : sheet->findChildren<QWidget*>(QStringLiteral("kv")))
      if (kv->property("label").toString() == u8("ইমেইল")) mailLine = kv;
    ASSERT_TRUE(mailLine);
    EXPECT_EQ(text(mailLine, "kvValue"), u8(c.email));
    EXPECT_EQ(shown(mailLine, "copyButton") != nullptr, c.copy);
    EXPECT_EQ(text(sheet, "detailSubject"), u8(c.subject));
    EXPECT_EQ(shown(sheet, "bodyCaption") != nullptr, c.body);
    EXPECT_EQ(shown(sheet, "mailPaper") != nullptr, c.body);
    if (c.row == 2) {
      EXPECT_EQ(text(sheet, "detailErrorText"), u8("কেন যায়নি: SMTP 421"));
    }
    if (c.row == 1) {
      // The body reaches the paper with its blank line intact.
      EXPECT_EQ(shown(sheet, "paperText")->property("plain").toString(),
                u8("প্রিয় অনন্যা,\n\nআপনার গল্প অপেক্ষায় আছে।"));
      click(shown(mailLine, "copyButton"));
      EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ananya@lekhok.example"));
      EXPECT_EQ(snack(), u8("ইমেইল কপি হয়েছে"));
      // The handle drags the panel, never past 95 % nor under 40 %.
      QWidget* handle = shown(sheet, "luxSheetHandle");
      ASSERT_TRUE(handle);
      const QPoint at = handle->rect().center();
      QTest::mousePress(handle, Qt::LeftButton, {}, at);
      // A move with the left button held, built by hand and sent straight to the handle so that it
      // arrives although the point lies far outside it. 2000 pixels exceed the 1400 high window,
      // so the drag from 0.78 must run into the upper limit.
      QMouseEvent up(QEvent::MouseMove, QPointF(at) - QPointF(0, 2000),
                     handle->mapToGlobal(QPointF(at) - QPointF(0, 2000)), Qt::NoButton, Qt::LeftButton, {});
      QCoreApplication::sendEvent(handle, &up);
      EXPECT_DOUBLE_EQ(sheet->property("sheetFraction").toDouble(), 0.95);
      // The same press goes on: 4000 pixels below the handle is far enough to reach the lower
      // limit from the upper one, without a new press.
      QMouseEvent down(QEvent::MouseMove, QPointF(at) + QPointF(0, 4000),
                       handle->mapToGlobal(QPointF(at) + QPointF(0, 4000)), Qt::NoButton, Qt::LeftButton, {});
      QCoreApplication::sendEvent(handle, &down);
      EXPECT_DOUBLE_EQ(sheet->property("sheetFraction").toDouble(), 0.40);
      QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    }
    // Closed before the next row is tapped, since the wait for an overlay would otherwise be
    // satisfied by the sheet still open.
    app->overlays()->closeAll();
    testsupport::settle();
  }
}

TEST_F(RevisionMailLogTest, ThePreviewSheetShowsItsTabsOrItsFailure) {
  ASSERT_TRUE(open());
  // A failure: the sheet says so, no snack bar.
  app->messenger()->hideCurrent();
  click(shown(view(), "previewButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return overlay() != nullptr; }));
  auto* content = overlay()->findChild<RevisionMailPreviewSheet*>();
  ASSERT_TRUE(content);
  EXPECT_DOUBLE_EQ(overlay()->property("sheetFraction").toDouble(), 0.82);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !content->isLoading(); }));
  testsupport::settle();
  EXPECT_EQ(text(content, "previewFailed"), u8("নমুনা আনা যায়নি।"));
  EXPECT_TRUE(snack().isEmpty());
  app->overlays()->closeAll();
  testsupport::settle();

  Json items = Json::array(
      {Json{{"kind", "mail7"}, {"when", "৭ দিন পর"}, {"subject", "প্রথম বিষয়"}, {"text", "  এক  "}},
       Json{{"kind", "mail3"}, {"when", "৩ দিন আগে"}, {"subject", "দ্বিতীয় বিষয়"}, {"text", "দুই"}}});
  // The delay keeps the second sheet loading long enough for its placeholder to be seen.
  previewResponse = testsupport::jsonReply(Json{{"success", true}, {"items", items}}, 150);
  click(shown(view(), "previewButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return overlay() != nullptr; }));
  content = overlay()->findChild<RevisionMailPreviewSheet*>();
  ASSERT_TRUE(content->isLoading());
  EXPECT_NE(shown(content, "previewSkeleton"), nullptr);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !content->isLoading(); }));
  testsupport::settle();
  QStringList tabs;
  // Counts visible tabs only, because tabs from an earlier build of the sheet may still hang below
  // it, hidden.
  for (QWidget* t : content->findChildren<QWidget*>(QStringLiteral("sampleTab")))
    if (t->isVisibleTo(content)) tabs << t->property("text").toString();
  // The tab text follows the kind, not the reply's `when`: the first tab ends in "পরে" while its
  // `when` ends in "পর", which appears in the line below the tabs. The sample text is shown
  // without its outer blanks.
  EXPECT_EQ(tabs, (QStringList{u8("⏳ ৭ দিন পরে"), u8("⚠️ ৩ দিন আগে")}));
  EXPECT_EQ(text(content, "sampleWhen"), u8("কখন যায়: ৭ দিন পর"));
  EXPECT_EQ(text(content, "sampleSubject"), u8("প্রথম বিষয়"));
  EXPECT_EQ(shown(content, "paperText")->property("plain").toString(), u8("এক"));
  QWidget* second = nullptr;
  for (QWidget* t : content->findChildren<QWidget*>(QStringLiteral("sampleTab")))
    if (t->isVisibleTo(content) && t->property("text").toString() == u8("⚠️ ৩ দিন আগে"))
      second = t;
  click(second);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return content->selected() == 1; }));
  testsupport::settle();
  EXPECT_EQ(text(content, "sampleSubject"), u8("দ্বিতীয় বিষয়"));
  // Two openings, two requests; changing the tab in between asked the service for nothing.
  EXPECT_EQ(logs("mail_preview"), 2);  // fetched at each opening
}

TEST_F(RevisionMailLogTest, AFailedLogKeepsItsContentAndEachShowingReloads) {
  ASSERT_TRUE(open());
  EXPECT_EQ(logs(), 1);
  logResponse = FakeResponse::json(R"({"success":false})");
  // Reloads in place, on the same view. The first failure has no message and gets the view's own
  // text; the second one brings a message, which is shown instead.
  view()->_load();
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(snack(), u8("ইমেইলের খাতা আনা যায়নি।"));
  EXPECT_EQ(view()->rowCards().size(), 5);
  logResponse = FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই।"})");
  view()->_load();
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(snack(), u8("অনুমতি নেই।"));

  // Back to the stories and again to the log: a new log, on "all", loading at once.
  logResponse = testsupport::jsonReply(logReply());
  // Moved off "all" first, so that finding "all" at the end proves the filter was not carried
  // over.
  view()->setFilter(QStringLiteral("test"));
  page->setSegment(0);
  testsupport::settle();
  EXPECT_EQ(view(), nullptr);
  page->setSegment(1);
  ASSERT_TRUE(loaded());
  // One load at opening, two failed ones and one on coming back. The stories' own request has
  // another action and is not counted.
  EXPECT_EQ(logs(), 4);
  EXPECT_EQ(view()->filter(), QStringLiteral("all"));
}

TEST_F(RevisionMailLogTest, ClosingMidLoadOrMidTestMailTouchesNothing) {
  logResponse = testsupport::jsonReply(logReply(), 300);
  // Not open(), which would wait for the load to finish; here the screen has to go while the
  // answer is still 300 ms away.
  page = showInApp(new RevisionTimerScreen(1), 700, 900);
  ASSERT_TRUE(view()->isLoading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // Lets the late answer arrive with the screen already destroyed. A completion that still reached
  // for the view would show itself here.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();

  logResponse = testsupport::jsonReply(logReply());
  ASSERT_TRUE(open());
  testResponse.delayMs = 300;
  click(view()->testButton());
  ASSERT_TRUE(view()->isSending());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The load that was cut off and the one from open(). A reload triggered by the late test mail
  // answer would make it three.
  EXPECT_EQ(logs(), 2);  // no reload after the page went
}

TEST_F(RevisionMailLogTest, LooksRightNarrowAndWideInBothModes) {
  Json reply = logReply();
  reply["config_found"] = false;
  logResponse = testsupport::jsonReply(reply);
  // Two modes by two widths, four rounds. The mode is set before the screen is opened, so the page
  // is built in it.
  for (const bool dark : {true, false}) {
    for (const int width : {380, 1100}) {
      ThemeNotifier::isDarkMode.set(dark);
      ASSERT_TRUE(open(width, 1900));
      const QImage shot = page->grab().toImage();
      // Pictures are written only when this variable names a folder; the checks on the colours run
      // either way.
      if (!qEnvironmentVariableIsEmpty("VELLUMO_SHOTS"))
        shot.save(qEnvironmentVariable("VELLUMO_SHOTS") +
                  QStringLiteral("/mail_log_%1_%2.png").arg(dark ? "dark" : "light").arg(width));
      // The chosen chip is filled with the accent gradient, another one only outlined.
      QWidget* on = shown(view(), "mailChip_all");
      QWidget* off = shown(view(), "mailChip_sent");
      const QPoint inOn = on->mapTo(page.data(), QPoint(8, on->height() / 2));
      const QPoint inOff = off->mapTo(page.data(), QPoint(8, off->height() / 2));
      const RvColors c(dark);
      // The sample lies a little way into the gradient, not on its first stop, hence the wide
      // tolerance of 40. The outlined chip must stay outside that same range.
      EXPECT_TRUE(testsupport::near(shot.pixel(inOn), c.gradColors().first(), 40));
      EXPECT_FALSE(testsupport::near(shot.pixel(inOff), c.gradColors().first(), 40));
      // The warning box is amber over the card.
      QWidget* warn = shown(view(), "configWarning");
      ASSERT_TRUE(warn);
      // Taken 6 pixels above the box, this is the card's own colour. The expected inside is amber
      // at 14 percent laid over it, which works in both modes without fixed values.
      const QColor outside = shot.pixel(warn->mapTo(page.data(), QPoint(20, -6)));
      const QColor inside = shot.pixel(warn->mapTo(page.data(), QPoint(6, 6)));
      EXPECT_TRUE(
          testsupport::near(inside.rgb(), testsupport::over(withAlphaPct(rvhue::amber, 14), outside), 14));
      if (!qEnvironmentVariableIsEmpty("VELLUMO_SHOTS")) {
        // The two sheets, for looking at.
        previewResponse = testsupport::jsonReply(Json{
            {"success", true},
            {"items", Json::array({Json{{"kind", "mail7"},
                                        {"when", "লেখকের কাছে পাঠানোর ৭ দিন পর"},
                                        {"subject", "মনে করিয়ে দিচ্ছি: “নদীর ওপারে আলো”"},
                                        {"text", "প্রিয় অনন্যা,\n\nআপনার গল্প এক সপ্তাহ ধরে অপেক্ষায়।\n\nশুভেচ্ছা"}},
                                   Json{{"kind", "mail3"}, {"when", "মোছার ৩ দিন আগে"}}})}});
        click(view()->rowCards()[2]);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return overlay() != nullptr; }));
        testsupport::settle();
        app->screen()
            ->grabWindow(app->winId())
            .save(qEnvironmentVariable("VELLUMO_SHOTS") +
                  QStringLiteral("/mail_detail_%1_%2.png").arg(dark ? "dark" : "light").arg(width));
        app->overlays()->closeAll();
        testsupport::settle();
        click(shown(view(), "previewButton"));
        // The overlay is looked up again on each round, as it may not be up yet at the first one;
        // the picture is taken once the samples have replaced the placeholder.
        ASSERT_TRUE(testsupport::pumpUntil([&] {
          auto* c = overlay() ? overlay()->findChild<RevisionMailPreviewSheet*>() : nullptr;
          return c && !c->isLoading();
        }));
        testsupport::settle();
        app->screen()
            ->grabWindow(app->winId())
            .save(qEnvironmentVariable("VELLUMO_SHOTS") +
                  QStringLiteral("/mail_preview_%1_%2.png").arg(dark ? "dark" : "light").arg(width));
        app->overlays()->closeAll();
        testsupport::settle();
      }
    }
  }
}

TEST(RevisionMailLogSample, TheDemoAdminReadsTheLogAndSendsATestMail) {
  // Declared before the app and therefore destroyed after it, so the service is still there while
  // the app shuts down.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn("admin@vellumo.test", "admin123"));
  auto app = std::make_unique<VellumoApp>();
  app->resize(760, 1400);
  app->show();
  QPointer<RevisionTimerScreen> page = new RevisionTimerScreen(1);
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  ASSERT_TRUE(
      testsupport::pumpUntil([&] { return page && page->mailLog() && !page->mailLog()->isLoading(); }));
  testsupport::settle();
  RevisionMailLogView* v = page->mailLog();
  const int before = int(v->rowCards().size());
  ASSERT_GE(before, 6);
  QSet<QString> pills;
  for (QWidget* c : v->rowCards())
    pills << c->findChild<QWidget*>(QStringLiteral("statusPill"))->property("text").toString();
  // A set keeps each text once, so three means that all three states occur among the sample's
  // rows, however many rows there are.
  EXPECT_EQ(pills.size(), 3);  // went, did not go, old record
  ASSERT_TRUE(v->testButton()->isActive());
  QTest::mouseClick(v->testButton(), Qt::LeftButton);
  // One tap sends two sample mails, the 7 day and the 3 day one, so the reloaded log must be two
  // cards longer.
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] { return page && page->mailLog() && int(page->mailLog()->rowCards().size()) == before + 2; }));
  EXPECT_TRUE(
      page->mailLog()->lastTestMessage().value_or(QString()).contains(QStringLiteral("admin@vellumo.test")));
  // Takes the screen away and lets it be deleted while app and service still exist.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

}  // namespace
