// The daily line administration against the fake service: the overview card read from loose
// replies, the pause switch with its questions, refresh making both tabs anew, a failed overview
// hiding the tabs, the lists' typing pause, pages, chips and numbered loads, deletion with and
// without the today's sentence, one contributor's page, closing mid-load, and both looks.
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "screens/programmes/admin_quotes_screen.h"
#include "screens/programmes/daily_line_lists.h"
#include "services/admin_quote_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/push_console/comm_params.h"
#include "widgets/lux/lux_ui.h"

namespace {

using testsupport::u8;

// Both tabs, the overview, the pause and the deletion post to this one script and differ by the
// "action" in the body, so bodies() filters by script first and action second.
const QString kQuoteScript = QStringLiteral("admin_daily_quotes.php");

// Takes the day from Clock, which tests can advance, and turns it to local time before cutting the
// date. quoteDay(0) is thus the local today, which may differ from the UTC day near midnight.
QString quoteDay(int daysAgo) {
  return Clock::nowUtc().toLocalTime().date().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd"));
}

// An empty shownDate becomes JSON null, the form of a line not yet published. The queue position 3
// and reaction total 4 are fixed here, and the card test expects those very numbers in Bengali
// digits.
Json quoteRow(qint64 id, const char* status, const QString& shownDate, const QString& created) {
  return Json{{"id", id},
              {"status", status},
              {"queue_pos", 3},
              {"quote_text", "নদী কখনো পেছনে ফেরে না"},
              {"display_name", "নুসরাত"},
              {"story_title", "নদীর ওপারে আলো"},
              {"user_name", "নুসরাত জাহান"},
              {"user_role", "reader"},
              {"user_email", "nusrat@vellumo.test"},
              {"created_at", json::of(created)},
              {"shown_date", shownDate.isEmpty() ? Json(nullptr) : json::of(shownDate)},
              {"reaction_total", 4}};
}

// Answers by action; `list` and `users` may depend on the request.
struct QuoteScript {
  // Mixes a count sent as text ("31") with counts sent as numbers, so the default reply already
  // needs loose reading.
  QByteArray overview =
      R"({"success":true,"paused":false,"today":{"quote_text":"আলো কখনো একা আসে না","display_name":"প্রিয়াঙ্কা"},
          "total":"31","pending":19,"shown":12,"contributors":13})";
  // Two rows by default: 31 waits and has no shown date, 32 was shown two days ago. Tests that
  // count two rows or two cards, or expect the first card to be the waiting one, rely on this
  // order.
  std::function<FakeResponse(const Json&)> list = [](const Json&) {
    Json r{{"success", true}, {"has_more", false}};
    r["quotes"] = Json::array({quoteRow(31, "pending", QString(), quoteDay(1) + QStringLiteral(" 10:00:00")),
                               quoteRow(32, "shown", quoteDay(2), quoteDay(9))});
    return FakeResponse::json(QByteArray::fromStdString(r.dump()));
  };
  // The one contributor has awkward values on purpose of the checks below: the id and pending
  // count are text, shown is the fraction 1.5, and last_shown is null.
  std::function<FakeResponse(const Json&)> users = [](const Json&) {
    return FakeResponse::json(R"({"success":true,"has_more":false,"users":[
      {"id":"601","name":"নুসরাত জাহান","email":"nusrat@vellumo.test","role":"moderator","total":3,"pending":"2",
       "shown":1.5,"last_submitted":"2025-03-07 14:05:00","last_shown":null}]})");
  };
  // Answers whatever is not overview, list or users, which in these tests means set_pause and
  // delete. Its message is what the Messenger is expected to show after a success.
  QByteArray other = R"({"success":true,"message":"হয়েছে"})";
  // Copied into the overview reply as it is built, so set it before the screen opens. Lists need a
  // delay of their own inside `list`.
  int overviewDelayMs = 0;
};

// Gives an empty string both for a missing widget and for a null parent, so tests use an empty
// result to check that a label is absent. It also finds hidden widgets, so it proves nothing about
// visibility.
QString quoteLabel(QWidget* in, const char* name) {
  // A label, or a clamped text, which keeps its whole text as "text".
  auto* w = in ? in->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
  return w ? w->property("text").toString() : QString();
}

class AdminQuotesScreenTest : public testsupport::AppPageTest {
 protected:
  AdminQuotesScreenTest() : AppPageTest({.dark = false, .animations = true}) {}
  void SetUp() override {
    AppPageTest::SetUp();
    signIn("sub_admin", {{"id", 8}, {"name", "রাকিব"}});
    // Reads `script` when a request arrives, not when the handler is installed. A test can
    // therefore change a reply halfway, and the next request gets the new one.
    fake.fallback([this](const FakeRequest& r) {
      const Json body = r.jsonBody();
      const QString action = asText(json::at(body, "action"));
      if (action == QLatin1String("overview")) {
        FakeResponse resp = FakeResponse::json(script.overview);
        resp.delayMs = script.overviewDelayMs;
        return resp;
      }
      if (action == QLatin1String("list")) return script.list(body);
      if (action == QLatin1String("users")) return script.users(body);
      return FakeResponse::json(script.other);
    });
    // Comes after the sign-in and the fallback, so a request made while the app starts would
    // already find its session and its answer.
    startApp(720, 1000);
  }
  // Makes a new screen on every call and points `page` at it. Looping tests call it once per case,
  // after setting the script, because the overview is loaded on opening.
  AdminQuotesScreen* open() {
    page = place(new AdminQuotesScreen);
    settled();
    return page;
  }
  // The order matters: replies must be in before the event rounds can apply them, rebuild the
  // widgets and delete the old ones.
  void settled() {
    testsupport::waitForReplies();
    testsupport::settleAndReap(8, 1);
  }
  // Keeps the order in which the requests came, so last() is the newest. Check that the list isn't
  // empty, or that a load must have happened, before calling last().
  QList<Json> bodies(const char* action) {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(kQuoteScript))
      if (asText(json::at(r.jsonBody(), "action")) == QLatin1String(action)) out << r.jsonBody();
    return out;
  }
  void click(QWidget* w) {
    // The assertion leaves this helper alone, not the calling test. With a null widget the test is
    // marked failed but its next lines still run.
    ASSERT_TRUE(w);
    // Clicks the centre of the widget, so a child lying there would be the thing under the pointer
    // in a real click.
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
    testsupport::settleAndReap(4, 1);
  }
  template <typename T = QWidget>
  T* named(const char* name, QWidget* in = nullptr) {
    // Without `in` the whole app is searched, which is how the questions are found, as they lie
    // outside the page. A null `in` does the same, so a lookup in a missing parent can return a
    // namesake from elsewhere.
    return (in ? in : static_cast<QWidget*>(app.get()))->findChild<T*>(QString::fromLatin1(name));
  }
  // The open question's texts, in the order they stand.
  QStringList dialogTexts() {
    QStringList out;
    // The confirm button serves as the mark of an open question: its parent holds the labels. No
    // button gives an empty list. The title is read as the first text and the body as the second.
    QWidget* ok = named("confirmButton");
    if (!ok || !ok->parentWidget()) return out;
    for (QLabel* l : ok->parentWidget()->findChildren<QLabel*>()) out << l->text();
    return out;
  }

  testsupport::Isolation iso;
  // Shared by the test body and the fallback. Changes act from the next request on, not on replies
  // already made.
  QuoteScript script;
  // Turns null when the screen is deleted, which the closing test uses as its proof of deletion.
  QPointer<AdminQuotesScreen> page;
};

}  // namespace

// The roles are Json rather than text so that null and the number 7 can be passed too. Both get
// the reader's label, as do moderator and pd_curator, which are known names without a label of
// their own here.
TEST(QuoteRoleName, LabelsEveryRoleAndReadersForTheRest) {
  const struct {
    Json role;
    const char* label;
  } cases[] = {{"admin", "অ্যাডমিন"},
               {"sub_admin", "সাব-অ্যাডমিন"},
               {"writer", "লেখক"},
               {"reviewer", "রিভিউয়ার"},
               {"editor", "এডিটর"},
               {"content_manager", "কনটেন্ট ম্যানেজার"},
               {"social_media", "সোশ্যাল মিডিয়া"},
               {"moderator", "পাঠক"},
               {"pd_curator", "পাঠক"},
               {"reader", "পাঠক"},
               {nullptr, "পাঠক"},
               {7, "পাঠক"}};
  for (const auto& c : cases) EXPECT_EQ(quoteRoleName(c.role), u8(c.label)) << c.role.dump();
}

TEST_F(AdminQuotesScreenTest, TheOverviewCardReadsLooseReplies) {
  const struct {
    const char* reply;
    bool paused;
    const char* today;  // nullptr: no line
    // The expected totals show the reading rule: the text "07" gives 7 and 42 gives 42, while the
    // fraction 7.5, null and a missing value all give 0.
    const char* total;
  } cases[] = {
      {R"({"success":true,"today":{"quote_text":"এক","display_name":"দুই"},"total":"07"})", false,
       "আজকের লাইন: “এক” — দুই", "৭"},
      {R"({"success":true,"paused":true,"today":null,"total":7.5})", true, nullptr, "০"},
      {R"({"success":true,"paused":1,"today":"আজ কিছু নেই","total":null})", false, nullptr, "০"},
      {R"({"success":true,"paused":"true","total":42})", false, nullptr, "৪২"},
      // Reader text that looks like markup stays the letters typed, in the line and on hover.
      {R"({"success":true,"today":{"quote_text":"<b>আলো</b> & <i>ছায়া</i>","display_name":"<u>মেঘ</u>"}})",
       false, "আজকের লাইন: “<b>আলো</b> & <i>ছায়া</i>” — <u>মেঘ</u>", "০"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // Must be set before open(), since opening sends the overview request that reads it.
    script.overview = c.reply;
    open();
    EXPECT_EQ(quoteLabel(named("statTotal", page), "statValue"), u8(c.total));
    // None of the replies has a "pending" count, so this checks that a missing number shows as
    // zero rather than as blank.
    EXPECT_EQ(quoteLabel(named("statPending", page), "statValue"), u8("০"));
    // A "today" that is null, missing or plain text instead of an object must leave no line, and
    // quoteLabel then gives an empty string.
    EXPECT_EQ(quoteLabel(page, "todayLine"), c.today ? u8(c.today) : QString());
    if (c.today) {
      // The tooltip is rich text (Qt would guess that anyway) whose shown letters are the line's own.
      QTextDocument shown;
      // Parsing the tooltip as HTML and taking the plain text shows what a reader would see. Had
      // "<b>" been passed on unescaped, it would be taken as a tag and be gone from the result.
      shown.setHtml(named("todayLine", page)->toolTip());
      EXPECT_EQ(shown.toPlainText().trimmed(), u8(c.today));
    }
    EXPECT_EQ(quoteLabel(page, "stateText"), c.paused ? u8("পজ করা আছে — হোমে দেখানো ও নতুন লাইন নেওয়া বন্ধ")
                                                      : u8("চালু আছে — ইউজাররা জমা দিচ্ছে ও হোমে দেখা যাচ্ছে"));
    auto* sw = named<CommSwitch>("pauseSwitch", page);
    ASSERT_TRUE(sw);
    // Only a JSON true counts as paused: the cases with 1 and with the text "true" expect the
    // switch off.
    EXPECT_EQ(sw->value(), c.paused);
    // The card's object name depends on the state, so finding it under the right name checks which
    // of the two looks was built.
    EXPECT_EQ(bool(named(c.paused ? "overviewCardPaused" : "overviewCard", page)), true);
  }
}

// Runs the whole exchange from both starting states. Each turn first refuses twice, once by button
// and once by dismissal, and then agrees, so the last check of a turn sees exactly one set_pause.
TEST_F(AdminQuotesScreenTest, ThePauseSwitchAsksAndOnlyYesSends) {
  const struct {
    bool paused;  // before
    const char* title;
    const char* confirm;
  } cases[] = {{false, "আজকের এক লাইন পজ করবেন?", "হ্যাঁ, পজ করুন"}, {true, "আবার চালু করবেন?", "হ্যাঁ, চালু করুন"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    script.overview = c.paused ? R"({"success":true,"paused":true})" : R"({"success":true,"paused":false})";
    open();
    // The switch means "paused", and its caption says so right before it, in both states.
    QLabel* caption = named<QLabel>("pauseSwitchLabel", page);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), u8("পজ"));
    EXPECT_TRUE(caption->isVisible());
    // Both rectangles are mapped to the page, because the positions of widgets with different
    // parents can't be compared directly.
    const QRect capAt(caption->mapTo(page, QPoint()), caption->size());
    QWidget* sw = named("pauseSwitch", page);
    const QRect swAt(sw->mapTo(page, QPoint()), sw->size());
    EXPECT_LE(capAt.right(), swAt.left());
    // Bounds the gap between the caption's last pixel and the switch's first: it must stay under
    // 24, so that the two read as one control.
    EXPECT_LT(swAt.left() - capAt.right(), 24);
    // The vertical spans must overlap, which means the caption stands beside the switch and not
    // above or below it.
    EXPECT_TRUE(capAt.top() < swAt.bottom() && swAt.top() < capAt.bottom());
    // "না" and a dismissed question send nothing.
    for (const bool byButton : {true, false}) {
      // Looks the switch up again each time instead of reusing `sw`, so the test doesn't depend on
      // the same widget living on.
      click(named("pauseSwitch", page));
      ASSERT_TRUE(named("confirmButton"));
      const QStringList texts = dialogTexts();
      ASSERT_FALSE(texts.isEmpty());
      EXPECT_EQ(texts.first(), u8(c.title));
      auto* ok = named<QPushButton>("confirmButton");
      auto* no = named<QPushButton>("cancelButton");
      EXPECT_EQ(ok->text(), u8(c.confirm));
      EXPECT_EQ(no->text(), u8("না"));
      // Mapped to the app, the refusing button must lie to the left of the confirming one.
      EXPECT_LT(no->mapTo(app.get(), QPoint()).x(), ok->mapTo(app.get(), QPoint()).x());
      if (byButton)
        click(no);
      else
        OverlayHost::root()->dismissTop();
      settled();
      EXPECT_TRUE(bodies("set_pause").isEmpty());
      // Clicking the switch may not flip it for good: after a refusal it must still show the state
      // from the service.
      EXPECT_EQ(named<CommSwitch>("pauseSwitch", page)->value(), c.paused);
    }
    // Yes: the wanted state goes out, the reply's message (none here) shows, the overview reloads.
    script.other = R"({"success":true})";
    const int before = int(bodies("overview").size());
    // The service's new state is put in place before the click, because the reload after set_pause
    // reads it. The count taken just above lets the test demand exactly one reload.
    script.overview = c.paused ? R"({"success":true,"paused":false})" : R"({"success":true,"paused":true})";
    click(named("pauseSwitch", page));
    click(named("confirmButton"));
    settled();
    ASSERT_EQ(bodies("set_pause").size(), 1);
    // The body carries the state wanted, not the present one: a running programme (paused false)
    // sends true.
    EXPECT_EQ(bodies("set_pause").last()["paused"], Json(!c.paused));
    EXPECT_EQ(Messenger::of(page)->currentText(), QString());
    EXPECT_EQ(int(bodies("overview").size()), before + 1);
    EXPECT_EQ(named<CommSwitch>("pauseSwitch", page)->value(), !c.paused);
    // Drops the requests recorded in this turn, so that the next turn's checks for no set_pause,
    // and later for exactly one, count its own requests. The fallback is then installed again for
    // the second turn.
    fake.reset();
    fake.fallback([this](const FakeRequest& r) {
      const Json body = r.jsonBody();
      const QString action = asText(json::at(body, "action"));
      if (action == QLatin1String("overview")) return FakeResponse::json(script.overview);
      if (action == QLatin1String("list")) return script.list(body);
      if (action == QLatin1String("users")) return script.users(body);
      return FakeResponse::json(script.other);
    });
  }
}

// Starts from the default overview, which isn't paused. A refusal must show the service's message,
// send no new overview request and leave the switch off.
TEST_F(AdminQuotesScreenTest, AFailedPauseKeepsTheStateAndSaysWhy) {
  open();
  script.other = R"({"success":false,"message":"অনুমতি নেই"})";
  const int before = int(bodies("overview").size());
  click(named("pauseSwitch", page));
  click(named("confirmButton"));
  settled();
  EXPECT_EQ(Messenger::of(page)->currentText(), u8("অনুমতি নেই"));
  EXPECT_EQ(int(bodies("overview").size()), before);
  EXPECT_FALSE(named<CommSwitch>("pauseSwitch", page)->value());
}

TEST_F(AdminQuotesScreenTest, RefreshMakesBothTabsAnew) {
  open();
  click(named("tab1", page));
  // Gives the tab a chip and a search first, so that the checks after the refresh can tell a new
  // tab from one merely loaded again.
  QuotesList* lines = page->quotesTab();
  ASSERT_TRUE(lines);
  click(named("chip_pending", lines));
  testsupport::typeText(lines->searchField(), u8("নদী"));
  settled();
  // Typing is followed by a pause before the load, so the test pumps until the request with the
  // search has really gone out. Otherwise the refresh could come before it.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return bodies("list").last()["search"] == Json("নদী"); }));
  EXPECT_EQ(lines->status(), QStringLiteral("pending"));
  // These pointers turn null on deletion, which proves that the refresh replaced the two widgets
  // and didn't just reset their fields.
  const QPointer<QuotesList> old = lines;
  const QPointer<QuoteUsersTab> oldUsers = page->usersTab();
  const int usersBefore = int(bodies("users").size());
  click(named("refreshButton", page));
  settled();
  EXPECT_TRUE(testsupport::pumpUntil([&]() { return old.isNull() && oldUsers.isNull(); }));
  ASSERT_TRUE(page->quotesTab());
  // The object names carry a number that is 1 after this single refresh, so the new tabs can be
  // told apart by name.
  EXPECT_EQ(page->quotesTab()->objectName(), QStringLiteral("q1"));
  EXPECT_EQ(page->usersTab()->objectName(), QStringLiteral("u1"));
  EXPECT_EQ(page->quotesTab()->status(), QStringLiteral("all"));
  EXPECT_TRUE(page->quotesTab()->searchField()->text().isEmpty());
  EXPECT_EQ(page->quotesTab()->page(), 0);
  // The new tab's first request must hold the defaults. A status or search carried over from the
  // old tab would show here even if the widgets looked empty.
  const Json last = bodies("list").last();
  EXPECT_EQ(last["status"], Json("all"));
  EXPECT_EQ(last["search"], Json(""));
  EXPECT_EQ(last["page"], Json(0));
  // The contributors' tab loads once as well, though it isn't the one on view.
  EXPECT_EQ(int(bodies("users").size()), usersBefore + 1);
  // The tab shown stays.
  EXPECT_TRUE(page->quotesTab()->isVisible());
}

TEST_F(AdminQuotesScreenTest, AFailedOverviewHidesTheTabsUntilALoadSucceeds) {
  // Without a message the screen falls back to its own error text. The later failure brings a
  // message, which is then shown instead.
  script.overview = R"({"success":false})";
  open();
  EXPECT_EQ(quoteLabel(page, "errorText"), u8("লোড করা যায়নি"));
  EXPECT_FALSE(page->quotesTab());
  EXPECT_FALSE(page->usersTab());
  EXPECT_TRUE(named("tab0", page)->isVisible());  // the app bar stays
  // A successful reply may carry a message too, and it must not show as an error. The same text
  // later marks which overview has been kept.
  script.overview = R"({"success":true,"message":"ভাঙা","paused":false})";
  click(named("retryButton", page));
  settled();
  EXPECT_TRUE(quoteLabel(page, "errorText").isEmpty());
  ASSERT_TRUE(page->usersTab());
  EXPECT_TRUE(page->usersTab()->isVisible());
  // A later failure hides them again, the last good overview kept behind.
  script.overview = R"({"success":false,"message":"সার্ভার ব্যস্ত"})";
  page->_loadOverview();
  settled();
  EXPECT_EQ(quoteLabel(page, "errorText"), u8("সার্ভার ব্যস্ত"));
  // usersTab() gives null while an error stands, so callers must check it after any load of the
  // overview.
  EXPECT_FALSE(page->usersTab());
  // The failed reply doesn't overwrite the stored overview: the message is still that of the last
  // success.
  EXPECT_EQ(page->overview()["message"], Json("ভাঙা"));
}

TEST_F(AdminQuotesScreenTest, ContributorsShowTheirCountsAndOpenTheirLines) {
  open();
  QuoteUsersTab* users = page->usersTab();
  ASSERT_TRUE(users);
  QWidget* row = named("contributorRow", users);
  ASSERT_TRUE(row);
  EXPECT_EQ(quoteLabel(row, "rowName"), u8("নুসরাত জাহান"));
  // The row's role is "moderator", which quoteRoleName labels as a reader.
  EXPECT_EQ(quoteLabel(row, "rowRole"), u8("পাঠক"));
  EXPECT_EQ(quoteLabel(row, "chipTotal"), u8("মোট ৩"));
  // The text "2" counts as 2, while the fraction 1.5 in the next check gives 0 and isn't rounded.
  EXPECT_EQ(quoteLabel(row, "chipPending"), u8("⏳ অপেক্ষায় ২"));
  EXPECT_EQ(quoteLabel(row, "chipShown"), u8("✅ প্রকাশিত ০"));
  // The time of day is dropped, and the null last_shown adds no second date to the line.
  EXPECT_EQ(quoteLabel(row, "rowDates"), u8("শেষ জমা: ৭ মার্চ ২০২৫"));
  const int overviews = int(bodies("overview").size());
  const int userLoads = int(bodies("users").size());
  click(row);
  settled();
  auto* contributor = qobject_cast<AdminUserQuotesScreen*>(app->navigator()->top());
  ASSERT_TRUE(contributor);
  EXPECT_EQ(quoteLabel(contributor, "pageTitle"), u8("নুসরাত জাহান-এর লাইন"));
  // The service gave the id as the text "601", but it goes out as the number 601.
  EXPECT_EQ(bodies("list").last()["user_id"], Json(601));
  app->navigator()->pop();
  settled();
  // Coming back loads the overview and the contributors once each, so the counts can follow a
  // deletion made on the contributor's page.
  EXPECT_EQ(int(bodies("overview").size()), overviews + 1);
  EXPECT_EQ(int(bodies("users").size()), userLoads + 1);
}

TEST_F(AdminQuotesScreenTest, SearchWaitsForAPauseAndSendsTrimmedText) {
  open();
  QuoteUsersTab* users = page->usersTab();
  const int before = int(bodies("users").size());
  users->searchField()->setText(QStringLiteral("নু"));
  // The second change comes before the first one's pause is over, so the two must end in a single
  // load with the later text.
  users->searchField()->setText(QStringLiteral("  নুস  "));
  // Stops 50 ms short of the pause, so a load seen by the next check would have gone out too
  // early.
  Clock::advance(QuoteListBase::kSearchPauseMs - 50);
  testsupport::settleAndReap(2, 0);
  EXPECT_EQ(int(bodies("users").size()), before);  // still waiting
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return int(bodies("users").size()) > before; }));
  settled();
  EXPECT_EQ(int(bodies("users").size()), before + 1);
  EXPECT_EQ(bodies("users").last()["search"], Json("নুস"));
  // Text of nothing but spaces is trimmed to an empty search, and that still causes a load, which
  // brings the full list back.
  users->searchField()->setText(QStringLiteral("   "));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return int(bodies("users").size()) > before + 1; }));
  EXPECT_EQ(bodies("users").last()["search"], Json(""));
}

TEST_F(AdminQuotesScreenTest, MorePagesAndAFailedOneGoesBack) {
  script.list = [](const Json& body) {
    // Pages count from zero. Page 0 gives row 40, page 1 gives row 41 and page 2 fails, while
    // has_more stays true so that the button for more remains.
    const qint64 page = asInt(json::at(body, "page"));
    if (page == 2) return FakeResponse::json(R"({"success":false,"message":"আর আনা গেল না"})");
    Json r{{"success", true}, {"has_more", true}};
    r["quotes"] = Json::array({quoteRow(40 + page, "pending", QString(), quoteDay(1))});
    return FakeResponse::json(QByteArray::fromStdString(r.dump()));
  };
  open();
  click(named("tab1", page));
  QuotesList* lines = page->quotesTab();
  click(named("moreButton", lines));
  settled();
  // The second page is added to the first: rows 40 and 41 stand together.
  EXPECT_EQ(lines->rows().size(), 2);
  EXPECT_EQ(lines->page(), 1);
  click(named("moreButton", lines));
  settled();
  // Asking for page 2 failed, so the number returns to 1, the last page that did load. Left at 2,
  // a further request for more would skip a page.
  EXPECT_EQ(lines->page(), 1);
  EXPECT_EQ(quoteLabel(lines, "errorText"), u8("আর আনা গেল না"));
  // The error takes the place of the cards, even though earlier pages had loaded.
  EXPECT_FALSE(named("quoteCard", lines));
  // The current chip does nothing; another loads the first page with its status.
  const int before = int(bodies("list").size());
  click(named("chip_all", lines));
  settled();
  EXPECT_EQ(int(bodies("list").size()), before);
  click(named("chip_shown", lines));
  settled();
  EXPECT_EQ(int(bodies("list").size()), before + 1);
  EXPECT_EQ(bodies("list").last()["status"], Json("shown"));
  EXPECT_EQ(bodies("list").last()["page"], Json(0));
  EXPECT_TRUE(named("quoteCard", lines));
}

TEST_F(AdminQuotesScreenTest, OnlyTheNewestLoadApplies) {
  // A slow reply names its search in its line.
  script.list = [](const Json& body) {
    const QString search = asText(json::at(body, "search"));
    const qint64 page = asInt(json::at(body, "page"));
    Json r{{"success", true}, {"has_more", true}};
    Json row = quoteRow(50 + page, "pending", QString(), quoteDay(1));
    // Each line names the request it answers, such as "old/1" for page 1 of "old", so the rows
    // left at the end tell which reply was applied.
    row["quote_text"] = json::of(search + QStringLiteral("/") + QString::number(page));
    r["quotes"] = Json::array({row});
    FakeResponse resp = FakeResponse::json(QByteArray::fromStdString(r.dump()));
    // Holds back the replies to "old", so they arrive after those to "new" although they were
    // asked for first.
    if (search == QLatin1String("old")) resp.delayMs = 500;
    return resp;
  };
  open();
  QuotesList* lines = page->quotesTab();
  ASSERT_TRUE(lines);
  lines->searchField()->setText(QStringLiteral("old"));
  lines->_load();
  // Gives the slow request time to go out before the search changes, but doesn't wait for its
  // reply.
  testsupport::settleAndReap(2, 1);
  lines->searchField()->setText(QStringLiteral("new"));
  lines->_load();
  settled();
  // Longer than the 500 ms delay, so the late reply has come by the time the rows are checked.
  testsupport::processFor(600);
  settled();
  ASSERT_EQ(lines->rows().size(), 1);
  EXPECT_EQ(lines->rows()[0]["quote_text"], Json("new/0"));
  // A next page asked before a new search is dropped when it comes.
  lines->searchField()->setText(QStringLiteral("old"));
  testsupport::settleAndReap(1, 1);
  lines->_load(true);  // page 1 of "old", slow
  testsupport::settleAndReap(2, 1);
  lines->searchField()->setText(QStringLiteral("new"));
  lines->_load();
  settled();
  testsupport::processFor(600);
  settled();
  // One row and not two: the late page 1 of "old" must neither replace the list nor be added to
  // it.
  ASSERT_EQ(lines->rows().size(), 1);
  EXPECT_EQ(lines->rows()[0]["quote_text"], Json("new/0"));
}

TEST_F(AdminQuotesScreenTest, DeletingAsksWithTodaysSentenceOnlyForTodaysLine) {
  const QString today = quoteDay(0);
  // Starts with the mark that ends the sentence before it and has none at its own end. The one
  // mark added after it in the expected text therefore closes the question with or without this
  // sentence.
  const QString sentence = u8("। এটা আজকের লাইন — মুছলে সারির পরের লাইনটি আজকের জায়গায় আসবে");
  const struct {
    Json row;
    // Both conditions are needed for today's line: 61 is shown and dated today, its time of day
    // ignored. Number 62 was shown yesterday, and 63 has today's date but still waits.
    bool todays;
  } cases[] = {
      {quoteRow(61, "shown", today + QStringLiteral(" 00:00:00"), quoteDay(5)), true},
      {quoteRow(62, "shown", quoteDay(1), quoteDay(5)), false},
      {quoteRow(63, "pending", today, today), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.dump());
    const Json row = c.row;
    // Captures a copy of the row, because the handler stays in `script` after this turn of the
    // loop has ended.
    script.list = [row](const Json&) {
      Json r{{"success", true}, {"has_more", false}};
      Json other = quoteRow(70, "pending", QString(), quoteDay(2));
      Json same = row;
      // The first and third rows have one id in two forms, 61 and "61" in the first case, with row
      // 70 between them. Deletion must compare them as numbers to take out both.
      same["id"] = json::of(QString::number(asInt(row["id"])));  // the same id as text
      r["quotes"] = Json::array({row, other, same});
      return FakeResponse::json(QByteArray::fromStdString(r.dump()));
    };
    open();
    click(named("tab1", page));
    QuotesList* lines = page->quotesTab();
    ASSERT_EQ(lines->rows().size(), 3);
    // Finds the first delete button in the list, which belongs to the row under test.
    click(named("deleteButton", lines));
    const QStringList texts = dialogTexts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], u8("এই লাইনটি মুছবেন?"));
    EXPECT_EQ(texts[1], u8("“নদী কখনো পেছনে ফেরে না”\n\nমুছলে এটা আর ফেরত আনা যাবে না") +
                            (c.todays ? sentence : QString()) + u8("।"));
    EXPECT_EQ(named<QPushButton>("confirmButton")->text(), u8("হ্যাঁ, মুছুন"));
    const int overviews = int(bodies("overview").size());
    const int loads = int(bodies("list").size());
    click(named("confirmButton"));
    settled();
    // The id is sent just as the clicked row holds it, here as a number.
    EXPECT_EQ(bodies("delete").last()["id"], row["id"]);
    EXPECT_EQ(Messenger::of(page)->currentText(), u8("হয়েছে"));
    ASSERT_EQ(lines->rows().size(), 1);  // both rows of that id, without a reload
    EXPECT_EQ(wholeNumberOf(lines->rows()[0]["id"]), 70);
    EXPECT_EQ(int(bodies("list").size()), loads);
    // The list is corrected in place, but the overview is asked for again, since its counts belong
    // to the service.
    EXPECT_EQ(int(bodies("overview").size()), overviews + 1);
  }
}

TEST_F(AdminQuotesScreenTest, ARefusedDeleteSaysWhyAndKeepsTheLine) {
  const struct {
    QByteArray reply;
    const char* shown;
  } cases[] = {
      {R"({"success":false})", "মোছা যায়নি।"},
      {R"({"success":false,"message":"অনুমতি নেই"})", "অনুমতি নেই"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    script.other = c.reply;
    open();
    click(named("tab1", page));
    QuotesList* lines = page->quotesTab();
    ASSERT_EQ(lines->rows().size(), 2);
    const int overviews = int(bodies("overview").size());
    click(named("deleteButton", lines));
    click(named("confirmButton"));
    settled();
    ASSERT_FALSE(bodies("delete").isEmpty());
    EXPECT_EQ(Messenger::of(page)->currentText(), u8(c.shown));
    // Nothing is taken out before the service agrees: both default rows remain, and no new
    // overview is requested.
    EXPECT_EQ(lines->rows().size(), 2);
    EXPECT_EQ(int(bodies("overview").size()), overviews);
  }
}

TEST_F(AdminQuotesScreenTest, LineCardsShowStatusDatesAndReactions) {
  open();
  click(named("tab1", page));
  const QList<QWidget*> cards = page->quotesTab()->findChildren<QWidget*>(QStringLiteral("quoteCard"));
  ASSERT_EQ(cards.size(), 2);
  // The waiting card names its place in the queue, taken from queue_pos 3; the published card
  // below has the same value but doesn't show it.
  EXPECT_EQ(quoteLabel(cards[0], "statusChip"), u8("⏳ অপেক্ষায় (সারিতে ৩ নম্বর)"));
  EXPECT_FALSE(quoteLabel(cards[0], "quoteDates").contains(u8("প্রকাশ")));
  // The row does hold a reaction total of 4, yet a waiting line shows none. The same total appears
  // at the end of the published card's dates.
  EXPECT_FALSE(quoteLabel(cards[0], "quoteDates").contains(u8("রিয়েক্ট")));
  EXPECT_EQ(quoteLabel(cards[1], "statusChip"), u8("✅ প্রকাশিত"));
  EXPECT_TRUE(quoteLabel(cards[1], "quoteDates").endsWith(u8("  ·  রিয়েক্ট ৪")));
  EXPECT_EQ(quoteLabel(cards[1], "quoteUser"), u8("👤 নুসরাত জাহান (পাঠক) · nusrat@vellumo.test"));
  EXPECT_EQ(quoteLabel(cards[1], "quoteSource"), u8("— নুসরাত · নদীর ওপারে আলো"));
}

TEST_F(AdminQuotesScreenTest, ClosingMidLoadTouchesNothing) {
  script.overviewDelayMs = 400;
  page = new AdminQuotesScreen;
  // Placed by hand and not through open(), which would wait for the reply and so end the very load
  // that must still be running.
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  testsupport::settleAndReap(2, 1);
  EXPECT_TRUE(page->isLoading());
  // Replacing the screen with an empty page deletes it while its request is still under way.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap(8, 1);
  EXPECT_TRUE(page.isNull());
  // Lets the delayed reply arrive after the screen is gone. A handler that still used the deleted
  // screen would fail here, so this wait is the heart of the test.
  testsupport::waitForReplies();
  testsupport::settleAndReap(4, 1);

  script.list = [](const Json&) {
    FakeResponse r = FakeResponse::json(R"({"success":true,"quotes":[]})");
    r.delayMs = 400;
    return r;
  };
  // The same course for one contributor's page, whose list does its own loading, so the delay sits
  // in the list reply this time.
  QPointer<AdminUserQuotesScreen> one = new AdminUserQuotesScreen(601, u8("নুসরাত"));
  app->navigator()->replaceAll(one, Navigator::Transition::None);
  testsupport::settleAndReap(2, 1);
  EXPECT_TRUE(one->list()->isLoading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap(8, 1);
  EXPECT_TRUE(one.isNull());
  testsupport::waitForReplies();
  testsupport::settleAndReap(4, 1);
}

TEST_F(AdminQuotesScreenTest, RendersBothTabsAndAContributorInBothLooks) {
  for (const bool dark : {false, true}) {
    // Set before open(), so the screen is built in the look that is being checked.
    ThemeNotifier::isDarkMode.set(dark);
    open();
    const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
    for (int tab = 0; tab < 2; ++tab) {
      click(named(tab ? "tab1" : "tab0", page));
      const QImage shot(
          testsupport::renderToPng(app.get(), QStringLiteral("admin_quotes_tab%1_").arg(tab) + look));
      ASSERT_FALSE(shot.isNull());
      QWidget* card =
          named(tab ? "quoteCard" : "contributorRow",
                tab ? static_cast<QWidget*>(page->quotesTab()) : static_cast<QWidget*>(page->usersTab()));
      ASSERT_TRUE(card);
      // A point near the card's lower right corner, 30 in from the right and 6 up from the bottom,
      // where the card's own surface is expected and not text.
      const QPoint in = card->mapTo(app.get(), QPoint(card->width() - 30, card->height() - 6));
      // Widget positions are in logical pixels and the picture in device pixels. At a ratio of 2,
      // the point (100, 50) is read at (200, 100). The last argument allows a small difference in
      // colour.
      EXPECT_TRUE(testsupport::near(shot.pixel(in * shot.devicePixelRatio()), LuxColors(dark).surface(), 14))
          << dark << tab;
    }
    click(named("tab0", page));
    click(named("contributorRow", page->usersTab()));
    settled();
    auto* one = qobject_cast<AdminUserQuotesScreen*>(app->navigator()->top());
    ASSERT_TRUE(one);
    testsupport::pumpUntil([&]() { return !one->list()->isLoading(); });
    testsupport::settleAndReap(8, 40);
    const QImage shot(testsupport::renderToPng(app.get(), QStringLiteral("admin_user_quotes_") + look));
    ASSERT_FALSE(shot.isNull());
    QWidget* card = named("quoteCard", one);
    ASSERT_TRUE(card);
    const QPoint in = card->mapTo(app.get(), QPoint(card->width() - 30, card->height() - 6));
    EXPECT_TRUE(testsupport::near(shot.pixel(in * shot.devicePixelRatio()), LuxColors(dark).surface(), 14));
    // Returns to the administration page, so the next look doesn't start with the contributor's
    // page on top.
    app->navigator()->pop();
    settled();
  }
}

// The demo sub-admin against the sample service: pauses and resumes, finds a contributor, opens
// their lines and deletes a waiting one.
TEST(AdminQuotesSampleTest, TheDemoSubAdminRunsTheProgramme) {
  // Declared before the app, so it is destroyed after it and the service outlives the widgets that
  // talk to it.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("sub_admin@vellumo.test"), QStringLiteral("subadmin123")));
  VellumoApp app;
  app.resize(760, 1100);
  app.show();
  QPointer<AdminQuotesScreen> page = new AdminQuotesScreen;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  // Gives all waits in this test the same limits. It returns false when the condition never comes
  // true, so the result has to be asserted.
  const auto until = [](const std::function<bool()>& done) {
    return testsupport::pumpUntil(done, 1, 8000, 0);
  };
  // usersTab() is null until the overview has loaded, so it is checked before its own loading
  // state is asked for.
  ASSERT_TRUE(
      until([&]() { return !page->isLoading() && page->usersTab() && !page->usersTab()->isLoading(); }));
  testsupport::settle();
  EXPECT_EQ(page->usersTab()->rows().size(), 10);
  EXPECT_TRUE(page->overview()["today"].is_object());
  testsupport::renderToPng(&app, QStringLiteral("admin_quotes_sample"));
  // Pause and resume.
  for (const bool paused : {true, false}) {
    // Looked up anew in each turn, because the reload after a change can replace the switch. The
    // turns pause first and then resume, leaving the programme running for the steps below.
    auto* sw = page->findChild<CommSwitch*>(QStringLiteral("pauseSwitch"));
    ASSERT_TRUE(sw);
    QTest::mouseClick(sw, Qt::LeftButton, {}, sw->rect().center());
    ASSERT_TRUE(until([&]() { return app.findChild<QPushButton*>(QStringLiteral("confirmButton")); }));
    auto* ok = app.findChild<QPushButton*>(QStringLiteral("confirmButton"));
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    // Waits for the new value and also for the page to be idle, so that the next turn's click
    // doesn't fall into a request still running.
    ASSERT_TRUE(until([&]() {
      auto* s = page->findChild<CommSwitch*>(QStringLiteral("pauseSwitch"));
      return s && s->value() == paused && !page->isBusy();
    }));
    testsupport::settleAndReap(4, 1);
  }
  // Find a contributor and delete one of their waiting lines.
  page->usersTab()->searchField()->setText(QStringLiteral("nusrat"));
  testsupport::settle();
  // Moves the clock just past the typing pause, so the search goes out without a real wait.
  Clock::advance(QuoteListBase::kSearchPauseMs + 10);
  ASSERT_TRUE(
      until([&]() { return page->usersTab()->rows().size() == 1 && !page->usersTab()->isLoading(); }));
  testsupport::settleAndReap(4, 1);
  auto* row = page->usersTab()->findChild<QPushButton*>(QStringLiteral("contributorRow"));
  ASSERT_TRUE(row);
  QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
  ASSERT_TRUE(until([&]() { return qobject_cast<AdminUserQuotesScreen*>(app.navigator()->top()); }));
  auto* one = qobject_cast<AdminUserQuotesScreen*>(app.navigator()->top());
  ASSERT_TRUE(until([&]() { return !one->list()->isLoading(); }));
  testsupport::settleAndReap(8, 40);
  const qsizetype before = one->list()->rows().size();
  // At least two lines are needed, so that the list still has one after the deletion.
  ASSERT_GT(before, 1);
  testsupport::renderToPng(&app, QStringLiteral("admin_user_quotes_sample"));
  QWidget* waiting = nullptr;
  // Picks a card by its status chip, since the sample's order isn't assumed. With several waiting
  // lines the last one found is used.
  for (QWidget* card : one->list()->findChildren<QWidget*>(QStringLiteral("quoteCard")))
    if (quoteLabel(card, "statusChip").contains(u8("অপেক্ষায়"))) waiting = card;
  ASSERT_TRUE(waiting);
  // Searched within the chosen card; a search from the list would give the first card's button,
  // which may belong to a published line.
  auto* del = waiting->findChild<QWidget*>(QStringLiteral("deleteButton"));
  QTest::mouseClick(del, Qt::LeftButton, {}, del->rect().center());
  ASSERT_TRUE(until([&]() { return app.findChild<QPushButton*>(QStringLiteral("confirmButton")); }));
  auto* yes = app.findChild<QPushButton*>(QStringLiteral("confirmButton"));
  QTest::mouseClick(yes, Qt::LeftButton, {}, yes->rect().center());
  // One row fewer is the sign that the service agreed, since a refused deletion leaves the rows as
  // they are.
  ASSERT_TRUE(until([&]() { return one->list()->rows().size() == before - 1; }));
  EXPECT_EQ(Messenger::of(one)->currentText(), u8("লাইনটি মুছে ফেলা হয়েছে"));
}
