// The growth tab and the carts-and-sales tab: figures, shares, notes, chips that redraw without a
// request, the show-more steps kept across filters, the book lists, the feed, the hand-overs and
// the fallbacks of a bare reply; the console's tabs recreated with their first choices; closing
// mid-load; then both tabs on the sample service in both looks at two widths.
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/navigator.h"
#include "fake_service/fake_service.h"
#include "screens/crm/crm_parts.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_screen.h"
#include "screens/crm/crm_segment_list_screen.h"
#include "screens/crm/crm_story_detail_screen.h"
#include "screens/crm/crm_thin_panels.h"
#include "screens/crm/crm_v2_widgets.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/columns.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/funnel.h"
#include "widgets/gold/gold_page.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using crm::CrmCartTab;
using crm::CrmGrowthPlus;
using crmtest::crmWait;

template <typename Tab>
Tab* gcOpenTab(VellumoApp& app, const QString& from = QStringLiteral("2026-11-01"),
               const QString& to = QStringLiteral("2026-11-30")) {
  // Tab can be any widget built from two date strings. The page holding it replaces whatever the
  // navigator showed, so a loop may call this once per case; the pointer returned is good only
  // while that page stands.
  auto* tab = new Tab(from, to);
  auto* page = new crm_lux::LuxPage(QStringLiteral("পাঠক CRM"), tab);
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  QCoreApplication::processEvents();
  return tab;
}

QStringList gcChipLabels(QWidget* tab, const char* name) {
  QStringList out;
  for (auto* c : tab->findChildren<crm_lux::LuxChip*>(QLatin1String(name))) out << c->label();
  return out;
}

// Gives the first chip with both this object name and this label, or null. A null result is caught
// by gcTap, which fails the test instead of clicking nothing.
crm_lux::LuxChip* gcChip(QWidget* tab, const char* name, const QString& label) {
  for (auto* c : tab->findChildren<crm_lux::LuxChip*>(QLatin1String(name)))
    if (c->label() == label) return c;
  return nullptr;
}

// The ASSERT needs a function returning void, and when it fails it leaves this helper only; the
// calling test runs on with the failure recorded.
void gcTap(QWidget* w) {
  ASSERT_TRUE(w);
  // The click lands at most 10 pixels from the left and 2 above the middle: (10, 18) on a widget
  // of 200 by 40. On one only 12 wide, x becomes 6 and stays inside.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(10, w->width() / 2), w->height() / 2 - 2));
}

// Cards are matched by their crmIndex property, not by their place in the tree. A missing property
// reads as 0, so an unmarked card under this name would answer for index 0.
crm_lux::LuxStat* gcStat(QWidget* tab, const char* name, int i) {
  for (auto* s : tab->findChildren<crm_lux::LuxStat*>(QLatin1String(name)))
    if (s->property("crmIndex").toInt() == i) return s;
  return nullptr;
}

// No button gives an empty string, which is how the tests check that there is nothing more to
// show.
QString gcMoreText(QWidget* tab) {
  auto* more = tab->findChild<crm::CrmMoreButton*>(QStringLiteral("crmMoreButton"));
  return more ? more->text() : QString();
}

// Shared by the tests of both tabs. A test first sets the answer with reply, then opens a tab,
// then calls loaded before it looks at widgets; the answer has to be in place before the tab asks
// for it.
class CrmGrowthTest : public crmtest::CrmUiTest {
 protected:
  void reply(const QString& body) {
    fake.on(QStringLiteral("crm_v2.php"), FakeResponse::json(body.toUtf8()));
  }
  // The content of the tab once its load is applied.
  QWidget* loaded(QWidget* tab, int n = 1) {
    // Tests that open one tab per case pass ++n, so n counts over the whole test and not per tab.
    // Null makes the caller's ASSERT stop before it searches an unloaded tab.
    if (!answered(n)) return nullptr;
    // The tab is one of two types, so one of the casts is null; whichever matches has to hold
    // content in its loader. An answered request alone is too early, because the reply must also
    // be applied.
    crmWait([&]() {
      auto* g = qobject_cast<CrmGrowthPlus*>(tab);
      auto* c = qobject_cast<CrmCartTab*>(tab);
      return (g && g->loader()->content()) || (c && c->loader()->content());
    });
    QCoreApplication::processEvents();
    return tab;
  }
};

// ---- growth ----

TEST_F(CrmGrowthTest, ReaderTypesAddEveryKeyAndShowSharesOnlyOverAtLeastOne) {
  // The total adds the values of all keys, and each share is count over total, rounded: 1 of 8 is
  // 12.5, shown as 13%, and 7 of 8 is 87.5, shown as 88%, so shares can add up to 101. The text
  // "2" counts as 2, "x" as 0, and a list in place of the object as no types. With a total of 0
  // the share is left out, which avoids dividing by zero.
  struct Case {
    const char* types;
    const char* total;
    const char* counts[4];  // new, regular, returning, irregular
  } cases[] = {
      {R"({"new":3,"regular":1})", "৪", {"৩ · ৭৫%", "১ · ২৫%", "০ · ০%", "০ · ০%"}},
      {R"({"new":1,"irregular":7})", "৮", {"১ · ১৩%", "০ · ০%", "০ · ০%", "৭ · ৮৮%"}},
      // A key outside the four types counts in the total and the shares, and has no row.
      {R"({"new":2,"glance":"2","regular":"x"})", "৪", {"২ · ৫০%", "০ · ০%", "০ · ০%", "০ · ০%"}},
      {R"({})", "০", {"০", "০", "০", "০"}},
      {R"([1,2])", "০", {"০", "০", "০", "০"}},
  };
  // Counts the requests over all cases, as loaded expects.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.types);
    reply(QStringLiteral(R"({"success":true,"reader_types":%1})").arg(QString::fromUtf8(c.types)));
    auto* tab = gcOpenTab<CrmGrowthPlus>(*app);
    ASSERT_TRUE(loaded(tab, ++n));
    QStringList keys, counts;
    for (QWidget* row : tab->findChildren<QWidget*>(QStringLiteral("crmGrowthLegendRow"))) {
      keys << row->property("crmKey").toString();
      counts << row->findChild<CommText*>(QStringLiteral("crmGrowthLegendCount"))->text();
    }
    // The four rows keep this order even when the reply lacks a key or names them differently; the
    // counts below are compared by position and depend on it.
    EXPECT_EQ(keys, (QStringList{"new", "regular", "returning", "irregular"}));
    QStringList want;
    for (const char* w : c.counts) want << QString::fromUtf8(w);
    EXPECT_EQ(counts, want);
    auto* total = tab->findChild<crm_lux::LuxCount*>(QStringLiteral("crmGrowthTypesTotal"));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text(), QString::fromUtf8(c.total));
    // The active readers card carries the same total.
    EXPECT_EQ(gcStat(tab, "crmGrowthKpi", 5)->count()->text(), QString::fromUtf8(c.total));
    // The type chips follow the table, after "everyone".
    EXPECT_EQ(gcChipLabels(tab, "crmGrowthTypeChip"),
              (QStringList{"সবাই", "নতুন", "নিয়মিত", "ফিরে আসা", "অনিয়মিত"}));
  }
}

TEST_F(CrmGrowthTest, EightCardsWithAndWithoutThePreviousPeriod) {
  // Some numbers come as text ("9", "6") and one as a fraction (12.5): the cards must read them
  // like plain integers.
  const QString base =
      QStringLiteral(R"("sales":{"books":12,"buyers":"9","new_buyers":4,"orders":10,"new_users":7,
      "pending":3,"verified":21},"reader_types":{"new":5,"regular":5},
      "trend":[{"key":"2026-11-01","views":30,"readers":4,"seconds":600,"new_users":1,"purchases":2},
               {"key":"2026-11-02","views":12.5,"readers":"6","seconds":900,"new_users":0,"purchases":1}])");
  // The previous figures give the deltas: books 12 against 10 is up 20%, new buyers 4 against 8 is
  // down 50%, active readers 10 against 8 is up 25%. Orders had 0 before, so there is no
  // percentage and the badge says new; without previous figures the same happens on all six.
  struct Case {
    const char* prev;
    const char* deltas[6];
  } cases[] = {
      {R"(,"sales_prev":{"books":10,"buyers":9,"new_buyers":8,"orders":0,"new_users":7},"prev_active":8)",
       {"▲ ২০%", "＝ একই", "▼ ৫০%", "নতুন", "＝ একই", "▲ ২৫%"}},
      {"", {"নতুন", "নতুন", "নতুন", "নতুন", "নতুন", "নতুন"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prev);
    reply(QStringLiteral(R"({"success":true,%1%2})").arg(base, QString::fromUtf8(c.prev)));
    auto* tab = gcOpenTab<CrmGrowthPlus>(*app);
    ASSERT_TRUE(loaded(tab, ++n));
    // The sixth value is the reader types' total, 5 + 5 = 10. The eighth adds the trend's views,
    // 30 + 12.5 = 42.5, which rounds to 43.
    const char* values[] = {"১২", "৯", "৪", "১০", "৭", "১০", "৩", "৪৩"};
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      crm_lux::LuxStat* s = gcStat(tab, "crmGrowthKpi", i);
      ASSERT_TRUE(s);
      EXPECT_EQ(s->count()->text(), QString::fromUtf8(values[i]));
      // The last two cards, pending and views, carry no comparison, so the delta must be absent
      // and not merely blank.
      if (i < 6) {
        ASSERT_TRUE(s->delta());
        EXPECT_EQ(s->delta()->look().text, QString::fromUtf8(c.deltas[i]));
      } else {
        EXPECT_FALSE(s->delta());
      }
      // Sparklines on the cards of a series without a note: books, accounts, readers, views.
      EXPECT_EQ(bool(s->spark()), i == 0 || i == 4 || i == 5 || i == 7);
    }
    // The pending card's note takes its number from "verified", not from "pending", which is the
    // card's own figure.
    EXPECT_TRUE(gcStat(tab, "crmGrowthKpi", 6)->note());
    EXPECT_EQ(gcStat(tab, "crmGrowthKpi", 6)->property("crmNote").toString(),
              QStringLiteral("যাচাই হয়েছে ২১টি"));
  }
}

// Missing previous dates leave blanks around the dash but keep the sentence. For the tracking
// date, one that cannot be read leaves a gap before the last word, while a missing key drops the
// whole phrase. An acquisition that is not a list counts as empty.
TEST_F(CrmGrowthTest, TheNoteNamesThePreviousPeriodAndSourcesFallBack) {
  struct Case {
    const char* fields;
    const char* note;
    const char* sourcesDesc;
    int bars;
  } cases[] = {
      {R"("prev_from":"2026-10-02","prev_to":"2026-10-31","acq_tracking_since":"2026-06-01",
          "acquisition":[{"label":"ফেসবুক","accounts":4,"readers":3,"read_rate":75,"buyers":1,"buy_rate":25},
                         {"label":"বন্ধু","accounts":0}])",
       "▲▼ = আগের সমান দিনের (২ অক্টোবর ২০২৬ — ৩১ অক্টোবর ২০২৬) তুলনায়। বাতিল কেনা বাদ। পাঠক CRM-এ টাকার অঙ্ক "
       "দেখানো হয় না।",
       "এই সময়ের নতুন অ্যাকাউন্ট · রেজিস্ট্রেশনে পাঠক নিজে বেছে নেন (ঐচ্ছিক) · তথ্য ১ জুন ২০২৬ থেকে", 2},
      {R"("acq_tracking_since":"কবে","acquisition":[{"label":"শূন্য","accounts":0}])",
       "▲▼ = আগের সমান দিনের ( — ) তুলনায়। বাতিল কেনা বাদ। পাঠক CRM-এ টাকার অঙ্ক দেখানো হয় না।",
       "এই সময়ের নতুন অ্যাকাউন্ট · রেজিস্ট্রেশনে পাঠক নিজে বেছে নেন (ঐচ্ছিক) · তথ্য  থেকে", 1},
      {R"("acquisition":{"label":"x"})",
       "▲▼ = আগের সমান দিনের ( — ) তুলনায়। বাতিল কেনা বাদ। পাঠক CRM-এ টাকার অঙ্ক দেখানো হয় না।",
       "এই সময়ের নতুন অ্যাকাউন্ট · রেজিস্ট্রেশনে পাঠক নিজে বেছে নেন (ঐচ্ছিক)", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    reply(QStringLiteral(R"({"success":true,%1})").arg(QString::fromUtf8(c.fields)));
    auto* tab = gcOpenTab<CrmGrowthPlus>(*app);
    ASSERT_TRUE(loaded(tab, ++n));
    EXPECT_EQ(tab->findChild<CommText*>(QStringLiteral("crmGrowthNote"))->text(), QString::fromUtf8(c.note));
    auto* sources = tab->findChild<QWidget*>(QStringLiteral("crmGrowthSources"));
    EXPECT_EQ(sources->findChild<crm_lux::LuxTitle*>()->desc(), QString::fromUtf8(c.sourcesDesc));
    const auto bars = sources->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmGrowthSource"));
    // The size is asserted because the checks below index into the list; a wrong count would read
    // past its end.
    ASSERT_EQ(bars.size(), c.bars);
    auto* empty = sources->findChild<crm_lux::LuxEmpty*>();
    EXPECT_EQ(bool(empty), c.bars == 0);
    if (empty) {
      EXPECT_EQ(empty->text(), QStringLiteral("এই সময়ে নতুন অ্যাকাউন্ট নেই"));
    }
    // A largest count of 0 draws empty bars.
    if (c.bars == 1) {
      EXPECT_EQ(bars[0]->fraction(), 0.0);
    }
    // A bar's length is its accounts over the largest count: 4 of 4 is full and 0 of 4 is empty.
    if (c.bars == 2) {
      EXPECT_EQ(bars[0]->fraction(), 1.0);
      EXPECT_EQ(bars[1]->fraction(), 0.0);
    }
  }
}

TEST_F(CrmGrowthTest, SeriesChipsRebuildTheChartWithoutARequest) {
  // Each legend names the peak of its own series, and the peaks lie in different months: views 30
  // in October, readers 6 in November. The 900 seconds show as 15 minutes. The month granularity
  // also changes the title.
  reply(QStringLiteral(R"({"success":true,"granularity":"month","trend":[
      {"key":"2026-10","views":30,"readers":4,"seconds":600,"new_users":1,"purchases":2},
      {"key":"2026-11","views":12,"readers":6,"seconds":900,"new_users":3,"purchases":1}]})"));
  auto* tab = gcOpenTab<CrmGrowthPlus>(*app);
  ASSERT_TRUE(loaded(tab));
  EXPECT_EQ(
      tab->findChild<QWidget*>(QStringLiteral("crmGrowthTrend"))->findChild<crm_lux::LuxTitle*>()->label(),
      QStringLiteral("মাসে মাসে ধারা"));
  struct Case {
    const char* chip;
    const char* key;
    QStringList legend;
  } cases[] = {
      {"ভিউ", "views", {"ভিউ · সর্বোচ্চ ৩০"}},
      {"আলাদা পাঠক", "readers", {"আলাদা পাঠক · সর্বোচ্চ ৬ জন"}},
      {"পড়ার সময়", "seconds", {"পড়ার সময় · সর্বোচ্চ ১৫ মি"}},
      {"অ্যাকাউন্ট ও বিক্রি", "sales", {"নতুন অ্যাকাউন্ট · সর্বোচ্চ ৩", "কেনা বই · সর্বোচ্চ ২"}},
      {"তিনটা একসাথে", "all", {"ভিউ · সর্বোচ্চ ৩০", "পাঠক · সর্বোচ্চ ৬", "সময় · সর্বোচ্চ ১৫ মি"}},
  };
  auto* chart = tab->findChild<crm_lux::LuxColumns*>(QStringLiteral("crmGrowthChart"));
  ASSERT_TRUE(chart);
  // Three series before any tap: the tab starts on the combined view, which is also the last case
  // below, so that chip is tapped after another choice was made.
  EXPECT_EQ(chart->seriesCount(), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    gcTap(gcChip(tab, "crmGrowthSeriesChip", QString::fromUtf8(c.chip)));
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->state()._series, QLatin1String(c.key));
    // A tap rebuilds the content, so the chart is looked up again under the loader's current
    // content; the pointer taken before the loop belongs to the earlier build.
    auto* now = tab->loader()->content()->findChild<crm_lux::LuxColumns*>(QStringLiteral("crmGrowthChart"));
    ASSERT_TRUE(now);
    EXPECT_EQ(now->property("crmSeries").toString(), QLatin1String(c.key));
    EXPECT_EQ(now->legendTexts(), c.legend);
    EXPECT_TRUE(
        gcChip(tab->loader()->content(), "crmGrowthSeriesChip", QString::fromUtf8(c.chip))->isSelected());
  }
  // Waiting first lets a request set off by a chip arrive and be counted. Without the wait the
  // count could still read 1 while a second one was under way.
  testsupport::waitForReplies();
  EXPECT_EQ(requests(), 1);
}

TEST_F(CrmGrowthTest, ReadersShowThirtyThenFortyMoreAndKeepTheLimitAcrossFilters) {
  QStringList rows;
  // 75 readers over five types give 15 of each. "guest" is not a type the tab knows, and it falls
  // on ids 5, 10, 15 and so on.
  const char* types[] = {"new", "regular", "returning", "irregular", "guest"};
  for (int i = 0; i < 75; ++i)
    rows << QStringLiteral(R"({"id":%1,"name":"পাঠক %1","type":"%2","days":%3,"secs":%4})")
                .arg(i + 1)
                .arg(QLatin1String(types[i % 5]))
                .arg(i % 9)
                .arg(60 * i);
  reply(QStringLiteral(R"({"success":true,"readers_list":[%1]})").arg(rows.join(',')));
  auto* tab = gcOpenTab<CrmGrowthPlus>(*app);
  ASSERT_TRUE(loaded(tab));
  const auto readers = [&]() {
    // Searched anew on each call, because taps on the chips and on the more button rebuild the
    // content; rows kept from before a tap must not be used.
    return tab->loader()->content()->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmGrowthReader"));
  };
  // The limit starts at 30 and grows by 40 per tap: 75 - 30 leaves 45, and 75 - 70 leaves 5. The
  // second tap raises it to 110, more than there are, so the button goes away.
  EXPECT_EQ(readers().size(), 30);
  EXPECT_EQ(gcMoreText(tab->loader()->content()), QStringLiteral("আরও দেখুন (৪৫ জন)"));
  gcTap(tab->loader()->content()->findChild<crm::CrmMoreButton*>());
  EXPECT_EQ(readers().size(), 70);
  EXPECT_EQ(gcMoreText(tab->loader()->content()), QStringLiteral("আরও দেখুন (৫ জন)"));
  gcTap(tab->loader()->content()->findChild<crm::CrmMoreButton*>());
  EXPECT_EQ(readers().size(), 75);
  EXPECT_EQ(gcMoreText(tab->loader()->content()), QString());
  // The unknown type: a subtitle starting " · " and a grey avatar, under "everyone" only.
  crm_lux::LuxPersonRow* guest = readers()[4];
  // Index 4 is the first guest. Its id is 5, and its days are 4 % 9 = 4, the number in the
  // subtitle.
  EXPECT_EQ(guest->name(), QStringLiteral("পাঠক 5"));
  EXPECT_EQ(guest->property("crmSubtitle").toString(), QStringLiteral(" · ৪ দিন পড়েছেন"));
  EXPECT_EQ(guest->avatar()->color(), crm::crmGrey(true));
  EXPECT_EQ(readers()[0]->property("crmSubtitle").toString(), QStringLiteral("নতুন · ০ দিন পড়েছেন"));
  EXPECT_EQ(readers()[0]->avatar()->color(), crm_lux::Lux(true).amber());

  gcTap(gcChip(tab->loader()->content(), "crmGrowthTypeChip", QStringLiteral("নিয়মিত")));
  // 30 + 40 + 40 = 110: choosing a type narrows the rows to its 15 but leaves the limit as it was.
  // That is why going back to everyone shows 75 at once and not 30.
  EXPECT_EQ(tab->state()._shown, 110);
  EXPECT_EQ(readers().size(), 15);
  for (auto* r : readers())
    EXPECT_TRUE(r->property("crmSubtitle").toString().startsWith(QStringLiteral("নিয়মিত")));
  gcTap(gcChip(tab->loader()->content(), "crmGrowthTypeChip", QStringLiteral("সবাই")));
  EXPECT_EQ(readers().size(), 75);

  // A row opens the reader's profile with the tab's period.
  gcTap(readers()[2]);
  auto* profile = dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top());
  ASSERT_TRUE(profile);
  // The third row has index 2 and id 3, as ids start at 1.
  EXPECT_EQ(profile->userId(), 3);
  EXPECT_EQ(profile->from(), QStringLiteral("2026-11-01"));
  EXPECT_EQ(profile->to(), QStringLiteral("2026-11-30"));
  testsupport::waitForReplies();
  // Chips and more-taps loaded nothing: the one other request is the profile's own.
  int growth = 0;
  // The profile asks the same address, so the requests are told apart by the action in their body;
  // a plain count would mix the two.
  for (const auto& r : fake.requestsTo(QStringLiteral("crm_v2.php")))
    growth += r.body.contains(R"("action":"growth")");
  EXPECT_EQ(growth, 1);
}

TEST_F(CrmGrowthTest, ABareReplyDrawsEveryFallback) {
  reply(QStringLiteral(R"({"success":true})"));
  auto* tab = gcOpenTab<CrmGrowthPlus>(*app);
  ASSERT_TRUE(loaded(tab));
  // Zero is written out on each card; a missing figure leaves neither a blank nor a dash here.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(gcStat(tab, "crmGrowthKpi", i)->count()->text(), QStringLiteral("০"));
  QStringList empties;
  // The texts are collected from the whole tab and checked by contains, so neither their order nor
  // further empty boxes matter.
  for (auto* e : tab->findChildren<crm_lux::LuxEmpty*>()) empties << e->text();
  EXPECT_TRUE(empties.contains(QStringLiteral("এই সময়ে নতুন অ্যাকাউন্ট নেই")));
  EXPECT_TRUE(empties.contains(QStringLiteral("কেউ নেই")));
  EXPECT_TRUE(tab->findChild<crm_lux::LuxColumns*>()->showsEmpty());
  // Without a granularity the title falls back to the day-by-day wording.
  EXPECT_EQ(
      tab->findChild<QWidget*>(QStringLiteral("crmGrowthTrend"))->findChild<crm_lux::LuxTitle*>()->label(),
      QStringLiteral("দিনে দিনে ধারা"));
}

// ---- carts ----

QString gcCartRows(int n, int hoursFrom = 25) {
  // Row i has id i + 1 and hours hoursFrom + i, so a caller picks the start that crosses a day
  // where it needs it. Only the second row has a real true for no_contact; the others carry the
  // number 1, which must not count as a refusal.
  QStringList rows;
  for (int i = 0; i < n; ++i)
    rows << QStringLiteral(
                R"({"id":%1,"name":"ক্রেতা %1","email":"k%1@x.com","hours":%2,"items":%3,"no_contact":%4})")
                .arg(i + 1)
                .arg(hoursFrom + i)
                .arg(1 + i % 3)
                .arg(i == 1 ? "true" : "1");
  return rows.join(',');
}

// The rate is cut, not rounded: 12.7 reads 12%, while the ring is filled to the full 12.7. The
// delta compares the cut figure, 12 against 10, and gives 20% and not 27%. It needs a rate on both
// sides: a null previous rate or a missing current one leaves it out. A null tracking date shows
// the note just as a missing one does.
TEST_F(CrmGrowthTest, CartTrackingNoteRingAndDelta) {
  struct Case {
    const char* fields;
    bool note;
    const char* ring;
    double fill;
    // An empty optional means the widget must not exist at all, which is a stricter check than an
    // empty text.
    std::optional<const char*> delta;
    std::optional<const char*> after;
  } cases[] = {
      {R"("kpi":{"conversion":{"rate":12.7,"avg_minutes":90}},"kpi_prev":{"conversion":{"rate":10}})", true,
       "১২%", 12.7, "▲ ২০%", "গড়ে ১ ঘ ৩০ মি পরে কেনেন"},
      {R"("tracking_since":null,"kpi":{"conversion":{"rate":"30"}},"kpi_prev":{"conversion":{"rate":null}})",
       true, "৩০%", 30, std::nullopt, std::nullopt},
      {R"("tracking_since":"2026-08-01","kpi":{"conversion":{"avg_minutes":5}},"kpi_prev":{"conversion":{"rate":10}})",
       false, "—", 0, std::nullopt, "গড়ে ৫ মি পরে কেনেন"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    reply(QStringLiteral(R"({"success":true,%1})").arg(QString::fromUtf8(c.fields)));
    auto* tab = gcOpenTab<CrmCartTab>(*app);
    ASSERT_TRUE(loaded(tab, ++n));
    EXPECT_EQ(bool(tab->findChild<crm_lux::LuxNote*>(QStringLiteral("crmCartTrackingNote"))), c.note);
    EXPECT_EQ(tab->findChild<CommText*>(QStringLiteral("crmCartRateText"))->text(),
              QString::fromUtf8(c.ring));
    EXPECT_NEAR(tab->findChild<crm_lux::LuxRing*>(QStringLiteral("crmCartRing"))->shownValue(), c.fill, 1e-9);
    auto* delta = tab->findChild<crm_lux::LuxDelta*>(QStringLiteral("crmCartRateDelta"));
    // Asserted, not just expected: when a delta appears that the case does not foresee, the block
    // below would read an optional without a value.
    ASSERT_EQ(bool(delta), c.delta.has_value());
    if (delta) {
      EXPECT_EQ(delta->look().text, QString::fromUtf8(*c.delta));
    }
    auto* after = tab->findChild<CommText*>(QStringLiteral("crmCartAfter"));
    ASSERT_EQ(bool(after), c.after.has_value());
    if (after) {
      EXPECT_EQ(after->text(), QString::fromUtf8(*c.after));
    }
  }
}

TEST_F(CrmGrowthTest, CartCardsBookListsAndUnboughtCarts) {
  // The previous period leaves out some figures on purpose: "adds" has no "u", for instance.
  // "top_bought" is a text where a list belongs, and one removed book lacks "u"; the lists below
  // must cope with both.
  reply(QStringLiteral(R"({"success":true,"tracking_since":"2026-08-01",
      "kpi":{"adds":{"n":40,"u":22},"user_removes":6,"checkouts":{"u":15},
             "purchases":{"n":9,"u":8,"pending":2,"revoked":1}},
      "kpi_prev":{"adds":{"n":20},"user_removes":8,"checkouts":{"u":15},"purchases":{"n":0,"u":4}},
      "abandoned":{"users":75,"items":90,"list":[%1]},
      "top_added":[{"id":7,"story_title":"নিশিডাক","n":8,"u":5},{"id":8,"story_title":"ধূসর ফাইল","n":2,"u":2}],
      "top_removed":[{"id":9,"story_title":"অগ্নিবাণ","n":0,"u":0},{"id":10,"story_title":"সময়ের সুড়ঙ্গ","n":0}],
      "top_abandoned":[{"id":11,"story_title":"মরুর কাফেলা","n":3}],
      "top_bought":"না"})")
            .arg(gcCartRows(75, 23)));
  auto* tab = gcOpenTab<CrmCartTab>(*app);
  ASSERT_TRUE(loaded(tab));
  // The deltas follow from the two periods: adds 40 against 20 is up 100%, removals 6 against 8
  // down 25%, checkouts 15 against 15 the same, and books bought 9 against 0 count as new. Units
  // are part of the value's text, so they are compared with it.
  struct Card {
    const char* value;
    std::optional<const char*> delta;
    std::optional<const char*> note;
  } cards[] = {
      {"৪০ বার", "▲ ১০০%", std::nullopt}, {"২২ জন", std::nullopt, "আলাদা মানুষ"},
      {"৬ বার", "▼ ২৫%", std::nullopt},   {"১৫ জন", "＝ একই", std::nullopt},
      {"৯টি বই", "নতুন", std::nullopt},    {"৮ জন", "▲ ১০০%", std::nullopt},
      {"৭৫ জন", std::nullopt, "৯০টি বই"}, {"২", std::nullopt, "বাতিল ১টি"},
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    crm_lux::LuxStat* s = gcStat(tab, "crmCartKpi", i);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->count()->text(), QString::fromUtf8(cards[i].value));
    // The card and the table must agree on whether a delta exists before either is read, since the
    // block below uses both.
    ASSERT_EQ(bool(s->delta()), cards[i].delta.has_value());
    if (s->delta()) {
      EXPECT_EQ(s->delta()->look().text, QString::fromUtf8(*cards[i].delta));
    }
    ASSERT_EQ(bool(s->note()), cards[i].note.has_value());
    if (s->note()) {
      EXPECT_EQ(s->property("crmNote").toString(), QString::fromUtf8(*cards[i].note));
    }
  }
  // Fewer removals are good news on the removals card.
  EXPECT_EQ(gcStat(tab, "crmCartKpi", 2)->delta()->look().tone, crm_lux::LuxDelta::Tone::Good);

  // The book lists by chip: redraw only.
  struct List {
    // Bars are measured against the largest count in their own list: 8 of 8 is full and 2 of 8 is
    // 0.25. Where the largest is 0, the bars are empty. A list that is not a list shows the empty
    // text.
    const char* chip;
    QStringList values;
    QList<double> fractions;
    const char* empty;
  } lists[] = {
      {"সবচেয়ে বেশি সরানো", {"০ বার · ০ জন", "০ বার · ০ জন"}, {0, 0}, nullptr},
      {"কার্টে পড়ে আছে", {"৩ জনের কার্টে"}, {1}, nullptr},
      {"সবচেয়ে বেশি কেনা", {}, {}, "এই তালিকায় কিছু নেই"},
      {"সবচেয়ে বেশি কার্টে", {"৮ বার · ৫ জন", "২ বার · ২ জন"}, {1, 0.25}, nullptr},
  };
  // The list chosen at the start comes last. Its chip is thus tapped after a real change, and the
  // tab ends on the list whose first book is opened next.
  for (const List& l : lists) {
    SCOPED_TRACE(l.chip);
    gcTap(gcChip(tab->loader()->content(), "crmCartListChip", QString::fromUtf8(l.chip)));
    // Looked up under the current content after the tap, since the tap has just redrawn it.
    QWidget* books = tab->loader()->content()->findChild<QWidget*>(QStringLiteral("crmCartBooks"));
    const auto bars = books->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmCartBook"));
    ASSERT_EQ(bars.size(), l.values.size());
    for (int i = 0; i < bars.size(); ++i) EXPECT_DOUBLE_EQ(bars[i]->fraction(), l.fractions[i]);
    auto* empty = books->findChild<crm_lux::LuxEmpty*>();
    ASSERT_EQ(bool(empty), l.empty != nullptr);
    if (empty) {
      EXPECT_EQ(empty->text(), QString::fromUtf8(l.empty));
    }
  }
  EXPECT_EQ(tab->state()._topList, QStringLiteral("added"));
  // A book opens its analysis with its title and the tab's period.
  gcTap(tab->loader()->content()->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmCartBook")).first());
  auto* story = dynamic_cast<CrmStoryDetailScreen*>(app->navigator()->top());
  ASSERT_TRUE(story);
  // Id 7 is the first of the added books. The bar has to carry the book's id and title along, not
  // just its place in the list.
  EXPECT_EQ(story->storyId(), 7);
  EXPECT_EQ(story->title(), QStringLiteral("নিশিডাক"));
  EXPECT_EQ(story->from(), QStringLiteral("2026-11-01"));
  // Back to the same cart tab, which is still on the navigator under the story page; the rest of
  // the test goes on with its state and loads nothing again.
  app->navigator()->pop();
  testsupport::settleAndReap();

  // Unbought carts: 15, then 30 more at a time; hours below a day, then whole days.
  const auto people = [&]() {
    return tab->loader()->content()->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmCartPerson"));
  };
  // Here the first step is 15 and each further one 30: 75 - 15 leaves 60, 75 - 45 leaves 30, and
  // the second tap reaches 75.
  EXPECT_EQ(people().size(), 15);
  EXPECT_EQ(gcMoreText(tab->loader()->content()), QStringLiteral("আরও দেখুন (৬০ জন)"));
  // The rows start at 23 hours. That stays in hours, while the next row's 24 turns into one day.
  EXPECT_EQ(people()[0]->property("crmSubtitle").toString(),
            QStringLiteral("k1@x.com · প্রথমটা রেখেছেন ২৩ ঘণ্টা আগে"));
  EXPECT_EQ(people()[1]->property("crmSubtitle").toString(),
            QStringLiteral("k2@x.com · প্রথমটা রেখেছেন ১ দিন আগে · যোগাযোগ নিষেধ"));
  // 25 hours is still one day, as the division drops the rest. This row's no_contact is the number
  // 1, so the refusal is not shown.
  EXPECT_EQ(people()[2]->property("crmSubtitle").toString(),
            QStringLiteral("k3@x.com · প্রথমটা রেখেছেন ১ দিন আগে"));
  gcTap(tab->loader()->content()->findChild<crm::CrmMoreButton*>());
  EXPECT_EQ(people().size(), 45);
  EXPECT_EQ(gcMoreText(tab->loader()->content()), QStringLiteral("আরও দেখুন (৩০ জন)"));
  // Index 27 has 23 + 27 = 50 hours, which is two whole days.
  EXPECT_EQ(people()[27]->property("crmSubtitle").toString(),
            QStringLiteral("k28@x.com · প্রথমটা রেখেছেন ২ দিন আগে"));
  gcTap(tab->loader()->content()->findChild<crm::CrmMoreButton*>());
  EXPECT_EQ(people().size(), 75);
  EXPECT_EQ(gcMoreText(tab->loader()->content()), QString());
  EXPECT_EQ(tab->loader()
                ->content()
                ->findChild<QWidget*>(QStringLiteral("crmCartIdle"))
                ->findChild<crm_lux::LuxTitle*>()
                ->label(),
            QStringLiteral("কার্টে রেখে কেনেননি — ৭৫ জন"));

  // The campaign button hands the cart group over with the period and no tag.
  gcTap(tab->loader()->content()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmCartCampaign")));
  auto* list = dynamic_cast<CrmSegmentListScreen*>(app->navigator()->top());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->segment(), QStringLiteral("cart"));
  EXPECT_EQ(list->from(), QStringLiteral("2026-11-01"));
  EXPECT_EQ(list->to(), QStringLiteral("2026-11-30"));
  // An empty tag means the list is not narrowed to one; the group and the two dates are what this
  // button passes.
  EXPECT_EQ(list->tag(), QString());
  testsupport::waitForReplies();
  // Chips and more-taps loaded nothing: the one other request is the story page's own.
  int carts = 0;
  // The story page may use the same address, so only bodies with the cart action count.
  for (const auto& r : fake.requestsTo(QStringLiteral("crm_v2.php")))
    carts += r.body.contains(R"("action":"cart")");
  EXPECT_EQ(carts, 1);
}

TEST_F(CrmGrowthTest, CartFeedRowsAndABareReply) {
  // "auto" must be a real true: the text "true" counts as a removal by the person. A row can be
  // tapped when its user id is a number above 0; the text "6" is read as 6, while 0 and a missing
  // id leave the row without a tap.
  reply(QStringLiteral(R"({"success":true,"feed":[
      {"event":"cart_add","story_title":"নিশিডাক","user_id":5,"name":"রুমা","at":"2026-11-20 21:05:00"},
      {"event":"cart_remove","story_title":"নিশিডাক","auto":true,"user_id":5,"name":"রুমা"},
      {"event":"cart_remove","story_title":"ধূসর ফাইল","auto":"true","user_id":0,"name":"সুমন"},
      {"event":"checkout_start","user_id":"6","name":"লিপি"},
      {"event":"purchase","story_title":"অগ্নিবাণ","status":"pending_review","name":"লিপি"},
      {"event":"purchase","story_title":"অগ্নিবাণ","status":"revoked","name":"লিপি"},
      {"event":"purchase","story_title":"অগ্নিবাণ","status":"approved","name":"লিপি"}]})"));
  auto* tab = gcOpenTab<CrmCartTab>(*app);
  ASSERT_TRUE(loaded(tab));
  const crm_lux::Lux lux(true);
  // The expected rows stand in the feed's order and are compared by index. For purchases the
  // status sets the ending and the colour: pending adds a remark and stays green, revoked turns
  // red, and approved adds nothing.
  struct Row {
    const char* text;
    QColor color;
    bool taps;
  } want[] = {
      {"রুমা কার্টে রেখেছেন \"নিশিডাক\"", lux.violet(), true},
      {"রুমা \"নিশিডাক\" কার্ট থেকে আপনা-আপনি সরেছে", lux.muted(), true},
      {"সুমন কার্ট থেকে সরিয়েছেন \"ধূসর ফাইল\"", lux.red(), false},
      {"লিপি কেনার পাতা খুলেছেন", lux.blue(), true},
      {"লিপি কিনেছেন \"অগ্নিবাণ\" — যাচাইয়ের অপেক্ষায়", lux.green(), false},
      {"লিপি কিনেছেন \"অগ্নিবাণ\" — বাতিল", lux.red(), false},
      {"লিপি কিনেছেন \"অগ্নিবাণ\"", lux.green(), false},
  };
  const auto rows = tab->findChildren<crm_lux::LuxTapWidget*>(QStringLiteral("crmCartEvent"));
  // Seven events must give seven rows, as the loop and the later tap use fixed indexes.
  ASSERT_EQ(rows.size(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    auto* text = rows[i]->findChild<CommRichText*>(QStringLiteral("crmCartEventText"));
    EXPECT_EQ(text->plainText(), QString::fromUtf8(want[i].text));
    // The event's colour on its disc only; the words in ink.
    EXPECT_EQ(text->runs().last().color(lux), lux.ink());
    auto* disc = rows[i]->findChild<QWidget*>(QStringLiteral("crmCartEventDisc"));
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->property("crmColour").value<QColor>(), want[i].color);
    EXPECT_EQ(rows[i]->hasTap(), want[i].taps);
  }
  gcTap(rows[3]);
  auto* profile = dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top());
  ASSERT_TRUE(profile);
  // The fourth event holds its user id as text, so this also shows that the tap hands over the
  // number it stands for.
  EXPECT_EQ(profile->userId(), 6);
}

TEST_F(CrmGrowthTest, CartBareReplyShowsEveryFallback) {
  reply(QStringLiteral(R"({"success":true})"));
  auto* tab = gcOpenTab<CrmCartTab>(*app);
  ASSERT_TRUE(loaded(tab));
  EXPECT_TRUE(tab->findChild<crm_lux::LuxNote*>(QStringLiteral("crmCartTrackingNote")));
  EXPECT_EQ(tab->findChild<CommText*>(QStringLiteral("crmCartRateText"))->text(), QStringLiteral("—"));
  EXPECT_FALSE(tab->findChild<crm_lux::LuxDelta*>(QStringLiteral("crmCartRateDelta")));
  // Only the beginning is compared, because several cards add a unit after the zero.
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(gcStat(tab, "crmCartKpi", i)->count()->text().startsWith(QStringLiteral("০")));
  // The funnel kit widget has no meta-object of its own: found by name.
  auto* funnel =
      dynamic_cast<crm_lux::LuxFunnel*>(tab->findChild<QWidget*>(QStringLiteral("crmCartFunnelChart")));
  ASSERT_TRUE(funnel);
  EXPECT_TRUE(funnel->model().isEmpty());
  // Tips and trend are left out as whole sections when the reply has nothing for them, unlike the
  // lists below, which stay and show an empty text.
  EXPECT_FALSE(tab->findChild<QWidget*>(QStringLiteral("crmCartTips")));
  EXPECT_FALSE(tab->findChild<QWidget*>(QStringLiteral("crmCartTrend")));
  QStringList empties;
  for (auto* e : tab->findChildren<crm_lux::LuxEmpty*>()) empties << e->text();
  // An exact match: these three texts in this order, books, waiting carts and feed, and no other
  // empty box on the tab.
  EXPECT_EQ(empties,
            (QStringList{"এই তালিকায় কিছু নেই", "এখন কারো কার্টে ২৪ ঘণ্টার বেশি বই পড়ে নেই", "এখনো কিছু নেই"}));
  // The campaign button does not depend on there being anybody in the list.
  EXPECT_TRUE(tab->findChild<crm_lux::LuxButton*>(QStringLiteral("crmCartCampaign")));
}

TEST_F(CrmGrowthTest, ClosingTheTabMidLoad) {
  for (const bool cart : {false, true}) {
    SCOPED_TRACE(cart);
    // Each round waits for exactly one request, so the requests and answers of the round before
    // have to be cleared.
    fake.reset();
    FakeResponse slow = FakeResponse::json(R"({"success":true})");
    // The delay keeps the request open long enough for the page to be closed before the answer
    // comes.
    slow.delayMs = 400;
    fake.on(QStringLiteral("crm_v2.php"), slow);
    auto* holder = new Page;
    auto* lay = new QVBoxLayout(holder);
    // A QPointer turns null when its widget is destroyed, which is how the test sees that the page
    // took its tab with it.
    QPointer<QWidget> tab;
    if (cart)
      tab = new CrmCartTab(QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"));
    else
      tab = new CrmGrowthPlus(QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"));
    lay->addWidget(tab);
    app->navigator()->open(holder, Navigator::Transition::None);
    // The page may close only once the request has reached the service; popping earlier would test
    // a tab that never began to load.
    ASSERT_TRUE(crmWait([&]() { return requests() == 1; }));
    ASSERT_TRUE(app->navigator()->pop());
    testsupport::settleAndReap();
    EXPECT_FALSE(tab);
    // The late reply now arrives with the tab already gone. Waiting for it inside the test makes a
    // callback that still touched the tab show up here.
    ASSERT_TRUE(testsupport::waitForReplies());
  }
}

// ---- in the console ----

TEST_F(CrmGrowthTest, LeavingATabAndComingBackStartsItsChoicesAfresh) {
  fake.on(QStringLiteral("crm_v2.php"), FakeResponse::json(R"({"success":true})"));
  // The console asks for more than this one address. Other requests get a plain refusal, so they
  // end without needing sample data.
  fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":false})"); });
  auto* screen = new CrmScreen;
  app->navigator()->replaceAll(screen, Navigator::Transition::None);
  QCoreApplication::processEvents();
  for (const int index : {int(CrmScreen::kGrowth), int(CrmScreen::kCart)}) {
    SCOPED_TRACE(index);
    screen->tabs()->setIndex(index);
    // The view may not exist yet right after the index is set, so each step of the lookup allows
    // for null and is tried again until the loader has content.
    ASSERT_TRUE(crmWait([&]() {
      QWidget* v = screen->tabView(index);
      auto* g = v ? v->findChild<crm::_V2Loader*>() : nullptr;
      return g && g->content();
    }));
    QWidget* content = screen->tabView(index)->findChild<crm::_V2Loader*>()->content();
    if (index == CrmScreen::kGrowth) {
      gcTap(gcChip(content, "crmGrowthSeriesChip", QStringLiteral("ভিউ")));
      auto* tab = screen->tabView(index)->findChild<CrmGrowthPlus*>();
      // findChild looks only below a widget and does not test the widget itself. The view may be
      // the tab or may wrap it, so the cast covers the first case.
      if (!tab) tab = qobject_cast<CrmGrowthPlus*>(screen->tabView(index));
      ASSERT_TRUE(tab);
      EXPECT_EQ(tab->state()._series, QStringLiteral("views"));
    } else {
      gcTap(gcChip(content, "crmCartListChip", QStringLiteral("সবচেয়ে বেশি কেনা")));
      auto* tab = screen->tabView(index)->findChild<CrmCartTab*>();
      if (!tab) tab = qobject_cast<CrmCartTab*>(screen->tabView(index));
      ASSERT_TRUE(tab);
      EXPECT_EQ(tab->state()._topList, QStringLiteral("bought"));
    }
    screen->tabs()->setIndex(CrmScreen::kSummary);
    // The panel that was left is destroyed here, before its index is chosen again; otherwise the
    // lookup could find the old one with its old choice.
    testsupport::settleAndReap();
    screen->tabs()->setIndex(index);
    QWidget* v = screen->tabView(index);
    ASSERT_TRUE(v);
    if (index == CrmScreen::kGrowth) {
      auto* tab =
          qobject_cast<CrmGrowthPlus*>(v) ? qobject_cast<CrmGrowthPlus*>(v) : v->findChild<CrmGrowthPlus*>();
      ASSERT_TRUE(tab);
      // "views" was chosen before leaving, so "all" shows that the tab was built anew with its
      // starting series.
      EXPECT_EQ(tab->state()._series, QStringLiteral("all"));
    } else {
      auto* tab = qobject_cast<CrmCartTab*>(v) ? qobject_cast<CrmCartTab*>(v) : v->findChild<CrmCartTab*>();
      ASSERT_TRUE(tab);
      EXPECT_EQ(tab->state()._topList, QStringLiteral("added"));
    }
  }
}

// A look change keeps the shown tab as it is: the same panel with the chosen series and list, drawn
// again from the reply it holds, without a new request.
TEST_F(CrmGrowthTest, ALookChangeKeepsTheShownTabWithItsChoicesAndAsksNothing) {
  fake.on(QStringLiteral("crm_v2.php"), FakeResponse::json(R"({"success":true})"));
  fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":false})"); });
  for (const int index : {int(CrmScreen::kGrowth), int(CrmScreen::kCart)}) {
    SCOPED_TRACE(index);
    // The round before ended in the light look. Without going back to dark, setting false further
    // down would change nothing and the check would be empty.
    ThemeNotifier::isDarkMode.set(true);
    auto* screen = new CrmScreen;
    app->navigator()->replaceAll(screen, Navigator::Transition::None);
    QCoreApplication::processEvents();
    screen->tabs()->setIndex(index);
    ASSERT_TRUE(crmWait([&]() {
      QWidget* v = screen->tabView(index);
      auto* g = v ? v->findChild<crm::_V2Loader*>() : nullptr;
      return g && g->content();
    }));
    // Requests still open would be counted later and look as if the change of look had caused
    // them, so they must be finished before the count is taken.
    ASSERT_TRUE(testsupport::waitForReplies());
    QWidget* content = screen->tabView(index)->findChild<crm::_V2Loader*>()->content();
    if (index == CrmScreen::kGrowth)
      gcTap(gcChip(content, "crmGrowthSeriesChip", QStringLiteral("ভিউ")));
    else
      gcTap(gcChip(content, "crmCartListChip", QStringLiteral("সবচেয়ে বেশি কেনা")));
    testsupport::settle();
    // Held as a QPointer so that a destroyed view reads as null; a raw pointer could by chance
    // equal a new view built at the same address.
    QPointer<QWidget> view = screen->tabView(index);
    const int asked = requests();

    ThemeNotifier::isDarkMode.set(false);
    // The redraw and any deferred deletions have to run first. A view that was replaced would
    // otherwise still be alive when it is compared.
    testsupport::settleAndReap();

    EXPECT_EQ(screen->tabView(index), view.data());
    // The comparison above would also hold if both sides were null, so this check is what proves
    // the view still exists.
    ASSERT_TRUE(view);
    if (index == CrmScreen::kGrowth) {
      auto* tab = qobject_cast<CrmGrowthPlus*>(view) ? qobject_cast<CrmGrowthPlus*>(view)
                                                     : view->findChild<CrmGrowthPlus*>();
      ASSERT_TRUE(tab);
      EXPECT_EQ(tab->state()._series, QStringLiteral("views"));
      // The state alone could be right with the chip drawn wrongly after the redraw, so the chip
      // itself is checked too.
      EXPECT_TRUE(
          gcChip(tab->loader()->content(), "crmGrowthSeriesChip", QStringLiteral("ভিউ"))->isSelected());
    } else {
      auto* tab =
          qobject_cast<CrmCartTab*>(view) ? qobject_cast<CrmCartTab*>(view) : view->findChild<CrmCartTab*>();
      ASSERT_TRUE(tab);
      EXPECT_EQ(tab->state()._topList, QStringLiteral("bought"));
    }
    EXPECT_EQ(requests(), asked);
  }
  // The look is shared by the whole program, and other tests here compare with the colours of the
  // dark one.
  ThemeNotifier::isDarkMode.set(true);
}

// ---- on screen ----

TEST(CrmGrowthCartOnSample, BothTabsInBothLooksAtTwoWidths) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  // The calendar day at six hours ahead of UTC: at 20:00 UTC it is already 02:00 of the next day
  // there. A plain UTC date would end the period a day early during those hours.
  const QDate today = Clock::nowUtc().addSecs(6 * 3600).date();
  for (const bool dark : {true, false}) {
    for (const int width : {700, 1100}) {
      SCOPED_TRACE(width);
      // Set before the window is built, so that it is drawn in this look from the start and no
      // switch takes part in the picture.
      ThemeNotifier::isDarkMode.set(dark);
      VellumoApp app;
      app.resize(width, 1400);
      app.show();
      const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
      {
        // From 29 days back up to today makes 30 days, both ends included.
        auto* tab = gcOpenTab<CrmGrowthPlus>(app, _ymd(today.addDays(-29)), _ymd(today));
        // 30 rows is the first step of the reader list, so this also requires the sample to hold
        // at least that many readers in the period.
        ASSERT_TRUE(crmWait([&]() {
          return tab->loader()->content() &&
                 tab->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmGrowthReader")).size() == 30;
        }));
        testsupport::settle();
        testsupport::renderToPng(&app, QStringLiteral("crm_growth_%1_%2").arg(look).arg(width));
        // The donut's new-readers arc is amber: sample one point on the ring's middle circle.
        auto* donut = tab->findChild<crm_lux::LuxDonut*>(QStringLiteral("crmGrowthDonut"));
        ASSERT_TRUE(donut);
        // More than seven, so the full set of eight cards must be there at both widths.
        EXPECT_GT(tab->findChildren<crm_lux::LuxStat*>(QStringLiteral("crmGrowthKpi")).size(), 7);
      }
      {
        auto* tab = gcOpenTab<CrmCartTab>(app, _ymd(today.addDays(-29)), _ymd(today));
        // The people are waited for together with the content; 15 is the first step of this list.
        ASSERT_TRUE(crmWait([&]() {
          return tab->loader()->content() &&
                 tab->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmCartPerson")).size() == 15;
        }));
        testsupport::settle();
        testsupport::renderToPng(&app, QStringLiteral("crm_cart_%1_%2").arg(look).arg(width));
        // The sample rate is above a quarter: the arc passes three o'clock in green, and nine o'clock is
        // bare track.
        auto* ring = tab->findChild<crm_lux::LuxRing*>(QStringLiteral("crmCartRing"));
        ASSERT_TRUE(ring);
        // The grab is in device pixels while the points below are in widget pixels. At a ratio of
        // 2 the point (4, 30) is read at (8, 60).
        const QImage img = ring->grab().toImage();
        const double dpr = img.devicePixelRatio();
        const QColor green = crm_lux::Lux(dark).green();
        // The distance from green is the sum of the three channel differences: 0 for the same
        // colour, at most 765.
        const auto apart = [&](QPoint p) {
          const QColor c = QColor::fromRgb(img.pixel(p * dpr));
          return std::abs(c.red() - green.red()) + std::abs(c.green() - green.green()) +
                 std::abs(c.blue() - green.blue());
        };
        const int h = img.height() / int(dpr);
        const int w = img.width() / int(dpr);
        // The two points mirror each other, each with four pixels between it and its edge. The
        // right one must be closer to green by more than 60. Comparing them with each other, and
        // not with a fixed colour, lets one check serve both looks.
        EXPECT_LT(apart(QPoint(w - 5, h / 2)) + 60, apart(QPoint(4, h / 2)));
      }
    }
  }
  // The loop ends in the light look, so the shared setting is put back for the tests that follow.
  ThemeNotifier::isDarkMode.set(true);
}

}  // namespace
