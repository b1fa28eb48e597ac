// The summary tab's overview: part colours, cohort cells and shades, the heat map's bounds, the
// donut total, the sections a thin reply leaves out (and the indexes the others keep), the key
// figures without rates, taps, the health row's width rule, closing mid-load, and renders on the
// sample service.
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/navigator.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/crm/crm_overview.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_segment_list_screen.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/heatmap.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using crmtest::crmWait;
using testsupport::u8;

Json ovParse(const char* text) { return *json::parse(QByteArray(text)); }

// A thin reply: no score, no rates, only the overlapping groups, an all-zero heat map, empty cohorts.
const char* kThinReply = R"({"success":true,
  "health":{"score":null,"parts":[{"score":70,"raw":"৭০%","label":"সক্রিয়তা"},
    {"score":69,"raw":"১২ জন","label":"ধরে রাখা"},{"score":45,"raw":"x","label":"শেষ করা"},
    {"score":44,"raw":"৪৪%","label":"বৃদ্ধি"}]},
  "insights":[{"level":"good","title":"ভালো","evidence":"e1","action":"a1"},
    {"level":"warn","title":"সাবধান","evidence":"e2","action":"a2"},
    {"level":"other","title":"জানুন","evidence":"e3","action":"a3"}],
  "active_now":12,"active_prev":10,"retention":null,"retained":3,
  "activation":{"new_accounts":4,"activated":0},"activation_prev":{"new_accounts":2},
  "funnel":[],
  "segments":[{"key":"paying","name":"ক্রেতা","count":5},{"key":"cart","name":"কার্ট","count":"3"},
    {"key":"never","name":"কখনো না","count":2}],
  "heatmap":[[0,0],[0]],"cohorts":[{"start":"2025-03-01","end":"2025-03-07","size":0,"weeks":[10]}],
  "at_risk":[],"reactivated":[],
  "definitions":{"খ":"দ্বিতীয় অক্ষর আগে","ক":"প্রথম অক্ষর পরে"},"tracking_since":null})";

// A full reply: a heat map with one short row, a cohort table, readers at risk and back.
const char* kFullReply = R"({"success":true,
  "health":{"score":64,"label":"মোটামুটি","parts":[{"score":80,"raw":"৮০%","label":"সক্রিয়তা"}],
    "weakest":"ধরে রাখা"},
  "insights":[],"active_now":20,"active_prev":0,"retention":42.4,"retained":8,
  "activation":{"rate":50,"new_accounts":10,"activated":5,"same_day":2,"within_week":2,"later":1},
  "activation_prev":{"rate":40,"new_accounts":8},
  "funnel":[{"label":"খুলেছেন","value":100,"tracked":true},{"label":"শেষ","value":40,"tracked":true}],
  "segments":[{"key":"new","name":"নতুন","count":4},{"key":"active","name":"সক্রিয়","count":6},
    {"key":"paying","name":"ক্রেতা","count":5}],
  "heatmap":[[0,0,0,0,3],[1,2],[],[],[],[],[],[9,9,9]],
  "cohorts":[{"start":"2025-03-01","end":"2025-03-07","size":10,"weeks":[75,60,30]},
    "not a cohort",{"start":"2025-03-08","end":"2025-03-14","size":"5","weeks":[null,20]}],
  "at_risk":[{"id":7,"name":"রাফি","last_read":"2025-02-20","base_days":9,"base_secs":3700}],
  "reactivated":[{"id":8,"name":"নুসরাত","gap":21,"left_date":"2025-02-01","back_date":"2025-02-22",
      "last_read":"2025-03-05"},{"id":0,"name":"তানভীর","last_read":"2025-03-06"}],
  "definitions":{"সক্রিয়":"৬০ সে+"},"tracking_since":"2025-01-15"})";

TEST(CrmOverviewLogic, PartColoursCohortCellsHeatmapBoundsAndTotal) {
  const crm_lux::Lux lux(true);
  EXPECT_EQ(crm::crmPartColor(70, lux), lux.green());
  EXPECT_EQ(crm::crmPartColor(69, lux), lux.amber());
  EXPECT_EQ(crm::crmPartColor(45, lux), lux.amber());
  EXPECT_EQ(crm::crmPartColor(44, lux), lux.red());

  // Week cells: 75 shaded as 60 and read as it is; a short list and a null entry give "·".
  const QList<crm::_CohortCell> cells = crm::crmCohortCells(
      ovParse(R"({"start":"2025-03-01","end":"2025-03-07","size":10,"weeks":[75,60,null]})"), lux);
  ASSERT_EQ(cells.size(), 7);
  EXPECT_EQ(cells[0].w, 92);
  EXPECT_TRUE(cells[0].head);
  EXPECT_EQ(cells[0].text, u8("১ মার্চ–৭ মার্চ"));
  EXPECT_EQ(cells[1].text, u8("১০"));
  EXPECT_EQ(cells[1].w, 40);
  EXPECT_EQ(cells[2].text, u8("৭৫%"));
  EXPECT_EQ(cells[2].bg, cells[3].bg);
  EXPECT_EQ(cells[2].bg.alpha(), 191);
  for (int i = 4; i < 7; ++i) {
    EXPECT_EQ(cells[i].text, u8("·"));
    EXPECT_TRUE(cells[i].head);
    EXPECT_FALSE(cells[i].bg.isValid());
  }
  EXPECT_EQ(crm::crmCohortShade(0, lux).alpha(), 20);
  EXPECT_EQ(crm::crmCohortShade(60, crm_lux::Lux(false)).alpha(), 153);
  EXPECT_EQ(crm::crmCohortShade(30, lux).alpha(), 106);  // half way: 20 + 171 / 2
  // Size 0 (or unreadable): every week is "·".
  for (const char* size : {"0", "\"abc\"", "-3"}) {
    const QByteArray text = QByteArray(R"({"size":)") + size + R"(,"weeks":[10,20,30,40,50]})";
    const QList<crm::_CohortCell> none = crm::crmCohortCells(*json::parse(text), lux);
    for (int i = 2; i < 7; ++i) EXPECT_EQ(none[i].text, u8("·")) << size;
  }

  struct HeatCase {
    const char* map;
    bool shown;
  };
  const HeatCase heat[] = {
      {"null", false},
      {"[[0,0,0],[0]]", false},
      {"[[0,0,0,0,5]]", true},                // a row of five cells
      {"[\"x\",[0,\"2\"]]", true},            // a row that is not a list reads empty
      {"[[],[],[],[],[],[],[],[9]]", false},  // an eighth row is ignored
      {"[[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,7]]", false},  // a 25th hour too
  };
  for (const HeatCase& c : heat) EXPECT_EQ(crm::crmHeatmapHasData(*json::parse(c.map)), c.shown) << c.map;

  EXPECT_EQ(crm::crmSegmentTotal(ovParse(R"([{"key":"paying","count":5},{"key":"cart","count":3},
      {"key":"never","count":2},{"key":"other","count":9}])")),
            0);
  EXPECT_EQ(crm::crmSegmentTotal(ovParse(R"([{"key":"new","count":"4"},{"key":"at_risk","count":2.9},
      {"key":"paying","count":5}])")),
            6);
  EXPECT_FALSE(crm::crmHasCohorts(ovParse(R"([{"size":0},{"size":"x"},"y"])")));
  EXPECT_TRUE(crm::crmHasCohorts(ovParse(R"([{"size":0},{"size":"2"}])")));
}

class CrmOverviewTest : public crmtest::CrmUiTest {
 protected:
  void SetUp() override {
    CrmUiTest::SetUp();
    host = new Page;
    new QVBoxLayout(host);
    app->navigator()->replaceAll(host, Navigator::Transition::None);
    QCoreApplication::processEvents();
  }
  // An overview over one reply for the overview and an empty one for its returns card.
  crm::CrmOverviewPlus* showOverview(const char* reply) {
    fake.fallback([reply](const FakeRequest& r) {
      return r.body.contains("\"overview\"") ? FakeResponse::json(reply)
                                             : FakeResponse::json(R"({"success":true})");
    });
    auto* overview = new crm::CrmOverviewPlus(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
    host->layout()->addWidget(overview);
    EXPECT_TRUE(crmWait([&]() { return overview->loader()->content() != nullptr; }));
    testsupport::settle();
    return overview;
  }
  // The entrance index of the section holding the named widget.
  static int indexOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
      if (auto* r = qobject_cast<crm_lux::LuxReveal*>(p)) return r->index();
    return -1;
  }
  QPointer<Page> host;
};

TEST_F(CrmOverviewTest, AThinReplyLeavesSectionsOutAndShowsDashes) {
  crm::CrmOverviewPlus* overview = showOverview(kThinReply);
  ASSERT_TRUE(overview->loader()->content());
  const QString first = QString::fromUtf8(fake.requestsTo(QStringLiteral("crm_v2.php")).at(0).body);
  EXPECT_EQ(first, R"({"token":"t-crm","action":"overview","from":"2025-03-01","to":"2025-03-07"})");

  // Health: no score, rings by score with the raw text in the middle, no weakest note.
  EXPECT_EQ(overview->findChild<crm_lux::LuxGauge*>(QStringLiteral("crmHealthGauge"))->figureText(), u8("—"));
  const auto rings = overview->findChildren<crm_lux::LuxRing*>(QStringLiteral("crmPartRing"));
  ASSERT_EQ(rings.size(), 4);
  const crm_lux::Lux lux(true);
  const QColor expected[] = {lux.green(), lux.amber(), lux.amber(), lux.red()};
  const char* raws[] = {"৭০%", "১২ জন", "x", "৪৪%"};
  for (int i = 0; i < 4; ++i) {
    // A point on the stroke a little clockwise from the top: the ring's hue is the part's colour.
    const QImage img = rings[i]->grab().toImage();
    const double r = (60 - 5) / 2.0;
    const double a = 35 * 3.14159265 / 180;
    const QColor c =
        img.pixelColor(int(std::lround(30 + r * std::sin(a))), int(std::lround(30 - r * std::cos(a))));
    const int dh = std::abs(c.hsvHue() - expected[i].hsvHue());
    const bool found = std::min(dh, 360 - dh) <= 12 && c.hsvSaturation() > 60;
    EXPECT_TRUE(found) << i << " " << c.name().toStdString();
    EXPECT_EQ(rings[i]->findChild<CommText*>()->text(), u8(raws[i]));
  }
  EXPECT_FALSE(overview->findChild<QWidget*>(QStringLiteral("crmWeakestNote")));

  // Insights by level.
  const auto insights = overview->findChildren<crm::CrmTint*>(QStringLiteral("crmInsight"));
  ASSERT_EQ(insights.size(), 3);
  EXPECT_EQ(insights[0]->color(), lux.green());
  EXPECT_EQ(insights[1]->color(), lux.amber());
  EXPECT_EQ(insights[2]->color(), lux.blue());
  EXPECT_EQ(insights[1]->findChild<CommText*>(QStringLiteral("crmInsightAction"))->text(), u8("করণীয়: a2"));

  // Key figures: retention null → "—" with its counts; no activation rate → "—" and no comparison.
  auto* retention = overview->findChild<crm_lux::LuxStat*>(QStringLiteral("crmKpiRetention"));
  EXPECT_EQ(retention->count()->text(), u8("—"));
  EXPECT_EQ(retention->property("crmNote").toString(), u8("৩ / ১০ জন ফিরেছেন"));
  auto* activation = overview->findChild<crm_lux::LuxStat*>(QStringLiteral("crmKpiActivation"));
  EXPECT_EQ(activation->count()->text(), u8("—"));
  EXPECT_FALSE(activation->delta());
  auto* active = overview->findChild<crm_lux::LuxStat*>(QStringLiteral("crmKpiActive"));
  EXPECT_EQ(active->delta()->look().text, u8("▲ ২০%"));
  EXPECT_EQ(overview->findChild<crm_lux::LuxStat*>(QStringLiteral("crmKpiNew"))->delta()->look().text,
            u8("▲ ১০০%"));
  EXPECT_FALSE(overview->findChild<QWidget*>(QStringLiteral("crmActivationNote")));

  // Lifecycle: only overlapping groups → an empty donut with total ০, but a tile for each.
  EXPECT_EQ(overview->findChild<crm_lux::LuxCount*>(QStringLiteral("crmSegmentTotal"))->text(), u8("০"));
  for (const char* key : {"paying", "cart", "never"})
    EXPECT_TRUE(overview->findChild<crm::CrmTint*>(QStringLiteral("crmSegmentTile_") + QLatin1String(key)))
        << key;

  // No heat map, no cohorts, no risk or return lists; the rest keep their indexes.
  for (const char* name : {"crmHeatmapPanel", "crmCohortPanel", "crmAtRiskPanel", "crmCameBackPanel"})
    EXPECT_FALSE(overview->findChild<QWidget*>(QLatin1String(name))) << name;
  EXPECT_EQ(indexOf(overview->findChild<QWidget*>(QStringLiteral("crmLifecyclePanel"))), 4);
  EXPECT_EQ(indexOf(overview->returnsPanel()), 9);
  EXPECT_EQ(indexOf(overview->findChild<QWidget*>(QStringLiteral("crmGlossary"))), 10);

  // The glossary: closed, then the terms in the reply's order; no tracking line for null.
  auto* body = overview->findChild<QWidget*>(QStringLiteral("crmGlossaryBody"));
  EXPECT_FALSE(body->isVisible());
  auto* head = overview->findChild<crm_lux::LuxTapWidget*>(QStringLiteral("crmGlossaryHead"));
  QTest::mouseClick(head, Qt::LeftButton, {}, QPoint(20, head->height() / 2));
  EXPECT_TRUE(body->isVisible());
  const auto entries = body->findChildren<CommRichText*>(QStringLiteral("crmGlossaryEntry"));
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0]->plainText(), u8("খ: দ্বিতীয় অক্ষর আগে"));
  EXPECT_EQ(entries[1]->plainText(), u8("ক: প্রথম অক্ষর পরে"));
  EXPECT_FALSE(body->findChild<QWidget*>(QStringLiteral("crmTrackingSince")));

  // A tile opens its group's list with the period and no tag, whatever the group.
  auto* tile = overview->findChild<crm::CrmTint*>(QStringLiteral("crmSegmentTile_never"));
  QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(crmWait([&]() { return dynamic_cast<CrmSegmentListScreen*>(app->navigator()->top()); }));
  auto* list = dynamic_cast<CrmSegmentListScreen*>(app->navigator()->top());
  EXPECT_EQ(list->segment(), QStringLiteral("never"));
  EXPECT_EQ(list->from(), QStringLiteral("2025-03-01"));
  EXPECT_EQ(list->to(), QStringLiteral("2025-03-07"));
  EXPECT_TRUE(list->tag().isEmpty());
}

TEST_F(CrmOverviewTest, AFullReplyShowsEverySectionAndTheGlossaryStaysOpenAcrossARedraw) {
  crm::CrmOverviewPlus* overview = showOverview(kFullReply);
  ASSERT_TRUE(overview->loader()->content());
  EXPECT_EQ(overview->findChild<crm_lux::LuxGauge*>(QStringLiteral("crmHealthGauge"))->figureText(),
            u8("৬৪"));
  EXPECT_EQ(overview->findChild<crm_lux::LuxNote*>(QStringLiteral("crmWeakestNote"))->text(),
            u8("সবচেয়ে দুর্বল জায়গা: ধরে রাখা — নিচের পরামর্শগুলো আগে এটা নিয়ে।"));
  EXPECT_EQ(overview->findChild<crm_lux::LuxStat*>(QStringLiteral("crmKpiRetention"))->count()->text(),
            u8("৪২%"));
  EXPECT_EQ(overview->findChild<crm_lux::LuxStat*>(QStringLiteral("crmKpiActive"))->delta()->look().text,
            u8("নতুন"));
  EXPECT_EQ(overview->findChild<crm_lux::LuxStat*>(QStringLiteral("crmKpiActivation"))->delta()->look().text,
            u8("▲ ২৫%"));
  EXPECT_EQ(overview->findChild<crm_lux::LuxNote*>(QStringLiteral("crmActivationNote"))->text(),
            u8("নতুনদের মধ্যে প্রথম দিনেই পড়েছেন ২ জন, প্রথম সপ্তাহে ২ জন, আরও পরে ১ জন।"));
  EXPECT_EQ(overview->findChild<crm_lux::LuxCount*>(QStringLiteral("crmSegmentTotal"))->text(), u8("১০"));

  // A heat map with a short row draws; its eighth row does not count.
  auto* heat = overview->findChild<crm_lux::LuxHeatmap*>();
  ASSERT_TRUE(heat);
  EXPECT_EQ(heat->cell(0, 4), 3);
  EXPECT_EQ(heat->cell(1, 10), 0);
  EXPECT_FALSE(heat->grab().isNull());
  EXPECT_EQ(indexOf(heat), 5);

  // The cohort table: a header and two rows (the string skipped), scrolling sideways when narrow.
  const auto rows = overview->findChildren<crm::CrmCohortRow*>(QStringLiteral("crmCohortRow"));
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0]->cells()[2].text, u8("+১ সপ্তাহ"));
  EXPECT_EQ(rows[2]->cells()[2].text, u8("·"));
  EXPECT_EQ(rows[2]->cells()[3].text, u8("২০%"));
  // 75 % and 60 % look the same; 30 % lighter.
  const QImage row = rows[1]->grab().toImage();
  const auto inside = [&](int cellIndex) {
    const QRect r = rows[1]->cellRect(cellIndex);
    return row.pixelColor(r.left() + 4, r.top() + 4);
  };
  EXPECT_EQ(inside(2), inside(3));
  EXPECT_NE(inside(3), inside(4));
  EXPECT_EQ(indexOf(rows[0]), 6);

  // At risk and back again.
  const auto risk = overview->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmAtRiskRow"));
  ASSERT_EQ(risk.size(), 1);
  const auto back = overview->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmCameBackRow"));
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back[0]->property("crmSubtitle").toString(),
            u8("গিয়েছিলেন ১ ফেব্রুয়ারি ২০২৫ → ফিরলেন ২২ ফেব্রুয়ারি ২০২৫ · শেষ পড়া ৫ মার্চ ২০২৫"));
  EXPECT_EQ(back[0]->property("crmTrailing").toString(), u8("২১ দিন পর"));
  EXPECT_EQ(back[1]->property("crmSubtitle").toString(), u8("আবার পড়েছেন ৬ মার্চ ২০২৫"));
  EXPECT_TRUE(back[1]->property("crmTrailing").toString().isEmpty());
  EXPECT_EQ(indexOf(risk[0]), 7);
  EXPECT_EQ(indexOf(back[0]), 8);

  // Open the glossary, then redraw: it stays open and the returns card is the same one.
  QPointer<crm::CrmReturnsPanel> returns = overview->returnsPanel();
  auto* head = overview->findChild<crm_lux::LuxTapWidget*>(QStringLiteral("crmGlossaryHead"));
  QTest::mouseClick(head, Qt::LeftButton, {}, QPoint(20, head->height() / 2));
  // Every load of the first drawing has reached the service before the count is taken.
  ASSERT_TRUE(testsupport::waitForReplies());
  const int before = requests();
  overview->loader()->rebuild();
  testsupport::settleAndReap();
  EXPECT_TRUE(overview->findChild<QWidget*>(QStringLiteral("crmGlossaryBody"))->isVisible());
  EXPECT_EQ(overview->findChild<CommText*>(QStringLiteral("crmTrackingSince"))->text(),
            u8("ক্লিক/কার্টের মতো নতুন ঘটনা জমা হচ্ছে ১৫ জানুয়ারি ২০২৫ থেকে।"));
  ASSERT_TRUE(returns);
  EXPECT_EQ(overview->returnsPanel(), returns.data());
  testsupport::settle();
  EXPECT_EQ(requests(), before);

  // A reader at risk opens the profile; a came-back row with id 0 opens nothing.
  auto* noId = overview->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmCameBackRow")).value(1);
  ASSERT_TRUE(noId);
  QTest::mouseClick(noId, Qt::LeftButton, {}, QPoint(20, noId->height() / 2));
  testsupport::settle();
  EXPECT_EQ(app->navigator()->depth(), 1);
  auto* riskRow = overview->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmAtRiskRow")).value(0);
  ASSERT_TRUE(riskRow);
  QTest::mouseClick(riskRow, Qt::LeftButton, {}, QPoint(20, riskRow->height() / 2));
  ASSERT_TRUE(crmWait([&]() { return dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top()); }));
}

TEST_F(CrmOverviewTest, TheActivationRateIsComparedWithItsFraction) {
  // 42.6 against 42.4 (as text) is under half a percent apart: the same, not "▲ ১%".
  std::string reply = kFullReply;
  const std::string from = R"("activation_prev":{"rate":40,)";
  reply.replace(reply.find(from), from.size(), R"("activation_prev":{"rate":"42.4",)");
  const std::string rate = R"("activation":{"rate":50,)";
  reply.replace(reply.find(rate), rate.size(), R"("activation":{"rate":42.6,)");
  crm::CrmOverviewPlus* overview = showOverview(reply.c_str());
  EXPECT_EQ(overview->findChild<crm_lux::LuxStat*>(QStringLiteral("crmKpiActivation"))->delta()->look().text,
            u8("＝ একই"));
}

TEST_F(CrmOverviewTest, HealthAndInsightsStandSideBySideFrom760) {
  crm::CrmOverviewPlus* overview = showOverview(kThinReply);
  auto* row = overview->findChild<crm::CrmHealthRow*>();
  ASSERT_TRUE(row);
  auto* health = overview->findChild<QWidget*>(QStringLiteral("crmHealthCard"));
  auto* insights = overview->findChild<QWidget*>(QStringLiteral("crmInsightsCard"));
  for (const int w : {759, 760, 1100, 700}) {
    app->resize(w, 900);
    testsupport::settle();
    const bool wide = w >= 760;
    EXPECT_EQ(row->sideBySide(), wide) << w;
    const QPoint h = health->mapTo(row, QPoint(0, 0));
    const QPoint i = insights->mapTo(row, QPoint(0, 0));
    if (wide) {
      EXPECT_EQ(h.y(), i.y()) << w;
      EXPECT_GT(i.x(), h.x()) << w;
      // 5 : 6 of the width, less the gap.
      EXPECT_NEAR(double(health->width()) / insights->width(), 5.0 / 6.0, 0.03) << w;
    } else {
      EXPECT_EQ(h.x(), i.x()) << w;
      EXPECT_GT(i.y(), h.y()) << w;
    }
  }
}

TEST_F(CrmOverviewTest, ClosingMidLoadTouchesNothing) {
  FakeResponse slow = FakeResponse::json(kFullReply);
  slow.delayMs = 400;
  fake.on(QStringLiteral("crm_v2.php"), slow);
  auto* page = new Page;
  QPointer<crm::CrmOverviewPlus> overview =
      new crm::CrmOverviewPlus(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07"));
  (new QVBoxLayout(page))->addWidget(overview);
  app->navigator()->open(page, Navigator::Transition::None);
  ASSERT_TRUE(crmWait([&]() { return requests() == 1; }));
  ASSERT_TRUE(app->navigator()->pop());
  testsupport::settleAndReap();
  EXPECT_FALSE(overview);
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::processFor(600);
  EXPECT_EQ(requests(), 1);
  EXPECT_EQ(app->navigator()->depth(), 1);
}

TEST(CrmOverviewOnSample, SummaryOverviewAtTwoWidthsInBothLooks) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  const QDate today = Clock::nowUtc().addSecs(6 * 3600).date();
  for (const bool dark : {true, false})
    for (const int width : {700, 1100}) {
      ThemeNotifier::isDarkMode.set(dark);
      VellumoApp app;
      app.resize(width, 1000);
      app.show();
      auto* host = new Page;
      auto* overview =
          new crm::CrmOverviewPlus(today.addDays(-29).toString(Qt::ISODate), today.toString(Qt::ISODate));
      // In a console list, as the summary tab holds it.
      (new QVBoxLayout(host))->addWidget(crm::_list(crm_lux::Lux::now(), {}, {overview}));
      app.navigator()->replaceAll(host, Navigator::Transition::None);
      ASSERT_TRUE(crmWait([&]() { return overview->loader()->content() != nullptr; }));
      ASSERT_TRUE(crmWait(
          [&]() { return overview->returnsPanel() && overview->returnsPanel()->loader()->content(); }));
      testsupport::settle();
      const QString name = QStringLiteral("crm_overview_%1_%2").arg(dark ? "dark" : "light").arg(width);
      testsupport::renderToPng(&app, name);
      testsupport::renderToPng(overview, name + QStringLiteral("_whole"));
      testsupport::renderToPng(overview->findChild<crm::CrmHealthRow*>(), name + QStringLiteral("_health"));
      testsupport::renderToPng(overview->findChild<QWidget*>(QStringLiteral("crmCohortPanel")),
                               name + QStringLiteral("_cohorts"));
      // The sample period has figures in every section.
      for (const char* name : {"crmHeatmapPanel", "crmCohortPanel", "crmLifecyclePanel", "crmGlossary"})
        EXPECT_TRUE(overview->findChild<QWidget*>(QLatin1String(name))) << name;
      EXPECT_FALSE(overview->findChildren<crm::CrmTint*>(QStringLiteral("crmInsight")).isEmpty());
      // A cohort cell with a figure sits on gold.
      const auto rows = overview->findChildren<crm::CrmCohortRow*>(QStringLiteral("crmCohortRow"));
      ASSERT_GE(rows.size(), 2);
      const QRect r = rows[1]->cellRect(2);
      const QImage img = rows[1]->grab().toImage();
      if (rows[1]->cells()[2].bg.isValid()) {
        const QColor c = img.pixelColor(r.left() + 3, r.top() + 3);
        EXPECT_GT(c.red(), c.blue()) << width;
      }
    }
  ThemeNotifier::isDarkMode.set(true);
}

}  // namespace
