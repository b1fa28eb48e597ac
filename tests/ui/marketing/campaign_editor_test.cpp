// The campaign editor driven like a staff member against the fake service, on the test clock:
// its defaults, the audience count and label, the start time and its pickers, the checks and the
// question before a send, what keep and send store, preview and test with the A/B choice, the
// leave result, closing mid-send and the four steps at two widths in both modes.
#include <QCalendarWidget>
#include <QDateTime>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "mail_editor_fixture.h"
#include "screens/marketing/campaign_editor_screen.h"
#include "screens/marketing/mail_draft.h"
#include "support/pixels.h"
#include "support/render.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_params.h"

namespace {

using mailtest::tap;
using testsupport::u8;

// The day and time in Bangladesh (UTC+6) a number of seconds from the test clock's now.
std::pair<QDate, QTime> bdIn(qint64 secs) {
  // The six hours are added to a UTC value, so its date and time fields read as Dhaka wall time
  // and the TZ variable plays no part. With the clock at 1 January 00:00 UTC, bdIn(7200) gives 1
  // January 08:00; with it at 19:00 UTC, bdIn(0) already gives 01:00 of the next day.
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(Clock::nowMs() + secs * 1000, Qt::UTC).addSecs(6 * 3600);
  return {t.date(), t.time()};
}

// The device's zone for one test.
class EditorZone {
 public:
  // Both members read the environment in the initialiser list, before the body overwrites TZ.
  // tzset() is needed because the C library keeps the zone it has already worked out until told to
  // read TZ again.
  explicit EditorZone(const char* tz) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", tz);
    tzset();
  }
  // A variable that was absent is removed again and not set to an empty text, because an empty TZ
  // has a meaning of its own. The second tzset() puts the restored zone into force for the tests
  // that follow.
  ~EditorZone() {
    if (had_)
      qputenv("TZ", old_);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  QByteArray old_;
  // Tells an absent TZ from an empty one; old_ alone is empty in both cases.
  bool had_;
};

// A stored draft as the service would list it: id 7 marks it as already stored, and a null
// scheduled_local means that no start was chosen. Tests pass only the keys that matter to them.
Json draftRecord(Json extra = Json::object()) {
  Json r = {{"id", 7},
            {"name", "রহস্য-সপ্তাহ"},
            {"status", "draft"},
            {"subject", "সাতটি রহস্য"},
            {"subject_b", ""},
            {"heading", "রহস্য-সপ্তাহ শুরু"},
            {"body", "প্রথমটি আজ রাতে।"},
            {"button", "পড়ুন"},
            {"audience", "seg:at_risk"},
            {"audience_label", "ঝুঁকিতে থাকা পাঠক"},
            {"scheduled_local", nullptr},
            {"exclude_days", 3}};
  // The merge is by top-level key: a key in extra replaces the default or is added, and a nested
  // value is replaced whole, not merged.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// Each test steers the fake service through the reply and delay members below, drives the page
// with clicks and reads what was posted. The usual order is: set replies, open(), act, then check
// lastBody(), snack() or result.
class CampaignEditorTest : public mailtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Replies are picked by the action text in the raw body. Whatever is neither audience nor
    // campaigns gets the answer member, so save, send, preview and test share it. The members are
    // read when a request arrives, so a test changes the next reply by assigning before the tap.
    fake.fallback([this](const FakeRequest& r) {
      if (r.body.contains("\"action\":\"audience\"")) return mailtest::json(audience, audienceDelay);
      if (r.body.contains("\"action\":\"campaigns\"")) return mailtest::json(campaigns, campaignsDelay);
      return mailtest::json(answer, answerDelay);
    });
  }
  // Returns only after the two opening requests have been answered, so the count, the label and
  // the test address are already in place. A test that needs the state before those replies pushes
  // the screen itself. A second call puts a new screen over the former one, and page then points
  // to the new one.
  CampaignEditorScreen* open(Json record = Json::object(), QString aud = {}, QString label = {},
                             int width = 900) {
    page = push(new CampaignEditorScreen(std::move(record), std::move(aud), std::move(label)), width);
    idle();
    return page;
  }
  // First the requests must have left, then their replies must have come in, then the layout
  // settles; looking earlier would read a half-loaded page. The ASSERT leaves only this helper, so
  // the calling test goes on after a failure here.
  void idle() {
    testsupport::pumpUntil([&]() { return testsupport::sendsInFlight() == 0; }, 4000, 4000);
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
  }
  // Null when the page has no button of that name, which a test must expect if the button can be
  // hidden.
  PuButton* button(const char* name) const { return page->findChild<PuButton*>(QString::fromLatin1(name)); }
  QString label(const char* name) const {
    auto* l = page->findChild<PuLabel*>(QString::fromLatin1(name));
    // The placeholder makes a missing label fail as an ordinary text comparison that shows what
    // went wrong.
    return l ? l->text() : QStringLiteral("<none>");
  }
  // Looks only in the topmost overlay and matches the shown text exactly. The pickers' buttons are
  // found this way because they are plain QPushButtons, while the question dialogs have PuButtons
  // with object names.
  QPushButton* dialogButton(const QString& text) const {
    QWidget* d = app->overlays()->topContent();
    if (!d) return nullptr;
    for (auto* b : d->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
  // Chooses "later" and a start time through the two pickers.
  void chooseLater(std::pair<QDate, QTime> at) {
    // Segment 1 is "later". The click is left out when it is already chosen, so the helper can be
    // called again in a test merely to change the time.
    if (page->when() != u"later") {
      auto* seg = page->whenChoice();
      QTest::mouseClick(seg, Qt::LeftButton, {}, seg->segmentRect(1).center().toPoint());
      testsupport::settle();
    }
    tap(button("atButton"));
    testsupport::settle();
    auto* cal = app->overlays()->topContent()->findChild<QCalendarWidget*>(QStringLiteral("datePicker"));
    ASSERT_TRUE(cal);
    // The date must lie in the range the calendar offers, from today in Bangladesh to 120 days on;
    // a past start can therefore be made only through the time.
    cal->setSelectedDate(at.first);
    QTest::mouseClick(dialogButton(u8("ঠিক আছে")), Qt::LeftButton);
    testsupport::settle();
    // Confirming the date brings up the time picker as a new dialog, so the top overlay has to be
    // asked for again; the calendar's pointers are of no use from here on.
    auto* time = app->overlays()->topContent()->findChild<QTimeEdit*>(QStringLiteral("timePicker"));
    ASSERT_TRUE(time);
    time->setTime(at.second);
    QTest::mouseClick(dialogButton(u8("ঠিক আছে")), Qt::LeftButton);
    testsupport::settle();
  }
  // Fills the three texts that sending insists on. The button text is left alone because a new
  // campaign starts with one.
  void fillValid() {
    page->draft()->controller(QStringLiteral("subject"))->setText(u8("{name}, শীতের রাতে সাতটি রহস্য"));
    page->draft()->controller(QStringLiteral("heading"))->setText(u8("রহস্য-সপ্তাহ"));
    page->draft()->controller(QStringLiteral("body"))->setText(u8("সাত দিনে সাতটি গল্প।"));
  }
  // The count is looked at first, so with no overlay open this is null and tests can use it to
  // check that no question came.
  QWidget* dialog() const { return app->overlays()->count() ? app->overlays()->topContent() : nullptr; }

  // The count the service gives for an audience. Above zero it lets the send button work; the
  // label is taken only when a preset came without one.
  Json audience = Json{{"success", true}, {"count", 1720}, {"label", "ঝুঁকিতে থাকা পাঠক"}};
  // Feeds the two things the editor takes from this reply: vars become the chips, and me_email
  // becomes the test address if that field is still blank.
  Json campaigns =
      Json{{"success", true},
           {"campaigns", Json::array()},
           {"vars", Json::array({Json{{"key", "name"}, {"label", "পাঠকের নাম"}, {"example", "রুমানা"}}})},
           {"me_email", "cm@vellumo.test"}};
  // The id is what a kept campaign takes on: page->id() goes from 0 to 12 after the first keep.
  Json answer = Json{{"success", true}, {"message", "খসড়া রাখা হয়েছে।"}, {"id", 12}};
  // A delay above zero holds a reply back long enough for a test to look at the page while it is
  // waiting.
  int audienceDelay = 0, campaignsDelay = 0, answerDelay = 0;
  // A QPointer turns null when the screen is destroyed, which the mid-send test relies on to prove
  // that the page is gone.
  QPointer<CampaignEditorScreen> page;
};

TEST_F(CampaignEditorTest, ANewCampaignStartsWithItsDefaults) {
  // Taken from the same test clock before the screen is built; the comparison below goes down to
  // the minute only.
  const auto inTwoHours = bdIn(7200);
  open();
  EXPECT_EQ(page->id(), 0);
  EXPECT_EQ(page->audience(), QStringLiteral("all"));
  EXPECT_EQ(page->audienceLabel(), u8("সবাই"));  // the reply's label is not taken without a preset
  EXPECT_EQ(page->draft()->controller(QStringLiteral("button"))->text(), u8("এখনই পড়ুন"));
  EXPECT_EQ(page->draft()->controller(QStringLiteral("subject"))->text(), QString());
  EXPECT_EQ(page->when(), QStringLiteral("now"));
  EXPECT_EQ(page->atDate(), inTwoHours.first);
  EXPECT_EQ(page->atTime().toString(QStringLiteral("HH:mm")),
            inTwoHours.second.toString(QStringLiteral("HH:mm")));
  EXPECT_EQ(page->excludeDays(), 0);
  EXPECT_EQ(label("puTitle"), u8("নতুন ক্যাম্পেইন"));
  EXPECT_EQ(button("barSend")->label(), u8("পাঠান"));
  EXPECT_EQ(button("barKeep")->label(), u8("খসড়া রাখুন"));
  EXPECT_EQ(button("testButton")->label(), u8("পরীক্ষার ইমেইল"));
  EXPECT_EQ(label("audienceCount"), u8("১,৭২০ জনের ইনবক্সে যাবে"));
  // The test address is the staff member's own once campaigns has answered; the chips are shown.
  EXPECT_EQ(page->testAddress()->text(), QStringLiteral("cm@vellumo.test"));
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("varChips")));
  EXPECT_FALSE(page->hasChanges());
  // The requests: the audience without a key for an empty text is never sent; "all" is.
  const auto reqs = fake.requestsTo(QStringLiteral("mail_admin.php"));
  // Exactly these two, in this order. The bodies are compared byte for byte, so the order of the
  // keys counts too: token, action, then the rest.
  ASSERT_EQ(reqs.size(), 2);
  EXPECT_EQ(reqs[0].body, QByteArray(R"({"token":"tok","action":"audience","audience":"all"})"));
  EXPECT_EQ(reqs[1].body, QByteArray(R"({"token":"tok","action":"campaigns"})"));
}

TEST_F(CampaignEditorTest, WhatWasTypedFirstStaysAsTheTestAddressAndAFailedListHidesTheChips) {
  // The list must answer after the typing below; otherwise the address would be filled in first
  // and the test would prove nothing.
  campaignsDelay = 300;
  // Pushed directly and not through open(), which would wait for the very reply that has to stay
  // outstanding here.
  page = push(new CampaignEditorScreen(Json::object(), {}, {}));
  page->testAddress()->setText(QStringLiteral("other@vellumo.test"));
  idle();
  EXPECT_EQ(page->testAddress()->text(), QStringLiteral("other@vellumo.test"));
  // The failed reply carries an address on purpose: success decides, so neither the address nor
  // the variables are used from it.
  campaigns = Json{{"success", false}, {"message", "নেই"}, {"me_email", "cm@vellumo.test"}};
  campaignsDelay = 0;
  open();
  EXPECT_EQ(page->testAddress()->text(), QString());
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("varChips")));
}

TEST_F(CampaignEditorTest, APresetWithoutALabelTakesTheServicesLabel) {
  // The three outcomes: no preset label takes the reply's, a failed reply leaves the default name
  // and a count of 0, and a preset label wins over the reply's while the count is still taken.
  const struct {
    const char* label;
    Json reply;
    const char* shown;
    qint64 count;
  } cases[] = {
      {"", Json{{"success", true}, {"count", 1720}, {"label", "ঝুঁকিতে থাকা পাঠক"}}, "ঝুঁকিতে থাকা পাঠক", 1720},
      {"", Json{{"success", false}, {"message", "নেই"}}, "সবাই", 0},
      {"পুরনো নাম", Json{{"success", true}, {"count", 9}, {"label", "ঝুঁকিতে থাকা পাঠক"}}, "পুরনো নাম", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    audience = c.reply;
    audienceDelay = 200;
    // The fake's request log grows from case to case, so the number of posts before the push is
    // the index of this screen's first request.
    const int start = posts();
    page = push(new CampaignEditorScreen(Json::object(), QStringLiteral("seg:at_risk"), u8(c.label)));
    EXPECT_EQ(label("audienceCount"), u8("গোনা হচ্ছে…"));
    EXPECT_FALSE(button("barSend")->hasTap());  // no count yet
    idle();
    EXPECT_EQ(page->audienceLabel(), u8(c.shown));
    EXPECT_EQ(label("audienceLabel"), u8(c.shown));
    // A failed count is still a count: it is set and 0, which ends the waiting text but leaves the
    // send button off.
    ASSERT_TRUE(page->count());
    EXPECT_EQ(*page->count(), c.count);
    EXPECT_EQ(button("barSend")->hasTap(), c.count > 0);
    EXPECT_EQ(fake.requestsTo(QStringLiteral("mail_admin.php"))[start].body,
              QByteArray(R"({"token":"tok","action":"audience","audience":"seg:at_risk"})"));
    // Replacing the pages and reaping them destroys this case's screen, so the next one starts
    // without a leftover page.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

TEST_F(CampaignEditorTest, AStoredDraftStartsOnItsScheduleOrLaterInTwoHours) {
  const auto inTwoHours = bdIn(7200);
  // Only null means "now"; a text, even an empty one, means "later". Day and time are taken
  // together or not at all: "2026-01-09" has no time, so its day is dropped as well and both fall
  // back to two hours ahead, as they do for month 13. Seconds are cut, so 19:30:45 becomes 19:30.
  const struct {
    Json local;
    const char* when;
    QDate date;
    QTime time;
  } cases[] = {
      {nullptr, "now", inTwoHours.first, QTime(inTwoHours.second.hour(), inTwoHours.second.minute())},
      {"2026-01-09 19:30", "later", QDate(2026, 1, 9), QTime(19, 30)},
      {"2026-01-09 19:30:45", "later", QDate(2026, 1, 9), QTime(19, 30)},
      {"2026-01-09", "later", inTwoHours.first, QTime(inTwoHours.second.hour(), inTwoHours.second.minute())},
      {"2026-13-40 19:30", "later", inTwoHours.first,
       QTime(inTwoHours.second.hour(), inTwoHours.second.minute())},
      {"", "later", inTwoHours.first, QTime(inTwoHours.second.hour(), inTwoHours.second.minute())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.local.dump());
    open(draftRecord({{"scheduled_local", c.local}}));
    EXPECT_EQ(page->when(), QString::fromLatin1(c.when));
    EXPECT_EQ(page->atDate(), c.date);
    // Rebuilt from hour and minute because the fallback start may carry seconds that the expected
    // values leave out.
    EXPECT_EQ(QTime(page->atTime().hour(), page->atTime().minute()), c.time);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  // The record's own values.
  open(draftRecord());
  EXPECT_EQ(page->id(), 7);
  EXPECT_EQ(label("puTitle"), u8("ক্যাম্পেইন (খসড়া)"));
  EXPECT_EQ(page->audience(), QStringLiteral("seg:at_risk"));
  EXPECT_EQ(page->excludeDays(), 3);
  EXPECT_EQ(page->nameField()->text(), u8("রহস্য-সপ্তাহ"));
  EXPECT_EQ(page->draft()->controller(QStringLiteral("button"))->text(), u8("পড়ুন"));
}

TEST_F(CampaignEditorTest, SendingChecksTheDraftAndTheStartTime) {
  // An hour back must still be today: the clock stands at midday, whatever ran before.
  constexpr qint64 kDay = 24 * 3'600'000, kNoon = 12 * 3'600'000;
  const qint64 sinceMidnight = QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).time().msecsSinceStartOfDay();
  // Moves forward only, by the time left to the next noon: at 06:00 it is 6 hours, at 18:00 it is
  // (12 - 18 + 24) % 24 = 18 hours, and at noon exactly 0.
  Clock::advance((kNoon - sinceMidnight + kDay) % kDay);
  ASSERT_EQ(QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).time().hour(), 12);
  // The limit lies between the rows for four and six minutes. Starting now has no time to check,
  // so only the texts can stop it.
  const struct {
    bool valid;
    qint64 aheadSecs;   // 0: now
    const char* toast;  // empty: the question comes
  } cases[] = {
      {false, 0, "বিষয়, শিরোনাম ও মূল লেখা — তিনটাই লাগবে"},
      {true, 4 * 60, "সময়টা অন্তত কয়েক মিনিট পরের হতে হবে"},
      {true, -3600, "সময়টা অন্তত কয়েক মিনিট পরের হতে হবে"},
      {true, 6 * 60, ""},
      {true, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aheadSecs);
    open();
    if (c.valid) fillValid();
    if (c.aheadSecs != 0) {
      const auto at = bdIn(c.aheadSecs);
      if (c.aheadSecs > 0) {
        chooseLater(at);
      } else {
        // A start in the past: the picker opens on today, the earliest day; the time makes it past.
        chooseLater({bdIn(0).first, at.second});
      }
    }
    const int before = posts();
    tap(button("barSend"));
    testsupport::settle();
    // Either a message or the question appears, not both: a refusal must not leave a dialog open.
    if (*c.toast) {
      EXPECT_EQ(snack(), u8(c.toast));
      EXPECT_FALSE(dialog());
    } else {
      ASSERT_TRUE(dialog());
      EXPECT_EQ(dialog()->findChild<PuLabel*>(QStringLiteral("dialogTitle"))->text(),
                u8("ক্যাম্পেইন পাঠাবেন?"));
      tap(dialog()->findChild<PuButton*>(QStringLiteral("cancelButton")));
      testsupport::settle();
    }
    EXPECT_EQ(posts(), before);  // nothing sent: refused or not confirmed
    app->overlays()->closeAll();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

TEST_F(CampaignEditorTest, TheStartIsInBangladeshTimeWhateverTheDeviceZone) {
  // 1 January 00:00 UTC: 06:00 in Dhaka, still 31 December 19:00 in New York and 1 January 13:00
  // in Jakarta. The lists read the service's stamps in Bangladesh time; so does the start.
  for (const char* tz : {"America/New_York", "Asia/Jakarta", "Asia/Dhaka"}) {
    SCOPED_TRACE(tz);
    // Lives for one pass of the loop, so the former zone is back before the next one is set.
    EditorZone zone(tz);
    open();
    EXPECT_EQ(page->atDate(), QDate(2026, 1, 1));
    // 00:00 UTC plus six hours for Bangladesh plus two hours of default lead gives 08:00. A screen
    // that used the device's zone would show 21:00 of the day before in New York.
    EXPECT_EQ(page->atTime(), QTime(8, 0));  // two hours ahead
    chooseLater({QDate(2026, 1, 1), QTime(9, 30)});
    EXPECT_EQ(label("atZone"), u8("(বাংলাদেশ সময়)"));
    EXPECT_EQ(button("atButton")->label(), u8("১ জানু, সকাল ৯:৩০"));
    press(page, "barKeep");
    // The stamp goes out as plain Bangladesh wall time with no offset, so the same choice must
    // give the same text in all three zones.
    EXPECT_TRUE(lastBody().endsWith(R"("scheduled_at":"2026-01-01 09:30","exclude_days":0})"));
    // Four minutes ahead in Dhaka is too soon, six are enough, wherever the device is.
    fillValid();
    // The clock stands at 06:00 in Dhaka, so 06:04 is four minutes ahead and 06:06 is six.
    for (const auto& [time, tooSoon] : {std::pair{QTime(6, 4), true}, std::pair{QTime(6, 6), false}}) {
      chooseLater({QDate(2026, 1, 1), time});
      // Clears the message of the keep or of the pass before, so that the check below reads only
      // what this tap brought up.
      app->messenger()->hideCurrent();
      tap(button("barSend"));
      testsupport::settle();
      EXPECT_EQ(snack() == u8("সময়টা অন্তত কয়েক মিনিট পরের হতে হবে"), tooSoon);
      EXPECT_EQ(dialog() != nullptr, !tooSoon);
      app->overlays()->closeAll();
      testsupport::settle();
    }
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

TEST_F(CampaignEditorTest, TheQuestionNamesSubjectAudienceCountAndStart) {
  open();
  fillValid();
  tap(button("barSend"));
  testsupport::settle();
  ASSERT_TRUE(dialog());
  // The subject is quoted as written, with {name} not filled in, and the count is the one the
  // audience reply gave, in Bengali digits with grouping.
  EXPECT_EQ(dialog()->findChild<PuLabel*>(QStringLiteral("dialogBody"))->text(),
            u8("“{name}, শীতের রাতে সাতটি রহস্য”\n\nযাবে: সবাই — প্রায় ১,৭২০ জন।\nএখনই শুরু হবে (ইমেইলের সময়ের "
               "মধ্যে)।\nশুরু হওয়ার পর লেখা আর বদলানো যায় না, তবে বাকিটা থামানো যায়।"));
  EXPECT_EQ(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton"))->label(), u8("পাঠান"));
  // A send is confirmed with an ordinary button; the danger look is used for leaving with unsaved
  // changes.
  EXPECT_NE(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton"))->variant(),
            PuButton::Variant::danger);
  tap(dialog()->findChild<PuButton*>(QStringLiteral("cancelButton")));
  testsupport::settle();
  // The cancelled question left the form as it was, so the same page goes on to a scheduled start,
  // and the wording of the send button and of the question has to follow.
  chooseLater({QDate(2026, 1, 3), QTime(18, 5)});
  EXPECT_EQ(button("barSend")->label(), u8("সময়সূচিতে রাখুন"));
  // Compared with puWhen() on a stamp in the service's form, so the button reads just as such a
  // stamp does elsewhere.
  EXPECT_EQ(button("atButton")->label(), puWhen(Json("2026-01-03 18:05")));
  tap(button("barSend"));
  testsupport::settle();
  ASSERT_TRUE(dialog());
  EXPECT_TRUE(dialog()
                  ->findChild<PuLabel*>(QStringLiteral("dialogBody"))
                  ->text()
                  .contains(puWhen(Json("2026-01-03 18:05")) + u8("-এ শুরু হবে।\n")));
  EXPECT_EQ(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton"))->label(), u8("সময়সূচিতে রাখুন"));
}

TEST_F(CampaignEditorTest, KeepAndSendStoreTheFieldsInOrder) {
  open();
  // The spaces show which texts are trimmed: the name and subject B lose theirs, while the
  // postscript is stored exactly as typed.
  page->nameField()->setText(u8("  শীতের রহস্য  "));
  fillValid();
  page->draft()->subjectB()->setText(u8("  সাতটি নতুন রহস্য "));
  page->draft()->controller(QStringLiteral("ps"))->setText(u8(" পুনশ্চ "));
  chooseLater({QDate(2026, 1, 3), QTime(18, 5)});
  // Keeping checks nothing and sends the time.
  press(page, "barKeep");
  // The whole body is pinned, including the empty preheader and badge, which are sent and not left
  // out. An id of 0 asks for a new campaign.
  EXPECT_EQ(
      lastBody(),
      QByteArray(
          R"({"token":"tok","action":"campaign_save","id":0,"name":"শীতের রহস্য","audience":"all","email":{"subject":"{name}, শীতের রাতে সাতটি রহস্য","preheader":"","badge":"","heading":"রহস্য-সপ্তাহ","body":"সাত দিনে সাতটি গল্প।","button":"এখনই পড়ুন","ps":" পুনশ্চ "},"subject_b":"সাতটি নতুন রহস্য","scheduled_at":"2026-01-03 18:05","exclude_days":0})"));
  EXPECT_EQ(snack(), u8("খসড়া রাখা হয়েছে।"));
  EXPECT_EQ(snackMs(), 4000);
  // The id from the reply is taken over, so the send further down updates campaign 12 and does not
  // create a second one. The page stays open after a keep, hence no result yet.
  EXPECT_EQ(page->id(), 12);
  EXPECT_FALSE(page->hasChanges());
  EXPECT_FALSE(result->done);
  EXPECT_EQ(label("puTitle"), u8("ক্যাম্পেইন (খসড়া)"));
  // The exclusion and "now": the chosen time is no longer sent.
  auto* seg = page->whenChoice();
  // Segment 0 is "now". The switch alone counts as a change, although the texts are as they were
  // stored.
  QTest::mouseClick(seg, Qt::LeftButton, {}, seg->segmentRect(0).center().toPoint());
  testsupport::settle();
  EXPECT_TRUE(page->hasChanges());
  app->messenger()->hideCurrent();
  answer = Json{{"success", true}, {"message", "পাঠানো শুরু হয়েছে।"}, {"id", 12}};
  tap(button("barSend"));
  testsupport::settle();
  tap(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  // The cut is in bytes: 56 up to the name's opening quote and 8 of the name, in the middle of its
  // third character. Both sides are cut alike, so the comparison still holds.
  EXPECT_EQ(lastBody().left(64),
            QByteArray(R"({"token":"tok","action":"campaign_send","id":12,"name":"শীতের)").left(64));
  EXPECT_TRUE(lastBody().endsWith(R"("scheduled_at":"","exclude_days":0})"));
  // A successful send closes the page with true, and its message stays twice as long as the one
  // for a keep.
  EXPECT_EQ(result->value->toBool(), true);
  EXPECT_EQ(snack(), u8("পাঠানো শুরু হয়েছে।"));
  EXPECT_EQ(snackMs(), 8000);
}

TEST_F(CampaignEditorTest, TheExclusionChoiceIsSentAsANumber) {
  open();
  ConsoleDropdown* d = page->excludeRow()->dropdown();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->entries(),
            (QStringList{u8("কাউকে বাদ নয়"), u8("শেষ ৩ দিনে পেয়েছেন"), u8("শেষ ৭ দিনে পেয়েছেন")}));
  EXPECT_EQ(d->shownText(), u8("কাউকে বাদ নয়"));
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(10, d->height() / 2));
  QMenu* menu = d->menu();
  ASSERT_TRUE(menu);
  // The third entry, the one for seven days. What is stored is the number 7, not the position in
  // the list.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[2]).center());
  testsupport::settle();
  EXPECT_EQ(page->excludeDays(), 7);
  EXPECT_TRUE(page->hasChanges());
  // The row is asked for its dropdown again instead of using d, so the check holds even if the
  // choice rebuilt it.
  EXPECT_EQ(page->excludeRow()->dropdown()->shownText(), u8("শেষ ৭ দিনে পেয়েছেন"));
  press(page, "barKeep");
  EXPECT_TRUE(lastBody().endsWith(R"("exclude_days":7})"));
}

TEST_F(CampaignEditorTest, ARefusedStoreKeepsTheChangesAndTheButtonsComeBack) {
  answer = Json{{"success", false}, {"message", "এখন রাখা যাচ্ছে না।"}};
  // Keeps the store waiting long enough to look at the busy page. The two opening requests have
  // delays of their own and are not slowed.
  answerDelay = 300;
  open();
  page->nameField()->setText(u8("নাম"));
  tap(button("barKeep"));
  // Two requests came from opening the page, so the third is the store itself, now under way.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 3; }));
  testsupport::settle();
  // Busy: nothing else can run, sending is off.
  EXPECT_TRUE(page->isBusy());
  EXPECT_FALSE(button("barKeep")->hasTap());
  EXPECT_FALSE(button("barSend")->hasTap());
  EXPECT_FALSE(button("previewButton")->hasTap());
  EXPECT_FALSE(button("testButton")->hasTap());
  idle();
  EXPECT_FALSE(page->isBusy());
  EXPECT_TRUE(button("barSend")->hasTap());
  EXPECT_EQ(snack(), u8("এখন রাখা যাচ্ছে না।"));
  // A refusal must not count as stored: the changes stay marked and the id stays 0, so another try
  // is again a new campaign.
  EXPECT_TRUE(page->hasChanges());
  EXPECT_EQ(page->id(), 0);
}

TEST_F(CampaignEditorTest, PreviewAndTestUseSubjectBOnlyForVariantBAndNeverSendIt) {
  open();
  fillValid();
  // The choice between A and B exists only while subject B has text.
  EXPECT_FALSE(page->variantChoice());
  page->draft()->subjectB()->setText(u8("  বিষয় খ "));
  testsupport::settle();
  ASSERT_TRUE(page->variantChoice());
  const struct {
    const char* variant;
    const char* b;
    const char* subject;
  } cases[] = {
      {"A", "  বিষয় খ ", "{name}, শীতের রাতে সাতটি রহস্য"},
      {"B", "  বিষয় খ ", "বিষয় খ"},
      {"B", "   ", "{name}, শীতের রাতে সাতটি রহস্য"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    page->draft()->subjectB()->setText(u8(c.b));
    page->setVariant(QString::fromLatin1(c.variant));
    answer = Json{{"success", true}, {"fields", {{"subject", "দেখানো"}}}};
    press(page, "previewButton");
    const Json sent = Json::parse(lastBody().toStdString());
    EXPECT_EQ(sent["action"], "campaign_preview");
    EXPECT_EQ(sent["email"]["subject"], std::string(c.subject));
    EXPECT_FALSE(sent.contains("subject_b"));
    EXPECT_FALSE(sent["email"].contains("subject_b"));
    // The shared answer is swapped between the two presses: the preview has to succeed to leave
    // fields behind, the test has to fail to show its message.
    answer = Json{{"success", false}, {"message", "পরীক্ষার ইমেইল যায়নি।"}};
    press(page, "testButton");
    const Json test = Json::parse(lastBody().toStdString());
    EXPECT_EQ(test["action"], "campaign_test");
    EXPECT_EQ(test["email"]["subject"], std::string(c.subject));
    EXPECT_EQ(test["to"], "cm@vellumo.test");
    EXPECT_FALSE(test.contains("subject_b"));
    EXPECT_EQ(snack(), u8("পরীক্ষার ইমেইল যায়নি।"));
    EXPECT_EQ(snackMs(), 7000);
    app->messenger()->hideCurrent();
  }
  // A blank subject B hides the choice; the preview shown stays.
  EXPECT_FALSE(page->variantChoice());
  // These fields come from the last successful preview; the failed test e-mails did not clear
  // them.
  EXPECT_TRUE(page->previewFields());
  // The test variant is not a change of the campaign; subject B is.
  EXPECT_TRUE(page->draft()->dirty());
}

TEST_F(CampaignEditorTest, LeavingAnswersWhetherTheCampaignIsStored) {
  // A new campaign left untouched: no question, false.
  open();
  (void)app->navigator()->maybePop();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  EXPECT_EQ(result->value->toBool(), false);
  // An empty QVariant would also read as false, so the type check proves that the page really gave
  // an answer.
  EXPECT_EQ(result->value->typeId(), QMetaType::Bool);
  // A stored draft left untouched: true.
  open(draftRecord());
  (void)app->navigator()->maybePop();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  EXPECT_EQ(result->value->toBool(), true);
  // A change asks; "না" stays, "বের হই" leaves with the same answer.
  open(draftRecord());
  page->nameField()->setSelection(0, 1);  // a move of the caret counts
  (void)app->navigator()->maybePop();
  testsupport::settle();
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->findChild<PuLabel*>(QStringLiteral("dialogTitle"))->text(),
            u8("সংরক্ষণ না করে বের হবেন?"));
  EXPECT_EQ(dialog()->findChild<PuLabel*>(QStringLiteral("dialogBody"))->text(),
            u8("বদলানো লেখা হারিয়ে যাবে। চাইলে আগে \"খসড়া রাখুন\" চাপুন।"));
  EXPECT_EQ(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton"))->variant(),
            PuButton::Variant::danger);
  tap(dialog()->findChild<PuButton*>(QStringLiteral("cancelButton")));
  testsupport::settle();
  EXPECT_FALSE(result->done);
  // Declining leaves the same screen on top with its edits, which is why the question can be asked
  // a second time below.
  EXPECT_EQ(app->navigator()->top(), page.data());
  (void)app->navigator()->maybePop();
  testsupport::settle();
  tap(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  // The answer tells whether the campaign exists at the service, not whether the last edits were
  // kept: draft 7 is stored, so throwing edits away still gives true.
  EXPECT_EQ(result->value->toBool(), true);
  // A new campaign kept once, then changed and left: true.
  open();
  // The keep gives the new campaign its id; from then on leaving answers true, even with the later
  // name discarded.
  press(page, "barKeep");
  page->nameField()->setText(u8("নাম"));
  (void)app->navigator()->maybePop();
  testsupport::settle();
  tap(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  EXPECT_EQ(result->value->toBool(), true);
}

TEST_F(CampaignEditorTest, TheDatePickerOffersNowToOneHundredTwentyDays) {
  open(draftRecord({{"scheduled_local", "2025-06-01 10:00"}}));
  EXPECT_EQ(page->when(), QStringLiteral("later"));
  tap(button("atButton"));
  testsupport::settle();
  auto* cal = app->overlays()->topContent()->findChild<QCalendarWidget*>(QStringLiteral("datePicker"));
  ASSERT_TRUE(cal);
  EXPECT_EQ(cal->minimumDate(), bdIn(0).first);
  // 10368000 seconds are 120 days of 86400.
  EXPECT_EQ(cal->maximumDate(), bdIn(10368000).first);
  EXPECT_EQ(cal->selectedDate(), bdIn(0).first);  // a past start opens on the first day
  QTest::mouseClick(dialogButton(u8("বাতিল")), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(app->overlays()->count(), 0);
  // The calendar showed today only because it cannot show a day before its minimum; cancelling
  // must not write that day back over the stored start.
  EXPECT_EQ(page->atDate(), QDate(2025, 6, 1));  // dismissed: nothing changes
  EXPECT_FALSE(page->hasChanges());
}

TEST_F(CampaignEditorTest, ClosingMidSendTouchesNothing) {
  answer = Json{{"success", true}, {"message", "পাঠানো শুরু হয়েছে।"}, {"id", 3}};
  answerDelay = 300;
  open();
  fillValid();
  tap(button("barSend"));
  testsupport::settle();
  tap(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton")));
  // The third post is the send, after the two of opening; its reply is held back, so the page is
  // closed while it is still awaited.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 3; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // The reply does arrive after the page is gone. It must neither reach the destroyed screen nor
  // put up its message.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(CampaignEditorTest, RendersItsFourStepsDarkAndLight) {
  for (int width : {600, 1200})
    for (bool dark : {true, false}) {
      // Set before the screen is built, so it is drawn in this mode from the start.
      ThemeNotifier::isDarkMode.set(dark);
      open(draftRecord({{"scheduled_local", "2026-01-03 18:05"}, {"subject_b", "এই সপ্তাহে সাতটি নতুন রহস্য"}}),
           {}, {}, width);
      answer = Json{{"success", true},
                    {"fields",
                     {{"subject", "রুমানা, শীতের রাতে সাতটি রহস্য"},
                      {"heading", "রহস্য-সপ্তাহ শুরু"},
                      {"body", "প্রথমটি আজ রাতে।"},
                      {"button", "পড়ুন"}}}};
      press(page, "previewButton");
      // The two widths lie on either side of 1000, where the layout changes from one column to
      // two.
      EXPECT_EQ(page->isTwoColumns(), width > 1000);
      const QString base = QStringLiteral("campaign_editor_%1_%2").arg(width).arg(dark ? "dark" : "light");
      const QList<QWidget*> steps{page->findChild<QWidget*>(QStringLiteral("audienceStep")),
                                  page->findChild<QWidget*>(QStringLiteral("textStep")),
                                  page->findChild<QWidget*>(QStringLiteral("whenStep")),
                                  page->findChild<QWidget*>(QStringLiteral("previewCard"))};
      // The order of the list gives the numbers in the picture names, _step1 to _step4, so a new
      // step belongs at its place in the list.
      for (int i = 0; i < steps.size(); ++i) {
        ASSERT_TRUE(steps[i]);
        testsupport::renderToPng(steps[i], base + QStringLiteral("_step%1").arg(i + 1));
      }
      testsupport::renderToPng(app.get(), base);
      // The primary send button is filled with the accent.
      PuButton* send = button("barSend");
      const QImage shot = testsupport::rendered(app.get());
      // Twelve pixels from the right edge at half height: inside the button but beside its text,
      // so the pixel shows the fill. The tolerance of 40 allows for blending.
      const QPoint inside = send->mapTo(app.get(), QPoint(send->width() - 12, send->height() / 2));
      EXPECT_TRUE(testsupport::near(shot.pixel(inside), Pu(dark).accent(), 40));
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settleAndReap();
    }
}

}  // namespace
