// The statistics tab of the work report page against the fake service: tiles against the previous
// period, the revision rate, the queue per stage, the writers, the trend bars, the pull that reloads
// without asking, the two ways on; renders in both looks.
#include "core/ui/scroll_list.h"
#include "widgets/colour_label.h"
#include "screens/reports/work_report_stats.h"
#include "widgets/colour_label.h"
#include "work_report_fixture.h"

namespace {

// Each test fills the fake's reply fields first and then opens or reloads, since the widgets are
// built from the reply. An ASSERT inside the helpers leaves only the helper, so a failed load does
// not stop the calling test by itself.
class WorkReportStatsTest : public WorkReportTest {
 protected:
  void openStats(int width = 720, int height = 1600) {
    open(width, height);
    ASSERT_TRUE(idle());
  }
  void reload() {
    page->_reload();
    ASSERT_TRUE(idle());
  }
  // The content is swapped as the tab goes between spinner, error and figures, so it is fetched on
  // each use. A widget found before a reload must not be used after it.
  QWidget* stats() const { return page->statsContent(); }
  // A tile by its caption.
  QWidget* tile(const QString& label) const {
    // The first tile with the caption wins, which matters for a caption that appears in two cards.
    for (QWidget* t : stats()->findChildren<QWidget*>(QStringLiteral("tile"))) {
      auto* l = t->findChild<QLabel*>(QStringLiteral("tileLabel"));
      if (l && l->text() == label) return t;
    }
    return nullptr;
  }
  // A missing parent or label gives a marker text, so an absent label can be told from one that is
  // there but empty.
  static QString text(QWidget* in, const char* name) {
    auto* l = in ? in->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return l ? l->text() : QStringLiteral("<none>");
  }
  // Here a missing label gives an empty string, the same as a label without a style; compare it
  // only with a rule that is not empty.
  static QString style(QWidget* in, const char* name) {
    auto* l = in ? in->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return l ? l->styleSheet() : QString();
  }
  // Unlike the two helpers above, this one needs a parent that exists.
  static QStringList texts(QWidget* in, const char* name) {
    QStringList out;
    for (QLabel* l : in->findChildren<QLabel*>(QString::fromLatin1(name))) out << l->text();
    return out;
  }
};

TEST_F(WorkReportStatsTest, TilesAgainstThePreviousPeriod) {
  // Figures for new stories and new episodes are left out on purpose: their tile must show a dash,
  // not a zero, and no change.
  now = Json{{"stories_approved", 12}, {"episodes_approved", 30}, {"avg_approve_hours", 30.5},
             {"revision_episodes", 3}, {"reviewed_episodes", 9},  {"active_writers", 4},
             {"publish_days", 5}};
  reportExtra = Json{{"prev_from", "2025-02-24"},
                     {"prev_to", "2025-03-02"},
                     {"prev",
                      {{"stories_approved", 10},
                       {"avg_approve_hours", 24},
                       {"revision_episodes", 1},
                       {"reviewed_episodes", 2},
                       {"publish_days", "5"}}}};
  openStats();
  EXPECT_EQ(text(stats(), "compareNote"),
            u8("▲ বেড়েছে · ▼ কমেছে — তুলনা করা হয়েছে গত সপ্তাহের সাথে (২৪ ফেব্রুয়ারি ২০২৫ – ২ মার্চ ২০২৫)"));
  const QColor green = QColor::fromRgba(0xFF2E9E5B), red = QColor::fromRgba(0xFFD64545);
  // The changes are this period minus the previous one: 12 − 10 gives +২, 30.5 − 24 gives +৬.৫.
  // Colour follows meaning, not direction: a longer approval time rises in red, while a revision
  // rate falling from 33% to 25%, −৮, is green.
  const struct {
    const char* label;
    const char* value;
    const char* sub;     // "<none>": none
    const char* change;  // "<none>": none
    QColor colour;
    const char* prev;
  } tiles[] = {
      {"গল্প আপলোড (Approve)", "১২", "পর্ব: ৩০", "▲ +২", green, "গত সপ্তাহে: ১০"},
      {"নতুন গল্প জমা এসেছে", "—", "নতুন পর্ব: —", "<none>", {}, "<none>"},
      {"জমা থেকে Approve — গড় সময়", "৩০.৫ ঘণ্টা", "<none>", "▲ +৬.৫", red, "গত সপ্তাহে: ২৪ ঘণ্টা"},
      // 3 of 12 against 1 of 3: down, which is good here.
      {"সংশোধনে ফেরত যাওয়ার হার", "২৫%", "রিভিউ হওয়া পর্বের মধ্যে যতটা ফেরত গেছে", "▼ −৮", green,
       "গত সপ্তাহে: ৩৩%"},
      // A previous figure sent as text is no figure.
      {"যত দিন গল্প প্রকাশ হয়েছে", "৫ দিন", "নিয়মিত প্রকাশের মাপ", "<none>", {}, "<none>"},
      {"সক্রিয় লেখক (পর্ব জমা দিয়েছেন)", "৪", "<none>", "<none>", {}, "<none>"},
  };
  for (const auto& t : tiles) {
    SCOPED_TRACE(t.label);
    QWidget* w = tile(u8(t.label));
    ASSERT_TRUE(w);
    EXPECT_EQ(text(w, "tileValue"), u8(t.value));
    EXPECT_EQ(text(w, "tileSub"), u8(t.sub));
    EXPECT_EQ(text(w, "tileChange"), u8(t.change));
    EXPECT_EQ(text(w, "tilePrev"), u8(t.prev));
    // An empty entry in the table makes an invalid colour, which stands for a tile without a
    // change label and so without a style to compare.
    if (t.colour.isValid()) {
      EXPECT_EQ(style(w, "tileChange"), colourRule(t.colour));
    }
  }
  // Eight tiles here and twelve on the whole tab leave four for the other card.
  EXPECT_EQ(
      stats()->findChild<QWidget*>(QStringLiteral("publishingCard"))->findChildren<QWidget*>("tile").size(),
      8);
  // New writers stand in both cards.
  EXPECT_EQ(stats()->findChildren<QWidget*>(QStringLiteral("tile")).size(), 12);

  // Equal in a month: the same as last month, muted.
  now = Json{{"stories_approved", 7}, {"revision_episodes", 0}, {"reviewed_episodes", 0}};
  // Only the inner previous figures are replaced. The wording must switch from last week to last
  // month because of the period, not because of the data.
  reportExtra["prev"] = Json{{"stories_approved", 7}};
  click(page->chip("month"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(text(tile(u8("গল্প আপলোড (Approve)")), "tileChange"), u8("＝ গত মাসের মতোই"));
  EXPECT_EQ(style(tile(u8("গল্প আপলোড (Approve)")), "tileChange"),
            colourRule(AppColors::current().textMuted()));
  EXPECT_EQ(text(tile(u8("গল্প আপলোড (Approve)")), "tilePrev"), u8("গত মাসে: ৭"));
  // Nothing returned and nothing reviewed makes the divisor zero, so there is no rate at all and
  // the tile shows a dash, not 0%.
  EXPECT_EQ(text(tile(u8("সংশোধনে ফেরত যাওয়ার হার")), "tileValue"), QStringLiteral("—"));
  // The returned episodes are part of the total: 1 out of 1 + 2 is 33%, not 1 out of 2. If either
  // figure is missing there is no rate.
  EXPECT_EQ(work_report_stats::revRate(Json{{"revision_episodes", 1}, {"reviewed_episodes", 2}}), 33);
  EXPECT_EQ(work_report_stats::revRate(Json{{"revision_episodes", 1}}), std::nullopt);
}

TEST_F(WorkReportStatsTest, QueueWritersAndTheirAbsence) {
  // The stages are picked to differ: the first has no episodes but still carries lateness and age,
  // which must stay hidden; the second sends its count as text, which is read as a number here;
  // the third has nothing late; the fourth has figures its row must not show.
  reportExtra =
      Json{{"queue",
            {{"reviewer", {{"episodes", 0}, {"stories", 0}, {"late", 3}, {"oldest_days", 4}}},
             {"editor",
              {{"episodes", "5"},
               {"stories", 2},
               {"late", 2},
               {"oldest_days", 3},
               {"oldest_story", "নীল পাখি"},
               {"oldest_episode", "পর্ব ২"}}},
             {"cm", {{"episodes", 2}, {"stories", 1}, {"late", 0}, {"oldest_days", 0}}},
             {"writer", {{"episodes", 4}, {"stories", 3}, {"late", 4}, {"oldest_days", 9}}}}},
           {"top_writers", Json::array({Json{{"name", "অনন্যা দাস"}, {"episodes", 9}, {"stories", 2}},
                                        Json{{"name", "সুমন চৌধুরী"}, {"episodes", 4}, {"stories", 1}}})},
           {"quiet_writers", Json::array({Json{{"name", "তমাল বসু"}, {"prev_episodes", 3}}})}};
  openStats();
  const auto rows =
      stats()->findChild<QWidget*>(QStringLiteral("queueCard"))->findChildren<QWidget*>("queueRow");
  // The lambda below indexes the rows from 0 to 3, so a wrong count has to stop the test here.
  ASSERT_EQ(rows.size(), 4);
  const auto lines = [&](int i) {
    return QStringList{text(rows[i], "queueCount"), text(rows[i], "queueDetail"),
                       text(rows[i], "queueOldest")};
  };
  EXPECT_EQ(lines(0), (QStringList{u8("কিছু নেই"), "<none>", "<none>"}));
  EXPECT_EQ(lines(1), (QStringList{u8("৫টি পর্ব"), u8("(২টি গল্পের) · ৩ দিনের বেশি পুরনো: ২টি"),
                                   u8("সবচেয়ে বেশি অপেক্ষা: ৩ দিন — \"নীল পাখি\" (পর্ব ২)")}));
  // This stage has late episodes and its waiting line is red; the next one has none and is muted.
  EXPECT_EQ(style(rows[1], "queueOldest"), colourRule(QColor::fromRgba(0xFFD64545)));
  EXPECT_EQ(lines(2),
            (QStringList{u8("২টি পর্ব"), u8("(১টি গল্পের)"), u8("সবচেয়ে বেশি অপেক্ষা: আজই জমা পড়েছে")}));
  EXPECT_EQ(style(rows[2], "queueOldest"), colourRule(AppColors::current().textMuted()));
  // The writer's stage never tells its age or lateness.
  EXPECT_EQ(lines(3), (QStringList{u8("৪টি পর্ব"), u8("(৩টি গল্পের)"), "<none>"}));
  EXPECT_EQ(text(rows[1], "queueLabel"), u8("🧑‍💻 এডিটরের কাছে"));

  QWidget* team = stats()->findChild<QWidget*>(QStringLiteral("teamCard"));
  EXPECT_EQ(texts(team, "placeBadge"), (QStringList{u8("১"), u8("২")}));
  // Top and quiet writers use the same label name, so both show up in one list: two with this
  // week's figures, then the quiet one with last week's count.
  EXPECT_EQ(texts(team, "writerFigures"),
            (QStringList{u8("৯টি পর্ব · ২টি গল্প"), u8("৪টি পর্ব · ১টি গল্প"), u8("গত সপ্তাহে ৩টি পর্ব")}));
  EXPECT_EQ(text(team, "quietTitle"), u8("😴 গত সপ্তাহে লিখেছিলেন, এবার কিছু জমা দেননি"));

  // Without them their cards and lines are left out.
  reportExtra = Json::object();
  // The reload rebuilds the tab, so rows and team from above are not to be used any more; the
  // checks below search again through stats().
  reload();
  EXPECT_FALSE(stats()->findChild<QWidget*>(QStringLiteral("queueCard")));
  EXPECT_FALSE(stats()->findChild<QWidget*>(QStringLiteral("trendCard")));
  EXPECT_EQ(text(stats(), "topTitle"), QStringLiteral("<none>"));
  EXPECT_EQ(text(stats(), "quietTitle"), QStringLiteral("<none>"));
}

TEST_F(WorkReportStatsTest, TrendBarsByDayAndMonth) {
  Json week = Json::array();
  // Each day's value equals its date, 3 to 9, so the last bar is the tallest. Day 5 is set to zero
  // to get one empty bar in the middle.
  for (int d = 3; d <= 9; ++d)
    week.push_back(Json{{"k", QStringLiteral("2025-03-%1").arg(d, 2, 10, QChar('0')).toStdString()},
                        {"uploads", d == 5 ? 0 : d}});
  reportExtra = Json{{"trend", week}};
  openStats();
  auto* bars = stats()->findChild<_Bars*>(QStringLiteral("trendBars"));
  ASSERT_TRUE(bars);
  EXPECT_EQ(text(stats()->findChild<QWidget*>("trendCard"), "cardTitle"),
            u8("📊 দিনভিত্তিক প্রকাশ (Approve হওয়া পর্ব)"));
  // The bars follow the order of the list: 3 March 2025 is a Monday and the seventh entry, 9
  // March, a Sunday.
  EXPECT_EQ(bars->shownLabel(0), u8("সোম\n৩"));
  EXPECT_EQ(bars->shownLabel(6), u8("রবি\n৯"));
  EXPECT_EQ(bars->valueText(0), u8("৩"));
  EXPECT_EQ(bars->valueText(2), QString());
  // Heights are scaled to the largest value, so 9 fills the full 78. A zero would vanish, so it
  // keeps a stub of 2 in a faint colour and shows no figure.
  EXPECT_DOUBLE_EQ(bars->barRect(6).height(), 78);
  EXPECT_DOUBLE_EQ(bars->barRect(2).height(), 2);
  EXPECT_EQ(bars->barColour(2), QColor::fromRgba(0x14000000));
  EXPECT_EQ(bars->barColour(0), _Bars::kColour);

  // A month's 31 days: labels on days 1, 6 … 31 only, no figures.
  Json month = Json::array();
  for (int d = 1; d <= 31; ++d)
    month.push_back(
        Json{{"k", QStringLiteral("2025-03-%1").arg(d, 2, 10, QChar('0')).toStdString()}, {"uploads", 0}});
  reportExtra = Json{{"trend", month}};
  click(page->chip("month"));
  ASSERT_TRUE(idle());
  // The earlier bars went with the old content when the month loaded, so they are looked up again.
  bars = stats()->findChild<_Bars*>(QStringLiteral("trendBars"));
  ASSERT_TRUE(bars);
  QStringList shown;
  for (int i = 0; i < bars->count(); ++i) {
    if (!bars->shownLabel(i).isEmpty()) shown << bars->shownLabel(i);
    EXPECT_EQ(bars->valueText(i), QString());
    // All zero: every bar at the least height, faint.
    EXPECT_DOUBLE_EQ(bars->barRect(i).height(), 2);
  }
  // Every fifth bar from the first is labelled, indexes 0, 5 and so on up to 30, which gives seven
  // labels for 31 days.
  EXPECT_EQ(shown, (QStringList{u8("১"), u8("৬"), u8("১১"), u8("১৬"), u8("২১"), u8("২৬"), u8("৩১")}));

  // Bar labels by key.
  const struct {
    // A month number outside the year is held to its ends: 13 gives December, and one that is no
    // number gives January. A day key that cannot be parsed is shown as it is.
    const char* period;
    const char* key;
    const char* label;
  } keys[] = {{"year", "2025-03", "মার্চ"},      {"year", "2025-13", "ডিসে"},  {"year", "2025-x", "জানু"},
              {"week", "2025-03-06", "বৃহঃ\n৬"}, {"month", "2025-03-06", "৬"}, {"week", "soon", "soon"}};
  for (const auto& k : keys) {
    page->_period = QString::fromLatin1(k.period);
    EXPECT_EQ(work_report_stats::trendLabel(QString::fromLatin1(k.key), page->_period), u8(k.label)) << k.key;
  }
}

TEST_F(WorkReportStatsTest, APullReloadsWithoutAskingAndTheButtonsOpenTheirPages) {
  openStats();
  edit();
  const int loads = fake.count("get_work_report.php");
  ASSERT_TRUE(page->statsList());
  // This drives the list's own refresh, the path a pull takes, with an unsaved edit in place to
  // show that it does not ask.
  page->statsList()->refresh();
  // The tab spins at once.
  EXPECT_EQ(page->statsContent()->objectName(), QStringLiteral("loadingSpinner"));
  ASSERT_TRUE(idle());
  EXPECT_EQ(app->overlays()->count(), 0);
  EXPECT_EQ(fake.count("get_work_report.php"), loads + 1);
  // A load sends one request to each endpoint, so the report count taken before the pull serves
  // for the checklist as well.
  EXPECT_EQ(fake.count("work_checklist.php"), loads + 1);

  // The buttons are searched for only now, since the pull replaced the content they belong to.
  click(page->statsContent()->findChild<QPushButton*>(QStringLiteral("crmButton")));
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top()->objectName(), QStringLiteral("CrmScreen"));
  // The page just opened has to be taken off again, so the second button is pressed on the report
  // page itself.
  app->navigator()->pop();
  testsupport::settle();
  click(page->statsContent()->findChild<QPushButton*>(QStringLiteral("staffButton")));
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top()->objectName(), QStringLiteral("StaffWorkReportScreen"));
}

TEST_F(WorkReportStatsTest, RendersInBothLooks) {
  now = Json{
      {"stories_approved", 12}, {"episodes_approved", 30}, {"stories_new", 7}, {"avg_approve_hours", 30.5}};
  Json week = Json::array();
  for (int d = 3; d <= 9; ++d)
    week.push_back(
        Json{{"k", QStringLiteral("2025-03-%1").arg(d, 2, 10, QChar('0')).toStdString()}, {"uploads", d}});
  reportExtra =
      Json{{"prev_from", "2025-02-24"},
           {"prev_to", "2025-03-02"},
           {"prev", {{"stories_approved", 10}, {"avg_approve_hours", 24}}},
           {"queue", {{"editor", {{"episodes", 5}, {"stories", 2}, {"late", 2}, {"oldest_days", 3}}}}},
           {"top_writers", Json::array({Json{{"name", "অনন্যা দাস"}, {"episodes", 9}, {"stories", 2}}})},
           {"trend", week}};
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    ThemeNotifier::isDarkMode.set(dark);
    // The extra height brings the trend card into view without scrolling; the pixel check below
    // needs the bars to be on screen.
    openStats(720, 2400);
    testsupport::renderToPng(app.get(), dark ? QStringLiteral("work_report_stats_dark")
                                             : QStringLiteral("work_report_stats_light"));
    // This picture is of the list's inner content, so it shows the cards in full whatever the
    // window cuts off.
    testsupport::renderToPng(
        page->statsList()->content(),
        dark ? QStringLiteral("work_report_stats_dark_all") : QStringLiteral("work_report_stats_light_all"));
    const QImage img = testsupport::rendered(app.get());
    auto* bars = stats()->findChild<_Bars*>(QStringLiteral("trendBars"));
    ASSERT_TRUE(bars && bars->isVisible());
    // The last day has the highest value, so its bar is the tallest and its centre lies well
    // inside the filled colour.
    const QPoint inBar = bars->mapTo(app.get(), bars->barRect(6).center().toPoint());
    EXPECT_TRUE(testsupport::near(img.pixel(inBar), _Bars::kColour, 4));
    // The page is taken down before the next look, so the second round finds only its own page and
    // not widgets of the first.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  // The look is shared by the whole process, so it is put back to light for the tests that follow,
  // even if the order of the loop changes.
  ThemeNotifier::isDarkMode.set(false);
}

}  // namespace
