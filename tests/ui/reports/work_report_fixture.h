/*
 * Runs a WorkReportScreen in a VellumoApp window against a FakeService, with test doubles for the
 * share sheet and the save dialog. SetUp points the clock, network client, session token and temp
 * folder at test values. Requests then reach answer through the service's fallback, which finds
 * the dates with periodOf and builds the reply from the fixture's fields as they stand at that
 * moment. So a test sets fields such as stored, delays or reportFails before the action that
 * loads, calls open, waits with idle, and then checks the page or what bodies, lastDate and snack
 * return.
 */
#pragma once
// The work report page against the fake service on a fixed clock: the service's periods (a week
// from Monday), the report's figures, a colleague's checklist, stored and previous checklists, and
// the page opened in a real window. Shared by the page's tests and its checklist form's.
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/swipe_pager.h"
#include "fake_service/fake_service.h"
#include "pixels.h"
#include "platform/platform.h"
#include "render.h"
#include "sample_loopback.h"
#include "screens/reports/work_report_screen.h"
#include "screens/reports/work_report_widgets.h"
#include "services/net_client.h"
#include "services/session.h"
#include "test_support.h"
#include "vellumo_app.h"
#include "widgets/report/report_pdf.h"

namespace {

using testsupport::u8;

// Wednesday 5 March 2025, 10:05:33 in Dhaka.
inline qint64 workReportMs(int y, int m, int d, int h = 10, int min = 5, int s = 33) {
  // The arguments are Dhaka wall time: they are read as UTC and moved back six hours, so 10:05:33
  // becomes 04:05:33 UTC whatever zone the machine is in.
  return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC).toMSecsSinceEpoch() - 6 * 3600 * 1000;
}

class CountingShare : public ShareSheet {
 public:
  int calls = 0;
  QStringList paths;
  QCoro::Task<ShareOutcome> shareText(QString, QString) override { co_return ShareOutcome{true, {}}; }
  QCoro::Task<ShareOutcome> shareFiles(QStringList p, QString, QString, QString) override {
    ++calls;
    paths = p;
    co_return ShareOutcome{true, {}};
  }
};

// saveFile hands back target even when it is empty, which is an empty string inside the optional
// and not the nullopt openFile gives. SetUp installs no file selector, so a test that needs this
// one sets it itself.
class SavingDialog : public FileSelector {
 public:
  QString target;
  int calls = 0;
  QCoro::Task<std::optional<QString>> openFile(QString, QList<FileTypeFilter>) override {
    co_return std::nullopt;
  }
  QCoro::Task<QStringList> openFiles(QString, QList<FileTypeFilter>) override { co_return {}; }
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QList<FileTypeFilter>) override {
    ++calls;
    std::optional<QString> copy = target;
    co_return copy;
  }
  QCoro::Task<std::optional<PickedImage>> pickImage(ImagePickOptions) override { co_return std::nullopt; }
};

// The period a request names, as the service would choose it.
struct WorkReportPeriod {
  QString from, to;
};

class WorkReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    Clock::useVirtualTime(workReportMs(2025, 3, 5));
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("tok");
    ReportPdf::setTempBaseForTests(temp.path());
    Platform::setShareSheet(share);
    fake.fallback([this](const FakeRequest& r) { return answer(r); });
  }
  // The order matters: overlays close and a bare page replaces the screen while app and fake still
  // exist, replies under way are awaited, and only then does app go. The overrides are cleared
  // because they refer to members that die with the fixture. app is null in a test that never
  // called open.
  void TearDown() override {
    if (app) {
      app->overlays()->closeAll();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    }
    testsupport::waitForReplies();
    testsupport::settleAndReap();
    app.reset();
    NetClient::resetTransportForTests();
    sessionToken.reset();
    ReportPdf::setTempBaseForTests(QString());
    Platform::setShareSheet(nullptr);
    Platform::setFileSelector(nullptr);
  }

  WorkReportPeriod periodOf(const Json& body) const {
    const QString period = asText(json::at(body, "period"));
    const QString date = asText(json::at(body, "date"));
    if (period == QLatin1String("month")) {
      // A month's date comes as yyyy-MM, so "2025-03" becomes 2025-03-01; one month on and one day
      // back gives 2025-03-31. currentMonth is used as it stands and must therefore be the first
      // of a month.
      const QDate d = date.isEmpty() ? currentMonth : QDate::fromString(date + "-01", "yyyy-MM-dd");
      return {d.toString("yyyy-MM-dd"), d.addMonths(1).addDays(-1).toString("yyyy-MM-dd")};
    }
    if (period == QLatin1String("year")) {
      const int y = date.isEmpty() ? currentYear : date.toInt();
      return {QStringLiteral("%1-01-01").arg(y), QStringLiteral("%1-12-31").arg(y)};
    }
    QDate d = date.isEmpty() ? currentWeek : QDate::fromString(date, "yyyy-MM-dd");
    // dayOfWeek counts from Monday as 1. Wednesday 5 March is 3, so the date moves by 1 - 3 = -2
    // to 3 March, and the week ends six days later on 9 March.
    d = d.addDays(1 - d.dayOfWeek());
    return {d.toString("yyyy-MM-dd"), d.addDays(6).toString("yyyy-MM-dd")};
  }

  FakeResponse answer(const FakeRequest& r) {
    const Json b = r.jsonBody();
    const WorkReportPeriod p = periodOf(b);
    // The delay is looked up by the request's period, so a test can let one period answer later
    // than another. Failure replies are delayed too.
    const int delay = delays.value(asText(json::at(b, "period")), 0);
    if (r.endpoint == QLatin1String("get_work_report.php")) {
      if (reportFails) return withDelay(FakeResponse::json(reportFailure), delay);
      Json j = {{"success", true},
                {"from", json::str(p.from)},
                {"to", json::str(p.to)},
                {"now", now},
                {"readers", {{"regular", 90}}}};
      // The extras go in last, so a key such as "now" in reportExtra replaces the standard value.
      for (auto it = reportExtra.begin(); it != reportExtra.end(); ++it) j[it.key()] = it.value();
      return withDelay(FakeResponse::json(QByteArray::fromStdString(j.dump())), delay);
    }
    // Saves are answered before checklistFails is looked at and without a delay, so only saveReply
    // decides how a save ends.
    if (asText(json::at(b, "action")) == QLatin1String("save")) return saveReply;
    if (checklistFails) return withDelay(FakeResponse::json(checklistFailure), delay);
    const qint64 asked = asInt(json::at(b, "user_id"));
    // The signed-in user is 7; a request for user 0 also counts as the user's own checklist.
    const bool mine = asked == 0 || asked == 7;
    Json j = {{"success", true},
              {"from", json::str(p.from)},
              {"to", json::str(p.to)},
              {"me", {{"user_id", "7"}}},
              {"is_mine", mine},
              {"target_user_id", mine ? 7 : asked},
              {"saved", !stored.is_null()},
              {"list", people}};
    // While fillerWhenUnsaved is true the name is sent with or without a stored checklist; when
    // false, only with a stored one.
    if (fillerWhenUnsaved || !stored.is_null()) j["filler_name"] = mine ? "রিনা" : "সুমি";
    if (!stored.is_null()) {
      j["data"] = stored;
      j["updated_at"] = "2025-03-04 18:30:00";
    }
    if (!previous.is_null()) j["previous"] = previous;
    return withDelay(FakeResponse::json(QByteArray::fromStdString(j.dump())), delay);
  }
  static FakeResponse withDelay(FakeResponse r, int ms) {
    r.delayMs = ms;
    return r;
  }

  // With onTop a bare page lies under the screen, so there is something to go back to; otherwise
  // the screen is the only page. The navigator gets the page, and the fixture keeps just a
  // QPointer that turns null once it is deleted.
  WorkReportScreen* open(int width = 720, int height = 860, bool onTop = false) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    page = new WorkReportScreen;
    if (onTop) {
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      app->navigator()->open(page, Navigator::Transition::None);
    } else {
      app->navigator()->replaceAll(page, Navigator::Transition::None);
    }
    testsupport::settle();
    return page;
  }
  // False when the replies did not all arrive, the page is gone or one of its loading flags is
  // still set. Settling comes before the flags are read so the page can take in the replies.
  bool idle() {
    const bool ok = testsupport::waitForReplies();
    testsupport::settle();
    return ok && page && !page->_loadingReport && !page->_loadingChecklist;
  }
  QList<Json> bodies(const char* endpoint) const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QString::fromLatin1(endpoint))) out << r.jsonBody();
    return out;
  }
  QString lastDate(const char* endpoint = "get_work_report.php") const {
    const auto all = bodies(endpoint);
    return all.isEmpty() ? QStringLiteral("<none>") : asText(json::at(all.last(), "date"));
  }
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  void click(QWidget* w) {
    // A null widget fails the test here, but the assertion leaves only this helper; the calling
    // test runs on.
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton);
    testsupport::settle();
  }
  // A click that starts a load: waits until its requests left.
  void clickLoad(QWidget* w) {
    // Counted before the click, since the request may leave while the click is still being
    // handled.
    const int before = fake.count("get_work_report.php");
    click(w);
    EXPECT_TRUE(testsupport::pumpUntil([&]() { return fake.count("get_work_report.php") > before; }));
  }
  // The open question's answer button i (0 stay, 1 discard, 2 save).
  QPushButton* answerButton(int i) const {
    QWidget* top = app->overlays()->topContent();
    return top ? top->findChild<QPushButton*>(QStringLiteral("choice%1").arg(i)) : nullptr;
  }
  // Changes the checklist data directly and marks it through the page, without going through a
  // form field. The page must be open.
  void edit() {
    page->_data["extra"] = "নতুন মন্তব্য";
    page->_mark();
  }

  testsupport::Isolation iso;
  FakeService fake;
  QTemporaryDir temp;
  std::shared_ptr<CountingShare> share = std::make_shared<CountingShare>();
  std::unique_ptr<VellumoApp> app;
  QPointer<WorkReportScreen> page;

  QDate currentWeek{2025, 3, 5};
  QDate currentMonth{2025, 3, 1};
  int currentYear = 2025;
  QMap<QString, int> delays;
  bool reportFails = false, checklistFails = false;
  bool fillerWhenUnsaved = true;  // the service names the filler only of a saved checklist
  QByteArray reportFailure = R"({"success":false,"message":"রিপোর্ট সার্ভারে সমস্যা"})";
  QByteArray checklistFailure = R"({"success":false})";
  Json now = {{"stories_approved", 12},
              {"stories_new", 7},
              {"reviewed_stories", 5},
              {"new_users", 40},
              {"active_readers", 300}};
  Json people = Json::array({Json{{"user_id", 7}, {"name", "রিনা"}, {"role", "admin"}},
                             Json{{"user_id", 9}, {"name", "সুমি"}, {"role", "sub_admin"}}});
  Json reportExtra = Json::object();  // more keys of the report reply (prev, queue, trend …)
  Json stored;                        // the period's stored checklist (null: none)
  Json previous;                      // the previous period's
  FakeResponse saveReply = FakeResponse::json(R"({"success":true,"message":"ok"})");
};

}  // namespace
