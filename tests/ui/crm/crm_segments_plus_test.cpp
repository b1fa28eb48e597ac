// The lifecycle groups panel: rows in the reply's order with their icons, colours and counts, the
// description's date, a tap opening the group's reader list with the panel's period, a period
// change, closing mid-load; then rendered in both looks against the sample service, and the
// loader's loading, failure and busy views on screen.
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/crm/crm_screen.h"
#include "screens/crm/crm_segment_list_screen.h"
#include "screens/crm/crm_segments_plus.h"
#include "screens/crm/crm_v2_widgets.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/gold_page.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using crm::CrmSegmentRow;
using crm::CrmSegmentsPlus;

using crmtest::crmWait;

// Gives an empty list while nothing has loaded, so it can be polled inside crmWait, even before
// the first reply.
QList<CrmSegmentRow*> rowsOf(CrmSegmentsPlus* panel) {
  QList<CrmSegmentRow*> rows;
  if (QWidget* content = panel->loader()->content())
    rows = content->findChildren<CrmSegmentRow*>(QStringLiteral("crmSegmentRow"));
  return rows;
}

// A console-like host: a gold page whose body is the readers tab's list holding the panel.
struct SegHost {
  // Both are guarded pointers that own nothing: the navigator's page tree holds the widgets, and
  // these turn null once it deletes them.
  QPointer<crm_lux::LuxPage> page;
  QPointer<CrmSegmentsPlus> panel;
};

// Replaces the whole page stack, so a second call in one test also retires the panel of the first.
// Events are processed once before returning, but the reply still has to be awaited.
SegHost openSegPanel(VellumoApp& app, const QString& from, const QString& to) {
  SegHost h;
  h.panel = new CrmSegmentsPlus(from, to);
  auto* list = crm::_list(crm_lux::Lux::now(), {}, {h.panel.data()});
  h.page = new crm_lux::LuxPage(QStringLiteral("পাঠক CRM"), list);
  app.navigator()->replaceAll(h.page, Navigator::Transition::None);
  QCoreApplication::processEvents();
  return h;
}

using CrmSegmentsPanelTest = crmtest::CrmUiTest;

// The reply mixes count forms on purpose: the text "12" gives 12, 3.9 is cut to 3, null gives 0,
// and 1234 is shown with a thousands comma. The bare string among the objects still takes a row,
// with empty key and name and a count of 0, so five entries give five rows.
TEST_F(CrmSegmentsPanelTest, RowsInReplyOrderAndATapOpensTheGroupsList) {
  fake.on(QStringLiteral("crm_v2.php"),
          FakeResponse::json(QStringLiteral(R"({"success":true,"to":"2025-03-07",
      "segments":[
        {"key":"cart","name":"কার্টে রেখে গেছেন","desc":"বই কার্টে","count":"12"},
        {"key":"vip","name":"বিশেষ","desc":"অজানা দল","count":3.9},
        "ভাঙা",
        {"key":"at_risk","name":"হারানোর ঝুঁকিতে","count":null},
        {"key":"paying","name":"ক্রেতা","desc":"অন্তত একটি বই কিনেছেন","count":1234}]})")
                                 .toUtf8()));
  SegHost h = openSegPanel(*app, QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
  ASSERT_TRUE(answered(1));
  EXPECT_EQ(fake.requestsTo(QStringLiteral("crm_v2.php")).first().body,
            R"({"token":"t-crm","action":"segments","from":"2025-03-01","to":"2025-03-07"})");
  // The panel sits inside a list, so its loader must use the in-list form instead of filling a
  // page.
  EXPECT_TRUE(h.panel->loader()->embedded());

  const auto rows = rowsOf(h.panel);
  ASSERT_EQ(rows.size(), 5);
  const struct {
    const char* key;
    const char* name;
    qint64 count;
    const char* countText;
  } want[] = {
      {"cart", "কার্টে রেখে গেছেন", 12, "১২ জন"}, {"vip", "বিশেষ", 3, "৩ জন"},           {"", "", 0, "০ জন"},
      {"at_risk", "হারানোর ঝুঁকিতে", 0, "০ জন"},   {"paying", "ক্রেতা", 1234, "১,২৩৪ জন"},
  };
  for (int i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->key(), QString::fromLatin1(want[i].key));
    EXPECT_EQ(rows[i]->name(), QString::fromUtf8(want[i].name));
    EXPECT_EQ(rows[i]->count(), want[i].count);
    EXPECT_EQ(rows[i]->counter()->text(), QString::fromUtf8(want[i].countText));
  }
  auto* title = h.panel->loader()->content()->findChild<crm_lux::LuxTitle*>();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->label(), QStringLiteral("পাঠকের ভাগ"));
  // A readable date is written out in front of the hint. Null or text that is no date drops the
  // date part and leaves the hint alone.
  EXPECT_EQ(CrmSegmentsPlus::describe(Json("2025-03-07")),
            QStringLiteral("৭ মার্চ ২০২৫ ধরে · চাপ দিলে তালিকা, প্রোফাইল ও করণীয়"));
  EXPECT_EQ(CrmSegmentsPlus::describe(Json()), QStringLiteral("চাপ দিলে তালিকা, প্রোফাইল ও করণীয়"));
  EXPECT_EQ(CrmSegmentsPlus::describe(Json("ফাল্গুন")), QStringLiteral("চাপ দিলে তালিকা, প্রোফাইল ও করণীয়"));

  // Overlapping groups open their own list, with the panel's period and no tag.
  for (const int i : {4, 1}) {
    SCOPED_TRACE(i);
    CrmSegmentRow* row = rowsOf(h.panel)[i];
    // Clicks 30 pixels from the right edge, well away from the name, as the whole row must take
    // the tap.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 30, row->height() / 2));
    auto* list = dynamic_cast<CrmSegmentListScreen*>(app->navigator()->top());
    ASSERT_TRUE(list);
    // The earlier row pointers still hold here, because opening and closing a list does not reload
    // the panel.
    EXPECT_EQ(list->segment(), rows[i]->key());
    EXPECT_EQ(list->from(), QStringLiteral("2025-03-01"));
    EXPECT_EQ(list->to(), QStringLiteral("2025-03-07"));
    EXPECT_EQ(list->tag(), QString());
    app->navigator()->pop();
    testsupport::settleAndReap();
  }

  // A new period reloads under the busy line, and taps carry the new period.
  h.panel->setPeriod(QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"));
  // Checked before the reply is awaited: the line has to appear as soon as the period changes.
  EXPECT_TRUE(h.panel->loader()->busyLine()->isVisible());
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(fake.requestsTo(QStringLiteral("crm_v2.php")).last().body,
            R"({"token":"t-crm","action":"segments","from":"2025-02-01","to":"2025-02-28"})");
  // Looked up again, since the reload may have replaced the row widgets; the pointers in rows are
  // not used past this point.
  CrmSegmentRow* first = rowsOf(h.panel).first();
  QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
  auto* list = dynamic_cast<CrmSegmentListScreen*>(app->navigator()->top());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->from(), QStringLiteral("2025-02-01"));
  EXPECT_EQ(list->to(), QStringLiteral("2025-02-28"));
}

// A missing list, an object where an array belongs and an empty array must all end the same way: a
// loaded panel with its title and no rows, not the failure view.
TEST_F(CrmSegmentsPanelTest, EmptyOrMissingListLeavesTheTitleAlone) {
  for (const char* reply : {R"({"success":true})", R"({"success":true,"segments":{"new":4}})",
                            R"({"success":true,"segments":[]})"}) {
    SCOPED_TRACE(reply);
    // Also restarts the request count, so each pass can wait for one answer.
    fake.reset();
    fake.on(QStringLiteral("crm_v2.php"), FakeResponse::json(QByteArray(reply)));
    SegHost h = openSegPanel(*app, QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
    ASSERT_TRUE(answered(1));
    ASSERT_TRUE(h.panel->loader()->content());
    EXPECT_TRUE(rowsOf(h.panel).isEmpty());
    EXPECT_TRUE(h.panel->loader()->content()->findChild<crm_lux::LuxTitle*>());
  }
}

TEST_F(CrmSegmentsPanelTest, ClosingThePageMidLoad) {
  FakeResponse slow = FakeResponse::json(R"({"success":true,"segments":[{"key":"new","count":1}]})");
  slow.delayMs = 400;
  fake.on(QStringLiteral("crm_v2.php"), slow);
  // A bare page with a layout is enough here, as the test only concerns the panel's life and not
  // its look.
  auto* holder = new Page;
  auto* lay = new QVBoxLayout(holder);
  QPointer<CrmSegmentsPlus> panel =
      new CrmSegmentsPlus(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
  lay->addWidget(panel);
  app->navigator()->open(holder, Navigator::Transition::None);
  // The request must be out before the page closes, or there would be no late reply to meet.
  ASSERT_TRUE(crmWait([&]() { return fake.count(QStringLiteral("crm_v2.php")) == 1; }));
  ASSERT_TRUE(app->navigator()->pop());
  testsupport::settleAndReap();
  EXPECT_FALSE(panel);
  // The reply lands after the panel is gone; then only the fixture's own first page may be left on
  // the stack.
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(app->navigator()->depth(), 1);
}

// ---- on screen ----

TEST(CrmSegmentsPanelOnSample, ShowsTheSamplePeriodInBothLooks) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(560, 980);
    app.show();
    // The console's first period: the last seven days.
    const QDate today = Clock::nowUtc().addSecs(6 * 3600).date();
    // Six days back plus today makes seven days, both ends included.
    SegHost h = openSegPanel(app, _ymd(today.addDays(-6)), _ymd(today));
    // The panel pointer is tested first because the poll may run after a deletion, and rowsOf()
    // does not check it.
    ASSERT_TRUE(crmWait([&]() { return h.panel && rowsOf(h.panel).size() == 9; }));
    testsupport::settle();
    testsupport::renderToPng(
        &app, dark ? QStringLiteral("crm_segments_plus_dark") : QStringLiteral("crm_segments_plus_light"));
    // One picture of the whole window serves all rows. Widget positions are used directly as pixel
    // positions, which agree at a device pixel ratio of 1.
    const QImage img = app.grab().toImage();
    const auto rows = rowsOf(h.panel);
    EXPECT_EQ(rows.first()->key(), QStringLiteral("new"));
    EXPECT_EQ(rows.last()->key(), QStringLiteral("never"));
    // Each tile carries its group's colour on its border (mid-edge, not on a rounded corner).
    for (CrmSegmentRow* row : rows) {
      SCOPED_TRACE(row->key().toStdString());
      // The tile's rectangle is in the row's own coordinates, so the point on its top edge is
      // mapped to the window before the picture is read.
      const QRectF tile = row->tileRect();
      const QPoint edge = row->mapTo(&app, QPoint(int(tile.center().x()), int(tile.top()) + 0));
      const QColor c = crm::segColor(row->key());
      const QColor px = QColor::fromRgb(img.pixel(edge));
      // The border is the group colour at 55 % over the tint: nearer the colour than the page.
      const int toColour =
          std::abs(px.red() - c.red()) + std::abs(px.green() - c.green()) + std::abs(px.blue() - c.blue());
      // Both distances are sums of the red, green and blue differences. If the tint equalled the
      // panel colour, a 55 % border would lie 45 % of the way from the group colour and 55 % from
      // the panel, so comparing the two needs no exact blend value.
      const QColor bg = crm_lux::Lux(dark).panel();
      const int toPanel =
          std::abs(px.red() - bg.red()) + std::abs(px.green() - bg.green()) + std::abs(px.blue() - bg.blue());
      EXPECT_LT(toColour, toPanel);
    }
  }
  // Puts back the static flag, which would otherwise leave later tests in the light look.
  ThemeNotifier::isDarkMode.set(true);
}

// Takes the panel tests' fixture and adds the look as a parameter: true is dark.
class CrmLoaderViewsOnScreen : public CrmSegmentsPanelTest, public ::testing::WithParamInterface<bool> {};

// Goes through three states in one app: failure, busy, then first loading. Each replaces the panel
// and starts from its own reply, so nothing loaded in one state shows in the next.
TEST_P(CrmLoaderViewsOnScreen, LoadingFailureAndBusyViews) {
  const bool dark = GetParam();
  ThemeNotifier::isDarkMode.set(dark);
  const crm_lux::Lux lux(dark);
  const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
  // A reply that does not complete holds the panel in its waiting state for as long as the
  // pictures and pixel checks need.
  FakeResponse stalled = FakeResponse::json("{}");
  stalled.stall = true;

  // Failure: the cloud, the text and the filled gold retry.
  fake.on(QStringLiteral("crm_v2.php"), FakeResponse::text("<html>502</html>", 502));
  // An HTML body with status 502 counts as answered but not as data, so the panel moves to its
  // failure view.
  SegHost h = openSegPanel(*app, QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
  ASSERT_TRUE(answered(1));
  testsupport::settle();
  testsupport::renderToPng(app.get(), QStringLiteral("crm_loader_failure_") + look);
  // Searched through view() and not content(), because the failure and loading displays are not
  // loaded content.
  auto* retry = h.panel->loader()->view()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmRetry"));
  ASSERT_TRUE(retry);
  EXPECT_TRUE(retry->isFilled());
  // The sampled point lies just past the rounded left end, where the button's fill shows and not
  // its label. Gold has far more red than blue, so the difference tells it from the page without
  // an exact shade.
  QImage img = app->grab().toImage();
  const QColor inButton = QColor::fromRgb(
      img.pixel(retry->mapTo(app.get(), QPoint(retry->height() / 2 + 3, retry->height() / 2))));
  EXPECT_GT(inButton.red() - inButton.blue(), 50) << inButton.name().toStdString();  // gold, not the page

  // Busy: the held rows with the gold line across the panel's top while a visible reload runs.
  fake.reset();
  // The replies are used in order: the first fills two rows, the second stalls the reload that
  // follows.
  fake.on(QStringLiteral("crm_v2.php"),
          {FakeResponse::json(
               QStringLiteral(R"({"success":true,"to":"2025-03-07","segments":[)"
                              R"({"key":"new","name":"নতুন পাঠক","desc":"গত ১৪ দিনে শুরু","count":7},)"
                              R"({"key":"at_risk","name":"হারানোর ঝুঁকিতে","desc":"৭ দিন পড়েননি","count":3}]})")
                   .toUtf8()),
           stalled});
  h = openSegPanel(*app, QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
  ASSERT_TRUE(crmWait([&]() { return h.panel && rowsOf(h.panel).size() == 2; }));
  // This second request stays open, so the busy line is still there when the picture is taken.
  h.panel->setPeriod(QStringLiteral("2025-03-02"), QStringLiteral("2025-03-08"));
  ASSERT_TRUE(crmWait([&]() { return fake.count(QStringLiteral("crm_v2.php")) == 2; }));
  testsupport::settle();
  testsupport::renderToPng(app.get(), QStringLiteral("crm_loader_busy_") + look);
  QWidget* line = h.panel->loader()->busyLine();
  ASSERT_TRUE(line->isVisible());
  img = app->grab().toImage();
  // Samples the middle of the line's top pixel row, with a small tolerance of 10 because the line
  // is plain gold.
  EXPECT_TRUE(
      testsupport::near(img.pixel(line->mapTo(app.get(), QPoint(line->width() / 2, 0))), lux.gold(), 10));
  EXPECT_EQ(rowsOf(h.panel).size(), 2);  // the old rows stay under it

  // Loading: the pulsing gold dot over the text, in the panel's place.
  fake.reset();
  fake.on(QStringLiteral("crm_v2.php"), stalled);
  // A new panel with no earlier rows and a stalled first request shows the loading view instead of
  // the busy line.
  h = openSegPanel(*app, QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
  ASSERT_TRUE(crmWait([&]() { return fake.count(QStringLiteral("crm_v2.php")) == 1; }));
  testsupport::settle();
  testsupport::renderToPng(app.get(), QStringLiteral("crm_loader_loading_") + look);
  auto* dot = h.panel->loader()->view()->findChild<crm_lux::LuxPulse*>();
  ASSERT_TRUE(dot);
  img = app->grab().toImage();
  // The tolerance is wider than for the busy line, since the dot pulses and may be caught at a
  // slightly different shade.
  EXPECT_TRUE(testsupport::near(img.pixel(dot->mapTo(app.get(), dot->rect().center())), lux.gold(), 24));
  EXPECT_GE(dot->mapTo(h.panel, QPoint(0, 0)).y(), 30);  // the in-list form keeps 30 around it
  app.reset();                                           // the stalled requests end with the app's sends
}

// Bool() supplies false and then true, so the light look is instantiated before the dark one.
INSTANTIATE_TEST_SUITE_P(Looks, CrmLoaderViewsOnScreen, ::testing::Bool());

}  // namespace
