// The admin segments page: nothing sent for other roles; counts and cohorts at once on opening and
// on a span change, counts only for a month; repeated and busy taps ignored; only the newest load
// applied; a vanished month cleared and counted again; the span and month labels, the loyal
// minimum and the cohort table's cells; copying and the files (names, cancel, extensions, the
// question before replacing, an empty list, CSV bytes); closing mid-load; the sample in both looks.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "fake_service/fake_service.h"
#include "platform/file_selector.h"
#include "platform/platform.h"
#include "screens/crm/crm_segments_screen.h"
#include "services/crm_segments_api.h"
#include "services/email_only_files.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/email_list_card.h"

namespace {

using testsupport::u8;

class SgSaveDialog : public FileSelector {
 public:
  std::optional<QString> answer;
  QString suggested;
  QList<FileTypeFilter> filters;
  // Counts the save dialogs opened, so a test can prove that an action ended before it reached the
  // dialog.
  int calls = 0;
  QCoro::Task<std::optional<QString>> openFile(QString, QList<FileTypeFilter>) override {
    co_return std::nullopt;
  }
  QCoro::Task<QStringList> openFiles(QString, QList<FileTypeFilter>) override { co_return {}; }
  // `answer` is copied out and stays set, so one value serves each later save until the test
  // changes it.
  QCoro::Task<std::optional<QString>> saveFile(QString, QString name, QList<FileTypeFilter> f) override {
    ++calls;
    suggested = name;
    filters = f;
    std::optional<QString> copy = answer;
    co_return copy;
  }
  QCoro::Task<std::optional<PickedImage>> pickImage(ImagePickOptions) override { co_return std::nullopt; }
};

// Mixes the forms a count may arrive in: 3 is a number, "12" is numeric text and "x" is neither.
// The lapsed segment is 0 so that its buttons can be checked as off.
const char* kSgCounts =
    R"({"success":true,"counts":{"new":3,"active":"12","loyal":4,"lapsed":0,"never":2,"upsell":1,
    "paying":5,"expiring":1,"expired":2,"trial_ended":"x"},"loyal_min":"4","total":40})";
// The first month has readers to work a percentage from. The second has "joined" as text and
// ever_read 0, so there is nothing to divide by.
const char* kSgCohorts = R"({"success":true,"months":[
    {"month":"2024-12","joined":5,"ever_read":3,"active":2,"lapsed":1,"never":2,"paid":1},
    {"month":"2024-11","joined":"4","ever_read":0,"active":0,"lapsed":0,"never":0,"paid":0}]})";

// Every test here drives a real page inside the app against scripted replies. A test changes the
// reply members, acts through the taps or the page's own methods, waits with settled() or idle(),
// then compares the request bodies in sent() or the page's state. The request list only grows
// within a test, so sizes taken earlier serve as markers.
class CrmSegmentsTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    // 5 March 2025, morning in Dhaka.
    Clock::useVirtualTime(QDateTime(QDate(2025, 3, 5), QTime(4, 0), Qt::UTC).toMSecsSinceEpoch());
    // Token, role, selector and replies are all in place before startApp, so nothing the app does
    // on starting meets a half-prepared fixture. The token reappears in each expected request
    // body.
    sessionToken = QStringLiteral("t-sg");
    role("admin");
    dialog = std::make_shared<SgSaveDialog>();
    Platform::setFileSelector(dialog);
    fake.fallback([this](const FakeRequest& r) { return reply(r); });
    startApp(760, 1200);
  }
  void TearDown() override {
    AppPageTest::TearDown();
    Platform::setFileSelector(nullptr);
  }
  // Replaces the signed-in user as a whole. Call it before open(), so that the page is built under
  // that role.
  void role(const char* r) { sessionUser = SessionUser(Json{{"id", 1}, {"role", r}}); }
  // The scripted replies by action; a test changes them through these members.
  FakeResponse reply(const FakeRequest& r) {
    const QString action = asText(json::at(r.jsonBody(), "action"));
    if (action == QLatin1String("counts")) {
      if (countsReply) return countsReply(r);
      return FakeResponse::json(kSgCounts);
    }
    // `cohorts` and `users` are read when the request arrives, not when the fixture is set up, so
    // a test can change them between two loads of the same page.
    if (action == QLatin1String("cohorts")) return FakeResponse::json(cohorts);
    if (action == QLatin1String("list")) {
      FakeResponse f = FakeResponse::json(users);
      // The delay holds a list request open, which gives a test time to act while the page is
      // busy.
      f.delayMs = listDelay;
      return f;
    }
    return FakeResponse::json(R"({"success":false})");
  }
  // Puts a fresh page in place of whatever was shown and returns once its first load is over. It
  // uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value,
  // so the page is returned even if the wait fails.
  CrmSegmentsScreen* open() {
    auto* page = new CrmSegmentsScreen;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    EXPECT_TRUE(settled(page));
    return page;
  }
  // Waits for replies on both sides of the loading check. The second wait catches replies still
  // under way when the newest load is already done, such as an older, slower one that the page
  // must ignore.
  bool settled(CrmSegmentsScreen* page) {
    return testsupport::waitForReplies() &&
           testsupport::pumpUntil([&]() { return !page->state()._loading; }, 1, 8000, 0) &&
           testsupport::waitForReplies();
  }
  // The bodies in the order the fake service recorded them, limited to the segments endpoint so
  // that other traffic of the app does not disturb the counts.
  QList<Json> sent() const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("crm_segments.php"))) out << r.jsonBody();
    return out;
  }
  // Skips the first n bodies; with n equal to the current size the result is empty.
  QList<Json> sentSince(qsizetype n) const { return sent().mid(n); }
  template <typename W = QWidget>
  W* find(CrmSegmentsScreen* page, const QString& name) {
    return page->findChild<W*>(name);
  }
  // A null widget fails the test here instead of crashing in the click. The ASSERT leaves only
  // this helper, so the calling test goes on.
  void tap(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }
  // Builds the button's object name from segment and key: "active" and "copy" give sg_active_copy.
  // The hasTap check makes a press on a switched-off button fail loudly, where a click would
  // simply do nothing and leave later checks hard to explain.
  void press(CrmSegmentsScreen* page, const QString& seg, const QString& key) {
    auto* b = find<LuxGhostButton>(page, QStringLiteral("sg_") + seg + u'_' + key);
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->hasTap()) << qPrintable(seg + key);
    tap(b);
  }
  // _busy names the running list action and is empty when there is none. It is already set when
  // the click returns, so calling this straight after press() does not pass too early.
  bool idle(CrmSegmentsScreen* page) {
    return testsupport::pumpUntil([&]() { return page->state()._busy.isEmpty(); }, 1, 8000, 0);
  }
  QString toastText() const { return app->messenger()->currentText(); }
  // A file that cannot be opened gives a marker text, so a missing file is not mistaken for an
  // empty one.
  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  testsupport::Isolation iso;
  // When empty, the counts action answers with kSgCounts. A test sets it to script delays,
  // failures or replies that depend on the month.
  std::function<FakeResponse(const FakeRequest&)> countsReply;
  QByteArray cohorts = kSgCohorts;
  QByteArray users = R"({"success":true,"users":[{"email":" Rumi@X.com"},{"email":"rumi@x.com"},
      {"email":""},{"email":"tania@y.com"}]})";
  int listDelay = 0;
  // Shared with Platform, so the test can go on changing the answer and reading the recorded
  // arguments after handing it over.
  std::shared_ptr<SgSaveDialog> dialog;
  QTemporaryDir dir;
};

TEST_F(CrmSegmentsTest, OtherRolesSeeTheNoticeAndSendNothing) {
  for (const char* r : {"sub_admin", "content_manager", "reader"}) {
    role(r);
    CrmSegmentsScreen* page = open();
    auto* text = find<QLabel>(page, QStringLiteral("sgAdminsOnlyText"));
    ASSERT_TRUE(text) << r;
    EXPECT_EQ(text->text(), u8("এই তালিকা শুধু অ্যাডমিন দেখতে পারেন।"));
    EXPECT_FALSE(find(page, QStringLiteral("sgSpan_30")));
    EXPECT_FALSE(find(page, QStringLiteral("sgRefresh")));
  }
  // The requests are checked once, after a last wait, so one sent late by any of the three pages
  // would still be counted.
  testsupport::waitForReplies();
  EXPECT_TRUE(sent().isEmpty());
}

// The positions add up from step to step: opening sends 2, the new span brings 4, the month chip
// 5, the table row 6, all readers 7 and refresh 9. A step that sends one request too many
// therefore also upsets the checks after it.
TEST_F(CrmSegmentsTest, WhatEachChoiceSends) {
  CrmSegmentsScreen* page = open();
  // Compares whole bodies as text, so an extra key, a changed key order or a number sent as text
  // fails. With no month chosen the key must be absent, not empty.
  const auto bodies = [&](qsizetype from) {
    QStringList out;
    for (const Json& b : sentSince(from)) out << QString::fromStdString(b.dump());
    out.sort();  // the two of a load leave together, in either order
    return out;
  };
  EXPECT_EQ(bodies(0), (QStringList{R"({"token":"t-sg","action":"cohorts","days":30})",
                                    R"({"token":"t-sg","action":"counts","days":30})"}));
  // A span: both; the same span again: nothing.
  tap(find(page, QStringLiteral("sgSpan_90")));
  ASSERT_TRUE(settled(page));
  EXPECT_EQ(bodies(2), (QStringList{R"({"token":"t-sg","action":"cohorts","days":90})",
                                    R"({"token":"t-sg","action":"counts","days":90})"}));
  tap(find(page, QStringLiteral("sgSpan_90")));
  ASSERT_TRUE(settled(page));
  EXPECT_EQ(sent().size(), 4);
  // A month chip: counts only, with the month; the same month again: nothing.
  tap(find(page, QStringLiteral("sgMonth_2024-11")));
  ASSERT_TRUE(settled(page));
  EXPECT_EQ(bodies(4), QStringList{R"({"token":"t-sg","action":"counts","days":90,"month":"2024-11"})"});
  EXPECT_EQ(page->state()._month, QStringLiteral("2024-11"));
  tap(find(page, QStringLiteral("sgMonth_2024-11")));
  ASSERT_TRUE(settled(page));
  EXPECT_EQ(sent().size(), 5);
  // A row of the table picks its month; "সব সময়" all readers again.
  QWidget* row = nullptr;
  // The rows share one object name and are told apart by their sgMonth property. If none matches,
  // row stays null and tap() reports it.
  for (QWidget* w : page->findChildren<QWidget*>(QStringLiteral("sgCohortRow")))
    if (w->property("sgMonth").toString() == QLatin1String("2024-12")) row = w;
  tap(row);
  ASSERT_TRUE(settled(page));
  EXPECT_EQ(bodies(5), QStringList{R"({"token":"t-sg","action":"counts","days":90,"month":"2024-12"})"});
  tap(find(page, QStringLiteral("sgMonth_all")));
  ASSERT_TRUE(settled(page));
  EXPECT_EQ(bodies(6), QStringList{R"({"token":"t-sg","action":"counts","days":90})"});
  // Refresh: both.
  tap(find(page, QStringLiteral("sgRefresh")));
  ASSERT_TRUE(settled(page));
  EXPECT_EQ(sent().size(), 9);
}

TEST_F(CrmSegmentsTest, ABusyListIgnoresChipsButNotRefresh) {
  CrmSegmentsScreen* page = open();
  // Set only after opening. The taps below must all fall within this half second, while the list
  // request is still unanswered.
  listDelay = 500;
  const qsizetype before = sent().size();
  press(page, QStringLiteral("active"), QStringLiteral("copy"));
  EXPECT_EQ(page->state()._busy, QStringLiteral("active|copy"));
  tap(find(page, QStringLiteral("sgSpan_7")));
  tap(find(page, QStringLiteral("sgMonth_2024-12")));
  // The taps on the span and month chips must leave the state as it was, not merely hold back
  // their requests.
  EXPECT_EQ(page->state()._days, 30);
  EXPECT_TRUE(page->state()._month.isEmpty());
  // Every file and copy button waits; only the running one spins.
  for (const QString& k : {QStringLiteral("txt"), QStringLiteral("docx"), QStringLiteral("xls"),
                           QStringLiteral("csv"), QStringLiteral("copy")}) {
    // Looks at another segment than the running one: a single list action switches off the buttons
    // of all cards, while the busy mark stays on the one button pressed.
    auto* b = find<LuxGhostButton>(page, QStringLiteral("sg_new_") + k);
    EXPECT_FALSE(b->hasTap()) << qPrintable(k);
    EXPECT_EQ(find<LuxGhostButton>(page, QStringLiteral("sg_active_") + k)->property("sgBusy").toBool(),
              k == QLatin1String("copy"));
  }
  auto* refresh = find<LuxIconButton>(page, QStringLiteral("sgRefresh"));
  ASSERT_TRUE(refresh->isEnabled());
  // Refresh starts a load beside the running list action, so the test then waits for both, each
  // with its own helper.
  tap(refresh);
  ASSERT_TRUE(idle(page));
  ASSERT_TRUE(settled(page));
  int counts = 0, lists = 0;
  for (const Json& b : sentSince(before)) {
    counts += b["action"] == "counts";
    lists += b["action"] == "list";
  }
  // The one counts request is the refresh's. Had a chip tap got through, or been kept and run
  // later, there would be more.
  EXPECT_EQ(counts, 1);
  EXPECT_EQ(lists, 1);
  // The copy: each address once, lower-cased, blanks dropped.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("rumi@x.com, tania@y.com"));
  EXPECT_EQ(toastText(), u8("২টি ইমেইল কপি হয়েছে (কমা দিয়ে আলাদা)।"));
}

TEST_F(CrmSegmentsTest, OnlyTheNewestCountsApply) {
  CrmSegmentsScreen* page = open();
  // The month picked first answers 600 ms late and the second at once, so the replies arrive in
  // the reverse order of the requests.
  countsReply = [](const FakeRequest& r) {
    const bool older = asText(json::at(r.jsonBody(), "month")) == QLatin1String("2024-12");
    FakeResponse f = FakeResponse::json(older ? R"({"success":true,"counts":{"new":1},"total":1})"
                                              : R"({"success":true,"counts":{"new":2},"total":2})");
    f.delayMs = older ? 600 : 0;
    return f;
  };
  // Both picks are made without waiting between them, so the second load starts while the first is
  // still open.
  page->_pickMonth(QStringLiteral("2024-12"));
  page->_pickMonth(QStringLiteral("2024-11"));
  // Two requests from opening and two from the picks. Once all four are out, settled() also waits
  // for the slow reply; without that the checks could run before the outdated counts had a chance
  // to overwrite the new ones.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent().size() == 4; }, 1, 8000, 0));
  ASSERT_TRUE(settled(page));
  EXPECT_EQ(page->_count(QStringLiteral("new")), 2);
  EXPECT_EQ(page->state()._total, 2);
  EXPECT_EQ(page->state()._month, QStringLiteral("2024-11"));
}

TEST_F(CrmSegmentsTest, AVanishedMonthIsClearedAndCountedAgain) {
  CrmSegmentsScreen* page = open();
  page->_pickMonth(QStringLiteral("2024-11"));
  ASSERT_TRUE(settled(page));
  // The next cohorts reply no longer has 2024-11, the month currently picked.
  cohorts = R"({"success":true,"months":[{"month":"2024-12","joined":5}]})";
  const qsizetype before = sent().size();
  tap(find(page, QStringLiteral("sgSpan_365")));
  // Three requests: counts and cohorts for the new span, then counts again without the month. The
  // third can only follow the cohorts reply, which is what shows that the month is gone, so the
  // test waits for the number before it settles.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent().size() == before + 3; }, 1, 8000, 0));
  ASSERT_TRUE(settled(page));
  EXPECT_TRUE(page->state()._month.isEmpty());
  const Json last = sent().last();
  EXPECT_EQ(last.dump(), R"({"token":"t-sg","action":"counts","days":365})");
  EXPECT_TRUE(find<QWidget>(page, QStringLiteral("sgMonth_all"))->property("sgSelected").toBool());
  // A failed cohorts load keeps the table and the month, silently.
  page->_pickMonth(QStringLiteral("2024-12"));
  ASSERT_TRUE(settled(page));
  cohorts = R"({"success":false,"message":"না"})";
  tap(find(page, QStringLiteral("sgSpan_7")));
  ASSERT_TRUE(settled(page));
  // One month is the table from the load before; an emptied table would give 0 here.
  EXPECT_EQ(page->state()._months.size(), 1);
  EXPECT_EQ(page->state()._month, QStringLiteral("2024-12"));
  EXPECT_FALSE(page->state()._error.has_value());
}

TEST_F(CrmSegmentsTest, LabelsAndTheLoyalMinimum) {
  // Seven spans have names of their own. Any other falls back to the number of days in Bengali
  // digits, as 45 does.
  const struct {
    qint64 days;
    const char* label;
  } spans[] = {{7, "এক সপ্তাহ"}, {14, "দুই সপ্তাহ"}, {30, "১ মাস"},  {60, "২ মাস"},
               {90, "৩ মাস"},   {180, "৬ মাস"},   {365, "১ বছর"}, {45, "৪৫ দিন"}};
  for (const auto& s : spans) EXPECT_EQ(CrmSegmentsScreen::_span(s.days), u8(s.label)) << s.days;
  // Only a year and a month from 01 to 12 joined by one dash is translated. Month 13 or 00, a
  // missing dash, a third part or a letter gives the text back unchanged.
  const struct {
    const char* in;
    const char* out;
  } months[] = {{"2024-11", "নভেম্বর ২০২৪"}, {"2025-01", "জানুয়ারি ২০২৫"}, {"2024-13", "2024-13"},
                {"2024-00", "2024-00"},     {"202411", "202411"},        {"2024-11-02", "2024-11-02"},
                {"2024-x", "2024-x"}};
  for (const auto& m : months)
    EXPECT_EQ(CrmSegmentsScreen::_monthLabel(QLatin1String(m.in)), u8(m.out)) << m.in;

  // loyal_min as text, absent and not a number; counts as number, text and not a number.
  const struct {
    const char* reply;
    const char* loyal;
  } cases[] = {
      {kSgCounts, "গত ১ মাসে অন্তত ৪ দিন পড়েছেন।"},
      {R"({"success":true,"counts":{}})", "গত ১ মাসে অন্তত ৫ দিন পড়েছেন।"},
      {R"({"success":true,"counts":{},"loyal_min":"x"})", "গত ১ মাসে অন্তত ৫ দিন পড়েছেন।"},
  };
  // Each case opens a new page, as the minimum comes with the counts reply. The body is captured
  // by value because countsReply outlives the loop's local. Without a usable loyal_min the text
  // falls back to 5 days.
  for (const auto& c : cases) {
    const QByteArray body = c.reply;
    countsReply = [body](const FakeRequest&) { return FakeResponse::json(body); };
    CrmSegmentsScreen* page = open();
    auto* card = find(page, QStringLiteral("sgCard_loyal"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("sgDescribe"))->text(), u8(c.loyal));
  }
  countsReply = nullptr;
  CrmSegmentsScreen* page = open();
  // Numeric text is converted, so "12" counts as 12. The text "x" and a segment the reply does not
  // have both count as 0.
  EXPECT_EQ(page->_count(QStringLiteral("active")), 12);
  EXPECT_EQ(page->_count(QStringLiteral("trial_ended")), 0);
  EXPECT_EQ(page->_count(QStringLiteral("missing")), 0);
  EXPECT_EQ(
      find(page, QStringLiteral("sgCard_active"))->findChild<QLabel*>(QStringLiteral("sgCount"))->text(),
      u8("১২ জন"));
  // A segment at 0 has every button off.
  for (const QString& k : {QStringLiteral("txt"), QStringLiteral("docx"), QStringLiteral("xls"),
                           QStringLiteral("csv"), QStringLiteral("copy")}) {
    EXPECT_FALSE(find<LuxGhostButton>(page, QStringLiteral("sg_lapsed_") + k)->hasTap()) << qPrintable(k);
    EXPECT_TRUE(find<LuxGhostButton>(page, QStringLiteral("sg_new_") + k)->hasTap()) << qPrintable(k);
  }
  // Looks the widget up anew at each call, so the second check does not rely on a subtitle widget
  // from before the month was picked.
  const auto subtitle = [&]() {
    return page->findChildren<QWidget*>(QStringLiteral("sgGroupSubtitle"))
        .first()
        ->property("sgText")
        .toString();
  };
  EXPECT_EQ(subtitle(), u8("মোট সক্রিয় পাঠক: ৪০ জন"));
  // The scripted total stays 40 for any month, so only the wording around the number changes.
  page->_pickMonth(QStringLiteral("2024-11"));
  ASSERT_TRUE(settled(page));
  EXPECT_EQ(subtitle(), u8("নভেম্বর ২০২৪-এ যোগ দেওয়া পাঠক: ৪০ জন"));
  // The never segment does not depend on the span.
  EXPECT_EQ(
      find(page, QStringLiteral("sgCard_never"))->findChild<QLabel*>(QStringLiteral("sgDescribe"))->text(),
      u8("অ্যাকাউন্ট খুলেছেন, কিন্তু এখনো একটা গল্পও পড়েননি (সময় যা-ই বাছুন, এই তালিকা একই থাকে)।"));
}

TEST_F(CrmSegmentsTest, TheCohortTable) {
  CrmSegmentsScreen* page = open();
  page->_pickMonth(QStringLiteral("2024-12"));
  ASSERT_TRUE(settled(page));
  const auto rows = page->findChildren<QWidget*>(QStringLiteral("sgCohortRow"));
  ASSERT_EQ(rows.size(), 2);
  // findChildren returns direct children in the order they were added, so the texts come out in
  // column order.
  const auto cells = [](QWidget* row) {
    QStringList out;
    for (QLabel* l : row->findChildren<QLabel*>(QStringLiteral("sgCell"))) out << l->text();
    return out;
  };
  // The last cell is active readers as a share of those who ever read: 2 of 3 gives 67%. It is not
  // a share of the 5 who joined, which would be 40%.
  EXPECT_EQ(cells(rows[0]), (QStringList{u8("ডিসেম্বর ২০২৪"), u8("৫"), u8("৩"), u8("২"), u8("১"), u8("২"),
                                         u8("১"), u8("৬৭%")}));
  // With ever_read 0 the share has no value, so a dash stands in its place and no division by zero
  // takes place.
  EXPECT_EQ(cells(rows[1]),
            (QStringList{u8("নভেম্বর ২০২৪"), u8("৪"), u8("০"), u8("০"), u8("০"), u8("০"), u8("০"), u8("—")}));
  EXPECT_TRUE(rows[0]->property("sgSelected").toBool());
  EXPECT_FALSE(rows[1]->property("sgSelected").toBool());
  // Colours: active green always, lapsed orange and never red from 1 on, paid gold always.
  const auto colour = [](QWidget* row, int i) {
    return row->findChildren<QLabel*>(QStringLiteral("sgCell"))[i]->styleSheet();
  };
  const QString normal = colourRule(QColor(Qt::white));
  // Cells count from 0 at the month name: 3 is active, 4 lapsed, 5 never, 6 paid and 7 the
  // percentage. The colours are written alpha first, as QColor::fromRgba reads them.
  const struct {
    int row, cell;
    quint32 rgba;
  } colours[] = {{0, 3, 0xFF4CAF50}, {1, 3, 0xFF4CAF50}, {0, 4, 0xFFFF9800},
                 {0, 5, 0xFFFF5252}, {0, 6, 0xFFD4AF37}, {1, 6, 0xFFD4AF37}};
  for (const auto& c : colours)
    EXPECT_EQ(colour(rows[c.row], c.cell), colourRule(QColor::fromRgba(c.rgba))) << c.row << c.cell;
  // Lapsed and never are both 0 in the second row, so they keep the normal colour; active and paid
  // are coloured there even at 0.
  EXPECT_EQ(colour(rows[1], 4), normal);
  EXPECT_EQ(colour(rows[1], 5), normal);
  EXPECT_EQ(colour(rows[0], 7), normal);
  // The tint of the selected row, beside the text, away from the rounded corners.
  testsupport::settle();
  // Compares the same spot in both rows, 3 pixels from the left at half height, where only the
  // selection's tint should differ.
  const QImage picked = rows[0]->grab().toImage();
  const QImage plain = rows[1]->grab().toImage();
  EXPECT_NE(picked.pixelColor(3, picked.height() / 2), plain.pixelColor(3, plain.height() / 2));
}

TEST_F(CrmSegmentsTest, FileNamesCancelAndExtensions) {
  CrmSegmentsScreen* page = open();
  // An empty answer makes the dialog report a cancel.
  dialog->answer.reset();
  press(page, QStringLiteral("active"), QStringLiteral("csv"));
  ASSERT_TRUE(idle(page));
  // The name is made of the segment, the span in days, the month if one is picked, and the date.
  // The date comes from the virtual clock set in SetUp, so it does not change with the day the
  // test runs.
  EXPECT_EQ(dialog->suggested, QStringLiteral("Vellumo_Readers_active_30d_2025-03-05.csv"));
  ASSERT_EQ(dialog->filters.size(), 1);
  EXPECT_EQ(dialog->filters[0].extensions, QStringList{QStringLiteral("csv")});
  EXPECT_EQ(toastText(), u8("সেভ করা বাতিল হয়েছে।"));
  // The list is requested although the save was cancelled, which shows that it is fetched without
  // waiting for a file to be chosen.
  const Json list = sent().last();
  EXPECT_EQ(list.dump(), R"({"token":"t-sg","action":"list","segment":"active","days":30})");
  page->_pickMonth(QStringLiteral("2024-11"));
  ASSERT_TRUE(settled(page));
  press(page, QStringLiteral("active"), QStringLiteral("csv"));
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(dialog->suggested, QStringLiteral("Vellumo_Readers_active_30d_2024-11_2025-03-05.csv"));
  EXPECT_EQ(sent().last().dump(),
            R"({"token":"t-sg","action":"list","segment":"active","days":30,"month":"2024-11"})");

  // Without the extension it is added; in capitals it is kept.
  dialog->answer = dir.filePath(QStringLiteral("liste"));
  press(page, QStringLiteral("new"), QStringLiteral("xls"));
  ASSERT_TRUE(idle(page));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("liste.xls"))));
  EXPECT_EQ(toastText(), u8("✅ ৪টি ইমেইলের ফাইল সেভ হয়েছে: Vellumo_Readers_new_30d_2024-11_2025-03-05.xls"));
  // The check for an existing extension ignores case, so B.XLS does not become B.XLS.xls.
  dialog->answer = dir.filePath(QStringLiteral("B.XLS"));
  press(page, QStringLiteral("new"), QStringLiteral("xls"));
  ASSERT_TRUE(idle(page));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("B.XLS"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("B.XLS.xls"))));

  // "liste" again: liste.xls exists now and is asked about; "না" keeps it.
  const QByteArray first = read(dir.filePath(QStringLiteral("liste.xls")));
  // A different list, so that a file overwritten by mistake would no longer match the bytes read
  // before.
  users = R"({"success":true,"users":[{"email":"other@z.com"}]})";
  dialog->answer = dir.filePath(QStringLiteral("liste"));
  press(page, QStringLiteral("new"), QStringLiteral("xls"));
  // The question is asked about the completed name, liste.xls, not the "liste" the dialog
  // returned. The action stays open until it is answered.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->overlays()->count() == 1; }, 1, 8000, 0));
  // Closing the overlay without an answer counts as no.
  app->overlays()->dismissTop();
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(read(dir.filePath(QStringLiteral("liste.xls"))), first);
  EXPECT_EQ(toastText(), u8("সেভ করা বাতিল হয়েছে।"));
  // The dialog still answers "liste", so the same question comes up again; this time it is
  // confirmed and the new list must replace the old bytes.
  press(page, QStringLiteral("new"), QStringLiteral("xls"));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->overlays()->count() == 1; }, 1, 8000, 0));
  auto* ok = app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("confirmButton"));
  ASSERT_TRUE(ok);
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(read(dir.filePath(QStringLiteral("liste.xls"))),
            EmailOnlyFiles::xls(*json::parse(R"([{"email":"other@z.com"}])")));
}

TEST_F(CrmSegmentsTest, FileContentsEmptyListsAndFailures) {
  CrmSegmentsScreen* page = open();
  QMap<QString, QByteArray> files;
  for (const char* fmt : {"txt", "csv", "docx"}) {
    dialog->answer = dir.filePath(QStringLiteral("out.") + QLatin1String(fmt));
    press(page, QStringLiteral("active"), QLatin1String(fmt));
    ASSERT_TRUE(idle(page));
    files[QLatin1String(fmt)] = read(*dialog->answer);
  }
  // One address to a line, with CR LF between them and none after the last. The CSV has no heading
  // row, so for ordinary addresses it equals the text file.
  EXPECT_EQ(files["txt"], QByteArray("rumi@x.com\r\ntania@y.com"));
  EXPECT_EQ(files["csv"], files["txt"]);
  EXPECT_EQ(files["docx"],
            EmailOnlyFiles::docx(*json::parse(R"([{"email":"rumi@x.com"},{"email":"tania@y.com"}])")));
  // An address a spreadsheet would run: guarded in the CSV only.
  const Json odd = *json::parse(R"([{"email":"=cmd@x.com"},{"email":"b@x.com"}])");
  EXPECT_EQ(emailFileBytes(odd, QStringLiteral("csv")), QByteArray("'=cmd@x.com\r\nb@x.com"));
  EXPECT_EQ(emailFileBytes(odd, QStringLiteral("txt")), QByteArray("=cmd@x.com\r\nb@x.com"));

  // An empty list: the message, no dialog, no file.
  const int calls = dialog->calls;
  users = R"({"success":true,"users":[]})";
  press(page, QStringLiteral("active"), QStringLiteral("txt"));
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(toastText(), u8("এই তালিকায় এখন কেউ নেই।"));
  EXPECT_EQ(dialog->calls, calls);
  press(page, QStringLiteral("active"), QStringLiteral("copy"));
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(toastText(), u8("এই তালিকায় এখন কেউ নেই।"));
  // A refused list: its message; without one the page's own.
  users = R"({"success":false,"message":"অনুমতি নেই"})";
  press(page, QStringLiteral("active"), QStringLiteral("xls"));
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(toastText(), u8("অনুমতি নেই"));
  users = R"({"success":false})";
  press(page, QStringLiteral("active"), QStringLiteral("copy"));
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(toastText(), u8("তালিকা আনা যায়নি।"));
  // A list holding an entry that is no object builds no file; the reason is told in Bengali.
  users = R"({"success":true,"users":[{"email":"a@b.com"},"b@c.com"]})";
  press(page, QStringLiteral("active"), QStringLiteral("txt"));
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(toastText(), u8("ফাইল বানানো যায়নি: তালিকাটা ঠিকমতো আসেনি।"));
  // The file's bytes are built before the dialog opens, so a list that cannot be turned into a
  // file never asks the user for a place.
  EXPECT_EQ(dialog->calls, calls);
  // A path that cannot be written.
  users = R"({"success":true,"users":[{"email":"a@b.com"}]})";
  // The parent folders do not exist and opening a file for writing does not create them, so the
  // save fails only after the dialog has answered, hence one more call. Only the start of the
  // message is compared, as the rest gives the reason for the failure.
  dialog->answer = dir.filePath(QStringLiteral("no/such/folder/x.txt"));
  press(page, QStringLiteral("active"), QStringLiteral("txt"));
  ASSERT_TRUE(idle(page));
  EXPECT_TRUE(toastText().startsWith(u8("ফাইল বানানো যায়নি: "))) << qPrintable(toastText());
  EXPECT_EQ(dialog->calls, calls + 1);
}

TEST_F(CrmSegmentsTest, AFailedCountsLoadShowsTheErrorAndRetries) {
  // Refused without a message, so the page must show its own text. The cohorts reply is left as it
  // was, to show that the two halves of a load succeed or fail separately.
  countsReply = [](const FakeRequest&) { return FakeResponse::json(R"({"success":false})"); };
  CrmSegmentsScreen* page = open();
  auto* text = find<QLabel>(page, QStringLiteral("sgErrorText"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), u8("লোড করা যায়নি।"));
  EXPECT_FALSE(find(page, QStringLiteral("sgCard_new")));
  // The table of the same load still arrived.
  EXPECT_EQ(page->state()._months.size(), 2);
  countsReply = nullptr;
  const qsizetype before = sent().size();
  tap(find(page, QStringLiteral("sgRetry")));
  // Retry loads counts and cohorts again, not just the half that failed, so two more requests are
  // expected.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent().size() == before + 2; }, 1, 8000, 0));
  ASSERT_TRUE(settled(page));
  EXPECT_TRUE(find(page, QStringLiteral("sgCard_new")));
}

TEST_F(CrmSegmentsTest, ClosingThePageMidLoad) {
  countsReply = [](const FakeRequest&) {
    FakeResponse f = FakeResponse::json(kSgCounts);
    f.delayMs = 400;
    return f;
  };
  // A plain page goes underneath first, so that pop() has something to return to.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  // A QPointer becomes null when its object is destroyed, which lets the test check that the page
  // is really gone.
  QPointer<CrmSegmentsScreen> page = new CrmSegmentsScreen;
  app->navigator()->open(page, Navigator::Transition::None);
  // Both requests must be out before the page is closed; otherwise there would be no reply left to
  // arrive after it.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent().size() == 2; }, 1, 8000, 0));
  ASSERT_TRUE(app->navigator()->pop());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // The delayed counts reply comes in after the page was destroyed, and must not reach into it.
  ASSERT_TRUE(testsupport::waitForReplies());
}

// Runs against the sample service instead of scripted replies. It does not use the fixture, so it
// installs the selector and signs in by itself, and puts the shared settings back at the end.
TEST(CrmSegmentsOnSample, TheAdminCountsCopiesAndSavesInBothLooks) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  auto dialog = std::make_shared<SgSaveDialog>();
  Platform::setFileSelector(dialog);
  QTemporaryDir dir;
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  for (const bool dark : {true, false}) {
    // Set before the app is built, so the whole window starts in the look being tested. Each round
    // has its own app, destroyed at the end of the loop body.
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(900, 1500);
    app.show();
    auto* page = new CrmSegmentsScreen;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->state()._loading; }, 1, 8000, 0));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    // The message is evaluated only when the check fails, so the empty optional is not
    // dereferenced on success.
    ASSERT_FALSE(page->state()._error.has_value()) << qPrintable(*page->state()._error);
    EXPECT_EQ(page->state()._months.size(), 12);
    EXPECT_EQ(page->state()._loyalMin, 5);
    EXPECT_GT(page->_count(QStringLiteral("active")), 5);
    EXPECT_GT(page->_count(QStringLiteral("paying")), 0);
    const QString month = asText(json::at(page->state()._months[2], "month"));
    page->_pickMonth(month);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->state()._loading; }, 1, 8000, 0));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    testsupport::renderToPng(
        &app, dark ? QStringLiteral("crm_segments_dark") : QStringLiteral("crm_segments_light"));
    const QImage shot = page->grab().toImage();
    // A pixel close to the lower left corner, away from the cards, must show the background colour
    // of the current look.
    EXPECT_EQ(shot.pixelColor(2, shot.height() - 3), CrmSegmentsColors(dark).bg());
    // Saving and copying do not depend on the look, so they run in the dark round only.
    if (!dark) continue;
    // An empty month stands for all readers.
    page->_pickMonth(QString());
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->state()._loading; }, 1, 8000, 0));
    for (const char* fmt : {"xls", "csv"}) {
      dialog->answer = dir.filePath(QStringLiteral("active.") + QLatin1String(fmt));
      // Runs the page's coroutine to its end directly instead of tapping, so no separate wait for
      // the busy state is needed.
      testsupport::run(page->_download(QStringLiteral("active"), QLatin1String(fmt)));
      EXPECT_TRUE(QFile::exists(*dialog->answer)) << fmt;
    }
    testsupport::run(page->_copy(QStringLiteral("active")));
    // Splits at the same comma and space the copy joins with. A set of the same size as the list
    // then proves that no address appears twice.
    const QStringList copied = QApplication::clipboard()->text().split(QStringLiteral(", "));
    EXPECT_GT(copied.size(), 3);
    // The sample's repeated address in capitals and its blank one are gone.
    EXPECT_EQ(QSet<QString>(copied.begin(), copied.end()).size(), copied.size());
    EXPECT_FALSE(copied.contains(QString()));
  }
  // The look is a global setting and the last round left it light, so it is put back for the tests
  // that follow.
  ThemeNotifier::isDarkMode.set(true);
  // Addresses are the admin's only.
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  // Calls the service directly, past the page's own role check, so it is the service itself that
  // must refuse a reader.
  EXPECT_FALSE(testsupport::run(CrmSegmentsApi::list(QStringLiteral("active"), 30, QString()))->success());
  Platform::setFileSelector(nullptr);
}

}  // namespace
