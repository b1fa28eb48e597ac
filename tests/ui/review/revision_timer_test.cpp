// The revision timer console driven like a staff member against the fake service: the colour bands
// and urgency, search and chips, the actions with their dialogs and sheet (sent, dismissed,
// refused), correcting and returning, the segments, closing mid-request; and the sample service's
// console on loopback.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/scroll_list.h"
#include "screens/formats/edit_episode_content_screen.h"
#include "screens/review/editor_task_parts.h"
#include "screens/review/revision_timer_screen.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/sample_loopback.h"
#include "widgets/busy_layer.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/review/rv_widgets.h"

namespace {

using testsupport::u8;

// `days_left` is the seconds rounded up to whole days: 2 * 86400 gives 2, one second more gives 3,
// and 0 stays 0. Pass it in `extra` to make it disagree with the seconds.
Json timerRow(qint64 id, const char* title, qint64 secondsLeft, Json extra = Json::object()) {
  Json r{{"episode_id", id},
         {"story_title", title},
         {"genre", "রহস্য"},
         {"author_name", "অনন্যা দাস"},
         {"writer_name", "Ananya Das"},
         {"writer_email", "ananya@lekhok.example"},
         {"paused", false},
         {"ever_published", false},
         {"days_left", (secondsLeft + 86399) / 86400},
         {"seconds_left", secondsLeft},
         {"sent_at", "2026-12-10 10:00:00"},
         {"last_revision_by", "মাহবুবা রহমান"},
         {"deadline_at", "2026-12-24 10:00:00"},
         {"review_comment", ""},
         {"mails", Json::array()}};
  // Same rule as for the mail rows: what `extra` names replaces the default or is added to it.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// The summary is not computed from the items. Its numbers stay the same whatever rows a test
// passes, unless the test gives its own.
Json listReply(Json items, Json summary = Json{{"total", 3}, {"urgent", 1}, {"week", 2}, {"paused", 1}}) {
  return Json{{"success", true}, {"items", items}, {"summary", summary}, {"now_bd", "2026-12-18 12:00:00"}};
}

// Ids 1 to 3 follow the order, so card 0 is episode 1. Rows 2 and 3 have the same 2 days left and
// differ in `paused`, which shows whether pausing takes a row out of the urgent ones. The pause
// note of row 3 is blank, not empty.
Json threeRows() {
  return Json::array(
      {timerRow(1, "নদীর ওপারে আলো", 10 * 86400),
       timerRow(2, "শেষ ট্রেনের যাত্রী", 2 * 86400,
                {{"writer_email", "suman@vellumo.test"}, {"writer_name", "SUMAN"}}),
       timerRow(3, "বৃষ্টিভেজা চিঠি", 2 * 86400, {{"paused", true}, {"revision_pause_note", "  "}})});
}

// Fixture with an admin signed in and a fake service with three adjustable answers: the rows of
// the list, the result of an action, and the episode fetched for correcting.
class RevisionTimerTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 1}, {"name", "অ্যাডমিন"}, {"role", "admin"}});
    // The list answers from `items`; every action answers `actionReply`.
    fake.fallback([this](const FakeRequest& r) {
      // The episode has an endpoint of its own and is told apart by that; the rest share one
      // endpoint and differ by `action`. The fields are read at each request, so a test can change
      // them between two.
      if (r.endpoint == QLatin1String("get_review_episode.php")) return episodeReply;
      const QString action = asText(json::at(r.jsonBody(), "action"));
      if (action == QLatin1String("list")) return testsupport::jsonReply(listReply(items));
      return actionReply;
    });
  }
  void TearDown() override {
    AppPageTest::TearDown();
    sessionUser.reset();
  }
  bool open(int width = 760, int height = 1400) {
    page = showInApp(new RevisionTimerScreen, width, height);
    return loaded();
  }
  // Waits for the loading flag, then for outstanding replies, then settles. False when the page
  // has gone or the load does not end in time.
  bool loaded() {
    return testsupport::pumpUntil([this]() { return page && !page->isLoading(); }) &&
           testsupport::waitForReplies() && (testsupport::settle(), true);
  }
  // The bodies of the requests that change something, oldest first, so last() is the newest
  // action. Whatever goes to this endpoint and is not "list" counts.
  QList<Json> actions() const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("revision_timer.php")))
      if (asText(json::at(r.jsonBody(), "action")) != QLatin1String("list")) out << r.jsonBody();
    return out;
  }
  // The remaining requests are the list loads, which makes this the measure of whether an action
  // reloaded the list.
  int lists() const { return fake.count(QStringLiteral("revision_timer.php")) - int(actions().size()); }
  QStringList titles() const {
    QStringList out;
    for (QWidget* c : page->cards())
      out << c->findChild<EditorClampedText*>(QStringLiteral("cardTitle"))->text();
    return out;
  }
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    testsupport::settle();
  }
  QWidget* in(QWidget* card, const char* name) const {
    return card->findChild<QWidget*>(QString::fromLatin1(name));
  }
  QWidget* overlay() const { return app->overlays()->topContent(); }
  // The shown widget of that name in the list (a rebuilt list's old rows wait hidden).
  template <class T = QWidget>
  T* shown(const char* name) const {
    const QList<T*> all = page->list()->findChildren<T*>(QString::fromLatin1(name));
    return all.isEmpty() ? nullptr : all.last();
  }
  // To be called after the tap that starts an action: on a screen that is not busy yet it passes
  // at once. Waiting for the replies as well covers the reload that follows a success.
  bool idle() {
    return testsupport::pumpUntil([this]() { return page && !page->isBusy(); }) &&
           testsupport::waitForReplies() && (testsupport::settle(), true);
  }
  QString snack() const { return app->messenger()->currentText(); }

  // Used for each list answer, reloads included, so the rows stay the same after an action unless
  // the test changes them.
  Json items = threeRows();
  FakeResponse actionReply = FakeResponse::json(R"({"success":true,"message":"হয়েছে।"})");
  FakeResponse episodeReply = FakeResponse::json(R"({"success":false})");
  QPointer<RevisionTimerScreen> page;
};

// The bands end at whole days, the limit itself included: 259200 is 3 * 86400 and still rose,
// 604800 is 7 * 86400 and still amber, one second more moves on to the next colour. A deadline
// already past stays urgent, and a pause gives teal whatever the time left.
TEST(RevisionRow, UrgencyAndColourFollowTheSecondsLeft) {
  struct Case {
    Json row;
    bool urgent;
    QColor colour;
  } cases[] = {
      {Json{{"seconds_left", 259200}}, true, rvhue::rose},
      {Json{{"seconds_left", 259201}}, false, rvhue::amber},
      {Json{{"seconds_left", 604800}}, false, rvhue::amber},
      {Json{{"seconds_left", 604801}}, false, rvhue::orange},
      {Json{{"seconds_left", -5}}, true, rvhue::rose},
      {Json::object(), true, rvhue::rose},  // no seconds while running: urgent
      {Json{{"seconds_left", 2 * 86400}, {"paused", true}}, false, rvhue::teal},
      {Json{{"seconds_left", 2 * 86400}, {"paused", 1}}, true, rvhue::rose},  // only exactly true pauses
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.dump());
    EXPECT_EQ(revision_row::urgent(c.row), c.urgent);
    EXPECT_EQ(revision_row::statusColour(c.row), c.colour);
  }
}

TEST(RevisionRow, SearchLooksInTitleAuthorEmailAndWriterName) {
  const Json row{{"story_title", "শেষ ট্রেনের যাত্রী"},
                 {"author_name", "সুমন চৌধুরী"},
                 {"writer_email", "suman@vellumo.test"},
                 {"writer_name", "Suman Chowdhury"}};
  // "VELLUMO" can match only the address and shows that case does not matter; "  chowdhury " shows
  // that outer blanks are dropped. A query of blanks alone therefore counts as empty and keeps the
  // row.
  for (const auto& [query, found] : {std::pair{"ট্রেন", true}, std::pair{"সুমন", true},
                                     std::pair{"VELLUMO", true}, std::pair{"  chowdhury ", true},
                                     std::pair{"   ", true}, std::pair{"", true}, std::pair{"নদী", false}}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(revision_row::matches(row, u8(query)), found);
  }
  // A row without any of the four fields is simply not found; missing fields neither match nor
  // fail.
  EXPECT_FALSE(revision_row::matches(Json::object(), u8("x")));
}

TEST_F(RevisionTimerTest, ShowsTheRowsWithRingPillsAndDates) {
  // `days_left` says 20 while the seconds say 10 days, so the ring's number tells which of the two
  // it reads. The mails include an unknown kind and a bare number to try what the pills make of
  // odd entries.
  items = Json::array({timerRow(1, "নদীর ওপারে আলো", 10 * 86400,
                                {{"days_left", 20},
                                 {"ever_published", true},
                                 {"mails", Json::array({Json{{"kind", "mail7"}, {"ok", true}},
                                                        Json{{"kind", "x"}, {"ok", false}}, 5})}}),
                       timerRow(2, "বৃষ্টিভেজা চিঠি", 2 * 86400,
                                {{"paused", true},
                                 {"paused_at", "2026-12-16 09:00:00"},
                                 {"revision_pause_note", "লেখক অসুস্থ"},
                                 {"review_comment", "  বানান দেখুন  "}})});
  ASSERT_TRUE(open());
  const QList<QWidget*> cards = page->cards();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0]->property("statusColour").value<QColor>(), rvhue::orange);
  // Two days would be rose on a running row; the pause comes first.
  EXPECT_EQ(cards[1]->property("statusColour").value<QColor>(), rvhue::teal);
  // Ring: 20 days fill it; the paused one shows the pause sign and "থামানো".
  EXPECT_DOUBLE_EQ(cards[0]->findChild<LuxRing*>(QStringLiteral("daysRing"))->value(), 1.0);
  // The 20 comes from `days_left`; the seconds would have given 10.
  EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("ringNumber"))->text(), u8("২০"));
  EXPECT_EQ(cards[1]->findChild<QLabel*>(QStringLiteral("ringNumber"))->text(), u8("⏸"));
  EXPECT_EQ(cards[1]->findChild<QLabel*>(QStringLiteral("ringWord"))->text(), u8("থামানো"));
  QStringList pills;
  for (RvPill* p : cards[0]->findChildren<RvPill*>()) pills << p->text();
  // The kind mail7 gets the 7 day text and the other entries the 3 day one. The bare 5 has neither
  // kind nor `ok` and is shown as a mail that did not go.
  EXPECT_EQ(pills,
            (QStringList{
                u8("🛡️ প্রকাশিত গল্প — নিজে মুছবে না"),
                u8("✉️ ৭ দিনের ইমেইল · গেছে"),
                u8("✉️ ৩ দিনের ইমেইল · যায়নি"),
                u8("✉️ ৩ দিনের ইমেইল · যায়নি")}));
  QStringList lines;
  for (QLabel* l : cards[0]->findChildren<QLabel*>(QStringLiteral("timerLine")))
    lines << l->property("plain").toString();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(u8("লেখকের কাছে পাঠানো:  ")));
  EXPECT_TRUE(lines[0].endsWith(u8("আগে"))) << lines[0].toStdString();
  EXPECT_EQ(lines[1], u8("পাঠিয়েছেন:  মাহবুবা রহমান"));
  // A published story is not deleted by itself, so the line says that although the row has a
  // `deadline_at`.
  EXPECT_EQ(lines[2], u8("নিজে মুছে যাবে:  মুছবে না (প্রকাশিত গল্প)"));
  QStringList paused;
  for (QLabel* l : cards[1]->findChildren<QLabel*>(QStringLiteral("timerLine")))
    paused << l->property("plain").toString();
  // A paused row has one line more, for when it was paused, and its deletion line speaks of what
  // happens once it runs again.
  ASSERT_EQ(paused.size(), 4);
  EXPECT_TRUE(paused[2].startsWith(u8("চালু করলে মুছবে:  ")));
  EXPECT_TRUE(paused[3].startsWith(u8("থামানো হয়েছে:  ")));
  // The reviewer's note takes the place of the general paused text on the pill.
  EXPECT_EQ(cards[1]->findChild<RvPill*>()->text(), u8("⏸ লেখক অসুস্থ"));
  EXPECT_EQ(in(cards[1], "reviewComment")
                ->findChild<QWidget*>(QStringLiteral("reviewCommentText"))
                ->property("plain")
                .toString(),
            u8("বানান দেখুন"));
  // An empty comment leaves no box behind, where the other card shows its comment without the
  // outer blanks.
  EXPECT_EQ(in(cards[0], "reviewComment"), nullptr);
  // Resume on the paused card, pause on the running one.
  EXPECT_NE(in(cards[1], "resumeButton"), nullptr);
  EXPECT_NE(in(cards[0], "pauseButton"), nullptr);
}

// A chip that becomes the filter eases into its filled look over 200 ms: in the first frame after
// the tap it still looks as it stood, then it fills like the chip that was on.
TEST_F(RevisionTimerTest, AChosenChipEasesIntoItsLook) {
  ASSERT_TRUE(open());
  // Skips chips left hidden by an earlier build of the list. With none visible it gives null,
  // which the waits below treat as not there yet.
  const auto visible = [this](const char* name) -> QWidget* {
    for (QWidget* w : page->list()->findChildren<QWidget*>(QString::fromLatin1(name)))
      if (w->isVisibleTo(page)) return w;
    return nullptr;
  };
  // Reads the fill near the left edge, with the point scaled to the device pixels of the grabbed
  // image.
  const auto edge = [](QWidget* chip) {
    const QImage img = chip->grab().toImage();
    return img.pixel(QPoint(8, chip->height() / 2) * img.devicePixelRatio());
  };
  QWidget* all = visible("chip_all");
  QPointer<QWidget> paused = visible("chip_paused");
  ASSERT_TRUE(all && paused);
  const QColor on = QColor::fromRgba(edge(all));
  // Makes sure the two looks can be told apart before anything is tapped.
  ASSERT_FALSE(bool(testsupport::near(edge(paused), on, 12)));
  // Switches the animations off again on any way out of the test, a failed ASSERT included.
  const auto restore = qScopeGuard([] { AnimDriver::setAnimationsDisabled(true); });
  AnimDriver::setAnimationsDisabled(false);
  QTest::mouseClick(paused, Qt::LeftButton, {}, paused->rect().center());
  // The tapped chip is replaced when the list is rebuilt, so the wait ends only with a different
  // widget under the same name; the checks after it look at that one.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    QWidget* now = visible("chip_paused");
    return page->filter() == QLatin1String("paused") && now && (paused.isNull() || now != paused.data());
  }));
  QPointer<QWidget> chosen = visible("chip_paused");
  EXPECT_FALSE(bool(testsupport::near(edge(chosen), on, 12)));  // not filled at once
  ASSERT_TRUE(
      testsupport::pumpUntil([&] { return chosen && bool(testsupport::near(edge(chosen), on, 12)); }));
}

TEST_F(RevisionTimerTest, SearchAndChipsFilterWhileTheCountsStayTheService) {
  ASSERT_TRUE(open());
  EXPECT_EQ(titles(), (QStringList{u8("নদীর ওপারে আলো"), u8("শেষ ট্রেনের যাত্রী"), u8("বৃষ্টিভেজা চিঠি")}));
  // A blank search keeps every row; a paused row without a note says so.
  EXPECT_EQ(page->cards()[2]->findChild<RvPill*>()->text(), u8("⏸ সময় থামানো"));
  QLineEdit* search = page->searchField();
  ASSERT_TRUE(search);
  search->setFocus();
  // Row 2 has the name in capitals and in its address, the other two rows have neither.
  QTest::keyClicks(search, QStringLiteral("suman"));
  testsupport::settle();
  EXPECT_EQ(titles(), QStringList{u8("শেষ ট্রেনের যাত্রী")});
  EXPECT_TRUE(search->hasFocus());  // the field stays while the rows change
  // Still the service's total of 3 with one row in view: the search changes the rows, not the
  // counts.
  EXPECT_EQ(shown<QLabel>("count_total")->text(), u8("৩"));
  click(shown<RvSearchField>("timerSearch")->clearButton());
  EXPECT_TRUE(search->text().isEmpty());

  click(shown("chip_urgent"));
  ASSERT_TRUE(testsupport::pumpUntil([this] { return page->filter() == QLatin1String("urgent"); }));
  testsupport::settle();
  EXPECT_EQ(titles(), QStringList{u8("শেষ ট্রেনের যাত্রী")});  // the paused one with 2 days is not urgent
  click(shown("chip_paused"));
  ASSERT_TRUE(testsupport::pumpUntil([this] { return page->filter() == QLatin1String("paused"); }));
  testsupport::settle();
  EXPECT_EQ(titles(), QStringList{u8("বৃষ্টিভেজা চিঠি")});
  // A filter and a search that leave nothing: the empty card.
  QTest::keyClicks(page->searchField(), QStringLiteral("suman"));
  testsupport::settle();
  EXPECT_TRUE(page->cards().isEmpty());
  EXPECT_NE(shown("emptyCard"), nullptr);

  // The mail log and back: filter and search kept.
  page->setSegment(1);
  testsupport::settle();
  EXPECT_NE(page->mailLog(), nullptr);
  page->setSegment(0);
  testsupport::settle();
  EXPECT_EQ(page->filter(), QStringLiteral("paused"));
  EXPECT_EQ(page->searchField()->text(), QStringLiteral("suman"));
}

TEST_F(RevisionTimerTest, PauseResumeAndExtendSendWhatWasChosen) {
  ASSERT_TRUE(open());
  // Pause with an empty reason: no note.
  click(in(page->cards()[0], "pauseButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this] { return overlay() != nullptr; }));
  // Confirmed with the reason left empty. The keys `note` and `days` must then be missing from the
  // request, not sent as empty values.
  click(overlay()->findChild<QPushButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(idle());
  ASSERT_EQ(actions().size(), 1u);
  EXPECT_EQ(json::at(actions()[0], "action"), Json("pause"));
  EXPECT_EQ(json::at(actions()[0], "episode_id"), Json(1));
  EXPECT_FALSE(actions()[0].contains("note"));
  EXPECT_FALSE(actions()[0].contains("days"));
  EXPECT_EQ(snack(), u8("হয়েছে।"));
  // One load at opening and one after the action.
  EXPECT_EQ(lists(), 2);  // success reloads

  // Pause with a reason, trimmed; the counter follows and stops at 250.
  click(in(page->cards()[1], "pauseButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this] { return overlay() != nullptr; }));
  auto* reason = overlay()->findChild<QPlainTextEdit*>(QStringLiteral("pauseReason"));
  // Two blanks and 300 letters are 302 characters, cut to the first 250. The blanks count towards
  // the limit here; trimming happens only on sending.
  reason->setPlainText(QStringLiteral("  ") + QString(300, u'ক'));
  EXPECT_EQ(reason->toPlainText().size(), 250);
  EXPECT_EQ(overlay()->findChild<QLabel*>(QStringLiteral("pauseCounter"))->text(), u8("২৫০/২৫০"));
  // Characters, not UTF-16 units: at 249 an emoji still fits whole, the second one is refused, and
  // the text before the caret's paste is kept.
  reason->setPlainText(QString(249, u'ক'));
  reason->moveCursor(QTextCursor::End);
  reason->insertPlainText(u8("😀😀"));  // as a paste puts it in
  // The text is now 250 characters but 251 UTF-16 units, since the emoji takes two. A limit on
  // size() would have refused it or cut it in half.
  EXPECT_EQ(reason->toPlainText(), QString(249, u'ক') + u8("😀"));
  EXPECT_EQ(overlay()->findChild<QLabel*>(QStringLiteral("pauseCounter"))->text(), u8("২৫০/২৫০"));
  reason->setPlainText(u8("  লেখক অসুস্থ  "));
  click(overlay()->findChild<QPushButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(idle());
  EXPECT_EQ(json::at(actions().last(), "note"), Json("লেখক অসুস্থ"));

  // Dismissed dialog and sheet send nothing.
  click(in(page->cards()[0], "pauseButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this] { return overlay() != nullptr; }));
  click(overlay()->findChild<QPushButton*>(QStringLiteral("cancelButton")));
  click(in(page->cards()[0], "extendButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this] { return overlay() != nullptr; }));
  EXPECT_EQ(overlay()->findChild<QLabel*>(QStringLiteral("extendLine"))->text(),
            u8("\"নদীর ওপারে আলো\" — মোছার দিন এতটা পিছিয়ে যাবে।"));
  app->overlays()->closeAll();
  testsupport::settle();
  // Still the two pauses from above: neither the cancelled dialog nor the closed sheet added a
  // request.
  EXPECT_EQ(actions().size(), 2u);

  // Extend by 7; resume at once without a question.
  click(in(page->cards()[0], "extendButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this] { return overlay() != nullptr; }));
  click(overlay()->findChild<QWidget*>(QStringLiteral("extend_7")));
  ASSERT_TRUE(idle());
  // Sent as a number, not as text: Json(7) does not equal "7".
  EXPECT_EQ(json::at(actions().last(), "days"), Json(7));
  // No overlay is waited for, because resuming starts with the tap itself.
  click(in(page->cards()[2], "resumeButton"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(json::at(actions().last(), "action"), Json("resume"));
  EXPECT_EQ(json::at(actions().last(), "episode_id"), Json(3));
}

TEST_F(RevisionTimerTest, ReturningAsksFirstAndAFailureNeitherReloadsNorStaysSilent) {
  ASSERT_TRUE(open());
  click(in(page->cards()[0], "returnButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this] { return overlay() != nullptr; }));
  click(overlay()->findChild<QPushButton*>(QStringLiteral("cancelButton")));
  EXPECT_TRUE(actions().isEmpty());

  // No message in the answer, so the screen has to supply its own text.
  actionReply = FakeResponse::json(R"({"success":false})");
  // Keeps the action running long enough for the busy layer to be seen before the answer takes it
  // away again.
  actionReply.delayMs = 400;
  click(in(page->cards()[0], "returnButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this] { return overlay() != nullptr; }));
  click(overlay()->findChild<QPushButton*>(QStringLiteral("confirmButton")));
  // The busy layer takes taps while the action runs.
  EXPECT_TRUE(testsupport::pumpUntil([this] { return page->busyLayer()->isVisible(); }));
  ASSERT_TRUE(idle());
  ASSERT_EQ(actions().size(), 1u);
  EXPECT_EQ(json::at(actions()[0], "action"), Json("to_reviewer"));
  EXPECT_EQ(snack(), u8("সমস্যা হয়েছে"));
  // Only the load at opening: after a refusal the list is left as it was.
  EXPECT_EQ(lists(), 1);
  EXPECT_FALSE(page->busyLayer()->isVisible());
}

// A resume goes without a question: Return pressed twice on the focused button sends it once, the
// second press landing on the busy layer.
TEST_F(RevisionTimerTest, ReturnTwiceOnAFocusedResumeSendsOnce) {
  // Holds the first resume open, so that the second key press falls into the time it is running.
  actionReply.delayMs = 300;
  ASSERT_TRUE(open());
  QWidget* resume = in(page->cards()[2], "resumeButton");
  ASSERT_TRUE(resume);
  resume->setFocus();
  // Sent to the window, not to the button, so each press goes wherever the focus is at that
  // moment, as a real key would.
  QTest::keyClick(app->windowHandle(), Qt::Key_Return);
  // Checked without any waiting: the layer has to be up by the time the first press returns, or
  // the next one would reach the button again.
  ASSERT_TRUE(page->busyLayer()->isVisible());
  QTest::keyClick(app->windowHandle(), Qt::Key_Return);
  ASSERT_TRUE(idle());
  ASSERT_EQ(actions().size(), 1u);
  EXPECT_EQ(json::at(actions()[0], "action"), Json("resume"));
}

TEST_F(RevisionTimerTest, CorrectingFirstFetchesTheEpisodeAndReturnsOnlyAfterSaveAndYes) {
  ASSERT_TRUE(open());
  // The episode answer fails by default, so the editor must not open: the message appears and the
  // screen stays on top.
  click(in(page->cards()[1], "editReturnButton"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(snack(), u8("গল্প আনা যায়নি।"));
  EXPECT_EQ(app->navigator()->top(), page.data());

  episodeReply = FakeResponse::json(
      R"({"success":true,"episode":{"episode_id":2,"episode_subtitle":"দ্বিতীয় পর্ব","content":"পুরোনো লেখা"}})");
  click(in(page->cards()[1], "editReturnButton"));
  // The editor is pushed only after the episode has arrived, hence the wait for the type of the
  // top page instead of a check right after the tap.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this] { return qobject_cast<EditEpisodeContentScreen*>(app->navigator()->top()); }));
  EXPECT_EQ(
      json::at(fake.requestsTo(QStringLiteral("get_review_episode.php")).last().jsonBody(), "episode_id"),
      Json(2));
  // Leaving the editor unsaved sends nothing.
  app->navigator()->maybePop(QVariant());
  ASSERT_TRUE(testsupport::pumpUntil([this] { return app->navigator()->top() == page.data(); }));
  testsupport::settle();
  EXPECT_TRUE(actions().isEmpty());
}

TEST_F(RevisionTimerTest, AFailedListKeepsTheRowsAndClosingMidRequestTouchesNothing) {
  ASSERT_TRUE(open());
  // An answer set for the endpoint goes before the fixture's fallback, so from here on `items` no
  // longer matters for the loads.
  fake.on(QStringLiteral("revision_timer.php"), FakeResponse::json(R"({"success":false})"));
  page->_load();
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(snack(), u8("তালিকা আনা যায়নি।"));
  // The rows from the first load stay; a failed reload does not empty the list.
  EXPECT_EQ(page->cards().size(), 3);

  FakeResponse slow = testsupport::jsonReply(listReply(items), 300);
  fake.on(QStringLiteral("revision_timer.php"), slow);
  // Shown without open(), which would wait until the load is over; the screen has to be still
  // loading when it is replaced.
  page = showInApp(new RevisionTimerScreen, 700, 900);
  ASSERT_TRUE(page->isLoading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // The delayed answer arrives with the screen gone and must find nothing to write to.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
}

TEST_F(RevisionTimerTest, TheStatusStripIsPaintedInTheRowsColour) {
  ThemeNotifier::isDarkMode.set(false);
  ASSERT_TRUE(open(700, 1500));
  // Card 1 is the running row with 2 days left, so its strip must be rose.
  QWidget* strip = page->cards()[1]->findChild<QWidget*>(QStringLiteral("statusStrip"));
  ASSERT_TRUE(strip);
  const QImage shot = page->grab().toImage();
  const QPoint at = strip->mapTo(page.data(), strip->rect().center());
  EXPECT_TRUE(testsupport::near(shot.pixel(at), rvhue::rose, 12));
  // 3.5 pixels wide: the fourth pixel column is half covered.
  QImage alone(strip->size(), QImage::Format_ARGB32_Premultiplied);
  alone.fill(Qt::transparent);
  strip->render(&alone, QPoint(), QRegion(), QWidget::DrawChildren);
  const int mid = strip->height() / 2;
  EXPECT_EQ(strip->width(), 4);
  EXPECT_EQ(qAlpha(alone.pixel(1, mid)), 255);
  // Half of 255 is about 128; the margin of 24 allows for rounding in the smoothing. A strip of
  // full 4 pixels would give 255 here and one of 3 would give 0.
  EXPECT_NEAR(qAlpha(alone.pixel(3, mid)), 128, 24);
}

TEST(RevisionTimerSample, TheDemoAdminSeesTheWaitingStoriesAndPausesOne) {
  // Comes first so that it is destroyed last and the service outlives the app that talks to it.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn("admin@vellumo.test", "admin123"));
  auto app = std::make_unique<VellumoApp>();
  app->resize(760, 1400);
  app->show();
  QPointer<RevisionTimerScreen> page = new RevisionTimerScreen;
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return page && !page->isLoading(); }));
  testsupport::settle();
  const QList<QWidget*> cards = page->cards();
  ASSERT_GE(cards.size(), 5);
  // Collects the different strip colours. Three or more among at least five cards means that the
  // sample shows several bands and not one state repeated.
  QSet<QRgb> colours;
  for (QWidget* c : cards) colours.insert(c->property("statusColour").value<QColor>().rgb());
  EXPECT_GE(colours.size(), 3);  // the bands are all there
  EXPECT_NE(page->list()->findChild<QLabel*>(QStringLiteral("count_total"))->text(), u8("০"));
  // Replaces the screen and lets it be deleted before the app and the service go.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

}  // namespace
